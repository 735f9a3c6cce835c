/*
 * Runs the reply timer of one peer: starting it withdraws an earlier one, and expiry notes the
 * called station as missed before onTimerFired is called. The lock guards the state and the active
 * flag.
 */
#include "network/WsjtClass.h"

#include "network/NetClock.h"

namespace tvk::network {

WsjtClass::~WsjtClass()
{
    // The timer's callback captures this, so none may stay pending past the object.
    if (m_timerId)
        m_clock->stopTimer(m_timerId);
}

qint64 WsjtClass::replyTimeoutMs(const QString &mode)
{
    return mode == QLatin1String("FT4") ? 44750 : 89500;
}

void WsjtClass::startTimer()
{
    invalidateTimer();
    QString mode;
    {
        std::lock_guard g(m_lock);
        m_timerStart = m_clock->now();
        m_timerActive = true;
        mode = m_state.mode;
    }
    m_timerId = m_clock->startTimer(replyTimeoutMs(mode), [this] {
        State s;
        {
            std::lock_guard g(m_lock);
            m_timerId = 0;
            m_timerActive = false;
            m_state.missedCalls.insert(m_state.dxCall, m_clock->now());
            s = m_state;
        }
        // Called with a copy after the lock is released, since state() or update() in the handler
        // would block on the same mutex.
        if (onTimerFired)
            onTimerFired(s.address, quint16(s.port), s.dxCall, s.key);
    });
}

void WsjtClass::invalidateTimer()
{
    if (m_timerId)
        m_clock->stopTimer(m_timerId);
    m_timerId = 0;
    std::lock_guard g(m_lock);
    m_timerActive = false;
}

bool WsjtClass::timerIsActive() const
{
    std::lock_guard g(m_lock);
    return m_timerActive;
}

QDateTime WsjtClass::timerStartDate() const
{
    std::lock_guard g(m_lock);
    return m_timerStart;
}

} // namespace tvk::network
