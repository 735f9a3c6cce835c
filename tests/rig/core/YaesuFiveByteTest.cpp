// The Yaesu five-byte drivers through a controller on a pseudo-terminal with
// the blocks captured at the radio's end: frequency digits per class and
// rounding, mode bytes, split and memory blocks, status records per class,
// spot tuning and the FT-857D voice-keyer data switch.
#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/core/YaesuFiveByte.h"
#include "support/TestSupport.h"
#include "support/radio/FakeYaesuFiveByteRadio.h"
#include "support/radio/PtyPair.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {
// Runs a five-byte driver against the captured link: a test calls a command or feeds status bytes,
// moves the clock to let polls and delayed blocks leave, and compares hex text. Status bytes count
// as a record only after a poll has asked for them, so tests advance the clock before feeding one.
class YaesuFiveByteTest : public rigtest::CapturedRadioTest {
protected:
    void start(const QString &model, QVariantMap extra = {}, int number = 1)
    {
        // The FT-847 sends its start block; the others send nothing at first.
        startCaptured(model, "Yaesu", extra, number,
                      [model](const QByteArray &b) { return model != u"FT-847" || b.size() >= 5; });
    }
    YaesuFiveByte *yaesu() const { return driverAs<YaesuFiveByte>(); }
    // Hides the take() of the base class, so that expected blocks can be written as hex text with
    // blanks between the bytes.
    QString take() { return takeHex(); }
};
} // namespace

TEST_F(YaesuFiveByteTest, frequencyAndModeBlocksPerClass)
{
    // 14074.0 kHz is 01407400 in steps of 10 Hz, two digits to a byte and a command byte behind
    // them. The FT-847 takes the pairs from the front, "01 40 74 00", and the FT-840 from the
    // back, "00 74 40 01". 5 Hz above the step is rounded away and 6 Hz goes up to the next one.
    // 1,000,000 kHz would need nine digits where four bytes hold eight, and it is not sent.
    struct Case {
        const char *model;
        std::function<void(YaesuFiveByte *)> action;
        const char *sent;
    } cases[] = {
        {"FT-847", [](YaesuFiveByte *y) { y->setVFOA(14074.0); }, "01 40 74 00 01"},
        {"FT-817ND", [](YaesuFiveByte *y) { y->setVFOA(14074.0); }, "01 40 74 00 01"},
        {"FT-840", [](YaesuFiveByte *y) { y->setVFOA(14074.0); }, "00 74 40 01 0A"},
        {"FT-1000 Mark-V", [](YaesuFiveByte *y) { y->setVFOA(14074.005); }, "00 74 40 01 0A"},
        {"FT-1000 Mark-V", [](YaesuFiveByte *y) { y->setVFOA(14074.006); }, "01 74 40 01 0A"},
        {"FT-920", [](YaesuFiveByte *y) { y->setVFOA(7.5); }, ""},
        {"FT-920", [](YaesuFiveByte *y) { y->setVFOA(1'000'000.0); }, ""},
        {"FT-847", [](YaesuFiveByte *y) { y->setMode("FT8", 14074.0); }, ""},
        {"FT-1000D", [](YaesuFiveByte *y) { y->setMode("FT8", 14074.0); }, ""},
        {"FT-847", [](YaesuFiveByte *y) { y->setMode("RTTY", 14080.0); }, "00 00 00 00 07"},
        {"FT-920", [](YaesuFiveByte *y) { y->setMode("RTTY", 14080.0); }, "00 00 00 08 0C"},
        {"FT-847", [](YaesuFiveByte *y) { y->setMode("PSK", 14070.0); }, "01 00 00 00 07"},
        {"FT-1000D", [](YaesuFiveByte *y) { y->setMode("CW", 0); }, "00 00 00 03 0C"},
        {"FT-1000 Mark-V", [](YaesuFiveByte *y) { y->setMode("CW", 0); }, "00 00 00 02 0C"},
        {"FT-1000D", [](YaesuFiveByte *y) { y->setMode("CW-R", 0); }, "00 00 00 02 0C"},
        {"FT-1000 Mark-V", [](YaesuFiveByte *y) { y->playCwMemory(2); }, "00 01 01 1B 70"},
        {"FT-1000D", [](YaesuFiveByte *y) { y->playCwMemory(2); }, ""},
        {"FT-1000D", [](YaesuFiveByte *y) { y->setSplitOn(); }, "00 00 00 00 85 00 00 00 01 01"},
        {"FT-847", [](YaesuFiveByte *y) { y->setSplitOn(); }, ""},
        {"FT-857D", [](YaesuFiveByte *y) { y->switchPtt(true); }, "00 00 00 00 08"},
        {"FT-920", [](YaesuFiveByte *y) { y->switchPtt(false); }, "00 00 00 00 0F"},
        {"FT-920", [](YaesuFiveByte *y) { y->cmdrSetFrequencyB(7000.0); }, ""},
    };
    for (const Case &c : cases) {
        // Each row starts its driver anew, so a row cannot depend on the mode or split left by the
        // one before.
        start(c.model);
        c.action(yaesu());
        EXPECT_EQ(take(), QString::fromLatin1(c.sent)) << c.model;
    }
}

TEST_F(YaesuFiveByteTest, statusRecordsPerClass)
{
    start("FT-847");
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi,
                         notif::NewFrequencyFromTrx_2, notif::DK_VFO_A_QRG});
    yaesu()->newDataFromTrx(QByteArray::fromHex("0140740001"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0) << "nothing before the first poll";
    // Lets the first poll go out; from here on a five-byte answer is expected.
    clock.advance(1000);
    EXPECT_EQ(take(), "00 00 00 00 03");
    // Three of five bytes must be held without posting. The two that follow complete the record:
    // 01 40 74 00 is the frequency and 01 the mode, USB.
    yaesu()->newDataFromTrx(QByteArray::fromHex("014074"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0);
    yaesu()->newDataFromTrx(QByteArray::fromHex("0001"));
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{14074.0});
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("USB"));
    // A record answers one poll, so the clock has to move again before the next one is fed.
    clock.advance(1000);
    yaesu()->newDataFromTrx(QByteArray::fromHex("014074000A"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 2);
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 1) << "mode value 0A has no row";
    clock.advance(1000);
    // The count stays at 2: the extra byte spoils the whole answer, and its first five bytes are
    // not taken as a record.
    yaesu()->newDataFromTrx(QByteArray::fromHex("014074000100"));
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 2) << "six bytes are no record";

    start("FT-920");
    clock.advance(1000);
    // Here the frequency is binary and in Hz: 00D6C0E8 is 14,074,088, which is 14074.088 kHz.
    yaesu()->newDataFromTrx(QByteArray::fromHex("0000D6C0E800000500000000000000"));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14074.088));
    start("FT-1000 Mark-V");
    clock.advance(1000);
    // This class counts in steps of 0.625 Hz: 01579A80 is 22,518,400, and times 0.625 that is
    // 14,074,000 Hz.
    yaesu()->newDataFromTrx(QByteArray::fromHex("0001579A80000000010000000000000000"));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14074.0));
    // Clears what the runs as radio 1 have posted, since the display items must be counted from
    // zero for radio 2.
    log.clear();
    start("FT-1000D", {}, 2);
    clock.advance(1000);
    // Steps of 10 Hz in three bytes: 1579A8 is 1,407,400, so 14074.0 kHz.
    yaesu()->newDataFromTrx(QByteArray::fromHex("001579A80000000200000000000000000000"));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx_2), QVariant(14074.0));
    EXPECT_EQ(log.count(notif::DK_VFO_A_QRG), 0) << "the display items are radio 1's";
}

// The FT-857D answers a keying block with one byte, in the order the blocks
// went: that byte is never the first of a status record.
TEST_F(YaesuFiveByteTest, ft857dKeyingAnswersAreNotReadAsARecord)
{
    // A single 00 is the answer to a keying block. Its place follows the order of sending: in
    // front of the record when keyed before the poll, behind it when keyed after. Taken as the
    // start of a record, it would shift each digit by a byte.
    struct Case {
        const char *name;
        bool keyBeforePoll, keyAfterPoll;
        QList<const char *> chunks;  // what the radio sends back, in pieces
        double kHz;
    } cases[] = {
        {"keyed before the poll: its answer first", true, false, {"00 01 40 74 00 01"}, 14074.0},
        {"the answer alone, then the record in pieces", true, false, {"00", "00 70", "12 30 01"}, 7012.3},
        {"keyed after the poll: the record first", false, true, {"02 10 30 00 01 00"}, 21030.0},
        {"keyed on both sides", true, true, {"00 00 35", "73 00 01", "00"}, 3573.0},
    };
    start("FT-857D");
    const int poll = yaesu()->pollIntervalMs();
    // Keys 50 ms before the next poll goes out (the polls keep their phase).
    const auto nearThePoll = [&] {
        // Stops 50 ms before a multiple of the poll period. With a period of 1000 and the clock at
        // 2300 this moves 1000 - 50 - 300 = 650 ms, to 2950. Each case ends 10 ms after a poll, so
        // the step stays positive for the next one.
        clock.advance(poll - 50 - clock.nowMs() % poll);
        take();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotificationLog log({notif::NewFrequencyFromTrx});
        nearThePoll();
        if (c.keyBeforePoll)
            yaesu()->switchPtt(true);
        // Passes the poll by 10 ms, so a block sent before this line is ahead of the poll and one
        // sent after it is behind.
        clock.advance(60);
        if (c.keyAfterPoll)
            yaesu()->switchPtt(false);
        // Makes sure the blocks really left in the order the case is about before the matching
        // answers are fed.
        ASSERT_TRUE(take().endsWith(c.keyAfterPoll ? "03 00 00 00 00 88" : "00 00 00 00 03"));
        for (const char *chunk : c.chunks)
            yaesu()->newDataFromTrx(QByteArray::fromHex(QByteArray(chunk).replace(' ', "")));
        // Comparing the whole list also catches a second, false frequency read out of the leftover
        // byte.
        EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{c.kHz});
    }
    // An answer that never came is given up after a second.
    NotificationLog log({notif::NewFrequencyFromTrx});
    nearThePoll();
    yaesu()->switchPtt(true);
    // Runs past the next poll with the keying unanswered. If its answer were still awaited, the 01
    // in front of the record would be swallowed and the record would come up short.
    clock.advance(60 + poll);
    yaesu()->newDataFromTrx(QByteArray::fromHex("0140740001"));
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{14074.0});
}

TEST_F(YaesuFiveByteTest, spotTuningAndTheVoiceKeyerDataSwitch)
{
    start("FT-857D", {{"FT-857_Use_Data", true}});
    common::OneDxSpotClass spot;
    spot.qrg = 7025.0;
    spot.mode = QStringLiteral("CW");
    // The mode goes first, the frequency 500 ms later and the split-off block 100 ms after that.
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_EQ(take(), "02 00 00 00 07");
    clock.advance(500);
    EXPECT_EQ(take(), "00 70 25 00 01");
    clock.advance(100);
    EXPECT_EQ(take(), "00 00 00 00 82");

    // Lets a poll go out, so that the LSB record fed next is accepted, and clears the sent blocks.
    clock.advance(1000);
    take();
    // The driver has to know the mode in use, because it goes back to it when the message ends.
    yaesu()->newDataFromTrx(QByteArray::fromHex("0070250000"));  // an LSB record
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The value 1 starts the switch to data mode and 0 ends it.
    nc.post(notif::SwitchForVoiceKeyer, 1);
    EXPECT_EQ(take(), "0A 00 00 00 07");
    EXPECT_TRUE(yaesu()->pollBreak());
    clock.advance(3000);
    EXPECT_EQ(take(), "") << "no polls while the message plays";
    nc.post(notif::SwitchForVoiceKeyer, 0);
    clock.advance(100);
    // Compares just the start, as a poll may follow the mode block once polling is allowed again.
    EXPECT_TRUE(take().startsWith("00 00 00 00 07")) << "back to LSB";
    EXPECT_FALSE(yaesu()->pollBreak());

    // The setting stays stored after the first start(), so it is removed before the run that must
    // do without it.
    prefs().removeObject("FT-857_Use_Data");
    start("FT-857D");
    nc.post(notif::SwitchForVoiceKeyer, 1);
    EXPECT_EQ(take(), "") << "without the data setting nothing happens";
}

namespace {
// Here the answers come from a simulated radio, so a command is checked by what it changes in the
// radio and a status record by what the program posts.
class YaesuFiveByteFakeTest : public rigtest::FakeRadioLinkTest {};
} // namespace

TEST_F(YaesuFiveByteFakeTest, eachClassReadsItsStatusRecordAndTunesKeysAndSplits)
{
    using V = test::FakeYaesuFiveByteRadio::Variant;
    // An empty firstCommand stands for a model that sends nothing before its first poll.
    struct Case {
        const char *model;
        V variant;
        int startMode;  // the fake's set-mode number for USB (LSB on the FT-920)
        int cwMode;     // what tuning to a CW spot sets
        const char *firstCommand;
    } cases[] = {
        {"FT-847", V::FT847, 1, 0x02, "00 00 00 00 00"}, {"FT-857D", V::FT857, 1, 0x02, ""},
        {"FT-840", V::FT840, 1, 0x02, ""},               {"FT-920", V::FT920, 0, 0x03, "00 00 00 02 10"},
        {"FT-1000D", V::FT1000D, 1, 0x03, ""},           {"FT-1000 Mark-V", V::FT1000MP, 1, 0x02, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        test::FakeRadioOptions o;
        o.seed = 3;  // records arrive in pieces
        test::FakeYaesuFiveByteRadio radio(c.variant, o);
        // Set before the link starts, so that the first record already carries the wanted mode.
        // USB and LSB are both posted as "SSB".
        radio.modeCode = c.startMode;
        NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx});
        startOn(radio, c.model, "Yaesu", {}, QString::fromLatin1(c.firstCommand));
        run(800);
        EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
        EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));

        radio.turnDial(7012.3);
        run(1000);
        EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7012.3); }));

        // Split is switched on at the radio itself, behind the driver's back, to see which models
        // clear it when they tune to a spot.
        radio.split = true;
        tuneTo(21030.0, "CW");
        run(700);
        EXPECT_DOUBLE_EQ(radio.freqA, 21030.0);
        EXPECT_EQ(radio.modeCode, c.cwMode);
        run(1000);
        EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewModeFromTrx) == QVariant("CW"); }));
        // The FT-857D, FT-1000D and Mark-V end spot tuning with split off; on the other three the
        // split must survive.
        const bool splitOffAfterSpot = c.variant == V::FT857 || c.variant == V::FT1000D || c.variant == V::FT1000MP;
        EXPECT_EQ(radio.split, !splitOffAfterSpot);

        controller->switchPttFromCmdr(true);
        EXPECT_TRUE(waitUntil([&] { return radio.ptt; }));
        controller->switchPttFromCmdr(false);
        EXPECT_TRUE(waitUntil([&] { return !radio.ptt; }));
        // The FT-847 sends nothing for split, as the block table shows, so waiting for it would
        // fail.
        if (c.variant != V::FT847) {
            // The FT-840 and FT-920 still have split on from the spot; it must be off or the next
            // wait would pass without a command.
            radio.split = false;
            controller->setSplitOn();
            EXPECT_TRUE(waitUntil([&] { return radio.split; }));
            controller->setSplitOff();
            EXPECT_TRUE(waitUntil([&] { return !radio.split; }));
        }
        controller->appWillTerminate();
        if (c.variant == V::FT847) {
            EXPECT_TRUE(waitUntil([&] { return !radio.catOn; })) << "CAT off at the end";
        }
        controller.reset();
    }
}

TEST_F(YaesuFiveByteFakeTest, markVPlaysKeyerMemories)
{
    test::FakeYaesuFiveByteRadio radio(test::FakeYaesuFiveByteRadio::Variant::FT1000MP);
    startOn(radio, "FT-1000 Mark-V", "Yaesu");
    controller->playMemory(3);
    controller->playMemory(300);
    EXPECT_TRUE(waitUntil([&] { return radio.memoriesPlayed == QList<int>{3}; }));
    // Gives a wrongly sent command for memory 300 time to arrive; without the wait the last check
    // could pass too early.
    settle();
    EXPECT_EQ(radio.memoriesPlayed, QList<int>{3}) << "memory 300 does not exist";
}
