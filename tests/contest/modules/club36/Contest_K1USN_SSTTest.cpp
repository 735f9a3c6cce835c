// K1USN Slow Speed Test and Open: the band and CW gate before the dupe test,
// the any-mode key, states and provinces from W/VE and entities from the
// rest once per band, the tidied two-word exchange, banners, suggestions,
// statistics, the Open's speed factor and club station, and the Cabrillo
// line. Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_K1USN_SSO.h"
#include "contest/modules/club36/Contest_K1USN_SST.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// Holds no log or module itself: each test builds its own harness, so QSOs saved in one test
// cannot turn up as dupes or held states in another.
class SlowSpeedModules : public ::testing::Test {
protected:
    // Runs before each test body, ahead of the module's construction, so the QSO times and the
    // Cabrillo times do not depend on what an earlier test left set in the process.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

using SstRows = std::vector<std::pair<QString, QString>>;
// Returned by value, so a test can append rows to its own copy. The Open's speed test does this
// with Speed_Multi and leaves the other tests on the plain three rows.
SstRows sstSettings()
{
    // The sent exchange is one text of two words. The suggestion test expects it back whole as the
    // next number to send.
    return {{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
            {QStringLiteral("MyContinentX"), QStringLiteral("2")},
            {QStringLiteral("ExchangeToSend"), QStringLiteral("JOE MA")}};
}

// Each case gives the settings, the steps that build or change the log, and the state expected
// after the last step. Fields left out of a QSO take the test support's defaults: call K1ABC, 20m,
// CW, 10:00. Two steps that name just an exchange are therefore the same station on the same band.
std::vector<ModuleCase> sstCases()
{
    // Written out where a credit or candidate must be missing. Leaving the field out of an
    // expected row does not ask for that: in the call-sign edit case K1ABC earns CT, but its row
    // does not mention it.
    const QString none = QStringLiteral("");
    const SstRows s = sstSettings();
    // Expected rows are numbered after the last step, in order of saving, not of time. Take the
    // deletion of a state's holder: once K1ABC is gone, row 0 is K2AA at 10:10 and row 1 is K3AA
    // at 10:05. CT passes to K3AA, the earlier one, although it was saved later. K4AA keeps its
    // own CT on 40m, which makes two multipliers.
    return {
        {.name = "a CW QSO on 30 m scores nothing and gets no candidate; the typing banner refuses the band",
         .settings = s,
         .steps = {{.road = Road::Type, .q = {.band = "30m"}}, {.q = {.band = "30m", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "an SSB QSO on 20 m scores nothing and gets no candidate",
         .settings = s,
         .steps = {{.q = {.mode = "SSB", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}}, .qsoPoints = 0}},
        {.name = "a CW QSO after an SSB QSO of the same call and band is a dupe",
         .settings = s,
         .steps = {{.q = {.mode = "SSB", .rx = "BOB CT"}}, {.q = {.time = "10:05", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 0},
         .decision = "mode-or-band-blind-kept"},
        {.name = "the same call on another band scores again and brings its state again",
         .settings = s,
         .steps = {{.q = {.rx = "BOB CT"}}, {.q = {.band = "40m", .time = "10:05", .rx = "BOB CT"}},
                   {.q = {.time = "10:06", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "CT"}, {.row = 1, .p1 = 1, .m1 = "CT"},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 2, .multipliers = 2}},
        {.name = "an alias is credited as its entry's first form, an unlisted location as typed",
         .settings = s,
         .steps = {{.q = {.call = "VE3AA", .rx = "ANN PQ"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "TOM XX"}},
                   {.q = {.call = "VE3BB", .time = "10:02", .rx = "SUE QC"}}},
         .expect = {.rows = {{.row = 0, .m1 = "QC"}, {.row = 1, .m1 = "XX"}, {.row = 2, .m1 = none, .pm1 = "QC"}},
                    .multipliers = 2}},
        {.name = "a DX station's location is ignored: its entity is the DXCC; W/VE never is one",
         .settings = s,
         .steps = {{.q = {.call = "DL1AA", .rx = "HANS MA"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "BOB CT"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "UWE DX"}}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = "DL", .pm1 = none},
                             {.row = 1, .m1 = "CT", .m2 = none},
                             {.row = 2, .m2 = "DL"}},
                    .multipliers = 3}},
        {.name = "one word, three words or five blanks inside give no candidate",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .rx = "BOB"}}, {.q = {.call = "K2AA", .rx = "BOB X CT"}},
                   {.q = {.call = "K3AA", .rx = "BOB     CT"}}, {.q = {.call = "K4AA", .rx = "  BOB   CT "}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .pm1 = none}, {.row = 1, .pm1 = none}, {.row = 2, .pm1 = none},
                             {.row = 3, .m1 = "CT"}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "deleting the state's holder passes it to the next QSO by time on that band",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .time = "10:00", .rx = "BOB CT"}},
                   {.q = {.call = "K2AA", .time = "10:10", .rx = "ANN CT"}},
                   {.q = {.call = "K3AA", .time = "10:05", .rx = "SAM CT"}},
                   {.q = {.call = "K4AA", .band = "40m", .time = "10:01", .rx = "TOM CT"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = "CT"}, {.row = 2, .m1 = "CT"}}, .multipliers = 2}},
        {.name = "deleting the first QSO of a call on a band makes the next one count",
         .settings = s,
         .steps = {{.q = {.rx = "BOB CT"}}, {.q = {.time = "10:10", .rx = "BOB CT"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}}, .qsoPoints = 1}},
        {.name = "a call-sign edit re-rates the old and the new call",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .rx = "BOB CT"}}, {.q = {.call = "K1ABC", .time = "10:05", .rx = "BOB CT"}},
                   {.q = {.call = "K2AA", .time = "10:10", .rx = "ANN MA"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("K2AA"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "an imported log recounted gives every band its own credits",
         .settings = s,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "160m", .rx = "BOB CT"}, {.call = "K1ABC", .band = "80m", .rx = "BOB CT"},
                             {.call = "K1ABC", .band = "40m", .rx = "BOB CT"}, {.call = "K1ABC", .band = "20m", .rx = "BOB CT"},
                             {.call = "K1ABC", .band = "15m", .rx = "BOB CT"}, {.call = "K1ABC", .band = "10m", .rx = "BOB CT"},
                             {.call = "K1ABC", .band = "17m", .rx = "BOB CT"}}}},
         .expect = {.rows = {{.row = 5, .m1 = "CT", .m3 = none}, {.row = 6, .p1 = 0, .m1 = none}},
                    .qsoPoints = 6, .multipliers = 6}},
    };
}

// Called without an argument, clubFactory supplies the list of states and provinces. The test
// without the list passes false instead.
ModuleFactory sstFactory() { return clubFactory<Contest_K1USN_SST>(); }
ModuleFactory ssoFactory() { return clubFactory<Contest_K1USN_SSO>(); }

} // namespace

// Both classes run the same table, so a change to the rating they have in common must hold for the
// Test and the Open alike. The club station's points and the speed factor are left to the Open's
// own test.
TEST_F(SlowSpeedModules, TestCasesHoldOnEveryRoad)
{
    // Built once and used for both modules, so neither can drift to different expectations. A case
    // that works K1USN does not belong in this table, since the Open scores that call differently.
    const std::vector<ModuleCase> cases = sstCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(sstFactory(), c);
    // The Open rates like the Test where no K1USN is worked.
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(ssoFactory(), c);
    // Pins the set of decision labels used in the table. A case added with a new label, or the
    // loss of the labelled one, fails here until this list is changed too.
    EXPECT_EQ(caseLabels(cases), QStringList({"mode-or-band-blind-kept"}));
}

TEST_F(SlowSpeedModules, AnUnknownEntityIsNeverADxcc)
{
    ModuleHarness h(sstFactory(), sstSettings());
    struct Row {
        const char *dxcc;
        qint64 adif;
        const char *pm2;
    };
    // candidate-normalisation: an entity candidate needs an entity number.
    const Row rows[] = {{"DL", 230, "DL"}, {"??", 0, ""}, {"##", 0, ""}, {"", 0, ""}};
    // DL with number 230 yields a candidate; the two placeholder texts and the empty text, each
    // with number 0, yield none. A non-empty text is therefore not enough.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dxcc);
        C_QsoClass q = h.record({.call = "XX1XX", .rx = "HANS MA"});
        // Entity text and number are overwritten after the record is made, so the outcome rests on
        // these two values and not on how the call XX1XX was looked up.
        q.dxcc = QString::fromLatin1(r.dxcc);
        q.adif = r.adif;
        // A leftover from an earlier call must not survive: in the rows with number 0 the function
        // has to empty this field, not merely leave it alone.
        q.pm2 = QStringLiteral("stale");
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.pm2, QString::fromLatin1(r.pm2));
    }
}

// Two functions read the same received text differently. The check before saving answers yes or no
// and leaves the record as it was; makePossMultiInfos rewrites the whole text and fills the two
// parts.
TEST_F(SlowSpeedModules, ExchangeIsTidiedAndKept)
{
    struct Row {
        const char *rx;
        const char *whole, *num1, *num2;
        bool valid;  // what the check before saving answers for a W station
    };
    // Splitting and validity are separate. BOB XX splits cleanly into BOB and XX but fails the
    // check, because XX is not on the list, while NF passes as a second form of NL. Runs of two or
    // three blanks shrink to one; five leave two, so that text no longer splits and stays whole in
    // the first part.
    const Row rows[] = {
        {"BOB CT", "BOB CT", "BOB", "CT", true},
        {"  BOB   CT  ", "BOB CT", "BOB", "CT", false},  // the check collapses but does not trim
        {"BOB     CT", "BOB  CT", "BOB  CT", "", false},      // five blanks leave two
        {"BOB  NF", "BOB NF", "BOB", "NF", true},
        {"BOB XX", "BOB XX", "BOB", "XX", false},
        // An exchange that is not two words is kept whole, never dropped.
        {"BOB", "BOB", "BOB", "", false},
        {"BOB X CT", "BOB X CT", "BOB X CT", "", false},
    };
    ModuleHarness h(sstFactory(), sstSettings());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.rx);
        C_QsoClass check = h.record({.rx = r.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(check), r.valid);
        EXPECT_EQ(check.numAllRx, QString::fromLatin1(r.rx)) << "the check only looks";
        // A fresh record, so the tidying starts from the raw text and owes nothing to the check
        // made above.
        C_QsoClass q = h.record({.rx = r.rx});
        // Filled beforehand to show that a text without a second word empties this part. Otherwise
        // BOB alone could keep the location of an earlier exchange.
        q.num2Rx = QStringLiteral("stale");
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.whole));
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2)) << "clear-unproduced-parts";
    }
    // A DX station's location is never checked.
    C_QsoClass dx = h.record({.call = "DL1AA", .rx = "HANS XX"});
    EXPECT_TRUE(h.module().m1IsValidForQso(dx));
}

// The order matters. The first three checks run on an empty log, where DL is still new; the three
// saves then fill 20m, and the later checks depend on exactly what those saves hold.
TEST_F(SlowSpeedModules, Banners)
{
    ModuleHarness h(sstFactory(), sstSettings());
    Contests &m = h.module();
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};

    C_QsoClass dl = h.record({.call = "DL1AA"});
    // Typing the call also stores the entity candidate in the record, as the next line checks, so
    // the banner and the stored candidate agree.
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    EXPECT_EQ(dl.pm2, QStringLiteral("DL"));
    C_QsoClass w = h.record({.call = "K1ABC"});
    // A W station gets an empty banner, not a missing one: its multiplier is a state, unknown
    // until the exchange arrives.
    EXPECT_EQ(m.checkForDxccWhileTyping(w), Banner());
    C_QsoClass warc = h.record({.call = "DL1AA", .band = "17m"});
    // Set by hand to imitate a call typed on a permitted band before a change to 17m. The refusal
    // must also clear the candidate, not just show the red text.
    warc.pm2 = QStringLiteral("DL");
    EXPECT_EQ(m.checkForDxccWhileTyping(warc), band);
    EXPECT_TRUE(warc.pm2.isEmpty());

    // After these saves 20m holds DL, CT and QC, and 40m holds nothing. Hence DL2BB brings no
    // banner on 20m but is a new DXCC on 40m.
    h.save(h.record({.call = "DL1AA", .rx = "HANS X"}));
    h.save(h.record({.call = "K1ABC", .time = "10:01", .rx = "BOB CT"}));
    h.save(h.record({.call = "VE3AA", .time = "10:02", .rx = "ANN QC"}));
    C_QsoClass dl2 = h.record({.call = "DL2BB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl2), Banner());
    C_QsoClass dl40 = h.record({.call = "DL2BB", .band = "40m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl40), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));

    struct AfterRx {
        const char *call, *band, *rx;
        const char *text;
    };
    // Each row is looked up against the saved log without being saved itself, so MA stays new on
    // 20m in both rows that use it. PQ is matched as QC, held on 20m but not on 40m. DL2BB's MA is
    // ignored although MA would be new for a W station.
    const AfterRx afterRx[] = {
        {"K2AA", "20m", "SUE  MA", "*** New State ***"},
        {"K2AA", "20m", "SUE CT", ""},
        {"VE3BB", "20m", "SUE PQ", ""},   // the alias of a state already held
        {"VE3BB", "40m", "SUE PQ", "*** New State ***"},
        {"K2AA", "20m", "MA", "*** New State ***"},  // one word: the whole text is looked up
        {"DL2BB", "20m", "UWE MA", ""},
    };
    for (const AfterRx &r : afterRx) {
        SCOPED_TRACE(r.rx);
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .rx = r.rx});
        const BannerReply b = m.checkAfterNumRx(q);
        // A reply is always expected here, with empty text when there is nothing to announce. An
        // empty call in checkForCallsign differs: it gives no reply at all.
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text, QString::fromLatin1(r.text));
    }

    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
    // K1ABC is in the log on 20m but not on 12m, so without the band gate this would read as a
    // needed station.
    C_QsoClass off = h.record({.call = "K1ABC", .band = "12m"});
    EXPECT_EQ(m.checkForCallsign(off), band);
    // K1ABC was saved in CW on 20m. The SSB record still counts as a dupe because the mode is not
    // part of the key, and the banner does not object to the mode.
    C_QsoClass again = h.record({.call = "K1ABC", .mode = "SSB", .tx = "JOE MA"});
    EXPECT_EQ(m.checkForCallsign(again), dupe);
    EXPECT_EQ(again.num1Tx, QStringLiteral("JOE"));  // the sent exchange is split first
    EXPECT_EQ(again.num2Tx, QStringLiteral("MA"));
    C_QsoClass other = h.record({.call = "K1ABC", .band = "15m"});
    EXPECT_EQ(m.checkForCallsign(other), needed);
}

// Suggestions come from three sources: the entity for a DX call, the log for a station already
// worked, and the call file once it is permitted. The checks run in an order that brings these in
// one by one.
TEST_F(SlowSpeedModules, SuggestionsAndHelp)
{
    ModuleHarness h(sstFactory(), sstSettings());
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE MA"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("DL"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K5W"})).has_value());  // the file is not allowed
    // Must follow the check above, which needs the file still switched off. From here on K5W is
    // answered from the file.
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K5W"})), QStringLiteral("TOM CT"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K6W"})).has_value());  // one character
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VE5V"})), QStringLiteral("ANN ON"));
    // Once K5W is logged, the log wins over the file: BOB CT replaces TOM CT. The suggestion comes
    // back tidied although the text was saved with extra blanks, and it carries over to another
    // band.
    h.save(h.record({.call = "K5W", .rx = "  BOB   CT "}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K5W", .band = "40m"})), QStringLiteral("BOB CT"));

    // Where an entry has several forms they are joined by a comma, and the first is the one
    // credited: QC stands before PQ, as in the alias case of the table.
    EXPECT_EQ(m.help_AllMultis_1(),
              QStringLiteral("\nUnited States\nCT  Connecticut\nMA  Massachusetts\nCA  California\n"
                             "\nCanada\nON  Ontario\nNL,NF  Newfoundland\nQC,PQ  Quebec\n"));
}

// With no list there are no aliases to fold, so PQ is credited as PQ and not as QC. The check
// before saving then refuses even CT, yet a saved QSO still gets its credit.
TEST_F(SlowSpeedModules, WithoutTheListEveryLocationCountsAsTyped)
{
    ModuleHarness h(clubFactory<Contest_K1USN_SST>(false), sstSettings());
    h.save(h.record({.call = "VE3AA", .rx = "ANN PQ"}));
    EXPECT_EQ(h.rows().at(0).m1, QStringLiteral("PQ"));
    C_QsoClass q = h.record({.rx = "BOB CT"});
    EXPECT_FALSE(h.module().m1IsValidForQso(q));
    EXPECT_EQ(h.module().help_AllMultis_1(), QString());
}

TEST_F(SlowSpeedModules, StatisticsCountStatesOncePerBandAndOnceInTotal)
{
    // The log holds CT on 20m, CT on 40m, the same station again on 40m, and DL on 40m. That is
    // four QSOs, three of which score, with two state credits and one entity credit.
    ModuleHarness h(sstFactory(), sstSettings());
    h.save(h.record({.call = "K1ABC", .rx = "BOB CT"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "BOB CT"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:02", .rx = "BOB CT"}));
    h.save(h.record({.call = "DL1AA", .band = "40m", .time = "10:03", .rx = "HANS X"}));
    // The statistics calls are made on the concrete class. Casting to a reference throws if the
    // factory built another type, so a wrong module fails at once.
    auto &module = dynamic_cast<Contest_K1USN_SST &>(h.module());
    module.updateQsoStatsForAllQsos(h.rows(), 6);
    // Must come before the table is read; otherwise the snapshot could be taken before the count
    // is finished.
    module.waitForStatistics();
    const StatTableSnapshot table = module.arrayStatistic();
    // Stops the test on a wrong size, because the checks below index rows up to 8.
    ASSERT_EQ(table->size(), 9);
    // Turns each cell into text, so numbers, labels and blank cells can be compared in one list.
    auto cells = [&](int row) {
        QStringList out;
        for (const QVariant &v : table->at(row))
            out << v.toString();
        return out;
    };
    // The last column includes the dupe: 40m has three saved QSOs, though just two of them score.
    EXPECT_EQ(cells(2), QStringList({"40m:", "1", "1", "2", "1", "3"}));
    EXPECT_EQ(cells(3), QStringList({"20m:", "1", "0", "1", "0", "1"}));
    EXPECT_EQ(cells(6), QStringList({"", "", "", "", "", ""}));
    // This row counts each state once over the whole log, so CT on two bands gives 1. The Sum row
    // below adds up the bands and gives 2 for the same column.
    EXPECT_EQ(cells(7), QStringList({"Total:", "1", "1", "", "", ""}));
    EXPECT_EQ(cells(8), QStringList({"Sum:", "2", "1", "3", "1", "4"}));
    const QList<TableColumn> columns = module.getTableColumnsForStats(0);
    // Six columns match the six cells expected in each row above; a column added to one side needs
    // its counterpart in the other.
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("Band"));
    EXPECT_EQ(columns.at(0).width, 61);
    // Seven columns for an argument of 700 agree with the width of 100 checked below.
    ASSERT_EQ(module.getTableColumnsForMulti1(700).size(), 7);
    EXPECT_EQ(module.getTableColumnsForMulti1(700).at(0).title, QStringLiteral("State"));
    EXPECT_EQ(module.getTableColumnsForMulti2(700).at(0).title, QStringLiteral("DXCC"));
    EXPECT_EQ(module.getTableColumnsForMulti2(700).at(1).width, 100);
}

TEST_F(SlowSpeedModules, CabrilloLine)
{
    ModuleHarness h(sstFactory(), sstSettings());
    struct Row {
        const char *name, *band, *mode, *ownCall;
        double qrg;
        const char *line;
    };
    // Stops: own call from 30, sent report 44, sent exchange 48 (one blank
    // after it), call 65, received report 79, received exchange 83.
    const Row rows[] = {
        {"20 m CW", "20m", "CW", "W1AW", 14025.3,
         "QSO: 14025 CW 2024-03-05 1000 W1AW          599 JOE MA           K1ABC         599 BOB CT"},
        {"2 m as its label, FM as phone", "2m", "FM", "W1AW", 144050.0,
         "QSO:   144 PH 2024-03-05 1000 W1AW          599 JOE MA           K1ABC         599 BOB CT"},
        {"no frequency on 40 m, RTTY", "40m", "RTTY", "W1AW", 0.0,
         "QSO:  7000 RY 2024-03-05 1000 W1AW          599 JOE MA           K1ABC         599 BOB CT"},
        {"a 14-character own call keeps one blank", "20m", "CW", "VK2ABC/VE3/QRP", 14025.0,
         "QSO: 14025 CW 2024-03-05 1000 VK2ABC/VE3/QRP 599 JOE MA          K1ABC         599 BOB CT"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.band = r.band, .mode = r.mode, .rx = "BOB CT", .tx = "JOE MA"});
        // Set after the record is made, so the frequency can disagree with the band default or be
        // zero, which is what the third row needs.
        q.qrg = r.qrg;
        // Even a single QSO line ends with carriage return and line feed, so the expected text
        // adds them.
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QString::fromLatin1(r.ownCall)),
                  QString::fromLatin1(r.line) + QStringLiteral("\r\n"));
    }
}

// The two classes share a contest name but must differ wherever a name leaves the program: ADIF
// and Cabrillo use the hyphenated forms, the sbContestName functions the forms without a hyphen.
TEST_F(SlowSpeedModules, NamesOfTheTwins)
{
    ModuleHarness test(sstFactory(), sstSettings());
    ModuleHarness open(ssoFactory(), sstSettings());
    EXPECT_EQ(test.module().contestName(), QStringLiteral("K1USN_SST"));
    EXPECT_EQ(open.module().contestName(), QStringLiteral("K1USN_SST"));  // shared window frames
    EXPECT_EQ(open.module().logTableAutoSaveName(), QStringLiteral("LogTable_OQP_Autosave"));
    EXPECT_EQ(test.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("K1USN-SST"));
    EXPECT_EQ(open.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("K1USN-SSO"));
    EXPECT_EQ(test.module().cab_Contest(), QStringList({"K1USN-SST"}));
    EXPECT_EQ(open.module().cab_Contest(), QStringList({"K1USN-SSO"}));
    EXPECT_EQ(test.module().sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("K1USNSST"));
    EXPECT_EQ(open.module().sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("K1USNSSO"));
    EXPECT_EQ(open.module().cab_Location_Hint(), QStringLiteral("State, Province or 'DX'"));
    // Callers can ask whether a claimed score is on offer before requesting it; of the two, just
    // the Open says yes.
    EXPECT_FALSE(test.module().implements(Op::ClaimedScore));
    EXPECT_TRUE(open.module().implements(Op::ClaimedScore));
}

TEST_F(SlowSpeedModules, OpenScoresTheClubStationAndTheSpeedFactor)
{
    // The points add up as 51 + 1 + 0 + 51 + 1 = 104. The bonus needs the exact call, so K1USN/P
    // is an ordinary station, and being a different call it is not a dupe of K1USN on 20m either.
    const ModuleCase club{
        .name = "K1USN scores 51, its repeat on the band is a dupe, another band 51 again; K1USN/P scores 1",
        .settings = sstSettings(),
        .steps = {{.q = {.call = "K1USN", .band = "40m", .rx = "ED MA"}},
                  {.q = {.call = "K2AA", .band = "40m", .time = "10:01", .rx = "ANN CT"}},
                  {.q = {.call = "K1USN", .band = "40m", .time = "10:02", .rx = "ED MA"}},
                  {.q = {.call = "K1USN", .band = "20m", .time = "10:03", .rx = "ED MA"}},
                  {.q = {.call = "K1USN/P", .band = "20m", .time = "10:04", .rx = "ED MA"}}},
        .expect = {.rows = {{.row = 0, .p1 = 51}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 0, .dupe = true},
                            {.row = 3, .p1 = 51}, {.row = 4, .p1 = 1}},
                   .qsoPoints = 104}};
    expectOnEveryRoad(ssoFactory(), club);

    struct Row {
        // A null pointer leaves the setting out altogether, which is a different case from a row
        // whose text cannot be read as a number.
        const char *speed;  // nullptr: no row
        const char *factor, *total;
        qint64 claimed;
    };
    // 52 points and 2 multipliers.
    const Row rows[] = {
        {"2.0", "2", "208", 208}, {"3.0", "3", "312", 312}, {"2.9", "2", "208", 208}, {"1.0", "1", "104", 104},
        {"0", "1", "104", 104},   {"4.0", "1", "104", 104}, {"x", "1", "104", 104},   {nullptr, "1", "104", 104},
    };
    // The fraction is dropped, so 2.9 counts as 2, and 52 x 2 x 2 = 208. Values outside 1 to 3,
    // unreadable text and a missing row all fall back to 1, which gives 104 and never a score of
    // zero.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.speed ? r.speed : "no row");
        SstRows settings = sstSettings();
        if (r.speed)
            settings.push_back({QStringLiteral("Speed_Multi"), QString::fromLatin1(r.speed)});
        // A new harness for each speed, because the settings are handed over at construction and
        // the log must start empty.
        ModuleHarness h(ssoFactory(), settings);
        // K1USN brings 51 points and MA, K2AA brings 1 point and CT: the 52 points and 2
        // multipliers that every row starts from.
        h.save(h.record({.call = "K1USN", .band = "40m", .rx = "ED MA"}));
        h.save(h.record({.call = "K2AA", .band = "40m", .time = "10:01", .rx = "ANN CT"}));
        EXPECT_EQ(h.module().getScroreLines(),
                  QStringList({QStringLiteral("52 points x 2 multipliers x %1 speed").arg(QLatin1String(r.factor)),
                               QStringLiteral("= %1 total points").arg(QLatin1String(r.total))}));
        // The claimed score must equal the total printed in the lines above, speed factor
        // included, so both have to follow the same rule for odd settings.
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
    }
}
