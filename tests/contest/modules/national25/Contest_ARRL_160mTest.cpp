// ARRL 160-Meter Contest, both sides: who may be worked, 2/5 points, the
// entity and section credits, the dupe key on every road, the banners, the
// section list and the Cabrillo line. Values are worked out by hand from
// the contest's rules; each case names the rule line it checks.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_ARRL_160m_DX.h"
#include "contest/modules/national25/Contest_ARRL_160m_W.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Replays the contest rules of the two 160 m modules against a test harness and compares rows,
// banners and totals with hand-worked values. The case tables list steps and the state expected
// after the last one; runArrl160Cases plays them through a factory that hands the module an
// in-memory section list. The later tests drive one ModuleHarness directly: record() builds a QSO
// without logging it, and save() puts it in the log. The order of record, check and save calls
// therefore decides what the module treats as already worked.
class Arrl160Module : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set again before each test and does not
    // depend on which test ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A line with a semicolon is a code and its name, a line without one is a heading. The help text
// and the statistics test below expect exactly these four codes in this order, so a change here
// has to be carried over to both.
const QByteArray kArrl160Sections = "Call area 1\nCT;Connecticut\nEMA;Eastern Massachusetts\nCanada\nON;Ontario\nQC;Quebec\n";

// Builds module M with its resources replaced. The list is captured by value because the factory
// outlives this call. Passing std::nullopt gives a resource store that lacks the file, which is a
// different situation from a file that is present but empty.
template <class M>
ModuleFactory arrl160Factory(std::optional<QByteArray> sections = kArrl160Sections)
{
    return [sections](const ModuleContext &ctx) {
        // The harness context is const, so a copy is changed: only the resources are swapped, and
        // everything else the harness supplies still reaches the module.
        ModuleContext withLists = ctx;
        auto files = std::make_shared<engine::InMemoryResources>();
        if (sections)
            files->add(QStringLiteral("ARRL_RAC-Sections.txt"), *sections);
        withLists.resources = files;
        return std::make_shared<M>(withLists);
    };
}

// One table entry is checked in four passes: the plain run, the comparison between twin roads, and
// the recount comparison in both settings of its last argument. Entries that carry a decision
// label go through the same passes and none is skipped. EXPECT lets the loop go on after a
// failure, and the case name tells which entry broke.
void runArrl160Cases(const ModuleFactory &factory, const std::vector<ModuleCase> &cases)
{
    for (const ModuleCase &c : cases) {
        runModuleCase(factory, c);
        EXPECT_TRUE(twinRoadDifferences(factory, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(factory, c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(factory, c, true).isEmpty()) << c.name;
    }
}

// Steps and banners count from 0, and a typing step has a number too, though it adds no row: the
// dupe banner is looked up at step 1, after one saved QSO. Rows count from 0 in the log as it
// stands at the end. After a delete of row 0 the former second QSO is row 0, which is why such
// cases expect values for one row only. A QSO field left out takes the default of HQ; the Cabrillo
// test shows 10:00 and CW.
std::vector<ModuleCase> arrl160WCases()
{
    // Stands for "no credit" in the expected rows and for "no text" in the banner expectations.
    const QString none;
    // In the first case four QSOs at 2 points make 8, and KH6, PAC, K, CT, VE and ON make 6
    // multipliers; K1XYZ repeats K and CT and adds nothing. In the import case the QSO of 09:00 is
    // the earliest but lies on 80 m, so the recount passes it over and gives VE and QC to the one
    // of 10:01. That QSO is row 1, since the recount leaves the rows in import order.
    return {
        // W/VE stations 2 points, entity and section credited.
        {.name = "Hawaii and the US: 2 points, entity and section on the first QSO",
         .steps = {{.q = {.call = "KH6AA", .band = "160m", .rx = "PAC"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .rx = "CT"}},
                   {.q = {.call = "K1XYZ", .band = "160m", .time = "10:02", .rx = "CT"}},
                   {.q = {.call = "VE3AA", .band = "160m", .time = "10:03", .rx = "ON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("KH6"), .m2 = QStringLiteral("PAC")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("CT")},
                             {.row = 2, .p1 = 2, .m1 = none, .m2 = none},
                             {.row = 3, .p1 = 2, .m1 = QStringLiteral("VE"), .m2 = QStringLiteral("ON")}},
                    .qsoPoints = 8,
                    .multipliers = 6}},
        // Any other entity 5, no section candidate.
        {.name = "a station outside W/VE: 5 points, its entity once, no section",
         .steps = {{.q = {.call = "DL1XY", .band = "160m", .rx = "599"}},
                   {.q = {.call = "DL2XY", .band = "160m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 1, .p1 = 5, .m1 = none, .m2 = none}},
                    .multipliers = 1}},
        // Maritime mobile.
        {.name = "/MM: no entity candidate, points by the resolved entity",
         .steps = {{.q = {.call = "K1ABC/MM", .band = "160m", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .m2 = QStringLiteral("CT"), .pm1 = none}}}},
        // Other bands.
        {.name = "80 m: 0 points and no candidates, still stored",
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "80 m refuses while typing",
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "80m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** QSO is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "the gate order: an 80 m QSO first never dupes the 160 m one",
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .rx = "CT"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m2 = QStringLiteral("CT")}}},
         .decision = "live-key-recount"},
        // An unlisted (or lower-case) section is still credited.
        {.name = "an unlisted lower-case section is credited as its own",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "ct"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = QStringLiteral("ct")}}}},
        // Dupes, and the delete that re-rates the next.
        {.name = "a repeat on 160 m in another mode is a dupe; deleting the first restores it",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .mode = "SSB", .rx = "CT"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("CT")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "the dupe banner while typing the repeat",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "160m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 1, .text = none}}}},
        // Credits move and a recount gives them to the earliest.
        {.name = "deleting the holder of an entity and a section moves both",
         .steps = {{.q = {.call = "VE3AA", .band = "160m", .rx = "ON"}},
                   {.q = {.call = "VE3BB", .band = "160m", .time = "10:01", .rx = "ON"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("VE"), .m2 = QStringLiteral("ON")}}, .multipliers = 2}},
        {.name = "bulk import then recount credits the earliest 160 m QSO",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "VE3AA", .band = "160m", .time = "10:05", .rx = "QC"},
                             {.call = "VE3BB", .band = "160m", .time = "10:01", .rx = "QC"},
                             {.call = "VE3CC", .band = "80m", .time = "09:00", .rx = "QC"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = none},
                             {.row = 1, .m1 = QStringLiteral("VE"), .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 0, .m1 = none, .m2 = none}},
                    .multipliers = 2}},
    };
}

// On this side the section is the one multiplier and sits in the first multiplier column, where
// the W side keeps the entity. The dupe key also differs: here a QSO on 80 m uses up the station
// for the whole contest, while on the W side it leaves the 160 m QSO free to score.
std::vector<ModuleCase> arrl160DxCases()
{
    const QString none;
    // Worked on 80 m first, K1ABC gets 0 points there and 0 again on 160 m as a dupe, yet the
    // second QSO brings CT, so the log ends with 0 points and 1 multiplier. AK, PAC, PR and XX are
    // not in the test list and still count, because a credit comes from the received text and not
    // from the list. In the import case EMA goes to row 1, whose time 10:01 is before the 10:05 of
    // row 0.
    return {
        // Outside W/VE.
        {.name = "a German station on 160 m: 0 points, no candidate, stored",
         .steps = {{.q = {.call = "DL1XY", .band = "160m", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "typing a German call refuses",
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY", .band = "160m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** QSO is not allowed ***"), .colour = Colour::Red}}}},
        // Once per contest, whatever the band and mode.
        {.name = "US first on 160 m: 2 points; later on another band or mode a dupe",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .mode = "SSB", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:02", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("CT")},
                             {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2,
                    .multipliers = 1}},
        {.name = "worked first on 80 m: the later 160 m QSO is a dupe on every road",
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .rx = "CT"}},
                   {.road = Road::Recount}},
         // A dupe may still bring its section: candidates and credits do not look at the flag.
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("CT")}},
                    .qsoPoints = 0,
                    .multipliers = 1},
         .decision = "live-key-recount"},
        // The possessions.
        {.name = "Alaska, Hawaii and Puerto Rico are allowed",
         .steps = {{.q = {.call = "KL7AA", .band = "160m", .rx = "AK"}},
                   {.q = {.call = "KH6AA", .band = "160m", .time = "10:01", .rx = "PAC"}},
                   {.q = {.call = "KP4AA", .band = "160m", .time = "10:02", .rx = "PR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 2}}, .multipliers = 3}},
        // One section credit; an unlisted one still counts.
        {.name = "a section once in the log; an unlisted exchange still credited",
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K1XYZ", .band = "160m", .time = "10:01", .rx = "CT"}},
                   {.q = {.call = "K2XX", .band = "160m", .time = "10:02", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("CT")}, {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("XX")}},
                    .multipliers = 2}},
        {.name = "bulk import then recount: the earliest 160 m QSO of each section",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "160m", .time = "10:05", .rx = "EMA"},
                             {.call = "K1XYZ", .band = "160m", .time = "10:01", .rx = "EMA"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = QStringLiteral("EMA")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(Arrl160Module, WSideCasesHoldOnEveryRoad)
{
    runArrl160Cases(arrl160Factory<Contest_ARRL_160m_W>(), arrl160WCases());
    // The rules must declare the label that the two-band case carries; a case labelled with a
    // decision the module does not declare would describe an exception nobody can look up.
    QStringList declared;
    for (const KnownDivergence &d : Contest_ARRL_160m_W::rules({}).divergences)
        declared << d.label;
    // A containment test, so the W side may declare further divergences without failing here. The
    // DX test below is stricter.
    EXPECT_TRUE(declared.contains(QStringLiteral("live-key-recount")));
}

TEST_F(Arrl160Module, DxSideCasesHoldOnEveryRoad)
{
    runArrl160Cases(arrl160Factory<Contest_ARRL_160m_DX>(), arrl160DxCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_ARRL_160m_DX::rules({}).divergences)
        declared << d.label;
    // Equality in content and order: a label added to a DX case needs its entry in the module's
    // rules, and a new divergence in the rules needs a case that carries it.
    EXPECT_EQ(declared, caseLabels(arrl160DxCases()));
}

// Goes through the checks for a station not yet in the log, saves it, then repeats them for the
// same call, so the lines before and after the save must keep their order.
TEST_F(Arrl160Module, WSideBannersAndValidity)
{
    ModuleHarness h(arrl160Factory<Contest_ARRL_160m_W>());
    Contests &m = h.module();
    // One received exchange with two separate answers: whether an exchange is demanded from this
    // station, and whether the one given is acceptable.
    struct Case {
        HQ q;
        bool rxRequired;
        bool sectionValid;
    };
    // Who must send a section, and what the list accepts.
    const Case cases[] = {{{.call = "KH6AA", .band = "160m", .rx = "CT"}, true, true},
                          {{.call = "K1ABC", .band = "160m", .rx = "ct"}, true, false},
                          {{.call = "VE3AA", .band = "160m", .rx = ""}, true, false},
                          {{.call = "DL1XY", .band = "160m", .rx = "599"}, false, true}};
    // Validity and credit are separate questions. The lower-case "ct" fails here because the list
    // is matched by case, although the case table credits it. KH6AA passes with CT, so the code is
    // not compared with the station's own location. DL1XY owes no section, and its 599 is accepted
    // for that reason.
    for (const Case &c : cases) {
        // These records are never saved, so K1ABC is still a new station and a new country when
        // the banners are checked below.
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.numRxRequired(q), c.rxRequired) << c.q.call;
        EXPECT_EQ(m.m2IsValidForQso(q), c.sectionValid) << c.q.call;
        EXPECT_TRUE(m.m1IsValidForQso(q));
    }
    // Nothing is in the log yet, so the three checks report new country, needed station and new
    // section in turn.
    C_QsoClass first = h.record({.call = "K1ABC", .band = "160m", .rx = "CT"});
    EXPECT_EQ(m.checkForDxccWhileTyping(first), Banner({QStringLiteral("*** New country K ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(first), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(first), Banner({QStringLiteral("*** New Section ***"), Colour::Green}));
    // From here on K1ABC, entity K and section CT are worked. The same three checks on the next
    // record must give no banner, the dupe warning and no banner.
    h.save(first);
    C_QsoClass again = h.record({.call = "K1ABC", .band = "160m", .time = "10:05", .rx = "CT"});
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.checkAfterNumRx(again), Banner{});
    // One character is too little for a section banner: "C" has not been worked either, yet no new
    // section is announced.
    C_QsoClass oneChar = h.record({.call = "K2ABC", .band = "160m", .rx = "C"});
    EXPECT_EQ(m.checkAfterNumRx(oneChar), Banner{});
    // K2ABC is not in the log, so the refusal comes from the band alone. The two checks word it
    // differently, and both texts are fixed here.
    C_QsoClass offBand = h.record({.call = "K2ABC", .band = "80m"});
    EXPECT_EQ(m.checkForCallsign(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** QSO is not allowed ***"), Colour::Red}));
    C_QsoClass maritime = h.record({.call = "K2ABC/MM", .band = "160m"});
    // A candidate is planted by hand to give the check something to clear. The check writes into
    // the QSO it is given, and for a maritime mobile call it must leave no entity candidate
    // behind, whatever an earlier step put there.
    maritime.pm1 = QStringLiteral("K");
    m.checkForCallsign(maritime);
    EXPECT_EQ(maritime.pm1, QString());
    // The suggestion comes from the saved K1ABC, although this record names no band. K9ZZZ has no
    // earlier QSO, and the answer is then std::nullopt, not an empty text.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("CT"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K9ZZZ"})), std::nullopt);
    // One QSO has been saved, so one entity is counted; the records that were merely checked add
    // nothing.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 1);
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
}

// Mirrors the W side test, with the section in the role of the first multiplier.
TEST_F(Arrl160Module, DxSideBannersAndValidity)
{
    ModuleHarness h(arrl160Factory<Contest_ARRL_160m_DX>());
    Contests &m = h.module();
    C_QsoClass first = h.record({.call = "K1ABC", .band = "160m", .rx = "CT"});
    // Entities bring no credit on this side, so a first US station raises no country banner, where
    // the W side shows "New country K".
    EXPECT_EQ(m.checkForDxccWhileTyping(first), Banner{});
    EXPECT_EQ(m.checkForCallsign(first), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(first), Banner({QStringLiteral("*** New Section ***"), Colour::Green}));
    EXPECT_TRUE(m.m1IsValidForQso(first));
    h.save(first);
    // Another station with the known section: neither banner.
    C_QsoClass other = h.record({.call = "K1XYZ", .band = "160m", .time = "10:05", .rx = "CT"});
    EXPECT_EQ(m.checkAfterNumRx(other), Banner{});
    // K1ABC is already in the log and would be a dupe on this band too. The band refusal is tested
    // first and wins.
    C_QsoClass onEighty = h.record({.call = "K1ABC", .band = "80m", .time = "10:06"});
    EXPECT_EQ(m.checkForCallsign(onEighty), Banner({QStringLiteral("*** QSO is not allowed ***"), Colour::Red}));
    // Back on the permitted band the same station is reported as a dupe, and the change to SSB
    // does not help, since the key ignores the mode.
    C_QsoClass repeat = h.record({.call = "K1ABC", .band = "160m", .time = "10:07", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(repeat), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Four ways to miss the listed "CT": empty, unlisted, wrong case, and a trailing carriage
    // return. The last one shows that the text is compared as it is, without trimming.
    for (const char *rx : {"", "XX", "ct", "CT\r"}) {
        C_QsoClass q = h.record({.call = "K2ABC", .band = "160m", .rx = rx});
        EXPECT_FALSE(m.m1IsValidForQso(q)) << rx;
    }
    EXPECT_FALSE(m.numTxRequired());
    // The W side calls its first multiplier "country"; the label follows what that column holds on
    // each side.
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));
}

// 30 stations at 2 points make 60, the sections S0 to S11 make 12, and 60 x 12 = 720.
TEST_F(Arrl160Module, ThirtyQsosWithTwelveSectionsScore720)
{
    ModuleHarness h(arrl160Factory<Contest_ARRL_160m_DX>());
    for (int i = 0; i < 30; ++i) {
        // The last character differs for each i, so no call repeats and no QSO is lost as a dupe.
        // The digit alone would repeat after ten.
        const QByteArray call = "K" + QByteArray::number(i % 10) + "A" + QByteArray(1, char('A' + i));
        const QByteArray section = "S" + QByteArray::number(i % 12);
        // Minutes run from 10 to 39. They stay two digits wide and valid as long as the loop ends
        // at 50 or below.
        const QByteArray time = "10:" + QByteArray::number(10 + i);
        // The byte arrays live until the end of the loop body, so the pointers handed over here
        // remain valid through record() and save().
        h.save(h.record({.call = call.constData(), .band = "160m", .time = time.constData(), .rx = section.constData()}));
    }
    EXPECT_EQ(h.module().getQsoPoints(), 60);
    EXPECT_EQ(h.module().getMultipliers(), 12);
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("60 QSO points x 12 multipliers"), QStringLiteral("= 720 total points")}));
}

TEST_F(Arrl160Module, SectionListHelpAndMissingList)
{
    // A heading first gives an empty line; two-character codes get two blanks.
    ModuleHarness h(arrl160Factory<Contest_ARRL_160m_DX>());
    // Codes are padded to three characters before the dashes, so CT gets one blank more than EMA
    // and the names line up.
    EXPECT_EQ(h.module().help_AllMultis_1(),
              QStringLiteral("\nCall area 1\nCT  -- Connecticut\nEMA -- Eastern Massachusetts\n\nCanada\n"
                             "ON  -- Ontario\nQC  -- Quebec\n"));
    // Both sides are built without the list file, to show that they still start and still score.
    for (const ModuleFactory &f : {arrl160Factory<Contest_ARRL_160m_DX>(std::nullopt),
                                   arrl160Factory<Contest_ARRL_160m_W>(std::nullopt)}) {
        ModuleHarness missing(f);
        EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
        C_QsoClass q = missing.record({.call = "K1ABC", .band = "160m", .rx = "CT"});
        // The DX side judges the section in its first validity check and the W side in its second.
        // The joined condition lets one line serve both: at least one of the two must reject CT
        // when there is no list.
        EXPECT_FALSE(missing.module().m1IsValidForQso(q) && missing.module().m2IsValidForQso(q));
        // Sections are still credited from what was received.
        missing.save(q);
        // A lower bound, because the sides differ: CT alone gives 1 on the DX side, while K and CT
        // give 2 on the W side.
        EXPECT_GE(missing.module().getMultipliers(), 1);
    }
}

TEST_F(Arrl160Module, NamesAndCabrillo)
{
    ModuleHarness w(arrl160Factory<Contest_ARRL_160m_W>());
    ModuleHarness dx(arrl160Factory<Contest_ARRL_160m_DX>());
    // The autosave names differ, which keeps the logs of the two sides apart, while the contest
    // names checked in the loop are shared.
    EXPECT_EQ(w.module().logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_160m_Autosave"));
    EXPECT_EQ(dx.module().logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_160m_dx_Autosave"));
    for (Contests *m : {&w.module(), &dx.module()}) {
        EXPECT_EQ(m->contestName(), QStringLiteral("ARRL 160m Contest"));
        EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-160"));
        EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("ARRL-160")});
        EXPECT_EQ(m->cab_Category_Overlay(),
                  QStringList({QStringLiteral("Do not use"), QStringLiteral("CLASSIC"), QStringLiteral("ROOKIE")}));
        EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-160"));
    }
    EXPECT_EQ(w.module().cab_Location_Hint(), QStringLiteral("ARRL or RAC Section"));
    EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("DX"));
    // Frequency 0 → 1800; a long own call pushes the columns right.
    C_QsoClass q = dx.record({.call = "K1ABC", .band = "160m", .rx = "CT", .tx = "599"});
    // The exchange fields are set by hand after record(), so the line is built from known values:
    // "DX" sent and "CT" received.
    q.qrg = 0;
    q.numAllTx = QStringLiteral("DX");
    q.numAllRx = QStringLiteral("CT");
    const QString line = dx.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
    EXPECT_EQ(line.toStdString(),
              "QSO:  1800 CW 2024-03-05 1000 DL1ABC        599 DX     K1ABC         599 CT     0\r\n");
    // indexOf gives the zero-based place of the blank before the transmitter digit. One more
    // reaches the digit, and another turns the index into a column counted from 1, hence 81.
    EXPECT_EQ(line.indexOf(QLatin1String(" 0\r\n")) + 2, 81);
    // The own call is 19 characters in a field of 13. It is not cut; one blank still follows it,
    // and the rest of the line moves right.
    const QString pushed = dx.module().makeCabrilloFromQsos({q}, QStringLiteral("VERYLONG/CALLSIGN/P"));
    EXPECT_TRUE(pushed.contains(QStringLiteral("VERYLONG/CALLSIGN/P 599 DX"))) << pushed.toStdString();
}

// Checks the registry the program itself fills, where the other tests build the modules directly.
TEST_F(Arrl160Module, TheProgramsRegistryBuildsBothSides)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"ARRL 160m Contest W-side", "ARRL 160m Contest dx-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        // ASSERT and not EXPECT, because the row is dereferenced a few lines further on.
        ASSERT_NE(row, nullptr) << name;
        // This harness merely lends its context, so its W module serves for both names; the module
        // under test is the one the registry creates from the row.
        ModuleHarness h(arrl160Factory<Contest_ARRL_160m_W>());
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
    }
}

TEST_F(Arrl160Module, WSideStatisticsAndTheSectionTableOfEveryListedSection)
{
    // The list and the mutex are declared before the harness, so they are destroyed after it and
    // the callback never holds a dangling reference.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(arrl160Factory<Contest_ARRL_160m_W>(), {}, {}, [&](const QString &, const QVariant &object) {
        // The statistics can be posted from another thread, so the append is guarded.
        std::lock_guard g(lock);
        posted << object;
    });
    // The statistics calls below are made on the concrete class, so the base reference has to be
    // cast first.
    auto *m = dynamic_cast<Contest_ARRL_160m_W *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Two stations with CT, a repeat of the first, one unlisted section and one station outside
    // W/VE: five rows, of which one is a dupe.
    h.save(h.record({.call = "K1ABC", .band = "160m", .rx = "CT"}));
    h.save(h.record({.call = "K1XYZ", .band = "160m", .time = "10:01", .rx = "CT"}));
    h.save(h.record({.call = "K1ABC", .band = "160m", .time = "10:02", .rx = "CT"}));
    h.save(h.record({.call = "K2ABC", .band = "160m", .time = "10:03", .rx = "XX"}));
    h.save(h.record({.call = "DL1XY", .band = "160m", .time = "10:04"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti2Stats(all);
    // Has to come before the first look at the posted list, which is read without the lock from
    // here on.
    m->waitForStatistics();
    // One post for each of the two updates. The ASSERT protects the access to posted[1], the
    // section table, which was requested second.
    ASSERT_EQ(posted.size(), 2);
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 1);
    // Five QSOs were saved and K1ABC was repeated, which gives 4 that count, 1 dupe and 5 in
    // total. The two leading 2s agree with the entities K and DL and the sections CT and XX.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("160m:"), qint64(2), qint64(2), qint64(4), qint64(1), qint64(5)}));
    // "XX" is credited yet has no row; unworked sections show 0.
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    QList<qint64> counts;
    for (const tvk::reference::BandData &row : *rows) {
        entries << row.entry;
        // A row without the 160 m column would show as -1 and so cannot pass for a listed section
        // with a count of 0.
        counts << row.value(QStringLiteral("m160")).value_or(-1);
    }
    EXPECT_EQ(entries, QStringList({"CT:", "EMA:", "ON:", "QC:"}));
    // Three QSOs received CT, yet its row shows 1 and not 3.
    EXPECT_EQ(counts, QList<qint64>({1, 0, 0, 0}));
    EXPECT_TRUE(m->supportsMulti2Win());
}
