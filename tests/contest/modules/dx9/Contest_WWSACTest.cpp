// WW Sideband Activity: points by the received category (case-sensitive),
// SSB only on seven bands with the band refusal first, the WPX prefix once
// per log, the Cabrillo line that ends with the category. Values by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_WWSAC.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks Contest_WWSAC in two ways. The case table sends short logs through runOnEveryRoad and
// compares points, prefixes, dupes and typing banners with values worked out by hand. The other
// tests build a ModuleHarness and ask the module directly about category validity, names, Cabrillo
// text and statistics. Both ways create the module through the same factory and settings, so a
// changed setting reaches the table and the direct tests alike. In a harness, record builds a QSO
// and save puts it into the log, so a QSO that is only recorded does not count as worked.
class WwsacModule : public ::testing::Test {
protected:
    // Runs before each test, so a zone setting left by an earlier test in the same process does
    // not carry over into the times built here.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Hands out a recipe instead of a module: the caller supplies the context when it wants an
// instance, and each call of the lambda makes a separate one.
ModuleFactory wwsacFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_WWSAC>(ctx); };
}

// The value comes back as the sent exchange: nextNumberToSendFor is expected to return this same
// OM further down.
const std::vector<std::pair<QString, QString>> kWwsacSettings{{QStringLiteral("ExchangeToSend"), QStringLiteral("OM")}};

// Fields left out of a QSO take the harness defaults, which the cases rely on: no mode means CW,
// no band means 20 m, no time means 10:00. Expected rows are numbered as the log stands after the
// last step, so in the delete case row 0 is the former row 1. Banner steps are numbered from 0
// over all steps, saved QSOs included.
std::vector<ModuleCase> wwsacCases()
{
    // Setting a multiplier field to this states that it must be empty, while leaving the field out
    // states nothing. The first case omits m1 on its first four rows although they do earn
    // prefixes.
    const QString none;
    // The first case adds up as 1 + 5 + 10 + 15 + 0 + 0 = 31 points, yet six multipliers, K1 to
    // K6: an unlisted category costs the points but not the prefix. In the 20 m and 40 m case pm1
    // keeps the candidate I2 on the second row while m1 stays empty, and after a delete that row
    // can take the credit over.
    return {
        {.name = "one row per category: OM 1, YL 5, Y 10, YYL 15; anything else 0",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "K1ABC", .mode = "SSB", .rx = "OM"}}, {.q = {.call = "K2DEF", .time = "10:01", .mode = "SSB", .rx = "YL"}},
                   {.q = {.call = "K3GHI", .time = "10:02", .mode = "SSB", .rx = "Y"}},
                   {.q = {.call = "K4JKL", .time = "10:03", .mode = "SSB", .rx = "YYL"}},
                   {.q = {.call = "K5MNO", .time = "10:04", .mode = "SSB", .rx = "yl"}},
                   {.q = {.call = "K6PQR", .time = "10:05", .mode = "SSB", .rx = "XYL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 5}, {.row = 2, .p1 = 10}, {.row = 3, .p1 = 15},
                             {.row = 4, .p1 = 0, .m1 = QStringLiteral("K5")}, {.row = 5, .p1 = 0}},
                    .qsoPoints = 31,
                    .multipliers = 6}},
        {.name = "6 m is a contest band",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "I2AB", .band = "6m", .mode = "SSB", .rx = "YL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("I2")}}}},
        // The dupe still holds the prefix the CW QSO could not give (a dupe is credited like any QSO).
        {.name = "a CW QSO has no points and no prefix, and makes a later SSB one a dupe",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "I2AB", .rx = "OM"}}, {.q = {.call = "I2AB", .time = "10:01", .mode = "SSB", .rx = "OM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("I2")}},
                    .multipliers = 1}},
        {.name = "30 m: no points, no prefix",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "I2AB", .band = "30m", .mode = "SSB", .rx = "YL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "a prefix on 20 m and 40 m is credited once, on the 20 m QSO",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "I2AB", .mode = "SSB", .rx = "OM"}},
                   {.road = Road::Type, .q = {.call = "I2XY", .band = "40m", .time = "10:05", .mode = "SSB"}},
                   {.q = {.call = "I2XY", .band = "40m", .time = "10:05", .mode = "SSB", .rx = "OM"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("I2")}, {.row = 1, .m1 = none, .pm1 = QStringLiteral("I2")}},
                    .banners = {{.step = 1, .text = none}},
                    .multipliers = 1}},
        {.name = "deleting the holder hands the prefix on",
         .settings = kWwsacSettings,
         .steps = {{.q = {.call = "I2AB", .mode = "SSB", .rx = "OM"}}, {.q = {.call = "I2XY", .band = "40m", .time = "10:05", .mode = "SSB", .rx = "OM"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("I2")}}, .multipliers = 1}},
        {.name = "typing: band refusal first, then the mode refusal, a new prefix, nothing for a one-letter call",
         .settings = kWwsacSettings,
         .steps = {{.road = Road::Type, .q = {.call = "I2AB", .band = "30m"}},
                   {.road = Road::Type, .q = {.call = "I2AB"}},
                   {.road = Road::Type, .q = {.call = "I2AB", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "I", .mode = "SSB"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** SSB QSOs only ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** New Prefix ***")},
                                {.step = 3, .text = none}}}},
    };
}

} // namespace

TEST_F(WwsacModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(wwsacFactory(), wwsacCases());
    // Pins that the module declares no divergence. The table must then carry no decision label
    // either, so adding one on either side means changing this test.
    EXPECT_TRUE(Contest_WWSAC::rules({}).divergences.empty());
    EXPECT_EQ(caseLabels(wwsacCases()), QStringList());
}

TEST_F(WwsacModule, CategoryValidityIsCaseSensitive)
{
    ModuleHarness h(wwsacFactory(), kWwsacSettings);
    // Besides the four listed categories come near misses: other case, a trailing blank, one
    // letter too many. Folding case, trimming or matching only the start of the text in the module
    // would make one of them pass as valid.
    for (const char *rx : {"OM", "YL", "Y", "YYL", "yl", "", "YL ", "OMX"}) {
        C_QsoClass q = h.record({.call = "I2AB", .mode = "SSB", .rx = rx});
        // Wrapping rx in a QByteArray makes == compare the characters; two plain char pointers
        // would compare addresses.
        const bool listed = QByteArray(rx) == "OM" || QByteArray(rx) == "YL" || QByteArray(rx) == "Y" ||
                            QByteArray(rx) == "YYL";
        EXPECT_EQ(h.module().m1IsValidForQso(q), listed) << rx;
        // The second multiplier check does not depend on the category and has to hold for every
        // text in the list.
        EXPECT_TRUE(h.module().m2IsValidForQso(q));
    }
}

TEST_F(WwsacModule, NamesScoreBoardAndCabrilloEndingWithTheCategory)
{
    ModuleHarness h(wwsacFactory(), kWwsacSettings);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("OM"));
    // No suggestion is expressed as nullopt here, and the missing second score board name below
    // works the same way.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I2AB"})), std::nullopt);
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("WWSAC"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("SSB")), std::nullopt);
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("wpxprefix"));
    EXPECT_EQ(m.sbMultiName_1_2(), QStringLiteral("prefix"));
    // Asked before anything is saved, with an empty list. The same call returns 1 once the log
    // holds one SSB QSO with a new prefix.
    EXPECT_EQ(m.sbMulti_1({}), 0);
    EXPECT_EQ(m.contestName(), QStringLiteral("WWSAC"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("AutoSave_WWSAC"));
    EXPECT_EQ(m.cab_Category_Overlay(),
              QStringList({"Do not use", "Youth overlay", "Youth YL overlay", "YL overlay"}));
    EXPECT_EQ(m.cab_Location_Hint(), QString(QLatin1String("")));

    h.save(h.record({.call = "I2AB", .mode = "SSB", .rx = "YYL", .tx = "OM"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 1);
    // The two QSOs for Cabrillo are never saved; the writer works on the list it is given. That is
    // why frequency and sent exchange are set by hand here.
    C_QsoClass a = h.record({.call = "K1ABC", .mode = "SSB", .rx = "YYL"});
    a.qrg = 14250;
    // Nine characters against a field of six, so the line shows OM1234 with the call still in its
    // column. The second QSO sends only OM and shows the padding for the same field.
    a.numAllTx = QStringLiteral("OM1234567");
    C_QsoClass b = h.record({.call = "K2DEF", .time = "10:01", .mode = "SSB", .rx = "Y"});
    b.qrg = 14251;
    b.numAllTx = QStringLiteral("OM");
    // Sent exchange cut to six; nothing follows the category.
    EXPECT_EQ(m.makeCabrilloFromQsos({a, b}, QStringLiteral("DL1ABC")).toStdString(),
              std::string("QSO: 14250 PH 2024-03-05 1000 DL1ABC        599 OM1234 K1ABC         599 YYL\r\n"
                          "QSO: 14251 PH 2024-03-05 1001 DL1ABC        599 OM     K2DEF         599 Y\r\n"));
}

TEST_F(WwsacModule, StatisticsHaveSevenBandRowsAndTheMultiRow)
{
    ModuleHarness h(wwsacFactory(), kWwsacSettings);
    // The harness hands out the base type, and the pointer form of the cast yields null for any
    // other module, so the assert ends the test before m is used.
    auto *m = dynamic_cast<Contest_WWSAC *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "I2AB", .band = "6m", .mode = "SSB", .rx = "YL"}));
    // Same call, band and mode one minute later, so this is a dupe worth nothing: the 6 m row
    // shows 1 and 5 in its first two number columns, not 2 and 10.
    h.save(h.record({.call = "I2AB", .band = "6m", .time = "10:01", .mode = "SSB", .rx = "YL"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // Update, wait, read is the order to keep: the snapshot is taken only after the wait has
    // returned.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // Guards the fixed positions used next. The band rows start at 0 and end with 6 m at 6, the
    // multiplier row is 8 and the sum row 9.
    ASSERT_EQ(table->size(), 10);
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("6m:"), qint64(1), qint64(5), QStringLiteral("2.50"), qint64(1), qint64(2)}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Multi:"), qint64(1), "", "", "", ""}));
    EXPECT_EQ(table->at(9).at(0), QVariant(QStringLiteral("Sum:")));
    EXPECT_EQ(table->at(9).at(3), QVariant(QStringLiteral("5.00")));
}
