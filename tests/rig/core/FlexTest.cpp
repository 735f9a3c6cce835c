// The FlexRadio driver over TCP on 127.0.0.1 with a small stand-in for the
// radio's API server, and its rules fed directly: status lines cut across
// chunks, split reports, spot placement and reply matching, safe spot
// fields, CWX; FlexRadio discovery on a test port.
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/Flex6000.h"
#include "rig/core/FlexDiscovery.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {
// Runs the driver behind a TrcvrMaster whose radio 1 points at a local QTcpServer. What the driver
// sends collects in `got`; what the radio says goes in through `peer` or straight into
// newDataFromTrx. SetUp returns once the three opening subscriptions have arrived, so a test's
// first take() hands those back and the next command is numbered C4. Two clocks are at work: the
// driver's delays move only with clock.advance, while socket traffic needs real event loop time
// from waitUntil.
class FlexTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
        // Port 0 lets the system pick a free port, so listening has to come before serverPort() is
        // read for the settings below.
        ASSERT_TRUE(radio.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&radio, &QTcpServer::newConnection, [this] {
            peer = radio.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { got += peer->readAll(); });
        });
        setRadio(1, {{"TrxName", "FLEX-6xxx"}, {"TrxInterfaceIndex", 1}, {"TrxTcpHost", "127.0.0.1"},
                     {"TrxTcpPort", radio.serverPort()}});
        prefs().setInteger("CwInterfaceIdx", 3);
        controller = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        // TCP keeps the order, so once the third subscription is here the first two are as well.
        ASSERT_TRUE(waitUntil([&] { return peer && got.contains("sub client all"); }));
    }
    // The cast is unchecked and relies on the settings in SetUp having made the controller choose
    // a Flex6000.
    Flex6000 *flex() const { return static_cast<Flex6000 *>(controller->usedTrx()); }
    QByteArray take()
    {
        // The condition is never true, so this simply runs the event loop for 30 ms to let bytes
        // on their way arrive. Clearing `got` afterwards makes each take() return only what came
        // since the one before.
        waitUntil([] { return false; }, 30);
        const QByteArray b = got;
        got.clear();
        return b;
    }
    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    QTcpServer radio;
    QTcpSocket *peer = nullptr;
    QByteArray got;
    // Declared last so that it is destroyed first, while the clock, ports and sleep source it was
    // given still exist.
    std::unique_ptr<TrcvrMaster> controller;
};
} // namespace

TEST_F(FlexTest, startsSubscriptionsAndChecksItsSlice)
{
    EXPECT_EQ(take(), QByteArray("C1|sub slice all\nC2|sub cwx all\nC3|sub client all\n"));
    // No slice has been reported by now, so the check due after 500 ms creates one and makes slice
    // 0 the transmitter.
    clock.advance(500);
    EXPECT_EQ(take(), QByteArray("C4|slice create freq=7.007 ant=ANT1 mode=cw\nC5|slice set 0 tx=1\n"));
}

TEST_F(FlexTest, upperSlicesThatAreMissingAreReportedWithABeep)
{
    int beeps = 0;
    rigServices().beep = [&beeps] { ++beeps; };
    NotificationLog log({notif::PostMsgInWinNet});
    prefs().setInteger("AuxTciTxIdx", 1);
    platform::NotificationCenter::defaultCenter().post(notif::TrxAuxDataHasChanged);  // slices 2 and 3
    // Throws away the subscriptions, so that the empty take() below proves the check sent no
    // command.
    take();
    clock.advance(500);  // the check after the start
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[Local] Flex radio slice C not available\n"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(take(), QByteArray()) << "nothing is created";

    flex()->setSplitOn();
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[Local] Flex radio slice D not available\n"));
    EXPECT_EQ(beeps, 2);
    // Slices are numbered from 0 and lettered from A, so slice 3 is D. Once it is reported in use,
    // setSplitOn no longer complains.
    flex()->newDataFromTrx("S1|slice 3 in_use=1\n");
    flex()->setSplitOn();
    EXPECT_EQ(beeps, 2) << "slice D is there";
}

TEST_F(FlexTest, statusLinesCutAcrossChunksAndSplit)
{
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi,
                         notif::SplitForTrx_1});
    // The cut falls inside the number, and "14.0740" would already parse as a frequency. Only the
    // missing newline tells the driver to wait.
    peer->write("S12345678|slice 0 RF_frequency=14.0740");
    waitUntil([] { return false; }, 30);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0) << "half a line waits";
    peer->write("00 mode=DIGU tx=1\nS1|slice 0 mode=DIGU\n");
    // Both lines carry the mode and both are reported here, but fldigi is told only once because
    // the second brings no change.
    ASSERT_TRUE(waitUntil([&] { return log.count(notif::NewModeFromTrx) == 2; }));
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{14074.0});
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("Data-U"));
    EXPECT_EQ(log.values(notif::NewModeFromTrxForFldigi), QList<QVariant>{"PKTUSB"});
    // Slice 0 both receives and transmits, and 9998 is the value reported for no split.
    EXPECT_EQ(log.last(notif::SplitForTrx_1), QVariant(9998));
    // Split is receive minus transmit in kHz: 14074 - 14079 = -5.
    flex()->newDataFromTrx("S1|slice 1 RF_frequency=14.079000 tx=1 in_use=1\n");
    EXPECT_DOUBLE_EQ(log.last(notif::SplitForTrx_1).toDouble(), -5.0);
    EXPECT_EQ(flex()->readSplitStatus(), 1);
    flex()->newDataFromTrx("VV3.3.28\nH7F00\n");
    EXPECT_EQ(flex()->handle(), "7F00");
}

TEST_F(FlexTest, spotsReplaceTheirPredecessorsAndTakeTheirIndexFromTheReply)
{
    take();
    SpotForScope s;
    s.qrg = 14.025;
    s.callsign = QStringLiteral("DL1ABC");
    s.mode = QStringLiteral("CW");
    // The line break and the "C99|" would start a command of their own if they were passed on as
    // they are.
    s.comment = QStringLiteral("up 2\r\nC99|xmit 1");
    s.spotter = QStringLiteral("K1TTT");
    s.colorHex = QStringLiteral("#FF00FF00");
    s.lifeTime = 3600;
    s.timeStamp = 1700000000;
    s.xBand = 5;
    s.xMode = 1;
    controller->sendScopeSpot2Flex(s);
    const QByteArray first = take();
    // Spaces become 0x7F, while CR, LF and the bar are dropped. The literal is split after \x7F
    // because the hex escape would otherwise swallow the digits that follow.
    EXPECT_TRUE(first.startsWith("C4|spot add rx_freq=14.025000 callsign=DL1ABC mode=CW  comment=up\x7F" "2C99xmit\x7F" "1 "))
        << first.toStdString();
    EXPECT_EQ(first.count('\n'), 1) << "the comment cannot add a command";
    EXPECT_TRUE(first.endsWith("\r\n"));
    // The 4 matches command C4, which added the spot; 17 is the index the radio gave it, needed
    // later to remove it.
    flex()->newDataFromTrx("R4|0|17\n");
    ASSERT_EQ(flex()->spots().size(), 1);
    EXPECT_EQ(flex()->spots()[0].index, 17);
    controller->sendScopeSpot2Flex(s);
    const QByteArray second = take();
    EXPECT_TRUE(second.startsWith("C5|spot remove 17\r\nC6|spot add")) << second.toStdString();
    EXPECT_EQ(flex()->spots().size(), 1);

    // Replies reach only the ten newest spots.
    for (int i = 0; i < 10; ++i) {
        // Ten new callsigns push the DL1ABC spot, added by C6, to eleventh place, so the reply to
        // C6 finds no spot to update.
        s.callsign = QStringLiteral("K%1AA").arg(i);
        controller->sendScopeSpot2Flex(s);
    }
    flex()->newDataFromTrx("R6|0|21\n");
    for (const SpotForScope &x : flex()->spots())
        EXPECT_EQ(x.index, -1) << "the eleventh spot is not searched";
    controller->clearAllSpotsOnFlex();
    EXPECT_TRUE(flex()->spots().isEmpty());
}

TEST_F(FlexTest, cwAndModes)
{
    take();
    // The speed mark is not sent as text, and the space between the words travels as 0x7F.
    controller->sendCwToTrx("<WPM +4>CQ TEST");
    flex()->setMode("Phone", 5357.0);
    flex()->setMode("Phone", 5000.0);
    EXPECT_EQ(take(), QByteArray("C4|cwx send CQ\x7FTEST 999 \nC5|slice set 0 mode=USB\nC6|slice set 0 mode=LSB\n"));
    EXPECT_TRUE(controller->canUseFlexCw());
}

TEST(FlexDiscoveryTest, parsesAnnouncementsAndTimesOut)
{
    // Seven words of four bytes make a 28-byte header; the text payload starts right after it.
    QByteArray packet = QByteArray::fromHex("38500000" "00000800" "00001C2D" "534CFFFF" "65000000" "00000000" "00000000");
    packet += "model=FLEX-6600 nickname=Shack ip=192.0.2.7 port=4992 a=b=c";
    const Vita49 v = Vita49::fromPacket(packet, 2);
    ASSERT_TRUE(v.isDiscovery());
    EXPECT_EQ(v.payload.value("trxNumber"), "2");
    EXPECT_EQ(v.payload.value("model"), "FLEX-6600");
    EXPECT_EQ(v.payload.value("a"), "c") << "first part the key, last the value";
    // Five pairs from the text plus the trxNumber that fromPacket adds from its second argument.
    EXPECT_EQ(v.payload.size(), 6);
    EXPECT_TRUE(FlexDiscovery::usableAnnouncement(v.payload));
    EXPECT_FALSE(FlexDiscovery::usableAnnouncement({{"ip", "192.0.2.7;rm"}, {"port", "4992"}}));
    EXPECT_FALSE(FlexDiscovery::usableAnnouncement({{"ip", "192.0.2.7"}, {"port", "70000"}}));
    // One byte short of the header is not parsed at all. With a whole header but a payload that is
    // not valid UTF-8, the result has no entries, not even trxNumber.
    EXPECT_FALSE(Vita49::fromPacket(packet.left(27), 1).parsed);
    EXPECT_TRUE(Vita49::fromPacket(packet.left(28) + QByteArray("\xFF\xFE", 2), 1).payload.isEmpty());

    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    // The probe only finds a free port and must let go of it before the discovery listens there.
    probe.close();
    ManualScheduler clock;
    FlexDiscovery d(1, clock, port);
    QList<QHash<QString, QString>> found;
    QStringList failed;
    QObject::connect(&d, &FlexDiscovery::flexRadioDiscovered, [&](const auto &p) { found << p; });
    QObject::connect(&d, &FlexDiscovery::flexDiscoveryFailed, [&](const QString &t) { failed << t; });
    d.start();
    QUdpSocket sender;
    QByteArray other = packet;
    // Byte 15 is the last byte of the fourth header word.
    other[15] = 0x00;  // another class id
    sender.writeDatagram(other, QHostAddress::LocalHost, port);
    sender.writeDatagram(packet, QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return found.size() == 1; }));
    sender.writeDatagram(packet, QHostAddress::LocalHost, port);
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(found.size(), 1) << "only the first announcement counts";
    // Goes past the 5 s limit: a radio was found, so no failure may follow.
    clock.advance(6000);
    EXPECT_TRUE(failed.isEmpty());

    FlexDiscovery quiet(1, clock, port);
    QObject::connect(&quiet, &FlexDiscovery::flexDiscoveryFailed, [&](const QString &t) { failed << t; });
    quiet.start();
    clock.advance(5000);
    // `failed` is shared with the first discovery, so the single entry also shows that one stayed
    // silent.
    EXPECT_EQ(failed, QStringList{"FlexRadio not found"});
}
