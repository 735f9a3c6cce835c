#pragma once
// Ukrainian DX Contest, the Ukrainian side: the own oblast as the sent
// exchange, 1 point for Ukraine, no list of all oblasts.
#include "contest/modules/national29/Contest_URDX_DX.h"

namespace tvk::contest {

class Contest_URDX_UR : public Contest_URDX_DX {
public:
    explicit Contest_URDX_UR(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
