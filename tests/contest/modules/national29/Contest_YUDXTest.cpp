// YU DX Contest from both sides: the point table of each side, countries
// and (foreign side) districts per band, the band that scores without a
// candidate, the banners, the sent exchange, the district check, the
// statistics, the tables and the Cabrillo line. Values are worked out by
// hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/national29/Contest_YUDX.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// Plays tables of log steps through the YU DX module and queries the module directly for what
// tables cannot show. A case gives the own station, steps that save, type or delete a QSO, and the
// expected rows, banners and totals. In a row p1 is the points, m1 the credited country and m2 the
// credited district. The own station selects the side while the harness builds the module, so a
// test of both sides needs two harnesses. A record without band, time or mode is 20 m CW at 10:00.
class YudxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A line with a semicolon is code and name, a line without one is a heading. The codes are BC, BG
// and NS; XX serves as the unlisted district in the tests and must stay out of this list.
const QByteArray kYudxDistricts = "Vojvodina\nBC;Backa\nBG;Beograd\n\nSrbija\nNS;Nisava\n";

// The module finds its districts under this file name; under another name the module would behave
// as with the missing list of the next factory.
ModuleFactory yudxFactory() { return factoryWith<Contest_YUDX>({{QStringLiteral("YU_Counties.txt"), kYudxDistricts}}); }
ModuleFactory yudxWithoutList() { return factoryWith<Contest_YUDX>({}); }

const Rows kYudxForeign = ownStation("230", "DL", "1");
// 296 with YU selects the home side. The fourth argument is the own district, which this side
// sends instead of a serial number.
const Rows kYudxHome = ownStation("296", "YU", "1", "BG");

// Banners refer to steps and rows to the saved log, both counted from 0. A typed step saves
// nothing, so the two drift apart: in the dupe case step 3 is row 2.
std::vector<ModuleCase> yudxForeignCases()
{
    // Stands for no credit and for no banner text. A field left out of an expectation claims
    // nothing: the dupe case gives no qsoPoints although its rows score 2, 0 and 2.
    const QString none;
    // The first case adds 10 + 1 + 2 + 4 to 17 points; its 5 multipliers are four countries and
    // district BG. The unlisted district case reaches 4 with YU and XX on 20 m and both again on
    // 40 m. In the delete case row 0 held country I: once it is gone, the former dupe becomes row
    // 0, scores its 2 points and takes the country over, while I1BB moves up to row 1 and still
    // gets none.
    return {
        {.name = "Serbia 10, own country 1, own continent 2, other continent 4",
         .settings = kYudxForeign,
         .steps = {{.q = {.call = "YU1AA", .rx = "BG"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "I1AA", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:03", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("YU"), .m2 = QStringLiteral("BG")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 3, .p1 = 4, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 17,
                    .multipliers = 5}},
        {.name = "the same call in another mode is a dupe on its band, not on another band",
         .settings = kYudxForeign,
         .steps = {{.q = {.call = "I1AA", .rx = "001"}},
                   {.q = {.call = "I1AA", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.road = Road::Type, .q = {.call = "I1AA", .time = "10:02", .mode = "SSB"}},
                   {.q = {.call = "I1AA", .band = "40m", .time = "10:03", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("I")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = QStringLiteral("I")}},
                    .multipliers = 2}},
        {.name = "160 m scores but gives no candidate and is refused while typing",
         .settings = kYudxForeign,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA", .band = "160m"}},
                   {.q = {.call = "K1AA", .band = "160m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 4,
                    .multipliers = 0}},
        {.name = "an unlisted district is credited once per band all the same",
         .settings = kYudxForeign,
         .steps = {{.q = {.call = "YU1AA", .rx = "XX"}},
                   {.q = {.call = "YU1BB", .time = "10:01", .rx = "XX"}},
                   {.q = {.call = "YU1BB", .band = "40m", .time = "10:02", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("XX")}, {.row = 1, .m2 = none}, {.row = 2, .m2 = QStringLiteral("XX")}},
                    .multipliers = 4}},
        {.name = "deleting the holder passes the country on and frees the dupe",
         .settings = kYudxForeign,
         .steps = {{.q = {.call = "I1AA", .band = "15m", .rx = "001"}},
                   {.q = {.call = "I1AA", .band = "15m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "I1BB", .band = "15m", .time = "10:02", .rx = "003"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("I")}, {.row = 1, .p1 = 2, .m1 = none}},
                    .multipliers = 1}},
        {.name = "the first typed QSO of a country on a band is announced with its prefix",
         .settings = kYudxForeign,
         .steps = {{.road = Road::Type, .q = {.call = "I1AA"}},
                   {.q = {.call = "I1AA", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "I1BB", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "I1BB", .band = "40m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country I ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country I ***")}}}},
    };
}

std::vector<ModuleCase> yudxHomeCases()
{
    const QString none;
    // Points are 1 + 2 + 4 = 7 and the 3 multipliers are countries alone: NS is a listed district,
    // yet m2 stays empty.
    return {
        {.name = "home side: Serbia 1, own continent 2, other continent 4, districts never credited",
         .settings = kYudxHome,
         .steps = {{.q = {.call = "YU1AA", .rx = "NS", .tx = "BG"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "001", .tx = "BG"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001", .tx = "BG"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("YU"), .m2 = none},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 2, .p1 = 4, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 7,
                    .multipliers = 3}},
    };
}

// Without "MyContinentX" the own continent is 0: a known continent is
// always another one, an unknown one counts as the own.
std::vector<ModuleCase> yudxNoContinentCases()
{
    // The settings are spelled out instead of taken from ownStation so that the continent key is
    // absent. I1AA has a known continent, which differs from 0, and scores 4; Q1AA resolves to no
    // country, scores 2 and leaves the candidate pm1 empty.
    return {
        {.name = "own continent unset: Italy scores 4, an unresolved call 2",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")}},
         .steps = {{.q = {.call = "I1AA", .rx = "001"}}, {.q = {.call = "Q1AA", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2, .pm1 = QString()}}}},
    };
}

} // namespace

// Both factories must meet the same expectations: points and credits take the received district as
// it stands, whether or not a list is there to confirm it.
TEST_F(YudxModule, CasesHoldOnEveryRoadWithAndWithoutTheDistrictList)
{
    for (const ModuleFactory &factory : {yudxFactory(), yudxWithoutList()}) {
        runOnEveryRoad(factory, yudxForeignCases());
        runOnEveryRoad(factory, yudxHomeCases());
        runOnEveryRoad(factory, yudxNoContinentCases());
    }
}

TEST_F(YudxModule, SentExchangeAndSideFixedAtConstruction)
{
    ModuleHarness dx(yudxFactory(), kYudxForeign);
    Contests &m = dx.module();
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    dx.save(dx.record({.call = "I1AA", .rx = "001", .tx = "007"}));
    // The next number follows the number sent last, not the count of QSOs: one saved QSO with 007
    // gives 008, where counting would give 002.
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("008"));
    dx.save(dx.record({.call = "I1BB", .time = "10:01", .rx = "001", .tx = "999"}));
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("1000"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_10m_dx_Autosave"));
    EXPECT_TRUE(m.capabilities().supportsMulti[1]);
    EXPECT_TRUE(m.implements(Op::Multi2Columns));
    // A later change of the own station does not switch the side.
    ASSERT_TRUE(dx.store()->updatePrefs(QStringLiteral("MyDxccAdif"), QStringLiteral("296")));
    // The reload gives the module its chance to notice country 296; the foreign side's table name
    // and second multiplier must survive it.
    m.loadPrefs();
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_10m_dx_Autosave"));
    EXPECT_TRUE(m.capabilities().supportsMulti[1]);

    ModuleHarness yu(yudxFactory(), kYudxHome);
    EXPECT_EQ(yu.module().nextNumberToSendFor(yu.record({})), QStringLiteral("BG"));
    EXPECT_EQ(yu.module().logTableAutoSaveName(), QStringLiteral("LogTable_WPX_Autosave"));
    EXPECT_FALSE(yu.module().capabilities().supportsMulti[1]);
    EXPECT_TRUE(yu.module().getTableColumnsForMulti2(600).isEmpty());
    EXPECT_EQ(yu.module().sbMulti_2(yu.rows()), 0);
}

TEST_F(YudxModule, DistrictCheckBannersAndSuggestion)
{
    struct Case {
        const char *name;
        ModuleFactory factory;
        HQ q;
        // Expected answer of m1IsValidForQso, which judges the received district although the
        // district is credited in m2; m2IsValidForQso is true in all six cases.
        bool valid;
    };
    const Case cases[] = {
        {"listed district", yudxFactory(), {.call = "YU1AA", .rx = "BG"}, true},
        {"lower case is not the code", yudxFactory(), {.call = "YU1AA", .rx = "bg"}, false},
        {"unlisted code", yudxFactory(), {.call = "YU1AA", .rx = "XX"}, false},
        {"a heading is no code", yudxFactory(), {.call = "YU1AA", .rx = "Srbija"}, false},
        {"other stations send serials", yudxFactory(), {.call = "I1AA", .rx = "001"}, true},
        {"missing list: every district red", yudxWithoutList(), {.call = "YU1AA", .rx = "BG"}, false},
    };
    for (const Case &c : cases) {
        ModuleHarness h(c.factory, kYudxForeign);
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.name;
        EXPECT_TRUE(h.module().m2IsValidForQso(q)) << c.name;
    }

    ModuleHarness h(yudxFactory(), kYudxForeign);
    Contests &m = h.module();
    C_QsoClass fresh = h.record({.call = "YU1AA", .rx = "BG"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New multiplier ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(h.record({.call = "YU1AA", .rx = "BG"}));
    // Only the mode differs from the saved QSO. A station counts once per band whatever the mode,
    // so the call is a dupe and BG is no longer new.
    C_QsoClass again = h.record({.call = "YU1AA", .mode = "SSB", .rx = "BG"});
    EXPECT_EQ(m.checkAfterNumRx(again), Banner{});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // No district is logged on 40 m yet, so a full code would be new here; the single letter B
    // gets no banner.
    C_QsoClass oneLetter = h.record({.call = "YU1BB", .band = "40m", .rx = "B"});
    EXPECT_EQ(m.checkAfterNumRx(oneLetter), Banner{});
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    // The district of an earlier QSO is suggested; serials never are.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "YU1AA", .band = "40m"})), QStringLiteral("BG"));
    // I1AA is now logged with serial 005, so the missing suggestion below comes from the kind of
    // exchange and not from an unknown call, which YU1ZZ covers.
    h.save(h.record({.call = "I1AA", .time = "10:01", .rx = "005"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I1AA", .band = "40m"})), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "YU1ZZ"})), std::nullopt);

    ModuleHarness yu(yudxFactory(), kYudxHome);
    C_QsoClass district = yu.record({.call = "YU1AA", .rx = "NS"});
    EXPECT_EQ(yu.module().checkAfterNumRx(district), Banner{});
}

TEST_F(YudxModule, HelpTextFromTheDistrictList)
{
    ModuleHarness h(yudxFactory(), kYudxForeign);
    // A heading gets a line break before and after it, and the blank line is treated the same way.
    // Four breaks therefore separate Beograd from Srbija: one ends Beograd, two come from the
    // blank line and one opens the heading.
    EXPECT_EQ(h.module().help_AllMultis_1(),
              QStringLiteral("\nVojvodina\nBC  Backa\nBG  Beograd\n\n\n\nSrbija\nNS  Nisava\n"));
    ModuleHarness missing(yudxWithoutList(), kYudxForeign);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
}

TEST_F(YudxModule, StatisticsTablesAndCabrillo)
{
    // The list and the mutex are declared before the harness because its callback refers to them:
    // locals are destroyed in reverse order, so both outlive it.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(yudxFactory(), kYudxForeign, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_YUDX *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "YU1AA", .rx = "BG", .tx = "001"}));
    h.save(h.record({.call = "YU1AA", .time = "10:01", .mode = "SSB", .rx = "BG", .tx = "002"}));
    h.save(h.record({.call = "YU1BB", .band = "40m", .time = "10:02", .rx = "BG", .tx = "003"}));
    h.save(h.record({.call = "K1AA", .band = "160m", .time = "10:03", .rx = "001", .tx = "004"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The snapshot must be taken after this wait, or it could miss QSOs still being counted.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    const auto n = [](qint64 v) { return QVariant(v); };
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), n(1), n(1), n(1), n(0), n(1)}));
    // Behind the country and district counts stand the scoring QSOs, the dupes and their sum: 1 +
    // 1 = 2 on 20 m, where the SSB repeat of YU1AA is the dupe.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), n(1), n(1), n(1), n(1), n(2)}));
    EXPECT_EQ(table->at(6).at(0), QStringLiteral("Total:"));
    // Total counts a country or district once for the whole log, while Sum adds up the bands: YU
    // on 20 m and 40 m is 1 here and 2 there.
    EXPECT_EQ(table->at(6).at(1), n(1));
    EXPECT_EQ(table->at(6).at(2), n(1));
    // The 160 m QSO is in no row.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), n(2), n(2), n(2), n(1), n(3)}));
    const QList<TableColumn> columns = m->getTableColumnsForStats(0);
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(2).title, QStringLiteral("Cnty"));
    EXPECT_EQ(columns.at(3).title, QStringLiteral("QSOs"));
    const QList<TableColumn> multi = m->getTableColumnsForMulti1(600);
    ASSERT_EQ(multi.size(), 6);
    EXPECT_EQ(multi.at(0).title, QStringLiteral("DXCC"));
    EXPECT_EQ(multi.at(1).identifier, QStringLiteral("m80"));
    EXPECT_DOUBLE_EQ(multi.at(0).width, 100.0);
    EXPECT_EQ(m->getTableColumnsForMulti2(600).at(0).title, QStringLiteral("Cnty"));
    // Points are 10 for YU1AA, 0 for its dupe, 10 for YU1BB and 4 for K1AA on 160 m, which is in
    // no band row but still scores. Multipliers are YU and BG on two bands each, so 24 x 4 = 96.
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("24 QSO points x 4 multipliers"),
                                                QStringLiteral("= 96 total points")}));
    C_QsoList one{h.rows().at(0)};
    one[0].qrg = 14025.4;
    EXPECT_EQ(m->makeCabrilloFromQsos(one, QStringLiteral("DL1ABC")),
              QStringLiteral("QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001    YU1AA         599 BG     0\r\n"));

    ModuleHarness yu(yudxFactory(), kYudxHome);
    const QList<TableColumn> home = yu.module().getTableColumnsForStats(0);
    ASSERT_EQ(home.size(), 6);
    EXPECT_EQ(home.at(2).title, QStringLiteral("QSOs"));
    EXPECT_EQ(home.at(3).title, QStringLiteral("Points"));
}
