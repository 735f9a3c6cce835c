// The logbook file: template, upgrades, one-time corrections, file checks.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QVariant>

#include "LogbookTestSupport.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/UserDefaults.h"
#include "support/MainLoopWatch.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {

const QStringList kAllColumns = {
    "id",       "date",      "time",       "callsign", "band",       "qrg",      "mode",       "rsttx",     "rstrx",
    "qsl",      "lotwqsl",   "eqsl",       "dxcc",     "cq",         "itu",      "cnt",        "state",     "note",
    "locator",  "manager",   "qslindate",  "qsloutdate", "datetime", "iota",     "satname",    "satmode",   "satrxband",
    "power",    "dxccadif",  "name",       "qth",      "prefix",     "county",   "clublog",    "arrlcredit", "user_1",
    "user_2",   "user_3",    "user_4",     "credits",  "iotacredits"};

// A logbook as the first version of the program wrote it.
QString makeVersion1(const QString &path, const QString &ituColumn = QStringLiteral("itu TEXT"))
{
    QString schema = QStringLiteral(
        "CREATE TABLE logbook (id INTEGER PRIMARY KEY, date TEXT, time TEXT, callsign TEXT, band TEXT, qrg TEXT,"
        " mode TEXT, rsttx TEXT, rstrx TEXT, qsl TEXT, lotwqsl TEXT, eqsl TEXT, dxcc TEXT, cq TEXT, itu TEXT,"
        " cnt TEXT, state TEXT, note TEXT, locator TEXT, manager TEXT, qslindate TEXT, qsloutdate TEXT,"
        " datetime TEXT, iota TEXT, satname TEXT, satmode TEXT, satrxband TEXT, power TEXT, dxccadif INTEGER,"
        " name TEXT, qth TEXT, prefix TEXT, county TEXT, clublog TEXT, arrlcredit INTEGER);"
        "CREATE TABLE prefs (entry TEXT UNIQUE, value TEXT);"
        "CREATE TABLE dxlist (dxcc TEXT, info TEXT, dxccadif INTEGER UNIQUE);"
        "CREATE TABLE data (id INTEGER PRIMARY KEY, callsign TEXT, name TEXT, data BLOB, type TEXT, datetime TEXT);"
        "INSERT INTO prefs VALUES ('appname','Tavrikon');"
        "INSERT INTO prefs VALUES ('dbversion','1');");
    schema.replace(QStringLiteral(" itu TEXT,"), QLatin1Char(' ') + ituColumn + QLatin1Char(','));
    EXPECT_TRUE(execSql(path, schema));
    return path;
}

// One QSO row of the old layout.
void addOldRow(const QString &path, int adif, const QString &itu, const QString &county, const QString &state = "x")
{
    EXPECT_TRUE(execSql(path, QStringLiteral("INSERT INTO logbook (callsign,itu,dxccadif,county,state,datetime)"
                                             " VALUES ('T%1','%2',%1,'%3','%4','2020-01-01 00:00:00')")
                                  .arg(adif)
                                  .arg(itu, county, state)));
}

} // namespace

TEST(LogbookFile, TemplateHasTheTablesInOrder)
{
    TempLogbook log;
    EXPECT_EQ(columnNames(log.path, "logbook"), kAllColumns);
    EXPECT_EQ(columnNames(log.path, "prefs"), (QStringList{"entry", "value"}));
    EXPECT_EQ(columnNames(log.path, "dxlist"), (QStringList{"dxcc", "info", "dxccadif"}));
    EXPECT_EQ(columnNames(log.path, "data"), (QStringList{"id", "callsign", "name", "data", "type", "datetime"}));
    EXPECT_EQ(querySingle(log.path, "select value from prefs where entry='appname'"), "Tavrikon");
    EXPECT_EQ(querySingle(log.path, "select value from prefs where entry='dbversion'"), "4");
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(QLatin1String(kLogbookColumns[i]), kAllColumns[i]);
    EXPECT_TRUE(LogbookFile::checkIfLogFile(log.path));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(log.dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(LogbookFile, Version1IsUpgradedAndCorrectedOnce)
{
    QTemporaryDir dir;
    const QString path = makeVersion1(dir.path() + "/old.tavl");
    addOldRow(path, 112, "63", "x");
    addOldRow(path, -112, "63", "x");
    addOldRow(path, 104, "37", "x");
    addOldRow(path, 37, "11", "x");
    addOldRow(path, 141, "73", "x");
    addOldRow(path, 177, "45", "x", "99");
    addOldRow(path, 230, "28", "Müller Co");
    addOldRow(path, 231, "28", "50% off");  // does not decode: left alone
    addOldRow(path, 232, "28", "(null)");   // no county: must not become a text

    {
        LogModel log(path);
        EXPECT_TRUE(log.openError().isEmpty()) << log.openError().toStdString();
    }
    EXPECT_EQ(columnNames(path, "logbook"), kAllColumns);
    EXPECT_EQ(querySingle(path, "select value from prefs where entry='dbversion'"), "4");
    struct Expect {
        const char *sql;
        const char *value;
    };
    const Expect expected[] = {
        {"select itu from logbook where dxccadif=112", "14"},
        {"select itu from logbook where dxccadif=-112", "63"},
        {"select itu from logbook where dxccadif=104", "14"},
        {"select itu from logbook where dxccadif=37", "12"},
        {"select itu from logbook where dxccadif=141", "16"},
        {"select state from logbook where dxccadif=177", "10"},
        {"select county from logbook where dxccadif=177", "10007"},
        {"select county from logbook where dxccadif=230", "Müller%20Co"},
        {"select county from logbook where dxccadif=231", "50% off"},
        {"select county from logbook where dxccadif=232", "(null)"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(querySingle(path, e.sql), QString::fromUtf8(e.value)) << e.sql;
    for (const char *marker : {"countyUpdate2017", "ItuUpdateCe2019", "ItuUpdateCp2019", "ItuUpdateTI9", "CountyUpdate2022"})
        EXPECT_EQ(querySingle(path, QStringLiteral("select value from prefs where entry='%1'").arg(marker)), "Done");

    // A second open finds the markers and changes nothing more.
    execSql(path, "update logbook set itu='63' where dxccadif=112");
    {
        LogModel again(path);
        again.openError();  // the opening is done
    }
    EXPECT_EQ(querySingle(path, "select itu from logbook where dxccadif=112"), "63");
    // Existing rows read back through the new columns.
    LogModel log(path);
    const auto rows = log.getQSOsFromQueryString("select * from logbook where dxccadif=230");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].county, "Müller Co");
    EXPECT_EQ(rows[0].user_1, "");
    EXPECT_EQ(rows[0].iotaCredits, "");
    const auto noCounty = log.getQSOsFromQueryString("select * from logbook where dxccadif=232");
    ASSERT_EQ(noCounty.size(), 1);
    EXPECT_EQ(noCounty[0].county, "");
}

TEST(LogbookFile, FailedUpgradeKeepsTheVersion)
{
    QTemporaryDir dir;
    const QString path = makeVersion1(dir.path() + "/half.tavl");
    // A column of the next version is there already, so that upgrade cannot run.
    ASSERT_TRUE(execSql(path, "ALTER TABLE logbook ADD user_3 VARCHAR"));
    LogModel log(path);
    EXPECT_FALSE(log.openError().isEmpty());
    EXPECT_TRUE(log.logFilePath().isEmpty());  // not used on a schema it does not know
    EXPECT_EQ(querySingle(path, "select value from prefs where entry='dbversion'"), "1");
    // Rolled back as a whole: user_1 was not added either.
    EXPECT_FALSE(columnNames(path, "logbook").contains("user_1"));
}

TEST(LogbookFile, FailedCorrectionWritesNoMarker)
{
    QTemporaryDir dir;
    // The correction's statement fails (a file with a trigger would not be
    // opened at all: a constraint refuses the new value instead); its marker
    // must not claim it was done.
    const QString path = makeVersion1(dir.path() + "/fix.tavl", "itu TEXT CHECK (itu <> '14')");
    addOldRow(path, 112, "63", "x");
    {
        LogModel log(path);
        log.openError();  // the opening is done
    }
    EXPECT_EQ(querySingle(path, "select value from prefs where entry='ItuUpdateCe2019'"), "<no row>");
    EXPECT_EQ(querySingle(path, "select value from prefs where entry='CountyUpdate2022'"), "Done");
    ASSERT_TRUE(execSql(path, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
                              "' CHECK (itu <> ''14'')', '') WHERE name = 'logbook'; PRAGMA writable_schema = OFF;"));
    {
        LogModel log(path);
        log.openError();
    }
    EXPECT_EQ(querySingle(path, "select value from prefs where entry='ItuUpdateCe2019'"), "Done");
    EXPECT_EQ(querySingle(path, "select itu from logbook where dxccadif=112"), "14");
}

TEST(LogbookFile, CheckIfLogFile)
{
    QTemporaryDir dir;
    TempLogbook good;
    EXPECT_TRUE(LogbookFile::checkIfLogFile(good.path));
    EXPECT_EQ(LogbookFile::numberOfQsInLogbook(good.path), 0);

    const QString v5 = dir.path() + "/v5.tavl";
    QFile::copy(good.path, v5);
    execSql(v5, "update prefs set value='5' where entry='dbversion'");

    const QString contest = dir.path() + "/contest.vexl";
    execSql(contest, "CREATE TABLE prefs (entry TEXT UNIQUE, value TEXT); INSERT INTO prefs VALUES ('appname','Tavrikon');"
                     "INSERT INTO prefs VALUES ('C_DB_Version','1');");

    const QString foreign = dir.path() + "/foreign.tavl";
    QFile::copy(good.path, foreign);
    execSql(foreign, "update prefs set value='OtherLogger' where entry='appname'");

    const QString text = dir.path() + "/notes.txt";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just text that is long enough to be a header................");
    f.close();

    const QString missing = dir.path() + "/missing.tavl";
    for (const QString &p : {v5, contest, foreign, text, missing})
        EXPECT_FALSE(LogbookFile::checkIfLogFile(p)) << p.toStdString();
    EXPECT_EQ(LogbookFile::numberOfQsInLogbook(missing), 0);
    EXPECT_EQ(LogbookFile::numberOfQsInLogbook(text), 0);
    // Checking never creates a file.
    EXPECT_FALSE(QFile::exists(missing));

    // A damaged logbook says so; a file of another kind is not called damaged.
    const QString damaged = dir.path() + "/damaged.tavl";
    QFile::copy(good.path, damaged);
    const qint64 pageSize = querySingle(damaged, "pragma page_size").toLongLong();
    const qint64 prefsPage = querySingle(damaged, "select rootpage from sqlite_master where name = 'prefs'").toLongLong();
    ASSERT_GT(prefsPage, 1);
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::ReadWrite));
    d.seek((prefsPage - 1) * pageSize);
    d.write(QByteArray(int(pageSize), '\xA5'));
    d.close();
    QString refusal;
    EXPECT_FALSE(LogbookFile::checkIfLogFile(damaged, &refusal));
    EXPECT_TRUE(refusal.startsWith("The file is damaged: ")) << refusal.toStdString();
    for (const QString &p : {text, foreign}) {
        refusal.clear();
        EXPECT_FALSE(LogbookFile::checkIfLogFile(p, &refusal));
        EXPECT_EQ(refusal, QString()) << p.toStdString();
    }
}

// A logbook from someone else may carry SQL of its maker, columns the
// readers would take by the wrong position, or fields of megabytes: it is
// refused whole, with the reason, and the check changes nothing in it.
TEST(LogbookFile, UnsafeLogbooksAreRefusedWithTheReason)
{
    const QString bigCall = QStringLiteral("'DL' || hex(zeroblob(40000))");  // 80,002 characters
    QStringList columns;
    for (const char *c : kLogbookColumns)
        columns << QLatin1String(c);
    // Every column in its place, but the paper QSL letter computed by the file.
    const QByteArray computedQsl =
        remakeWithComputedColumn(QStringLiteral("logbook"), columns, QStringLiteral("qsl"), QStringLiteral("'X'")).toUtf8();
    struct Case {
        const char *name;
        const char *sql;
        const char *reason;  // empty: accepted
    } cases[] = {
        {"a logbook of this program", "", ""},
        {"a trigger", "CREATE TRIGGER wipe AFTER INSERT ON logbook BEGIN DELETE FROM logbook; "
                      "INSERT INTO prefs VALUES ('ClublogCallsign','X'); END;",
         "triggers or views"},
        {"a trigger on the settings", "CREATE TRIGGER t BEFORE UPDATE ON prefs BEGIN SELECT 1; END;", "triggers or views"},
        {"a view", "CREATE VIEW v AS SELECT * FROM logbook;", "triggers or views"},
        {"a column more", "ALTER TABLE logbook ADD extra VARCHAR;", "\"logbook\" of the file does not have the columns"},
        {"a computed column", "ALTER TABLE logbook ADD g AS (1);", "does not have the columns"},
        {"a computed column in its place", computedQsl.constData(), "\"logbook\" of the file does not have the columns"},
        {"a column less", "ALTER TABLE logbook DROP COLUMN iotacredits;", "does not have the columns"},
        {"settings of another shape",
         "DROP TABLE prefs; CREATE TABLE prefs (entry, value, more); INSERT INTO prefs VALUES ('appname','Tavrikon',1);"
         "INSERT INTO prefs VALUES ('dbversion','4',1);",
         "\"prefs\" of the file does not have the columns"},
        {"a call over 64 KiB", "INSERT INTO logbook (callsign) VALUES (%1);", "\"logbook\" of the file holds a field longer"},
        // Pages of short QSOs before and after it: the page statistics cover the whole table.
        {"a call over 64 KiB among thousands of QSOs",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
         " INSERT INTO logbook (callsign, note) SELECT 'DL' || i, hex(zeroblob(60)) FROM n;"
         "INSERT INTO logbook (callsign) VALUES (%1);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
         " INSERT INTO logbook (callsign, note) SELECT 'F' || i, hex(zeroblob(60)) FROM n;",
         "\"logbook\" of the file holds a field longer"},
        {"a setting over 64 KiB", "INSERT INTO prefs VALUES ('MyCall', %1);", "\"prefs\" of the file holds a field longer"},
        {"a blob over 64 KiB", "INSERT INTO logbook (note) VALUES (zeroblob(70000));", "holds a field longer"},
        // About a thousand QSOs waiting for Club Log while offline.
        {"a Club Log queue of 250 KB", "INSERT INTO prefs VALUES ('dataforclublog', hex(zeroblob(125000)));", ""},
        {"a Club Log queue over 16 MiB", "INSERT INTO prefs VALUES ('dataforclublog', zeroblob(17000000));",
         "\"prefs\" of the file holds a field longer"},
        {"another setting named like the queue", "INSERT INTO prefs VALUES ('dataforclublogX', hex(zeroblob(40000)));",
         "\"prefs\" of the file holds a field longer"},
        {"an entry name over 64 KiB", "INSERT INTO prefs VALUES ('dataforclublog' || hex(zeroblob(40000)), '');",
         "\"prefs\" of the file holds a field longer"},
        {"a field of exactly 64 KiB", "INSERT INTO logbook (note) VALUES (hex(zeroblob(32768)));", ""},
        {"a country note over 64 KiB", "INSERT INTO dxlist VALUES ('DL', %1, 230);",
         "\"dxlist\" of the file holds a field longer"},
        {"country notes under a column name with a quote",
         "DROP TABLE dxlist; CREATE TABLE dxlist (\"a\"\"b\" VARCHAR); INSERT INTO dxlist VALUES (%1);",
         "\"dxlist\" of the file holds a field longer"},
        {"country notes that are no plain table",
         "DROP TABLE dxlist; CREATE VIRTUAL TABLE dxlist USING fts5(dxcc, info, dxccadif);",
         "\"dxlist\" of the file does not have the columns"},
        {"no country notes yet", "DROP TABLE dxlist;", ""},
        {"a media record over 64 KiB", "INSERT INTO data (callsign, data) VALUES ('DL1ABC', zeroblob(70000));", ""},
        {"an older version with its columns",
         "ALTER TABLE logbook DROP COLUMN iotacredits; ALTER TABLE logbook DROP COLUMN credits;"
         "UPDATE prefs SET value='2' WHERE entry='dbversion';",
         ""},
        // An upgrade cut short before it raised the version: the opening completes it.
        {"an older version with the newer columns", "UPDATE prefs SET value='2' WHERE entry='dbversion';", ""},
        {"an older version with a newer column out of its place",
         "ALTER TABLE logbook DROP COLUMN iotacredits; ALTER TABLE logbook DROP COLUMN credits;"
         "ALTER TABLE logbook ADD iotacredits VARCHAR; UPDATE prefs SET value='2' WHERE entry='dbversion';",
         "does not have the columns"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempLogbook log;
        ASSERT_TRUE(execSql(log.path, QString::fromLatin1(c.sql).replace(QLatin1String("%1"), bigCall)));
        QFile f(log.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QString refusal;
        EXPECT_EQ(LogbookFile::checkIfLogFile(log.path, &refusal), !*c.reason);
        if (*c.reason)
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.reason))) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "the check wrote to the file";
    }
}

// A call of 50 MB is refused before it is read: memory stays where it was.
TEST(LogbookFile, AFieldOfMegabytesIsRefusedWithoutReadingIt)
{
    TempLogbook log;
    ASSERT_TRUE(execSql(log.path, "INSERT INTO logbook (callsign, datetime) VALUES ('DL1ABC', '2024-05-01 12:00:00');"
                                  "INSERT INTO prefs VALUES ('MyCall', hex(zeroblob(25000000)));"));
    MainLoopWatch watch;
    QString refusal;
    EXPECT_FALSE(LogbookFile::checkIfLogFile(log.path, &refusal));
    EXPECT_TRUE(refusal.contains("holds a field longer than 64 KiB")) << refusal.toStdString();
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
}

// A logbook handed over is read whole for its fields' lengths once: while
// only this program writes it, the next check (also at the next start, from
// what the quit kept) reads its schema only; a change by anyone else, or a
// kept note that no longer fits the file, brings the whole check back.
TEST(LogbookFile, AHandedOverLogbookIsReadWholeOnlyUntilSomeoneElseChangesIt)
{
    auto &d = tvk::platform::UserDefaults::standard();
    d.removeObject("CheckedLogbookFiles");
    TempLogbook file;
    QString refusal;
    ASSERT_TRUE(LogbookFile::checkHandedOverLogbook(file.path, &refusal)) << refusal.toStdString();
    // Kept for the next start with the file as it stands.
    ASSERT_EQ(d.dictionaryForKey("CheckedLogbookFiles").size(), 1);
    // This program's own writes keep it so.
    {
        LogModel log(file.path);
        QsoClass q = fullQso(QStringLiteral("DL1OWN"));
        ASSERT_GT(log.saveNewQSOtoLog(q), 0);
    }
    LogbookFile::keepCheckedLogbooks();
    const QVariant kept = d.dictionaryForKey("CheckedLogbookFiles").first();
    EXPECT_TRUE(LogbookFile::checkHandedOverLogbook(file.path, &refusal));
    // Someone else plants a field of 70,000 characters: refused again, by its length.
    ASSERT_TRUE(execSql(file.path, "INSERT INTO logbook (callsign, note) VALUES ('DL1BIG', hex(zeroblob(35000)));"));
    EXPECT_FALSE(LogbookFile::checkHandedOverLogbook(file.path, &refusal));
    EXPECT_TRUE(refusal.contains(QLatin1String("longer"))) << refusal.toStdString();
    // A note kept for the file before that change does not let it through either.
    d.setObject("CheckedLogbookFiles", QVariantMap{{d.dictionaryForKey("CheckedLogbookFiles").firstKey(), kept}});
    EXPECT_FALSE(LogbookFile::checkHandedOverLogbook(file.path, &refusal));
    d.removeObject("CheckedLogbookFiles");
}
