#pragma once
// Tennessee QSO Party: the Texas shape with four-character counties, every
// multiplier counted once per band, 3 points in every mode, 100 bonus
// points for every QSO with a bonus station and, for an in-state rover,
// 500 for each county sent in at least ten scoring QSOs.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_TNQP : public Contest_TXQP {
public:
    explicit Contest_TNQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
    std::optional<qint64> bonus() const override;
};

} // namespace tvk::contest
