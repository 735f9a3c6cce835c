// RSGB Low Power Contest: points by the reported power and a portable or
// mobile call, the band gate after the dupe test, the two-field exchange in
// both directions, the single score line, the statistics, the suggestion,
// the band limits and the Cabrillo line. Values are worked out by hand from
// the contest's rules.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/national28/Contest_RSGB_Low_Pwr.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Scores a QSO by the power the other station reports, read from the second field of its exchange,
// so the points depend on how that exchange is split. Low power gives 10 points, or 15 with a
// portable or mobile call, and other counted QSOs give 5. The case table goes through a loop that
// also compares the ways of entry and the recount; the remaining tests take the power reader,
// exchange, banners, statistics and Cabrillo line one at a time.
class RsgbLowPowerModule : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set before each test instead of relying
    // on whatever ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory lowPowerFactory()
{
    // Each call builds a new module for the given context, so repeated runs of one case do not
    // share a module.
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_RSGB_Low_Pwr>(ctx); };
}

// The limit is tried from both sides: 10 W gives 10 points and 10.5 W gives 5. A missing or
// unreadable power is read as 0, and 0 does not count as low power, so it gives 5, while -3 gives
// 10. A portable call adds nothing without low power.
std::vector<ModuleCase> lowPowerCases()
{
    // A single blank divides the exchange. A doubled blank leaves an empty part in the middle,
    // which makes three parts instead of two, and the power is lost. In the edit to 20 m, row 0
    // leaves 40 m, row 1 becomes the first QSO there and gets its 10 points, 20 in all.
    return {
        {.name = "5 W from a portable station on 40 m: 15 points",
         .steps = {{.q = {.call = "G3XYZ/P", .band = "40m", .rx = "001 5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .dupe = false}}, .qsoPoints = 15, .multipliers = 1}},
        {.name = "the same portable station reporting 100 W, or nothing: 5 points",
         .steps = {{.q = {.call = "G3XYZ/P", .band = "40m", .rx = "001 100"}},
                   {.q = {.call = "G3XYZ/P", .band = "80m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 5}}, .qsoPoints = 10}},
        {.name = "W for the decimal point: 0W5 is half a watt, 10 points fixed",
         .steps = {{.q = {.call = "G4AAA", .band = "20m", .rx = "007 0W5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}}}},
        {.name = "mobile and maritime mobile count as portable",
         .steps = {{.q = {.call = "G4AAA/M", .band = "20m", .rx = "007 3"}},
                   {.q = {.call = "G4BBB/MM", .band = "20m", .time = "10:01", .rx = "008 3"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15}, {.row = 1, .p1 = 15}}}},
        {.name = "10 W is low power, 10.5 W is not",
         .steps = {{.q = {.call = "G4AAA", .band = "20m", .rx = "001 10"}},
                   {.q = {.call = "G4BBB", .band = "20m", .time = "10:01", .rx = "002 10.5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 5}}}},
        {.name = "kept: a lower-case w is no decimal point and a negative power is low power",
         .steps = {{.q = {.call = "G4AAA", .band = "20m", .rx = "001 0w5"}},
                   {.q = {.call = "G4BBB", .band = "20m", .time = "10:01", .rx = "002 -3"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 10}}},
         .decision = "look-only-slips"},
        {.name = "doubled blanks or three fields: the exchange is one field, no power",
         .steps = {{.q = {.call = "G4AAA", .band = "20m", .rx = "001  5"}},
                   {.q = {.call = "G4BBB", .band = "20m", .time = "10:01", .rx = "001 5 X"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 5}}}},
        {.name = "the same call on 80 m again is a dupe, on 20 m it is not",
         .steps = {{.q = {.call = "G4AAA", .band = "80m", .rx = "001 5"}},
                   {.q = {.call = "G4AAA", .band = "80m", .time = "10:01", .rx = "002 5"}},
                   {.q = {.call = "G4AAA", .band = "20m", .time = "10:02", .rx = "003 5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 10, .dupe = false}},
                    .qsoPoints = 20}},
        {.name = "deleting the first of a pair gives the second its points back",
         .steps = {{.q = {.call = "G4AAA", .band = "80m", .rx = "001 100"}},
                   {.q = {.call = "G4AAA", .band = "80m", .time = "10:01", .rx = "002 5"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false}}, .qsoPoints = 10}},
        {.name = "15 m is stored with 0 points",
         .steps = {{.q = {.call = "G4AAA", .band = "15m", .rx = "001 5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}}, .qsoPoints = 0}},
        {.name = "an edit of the power re-rates the QSO",
         .steps = {{.q = {.call = "G4AAA", .band = "40m", .rx = "001 100"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("001 5"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 10}}}},
        {.name = "an edit to another band leaves the old band's next QSO counted",
         .steps = {{.q = {.call = "G4AAA", .band = "40m", .rx = "001 5"}},
                   {.q = {.call = "G4AAA", .band = "40m", .time = "10:01", .rx = "002 5"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("20m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false}, {.row = 1, .p1 = 10, .dupe = false}},
                    .qsoPoints = 20}},
    };
}

} // namespace

TEST_F(RsgbLowPowerModule, CasesHoldOnEveryRoad)
{
    const ModuleFactory f = lowPowerFactory();
    // Each case is put to four checks: its own expectations, a comparison of the roads, and the
    // recount with and without the extra flag. The comparisons return the differences they find,
    // so an empty list is a pass.
    for (const ModuleCase &c : lowPowerCases()) {
        runModuleCase(f, c);
        EXPECT_TRUE(twinRoadDifferences(f, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(f, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(f, c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_RSGB_Low_Pwr::rules({}).divergences)
        declared << d.label;
    // The check goes one way: a label used by a case must be declared in the rules, but a declared
    // label that no case uses goes unnoticed here.
    for (const QString &label : caseLabels(lowPowerCases()))
        EXPECT_TRUE(declared.contains(label)) << label.toStdString();
}

TEST_F(RsgbLowPowerModule, ReportedPowerTexts)
{
    struct Case {
        const char *text;
        double watts;
    };
    // A capital W stands for the decimal point: 0W5 gives 0.5, 5W gives 5 and W5 gives 0.5. Only
    // the part that reads as a number counts, so 1.2.3 gives 1.2 and 0w5 gives 0. Empty text gives
    // 0 too, the same value as no reported power.
    const Case cases[] = {{"5", 5},     {"0W5", 0.5}, {"5W", 5},   {"10.5", 10.5}, {"", 0},   {"-3", -3},
                          {"QRP", 0},   {"0w5", 0},   {"W5", 0.5}, {"1.2.3", 1.2}, {"100", 100}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Contest_RSGB_Low_Pwr::reportedPower(QString::fromLatin1(c.text)), c.watts) << c.text;
}

TEST_F(RsgbLowPowerModule, ExchangeSerialAndSuggestion)
{
    ModuleHarness h(lowPowerFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("5W")}});
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001 5W"));
    // Received: trimmed and written back, then two fields; sent: two fields.
    C_QsoClass q = h.record({.call = "G4AAA", .band = "40m", .rx = "  012 0W5 ", .tx = "001 5W"});
    // makeNumTxInfos has to overwrite this text. It splits the sent exchange and
    // makePossMultiInfos the received one; neither waits for the other, and the Cabrillo test
    // calls them in the opposite order.
    q.num2Tx = QStringLiteral("stale");
    m.makePossMultiInfos(q);
    m.makeNumTxInfos(q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("012 0W5"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("012"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("0W5"));
    EXPECT_EQ(q.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(q.num2Tx, QStringLiteral("5W"));
    // A sent exchange of one field clears the second, never keeps an older one.
    C_QsoClass one = h.record({.call = "G4AAA", .band = "40m", .rx = "012", .tx = "001"});
    one.num2Tx = QStringLiteral("5W");
    m.makeNumTxInfos(one);
    EXPECT_EQ(one.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(one.num2Tx, QString());
    h.save(q);
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002 5W"));
    // The suggestion is the power alone, without the serial that was logged with it. A call that
    // is not in the log gives nullopt, not an empty text.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4AAA"})), QStringLiteral("0W5"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4ZZZ"})), std::nullopt);

    ModuleHarness empty(lowPowerFactory());
    // Without the setting the blank after the serial stays, so the text ends in a space.
    EXPECT_EQ(empty.module().nextNumberToSendFor(empty.record({})), QStringLiteral("001 "));
}

TEST_F(RsgbLowPowerModule, BannersAndBandLimits)
{
    ModuleHarness h(lowPowerFactory());
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "G4AAA", .band = "80m", .rx = "001 5"});
    EXPECT_EQ(m.checkForCallsign(q), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // There are no multipliers to announce, so this check and the next give an empty banner even
    // for a needed station.
    EXPECT_EQ(m.checkForDxccWhileTyping(q), Banner{});
    EXPECT_EQ(m.checkAfterNumRx(q), Banner{});
    h.save(q);
    // No exchange is given here: call and band are enough to find the dupe.
    C_QsoClass again = h.record({.call = "G4AAA", .band = "80m", .time = "10:05"});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass off = h.record({.call = "G4AAA", .band = "15m"});
    EXPECT_EQ(m.checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    struct Edge {
        double kHz;
        bool out;
    };
    // Both ends of a range are inside: 3510 and 3580 pass, 3509.9 and 3580.1 do not. 21000 is
    // outside, in line with the 0 points for 15 m.
    const Edge edges[] = {{3509.9, true}, {3510, false}, {3580, false}, {3580.1, true}, {7000, false},
                          {7040, false},  {7040.1, true}, {14000, false}, {14060, false}, {14060.1, true},
                          {21000, true}};
    for (const Edge &e : edges)
        EXPECT_EQ(m.frequencyOutOfContest(e.kHz, QStringLiteral("CW")), e.out) << e.kHz;
}

TEST_F(RsgbLowPowerModule, ScoreStatisticsAndNoMultiplierWindows)
{
    ModuleHarness h(lowPowerFactory());
    auto *m = dynamic_cast<Contest_RSGB_Low_Pwr *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("0 total points"), QString()}));
    for (int i = 0; i < 120; ++i) {
        // The record is given a plain char pointer, so these bytes have to live until the save on
        // the next line is done.
        const QByteArray call = "G" + QByteArray::number(i) + "AA";
        h.save(h.record({.call = call.constData(), .band = "40m", .rx = "001 5"}));
    }
    // This repeat on 40 m is a dupe and the next QSO is off the contest bands, so both add 0. That
    // leaves 120 x 10 = 1200 points, and the multiplier of 1 does not change them.
    h.save(h.record({.call = "G0AA", .band = "40m", .time = "11:00", .rx = "001 5"}));
    h.save(h.record({.call = "G0AA", .band = "15m", .time = "11:01", .rx = "001 5"}));
    EXPECT_EQ(m->getMultipliers(), 1);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("1,200 total points"), QString()}));
    EXPECT_FALSE(m->capabilities().supportsMulti[0]);
    EXPECT_TRUE(m->capabilities().allowSpacesRx);
    EXPECT_TRUE(m->getTableColumnsForMulti1(300).isEmpty());

    const QList<TableColumn> cols = m->getTableColumnsForStats(0);
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].title, QStringLiteral("Band"));
    EXPECT_EQ(cols[0].width, 80);
    EXPECT_EQ(cols[3].title, QStringLiteral("Total"));
    EXPECT_EQ(cols[3].width, 78);
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 5);
    // A band without QSOs keeps its row, filled with zeros, so 40 m stays at position 1.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), qint64(0), qint64(0), qint64(0)}));
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), qint64(120), qint64(1), qint64(121)}));
    // The sum leaves out the 15 m QSO: 120 counted and 1 dupe on 40 m make 121, though 122 were
    // saved.
    EXPECT_EQ(table->at(4), QVariantList({QStringLiteral("Sum:"), qint64(120), qint64(1), qint64(121)}));
}

TEST_F(RsgbLowPowerModule, CabrilloLineAndHeaders)
{
    ModuleHarness h(lowPowerFactory());
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "G3XYZ/P", .band = "40m", .rx = "012 0W5", .tx = "001 5W"});
    q.qrg = 7012.3;
    // Only three characters of the report are printed, so 5799 comes out as 579.
    q.rstRx = QStringLiteral("5799");
    // The line shows the two parts of each exchange in columns of their own, so both exchanges are
    // split before the export.
    m.makeNumTxInfos(q);
    m.makePossMultiInfos(q);
    //        0         1         2         3         4         5         6         7         8         9
    //        0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("G4ABC")).toStdString(),
              "QSO:  7012 CW 2024-03-05 1000 G4ABC         599 001  5W     G3XYZ/P       579 012  0W5    0\r\n");
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("RSGB-LOW-POWER")});
    EXPECT_EQ(m.cab_Category_Overlay(), QStringList({"10W FIXED", "10W PORTABLE", "3W FIXED", "3W PORTABLE"}));
    EXPECT_EQ(m.cab_Certificate(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    // The module's own name ends in PWR, while the Cabrillo and ADIF names end in POWER, so one
    // cannot be used for the other.
    EXPECT_EQ(m.contestName(), QStringLiteral("RSGB-LOW-PWR"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_RSGB_LP_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("RSGB-LOW-POWER"));
    EXPECT_FALSE(m.implements(Op::SbName));
}
