/*
 * Sets up a two-band DOK contest from two descriptions: dokSpec() tells DokContestModule which
 * bands, modes and DOKs count, and rules() gives the engine its points, keys, tables and Cabrillo
 * lists. Both take their bands from westfalenBands(), so they cannot drift apart. The
 * once-per-contest rule is stated in both and must be changed in both.
 */
#include "contest/modules/national29/Contest_Westfalen_Nord.h"

#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &westfalenBands()
{
    static const QStringList bands{"2m", "70cm"};
    return bands;
}

} // namespace

Contest_Westfalen_Nord::Contest_Westfalen_Nord(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

// The two entries feed the same multiplier slot 0. The first matches listed codes, the second a
// pattern in which each # stands for a digit, so N07 fits.
dok::DokTable Contest_Westfalen_Nord::homeDoks()
{
    return {
        {.codes = {"Z14", "Z34", "Z41", "Z60", "WN", "DVN", "YLN"}, .mult = 0},
        {.pattern = QStringLiteral("N##"), .mult = 0},
    };
}

dok::DokTraits Contest_Westfalen_Nord::dokSpec()
{
    dok::DokTraits s;
    s.bands = westfalenBands();
    s.modes = {"CW", "SSB", "FM"};
    s.classes = homeDoks();
    // One QSO per station in the whole contest; each DOK once in the contest.
    s.callKey = {};
    s.newOnBand = false;
    s.flagged = {};
    s.suggest = {.nonGerman = QString(""), .fromLog = false};
    return s;
}

ContestRules Contest_Westfalen_Nord::rules(const Settings &)
{
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("Westfalen Nord Aktivität");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_BB_Autosave");
    r.id.adifName = QStringLiteral("WNA");
    // Either exchange may stay empty.
    r.caps.numTxRequired = false;
    r.numRxRequired = false;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = westfalenBands();
    // The key holds neither band nor mode: a station worked on 2m in CW is a dupe on 70cm in FM.
    r.dupeKey = Key::callOnly();
    r.points = PointRule{.rows = {{.match = {.modes = {"CW"}}, .p1 = 6},
                                  {.match = {.modes = {"SSB"}}, .p1 = 4},
                                  {.match = {.modes = {"FM"}}, .p1 = 2}}};
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::wholeLog()};
    // Three CW QSOs without a home DOK score 3 x 6 = 18 points times 1, not times 0.
    r.score.multipliers = MultForm::AtLeastOne;
    r.suggest.cheat = CheatTable::Dl;
    r.stats = StatsSources{};
    using C = StatCell;
    C points = C::points1();
    // Total adds columns 2 and 4, counted from Band as 0: 20 QSOs and 3 dupes show 23. Points,
    // column 3, stay out, and moving a column means changing these indexes.
    presets::frame29Statistics(
        r, {{"Band", 60}, {"DOKs", 50}, {"QSOs", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}}, westfalenBands(),
        {presets::creditedAny(0), C::count(), points, C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 4}})},
        std::nullopt);
    r.tables[0] = presets::frame29Table(QStringLiteral("DOK"), QsoColumn::M1, westfalenBands(), 3);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::E));
    r.cabLists[size_t(CabHeader::Contest)] = {"WNA"};
    r.cabLists[size_t(CabHeader::Operator)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED"};
    r.cabLists[size_t(CabHeader::Band)] = {"All"};
    return r;
}

} // namespace tvk::contest
