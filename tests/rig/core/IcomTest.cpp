// The Icom driver through a real controller and a pseudo-terminal against
// the fake CI-V radio: start-up, poll and transceive, tuning from a spot,
// mode tables, split, PTT, CW pacing, memories, and answers cut, merged,
// echoed or sent by other stations on the bus.
#include <QTemporaryDir>

#include "IcomRadioTest.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/Icom.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/PtyPair.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

// The suite's own name for the shared fixture.
class IcomTest : public rigtest::IcomRadioTest {};

} // namespace

TEST_F(IcomTest, switchesToTransceiveThenPollsAndReports)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi,
                         notif::SplitForTrx_1, notif::DK_OP_QRG});
    start("IC-7300");
    radio->freqA = 14074.0;
    run(400);
    EXPECT_EQ(radio->commands, QStringList{"1A 05 00 71 01"}) << "then 0.3 s of silence";
    run(2000);
    EXPECT_EQ(commandsSince(1), (QStringList{"03", "04", "1A 06", "1C 00"}));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14074.0));
    EXPECT_EQ(log.last(notif::DK_OP_QRG), QVariant(14074.0));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));
    EXPECT_EQ(log.values(notif::NewModeFromTrxForFldigi), QList<QVariant>{"USB"});
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9997)) << "receive known, transmit not yet";

    log.clear();
    ASSERT_TRUE(radio->transceive);
    radio->turnDial(7030.5);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7030.5); }));
    run(2000);
    EXPECT_EQ(log.values(notif::NewModeFromTrxForFldigi).size(), 0) << "the digital-mode name only on change";
}

TEST_F(IcomTest, answersCutMergedEchoedOrFromOtherStationsStillReadRight)
{
    test::FakeRadioOptions o;
    o.seed = 7;
    o.maxChunk = 5;
    NotificationLog log({notif::NewFrequencyFromTrx, notif::Trx1PttIsOn});
    start("IC-7300", o);
    radio->echo = true;
    radio->freqA = 21074.0;
    run(2400);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(21074.0); }));
    // Another radio on the bus reports its own dial, and a frame from us to it echoes back.
    radio->injectFrame(QByteArray::fromHex("FEFE00A2000000081400FD"));
    radio->injectFrame(QByteArray::fromHex("FEFEA2E0050000081400FD"));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(21074.0));

    // The echo of our own "transmit" must not read as transmitting when the radio refuses.
    radio->answers = false;
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    run(100);
    ASSERT_TRUE(radio->commands.contains("1C 00 01"));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(log.count(notif::Trx1PttIsOn), 0);
    radio->answers = true;
    radio->ptt = true;
    run(2000);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::Trx1PttIsOn) == QVariant(true); }));
}

TEST_F(IcomTest, spotTuningSetsModeFrequencyAndSplitOff)
{
    start("IC-7300");
    run(400);
    const int from = int(radio->commands.size());
    common::OneDxSpotClass spot;
    spot.qrg = 7025.0;
    spot.mode = QStringLiteral("CW");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    run(700);
    EXPECT_EQ(commandsSince(from), (QStringList{"06 03 01", "1A 06 00 00", "04", "05 00 50 02 07 00", "03", "0F 00"}));
    EXPECT_EQ(radio->freqA, 7025.0);
    EXPECT_EQ(radio->mode, 0x03);

    // The inactive radio ignores spots.
    platform::NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, 2);
    const int later = int(radio->commands.size());
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    run(700);
    EXPECT_EQ(radio->commands.size(), later);
}

TEST_F(IcomTest, modeCommandsPerModelAndChoice)
{
    struct Case {
        const char *model;
        const char *mode;
        double kHz;
        QVariantMap prefs;
        QStringList expected;
    } cases[] = {
        {"IC-7300", "Phone", 7100.0, {}, {"06 00 01", "1A 06 00 00", "04"}},
        {"IC-7300", "Phone", 5357.0, {}, {"06 01 01", "1A 06 00 00", "04"}},
        {"IC-7300", "DATA-U", 14074.0, {{"AuxFskDataFilterIdx", 1}}, {"06 01 02", "1A 06 01 02", "04"}},
        {"IC-7300", "RTTY", 14080.0, {{"AuxFskDataRttyModeIdx", 3}}, {"06 01 01", "1A 06 01 01", "04"}},
        {"IC-7300", "Data", 14080.0, {{"AuxFskDataDataModeIdx", 1}, {"AuxFskDataPskModeIdx", 2}}, {"06 12 01", "1A 06 00 00", "04"}},
        {"IC-7300", "FT8", 14074.0, {}, {}},
        {"IC-7200", "DATA-L", 7040.0, {}, {"06 00 01", "1A 04 01", "04"}},
        {"IC-735", "USB", 14200.0, {}, {"06 01", "04"}},
        {"IC-7000", "AM", 7200.0, {}, {"06 02 01", "04"}},
        {"IC-7610", "RTTY", 14080.0, {{"AuxIC7610FskIdx", 6}}, {"26 00 01 02 01", "04"}},
        {"IC-7610", "DATA-U", 14074.0, {{"AuxIC7610WsjtIdx", 2}, {"AuxIC7610FilterIdx", 5}}, {"26 00 01 03 02", "04"}},
        {"IC-7760", "PSK", 14070.0, {}, {"26 00 12 00 01", "04"}},
    };
    for (const Case &c : cases) {
        setRadio(1, c.prefs);
        start(c.model);
        run(400);
        const int from = int(radio->commands.size());
        icom()->setMode(QString::fromLatin1(c.mode), c.kHz);
        run(500);
        EXPECT_EQ(commandsSince(from), c.expected) << c.model << " " << c.mode;
        for (auto it = c.prefs.cbegin(); it != c.prefs.cend(); ++it)
            prefs().removeObject(it.key());
    }
}

TEST_F(IcomTest, frequenciesOnTheWireForOldAndMicrowaveModels)
{
    start("IC-735");
    run(100);
    int from = int(radio->commands.size());
    icom()->setVFOA(14074.0);
    icom()->setVFOA(9.9);  // below 10 kHz: nothing
    run(300);
    EXPECT_EQ(commandsSince(from), (QStringList{"05 00 40 07 14", "03"}));
    EXPECT_FALSE(radio->commands.contains("1C 00")) << "the IC-735 has no transmit-state read";

    start("IC-905");
    run(400);
    from = int(radio->commands.size());
    icom()->setVFOA(10'368'100.0);
    icom()->setVfoB(5'900'000.0);
    icom()->setVFOA(-5.0);
    icom()->setVfoB(99'999'999'999.0);  // refused: nothing queued
    run(400);
    EXPECT_EQ(commandsSince(from), (QStringList{"05 00 00 10 68 03 01", "03", "25 01 00 00 00 00 59"}));
}

TEST_F(IcomTest, splitIsWhatTheRadioSaysWithTheOffsetFromTheTransmitState)
{
    NotificationLog log({notif::SplitForTrx_1, notif::DK_RX_QRG, notif::DK_TX_QRG});
    start("IC-7300");
    const auto feed = [&](const char *hex) { icom()->newDataFromTrx(QByteArray::fromHex(hex)); };
    // Split not read yet: no information, whatever was transmitted where.
    feed("FEFEE09403" "0050021400" "FD" "FEFEE0941C0000FD");   // rx 14025.0
    feed("FEFEE09403" "0075021400" "FD" "FEFEE0941C0001FD");   // tx 14027.5
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9997));
    EXPECT_EQ(icom()->readSplitStatus(), -1);
    // The radio says split on: the offset is receive minus transmit.
    feed("FEFEE0940F01FD");
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), -2.5);
    EXPECT_EQ(icom()->readSplitStatus(), 1);
    EXPECT_EQ(log.last(notif::DK_RX_QRG), QVariant(14025.0));
    EXPECT_EQ(log.last(notif::DK_TX_QRG), QVariant(14027.5));
    // In split on one frequency: split, no offset.
    feed("FEFEE09403" "0050021400" "FD" "FEFEE0941C0001FD");
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(0.0));
    EXPECT_EQ(icom()->readSplitStatus(), 1);
    // Split off, simplex or duplex: off, whatever was transmitted before.
    for (const char *off : {"FEFEE0940F00FD", "FEFEE0940F10FD", "FEFEE0940F12FD"}) {
        feed("FEFEE0940F01FD");
        feed("FEFEE09403" "0075021400" "FD" "FEFEE0941C0001FD");
        feed(off);
        feed("FEFEE09403" "0000031400" "FD" "FEFEE0941C0000FD");  // the dial turned after
        EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998)) << off;
        EXPECT_EQ(icom()->readSplitStatus(), 0) << off;
    }
    feed("FEFEE0940F01FD");
    icom()->setSplitOff();
    feed("FEFEE0940401FD");
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998));
    EXPECT_EQ(icom()->cmdrGetFrequencyA(), 14030.0);

    run(800);  // the start-up frames and the "split off" above
    const int from = int(radio->commands.size());
    icom()->setSplitOn();
    run(400);
    EXPECT_EQ(commandsSince(from), (QStringList{"07 A0", "07 00", "0F 01"}));
    EXPECT_TRUE(radio->split);
}

namespace {

// Transmitting in split the radio reads back its transmit frequency: that is
// the transmit frequency, not a dial that moved, so the dial stays where the
// operator listens and the offset is not applied twice downstream.
TEST_F(IcomTest, aSplitTransmissionLeavesTheDialOnTheReceiveFrequency)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::SplitForTrx_1});
    start("IC-7300");
    const auto feed = [&](const char *hex) { icom()->newDataFromTrx(QByteArray::fromHex(hex)); };
    feed("FEFEE0940F01FD");
    feed("FEFEE09403" "0050021400" "FD" "FEFEE0941C0000FD");  // poll while receiving: 14025.0
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14025.0));
    const struct {
        const char *what;
        std::vector<const char *> chunks;
    } polls[] = {
        {"one chunk", {"FEFEE09403" "0075021400" "FD" "FEFEE0941C0001FD"}},
        {"answers apart", {"FEFEE09403" "0075021400" "FD", "FEFEE0941C0001FD"}},
        {"a transceive report while keyed", {"FEFE009400" "0075021400" "FD"}},
    };
    for (const auto &p : polls) {
        for (const char *c : p.chunks)
            feed(c);
        EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14025.0)) << p.what;
        EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), -2.5) << p.what;
        EXPECT_EQ(icom()->readVfoB(), 14027.5) << p.what;
    }
    feed("FEFEE0941C0001FD");  // a transmit state with no frequency read before it
    EXPECT_EQ(icom()->readVfoB(), 14027.5);
    feed("FEFEE09403" "0050021400" "FD");
    feed("FEFEE0941C0000FD");
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), -2.5);
    feed("FEFEE09403" "0010031400" "FD" "FEFEE0941C0000FD");  // the dial turned while receiving
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14031.0));
    // Out of split every read is the dial again.
    feed("FEFEE0940F00FD");
    feed("FEFEE09403" "0075021400" "FD");
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(14027.5));
    EXPECT_EQ(icom()->readVfoB(), 0.0);
}

} // namespace

TEST_F(IcomTest, cwGoesOutEightCharactersEveryTwoSeconds)
{
    prefs().setInteger("CwInterfaceIdx", 3);
    start("IC-7300");
    run(400);
    controller->sendCwToTrx("CQ TEST DL1ABC<WPM +4> DL1");
    run(100);
    EXPECT_EQ(radio->cwSent, QList<QByteArray>{"CQ TEST "});
    run(1900);
    EXPECT_EQ(radio->cwSent.size(), 1);
    run(100);
    EXPECT_EQ(radio->cwSent.size(), 2);
    run(2000);
    EXPECT_EQ(radio->cwSent, (QList<QByteArray>{"CQ TEST ", "DL1ABC D", "L1"}));

    controller->setCwSpeed(30);
    run(1000);
    EXPECT_EQ(radio->keyerLevel, 146);
    run(1000);
    EXPECT_EQ(icom()->cwSpeed(), 30) << "read back by the 1 s speed request";
    controller->sendCwToTrx("LONG TEXT HERE");
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    run(300);
    EXPECT_EQ(radio->cwSent.last(), QByteArray("\xFF", 1)) << "abort stops the radio's keyer";
    EXPECT_TRUE(radio->voicePlayed.contains(0));
}

TEST_F(IcomTest, keyerAndVoiceMemories)
{
    QStringList got;
    rigServices().gotNewCwMemory = [&](const QString &t, int n) { got << QStringLiteral("%1:%2").arg(n).arg(t); };
    start("IC-7300");
    run(400);
    controller->writeCwText(QString(80, u'a'), 2);
    run(200);
    EXPECT_EQ(radio->memories[2], QByteArray(70, 'A'));
    radio->memories[1] = "CQ TEST";
    controller->askForAllCwMemories();
    run(900);
    EXPECT_TRUE(got.contains("1:CQ TEST"));
    EXPECT_TRUE(got.contains(QStringLiteral("2:") + QString(70, u'A')));
    controller->playVoiceMemory(9);
    controller->playVoiceMemory(3);
    run(300);
    EXPECT_EQ(radio->voicePlayed, QList<int>{3});
}

TEST_F(IcomTest, ic7610TuningAFt8SpotWithoutANoteSendsNoModeCommand)
{
    start("IC-7610");
    run(400);
    const int from = int(radio->commands.size());
    common::OneDxSpotClass spot;
    spot.qrg = 14074.0;
    spot.mode = QStringLiteral("FT8");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    run(400);
    EXPECT_EQ(commandsSince(from), (QStringList{"05 00 40 07 14 00", "03", "0F 00"}));
    spot.note = QStringLiteral("WSJT");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    run(600);
    EXPECT_EQ(radio->commands.mid(from + 3, 2), (QStringList{"26 00 01 01 01", "04"}));
}

TEST_F(IcomTest, voiceKeyerSwitchUsesTheMenuPositions)
{
    setRadio(1, {{"IC7300AudioNormal", 2}, {"IC7300AudioKeyer", 4}});
    start("IC-7300");
    run(400);
    const int from = int(radio->commands.size());
    platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 1);
    platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 0);
    run(300);
    EXPECT_EQ(commandsSince(from), (QStringList{"1A 05 00 66 03", "1A 05 00 66 01"}));
}

TEST_F(IcomTest, quittingUnkeysBeforeTheLinkCloses)
{
    start("IC-7300");
    run(400);
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    run(100);
    ASSERT_TRUE(radio->ptt);
    controller->appWillTerminate();
    EXPECT_TRUE(waitUntil([&] { return !radio->ptt; }));
}

// Split switched on at the radio, nothing transmitted yet: the driver asks
// the radio for its transmit VFO at once and reports the real offset, never
// simplex on the way; a hand on the transmit VFO's knob is followed. A
// radio that cannot tell its other VFO leaves the offset "not known".
TEST_F(IcomTest, splitOnBeforeAnyTransmissionKnowsTheTransmitFrequency)
{
    NotificationLog log({notif::SplitForTrx_1});
    start("IC-7300");
    radio->freqA = 14025.0;
    radio->freqB = 14027.5;
    run(3000);  // one poll
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), 9998.0);
    log.clear();
    radio->split = true;  // the operator presses SPLIT
    ASSERT_TRUE(runUntil([&] { return log.last(notif::SplitForTrx_1).toDouble() == -2.5; }, 4000))
        << log.last(notif::SplitForTrx_1).toDouble();
    EXPECT_FALSE(radio->ptt);
    EXPECT_EQ(icom()->readVfoB(), 14027.5);
    EXPECT_EQ(icom()->readSplitStatus(), 1);
    // Off until the radio's own answer says on; from then on never simplex.
    QList<QVariant> seen = log.values(notif::SplitForTrx_1);
    while (!seen.isEmpty() && seen.first().toDouble() == 9998.0)
        seen.removeFirst();
    for (const QVariant &v : seen)
        EXPECT_TRUE(v.toDouble() == 9997.0 || v.toDouble() == -2.5) << "reported " << v.toDouble() << " in split";

    radio->freqB = 14029.0;
    EXPECT_TRUE(runUntil([&] { return log.last(notif::SplitForTrx_1).toDouble() == -4.0; }, 4000));
    EXPECT_EQ(icom()->readVfoB(), 14029.0);

    // An older radio answers "no" to a read of its other VFO.
    const auto feed = [&](const char *hex) { icom()->newDataFromTrx(QByteArray::fromHex(hex)); };
    icom()->initTrx();
    log.clear();
    feed("FEFEE09403" "0050021400" "FD" "FEFEE0941C0000FD" "FEFEE0940F01FD" "FEFEE094FAFD");
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), 9997.0);
    EXPECT_EQ(icom()->readSplitStatus(), 1);
    EXPECT_EQ(icom()->readVfoB(), 0.0);
}
