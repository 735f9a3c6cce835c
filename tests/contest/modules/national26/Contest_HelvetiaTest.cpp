// USKA Helvetia: Swiss stations 10 points, continents 3 or 1, countries and
// cantons once per band, the canton list, banners, statistics and Cabrillo
// headers. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_Helvetia.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using HelvetiaSwissModule = HomeSideTest;

// The first line is a heading and each later line is a code and a name with a semicolon between.
// Only ZH and BE are listed, so the tests below can use XX as a canton off the list. Changing a
// code here changes the expected validity results.
const QByteArray kHelvetiaCantons = "Cantons of Switzerland\nZH;Zürich\nBE;Bern\n";
// An entrant outside Switzerland. No ExchangeToSend is set, so the module sends a serial number,
// and the first one is 001. The continent 1 given here is what makes G4AA a station of the own
// continent, worth 1 point.
const std::vector<std::pair<QString, QString>> kHelvetiaAbroad{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                               {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
// The entrant in Switzerland differs by country and by the canton in ExchangeToSend, which is sent
// in place of a serial number.
const std::vector<std::pair<QString, QString>> kHelvetiaAtHome{{QStringLiteral("MyDxccAdif"), QStringLiteral("287")},
                                                               {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                               {QStringLiteral("ExchangeToSend"), QStringLiteral("ZH")}};

// The list is handed over under its file name. The validity test also builds the module without
// this entry, to see what changes when there is no canton list.
ModuleFactory helvetiaFactory()
{
    return homeSideFactory<Contest_Helvetia>({{QStringLiteral("HB9_Canton.txt"), kHelvetiaCantons}});
}

// Each case logs its steps in order and then states the expected rows by index, starting at 0.
// Totals cover the whole log, so they also bind rows whose points are not spelled out, such as the
// third QSO of the first case.
std::vector<ModuleCase> helvetiaCases()
{
    // Stands for a multiplier field without credit. Qt compares a null and an empty QString as
    // equal, so either one meets this expectation.
    const QString none;
    // In the first case three Swiss QSOs give 3 x 10 = 30 points, and HB and ZH count on 40 m and
    // again on 80 m, which makes 4 multipliers; HB9BB on 40 m finds both already credited. In the
    // second case the points are 1 + 3 + 1 + 1 = 6, and the multipliers are G and JA on 20 m and G
    // on 15 m, so 3.
    return {
        {.name = "a Swiss station with a listed canton on 40 m: 10 points, country and canton",
         .settings = kHelvetiaAbroad,
         .steps = {{.q = {.call = "HB9AA", .band = "40m", .rx = "ZH"}},
                   {.q = {.call = "HB9BB", .band = "40m", .time = "10:01", .rx = "ZH"}},
                   {.q = {.call = "HB9BB", .band = "80m", .time = "10:02", .rx = "ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("HB"), .m2 = QStringLiteral("ZH")},
                             {.row = 1, .p1 = 10, .m1 = none, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("HB"), .m2 = QStringLiteral("ZH")}},
                    .qsoPoints = 30,
                    .multipliers = 4}},
        {.name = "the own continent 1, Asia 3, a country once per band",
         .settings = kHelvetiaAbroad,
         .steps = {{.q = {.call = "G4AA", .band = "20m", .rx = "001"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "G4BB", .band = "20m", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "G4BB", .band = "15m", .time = "10:03", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("JA")},
                             {.row = 2, .p1 = 1, .m1 = none},
                             {.row = 3, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 6,
                    .multipliers = 3}},
        {.name = "CW and SSB on 20 m both count, a second CW QSO is a dupe",
         .settings = kHelvetiaAbroad,
         .steps = {{.q = {.call = "G4AA", .band = "20m", .rx = "001"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 1, .p1 = 1, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "30 m and 6 m: refused while typing, 0 points, no candidates",
         .settings = kHelvetiaAbroad,
         .steps = {{.road = Road::Type, .q = {.call = "HB9AA", .band = "30m", .rx = "ZH"}},
                   {.q = {.call = "HB9AA", .band = "30m", .rx = "ZH"}},
                   {.q = {.call = "HB9AA", .band = "6m", .rx = "ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m2 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "a canton off the list is still credited as typed",
         .settings = kHelvetiaAbroad,
         .steps = {{.q = {.call = "HB9AA", .band = "40m", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m2 = QStringLiteral("XX")}}}},
        {.name = "without the own continent: known continents 3, an unknown one 1",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "G4AA", .band = "20m", .rx = "001"}}, {.q = {.call = "ZZ9ZZ", .band = "20m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1, .m1 = none}}}},
        {.name = "from Switzerland the same points and multipliers",
         .settings = kHelvetiaAtHome,
         .steps = {{.q = {.call = "HB9AA", .band = "40m", .rx = "BE", .tx = "ZH"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:01", .rx = "001", .tx = "ZH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("HB"), .m2 = QStringLiteral("BE")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("G")}},
                    .multipliers = 3}},
    };
}

} // namespace

// The shared runner gets the factory, the cases and the divergences that the module's own rules
// declare, so the test holds no second copy of them.
TEST_F(HelvetiaSwissModule, CasesHoldOnEveryRoad)
{
    runHomeSideCases(helvetiaFactory(), helvetiaCases(), Contest_Helvetia::rules({}).divergences);
}

TEST_F(HelvetiaSwissModule, SentExchangeValidityAndTheCantonList)
{
    // The log is still empty in both harnesses, so the number to send depends on the settings
    // alone: 001 from abroad and ZH from home.
    ModuleHarness abroad(helvetiaFactory(), kHelvetiaAbroad);
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("001"));
    ModuleHarness home(helvetiaFactory(), kHelvetiaAtHome);
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("ZH"));
    // The same entrant as the first harness, but the factory gets no canton list. Differences
    // between the two modules below therefore come from the list.
    ModuleHarness missing(homeSideFactory<Contest_Helvetia>(), kHelvetiaAbroad);
    // One input with two expected answers: the first with the canton list loaded, the second
    // without it.
    struct Case {
        const char *call, *rx;
        bool valid, validWithoutList;
    };
    // The match is exact, so zh fails although ZH is listed, and an empty exchange fails too. G4AA
    // passes with XX because the list applies to Swiss stations; for the same reason it passes
    // without a list, where even ZH from HB9AA is refused.
    const Case cases[] = {
        {"HB9AA", "ZH", true, false}, {"HB9AA", "zh", false, false}, {"HB9AA", "XX", false, false},
        {"HB9AA", "", false, false},  {"G4AA", "XX", true, true},
    };
    for (const Case &c : cases) {
        // Both modules judge the same record, so a differing answer cannot come from the QSO.
        C_QsoClass q = abroad.record({.call = c.call, .rx = c.rx});
        EXPECT_EQ(abroad.module().m2IsValidForQso(q), c.valid) << c.call << " " << c.rx;
        EXPECT_EQ(missing.module().m2IsValidForQso(q), c.validWithoutList) << c.call << " " << c.rx;
        // The country side has no check on the received text, so it holds for each row, including
        // those whose canton is refused.
        EXPECT_TRUE(abroad.module().m1IsValidForQso(q));
    }
    // The help text is the whole list with its heading line. It is decoded as UTF-8, which keeps
    // the umlaut in Zürich. Without a list the text is empty.
    EXPECT_EQ(abroad.module().help_AllMultis_1(), QString::fromUtf8(kHelvetiaCantons));
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
}

TEST_F(HelvetiaSwissModule, BannersAndSuggestions)
{
    ModuleHarness h(helvetiaFactory(), kHelvetiaAbroad);
    Contests &m = h.module();
    // This is the one QSO in the log while the banner rows are judged: HB and ZH are taken on 40 m
    // and free on the other bands.
    h.save(h.record({.call = "HB9AA", .band = "40m", .rx = "ZH"}));
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    // Each row gives a harness, a QSO being entered, the expected country or band banner, the
    // reply on the station and the reply on the canton. HB9BB on 40 m brings nothing new but is
    // still a needed station; on 80 m both HB and ZH are new. On 30 m the band refusal takes the
    // place of both the country banner and the station reply.
    expectBannerRows({
        {&h, {.call = "HB9BB", .band = "40m", .time = "10:01", .rx = "ZH"}, QString(), needed, {}},
        {&h, {.call = "HB9BB", .band = "80m", .time = "10:01", .rx = "ZH"}, QStringLiteral("*** New country HB ***"), needed,
         {QStringLiteral("*** Needed Canton ***")}},
        {&h, {.call = "HB9AA", .band = "40m", .time = "10:01", .rx = "ZH"}, QString(),
         {QStringLiteral("*** DUPE station ***"), Colour::Red}, {}},
        {&h, {.call = "G4AA", .band = "40m", .time = "10:01", .rx = "001"}, QStringLiteral("*** New country G ***"), needed, {}},
        {&h, {.call = "G4AA", .band = "30m", .time = "10:01", .rx = "001"}, QStringLiteral("*** Band is not allowed ***"),
         {QStringLiteral("*** Band is not allowed ***"), Colour::Red}, {}},
    });
    // The suggestion is the canton logged earlier for the same call. HB9BB appeared in the banner
    // rows but was not saved, so there is nothing to suggest for it.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "HB9AA"})), QStringLiteral("ZH"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "HB9BB"})), std::nullopt);
    // G4AA is now in the log too, yet its 001 is a serial number that will differ next time, so it
    // is not offered.
    h.save(h.record({.call = "G4AA", .band = "40m", .time = "10:05", .rx = "001"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4AA"})), std::nullopt);
}

TEST_F(HelvetiaSwissModule, StatisticsScoreBoardAndCabrilloHeaders)
{
    ModuleHarness h(helvetiaFactory(), kHelvetiaAbroad);
    // The statistics and header calls below go through the concrete class. The assertion ends the
    // test before a failed cast could be dereferenced.
    auto *m = dynamic_cast<Contest_Helvetia *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Six QSOs: G4AA twice in CW on 20 m, where the second is a dupe, then G4AA in RTTY and HB9AA
    // in SSB on 20 m, and G4AA once each on 40 m and 15 m.
    h.save(h.record({.call = "G4AA", .band = "20m", .rx = "001"}));
    h.save(h.record({.call = "G4AA", .band = "20m", .time = "10:01", .rx = "002"}));
    h.save(h.record({.call = "G4AA", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "003"}));
    h.save(h.record({.call = "HB9AA", .band = "20m", .time = "10:03", .mode = "SSB", .rx = "ZH"}));
    h.save(h.record({.call = "G4AA", .band = "40m", .time = "10:04", .rx = "004"}));
    h.save(h.record({.call = "G4AA", .band = "15m", .time = "10:05", .rx = "005"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read after this wait, so that the update started above has finished; reading
    // earlier could give an older table.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    const auto n = [](qint64 v) { return QVariant(v); };
    // On 20 m there are two countries, G and HB, and one canton, ZH. The last column counts all
    // four QSOs, the dupe among them.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), n(2), n(1), n(1), n(1), n(1), n(4)}));
    // Total counts each country and canton once over all bands: G and HB make 2, ZH makes 1. Its
    // remaining cells are empty text, not zeros.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), n(2), n(1), "", "", "", ""}));
    // Sum adds up the band rows instead, so the countries are 2 on 20 m plus 1 on 40 m plus 1 on
    // 15 m, which is 4.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), n(4), n(1), n(3), n(1), n(1), n(6)}));
    const QList<TableColumn> columns = m->getTableColumnsForStats(0);
    ASSERT_EQ(columns.size(), 7);
    for (const TableColumn &c : columns)
        EXPECT_EQ(c.width, 45);
    EXPECT_EQ(columns[2].title, QStringLiteral("H26"));
    // Four country credits and one canton credit by band, the same as the first two cells of the
    // Sum row.
    EXPECT_EQ(m->getMultipliers(), 5);
    // The first two rows are G4AA and its dupe, so just one country is counted.
    EXPECT_EQ(m->sbMulti_1(h.rows().mid(0, 2)), 1);
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("HELVETIA"));
    EXPECT_EQ(m->contestName(), QStringLiteral("ARI"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_ARI_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("USKA-HELVETIA"));
    EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("USKA-HEVETIA")});
    EXPECT_EQ(m->cab_Category_Power(), QStringList({QStringLiteral("HIGH"), QStringLiteral("QRP")}));
    EXPECT_EQ(m->getTableColumnsForMulti2(700).first().title, QStringLiteral("Canton"));
}

TEST_F(HelvetiaSwissModule, TheProgramsRegistryMakesIt)
{
    // The row can be looked up by name once registerAllModules has filled the registry.
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("USKA Helvetia"));
    ASSERT_NE(row, nullptr);
    // The harness is here for its context. The module under test is the one that the registry row
    // creates from it.
    ModuleHarness h(helvetiaFactory());
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
}
