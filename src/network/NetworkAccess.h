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
#include <QPair>
#include <QString>
#include <QStringList>

#include <mutex>

class QUdpSocket;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::network {

// "NetworkListenAddress" when it holds an address; else 127.0.0.1, or every
// IPv4 interface while "NetworkServersOnLan" ("Accept stations of the local
// network" in the preferences) is on.
QHostAddress networkListenAddress(platform::UserDefaults &defaults);

// Whether the listeners and servers take only this computer's programs.
bool listensOnLoopbackOnly(platform::UserDefaults &defaults);

// The IPv4 subnets of this computer's interfaces that are up, as
// "address/prefix" with the host bits cleared ("192.168.1.0/24"); loopback left out.
QStringList ownSubnets();

// A line for the status windows when the station takes the local network
// but its station-information beacon goes to this computer only (a host
// such as 127.0.0.1): the stations on other computers never hear it. Empty
// otherwise. `tag` begins the line ("[Contest 'Info' Broadcast] "), `where`
// names the host field.
QString beaconStaysHereWarning(platform::UserDefaults &defaults, const QString &host, const QString &tag,
                               const QString &where);

// One line for the status windows: which addresses the station listens on,
// which stations it takes, and, while loopback only, where to change it.
QString listeningSummary(platform::UserDefaults &defaults);

// Stations of this program on one computer, each with its own home, cannot
// all hear a beacon sent to 127.0.0.1 (only one socket of a shared port gets
// it), so while loopback only the beacons also go to this group on the
// loopback interface with a time-to-live of 0: they never leave the computer.
const QHostAddress &localStationsGroup();
// Binds the group on `port` and joins it on the loopback interface; false
// (the socket's error tells why) when it cannot.
bool openLocalStationsSocket(QUdpSocket &socket, quint16 port);
// Sends a copy of a beacon to the group on the loopback interface.
void sendLocalStationsCopy(QUdpSocket &socket, const QByteArray &bytes, quint16 port);

// True when the address is one of this computer's own.
bool isOwnAddress(const QHostAddress &address);

// The IPv4 form of an IPv4-mapped address; others unchanged.
QHostAddress plainAddress(const QHostAddress &address);

// The computer an address stands for, as text, for limits per peer: every
// loopback address (127.0.0.0/8, ::1) is this one machine.
QString peerKey(const QHostAddress &address);

// Joins a multicast group on the loopback interface, and on every interface
// that is up and can multicast when the listen address is not loopback.
// False when it joined nowhere (the socket's error tells why).
bool joinGroupWhereListening(QUdpSocket &socket, const QHostAddress &group, const QHostAddress &listenAddress);

// The stations that may link to this one: entries of "NetworkAllowedHosts",
// each an address ("192.168.1.20") or a subnet ("192.168.1.0/24", also
// "192.168.1.0/255.255.255.0"). With the list empty and the local network
// accepted, this computer's own subnets stand for it.
class AllowedHosts {
public:
    AllowedHosts() = default;
    explicit AllowedHosts(const QList<QHostAddress> &hosts);
    static AllowedHosts fromSettings(platform::UserDefaults &defaults);
    // Reads entries; texts that are no address or subnet go to `invalid` when given.
    static AllowedHosts fromTexts(const QStringList &entries, QStringList *invalid = nullptr);
    // One entry as it is stored: "" when the text is no address or subnet.
    static QString normalisedEntry(const QString &text);
    // Loopback and this computer's own addresses always pass.
    bool allows(const QHostAddress &sender) const;
    bool isEmpty() const { return m_subnets.isEmpty(); }

private:
    QList<QPair<QHostAddress, int>> m_subnets;
    QList<QHostAddress> m_own;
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
