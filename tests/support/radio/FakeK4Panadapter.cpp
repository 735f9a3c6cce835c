/*
 * Serves panadapter frames over TCP to one client at a time. Two-character commands from the
 * client switch four streams on and off; while setRate keeps the timer running, each tick builds a
 * synthetic frame for every active stream and sends them in one write. Tests can also send bytes
 * of their own, whole or in pieces, or drop the client.
 */
#include "FakeK4Panadapter.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace tvk::test {

namespace {
// The position of an ID here is also its index into m_on and m_sequence.
const char kIds[4] = {'A', 'B', 'Y', 'Z'};
int indexOf(char id)
{
    for (int i = 0; i < 4; ++i)
        if (kIds[i] == id)
            return i;
    return -1;
}
} // namespace

FakeK4Panadapter::FakeK4Panadapter(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &FakeK4Panadapter::tick);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            if (m_client) {
                s->close();
                s->deleteLater();
                continue;
            }
            m_client = s;
            // Half a command left by an earlier client must not join the new one's first byte.
            m_pending.clear();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                m_pending += s->readAll();
                // Commands are two characters with no terminator.
                while (m_pending.size() >= 2) {
                    const QByteArray c = m_pending.left(2);
                    m_pending.remove(0, 2);
                    m_commands.append(c);
                    // "A1" switches stream A on, "A0" or any other second character switches it
                    // off. Unknown IDs are recorded but change no stream. onCommand runs last, so
                    // it sees the new state.
                    const int i = indexOf(c[0]);
                    if (i >= 0)
                        m_on[size_t(i)] = c[1] == '1';
                    if (onCommand)
                        onCommand(c);
                }
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

FakeK4Panadapter::~FakeK4Panadapter() = default;

bool FakeK4Panadapter::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }

quint16 FakeK4Panadapter::port() const { return m_server->serverPort(); }

bool FakeK4Panadapter::hasClient() const { return !m_client.isNull(); }

bool FakeK4Panadapter::streamOn(char id) const
{
    const int i = indexOf(id);
    return i >= 0 && m_on[size_t(i)];
}

void FakeK4Panadapter::setRate(int framesPerSecond)
{
    if (framesPerSecond <= 0) {
        m_timer->stop();
        return;
    }
    // Whole milliseconds: 30 frames per second give 33 ms, and more than 1000 give 0, which fires
    // on every turn of the event loop.
    m_timer->start(1000 / framesPerSecond);
}

QByteArray FakeK4Panadapter::frame(quint8 sequence, char stream, int sampleRateHz, qint64 centreHz, int autoRefTenths,
                                   const std::function<qint16(int)> &bin)
{
    // 64 bytes of header, 2048 bins of two bytes each and 2 bytes left at zero make 4162.
    QByteArray f(4162, '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFE);
    f[2] = char(0x01);
    f[3] = char(0x00);
    f[5] = char(sequence);
    f[6] = stream;
    const auto put = [&f](int at, int width, const QByteArray &text) {
        // Cut or zero-filled to the exact width, so that a field cannot run into the next: 48000
        // becomes 048000.
        const QByteArray padded = text.rightJustified(width, '0', true);
        std::copy(padded.begin(), padded.end(), f.begin() + at);
    };
    put(7, 6, QByteArray::number(sampleRateHz));
    put(13, 11, QByteArray::number(centreHz));
    QByteArray ref = QByteArray::number(autoRefTenths);
    // Filled with spaces, not zeros, which keeps the minus sign beside its digits: -900 becomes "
    // -900".
    f.replace(24, 5, ref.rightJustified(5, ' ', true));
    for (int i = 0; i < 2048; ++i) {
        const auto v = quint16(bin(i));
        f[64 + 2 * i] = char(v >> 8);
        f[64 + 2 * i + 1] = char(v & 0xFF);
    }
    return f;
}

QByteArray FakeK4Panadapter::syntheticFrame(quint8 sequence, char stream, int sampleRateHz, qint64 centreHz)
{
    const int autoRef = -1200;  // -120.0 dB
    // The band repeats every 64 frames; its bins are worked out once.
    static std::array<std::array<qint16, 2048>, 64> bands;
    static std::array<bool, 64> made{};
    static std::mutex lock;
    // 256 is a multiple of 64, so the pattern runs on unbroken when the 8-bit sequence wraps from
    // 255 to 0.
    const int phase = sequence % 64;
    {
        const std::lock_guard<std::mutex> g(lock);
        if (!made[size_t(phase)]) {
            for (int i = 0; i < 2048; ++i) {
                // Noise a few dB above the reference, a hump in the middle, three carriers.
                const double noise = 30 + 15 * std::sin(i * 12.9898 + phase * 78.233) * std::sin(i * 0.37);
                double level = autoRef - 100 + noise + 60 * std::exp(-std::pow((i - 1024) / 300.0, 2));
                // The outer carriers drift up by one bin and down by two per frame: phase 6 puts
                // them at 706 and 1488.
                for (const double at : {700.0 + phase, 1024.0, 1500.0 - 2 * phase})
                    level += 500 * std::exp(-std::pow((i - at) / 3.0, 2));
                bands[size_t(phase)][size_t(i)] = qint16(level);
            }
            made[size_t(phase)] = true;
        }
    }
    // A finished band is not written again, so it is read after the lock has been released.
    const auto &band = bands[size_t(phase)];
    return frame(sequence, stream, sampleRateHz, centreHz, autoRef, [&](int i) { return band[size_t(i)]; });
}

void FakeK4Panadapter::send(const QByteArray &bytes)
{
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState)
        m_client->write(bytes);
}

void FakeK4Panadapter::sendSplit(const QByteArray &bytes, int parts)
{
    // Rounded up, so that no more than the wanted number of pieces results: 4162 bytes in 4 parts
    // are three of 1041 and one of 1039. The flush hands each piece to the system before the next
    // is written.
    const qsizetype step = (bytes.size() + parts - 1) / std::max(parts, 1);
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        send(bytes.mid(at, step));
        if (m_client)
            m_client->flush();
    }
}

void FakeK4Panadapter::dropClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void FakeK4Panadapter::tick()
{
    QByteArray out;
    for (int i = 0; i < 4; ++i) {
        if (!m_on[size_t(i)])
            continue;
        // The mini streams show the same band at a wider rate.
        const int rate = i >= 2 ? m_sampleRateHz * 2 : m_sampleRateHz;
        out += syntheticFrame(m_sequence[size_t(i)]++, kIds[i], rate, m_centreHz + (i % 2) * 25000);
    }
    if (out.isEmpty())
        return;
    // Writes are counted only while m_junkEvery is above 0; with 10, every tenth one starts with
    // bytes that belong to no frame.
    if (m_junkEvery > 0 && ++m_writes % quint64(m_junkEvery) == 0)
        out.prepend(QByteArray("junkjunk\r\n"));
    send(out);
}

} // namespace tvk::test
