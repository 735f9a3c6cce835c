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

    void append(const QByteArray &text)
    {
        // One write per piece: several instances of one test share the file.
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
            ::close(fd);
        }
    }

    void report(std::chrono::milliseconds stalled, const QByteArray &stack, std::chrono::milliseconds stackAt)
    {
        const QByteArray line = QByteArray("Tavrikon ") + QByteArray::number(qint64(::getpid()))
                                + ": the main thread stalled for more than "
                                + QByteArray::number(qint64(stalled.count())) + " ms (" + threadState(mainTid) + ")\n";
        append(line);
        std::fputs(line.constData(), stderr);
        if (!stack.isEmpty())
            append("where it waited " + QByteArray::number(qint64(stackAt.count())) + " ms into the stall:\n" + stack);
        else if (dumps < 2) {
            ++dumps;
            append(backtraceOfMainThread());
        }
    }

    // Where the main thread waits, when gdb is there: a stall in a wait on
    // another program (a socket's poll) names no culprit by itself. Taken
    // three quarters into a stall too, since under load gdb attaches only
    // once the main thread has moved on. Twice at most, so a hung program
    // does not keep gdb busy.
    QByteArray backtraceOfMainThread()
    {
        char name[] = "/tmp/tavrikon-stack-XXXXXX";
        const int out = ::mkostemp(name, O_CLOEXEC);
        if (out < 0)
            return {};
        ::unlink(name);
        posix_spawn_file_actions_t files;
        if (posix_spawn_file_actions_init(&files) != 0) {
            ::close(out);
            return {};
        }
        posix_spawn_file_actions_adddup2(&files, out, 1);
        posix_spawn_file_actions_adddup2(&files, out, 2);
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
        QByteArray text;
        if (::lseek(out, 0, SEEK_SET) == 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;)
                text.append(buf, n);
        }
        ::close(out);
        return text;
    }
    int dumps = 0;

    void watch()
    {
        using Clock = std::chrono::steady_clock;
        quint64 seen = beats;
        Clock::time_point since = Clock::now();
        qint64 waitedBefore = runQueueWaitNs(mainTid);
        bool told = false;
        // The stack taken three quarters in, and the time gdb held the program
        // stopped for it, which is not the program's own stall.
        QByteArray earlyStack;
        std::chrono::milliseconds earlyAt{0};
        Clock::duration heldByGdb{0};
        bool earlyTaken = false;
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
                earlyTaken = false;
                earlyStack.clear();
                heldByGdb = Clock::duration{0};
                continue;
            }
            const qint64 waitedNow = runQueueWaitNs(mainTid);
            const auto waited = std::chrono::nanoseconds(
                waitedBefore >= 0 && waitedNow >= waitedBefore ? waitedNow - waitedBefore : 0);
            const auto stalled =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since - waited - heldByGdb);
            if (!earlyTaken && dumps < 2 && stalled > kWatchdogStall * 3 / 4) {
                earlyTaken = true;
                ++dumps;
                earlyAt = stalled;
                const auto t0 = Clock::now();
                g.unlock();
                earlyStack = backtraceOfMainThread();
                g.lock();
                heldByGdb += Clock::now() - t0;
                continue;
            }
            if (!told && stalled > kWatchdogStall) {
                told = true;
                report(stalled, earlyStack, earlyAt);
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
