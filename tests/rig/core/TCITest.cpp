// The TCI driver over a WebSocket on 127.0.0.1 against the fake TCI radio,
// and its rules fed directly: receiver filtering, split, knob steps with
// echo suppression, CW escaping, rounded hertz and cleaned spot commands.
#include "RigTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/TCI.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeTciRadio.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

// Runs a real controller against a fake radio on a local WebSocket. SetUp() does not advance the
// clock, so a test starts before the first poll and decides itself when that goes out. Most rules
// are tested by handing text straight to newDataFromTrx(), which bypasses the socket and takes
// effect at once.
class TCITest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
        const quint16 port = radio.serveWebSocket();
        setRadio(1, {{"TrxName", "Expert El. TCI"}, {"TrxInterfaceIndex", 4}, {"TrxTcpHost", "127.0.0.1"},
                     {"TrxTcpPort", port}, {"TrxPttForFldigiIdx", 1}});
        prefs().setInteger("CwInterfaceIdx", 3);
        controller = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        // The WebSocket handshake needs turns of the event loop, so the link is not open when
        // setup() returns.
        ASSERT_TRUE(waitUntil([&] { return controller->linkIsOpen(); }));
    }
    // The cast holds because the TrxName stored in SetUp() selects this driver.
    TCI *tci() const { return static_cast<TCI *>(controller->usedTrx()); }
    void settle() { test::settleEvents(30); }
    // Joining the commands into one string lets a single comparison check their text, order and
    // number.
    QString sentSince(int from) const { return radio.commands.mid(from).join(u'|'); }

    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    test::FakeTciRadio radio;
    // Declared last and therefore destroyed first, while the clock, the port manager and the fake
    // still exist.
    std::unique_ptr<TrcvrMaster> controller;
};

} // namespace

TEST_F(TCITest, pollsAndFollowsTheRadio)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    // One second of scheduler time sends the poll; the answers then come in real time, hence the
    // wait.
    clock.advance(1000);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(radio.commands.mid(0, 3), (QStringList{"VFO:0,0", "MODULATION:0", "CW_MACROS_SPEED"}));
    // One mode is reported in two forms: as SSB here and with its sideband, USB, to Fldigi.
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("USB"));
    radio.turnDial(7074.0);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7074.0); }));
}

TEST_F(TCITest, receiverIndexSplitAndChunks)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::SplitForTrx_1, notif::NewVFO_B_FromTrx_1});
    // The first number is the receiver and the second the VFO, so this is VFO 0 of receiver 1 and
    // must be dropped.
    tci()->newDataFromTrx("vfo:1,0,14074000;");
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0) << "another receiver";
    // The frequency is cut on purpose: 14074 and 000 must join to 14074000 Hz. Taking the first
    // piece as complete would give 14.074 kHz.
    tci()->newDataFromTrx("split_enable:0,true;vfo:0,0,14074");
    tci()->newDataFromTrx("000;");
    // With split on and no VFO B frequency received, 9997 is posted in place of a difference. Once
    // VFO B is known, the value is A minus B: 14074 - 14076 = -2.
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9997));
    tci()->newDataFromTrx("vfo:0,1,14076000;modulation:0,DRM;");
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14074.0));
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), QVariant(14076.0));
    EXPECT_DOUBLE_EQ(log.last(notif::SplitForTrx_1).toDouble(), -2.0);
    EXPECT_EQ(tci()->readSplitStatus(), 1);
}

TEST_F(TCITest, knobStepsAndEchoSuppression)
{
    NotificationLog log({notif::NewFrequencyFromTrx});
    // The knob needs a frequency to start from. This also makes the one report that is still the
    // sole one after the echo below.
    tci()->newDataFromTrx("vfo:0,0,14074000;");
    const int from = int(radio.commands.size());
    // One unit of scroll is 10 Hz, so 3.0 takes 14074000 to 14074030.
    controller->mainScrolledUpDn(3.0f);
    settle();
    EXPECT_EQ(sentSince(from), "vfo:0,0,14074030") << "rounded hertz";
    EXPECT_TRUE(tci()->scrolling());
    tci()->newDataFromTrx("vfo:0,0,14074000;");
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 1)
        << "the radio's echo is ignored for a second: " << QVariant(log.values(notif::NewFrequencyFromTrx)).toStringList().join(u' ').toStdString();
    radio.vfoA = 50000;   // the poll answers 50 kHz
    clock.advance(1000);  // the poll goes out
    EXPECT_FALSE(tci()->scrolling());
    // Asserted because the next knob turn proves nothing unless the driver has taken over the 50
    // kHz.
    ASSERT_TRUE(waitUntil([&] { return tci()->cmdrGetFrequencyA() == 50.0; }));
    settle();
    const int later = int(radio.commands.size());
    controller->mainScrolledUpDn(1.0f);
    settle();
    EXPECT_EQ(radio.commands.size(), later) << "below 100 kHz the knob does nothing";
    tci()->setVFOA(24000.06);
    settle();
    EXPECT_EQ(radio.commands.last(), "vfo:0,0,24000060") << "not truncated to 24000059";
}

// The operator turns the knob, takes a spot on another band within the
// second the radio's echoes are ignored, and turns on: the knob goes on from
// the spot, not from where it was before.
TEST_F(TCITest, aSpotTakenWhileTheKnobTurnsIsWhereTheKnobGoesOn)
{
    tci()->newDataFromTrx("vfo:0,0,14074000;vfo:0,1,14074000;");
    // Both passes follow the same path, the second with VFO B and setVfoB() in place of a spot.
    // The clock stands still within a pass, so the new frequency falls inside the second in which
    // echoes are ignored.
    for (const bool sub : {false, true}) {
        SCOPED_TRACE(sub ? "sub receiver" : "main receiver");
        sub ? controller->subScrolledUpDn(1.0f) : controller->mainScrolledUpDn(1.0f);
        settle();
        if (sub) {
            controller->setVfoB(7027.0);
        } else {
            common::OneDxSpotClass spot;
            spot.qrg = 7025.0;
            spot.mode = QStringLiteral("CW");
            platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
        }
        settle();
        sub ? controller->subScrolledUpDn(1.0f) : controller->mainScrolledUpDn(1.0f);
        settle();
        ASSERT_TRUE(waitUntil([&] { return radio.commands.last().startsWith(sub ? "vfo:0,1," : "vfo:0,0,"); }));
        // 7025000 Hz plus one step of 10 Hz gives 7025010. Going on from the old knob position
        // would give 14074020.
        EXPECT_EQ(radio.commands.last().toStdString(), sub ? "vfo:0,1,7027010" : "vfo:0,0,7025010");
        // Ends the echo second, so that the next pass starts with the knob at rest.
        clock.advance(1000);
    }
}

TEST_F(TCITest, cwEscapingModesAndExchanges)
{
    const int from = int(radio.commands.size());
    // Comma and semicolon are separators in the protocol, so they travel as ~ and *, while the
    // speed tag is left out of the text.
    controller->sendCwToTrx("TEST,5NN;001<WPM -4>");
    // Phone is USB at 5357 kHz and LSB at 5000 kHz, so the sideband depends on more than a single
    // limit at 10 MHz.
    tci()->setMode("Phone", 5357.0);
    tci()->setMode("Phone", 5000.0);
    tci()->setMode("Data", 14080.0);
    controller->startExchange("5NN 001", "DL1ABC");
    controller->setCwSpeed(28);
    settle();
    EXPECT_EQ(sentSince(from), "cw_macros:0,TEST~5NN*001|MODULATION:0,USB|MODULATION:0,LSB|MODULATION:0,DIGL|"
                               "cw_msg:0,_,DL1ABC, 5NN 001|CW_MACROS_SPEED:28|cw_keyer_speed:28");
    QStringList sent;
    QObject engine;
    // A local class cannot use the function's variables, so the list is reached through a pointer
    // set after construction.
    struct Cw : CwEngineLink {
        QStringList *out;
        void gotNewCwSpeed(int) override {}
        void fullCallSent(const QString &c) override { *out << "full:" + c; }
        void textSentByTci(const QString &t) override { *out << "text:" + t; }
    } cw;
    cw.out = &sent;
    rigServices().cwEngine = [&cw]() -> CwEngineLink * { return &cw; };
    // The call comes back in capitals, and the text is put together with the exchange begun by
    // startExchange() above; without that call there would be no 5NN 001 to report.
    tci()->newDataFromTrx("callsign_send:dl1abc;");
    EXPECT_EQ(sent, (QStringList{"full:DL1ABC", "text: DL1ABC 5NN 001 "}));
}

TEST_F(TCITest, spotCommandsAreRebuiltFromCleanFields)
{
    // An empty result means the command is refused: a frequency with a letter in it, too few
    // fields, another command, or no closing semicolon. In the note, semicolons, colons and
    // control characters are dropped and a comma becomes a space, so "note;trx:0,true" turns into
    // "notetrx0 true" and stays a single command.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"SPOT:DL1ABC,CW,14025000,12345,up 2;", "SPOT:DL1ABC,CW,14025000,12345,up 2;"},
        {"SPOT:DL1ABC,USB,14250000,1,note;trx:0,true;", "SPOT:DL1ABC,USB,14250000,1,notetrx0 true;"},
        {"SPOT:DL1ABC,CW,14025000,1,a\nb\x01;", "SPOT:DL1ABC,CW,14025000,1,ab;"},
        {"SPOT:DL1ABC,CW,14x25000,1,;", ""},
        {"SPOT:DL1ABC,CW;", ""},
        {"SPOT_DELETE:DL1ABC;", "SPOT_DELETE:DL1ABC;"},
        {"trx:0,true;", ""},
        {"SPOT:DL1ABC,CW,14025000,1,no end", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCI::cleanSpotCommand(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    const int from = int(radio.commands.size());
    // The same cleaning seen from the radio's end: exactly one command may arrive, although the
    // input holds two.
    controller->sendSpot2Sun("SPOT:DL1ABC,USB,14250000,1,x;trx:0,true;");
    settle();
    EXPECT_EQ(radio.commands.size(), from + 1);
    EXPECT_FALSE(radio.trx) << "a note never keys the transmitter";
}

TEST_F(TCITest, clickOnAPanoramaSpotFillsTheLogAndSetsTheMode)
{
    NotificationLog log({notif::SetLogWithSpot, notif::SetContestLogWithSpot});
    // No poll adds to the list while the clock stands still, so what follows this index comes from
    // the click.
    const int from = int(radio.commands.size());
    radio.clickSpot("JA1XYZ", 14025000);
    ASSERT_TRUE(waitUntil([&] { return log.count(notif::SetLogWithSpot) == 1; }));
    EXPECT_EQ(log.last(notif::SetLogWithSpot).value<common::OneDxSpotClass>().dxCall, "JA1XYZ");
    EXPECT_EQ(log.count(notif::SetContestLogWithSpot), 1);
    settle();
    EXPECT_TRUE(sentSince(from).startsWith("MODULATION:0,")) << sentSince(from).toStdString();
}
