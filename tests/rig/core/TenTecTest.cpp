// The Ten-Tec drivers through a controller on a pseudo-terminal with the
// bytes captured at the radio's end: Orion answers, poll pacing and split;
// Omni VII binary frequencies, its 0.2 s queue and answers framed by first
// byte and length (also when cut, merged, or holding a carriage return).
#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/TenTec.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeTenTecRadio.h"
#include "support/radio/PtyPair.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {
// Feeds answers straight to the driver and reads what it sends with take(). The Orion writes at
// once, whereas the Omni VII holds its commands until the clock reaches a queue tick.
class TenTecTest : public rigtest::CapturedRadioTest {
protected:
    void start(const QString &model, QVariantMap extra = {}) { startCaptured(model, "Ten-Tec", extra); }
    TenTecBase *tt() const { return driverAs<TenTecBase>(); }
};
} // namespace

TEST_F(TenTecTest, pollIntervalFromTheSetting)
{
    // The setting counts tenths of a second: 5 gives 500 ms and 1 gives 100 ms. Values below 1
    // fall back to 1000 ms, so 0.5 does not become 50 ms.
    struct Case {
        double value;
        int ms;
    } cases[] = {{0, 1000}, {5, 500}, {1, 100}, {0.5, 1000}};
    for (const Case &c : cases) {
        start("Orion", {{"Orion_TimerIdx", c.value}});
        EXPECT_EQ(tt()->pollIntervalMs(), c.ms) << c.value;
    }
}

TEST_F(TenTecTest, orionPollsAndReadsSplitAndModes)
{
    // A setting of 10 means a poll every 1000 ms. Starting the radio has already used 250 ms, so
    // 750 more reach the first one.
    start("Orion", {{"Orion_TimerIdx", 10}});
    clock.advance(750);  // the poll timer runs from the driver's creation
    // The queries of one round are spread out: the first goes out alone, and the other three
    // follow within the next 300 ms.
    EXPECT_EQ(take(), QByteArray("?AF\r"));
    clock.advance(300);
    EXPECT_EQ(take(), QByteArray("?RMM\r?KV\r?BF\r"));

    NotificationLog log({notif::NewFrequencyFromTrx, notif::SplitForTrx_1, notif::NewVFO_B_FromTrx_1,
                         notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    // A carriage return ends each answer. The second one is cut, and 1403 and 0000 must join to
    // 14030000 Hz.
    tt()->newDataFromTrx("@AF14025000\r@BF1403");
    tt()->newDataFromTrx("0000\r@KVAAB\r");
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14025.0));
    // AAB turns split on, and the value is VFO A minus VFO B: 14025 - 14030 = -5.
    EXPECT_DOUBLE_EQ(log.last(notif::SplitForTrx_1).toDouble(), -5.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), QVariant(14030.0));
    tt()->newDataFromTrx("@RMM2\r");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("CW"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("CWR"));
    const int modes = log.count(notif::NewModeFromTrx);
    // Mode 7 brings no mode report, so the count stays as it was. AAA ends split, which is posted
    // as 9998 together with a VFO B of 0.
    tt()->newDataFromTrx("@RMM7\r@KVAAA\r");
    EXPECT_EQ(log.count(notif::NewModeFromTrx), modes);
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998));
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), QVariant(0));

    // Discards what the driver has sent so far, so that the comparison below sees the two calls
    // alone.
    take();
    tt()->setVFOA(14025.0);
    tt()->setMode("FT8", 14074.0);
    // Setting the frequency is followed by a query that reads it back. FT8 leads to no mode
    // command, just to the mode query.
    EXPECT_EQ(take(), QByteArray("*AF14025000\r?AF\r?RMM\r"));
}

TEST_F(TenTecTest, omniSendsBinaryFrequenciesOneCommandPerTick)
{
    start("Omni VII");
    tt()->setVFOA(14025.0);
    tt()->setMode("CW", 14025.0);
    controller->switchPttFromCmdr(false);
    // All three commands are still queued, as no tick has come since they were given.
    EXPECT_TRUE(take().isEmpty());
    clock.advance(200);
    // The frame is *A, the frequency in hertz as four bytes with the highest first, and a carriage
    // return: 0x00D60128 is 14025000.
    EXPECT_EQ(take(), QByteArray::fromHex("2A4100D601280D"));
    clock.advance(200);
    EXPECT_EQ(take(), QByteArray("*M55\r"));
    clock.advance(200);
    EXPECT_EQ(take(), QByteArray::fromHex("2A5400000D")) << "three commands, 0.2 s apart, in order";
    tt()->setSplitOn();
    clock.advance(200);
    EXPECT_EQ(take(), QByteArray::fromHex("2A4E010D")) << "VFO A unknown: the split command alone";
}

TEST_F(TenTecTest, omniAnswersFramedByFirstByteAndLength)
{
    start("Omni VII");
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::SplitForTrx_1});
    // Four of the six bytes of a VFO A answer: the letter, then three of the four frequency bytes.
    tt()->newDataFromTrx(QByteArray::fromHex("4100D601"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0) << "waits for the rest";
    // One chunk now holds the end of the frequency, a mode answer and a split answer, so the
    // driver has to go on parsing after each complete frame.
    tt()->newDataFromTrx(QByteArray::fromHex("280D") + "M55\r" + QByteArray::fromHex("4E010D"));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14025.0));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("CW"));
    EXPECT_TRUE(tt()->splitIsOn());
    // A frequency whose bytes hold 0x0D (13.3 MHz + 13 Hz = 0x00CAF00D).
    tt()->newDataFromTrx(QByteArray::fromHex("4100CAF00D0D"));
    // The fifth byte is part of the number although it equals a carriage return. Ending the frame
    // there would lose it, so the length has to decide.
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(0x00CAF00D / 1000.0));
    // 0xFF starts no known answer and is skipped. The 0x42 after it opens a VFO B frame whose last
    // bytes come with the next call.
    tt()->newDataFromTrx(QByteArray::fromHex("FF42") + QByteArray::fromHex("00D6"));
    tt()->newDataFromTrx(QByteArray::fromHex("13F80D"));
    EXPECT_DOUBLE_EQ(log.last(notif::SplitForTrx_1).toDouble(), 0x00CAF00D / 1000.0 - 0x00D613F8 / 1000.0)
        << "noise skipped, VFO B joined across chunks";
}

namespace {
// The tests below use a fake that keeps its own state, so they check what the radio ends up with
// as well as what was sent.
class TenTecFakeTest : public rigtest::FakeRadioLinkTest {};
} // namespace

TEST_F(TenTecFakeTest, orionPollsTunesKeysAndSplitsItsFake)
{
    test::FakeRadioOptions o;
    o.seed = 9;
    o.maxChunk = 4;
    test::FakeTenTecRadio radio(test::FakeTenTecRadio::Variant::Orion, o);
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewVFO_B_FromTrx_1});
    startOn(radio, "Orion", "Ten-Tec");
    run(1200);
    // The same four queries, in the same order, as in the captured test above.
    EXPECT_EQ(radio.commands.mid(0, 4), (QStringList{"?AF", "?RMM", "?KV", "?BF"}));
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));

    radio.turnDial(7012.3);
    // The spot comes right after the dial was turned, so the radio must end on 21030 and not on
    // 7012.3.
    tuneTo(21030.0, "CW");
    run(500);
    EXPECT_DOUBLE_EQ(radio.freqA, 21030.0);
    EXPECT_EQ(radio.mode, u'2');
    EXPECT_EQ(radio.vfoAssignment, "AAA") << "a spot ends split";

    controller->setSplitOn();
    controller->setVfoB(21035.0);
    // waitUntil() leaves the clock alone; that is enough here because the Orion's commands do not
    // wait for a tick.
    EXPECT_TRUE(waitUntil([&] { return radio.split && radio.freqB == 21035.0; }));
    // Gives the poll time to come round again, so that the split and VFO B checked next have been
    // read back from the radio.
    run(1500);
    EXPECT_EQ(controller->readSplitStatus(), 1);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), QVariant(21035.0));
    controller->switchPttFromCmdr(true);
    EXPECT_TRUE(waitUntil([&] { return radio.ptt; }));
    controller->switchPttFromCmdr(false);
    EXPECT_TRUE(waitUntil([&] { return !radio.ptt; }));
}

TEST_F(TenTecFakeTest, omniFramesBinaryFrequenciesBothWaysThroughItsFake)
{
    test::FakeRadioOptions o;
    o.seed = 4;
    o.maxChunk = 3;
    test::FakeTenTecRadio radio(test::FakeTenTecRadio::Variant::Omni7, o);
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx});
    startOn(radio, "Omni VII", "Ten-Tec");
    run(1800);
    // The queries in hex: 3F is the question mark, followed by A, M and N.
    EXPECT_EQ(radio.commands.mid(0, 3), (QStringList{"3F 41", "3F 4D", "3F 4E"})) << "one command per 0.2 s";
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));

    // 13,300.013 kHz is 0x00CAF00D: a carriage return inside the frequency.
    radio.turnDial(13300.013);
    run(1800);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(13300.013); }));
    tuneTo(13300.013, "CW");
    // The dial already stands on the spot's frequency. Clearing it makes the wait below prove that
    // the tuning command itself arrived.
    radio.freqA = 0;
    EXPECT_TRUE(runUntil([&] { return radio.freqA == 13300.013 && radio.mode == u'5'; }));

    controller->setSplitOn();
    // runUntil() rather than waitUntil(), because the command leaves the queue when the clock
    // moves.
    EXPECT_TRUE(runUntil([&] { return radio.split; }));
    EXPECT_DOUBLE_EQ(radio.freqB, 13300.013) << "VFO B starts on VFO A";
    run(1800);
    EXPECT_EQ(controller->readSplitStatus(), 1);
    controller->switchPttFromCmdr(true);
    EXPECT_TRUE(runUntil([&] { return radio.ptt; }));
    controller->switchPttFromCmdr(false);
    EXPECT_TRUE(runUntil([&] { return !radio.ptt; }));

    // Keyed when the program quits: the unkey leaves before the line closes,
    // without waiting for the queue's next tick.
    controller->switchPttFromCmdr(true);
    EXPECT_TRUE(runUntil([&] { return radio.ptt; }));
    controller->appWillTerminate();
    // The clock is not advanced here, so an unkey still waiting for a tick would not arrive and
    // the wait would fail.
    EXPECT_TRUE(waitUntil([&] { return !radio.ptt; }, 20000));
}

// Polled faster than the queue drains (0.1 s and 0.5 s against one command
// per 0.2 s): the radio must still be tuned and keyed within a second, not
// after a backlog of queries that only grows.
TEST_F(TenTecFakeTest, omniPolledFastStillTunesAndKeysWithinASecond)
{
    // Going by the three queries seen in the test above, a 0.1 s poll asks for 30 a second and a
    // 0.5 s poll for 6, while the queue sends 5. Both would pile up if repeated queries were kept.
    for (const int timerIdx : {1, 5}) {
        SCOPED_TRACE(timerIdx);
        test::FakeTenTecRadio radio(test::FakeTenTecRadio::Variant::Omni7);
        startOn(radio, "Omni VII", "Ten-Tec", {{"Orion_TimerIdx", timerIdx}});
        // Ten seconds of polling give a backlog time to build up before the spot has to get
        // through.
        run(10000);
        tuneTo(7025.0, "CW");
        EXPECT_TRUE(runUntil([&] { return radio.freqA == 7025.0 && radio.mode == u'5'; }, 1000));
        controller->switchPttFromCmdr(true);
        EXPECT_TRUE(runUntil([&] { return radio.ptt; }, 1000));
        controller->switchPttFromCmdr(false);
        EXPECT_TRUE(runUntil([&] { return !radio.ptt; }, 1000));
        run(10000);
        EXPECT_LE(driverAs<TT_Omni7>()->queued(), 4) << "at most one of each query waits";
        controller->appWillTerminate();
        // The fake is local to the loop and the controller belongs to the fixture, so the
        // controller is ended here while its radio still exists.
        controller.reset();
    }
}
