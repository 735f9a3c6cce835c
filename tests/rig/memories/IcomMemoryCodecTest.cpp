// Memory channels, band-stacking registers and fixed edges as CI-V frames.
// The expected bytes are written out by hand from the radios' layouts, not
// produced by the code under test.
#include <gtest/gtest.h>

#include "rig/memories/IcomMemoryCodec.h"

namespace tvk::rig::memories {
namespace {

// Checks the Icom memory codec in both directions: records are written to CI-V frames and compared
// with hex typed by hand, then the frames, or hand-made replies, are parsed back into records. One
// helper turns spaced hex into bytes. The other strips a finished frame down to the packet the
// reply parsers take, so a round trip runs from record to frame to packet to record. Writers and
// parsers return an empty optional for values or lengths they do not accept, and several tests
// check just that. The tests share no mutable state and can run in any order.
QByteArray codecHex(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// The packet the engine hands on: the frame without preamble, addresses and FD.
QByteArray codecPacket(const QByteArray &frame) { return frame.mid(4, frame.size() - 5); }

// A fully filled 9700 channel that several tests start from. It is returned by value, so a test
// can change its own copy. The hex constant below spells out exactly these values, so a change
// here needs the same change there.
Memory9k7 codecRelay9700()
{
    Memory9k7 m;
    m.isClear = false;
    m.bandIndex = 1;
    m.channel = 12;
    m.memorySelect = 1;
    m.frequencyA = 145500.0;
    m.modeIdxA = 5;  // FM
    // Filters count from 0 in the record and from 1 on the wire, so 0 goes out as 01.
    m.filterA = 0;
    // Duplex and tone type share one byte, duplex in the high digit: 1 and 1 give 11.
    m.duplex1 = 1;  // DUP-
    m.toneSelectA = 1;
    m.rptrToneIdxA = 8;    // 88.5 Hz
    m.tsqlToneIdxA = 12;   // 100.0 Hz
    // Both polarity digits come from this one number: 3 goes out as 11.
    m.dtcsPol1 = 3;
    // The last index the writer takes; 105 is refused further down.
    m.dtcsCode1 = 104;  // 754
    m.dsqlCode1 = 12;
    // In kHz. The wire counts in units of 100 Hz, low pair first: 600 kHz is 6000 units, sent as
    // 00 60 00.
    m.offset1 = 600;
    m.csUR1 = QStringLiteral("CQCQCQ");
    m.csR11 = QStringLiteral("DB0XYZ B");
    m.name = QStringLiteral("Relay");
    return m;
}

// 145.5 MHz is 0145500000 Hz: 00 00 50 45 01 on the wire, least significant pair first.
const char *const kCodecRelay9700Hex =
    "FEFE A2E0 1A00 01 0012 01"
    " 0000504501 05 01 00 11 00 000885 001000 11 0754 12 006000"
    " 4351435143512020 4442305859 5A2042 2020202020202020"
    " 52656C6179 2020202020202020202020 FD";

// Compares the frame with the hand-written bytes first, then parses it back. The round trip alone
// would miss a mistake made the same way in writer and parser.
TEST(IcomMemoryCodecTest, ic9700MemoryFrameByTheByte)
{
    Memory9k7 m = codecRelay9700();
    const auto f = writeMemoryFrame9700(0xA2, m);
    ASSERT_TRUE(f);
    // Both sides are turned into spaced hex text so that a failure prints readable bytes.
    EXPECT_EQ(f->toHex(' ').toStdString(), codecHex(kCodecRelay9700Hex).toHex(' ').toStdString());
    // 10 bytes up to the select byte, a block of 47 (23 for frequency, mode, tones and offset, 24
    // for three call signs), 16 for the name and the closing FD: 10 + 47 + 16 + 1 = 74.
    EXPECT_EQ(f->size(), 74);

    const auto back = memoryFromReply9700(codecPacket(*f));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isClear);
    EXPECT_EQ(back->bandIndex, 1);
    EXPECT_EQ(back->channel, 12);
    EXPECT_EQ(back->memorySelect, 1);
    EXPECT_DOUBLE_EQ(back->frequencyA, 145500.0);
    EXPECT_EQ(back->modeIdxA, 5);
    EXPECT_EQ(back->filterA, 0);
    EXPECT_FALSE(back->dataA);
    EXPECT_EQ(back->duplex1, 1);
    EXPECT_EQ(back->toneSelectA, 1);
    EXPECT_EQ(back->rptrToneIdxA, 8);
    EXPECT_EQ(back->tsqlToneIdxA, 12);
    EXPECT_EQ(back->dtcsPol1, 3);
    EXPECT_EQ(back->dtcsCode1, 104);
    EXPECT_EQ(back->dsqlCode1, 12);
    EXPECT_EQ(back->offset1, 600);
    EXPECT_EQ(back->csUR1, QStringLiteral("CQCQCQ"));
    EXPECT_EQ(back->csR11, QStringLiteral("DB0XYZ B"));
    // Text fields are padded with blanks on the wire and trimmed when read on the 9700, so eight
    // blanks come back as an empty string.
    EXPECT_EQ(back->csR21, QString());
    EXPECT_EQ(back->name, QStringLiteral("Relay"));
}

// A blank channel is one FF where the record would start, directly after the channel number. The
// records here never set isClear, so this also pins that a new record starts out blank.
TEST(IcomMemoryCodecTest, blankChannelsAndRequests)
{
    Memory9k7 blank;
    blank.bandIndex = 2;
    blank.channel = 5;
    // The change flag belongs to the program's own bookkeeping and leaves no trace in the frame.
    blank.hasChanged = true;
    EXPECT_EQ(writeMemoryFrame9700(0xA2, blank), codecHex("FEFE A2E0 1A00 02 0005 FF FD"));

    // Satellite memories have their own subcommand, 07, and no band byte before the channel.
    Memory9k7 sat;
    sat.channel = 42;
    EXPECT_EQ(writeSatMemoryFrame9700(0xA2, sat), codecHex("FEFE A2E0 1A07 0042 FF FD"));
    Memory7k6 m7610;
    // Channel numbers are four decimal digits in two bytes, so 101 goes out as 01 01 and not as
    // hex 65.
    m7610.channel = 101;
    EXPECT_EQ(writeMemoryFrame7610(0x98, m7610), codecHex("FEFE 98E0 1A00 0101 FF FD"));
    Memory7k3 m7300;
    m7300.channel = 99;
    EXPECT_EQ(writeMemoryFrame7300(0x94, m7300), codecHex("FEFE 94E0 1A00 0099 FF FD"));

    EXPECT_EQ(selectMemoryFrame(0x94, 12), codecHex("FEFE 94E0 08 0012 FD"));
    // A read request is the same header with nothing after the channel; the missing FF is all that
    // separates it from clearing that channel.
    EXPECT_EQ(readMemoryFrame9700(0xA2, 3, 107), codecHex("FEFE A2E0 1A00 03 0107 FD"));
    EXPECT_EQ(readSatMemoryFrame9700(0xA2, 7), codecHex("FEFE A2E0 1A07 0007 FD"));
    EXPECT_EQ(readMemoryFrameHf(0x98, 100), codecHex("FEFE 98E0 1A00 0100 FD"));

    // A blank reply is a blank record of its channel on every model.
    const auto b9700 = memoryFromReply9700(codecHex("1A00 02 0005 FF"));
    ASSERT_TRUE(b9700);
    EXPECT_TRUE(b9700->isClear);
    EXPECT_EQ(b9700->channel, 5);
    EXPECT_EQ(b9700->bandIndex, 2);
    EXPECT_EQ(b9700->name, QString());
    const auto b7300 = memoryFromReply7300(codecHex("1A00 0101 FF"));
    ASSERT_TRUE(b7300);
    EXPECT_TRUE(b7300->isClear);
    EXPECT_EQ(b7300->channel, 101);
    const auto bSat = satMemoryFromReply9700(codecHex("1A07 0099 FF"));
    ASSERT_TRUE(bSat);
    EXPECT_TRUE(bSat->isClear);
}

// The block is 5 bytes of frequency, mode, filter, a shared data/tone byte and two tones of 3
// bytes each: 5 + 1 + 1 + 1 + 3 + 3 = 14. The 7610 frame holds one such block and the 7300 frame
// two, one for each VFO.
TEST(IcomMemoryCodecTest, ic7610And7300FramesUseTheFourteenByteBlock)
{
    Memory7k6 p;
    p.isClear = false;
    p.channel = 3;
    p.frequencyA = 14074.0;
    p.modeIdxA = 8;  // PSK
    p.filterA = 1;
    // Data mode is the high digit and tone type the low digit of one byte, so 2 and 1 give 21.
    p.dataModeA = 2;
    p.toneSelectA = 1;
    p.rptrToneIdxA = 8;
    p.tsqlToneIdxA = 0;  // 67.0 Hz
    p.name = QStringLiteral("FT8       ");
    const auto f7610 = writeMemoryFrame7610(0x98, p);
    ASSERT_TRUE(f7610);
    EXPECT_EQ(*f7610, codecHex("FEFE 98E0 1A00 0003 00 0040071400 12 02 21 000885 000670 46543820202020202020 FD"));
    // 8 bytes through the channel, 1 for split and select, 14 for the block, 10 for the name and
    // the FD.
    EXPECT_EQ(f7610->size(), 34);
    const auto p2 = memoryFromReply7610(codecPacket(*f7610));
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->channel, 3);
    EXPECT_DOUBLE_EQ(p2->frequencyA, 14074.0);
    EXPECT_EQ(p2->modeIdxA, 8);
    EXPECT_EQ(p2->filterA, 1);
    EXPECT_EQ(p2->dataModeA, 2);
    EXPECT_EQ(p2->toneSelectA, 1);
    EXPECT_EQ(p2->rptrToneIdxA, 8);
    EXPECT_EQ(p2->tsqlToneIdxA, 0);
    EXPECT_EQ(p2->name, QStringLiteral("FT8       "));  // the HF radios keep the blanks

    Memory7k3 e;
    e.isClear = false;
    e.channel = 100;  // P1
    // Split and select share the byte after the channel: split on with select 2 gives 12.
    e.split = true;
    e.memorySelect = 2;
    e.frequencyA = 7074.0;
    e.modeIdxA = 1;
    e.filterA = 1;
    e.dataA = true;
    e.modeIdxB = 6;  // CW-R
    e.filterB = 2;
    e.toneSelectB = 2;
    // The last tone index; 50 is refused in the test of values outside the tables. Tones go out in
    // tenths of a hertz, high pair first: 254.1 becomes 00 25 41.
    e.rptrToneIdxB = 49;  // 254.1 Hz
    e.name = QStringLiteral("EDGE1     ");
    const auto f7300 = writeMemoryFrame7300(0x94, e);
    ASSERT_TRUE(f7300);
    // VFO B has no frequency of its own: it goes out with VFO A's.
    EXPECT_EQ(*f7300, codecHex("FEFE 94E0 1A00 0100 12"
                               " 0040070700 01 02 10 000885 000885"
                               " 0040070700 07 03 02 002541 000885"
                               " 45444745312020202020 FD"));
    EXPECT_EQ(f7300->size(), 48);
    const auto e2 = memoryFromReply7300(codecPacket(*f7300));
    ASSERT_TRUE(e2);
    EXPECT_TRUE(e2->split);
    EXPECT_EQ(e2->memorySelect, 2);
    EXPECT_TRUE(e2->dataA);
    // The tones were left unset for VFO A, yet 88.5 Hz is sent: the type is off, but the tone
    // fields are still filled from the record's defaults.
    EXPECT_EQ(e2->toneSelectA, 0);
    EXPECT_FALSE(e2->dataB);
    EXPECT_EQ(e2->toneSelectB, 2);
    EXPECT_EQ(e2->modeIdxB, 6);
    EXPECT_EQ(e2->filterB, 2);
    EXPECT_EQ(e2->rptrToneIdxB, 49);
    // The record set no frequency for VFO B; what comes back is VFO A's, as sent.
    EXPECT_DOUBLE_EQ(e2->frequencyB, 7074.0);
    EXPECT_EQ(e2->name, QStringLiteral("EDGE1     "));
}

// Records keep a list index while the radio uses a mode byte, and the two drift apart: index 5 is
// 05 but index 6 is 07. The tail of the list depends on the model, so index 8 is 17 on the 9700,
// 12 on the 7610 and nothing on the 7300.
TEST(IcomMemoryCodecTest, modeTablesPerModel)
{
    struct Case {
        IcomModel model;
        int index, code;
    };
    const Case cases[] = {
        {IcomModel::IC9700, 9, 0x22}, {IcomModel::IC9700, 8, 0x17}, {IcomModel::IC9700, 6, 0x07},
        {IcomModel::IC7610, 8, 0x12}, {IcomModel::IC7610, 9, 0x13}, {IcomModel::IC7610, 7, 0x08},
        {IcomModel::IC7300, 0, 0x00}, {IcomModel::IC7300, 7, 0x08}, {IcomModel::IC7300, 8, -1},
        {IcomModel::IC9700, 10, -1},  {IcomModel::IC9700, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(memoryModeCode(c.model, c.index), c.code);
        // The way back is tried only for real codes, because several indexes share the answer -1.
        if (c.code >= 0) {
            EXPECT_EQ(memoryModeIndex(c.model, c.code), c.index);
        }
    }
    // 17 is DV on the 9700, so a byte valid for one model must not find an index on another.
    EXPECT_EQ(memoryModeIndex(IcomModel::IC7300, 0x17), -1);
    EXPECT_EQ(memoryModeName9700(9), QStringLiteral("DD"));
    EXPECT_EQ(memoryModeName9700(10), QStringLiteral("?"));
}

// The satellite block is 44 bytes rather than 47, as it has no duplex offset. Two of them, one for
// each frequency, make the length: 8 + 2 × 44 + 16 + 1 = 113.
TEST(IcomMemoryCodecTest, satelliteMemoryAndCallSignFields)
{
    Memory9k7 s;
    s.isClear = false;
    s.channel = 7;
    s.frequencyA = 435800.0;
    s.frequencyB = 145950.0;
    s.modeIdxA = 8;  // DV
    s.dataA = true;
    s.toneSelectA = 2;  // TSQL
    s.csUR1 = QStringLiteral("ABCDEFGHIJ");
    s.csR11 = QStringLiteral("DL1ABC");
    s.name = QStringLiteral("AO-91");
    const auto f = writeSatMemoryFrame9700(0xA2, s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 113);
    // Offset 13 is 8 header bytes plus 5 of frequency. With no duplex here, the fourth byte holds
    // the tone type on its own.
    EXPECT_EQ(f->mid(13, 4), codecHex("17 02 01 02"));  // mode DV, FIL2, data, tone type alone
    EXPECT_EQ(f->mid(8 + 20, 8), QByteArray("ABCDEFGH"));  // cut to eight
    EXPECT_EQ(f->mid(8 + 28, 8), QByteArray("DL1ABC  "));  // padded to eight
    const auto back = satMemoryFromReply9700(codecPacket(*f));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channel, 7);
    // The frame carries no band, so the record reports 0, a value the writer for ordinary 9700
    // channels refuses.
    EXPECT_EQ(back->bandIndex, 0);
    EXPECT_DOUBLE_EQ(back->frequencyA, 435800.0);
    EXPECT_DOUBLE_EQ(back->frequencyB, 145950.0);
    EXPECT_EQ(back->modeIdxA, 8);
    EXPECT_TRUE(back->dataA);
    EXPECT_EQ(back->toneSelectA, 2);
    // The cut loses data: the last two letters are gone after a round trip.
    EXPECT_EQ(back->csUR1, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(back->csR11, QStringLiteral("DL1ABC"));
    EXPECT_EQ(back->name, QStringLiteral("AO-91"));
}

// The parser takes a 9700 packet that is either a complete record or a lone FF after the channel,
// and checks command, band and channel as well. Anything else gives an empty optional, so a
// damaged reply cannot pass for a blank channel.
TEST(IcomMemoryCodecTest, repliesThatCannotBePlacedAreDropped)
{
    const QByteArray full = codecPacket(*writeMemoryFrame9700(0xA2, codecRelay9700()));
    struct Case {
        const char *what;
        QByteArray packet;
        bool taken;
    };
    QByteArray wrongBand = full;
    // In a packet the command fills bytes 0 and 1, the band byte 2 and the channel bytes 3 and 4.
    // Channels run from 1 to 107 on the 9700.
    wrongBand[2] = 4;
    QByteArray channel0 = full;
    channel0[3] = 0, channel0[4] = 0;
    QByteArray channel108 = full;
    channel108[3] = 0x01, channel108[4] = 0x08;
    QByteArray badDigit = full;
    // The low half of 1A is not a decimal digit, so the channel cannot be read.
    badDigit[4] = char(0x1A);
    const Case cases[] = {
        {"the whole reply", full, true},
        {"60 data bytes without FF: cut short, not a blank", full.left(2 + 60), false},
        {"one byte short", full.left(full.size() - 1), false},
        {"header only", codecHex("1A00"), false},
        {"three data bytes", codecHex("1A00 01 0012"), false},
        {"band 4", wrongBand, false},
        {"channel 0", channel0, false},
        {"channel 108", channel108, false},
        {"channel not decimal", badDigit, false},
        {"another command", codecHex("1A01 01 0012 FF"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(memoryFromReply9700(c.packet).has_value(), c.taken);
    }

    // The HF radios drop a short reply too, and a channel past P2.
    const QByteArray hf = codecPacket(*writeMemoryFrame7300(0x94, [] {
        Memory7k3 m;
        m.isClear = false;
        m.channel = 1;
        m.frequencyA = 3600.0;
        return m;
    }()));
    EXPECT_TRUE(memoryFromReply7300(hf));
    EXPECT_FALSE(memoryFromReply7300(hf.left(2 + 30)));
    // A blank reply must pass the channel check too: 101 is taken in the test of blank channels,
    // 102 is not.
    EXPECT_FALSE(memoryFromReply7300(codecHex("1A00 0102 FF")));
    EXPECT_FALSE(memoryFromReply7610(codecHex("1A00 0003 00 0040071400")));
    EXPECT_FALSE(satMemoryFromReply9700(codecHex("1A07 0100 FF")));
}

// A value with no entry in the tables, or too wide for its field, stops the whole frame; nothing
// is clamped or left out. An index of -1, the usual answer of a failed lookup, therefore cannot
// reach the radio.
TEST(IcomMemoryCodecTest, recordsHoldingValuesOutsideTheTablesBuildNoFrame)
{
    struct Case {
        const char *what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change)(Memory9k7 &);
    };
    const Case cases[] = {
        {"tone index 50", [](Memory9k7 &m) { m.rptrToneIdxA = 50; }},
        {"tone squelch index -1 (not found)", [](Memory9k7 &m) { m.tsqlToneIdxA = -1; }},
        {"DTCS index 105", [](Memory9k7 &m) { m.dtcsCode1 = 105; }},
        {"DTCS polarity 4", [](Memory9k7 &m) { m.dtcsPol1 = 4; }},
        {"mode index 10", [](Memory9k7 &m) { m.modeIdxA = 10; }},
        {"filter 3", [](Memory9k7 &m) { m.filterA = 3; }},
        {"tone type 8", [](Memory9k7 &m) { m.toneSelectA = 8; }},
        {"duplex 3", [](Memory9k7 &m) { m.duplex1 = 3; }},
        {"name outside ASCII", [](Memory9k7 &m) { m.name = QStringLiteral("Zürich"); }},
        {"call sign outside ASCII", [](Memory9k7 &m) { m.csR21 = QStringLiteral("DB0ÄÖÜ"); }},
        {"negative frequency", [](Memory9k7 &m) { m.frequencyA = -1.0; }},
        {"channel 0", [](Memory9k7 &m) { m.channel = 0; }},
        {"channel 108", [](Memory9k7 &m) { m.channel = 108; }},
        {"band 0", [](Memory9k7 &m) { m.bandIndex = 0; }},
        {"offset of 100 MHz", [](Memory9k7 &m) { m.offset1 = 100000; }},
    };
    // The unchanged record has to build. Otherwise the refusals below could all come from some
    // other fault in it and prove nothing.
    ASSERT_TRUE(writeMemoryFrame9700(0xA2, codecRelay9700()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that exactly one value is wrong at a time. The offset
        // case is one of width: 100000 kHz is 1000000 units of 100 Hz, seven digits for a field of
        // six.
        Memory9k7 m = codecRelay9700();
        c.change(m);
        EXPECT_FALSE(writeMemoryFrame9700(0xA2, m));
    }

    Memory7k3 hf;
    hf.isClear = false;
    hf.channel = 1;
    hf.frequencyA = 7000.0;
    hf.toneSelectA = 3;  // the HF radios know off, TONE and TSQL only
    EXPECT_FALSE(writeMemoryFrame7300(0x94, hf));
    Memory7k6 d;
    d.isClear = false;
    d.channel = 1;
    d.frequencyA = 7000.0;
    d.dataModeA = 4;
    EXPECT_FALSE(writeMemoryFrame7610(0x98, d));
}

// Band stacking registers reuse the memory blocks behind subcommand 01, with band and register
// number in place of the channel. The writer and the parsers for the HF radios are held to the
// same limits: registers 1 to 3, and bands up to 11 on the 7300.
TEST(IcomMemoryCodecTest, bandStackingRegisters)
{
    MemoryBSR r;
    r.xBand = 5;
    r.frequency = 14200.0;
    r.modeIdx = 1;
    r.filter = 1;
    r.rptrToneIdx = 8;
    r.tsqlToneIdx = 8;
    EXPECT_EQ(bandRegisterFrame7300(0x94, 1, r), codecHex("FEFE 94E0 1A01 05 01 0000201400 01 02 00 000885 000885 FD"));
    r.xBand = 11;
    r.data = true;
    // Band numbers are decimal digits as well: 11 is sent as 11 hex.
    EXPECT_EQ(bandRegisterFrame7300(0x94, 3, r)->mid(6, 2), codecHex("11 03"));
    // Offset 15 is the data/tone byte: 6 header bytes, band, register, 5 of frequency, mode and
    // filter come before it.
    EXPECT_EQ(bandRegisterFrame7300(0x94, 3, r)->at(15), char(0x10));  // data on, tone off
    r.xBand = 12;
    EXPECT_FALSE(bandRegisterFrame7300(0x94, 1, r));
    // Back to a valid band, so that register 4 is the one reason for the refusal.
    r.xBand = 1;
    EXPECT_FALSE(bandRegisterFrame7300(0x94, 4, r));

    EXPECT_EQ(readBandRegisterFrame(IcomModel::IC7300, 0x94, 10, 2), codecHex("FEFE 94E0 1A01 10 02 FD"));
    EXPECT_EQ(readBandRegisterFrame(IcomModel::IC9700, 0xA2, 3, 1), codecHex("FEFE A2E0 1A01 03 01 FD"));

    // IC-7300 general coverage, register 3.
    const auto gene = bandRegisterFromReply7300(codecHex("1A01 11 03 0000501500 03 01 12 000885 000670"));
    ASSERT_TRUE(gene);
    EXPECT_EQ(gene->reg, 3);
    EXPECT_EQ(gene->record.xBand, 11);
    EXPECT_EQ(gene->record.band, QStringLiteral("GENE:"));
    // Low pair first, 00 00 50 15 00 reads as 0015500000 Hz, or 15500 kHz.
    EXPECT_DOUBLE_EQ(gene->record.frequency, 15500.0);
    EXPECT_EQ(gene->record.modeIdx, 3);
    EXPECT_EQ(gene->record.filter, 0);
    EXPECT_TRUE(gene->record.data);
    EXPECT_EQ(gene->record.toneSelect, 2);
    EXPECT_EQ(gene->record.tsqlToneIdx, 0);

    // IC-7610: the data/tone byte 21 is D2 with TONE.
    const auto d2 = bandRegisterFromReply7610(codecHex("1A01 10 01 0000105000 12 02 21 000885 000885"));
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->record.dataMode, 2);
    EXPECT_EQ(d2->record.toneSelect, 1);
    EXPECT_EQ(d2->record.modeIdx, 8);
    EXPECT_EQ(d2->record.band, QStringLiteral("6m:"));
    MemoryBSR_2 back = d2->record;
    EXPECT_EQ(bandRegisterFrame7610(0x98, 1, back), codecHex("FEFE 98E0 1A01 10 01 0000105000 12 02 21 000885 000885 FD"));

    // Out of range or short: ignored.
    EXPECT_FALSE(bandRegisterFromReply7300(codecHex("1A01 12 01 0000501500 03 01 12 000885 000670")));
    EXPECT_FALSE(bandRegisterFromReply7300(codecHex("1A01 05 04 0000501500 03 01 12 000885 000670")));
    EXPECT_FALSE(bandRegisterFromReply7610(codecHex("1A01 05 01 0000501500 03 01 12 000885")));

    // IC-9700 register 3 of 70 cm, round trip through its 47-byte block.
    Memory9k7 m = codecRelay9700();
    // Band and register come from the arguments. The record itself says band 1 and holds a 2 m
    // frequency, and is still written to band 2 unchanged.
    const auto f = bandRegisterFrame9700(0xA2, 2, 3, m);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 6 + 2 + 47 + 1);
    const auto r9700 = bandRegisterFromReply9700(codecPacket(*f));
    ASSERT_TRUE(r9700);
    EXPECT_EQ(r9700->band, 2);
    EXPECT_EQ(r9700->reg, 3);
    EXPECT_DOUBLE_EQ(r9700->record.frequencyA, 145500.0);
    EXPECT_EQ(r9700->record.offset1, 600);
    EXPECT_EQ(r9700->record.csR11, QStringLiteral("DB0XYZ B"));
    // The full packet is 2 + 2 + 47 = 51 bytes, so 50 is one short.
    EXPECT_FALSE(bandRegisterFromReply9700(codecPacket(*f).left(50)));
}

// This parser keeps mode and filter as the radio sent them, unlike the memory parsers, which would
// give index 6 and filter 2 for the same bytes. The mode's name travels in the name field. Such a
// record is not fit for the memory writers, which expect indexes.
TEST(IcomMemoryCodecTest, ic7300RegisterOfferedAfterABandButton)
{
    const auto pick = stackPickFromReply7300(codecHex("1A01 05 02 0050021400 07 03 12 000885 000885"));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->band, 5);
    EXPECT_EQ(pick->reg, 2);
    EXPECT_DOUBLE_EQ(pick->record.frequencyA, 14025.0);
    EXPECT_EQ(pick->record.modeIdxA, 7);  // the radio's own code
    EXPECT_EQ(pick->record.name, QStringLiteral("CW-R"));
    EXPECT_EQ(pick->record.filterA, 3);
    EXPECT_TRUE(pick->record.dataA);
}

// A reply becomes a choice, and the choice becomes the list of frames to send. The lists are
// compared in order, so mode comes first, then data, then duplex and offset on the 9700. The
// frequency stays in the choice and is in none of these frames.
TEST(IcomMemoryCodecTest, registersOfferedAfterABandButtonAndWhatAPickSends)
{
    // IC-7610: RTTY-R, PSK and PSK-R go back with their own mode bytes; D2 with the filter.
    const auto rttyR = stackChoiceFromReply(IcomModel::IC7610, codecHex("1A01 05 01 0000201400 08 01 00 000885 000885"));
    ASSERT_TRUE(rttyR);
    // With data off the filter byte of the second frame is 00, although the mode frame names
    // filter 1. With data on, as for PSK below, both frames carry the filter.
    EXPECT_EQ(stackChoiceFrames(IcomModel::IC7610, 0x98, *rttyR),
              (QList<QByteArray>{codecHex("FEFE98E0 060801 FD"), codecHex("FEFE98E0 1A060000 FD")}));
    const auto psk = stackChoiceFromReply(IcomModel::IC7610, codecHex("1A01 05 02 0070071400 12 02 20 000885 000885"));
    ASSERT_TRUE(psk);
    EXPECT_EQ(psk->reg, 2);
    EXPECT_EQ(stackChoiceFrames(IcomModel::IC7610, 0x98, *psk),
              (QList<QByteArray>{codecHex("FEFE98E0 061202 FD"), codecHex("FEFE98E0 1A060202 FD")}));
    EXPECT_TRUE(psk->title.contains(QStringLiteral("PSK  Data 2")));
    const auto pskR = stackChoiceFromReply(IcomModel::IC7610, codecHex("1A01 05 03 0070071400 13 01 00 000885 000885"));
    ASSERT_TRUE(pskR);
    EXPECT_EQ(pskR->modeByte, 0x13);

    // IC-9700: FM with DUP- 600 kHz: mode, data off, duplex, offset.
    Memory9k7 m = codecRelay9700();
    const auto reg = stackChoiceFromReply(IcomModel::IC9700, codecPacket(*bandRegisterFrame9700(0xA2, 1, 2, m)));
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->reg, 2);
    EXPECT_DOUBLE_EQ(reg->frequency, 145500.0);
    // The offset bytes are the ones from the memory block, 00 60 00 for 600 kHz.
    EXPECT_EQ(stackChoiceFrames(IcomModel::IC9700, 0xA2, *reg),
              (QList<QByteArray>{codecHex("FEFEA2E0 060501 FD"), codecHex("FEFEA2E0 1A060000 FD"), codecHex("FEFEA2E0 0F11 FD"),
                                 codecHex("FEFEA2E0 0D006000 FD")}));
    EXPECT_TRUE(reg->title.contains(QStringLiteral("FM")));

    // A mode the list does not hold sends nothing.
    IcomStackChoice unknown;
    EXPECT_TRUE(stackChoiceFrames(IcomModel::IC7300, 0x94, unknown).isEmpty());
}

// Each reply holds one edge pair for a band, low before high, both as 5-byte frequencies with the
// low pair first.
TEST(IcomMemoryCodecTest, scopeFixedEdges)
{
    // IC-9700 70 cm, edge 4: 440 to 450 MHz.
    const auto r = edgeFromReply(IcomModel::IC9700, codecHex("271E 02 04 0000004004 0000005004"));
    ASSERT_TRUE(r);
    ScopeFixedEdges e;
    storeEdge(e, *r);
    // Edge n lands at positions 2(n - 1) and the one after, so edge 4 fills 6 and 7. The other
    // pairs keep their 0, which stands for not set.
    EXPECT_EQ(e.frequencyArray, (QList<double>{0, 0, 0, 0, 0, 0, 440000.0, 450000.0}));
    EXPECT_EQ(edgeFrame(0xA2, 2, 4, 440000.0, 450000.0), codecHex("FEFE A2E0 271E 02 04 0000004004 0000005004 FD"));
    EXPECT_EQ(readEdgeFrame(0x94, 13, 1), codecHex("FEFE 94E0 271E 13 01 FD"));

    struct Case {
        IcomModel model;
        const char *packet;
        bool taken;
    };
    // The band limit depends on the model: the same packet for band 13 is taken from a 7300 and
    // refused from a 7610. Edges run from 1 to 4, and a short packet or a digit above 9 is
    // refused.
    const Case cases[] = {
        {IcomModel::IC7300, "271E 13 01 0000006000 0000407400", true},
        {IcomModel::IC7610, "271E 13 01 0000006000 0000407400", false},
        {IcomModel::IC7300, "271E 14 01 0000006000 0000407400", false},
        {IcomModel::IC9700, "271E 04 01 0000004004 0000005004", false},
        {IcomModel::IC9700, "271E 01 05 0000004004 0000005004", false},
        {IcomModel::IC9700, "271E 01 00 0000004004 0000005004", false},
        {IcomModel::IC9700, "271E 01 01 0000004004 00000050", false},
        {IcomModel::IC9700, "271E 01 01 00000040A4 0000005004", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.packet);
        EXPECT_EQ(edgeFromReply(c.model, codecHex(c.packet)).has_value(), c.taken);
    }

    // A pair with an edge not set is not written.
    EXPECT_FALSE(edgeFrame(0x94, 1, 1, 0.0, 1600.0));
    // The low edge must lie below the high one; a reversed pair is refused, not swapped.
    EXPECT_FALSE(edgeFrame(0x94, 1, 1, 300.0, 30.0));
    EXPECT_TRUE(edgeFrame(0x94, 1, 1, 30.001, 1600.0));
}

} // namespace
} // namespace tvk::rig::memories
