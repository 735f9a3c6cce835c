#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace tvk::platform {

namespace {
int g_signalPipe[2] = {-1, -1};

void onQuitDeadline(int)
{
    static const char text[] = "The quit did not come to an end in time: the program ends now\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(1);
}

// Async-signal-safe: the deadline runs from the first quit on.
void armQuitDeadline()
{
    static volatile sig_atomic_t armed = 0;
    if (armed)
        return;
    armed = 1;
    ::alarm(kQuitDeadlineSeconds);
}

void onTerminationSignal(int)
{
    armQuitDeadline();
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Qt turns a quit into close requests to every window and gives it up when
// one refuses; windows that only hide when closed, or ask first, would keep
// the program running. A quit here ends the event loop directly.
class QuitWithoutAsking : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            quitApplication();
            return true;
        }
        return false;
    }
};
} // namespace

void quitOnTerminationSignals()
{
    auto *app = QCoreApplication::instance();
    if (!app || g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    app->installEventFilter(new QuitWithoutAsking(app));
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        notifier->setEnabled(false);
        quitApplication();
    });
    struct sigaction deadline {};
    deadline.sa_handler = onQuitDeadline;
    sigemptyset(&deadline.sa_mask);
    ::sigaction(SIGALRM, &deadline, nullptr);
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void quitApplication()
{
    armQuitDeadline();
    // Every event loop ends, also that of a modal dialog that is open. Asked
    // again from the event queue: a quit while the program still starts up
    // (in an alert's loop) also ends the main loop once that runs.
    QCoreApplication::exit(0);
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void endProcessNow(int rc)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(rc);
}

} // namespace tvk::platform
