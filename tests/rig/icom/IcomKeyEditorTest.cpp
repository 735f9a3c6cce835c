// The key-function editors of the IC-705, IC-9700 and IC-7300: the order the reads
// leave in, what Save writes, and that only settings the radio reported are
// ever written back. Also the IC-9700 satellite refresh and the frequency
// digit clicks, which sit beside them in the windows.
#include <gtest/gtest.h>

#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomKeyEditor.h"
#include "rig/icom/IcomPanel.h"

namespace tvk::rig::icom {
namespace {

// Upper-case hex with one blank between bytes, so 1A 05 00 77 can be compared as plain text with
// the expected lists below. A different case or spacing would fail every comparison.
QString keyEdHex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }
// The blanks are only for reading: "1A 05" gives two bytes, and "" gives an empty array, which the
// save cases use as a reply without a value.
QByteArray keyEdBytes(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Bodies (after FE FE address E0, without FD) of the engine's queue.
QStringList keyEdQueue(const IcomEngine &e)
{
    QStringList out;
    // Four bytes go in front and one at the end: FE FE A4 E0 14 01 FD has 7 bytes, so mid(4, 2)
    // leaves 14 01.
    for (const QByteArray &f : e.queuedFrames())
        out << keyEdHex(f.mid(4, f.size() - 5));
    return out;
}

// Engines are locals of the tests or of openedQueue, so they are gone before the fixture's clock,
// which they are built on.
class IcomKeyEditorTest : public rigtest::RigTest {
protected:
    // Runs the editor's opening reads on an engine that already holds `queued` frames.
    QStringList openedQueue(IcomModel model, const char *name, int queued)
    {
        auto e = makeIcomEngine(QString::fromLatin1(name), 1, clock);
        for (int i = 0; i < queued; ++i)
            e->addDataToSend(e->frame(QByteArray("\x14\x01", 2)));
        IcomKeyEditor ed(model);
        // Must follow the editor's own order, because the place in the queue depends on it. Frames
        // marked head go before the waiting 14 01 frames, the others behind them.
        for (const IcomQueuedFrame &f : ed.open(e->icomAddress())) {
            if (f.head)
                e->addDataToSendNow(f.frame);
            else
                e->addDataToSend(f.frame);
        }
        // Returned as text, since the engine and its queue end with this function.
        return keyEdQueue(*e);
    }
    // Time stands still until a test calls advance(), so the five-second refresh can be checked to
    // the millisecond.
    ManualScheduler clock;
};

TEST_F(IcomKeyEditorTest, openingReadsLeaveInTheRadiosOrder)
{
    const QStringList q705 = openedQueue(IcomModel::IC705, "IC-705", 10);
    // Ten waiting frames plus six reads, four for the mic keys and two for the panel keys.
    ASSERT_EQ(q705.size(), 16);
    // An item number travels as two BCD bytes: item 77 is 00 77, item 367 is 03 67. The mic keys
    // come out highest item first, as they do when each read is put in front of the one before.
    EXPECT_EQ(q705.mid(0, 4), (QStringList{"1A 05 00 77", "1A 05 00 76", "1A 05 00 75", "1A 05 00 74"}))
        << "mic keys ahead of what was queued";
    EXPECT_EQ(q705.mid(4, 10), QStringList(10, "14 01"));
    EXPECT_EQ(q705.mid(14), (QStringList{"1A 05 03 67", "1A 05 03 68"})) << "panel keys behind it";

    // All five IC-9700 reads go to the head, items 347 down to 343, and none waits behind the 14
    // 01 frames.
    const QStringList q9700 = openedQueue(IcomModel::IC9700, "IC-9700", 3);
    EXPECT_EQ(q9700, (QStringList{"1A 05 03 47", "1A 05 03 46", "1A 05 03 45", "1A 05 03 44", "1A 05 03 43", "14 01",
                                  "14 01", "14 01"}));

    const QStringList q7300 = openedQueue(IcomModel::IC7300, "IC-7300", 2);
    EXPECT_EQ(q7300, (QStringList{"1A 05 02 03", "1A 05 02 02", "1A 05 02 01", "1A 05 02 00", "1A 05 01 99",
                                  "1A 05 01 98", "14 01", "14 01"}))
        << "each read at the head: 02 03 leaves first";
    EXPECT_FALSE(IcomKeyEditor::hasKeyEditor(IcomModel::IC7610));
}

// One editor session: the replies that came in, the choices made in the window and the frames Save
// may then write. A frame needs both a usable reply for its item and a choice within that key's
// list.
struct KeyEdSaveCase {
    const char *what;
    IcomModel model;
    // The item is a plain decimal number. The value is the hex text of the reply, whose digits
    // read as decimal: "28" is index 28.
    QList<std::pair<int, const char *>> replies;  // item, value hex
    // Display order is not item order. The IC-9700 rows stand for items 346, 347, 343, 344, 345,
    // so {26, 27, 8, 14, 5} writes 08 to item 343 and 26 to item 346.
    QList<int> chosen;                            // per row, display order
    QStringList frames;                           // bodies, in order
    // Depends on the replies alone: choices outside the list hold back their frames but leave this
    // true.
    bool allReported;
};

TEST_F(IcomKeyEditorTest, saveWritesOnlyWhatTheRadioReported)
{
    using M = IcomModel;
    const QList<std::pair<int, const char *>> all705 = {{367, "02"}, {368, "00"}, {74, "00"}, {75, "01"}, {76, "02"}, {77, "28"}};
    const QList<std::pair<int, const char *>> all9700 = {{343, "00"}, {344, "14"}, {345, "05"}, {346, "00"}, {347, "27"}};
    // The values that are not BCD are picked with care: 1A and 2A read carelessly as tens and
    // units give 20 and 30, both within the mic key list, which takes 30 and refuses 31. So it is
    // the digit check that must turn them away, not the range check.
    const KeyEdSaveCase cases[] = {
        {"IC-705 all reported, MIC A on Tuner", M::IC705, all705, {2, 0, 30, 1, 2, 28},
         {"1A 05 03 67 02", "1A 05 03 68 00", "1A 05 00 74 30", "1A 05 00 75 01", "1A 05 00 76 02", "1A 05 00 77 28"},
         true},
        {"IC-705 MIC B never answered: left alone", M::IC705,
         {{367, "02"}, {368, "00"}, {74, "00"}, {76, "02"}, {77, "28"}}, {2, 0, 30, 0, 2, 28},
         {"1A 05 03 67 02", "1A 05 03 68 00", "1A 05 00 74 30", "1A 05 00 76 02", "1A 05 00 77 28"}, false},
        {"nothing answered: nothing written", M::IC705, {}, {0, 0, 0, 0, 0, 0}, {}, false},
        {"a value past the list stays unknown", M::IC705, {{368, "05"}, {367, "17"}}, {17, 4, 0, 0, 0, 0},
         {"1A 05 03 67 17"}, false},
        {"a value that is not BCD stays unknown", M::IC705, {{74, "1A"}, {75, "2A"}}, {0, 0, 5, 5, 0, 0}, {}, false},
        {"a reply of the wrong length stays unknown", M::IC705, {{74, "0001"}, {75, ""}}, {0, 0, 5, 5, 0, 0}, {}, false},
        {"a choice outside the list is not sent", M::IC705, all705, {2, 5, 31, -1, 2, 28},
         {"1A 05 03 67 02", "1A 05 00 76 02", "1A 05 00 77 28"}, true},
        {"IC-9700: key 1 on SPLIT, in the radio's item order", M::IC9700, all9700, {26, 27, 8, 14, 5},
         {"1A 05 03 43 08", "1A 05 03 44 14", "1A 05 03 45 05", "1A 05 03 46 26", "1A 05 03 47 27"}, true},
        {"IC-9700: other items are not ours", M::IC9700, {{74, "01"}, {367, "01"}, {346, "03"}}, {3, 0, 0, 0, 0},
         {"1A 05 03 46 03"}, false},
        {"IC-7300: pop-up 1 on TS goes out as 15, pop-up 3's index 5 as 05, in the radio's order", M::IC7300,
         {{198, "00"}, {199, "00"}, {200, "00"}, {201, "01"}, {202, "02"}, {203, "01"}}, {15, 2, 5, 1, 3, 4},
         {"1A 05 01 98 03", "1A 05 01 99 04", "1A 05 02 00 05", "1A 05 02 01 01", "1A 05 02 02 02", "1A 05 02 03 15"},
         true},
        {"IC-7300: only the reported keys are written", M::IC7300, {{203, "19"}, {199, "05"}}, {19, 0, 6, 6, 0, 1},
         {"1A 05 01 99 01", "1A 05 02 03 19"}, false},
        {"IC-7300: a value past a short list stays unknown", M::IC7300, {{198, "06"}, {200, "07"}}, {0, 0, 0, 0, 0, 0},
         {}, false},
    };
    for (const KeyEdSaveCase &c : cases) {
        SCOPED_TRACE(c.what);
        IcomKeyEditor ed(c.model);
        // Starts a round of reads with nothing reported yet. The read frames themselves are not
        // needed here, as the replies are fed in by hand.
        ed.open(0xA4);
        for (const auto &[item, value] : c.replies)
            ed.reported(item, keyEdBytes(value));
        EXPECT_EQ(ed.allReported(), c.allReported);
        QStringList got;
        for (const QByteArray &f : ed.saveFrames(0xA4, c.chosen)) {
            // Header and end byte are checked before they are cut off, otherwise a frame for
            // another address would look right in the comparison.
            ASSERT_TRUE(f.startsWith(keyEdBytes("FEFEA4E0")));
            ASSERT_TRUE(f.endsWith(char(0xFD)));
            got << keyEdHex(f.mid(4, f.size() - 5));
        }
        // Compares the whole list, so an extra frame or a changed order fails as well as a missing
        // one.
        EXPECT_EQ(got, c.frames);
    }
}

TEST_F(IcomKeyEditorTest, reopeningForgetsEarlierReplies)
{
    IcomKeyEditor ed(IcomModel::IC9700);
    ed.open(0xA2);
    EXPECT_TRUE(ed.reported(343, keyEdBytes("03")));
    // Row 2 of the IC-9700 is item 343, the first in the radio's order but third in the window.
    EXPECT_EQ(ed.reportedIndex(2), 3);
    ed.open(0xA2);
    // -1 marks a key without a usable reply in this round.
    EXPECT_EQ(ed.reportedIndex(2), -1);
    // Row 2 is given 3, the very value reported before the second open(), and still nothing is
    // written: an old reply does not count.
    EXPECT_TRUE(ed.saveFrames(0xA2, {0, 0, 3, 0, 0}).isEmpty());
}

TEST_F(IcomKeyEditorTest, theEngineHandsOnEveryReportedSetting)
{
    auto e = makeIcomEngine(QStringLiteral("IC-705"), 1, clock);
    QList<std::pair<int, QByteArray>> seen;
    QObject::connect(e.get(), &IcomEngine::menuItemReported,
                     [&](int item, const QByteArray &v) { seen.append({item, v}); });
    // A frame from the radio has the addresses the other way round: E0, the controller, comes
    // first, then the radio's own.
    const auto radio = [&](const char *body) {
        e->newDataFromTrx(QByteArray("\xFE\xFE\xE0", 3) + char(e->icomAddress()) + keyEdBytes(body) + char(0xFD));
    };
    radio("1A 05 00 74 30");
    radio("1A 05 03 67 02");
    radio("1A 05 00");  // too short: nothing
    ASSERT_EQ(seen.size(), 2);
    // The item arrives decoded from its BCD bytes, 03 67 as 367, while the value is handed on as
    // raw bytes. Judging the value is left to the editor.
    EXPECT_EQ(seen[0], (std::pair{74, keyEdBytes("30")}));
    EXPECT_EQ(seen[1], (std::pair{367, keyEdBytes("02")}));
}

// ------------------------------------------------------ satellite refresh

TEST_F(IcomKeyEditorTest, satelliteRefreshAsksForTheOtherReceiverEveryFiveSeconds)
{
    auto e = makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
    const auto radio = [&](const char *body) {
        e->newDataFromTrx(QByteArray("\xFE\xFE\xE0", 3) + char(e->icomAddress()) + keyEdBytes(body) + char(0xFD));
    };
    // What was queued since the last look (the link is not started, so
    // nothing leaves the queue).
    qsizetype seen = 0;
    // Remembers how long the queue was and returns what lies beyond. This works only while the
    // queue grows at its end and nothing is sent from it.
    const auto drain = [&] {
        const QStringList q = keyEdQueue(*e);
        const QStringList fresh = q.mid(seen);
        seen = q.size();
        return fresh;
    };
    e->setSatRefresh(true);
    EXPECT_FALSE(e->satRefreshOn()) << "only in satellite mode";
    radio("16 5A 01");
    // Throws away whatever the satellite report itself caused to be queued, so the next look shows
    // the refresh alone.
    drain();
    e->setSatRefresh(true);
    ASSERT_TRUE(e->satRefreshOn());
    // Goes to SUB with 07 D1, reads its frequency (03) and mode (04), then returns to MAIN with 07
    // D0. Without the way back, each refresh would leave the operator on the wrong receiver. 07 D2
    // asks after each change which one is selected.
    const QStringList mainSelected = {"07 D1", "07 D2", "03", "04", "07 D0", "07 D2"};
    EXPECT_EQ(drain(), mainSelected) << "at once";
    // One millisecond short of the period must queue nothing; the next one completes the 5000 ms.
    clock.advance(4999);
    EXPECT_TRUE(drain().isEmpty());
    clock.advance(1);
    EXPECT_EQ(drain(), mainSelected);
    // The radio reports SUB as selected, so the following round must visit MAIN and come back to
    // SUB.
    radio("07 D2 01");
    clock.advance(5000);
    EXPECT_EQ(drain(), (QStringList{"07 D0", "07 D2", "03", "04", "07 D1", "07 D2"})) << "SUB selected";
    e->setSatRefresh(false);
    // Two full periods, so a timer left running would show up.
    clock.advance(10000);
    EXPECT_TRUE(drain().isEmpty());

    // Switched on again first, so that the end of satellite mode has a running refresh to stop.
    e->setSatRefresh(true);
    drain();
    radio("16 5A 00");
    EXPECT_FALSE(e->satRefreshOn()) << "leaving satellite mode ends it";
    clock.advance(10000);
    EXPECT_TRUE(drain().isEmpty());

    auto other = makeIcomEngine(QStringLiteral("IC-705"), 1, clock);
    other->setSatRefresh(true);
    EXPECT_FALSE(other->satRefreshOn());
}

// ------------------------------------------------------------ digit clicks

TEST(IcomDigitClickTest, aDigitClickTunesTheVfoOfItsReadOut)
{
    using M = IcomModel;
    using K = IcomDigitClick;
    // Shown value, step and result are in kHz. The active flag picks VFO A or B; on the IC-9700 in
    // satellite mode it picks downlink or uplink instead.
    struct Case {
        const char *what;
        M model;
        bool sat, active;
        double shown, step;
        K::Kind kind;
        double kHz;
        bool ask;
    } cases[] = {
        {"IC-7300 active reads back", M::IC7300, false, true, 14074.0, 1.0, K::VfoA, 14075.0, true},
        {"IC-7300 inactive does not", M::IC7300, false, false, 14074.0, -0.01, K::VfoB, 14073.99, false},
        {"IC-705 as the IC-7300", M::IC705, false, true, 7030.5, 100.0, K::VfoA, 7130.5, true},
        {"IC-7610 no read-back", M::IC7610, false, true, 7030.5, -0.1, K::VfoA, 7030.4, false},
        {"IC-7610 ignores satellite", M::IC7610, true, false, 7030.5, 1.0, K::VfoB, 7031.5, false},
        {"IC-9700 downlink", M::IC9700, true, true, 435800.0, 10.0, K::SatRx, 435810.0, false},
        {"IC-9700 uplink", M::IC9700, true, false, 145900.0, -1.0, K::SatTx, 145899.0, false},
        {"IC-9700 plain", M::IC9700, false, false, 145900.0, 1.0, K::VfoB, 145901.0, false},
        {"no value shown", M::IC7300, false, true, 0.0, 1.0, K::Nothing, 0.0, false},
        {"below the dial", M::IC7300, false, true, 5.0, -10.0, K::Nothing, 0.0, false},
        {"a separator", M::IC7300, false, true, 14074.0, 0.0, K::Nothing, 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const IcomDigitClick d = digitClick(c.model, c.sat, c.active, c.shown, c.step);
        EXPECT_EQ(d.kind, c.kind);
        // With kind Nothing there is no frequency to tune to, so kHz is not looked at. That covers
        // an empty read-out, a step of 0 and a result below zero such as 5 - 10 = -5.
        if (c.kind != K::Nothing) {
            // Steps such as 0.01 have no exact binary form, so 14074 - 0.01 is compared with a
            // tolerance.
            EXPECT_NEAR(d.kHz, c.kHz, 1e-9);
        }
        EXPECT_EQ(d.askModeAndQrg, c.ask);
    }
}

} // namespace
} // namespace tvk::rig::icom
