#pragma once
// Which address the listeners and servers bind, and which senders may change
// the logbook or key the transmitter. Display-only messages are shown from
// anyone who reaches a socket; storing and deleting QSOs, PTT and automatic
// answers need a sender on the allowed list ("NetworkAllowedHosts", plus
// this machine's own addresses).
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <mutex>

class QUdpSocket;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::network {

// "NetworkListenAddress" when it holds an address; else 127.0.0.1, or every
// IPv4 interface while "NetworkServersOnLan" is on.
QHostAddress networkListenAddress(platform::UserDefaults &defaults);

// The IPv4 form of an IPv4-mapped address; others unchanged.
QHostAddress plainAddress(const QHostAddress &address);

// The computer an address stands for, as text, for limits per peer: every
// loopback address (127.0.0.0/8, ::1) is this one machine.
QString peerKey(const QHostAddress &address);

// Joins a multicast group on the loopback interface, and on every interface
// that is up and can multicast when the listen address is not loopback.
// False when it joined nowhere (the socket's error tells why).
bool joinGroupWhereListening(QUdpSocket &socket, const QHostAddress &group, const QHostAddress &listenAddress);

class AllowedHosts {
public:
    AllowedHosts() = default;
    explicit AllowedHosts(const QList<QHostAddress> &hosts) : m_hosts(hosts) {}
    static AllowedHosts fromSettings(platform::UserDefaults &defaults);
    // Loopback addresses always pass.
    bool allows(const QHostAddress &sender) const;

private:
    QList<QHostAddress> m_hosts;
};

// One status line per refused address and hour, so a busy sender cannot fill the log.
class RefusalReporter {
public:
    // True when a line is due for this address now (and remembers it).
    bool shouldReport(const QString &address, const QDateTime &now);

private:
    std::mutex m_lock;
    QHash<QString, QDateTime> m_last;
};

} // namespace tvk::network
