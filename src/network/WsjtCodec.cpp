/*
 * Turns WSJT-X datagrams into structs and builds the ones sent back. Each reader takes a view and
 * returns a value with the bytes left over; Cursor feeds those into the next reader, so a message
 * function is a list of reads in wire order. Input too short for a field gives a default and stays
 * unread, so a truncated datagram ends in defaults instead of an overrun. The message readers skip
 * the header without checking it, so readWsjtHeader has to accept the datagram first. Numbers
 * travel big-endian, strings as a 32-bit byte count and UTF-8.
 */
#include "network/WsjtCodec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <QRgba64>

namespace tvk::network {

namespace {

// Reads four bytes without a check; callers make sure of the size first.
quint32 bigEndian32(QByteArrayView d)
{
    return qFromBigEndian<quint32>(d.data());
}

void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    // Highest byte first, and bits above the width are dropped: 0x1234 at width 2 starts with
    // shift 8 and gives 12, then 34.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xffU));
}

// A small cursor that chains the readers, each on the rest of the one before.
class Cursor
{
public:
    explicit Cursor(QByteArrayView d) : m_rest(d) {}

    QString utf8() { return take(getUtf8FromData(m_rest)); }
    quint64 u64() { return take(getQuint64FromData(m_rest)); }
    qint32 i32() { return take(getQuint32FromData(m_rest)); }
    quint8 u8() { return take(getQuint8FromData(m_rest)); }
    quint8 flag() { return take(getBoolFromData(m_rest)); }
    QDateTime time() { return take(getTimeFromData(m_rest)); }
    QDateTime dateTime() { return take(getDateTimeFromData(m_rest)); }

    // Colour as makeColor writes it: 11 bytes, or an invalid colour.
    QColor colour(quint8 *colourModel)
    {
        *colourModel = 0;
        // One byte of colour model and five 16-bit words make 11. A shorter rest stays unread and
        // reports model 0.
        if (m_rest.size() < 11)
            return {};
        *colourModel = static_cast<quint8>(m_rest[0]);
        const auto word = [&](int i) { return qFromBigEndian<quint16>(m_rest.data() + 1 + 2 * i); };
        // The wire order is alpha, red, green, blue, padding, while fromRgba64 wants alpha last,
        // hence word(0) at the end.
        QColor c = QColor::fromRgba64(word(1), word(2), word(3), word(0));
        m_rest = m_rest.sliced(11);
        // Model 0 means an invalid colour whatever the components say; the 11 bytes are consumed
        // all the same.
        return *colourModel == 0 ? QColor() : c;
    }

    QByteArrayView rest() const { return m_rest; }
    // The qMin keeps the slice inside a datagram shorter than a header; the fields then read as
    // defaults.
    void skipHeader() { m_rest = m_rest.sliced(qMin(m_rest.size(), wsjtHeaderSize)); }

private:
    // Every typed read passes through here, which is what moves the cursor on.
    template <typename T>
    T take(WsjtRead<T> r)
    {
        m_rest = r.rest;
        return std::move(r.value);
    }

    QByteArrayView m_rest;
};

Cursor afterHeader(QByteArrayView datagram)
{
    Cursor c(datagram);
    c.skipHeader();
    return c;
}

QByteArray colourBytes(quint8 colourModel, const QColor &colour)
{
    // Converted to RGB first because the components are written as red, green and blue, even for a
    // colour held as HSV.
    const QRgba64 c = colour.toRgb().rgba64();
    QByteArray out;
    out.reserve(11);
    out.append(static_cast<char>(colourModel));
    for (quint16 w : {c.alpha(), c.red(), c.green(), c.blue(), quint16(0)})
        appendBigEndian(out, w, 2);
    return out;
}

} // namespace

// ---- Header -----------------------------------------------------------------

std::optional<WsjtHeader> readWsjtHeader(QByteArrayView datagram)
{
    // The size test must come first, as the magic number is read unchecked.
    if (datagram.size() < wsjtHeaderSize || bigEndian32(datagram) != dataMagicNumber)
        return std::nullopt;
    WsjtHeader h;
    h.schema = bigEndian32(datagram.sliced(4));
    h.type = bigEndian32(datagram.sliced(8));
    if (h.schema != 2 && h.schema != 3)
        return std::nullopt;
    // The type is passed on as received, so an unknown message number gets through to the caller.
    return h;
}

QByteArray makeWsjtHeader(WsjtMessageType type)
{
    QByteArray out;
    out.reserve(wsjtHeaderSize);
    out += makeInt32(dataMagicNumber);
    out += makeInt32(wsjtSchemaWritten);
    out += makeInt32(static_cast<quint32>(type));
    return out;
}

// ---- Readers ----------------------------------------------------------------

WsjtRead<QString> getUtf8FromData(QByteArrayView d)
{
    // Four count bytes and at least one of text. An empty string closing the datagram is therefore
    // left unread, with the same empty result.
    if (d.size() < 5)
        return {QString(), d};
    quint32 n = bigEndian32(d);
    // An all-ones count marks a null string; it is read as an empty one.
    if (n == 0xffffffffU)
        n = 0;
    const QByteArrayView r = d.sliced(4);
    // Compared as 64-bit so a lying count can never select more than is there.
    if (static_cast<quint64>(r.size()) < n)
        return {QString(), r};
    const QByteArrayView bytes = r.first(static_cast<qsizetype>(n));
    // Malformed UTF-8 yields the word "Error" as the text, but its bytes are still consumed, so
    // the next field starts at the right place.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        text = QStringLiteral("Error");
    return {text, r.sliced(static_cast<qsizetype>(n))};
}

WsjtRead<quint64> getQuint64FromData(QByteArrayView d)
{
    if (d.size() < 8)
        return {0, d};
    return {qFromBigEndian<quint64>(d.data()), d.sliced(8)};
}

WsjtRead<qint32> getQuint32FromData(QByteArrayView d)
{
    if (d.size() < 4)
        return {0, d};
    // The cast restores the sign: the bytes ff ff ff f6 become -10, as a signal report needs.
    return {static_cast<qint32>(bigEndian32(d)), d.sliced(4)};
}

WsjtRead<quint8> getQuint8FromData(QByteArrayView d)
{
    if (d.isEmpty())
        return {0, d};
    return {static_cast<quint8>(d[0]), d.sliced(1)};
}

WsjtRead<quint8> getBoolFromData(QByteArrayView d)
{
    return getQuint8FromData(d);
}

WsjtRead<QDateTime> getTimeFromData(QByteArrayView d, QDate today)
{
    // Both with and without "UseLocalTimeZone" the base is 00:00 UTC of the
    // date that is current where the process runs.
    const QDateTime base(today, QTime(0, 0), Qt::UTC);
    if (d.size() < 4)
        return {base, d};
    const auto ms = getQuint32FromData(d);
    // The value counts milliseconds since midnight: 45015000 gives 12:30:15.
    return {base.addMSecs(ms.value), ms.rest};
}

WsjtRead<QDateTime> getTimeFromData(QByteArrayView d)
{
    return getTimeFromData(d, QDate::currentDate());
}

WsjtRead<QDateTime> getDateTimeFromData(QByteArrayView d, const QDateTime &now)
{
    // 8 bytes of Julian day, 4 of milliseconds and 1 of time kind. Anything shorter gives the
    // fallback time.
    if (d.size() < 13)
        return {now, d};
    const auto jd = getQuint64FromData(d);
    const auto ms = getQuint32FromData(jd.rest);
    const auto timeKind = getBoolFromData(ms.rest);
    QByteArrayView rest = timeKind.rest;

    const QDate day = QDate::fromJulianDay(static_cast<qint64>(jd.value));
    // Day 2451545 with 3600000 ms is 2000-01-01 01:00. A day outside the calendar leaves the value
    // invalid for now, so that the remaining bytes are still read.
    QDateTime value = day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(ms.value) : QDateTime();
    // An offset from UTC carries its seconds after the time-kind byte;
    // leaving them unread would shift every field that follows.
    if (timeKind.value == 2 && rest.size() >= 4) {
        const auto offset = getQuint32FromData(rest);
        rest = offset.rest;
        // The clock time is ahead of UTC by the offset, so it is subtracted: 01:00 with 7200 s
        // becomes 23:00 UTC of the day before.
        if (value.isValid())
            value = value.addSecs(-static_cast<qint64>(offset.value));
    }
    if (!value.isValid())
        value = now;
    return {value, rest};
}

WsjtRead<QDateTime> getDateTimeFromData(QByteArrayView d)
{
    return getDateTimeFromData(d, QDateTime::currentDateTimeUtc());
}

// ---- Writers ----------------------------------------------------------------

QByteArray makeUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The count is in UTF-8 bytes, not characters: "Ü" counts 2. An empty text is written with
    // count 0, not with the null marker.
    QByteArray out = makeInt32(bytes.size());
    out += bytes;
    return out;
}

// Keeps the low 32 bits, so signed and unsigned values share this writer: -1 becomes ff ff ff ff.
QByteArray makeInt32(qint64 value)
{
    QByteArray out;
    appendBigEndian(out, static_cast<quint64>(value), 4);
    return out;
}

QByteArray makeInt16(qint64 value)
{
    QByteArray out;
    appendBigEndian(out, static_cast<quint64>(value), 2);
    return out;
}

QByteArray makeInt8(qint64 value)
{
    QByteArray out;
    appendBigEndian(out, static_cast<quint64>(value), 1);
    return out;
}

QByteArray makeBool(bool flag)
{
    return makeInt8(flag ? 1 : 0);
}

QByteArray makeColor(const QColor &colour)
{
    return colourBytes(1, colour);
}

// Same 11 bytes as a valid colour, so the fields behind it keep their place; only the model byte
// tells them apart.
QByteArray makeInvalidColor(const QColor &colour)
{
    return colourBytes(0, colour);
}

// ---- Received messages ------------------------------------------------------

WsjtHeartbeat readHeartbeat(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtHeartbeat m;
    m.id = c.utf8();
    // Unused fields are read and dropped, since the cursor reaches the next field only by passing
    // over them.
    c.i32();  // maximum schema
    m.version = c.utf8();
    return m;
}

// The order and width of these reads are the wire format; leaving one out shifts all that follow.
// If the datagram ends after the DX grid, specialOperationMode is 0 and txMessage empty.
WsjtStatus readStatus(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtStatus m;
    m.id = c.utf8();
    m.dialFrequency = c.u64();
    m.mode = c.utf8();
    m.dxCall = c.utf8();
    m.report = c.utf8();
    c.utf8();  // Tx mode
    m.txEnabled = c.flag();
    m.transmitting = c.flag();
    c.flag();  // decoding
    c.i32();   // Rx DF
    c.i32();   // Tx DF
    m.deCall = c.utf8();
    c.utf8();  // DE grid
    m.dxGrid = c.utf8();
    c.flag();  // Tx watchdog
    c.utf8();  // sub-mode
    c.flag();  // fast mode
    m.specialOperationMode = c.u8();
    c.i32();   // frequency tolerance
    c.i32();   // T/R period
    c.utf8();  // configuration name
    m.txMessage = c.utf8();
    return m;
}

WsjtDecode readDecode(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtDecode m;
    m.id = c.utf8();
    c.flag();  // new
    m.time = c.time();
    m.snr = c.i32();
    // Only the width matters here: 8 bytes are passed over without being turned into a double.
    c.u64();  // delta time, a double
    m.deltaFrequency = c.i32();
    m.mode = c.utf8();
    m.message = c.utf8();
    m.lowConfidence = c.flag();
    m.offAir = c.flag();
    return m;
}

WsjtQsoLogged readQsoLogged(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtQsoLogged m;
    m.id = c.utf8();
    m.dateTimeOff = c.dateTime();
    m.dxCall = c.utf8();
    m.dxGrid = c.utf8();
    m.txFrequency = c.u64();
    m.mode = c.utf8();
    m.reportSent = c.utf8();
    m.reportReceived = c.utf8();
    m.txPower = c.utf8();
    m.comments = c.utf8();
    m.name = c.utf8();
    m.dateTimeOn = c.dateTime();
    m.operatorCall = c.utf8();
    m.myCall = c.utf8();
    m.myGrid = c.utf8();
    // Fewer than 5 bytes hold no readable string, so a datagram ending at myGrid leaves these
    // three members as the struct starts them.
    if (c.rest().size() >= 5) {
        m.exchangeSent = c.utf8();
        m.exchangeReceived = c.utf8();
        m.propagationMode = c.utf8();
    }
    return m;
}

QString readCloseId(QByteArrayView datagram)
{
    return afterHeader(datagram).utf8();
}

// ---- Sent messages ----------------------------------------------------------

QByteArray makeClear(const QString &id)
{
    return makeWsjtHeader(WsjtMessageType::Clear) + makeUtf8(id) + makeInt8(2);
}

QByteArray makeHaltTx(const QString &id)
{
    // In the WSJT-X protocol this flag limits the halt to automatic transmission; false stops a
    // running transmission at once.
    return makeWsjtHeader(WsjtMessageType::HaltTx) + makeUtf8(id) + makeBool(false);
}

QByteArray makeHighlightCallsign(const QString &id, const QString &call, const QColor &background,
                                 const QColor &foreground)
{
    // Background goes before foreground. Both are QColor, so swapped arguments would compile
    // unnoticed.
    return makeWsjtHeader(WsjtMessageType::HighlightCallsign) + makeUtf8(id) + makeUtf8(call)
           + makeColor(background) + makeColor(foreground) + makeBool(true);
}

QByteArray makeHighlightReset(const QString &id, const QString &call)
{
    // Invalid colours tell WSJT-X to remove the highlighting of the call; black merely fills the
    // component bytes.
    const QByteArray invalid = makeInvalidColor(QColor(Qt::black));
    return makeWsjtHeader(WsjtMessageType::HighlightCallsign) + makeUtf8(id) + makeUtf8(call) + invalid + invalid
           + makeBool(true);
}

// Starts a Reply. The decode's fields have to follow in the order readReply takes them, up to the
// low-confidence flag.
QByteArray makeReplyHead(const QString &id)
{
    return makeWsjtHeader(WsjtMessageType::Reply) + makeUtf8(id);
}

QByteArray makeReply(const QByteArray &replyCopy, quint8 modifiers)
{
    // The copy must already hold header, id and decode fields, because only the closing modifier
    // byte is added here.
    return replyCopy + makeInt8(modifiers);
}

WsjtIdAndByte readClear(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtIdAndByte m;
    m.id = c.utf8();
    m.value = c.u8();
    return m;
}

WsjtIdAndByte readHaltTx(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtIdAndByte m;
    m.id = c.utf8();
    m.value = c.flag();
    return m;
}

WsjtReply readReply(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtReply m;
    m.id = c.utf8();
    m.time = c.time();
    m.snr = c.i32();
    // Kept as raw bits, so the double can be compared or sent on without any rounding.
    m.deltaTimeBits = c.u64();
    m.deltaFrequency = c.i32();
    m.mode = c.utf8();
    m.message = c.utf8();
    m.lowConfidence = c.flag();
    m.modifiers = c.u8();
    return m;
}

WsjtHighlight readHighlightCallsign(QByteArrayView datagram)
{
    Cursor c = afterHeader(datagram);
    WsjtHighlight m;
    m.id = c.utf8();
    m.call = c.utf8();
    // The model byte lands in the spec member, where 0 stands for a reset or for a colour cut
    // short.
    m.background = c.colour(&m.backgroundSpec);
    m.foreground = c.colour(&m.foregroundSpec);
    m.highlightLast = c.flag();
    return m;
}

} // namespace tvk::network
