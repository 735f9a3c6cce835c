// Every road of the harness with a toy module, the twin road, and the
// decision labels a module's cases carry.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/harness/ToyModules.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class HarnessRoads : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Own entity and continent feed the point table: K1ABC, on another continent, gives 3, and DL1XY,
// in the own entity, gives 1.
const std::vector<std::pair<QString, QString>> kHarnessOwnStation{
    {QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// The per-band toy's table: other continent 3, own entity 1, else 2; WPX prefixes per band.
std::vector<ModuleCase> perBandCases()
{
    const QString k1 = QStringLiteral("K1");
    const QString none = QStringLiteral("");
    // Save case: 3 + 0 + 1 = 4 points, with K1 and DL1 as multipliers. Edit case: moving row 0 to
    // 40 m leaves row 1 alone on 20 m, so it stops being a dupe, and each row scores 3 and holds
    // K1 on its band. In the typing case .step counts from zero over all steps, the save in the
    // middle included: step 0 meets an empty log, step 2 a dupe. The spot of VE3AA would be worth
    // 3, yet the total stays at 3.
    return {
        {.name = "save: first QSO scores and credits, the repeat is a dupe",
         .settings = kHarnessOwnStation,
         .steps = {{.q = {}}, {.q = {.time = "10:01"}}, {.q = {.call = "DL1XY", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = k1},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL1")}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
        {.name = "net: a peer's QSOs rate the same",
         .settings = kHarnessOwnStation,
         .steps = {{.road = Road::Net, .q = {}}, {.road = Road::Net, .q = {.time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = k1}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}}}},
        {.name = "import: the split comes first, the rating is the same",
         .settings = kHarnessOwnStation,
         .steps = {{.road = Road::Import, .q = {}}, {.road = Road::Import, .q = {.time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = k1}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}}}},
        {.name = "bulk import: stored, then both recounts",
         .settings = kHarnessOwnStation,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{}, {.time = "10:01"}, {.call = "VE3AA", .band = "40m", .time = "10:02"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = k1},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("VE3")}}}},
        {.name = "edit: a band edit repairs the group it left and the one it joined",
         .settings = kHarnessOwnStation,
         .steps = {{.q = {}},
                   {.q = {.time = "10:01"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = k1}, {.row = 1, .p1 = 3, .dupe = false, .m1 = k1}}},
         .decision = "edit-repairs-both-groups"},
        {.name = "delete: the credit and the count pass to the next QSO",
         .settings = kHarnessOwnStation,
         .steps = {{.q = {}}, {.q = {.time = "10:01"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = k1}}, .multipliers = 1}},
        {.name = "type: banners for a new prefix and for a dupe",
         .settings = kHarnessOwnStation,
         .steps = {{.road = Road::Type, .q = {}}, {.q = {}}, {.road = Road::Type, .q = {.time = "10:05"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New prefix K1 ***")},
                                {.step = 2, .text = QStringLiteral("*** DUPE station ***"), .colour = Colour::Red}}}},
        {.name = "spot: judged, never stored",
         .settings = kHarnessOwnStation,
         .steps = {{.q = {}}, {.road = Road::Spot, .q = {.call = "VE3AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}}, .qsoPoints = 3}},
    };
}

} // namespace

TEST_F(HarnessRoads, EveryRoadWithAToyModule)
{
    for (const ModuleCase &c : perBandCases())
        runModuleCase(toyFactory<ToyPerBandContest>(), c);
}

TEST_F(HarnessRoads, TheTwinRoadAgreesForConsistentModulesAndCatchesTypingState)
{
    // An empty list of differences means agreement; the case name is printed because all cases run
    // inside one test.
    for (const ModuleCase &c : perBandCases())
        EXPECT_TRUE(twinRoadDifferences(toyFactory<ToyPerBandContest>(), c).isEmpty()) << c.name;
    for (const ToyModule &toy : consistentToyModules())
        for (const ModuleCase &c : toy.cases)
            EXPECT_TRUE(twinRoadDifferences(toy.factory, c).isEmpty()) << toy.name;
    // The counter-check: a module that keeps state from typing must be caught, and by its points.
    // Without it, a comparison that finds nothing at all would pass the loops above.
    const QStringList faulty = twinRoadDifferences(toyFactory<ToyTypingStateContest>(), perBandCases().front());
    // Calling front() on an empty list is undefined, so the test stops here if nothing was found.
    ASSERT_FALSE(faulty.isEmpty());
    EXPECT_TRUE(faulty.front().contains(QStringLiteral("p1"))) << qPrintable(faulty.join(u'\n'));
}

TEST_F(HarnessRoads, CaseLabelsEqualTheModulesDivergences)
{
    ModuleHarness h(toyFactory<ToyPerBandContest>());
    QStringList declared;
    // static_cast checks nothing at run time; it holds because the factory above builds a
    // ToyPerBandContest, which is rule-driven.
    for (const KnownDivergence &d : static_cast<RuleDrivenModule &>(h.module()).rules().divergences)
        declared << d.label;
    // QStringList compares in order, so the declared labels are sorted to match the order expected
    // from caseLabels.
    declared.sort();
    EXPECT_EQ(caseLabels(perBandCases()), declared);
}

TEST_F(HarnessRoads, LookOnlyRoadsLeaveTheLogAsItWas)
{
    ModuleHarness h(toyFactory<ToyPerBandContest>(), kHarnessOwnStation);
    h.run({.q = {}});
    h.run({.q = {.time = "10:01"}});
    // Taken after the two saves and before the first look-only call, so the final comparison
    // covers each of those calls.
    const QString before = h.checksum();
    C_QsoClass typed = h.record({.time = "10:05"});
    h.type(typed);
    // spot() hands back a rated copy: VE3AA shows its 3 points and K1ABC at 10:09 its dupe flag,
    // while the log gains no row.
    const C_QsoClass spotted = h.spot(h.record({.call = "VE3AA"}));
    EXPECT_EQ(spotted.points1, 3);
    C_QsoClass dupe = h.spot(h.record({.time = "10:09"}));
    EXPECT_TRUE(dupe.dupe);
    // The answers are not looked at; what matters is whether asking changes the log.
    h.module().getSuggestedRxNumber(typed);
    h.module().m1IsValidForQso(typed);
    h.module().nextNumberToSendFor(typed);
    EXPECT_EQ(h.checksum(), before);
}
