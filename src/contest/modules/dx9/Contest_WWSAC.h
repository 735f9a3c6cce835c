#pragma once
// World Wide Sideband Activity Contest: SSB only on seven bands, a fixed
// sent exchange, points by the received operator category, the WPX prefix
// once per log.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WWSAC : public RuleDrivenModule {
public:
    explicit Contest_WWSAC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbMultiName_1_2() const override { return QStringLiteral("prefix"); }

    // The points of a received category ("OM", "YL", "Y", "YYL", exactly as
    // typed); any other text gives none.
    static std::optional<qint64> categoryPoints(const QString &category);

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
