#pragma once
// BARTG Sprint Contest: the BARTG HF rules with a serial number alone, kept
// whole both ways.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_BARTG_Sprint_RTTY : public RuleDrivenModule {
public:
    explicit Contest_BARTG_Sprint_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
