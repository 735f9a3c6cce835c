/*
 * Receives the K4 panadapter stream on a thread of its own and passes decoded packets to a
 * delegate. connectToHost, enableStreams and deInit queue their work to Link, which owns the
 * socket and the parser; bytes go from readyRead through K4FrameParser into pooled packets and
 * straight to newPanadapterPacket. Link's connection reports travel back queued to the client's
 * own thread. The delegate pointer and the enable flags are used from both threads and are
 * therefore atomic. setEnable just stores a flag, which goes out with the next enableStreams or
 * when a connection is made.
 */
#include "rig/scope/K4_Panadapter.h"

#include <QByteArrayView>
#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>

#include <cstring>

namespace tvk::rig::scope {

// The constructor is private, so make_shared cannot reach it. Shared ownership from the start is
// what gives acquire() a valid weak_from_this().
std::shared_ptr<K4PacketPool> K4PacketPool::make(int keep)
{
    return std::shared_ptr<K4PacketPool>(new K4PacketPool(keep));
}

// A reused packet still holds its last frame, so the caller must overwrite each field, as decode()
// does.
std::shared_ptr<K4_PA_Packet> K4PacketPool::acquire()
{
    std::unique_ptr<K4_PA_Packet> p;
    {
        const std::lock_guard<std::mutex> g(m_lock);
        if (!m_free.empty()) {
            p = std::move(m_free.back());
            m_free.pop_back();
        }
    }
    if (!p)
        p = std::make_unique<K4_PA_Packet>();
    // The pool may be gone when the last holder lets go.
    std::weak_ptr<K4PacketPool> pool = weak_from_this();
    return std::shared_ptr<K4_PA_Packet>(p.release(), [pool](K4_PA_Packet *q) {
        if (auto owner = pool.lock())
            owner->giveBack(q);
        else
            delete q;
    });
}

void K4PacketPool::giveBack(K4_PA_Packet *p)
{
    const std::lock_guard<std::mutex> g(m_lock);
    if (int(m_free.size()) < m_keep)
        m_free.emplace_back(p);
    else
        delete p;
}

int K4PacketPool::idle() const
{
    const std::lock_guard<std::mutex> g(m_lock);
    return int(m_free.size());
}

K4FrameParser::K4FrameParser(std::shared_ptr<K4PacketPool> pool) : m_pool(std::move(pool)) {}

// Reads by hand and stops quietly at the first character that does not fit: "-0205" gives -205, a
// lone "-" gives 0.
double K4FrameParser::asciiField(const char *p, int length)
{
    // A field that is not valid UTF-8 reads as 0; a lone byte above 0x7F never is.
    for (int k = 0; k < length; ++k)
        if (static_cast<unsigned char>(p[k]) >= 0x80)
            return 0;
    int i = 0;
    while (i < length && p[i] == ' ')
        ++i;
    bool negative = false;
    if (i < length && (p[i] == '-' || p[i] == '+')) {
        negative = p[i] == '-';
        ++i;
    }
    double v = 0;
    bool any = false;
    for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i) {
        v = v * 10 + (p[i] - '0');
        any = true;
    }
    if (i < length && p[i] == '.') {
        double scale = 0.1;
        for (++i; i < length && p[i] >= '0' && p[i] <= '9'; ++i, scale /= 10) {
            v += (p[i] - '0') * scale;
            any = true;
        }
    }
    if (!any)
        return 0;
    return negative ? -v : v;
}

void K4FrameParser::decode(const char *f, K4_PA_Packet &out)
{
    out.sequenceNumber = quint8(f[5]);
    const unsigned char id = static_cast<unsigned char>(f[6]);
    // A lone byte above 0x7F is no UTF-8 character.
    out.streamID = id < 0x80 ? QString(QChar(id)) : QString();
    out.sampleRate = asciiField(f + 7, 6) / 1000.0;
    out.centerFrequency = asciiField(f + 13, 11) / 1000.0;
    out.autoReference = asciiField(f + 24, 5) / 10.0;
    // Two plain loops, so that the compiler can do each a few bins at a time.
    const auto *b = reinterpret_cast<const unsigned char *>(f + kBinsOffset);
    qint16 raw[K4_PA_Packet::kBins];
    // High byte first, then cast to signed: FF 9C is -100, which the second loop turns into -10 +
    // 10 = 0.
    for (int i = 0; i < K4_PA_Packet::kBins; ++i)
        raw[i] = qint16(quint16(b[2 * i] << 8 | b[2 * i + 1]));
    double *bins = out.dataBins.data();
    for (int i = 0; i < K4_PA_Packet::kBins; ++i)
        bins[i] = raw[i] / 10.0 + 10.0;
}

// On return fewer than kFrameSize bytes stay buffered. After a frame the search resumes right
// behind it, so while the stream is in step a preamble pattern among the bins is not taken for a
// new frame.
void K4FrameParser::append(const char *data, qsizetype size,
                           const std::function<void(std::shared_ptr<K4_PA_Packet>)> &deliver)
{
    if (size > 0)
        m_buffer.append(data, size);
    const QByteArrayView preamble(kPreamble, 4);
    qsizetype from = 0;  // consumed bytes, cut once at the end
    while (m_buffer.size() - from >= kFrameSize) {
        const QByteArrayView window(m_buffer.constData() + from, kFrameSize);
        const qsizetype p = window.indexOf(preamble);
        if (p < 0) {
            // The last three bytes may begin a preamble.
            from += kFrameSize - 3;
            continue;
        }
        if (m_buffer.size() - from < p + kFrameSize) {
            from += p;
            break;
        }
        auto packet = m_pool->acquire();
        decode(m_buffer.constData() + from + p, *packet);
        from += p + kFrameSize;
        if (deliver)
            deliver(std::move(packet));
    }
    if (from > 0)
        m_buffer.remove(0, from);
}

bool k4CatPortIsUsable(qint64 catPort)
{
    return catPort >= 1 && catPort <= 65534;
}

// Lives on the client's thread with the socket.
class K4_Panadapter::Link : public QObject {
public:
    explicit Link(K4_Panadapter *client) : m_client(client) {}

    void open(const QString &host, quint16 port)
    {
        // Half a frame from the former connection must not run into the new stream.
        m_parser.clear();
        if (m_socket) {
            // m_socket still names the old socket during abort(), so its disconnected signal can
            // be reported, while m_closing mutes its errors.
            m_closing = true;
            m_socket->abort();
            m_socket->deleteLater();
        }
        m_closing = false;
        m_reported = false;
        m_socket = new QTcpSocket(this);
        QTcpSocket *s = m_socket;
        connect(s, &QTcpSocket::connected, this, [this, s] {
            // Signals from a replaced socket are ignored, here and in the handlers below.
            if (s != m_socket)
                return;
            // Sends the flags as they are now, which covers changes made while there was no
            // connection.
            writeCommands(commandsNow());
            QMetaObject::invokeMethod(m_client, [c = m_client] { c->reportConnected(); }, Qt::QueuedConnection);
        });
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (s != m_socket)
                return;
            const QByteArray data = s->readAll();
            m_parser.append(data.constData(), data.size(), [this](std::shared_ptr<K4_PA_Packet> p) {
                if (K4_PanadapterDelegate *d = m_client->m_delegate.load())
                    d->newPanadapterPacket(p);
            });
        });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
            if (s != m_socket || m_closing)
                return;
            // The radio closing its end is an orderly close.
            report(e == QAbstractSocket::RemoteHostClosedError ? QString() : s->errorString());
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (s == m_socket)
                report(QString());
        });
        s->connectToHost(host, port);
    }

    void close()
    {
        if (!m_socket)
            return;
        // Read before abort() changes the state. The report below serves a socket that was still
        // connecting, which emits no disconnected; otherwise m_reported holds back the second one.
        const bool wasOpen = m_socket->state() != QAbstractSocket::UnconnectedState;
        m_closing = true;
        m_socket->abort();
        if (wasOpen)
            report(QString());
    }

    void writeCommands(const QList<QByteArray> &commands)
    {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;  // lost, as the radio would lose it
        for (const QByteArray &c : commands)
            m_socket->write(c);
    }

private:
    QList<QByteArray> commandsNow() const { return m_client->streamCommands(); }

    void report(const QString &error)
    {
        // An error can be followed by disconnected. The first report of a connection wins, so the
        // error text is not followed by an empty one.
        if (m_reported)
            return;
        m_reported = true;
        QMetaObject::invokeMethod(m_client, [c = m_client, error] { c->reportDisconnected(error); },
                                  Qt::QueuedConnection);
    }

    K4_Panadapter *m_client;
    QTcpSocket *m_socket = nullptr;
    K4FrameParser m_parser;
    bool m_reported = false, m_closing = false;
};

K4_Panadapter::K4_Panadapter(QObject *parent) : QObject(parent), m_thread(new QThread), m_link(new Link(this))
{
    for (auto &e : m_enable)
        e = false;
    m_thread->setObjectName(QStringLiteral("k4PanadapterStream"));
    // Link was made without a parent because Qt does not move an object that has one to another
    // thread.
    m_link->moveToThread(m_thread);
    // The deferred delete is carried out as the thread ends, so the link and its socket are
    // destroyed on their own thread.
    connect(m_thread, &QThread::finished, m_link, &QObject::deleteLater);
    m_thread->start();
}

K4_Panadapter::~K4_Panadapter()
{
    // Cleared first so that later packets find no delegate. One already being handled delays
    // wait(), so newPanadapterPacket must not block on the thread that runs this destructor.
    m_delegate.store(nullptr);
    // The link never waits for the main thread, so this wait ends.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

// The order must match ids in streamCommands(), since the index selects the flag.
int K4_Panadapter::streamIndex(const QString &id)
{
    static const QString ids[4] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Y"),
                                   QStringLiteral("Z")};
    for (int i = 0; i < 4; ++i)
        if (id == ids[i])
            return i;
    return -1;
}

void K4_Panadapter::setEnable(int stream, bool on)
{
    if (stream >= 0 && stream < 4)
        m_enable[size_t(stream)] = on;
}

// With just stream A enabled this gives A1, B0, Y0, Z0. Link calls it from its own thread as well.
QList<QByteArray> K4_Panadapter::streamCommands() const
{
    static const char ids[4] = {'A', 'B', 'Y', 'Z'};
    QList<QByteArray> out;
    for (int i = 0; i < 4; ++i)
        out.append(QByteArray(1, ids[i]) + (m_enable[size_t(i)].load() ? '1' : '0'));
    return out;
}

void K4_Panadapter::connectToHost(const QString &host, qint64 port)
{
    // Checked before the cast to quint16, where 65537 would become 1. A refused call leaves an
    // existing connection running.
    if (host.trimmed().isEmpty() || port < 1 || port > 65535) {
        if (K4_PanadapterDelegate *d = m_delegate.load())
            d->k4PaStreamIsDisconnected(host.trimmed().isEmpty() ? tr("No host for the panadapter stream")
                                                                 : tr("Port %1 cannot be used").arg(port));
        return;
    }
    QMetaObject::invokeMethod(m_link, [link = m_link, host = host.trimmed(), p = quint16(port)] { link->open(host, p); },
                              Qt::QueuedConnection);
}

void K4_Panadapter::enableStreams()
{
    // The flags are read now, on the calling thread; a later setEnable needs another call.
    QMetaObject::invokeMethod(m_link, [link = m_link, commands = streamCommands()] { link->writeCommands(commands); },
                              Qt::QueuedConnection);
}

void K4_Panadapter::deInit()
{
    // This just queues the close, so packets can still arrive after it returns.
    QMetaObject::invokeMethod(m_link, [link = m_link] { link->close(); }, Qt::QueuedConnection);
}

void K4_Panadapter::reportConnected()
{
    if (K4_PanadapterDelegate *d = m_delegate.load())
        d->k4PaStreamIsConnected();
}

void K4_Panadapter::reportDisconnected(const QString &error)
{
    // Loaded when the queued call runs, so a delegate cleared in the meantime hears nothing.
    if (K4_PanadapterDelegate *d = m_delegate.load())
        d->k4PaStreamIsDisconnected(error);
}

} // namespace tvk::rig::scope
