#pragma once
// Westfalen Nord Aktivität: a VHF/UHF activity contest on 2 m and 70 cm.
// Each station counts once in the whole contest; CW 6, SSB 4, FM 2 points;
// the home area's DOKs are multipliers, each once in the contest, and the
// score counts at least one multiplier.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_Westfalen_Nord : public DokContestModule {
public:
    explicit Contest_Westfalen_Nord(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    // The home area's DOKs: the listed club codes and N00 … N99.
    static dok::DokTable homeDoks();
};

} // namespace tvk::contest
