#pragma once
// Kentucky QSO Party: the Arkansas shape with three mode classes (CW,
// phone, RTTY; other modes score nothing and are never a dupe, yet their
// county still counts), 100 bonus points for every QSO with a bonus
// station, and a power multiplier that the lines show whole while the
// claim takes it as read.
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

class Contest_KYQP : public Contest_ARQP {
public:
    explicit Contest_KYQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // What Kentucky shares with a party built on it (Kansas): the class
    // gate, statistics by class, Cabrillo line and header lists.
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings);

protected:
    Contest_KYQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    // The bonus a QSO with a bonus station earns as it is rated.
    virtual qint64 bonusPerQso() const { return 100; }
    // An in-state station's candidate for a station outside W/VE (empty: none).
    virtual QString dxCandidate() const { return {}; }
};

} // namespace tvk::contest
