// YO DX HF Contest from both sides: the point tables with the maritime-
// mobile rule, countries without Romania and (foreign side) counties per
// band, the dupe per band and mode, the refused home contacts, the county
// check, the side fixed when the module is made and the county window.
// Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/national29/Contest_YODX.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// Checks a contest whose rules depend on whether the own station is in Romania, so nearly
// everything is run with both a foreign and a home set of settings. A case table covers points,
// multipliers, dupes and refusals, and it is run with and without the county file because scoring
// must not need it. The other tests call the module directly for the county check, banners,
// exchanges, columns and the county window. The side is read when the module is made, so settings
// have to be given to the harness at construction.
class YodxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The list is short on purpose: a heading and two counties. CJ and XX are therefore unlisted,
// which the cases use to show that a county is credited without being in the file.
const QByteArray kYodxCountyText = "Romanian counties\nAB;Alba\nBU;Bucuresti\n";

// Without the list the module gets no files at all, and its help text becomes the word Error.
ModuleFactory yodxFactory(bool withList = true)
{
    return factoryWith<Contest_YODX>(withList ? Lists{{QStringLiteral("YO-Counties.txt"), kYodxCountyText}} : Lists{});
}

// No exchange is given for the foreign station, because it sends a serial number. The home station
// sends its county, BU.
const Rows kYodxForeign = ownStation("230", "DL", "1");
const Rows kYodxHome = ownStation("275", "YO", "1", "BU");

std::vector<ModuleCase> yodxCases()
{
    // As an expected m1 or m2 this means no credit. A Romanian QSO on the foreign side has it in
    // m1 but its county in m2, so Romania is never a country multiplier.
    const QString none;
    // Typed steps save no row, so in the home case row 0 is the refused YO1AA from the second
    // step. In the county case row 0 after the deletion is YO1BB, which takes over CJ, and XX
    // beside it brings the multipliers to 2. The two cases with only the country number set cover
    // an unknown own continent: Italy then scores as another continent, 4 from abroad and 8 from
    // Romania, while the unresolved call scores 2.
    return {
        {.name = "foreign side: Romania 8, own country 1, own continent 2, other continent 4, maritime 4",
         .settings = kYodxForeign,
         .steps = {{.q = {.call = "YO1AA", .rx = "BU"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "I1AA", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "G1AA/MM", .time = "10:04", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8, .m1 = none, .m2 = QStringLiteral("BU"), .pm1 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 3, .p1 = 4, .m1 = QStringLiteral("K")},
                             {.row = 4, .p1 = 4, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 19,
                    .multipliers = 5}},
        {.name = "home side: Romania refused with 0, own continent 4, other continent 8, maritime 4",
         .settings = kYodxHome,
         .steps = {{.road = Road::Type, .q = {.call = "YO1AA"}},
                   {.q = {.call = "YO1AA", .rx = "001", .tx = "BU"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "001", .tx = "BU"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001", .tx = "BU"}},
                   {.q = {.call = "K1BB/MM", .band = "40m", .time = "10:03", .rx = "001", .tx = "BU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none},
                             {.row = 1, .p1 = 4, .m1 = QStringLiteral("I")},
                             {.row = 2, .p1 = 8, .m1 = QStringLiteral("K")},
                             {.row = 3, .p1 = 4, .m1 = QStringLiteral("K")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSO to YO not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 16,
                    .multipliers = 3}},
        {.name = "CW then SSB on a band both score; a second CW QSO is a dupe; the country once",
         .settings = kYodxForeign,
         .steps = {{.q = {.call = "I1AA", .rx = "001"}},
                   {.q = {.call = "I1AA", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "I1AA", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 1, .p1 = 2, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none}},
                    .multipliers = 1}},
        {.name = "30 m is refused: no points, no candidates",
         .settings = kYodxForeign,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA", .band = "30m"}}, {.q = {.call = "K1AA", .band = "30m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "an unlisted county is credited; deleting a holder passes the county on",
         .settings = kYodxForeign,
         .steps = {{.q = {.call = "YO1AA", .band = "15m", .rx = "CJ"}},
                   {.q = {.call = "YO1BB", .band = "15m", .time = "10:01", .rx = "CJ"}},
                   {.q = {.call = "YO1CC", .band = "15m", .time = "10:02", .rx = "XX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("CJ")}, {.row = 1, .m2 = QStringLiteral("XX")}}, .multipliers = 2}},
        {.name = "a country first worked on 160 m is credited there",
         .settings = kYodxForeign,
         .steps = {{.q = {.call = "K1AA", .band = "160m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = QStringLiteral("K")}}, .multipliers = 1}},
        {.name = "own continent unset: foreign Italy 4, an unresolved call 2; home USA 8",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "I1AA", .rx = "001"}}, {.q = {.call = "Q1AA", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}}}},
        {.name = "home side without own continent: every known continent is another one",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("275")}},
         .steps = {{.q = {.call = "I1AA", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8}}}},
    };
}

} // namespace

// Both runs use the same expectations, so a missing county file must not change a single point or
// credit.
TEST_F(YodxModule, CasesHoldOnEveryRoadWithAndWithoutTheCountyList)
{
    runOnEveryRoad(yodxFactory(), yodxCases());
    runOnEveryRoad(yodxFactory(false), yodxCases());
}

// The order matters in the first half: the county banner and the next serial are checked before
// and after one QSO is saved.
TEST_F(YodxModule, CountyCheckBannersSuggestionAndSentExchange)
{
    ModuleHarness h(yodxFactory(), kYodxForeign);
    Contests &m = h.module();
    struct Case {
        HQ q;
        bool valid;
    };
    // The match is exact, so lower case, a single letter and a trailing blank all fail. XX passes
    // for I1AA because only Romanian stations are checked against the list.
    const Case cases[] = {{{.call = "YO1AA", .rx = "BU"}, true},  {{.call = "YO1AA", .rx = "bu"}, false},
                          {{.call = "YO1AA", .rx = "B"}, false},  {{.call = "YO1AA", .rx = "BU "}, false},
                          {{.call = "YO1AA", .rx = "XX"}, false}, {{.call = "I1AA", .rx = "XX"}, true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.q.rx;
    }
    // The log is still empty, so the first serial is due.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    C_QsoClass county = h.record({.call = "YO1AA", .band = "40m", .rx = "BU"});
    EXPECT_EQ(m.checkAfterNumRx(county), Banner({QStringLiteral("*** Needed County ***"), Colour::Green}));
    // Saving the same contact changes three answers below: the county is no longer needed on 40 m,
    // the next serial is 002, and YO1AA now has an exchange to suggest.
    h.save(h.record({.call = "YO1AA", .band = "40m", .rx = "BU", .tx = "001"}));
    EXPECT_EQ(m.checkAfterNumRx(county), std::nullopt);
    C_QsoClass serial = h.record({.call = "I1AA", .band = "40m", .rx = "BU"});
    EXPECT_EQ(m.checkAfterNumRx(serial), std::nullopt);
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // The earlier contact was on 40 m in CW, so the suggestion carries over to another band and
    // mode. A county stays the same, unlike the serial of I1AA, for which nothing is offered.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "YO1AA", .band = "20m", .mode = "SSB"})), QStringLiteral("BU"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I1AA"})), std::nullopt);
    // The typed banner names a new country; a Romanian station is none.
    C_QsoClass italy = h.record({.call = "I1AA", .band = "40m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(italy), Banner({QStringLiteral("*** New DXCC I ***"), Colour::Green}));
    C_QsoClass romania = h.record({.call = "YO1BB", .band = "40m"});
    // On the foreign side Romania gives counties and not a country, so typing the call yields an
    // empty banner. The station itself is still unworked, which the next check announces.
    EXPECT_EQ(m.checkForDxccWhileTyping(romania), Banner{});
    EXPECT_EQ(m.checkForCallsign(romania), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    ModuleHarness home(yodxFactory(), kYodxHome);
    // The home side sends its own county, so the empty log plays no part here.
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("BU"));
    C_QsoClass yo = home.record({.call = "YO1AA", .rx = "BU"});
    EXPECT_EQ(home.module().checkForCallsign(yo), Banner({QStringLiteral("*** QSO to YO not allowed ***"), Colour::Red}));
    // From abroad this exchange would have raised the county banner. At home the contact was
    // already refused at the call, so nothing more is shown.
    EXPECT_EQ(home.module().checkAfterNumRx(yo), std::nullopt);
    // The county check runs on the home side too (a serial is no county).
    C_QsoClass serialFromYo = home.record({.call = "YO1AA", .rx = "001"});
    EXPECT_FALSE(home.module().m1IsValidForQso(serialFromYo));
}

// Shows what belongs to each side, and that changed settings leave a finished module as it is.
TEST_F(YodxModule, SideFixedAtConstructionListAndWindows)
{
    ModuleHarness foreign(yodxFactory(), kYodxForeign);
    Contests &m = foreign.module();
    EXPECT_TRUE(m.capabilities().supportsShowAllMulti1);
    EXPECT_TRUE(m.capabilities().supportsMulti[1]);
    // The help text is the whole file, heading included, and not a list rebuilt from the parsed
    // counties.
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromUtf8(kYodxCountyText));
    ModuleHarness missing(yodxFactory(false), kYodxForeign);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));

    // Re-reading changed settings does not switch the side of a made module.
    ASSERT_TRUE(foreign.store()->updatePrefs(QStringLiteral("MyDxccAdif"), QStringLiteral("275")));
    // The stored country number is now the Romanian one. Had the side followed it, the third
    // statistics column would be CW, as on the home side below, and the list would no longer be
    // offered.
    m.loadPrefs();
    EXPECT_EQ(m.getTableColumnsForStats(0).at(2).title, QStringLiteral("County"));
    EXPECT_TRUE(m.capabilities().supportsShowAllMulti1);

    ModuleHarness home(yodxFactory(), kYodxHome);
    EXPECT_FALSE(home.module().capabilities().supportsShowAllMulti1);
    EXPECT_FALSE(home.module().capabilities().supportsMulti[1]);
    // The county file is present here too, yet the home side answers as if there were none.
    EXPECT_EQ(home.module().help_AllMultis_1(), QStringLiteral("Error"));
    QStringList titles;
    for (const TableColumn &c : home.module().getTableColumnsForStats(0))
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"Band", "DXCC", "CW", "SSB", "Dupes", "Total"}));

    // The windows leave out 160 m; the county window lists counties in text order (sql-semantics).
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(yodxFactory(), kYodxForeign, {}, [&](const QString &, const QVariant &object) {
        // The callback may run on another thread than the test, so appending to the list is
        // guarded.
        std::lock_guard g(lock);
        posted << object;
    });
    auto *module = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(module, nullptr);
    const QList<TableColumn> columns = module->getTableColumnsForMulti2(600);
    // One column holds the county and five the bands, starting with 80 m.
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("Cnty"));
    EXPECT_EQ(columns.at(1).identifier, QStringLiteral("m80"));
    h.save(h.record({.call = "YO1AA", .rx = "CJ"}));
    // This county was worked on 160 m alone. It still gets a row, although the window has no
    // column for that band.
    h.save(h.record({.call = "YO1BB", .band = "160m", .time = "10:01", .rx = "AB"}));
    h.save(h.record({.call = "YO1CC", .band = "40m", .time = "10:02", .rx = "BU"}));
    module->updateMulti2Stats(h.rows());
    // Without this wait the list of posted objects could still be empty when it is read below.
    module->waitForStatistics();
    ASSERT_EQ(posted.size(), 1);
    const auto rows = posted.first().value<MultiRowsSnapshot>();
    // A variant holding another type would give an empty snapshot, so this is checked before the
    // loop dereferences it.
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const auto &row : *rows)
        entries << row.entry;
    // The counties were saved as CJ, AB, BU, so this order can only come from sorting. CJ is shown
    // although the county file does not list it.
    EXPECT_EQ(entries, QStringList({"AB:", "BU:", "CJ:"}));
}
