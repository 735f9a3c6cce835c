#pragma once
// A WebSocket client for radio links such as TCI: opens "ws://host:port"
// offering the sub-protocols "chat" and "superchat", sends each byte string
// as one UTF-8 text message and hands each received text message on as
// UTF-8 bytes. Binary messages are skipped; bytes that are not UTF-8 are
// not sent; a message or frame over 1 MiB closes the link. Runs on the
// thread that owns it.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QWebSocket;

namespace tvk::network {

class WebSocket;

// Bytes as upper-case hexadecimal text, two digits a byte, no separators.
QString hexString(const QByteArray &bytes);
// The text one message carries; nothing for bytes that are not UTF-8.
std::optional<QString> textForWebSocket(const QByteArray &utf8);

class NewWebSocketDelegate {
public:
    virtual ~NewWebSocketDelegate() = default;
    virtual void newWebSocketDidConnect(WebSocket *socket) = 0;
    virtual void newWebSocketDidDisConnect(WebSocket *socket) = 0;
    virtual void newWebSocketDidReceivedData(WebSocket *socket, const QByteArray &data) = 0;
};

class WebSocket : public QObject {
    Q_OBJECT
public:
    // Larger incoming messages or frames close the link.
    static constexpr qint64 kMaxIncomingBytes = 1024 * 1024;

    explicit WebSocket(QObject *parent = nullptr);
    ~WebSocket() override;

    void setDelegate(NewWebSocketDelegate *delegate) { m_delegate = delegate; }
    void connectToHost(const QString &host, quint16 port);
    void sendData(const QByteArray &utf8);
    bool isConnected() const;
    void disconnect();

private:
    NewWebSocketDelegate *m_delegate = nullptr;
    void reportDown();
    std::unique_ptr<QWebSocket> m_socket;
    bool m_open = false;
    bool m_downReported = false;
};

} // namespace tvk::network
