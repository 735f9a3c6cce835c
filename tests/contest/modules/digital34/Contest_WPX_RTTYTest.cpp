// CQ WPX RTTY: points by continent, own country and band, WPX prefixes once
// over the whole log in any mode, the banners, the score-board names and
// the QSO line. Values worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_WPX_RTTY.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The default locale belongs to the whole process, so TearDown puts the system locale back and a
// later test does not inherit US English. Both settings are made in SetUp, so they are in force
// before a test body builds its ModuleHarness.
class WpxRttyModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Each call gives a factory, not a module, so every harness builds its own Contest_WPX_RTTY and no
// log state passes from one test to the next.
ModuleFactory wpxRttyFactory() { return digitalFactory<Contest_WPX_RTTY>(false); }

// The first argument is the entity number, the same "230" that the case without an own continent
// sets alone under MyDxccAdif.
const DigitalSettings kWpxRttyGermany = digitalOwn("230", "1", "DL");
// Sicily: its own WAE country text, but the entity of Italy.
const DigitalSettings kWpxRttySicily = digitalOwn("248", "1", "IT9");

std::vector<ModuleCase> wpxRttyCases()
{
    // Expected where a row is credited with no prefix. The pm1 field can still name one: K1XYZ
    // after K1ABC has pm1 "K1" but no m1, because K1 is already taken.
    const QString none = QStringLiteral("");
    // Totals can be checked by hand. In the prefix case K1ABC on 20 m gives 3 and the two 40 m
    // QSOs 6 each, so 15, with K1 and K6 as the 2 multipliers. In the delete case the log first
    // holds 3 + 6 points; with row 0 gone, K1XYZ on 80 m is the new row 0, keeps its 6 and takes
    // over K1. A new case needs its total worked out over all saved rows, dupes at 0.
    return {
        {.name = "another continent 6 low and 3 high, the own continent 4 and 2, the own country 2 and 1",
         .settings = kWpxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "003"}},
                   {.q = {.call = "G4ABC", .band = "15m", .time = "10:03", .mode = "RTTY", .rx = "004"}},
                   {.q = {.call = "DL1XY", .band = "80m", .time = "10:04", .mode = "RTTY", .rx = "005"}},
                   {.q = {.call = "DL1XY", .band = "10m", .time = "10:05", .mode = "RTTY", .rx = "006"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 4}, {.row = 3, .p1 = 2},
                             {.row = 4, .p1 = 2}, {.row = 5, .p1 = 1}},
                    .qsoPoints = 18}},
        {.name = "own country is the entity number: a Sicilian working Italy is in the own country",
         .settings = kWpxRttySicily,
         .steps = {{.q = {.call = "I2AB", .band = "40m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "I2AB", .time = "10:01", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 1}}, .qsoPoints = 3},
         .decision = "own-entity-by-number"},
        {.name = "a prefix counts once in the whole log, whatever the band",
         .settings = kWpxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "K1XYZ", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "K6XX", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K1"), .pm1 = QStringLiteral("K1")},
                             {.row = 1, .m1 = none, .pm1 = QStringLiteral("K1")},
                             {.row = 2, .m1 = QStringLiteral("K6")}},
                    .qsoPoints = 15,
                    .multipliers = 2}},
        {.name = "every mode scores; a repeat on the band in another mode is a dupe",
         .settings = kWpxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "PSK", .rx = "001"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("K1")}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 3,
                    .multipliers = 1}},
        {.name = "off the contest bands: no points and no prefix",
         .settings = kWpxRttyGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "160m"}},
                   {.q = {.call = "K1ABC", .band = "160m", .mode = "RTTY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "typing announces a new prefix once; a single character shows nothing",
         .settings = kWpxRttyGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC", .mode = "RTTY", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "K1XYZ", .band = "40m", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "K", .time = "10:02"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Prefix ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = none}}}},
        {.name = "no own continent: every known continent is another (6, 3), an unknown one the own (4, 2)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "G3ABC", .band = "40m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "XX9XX", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "003"}},
                   {.q = {.call = "XX9XX", .time = "10:03", .mode = "RTTY", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 4}, {.row = 3, .p1 = 2}},
                    .qsoPoints = 15}},
        {.name = "deleting the holder hands the prefix to the next QSO on any band",
         .settings = kWpxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "K1XYZ", .band = "80m", .time = "10:05", .mode = "RTTY", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("K1")}}, .qsoPoints = 6, .multipliers = 1}},
    };
}

} // namespace

TEST_F(WpxRttyModule, CasesHoldOnEveryRoad) { runDigitalCases(wpxRttyFactory(), wpxRttyCases()); }

TEST_F(WpxRttyModule, ScoreLinesStatisticsAndCallBanner)
{
    // The harness owns the module, so the reference m taken from it below is valid only while h
    // lives.
    ModuleHarness h(wpxRttyFactory(), kWpxRttyGermany);
    h.save(h.record({.call = "K1ABC", .band = "80m", .mode = "RTTY", .rx = "001"}));
    h.save(h.record({.call = "K6XX", .time = "10:01", .mode = "RTTY", .rx = "002"}));
    // A repeat of K6XX on 20 m: it adds neither points nor a prefix. The sum stays 6 for K1ABC on
    // 80 m plus 3 for the first K6XX, which makes 9 x 2 = 18; counted as a normal QSO it would
    // give 12 points.
    h.save(h.record({.call = "K6XX", .time = "10:02", .mode = "RTTY", .rx = "003"}));
    Contests &m = h.module();
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("9 QSO points x 2 multipliers"), QStringLiteral("= 18 total points")}));
    // Three rows but two prefixes, K1 and K6: the score-board figure counts credited prefixes, not
    // QSOs.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 2);
    C_QsoClass again = h.record({.call = "K6XX", .time = "10:03"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The prefix K6 is already credited, yet the station is needed: this banner goes by the call
    // and the band, not by the multiplier.
    C_QsoClass fresh = h.record({.call = "K6XX", .band = "40m", .time = "10:03"});
    EXPECT_EQ(m.checkForCallsign(fresh), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Without a call the reply holds no value at all, which differs from a banner with an empty
    // text.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
}

TEST_F(WpxRttyModule, NamesListsCabrilloAndTheProgramsRegistry)
{
    ModuleHarness h(wpxRttyFactory(), kWpxRttyGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("CQ WPX RTTY"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_WPX_Autosave"));
    // Asked with CW here and with PSK in the next check, the module still answers with the RTTY
    // name, in line with its scoring of every mode.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("CQ-WPX-RTTY"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("PSK")), QStringLiteral("CQ-WPX-RTTY"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("wpxprefix"));
    EXPECT_EQ(m.sbMultiName_1_2(), QStringLiteral("prefix"));
    // No value means that there is no second multiplier for the score board.
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("CQ-WPX-RTTY")});
    EXPECT_EQ(m.cab_Category_Overlay(), QStringList({"Do not use", "TB-WIRES", "ROOKIE"}));
    EXPECT_EQ(m.cab_Certificate(), QStringList({"YES", "NO"}));
    EXPECT_EQ(m.cab_Station(), QStringList{QStringLiteral("FIXED")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL/RAC Section or 'DX'"));
    EXPECT_EQ(m.getTableColumnsForMulti1(600).at(0).title, QStringLiteral("Prefix"));

    // No blank is added after the received exchange; one that reaches the
    // transmitter's column is still set off from it by a single blank.
    C_QsoClass a = h.record({.call = "K1ABC", .mode = "RTTY", .rx = "005", .tx = "001"});
    a.qrg = 14085;
    // The received exchange has seven places before the transmitter's column. "005" is filled up
    // with four blanks, while "1234567" takes all seven, so the single blank pushes the final 0
    // one place to the right.
    C_QsoClass b = h.record({.call = "K1ABC", .band = "40m", .time = "10:05", .mode = "RTTY", .rx = "1234567", .tx = "002"});
    b.qrg = 7045;
    // The frequency is set to the right in five places, hence the extra blank before 7045. Every
    // line ends in CR LF, the last one too.
    const std::string expected =
        "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 001    K1ABC         599 005    0\r\n"
        "QSO:  7045 RY 2024-03-05 1005 DL1ABC        599 002    K1ABC         599 1234567 0\r\n";
    // The QSOs go in as b, a and come out by time, 1000 before 1005.
    EXPECT_EQ(m.makeCabrilloFromQsos({b, a}, QStringLiteral("DL1ABC")).toStdString(), expected);

    ModuleRegistry registry;
    registerAllModules(registry);
    // The look-up goes by the displayed contest name, so a change of contestName() has to be
    // matched in the registry. The assertion stops the test before a null row is dereferenced.
    const ModuleRow *row = registry.rowForName(QStringLiteral("CQ WPX RTTY"));
    ASSERT_NE(row, nullptr);
    // The new module is given the context of h. As h is declared first it is destroyed last, and
    // so outlives the module.
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The cast proves that the name leads to this very class and not just to some module that
    // could be built.
    EXPECT_NE(dynamic_cast<Contest_WPX_RTTY *>(made.module.get()), nullptr);
}
