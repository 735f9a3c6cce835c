#pragma once
// SSA Kvartalstest: the UKAC rules on 2 m and 70 cm, sharing its saved
// log-table layout.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Kvartal : public RuleDrivenModule {
public:
    explicit Contest_Kvartal(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
