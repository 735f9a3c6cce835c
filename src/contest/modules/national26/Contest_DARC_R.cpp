/*
 * Describes the contest as data for DokContestModule, which gets the address of rules and the
 * result of dokSpec from the constructor; no method here handles a QSO itself. One band list feeds
 * the DOK description, the band gate, the statistics rows and both multiplier tables. The DOK
 * classes and the rules meet in the multiplier slot numbers, so the two have to be changed
 * together.
 */
#include "contest/modules/national26/Contest_DARC_R.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &darcRBands()
{
    static const QStringList bands{"80m", "40m", "10m", "2m", "70cm", "23cm"};
    return bands;
}

} // namespace

Contest_DARC_R::Contest_DARC_R(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

dok::DokTable Contest_DARC_R::rClasses()
{
    // The mult value is the slot in rules that a DOK counts for: 0 is the R-DOK table, 1 the S-DOK
    // table. NM has -1 and so belongs to neither.
    return {
        {.codes = {QStringLiteral("NM")}, .mult = -1},
        {.codes = {"ARDFR", "BY", "CM86", "DIG", "DVR", "RDP", "XRAY", "XX", "YL", "YLR"}, .mult = 1},
        {.pattern = QStringLiteral("R##"), .mult = 0},
    };
}

dok::DokTraits Contest_DARC_R::dokSpec()
{
    dok::DokTraits s;
    s.bands = darcRBands();
    s.classes = rClasses();
    // Ranges are in kHz and go by mode: CW on 3530 lies in none of them, CW on 3600 lies in the
    // second.
    s.flagged = {{"CW", 3500, 3510},  {"CW", 3560, 3800},  {"CW", 7040, 7200},
                 {"SSB", 3650, 3700}, {"SSB", 3775, 3800, true}, {"SSB", 7080, 7140}};
    s.suggest = {.nonGerman = QString(""), .fromLog = true};
    return s;
}

ContestRules Contest_DARC_R::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("DARC R Contest");
    // Shared with the Hessen Contest: the two keep one saved table layout.
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_Hessen_Autosave");
    r.id.adifName = QStringLiteral("DARC R Contest");
    r.caps.numTxRequired = false;
    r.numRxRequired = false;
    // The frame's dupe search comes first, on any band.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = darcRBands();
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest.cheat = CheatTable::Dl;
    r.startAlert = dok::oneClassPerLogAlert();
    r.stats = StatsSources{};
    using C = StatCell;
    // Columns are counted from Band as 0, so Total adds columns 3 and 4 of its row: 40 QSOs and 3
    // dupes give 43.
    presets::nationalStatistics(
        r, {{"Band", 60}, {"R-DOKs", 50}, {"S-DOKs", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(darcRBands()),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("R-DOK"), QsoColumn::M1, darcRBands(), 7);
    r.tables[1] = TableSpec::perBand(QStringLiteral("S-DOK"), QsoColumn::M2, darcRBands(), 7);
    CabrilloSpec cab = dok::dokCabrillo();
    cab.frequency.bandTexts = CabBandTexts::Only23cm;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-R"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "10M", "2M", "432", "1.2G"};
    return r;
}

} // namespace tvk::contest
