// Choosing a contest log: only a contest log of this program is taken,
// anything else changes nothing; the log left goes to the front of the
// recent list, which holds five files, each once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookTestSupport.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

class ContestOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
    }
    void TearDown() override { SetUp(); }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    QString contestLog(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(C_LogModel::createNewContestLog(path));
        return path;
    }
    QStringList stored() const { return UserDefaults::standard().stringArrayForKey(kContestRecentFilesKey); }

    QTemporaryDir dir;
    tvk::test::NotificationRecorder selected{{QStringLiteral("NewContestSelected")}};
};

TEST_F(ContestOpening, AnythingButAContestLogIsRefusedAndChangesNothing)
{
    const QString open = contestLog(QStringLiteral("open.vexl"));
    ASSERT_TRUE(tryOpenContestFile(defaults(), open).opened);
    const QStringList recentBefore = stored();

    const QString logbook = dir.filePath(QStringLiteral("log.tavl"));
    ASSERT_TRUE(tvk::logbook::LogbookFile::createNewLogbook(logbook));
    const QString newer = contestLog(QStringLiteral("newer.vexl"));
    ASSERT_TRUE(tvk::test::execSql(newer, QStringLiteral("UPDATE prefs SET value='2' WHERE entry='C_DB_Version'")));
    const QString garbage = dir.filePath(QStringLiteral("garbage.vexl"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("SQLite format 3\0 but nothing after", 34);
    g.close();
    const QString missing = dir.filePath(QStringLiteral("missing.vexl"));

    for (const QString &path : {logbook, newer, garbage, missing, dir.path(), QString()}) {
        const ContestOpenResult result = tryOpenContestFile(defaults(), path);
        EXPECT_FALSE(result.opened) << qPrintable(path);
        ASSERT_TRUE(result.alert) << qPrintable(path);
        EXPECT_EQ(result.alert->message, QStringLiteral("Not a Contest file!"));
        EXPECT_EQ(result.alert->informative, path);
        EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), open);
        EXPECT_EQ(stored(), recentBefore);
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(selected.seen.size(), 1);
}

// A contest log made by someone else may carry SQL that would run when a
// QSO is logged, or fields of megabytes: it is refused with the reason, and
// neither it nor the settings change.
TEST_F(ContestOpening, AnUnsafeContestLogIsRefusedWithTheReason)
{
    const QString open = contestLog(QStringLiteral("open.vexl"));
    ASSERT_TRUE(tryOpenContestFile(defaults(), open).opened);
    const struct {
        const char *name;
        const char *sql;
        const char *reason;
    } cases[] = {
        {"trigger.vexl",
         "INSERT INTO logbook (callsign) VALUES ('K1ABC');"
         "CREATE TRIGGER wipe AFTER INSERT ON logbook BEGIN DELETE FROM logbook WHERE id <> new.id;"
         " INSERT INTO prefs VALUES ('LotwPassword', 'planted'); END;",
         "triggers or views"},
        {"column.vexl", "ALTER TABLE logbook ADD extra TEXT;", "does not have the columns"},
        {"long.vexl", "INSERT INTO prefs VALUES ('MyCall', hex(zeroblob(40000)));", "holds a field longer"},
        {"qtc.vexl",
         "CREATE TABLE qtc (id integer, datetime datetime, callsign text, band text, mode text, qtcnumber text, "
         "time text, dxcall text, num text, points integer, trx text, sent integer, PRIMARY KEY (id));"
         "INSERT INTO qtc (callsign, dxcall) VALUES ('DL1ABC', hex(zeroblob(40000)));",
         "\"qtc\" of the file holds a field longer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = contestLog(QString::fromLatin1(c.name));
        ASSERT_TRUE(tvk::test::execSql(path, QString::fromLatin1(c.sql)));
        const QString rows = tvk::test::querySingle(path, QStringLiteral("SELECT count(*) FROM logbook"));
        const ContestOpenResult result = tryOpenContestFile(defaults(), path);
        EXPECT_FALSE(result.opened);
        ASSERT_TRUE(result.alert);
        EXPECT_TRUE(result.alert->informative.startsWith(path));
        EXPECT_TRUE(result.alert->informative.contains(QString::fromLatin1(c.reason)))
            << qPrintable(result.alert->informative);
        EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), open);
        EXPECT_EQ(tvk::test::querySingle(path, QStringLiteral("SELECT count(*) FROM logbook")), rows);
    }
    EXPECT_EQ(selected.seen.size(), 1);
}

TEST_F(ContestOpening, ALogTakenIsStoredAndAnnouncedAndTheOneLeftIsListed)
{
    const QString first = contestLog(QStringLiteral("first.vexl"));
    const QString second = contestLog(QStringLiteral("second.vexl"));
    const ContestOpenResult opened = tryOpenContestFile(defaults(), first);
    EXPECT_TRUE(opened.opened);
    EXPECT_FALSE(opened.alert);
    EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), first);
    EXPECT_TRUE(stored().isEmpty());  // nothing was open before

    ASSERT_TRUE(tryOpenContestFile(defaults(), second).opened);
    EXPECT_EQ(stored(), QStringList{first});
    // Reopening the open log lists it: the key held that same file.
    ASSERT_TRUE(tryOpenContestFile(defaults(), second).opened);
    EXPECT_EQ(stored(), (QStringList{second, first}));
    EXPECT_EQ(selected.seen, (QStringList{QStringLiteral("NewContestSelected"), QStringLiteral("NewContestSelected"),
                                          QStringLiteral("NewContestSelected")}));
}

TEST_F(ContestOpening, TheRecentListHoldsFiveFilesEachOnce)
{
    QStringList logs;
    for (int i = 0; i < 7; ++i)
        logs.append(contestLog(QStringLiteral("r%1.vexl").arg(i)));
    for (const QString &log : logs)
        ASSERT_TRUE(tryOpenContestFile(defaults(), log).opened);
    // r6 is open; r5 to r1 are the five before it, r0 fell off.
    EXPECT_EQ(stored(), (QStringList{logs[5], logs[4], logs[3], logs[2], logs[1]}));

    // r3 again, by another spelling of its path: it moves to the front once.
    ASSERT_TRUE(tryOpenContestFile(defaults(), dir.path() + QStringLiteral("/./r3.vexl")).opened);
    ASSERT_TRUE(tryOpenContestFile(defaults(), logs[0]).opened);
    EXPECT_EQ(stored(), (QStringList{logs[3], logs[6], logs[5], logs[4], logs[2]}));

    // A file that is gone leaves the menu and the stored list silently.
    ASSERT_TRUE(QFile::remove(logs[5]));
    const QStringList menu = recentContestFiles(defaults());
    EXPECT_EQ(menu, (QStringList{logs[3], logs[6], logs[4], logs[2]}));
    EXPECT_EQ(stored(), menu);

    // Items open by their position; a position past the end does nothing.
    const ContestOpenResult none = openRecentContestFile(defaults(), menu.size());
    EXPECT_FALSE(none.opened);
    EXPECT_FALSE(none.alert);
    ASSERT_TRUE(openRecentContestFile(defaults(), 1).opened);
    EXPECT_EQ(defaults().stringForKey(kContestLogFileKey), logs[6]);
    EXPECT_EQ(stored().first(), logs[0]);
}

} // namespace
