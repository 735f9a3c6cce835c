// Dx-Pedition: one QSO per call, band and mode; the entity and the CQ zone
// once per band on all fifteen bands, through deletes and recounts; the
// candidates of failed look-ups; names and score-board answers.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_DX_Ped.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class DxPedModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The context goes through untouched, with no resources swapped in, so the harness alone decides
// what the module is given.
ModuleFactory dxPedFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_DX_Ped>(ctx); };
}

// Multipliers are entity credits plus zone credits, each counted per band: K and 5 on 20 m make 2,
// and the same pair on 40 m makes 4. The rows carry 1 point per valid QSO, yet the total of QSO
// points stays 0, as the first case expects.
std::vector<ModuleCase> dxPedCases()
{
    // Given as an expected m1 or m2, the empty text states that the row holds no credit.
    const QString none;
    const QString k = QStringLiteral("K");
    const QString five = QStringLiteral("5");
    // In the case where credit passes on, K3XYZ at 10:20 is stored before K2DEF at 10:10. After
    // row 0 is deleted they become rows 0 and 1, and row 1 takes K and 5. So the oldest QSO is
    // found by its time and not by its place in the log.
    return {
        {.name = "20 m CW and 20 m SSB both count; a second 20 m CW is a dupe with 0 points",
         .steps = {{.q = {.mode = "CW"}}, {.q = {.time = "10:01", .mode = "SSB"}}, {.q = {.time = "10:02", .mode = "CW"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 0}},
        {.name = "a new entity and a new zone on a band add 2 multipliers",
         .steps = {{.q = {.call = "K1ABC"}}},
         .expect = {.rows = {{.row = 0, .m1 = k, .m2 = five}}, .multipliers = 2}},
        {.name = "entity and zone once per band: a second K on 20 m takes nothing, on 40 m both again",
         .steps = {{.q = {.call = "K1ABC"}}, {.q = {.call = "K2DEF", .time = "10:01"}},
                   {.q = {.call = "K2DEF", .band = "40m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 1, .m1 = none, .m2 = none}, {.row = 2, .m1 = k, .m2 = five}}, .multipliers = 4}},
        {.name = "the first entity on 60 m keeps its credit through the recount",
         .steps = {{.q = {.call = "DL1AA", .band = "60m"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("14")}}, .multipliers = 2}},
        {.name = "23 cm and 13 cm credits survive the recount",
         .steps = {{.q = {.call = "DL1AA", .band = "23cm"}}, {.q = {.call = "DL1AA", .band = "13cm", .time = "10:01"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL")}, {.row = 1, .m1 = QStringLiteral("DL")}},
                    .multipliers = 4},
         .decision = "live-key-recount"},
        {.name = "deleting the credited QSO passes the credit to the oldest remaining one",
         .steps = {{.q = {.call = "K1ABC"}}, {.q = {.call = "K3XYZ", .time = "10:20"}},
                   {.q = {.call = "K2DEF", .time = "10:10"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = k, .m2 = five}}, .multipliers = 2}},
        {.name = "deleting the only holder leaves no credit",
         .steps = {{.q = {.call = "K1ABC"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.multipliers = 0}},
        {.name = "a call without a country gets neither candidate",
         .steps = {{.q = {.call = "XX9XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "a dupe re-rated after its holder's delete counts again with 1 point",
         .steps = {{.q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC", .time = "10:05"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = k}}},
         .decision = "points-same-on-every-road"},
        {.name = "banners: new DXCC, then new on another band",
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA"}}, {.q = {.call = "JA1AA"}},
                   {.road = Road::Type, .q = {.call = "JA2BB", .band = "15m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New DXCC ***")},
                                {.step = 2, .text = QStringLiteral("*** New DXCC on 15m ***")}}}},
    };
}

} // namespace

TEST_F(DxPedModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : dxPedCases()) {
        runModuleCase(dxPedFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(dxPedFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(dxPedFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(dxPedFactory(), c, true).isEmpty()) << c.name;
    }
    // Both label lists are needed: the first pins what the rules declare, the second what the
    // cases cover. They differ only in candidate-normalisation, which has no case and is left to
    // the candidate table.
    QStringList declared;
    for (const KnownDivergence &d : Contest_DX_Ped::rules({}).divergences)
        declared << d.label;
    declared.sort();
    // candidate-normalisation is caught by the candidate table below.
    EXPECT_EQ(declared, QStringList({"candidate-normalisation", "live-key-recount", "points-same-on-every-road"}));
    // A label given to a case but not expected here fails, and so does a declared one whose last
    // case is removed.
    EXPECT_EQ(caseLabels(dxPedCases()), QStringList({"live-key-recount", "points-same-on-every-road"}));
}

// The two candidates are worked out independently: without an entity the first is empty, while a
// usable zone still fills the second.
TEST_F(DxPedModule, CandidatesOfTheLookup)
{
    struct Row {
        const char *name;
        const char *dxcc;
        qint64 adif;
        const char *cq;
        const char *pm1, *pm2;
    };
    // The zone is read as a number and written back, so "05" and "5" give one candidate and cannot
    // count as two multipliers. Zero, text and an empty field give none.
    const Row rows[] = {
        {"entity and zone", "K", 291, "5", "K", "5"},
        {"no entity found", "??", 0, "5", "", "5"},
        {"invalid operation", "##", 0, "", "", ""},
        {"zone 0 is no zone", "K", 291, "0", "K", ""},
        {"zone with a leading zero", "K", 291, "05", "K", "5"},
        {"zone not a number", "K", 291, "x", "K", ""},
    };
    ModuleHarness h(dxPedFactory());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({});
        // The look-up results are written over the record by hand, so the table tests the making
        // of candidates and not the country data.
        q.dxcc = QString::fromLatin1(r.dxcc);
        q.adif = r.adif;
        q.cq = QString::fromLatin1(r.cq);
        // What an earlier look-up left must not survive a failed one.
        q.pm1 = QStringLiteral("DL");
        // DL and 14 are expected in no row, so a leftover cannot pass for a right answer.
        q.pm2 = QStringLiteral("14");
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.pm1, QString::fromLatin1(r.pm1));
        EXPECT_EQ(q.pm2, QString::fromLatin1(r.pm2));
    }
}

TEST_F(DxPedModule, NamesAndConstantAnswers)
{
    ModuleHarness h(dxPedFactory());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("Dx-Pedition"));  // the window's note rule looks for it
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DXped_Autosave"));
    // The ADIF name, the score-board name and the contest name are three different spellings of
    // one contest. They are separate answers, so changing one must not carry over to the others.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("DX-PED"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("DXPEDITION"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("zone"));
    // The number to send is an empty text, while the suggestion below has no value at all; callers
    // can tell the two apart.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QString());
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({})).has_value());
    EXPECT_FALSE(m.capabilities().canExportCabrillo);
    // The capability flag and the list of implemented operations are separate answers and have to
    // agree that there is no Cabrillo export.
    EXPECT_FALSE(m.implements(Op::MakeCabrillo));
    EXPECT_TRUE(m.capabilities().useGridMap);
    h.save(h.record({.call = "K1ABC"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:05"}));
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QString()}));
    EXPECT_EQ(m.getQsoPoints(), 0);
    // One station on 20 m and 40 m gives two countries and two zones, because each band counts
    // anew. The score lines and the QSO points stay empty and 0 with the same two QSOs in the log.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 2);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 2);
}

namespace {

// The table's cells as texts, row by row (label first).
QStringList dxPedRowTexts(const StatTable &t, int row)
{
    // Cells hold variants, so turning them into text lets counts, labels and percentages be
    // compared in one list.
    QStringList out;
    for (const QVariant &v : t.at(row))
        out << v.toString();
    return out;
}

} // namespace

// The log has four QSOs on 20 m, one of them a dupe, and one on 40 m. This small set yields
// different numbers for most views, so the expected cells can be counted by hand.
TEST_F(DxPedModule, StatisticsByViewMode)
{
    ModuleHarness h(dxPedFactory());
    h.save(h.record({.call = "K1ABC", .mode = "CW"}));
    h.save(h.record({.call = "K1ABC", .time = "10:01", .mode = "CW"}));  // dupe
    h.save(h.record({.call = "DL1AA", .time = "10:02", .mode = "SSB"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:03", .mode = "RTTY"}));
    h.save(h.record({.call = "XX9XX", .time = "10:04", .mode = "FT8"}));  // no country: "??", zone "0"
    // A cast to a reference throws if the module is of another type, so the test ends there
    // instead of going on with a null pointer.
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    // The order matters: the update is started, then waited for, and only then is the table read,
    // or an earlier table could be seen. The lambda returns a copy, so a later update cannot
    // change a table already taken.
    auto table = [&](int viewMode, C_QsoList list) {
        m.updateQsoStatsForAllQsos(std::move(list), viewMode);
        m.waitForStatistics();
        return *m.arrayStatistic();
    };
    // Rows are addressed by position: 60 m, 40 m and 20 m lie at 2, 3 and 5, and the two closing
    // rows are the last of 18.
    const int r20 = 5, r40 = 3, r60 = 2, total = 16, last = 17;
    struct Row {
        int viewMode;
        int row;
        QStringList cells;
    };
    const Row rows[] = {
        // 0 and 5 every mode: entities and zones count dupes and "??".
        {0, r20, {"20m:", "3", "3", "3", "1", "4"}},
        {0, r40, {"40m:", "1", "1", "1", "0", "1"}},
        {0, total, {"Total:", "4", "4", "", "", ""}},
        {0, last, {"Sum", "4", "4", "4", "1", "5"}},
        {5, r20, {"20m:", "3", "3", "3", "1", "4"}},
        {1, r20, {"20m:", "1", "1", "1", "1", "2"}},
        {2, r20, {"20m:", "0", "0", "0", "0", "0"}},
        {2, r40, {"40m:", "1", "1", "1", "0", "1"}},
        {3, r20, {"20m:", "1", "1", "1", "0", "1"}},
        {4, r20, {"20m:", "1", "1", "1", "0", "1"}},
        // 6: RTTY apart from the other data modes, shares of the five QSOs.
        {6, r20, {"20m:", "2", "0", "1", "1", "80.0%"}},
        {6, r40, {"40m:", "0", "1", "0", "0", "20.0%"}},
        {6, r60, {"60m:", "0", "0", "0", "0", "0.0%"}},
        {6, total, {"Total:", "2", "1", "1", "1", ""}},
        {6, last, {"", "40.0%", "20.0%", "20.0%", "20.0%", "100%"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("view mode " + std::to_string(r.viewMode) + " row " + std::to_string(r.row));
        const StatTable t = table(r.viewMode, h.rows());
        // The size is asserted before a row is read, as an index past the end would stop the whole
        // test program.
        ASSERT_EQ(t.size(), 18);
        EXPECT_EQ(dxPedRowTexts(t, r.row), r.cells);
    }
    // An empty list: the shares are "-", not a division by zero.
    const StatTable empty = table(6, {});
    EXPECT_EQ(dxPedRowTexts(empty, r20), QStringList({"20m:", "0", "0", "0", "0", "-"}));
    // The last cell is a fixed 100% and stays even when there is nothing to share out.
    EXPECT_EQ(dxPedRowTexts(empty, last), QStringList({"", "-", "-", "-", "-", "100%"}));

    QStringList titles;
    for (const TableColumn &c : m.getTableColumnsForStats(6))
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"Band", "CW", "RTTY", "Data", "Phone", "%"}));
    // The list is used again, so the titles of view 6 must go before those of view 3 are added.
    titles.clear();
    for (const TableColumn &c : m.getTableColumnsForStats(3))
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"Band", "DXCC", "CQ", "QSOs", "Dupes", "Total"}));
    // Two multiplier windows over fifteen bands, each column a sixteenth.
    const QList<TableColumn> zones = m.getTableColumnsForMulti2(1600);
    // The zone column comes first, so index 13 is the thirteenth band and index 15 the fifteenth.
    // With 16 columns in a width of 1600, each gets 100.
    ASSERT_EQ(zones.size(), 16);
    EXPECT_EQ(zones.first().title, QStringLiteral("CQ"));
    EXPECT_EQ(zones.at(13).identifier, QStringLiteral("m07"));
    EXPECT_EQ(zones.last().identifier, QStringLiteral("cm13"));
    EXPECT_DOUBLE_EQ(zones.last().width, 100.0);
}
