// Dupe flags and points on every road: a new QSO, a delete, an edit and a
// recount all apply the one live rule, on a real contest log.
#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contest/engine/EngineRoads.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;
using tvk::test::EngineRoads;
using tvk::test::roadQso;
using tvk::test::roadTime;

namespace {

// Every test below is a TEST_F on this fixture. It stores nothing, so each test builds its own
// EngineRoads and no rows pass from one to the next.
class RatingEngineTest : public ::testing::Test {
protected:
    // Runs ahead of each test body, before the first QSO gets a time, so every test starts from
    // the same process time zone setting.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// 2 points on 80 m and 40 m, 1 elsewhere.
PointRule lowBandsDouble()
{
    // The row without a match takes what the row above it leaves, so order matters: a 40 m QSO
    // gets 2 from the first row, a 20 m or 30 m QSO falls through to 1.
    return PointRule{.rows = {PointRow{.match = {.bands = {"80m", "40m"}}, .p1 = 2}, PointRow{.p1 = 1}}};
}

// "dupe/p1" of every row in id order, e.g. "0/1 1/0".
std::string ratingFlags(EngineRoads &r)
{
    // Built from the rows read back from the log, not from the records handed in, so a deleted QSO
    // simply has no entry and an empty log gives an empty string.
    std::string out;
    for (const C_QsoClass &q : r.rows()) {
        if (!out.empty())
            out += ' ';
        // The flag goes through int to print as 0 or 1; a counted 40 m QSO becomes "0/2" and any
        // dupe is expected as "1/0".
        out += std::to_string(int(q.dupe)) + '/' + std::to_string(q.points1);
    }
    return out;
}

// One row of the table test: a rule set, the steps to play and the flags expected at the end.
// Cases use designated initialisers, so a case names just what differs from the defaults here, and
// it must name the fields in this order or it will not compile.
struct RatingCase {
    const char *name;
    // What makes two QSOs the same. With the default, a second QSO with the call on 20 m repeats
    // the first, while one on 40 m counts again.
    Key key = Key::callBand();
    // Matters for a QSO the gate refuses. A 30 m repeat with only 20 m and 40 m allowed is "1/0"
    // under DupeFirst, but "0/0" under GateFirst, where it is refused before the dupe question is
    // asked.
    GateOrder order = GateOrder::DupeFirst;
    QStringList bands;
    // When set, a mode outside the grouping is refused: two RTTY QSOs under CwPhoneElseRefused
    // both end as "0/0", neither being a dupe of the other.
    std::optional<ModeGrouping> refusedBy;
    // Sliding 7200 s measures from the last QSO that counted: 11:30 is 5400 s after 10:00 and a
    // dupe, 13:00 is 10800 s after 10:00 and counts. Over every QSO, the dupe at 11:30 holds the
    // window open, so 13:00 is a dupe too, and 15:01, 7260 s after 13:00, counts. Three-hour slots
    // offset by 3600 s run 22:00 to 01:00 across midnight, which puts 23:10 and 00:30 together.
    TimeWindow window;
    // The order in which a recount meets the rows, which decides who counts. With 10:05 stored
    // before 10:00, DateTime gives "1/0 0/1" and Storage gives "0/1 1/0".
    WalkOrder walk = WalkOrder::DateTime;
    // A step written as {} keeps every default and adds a QSO; the other kinds delete, edit,
    // corrupt or recount, with row picking the target.
    std::vector<tvk::test::RoadStep> steps;
    // Only the state after the last step is compared. It is text, matched by content because
    // ratingFlags returns a std::string.
    const char *expect;  // dupe/p1 per row in id order
};

using S = tvk::test::RoadStep;

} // namespace

// Plays each case through the same engine calls whatever road its steps take. Many cases end in a
// Recount on purpose: the flags set at entry must survive a full replay, so a difference between
// the live rule and the recount shows up as a wrong string.
TEST_F(RatingEngineTest, KeysGateOrdersAndRoads)
{
    // The Corrupt cases show what a recount may touch. Corrupting a row twice brings its flag back
    // to 0 but leaves p1 at 7; the row counted before and still counts, so 7 stays. Corrupted
    // once, the first of a pair is stored as a dupe; the recount finds that it counts and rates it
    // afresh, giving 1. Points are therefore written when the flag changes, not on every replay.
    const RatingCase cases[] = {
        {.name = "a repeat on the band is a dupe with 0 points",
         .steps = {{}, {.time = "10:05"}, {.band = "40m", .time = "10:06"}},
         .expect = "0/1 1/0 0/2"},
        {.name = "deleting the first of a pair makes the second count, rated",
         .steps = {{}, {.time = "10:05"}, {.kind = S::Delete, .row = 0}},
         .expect = "0/1"},
        {.name = "a band edit repairs the group it left and the one it joined",
         .steps = {{}, {.time = "10:05"}, {.band = "40m", .time = "10:06"}, {.kind = S::EditBand, .band = "40m", .row = 0}},
         .expect = "0/2 0/1 1/0"},
        {.name = "the recount replays: a former dupe that counts gets points, a counted row keeps its own",
         .steps = {{}, {.time = "10:05"}, {.call = "K2XYZ", .time = "10:07"}, {.kind = S::Corrupt, .row = 0},
                   {.kind = S::Corrupt, .row = 1}, {.kind = S::Recount}},
         .expect = "0/1 1/0 0/1"},
        {.name = "a counted row keeps even odd points through a recount",
         .steps = {{}, {.kind = S::Corrupt, .row = 0}, {.kind = S::Corrupt, .row = 0}, {.kind = S::Recount}},
         .expect = "0/7"},
        {.name = "call and mode: another mode counts again",
         .key = Key::callBandMode(),
         .steps = {{}, {.time = "10:05", .mode = "SSB"}, {.time = "10:06", .mode = "SSB"}},
         .expect = "0/1 0/1 1/0"},
        {.name = "call only: the whole log",
         .key = Key::callOnly(),
         .steps = {{}, {.band = "40m", .time = "10:05"}},
         .expect = "0/1 1/0"},
        {.name = "mode groups: FM repeats SSB, RTTY is outside and never a dupe",
         .key = Key::callBandGroup(ModeGrouping::CwPhoneElseRefused),
         .refusedBy = ModeGrouping::CwPhoneElseRefused,
         .steps = {{.mode = "SSB"}, {.time = "10:05", .mode = "FM"}, {.time = "10:06", .mode = "RTTY"},
                   {.time = "10:07", .mode = "RTTY"}, {.kind = S::Recount}},
         .expect = "0/1 1/0 0/0 0/0"},
        {.name = "a mode edit into the refused group leaves its old group repaired",
         .key = Key::callBandGroup(ModeGrouping::CwPhoneElseRefused),
         .refusedBy = ModeGrouping::CwPhoneElseRefused,
         .steps = {{.mode = "SSB"}, {.time = "10:05", .mode = "FM"}, {.kind = S::EditMode, .mode = "RTTY", .row = 0}},
         .expect = "0/0 0/1"},
        {.name = "exchange in the key: another received text counts again",
         .key = Key{.exchange = {ExchangeColumn::Num1Rx}},
         .steps = {{.rx = "ID"}, {.time = "10:05", .rx = "MT"}, {.time = "10:06", .rx = "ID"}},
         .expect = "0/1 0/1 1/0"},
        {.name = "an empty received exchange repeats any QSO of the call on the band",
         .key = Key{.exchange = {ExchangeColumn::Num1Rx}, .emptyRxMatchesAny = true},
         .steps = {{.rx = "ID"}, {.time = "10:05", .rx = "MT"}, {.time = "10:06", .rx = ""}, {.time = "10:07", .rx = "MT"},
                   {.kind = S::Recount}},
         .expect = "0/1 0/1 1/0 1/0"},
        {.name = "an earlier empty exchange does not block a later one that has it, on any road",
         .key = Key{.exchange = {ExchangeColumn::Num1Rx}, .emptyRxMatchesAny = true},
         .steps = {{.rx = ""}, {.time = "10:05", .rx = "ID"}, {.kind = S::Recount}},
         .expect = "0/1 0/1"},
        {.name = "an empty received exchange that still compares the sent one repeats only QSOs sent alike",
         .key = Key{.exchange = {ExchangeColumn::Num1Rx, ExchangeColumn::Num1Tx}, .emptyRxMatchesAny = true,
                    .emptyRxExchange = {ExchangeColumn::Num1Tx}},
         .steps = {{.rx = "POL", .tx = "ADA"}, {.time = "10:05", .rx = "", .tx = "BEN"},
                   {.time = "10:06", .rx = "", .tx = "ADA"}, {.time = "10:07", .rx = "POL", .tx = "BEN"},
                   {.kind = S::Recount}},
         .expect = "0/1 0/1 1/0 0/1"},
        {.name = "square pair: another square on either side counts again, the same pair repeats",
         .key = Key{.squarePair = true},
         .steps = {{.rx = "FN42AB", .tx = "FN31"}, {.time = "10:05", .rx = "FN42AB", .tx = "FN32"},
                   {.time = "10:06", .rx = "FN42CD", .tx = "FN31XY"}, {.time = "10:07", .rx = "FN43AA", .tx = "FN31"},
                   {.kind = S::Recount}},
         .expect = "0/1 0/1 1/0 0/1"},
        {.name = "square pair: a short exchange repeats any QSO of the call on the band; an earlier short one blocks "
                 "no full pair",
         .key = Key{.squarePair = true},
         .steps = {{.rx = "FN4", .tx = "FN31"}, {.time = "10:05", .rx = "FN42AB", .tx = "FN31"},
                   {.time = "10:06", .rx = "FN42AB", .tx = ""}, {.kind = S::Recount}},
         .expect = "0/1 0/1 1/0"},
        {.name = "square pair: deleting the holder lets the next QSO of the pair count",
         .key = Key{.squarePair = true},
         .steps = {{.rx = "FN42AB", .tx = "FN31"}, {.time = "10:05", .rx = "FN42CD", .tx = "FN31"},
                   {.kind = S::Delete, .row = 0}},
         .expect = "0/1"},
        {.name = "deleting the QSO an empty exchange repeated lets it count",
         .key = Key{.exchange = {ExchangeColumn::Num1Rx}, .emptyRxMatchesAny = true},
         .steps = {{.rx = "ID"}, {.time = "10:05", .rx = ""}, {.kind = S::Delete, .row = 0}},
         .expect = "0/1"},
        {.name = "gate first: a QSO outside the contest bands is never a dupe",
         .key = Key::callOnly(),
         .order = GateOrder::GateFirst,
         .bands = {"20m", "40m"},
         .steps = {{}, {.band = "30m", .time = "10:05"}, {.kind = S::Recount}},
         .expect = "0/1 0/0"},
        {.name = "dupe first: the same QSO outside the bands is a dupe",
         .key = Key::callOnly(),
         .bands = {"20m", "40m"},
         .steps = {{}, {.band = "30m", .time = "10:05"}, {.kind = S::Recount}},
         .expect = "0/1 1/0"},
        {.name = "an earlier QSO outside the bands blocks a later one (the live rule, kept on every road)",
         .key = Key::callOnly(),
         .order = GateOrder::GateFirst,
         .bands = {"20m"},
         .steps = {{.band = "30m"}, {.time = "10:05"}, {.kind = S::Recount}},
         .expect = "0/0 1/0"},
        {.name = "ties of time: the lower id counts",
         .steps = {{}, {}, {.kind = S::Corrupt, .row = 0}, {.kind = S::Corrupt, .row = 1}, {.kind = S::Recount}},
         .expect = "0/1 1/0"},
        {.name = "out of order: a recount in time order moves the count to the earlier QSO",
         .steps = {{.time = "10:05"}, {.time = "10:00"}, {.kind = S::Recount}},
         .expect = "1/0 0/1"},
        {.name = "a storage-order walk keeps the first stored",
         .walk = WalkOrder::Storage,
         .steps = {{.time = "10:05"}, {.time = "10:00"}, {.kind = S::Recount}},
         .expect = "0/1 1/0"},
        {.name = "sliding two hours: 10:00 11:30 13:00 13:31",
         .window = TimeWindow::sliding(7200),
         .steps = {{.time = "10:00"}, {.time = "11:30"}, {.time = "13:00"}, {.time = "13:31"}, {.kind = S::Recount}},
         .expect = "0/1 1/0 0/1 1/0"},
        {.name = "sliding boundary: 7199 s is inside, 7200 s is not",
         .window = TimeWindow::sliding(7200),
         .steps = {{.time = "10:00:00"}, {.time = "11:59:59"}, {.time = "12:00:00"}, {.kind = S::Recount}},
         .expect = "0/1 1/0 0/1"},
        {.name = "sliding over every QSO: the repeat at 11:30 keeps the window going past 13:00",
         .window = TimeWindow::slidingOverEveryQso(7200),
         .steps = {{.time = "10:00"}, {.time = "11:30"}, {.time = "13:00"}, {.time = "15:01"}, {.kind = S::Recount}},
         .expect = "0/1 1/0 1/0 0/1"},
        {.name = "sliding over every QSO, at entry: a stored dupe inside the window blocks",
         .window = TimeWindow::slidingOverEveryQso(7200),
         .steps = {{.time = "10:00"}, {.time = "11:30"}, {.time = "13:00"}},
         .expect = "0/1 1/0 1/0"},
        {.name = "sliding over every QSO: deleting the repeat frees the QSO after it",
         .window = TimeWindow::slidingOverEveryQso(7200),
         .steps = {{.time = "10:00"}, {.time = "11:30"}, {.time = "13:00"}, {.kind = S::Delete, .row = 1}},
         .expect = "0/1 0/1"},
        {.name = "three-hour slots from 01:00: 00:59:59 and 01:00:00 are two slots",
         .window = TimeWindow::fixedSlots(3 * 3600, 3600),
         .steps = {{.time = "00:59:59"}, {.time = "01:00:00"}, {.kind = S::Recount}},
         .expect = "0/1 0/1"},
        {.name = "three-hour slots from 01:00: 23:10 and 00:30 the next day are one slot",
         .window = TimeWindow::fixedSlots(3 * 3600, 3600),
         .steps = {{.time = "2024-03-05 23:10"}, {.time = "2024-03-06 00:30"}, {.kind = S::Recount}},
         .expect = "0/1 1/0"},
        {.name = "clock hours",
         .window = TimeWindow::clockHour(),
         .steps = {{.time = "10:59:59"}, {.time = "11:00:00"}, {.time = "11:59:00"}},
         .expect = "0/1 0/1 1/0"},
        {.name = "a window delete lets a later QSO of the chain count",
         .window = TimeWindow::sliding(7200),
         .steps = {{.time = "10:00"}, {.time = "11:30"}, {.kind = S::Delete, .row = 0}},
         .expect = "0/1"},
    };
    for (const RatingCase &c : cases) {
        // Names the case in any failure below it, including one raised inside a step; the trace
        // ends with the loop body.
        SCOPED_TRACE(c.name);
        // A new log and engine for each case, so row 0 of a step is a row of that case alone.
        EngineRoads r(Rating{.key = c.key, .window = c.window, .walk = c.walk},
                      Gate{.order = c.order, .bands = c.bands, .refusedBy = c.refusedBy}, lowBandsDouble());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Adds the step's index, from 0, since several steps of one case can look alike.
            SCOPED_TRACE(i);
            tvk::test::runRoadStep(r, c.steps[i]);
        }
        // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it.
        EXPECT_EQ(ratingFlags(r), c.expect);
    }
}

TEST_F(RatingEngineTest, MinutesChainReadsTheSettingAtEveryTest)
{
    // The window holds the name of the setting, not a number; the value is stored only after the
    // engine has been built.
    EngineRoads r(Rating{.window = TimeWindow::repeatMinutesFrom(QStringLiteral("C_GeneralDupeMinutes"))},
                  Gate{}, PointRule::constant(1));
    r.defaults->setInteger(QStringLiteral("C_GeneralDupeMinutes"), 30);
    for (const char *t : {"10:00", "10:20", "10:31", "10:50"})
        r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QString::fromLatin1(t)));
    // With 30 minutes, 10:20 is 20 after 10:00 and a dupe, 10:31 is 31 after it and counts, and
    // 10:50 is 19 after 10:31, so a dupe again.
    EXPECT_EQ(ratingFlags(r), "0/1 1/0 0/1 1/0");
    // Same engine, new value: a number kept from the first reading would make the recount repeat
    // the old flags.
    r.defaults->setInteger(QStringLiteral("C_GeneralDupeMinutes"), 60);
    ASSERT_TRUE(r.recount());
    // With 60 minutes all three later QSOs fall within the hour after 10:00, so 10:31 loses its
    // count.
    EXPECT_EQ(ratingFlags(r), "0/1 1/0 1/0 1/0");
}

TEST_F(RatingEngineTest, TheClockServesOnlyARecordWithoutTime)
{
    EngineRoads r(Rating{.window = TimeWindow::sliding(7200)}, Gate{}, PointRule::constant(1));
    r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00")));
    C_QsoClass typed = roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00"));
    // An invalid time stands for a record still being typed; the engine then uses r.now in its
    // place. The record is never saved, so 10:00 stays the only stored QSO.
    typed.dateTime = QDateTime();
    r.now = roadTime(QStringLiteral("11:30"));
    // isDupe returns an optional. Comparing with true or false also fails when there is no answer,
    // which a plain truth test would take for "not a dupe". Here 11:30 is 5400 s after the stored
    // QSO, inside 7200.
    EXPECT_EQ(r.rating.isDupe(typed), true);
    r.now = roadTime(QStringLiteral("12:30"));
    // 12:30 is 9000 s after 10:00, outside the window.
    EXPECT_EQ(r.rating.isDupe(typed), false);
    // A QSO with its own time is judged at that time, whatever the clock says.
    C_QsoClass imported = roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("11:00"));
    // The clock still stands at 12:30, which would give false; the QSO's own 11:00 is 3600 s after
    // the stored one and gives true.
    EXPECT_EQ(r.rating.isDupe(imported), true);
}

TEST_F(RatingEngineTest, PerQsoSecondPointsFollowTheDupeFlagOnEveryRoad)
{
    // setsP2 makes the rule write the second points as well, so they must be cleared and granted
    // together with the dupe flag.
    PointRule rule{.rows = {PointRow{.p1 = 1, .p2 = 500}}, .setsP2 = true};
    EngineRoads r(Rating{}, Gate{}, rule);
    r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00")));
    r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:05")));
    EXPECT_EQ(r.row(0).points2, 500);
    EXPECT_EQ(r.row(1).points2, 0);
    r.remove(0);
    // After the delete, row 0 is the former second QSO: its p2 has gone from 0 to 500 without a
    // recount.
    EXPECT_EQ(r.row(0).points2, 500);
}

TEST_F(RatingEngineTest, AStatementFailingHalfwayLeavesTheLogAsItWas)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1));
    // Odd minutes log K1ABC three times, so 10:03 and 10:05 are dupes; even minutes log K0XY, K2XY
    // and K4XY, which all count.
    for (int i = 0; i < 6; ++i)
        r.save(roadQso(i % 2 ? QStringLiteral("K1ABC") : QStringLiteral("K%1XY").arg(i), QStringLiteral("20m"),
                       QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'))));
    // Corrupt every row, then make the update of the last row fail.
    r.sql(QStringLiteral("UPDATE logbook SET dupe = 1 - dupe, p1 = 7"));
    // Taken after the corruption, so it holds the wrong flags. A recount that kept part of its
    // work would differ from it.
    const C_QsoList before = r.rows();
    // The trigger fires for the last id alone, so updates of other rows go through first. ABORT
    // undoes just the failing statement in SQLite; the earlier updates vanish only if the whole
    // transaction is rolled back.
    r.sql(QStringLiteral("CREATE TEMP TRIGGER failing_update BEFORE UPDATE ON main.logbook WHEN NEW.id = %1 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
              .arg(before.last().rowid));
    tvk::test::LogLines lines;
    EXPECT_FALSE(r.recount());
    EXPECT_EQ(r.rows(), before);
    // The trigger's own message must reach the log, so that the reason for the failure is not
    // lost.
    EXPECT_GE(lines.count(QStringLiteral("refused")), 1);
}

TEST_F(RatingEngineTest, AStoreErrorGrantsNothing)
{
    EngineRoads r(Rating{}, Gate{}, PointRule::constant(1));
    r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:00")));
    // From here on, a statement that names logbook fails, which stands in for a broken store.
    r.sql(QStringLiteral("ALTER TABLE logbook RENAME TO logbook_gone"));
    tvk::test::LogLines lines;
    C_QsoClass q = roadQso(QStringLiteral("K2XYZ"), QStringLiteral("20m"), QStringLiteral("10:05"));
    // A preset value shows that makePoints writes 0 itself instead of leaving what the record
    // brought along.
    q.points1 = 9;
    r.rating.makePoints(q, r.hooks);
    EXPECT_EQ(q.points1, 0);
    // The 0 points come from the missing answer, not from a dupe flag: the record is not marked as
    // a repeat nobody could look up.
    EXPECT_FALSE(q.dupe);
    // No value means "could not tell", kept apart from false.
    EXPECT_FALSE(r.rating.isDupe(q).has_value());
    EXPECT_FALSE(r.store->inTransaction([&] { return r.rating.recalcAll(r.hooks); }));
}

TEST_F(RatingEngineTest, TextFromOutsideIsOnlyEverABoundValue)
{
    // Mode and received text join the key, so the odd strings take part in the comparison as well
    // as in the insert.
    EngineRoads r(Rating{.key = Key{.mode = ModePart::Exact, .exchange = {ExchangeColumn::Num1Rx}}}, Gate{},
                  PointRule::constant(1));
    // Pasted into a statement, the quote would close the literal and the OR would hold for every
    // row.
    const QString nasty = QStringLiteral("X' OR '1'='1");
    r.save(roadQso(nasty, QStringLiteral("20m'; DROP TABLE logbook; --"), QStringLiteral("10:00"), nasty, nasty));
    r.save(roadQso(nasty, QStringLiteral("20m'; DROP TABLE logbook; --"), QStringLiteral("10:01"), nasty, nasty));
    r.save(roadQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("10:02")));
    ASSERT_TRUE(r.recount());
    // The second row is a dupe because its texts equal the first row's character for character;
    // K1ABC matches neither and counts. The recount also had to read the texts back from the
    // table.
    EXPECT_EQ(ratingFlags(r), "0/1 1/0 0/1");
}
