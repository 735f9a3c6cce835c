#pragma once
// USKA Helvetia, the side outside Switzerland: only Swiss stations score,
// 3 points each, and their cantons are the one multiplier.
#include "contest/modules/national29/Contest_USKA_Helvetia_HB9.h"

namespace tvk::contest {

class Contest_USKA_Helvetia_dx : public Contest_USKA_Helvetia_HB9 {
public:
    explicit Contest_USKA_Helvetia_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
