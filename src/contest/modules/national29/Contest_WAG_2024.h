#pragma once
// WAG, the Work All Germany contest as run since 2024: 80–10 m in CW and
// SSB. German stations work everybody and collect countries; all others work
// German stations only and collect DOK districts; each multiplier counts
// once per band and mode. A QSO outside the bands or modes is logged with 0
// points and is never a dupe.
#include "contest/modules/national29/WagContest.h"

namespace tvk::contest {

class Contest_WAG_2024 : public WagContestModule {
public:
    explicit Contest_WAG_2024(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    bool meIsDL() const;
    static bool allowed(const C_QsoClass &qso);
};

} // namespace tvk::contest
