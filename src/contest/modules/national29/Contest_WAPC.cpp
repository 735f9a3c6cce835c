/*
 * Runs a contest in which the operator's own entity, read from "MyDxccAdif", selects both the
 * points table and the exchange to send. Two multipliers count per band: the partner's entity,
 * through m1, and the two-character province received from Chinese stations, through m2. The list
 * of Chinese entities decides the side, the points, the province candidates and the province
 * checks, so a change to it reaches all of them. The live checks only announce; the credits follow
 * from the candidates set up in rules().
 */
#include "contest/modules/national29/Contest_WAPC.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kWapcBands = presets::fiveContestBands();
// Used for the points and for both multipliers: such a call has its own point rows but gives
// neither a country nor a province.
const QStringList kWapcMobileSuffixes{"/MM", "/AM"};

ListSpec wapcProvinceList()
{
    // The code length agrees with the exactLength of the province candidate in rules(); change
    // both together.
    return ListSpec{.name = QStringLiteral("BY-Provinces"), .help = HelpFormat::RawFile, .expectedCodeLength = 2};
}

// A base value in the three band-factor rows: 80 m × 4, 40 and 10 m × 2, else × 1.
void wapcAddWithBandFactor(std::vector<PointRow> &rows, PointMatch match, qint64 base)
{
    // Both copies are taken before match is moved into the last row. That row names no band and
    // fits all of them, so it has to come after the other two. A base of 3 gives 12 on 80m, 6 on
    // 40m and 10m, and 3 elsewhere.
    PointMatch eighty = match;
    eighty.bands = {"80m"};
    PointMatch doubled = match;
    doubled.bands = {"40m", "10m"};
    rows.push_back({.match = eighty, .p1 = base * 4});
    rows.push_back({.match = doubled, .p1 = base * 2});
    rows.push_back({.match = std::move(match), .p1 = base});
}

bool wapcChinese(qint64 adif) { return Contest_WAPC::chineseEntities().contains(adif); }

} // namespace

const QList<qint64> &Contest_WAPC::chineseEntities()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<qint64> entities{318, 321, 152, 505, 506};
    return entities;
}

Contest_WAPC::Contest_WAPC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the list stays empty.
    if (ctx.resources)
        m_provinces = loadCodeList(*ctx.resources, wapcProvinceList());
}

ContestRules Contest_WAPC::rules(const Settings &s)
{
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    const bool chineseSide = wapcChinese(own);
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("WAPC");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave");
    r.id.adifName = QStringLiteral("WAPC");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("BY-WAPC-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    // Only China itself sends the province; the other Chinese entities send serials.
    if (own != 318)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // The dupe test comes before the band gate, unlike in a contest with GateFirst.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kWapcBands;
    r.dupeKey = Key::callBandMode();
    std::vector<PointRow> rows;
    // First of all rows, so a mobile call gets base 2 wherever its entity or continent would place
    // it: 8 on 80m, 4 on 40m and 10m, otherwise 2.
    wapcAddWithBandFactor(rows, {.callSuffixes = kWapcMobileSuffixes}, 2);
    // Seen from the Chinese side, Chinese entities and the rest of Asia have base 1 and everyone
    // else base 3, so a European on 80m gives 3 × 4 = 12.
    if (chineseSide) {
        wapcAddWithBandFactor(rows, {.entities = chineseEntities()}, 1);
        wapcAddWithBandFactor(rows, {.continents = {"As"}}, 1);
        wapcAddWithBandFactor(rows, {}, 3);
    } else {
        // The narrower match has to stay first, since the next group would also take a Chinese
        // partner on the own continent and give base 1 instead of 2. From another continent a
        // Chinese partner has base 6, which makes 24 on 80m and 12 on 40m; other partners there
        // have base 3.
        wapcAddWithBandFactor(rows, {.sameContinent = true, .entities = chineseEntities()}, 2);
        wapcAddWithBandFactor(rows, {.sameContinent = true}, 1);
        wapcAddWithBandFactor(rows, {.entities = chineseEntities()}, 6);
        wapcAddWithBandFactor(rows, {}, 3);
    }
    r.points.rows = std::move(rows);
    // Mobile stations on sea or in the air never hold a credit, on any road.
    Cand dxcc = Cand::entity();
    dxcc.noneForCallSuffixes = kWapcMobileSuffixes;
    r.mult[0] = MultRule{.cand = dxcc, .scope = Scope::perBand()};
    // The received text becomes a province only from a Chinese partner and only with exactly two
    // characters, so a serial such as "001" is no candidate.
    Cand province = Cand::field(ExchangeColumn::Num1Rx);
    province.entities = chineseEntities();
    province.entityFilter = EntityFilter::Only;
    province.exactLength = 2;
    province.noneForCallSuffixes = kWapcMobileSuffixes;
    r.mult[1] = MultRule{.cand = province, .scope = Scope::perBand()};
    // Limited to the one entity whose stations send a province; the others send a serial.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {318}};
    r.stats = StatsSources{};
    using C = StatCell;
    // 3 and 4 in the sum are the QSOs and Dupes columns, counted with Band as 0.
    presets::frame29Statistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Prov.", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, kWapcBands,
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kWapcBands);
    r.tables[1] = presets::frame29Table(QStringLiteral("Prov."), QsoColumn::M2, kWapcBands);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::A));
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"WAPC"};
    r.cabLists[size_t(CabHeader::Category)] = {"MM-MIX ",  "SO-MIX",   "SO-CW",    "SO-SSB ",     "SO-MIX-L-FD",
                                               "SO-MIX–L", "SO-CW-L",  "SO-SSB-L", "SO-MIX-Q-FD", "SO-MIX-Q",
                                               "SO-CW-Q",  "SO-SSB-Q", "Checklog"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("a maritime or aeronautical mobile QSO keeps its candidates and is refused a "
                                     "credit only when it is saved; re-rating may credit it"),
                      QStringLiteral("such a QSO has no candidate, so no road credits it")}};
    return r;
}

bool Contest_WAPC::m1IsValidForQso(C_QsoClass &qso)
{
    // A partner outside the Chinese entities has no province to check, so any received text
    // passes; from a Chinese one it must be admitted by the list.
    return !wapcChinese(qso.adif) || m_provinces.admits(qso.numAllRx);
}

Banner Contest_WAPC::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    const bool onBand = kWapcBands.contains(qso.band);
    // An unknown entity ends the check only on a contest band. On other bands the call goes on to
    // newCountryOnBand, which is told through onBand that the band does not count.
    if (onBand && qso.adif < 1)
        return {};
    // The entity is written only on a contest band; elsewhere pm1 keeps what it had.
    if (onBand)
        qso.pm1 = qso.dxcc;
    return frame29::newCountryOnBand(*context().store, qso, onBand, QStringLiteral("*** New DXCC ***"));
}

BannerReply Contest_WAPC::checkAfterNumRx(C_QsoClass &qso)
{
    // Any text of two or more characters is announced, even one that can
    // never be a province candidate.
    if (!wapcChinese(qso.adif) || qso.numAllRx.size() < 2)
        return Banner{};
    // The lookup is in m2, the province column; m1 holds the countries.
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New Province ***"));
}

BannerReply Contest_WAPC::checkForCallsign(C_QsoClass &qso)
{
    // Band and mode are the fields of the dupe key in rules(), so the banner and the rating agree
    // on what a dupe is.
    return national::callBanner(*context().store, qso, kWapcBands.contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

std::optional<QString> Contest_WAPC::help_AllMultis_1() const
{
    return listHelpText(wapcProvinceList(), m_provinces);
}

} // namespace tvk::contest
