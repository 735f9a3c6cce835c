#pragma once
// What a hostile peer or file does to the program while a test runs it:
// how long the main loop could not answer, and how much memory grew.
//
// A short timer ticks on the main thread. A stall is the time between two
// ticks less the time the thread stood ready but waited for a core (the
// kernel's run-queue wait), so a busy machine does not make a slow answer
// out of its own load, while waiting for another thread (a lock, a queue's
// sync) and work on the main thread still count. Memory is the process's
// resident size, sampled at every tick, and its high-water mark.
//
// Tests keep the event loop running (waitUntil, QTest::qWait) while the
// attack goes on; time spent outside the loop counts as a stall.
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tvk::test {

class MainLoopWatch : public QObject {
public:
    MainLoopWatch();
    ~MainLoopWatch() override;

    // The longest stretch without an answer so far, in ms.
    double longestStallMs() const { return m_longestStallNs / 1e6; }
    // The largest growth of the resident size over its size at construction,
    // in bytes (also between ticks where the kernel keeps the high-water mark).
    qint64 peakGrowthBytes() const;

    static qint64 residentBytes();

private:
    void tick();

    QTimer m_timer;
    qint64 m_lastWallNs = 0;
    qint64 m_lastWaitNs = 0;
    qint64 m_longestStallNs = 0;
    qint64 m_startRss = 0;
    qint64 m_peakRss = 0;
    int m_tid = 0;
    bool m_hwmUsable = false;  // the high-water mark could be set back
};

// A peer of our own that works on a thread of its own, so that its writing
// costs the main thread nothing: it accepts one connection on 127.0.0.1 (or
// connects to a port there) and runs `script` with the connected socket's
// descriptor (blocking). The thread is joined on destruction; the script
// should watch stopRequested() in long loops.
class ThreadedPeer {
public:
    using Script = std::function<void(int fd, ThreadedPeer &peer)>;
    // Listens on 127.0.0.1 at once; port() tells where.
    static std::unique_ptr<ThreadedPeer> listen(Script script);
    // Connects to 127.0.0.1:port from the thread.
    static std::unique_ptr<ThreadedPeer> connectTo(quint16 port, Script script);
    ~ThreadedPeer();

    quint16 port() const { return m_port; }
    bool stopRequested() const { return m_stop; }
    bool finished() const { return m_finished; }
    // Bytes the script wrote so far (writeAll adds them).
    qint64 written() const { return m_written; }

    // Writes all bytes, waiting while the receiver's buffer is full; false when the link is gone.
    bool writeAll(int fd, const char *data, qsizetype size);
    bool writeAll(int fd, const QByteArray &bytes) { return writeAll(fd, bytes.constData(), bytes.size()); }
    // Reads what arrives until the text `until` was seen or the link closes; what was read.
    QByteArray readUntil(int fd, const QByteArray &until, int timeoutMs = 120000);

private:
    ThreadedPeer() = default;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<qint64> m_written{0};
    std::thread m_thread;
};

// Counts the log lines (qDebug ... qWarning, any thread) that contain a text,
// while it lives; the lines still reach the log.
class LogLineCounter {
public:
    explicit LogLineCounter(QString needle);
    ~LogLineCounter();
    LogLineCounter(const LogLineCounter &) = delete;
    LogLineCounter &operator=(const LogLineCounter &) = delete;
    int count() const { return m_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QString m_needle;
    std::atomic<int> m_count{0};
    QtMessageHandler m_previous = nullptr;
};

} // namespace tvk::test
