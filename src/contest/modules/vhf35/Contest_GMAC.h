#pragma once
// Global Mountain Activity Contest: the Dutch Activity Contest's rules on
// 2 m alone, distance points without a factor plus 500 per square.
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_GMAC : public RuleDrivenModule {
public:
    explicit Contest_GMAC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
};

} // namespace tvk::contest
