// Africa All Mode International DX Contest: 10/1 points, African entities
// once per band and mode, the score summed band by band, serial numbers,
// the marked multiplier table and the Cabrillo line. Values are worked out
// by hand from the contest's rules; each case names the rule line it checks.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Africa_International_DX.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Holds no log and no module: each test builds its own harness, so the cases cannot influence one
// another through the fixture.
class AfricaModule : public ::testing::Test {
protected:
    // GoogleTest calls this before each test body, so the zone setting is in place before a
    // harness or record is built. The Cabrillo check compares a printed date and time.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Hands out a maker instead of a module, so each run of a case can start from a new instance with
// no credits left over. The lambda captures nothing and stays valid after this function returns.
ModuleFactory africaFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Africa_International_DX>(ctx); };
}

// Steps are applied in order and the rows are checked by index afterwards. A QSO without band,
// time or mode stands for 20 m, 10:00 and CW. In the deletion case the indexes shift: with row 0
// gone, ZS2BB is row 0 and keeps its CW credit, while ZS3CC is row 1 and takes over the freed SSB
// credit.
std::vector<ModuleCase> africaCases()
{
    // A null string is the expected value where a row must hold no multiplier or a step must show
    // no banner text.
    const QString none;
    return {
        // Per mode, no dupe; credited once per mode.
        {.name = "an African station on 20 m CW and SSB: 10 each, two credits",
         .steps = {{.q = {.call = "ZS1AA", .rx = "001"}}, {.q = {.call = "ZS1AA", .time = "10:01", .mode = "SSB", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false, .m1 = QStringLiteral("ZS")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = QStringLiteral("ZS")}}}},
        {.name = "twice on 20 m CW: the second is a dupe",
         .steps = {{.q = {.call = "ZS1AA"}}, {.q = {.call = "ZS1AA", .time = "10:01"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}}}},
        {.name = "a non-African station on 15 m: 1 point, no candidate",
         .steps = {{.q = {.call = "K1ABC", .band = "15m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "30 m: refused while typing, 0 points, no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "ZS1AA", .band = "30m"}}, {.q = {.call = "ZS1AA", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        // Maritime mobile shows no banner, yet the saved QSO has the entity.
        {.name = "/MM: no new-country banner, the entity all the same",
         .steps = {{.road = Road::Type, .q = {.call = "ZS1AA/MM"}}, {.q = {.call = "ZS1AA/MM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("ZS")}}, .banners = {{.step = 0, .text = none}}}},
        {.name = "the new-country banner names the entity",
         .steps = {{.road = Road::Type, .q = {.call = "5Z4AA", .band = "40m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country 5Z ***")}}}},
        // PSK keeps its credit on every road (live-key-recount).
        {.name = "a PSK QSO with an African station keeps its credit after a recount",
         .steps = {{.q = {.call = "ZS1AA", .mode = "PSK"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("ZS")}}},
         .decision = "live-key-recount"},
        {.name = "deleting the holder moves the credit within band and mode",
         .steps = {{.q = {.call = "ZS1AA", .mode = "SSB"}}, {.q = {.call = "ZS2BB", .time = "10:01"}},
                   {.q = {.call = "ZS3CC", .time = "10:02", .mode = "SSB"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("ZS")}, {.row = 1, .m1 = QStringLiteral("ZS")}}}},
    };
}

} // namespace

TEST_F(AfricaModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : africaCases()) {
        runModuleCase(africaFactory(), c);
        // The helpers return the differences they found, so an empty result is a pass. EXPECT lets
        // the remaining cases run after a failure, and the case name tells which one broke.
        EXPECT_TRUE(twinRoadDifferences(africaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(africaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(africaFactory(), c, true).isEmpty()) << c.name;
    }
    // Ties the module's declared divergences to the decision labels of the cases. List equality
    // also compares order, so a new divergence needs a labelled case at the matching place.
    QStringList declared;
    for (const KnownDivergence &d : Contest_Africa_International_DX::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(africaCases()));
}

TEST_F(AfricaModule, ScoreIsSummedBandByBand)
{
    ModuleHarness h(africaFactory());
    // The pointer form of dynamic_cast gives null for another type, and the ASSERT then ends the
    // test before m is used. The harness keeps the module, so m must not outlive h.
    auto *m = dynamic_cast<Contest_Africa_International_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "ZS1AA", .band = "20m"}));
    h.save(h.record({.call = "5Z4AA", .band = "20m", .time = "10:01"}));
    h.save(h.record({.call = "ZS1AA", .band = "20m", .time = "10:02", .mode = "SSB"}));
    // ZS was credited twice on 20 m already, yet counts again here because credits are kept per
    // band. K1ABC then adds 1 point and no credit, giving 11 points and 1 multiplier on 40 m.
    h.save(h.record({.call = "ZS1AA", .band = "40m", .time = "10:03"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:04"}));
    // 20 m: ZS in CW and SSB and 5Z in CW are three credits.
    EXPECT_EQ(m->getQsoPointsForBand(QStringLiteral("20m")), 30);
    EXPECT_EQ(m->getMultipliersForBand(QStringLiteral("20m")), 3);
    EXPECT_EQ(m->getQsoPointsForBand(QStringLiteral("40m")), 11);
    EXPECT_EQ(m->getMultipliersForBand(QStringLiteral("40m")), 1);
    // Each band is multiplied out before adding: 90 + 11 = 101. Multiplying the totals instead
    // would give 41 * 4 = 164.
    EXPECT_EQ(m->getClaimedScore(), 30 * 3 + 11 * 1);
    // No product of overall totals yields this score, so both getters answer -1 and the per-band
    // getters carry the numbers.
    EXPECT_EQ(m->getQsoPoints(), -1);
    EXPECT_EQ(m->getMultipliers(), -1);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("101 total points"), QString()}));
}

TEST_F(AfricaModule, ClaimedScoreOfTheWorkedExample)
{
    // Exactly: 20 m holds 30 points with 2 multipliers, 40 m 11 points with 1.
    ModuleHarness h(africaFactory());
    auto *m = dynamic_cast<Contest_Africa_International_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "ZS1AA", .band = "20m"}));
    h.save(h.record({.call = "ZS1AA", .band = "20m", .time = "10:01", .mode = "SSB"}));
    for (int i = 0; i < 10; ++i) {
        // The record takes raw character pointers, so the byte arrays need names that keep them
        // alive through the save. Ten different calls at 1 point each lift 20 m from 20 to 30
        // points without a dupe.
        const QByteArray call = "K" + QByteArray::number(i) + "ABC";
        const QByteArray time = "11:" + QByteArray::number(10 + i);
        h.save(h.record({.call = call.constData(), .band = "20m", .time = time.constData()}));
    }
    h.save(h.record({.call = "5Z4AA", .band = "40m", .time = "12:00"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "12:01"}));
    // 30 * 2 + 11 * 1 = 71, whereas the totals multiplied together would give 41 * 3 = 123.
    EXPECT_EQ(m->getClaimedScore(), 71);
    EXPECT_EQ(m->getScroreLines().first(), QStringLiteral("71 total points"));
}

TEST_F(AfricaModule, SerialsTableAndCabrillo)
{
    // The list and its mutex are declared before the harness because the callback refers to both:
    // locals are destroyed in reverse order, so they outlive it.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(africaFactory(), {}, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_Africa_International_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "ZS1AA", .tx = "012"}));
    // The next serial follows the one that was sent, not the number of QSOs: a single row with 012
    // leads to 013.
    EXPECT_EQ(m->nextNumberToSendFor(h.record({})), QStringLiteral("013"));
    h.save(h.record({.call = "ZS1AA", .time = "10:01", .mode = "SSB", .tx = "013"}));
    h.save(h.record({.call = "ZS1AA", .band = "40m", .time = "10:02", .mode = "RTTY", .tx = "014"}));
    m->updateMulti1Stats(h.rows());
    // The posted list is read below without the lock, so the statistics must have finished first.
    m->waitForStatistics();
    ASSERT_EQ(posted.size(), 1);
    const auto rows = posted[0].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("ZS:"));
    // One cell combines the modes worked on a band: 5 for CW together with SSB, 2 for RTTY alone.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m20")), 5);  // C and S
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m40")), 2);  // R
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(700);
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[4].identifier, QStringLiteral("m20"));
    // The sent serial is written whole with a blank after it.
    C_QsoClass q = h.record({.call = "ZS1AA", .band = "20m"});
    q.qrg = 14000;
    q.numAllTx = QStringLiteral("1234567");
    q.numAllRx = QStringLiteral("001");
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14000 CW 2024-03-05 1000 DL1ABC        599 1234567 ZS1AA        599 001    0\r\n");
    // A present but empty string is expected; an empty optional would not compare equal to it.
    EXPECT_EQ(m->getSuggestedRxNumber(q), QString());
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("SARL-AAF"));
}
