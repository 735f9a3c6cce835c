// CQMM DX Contest: CW points by the received letter, the entity and the
// continent, doubled on 80 and 40 m; entities once per log and the WPX
// prefixes of South American stations once per band, both in every mode;
// the composed typing banner, the suggestion, the exchange check, the
// statistics with their "DXCCs:" row and the shifted Cabrillo line. Values
// are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_CQMMDX.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Besides the time zone, this fixture supplies a country row that the cases and the statistics
// need, so a test of this module has to use it.
class CqmmModule : public ::testing::Test {
protected:
    // The country row is a member and therefore already exists when this runs, ahead of the test
    // body.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Adds Argentina's LU as a South American entity. The statistics test relies on it: LU1AA has
    // to resolve to LU on continent SA to bring both an entity and the prefix LU1.
    ExtraCountryRows m_countries{{{.prefix = "LU", .dxcc = "LU", .adif = 100, .cnt = "SA", .cq = 13, .itu = 14}}};
};

// Wraps the usual construction to swap the country resolver. The rows are read when a module is
// built, not when the factory is made, so the fixture's extra row must be in force at that moment.
ModuleFactory cqmmFactory()
{
    return [](const ModuleContext &ctx) {
        // The context arrives as const and belongs to the caller, so the resolver is replaced in a
        // copy and the other entries pass through unchanged.
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        return std::make_shared<Contest_CQMMDX>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// Both forms of the own entity are given, the text DL and the number 230. The number decides
// whether a worked station counts as the own entity, which the Sicily settings below make visible.
const SettingList kCqmmInGermany{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                 {QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                 {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                 {QStringLiteral("ExchangeToSend"), QStringLiteral("EUM")}};
// On Sicily: the WAE text "IT9", Italy's entity number.
const SettingList kCqmmOnSicily{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                {QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                                {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")}};

// The scoring steps are tried in their order of precedence: the letter M, Y or Q gives a flat 10,
// then maritime mobile 3 and the own entity 1, all without doubling. Only the continent points
// double on 80 and 40 m, so F1AA gives 2 on 20 m and 4 on 40 m. The letter is matched in capitals:
// EUM gives 10, but eum gives the 2 points of the own continent.
std::vector<ModuleCase> cqmmCases()
{
    // Expected where a row brings no entity or prefix. Such a row can still score, as the
    // unresolved call does with 3 * 2 = 6 points on 80 m.
    const QString none;
    // Entities and prefixes have different scopes. PY1AA on 20 m brings PY and PY1, the same call
    // on 15 m only PY1 again, and K1ABC only K, which makes 4. Deletion follows the same scopes: F
    // moves from the 20 m row to F2BB on 40 m, since an entity is not tied to a band.
    return {
        {.name = "CW on 40 m: own continent 4, another 6; on 20 m 2 and 3",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "F1AA", .band = "40m", .rx = "EU"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "NA"}},
                   {.q = {.call = "F2BB", .time = "10:02", .rx = "EU"}},
                   {.q = {.call = "K2ABC", .time = "10:03", .rx = "NA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 6}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 3}},
                    .qsoPoints = 15}},
        {.name = "M, Y or Q after the continent: 10 on every band, not doubled; C scores by continent",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "EUM"}}, {.q = {.call = "PY1AA", .band = "40m", .time = "10:01", .rx = "SAY"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:02", .rx = "NAQ"}},
                   {.q = {.call = "ZS1AA", .time = "10:03", .rx = "AFC"}},
                   {.q = {.call = "F2BB", .time = "10:04", .rx = "eum"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 10}, {.row = 3, .p1 = 3},
                             {.row = 4, .p1 = 2}}}},
        {.name = "a maritime-mobile call 3 and the own entity 1, neither doubled on 40 m",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "K1ABC/MM", .band = "40m", .rx = "NA"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .rx = "EU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}}}},
        // The own entity by its number: on Sicily the rules' text compare
        // ("I" against "IT9") would give 2.
        {.name = "own station on Sicily working Italy scores as its own entity",
         .settings = kCqmmOnSicily,
         .steps = {{.q = {.call = "I1ABC", .rx = "EU"}}, {.q = {.call = "IT9XYZ", .band = "40m", .time = "10:01", .rx = "EU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}}},
         .decision = "own-entity-by-number"},
        {.name = "an SSB QSO scores 0 but still credits a new entity and prefix",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "PY1AA", .mode = "SSB", .rx = "SA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = QStringLiteral("PY"), .m2 = QStringLiteral("PY1")}},
                    .multipliers = 2}},
        {.name = "the same call on the band in CW and SSB: the second is a dupe, also a CW QSO after SSB (kept)",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "NA"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "NA"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .mode = "SSB", .rx = "NA"}},
                   {.q = {.call = "K2ABC", .time = "10:03", .rx = "NA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = false}, {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 3}},
        {.name = "a South American prefix counts per band; no prefix for others; an entity once per log",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "PY1AA", .rx = "SA"}}, {.q = {.call = "PY1AA", .band = "15m", .time = "10:01", .rx = "SA"}},
                   {.q = {.call = "PY1BB", .time = "10:02", .rx = "SA"}}, {.q = {.call = "K1ABC", .time = "10:03", .rx = "NA"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("PY"), .m2 = QStringLiteral("PY1")},
                             {.row = 1, .m1 = none, .m2 = QStringLiteral("PY1")},
                             {.row = 2, .m1 = none, .m2 = none},
                             {.row = 3, .m1 = QStringLiteral("K"), .m2 = none}},
                    .multipliers = 4}},
        {.name = "30 m: 0 points and no candidates; RTTY on 20 m: 0 points, candidates set",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "30m", .rx = "AS"}},
                   {.q = {.call = "JA1AA", .time = "10:01", .mode = "RTTY", .rx = "AS"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = QStringLiteral("JA")}},
                    .multipliers = 1}},
        {.name = "an unresolved call has no entity and scores as another continent, doubled on 80 m",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "ZZ9ZZ", .band = "80m", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "deleting the entity holder gives the entity to the earliest other QSO of the log",
         .settings = kCqmmInGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "EU"}}, {.q = {.call = "F2BB", .band = "40m", .time = "10:01", .rx = "EU"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("F")}}, .multipliers = 1}},
        {.name = "the composed typing banner: both new, prefix only, country only, nothing",
         .settings = kCqmmInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "PY1AA"}}, {.q = {.call = "PY1AA", .rx = "SA"}},
                   {.road = Road::Type, .q = {.call = "PY2BB"}},
                   {.road = Road::Type, .q = {.call = "PY1AA", .band = "15m"}},
                   {.road = Road::Type, .q = {.call = "F1AA"}},
                   {.road = Road::Type, .q = {.call = "PY1CC"}},
                   {.road = Road::Type, .q = {.call = "P"}},
                   {.road = Road::Type, .q = {.call = "PY1AA", .band = "160m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New prefix *** New country ***")},
                                {.step = 2, .text = QStringLiteral("*** New prefix PY2 ***")},
                                {.step = 3, .text = QStringLiteral("*** New prefix PY1 ***")},
                                {.step = 4, .text = QStringLiteral("*** New country F ***")},
                                {.step = 5, .text = none},
                                {.step = 6, .text = none},
                                {.step = 7, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
    };
}

} // namespace

TEST_F(CqmmModule, CasesHoldOnEveryRoad)
{
    // Hands the whole table to the shared runner, so a case added above is covered without a
    // change here.
    runOnEveryRoad(cqmmFactory(), cqmmCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_CQMMDX::rules({}).divergences)
        declared << d.label;
    // Equal lists mean that the module's declared divergences and the labelled cases match in
    // content and order. Here that concerns the own entity compared by number.
    EXPECT_EQ(declared, caseLabels(cqmmCases()));
}

// Validity concerns the form of the exchange, not its truth: the call is French throughout, and SA
// or NAY still pass.
TEST_F(CqmmModule, ReceivedExchangeCheck)
{
    ModuleHarness h(cqmmFactory(), kCqmmInGermany);
    struct Case {
        const char *received;
        bool valid;
    };
    // Accepted is a known continent with at most one known letter after it. Too short, too long,
    // an unknown continent such as XX, an unknown letter such as X, or a blank in between all
    // fail. Small letters pass here, although the points look for a capital M, Y or Q.
    const Case cases[] = {{"SA", true},  {"SAM", true}, {"EUC", true},  {"eu", true},   {"NAY", true},
                          {"S", false},  {"SAMM", false}, {"XXM", false}, {"SAX", false}, {"", false}, {"EU M", false}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = "F1AA", .rx = c.received});
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.received;
        // The prefix multiplier comes from the call, so even a malformed exchange leaves the
        // second check true.
        EXPECT_TRUE(h.module().m2IsValidForQso(q)) << c.received;
    }
}

TEST_F(CqmmModule, SuggestionAndCallCheck)
{
    ModuleHarness h(cqmmFactory(), kCqmmInGermany);
    Contests &m = h.module();
    // Without an earlier QSO the suggestion falls back on the continent of the call.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F1AA"})), QStringLiteral("EU"));
    // An unresolved call has no continent to offer, so the result is a present but empty string,
    // not a missing one.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "ZZ9ZZ"})), QString(QLatin1String("")));
    h.save(h.record({.call = "F1AA", .band = "40m", .rx = "EUM"}));
    h.save(h.record({.call = "F1AA", .time = "10:01", .rx = "EU"}));
    // Two rows of F1AA differ, EUM at 10:00 and EU at 10:01. The expected suggestion is EUM, so
    // the latest row does not simply win, and the band of the new QSO does not limit the search.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F1AA", .band = "10m"})), QStringLiteral("EUM"));
    // The sent exchange is the configured text; the two saved QSOs do not advance it as they would
    // a serial number.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("EUM"));
    C_QsoClass typed = h.record({.call = "F2BB", .rx = "EU"});
    EXPECT_EQ(m.checkAfterNumRx(typed), std::nullopt);

    // The saved QSO on 40 m was in CW, so this proves that the dupe check ignores the mode.
    C_QsoClass ssb = h.record({.call = "F1AA", .band = "40m", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(ssb), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // F1AA is in the log on 40 and 20 m only, so on 15 m it is wanted again.
    C_QsoClass other = h.record({.call = "F1AA", .band = "15m"});
    EXPECT_EQ(m.checkForCallsign(other), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass offBand = h.record({.call = "F1AA", .band = "160m"});
    EXPECT_EQ(m.checkForCallsign(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // An empty call gives no banner at all, neither the green nor the red one.
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
}

TEST_F(CqmmModule, StatisticsTablesAndScore)
{
    // The callback holds references to the list and the mutex, so both must be declared before the
    // harness to be destroyed after it.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(cqmmFactory(), kCqmmInGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_CQMMDX *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "PY1AA", .rx = "SA"}));                                 // 20 m: 3, PY + PY1
    h.save(h.record({.call = "PY1AA", .band = "15m", .time = "10:01", .rx = "SA"}));  // 15 m: 3, PY1
    h.save(h.record({.call = "F1AA", .time = "10:02", .rx = "EU"}));                 // 20 m: 2, F
    h.save(h.record({.call = "F1AA", .time = "10:03", .mode = "SSB", .rx = "EU"}));  // dupe
    h.save(h.record({.call = "LU1AA", .band = "40m", .time = "10:04", .rx = "SAM"})); // 40 m: 10, LU + LU1
    const C_QsoList all = h.rows();
    // The three updates are started in a fixed order, because the posted objects are told apart
    // below by their position alone.
    m->updateQsoStatsForAllQsos(all, 6);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);
    // Everything below reads finished results without taking the lock, so this wait has to come
    // first.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // The ASSERT guards the fixed indexes that follow: band rows first, then a blank row at 5, and
    // the Total, Sum and DXCCs rows at 6 to 8.
    ASSERT_EQ(table->size(), 9);
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(10), qint64(0), qint64(1)}));
    // After the label come prefixes, QSOs without dupes, points, dupes and all rows. On 20 m that
    // is PY1, two valid QSOs, 3 + 2 = 5 points, one SSB dupe, and 2 + 1 = 3 rows.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(2), qint64(5), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(5), QVariantList({"", "", "", "", "", ""}));
    // Total counts each prefix once over the log, PY1 and LU1, hence 2. The Sum row below adds up
    // the bands and gets 3, because PY1 was worked on 20 m and on 15 m. The score uses the 3.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(4), qint64(18), qint64(1), qint64(5)}));
    // Entities count once per log and belong to no band, so they get a row of their own: PY, F and
    // LU.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("DXCCs:"), qint64(3), "", "", "", ""}));
    const QList<TableColumn> stats = m->getTableColumnsForStats(0);
    ASSERT_EQ(stats.size(), 6);
    EXPECT_EQ(stats[1].title, QStringLiteral("WPX"));
    EXPECT_EQ(stats[3].title, QStringLiteral("Points"));

    ASSERT_EQ(posted.size(), 3);
    // Position 0 belongs to the QSO statistics, so the entity rows are the second object and the
    // prefix rows the third.
    const auto entities = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(entities);
    ASSERT_EQ(entities->size(), 3);
    EXPECT_EQ(entities->at(0).entry, QStringLiteral("F:"));
    // No QSO here is on 160 m: in the entity table this key carries the worked mark, not a band.
    // Renaming it as if it were a band would break the two-column table.
    EXPECT_EQ(entities->at(1).value(QStringLiteral("m160")), 1);
    const auto prefixes = posted[2].value<MultiRowsSnapshot>();
    ASSERT_TRUE(prefixes);
    // F1AA adds no row, since only South American stations bring a prefix. PY1 is one row with a
    // mark on each of its two bands.
    ASSERT_EQ(prefixes->size(), 2);
    EXPECT_EQ(prefixes->at(1).entry, QStringLiteral("PY1:"));
    EXPECT_EQ(prefixes->at(1).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(prefixes->at(1).value(QStringLiteral("m15")), 1);
    const QList<TableColumn> one = m->getTableColumnsForMulti1(600);
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[0].title, QStringLiteral("DXCC"));
    EXPECT_EQ(one[1].title, QStringLiteral("Worked"));
    // The given width is shared equally: 600 over two columns gives 300, and over the six columns
    // of the prefix table 100 each.
    EXPECT_EQ(one[1].width, 300);
    const QList<TableColumn> two = m->getTableColumnsForMulti2(600);
    ASSERT_EQ(two.size(), 6);
    EXPECT_EQ(two[0].title, QStringLiteral("WPX"));
    EXPECT_EQ(two[1].identifier, QStringLiteral("m80"));
    EXPECT_EQ(two[1].width, 100);

    // 18 points; 3 entities + 3 band prefixes.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("18 QSO points x 6 multipliers"), QStringLiteral("= 108 total points")}));
    EXPECT_EQ(m->sbMulti_1(all), 3);
    // This counts prefixes per band, so PY1 enters twice and LU1 once. Counting distinct prefixes
    // would give 2 and no longer match the 6 multipliers of the score lines.
    EXPECT_EQ(m->sbMulti_2(all), 3);
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("CQMMDX"));
    // The second scoreboard name is absent for this contest, whereas the second multiplier has two
    // different names, checked below.
    EXPECT_EQ(m->sbContestNameForMode_2(QStringLiteral("CW")), std::nullopt);
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbMultiName_2(), QStringLiteral("wpxprefix"));
    EXPECT_EQ(m->sbMultiName_2_2(), QStringLiteral("prefix"));
}

TEST_F(CqmmModule, NamesHeaderListsAndTheShiftedCabrilloLine)
{
    ModuleHarness h(cqmmFactory(), kCqmmInGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("CQMMDX"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CQMMDX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CQMMDX"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("CQMMDX")});
    EXPECT_EQ(m.cab_Category_Assisted(), QStringList({"ASSISTED", "NON-ASSISTED"}));
    // Only CW is offered as a category, in line with the points: QSOs in other modes stay in the
    // log but score 0.
    EXPECT_EQ(m.cab_Category_Mode(), QStringList{QStringLiteral("CW")});
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80M", "40M", "20M", "15M", "10M"}));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList{QStringLiteral("ONE")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));

    // The later of the two QSOs, at 10:01, is passed first on purpose: the expected text starts
    // with the 10:00 one, so the export has to sort by time.
    C_QsoClass a = h.record({.call = "PY1AA", .time = "10:01", .rx = "SAM", .tx = "EUM"});
    a.qrg = 14025.3;
    // An overlong report shows the cut to three characters, 5NNNN becoming 5NN, which keeps the
    // following columns in place.
    a.rstTx = QStringLiteral("5NNNN");
    // Nine characters of sent exchange are cut to six, EUMEUM, so the call of the other station
    // still starts in its column.
    C_QsoClass b = h.record({.call = "K1ABC", .band = "80m", .rx = "NAQ", .tx = "EUMEUMEUM"});
    // With no frequency recorded, the line falls back on the band, and 80 m is printed as 3500,
    // padded to the five places that 14025 fills.
    b.qrg = 0;
    //            0         1         2         3         4         5         6         7         8
    //            0123456789012345678901234567890123456789012345678901234567890123456789012345678901
    const QString expected = QStringLiteral(
        "QSO:  3500 CW 2024-03-05 1000 DL1ABC        599 EUMEUM  K1ABC         599 NAQ    0\r\n"
        "QSO: 14025 CW 2024-03-05 1001 DL1ABC        5NN EUM     PY1AA         599 SAM    0\r\n");
    EXPECT_EQ(m.makeCabrilloFromQsos({a, b}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
}
