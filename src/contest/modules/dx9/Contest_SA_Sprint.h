#pragma once
// South America Sprint Contest: 40 and 20 m, CW and phone apart, serial
// numbers, one point a QSO; entities of every station and WPX prefixes of
// South American stations once per band; a summary sheet.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SA_Sprint : public RuleDrivenModule {
public:
    explicit Contest_SA_Sprint(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    std::optional<QString> help_AllMultis_1() const override { return QStringLiteral("Error"); }
    // Counted from the QSOs given (the window passes the whole log), not
    // from whatever statistics job finished last.
    QString getSummary(const C_QsoList &qsos) const override;
};

} // namespace tvk::contest
