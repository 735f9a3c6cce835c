// ARRL Field Day: one QSO per band and mode class, 1 point in phone and 2
// in CW and data, the bands outside the contest, the section check against
// the shipped list, the storage-order walk, the score lines and the
// Cabrillo line. Every value is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_ARRL_FD.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture holds no state of its own. Each test builds its own harness, so no log entry or
// loaded section list passes from one test to the next.
class ArrlFdModule : public ::testing::Test {
protected:
    // The time zone belongs to the process and not to the module, so it is set again before each
    // test instead of relying on what an earlier test left behind.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The module reads the sections the program ships.
ModuleFactory arrlFdFactory(std::shared_ptr<const Resources> resources = engine::programResources())
{
    // The lambda keeps its own shared pointer, so the resources live as long as the factory does.
    // The context arrives const and is copied to swap in these resources; its other fields pass
    // through unchanged. A caller that keeps the pointer can change the content under a running
    // module, as the section list test does.
    return [resources](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.resources = resources;
        return std::make_shared<Contest_ARRL_FD>(c);
    };
}

// Row numbers in the expectations count the rows left after the last step. In the delete case two
// QSOs go in, row 0 is removed, and the former row 1 is then checked as row 0. Fields a step
// leaves out take the harness defaults, which the cases use as one station on 20 m CW.
std::vector<ModuleCase> arrlFdCases()
{
    // The edit case shows why a change must re-rate more than its own row. SSB then FM on 20 m
    // gives 1 and 0 points, as both are phone. Moving row 0 to 40 m leaves each QSO first in its
    // band and class, so row 1 rises from 0 to 1 and the total becomes 2.
    return {
        {.name = "20 m CW then RTTY: two QSOs of 2 points",
         .steps = {{.q = {.mode = "CW"}}, {.q = {.time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "20 m SSB then FM: the FM QSO is a phone dupe with 0 points",
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.time = "10:01", .mode = "FM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1}},
        {.name = "20 m and 40 m CW: both count",
         .steps = {{.q = {.band = "20m"}}, {.q = {.band = "40m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2, .dupe = false}}}},
        {.name = "30, 17, 12, 60 and 4 m score nothing and are no dupes",
         .steps = {{.q = {.band = "30m"}}, {.q = {.band = "17m"}}, {.q = {.band = "12m"}}, {.q = {.band = "60m"}},
                   {.q = {.band = "4m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0},
                             {.row = 3, .p1 = 0}, {.row = 4, .p1 = 0, .dupe = false}},
                    .qsoPoints = 0}},
        {.name = "a repeat on a band outside the contest is still a dupe",
         .steps = {{.q = {.band = "30m"}}, {.q = {.band = "30m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "deleting the first of two 20 m CW QSOs makes the second count with 2 points",
         .steps = {{.q = {}}, {.q = {.time = "10:01"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}}, .qsoPoints = 2}},
        {.name = "an edit of a phone QSO re-rates its phone group",
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.time = "10:01", .mode = "FM"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false}}, .qsoPoints = 2}},
        {.name = "the recount keeps 20 m and 40 m CW and makes the later 20 m CW the dupe",
         .steps = {{.q = {.band = "20m"}}, {.q = {.band = "40m", .time = "10:01"}},
                   {.q = {.band = "20m", .time = "10:02"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "the walk follows the storing order: a QSO stored late with an earlier time stays the dupe",
         .steps = {{.q = {.time = "10:30"}}, {.q = {.time = "10:00"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(ArrlFdModule, CasesHoldOnEveryRoad)
{
    // The expectations do not stop the loop, so one failing case does not hide the others, and the
    // case name in the message tells which one failed.
    for (const ModuleCase &c : arrlFdCases()) {
        runModuleCase(arrlFdFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(arrlFdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlFdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlFdFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    // The labels come from the static rules, with no module or log needed. The full list is
    // compared, so a divergence added to or dropped from the rules fails here until this test is
    // changed too.
    for (const KnownDivergence &d : Contest_ARRL_FD::rules({}).divergences)
        declared << d.label;
    // Sorting makes the comparison independent of the order in which the rules declare their
    // divergences.
    declared.sort();
    // "DX" and clear-unproduced-parts are caught by the section and split tests below.
    EXPECT_EQ(declared, QStringList({"DX", "clear-unproduced-parts", "live-key-recount"}));
}

// For W and VE calls the section must be in the list, letter for letter; for other calls only DX
// is accepted. The exchange is split only if it has exactly two parts, otherwise the whole text
// goes to the first number and the second is emptied.
TEST_F(ArrlFdModule, SectionCheck)
{
    struct Row {
        const char *name;
        const char *call;  // K USA, VE Canada, DL Germany
        const char *rx;
        bool valid;
        const char *num1, *num2;
    };
    // A split at each single blank turns "2A  CT" into "2A", an empty part and "CT". Those are
    // three parts, so the text is refused and kept whole, both blanks included.
    const Row rows[] = {
        {"USA with a listed section", "K1ABC", "2A CT", true, "2A", "CT"},
        {"USA with an unlisted section", "K1ABC", "2A XX", false, "2A", "XX"},
        {"sections are case-sensitive", "K1ABC", "2A ct", false, "2A", "ct"},
        {"Canada with a listed section", "VE3AA", "1D ONS", true, "1D", "ONS"},
        {"Germany with a section", "DL1AA", "1A CT", false, "1A", "CT"},
        {"Germany with DX", "DL1AA", "1A DX", true, "1A", "DX"},
        {"Canada with DX: listed, so accepted (a hint only)", "VE3AA", "1D DX", true, "1D", "DX"},
        {"two blanks: three parts, whole into num1", "K1ABC", "2A  CT", false, "2A  CT", ""},
        {"one part", "K1ABC", "2A", false, "2A", ""},
        {"three parts", "K1ABC", "2A CT X", false, "2A CT X", ""},
        {"empty", "K1ABC", "", false, "", ""},
    };
    // One harness can serve all rows because the records are never saved, so no row sees another
    // in the log.
    ModuleHarness h(arrlFdFactory());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.call = r.call, .rx = r.rx});
        // The condition tests the first character, so the row with an empty exchange gets no
        // leftover section and makes no claim about clearing one.
        if (*r.rx)
            q.num2Rx = QStringLiteral("stale");  // left by an earlier split of the same record
        // The check runs before the split, while the second number still says "stale". The valid
        // rows pass only if the section is taken from the received text and not from that field.
        EXPECT_EQ(h.module().m2IsValidForQso(q), r.valid);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));  // clear-unproduced-parts: no stale section
        EXPECT_TRUE(q.pm1.isEmpty());
    }
}

TEST_F(ArrlFdModule, SectionListKeptWhenARereadFails)
{
    // The factory shares this very object, so the test can empty it later while the module still
    // points to it.
    auto files = std::make_shared<engine::InMemoryResources>();
    files->add(QStringLiteral("ARRL_RAC-Sections.txt"), QByteArray("Call area 1\nCT;Connecticut\nDX;Elsewhere\n"));
    ModuleHarness h(arrlFdFactory(files));
    C_QsoClass q = h.record({.call = "K1ABC", .rx = "2A CT"});
    EXPECT_TRUE(h.module().m2IsValidForQso(q));
    // A line with a semicolon becomes a section padded to five columns plus its name; a line
    // without one is printed as a heading. The text opens with a line break.
    EXPECT_EQ(h.module().help_AllMultis_1(), QStringLiteral("\nCall area 1\nCT   Connecticut\nDX   Elsewhere\n"));
    *files = engine::InMemoryResources();  // the file is gone
    // The assignment above replaced the content behind the shared pointer. Loading the preferences
    // now meets a missing file, which must not wipe the sections already held.
    h.module().loadPrefs();
    EXPECT_TRUE(h.module().m2IsValidForQso(q));
    // The help text does not fall back on the kept sections: it turns empty although the check
    // still accepts CT.
    EXPECT_EQ(h.module().help_AllMultis_1(), QString());

    // Never read at all: every W/VE section is refused, DX from elsewhere still counts.
    ModuleHarness none(arrlFdFactory(std::make_shared<engine::InMemoryResources>()));
    C_QsoClass w = none.record({.call = "K1ABC", .rx = "2A CT"});
    EXPECT_FALSE(none.module().m2IsValidForQso(w));
    C_QsoClass dx = none.record({.call = "DL1AA", .rx = "1A DX"});
    EXPECT_TRUE(none.module().m2IsValidForQso(dx));
}

TEST_F(ArrlFdModule, BannersSuggestionAndScore)
{
    ModuleHarness h(arrlFdFactory());
    Contests &m = h.module();
    C_QsoClass off = h.record({.band = "30m"});
    EXPECT_EQ(m.checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // This record is never saved and is asked about twice: on the empty log it is needed, and
    // after the FM QSO is stored it is a dupe, since SSB and FM share the phone class.
    C_QsoClass fresh = h.record({.mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkForDxccWhileTyping(fresh), Banner());
    EXPECT_FALSE(m.checkAfterNumRx(fresh).has_value());
    h.save(h.record({.mode = "FM", .rx = "2A CT"}));
    h.save(h.record({.time = "10:05", .rx = "3A EMA"}));
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // RTTY is a third class beside phone and CW, so the station is still needed on 20 m although
    // both other classes are in the log.
    C_QsoClass data = h.record({.time = "10:10", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(data), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({})), QStringLiteral("2A CT"));  // the first one stored
    // An unknown call yields no value at all, which differs from suggesting an empty exchange.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K9ZZZ"})).has_value());
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Scoring note:"), QStringLiteral("Bonus points are not included!")}));

    // 100 CW and 50 SSB QSOs: 250 points, no grouping in the line.
    ModuleHarness big(arrlFdFactory());
    C_QsoList bulk;
    for (int i = 0; i < 150; ++i) {
        C_QsoClass q = big.record({.mode = i < 100 ? "CW" : "SSB"});
        // The running number makes 150 different calls, so none is a dupe and the sum is 100 x 2 +
        // 50 x 1 = 250.
        q.callsign = QStringLiteral("K%1AA").arg(i);
        bulk << q;
    }
    big.bulkImport(bulk);
    EXPECT_EQ(big.module().getScroreLines(), QStringList({QString(), QStringLiteral("250 total points")}));
    EXPECT_EQ(big.module().getMultipliers(), 1);
}

TEST_F(ArrlFdModule, CabrilloLines)
{
    ModuleHarness h(arrlFdFactory());
    auto line = [&h](const HQ &hq, double qrg) {
        C_QsoClass q = h.record(hq);
        // Frequency and reports are set after the record is built, so each expected line depends
        // on values given here. The report is written as it stands, 59 even for CW and FT8.
        q.qrg = qrg;
        q.rstTx = QStringLiteral("59");
        q.rstRx = QStringLiteral("59");
        return h.module().makeCabrilloFromQsos({q}, QStringLiteral("W1AW"));
    };
    // Own call from 31, sent report from 45, exchange from 49, call from 61,
    // received report from 76, received exchange from 80.
    const QString head = QStringLiteral("W1AW         ") + QStringLiteral(" 59  ") + QStringLiteral("2A CT       ") +
                         QStringLiteral("K1ABC          ") + QStringLiteral("59  ") + QStringLiteral("3A EMA\r\n");
    // With a frequency of 0 the line falls back on the band and prints 14000.
    EXPECT_EQ(line({.band = "20m", .time = "18:05", .mode = "CW", .rx = "3A EMA", .tx = "2A CT"}, 0),
              QStringLiteral("QSO: 14000 CW 2024-03-05 1805 ") + head);
    // On 2 m the band name 144 is printed and not the 145 MHz actually used. It is right-aligned
    // in five columns, as is 1.2G below, which keeps the later columns in place.
    EXPECT_EQ(line({.band = "2m", .time = "18:05", .mode = "FM", .rx = "3A EMA", .tx = "2A CT"}, 145500),
              QStringLiteral("QSO:   144 PH 2024-03-05 1805 ") + head);
    EXPECT_EQ(line({.band = "23cm", .time = "18:05", .mode = "FT8", .rx = "3A EMA", .tx = "2A CT"}, 1296200),
              QStringLiteral("QSO:  1.2G DG 2024-03-05 1805 ") + head);
    ASSERT_TRUE(h.module().capabilities().canExportCabrillo);
    EXPECT_EQ(h.module().cab_Contest(), QStringList{QStringLiteral("ARRL-FD")});
    EXPECT_EQ(h.module().cab_Category_Transmitter(), QStringList({"ONE", "TWO"}));
}
