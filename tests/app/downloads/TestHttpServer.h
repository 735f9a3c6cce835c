#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests. Each path has
// a canned answer; a "truncated" answer announces more bytes than it sends
// and closes, a "silent" one never answers.
#include <QByteArray>
#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace tvk::test {

struct CannedAnswer {
    int status = 200;
    QByteArray body;
    bool truncated = false;  // sends half of the body, then closes
    bool silent = false;     // reads the request and says nothing
    QByteArray location;     // a "Location" header (for redirects)
    QByteArray contentEncoding;  // a "Content-Encoding" header ("gzip")
    bool noLength = false;       // no "Content-Length": the body ends when the connection closes
    int trickleMs = 0;           // > 0: the body one byte at a time, one every trickleMs
};

// A request as the server read it (header names in lower case).
struct ReceivedRequest {
    QByteArray method;
    QString path;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

class TestHttpServer : public QObject {
public:
    explicit TestHttpServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    void answer(const QString &path, const CannedAnswer &a) { m_answers.insert(path, a); }
    // "http://127.0.0.1:<port>" (or the address given)
    QString base() const;
    int requests() const { return m_requests; }
    // Every request with its body (read as far as "Content-Length" says).
    const QList<ReceivedRequest> &received() const { return m_received; }

private:
    void serve(QTcpSocket *socket);
    QTcpServer m_server;
    QHash<QString, CannedAnswer> m_answers;
    int m_requests = 0;
    QList<ReceivedRequest> m_received;
};

// A zip archive built with minizip: (name, bytes) entries; `symlinkEntries`
// are marked as Unix links.
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries, const QStringList &symlinkEntries = {});
// gzip of data (zlib).
QByteArray gzipData(const QByteArray &data);

} // namespace tvk::test
