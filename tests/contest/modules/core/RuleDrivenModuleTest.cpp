// The rule-driven module: required rule parts, road-independent points,
// typing checks that clear what they write, settings snapshots, and points
// asked from several threads while the log is re-rated.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "contest/framework/NullContest.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/harness/ToyModules.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/Rules.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class RuleDrivenModuleTest : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

} // namespace

TEST_F(RuleDrivenModuleTest, RulesLackingARequiredPartGiveTheNullModule)
{
    EXPECT_EQ(presets::base().missingParts(),
              QStringList({QStringLiteral("gateOrder"), QStringLiteral("dupeKey"), QStringLiteral("stats"),
                           QStringLiteral("cabrillo")}));
    // A gap inside a list is named by its index from zero: the first multiplier is there but has
    // no scope.
    EXPECT_EQ(ToyMissingKeyContest::rules({}).missingParts(),
              QStringList({QStringLiteral("dupeKey"), QStringLiteral("mult[0].scope")}));

    ModuleRegistry registry({ModuleRow{.displayName = QStringLiteral("Toy"), .className = QStringLiteral("Toy_Missing")},
                             ModuleRow{.displayName = QStringLiteral("Band"), .className = QStringLiteral("Toy_Band")}});
    registry.registerClass(QStringLiteral("Toy_Missing"), ruleDrivenCreator<ToyMissingKeyContest>());
    registry.registerClass(QStringLiteral("Toy_Band"), ruleDrivenCreator<ToyPerBandContest>());
    ModuleHarness h(toyFactory<ToyPerBandContest>());
    // Set up before create(), so that the line naming dupeKey falls within its count.
    LogLines lines;
    const auto missing = registry.create(registry.rows().at(0), h.context());
    EXPECT_FALSE(missing.built);
    // A failed build still returns a module object, and built tells it from a real one.
    EXPECT_NE(dynamic_cast<NullContest *>(missing.module.get()), nullptr);
    EXPECT_EQ(lines.count(QStringLiteral("dupeKey")), 1);
    const auto built = registry.create(registry.rows().at(1), h.context());
    EXPECT_TRUE(built.built);
    EXPECT_EQ(built.module->contestName(), QStringLiteral("TOY-BAND"));
}

TEST_F(RuleDrivenModuleTest, PointsTouchOnlyPointsAndTheDupeFlagOfTheCallersRecord)
{
    ModuleHarness h(toyFactory<ToyWholeLogContest>());
    C_QsoClass q = h.record({.call = "JA1AA", .rx = "25"});
    // Values the point rule must leave alone: the candidate is stale and num1Rx is emptied
    // although the exchange is 25, and both must come out as they went in.
    q.pm1 = QStringLiteral("stale");
    q.num1Rx = QStringLiteral("");
    const C_QsoClass before = q;
    h.module().makePoints(q);
    EXPECT_EQ(q.points1, 1);
    // The three fields makePoints may write are set back, so comparing whole records catches a
    // change to any other.
    C_QsoClass rest = q;
    rest.points1 = before.points1;
    rest.points2 = before.points2;
    rest.dupe = before.dupe;
    EXPECT_EQ(rest, before);
}

TEST_F(RuleDrivenModuleTest, TypingChecksClearTheCandidatesTheyWrite)
{
    ModuleHarness h(toyFactory<ToyWholeLogContest>());
    C_QsoClass q = h.record({.call = "QX9ZZ"});  // no country: no entity candidate
    q.pm1 = QStringLiteral("K");
    q.pm2 = QStringLiteral("5");
    h.module().checkForDxccWhileTyping(q);
    EXPECT_EQ(q.pm1, QString());
    // Checked apart, since == on QString treats a null and an empty string as equal.
    EXPECT_FALSE(q.pm1.isNull());
    EXPECT_EQ(q.pm2, QString());
}

TEST_F(RuleDrivenModuleTest, SerialsAndSettingsSnapshots)
{
    ModuleHarness h(toyFactory<ToyPerBandContest>());
    C_QsoClass q = h.record({});
    EXPECT_EQ(h.module().nextNumberToSendFor(q), QStringLiteral("001"));
    C_QsoClass sent = h.record({});
    // One stored QSO with 007 gives 008: the next serial follows the sent text and not the number
    // of rows.
    sent.numAllTx = QStringLiteral("007");
    h.save(sent);
    EXPECT_EQ(h.module().nextNumberToSendFor(q), QStringLiteral("008"));

    auto &module = static_cast<ToyPerBandContest &>(h.module());
    // The stored setting changes after the module was built, and loadPrefs, even twice, does not
    // bring it in: integer() still gives 0. Were 291 in force, K2DEF would lie in the own entity
    // and score 1.
    ASSERT_TRUE(h.store()->updatePrefs(QStringLiteral("MyDxccAdif"), QStringLiteral("291")));
    module.loadPrefs();
    module.loadPrefs();
    EXPECT_EQ(module.context().settings.integer(QStringLiteral("MyDxccAdif")), 0);
    C_QsoClass own = h.record({.call = "K2DEF"});
    module.makePoints(own);
    EXPECT_EQ(own.points1, 3);  // still "another continent": the own continent is unknown
}

TEST_F(RuleDrivenModuleTest, PointsFromFourThreadsWhileTheLogIsReRated)
{
    ModuleHarness h(toyFactory<ToyPerBandContest>(),
                    {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}});
    C_QsoList qsos;
    // Suffixes 0 to 39 come round five times. K1ABC0 arises at i = 40, 80 and 160, all even and so
    // on 40 m, the first at 10:20. The 11:00 QSO the threads ask about is thus a dupe.
    for (int i = 0; i < 200; ++i) {
        C_QsoClass q = h.record({.call = i % 3 ? "K1ABC" : "DL1XY", .band = i % 2 ? "20m" : "40m"});
        q.callsign += QString::number(i % 40);
        q.dateTime = q.dateTime.addSecs(i * 30);
        qsos << q;
    }
    h.bulkImport(qsos);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            while (!stop) {
                C_QsoClass q = h.record({.call = t % 2 ? "K1ABC0" : "VE3AA", .band = "40m", .time = "11:00"});
                h.module().makePoints(q);
                // The answer must hold at each moment of the recount: 0 for the stored K1ABC0, 3
                // for VE3AA, which is not in the log. Misses are counted in an atomic and judged
                // after the join.
                if (q.points1 != (t % 2 ? 0 : 3))
                    ++wrong;
            }
        });
    for (int i = 0; i < 5; ++i)
        h.recount();
    // Must come before join(), as the threads loop until it is set.
    stop = true;
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

namespace {

ContestRules toyPositionalRules(const Settings &s)
{
    ContestRules r = ToyPerBandContest::rules(s);
    r.positionalRules = true;
    return r;
}

// The first counted QSO of each group scores 10 when its continent is known
// (the hook must see whole records), -1 otherwise.
class ToyFirstOfGroupContest : public ToyPerBandContest {
public:
    explicit ToyFirstOfGroupContest(const ModuleContext &ctx) : ToyPerBandContest(ctx, &toyPositionalRules) {}

protected:
    void afterRerate(C_QsoList &group) const override
    {
        // Skips dupes and stops at the first counted QSO, so the others keep the points of the
        // plain rule. A record without its continent gives -1, which would reveal a group loaded
        // in part.
        for (C_QsoClass &q : group)
            if (!q.dupe) {
                q.points1 = q.cnt.isEmpty() ? -1 : 10;
                return;
            }
    }
};

} // namespace

TEST_F(RuleDrivenModuleTest, PositionalRulesRunOnEveryReRatingRoad)
{
    ModuleHarness h(toyFactory<ToyFirstOfGroupContest>());
    for (const char *t : {"10:00", "10:01", "10:02"})
        h.save(h.record({.time = t}));
    h.save(h.record({.call = "VE3AA", .time = "10:03"}));
    EXPECT_EQ(h.rows().at(0).points1, 3);  // the save road rates by the point rule alone
    // The rows close up: the 10:01 QSO is now row 0, no longer a dupe, and gets its 10 from the
    // re-rating.
    h.remove({0});
    EXPECT_EQ(h.rows().at(0).points1, 10);
    // VE3AA is row 2 after the delete; alone in its group on 40 m, it is the first there.
    h.edit(2, [](C_QsoClass &q) { q.band = QStringLiteral("40m"); });
    EXPECT_EQ(h.rows().at(2).points1, 10);
    // Changes the points without the module, so the 10, 0 and 10 below can only come from the
    // recount.
    h.store()->exec(QStringLiteral("UPDATE logbook SET p1 = 3"));
    h.recount();
    const C_QsoList rows = h.rows();
    EXPECT_EQ(rows.at(0).points1, 10);
    EXPECT_EQ(rows.at(1).points1, 0);
    EXPECT_EQ(rows.at(2).points1, 10);
}
