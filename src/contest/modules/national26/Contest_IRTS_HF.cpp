/*
 * Scores, checks and exports the two counties contests; the ContestName setting decides which one
 * applies and MyDxccAdif decides the side. The static rules() turns both into the rule set handed
 * to the base class, so points, multipliers and dupes are declared there rather than computed in
 * the callbacks. The callbacks add band, side and multiplier banners while a QSO is entered.
 * Multiplier slot 0 holds counties for everyone and slot 1 countries for an Irish entrant only,
 * and the banners and tables rely on that numbering.
 */
#include "contest/modules/national26/Contest_IRTS_HF.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Both entity numbers count as Irish; points, the county and country filters and the suggestions
// read this list, so a change moves them together.
const QList<qint64> kIrtsIreland{245, 265};

bool irtsIrish(qint64 adif) { return kIrtsIreland.contains(adif); }

const QString &irtsEvening()
{
    static const QString name = QStringLiteral("IRTS 80m Evening Counties Contest");
    return name;
}

const QString &irtsDaytime()
{
    static const QString name = QStringLiteral("IRTS 80m & 40m Daytime Counties Contest");
    return name;
}

} // namespace

Contest_IRTS_HF::Contest_IRTS_HF(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_counties = loadCodeList(*ctx.resources, countyList());
}

ListSpec Contest_IRTS_HF::countyList()
{
    return ListSpec{.name = QStringLiteral("Irish_Counties"),
                    .separator = ListSeparator::Comma,
                    .help = HelpFormat::CodeTwoBlanksName,
                    .headingsInHelp = false,
                    .failure = ListFailureAnswer::Empty};
}

// The name must match one of the two texts exactly, ampersand included. On an empty answer rules()
// still needs a row for the statistics and uses 80m.
QStringList Contest_IRTS_HF::bandsFor(const QString &displayName)
{
    if (displayName == irtsDaytime())
        return {QStringLiteral("80m"), QStringLiteral("40m")};
    if (displayName == irtsEvening())
        return {QStringLiteral("80m")};
    return {};
}

bool Contest_IRTS_HF::meIsIrish() const { return irtsIrish(settings().integer(QStringLiteral("MyDxccAdif"))); }

ContestRules Contest_IRTS_HF::rules(const Settings &s)
{
    const bool fromEI = irtsIrish(s.integer(QStringLiteral("MyDxccAdif")));
    const QString name = s.value(QStringLiteral("ContestName"));
    ContestRules r = presets::national26();
    // Both names are keys of saved window frames the program has always used.
    r.id.contestName = QStringLiteral("SSA Kvartalstest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UBA_Local_Autosave");
    r.id.adifName = name;
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns);
    r.caps.supportsShowAllMulti1 = true;
    r.caps.allowSpacesRx = true;
    // An Irish entrant's sent exchange has a blank between its two values; others send the serial
    // alone.
    r.caps.allowSpacesTx = fromEI;
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    if (fromEI)
        r.exchange.sent.pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")}, {SentPieceKind::Ets, {}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::FirstLast, .trimWriteBack = true};
    r.gateOrder = GateOrder::DupeFirst;
    const QStringList bands = bandsFor(name);
    // Another display name has no contest band at all: a gate of no real band.
    r.gate.bands = bands.isEmpty() ? QStringList{QStringLiteral("(none)")} : bands;
    // A station counts once per mode over every band, on every road.
    r.dupeKey = Key::callMode();
    // The Irish rows stand first, so the wider rows appended for an Irish entrant pick up only the
    // others: an Irish station in CW is worth 8, not 2. In any other mode the third row gives
    // Irish stations 0.
    std::vector<PointRow> rows{{.match = {.modes = {"CW"}, .entities = kIrtsIreland}, .p1 = 8},
                               {.match = {.modes = {"SSB"}, .entities = kIrtsIreland}, .p1 = 4},
                               {.match = {.entities = kIrtsIreland}, .p1 = 0}};
    if (fromEI) {
        rows.push_back({.match = {.modes = {"CW"}}, .p1 = 2});
        rows.push_back({.match = {.modes = {"SSB"}}, .p1 = 1});
    }
    r.points = PointRule{.rows = rows};
    // The county is the second received part, taken from Irish stations only and from two
    // characters on. With the whole log as scope, CO worked on 80m and again on 40m is one
    // multiplier.
    Cand county = Cand::field(ExchangeColumn::Num2Rx);
    county.minLength = 2;
    county.entities = kIrtsIreland;
    county.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = county, .scope = Scope::wholeLog()};
    // Slot 1 gets a rule only here, so checkForDxccWhileTyping asks for it only after making sure
    // that the entrant is Irish.
    if (fromEI) {
        Cand country = Cand::entity();
        country.entities = kIrtsIreland;
        country.entityFilter = EntityFilter::Except;
        country.resolvedOnly = true;
        r.mult[1] = MultRule{.cand = country, .scope = Scope::wholeLog()};
    }
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .field = SuggestRule::Field::Num2Rx,
                            .onlyEntities = kIrtsIreland,
                            .entitiesForEverySource = true};
    r.stats = StatsSources{};
    using C = StatCell;
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // The five cells fill the headings after Band in the same order; a new heading needs its cell
    // at the same place.
    presets::nationalStatistics(
        r, {{"Band", 53}, {"County", 50}, {"DXCC", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 50}},
        presets::bandRows(bands.isEmpty() ? QStringList{QStringLiteral("80m")} : bands),
        {presets::creditedAny(0), presets::creditedAny(1), cw, ssb, C::count(DupeFilter::Any)}, std::nullopt, true);
    // The tables list both bands even for the evening contest; the country table is offered only
    // when slot 1 has a rule.
    const QStringList tableBands{QStringLiteral("80m"), QStringLiteral("40m")};
    r.tables[0] = TableSpec::perBand(QStringLiteral("County"), QsoColumn::M1, tableBands, 3);
    r.tables[1] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M2, tableBands, 3);
    r.offerTable[1] = fromEI;
    CabrilloSpec line;
    line.frequency.bandTexts = CabBandTexts::Vhf3;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 42),  cabField(CabSource::RstTx, 46, 3, 4), cabField(CabSource::NumAllTx, 55),
                   cabField(CabSource::Callsign, 67), cabField(CabSource::RstRx, 71, 3, 4), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"IRTS 80m Evening Counties Contest", "IRTS 80m Daytime Counties Contest",
                                              "IRTS 40m Daytime Counties Contest"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"80M", "40M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("deleting and recounting look at call, band and mode and credit per band, saving and editing at "
                        "call and mode over every band and credit once per log"),
         QStringLiteral("every road keys a station by call and mode over every band and credits counties and countries "
                        "once per log; the new-country banner follows the same scope")}};
    return r;
}

// Splits the received text at blanks and writes the first and last word into the caller's QSO
// before looking up the county: "045 CO" gives num1Rx "045" and num2Rx "CO". Other stations pass
// at once and stay unsplit.
bool Contest_IRTS_HF::m1IsValidForQso(C_QsoClass &qso)
{
    if (!irtsIrish(qso.adif))
        return true;
    // The text as typed: a trailing blank makes an empty last word.
    const QStringList words = qso.numAllRx.split(QLatin1Char(' '));
    // A lone word such as "045" has no county; it fails with num1Rx and num2Rx left as they were.
    if (words.size() < 2)
        return false;
    qso.num1Rx = words.first();
    qso.num2Rx = words.last();
    return m_counties.admits(qso.num2Rx);
}

std::optional<QString> Contest_IRTS_HF::help_AllMultis_1() const { return listHelpText(countyList(), m_counties); }

Banner Contest_IRTS_HF::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // For Irish stations the multiplier is the county, which only the exchange can tell;
    // checkAfterNumRx announces it.
    if (irtsIrish(qso.adif))
        return {};
    if (!meIsIrish())
        return {QStringLiteral("*** QSOs to Irish stations only ***"), Colour::Red};
    if (qso.adif < 1)
        return {};
    // The candidate is set on a copy, so the QSO being typed keeps its own pm2.
    C_QsoClass probe = qso.copy();
    probe.pm2 = qso.dxcc;
    return newMultiplierBanner(1, probe, QStringLiteral("*** New DXCC %1 ***")).value_or(Banner{});
}

BannerReply Contest_IRTS_HF::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

BannerReply Contest_IRTS_HF::checkAfterNumRx(C_QsoClass &qso)
{
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    // The minimum of two characters repeats the county rule's minLength, so a half-typed county
    // raises no banner.
    if (!irtsIrish(qso.adif) || probe.num2Rx.size() < 2)
        return Banner{};
    probe.pm1 = probe.num2Rx;
    return newMultiplierBanner(0, probe, QStringLiteral("*** New County ***")).value_or(Banner{});
}

// True means out of the contest; whatever no range covers, other modes included, gives false. In
// CW 3530 kHz is in and 3600 is out. The 80m range ends are themselves out, while 7060 in SSB is
// still in.
bool Contest_IRTS_HF::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return (kHz >= 3500 && kHz <= 3510) || (kHz >= 3560 && kHz <= 3800) || kHz > 7040;
    if (mode == QLatin1String("SSB"))
        return (kHz >= 3650 && kHz <= 3700) || (kHz >= 3775 && kHz <= 3800) || (kHz > 7000 && kHz < 7060)
               || (kHz > 7100 && kHz < 7130) || (kHz > 7175 && kHz < 7300);
    return false;
}

} // namespace tvk::contest
