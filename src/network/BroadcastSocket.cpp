/*
 * Sends UDP datagrams to a target given as an address or a host name, through one socket that can
 * be closed or replaced at run time. send writes at once when the address is known; otherwise the
 * datagram waits under the lower-cased name until hostLookedUp stores an address and passes it to
 * send again. The cached addresses, the waiting lists and the record of reported names belong to
 * the object, not the socket, so they survive replace and close. A socket must have been created,
 * and bound by enableBroadcast, before broadcasts are sent.
 */
#include "network/BroadcastSocket.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QStringDecoder>
#include <QUdpSocket>

#include <mutex>
#include <optional>

#include "network/BroadcastDatagrams.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

BroadcastService readBroadcastService(platform::UserDefaults &defaults, const QString &enableKey,
                                      const QString &hostKey, const QString &portKey, quint16 fallbackPort)
{
    BroadcastService s;
    s.on = defaults.boolForKey(enableKey);
    const QString host = defaults.stringForKey(hostKey);
    // Only a missing host becomes the broadcast address. One stored as blank stays empty, and
    // sendToNamedHost then drops its datagrams.
    s.host = host.isNull() ? QStringLiteral("255.255.255.255") : host.trimmed();
    const qint64 port = portKey.isEmpty() ? 0 : defaults.integerForKey(portKey);
    // The range is tested before the narrowing cast: 70000 would otherwise wrap to port 4464.
    s.port = port < 1 || port > 65535 ? fallbackPort : quint16(port);
    return s;
}

BroadcastSocket::BroadcastSocket(QString tag, QObject *parent) : QObject(parent), m_tag(std::move(tag)) {}

BroadcastSocket::~BroadcastSocket() = default;

void BroadcastSocket::create()
{
    if (m_socket)
        return;
    auto *socket = new QUdpSocket(this);
    // The socket is also the context object, so the connection ends with it. The loop empties the
    // queue because readyRead is not emitted again while datagrams stay unread.
    connect(socket, &QUdpSocket::readyRead, socket, [socket] {
        // Nothing is expected here; whatever arrives is only logged.
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram d = socket->receiveDatagram(kMaxDatagramBytes);
            // Stateless: a character cut off at the end of one datagram counts as an error and is
            // not carried over.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(d.data());
            if (utf8.hasError())
                qDebug("RECV: Unknown message from: %s:%hu", qPrintable(d.senderAddress().toString()),
                       quint16(d.senderPort()));
            else
                qDebug("RECV: %s", qPrintable(text.left(200)));
        }
    });
    m_socket = socket;
}

QString BroadcastSocket::enableBroadcast()
{
    if (!m_socket)
        return QStringLiteral("no socket");
    // A second call on a bound socket is a success that changes nothing.
    if (m_socket->state() == QAbstractSocket::BoundState)
        return QString();
    if (!m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return m_socket->errorString();
    return QString();
}

QString BroadcastSocket::replace()
{
    if (m_socket)
        m_socket->deleteLater();
    // Must be cleared before create, which returns early while the pointer is set.
    m_socket = nullptr;
    create();
    return enableBroadcast();
}

bool BroadcastSocket::close()
{
    if (!m_socket)
        return false;
    // Closed right away, since deleteLater waits for the event loop.
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
    return true;
}

void BroadcastSocket::sendLocalStationsCopy(const QByteArray &bytes, quint16 port)
{
    if (m_socket)
        network::sendLocalStationsCopy(*m_socket, bytes, port);
}

// Datagrams already waiting for a lookup stay queued.
void BroadcastSocket::forgetHosts()
{
    m_hostAddresses.clear();
    m_unresolvedReported.clear();
}

void BroadcastSocket::send(const BroadcastService &service, const QByteArray &bytes)
{
    if (!m_socket) {
        qWarning("UDP data not sent");
        qWarning("UDP error: no socket");
        return;
    }
    QHostAddress address(service.host);
    // Same normal form as in sendToNamedHost, so "Shack-PC" and "shack-pc" share one cache entry.
    const QString name = service.host.trimmed().toLower();
    if (address.isNull()) {
        const auto known = m_hostAddresses.constFind(name);
        if (known == m_hostAddresses.constEnd()) {
            sendToNamedHost(service, bytes);
            return;
        }
        address = *known;
    }
    if (m_socket->writeDatagram(bytes, address, service.port) < 0) {
        qWarning("UDP data not sent");
        qWarning("UDP error: %s", qPrintable(m_socket->errorString()));
        m_hostAddresses.remove(name);  // a name is looked up again on the next datagram
        return;
    }
    // Reached only after a successful write; a datagram still waiting for its host does not count.
    m_keepAlive = true;
}

namespace {
std::mutex g_broadcastHostLookupLock;
BroadcastSocket::HostLookup g_broadcastHostLookup;

void broadcastLookUpHost(QObject *context, const QString &name,
                         std::function<void(const QList<QHostAddress> &, const QString &)> done)
{
    BroadcastSocket::HostLookup replaced;
    {
        // Copied under the lock and called outside it, so a replacement may itself call
        // setHostLookupForTesting without a deadlock.
        std::lock_guard g(g_broadcastHostLookupLock);
        replaced = g_broadcastHostLookup;
    }
    if (replaced) {
        replaced(context, name, std::move(done));
        return;
    }
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo &info) {
        done(info.addresses(), info.error() == QHostInfo::NoError ? QString() : info.errorString());
    });
}
} // namespace

void BroadcastSocket::setHostLookupForTesting(HostLookup lookup)
{
    std::lock_guard g(g_broadcastHostLookupLock);
    g_broadcastHostLookup = std::move(lookup);
}

void BroadcastSocket::sendToNamedHost(const BroadcastService &service, const QByteArray &bytes)
{
    const QString name = service.host.trimmed().toLower();
    if (name.isEmpty())
        return;
    QList<Waiting> &waiting = m_waitingForHost[name];
    // Reports are current state: while a lookup takes long, only the latest few wait.
    constexpr qsizetype kMaxWaiting = 32;
    if (waiting.size() >= kMaxWaiting)
        waiting.removeFirst();
    waiting.append({service, bytes});
    // The 33rd datagram pushes out the first, leaving 32, so a full list never starts a second
    // lookup.
    if (waiting.size() > 1)
        return;  // a lookup for this name is on its way
    // A replaced lookup may answer before this returns and remove the list, so `waiting` must not
    // be used after this call.
    broadcastLookUpHost(this, name, [this, name](const QList<QHostAddress> &addresses, const QString &error) {
        hostLookedUp(name, addresses, error);
    });
}

void BroadcastSocket::hostLookedUp(const QString &name, const QList<QHostAddress> &addresses, const QString &error)
{
    // Taken out before anything is sent: if a write fails, send forgets the address, and the next
    // datagram then starts a new list and a new lookup.
    const QList<Waiting> waiting = m_waitingForHost.take(name);
    // IPv4 first: the programs listening for these datagrams mostly bind to it.
    std::optional<QHostAddress> chosen;
    for (const QHostAddress &a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            chosen = a;
            break;
        }
    if (!chosen && !addresses.isEmpty())
        chosen = addresses.first();
    if (!chosen) {
        qWarning("UDP data not sent");
        qWarning("UDP error: can't resolve the host %s", qPrintable(name));
        // One line per name until it resolves again.
        if (!m_unresolvedReported.contains(name)) {
            m_unresolvedReported.insert(name);
            postStatusLine(m_tag + QStringLiteral("Can't resolve the host '%1'%2")
                                       .arg(name, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        }
        // The waiting datagrams are dropped here. The failure is not cached, so the next datagram
        // looks the name up again.
        return;
    }
    m_unresolvedReported.remove(name);
    // Stored before the loop, or send would queue each datagram again.
    m_hostAddresses.insert(name, *chosen);
    for (const Waiting &d : waiting)
        send(d.service, d.bytes);
}

} // namespace tvk::network
