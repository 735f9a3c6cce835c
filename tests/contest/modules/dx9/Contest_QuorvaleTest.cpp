// Quorvale Topband Distance: points from the distance between two valid
// squares in 500 km steps, 160 m only, no multipliers, the own-square alert,
// the statistics row. Distances along one meridian are the degrees of
// latitude times 111.2 km, so the expected points are worked out by hand.
#include <gtest/gtest.h>

#include <future>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_Oceania_DX.h"
#include "contest/modules/dx9/Contest_Quorvale.h"
#include "contest/modules/dx9/Contest_SA_10m.h"
#include "contest/modules/dx9/Contest_SA_Sprint.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Fixture for the tests of this module; the time zone is set again before each test body, so no
// test relies on an earlier one having done it.
class QuorvaleModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory quorvaleFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Quorvale>(ctx); };
}

// The reference point of the hand calculations. In the locator system the last digit is one degree
// of latitude and the second letter ten, so JO05 lies 5 degrees north of JO00 and JP04 lies 10 + 4
// = 14 degrees north, all on one meridian.
const std::vector<std::pair<QString, QString>> kQuorvaleAtJo00{{QStringLiteral("MyLocator"), QStringLiteral("JO00")}};

// The cases pin both ends of a distance step and what cancels a score. An own locator of six
// characters is cut to its square, while a received one such as JO05AA scores 0. ZZ99 is no square
// because field letters end at R. In the delete and edit cases the second QSO starts as a dupe
// with 0 points and must be rated again by its own distance: JP04 is 1556.8 km away, three full
// steps, so 4 points. SSB on 160 m scores when saved even though typing it brings up the mode
// refusal.
std::vector<ModuleCase> quorvaleCases()
{
    const QString none;
    return {
        {.name = "the same square gives 1; 4 degrees north 2 points is 444.8 km: 1; 5 degrees 556 km: 2",
         .settings = kQuorvaleAtJo00,
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JO00"}},
                   {.q = {.call = "G4BBB", .band = "160m", .time = "10:01", .rx = "JO04"}},
                   {.q = {.call = "G4CCC", .band = "160m", .time = "10:02", .rx = "JO05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 2}},
                    .qsoPoints = 4,
                    .multipliers = 1}},
        {.name = "13 degrees is 1445.6 km: 3; 14 degrees 1556.8 km: 4; an own locator of six is scored with its square",
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO00AA")}},
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JP03"}},
                   {.q = {.call = "G4BBB", .band = "160m", .time = "10:01", .rx = "JP04"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 4}}}},
        {.name = "a non-CW QSO on 160 m scores like a CW one; 80 m scores nothing",
         .settings = kQuorvaleAtJo00,
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .mode = "SSB", .rx = "JO05"}},
                   {.q = {.call = "G4BBB", .band = "80m", .time = "10:01", .rx = "JO05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0}}}},
        {.name = "received texts that are no valid square score 0",
         .settings = kQuorvaleAtJo00,
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JO05AA"}},
                   {.q = {.call = "G4BBB", .band = "160m", .time = "10:01", .rx = "ZZ99"}},
                   {.q = {.call = "G4CCC", .band = "160m", .time = "10:02", .rx = "JO5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}}},
         .decision = "valid-locators"},
        {.name = "no valid own square: every QSO scores 0",
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO0")}},
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JO05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}}},
         .decision = "valid-locators"},
        {.name = "a dupe scores 0; once the first is deleted the other gets its distance",
         .settings = kQuorvaleAtJo00,
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JO05"}},
                   {.q = {.call = "G4AAA", .band = "160m", .time = "10:01", .rx = "JP04"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .dupe = false}}, .qsoPoints = 4}},
        {.name = "a band edit repairs the group the QSO left as well as the one it joins",
         .settings = kQuorvaleAtJo00,
         .steps = {{.q = {.call = "G4AAA", .band = "160m", .rx = "JO05"}},
                   {.q = {.call = "G4AAA", .band = "160m", .time = "10:01", .rx = "JP04"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("80m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 4, .dupe = false}}, .qsoPoints = 4},
         .decision = "edit-repairs-both-groups"},
        {.name = "typing: band and mode refusals, otherwise nothing",
         .settings = kQuorvaleAtJo00,
         .steps = {{.road = Road::Type, .q = {.call = "G4AAA", .band = "80m"}},
                   {.road = Road::Type, .q = {.call = "G4AAA", .band = "160m", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "G4AAA", .band = "160m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** Mode is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = none}}}},
    };
}

} // namespace

TEST_F(QuorvaleModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(quorvaleFactory(), quorvaleCases());
    // The lock of re-rating is shown by the threads test below.
    QStringList declared;
    for (const KnownDivergence &d : Contest_Quorvale::rules({}).divergences)
        declared << d.label;
    // Taken out because no case in the table carries this label; left in, a declared label would
    // make the comparison below fail.
    declared.removeAll(QStringLiteral("module-locking"));
    // Sorting makes the comparison independent of the order in which the rules list their
    // divergences: "edit-repairs-both-groups" comes before "valid-locators", although the cases
    // use them the other way round.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(quorvaleCases()));
}

TEST_F(QuorvaleModule, PointsStepEveryFullFiveHundredKilometres)
{
    // Points are the number of full 500 km steps plus one: 1499 km holds two full steps and gives
    // 3, 1500 km holds three and gives 4. The row with -3 asks for 1 as well, so a slightly
    // negative distance must not round down to a step below zero.
    const struct {
        double km;
        qint64 points;
    } rows[] = {{0, 1}, {499, 1}, {499.9, 1}, {500, 2}, {1499, 3}, {1500, 4}, {-3, 1}};
    for (const auto &r : rows)
        EXPECT_EQ(Contest_Quorvale::pointsForKm(r.km), r.points) << r.km;
}

TEST_F(QuorvaleModule, ExchangeValidityAlertAndAnswers)
{
    // For each own locator: the text expected in the sent exchange and whether the start alert
    // appears. A valid longer locator is shortened to its square, whereas an invalid one is sent
    // as it was entered and raises the alert.
    const struct {
        const char *own;
        const char *sent;
        bool alert;
    } owns[] = {{"JO00", "JO00", false}, {"JO00AB", "JO00", false}, {"JO0", "JO0", true}, {"", "", true}, {"ZZ99", "ZZ99", true}};
    for (const auto &o : owns) {
        // The own locator is a setting handed over when the harness is built, so every row needs a
        // harness of its own.
        ModuleHarness h(quorvaleFactory(), {{QStringLiteral("MyLocator"), QString::fromLatin1(o.own)}});
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(o.sent)) << o.own;
        EXPECT_EQ(h.module().showAlertAfterStart().has_value(), o.alert) << o.own;
        // The operation counts as implemented in every row, also where the locator is fine and the
        // call above returns no alert.
        EXPECT_TRUE(h.module().implements(Op::ShowAlertAfterStart));
    }
    ModuleHarness h(quorvaleFactory(), kQuorvaleAtJo00);
    Contests &m = h.module();
    // The first element is spelled std::pair to fix the element type; the braced ones after it are
    // converted to that type.
    for (const auto &[rx, valid] : {std::pair{"JO05", true}, {"JO05AA", false}, {"ZZ99", false}, {"", false}}) {
        C_QsoClass q = h.record({.call = "G4AAA", .band = "160m", .rx = rx});
        EXPECT_EQ(m.m1IsValidForQso(q), valid) << rx;
    }
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QString()}));
    // Nothing has been saved yet and the factor is already 1, the same value the first case
    // expects after three QSOs. It is a constant, not a count.
    EXPECT_EQ(m.getMultipliers(), 1);
    EXPECT_EQ(m.help_AllMultis_1(), QString(QLatin1String("")));
    // Has to run before the save on the next line. The same call gets a suggestion as soon as it
    // is in the log, and that suggestion holds across bands: the QSO is on 160 m, the question is
    // asked for 80 m.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4AAA"})), std::nullopt);
    h.save(h.record({.call = "G4AAA", .band = "160m", .rx = "JO05"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4AAA", .band = "80m"})), QStringLiteral("JO05"));
    EXPECT_FALSE(m.capabilities().supportsMulti[0]);
    EXPECT_EQ(m.contestName(), QStringLiteral("Quorvale"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("QUORVALE"));
    EXPECT_EQ(m.cab_Category_Band(), QStringList{QStringLiteral("160M")});
    EXPECT_EQ(m.cab_Location_Hint(), QString(QLatin1String("")));
}

TEST_F(QuorvaleModule, StatisticsRowShowsPointsPerQso)
{
    ModuleHarness h(quorvaleFactory(), kQuorvaleAtJo00);
    auto *m = dynamic_cast<Contest_Quorvale *>(&h.module());
    ASSERT_NE(m, nullptr);
    // With no QSOs the 160 m row still exists, and its average is a dash because there is no count
    // to divide by.
    m->updateQsoStatsForAllQsos({}, 0);
    m->waitForStatistics();
    EXPECT_EQ(m->arrayStatistic()->at(0), QVariantList({QStringLiteral("160m:"), qint64(0), qint64(0), qint64(0), QStringLiteral("-"), qint64(0)}));
    // 1 + 2 + 4 points from three QSOs and a dupe: 2.3 per QSO.
    h.save(h.record({.call = "G4AAA", .band = "160m", .rx = "JO00"}));
    h.save(h.record({.call = "G4BBB", .band = "160m", .time = "10:01", .rx = "JO05"}));
    h.save(h.record({.call = "G4CCC", .band = "160m", .time = "10:02", .rx = "JP04"}));
    // The dupe repeats call, band and square. It raises only the dupe count and the total of 4;
    // its distance would otherwise add another 4 points.
    h.save(h.record({.call = "G4CCC", .band = "160m", .time = "10:03", .rx = "JP04"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 1);
    // The average leaves the dupe out: 7 points over 3 QSOs is 2.33, shown as the text "2.3". Over
    // all 4 records it would be 1.75.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("160m:"), qint64(3), qint64(7), qint64(1), QStringLiteral("2.3"), qint64(4)}));
    const QList<TableColumn> cols = m->getTableColumnsForStats(0);
    // Six columns for the six values of a row, so index 4 puts the title "Pts/Q" over the average.
    // The size is asserted first because that index is used next.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[4].title, QStringLiteral("Pts/Q"));
}

// The modules on the frame's second description rate from any thread while
// another re-rates: every look-only answer equals the main thread's.
TEST_F(QuorvaleModule, RatingFromWorkerThreadsWhileReRatingAgreesWithTheMainThread)
{
    // Oceania DX gets its own lambda here because the factory in its test file sits in an unnamed
    // namespace and can't be reached from this one.
    const std::vector<std::pair<const char *, ModuleFactory>> modules{
        {"Quorvale", quorvaleFactory()},
        {"Oceania DX", [](const ModuleContext &c) { return std::make_shared<Contest_Oceania_DX>(c); }},
        {"SA 10m", [](const ModuleContext &c) { return std::make_shared<Contest_SA_10m>(c); }},
        {"SA Sprint", [](const ModuleContext &c) { return std::make_shared<Contest_SA_Sprint>(c); }},
    };
    for (const auto &[name, factory] : modules) {
        // All four modules get both settings, so one loop body serves them all.
        ModuleHarness h(factory, {{QStringLiteral("MyLocator"), QStringLiteral("JO00")},
                                  {QStringLiteral("MyContinentX"), QStringLiteral("6")}});
        // Two calls on two bands make four combinations for 20 QSOs, so most of them repeat an
        // earlier one and the re-rating has dupes to work out.
        for (int i = 0; i < 20; ++i)
            h.save(h.record({.call = i % 2 ? "VK2AB" : "G4AAA", .band = i % 3 ? "160m" : "10m",
                             .time = i < 10 ? "10:00" : "11:00", .rx = "JO05"}));
        // Neither the call nor the band of the probe occurs in the log, so its rating must not
        // depend on how far the re-rating has come.
        C_QsoClass probe = h.record({.call = "VK3XY", .band = "40m", .time = "12:00", .rx = "JO05"});
        probe.rowid = -1;
        C_QsoClass expected = probe.copy();
        // The reference result is worked out before any worker starts. makePoints writes into the
        // QSO it is given, hence the separate copy.
        h.module().makePoints(expected);
        // Declared after the harness on purpose to be kept: futures from std::async wait for their
        // task when destroyed, and these are destroyed before the harness that the workers hold by
        // reference.
        std::vector<std::future<C_QsoClass>> workers;
        // std::launch::async forces a thread for each worker. Under the default policy a task
        // could be put off until get(), when the re-rating below is already over.
        for (int t = 0; t < 4; ++t)
            workers.push_back(std::async(std::launch::async, [&h, probe] {
                C_QsoClass q = probe.copy();
                // The same object is rated 25 times and only the last result is returned, so a
                // rating that added to the previous one would show up as too many points.
                for (int n = 0; n < 25; ++n)
                    h.module().makePoints(q);
                return q;
            }));
        // Runs on the main thread while the workers may still be rating; collecting their results
        // before these two calls would remove the overlap the test is for.
        h.module().recalcAllPointsAndDupes();
        h.module().recalcAllMultis();
        for (auto &w : workers) {
            // get() waits for the worker and rethrows an exception that left it, so a failure
            // inside a thread also fails the test.
            const C_QsoClass got = w.get();
            EXPECT_EQ(got.points1, expected.points1) << name;
            EXPECT_EQ(got.dupe, expected.dupe) << name;
        }
    }
}
