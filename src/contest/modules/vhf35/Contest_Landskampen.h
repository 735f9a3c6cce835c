#pragma once
// SM-OH landskampen and the NRAU VHF-UHF-SHF Christmas contest: the UKAC
// exchange and squares, distance points capped at 2000, and a band score
// (points × band factor + 500 per square) in the statistics with its total.
// 6 m belongs to landskampen alone; the display name decides once.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Landskampen : public RuleDrivenModule {
public:
    explicit Contest_Landskampen(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
