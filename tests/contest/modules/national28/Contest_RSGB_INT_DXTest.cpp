// RSGB International DX Contest: the two sides and their points, the
// multipliers of each side once per band and mode (call areas for six
// entities, G prefixes from outside), the band gate before the dupe test,
// the marked multiplier table and the Cabrillo spacing. Values are worked
// out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/national28/Contest_RSGB_INT_DX.h"
#include "contest/modules/national28/National28Fixture.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Builds the module with either an English or a German home station and checks that the same calls
// score differently: Spain is a multiplier from England, but worth 1 point and no multiplier from
// Germany. The case table is run as a whole, while the later tests log QSOs step by step, since
// banners, credits and dupes depend on what was saved before. Statistics have to be waited for,
// and their multiplier rows arrive through a callback that fills a list.
class RsgbIntDxModule : public National28Test {};

using RsgbSettings = std::vector<std::pair<QString, QString>>;
// With 223 the station is inside the group, so a Scottish station is worth 1 point and gives no
// multiplier.
const RsgbSettings kEngland{{QStringLiteral("MyDxccAdif"), QStringLiteral("223")}};
// With 230 the roles are swapped: GW4AAA on 10 m gives 6 points and a multiplier, EA1AA gives 1
// point and none.
const RsgbSettings kGermanyRsgb{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};

// Rows are numbered as they stand after the last step. In the delete case the CW credit for VE3
// passes from the removed VE3AA to VE3CC, now row 1, while the SSB credit in row 0 stays, so the
// count is 2.
std::vector<ModuleCase> rsgbIntCases()
{
    const QString none;
    const QString ve3 = QStringLiteral("VE3");
    // In the first case the points are 4 + 4 + 4 + 4 + 2 = 18. The credits are VE3 in CW and in
    // SSB on 15 m, VE7 on 15 m and VE3 on 20 m, which makes 4; VE3BB in CW on 15 m finds its area
    // taken and gets points alone. On 40 m a repeated call would become a dupe if the dupe test
    // came before the band gate.
    return {
        {.name = "from England: Canada on 15 m CW 4 points and its call area; again in SSB; another area new",
         .settings = kEngland,
         .steps = {{.q = {.call = "VE3AA", .band = "15m"}},
                   {.q = {.call = "VE3BB", .band = "15m", .time = "10:01"}},
                   {.q = {.call = "VE3BB", .band = "15m", .time = "10:02", .mode = "SSB"}},
                   {.q = {.call = "VE7CC", .band = "15m", .time = "10:03"}},
                   {.q = {.call = "VE3BB", .band = "20m", .time = "10:04"}}},
         // On 20 m the same call area is a multiplier again: 2 points, VE3 credited.
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = ve3}, {.row = 1, .p1 = 4, .m1 = none},
                             {.row = 2, .p1 = 4, .m1 = ve3}, {.row = 3, .m1 = QStringLiteral("VE7")},
                             {.row = 4, .p1 = 2, .m1 = ve3}},
                    .qsoPoints = 18,
                    .multipliers = 4}},
        {.name = "from England: 2 on 20 m, 6 on 10 m; Japan by area, Spain as it is; Scotland 1 without a candidate",
         .settings = kEngland,
         .steps = {{.q = {.call = "JA1AA", .band = "20m"}},
                   {.q = {.call = "EA1AA", .band = "10m", .time = "10:01"}},
                   {.q = {.call = "GM3AA", .band = "10m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("JA1")}, {.row = 1, .p1 = 6, .m1 = QStringLiteral("EA")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "from England: an unresolved station is outside the group, with no candidate",
         .settings = kEngland,
         .steps = {{.q = {.call = "ZZ1ZZ", .band = "15m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .pm1 = none}}}},
        {.name = "from Germany: Wales on 10 m SSB 6 points and its prefix; Spain 1 without a candidate",
         .settings = kGermanyRsgb,
         .steps = {{.q = {.call = "GW4AAA", .band = "10m", .mode = "SSB"}}, {.q = {.call = "EA1AA", .band = "10m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("GW4")}, {.row = 1, .p1 = 1, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "the same call twice on 20 m CW is a dupe, in SSB it is not",
         .settings = kEngland,
         .steps = {{.q = {.call = "EA1AA", .band = "20m"}},
                   {.q = {.call = "EA1AA", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "EA1AA", .band = "20m", .time = "10:02", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false}}}},
        {.name = "40 m: 0 points, no candidate and never a dupe",
         .settings = kEngland,
         .steps = {{.q = {.call = "EA1AA", .band = "40m"}}, {.q = {.call = "EA1AA", .band = "40m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        {.name = "deleting the holder credits the next QSO of that band and mode",
         .settings = kEngland,
         .steps = {{.q = {.call = "VE3AA", .band = "15m"}},
                   {.q = {.call = "VE3BB", .band = "15m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "VE3CC", .band = "15m", .time = "10:02"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = ve3}, {.row = 1, .m1 = ve3}}, .multipliers = 2}},
        {.name = "an RTTY credit survives a bulk import and the recount",
         .settings = kEngland,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "EA1AA", .band = "20m", .mode = "RTTY"}, {.call = "EA2BB", .band = "20m", .time = "10:01"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("EA")}, {.row = 1, .m1 = QStringLiteral("EA")}},
                    .multipliers = 2},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(RsgbIntDxModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(national28Factory<Contest_RSGB_INT_DX>(), rsgbIntCases());
    expectDeclared(Contest_RSGB_INT_DX::rules({}).divergences, rsgbIntCases());
}

TEST_F(RsgbIntDxModule, BannersAndBandLimits)
{
    ModuleHarness g(national28Factory<Contest_RSGB_INT_DX>(), kEngland);
    C_QsoClass ve = g.record({.call = "VE3AA", .band = "15m"});
    // The typing check works out the candidate by itself, so no call of makePossMultiInfos has to
    // come first.
    EXPECT_EQ(g.module().checkForDxccWhileTyping(ve), Banner({QStringLiteral("*** New Multiplier VE3 ***"), Colour::Green}));
    EXPECT_EQ(g.module().checkForCallsign(ve), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // With VE3 saved in CW on 15 m, VE3BB brings no banner in CW but is still new in SSB. The dupe
    // banner further down needs the same call again, not just the same area.
    g.save(ve);
    C_QsoClass ve2 = g.record({.call = "VE3BB", .band = "15m", .time = "10:01"});
    EXPECT_EQ(g.module().checkForDxccWhileTyping(ve2), Banner{});
    C_QsoClass veSsb = g.record({.call = "VE3BB", .band = "15m", .time = "10:01", .mode = "SSB"});
    EXPECT_EQ(g.module().checkForDxccWhileTyping(veSsb), Banner({QStringLiteral("*** New Multiplier VE3 ***"), Colour::Green}));
    C_QsoClass again = g.record({.call = "VE3AA", .band = "15m", .time = "10:02"});
    EXPECT_EQ(g.module().checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass gm = g.record({.call = "GM3AA", .band = "15m"});
    // The marker shows that a station without a candidate leaves pm1 as it was. A caller that
    // reuses a record therefore cannot take pm1 for the result of the latest check.
    gm.pm1 = QStringLiteral("kept");
    EXPECT_EQ(g.module().checkForDxccWhileTyping(gm), Banner{});
    EXPECT_EQ(gm.pm1, QStringLiteral("kept"));
    // GM3AA brings no multiplier but is still worth a point, so it counts as needed.
    EXPECT_EQ(g.module().checkForCallsign(gm), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass off = g.record({.call = "VE3AA", .band = "40m"});
    EXPECT_EQ(g.module().checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(g.module().checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(g.module().checkAfterNumRx(ve2), Banner{});
    EXPECT_EQ(g.module().nextNumberToSendFor(g.record({})), QStringLiteral("001"));
    EXPECT_EQ(g.module().help_AllMultis_1(), QString());
    EXPECT_FALSE(g.module().capabilities().supportsShowAllMulti1);

    // The side comes from the settings given when the module is built, so the view from outside
    // needs a second harness. Its log is empty, which is why GW4 is new.
    ModuleHarness dx(national28Factory<Contest_RSGB_INT_DX>(), kGermanyRsgb);
    C_QsoClass gw = dx.record({.call = "GW4AAA", .band = "10m", .mode = "SSB"});
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(gw), Banner({QStringLiteral("*** New Prefix GW4 ***"), Colour::Green}));
    // Besides returning the banner, the check leaves the prefix in the record passed to it.
    EXPECT_EQ(gw.prefix, QStringLiteral("GW4"));
    C_QsoClass ea = dx.record({.call = "EA1AA", .band = "10m"});
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(ea), Banner{});

    struct Edge {
        double kHz;
        const char *mode;
        bool out;
    };
    // In CW 14000 and 14060 are both inside, and a tenth of a kHz beyond either is outside. SSB
    // begins at 14125. RTTY is outside at 14080 although the case table credits RTTY QSOs on 20 m,
    // so the limits and the scoring are separate questions.
    const Edge edges[] = {{13999.9, "CW", true}, {14000, "CW", false}, {14060, "CW", false}, {14060.1, "CW", true},
                          {21075, "CW", false},  {28150.1, "CW", true}, {14124.9, "SSB", true}, {14125, "SSB", false},
                          {14298, "SSB", false}, {21348.1, "SSB", true}, {28998, "SSB", false}, {14080, "RTTY", true}};
    for (const Edge &e : edges)
        EXPECT_EQ(g.module().frequencyOutOfContest(e.kHz, QString::fromLatin1(e.mode)), e.out) << e.kHz << e.mode;
}

TEST_F(RsgbIntDxModule, StatisticsMarkedTableAndCabrillo)
{
    // The callback holds references to this list and to the lock, so both are declared before the
    // harness: locals are destroyed in reverse order, and the harness has to go first.
    std::vector<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(national28Factory<Contest_RSGB_INT_DX>(), kEngland, {},
                    [&](const QString &name, const QVariant &object) {
                        if (name == QLatin1String("Multi1CountFinished")) {
                            // Counting may report from another thread, so adding to the list is
                            // locked.
                            std::lock_guard g(lock);
                            posted.push_back(object);
                        }
                    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "VE3AA", .band = "15m"}));
    h.save(h.record({.call = "VE3BB", .band = "15m", .time = "10:01", .mode = "SSB"}));
    h.save(h.record({.call = "EA1AA", .band = "20m", .time = "10:02", .mode = "SSB"}));
    h.save(h.record({.call = "EA1AA", .band = "20m", .time = "10:03", .mode = "SSB"}));
    h.save(h.record({.call = "EA1AA", .band = "20m", .time = "10:04", .mode = "RTTY"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    // One wait covers both counts started above. Reading the table or the posted rows before it
    // could find old results or none.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 6);
    // 20 m: EA credited in SSB and in RTTY (only the SSB one is shown), one SSB QSO, a dupe, three in all.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("20m:"), qint64(0), qint64(1), qint64(0), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("15m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(table->at(4), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(2), "", "", ""}));
    // The sums add the 20 m and 15 m rows: credits 0 + 1 and 1 + 1, QSOs 0 + 1 and 1 + 1, and 3 +
    // 2 for all QSOs. The last figure takes in the dupe and the RTTY QSO.
    EXPECT_EQ(table->at(5), QVariantList({QStringLiteral("Sum:"), qint64(1), qint64(2), qint64(1), qint64(2), qint64(5)}));
    // This is one more than the 1 + 2 of the total row, because EA in RTTY is credited but has no
    // column in the table.
    EXPECT_EQ(m->getMultipliers(), 4);

    ASSERT_FALSE(posted.empty());
    // The latest post is the one to read. Its rows do not follow the log: EA stands before VE3,
    // which was logged first.
    const auto rows = posted.back().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("EA:"));
    EXPECT_EQ(rows->at(1).entry, QStringLiteral("VE3:"));
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m15")), 3);
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(400);
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].title, QStringLiteral("Multi"));
    EXPECT_EQ(cols[3].title, QStringLiteral("10m"));
    EXPECT_EQ(cols[1].width, 100);

    C_QsoClass hf = h.record({.call = "VE3AA", .band = "20m", .rx = "012", .tx = "001"});
    hf.qrg = 14025;
    hf.rstRx = QStringLiteral("5995");
    // The later QSO is passed first but printed second. Its six-digit frequency takes up the blank
    // after the QSO tag, so the mode stays in its column. The sent 0012345 is not cut; it pushes
    // the other call one column right, and the padding before the report makes up for it. The
    // report 5995 is printed whole and moves the exchange behind it by one.
    C_QsoClass vhf = h.record({.call = "VE3AA", .band = "2m", .time = "10:01", .rx = "013", .tx = "0012345"});
    vhf.qrg = 144050;
    //        0         1         2         3         4         5         6         7
    //        01234567890123456789012345678901234567890123456789012345678901234567890123456
    EXPECT_EQ(m->makeCabrilloFromQsos({vhf, hf}, QStringLiteral("G4ABC")).toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 G4ABC         599 001    VE3AA         5995 012\r\n"
              "QSO:144050 CW 2024-03-05 1001 G4ABC         599 0012345 VE3AA        599 013\r\n");
}
