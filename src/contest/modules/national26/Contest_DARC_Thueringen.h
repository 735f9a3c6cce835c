#pragma once
// Thüringen Contest: 80 m, 2 m and 70 cm; one point a QSO, a station once
// per band whatever the mode; the Thuringian DOKs once per band, and at
// least one multiplier.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_Thueringen : public DokContestModule {
public:
    explicit Contest_DARC_Thueringen(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    static dok::DokTable thueringenClasses();
};

} // namespace tvk::contest
