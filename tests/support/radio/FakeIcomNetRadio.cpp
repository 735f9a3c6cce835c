/*
 * Plays the radio's side of a protocol of three UDP streams. After listen() has succeeded, each
 * datagram goes through onDatagram, which settles the packets common to all streams and passes on
 * the rest: logins, tokens and connection requests to onControl, CI-V to onSerial and over a local
 * TCP link to the CI-V fake, audio into a list. A stream can send only once an are-you-there has
 * given it the client's address. What goes through sendTracked is numbered and kept for
 * retransmission.
 */
#include "support/radio/FakeIcomNetRadio.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include "support/radio/FakeCivRadio.h"

namespace tvk::test {

namespace {

// Low byte first: 34 12 reads as 0x1234. A field that runs past the end reads as 0.
quint16 fakeNetU16(const QByteArray &d, int at)
{
    return at + 1 < d.size() ? quint16(quint8(d[at]) | (quint8(d[at + 1]) << 8)) : 0;
}

void fakeNetPutU16(QByteArray &d, int at, quint16 v)
{
    d[at] = char(v & 0xFF);
    d[at + 1] = char(v >> 8);
}

} // namespace

FakeIcomNetRadio::FakeIcomNetRadio(FakeCivRadio &civ, QString user, QString password, const QByteArray &tableText,
                                   QObject *parent)
    : QObject(parent), m_civ(civ), m_user(std::move(user)), m_password(std::move(password))
{
    // Rows 32 to 126 fill m_table from index 0; other rows, comments and lines without exactly two
    // columns are skipped, and a row that is not given stays 0. Base 0 lets a value be written as
    // 71 or as 0x47.
    for (const QByteArray &raw : tableText.split('\n')) {
        const QByteArray line = raw.simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cols = line.split(' ');
        if (cols.size() != 2)
            continue;
        const int row = cols[0].toInt();
        const int value = cols[1].toInt(nullptr, 0);
        if (row >= 32 && row <= 126)
            m_table[size_t(row - 32)] = quint8(value);
    }
}

FakeIcomNetRadio::~FakeIcomNetRadio() = default;

QByteArray FakeIcomNetRadio::encode(const QString &text) const
{
    QByteArray out(16, '\0');
    for (int i = 0; i < text.size() && i < 16; ++i) {
        // The position is added to the character, so "AA" looks up rows 65 and 66. Past 126 the
        // row wraps to 32: "z" at position 9 gives 131, then 32 + 4 = 36, which is index 4 of the
        // table.
        int v = (text[i].unicode() & 0xFF) + i;
        if (v > 126)
            v = 32 + v % 127;
        out[i] = char(m_table[size_t(v - 32)]);
    }
    return out;
}

bool FakeIcomNetRadio::listen()
{
    for (int s = 0; s < 3; ++s) {
        auto &st = m_streams[size_t(s)];
        st.socket = std::make_unique<QUdpSocket>();
        if (!st.socket->bind(address, 0))
            return false;
        const quint16 p = st.socket->localPort();
        st.ownId = QByteArray::fromHex("7f01") + QByteArray(1, char(p >> 8)) + QByteArray(1, char(p & 0xFF));
        QUdpSocket *sock = st.socket.get();
        connect(sock, &QUdpSocket::readyRead, this, [this, s, sock] {
            while (sock->hasPendingDatagrams()) {
                const QNetworkDatagram dg = sock->receiveDatagram(65536);
                onDatagram(Stream(s), dg.data(), dg.senderAddress(), quint16(dg.senderPort()));
            }
        });
    }
    const quint16 civPort = m_civ.serveTcp();
    if (!civPort)
        return false;
    m_bridge = std::make_unique<QTcpSocket>();
    connect(m_bridge.get(), &QTcpSocket::readyRead, this, [this] {
        QByteArray bytes = m_bridge->readAll();
        auto &st = m_streams[Serial];
        // The bytes have been read already, so CI-V traffic from before the client opened the
        // stream is dropped, not sent late.
        if (!civOpen || st.peerPort == 0)
            return;
        while (!bytes.isEmpty()) {
            // Answers are cut because the length field is a single byte: 450 bytes go out as 200,
            // 200 and 50. Each piece takes a number from m_civSeq, which is separate from the
            // tracked sequence.
            const QByteArray part = bytes.left(200);
            bytes.remove(0, part.size());
            QByteArray p = header(Serial, 21 + int(part.size()), 0, 0);
            p[16] = char(0xC1);
            p[17] = char(part.size());
            fakeNetPutU16(p, 19, m_civSeq++);
            p.replace(21, part.size(), part);
            sendTracked(Serial, p);
        }
    });
    m_bridge->connectToHost(QHostAddress::LocalHost, civPort);
    return m_bridge->waitForConnected(3000);
}

quint16 FakeIcomNetRadio::port(Stream s) const
{
    return m_streams[s].socket ? m_streams[s].socket->localPort() : 0;
}

QByteArray FakeIcomNetRadio::header(Stream s, int size, quint16 type, quint16 seq) const
{
    QByteArray d(size, '\0');
    d[0] = char(size & 0xFF);
    d[1] = char((size >> 8) & 0xFF);
    fakeNetPutU16(d, 4, type);
    fakeNetPutU16(d, 6, seq);
    d.replace(8, 4, m_streams[s].ownId);
    d.replace(12, 4, m_streams[s].peerId);
    return d;
}

void FakeIcomNetRadio::write(Stream s, const QByteArray &d)
{
    auto &st = m_streams[s];
    if (st.peerPort)
        st.socket->writeDatagram(d, st.peer, st.peerPort);
}

void FakeIcomNetRadio::sendTracked(Stream s, QByteArray packet)
{
    auto &st = m_streams[s];
    fakeNetPutU16(packet, 6, st.sendSeq);
    // Stored and numbered before any fault is applied, so a dropped packet leaves a gap that the
    // client can notice and ask to have filled.
    st.history[st.sendSeq] = packet;
    if (st.history.size() > 2000)
        st.history.erase(st.history.begin());
    ++st.sendSeq;
    // A loss goes before a reordering, and that before a duplicate. With reorderNext, packet 5 is
    // held, 6 is written and 5 follows it; if 6 is lost, 5 waits for the next packet that is
    // written.
    auto &f = faults[s];
    if (f.dropNext > 0) {
        --f.dropNext;
        return;
    }
    if (f.reorderNext) {
        f.reorderNext = false;
        st.held = packet;
        return;
    }
    write(s, packet);
    if (f.duplicateNext > 0) {
        --f.duplicateNext;
        write(s, packet);
    }
    if (!st.held.isEmpty())
        write(s, std::exchange(st.held, {}));
}

void FakeIcomNetRadio::resend(Stream s, quint16 seq)
{
    auto &st = m_streams[s];
    const auto it = st.history.find(seq);
    // A number that is not in the history is answered by an empty 16-byte packet carrying it.
    // Resends go straight to write(), so the faults do not touch them.
    const QByteArray d = it != st.history.end() ? it->second : header(s, 16, 0, seq);
    log[s].resentToClient << d;
    write(s, d);
}

void FakeIcomNetRadio::requestRetransmit(Stream s, quint16 first, quint16 last)
{
    QByteArray d = header(s, 20, 1, 0);
    fakeNetPutU16(d, 16, first);
    fakeNetPutU16(d, 18, last);
    write(s, d);
}

void FakeIcomNetRadio::sendAudio(const QByteArray &prefix6, const QByteArray &samples)
{
    QByteArray d = header(Audio, 24, 0, 0) + samples;
    // prefix6 covers the size and type fields and must be exactly six bytes, or everything after
    // it would shift. The sample length below is high byte first, unlike the header: 640 bytes
    // give 02 80.
    d.replace(0, 6, prefix6);
    d[16] = char(0x80);
    d[22] = char(samples.size() >> 8);
    d[23] = char(samples.size() & 0xFF);
    sendTracked(Audio, d);
}

QByteArray FakeIcomNetRadio::audioSamplesIn() const
{
    QByteArray out;
    for (const QByteArray &d : audioIn)
        out += d.mid(24);
    return out;
}

void FakeIcomNetRadio::onDatagram(Stream s, const QByteArray &d, const QHostAddress &from, quint16 fromPort)
{
    auto &st = m_streams[s];
    log[s].received << d;
    emit datagramReceived(s);
    if (silent || d.size() < 16)
        return;
    const quint16 type = fakeNetU16(d, 4);
    if (d.size() == 16 && type == 3) {
        ++log[s].areYouThere;
        // The peer must be stored before the answer is built, since header() and write() take its
        // ID and address from here.
        st.peer = from;
        st.peerPort = fromPort;
        st.peerId = d.mid(8, 4);
        write(s, header(s, 16, 4, 0));
        return;
    }
    if (d.size() == 16 && type == 6) {
        ++log[s].areYouReady;
        if (answerReady)
            write(s, header(s, 16, 6, 1));
        return;
    }
    if (d.size() == 16 && type == 5) {
        ++log[s].disconnects;
        return;
    }
    if (d.size() == 21 && type == 7) {
        ++log[s].pings;
        // Zero marks a request; the answer echoes the packet with this radio's IDs and sets the
        // byte to 1. Other pings are only counted.
        if (d[16] == 0) {
            QByteArray r = d;
            r.replace(8, 4, st.ownId);
            r.replace(12, 4, st.peerId);
            r[16] = 1;
            write(s, r);
        }
        return;
    }
    if (type == 1) {
        ++log[s].retransmitRequests;
        if (d.size() == 16) {
            resend(s, fakeNetU16(d, 6));
            return;
        }
        // Pairs of first and last number, both included. Testing for equality after each resend
        // lets a range cross the 16-bit wrap: 65534 to 1 resends 65534, 65535, 0 and 1.
        for (int off = 16; off + 4 <= d.size(); off += 4)
            for (quint16 q = fakeNetU16(d, off);; ++q) {
                resend(s, q);
                if (q == fakeNetU16(d, off + 2))
                    break;
            }
        return;
    }
    if (d.size() == 16 && type == 0)
        return;  // idle
    if (s == Control)
        onControl(d);
    else if (s == Serial)
        onSerial(d);
    else if (d.size() >= 24)
        audioIn << d;
}

void FakeIcomNetRadio::onControl(const QByteArray &d)
{
    // Requests are told apart by size alone: 128 bytes are a login, 64 a token request and 144 a
    // connection request.
    if (d.size() == 128) {
        lastLogin = d;
        QByteArray answer = header(Control, 96, 0, 0);
        if (d.mid(64, 16) != encode(m_user) || d.mid(80, 16) != encode(m_password)) {
            ++refusedLogins;
            answer.replace(48, 4, QByteArray::fromHex("fffffffe"));
            sendTracked(Control, answer);
            return;
        }
        answer.replace(26, 6, token);
        sendTracked(Control, answer);
        QByteArray info = header(Control, 168, 0, 0);
        info.replace(66, 16, QByteArray("a8-reply-id-0123"));
        sendTracked(Control, info);
        return;
    }
    if (d.size() == 64) {
        const int code = quint8(d[21]);
        tokenCodes << code;
        // Code 1 is always answered, code 5 only with answerRenewals; other codes are just
        // recorded.
        if ((code == 5 && answerRenewals) || code == 1) {
            QByteArray answer = header(Control, 64, 0, 0);
            answer[21] = char(code);
            sendTracked(Control, answer);
        }
        return;
    }
    if (d.size() == 144) {
        lastConnectionRequest = d;
        QByteArray answer = header(Control, 144, 0, 0);
        answer.replace(26, 6, token);
        answer.replace(64, std::min<int>(16, int(radioName.size())), radioName.left(16));
        answer[96] = char(grantStreams ? 1 : 0);
        sendTracked(Control, answer);
    }
}

void FakeIcomNetRadio::onSerial(const QByteArray &d)
{
    if (d.size() == 22 && quint8(d[16]) == 0xC0) {
        // Any value but 0x04 closes the stream again, and answers from the CI-V fake are then
        // dropped.
        civOpen = d[21] == 0x04;
        return;
    }
    if (d.size() > 21 && quint8(d[16]) == 0xC1) {
        const int n = quint8(d[17]);
        if (m_bridge)
            m_bridge->write(d.mid(21, n));
    }
}

} // namespace tvk::test
