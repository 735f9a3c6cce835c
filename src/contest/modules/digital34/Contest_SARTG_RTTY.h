#pragma once
// SARTG WW RTTY Contest: RTTY on 80 to 10 m, serial numbers, 5 points for
// the own entity, 10 on the own continent, 15 elsewhere; the entity and the
// call area of four countries once per band, a call workable once per mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SARTG_RTTY : public RuleDrivenModule {
public:
    explicit Contest_SARTG_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
