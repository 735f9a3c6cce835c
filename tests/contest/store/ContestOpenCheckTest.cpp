// A contest log that gained a trigger or a view after it was chosen (a synced
// folder, a shared drive) is not opened by any store, however it is named:
// its SQL never runs, and the refusal says which file and why.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "ContestStoreTestSupport.h"
#include "contest/store/C_LogModel.h"
#include "logbook/LogbookTestSupport.h"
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

TEST(ContestOpenCheck, AFieldLongerThanALogTakesRefusesItsRow)
{
    tvk::test::TempContestLog file;
    C_LogModel log(file.path);
    C_QsoClass longNote = tvk::test::contestQso(QStringLiteral("DL1LONG"));
    longNote.note = QString(40000, QLatin1Char(' '));  // stored encoded, three times as long
    EXPECT_FALSE(log.saveNewQSOtoLog(longNote).has_value());
    C_QsoList list{tvk::test::contestQso(QStringLiteral("DL2OK"), QStringLiteral("40m")), longNote};
    const SaveReport report = log.saveAllQSOsToLog(list);
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.failed, QList<qsizetype>{1});
    EXPECT_EQ(querySingle(file.path, QStringLiteral("select count(*) from logbook")), "1");
}
