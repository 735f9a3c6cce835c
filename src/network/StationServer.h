#pragma once
// What the logbook server and the contest server share: the listening
// socket, the set of connections with their caps, the allowed hosts, the
// request scanner that cuts each connection's bytes into requests, the idle
// and backlog rules, and the serial queue that builds documents. Each server
// answers the requests and builds the documents of its own vocabulary.
//
// Main thread, apart from what the queue runs. A subclass calls
// finishJobs() first in its destructor, so no queued job meets it half gone.
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "network/MultiStationProtocol.h"
#include "network/NetworkAccess.h"
#include "platform/Queues.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tvk::network {

class StationServer : public QObject {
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

    struct Identity {
        QString portKey;        // setting that holds the port
        quint16 fallbackPort;   // when the setting is below 1
        QString tag;            // "[… TCP Server] " of the status lines
        QString queueLabel;
        QString portWhere;      // where the operator chooses the port
    };
    // A port in use (a second instance on this computer) gives way to one of
    // the next few; the stations learn it from this station's check-ins.
    static constexpr int kPortsToTry = 8;

    explicit StationServer(Identity identity);
    ~StationServer() override;

    void loadPrefs();
    void start();
    void reloadPrefs();
    void stopAll();

    quint16 port() const { return m_port; }
    // The port actually listened on (0 while not listening).
    quint16 listeningPort() const;
    bool isListening() const;
    QHostAddress listeningAddress() const;

    Q_INVOKABLE bool anyClientIsConnected() const;
    int connectionCount() const;

    // Waits until every document asked for so far has been handed to the sockets (tests).
    void waitForPendingWrites();
    // Replaces kIdleTimeoutMs for connections accepted from now on (tests).
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    int idleTimeoutMs() const { return m_idleTimeoutMs; }
    // Replaces the allowed-hosts check (tests: loopback addresses stand for other hosts).
    void setPeerCheckForTesting(std::function<bool(const QHostAddress &)> check) { m_peerCheck = std::move(check); }
    // Replaces peerKey for the per-peer cap (tests: loopback addresses stand for other hosts).
    void setPeerKeyForTesting(std::function<QString(const QHostAddress &)> key) { m_peerKey = std::move(key); }

protected:
    // One request read from a connection (main thread).
    virtual void handleRequest(quint64 id, const protocol::Request &request) = 0;

    // "<time> <tag><text>" to the network window.
    void status(const QString &text) const;
    // Builds on the queue and writes to every connection; nothing is built while none is open.
    void pushToAll(std::function<QByteArray()> build);
    // Builds on the queue and writes to one connection while it is open.
    // An empty result writes nothing; done (main thread) follows either way.
    void answer(quint64 id, std::function<QByteArray()> build, std::function<void()> done = {});
    void writeTo(quint64 id, const QByteArray &bytes);
    bool isConnectionOpen(quint64 id) const;
    // The peer's address as text (IPv4 without the mapped prefix).
    QString peerAddress(quint64 id) const;
    // The peer's host name once looked up, else its address.
    QString peerName(quint64 id) const;
    platform::SerialQueue &queue() { return m_queue; }
    // Sets the server as going away and lets the queued jobs run out.
    void finishJobs();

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
    };

    void accept();
    void readFrom(quint64 id);
    void dispatch(quint64 id, const QString &text);
    void connectionClosed(quint64 id, const QString &error);
    void writeToAll(const QByteArray &bytes);
    void closeMaster();
    // Writes what the queue has built, in the order it was built; with
    // pushNow (the end of the server) handed to the system at once.
    void writeBuilt(bool pushNow);
    void enqueueBuilt(quint64 id, QByteArray bytes, std::function<void()> done);

    Identity m_identity;
    QTcpServer *m_masterSocket = nullptr;
    quint16 m_port = 0;
    QHostAddress m_address;
    AllowedHosts m_allowed;
    std::function<bool(const QHostAddress &)> m_peerCheck;
    std::function<QString(const QHostAddress &)> m_peerKey;
    RefusalReporter m_refusals;
    std::map<quint64, Connection> m_connections;  // main thread
    quint64 m_nextId = 1;
    int m_idleTimeoutMs = kIdleTimeoutMs;
    mutable std::mutex m_lockSockets;  // guards m_connectedIds
    std::set<quint64> m_connectedIds;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    // Documents built on the queue and not yet written (id 0: to every connection).
    struct Built {
        quint64 id = 0;
        QByteArray bytes;
        std::function<void()> done;
    };
    std::mutex m_builtLock;
    std::deque<Built> m_built;
    platform::SerialQueue m_queue;
};

} // namespace tvk::network
