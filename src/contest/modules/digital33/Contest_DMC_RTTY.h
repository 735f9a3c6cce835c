#pragma once
// DMC RTTY Contest: RTTY on 80 to 10 m, serial numbers from 001, a point a
// QSO, the WPX prefix once in the whole log.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DMC_RTTY : public RuleDrivenModule {
public:
    explicit Contest_DMC_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
