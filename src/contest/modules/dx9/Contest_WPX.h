#pragma once
// CQ WPX Contest (CW and SSB weekends in one module): serial numbers from
// 001, points by continent, country and band, the WPX prefix once per log.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WPX : public RuleDrivenModule {
public:
    explicit Contest_WPX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The QSO's mode picks the weekend's identifier.
    QString adifNameForMode(const QString &mode) const override;
};

} // namespace tvk::contest
