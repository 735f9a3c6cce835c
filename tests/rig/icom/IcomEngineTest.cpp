// The full-control engine on its own: frames cut from chunks, the send
// queue, start frames, encoders, CW, polls, decoded state and notifications.
#include <gtest/gtest.h>

#include <functional>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/core/CivCodec.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomFrameCutter.h"
#include "rig/icom/IcomModes.h"
#include "rig/icom/IcomPosition.h"
#include "rig/icom/IcomStatus.h"
#include "rig/core/RigTestSupport.h"

// Google Test finds PrintTo by argument-dependent lookup, so this overload has to sit in the
// namespace of QString, which Qt can be built to place inside one of its own. With it, a failed
// comparison prints the readable text in quotes, not a dump of the string's characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tvk::rig::icom {
namespace {

// Writes upper-case byte pairs with one space between them, so the bytes 1A 05 become "1A 05". The
// expected lists are typed in exactly this form and compared as text.
QString engineTestHex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// Spaces are dropped before decoding, so a literal may be grouped freely: "FEFEE0A20301FD
// FEFEE0A21C0000FD" becomes 15 bytes holding two frames.
QByteArray fromHex(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Bodies of the queued frames (header and FD stripped), as hex.
QStringList bodies(const std::deque<QByteArray> &frames)
{
    // A frame is FE FE, the two address bytes, the body and FD, hence 4 bytes skipped in front and
    // 5 fewer in all: FE FE A2 E0 03 FD has 6 bytes and leaves the one byte 03. The addresses are
    // dropped with the header, so a list made here says nothing about where a frame was addressed.
    QStringList out;
    for (const QByteArray &f : frames)
        out << engineTestHex(f.mid(4, f.size() - 5));
    return out;
}

// Drives engines by hand: a test writes settings, makes an engine, feeds it radio replies or calls
// one of its methods, and then reads its queues, its state or the posted notifications. Unless
// initTrx or sendDataToTrx is called, frames stay in the queues, so a test sees them in order.
class IcomEngineTest : public rigtest::RigTest {
protected:
    // Builds the engine for the radio slot given by number, with slot 1 as the default. Settings
    // written before this call are in place when the engine is made; tests that change one later
    // either reload it or rely on the engine looking it up at the time of use.
    std::unique_ptr<IcomEngine> make(const QString &model, int number = 1)
    {
        auto e = makeIcomEngine(model, number, clock);
        // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and so
        // cannot be used in a function that returns the engine.
        EXPECT_TRUE(e);
        return e;
    }
    // A frame from the radio to the controller.
    static QByteArray fromRadio(const IcomEngine &e, const char *bodyHex)
    {
        // Address E0 is the controller, and the sender's address is taken from the engine itself,
        // so the frame is accepted whichever model or address setting the test uses. The explicit
        // length 3 fixes how many bytes of the literal count.
        return QByteArray("\xFE\xFE\xE0", 3) + char(e.icomAddress()) + fromHex(bodyHex) + char(0xFD);
    }
    // Hands over each body as a chunk of its own, so the engine finishes one reply before it sees
    // the next. Behaviour that depends on several frames arriving together needs them joined by
    // hand, as the IC-7300 chunk test does.
    static void feed(IcomEngine &e, std::initializer_list<const char *> bodiesHex)
    {
        for (const char *b : bodiesHex)
            e.newDataFromTrx(fromRadio(e, b));
    }
    // Shared by the engines of a test and moved only by advance, so delays can be checked to the
    // millisecond. As a fixture member it outlives the engines, which are locals of the test
    // bodies.
    ManualScheduler clock;
};

// ----------------------------------------------------------------- cutter

TEST(IcomFrameCutterTest, cutsChunksIntoPacketsFromTheRadioOnly)
{
    // The chunks go one after the other into the same cutter, and packets lists the bodies that
    // must come out over all of them together.
    struct Case {
        const char *name;
        QList<QByteArray> chunks;
        QStringList packets;
    };
    // With the radio at A2, a frame passes when it comes from A2 and goes to E0 or to 00, the
    // address for everyone. FE FE A2 E0 03 FD is the controller's own command and is dropped, and
    // so is anything from 94, even to 00. A new preamble inside an open frame starts over: 03 00
    // is lost and 1C 00 01 comes out. An empty body gives no packet.
    const QList<Case> cases = {
        {"split over two chunks", {fromHex("FEFEE0A2030000"), fromHex("144501FD")}, {"03 00 00 14 45 01"}},
        {"two frames in one chunk", {fromHex("FEFEE0A20301FD FEFEE0A21C0000FD")}, {"03 01", "1C 00 00"}},
        {"junk before the preamble", {fromHex("0102037FFEFEE0A20401FD")}, {"04 01"}},
        {"four bytes only", {fromHex("FEFEE0A2FD")}, {}},
        {"our own echo", {fromHex("FEFEA2E003FD FEFEA2E01C0001FD")}, {}},
        {"another radio on the bus", {fromHex("FEFEE0940000401407 00FD FEFE00940000401407 00FD")}, {}},
        {"transceive report to everyone", {fromHex("FEFE00A20000401407 00FD")}, {"00 00 40 14 07 00"}},
        {"acknowledgement", {fromHex("FEFEE0A2FBFD")}, {"FB"}},
        {"a frame cut short by the next", {fromHex("FEFEE0A20300FEFEE0A21C0001FD")}, {"1C 00 01"}},
        {"a stray byte inside the piece", {fromHex("FEFEE0A20301FD 55 FEFEE0A20302FD")}, {"03 01", "03 02"}},
        {"three preamble bytes", {fromHex("FEFEFEE0A20401FD")}, {"04 01"}},
        {"one byte at a time", {fromHex("FE"), fromHex("FE"), fromHex("E0"), fromHex("A2"), fromHex("10"),
                                fromHex("03"), fromHex("FD")},
         {"10 03"}},
    };
    for (const Case &c : cases) {
        // A new cutter for each case, since bytes left from an unfinished frame would otherwise
        // run into the next case's first chunk.
        IcomFrameCutter cutter;
        cutter.setRadioAddress(0xA2);
        QStringList got;
        for (const QByteArray &chunk : c.chunks)
            for (const QByteArray &p : cutter.append(chunk))
                got << engineTestHex(p);
        EXPECT_EQ(got, c.packets) << c.name;
    }
}

TEST(IcomFrameCutterTest, noiseAndRunawayFramesStayBoundedAndTheNextFrameStillCounts)
{
    IcomFrameCutter cutter;
    cutter.setRadioAddress(0x94);
    // The 20,000 bytes contain no FE, so no frame can start in them. They must be thrown away as
    // they come, or a noisy line would make the buffer grow without end.
    EXPECT_TRUE(cutter.append(QByteArray(20000, char(0x11))).isEmpty());
    EXPECT_LE(cutter.buffered(), IcomFrameCutter::kMaxNoise);
    // A preamble that never ends.
    EXPECT_TRUE(cutter.append(fromHex("FEFEE094") + QByteArray(3000, char(0x22))).isEmpty());
    // Here a valid header was seen but no FD follows in 3,000 bytes. The buffer may hold one
    // longest frame plus 8 bytes, after which the open frame has to be given up.
    EXPECT_LE(cutter.buffered(), IcomFrameCutter::kMaxFrame + 8);
    // The runaway frame was never closed, so this preamble has to begin afresh. Exactly one packet
    // with 03 00 shows that none of the 22 bytes before it were taken into the body.
    const auto packets = cutter.append(fromHex("FEFEE0940300FD"));
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(engineTestHex(packets[0]), "03 00");
}

// ------------------------------------------------------------------ queue

TEST_F(IcomEngineTest, cwGoesFirstThenHeadInsertsLatestFirstOneFramePerTick)
{
    // The engine is made before the CW interface is set, which is why loadCwPrefs is called below.
    // The CW tests further down set the preference first and need no reload.
    auto e = make("IC-9700");
    prefs().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    e->loadCwPrefs();
    e->setIsActiveTrx(true);
    e->addDataToSend(e->frame(fromHex("03")));
    e->addDataToSendNow(e->frame(fromHex("04")));
    e->addDataToSendNow(e->frame(fromHex("1502")));
    e->sendCw("CQ");
    // 03 was added at the tail, 04 then went in front of it, and 15 02 in front of both, so of two
    // urgent frames the later one leaves first. The CW text is not in this list at all, as it has
    // a queue of its own.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"15 02", "04", "03"}));
    // 17 is the command for keyed text and 43 51 are the ASCII codes of C and Q.
    EXPECT_EQ(bodies(e->cwFrames()), QStringList({"17 43 51"}));
    // One call sends one frame. The first call takes the CW frame and leaves the other three
    // untouched; the second call, with the CW queue empty, takes 15 02 from the head.
    e->sendDataToTrx();
    EXPECT_TRUE(e->cwFrames().empty());
    EXPECT_EQ(e->queuedFrames().size(), 3u);
    e->sendDataToTrx();
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"04", "03"}));
}

TEST_F(IcomEngineTest, startFramesPerModel)
{
    // Lists the whole queue straight after initTrx, before a single tick has sent anything, so
    // both the choice and the order of the start frames are pinned.
    struct Case {
        const char *model;
        QStringList queued;
    };
    // After 1A 05 come two BCD bytes with the number of a setting. A further byte writes it and no
    // further byte reads it: on the IC-9700 "1A 05 01 27 01" sets item 127 to 1, while "1A 05 00
    // 67" asks for item 67. The numbers differ per model, so a frame cannot be copied from one
    // model to another.
    const QList<Case> cases = {
        {"IC-9700", {"1A 05 01 27 01", "03", "04", "1A 05 00 67", "1A 05 01 33"}},
        {"IC-705", {"1A 05 01 31 01", "1A 05 01 32 00", "1A 05 00 70", "1A 05 01 33"}},
        {"IC-7300", {"1A 05 00 75", "1A 05 00 71 01", "07 00", "03", "04", "1A 05 00 53"}},
        // The two settings reads leave at once; echo off goes before transceive on.
        {"IC-7610", {"1A 05 01 16 00", "1A 05 01 12 01", "03", "04", "1A 08", "1A 05 00 62"}},
    };
    for (const Case &c : cases) {
        auto e = make(c.model);
        e->initTrx();
        EXPECT_EQ(bodies(e->queuedFrames()), c.queued) << c.model;
        // initTrx starts timers on the clock that the engines of this loop share. deinitTrx stops
        // them before the next model is made.
        e->deinitTrx();
    }
}

TEST_F(IcomEngineTest, linkKindChoosesPollAndMeterPeriods)
{
    // The field link is the value of TrxInterfaceIndex; the two periods are in milliseconds.
    struct Case {
        const char *model;
        int link, pollMs, meterMs;
    };
    // The same link index does not mean the same for all models: link 5 halves the meter period to
    // 100 ms on the IC-9700, IC-705 and IC-7610 but leaves 200 ms on the IC-7300. The slow 5,000
    // ms poll belongs to link 3 on the IC-9700 and to link 6 on the IC-705.
    const QList<Case> cases = {
        {"IC-9700", 0, 1000, 200}, {"IC-9700", 5, 1000, 100}, {"IC-9700", 3, 5000, 200},
        {"IC-705", 0, 1200, 200},  {"IC-705", 6, 5000, 200},  {"IC-705", 5, 1200, 100},
        {"IC-7300", 5, 1000, 200}, {"IC-7610", 5, 1000, 100},
    };
    for (const Case &c : cases) {
        // The link has to be set before the engine starts, since the periods are read after
        // initTrx. Each case overwrites the same key, so nothing needs removing between cases.
        setRadio(1, {{"TrxInterfaceIndex", c.link}});
        auto e = make(c.model);
        e->initTrx();
        EXPECT_EQ(e->pollIntervalMs(), c.pollMs) << c.model << " link " << c.link;
        EXPECT_EQ(e->meterIntervalMs(), c.meterMs) << c.model << " link " << c.link;
    }
}

TEST_F(IcomEngineTest, settingsTable)
{
    // The values are written as settings of radio 1 before the engine is made, and frames is what
    // setMode must then queue on an IC-9700.
    struct Case {
        QVariantMap values;
        const char *mode;
        QStringList frames;
    };
    // The filter index counts from 0 and the radio's filter from 1, so 2 gives "06 03 03"; 5 and
    // -1 are out of range and give filter 2, whereas an unset index gives filter 1. For "Data",
    // AuxFskDataDataModeIdx chooses which setting decides: 0 takes the RTTY one, 2 the PSK one.
    // RTTY index 3 then means mode 01 with the data mode on, and index 0 means mode 04 with it
    // off.
    const QList<Case> cases = {
        {{{"AuxFskDataFilterIdx", 5}}, "CW", {"06 03 02", "1A 06 00 00"}},
        {{{"AuxFskDataFilterIdx", -1}}, "CW", {"06 03 02", "1A 06 00 00"}},
        {{{"AuxFskDataFilterIdx", 2}}, "CW", {"06 03 03", "1A 06 00 00"}},
        {{{"AuxFskDataDataModeIdx", 0}, {"AuxFskDataRttyModeIdx", 3}}, "Data", {"06 01 01", "1A 06 01 01"}},
        {{{"AuxFskDataDataModeIdx", 0}, {"AuxFskDataRttyModeIdx", 0}}, "Data", {"06 04 01", "1A 06 00 00"}},
        {{{"AuxFskDataDataModeIdx", 2}, {"AuxFskDataPskModeIdx", 1}}, "Data", {"06 00 01", "1A 06 01 01"}},
        {{{"IcomAddress", 0x1A2}}, "USB", {"06 01 01", "1A 06 00 00"}},
    };
    for (const Case &c : cases) {
        setRadio(1, c.values);
        auto e = make("IC-9700");
        e->setMode(c.mode, 14000.0);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.mode;
        if (c.values.contains("IcomAddress")) {
            EXPECT_EQ(e->icomAddress(), 0xA2);  // the low 8 bits
        }
        // The settings would otherwise live on into the next case: a filter index of 2 left behind
        // would turn the later "06 01 01" into "06 01 03".
        for (const QString &k : c.values.keys())
            prefs().removeObject(k);
    }
}

// --------------------------------------------------------------- encoders

TEST_F(IcomEngineTest, modeFramesPerModel)
{
    // The frequency is part of the input because "Phone" has no sideband of its own and takes it
    // from the band.
    struct Case {
        const char *model;
        const char *mode;
        double kHz;
        QStringList frames;
    };
    // "Phone" gives LSB (00) at 5000 and 7100 kHz and USB (01) at 14200, and also at 5300, where
    // the 60 m band is an exception to the rule for low bands. The IC-9700 and IC-7300 need two
    // frames, 06 with mode and filter and 1A 06 for the data mode. The IC-705 and IC-7610 put
    // mode, data mode and filter into one 26 00 frame. Names are matched exactly, so "usb" sends
    // nothing.
    const QList<Case> cases = {
        {"IC-9700", "Phone", 5000.0, {"06 00 01", "1A 06 00 00"}},
        {"IC-9700", "Phone", 5300.0, {"06 01 01", "1A 06 00 00"}},
        {"IC-7300", "Phone", 7100.0, {"06 00 01", "1A 06 00 00"}},
        {"IC-7300", "Phone", 14200.0, {"06 01 01", "1A 06 00 00"}},
        {"IC-705", "PSK", 14070.0, {"26 00 01 01 01"}},
        {"IC-7610", "CW-R", 7000.0, {"26 00 07 00 01"}},
        {"IC-705", "DATA-L", 7000.0, {"26 00 00 01 01"}},
        {"IC-9700", "", 7000.0, {}},
        {"IC-9700", "usb", 7000.0, {}},
    };
    for (const Case &c : cases) {
        auto e = make(c.model);
        e->setMode(c.mode, c.kHz);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.model << " " << c.mode;
    }
}

TEST_F(IcomEngineTest, ic7610ModesFollowItsOwnSettings)
{
    // One frame is enough here because the IC-7610 carries mode, data mode and filter together.
    struct Case {
        QVariantMap values;
        const char *mode;
        double kHz;
        const char *frame;  // "" when nothing is sent
    };
    // After 26 00 come mode, data mode and filter. PSK index 1 gives mode 13, index 7 gives mode
    // 00 with data mode 3, and 8 is out of range and falls back to 12, as if unset. "Data" first
    // looks at AuxIC7610DataIdx: 0 uses the FSK setting, 1 the PSK setting, so PSK index 3 ends as
    // "01 02". Filter index 2 is sent as 03, and the invalid index 9 as 02.
    const QList<Case> cases = {
        {{}, "PSK", 14070.0, "26 00 12 00 01"},
        {{{"AuxIC7610PskIdx", 1}}, "PSK", 14070.0, "26 00 13 00 01"},
        {{{"AuxIC7610PskIdx", 7}}, "PSK", 14070.0, "26 00 00 03 01"},
        {{{"AuxIC7610PskIdx", 8}}, "PSK", 14070.0, "26 00 12 00 01"},
        {{{"AuxIC7610FskIdx", 3}}, "RTTY", 14080.0, "26 00 00 02 01"},
        {{{"AuxIC7610FskIdx", 5}}, "RTTY", 14080.0, "26 00 01 01 01"},
        {{{"AuxIC7610DataIdx", 1}, {"AuxIC7610PskIdx", 3}}, "Data", 14070.0, "26 00 01 02 01"},
        {{{"AuxIC7610DataIdx", 0}, {"AuxIC7610FskIdx", 1}}, "Data", 14080.0, "26 00 08 00 01"},
        // WSJT modes: USB, the WSJT data mode, filter 1 whatever the setting.
        {{{"AuxIC7610WsjtIdx", 1}, {"AuxIC7610FilterIdx", 2}}, "WSJT", 14074.0, "26 00 01 02 01"},
        {{{"AuxIC7610WsjtIdx", 2}}, "DATA-U", 14074.0, "26 00 01 03 01"},
        {{{"AuxIC7610FilterIdx", 0}}, "DATA-L", 7074.0, "26 00 00 01 01"},
        {{{"AuxIC7610FilterIdx", 2}}, "Phone", 5350.0, "26 00 01 00 03"},
        {{{"AuxIC7610FilterIdx", 9}}, "Phone", 7100.0, "26 00 00 00 02"},
        // The other models' settings do not steer the IC-7610.
        {{{"AuxFskDataPskModeIdx", 1}, {"AuxFskDataFilterIdx", 0}}, "PSK", 14070.0, "26 00 12 00 01"},
        {{}, "FT8", 14074.0, ""},
    };
    for (const Case &c : cases) {
        setRadio(1, c.values);
        auto e = make("IC-7610");
        e->setMode(c.mode, c.kHz);
        // An empty frame text stands for an empty queue. It must become a list without entries,
        // because a list holding one empty string would not be equal to it.
        EXPECT_EQ(bodies(e->queuedFrames()), c.frame[0] ? QStringList{c.frame} : QStringList{}) << c.mode;
        for (const QString &k : c.values.keys())
            prefs().removeObject(k);
    }
}

// The IC-7610 may drop a mode command while busy: each one leaves three
// times (at once past the queue, from the queue, and queued again 0.1 s on).
// Its sub receiver's own short table knows five names.
TEST_F(IcomEngineTest, ic7610ModeCommandsRepeatAndTheSubReceiverHasItsShortTable)
{
    auto e = make("IC-7610");
    e->setMode(QStringLiteral("CW"), 7010.0);
    // The copy that bypasses the queue does not show here, so the queue holds one frame now and a
    // second one after the delay.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"26 00 03 00 01"}));
    // Stopping at 99 ms and then moving 1 ms pins the repeat to exactly 100 ms; a repeat that came
    // early would already show as a second frame. No start was made, so no send tick empties the
    // queue meanwhile.
    clock.advance(99);
    EXPECT_EQ(e->queuedFrames().size(), 1u);
    clock.advance(1);
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"26 00 03 00 01", "26 00 03 00 01"}));

    // Same shape as the main receiver's table, but the calls go to setModeB and the frames start
    // with 26 01.
    struct Case {
        QVariantMap values;
        const char *mode;
        double kHz;
        const char *frame;  // "" when nothing is sent
    };
    // At 5357 kHz "Phone" gives LSB (00), while setMode gives USB at 5350 kHz. The filter, data,
    // PSK and FSK settings act as they do for the main receiver: data index 1 with PSK index 3
    // again ends as "01 02". "USB" and "FM" are not in this table and queue nothing, not even the
    // repeat.
    const QList<Case> cases = {
        {{}, "Phone", 5357.0, "26 01 00 00 01"},  // no 60 m rule here
        {{}, "Phone", 14200.0, "26 01 01 00 01"},
        {{{"AuxIC7610FilterIdx", 2}}, "CW", 7010.0, "26 01 03 00 03"},
        {{{"AuxIC7610DataIdx", 1}, {"AuxIC7610PskIdx", 3}}, "Data", 14070.0, "26 01 01 02 01"},
        {{{"AuxIC7610FskIdx", 1}}, "RTTY", 14080.0, "26 01 08 00 01"},
        {{}, "USB", 14200.0, ""},
        {{}, "FM", 29600.0, ""},
    };
    for (const Case &c : cases) {
        setRadio(1, c.values);
        auto b = make("IC-7610");
        b->setModeB(QString::fromLatin1(c.mode), c.kHz);
        EXPECT_EQ(bodies(b->queuedFrames()), c.frame[0] ? QStringList{c.frame} : QStringList{}) << c.mode;
        for (const QString &k : c.values.keys())
            prefs().removeObject(k);
    }
}

// The mode of the other VFO: each model takes its own names.
TEST_F(IcomEngineTest, otherVfoModeNamesPerModel)
{
    // Each case uses a new engine with default settings, so the filter byte in the frames that are
    // sent is 01.
    struct Case {
        const char *model, *mode;
        double kHz;
        const char *frame;  // "" when nothing is sent
    };
    // The tables differ in both directions: "USB" works on the IC-9700 but not on the IC-7300, and
    // "Phone" works on the IC-9700 but not on the IC-705. "Data" on the IC-7300 becomes mode 04
    // with the data mode off. The IC-9700's "Phone" at 5300 kHz is LSB here, though setMode sends
    // USB for the same frequency.
    const QList<Case> cases = {
        {"IC-9700", "USB", 145000.0, "26 01 01 00 01"}, {"IC-9700", "FM", 145000.0, "26 01 05 00 01"},
        {"IC-9700", "Phone", 5300.0, "26 01 00 00 01"}, {"IC-9700", "AM", 145000.0, ""},
        {"IC-9700", "DATA-U", 145000.0, ""},            {"IC-7300", "CW", 7010.0, "26 01 03 00 01"},
        {"IC-7300", "Data", 14080.0, "26 01 04 00 01"}, {"IC-7300", "USB", 14200.0, ""},
        {"IC-7300", "FM", 29600.0, ""},                 {"IC-705", "AM", 7100.0, "26 01 02 00 01"},
        {"IC-705", "DATA-U", 14074.0, "26 01 01 01 01"}, {"IC-705", "Phone", 7100.0, ""},
    };
    for (const Case &c : cases) {
        auto e = make(c.model);
        e->setModeB(QString::fromLatin1(c.mode), c.kHz);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frame[0] ? QStringList{c.frame} : QStringList{})
            << c.model << " " << c.mode;
    }
}

// IC-7300: a change of the data mode asks for mode and frequency again (the
// logbook's mode text follows it); a cut-short transceive report still holds
// the scope picture.
TEST_F(IcomEngineTest, ic7300DataModeChangeAsksAgainAndShortReportsHoldTheScope)
{
    auto e = make("IC-7300");
    // The data mode starts as off, so a report of 01 is a change and queues the reads 03 and 04.
    // The next report says 02, which is also on, so the queue stays at two frames.
    feed(*e, {"1A 06 01 01"});
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"03", "04"}));
    feed(*e, {"1A 06 02 01"});  // still on: nothing asked
    EXPECT_EQ(e->queuedFrames().size(), 2u);
    // A second engine is made after this so that the setting is there from its beginning and its
    // queue starts empty.
    prefs().setBool(QStringLiteral("IC7300_AutoHold"), true);
    auto h = make("IC-7300");
    feed(*h, {"00 00 10"});
    // The report 00 carries two bytes where a frequency needs five, so no frequency can be read
    // from it. That the radio reported at all is enough to send the hold frame.
    EXPECT_EQ(bodies(h->queuedFrames()), QStringList({"27 17 00 01"}));
    feed(*h, {"03 00"});
    EXPECT_EQ(h->queuedFrames().size(), 1u) << "a read reply never holds the scope";
}

// Commander clients: split off is simplex on the IC-9700 (its client split
// is satellite mode), and an uplink set in satellite mode ends the refresh.
TEST_F(IcomEngineTest, commanderSplitOffAndSatelliteUplink)
{
    auto e = make("IC-9700");
    e->addDataToSend(e->frame(fromHex("03")));
    e->cmdrSetSplitOff();
    // The frame goes to the head of the queue, before the 03 that was already waiting. The IC-705
    // gets 0F 00 for the same call.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"0F 10", "03"}));
    auto o = make("IC-705");
    o->cmdrSetSplitOff();
    EXPECT_EQ(bodies(o->queuedFrames()), QStringList({"0F 00"}));

    auto s = make("IC-9700");
    // Satellite mode is switched on by a report from the radio, not by a command, because the
    // engine decides by the state it has decoded.
    feed(*s, {"16 5A 01"});
    s->setSatRefresh(true);
    ASSERT_TRUE(s->satRefreshOn());
    // Empties the queue so that the comparison below sees just the frames of the uplink call. The
    // loop ends because each call takes one frame out.
    while (!s->queuedFrames().empty())
        s->sendDataToTrx();
    s->cmdrSetFrequencyB(435000.0);
    EXPECT_FALSE(s->satRefreshOn());
    // The uplink band is selected, gets its frequency, and the first band is selected again, so
    // these three must stay in this order. The frequency is BCD with the lowest digits first:
    // 435,000,000 Hz is sent as 00 00 00 35 04.
    EXPECT_EQ(bodies(s->queuedFrames()), QStringList({"07 D1", "05 00 00 00 35 04", "07 D0"}));
}

// The sub receiver's frequency has no lower limit on the IC-7610.
TEST_F(IcomEngineTest, ic7610SubFrequencyHasNoLowerLimit)
{
    auto e = make("IC-7610");
    e->setVfoB(0.0);
    e->setVfoB(-1.0);
    // Zero is sent as five zero bytes and -1 is refused, so the list holds one frame and not two.
    // The IC-9700 refuses the zero as well.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"25 01 00 00 00 00 00"}));
    auto o = make("IC-9700");
    o->setVfoB(0.0);
    EXPECT_TRUE(o->queuedFrames().empty());
}

TEST_F(IcomEngineTest, ic7610AsksForTheTimeServerFifteenSecondsAfterTheStart)
{
    auto e = make("IC-7610");
    e->initTrx();
    // initTrx itself queues a 1A 08, but the send timer has taken that one out by now. The frame
    // that appears 10 ms later is therefore a new request, made at 15,000 ms.
    clock.advance(14990);
    EXPECT_FALSE(bodies(e->queuedFrames()).contains("1A 08"));
    clock.advance(10);
    EXPECT_TRUE(bodies(e->queuedFrames()).contains("1A 08"));
    e->deinitTrx();
    // No timer may be left on the clock after deinitTrx, or its callback could later reach an
    // engine that no longer exists.
    EXPECT_EQ(clock.activeTimers(), 0);
}

// Replies that carry no value: the receiver's frequency or mode becomes
// unknown; a cut-short transceive report still holds the scope picture.
TEST_F(IcomEngineTest, ic7610RepliesWithoutAValue)
{
    auto e = make("IC-7610");
    // Gives both receivers a known frequency and the main one a mode first, so that the changes to
    // unknown below are real changes and not the starting state.
    feed(*e, {"25 00 00 00 07 14 00", "25 01 00 00 25 14 00", "26 00 03 00 02"});
    EXPECT_FALSE(e->state().noActiveQrg);
    feed(*e, {"25 00 FF"});
    // The frequency is cleared to 0 and the flag is set with it, so code that reads either one
    // sees that there is no value. A later full reply clears the flag again.
    EXPECT_EQ(e->state().activeFrequency, 0.0);
    EXPECT_TRUE(e->state().noActiveQrg);
    feed(*e, {"25 01"});
    EXPECT_TRUE(e->state().noInactiveQrg);
    feed(*e, {"25 00 00 00 07 14 00", "25 01 00 00 25 14 00"});
    EXPECT_FALSE(e->state().noActiveQrg);
    EXPECT_FALSE(e->state().noInactiveQrg);
    feed(*e, {"26 00 FF"});
    // 255 and 9 are the values that stand for an unknown mode and an unknown filter; both change
    // together on the one reply.
    EXPECT_EQ(e->state().modeXactive, 255);
    EXPECT_EQ(e->state().filterXactive, 9);

    // The engine already exists when this is switched on and nothing is reloaded, so the setting
    // takes effect when a report arrives.
    prefs().setBool(QStringLiteral("IC7610_AutoHold"), true);
    feed(*e, {"27 14 00 00", "00 00 10"});
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"27 17 00 01"}));
    clock.advance(500);
    // The hold is temporary: 500 ms after the report a second frame with 00 releases the scope
    // picture again.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"27 17 00 01", "27 17 00 00"}));
}

// Replies about one receiver (29 00 main, 29 01 sub): PBT, notch position,
// filter width and AGC time constant reach that receiver's read-outs.
TEST_F(IcomEngineTest, ic7610ReceiverRepliesReachEachReceiver)
{
    auto e = make("IC-7610");
    // 29 00 or 29 01 stands in front of an ordinary reply and says whose it is. The digits are
    // BCD: "1A 03 40" is width index 40 and "14 07 01 28" is level 128. Mode reports for both
    // receivers come first, as these commands are read for a receiver in a known mode.
    feed(*e, {"26 00 01 00 01", "26 01 00 00 01", "29 00 1A 03 09", "29 01 1A 03 40", "29 00 1A 04 13",
              "29 01 1A 04 00", "29 00 14 07 01 28", "29 01 14 08 00 50", "29 00 16 48 01", "29 00 16 41 00",
              "29 00 14 0D 01 38", "29 01 16 48 00"});
    const IcomRadioState &s = e->state();
    EXPECT_EQ(s.filterWidthIndex, 9);
    EXPECT_EQ(s.filterWidthIndexSub, 40);
    // Index 13 is the top of the time-constant table and reads 6.0 s, while index 0 means that the
    // AGC is off.
    EXPECT_EQ(agcText7610(s, false), QStringLiteral("AGC: 6.0 s"));
    EXPECT_EQ(agcText7610(s, true), QStringLiteral("AGC: Off"));
    EXPECT_EQ(s.levels.value(0x07), 128);
    EXPECT_EQ(s.subLevels.value(0x08), 50);
    EXPECT_FALSE(s.levels.contains(0x08)) << "the sub receiver's PBT is not the main one's";
    // cwLsb is fed to the radio state through setting 62, where 00 means that CW is received on
    // the lower side.
    struct Case {
        const char *mode;
        bool cwLsb;
        const char *text;
    };
    // The notch level is 138 throughout and lies 200 Hz from the centre. In the voice modes the
    // centre is 1500 Hz, so USB reads 1700 and LSB, being mirrored, 1300. CW shows the offset
    // itself: +200 on the upper side and -200 on the lower. CW-R on the lower side is mirrored
    // twice and ends at +200 again.
    for (const Case &c : {Case{"USB", false, "MN: 1700 Hz"}, Case{"LSB", false, "MN: 1300 Hz"},
                          Case{"PSK-R", false, "MN: 1300 Hz"}, Case{"CW", false, "Notch: +200 Hz"},
                          Case{"CW", true, "Notch: -200 Hz"}, Case{"CW-R", true, "Notch: +200 Hz"}}) {
        feed(*e, {c.cwLsb ? "1A 05 00 62 00" : "1A 05 00 62 01"});
        EXPECT_EQ(notchText7610(s, false, QLatin1String(c.mode)), QLatin1String(c.text)) << c.mode << c.cwLsb;
    }
    EXPECT_EQ(notchText7610(s, true, QStringLiteral("LSB")), QStringLiteral("Notch: Off"));
    // The main manual notch is still on from the earlier reply, so this also shows that the
    // automatic notch wins in the text when both are on.
    feed(*e, {"29 00 16 41 01"});
    EXPECT_EQ(notchText7610(s, false, QStringLiteral("USB")), QStringLiteral("Notch: Auto"));
    // Values the IC-7610 has no key for change nothing.
    feed(*e, {"16 02 01", "16 02 03", "16 12 02", "16 12 00", "16 12 04"});
    // The preamp value 3 leaves the 1 before it standing, and the AGC values 0 and 4 leave the 2.
    // An unknown value keeps the last good one and does not reset the switch.
    EXPECT_EQ(s.switches.value(0x02), 1);
    EXPECT_EQ(s.switches.value(0x12), 2);
    // Another radio's 29 frame, or a third receiver, changes nothing.
    feed(*e, {"29 02 1A 03 05"});
    // 29 02 names neither of the two receivers, so the width of 9 reported for the main one has to
    // survive.
    EXPECT_EQ(s.filterWidthIndex, 9);
    auto other = make("IC-7300");
    feed(*other, {"29 00 1A 03 05"});
    // -1 is the starting value, for a width that has not been reported. The IC-7300 does not
    // unpack a 29 frame into its own state.
    EXPECT_EQ(other->state().filterWidthIndex, -1);
}

// A tuning-step code beyond the model's table is selected as reported but
// keeps the knob's step; an AGC time-constant index above 13 changes nothing.
TEST_F(IcomEngineTest, codesBeyondTheTablesKeepTheStepAndTheAgc)
{
    // valid is a code inside the model's table and beyond one past its end; kHz is the step of the
    // valid code, which has to remain in force.
    struct Case {
        const char *model;
        const char *valid, *beyond;
        int beyondCode;
        double kHz;
    };
    // Codes are BCD, so "10 12" is code 12 and not 18. On the IC-9700 code 5 sets 6.25 kHz; code
    // 12 is then stored as the selected step, but it has no entry in the table, and the knob goes
    // on with 6.25.
    for (const Case c : {Case{"IC-9700", "10 05", "10 12", 12, 6.25}, Case{"IC-705", "10 07", "10 14", 14, 9.0},
                         Case{"IC-7300", "10 05", "10 09", 9, 10.0}, Case{"IC-7610", "10 03", "10 09", 9, 5.0}}) {
        SCOPED_TRACE(c.model);
        auto e = make(c.model);
        feed(*e, {c.valid, c.beyond});
        EXPECT_EQ(e->state().tuningStep, c.beyondCode);
        EXPECT_DOUBLE_EQ(e->tuningStepKhz(), c.kHz);
        // The index is BCD too: 05 is taken, 14 lies above the last entry 13 and leaves 5 in
        // place.
        feed(*e, {"1A 04 05", "1A 04 14"});
        EXPECT_EQ(e->state().agcTimeIndex, 5);
    }
    auto e = make("IC-7610");
    // The sub receiver has an index of its own with the same limit: 7 is kept when 20 arrives, and
    // its text is 1.6 s.
    feed(*e, {"29 01 1A 04 07", "29 01 1A 04 20"});
    EXPECT_EQ(e->state().agcTimeIndexSub, 7);
    EXPECT_EQ(agcText7610(e->state(), true), QStringLiteral("AGC: 1.6 s"));
}

// A new span of the sub scope restores its reference for that span.
TEST_F(IcomEngineTest, ic7610SubScopeSpanRestoresItsReference)
{
    prefs().setBool(QStringLiteral("IC7610_SetReferenceSpan"), true);
    auto e = make("IC-7610");
    feed(*e, {"27 15 01 00 25 00 00 00"});
    // The reply gives the span to one side of the centre, lowest digits first: 00 25 00 00 00 is
    // 2,500 Hz. The state holds the full width, twice that, which is 5.0 kHz.
    EXPECT_DOUBLE_EQ(e->state().scopeSpanSubKHz, 5.0);
    clock.advance(1100);
    // filter matches on part of the text, so this counts frames that carry any reference value for
    // the sub scope. One, and not several, must have been queued once the delay has run.
    EXPECT_TRUE(bodies(e->queuedFrames()).filter(QStringLiteral("27 19 01")).size() == 1);
}

TEST_F(IcomEngineTest, ic7610SpotTuningPicksTheReceiver)
{
    // state holds the reports that put the radio into its situation before the spot is clicked,
    // and keys holds the modifier keys held during the click.
    struct Case {
        const char *name;
        std::vector<const char *> state;  // reports before the spot
        quint64 keys;
        const char *mode, *note;
        QStringList frames;
    };
    // The mode is sent before the frequency; 14025 kHz is sent as 00 50 02 14 00. The sub receiver
    // takes the spot when it is selected and dual watch is on, otherwise the main one does. Alt
    // first switches dual watch on, as the sub receiver needs it. Control forces the main receiver
    // and ends with 0F 00 even though no split was reported.
    const QList<Case> cases = {
        {"main", {}, 0, "CW", "", {"26 00 03 00 01", "25 00 00 50 02 14 00"}},
        {"FT8 from a spot with a note", {}, 0, "FT8", "x", {"26 00 01 01 01", "25 00 00 40 07 14 00"}},
        {"split on is switched off", {"0F 01"}, 0, "CW", "", {"26 00 03 00 01", "25 00 00 50 02 14 00", "0F 00"}},
        {"sub selected with dual watch", {"07 D2 01", "07 C2 01"}, 0, "CW", "",
         {"26 01 03 00 01", "25 01 00 50 02 14 00"}},
        {"sub selected, dual watch off", {"07 D2 01", "07 C2 00"}, 0, "CW", "",
         {"26 00 03 00 01", "25 00 00 50 02 14 00"}},
        {"alt key: dual watch on, then the sub", {"07 C2 00"}, quint64(Qt::AltModifier), "CW", "",
         {"07 C2 01", "26 01 03 00 01", "25 01 00 50 02 14 00"}},
        {"control key: the main receiver", {"07 D2 01", "07 C2 01"}, quint64(Qt::ControlModifier), "CW", "",
         {"26 00 03 00 01", "25 00 00 50 02 14 00", "0F 00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto e = make("IC-7610");
        e->setIsActiveTrx(true);
        for (const char *r : c.state)
            feed(*e, {r});
        common::OneDxSpotClass spot;
        // The comparison goes through QByteArray to compare the text; == on two C strings would
        // compare their addresses.
        spot.qrg = QByteArray(c.mode) == "FT8" ? 14074.0 : 14025.0;
        spot.mode = QString::fromLatin1(c.mode);
        spot.note = QString::fromLatin1(c.note);
        spot.doubleClickModifierFlags = c.keys;
        e->setTrx(spot);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames);
    }
}

// Below 10 kHz only the IC-705 takes a frequency for its selected VFO.
TEST_F(IcomEngineTest, frequenciesBelowTenKilohertzAreRefusedButOnTheIc705)
{
    // The frequency goes to setVFOA in kHz, and an empty list means that it was refused.
    struct Case {
        const char *model;
        double kHz;
        QStringList frames;
    };
    // 9.9 kHz is 9,900 Hz, which the IC-705 sends as 00 99 00 00 00. Negative values are refused
    // on the IC-705 as well. 1e9 kHz is 10 to the power of 12 Hz, too long for the ten digits of
    // the five BCD bytes, so it has to be refused and not cut down to a wrong frequency.
    const QList<Case> cases = {
        {"IC-9700", 14074.0, {"05 00 40 07 14 00"}}, {"IC-9700", 145500.0, {"05 00 00 50 45 01"}},
        {"IC-7300", 9.9, {}},                        {"IC-9700", 9.9, {}},
        {"IC-705", 9.9, {"25 00 00 99 00 00 00"}},   {"IC-7610", 9.9, {}},
        {"IC-705", -1.0, {}},
        {"IC-705", 7074.0, {"25 00 00 40 07 07 00"}}, {"IC-7610", -3.0, {}},
        {"IC-7300", 1e9, {}},
    };
    for (const Case &c : cases) {
        auto e = make(c.model);
        e->setVFOA(c.kHz);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.model << " " << c.kHz;
    }
}

// The USB knob and the scope's wheel: the tuned frequency goes out at once and
// the radio's reports do not pull it back while the knob turns.
TEST_F(IcomEngineTest, knobStepsGoOutAtOnceAndReportsWaitUntilTheKnobRests)
{
    for (const char *model : {"IC-7300", "IC-9700", "IC-705", "IC-7610"}) {
        SCOPED_TRACE(model);
        auto e = make(model);
        for (const CatOp op : {CatOp::MainScrolledUpDn, CatOp::SubScrolledUpDn, CatOp::TogglePtt})
            EXPECT_TRUE(e->supports(op));
    }
    auto e = make("IC-7300");
    feed(*e, {"00 00 40 07 14 00"});  // 14,074.000 kHz
    ASSERT_EQ(e->state().activeFrequency, 14074.0);
    // The wheel reports fractions, which are rounded to whole steps: 2.6 becomes 3 steps of 10 Hz
    // and so 14074.03. The state changes before the radio has answered.
    e->mainScrolledUpDn(2.6f);  // three 10 Hz steps
    EXPECT_EQ(e->state().activeFrequency, 14074.03);
    e->mainScrolledUpDn(1.0f);
    EXPECT_EQ(e->state().activeFrequency, 14074.04);
    const QStringList sent = bodies(e->queuedFrames());
    ASSERT_GE(sent.size(), 2);
    // 14,074,040 Hz has to be among the frames sent, as 40 40 07 14 00, lowest digits first.
    EXPECT_TRUE(sent.contains(QStringLiteral("05 40 40 07 14 00"))) << sent.join(u'|').toStdString();
    // A poll answered with the old frequency while the knob turns leaves the tuned one.
    feed(*e, {"03 00 40 07 14 00"});
    // The poll reply still says 14074.00 because it was on its way while the knob turned. Taking
    // it would make the display jump back and start the next knob step from the wrong place.
    EXPECT_EQ(e->state().activeFrequency, 14074.04);
    // Just over one second after the last step, the radio's word counts again and the same reply
    // is now accepted.
    clock.advance(1001);
    feed(*e, {"03 00 40 07 14 00"});
    EXPECT_EQ(e->state().activeFrequency, 14074.0);
    // Below 100 kHz the knob does nothing.
    auto idle = make("IC-7300");
    // No frequency has been reported to this engine, so it still stands at 0. A step from there
    // would send the radio to a frequency nobody chose.
    idle->mainScrolledUpDn(5.0f);
    EXPECT_TRUE(idle->queuedFrames().empty());
    // The knob's PTT key asks for the opposite of what the radio last said.
    auto k = make("IC-7300");
    k->togglePtt();
    EXPECT_TRUE(bodies(k->queuedFrames()).contains(QStringLiteral("1C 00 01")));
    // The key press alone does not change pttIsOn; this report does. Without it the second press
    // would ask for transmit once more.
    feed(*k, {"1C 00 01"});
    ASSERT_TRUE(k->state().pttIsOn);
    k->togglePtt();
    EXPECT_TRUE(bodies(k->queuedFrames()).contains(QStringLiteral("1C 00 00")));
    // The IC-7610's sub wheel moves the logbook's split frequency, with split on only.
    QList<double> vfoB;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewVFO_B_FromTrx_1,
                                                              [&](const QVariant &v) { vfoB << v.toDouble(); });
    auto big = make("IC-7610");
    feed(*big, {"10 01", "25 01 00 00 02 07 00"});  // 100 Hz steps, sub 7,020 kHz
    // Reports can post the frequency themselves, so the list is emptied before each turn of the
    // wheel and holds just what that turn posts.
    vfoB.clear();
    big->subScrolledUpDn(1.0f);
    EXPECT_TRUE(vfoB.isEmpty());
    feed(*big, {"0F 01"});
    vfoB.clear();
    big->subScrolledUpDn(1.0f);
    // 7020.2 and not 7020.1: the first turn, made with split off, moved the sub receiver by 100 Hz
    // without posting it, and this second one moves it by another 100.
    EXPECT_EQ(vfoB, QList<double>({7020.2}));
}

// The 8.33 kHz channel rule of the wheel: the IC-705 on both VFOs, the
// IC-7300 on its other VFO; the IC-7610's sub receiver lands on its step (a
// 9 kHz step is no air-band channel).
TEST_F(IcomEngineTest, wheelSnapsToThirdsOnlyWhereTheRadioHasAirBandChannels)
{
    // main chooses the wheel that is turned and, with it, the frequency that is compared.
    struct Case {
        const char *model;
        std::initializer_list<const char *> reports;
        bool main;
        double expected;
    };
    // Step code 4 on the IC-7610 is 9 kHz. From 1000.5 kHz one step up lands on the next multiple
    // of 9, which is 112 times 9 or 1008, and not on 1009.5. On the IC-705 code 6 is the 8.33 kHz
    // raster, where one step from 118000 is a third of 25 kHz, hence 118008.333.
    const Case cases[] = {
        {"IC-7610", {"10 04", "25 01 00 05 00 01 00"}, false, 1008.0},
        {"IC-7610", {"10 04", "25 00 00 05 00 01 00"}, true, 1008.0},
        {"IC-705", {"10 06", "25 00 00 00 00 18 01"}, true, 118008.333},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        auto e = make(c.model);
        feed(*e, c.reports);
        c.main ? e->mainScrolledUpDn(1.0f) : e->subScrolledUpDn(1.0f);
        EXPECT_NEAR(c.main ? e->state().activeFrequency : e->state().inactiveFrequency, c.expected, 1e-6);
    }
}

TEST_F(IcomEngineTest, spotTuningSubtractsTheTransverterOffsetAndSendsNothingBelowZero)
{
    // Both the menu switch and the offset are needed for the transverter to count, and both are
    // set before the engine is made.
    menu["menuTrxXvtr_1"] = true;
    setRadio(1, {{"XvtrOffset", 116000.0}});
    auto e = make("IC-705");
    common::OneDxSpotClass spot;
    spot.qrg = 144174.0;
    spot.mode = QStringLiteral("USB");
    e->setTrx(spot);
    EXPECT_TRUE(e->queuedFrames().empty()) << "not the active radio";
    e->setIsActiveTrx(true);
    e->setTrx(spot);
    // 144174 less 116000 is 28174 kHz, sent as 00 40 17 28 00. Split is switched off after that,
    // and the two reads at the end fetch what the radio really took.
    EXPECT_EQ(bodies(e->queuedFrames()),
              QStringList({"26 00 01 00 01", "25 00 00 40 17 28 00", "0F 00", "25 00", "26 00"}));
    auto hf = make("IC-705");
    hf->setIsActiveTrx(true);
    // 14074 less 116000 is negative. The spot is dropped as a whole, so the mode is not changed
    // either.
    spot.qrg = 14074.0;  // an HF spot while the transverter is on
    hf->setTrx(spot);
    EXPECT_TRUE(hf->queuedFrames().empty());
}

TEST_F(IcomEngineTest, splitPttAndVoiceMemoryFrames)
{
    auto i9700 = make("IC-9700");
    i9700->addDataToSend(i9700->frame(fromHex("03")));
    i9700->setSplitOn();
    i9700->switchPtt(true);
    i9700->startVoicePlayer(3);
    i9700->startVoicePlayer(9);
    // The list shows both ends of the queue. Split is added at the tail in its own order, after
    // the waiting 03; keying and the voice memory go to the head, the later one first. Memory 9
    // does not exist and adds nothing.
    EXPECT_EQ(bodies(i9700->queuedFrames()),
              QStringList({"28 00 03", "1C 00 01", "03", "07 A0", "07 00", "0F 01"}));
    auto i7300 = make("IC-7300");
    i7300->addDataToSend(i7300->frame(fromHex("03")));
    i7300->switchPtt(true);  // the IC-7300 keys in order
    EXPECT_EQ(bodies(i7300->queuedFrames()), QStringList({"03", "1C 00 01"}));
    auto i7610 = make("IC-7610");
    i7610->setSplitOn();
    // The IC-7610 copies its frequency with 07 B1 where the IC-9700 uses 07 A0; the other two
    // frames are the same.
    EXPECT_EQ(bodies(i7610->queuedFrames()), QStringList({"07 B1", "07 00", "0F 01"}));
}

// --------------------------------------------------------------------- CW

TEST(IcomCwSpeedTest, readBackIsTheInverseOfTheSetting)
{
    // All 43 speeds have to survive the way to a level and back. If rounding lost one, the speed
    // shown would jump by one as soon as the radio reported it.
    for (int wpm = 6; wpm <= 48; ++wpm)
        EXPECT_EQ(civ::wpmForLevel(civ::levelForWpm(wpm)), wpm) << wpm;
    // 30 wpm is 24 of the 42 steps above 6, and 24 times 255 divided by 42 is 145.7, held as 146.
    // The two ends of the level range, 0 and 255, give 6 and 48.
    EXPECT_EQ(civ::levelForWpm(30), 146);
    EXPECT_EQ(civ::wpmForLevel(146), 30);
    EXPECT_EQ(civ::wpmForLevel(255), 48);
    EXPECT_EQ(civ::wpmForLevel(0), 6);
}

TEST_F(IcomEngineTest, cwTextLeavesInPiecesOfEightTwoSecondsApartAndCancelLeavesTheStop)
{
    prefs().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    auto e = make("IC-9700");
    e->setIsActiveTrx(true);
    e->sendCw("CQ TEST DE DL1ABC <WPM +4>K");
    // The first eight characters, "CQ TEST " with its closing space, leave at once. The tag <WPM
    // +4> is taken out and keyed as nothing, so "DE DL1AB" and "C K" remain for the two later
    // pieces.
    EXPECT_EQ(bodies(e->cwFrames()), QStringList({"17 43 51 20 54 45 53 54 20"}));
    clock.advance(2000);
    EXPECT_EQ(e->cwFrames().size(), 2u);
    clock.advance(2000);
    EXPECT_EQ(bodies(e->cwFrames()).last(), "17 43 20 4B");  // "C K"
    // Three more pauses pass without a fourth frame, so the timer ends with the text and does not
    // go on sending empty pieces.
    clock.advance(6000);
    EXPECT_EQ(e->cwFrames().size(), 3u);

    auto c = make("IC-705");
    c->setIsActiveTrx(true);
    c->sendCw("ÄTEST ÜBER");  // characters the radio cannot key are left out
    EXPECT_EQ(bodies(c->cwFrames()), QStringList({"17 54 45 53 54 20 42 45 52"}));
    // Ten digits make two pieces, of which the second is still waiting for its timer when the text
    // is cancelled.
    c->sendCw("1234567890");
    c->cancelCW();
    EXPECT_EQ(bodies(c->cwFrames()), QStringList({"17 FF"}));
    // The stop for the voice memory goes along in the ordinary queue, while the CW stop 17 FF has
    // replaced the text in the CW queue.
    EXPECT_EQ(bodies(c->queuedFrames()), QStringList({"28 00 00"}));
    // Two pauses later the stop is still the only frame, so the waiting "90" was dropped as well.
    // Otherwise the radio would start keying again after the stop.
    clock.advance(4000);
    EXPECT_EQ(c->cwFrames().size(), 1u);
}

TEST_F(IcomEngineTest, keyerMemoryWritesAndSpeed)
{
    prefs().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    auto e = make("IC-7300");
    e->setIsActiveTrx(true);
    struct Case {
        QString text;
        int memory;
        QStringList frames;
    };
    // Text is put into capitals, so "cq test" is stored as 43 51 20 and so on. 80 letters are cut
    // to the 70 a memory holds. An empty text and one with no usable character differ on purpose:
    // the first clears the memory, the second sends nothing so that the old text is not wiped by
    // accident. Memory 9 does not exist.
    const QList<Case> cases = {
        {"cq test", 1, {"1A 02 01 43 51 20 54 45 53 54"}},
        {QString(80, u'e'), 2, {"1A 02 02 " + QStringList(QList<QString>(70, "45")).join(' ')}},
        {"ÄÖÜ", 3, {}},      // nothing the radio can key: its memory stays
        {"", 4, {"1A 02 04"}},  // the user cleared it
        {"X", 9, {}},
    };
    for (const Case &c : cases) {
        // This engine is never made the active radio; writing a memory does not depend on it.
        auto m = make("IC-7300");
        m->writeCwText(c.text, c.memory);
        EXPECT_EQ(bodies(m->queuedFrames()), c.frames) << c.text.toStdString();
    }
    e->setCwSpeed(30);
    e->setCwSpeed(60);
    // 30 wpm is level 146, sent as 01 46. 60 wpm lies above the range and is held at the top level
    // 255, sent as 02 55.
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"14 0C 01 46", "14 0C 02 55"}));
}

TEST_F(IcomEngineTest, voiceKeyerSourceIndexZeroMeansNoSwitching)
{
    // normal and keyer are the two source indexes from the settings; value is 1 when the voice
    // keyer starts and 0 when it ends.
    struct Case {
        const char *model;
        int normal, keyer, value;
        QStringList frames;
    };
    // The radio counts its sources from 0 and the setting from 1, with 0 kept for no switching:
    // keyer index 3 is sent as 02 and normal index 1 as 00. With normal at 0 nothing is sent even
    // when the keyer has an index, since the old source could not be restored afterwards.
    const QList<Case> cases = {
        {"IC-9700", 0, 2, 1, {}},
        {"IC-9700", 1, 3, 1, {"1A 05 01 15 02"}},
        {"IC-9700", 1, 3, 0, {"1A 05 01 15 00"}},
        {"IC-705", 2, 4, 1, {"1A 05 01 18 03"}},
        {"IC-7300", 1, 2, 1, {"1A 05 00 66 01"}},
        {"IC-7610", 1, 2, 1, {"1A 05 00 91 01"}},
    };
    for (const Case &c : cases) {
        // The IC-7610 has its own pair of keys; the other three models share the pair named after
        // the IC-7300.
        const bool i7610 = QLatin1String(c.model) == "IC-7610";
        setRadio(1, {{i7610 ? "IC7610AudioNormal" : "IC7300AudioNormal", c.normal},
                     {i7610 ? "IC7610AudioKeyer" : "IC7300AudioKeyer", c.keyer}});
        auto e = make(c.model);
        e->setIsActiveTrx(true);
        e->switchForVoiceKeyer(c.value);
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.model << " " << c.normal << "/" << c.keyer;
    }
}

// ----------------------------------------------------------------- meters

TEST_F(IcomEngineTest, meterReadsFollowTheTransmitStateAndTheChosenMeter)
{
    // tx is reached by feeding a PTT report, since the meter choice follows the decoded state.
    struct Case {
        bool tx;
        int meter;
        QStringList frames;
    };
    // On receive 15 02 is asked whatever meter is chosen. On transmit meters 0, 1 and 3 map to 15
    // 11, 15 12 and 15 14, while 4 and -1 have no reading and ask for nothing, which keeps the
    // line free.
    const QList<Case> cases = {
        {false, 0, {"15 02"}}, {true, 0, {"15 11"}}, {true, 1, {"15 12"}},
        {true, 3, {"15 14"}},  {true, 4, {}},        {true, -1, {}},
    };
    for (const Case &c : cases) {
        auto e = make("IC-9700");
        if (c.tx)
            feed(*e, {"1C 00 01"});
        e->setMeterSelect(c.meter);
        e->meterTick();
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.tx << " " << c.meter;
    }
    auto paused = make("IC-705");
    // One switch silences both the meter tick and the poll.
    paused->breakPoll_2(true);
    paused->meterTick();
    paused->pollTrx();
    EXPECT_TRUE(paused->queuedFrames().empty());
}

// ------------------------------------------------------------------- polls

TEST_F(IcomEngineTest, pollCyclesAskWhatTheStateNeeds)
{
    // One full IC-9700 cycle with nothing reported yet. The variants below are built from it by
    // adding or inserting reads, so a change to the basic cycle is made in this one place; the
    // satellite cycle is written out by itself.
    const QStringList base9700 = {"07 D2", "03", "04", "1A 06", "25 01", "26 01", "0F", "21 01", "16 5A", "1C 00",
                                  "16 46", "16 47", "1C 03", "11", "16 02", "16 22", "16 41", "16 48", "16 40",
                                  "16 42", "16 43", "1B 01", "1B 00", "10", "16 59", "23 01", "27 10"};
    struct Case {
        const char *name;
        const char *model;
        std::initializer_list<const char *> replies;
        QStringList frames;
    };
    QStringList ssb9700 = base9700;
    ssb9700 << "1A 03" << "14 07" << "14 08" << "1A 04";
    // In satellite mode the reads for the other VFO (25 01 and 26 01), for split (0F) and 1C 03
    // are left out; the order of the rest is unchanged.
    QStringList sat9700 = {"07 D2", "03", "04", "1A 06", "21 01", "16 5A", "1C 00", "16 46", "16 47", "11", "16 02",
                           "16 22", "16 41", "16 48", "16 40", "16 42", "16 43", "1B 01", "1B 00", "10", "16 59",
                           "23 01", "27 10", "1A 03", "14 07", "14 08", "1A 04"};
    QStringList dup9700 = ssb9700;
    // The duplex offset is worth asking for only while duplex is on, and its read has its place
    // straight after 1C 03.
    dup9700.insert(dup9700.indexOf("1C 03") + 1, "0C");
    // Built on the basic list and not the SSB one, because this case reports no mode. The three
    // items 205 to 207 and item 349 are the fixed edges of the band that holds 435 MHz.
    QStringList fixed70cm = base9700;
    fixed70cm << "27 12" << "27 14 00" << "1A 05 02 00" << "27 19 00" << "27 1A 00" << "27 16 00" << "1A 05 02 05"
              << "1A 05 02 06" << "1A 05 02 07" << "1A 05 03 49";
    QStringList gps9700 = base9700;
    gps9700.insert(gps9700.indexOf("27 10"), "23 00");
    // The replies put the radio into a state and the frames are one whole cycle, compared in
    // order. DV adds none of the four SSB reads. On the IC-7300 at 14200 kHz the cycle ends with
    // the edges of that band, items 127 to 129 and 209.
    const QList<Case> cases = {
        {"IC-9700 after start", "IC-9700", {}, base9700},
        {"IC-9700 in SSB", "IC-9700", {"04 01 01"}, ssb9700},
        {"IC-9700 in DV", "IC-9700", {"04 17 01"}, base9700},
        {"IC-9700 satellite", "IC-9700", {"04 01 01", "16 5A 01"}, sat9700},
        {"IC-9700 duplex minus", "IC-9700", {"04 01 01", "0F 11"}, dup9700},
        {"IC-9700 fixed edges on 70 cm", "IC-9700", {"03 00 00 00 35 04", "27 10 01", "27 14 00 01"}, fixed70cm},
        {"IC-9700 GPS receiver", "IC-9700", {"23 01 02"}, gps9700},
        {"IC-7300 on 20 m",
         "IC-7300",
         {"03 00 00 20 14 00", "04 01 01"},
         {"1A 06", "03", "04", "25 01", "26 01", "0F", "21 01", "21 02", "1C 00", "1C 01", "16 46", "16 47", "11",
          "16 02", "16 22", "16 41", "16 48", "16 40", "27 14 00", "1A 05 01 10", "27 19 00", "10", "27 15 00",
          "1A 03", "14 07", "14 08", "1A 04", "1A 05 01 27", "1A 05 01 28", "1A 05 01 29", "1A 05 02 09"}},
    };
    for (const Case &c : cases) {
        auto e = make(c.model);
        feed(*e, c.replies);
        // Called directly and once, so the list is one cycle and no timer or send tick has touched
        // it.
        e->pollTrx();
        EXPECT_EQ(bodies(e->queuedFrames()), c.frames) << c.name;
    }
}

// The IC-7300 asks for a band's edges until its first pair has come.
TEST_F(IcomEngineTest, ic7300ReadsTheEdgesUntilTheBandsFirstPairCame)
{
    auto e = make("IC-7300");
    feed(*e, {"03 00 00 20 14 00"});
    e->pollTrx();
    e->pollTrx();
    // The text matches items 127, 128 and 129 but not the fourth one, 209, so two polls give 2
    // times 3, or 6 frames.
    EXPECT_EQ(bodies(e->queuedFrames()).filter("1A 05 01 2").size(), 6) << "no reply: asked again";
    const QStringList reads = bodies(e->queuedFrames()).filter("1A 05 01 2");
    // Answers the first of the reads with the edges 14.000 and 14.350 MHz, three BCD bytes each
    // with the lowest digits first. The joined string is a temporary that lives until feed
    // returns, so the pointer into it stays valid during the call.
    feed(*e, {(reads.value(0).toStdString() + " 00 00 14 00 35 14").c_str()});
    e->pollTrx();
    EXPECT_EQ(bodies(e->queuedFrames()).filter("1A 05 01 2").size(), 6) << "the first pair came: no more reads";
    // A change of band makes the edges unknown again: 7.1 MHz starts at item 121, where 14.2 MHz
    // started at 127.
    feed(*e, {"03 00 00 10 07 00"});
    e->pollTrx();
    EXPECT_TRUE(bodies(e->queuedFrames()).contains("1A 05 01 21"));  // 7.1 MHz: band 4
}

TEST_F(IcomEngineTest, ic705RotatesFourReadsAndForgetsTheOtherVfo)
{
    auto e = make("IC-705");
    QList<QPair<QString, QString>> seen;
    for (int cycle = 0; cycle < 5; ++cycle) {
        e->pollTrx();
        const QStringList q = bodies(e->queuedFrames());
        // The rotating read at the end is found by its neighbour, as 27 1A 00 stands right before
        // it in each of the cycles.
        const QString tail = q.at(q.indexOf("27 1A 00") + 1);
        seen.append({q.first(), tail});
        // Emptied after each cycle, so that first() and the search above see the new cycle and not
        // an older one.
        while (!e->queuedFrames().empty())
            e->sendDataToTrx();
    }
    // Both places rotate with a period of four, each through its own four reads, and the fifth
    // cycle is equal to the first.
    const QList<QPair<QString, QString>> expected = {
        {"1B 00", "16 5B"}, {"1B 01", "1B 07"}, {"1B 02", "15 15"}, {"1B 07", "10"}, {"1B 00", "16 5B"}};
    EXPECT_EQ(seen, expected);

    // The reading of the other VFO lives for four cycles without a fresh report. The fifth poll
    // sets it to 0, so a frequency the radio has stopped reporting does not stay on display for
    // good.
    auto w = make("IC-705");
    feed(*w, {"25 01 00 00 10 07 00"});
    EXPECT_EQ(w->state().inactiveFrequency, 7100.0);
    for (int cycle = 0; cycle < 4; ++cycle)
        w->pollTrx();
    EXPECT_EQ(w->state().inactiveFrequency, 7100.0);
    w->pollTrx();
    EXPECT_EQ(w->state().inactiveFrequency, 0.0);
}

// What the IC-7610 poll asks of the sub receiver and the sub scope follows
// their state: the sub notch position while its manual notch is on, the
// sweep speed of the scope the radio shows.
TEST_F(IcomEngineTest, ic7610PollAsksWhatTheSubReceiverAndScopeNeed)
{
    // Tests for single reads inside the cycle and not for the whole list, so other reads may be
    // added without touching these cases.
    struct Case {
        const char *name;
        std::initializer_list<const char *> replies;
        QStringList asked, notAsked;
    };
    const QList<Case> cases = {
        {"after start", {}, {"27 1A 00"}, {"27 1A 01", "29 00 14 0D", "29 01 14 0D"}},
        {"sub manual notch on", {"29 01 16 48 01"}, {"29 01 14 0D"}, {"29 00 14 0D"}},
        {"main manual notch on", {"29 00 16 48 01"}, {"29 00 14 0D"}, {"29 01 14 0D"}},
        {"sub scope shown", {"27 12 01"}, {"27 1A 01"}, {"27 1A 00"}},
    };
    for (const Case &c : cases) {
        auto e = make("IC-7610");
        feed(*e, c.replies);
        e->pollTrx();
        const QStringList frames = bodies(e->queuedFrames());
        for (const QString &f : c.asked)
            EXPECT_TRUE(frames.contains(f)) << c.name << ": " << f.toStdString();
        for (const QString &f : c.notAsked)
            EXPECT_FALSE(frames.contains(f)) << c.name << ": " << f.toStdString();
    }
    // Each scope's sweep speed answer is its own.
    auto e = make("IC-7610");
    // The byte after 27 1A names the scope and the next one is its speed, so the two answers must
    // end in different fields.
    feed(*e, {"27 1A 00 01", "27 1A 01 02"});
    EXPECT_EQ(e->state().scopeSpeed, 1);
    EXPECT_EQ(e->state().scopeSpeedSub, 2);
}

TEST_F(IcomEngineTest, ic7610SkipsWholeCyclesWhileMoreThanTenFramesWait)
{
    auto e = make("IC-7610");
    // Eleven waiting frames are one more than the limit. The poll then adds nothing at all, as
    // half a cycle would only lengthen the backlog.
    for (int i = 0; i < 11; ++i)
        e->addDataToSend(e->frame(fromHex("03")));
    e->pollTrx();
    EXPECT_EQ(e->queuedFrames().size(), 11u);
    // With one frame gone exactly ten wait, which is still allowed, and the next poll queues a
    // whole cycle of more than 40 reads.
    e->sendDataToTrx();
    e->pollTrx();
    EXPECT_GT(e->queuedFrames().size(), 10u + 40u);
    EXPECT_EQ(bodies(e->queuedFrames()).last(), "25 01");
}

// ------------------------------------------------------------ decoding

TEST_F(IcomEngineTest, ic9700FrequencySplitAndSatelliteNotifications)
{
    // The log is made before the engine, so nothing that is posted from the first reply on can be
    // missed.
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewSatRxFrequencyFromTrx, notif::DK_OP_QRG,
                                  notif::SplitForTrx_1, notif::DK_RX_QRG, notif::NewModeFromTrx,
                                  notif::NewFrequencyFromTrx_2, notif::NewModeFromTrxForFldigi,
                                  notif::NewVFO_B_FromTrx_1});
    auto e = make("IC-9700");
    feed(*e, {"00 00 50 25 44 01"});
    EXPECT_EQ(e->state().activeFrequency, 144255.0);
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 144255.0);
    EXPECT_EQ(log.last(notif::DK_OP_QRG).toDouble(), 144255.0);
    // -1 tells the listeners that there is no separate downlink; it goes out with an ordinary
    // frequency outside satellite mode.
    EXPECT_EQ(log.last(notif::NewSatRxFrequencyFromTrx).toInt(), -1);
    log.clear();
    feed(*e, {"00 00 50 25 44"});  // too short: nothing
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0);

    feed(*e, {"25 01 00 00 50 45 01", "0F 00"});
    EXPECT_EQ(log.count(notif::NewVFO_B_FromTrx_1), 0) << "only while split is on";
    log.clear();
    feed(*e, {"0F 01"});
    // The difference is own frequency less other VFO: 144255 less 145500 is -1245. It can be
    // posted at once because the other VFO was already stored while split was off.
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), 144255.0 - 145500.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1).toDouble(), 145500.0);
    log.clear();
    // A repeated split-on report is no change and the simplex report has no difference to give, so
    // neither posts one.
    feed(*e, {"0F 01", "0F 10"});
    EXPECT_EQ(log.count(notif::SplitForTrx_1), 0);

    feed(*e, {"16 5A 01"});
    EXPECT_EQ(e->state().splitStatus, 6);
    // In satellite mode 07 D2 says which side the next 03 reply is about: 01 the uplink, 00 the
    // downlink. Each side has its own notification, and DK_OP_QRG is posted once for either.
    feed(*e, {"07 D2 01"});
    log.clear();
    feed(*e, {"03 00 00 50 45 01"});  // uplink
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 145500.0);
    EXPECT_EQ(log.count(notif::NewSatRxFrequencyFromTrx), 0);
    EXPECT_EQ(log.count(notif::DK_OP_QRG), 1);
    feed(*e, {"07 D2 00"});
    log.clear();
    feed(*e, {"03 00 00 80 35 04"});  // downlink
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0);
    EXPECT_EQ(log.last(notif::NewSatRxFrequencyFromTrx).toDouble(), 435800.0);
    EXPECT_EQ(log.count(notif::DK_OP_QRG), 1);

    log.clear();
    // Mode code 06 has no name in the logbook, so the last mode stays as it was; code 17 does have
    // one.
    feed(*e, {"04 06 01"});
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 0);
    feed(*e, {"04 17 01"});
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "DIGITALVOICE");

    auto two = make("IC-9700", 2);
    log.clear();
    feed(*two, {"25 01 00 00 50 45 01", "00 00 50 25 44 01"});
    // Radio 2 posts under its own names. The DK notifications are left to radio 1, or two radios
    // would overwrite each other there.
    EXPECT_EQ(log.count(notif::DK_OP_QRG) + log.count(notif::DK_RX_QRG), 0);
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx_2).toDouble(), 144255.0);
}

TEST_F(IcomEngineTest, modeReportsPerModel)
{
    rigtest::NotificationLog log({notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    // fldigiPosts is counted separately from the text because a post without a mode name and no
    // post at all both read as an empty string.
    struct Case {
        const char *model;
        std::initializer_list<const char *> replies;
        QString logbook, fldigi;
        int fldigiPosts;
    };
    // The data mode joins in the name: mode 01 with the data mode on is "Data-U", and the same
    // report twice posts once on the IC-9700 but every time on the IC-705. On the IC-7300 code 07
    // is plain "CW" for the logbook but "CWR" for fldigi. The IC-7610 tells the PSK codes 12 and
    // 13 apart for fldigi only.
    const QList<Case> cases = {
        {"IC-9700", {"1A 06 01 01", "04 01 01", "04 01 01"}, "Data-U", "PKTUSB", 1},
        {"IC-705", {"26 00 17 00 01", "26 00 17 00 01"}, "DIGITALVOICE", "FM", 2},  // every report
        {"IC-705", {"04 03 01"}, "", "", 0},  // mode only from 26 00
        {"IC-705", {"26 00 12 00 01"}, "", "", 1},  // no PSK on the IC-705: no name, fldigi told all the same
        {"IC-705", {"26 00 22 00 01"}, "", "", 1},
        {"IC-7300", {"01 07 01"}, "CW", "CWR", 1},
        {"IC-7610", {"26 00 00 02 01"}, "Data-L", "PKTLSB", 1},
        {"IC-7610", {"26 01 03 00 01"}, "", "", 0},  // the sub receiver is not selected
        {"IC-7610", {"26 00 12 00 01"}, "PSK", "PKTUSB", 1},
        {"IC-7610", {"26 00 13 00 01"}, "PSK", "PKTLSB", 1},
    };
    for (const Case &c : cases) {
        log.clear();
        auto e = make(c.model);
        feed(*e, c.replies);
        EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), c.logbook) << c.model;
        EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi).toString(), c.fldigi) << c.model;
        EXPECT_EQ(log.count(notif::NewModeFromTrxForFldigi), c.fldigiPosts) << c.model;
    }
}

TEST_F(IcomEngineTest, ic7300PostsOneSetPerChunkAndIc7610FollowsTheSelectedReceiver)
{
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::DK_VFO_A_QRG, notif::DK_VFO_B_QRG,
                                  notif::DK_Sub_QRG, notif::NewVFO_B_FromTrx_1});
    auto e = make("IC-7300");
    // Both frames are joined into one chunk. The IC-7300 engine decodes them all first and posts
    // afterwards, so 14070 is passed over and just 14071 goes out.
    e->newDataFromTrx(fromRadio(*e, "00 00 00 07 14 00") + fromRadio(*e, "00 00 10 07 14 00"));
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>({14071.0}));

    log.clear();
    auto r = make("IC-7610");
    feed(*r, {"25 00 00 00 07 14 00"});
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 14070.0);
    feed(*r, {"25 01 00 00 25 14 00"});
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 1);  // the sub is not selected
    EXPECT_EQ(log.last(notif::DK_VFO_B_QRG).toDouble(), 14250.0);
    // Now the sub receiver is selected and split is on, so the one report below has to go out as
    // the logbook frequency, as the sub frequency and as the split VFO.
    feed(*r, {"07 D2 01", "0F 01"});
    log.clear();
    feed(*r, {"25 01 00 00 26 14 00"});
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 14260.0);
    EXPECT_EQ(log.last(notif::DK_Sub_QRG).toDouble(), 14260.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1).toDouble(), 14260.0);
}

TEST_F(IcomEngineTest, ic7610CanKeepTheSubReceiverOutOfTheLogbook)
{
    prefs().setBool(QStringLiteral("IgnoreSubVFO"), true);
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::DK_VFO_B_QRG});
    auto e = make("IC-7610");
    // The sub receiver is selected, so without the setting each of the two frequencies and the
    // mode would reach the logbook. State and the VFO B display still follow the sub receiver.
    feed(*e, {"07 D2 01", "00 00 00 25 14 00", "25 01 00 00 26 14 00", "26 01 03 00 01"});
    EXPECT_EQ(e->state().inactiveFrequency, 14260.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0);
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 0);
    EXPECT_EQ(log.last(notif::DK_VFO_B_QRG).toDouble(), 14260.0);
    // The main receiver's own report is let through even though the sub receiver is still the
    // selected one.
    feed(*e, {"25 00 00 00 07 14 00"});
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 14070.0);
}

TEST_F(IcomEngineTest, ic705CrossBandSplitIsPostedAsASatellitePair)
{
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewSatRxFrequencyFromTrx, notif::SplitForTrx_1});
    auto e = make("IC-705");
    feed(*e, {"25 01 00 00 50 45 01", "0F 01"});
    log.clear();
    feed(*e, {"25 00 00 00 80 35 04"});
    // The 2 m and 70 cm frequencies are posted crosswise: the transmit side 145500 as the logbook
    // frequency and the receive side 435800 as the downlink. A count of 1 shows that 435800 was
    // not posted first as an ordinary frequency.
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 145500.0);
    EXPECT_EQ(log.last(notif::NewSatRxFrequencyFromTrx).toDouble(), 435800.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 1);

    // The split over: the downlink is gone once, not at every report after.
    feed(*e, {"0F 00"});
    log.clear();
    feed(*e, {"25 00 00 00 80 35 04", "25 00 00 00 80 35 04"});
    EXPECT_EQ(log.count(notif::NewSatRxFrequencyFromTrx), 1);
    EXPECT_EQ(log.last(notif::NewSatRxFrequencyFromTrx).toInt(), -1);
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 435800.0);
}

TEST_F(IcomEngineTest, repliesBecomeNumbers)
{
    prefs().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    auto e = make("IC-705");
    // Each reply differs in its digit order. RIT "50 12 01" has the low digits first and then the
    // sign: 1250 Hz, negative, so -1.25 kHz. The duplex offset "00 60 00" counts in 100 Hz, 6000
    // of them or 600 kHz. The tone "00 08 85" has the high digits first and is 88.5 Hz, held in
    // tenths.
    feed(*e, {"14 0C 01 46", "1C 00 01", "21 00 50 12 01", "21 01 01", "0C 00 60 00", "0F 11", "15 15 01 48",
              "1B 00 00 08 85", "14 07 02 55", "16 22 01", "1A 05 00 70 00", "1B 02 10 07 54", "1B 07 42",
              "27 1A 00 01"});
    const IcomRadioState &s = e->state();
    EXPECT_EQ(s.cwSpeed, 30);
    EXPECT_TRUE(s.pttIsOn);
    EXPECT_DOUBLE_EQ(s.ritOffset, -1.25);
    EXPECT_TRUE(s.ritIsOn);
    EXPECT_DOUBLE_EQ(s.dupOffset, 600.0);
    EXPECT_EQ(s.splitStatus, 3);
    // A reading of 148 stands for 10.0 V, as 14.8 counts make one volt.
    EXPECT_DOUBLE_EQ(s.supplyVolts, 148 / 14.8);
    EXPECT_EQ(s.toneTenths, 885);
    EXPECT_EQ(s.levels.value(0x07), 255);
    EXPECT_EQ(s.switches.value(0x22), 1);
    EXPECT_TRUE(s.cwNormalIsLSB);
    EXPECT_EQ(s.dtcsCode, 754);
    // The polarity byte holds one flag in each digit; 10 is reported as 2.
    EXPECT_EQ(s.dtcsPolarity, 2);
    EXPECT_EQ(s.dsqlCode, 42);
    EXPECT_EQ(s.scopeSpeed, 1);
    // Three kinds of bad reply: a polarity or speed that does not exist makes the value unknown,
    // -1, while a reply without its data byte leaves the old value alone.
    feed(*e, {"1B 02 22 00 23", "27 1A 00 07", "1B 07"});
    EXPECT_EQ(s.dtcsPolarity, -1) << "no such polarity";
    EXPECT_EQ(s.scopeSpeed, -1) << "no such speed";
    EXPECT_EQ(s.dsqlCode, 42) << "too short: kept";
}

// The IC-705 takes its replies only at their own lengths and values.
TEST_F(IcomEngineTest, ic705RepliesHoldToTheirLengthsAndValues)
{
    struct Case {
        const char *what;
        std::initializer_list<const char *> replies;
        // Each case brings its own test of the state, because the cases look at different fields.
        std::function<bool(const IcomRadioState &)> holds;
    };
    // Status 1 means neither split nor duplex, and 0F 10 and 0F 13 lead to it from either state
    // before them. Replies of a wrong length are dropped whole: the frequency stays 0, the mode
    // stays at the unknown value 255, and the width stays 5. In FM the levels 255 and 10 are both
    // set to the centre 128, and the AGC goes from 3 to 1 without a report for any of them.
    const QList<Case> cases = {
        {"0F 10 is neither split nor duplex", {"0F 01", "0F 10"}, [](auto &s) { return s.splitStatus == 1; }},
        {"0F 13 likewise", {"0F 11", "0F 13"}, [](auto &s) { return s.splitStatus == 1; }},
        {"preamp 3 names neither", {"16 02 01", "16 02 03"}, [](auto &s) { return s.switches.value(0x02) == 1; }},
        {"filter width of 4 bytes", {"1A 03 05", "1A 03 12 00"}, [](auto &s) { return s.filterWidthIndex == 5; }},
        {"frequency of 8 bytes", {"25 00 00 00 40 07 14 00"}, [](auto &s) { return s.activeFrequency == 0.0; }},
        {"other VFO of 8 bytes", {"25 01 00 00 40 07 14 00"}, [](auto &s) { return s.inactiveFrequency == 0.0; }},
        {"mode of 6 bytes", {"26 00 01 01 02 00"}, [](auto &s) { return s.modeXactive == 255; }},
        {"RIT switch of 5 bytes", {"21 01 00", "21 01 01 00 00"}, [](auto &s) { return !s.ritIsOn; }},
        {"FM centres the passband and makes the AGC fast",
         {"14 07 02 55", "14 08 00 10", "16 12 03", "26 00 05 00 01"},
         [](auto &s) { return s.levels.value(0x07) == 128 && s.levels.value(0x08) == 128 && s.switches.value(0x12) == 1; }},
    };
    for (const Case &c : cases) {
        auto e = make("IC-705");
        feed(*e, c.replies);
        EXPECT_TRUE(c.holds(e->state())) << c.what;
    }
}

TEST_F(IcomEngineTest, levelsAboveTheirRangeAreHeldAt255)
{
    auto e = make("IC-9700");
    // The digits are read first and limited afterwards: 4246, 9999 and 300 all become 255, and a
    // CW level of 255 is 48 wpm.
    feed(*e, {"14 0C 42 46", "15 02 99 99", "14 07 03 00"});
    EXPECT_EQ(e->state().cwSpeed, 48);
    EXPECT_EQ(e->state().sMeter, 255);
    EXPECT_EQ(e->state().levels.value(0x07), 255);
}

TEST_F(IcomEngineTest, deinitRunsOnceAndTheIc7300SwitchesItsEchoOffOnlyWhenItWasOn)
{
    auto e = make("IC-7300");
    e->initTrx();
    // Removes the start frames, so the one frame that the echo report causes stands alone.
    while (!e->queuedFrames().empty())
        e->sendDataToTrx();
    feed(*e, {"1A 05 00 75 01"});
    EXPECT_EQ(bodies(e->queuedFrames()), QStringList({"1A 05 00 75 00"}));
    feed(*e, {"1A 05 00 75 00"});  // its own setting read back: no second switch
    EXPECT_EQ(e->queuedFrames().size(), 1u);
    e->deinitTrx();
    // The second call must be harmless. After it nothing waits in the queue, not even the echo
    // frame from above, and no timer is left.
    e->deinitTrx();
    EXPECT_TRUE(e->queuedFrames().empty());
    EXPECT_EQ(clock.activeTimers(), 0);
}

// -------------------------------------------------------------- position

TEST(IcomPositionTest, blocksAreCheckedDigitByDigit)
{
    // hasCourse and hasSpeed are compared apart from valid, because a position can be good without
    // either of them.
    struct Case {
        const char *name;
        const char *hex;
        bool valid;
        double lat, lon;
        bool course, speed;
        double speedKmh;
    };
    // Degrees and minutes are BCD: 48 08 50 00 is 48 degrees and 8.5 minutes, so 48 + 8.5 / 60 =
    // 48.14166667, and the byte after it is 01 for north and 00 for south. FF in course or speed
    // means not present. A speed of 1500.1 km/h is reported as present but set to 0. Degrees
    // beyond 90 or 180, 60 minutes or a digit above 9 reject the whole block.
    const QList<Case> cases = {
        {"north east", "48 08 50 00 01 00 11 34 50 00 01 00 05 20 00 01 80 00 12 30", true, 48.14166667, 11.575, true,
         true, 123.0},
        {"south west", "33 52 00 00 00 01 51 12 60 00 00 00 00 00 00 FF FF FF FF FF", true, -33.8666667, -151.21, false,
         false, 0},
        {"speed above 1500 km/h", "10 00 00 00 01 00 10 00 00 00 01 00 00 00 00 00 90 01 50 01", true, 10.0, 10.0, true,
         true, 0.0},
        {"latitude above 90", "91 00 00 00 01 00 10 00 00 00 01 00 00 00 00 00 00 00 00 00", false, 0, 0, false, false,
         0},
        {"longitude above 180", "10 00 00 00 01 01 81 00 00 00 01 00 00 00 00 00 00 00 00 00", false, 0, 0, false,
         false, 0},
        {"minutes 60", "10 60 00 00 01 00 10 00 00 00 01 00 00 00 00 00 00 00 00 00", false, 0, 0, false, false, 0},
        {"a nibble above 9", "1A 00 00 00 01 00 10 00 00 00 01 00 00 00 00 00 00 00 00 00", false, 0, 0, false, false,
         0},
        {"too short", "10 00 00 00 01 00 10 00", false, 0, 0, false, false, 0},
    };
    for (const Case &c : cases) {
        const IcomPosition p = parsePositionBlock(fromHex(c.hex));
        EXPECT_EQ(p.valid, c.valid) << c.name;
        // For a rejected block the other fields are not compared, so the zeros in those rows are
        // only fillers.
        if (!c.valid)
            continue;
        EXPECT_NEAR(p.latitude, c.lat, 1e-6) << c.name;
        EXPECT_NEAR(p.longitude, c.lon, 1e-6) << c.name;
        EXPECT_EQ(p.hasCourse, c.course) << c.name;
        EXPECT_EQ(p.hasSpeed, c.speed) << c.name;
        EXPECT_NEAR(p.speed, c.speedKmh, 1e-9) << c.name;
    }
}

// What the IC-9700's seven labels and the IC-705's line show of the radio's
// position replies.
// The GPS status: the IC-705 takes only a reply of exactly three bytes.
TEST_F(IcomEngineTest, gpsStatusRepliesPerModel)
{
    // A status of 0 after the reply means that the reply was not taken.
    struct Case {
        const char *model, *reply;
        int status;
    };
    for (const Case &c : {Case{"IC-705", "23 01 01", 1}, Case{"IC-705", "23 01 01 00", 0}, Case{"IC-9700", "23 01 02 00", 2}}) {
        auto e = make(c.model);
        feed(*e, {c.reply});
        EXPECT_EQ(e->state().gpsStatus, c.status) << c.model << " " << c.reply;
    }
}

TEST(IcomPositionTest, panelTextsOfThePositionReplies)
{
    // 12º34.5678' N, 123º07.0000' E, -123.4 m, 359º, 123.4 km/h.
    const QByteArray gps = fromHex("23 00 12 34 56 78 01 01 23 07 00 00 02 00 12 34 01 03 59 00 12 34");
    // The hemisphere byte 02 of the longitude counts as east here, but in the latitude of the
    // stored position further down it gives south.
    const IcomPositionLabels l = gpsLabels9700(gps);
    EXPECT_EQ(l.source, QStringLiteral("External GPS"));
    EXPECT_EQ(l.latitude, QStringLiteral("12º34.568'N "));
    EXPECT_EQ(l.longitude, QStringLiteral("123º7.000' E"));
    EXPECT_EQ(l.altitude, QStringLiteral("-123.4 m "));
    EXPECT_EQ(l.course, QStringLiteral("359º"));
    EXPECT_EQ(l.speed, QStringLiteral("123.4km/h"));
    EXPECT_EQ(l.locator, QStringLiteral("PK12NN48"));  // eight characters
    // Hemisphere bytes of 00 give south and west. Altitude, course and speed each have their own
    // FF, and each one turns to question marks without spoiling the position.
    const IcomPositionLabels missing =
        gpsLabels9700(fromHex("23 00 12 34 56 78 00 00 07 07 00 00 00 FF 12 34 01 FF 59 FF 12 34"));
    EXPECT_EQ(missing.latitude, QStringLiteral("12º34.568'S "));
    EXPECT_EQ(missing.longitude, QStringLiteral("7º7.000' W"));
    for (const QString &t : {missing.altitude, missing.course, missing.speed})
        EXPECT_EQ(t, QStringLiteral("???"));
    // 21 bytes are one short of the full reply. No part of it is shown then, even though the
    // position at its front is complete.
    const IcomPositionLabels shortReply = gpsLabels9700(gps.left(21));
    EXPECT_EQ(shortReply.source, QStringLiteral("No valid data"));
    EXPECT_TRUE(shortReply.latitude.isEmpty());

    // The line has the form "GPS: locator: values", so section 2 onwards is the values and
    // sections 0 to 1 are the prefix with the locator.
    EXPECT_EQ(gpsLine705(gps).section(QStringLiteral(": "), 2), QStringLiteral("12º34.568'N 123º7.000'E -123.4m 123.4km/h 359º"));
    EXPECT_EQ(gpsLine705(gps).section(QStringLiteral(": "), 0, 1), QStringLiteral("GPS: PK12NN48"));
    EXPECT_EQ(gpsLine705(gps.left(21)), QStringLiteral("GPS: No valid data"));
    EXPECT_EQ(gpsLine705(fromHex("23 00 12 34 56 78 01 01 23 07 00 00 02 FF 12 34 01 03 59 01 50 01")).section(QStringLiteral(": "), 2),
              QStringLiteral("12º34.568'N 123º7.000'E xx.xm 0.0km/h 359º"));
    // The first 17 bytes are command, latitude, longitude and altitude, which is all that this
    // line shows; course and speed take up the other five.
    const QByteArray trx = gps.left(17);
    EXPECT_EQ(trxLine705(trx).section(QStringLiteral(": "), 2), QStringLiteral("12º34.568'N 123º7.000'E -123.4m "));
    EXPECT_EQ(trxLine705(trx).section(QStringLiteral(": "), 0, 1), QStringLiteral("TRX: PK12NN48"));
    EXPECT_EQ(trxLine705(trx.left(16)), QStringLiteral("TX: No valid data"));

    // The radio's stored position (IC-9700): only 01 is north and east.
    const auto stored = trxLabels9700(fromHex("23 02 48 08 50 00 01 00 11 34 50 00 01 00 05 20 00"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->source, QStringLiteral("IC-9700:"));
    EXPECT_EQ(stored->latitude, QStringLiteral("48º 8.500' N"));
    EXPECT_EQ(stored->longitude, QStringLiteral("11º 34.500' E"));
    // The bytes 00 05 20 00 are 520 tenths of a metre with a positive sign, shown here in whole
    // metres.
    EXPECT_EQ(stored->altitude, QStringLiteral("52 m"));
    EXPECT_EQ(stored->locator.toUpper(), QStringLiteral("JN58SD"));
    EXPECT_TRUE(stored->course.isEmpty() && stored->speed.isEmpty());
    EXPECT_EQ(trxLabels9700(fromHex("23 02 48 08 50 00 02 00 11 34 50 00 02 00 05 20 00"))->latitude.right(1),
              QStringLiteral("S"));
    // 16 bytes are one too few, and the result is then no labels at all, not a set with a "No
    // valid data" text as for the live position.
    EXPECT_FALSE(trxLabels9700(fromHex("23 02 48 08 50 00 01 00 11 34 50 00 01 00 05 20")));
}

TEST(IcomProfileTest, scopeEdgeBandsAtTheirBounds)
{
    // band is the number under which the scope's edges are stored; 0 means that the frequency lies
    // in no band.
    struct Case {
        IcomModel model;
        double kHz;
        int band;
    };
    // Both ends of a band belong to it: 144000 and 148000 are band 1 on the IC-9700, and 143999.9
    // is none. The upper end of the table depends on the model: 74800 kHz is still band 13 on the
    // IC-7300, while the IC-7610 stops at 60000 with band 12.
    const QList<Case> cases = {
        {IcomModel::IC9700, 143999.9, 0}, {IcomModel::IC9700, 144000, 1},  {IcomModel::IC9700, 148000, 1},
        {IcomModel::IC9700, 450000, 2},   {IcomModel::IC9700, 1300000, 3}, {IcomModel::IC7300, 29.9, 0},
        {IcomModel::IC7300, 1600, 2},     {IcomModel::IC7300, 30000, 10},  {IcomModel::IC7300, 74800, 13},
        {IcomModel::IC7300, 74800.1, 0},  {IcomModel::IC7610, 60000, 12},  {IcomModel::IC7610, 60000.1, 0},
        {IcomModel::IC705, 74800, 13},    {IcomModel::IC705, 200000, 16},  {IcomModel::IC705, 430000, 17},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scopeEdgeBand(c.model, c.kHz), c.band) << int(c.model) << " " << c.kHz;
    // The items cannot be computed by counting on: three follow each other and the fourth, 303,
    // lies elsewhere. Band 0 has to give an empty list, so that no edge is asked for outside the
    // bands.
    EXPECT_EQ(scopeEdgeItems(IcomModel::IC7610, 6), QList<int>({197, 198, 199, 303}));
    EXPECT_TRUE(scopeEdgeItems(IcomModel::IC9700, 0).isEmpty());
}

} // namespace
} // namespace tvk::rig::icom
