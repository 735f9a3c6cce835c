// The statistics jobs: each posts one new table and never changes a table
// already handed out; a reader never sees a half-made table; a job queued
// before its module goes still posts; a log that cannot be read posts
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "contest/engine/StatsEngine.h"
#include "contest/engine/StatsRunner.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Counts what is posted and lets a test wait for it.
struct RunnerPosts {
    std::mutex lock;
    std::condition_variable cv;
    QStringList names;
    std::shared_ptr<const ModuleSignals> signalsObject()
    {
        return std::make_shared<const ModuleSignals>([this](const QString &name, const QVariant &) {
            std::lock_guard g(lock);
            names << name;
            cv.notify_all();
        });
    }
    bool waitFor(int count)
    {
        std::unique_lock g(lock);
        return cv.wait_for(g, std::chrono::seconds(10), [&] { return names.size() >= count; });
    }
};

// Two band rows and "Sum:"; "Multi:" counts the log's distinct m1.
StatLayout runnerLayout(bool withLogRow)
{
    StatLayout l;
    for (const char *band : {"40m", "20m"})
        l.rows.push_back({.label = QString::fromLatin1(band) + u':', .bands = {QString::fromLatin1(band)},
                          .cells = {StatCell::count(), StatCell::points1()}, .summed = true});
    if (withLogRow)
        l.rows.push_back({.label = QStringLiteral("Multi:"), .cells = {StatCell::distinctCredits(0), StatCell{}}});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = {StatCell::columnSum(), StatCell::columnSum()}});
    return l;
}

C_QsoList runnerList(int n)
{
    C_QsoList list;
    for (int i = 0; i < n; ++i) {
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("K%1ABC").arg(i), i % 2 ? QStringLiteral("20m") : QStringLiteral("40m"));
        q.points1 = 1 + i % 3;
        list << q;
    }
    return list;
}

} // namespace

TEST(StatsRunner, EachJobPostsANewTableAndLeavesTheLastOneAlone)
{
    tvk::test::TempContestLog log;
    auto store = std::make_shared<C_LogModel>(log.path);
    C_QsoClass credited = tvk::test::contestQso(QStringLiteral("K1ABC"));
    credited.m1 = QStringLiteral("K1");
    ASSERT_TRUE(store->saveNewQSOtoLog(credited).has_value());
    RunnerPosts posts;
    StatsRunner runner([path = log.path] { return std::make_shared<C_LogModel>(path); }, posts.signalsObject());
    EXPECT_EQ(runner.table(), nullptr);

    runner.statistics(runnerLayout(true), {}, runnerList(3));
    runner.waitForIdle();
    const StatTableSnapshot first = runner.table();
    ASSERT_TRUE(first);
    const StatTable firstCopy = *first;
    // 40 m: QSOs 0 and 2 (1 + 3 points); 20 m: QSO 1 (2 points); one prefix in the log.
    EXPECT_EQ(firstCopy[0], QVariantList({QStringLiteral("40m:"), qint64(2), qint64(4)}));
    EXPECT_EQ(firstCopy[2], QVariantList({QStringLiteral("Multi:"), qint64(1), QString()}));
    EXPECT_EQ(firstCopy[3], QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(6)}));

    runner.statistics(runnerLayout(true), {}, runnerList(5));
    runner.waitForIdle();
    const StatTableSnapshot second = runner.table();
    EXPECT_NE(second, first);
    EXPECT_EQ(*first, firstCopy);
    EXPECT_EQ(second->at(3), QVariantList({QStringLiteral("Sum:"), qint64(5), qint64(9)}));
    ASSERT_TRUE(posts.waitFor(2));
    EXPECT_EQ(posts.names, QStringList({"StatCountFinished", "StatCountFinished"}));
}

TEST(StatsRunner, AReaderNeverSeesAHalfMadeTable)
{
    RunnerPosts posts;
    StatsRunner runner({}, posts.signalsObject());
    std::atomic<bool> stop{false};
    std::atomic<bool> reading{false};
    std::atomic<int> seen{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!stop) {
            reading = true;
            const StatTableSnapshot t = runner.table();
            if (!t)
                continue;
            ++seen;
            // Every table is whole: its "Sum:" is the sum of its band rows.
            if (t->size() != 3 || t->at(2).at(1).toLongLong() != t->at(0).at(1).toLongLong() + t->at(1).at(1).toLongLong())
                ++broken;
        }
    });
    // The jobs start once the reader reads, and it stops only after it has
    // seen a table: a starved machine may run the reader late, never not at all.
    while (!reading)
        std::this_thread::yield();
    for (int i = 1; i <= 40; ++i)
        runner.statistics(runnerLayout(false), {}, runnerList(i * 7));
    runner.waitForIdle();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(tvk::test::kPeerDeadlineMs);
    while (seen == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    reader.join();
    EXPECT_EQ(broken, 0);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(runner.table()->at(2).at(1).toLongLong(), 280);
}

TEST(StatsRunner, AJobQueuedBeforeItsModuleWentStillPosts)
{
    RunnerPosts posts;
    {
        StatsRunner runner({}, posts.signalsObject());
        for (int i = 0; i < 3; ++i)
            runner.statistics(runnerLayout(false), {}, runnerList(2000));
        TableSpec rule = TableSpec::singleCount(QStringLiteral("Prefix"), QsoColumn::M1);
        rule.rows = TableRows::FixedCodes;
        rule.codes = {"K1"};
        runner.table(1, rule, runnerList(10));
        // The runner goes here, with its jobs still queued; this does not wait for them.
    }
    ASSERT_TRUE(posts.waitFor(4));
    EXPECT_EQ(posts.names.last(), QStringLiteral("Multi1CountFinished"));
}

TEST(StatsRunner, ALogThatCannotBeReadPostsNothing)
{
    tvk::test::LogLines logged;
    RunnerPosts posts;
    StatsRunner runner([] { return std::make_shared<C_LogModel>(QStringLiteral("/nonexistent/dir/log.vexl")); },
                       posts.signalsObject());
    runner.statistics(runnerLayout(true), {}, runnerList(3));
    runner.table(1, TableSpec::singleCount(QStringLiteral("Prefix"), QsoColumn::M1), runnerList(3));
    // A layout that needs nothing from the log still counts.
    runner.statistics(runnerLayout(false), {}, runnerList(3));
    runner.waitForIdle();
    EXPECT_EQ(posts.names, QStringList({"StatCountFinished"}));
    EXPECT_EQ(runner.table()->size(), 3);
}

// The store's counting queries give what counting the log's QSOs gives, for
// every counting cell and filter.
TEST(StatsRunner, TheLogsQueriesCountLikeTheQsosDo)
{
    tvk::test::TempContestLog log;
    C_LogModel store(log.path);
    struct Row {
        const char *call, *band, *mode;
        qint64 p1, p2;
        bool dupe;
        const char *m1;
    };
    const Row qsos[] = {
        {"K1ABC", "20m", "CW", 3, 0, false, "K"},   {"K1ABC", "20m", "CW", 0, 0, true, ""},
        {"DL1XY", "20m", "SSB", 1, 7, false, "DL"}, {"DL2XY", "40m", "RTTY", 2, -1, false, "(null)"},
        {"I2AB", "40m", "FM", 2, 4, false, "I"},    {"K2DEF", "40m", "CW", 6, 0, false, "K"},
    };
    int minute = 0;
    for (const Row &r : qsos) {
        C_QsoClass q = tvk::test::contestQso(QString::fromLatin1(r.call), QString::fromLatin1(r.band),
                                             QString::fromLatin1(r.mode), minute++);
        q.points1 = r.p1;
        q.points2 = r.p2;
        q.dupe = r.dupe;
        q.m1 = QString::fromLatin1(r.m1);
        ASSERT_TRUE(store.saveNewQSOtoLog(q).has_value());
    }
    const std::optional<C_QsoList> stored = store.getAllQsos();
    ASSERT_TRUE(stored.has_value());

    StatLayout layout;
    std::vector<StatCell> cells;
    for (StatCellKind kind : {StatCellKind::Count, StatCellKind::SumP1, StatCellKind::SumP2, StatCellKind::SumPoints,
                              StatCellKind::MaxP2, StatCellKind::NonEmpty, StatCellKind::Distinct})
        for (DupeFilter dupes : {DupeFilter::NotDupe, DupeFilter::Dupe, DupeFilter::Any}) {
            StatCell cell{.kind = kind, .source = StatSource::Log, .dupes = dupes};
            cells.push_back(cell);
            cell.modes = {"CW", "SSB"};
            cells.push_back(cell);
            cell.modes.clear();
            cell.excludedModes = {"CW", "SSB", "FM"};
            cells.push_back(cell);
        }
    // Credits of a given length only (one field holding two kinds of value).
    for (int length : {1, 2})
        cells.push_back({.kind = StatCellKind::NonEmpty, .source = StatSource::Log, .dupes = DupeFilter::Any,
                         .valueLength = length});
    layout.rows.push_back({.label = QStringLiteral("all"), .cells = cells});
    layout.rows.push_back({.label = QStringLiteral("20m"), .bands = {"20m"}, .cells = cells});
    layout.rows.push_back({.label = QStringLiteral("40m CW"), .bands = {"40m", "15m"}, .modes = {"CW"}, .cells = cells});

    const std::optional<LogFigures> fromStore = logFiguresFromStore(layout, {}, store);
    ASSERT_TRUE(fromStore.has_value());
    const LogFigures counted = logFiguresOf(layout, {}, *stored);
    ASSERT_EQ(counted.size(), qsizetype(3 * cells.size()));
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        EXPECT_EQ(fromStore->value(it.key(), -99), it.value())
            << "row " << (it.key() >> 32) << " cell " << (it.key() & 0xffffffff);
    // A figure that is not zero everywhere: the 20 m row's valid QSOs.
    EXPECT_EQ(fromStore->value(logFigureKey(1, 1)), 2);
    // "K", "K" and "I" have one character, "DL" two.
    EXPECT_EQ(fromStore->value(logFigureKey(0, int(cells.size()) - 1)), 3);
    EXPECT_EQ(fromStore->value(logFigureKey(0, int(cells.size()))), 1);
}
