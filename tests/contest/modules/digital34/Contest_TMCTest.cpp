// The Makrothen Contest: RTTY distance points between the squares (both
// at sub-square "LL"), ×2 on 80 m and ×1.5 on 40 m, 100 in the own square,
// a call once per band in any mode, the same statistics in every view mode
// and the Cabrillo 2.0 line. From JO31LL on the contest sphere: JO41LL
// 138.5 km (139 points), JO30LL 111.2 km (112 points) — worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital33/GridSquareFixture.h"
#include "contest/modules/digital34/Contest_TMC.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone is applied before each test because the Cabrillo lines print times of day. Nothing
// is put back afterwards.
class TmcModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory tmcFactory() { return digitalFactory<Contest_TMC>(); }

// One setting is enough: the square is both the exchange sent and the starting point of the
// distance. No entity or continent is given, as the points do not depend on them.
const DigitalSettings kTmcJo31{{QStringLiteral("ExchangeToSend"), QStringLiteral("JO31")}};

// A decision label on a case names the rule it covers; the test below compares these labels with
// the ones the module declares. The bulk import case repeats the PSK and RTTY pair of the case
// before it, to hold the import to the same dupe rule as QSOs saved one by one.
std::vector<ModuleCase> tmcCases()
{
    // Traced: 139 points become 139 × 1.5 = 208.5, so 209, on 40 m and 139 × 2 = 278 on 80 m. The
    // own square stays at 100 on both bands, so the factor must not be applied to it. With 112 for
    // JO30 the sum is 139 + 209 + 278 + 100 + 100 + 112 = 938. On 160 m an RTTY QSO is no dupe and
    // still scores 0. Valid squares need exactly four characters when received, while the own
    // square may have six.
    return {
        {.name = "distance points with the band factor; the own square is 100 on every band",
         .settings = kTmcJo31,
         .steps = {{.q = {.call = "DL1AA", .mode = "RTTY", .rx = "JO41"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "JO41"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .mode = "RTTY", .rx = "JO41"}},
                   {.q = {.call = "DL1BB", .band = "80m", .time = "10:03", .mode = "RTTY", .rx = "JO31"}},
                   {.q = {.call = "DL1BB", .band = "40m", .time = "10:04", .mode = "RTTY", .rx = "JO31"}},
                   {.q = {.call = "DL1CC", .band = "15m", .time = "10:05", .mode = "RTTY", .rx = "JO30"}}},
         .expect = {.rows = {{.row = 0, .p1 = 139}, {.row = 1, .p1 = 209}, {.row = 2, .p1 = 278},
                             {.row = 3, .p1 = 100}, {.row = 4, .p1 = 100}, {.row = 5, .p1 = 112}},
                    .qsoPoints = 938,
                    .multipliers = 1}},
        {.name = "a PSK QSO scores nothing yet makes a later RTTY QSO on the band a dupe",
         .settings = kTmcJo31,
         .steps = {{.q = {.call = "DL1AA", .mode = "PSK", .rx = "JO41"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .mode = "RTTY", .rx = "JO41"}},
                   {.q = {.call = "DL1AA", .band = "160m", .time = "10:02", .mode = "RTTY", .rx = "JO41"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = false}}}},
        {.name = "a bulk import pairs the call's QSOs on a band in different modes as dupes",
         .settings = kTmcJo31,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .mode = "PSK", .rx = "JO41"},
                             {.call = "DL1AA", .time = "10:01", .mode = "RTTY", .rx = "JO41"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "one-key-on-every-road"},
        {.name = "squares in lower case, of 3 or 6 characters or out of range score nothing",
         .settings = kTmcJo31,
         .steps = {{.q = {.call = "DL1AA", .mode = "RTTY", .rx = "jo41"}},
                   {.q = {.call = "DL1BB", .time = "10:01", .mode = "RTTY", .rx = "JO4"}},
                   {.q = {.call = "DL1CC", .time = "10:02", .mode = "RTTY", .rx = "JO41AB"}},
                   {.q = {.call = "DL1DD", .time = "10:03", .mode = "RTTY", .rx = "SS00"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}, {.row = 3, .p1 = 0}},
                    .qsoPoints = 0}},
        {.name = "a 6-character own square counts by its first 4 characters",
         .settings = {{QStringLiteral("ExchangeToSend"), QStringLiteral("JO31AB")}},
         .steps = {{.q = {.call = "DL1AA", .mode = "RTTY", .rx = "JO41"}},
                   {.q = {.call = "DL1BB", .time = "10:01", .mode = "RTTY", .rx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 139}, {.row = 1, .p1 = 100}}},
         .decision = "valid-locators-only"},
        {.name = "without an own square there is no distance and no points",
         .settings = {},
         .steps = {{.q = {.call = "DL1AA", .mode = "RTTY", .rx = "JO41"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}}},
         .decision = "valid-locators-only"},
    };
}

} // namespace

TEST_F(TmcModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(tmcFactory(), tmcCases());
    const QStringList declared = digitalDeclaredLabels<Contest_TMC>();
    // The check runs one way: a label used by a case must be declared by the module, but a
    // declared label without a case does not fail here.
    for (const QString &label : caseLabels(tmcCases()))
        EXPECT_TRUE(declared.contains(label)) << label.toStdString();
}

TEST_F(TmcModule, BandFactorRoundsHalvesAwayFromZero)
{
    struct FactorRow {
        const char *band;
        qint64 points;
        qint64 expected;
    };
    // 5 × 1.5 = 7.5 gives 8, which rules out cutting off the fraction. 139 × 1.5 = 208.5 gives
    // 209, which also rules out rounding halves to the even number, as that would give 208. The
    // row with 4 comes to exactly 6 and must not be pushed up. The bands 20 m and 10 m leave the
    // points as they are.
    for (const FactorRow &row : {FactorRow{"40m", 5, 8}, FactorRow{"80m", 5, 10}, FactorRow{"20m", 5, 5},
                                 FactorRow{"40m", 139, 209}, FactorRow{"40m", 4, 6}, FactorRow{"10m", 1, 1}})
        EXPECT_EQ(Contest_TMC::bandPoints(QString::fromLatin1(row.band), row.points), row.expected) << row.band;
}

TEST_F(TmcModule, BannersNumberToSendStatisticsScoreAndCabrillo)
{
    ModuleHarness h(tmcFactory(), kTmcJo31);
    // The harness keeps the module; this is only a typed view of it and is valid as long as h
    // lives. The ASSERT stops the test before a failed cast is dereferenced.
    auto *m = dynamic_cast<Contest_TMC *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The square goes out as it was entered, six characters included, although the distance uses
    // only the first four. The flag is true for the texts that are too short to be a square.
    expectSentSquares(tmcFactory(), QStringLiteral("ExchangeToSend"),
                      {{"JO31", "JO31", false}, {"JO31AB", "JO31AB", false}, {"JO3", "JO3", true}, {"", "", true}});

    // This QSO is never saved. It is asked again after a matching one enters the log, so the
    // change from needed to dupe comes from the log alone. Its lower-case square makes it invalid
    // but does not stop the station check.
    C_QsoClass q = h.record({.call = "DL1AA", .band = "30m", .mode = "CW", .rx = "jo41"});
    EXPECT_EQ(m->checkForDxccWhileTyping(q).text, QString());
    EXPECT_EQ(m->checkForCallsign(q)->text, QStringLiteral("*** Needed station ***"));
    EXPECT_FALSE(m->m1IsValidForQso(q));
    // A CW contact scores nothing in this contest but still uses up the call on 30 m, so the same
    // question now gets the dupe banner. Its square also becomes the suggestion.
    h.save(h.record({.call = "DL1AA", .band = "30m", .mode = "CW", .rx = "JO41"}));
    EXPECT_EQ(m->checkForCallsign(q)->text, QStringLiteral("*** DUPE ***"));
    EXPECT_EQ(m->checkForCallsign(q)->colour, Colour::Red);
    EXPECT_EQ(m->getSuggestedRxNumber(q), QStringLiteral("JO41"));

    // The settings sheet changes the sent square while the log is open.
    EXPECT_EQ(m->numberToSend(), QStringLiteral("JO31"));
    // From here on the own square is JO41. The 100 points for DL1BB, also in JO41, prove that
    // scoring uses the new square and not the JO31 given at the start, which would have brought
    // 139.
    m->setNumberToSend(QStringLiteral("JO41"));
    EXPECT_EQ(m->nextNumberToSendFor(q), QStringLiteral("JO41"));
    h.save(h.record({.call = "DL1BB", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "JO41"}));
    EXPECT_EQ(h.rows().last().points1, 100);
    h.save(h.record({.call = "DL1CC", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "JO41"}));
    // The same call on the same band: a dupe that adds no points. The total is therefore 100 for
    // DL1BB plus 100 for DL1CC, with 0 from the CW contact on 30 m.
    h.save(h.record({.call = "DL1CC", .band = "20m", .time = "10:03", .mode = "RTTY", .rx = "JO41"}));
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("200 total QSO points "), QString()}));
    EXPECT_EQ(m->getMultipliers(), 1);

    // The same columns in every view mode (the window starts in view mode 6).
    for (int viewMode : {0, 4, 6})
        EXPECT_EQ(m->getTableColumnsForStats(viewMode).size(), 5) << viewMode;
    m->updateQsoStatsForAllQsos(h.rows(), 6);
    // The wait has to stand between the update and the snapshot, so that the table is read only
    // once the statistics are done.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    // The rows at index 2 and 6 are read next, so a table of another size must stop the test
    // first.
    ASSERT_EQ(t->size(), 7);
    // On 20 m three QSOs were saved: 2 that count, 200 points, 1 dupe, 3 in all. The Sum row shows
    // the same figures, so the CW contact on 30 m is left out of it as well.
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(200), qint64(1), qint64(3)}));
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(200), qint64(1), qint64(3)}));
    EXPECT_FALSE(m->supportsMulti1Win());
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m->contestName(), QStringLiteral("Deutscher Telegraphie-Contest"));

    C_QsoClass rtty = h.record({.call = "DL1ABC", .mode = "RTTY", .rx = "JO40", .tx = "JO31"});
    rtty.qrg = 14085.0;
    // A four-digit report is written in full. The square behind it moves by one place, but the
    // padding shrinks too, so the last column stays where it is in both lines.
    rtty.rstRx = QStringLiteral("5999");
    m->makeNumTxInfos(rtty);
    m->makePossMultiInfos(rtty);
    C_QsoClass vhf = h.record({.call = "DL1ABC", .band = "2m", .time = "10:05", .mode = "RTTY", .rx = "JO40", .tx = "JO31"});
    // On 2 m the frequency column shows 144 for 144100, padded on the left to five places, while
    // 14085 on the default band is written unchanged.
    vhf.qrg = 144100.0;
    m->makeNumTxInfos(vhf);
    m->makePossMultiInfos(vhf);
    //               0         1         2         3         4         5         6         7         8         9
    //               0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({rtty, vhf}, QStringLiteral("DK1XX")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DK1XX         599 JO31        DL1ABC        5999 JO40       0\r\n"
              "QSO:   144 RY 2024-03-05 1005 DK1XX         599 JO31        DL1ABC        599 JO40        0\r\n");
}
