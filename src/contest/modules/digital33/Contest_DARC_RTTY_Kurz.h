#pragma once
// DARC RTTY Short Contest: RTTY on 80 and 40 m; German stations send their
// DOK (or "NM"), others a serial; the WPX prefix and the DOK of German
// stations count once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_RTTY_Kurz : public RuleDrivenModule {
public:
    explicit Contest_DARC_RTTY_Kurz(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
};

} // namespace tvk::contest
