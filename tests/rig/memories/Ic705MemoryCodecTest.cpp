// The IC-705's memory, band-stacking and fixed-edge frames both ways, its
// band tables and the band-stack pick's frame order.
#include <gtest/gtest.h>

#include "rig/icom/IcomProfile.h"
#include "rig/memories/Ic705MemoryCodec.h"

namespace tvk::rig::memories::ic705 {
namespace {

// Every frame is built for this address, but body cuts it off with the rest of the envelope, so it
// does not appear in the expected bytes.
constexpr quint8 kAddr = 0xA4;

// The wire body between E0 and FD.
QByteArray body(const QByteArray &frame) { return frame.mid(4, frame.size() - 5); }

// A valid FM repeater memory that the tests change one field at a time. Half B differs from half A
// in frequency, mode, filter and data, so it shows which half was written; split is left unset.
// The call sign is in small letters to show that writing turns it into capitals.
Memory9k7 sampleRecord()
{
    Memory9k7 m;
    m.isClear = false;
    m.group = 3;
    m.channel = 12;
    m.name = QStringLiteral("Repeater Mix");
    m.frequencyA = 145600.0;
    m.modeIdxA = 5;
    m.filterA = 0;
    m.duplex1 = 1;
    m.offset1 = 600;
    m.toneSelectA = 1;
    m.rptrToneIdxA = 8;  // 88.5 Hz
    m.tsqlToneIdxA = 12;
    m.dtcsCode1 = 0;
    m.dtcsPol1 = 2;
    m.dsql1 = 1;
    m.dsqlCode1 = 42;
    m.csUR1 = QStringLiteral("cqcqcq");
    m.csR11 = QStringLiteral("DB0XYZ B");
    m.frequencyB = 14074.0;
    m.modeIdxB = 9;
    m.filterB = 2;
    m.dataB = true;
    m.memorySelect = 2;
    return m;
}

TEST(Ic705MemoryCodecTest, dataSetFieldsTravelBothWays)
{
    const Memory9k7 m = sampleRecord();
    const auto set = dataSet(m, false);
    ASSERT_TRUE(set);
    // Frequency and offset are BCD with the lowest byte first: 145600 kHz is 00 00 60 45 01, and
    // 600 kHz in steps of 100 Hz is 00 60 00. Tones and the DTCS code have the highest byte first,
    // so 88.5 Hz is 00 08 85. Filter index 0 is sent as 01, and duplex 1 and tone 1 share the byte
    // 11.
    ASSERT_EQ(set->size(), kDataSetBytes);
    // Frequency, mode, filter, data, duplex|tone, dsql, tones, polarity, code, dsql code, offset.
    EXPECT_EQ(set->left(23).toHex(' '),
              QByteArray("00 00 60 45 01 05 01 00 11 10 00 08 85 00 10 00 10 00 23 42 00 60 00"));
    // Call signs are filled with spaces to eight characters on the way out; reading takes the
    // spaces off again but keeps the capitals.
    EXPECT_EQ(set->mid(23, 8), QByteArray("CQCQCQ  "));
    // Gets a bare pointer without a length, so the size must have been checked before, as it is
    // above.
    const Memory9k7 back = recordFromDataSet(set->constData());
    EXPECT_DOUBLE_EQ(back.frequencyA, 145600.0);
    EXPECT_EQ(back.modeIdxA, 5);
    EXPECT_EQ(back.duplex1, 1);
    EXPECT_EQ(back.offset1, 600);
    EXPECT_EQ(back.rptrToneIdxA, 8);
    EXPECT_EQ(back.tsqlToneIdxA, 12);
    EXPECT_EQ(back.dtcsPol1, 2);
    EXPECT_EQ(back.dsql1, 1);
    EXPECT_EQ(back.dsqlCode1, 42);
    EXPECT_EQ(back.csUR1, QStringLiteral("CQCQCQ"));
    EXPECT_EQ(back.csR11, QStringLiteral("DB0XYZ B"));
}

TEST(Ic705MemoryCodecTest, modeAndPolarityCodes)
{
    // The modes tried from 0 to 8 go out under their own number, but index 9 is 17 on the wire.
    // Polarity is a two-bit index spread over two nibbles: 2 becomes 10 and 3 becomes 11.
    struct Case {
        qint64 mode;
        quint8 modeByte;
        qint64 pol;
        quint8 polByte;
    };
    for (const Case c : {Case{0, 0x00, 0, 0x00}, Case{6, 0x06, 1, 0x01}, Case{7, 0x07, 2, 0x10},
                         Case{8, 0x08, 3, 0x11}, Case{9, 0x17, 0, 0x00}}) {
        SCOPED_TRACE(c.mode);
        Memory9k7 m = sampleRecord();
        m.modeIdxA = c.mode;
        m.dtcsPol1 = c.pol;
        const auto set = dataSet(m, false);
        ASSERT_TRUE(set);
        // char may be signed, so the byte is converted before it is compared. Mode is byte 5 of
        // the set and polarity byte 16.
        EXPECT_EQ(quint8((*set)[5]), c.modeByte);
        EXPECT_EQ(quint8((*set)[16]), c.polByte);
        const Memory9k7 back = recordFromDataSet(set->constData());
        EXPECT_EQ(back.modeIdxA, c.mode);
        EXPECT_EQ(back.dtcsPol1, c.pol);
    }
}

TEST(Ic705MemoryCodecTest, valuesWithoutARadioCodeAreNotWritten)
{
    // Starts from the valid sample each time, so a refusal can only come from the one field that
    // was changed.
    const auto refused = [](auto change) {
        Memory9k7 m = sampleRecord();
        change(m);
        return !writeMemoryFrame(kAddr, m).has_value();
    };
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.rptrToneIdxA = -1; }));
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.dtcsCode1 = -1; }));
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.filterA = -1; }));
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.modeIdxA = 34; }));
    // Ordinary groups end at channel 99, but group 100, the call channels, already ends at 3. The
    // limit on the channel therefore depends on the group.
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.channel = 100; }));
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.group = 100, m.channel = 4; }));
    // Data set B is only looked at when the memory is split.
    EXPECT_FALSE(refused([](Memory9k7 &m) { m.rptrToneIdxB = -1; }));
    EXPECT_TRUE(refused([](Memory9k7 &m) { m.rptrToneIdxB = -1, m.split = true; }));
}

TEST(Ic705MemoryCodecTest, memoryFramesAndReplies)
{
    Memory9k7 m = sampleRecord();
    const auto f = writeMemoryFrame(kAddr, m);
    ASSERT_TRUE(f);
    const QByteArray b = body(*f);
    // 7 bytes of header, both data sets and a name of 16 characters make 117 bytes, which is also
    // the shortest reply taken as full further down.
    ASSERT_EQ(b.size(), 7 + 2 * kDataSetBytes + 16);
    // After the command come group 3 and channel 12, each as two BCD bytes, then the byte that
    // holds the select mark 2.
    EXPECT_EQ(b.left(7).toHex(' '), QByteArray("1a 00 00 03 00 12 02"));
    // Not split: data set A twice.
    EXPECT_EQ(b.mid(7, kDataSetBytes), b.mid(7 + kDataSetBytes, kDataSetBytes));
    EXPECT_EQ(b.right(16), QByteArray("Repeater Mix    "));

    const auto back = memoryFromReply(b);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isClear);
    EXPECT_EQ(back->group, 3);
    EXPECT_EQ(back->channel, 12);
    EXPECT_EQ(back->memorySelect, 2);
    EXPECT_FALSE(back->split);
    EXPECT_EQ(back->name, QStringLiteral("Repeater Mix"));
    // The sample has 14074 here, but an unsplit memory is sent with set A in both places, so A's
    // frequency comes back. Half B is lost on the way to the radio and back.
    EXPECT_DOUBLE_EQ(back->frequencyB, 145600.0);

    m.split = true;
    const auto split = memoryFromReply(body(*writeMemoryFrame(kAddr, m)));
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->split);
    EXPECT_EQ(split->modeIdxB, 9);
    EXPECT_EQ(split->filterB, 2);
    EXPECT_TRUE(split->dataB);
    EXPECT_DOUBLE_EQ(split->frequencyB, 14074.0);

    // A clear record is reduced to the header with FF at its end. Split and all other fields are
    // still filled in and have no effect.
    m.isClear = true;
    EXPECT_EQ(body(*writeMemoryFrame(kAddr, m)).toHex(' '), QByteArray("1a 00 00 03 00 12 ff"));

    // Lengths: 7 blank, 8..116 ignored, 117 and more full.
    const QByteArray full = b;
    struct Len {
        int size;
        bool taken, blank;
    };
    for (const Len l : {Len{7, true, true}, Len{8, false, false}, Len{60, false, false}, Len{116, false, false},
                        Len{117, true, false}, Len{130, true, false}, Len{6, false, false}}) {
        SCOPED_TRACE(l.size);
        // Cuts the full reply down or fills it up with spaces. At length 7 the last byte is still
        // 02 and not FF, so it is the length that makes a memory blank.
        const QByteArray p = full.left(qMin<int>(l.size, full.size())).leftJustified(l.size, ' ');
        const auto r = memoryFromReply(p);
        ASSERT_EQ(r.has_value(), l.taken);
        if (r) {
            EXPECT_EQ(r->isClear, l.blank);
        }
    }
}

TEST(Ic705MemoryCodecTest, selectionFramesOfACallChannel)
{
    // Group 100 needs the hundreds byte: two BCD bytes, 01 00. The channel has two bytes as well,
    // so 2 is sent as 00 02.
    EXPECT_EQ(body(selectGroupFrame(kAddr, 100)).toHex(' '), QByteArray("08 a0 01 00"));
    EXPECT_EQ(body(selectChannelFrame(kAddr, 2)).toHex(' '), QByteArray("08 00 02"));
    EXPECT_EQ(body(readMemoryFrame(kAddr, 100, 2)).toHex(' '), QByteArray("1a 00 01 00 00 02"));
}

TEST(Ic705MemoryCodecTest, bandAndEdgeRangeNumbers)
{
    struct Case {
        double kHz;
        int band, range;
    };
    // The two tables cut the spectrum differently. 45000 kHz lies in no amateur band, which gives
    // 15, yet it has scope range 11. Upper ends differ too: 148000 still belongs to band 13, while
    // 470000 is out of band 14 but still in range 17. Range 0 means the scope has none, as in the
    // gap at 300000.
    for (const Case c : {Case{1799.9, 15, 2}, Case{1800, 1, 2}, Case{14074, 5, 6}, Case{29999, 9, 10},
                         Case{30000, 15, 10}, Case{45000, 15, 11}, Case{50000, 10, 12}, Case{54000, 10, 12},
                         Case{60000, 15, 12}, Case{74800, 11, 13}, Case{108000, 12, 14}, Case{137000, 15, 15},
                         Case{145500, 13, 16}, Case{148000, 13, 16}, Case{200000, 15, 16}, Case{300000, 15, 0},
                         Case{430000, 14, 17}, Case{470000, 15, 17}, Case{470001, 15, 0}, Case{29, 15, 0}}) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(bandOf(c.kHz), c.band);
        EXPECT_EQ(icom::scopeEdgeBand(icom::IcomModel::IC705, c.kHz), c.range);
    }
    const QStringList labels = registerLabels();
    // Three labels for each of 15 bands, so every third row starts a new band and row 3 is the
    // first for 80m.
    ASSERT_EQ(labels.size(), kRegisters);
    EXPECT_EQ(labels.first(), QStringLiteral("160m 1:"));
    EXPECT_EQ(labels[3], QStringLiteral("80m 1:"));
    EXPECT_EQ(labels.last(), QStringLiteral("GENE 3:"));
    EXPECT_EQ(edgeRangeLabels().size(), kEdgeRanges);
    EXPECT_EQ(edgeRangeLabels().last(), QStringLiteral("400.000 – 470.000:"));
}

TEST(Ic705MemoryCodecTest, registerAndEdgeRepliesOfExactLengthOnly)
{
    const auto frame = registerFrame(kAddr, 13, 2, sampleRecord());
    ASSERT_TRUE(frame);
    const QByteArray reply = body(*frame);
    // 4 bytes of command, band and register plus one data set of 47.
    ASSERT_EQ(reply.size(), 51);
    const auto r = registerFromReply(reply);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->band, 13);
    EXPECT_EQ(r->reg, 2);
    EXPECT_DOUBLE_EQ(r->record.frequencyA, 145600.0);
    // One byte too many is refused here, unlike a memory reply, which may be longer than its 117
    // bytes.
    EXPECT_FALSE(registerFromReply(reply + char(0)));
    EXPECT_FALSE(registerFromReply(reply.chopped(1)));

    const QByteArray edge = QByteArray::fromHex("271E170100000030040000007004");
    const auto e = edgeFromReply(edge);
    ASSERT_TRUE(e);
    // Range and edge are BCD too: the byte 17 is range 17, not 23. It is also the last one, so the
    // same frame with 18 gives nothing.
    EXPECT_EQ(e->range, 17);
    EXPECT_EQ(e->edge, 1);
    EXPECT_DOUBLE_EQ(e->lowKhz, 430000.0);
    EXPECT_DOUBLE_EQ(e->highKhz, 470000.0);
    EXPECT_FALSE(edgeFromReply(edge + char(0)));
    EXPECT_FALSE(edgeFromReply(QByteArray::fromHex("271E180100000030040000007004")));  // range 18
}

TEST(Ic705MemoryCodecTest, aPickedRegisterGoesOutInTheRadiosOrder)
{
    Memory9k7 m = sampleRecord();
    m.dataA = true;
    // The choice is made from a reply, as it would come from the radio, so building and reading a
    // register are both part of this test.
    const auto choice = stackChoiceFromReply(body(*registerFrame(kAddr, 13, 1, m)));
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->title.contains(QStringLiteral("kHz  FM  Data")));
    // Kept as a list because the order counts as much as the bytes. The values are the ones from
    // the data set: mode 5 with filter 01, the same filter again beside the data switch, duplex 1
    // as 11 and the offset as 00 60 00.
    QStringList hex;
    for (const QByteArray &f : stackPickFrames(kAddr, *choice, false))
        hex << QString::fromLatin1(body(f).toHex(' '));
    // Frequency, mode, data for the tail; duplex and offset for the head.
    EXPECT_EQ(hex, (QStringList{"05 00 00 60 45 01", "06 05 01", "1a 06 01 01", "0f 11", "0d 00 60 00"}));
}

} // namespace
} // namespace tvk::rig::memories::ic705
