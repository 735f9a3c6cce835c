// Several threads on one contest log. Also run under ThreadSanitizer
// (scripts/tsan-contest-store.sh): no report, no lost row.
#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "platform/Process.h"
#include "platform/Queues.h"

using namespace tvk::contest;

TEST(ContestStoreThreads, ReadersWhileAThousandQsosAreWritten)
{
    tvk::platform::applyProcessTimeZone(false);
    tvk::test::TempContestLog file;
    std::atomic<bool> writing{true};
    std::atomic<int> readFailures{0}, shrinking{0}, reads{0}, writeFailures{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            C_LogModel log(file.path);  // each thread its own store, made off the main thread
            qint64 last = 0;
            while (writing.load()) {
                std::optional<qint64> n;
                if (r % 2 == 0) {
                    n = log.countFromQuery(QStringLiteral("select count(*) from logbook"));
                } else {
                    const auto all = log.getQSOsFromQueryString(
                        QStringLiteral("select * from logbook order by id desc limit 50"));
                    n = all ? std::optional<qint64>(all->isEmpty() ? last : all->first().rowid) : std::nullopt;
                }
                if (!n) {
                    ++readFailures;
                    continue;
                }
                if (*n < last)
                    ++shrinking;
                last = *n;
                ++reads;
            }
        });
    }
    // Two writers of 500 QSOs each, one of them also re-scoring in transactions.
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            C_LogModel log(file.path);
            for (int i = 0; i < 500; ++i) {
                C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX%1W%2").arg(i).arg(w), "20m", "CW", i);
                const auto id = log.saveNewQSOtoLog(q);
                if (!id) {
                    ++writeFailures;
                    continue;
                }
                if (w == 1 && i % 50 == 0) {
                    const bool ok = log.inTransaction([&] {
                        const auto n = log.countFromQuery(QStringLiteral("select count(*) from logbook where id<=?"), {*id});
                        return n && log.updateLogbookField(QStringLiteral("p1"), *id, *n);
                    });
                    if (!ok)
                        ++writeFailures;
                }
            }
        });
    }
    for (auto &t : writers)
        t.join();
    writing = false;
    for (auto &t : readers)
        t.join();

    EXPECT_EQ(writeFailures.load(), 0);
    EXPECT_EQ(readFailures.load(), 0);
    EXPECT_EQ(shrinking.load(), 0);
    EXPECT_GT(reads.load(), 0);
    C_LogModel log(file.path);
    const auto all = log.getAllQsos();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1000);
    QSet<QString> calls;
    for (const C_QsoClass &q : *all)
        calls.insert(q.callsign);
    EXPECT_EQ(calls.size(), 1000);
    EXPECT_GT(log.countPoints_1().value_or(0), 0);
}

// A store made and used on a worker while the main thread waits for that
// worker: nothing may need the main thread.
TEST(ContestStoreThreads, WorkerNeverWaitsForTheMainThread)
{
    tvk::test::TempContestLog file;
    std::optional<qint64> id;
    std::thread worker([&] {
        C_LogModel log(file.path);
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
        id = log.saveNewQSOtoLog(q);
        log.saveDeletedQsos({q});
        log.makeDxInfoString(QStringLiteral("QX"));  // no delegate: the answer goes nowhere
    });
    worker.join();  // the main thread runs no events meanwhile
    EXPECT_TRUE(id.has_value());
    C_LogModel::writeQueue().sync([] {});  // the queued history row, before the file goes
}

// A read session lends its one connection to every read of the file on this
// thread (other stores of the same file included); a write inside it fails
// and leaves the file as it was.
TEST(ContestStoreThreads, ReadSessionSharesOneConnectionAndRefusesWrites)
{
    tvk::test::TempContestLog file;
    C_LogModel log(file.path);
    C_LogModel other(file.path);
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1AB"));
    ASSERT_TRUE(log.saveNewQSOtoLog(q));
    qint64 seen = 0;
    EXPECT_TRUE(log.readSession([&] {
        seen = other.numberOfTotalQSOsWithCallsign(QStringLiteral("QX1AB")).value_or(-1) +
               log.countFromQuery(QStringLiteral("SELECT count(*) FROM logbook")).value_or(-1);
        return true;
    }));
    EXPECT_EQ(seen, 2);
    tvk::test::LogLines lines;
    EXPECT_FALSE(log.readSession([&] {
        other.updatePrefs(QStringLiteral("SessionProbe"), QStringLiteral("written"));
        return true;
    }));
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("SessionProbe")).value_or(QStringLiteral("?")), QString());
}

// A long log is read on several connections side by side: the records are
// those of a read on one connection, in id order, gaps in the ids or not,
// and a change that commits meanwhile is in every slice or in none.
TEST(ContestStoreThreads, WholeLogReadSideBySideIsOneStateOfTheFile)
{
    tvk::platform::applyProcessTimeZone(false);
    tvk::test::TempContestLog file;
    C_LogModel log(file.path);
    C_QsoList qsos;
    for (int i = 0; i < 36000; ++i)
        qsos << tvk::test::fullContestQso(QStringLiteral("QX%1AB").arg(i % 5000), i);
    ASSERT_EQ(log.saveAllQSOsToLog(qsos).stored, 36000);
    // Unequal slices: a long gap and holes all over.
    ASSERT_TRUE(log.exec(QStringLiteral("DELETE FROM logbook WHERE (id > 3000 AND id <= 11000) OR id % 7 = 0")));
    const auto one = log.getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook ORDER BY id"));
    const auto all = log.getAllQsos();
    ASSERT_TRUE(one && all);
    ASSERT_EQ(all->size(), one->size());
    for (qsizetype i = 0; i < one->size(); ++i)
        ASSERT_TRUE(all->at(i) == one->at(i)) << "record " << i << ", id " << one->at(i).rowid;

    // The first and the last QSO (in the first and the last slice) change
    // together, again and again, while whole reads run.
    const qint64 firstId = one->first().rowid, lastId = one->last().rowid;
    std::atomic<bool> reading{true};
    std::thread writer([&] {
        C_LogModel w(file.path);
        for (qint64 k = 1; reading.load(); ++k)
            w.exec(QStringLiteral("UPDATE logbook SET p1 = ? WHERE id IN (?, ?)"), {k, firstId, lastId});
    });
    int torn = 0;
    for (int r = 0; r < 20; ++r) {
        const auto seen = log.getAllQsos();
        ASSERT_TRUE(seen);
        ASSERT_EQ(seen->size(), one->size());
        if (seen->first().points1 != seen->last().points1)
            ++torn;
    }
    reading = false;
    writer.join();
    EXPECT_EQ(torn, 0);
}
