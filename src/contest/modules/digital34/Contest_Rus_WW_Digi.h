#pragma once
// Russian World Wide Digital and MultiMode contests, one class for both
// names ("ContestName" tells them apart; anything but the MultiMode name is
// the Digital contest, which refuses CW and SSB). The exchange, its checks
// and the suggestion are the Russian WW RTTY's; entity and oblast count
// once per band and mode; 1/3/5 points, doubled on the low bands.
#include "contest/modules/digital34/Contest_UAWW_RTTY.h"

namespace tvk::contest {

class Contest_Rus_WW_Digi : public Contest_UAWW_RTTY {
public:
    explicit Contest_Rus_WW_Digi(const ModuleContext &ctx) : Contest_UAWW_RTTY(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    static bool isMultiMode(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool modeRefused(const QString &mode) const;
};

} // namespace tvk::contest
