#pragma once
// Connects to an SDC skimmer over TCP and passes the decoded text of one
// decoder channel to its delegate. It tries to connect every 10 s until it
// is told to stop, and reports connection changes as network status lines.
// Nothing is sent to the skimmer.
//
// Main thread; the retry timer comes from a NetClock.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "network/SkimmerStream.h"

class QTcpSocket;

namespace tvk::network {

class NetClock;

class SkimmerClientDelegate {
public:
    virtual ~SkimmerClientDelegate() = default;
    virtual void newTextFromSkimmer(const QString &text) = 0;
};

class SkimmerTcpClient : public QObject {
public:
    static constexpr qint64 kRetryMs = 10000;

    explicit SkimmerTcpClient(NetClock *clock = nullptr);
    ~SkimmerTcpClient() override;

    // Drops a connection there is and tries host and port now and every 10 s.
    void connectTo(const QString &host, quint16 port, qint64 skimmer);
    // Stops the attempts and closes the connection.
    void disconnect();
    bool isConnected() const;

    SkimmerClientDelegate *delegate() const { return m_delegate; }
    void setDelegate(SkimmerClientDelegate *delegate) { m_delegate = delegate; }

    // One read of the connection (also fed directly by tests and the fuzz target).
    void handleReceived(const QByteArray &bytes);

private:
    void attempt();
    void armTimer();
    void stopTimer();
    void message(const QByteArray &bytes);

    NetClock *m_clock;
    QTcpSocket *m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    qint64 m_skimmerNumber = 0;
    quint64 m_timer = 0;
    bool m_connected = false;
    SkimmerClientDelegate *m_delegate = nullptr;
    SkimmerStream m_stream{QStringLiteral("SDC Skimmer")};
};

} // namespace tvk::network
