#pragma once
// Nordic Activity Contest: the own locator sent, a 6-character locator
// received, distance points, each square once per band (a dupe may bring
// it), and the band score Σ points × band factor + 500 per square in the
// statistics alone. EDI logs, no Cabrillo, no score lines. The Tuesday
// open contest is the same without 10 m and with other factors.
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_NAC : public RuleDrivenModule {
public:
    explicit Contest_NAC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }

protected:
    Contest_NAC(const ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder)) {}
    // What both NAC contests share; `open` picks the Tuesday contest.
    static ContestRules nacRules(bool open);
};

} // namespace tvk::contest
