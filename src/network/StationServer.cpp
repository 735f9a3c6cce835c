/*
 * Listens for peer stations, admits them within the caps and turns their bytes into requests for a
 * subclass to answer. Data comes in through accept(), readFrom() and dispatch(), which answers a
 * Ping itself and hands other requests to handleRequest(). Documents go the other way: pushToAll()
 * and answer() build them on the serial queue, m_built carries them over, and writeBuilt() writes
 * them on the main thread. m_connections belongs to that thread, while m_connectedIds mirrors its
 * ids under a lock for questions asked on the queue. Callbacks carry an id and look it up again,
 * since connectionClosed() may have erased the entry.
 */
#include "network/StationServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "network/StationIdentity.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

namespace {

QString stationServerAddressText(const QHostAddress &a) { return plainAddress(a).toString(); }

// A request that stays incomplete this long is taken as it is, unless it
// came in pieces and may still grow (the scanner keeps it then). A station
// writes each request at once, so only a request cut by the network waits.
constexpr int kStationRequestPauseMs = 100;

} // namespace

// Listening begins inside this constructor, while the subclass is still unbuilt. That works
// because newConnection arrives from the event loop, so accept() and the pure virtual
// handleRequest() run after construction is over.
StationServer::StationServer(Identity identity)
    : m_identity(std::move(identity)), m_port(m_identity.fallbackPort), m_queue(m_identity.queueLabel)
{
    loadPrefs();
    start();
}

// Sockets left after stopAll() are children of this object and are destroyed after its members, so
// their signals are cut here before they could reach members that are gone.
StationServer::~StationServer()
{
    finishJobs();
    stopAll();
    for (auto &[id, c] : m_connections)
        if (c.socket)
            c.socket->disconnect(this);
}

// The order matters: the empty job waits for the jobs queued before it, writeBuilt() sends what
// they produced, and clearing m_alive then turns callbacks still posted to the main thread into
// no-ops that do not touch this object.
void StationServer::finishJobs()
{
    m_queue.sync([] {});
    // A QSO logged just before the quit still reaches the stations.
    if (platform::isMainThread())
        writeBuilt(true);
    *m_alive = false;
}

void StationServer::status(const QString &text) const { postStatusLine(m_identity.tag + text); }

void StationServer::loadPrefs()
{
    auto &defaults = platform::UserDefaults::standard();
    const qint64 port = defaults.integerForKey(m_identity.portKey);
    // A port outside 1 to 65535 falls back before the cast: 70000 cut down to 16 bits would
    // silently become 4464.
    m_port = port < 1 || port > 65535 ? m_identity.fallbackPort : quint16(port);
    m_address = networkListenAddress(defaults);
    m_allowed = AllowedHosts::fromSettings(defaults);
}

void StationServer::start()
{
    m_masterSocket = new QTcpServer(this);
    connect(m_masterSocket, &QTcpServer::newConnection, this, &StationServer::accept);
    connect(m_masterSocket, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        auto *master = qobject_cast<QTcpServer *>(sender());
        status(QStringLiteral("Master Connection closed: %1").arg(master ? master->errorString() : QString()));
    });
    if (m_masterSocket->listen(m_address, m_port)) {
        status(QStringLiteral("Master socket started on port %1").arg(m_masterSocket->serverPort()));
        return;
    }
    if (m_masterSocket->serverError() != QAbstractSocket::AddressInUseError || m_port == 0) {
        status(QStringLiteral("Not started: %1").arg(m_masterSocket->errorString()));
        delete m_masterSocket;
        m_masterSocket = nullptr;
        return;
    }
    const QString inUse = QStringLiteral("port %1 is already in use (by another program, or by a second Tavrikon on "
                                         "this computer)").arg(m_port);
    // With 12060 taken this tries 12061 to 12068; from 65533 it stops after 65535, before the cast
    // could wrap to 0. m_port keeps the configured port, and listeningPort() tells the real one.
    for (int step = 1; step <= kPortsToTry && m_port + step <= 65535; ++step) {
        if (m_masterSocket->listen(m_address, quint16(m_port + step))) {
            status(QStringLiteral("Master socket started on port %1: %2; the other stations learn the port from "
                                  "this station's check-ins. To choose the port: %3")
                       .arg(m_masterSocket->serverPort())
                       .arg(inUse, m_identity.portWhere));
            return;
        }
    }
    status(QStringLiteral("Not started: %1. To choose another port: %2").arg(inUse, m_identity.portWhere));
    delete m_masterSocket;
    m_masterSocket = nullptr;
}

void StationServer::closeMaster()
{
    if (!m_masterSocket)
        return;
    m_masterSocket->close();
    m_masterSocket->deleteLater();
    m_masterSocket = nullptr;
    status(QStringLiteral("Master Connection closed"));
}

void StationServer::reloadPrefs()
{
    closeMaster();
    loadPrefs();
    start();
}

void StationServer::stopAll()
{
    if (platform::isMainThread())
        writeBuilt(true);
    // close() can reach connectionClosed() at once and erase the map entry, which would break a
    // loop over m_connections. The copied QPointers turn null if a socket is deleted on the way.
    std::vector<QPointer<QTcpSocket>> sockets;
    for (auto &[id, c] : m_connections)
        sockets.push_back(c.socket);
    for (auto &s : sockets)
        if (s)
            s->close();  // reports through connectionClosed
    closeMaster();
}

quint16 StationServer::listeningPort() const { return m_masterSocket ? m_masterSocket->serverPort() : 0; }
QHostAddress StationServer::listeningAddress() const
{
    return m_masterSocket ? m_masterSocket->serverAddress() : QHostAddress();
}
bool StationServer::isListening() const { return m_masterSocket && m_masterSocket->isListening(); }

// Asked on the queue by pushToAll(), so it reads the locked id set and leaves m_connections alone.
bool StationServer::anyClientIsConnected() const
{
    std::lock_guard lock(m_lockSockets);
    return !m_connectedIds.empty();
}

int StationServer::connectionCount() const
{
    std::lock_guard lock(m_lockSockets);
    return int(m_connectedIds.size());
}

bool StationServer::isConnectionOpen(quint64 id) const
{
    std::lock_guard lock(m_lockSockets);
    return m_connectedIds.count(id) > 0;
}

QString StationServer::peerAddress(quint64 id) const
{
    auto it = m_connections.find(id);
    return it == m_connections.end() ? QString() : stationServerAddressText(it->second.peer);
}

QString StationServer::peerName(quint64 id) const
{
    auto it = m_connections.find(id);
    return it == m_connections.end() ? QString() : it->second.peerName;
}

void StationServer::accept()
{
    while (m_masterSocket && m_masterSocket->hasPendingConnections()) {
        QTcpSocket *socket = m_masterSocket->nextPendingConnection();
        if (!socket)
            break;
        const QString from = stationServerAddressText(socket->peerAddress());
        // On the local network only allowed stations may read the log.
        if (!(m_peerCheck ? m_peerCheck(socket->peerAddress()) : m_allowed.allows(socket->peerAddress()))) {
            if (m_refusals.shouldReport(from, QDateTime::currentDateTimeUtc()))
                status(QStringLiteral("Link from %1 refused: not an allowed host").arg(from));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // One computer cannot take every place: silent connections from one
        // host (whichever of its addresses it uses) must not lock the other
        // stations out.
        const auto keyOf = [this](const QHostAddress &a) { return m_peerKey ? m_peerKey(a) : peerKey(a); };
        const QString key = keyOf(socket->peerAddress());
        // The new socket is not yet in the map, so the test below uses >=: with four links from
        // one peer the fifth is refused, and with 32 in all the 33rd.
        const auto fromSamePeer = std::count_if(m_connections.begin(), m_connections.end(),
                                                [&](const auto &e) { return keyOf(e.second.peer) == key; });
        if (int(m_connections.size()) >= kMaxConnections || fromSamePeer >= kMaxConnectionsPerPeer) {
            if (m_refusals.shouldReport(key + QStringLiteral(" too many"), QDateTime::currentDateTimeUtc()))
                status(QStringLiteral("Link from %1 refused: too many connections").arg(from));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A pending socket is a child of the QTcpServer and would be deleted along with it after
        // closeMaster(); the new parent lets the connection outlive a change of port.
        socket->setParent(this);
        // Ids start at 1 and are not reused, so 0 is free to mean every connection in m_built, and
        // a late callback for a closed link finds no entry.
        const quint64 id = m_nextId++;
        Connection &c = m_connections[id];
        c.id = id;
        c.socket = socket;
        c.peer = socket->peerAddress();
        c.peerName = from;
        c.flushTimer = new QTimer(socket);
        c.flushTimer->setSingleShot(true);
        c.flushTimer->setInterval(kStationRequestPauseMs);
        c.idleTimer = new QTimer(socket);
        c.idleTimer->setSingleShot(true);
        c.idleTimer->setInterval(m_idleTimeoutMs);
        c.idleTimer->start();
        {
            std::lock_guard lock(m_lockSockets);
            m_connectedIds.insert(id);
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(c.flushTimer, &QTimer::timeout, this, [this, id] {
            auto it = m_connections.find(id);
            if (it == m_connections.end())
                return;
            for (const QString &r : it->second.scanner.flush())
                dispatch(id, r);
        });
        connect(c.idleTimer, &QTimer::timeout, this, [this, id] {
            connectionClosed(id, QStringLiteral("no request for %1 s").arg(m_idleTimeoutMs / 1000.0));
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { connectionClosed(id, QString()); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, id](QAbstractSocket::SocketError e) {
            auto it = m_connections.find(id);
            if (it == m_connections.end() || !it->second.socket)
                return;
            // A peer that hangs up is an ordinary close.
            connectionClosed(id, e == QAbstractSocket::RemoteHostClosedError ? QString() : it->second.socket->errorString());
        });
        // The name is for the status lines only; the address serves until it is known.
        QHostInfo::lookupHost(c.peerName, this, [this, id](const QHostInfo &info) {
            auto it = m_connections.find(id);
            if (it == m_connections.end())
                return;
            if (info.error() == QHostInfo::NoError && !info.hostName().isEmpty())
                it->second.peerName = info.hostName();
            status(QStringLiteral("New connection to %1").arg(it->second.peerName));
        });
        // Bytes that came before readyRead was connected would raise no signal of their own, so
        // they are read now.
        if (socket->bytesAvailable() > 0)
            readFrom(id);
    }
}

void StationServer::readFrom(quint64 id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.socket)
        return;
    Connection &c = it->second;
    const QStringList requests = c.scanner.feed(c.socket->readAll());
    if (c.scanner.overflowed()) {
        // A station sends short requests; a flood of anything else is no station.
        connectionClosed(id, QStringLiteral("too much data that is no request"));
        return;
    }
    // Each read restarts the 100 ms, which so count from the latest bytes. The timer is settled
    // before the loop below, since dispatch() may close the connection and leave c dangling;
    // requests is a local list for the same reason.
    if (c.scanner.hasPending())
        c.flushTimer->start();
    else
        c.flushTimer->stop();
    for (const QString &r : requests)
        dispatch(id, r);
}

// Text that does not parse is ignored and does not restart the idle timer, so noise cannot hold a
// connection open.
void StationServer::dispatch(quint64 id, const QString &text)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    const auto request = protocol::parseRequest(text);
    if (!request)
        return;
    it->second.idleTimer->start();  // the station is alive
    if (request->kind == protocol::RequestKind::Ping) {
        writeTo(id, QByteArray(protocol::kPing));
        return;
    }
    handleRequest(id, *request);
}

// Idle timeout, socket error, hang-up, flood and backlog all end here. One hang-up can raise both
// errorOccurred and disconnected; the first call erases the entry and a second finds nothing to
// do.
void StationServer::connectionClosed(quint64 id, const QString &error)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing)
        return;
    it->second.closing = true;
    const QString name = it->second.peerName;
    if (error.isEmpty())
        status(QStringLiteral("Connection to %1 closed").arg(name));
    else
        status(QStringLiteral("Connection to %1 closed: %2").arg(name, error));
    {
        std::lock_guard lock(m_lockSockets);
        m_connectedIds.erase(id);
    }
    QPointer<QTcpSocket> socket = it->second.socket;
    m_connections.erase(it);
    if (socket) {
        // Signals are cut first, as abort() would report back here. deleteLater() is needed
        // because this may run inside a signal of the socket or of a timer it owns.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void StationServer::pushToAll(std::function<QByteArray()> build)
{
    m_queue.async([this, build = std::move(build)] {
        if (!anyClientIsConnected())
            return;  // nobody to tell: no document is built
        QByteArray bytes = build();
        if (!bytes.isEmpty())
            enqueueBuilt(0, std::move(bytes), {});
    });
}

// Even for a station that has gone, an entry with no bytes is queued, because done still has to
// run on the main thread in its turn.
void StationServer::answer(quint64 id, std::function<QByteArray()> build, std::function<void()> done)
{
    m_queue.async([this, id, build = std::move(build), done = std::move(done)] {
        // Nothing is read or built for a station that has gone meanwhile.
        enqueueBuilt(id, isConnectionOpen(id) ? build() : QByteArray(), done);
    });
}

// Queue side: the document waits in order; the main thread writes it (or the
// end of the server does, when the main thread's turn never comes).
void StationServer::enqueueBuilt(quint64 id, QByteArray bytes, std::function<void()> done)
{
    {
        std::lock_guard lock(m_builtLock);
        m_built.push_back({id, std::move(bytes), std::move(done)});
    }
    // The callback shares ownership of the flag, so it can test it even after the server is
    // destroyed.
    platform::runOnMain([this, alive = m_alive] {
        if (*alive)
            writeBuilt(false);
    });
}

void StationServer::writeBuilt(bool pushNow)
{
    std::deque<Built> built;
    {
        std::lock_guard lock(m_builtLock);
        built.swap(m_built);
    }
    for (Built &b : built) {
        // done runs before the write and also for an empty result; otherwise a request with
        // nothing to send would stay marked as being answered.
        if (b.done)
            b.done();
        if (b.bytes.isEmpty())
            continue;
        if (b.id == 0)
            writeToAll(b.bytes);
        else
            writeTo(b.id, b.bytes);
    }
    if (!pushNow)
        return;
    // No event loop turn may come again: hand the bytes to the system now.
    for (auto &[id, c] : m_connections)
        if (c.socket)
            c.socket->flush();
}

void StationServer::writeToAll(const QByteArray &bytes)
{
    // The ids are copied because writeTo() may drop a peer over its backlog and erase it from the
    // map.
    std::vector<quint64> ids;
    for (const auto &[id, c] : m_connections)
        ids.push_back(id);
    for (quint64 id : ids)
        writeTo(id, bytes);
}

void StationServer::writeTo(quint64 id, const QByteArray &bytes)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.socket || it->second.closing)
        return;
    QTcpSocket *socket = it->second.socket;
    // The document counts toward the limit before it is written: with 60 MiB waiting, another 5
    // MiB passes 64 MiB, so the connection is closed and nothing of that document is sent.
    if (socket->bytesToWrite() + bytes.size() > kMaxWriteBacklog) {
        connectionClosed(id, QStringLiteral("the station does not read what is sent"));
        return;
    }
    socket->write(bytes);
}

void StationServer::waitForPendingWrites()
{
    m_queue.sync([] {});
    // The writes were queued for the main thread; let them run.
    if (platform::isMainThread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace tvk::network
