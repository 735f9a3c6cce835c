// BARTG HF RTTY and BARTG Sprint: serial and time, the split into first and
// last word (a part an edit drops is cleared), entity, area and continent
// once per log with the continents capped at 6 in the score, the typing
// check that names only the area of the four area countries, and both
// Cabrillo lines. Values are worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_BARTG_HF_RTTY.h"
#include "contest/modules/digital33/Contest_BARTG_Sprint_RTTY.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class BartgRttyModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory bartgHfFactory() { return digitalFactory<Contest_BARTG_HF_RTTY>(); }
ModuleFactory bartgSprintFactory() { return digitalFactory<Contest_BARTG_Sprint_RTTY>(); }

const DigitalSettings kBartgEngland = digitalOwn("223", "1");

std::vector<ModuleCase> bartgCases()
{
    const QString none;
    return {
        // The credit has no dupe test: the RTTY dupe is the first QSO with the
        // entity, the area and the continent.
        {.name = "a CW QSO is refused by mode, scores and credits nothing, and makes a later RTTY QSO a dupe that "
                 "brings its multipliers",
         .settings = kBartgEngland,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .time = "10:05", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m3 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("K1"),
                              .m3 = QStringLiteral("NA")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** RTTY QSO only ***"), .colour = Colour::Red}},
                    .multipliers = 2}},
        {.name = "30 m and 160 m in RTTY are refused by band and score nothing",
         .settings = kBartgEngland,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "160m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a first US station credits entity, area and continent; the same area elsewhere nothing; another area only itself",
         .settings = kBartgEngland,
         .steps = {{.road = Road::Type, .q = {.call = "K4ABC", .mode = "RTTY"}},
                   {.q = {.call = "K4ABC", .mode = "RTTY"}},
                   {.q = {.call = "K4XYZ", .band = "40m", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K6ABC", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "K6ABC", .time = "10:02", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "G3ABC", .time = "10:03", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("K4"), .m3 = QStringLiteral("NA")},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = none, .m3 = none},
                             {.row = 2, .m1 = none, .m2 = QStringLiteral("K6"), .m3 = none}},
                    // the typing check names the area of a US station, never its entity
                    .banners = {{.step = 0, .text = QStringLiteral("*** New Area K4 ***")},
                                {.step = 3, .text = QStringLiteral("*** New Area K6 ***")},
                                {.step = 5, .text = QStringLiteral("*** New DXCC G ***")}},
                    .qsoPoints = 3,
                    .multipliers = 3}},
        {.name = "deleting the holder of a continent hands it to the next QSO by time",
         .settings = kBartgEngland,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY"}}, {.q = {.call = "DL1XY", .band = "40m", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL"), .m3 = QStringLiteral("Eu")}}}},
        {.name = "an edit that drops the received time clears it",
         .settings = kBartgEngland,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY", .rx = "012 1405", .tx = "001 1407"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("012"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "cleared-exchange-part"},
    };
}

} // namespace

TEST_F(BartgRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(bartgHfFactory(), bartgCases());
    EXPECT_EQ(caseLabels(bartgCases()), digitalDeclaredLabels<Contest_BARTG_HF_RTTY>());
}

TEST_F(BartgRttyModule, SerialWithTimeAndTheSplitIntoFirstAndLastWord)
{
    ModuleHarness h(bartgHfFactory(), kBartgEngland);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001 <Time>"));
    // The window put 14:07 in place of the time; the exchange has one, two or three pieces.
    struct Row {
        const char *rx;
        const char *num1;
        const char *num2;
    };
    const Row rows[] = {{"012 1405", "012", "1405"}, {"599 012 1405", "599", "1405"}, {"012", "012", ""}};
    int minute = 0;
    for (const Row &r : rows) {
        const QByteArray time = "10:0" + QByteArray::number(minute++);
        h.save(h.record({.call = "G3ABC", .band = minute == 1 ? "80m" : minute == 2 ? "40m" : "20m", .time = time.constData(),
                         .mode = "RTTY", .rx = r.rx, .tx = "001 1407"}));
        const C_QsoClass stored = h.rows().last();
        EXPECT_EQ(stored.num1Rx, QLatin1String(r.num1)) << r.rx;
        EXPECT_EQ(stored.num2Rx, QLatin1String(r.num2)) << r.rx;
        EXPECT_EQ(stored.num1Tx, QStringLiteral("001"));
        EXPECT_EQ(stored.num2Tx, QStringLiteral("1407"));
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002 <Time>"));
    // An edit that drops the time leaves no old time behind.
    h.edit(0, [](C_QsoClass &q) { q.numAllRx = QStringLiteral("012"); });
    EXPECT_EQ(h.rows().first().num2Rx, QString());
    C_QsoClass none = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(none), std::nullopt);
    EXPECT_TRUE(m.allowSpacesInNumRx());
    EXPECT_TRUE(m.allowSpacesInNumTx());
}

TEST_F(BartgRttyModule, SevenContinentsCountSixInTheScoreAndSevenOnTheBoard)
{
    ModuleHarness h(bartgHfFactory(), kBartgEngland);
    Contests &m = h.module();
    const char *calls[] = {"G3ABC", "K1ABC", "PY1AA", "ZS6AA", "JA1AA", "VK3AB", "KC4AAA"};
    int minute = 0;
    for (const char *call : calls) {
        const QByteArray time = "10:0" + QByteArray::number(minute++);
        C_QsoClass q = h.record({.call = call, .time = time.constData(), .mode = "RTTY"});
        h.save(q);
    }
    // 7 points; 7 entities + 3 areas (K1, JA1, VK0); continents 7, capped at 6.
    EXPECT_EQ(m.getQsoPoints(), 7);
    EXPECT_EQ(m.getMultipliers(), 10);
    EXPECT_EQ(m.getClaimedScore(), 420);
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("7 QSOs x 10 multipliers x 6 continents"),
                                               QStringLiteral("= 420 total points")}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 10);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 7);
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("zone"));
    EXPECT_TRUE(m.implements(Op::ClaimedScore));
}

TEST_F(BartgRttyModule, AStationWorkedInCwAndThenInRttyStillBringsItsCountryToTheClaimedScore)
{
    ModuleHarness h(bartgHfFactory(), kBartgEngland);
    Contests &m = h.module();
    // Eight RTTY QSOs on 20 m, 1 point each: entities G K PY ZS JA VK DL (7)
    // and areas K1 JA1 VK0 (3) make 10 multipliers; K1XYZ brings nothing
    // new; the continents are six.
    const char *calls[] = {"G3ABC", "K1ABC", "PY1AA", "ZS6AA", "JA1AA", "VK3AB", "DL1XY", "K1XYZ"};
    int minute = 0;
    for (const char *call : calls) {
        const QByteArray time = "10:0" + QByteArray::number(minute++);
        h.save(h.record({.call = call, .time = time.constData(), .mode = "RTTY"}));
    }
    // F5AA in CW, then in RTTY on the same band: the RTTY QSO is a dupe
    // with 0 points, yet the first QSO of France: 11 multipliers.
    h.save(h.record({.call = "F5AA", .time = "10:10", .mode = "CW"}));
    h.save(h.record({.call = "F5AA", .time = "10:11", .mode = "RTTY"}));
    const C_QsoClass rtty = h.rows().last();
    EXPECT_TRUE(rtty.dupe);
    EXPECT_EQ(rtty.points1, 0);
    EXPECT_EQ(rtty.m1, QStringLiteral("F"));
    // 8 × 11 × 6 = 528 (a dupe that credits nothing would give 8 × 10 × 6 = 480).
    EXPECT_EQ(m.getQsoPoints(), 8);
    EXPECT_EQ(m.getMultipliers(), 11);
    EXPECT_EQ(m.getClaimedScore(), 528);
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("8 QSOs x 11 multipliers x 6 continents"),
                                               QStringLiteral("= 528 total points")}));
    // A recount of both kinds leaves the claim where it is.
    m.recalcAllMultis();
    m.recalcAllPointsAndDupes();
    EXPECT_EQ(m.getClaimedScore(), 528);
}

TEST_F(BartgRttyModule, StatisticsAndTablesCountTheGivenList)
{
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(bartgHfFactory(), kBartgEngland, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_BARTG_HF_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "K4ABC", .mode = "RTTY"}));
    h.save(h.record({.call = "K6ABC", .time = "10:01", .mode = "RTTY"}));
    h.save(h.record({.call = "K6ABC", .time = "10:02", .mode = "RTTY"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti2Stats(h.rows());
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 9);
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(1), qint64(3)}));
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(3), qint64(0), qint64(0)}));
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("DXCC:"), qint64(1), "", "", ""}));
    EXPECT_EQ(t->at(8), QVariantList({QStringLiteral("Area:"), qint64(2), "", "", ""}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 80", "QSOs 75", "Dupes 75", "Total 78"}));
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(digitalTableEntries(posted[1]), QStringList({"K4:1", "K6:1"}));
    EXPECT_EQ(m->getTableColumnsForMulti3(100).first().title, QStringLiteral("Continent"));
}

TEST_F(BartgRttyModule, CabrilloLinesOfBothContests)
{
    ModuleHarness hf(bartgHfFactory(), kBartgEngland);
    C_QsoClass q = hf.record({.call = "K1ABC", .mode = "RTTY", .rx = "012 1405", .tx = "001 1407"});
    hf.module().makeNumTxInfos(q);
    hf.module().makePossMultiInfos(q);
    q.qrg = 14085;
    // Report, serial and time from 44/48/53; the call from 57; the received parts from 76 and 81; no transmitter.
    EXPECT_EQ(hf.module().makeCabrilloFromQsos({q}, QStringLiteral("G4XYZ")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 G4XYZ         599 001  1407 K1ABC         599 012  1405\r\n");

    ModuleHarness sprint(bartgSprintFactory(), kBartgEngland);
    Contests &m = sprint.module();
    EXPECT_EQ(m.nextNumberToSendFor(sprint.record({})), QStringLiteral("001"));
    EXPECT_FALSE(m.allowSpacesInNumRx());
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_BARTG_Autosave"));
    EXPECT_EQ(m.contestName(), QStringLiteral("BARTG Sprint Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("BARTG-SPRINT"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("BARTG-SPRINT"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("BARTG-SPRINT")});
    sprint.save(sprint.record({.call = "K1ABC", .mode = "RTTY", .rx = "012 A", .tx = "999"}));
    EXPECT_EQ(sprint.rows().first().num1Rx, QStringLiteral("012 A"));
    EXPECT_EQ(m.nextNumberToSendFor(sprint.record({})), QStringLiteral("1000"));
    C_QsoClass a = sprint.record({.call = "K1ABC", .mode = "RTTY", .rx = "012", .tx = "001"});
    C_QsoClass b = sprint.record({.call = "JA1AA", .time = "10:01", .mode = "RTTY", .rx = "7", .tx = "1000"});
    a.qrg = b.qrg = 14085;
    // The serial from 48 with a blank after it, the call from 52, the received serial from 70.
    EXPECT_EQ(m.makeCabrilloFromQsos({a, b}, QStringLiteral("G4XYZ")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 G4XYZ             001 K1ABC             012\r\n"
              "QSO: 14085 RY 2024-03-05 1001 G4XYZ             1000 JA1AA            7\r\n");
}
