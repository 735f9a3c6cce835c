// The contest log file: the template, what the store writes into the columns
// (absent texts, percent encoding, locators, UTC times), how a file is
// recognised, and what other readers (sqlite3, the logbook's contest-file
// import) find in it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "ContestStoreTestSupport.h"
#include "adif/ImportLogStore.h"
#include "contest/store/C_LogModel.h"
#include "logbook/DateTVK.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "reference/RefHelpers.h"
#include "support/TestSupport.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::test::querySingle;
using tvk::test::execSql;

namespace {

// Looks at a contest log from two sides: through C_LogModel, and through raw SQL, the sqlite3
// program, Python and the logbook's import. A test writes through the store and reads the bare
// columns, or plants bare rows and reads them through the store, so that a mistake made alike in
// writing and reading cannot cancel itself out. The fixture gives each test a log of its own. The
// tests that change the TZ variable put it back at their end, since the zone belongs to the whole
// process.
class ContestLogFile : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    tvk::test::TempContestLog file;
};

// The order matters as much as the names, because the logbook's import reads these columns by
// position. The list is spelled out here rather than taken from the model, so a change on either
// side shows up.
const QStringList kFileOrder = {
    "id",     "datetime", "callsign", "band",     "qrg", "mode", "rsttx", "rstrx", "num1tx", "num2tx",
    "num3tx", "num1rx",   "num2rx",   "num3rx",   "m1",  "m2",   "m3",    "pm1",   "pm2",    "pm3",
    "dxcc",   "cq",       "itu",      "cnt",      "note", "locator", "dxccadif", "prefix", "p1", "p2",
    "vfoa",   "vfob",     "dupe",     "op",       "stn", "clublog", "iota", "lotw"};

} // namespace

TEST_F(ContestLogFile, TemplateHasTheColumnsInFileOrderAndTheIndexes)
{
    EXPECT_EQ(tvk::test::columnNames(file.path, QStringLiteral("logbook")), kFileOrder);
    // The model's list and the real table are each held against the same fixed list, so they
    // cannot drift away together unnoticed.
    EXPECT_EQ(C_LogModel::logbookColumns(), kFileOrder);
    EXPECT_EQ(tvk::test::columnNames(file.path, QStringLiteral("prefs")), (QStringList{"entry", "value"}));
    // Recognising a contest log depends on this row and the version row below: a change in either
    // makes checkIfContestLogFile answer false.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='appname'")), "Tavrikon");
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select value from prefs where entry='C_DB_Version'")), "1");
    // The queries of the modules find their indexes.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from sqlite_master where type='index' and "
                                                    "tbl_name='logbook' and name like 'IdxContest%'")),
              "7");
    // Only history is added for every log, qtc only for WAE logs.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from sqlite_master where name='history'")), "1");
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from sqlite_master where name='qtc'")), "0");
    // A new log never takes the place of a file already there.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("insert into prefs values('x','y')")));
    QString error;
    EXPECT_FALSE(C_LogModel::createNewContestLog(file.path, &error));
    EXPECT_FALSE(error.isEmpty());
    // Three rows are appname, C_DB_Version and the marker x. A file created anew in its place
    // would have lost the marker and hold two.
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs")), "3");
}

TEST_F(ContestLogFile, ValuesAsTheFileStoresThem)
{
    C_LogModel log(file.path);
    C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
    q.note = QStringLiteral("59 + tnx");
    q.station = QStringLiteral("Zürich 2");
    q.rstTx = QString();  // absent
    q.op = QString();
    const auto id = log.saveNewQSOtoLog(q);
    ASSERT_TRUE(id.has_value());
    // The name is put into the SQL text as it stands, which lets a caller ask for an expression
    // such as typeof(qrg). That suits only the fixed names used here.
    auto column = [&](const char *name) {
        return querySingle(file.path, QStringLiteral("select %1 from logbook where id=%2").arg(QLatin1String(name)).arg(*id));
    };
    // The space becomes %20 and the plus sign %2B, so a plus in the file can never be mistaken for
    // an encoded space.
    EXPECT_EQ(column("note"), QStringLiteral("59%20%2B%20tnx"));
    EXPECT_EQ(column("stn"), QStringLiteral("Zürich%202"));  // letters of any script stay
    // An absent text is stored as the literal word "(null)" and comes back as empty. The log file
    // thus loses the difference that the keyed archive keeps.
    EXPECT_EQ(column("rsttx"), QStringLiteral("(null)"));
    EXPECT_EQ(column("op"), QStringLiteral("(null)"));
    EXPECT_EQ(column("datetime"), QStringLiteral("2024-03-05 12:00:00"));
    // The type is checked as well as the value, because SQLite would also accept the frequency as
    // text and then sort and compare it differently.
    EXPECT_EQ(column("typeof(qrg)"), QStringLiteral("real"));

    const auto back = log.getAllQsos();
    ASSERT_TRUE(back && back->size() == 1);
    EXPECT_EQ(back->first().note, QStringLiteral("59 + tnx"));
    EXPECT_EQ(back->first().station, QStringLiteral("Zürich 2"));
    EXPECT_EQ(back->first().rstTx, QLatin1String(""));
    EXPECT_FALSE(back->first().rstTx.isNull());
}

TEST_F(ContestLogFile, NullAndTheNullTextReadAsEmpty)
{
    // The row is planted by SQL to get forms side by side: SQL NULL, the word "(null)", and
    // "100%", whose lone percent sign is no valid encoding. The lotw column is not named and takes
    // whatever the table gives it.
    ASSERT_TRUE(execSql(file.path, QStringLiteral(
                                       "insert into logbook (datetime, callsign, band, rsttx, note, stn, m3, op) values "
                                       "('2024-03-05 12:00:00', NULL, '(null)', '(null)', '100%', NULL, NULL, '(null)')")));
    C_LogModel log(file.path);
    const auto qs = log.getAllQsos();
    ASSERT_TRUE(qs && qs->size() == 1);
    const C_QsoClass &q = qs->first();
    for (const QString &f : {QStringLiteral("callsign"), QStringLiteral("band"), QStringLiteral("rstTx"),
                             QStringLiteral("note"), QStringLiteral("station"), QStringLiteral("m3"), QStringLiteral("op"),
                             QStringLiteral("lotw")}) {
        const QString v = q.valueForKey(f).toString();
        // The undecodable note is expected to be empty too, not to come back as the raw "100%".
        EXPECT_TRUE(v.isEmpty() && !v.isNull()) << f.toStdString();
    }
    // The file has no column for callArea, so a record read from a log has 0 and not the -1 of a
    // new record.
    EXPECT_EQ(q.callArea, 0);
}

TEST_F(ContestLogFile, LocatorRulesOfTheInserts)
{
    struct Case {
        const char *locator, *single, *bulk;
    };
    // The bulk insert keeps what the single insert keeps (it used to drop 4-character locators).
    const Case cases[] = {{"JO31", "JO31", "JO31"},   {"JO31AB", "JO31AB", "JO31AB"}, {"JO31AB12", "", ""},
                          {"JO3", "", ""},            {"", "", ""}};
    C_LogModel log(file.path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locator);
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
        q.locator = QString::fromLatin1(c.locator);
        const auto id = log.saveNewQSOtoLog(q);
        ASSERT_TRUE(id);
        C_QsoList bulk{q};
        ASSERT_TRUE(log.saveAllQSOsToLog(bulk).allStored());
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select locator from logbook where id=%1").arg(*id)),
                  QString::fromLatin1(c.single));
        // The bulk insert ran after the single one, so the highest id belongs to its row.
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select locator from logbook where id=(select max(id) from logbook)")),
                  QString::fromLatin1(c.bulk));
    }
}

TEST_F(ContestLogFile, RecognisesOnlyContestLogs)
{
    QTemporaryDir dir;
    auto sibling = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    struct Case {
        const char *name;
        // The maker reports whether the file could be prepared, so a failed set-up stops the test
        // and is not taken for a refusal by the check.
        std::function<bool(const QString &)> make;
        bool isContestLog;
    };
    auto copyOfLogWith = [&](const char *sql) {
        // Each copy differs from a good log by the given statement alone. The lambda keeps only
        // the pointer, so the SQL text must outlive it; computedLotw does, as it lives until the
        // end of the test.
        return [this, sql](const QString &p) { return QFile::copy(file.path, p) && execSql(p, QString::fromLatin1(sql)); };
    };
    QStringList columns;
    for (const char *c : tvk::logbook::kContestLogColumns)
        columns << QLatin1String(c);
    // Every column in its place, but the LoTW mark computed by the file.
    const QByteArray computedLotw =
        tvk::test::remakeWithComputedColumn(QStringLiteral("logbook"), columns, QStringLiteral("lotw"), QStringLiteral("'W'"))
            .toUtf8();
    // One deviation is enough for a refusal: "tavrikon" for "Tavrikon" differs only in case, and
    // version 2 fails although the table is unchanged. The remaining files are another kind of
    // database or no complete database at all.
    const Case cases[] = {
        {"new.vexl", [](const QString &p) { return C_LogModel::createNewContestLog(p); }, true},
        {"computed-lotw.vexl", copyOfLogWith(computedLotw.constData()), false},
        {"appname-case.vexl", copyOfLogWith("update prefs set value='tavrikon' where entry='appname'"), false},
        {"version-2.vexl", copyOfLogWith("update prefs set value='2' where entry='C_DB_Version'"), false},
        {"no-version.vexl", copyOfLogWith("delete from prefs where entry='C_DB_Version'"), false},
        {"no-prefs.vexl", copyOfLogWith("drop table prefs"), false},
        {"logbook.tavl", [](const QString &p) { return tvk::logbook::LogbookFile::createNewLogbook(p); }, false},
        {"garbage.vexl",
         [](const QString &p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(5000, 'x')) == 5000;
         },
         false},
        {"truncated.vexl",
         [this](const QString &p) {
             QFile src(file.path);
             if (!src.open(QIODevice::ReadOnly))
                 return false;
             QFile f(p);
             // 1500 bytes keep the whole 100-byte SQLite header, so this file looks like a
             // database at its start and fails only on what follows.
             return f.open(QIODevice::WriteOnly) && f.write(src.read(1500)) == 1500;
         },
         false},
        {"empty.vexl",
         [](const QString &p) {
             QFile f(p);
             // Opening for writing leaves a file of zero bytes. SQLite takes such a file for a
             // valid empty database, so opening it is no proof of a log.
             return f.open(QIODevice::WriteOnly);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = sibling(c.name);
        ASSERT_TRUE(c.make(p));
        // The bytes are read inside a lambda so that the file is closed again before the check
        // opens it.
        const QByteArray before = [&] {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_EQ(C_LogModel::checkIfContestLogFile(p), c.isContestLog);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "the check wrote to the file";
    }
    // A missing file is no contest log, and the check does not create it.
    EXPECT_FALSE(C_LogModel::checkIfContestLogFile(sibling("missing.vexl")));
    // SQLite creates a missing file when it opens one for writing, which is why the absence is
    // checked afterwards.
    EXPECT_FALSE(QFile::exists(sibling("missing.vexl")));
    EXPECT_FALSE(C_LogModel::checkIfContestLogFile(dir.path()));
}

// The store writes UTC whatever zone the program shows; only the display
// texts follow the zone.
TEST_F(ContestLogFile, StoresUtcUnderAnotherTimeZone)
{
    // qgetenv gives a null array when the variable is not set and an empty one when it is set to
    // nothing. The restore at the end relies on that difference.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // tzset() makes the C library take up the changed TZ.
    tzset();
    {
        C_LogModel log(file.path);
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1ABC"));
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(23, 32, 7), Qt::LocalTime);  // 14:32:07 UTC
        const auto id = log.saveNewQSOtoLog(q);
        ASSERT_TRUE(id);
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select datetime from logbook")), "2024-03-05 14:32:07");
        const auto back = log.getAllQsos();
        ASSERT_TRUE(back && back->size() == 1);
        EXPECT_EQ(back->first().dateTime.toSecsSinceEpoch(), q.dateTime.toSecsSinceEpoch());
        // Tokyo is nine hours ahead of UTC, so the stored 14:32:07 is shown as 23:32:07 while the
        // instant stays the same.
        EXPECT_EQ(back->first().timeString, QStringLiteral("23:32:07"));

        C_QsoClass edited = back->first();
        // One minute more must appear as 14:33:07 in the file: the update has to convert to UTC
        // just as the insert does.
        edited.dateTime = edited.dateTime.addSecs(60);
        ASSERT_TRUE(log.updateQSO(edited));
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select datetime from logbook")), "2024-03-05 14:33:07");

        log.saveDeletedQsos({edited});
        const auto history = log.getAllFromHistory(QStringLiteral("select * from history"));
        ASSERT_TRUE(history && history->size() == 1);
        // The history row carries the time of the deletion, not that of the QSO, so it is compared
        // with the present. Local time stored by mistake would be nine hours off, far beyond the
        // 60 seconds allowed.
        const QDateTime when = tvk::reference::dateTimeFromSql(history->first().dateTime);
        EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 60);
    }
    // A variable that was not set is removed again instead of being set to an empty text, which
    // the C library reads as UTC.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// sqlite3 itself finds a new log intact, with the columns in file order and
// the QSOs written through the store (the WAL folded back once the last
// store of the file is gone).
TEST_F(ContestLogFile, Sqlite3ReadsOurLog)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "skipped: sqlite3 not found";
    {
        // The store lives in a block of its own because the WAL is folded back only once the last
        // store of the file is gone.
        C_LogModel log(file.path);
        for (int i = 0; i < 5; ++i) {
            C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX%1ABC").arg(i), "20m", "CW", i);
            ASSERT_TRUE(log.saveNewQSOtoLog(q));
        }
    }
    // Folding back runs on the write queue. An empty job run with sync returns only after the work
    // queued before it is done.
    C_LogModel::writeQueue().sync([] {});
    // QFileInfo reports size 0 for a missing file, so a removed WAL and an emptied one both pass.
    EXPECT_LE(QFileInfo(file.path + QStringLiteral("-wal")).size(), 0);
    auto run = [&](const QString &sql) {
        QProcess p;
        p.start(sqlite3, {QStringLiteral("-readonly"), file.path, sql});
        // waitForFinished is also false when the program could not be started, so that case is not
        // mistaken for empty output.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(run(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    EXPECT_EQ(run(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('logbook');")),
              kFileOrder.join(QLatin1Char(',')));
    EXPECT_EQ(run(QStringLiteral("SELECT count(*) || ' ' || min(datetime) FROM logbook;")),
              QStringLiteral("5 2024-03-05 12:00:00"));
}

// The logbook's contest-file import reads our files by position, in UTC.
TEST_F(ContestLogFile, LogbookImportReadsOurLog)
{
    const QByteArray oldTz = qgetenv("TZ");
    // New York lies west of UTC, so together with the Tokyo test the conversion is tried in both
    // directions.
    qputenv("TZ", "America/New_York");
    tzset();
    {
        C_LogModel log(file.path);
        C_QsoClass q = tvk::test::fullContestQso(QStringLiteral("QX1ABC"));
        q.num2Tx = QLatin1String("");  // the third word is not joined after an empty second one
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
        tvk::test::TempLogbook logbook;
        tvk::logbook::LogModel openLog(logbook.path);
        const auto qs = tvk::adif::ForeignLogFiles::getAllQsosFromContestFile(file.path, openLog);
        ASSERT_EQ(qs.size(), 1);
        const auto &r = qs.first();
        EXPECT_EQ(r.callsign, q.callsign);
        EXPECT_EQ(r.band, q.band);
        // SQLite stores a REAL as an 8-byte double, so the frequency must come back exactly.
        EXPECT_EQ(r.qrg, q.qrg);
        EXPECT_EQ(r.rsttx, q.rstTx);
        // Joining stops at the empty second word, so only the first one, "599", is left although a
        // third may follow.
        EXPECT_EQ(r.contestNumTx, QStringLiteral("599"));
        EXPECT_EQ(r.contestNumRx, q.numAllRx);
        EXPECT_EQ(r.note, q.note);
        EXPECT_EQ(r.locator, q.locator);
        EXPECT_EQ(r.adif, q.adif);
        EXPECT_EQ(r.iota, q.iota);
        // The stored UTC time is the QSO's instant; the logbook's own text follows its zone.
        EXPECT_EQ(r.dateTime.toSecsSinceEpoch(), q.dateTime.toSecsSinceEpoch());
        EXPECT_EQ(r.sqlDateTime, tvk::logbook::sqlDateTime(q.dateTime));
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// Python's plistlib reads the archive of the history table with the keys and
// value kinds other installations expect.
TEST_F(ContestLogFile, PlistlibReadsOurHistoryArchive)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "skipped: python3 not found";
    C_LogModel log(file.path);
    C_QsoClass q = tvk::test::fullContestQso(QStringLiteral("QX1ABC"));
    // Two texts are made absent so that the archive has to leave their keys out, which the script
    // is told to expect as "=absent".
    q.op = QString();
    q.myCallsign = QString();
    log.saveDeletedQsos({q});
    const auto rows = log.getAllFromHistory(QStringLiteral("select * from history"));
    ASSERT_TRUE(rows && rows->size() == 1);
    const QString archivePath = file.dir.filePath(QStringLiteral("history.archive"));
    QFile out(archivePath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(rows->first().qso1);
    // Closing writes out the buffered bytes; without it the script could read a file that is cut
    // short.
    out.close();

    // The script gets the archive, the root class and then one name=kind pair for each field. Its
    // exit code is the verdict.
    QStringList args{tvk::test::sourceDir() + QStringLiteral("/tests/interop/keyed_archive_plistlib.py"), archivePath,
                     QStringLiteral("C_QsoClass"), QStringLiteral("dateTime=NSDate")};
    // Fields that are not texts are named by hand with their kind, so a new number, flag or date
    // has to be added here.
    for (const char *k : {"rowid", "adif", "points1", "points2", "callArea"})
        args << QStringLiteral("%1=int").arg(QLatin1String(k));
    for (const char *k : {"qrg", "vfoA", "vfoB"})
        args << QStringLiteral("%1=real").arg(QLatin1String(k));
    args << QStringLiteral("dupe=bool");
    for (const QString &f : C_QsoClass::fieldNames()) {
        const QVariant v = q.valueForKey(f);
        // The type is still QString when the text is null, so absent texts reach this line too.
        // New text fields are picked up through fieldNames().
        if (v.typeId() == QMetaType::QString)
            args << f + (v.toString().isNull() ? QStringLiteral("=absent") : QStringLiteral("=NSString"));
    }
    QProcess p;
    p.start(python, args);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
