// The scope controls' frames and the wheel's tuning steps.
#include <gtest/gtest.h>

#include <vector>

#include "rig/core/IcomSendQueue.h"
#include "rig/scope/IcomScopeControls.h"

using namespace tvk::rig;
using namespace tvk::rig::scope;

namespace {

// Test double for the send queue: frames appended through addDataToSend land in tail and those
// sent through addDataToSendNow in head, so a test can check both the bytes and which end of the
// queue was chosen. Nothing is transmitted.
struct RecordingQueue : IcomSendQueue {
    std::vector<QByteArray> tail, head;
    void addDataToSend(const QByteArray &f) override { tail.push_back(f); }
    void addDataToSendNow(const QByteArray &f) override { head.push_back(f); }
    void breakPoll_2(bool) override {}
    bool isPollBroken() const override { return false; }
    void sendDataToTrx() override {}
    // This address is the third byte of the complete frames expected below (FE FE A2 E0 …);
    // changing it breaks those literals.
    quint8 icomAddress() const override { return 0xA2; }
};

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

TEST(IcomScopeControls, framesOfTheControls)
{
    RecordingQueue q;
    IcomScopeControls c9700(ScopeRadio::IC9700, q), c7610(ScopeRadio::IC7610, q), c7300(ScopeRadio::IC7300, q);
    // Bodies are compared without the FE FE address prefix and the closing FD. Span tags become
    // BCD with the low byte first and stand for tag × 50 Hz: tag 5000 gives 00 00 25 00 00, which
    // is 250000 Hz. A reference is sent as half its value, magnitude first and sign last, so -7 is
    // 03 50 01. Ticking scroll adds 2 to the mode and clearing it takes 2 away; an empty body
    // means there is nothing to send. Colour parts are scaled to 255, truncated and written as two
    // BCD bytes: 0.5 becomes 01 27.
    struct Case {
        const char *name;
        QByteArray body, want;
    } cases[] = {
        {"edge tag 12 on sub", IcomScopeControls::edgeBody(1, 12), hex("27160102")},
        {"span tag 100", IcomScopeControls::spanBody(0, 100), hex("2715000050000000")},
        {"span tag 5000 on sub", IcomScopeControls::spanBody(1, 5000), hex("2715010000250000")},
        {"reference -7", IcomScopeControls::referenceBody(0, -7), hex("2719000350" "01")},
        {"reference +7", IcomScopeControls::referenceBody(1, 7), hex("2719010350" "00")},
        {"reference 0", IcomScopeControls::referenceBody(0, 0), hex("2719000000" "00")},
        {"reference -6.5 rounds away", IcomScopeControls::referenceBody(0, -6.5), hex("2719000350" "01")},
        {"scroll ticked", IcomScopeControls::scrollBody(0, 0, true), hex("27140002")},
        {"scroll cleared", IcomScopeControls::scrollBody(1, 3, false), hex("27140101")},
        {"speed", IcomScopeControls::speedBody(0, 2), hex("271A0002")},
        {"scroll ticked while already scrolling: nothing", IcomScopeControls::scrollBody(0, 2, true), QByteArray()},
        {"scroll cleared before any mode report: nothing", IcomScopeControls::scrollBody(0, 0, false), QByteArray()},
        {"radio scope off when on", IcomScopeControls::scopeDisplayBody(true), hex("271000")},
        {"radio scope on when off", IcomScopeControls::scopeDisplayBody(false), hex("271001")},
        {"dual scope on", IcomScopeControls::dualScopeBody(false), hex("271301")},
        {"sub scope to centre mode", IcomScopeControls::scopeModeBody(1, 0), hex("27140100")},
        {"grid IC-9700", c9700.gridBody(5), hex("1A05020004")},
        {"grid IC-7610", c7610.gridBody(1.5), hex("1A05017801")},
        {"grid IC-7300", c7300.gridBody(3), hex("1A05011002")},
        {"red to the IC-9700", c9700.colorBody(0, {1, 0, 0}), hex("1A050194025500000000")},
        {"peak colour IC-7610", c7610.colorBody(2, {0.5, 0.5, 1}), hex("1A050174012701270255")},
        {"ask line colour IC-7300", c7300.askColorBody(1), hex("1A050105")},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.body.toHex(), k.want.toHex()) << k.name;
}

TEST(IcomScopeControls, whereTheFramesAreQueued)
{
    RecordingQueue q;
    IcomScopeControls c(ScopeRadio::IC9700, q), big(ScopeRadio::IC7610, q);
    c.scroll(0, 0, true);
    c.switchScopeOff();
    // The IC-7610's reference jumps to the head of the queue, while the IC-9700's further down
    // goes to the tail.
    big.reference(0, -7);
    // An assertion and not an expectation, because the next lines index into the vector.
    ASSERT_EQ(q.head.size(), 3u);
    EXPECT_EQ(q.head[0].toHex(), QByteArray("fefea2e027140002fd"));
    EXPECT_EQ(q.head[1].toHex(), QByteArray("fefea2e0271100fd"));
    c.reference(0, 7);
    c.switchScopeOn();
    c.sendColors({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    c.askColors();
    // One reference, one scope-on, three colours and three colour queries make eight frames, in
    // the order of the calls.
    ASSERT_EQ(q.tail.size(), 8u);
    EXPECT_EQ(q.tail[1].toHex(), QByteArray("fefea2e0271101fd"));
    // mid(4, 4) skips FE FE A2 E0 and leaves the command and item number. Index 3 is the second
    // colour, so its item is one above the first colour's 0194.
    EXPECT_EQ(q.tail[3].mid(4, 4).toHex(), QByteArray("1a050195"));
    EXPECT_EQ(q.tail[7].toHex(), QByteArray("fefea2e01a050196fd"));
}

TEST(IcomScopeControls, wheelSteps)
{
    // f and step are in kHz and n is the wheel movement, rounded to whole steps with halves going
    // away from zero. In the first row 1.4 becomes 1, 14074.37 + 0.5 = 14074.87, and snapping down
    // to a multiple of 0.5 gives 14074.5. With thirds set, a step of 8.33 means 25/3 kHz; without
    // it, 118008.33 falls to 14166 × 8.33 = 118002.78.
    struct Case {
        const char *name;
        double f, n, step;
        bool thirds;
        std::optional<double> want;
    } cases[] = {
        {"snapped down to the step", 14074.37, 1.4, 0.5, false, 14074.5},
        {"0.1 kHz up from 3573.7", 3573.7, 1, 0.1, false, 3573.8},
        {"0.1 kHz down", 3573.8, -1, 0.1, false, 3573.7},
        {"half a step rounds away", 7000.0, -0.5, 1.0, false, 6999.0},
        {"8.33 from 118000", 118000.0, 1, 8.33, true, 118008.333},
        {"8.33 from 118008.333", 118008.333, 1, 8.33, true, 118016.667},
        {"8.33 without the rule lands on its multiple", 118000.0, 1, 8.33, false, 118002.78},
        {"steps below 0.1 kHz are not snapped", 7000.012, 1, 0.01, false, 7000.022},
        {"below 100 kHz", 99.9, 1, 1, false, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = wheelTarget(c.f, c.n, c.step, c.thirds);
        ASSERT_EQ(bool(got), bool(c.want)) << c.name;
        // Both sides are empty in the row that expects no target, so there is no value to compare.
        if (got) {
            // The tolerance is far below one hertz, so 118008.333 has to come back rounded to the
            // hertz; the bare third would miss it by 0.0003.
            EXPECT_NEAR(*got, *c.want, 1e-6) << c.name;
        }
    }
    // Repeated steps never stick.
    double f = 3573.0;
    // 0.1 has no exact binary form, so a quotient can land just under a whole number and a plain
    // floor would drop back to the starting frequency. Feeding each result into the next call
    // covers fifty such positions.
    for (int i = 0; i < 50; ++i) {
        const double next = *wheelTarget(f, 1, 0.1, false);
        ASSERT_NEAR(next - f, 0.1, 1e-6) << f;
        f = next;
    }
}

TEST(IcomScopeControls, scrollOutOfStepWithTheRadioSendsNothing)
{
    RecordingQueue q;
    IcomScopeControls c(ScopeRadio::IC7300, q);
    // Clearing scroll in mode 0 yields an empty body, and scroll() must then queue nothing, not
    // even a frame with an empty middle.
    c.scroll(0, 0, false);
    EXPECT_TRUE(q.head.empty());
    c.scroll(0, 1, true);
    ASSERT_EQ(q.head.size(), 1u);
    EXPECT_EQ(q.head[0], hex("FEFEA2E027140003FD")) << "at the head of the queue";
}

TEST(IcomScopeControls, dynamicShiftTargets)
{
    // The target is the middle of the shown range moved by a fifth of width, down for tag 2 and up
    // for tag 3: 14025 - 10 = 14015. The 7000 to 7100 row shows that the fifth comes from width
    // and not from the edges: 7050 + 50 / 5 = 7060.
    struct Case {
        const char *name;
        int mode;
        double start, end, width;
        int tag;
        std::optional<double> target;
    } cases[] = {
        {"down a fifth", 2, 14000, 14050, 50, 2, 14015},
        {"up a fifth", 2, 14000, 14050, 50, 3, 14035},
        {"IC-705: a fifth of its span width", 2, 7000, 7100, 50, 3, 7060},
        {"centre mode: nothing", 0, 14000, 14050, 50, 2, std::nullopt},
        {"fixed edges with scroll: nothing", 3, 14000, 14050, 50, 2, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IcomScopeControls::dynamicShiftTarget(c.mode, c.start, c.end, c.width, c.tag), c.target) << c.name;
}

TEST(IcomScopeControls, passbandTexts)
{
    // Widths are in kHz. The IC-9700 rounds to whole hertz before choosing the unit, so 0.9996
    // becomes 1000 Hz and reads 1.0 kHz, whereas the IC-7610 cuts 2400.9 down to 2400 Hz.
    struct Case {
        const char *name;
        ScopeRadio radio;
        double real;
        const char *text;
    } widths[] = {
        {"IC-9700 below a kilohertz", ScopeRadio::IC9700, 0.4996, "Width: 500 Hz"},
        {"IC-9700 999 Hz", ScopeRadio::IC9700, 0.999, "Width: 999 Hz"},
        {"IC-9700 rounds up into kHz", ScopeRadio::IC9700, 0.9996, "Width: 1.0 kHz"},
        {"IC-7300 2.4 kHz", ScopeRadio::IC7300, 2.4, "Width: 2.4 kHz"},
        {"IC-7610 always whole Hz, truncated", ScopeRadio::IC7610, 2.4009, "Width: 2400 Hz"},
        {"no width", ScopeRadio::IC7300, 0.00001, "Width: 0 Hz"},
    };
    for (const Case &c : widths)
        EXPECT_EQ(passbandWidthText(c.radio, c.real), QString::fromLatin1(c.text)) << c.name;
    // The CW correction depends on the filter width: it applies at 1.2 kHz and not at 0.5 kHz. It
    // comes before the test for zero, so a shift of 0 still gives a text in the first row and an
    // empty one in the last.
    struct ShiftCase {
        const char *name;
        double shift, filter, real;
        const char *mode, *text;
    } shifts[] = {
        {"CW 1200 Hz, PBT centred: the pitch taken out", 0, 1.2, 1.2, "CW", "Shift: -300 Hz"},
        {"CW-R narrow filter: no correction", 0.1, 0.5, 0.5, "CW-R", "Shift: +100 Hz"},
        {"USB up", 0.25, 2.4, 2.0, "USB", "Shift: +250 Hz"},
        {"LSB down, truncated", -0.1509, 2.4, 2.0, "LSB", "Shift: -150 Hz"},
        {"nothing", 0, 2.4, 2.4, "USB", ""},
    };
    for (const ShiftCase &c : shifts)
        EXPECT_EQ(passbandShiftText(c.shift, c.filter, c.real, QString::fromLatin1(c.mode)), QString::fromLatin1(c.text))
            << c.name;
}
