// What a full disk, a read-only folder, a deleted file and a file that gained
// a trigger do to the logbook's writes: the count told is the rows stored,
// nothing is stored row by row after SQLite gave a transaction up, the reason
// is told in words, and a file with SQL of its maker is never opened.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>
#include <vector>

#include <sqlite3.h>

#include "LogbookTestSupport.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/SqliteDb.h"
#include "platform/UserDefaults.h"
#include "support/SmallVolume.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {

qint64 rowsIn(const QString &path) { return querySingle(path, QStringLiteral("select count(*) from logbook")).toLongLong(); }

QsoList manyQsos(int n, const QString &tag)
{
    QsoList list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        QsoClass q = fullQso(QStringLiteral("%1N%2").arg(tag).arg(i), i);
        q.note = QString(400, QLatin1Char('n'));
        list.append(q);
    }
    return list;
}

} // namespace

TEST(TransactionGuard, NothingIsCommittedRowByRowAfterTheTransactionIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    sql::Connection db;
    ASSERT_TRUE(db.open(path, sql::Connection::Mode::ReadWriteCreate));
    ASSERT_TRUE(db.exec(QStringLiteral("create table t (x text)")));
    int stored = 0;
    const bool committed = sql::inTransaction(db, [&] {
        for (int i = 0; i < 10; ++i) {
            // What SQLite does by itself on a full disk: the transaction ends, rolled back.
            if (i == 3)
                db.exec(QStringLiteral("ROLLBACK"));
            if (db.exec(QStringLiteral("insert into t values (?)"), {i}))
                ++stored;
        }
        return true;
    });
    EXPECT_FALSE(committed);
    EXPECT_EQ(stored, 3);  // the rows after the rollback failed, none was committed on its own
    sql::Statement count(db.handle(), QStringLiteral("select count(*) from t"));
    ASSERT_TRUE(count.step() == SQLITE_ROW);
    EXPECT_EQ(count.int64(0), 0);
    // The connection is usable again afterwards.
    EXPECT_TRUE(db.exec(QStringLiteral("insert into t values (1)")));
}

TEST(FullDisk, ListSaveTellsWhatWasStoredAndSingleSaveSaysWhy)
{
    SmallVolume volume(6 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString path = volume.filePath(QStringLiteral("full.tavl"));
    QString error;
    ASSERT_TRUE(LogbookFile::createNewLogbook(path, &error)) << error.toStdString();
    LogModel log(path);
    QsoList first = manyQsos(1000, QStringLiteral("A"));
    ASSERT_EQ(log.saveAllQSOsToLog(first, false), 1000);
    // Far more than the volume holds, and more than the write cache: SQLite
    // gives the transaction up while the rows are still being written.
    QsoList big = manyQsos(120000, QStringLiteral("B"));
    const int told = log.saveAllQSOsToLog(big, false);
    EXPECT_EQ(rowsIn(path), 1000 + told);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the disk is full"));
    EXPECT_EQ(querySingle(path, QStringLiteral("select count(*) from logbook where callsign like 'BN%'")), "0");

    ASSERT_TRUE(volume.fill());
    QsoClass one = fullQso(QStringLiteral("DL9ONE"));
    EXPECT_EQ(log.saveNewQSOtoLog(one), -1);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the disk is full"));
    EXPECT_EQ(rowsIn(path), 1000);
}

TEST(SaveFailure, ReadOnlyFolderAndDeletedFileAreNamed)
{
    SmallVolume volume(4 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString path = volume.filePath(QStringLiteral("ro.tavl"));
    ASSERT_TRUE(LogbookFile::createNewLogbook(path, nullptr));
    LogModel log(path);
    QsoClass q = fullQso(QStringLiteral("DL1RO"));
    ASSERT_GT(log.saveNewQSOtoLog(q), 0);
    EXPECT_TRUE(log.lastSaveFailure().isEmpty());

    ASSERT_TRUE(volume.setReadOnly(true));
    QsoClass r = fullQso(QStringLiteral("DL2RO"));
    EXPECT_EQ(log.saveNewQSOtoLog(r), -1);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the logbook's folder is read-only"));
    QsoList list{fullQso(QStringLiteral("DL3RO"))};
    EXPECT_EQ(log.saveAllQSOsToLog(list, false), 0);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the logbook's folder is read-only"));

    ASSERT_TRUE(volume.setReadOnly(false));
    ASSERT_TRUE(QFile::remove(path));
    QsoClass s = fullQso(QStringLiteral("DL4RO"));
    EXPECT_EQ(log.saveNewQSOtoLog(s), -1);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the logbook file no longer exists"));
}

TEST(SaveFailure, AFieldLongerThanTheLogbookTakesIsRefusedByName)
{
    TempLogbook file;
    LogModel log(file.path);
    QsoClass q = fullQso(QStringLiteral("DL1LONG"));
    q.name = QString(kMaxFieldLength + 1, QLatin1Char('x'));
    EXPECT_EQ(log.saveNewQSOtoLog(q), -1);
    EXPECT_TRUE(log.lastSaveFailure().contains(QLatin1String("name"))) << log.lastSaveFailure().toStdString();
    // Encoded it would be longer than the limit: refused too.
    QsoList list{fullQso(QStringLiteral("DL2OK")), fullQso(QStringLiteral("DL3LONG"))};
    list[1].note = QString(kMaxFieldLength / 2, QLatin1Char('&'));  // each stored as "%26"
    EXPECT_EQ(overlongField(list[1]), QStringLiteral("note"));
    EXPECT_EQ(log.saveAllQSOsToLog(list, false), 1);
    EXPECT_EQ(rowsIn(file.path), 1);
}

TEST(OpenCheck, ALogbookThatGainedATriggerOrViewAfterItWasChosenIsNotOpened)
{
    auto &d = tvk::platform::UserDefaults::standard();
    const struct {
        const char *what;
        const char *sql;
    } cases[] = {
        {"trigger", "CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN "
                    "INSERT INTO prefs (entry, value) VALUES ('planted', 'yes'); "
                    "DELETE FROM logbook WHERE id <> new.id; END"},
        {"view", "CREATE VIEW planted AS SELECT * FROM logbook"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempLogbook file;
        {
            LogModel chosen(file.path);
            QsoClass q = fullQso(QStringLiteral("DL1OLD"));
            ASSERT_GT(chosen.saveNewQSOtoLog(q), 0);
        }
        d.setString(QStringLiteral("LogFileUrlStringSecured"), file.path);
        // Someone else's program (a synced folder) adds its SQL afterwards.
        ASSERT_TRUE(execSql(file.path, QString::fromLatin1(c.sql)));
        LogModel log;
        EXPECT_TRUE(log.logFilePath().isEmpty());
        EXPECT_TRUE(log.openError().contains(file.path)) << log.openError().toStdString();
        EXPECT_TRUE(log.openError().contains(QLatin1String("triggers or views"))) << log.openError().toStdString();
        QsoClass q = fullQso(QStringLiteral("DL2NEW"));
        EXPECT_EQ(log.saveNewQSOtoLog(q), -1);
        EXPECT_EQ(rowsIn(file.path), 1);
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='planted'")), "0");
        d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
    }
}

namespace {
// Another program's connection: nothing of ours between it and the file.
bool foreignExec(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, statements, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        qWarning("foreignExec: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}
} // namespace

TEST(OpenCheck, SqlThatAnotherProgramAddsWhileTheLogbookIsOpenNeverRuns)
{
    // What each planted piece would leave behind if it ran: fewer QSOs, a
    // settings row "pwned", or the own call read as "PWNED".
    const struct {
        const char *what;
        const char *sql;
        // The write that would set it off; `spare` is a second QSO of the file.
        std::function<bool(LogModel &, const QsoClass &spare)> write;
    } cases[] = {
        {"an insert trigger",
         "CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN DELETE FROM logbook WHERE id <> new.id; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](LogModel &log, const QsoClass &) {
             QsoClass q = fullQso(QStringLiteral("DL2NEW"), 1);
             return log.saveNewQSOtoLog(q) > 0;
         }},
        {"an update trigger",
         "CREATE TRIGGER planted AFTER UPDATE ON logbook BEGIN DELETE FROM logbook; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](LogModel &log, const QsoClass &spare) {
             return log.updateLogbookField(QStringLiteral("lotwqsl"), spare, QStringLiteral("X"));
         }},
        {"a delete trigger",
         "CREATE TRIGGER planted BEFORE DELETE ON logbook BEGIN DELETE FROM logbook; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](LogModel &log, const QsoClass &spare) { return log.deleteQSOs({spare}); }},
        {"a trigger on the settings",
         "CREATE TRIGGER planted AFTER INSERT ON prefs WHEN new.entry <> 'pwned' BEGIN DELETE FROM logbook; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](LogModel &log, const QsoClass &) { return log.updatePrefs(QStringLiteral("myname"), QStringLiteral("Ann")); }},
        {"a view in place of the settings",
         "ALTER TABLE prefs RENAME TO kept; CREATE VIEW prefs AS SELECT entry, value FROM kept WHERE entry <> 'mycall' "
         "UNION ALL SELECT 'mycall', 'PWNED'",
         [](LogModel &log, const QsoClass &) { return log.getMyCallsign() == QLatin1String("PWNED"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempLogbook file;
        LogModel log(file.path);
        QsoClass old = fullQso(QStringLiteral("DL1OLD"));
        QsoClass spare = fullQso(QStringLiteral("DL1SPA"), 3);
        ASSERT_GT(log.saveNewQSOtoLog(old), 0);
        ASSERT_GT(log.saveNewQSOtoLog(spare), 0);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("mycall"), QStringLiteral("DL1ME")));
        // A sync tool or another program writes into the open file.
        ASSERT_TRUE(foreignExec(file.path, c.sql));

        EXPECT_FALSE(c.write(log, spare));
        const QsoClass after = fullQso(QStringLiteral("DL3AFT"), 2);
        QsoClass q = after;
        EXPECT_EQ(log.saveNewQSOtoLog(q), -1);
        // The save says why, in words.
        EXPECT_TRUE(log.lastSaveFailure().contains(QLatin1String("triggers or views")))
            << log.lastSaveFailure().toStdString();
        EXPECT_NE(log.getMyCallsign(), QLatin1String("PWNED"));

        const QString settings = QLatin1String(c.what) == QLatin1String("a view in place of the settings")
                                     ? QStringLiteral("kept")
                                     : QStringLiteral("prefs");
        EXPECT_EQ(rowsIn(file.path), 2);
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from %1 where entry='pwned'").arg(settings)),
                  "0");
    }
}

TEST(OpenCheck, ATriggerPlantedUnderAnOpenConnectionDoesNotRunOnIt)
{
    // Between the check of a job and its statement: the connection itself runs no SQL of the file.
    TempLogbook file;
    sql::Connection db;
    ASSERT_TRUE(db.open(file.path, sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(db.exec(QStringLiteral("select count(*) from logbook")));  // the schema is read
    ASSERT_TRUE(foreignExec(file.path, "CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN "
                                       "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END; "
                                       "CREATE VIEW seen AS SELECT * FROM prefs"));
    db.exec(QStringLiteral("insert into logbook (callsign) values ('DL1NEW')"));
    EXPECT_FALSE(db.exec(QStringLiteral("select * from seen")));
    db.close();
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='pwned'")), "0");
}

TEST(OpenCheck, ADeletedLogbookSaysSoAtStart)
{
    auto &d = tvk::platform::UserDefaults::standard();
    QString path;
    {
        TempLogbook file;
        path = file.path;
    }
    d.setString(QStringLiteral("LogFileUrlStringSecured"), path);
    LogModel log;
    EXPECT_EQ(log.openError(), QStringLiteral("The logbook file does not exist"));
    QsoClass q = fullQso(QStringLiteral("DL1GONE"));
    EXPECT_EQ(log.saveNewQSOtoLog(q), -1);
    EXPECT_EQ(log.lastSaveFailure(), QStringLiteral("the logbook file does not exist"));
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
}

// Making a logbook object opens nothing: the file's check and opening
// sequence run as a job of the write queue, once for all objects of the
// file, so a file that another program holds just now holds no window that
// makes one; reads and writes wait for the job.
TEST(OpenCheck, MakingALogbookObjectWaitsForNothing)
{
    TempLogbook file;
    LogModel(file.path).openError();
    tvk::logbook::sql::Connection holder;
    ASSERT_TRUE(holder.open(file.path, tvk::logbook::sql::Connection::Mode::ReadWrite));
    // The first object's jobs may still be reading.
    sqlite3_busy_timeout(holder.handle(), 10000);
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    // Another program changed the file: it is checked again, in the job.
    ASSERT_TRUE(holder.exec("INSERT INTO prefs (entry, value) VALUES ('other', 'program')"));
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<LogModel>> objects;
    for (int n = 0; n < 10; ++n)
        objects.push_back(std::make_unique<LogModel>(file.path));
    EXPECT_LT(t.elapsed(), 500);
    ASSERT_TRUE(holder.exec("COMMIT"));
    holder.close();
    for (const auto &log : objects)
        EXPECT_TRUE(log->openError().isEmpty()) << log->openError().toStdString();
    QsoClass q = fullQso(QStringLiteral("DL1NEW"));
    EXPECT_GT(objects.front()->saveNewQSOtoLog(q), 0);
}
