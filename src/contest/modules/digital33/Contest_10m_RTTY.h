#pragma once
// Ten-Meter RTTY Contest: the Roundup's exchange, multipliers and call
// history, but only 10 m RTTY QSOs count and a call counts once in the
// whole contest.
#include "contest/modules/digital33/Contest_RTTY_Roundup.h"

namespace tvk::contest {

class Contest_10m_RTTY : public Contest_RTTY_Roundup {
public:
    explicit Contest_10m_RTTY(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
