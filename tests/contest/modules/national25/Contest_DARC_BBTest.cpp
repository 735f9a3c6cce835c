// Brandenburg-Berlin Contest: home-area DOKs, 3/1 points by band and DOK,
// the DOK once per band on every road, the first-letter banner, the state
// of German stations and the Cabrillo line. Values are worked out by hand
// from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/national25/Contest_DARC_BB.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The expected Cabrillo line contains date and time, so the process-wide time zone is set anew
// before each test.
class BrandenburgBerlinModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The cases carry no settings, so the module runs with the harness's defaults. A typed step stores
// nothing: in the 20 m case the banner belongs to step 0, while row 0 is the QSO of the second
// step.
std::vector<ModuleCase> bbCases()
{
    const QString none;
    // In the first case three QSOs give 3 + 3 + 3 = 9 points but 2 multipliers: D12 counts once on
    // 80 m and once on 40 m, and SSB on 80 m scores without a new credit because the DOK is
    // counted per band and not per mode. On 2 m even F12 and NM score 3, on 80 m F12 scores 1.
    // After the delete the former dupe is row 0 and gets its 3 points. In the bulk import the
    // later QSO is listed first, yet the credit goes to row 1, worked at 10:01.
    return {
        {.name = "D12 on 80 m: 3 points and the credit; again on 40 m credited there; SSB on 80 m scores again",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "D12"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "D12"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "D12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("D12")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("D12")},
                             {.row = 2, .p1 = 3, .dupe = false, .m1 = none}},
                    .qsoPoints = 9,
                    .multipliers = 2}},
        {.name = "F12 scores 1 on 80 m and 3 on 2 m, without a candidate; FM on 2 m scores 3",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "F12"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:01", .rx = "F12"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:02", .mode = "FM", .rx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .pm1 = none}, {.row = 1, .p1 = 3, .pm1 = none}, {.row = 2, .p1 = 3}},
                    .multipliers = 0}},
        {.name = "DVD, NOTY, Y7 and a lone D are home-area DOKs; D1A and DA are not",
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "DVD"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "NOTY"}},
                   {.q = {.call = "DL3AA", .band = "40m", .time = "10:02", .rx = "Y7"}},
                   {.q = {.call = "DL4AA", .band = "40m", .time = "10:03", .rx = "D"}},
                   {.q = {.call = "DL5AA", .band = "40m", .time = "10:04", .rx = "D1A"}},
                   {.q = {.call = "DL6AA", .band = "40m", .time = "10:05", .rx = "DA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DVD")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("NOTY")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("Y7")},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("D")},
                             {.row = 4, .p1 = 1, .pm1 = none},
                             {.row = 5, .p1 = 1, .pm1 = none}},
                    .multipliers = 4}},
        {.name = "20 m: refused, 0 points and no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .rx = "D12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a repeat in the same mode is a dupe; deleting the first gives the second its 3 points",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "D12"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "D12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("D12")}}, .qsoPoints = 3}},
        {.name = "a bulk import credits the earliest QSO of a DOK on each band",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "70cm", .time = "10:05", .rx = "BLN"},
                             {.call = "DL2AA", .band = "70cm", .time = "10:01", .rx = "BLN"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none}, {.row = 1, .p1 = 3, .m1 = QStringLiteral("BLN")}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(BrandenburgBerlinModule, CasesHoldOnEveryRoad) { runOnEveryRoad(dokFactory<Contest_DARC_BB>(), bbCases()); }

// One QSO with D12 on 80 m is saved first; the banners below are measured against it.
TEST_F(BrandenburgBerlinModule, FirstLetterBannerStatesAndSentExchange)
{
    ModuleHarness h(dokFactory<Contest_DARC_BB>());
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "D12"}));
    // A band and a received text with the banner text expected after they have been entered.
    struct AfterRx {
        const char *band, *rx;
        QString text;
    };
    // An empty text means that there is a reply but nothing to announce.
    const QString none;
    const QString newMulti = QStringLiteral("*** New multiplier ***");
    // The banner looks at the first letter only: D1A is announced, yet never credited.
    const AfterRx rows[] = {{"80m", "D12", none}, {"40m", "D12", newMulti}, {"80m", "D1A", newMulti},
                            {"80m", "D", none},   {"80m", "F12", none},     {"80m", "YLY", newMulti}};
    for (const AfterRx &r : rows) {
        // The record is queried but never saved, so the rows do not influence one another: D12 on
        // 40 m is new because the log has it on 80 m alone.
        C_QsoClass q = h.record({.call = "DL3AA", .band = r.band, .rx = r.rx});
        const BannerReply b = h.module().checkAfterNumRx(q);
        // A reply is required even when nothing is announced, and it must be there before its text
        // is read.
        ASSERT_TRUE(b) << r.rx;
        EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
    }
    // States: a German station's exchange unless NM; others untouched.
    C_QsoList list{h.record({.call = "DL1AA", .rx = "Y05"}), h.record({.call = "DL2AA", .rx = "NM"}),
                   h.record({.call = "G3AA", .rx = "D12"})};
    // Given an old value so that "left alone" can be told from "cleared": after the update NM must
    // not have touched it.
    list[1].state = QStringLiteral("old");
    // Changes the records of the list in place. G3AA keeps an empty state although its text D12
    // looks like a DOK, because the call is not German.
    h.module().updateStates(list);
    EXPECT_EQ(list[0].state, QStringLiteral("Y05"));
    EXPECT_EQ(list[1].state, QStringLiteral("old"));
    EXPECT_EQ(list[2].state, QString());
    EXPECT_TRUE(h.module().implements(Op::UpdateStates));
    // The state is also filled while a single QSO is being entered, by the same step that finds
    // its multipliers.
    C_QsoClass typed = h.record({.call = "DL1AA", .band = "80m", .rx = "Y05"});
    h.module().makePossMultiInfos(typed);
    EXPECT_EQ(typed.state, QStringLiteral("Y05"));

    // Without a set exchange the serial is sent. With one, the fixed text replaces the serial and
    // is not appended to it: D05, not 001 D05.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    ModuleHarness fixed(dokFactory<Contest_DARC_BB>(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("D05")}});
    EXPECT_EQ(fixed.module().nextNumberToSendFor(fixed.record({})), QStringLiteral("D05"));
}

TEST_F(BrandenburgBerlinModule, CabrilloNamesAndStatistics)
{
    // The list and its mutex are declared before the harness, since the callback holds references
    // to both and must not outlive them. The lock lets the callback run on another thread than the
    // test.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(dokFactory<Contest_DARC_BB>(), {}, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    C_QsoClass q = h.record({.call = "DL2AA", .band = "2m", .rx = "D12", .tx = "D05"});
    // Given in kHz; on 2 m the Cabrillo line shows 144 and not 144300.
    q.qrg = 144300;
    h.module().makeNumTxInfos(q);
    //        5    10   15   20   25   30   35   40   45   50   55   60   65   70   75
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:   144 CW 2024-03-05 1000 DL1ABC        599 D05    DL2AA         599 D12\r\n");
    EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("Bandenburg-Berlin Contest"));
    EXPECT_EQ(h.module().cab_Category_Band(), QStringList({"ALL", "80M", "40M", "2M", "432"}));
    EXPECT_EQ(h.module().cab_Location_Hint(), QStringLiteral("DOK"));

    // The statistics calls below are made through the rule-driven base class, so the cast has to
    // succeed before anything is counted.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The QSOs on 80 m are a CW one, its dupe and an SSB one; the last is an FM QSO on 2 m. D12 is
    // credited twice, once on each band.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "D12"}));
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "D12"}));
    h.save(h.record({.call = "DL2AA", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "D12"}));
    h.save(h.record({.call = "DL3AA", .band = "2m", .time = "10:03", .mode = "FM", .rx = "D12"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read after this wait; a snapshot taken earlier could still hold the figures
    // from before the count.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 7);
    // On 80 m there is one credit, one CW QSO, one SSB QSO and one dupe, and the closing 3
    // includes the dupe.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(3)}));
    // The FM QSO is in no cell but its credit.
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("2m:"), qint64(1), qint64(0), qint64(0), qint64(0), qint64(0)}));
    // One distinct DOK was worked, so this row shows 1, while the next one adds up the credits of
    // the bands: 1 on 80 m and 1 on 2 m make 2.
    EXPECT_EQ(t->at(5), QVariantList({QStringLiteral("Total:"), qint64(1), "", "", "", ""}));
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(1), qint64(1), qint64(3)}));
}
