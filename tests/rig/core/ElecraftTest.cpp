// The K3 and K2 drivers against the fake Elecraft radio over a
// pseudo-terminal, and their answer rules fed directly: data sub-modes,
// split and VFO B reports, decoded text cut by ";", CW with the radio's
// flow control and speed tags, contest RTTY, message memories per model.
#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/Elecraft.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeKenwoodRadio.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::FakeKenwoodRadio;
using test::waitUntil;

namespace {

// Runs a real TrcvrMaster against a fake radio. The driver's timers follow the manual clock, while
// the pseudo-terminal needs the event loop, so tests have to move both.
class ElecraftTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
    }
    // May be called again within a test: radio and controller are replaced, so the recorded
    // commands and switches start empty. The radio has to serve its terminal before setRadio(),
    // which stores the slave path.
    void start(const QString &model)
    {
        // Only "K2" gets the K2 fake; K4, KX2 and KX3 run against the K3 variant.
        radio = std::make_unique<FakeKenwoodRadio>(model == u"K2" ? FakeKenwoodRadio::Variant::K2
                                                                  : FakeKenwoodRadio::Variant::K3);
        ASSERT_TRUE(radio->servePty());
        setRadio(1, {{"TrxName", model}, {"TrxManufacturer", "Elecraft"}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", radio->slavePath()}, {"TrxPttForFldigiIdx", 1}});
        controller = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        clock.advance(250);
        // The wait ends at the first AI1 or IF seen. A K2 sends AI1 before IF, so settle() gives
        // the rest of its start sequence time to arrive.
        waitUntil([&] { return radio->commands.contains("AI1") || radio->commands.contains("IF"); }, 3000);
        settle();
    }
    // The cast is unchecked: call it after start(), and only for models whose driver derives from
    // CatDriver.
    CatDriver *driver() const { return static_cast<CatDriver *>(controller->usedTrx()); }
    void settle() { test::settleEvents(40); }
    void run(int ms)
    {
        // Small steps let the radio's answers arrive between timer ticks; one big jump would fire
        // timers before any reply is read. Time is rounded up to whole steps, so run(250) advances
        // 300 ms.
        for (int t = 0; t < ms; t += 100) {
            clock.advance(100);
            settle();
        }
    }

    // The controller is declared last and so destroyed first, while the clock, ports and sleep
    // source it was given still exist.
    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<FakeKenwoodRadio> radio;
    std::unique_ptr<TrcvrMaster> controller;
};

} // namespace

TEST_F(ElecraftTest, k3StartsInExtendedModeAndReadsItsState)
{
    // The log is made before start() so that it catches what the start sequence posts.
    NotificationLog log({notif::NewFrequencyFromTrx, notif::SplitForTrx_1, notif::NewModeFromTrx});
    start("K3");
    EXPECT_EQ(radio->commands.mid(0, 5), (QStringList{"", "FB", "K31", "AI2", "IF"}));
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998));
    start("K4");
    EXPECT_TRUE(radio->commands.contains("K41"));
}

TEST_F(ElecraftTest, k3DataSubModesAndSplitReports)
{
    NotificationLog log({notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi, notif::SplitForTrx_1,
                         notif::NewVFO_B_FromTrx_1, notif::DK_TX_QRG});
    start("K3");
    auto *k3 = driver();
    log.clear();
    k3->newDataFromTrx("MD6;DT1;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("RTTY"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("RTTY"));
    k3->newDataFromTrx("MD9;DT0;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("PSK31"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("PKTLSB"));
    log.clear();
    // MD2 leaves the data modes and posts a mode of its own; the second clear() removes that, so
    // the count below sees DT1 alone.
    k3->newDataFromTrx("MD2;");
    log.clear();
    k3->newDataFromTrx("DT1;");
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 0) << "a sub-mode outside DATA posts nothing";

    k3->newDataFromTrx("FA00014025000;FB00014027000;FT1;");
    // The split is VFO A minus VFO B in kHz: 14025 - 14027 = -2. With FT1 the transmit frequency
    // is that of B.
    EXPECT_DOUBLE_EQ(log.last(notif::SplitForTrx_1).toDouble(), -2.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1), QVariant(14027.0));
    EXPECT_EQ(log.last(notif::DK_TX_QRG), QVariant(14027.0));
    EXPECT_EQ(k3->readSplitStatus(), 1);
    EXPECT_EQ(k3->cmdrGetFrequencyB(), 14027.0);
}

TEST_F(ElecraftTest, k3DecodedTextCutBySemicolons)
{
    NotificationLog log({notif::CwFromTrx, notif::NewFrequencyFromTrx});
    start("K3");
    auto *k3 = driver();
    log.clear();
    // The 05 announces five characters, "AB;CD", so the first semicolon is text. Cutting at
    // semicolons leaves two of the five, and the missing three, ";CD", come from the next piece.
    k3->newDataFromTrx("TB005AB;CD;FA00007010000;");
    EXPECT_EQ(log.values(notif::CwFromTrx), (QList<QVariant>{"AB", ";CD"}));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx), QVariant(7010.0)) << "the next answer is read normally";
}

TEST_F(ElecraftTest, k3CwFollowsTheRadiosBufferAndSpeedTags)
{
    prefs().setInteger("CwInterfaceIdx", 3);
    start("K3");
    // This sets the speed the tag counts from: 25 + 4 gives the KS029 expected below.
    driver()->newDataFromTrx("KS025;");
    const QByteArray before = radio->received;
    controller->sendCwToTrx("TEST <WPM +4>FAST");
    settle();
    EXPECT_TRUE(radio->received.mid(before.size()).startsWith("KYWTEST ;KS029;KY;"))
        << radio->received.mid(before.size()).toStdString();
    settle();
    EXPECT_EQ(radio->kySent.last(), " FAST") << "the radio's KY0 answer runs the next step at once";
    radio->cwBufferFull = true;
    // Ten letters go out as eight and two, so " IJ" is the last piece. It must not appear while
    // the buffer is full; the leading blank belongs to the KY command.
    controller->sendCwToTrx("ABCDEFGHIJ");
    settle();
    const int pieces = int(radio->kySent.size());
    run(2000);
    EXPECT_EQ(radio->kySent.size(), pieces) << "a full buffer holds the text back";
    radio->cwBufferFull = false;
    run(2100);
    EXPECT_EQ(radio->kySent.last(), " IJ");
}

TEST_F(ElecraftTest, k3ContestRttyGoesOutAsTheBufferEmpties)
{
    prefs().setInteger("C_RttyInterface", 2);
    NotificationLog log({notif::SentTextFromTrx});
    start("K3");
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The text is queued before the start request, and is then sent from that queue.
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ DL1ABC"));
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    run(2000);
    // The text is reported in pieces as it goes out, so they are joined; the check does not depend
    // on where the cuts fall.
    QString sent;
    for (const QVariant &v : log.values(notif::SentTextFromTrx))
        sent += v.toString();
    EXPECT_EQ(sent, "CQ DL1ABC");
    EXPECT_TRUE(radio->kySent.contains(" CQ"));
}

TEST_F(ElecraftTest, messageMemoriesAndSplitPerModel)
{
    // An empty list means that no switch may be pressed. One message can take two presses, as
    // message 4 on the KX3 does.
    struct Case {
        const char *model;
        int message;
        QStringList switches;
    } cases[] = {
        {"K3", 1, {"SWT21"}}, {"K3", 6, {"SWH37"}}, {"KX3", 4, {"SWT11", "SWT28"}},
        {"KX2", 5, {}},       {"K4", 5, {}},        {"K3", 7, {}},
    };
    for (const Case &c : cases) {
        start(c.model);
        controller->playVoiceMemory(quint8(c.message));
        // An empty list would match at once and prove nothing, so this branch instead gives an
        // unwanted press time to show up.
        if (c.switches.isEmpty())
            settle();
        else
            waitUntil([&] { return radio->switches == c.switches; });
        EXPECT_EQ(radio->switches, c.switches) << c.model << " " << c.message;
    }
    start("K4");
    controller->playVoiceMemory(7);
    EXPECT_TRUE(waitUntil([&] { return radio->commands.contains("PB7"); })) << "the K4 plays any message number";
    start("KX2");
    controller->setSplitOn();
    settle();
    EXPECT_EQ(radio->switches, (QStringList{"SWH44", "SWH44"}));
    EXPECT_TRUE(radio->split);
}

TEST_F(ElecraftTest, k3SpotTuningReplacesARunningSequence)
{
    start("K3");
    common::OneDxSpotClass spot;
    spot.qrg = 14074.0;
    spot.mode = QStringLiteral("DATA-U");
    spot.note = QStringLiteral("WSJT");
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::SetTrx, QVariant::fromValue(spot));
    // Three ticks start the first sequence but stop short of its DT0 step. A longer run would let
    // DT0 out and defeat the last check.
    run(300);
    // The posted QVariant holds its own copy, so the spot can be changed and used again.
    spot.qrg = 7025.0;
    spot.mode = QStringLiteral("CW");
    spot.note.clear();
    nc.post(notif::SetTrx, QVariant::fromValue(spot));
    run(1000);
    EXPECT_EQ(radio->freqA, 7025.0);
    EXPECT_EQ(radio->mode, u'3');
    EXPECT_FALSE(radio->commands.contains("DT0")) << "the first request never reached its mode step";
}

TEST_F(ElecraftTest, k2StartsWithItsStateAndSendsCwInPiecesOfEightEveryTwoSeconds)
{
    NotificationLog log({notif::NewFrequencyFromTrx});
    prefs().setInteger("CwInterfaceIdx", 3);
    start("K2");
    EXPECT_EQ(radio->commands.mid(0, 4), (QStringList{"", "K20", "AI1", "IF"}));
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }))
        << "known at once, not only after the dial moves";
    // Twenty letters make pieces of 8, 8 and 4: the first leaves at once, the others after 2 and 4
    // seconds of clock time.
    controller->sendCwToTrx("ABCDEFGHIJKLMNOPQRST");
    settle();
    EXPECT_EQ(radio->kySent, QStringList{" ABCDEFGH"});
    run(2000);
    EXPECT_EQ(radio->kySent.size(), 2);
    run(2000);
    EXPECT_EQ(radio->kySent, (QStringList{" ABCDEFGH", " IJKLMNOP", " QRST"}));
    // Aborting reaches the radio as a KY command whose text is "@".
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    settle();
    EXPECT_EQ(radio->kySent.last(), " @");
}
