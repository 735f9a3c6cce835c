#pragma once
// RSGB UKAC: serial per band and the own locator, distance points, each
// call once per band, and 500 points for every square credited per band
// (6 m to 23 cm). EDI, no Cabrillo.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_UKAC : public RuleDrivenModule {
public:
    explicit Contest_RSGB_UKAC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
