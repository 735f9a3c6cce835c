#pragma once
// OK DX RTTY Contest: 80 to 10 m in any mode, the own CQ zone sent, points
// by band and continent; the entity once per band, and for a station
// outside the Czech Republic every Czech call once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_OK_RTTY : public RuleDrivenModule {
public:
    explicit Contest_OK_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
