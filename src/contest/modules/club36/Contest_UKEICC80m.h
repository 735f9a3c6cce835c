#pragma once
// UKEICC 80m Contest: 80 m only, the own and the worked station's locators
// exchanged; a point for every started 500 km, at most 10, or 15 for a bonus
// station named in the log's settings. A station counts once, in any mode;
// there is no multiplier.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UKEICC80m : public RuleDrivenModule {
public:
    explicit Contest_UKEICC80m(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void split(C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
