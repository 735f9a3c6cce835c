#pragma once
// SP DX Contest for a station outside Poland: only Polish stations count,
// 3 points on the six bands; the voivodeship codes once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SPDX_DX : public RuleDrivenModule {
public:
    explicit Contest_SPDX_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The sixteen voivodeship codes, in the contest's order.
    static const QStringList &voivodeships();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override { return voivodeships().contains(qso.numAllRx); }
};

} // namespace tvk::contest
