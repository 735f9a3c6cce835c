#pragma once
// CQ WW VHF contest: the four-character grid both ways on 6 m (1 point)
// and 2 m (2 points), anyone with anyone; a grid square counts once per
// band and per sent grid, so a rover counts it again from its next grid.
// The ARRL VHF exchange, dupes, statistics and Cabrillo layout.
#include <QString>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CQWW_VHF : public RuleDrivenModule {
public:
    explicit Contest_CQWW_VHF(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }

protected:
    // The square of a valid locator received on a contest band.
    void candidates(C_QsoClass &qso, Site site) const override;
};

} // namespace tvk::contest
