// México RTTY International Contest: 4/2/3 points in RTTY, entities outside
// Mexico and Mexican states once per band, the state check against the
// list, banners, exchanges, score board and the QSO line. Values worked out
// by hand.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/digital34/Contest_XE_RTTY.h"
#include "contest/modules/digital34/RttySecondGroupFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using XeRttyModule = RttySecondGroupTest;

// The list has a heading line and two states, so JAL and SON pass the state check and XX does not.
ModuleFactory xeFactory()
{
    return rttySecondGroupFactory<Contest_XE_RTTY>({{QStringLiteral("XE_States.txt"), "States\nJAL;Jalisco\nSON;Sonora\n"}});
}

// The first value is the number of the own entity, compared with that of the station worked: 230
// is Germany, so DL2ZZ gives 2 points.
const RttySettings kXeGermany = rttyOwn("230", "1");
// 50 is the number the fixture gives XE, so this operator sits in Mexico and sends his state
// instead of a serial number. Mexico goes before the own-country rule: XE1AA gives him 4 points,
// not 2.
const RttySettings kXeMexico = rttyOwn("50", "2", "SON");

// m1 is the entity credited, m2 the state. In the first case 4 + 2 + 3 make 9 points, and DL, F
// and JAL are the 3 multipliers. In the third case four Mexican QSOs give 4 each, 16 in all, even
// the one whose "J" is too short for a state; JAL counts on 20 m and again on 40 m, which makes 2.
std::vector<ModuleCase> xeCases()
{
    const QString none = QStringLiteral("");
    // Steps and rows are numbered apart, both from 0: a typed step adds no row, so the PSK case
    // has banners at steps 4 and 5 but its last row is 3. There JA1AA in PSK holds nothing, so JA
    // is still announced as new for JA1BB. In the deletion case the rows move up by one: XE2BB
    // keeps SON on 40 m and XE3CC takes it over on 20 m.
    return {
        {.name = "4 with Mexico, 2 within the own country, 3 otherwise; Mexico is no entity multiplier",
         .settings = kXeGermany,
         .steps = {{.q = {.call = "XE1AA", .mode = "RTTY", .rx = "JAL"}},
                   {.q = {.call = "DL2ZZ", .time = "10:01", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "F5AA", .time = "10:02", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = none, .m2 = QStringLiteral("JAL")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("F"), .m2 = none}},
                    .qsoPoints = 9,
                    .multipliers = 3},
         .decision = "own-entity-by-number"},
        {.name = "a Mexican operator scores 4 for Mexico and 3 for everybody else",
         .settings = kXeMexico,
         .steps = {{.q = {.call = "XE1AA", .mode = "RTTY", .rx = "JAL", .tx = "SON"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "001", .tx = "SON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 3}}, .qsoPoints = 7, .multipliers = 2}},
        {.name = "a state once per band; a one-character exchange is no state",
         .settings = kXeGermany,
         .steps = {{.q = {.call = "XE1AA", .mode = "RTTY", .rx = "JAL"}},
                   {.q = {.call = "XE2BB", .time = "10:01", .mode = "RTTY", .rx = "JAL"}},
                   {.q = {.call = "XE2BB", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "JAL"}},
                   {.q = {.call = "XE3CC", .time = "10:03", .mode = "RTTY", .rx = "J"}}},
         .expect = {.rows = {{.row = 1, .m2 = none, .pm1 = none},
                             {.row = 2, .m2 = QStringLiteral("JAL")},
                             {.row = 3, .p1 = 4, .m2 = none}},
                    .qsoPoints = 16,
                    .multipliers = 2}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a Mexican station again on the band is a dupe with 0 points that still brings its new state",
         .settings = kXeGermany,
         .steps = {{.q = {.call = "XE1AA", .mode = "RTTY", .rx = "JAL"}},
                   {.q = {.call = "XE1AA", .time = "10:01", .mode = "RTTY", .rx = "SON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m2 = QStringLiteral("JAL")},
                             {.row = 1, .p1 = 0, .dupe = true, .m2 = QStringLiteral("SON")}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
        {.name = "PSK is dupe-tested in its own mode, scores nothing and holds nothing; 160 m neither",
         .settings = kXeGermany,
         .steps = {{.q = {.call = "F5AA", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "F5AA", .time = "10:01", .mode = "PSK", .rx = "001"}},
                   {.q = {.call = "JA1AA", .time = "10:02", .mode = "PSK", .rx = "002"}},
                   {.q = {.call = "JA1AA", .band = "160m", .time = "10:03", .mode = "RTTY", .rx = "003"}},
                   {.road = Road::Type, .q = {.call = "JA1BB", .mode = "PSK"}},
                   {.road = Road::Type, .q = {.call = "JA1BB", .band = "160m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 0, .m1 = none}},
                    .banners = {{.step = 4, .text = QStringLiteral("*** New DXCC ***")},
                                {.step = 5, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 3,
                    .multipliers = 1}},
        {.name = "deleting a state's holder hands the state on within the band",
         .settings = kXeGermany,
         .steps = {{.q = {.call = "XE1AA", .mode = "RTTY", .rx = "SON"}},
                   {.q = {.call = "XE2BB", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "SON"}},
                   {.q = {.call = "XE3CC", .time = "10:02", .mode = "RTTY", .rx = "SON"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("SON")}, {.row = 1, .m2 = QStringLiteral("SON")}},
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(XeRttyModule, CasesHoldOnEveryRoad) { runOnEveryRoad(xeFactory(), xeCases()); }

// The order of the steps counts, because the answers come from the log. One QSO is saved on the
// way; the records q and again are put to the module but never logged.
TEST_F(XeRttyModule, StateCheckBannersExchangesAndScoreBoard)
{
    ModuleHarness h(xeFactory(), kXeGermany);
    Contests &m = h.module();
    // The list is asked for Mexican calls and in exact case: "jal" fails although JAL is listed,
    // while 001 from F5AA passes although it is not.
    const struct {
        const char *call;
        const char *rx;
        bool valid;
    } checks[] = {{"XE1AA", "JAL", true}, {"XE1AA", "jal", false}, {"XE1AA", "XX", false}, {"F5AA", "001", true}};
    for (const auto &c : checks) {
        C_QsoClass q = h.record({.call = c.call, .mode = "RTTY", .rx = c.rx});
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.call << ' ' << c.rx;
    }
    // Without its list every state is doubtful, and the help is empty.
    ModuleHarness bare(rttySecondGroupFactory<Contest_XE_RTTY>(), kXeGermany);
    C_QsoClass listed = bare.record({.call = "XE1AA", .mode = "RTTY", .rx = "JAL"});
    EXPECT_FALSE(bare.module().m1IsValidForQso(listed));
    EXPECT_EQ(bare.module().help_AllMultis_1(), std::optional<QString>(QString()));
    // The file comes back behind a line break, heading included, with each semicolon turned into a
    // tab.
    EXPECT_EQ(m.help_AllMultis_1(), std::optional<QString>(QStringLiteral("\nStates\nJAL\tJalisco\nSON\tSonora\n")));

    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "XE1AA", .mode = "RTTY", .rx = "JAL", .tx = "001"}));
    // The serial number follows the log: one saved QSO makes the next 002, padded to three digits.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // XE1AA already holds JAL on 20 m, so no banner comes. With SON in the same record one does,
    // although a PSK QSO would not be credited with the state.
    C_QsoClass q = h.record({.call = "XE2BB", .time = "10:01", .mode = "PSK", .rx = "JAL"});
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(std::nullopt));
    q.numAllRx = QStringLiteral("SON");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New XE State ***"), Colour::Green}));
    C_QsoClass again = h.record({.call = "XE1AA", .time = "10:02", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("JAL")));
    // With no QSO of F5AA in the log there is no suggestion at all, which is not the same as an
    // empty one.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F5AA"})), std::nullopt);
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("XE-RTTY"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m.sbMulti_2(h.rows()), 1);
    EXPECT_EQ(m.sbMulti_1(h.rows()), 0);

    ModuleHarness xe(xeFactory(), kXeMexico);
    EXPECT_EQ(xe.module().nextNumberToSendFor(xe.record({})), QStringLiteral("SON"));
}

TEST_F(XeRttyModule, StatisticsNamesCabrilloAndRegistry)
{
    ModuleHarness h(xeFactory(), kXeGermany);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    // This QSO gives 4 points, its dupe 0 and F5AA 3, so 7; JAL and F are the 2 multipliers, hence
    // the 14 in the score lines below.
    h.save(h.record({.call = "XE1AA", .mode = "RTTY", .rx = "JAL"}));
    h.save(h.record({.call = "XE1AA", .time = "10:01", .mode = "RTTY", .rx = "JAL"}));
    h.save(h.record({.call = "F5AA", .time = "10:02", .mode = "RTTY", .rx = "001"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The update may still be running when its call returns, so the table is read after this wait.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    // After the label come entities, states, QSOs without dupes, dupes and all QSOs: F, JAL, two
    // QSOs and one dupe, 3 in all.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(2), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(m->getTableColumnsForStats(0).at(2).title, QStringLiteral("State"));
    EXPECT_EQ(m->getTableColumnsForMulti2(600).size(), 6);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("7 QSO points x 2 multipliers"), QStringLiteral("= 14 total points")}));

    EXPECT_EQ(m->contestName(), QStringLiteral("WAPC"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_USKA_Helvetia_HB9_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("PSK")), QStringLiteral("XE-INTL-RTTY"));
    EXPECT_EQ(m->cab_Category(), QStringList({"SOABLP", "SOABHP", "Checklog"}));
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    // Not saved, as the line is built from the list handed over. PSK scores nothing yet still gets
    // its line, with PS as the mode, and 599 appears on both sides although no report is set here.
    C_QsoClass a = h.record({.call = "XE1AA", .mode = "PSK", .rx = "JAL", .tx = "001"});
    a.qrg = 14080;
    EXPECT_EQ(m->makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14080 PS 2024-03-05 1000 DL1ABC        599 001    XE1AA         599 JAL\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    // The name is read as UTF-8 for its accented letter; read as Latin-1 that letter would become
    // two characters and the name would no longer match.
    const ModuleRow *row = registry.rowForName(QString::fromUtf8("México RTTY International Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The cast shows that the row leads to this class, not merely that some module was built.
    EXPECT_NE(dynamic_cast<Contest_XE_RTTY *>(made.module.get()), nullptr);
}
