#pragma once
// CQ WPX RTTY: every mode on 80 to 10 m, points by continent, country and
// band, WPX prefixes once over the whole log.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WPX_RTTY : public RuleDrivenModule {
public:
    explicit Contest_WPX_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    std::optional<QString> sbMultiName_1_2() const override { return QStringLiteral("prefix"); }
};

} // namespace tvk::contest
