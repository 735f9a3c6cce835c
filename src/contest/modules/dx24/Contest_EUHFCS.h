#pragma once
// European HF Championship: a fixed exchange, 1 point for a European
// partner, the received texts of European partners once per band (a single
// character is padded with a zero).
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_EUHFCS : public RuleDrivenModule {
public:
    explicit Contest_EUHFCS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(QLatin1String("")); }
};

} // namespace tvk::contest
