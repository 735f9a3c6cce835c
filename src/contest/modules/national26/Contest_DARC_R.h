#pragma once
// DARC R Contest: 80 m, 40 m, 10 m, 2 m, 70 cm and 23 cm; one point a QSO,
// a station once per band and mode; R-DOKs and ten special DOKs, each once
// per band.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_R : public DokContestModule {
public:
    explicit Contest_DARC_R(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    static dok::DokTable rClasses();
};

} // namespace tvk::contest
