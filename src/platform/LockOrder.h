#pragma once
// The one order in which a thread may take the shared locks of the logbook
// and the contest store (docs/ARCHITECTURE.md, "Lock order"). Each lock has
// a rank; a thread takes locks in rising rank only, and a lock it already
// holds again at once. Every taking is checked: a lock taken while one of the
// same or a higher rank is held is reported with both names (in the system
// log, once per pair; the tests make it a failure). The check costs a look
// at a few entries of this thread's own list.
#include <functional>
#include <mutex>

namespace tvk::platform {

enum class LockRank : int {
    LogbookOpening = 10,  // waiting for a logbook file's opening (or running it)
    LogbookGate = 20,     // the logbook's DbGate, read or write
    CountLedger = 30,     // the queue-count ledger's `writes` of a file
    ContestGate = 40,     // the contest store's DbGate
};

namespace lockorder {

// Before this thread waits for `lock`; reports a lock of the same or a higher
// rank held by this thread (other than `lock` itself).
void check(const void *lock, LockRank rank, const char *name);
// Once this thread has it: notes `lock` as held (after check).
void held(const void *lock, LockRank rank, const char *name);
// Notes the last taking of `lock` by this thread as ended.
void released(const void *lock);
// The locks this thread holds (tests).
int heldCount();

// Told of each wrong order: the lock held and the lock taken, on the thread
// that took it. Replaces the one that logs (an empty handler restores it);
// answers the one it replaced.
using Handler = std::function<void(const char *held, const char *taken)>;
Handler setViolationHandler(Handler handler);

} // namespace lockorder

// A recursive mutex of a rank (usable with std::lock_guard).
class RankedRecursiveMutex {
public:
    RankedRecursiveMutex(LockRank rank, const char *name) : m_rank(rank), m_name(name) {}
    void lock()
    {
        lockorder::check(this, m_rank, m_name);
        m_mutex.lock();
        lockorder::held(this, m_rank, m_name);
    }
    void unlock()
    {
        lockorder::released(this);
        m_mutex.unlock();
    }

private:
    std::recursive_mutex m_mutex;
    LockRank m_rank;
    const char *m_name;
};

} // namespace tvk::platform
