// FOC QSO Party: the dupe test before the band test, one point on seven
// bands, the member count of the second score line (which an edit that
// drops the number lowers), statistics and the call-history suggestion.
// Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_FOC_QP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// Checks the FOC module with a case table replayed by expectOnEveryRoad and with direct calls on a
// ModuleHarness. The score has a fixed multiplier of 1, so the tests look instead at the count of
// QSOs that score and at how many of them carry a member number. That count is followed through a
// bulk import, the statistics table and an edit. Each test starts from an empty log of its own.
class FocModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory focFactory() { return clubFactory<Contest_FOC_QP>(); }

using FocRows = std::vector<std::pair<QString, QString>>;
// A name and a number, the same two-part form as the received texts that count as a member below.
FocRows focSettings() { return {{QStringLiteral("ExchangeToSend"), QStringLiteral("JOE 1234")}}; }

std::vector<ModuleCase> focCases()
{
    const FocRows s = focSettings();
    // In the first case 20 m, 15 m and 6 m score one point each and the SSB repeat none, so 3
    // points. The second logs 60 m twice: the first is no dupe though it scores nothing, the
    // second is one, which shows that the dupe test does not depend on the band scoring. In the
    // third, the QSO of 10:10 moves up to row 0 and counts.
    return {
        {.name = "a repeat on 20 m in another mode is a dupe; 15 m and 6 m score",
         .settings = s,
         .steps = {{.q = {.rx = "BOB"}}, {.q = {.time = "10:05", .mode = "SSB", .rx = "BOB"}},
                   {.q = {.band = "15m", .time = "10:06", .rx = "BOB"}}, {.q = {.band = "6m", .time = "10:07", .rx = "BOB"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 1}},
                    .qsoPoints = 3, .multipliers = 1},
         .decision = "mode-or-band-blind-kept"},
        {.name = "30, 17, 12 and 60 m: no points, no dupe; a repeat there is a dupe",
         .settings = s,
         .steps = {{.q = {.band = "30m"}}, {.q = {.band = "17m"}}, {.q = {.band = "12m"}}, {.q = {.band = "60m"}},
                   {.q = {.band = "60m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 3, .p1 = 0, .dupe = false},
                             {.row = 4, .p1 = 0, .dupe = true}},
                    .qsoPoints = 0}},
        {.name = "deleting the first of two QSOs of a call and band makes the second count",
         .settings = s,
         .steps = {{.q = {}}, {.q = {.time = "10:10"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}}, .qsoPoints = 1}},
    };
}

} // namespace

TEST_F(FocModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = focCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(focFactory(), c);
    // Only the first case has a label; a new one in the table must be added here as well.
    EXPECT_EQ(caseLabels(cases), QStringList({"mode-or-band-blind-kept"}));
}

TEST_F(FocModule, MembersInTheScoreLineAndTheStatistics)
{
    ModuleHarness h(focFactory(), focSettings());
    C_QsoList bulk;
    // Gives 25 different calls on one band and one repeat. Records 0 to 9 and record 25 carry a
    // number, 11 in all, but record 25 has the call of record 0 and is a dupe, so 10 members are
    // expected. The blanks around "BOB 1234" check that the text is trimmed before it is split.
    for (int i = 0; i < 26; ++i) {
        // The 26th repeats the first on its band: a dupe with a member number.
        C_QsoClass q = h.record({.rx = i < 10 || i == 25 ? "  BOB 1234 " : "BOB"});
        q.callsign = QStringLiteral("G%1FOC").arg(i == 25 ? 0 : i);
        bulk << q;
    }
    h.bulkImport(bulk);
    Contests &m = h.module();
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("25 total QSOs "), QStringLiteral("10 FOC member")}));
    EXPECT_FALSE(m.implements(Op::ClaimedScore));
    // 25 points times the fixed multiplier of 1.
    EXPECT_EQ(m.getQsoPoints() * m.getMultipliers(), 25);  // the window's claim

    // A cast to a reference throws std::bad_cast on a wrong type, so the test fails here and does
    // not go on with a null pointer.
    auto &module = dynamic_cast<Contest_FOC_QP &>(m);
    module.updateQsoStatsForAllQsos(h.rows(), 6);
    // Has to stand between the update and the snapshot, so that the table read below is the
    // finished one for these rows.
    module.waitForStatistics();
    const StatTableSnapshot table = module.arrayStatistic();
    // An ASSERT because rows 3 and 8 are read next; with a shorter table those reads would go past
    // its end.
    ASSERT_EQ(table->size(), 9);
    QStringList twenty, sum;
    for (const QVariant &v : table->at(3))
        twenty << v.toString();
    for (const QVariant &v : table->at(8))
        sum << v.toString();
    // 25 QSOs that count, 10 of them members, 1 dupe, and 25 + 1 = 26 in all. The sum row is the
    // same because every QSO is on 20 m.
    EXPECT_EQ(twenty, QStringList({"20m:", "25", "10", "1", "26"}));
    EXPECT_EQ(sum, QStringList({"Sum:", "25", "10", "1", "26"}));

    // clear-unproduced-parts: the edit that drops the number no longer leaves it behind.
    h.edit(0, [](C_QsoClass &q) { q.numAllRx = QStringLiteral("BOB"); });
    EXPECT_EQ(h.rows().at(0).num2Rx, QString());
    // Row 0 was one of the ten members, so 10 - 1 = 9, while the QSO itself still counts among the
    // 25. The dupe in the last row has the same call and a number, but does not take its place.
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("25 total QSOs "), QStringLiteral("9 FOC member")}));
}

TEST_F(FocModule, BannersSuggestionsAndNames)
{
    ModuleHarness h(focFactory(), focSettings());
    Contests &m = h.module();
    C_QsoClass typed = h.record({.call = "G4FOC"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner());
    EXPECT_EQ(m.checkAfterNumRx(typed), Banner());
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
    C_QsoClass sixty = h.record({.band = "60m"});
    EXPECT_EQ(m.checkForCallsign(sixty), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    // Nothing is saved in this test and the call-history file is still off, so there is no source
    // for a suggestion.
    EXPECT_FALSE(m.getSuggestedRxNumber(typed).has_value());
    m.setUseCheatDb(true);
    // The table holds "bob 1234"; the suggestion comes in upper case. G5FOC below has a
    // one-character value, which is not offered.
    EXPECT_EQ(m.getSuggestedRxNumber(typed), QStringLiteral("BOB 1234"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "G5FOC"})).has_value());

    EXPECT_EQ(m.contestName(), QStringLiteral("FOC"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CWT_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("FOC-QSO-Party"));
    // The log is empty here, so the 1 is fixed and not a count of anything logged.
    EXPECT_EQ(m.getMultipliers(), 1);
    EXPECT_FALSE(m.capabilities().canExportCabrillo);
    EXPECT_FALSE(m.implements(Op::SbName));
    // Matches the five cells of each row read in the statistics test; both change together.
    EXPECT_EQ(m.getTableColumnsForStats(0).size(), 5);
}
