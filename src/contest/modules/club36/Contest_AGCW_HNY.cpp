/*
 * Builds a contest module almost wholly from one ContestRules value: rules() starts from the club
 * sprint preset and overwrites what differs, and the constructor hands that function to
 * RuleDrivenModule. One band list feeds the band gate, the statistics rows and the member table,
 * so these stay in step. Beside the rules stand a banner that asks the log store directly and a
 * frequency test with its own limits in kHz.
 */
#include "contest/modules/club36/Contest_AGCW_HNY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetClubSprint.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &hnyBands()
{
    static const QStringList bands{"80m", "40m", "20m"};
    return bands;
}

} // namespace

Contest_AGCW_HNY::Contest_AGCW_HNY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_AGCW_HNY::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("AGCW"),
            .logTableAutoSaveName = QStringLiteral("LogTable_AGCW_Autosave"),
            .adifName = QStringLiteral("AGCW-HNY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    // A repeat on a band outside the list is met by the dupe test before the band gate is asked.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = hnyBands();
    r.dupeKey = Key::callBand();
    // The sent exchange is serial, one blank, own text, in that order. With an empty text the
    // blank is dropped too, so the exchange does not end in a space.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}},
                               .dropSeparatorBeforeEmpty = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::FirstLast, .trimWriteBack = true};
    r.points = PointRule::constant(1);
    // Any member text is a multiplier, "NIL" too.
    r.mult[0] = MultRule{.cand = Cand::field(ExchangeColumn::Num2Rx), .scope = Scope::perBand()};
    r.banners.refusals = RefusalBanners{.enabled = true};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .field = SuggestRule::Field::Num2Rx, .cheat = CheatTable::Agcw};
    r.stats = StatsSources{};
    using C = StatCell;
    // Cell references count the Band label as column 0, so 2 and 3 are QSOs and Dupe: 40 and 3
    // give a Total of 43. A column put in ahead of them shifts these numbers.
    presets::clubSprintStatistics(r, {{"Band", 70}, {"Multi", 60}, {"QSOs", 60}, {"Dupe", 60}, {"Total", 57}}, hnyBands(),
                                  {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 3}})},
                                  std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    TableSpec members = TableSpec::perBand(QStringLiteral("Member"), QsoColumn::M1, hnyBands(), 4);
    // Sorting by value puts 99 before 100, where text order would put 100 first.
    members.order = TableOrder::Numeric;
    r.tables[0] = members;
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), cabField(CabSource::Num1Tx, 53),
                   cabField(CabSource::Num2Tx, 59),  cabField(CabSource::Callsign, 70),   cabField(CabSource::RstRx, 74, 3, 4),
                   cabField(CabSource::Num1Rx, 79),  cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("AGCW-HNY"));
    // Has to follow the assignment of the whole set above, which would overwrite this entry.
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    return r;
}

// Works on a copy, so that the parts makePossMultiInfos() fills in do not land in the QSO being
// typed.
BannerReply Contest_AGCW_HNY::checkAfterNumRx(C_QsoClass &qso)
{
    // The band is not looked at here (kept): a text typed off the bands is announced too.
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    // One character is taken as still being typed: "N" stays silent, "NI" is looked up.
    if (probe.num2Rx.size() < 2)
        return Banner{};
    const std::optional<bool> held = national::logHolds(*context().store, {QStringLiteral("m1"), QStringLiteral("band")},
                                                        {probe.num2Rx, qso.band});
    // An empty optional means the store gave no answer; that stays silent instead of announcing a
    // multiplier that may already be held.
    return held && !*held ? Banner{QStringLiteral("*** New multiplier ***"), Colour::Green} : Banner{};
}

bool Contest_AGCW_HNY::frequencyOutOfContest(double kHz, const QString &) const
{
    // Anything below 1 kHz, 0 included, counts as no usable frequency and raises no objection.
    if (kHz < 1)
        return false;
    // The upper edge differs by band: 3560 and 14060 are still inside, 7200 is already outside.
    const bool inside = (kHz >= 3510 && kHz <= 3560) || (kHz >= 7000 && kHz < 7200) || (kHz >= 14000 && kHz <= 14060);
    return !inside;
}

} // namespace tvk::contest
