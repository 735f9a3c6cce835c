/*
 * Sets the square-bonus preset to five bands and overrides its names, dupe key and statistics
 * sources; exchange, distance and bonus stay as the preset defines them.
 */
#include "contest/modules/vhf35/Contest_RSGB_UKAC.h"

#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_RSGB_UKAC::rules(const Settings &)
{
    ContestRules r = presets::vhfSquareBonus(QStringLiteral("Contest_RSGB_UKAC"), {"6m", "4m", "2m", "70cm", "23cm"});
    r.id.contestName = QStringLiteral("RSGB_UKAC_1");
    // Contest_Kvartal and Contest_Landskampen use this name too, so a change here has to be made
    // there as well.
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_UKAC_Autosave");
    r.id.adifName = QStringLiteral("RSGB-UKAC");
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("valid-locators"), QStringLiteral("equal locators may give 0 points"), QStringLiteral("they give 1")},
    };
    return r;
}

} // namespace tvk::contest
