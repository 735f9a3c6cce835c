// DARC R and Thüringen Contests: their DOKs, dupe keys and credit scopes on
// every road, the banners, the suggested exchange, the score lines and the
// Cabrillo lines. Values are worked out by hand from the contests' rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_DARC_R.h"
#include "contest/modules/national26/Contest_DARC_Thueringen.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class DarcRThueringenModules : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

std::vector<ModuleCase> darcRCases()
{
    const QString none;
    return {
        {.name = "R05 on 80 m credited and again on 40 m; not again on 80 m",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "R05"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "R05"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "R05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("R05")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("R05")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("R05")}},
                    .multipliers = 2}},
        {.name = "YL on 2 m is the second multiplier; R5, R055, r05, NM and F12 give none",
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "YL"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "R5"}},
                   {.q = {.call = "DL3AA", .band = "2m", .time = "10:02", .rx = "R055"}},
                   {.q = {.call = "DL4AA", .band = "2m", .time = "10:03", .rx = "r05"}},
                   {.q = {.call = "DL5AA", .band = "2m", .time = "10:04", .rx = "NM"}},
                   {.q = {.call = "DL6AA", .band = "2m", .time = "10:05", .rx = "F12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = QStringLiteral("YL")},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 2, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 3, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 4, .m1 = none, .m2 = none},
                             {.row = 5, .m1 = none, .m2 = none}},
                    .qsoPoints = 6,
                    .multipliers = 1}},
        {.name = "20 m: refused while typing, 0 points, no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .rx = "R05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "CW and SSB on 80 m both count; a second CW QSO is a dupe",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "R01"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "R01"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .rx = "R01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "a recount on six bands credits the earliest per DOK and band, 23 cm included",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "23cm", .time = "10:05", .rx = "R07"},
                             {.call = "DL2AA", .band = "23cm", .time = "10:01", .rx = "R07"},
                             {.call = "DL3AA", .band = "70cm", .time = "10:02", .rx = "DIG"},
                             {.call = "DL4AA", .band = "10m", .time = "10:03", .rx = "DIG"},
                             {.call = "DL5AA", .band = "10m", .time = "10:00", .rx = "DIG"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = none},
                             {.row = 1, .m1 = QStringLiteral("R07")},
                             {.row = 2, .m2 = QStringLiteral("DIG")},
                             {.row = 3, .m2 = none},
                             {.row = 4, .m2 = QStringLiteral("DIG")}},
                    .multipliers = 3}},
        {.name = "deleting the holder moves the credit",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "XX"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "XX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("XX")}}, .multipliers = 1}},
    };
}

std::vector<ModuleCase> thueringenCases()
{
    const QString none;
    return {
        {.name = "40 m: refused while typing, 0 points and no multiplier",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "40m"}},
                   {.q = {.call = "DL1AA", .band = "40m", .rx = "X12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 1}},  // never below one
        {.name = "the other mode on 80 m is a dupe; the same station on 2 m counts again",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "X12"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "X12"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:02", .rx = "X12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("X12")},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("X12")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "X7, X7A, Y12 and x12 are no DOK; X00, Z88 and DVX are",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "X7"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "X7A"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "Y12"}},
                   {.q = {.call = "DL4AA", .band = "80m", .time = "10:03", .rx = "x12"}},
                   {.q = {.call = "DL5AA", .band = "80m", .time = "10:04", .rx = "X00"}},
                   {.q = {.call = "DL6AA", .band = "80m", .time = "10:05", .rx = "Z88"}},
                   {.q = {.call = "DL7AA", .band = "80m", .time = "10:06", .rx = "DVX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .pm1 = none},
                             {.row = 1, .pm1 = none},
                             {.row = 2, .pm1 = none},
                             {.row = 3, .pm1 = none},
                             {.row = 4, .m1 = QStringLiteral("X00")},
                             {.row = 5, .m1 = QStringLiteral("Z88")},
                             {.row = 6, .m1 = QStringLiteral("DVX")}},
                    .qsoPoints = 7,
                    .multipliers = 3}},
        {.name = "deleting the holder of a DOK on a band moves its credit",
         .steps = {{.q = {.call = "DL1AA", .band = "70cm", .rx = "THR"}},
                   {.q = {.call = "DL2AA", .band = "70cm", .time = "10:01", .rx = "THR"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("THR")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(DarcRThueringenModules, DarcRCasesHoldOnEveryRoad) { runOnEveryRoad(dokFactory<Contest_DARC_R>(), darcRCases()); }

TEST_F(DarcRThueringenModules, ThueringenCasesHoldOnEveryRoad)
{
    runOnEveryRoad(dokFactory<Contest_DARC_Thueringen>(), thueringenCases());
}

TEST_F(DarcRThueringenModules, BannersAfterTheExchange)
{
    struct AfterRx {
        const char *band, *rx;
        QString text;
    };
    const QString none;
    const QString newMulti = QStringLiteral("*** New multiplier ***");
    {
        ModuleHarness h(dokFactory<Contest_DARC_R>());
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "R05"}));
        h.save(h.record({.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "YL"}));
        const AfterRx rows[] = {{"80m", "R05", none}, {"40m", "R05", newMulti}, {"2m", "YL", none},
                                {"70cm", "YL", newMulti}, {"80m", "R5", none}, {"80m", "F12", none},
                                {"20m", "R05", newMulti}};  // the band is not looked at here
        for (const AfterRx &r : rows) {
            C_QsoClass q = h.record({.call = "DL3AA", .band = r.band, .rx = r.rx});
            const BannerReply b = h.module().checkAfterNumRx(q);
            ASSERT_TRUE(b) << r.rx;
            EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
        }
        C_QsoClass call = h.record({.call = "DL1AA", .band = "80m", .mode = "SSB"});
        EXPECT_EQ(h.module().checkForCallsign(call), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    }
    {
        ModuleHarness h(dokFactory<Contest_DARC_Thueringen>());
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "X12"}));
        const AfterRx rows[] = {{"80m", "X12", none}, {"2m", "X12", newMulti}, {"80m", "X7A", none}, {"80m", "X", none}};
        for (const AfterRx &r : rows) {
            C_QsoClass q = h.record({.call = "DL3AA", .band = r.band, .rx = r.rx});
            const BannerReply b = h.module().checkAfterNumRx(q);
            ASSERT_TRUE(b) << r.rx;
            EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
        }
        C_QsoClass call = h.record({.call = "DL1AA", .band = "80m", .mode = "SSB"});
        EXPECT_EQ(h.module().checkForCallsign(call), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    }
}

TEST_F(DarcRThueringenModules, SuggestionsSerialsAndScoreLines)
{
    struct Suggest {
        const char *call;
        QString suggested;
    };
    {
        ModuleHarness h(dokFactory<Contest_DARC_R>());
        h.module().setUseCheatDb(true);
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "R05"}));
        h.save(h.record({.call = "K1ABC", .band = "80m", .time = "10:01", .rx = "001"}));
        const Suggest rows[] = {{"DL1AA", QStringLiteral("R05")}, {"K1ABC", QString("")}, {"DL1ABC", QStringLiteral("F05")}};
        for (const Suggest &s : rows)
            EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.call;
        EXPECT_FALSE(h.module().numRxRequired(h.record({})));
    }
    {
        // Only the call-history file is asked, never the log.
        ModuleHarness h(dokFactory<Contest_DARC_Thueringen>());
        h.module().setUseCheatDb(true);
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "X12"}));
        const Suggest rows[] = {{"DL1AA", QString("")}, {"DL3DEF", QStringLiteral("X12")}, {"G3AA", QString("")}};
        for (const Suggest &s : rows)
            EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.call;
    }
    {
        // A serial while no exchange is set; the operator's exchange once it is.
        ModuleHarness empty(dokFactory<Contest_DARC_Thueringen>());
        EXPECT_EQ(empty.module().nextNumberToSendFor(empty.record({})), QStringLiteral("001"));
        EXPECT_EQ(empty.module().getScroreLines(),
                  QStringList({QStringLiteral("0 QSO points x 1 multipliers"), QStringLiteral("= 0 total points")}));
        ModuleHarness fixed(dokFactory<Contest_DARC_Thueringen>(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("X12")}});
        EXPECT_EQ(fixed.module().nextNumberToSendFor(fixed.record({})), QStringLiteral("X12"));
    }
    {
        // Ten QSOs, three R-DOKs and one S-DOK: 10 × 4 = 40.
        ModuleHarness h(dokFactory<Contest_DARC_R>());
        const char *rx[] = {"R01", "R02", "R03", "YL", "NM", "NM", "F12", "R01", "NM", "NM"};
        for (int i = 0; i < 10; ++i) {
            const std::string call = "DL" + std::to_string(i) + "AA";
            const std::string time = "10:0" + std::to_string(i);
            h.save(h.record({.call = call.c_str(), .band = "80m", .time = time.c_str(), .rx = rx[i]}));
        }
        EXPECT_EQ(h.module().getScroreLines(),
                  QStringList({QStringLiteral("10 QSO points x 4 multipliers"), QStringLiteral("= 40 total points")}));
    }
}

TEST_F(DarcRThueringenModules, CabrilloLines)
{
    {
        ModuleHarness h(dokFactory<Contest_DARC_R>());
        C_QsoClass q = h.record({.call = "DL2AA", .band = "23cm", .rx = "R05", .tx = "R12"});
        q.qrg = 1296200;
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        C_QsoClass two = h.record({.call = "DL3AA", .band = "2m", .time = "10:01", .rx = "YL", .tx = "R12"});
        two.qrg = 144050;
        h.module().makeNumTxInfos(two);
        h.module().makePossMultiInfos(two);
        const QString text = h.module().makeCabrilloFromQsos({q, two}, QStringLiteral("DL1ABC"));
        //        5    10   15   20   25   30   35   40   45   50   55   60   65   70   75   80
        EXPECT_EQ(text.toStdString(),
                  "QSO:  1.2G CW 2024-03-05 1000 DL1ABC        599 R12         DL2AA         599 R05\r\n"
                  "QSO: 144050 CW 2024-03-05 1001 DL1ABC       599 R12         DL3AA         599 YL\r\n");
        EXPECT_EQ(h.module().cab_Category_Band(), QStringList({"ALL", "80M", "40M", "10M", "2M", "432", "1.2G"}));
        EXPECT_EQ(h.module().logTableAutoSaveName(), QStringLiteral("LogTable_DARC_Hessen_Autosave"));
    }
    {
        ModuleHarness h(dokFactory<Contest_DARC_Thueringen>());
        C_QsoClass q = h.record({.call = "DL2AA", .band = "2m", .rx = "X12", .tx = "001"});
        q.qrg = 0;
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
                  "QSO: 144000 CW 2024-03-05 1000 DL1ABC       599 001         DL2AA         599 X12\r\n");
        EXPECT_EQ(h.module().contestName(), QStringLiteral("Brandenburg-Berlin Contest"));
        EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("Thüringen Contest"));
        EXPECT_EQ(h.module().cab_Category_Band(), QStringList({"80M", "2M", "70cm"}));
    }
}

TEST_F(DarcRThueringenModules, StatisticsRows)
{
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(dokFactory<Contest_DARC_Thueringen>(), {}, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "X12"}));
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "X12"}));
    h.save(h.record({.call = "DL2AA", .band = "2m", .time = "10:02", .rx = "THR"}));
    h.save(h.record({.call = "DL4AA", .band = "20m", .time = "10:04", .rx = "X13"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 3);
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("2m:"), qint64(1), qint64(1), qint64(1), qint64(0), qint64(1)}));
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("70cm:"), qint64(0), qint64(0), qint64(0), qint64(0), qint64(0)}));
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("THR:"));
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m2")), 1);
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m80")), 1);
}

TEST_F(DarcRThueringenModules, TheProgramsRegistryBuildsBoth)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"DARC R Contest", "Thüringen Contest"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        ModuleHarness h(dokFactory<Contest_DARC_R>());
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
    }
}
