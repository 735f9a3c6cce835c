#pragma once
// One WSJT-X, JTDX, JS8Call or STEMlab instance heard on the network, with
// its reply timer (the wait for the called station) and the calls it called
// without success. Fields are read and written from the listener's thread
// and the main thread, so they live behind the record's own lock; the timer
// is started and stopped on the main thread only.
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <mutex>

namespace tvk::network {

class NetClock;

class WsjtClass {
public:
    struct State {
        QString host;  // sender address text
        QString band;
        QString myCall;
        QString dxCall = QStringLiteral("??");
        QString mode;
        QString key = QStringLiteral("WSorJT?");
        qint64 port = 0;
        double frequency = 0.0;  // kHz
        QHostAddress address;
        QDateTime timeStamp;
        QHash<QString, QDateTime> missedCalls;
        bool txEnabled = false;
        bool transmitting = false;
    };

    explicit WsjtClass(NetClock &clock) : m_clock(&clock) {}
    ~WsjtClass();
    WsjtClass(const WsjtClass &) = delete;
    WsjtClass &operator=(const WsjtClass &) = delete;

    State state() const
    {
        std::lock_guard g(m_lock);
        return m_state;
    }
    template <class F>
    void update(F &&f)
    {
        std::lock_guard g(m_lock);
        f(m_state);
    }

    // Reply timer: 44.75 s in FT4, else 89.5 s. Main thread.
    void startTimer();
    void invalidateTimer();
    bool timerIsActive() const;
    QDateTime timerStartDate() const;
    static qint64 replyTimeoutMs(const QString &mode);

    // Called on the main thread when the reply timer runs out: address, port, call, key.
    std::function<void(const QHostAddress &, quint16, const QString &, const QString &)> onTimerFired;

private:
    NetClock *m_clock;
    mutable std::mutex m_lock;
    State m_state;
    quint64 m_timerId = 0;
    bool m_timerActive = false;
    QDateTime m_timerStart;
};

} // namespace tvk::network
