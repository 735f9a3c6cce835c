#pragma once
// Time for the station links and the digital-mode peers: the current moment
// and one-shot timers on the main thread. Tests use ManualNetClock and move
// its time forward, so reply timers of 89.5 s and silence rules of 20 s run
// in no time.
#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <map>
#include <mutex>

namespace tvk::network {

class NetClock {
public:
    virtual ~NetClock() = default;
    virtual QDateTime now() const = 0;
    // Calls fn once after ms on the main thread; the id stops it.
    virtual quint64 startTimer(qint64 ms, std::function<void()> fn) = 0;
    virtual void stopTimer(quint64 id) = 0;
    // Real time and QTimer.
    static NetClock &system();
};

// Fires due timers, in time order, as advance() moves the clock.
class ManualNetClock : public NetClock {
public:
    explicit ManualNetClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override;
    quint64 startTimer(qint64 ms, std::function<void()> fn) override;
    void stopTimer(quint64 id) override;
    void advance(qint64 ms);

private:
    struct Pending {
        QDateTime due;
        std::function<void()> fn;
    };
    mutable std::mutex m_lock;
    QDateTime m_now;
    quint64 m_next = 1;
    std::map<quint64, Pending> m_timers;
};

} // namespace tvk::network
