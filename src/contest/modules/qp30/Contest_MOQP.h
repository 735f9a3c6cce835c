#pragma once
// Missouri QSO Party: the Arkansas shape without rovers or bonus stations.
// Counties, and for an in-state station states, provinces and "DX", are
// credited once in the whole contest; only a US station's three-character
// county is a county, a Canadian's text is always a province.
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

class Contest_MOQP : public Contest_ARQP {
public:
    explicit Contest_MOQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
    // The rules the Missouri shape shares with a party built on it (Iowa):
    // everything but the names, with a statistics row per band of `statBands`.
    static ContestRules rulesFor(const presets::QsoPartyParams &p, const Settings &settings,
                                 const QStringList &statBands);

protected:
    Contest_MOQP(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    // The candidates of an in-state station for a QSO on a contest band.
    virtual void inStateCandidates(C_QsoClass &qso) const;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
