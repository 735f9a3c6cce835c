// The Icom network protocol's packets, gap rules, transmit history and
// credential encoding, as tables of cases and golden bytes.
#include <gtest/gtest.h>

#include <QFile>

#include "rig/core/icomnet/IcomNetPackets.h"

using namespace tvk::rig::icomnet;

namespace {
const QByteArray kLocal = QByteArray::fromHex("0102c351");
const QByteArray kRemote = QByteArray::fromHex("a1b2c3d4");
} // namespace

TEST(IcomNetPacketsTest, connectionPacketsAndLocalId)
{
    // These packets share a 16-byte head: length at byte 0, type at 4, sequence number at 6, our
    // id at 8 and the radio's id at 12. The numbers are little-endian, the ids are copied as they
    // are. The radio's id is still unknown in this first call and stays zero.
    EXPECT_EQ(areYouTherePacket(kLocal).toHex(), "10000000030000000102c35100000000");
    EXPECT_EQ(areYouReadyPacket(kLocal, kRemote).toHex(), "10000000060001000102c351a1b2c3d4");
    EXPECT_EQ(disconnectPacket(kLocal, kRemote).toHex(), "10000000050000000102c351a1b2c3d4");
    // 0x1234 appears as 34 12, which shows the byte order of the sequence number.
    EXPECT_EQ(idlePacket(0x1234, kLocal, kRemote).toHex(), "10000000000034120102c351a1b2c3d4");
    // Length 0x14 is the 16-byte head plus one pair, first and last, each little-endian. The range
    // 0xFFFE to 2 crosses the wrap and is written as given.
    EXPECT_EQ(retransmitRangeRequest(kLocal, kRemote, 0xFFFE, 2).toHex(),
              "14000000010000000102c351a1b2c3d4feff0200");

    EXPECT_EQ(localSid(QHostAddress(QStringLiteral("192.168.1.2")), 50001).toHex(), "0102c351");
    EXPECT_EQ(localSid(QHostAddress(QStringLiteral("::ffff:10.0.7.9")), 50002).toHex(), "0709c352");
    EXPECT_EQ(localSid(QHostAddress(), 50001).toHex(), "7b7bc351");           // no IPv4: 123.123
    EXPECT_EQ(localSid(QHostAddress(QStringLiteral("fe80::1")), 50003).toHex(), "7b7bc353");

    // Recognition needs the exact length and the leading eight bytes.
    const QByteArray here = QByteArray::fromHex("1000000004000000deadbeef00000000");
    EXPECT_TRUE(isIAmHere(here));
    EXPECT_FALSE(isIAmHere(here + '\0'));
    // Only the sequence number differs, 1 instead of 0. The ready answer is the other way round:
    // it needs 1 and is refused with 0.
    EXPECT_FALSE(isIAmHere(QByteArray::fromHex("1000000004000100deadbeef00000000")));
    EXPECT_TRUE(isReadyAnswer(QByteArray::fromHex("1000000006000100deadbeef00000000")));
    EXPECT_FALSE(isReadyAnswer(QByteArray::fromHex("1000000006000000deadbeef00000000")));
}

TEST(IcomNetPacketsTest, pingRequestAndReply)
{
    // After the head come a zero marking a request, the byte 0x5A, 0x8304 as 04 83, and a closing
    // 06, which makes 21 bytes.
    const QByteArray req = pingRequest(7, kLocal, kRemote, 0x5A, 0x8304);
    EXPECT_EQ(req.toHex(), "15000000070007000102c351a1b2c3d4005a048306");
    EXPECT_TRUE(isPing(req));
    // One byte short is no ping, and the 22-byte packet below is refused as well: the length must
    // be exactly 21.
    EXPECT_FALSE(isPing(req.left(20)));

    const QByteArray radioPing = QByteArray::fromHex("1500000007002200a1b2c3d40102c351007711223306");
    ASSERT_FALSE(isPing(radioPing));  // 22 bytes
    const QByteArray radioPing21 = radioPing.left(20) + QByteArray::fromHex("06");
    ASSERT_TRUE(isPing(radioPing21));
    // The reply keeps the radio's sequence number 0x22 and its bytes 77 11 22, turns byte 16 from
    // 0 to 1, and puts our id first and the radio's second.
    EXPECT_EQ(pingReply(radioPing21, kLocal, kRemote).toHex(), "15000000070022000102c351a1b2c3d40177112206");
}

TEST(IcomNetPacketsTest, gapTableAndWraparound)
{
    // A gap is requested from +2 up to +31. From +32 on the tracker gives up on the missing
    // packets and follows the new number. Old or repeated packets are still delivered, but never
    // move the last number back.
    struct Case {
        quint16 last;
        quint16 seq;
        bool deliver;
        quint16 first, lastWanted;  // range requested when not delivered
        quint16 after;              // lastReceived afterwards
    } cases[] = {
        {100, 101, true, 0, 0, 101},        // +1
        {100, 102, false, 101, 102, 100},   // +2: request 101..102, hold
        {100, 131, false, 101, 131, 100},   // +31
        {100, 132, true, 0, 0, 132},        // +32: no request, follow
        {100, 90, true, 0, 0, 100},         // old packet again: delivered, no move back
        {100, 100, true, 0, 0, 100},
        {65535, 3, true, 0, 0, 3},          // across the wrap: the smaller wins
        {65534, 1, true, 0, 0, 1},          // gaps across the wrap are not requested
        {0, 65535, true, 0, 0, 0},          // far behind
    };
    for (const Case &c : cases) {
        SequenceTracker t;
        t.reset(c.last);
        const auto v = t.dataPacket(c.seq);
        EXPECT_EQ(v.deliver, c.deliver) << c.last << " " << c.seq;
        // Holding a packet and asking for the missing ones go together: the two flags are
        // opposites in all cases.
        EXPECT_EQ(v.requestMissing, !c.deliver) << c.last << " " << c.seq;
        if (!c.deliver) {
            // The range has a meaning only when the packet is held. For 100 and then 102 it runs
            // from 101 to 102, so the held packet itself is asked for again.
            EXPECT_EQ(v.first, c.first);
            EXPECT_EQ(v.last, c.lastWanted);
        }
        EXPECT_EQ(t.lastReceived(), c.after) << c.last << " " << c.seq;
    }

    SequenceTracker idle;
    idle.reset(10);
    // A control packet may jump ahead without any request, from 10 to 20 here, but a lower number
    // leaves the tracker where it is.
    idle.controlPacket(20);
    EXPECT_EQ(idle.lastReceived(), 20);
    idle.controlPacket(5);
    EXPECT_EQ(idle.lastReceived(), 20);
}

TEST(IcomNetPacketsTest, retransmitRequestsSingleRangesAndWrap)
{
    // The 16-byte form has no pairs; the wanted number sits in the sequence field, so 34 12
    // becomes the range 0x1234 to 0x1234.
    const auto single = retransmitRequest(QByteArray::fromHex("1000000001003412a1b2c3d40102c351"));
    ASSERT_TRUE(single);
    EXPECT_EQ(*single, (std::vector<std::pair<quint16, quint16>>{{0x1234, 0x1234}}));

    // The ids are swapped against our own requests, as the radio would send it. The parsed pair
    // stays (0xFFFE, 1) with first above last; it stands for the four numbers 0xFFFE, 0xFFFF, 0
    // and 1.
    const QByteArray one = retransmitRangeRequest(kRemote, kLocal, 0xFFFE, 1);
    const auto parsed = retransmitRequest(one);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ(*parsed, (std::vector<std::pair<quint16, quint16>>{{0xFFFE, 1}})) << "a range across the wrap";

    QByteArray two = one + QByteArray::fromHex("05000600");
    // Byte 0 must follow the new size of 24, or the packet would be refused like the next one.
    two[0] = char(two.size());
    EXPECT_EQ(retransmitRequest(two)->size(), 2u);

    QByteArray lying = one;
    lying[0] = 0x18;  // byte 0 is not the length
    EXPECT_FALSE(retransmitRequest(lying));
    // Length byte and type are right here, so it is the size of 80 bytes alone that gets the
    // packet refused.
    QByteArray tooLong(80, '\0');
    tooLong[0] = char(80);
    tooLong[4] = 0x01;
    EXPECT_FALSE(retransmitRequest(tooLong));
    EXPECT_FALSE(retransmitRequest(idlePacket(3, kLocal, kRemote)));
    QByteArray odd = one + QByteArray::fromHex("0700");  // 22 bytes: the half pair is not read
    odd[0] = char(odd.size());
    EXPECT_EQ(retransmitRequest(odd)->size(), 1u);
}

TEST(IcomNetPacketsTest, historyStampsKeepsAThousandAndStandsInForLostOnes)
{
    TransmitHistory h;
    std::vector<QByteArray> wire;
    const auto send = [&](const QByteArray &d) { wire.push_back(d); };
    // The number is stamped into bytes 6 and 7, so seven bytes cannot hold it. The packet is
    // neither sent nor counted: the first good one below still gets number 1.
    EXPECT_FALSE(h.sendTracked(QByteArray(7, 'x'), send));
    EXPECT_TRUE(wire.empty());

    // One packet more than the history holds, so that exactly the oldest one drops out.
    for (int i = 0; i < 1001; ++i)
        ASSERT_TRUE(h.sendTracked(QByteArray(20, char(i & 0x7F)), send));
    EXPECT_EQ(h.size(), kHistoryLimit);
    EXPECT_EQ(readU16LE(wire.front(), 6), 1);
    EXPECT_EQ(readU16LE(wire.back(), 6), 1001);

    bool found = false;
    // Numbers start at 1, so number 500 is at index 499. The resent packet equals the one on the
    // wire, stamped number included.
    EXPECT_EQ(h.resendFor(500, kLocal, kRemote, &found), wire[499]);
    EXPECT_TRUE(found);
    // The first packet fell out: an idle packet carrying its number stands in.
    EXPECT_EQ(h.resendFor(1, kLocal, kRemote, &found), idlePacket(1, kLocal, kRemote));
    EXPECT_FALSE(found);
}

TEST(IcomNetPacketsTest, senderMustBeTheRadioOnTheStreamPort)
{
    const QHostAddress radio(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(isFromRadio(radio, 50001, radio, 50001));
    // The mapped form of the same IPv4 address is accepted, since a dual-stack socket reports
    // senders that way. The IPv6 loopback below is a different address and is refused.
    EXPECT_TRUE(isFromRadio(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), 50001, radio, 50001));
    EXPECT_FALSE(isFromRadio(radio, 50002, radio, 50001));
    EXPECT_FALSE(isFromRadio(QHostAddress(QStringLiteral("127.0.0.2")), 50001, radio, 50001));
    EXPECT_FALSE(isFromRadio(QHostAddress(QStringLiteral("::1")), 50001, radio, 50001));
}

TEST(IcomNetPacketsTest, credentialTableIsCheckedAndEncodesByPosition)
{
    const CredentialTable &table = CredentialTable::shipped();
    ASSERT_TRUE(table.isValid()) << table.error().toStdString();
    EXPECT_EQ(table.byteFor(32), 0x47);
    EXPECT_EQ(table.byteFor(33), 0x5d);

    // "  ": a space at 0 folds to 32, at 1 to 33: the shift depends on the position.
    const auto spaces = encodeText16(QStringLiteral("  "), table);
    ASSERT_TRUE(spaces.ok());
    EXPECT_EQ(spaces.bytes.toHex(), "475d0000000000000000000000000000");
    // "~" at position 1: 126 + 1 folds to 32.
    EXPECT_EQ(encodeText16(QStringLiteral("~~"), table).bytes.left(2), QByteArray::fromHex("47") .prepend(char(table.byteFor(126))));
    const auto full = encodeText16(QStringLiteral("abcdefghijklmnop"), table);
    ASSERT_TRUE(full.ok());
    // Sixteen characters fill the field without padding. A zero byte can thus only come from
    // padding or from a skipped character.
    EXPECT_FALSE(full.bytes.contains('\0'));
    EXPECT_FALSE(encodeText16(QStringLiteral("abcdefghijklmnopq"), table).ok());  // 17: refused, not cut
    const auto skipped = encodeText16(QStringLiteral("a\tb"), table);
    EXPECT_EQ(skipped.skipped, 1);
    // The position still advances: the skipped place stays zero, "b" keeps place and fold 2.
    EXPECT_EQ(skipped.bytes[0], char(table.byteFor('a')));
    EXPECT_EQ(skipped.bytes[1], '\0');
    // "b" is code 98 and sits at position 2, so its byte is the one for 100. Had the tab been
    // dropped without keeping its place, it would be the one for 99.
    EXPECT_EQ(skipped.bytes[2], char(table.byteFor('b' + 2)));

    struct Bad {
        const char *text;
    } bad[] = {
        {"32\t0x47\n"},                              // too few rows
        {""},
        {"32 zz\n"},
    };
    for (const Bad &b : bad) {
        const CredentialTable t = CredentialTable::parse(b.text);
        EXPECT_FALSE(t.isValid()) << b.text;
        // A rejected table makes encoding fail outright, so no login can be built from a partly
        // read one.
        EXPECT_FALSE(encodeText16(QStringLiteral("a"), t).ok());
    }
    QFile f(QStringLiteral(":/icom-network-credential-table.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    // The number of rows stays the same, so only the repeated value can make the table invalid. If
    // the text were not found, nothing would change and the check below would fail.
    text.replace("\t0x5d", "\t0x47");  // a value twice: no permutation
    EXPECT_FALSE(CredentialTable::parse(text).isValid());
}

TEST(IcomNetPacketsTest, controlPacketsAreByteExact)
{
    const QByteArray user = QByteArray::fromHex("11223344556677889900aabbccddeeff");
    const QByteArray pass = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
    // Bytes 16 to 19 hold the length without the 16-byte head, big-endian: 0x70 is 128 - 16.
    // 0x0102 stands little-endian at byte 23 and 0xBEEF at 26. The encoded name starts at 64 and
    // the encoded password at 80.
    const QByteArray login = loginPacket(kLocal, kRemote, 0x0102, 0xBEEF, user, pass);
    EXPECT_EQ(login.toHex(),
              "80000000000000000102c351a1b2c3d4"
              "00000070010000020100efbe80000000"
              "0000000000000000000000000000000000000000000000000000000000000000"
              "11223344556677889900aabbccddeeff"
              "0102030405060708090a0b0c0d0e0f10"
              "69636f6d2d706300"
              "000000000000000000000000000000000000000000000000");

    const QByteArray auth = QByteArray::fromHex("a1a2a3a4a5a6");
    // The code 0x05 is at byte 21 and the number 3 at byte 22, whereas the login and connection
    // packets carry their number from byte 23. The six-byte id starts at 26. The 64 characters '0'
    // are hex digits, so 32 zero bytes.
    EXPECT_EQ(tokenPacket(kLocal, kRemote, 0x05, 3, auth).toHex(),
              "40000000000000000102c351a1b2c3d4"
              "00000030010503000000a1a2a3a4a5a6"
              + QByteArray(64, '0'));

    // The fields not set here keep their defaults, which show in the bytes below: ports 50002
    // (c352) and 50003 (c353) and the value 200 (c8).
    ConnectionRequest r;
    r.authId = auth;
    r.a8ReplyId = QByteArray(16, '\x5A');
    r.radioName = QByteArray("IC-705");
    r.user16 = user;
    r.subRxAudio = true;
    r.rx8bit = true;
    const QByteArray conn = connectionRequestPacket(kLocal, kRemote, 4, r);
    ASSERT_EQ(conn.size(), 144);
    EXPECT_EQ(conn.mid(16, 16).toHex(), "00000080010300040000a1a2a3a4a5a6");
    EXPECT_EQ(conn.mid(64, 6), QByteArray("IC-705"));
    // From byte 116 on these are 32-bit big-endian numbers, unlike the little-endian head. Byte
    // 114 is 08 for 8-bit receive audio and 04 for 16-bit.
    EXPECT_EQ(conn.mid(112, 32).toHex(),
              "010108040000bb800000bb800000c3520000c353000000c8"
              "0100000000000000");

    struct Answer {
        int size;
        const char *lead;
        ControlAnswer kind;
    } answers[] = {
        {168, "a80000000000", ControlAnswer::RadioInfo},  {96, "60000000", ControlAnswer::LoginAnswer},
        {64, "400000000000", ControlAnswer::TokenAnswer}, {80, "500000000000", ControlAnswer::RadioStatus},
        {144, "900000000000", ControlAnswer::StreamAnswer}, {96, "61000000", ControlAnswer::Unhandled},
        {97, "60000000", ControlAnswer::Unhandled},        {0, "", ControlAnswer::Unhandled},
    };
    // Both the size and the leading bytes must fit: a 96-byte packet starting with 61 and a
    // 97-byte one starting with 60 are unhandled, and so is an empty one.
    for (const Answer &a : answers) {
        QByteArray d(a.size, '\0');
        const QByteArray lead = QByteArray::fromHex(a.lead);
        d.replace(0, lead.size(), lead);
        EXPECT_EQ(classifyControlAnswer(d), a.kind) << a.size << a.lead;
    }
    QByteArray refused(96, '\0');
    refused[0] = 0x60;
    EXPECT_FALSE(loginRefused(refused));
    // Bytes 48 to 51 decide: zero is no refusal, ff ff ff fe is one.
    refused.replace(48, 4, QByteArray::fromHex("fffffffe"));
    EXPECT_TRUE(loginRefused(refused));
}

TEST(IcomNetPacketsTest, longCivPayloadsSplitAtFrameEnds)
{
    const QByteArray frame = QByteArray::fromHex("fefe94e0") + QByteArray(96, '\x11') + QByteArray::fromHex("fd");  // 101
    // Three frames of 101 bytes make 303. Two of them, 202 bytes, go into one part and the third
    // into the next, so no frame is torn apart.
    const auto parts = splitCivPayload(frame + frame + frame);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], frame + frame);
    EXPECT_EQ(parts[1], frame);
    EXPECT_EQ(splitCivPayload(frame), std::vector<QByteArray>{frame});
    // 503 bytes with no frame end before the last byte have to be cut inside the frame. The parts
    // must stay within the limit and give the same bytes when joined.
    const QByteArray huge = QByteArray::fromHex("fefe") + QByteArray(500, '\x22') + QByteArray::fromHex("fd");
    const auto cut = splitCivPayload(huge);
    for (const QByteArray &p : cut)
        EXPECT_LE(p.size(), kMaxCivPayload);
    QByteArray joined;
    for (const QByteArray &p : cut)
        joined += p;
    EXPECT_EQ(joined, huge);
    // Empty input gives no part at all, not one empty part that would go out as a packet.
    EXPECT_TRUE(splitCivPayload({}).empty());
}
