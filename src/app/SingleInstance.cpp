#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace tvk::app {

namespace {
// A hand-over is a few paths; anything larger is not from us.
constexpr qint64 kMaxMessage = 1 << 20;
// The receiver's answer once the documents are open.
constexpr char kOpened[] = "opened\n";
}

QString SingleInstance::defaultSocketPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("tavrikon-instance"));
}

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent) : QObject(parent), m_path(socketPath) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList &documents, int connectTimeoutMs,
                                                 int openTimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return HandOver::NoInstance;
    QByteArray message = QJsonDocument(QJsonArray::fromStringList(documents)).toJson(QJsonDocument::Compact);
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return HandOver::NoInstance;
    // The receiver answers once the documents are open and then closes. A
    // busy receiver reads the message late: ending before it has switched
    // logbooks would let what follows this start reach the old one.
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        const qint64 left = openTimeoutMs - clock.elapsed();
        if (left <= 0)
            return HandOver::NotAnswered;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(left))) {
            // Closed without an answer: a receiver of an older version, which
            // closes when it has read the message.
            if (socket.state() != QLocalSocket::ConnectedState)
                return HandOver::Opened;
            continue;
        }
        answer += socket.read(64);
        if (answer.size() > 64)
            break;
    }
    return answer == kOpened ? HandOver::Opened : HandOver::NotAnswered;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    // Binding replaces an existing socket file, so ask first whether an
    // instance answers there; a file nobody answers on is left from a crash.
    {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(m_path);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        qWarning("Can't listen on %s: %s", qPrintable(m_path), qPrintable(server->errorString()));
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readClient(socket);
        }
    });
    return true;
}

void SingleInstance::readClient(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(kMaxMessage);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray()) {
        socket->disconnectFromServer();
        return;
    }
    QStringList documents;
    for (const QJsonValue &v : doc.array()) {
        if (v.isString())
            documents.append(v.toString());
    }
    // Opening may ask the operator (a refused file): the sender may have
    // given up and gone meanwhile.
    const QPointer<QLocalSocket> guard(socket);
    if (!documents.isEmpty())
        emit documentsReceived(documents);
    if (!guard)
        return;
    socket->write(kOpened);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace tvk::app
