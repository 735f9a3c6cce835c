/*
 * Supplies the current moment and one-shot timers in two forms, one on QTimer and real time, one
 * on a moment that moves only in advance(). Both hand out ids counting up from 1, so callers can
 * keep 0 for "no timer", and both ignore a stop for an id that has fired or was stopped.
 */
#include "network/NetClock.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QTimer>

#include <unordered_map>

#include "platform/Queues.h"

namespace tvk::network {

namespace {

class SystemNetClock : public NetClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    quint64 startTimer(qint64 ms, std::function<void()> fn) override
    {
        const quint64 id = m_next++;
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        m_timers[id] = timer;
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)] {
            // The id is forgotten before fn runs, so fn may stop it without effect or start a new
            // timer. deleteLater keeps the timer, and with it this closure, alive until fn has
            // returned.
            m_timers.erase(id);
            timer->deleteLater();
            fn();
        });
        timer->start(int(ms));
        return id;
    }
    void stopTimer(quint64 id) override
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }

private:
    // Main thread only, like the timers themselves.
    quint64 m_next = 1;
    std::unordered_map<quint64, QTimer *> m_timers;
};

} // namespace

NetClock &NetClock::system()
{
    static SystemNetClock clock;
    return clock;
}

QDateTime ManualNetClock::now() const
{
    std::lock_guard g(m_lock);
    return m_now;
}

quint64 ManualNetClock::startTimer(qint64 ms, std::function<void()> fn)
{
    std::lock_guard g(m_lock);
    const quint64 id = m_next++;
    m_timers[id] = Pending{m_now.addMSecs(ms), std::move(fn)};
    return id;
}

void ManualNetClock::stopTimer(quint64 id)
{
    std::lock_guard g(m_lock);
    m_timers.erase(id);
}

void ManualNetClock::advance(qint64 ms)
{
    QDateTime end;
    {
        std::lock_guard g(m_lock);
        end = m_now.addMSecs(ms);
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard g(m_lock);
            auto due = m_timers.end();
            // Picks the earliest due timer; on equal times the lower id wins, as the map is
            // ordered by id and the comparison is strict.
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due <= end && (due == m_timers.end() || it->second.due < due->second.due))
                    due = it;
            if (due == m_timers.end()) {
                m_now = end;
                return;
            }
            m_now = due->second.due;
            fn = std::move(due->second.fn);
            m_timers.erase(due);
        }
        // Called without the lock, since fn may start or stop timers. One it starts within the
        // span still fires: advance(25) with a timer due at 20 that starts one of 5 ms runs both.
        fn();
    }
}

} // namespace tvk::network
