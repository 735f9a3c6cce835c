// The program on a large logbook, generated in the test's own folder: a search
// by call, an export cancelled and one completed, and every menu of the menu
// bar opened, while the main loop is watched; and the program started with
// the logbook on its command line, searching, exporting and logging while
// another program keeps the disk busy. Nothing may stall the main loop over
// 100 ms, and memory stays well below what holding the logbook would take.
//
// The size comes from TVK_BIG_LOGBOOK_QSOS; without it the suite is skipped
// (CTest runs it as app.big_logbook_xvfb with 100,000 QSOs on real windows
// of an Xvfb server, and with TAVRIKON_BIG_TESTS=ON also with 1,000,000).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/LogModel.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/LogbookGenerator.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk;

namespace {

constexpr double kLongestStallMs = 100.0;

class BigLogbook : public ::testing::Test {
protected:
    void SetUp() override
    {
        qsos = qEnvironmentVariableIntValue("TVK_BIG_LOGBOOK_QSOS");
        if (qsos <= 0)
            GTEST_SKIP() << "TVK_BIG_LOGBOOK_QSOS is not set (CTest's app.big_logbook_xvfb sets it)";
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("big.tavl");
        QElapsedTimer made;
        made.start();
        QString error;
        ASSERT_TRUE(test::makeGeneratedLogbook(path, qsos, &error)) << error.toStdString();
        std::printf("generated %lld QSOs in %lld ms\n", qsos, made.elapsed());
        logbook::LogModel(path).updatePrefs("DxUpdate_2020_1", "Okay");
        auto &d = platform::UserDefaults::standard();
        // Nothing here may leave this machine.
        d.setString("HamQthXmlHost", "http://127.0.0.1:1");
        d.setString("ClublogApiBase", "http://127.0.0.1:1");
    }
    // The program started as the settings name the logbook, or (as a file
    // manager opens it) with the logbook on its command line.
    void startProgram(bool onCommandLine)
    {
        if (!onCommandLine)
            platform::UserDefaults::standard().setString(app::kLogFileKey, path);
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        if (onCommandLine)
            delegate->openFile(path);
        QElapsedTimer start;
        start.start();
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        w = delegate->mainWindow()->controller();
        w->revealExportFile = [](const QString &) {};
        std::printf("started in %lld ms\n", start.elapsed());
    }
    void waitForTheTable()
    {
        QElapsedTimer start;
        start.start();
        ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() > 0; }, 120000));
        std::printf("the table shown %lld ms later\n", start.elapsed());
    }
    void TearDown() override
    {
        delegate.reset();
        logbook::LogModel::readQueue().waitForDone();
        test::clearDefaults();
    }

    qint64 qsos = 0;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller *w = nullptr;
};

TEST_F(BigLogbook, SearchExportAndMenusNeverStallTheMainLoop)
{
    startProgram(false);
    waitForTheTable();
    app::MainWindow *mw = delegate->mainWindow();
    test::MainLoopWatch watch;

    // A search by call: the first rows come soon, the window answers meanwhile.
    QElapsedTimer t;
    t.start();
    w->searchSearchCallsign->setText("DL1A");
    w->actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([this] { return !w->searchIsRunning(); }, 120000));
    std::printf("search by call: %d QSOs in %lld ms\n", w->tableModel()->rowCount(), t.elapsed());
    ASSERT_GT(w->tableModel()->rowCount(), 0);
    for (int r = 0; r < w->tableModel()->rowCount(); ++r)
        ASSERT_TRUE(w->tableModel()->qsoAt(r).callsign.contains("DL1A", Qt::CaseInsensitive));
    // A second search cancels the first: only its own rows are shown.
    w->searchSearchCallsign->setText("JA");
    w->actionSearchItemChanged();
    w->searchSearchCallsign->setText("JA2B");
    w->actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([this] { return !w->searchIsRunning(); }, 120000));
    ASSERT_GT(w->tableModel()->rowCount(), 0);
    for (int r = 0; r < w->tableModel()->rowCount(); ++r)
        ASSERT_TRUE(w->tableModel()->qsoAt(r).callsign.startsWith("JA2B"));
    w->searchSearchCallsign->clear();
    w->actionSearchItemChanged();
    ASSERT_EQ(w->labelLogMode->text(), "Logging Mode");
    w->tableLog->clearSelection();

    // The export of the whole logbook: cancelled, then completed.
    const QString target = dir.filePath("all.adi");
    w->chooseExportPath = [&](bool) { return target; };
    w->menuLogExportAdif();
    ASSERT_TRUE(w->exportIsRunning());
    QPointer<QProgressDialog> progress = mw->findChild<QProgressDialog *>("exportProgress");
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !progress || progress->value() > 0; }, 120000));
    ASSERT_NE(progress->findChild<QPushButton *>(), nullptr);
    progress->findChild<QPushButton *>()->click();  // its Cancel button
    ASSERT_TRUE(test::waitUntil([this] { return !w->exportIsRunning(); }, 120000));
    // Cancelled in time, nothing is written; a job that had just ended left the whole file.
    if (QFile::exists(target)) {
        QFile late(target);
        ASSERT_TRUE(late.open(QIODevice::ReadOnly));
        late.seek(late.size() - 200);
        EXPECT_TRUE(late.readAll().contains("<eor>"));
        std::printf("the export had ended before Cancel\n");
    }
    QFile::remove(target);
    t.restart();
    w->menuLogExportAdif();
    ASSERT_TRUE(test::waitUntil([this] { return !w->exportIsRunning(); }, 300000));
    std::printf("export: %lld bytes in %lld ms\n", QFile(target).size(), t.elapsed());
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    out.seek(out.size() - 200);
    EXPECT_TRUE(out.readAll().contains("<eor>"));

    // Every menu of the menu bar, opened and closed; the counts are there once counted.
    for (QAction *top : mw->menuBar()->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        t.restart();
        menu->popup(mw->mapToGlobal(QPoint(10, 10)));
        const qint64 opened = t.elapsed();
        test::settleEvents(20, 200);
        menu->hide();
        EXPECT_LT(opened, 100) << menu->title().toStdString();
    }
    QAction *exportItem = mw->menuAction("menuLogExportAdif");
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        mw->validateMenus();
        return exportItem->text().endsWith(QStringLiteral("\t%1").arg(qsos));
    }, 120000));

    std::printf("longest stall %.1f ms, peak growth %lld MB\n", watch.longestStallMs(),
                watch.peakGrowthBytes() / (1024 * 1024));
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs);
    // Far below the logbook held whole (about 1.2 KB a QSO).
    EXPECT_LT(watch.peakGrowthBytes(), qint64(64) * 1024 * 1024 + qsos * 300);
}

// Another program keeps the disk busy with synced writes (in the test's own
// folder) while the program starts with the logbook on its command line (as
// a file manager opens it), searches, exports through the save panel and
// logs ten QSOs: the main loop never waits for the disk.
TEST_F(BigLogbook, ABusyDiskNeverStallsTheMainLoop)
{
    QProcess busy;
    busy.setWorkingDirectory(dir.path());
    busy.start("bash", {"-c", "while :; do dd if=/dev/zero of=busy.bin bs=1M count=32 conv=fsync status=none; done"});
    ASSERT_TRUE(busy.waitForStarted(10000));
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(dir.filePath("busy.bin")).size() > 0; }, 30000));
    struct StopBusy {
        QProcess &p;
        ~StopBusy()
        {
            p.kill();
            p.waitForFinished(10000);
        }
    } stopBusy{busy};

    startProgram(true);
    test::MainLoopWatch watch;
    ASSERT_TRUE(test::waitUntil([this] { return platform::UserDefaults::standard().stringForKey(app::kLogFileKey) == path; },
                                120000));
    waitForTheTable();
    app::MainWindow *mw = delegate->mainWindow();

    // A search by call.
    w->searchSearchCallsign->setText("DL1A");
    w->actionSearchItemChanged();
    ASSERT_TRUE(test::waitUntil([this] { return !w->searchIsRunning(); }, 120000));
    ASSERT_GT(w->tableModel()->rowCount(), 0);
    w->searchSearchCallsign->clear();
    w->actionSearchItemChanged();
    w->tableLog->clearSelection();

    // The export of the whole logbook, its file chosen in the save panel.
    const QString target = dir.filePath("all.adi");
    bool answered = false;
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        if (auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Typed into the name field: selectFile leaves that field alone
            // once it holds the focus, and Save then has no name to take.
            if (auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(target);
            else
                panel->selectFile(target);
            QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
            answered = true;
        }
    });
    panelWatch.start(20);
    QElapsedTimer t;
    t.start();
    w->menuLogExportAdif();
    panelWatch.stop();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(test::waitUntil([this] { return !w->exportIsRunning(); }, 300000));
    std::printf("export under the busy disk: %lld bytes in %lld ms\n", QFile(target).size(), t.elapsed());
    ASSERT_GT(QFile(target).size(), qsos * 100);

    // Ten QSOs logged in the window, a moment apart.
    const int before = int(logbook::LogModel(path).numberOfTotalQs());
    for (int n = 0; n < 10; ++n) {
        w->textCallsign->setText(QStringLiteral("DL%1BUSY").arg(n));
        w->textFrequency->setText("14025");
        w->comboMode->setEditText("CW");
        w->buttonSavePressed();
        ASSERT_TRUE(w->lastSaveFailure().isEmpty()) << w->lastSaveFailure().toStdString();
        test::settleEvents(20, 200);
    }
    EXPECT_EQ(logbook::LogModel(path).numberOfTotalQs(), before + 10);

    // The menus show the new count.
    QAction *exportItem = mw->menuAction("menuLogExportAdif");
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        mw->validateMenus();
        return exportItem->text().endsWith(QStringLiteral("\t%1").arg(before + 10));
    }, 120000));

    std::printf("under a busy disk: longest stall %.1f ms\n", watch.longestStallMs());
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs);
}

} // namespace
