// The operator's macro texts, the mode-macro and span tables and the radio
// clock frames of the Icom control windows.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/UserDefaults.h"
#include "rig/icom/IcomMacros.h"

namespace tvk::rig::icom {
namespace {

// Joins the frames with the same " | " that the expected column of the table uses. No frames give
// an empty text, which matches the "" of the blank macros.
QString hexOf(const QList<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.toHex(' ').toUpper());
    return out.join(QStringLiteral(" | "));
}

// An accepted text may still hold no frame at all: blank input is fine and sends nothing, which is
// different from being refused.
struct MacroCase {
    const char *text;
    const char *frames;    // expected frames, " | " between them
    // Either the single word that is not hex, such as 0G, or the whole trimmed piece when its
    // bytes form no valid frame.
    const char *badPiece;  // nullptr: accepted
    // The rows for other models are there for the short-piece rule, the one point in this table
    // where the model changes the result.
    IcomModel model = IcomModel::IC7300;
};

// The limits show in pairs. FE FE E0 FD is refused with four bytes, while FE FE 94 E0 03 FD passes
// with six. On the IC-9700 "FEF" has three characters and is passed over, but "FE FE" has five, so
// it is judged as a frame and refused.
const MacroCase kMacroCases[] = {
    {"FE FE 94 E0 03 FD", "FE FE 94 E0 03 FD", nullptr},
    {"fe fe 94 e0 03 fd", "FE FE 94 E0 03 FD", nullptr},
    {"  FE FE 94  E0 03 FD , FE FE 94 E0    04 FD  ", "FE FE 94 E0 03 FD | FE FE 94 E0 04 FD", nullptr},
    {"FE FE 94 E0\t1A05 00 FD", "FE FE 94 E0 05 00 FD", nullptr},   // only the low byte of 1A05
    {"1FE FE 94 E0 03 FD", "FE FE 94 E0 03 FD", nullptr},           // 1FE gives FE
    {"", "", nullptr},
    {"   ", "", nullptr},
    {"FE FE 94 E0 0G FD", "", "0G"},
    {"FE FE 94 E0 03 FD, FE FE 94 E0 X FD", "", "X"},              // the first frame is not sent either
    {"FE FE 94 E0 0x03 FD", "", "0x03"},
    {"FE FE 94 E0 03", "", "FE FE 94 E0 03"},                       // no end byte
    {"94 E0 03 FD", "", "94 E0 03 FD"},                             // no header
    {"FE FE 94 FD 03 FD", "", "FE FE 94 FD 03 FD"},                 // an end byte inside the frame
    {"FE FE E0 FD", "", "FE FE E0 FD"},                             // too short to carry a command
    // A comma too many adds no frame; the others still go.
    {"FE FE 94 E0 03 FD,,FE FE 94 E0 04 FD", "FE FE 94 E0 03 FD | FE FE 94 E0 04 FD", nullptr},
    {"FE FE 94 E0 03 FD,", "FE FE 94 E0 03 FD", nullptr},
    {",", "", nullptr},
    // The IC-9700 passes over a piece shorter than four characters.
    {"FE FE A2 E0 03 FD, FE", "FE FE A2 E0 03 FD", nullptr, IcomModel::IC9700},
    {"FE ,FE FE A2 E0 03 FD,FEF", "FE FE A2 E0 03 FD", nullptr, IcomModel::IC9700},
    {"FE", "", nullptr, IcomModel::IC9700},
    {"FE FE A2 E0 03 FD, FE", "", "FE", IcomModel::IC7300},
    {"FE FE 98 E0 03 FD, FE", "", "FE", IcomModel::IC7610},
    {"FE FE A2 E0 03 FD, FE FE", "", "FE FE", IcomModel::IC9700},
};

TEST(IcomMacrosTest, commandTextsBecomeWholeFramesOrAreRefusedNamingThePiece)
{
    for (const MacroCase &c : kMacroCases) {
        SCOPED_TRACE(c.text);
        const IcomMacroParse p = parseIcomMacro(QString::fromLatin1(c.text), c.model);
        if (c.badPiece) {
            EXPECT_FALSE(p.ok());
            EXPECT_EQ(p.badPiece, QString::fromLatin1(c.badPiece));
            // The message must quote the piece, so the operator can find it in a long macro.
            EXPECT_TRUE(p.problem.contains(p.badPiece));
            EXPECT_TRUE(p.frames.isEmpty()) << "nothing of a refused macro is sent";
        } else {
            EXPECT_TRUE(p.ok()) << p.problem.toStdString();
            EXPECT_EQ(hexOf(p.frames), QString::fromLatin1(c.frames));
        }
    }
}

TEST(IcomMacrosTest, aModeMacroIsOneFrameNeverSplitAtCommas)
{
    EXPECT_EQ(hexOf(parseIcomMacroFrame(QStringLiteral(" FE FE 94  E0 03 FD ")).frames),
              QStringLiteral("FE FE 94 E0 03 FD"));
    // Here the comma is part of the text and not a separator, so two frames that the command
    // parser would accept are refused.
    EXPECT_FALSE(parseIcomMacroFrame(QStringLiteral("FE FE 94 E0 03 FD,FE FE 94 E0 03 FD")).ok());
}

// The stored form is one flat list in which only the position tells what a text is. Adding or
// moving an entry would shift the saved macros of every user.
TEST(IcomMacrosTest, theStoredListHoldsExactly36Texts)
{
    QStringList stored;
    for (int i = 0; i < 36; ++i)
        stored << QStringLiteral("t%1").arg(i);
    // Titles fill places 0 to 15, commands start at 16 and the mode commands end at 35.
    const IcomMacroSet set = IcomMacroSet::fromStored(stored);
    EXPECT_EQ(set.titles.first(), QStringLiteral("t0"));
    EXPECT_EQ(set.commands.first(), QStringLiteral("t16"));
    EXPECT_EQ(set.modeCommands.last(), QStringLiteral("t35"));
    EXPECT_EQ(set.toStored(), stored);

    // No text, one too few and one too many. mid() can give 36 at most, so the 37th text is
    // appended by hand.
    for (int n : {0, 35, 37}) {
        SCOPED_TRACE(n);
        const IcomMacroSet empty = IcomMacroSet::fromStored(stored.mid(0, std::min(n, 36)) +
                                                            (n > 36 ? QStringList{QStringLiteral("x")} : QStringList{}));
        EXPECT_EQ(empty.toStored(), QStringList(36, QString())) << "any other length leaves every macro empty";
    }

    const struct {
        IcomModel model;
        const char *key;
    } keys[] = {{IcomModel::IC9700, "IC9700MacrosData"},
                {IcomModel::IC705, "IC705MacrosData"},
                {IcomModel::IC7300, "IC7300MacrosData"},
                {IcomModel::IC7610, "IC7610MacrosData"}};
    for (const auto &k : keys) {
        EXPECT_EQ(IcomMacroSet::settingsKey(k.model), QString::fromLatin1(k.key));
        set.save(k.model);
        // Read straight from the store, because save() and load() would also agree with each other
        // on a wrong key.
        EXPECT_EQ(platform::UserDefaults::standard().stringArrayForKey(QString::fromLatin1(k.key)), stored);
        EXPECT_EQ(IcomMacroSet::load(k.model).toStored(), stored);
        // The defaults are shared within the process, so the entry is taken out before it can
        // reach another test.
        platform::UserDefaults::standard().removeObject(QString::fromLatin1(k.key));
    }
}

// Mode codes: 00 LSB 01 USB 02 AM 03 CW 04 RTTY 05 FM 06 WFM 07 CW-R 08 RTTY-R 12 PSK 17 DV 22 DD.
struct ModeCase {
    // The two hex digits are the mode code as the radio writes it: PSK is 0x12, not decimal 12.
    int code;
    // The data setting outranks the plain mode: code 01 picks macro 2 and the Ssb span without it,
    // macro 1 and the Data span with it.
    bool data;
    int ic9700, ic7610, ic7300, ic705;  // mode macro, -1 none
    const char *span9700, *span7610, *span7300, *span705;  // "" no change
};

// The models part ways in the last rows. WFM has a span on the IC-705 only, PSK a mode macro on
// the IC-7610 only, and DV and DD use macro 0 on the IC-9700 but macro 1 on the IC-7610. Macro and
// span are separate lookups: PSK on the IC-7300 has a span but no macro.
const ModeCase kModeCases[] = {
    {0x00, false, 2, 2, 2, 2, "Ssb", "Ssb", "Ssb", "Ssb"},
    {0x01, false, 2, 2, 2, 2, "Ssb", "Ssb", "Ssb", "Ssb"},
    {0x01, true, 1, 1, 1, 1, "Data", "Data", "Data", "Data"},
    {0x02, false, 3, 3, 3, 3, "Fm", "Fm", "Fm", "Fm"},
    {0x03, false, 0, 0, 0, 0, "Cw", "Cw", "Cw", "Cw"},
    {0x04, false, 1, 1, 1, 1, "Data", "Data", "Data", "Data"},
    {0x05, false, 3, 3, 3, 3, "Fm", "Fm", "Fm", "Fm"},
    {0x06, false, -1, -1, -1, -1, "", "", "", "Fm"},
    {0x07, false, 0, 0, 0, 0, "Cw", "Cw", "Cw", "Cw"},
    {0x08, false, 1, 1, 1, 1, "Data", "Data", "Data", "Data"},
    {0x12, false, -1, 1, -1, -1, "Data", "Data", "Data", "Data"},
    {0x17, false, 0, 1, -1, -1, "Data", "Data", "Data", "Fm"},
    {0x22, false, 0, 1, -1, -1, "Data", "Data", "Data", "Data"},
};

TEST(IcomMacrosTest, theModeTablesPickTheMacroAndTheSpanSetting)
{
    for (const ModeCase &c : kModeCases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " data " << c.data);
        const struct {
            IcomModel model;
            int macro;
            const char *span;
            // Only the IC-9700 keys carry an ending: SSB gives AutoScopeWidth_Ssb_9k7 there and
            // AutoScopeWidth_Ssb on the others.
            const char *suffix;
        } per[] = {{IcomModel::IC9700, c.ic9700, c.span9700, "_9k7"},
                   {IcomModel::IC7610, c.ic7610, c.span7610, ""},
                   {IcomModel::IC7300, c.ic7300, c.span7300, ""},
                   {IcomModel::IC705, c.ic705, c.span705, ""}};
        for (const auto &m : per) {
            SCOPED_TRACE(int(m.model));
            EXPECT_EQ(icomModeMacroIndex(m.model, c.code, c.data), m.macro);
            // An empty span text means the span is left as it is, for which an empty key is
            // expected.
            const QString want = *m.span ? QStringLiteral("AutoScopeWidth_%1%2").arg(QLatin1String(m.span),
                                                                                        QLatin1String(m.suffix))
                                         : QString();
            EXPECT_EQ(icomAutoSpanKey(m.model, c.code, c.data), want);
        }
    }
    const double halves[] = {2.5, 5, 10, 25, 50, 100, 250};
    // Settings count from 1 and the array from 0, so setting 1 is 2.5 kHz and setting 7 is 250
    // kHz. The neighbours 0 and 8 have no value.
    for (int k = 1; k <= 7; ++k)
        EXPECT_DOUBLE_EQ(*icomAutoSpanHalfKHz(k), halves[k - 1]);
    EXPECT_FALSE(icomAutoSpanHalfKHz(0));
    EXPECT_FALSE(icomAutoSpanHalfKHz(8));
}

struct ClockCase {
    IcomModel model;
    const char *now;  // ISO, in the zone the radio is to show
    const char *date, *time;
    // Time left to the next full minute less 200 ms, and not below 0.
    qint64 delayMs;
};

// At 12:34:20 there are 40000 ms left, so the frames wait 39800 ms and say 12 35. At 23:59:30 on
// 31 December the next minute belongs to the new year, so the date frame must change along with
// the time. At 07:05:59.900 only 100 ms are left, less than the 200 ms lead, so the delay is 0 and
// the time frame says 07 06.
const ClockCase kClockCases[] = {
    {IcomModel::IC9700, "2026-06-05T12:34:20.000", "1A 05 01 79 20 26 06 05", "1A 05 01 80 12 35", 39800},
    {IcomModel::IC9700, "2026-12-31T23:59:30.000", "1A 05 01 79 20 27 01 01", "1A 05 01 80 00 00", 29800},
    {IcomModel::IC705, "2026-12-31T23:59:30.000", "1A 05 01 65 20 27 01 01", "1A 05 01 66 00 00", 29800},
    {IcomModel::IC7300, "2025-03-09T07:05:00.500", "1A 05 00 94 20 25 03 09", "1A 05 00 95 07 06", 59300},
    // Pressed in the last 0.2 s: the frames go at once and carry the minute after next.
    {IcomModel::IC7300, "2025-03-09T07:05:59.900", "1A 05 00 94 20 25 03 09", "1A 05 00 95 07 06", 0},
};

TEST(IcomMacrosTest, clockFramesCarryTheNextMinuteAndLeaveJustBeforeIt)
{
    for (const ClockCase &c : kClockCases) {
        SCOPED_TRACE(c.now);
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODateWithMs);
        // The text has no zone and is parsed as local time. Its date and time are set again as
        // UTC, so the zone of the machine running the test plays no part.
        const auto f = icomClockFrames(c.model, QDateTime(now.date(), now.time(), Qt::UTC));
        ASSERT_TRUE(f);
        EXPECT_EQ(QString::fromLatin1(f->dateBody.toHex(' ').toUpper()), QString::fromLatin1(c.date));
        EXPECT_EQ(QString::fromLatin1(f->timeBody.toHex(' ').toUpper()), QString::fromLatin1(c.time));
        EXPECT_EQ(f->delayMs, c.delayMs);
    }
    EXPECT_FALSE(icomClockFrames(IcomModel::IC7610, QDateTime::currentDateTimeUtc())) << "no clock setting";

    // Local time: the fields of the zone given, two hours ahead of UTC here.
    const QDateTime utc(QDate(2026, 6, 5), QTime(12, 34, 20), Qt::UTC);
    // A fixed offset of 7200 s turns 12:34:20 UTC into 14:34:20, and the frame must say 14 35.
    // Taking the UTC fields would give 12 35.
    const auto local = icomClockFrames(IcomModel::IC9700, utc.toTimeZone(QTimeZone(2 * 3600)));
    EXPECT_EQ(QString::fromLatin1(local->timeBody.toHex(' ').toUpper()), QStringLiteral("1A 05 01 80 14 35"));
}

} // namespace
} // namespace tvk::rig::icom
