/*
 * Drives the microHam router object against a fake router and checks the byte stream in both
 * directions. The frame tests need no port: they compare the encoders' bytes and feed the decoder
 * by hand. The others run the object on a pseudo-terminal and look at the control messages, keyed
 * codes, delegate calls and notifications that result. Timers follow a manual clock while the
 * terminal is real, so a test advances the clock for ticks and delays and waits separately for
 * bytes to arrive. A count of control messages taken beforehand lets controlsSince() and
 * waitControl() pass over earlier traffic.
 */
#include "MicroHamTestSupport.h"

#include "platform/NotificationNames.h"
#include "rig/core/TrcvrMaster.h"
#include "support/BeforeNextQueuedCall.h"
#include "support/radio/FakeCivRadio.h"

#include <QTemporaryDir>

namespace tvk::mhtest {
namespace {

using rig::keyer::MicroHam;
using rig::keyer::MicroHamDecoder;
namespace mh = rig::keyer::microham;

// The frame's place in a sequence selects the channel: WinKey bytes ride in the third frame and
// FSK codes in the fourth, so empty frames go ahead of them. A control message uses the second
// frame, one byte per sequence. Its first and last bytes have the 0x08 bit of the header clear and
// the bytes between have it set, as 40, 48 and 41 show for 0D 00 8D.
TEST(MicroHamFrames, encodersAreByteExact)
{
    // A frame has four bytes, and only the first, the header, has bit 7 clear. The data bytes are
    // sent with bit 7 set and the header carries the real one: CAT 0x41 becomes 20 C1, while 0xFE
    // becomes 24 FE, where 0x04 stands for its bit 7. A control message closes with its command
    // plus 0x80, so 3A ends in BA, and a single byte is no message and encodes to nothing.
    struct Case {
        QByteArray got;
        const char *want;
    } cases[] = {
        {mh::encodeCat(0x41), "20 C1 80 80"},
        {mh::encodeCat(0xFE), "24 FE 80 80"},
        {mh::encodeWinkey(0x02), "00 80 80 80 40 80 80 80 48 80 80 82"},
        {mh::encodeWinkey(0xC5), "00 80 80 80 40 80 80 80 49 80 80 C5"},
        {mh::encodeFsk(16), "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 90"},
        {mh::encodeControl(QByteArray::fromHex("0585")), "00 80 80 80 40 80 80 85 00 80 80 80 41 80 80 85"},
        {mh::encodeControl(QByteArray::fromHex("0d008d")),
         "00 80 80 80 40 80 80 8D 00 80 80 80 48 80 80 80 00 80 80 80 41 80 80 8D"},
        {mh::encodeControl(QByteArray::fromHex("05")), ""},
        {mh::controlMessage(0x3A, QByteArray(1, 1)), "3A 01 BA"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mhHex(c.got), QLatin1String(c.want));
}

// One router stream with every channel in it, cut at every point.
TEST(MicroHamFrames, decoderTakesEveryChannelOnceAcrossChunkSplits)
{
    QByteArray stream;
    stream += mh::encodeCat(0x41);
    stream += mh::encodeCat(0xFE);
    // FLAGS 0xA5 (bit 7 through the header), an empty CONTROL frame, WinKey 0xC6.
    stream += QByteArray::fromHex("09 80 80 a5 40 80 80 80 49 80 80 c6");
    stream += test::FakeMicroHam::controlFrames(QByteArray::fromHex("7c02fc"));
    // A CAT byte in a later frame of a longer sequence.
    stream += QByteArray::fromHex("00 80 80 80 60 c2 80 80");
    // Both ends are included, so one of the two chunks is empty at the first and the last pass.
    // The decoder is new each time because it keeps unfinished frames between calls to feed().
    for (int split = 0; split <= stream.size(); ++split) {
        MicroHamDecoder d;
        QByteArray cat, winkey;
        QList<QByteArray> control;
        QList<quint8> flags;
        d.onCat = [&](const QByteArray &b) { cat += b; };
        d.onWinkey = [&](quint8 b) { winkey += char(b); };
        d.onControl = [&](const QByteArray &m) { control << m; };
        d.onFlags = [&](quint8 f) { flags << f; };
        d.feed(QByteArrayView(stream).first(split));
        d.feed(QByteArrayView(stream).sliced(split));
        d.feed(QByteArray(1, 0x00));  // the next sequence closes the last one
        SCOPED_TRACE(split);
        EXPECT_EQ(mhHex(cat), "41 FE 42");
        EXPECT_EQ(mhHex(winkey), "C6");
        // The empty CONTROL frame in the stream must not count as a message, which leaves just the
        // one.
        ASSERT_EQ(control.size(), 1);
        EXPECT_EQ(mhHex(control.first()), "7C 02 FC");
        EXPECT_EQ(flags, QList<quint8>{0xA5});
    }
}

TEST(MicroHamFrames, controlBytesOutsideAMessageAreDroppedAndAnUnfinishedOneIsDiscarded)
{
    MicroHamDecoder d;
    QList<QByteArray> control;
    d.onControl = [&](const QByteArray &m) { control << m; };
    // Inner byte and closing byte before any command: dropped.
    d.feed(QByteArray::fromHex("00808080 48808085 00808080 41808085"));
    // "78 …" left unfinished, then a whole "7E FE".
    d.feed(QByteArray::fromHex("00808080 408080f8 00808080 48808081"));
    // A new command byte starts the message over: the 78 01 collected so far is thrown away and
    // not joined to 7E FE.
    d.feed(test::FakeMicroHam::controlFrames(QByteArray::fromHex("7efe")));
    d.feed(QByteArray(1, 0x00));
    ASSERT_EQ(control.size(), 1);
    EXPECT_EQ(mhHex(control.first()), "7E FE");
}

TEST(MicroHamFrames, aChunkEndingOnAStartByteRunsNoCheck)
{
    MicroHamDecoder d;
    int flags = 0;
    d.onFlags = [&](quint8) { ++flags; };
    // The last 08 is the header of a FLAGS frame whose data bytes are still to come, so nothing
    // may be reported yet.
    d.feed(QByteArray::fromHex("20c18080 08"));
    EXPECT_EQ(flags, 0);
    // The fourth byte completes the frame, and the flags are reported at once without waiting for
    // the next header.
    d.feed(QByteArray::fromHex("808081"));
    EXPECT_EQ(flags, 1);
}

TEST_F(MicroHamRouterTest, opensIdentifiesAndReadsTheProduct)
{
    // The observer has to exist before the router starts, since the notification is posted during
    // the start.
    SeenNotifications seen({notif::MicroHamIsLivingNow});
    start(22);
    // Identification is asked for first, and the keyer mode follows it.
    EXPECT_EQ(controlsSince(0).mid(0, 2).join(" | "), "05 85 | 0A 00 8A");
    EXPECT_EQ(router->productType(), 22);
    EXPECT_EQ(router->deviceType(), QStringLiteral("Digi Keyer II  FW Ver. 2.7"));
    EXPECT_TRUE(ctrl.calls.contains("status:Winkey 3 detected - Version: 31"));
    EXPECT_TRUE(ctrl.calls.contains("connected:1"));
    EXPECT_EQ(seen.values(notif::MicroHamIsLivingNow).size(), 1);
    // The first identification knows no product yet, so nothing is displayed.
    for (const QString &m : controlsSince(0))
        EXPECT_FALSE(m.startsWith("2B")) << qPrintable(m);
    // A second one (after a reopen) greets on the display of a product 22.
    const int from = int(fake->controlMessages.size());
    // This message carries zeros in place of product data. The greeting still follows, because the
    // product is known from the first identification.
    fake->sendControl(QByteArray::fromHex("05") + QByteArray(16, '\0') + QByteArray::fromHex("1e85"));
    ASSERT_TRUE(test::waitUntil([&] { return !controlsSince(from).isEmpty(); }));
    // 2B is the display command and 00 the upper line; the greeting follows in ASCII.
    EXPECT_TRUE(controlsSince(from).first().startsWith("2B 00 54 61 76 72 69 6B"));
}

TEST_F(MicroHamRouterTest, aShortIdentificationNeitherConnectsNorSetsTheProduct)
{
    fake = std::make_unique<test::FakeMicroHam>(18);
    // With the fake's own answers off, the message sent below is the only identification the
    // router gets.
    fake->answers = false;
    ASSERT_TRUE(fake->servePty());
    prefs().setString(QStringLiteral("microHamPort"), fake->slavePath());
    router = std::make_unique<MicroHam>(clock, &ports, &sleep);
    // Command, 15 data bytes and closing byte make 17 bytes in all. The data is 18 throughout, a
    // valid product number, so reading it from so short a message would show at once.
    fake->sendControl(QByteArray::fromHex("05") + QByteArray(15, '\x12') + QByteArray::fromHex("85"));
    // Nothing is expected to happen, so there is no condition to wait for and the time simply has
    // to pass.
    settle(100);
    EXPECT_FALSE(router->isConnected());
    EXPECT_EQ(router->productType(), -1);
    EXPECT_EQ(router->deviceType(), QStringLiteral("Unknown Device"));
}

TEST_F(MicroHamRouterTest, answersReachTheControlDelegate)
{
    start(18);
    ctrl.calls.clear();
    // The six low bits of the state are reported as digits: 0x21 is 100001.
    fake->sendState(13.8, 0x21);
    fake->sendModeReport(2);
    fake->sendFlags(0x00);
    // Bits 3 and 4 are not among the six reported flags, so 0xE7, which lacks just these two,
    // gives six ones.
    fake->sendFlags(0xE7);
    // The serial number comes as two decimal pairs, the lower first: 0C is 12 and 22 is 34, which
    // gives 3412.
    fake->sendControl(QByteArray::fromHex("7d0c22fd"));
    // Message commands count from 0x10, so 0x12 is the third message.
    fake->sendControl(QByteArray::fromHex("1292"));
    fake->sendControl(QByteArray::fromHex("7c"));  // too short to be a message
    ASSERT_TRUE(test::waitUntil([&] { return ctrl.calls.size() >= 6; }));
    // Six calls are expected; the extra wait would let a seventh show up, for instance from the
    // short message.
    settle(50);
    EXPECT_EQ(ctrl.calls.join(" | "), "state:13.8:100001 | mode:2 | flags:000000 | flags:111111 | "
                                      "status:New Serial Number: 3412 | status:CW msg #3 saved");
    EXPECT_EQ(router->keyerMode(), 2);
}

TEST_F(MicroHamRouterTest, commandsAndDisplayFollowTheProduct)
{
    // One row per product: whether it has a display, whether it takes the frequency, and whether
    // voice mode is sent to it as CW mode.
    struct Case {
        int product;
        bool display, frequency, voiceAsCw;
    } cases[] = {{17, false, true, false}, {18, true, true, false}, {19, false, true, false},
                 {20, true, true, false},  {21, true, false, false}, {22, true, false, true},
                 {23, false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        // The old router object lets go of its port before start() brings up the next one.
        router.reset();
        start(c.product);
        fake->answers = false;  // its display answers would mix in
        const int from = int(fake->controlMessages.size());
        router->showText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 1);
        router->setInUseForCat(true);
        prefs().setBool(QStringLiteral("MicroHamSendTrxData"), true);
        // The setting was changed after the router was made, so it has to be read again to take
        // effect.
        router->loadPrefs();
        platform::NotificationCenter::defaultCenter().post(notif::NewFrequencyFromTrx, 14074.0);
        router->forceKeyerMode(1);
        // Message 10 is out of range and sends nothing. Message 1 goes out as number 0, and being
        // the last command it shows on arrival that the earlier ones are in.
        router->playMessage(10);
        router->playMessage(1);
        ASSERT_TRUE(waitControl("0D 00 8D", from));
        QStringList want;
        // The 20 letters are cut to the 16 of a display line, A to P, which are the codes 41 to
        // 50.
        if (c.display)
            want << "2B 01 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 00 00 FF AB";
        // The frequency goes in Hz with the lowest byte first: 14074 kHz is 14074000, or 0xD6C090,
        // and is sent as 90 C0 D6 00.
        if (c.frequency)
            want << "1F 90 C0 D6 00 00 3F 00 9F";
        want << (c.voiceAsCw ? "0A 00 8A" : "0A 01 8A");
        want << "0D 00 8D";
        EXPECT_EQ(controlsSince(from).join(" | "), want.join(" | "));
    }
}

TEST_F(MicroHamRouterTest, shortDisplayTextIsPaddedAndIndicatorsAreSent)
{
    start(18);
    const int from = int(fake->controlMessages.size());
    router->showText(QStringLiteral("CQ!"), 0);
    // The first argument is sent less one: 255 becomes FE here, and the 1 for the recorder becomes
    // 00. The others go unchanged, so 200 is C8.
    router->updateDvkPlayer(255, 0, 0);
    router->updateDvkRecorder(1, 200, 7);
    // Fractions of a hertz are cut off, not rounded: 7012.3456 kHz gives 7012345 Hz, or 0x6AFFF9,
    // sent as F9 FF 6A 00.
    platform::NotificationCenter::defaultCenter().post(notif::DK_Sub_QRG, 7012.3456);
    ASSERT_TRUE(waitControl("1F F9 FF 6A 00 00 20 01 9F", from));
    // Three letters are filled up with 13 spaces (20) to the 16 of the line, so that no rest of a
    // longer text stays on the display.
    EXPECT_EQ(controlsSince(from).mid(0, 3).join(" | "),
              "2B 00 43 51 21 20 20 20 20 20 20 20 20 20 20 20 20 20 00 00 FF AB | 2A FE 00 00 AA | 29 00 C8 07 A9");
}

TEST_F(MicroHamRouterTest, catOpenParametersComeFromRadioOneSettings)
{
    // The first two bytes are 11059200 divided by the baud rate, low byte first: 19200 gives 576,
    // or 40 02, and 4800 gives 2304, or 00 09. An empty or negative rate gives 1152, or 80 04, the
    // value for 9600. The third byte grows from 60 to 64 with two stop bits and to 70 with RTS.
    // The fifth is the stored address plus one, so 5D is sent as 5E.
    struct Case {
        const char *baud;
        int stopBits, rts, trxByte, address, ai, rule, decoder, dontInterfere;
        const char *want;
    } cases[] = {
        {"19200", 1, 0, 0, 0x5D, 0, 0, 0, 0, "40 02 60 00 5E 00"},
        {"4800", 2, 0, 3, 0x00, 1, 0, 0, 0, "00 09 64 03 01 01"},
        {"", 1, 1, 0, 0x93, 0, 2, 1, 1, "80 04 70 00 94 1C"},
        {"-5", 1, 0, 0, 0, 0, 0, 0, 0, "80 04 60 00 01 00"},
    };
    auto &d = prefs();
    // Every row writes all nine settings, so none is left over from the row before.
    for (const Case &c : cases) {
        d.setString(QStringLiteral("TrxSerialBaudRate"), QLatin1String(c.baud));
        d.setInteger(QStringLiteral("TrxSerialStoppBitsTag"), c.stopBits);
        d.setInteger(QStringLiteral("TrxSerialRTS"), c.rts);
        d.setInteger(QStringLiteral("MicroHamTrxByte"), c.trxByte);
        d.setInteger(QStringLiteral("MicroHamIcomAddress"), c.address);
        d.setInteger(QStringLiteral("MicroHamSimulateAI"), c.ai);
        d.setInteger(QStringLiteral("MicroHamDigitalRuleIdx"), c.rule);
        d.setBool(QStringLiteral("MicroHamUseDecoder"), c.decoder);
        d.setBool(QStringLiteral("MicroHamDontInterfere"), c.dontInterfere);
        EXPECT_EQ(mhHex(MicroHam::catOpenParameters()), QLatin1String(c.want)) << c.baud;
    }
}

TEST_F(MicroHamRouterTest, fskSendsItsCodesOneEveryCharacterTimeAndUnkeysAfter)
{
    SeenNotifications seen({notif::SentTextFromTrx});
    start(18);
    const int from = int(fake->controlMessages.size());
    router->sendRtty(QStringLiteral("cq 5"));
    // The codes are Baudot. 8, 2 and 31 are carriage return, line feed and letter shift ahead of
    // the text; 14, 23 and 4 are C, Q and space; 27 shifts to figures for the 5, which is 16. A
    // letter shift and a space, 31 and 4, close the text.
    EXPECT_EQ(router->queuedFskCodes(), (QList<quint8>{8, 2, 31, 14, 23, 4, 27, 16, 31, 4}));
    ASSERT_TRUE(waitControl("3A 01 BA", from));
    // The first code waits a full character time after the transmitter is keyed, and one more
    // leaves at every tick.
    clock.advance(MicroHam::kFskCharacterMs - 1);
    EXPECT_EQ(router->queuedFskCodes().size(), 10);
    clock.advance(1);
    EXPECT_EQ(router->queuedFskCodes().size(), 9);
    run(9 * MicroHam::kFskCharacterMs);
    ASSERT_TRUE(test::waitUntil([&] { return fake->fskCodes.size() == 10; }));
    QStringList texts;
    for (const QVariant &v : seen.values(notif::SentTextFromTrx))
        texts << v.toString();
    // Ten codes give only six texts: the shifts show nothing, and carriage return and line feed
    // together make one new line.
    EXPECT_EQ(texts, (QStringList{"\n", "C", "Q", " ", "5", " "}));
    // When the last code leaves, the transmitter is still on; it goes off one character time
    // later, so that the code is not cut short.
    EXPECT_FALSE(controlsSince(from).contains("3A 00 BA"));
    run(MicroHam::kFskCharacterMs);
    EXPECT_TRUE(waitControl("3A 00 BA", from));

    // After a space the shift is sent again, as in "A B", where 31 stands before the B although
    // letters were already set. A character without a code is replaced by a full stop: # becomes
    // 27, 28.
    struct Case {
        const char *text;
        QList<quint8> inner;
        QStringList sent;
    } cases[] = {
        {"A B", {3, 4, 31, 25}, {"\n", "A", " ", "B", " "}},
        {"#", {27, 28}, {"\n", ".", " "}},
    };
    for (const Case &c : cases) {
        seen.seen.clear();
        router->sendRtty(QLatin1String(c.text));
        const QList<quint8> codes = router->queuedFskCodes();
        // Takes off the 3 codes before the text and the 2 after it: of the 9 codes for "A B" the
        // middle 4 remain.
        EXPECT_EQ(codes.mid(3, codes.size() - 5), c.inner) << c.text;
        // One character time more than there are codes, so that the transmitter is off again
        // before the next text.
        run(int(codes.size() + 1) * MicroHam::kFskCharacterMs);
        QStringList sent;
        for (const QVariant &v : seen.values(notif::SentTextFromTrx))
            sent << v.toString();
        EXPECT_EQ(sent, c.sent) << c.text;
    }
}

TEST_F(MicroHamRouterTest, fskHoldKeepsTheTransmitterOnlyWhileItsUserStays)
{
    start(18);
    router->setInUseForFsk(true);
    router->openFskPort();
    ASSERT_TRUE(waitControl("03 6A 9E 08 83"));
    router->sendRtty(QStringLiteral("x"));
    router->setIgnorePttOffCmd(true);
    // The text makes 6 codes, and without the hold the transmitter would go off one tick after
    // them. Ten character times are past that point, so it is the hold that keeps it on.
    run(10 * MicroHam::kFskCharacterMs);
    EXPECT_TRUE(router->queuedFskCodes().isEmpty());
    EXPECT_TRUE(fake->ptt);
    // In hold, text goes without PTT, preamble or postamble.
    router->sendRtty(QStringLiteral("E"));
    EXPECT_EQ(router->queuedFskCodes(), QList<quint8>{1});
    run(3 * MicroHam::kFskCharacterMs);
    EXPECT_TRUE(fake->ptt);
    // The contest window goes away: the hold ends and the transmitter unkeys.
    router->setInUseForFsk(false);
    settle();
    EXPECT_FALSE(router->ignorePttOffCmd());
    EXPECT_TRUE(test::waitUntil([&] { return !fake->ptt; }));

    // Receive pressed (hold cleared) unkeys at the next tick; cancel empties at once.
    router->sendRtty(QStringLiteral("test"));
    router->setIgnorePttOffCmd(true);
    run(20 * MicroHam::kFskCharacterMs);
    router->setIgnorePttOffCmd(false);
    run(MicroHam::kFskCharacterMs);
    EXPECT_TRUE(test::waitUntil([&] { return !fake->ptt; }));
    router->sendRtty(QStringLiteral("long text"));
    // No clock is advanced after this, so both the emptying and the unkeying have to come from the
    // call itself and not from a tick.
    router->cancelFsk();
    EXPECT_TRUE(router->queuedFskCodes().isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return !fake->ptt; }));
}

TEST_F(MicroHamRouterTest, aSilentRouterIsReportedLostAtTheSecondTickAndFoundAgain)
{
    SeenNotifications seen({notif::TrxIsAvailableNotif});
    start(18);
    router->setInUseForCat(true);
    run(MicroHam::kKeepAliveMs);  // answered
    EXPECT_TRUE(router->isConnected());
    fake->answersKeepAlive = false;
    // A tick first looks for the answer to the previous request and then sends the next one. A
    // router that falls silent is therefore noticed one interval after the first unanswered
    // request.
    run(MicroHam::kKeepAliveMs);  // sent, no answer yet
    EXPECT_TRUE(router->isConnected());
    ctrl.calls.clear();
    run(MicroHam::kKeepAliveMs);
    EXPECT_FALSE(router->isConnected());
    EXPECT_EQ(ctrl.calls, QStringList{"connected:0"});
    EXPECT_EQ(seen.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    fake->answersKeepAlive = true;
    // This tick still finds no answer to the request before it, but the one it sends is answered
    // and brings the connection back.
    run(MicroHam::kKeepAliveMs);
    EXPECT_TRUE(router->isConnected());
    // The tick that finds the answer missing once more reports the loss again first.
    EXPECT_EQ(seen.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 0, 1}));
}

TEST_F(MicroHamRouterTest, sleepUnkeysAndClosesWakeIdentifiesAgain)
{
    start(18);
    router->sendRtty(QStringLiteral("cq test"));
    run(2 * MicroHam::kFskCharacterMs);
    ASSERT_TRUE(fake->ptt);
    const int from = int(fake->controlMessages.size());
    // Sleep sends the PTT-off command at once but keeps the port open for another 200 ms, which
    // gives the command time to leave.
    sleep.simulate(true);
    settle();
    EXPECT_TRUE(waitControl("3A 00 BA", from));
    EXPECT_TRUE(router->portIsOpen());
    clock.advance(200);
    EXPECT_FALSE(router->portIsOpen());
    EXPECT_FALSE(router->isConnected());
    // Waking opens the port within the call, without any clock time, and asks for the
    // identification again because the connection was given up with the port.
    sleep.simulate(false);
    ASSERT_TRUE(router->portIsOpen());
    EXPECT_TRUE(waitControl("05 85", from));
    EXPECT_TRUE(test::waitUntil([&] { return router->isConnected(); }));
}

// The program ends while the router keys the transmitter: the PTT-off
// command leaves before the port is closed.
TEST_F(MicroHamRouterTest, aQuitWhileTransmittingUnkeysBeforeThePortCloses)
{
    start(18);
    // The text is long enough to have codes still waiting when the program quits, so the
    // transmitter is on through the text and not only its tail.
    router->sendRtty(QStringLiteral("cq test cq test"));
    run(2 * MicroHam::kFskCharacterMs);
    ASSERT_TRUE(fake->ptt);
    const int from = int(fake->controlMessages.size());
    // The port is already closed when this returns and no clock runs in between, so the command
    // cannot be left to a later tick.
    router->appWillTerminate();
    EXPECT_FALSE(router->portIsOpen());
    EXPECT_TRUE(waitControl("3A 00 BA", from));
    EXPECT_TRUE(test::waitUntil([&] { return !fake->ptt; }));
}

TEST_F(MicroHamRouterTest, aRemovedPortReportsTheLossAndTheRestartFollowsAnAttach)
{
    SeenNotifications seen({notif::microHamHasDisconnected, notif::TrxIsAvailableNotif, notif::microHAMrestarted});
    start(18);
    int restarts = 0;
    router->setInUseForCat(true);
    // The second function tells the CAT user that the router has restarted, and here it is only
    // counted.
    router->setCatDelegate([](const QByteArray &) {}, [&] { ++restarts; });
    ctrl.calls.clear();
    fake->unplug();
    // The loss is noticed by the port itself and takes real time, so it is waited for and not
    // driven by the clock.
    ASSERT_TRUE(test::waitUntil([&] { return !router->portIsOpen(); }));
    EXPECT_EQ(ctrl.calls, (QStringList{"connected:0", "mode:-1"}));
    EXPECT_EQ(seen.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    EXPECT_EQ(seen.values(notif::microHamHasDisconnected).size(), 1);
    // A new router appears on the configured path.
    fake = std::make_unique<test::FakeMicroHam>(18);
    ASSERT_TRUE(fake->servePty());
    prefs().setString(QStringLiteral("microHamPort"), fake->slavePath());
    router->serialPortsAdded();
    // An added port does not lead to a restart at once; it comes within two seconds of clock time.
    clock.advance(2000);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(seen.values(notif::microHAMrestarted).size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return router->isConnected(); }));
}

// The router object made anew on the same path (its link made again for the
// new terminal) while a port round that saw the old one is on its way: the
// new object keeps its port and its link.
TEST_F(MicroHamRouterTest, aRouterMadeAnewOnItsPathKeepsThePortThroughAnOlderRound)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("microham");
    // The old object goes first, so that it closes its port before its terminal disappears and the
    // link is made again for the new one.
    const auto make = [&] {
        router.reset();
        fake = std::make_unique<test::FakeMicroHam>(18);
        if (!fake->servePty(link))
            return false;
        prefs().setString(QStringLiteral("microHamPort"), link);
        router = std::make_unique<MicroHam>(clock, &ports, &sleep);
        router->setControlDelegate(&ctrl);
        return router->portIsOpen();
    };
    ASSERT_TRUE(make());
    ASSERT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
    bool remade = false;
    // The hook runs ahead of the next queued delivery, so the result of a round that saw the old
    // terminal arrives when the new object already holds the path.
    test::BeforeNextQueuedCall before([&] {
        remade = make();
        ctrl.calls.clear();  // the old object said goodbye
    });
    // Frequent rounds begin only once the hook is set, so that the remake falls between a round's
    // look and its delivery.
    ports.setPollInterval(20);
    // The round that carried the old view, then fresh ones.
    ASSERT_TRUE(test::waitUntil([&] { return before.deliveredAfter >= 3; }));
    ASSERT_TRUE(remade);
    EXPECT_TRUE(router->portIsOpen());
    EXPECT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
    // A stale round that took the port away would leave this call in the log, even if the link
    // came back later.
    EXPECT_FALSE(ctrl.calls.contains("connected:0"));
}

// The router hangs up, its port sees it at once and a new one comes on the
// same path before the port rounds have looked; the restart opens the new
// one. A round that then compares with the old router (made after the new one
// came, or begun while the path was empty) must not take the open port away.
TEST_F(MicroHamRouterTest, aRoundThatKnowsOnlyTheOldRouterLeavesTheRestartedOneOpen)
{
    // The two orders differ in when the port manager looks: after the new router has opened, or
    // before it appeared, with the result delivered only afterwards.
    enum class Round { AfterTheRestart, BegunBeforeTheNewRouter };
    for (const Round round : {Round::AfterTheRestart, Round::BegunBeforeTheNewRouter}) {
        SCOPED_TRACE(int(round));
        QTemporaryDir dir;
        const QString link = dir.filePath("microham");
        // With a day between rounds the manager keeps its view of the old router until the test
        // asks for a look.
        ports.setPollInterval(24 * 3600 * 1000);  // rounds by hand
        router.reset();
        fake = std::make_unique<test::FakeMicroHam>(18);
        ASSERT_TRUE(fake->servePty(link));
        prefs().setString(QStringLiteral("microHamPort"), link);
        router = std::make_unique<MicroHam>(clock, &ports, &sleep);
        router->setControlDelegate(&ctrl);
        ASSERT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
        fake->unplug();
        ASSERT_TRUE(test::waitUntil([this] { return !router->portIsOpen(); }));
        // Reports failure through its result because the ASSERT macros return without a value and
        // so do not fit a lambda that returns one.
        const auto restart = [&] {
            fake = std::make_unique<test::FakeMicroHam>(18);
            if (!fake->servePty(link))
                return false;
            router->serialPortsAdded();
            // Lets the delay between an added port and the restart pass.
            clock.advance(2000);
            // The loss of the old router was logged rightly and is removed, so that the check at
            // the end sees only a loss of the new one.
            ctrl.calls.clear();
            return router->portIsOpen();
        };
        if (round == Round::AfterTheRestart) {
            ASSERT_TRUE(restart());
            ASSERT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
            // This round compares with the old router, since none has run since the new one took
            // over the path.
            ports.poll();
        } else {
            bool restarted = false;
            test::BeforeNextQueuedCall before([&] { restarted = restart(); });
            ports.setPollInterval(20);
            ASSERT_TRUE(test::waitUntil([&] { return before.deliveredAfter >= 3; }));
            ASSERT_TRUE(restarted);
        }
        // The result of a round arrives through the event loop, so it must have been handled
        // before the port is checked.
        settle();
        EXPECT_TRUE(router->portIsOpen());
        EXPECT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
        EXPECT_FALSE(ctrl.calls.contains("connected:0"));
    }
}

TEST_F(MicroHamRouterTest, withoutAPortEverySendIsDropped)
{
    // The setting NIL means that no port is chosen, and the router object is still made and can be
    // called.
    prefs().setString(QStringLiteral("microHamPort"), QStringLiteral("NIL"));
    router = std::make_unique<MicroHam>(clock, &ports, &sleep);
    EXPECT_FALSE(router->portIsOpen());
    router->sendCat("abc");
    router->sendWinkey("x");
    router->openCatPort();
    router->sendRtty(QStringLiteral("cq"));
    // The text would make 7 codes at most, so 20 character times are enough to show that nothing
    // is left waiting.
    run(20 * MicroHam::kFskCharacterMs);
    EXPECT_TRUE(router->queuedFskCodes().isEmpty());
    prefs().setString(QStringLiteral("microHamPort"), QStringLiteral("/nonexistent/tty"));
    // The setting is read again only through this call. A path that cannot be opened leaves the
    // port closed.
    router->microHamPortHasChanged();
    EXPECT_FALSE(router->portIsOpen());
}

TEST_F(MicroHamRouterTest, winkeyBytesTravelBothWays)
{
    class Wk : public rig::keyer::MicroWinkeyDataDelegate {
    public:
        QByteArray got;
        void newWinkeyDataAvailable(const QByteArray &b) override { got += b; }
    } wk;
    start(18);
    router->setWinkeyDelegate(&wk);
    // A zero byte is a valid WinKey byte and must not end the data; fromHex() keeps it, where a
    // plain literal would stop.
    router->sendWinkey(QByteArray::fromHex("0002"));
    ASSERT_TRUE(test::waitUntil([&] { return fake->winkeyFromHost.size() == 2; }));
    EXPECT_EQ(mhHex(fake->winkeyFromHost), "00 02");
    fake->sendWinkeyByte(0x1F);
    // Unlike 1F, this byte has bit 7 set, so it also tests the part that travels in the frame
    // header.
    fake->sendWinkeyByte(0xC4);
    EXPECT_TRUE(test::waitUntil([&] { return wk.got.size() == 2; }));
    EXPECT_EQ(mhHex(wk.got), "1F C4");
}

// The radio controller's link 2: CAT through the router to a CI-V radio.
TEST_F(MicroHamRouterTest, theRadioControllerFollowsAndTunesARadioBehindTheRouter)
{
    SeenNotifications seen({notif::TrxIsAvailableNotif, notif::NewFrequencyFromTrx});
    start(18);
    test::FakeCivRadio radio(0x94);
    ASSERT_TRUE(radio.servePty());
    ASSERT_TRUE(fake->bridgeCatTo(radio));
    // The controller gets a plain pointer; the fixture keeps the router and owns it.
    MicroHam *shared = router.get();
    rig::rigServices().microHam = [shared](bool) -> rig::MicroHamCat * { return shared; };
    auto &d = prefs();
    d.setString(QStringLiteral("TrxName"), QStringLiteral("IC-7300"));
    d.setString(QStringLiteral("TrxManufacturer"), QStringLiteral("Icom"));
    d.setInteger(QStringLiteral("TrxInterfaceIndex"), 2);
    // This address is the radio's own, 0x94, while the router's setting below is stored one lower,
    // because opening the CAT channel adds one to it.
    d.setInteger(QStringLiteral("IcomAddress"), 0x94);
    d.setString(QStringLiteral("TrxSerialBaudRate"), QStringLiteral("19200"));
    d.setInteger(QStringLiteral("MicroHamIcomAddress"), 0x93);
    rig::TrcvrMaster controller(clock, &ports, &sleep);
    controller.setTrxNumber(1);
    controller.setIsActiveTrx(true);
    // Settings and the service hook have to be complete here, since setup() takes the router for
    // CAT and opens its channel from them.
    controller.setup();
    EXPECT_TRUE(router->inUseForCat());
    // Between 1B and 9B are the open parameters: 40 02 for 19200 baud and 94 for the radio's
    // address.
    ASSERT_TRUE(waitControl("1B 40 02 60 00 94 00 9B"));
    ASSERT_TRUE(test::waitUntil([&] { return !seen.values(notif::TrxIsAvailableNotif).isEmpty(); }));
    // On a busy machine a poll may go unanswered for a moment (reported as
    // gone) before the next answer brings the radio back.
    EXPECT_TRUE(test::waitUntil([&] { return seen.values(notif::TrxIsAvailableNotif).last() == QVariant(1); }))
        << seen.values(notif::TrxIsAvailableNotif).size();
    // The driver's polls reach the radio and its answers come back.
    radio.turnDial(7010.5);
    // Gives the driver up to 6 seconds of clock time to ask for the new frequency, and stops as
    // soon as it is reported.
    for (int i = 0; i < 60 && !seen.values(notif::NewFrequencyFromTrx).contains(QVariant(7010.5)); ++i)
        run(100, 10);
    EXPECT_TRUE(seen.values(notif::NewFrequencyFromTrx).contains(QVariant(7010.5)));
    EXPECT_FALSE(fake->catFromHost.isEmpty());
    // The controller is ended while the router and the radio it talks to still exist.
    controller.appWillTerminate();
}

} // namespace
} // namespace tvk::mhtest
