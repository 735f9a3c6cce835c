// A process killed in the middle of a list save leaves a readable logbook
// holding all of that save or none of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

#include "LogbookTestSupport.h"
#include "logbook/LogModel.h"
#include "platform/Process.h"
#include "support/TestSupport.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {
constexpr int kBatch = 20000;
const char *kChildEnv = "TVK_LOGBOOK_CRASH_CHILD";
} // namespace

// Runs only inside the child process started below: saves list after list
// until it is killed.
TEST(LogbookCrashChild, SaveListsForever)
{
    const QString path = qEnvironmentVariable(kChildEnv);
    if (path.isEmpty())
        GTEST_SKIP() << "helper of LogbookCrash.KillDuringListSave";
    tvk::platform::applyProcessTimeZone(false);
    // Each run names its rounds apart, so every save can be counted on its own.
    const QString tag = qEnvironmentVariable("TVK_LOGBOOK_CRASH_TAG");
    LogModel log(path);
    for (int round = 0;; ++round) {
        QsoList list;
        list.reserve(kBatch);
        for (int i = 0; i < kBatch; ++i)
            list.append(fullQso(QStringLiteral("%1R%2N%3").arg(tag).arg(round).arg(i), i));
        fprintf(stdout, "saving %d\n", round);
        fflush(stdout);
        log.saveAllQSOsToLog(list, false);
    }
}

TEST(LogbookCrash, KillDuringListSave)
{
    int killedMidSave = 0;
    for (const bool wal : {false, true}) {
        TempLogbook file(wal);
        LogModel(file.path).openError();  // opened once: its corrections are done
        for (int delayMs : {5, 40, 150}) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildEnv), file.path);
            env.insert(QStringLiteral("TVK_LOGBOOK_CRASH_TAG"), QStringLiteral("D%1").arg(delayMs));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=LogbookCrashChild.SaveListsForever")});
            ASSERT_TRUE(child.waitForStarted(5000));
            // Wait until a save is under way, then kill without warning.
            QByteArray out;
            QElapsedTimer waited;
            waited.start();
            while (!out.contains("saving 1") && waited.elapsed() < tvk::test::kPeerDeadlineMs &&
                   child.state() != QProcess::NotRunning) {
                child.waitForReadyRead(1000);
                out += child.readAllStandardOutput();
            }
            ASSERT_TRUE(out.contains("saving 1")) << out.toStdString();
            QThread::msleep(delayMs);
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished(60000);
            // A rollback journal left behind shows the kill hit an open transaction.
            if (!wal && QFile::exists(file.path + QStringLiteral("-journal")))
                ++killedMidSave;

            // Opening it as the logbook recovers whatever the killed save left.
            LogModel after(file.path);
            EXPECT_TRUE(after.openError().isEmpty()) << after.openError().toStdString();
            EXPECT_EQ(querySingle(file.path, "pragma integrity_check"), "ok");
            const qint64 count = querySingle(file.path, "select count(*) from logbook").toLongLong();
            EXPECT_EQ(count % kBatch, 0) << "count " << count << " after " << delayMs << " ms, wal " << wal;
            // Each save landed whole: either no row of a round or all of them.
            const QString partial = querySingle(
                file.path, QStringLiteral("select count(*) from (select substr(callsign,1,instr(callsign,'N')) r, count(*) c "
                                          "from logbook group by r having c <> %1)")
                               .arg(kBatch));
            EXPECT_EQ(partial, "0");
            // Large saves rebuild the lookup indexes inside their transaction: they are all there.
            EXPECT_EQ(querySingle(file.path, "select count(*) from sqlite_master where type='index' and name like 'logbook_%'"),
                      "3");
            // The file is still usable afterwards.
            QsoClass q = fullQso("AFTER");
            EXPECT_GE(after.saveNewQSOtoLog(q), 1);
            EXPECT_EQ(after.deleteQSOs({q}), true);
        }
    }
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save";
}
