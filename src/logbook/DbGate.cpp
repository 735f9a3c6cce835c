/*
 * Counts open readers, open writers and waiting writers under one mutex, and lets callers in when
 * a condition on those counts holds. Each successful enter call must be paired with its leave
 * call, which lowers the count and wakes the waiters; a failed enter leaves nothing to release.
 */
#include "logbook/DbGate.h"

#include <QtGlobal>

#include <functional>

namespace tvk::logbook {

namespace {
thread_local int t_readSlots = 0;
}

bool DbGate::waitFor(std::unique_lock<std::mutex> &lock, const char *who, const std::function<bool()> &ready)
{
    // The log lines mark a third, two thirds and the end of the time-out.
    const auto third = m_timeout / 3;
    // With the default 15000 ms each part lasts 5000 ms, so the log shows 5, 10 and 15 seconds.
    // The predicate is tested under the lock, so a spurious wake-up admits nobody.
    for (int part = 1; part <= 3; ++part) {
        if (m_cv.wait_for(lock, third, ready))
            return true;
        const long secs = long(std::chrono::duration_cast<std::chrono::seconds>(third * part).count());
        if (part < 3)
            qWarning("%ld sec Hänger in %s", secs, who);
        else
            qWarning("%ld sec Hänger in %s - Cancel", secs, who);
    }
    return ready();
}

bool DbGate::enterRead(bool wal)
{
    platform::lockorder::check(this, m_rank, m_name);
    std::unique_lock lock(m_lock);
    if (m_readers < 0) {
        qWarning("appDelegate.usedDbConnections = %ld", m_readers);
        m_readers = 0;
    }
    const bool nested = t_readSlots > 0;
    // Without WAL, a waiting writer holds back new readers, or a steady stream of them could
    // starve it.
    auto ready = [&] { return wal || (m_writers < 1 && (nested || m_waitingWriters == 0)); };
    if (!ready() && !waitFor(lock, "openDB", ready))
        return false;
    ++m_readers;
    ++t_readSlots;
    platform::lockorder::held(this, m_rank, m_name);
    return true;
}

void DbGate::leaveRead()
{
    platform::lockorder::released(this);
    {
        std::lock_guard lock(m_lock);
        --m_readers;
        if (t_readSlots > 0)
            --t_readSlots;
    }
    // Readers and writers sleep on the same condition variable with different predicates, so
    // waking just one could pick a thread that still cannot go on.
    m_cv.notify_all();
}

bool DbGate::enterWrite(bool wal, const std::function<void()> &waitBegins)
{
    platform::lockorder::check(this, m_rank, m_name);
    std::unique_lock lock(m_lock);
    if (m_writers < 0) {
        qWarning("usedDbConnectionsForWrite = %ld", m_writers);
        m_writers = 0;
    }
    const long limit = wal ? kWalReaderLimit : 0;
    auto ready = [&] { return m_writers < 1 && m_readers <= limit; };
    if (!ready()) {
        // Runs with the gate's mutex held: the callback must not call back into this gate, or it
        // would deadlock.
        if (waitBegins)
            waitBegins();
        ++m_waitingWriters;
        const bool ok = waitFor(lock, "openDBforWrite", ready);
        --m_waitingWriters;
        if (!ok) {
            // The waiting count has already dropped, so readers woken here find their condition
            // changed. After a success no wake-up is needed, since the open writer still bars
            // them.
            lock.unlock();
            m_cv.notify_all();  // readers held back for us may go on
            return false;
        }
    }
    ++m_writers;
    platform::lockorder::held(this, m_rank, m_name);
    return true;
}

void DbGate::leaveWrite()
{
    platform::lockorder::released(this);
    {
        std::lock_guard lock(m_lock);
        --m_writers;
    }
    m_cv.notify_all();
}

long DbGate::readers() const
{
    std::lock_guard lock(m_lock);
    return m_readers;
}

long DbGate::writers() const
{
    std::lock_guard lock(m_lock);
    return m_writers;
}

long DbGate::waitingWriters() const
{
    std::lock_guard lock(m_lock);
    return m_waitingWriters;
}

void DbGate::setTimeout(std::chrono::milliseconds t)
{
    std::lock_guard lock(m_lock);
    m_timeout = t;
}

std::chrono::milliseconds DbGate::timeout() const
{
    std::lock_guard lock(m_lock);
    return m_timeout;
}

} // namespace tvk::logbook
