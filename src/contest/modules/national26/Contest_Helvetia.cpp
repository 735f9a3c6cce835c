/*
 * Scores the Helvetia contest from either side, with the own entity deciding whether a serial is
 * sent. Slot 0 (pm1, column M1) holds the country and slot 1 (pm2, column M2) the Swiss canton.
 * The canton list is loaded once in the constructor and then serves both the help text and the
 * check of a received canton. The remaining call checks come from the base class, steered by the
 * banner settings in the rules.
 */
#include "contest/modules/national26/Contest_Helvetia.h"

#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kSwitzerland = 287;

} // namespace

Contest_Helvetia::Contest_Helvetia(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the canton list keeps its default state.
    if (ctx.resources)
        m_cantons = loadCodeList(*ctx.resources, cantonList());
}

ListSpec Contest_Helvetia::cantonList()
{
    return ListSpec{.name = QStringLiteral("HB9_Canton"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Empty};
}

ContestRules Contest_Helvetia::rules(const Settings &s)
{
    const bool meIsHB9 = s.integer(QStringLiteral("MyDxccAdif")) == kSwitzerland;
    ContestRules r = presets::national();
    // Name and layout key are those of the A.R.I. module: both share their saved frames.
    r.id.contestName = QStringLiteral("ARI");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARI_Autosave");
    r.id.adifName = QStringLiteral("USKA-HELVETIA");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns).insert(Op::SbName).insert(Op::SbMultiNames).insert(
        Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    // A Swiss station keeps the sent exchange of the preset.
    if (!meIsHB9)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::sixContestBands();
    r.dupeKey = Key::callBandMode();
    // The Swiss row goes first because Switzerland would also match the own continent for a
    // European station. From Germany a Swiss station gives 10, an Italian one 1 and a Japanese one
    // 3.
    r.points = PointRule{.rows = {{.match = {.entities = {kSwitzerland}}, .p1 = 10},
                                  {.match = {.sameContinent = true}, .p1 = 1},
                                  {.p1 = 3}}};
    // The received text counts as a canton just for Swiss stations; from others it is a serial.
    Cand canton = Cand::field(ExchangeColumn::Num1Rx);
    canton.entities = {kSwitzerland};
    canton.entityFilter = EntityFilter::Only;
    // The country has no entity filter, so a Swiss station can bring two credits: the first one on
    // 20m, sending ZH, counts for Switzerland and for ZH.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = canton, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.banners.newMulti = {QStringLiteral("*** New country %1 ***"), {}, {}};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kSwitzerland}};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("HELVETIA"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    C cw = C::count();
    cw.modes = {"CW"};
    C data = C::count();
    // Defined by exclusion, so every mode other than CW and SSB lands in the Data column, RTTY for
    // example.
    data.excludedModes = {"CW", "SSB"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // Seven headers face six cells, because the band rows supply the first column. The totals row
    // has six entries in the same order, so a new column needs a change in all three lists.
    presets::nationalStatistics(
        r, {{"Band", 45}, {"DXCC", 45}, {"H26", 45}, {"CW", 45}, {"Data", 45}, {"SSB", 45}, {"Total", 45}},
        presets::bandRows(presets::sixContestBands()),
        {presets::creditedAny(0), presets::creditedAny(1), cw, data, ssb, C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7);
    TableSpec cantons = TableSpec::perBand(QStringLiteral("Canton"), QsoColumn::M2, presets::sixContestBands(), 7);
    // Letter codes have no integer value to tell them apart, so they end up in text order: BE
    // before ZH.
    cantons.order = TableOrder::Numeric;
    r.tables[1] = cantons;
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    // The sponsor's CONTEST name is offered as the module has always written it.
    r.cabLists[size_t(CabHeader::Contest)] = {"USKA-HEVETIA"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "QRP"};
    r.divergences = {{QStringLiteral("sql-semantics"), QStringLiteral("the canton table's order is left to the store"),
                      QStringLiteral("non-empty cantons ordered by their integer value, then as text")}};
    return r;
}

// The canton sits in slot 1, so this is the check for the second multiplier. Stations outside
// Switzerland pass with any exchange.
bool Contest_Helvetia::m2IsValidForQso(C_QsoClass &qso)
{
    return qso.adif != kSwitzerland || m_cantons.admits(qso.numAllRx);
}

std::optional<QString> Contest_Helvetia::help_AllMultis_1() const { return listHelpText(cantonList(), m_cantons); }

BannerReply Contest_Helvetia::checkAfterNumRx(C_QsoClass &qso)
{
    // The canton is read from the exchange as typed, not from what an
    // earlier check left in the record.
    if (qso.adif != kSwitzerland || qso.numAllRx.isEmpty() || !onContestBand(qso.band))
        return std::nullopt;
    // The copy takes the canton, so the caller's pm2 stays unchanged.
    C_QsoClass probe = qso.copy();
    probe.pm2 = qso.numAllRx;
    // An absent banner is passed on as it is, not turned into an empty one.
    return newMultiplierBanner(1, probe, QStringLiteral("*** Needed Canton ***"));
}

} // namespace tvk::contest
