/*
 * Serves two contests with one rule set: the contest name in the log changes only the ADIF name
 * and the Cabrillo contest and mode, while the operator's entity decides the exchange sent and the
 * points. The rules define three multipliers, and the province check refers to its one by slot
 * number. One list of Spanish entities feeds the points, the province multiplier, the suggestions
 * and both province checks, so they cannot disagree about who counts as Spanish.
 */
#include "contest/modules/digital33/Contest_EA_RTTY_PSK63.h"

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Spain, the Balearic Islands, the Canary Islands, Ceuta and Melilla.
const QList<qint64> &eaRttyEntities()
{
    static const QList<qint64> entities{281, 21, 29, 32};
    return entities;
}

// The match is exact, case included, so a name spelt differently also gives the PSK63 identifiers.
bool eaRttyIsRttyContest(const Settings &s)
{
    return s.value(QStringLiteral("ContestName")) == QLatin1String("URE EA RTTY Contest");
}

} // namespace

// m2IsValidForQso() tests against this list, while help_AllMultis_1() shows the contents of a list
// file. A new code has to go into both.
const QStringList &Contest_EA_RTTY_PSK63::provinceCodes()
{
    static const QStringList codes{"AV", "BU", "C",  "LE", "LO", "LU", "O",  "OU", "P",  "PO", "S",  "SA", "SG", "SO",
                                   "VA", "ZA", "BI", "HU", "NA", "SS", "TE", "VI", "Z",  "B",  "GI", "L",  "T",  "BA",
                                   "CC", "CR", "CU", "GU", "M",  "TO", "A",  "AB", "CS", "MU", "V",  "IB", "AL", "CA",
                                   "CO", "GR", "H",  "J",  "MA", "SE", "GC", "TF", "CE", "ML", "HQ"};
    return codes;
}

ContestRules Contest_EA_RTTY_PSK63::rules(const Settings &s)
{
    // A log without the name is the PSK63 contest's.
    const bool rtty = eaRttyIsRttyContest(s);
    const bool meInEa = eaRttyEntities().contains(s.integer(QStringLiteral("MyDxccAdif")));
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("EA_RTTY"), .logTableAutoSaveName = QStringLiteral("LogTable_EA_RTTY"),
            .adifName = rtty ? QStringLiteral("EA-RTTY") : QStringLiteral("EA-PSK63"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // A Spanish operator sends the province, everyone else a serial.
    if (meInEa)
        r.exchange.sent = SentSpec{};
    else
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // A Spanish station is worth 2 points to a Spanish operator and 3 to anyone else; a station
    // outside Spain is worth 1 to both.
    r.points = PointRule{.rows = {{.match = {.entities = eaRttyEntities()}, .p1 = meInEa ? 2 : 3}, {.p1 = 1}}};

    // The received text counts as a province only from the Spanish entities. Without that filter,
    // a serial such as 001 from a French station would be credited as a new province.
    Cand province = Cand::field(ExchangeColumn::Num1Rx);
    province.entities = eaRttyEntities();
    province.entityFilter = EntityFilter::Only;
    // The slots must stay in the order entity, province, area: the banner texts, statistics
    // columns, tables and wouldCredit(1, ...) all address them by number.
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.mult[1] = MultRule{.cand = province, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.mult[2] = MultRule{.cand = Cand::entityArea(presets::digitalAreaEntities()), .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // The province has no text here because it is known only once the exchange is typed;
    // checkAfterNumRx() announces it then.
    r.banners.newMulti = {QStringLiteral("*** New country %1 ***"), QString(), QStringLiteral("*** New call area %1 ***")};
    // A station's province is normally the same on the next band, so its first logged exchange is
    // a useful guess. A serial changes with each QSO, which is why other entities are left out.
    r.suggest = {.source = SuggestRule::Source::LogFirst, .onlyEntities = eaRttyEntities()};

    using C = StatCell;
    r.stats = StatsSources{};
    // Distinct credits count a multiplier once however many bands it was credited on: an entity
    // credited on three bands adds 1 here, but 1 to each of the three band rows. The two empty
    // cells keep the row as wide as the others, under dupes and total.
    std::vector<C> totals{C::distinctCredits(0), C::distinctCredits(1), C::distinctCredits(2), C{}, C{}};
    presets::digitalStatistics(r,
                               {{QStringLiteral("Band"), 60}, {QStringLiteral("DXCC"), 50}, {QStringLiteral("Prov."), 50},
                                {QStringLiteral("Area"), 50}, {QStringLiteral("Dupes"), 50}, {QStringLiteral("Total"), 48}},
                               {presets::digitalCredited(0), presets::digitalCredited(1), presets::digitalCredited(2),
                                C::count(DupeFilter::Dupe), C::count(DupeFilter::Any)},
                               {presets::digitalRow(QStringLiteral("Total:"), std::move(totals)), presets::digitalSumRow(5)});
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    r.tables[1] = presets::digitalTable(QStringLiteral("Prov."), QsoColumn::M2, true);
    r.tables[2] = presets::digitalTable(QStringLiteral("Area"), QsoColumn::M3, true);
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {rtty ? QStringLiteral("EA-RTTY") : QStringLiteral("EA-PSK63")};
    r.cabLists[size_t(CabHeader::Mode)] = {rtty ? QStringLiteral("RTTY") : QStringLiteral("DIGI")};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "YOUTH"};
    return r;
}

// Works from pm2, the province candidate, which must be filled in before this is called.
BannerReply Contest_EA_RTTY_PSK63::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.pm2.isEmpty() || !eaRttyEntities().contains(qso.adif))
        return std::nullopt;
    // The answer can be yes, no or nothing. Comparing it with an optional true lets only a
    // definite yes through; a plain truth test on the optional would take a known no for a yes.
    if (wouldCredit(1, qso) != std::optional<bool>(true))
        return std::nullopt;  // held already, or the log could not tell
    return Banner{QStringLiteral("*** Needed Province ***"), Colour::Green};
}

// Stations outside Spain pass with whatever they send, since their serial is no province. From a
// Spanish station "M" passes, but "m" does not.
bool Contest_EA_RTTY_PSK63::m2IsValidForQso(C_QsoClass &qso)
{
    // An unlisted province is only flagged: saved, it still counts.
    return !eaRttyEntities().contains(qso.adif) || provinceCodes().contains(qso.numAllRx);
}

std::optional<QString> Contest_EA_RTTY_PSK63::help_AllMultis_1() const
{
    const ListSpec shape{.name = QStringLiteral("EA-Provinces_2"), .help = HelpFormat::RawFile,
                         .failure = ListFailureAnswer::Error};
    // The resources pointer may be null and is dereferenced below, so it is tested first; the
    // caller then gets the word Error as its help text, not an empty optional.
    if (!context().resources)
        return QStringLiteral("Error");
    return listHelpText(shape, loadCodeList(*context().resources, shape));
}

} // namespace tvk::contest
