/*
 * Builds, recognises and takes apart the datagrams exchanged with the radio, without doing any
 * network traffic itself. Most of it is free functions on byte arrays; sequence tracking, the sent
 * history and the audio packer keep state between calls. Outgoing CI-V, audio and login packets
 * are built with sequence number 0, and TransmitHistory::sendTracked() stamps the real one at
 * bytes 6 and 7 and keeps a copy for resending. Incoming packets are told apart by size and
 * leading bytes, after which the matching function takes out the payload. Byte order differs by
 * field, so each offset needs its own care.
 */
#include "rig/core/icomnet/IcomNetPackets.h"

#include <QFile>
#include <QList>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>

namespace tvk::rig::icomnet {

namespace {

// Cuts or zero-pads an id to exactly four bytes. An empty id, as areYouTherePacket() passes for
// the remote side, becomes four zeros.
QByteArray icomNetFourBytes(const QByteArray &id)
{
    QByteArray out = id.left(4);
    out.resize(4, '\0');
    return out;
}

// A packet shorter than the pattern is simply no match, so callers may pass a packet of any
// length.
bool icomNetStartsWith(const QByteArray &d, std::initializer_list<quint8> bytes)
{
    if (d.size() < int(bytes.size()))
        return false;
    int i = 0;
    for (quint8 b : bytes)
        if (quint8(d[i++]) != b)
            return false;
    return true;
}

// Copies at most `width` bytes and leaves the rest of the field as it was, which is zero in a
// fresh packet. The packet must already reach past the field.
void icomNetPut(QByteArray &d, int offset, const QByteArray &bytes, int width)
{
    for (int i = 0; i < width && i < bytes.size(); ++i)
        d[offset + i] = bytes[i];
}

// Header shared by the tracked packets of the control stream.
QByteArray icomNetTrackedHeader(int size, const QByteArray &local, const QByteArray &remote)
{
    QByteArray d(size, '\0');
    // The total size goes in low byte first, so 144 becomes 0x90 0x00. The inner length at 18 and
    // 19 goes in high byte first. Bytes 4 to 7 stay zero until the sequence number is stamped.
    d[0] = char(size & 0xFF);
    d[1] = char((size >> 8) & 0xFF);
    icomNetPut(d, 8, icomNetFourBytes(local), 4);
    icomNetPut(d, 12, icomNetFourBytes(remote), 4);
    const int inner = size - kHeaderSize;
    d[18] = char((inner >> 8) & 0xFF);
    d[19] = char(inner & 0xFF);
    return d;
}

} // namespace

// Gives 0 when the two bytes are not both there, which looks the same as a real 0; callers that
// care check the size first. The casts to quint8 keep bytes from 0x80 up from being sign-extended.
quint16 readU16LE(const QByteArray &d, int offset)
{
    if (offset < 0 || offset + 2 > d.size())
        return 0;
    return quint16(quint8(d[offset]) | (quint8(d[offset + 1]) << 8));
}

// Does not grow the packet: both bytes must exist already.
void writeU16LE(QByteArray &d, int offset, quint16 value)
{
    d[offset] = char(value & 0xFF);
    d[offset + 1] = char(value >> 8);
}

// High byte first, so 48000 is written as 00 00 BB 80.
void writeU32BE(QByteArray &d, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        d[offset + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Two bytes from the end of the IPv4 address, then the port, high byte first. An address ending in
// .1.20 with port 50001 gives 01 14 C3 51. Without an IPv4 address, 123 fills both address bytes.
QByteArray localSid(const QHostAddress &interfaceAddress, quint16 port)
{
    bool ok = false;
    const quint32 v4 = interfaceAddress.toIPv4Address(&ok);
    QByteArray id(4, '\0');
    id[0] = char(ok ? (v4 >> 8) & 0xFF : 123);
    id[1] = char(ok ? v4 & 0xFF : 123);
    id[2] = char(port >> 8);
    id[3] = char(port & 0xFF);
    return id;
}

// Common start of the packets here that are not built by icomNetTrackedHeader(). Byte 0 holds the
// length of the bare header, so a builder that appends data has to overwrite it.
QByteArray connectionPacket(quint16 type, quint16 seq, const QByteArray &local, const QByteArray &remote)
{
    QByteArray d(kHeaderSize, '\0');
    d[0] = 0x10;
    writeU16LE(d, 4, type);
    writeU16LE(d, 6, seq);
    icomNetPut(d, 8, icomNetFourBytes(local), 4);
    icomNetPut(d, 12, icomNetFourBytes(remote), 4);
    return d;
}

QByteArray areYouTherePacket(const QByteArray &local) { return connectionPacket(kTypeAreYouThere, 0, local, {}); }
QByteArray areYouReadyPacket(const QByteArray &local, const QByteArray &remote)
{
    return connectionPacket(kTypeAreYouReady, 1, local, remote);
}
QByteArray disconnectPacket(const QByteArray &local, const QByteArray &remote)
{
    return connectionPacket(kTypeDisconnect, 0, local, remote);
}
QByteArray idlePacket(quint16 seq, const QByteArray &local, const QByteArray &remote)
{
    return connectionPacket(kTypeIdle, seq, local, remote);
}

QByteArray retransmitRangeRequest(const QByteArray &local, const QByteArray &remote, quint16 first, quint16 last)
{
    // Byte 0 is the new total, 0x14 for 20 bytes. Both ends of the range are included, so first
    // equal to last asks for a single packet.
    QByteArray d = connectionPacket(kTypeRetransmit, 0, local, remote);
    d[0] = 0x14;
    d.resize(20);
    writeU16LE(d, 16, first);
    writeU16LE(d, 18, last);
    return d;
}

bool isIAmHere(const QByteArray &d)
{
    return d.size() == kHeaderSize && icomNetStartsWith(d, {0x10, 0, 0, 0, 0x04, 0, 0, 0});
}

bool isReadyAnswer(const QByteArray &d)
{
    return d.size() == kHeaderSize && icomNetStartsWith(d, {0x10, 0, 0, 0, 0x06, 0, 0x01, 0});
}

// The sequence number at bytes 6 and 7 is left out of the comparison because it differs from one
// idle packet to the next.
bool isIdle(const QByteArray &d)
{
    return d.size() == kHeaderSize && icomNetStartsWith(d, {0x10, 0, 0, 0, 0, 0});
}

bool isPing(const QByteArray &d)
{
    return d.size() == kPingSize && quint8(d[1]) == 0 && quint8(d[2]) == 0 && quint8(d[3]) == 0
        && quint8(d[4]) == 0x07 && quint8(d[5]) == 0;
}

QByteArray pingRequest(quint16 seq, const QByteArray &local, const QByteArray &remote, quint8 random, quint16 inner)
{
    QByteArray d = connectionPacket(kTypePing, seq, local, remote);
    d[0] = 0x15;
    // resize() leaves the added bytes uninitialised, so each of them is written below, even the
    // zero at 16 that marks a request.
    d.resize(kPingSize);
    d[16] = 0x00;
    d[17] = char(random);
    writeU16LE(d, 18, inner);
    d[20] = 0x06;
    return d;
}

// Echoes the request's sequence number and everything after byte 16, which becomes 1 to mark a
// reply. The request should have passed isPing(), so that all the bytes to copy exist.
QByteArray pingReply(const QByteArray &request, const QByteArray &local, const QByteArray &remote)
{
    QByteArray d = connectionPacket(kTypePing, readU16LE(request, 6), local, remote);
    d[0] = 0x15;
    d.resize(kPingSize);
    d[16] = 0x01;
    for (int i = 17; i < kPingSize && i < request.size(); ++i)
        d[i] = request[i];
    return d;
}

// Reads both forms of a resend request into inclusive ranges. The bare header names one packet,
// returned as a range with equal ends; the longer form lists pairs. No value means the packet is
// something else, while an empty list is a request without a complete pair.
std::optional<std::vector<std::pair<quint16, quint16>>> retransmitRequest(const QByteArray &d)
{
    if (d.size() == kHeaderSize && icomNetStartsWith(d, {0x10, 0, 0, 0, 0x01, 0})) {
        const quint16 s = readU16LE(d, 6);
        return std::vector<std::pair<quint16, quint16>>{{s, s}};
    }
    const int n = int(d.size());
    if (n < 17 || n > 79 || quint8(d[0]) != n || !icomNetStartsWith(d.mid(1), {0, 0, 0, 0x01, 0}))
        return std::nullopt;
    std::vector<std::pair<quint16, quint16>> pairs;
    // Each pair takes four bytes: 24 bytes give pairs at 16 and 20, and 22 bytes give one pair
    // with the last two bytes ignored.
    for (int off = 16; off <= n - 4; off += 4)
        pairs.emplace_back(readU16LE(d, off), readU16LE(d, off + 2));
    return pairs;
}

bool isFromRadio(const QHostAddress &sender, quint16 senderPort, const QHostAddress &radio, quint16 streamPort)
{
    if (senderPort != streamPort)
        return false;
    // Brings an IPv4 address written in IPv6 form down to plain IPv4, so both spellings of the
    // same radio compare equal.
    auto plain = [](const QHostAddress &a) {
        bool ok = false;
        const quint32 v4 = a.toIPv4Address(&ok);
        return ok ? QHostAddress(v4) : a;
    };
    // Strict: the tolerant comparison takes ::1 for 127.0.0.1.
    return plain(sender).isEqual(plain(radio), QHostAddress::StrictConversion);
}

// Moves the mark forward, also across the wrap at 65535. A small distance means the higher number
// is newer: 9 after 10 leaves 10. A large one means the count wrapped: 0 after 65535 becomes 0,
// and a late 65534 after 1 leaves 1.
void SequenceTracker::follow(quint16 seq, int distance)
{
    const bool near = distance < 32501;
    m_last = near ? std::max(seq, m_last) : std::min(seq, m_last);
}

// Only moves the mark; a gap before a control packet leads to no resend request.
void SequenceTracker::controlPacket(quint16 seq) { follow(seq, std::abs(int(seq) - int(m_last))); }

SequenceTracker::Verdict SequenceTracker::dataPacket(quint16 seq)
{
    Verdict v;
    v.distance = std::abs(int(seq) - int(m_last));
    const bool near = v.distance < 32501;
    // The cast makes the number after 65535 come out as 0.
    const quint16 expected = quint16(m_last + 1);
    // With 10 as the last number, 13 is a gap: 11 to 13 are requested and 13 itself is held back,
    // to come again in order. The mark stays at 10, so the repeated 11 is then the expected one. A
    // jump of 32 or more is accepted as the new position.
    if (((near && seq >= expected) || (!near && seq <= expected)) && seq != expected && v.distance < 32) {
        v.deliver = false;
        v.requestMissing = true;
        v.first = expected;
        v.last = seq;
        return v;
    }
    follow(seq, v.distance);
    return v;
}

bool TransmitHistory::sendTracked(QByteArray packet, const Sender &send)
{
    // The sequence number needs bytes 6 and 7. A shorter packet is refused before a number is used
    // up.
    if (packet.size() < 8)
        return false;
    // Held while sending too, so packets from several threads leave in the order of their numbers.
    std::lock_guard guard(m_lock);
    writeU16LE(packet, 6, m_sendSeq);
    send(packet);
    // The stamped copy is kept, newest at the front, and the oldest fall off the back once the
    // limit is passed.
    m_history.push_front({packet, m_sendSeq});
    while (m_history.size() > size_t(kHistoryLimit))
        m_history.pop_back();
    ++m_sendSeq;
    return true;
}

// A packet no longer in the history is answered with an idle packet of the same number, so the
// requested number is still filled. `found` may be null and tells the two cases apart.
QByteArray TransmitHistory::resendFor(quint16 seq, const QByteArray &local, const QByteArray &remote,
                                      bool *found) const
{
    std::lock_guard guard(m_lock);
    for (const DataBuffer &b : m_history) {
        if (b.seqNumber == seq) {
            if (found)
                *found = true;
            return b.data;
        }
    }
    if (found)
        *found = false;
    return idlePacket(seq, local, remote);
}

int TransmitHistory::size() const
{
    std::lock_guard guard(m_lock);
    return int(m_history.size());
}

// Reads lines of a decimal row and a value, which may also be hexadecimal: "65 0x2A" puts 42 at
// index 33. Blank lines and those starting with # are skipped. The first bad or repeated entry
// ends the parse with an error text.
CredentialTable CredentialTable::parse(const QByteArray &text)
{
    CredentialTable t;
    std::array<bool, 95> rowSeen{};
    std::array<bool, 95> valueSeen{};
    int rows = 0;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cols = line.simplified().split(' ');
        bool okRow = false, okValue = false;
        const int row = cols.size() == 2 ? cols[0].toInt(&okRow) : -1;
        const int value = cols.size() == 2 ? cols[1].toInt(&okValue, 0) : -1;
        if (!okRow || !okValue || row < 32 || row > 126 || value < 32 || value > 126) {
            t.m_error = QStringLiteral("bad line \"%1\"").arg(QString::fromLatin1(line.left(40)));
            return t;
        }
        if (rowSeen[size_t(row - 32)] || valueSeen[size_t(value - 32)]) {
            t.m_error = QStringLiteral("repeated row or value at %1").arg(row);
            return t;
        }
        rowSeen[size_t(row - 32)] = valueSeen[size_t(value - 32)] = true;
        t.m_bytes[size_t(row - 32)] = quint8(value);
        ++rows;
    }
    // Rows run from 32 to 126 and neither rows nor values repeat, so 95 rows mean that each
    // printable ASCII code has exactly one substitute.
    if (rows != 95) {
        t.m_error = QStringLiteral("%1 rows instead of 95").arg(rows);
        return t;
    }
    t.m_error.clear();
    return t;
}

const CredentialTable &CredentialTable::shipped()
{
    // Loaded on the first call and kept for the run. A failed load is kept as well, as a table
    // with an error that encodeText16() then reports.
    static const CredentialTable table = [] {
        QFile f(QStringLiteral(":/icom-network-credential-table.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            CredentialTable missing;
            missing.m_error = QStringLiteral("the credential table is missing");
            return missing;
        }
        CredentialTable t = parse(f.readAll());
        if (!t.isValid())
            qWarning("Icom network credential table: %s", qPrintable(t.error()));
        return t;
    }();
    return table;
}

EncodedCredential encodeText16(const QString &text, const CredentialTable &table)
{
    EncodedCredential out;
    if (!table.isValid()) {
        out.error = QStringLiteral("credential table unusable (%1)").arg(table.error());
        return out;
    }
    // Refused rather than cut; on either error the bytes stay empty.
    if (text.size() > 16) {
        out.error = QStringLiteral("longer than 16 characters");
        return out;
    }
    out.bytes = QByteArray(16, '\0');
    for (int i = 0; i < text.size(); ++i) {
        const int c = text.at(i).unicode() & 0xFF;
        if (c < 32 || c > 126) {
            // Skipped: its place stays zero and the next character keeps its own.
            qWarning("Error in encode text");
            ++out.skipped;
            continue;
        }
        // The position is added before the lookup, so the same letter encodes differently by
        // place: "A" at index 2 looks up 67. Past 126 it wraps to 32, so "~" at index 1 looks up
        // 32. The highest sum is 126 + 15, so one subtraction is enough.
        int folded = c + i;
        if (folded > 126)
            folded -= 95;
        out.bytes[i] = char(table.byteFor(folded));
    }
    return out;
}

// The name and password go in as given, so they must be encoded beforehand. A field shorter than
// 16 bytes keeps zeros behind it, and a longer one is cut.
QByteArray loginPacket(const QByteArray &local, const QByteArray &remote, quint16 inner, quint16 random,
                       const QByteArray &user16, const QByteArray &password16)
{
    QByteArray d = icomNetTrackedHeader(128, local, remote);
    d[20] = 0x01;
    d[23] = char(inner & 0xFF);
    d[24] = char(inner >> 8);
    writeU16LE(d, 26, random);
    d[28] = char(0x80);
    icomNetPut(d, 64, user16, 16);
    icomNetPut(d, 80, password16, 16);
    icomNetPut(d, 96, QByteArrayLiteral("icom-pc"), 7);
    return d;
}

// The authId sits at byte 26, as in the connection request; its place stays zero if it is empty.
QByteArray tokenPacket(const QByteArray &local, const QByteArray &remote, quint8 code, quint16 inner,
                       const QByteArray &authId)
{
    QByteArray d = icomNetTrackedHeader(64, local, remote);
    d[20] = 0x01;
    d[21] = char(code);
    writeU16LE(d, 22, inner);
    icomNetPut(d, 26, authId, 6);
    return d;
}

QByteArray connectionRequestPacket(const QByteArray &local, const QByteArray &remote, quint16 inner,
                                   const ConnectionRequest &r)
{
    QByteArray d = icomNetTrackedHeader(144, local, remote);
    d[20] = 0x01;
    d[21] = 0x03;
    d[23] = char(inner & 0xFF);
    d[24] = char(inner >> 8);
    icomNetPut(d, 26, r.authId, 6);
    icomNetPut(d, 32, r.a8ReplyId, 16);
    icomNetPut(d, 64, r.radioName, 16);
    icomNetPut(d, 96, r.user16, 16);
    d[112] = 0x01;
    d[113] = 0x01;
    // The receive format depends on both choices: main receiver alone gives 0x02 for 8 bits and
    // 0x04 otherwise, with the sub receiver 0x08 and 0x10. Transmit has no second channel and uses
    // the first two codes.
    d[114] = char(r.subRxAudio ? (r.rx8bit ? 0x08 : 0x10) : (r.rx8bit ? 0x02 : 0x04));
    d[115] = char(r.tx8bit ? 0x02 : 0x04);
    writeU32BE(d, 116, r.sampleRate);
    writeU32BE(d, 120, 48000);
    writeU32BE(d, 124, r.civPort);
    writeU32BE(d, 128, r.audioPort);
    writeU32BE(d, 132, r.txBufferMs);
    d[136] = 0x01;
    return d;
}

// Size and first byte have to agree, as the packet's own length is in front: 168 is 0xA8, 96 is
// 0x60. Anything else is Unhandled.
ControlAnswer classifyControlAnswer(const QByteArray &d)
{
    const int n = int(d.size());
    if (n == 168 && icomNetStartsWith(d, {0xA8, 0, 0, 0, 0, 0}))
        return ControlAnswer::RadioInfo;
    if (n == 96 && icomNetStartsWith(d, {0x60, 0, 0, 0}))
        return ControlAnswer::LoginAnswer;
    if (n == 64 && icomNetStartsWith(d, {0x40, 0, 0, 0, 0, 0}))
        return ControlAnswer::TokenAnswer;
    if (n == 80 && icomNetStartsWith(d, {0x50, 0, 0, 0, 0, 0}))
        return ControlAnswer::RadioStatus;
    if (n == 144 && icomNetStartsWith(d, {0x90, 0, 0, 0, 0, 0}))
        return ControlAnswer::StreamAnswer;
    return ControlAnswer::Unhandled;
}

// An answer too short to hold the four bytes also gives false, so check that it is a login answer
// first.
bool loginRefused(const QByteArray &a)
{
    return a.size() >= 52 && icomNetStartsWith(a.mid(48), {0xFF, 0xFF, 0xFF, 0xFE});
}

// Packs CI-V frames, each ending in 0xFD, into as few pieces as their order allows without
// splitting a frame that fits. Trailing bytes without 0xFD are treated as a frame of their own.
std::vector<QByteArray> splitCivPayload(const QByteArray &frames)
{
    std::vector<QByteArray> out;
    QByteArray current;
    qsizetype start = 0;
    while (start < frames.size()) {
        qsizetype end = frames.indexOf(char(0xFD), start);
        end = end < 0 ? frames.size() : end + 1;
        QByteArray frame = frames.mid(start, end - start);
        start = end;
        // A single frame longer than a packet still has to go; it is cut plainly.
        while (frame.size() > kMaxCivPayload) {
            // What was collected goes out first, or the cut frame would overtake it.
            if (!current.isEmpty())
                out.push_back(std::exchange(current, {}));
            out.push_back(frame.left(kMaxCivPayload));
            frame.remove(0, kMaxCivPayload);
        }
        // `current` cannot be empty here, since a frame that reaches this line fits by itself; no
        // empty piece is produced.
        if (current.size() + frame.size() > kMaxCivPayload)
            out.push_back(std::exchange(current, {}));
        current += frame;
    }
    if (!current.isEmpty())
        out.push_back(current);
    return out;
}

// The CI-V count at byte 19 is separate from the sequence number in the header, which starts as 0
// here.
QByteArray civOpenClosePacket(const QByteArray &local, const QByteArray &remote, quint16 civSeq, bool open)
{
    QByteArray d = connectionPacket(kTypeIdle, 0, local, remote);
    d[0] = 0x16;
    d.resize(22);
    d[16] = char(0xC0);
    d[17] = 0x01;
    d[18] = 0x00;
    writeU16LE(d, 19, civSeq);
    d[21] = char(open ? 0x04 : 0x00);
    return d;
}

QByteArray civDataPacket(const QByteArray &local, const QByteArray &remote, quint16 civSeq, const QByteArray &frames)
{
    // Anything past the limit is dropped, so longer data must go through splitCivPayload() first.
    // Byte 0 holds the whole length: a frame of 7 bytes gives 28 there and 7 at byte 17.
    const int n = int(std::min<qsizetype>(frames.size(), kMaxCivPayload));
    QByteArray d = connectionPacket(kTypeIdle, 0, local, remote);
    d[0] = char(21 + n);
    d.resize(21);
    d[16] = char(0xC1);
    d[17] = char(n);
    d[18] = 0x00;
    writeU16LE(d, 19, civSeq);
    d += frames.left(n);
    return d;
}

std::optional<QByteArray> civPayload(const QByteArray &d)
{
    // 21 bytes of header and at least one of payload.
    if (d.size() < 22 || quint8(d[16]) != 0xC1)
        return std::nullopt;
    return d.mid(21);
}

namespace {

struct IcomNetAudioForm {
    AudioPrefix kind;
    quint8 lead0, lead1;
    int payload;
};
// The two lead bytes are the packet's full length, low byte first, with 24 bytes of header: 1364 +
// 24 is 1388, or 0x056C, and 960 + 24 is 984, or 0x03D8.
constexpr IcomNetAudioForm kIcomNetAudioForms[] = {
    {AudioPrefix::Long16, 0x6C, 0x05, 1364},
    {AudioPrefix::Short16, 0x44, 0x02, 556},
    {AudioPrefix::Received1112, 0x70, 0x04, 1112},
    {AudioPrefix::EightBit, 0xD8, 0x03, 960},
};

// Even- and odd-numbered samples of `width` bytes; a leftover is dropped.
AudioChannels icomNetDeinterleave(const QByteArray &samples, int width, bool is8Bit)
{
    AudioChannels out;
    out.is8Bit = is8Bit;
    // With a width of 2, 1112 bytes make 278 pairs, so each channel gets 556 bytes.
    const qsizetype pairs = samples.size() / (2 * width);
    out.first.reserve(pairs * width);
    out.second.reserve(pairs * width);
    const char *p = samples.constData();
    for (qsizetype i = 0; i < pairs; ++i, p += 2 * width) {
        out.first.append(p, width);
        out.second.append(p + width, width);
    }
    return out;
}

} // namespace

// Looks at the first six bytes only; the actual size of the packet is not compared with the length
// they state.
AudioPrefix audioPrefixOf(const QByteArray &d)
{
    if (d.size() < 6 || d[2] != 0 || d[3] != 0 || d[4] != 0 || d[5] != 0)
        return AudioPrefix::None;
    for (const auto &f : kIcomNetAudioForms)
        if (quint8(d[0]) == f.lead0 && quint8(d[1]) == f.lead1)
            return f.kind;
    return AudioPrefix::None;
}

QByteArray audioPacket(AudioPrefix kind, const QByteArray &local, const QByteArray &remote, quint16 audioSeq,
                       const QByteArray &samples)
{
    QByteArray d = connectionPacket(kTypeIdle, 0, local, remote);
    for (const auto &f : kIcomNetAudioForms) {
        if (f.kind != kind)
            continue;
        d[0] = char(f.lead0);
        d[1] = char(f.lead1);
    }
    d.resize(24);
    d[16] = char(0x80);
    d[17] = 0x00;
    // The audio count and the sample length are written high byte first, unlike the header: 556
    // bytes become 02 2C.
    d[18] = char(audioSeq >> 8);
    d[19] = char(audioSeq & 0xFF);
    d[20] = d[21] = 0;
    d[22] = char((samples.size() >> 8) & 0xFF);
    d[23] = char(samples.size() & 0xFF);
    d += samples;
    return d;
}

// Without sub receiver audio, both channels get the same samples. With it, a long packet of 1364
// bytes splits into 682 bytes per channel, taken in steps of one or two bytes by sample width. No
// value means the packet is too short or no known audio form.
std::optional<AudioChannels> splitReceivedAudio(const QByteArray &d, bool subRxAudio, bool rx8Bit)
{
    if (d.size() < 25)
        return std::nullopt;
    const QByteArray samples = d.mid(24);
    auto twice = [&](bool is8) { return AudioChannels{samples, samples, is8}; };
    switch (audioPrefixOf(d)) {
    case AudioPrefix::Long16:
        if (!subRxAudio)
            return twice(false);
        return rx8Bit ? icomNetDeinterleave(samples, 1, true) : icomNetDeinterleave(samples, 2, false);
    case AudioPrefix::Short16:
        if (subRxAudio && rx8Bit)
            return icomNetDeinterleave(samples, 1, true);
        return twice(false);
    case AudioPrefix::Received1112:
        return icomNetDeinterleave(samples, 2, false);
    case AudioPrefix::EightBit:
        return twice(true);
    case AudioPrefix::None:
        break;
    }
    return std::nullopt;
}

// Collects samples until a packet is full; the rest waits in m_audioData for the next call. Wider
// samples go out as a long and a short packet in turn. With the long one due, 2000 bytes give 1364
// and 556 and leave 80.
std::vector<QByteArray> AudioPacker::add(const QByteArray &samples, bool eightBit, const QByteArray &local,
                                         const QByteArray &remote)
{
    std::vector<QByteArray> out;
    m_audioData += samples;
    auto take = [&](AudioPrefix kind, int n) {
        out.push_back(audioPacket(kind, local, remote, m_sendSeq++, m_audioData.left(n)));
        m_audioData.remove(0, n);
    };
    if (eightBit) {
        while (m_audioData.size() > 959)
            take(AudioPrefix::EightBit, 960);
        return out;
    }
    while (m_audioData.size() > 555) {
        if (m_part1Sent) {
            take(AudioPrefix::Short16, 556);
        } else {
            // The loop runs from 556 bytes on, which is too few for a long packet, so it has to
            // stop here and wait for more.
            if (m_audioData.size() < 1364)
                break;
            take(AudioPrefix::Long16, 1364);
        }
        // Kept between calls, so the alternation goes on even when a call ends after the long
        // packet.
        m_part1Sent = !m_part1Sent;
    }
    return out;
}

} // namespace tvk::rig::icomnet
