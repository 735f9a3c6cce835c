/*
 * Checks the codec in both directions against datagrams built by hand, so a mistake shared by its
 * readers and writers still shows. Wire assembles the reference bytes and notes where each field
 * ends; the helper functions below it return whole messages that several tests reuse. The
 * primitive readers hand back a value and the unread rest, and the next reader starts on that
 * rest, so one wrong length shifts everything behind it. That is why many tests check the last
 * field of a message or the size of the rest. Later tests cut datagrams short, give false lengths
 * and compare the primitives with QDataStream.
 */
#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QRgba64>
#include <QtEndian>

#include <functional>
#include <vector>

#include "network/WsjtCodec.h"

using namespace tvk::network;

namespace {

// Spaces in the text merely group the digits; "adbccbda 00000003" becomes eight bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds datagrams byte by byte, independent of the codec's writers, and
// remembers where each field ends so truncation tests know which fields a
// prefix still holds completely.
struct Wire {
    // Whole datagram so far, including the 12 header bytes once header() has run.
    QByteArray bytes;
    // Offset just past each field, counted from the start of bytes and so including the header.
    // For an id "WSJT-X" behind a header the first entry is 12 + 4 + 6 = 22.
    std::vector<qsizetype> ends;

    // Appends one field. Everything passed in a single call counts as one entry in ends, so a
    // value of several parts must be joined before it comes here.
    Wire &raw(const QByteArray &b)
    {
        bytes += b;
        ends.push_back(bytes.size());
        return *this;
    }
    // Writes the low width bytes of v, most significant first: be(0x0102, 4) gives 00 00 01 02.
    // Higher bits are dropped.
    Wire &be(quint64 v, int width)
    {
        QByteArray b;
        for (int i = width - 1; i >= 0; --i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xff));
        return raw(b);
    }
    Wire &u32(quint32 v) { return be(v, 4); }
    Wire &u64(quint64 v) { return be(v, 8); }
    Wire &u8(quint8 v) { return be(v, 1); }
    // Byte count and text go in as one field, because a prefix that holds the count alone does not
    // hold the field. Empty text gives four zero bytes; the null marker ffffffff has to be written
    // with u32().
    Wire &str(const QByteArray &utf8)
    {
        QByteArray b;
        for (int i = 3; i >= 0; --i)
            b.append(static_cast<char>((quint32(utf8.size()) >> (8 * i)) & 0xff));
        return raw(b + utf8);
    }
    // Must come first in a chain, since it empties ends and would forget fields added earlier. The
    // default schema is the one the codec's own writers put into their headers.
    Wire &header(quint32 type, quint32 schema = 3)
    {
        // The header is not a field: only the message's own fields are counted.
        bytes += hex("adbccbda");
        // Both be() calls record an end of their own, which the clear() below removes; the bytes
        // stay, so later offsets still count the header.
        be(schema, 4).be(type, 4);
        ends.clear();
        return *this;
    }
    // Julian day, milliseconds, time kind 1 (UTC).
    Wire &dateTime(qint64 jd, quint32 ms)
    {
        // Built in one piece so that the 8 + 4 + 1 = 13 bytes form a single field.
        QByteArray b;
        for (int i = 7; i >= 0; --i)
            b.append(static_cast<char>((quint64(jd) >> (8 * i)) & 0xff));
        for (int i = 3; i >= 0; --i)
            b.append(static_cast<char>((ms >> (8 * i)) & 0xff));
        // Kind 1 has no offset behind it; kind 2 would need four more bytes.
        b.append('\x01');
        return raw(b);
    }
};

// The same day in two forms, the number for the wire and the date for the expected value. In hex
// it is 258a97, which the date-time cases below spell out.
constexpr qint64 jd20240101 = 2460311;
const QDate day20240101(2024, 1, 1);

// States UTC explicitly, so expected values do not depend on the time zone of the machine running
// the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A complete status message of 22 fields. The truncation test addresses them by position, id being
// 0 and the Tx message 21, so inserting or moving a field here means renumbering its table. Fields
// that no test reads must stay as well, because the reader has to step over them to reach the
// later ones.
Wire statusWire()
{
    Wire w;
    w.header(1)
        .str("WSJT-X")           // id
        .u64(10368100000ULL)     // dial frequency, beyond 32 bits
        .str("FT8")              // mode
        .str("DL1ABC")           // DX call
        .str("-12")              // report
        .str("FT8")              // Tx mode
        .u8(1)                   // Tx enabled
        .u8(0)                   // transmitting
        .u8(1)                   // decoding
        .u32(1500)               // Rx DF
        .u32(1200)               // Tx DF
        .str("OE1XYZ")           // DE call
        .str("JN88")             // DE grid
        .str("JO62")             // DX grid
        .u8(0)                   // Tx watchdog
        .str("")                 // sub-mode
        .u8(0)                   // fast mode
        .u8(3)                   // special operation mode
        .u32(0xffffffff)         // frequency tolerance
        .u32(15)                 // T/R period
        .str("Default")          // configuration name
        .str("DL1ABC OE1XYZ JN88");  // Tx message
    return w;
}

// The end time comes before the start time: 3600000 ms is 01:00 and 3540000 ms is 00:59, so a
// reader that swaps them is caught. Positions run from 0 for the id to 14 for the own grid, and to
// 17 with the contest fields.
Wire qsoLoggedWire(bool withContestFields)
{
    Wire w;
    w.header(5)
        .str("WSJT-X")
        .dateTime(jd20240101, 3600000)
        .str("DL1ABC")
        .str("JO62")
        .u64(14075500)
        .str("FT8")
        .str("-10")
        .str("-07")
        .str("100")
        .str("tnx")
        .str("Hans")
        .dateTime(jd20240101, 3540000)
        .str("OE1XYZ")
        .str("OE1XYZ")
        .str("JN88");
    // These three fields close the message and may be absent; the reader must then leave them
    // empty.
    if (withContestFields)
        w.str("599 001").str("599 042").str("TR");
    return w;
}

// The id has four letters, so the time starts at offset 12 + 4 + 4 + 1 = 21, which the read-back
// test uses to cut out the part a Reply repeats. Delta time is given as the bit pattern of the
// double, so it can be compared without rounding.
Wire decodeWire()
{
    Wire w;
    w.header(2)
        .str("JTDX")
        .u8(1)                      // new
        .u32(3600000 + 15000)       // 01:00:15
        .u32(0xfffffff6)            // SNR -10
        .u64(0x3fb999999999999aULL) // delta time 0.1
        .u32(1234)                  // delta frequency
        .str("~")
        .str("CQ DL1ABC JO62")
        .u8(1)                      // low confidence
        .u8(0);                     // off air
    return w;
}

} // namespace

// A header is accepted with at least 12 bytes, the right magic and schema 2 or 3. Bytes behind it
// do not matter, as the 13-byte input after the table shows.
TEST(WsjtCodec, HeaderAcceptsOnlyTheMagicAndSchemasTwoAndThree)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"schema 3", hex("adbccbda 00000003 00000002"), true},
        {"schema 2", hex("adbccbda 00000002 00000005"), true},
        {"schema 1", hex("adbccbda 00000001 00000002"), false},
        {"schema 4", hex("adbccbda 00000004 00000002"), false},
        {"other magic", hex("adbccbdb 00000003 00000002"), false},
        {"11 bytes", hex("adbccbda 00000003 000000"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases) {
        const auto h = readWsjtHeader(c.bytes);
        EXPECT_EQ(h.has_value(), c.accepted) << c.name;
    }
    const auto h = readWsjtHeader(hex("adbccbda 00000002 0000000d ff"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->schema, 2u);
    EXPECT_EQ(h->type, 13u);
    // Writers put schema 3 into the header, although schema 2 is accepted on reading.
    EXPECT_EQ(makeWsjtHeader(WsjtMessageType::HighlightCallsign), hex("adbccbda 00000003 0000000d"));
}

// The count is in bytes, not characters: "ÄA" has count 3. Input under five bytes is left
// untouched, and so is a lone count of zero. If the count exceeds what is left, the four count
// bytes are consumed and the text is empty. Invalid UTF-8 gives the word "Error" but consumes its
// full length, here 4 + 2 = 6, so the next field stays aligned.
TEST(WsjtCodec, Utf8ReaderFallsBackAsTheProtocolPrescribes)
{
    struct Case {
        const char *name;
        QByteArray input;
        QString value;
        qsizetype consumed;
    };
    const Case cases[] = {
        {"count 5 of six bytes", hex("00000005") + "WSJT-X", QStringLiteral("WSJT-"), 9},
        {"null marker then more", hex("ffffffff 00000001"), QString(), 4},
        {"exactly four zero bytes", hex("00000000"), QString(), 0},
        {"empty string then more", hex("00000000 41"), QString(), 4},
        {"fewer than 5 bytes", hex("000000"), QString(), 0},
        {"count beyond the bytes", hex("00000064 414243"), QString(), 4},
        {"huge count", hex("fffffffe 414243"), QString(), 4},
        {"invalid utf-8", hex("00000002 c328 41"), QStringLiteral("Error"), 6},
        {"multi-byte text", hex("00000003 c38441"), QStringLiteral("ÄA"), 7},
    };
    for (const Case &c : cases) {
        const auto r = getUtf8FromData(c.input);
        EXPECT_EQ(r.value, c.value) << c.name;
        EXPECT_EQ(r.rest.size(), c.input.size() - c.consumed) << c.name;
        // Comparing addresses shows that the rest is a view into the input and not a copy, so the
        // input must outlive it.
        EXPECT_EQ(r.rest.data(), c.input.constData() + c.consumed) << c.name;
    }
}

// On short input these readers return 0 and give back the whole input as the rest, so a caller can
// tell a missing value from a real 0 only by the size of the rest.
TEST(WsjtCodec, IntegerReadersReadBigEndianOrLeaveShortInputAlone)
{
    const QByteArray snr = hex("fffffff6 99");
    // The 32-bit reader returns a signed value despite its name: fffffff6 is -10, not 4294967286.
    EXPECT_EQ(getQuint32FromData(snr).value, -10);
    EXPECT_EQ(getQuint32FromData(snr).rest.size(), 1);
    EXPECT_EQ(getQuint32FromData(hex("ffffffec")).value, -20);
    EXPECT_EQ(getQuint32FromData(hex("000102")).value, 0);
    EXPECT_EQ(getQuint32FromData(hex("000102")).rest.size(), 3);

    // Needs more than 32 bits; the lower half alone would read as 1778165408.
    const QByteArray dial = hex("00000002 69 fc a6 a0");  // 10 368 100 000 Hz
    EXPECT_EQ(getQuint64FromData(dial).value, 10368100000ULL);
    EXPECT_TRUE(getQuint64FromData(dial).rest.isEmpty());
    EXPECT_EQ(getQuint64FromData(hex("ffffffffffffff")).value, 0u);
    EXPECT_EQ(getQuint64FromData(hex("ffffffffffffff")).rest.size(), 7);

    EXPECT_EQ(getQuint8FromData(hex("ff00")).value, 255);
    // The byte comes through as it is and is not reduced to 0 or 1, so test for non-zero instead
    // of comparing with 1.
    EXPECT_EQ(getBoolFromData(hex("07")).value, 7);
    EXPECT_EQ(getBoolFromData(QByteArray()).value, 0);
    EXPECT_TRUE(getBoolFromData(QByteArray()).rest.isEmpty());
}

// The wire holds just the milliseconds since midnight, 0036ee80 being 3600000 or 01:00, so the
// date has to come from the caller.
TEST(WsjtCodec, TimeOfDayIsOnTheGivenDateInUtc)
{
    const auto r = getTimeFromData(hex("0036ee80 aa"), day20240101);
    EXPECT_EQ(r.value, utc(2024, 1, 1, 1, 0));
    EXPECT_EQ(r.value.timeSpec(), Qt::UTC);
    EXPECT_EQ(r.rest.size(), 1);

    // Three bytes are too few: the result is midnight of the given date, and nothing is consumed.
    const auto shortInput = getTimeFromData(hex("0036ee"), day20240101);
    EXPECT_EQ(shortInput.value, utc(2024, 1, 1, 0, 0));
    EXPECT_EQ(shortInput.rest.size(), 3);

    // With no date argument, today's date is used.
    EXPECT_EQ(getTimeFromData(hex("00000000")).value.date(), QDate::currentDate());
}

TEST(WsjtCodec, DateTimeReadsJulianDayMillisecondsAndTimeKind)
{
    // Fallback for unusable input, passed in so that the expected values are fixed. It lies far
    // from the dates in the table and cannot be mistaken for a decoded one.
    const QDateTime now = utc(2030, 6, 1, 12, 0);
    struct Case {
        const char *name;
        QByteArray input;
        QDateTime value;
        qsizetype consumed;
    };
    // Kind 2 adds four bytes with the offset in seconds: 01:00 less 00000e10, which is 3600 s,
    // gives 00:00 UTC and 17 bytes consumed. If those four bytes are missing, the time is taken as
    // it stands. An impossible day still consumes its 13 bytes, so the fields behind it stay
    // aligned, while input under 13 bytes consumes none.
    const Case cases[] = {
        {"UTC", hex("0000000000258a97 0036ee80 01 ee"), utc(2024, 1, 1, 1, 0), 13},
        {"local time taken as UTC", hex("0000000000258a97 0036ee80 00 ee"), utc(2024, 1, 1, 1, 0), 13},
        {"offset +1 h read and applied", hex("0000000000258a97 0036ee80 02 00000e10 ee"), utc(2024, 1, 1, 0, 0), 17},
        {"offset missing", hex("0000000000258a97 0036ee80 02"), utc(2024, 1, 1, 1, 0), 13},
        {"12 bytes", hex("0000000000258a97 0036ee80"), now, 0},
        {"day beyond any calendar", hex("7fffffffffffffff 00000000 01 ee"), now, 13},
        {"negative day", hex("8000000000000000 00000000 01"), now, 13},
    };
    for (const Case &c : cases) {
        const auto r = getDateTimeFromData(c.input, now);
        EXPECT_EQ(r.value, c.value) << c.name;
        // The result is a valid date-time for bad input too.
        EXPECT_TRUE(r.value.isValid()) << c.name;
        EXPECT_EQ(r.rest.size(), c.input.size() - c.consumed) << c.name;
    }
}

// Integer writers keep the low bits and drop the rest, as 0x123456789 becomes 23456789. Null and
// empty strings both write a count of zero, so the null marker is not produced for either.
TEST(WsjtCodec, WritersProduceTheExactBytes)
{
    struct Case {
        const char *name;
        QByteArray actual;
        QByteArray expected;
    };
    // A colour takes 11 bytes: one for the kind, then alpha, red, green, blue and padding with two
    // each. Alpha comes first, which the half-transparent row shows, since its red is zero and its
    // blue is full. An HSV colour is converted to RGB before it is written.
    const Case cases[] = {
        {"utf8 with one umlaut", makeUtf8(QStringLiteral("Äbcdef")), hex("00000007 c384") + "bcdef"},
        {"utf8 empty", makeUtf8(QStringLiteral("")), hex("00000000")},
        {"utf8 null", makeUtf8(QString()), hex("00000000")},
        {"int32 negative", makeInt32(-20), hex("ffffffec")},
        {"int32 truncated", makeInt32(0x1'2345'6789LL), hex("23456789")},
        {"int16 low bits", makeInt16(0x12345), hex("2345")},
        {"int8 low bits", makeInt8(0x1ff), hex("ff")},
        {"bool true", makeBool(true), hex("01")},
        {"bool false", makeBool(false), hex("00")},
        {"colour white", makeColor(QColor(Qt::white)), hex("01 ffff ffff ffff ffff 0000")},
        {"colour half", makeColor(QColor::fromRgba64(0x7fff, 0, 0xffff, 0x7fff)), hex("01 7fff 7fff 0000 ffff 0000")},
        {"colour from HSV", makeColor(QColor::fromHsv(0, 255, 255)), hex("01 ffff ffff 0000 0000 0000")},
        {"invalid black", makeInvalidColor(QColor(Qt::black)), hex("00 ffff 0000 0000 0000 0000")},
    };
    // Compared as spaced hex text, so a failure prints readable bytes.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(WsjtCodec, SentMessagesMatchHandMadeDatagrams)
{
    Wire clear;
    clear.header(3).str("WSJT-X").u8(2);
    EXPECT_EQ(makeClear(QStringLiteral("WSJT-X")).toHex(' '), clear.bytes.toHex(' '));

    Wire halt;
    halt.header(8).str("JTDX").u8(0);
    EXPECT_EQ(makeHaltTx(QStringLiteral("JTDX")).toHex(' '), halt.bytes.toHex(' '));

    // Background comes before foreground; red and blue differ, so swapping them would fail here.
    // The closing byte is the highlight-last flag.
    Wire highlight;
    highlight.header(13).str("WSJT-X").str("DL1ABC");
    highlight.raw(hex("01 ffff ffff 0000 0000 0000"));  // red
    highlight.raw(hex("01 ffff 0000 0000 ffff 0000"));  // blue
    highlight.u8(1);
    EXPECT_EQ(makeHighlightCallsign(QStringLiteral("WSJT-X"), QStringLiteral("DL1ABC"), Qt::red, Qt::blue).toHex(' '),
              highlight.bytes.toHex(' '));

    // A reset has the same shape as a highlight, but both colours have kind 0, which marks them
    // invalid whatever the components say.
    Wire reset;
    reset.header(13).str("WSJT-X").str("DL1ABC");
    reset.raw(hex("00 ffff 0000 0000 0000 0000")).raw(hex("00 ffff 0000 0000 0000 0000")).u8(1);
    EXPECT_EQ(makeHighlightReset(QStringLiteral("WSJT-X"), QStringLiteral("DL1ABC")).toHex(' '),
              reset.bytes.toHex(' '));

    // A Reply is the stored copy of a Decode's fields plus one modifier byte.
    Wire decodeTail;
    // Built without header(), so bytes holds just the fields. They run from the time to the
    // low-confidence flag; the "new" and "off air" flags of a Decode have no place in a Reply.
    decodeTail.u32(3600000).u32(0xfffffff6).u64(0).u32(1234).str("~").str("CQ DL1ABC JO62").u8(0);
    Wire reply;
    reply.header(4).str("WSJT-X").raw(decodeTail.bytes).u8(0x06);
    // makeReplyHead() supplies header and id, the stored Decode fields follow, and makeReply()
    // appends the modifier byte. The stored copy can thus be answered more than once with
    // different modifiers.
    const QByteArray copy = makeReplyHead(QStringLiteral("WSJT-X")) + decodeTail.bytes;
    EXPECT_EQ(makeReply(copy, 0x06).toHex(' '), reply.bytes.toHex(' '));
    EXPECT_EQ(makeReply(copy, 0x02).size(), copy.size() + 1);
}

// Round trips of the codec's own output. They show that readers and writers agree, while the
// hand-made datagrams above fix the actual layout.
TEST(WsjtCodec, SentMessagesReadBack)
{
    const auto clear = readClear(makeClear(QStringLiteral("JTDX")));
    EXPECT_EQ(clear.id, QStringLiteral("JTDX"));
    EXPECT_EQ(clear.value, 2);

    const auto halt = readHaltTx(makeHaltTx(QStringLiteral("WSJT-X - Ü")));
    EXPECT_EQ(halt.id, QStringLiteral("WSJT-X - Ü"));
    EXPECT_EQ(halt.value, 0);

    // 0xe666 does not survive a trip through 8-bit channels, which expand to doubled bytes such as
    // 0xe6e6, so equality below means that all 16 bits were kept.
    const QColor grey = QColor::fromRgba64(0xe666, 0xe666, 0xe666);
    const QByteArray hl = makeHighlightCallsign(QStringLiteral("WSJT-X"), QStringLiteral("OE1XYZ"), grey, Qt::darkGreen);
    EXPECT_EQ(readWsjtHeader(hl)->type, 13u);
    const auto h = readHighlightCallsign(hl);
    EXPECT_EQ(h.id, QStringLiteral("WSJT-X"));
    EXPECT_EQ(h.call, QStringLiteral("OE1XYZ"));
    EXPECT_EQ(h.backgroundSpec, 1);
    EXPECT_EQ(h.background, grey);
    EXPECT_EQ(h.foregroundSpec, 1);
    EXPECT_EQ(h.foreground, QColor(Qt::darkGreen));
    EXPECT_EQ(h.highlightLast, 1);

    const auto reset = readHighlightCallsign(makeHighlightReset(QStringLiteral("WSJT-X"), QStringLiteral("OE1XYZ")));
    EXPECT_EQ(reset.backgroundSpec, 0);
    // Kind 0 reads back as an invalid QColor, not as the black that was written.
    EXPECT_FALSE(reset.background.isValid());
    EXPECT_EQ(reset.foregroundSpec, 0);
    EXPECT_EQ(reset.highlightLast, 1);

    // A Reply built from a received Decode carries that Decode's fields.
    const QByteArray decode = decodeWire().bytes;
    const QByteArray tail = decode.sliced(12 + 4 + 4 + 1);  // after header, id "JTDX" and "new"
    const QByteArray copy = makeReplyHead(QStringLiteral("JTDX")) + tail.chopped(1);  // without off air
    const auto r = readReply(makeReply(copy, 0x04));
    const auto d = readDecode(decode);
    // The copy already has a complete Reply header before the modifier is added.
    EXPECT_EQ(readWsjtHeader(copy)->type, 4u);
    EXPECT_EQ(r.id, QStringLiteral("JTDX"));
    // Both readers place the time on the current date, so the two results are compared with each
    // other and not with a fixed day.
    EXPECT_EQ(r.time, d.time);
    EXPECT_EQ(r.snr, -10);
    EXPECT_EQ(r.deltaTimeBits, 0x3fb999999999999aULL);
    EXPECT_EQ(r.deltaFrequency, 1234);
    EXPECT_EQ(r.mode, QStringLiteral("~"));
    EXPECT_EQ(r.message, QStringLiteral("CQ DL1ABC JO62"));
    EXPECT_EQ(r.lowConfidence, 1);
    EXPECT_EQ(r.modifiers, 0x04);
}

TEST(WsjtCodec, ReceivedMessagesReadEveryUsedField)
{
    // Uses schema 2 to show that a body under the older schema is read too. The number between id
    // and version has to be skipped for the version to come out right.
    Wire hb;
    hb.header(0, 2).str("WSJT-X").u32(3).str("2.6.1").str("abc123");
    const auto heartbeat = readHeartbeat(hb.bytes);
    EXPECT_EQ(heartbeat.id, QStringLiteral("WSJT-X"));
    EXPECT_EQ(heartbeat.version, QStringLiteral("2.6.1"));

    const auto s = readStatus(statusWire().bytes);
    EXPECT_EQ(s.id, QStringLiteral("WSJT-X"));
    EXPECT_EQ(s.dialFrequency, 10368100000ULL);
    EXPECT_EQ(s.mode, QStringLiteral("FT8"));
    EXPECT_EQ(s.dxCall, QStringLiteral("DL1ABC"));
    EXPECT_EQ(s.report, QStringLiteral("-12"));
    EXPECT_EQ(s.txEnabled, 1);
    EXPECT_EQ(s.transmitting, 0);
    EXPECT_EQ(s.deCall, QStringLiteral("OE1XYZ"));
    EXPECT_EQ(s.dxGrid, QStringLiteral("JO62"));
    EXPECT_EQ(s.specialOperationMode, 3);
    // The last field of the message; it reads correctly only if each of the 21 fields before it
    // was given its right length.
    EXPECT_EQ(s.txMessage, QStringLiteral("DL1ABC OE1XYZ JN88"));

    const auto d = readDecode(decodeWire().bytes);
    EXPECT_EQ(d.id, QStringLiteral("JTDX"));
    // 3615000 ms is 01:00:15, and the day is today because a Decode has no date.
    EXPECT_EQ(d.time, QDateTime(QDate::currentDate(), QTime(1, 0, 15), Qt::UTC));
    EXPECT_EQ(d.snr, -10);
    EXPECT_EQ(d.deltaFrequency, 1234);
    EXPECT_EQ(d.mode, QStringLiteral("~"));
    EXPECT_EQ(d.message, QStringLiteral("CQ DL1ABC JO62"));
    EXPECT_EQ(d.lowConfidence, 1);
    EXPECT_EQ(d.offAir, 0);

    // The same message with and without its closing contest fields; the 15 fields before them must
    // read alike in both.
    for (bool contest : {true, false}) {
        const auto q = readQsoLogged(qsoLoggedWire(contest).bytes);
        EXPECT_EQ(q.id, QStringLiteral("WSJT-X"));
        EXPECT_EQ(q.dateTimeOff, utc(2024, 1, 1, 1, 0));
        EXPECT_EQ(q.dxCall, QStringLiteral("DL1ABC"));
        EXPECT_EQ(q.dxGrid, QStringLiteral("JO62"));
        EXPECT_EQ(q.txFrequency, 14075500u);
        EXPECT_EQ(q.mode, QStringLiteral("FT8"));
        EXPECT_EQ(q.reportSent, QStringLiteral("-10"));
        EXPECT_EQ(q.reportReceived, QStringLiteral("-07"));
        EXPECT_EQ(q.txPower, QStringLiteral("100"));
        EXPECT_EQ(q.comments, QStringLiteral("tnx"));
        EXPECT_EQ(q.name, QStringLiteral("Hans"));
        EXPECT_EQ(q.dateTimeOn, utc(2024, 1, 1, 0, 59));
        EXPECT_EQ(q.operatorCall, QStringLiteral("OE1XYZ"));
        EXPECT_EQ(q.myCall, QStringLiteral("OE1XYZ"));
        EXPECT_EQ(q.myGrid, QStringLiteral("JN88"));
        EXPECT_EQ(q.exchangeSent, contest ? QStringLiteral("599 001") : QString());
        EXPECT_EQ(q.exchangeReceived, contest ? QStringLiteral("599 042") : QString());
        EXPECT_EQ(q.propagationMode, contest ? QStringLiteral("TR") : QString());
    }

    Wire close;
    close.header(6).str("WSJT-X");
    EXPECT_EQ(readCloseId(close.bytes), QStringLiteral("WSJT-X"));
}

// Cut at every byte: each field that still lies wholly inside the prefix reads
// as in the full datagram, and nothing reads past the end.
TEST(WsjtCodec, TruncationAtEveryByteKeepsTheCompleteFields)
{
    // Provides the ends as well as the bytes, which the loop needs to decide which fields a prefix
    // must still deliver.
    const Wire status = statusWire();
    using StatusField = std::function<bool(const WsjtStatus &, const WsjtStatus &)>;
    // Index into Wire::ends of each used field.
    const std::vector<std::pair<int, StatusField>> statusFields = {
        {0, [](auto &a, auto &b) { return a.id == b.id; }},
        {1, [](auto &a, auto &b) { return a.dialFrequency == b.dialFrequency; }},
        {2, [](auto &a, auto &b) { return a.mode == b.mode; }},
        {3, [](auto &a, auto &b) { return a.dxCall == b.dxCall; }},
        {4, [](auto &a, auto &b) { return a.report == b.report; }},
        {6, [](auto &a, auto &b) { return a.txEnabled == b.txEnabled; }},
        {7, [](auto &a, auto &b) { return a.transmitting == b.transmitting; }},
        {11, [](auto &a, auto &b) { return a.deCall == b.deCall; }},
        {13, [](auto &a, auto &b) { return a.dxGrid == b.dxGrid; }},
        {17, [](auto &a, auto &b) { return a.specialOperationMode == b.specialOperationMode; }},
        {21, [](auto &a, auto &b) { return a.txMessage == b.txMessage; }},
    };
    // Stops the test if statusWire() gains or loses a field, since the positions above would then
    // point at the wrong ends or past the vector.
    ASSERT_EQ(status.ends.size(), 22u);
    const WsjtStatus full = readStatus(status.bytes);
    // Runs from the empty prefix to the whole datagram, both included.
    for (qsizetype cut = 0; cut <= status.bytes.size(); ++cut) {
        // A copy, so a read past the prefix would be a read past the buffer.
        const QByteArray prefix(status.bytes.constData(), cut);
        const WsjtStatus part = readStatus(prefix);
        // A field is checked once its end lies inside the prefix. The id ends at 22 and the dial
        // frequency at 30, so a cut at 29 checks the id but not the frequency.
        for (const auto &[index, same] : statusFields)
            if (status.ends[size_t(index)] <= cut) {
                EXPECT_TRUE(same(part, full)) << "cut " << cut << " field " << index;
            }
    }

    const Wire logged = qsoLoggedWire(true);
    const WsjtQsoLogged fullQso = readQsoLogged(logged.bytes);
    for (qsizetype cut = 0; cut <= logged.bytes.size(); ++cut) {
        const QByteArray prefix(logged.bytes.constData(), cut);
        const WsjtQsoLogged part = readQsoLogged(prefix);
        const QString texts[] = {part.id, part.dxCall, part.myGrid, part.exchangeSent, part.propagationMode};
        const QString fullTexts[] = {fullQso.id, fullQso.dxCall, fullQso.myGrid, fullQso.exchangeSent,
                                     fullQso.propagationMode};
        // Positions of the five texts above, in the same order; the three arrays must be changed
        // together.
        const int indexes[] = {0, 2, 14, 15, 17};
        for (int i = 0; i < 5; ++i)
            if (logged.ends[size_t(indexes[i])] <= cut) {
                EXPECT_EQ(texts[i], fullTexts[i]) << "cut " << cut << " field " << indexes[i];
            }
        if (logged.ends[1] <= cut) {
            EXPECT_EQ(part.dateTimeOff, fullQso.dateTimeOff) << "cut " << cut;
        }
        if (logged.ends[4] <= cut) {
            EXPECT_EQ(part.txFrequency, fullQso.txFrequency) << "cut " << cut;
        }
        // Holds at every cut, even where the start time is missing altogether.
        EXPECT_TRUE(part.dateTimeOn.isValid());
    }

    // The 27 filler bytes give the Reply a false length: 20 go to the numeric fields, and the next
    // four read as the count 01010101 with only four bytes left behind it.
    for (const QByteArray &whole : {decodeWire().bytes, makeReply(makeReplyHead("WSJT-X") + QByteArray(27, '\x01'), 2),
                                    makeHighlightCallsign("WSJT-X", "DL1ABC", Qt::red, Qt::blue),
                                    makeClear("WSJT-X"), makeHaltTx("WSJT-X")}) {
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            const QByteArray prefix(whole.constData(), cut);
            // The id follows the header directly, so its end comes from its own count: for "JTDX"
            // that is 12 + 4 + 4 = 20.
            const qsizetype idEnd = 12 + 4 + qFromBigEndian<quint32>(whole.constData() + 12);
            const bool idComplete = cut >= idEnd;
            // The Decode reader is used on each of these messages whatever its type, since the id
            // stands first in all of them. The calls below discard their results; they just have
            // to finish on a prefix of any length.
            const QString id = readDecode(prefix).id;
            (void)readReply(prefix);
            (void)readHighlightCallsign(prefix);
            (void)readClear(prefix);
            (void)readHaltTx(prefix);
            (void)readHeartbeat(prefix);
            (void)readCloseId(prefix);
            if (idComplete) {
                EXPECT_EQ(id, getUtf8FromData(QByteArrayView(whole).sliced(12)).value) << "cut " << cut;
            } else {
                // An id that is cut short reads as empty, not as its first letters.
                EXPECT_TRUE(id.isEmpty()) << "cut " << cut;
            }
        }
    }
}

TEST(WsjtCodec, LyingLengthFieldsNeverReachBeyondTheDatagram)
{
    // The id claims 2 GB: it reads empty and the following readers start
    // right after the count, reading the real bytes as whatever comes next.
    Wire liar;
    liar.header(1).u32(0x7fffffff).raw("WSJT-X").u64(14074000);
    const auto s = readStatus(liar.bytes);
    EXPECT_TRUE(s.id.isEmpty());
    // Eight bytes are taken as the frequency: the six letters and the first two bytes of the
    // number behind them, which are zero because 14074000 fits into three bytes.
    EXPECT_EQ(s.dialFrequency, qFromBigEndian<quint64>("WSJT-X\0\0"));

    // A null string in the middle is an empty field; the rest stays aligned.
    Wire q;
    // The bare ffffffff takes the place of the call and has no text behind it, so the reader must
    // move on by exactly four bytes to find the grid.
    q.header(5).str("WSJT-X").dateTime(jd20240101, 0).u32(0xffffffff).str("JO62").u64(7074000);
    const auto logged = readQsoLogged(q.bytes);
    EXPECT_TRUE(logged.dxCall.isEmpty());
    EXPECT_EQ(logged.dxGrid, QStringLiteral("JO62"));
    EXPECT_EQ(logged.txFrequency, 7074000u);
    EXPECT_EQ(logged.dateTimeOff, utc(2024, 1, 1, 0, 0));

    // Every count a lie, in a large datagram: reads finish, texts are bounded.
    const QByteArray allFs = hex("adbccbda 00000003 00000001") + QByteArray(65536, '\xff');
    const auto junk = readStatus(allFs);
    EXPECT_LE(junk.txMessage.size(), allFs.size());
    (void)readQsoLogged(allFs);
    (void)readDecode(allFs);
    (void)readHighlightCallsign(allFs);

    // Counts that fit exactly take the whole remainder and nothing more.
    Wire exact;
    exact.header(6).u32(3).raw("abc");
    EXPECT_EQ(readCloseId(exact.bytes), QStringLiteral("abc"));
    // One byte fewer than counted gives an empty id, not the three letters present.
    Wire oneShort;
    oneShort.header(6).u32(4).raw("abc");
    EXPECT_TRUE(readCloseId(oneShort.bytes).isEmpty());
}

// Qt's own stream in the version WSJT-X uses is an independent oracle for the
// primitives: what it writes, the readers read, and what the writers write,
// it reads.
TEST(WsjtCodec, AgreesWithQDataStreamOfQt54)
{
    QByteArray buffer;
    {
        // The inner scope ends the writing stream before the buffer is read.
        QDataStream out(&buffer, QIODevice::WriteOnly);
        // Fixes the encoding; the format of some types depends on the stream version, so without
        // this line the bytes would follow the Qt release in use.
        out.setVersion(QDataStream::Qt_5_4);
        out << QByteArray("DL1ABC") << QByteArray() << qint32(-21) << quint64(10368100000ULL) << quint8(200) << true
            << QTime(13, 45, 30) << QDateTime(QDate(2024, 1, 1), QTime(1, 0), Qt::UTC)
            << QDateTime(QDate(2024, 1, 1), QTime(2, 0), Qt::OffsetFromUTC, 3600) << QByteArray("end");
    }
    // A view does not own its bytes: buffer must stay alive and unchanged while d and the rests
    // derived from it are in use.
    QByteArrayView d = buffer;
    const auto call = getUtf8FromData(d);
    EXPECT_EQ(call.value, QStringLiteral("DL1ABC"));
    const auto null = getUtf8FromData(call.rest);
    EXPECT_TRUE(null.value.isEmpty());
    const auto snr = getQuint32FromData(null.rest);
    EXPECT_EQ(snr.value, -21);
    const auto dial = getQuint64FromData(snr.rest);
    EXPECT_EQ(dial.value, 10368100000ULL);
    const auto byte = getQuint8FromData(dial.rest);
    EXPECT_EQ(byte.value, 200);
    const auto flag = getBoolFromData(byte.rest);
    EXPECT_EQ(flag.value, 1);
    const auto time = getTimeFromData(flag.rest, day20240101);
    EXPECT_EQ(time.value, utc(2024, 1, 1, 13, 45, 30));
    const auto on = getDateTimeFromData(time.rest);
    EXPECT_EQ(on.value, utc(2024, 1, 1, 1, 0));
    const auto offset = getDateTimeFromData(on.rest);
    // Written as 02:00 at one hour ahead of UTC, so it must read as 01:00 UTC.
    EXPECT_EQ(offset.value, utc(2024, 1, 1, 1, 0));
    // The marker written last is found only if each reader before it consumed exactly what the
    // stream wrote.
    EXPECT_EQ(getUtf8FromData(offset.rest).value, QStringLiteral("end"));

    const QColor grey = QColor::fromRgba64(0xe666, 0xe666, 0xe666, 0xffff);
    const QByteArray written = makeUtf8(QStringLiteral("Äbcdef")) + makeInt32(-10) + makeColor(grey)
                               + makeInvalidColor(Qt::black) + makeBool(true);
    QDataStream in(written);
    in.setVersion(QDataStream::Qt_5_4);
    // A QByteArray, because QDataStream writes it as count and bytes like the codec's text,
    // whereas a QString would be read as UTF-16.
    QByteArray text;
    qint32 value = 0;
    QColor colour;
    QColor invalid;
    bool b = false;
    in >> text >> value >> colour >> invalid >> b;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Nothing may be left over: together with the Ok status this shows that the writers produced
    // neither too few bytes nor too many.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(QString::fromUtf8(text), QStringLiteral("Äbcdef"));
    EXPECT_EQ(value, -10);
    EXPECT_EQ(colour, grey);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE(b);
}
