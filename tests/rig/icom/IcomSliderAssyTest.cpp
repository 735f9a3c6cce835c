// The level slider assemblies: per cent ↔ level, one frame per pause in a
// drag, the poll read, and which replies they take from the decoder.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "platform/UserDefaults.h"
#include "rig/icom/IcomSliderAssy.h"

namespace tvk::rig::icom {
namespace {

// Turns spaced hex into bytes, so that replies can be written byte by byte, as in "14 01 01 28".
QByteArray sliderHex(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Looks a function up by its title because the four tables differ in length and a row number in
// one need not fit another. Titles must match exactly, including case; -1 means the table has no
// such title.
int sliderIndexOf(IcomSliderTable t, const char *title)
{
    const auto &f = sliderFunctions(t);
    for (int i = 0; i < f.size(); ++i)
        if (qstrcmp(f[i].title, title) == 0)
            return i;
    return -1;
}

// Both conversions cut off the fraction, so a round trip can lose one per cent: 50 gives 127.5,
// cut to 127, and 127 gives 49.8, cut to 49. Per cents outside 0 to 100 are clamped before they
// become a level.
TEST(IcomSliderAssyTest, percentAndLevel)
{
    struct Case {
        int percent, level, back;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 0}, {50, 127, 49}, {100, 255, 100}, {120, 255, 100}, {-5, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(sliderLevelForPercent(c.percent), c.level);
        EXPECT_EQ(sliderPercentForLevel(c.level), c.back);
    }
    // The radio's own middle level is 128, which reads as 50, although the slider itself sends 127
    // for 50.
    EXPECT_EQ(sliderPercentForLevel(128), 50);
    // The choice is stored as a row number, so a row inserted or removed shifts what later numbers
    // select. These counts make such a change visible.
    EXPECT_EQ(sliderFunctions(IcomSliderTable::SliderAssy).size(), 27);
    EXPECT_EQ(sliderFunctions(IcomSliderTable::SliderAssy_705).size(), 25);
    EXPECT_EQ(sliderFunctions(IcomSliderTable::SliderAssy_7300).size(), 22);
    EXPECT_EQ(sliderFunctions(IcomSliderTable::SliderAssy_9700).size(), 24);
}

// The value follows the command as two BCD bytes: 50 per cent becomes level 127 and ends in 01 27,
// and 100 per cent becomes 255 and ends in 02 55.
TEST(IcomSliderAssyTest, aDragSendsOneFrameToTheWindowsAddress)
{
    struct Case {
        IcomSliderTable table;
        const char *function;
        int percent;
        const char *frame;
    };
    const Case cases[] = {
        {IcomSliderTable::SliderAssy, "AF level", 50, "FEFE94E014010127FD"},
        {IcomSliderTable::SliderAssy_705, "NB width", 100, "FEFE94E01A0503580255FD"},
        {IcomSliderTable::SliderAssy_7300, "RF power", 0, "FEFE94E0140A0000FD"},
        {IcomSliderTable::SliderAssy_9700, "Speech level", 100, "FEFE94E01A0500570255FD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        IcomSliderAssy assy(c.table, QStringLiteral("IcomSliderAssyTest_drag"));
        assy.setAddress(0x94);  // set in the preferences; the tables' factory addresses are not used
        assy.chooseFunction(sliderIndexOf(c.table, c.function));
        // The spy is attached after the function is chosen, so it counts only what the move
        // causes.
        QSignalSpy sent(&assy, &IcomSliderAssy::sendFrame);
        assy.sliderMoved(c.percent);
        EXPECT_TRUE(assy.getCatCommand().isEmpty()) << "no read while it moves";
        // The frame leaves only after the slider has rested, so the event loop has to run for it;
        // wait returns as soon as it arrives.
        ASSERT_TRUE(sent.wait(1000));
        ASSERT_EQ(sent.count(), 1);
        EXPECT_EQ(sent.first().first().toByteArray(), sliderHex(c.frame));
        // Once the frame is out the poll read is available again.
        EXPECT_EQ(assy.getCatCommand(), assy.command());
    }

    // Two seconds of dragging: one frame, 0.2 s after it stops, with the last value.
    IcomSliderAssy assy(IcomSliderTable::SliderAssy_7300, QStringLiteral("IcomSliderAssyTest_drag"));
    assy.setAddress(0x94);
    assy.chooseFunction(1);
    QSignalSpy sent(&assy, &IcomSliderAssy::sendFrame);
    QElapsedTimer t;
    t.start();
    int p = 0;
    // Moves come every 50 ms, well inside the 0.2 s pause, so each one puts the frame off again.
    while (t.elapsed() < 2000) {
        // Steps of 7 modulo 101 stay within 0 to 100 and never repeat a value twice running, so
        // each call is a real move.
        assy.sliderMoved(p = (p + 7) % 101);
        QTest::qWait(50);
    }
    EXPECT_EQ(sent.count(), 0);
    QTest::qWait(400);
    ASSERT_EQ(sent.count(), 1);
    const int level = sliderLevelForPercent(p);
    QByteArray bcd;
    // Packs the level as four BCD digits, independently of the class: p = 70 gives level 178,
    // which becomes 01 78.
    bcd.append(char(((level / 1000) << 4) | (level / 100 % 10))).append(char(((level / 10 % 10) << 4) | (level % 10)));
    // Skips FE FE, the address, E0 and a two-byte command, so the function chosen above must have
    // a command of that length.
    EXPECT_EQ(sent.first().first().toByteArray().mid(6, 2), bcd);
}

TEST(IcomSliderAssyTest, repliesAreMatchedByLengthAndSwallowedWhileMoving)
{
    IcomSliderAssy af(IcomSliderTable::SliderAssy, QStringLiteral("IcomSliderAssyTest_af"));
    af.chooseFunction(sliderIndexOf(IcomSliderTable::SliderAssy, "AF level"));
    QSignalSpy moved(&af, &IcomSliderAssy::percentChanged);
    // A false result means that the decoder still gets the reply, not that the slider ignored it:
    // level 128 is taken over as 50 per cent.
    EXPECT_FALSE(af.offer(sliderHex("14 01 01 28")));
    EXPECT_EQ(af.percent(), 50);
    EXPECT_FALSE(af.offer(sliderHex("14 01 00 01 28"))) << "three value bytes match nothing";
    EXPECT_FALSE(af.offer(sliderHex("14 02 02 55"))) << "another level";
    EXPECT_EQ(moved.count(), 1);
    af.sliderMoved(80);
    // No event loop runs after sliderMoved, so the slider still counts as moving. Swallowing the
    // reply keeps an older level from pulling it back from 80.
    EXPECT_TRUE(af.offer(sliderHex("14 01 02 55"))) << "taken from the decoder while moving";
    EXPECT_EQ(af.percent(), 80);

    // The passband and notch keep their readouts while they are dragged, on every model.
    for (IcomSliderTable table : {IcomSliderTable::SliderAssy, IcomSliderTable::SliderAssy_705,
                                  IcomSliderTable::SliderAssy_7300, IcomSliderTable::SliderAssy_9700}) {
        for (const char *f : {"Inner PBT position", "Outer PBT position"}) {
            IcomSliderAssy pbt(table, QStringLiteral("IcomSliderAssyTest_pbt"));
            pbt.chooseFunction(sliderIndexOf(table, f));
            pbt.sliderMoved(10);
            // The command is taken from the slider itself, since it may differ between tables.
            EXPECT_FALSE(pbt.offer(pbt.command() + sliderHex("01 28"))) << f;
        }
        IcomSliderAssy mn(table, QStringLiteral("IcomSliderAssyTest_pbt"));
        mn.chooseFunction(sliderFunctions(table).size() - 1);
        // Only tables whose last row is the command 14 0D are checked here; for others the block
        // is passed over.
        if (mn.command() == sliderHex("14 0D")) {
            mn.sliderMoved(10);
            EXPECT_FALSE(mn.offer(sliderHex("14 0D 01 28")));
        }
    }

    // "Nil": no read, no frame, no reply.
    IcomSliderAssy nil(IcomSliderTable::SliderAssy_9700, QStringLiteral("IcomSliderAssyTest_nil"));
    nil.chooseFunction(0);
    QSignalSpy sent(&nil, &IcomSliderAssy::sendFrame);
    nil.sliderMoved(40);
    // Longer than the 0.2 s pause, so a frame would have shown up by now.
    QTest::qWait(300);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(nil.getCatCommand().isEmpty());
    EXPECT_FALSE(nil.offer(sliderHex("14 01 01 28")));
}

TEST(IcomSliderAssyTest, theChoiceIsKeptPerIdentifier)
{
    {
        // The inner block destroys these sliders before the choices are read back, so the later
        // objects must get them from storage.
        IcomSliderAssy a(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_1"));
        IcomSliderAssy b(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_2"));
        a.chooseFunction(4);
        b.chooseFunction(7);
        IcomSliderAssy c(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_3"));
        c.chooseFunction(99);  // outside the table
        EXPECT_EQ(c.function(), 0);
    }
    EXPECT_EQ(IcomSliderAssy(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_1")).function(), 4);
    EXPECT_EQ(IcomSliderAssy(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_2")).function(), 7);
    // Puts a number beyond the table's 25 rows straight into storage, under the identifier itself.
    // The range must be checked on loading as well as in chooseFunction, and falls back to row 0.
    platform::UserDefaults::standard().setInteger(QStringLiteral("IcomSliderAssyTest_keep_4"), 500);
    EXPECT_EQ(IcomSliderAssy(IcomSliderTable::SliderAssy_705, QStringLiteral("IcomSliderAssyTest_keep_4")).function(), 0);
}

} // namespace
} // namespace tvk::rig::icom
