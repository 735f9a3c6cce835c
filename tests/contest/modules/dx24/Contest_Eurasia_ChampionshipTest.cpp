// Eurasia Championship: geodesic distance points with the band factors, the
// square bonus chain over the whole contest, fields per band, mode and own
// sent locator, the banners and the Cabrillo line. Distances are those of
// GeodSolve -i (geographiclib-tools) between the subsquare centres.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Eurasia_Championship.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Cabrillo lines and the order of QSOs depend on times, so each test starts from the same process
// time zone.
class EurasiaModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The context is handed on unchanged, since these tests give the module no list file; what varies
// between them is the own locator in the settings.
ModuleFactory eurasiaFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Eurasia_Championship>(ctx); };
}

// Distances in the cases are measured from this locator. It has to be a full six characters in
// capitals, because a shorter or lower-case one gives no distance points at all.
const std::vector<std::pair<QString, QString>> kEurasiaOwn{{QStringLiteral("MyLocator"), QStringLiteral("KO85SS")}};

// p1 is the distance score. The km are rounded first, and the rounded figure picks the factor: on
// 15 m 99.380 becomes 99 and scores 99, while 99.599 becomes 100 and scores 100 x 5 = 500. At the
// upper end 799 x 5 = 3995, but 800 scores just 800. On 160 m 499 stays 499, 500 x 1.1 = 550, and
// 1234 x 1.2 = 1480.8 is rounded again to 1481. On 80 m the steps lie at 1000 (1100 points) and
// 2500 (3000 points).
std::vector<ModuleCase> eurasiaCases()
{
    // p2 is the square bonus: 1000 for the first QSO of a four-character square in the whole
    // contest, whatever the band or mode, and 0 for later ones. After a delete the rows move up,
    // so row 0 in the delete case is UA3B, which has inherited the bonus of KO85. A dupe cannot
    // hold it: in the bulk import KO86 goes to UA3B, not to the repeated UA3A.
    const QString none;
    // The field is the first two letters of the received locator and is credited per band, mode
    // and own sent locator. In the field case rows 0, 1, 2 and 4 each open a new combination and
    // row 3 repeats the one of row 0, which makes 4 multipliers. Five characters are enough for a
    // field but not for a square, so KO85D leaves the bonus to the next QSO.
    const QString ko = QStringLiteral("KO");
    return {
        {.name = "distance points: the rounded geodesic km and each band's factor",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .band = "15m", .rx = "KO85DF"}},            // 99.380 km
                   {.q = {.call = "UA3B", .band = "15m", .time = "10:01", .rx = "KO86OP"}},  // 99.599 km
                   {.q = {.call = "UA3C", .band = "10m", .time = "10:02", .rx = "KO86OP"}},  // 99.599 km
                   {.q = {.call = "UA3D", .band = "160m", .time = "10:03", .rx = "KO54AL"}}, // 499.314 km
                   {.q = {.call = "UA3E", .band = "160m", .time = "10:04", .rx = "KO53KL"}}, // 500.179 km
                   {.q = {.call = "UA3F", .band = "15m", .time = "10:05", .rx = "KO50WL"}},  // 699.988 km
                   {.q = {.call = "UA3G", .band = "15m", .time = "10:06", .rx = "KO27KL"}},  // 799.144 km
                   {.q = {.call = "UA3H", .band = "15m", .time = "10:07", .rx = "KO39AL"}},  // 800.113 km
                   {.q = {.call = "UA3I", .band = "80m", .time = "10:08", .rx = "KP21CL"}},  // 998.953 km
                   {.q = {.call = "UA3J", .band = "80m", .time = "10:09", .rx = "KP64NL"}},  // 1000.209 km
                   {.q = {.call = "UA3K", .band = "160m", .time = "10:10", .rx = "KP35GL"}}, // 1234.015 km
                   {.q = {.call = "UA3L", .band = "80m", .time = "10:11", .rx = "MP96UL"}},  // 2500.013 km
                   {.q = {.call = "UA3M", .band = "10m", .time = "10:12", .rx = "KO86CG"}},  // 100.060 km
                   {.q = {.call = "UA3N", .band = "20m", .time = "10:13", .rx = "KO50WL"}},  // 699.988 km
                   {.q = {.call = "UA3O", .band = "40m", .time = "10:14", .rx = "KO50WL"}}}, // 699.988 km
         .expect = {.rows = {{.row = 0, .p1 = 99},   {.row = 1, .p1 = 500},  {.row = 2, .p1 = 1000},
                             {.row = 3, .p1 = 499},  {.row = 4, .p1 = 550},  {.row = 5, .p1 = 3500},
                             {.row = 6, .p1 = 3995}, {.row = 7, .p1 = 800},  {.row = 8, .p1 = 999},
                             {.row = 9, .p1 = 1100}, {.row = 10, .p1 = 1481}, {.row = 11, .p1 = 3000},
                             {.row = 12, .p1 = 1000}, {.row = 13, .p1 = 700}, {.row = 14, .p1 = 700}}}},
        {.name = "RTTY or 30 m: no points, no field, no square, never a dupe",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .mode = "RTTY", .rx = "KO85DF"}},
                   {.q = {.call = "UA3B", .band = "30m", .time = "10:01", .rx = "KO85DF"}},
                   {.q = {.call = "UA3B", .band = "30m", .time = "10:02", .rx = "KO85DF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .p2 = 0, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .dupe = false}},
                    .qsoPoints = 0}},
        {.name = "five characters received: the field counts, no points and no square",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .rx = "KO85D"}}, {.q = {.call = "UA3B", .band = "40m", .time = "10:01", .rx = "KO85DF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0, .m1 = ko, .pm1 = ko}, {.row = 1, .p1 = 99, .p2 = 1000}}},
         .decision = "eurasia-scope"},
        {.name = "one call in CW and SSB on a band scores twice; twice in CW the second is a dupe",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .rx = "KO85DF"}}, {.q = {.call = "UA3A", .time = "10:01", .mode = "SSB", .rx = "KO85DF"}},
                   {.q = {.call = "UA3A", .time = "10:02", .rx = "KO85DF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 99, .p2 = 1000, .dupe = false}, {.row = 1, .p1 = 99, .p2 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .p2 = 0, .dupe = true}}}},
        {.name = "a field once per band and mode, and again under another own locator",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .rx = "KO85DF", .tx = "KO85SS"}},
                   {.q = {.call = "UA3B", .time = "10:01", .mode = "SSB", .rx = "KO86OP", .tx = "KO85SS"}},
                   {.q = {.call = "UA3C", .band = "40m", .time = "10:02", .rx = "KO54AL", .tx = "KO85SS"}},
                   {.q = {.call = "UA3D", .time = "10:03", .rx = "KO53KL", .tx = "KO85SS"}},
                   {.q = {.call = "UA3E", .time = "10:04", .rx = "KO50WL", .tx = "KO95AA"}}},
         .expect = {.rows = {{.row = 0, .m1 = ko}, {.row = 1, .m1 = ko}, {.row = 2, .m1 = ko}, {.row = 3, .m1 = none},
                             {.row = 4, .m1 = ko}},
                    .multipliers = 4}},
        {.name = "the first QSO of a square holds the bonus; deleting it hands the bonus on",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .rx = "KO85DF"}}, {.q = {.call = "UA3B", .band = "40m", .time = "10:01", .rx = "KO85AL"}},
                   {.q = {.call = "UA3C", .band = "10m", .time = "10:02", .rx = "KO85JF"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p2 = 1000}, {.row = 1, .p2 = 0}}}},
        // After a bulk import the recount decides the dupes, then the bonuses.
        {.name = "after a bulk import a dupe never holds a square bonus: the next QSO of the square does",
         .settings = kEurasiaOwn,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "UA3A", .rx = "KO85DF"}, {.call = "UA3A", .time = "10:01", .rx = "KO86OP"},
                             {.call = "UA3B", .time = "10:02", .rx = "KO86OP"}}}},
         .expect = {.rows = {{.row = 0, .p2 = 1000, .dupe = false}, {.row = 1, .p1 = 0, .p2 = 0, .dupe = true},
                             {.row = 2, .p2 = 1000, .dupe = false}}}},
        {.name = "after a bulk import out of time order the earliest QSO of a square holds the bonus",
         .settings = kEurasiaOwn,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "UA3B", .band = "40m", .time = "10:05", .rx = "KO85AL"},
                             {.call = "UA3A", .time = "10:01", .rx = "KO85DF"}}}},
         .expect = {.rows = {{.row = 0, .p2 = 0}, {.row = 1, .p2 = 1000}}}},
        {.name = "a band edit off the contest moves the field and the square bonus",
         .settings = kEurasiaOwn,
         .steps = {{.q = {.call = "UA3A", .rx = "KO85DF"}}, {.q = {.call = "UA3B", .band = "40m", .time = "10:01", .rx = "KO85AL"}},
                   {.q = {.call = "UA3C", .time = "10:02", .rx = "KO85JF"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("30m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0, .m1 = none}, {.row = 1, .p2 = 1000, .m1 = ko},
                             {.row = 2, .p2 = 0, .m1 = ko}}}},
    };
}

} // namespace

TEST_F(EurasiaModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(eurasiaFactory(), eurasiaCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_Eurasia_Championship::rules({}).divergences)
        declared << d.label;
    // Order counts in this comparison too. The one decision label in the table is eurasia-scope,
    // on the case with five received characters.
    EXPECT_EQ(declared, caseLabels(eurasiaCases()));
}

TEST_F(EurasiaModule, BannersSuggestionAndValidity)
{
    ModuleHarness h(eurasiaFactory(), kEurasiaOwn);
    Contests &m = h.module();
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // The empty call is deliberate: the band refusal while typing does not need a call, whereas
    // checkForCallsign has nothing to judge.
    C_QsoClass off = h.record({.call = "", .band = "30m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), band);
    // std::nullopt means that the check gives no answer at all. It is not the same as Banner{},
    // the empty banner expected further down when there is nothing new.
    EXPECT_EQ(m.checkForCallsign(off), std::nullopt);
    // This record is never saved. It is put to the same checks before and after the two saves, so
    // the changed banners come from the log alone.
    C_QsoClass typed = h.record({.call = "UA3A", .rx = "KO85DF"});
    EXPECT_EQ(m.checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(typed), Banner({QStringLiteral("*** New multiplier ***"), Colour::Green}));
    h.save(h.record({.call = "UA3A", .rx = "KO85DF", .tx = "KO85SS"}));
    // A repeat of the same call on the same band and in the same mode, with another locator. It is
    // the later entry, which is why the suggestion below is KP21CL and not KO85DF.
    h.save(h.record({.call = "UA3A", .time = "10:05", .rx = "KP21CL", .tx = "KO85SS"}));
    EXPECT_EQ(m.checkForCallsign(typed), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Field KO is held by the first saved QSO on this band and mode, so the exchange brings
    // nothing new although the call check reports a dupe.
    EXPECT_EQ(m.checkAfterNumRx(typed), Banner{});
    // A band where no field is ever credited still calls the field new.
    C_QsoClass offBand = h.record({.call = "UA3B", .band = "30m", .rx = "KO85DF"});
    EXPECT_EQ(m.checkAfterNumRx(offBand), Banner({QStringLiteral("*** New multiplier ***"), Colour::Green}));
    // The suggestion is the call's last QSO in the log.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA3A", .band = "40m"})), QStringLiteral("KP21CL"));
    // The exchange to send is the own locator from the settings, not a running number, so it is
    // unaffected by the QSOs already saved.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("KO85SS"));
    struct Case {
        const char *rx;
        bool valid;
    };
    // Valid means exactly six characters in capitals within the ranges of the locator system.
    // ZZ99ZZ has the right shape, but field letters end at R and subsquare letters at X. Eight
    // characters are refused as well, not cut to six.
    for (const Case &c : {Case{"KO85DF", true}, Case{"KO85D", false}, Case{"ko85df", false}, Case{"KO85DFAA", false},
                          Case{"ZZ99ZZ", false}, Case{"", false}}) {
        C_QsoClass q = h.record({.call = "UA3C", .rx = c.rx});
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.rx;
    }
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("EURASIA CHAMPIONSHIP"));
    EXPECT_TRUE(m.capabilities().useGridMap);
    EXPECT_EQ(m.showAlertAfterStart(), std::nullopt);
    // A locator of four characters names a square but not a subsquare, which is enough to raise
    // the alert at the start.
    ModuleHarness noOwn(eurasiaFactory(), {{QStringLiteral("MyLocator"), QStringLiteral("KO85")}});
    EXPECT_TRUE(noOwn.module().showAlertAfterStart().has_value());
    // Without a valid own locator no distance is made up; the square still counts.
    noOwn.save(noOwn.record({.call = "UA3A", .rx = "KO85DF"}));
    EXPECT_EQ(noOwn.rows().at(0).points1, 0);
    EXPECT_EQ(noOwn.rows().at(0).points2, 1000);
}

TEST_F(EurasiaModule, CabrilloLineAndStatistics)
{
    ModuleHarness h(eurasiaFactory(), kEurasiaOwn);
    auto *m = dynamic_cast<Contest_Eurasia_Championship *>(&h.module());
    ASSERT_NE(m, nullptr);
    C_QsoClass q = h.record({.call = "UA3A", .band = "15m", .rx = "KO85DF", .tx = "KO85SS"});
    // With no frequency stored the line has to fall back on the band, and 15 m is then written as
    // 21000.
    q.qrg = 0;
    h.save(q);
    h.save(h.record({.call = "UA3B", .band = "15m", .time = "10:01", .mode = "SSB", .rx = "KO86OP", .tx = "KO85SS"}));
    // Same call, band and mode as the QSO before, hence a dupe. It still appears in the last
    // column of the statistics.
    h.save(h.record({.call = "UA3B", .band = "15m", .time = "10:02", .mode = "SSB", .rx = "KO86OP", .tx = "KO85SS"}));
    const QString cab = m->makeCabrilloFromQsos(h.rows(), QStringLiteral("R3ABC"));
    const QString first = cab.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(first, QStringLiteral("QSO: 21000 CW 2024-03-05 1000 R3ABC        599 KO85SS  UA3A         599 KO85DF"));
    // The offsets count from 0 and repeat what the full line already fixes. If a column moves,
    // they show which one: sent locator at 47, call at 55, received locator at 72.
    EXPECT_EQ(first.indexOf(QStringLiteral("KO85SS")), 47);
    EXPECT_EQ(first.indexOf(QStringLiteral("UA3A")), 55);
    EXPECT_EQ(first.indexOf(QStringLiteral("KO85DF")), 72);
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read right after this, so the update must have finished.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    // The first two values are 1 each: KO is credited once in CW and once in SSB. The last value,
    // 3, takes in the dupe.
    EXPECT_EQ(table->at(4), QVariantList({QStringLiteral("15m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
}

TEST_F(EurasiaModule, LocatorsOfAnyLengthAndCaseScoreOnlyWhenValid)
{
    // p1 and p2 are the expected distance points and square bonus. In the first five rows the own
    // locator is good and the received one is not, so both are 0. In the last three it is the
    // other way round: no distance can be worked out, but square KO85 still earns 1000.
    struct Case {
        const char *own;
        const char *rx;
        qint64 p1, p2;
    };
    // A valid received locator keeps its square whatever the own locator.
    const Case cases[] = {
        {"KO85SS", "ko85df", 0, 0}, {"KO85SS", "ZZ99ZZ", 0, 0}, {"KO85SS", "KO85DFXX", 0, 0}, {"KO85SS", "K", 0, 0},
        {"KO85SS", "", 0, 0},       {"", "KO85DF", 0, 1000},      {"ko85ss", "KO85DF", 0, 1000}, {"!!!!!!", "KO85DF", 0, 1000},
    };
    for (const Case &c : cases) {
        // A new harness for each row keeps the log empty. With a shared log KO85 would be taken
        // after its first row, and the later rows expecting 1000 would get 0.
        ModuleHarness h(eurasiaFactory(), {{QStringLiteral("MyLocator"), QString::fromLatin1(c.own)}});
        h.save(h.record({.call = "UA3A", .rx = c.rx}));
        // Points are read from the stored row, because the module rates the QSO on saving; the
        // record built for the save is not looked at again.
        const C_QsoClass stored = h.rows().at(0);
        EXPECT_EQ(stored.points1, c.p1) << c.own << " " << c.rx;
        EXPECT_EQ(stored.points2, c.p2) << c.own << " " << c.rx;
    }
}
