// ARRL International DX Contest, W/VE side: DX stations only, 3 points,
// entities per band, the gate before the dupe test, the states it marks and
// the Cabrillo line. Values are worked out by hand from the contest's rules;
// each case names the rule line it checks.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/national25/Contest_ARRL_DX_W.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks the W/VE side of the DX contest: a case table is replayed on the different roads, and two
// tests then drive a harness directly for the state marks, names, suggestions and Cabrillo output.
// The module needs no section list, so the factory passes the harness context on unchanged. In the
// direct tests record() builds a QSO and save() logs it, so checks on an empty log must come
// before the first save.
class ArrlDxWModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory arrlDxWFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_ARRL_DX_W>(ctx); };
}

// A typing step counts as step 0 but adds no row, so in the cases that begin with one, row 0 is
// the first QSO saved afterwards. A QSO without a band is on 20 m.
std::vector<ModuleCase> arrlDxWCases()
{
    const QString none;
    // Two refusals behave differently. A US station on 20 m scores 0 but occupies its dupe key, so
    // the repeat is a dupe; a QSO on 30 m is turned away before the key is used, so its repeat is
    // not. The key holds the band but not the mode: on 40 m DL1XY in SSB after CW is a dupe, and 3
    // + 0 + 3 = 6 points with DL credited once. The same station on 20 m and 40 m gives 6 points
    // and 2 multipliers.
    return {
        // W/VE refused, still a dupe on the band.
        {.name = "a US station on 20 m: refused, 0 points, no multiplier, the repeat a dupe",
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none}, {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to W/VE not allowed ***"), .colour = Colour::Red}}}},
        {.name = "Hawaii on 15 m: 3 points and the entity",
         .steps = {{.road = Road::Type, .q = {.call = "KH6AA", .band = "15m"}}, {.q = {.call = "KH6AA", .band = "15m", .rx = "100"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("KH6")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country KH6 ***")}}}},
        {.name = "CW then SSB on 40 m: the second is a dupe; the entity once",
         .steps = {{.q = {.call = "DL1XY", .band = "40m", .rx = "100"}},
                   {.q = {.call = "DL1XY", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "100"}},
                   {.q = {.call = "DL2XY", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "100"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 3, .m1 = none}},
                    .qsoPoints = 6,
                    .multipliers = 1}},
        {.name = "the entity once per band: the same station on 20 m and 40 m scores and credits on each",
         .steps = {{.q = {.call = "DL1XY", .rx = "100"}}, {.q = {.call = "DL1XY", .band = "40m", .time = "10:01", .rx = "100"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 3, .dupe = false, .m1 = QStringLiteral("DL")}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        // And the gate order: an off-band QSO first is never a dupe.
        {.name = "30 m: refused, 0 points, never a dupe, no multiplier",
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY", .band = "30m"}},
                   {.q = {.call = "DL1XY", .band = "30m"}}, {.q = {.call = "DL1XY", .band = "30m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "an unresolved call: no banner, 3 points, no multiplier",
         .steps = {{.road = Road::Type, .q = {.call = "ZZ9ZZ"}}, {.q = {.call = "ZZ9ZZ", .rx = "100"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none}}, .banners = {{.step = 0, .text = none}}}},
        {.name = "deleting the first of two QSOs gives the second its points and the credit",
         .steps = {{.q = {.call = "DL1XY", .band = "40m"}}, {.q = {.call = "DL1XY", .band = "40m", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("DL")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(ArrlDxWModule, CasesHoldOnEveryRoad)
{
    // The recount comparison runs with both settings of its last argument, and a failure names its
    // case without stopping the rest.
    for (const ModuleCase &c : arrlDxWCases()) {
        runModuleCase(arrlDxWFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(arrlDxWFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlDxWFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlDxWFactory(), c, true).isEmpty()) << c.name;
    }
}

// The state is filled in by two routes, makePossMultiInfos for a single QSO and updateStates for a
// list, and both must give the same result.
TEST_F(ArrlDxWModule, StatesMarkedForTheExport)
{
    // The state found in the QSO beforehand and the one expected afterwards. HI and AK follow from
    // the call alone, even on the refused 30 m band. The three-character "CTX" is not taken and
    // leaves NY in place, and "AB" from a German station marks nothing.
    struct Case {
        HQ q;
        const char *before;
        const char *after;
    };
    // ; "DE" stays Delaware (delaware-stays-delaware).
    const Case cases[] = {
        {{.call = "KH6AA", .band = "30m"}, "", "HI"}, {{.call = "KL7AA"}, "", "AK"},
        {{.call = "K1ABC", .rx = "DE"}, "", "DE"},    {{.call = "VE3AA", .rx = "ON"}, "", "ON"},
        {{.call = "K1ABC", .rx = "CTX"}, "NY", "NY"}, {{.call = "DL1XY", .rx = "AB"}, "", ""},
    };
    ModuleHarness h(arrlDxWFactory());
    C_QsoList list;
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        q.state = QString::fromLatin1(c.before);
        // Stored before makePossMultiInfos changes q, so the list keeps the earlier state and
        // updateStates below has its own work to do.
        list << q;
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.state, QString::fromLatin1(c.after)) << c.q.call << " " << c.q.rx;
    }
    h.module().updateStates(list);
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].state, QString::fromLatin1(cases[i].after)) << cases[i].q.call;
    QStringList declared;
    for (const KnownDivergence &d : Contest_ARRL_DX_W::rules({}).divergences)
        declared << d.label;
    // Equality, so a further divergence declared by the module fails here until it is listed.
    EXPECT_EQ(declared, QStringList{QStringLiteral("delaware-stays-delaware")});
}

TEST_F(ArrlDxWModule, EmptyLogNamesAndCabrillo)
{
    ModuleHarness h(arrlDxWFactory());
    Contests &m = h.module();
    // Comes first because the log must still be empty; the totals are then written out as zeros
    // and not left blank.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-DX-CW"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("ARRL-DX-SSB"));
    C_QsoClass typed = h.record({.call = "DL1XY", .rx = "100"});
    // DL1XY is not in the log yet, and still the received exchange raises no banner on this side.
    EXPECT_EQ(m.checkAfterNumRx(typed), Banner{});
    h.save(h.record({.call = "DL1XY", .rx = "100"}));
    // The earlier QSO was on another band, so the suggestion follows the station across bands.
    // DL2XY has the same entity but no QSO of its own, and gets none.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1XY", .band = "40m"})), QStringLiteral("100"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL2XY"})), std::nullopt);
    // 160 m without a frequency; a four-digit report cut to 3; a long
    // received exchange keeps one blank before the transmitter (cabrillo-fields-apart).
    C_QsoClass q = h.record({.call = "DL1XY", .band = "160m"});
    q.qrg = 0;
    q.rstTx = QStringLiteral("5999");
    q.numAllTx = QStringLiteral("CT");
    q.numAllRx = QStringLiteral("12345678");
    // "5999" is cut to 599, but the eight characters received are kept whole in a field of six, so
    // the transmitter digit stands two columns further right than usual.
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("K1ABC")).toStdString(),
              "QSO:  1800 CW 2024-03-05 1000 K1ABC         599 CT     DL1XY         599 12345678 0\r\n");
}
