/*
 * Settles which address the sockets bind and which senders pass, reading the settings afresh at
 * each call. networkListenAddress is the root: the loopback test, the status lines and the choice
 * of allowed entries all follow from its answer. AllowedHosts is a snapshot built from texts or
 * settings and then asked through allows(), so a changed setting or a new interface address needs
 * a new object. Peer addresses pass through plainAddress before they are compared, since a
 * dual-stack socket reports an IPv4 sender as ::ffff:a.b.c.d. The multicast helpers tie the
 * stations' group to the loopback interface.
 */
#include "network/NetworkAccess.h"

#include <QNetworkInterface>
#include <QObject>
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

bool listensOnLoopbackOnly(platform::UserDefaults &defaults)
{
    return plainAddress(networkListenAddress(defaults)).isLoopback();
}

QStringList ownSubnets()
{
    QStringList subnets;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress ip = e.ip();
            // Qt gives a prefix length of -1 when it is unknown, and 0 would take in the whole
            // IPv4 range, so neither may become an entry.
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || e.prefixLength() < 1)
                continue;
            const int prefix = e.prefixLength();
            const quint32 mask = prefix >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
            const QString text = QHostAddress(ip.toIPv4Address() & mask).toString() + QLatin1Char('/') + QString::number(prefix);
            // Cable and wireless on the same network give the same text, which is listed once.
            if (!subnets.contains(text))
                subnets << text;
        }
    }
    return subnets;
}

namespace {

// The setting may be stored as an array or as comma-separated text; the text form is read when the
// array has no elements. Blank entries are dropped, the others trimmed but not yet checked.
QStringList allowedEntries(platform::UserDefaults &defaults)
{
    QStringList texts;
    for (const QVariant &v : defaults.arrayForKey(QStringLiteral("NetworkAllowedHosts")))
        texts << v.toString();
    if (texts.isEmpty())
        texts = defaults.stringForKey(QStringLiteral("NetworkAllowedHosts")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList entries;
    for (const QString &t : texts)
        if (!t.trimmed().isEmpty())
            entries << t.trimmed();
    return entries;
}

// The entries in force: the stored ones, or this computer's subnets while
// the list is empty and the local network is accepted.
QStringList effectiveEntries(platform::UserDefaults &defaults)
{
    QStringList entries = allowedEntries(defaults);
    // One stored entry, even an unreadable one, keeps the subnets from standing in. On loopback
    // only the list may stay empty, because allows() passes this computer without it.
    if (entries.isEmpty() && !listensOnLoopbackOnly(defaults))
        entries = ownSubnets();
    return entries;
}

} // namespace

QString beaconStaysHereWarning(platform::UserDefaults &defaults, const QString &host, const QString &tag,
                               const QString &where)
{
    const QString h = host.trimmed();
    // "localhost" is a name, not an address, so QHostAddress cannot read it and it has to be
    // compared as text.
    const bool here = h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(h).isLoopback();
    if (!here || listensOnLoopbackOnly(defaults))
        return QString();
    // Both texts go into one arg() call, so a "%2" inside the host text is not taken for a place
    // to fill.
    return tag + QObject::tr("goes to %1 only: stations on other computers do not hear this one. %2: "
                             "255.255.255.255 reaches every station of the local network.")
                     .arg(h, where);
}

QString listeningSummary(platform::UserDefaults &defaults)
{
    const QHostAddress listen = plainAddress(networkListenAddress(defaults));
    if (listen.isLoopback())
        return QObject::tr("Listening on %1 only: stations on other computers cannot link to this one. "
                           "To accept them: Preferences \u25b8 Program links \u25b8 Several stations.")
            .arg(listen.toString());
    QStringList mine;
    if (listen == QHostAddress(QHostAddress::AnyIPv4)) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                mine << a.toString();
    } else {
        mine << listen.toString();
    }
    QStringList allowed;
    for (const QString &e : effectiveEntries(defaults)) {
        // Unreadable entries are left out here as in fromTexts, so the line shows what is really
        // in force.
        const QString n = AllowedHosts::normalisedEntry(e);
        if (!n.isEmpty())
            allowed << n;
    }
    return QObject::tr("Listening on %1 and 127.0.0.1; stations taken from %2.")
        .arg(mine.isEmpty() ? listen.toString() : mine.join(QStringLiteral(", ")),
             allowed.isEmpty() ? QObject::tr("this computer only") : allowed.join(QStringLiteral(", ")));
}

const QHostAddress &localStationsGroup()
{
    static const QHostAddress group(QStringLiteral("239.255.73.71"));
    return group;
}

namespace {

QNetworkInterface loopbackInterface()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if ((i.flags() & QNetworkInterface::IsLoopBack) && (i.flags() & QNetworkInterface::IsUp))
            return i;
    return {};
}

} // namespace

bool openLocalStationsSocket(QUdpSocket &socket, quint16 port)
{
    const QNetworkInterface lo = loopbackInterface();
    if (!lo.isValid())
        return false;
    // The sharing flags let several stations on one computer bind the same port. Binding must come
    // before the join, which needs a bound socket.
    if (!socket.bind(localStationsGroup(), port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return false;
    return socket.joinMulticastGroup(localStationsGroup(), lo);
}

void sendLocalStationsCopy(QUdpSocket &socket, const QByteArray &bytes, quint16 port)
{
    const QNetworkInterface lo = loopbackInterface();
    if (!lo.isValid())
        return;
    // These three options stay set on the caller's socket after the send, so they also govern
    // later multicast through it.
    socket.setMulticastInterface(lo);
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    // Without this the system would not hand the datagram to sockets on the sending computer, the
    // ones this copy is meant for.
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    socket.writeDatagram(bytes, localStationsGroup(), port);
}

bool isOwnAddress(const QHostAddress &address)
{
    const QHostAddress a = plainAddress(address);
    if (a.isLoopback())
        return true;
    for (const QHostAddress &mine : QNetworkInterface::allAddresses())
        if (plainAddress(mine) == a)
            return true;
    return false;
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
    // True once one join worked. In the loop the join stands before "|| joined" so that it runs
    // for each suitable interface; the other way round, the first success would skip the rest.
    // Loopback is taken without asking for CanMulticast, a flag Linux does not set on it.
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

AllowedHosts::AllowedHosts(const QList<QHostAddress> &hosts)
{
    for (const QHostAddress &h : hosts) {
        const QHostAddress a = plainAddress(h);
        // A full-length prefix makes the subnet a single address. m_own stays empty with this
        // constructor, so apart from loopback just the given hosts pass.
        m_subnets.append({a, a.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
    }
}

QString AllowedHosts::normalisedEntry(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (!t.contains(QLatin1Char('/'))) {
        QHostAddress a;
        return a.setAddress(t) ? plainAddress(a).toString() : QString();
    }
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(t);
    if (subnet.first.isNull() || subnet.second < 0)
        return {};
    return plainAddress(subnet.first).toString() + QLatin1Char('/') + QString::number(subnet.second);
}

AllowedHosts AllowedHosts::fromTexts(const QStringList &entries, QStringList *invalid)
{
    AllowedHosts allowed;
    // This computer's own addresses always pass, like loopback.
    for (const QHostAddress &mine : QNetworkInterface::allAddresses())
        allowed.m_own.append(plainAddress(mine));
    for (const QString &t : entries) {
        const QString n = normalisedEntry(t);
        if (n.isEmpty()) {
            // Blank texts are skipped without a report; other unreadable ones are reported, and
            // neither kind stops the remaining entries.
            if (invalid && !t.trimmed().isEmpty())
                invalid->append(t.trimmed());
            continue;
        }
        if (n.contains(QLatin1Char('/'))) {
            allowed.m_subnets.append(QHostAddress::parseSubnet(n));
        } else {
            const QHostAddress a(n);
            allowed.m_subnets.append({a, a.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
        }
    }
    return allowed;
}

AllowedHosts AllowedHosts::fromSettings(platform::UserDefaults &defaults)
{
    return fromTexts(effectiveEntries(defaults));
}

// With no subnets stored, this computer alone passes. The sender is brought to its plain form
// first, or a mapped IPv4 address would miss both m_own and the IPv4 subnets.
bool AllowedHosts::allows(const QHostAddress &sender) const
{
    const QHostAddress a = plainAddress(sender);
    if (a.isLoopback() || m_own.contains(a))
        return true;
    for (const auto &[network, prefix] : m_subnets)
        if (a.isInSubnet(network, prefix))
            return true;
    return false;
}

bool RefusalReporter::shouldReport(const QString &address, const QDateTime &now)
{
    std::lock_guard g(m_lock);
    auto it = m_last.find(address);
    if (it != m_last.end() && it->secsTo(now) < 3600)
        return false;
    // The time moves only when a line is due, so a steady sender is reported hourly instead of
    // once: after a line at 10:00, a refusal at 10:59 is silent and one at 11:00 is reported.
    m_last[address] = now;
    return true;
}

} // namespace tvk::network
