#pragma once
// What the club-activity and field-day modules share before they state
// their own rules: the frame's constant answers (Cabrillo 3.0 with the
// common mode codes, both exchanges required, one multiplier window), and
// the two station tests the field days are built on.
#include <QString>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules fieldDay();

// A portable station: the call ends in "/P", "/M", "/AM" or "/MM" (exact
// and case-sensitive: "/p" is not portable).
bool fieldDayPortable(const QString &call);
// A European station by the lookup's continent text.
bool fieldDayEurope(const QString &cnt);

// QSOs per band by mode class (CW, data, phone, counted QSOs only), dupes
// in any mode, and their sum; a spacer and "Sum:" below the band rows.
engine::StatsSpec fieldDayClassStatistics(const QStringList &bands, double bandWidth, double cellWidth,
                                          const QString &dupeTitle);
// The QSO line of the US field days: own call, a blank and the sent report
// from 45, the sent exchange from 49, the call from 61, the received report
// from 76 and the received exchange from 80; " CW ", " PH " (SSB, FM), " DG ".
engine::CabrilloSpec fieldDayReportCabrillo();

// The Cabrillo header lists the US field days share, under their contest name.
std::array<QStringList, engine::kCabHeaderCount> fieldDayReportCabLists(const QString &contest);

} // namespace tvk::contest::presets
