#pragma once
// RSGB Low Power Contest: CW on 80, 40 and 20 m, each call once per band,
// points by the power the other station reports (and whether it is
// portable or mobile); no multipliers, so the score is the point sum.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_RSGB_Low_Pwr : public RuleDrivenModule {
public:
    explicit Contest_RSGB_Low_Pwr(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The reported power in watts: the number the text starts with, an
    // upper-case "W" standing for the decimal point; 0 when it starts with none.
    static double reportedPower(const QString &text);

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
