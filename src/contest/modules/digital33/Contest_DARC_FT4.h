#pragma once
// DARC FT4 Contest: 80 m FT4 only, the own 4-character square sent and the
// other's received (checked, not scored), a point a QSO, the WPX prefixes
// of the worked calls once in the log.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_FT4 : public RuleDrivenModule {
public:
    explicit Contest_DARC_FT4(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
