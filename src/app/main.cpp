#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/SingleInstance.h"
#include "app/StallMeter.h"
#include "app/scripting/ScriptingService.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMainScripting.h"
#include "common/ui/ScreenFit.h"
#include "platform/Process.h"
#include "platform/KitWeather.h"
#include "platform/Queues.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <cstdlib>
#include <memory>

namespace {
// While the event loop runs: an exit that bypasses the quit path (the
// display server gone) still unkeys the radios.
tvk::app::AppDelegate *g_runningDelegate = nullptr;
}

int main(int argc, char *argv[])
{
    tvk::platform::installSystemLogHandler();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIKON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrikon"));
    // No window opens (partly) off the screen's available area.
    tvk::common::ui::installScreenFit(app);
    // A logout or a kill ends through the quit path: radios unkeyed, links closed.
    tvk::platform::quitOnTerminationSignals();
    // Settings changed while the windows go, after the event loop, reach the
    // file before the process ends.
    struct SettingsWritten {
        ~SettingsWritten() { tvk::platform::UserDefaults::waitForAllWrites(); }
    } settingsWritten;
    // The queues the windows retire as they go (their lookups still queued)
    // finish before the program's data is torn down at exit, under them; one
    // that hangs does not hold the quit.
    struct RetiredQueuesFinished {
        ~RetiredQueuesFinished()
        {
            if (tvk::platform::waitForRetiredQueues(std::chrono::seconds(4)))
                return;
            qWarning("Quitting with background jobs still running");
            tvk::platform::UserDefaults::waitForAllWrites();
            tvk::platform::endProcessNow(0);
        }
    } retiredQueuesFinished;

    // Documents as absolute paths or URLs, so the running instance reads them
    // the same from its own working folder.
    const tvk::app::HandedOver given = tvk::app::classifyArguments(app.arguments().mid(1), QDir::currentPath());
    QStringList documents = given.files;
    for (const QUrl &url : given.urls)
        documents.append(url.toString(QUrl::FullyEncoded));

    tvk::app::SingleInstance instance;
    switch (instance.handOver(documents, 1000)) {
    case tvk::app::SingleInstance::HandOver::Opened:
        return 0;
    case tvk::app::SingleInstance::HandOver::NotAnswered:
        qWarning("The running Tavrikon has not confirmed opening the documents given");
        return 1;
    case tvk::app::SingleInstance::HandOver::NoInstance:
        break;
    }
    instance.listen();

    // Watched from here, the start's set-up before the event loop runs
    // included, until the quit begins.
    tvk::app::startMainThreadWatchdogIfAsked(&app);
    tvk::app::startStallMeterIfAsked(&app);
    tvk::app::installAreaServices();
    tvk::app::AppDelegate delegate;
    tvk::app::installAreaWindows(delegate);
    // Documents handed over while this instance still starts are kept for
    // the logging window (start-up can run the event loop, e.g. in alerts).
    QObject::connect(&instance, &tvk::app::SingleInstance::documentsReceived, &delegate,
                     [&delegate](const QStringList &docs) { delegate.openDocuments(docs, QDir::currentPath()); });
    // A logbook given on the command line is the logging window's to open
    // while it is set up, before it looks for an open logbook.
    QStringList openedLater;
    for (const QString &file : std::as_const(given.files)) {
        if (tvk::app::documentKind(file) == tvk::app::DocumentKind::Logbook)
            delegate.openFile(file);
        else
            openedLater.append(file);
    }
    // Of URLs only the first counts; a logbook there is taken the same way.
    if (!given.urls.isEmpty()) {
        const QUrl &first = given.urls.first();
        if (tvk::app::documentKind(tvk::app::documentPathOfUrl(first)) == tvk::app::DocumentKind::Logbook)
            delegate.openURLs({first});
        else
            openedLater.append(first.toString(QUrl::FullyEncoded));
    }
    if (!delegate.applicationWillFinishLaunching())
        return 1;

    // Scripts drive the logging window over the session bus.
    std::unique_ptr<tvk::app::WinMainScripting> scriptable;
    std::unique_ptr<tvk::scripting::ScriptingService> scripting;
    if (delegate.mainWindow() && delegate.mainWindow()->controller()) {
        scriptable = std::make_unique<tvk::app::WinMainScripting>(*delegate.mainWindow()->controller());
        scripting = std::make_unique<tvk::scripting::ScriptingService>(*scriptable, tvk::app::scriptingHooks(delegate));
        scripting->registerOnSessionBus();
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &tvk::app::AppDelegate::applicationWillTerminate);
    // A logout may end the session before the program has quit: unkey first.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) { delegate.unkeyRadios(); });
    g_runningDelegate = &delegate;
    std::atexit([] {
        if (g_runningDelegate)
            g_runningDelegate->unkeyRadios();
    });
    delegate.openDocuments(openedLater, QDir::currentPath());
    const int rc = app.exec();
    g_runningDelegate = nullptr;
    scripting.reset();  // before the window it talks to
    scriptable.reset();
    // The weather service's thread ends with the run, its open questions answered.
    tvk::platform::setDefaultKitWeather(nullptr);
    // Jobs still queued use the windows and services that go next: they
    // finish first. One that hangs (a stalled upload) does not hold the quit:
    // the process ends without tearing down under it.
    if (!tvk::platform::drainQueues(std::chrono::seconds(4))) {
        qWarning("Quitting with background jobs still running");
        tvk::platform::endProcessNow(rc);
    }
    return rc;
}
