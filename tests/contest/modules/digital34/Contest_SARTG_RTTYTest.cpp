// SARTG WW RTTY: points by own entity and continent, entity and call area
// per band, a call once per mode, "Total:" counted from the given list, the
// names and the Cabrillo line. Values are worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_SARTG_RTTY.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class SartgRttyModule : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set before each test and does not
    // depend on which suite ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory sartgFactory() { return digitalFactory<Contest_SARTG_RTTY>(); }

// A German operator with both the entity and the continent set. Cases about a missing setting
// write their own list, since the points depend on both.
const DigitalSettings kSartgGermany = digitalOwn("230", "1");

// Where a station is typed and then saved, the typed step shows the banner before the QSO is in
// the log. The saved QSO would otherwise already hold the credit that the banner announces. In the
// first case steps 0, 2 and 4 are typed, and steps 1, 3 and 5 become rows 0, 1 and 2.
std::vector<ModuleCase> sartgCases()
{
    const QString none;
    const QString ja = QStringLiteral("JA");
    // The first case has three multipliers: JA, JA1 and JA2. The points by distance are 5 + 10 +
    // 15 + 15 = 45. Without an own continent, the unresolved call gets 10, G3ABC 15 and DL1XY 5,
    // together 30; the own entity is tested before the continent, or DL1XY would get 15. After the
    // deletion, K4XYZ moves up to row 0 and holds both K and K4, so the count stays 2.
    return {
        {.name = "a first Japanese station is a new entity, another area only a new area, the same area nothing",
         .settings = kSartgGermany,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .mode = "RTTY"}},
                   {.q = {.call = "JA1AA", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "JA2BB", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "JA2BB", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "JA1CC", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "JA1CC", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m1 = ja, .m2 = QStringLiteral("JA1"), .pm1 = ja},
                             {.row = 1, .m1 = none, .m2 = QStringLiteral("JA2")},
                             {.row = 2, .m1 = none, .m2 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New DXCC ***")},
                                {.step = 2, .text = QStringLiteral("*** New call area ***")},
                                {.step = 4, .text = none}},
                    .multipliers = 3}},
        {.name = "own entity 5, own continent 10, elsewhere or unknown 15",
         .settings = kSartgGermany,
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "XX9XX", .time = "10:03", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 15},
                             {.row = 3, .p1 = 15, .m1 = none}},
                    .qsoPoints = 45}},
        // Nor is a continent set: the unknown continent 0 is the own one.
        {.name = "with no own entity set, an unknown station is no own-entity QSO",
         .settings = {},
         .steps = {{.q = {.call = "XX9XX", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}}},
         .decision = "own-entity-by-number"},
        {.name = "no own continent: an unknown continent is the own one (10), a known one another (15)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "XX9XX", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 15}, {.row = 2, .p1 = 5}}, .qsoPoints = 30}},
        {.name = "the same call in PSK after RTTY is no dupe but scores and credits nothing",
         .settings = kSartgGermany,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "G3ABC", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "160 m is refused, scores nothing and has no candidates",
         .settings = kSartgGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "160m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "deleting the QSO that holds an area hands the area on",
         .settings = kSartgGermany,
         .steps = {{.q = {.call = "K4ABC", .band = "40m", .mode = "RTTY"}},
                   {.q = {.call = "K4XYZ", .band = "40m", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("K4")}}, .multipliers = 2}},
    };
}

} // namespace

TEST_F(SartgRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(sartgFactory(), sartgCases());
    // Fails when the module declares a decision that no case is labelled with, or the other way
    // round. One label is in use here, so no sorting is needed.
    EXPECT_EQ(caseLabels(sartgCases()), digitalDeclaredLabels<Contest_SARTG_RTTY>());
}

TEST_F(SartgRttyModule, TotalCountsTheGivenListWhileSumAddsTheBands)
{
    ModuleHarness h(sartgFactory(), kSartgGermany);
    auto *m = dynamic_cast<Contest_SARTG_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Gives known credits: K and K4 on 40 m, K and K4 again on 20 m because they count per band,
    // and G on 20 m, which brings an entity but no call area.
    h.save(h.record({.call = "K4ABC", .band = "40m", .mode = "RTTY"}));
    h.save(h.record({.call = "K4XYZ", .band = "20m", .time = "10:01", .mode = "RTTY"}));
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:02", .mode = "RTTY"}));
    // The window shows 20 m only: "Total:" counts that list, not the log.
    C_QsoList twenty;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("20m"))
            twenty << q;
    m->updateQsoStatsForAllQsos(twenty, 0);
    // The table is read only after the pending statistics are done.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    // Checked first because the rows below are taken by position. The bands start at 80 m, so 20 m
    // stands at index 2.
    ASSERT_EQ(t->size(), 8);
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(1), qint64(2), qint64(0), qint64(2)}));
    // K and G are the two entities and K4 is the one area in the list passed in. The last three
    // cells are empty texts.
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Total:"), qint64(2), qint64(1), "", "", ""}));
    // Equal to the 20 m row, as no other band is in the list. With the 40 m QSO included, the sums
    // per band would be 3 entities and 2 areas.
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(2), qint64(0), qint64(2)}));
    // Unlike the table, this gets the whole log and counts entities and areas together: 2 on 40 m
    // plus 3 on 20 m. That leaves 0 for the second counter.
    EXPECT_EQ(m->sbMulti_1(h.rows()), 5);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
}

TEST_F(SartgRttyModule, NamesBannersAndCabrillo)
{
    ModuleHarness h(sartgFactory(), kSartgGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("WAPC"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("SARTG-RTTY"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    // No name at all, in line with the second counter that stays at 0.
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    // 160 m is missing because the contest refuses that band.
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80m", "40m", "20m", "15m", "10m"}));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList{QStringLiteral("ONE")});
    // The sent number has seven characters to show that the Cabrillo line prints it in full, with
    // a single space before the call.
    C_QsoClass q = h.record({.call = "G3ABC", .mode = "RTTY", .rx = "012", .tx = "1234567"});
    // After the exchange an empty banner (the line is cleared), never nothing.
    const BannerReply after = m.checkAfterNumRx(q);
    // The reply must exist before its text is read; the empty text is then compared as a value of
    // its own.
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->text, QString());
    // Asked while the log is still empty, so there is no earlier QSO to take a number from.
    EXPECT_EQ(m.getSuggestedRxNumber(q), std::nullopt);
    // Has to come before the PSK check: the banner below is about a call that is already in the
    // log in another mode.
    h.save(h.record({.call = "G3ABC", .mode = "RTTY"}));
    C_QsoClass psk = h.record({.call = "G3ABC", .mode = "PSK"});
    // The station is announced as needed in PSK because that is no dupe, even though such a QSO
    // brings neither points nor credits, as the cases show.
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** Needed station ***"));
    q.qrg = 14085;
    // Built from q itself, the record with the exchange numbers, and not from the QSO saved in
    // between, which has none.
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 1234567 G3ABC        599 012\r\n");
}
