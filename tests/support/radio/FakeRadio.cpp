/*
 * Moves bytes between a fake radio and the program that talks to it, over a pseudo-terminal, a
 * local TCP port or a WebSocket. Input from each of them is added to received and passed to
 * onBytes, where the particular radio takes over. Answers run through reply, which may add noise
 * and delay, then write, which may cut them up, then deliver, which sends to whatever is
 * connected. Noise and cuts draw on one generator seeded from the options.
 */
#include "support/radio/FakeRadio.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include "support/radio/PtyPair.h"

#include <algorithm>
#include <utility>

namespace tvk::test {

FakeRadio::FakeRadio(FakeRadioOptions options, QObject *parent)
    : QObject(parent), m_options(options), m_random(options.seed)
{
}

FakeRadio::~FakeRadio() = default;

void FakeRadio::setOptions(const FakeRadioOptions &o)
{
    m_options = o;
    // Restarts the random sequence. Answers already queued or held back are kept.
    m_random.seed(o.seed);
}

bool FakeRadio::servePty(const QString &linkPath)
{
    m_pty = std::make_unique<PtyPair>();
    if (!m_pty->isValid())
        return false;
    if (!linkPath.isEmpty() && !m_pty->linkAs(linkPath))
        return false;
    connect(m_pty.get(), &PtyPair::received, this, [this](const QByteArray &b) {
        // Appended first, so code run by onBytes already finds these bytes in received.
        received += b;
        onBytes(b);
    });
    return true;
}

bool FakeRadio::linkQuiet() const
{
    // Quiet means nothing unread on either side and nothing left in the cutting queue. Without a
    // pseudo-terminal the link counts as quiet.
    return !m_pty || (m_pty->unreadHere() == 0 && m_outQueue.isEmpty() && m_pty->unreadByProgram() == 0);
}

QString FakeRadio::slavePath() const { return m_pty ? m_pty->slavePath() : QString(); }

quint16 FakeRadio::serveTcp()
{
    m_tcp = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick a free one, which is returned; a return of 0 means that
    // listening failed.
    if (!m_tcp->listen(QHostAddress::LocalHost, 0))
        return 0;
    connect(m_tcp.get(), &QTcpServer::newConnection, this, [this] {
        QTcpSocket *s = m_tcp->nextPendingConnection();
        // One client at a time: a new connection replaces the one before.
        if (m_client)
            m_client->deleteLater();
        m_client = s;
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            const QByteArray b = s->readAll();
            received += b;
            onBytes(b);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // A replaced socket may report its disconnect late and must not clear its successor.
            if (m_client == s)
                m_client = nullptr;
            s->deleteLater();
        });
    });
    return m_tcp->serverPort();
}

quint16 FakeRadio::serveWebSocket()
{
    m_ws = std::make_unique<QWebSocketServer>(QStringLiteral("fakeradio"), QWebSocketServer::NonSecureMode);
    if (!m_ws->listen(QHostAddress::LocalHost, 0))
        return 0;
    connect(m_ws.get(), &QWebSocketServer::newConnection, this, [this] {
        QWebSocket *s = m_ws->nextPendingConnection();
        m_wsClient = s;
        // Only text messages are taken, as UTF-8 bytes.
        connect(s, &QWebSocket::textMessageReceived, this, [this](const QString &t) {
            const QByteArray b = t.toUtf8();
            received += b;
            onBytes(b);
        });
        connect(s, &QWebSocket::disconnected, this, [this, s] {
            if (m_wsClient == s)
                m_wsClient = nullptr;
            s->deleteLater();
        });
    });
    return m_ws->serverPort();
}

void FakeRadio::unplug()
{
    if (m_pty)
        m_pty->unplug();
    if (m_client)
        m_client->abort();
    if (m_wsClient)
        m_wsClient->abort();
}

void FakeRadio::note(const QString &command)
{
    // Listed before the signal, so a slot finds the command already there.
    commands << command;
    emit commandReceived(command);
}

// An unfinished command waits for the next call: "FA;F" gives "FA", and a following "B;" gives
// "FB". Terminators are dropped, and two in a row give an empty command.
QList<QByteArray> FakeRadio::takeCommands(const QByteArray &bytes, char terminator)
{
    QList<QByteArray> out;
    for (char c : bytes) {
        if (c == terminator)
            out << std::exchange(m_commandPending, {});
        else
            m_commandPending.append(c);
    }
    // Bounds input that never brings a terminator. Only the unfinished rest is measured, after the
    // whole chunk has been split.
    if (m_commandPending.size() > 1024)
        m_commandPending.clear();
    return out;
}

QString FakeRadio::vfoStateJson(double freqA, double freqB, const QJsonValue &mode, bool split, bool ptt,
                                QJsonObject more)
{
    // These five names overwrite equal ones passed in more.
    more["freqA"] = freqA;
    more["freqB"] = freqB;
    more["mode"] = mode;
    more["split"] = split;
    more["ptt"] = ptt;
    return QString::fromUtf8(QJsonDocument(more).toJson(QJsonDocument::Compact));
}

void FakeRadio::reply(const QByteArray &bytes)
{
    QByteArray out;
    // At most one byte from 0x80 to 0xFF goes ahead of an answer. At rate 0 no number is drawn, so
    // the cuts for a given seed stay the same.
    if (m_options.noiseRate > 0 && m_random.generateDouble() < m_options.noiseRate)
        out.append(char(0x80 + m_random.bounded(0x80)));
    out.append(bytes);
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    // The second test matters when the delay is lowered: with an answer due at 60 ms, one given at
    // 20 ms without delay also waits until 60.
    if (m_options.delayMs > 0 || m_lastDueMs > now) {
        // In order: never ahead of an answer still held back.
        m_lastDueMs = std::max(now + m_options.delayMs, m_lastDueMs);
        QTimer::singleShot(int(m_lastDueMs - now), Qt::PreciseTimer, this, [this, out] { write(out); });
        return;
    }
    write(out);
}

void FakeRadio::write(const QByteArray &bytes)
{
    // Seed 0 turns cutting off, and each answer leaves whole.
    if (!m_options.seed) {
        deliver(bytes);
        return;
    }
    // Answers queue up and leave in random cuts, one cut per event-loop turn,
    // so that pieces of several answers can share a chunk.
    m_outQueue.append(bytes);
    // A running timer will pick up the bytes just queued; a second one would break the pace of one
    // cut at a time.
    if (m_flushPending)
        return;
    m_flushPending = true;
    QTimer::singleShot(0, this, [this] {
        m_flushPending = false;
        if (m_outQueue.isEmpty())
            return;
        const int maxChunk = m_options.maxChunk > 0 ? m_options.maxChunk : 8;
        // With the default of 8 a cut has 1 to 8 bytes, never more than are queued.
        const int n = std::min<int>(int(m_outQueue.size()), 1 + int(m_random.bounded(maxChunk)));
        deliver(m_outQueue.left(n));
        m_outQueue.remove(0, n);
        if (!m_outQueue.isEmpty()) {
            m_flushPending = true;
            // The flag stays set during the pause, so new answers only join the queue. It has to
            // be cleared before the empty write, which would otherwise return without starting the
            // next cut.
            QTimer::singleShot(1, this, [this] {
                m_flushPending = false;
                write(QByteArray());
            });
        }
    });
}

void FakeRadio::deliver(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_pty)
        m_pty->write(bytes);
    if (m_client)
        m_client->write(bytes);
    // Sent as text, so noise bytes that are not valid UTF-8 arrive as replacement characters.
    if (m_wsClient)
        m_wsClient->sendTextMessage(QString::fromUtf8(bytes));
}

} // namespace tvk::test
