// The contest window as the only window of the running program (a contest
// log open, the logging window hidden): its Contest menu has Quit, and
// Ctrl+Q there ends the program's event loop. A suite of its own: the quit
// ends every event loop of the process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;

class ContestWindowQuit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::startProgramWithGeneralContest(delegate)); }
    void TearDown() override
    {
        test::endContestProgram(delegate);
        test::giveTheEventLoopsBack();
    }

    QTemporaryDir dir;
    std::unique_ptr<app::AppDelegate> delegate;
};

TEST_F(ContestWindowQuit, CtrlQInTheOnlyWindowEndsTheProgram)
{
    const QString path = dir.filePath(QStringLiteral("only.vexl"));
    ASSERT_TRUE(contest::C_LogModel::createNewContestLog(path));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
    }
    ASSERT_TRUE(delegate->openFile(path));
    auto *w = qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    ASSERT_NE(w, nullptr);
    delegate->mainWindow()->hide();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::setActiveWindow(w);

    QAction *quit = w->findChild<QAction *>(QStringLiteral("menuContestQuit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_TRUE(quit->isEnabled());

    // Keys reach a shortcut only in an active window, which needs a real
    // window system (app.contest_window_quit_xvfb); elsewhere the menu item.
    const bool realWindows = QGuiApplication::platformName() != QLatin1String("offscreen");
    QEventLoop loop;
    QTimer::singleShot(0, w, [w, quit, realWindows] {
        if (realWindows)
            QTest::keyClick(w->textCallsign, Qt::Key_Q, Qt::ControlModifier);
        else
            quit->trigger();
    });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0);
    ::alarm(0);  // the quit's deadline is the process's, not this test's
}

// The logging window closed by the operator: no menu bar outlives it here,
// so it ends the program whatever other windows are open, unless the
// contest window is shown (it has its menus and hands the logging window
// back when it closes). A suite of its own for the same reason as above.
class LoggingWindowClose : public ContestWindowQuit {};

TEST_F(LoggingWindowClose, WithTheContestWindowShownItOnlyHides)
{
    const QString path = dir.filePath(QStringLiteral("shown.vexl"));
    ASSERT_TRUE(contest::C_LogModel::createNewContestLog(path));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
    }
    ASSERT_TRUE(delegate->openFile(path));
    QWidget *contestWindow = delegate->window(QStringLiteral("win_C_Main"));
    ASSERT_NE(contestWindow, nullptr);
    contestWindow->show();
    delegate->mainWindow()->show();
    QWidget *sidePanel = delegate->mainWindow()->controller()->winQrz();
    {
        const QSignalBlocker block(delegate->mainWindow()->controller()->disQrz_1);
        delegate->mainWindow()->controller()->disQrz_1->setChecked(false);
    }
    sidePanel->show();
    ASSERT_TRUE(delegate->mainWindow()->close());
    EXPECT_FALSE(delegate->mainWindow()->isVisible());
    EXPECT_FALSE(sidePanel->isVisible());
    // Anything the close asked for is in the queue before this timer.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7) << "the program was ended";
    contestWindow->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate->mainWindow()->isVisible()) << "the contest window did not hand the logging window back";
    EXPECT_TRUE(sidePanel->isVisible()) << "the callbook panel did not come back with the logging window";
}

TEST_F(LoggingWindowClose, OtherWindowsOpenItEndsTheProgram)
{
    QWidget *bandMap = delegate->openWindow(QStringLiteral("winBandMapCtrler"));
    ASSERT_NE(bandMap, nullptr);
    bandMap->show();
    delegate->mainWindow()->show();
    QWidget *sidePanel = delegate->mainWindow()->controller()->winQrz();
    ASSERT_NE(sidePanel, nullptr);
    sidePanel->show();
    QEventLoop loop;
    QTimer::singleShot(0, delegate->mainWindow(), [this] { delegate->mainWindow()->close(); });
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0) << "the program runs on with no way back to the logging window";
    ::alarm(0);  // the quit's deadline is the process's, not this test's
    // What the quit path stores as "Drawer_is_open": the panel as it was left.
    EXPECT_TRUE(sidePanel->isVisible());
}

// Any other window closed, the logging window shown: the program runs on.
// In the application's own loop, where the window system's quit on the
// last window closed is live too. A suite of its own for the same reason.
class SideWindowClose : public ContestWindowQuit {};

TEST_F(SideWindowClose, TheProgramRunsOnWithTheLoggingWindow)
{
    delegate->mainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->mainWindow()));
    for (const char *name : {"winMicroHam", "winBandMapCtrler"}) {
        SCOPED_TRACE(name);
        QWidget *side = delegate->openWindow(QString::fromLatin1(name));
        ASSERT_NE(side, nullptr);
        side->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(side));
        // Closed as through its title bar, from inside the running loop.
        QTimer::singleShot(0, side, [side] {
            if (QWindow *handle = side->windowHandle())
                handle->close();
        });
        // Anything the close asked for is in the queue before this one.
        QObject timers;
        QTimer::singleShot(200, &timers, [] { QCoreApplication::exit(7); });
        QTimer::singleShot(60000, &timers, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QCoreApplication::exec(), 7) << "the program was ended";
        EXPECT_TRUE(delegate->mainWindow()->isVisible());
    }
}
