// Access to the contest log: the file from the settings, failures that reach
// the caller, a file held by another connection, transactions, settings rows
// and the service passwords.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QCoreApplication>

#include <chrono>
#include <future>
#include <thread>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "logbook/SqliteDb.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::test::execSql;
using tvk::test::querySingle;
using namespace std::chrono_literals;

namespace {

// Tries C_LogModel as the way into one log file: which file it opens, how it waits for a lock,
// what a failed transaction leaves behind and where passwords go. The tests create contention with
// a second connection or thread and judge it by elapsed time, log lines and the rows left in the
// file. Raw SQL beside the store shows what the file really holds. The settings key, the busy
// time-out and the shared credential store belong to the whole process: the fixture resets the
// first two, and a test that replaces the credential store installs a working one again.
const QString kLogKey = QStringLiteral("ContestLogFileUrlStringSecured");

class ContestStoreAccess : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Googletest calls this even after a failed assertion. A log path or a 200 ms time-out left
    // behind would otherwise change the outcome of later tests.
    void TearDown() override
    {
        tvk::platform::UserDefaults::standard().removeObject(kLogKey);
        C_LogModel::setBusyTimeout(5000ms);
    }
    tvk::test::TempContestLog file;
};

// Holds the write lock of a file from another connection for a while.
class WriteLockHolder {
public:
    // The lock is already held when the constructor returns, so a write started next is sure to
    // meet it.
    WriteLockHolder(const QString &path, std::chrono::milliseconds hold)
    {
        EXPECT_TRUE(m_db.open(path, tvk::logbook::sql::Connection::Mode::ReadWrite));
        // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first
        // write and hold nothing here.
        EXPECT_TRUE(m_db.exec(QStringLiteral("BEGIN IMMEDIATE")));
        // The connection is opened on the caller's thread and from here on used only by the new
        // one, so the two never use it at the same time.
        m_thread = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            m_db.exec(QStringLiteral("COMMIT"));
        });
    }
    // Joining waits out the rest of the hold, so the file is free when the scope ends. A
    // std::thread destroyed while still joinable would end the program.
    ~WriteLockHolder() { m_thread.join(); }

private:
    tvk::logbook::sql::Connection m_db;
    std::thread m_thread;
};

// A desktop without a credential service: nothing can be stored.
class NoCredentialService : public tvk::platform::CredentialStore {
public:
    // Each refusal carries a reason besides its result; the migration test further down looks for
    // this text in the log lines.
    std::optional<QString> readPassword(const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("No credential service is available");
        return std::nullopt;
    }
    bool writePassword(const QString &, const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("No credential service is available");
        return false;
    }
    bool deletePassword(const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("No credential service is available");
        return false;
    }
    bool isAvailable() const override { return false; }
};

} // namespace

TEST_F(ContestStoreAccess, FileComesFromTheSettings)
{
    auto &defaults = tvk::platform::UserDefaults::standard();
    // The constructor without a path reads this setting, so it has to be written before the store
    // is made.
    defaults.setString(kLogKey, file.path);
    C_LogModel log;
    EXPECT_EQ(log.logFilePath(), QFileInfo(file.path).absoluteFilePath());
    EXPECT_TRUE(log.usesWal());  // a local disk
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("CQ-WW-CW")));
    // Another log chosen later: this store keeps its file until it loads the settings again.
    tvk::test::TempContestLog other(QStringLiteral("other.vexl"));
    defaults.setString(kLogKey, other.path);
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("ContestName")), QStringLiteral("CQ-WW-CW"));
    log.loadPrefs();
    // The entry exists only in the first log, so an empty answer shows that the store now reads
    // the other file.
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("ContestName")), QLatin1String(""));

    tvk::test::LogLines lines;
    // This file was never created. The store is still constructed but has no path, and the failure
    // shows up as one log line.
    defaults.setString(kLogKey, file.dir.filePath(QStringLiteral("gone.vexl")));
    C_LogModel missing;
    EXPECT_TRUE(missing.logFilePath().isEmpty());
    EXPECT_EQ(lines.count(QStringLiteral("ResolvingBookmarkData Error while loading")), 1);
    // Trying to open the configured path must not leave a new empty database behind.
    EXPECT_FALSE(QFile::exists(file.dir.filePath(QStringLiteral("gone.vexl"))));
}

TEST_F(ContestStoreAccess, WithoutAFileEveryCallFailsWithOneLine)
{
    tvk::platform::UserDefaults::standard().removeObject(kLogKey);
    C_LogModel log;
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
    C_QsoList list{q};
    // Each call is reduced to whether it worked, so one loop covers results that are optionals,
    // plain bools and a report with a count.
    const std::pair<const char *, std::function<bool()>> calls[] = {
        {"readPrefsForEntry", [&] { return log.readPrefsForEntry(QStringLiteral("x")).has_value(); }},
        {"updatePrefs", [&] { return log.updatePrefs(QStringLiteral("x"), QStringLiteral("y")); }},
        {"saveNewQSOtoLog", [&] { return log.saveNewQSOtoLog(q).has_value(); }},
        {"saveAllQSOsToLog", [&] { return log.saveAllQSOsToLog(list).stored > 0; }},
        {"updateQSO", [&] { return log.updateQSO(q); }},
        {"getAllQsos", [&] { return log.getAllQsos().has_value(); }},
        {"countPoints_1", [&] { return log.countPoints_1().has_value(); }},
        {"isNewDxccInLog", [&] { return log.isNewDxccInLog(230).has_value(); }},
        {"getOneFieldFromQueryString",
         [&] { return log.getOneFieldFromQueryString(QStringLiteral("select callsign from logbook")).has_value(); }},
        {"executeString", [&] { return log.executeString(QStringLiteral("delete from logbook")); }},
        {"inTransaction", [&] { return log.inTransaction([] { return true; }); }},
        {"getNextQtcSeriesNumber", [&] { return log.getNextQtcSeriesNumber().has_value(); }},
        {"makeStationInfoString", [&] { return log.makeStationInfoString(QStringLiteral("QX1ABC")).has_value(); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        // The lines are collected anew for each call, so the expected single line belongs to that
        // call alone.
        tvk::test::LogLines lines;
        EXPECT_FALSE(call());
        EXPECT_EQ(lines.count(QStringLiteral("Failed to open contest log: Nix da")), 1);
    }
    const auto report = log.saveAllQSOsToLog(list);
    // failed lists positions in the list that was passed in, counted from 0, and not row ids.
    EXPECT_EQ(report.failed, QList<qsizetype>{0});
}

// A live check reads while a long write of this program (a recount) is
// still open: it sees the log as committed and does not wait for the write.
TEST_F(ContestStoreAccess, ReadsGoOnWhileAWriteIsOpen)
{
    C_LogModel log(file.path);
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
    ASSERT_TRUE(log.saveNewQSOtoLog(q).has_value());
    // The test rests on WAL mode, in which a reader sees the last committed state while another
    // connection has a write open.
    ASSERT_TRUE(log.usesWal());
    // The two promises fix the order: inside reports that the update is made but not committed,
    // and release lets the writer commit. Without the first, the read could run before the update
    // and pass for the wrong reason.
    std::promise<void> inside, release;
    std::future<void> released = release.get_future();
    std::thread writer([&] {
        // The writer uses a store of its own on the same file, and writeJob hands it the bare
        // connection so that the transaction can be held open.
        C_LogModel other(file.path);
        other.writeJob([&](tvk::logbook::sql::Connection &db) {
            const bool ok = db.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                            db.exec(QStringLiteral("UPDATE logbook SET p1 = 7"));
            // This runs whether or not the statements worked. If it were skipped after a failure,
            // the main thread would wait forever, so the outcome is kept in ok until the end.
            inside.set_value();
            released.wait();
            return ok && db.exec(QStringLiteral("COMMIT"));
        });
    });
    inside.get_future().wait();
    // The writer is released only after this read, so a read that waited for the write could not
    // succeed here.
    const std::optional<C_QsoList> seen = log.getAllQsos();
    // The writer is released and joined before anything is asserted. A failing ASSERT leaves the
    // function at once, and a thread still joinable would then end the program.
    release.set_value();
    writer.join();
    ASSERT_TRUE(seen && seen->size() == 1);
    EXPECT_EQ(seen->first().points1, 0) << "the write was not committed yet";
    // Once the writer is joined the commit is done, and the same store sees the new value 7.
    EXPECT_EQ(log.getAllQsos().value().first().points1, 7);
}

TEST_F(ContestStoreAccess, WaitsForAFileHeldByAnotherConnection)
{
    C_LogModel log(file.path);
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("warm"), QStringLiteral("up")));  // the file is in WAL now
    {
        tvk::test::LogLines lines;
        WriteLockHolder lock(file.path, 1000ms);
        const auto start = std::chrono::steady_clock::now();
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
        EXPECT_TRUE(log.saveNewQSOtoLog(q).has_value());
        // The clock starts after the lock was taken, so part of the 1000 ms may already have
        // passed; 800 ms leaves room for that.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
        // Each pause says which attempt follows.
        EXPECT_TRUE(lines.all().contains(QStringLiteral("Save QSO try: 2")));
        EXPECT_TRUE(lines.all().contains(QStringLiteral("Save QSO try: 3")));
        // The fixture's usual time-out of 5000 ms is well above the hold of 1000 ms, so the write
        // has to get through without giving up.
        EXPECT_EQ(lines.count(QStringLiteral("Database Timeout")), 0);
    }
    // Held past the time-out: each write reports its failure and changes nothing.
    C_LogModel::setBusyTimeout(200ms);
    // The record is read back to have its row id, which the update, delete and field cases below
    // need.
    auto stored = log.getAllQsos();
    ASSERT_TRUE(stored && stored->size() == 1);
    C_QsoClass first = stored->first();
    struct Case {
        const char *name;
        std::function<bool()> call;
        // A null pointer marks a call for which no particular log line is expected; for it only
        // the false result counts.
        const char *timeoutLine;
        const char *attemptLine;
    };
    C_QsoClass fresh = tvk::test::contestQso(QStringLiteral("QX2ABC"));
    C_QsoList bulk{fresh};
    const Case cases[] = {
        {"saveNewQSOtoLog", [&] { return log.saveNewQSOtoLog(fresh).has_value(); }, "saveNewQSOtoLog: Database Timeout",
         "Save QSO try:"},
        {"updateQSO", [&] { return log.updateQSO(first); }, "updateQSO: Database Timeout", "Update QSO try:"},
        {"deleteQSOs", [&] { return log.deleteQSOs({first}); }, "deleteQSOs: Database Timeout", "Delete try:"},
        {"updateLogbookField",
         [&] { return log.updateLogbookField(QStringLiteral("p1"), first.rowid, qint64(5)); },
         "updateLogbookField: Database Timeout", "Update field try:"},
        {"saveAllQSOsToLog", [&] { return log.saveAllQSOsToLog(bulk).allStored(); }, nullptr, nullptr},
        {"updatePrefs", [&] { return log.updatePrefs(QStringLiteral("a"), QStringLiteral("b")); }, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::LogLines lines;
        {
            // The lock outlasts the time-out, 600 ms against 200 ms, so the call gives up while
            // the file is still held. The inner block ends with the join, so the next case starts
            // with a free file.
            WriteLockHolder lock(file.path, 600ms);
            EXPECT_FALSE(c.call());
        }
        if (c.timeoutLine) {
            EXPECT_EQ(lines.count(QLatin1String(c.timeoutLine)), 1);
            // With the appended number this looks for texts such as "Save QSO try: 2", which shows
            // that the call tried again before giving up.
            EXPECT_TRUE(lines.all().contains(QLatin1String(c.attemptLine) + QStringLiteral(" 2")));
        }
    }
    stored = log.getAllQsos();
    ASSERT_TRUE(stored && stored->size() == 1);
    // The field case tried to set p1 to 5, and the size of 1 shows that neither the delete nor the
    // two inserts of QX2ABC took effect.
    EXPECT_EQ(stored->first().points1, 0);
    EXPECT_EQ(stored->first().callsign, QStringLiteral("QX1ABC"));
    // Reading never waits for a writer in WAL mode.
    WriteLockHolder lock(file.path, 500ms);
    EXPECT_TRUE(log.getAllQsos().has_value());
}

// A file another program holds is waited for without stopping the window:
// while a write of the main thread waits, its timers run (here the one that
// lets the file go, so the write goes through), and typing is held back
// until the write is done.
TEST_F(ContestStoreAccess, AWaitForAHeldFileKeepsTheMainLoopTurning)
{
    // Events are handled during the wait only for a write of the main thread, so the test has to
    // run there.
    ASSERT_TRUE(tvk::platform::isMainThread());
    C_LogModel log(file.path);
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("warm"), QStringLiteral("up")));
    // The time-out is longer than the 15 s allowed below. If the timer never ran, the write would
    // fail after 20 s and the test would report it instead of hanging.
    C_LogModel::setBusyTimeout(20000ms);
    tvk::logbook::sql::Connection other;
    // This connection belongs to the same thread on purpose: nothing but the timer can release the
    // lock, so the write succeeds only if the main loop turns while it waits.
    ASSERT_TRUE(other.open(file.path, tvk::logbook::sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    bool letGo = false;
    QTimer::singleShot(300ms, [&] { letGo = other.exec(QStringLiteral("COMMIT")); });
    const auto start = std::chrono::steady_clock::now();
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
    const std::optional<qint64> id = log.saveNewQSOtoLog(q);
    // The timer fired inside the call above, since nothing else has run the event loop since it
    // was started.
    EXPECT_TRUE(letGo);
    ASSERT_TRUE(id.has_value());
    EXPECT_GT(*id, 0);
    // Let go by the timer, not by the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select callsign from logbook where id=%1").arg(*id)),
              QStringLiteral("QX1ABC"));
    // A write that finds the file free runs nothing of the main loop.
    bool ran = false;
    // A timer of 0 ms is due at the next turn of the event loop. That it has not run after the
    // write shows that no events were handled, and processEvents() then proves that the timer was
    // ready.
    QTimer::singleShot(0ms, [&] { ran = true; });
    EXPECT_TRUE(log.updatePrefs(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST_F(ContestStoreAccess, FailingStatementRollsTheWholeTransactionBack)
{
    C_LogModel log(file.path);
    C_QsoList qs;
    for (int i = 0; i < 3; ++i)
        qs << tvk::test::contestQso(QStringLiteral("QX%1ABC").arg(i), "20m", "CW", i);
    ASSERT_TRUE(log.saveAllQSOsToLog(qs).allStored());
    // The columns touched below are joined into one text, so a single comparison shows whether
    // anything was kept.
    const QString before = querySingle(file.path, QStringLiteral("select group_concat(id||p1||dupe||m1, ';') from logbook"));
    const auto ids = log.getOneFieldFromQueryString(QStringLiteral("select id from logbook order by id"));
    // The ids are fetched rather than assumed, one for each of the three changes made in the
    // transaction.
    ASSERT_TRUE(ids && ids->size() == 3);

    struct Case {
        const char *name;
        std::function<bool()> failing;
    };
    // The failures differ in kind: a column name that is not accepted, an update that meets no
    // row, a read that cannot be prepared and a statement the database rejects. Even the failed
    // read spoils the transaction.
    const Case cases[] = {
        {"a column outside the list", [&] { return log.updateLogbookField(QStringLiteral("p1; drop table logbook"), 1, qint64(1)); }},
        {"a row that is gone", [&] { return log.updateLogbookField(QStringLiteral("p1"), 99999, qint64(1)); }},
        {"a broken query", [&] { return log.countFromQuery(QStringLiteral("select count(*) from nosuchtable")).has_value(); }},
        {"a refused statement", [&] { return log.exec(QStringLiteral("insert into prefs (entry) values ('appname')")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The caller ignores the failure and answers true: still nothing is kept.
        const bool committed = log.inTransaction([&] {
            EXPECT_TRUE(log.updateLogbookField(QStringLiteral("p1"), ids->at(0).toLongLong(), qint64(7)));
            EXPECT_TRUE(log.updateLogbookField(QStringLiteral("dupe"), ids->at(1).toLongLong(), qint64(1)));
            EXPECT_FALSE(c.failing());
            // A change made after the failure still reports success but is undone with the rest,
            // so only the result of inTransaction tells whether anything was stored.
            EXPECT_TRUE(log.updateLogbookField(QStringLiteral("m1"), ids->at(2).toLongLong(), QStringLiteral("K")));
            return true;
        });
        // The job answered true, yet the result is false: a failure noted inside outweighs the
        // caller's answer.
        EXPECT_FALSE(committed);
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select group_concat(id||p1||dupe||m1, ';') from logbook")), before);
    }

    // Store calls inside a transaction run on its connection and see its changes;
    // a nested transaction joins it.
    const bool committed = log.inTransaction([&] {
        EXPECT_TRUE(log.updateLogbookField(QStringLiteral("p1"), ids->at(0).toLongLong(), qint64(4)));
        // The three rows start with 0 points, so the sum is 4 only if the count sees the change
        // that is not yet committed.
        EXPECT_EQ(log.countPoints_1(), 4);
        // The nested result becomes the job's answer. As the inner transaction joins the outer
        // one, p1 and p2 are kept or lost together.
        return log.inTransaction([&] { return log.updateLogbookField(QStringLiteral("p2"), ids->at(0).toLongLong(), qint64(2)); });
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(log.countPoints_1(), 4);
    EXPECT_EQ(log.countPoints_2(), 2);
    // A store of another file inside the job is refused rather than waited for.
    tvk::test::TempContestLog other(QStringLiteral("other.vexl"));
    C_LogModel otherLog(other.path);
    // The refused call answers false, and the job passes that on as its own result.
    EXPECT_FALSE(log.inTransaction([&] { return otherLog.updatePrefs(QStringLiteral("a"), QStringLiteral("b")); }));
}

TEST_F(ContestStoreAccess, SettingsRows)
{
    C_LogModel log(file.path);
    // A missing entry is an empty text, not a missing optional; the latter is kept for a failure,
    // such as a store without a file.
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("NoSuchEntry")), QLatin1String(""));
    EXPECT_TRUE(log.updatePrefs(QStringLiteral("ExchangeToSend"), QStringLiteral("599 14")));
    EXPECT_TRUE(log.updatePrefs(QStringLiteral("ExchangeToSend"), QStringLiteral("599 15")));
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("ExchangeToSend")), QStringLiteral("599 15"));
    // Writing the same entry twice replaces the value, so one row is left and not two.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='ExchangeToSend'")), "1");
    EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyLocator"), QString()));  // none is stored as empty
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='MyLocator'")), QLatin1String(""));
    ASSERT_TRUE(execSql(file.path, QStringLiteral("insert into prefs values ('Nothing', NULL)")));
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("Nothing")), QLatin1String(""));
    // Values are bound: quotes are plain text.
    EXPECT_TRUE(log.updatePrefs(QStringLiteral("it's"), QStringLiteral("a 'quoted' value")));
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("it's")), QStringLiteral("a 'quoted' value"));

    // The pattern is bound to the question mark, so its percent signs act as wildcards of LIKE and
    // need no quoting. Of the rows written so far only ExchangeToSend matches.
    EXPECT_EQ(log.getOneFieldFromQueryString(QStringLiteral("select value from prefs where entry like ? order by entry"),
                                             {QStringLiteral("%Exchange%")}),
              QStringList{QStringLiteral("599 15")});
    // A NULL in the answer takes its place as an empty text, so the list is as long as the number
    // of rows.
    EXPECT_EQ(log.getOneFieldFromQueryString(QStringLiteral("select value from prefs where entry='Nothing'")),
              QStringList{QLatin1String("")});
    // A query that runs but finds no row counts as 0. One that cannot run gives no value, as the
    // broken query in the transaction test shows.
    EXPECT_EQ(log.countFromQuery(QStringLiteral("select value from prefs where entry='missing'")), 0);
    // An answer that is no list at all is a failure, not an empty list.
    EXPECT_FALSE(log.getOneFieldFromQueryString(QStringLiteral("select nothing from nowhere")).has_value());
}

TEST_F(ContestStoreAccess, PasswordsLiveInTheCredentialStore)
{
    C_LogModel log(file.path);
    // Passwords and ordinary settings come in one map, and the store sorts them: lotwpassword and
    // LoTWSigningPW go to the credential store, the rest to the file.
    ASSERT_TRUE(log.saveLotwPrefs({{QStringLiteral("lotwuser"), QStringLiteral("qq9tvk")},
                                   {QStringLiteral("lotwpassword"), QStringLiteral("sëcret 1")},
                                   {QStringLiteral("LoTWSigningPW"), QStringLiteral("cert pw")},
                                   {QStringLiteral("lotwlocation"), QStringLiteral("Home")}}));
    // The map uses short keys, while the file's entries carry a prefix: Password belongs to
    // ClublogPassword and RealTime to ClublogRealTime.
    ASSERT_TRUE(log.saveClublogPrefs({{QStringLiteral("Username"), QStringLiteral("me@example.org")},
                                      {QStringLiteral("Password"), QStringLiteral("club pw")},
                                      {QStringLiteral("Callsign"), QStringLiteral("QQ9TVK")},
                                      {QStringLiteral("RealTime"), true}}));
    // Not in the file.
    QFile f(file.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In WAL mode fresh changes may stand only in the -wal file, so searching the main file alone
    // could miss a password just written.
    const QByteArray bytes = f.readAll() + [&] {
        QFile wal(file.path + QStringLiteral("-wal"));
        return wal.open(QIODevice::ReadOnly) ? wal.readAll() : QByteArray();
    }();
    for (const char *secret : {"sëcret 1", "cert pw", "club pw"}) {
        EXPECT_FALSE(bytes.contains(QByteArray(secret))) << secret;
        // Older rows kept passwords as Base64, so that form has to be absent as well as the plain
        // text.
        EXPECT_FALSE(bytes.contains(QByteArray(secret).toBase64())) << secret;
    }
    const auto lotw = log.getLotwPrefs();
    ASSERT_TRUE(lotw);
    EXPECT_EQ(lotw->value("lotwuser").toString(), QStringLiteral("qq9tvk"));
    EXPECT_EQ(lotw->value("lotwpassword").toString(), QStringLiteral("sëcret 1"));
    EXPECT_EQ(lotw->value("LoTWSigningPW").toString(), QStringLiteral("cert pw"));
    EXPECT_EQ(lotw->value("lotwlocation").toString(), QStringLiteral("Home"));
    const auto club = log.getClublogPrefs();
    ASSERT_TRUE(club);
    EXPECT_EQ(club->value("Password").toString(), QStringLiteral("club pw"));
    EXPECT_TRUE(club->value("RealTime").toBool());

    // Each log has its own; a moved log keeps them.
    tvk::test::TempContestLog other(QStringLiteral("other.vexl"));
    EXPECT_EQ(C_LogModel(other.path).getLotwPrefs()->value("lotwpassword").toString(), QLatin1String(""));
    const QString moved = file.dir.filePath(QStringLiteral("moved.vexl"));
    // The checkpoint moves the contents of the WAL into the main file. Only that file is copied,
    // so without this step the copy could lack recent rows.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    ASSERT_TRUE(QFile::copy(file.path, moved));
    // The copy has another path and still finds the password, so the link between log and password
    // cannot depend on the path.
    EXPECT_EQ(C_LogModel(moved).getLotwPrefs()->value("lotwpassword").toString(), QStringLiteral("sëcret 1"));
    // An empty password removes it.
    ASSERT_TRUE(log.saveLotwPrefs({{QStringLiteral("lotwpassword"), QString()}}));
    EXPECT_EQ(log.getLotwPrefs()->value("lotwpassword").toString(), QLatin1String(""));

    // Only "True" is true.
    for (const auto &[stored, want] : {std::pair{"True", true}, {"true", false}, {"False", false}, {"1", false}}) {
        // The row is written directly under its name in the file, which allows spellings that do
        // not come from a saved bool.
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ClublogRealTime"), QString::fromLatin1(stored)));
        EXPECT_EQ(log.getClublogPrefs()->value("RealTime").toBool(), want) << stored;
    }
}

// A computer without a credential service: the passwords typed into the
// contest preferences still serve the uploads of this run, and reach neither
// the file nor another log.
TEST_F(ContestStoreAccess, WithoutACredentialServicePasswordsServeThisRunOnly)
{
    // The replacement holds for the whole process, so the last line of the test has to install a
    // working store again.
    tvk::platform::CredentialStore::setShared(std::make_unique<NoCredentialService>());
    C_LogModel log(file.path);
    tvk::test::TempContestLog other(QStringLiteral("other.vexl"));
    C_LogModel otherLog(other.path);
    {
        tvk::test::LogLines lines;
        // The result is false although the passwords can be used in this run, because false here
        // means that they were not stored for good.
        EXPECT_FALSE(log.saveLotwPrefs({{QStringLiteral("lotwpassword"), QStringLiteral("lotw pw")},
                                        {QStringLiteral("LoTWSigningPW"), QStringLiteral("cert pw")}}));
        EXPECT_FALSE(log.saveClublogPrefs({{QStringLiteral("Username"), QStringLiteral("me@example.org")},
                                           {QStringLiteral("Password"), QStringLiteral("club pw")}}));
        // Three passwords are saved here, two for LoTW and one for Club Log, and each must be
        // reported at least once.
        EXPECT_GE(lines.count(QStringLiteral("kept for this session only")), 3);
    }
    const auto lotw = log.getLotwPrefs();
    const auto club = log.getClublogPrefs();
    ASSERT_TRUE(lotw && club);
    EXPECT_EQ(lotw->value("lotwpassword").toString(), QStringLiteral("lotw pw"));
    EXPECT_EQ(lotw->value("LoTWSigningPW").toString(), QStringLiteral("cert pw"));
    EXPECT_EQ(club->value("Password").toString(), QStringLiteral("club pw"));
    // The user name is no secret and is still available, although the call that saved it answered
    // false because of the password.
    EXPECT_EQ(club->value("Username").toString(), QStringLiteral("me@example.org"));
    // Passwords kept in memory belong to one log; the other store, open in the same process, gets
    // an empty text.
    EXPECT_EQ(otherLog.getClublogPrefs()->value("Password").toString(), QLatin1String(""));
    // A row for the entry may exist as long as it is blank, so only rows with a value are counted.
    for (const char *entry : {"lotwpassword", "LoTWSigningPW", "ClublogPassword"})
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='%1' and value<>''")
                                             .arg(QLatin1String(entry))),
                  QStringLiteral("0"))
            << entry;
    // An emptied password is gone for the run as well.
    log.saveClublogPrefs({{QStringLiteral("Password"), QString()}});
    EXPECT_EQ(log.getClublogPrefs()->value("Password").toString(), QLatin1String(""));
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
}

TEST_F(ContestStoreAccess, OldBase64PasswordRowsAreMoved)
{
    C_LogModel log(file.path);
    // The letters ü and ß take two bytes each in UTF-8, so eight characters make ten bytes. Base64
    // turns these into 16 characters, the last two of them padding.
    const QString stored = QString::fromLatin1(QStringLiteral("Grüße 59").toUtf8().toBase64());
    EXPECT_EQ(stored, QStringLiteral("R3LDvMOfZSA1OQ=="));
    // The text is broken by a newline in the middle, so the decoder has to skip line breaks to get
    // the same password as from the unbroken row.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("insert into prefs values ('lotwpassword', 'R3LDvMO\nfZSA1OQ==')")));
    ASSERT_TRUE(execSql(file.path, QStringLiteral("insert into prefs values ('ClublogPassword', '%1')").arg(stored)));
    ASSERT_TRUE(execSql(file.path, QStringLiteral("insert into prefs values ('LoTWSigningPW', '//79')")));  // not UTF-8

    // Without a credential service the password is still read, and the row is kept.
    tvk::platform::CredentialStore::setShared(std::make_unique<NoCredentialService>());
    {
        tvk::test::LogLines lines;
        EXPECT_EQ(log.getLotwPrefs()->value("lotwpassword").toString(), QStringLiteral("Grüße 59"));
        // The result is false when a password could not be moved.
        EXPECT_FALSE(log.migrateLegacyPasswords());
        EXPECT_GE(lines.count(QStringLiteral("No credential service is available")), 1);
    }
    // The row is still the only lasting copy at this point, so blanking it before the credential
    // store has accepted the password would lose it.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='ClublogPassword'")), stored);
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());

    // With one, reading moves it and blanks the row; the rest on migration.
    EXPECT_EQ(log.getLotwPrefs()->value("lotwpassword").toString(), QStringLiteral("Grüße 59"));
    // The row stays and only its value is emptied, and that happens on reading alone, without a
    // call to migrateLegacyPasswords.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='lotwpassword'")), QLatin1String(""));
    // Bytes that are not UTF-8 are treated as no password, so the caller gets an empty text rather
    // than damaged characters.
    EXPECT_EQ(log.getLotwPrefs()->value("LoTWSigningPW").toString(), QLatin1String(""));
    // The undecodable row does not count as a failure; the result is true once the real passwords
    // have been moved.
    EXPECT_TRUE(log.migrateLegacyPasswords());
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='ClublogPassword'")), QLatin1String(""));
    EXPECT_EQ(log.getClublogPrefs()->value("Password").toString(), QStringLiteral("Grüße 59"));
    // A row that holds no password is left as it is.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='LoTWSigningPW'")), "//79");
}

TEST_F(ContestStoreAccess, TheWalIsFoldedBackWhenTheLastStoreGoes)
{
    {
        // Two stores share the file, so the block also covers the case where one goes while the
        // other is still there.
        C_LogModel a(file.path);
        C_LogModel b(file.path);
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
        ASSERT_TRUE(a.saveNewQSOtoLog(q));
        C_LogModel::writeQueue().sync([] {});
        // The queue has been emptied first, so a WAL with contents shows that it is left alone
        // while stores are open, not that the work was still to come.
        EXPECT_GT(QFileInfo(file.path + QStringLiteral("-wal")).size(), 0);
    }
    // The folding back is queued when the last store goes, so its end has to be waited for before
    // the size is read.
    C_LogModel::writeQueue().sync([] {});
    EXPECT_LE(QFileInfo(file.path + QStringLiteral("-wal")).size(), 0);

    // A store that switches to another log folds the first one back too.
    tvk::platform::UserDefaults::standard().setString(kLogKey, file.path);
    C_LogModel log;
    // The write puts something into the WAL of the first log; otherwise the size check at the end
    // would pass without any folding back.
    ASSERT_TRUE(log.updatePrefs(QStringLiteral("a"), QStringLiteral("b")));
    tvk::test::TempContestLog other(QStringLiteral("other.vexl"));
    tvk::platform::UserDefaults::standard().setString(kLogKey, other.path);
    // The store object lives on, but it gives up the first file here. As no other store uses that
    // file, this counts as the last one going.
    log.loadPrefs();
    C_LogModel::writeQueue().sync([] {});
    EXPECT_LE(QFileInfo(file.path + QStringLiteral("-wal")).size(), 0);
}
