#pragma once
// The logbook's multi-station server. Peer stations connect, keep the link
// alive with "Ping", ask for the QSOs logged after a date, and receive a
// document for every QSO this station logs, deletes or whose QSL state
// changes. It listens on the Info port ("UdpN1mmInfoPort") at the address of
// "NetworkListenAddress" (127.0.0.1 unless "NetworkServersOnLan" opens it to
// the local network), and takes links only from allowed hosts.
//
// Pushes may be called from any thread; documents are built on the server's
// own serial queue and written on the main thread in the order asked.
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "logbook/QsoClass.h"
#include "network/MultiStationProtocol.h"
#include "network/NetworkAccess.h"
#include "platform/Queues.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tvk::network {

class TcpServer : public QObject {
    Q_OBJECT
public:
    // Connections above this number are refused at once.
    static constexpr int kMaxConnections = 32;
    // No peer address may hold more than this many of them.
    static constexpr int kMaxConnectionsPerPeer = 4;
    // A connection that sends no request (a keep-alive "Ping" counts) for this
    // long is closed; stations ping every 5 s.
    static constexpr int kIdleTimeoutMs = 60000;
    // A peer that lets this much pile up unread is dropped.
    static constexpr qint64 kMaxWriteBacklog = 64 * 1024 * 1024;

    // Listens at once (main thread).
    TcpServer();
    ~TcpServer() override;

    void loadPrefs();
    void start();
    void reloadPrefs();
    void stopAll();

    quint16 port() const { return m_portN1mmInfo; }
    // The port actually listened on (0 while not listening).
    quint16 listeningPort() const;
    bool isListening() const;
    QHostAddress listeningAddress() const;

    Q_INVOKABLE bool anyClientIsConnected() const;
    int connectionCount() const;

    void postLoggedQsos(const logbook::QsoList &qsos);
    void postDeletedQsos(const logbook::QsoList &qsos);
    void postPaperQslStatusChange(const logbook::QsoList &qsos, bool dxNeedsUpdate);
    void postLotwQslStatusChange(const logbook::QsoList &qsos);
    void postEqslStatusChange(const logbook::QsoList &qsos);
    void postClubLogStatusChange(const logbook::QsoList &qsos);
    void postAllClubLogUploaded();
    // One QsoLogged document to one connection (the answer to "GetLatestQsos*").
    void postLoggedQsosToSock(const logbook::QsoList &qsos, quint64 connectionId);

    // Waits until every document asked for so far has been handed to the sockets (tests).
    void waitForPendingWrites();

    // Replaces kIdleTimeoutMs for connections accepted from now on (tests).
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }

    // The QSOs logged after a date; the open logbook unless replaced (tests).
    using QsoSource = std::function<logbook::QsoList(const QDateTime &after)>;
    void setQsoSourceForTesting(QsoSource source);

private:
    struct Connection {
        quint64 id = 0;
        QPointer<QTcpSocket> socket;
        QHostAddress peer;
        QString peerName;  // resolved name once known, else the address text
        protocol::RequestScanner scanner;
        QTimer *flushTimer = nullptr;
        QTimer *idleTimer = nullptr;
        bool closing = false;
        bool answering = false;  // a "GetLatestQsos*" is being answered
    };
    enum class Kind { Logged, Deleted, PaperQsl, Lotw, Eqsl, ClubLog, ClubLogAll };

    void accept();
    void readFrom(quint64 id);
    void handleRequest(quint64 id, const QString &text);
    void connectionClosed(quint64 id, const QString &error);
    void push(Kind kind, const logbook::QsoList &qsos, bool flag);
    // Runs on the serial queue.
    QByteArray buildDocument(Kind kind, const logbook::QsoList &qsos, bool flag) const;
    void writeToAll(const QByteArray &bytes);
    void writeTo(quint64 id, const QByteArray &bytes);
    bool isConnectionOpen(quint64 id) const;
    void answerLatestQsos(quint64 id, const QDateTime &after, const QString &peer);

    QTcpServer *m_masterSocket = nullptr;
    quint16 m_portN1mmInfo = 12060;
    bool m_onLan = false;
    QHostAddress m_address;
    AllowedHosts m_allowed;
    RefusalReporter m_refusals;
    std::map<quint64, Connection> m_connections;  // main thread
    quint64 m_nextId = 1;
    int m_idleTimeoutMs = kIdleTimeoutMs;
    mutable std::mutex m_lockSockets;  // guards m_connectedIds
    std::set<quint64> m_connectedIds;
    QsoSource m_qsoSource;
    std::mutex m_sourceLock;
    QString m_stationName;
    QString m_appVersion;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    platform::SerialQueue m_tcpQueue{QStringLiteral("tcpQueue")};
};

} // namespace tvk::network
