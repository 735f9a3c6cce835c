#pragma once
// What the logbook and contest broadcasters share: the service switches
// (switch, host and port from the settings) and one UDP socket with its
// keep-alive flag. The flag is set whenever a datagram leaves the socket and
// cleared by the owner each period; a period with nothing sent means the
// socket is replaced. Targets given by host name are looked up once and the
// datagrams wait meanwhile.
//
// The socket lives on the main thread; send() is called there.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class QUdpSocket;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::network {

// One broadcast target: switch, host text and port.
struct BroadcastService {
    bool on = false;
    QString host;
    quint16 port = 0;
};

// Switch missing = off, host missing = "255.255.255.255", port below 1 = fallbackPort.
BroadcastService readBroadcastService(platform::UserDefaults &defaults, const QString &enableKey,
                                      const QString &hostKey, const QString &portKey, quint16 fallbackPort);

class BroadcastSocket : public QObject {
public:
    // tag: "[… Broadcast] " of the status line about a host that cannot be resolved.
    explicit BroadcastSocket(QString tag, QObject *parent = nullptr);
    ~BroadcastSocket() override;

    bool exists() const { return m_socket != nullptr; }
    // Makes the socket when there is none.
    void create();
    // Broadcast sends need a bound socket; the error text is empty on success.
    QString enableBroadcast();
    // Drops a new socket in place of the old one and enables broadcast on it.
    QString replace();
    // True when there was a socket to close.
    bool close();

    bool keepAlive() const { return m_keepAlive; }
    void setKeepAlive(bool on) { m_keepAlive = on; }

    // Main thread. A send that fails is logged for the developer only.
    void send(const BroadcastService &service, const QByteArray &bytes);
    // A copy of a beacon to the stations of this program on this computer
    // (the loopback group of NetworkAccess); main thread.
    void sendLocalStationsCopy(const QByteArray &bytes, quint16 port);
    // New settings: host names are looked up (and reported) afresh.
    void forgetHosts();

    // Host names of targets are looked up with this (QHostInfo unless a test
    // replaces it; an empty function restores that). The answer: the
    // addresses, or none and the reason.
    using HostLookup = std::function<void(QObject *context, const QString &name,
                                          std::function<void(const QList<QHostAddress> &, const QString &)> done)>;
    static void setHostLookupForTesting(HostLookup lookup);

private:
    void sendToNamedHost(const BroadcastService &service, const QByteArray &bytes);
    void hostLookedUp(const QString &name, const QList<QHostAddress> &addresses, const QString &error);

    QString m_tag;
    QUdpSocket *m_socket = nullptr;
    std::atomic<bool> m_keepAlive{true};
    struct Waiting {
        BroadcastService service;
        QByteArray bytes;
    };
    QHash<QString, QHostAddress> m_hostAddresses;
    QHash<QString, QList<Waiting>> m_waitingForHost;
    QSet<QString> m_unresolvedReported;
};

} // namespace tvk::network
