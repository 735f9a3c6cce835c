// The gate that admits logbook connections, and readers and writers on
// several threads against one real file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <string>
#include <future>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "LogbookTestSupport.h"
#include "logbook/DbGate.h"
#include "logbook/FileLockHolders.h"
#include "logbook/SqliteDb.h"
#include "logbook/LogModel.h"
#include "logbook/QueueCountLedger.h"
#include "platform/LockOrder.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "support/TestSupport.h"

using namespace tvk::logbook;
using namespace tvk::test;
using namespace std::chrono_literals;

TEST(DbGate, ReaderWaitsForWriterThenGoesOn)
{
    DbGate gate;
    ASSERT_TRUE(gate.enterWrite(false));
    std::atomic<bool> admitted{false};
    std::thread reader([&] {
        admitted = gate.enterRead();
        gate.leaveRead();
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(admitted.load());
    gate.leaveWrite();
    reader.join();
    EXPECT_TRUE(admitted.load());
    EXPECT_EQ(gate.readers(), 0);
    EXPECT_EQ(gate.writers(), 0);
}

// On a file in WAL a reader reads the last committed state beside the
// writer: admitted at once while the writer is open.
TEST(DbGate, WalReaderIsAdmittedBesideAWriter)
{
    DbGate gate;
    ASSERT_TRUE(gate.enterWrite(true));
    bool walAdmitted = false;
    std::thread([&] {
        walAdmitted = gate.enterRead(true);
        if (walAdmitted)
            gate.leaveRead();
    }).join();
    EXPECT_TRUE(walAdmitted);
    gate.leaveWrite();
    EXPECT_EQ(gate.readers(), 0);
    EXPECT_EQ(gate.writers(), 0);
}

TEST(DbGate, WriterLimitsAndTimeOut)
{
    struct Case {
        bool wal;
        int openReaders;
        bool admitted;
    };
    const Case cases[] = {{true, 100, true}, {true, 101, false}, {false, 0, true}, {false, 1, false}};
    for (const auto &c : cases) {
        DbGate gate;
        gate.setTimeout(60ms);
        std::vector<std::thread> readers;
        std::atomic<int> in{0};
        std::atomic<bool> release{false};
        for (int i = 0; i < c.openReaders; ++i)
            readers.emplace_back([&] {
                if (gate.enterRead()) {
                    ++in;
                    while (!release)
                        std::this_thread::sleep_for(1ms);
                    gate.leaveRead();
                }
            });
        while (in < c.openReaders)
            std::this_thread::sleep_for(1ms);
        const bool ok = gate.enterWrite(c.wal);
        EXPECT_EQ(ok, c.admitted) << "wal " << c.wal << " readers " << c.openReaders;
        // A write that timed out leaves the counters as they were.
        EXPECT_EQ(gate.writers(), ok ? 1 : 0);
        EXPECT_EQ(gate.waitingWriters(), 0);
        if (ok)
            gate.leaveWrite();
        release = true;
        for (auto &t : readers)
            t.join();
        EXPECT_EQ(gate.readers(), 0);
    }
}

TEST(DbGate, NestedReadIsNotHeldBehindAWaitingWriter)
{
    DbGate gate;
    gate.setTimeout(2000ms);
    ASSERT_TRUE(gate.enterRead());
    std::thread writer([&] {
        if (gate.enterWrite(false))
            gate.leaveWrite();
    });
    while (gate.waitingWriters() == 0)
        std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(gate.enterRead());  // same thread: admitted at once
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    gate.leaveRead();
    gate.leaveRead();
    writer.join();
    EXPECT_EQ(gate.readers(), 0);
}

// The logbook's gate comes before the ledger of the file: the other way
// round is reported with both names, and the count of the menus, a write
// and a read of the settings keep the order.
TEST(DbGate, TheLedgerIsTakenAfterTheGate)
{
    TempLogbook file;
    std::vector<std::string> reports;
    const auto previous = tvk::platform::lockorder::setViolationHandler(
        [&](const char *held, const char *taken) { reports.push_back(std::string(taken) + " after " + held); });
    {
        LogModel log(file.path);
        log.queueCounts();
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("mycall"), QStringLiteral("DL1ABC")));
        QsoClass q = fullQso();
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
        EXPECT_EQ(log.getMyCallsign(), QStringLiteral("DL1ABC"));
        EXPECT_EQ(log.queueCounts().total, 1);
        LogModel::writeQueue().sync([] {});
        EXPECT_TRUE(reports.empty()) << reports.front();

        // Inverted on purpose: a slice of a count that opens a connection.
        counting::CountPass pass(file.path);
        pass.slice([&] {
            if (LogModel::gate().enterRead())
                LogModel::gate().leaveRead();
        });
    }
    tvk::platform::lockorder::setViolationHandler(previous);
    EXPECT_EQ(reports, std::vector<std::string>{"logbook gate after queue-count ledger writes"});
}

// A long write job (a recount, an import) holds the gate: a read of a file
// in WAL answers beside it from the last committed state; on the rollback
// journal the read waits for the writer to leave.
TEST(LogbookThreads, AReadOfAWalFileDoesNotWaitForAWriter)
{
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        TempLogbook file(wal);
        LogModel log(file.path);
        ASSERT_EQ(log.usesWal(), wal);
        QsoClass q = fullQso();
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
        LogModel::writeQueue().sync([] {});
        ASSERT_TRUE(LogModel::gate().enterWrite(wal));
        std::atomic<bool> answered{false};
        std::atomic<qint64> count{-1};
        std::thread reader([&] {
            count = log.numberOfQSOsWithCallsign(QStringLiteral("DL1ABC"));
            answered = true;
        });
        QElapsedTimer waited;
        waited.start();
        const qint64 limit = wal ? 10000 : 300;
        while (!answered && waited.elapsed() < limit)
            std::this_thread::sleep_for(2ms);
        EXPECT_EQ(answered.load(), wal) << "after " << waited.elapsed() << " ms";
        LogModel::gate().leaveWrite();
        reader.join();
        EXPECT_EQ(count.load(), 1);
    }
}

// Another program holds the file (rollback journal): a read waits in
// SQLite's busy wait, and gives up as soon as its answer is moot (a newer
// question, the quit), not at the end of the 5 s time-out. Once the file is
// let go the same read answers. Both kinds of connection: the thread's kept
// one (counts) and one of its own (a locator's status).
TEST(LogbookThreads, AReadWaitingForAHeldFileGivesUpOnceMoot)
{
    struct Case {
        const char *name;
        std::function<QString(LogModel &)> read;
        const char *whenMoot;
    };
    const Case cases[] = {
        {"a count", [](LogModel &log) { return QString::number(log.numberOfQSOsWithCallsign("DL1ABC")); }, "0"},
        {"a locator's status", [](LogModel &log) { return log.getLocatorStatus("JO31AB", "20m"); }, "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempLogbook file;
        LogModel log(file.path);
        QsoClass q = fullQso();
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
        LogModel::writeQueue().sync([] {});
        const QString answer = c.read(log);
        ASSERT_NE(answer, c.whenMoot);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(file.path.toUtf8().constData(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 10000);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

        std::atomic<bool> moot{false}, answered{false};
        QString whileHeld;
        log.giveUpWaitingWhen([&] { return moot.load(); });
        std::thread reader([&] {
            whileHeld = c.read(log);
            answered = true;
        });
        std::this_thread::sleep_for(100ms);  // into the wait, mostly
        EXPECT_FALSE(answered.load()) << "read while held";
        moot = true;
        QElapsedTimer took;
        took.start();
        while (!answered && took.elapsed() < 10000)
            std::this_thread::sleep_for(2ms);
        reader.join();
        EXPECT_LT(took.elapsed(), 2500) << "waited on once moot";
        EXPECT_EQ(whileHeld, c.whenMoot);

        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        moot = false;
        EXPECT_EQ(c.read(log), answer) << "once let go";
    }
}

// A logbook in the documents folder, still on the rollback journal, that
// another connection is reading: the opening cannot turn it to WAL until
// that reader goes, but the settings are answered from the rows it read
// before, while it is still under way. A long value is read from the file
// (once the opening is done), and after the opening a setting written is
// read back, not the rows.
TEST(LogbookThreads, SettingsAnswerBeforeTheOpeningTurnsTheJournal)
{
    TempLogbook file(true);
    const QString queue(5000, u'Q');
    ASSERT_TRUE(execSql(file.path, QStringLiteral("pragma journal_mode = DELETE; "
                                                  "insert or replace into prefs (entry, value) values "
                                                  "('mycall', 'DL1TVK'), ('mylocator', 'jo30aa'), "
                                                  "('ClublogQueueLong', '%1')")
                                       .arg(queue)));
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.path.toUtf8().constData(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);

    LogModel log(file.path);
    ASSERT_TRUE(log.usesWal());
    EXPECT_EQ(log.getMyLocator(), "JO30AA");
    const QHash<QString, QString> some = log.readPrefsForEntries({"mycall", "absent"});
    EXPECT_EQ(some.value("mycall"), "DL1TVK");
    EXPECT_EQ(some.value("absent"), "");
    EXPECT_EQ(log.readPrefsEntryIfAnswered("absent"), std::optional<QString>(""));
    EXPECT_FALSE(log.settingsFilePath().isEmpty());
    EXPECT_TRUE(log.openingUnderWay()) << "the settings waited for the whole opening";

    QString longOne;
    std::thread longRead([&] { longOne = log.readPrefsForEntry("ClublogQueueLong"); });
    ASSERT_EQ(sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);
    longRead.join();
    EXPECT_EQ(longOne, queue);
    EXPECT_FALSE(log.openingUnderWay());
    EXPECT_EQ(querySingle(file.path, "pragma journal_mode"), "wal");

    ASSERT_TRUE(log.updatePrefs("mycall", "DL2TVK"));
    EXPECT_EQ(log.readPrefsForEntries({"mycall"}).value("mycall"), "DL2TVK");
}

// After the opening (rollback journal) the settings rows stand while the
// file is as they found it: a read does not wait at the gate behind a write
// job that has not changed the file yet; once another program or a write of
// ours changed it, the file is read again.
TEST(LogbookThreads, SettingsRowsStandWhileTheFileIsUnchanged)
{
    TempLogbook file;
    ASSERT_TRUE(execSql(file.path, "insert or replace into prefs (entry, value) values ('mylocator', 'JO30AA')"));
    LogModel log(file.path);
    ASSERT_FALSE(log.usesWal());
    ASSERT_EQ(log.openError(), "");
    ASSERT_FALSE(log.openingUnderWay());

    ASSERT_TRUE(LogModel::gate().enterWrite(false));
    const QString besideTheWriter = log.getMyLocator();
    LogModel::gate().leaveWrite();
    EXPECT_EQ(besideTheWriter, "JO30AA");

    ASSERT_TRUE(execSql(file.path, "update prefs set value = 'JO62QM' where entry = 'mylocator'"));
    EXPECT_EQ(log.getMyLocator(), "JO62QM") << "another program's change";
    ASSERT_TRUE(log.updatePrefs("mylocator", "IO81QL"));
    EXPECT_EQ(log.getMyLocator(), "IO81QL") << "a write of ours";
}

namespace {
void stress(bool inDocuments)
{
    tvk::platform::applyProcessTimeZone(false);
    TempLogbook file(inDocuments);
    LogModel setup(file.path);
    ASSERT_EQ(setup.usesWal(), inDocuments);

    constexpr int kWriters = 2, kSingles = 60, kLists = 10, kListSize = 50;
    std::atomic<bool> writing{true};
    std::atomic<int> failedWrites{0}, reads{0}, failedReads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            LogModel log(file.path);
            for (int i = 0; i < kSingles; ++i) {
                QsoClass q = fullQso(QStringLiteral("W%1S%2").arg(w).arg(i), i);
                if (log.saveNewQSOtoLog(q) < 1)
                    ++failedWrites;
                if (i % 6 == 0) {
                    QsoList list;
                    for (int k = 0; k < kListSize; ++k)
                        list.append(fullQso(QStringLiteral("W%1L%2").arg(w).arg(i * kListSize + k), k));
                    if (log.saveAllQSOsToLog(list, false) != kListSize)
                        ++failedWrites;
                }
                if (!log.updatePrefs(QStringLiteral("w%1").arg(w), QString::number(i)))
                    ++failedWrites;
            }
        });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            LogModel log(file.path);
            while (writing) {
                const bool ok = log.readJob([&](tvk::logbook::sql::Connection &db) {
                    tvk::logbook::sql::Statement st(db.handle(), "select count(*) from logbook");
                    if (!st.isValid() || st.step() != 100 /* SQLITE_ROW */)
                        ++failedReads;
                });
                if (!ok)
                    ++failedReads;
                log.getQSOsFromQueryString("select * from logbook order by datetime desc limit 20");
                ++reads;
            }
        });
    for (auto &t : threads)
        t.join();
    writing = false;
    for (auto &t : readers)
        t.join();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(failedReads.load(), 0);
    EXPECT_GT(reads.load(), 0);
    const int expected = kWriters * (kSingles + kLists * kListSize);
    EXPECT_EQ(querySingle(file.path, "select count(*) from logbook"), QString::number(expected));
    EXPECT_EQ(querySingle(file.path, "pragma integrity_check"), "ok");
    EXPECT_EQ(LogModel::gate().readers(), 0);
    EXPECT_EQ(LogModel::gate().writers(), 0);
}
} // namespace

TEST(LogbookThreads, ReadersAndWritersLoseNothingWithRollbackJournal) { stress(false); }

TEST(LogbookThreads, ReadersAndWritersLoseNothingWithWal) { stress(true); }

// Another program holds the whole file (its write under way) just as a
// connection of ours opens it: the check of the file waits like any other
// read instead of calling the file unreadable, and a refusal that came only
// from such a lock is not remembered for the file.
TEST(LogbookThreads, TheSchemaCheckWaitsForAFileHeldElsewhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.tavl"));
    const auto check = [](sql::Connection &c) -> std::optional<QString> {
        sql::Statement st(c.handle(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!st.isValid() || st.step() != SQLITE_ROW)
            return QStringLiteral("unreadable");
        return std::nullopt;
    };
    sql::Connection other;
    ASSERT_TRUE(other.open(path, sql::Connection::Mode::ReadWriteCreate));
    ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE t (x)")));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    std::thread release([&] {
        std::this_thread::sleep_for(300ms);
        other.exec(QStringLiteral("COMMIT"));
    });
    sql::Connection ours;
    ASSERT_TRUE(ours.open(path, sql::Connection::Mode::ReadWrite));
    EXPECT_EQ(ours.recheckSchema(check), std::nullopt);
    release.join();

    // Held past any wait: this check fails, the next one looks again.
    ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE u (x)")));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    sql::Connection impatient;
    ASSERT_TRUE(impatient.open(path, sql::Connection::Mode::ReadWrite));
    sqlite3_busy_timeout(impatient.handle(), 0);
    EXPECT_NE(impatient.recheckSchema(check), std::nullopt);
    ASSERT_TRUE(other.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(impatient.recheckSchema(check), std::nullopt);
}

// Another program holds the file (an exclusive transaction) as the logbook
// is opened and lets go only after every wait of SQLite and of the gate (15 s
// in all): the opening waits for it and the logbook is used, instead of being
// called unreadable for the rest of the run.
TEST(LogbookThreads, AnOpeningThatMeetsAnotherProgramsHoldWaitsForIt)
{
    TempLogbook book;
    OtherProgramHold other;
    ASSERT_TRUE(other.hold(book.path));
    LogModel log(book.path);
    std::this_thread::sleep_for(16s);
    EXPECT_TRUE(log.openingUnderWay()) << "given up while the file was held";
    other.letGo();
    EXPECT_EQ(log.openError().toStdString(), "");
    EXPECT_FALSE(log.logFilePath().isEmpty());
    EXPECT_EQ(log.numberOfQSOsWithCallsign(QStringLiteral("DL1ABC")), 0);
}

// One of our own reads kept in the gate past the opening's time limit there
// (a lookup that waited for another program's hold, let go since): the
// opening runs again once let in, rather than take the file for unwritable.
TEST(LogbookThreads, AnOpeningKeptOutByOurOwnReadsRunsAgain)
{
    TempLogbook book;
    std::promise<void> inside;
    std::thread reader([&] {
        ASSERT_TRUE(LogModel::gate().enterRead());
        inside.set_value();
        std::this_thread::sleep_for(16s);
        LogModel::gate().leaveRead();
    });
    inside.get_future().wait();
    LogModel log(book.path);
    reader.join();
    EXPECT_EQ(log.openError().toStdString(), "");
    EXPECT_EQ(log.numberOfQSOsWithCallsign(QStringLiteral("DL1ABC")), 0);
}

// Another program's hold on the file, as an exclusive transaction takes it:
// the check that does not wait says "held" only where a read would wait,
// and at once. A hold of this program's own connection (its write queue's
// commit, say) is no other program's.
TEST(LogbookThreads, AnotherProgramsHoldIsSeenWithoutWaiting)
{
    struct Case {
        const char *name;
        bool wal;
        const char *hold;  // null: none
        bool ownConnection;
        bool held;
    };
    const Case cases[] = {
        {"free", false, nullptr, false, false},
        {"a read in progress", false, "BEGIN; SELECT count(*) FROM logbook", false, false},
        {"a write about to begin", false, "BEGIN IMMEDIATE", false, false},
        {"exclusive", false, "BEGIN EXCLUSIVE", false, true},
        {"exclusive, WAL", true, "BEGIN EXCLUSIVE", false, false},
        {"exclusive, this program's own connection", false, "BEGIN EXCLUSIVE", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempLogbook book(c.wal);
        LogModel log(book.path);
        log.numberOfQSOsWithCallsign(QStringLiteral("DL1ABC"));  // opened, and in its journal mode
        OtherProgramHold other;
        sqlite3 *own = nullptr;
        if (c.hold && c.ownConnection) {
            ASSERT_EQ(sqlite3_open(book.path.toUtf8().constData(), &own), SQLITE_OK);
            // The logbook's own jobs after its opening may still hold the file a moment.
            sqlite3_busy_timeout(own, 10000);
            ASSERT_EQ(sqlite3_exec(own, c.hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(own);
        } else if (c.hold) {
            ASSERT_TRUE(other.hold(book.path, c.hold));
        }
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(log.anotherProgramHolds(), c.held);
        EXPECT_LT(took.elapsed(), 1000);
        if (own) {
            sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(own);
        }
        other.letGo();
        EXPECT_FALSE(log.anotherProgramHolds()) << "once let go";
    }
}

// The kernel hands out its list of locks a page per read, each read starting
// at a count of lines: a lock another process takes or drops meanwhile can
// leave out the line of the program that holds the logbook. Such a reading
// (here every reading, as if torn just at that line) must not pass for a
// hold of this program's own: the hold stands, and a wait for the file lasts
// until the other program lets go.
TEST(LogbookThreads, AnotherProgramsHoldStandsWhenTheListOfLocksLeavesItsLineOut)
{
    TempLogbook book;
    LogModel log(book.path);
    log.numberOfQSOsWithCallsign(QStringLiteral("DL1ABC"));  // opened
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(book.path).constData(), &st), 0);
    const QByteArray ofTheFile = ":" + QByteArray::number(quint64(st.st_ino)) + " ";
    const QByteArray ours = " " + QByteArray::number(qint64(::getpid())) + " ";
    readLockListForTesting([&] {
        QFile list(QStringLiteral("/proc/locks"));
        QByteArray kept;
        if (list.open(QIODevice::ReadOnly))
            for (const QByteArray &line : list.readAll().split('\n'))
                if (!line.contains(ofTheFile) || line.contains(ours))
                    kept += line + '\n';
        return kept;
    });
    const struct Reset {
        ~Reset() { readLockListForTesting({}); }
    } reset;

    OtherProgramHold other;
    ASSERT_TRUE(other.hold(book.path));
    EXPECT_TRUE(log.anotherProgramHolds());
    std::atomic<bool> waitEnded{false};
    std::thread waiter([&] {
        LogModel twin(book.path);
        twin.waitWhileAnotherProgramHolds([] { return false; });
        waitEnded = true;
    });
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(waitEnded.load()) << "the wait ended while the file was held";
    other.letGo();
    waiter.join();
    EXPECT_FALSE(log.anotherProgramHolds()) << "once let go";

    // This program's own exclusive lock: still ours, with its line in the
    // list and with its line left out of every reading (the window then told
    // of another program's hold while only its own opening wrote).
    sqlite3 *own = nullptr;
    ASSERT_EQ(sqlite3_open(book.path.toUtf8().constData(), &own), SQLITE_OK);
    sqlite3_busy_timeout(own, 10000);
    ASSERT_EQ(sqlite3_exec(own, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(own);
    EXPECT_FALSE(log.anotherProgramHolds());
    readLockListForTesting([] { return QByteArray(); });
    EXPECT_FALSE(log.anotherProgramHolds()) << "our own lock, its line in no reading";
    sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(own);
}
