// DL-DX RTTY: the point matrix (own entity, continent, the German bonus),
// entity and call area per band, the banners, the names and the Cabrillo
// line without a transmitter. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_DL_DX_RTTY.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone step runs before each test body, so a harness built inside a test starts after it.
// The fixture holds no state of its own: a test that needs a log builds its own harness, and no
// QSO passes from one test to the next.
class DlDxRttyModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The case table and the tests that build a harness themselves take the module from this one
// function, so they exercise the same class.
ModuleFactory dlDxFactory() { return digitalFactory<Contest_DL_DX_RTTY>(); }

// The arguments are the own entity number, the own continent and the own prefix, here an operator
// in Germany. The object is initialised before main runs, so building it must not depend on
// globals of other source files.
const DigitalSettings kDlDxGermany = digitalOwn("230", "1", "DL");

// The table is built anew on each call, and CasesHoldOnEveryRoad calls it twice, so it must come
// out the same both times. In an expectation .row counts saved QSOs, while .step counts every
// step, typing included. In the CW case step 0 only types, so rows 0 and 1 come from steps 1 and
// 2.
std::vector<ModuleCase> dlDxCases()
{
    // Stands for "no credit" where a row must state that absence. A row that leaves m1 out makes
    // no claim about it.
    const QString none;
    const QString k = QStringLiteral("K");
    // Worked sums: from Germany 5 + 3 = 8 for DL1XY, 10 for G3ABC and 15 for K1ABC make 33.
    // Multipliers count per band: on 40 m K, K4 and K6, on 20 m K again and K7, which makes 5.
    // With no own continent set, DL1XY brings 15 + 5 = 20 although the own entity number is 230,
    // and 10 + 15 + 20 = 45.
    return {
        // The point matrix: one row per own station.
        {.name = "from Germany: a German station 5 + 3, Europe 10, elsewhere 15",
         .settings = kDlDxGermany,
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 15}}, .qsoPoints = 33}},
        {.name = "from elsewhere in Europe a German station is 10 + 3; from another continent 15 + 5",
         .settings = digitalOwn("223", "1", "G"),
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 13}}}},
        {.name = "from North America a German station is 15 + 5",
         .settings = digitalOwn("291", "2", "K"),
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY"}}, {.q = {.call = "VE3AA", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K2XYZ", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 20}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 5}}}},
        {.name = "own entity is the entity number: an operator on Sicily working Italy scores 5",
         .settings = digitalOwn("248", "1", "IT9"),
         .steps = {{.q = {.call = "I2AB", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}}},
         .decision = "own-entity-by-number"},
        // Gates.
        // The credit has no dupe test: the RTTY dupe is the first QSO with the entity and area on the band.
        {.name = "a CW QSO scores nothing and credits nothing, yet makes a later RTTY QSO a dupe that brings its multipliers",
         .settings = kDlDxGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .time = "10:05", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = k, .m2 = QStringLiteral("K1")}},
                    // the typing check tests no mode
                    .banners = {{.step = 0, .text = QStringLiteral("*** New DXCC K ***")}},
                    .multipliers = 2}},
        {.name = "30 m and 160 m are refused and score nothing",
         .settings = kDlDxGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        // Entity and call area, per band.
        {.name = "a US station credits entity and area; another area only the area; another band both again",
         .settings = kDlDxGermany,
         .steps = {{.q = {.call = "K4ABC", .band = "40m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K6ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K6ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K7ABC", .band = "20m", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "K7ABC", .band = "20m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .m1 = k, .m2 = QStringLiteral("K4")},
                             {.row = 1, .m1 = none, .m2 = QStringLiteral("K6")},
                             {.row = 2, .m1 = k, .m2 = QStringLiteral("K7")}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** New Area K6 ***")},
                                {.step = 3, .text = QStringLiteral("*** New DXCC K ***")}},
                    .multipliers = 5}},
        {.name = "no own continent: an unresolved call 10 (continent 0 is the own), England 15, Germany 15 + 5",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")}},
         .steps = {{.q = {.call = "XX9XX", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none}, {.row = 1, .p1 = 15}, {.row = 2, .p1 = 20}},
                    .qsoPoints = 45}},
        {.name = "deleting the holder of an entity hands it on; the count stays",
         .settings = kDlDxGermany,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY"}}, {.q = {.call = "G4XYZ", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("G")}}, .multipliers = 1}},
    };
}

} // namespace

// The second check ties the table to the module: the labels named by .decision must equal those
// the module declares. A new decision in the module therefore needs a case here with its label,
// and a renamed one must change in both places.
TEST_F(DlDxRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(dlDxFactory(), dlDxCases());
    EXPECT_EQ(caseLabels(dlDxCases()), digitalDeclaredLabels<Contest_DL_DX_RTTY>());
}

// This module differs from DMC RTTY here, which turns a wrong mode away at the call check. A CW
// call not yet in the log is answered as needed, and a CW QSO in the log makes the same call a
// dupe in RTTY.
TEST_F(DlDxRttyModule, CallCheckTestsNoModeAndSuggestionIsEmpty)
{
    ModuleHarness h(dlDxFactory(), kDlDxGermany);
    Contests &m = h.module();
    // Saved in CW on purpose: the RTTY check of K1ABC further down can only answer "DUPE" if the
    // search ignores the mode.
    h.save(h.record({.call = "K1ABC", .mode = "CW"}));
    C_QsoClass cw = h.record({.call = "DL1XY", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** Needed station ***"));
    C_QsoClass again = h.record({.call = "K1ABC", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(again)->text, QStringLiteral("*** DUPE station ***"));
    // An optional without a value never equals a QString, so this expects a reply that is present,
    // where DMC RTTY gives std::nullopt.
    EXPECT_EQ(m.getSuggestedRxNumber(again), QString(""));
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    // Still 001 although one QSO is saved: that record was given no sent number. The serial
    // follows the sent numbers, not the count of QSOs.
    EXPECT_EQ(m.nextNumberToSendFor(again), QStringLiteral("001"));
}

TEST_F(DlDxRttyModule, NamesScoreBoardAndCabrillo)
{
    ModuleHarness h(dlDxFactory(), kDlDxGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("DL-DX RTTY Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DL_DX_RTTX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DL-DX-RTTY"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("DL-DX-RTTY"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("prefix"));
    // There is no third multiplier, which matches supportsMulti3Win() being false below.
    EXPECT_EQ(m.sbMultiName_3(), std::nullopt);
    EXPECT_EQ(m.cab_Category_Overlay(), QStringList({"Do not use", "DIPOLE-WIRES"}));
    EXPECT_EQ(m.cab_Category_Time(), QStringList({"Do not use", "6-HOURS", "24-HOURS"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_TRUE(m.supportsMulti2Win());
    EXPECT_FALSE(m.supportsMulti3Win());

    // Two US stations on one band: the entity K counts once, the areas K4 and K6 count separately.
    h.save(h.record({.call = "K4ABC", .band = "40m", .mode = "RTTY"}));
    h.save(h.record({.call = "K6ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 1);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 2);
    // Two QSOs from Germany at 15 points make 30; one entity plus two areas make 3; 30 x 3 = 90.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("30 QSO points x 3 multipliers"), QStringLiteral("= 90 total points")}));
    // The width of 600 is shared by six columns, the area and five bands, which gives the 100
    // expected below.
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(600);
    // ASSERT rather than EXPECT, because the lines below index up to 5 and must not run on a
    // shorter list.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("Area"));
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m80"));
    EXPECT_EQ(cols[5].identifier, QStringLiteral("m10"));
    EXPECT_EQ(cols[0].width, 100);

    // The sent exchange whole with one blank after it, reports cut to 3, nothing after the received one.
    C_QsoClass q = h.record({.call = "G3ABC", .mode = "RTTY", .rx = "599 0123", .tx = "1234567"});
    // The frequency and report are set on the finished record. The four-character report shows the
    // cut to "599"; the seven-character sent exchange must come through whole.
    q.qrg = 14085;
    q.rstRx = QStringLiteral("5999");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 1234567 G3ABC        599 599 0123\r\n");
}
