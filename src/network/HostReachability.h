#pragma once
// Watches whether a host can be reached from this machine and reports when
// that changes. Qt has no per-host monitor: a host counts as reachable when
// it is a loopback address, or when some interface that is up and running
// (not loopback) carries an IPv4 or IPv6 address. Broadcast and name hosts
// are judged the same way. The answer is checked again every few seconds.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace tvk::network {

class HostReachability : public QObject {
    Q_OBJECT
public:
    explicit HostReachability(QString host, QObject *parent = nullptr);

    const QString &host() const { return m_host; }
    void startNotifier();
    void stopNotifier();
    bool isReachable() const { return m_reachable; }

    // Replaces the check for every monitor (tests); an empty function restores the real one.
    static void setProbeForTesting(std::function<bool(const QString &host)> probe);
    // Re-checks now (tests and the timer).
    void recheck();

signals:
    void reachabilityChanged(tvk::network::HostReachability *monitor);

private:
    static bool probe(const QString &host);
    QString m_host;
    QTimer m_timer;
    bool m_reachable = false;
};

} // namespace tvk::network
