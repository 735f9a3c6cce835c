#include "network/WebSocket.h"

#include <QDebug>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace tvk::network {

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
    m_socket = std::make_unique<QWebSocket>();
    QWebSocket *s = m_socket.get();
    connect(s, &QWebSocket::connected, this, [this] {
        m_open = true;
        if (m_delegate)
            m_delegate->newWebSocketDidConnect(this);
    });
    connect(s, &QWebSocket::disconnected, this, [this] {
        m_open = false;
        if (m_delegate)
            m_delegate->newWebSocketDidDisConnect(this);
    });
    connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [s](QAbstractSocket::SocketError) {
        qWarning("NewWebSocket Error: %s", qPrintable(s->errorString()));
    });
    connect(s, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->newWebSocketDidReceivedData(this, text.toUtf8());
    });
    connect(s, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
        if (m_delegate)
            m_delegate->newWebSocketDidReceivedData(this, bytes);
    });
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QStringLiteral("chat"), QStringLiteral("superchat")});
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(host);
    url.setPort(port);
    s->open(url, options);
}

void WebSocket::sendData(const QByteArray &utf8)
{
    if (!isConnected())
        return;
    const QString text = QString::fromUtf8(utf8);
    if (m_socket->sendTextMessage(text) < 0)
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
