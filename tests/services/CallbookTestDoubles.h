/*
 * Lets a test run the lookup client over real sockets without a callbook service.
 * setUpCallbookAccount stores the address from CallbookServer::base() together with the
 * credentials; requests to that address reach the handler, whose CallbookReply decides how the
 * connection behaves, and results end up in RecordingDelegate. The server works through Qt
 * signals, so its thread needs a running event loop before anything is answered. Settings and
 * credentials live in shared stores and stay there until something overwrites or deletes them.
 */
#pragma once
// Doubles for the callbook tests: a small HTTP server on 127.0.0.1 that
// answers each request through a handler and keeps the request targets, and
// a delegate that records what the lookup client hands over.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "services/XML_Parser.h"

namespace tvk::test {

// The fields are looked at in a fixed order: silent, drop, streamBytes, then the plain body. A
// streamed reply therefore ignores body and delayMs.
struct CallbookReply {
    int status = 200;
    QByteArray body;
    bool silent = false;  // never answers
    bool drop = false;    // closes without an answer
    int delayMs = 0;      // > 0: the answer goes out this late (a slow service)
    // > 0: a body of this many filler bytes, written piece by piece as the
    // client reads (never held whole); announced with its length or not.
    qint64 streamBytes = 0;
    bool announceLength = false;
};

class CallbookServer : public QObject {
public:
    using Handler = std::function<CallbookReply(const QByteArray &target)>;
    explicit CallbookServer(Handler handler = {}) : m_handler(std::move(handler))
    {
        // Port 0 lets the system pick a free port, so servers in parallel test runs do not
        // collide. The number is known only after this call, which is why base() asks the server
        // for it.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes over whatever is waiting, in case more than one connection has queued up by
            // the time the signal is handled.
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    // The handler is looked up when a request arrives, so a new one also applies to connections
    // that are already open.
    void setHandler(Handler h) { m_handler = std::move(h); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Path and query of every request, as sent.
    QList<QByteArray> targets;

private:
    void serve(QTcpSocket *socket)
    {
        // The request may arrive in several pieces. The buffer is shared with the lambda so that
        // it lasts from one readyRead to the next.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // An empty line ends the request head. Until it has arrived, the target could still be
            // cut off.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // "GET /xml?s=K HTTP/1.1" split at the blanks gives the target "/xml?s=K" as its
            // second part.
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QByteArray target = first.size() > 1 ? first[1] : QByteArray();
            buffer->clear();
            // Recorded before the reply is chosen, so requests that are dropped or left without an
            // answer are counted too.
            targets << target;
            const CallbookReply r = m_handler ? m_handler(target) : CallbookReply{404, "not here"};
            if (r.silent)
                return;
            if (r.drop) {
                socket->disconnectFromHost();
                return;
            }
            if (r.streamBytes > 0) {
                stream(socket, r);
                return;
            }
            QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\n";
            head += "Content-Type: text/xml\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            // The lambda owns the complete text, because r is gone by the time a delayed answer is
            // sent.
            const auto answer = [socket, text = head + r.body] {
                socket->write(text);
                socket->flush();
                socket->disconnectFromHost();
            };
            // The socket is the timer's context: if the client hangs up first and the socket is
            // deleted, the late answer is cancelled with it.
            if (r.delayMs > 0)
                QTimer::singleShot(r.delayMs, socket, answer);
            else
                answer();
        });
    }
    void stream(QTcpSocket *socket, const CallbookReply &r)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: text/xml\r\n";
        if (r.announceLength)
            head += "Content-Length: " + QByteArray::number(r.streamBytes) + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n<QRZDatabase><Session><Error>");
        // The counter is shared because connect stores a copy of the lambda, and both copies have
        // to count down the same number.
        auto left = std::make_shared<qint64>(r.streamBytes);
        const auto more = [socket, left] {
            static const QByteArray filler(64 * 1024, 'x');
            // Refills only while less than 256 KiB is waiting. With pieces of 64 KiB the queue
            // stays below 320 KiB, whatever the size of the body; bytesWritten then calls this
            // again.
            while (*left > 0 && socket->bytesToWrite() < 256 * 1024) {
                const qint64 n = std::min<qint64>(*left, filler.size());
                socket->write(filler.constData(), n);
                *left -= n;
            }
            // Closes after the last piece has left the queue. The elements opened in the head are
            // never closed, so the body does not end as well-formed XML.
            if (*left == 0 && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }
    QTcpServer m_server;
    Handler m_handler;
};

struct RecordingDelegate : services::XML_parserDelegate {
    struct Answer {
        services::CallbookRows rows;
        bool callMatches = false;
    };
    // Guards both lists, so a callback on another thread and a test that polls the counts do not
    // meet in the middle of a change.
    std::mutex lock;
    QList<Answer> answers;
    QList<services::CallbookAlert> alerts;
    void newQrzXmlDataAvailable(const services::CallbookRows &rows, bool callMatches) override
    {
        std::lock_guard l(lock);
        answers << Answer{rows, callMatches};
    }
    void qrzParserError(const services::CallbookAlert &alert) override
    {
        std::lock_guard l(lock);
        alerts << alert;
    }
    int answerCount()
    {
        std::lock_guard l(lock);
        return int(answers.size());
    }
    int alertCount()
    {
        std::lock_guard l(lock);
        return int(alerts.size());
    }
};

// Points a service at the server and gives it an account and a session key.
inline void setUpCallbookAccount(services::CallbookService s, const QString &base, const QString &password,
                                 const QString &sessionKey)
{
    const auto &info = services::callbookServiceInfo(s);
    auto &d = platform::UserDefaults::standard();
    d.setString(info.hostKey, base);
    d.setString(info.userNameKey, QStringLiteral("qq1user"));
    auto &store = platform::CredentialStore::shared();
    // An empty password deletes the entry instead of storing an empty one, so a test can set up an
    // account without a password and is not affected by an earlier test.
    if (password.isEmpty())
        store.deletePassword(info.passwordName, services::kCallbookCredentialAccount);
    else
        store.writePassword(info.passwordName, services::kCallbookCredentialAccount, password);
    // Services without a name for a session key have nowhere to keep one; the argument is then
    // ignored.
    if (!info.sessionKeyName.isEmpty()) {
        if (sessionKey.isEmpty())
            store.deletePassword(info.sessionKeyName, services::kCallbookCredentialAccount);
        else
            store.writePassword(info.sessionKeyName, services::kCallbookCredentialAccount, sessionKey);
    }
}

// A missing entry and an empty one both come back as an empty string.
inline QString storedSecret(const QString &name)
{
    return platform::CredentialStore::shared().readPassword(name, services::kCallbookCredentialAccount).value_or(QString());
}

} // namespace tvk::test
