#pragma once
// Veron Dutch Activity Contest: the own locator sent, a 6-character locator
// received, distance points (p1) and those times the band factor (p2, the
// points that count), each square of a valid locator once per band for 500
// points. EDI logs, no Cabrillo; an alert after the start that no serials
// are exchanged. The Global Mountain Activity Contest is built from the
// same rules.
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DAC : public RuleDrivenModule {
public:
    explicit Contest_DAC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    std::optional<QString> help_AllMultis_1() const override { return QString(); }

    // What DAC and GMAC share; `gmac` picks the 2 m contest with plain points.
    static ContestRules dacRules(bool gmac);

protected:
    // p2 = p1 × the band factor.
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
