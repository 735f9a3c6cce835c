#pragma once
// Hessen Contest: 80 m and 40 m, CW and SSB; one point a QSO, a station
// once per band and mode; Hessen DOKs (F and two digits, six Z-DOKs) and
// special DOKs each once per band.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_Hessen : public DokContestModule {
public:
    explicit Contest_DARC_Hessen(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    // F-DOKs and the listed Z-DOKs are the first multiplier; any text that
    // is not a letter and two digits is a special DOK (German stations only).
    static dok::DokTable hessenClasses();
    // The header lists, statistics and tables the VHF class shares, on its bands.
    static void hessenCommon(ContestRules &r, const QStringList &bands);
};

} // namespace tvk::contest
