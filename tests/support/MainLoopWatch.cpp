/*
 * Takes readings of the test process from /proc on a 5 ms timer, plays network peers on threads of
 * their own, and counts log lines through a Qt message handler. The watch keeps wall time,
 * run-queue wait and resident size from its start, and each tick sets fresh readings against them.
 * A peer and its thread share atomic flags, and the destructor raises the stop flag and joins. The
 * log handler is static, so it finds the living counter through a global pointer under a lock.
 */
#include "support/MainLoopWatch.h"

#include <QFile>

#include <mutex>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace tvk::test {

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Nanoseconds the thread has stood ready to run without a core; 0 where the
// kernel does not tell (then load counts as stall, which only errs on the strict side).
qint64 runQueueWaitNs(int tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second number is the run-queue wait: "5000000 200000 42" gives 200000.
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

} // namespace

qint64 MainLoopWatch::residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The resident size comes second and in pages: with pages of 4096 bytes, 1200 there gives
    // 4915200 bytes.
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

namespace {

// The kernel's high-water mark of the resident size (VmHWM), in bytes.
qint64 residentPeakBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace

// Must be made on the thread to be watched: its id is kept here, and the timer needs its event
// loop.
MainLoopWatch::MainLoopWatch()
    : m_startRss(residentBytes()), m_peakRss(m_startRss), m_tid(int(syscall(SYS_gettid)))
{
    // Sets the high-water mark back to the present size, so that a peak
    // between two ticks (work done in one go) is seen too.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // Where the reset did not take, an older peak would pass for growth, so the mark is used only
    // if it now lies within 4 MiB of the starting size.
    m_hwmUsable = residentPeakBytes() <= m_startRss + 4 * 1024 * 1024;
    m_lastWallNs = monotonicNs();
    m_lastWaitNs = runQueueWaitNs(m_tid);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MainLoopWatch::tick);
    m_timer.start();
}

MainLoopWatch::~MainLoopWatch() = default;

void MainLoopWatch::tick()
{
    const qint64 wall = monotonicNs();
    const qint64 wait = runQueueWaitNs(m_tid);
    // Ticks 80 ms apart with 30 ms spent waiting for a core give a stall of 50 ms. The timer's own
    // 5 ms are included, so an idle loop reads about 5, not 0.
    const qint64 stall = (wall - m_lastWallNs) - (wait - m_lastWaitNs);
    // Only the tick that ends a stall records it, so the loop must turn again before
    // longestStallMs() shows it.
    m_longestStallNs = std::max(m_longestStallNs, stall);
    m_lastWallNs = wall;
    m_lastWaitNs = wait;
    m_peakRss = std::max(m_peakRss, residentBytes());
}

qint64 MainLoopWatch::peakGrowthBytes() const
{
    const qint64 hwm = m_hwmUsable ? residentPeakBytes() : 0;
    return std::max({m_peakRss, hwm, residentBytes()}) - m_startRss;
}

// ------------------------------------------------------------------ peer

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

std::unique_ptr<ThreadedPeer> ThreadedPeer::listen(Script script)
{
    std::unique_ptr<ThreadedPeer> p(new ThreadedPeer);
    p->m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose, and getsockname reads the choice back. Listening starts
    // before the thread does, so a client may connect as soon as this returns.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (p->m_listenFd < 0 || ::bind(p->m_listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(p->m_listenFd, 4) != 0 || ::getsockname(p->m_listenFd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return nullptr;
    p->m_port = ntohs(a.sin_port);
    ThreadedPeer *raw = p.get();
    p->m_thread = std::thread([raw, script = std::move(script)] {
        pollfd pfd{raw->m_listenFd, POLLIN, 0};
        // Wakes every 100 ms to look at m_stop, so a peer that nobody connects to can still be
        // ended.
        while (!raw->m_stop && ::poll(&pfd, 1, 100) == 0) {
        }
        const int fd = raw->m_stop ? -1 : ::accept4(raw->m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            script(fd, *raw);
            ::close(fd);
        }
        raw->m_finished = true;
    });
    return p;
}

std::unique_ptr<ThreadedPeer> ThreadedPeer::connectTo(quint16 port, Script script)
{
    std::unique_ptr<ThreadedPeer> p(new ThreadedPeer);
    p->m_port = port;
    ThreadedPeer *raw = p.get();
    p->m_thread = std::thread([raw, port, script = std::move(script)] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(port);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            script(fd, *raw);
        if (fd >= 0)
            ::close(fd);
        raw->m_finished = true;
    });
    return p;
}

ThreadedPeer::~ThreadedPeer()
{
    // The order matters: the flag ends the thread's waits, and the listening socket is closed only
    // once no thread polls it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

bool ThreadedPeer::writeAll(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size && !m_stop) {
        // MSG_NOSIGNAL turns a closed link into an error instead of a SIGPIPE that could end the
        // test; MSG_DONTWAIT keeps a full buffer from blocking past a stop request.
        const ssize_t n = ::send(fd, data + done, size_t(size - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            m_written += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
            continue;
        }
        return false;
    }
    // Also false when a stop request cut the writing short.
    return done == size;
}

QByteArray ThreadedPeer::readUntil(int fd, const QByteArray &until, int timeoutMs)
{
    QByteArray got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Searches everything read so far, so a text split between two reads is found; bytes that
    // arrived behind it are returned too.
    while (!m_stop && !got.contains(until) && std::chrono::steady_clock::now() < end) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

// ------------------------------------------------------------------ log lines

namespace {
std::mutex g_counterLock;
LogLineCounter *g_counter = nullptr;
} // namespace

LogLineCounter::LogLineCounter(QString needle) : m_needle(std::move(needle))
{
    // Held until m_previous is set, so a line logged meanwhile on another thread waits for it. One
    // counter may live at a time, as there is one pointer.
    std::lock_guard g(g_counterLock);
    g_counter = this;
    m_previous = qInstallMessageHandler(&LogLineCounter::handler);
}

LogLineCounter::~LogLineCounter()
{
    std::lock_guard g(g_counterLock);
    qInstallMessageHandler(m_previous);
    g_counter = nullptr;
}

void LogLineCounter::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard g(g_counterLock);
        if (!g_counter)
            return;
        if (message.contains(g_counter->m_needle))
            ++g_counter->m_count;
        // Copied so that the earlier handler runs after the lock is released and does not hold up
        // other threads that log.
        previous = g_counter->m_previous;
    }
    if (previous)
        previous(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace tvk::test
