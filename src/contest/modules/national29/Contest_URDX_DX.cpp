/*
 * Holds the rules, points and entry checks shared by both sides of the Ukrainian contest.
 * sideRules() builds the rule set for the side it is told, and m_ukrainianSide repeats that choice
 * for the methods that run later. The typing and callsign checks call candidates() on the record
 * before they ask the store, while the oblast check works straight from numAllRx. rate() handles
 * one special case itself and leaves the rest to the point table.
 */
#include "contest/modules/national29/Contest_URDX_DX.h"

#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kUrdxUkraine = 288;
const QStringList kUrdxBands = presets::sixContestBands();

ListSpec urdxOblastList()
{
    return ListSpec{.name = QStringLiteral("UR_Oblast"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Error};
}


} // namespace

// The list is built on the first call and then shared by reference. m2IsValidForQso() compares
// against it exactly, so case matters: "CH" is accepted, "ch" is not.
const QStringList &Contest_URDX_DX::oblasts()
{
    static const QStringList codes{"CH", "CN", "CR", "DN", "DO", "HA", "HE", "HM", "IF", "KI", "KO", "KR", "KV", "LU",
                                   "LV", "NI", "OD", "PO", "RI", "SL", "SU", "TE", "VI", "VO", "ZA", "ZH", "ZP"};
    return codes;
}

Contest_URDX_DX::Contest_URDX_DX(const ModuleContext &ctx) : Contest_URDX_DX(ctx, &rules, false) {}

// The flag must name the same side as the builder. The builder fixes the rules, while rate() and
// help_AllMultis_1() look at the flag, so a mismatch would mix the two sides.
Contest_URDX_DX::Contest_URDX_DX(const ModuleContext &ctx, Builder builder, bool ukrainianSide)
    : RuleDrivenModule(ctx, std::move(builder)), m_ukrainianSide(ukrainianSide)
{
}

ContestRules Contest_URDX_DX::rules(const Settings &settings) { return sideRules(settings, false); }

// The settings are not used, so the result depends on the side alone; the own country enters
// later, in rate().
ContestRules Contest_URDX_DX::sideRules(const Settings &, bool ukrainianSide)
{
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("Ukrainian DX Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_URDX_DX_Autosave");
    r.id.adifName = QStringLiteral("UKRAINIAN DX");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    // Has to agree with help_AllMultis_1(), which has no text to show on the Ukrainian side.
    r.caps.supportsShowAllMulti1 = !ukrainianSide;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("UKRAINIAN-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    // On the Ukrainian side the sent exchange stays as frame29() set it.
    if (!ukrainianSide)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kUrdxBands;
    // The mode is part of the key, so a call worked on 20m in CW can be worked there again in SSB.
    // checkForCallsign() passes the same two columns and has to change with this key.
    r.dupeKey = Key::callBandMode();
    // The own-country row of the foreign side compares the country candidate
    // (see rate()); the rest is the table.
    if (ukrainianSide)
        r.points.rows = {{.match = {.entities = {kUrdxUkraine}}, .p1 = 1},
                         {.match = {.sameContinent = true}, .p1 = 2},
                         {.p1 = 3}};
    else
        r.points.rows = {{.match = {.entities = {kUrdxUkraine}}, .p1 = 10},
                         {.match = {.sameContinent = true}, .p1 = 2},
                         {.p1 = 3}};
    // The whole-call lists are asked only once the call is complete.
    Cand country{.kind = CandKind::WaeOrEntity, .maritimeNone = true};
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    // The filter is needed because num1Rx holds a serial for stations elsewhere; without it a
    // received "001" would be credited as an oblast.
    Cand oblast = Cand::field(ExchangeColumn::Num1Rx);
    oblast.entities = {kUrdxUkraine};
    oblast.entityFilter = EntityFilter::Only;
    r.mult[1] = MultRule{.cand = oblast, .scope = Scope::perBand()};
    // An oblast stays the same from contact to contact while a serial does not, so an earlier
    // entry is a useful suggestion for Ukrainian stations alone.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kUrdxUkraine}};
    r.stats = StatsSources{};
    using C = StatCell;
    // The cells stand in the order of the headings after Band, five in the band rows and five in
    // the sum row, so a new heading needs a cell in both lists.
    presets::frame29Statistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Oblast", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}}, kUrdxBands,
        {presets::creditedAny(0), presets::creditedAny(1), presets::frame29ModeCount("CW"), presets::frame29ModeCount("SSB"),
         C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kUrdxBands, 7);
    r.tables[1] = presets::frame29Table(QStringLiteral("Oblast"), QsoColumn::M2, kUrdxBands, 7);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::B));
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"UKRAINIAN DX"};
    r.cabLists[size_t(CabHeader::Category)] = {
        "CHECKLOG",
        "Single Operator-High Power-All Bands-Mixed",
        "Single Operator-High Power-All Bands-CW",
        "Single Operator-High Power-All Bands-SSB",
        "Single Operator-Low Power-All Bands-Mixed",
        "Single Operator-Low Power-All Bands-CW",
        "Single Operator-Low Power-All Bands-SSB",
        "Single Operator-QRP(max.5W)-All Bands-Mixed",
        "Single Operator-160m Band-Mixed",
        "Single Operator-80m Band-Mixed",
        "Single Operator-40m Band-Mixed",
        "Single Operator-20m Band-Mixed",
        "Single Operator-15m Band-Mixed",
        "Single Operator-10m Band-Mixed",
        "Multi Operator-All Bands-Single Transmitter-Mixed"};
    r.cabLists[size_t(CabHeader::Operator)] = {"Not applicable"};
    return r;
}

Points Contest_URDX_DX::rate(const C_QsoClass &qso) const
{
    // The own country is the country candidate the QSO has when it is rated,
    // compared as text with "MyDxccOrWae".
    const Settings s = settings();
    // The table alone would give 2 points here, since the own country lies on the own continent;
    // this makes it 1. Ukraine is ruled out first so that it keeps its 10. The test reads pm1, so
    // the candidates must be set before a contact is rated; otherwise the own country would slip
    // through to the 2-point row.
    if (!m_ukrainianSide && qso.adif != kUrdxUkraine &&
        cont2xCont(qso.cnt) == s.integer(QStringLiteral("MyContinentX")) &&
        qso.pm1 == s.value(QStringLiteral("MyDxccOrWae")))
        return {1, 0};
    return RuleDrivenModule::rate(qso);
}

Banner Contest_URDX_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // This writes the candidates into the caller's record. Site::Typing marks the call as possibly
    // unfinished, which keeps the whole-call lists out of it; checkForCallsign() uses Site::Call
    // instead.
    candidates(qso, Site::Typing);
    return frame29::newCountryOnBand(*context().store, qso, kUrdxBands.contains(qso.band),
                                     QStringLiteral("*** New country %1 ***"));
}

BannerReply Contest_URDX_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    candidates(qso, Site::Call);
    return national::callBanner(*context().store, qso, kUrdxBands.contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

BannerReply Contest_URDX_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // The oblast candidate as the save would make it.
    const QString oblast = qso.adif == kUrdxUkraine && kUrdxBands.contains(qso.band) ? qso.numAllRx : QString();
    // Empty covers three cases at once: a station outside Ukraine, a band outside the contest, and
    // nothing received yet.
    if (oblast.isEmpty())
        return std::nullopt;
    return frame29::neededOnBand(*context().store, QStringLiteral("m2"), oblast, qso,
                                 QStringLiteral("*** Needed Oblast ***"));
}

bool Contest_URDX_DX::m2IsValidForQso(C_QsoClass &qso)
{
    // Stations outside Ukraine pass with whatever they sent, as their number is no oblast. For
    // Ukraine the whole received text must be a code, so "CH 5" fails.
    return qso.adif != kUrdxUkraine || oblasts().contains(qso.numAllRx);
}

std::optional<QString> Contest_URDX_DX::help_AllMultis_1() const
{
    if (m_ukrainianSide)
        return std::nullopt;
    return oblastListHelp(context());
}

std::optional<QString> Contest_URDX_DX::oblastListHelp(const ModuleContext &ctx)
{
    if (!ctx.resources)
        return std::nullopt;
    // The list is loaded afresh on each call and not kept in the object, which lets this be a
    // static method that needs just the context.
    return listHelpText(urdxOblastList(), loadCodeList(*ctx.resources, urdxOblastList()));
}

} // namespace tvk::contest
