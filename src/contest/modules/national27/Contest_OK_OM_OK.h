#pragma once
// OK-OM DX Contest from OK or OM, the older log name: in CW only stations
// outside OK and OM count and their WPX prefix is the multiplier; in SSB
// everybody counts, with the country and the district of a Czech or Slovak
// station. One field holds the CW prefix and the SSB country alike. The
// statistics follow the window's mode pop-up.
#include "contest/modules/national27/Contest_OK_OM.h"

namespace tvk::contest {

class Contest_OK_OM_OK : public Contest_OK_OM {
public:
    explicit Contest_OK_OM_OK(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &) override { return std::nullopt; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
};

} // namespace tvk::contest
