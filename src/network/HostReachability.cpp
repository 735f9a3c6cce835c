/*
 * Judges reachability from the local network interfaces alone, without sending anything to the
 * host. The constructor takes a first answer, startNotifier begins the 5 s checks, and recheck
 * emits a signal only when the answer differs from the stored one.
 */
#include "network/HostReachability.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <mutex>

namespace tvk::network {

namespace {
std::mutex g_probeLock;
std::function<bool(const QString &)> g_probe;
} // namespace

HostReachability::HostReachability(QString host, QObject *parent) : QObject(parent), m_host(std::move(host))
{
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &HostReachability::recheck);
    m_reachable = probe(m_host);
}

void HostReachability::startNotifier()
{
    // Refreshes the answer without a signal, so callers read isReachable after starting.
    m_reachable = probe(m_host);
    m_timer.start();
}

void HostReachability::stopNotifier() { m_timer.stop(); }

void HostReachability::setProbeForTesting(std::function<bool(const QString &)> probe)
{
    std::lock_guard lock(g_probeLock);
    g_probe = std::move(probe);
}

void HostReachability::recheck()
{
    const bool now = probe(m_host);
    if (now == m_reachable)
        return;
    m_reachable = now;
    emit reachabilityChanged(this);
}

bool HostReachability::probe(const QString &host)
{
    {
        // The lock is held while the replacement runs, so that function must not call probe or
        // setProbeForTesting itself.
        std::lock_guard lock(g_probeLock);
        if (g_probe)
            return g_probe(host);
    }
    // A host name gives a null address and falls through to the interface check.
    const QHostAddress address(host);
    if (!address.isNull() && address.isLoopback())
        return true;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const auto &nic : interfaces) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace tvk::network
