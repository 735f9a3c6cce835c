#pragma once
// The packets of the Icom network (LAN) protocol and the pure parts of its
// reliability layer: building and recognising datagrams, the receive-side gap
// rules, the transmit history with its retransmission answers, and the login
// credential encoding. No sockets here, so every rule is testable and
// fuzzable on its own; the streams put these pieces on UDP.
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tvk::rig::icomnet {

enum PacketType : quint16 {
    kTypeIdle = 0x0000,
    kTypeRetransmit = 0x0001,
    kTypeAreYouThere = 0x0003,
    kTypeIAmHere = 0x0004,
    kTypeDisconnect = 0x0005,
    kTypeAreYouReady = 0x0006,
    kTypePing = 0x0007,
};

constexpr int kHeaderSize = 16;
constexpr int kPingSize = 21;
constexpr int kHistoryLimit = 1000;

quint16 readU16LE(const QByteArray &d, int offset);
void writeU16LE(QByteArray &d, int offset, quint16 value);
void writeU32BE(QByteArray &d, int offset, quint32 value);

// Local id: third and fourth octet of the address that routes to the radio,
// then the port, big-endian. Without an IPv4 address, 123.123 stands in.
QByteArray localSid(const QHostAddress &interfaceAddress, quint16 port);

// 16-byte connection packets: type, sequence, sender id, receiver id.
QByteArray connectionPacket(quint16 type, quint16 seq, const QByteArray &local, const QByteArray &remote);
QByteArray areYouTherePacket(const QByteArray &local);
QByteArray areYouReadyPacket(const QByteArray &local, const QByteArray &remote);
QByteArray disconnectPacket(const QByteArray &local, const QByteArray &remote);
QByteArray idlePacket(quint16 seq, const QByteArray &local, const QByteArray &remote);
// The one form of retransmit request this side sends: a range with one pair.
QByteArray retransmitRangeRequest(const QByteArray &local, const QByteArray &remote, quint16 first, quint16 last);

bool isIAmHere(const QByteArray &d);
bool isReadyAnswer(const QByteArray &d);
bool isIdle(const QByteArray &d);
bool isPing(const QByteArray &d);

QByteArray pingRequest(quint16 seq, const QByteArray &local, const QByteArray &remote, quint8 random, quint16 inner);
QByteArray pingReply(const QByteArray &request, const QByteArray &local, const QByteArray &remote);

// A retransmit request of the radio: the single form gives one pair (s, s),
// the range list its pairs. nullopt when the datagram is no request.
std::optional<std::vector<std::pair<quint16, quint16>>> retransmitRequest(const QByteArray &d);

// Whether a datagram comes from the radio's host and this stream's port;
// IPv4-mapped IPv6 senders are compared as the IPv4 address they carry.
bool isFromRadio(const QHostAddress &sender, quint16 senderPort, const QHostAddress &radio, quint16 streamPort);

// Receive-side sequence tracking of one stream.
class SequenceTracker {
public:
    struct Verdict {
        bool deliver = true;
        bool requestMissing = false;
        quint16 first = 0;   // range to request
        quint16 last = 0;
        int distance = 0;    // |s - last| as plain integers
    };
    // Idle packets and retransmit requests only move the tracking.
    void controlPacket(quint16 seq);
    // A data packet: delivered, or dropped with a range request when 2..31 ahead.
    Verdict dataPacket(quint16 seq);
    quint16 lastReceived() const { return m_last; }
    void reset(quint16 last = 0) { m_last = last; }

private:
    void follow(quint16 seq, int distance);
    quint16 m_last = 0;
};

struct DataBuffer {
    QByteArray data;
    quint16 seqNumber = 0;
};

// Transmit history of one stream. Stamping, sending and recording happen as
// one step under the lock, so packets from several threads leave in order.
class TransmitHistory {
public:
    using Sender = std::function<void(const QByteArray &)>;
    // Returns false (nothing sent) for packets shorter than 8 bytes.
    bool sendTracked(QByteArray packet, const Sender &send);
    // The bytes that answer a request for one sequence: the stored packet,
    // or an idle packet carrying that sequence when it is no longer held.
    QByteArray resendFor(quint16 seq, const QByteArray &local, const QByteArray &remote, bool *found = nullptr) const;
    int size() const;

private:
    mutable std::mutex m_lock;
    quint16 m_sendSeq = 1;
    std::deque<DataBuffer> m_history;  // newest first
};

// The credential substitution table: 95 rows, a permutation of 32..126.
class CredentialTable {
public:
    static CredentialTable parse(const QByteArray &text);
    // The table shipped in the resources, checked once.
    static const CredentialTable &shipped();
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    quint8 byteFor(int folded) const { return m_bytes[size_t(folded - 32)]; }

private:
    std::array<quint8, 95> m_bytes{};
    QString m_error = QStringLiteral("empty table");
};

struct EncodedCredential {
    QByteArray bytes;     // 16 bytes when ok
    QString error;        // why no login is possible
    int skipped = 0;      // characters outside 32..126
    bool ok() const { return error.isEmpty(); }
};
// User names and passwords longer than 16 characters are refused, not cut.
EncodedCredential encodeText16(const QString &text, const CredentialTable &table);

// Control-stream packets.
QByteArray loginPacket(const QByteArray &local, const QByteArray &remote, quint16 inner, quint16 random,
                       const QByteArray &user16, const QByteArray &password16);
QByteArray tokenPacket(const QByteArray &local, const QByteArray &remote, quint8 code, quint16 inner,
                       const QByteArray &authId);

struct ConnectionRequest {
    QByteArray authId;      // 6
    QByteArray a8ReplyId;   // 16
    QByteArray radioName;   // 16
    QByteArray user16;      // 16
    bool subRxAudio = false;
    bool rx8bit = false;
    bool tx8bit = false;
    quint32 sampleRate = 48000;
    quint16 civPort = 50002;
    quint16 audioPort = 50003;
    quint16 txBufferMs = 200;
};
QByteArray connectionRequestPacket(const QByteArray &local, const QByteArray &remote, quint16 inner,
                                   const ConnectionRequest &r);

enum class ControlAnswer { RadioInfo, LoginAnswer, TokenAnswer, RadioStatus, StreamAnswer, Unhandled };
ControlAnswer classifyControlAnswer(const QByteArray &d);
bool loginRefused(const QByteArray &loginAnswer);

// CI-V payloads longer than this are split at frame ends into several packets.
constexpr int kMaxCivPayload = 234;
std::vector<QByteArray> splitCivPayload(const QByteArray &frames);

// CI-V stream packets: open (04) and close (00) of the channel, and data.
QByteArray civOpenClosePacket(const QByteArray &local, const QByteArray &remote, quint16 civSeq, bool open);
QByteArray civDataPacket(const QByteArray &local, const QByteArray &remote, quint16 civSeq, const QByteArray &frames);
// The CI-V bytes of a received data packet; nullopt for anything else.
std::optional<QByteArray> civPayload(const QByteArray &d);

// Audio packets: 16-bit audio goes as a long (1364) and a short (556) part,
// 8-bit audio in 960-byte packets; 1112-byte packets are only received.
enum class AudioPrefix { Long16, Short16, Received1112, EightBit, None };
AudioPrefix audioPrefixOf(const QByteArray &d);
QByteArray audioPacket(AudioPrefix kind, const QByteArray &local, const QByteArray &remote, quint16 audioSeq,
                       const QByteArray &samples);

struct AudioChannels {
    QByteArray first;
    QByteArray second;
    bool is8Bit = false;
};
// The two channels of a received audio packet; nullopt when it is none.
std::optional<AudioChannels> splitReceivedAudio(const QByteArray &d, bool subRxAudio, bool rx8Bit);

// Packs transmit samples into audio packets (one packer per audio stream,
// used from one thread). The first 16-bit packet of a stream is a long one.
class AudioPacker {
public:
    // Appends the samples and returns the packets now complete (header
    // sequence left zero: the reliability layer stamps it).
    std::vector<QByteArray> add(const QByteArray &samples, bool eightBit, const QByteArray &local,
                                const QByteArray &remote);
    int waiting() const { return int(m_audioData.size()); }

private:
    QByteArray m_audioData;
    quint16 m_sendSeq = 0;
    bool m_part1Sent = false;
};

} // namespace tvk::rig::icomnet
