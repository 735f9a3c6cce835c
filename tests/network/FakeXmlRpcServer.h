#pragma once
// An HTTP server on 127.0.0.1 that answers XML-RPC calls the way fldigi and
// flrig do (XmlRpc++: "<?xml version="1.0"?>" and a line break), from a
// table of method answers. It records every call in order.
#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace tvk::test {

class FakeXmlRpcServer : public QObject {
public:
    struct Call {
        QString method;
        QString params;  // the text between <params> and </params>
    };

    // port 0: the system chooses.
    explicit FakeXmlRpcServer(quint16 port = 0)
    {
        m_server.listen(QHostAddress::LocalHost, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    void close() { m_server.close(); }
    // A program that died: no more listening, its open connections cut.
    void kill()
    {
        m_server.close();
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }

    // The value part of an answer ("<value>…</value>") for a method.
    void answer(const QString &method, const QString &value) { m_values[method] = value; }
    // The whole body for a method (for faults and broken answers).
    void answerRaw(const QString &method, const QByteArray &body) { m_raw[method] = body; }
    // Methods that get no answer at all (a hanging server).
    void hang(const QString &method) { m_hanging << method; }

    static QByteArray response(const QString &value)
    {
        return QByteArrayLiteral("<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>") + value.toUtf8() +
               QByteArrayLiteral("</param></params></methodResponse>\r\n");
    }
    static QString text(const QString &t) { return QStringLiteral("<value>%1</value>").arg(t); }

    QList<Call> calls;
    QStringList methods() const
    {
        QStringList m;
        for (const Call &c : calls)
            m << c.method;
        return m;
    }
    // "method param" for calls with a parameter value.
    QStringList callTexts() const
    {
        static const QRegularExpression value(QStringLiteral("<value><[a-z0-9.]+>(.*)</[a-z0-9.]+></value>"));
        QStringList out;
        for (const Call &c : calls) {
            const auto m = value.match(c.params);
            out << (m.hasMatch() ? c.method + QLatin1Char(' ') + m.captured(1) : c.method);
        }
        return out;
    }

private:
    void readFrom(QTcpSocket *s)
    {
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        static const QRegularExpression lengthRe(QStringLiteral("Content-Length:\\s*(\\d+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const auto m = lengthRe.match(QString::fromLatin1(buffer.left(headerEnd)));
        const qsizetype length = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QString body = QString::fromUtf8(buffer.mid(headerEnd + 4, length));
        buffer.remove(0, headerEnd + 4 + length);
        Call call;
        static const QRegularExpression methodRe(QStringLiteral("<methodName>(.*)</methodName>"));
        call.method = methodRe.match(body).captured(1);
        const qsizetype p = body.indexOf(QLatin1String("<params>"));
        const qsizetype q = body.indexOf(QLatin1String("</params>"));
        if (p >= 0 && q > p)
            call.params = body.mid(p + 8, q - p - 8);
        calls << call;
        if (m_hanging.contains(call.method))
            return;
        QByteArray out = m_raw.contains(call.method) ? m_raw.value(call.method)
                                                      : response(m_values.value(call.method, QStringLiteral("<value></value>")));
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(out.size()) +
                 "\r\n\r\n" + out);
    }

    QTcpServer m_server;
    QHash<QString, QString> m_values;
    QHash<QString, QByteArray> m_raw;
    QStringList m_hanging;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace tvk::test
