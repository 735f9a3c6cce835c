#include "contest/modules/core/PresetFieldDay.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"

namespace tvk::contest::presets {

ContestRules fieldDay()
{
    ContestRules r = base();
    r.caps.numTxRequired = true;
    r.caps.canExportCabrillo = true;
    r.numRxRequired = true;
    r.cabrilloVersion = QStringLiteral("3.0");
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    return r;
}

bool fieldDayPortable(const QString &call) { return engine::endsWithSuffix(call, engine::SuffixSet::Portable); }

bool fieldDayEurope(const QString &cnt) { return engine::cont2xCont(cnt) == 1; }

} // namespace tvk::contest::presets
