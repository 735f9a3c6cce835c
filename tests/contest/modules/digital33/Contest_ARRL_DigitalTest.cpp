// ARRL International Digital Contest: the digital modes on 160 to 6 m, the
// received grid kept as the locator, 1 + one point per started 500 km, the
// dupe test before the band test, the score without multipliers and the
// line without reports. Distances are worked out by hand on the contest
// sphere (111.2 km per degree, a square at the centre of its sub-square "MM").
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_ARRL_Digital.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital33/GridSquareFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// As the time zone is set before each test, the times in the QSOs and in the Cabrillo lines don't
// depend on the machine's own zone.
class ArrlDigitalModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory arrlDigitalFactory() { return digitalFactory<Contest_ARRL_Digital>(); }

// Four characters only, so distances start at the centre sub-square MM; the cases with JO31AB and
// JO31MM replace this setting to move the starting point.
const DigitalSettings kArrlDigitalJo31{{QStringLiteral("MyLocator"), QStringLiteral("JO31")}};

std::vector<ModuleCase> arrlDigitalCases()
{
    return {
        // From JO31: JN09 478.8 km, JO15 517.3 km, JN03 996.4 km, JN32 1000.8 km.
        {.name = "one point plus one for every started 500 km",
         .settings = kArrlDigitalJo31,
         .steps = {{.q = {.call = "DL1AA", .mode = "FT8", .rx = "JO31"}},
                   {.q = {.call = "DL1BB", .time = "10:01", .mode = "FT8", .rx = "JN09"}},
                   {.q = {.call = "DL1CC", .time = "10:02", .mode = "FT4", .rx = "JO15"}},
                   {.q = {.call = "DL1DD", .time = "10:03", .mode = "PSK", .rx = "JN03"}},
                   {.q = {.call = "DL1EE", .time = "10:04", .mode = "FT8", .rx = "JN32"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 3},
                             {.row = 4, .p1 = 4}},
                    .qsoPoints = 13,
                    .multipliers = 1}},
        {.name = "CW, SSB, FM and RTTY score nothing and are refused while typing",
         .settings = kArrlDigitalJo31,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .mode = "RTTY", .rx = "JN09"}},
                   {.q = {.call = "DL1AA", .mode = "CW", .rx = "JN09"}},
                   {.q = {.call = "DL1BB", .time = "10:01", .mode = "SSB", .rx = "JN09"}},
                   {.q = {.call = "DL1CC", .time = "10:02", .mode = "FM", .rx = "JN09"}},
                   {.q = {.call = "DL1DD", .time = "10:03", .mode = "RTTY", .rx = "JN09"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}, {.row = 3, .p1 = 0}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Mode is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 0}},
        {.name = "30 m is outside the contest, yet a repeat there is a dupe (the dupe test comes first)",
         .settings = kArrlDigitalJo31,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "30m", .mode = "FT8"}},
                   {.q = {.call = "DL1AA", .band = "30m", .mode = "FT8", .rx = "JN09"}},
                   {.q = {.call = "DL1AA", .band = "30m", .time = "10:01", .mode = "FT8", .rx = "JN09"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "FT4 after FT8 on 40 m is a dupe; on 80 m the call counts again",
         .settings = kArrlDigitalJo31,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .mode = "FT8", .rx = "JN09"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .mode = "FT4", .rx = "JN09"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .mode = "FT4", .rx = "JN09"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false}},
                    .qsoPoints = 4}},
        {.name = "a 6-character own locator measures the own square from its sub-square",
         // JO31AB to the square JO31 (its point in sub-square MM): 86.2 km.
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO31AB")}},
         .steps = {{.q = {.call = "DL1AA", .mode = "FT8", .rx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
        {.name = "the own sub-square at the square's point gives the base point",
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO31MM")}},
         .steps = {{.q = {.call = "DL1AA", .mode = "FT8", .rx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}}},
        {.name = "invalid or short locators on either side give the base point only",
         .settings = kArrlDigitalJo31,
         .steps = {{.q = {.call = "DL1AA", .mode = "FT8", .rx = "jn09"}},
                   {.q = {.call = "DL1BB", .time = "10:01", .mode = "FT8", .rx = "ZZ99"}},
                   {.q = {.call = "DL1CC", .time = "10:02", .mode = "FT8", .rx = "JN0"}},
                   {.q = {.call = "DL1DD", .time = "10:03", .mode = "FT8", .rx = "JN09A"}},
                   {.q = {.call = "DL1EE", .time = "10:04", .mode = "FT8", .rx = ""}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 1},
                             {.row = 4, .p1 = 1}}},
         .decision = "valid-locators-only"},
        {.name = "without an own locator every valid QSO scores its base point",
         .settings = {},
         .steps = {{.q = {.call = "DL1AA", .mode = "FT8", .rx = "JN32"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "valid-locators-only"},
    };
}

} // namespace

TEST_F(ArrlDigitalModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(arrlDigitalFactory(), arrlDigitalCases());
    // This checks one direction only: each label used by a case must be declared by the module,
    // but a declared label without a case goes unnoticed.
    const QStringList declared = digitalDeclaredLabels<Contest_ARRL_Digital>();
    for (const QString &label : caseLabels(arrlDigitalCases()))
        EXPECT_TRUE(declared.contains(label)) << label.toStdString();
}

TEST_F(ArrlDigitalModule, ReceivedGridBecomesTheLocatorOnEveryRoad)
{
    // The grid has to reach the locator field whether the QSO is saved, comes over the network or
    // is imported.
    for (Road road : {Road::Save, Road::Net, Road::Import}) {
        // A new harness for each road keeps the log at one row; with a shared log the same call
        // would be a dupe from the second road on.
        ModuleHarness h(arrlDigitalFactory(), kArrlDigitalJo31);
        h.run({.road = road, .q = {.call = "DL1AA", .mode = "FT8", .rx = "JN09"}});
        // first() needs a row, so an empty log must end the test here.
        ASSERT_EQ(h.rows().size(), 1);
        EXPECT_EQ(h.rows().first().locator, QStringLiteral("JN09")) << int(road);
        // JN09 is 478.8 km away. The 2 points show that the distance was really measured, since an
        // unusable grid would leave 1.
        EXPECT_EQ(h.rows().first().points1, 2) << int(road);
    }
}

TEST_F(ArrlDigitalModule, SentGridBannersScoreAndStatistics)
{
    // Each entry pairs an own locator with the square to be sent: six characters are cut to four,
    // while three characters or none give an empty text.
    expectSentSquares(arrlDigitalFactory(), QStringLiteral("MyLocator"),
                      {{"JO31AB", "JO31", false}, {"JO3", "", true}, {"", "", true}});

    ModuleHarness h(arrlDigitalFactory(), kArrlDigitalJo31);
    auto *m = dynamic_cast<Contest_ARRL_Digital *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The grid is used for the map and for distance but is no multiplier, so the multiplier name,
    // count and window below are all absent.
    EXPECT_TRUE(m->capabilities().useGridMap);
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("FT8")), QStringLiteral("ARRL-DIGI"));
    EXPECT_EQ(m->sbMultiName_1(), std::nullopt);
    EXPECT_EQ(m->sbMulti_1({}), std::nullopt);
    EXPECT_FALSE(m->supportsMulti1Win());
    C_QsoClass shortCall = h.record({.call = "D", .mode = "CW"});
    // A single letter is too short for the typing check, so it stays silent although CW would be
    // refused.
    EXPECT_EQ(m->checkForDxccWhileTyping(shortCall).text, QString());
    C_QsoClass cw = h.record({.call = "DL1AA", .mode = "CW"});
    // With a full call the same mode is refused, and the exchange check below adds no second
    // banner.
    EXPECT_EQ(m->checkForCallsign(cw)->text, QStringLiteral("*** Mode is not allowed ***"));
    EXPECT_FALSE(m->checkAfterNumRx(cw).has_value());

    // 20 m: 10 QSOs worth 30 points and 2 dupes (JN32 is 4 points, JN09 2).
    for (int i = 0; i < 10; ++i) {
        // The byte arrays own the text that constData() points to, so they must live until
        // record() has been called. The loop gives DL0AA to DL9AA at 10:10 to 10:19.
        const QByteArray call = "DL" + QByteArray::number(i) + "AA";
        const QByteArray time = "10:" + QByteArray::number(10 + i);
        h.save(h.record({.call = call.constData(), .time = time.constData(), .mode = "FT8",
                         .rx = i < 5 ? "JN32" : "JN09"}));
    }
    // Both calls were worked in the loop on the same band, so these two are dupes. Their JN32
    // would otherwise add 4 points each.
    h.save(h.record({.call = "DL0AA", .time = "11:00", .mode = "FT8", .rx = "JN32"}));
    h.save(h.record({.call = "DL1AA", .time = "11:01", .mode = "FT8", .rx = "JN32"}));
    // Five QSOs at 4 points and five at 2 points make 20 + 10 = 30.
    EXPECT_EQ(m->getQsoPoints(), 30);
    // The multiplier is a constant 1, so the score text shows the points alone and its second line
    // is empty.
    EXPECT_EQ(m->getMultipliers(), 1);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("30 QSO points"), QString()}));
    m->updateQsoStatsForAllQsos(h.rows(), 6);
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    // The size must hold before rows 3 and 8 are read.
    ASSERT_EQ(t->size(), 9);  // seven bands, the spacer, "Sum:"
    // The average in the band row is 30 points over all 12 logged QSOs, 2.50. The "Sum:" row shows
    // 3.00, which is 30 over the 10 QSOs that are no dupes.
    EXPECT_EQ(t->at(3), QVariantList({QStringLiteral("20m:"), qint64(10), qint64(30), QStringLiteral("2.50"), qint64(2),
                                      qint64(12)}));
    EXPECT_EQ(t->at(8).at(0), QStringLiteral("Sum:"));
    EXPECT_EQ(t->at(8).at(3), QStringLiteral("3.00"));
}

// The received grid keeps its column, 59 counted from 0, in every line. With the 14-character call
// the sent grid moves from 42 to 45 and the worked call from 47 to 50, and the padding after W1AW
// shrinks from 8 blanks to 5 to make up for it.
TEST_F(ArrlDigitalModule, CabrilloLineWithoutReports)
{
    ModuleHarness h(arrlDigitalFactory(), kArrlDigitalJo31);
    C_QsoClass q = h.record({.call = "W1AW", .mode = "FT8", .rx = "FN31", .tx = "JO31"});
    q.qrg = 14074.0;
    // These QSOs are never saved, so the test itself calls this step before the export.
    h.module().makeNumTxInfos(q);
    // CW scores nothing in this contest, yet the QSO is still written out, with CW as its mode
    // where FT8 becomes DG.
    C_QsoClass cw = h.record({.call = "K1ABC", .time = "10:05", .mode = "CW", .rx = "FN42", .tx = "JO31"});
    cw.qrg = 1000.0;  // below 1800 kHz: the band's lowest frequency
    // The band must be set along with the frequency, because the 1800 printed in place of 1000 is
    // taken from it.
    cw.band = QStringLiteral("160m");
    h.module().makeNumTxInfos(cw);
    //               0         1         2         3         4         5         6
    //               0123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q, cw}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14074 DG 2024-03-05 1000 DL1ABC      JO31 W1AW        FN31 0\r\n"
              "QSO:  1800 CW 2024-03-05 1005 DL1ABC      JO31 K1ABC       FN42 0\r\n");
    // A 14-character own call: the sent grid follows after one blank.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("VE3ABC/VY0/QRP")).toStdString(),
              "QSO: 14074 DG 2024-03-05 1000 VE3ABC/VY0/QRP JO31 W1AW     FN31 0\r\n");
}
