#pragma once
// Ukrainian DX Digi Contest: RTTY and PSK on 80 to 10 m, every band and mode
// by itself; Ukrainian stations send their oblast, the others a serial.
// Entities and oblasts count once per band and mode; points by who works
// whom, doubled on 80 m.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_URDX_Digi : public RuleDrivenModule {
public:
    explicit Contest_URDX_Digi(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
};

} // namespace tvk::contest
