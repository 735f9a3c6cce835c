// RSGB Hope QSO Party: points by continent doubled on 15 and 10 m, kept
// even off the bands; entity or FT4/FT8 grid once per band; one dupe key on
// every road; titles and board name from the mode the statistics last
// counted; the band limits per mode and the Cabrillo line. Values are
// worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/national28/Contest_RSGB_Hope_QP.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Feeds small logs to the module and compares rows, totals, banners and text output with fixed
// expectations. The first test replays the whole case table; the others build their own harness
// from the same European settings and call single methods. A record made by the harness stays
// outside the log until it is saved, so banners are asked for before and after a save. Counting is
// started by one call and has to be waited for before titles, table or used mode are read.
class HopeQpModule : public National28Test {};

using HopeSettings = std::vector<std::pair<QString, QString>>;
// With MyContinentX at 1 a German station is worth 1 point and an American one 3 on 20 m. IO91 is
// sent in place of a serial in FT8.
const HopeSettings kHopeEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                               {QStringLiteral("ExchangeToSend"), QStringLiteral("IO91")}};

// Steps run in order and the rows are compared as they stand at the end. A step without a mode is
// CW and one without a time is at 10:00. Row numbers count what is left: once row 0 is deleted,
// the former row 1 is checked as row 0.
std::vector<ModuleCase> hopeCases()
{
    // In m1 an empty string means that nothing was credited, in pm1 that there was not even a
    // candidate. The second JO31 on 40 m keeps its pm1 but has an empty m1, because the first one
    // took the credit.
    const QString none;
    // First case: 1 + 2 + 3 + 6 = 12 points, and DL on 20 and 15 m with K on 20 and 10 m make 4
    // multipliers. FT4 and FT8 share one grid credit per band, so the three QSOs on 40 m give 1.
    return {
        {.name = "from Europe: Europe 1 on 20 m and 2 on 15 m; North America 3 on 20 m and 6 on 10 m",
         .settings = kHopeEurope,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "15m", .time = "10:01"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:02"}},
                   {.q = {.call = "K1ABC", .band = "10m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3},
                             {.row = 3, .p1 = 6}},
                    .qsoPoints = 12,
                    .multipliers = 4}},
        {.name = "FT4 on 40 m: a four-character grid is the candidate, five characters none",
         .settings = kHopeEurope,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .mode = "FT4", .rx = "JO31"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "FT8", .rx = "JO31"}},
                   {.q = {.call = "DL3CC", .band = "40m", .time = "10:02", .mode = "FT4", .rx = "JO31A"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("JO31")}, {.row = 1, .m1 = none, .pm1 = QStringLiteral("JO31")},
                             {.row = 2, .m1 = none, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "SSB then CW on 20 m: the second is a dupe; deleting the first gives it its points back",
         .settings = kHopeEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "SSB"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("K")}}, .qsoPoints = 3}},
        {.name = "the SSB-then-CW dupe survives a bulk import and the recount",
         .settings = kHopeEurope,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "20m", .mode = "SSB"}, {.call = "K1ABC", .band = "20m", .time = "10:01"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 3},
         .decision = "live-key-recount"},
        {.name = "160 m: no dupe, points by continent, no multiplier (kept)",
         .settings = kHopeEurope,
         .steps = {{.q = {.call = "DL1AA", .band = "160m"}}, {.q = {.call = "K1ABC", .band = "30m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 3, .pm1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 0},
         .decision = "mode-or-band-blind-kept"},
        {.name = "an unresolved station scores 3 without a candidate",
         .settings = kHopeEurope,
         .steps = {{.q = {.call = "ZZ1ZZ", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .pm1 = none}}}},
    };
}

} // namespace

TEST_F(HopeQpModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(national28Factory<Contest_RSGB_Hope_QP>(), hopeCases());
    expectDeclared(Contest_RSGB_Hope_QP::rules({}).divergences, hopeCases());
}

TEST_F(HopeQpModule, BannersSerialAndBandLimits)
{
    ModuleHarness h(national28Factory<Contest_RSGB_Hope_QP>(), kHopeEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.mode = "FT8"})), QStringLiteral("IO91"));
    // The order matters: makePossMultiInfos works out the candidate for the record, and
    // checkAfterNumRx then reports it.
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner{});  // no candidate before the exchange
    m.makePossMultiInfos(dl);
    EXPECT_EQ(m.checkAfterNumRx(dl), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(dl), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // From here DL is taken on 20 m, so another German call brings no banner, and DL1AA itself is
    // a dupe even in SSB, because the dupe key leaves out the mode.
    h.save(dl);
    C_QsoClass dl2 = h.record({.call = "DL2BB", .band = "20m", .time = "10:01"});
    m.makePossMultiInfos(dl2);
    EXPECT_EQ(m.checkAfterNumRx(dl2), Banner{});
    C_QsoClass cw = h.record({.call = "DL1AA", .band = "20m", .time = "10:02", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(cw), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass ft4 = h.record({.call = "DL3CC", .band = "40m", .mode = "FT4", .rx = "JO31"});
    m.makePossMultiInfos(ft4);
    EXPECT_EQ(m.checkAfterNumRx(ft4), Banner{});
    // The banner is only a warning: in the case table a 160 m QSO still gets its point.
    C_QsoClass off = h.record({.call = "DL1AA", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // No call gives nullopt, which is no answer at all, unlike Banner{}, an answer with nothing to
    // show.
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QString());

    struct Edge {
        double kHz;
        const char *mode;
        bool out;
    };
    // CW takes 28050 and refuses 28051. In SSB 3690 falls into a gap between 3675 and 3700, which
    // are both allowed. 3576 is inside for FT4 and outside for FT8, so the two modes cannot share
    // one set of limits.
    const Edge edges[] = {{28020, "CW", false},  {28050, "CW", false},  {28051, "CW", true},   {3519.9, "CW", true},
                          {3675, "SSB", false},  {3690, "SSB", true},   {3700, "SSB", false}, {28550.1, "SSB", true},
                          {7043, "RTTY", false}, {7053.1, "RTTY", true}, {3576, "FT4", false}, {3576.5, "FT4", true},
                          {7047.5, "FT4", false}, {28180, "FT4", false}, {14074, "FT8", true}, {3576, "FT8", true},
                          {14200, "AM", true}};
    for (const Edge &e : edges)
        EXPECT_EQ(m.frequencyOutOfContest(e.kHz, QString::fromLatin1(e.mode)), e.out) << e.kHz << e.mode;
}

TEST_F(HopeQpModule, TitlesAndBoardNameFollowTheCountedMode)
{
    ModuleHarness h(national28Factory<Contest_RSGB_Hope_QP>(), kHopeEurope);
    auto *m = dynamic_cast<Contest_RSGB_Hope_QP *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getTableColumnsForMulti1(600).first().title, QStringLiteral("DXCC"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("FT8")), QStringLiteral("RSGB-HQP"));
    struct Counted {
        const char *mode;
        const char *title;
        const char *board;
    };
    // FT8 and FT4 share the Grids title, but only FT4 changes the board name. CW comes last, so
    // both texts have to go back, and its mode is the one the empty count below must leave in
    // place.
    const Counted counted[] = {{"FT8", "Grids", "country"}, {"FT4", "Grids", "VHF Grids"}, {"CW", "DXCC", "country"}};
    for (const Counted &c : counted) {
        // Nothing is saved in this test: the mode is taken from the list passed in, not from the
        // log.
        m->updateQsoStatsForAllQsos({h.record({.call = "DL1AA", .mode = c.mode})}, 0);
        m->waitForStatistics();
        const QList<TableColumn> cols = m->getTableColumnsForMulti1(600);
        ASSERT_EQ(cols.size(), 6);
        EXPECT_EQ(cols.first().title, QString::fromLatin1(c.title)) << c.mode;
        EXPECT_EQ(cols[1].width, 100);
        EXPECT_EQ(m->sbMultiName_1(), QString::fromLatin1(c.board)) << c.mode;
    }
    // An empty list leaves the mode as it was.
    m->updateQsoStatsForAllQsos({}, 0);
    m->waitForStatistics();
    EXPECT_EQ(m->usedMode(), QStringLiteral("CW"));
}

TEST_F(HopeQpModule, StatisticsAndCabrillo)
{
    ModuleHarness h(national28Factory<Contest_RSGB_Hope_QP>(), kHopeEurope);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    // K1ABC gives 6 points in CW and 0 for its SSB dupe, DL1AA gives 2 on 10 m and 1 on 160 m,
    // together 9. K and DL on 10 m are the 2 multipliers, hence 18.
    h.save(h.record({.call = "K1ABC", .band = "10m"}));
    h.save(h.record({.call = "K1ABC", .band = "10m", .time = "10:01", .mode = "SSB"}));
    h.save(h.record({.call = "DL1AA", .band = "10m", .time = "10:02"}));
    h.save(h.record({.call = "DL1AA", .band = "160m", .time = "10:03"}));
    // The window's list holds only the 10 m CW QSOs; points come from the whole log.
    C_QsoList shown;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("10m") && q.mode == QLatin1String("CW"))
            shown << q;
    m->updateQsoStatsForAllQsos(shown, 0);
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    // The 8 is 6 + 2 from the two listed QSOs; the point from 160 m shows only in getQsoPoints.
    EXPECT_EQ(table->at(4), QVariantList({QStringLiteral("10m:"), qint64(2), qint64(8), qint64(2), qint64(0), qint64(2)}));
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    EXPECT_EQ(m->getQsoPoints(), 9);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("9 QSO points x 2 multipliers"), QStringLiteral("= 18 total points")}));

    // The later QSO is passed first but printed second. The sent 0012345 is cut to 001234, while
    // the received 0123456 keeps its seven characters. The six-digit frequency moves the fields up
    // to the own call one column right; the padding after that call takes it back, so both sent
    // reports start in column 44.
    C_QsoClass ft = h.record({.call = "DL1AA", .band = "40m", .mode = "FT8", .rx = "JO31", .tx = "IO91"});
    ft.qrg = 7074.1;
    ft.rstTx = QStringLiteral("-10");
    ft.rstRx = QStringLiteral("+05");
    C_QsoClass ssb = h.record({.call = "K1ABC", .band = "2m", .time = "10:01", .mode = "SSB", .rx = "0123456", .tx = "0012345"});
    ssb.qrg = 144300;
    //        0         1         2         3         4         5         6         7
    //        01234567890123456789012345678901234567890123456789012345678901234567890123456789
    EXPECT_EQ(m->makeCabrilloFromQsos({ssb, ft}, QStringLiteral("G4ABC")).toStdString(),
              "QSO:  7074 DG 2024-03-05 1000 G4ABC         -10 IO91   DL1AA         +05 JO31\r\n"
              "QSO: 144300 PH 2024-03-05 1001 G4ABC        599 001234 K1ABC         599 0123456\r\n");
}
