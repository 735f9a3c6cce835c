// Invariants of rating over every module: a recount changes nothing on a
// log rated QSO by QSO (also after edits and deletes; out-of-order saves
// compare counts only), and the look-only paths never write.
#include <gtest/gtest.h>

#include <algorithm>

#include "contest/framework/NullContest.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/harness/ToyModules.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/invariants/RegisteredModules.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The process time zone is set before each test body, since the steps carry bare clock times such
// as "10:00".
class RatingInvariants : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A few QSOs for a module that brings no cases of its own.
ModuleCase standardRatingCase()
{
    // The second QSO repeats the first a minute later with the same call and received text. The
    // third moves the call to another band and mode and writes "05" where the first two have "5".
    return {.name = "standard QSOs",
            .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                         {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                         {QStringLiteral("ExchangeToSend"), QStringLiteral("14")}},
            .steps = {{.q = {.call = "K1ABC", .time = "10:00", .rx = "5"}},
                      {.q = {.call = "K1ABC", .time = "10:01", .rx = "5"}},
                      {.q = {.call = "K1ABC", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "05"}},
                      {.q = {.call = "DL1XY", .time = "10:03", .mode = "FT8", .rx = "14"}},
                      {.q = {.call = "JA1AA", .band = "15m", .time = "12:30", .rx = "25"}}}};
}

// Every module the invariants run over: the null module, the toys and each registered class.
std::vector<ToyModule> modulesUnderTest()
{
    std::vector<ToyModule> out = consistentToyModules();
    out.push_back({"null module", [](const ModuleContext &) { return std::make_shared<NullContest>(); }, {}});
    for (const ModuleRow *row : builtModuleRows())
        out.push_back({"registered", registeredFactory(*row), {}});
    // Modules without cases get the standard one here, so every entry holds at least one case and
    // cases.front() in the look-only test has something to return.
    for (ToyModule &m : out)
        if (m.cases.empty())
            m.cases.push_back(standardRatingCase());
    return out;
}

struct RatedCounts {
    qsizetype rows = 0, dupes = 0, credits = 0;
    qint64 points = 0;
    bool operator==(const RatedCounts &o) const = default;
};

// Sums that do not depend on which row carries a flag. Each non-empty multiplier field adds one
// credit, so a row with m1 and m2 set and m3 empty adds 2.
RatedCounts ratedCounts(const C_QsoList &rows)
{
    RatedCounts c;
    c.rows = rows.size();
    for (const C_QsoClass &q : rows) {
        c.dupes += q.dupe;
        c.points += q.points1 + q.points2;
        c.credits += !q.m1.isEmpty() + !q.m2.isEmpty() + !q.m3.isEmpty();
    }
    return c;
}

} // namespace

TEST_F(RatingInvariants, ARecountChangesNothingOnAConsistentLog)
{
    for (const ToyModule &m : modulesUnderTest())
        for (const ModuleCase &c : m.cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + std::string(c.name));
            const QStringList plain = recountDifferences(m.factory, c);
            EXPECT_TRUE(plain.isEmpty()) << qPrintable(plain.join(u'\n'));
            const QStringList edited = recountDifferences(m.factory, c, true);
            EXPECT_TRUE(edited.isEmpty()) << qPrintable(edited.join(u'\n'));
        }
}

TEST_F(RatingInvariants, OutOfOrderSavesKeepTheCounts)
{
    for (const ToyModule &m : modulesUnderTest())
        for (const ModuleCase &c : m.cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + std::string(c.name));
            ModuleHarness h(m.factory, c.settings);
            // Steps are saved last to first, so a QSO can arrive after a later one it should
            // precede. Of two equal QSOs at 10:00 and 10:01 the recount may mark the other one as
            // the dupe, hence totals are compared and not rows.
            for (auto s = c.steps.rbegin(); s != c.steps.rend(); ++s)
                h.run(*s);
            const RatedCounts before = ratedCounts(h.rows());
            h.recount();
            EXPECT_EQ(ratedCounts(h.rows()), before);
        }
}

TEST_F(RatingInvariants, AnInconsistentModuleFailsTheRecountInvariant)
{
    // Counter-check of the helper: a module that misjudges dupes, run on the first toy case, must
    // yield differences, and they must mention the dupe. Without it an always empty result would
    // pass the tests above.
    const QStringList found =
        recountDifferences(toyFactory<ToyNeverDupeContest>(), consistentToyModules().front().cases.front());
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.join(u' ').contains(QStringLiteral("dupe")));
}

TEST_F(RatingInvariants, LookOnlyPathsNeverWrite)
{
    for (const ToyModule &m : modulesUnderTest()) {
        SCOPED_TRACE(m.name);
        const ModuleCase &c = m.cases.front();
        ModuleHarness h(m.factory, c.settings);
        for (const Step &s : c.steps)
            h.run(s);
        // Taken after all saves, so only the calls below can change it.
        const QString before = h.checksum();
        for (const Step &s : c.steps) {
            C_QsoClass q = h.record(s.q);
            h.type(q);
            // The spot gets a record of its own, because q has already been through type().
            h.spot(h.record(s.q));
            h.module().getSuggestedRxNumber(q);
            h.module().nextNumberToSendFor(q);
            h.module().m1IsValidForQso(q);
            h.module().m2IsValidForQso(q);
            h.module().numRxRequired(q);
        }
        // The score readers run before the second checksum, so they are held to the same rule.
        h.module().getQsoPoints();
        h.module().getMultipliers();
        h.module().getScroreLines();
        EXPECT_EQ(h.checksum(), before);
    }
}
