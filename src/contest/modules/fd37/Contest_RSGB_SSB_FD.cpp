/*
 * Derives the SSB parameters from a copy of the CW ones, so the contest name, the autosave name
 * and the fixed-pair banner carry over.
 */
#include "contest/modules/fd37/Contest_RSGB_SSB_FD.h"

namespace tvk::contest {

PortableFieldDayParams Contest_RSGB_SSB_FD::params()
{
    PortableFieldDayParams p = Contest_RSGB_CW_FD::params();
    p.adifName = QStringLiteral("RSGB-SSB-FD");
    // rulesFor takes the band gate, the statistics rows and the country table from this list.
    p.bands = presets::fiveContestBands();
    p.scoringMode = QStringLiteral("SSB");
    p.doubleOn160 = false;
    const QStringList na{QStringLiteral("Not applicable")};
    p.cabLists = {QStringList{"RSGB-SSB-FD"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"SSB"},
                  {"ALL", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  na,
                  na,
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "PORTABLE"}};
    return p;
}

} // namespace tvk::contest
