// Register values, start-up commands and the pump's chunks of the Winkey
// host protocol.
#include <gtest/gtest.h>

#include "platform/UserDefaults.h"
#include "rig/keyer/WinkeyProtocol.h"

namespace tvk::cwtest {

using namespace tvk::rig::keyer;

// The standard defaults are shared by the whole process, so each test first removes every stored
// key. Otherwise a setting from an earlier test would turn up in the next one's registers.
class WinkeyRegistersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &k : prefs().storedKeys())
            prefs().removeObject(k);
    }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }
};

namespace {

QString wkHex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

} // namespace

TEST_F(WinkeyRegistersTest, settingsBecomeRegisterBytes)
{
    // The expected values are written as sums to keep the single bits visible; the mode byte, for
    // one, is A0 + 40 + 04 + 01 = E5. The two letter space settings land in different places:
    // index 3 for WK2 goes into the high nibble as 0x30, index 4 for WK3 stays in the low bits as
    // 4. The X2 flags carry their bit number in the key, so _1 and _7 give 0x02 + 0x80 = 0x82.
    auto &d = prefs();
    d.setInteger("CwKeymodeIdx", 2);
    d.setBool("WinkeyCheck_1131", true);  // watchdog off: bit 7 flipped
    d.setBool("WinkeyCheck_1132", true);
    d.setBool("WinkeyCheck_1137", true);
    d.setBool("WinkeyCheck_1139", true);
    d.setBool("WinkeyCheck_1141", true);
    d.setInteger("CwHangTimeIdx", 2);
    d.setInteger("CwUltimateIdx", 1);
    d.setInteger("CwSideTonePitchIdx", 5);
    d.setBool("WinkeyCheck_1135", true);
    d.setInteger("WkRttyBaudIdx", 1);
    d.setBool("WkRttyMonitor", true);
    d.setInteger("WkRttyDiddleIdx", 2);
    d.setInteger("WkRttyStopIdx", 1);
    d.setBool("WkRttyTxUsos", true);
    d.setBool("CwWk2PaddleStatus", true);
    d.setInteger("CwWk2LetterSpaceIdx", 3);
    d.setInteger("CwWk3LetterSpaceIdx", 4);
    d.setBool("CwWk3Duty", true);
    d.setBool("CwWk3User", true);
    d.setBool("CwWk3X2mode_1", true);
    d.setBool("CwWk3X2mode_7", true);
    d.setInteger("CwWeighting", 0x132);  // low byte only
    const WinkeyRegisters r = WinkeyRegisters::fromPrefs(d);
    EXPECT_EQ(r.winkeyModeByte, 0xA0 + 0x40 + 0x04 + 0x01);
    EXPECT_EQ(r.pinConfig, 0x01 + 0x04 + 0x20 + 0x40);
    EXPECT_EQ(r.sideTone, 0x86);
    EXPECT_EQ(r.rttyP1, 0x80 + 1 + 0x08 + 0x40);
    EXPECT_EQ(r.rttyP2, 0x04 + 0x01 + 0x08);
    EXPECT_EQ(r.x1modeWk2, 0x02 + 0x30);
    EXPECT_EQ(r.x1modeWk3, 0x80 + 0x20 + 4);
    EXPECT_EQ(r.x2modeWk3, 0x82);
    EXPECT_EQ(r.weighting, 0x32);
}

TEST_F(WinkeyRegistersTest, ditDahRatioAndToneAreKeptInRange)
{
    struct Row {
        qint64 ratio;
        quint8 sent;
    };
    // 33 to 66 is accepted as it stands. Anything outside falls back to 50 and is not pulled to
    // the nearer limit: 32 gives 50, not 33.
    for (Row row : {Row{32, 50}, Row{33, 33}, Row{66, 66}, Row{67, 50}, Row{0, 50}}) {
        prefs().setInteger("CwDitDahRatio", row.ratio);
        EXPECT_EQ(WinkeyRegisters::fromPrefs(prefs()).ditDahRatio, row.sent) << row.ratio;
    }
    // 62500 / f, halves away from zero; tones the keyer cannot make count as 650 Hz.
    struct Tone {
        qint64 hz;
        quint8 byte;
    };
    // 500 and 4000 Hz are both still valid. 62500 / 1000 = 62.5 shows the rounding to 63, and
    // 62500 / 650 = 96.15 explains the 96 of every refused tone.
    for (Tone t : {Tone{800, 78}, Tone{500, 125}, Tone{4000, 16}, Tone{0, 96}, Tone{-5, 96}, Tone{499, 96},
                   Tone{4001, 96}, Tone{1000, 63}})
        EXPECT_EQ(winkey3SidetoneByte(t.hz), t.byte) << t.hz;
}

TEST_F(WinkeyRegistersTest, startupCommandsFollowTheFirmware)
{
    WinkeyRegisters r;
    r.winkeyModeByte = 0x44;
    r.pinConfig = 0x05;
    r.minSpeed = 10;
    r.maxSpeed = 40;
    r.weighting = 50;
    r.farnworth = 0;
    r.pttLead = 1;
    r.pttTail = 2;
    r.compensation = 0;
    r.ditDahRatio = 50;
    r.sideTone = 0x05;
    r.sideToneWk3 = 78;
    r.firstExtension = 7;
    r.x1modeWk2 = 0x12;
    r.x1modeWk3 = 0x04;
    r.x2modeWk3 = 0x02;
    r.volumeIdx = 1;
    // The tail that every firmware gets, in this order. The speed command takes the lowest speed
    // and the width of the range, not the highest speed: 10 is 0A and 40 - 10 = 30 is 1E.
    const QStringList common{"0E 44", "09 05", "05 0A 1E 00", "03 32", "0D 00", "04 01 02", "11 00", "17 32", "07", "15"};
    struct Row {
        int version;
        QStringList before;
    };
    // Versions 10 and 23 take the tone from sideTone (05), 30 and 31 from sideToneWk3 (78 = 4E).
    // Version 30 differs from 31 in three ways: its 0F operand has 0x20 added, it gets no 19
    // command, and the first extension (10 07) is left out.
    const Row rows[] = {
        {10, {"01 05", "10 07"}},
        {23, {"00 0B", "00 0F 12", "01 05", "10 07"}},
        {30, {"00 14", "00 16 02", "00 0F 24", "01 4E"}},
        {31, {"00 14", "00 16 02", "00 0F 04", "00 19 04", "01 4E", "10 07"}},
    };
    for (const Row &row : rows) {
        QStringList got;
        for (const QByteArray &c : winkeyStartupCommands(row.version, r))
            got << wkHex(c);
        EXPECT_EQ(got, row.before + common) << row.version;
    }
}

TEST(WinkeyChunks, pumpCutsTextAndSpeedMacros)
{
    // A speed macro becomes 1C and the new speed, and a chunk that holds a speed command ends with
    // 15. In the first row 25 + 4 = 29 is sent as 1D.
    struct Row {
        const char *text;
        int speed;
        QStringList chunks;  // hex of each chunk in turn
        int speedAfter;
    };
    const Row rows[] = {
        // The first chunk carries the speed change and three letters; T waits.
        {"CQ <WPM +4>TEST", 25, {"43 51 20 1C 1D 54 45 53 15", "54"}, 29},
        // Fewer than three characters after the macros: K waits.
        {"<WPM +4><WPM +4>K", 20, {"1C 18 1C 1C 15", "4B"}, 28},
        {"<WPM -4>ABCD", 20, {"1C 10 41 42 43 15", "44"}, 16},
        {"ABCDEFGH", 20, {"41 42 43 44 45 46 47 48"}, 20},
        {"ABCDEFGHI", 20, {"41 42 43 44 45 46 47 48", "49"}, 20},
        // A macro beyond the eighth position waits for a later chunk.
        {"ABCDEFGHI<WPM +4>", 20, {"41 42 43 44 45 46 47 48", "49 1C 18 15"}, 24},
        // "<WPM 0>" is one command byte and returns to the base speed, so a
        // later "<WPM +4>" counts from there.
        {"<WPM +4>AB<WPM 0>C<WPM +4>XYZ", 20, {"1C 18 41 42 1E 15", "43 1C 18 58 59 5A 15"}, 24},
        // A long run of macros goes a few at a time.
        {"<WPM +4><WPM +4><WPM +4><WPM +4><WPM +4><WPM +4>K", 20,
         {"1C 18 1C 1C 1C 20 1C 24 1C 28 15", "1C 2C 15", "4B"}, 44},
    };
    for (const Row &row : rows) {
        QByteArray buffer(row.text);
        // The reset macro has to become its single byte 1E before the cutting starts, because the
        // chunks are taken from the buffer in that form.
        replaceWpmResetMacro(buffer);
        // temp carries the running speed from chunk to chunk, while row.speed stays the base that
        // 1E returns to. That is why the row with "<WPM 0>" goes 24, 20, 24 and sends 18 twice
        // instead of ending at 28.
        int temp = row.speed;
        QStringList got;
        // Ends only because every call removes what it returns from the buffer.
        while (!buffer.isEmpty())
            got << wkHex(takeWinkeyChunk(buffer, temp, row.speed));
        EXPECT_EQ(got, row.chunks) << row.text;
        EXPECT_EQ(temp, row.speedAfter) << row.text;
    }
}

TEST(WinkeyChunks, printableAsciiOnly)
{
    bool dropped = false;
    EXPECT_EQ(winkeyPrintable("CQ DL1ABC", &dropped), QByteArray("CQ DL1ABC"));
    EXPECT_FALSE(dropped);
    // Line ends would reach the keyer as commands (0A clears its buffer).
    EXPECT_EQ(winkeyPrintable(QStringLiteral("M\u00dcLLER\n\t73").toUtf8(), &dropped), QByteArray("MLLER73"));
    // The umlaut's two UTF-8 bytes and both control characters are gone, and the flag reports the
    // loss to the caller.
    EXPECT_TRUE(dropped);
    QByteArray macro("A<WPM 0><WPM 0>B");
    replaceWpmResetMacro(macro);
    // The literal is split before B because B is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(macro, QByteArray("A\x1E\x1E" "B"));
}

TEST(WinkeyChunks, byteKinds)
{
    // The two top bits decide: 10 is the speed pot (80 to BF), 11 is a status (C0 and up), and
    // plain ASCII is an echo.
    EXPECT_EQ(classifyWinkeyByte(0x80), WinkeyByteKind::SpeedPot);
    EXPECT_EQ(classifyWinkeyByte(0xBF), WinkeyByteKind::SpeedPot);
    EXPECT_EQ(classifyWinkeyByte(0xC0), WinkeyByteKind::Status);
    EXPECT_EQ(classifyWinkeyByte('K'), WinkeyByteKind::Echo);
    // The same status byte counts as a button report only for a firmware that has them, so the
    // version must be known before a byte is interpreted.
    EXPECT_TRUE(isWinkeyButtonReport(0xC8, 23));
    EXPECT_FALSE(isWinkeyButtonReport(0xC8, 10));
}

} // namespace tvk::cwtest
