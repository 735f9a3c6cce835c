#pragma once
// New Mexico QSO Party: the Texas shape with three-character counties, a
// power multiplier (whole in the lines, as read in the claim), every
// in-state QSO also counting its entity, and 5000 for each county an
// in-state station sent from with fifteen scoring QSOs once it sent from two.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_NMQP : public Contest_TXQP {
public:
    explicit Contest_NMQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    QString makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    std::optional<qint64> bonus() const override;
};

} // namespace tvk::contest
