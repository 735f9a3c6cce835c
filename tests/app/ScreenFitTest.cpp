// Every window on a screen of 1366 x 768: it opens inside the screen and
// every button it shows lies inside it, with room left for the title bar a
// window manager adds. Runs on an X server of its own (tests/support/xvfb.sh
// -s 1366x768x24, QT_QPA_PLATFORM=xcb); skipped on a larger or another screen.
#include "ReachFixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScreen>
#include <QTabWidget>

#include "common/ui/ScreenFit.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "prefs/ui/WinPrefs_Controller.h"

using namespace tvk;
using namespace tvk::test::reach;

namespace {

// What a window manager's title bar and borders may take.
constexpr int kFrameRoom = 40;

class ScreenFit : public ReachProgram {
protected:
    void SetUp() override
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !screen ||
            screen->geometry().size() != QSize(1366, 768))
            GTEST_SKIP() << "needs an X screen of 1366 x 768";
        area = screen->availableGeometry();
        // As the program's entry installs it.
        static const bool installed = [] {
            common::ui::installScreenFit(*qApp);
            return true;
        }();
        (void)installed;
        contest::ModuleRegistry::shared().registerClass(
            QStringLiteral("Contest_General"),
            [](const contest::ModuleContext &, QStringList *) { return std::make_shared<contest::NullContest>(); });
        ReachProgram::SetUp();
    }
    void TearDown() override
    {
        ReachProgram::TearDown();
        contest::ContestWindowServices::shared() = contest::ContestWindowServices();
    }

    // The window shown and settled; what of it lies off the screen, one a line.
    QStringList offTheScreen(QWidget *window)
    {
        QStringList out;
        if (!window)
            return {QStringLiteral("no window")};
        window->show();
        window->raise();
        if (!QTest::qWaitForWindowExposed(window))
            return {QStringLiteral("never shown")};
        QTest::qWait(150);  // the fit comes after the first show
        const QRect frame = window->frameGeometry();
        if (!area.contains(frame))
            out << QStringLiteral("the window at %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (least.width() > area.width() || least.height() + kFrameRoom > area.height())
            out << QStringLiteral("its least size %1x%2").arg(least.width()).arg(least.height());
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(window) || b->size().isEmpty())
                continue;
            // A button on a page that scrolls is reached by scrolling: its
            // page's view must be inside the screen.
            QWidget *shown = b;
            for (QWidget *p = b->parentWidget(); p && p != window; p = p->parentWidget())
                if (auto *scroll = qobject_cast<QAbstractScrollArea *>(p); scroll && scroll->viewport()->isAncestorOf(b))
                    shown = scroll->viewport();
            const QRect r(shown->mapToGlobal(QPoint(0, 0)), shown->size());
            if (!area.contains(r))
                out << QStringLiteral("button \"%1\" at %2,%3").arg(b->text(), QString::number(r.x()), QString::number(r.y()));
        }
        return out;
    }
    void expectInside(QWidget *window, const QString &name)
    {
        const QStringList off = offTheScreen(window);
        EXPECT_TRUE(off.isEmpty()) << name.toStdString() << ": " << off.join(QStringLiteral("; ")).toStdString();
    }
    QRect area;
};

} // namespace

TEST_F(ScreenFit, TheLoggingWindowAndEveryWindowOfTheRegistry)
{
    expectInside(delegate->mainWindow(), QStringLiteral("logging window"));
    for (const app::WindowSlotInfo &s : app::windowSlots()) {
        if (s.property == QLatin1String("winMainController") || s.property == QLatin1String("win_C_Main"))
            continue;  // the contest window needs a contest log: below
        QWidget *window = delegate->openWindow(s.property);
        if (!window)
            continue;  // not on this system
        if (auto *prefs = qobject_cast<prefs::WinPrefs_Controller *>(window)) {
            // Each page: the long ones scroll, Save stays in reach.
            for (int i = 0; i < prefs->tabView->count(); ++i) {
                prefs->tabView->setCurrentIndex(i);
                expectInside(window, QStringLiteral("Preferences, page ") + prefs->tabView->tabText(i));
            }
        } else {
            expectInside(window, s.property);
        }
        window->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(ScreenFit, TheContestWindowItsPreferencesAndItsExports)
{
    const QString path = dir.filePath(QStringLiteral("fit.vexl"));
    ASSERT_TRUE(contest::C_LogModel::createNewContestLog(path));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("W3TKV")));
    }
    ASSERT_TRUE(delegate->openFile(path));
    auto *c = qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    ASSERT_NE(c, nullptr);
    expectInside(c, QStringLiteral("contest window"));
    c->menuContestpreferences();
    ASSERT_NE(c->prefsSheet(), nullptr);
    for (int i = 0; i < c->prefsSheet()->tabAll->count(); ++i) {
        c->prefsSheet()->tabAll->setCurrentIndex(i);
        expectInside(c->prefsSheet(), QStringLiteral("contest preferences, page ") + c->prefsSheet()->tabAll->tabText(i));
    }
    c->prefsSheet()->close();
    QCoreApplication::processEvents();
    // The export sheet as the window's Cabrillo item makes it.
    contest::C_Win_Cabrillo_Controller cabrillo(platform::UserDefaults::standard(), c);
    cabrillo.setMyContest(std::make_shared<contest::NullContest>());
    cabrillo.setMyCall(QStringLiteral("W3TKV"));
    cabrillo.windowDidLoad();
    expectInside(&cabrillo, QStringLiteral("Cabrillo sheet"));
    cabrillo.close();
}

TEST_F(ScreenFit, TheEditWindowAndTheRadioWindows)
{
    select("AA1AA");
    choose("menuQsoEdit");
    expectInside(w->editWindow(), QStringLiteral("Edit QSO"));
    w->editWindow()->reject();
    QCoreApplication::processEvents();
    for (const char *action : {"menuTrxK3", "menuTrxK4", "menuTrcvrP3", "menuTrxIc705", "menuTrxIc7300", "menuTrxIc7610",
                               "menuTrxIc9700"}) {
        const QSet<QWidget *> before = [] {
            QSet<QWidget *> s;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible())
                    s.insert(t);
            return s;
        }();
        QAction *a = item(action);
        if (!a || !a->isEnabled())
            continue;
        a->trigger();
        QCoreApplication::processEvents();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && !before.contains(t) && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip) {
                expectInside(t, QLatin1String(action));
                t->close();
            }
        QCoreApplication::processEvents();
    }
}
