/*
 * Keeps one socket and one single-shot retry timer, and turns the bytes received into text for the
 * delegate. Each attempt arms the timer again before it looks at the socket, so the cycle runs on
 * through refusals and lost connections until disconnect() stops it. Received bytes pass through
 * the stream cutter, and each complete message is then checked for its form and channel.
 */
#include "network/SkimmerTcpClient.h"

#include <QTcpSocket>

#include "network/NetClock.h"
#include "network/StationIdentity.h"

namespace tvk::network {

SkimmerTcpClient::SkimmerTcpClient(NetClock *clock) : m_clock(clock ? clock : &NetClock::system()) {}

SkimmerTcpClient::~SkimmerTcpClient()
{
    stopTimer();
    // The socket is a child and is deleted only by the QObject destructor, when the members used
    // by the lambdas are already gone, so its signals are cut off first.
    if (m_socket)
        m_socket->QObject::disconnect(this);
}

bool SkimmerTcpClient::isConnected() const { return m_connected; }

void SkimmerTcpClient::connectTo(const QString &host, quint16 port, qint64 skimmer)
{
    m_skimmerNumber = skimmer;
    m_host = host;
    m_port = port;
    if (!m_socket) {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [this] {
            m_connected = true;
            // Half a message from the previous connection must not be joined to the first bytes of
            // this one.
            m_stream.clear();
            postStatusLine(QStringLiteral("[Local] Connected to SDC Skimmer"));
        });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { handleReceived(m_socket->readAll()); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            // A refused or lost connection; the next firing tries again.
            if (e == QAbstractSocket::RemoteHostClosedError)
                postStatusLine(QStringLiteral("[Local] Disconnected from SDC Skimmer"));
            else
                postStatusLine(QStringLiteral("[Local] Disconnected from SDC Skimmer: %1 ").arg(m_socket->errorString()));
            m_connected = false;
            m_socket->abort();
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_connected = false; });
    } else if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        // Signals are cut before the abort, so closing the old socket posts no status line. With
        // m_socket null, the nested call below takes the creating branch and goes no deeper.
        m_socket->QObject::disconnect(this);  // a new socket for the new settings
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
        m_connected = false;
        connectTo(host, port, skimmer);
        return;
    }
    stopTimer();
    attempt();
}

void SkimmerTcpClient::disconnect()
{
    stopTimer();
    if (m_socket) {
        m_socket->QObject::disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (m_connected)
        postStatusLine(QStringLiteral("[Local] Disconnected from SDC Skimmer"));
    m_connected = false;
    m_stream.clear();
}

void SkimmerTcpClient::attempt()
{
    // Armed before the checks, so a firing that finds a live connection or no host still leads to
    // the next one.
    armTimer();
    if (!m_socket || m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    if (m_host.isEmpty() || m_port == 0) {
        postStatusLine(QStringLiteral("[Local] Can't connect to SDC Skimmer: %1").arg(QStringLiteral("no host or port")));
        return;
    }
    m_stream.clear();
    m_socket->connectToHost(m_host, m_port);
}

void SkimmerTcpClient::armTimer()
{
    stopTimer();
    m_timer = m_clock->startTimer(kRetryMs, [this] {
        // This timer has fired; with its id cleared, armTimer() does not stop a spent one.
        m_timer = 0;
        attempt();
    });
}

void SkimmerTcpClient::stopTimer()
{
    if (m_timer)
        m_clock->stopTimer(m_timer);
    m_timer = 0;
}

void SkimmerTcpClient::handleReceived(const QByteArray &bytes)
{
    for (const QByteArray &m : m_stream.feed(bytes))
        message(m);
}

void SkimmerTcpClient::message(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Colon and comma separate alike: "a:7,b,CQ" gives four parts, with channel 7 and text "CQ".
    // Any other number of parts is dropped.
    text.replace(QLatin1Char(':'), QLatin1Char(','));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    bool ok = false;
    const qint64 channel = parts[1].trimmed().toLongLong(&ok);
    // The text is tested and passed on untrimmed, so a lone space, as between words, still reaches
    // the delegate.
    if (!ok || channel != m_skimmerNumber || parts[3].isEmpty())
        return;
    if (m_delegate)
        m_delegate->newTextFromSkimmer(parts[3]);
}

} // namespace tvk::network
