#pragma once
// The WSJT-X UDP message protocol (also spoken by JTDX and the STEMlab FT8
// receiver): the 12-byte header, the QDataStream-style primitives and the
// layouts of the messages this program reads (0, 1, 2, 5, 6) and writes
// (3, 4, 8, 13).
//
// Every datagram comes from the network, so the readers never fail and never
// read past the end: on short input each returns its fallback value and the
// input unchanged. A length field can only select bytes that are there, so
// nothing is allocated beyond the datagram's own size.
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tvk::network {

// What every reader returns: the value and the bytes after it. `rest` points
// into the caller's buffer, which must outlive it.
template <typename T>
struct WsjtRead {
    T value{};
    QByteArrayView rest;
};

// ---- Header -----------------------------------------------------------------

// The four bytes AD BC CB DA that open every datagram.
inline constexpr quint32 dataMagicNumber = 0xadbccbdaU;
// The schema written; 2 and 3 are accepted.
inline constexpr quint32 wsjtSchemaWritten = 3;
inline constexpr qsizetype wsjtHeaderSize = 12;

enum class WsjtMessageType : quint32 {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    Reply = 4,
    QsoLogged = 5,
    Close = 6,
    HaltTx = 8,
    HighlightCallsign = 13,
};

struct WsjtHeader {
    quint32 schema = 0;
    quint32 type = 0;  // raw number: unknown types are still reported
};

// The header of a datagram: nothing when it is shorter than 12 bytes, opens
// with another magic or carries a schema other than 2 or 3.
std::optional<WsjtHeader> readWsjtHeader(QByteArrayView datagram);
// Magic, schema 3 and the type.
QByteArray makeWsjtHeader(WsjtMessageType type);

// ---- Readers ----------------------------------------------------------------

// Length-prefixed UTF-8; ffffffff (null) reads as empty. Fewer than 5 bytes:
// empty and input unchanged. A count beyond the bytes left: empty, only the
// count consumed. Invalid UTF-8: "Error", bytes consumed.
WsjtRead<QString> getUtf8FromData(QByteArrayView d);
WsjtRead<quint64> getQuint64FromData(QByteArrayView d);
// Four bytes taken as two's complement.
WsjtRead<qint32> getQuint32FromData(QByteArrayView d);
WsjtRead<quint8> getQuint8FromData(QByteArrayView d);
// The byte as a number; callers test non-zero.
WsjtRead<quint8> getBoolFromData(QByteArrayView d);
// Milliseconds since midnight, on `today` (UTC). Short input gives midnight.
WsjtRead<QDateTime> getTimeFromData(QByteArrayView d, QDate today);
// Same on the date current in the process time zone.
WsjtRead<QDateTime> getTimeFromData(QByteArrayView d);
// Julian day, milliseconds, time kind (and the UTC offset when the
// kind is 2). Result in UTC; `now` when the input is short or the
// fields name no representable moment.
WsjtRead<QDateTime> getDateTimeFromData(QByteArrayView d, const QDateTime &now);
WsjtRead<QDateTime> getDateTimeFromData(QByteArrayView d);

// ---- Writers ----------------------------------------------------------------

// Count then bytes; an empty or null text gives the count 0 (never ffffffff).
QByteArray makeUtf8(const QString &text);
QByteArray makeInt32(qint64 value);  // low 32 bits
QByteArray makeInt16(qint64 value);  // low 16 bits
QByteArray makeInt8(qint64 value);   // low 8 bits
QByteArray makeBool(bool flag);
// Colour model 1 (RGB), alpha, red, green, blue as 16-bit words, then 0.
QByteArray makeColor(const QColor &colour);
// As makeColor but with colour model 0: WSJT-X removes the highlight.
QByteArray makeInvalidColor(const QColor &colour);

// ---- Received messages ------------------------------------------------------
// Each reader takes the whole datagram (header included; it is not checked
// here, see readWsjtHeader) and falls back field by field like the primitives.

struct WsjtHeartbeat {
    QString id;
    QString version;
};

struct WsjtStatus {
    QString id;
    quint64 dialFrequency = 0;  // Hz
    QString mode;
    QString dxCall;
    QString report;
    quint8 txEnabled = 0;
    quint8 transmitting = 0;
    QString deCall;
    QString dxGrid;
    quint8 specialOperationMode = 0;
    QString txMessage;
};

struct WsjtDecode {
    QString id;
    QDateTime time;  // time of day on the current date, UTC
    qint32 snr = 0;
    qint32 deltaFrequency = 0;  // Hz
    QString mode;
    QString message;
    quint8 lowConfidence = 0;
    quint8 offAir = 0;
};

struct WsjtQsoLogged {
    QString id;
    QDateTime dateTimeOff;
    QString dxCall;
    QString dxGrid;
    quint64 txFrequency = 0;  // Hz
    QString mode;
    QString reportSent;
    QString reportReceived;
    QString txPower;
    QString comments;
    QString name;
    QDateTime dateTimeOn;
    QString operatorCall;
    QString myCall;
    QString myGrid;
    // Present only when at least 5 bytes follow my grid.
    QString exchangeSent;
    QString exchangeReceived;
    QString propagationMode;
};

WsjtHeartbeat readHeartbeat(QByteArrayView datagram);
WsjtStatus readStatus(QByteArrayView datagram);
WsjtDecode readDecode(QByteArrayView datagram);
WsjtQsoLogged readQsoLogged(QByteArrayView datagram);
// Close carries only the id.
QString readCloseId(QByteArrayView datagram);

// ---- Sent messages ----------------------------------------------------------

// Clear both decode windows (window byte 2).
QByteArray makeClear(const QString &id);
// Halt at once (auto Tx only = false).
QByteArray makeHaltTx(const QString &id);
// Highlight a call with the given colours; highlight last = true.
QByteArray makeHighlightCallsign(const QString &id, const QString &call, const QColor &background,
                                 const QColor &foreground);
// Remove the highlight: both colours invalid (opaque black, colour model 0).
QByteArray makeHighlightReset(const QString &id, const QString &call);
// The start of a Reply copy: header of type 4 and the id. The Decode's time,
// SNR, delta time, delta frequency, mode, message and low-confidence bytes
// follow it unchanged.
QByteArray makeReplyHead(const QString &id);
// A Reply ready to send: the stored copy with the modifier byte appended.
QByteArray makeReply(const QByteArray &replyCopy, quint8 modifiers);

// What a sent message holds, read back (for checks and for peers that echo).
struct WsjtReply {
    QString id;
    QDateTime time;
    qint32 snr = 0;
    quint64 deltaTimeBits = 0;  // the double's raw bits
    qint32 deltaFrequency = 0;
    QString mode;
    QString message;
    quint8 lowConfidence = 0;
    quint8 modifiers = 0;
};

struct WsjtHighlight {
    QString id;
    QString call;
    quint8 backgroundSpec = 0;
    QColor background;
    quint8 foregroundSpec = 0;
    QColor foreground;
    quint8 highlightLast = 0;
};

struct WsjtIdAndByte {
    QString id;
    quint8 value = 0;  // Clear: window; Halt Tx: auto Tx only
};

WsjtIdAndByte readClear(QByteArrayView datagram);
WsjtIdAndByte readHaltTx(QByteArrayView datagram);
WsjtReply readReply(QByteArrayView datagram);
WsjtHighlight readHighlightCallsign(QByteArrayView datagram);

} // namespace tvk::network
