#pragma once
// Admission of logbook connections: any number of readers or one writer.
// On a file in WAL a reader reads the last committed state on a connection
// of its own, so it never waits for a writer (a live check must not stall
// behind a long recount); otherwise readers wait while a writer is open or
// waiting. A writer waits until no other writer is open and the open
// readers are within the limit (100 when the file uses WAL, otherwise none). One lock and one condition, so the
// check and the admission are a single step. A thread that already holds a
// read slot is admitted again at once (nested reads must not deadlock behind
// a waiting writer). Waits give up after the time-out with a failure. A gate
// is a lock of its rank in the lock order (platform/LockOrder.h).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/LockOrder.h"

namespace tvk::logbook {

class DbGate {
public:
    static constexpr int kWalReaderLimit = 100;

    explicit DbGate(platform::LockRank rank = platform::LockRank::LogbookGate, const char *name = "logbook gate")
        : m_rank(rank), m_name(name)
    {
    }

    bool enterRead(bool wal = false);
    void leaveRead();
    // waitBegins, when given, is told once the writer has to wait.
    bool enterWrite(bool wal, const std::function<void()> &waitBegins = {});
    void leaveWrite();

    long readers() const;
    long writers() const;
    long waitingWriters() const;

    // 15 s by default; tests shorten it.
    void setTimeout(std::chrono::milliseconds t);
    std::chrono::milliseconds timeout() const;

private:
    bool waitFor(std::unique_lock<std::mutex> &lock, const char *who, const std::function<bool()> &ready);

    platform::LockRank m_rank;
    const char *m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    long m_readers = 0;
    long m_writers = 0;
    long m_waitingWriters = 0;
    std::chrono::milliseconds m_timeout{15000};
};

} // namespace tvk::logbook
