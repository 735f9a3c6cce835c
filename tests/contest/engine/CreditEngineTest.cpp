// Multiplier credits on every road: the earliest QSO of a scope that may
// hold a value holds it, after a save, a delete, an edit and a recount.
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

#include "contest/engine/EngineRoads.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;
using tvk::test::EngineRoads;
using tvk::test::roadQso;
using S = tvk::test::RoadStep;

namespace {

// SetUp runs before each test body, so the process time zone is settled before any log is built or
// any time is parsed.
class CreditEngineTest : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// m k of every row in id order, "-" for none, e.g. "ID - ID".
std::string creditColumn(EngineRoads &r, int k = 0)
{
    std::string out;
    for (const C_QsoClass &q : r.rows()) {
        // The separator goes in front of every row but the first, so there is no trailing blank to
        // upset a comparison, and a log without rows gives an empty string.
        if (!out.empty())
            out += ' ';
        const QString &m = creditField(q, k);
        out += m.isEmpty() ? std::string("-") : m.toStdString();
    }
    return out;
}

// The cases use designated initialisers, which must follow the declaration order of these fields;
// moving a field means reordering the cases too. Fields a case leaves out take their defaults,
// here the received text as candidate and a default Credit.
struct CreditCase {
    const char *name;
    Scope scope;
    Cand cand = Cand::field(ExchangeColumn::Num1Rx);
    Credit credit;
    std::vector<S> steps;
    // The state after the last step, one entry for each row still in the log. A deleted row leaves
    // no gap: two saves and one deletion give a single entry.
    const char *expect;
};

} // namespace

// Each case plays its steps on a fresh log and compares the credits at the end. Cases that finish
// with Recount check that recalculating from scratch agrees with the result expected of the
// step-by-step updates.
TEST_F(CreditEngineTest, ScopesAndRoads)
{
    // A step names just what differs from K1ABC on 20m at 10:00 in CW. The sliding window of 7200
    // seconds runs from the QSO that holds the credit: with the holder at 10:00, 11:30 is 5400
    // seconds later and gets nothing, while 12:30 is 9000 seconds later and is credited, although
    // it follows the 11:30 QSO by only 3600. With the holder deleted, the 11:30 QSO becomes the
    // first of the chain and takes the credit.
    const CreditCase cases[] = {
        {.name = "per band: first credit",
         .scope = Scope::perBand(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}, {.call = "K3C", .band = "40m", .time = "10:02", .rx = "ID"}},
         .expect = "ID - ID"},
        {.name = "per band: deleting the holder passes the credit on",
         .scope = Scope::perBand(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}, {.kind = S::Delete, .row = 0}},
         .expect = "ID"},
        {.name = "per band: a recount of a corrupted log",
         .scope = Scope::perBand(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}, {.call = "K3C", .band = "40m", .time = "10:02", .rx = "ID"},
                   {.kind = S::Recount}},
         .expect = "ID - ID"},
        {.name = "whole log",
         .scope = Scope::wholeLog(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .band = "40m", .time = "10:01", .rx = "ID"}, {.call = "K3C", .band = "40m", .time = "10:02", .rx = "MT"}},
         .expect = "ID - MT"},
        {.name = "whole log: an edit of the holder's text passes the old value on and takes the new",
         .scope = Scope::wholeLog(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}, {.kind = S::EditRx, .row = 0, .rx = "MT"}},
         .expect = "MT ID"},
        {.name = "whole log: an edit that moves a QSO earlier moves the credit",
         .scope = Scope::wholeLog(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}, {.kind = S::EditTime, .time = "09:00", .row = 1}},
         .expect = "- ID"},
        {.name = "band and mode",
         .scope = Scope::bandMode(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .time = "10:01", .mode = "SSB", .rx = "ID"}, {.call = "K3C", .time = "10:02", .rx = "ID"}},
         .expect = "ID ID -"},
        {.name = "exact mode on any band",
         .scope = Scope::exactMode(),
         .steps = {{.rx = "ID"}, {.call = "K2B", .band = "40m", .time = "10:01", .rx = "ID"}, {.call = "K3C", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "ID"}},
         .expect = "ID - ID"},
        {.name = "mode group on all bands: FM repeats SSB",
         .scope = Scope::modeGroup(ModeGrouping::CwPhoneData),
         .steps = {{.mode = "SSB", .rx = "ID"}, {.call = "K2B", .band = "40m", .time = "10:01", .mode = "FM", .rx = "ID"},
                   {.call = "K3C", .band = "40m", .time = "10:02", .rx = "ID"}, {.kind = S::Recount}},
         .expect = "ID - ID"},
        {.name = "band and own sent exchange",
         .scope = Scope{.num1tx = true},
         .steps = {{.rx = "ID", .tx = "JO30"}, {.call = "K2B", .time = "10:01", .rx = "ID", .tx = "JO30"},
                   {.call = "K3C", .time = "10:02", .rx = "ID", .tx = "JO31"}, {.kind = S::Recount}},
         .expect = "ID - ID"},
        {.name = "inside a two-hour window: credited again once it has passed",
         .scope = Scope{.window = TimeWindow::sliding(7200)},
         .steps = {{.time = "10:00", .rx = "ID"}, {.call = "K2B", .time = "11:30", .rx = "ID"}, {.call = "K3C", .time = "12:30", .rx = "ID"},
                   {.kind = S::Recount}},
         .expect = "ID - ID"},
        {.name = "inside a window: deleting the holder passes the credit to the chain",
         .scope = Scope{.window = TimeWindow::sliding(7200)},
         .steps = {{.time = "10:00", .rx = "ID"}, {.call = "K2B", .time = "11:30", .rx = "ID"}, {.kind = S::Delete, .row = 0}},
         .expect = "ID"},
        {.name = "integer values: 05 is 5; 0 and text are no value",
         .scope = Scope::wholeLog(),
         .cand = Cand::intValue(ExchangeColumn::Num1Rx),
         .credit = {.equality = Equality::IntValue},
         .steps = {{.rx = "05"}, {.call = "K2B", .time = "10:01", .rx = "5"}, {.call = "K3C", .time = "10:02", .rx = "0"},
                   {.call = "K4D", .time = "10:03", .rx = "abc"}, {.kind = S::Delete, .row = 0}},
         .expect = "5 - -"},
        {.name = "only FT4/FT8 QSOs hold a credit",
         .scope = Scope::wholeLog(),
         .credit = {.modes = {"FT8", "FT4"}},
         .steps = {{.rx = "JO30"}, {.call = "K2B", .time = "10:01", .mode = "FT8", .rx = "JO30"}, {.kind = S::Recount}},
         .expect = "- JO30"},
        {.name = "dupes may hold a credit unless the credit says otherwise",
         .scope = Scope::wholeLog(),
         .steps = {{.rx = "ID"}, {.time = "10:01", .rx = "MT"}, {.kind = S::Recount}},
         .expect = "ID MT"},
        {.name = "dupes never credit",
         .scope = Scope::wholeLog(),
         .credit = {.notDupe = true},
         .steps = {{.rx = "ID"}, {.time = "10:01", .rx = "MT"}, {.kind = S::Recount}},
         .expect = "ID -"},
        {.name = "an empty candidate is never credited and blocks nothing",
         .scope = Scope::wholeLog(),
         .steps = {{.rx = ""}, {.call = "K2B", .time = "10:01", .rx = ""}, {.call = "K3C", .time = "10:02", .rx = "ID"},
                   {.kind = S::Delete, .row = 0}, {.kind = S::Recount}},
         .expect = "- ID"},
        {.name = "no candidate outside the contest bands",
         .scope = Scope::perBand(),
         .steps = {{.band = "30m", .rx = "ID"}, {.call = "K2B", .time = "10:01", .rx = "ID"}},
         .expect = "- ID"},
    };
    for (const CreditCase &c : cases) {
        // Adds the case name to any failure below, including those raised inside the step helper.
        SCOPED_TRACE(c.name);
        // The gate admits 20m and 40m, which is why the case with a 30m QSO ends with no credit
        // for that row. The single multiplier sits in slot 0, the slot creditColumn reads by
        // default.
        EngineRoads r(Rating{.key = Key::callBandMode()}, Gate{.bands = {"20m", "40m"}}, PointRule::constant(1),
                      {Mult{.cand = c.cand, .scope = c.scope, .credit = c.credit}});
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The step index is needed in the trace because the helper's own assertions report a
            // line in the shared header, which is the same for every case.
            SCOPED_TRACE(i);
            tvk::test::runRoadStep(r, c.steps[i]);
        }
        EXPECT_EQ(creditColumn(r), c.expect);
    }
}

// Damages the stored columns directly, past the engines, and expects the recount to rebuild them.
TEST_F(CreditEngineTest, ARecountRepairsACorruptedLog)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1),
                  {Mult{.cand = Cand::intValue(ExchangeColumn::Num1Rx), .scope = Scope::perBand(),
                        .credit = {.equality = Equality::IntValue}}});
    // The row count is read before each insert, so the calls are K0, K1 and K2 at 10:00, 10:01 and
    // 10:02, all on 20m and therefore in one per-band scope. The first 14 is the earliest and
    // should hold the credit, the second 14 should hold none.
    for (const char *rx : {"14", "14", "3"})
        r.save(roadQso(QStringLiteral("K%1").arg(r.rows().size()), QStringLiteral("20m"),
                       QStringLiteral("10:0%1").arg(r.rows().size()), QStringLiteral("CW"), QString::fromLatin1(rx)));
    // Two holders of one value, a stale credit and an unnormalised candidate.
    r.sql(QStringLiteral("UPDATE logbook SET m1 = '14', pm1 = '014'"));
    // This '(null)' is a six-character text, not an SQL NULL, so a test for emptiness would take
    // it for a real credit. The third row has the ids' last number because ids start at 1 while
    // row indexes start at 0.
    r.sql(QStringLiteral("UPDATE logbook SET m1 = '(null)', pm1 = '03' WHERE id = 3"));
    ASSERT_TRUE(r.recount());
    // Row 1 keeps 14, row 2 loses its surplus credit, and row 3 gets 3 in place of the text and
    // without the leading zero of 03.
    EXPECT_EQ(creditColumn(r), "14 - 3");
}

// A cap limits the total that is reported, not the marks on the rows.
TEST_F(CreditEngineTest, CapsCountButCreditEveryValue)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1),
                  {Mult{.cand = Cand::field(ExchangeColumn::Num1Rx), .scope = Scope::wholeLog(), .credit = {.cap = 2}}});
    // Three different values in one whole-log scope, so each QSO is the first with its value. The
    // shared time of 10:00 does no harm, as no two rows compete for the same credit.
    for (const char *rx : {"ID", "MT", "WA"})
        r.save(roadQso(QStringLiteral("K%1").arg(r.rows().size()), QStringLiteral("20m"), QStringLiteral("10:00"),
                       QStringLiteral("CW"), QString::fromLatin1(rx)));
    EXPECT_EQ(creditColumn(r), "ID MT WA");
    // Three rows are credited and the cap is 2, so the count stops at 2.
    EXPECT_EQ(r.credit.countCredits(0), 2);
    // Slot 1 has no multiplier. The answer is a real 0, which differs from the missing value a
    // store error gives.
    EXPECT_EQ(r.credit.countCredits(1), 0);
}

TEST_F(CreditEngineTest, CandidateLessRowsStoreAnEmptyTextNotANull)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1),
                  {Mult{.cand = Cand::entity(), .scope = Scope::perBand()}});
    C_QsoClass q = roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00"));
    // The dxcc text is filled in while adif stays 0, so the text alone must not produce an entity
    // candidate.
    q.dxcc = QStringLiteral("K");
    q.adif = 0;  // not resolved: no entity candidate
    r.save(q);
    // The raw columns are read because a QString made from an SQL NULL compares equal to an empty
    // one; through the record the two could not be told apart.
    const auto raw = r.store->query(QStringLiteral("SELECT pm1, m1 FROM logbook"));
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->at(0).at(0).toString(), QString());
    EXPECT_EQ(raw->at(0).at(1).toString(), QString());
    // This is the check that separates the two: both texts above would also pass for NULL.
    EXPECT_FALSE(raw->at(0).at(1).isNull());
}

// Uses recount, edit and delete in turn, since each of them could rewrite the third credit column.
TEST_F(CreditEngineTest, TheQtcMarksOfAWaeLogAreNeverTouched)
{
    // The last argument switches on the protection of m3. Slot 2 is given a working multiplier on
    // purpose, so that the engine has something to credit there and must still leave the column
    // alone.
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1),
                  {Mult{.cand = Cand::field(ExchangeColumn::Num1Rx), .scope = Scope::wholeLog()}, std::nullopt,
                   Mult{.cand = Cand::field(ExchangeColumn::Num1Rx), .scope = Scope::wholeLog()}},
                  true);
    for (int i = 0; i < 3; ++i)
        r.save(roadQso(QStringLiteral("K%1").arg(i), QStringLiteral("20m"), QStringLiteral("10:0%1").arg(i),
                       QStringLiteral("CW"), QStringLiteral("ID")));
    // Rows 1 and 3 carry the mark and row 2 carries none. The candidate ID is set beside the
    // marks, so a recount that did handle this slot would have a value to work with.
    r.sql(QStringLiteral("UPDATE logbook SET m3 = 'X', pm3 = 'ID' WHERE id <> 2"));
    r.sql(QStringLiteral("UPDATE logbook SET m3 = NULL WHERE id = 2"));
    ASSERT_TRUE(r.recount());
    // Index 0 is the row with id 1, and index 1 below is the row with id 2. Editing the first to
    // MT frees ID, which the second takes; deleting the second passes ID on to the third. That
    // leaves MT ID in the first column.
    r.edit(0, [](C_QsoClass &q) { q.num1Rx = q.numAllRx = QStringLiteral("MT"); });
    r.remove(1);
    const auto raw = r.store->query(QStringLiteral("SELECT m3 FROM logbook ORDER BY id"));
    ASSERT_TRUE(raw.has_value());
    // Stops the test before the two reads below could go past the end of the list.
    ASSERT_EQ(raw->size(), 2);
    EXPECT_EQ(raw->at(0).at(0).toString(), QStringLiteral("X"));
    EXPECT_EQ(raw->at(1).at(0).toString(), QStringLiteral("X"));
    EXPECT_EQ(creditColumn(r), "MT ID");
    // The slot counts as not handled even though a multiplier was configured for it.
    EXPECT_FALSE(r.credit.handles(2));
}

TEST_F(CreditEngineTest, AStoreErrorCreditsNothing)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1),
                  {Mult{.cand = Cand::field(ExchangeColumn::Num1Rx), .scope = Scope::wholeLog()}});
    // Renaming the table after the engines are built makes every later statement on logbook fail,
    // while the store itself stays open.
    r.sql(QStringLiteral("ALTER TABLE logbook RENAME TO logbook_gone"));
    tvk::test::LogLines lines;
    C_QsoClass q = roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00"), QStringLiteral("CW"),
                           QStringLiteral("ID"));
    // The same order as a save, without the insert. The candidate ID is filled in first, so the
    // empty credit below comes from the failed lookup and not from a lack of anything to credit.
    r.candidates(q);
    r.credit.creditNew(q);
    EXPECT_EQ(q.m1, QString());
    // No value means that the question could not be answered. A caller must not read it as a plain
    // no, nor the missing count below as zero.
    EXPECT_FALSE(r.credit.wouldCredit(0, q).has_value());
    EXPECT_FALSE(r.credit.countCredits(0).has_value());
}
