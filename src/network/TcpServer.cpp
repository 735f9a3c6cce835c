#include "network/TcpServer.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using logbook::QsoClass;
using logbook::QsoList;

namespace {

const QString kTag = QStringLiteral("[TVL TCP Server] ");

QString addressText(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}

// A request that stays incomplete this long is taken as it is.
constexpr int kRequestPauseMs = 300;

} // namespace

TcpServer::TcpServer()
{
    loadPrefs();
    start();
}

TcpServer::~TcpServer()
{
    *m_alive = false;
    stopAll();
    for (auto &[id, c] : m_connections)
        if (c.socket)
            c.socket->disconnect(this);
}

void TcpServer::loadPrefs()
{
    auto &defaults = platform::UserDefaults::standard();
    const qint64 port = defaults.integerForKey(QStringLiteral("UdpN1mmInfoPort"));
    m_portN1mmInfo = port < 1 || port > 65535 ? quint16(12060) : quint16(port);
    m_onLan = defaults.boolForKey(QStringLiteral("NetworkServersOnLan"));
    m_address = networkListenAddress(defaults);
    m_allowed = AllowedHosts::fromSettings(defaults);
}

void TcpServer::start()
{
    m_masterSocket = new QTcpServer(this);
    connect(m_masterSocket, &QTcpServer::newConnection, this, &TcpServer::accept);
    connect(m_masterSocket, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        auto *master = qobject_cast<QTcpServer *>(sender());
        postStatusLine(kTag + QStringLiteral("Master Connection closed: %1").arg(master ? master->errorString() : QString()));
    });
    if (m_masterSocket->listen(m_address, m_portN1mmInfo)) {
        postStatusLine(kTag + QStringLiteral("Master socket started on port %1").arg(m_masterSocket->serverPort()));
    } else {
        postStatusLine(kTag + QStringLiteral("Not started: %1").arg(m_masterSocket->errorString()));
        delete m_masterSocket;
        m_masterSocket = nullptr;
    }
}

void TcpServer::reloadPrefs()
{
    if (m_masterSocket) {
        m_masterSocket->close();
        m_masterSocket->deleteLater();
        m_masterSocket = nullptr;
        postStatusLine(kTag + QStringLiteral("Master Connection closed"));
    }
    loadPrefs();
    start();
}

void TcpServer::stopAll()
{
    std::vector<QPointer<QTcpSocket>> sockets;
    for (auto &[id, c] : m_connections)
        sockets.push_back(c.socket);
    for (auto &s : sockets)
        if (s)
            s->close();  // reports through connectionClosed
    if (m_masterSocket) {
        m_masterSocket->close();
        m_masterSocket->deleteLater();
        m_masterSocket = nullptr;
        postStatusLine(kTag + QStringLiteral("Master Connection closed"));
    }
}

quint16 TcpServer::listeningPort() const { return m_masterSocket ? m_masterSocket->serverPort() : 0; }
QHostAddress TcpServer::listeningAddress() const { return m_masterSocket ? m_masterSocket->serverAddress() : QHostAddress(); }
bool TcpServer::isListening() const { return m_masterSocket && m_masterSocket->isListening(); }

bool TcpServer::anyClientIsConnected() const
{
    std::lock_guard lock(m_lockSockets);
    return !m_connectedIds.empty();
}

int TcpServer::connectionCount() const
{
    std::lock_guard lock(m_lockSockets);
    return int(m_connectedIds.size());
}

void TcpServer::setQsoSourceForTesting(QsoSource source)
{
    std::lock_guard lock(m_sourceLock);
    m_qsoSource = std::move(source);
}

void TcpServer::accept()
{
    while (m_masterSocket && m_masterSocket->hasPendingConnections()) {
        QTcpSocket *socket = m_masterSocket->nextPendingConnection();
        if (!socket)
            break;
        // One address cannot take every place: silent connections from one
        // host must not lock the other stations out.
        const QString from = addressText(socket->peerAddress());
        // On the local network only allowed stations may read the logbook.
        if (!m_allowed.allows(socket->peerAddress())) {
            if (m_refusals.shouldReport(from, QDateTime::currentDateTimeUtc()))
                postStatusLine(kTag + QStringLiteral("Link from %1 refused: not an allowed host").arg(from));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const auto fromSamePeer = std::count_if(m_connections.begin(), m_connections.end(),
                                                [&](const auto &e) { return addressText(e.second.peer) == from; });
        if (int(m_connections.size()) >= kMaxConnections || fromSamePeer >= kMaxConnectionsPerPeer) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        const quint64 id = m_nextId++;
        Connection &c = m_connections[id];
        c.id = id;
        c.socket = socket;
        c.peer = socket->peerAddress();
        c.peerName = addressText(c.peer);
        c.flushTimer = new QTimer(socket);
        c.flushTimer->setSingleShot(true);
        c.flushTimer->setInterval(kRequestPauseMs);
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
                handleRequest(id, r);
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
            postStatusLine(kTag + QStringLiteral("New connection to %1").arg(it->second.peerName));
        });
        if (socket->bytesAvailable() > 0)
            readFrom(id);
    }
}

void TcpServer::readFrom(quint64 id)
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
    if (c.scanner.hasPending())
        c.flushTimer->start();
    else
        c.flushTimer->stop();
    for (const QString &r : requests)
        handleRequest(id, r);
}

void TcpServer::handleRequest(quint64 id, const QString &text)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    const auto request = protocol::parseRequest(text);
    if (!request)
        return;
    it->second.idleTimer->start();  // the station is alive
    const QString peer = addressText(it->second.peer);
    switch (request->kind) {
    case protocol::RequestKind::Ping:
        writeTo(id, QByteArray(protocol::kPing));
        return;
    case protocol::RequestKind::GetLatestQsos: {
        if (request->parts.size() != 2)
            return;
        const QDateTime after = logbook::dateFromSqlDateTime(request->parts[1]);
        if (!after.isValid()) {
            postStatusLine(kTag + QStringLiteral("Can't parse date rcvd from %1").arg(peer));
            return;
        }
        // One answer at a time per connection: repeated requests cannot pile up work.
        if (it->second.answering)
            return;
        it->second.answering = true;
        answerLatestQsos(id, after, peer);
        return;
    }
    default:
        return;  // contest requests belong to the contest server
    }
}

void TcpServer::answerLatestQsos(quint64 id, const QDateTime &after, const QString &peer)
{
    // The logbook is read on the server's queue so a long answer does not hold the windows.
    m_tcpQueue.async([this, id, after, peer] {
        const auto finished = [this, id](const QByteArray &bytes) {
            platform::runOnMain([this, alive = m_alive, id, bytes] {
                if (!*alive)
                    return;
                auto it = m_connections.find(id);
                if (it == m_connections.end())
                    return;
                it->second.answering = false;
                if (!bytes.isEmpty())
                    writeTo(id, bytes);
            });
        };
        // Nothing is read or built for a station that has gone meanwhile.
        if (!isConnectionOpen(id))
            return;
        QsoSource source;
        {
            std::lock_guard lock(m_sourceLock);
            source = m_qsoSource;
        }
        const QsoList qsos = source ? source(after) : logbook::LogModel().getQsosAfter(after);
        postStatusLine(kTag + QStringLiteral("Resending %1 QSOs to %2").arg(qsos.size()).arg(peer));
        if (qsos.isEmpty() || !isConnectionOpen(id)) {
            finished(QByteArray());
            return;
        }
        finished(buildDocument(Kind::Logged, qsos, false));
    });
}

bool TcpServer::isConnectionOpen(quint64 id) const
{
    std::lock_guard lock(m_lockSockets);
    return m_connectedIds.count(id) > 0;
}

void TcpServer::connectionClosed(quint64 id, const QString &error)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing)
        return;
    it->second.closing = true;
    const QString name = it->second.peerName;
    if (error.isEmpty())
        postStatusLine(kTag + QStringLiteral("Connection to %1 closed").arg(name));
    else
        postStatusLine(kTag + QStringLiteral("Connection to %1 closed: %2").arg(name, error));
    {
        std::lock_guard lock(m_lockSockets);
        m_connectedIds.erase(id);
    }
    QPointer<QTcpSocket> socket = it->second.socket;
    m_connections.erase(it);
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void TcpServer::postLoggedQsos(const QsoList &qsos) { push(Kind::Logged, qsos, false); }
void TcpServer::postDeletedQsos(const QsoList &qsos) { push(Kind::Deleted, qsos, false); }
void TcpServer::postPaperQslStatusChange(const QsoList &qsos, bool dxNeedsUpdate) { push(Kind::PaperQsl, qsos, dxNeedsUpdate); }
void TcpServer::postLotwQslStatusChange(const QsoList &qsos) { push(Kind::Lotw, qsos, false); }
void TcpServer::postEqslStatusChange(const QsoList &qsos) { push(Kind::Eqsl, qsos, false); }
void TcpServer::postClubLogStatusChange(const QsoList &qsos) { push(Kind::ClubLog, qsos, false); }
void TcpServer::postAllClubLogUploaded() { push(Kind::ClubLogAll, {}, false); }

void TcpServer::push(Kind kind, const QsoList &qsos, bool flag)
{
    m_tcpQueue.async([this, kind, qsos, flag] {
        if (!anyClientIsConnected())
            return;  // nobody to tell: no document is built
        const QByteArray bytes = buildDocument(kind, qsos, flag);
        platform::runOnMain([this, alive = m_alive, bytes] {
            if (*alive)
                writeToAll(bytes);
        });
    });
}

void TcpServer::postLoggedQsosToSock(const QsoList &qsos, quint64 connectionId)
{
    if (qsos.isEmpty())
        return;
    m_tcpQueue.async([this, qsos, connectionId] {
        if (!isConnectionOpen(connectionId))
            return;
        const QByteArray bytes = buildDocument(Kind::Logged, qsos, false);
        platform::runOnMain([this, alive = m_alive, bytes, connectionId] {
            if (*alive)
                writeTo(connectionId, bytes);
        });
    });
}

QByteArray TcpServer::buildDocument(Kind kind, const QsoList &qsos, bool flag) const
{
    XmlElement root = protocol::documentRoot(appVersionText(), computerName());
    static const char *const names[] = {"QsoLogged",          "QsoDeleted",      "PaperQslStatusChange", "LotwQslStatusChange",
                                        "EqslStatusChange",   "ClubLogStatusChange", "ClubLogAllUploaded"};
    XmlElement message(QString::fromLatin1(names[int(kind)]));
    if (kind == Kind::ClubLogAll) {
        message.add(QStringLiteral("Status"), QStringLiteral("Okay"));
    } else {
        if (kind == Kind::PaperQsl)
            message.add(QStringLiteral("UpdateDx"), flag ? QStringLiteral("1") : QStringLiteral("0"));
        // QSOs that came from another station travel one hop only; QSL changes name them all.
        const bool skipChecked = kind == Kind::Logged || kind == Kind::Deleted;
        for (const QsoClass &q : qsos) {
            if (skipChecked && q.checked)
                continue;
            QString error;
            const QString payload = protocol::encodePayload(q, &error);
            if (payload.isNull()) {
                qWarning("Error: %s", qPrintable(error));
                continue;
            }
            message.add(QStringLiteral("QSO_Data"), payload);
        }
    }
    root.add(message);
    return protocol::frameDocument(root);
}

void TcpServer::writeToAll(const QByteArray &bytes)
{
    std::vector<quint64> ids;
    for (const auto &[id, c] : m_connections)
        ids.push_back(id);
    for (quint64 id : ids)
        writeTo(id, bytes);
}

void TcpServer::writeTo(quint64 id, const QByteArray &bytes)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.socket || it->second.closing)
        return;
    QTcpSocket *socket = it->second.socket;
    if (socket->bytesToWrite() + bytes.size() > kMaxWriteBacklog) {
        connectionClosed(id, QStringLiteral("the station does not read what is sent"));
        return;
    }
    socket->write(bytes);
}

void TcpServer::waitForPendingWrites()
{
    m_tcpQueue.sync([] {});
    // The writes were queued for the main thread; let them run.
    if (platform::isMainThread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace tvk::network
