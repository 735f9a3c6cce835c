#include "app/StallMeter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tvk::app {

void startStallMeterIfAsked(QObject *owner)
{
    const QString path = qEnvironmentVariable("TAVRIKON_STALL_LOG");
    if (path.isEmpty())
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(2);
    struct State {
        QElapsedTimer clock;
        qint64 lastNs = 0, secondStartNs = 0, longestNs = 0;
    };
    auto state = std::make_shared<State>();
    state->clock.start();
    QObject::connect(timer, &QTimer::timeout, owner, [file, state] {
        const qint64 now = state->clock.nsecsElapsed();
        state->longestNs = std::max(state->longestNs, now - state->lastNs);
        state->lastNs = now;
        if (now - state->secondStartNs >= 1000000000) {
            file->write(QStringLiteral("%1 %2\n")
                            .arg(now / 1000000000)
                            .arg(double(state->longestNs) / 1e6, 0, 'f', 2)
                            .toLatin1());
            file->flush();
            state->secondStartNs = now;
            state->longestNs = 0;
        }
    });
    timer->start();
}

namespace {

constexpr auto kWatchdogStall = std::chrono::milliseconds(2000);
constexpr auto kWatchdogBeat = std::chrono::milliseconds(100);

// Nanoseconds the thread has spent runnable but waiting for a processor
// (the scheduler's own count), or -1 where the system does not keep it.
qint64 runQueueWaitNs(long tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    unsigned long long onCpu = 0, waiting = 0;
    const int n = std::fscanf(f, "%llu %llu", &onCpu, &waiting);
    std::fclose(f);
    return n == 2 ? qint64(waiting) : -1;
}

// What the kernel says the thread is doing: its state and where it waits.
QByteArray threadState(long tid)
{
    QByteArray out;
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close > 0 && close + 2 < text.size())
            out += "state " + text.mid(close + 2, 1);
    }
    QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(tid));
    if (wchan.open(QIODevice::ReadOnly))
        out += ", waiting in " + wchan.readAll();
    return out;
}

struct MainThreadWatchdog {
    std::atomic<quint64> beats{0};
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    long mainTid = 0;
    QByteArray path;
    std::thread thread;

    void report(std::chrono::milliseconds stalled)
    {
        const QByteArray line = QByteArray("Tavrikon ") + QByteArray::number(qint64(::getpid()))
                                + ": the main thread stalled for more than "
                                + QByteArray::number(qint64(stalled.count())) + " ms (" + threadState(mainTid) + ")\n";
        // One write per line: several instances of one test share the file.
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, line.constData(), size_t(line.size()));
            ::close(fd);
        }
        std::fputs(line.constData(), stderr);
        dumpMainThread();
    }

    // Where the main thread waits, under the line, when gdb is there: a
    // stall in a wait on another program (a socket's poll) names no culprit
    // by itself. Twice at most, so a hung program does not keep gdb busy.
    void dumpMainThread()
    {
        if (dumps >= 2)
            return;
        ++dumps;
        posix_spawn_file_actions_t files;
        if (posix_spawn_file_actions_init(&files) != 0)
            return;
        posix_spawn_file_actions_addopen(&files, 1, path.constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        const QByteArray pid = QByteArray::number(qint64(::getpid()));
        char *argv[] = {const_cast<char *>("gdb"), const_cast<char *>("-nx"), const_cast<char *>("-batch"),
                        const_cast<char *>("-p"), const_cast<char *>(pid.constData()), const_cast<char *>("-ex"),
                        const_cast<char *>("thread apply 1 bt 40"), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "gdb", &files, nullptr, argv, environ) == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        posix_spawn_file_actions_destroy(&files);
    }
    int dumps = 0;

    void watch()
    {
        using Clock = std::chrono::steady_clock;
        quint64 seen = beats;
        Clock::time_point since = Clock::now();
        qint64 waitedBefore = runQueueWaitNs(mainTid);
        bool told = false;
        std::unique_lock g(lock);
        while (!wake.wait_for(g, kWatchdogBeat, [this] { return stop; })) {
            // Before the first beat the time since arming counts: a start
            // that keeps the loop from running is a stall too.
            const quint64 now = beats;
            if (now != seen) {
                seen = now;
                since = Clock::now();
                waitedBefore = runQueueWaitNs(mainTid);
                told = false;
                continue;
            }
            const qint64 waitedNow = runQueueWaitNs(mainTid);
            const auto waited = std::chrono::nanoseconds(
                waitedBefore >= 0 && waitedNow >= waitedBefore ? waitedNow - waitedBefore : 0);
            const auto stalled =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since - waited);
            if (!told && stalled > kWatchdogStall) {
                told = true;
                report(stalled);
            }
        }
    }
};

} // namespace

void startMainThreadWatchdogIfAsked(QCoreApplication *app)
{
    const QByteArray path = qgetenv("TAVRIKON_MAIN_WATCHDOG");
    if (path.isEmpty() || !app)
        return;
    auto *w = new MainThreadWatchdog;
    w->path = path;
    w->mainTid = long(::syscall(SYS_gettid));
    auto *beat = new QTimer(app);
    beat->setInterval(int(kWatchdogBeat.count()));
    QObject::connect(beat, &QTimer::timeout, app, [w] { ++w->beats; });
    beat->start();
    w->thread = std::thread([w] { w->watch(); });
    // The quit path has its own deadline.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [w, beat] {
        beat->stop();
        {
            std::lock_guard g(w->lock);
            w->stop = true;
        }
        w->wake.notify_all();
        w->thread.join();
        delete w;
    });
}

} // namespace tvk::app
