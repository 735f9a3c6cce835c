#pragma once
// JARTS WW RTTY Contest: RTTY on 80 to 10 m, a fixed exchange, 2 points on
// the own continent and 3 elsewhere; stations of the four call-area
// countries count by call area, every other station by entity, per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_JARTS_RTTY : public RuleDrivenModule {
public:
    explicit Contest_JARTS_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
