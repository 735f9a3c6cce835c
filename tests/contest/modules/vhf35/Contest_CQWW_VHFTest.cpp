// CQ WW VHF: anyone with anyone on 6 m and 2 m, the square of a valid
// locator credited once per band and sent grid (a rover counts it again),
// the recount by the same scope, and the Cabrillo words of its layout.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_CQWW_VHF.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// Replays a table of CQ WW VHF cases, then asks the module directly for banners, score, tables and
// Cabrillo text. Each case carries settings, steps and the rows, banners or totals they must lead
// to, and expectVhfCase runs it on a module built by the factory. The direct tests build a
// ModuleHarness instead: record() makes a QSO that the module can be asked about, and save() puts
// one in the log. Statistics and the grid table need a wait between the request and the reading.
const ModuleFactory kCqwwVhfFactory = vhfFactory<Contest_CQWW_VHF>();
// The steps state their sent grid in tx themselves, which lets a rover case move to JO32 while
// ExchangeToSend stays JO31.
const VhfSettings kCqwwVhf = {{QStringLiteral("ContestName"), QStringLiteral("CQ WW VHF Contest")},
                              {QStringLiteral("MyCallsign"), QStringLiteral("DL1VHF")},
                              {QStringLiteral("ExchangeToSend"), QStringLiteral("JO31")}};

// Rows are numbered by logged QSO, not by step: a Road::Type step only raises the banner, so in
// the 70 cm case row 0 is the QSO of the second step. A decision names a divergence label, which
// the first test looks up in the module's rules.
std::vector<ModuleCase> cqwwVhfCases()
{
    // In the rover case IO91 is credited from JO31 and again from JO32, while G5CC, also from
    // JO32, adds nothing: 2 multipliers. The bulk case lists G4BB before the earlier G3AA; their
    // sent grids differ, so both are credited in either order, and 3 QSOs at 2 points make 6. An
    // empty m1 beside pm1 FN31 marks a square already held; both are empty for a text that is no
    // grid and for a refused band.
    return {
        {.name = "two stations outside W/VE: needed, 1 point on 6 m and 2 on 2 m, the grid a candidate",
         .settings = kCqwwVhf,
         .steps = {{.road = Road::Type, .q = {.call = "G3AA", .band = "6m", .rx = "IO91", .tx = "JO31"}},
                   {.q = {.call = "G3AA", .band = "6m", .rx = "IO91", .tx = "JO31"}},
                   {.q = {.call = "G3AA", .band = "2m", .time = "10:01", .rx = "IO91", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "IO91", .pm1 = "IO91"}, {.row = 1, .p1 = 2, .m1 = "IO91"}},
                    .banners = {{.step = 0, .text = ""}}}},
        {.name = "a rover counts a grid again from its next sent grid; an edit of the first keeps both credits",
         .settings = kCqwwVhf,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "IO91", .tx = "JO31"}},
                   {.q = {.call = "G4BB", .band = "2m", .time = "10:01", .rx = "IO91", .tx = "JO32"}},
                   {.q = {.call = "G5CC", .band = "2m", .time = "10:02", .rx = "IO91", .tx = "JO32"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.mode = QStringLiteral("SSB"); }}},
         .expect = {.rows = {{.row = 0, .m1 = "IO91"}, {.row = 1, .m1 = "IO91"}, {.row = 2, .m1 = ""}},
                    .multipliers = 2}},
        {.name = "a 6-character locator credits its square, no grid of its own",
         .settings = kCqwwVhf,
         .steps = {{.q = {.call = "K1AA", .band = "6m", .rx = "FN31", .tx = "JO31"}},
                   {.q = {.call = "K2BB", .band = "6m", .time = "10:01", .rx = "FN31AB", .tx = "JO31"}},
                   {.q = {.call = "K3CC", .band = "6m", .time = "10:02", .rx = "FN32AB", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .m1 = "FN31"}, {.row = 1, .p1 = 1, .m1 = "", .pm1 = "FN31"},
                             {.row = 2, .m1 = "FN32"}},
                    .multipliers = 2},
         .decision = "square"},
        {.name = "lower case, out of range and odd lengths are no grid but score",
         .settings = kCqwwVhf,
         .steps = {{.q = {.call = "K1AA", .band = "2m", .rx = "fn31", .tx = "JO31"}},
                   {.q = {.call = "K2BB", .band = "2m", .time = "10:01", .rx = "ZZ99", .tx = "JO31"}},
                   {.q = {.call = "K3CC", .band = "2m", .time = "10:02", .rx = "FN31A", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "", .pm1 = ""}, {.row = 1, .p1 = 2, .pm1 = ""},
                             {.row = 2, .p1 = 2, .pm1 = ""}},
                    .multipliers = 0},
         .decision = "square"},
        {.name = "70 cm is refused and scores nothing",
         .settings = kCqwwVhf,
         .steps = {{.road = Road::Type, .q = {.call = "G3AA", .band = "70cm", .rx = "IO91", .tx = "JO31"}},
                   {.q = {.call = "G3AA", .band = "70cm", .rx = "IO91", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .pm1 = ""}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
        {.name = "after a bulk import the recount credits by grid, band and sent grid",
         .settings = kCqwwVhf,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "G4BB", .band = "2m", .time = "10:05", .rx = "IO91", .tx = "JO32"},
                             {.call = "G3AA", .band = "2m", .time = "10:00", .rx = "IO91", .tx = "JO31"},
                             {.call = "G5CC", .band = "2m", .time = "10:06", .rx = "IO91", .tx = "JO31"}}}},
         .expect = {.rows = {{.row = 0, .m1 = "IO91"}, {.row = 1, .m1 = "IO91"}, {.row = 2, .m1 = ""}},
                    .qsoPoints = 6, .multipliers = 2},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST(CqwwVhfModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : cqwwVhfCases())
        expectVhfCase(kCqwwVhfFactory, c);
    // caseLabels gives each label once and sorted: "square" marks two cases that stand before the
    // recount case, yet it appears once and last. A case with a new label therefore needs an entry
    // here.
    EXPECT_EQ(caseLabels(cqwwVhfCases()), QStringList({"live-key-recount", "square"}));
    QStringList recorded;
    for (const KnownDivergence &d : Contest_CQWW_VHF::rules({}).divergences)
        recorded << d.label;
    // This runs one way: a label used by a case must be recorded in the rules, while a recorded
    // divergence that no case uses does not fail here.
    for (const QString &label : caseLabels(cqwwVhfCases()))
        EXPECT_TRUE(recorded.contains(label)) << label.toStdString();
}

TEST(CqwwVhfModule, IdentityBannersAndScore)
{
    // Declared before the harness because the callback refers to it: locals are destroyed in
    // reverse order, so the list outlives the harness that posts into it.
    QList<QVariant> posted;
    ModuleHarness h(kCqwwVhfFactory, kCqwwVhf, {}, [&](const QString &, const QVariant &object) { posted << object; });
    Contests &m = h.module();
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CQ-VHF"));
    EXPECT_EQ(m.contestName(), QStringLiteral("ARRL_VHF_Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_VHF_Autosave"));
    EXPECT_FALSE(m.useGridMap());
    EXPECT_EQ(m.cab_Category_Operator(), QStringList({"SINGLE-OP", "ROVER", "HILLTOPPER", "MULTI-OP", "CHECKLOG"}));
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "6M", "2M"}));
    EXPECT_EQ(m.cab_Station(), QStringList({"Not applicable"}));

    C_QsoClass first = h.record({.call = "G3AA", .band = "2m", .rx = "IO91AB", .tx = "JO31"});
    EXPECT_EQ(m.checkForCallsign(first), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(first), Banner({QStringLiteral("*** New Grid ***"), Colour::Green}));
    // The banner takes the square out of IO91AB, but this check wants the plain four-character
    // grid: it refuses the text here and accepts the rover's IO91 further down.
    EXPECT_FALSE(m.m1IsValidForQso(first));
    EXPECT_EQ(first.locator, QString());
    h.save(h.record({.call = "G3AA", .band = "2m", .rx = "IO91", .tx = "JO31"}));
    // The square is held from JO31, not from JO32; a non-locator names nothing.
    C_QsoClass same = h.record({.call = "G4BB", .band = "2m", .rx = "IO91AB", .tx = "JO31"});
    EXPECT_EQ(m.checkAfterNumRx(same), Banner{});
    C_QsoClass rover = h.record({.call = "G4BB", .band = "2m", .rx = "IO91", .tx = "JO32"});
    EXPECT_EQ(m.checkAfterNumRx(rover), Banner({QStringLiteral("*** New Grid ***"), Colour::Green}));
    C_QsoClass junk = h.record({.call = "G4BB", .band = "2m", .rx = "XX", .tx = "JO31"});
    EXPECT_EQ(m.checkAfterNumRx(junk), Banner{});
    // Nothing is received yet, so the dupe banner has to appear before an exchange is copied.
    C_QsoClass repeat = h.record({.call = "G3AA", .band = "2m", .rx = "", .tx = "JO31"});
    EXPECT_EQ(m.checkForCallsign(repeat), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_TRUE(m.m1IsValidForQso(rover));

    h.save(h.record({.call = "G4BB", .band = "2m", .time = "10:01", .rx = "IO91", .tx = "JO32"}));
    h.save(h.record({.call = "G5CC", .band = "6m", .time = "10:02", .rx = "IO92", .tx = "JO32"}));
    // Two QSOs on 2 m at 2 points and one on 6 m at 1 make 5. The multipliers are IO91 from JO31,
    // IO91 from JO32 and IO92 on 6 m, so 5 x 3 = 15.
    EXPECT_EQ(m.getScroreLines(), QStringList({"5 QSO points x 3 multipliers", "= 15 total points"}));
    EXPECT_EQ(m.getClaimedScore(), 15);

    m.updateQsoStatsForAllQsos(h.rows(), 0);
    m.updateMulti1Stats(h.rows());
    // The wait is called on the concrete class, hence the cast. Without it the table and the
    // posted rows could be read before the count is done.
    auto &module = dynamic_cast<Contest_CQWW_VHF &>(m);
    module.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    ASSERT_EQ(t.size(), 5);
    // The band rows add up to the Sum row, 1 + 2 = 3. Row 3 holds distinct squares over both bands
    // and so stops at 2.
    EXPECT_EQ(t[0], QVariantList({QStringLiteral("6m:"), 1LL, 1LL, 0LL, 1LL}));
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("2m:"), 2LL, 2LL, 0LL, 2LL}));
    EXPECT_EQ(t[3].value(1), 2LL);  // IO91 and IO92
    EXPECT_EQ(t[4], QVariantList({QStringLiteral("Sum:"), 3LL, 3LL, 0LL, 3LL}));
    EXPECT_EQ(m.getTableColumnsForMulti1(300).size(), 3);
    // value() gives a default-built snapshot if the last object posted has another type, so the
    // pointer is asserted before it is used.
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // Credited from two sent grids on 2 m.
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("IO91:"));
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m2")), 2);
}

// The mode words are mapped one by one: RTTY becomes RY, PSK becomes DG, SSB becomes PH and FM
// stays FM.
TEST(CqwwVhfModule, CabrilloWordsOfItsLayout)
{
    ModuleHarness h(kCqwwVhfFactory, kCqwwVhf);
    Contests &m = h.module();
    h.save(h.record({.call = "G3AA", .band = "2m", .mode = "RTTY", .rx = "IO91", .tx = "JO31"}));
    h.save(h.record({.call = "G4BB", .band = "6m", .time = "10:01", .mode = "PSK", .rx = "IO92", .tx = "JO31"}));
    h.save(h.record({.call = "G5CC", .band = "70cm", .time = "10:02", .mode = "SSB", .rx = "IO93", .tx = "JO31"}));
    h.save(h.record({.call = "G6DD", .band = "3cm", .time = "10:03", .mode = "FM", .rx = "IO94", .tx = "JO31"}));
    expectCabrilloLines(m.makeCabrilloFromQsos(h.rows(), QStringLiteral("DL1VHF")),
                        {"QSO:   144 RY 2024-03-05 1000 DL1VHF      JO31           G3AA        IO91",
                         "QSO:    50 DG 2024-03-05 1001 DL1VHF      JO31           G4BB        IO92",
                         "QSO:   432 PH 2024-03-05 1002 DL1VHF      JO31           G5CC        IO93",
                         "QSO:    ?? FM 2024-03-05 1003 DL1VHF      JO31           G6DD        IO94"});
}
