#pragma once
// DARC XMAS Contest from Germany or elsewhere: 80 m and 40 m in CW and SSB,
// each station once per band in any mode for one point, the WPX prefix and
// the DOK of German stations each once per band. German stations send their
// fixed exchange, others a serial; scoring is the same on both sides.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_XMAS : public RuleDrivenModule {
public:
    explicit Contest_DARC_XMAS(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
};

} // namespace tvk::contest
