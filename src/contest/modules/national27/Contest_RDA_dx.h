#pragma once
// RDA Contest for a station outside Russia: only Russian stations count, 10
// points each; their district (the exchange as typed) is the one multiplier,
// once in the whole log. The station sends a serial.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RDA_dx : public RuleDrivenModule {
public:
    explicit Contest_RDA_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
};

} // namespace tvk::contest
