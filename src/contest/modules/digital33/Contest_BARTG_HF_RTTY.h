#pragma once
// BARTG HF RTTY Contest: RTTY on 80 to 10 m, serial and time both ways, a
// point a QSO; entities, the call areas of four countries and continents
// each once in the whole log, the continents as a factor of at most 6.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_BARTG_HF_RTTY : public RuleDrivenModule {
public:
    explicit Contest_BARTG_HF_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
