#pragma once
// Oklahoma QSO Party: the Texas shape with counties, states and provinces
// in one multiplier and DX entities in the second; SSB and CW stand alone
// and every other mode (FM too) is one group. Every sent county beyond the
// first with more than four scoring QSOs on 80 m and 40 m adds 500.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_OK_QP : public Contest_TXQP {
public:
    explicit Contest_OK_QP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
    std::optional<qint64> bonus() const override;
};

} // namespace tvk::contest
