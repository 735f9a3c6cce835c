#pragma once
// DARC Corona Contest: 10 m in any mode, a call once per mode, serial
// numbers, a point a QSO; the WAE country or the entity (the call area in
// three countries) once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Corona : public RuleDrivenModule {
public:
    explicit Contest_Corona(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
