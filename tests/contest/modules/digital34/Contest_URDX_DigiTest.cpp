// Ukrainian DX Digi Contest: points by who works whom (doubled on 80 m),
// entities and oblasts once per band and mode, the oblast check, banners,
// exchanges, statistics and the QSO line. Values worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/digital34/Contest_URDX_Digi.h"
#include "contest/modules/digital34/RttySecondGroupFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using UrdxDigiModule = RttySecondGroupTest;

// The file lists only KV and LV. It feeds the help text and does not limit the oblast check, which
// accepts ZP as well.
ModuleFactory urdxDigiFactory()
{
    return rttySecondGroupFactory<Contest_URDX_Digi>({{QStringLiteral("UR_Oblast.txt"), "Oblasts\nKV;Kyiv\nLV;Lviv\n"}});
}

// The first two own stations have no oblast and send serial numbers; the Ukrainian one has KV as
// its third value and sends that instead.
const RttySettings kUrdxGermany = rttyOwn("230", "1");
const RttySettings kUrdxUsa = rttyOwn("291", "2");
const RttySettings kUrdxUkraine = rttyOwn("288", "1", "KV");

// Entity and oblast are separate multipliers, each counted once per band and mode. In the first
// case UR and KV count on 40 m and again on 80 m, G counts on 20 m, and JA counts on 20 m and 80
// m: 2 + 2 + 1 + 2 = 7. Points are 5 + 10 + 1 + 3 + 6 = 25, the 80 m QSOs being doubled.
std::vector<ModuleCase> urdxDigiCases()
{
    // Stands for a credit that must be empty, such as the entity of a maritime call.
    const QString none = QStringLiteral("");
    // The maritime QSO in the third case is on 80 m, so its 5 points become 10 and the sum is 1 +
    // 2 + 10 = 13. In the delete case the PSK QSO had its own UR and KV all along; the later RTTY
    // QSO inherits both from the deleted one, which keeps the count at 4. The 160 m QSO leaves no
    // credit behind, so typing UR5BB on 20 m still announces UR as new.
    return {
        {.name = "a European works Ukraine for 5 (10 on 80 m), Europe for 1, another continent for 3 (6 on 80 m)",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .band = "40m", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "UR5AA", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "G4ABC", .time = "10:02", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "JA1AA", .time = "10:03", .mode = "PSK", .rx = "002"}},
                   {.q = {.call = "JA1AA", .band = "80m", .time = "10:04", .mode = "PSK", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")},
                             {.row = 1, .p1 = 10, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")},
                             {.row = 2, .p1 = 1, .m2 = none},
                             {.row = 3, .p1 = 3},
                             {.row = 4, .p1 = 6}},
                    .qsoPoints = 25,
                    .multipliers = 7}},
        {.name = "outside Europe Ukraine scores 10 and 20",
         .settings = kUrdxUsa,
         .steps = {{.q = {.call = "UR5AA", .band = "40m", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "UR5AA", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "KV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 20}}, .qsoPoints = 30}},
        {.name = "two Ukrainian stations score 1, 2 on 80 m; a maritime call 5 without an entity",
         .settings = kUrdxUkraine,
         .steps = {{.q = {.call = "UR5AA", .mode = "RTTY", .rx = "LV", .tx = "KV"}},
                   {.q = {.call = "UR5AA", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "LV", .tx = "KV"}},
                   {.q = {.call = "K1ABC/MM", .band = "80m", .time = "10:02", .mode = "RTTY", .rx = "004", .tx = "KV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 10, .m1 = none, .pm1 = none}},
                    .qsoPoints = 13,
                    .multipliers = 4}},
        {.name = "every mode counts by itself: RTTY and PSK both score, the same mode again is a dupe",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "UR5AA", .time = "10:01", .mode = "PSK", .rx = "KV"}},
                   {.q = {.call = "UR5AA", .time = "10:02", .mode = "PSK", .rx = "KV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m2 = QStringLiteral("KV")},
                             {.row = 1, .p1 = 5, .dupe = false, .m2 = QStringLiteral("KV")},
                             {.row = 2, .p1 = 0, .dupe = true, .m2 = none}},
                    .qsoPoints = 10,
                    .multipliers = 4}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a Ukrainian station again in the mode is a dupe with 0 points that still brings its new oblast",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "UR5AA", .time = "10:01", .mode = "RTTY", .rx = "LV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = QStringLiteral("LV")}},
                    .qsoPoints = 5,
                    .multipliers = 3}},
        {.name = "off the contest bands: no points, no candidates, the band refused while typing",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .band = "160m", .mode = "RTTY", .rx = "KV"}},
                   {.road = Road::Type, .q = {.call = "UR5BB", .band = "30m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "UR5BB", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K1ABC/MM", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** New DXCC UR ***")},
                                {.step = 3, .text = none}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "deleting the oblast holder hands it on within band and mode only",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .mode = "RTTY", .rx = "KV"}},
                   {.q = {.call = "UR5BB", .time = "10:01", .mode = "PSK", .rx = "KV"}},
                   {.q = {.call = "UR5CC", .time = "10:02", .mode = "RTTY", .rx = "KV"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("KV")}, {.row = 1, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")}},
                    .multipliers = 4}},
        {.name = "a QSO in another mode scores and keeps its credits, also after a recount",
         .settings = kUrdxGermany,
         .steps = {{.q = {.call = "UR5AA", .mode = "CW", .rx = "KV"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")}}, .multipliers = 2},
         .decision = "recount-keeps-every-mode"},
    };
}

} // namespace

// Besides running the cases, this keeps the module's declared labels and the cases' decision
// labels in step.
TEST_F(UrdxDigiModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(urdxDigiFactory(), urdxDigiCases());
    // The labels are gathered in the order in which the rules declare them, and the list
    // comparison respects that order. A new entry in the rules therefore needs a case with the
    // same decision text at the matching place.
    QStringList declared;
    for (const KnownDivergence &d : Contest_URDX_Digi::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(caseLabels(urdxDigiCases()), declared);
}

// A single saved QSO, UR5AA with KV in RTTY on 20 m, is the background for the serial number, the
// banners and the suggestion. The oblast checks come first and save nothing.
TEST_F(UrdxDigiModule, OblastCheckBannersAndExchanges)
{
    ModuleHarness h(urdxDigiFactory(), kUrdxGermany);
    Contests &m = h.module();
    // ZP passes although the list given to the factory lacks it, so the accepted codes do not come
    // from that file. Case matters, and an empty exchange fails for a Ukrainian station. For G4ABC
    // no oblast is expected, so a number is fine.
    const struct {
        const char *call;
        const char *rx;
        bool valid;
    } checks[] = {{"UR5AA", "KV", true}, {"UR5AA", "ZP", true}, {"UR5AA", "kv", false},
                  {"UR5AA", "XX", false}, {"UR5AA", "", false}, {"G4ABC", "123", true}};
    for (const auto &c : checks) {
        C_QsoClass q = h.record({.call = c.call, .mode = "RTTY", .rx = c.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.call << ' ' << c.rx;
    }

    // With nothing in the log the serial number starts at 001 and has three digits; the save that
    // follows moves it on to 002.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "UR5AA", .mode = "RTTY", .rx = "KV", .tx = "001"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // The oblast is needed once per band and mode; nothing for other stations.
    C_QsoClass q = h.record({.call = "UR5BB", .time = "10:01", .mode = "RTTY", .rx = "KV"});
    // KV is already held in RTTY on 20 m, so there is no reply at all, not one with an empty text.
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(std::nullopt));
    // Changing nothing but the mode makes the same oblast needed again.
    q.mode = QStringLiteral("PSK");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** Needed Oblast ***"), Colour::Green}));
    // The exchange reads KV, but the call is not Ukrainian. The call decides whether an oblast is
    // looked for, not the text received.
    C_QsoClass dx = h.record({.call = "G4ABC", .time = "10:01", .mode = "PSK", .rx = "KV"});
    EXPECT_EQ(m.checkAfterNumRx(dx), BannerReply(std::nullopt));
    // Call check: band, then dupe or needed.
    C_QsoClass again = h.record({.call = "UR5AA", .time = "10:02", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The record is altered one field at a time: in PSK the dupe turns into a needed station, then
    // 160 m is refused before the log matters.
    again.mode = QStringLiteral("PSK");
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    again.band = QStringLiteral("160m");
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(empty), BannerReply(std::nullopt));
    // Only a Ukrainian station gets a suggestion, from the log.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UR5AA", .band = "40m"})), std::optional<QString>(QStringLiteral("KV")));
    // UR5ZZ is Ukrainian too but has no earlier QSO to take an oblast from.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UR5ZZ", .band = "40m"})), std::nullopt);

    // The own station is fixed when the harness is built, so the Ukrainian view needs a second
    // one. Its log is empty, which also gives the score lines for zero QSOs.
    ModuleHarness ur(urdxDigiFactory(), kUrdxUkraine);
    EXPECT_EQ(ur.module().nextNumberToSendFor(ur.record({})), QStringLiteral("KV"));
    EXPECT_EQ(ur.module().getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
}

// Four QSOs feed both counts: KV on 20 m in RTTY and in PSK, a PSK dupe of the latter, and LV on
// 40 m in PSK.
TEST_F(UrdxDigiModule, StatisticsModeMarkedTablesCabrilloAndRegistry)
{
    // The callback holds references to these two objects, so they are declared before the harness
    // and outlive it. The mutex covers the case that the callback runs on another thread.
    std::vector<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(urdxDigiFactory(), kUrdxGermany, {}, [&](const QString &name, const QVariant &object) {
        // Other notifications are dropped, so the last element kept is the finished oblast table.
        if (name == QLatin1String("Multi2CountFinished")) {
            std::lock_guard g(lock);
            posted.push_back(object);
        }
    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "UR5AA", .mode = "RTTY", .rx = "KV"}));
    h.save(h.record({.call = "UR5BB", .time = "10:01", .mode = "PSK", .rx = "KV"}));
    h.save(h.record({.call = "UR5BB", .time = "10:02", .mode = "PSK", .rx = "KV"}));
    h.save(h.record({.call = "UR5CC", .band = "40m", .time = "10:03", .mode = "PSK", .rx = "LV"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti2Stats(h.rows());
    // The table and the posted rows are read without the lock further down, which relies on the
    // counts having ended here.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(0), qint64(1), qint64(1)}));
    // UR and KV each count twice on 20 m, once for either mode. The last column is 3 because it
    // includes the dupe.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(2), qint64(1), qint64(1), qint64(3)}));
    // "Total:" counts different values over all bands and modes, UR alone as entity and KV and LV
    // as oblasts. "Sum:" adds up the band rows: 2 + 1 entities, 2 + 1 oblasts and 3 + 1 QSOs.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(2), "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(3), qint64(1), qint64(2), qint64(4)}));
    ASSERT_FALSE(posted.empty());
    const auto rows = posted.back().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // KV in both modes on 20 m (R+P), LV in PSK on 40 m.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m20")), 3);
    // The mode marks add up within a cell: PSK gives 2 and RTTY 1, so KV with both has 3 and LV
    // with PSK alone has 2.
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m40")), 2);
    EXPECT_EQ(m->getTableColumnsForMulti2(600).at(0).title, QStringLiteral("Oblast"));
    EXPECT_EQ(m->getTableColumnsForMulti2(600).size(), 6);

    EXPECT_EQ(m->contestName(), QStringLiteral("Ukrainian DX Digi Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_URDX_DX_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("PSK")), QStringLiteral("UR-DX-DIGI"));
    // The file is handed out unchanged, with its heading and semicolons.
    EXPECT_EQ(m->help_AllMultis_1(), std::optional<QString>(QStringLiteral("Oblasts\nKV;Kyiv\nLV;Lviv\n")));
    EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m->cab_Category().size(), 15);
    EXPECT_EQ(m->cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    // The given frequency is written as it is and PSK becomes PK. The record supplies the date and
    // 10:00 itself.
    C_QsoClass a = h.record({.call = "UR5AA", .mode = "PSK", .rx = "KV", .tx = "001"});
    a.qrg = 14070;
    EXPECT_EQ(m->makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14070 PK 2024-03-05 1000 DL1ABC        599 001    UR5AA         599 KV     0\r\n");

    // Without the oblast file the help reports "Error" instead of an empty text.
    ModuleHarness missing(rttySecondGroupFactory<Contest_URDX_Digi>(), kUrdxGermany);
    EXPECT_EQ(missing.module().help_AllMultis_1(), std::optional<QString>(QStringLiteral("Error")));

    // Finds the class through its registered contest name and builds it with the harness's
    // context.
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("Ukrainian DX Digi Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_URDX_Digi *>(made.module.get()), nullptr);
}
