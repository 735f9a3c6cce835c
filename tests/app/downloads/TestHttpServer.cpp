/*
 * Answers HTTP requests with canned replies and builds the zip and gzip bytes a reply can carry.
 * Each new connection goes to serve, which gathers bytes until a request is whole, records it,
 * looks up the answer by path and writes it whole, halved, byte by byte or not at all. It all runs
 * on signals in the server object's thread, so a test has to keep that event loop running while it
 * waits.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <zip.h>
#include <zlib.h>

namespace tvk::test {

TestHttpServer::TestHttpServer(const QHostAddress &address)
{
    // Port 0 lets the system choose a free port, which base then reports.
    m_server.listen(address, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *s = m_server.nextPendingConnection())
            serve(s);
    });
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://%1:%2").arg(m_server.serverAddress().toString()).arg(m_server.serverPort());
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        ReceivedRequest request;
        qsizetype length = 0;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        length = request.headers.value("content-length").toLongLong();
        // A head of 100 bytes with a length of 20 is whole at 124 bytes. Until then nothing is
        // recorded and the head is parsed again when more arrives. Without the header the length
        // is 0.
        if (buffer->size() < headEnd + 4 + length)
            return;  // the body is still on its way
        ++m_requests;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // The query is dropped, so /a?x=1 finds the answer for /a.
        const QString path = first.size() > 1 ? QUrl(QString::fromLatin1(first[1])).path() : QString();
        request.method = first.value(0);
        request.path = path;
        request.body = buffer->mid(headEnd + 4, length);
        m_received.append(request);
        buffer->clear();
        const CannedAnswer a = m_answers.value(path, CannedAnswer{404, "not here"});
        if (a.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        if (!a.noLength)
            head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        if (!a.contentEncoding.isEmpty())
            head += "Content-Encoding: " + a.contentEncoding + "\r\n";
        if (!a.location.isEmpty())
            head += "Location: " + a.location + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (a.trickleMs > 0) {
            // A server that keeps the transfer alive with a byte now and then.
            socket->flush();
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // The body is captured by value because the answer is a local of a handler that has
            // returned by the time the timer fires.
            connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = a.body] {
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
        socket->write(a.truncated ? a.body.left(a.body.size() / 2) : a.body);
        socket->flush();
        socket->disconnectFromHost();
    });
}

QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries, const QStringList &symlinkEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return {};
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        const bool link = symlinkEntries.contains(name);
        // The upper 16 bits hold the Unix mode: 0120777 is a symbolic link, 0100644 a plain file.
        info.external_fa = (link ? 0120777UL : 0100644UL) << 16;
        const QByteArray n = name.toUtf8();
        // Made by Unix (3) so the mode bits count.
        zipOpenNewFileInZip4_64(z, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                (3 << 8) | 20, 0, 0);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    // Closing writes the archive's directory, so the file can be read back only after this.
    zipClose(z, nullptr);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray gzipData(const QByteArray &data)
{
    z_stream zs{};
    // 16 + MAX_WBITS asks for a gzip wrapper instead of a zlib one. The buffer holds at least
    // deflateBound bytes, so one call with Z_FINISH does the whole job; total_out then cuts off
    // the unused rest.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace tvk::test
