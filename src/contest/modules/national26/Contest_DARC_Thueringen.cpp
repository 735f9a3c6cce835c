/*
 * Supplies DokContestModule with two descriptions: dokSpec says which DOKs count and which call
 * key applies, rules says how QSOs are gated, scored, shown and exported. Both take their bands
 * from the same list. Since a station counts once per band here, the call key in one and the dupe
 * key in the other name the band without the mode and have to stay in step.
 */
#include "contest/modules/national26/Contest_DARC_Thueringen.h"

#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &thueringenBands()
{
    static const QStringList bands{"80m", "2m", "70cm"};
    return bands;
}

} // namespace

Contest_DARC_Thueringen::Contest_DARC_Thueringen(const ModuleContext &ctx)
    : DokContestModule(ctx, &rules, dokSpec())
{
}

dok::DokTable Contest_DARC_Thueringen::thueringenClasses()
{
    // Both classes feed slot 0, the single multiplier rule that rules sets up, so fixed codes and
    // X DOKs share one table and one count.
    return {
        {.codes = {"THR", "DVX", "YLX", "Z83", "Z88", "Z90"}, .mult = 0},
        {.pattern = QStringLiteral("X##"), .mult = 0},
    };
}

dok::DokTraits Contest_DARC_Thueringen::dokSpec()
{
    dok::DokTraits s;
    s.bands = thueringenBands();
    s.classes = thueringenClasses();
    s.callKey = {QStringLiteral("band")};
    s.flagged = {{"CW", 3560, 3800}, {"SSB", 3650, 3700}};
    s.suggest = {.nonGerman = QString(""), .fromLog = false};
    return s;
}

ContestRules Contest_DARC_Thueringen::rules(const Settings &)
{
    ContestRules r = presets::national();
    // The multiplier windows keep their frames under the Brandenburg-Berlin name.
    r.id.contestName = QStringLiteral("Brandenburg-Berlin Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_BB_Autosave");
    r.id.adifName = QStringLiteral("Thüringen Contest");
    // The operator's fixed exchange, or a serial while none is set.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .serialWhenEtsShorterThan = 1};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = thueringenBands();
    r.dupeKey = Key::callBand();
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // Without this form a log with no counting DOK would score zero: 25 points and no multiplier
    // give 25 x 1 = 25.
    r.score.multipliers = MultForm::AtLeastOne;
    r.suggest.cheat = CheatTable::Dl;
    r.startAlert = dok::oneClassPerLogAlert();
    // Clears the preset's sources before the table below is set. Its Total adds columns 2 and 4,
    // counted from Band as 0: 30 QSOs and 2 dupes give 32.
    r.stats = StatsSources{};
    using C = StatCell;
    // The Points column counts the scoring QSOs, as the QSOs column does.
    presets::nationalStatistics(r, {{"Band", 60}, {"DOKs", 50}, {"QSOs", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(thueringenBands()),
                                {presets::creditedAny(0), C::count(), C::count(), C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 2}, {-1, 4}})},
                                std::nullopt, true);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DOK"), QsoColumn::M1, thueringenBands(), 4);
    r.cabrillo = std::optional<CabrilloSpec>(dok::dokCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"Thüringen"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M", "2M", "70cm"};
    return r;
}

} // namespace tvk::contest
