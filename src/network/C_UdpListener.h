#pragma once
// Hears the Info datagrams of the other contest stations running this
// program: AppInfo beacons (which check a station in with the network
// window), RadioInfo, QsoLogged, QsoDeleted and QsoEdited. It never answers
// and stores nothing. It listens on "C_UdpN1mmInfoPort" at the address of
// "NetworkListenAddress"; on the local network it hears only allowed hosts.
//
// Main thread: the socket delivers there and the network window is called directly.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

#include "network/NetworkAccess.h"

class QUdpSocket;

namespace tvk::network {

class NetStationTable;

class C_UdpListener : public QObject {
    Q_OBJECT
public:
    // The network window's rules; create: make and show the window when missing.
    using NetworkWindow = std::function<NetStationTable *(bool create)>;

    explicit C_UdpListener(NetworkWindow networkWindow, bool openSocket = true);
    ~C_UdpListener() override;

    void loadPrefs();
    void startService();
    void reloadPrefs();
    // The port listened on; 0 while the socket is closed.
    quint16 boundPort() const;
    bool isListening() const { return m_udpSocket != nullptr; }

    // One datagram (also fed directly by the fuzz target).
    void handleDatagram(const QByteArray &data, const QHostAddress &sender);

    void newStationLoggedIn(const QString &station, const QString &host, quint16 port, const QString &version,
                            const QString &dbName);

private:
    void readSocket(QUdpSocket *socket);
    void closeSocket();

    NetworkWindow m_networkWindow;
    bool m_openSocket;
    bool m_listenToTavrik = false;
    quint16 m_portN1mmInfo = 12070;
    QString m_hostN1mmInfo;
    QHostAddress m_listenAddress;
    AllowedHosts m_allowed;
    QUdpSocket *m_udpSocket = nullptr;
    // The beacons of instances on this computer while loopback only.
    QUdpSocket *m_localSocket = nullptr;
    RefusalReporter m_peerReports;
};

} // namespace tvk::network
