#pragma once
// RSGB Christmas Contest: the UKAC exchange on 6 m to 70 cm, distance
// points from the own locator, and two multipliers per band, the square
// and the country; the score is points × multipliers. The check after the
// received exchange names a new square whatever the band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_XMAS : public RuleDrivenModule {
public:
    explicit Contest_RSGB_XMAS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
};

} // namespace tvk::contest
