#include "network/WebSocket.h"

#include <QDebug>
#include <QStringDecoder>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace tvk::network {

QString hexString(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()).toUpper(); }

std::optional<QString> textForWebSocket(const QByteArray &utf8)
{
    // Stateless: a sequence cut off at the end is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

WebSocket::WebSocket(QObject *parent) : QObject(parent) {}

WebSocket::~WebSocket()
{
    m_delegate = nullptr;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WebSocket::connectToHost(const QString &host, quint16 port)
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.reset();
    }
    m_open = false;
    m_downReported = false;
    m_socket = std::make_unique<QWebSocket>();
    QWebSocket *s = m_socket.get();
    // A radio's text messages are short; anything near this size is no radio.
    s->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    s->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    connect(s, &QWebSocket::connected, this, [this] {
        m_open = true;
        if (m_delegate)
            m_delegate->newWebSocketDidConnect(this);
    });
    connect(s, &QWebSocket::disconnected, this, [this, s] {
        if (s->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            qWarning("NewWebSocket Error: a message of more than %lld bytes was refused; the link is closed",
                     qlonglong(kMaxIncomingBytes));
        reportDown();
    });
    connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, s](QAbstractSocket::SocketError) {
        qWarning("NewWebSocket Error: %s", qPrintable(s->errorString()));
        // A refused or failed opening ends with no "disconnected" of its own.
        if (s->state() == QAbstractSocket::UnconnectedState) {
            reportDown();
            return;
        }
        // An opening reply refused by the client leaves its TCP connection
        // open: dropped (once the socket is out of its own signal), so the
        // link is not left "connecting" for as long as the server keeps it.
        if (!m_open) {
            reportDown();
            QMetaObject::invokeMethod(
                this, [this, s] {
                    if (m_socket.get() == s && !m_open)
                        s->abort();
                },
                Qt::QueuedConnection);
        }
    });
    connect(s, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->newWebSocketDidReceivedData(this, text.toUtf8());
    });
    // Binary messages carry no text: skipped (TCI sends audio and IQ that way).
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QStringLiteral("chat"), QStringLiteral("superchat")});
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(host);
    url.setPort(port);
    s->open(url, options);
}

void WebSocket::reportDown()
{
    m_open = false;
    if (m_downReported)
        return;
    m_downReported = true;
    if (m_delegate)
        m_delegate->newWebSocketDidDisConnect(this);
}

void WebSocket::sendData(const QByteArray &utf8)
{
    if (!isConnected())
        return;
    const std::optional<QString> text = textForWebSocket(utf8);
    if (!text) {
        qWarning("NewWebSocket Send Error: not UTF-8 text: %s", qPrintable(hexString(utf8.left(64))));
        return;
    }
    if (m_socket->sendTextMessage(*text) < 0)
        qWarning("NewWebSocket Send Error: %s", qPrintable(m_socket->errorString()));
}

bool WebSocket::isConnected() const { return m_socket && m_open; }

void WebSocket::disconnect()
{
    if (!m_socket)
        return;
    m_socket->close();
}

} // namespace tvk::network
