#pragma once
// Venezuelan Independence Contest: serial numbers, points by continent and
// entity on any band, entities per band with every Venezuelan call area a
// multiplier of its own; a station counts once per band and mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_YV_Independence : public RuleDrivenModule {
public:
    explicit Contest_YV_Independence(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

protected:
    // Points are given on every band; only banners and candidates know the contest bands.
    bool inContest(const C_QsoClass &) const override { return true; }
};

} // namespace tvk::contest
