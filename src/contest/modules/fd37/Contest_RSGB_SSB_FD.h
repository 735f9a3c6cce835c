#pragma once
// RSGB SSB Field Day: the CW field day in SSB on 80 to 10 m, without the
// 160 m doubling. It answers the CW field day's contest name, so both share
// the multiplier window's saved frame.
#include "contest/modules/fd37/Contest_RSGB_CW_FD.h"

namespace tvk::contest {

class Contest_RSGB_SSB_FD : public Contest_RSGB_CW_FD {
public:
    explicit Contest_RSGB_SSB_FD(const ModuleContext &ctx) : Contest_RSGB_CW_FD(ctx, params()) {}
    static PortableFieldDayParams params();
    static ContestRules rules(const Settings &settings) { return rulesFor(params(), settings); }
};

} // namespace tvk::contest
