// A quit ends the program's event loop whatever windows the operator opened
// and closed before: a window that only hides when closed (the statistics
// charts, the band map) or asks first never turns the quit down.
#include "ReachFixture.h"

#include "logbook/LogAnswerServices.h"
#include "logbook/LogbookServices.h"
#include "maps/ui/Win_Weather_Controller.h"
#include "platform/Queues.h"
#include "platform/TerminationSignals.h"

#include <QMenuBar>
#include <QSet>

#include <unistd.h>

namespace tvk::test::reach {

// A suite of its own: the quit it tests ends every event loop of the process.
class QuitAfterWindows : public ReachProgram {
protected:
    void TearDown() override
    {
        ReachProgram::TearDown();
        test::giveTheEventLoopsBack();
    }
};

TEST_F(QuitAfterWindows, NoWindowOfTheMainMenusTurnsTheQuitDown)
{
    app::installAreaServices();
    auto &d = platform::UserDefaults::standard();
    d.setString("HamQslUrl", "http://127.0.0.1:1/solar101sc.php?back=transparent");
    d.setString("NetatmoApiHost", "http://127.0.0.1:1");
    maps::Win_Weather_Controller::setUrlOpener([](const QUrl &) {});
    // Every item of the Window and Awards menus and the Logbook menu's charts.
    QList<QAction *> items;
    for (QAction *menu : delegate->mainWindow()->menuBar()->actions()) {
        if (!menu->menu())
            continue;
        const QString title = menu->text();
        for (QAction *a : menu->menu()->actions())
            if (!a->isSeparator() && !a->menu() && !a->isCheckable()
                && (title == "&Window" || title == "&Awards" || a->text().startsWith("Chart:")))
                items << a;
    }
    ASSERT_GE(items.size(), 30);
    // An item that asks something is answered no.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    answer.start(50);
    // Every window opened; every second one closed again, the others left open.
    const auto shown = [] {
        QSet<QWidget *> out;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                out.insert(top);
        return out;
    };
    int n = 0;
    for (QAction *a : std::as_const(items)) {
        SCOPED_TRACE(a->text().toStdString());
        delegate->mainWindow()->validateMenus();
        if (!a->isEnabled())
            continue;
        const QSet<QWidget *> before = shown();
        a->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return !w->chartsAreComputing(); }));
        QCoreApplication::processEvents();
        if (n++ % 2 == 0)
            continue;
        for (QWidget *opened : shown() - before)
            opened->close();
        QCoreApplication::processEvents();
    }
    answer.stop();

    // The desktop session ends (or the last window closes): Qt asks every
    // window to close, and one that refuses would keep the program running.
    platform::quitOnTerminationSignals();
    QEventLoop loop;
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0);
    ::alarm(0);  // the quit's deadline is the process's, not this test's
    // The windows' background reads (the DXCC map works out and stores every
    // entity's summaries) finish on the test's logbook: left to the end of
    // the process, they ran on after the fixture had removed it, a failed
    // open and its pause for every entity.
    platform::drainQueues(std::chrono::milliseconds(test::kPeerDeadlineMs));
    maps::Win_Weather_Controller::setUrlOpener(nullptr);
    logbook::LogAnswerServices::setEntityDirectory(nullptr);
    logbook::LogAnswerServices::setClubLogRecordWriter(nullptr);
    logbook::LogbookServices::setSyncedBackend(nullptr);
    logbook::MediaServices::setSyncedMediaBackend(nullptr);
}

} // namespace tvk::test::reach
