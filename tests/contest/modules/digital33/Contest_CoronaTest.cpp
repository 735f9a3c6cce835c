// DARC Corona: 10 m only, a call once per mode, the WAE country or entity
// (the call area in three countries) per band, the typing check that asks
// only the WAE prefixes, the one statistics row and Cabrillo 2.0. Values
// are worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_Corona.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Exercises Contest_Corona in two ways. A table of cases lists typed, saved and deleted steps with
// the rows, banners and totals they must leave, and the first test hands it to the shared runner.
// The other two tests build a ModuleHarness themselves, save QSOs through it and read back
// statistics, names, replies and Cabrillo text. A record reaches the log only through save, so
// several probes are asked about without being logged.
class CoronaModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory coronaFactory() { return digitalFactory<Contest_Corona>(); }

// 230 is the ADIF entity number of Germany.
const DigitalSettings kCoronaGermany = digitalOwn("230", "1");

// Steps and rows are numbered apart: a typed step leaves no row, so in the 15 m case step 0 is the
// typing and row 0 the QSO of step 1. m1 is the multiplier a row is credited with, pm1 the one it
// could claim.
std::vector<ModuleCase> coronaCases()
{
    const QString none;
    // In the first case G3ABC earns a point and G on RTTY, a second point on PSK while G is
    // already held, and nothing for the RTTY repeat: 2 points, 1 multiplier. In the call-area case
    // K4XYZ adds nothing after K4ABC, so K4, VK and JA2 make 3. After the deletion G4XYZ has moved
    // up to row 0 and carries G.
    return {
        {.name = "RTTY and PSK with one station score twice; a second RTTY QSO is a dupe",
         .settings = kCoronaGermany,
         .steps = {{.q = {.call = "G3ABC", .band = "10m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G")}, {.row = 1, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2,
                    .multipliers = 1}},
        {.name = "15 m is refused, scores nothing and has no candidate",
         .settings = kCoronaGermany,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "15m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "15m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "US and Japanese stations count by call area, Australians by entity",
         .settings = kCoronaGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K4ABC", .band = "10m", .mode = "RTTY"}},
                   {.q = {.call = "K4ABC", .band = "10m", .mode = "RTTY"}},
                   {.q = {.call = "K4XYZ", .band = "10m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "VK3AB", .band = "10m", .time = "10:02", .mode = "FT8"}},
                   {.q = {.call = "JA2BB", .band = "10m", .time = "10:03", .mode = "PSK"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K4")}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("VK")}, {.row = 3, .m1 = QStringLiteral("JA2")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New multiplier: K4 ***")}},
                    .multipliers = 3}},
        {.name = "a call only the WAE full-call list knows is announced by its entity and saved with the WAE country",
         .settings = kCoronaGermany,
         .steps = {{.road = Road::Type, .q = {.call = "GB2SH", .band = "10m", .mode = "RTTY"}},
                   {.q = {.call = "GB2SH", .band = "10m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "IT9ABC", .band = "10m", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "IT9ABC/MM", .band = "10m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "IT9ABC/MM", .band = "10m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("GM/S"), .pm1 = QStringLiteral("GM/S")},
                             {.row = 1, .m1 = QStringLiteral("IT9")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New multiplier: G ***")},
                                {.step = 2, .text = QStringLiteral("*** New multiplier: IT9 ***")},
                                {.step = 3, .text = none}}}},
        {.name = "deleting the holder hands the multiplier to the next QSO with it",
         .settings = kCoronaGermany,
         .steps = {{.q = {.call = "G3ABC", .band = "10m", .mode = "RTTY"}},
                   {.q = {.call = "G4XYZ", .band = "10m", .time = "10:05", .mode = "PSK"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("G")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(CoronaModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(coronaFactory(), coronaCases());
    // The labels taken from the cases must equal those declared for Contest_Corona, so a change on
    // one side alone fails here.
    EXPECT_EQ(caseLabels(coronaCases()), digitalDeclaredLabels<Contest_Corona>());
}

TEST_F(CoronaModule, OneStatisticsRowWhereOtherModesCountOnlyAsMultipliers)
{
    // Tables may be posted from another thread, so the callback locks. Both objects stand before
    // the harness and so outlive it, as the callback holds references to them.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(coronaFactory(), kCoronaGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_Corona *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "G3ABC", .band = "10m", .mode = "RTTY"}));
    h.save(h.record({.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "RTTY"}));
    h.save(h.record({.call = "DL1XY", .band = "10m", .time = "10:02", .mode = "PSK"}));
    h.save(h.record({.call = "VK3AB", .band = "10m", .time = "10:03", .mode = "FT8"}));
    // The order of the two updates matters: the multiplier table is read below as the second
    // posted object.
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 1);
    // The first 3 is the multipliers, one each from the English, German and Australian station.
    // One RTTY QSO, one PSK QSO and one dupe follow and add up to the last 3; the FT8 QSO is left
    // out of that sum.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("10m:"), qint64(3), qint64(1), qint64(1), qint64(1), qint64(3)}));
    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    // QVariant::value yields a default-constructed snapshot when the posted type differs, so this
    // must hold before rows is dereferenced.
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->first().value(QStringLiteral("m10")), 1);
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m10"));
    EXPECT_EQ(cols[1].title, QStringLiteral("10m"));
    EXPECT_EQ(cols[0].width, 150);
    EXPECT_TRUE(m->getTableColumnsForMulti2(300).isEmpty());
    EXPECT_FALSE(m->supportsMulti2Win());
}

TEST_F(CoronaModule, NamesSuggestionAndCabrilloTwo)
{
    ModuleHarness h(coronaFactory(), kCoronaGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC Corona Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_Corona_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("DARC-Corona"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DARC-CORONA")});
    EXPECT_EQ(m.cab_Category(), QStringList({"SINGLE-OP", "CHECKLOG"}));
    EXPECT_EQ(m.cab_Category_Mode(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("DOK"));
    C_QsoClass q = h.record({.call = "G3ABC", .band = "10m", .mode = "RTTY", .rx = "599 012", .tx = "0012345"});
    // The reply must hold a value: an empty optional would compare unequal to any string.
    EXPECT_EQ(m.getSuggestedRxNumber(q), QString(""));
    EXPECT_EQ(m.nextNumberToSendFor(q), QStringLiteral("001"));
    EXPECT_EQ(m.checkForCallsign(q)->text, QStringLiteral("*** Needed station ***"));
    // With RTTY logged, the same call on PSK must still be needed, because the dupe key includes
    // the mode.
    h.save(h.record({.call = "G3ABC", .band = "10m", .mode = "RTTY"}));
    C_QsoClass psk = h.record({.call = "G3ABC", .band = "10m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** Needed station ***"));
    C_QsoClass fifteen = h.record({.call = "G3ABC", .band = "15m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(fifteen)->text, QStringLiteral("*** Band is not allowed ***"));
    q.qrg = 28085;
    // Four characters, of which the line keeps 599. The sent number 0012345 is likewise cut to
    // 001234, while the received 599 012 is printed whole although it is seven characters long.
    q.rstTx = QStringLiteral("5999");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 28085 RY 2024-03-05 1000 DL1ABC        599 001234 G3ABC         599 599 012 0\r\n");
}
