/*
 * Sets up a contest with two DOK multipliers, purely as data: the behaviour comes from
 * DokContestModule. hessenClasses() sorts a received text into the first multiplier, the second or
 * none, and dokSpec() hands that table to the base class. rules() starts from the national preset,
 * lets hessenCommon() fill in what the VHF class shares, and then adds its own Cabrillo settings.
 */
#include "contest/modules/national25/Contest_DARC_Hessen.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

Contest_DARC_Hessen::Contest_DARC_Hessen(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec()) {}

dok::DokTable Contest_DARC_Hessen::hessenClasses()
{
    // Z05 must meet the code list before @##, which would refuse it; Z11 is not listed and ends
    // there with -1. A text such as 001 reaches the last row, which gives 1 for a German station
    // and -1 for others.
    return {
        {.codes = {QStringLiteral("NM")}, .mult = -1},
        {.codes = {"Z05", "Z21", "Z25", "Z33", "Z54", "Z62"}, .mult = 0},
        {.pattern = QStringLiteral("F##"), .mult = 0},
        {.pattern = QStringLiteral("@##"), .mult = -1},  // another district
        {.pattern = QStringLiteral("*"), .mult = 1, .germanOnly = true},
    };
}

dok::DokTraits Contest_DARC_Hessen::dokSpec()
{
    // callKey and newOnBand keep their defaults, which fit the dupe key by band and mode and the
    // credits per band set in hessenCommon().
    dok::DokTraits s;
    s.bands = {QStringLiteral("80m"), QStringLiteral("40m")};
    s.classes = hessenClasses();
    // The frequency field turns yellow inside these spans.
    s.flagged = {{"CW", 3560, 3800}, {"CW", 7040, 7200}, {"SSB", 3650, 3700}, {"SSB", 7080, 7140}};
    s.suggest = {.nonGerman = QStringLiteral("NM"), .fromLog = true};
    return s;
}

// Expects r to come from the national preset. The caller still has to set the Cabrillo layout and
// the mode and band lists, and should pass the bands its dokSpec() names, because the gate reads
// these and the DOK check reads those.
void Contest_DARC_Hessen::hessenCommon(ContestRules &r, const QStringList &bands)
{
    r.id.contestName = QStringLiteral("Hessen Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_Hessen_Autosave");
    r.id.adifName = QStringLiteral("Hessen Contest");
    // A station counts again in the other mode; the band gate comes after the dupe test.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    // Candidates come from the DOK classes; both credits once per band.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest.cheat = CheatTable::Dl;
    r.startAlert = dok::oneClassPerLogAlert();
    r.stats = StatsSources{};
    using C = StatCell;
    presets::nationalStatistics(
        r, {{"Band", 60}, {"F-DOKs", 50}, {"S-DOKs", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C::empty(), C::empty(), C::empty()});
    r.tables[0] = TableSpec::perBand(QStringLiteral("F-DOK"), QsoColumn::M1, bands, 3);
    r.tables[1] = TableSpec::perBand(QStringLiteral("S-DOK"), QsoColumn::M2, bands, 3);
    r.cabLists[size_t(CabHeader::Contest)] = {"HESSEN"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
}

ContestRules Contest_DARC_Hessen::rules(const Settings &)
{
    ContestRules r = presets::national();
    hessenCommon(r, {QStringLiteral("80m"), QStringLiteral("40m")});
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M"};
    CabrilloSpec cab = dok::dokCabrillo();
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    // The second text describes the effect of germanOnly in hessenClasses(), so the two belong
    // together.
    r.divergences = {{QStringLiteral("S-DOK"),
                      QStringLiteral("any exchange that is not a letter and two digits is a special DOK, from any station"),
                      QStringLiteral("only a German station's exchange is a special DOK; a DX serial is none")}};
    return r;
}

} // namespace tvk::contest
