// The CI-V encodings and framing, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>

#include "rig/core/CivCodec.h"

using namespace tvk::rig::civ;

// 14074.0 kHz is 14,074,000 Hz. Written as ten digits, 0014074000, and sent in pairs from the low
// end, it becomes 00 40 07 14 00.
TEST(CivCodecTest, frequenciesInPackedBcdLeastSignificantFirst)
{
    struct Case {
        double kHz;
        int bytes;
        const char *hex;  // nullptr: refused
    } cases[] = {
        {14074.0, 5, "0040071400"},
        {14074.0, 4, "00400714"},
        {10'368'100.0, 6, "000010680301"},
        {5'900'000.0, 5, "0000000059"},
        {7025.0004, 5, "0050020700"},   // rounded to the hertz
        {7024.9996, 5, "0050020700"},
        {0.0, 5, "0000000000"},
        {-1.0, 5, nullptr},
        {10'000'000.0, 5, nullptr},      // 10 GHz needs 6 bytes
        {100'000.0, 4, nullptr},         // 100 MHz needs 5 bytes
        {std::nan(""), 5, nullptr},
        {INFINITY, 6, nullptr},
    };
    for (const Case &c : cases) {
        const auto bcd = qrgToBCD(c.kHz, c.bytes);
        if (!c.hex) {
            EXPECT_FALSE(bcd) << c.kHz;
            continue;
        }
        ASSERT_TRUE(bcd) << c.kHz;
        EXPECT_EQ(bcd->toHex(), QByteArray(c.hex)) << c.kHz;
        // Decoding gives back the value rounded to the hertz, not the input: 7025.0004 returns as
        // 7025.0.
        const auto back = bcdToKHz(bcd->constData(), c.bytes);
        ASSERT_TRUE(back);
        EXPECT_NEAR(*back, std::round(c.kHz * 1000) / 1000, 1e-9);
    }
    EXPECT_EQ(qrgWidthFor(5'900'000.0, false), 5);
    // The step to 6 bytes comes one hertz above 5.9 GHz, although ten digits would still hold that
    // number.
    EXPECT_EQ(qrgWidthFor(5'900'000.001, false), 6);
    EXPECT_EQ(qrgWidthFor(10'368'100.0, true), 4);
    EXPECT_FALSE(bcdToKHz("\x0A\x00\x00\x00\x00", 5)) << "a nibble above 9 is no frequency";
}

TEST(CivCodecTest, twoByteLevelsAndKeyerSpeed)
{
    // Unlike frequencies, levels put the high digits first; four digits end at 9999.
    EXPECT_EQ(zahlTo2BCD(128)->toHex(), "0128");
    EXPECT_EQ(zahlTo2BCD(146)->toHex(), "0146");
    EXPECT_EQ(zahlTo2BCD(9999)->toHex(), "9999");
    EXPECT_FALSE(zahlTo2BCD(10000));
    EXPECT_FALSE(zahlTo2BCD(-1));
    EXPECT_EQ(twoBCDToZahl(0x02, 0x55), 255);
    EXPECT_FALSE(twoBCDToZahl(0x0F, 0x00));
    struct Case {
        int wpm, level;
    } speeds[] = {{30, 146}, {6, 0}, {48, 255}, {60, 255}, {3, 0}, {20, 85}};
    // 6 to 48 wpm spread over levels 0 to 255: 30 wpm gives (30 - 6) * 255 / 42 = 145.7, rounded
    // to 146. Speeds beyond either end, such as 3 and 60, are held at the limit.
    for (const Case &s : speeds)
        EXPECT_EQ(levelForWpm(s.wpm), s.level) << s.wpm;
    EXPECT_EQ(wpmForLevel(255), 48);
    EXPECT_EQ(wpmForLevel(0), 6);
    EXPECT_EQ(wpmForLevel(146), 30);
}

TEST(CivCodecTest, splitterKeepsTailsAndResynchronises)
{
    CivFrameSplitter s;
    // Without the closing FD nothing is returned; the bytes stay pending until the next call
    // completes them.
    EXPECT_TRUE(s.append(QByteArray::fromHex("FEFEE094030040")).isEmpty());
    auto frames = s.append(QByteArray::fromHex("071400FDFEFE"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].toHex(), "fefee094030040071400fd");
    EXPECT_EQ(s.pending().toHex(), "fefe");
    // The FEFE left pending opens the first frame here, so a preamble may be split from its body.
    frames = s.append(QByteArray::fromHex("E09404") + QByteArray::fromHex("01FD") + QByteArray::fromHex("1234FD") +
                      QByteArray::fromHex("77FEFEE094FBFD"));
    ASSERT_EQ(frames.size(), 2) << "a piece without a preamble is dropped";
    EXPECT_EQ(frames[0].toHex(), "fefee0940401fd");
    EXPECT_EQ(frames[1].toHex(), "fefee094fbfd") << "noise before the preamble is cut off";
    s.append(QByteArray(CivFrameSplitter::kMaxPending + 1, '\x11'));
    EXPECT_TRUE(s.pending().isEmpty()) << "an unterminated run is dropped";
    EXPECT_EQ(s.append(QByteArray::fromHex("FEFEE094FBFD")).size(), 1) << "and the next frame is read";
}
