// North American Sprint: the North America rule (the own entity plays no
// part), the exchange of exactly three words, each station once per band in
// any mode on 80, 40 and 20 m, entities and states once in the whole
// contest, the serial sent, the statistics read from the log, the names it
// shares with other modules and the Cabrillo line. Values worked out by
// hand from the rules.
#include <gtest/gtest.h>

#include <QVariant>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/qp30/Contest_NA_Sprint.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;
using tvk::test::qsoparty::partyCabrilloLine;

namespace {

class NaSprintModule : public ::testing::Test {
protected:
    // GoogleTest calls this ahead of the test body, so the time zone is set before a harness
    // exists and before clock texts such as 10:01 turn into times.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory sprintFactory() { return clubFactory<Contest_NA_Sprint>(); }

using Rows = std::vector<std::pair<QString, QString>>;
// Settings rows for the operator's own side: entity number, continent and the text to send. The
// cases use 291 with 2 for a W station, 230 with 1 for Europe and 110 with 6 for Hawaii. The
// exchange carries no serial; the module puts that in front, as SerialSentAndNames checks.
Rows sprintSide(const char *adif, const char *continent, const char *exchange = "JOE CT")
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(exchange)}};
}

// Case table for runOnEveryRoad. A step that names no band, mode or time is a 20 m CW QSO at
// 10:00, so the steps spell out just what differs. Row numbers in the expectations follow the
// order of saving, not the clock, and close up after a deletion.
std::vector<ModuleCase> sprintCases()
{
    const QString none = QStringLiteral("");
    const Rows w = sprintSide("291", "2");
    const Rows eu = sprintSide("230", "1");
    // Two cases worth tracing. PQ and QC are two codes of one province, so VE2AA sending PQ is
    // credited QC, and VE2BB sending QC a minute later on 40 m gets nothing. In the last case K1AA
    // holds CT from 10:00; once it is deleted, row 0 is K2AA at 10:20 and row 1 is K3AA at 10:10.
    // The earlier time wins, so CT goes to row 1 although that QSO was saved later and on 80 m.
    return {
        {.name = "outside North America: W scores, Europe does not, Hawaii does",
         .settings = eu,
         .steps = {{.q = {.call = "K1ABC", .rx = "001 BOB CT"}}, {.q = {.call = "G3AA", .time = "10:01", .rx = "002 TOM DX"}},
                   {.q = {.call = "KH6AA", .time = "10:02", .rx = "003 KAI HI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = "CT"}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 1, .m2 = "HI"}},
                    .qsoPoints = 2, .multipliers = 2}},
        {.name = "an operator in Hawaii outside continent 2 is refused Europe too",
         .settings = sprintSide("110", "6"),
         .steps = {{.q = {.call = "G3AA", .rx = "001 TOM DX"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "002 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 1}}, .qsoPoints = 1}},
        {.name = "CW then SSB on 40 m is a dupe; 20 m is a new QSO but not a new state",
         .settings = w,
         .steps = {{.q = {.band = "40m", .rx = "001 BOB CT"}},
                   {.q = {.band = "40m", .time = "10:05", .mode = "SSB", .rx = "002 BOB CT"}},
                   {.q = {.time = "10:06", .rx = "003 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = "CT"}, {.row = 1, .p1 = 0, .dupe = true, .m2 = none},
                             {.row = 2, .p1 = 1, .dupe = false, .m2 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "a North American entity once in the contest; Europe gives no multiplier",
         .settings = w,
         .steps = {{.q = {.call = "KP4AA", .band = "80m", .rx = "001 JOSE DX"}},
                   {.q = {.call = "KP4BB", .time = "10:01", .rx = "002 LUIS DX"}},
                   {.q = {.call = "G3AA", .time = "10:02", .rx = "003 TOM DX"}}},
         .expect = {.rows = {{.row = 0, .m1 = "KP4"}, {.row = 1, .m1 = none, .pm1 = "KP4"}, {.row = 2, .p1 = 1, .m1 = none}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "an exchange of two or four words, or with two blanks in a row, gives no location",
         .settings = w,
         .steps = {{.q = {.call = "K1AA", .rx = "001 CT"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "001 MARY ANN CT"}},
                   {.q = {.call = "K3AA", .time = "10:02", .rx = "001  BOB CT"}},
                   {.q = {.call = "K4AA", .time = "10:03", .rx = " 001 BOB CT  "}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = none}, {.row = 1, .p1 = 1, .m2 = none},
                             {.row = 2, .p1 = 1, .m2 = none}, {.row = 3, .p1 = 1, .m2 = "CT"}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "off the three bands: no points, no dupe, no candidate",
         .settings = w,
         .steps = {{.q = {.band = "15m", .rx = "001 BOB CT"}}, {.q = {.band = "15m", .time = "10:05", .rx = "002 BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m2 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        {.name = "an alias is credited as its main code",
         .settings = w,
         .steps = {{.q = {.call = "VE2AA", .rx = "001 ANN PQ"}}, {.q = {.call = "VE2BB", .band = "40m", .time = "10:01", .rx = "002 SUE QC"}}},
         .expect = {.rows = {{.row = 0, .m2 = "QC"}, {.row = 1, .m2 = none}}, .multipliers = 1},
         .decision = "QP-STATE-GROUP-FIRST"},
        {.name = "deleting the state's holder passes it to the next QSO by time on any band",
         .settings = w,
         .steps = {{.q = {.call = "K1AA", .rx = "001 BOB CT"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "002 ANN CT"}},
                   {.q = {.call = "K3AA", .band = "80m", .time = "10:10", .rx = "003 SAM CT"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = "CT"}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(NaSprintModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = sprintCases();
    runOnEveryRoad(sprintFactory(), cases);
    // One case carries a decision label. A new case with another label makes this fail until the
    // list here names it too.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-STATE-GROUP-FIRST"}));
}

TEST_F(NaSprintModule, SerialSentAndNames)
{
    struct Next {
        const char *exchange;
        std::vector<const char *> sent;
        const char *next;
    };
    // The next serial is one above the highest sent, not above the latest: after 041, 042 and 7 it
    // is 043, while counting on from the last QSO would give 008 and counting the QSOs would give
    // 004.
    const Next next[] = {
        {"JOE CT", {}, "001 JOE CT"},
        {"JOE CT", {"041 JOE CT", "042 JOE CT", "7 JOE CT"}, "043 JOE CT"},
        {"", {}, "001 "},  // the blank is written also without an exchange
        {"JOE CT", {"ABC JOE CT"}, "001 JOE CT"},  // a serial that is no number counts 0
    };
    for (const Next &n : next) {
        SCOPED_TRACE(n.exchange);
        // A new harness for each row, so that serials sent in one row don't raise the number
        // expected in the next.
        ModuleHarness h(sprintFactory(), sprintSide("291", "2", n.exchange));
        int i = 0;
        for (const char *tx : n.sent) {
            C_QsoClass q = h.record({.rx = "001 BOB CT", .tx = tx});
            // Calls run K1AA, K2AA, K3AA, so the saved QSOs don't repeat one station on one band.
            q.callsign = QStringLiteral("K%1AA").arg(++i);
            h.save(q);
        }
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(n.next));
    }

    ModuleHarness h(sprintFactory(), sprintSide("291", "2"));
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("LZ DX"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_NCCC-Sprint_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("NA-SPRINT-SSB"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("NA-SPRINT-CW"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("RTTY")), QStringLiteral("NA-SPRINT-RTTY"));
    EXPECT_FALSE(m.contestSupportsRtcs());
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80M", "40M", "20M"}));
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Control number logging note:"),
                     QStringLiteral("Enter in this sequence separated by a space: Serial number - Name - State/Prov./DX")}));

    h.save(h.record({.call = "K1AA", .band = "40m", .rx = "007 BOB CT"}));
    // The K1AA typed here is on 20 m and the stored one on 40 m, so the suggestion reaches across
    // bands. It returns the whole old text, including the serial 007.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1AA"})), QStringLiteral("007 BOB CT"));
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    C_QsoClass fifteen = h.record({.call = "K2AA", .band = "15m"});
    // Filled beforehand to show that the check empties both fields on a band outside the contest;
    // with empty fields the test could not tell.
    fifteen.pm1 = fifteen.pm2 = QStringLiteral("x");
    EXPECT_EQ(m.checkForDxccWhileTyping(fifteen), band);
    EXPECT_TRUE(fifteen.pm1.isEmpty() && fifteen.pm2.isEmpty());
    // The state is held on 40 m, so on 20 m it is no longer new.
    C_QsoClass typed = h.record({.call = "K3AA", .rx = "002 SAM CT"});
    // K3AA is not saved; its candidates are worked out from the typed text before the banner is
    // asked for.
    m.makePossMultiInfos(typed);
    EXPECT_EQ(m.checkAfterNumRx(typed), BannerReply(Banner{}));
}

// The log holds CT on 80 m, CT again on 20 m, the same 20 m station in SSB as a dupe, and KP4 as
// an entity. Three QSOs score and two multipliers stand, which gives 3 x 2 = 6.
TEST_F(NaSprintModule, StatisticsFromTheLogAndRecount)
{
    ModuleHarness h(sprintFactory(), sprintSide("291", "2"));
    h.save(h.record({.call = "K1AA", .band = "80m", .rx = "001 BOB CT"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .rx = "002 ANN CT"}));
    h.save(h.record({.call = "K2AA", .time = "10:02", .mode = "SSB", .rx = "003 ANN CT"}));
    h.save(h.record({.call = "KP4AA", .time = "10:03", .rx = "004 JOSE DX"}));
    h.recount();
    // A cast to a reference throws std::bad_cast when the type does not fit, so a module of
    // another kind fails the test here.
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // The snapshot is taken after this wait, so that it holds the finished update.
    m.waitForStatistics();
    const StatTableSnapshot stats = m.arrayStatistic();
    // Stops the test on a wrong size, since the checks below index rows up to 6.
    ASSERT_EQ(stats->size(), 7);
    // Turns one row into texts so that labels and numbers compare alike; the mid calls then leave
    // later columns out of the comparison.
    auto cells = [&](int row) {
        QStringList out;
        for (const QVariant &v : stats->at(row))
            out << v.toString();
        return out;
    };
    EXPECT_EQ(cells(0).mid(0, 4), QStringList({"80m:", "1", "0", "1"}));
    EXPECT_EQ(cells(2).mid(0, 4), QStringList({"20m:", "2", "1", "3"}));
    EXPECT_EQ(cells(4).mid(0, 4), QStringList({"Sum:", "3", "1", "4"}));
    EXPECT_EQ(cells(5).mid(0, 2), QStringList({"DX:", "1"}));
    EXPECT_EQ(cells(6).mid(0, 2), QStringList({"States:", "1"}));
    // The state stays on its earliest QSO after the recount.
    EXPECT_EQ(h.rows().at(0).m2, QStringLiteral("CT"));
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("3 QSO points x 2 multipliers"),
                                               QStringLiteral("= 6 total points")}));
    EXPECT_EQ(m.getTableColumnsForMulti1(400).size(), 2);
}

TEST_F(NaSprintModule, CabrilloLine)
{
    ModuleHarness h(sprintFactory(), sprintSide("291", "2"));
    // Columns from 1: serial sent 42, name 47, location 58, call 62,
    // serial 73, name 79, location 89; no transmitter.
    struct Row {
        const char *name;
        HQ q;
        // In kHz; the fraction doesn't reach the line, so 14025.3 prints as 14025.
        double qrg;
        // Expected text without its line end, which is added at the comparison.
        const char *line;
    };
    // SSB is written as PH. With two received words the text is not split: 012 ANN begins in the
    // serial's column, and blanks fill the rest of the name and location columns.
    const Row rows[] = {
        {"20 m CW", {.rx = "012 ANN BC", .tx = "007 JOE CT"}, 14025.3,
         "QSO: 14025 CW 2024-03-05 1000 W1AW       007  JOE        CT  K1ABC      012   ANN       BC"},
        {"an exchange of two words stays whole in the first field",
         {.band = "40m", .mode = "SSB", .rx = "012 ANN", .tx = "007 JOE CT"}, 7150.0,
         "QSO:  7150 PH 2024-03-05 1000 W1AW       007  JOE        CT  K1ABC      012 ANN         "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(partyCabrilloLine(h, r.q, r.qrg, QStringLiteral("W1AW")), QString::fromLatin1(r.line) + "\r\n");
    }
}
