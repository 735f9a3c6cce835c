#include "network/NetworkAccess.h"

#include <QNetworkInterface>
#include <QStringList>
#include <QUdpSocket>
#include <QVariant>
#include <QVariantList>

#include "platform/UserDefaults.h"

namespace tvk::network {

QHostAddress networkListenAddress(platform::UserDefaults &defaults)
{
    const QString configured = defaults.stringForKey(QStringLiteral("NetworkListenAddress")).trimmed();
    QHostAddress address;
    if (!configured.isEmpty() && address.setAddress(configured))
        return address;
    return defaults.boolForKey(QStringLiteral("NetworkServersOnLan")) ? QHostAddress(QHostAddress::AnyIPv4)
                                                                        : QHostAddress(QHostAddress::LocalHost);
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

QString peerKey(const QHostAddress &address)
{
    const QHostAddress a = plainAddress(address);
    return a.isLoopback() ? QStringLiteral("loopback") : a.toString();
}

bool joinGroupWhereListening(QUdpSocket &socket, const QHostAddress &group, const QHostAddress &listenAddress)
{
    const bool lan = !plainAddress(listenAddress).isLoopback();
    bool joined = false;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp))
            continue;
        // Programs on this computer send to the group on the loopback interface.
        if ((flags & QNetworkInterface::IsLoopBack) || (lan && (flags & QNetworkInterface::CanMulticast)))
            joined = socket.joinMulticastGroup(group, i) || joined;
    }
    return joined;
}

AllowedHosts AllowedHosts::fromSettings(platform::UserDefaults &defaults)
{
    QList<QHostAddress> hosts;
    QStringList texts;
    for (const QVariant &v : defaults.arrayForKey(QStringLiteral("NetworkAllowedHosts")))
        texts << v.toString();
    if (texts.isEmpty())
        texts = defaults.stringForKey(QStringLiteral("NetworkAllowedHosts")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &t : texts) {
        QHostAddress a;
        if (a.setAddress(t.trimmed()))
            hosts << plainAddress(a);
    }
    return AllowedHosts(hosts);
}

bool AllowedHosts::allows(const QHostAddress &sender) const
{
    const QHostAddress a = plainAddress(sender);
    if (a.isLoopback())
        return true;
    return m_hosts.contains(a);
}

bool RefusalReporter::shouldReport(const QString &address, const QDateTime &now)
{
    std::lock_guard g(m_lock);
    auto it = m_last.find(address);
    if (it != m_last.end() && it->secsTo(now) < 3600)
        return false;
    m_last[address] = now;
    return true;
}

} // namespace tvk::network
