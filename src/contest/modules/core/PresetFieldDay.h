#pragma once
// What the club-activity and field-day modules share before they state
// their own rules: the frame's constant answers (Cabrillo 3.0 with the
// common mode codes, both exchanges required, one multiplier window), and
// the two station tests the field days are built on.
#include <QString>

#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules fieldDay();

// A portable station: the call ends in "/P", "/M", "/AM" or "/MM" (exact
// and case-sensitive: "/p" is not portable).
bool fieldDayPortable(const QString &call);
// A European station by the lookup's continent text.
bool fieldDayEurope(const QString &cnt);

} // namespace tvk::contest::presets
