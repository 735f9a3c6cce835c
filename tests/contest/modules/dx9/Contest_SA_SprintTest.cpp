// South America Sprint: one point a QSO on 40 and 20 m, dupes per band and
// mode, entities of everybody and prefixes of South Americans per band, the
// line that ends after the received exchange and the summary sheet of the
// worked example. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_SA_Sprint.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks Contest_SA_Sprint in three ways: a case table replayed by the shared runner, a complete
// summary sheet compared character by character, and direct questions about names, answers and the
// Cabrillo line. The case table covers how band and mode separate dupes while entities and
// prefixes are counted by band alone. The summary test saves fifteen contacts and hands the
// harness's rows back to the module. The last test does not save its contact but passes it
// straight to the methods concerned.
class SouthAmericaSprintModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    ExtraCountryRows argentina{{{.prefix = "LU", .dxcc = "LU", .adif = 100, .cnt = "SA", .cq = 13, .itu = 14}}};
};

ModuleFactory sprintFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_SA_Sprint>(ctx); };
}

// Only the two direct tests use this; the cases run without settings, as one point a QSO does not
// depend on the own station. The callsign shows up in the head of the summary sheet.
const std::vector<std::pair<QString, QString>> kSprintSettings{{QStringLiteral("MyCallsign"), QStringLiteral("PY2ZZ")}};

// A step without a band means 20 m, and one without a mode means CW. The steps that look
// incomplete are therefore the ones that move a station to the second contest band.
std::vector<ModuleCase> sprintCases()
{
    const QString none;
    // LU1AA and DL1XY on 40 m make 3 multipliers: LU, LU1 and DL. When LU1 is worked on 40 m and
    // again on 20 m the count is 4, and LU1CC on 20 m adds nothing. XX1AB resolves to no entity
    // but still earns its point. In the typing case LU1AA on 20 m would bring a new prefix too,
    // yet only the country is announced; LU2BB on 40 m has a known country, so the prefix banner
    // appears. The mode edit turns a pair with one dupe into two valid QSOs and 2 points.
    return {
        {.name = "40 m CW, 40 m SSB and 20 m CW are three QSOs; a second 40 m CW one is a dupe",
         .steps = {{.q = {.call = "PY2AA", .band = "40m"}}, {.q = {.call = "PY2AA", .band = "40m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "PY2AA", .time = "10:02"}}, {.q = {.call = "PY2AA", .band = "40m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 3}},
        {.name = "a South American gives entity and prefix, a European only the entity",
         .steps = {{.q = {.call = "LU1AA", .band = "40m"}}, {.q = {.call = "DL1XY", .band = "40m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("LU"), .m2 = QStringLiteral("LU1")},
                             {.row = 1, .m1 = QStringLiteral("DL"), .m2 = none}},
                    .multipliers = 3}},
        {.name = "entity and prefix count again on the other band",
         .steps = {{.q = {.call = "LU1AA", .band = "40m"}}, {.q = {.call = "LU1BB", .time = "10:01"}},
                   {.q = {.call = "LU1CC", .time = "10:02"}}},
         .expect = {.rows = {{.row = 1, .m1 = QStringLiteral("LU"), .m2 = QStringLiteral("LU1")}, {.row = 2, .m1 = none, .m2 = none}},
                    .multipliers = 4}},
        {.name = "15 m: no points, no candidates",
         .steps = {{.q = {.call = "LU1AA", .band = "15m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}}},
        {.name = "an unresolved station gives no entity",
         .steps = {{.q = {.call = "XX1AB", .band = "40m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "deleting the holder hands entity and prefix on",
         .steps = {{.q = {.call = "LU1AA", .band = "40m"}}, {.q = {.call = "LU1BB", .band = "40m", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("LU"), .m2 = QStringLiteral("LU1")}}, .multipliers = 2}},
        {.name = "a mode edit repairs the group the QSO left",
         .steps = {{.q = {.call = "LU1AA", .band = "40m"}}, {.q = {.call = "LU1AA", .band = "40m", .time = "10:01"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.mode = QStringLiteral("SSB"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false}}, .qsoPoints = 2},
         .decision = "edit-repairs-both-groups"},
        {.name = "typing: a new country on each band, then a new South American prefix",
         .steps = {{.q = {.call = "LU1AA", .band = "40m"}},
                   {.road = Road::Type, .q = {.call = "LU1AA", .time = "10:05"}},
                   {.road = Road::Type, .q = {.call = "LU1BB", .band = "40m", .time = "10:05"}},
                   {.road = Road::Type, .q = {.call = "LU2BB", .band = "40m", .time = "10:05"}},
                   {.road = Road::Type, .q = {.call = "LU2BB", .band = "15m", .time = "10:05"}}},
         .expect = {.banners = {{.step = 1, .text = QStringLiteral("*** New country LU ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New Prefix ***")},
                                {.step = 4, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
    };
}

} // namespace

TEST_F(SouthAmericaSprintModule, CasesHoldOnEveryRoad)
{
    // The cases are replayed first; what follows compares labels only and does not touch a log.
    runOnEveryRoad(sprintFactory(), sprintCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_SA_Sprint::rules({}).divergences)
        declared << d.label;
    // The lock is shown by the threads test of the Quorvale module, the
    // summary by its own test below.
    declared.removeAll(QStringLiteral("module-locking"));
    // removeAll leaves the list as it is when the label is absent, so this line does not check
    // that the module declares it.
    declared.removeAll(QStringLiteral("summary-from-given-list"));
    // One label is left on both sides, so no sorting is needed before the comparison by position.
    EXPECT_EQ(declared, caseLabels(sprintCases()));
}

// Ten CW and five SSB QSOs on 40 m with three entities and one prefix:
// 15 points × 4 multipliers = 60. The counts come from the list given, even
// before any statistics job has run.
TEST_F(SouthAmericaSprintModule, SummarySheetOfTheWorkedExample)
{
    ModuleHarness h(sprintFactory(), kSprintSettings);
    // Eight of the ten are DL1 stations, which gives the entities LU, DL and K. Only LU1AA is
    // South American, so a single prefix counts. Swapping a call can change both columns of the
    // sheet.
    const char *calls[] = {"LU1AA", "DL1AA", "K1AA", "DL1AB", "DL1AC", "DL1AD", "DL1AE", "DL1AF", "DL1AG", "DL1AH"};
    int minute = 0;
    // The minute is padded to two digits, giving 10:00 to 10:09. qPrintable points into a
    // temporary that lives until the end of the full expression, so the record has to be built and
    // saved within this one statement.
    for (const char *call : calls)
        h.save(h.record({.call = call, .band = "40m", .time = qPrintable(QStringLiteral("10:%1").arg(minute++, 2, 10, QLatin1Char('0')))}));
    // Reuses calls 5 to 9, DL1AD to DL1AH, so the index ends exactly at the last array element.
    // They were worked in CW before, but SSB counts apart: five more points, no new entity.
    for (int i = 0; i < 5; ++i)
        h.save(h.record({.call = calls[i + 5], .band = "40m", .time = qPrintable(QStringLiteral("11:%1").arg(i, 2, 10, QLatin1Char('0'))), .mode = "SSB"}));
    // Spacing is part of the check, including the line of blanks above the sum. The 20 m row is
    // printed even though nothing was worked there.
    const QString expected = QStringLiteral(
        "***   Contest Summary Sheet   ***\n\n"
        "Callsign: PY2ZZ\n"
        "Contest: SA Sprint Contest\n"
        "Claimed CW QSOs: 10\n"
        "Claimed SSB QSOs: 5\n"
        "Claimed QSO points: 15\n"
        "Claimed DXCCs: 3\n"
        "Claimed Prefixes: 1\n"
        "Claimed final score: 60\n"
        "\n"
        " Band       DXCC      Pfx   CW QSOs SSB QSOs    Total\n"
        " ====================================================\n\n"
        "  40m:        3        1       10        5       15\n"
        "  20m:        0        0        0        0        0\n"
        "                                    \n"
        "  Sum:        3        1       10        5       15\n");
    EXPECT_EQ(h.module().getSummary(h.rows()).toStdString(), expected.toStdString());
    // An empty list gives an empty text and not a sheet full of zeros, even though the module
    // holds fifteen QSOs at this point.
    EXPECT_EQ(h.module().getSummary({}), QString());
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("15 QSO points x 4 multipliers"), QStringLiteral("= 60 total points")}));
}

TEST_F(SouthAmericaSprintModule, NamesAnswersAndTheLineEndingWithTheReceivedExchange)
{
    ModuleHarness h(sprintFactory(), kSprintSettings);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // No value at all is expected: a received serial number cannot be foreseen from the call.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "LU1AA"})), std::nullopt);
    C_QsoClass q = h.record({.call = "LU1AA", .band = "40m"});
    // The empty answer means there is nothing more to enter once the received number is in.
    EXPECT_EQ(m.checkAfterNumRx(q), std::nullopt);
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("Error"));
    EXPECT_TRUE(m.implements(Op::Summary));
    EXPECT_EQ(m.contestName(), QStringLiteral("South America Sprint Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("SA-SPRINT"));
    EXPECT_EQ(m.cab_Category_Overlay(), QStringList({"Do not use", "Novice", "YL", "Radio-Club"}));
    EXPECT_EQ(m.cab_Category_Assisted(), QStringList{QStringLiteral("NON-ASSISTED")});
    // The half kilohertz is there to show rounding: 7025.5 becomes 7026, set right-aligned in five
    // places. The received 17 is written as entered, without leading zeros, and the line ends
    // right after it.
    q.qrg = 7025.5;
    q.numAllTx = QStringLiteral("001");
    q.numAllRx = QStringLiteral("17");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("PY2ZZ")).toStdString(),
              std::string("QSO:  7026 CW 2024-03-05 1000 PY2ZZ         599 001    LU1AA         599 17\r\n"));
}
