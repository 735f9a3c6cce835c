/*
 * Checks the order in which each thread takes ranked locks. A lock calls check() before it waits,
 * held() once it is taken and released() before it is given up, and all three work on a list
 * private to the thread, so they need no lock of their own. Only a wrong order reaches the shared
 * handler or the log.
 */
#include "platform/LockOrder.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace tvk::platform::lockorder {

namespace {

struct Held {
    const void *lock;
    LockRank rank;
    const char *name;
};

thread_local std::vector<Held> t_held;

std::mutex g_lock;
Handler &handler()
{
    static Handler h;
    return h;
}

void report(const char *held, const char *taken)
{
    Handler h;
    {
        std::lock_guard g(g_lock);
        // Copied under the mutex but called outside it, so a handler may itself call
        // setViolationHandler().
        h = handler();
    }
    if (h) {
        h(held, taken);
        return;
    }
    static std::mutex seenLock;
    static QSet<QString> seen;
    const QString pair = QString::fromUtf8(held) + QLatin1Char('>') + QString::fromUtf8(taken);
    {
        std::lock_guard g(seenLock);
        if (seen.contains(pair))
            return;
        seen.insert(pair);
    }
    qCritical("Lock order: %s taken while %s is held", taken, held);
}

} // namespace

void check(const void *lock, LockRank rank, const char *name)
{
    for (const Held &h : t_held)
        if (h.lock != lock && h.rank >= rank) {
            report(h.name, name);
            return;
        }
}

void held(const void *lock, LockRank rank, const char *name) { t_held.push_back({lock, rank, name}); }

void released(const void *lock)
{
    for (auto it = t_held.rbegin(); it != t_held.rend(); ++it)
        if (it->lock == lock) {
            // Turns the reverse iterator into the forward one for the same element.
            t_held.erase(std::next(it).base());
            return;
        }
}

int heldCount() { return int(t_held.size()); }

Handler setViolationHandler(Handler h)
{
    std::lock_guard g(g_lock);
    std::swap(handler(), h);
    return h;
}

} // namespace tvk::platform::lockorder
