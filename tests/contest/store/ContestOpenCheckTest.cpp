// A contest log that gained a trigger or a view after it was chosen (a synced
// folder, a shared drive) is not opened by any store, however it is named:
// its SQL never runs, and the refusal says which file and why.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sqlite3.h>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::test::execSql;
using tvk::test::querySingle;

TEST(ContestOpenCheck, ALogThatGainedATriggerAfterItWasChosenIsRefusedAtStart)
{
    tvk::test::TempContestLog file;
    {
        C_LogModel chosen(file.path);
        C_QsoClass a = tvk::test::contestQso(QStringLiteral("DL1AAA"));
        ASSERT_TRUE(chosen.saveNewQSOtoLog(a).has_value());
    }
    auto &d = tvk::platform::UserDefaults::standard();
    d.setString(QStringLiteral("ContestLogFileUrlStringSecured"), file.path);
    ASSERT_TRUE(execSql(file.path, QStringLiteral("CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN "
                                                  "DELETE FROM logbook WHERE id <> new.id; "
                                                  "INSERT INTO prefs (entry, value) VALUES ('planted', 'yes'); END")));
    QObject observer;
    QStringList told;
    tvk::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, tvk::notif::LogFileRefused, [&](const QVariant &v) { told = v.toStringList(); });

    C_LogModel atStart;  // the log named by the settings, as at a start
    EXPECT_TRUE(atStart.logFilePath().isEmpty());
    EXPECT_TRUE(atStart.openError().contains(QLatin1String("triggers or views"))) << atStart.openError().toStdString();
    C_QsoClass b = tvk::test::contestQso(QStringLiteral("DL2BBB"), QStringLiteral("40m"));
    EXPECT_FALSE(atStart.saveNewQSOtoLog(b).has_value());
    // The same for a store given the file itself (a recent file, a script).
    C_LogModel named(file.path);
    EXPECT_TRUE(named.logFilePath().isEmpty());
    EXPECT_FALSE(named.saveNewQSOtoLog(b).has_value());

    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from logbook")), "1");
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='planted'")), "0");
    // Told once, on the main thread, with the file and the reason.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !told.isEmpty(); }, 10000));
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.at(0), QFileInfo(file.path).absoluteFilePath());
    EXPECT_TRUE(told.at(1).contains(QLatin1String("triggers or views")));

    // Repaired, it opens; planted again, it is told again.
    ASSERT_TRUE(execSql(file.path, QStringLiteral("DROP TRIGGER planted")));
    EXPECT_FALSE(C_LogModel(file.path).logFilePath().isEmpty());
    ASSERT_TRUE(execSql(file.path, QStringLiteral("CREATE VIEW planted AS SELECT * FROM logbook")));
    told.clear();
    EXPECT_TRUE(C_LogModel(file.path).logFilePath().isEmpty());
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !told.isEmpty(); }, 10000));
    d.removeObject(QStringLiteral("ContestLogFileUrlStringSecured"));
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
    const bool ok = sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace

TEST(ContestOpenCheck, SqlThatAnotherProgramAddsWhileTheLogIsOpenNeverRuns)
{
    // The store keeps its write connection open between jobs: the planted
    // SQL arrives while that connection lives. Each piece would delete the
    // other QSO and write a settings row "pwned" if it ran.
    const struct {
        const char *what;
        const char *sql;
        std::function<bool(C_LogModel &, C_QsoClass &spare)> write;
    } cases[] = {
        {"an insert trigger",
         "CREATE TRIGGER planted AFTER INSERT ON logbook BEGIN DELETE FROM logbook WHERE id <> new.id; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](C_LogModel &log, C_QsoClass &) {
             C_QsoClass q = tvk::test::contestQso(QStringLiteral("DL3NEW"), QStringLiteral("15m"));
             return log.saveNewQSOtoLog(q).has_value();
         }},
        {"an update trigger",
         "CREATE TRIGGER planted AFTER UPDATE ON logbook BEGIN DELETE FROM logbook WHERE id <> new.id; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](C_LogModel &log, C_QsoClass &spare) {
             spare.rstRx = QStringLiteral("579");
             return log.updateQSO(spare);
         }},
        {"a delete trigger",
         "CREATE TRIGGER planted BEFORE DELETE ON logbook BEGIN DELETE FROM logbook; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](C_LogModel &log, C_QsoClass &spare) { return log.deleteQSOs({spare}); }},
        {"a trigger on the settings",
         "CREATE TRIGGER planted AFTER INSERT ON prefs WHEN new.entry <> 'pwned' BEGIN DELETE FROM logbook; "
         "INSERT INTO prefs (entry, value) VALUES ('pwned', 'yes'); END",
         [](C_LogModel &log, C_QsoClass &) { return log.updatePrefs(QStringLiteral("Operators"), QStringLiteral("DL1A")); }},
        {"a view",
         "CREATE VIEW planted AS SELECT * FROM logbook",
         [](C_LogModel &log, C_QsoClass &) {
             C_QsoClass q = tvk::test::contestQso(QStringLiteral("DL3NEW"), QStringLiteral("15m"));
             return log.saveNewQSOtoLog(q).has_value();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tvk::test::TempContestLog file;
        C_LogModel log(file.path);
        C_QsoClass a = tvk::test::contestQso(QStringLiteral("DL1AAA"));
        C_QsoClass spare = tvk::test::contestQso(QStringLiteral("DL2BBB"), QStringLiteral("40m"));
        ASSERT_TRUE(log.saveNewQSOtoLog(a).has_value());
        const auto id = log.saveNewQSOtoLog(spare);
        ASSERT_TRUE(id.has_value());
        spare.rowid = *id;
        ASSERT_TRUE(foreignExec(file.path, c.sql));

        EXPECT_FALSE(c.write(log, spare));
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from logbook")), "2");
        EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from prefs where entry='pwned'")), "0");
    }
}

// A field holds at most 64 KiB in UTF-8 bytes as the log stores it: the
// longest the log can be opened with again is taken by every write, one byte
// more refuses the row or the change.
TEST(ContestOpenCheck, AFieldLongerThanALogTakesRefusesItsRow)
{
    tvk::test::TempContestLog file;
    C_LogModel log(file.path);
    const QString longest(tvk::logbook::kMaxFieldLength / 2, QChar(u'ä'));  // 65,536 bytes
    const QString over = longest + QLatin1Char('a');
    C_QsoClass longNote = tvk::test::contestQso(QStringLiteral("DL1LONG"));
    longNote.note = QString(40000, QLatin1Char(' '));  // stored encoded, three times as long
    EXPECT_FALSE(log.saveNewQSOtoLog(longNote).has_value());
    C_QsoClass longOp = tvk::test::contestQso(QStringLiteral("DL2LONG"), QStringLiteral("15m"));
    longOp.op = over;
    EXPECT_FALSE(log.saveNewQSOtoLog(longOp).has_value());
    C_QsoList list{tvk::test::contestQso(QStringLiteral("DL2OK"), QStringLiteral("40m")), longNote, longOp};
    list[0].op = longest;
    const SaveReport report = log.saveAllQSOsToLog(list);
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.failed, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from logbook")), "1");

    C_QsoClass stored = log.getAllQsos().value().value(0);
    ASSERT_EQ(stored.op, longest);
    stored.op = over;
    EXPECT_FALSE(log.updateQSO(stored));
    EXPECT_FALSE(log.updateLogbookField(QStringLiteral("op"), stored.rowid, over));
    EXPECT_FALSE(log.updateLogbookField(QStringLiteral("note"), stored.rowid, QString(21846, QLatin1Char(' '))));
    EXPECT_TRUE(log.updateLogbookField(QStringLiteral("note"), stored.rowid, QString(21845, QLatin1Char(' '))));
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select length(cast(op as blob)) from logbook")), "65536");
    QString refusal;
    EXPECT_TRUE(C_LogModel::checkIfContestLogFile(file.path, &refusal)) << refusal.toStdString();
}
