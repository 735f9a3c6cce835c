#pragma once
// The DARC VHF/UHF/microwave contests and field days and the IARU Region 1
// VHF, UHF, microwave and 6 m/4 m contests: serial per band and locator,
// distance points, each call once per band. The log's display name picks
// the sub-contest (its bands, rows and columns) once, when the module is
// made. No multipliers, no score lines; EDI, no Cabrillo.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_DARC_VHF : public RuleDrivenModule {
public:
    // The bands and the frame name of one sub-contest.
    struct SubContest {
        QStringList bands;
        QString contestName;
    };
    explicit Contest_DARC_VHF(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The first exact match of the display name; any other name is the
    // eight-band default.
    static SubContest subContestOf(const QString &displayName);
    static ContestRules rulesFor(const Settings &settings, const SubContest &sub);
};

} // namespace tvk::contest
