#pragma once
// DL-DX RTTY Contest: RTTY on 80 to 10 m, serial numbers, points by
// continent and entity with a bonus for German stations, the entity and
// the call area of four countries once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DL_DX_RTTY : public RuleDrivenModule {
public:
    explicit Contest_DL_DX_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
