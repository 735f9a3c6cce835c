#pragma once
// AGCW QRP-QRP Contest: CW on 80 to 10 m, serial and power category ("012/A");
// a category-A station is worth 2, B 1; the entity of a station that sent a
// category counts once per band. A station counts once per band in any mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_QRP_QRP : public RuleDrivenModule {
public:
    explicit Contest_QRP_QRP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
