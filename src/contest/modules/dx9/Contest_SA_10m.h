#pragma once
// South America 10m Contest: 10 m only, CW and phone apart, the CQ zone as
// exchange, points by continents, zone and country; WPX prefixes and zones
// once each.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SA_10m : public RuleDrivenModule {
public:
    explicit Contest_SA_10m(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
