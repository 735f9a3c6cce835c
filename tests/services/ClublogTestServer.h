/*
 * Speaks just enough HTTP for the client under test. A connection's bytes gather in a buffer until
 * head and body are whole; then the request is recorded and the answer for its path looked up. A
 * held request parks its socket with the path, not with the answer, so a test may change the
 * answer before it releases the request. Sockets and timers run on the event loop of the creating
 * thread, so a test has to spin that loop while it waits. A reply ends by closing the connection.
 */
#pragma once
// A Club Log double on 127.0.0.1: records every request (method, path,
// query, headers, body) and answers each path with a canned status and
// body; a "held" path answers only when released.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace tvk::test {

struct ClublogRequest {
    QByteArray method;
    QString path;   // without the leading "/"
    QByteArray query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    // Value of one field of a form body, decoded.
    QString formValue(const QString &name) const
    {
        // Pairs are split before decoding, so an encoded "&" stays inside its value: in
        // "a=1%262&b=3" the field "a" gives "1&2".
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq > 0 && QString::fromUtf8(pair.left(eq)) == name)
                return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        }
        // An absent field gives a null string.
        return QString();
    }
};

class ClublogTestServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body = "OK";
        bool held = false;
        int trickleMs = 0;  // > 0: the body one byte at a time, one every trickleMs
    };

    ClublogTestServer()
    {
        // Port 0 lets the system choose a free port; base() reads the chosen one back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Replaces an earlier answer for the path, which is given without the leading "/". A path with
    // no entry gets the default Answer: 200 and "OK".
    void answer(const QString &path, const Answer &a) { m_answers.insert(path, a); }
    const QList<ClublogRequest> &requests() const { return m_requests; }
    // Answers every held request with its path's current answer.
    void releaseHeld()
    {
        const auto held = m_held;
        m_held.clear();
        // The QPointer is null once the client has hung up and its socket was deleted; such a
        // request is dropped.
        for (const auto &[socket, path] : held)
            if (socket)
                reply(socket, m_answers.value(path));
    }
    // Answers the oldest held request only.
    void releaseFirstHeld()
    {
        if (m_held.isEmpty())
            return;
        // A request whose client has gone still uses up one call.
        const auto [socket, path] = m_held.takeFirst();
        if (socket)
            reply(socket, m_answers.value(path));
    }
    int heldCount() const { return int(m_held.size()); }

private:
    void serve(QTcpSocket *socket)
    {
        // TCP may deliver a request in pieces, so the bytes must outlive a single readyRead; the
        // handler's copies share this buffer.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            ClublogRequest r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            const QByteArray target = first.value(1);
            const qsizetype q = target.indexOf('?');
            // For "/putlogs.php?x=1" q is 12, so the path is the 11 characters "putlogs.php" and
            // the query "x=1".
            r.path = QString::fromLatin1(q < 0 ? target.mid(1) : target.mid(1, q - 1));
            r.query = q < 0 ? QByteArray() : target.mid(q + 1);
            for (int i = 1; i < lines.size(); ++i) {
                const qsizetype c = lines[i].indexOf(':');
                if (c > 0)
                    r.headers.insert(lines[i].left(c).trimmed().toLower(), lines[i].mid(c + 1).trimmed());
            }
            // Without a Content-Length the body counts as empty, and the request is complete at
            // the blank line.
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            // The body is still arriving; the next readyRead parses the head again from the start
            // of the buffer.
            if (buffer->size() - (end + 4) < length)
                return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            m_requests.append(r);
            const Answer a = m_answers.value(r.path);
            if (a.held)
                m_held.append({QPointer<QTcpSocket>(socket), r.path});
            else
                reply(socket, a);
        });
    }
    static void reply(QTcpSocket *socket, const Answer &a)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (a.trickleMs > 0) {
            socket->write(head);
            socket->flush();
            // A child of the socket, so the timer dies with it if the client hangs up halfway.
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = a.body] {
                // Checked before writing, so the close comes one tick after the last byte: 3 bytes
                // at 10 ms go out at 10, 20 and 30, and the close follows at 40.
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
                socket->flush();
            });
            timer->start(a.trickleMs);
            return;
        }
        socket->write(head + a.body);
        socket->flush();
        // Qt closes only after the bytes still waiting have been written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QList<ClublogRequest> m_requests;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_held;
};

} // namespace tvk::test
