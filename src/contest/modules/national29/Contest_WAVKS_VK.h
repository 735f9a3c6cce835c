#pragma once
// Worked All VK Shires, Australian side: every station scores 1; received
// shires of Australian stations and CQ zones of the others are multipliers,
// once per band, mode and own shire, so a rover scores again from each
// shire it moves to. The own shire can be changed while the log is open.
#include "contest/modules/national29/WavksContest.h"

namespace tvk::contest {

class Contest_WAVKS_VK : public WavksModule {
public:
    explicit Contest_WAVKS_VK(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
