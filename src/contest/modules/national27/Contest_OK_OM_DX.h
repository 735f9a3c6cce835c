#pragma once
// OK-OM DX Contest from outside OK and OM, the older log name: in CW only
// Czech and Slovak stations count, in SSB everybody; districts count once
// per band in any mode, countries once per band in SSB. The statistics
// follow the window's mode pop-up.
#include "contest/modules/national27/Contest_OK_OM.h"

namespace tvk::contest {

class Contest_OK_OM_DX : public Contest_OK_OM {
public:
    explicit Contest_OK_OM_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
};

} // namespace tvk::contest
