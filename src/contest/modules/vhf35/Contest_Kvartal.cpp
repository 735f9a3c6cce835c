/*
 * Narrows the square-bonus preset to two bands and replaces its names, dupe key and statistics
 * sources; what is not assigned here stays as the preset made it.
 */
#include "contest/modules/vhf35/Contest_Kvartal.h"

#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_Kvartal::rules(const Settings &)
{
    ContestRules r = presets::vhfSquareBonus(QStringLiteral("Contest_Kvartal"), {"2m", "70cm"});
    r.id.contestName = QStringLiteral("Kvartal");
    // Contest_RSGB_UKAC uses the same name; a different one would end the sharing.
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_UKAC_Autosave");
    r.id.adifName = QStringLiteral("SSA-Kvartalstest");
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    r.cabrillo = std::optional<CabrilloSpec>();
    return r;
}

} // namespace tvk::contest
