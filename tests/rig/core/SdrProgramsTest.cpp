// SdrDx over TCP on 127.0.0.1 against a small fake, and the KiwiSDR page
// addresses.
#include <QTcpServer>
#include <QTcpSocket>

#include "RigTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/SdrPrograms.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeSdrDxRadio.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {
// Holds what a controller is handed by reference or pointer. The controller itself is a local of
// the test, so it is gone before these members are.
class SdrProgramsTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
    }
    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
};
} // namespace

TEST_F(SdrProgramsTest, sdrDxTalksNulTerminatedTextOverTcp)
{
    QTcpServer program;
    // Port 0 lets the system pick a free port, which the settings below then take from
    // serverPort().
    ASSERT_TRUE(program.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *peer = nullptr;
    QByteArray got;
    QObject::connect(&program, &QTcpServer::newConnection, [&] {
        peer = program.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] { got += peer->readAll(); });
    });
    setRadio(1, {{"TrxName", "SdrDx"}, {"TrxInterfaceIndex", 1}, {"TrxTcpHost", "127.0.0.1"},
                 {"TrxTcpPort", program.serverPort()}});
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    TrcvrMaster c(clock, &ports, &sleep);
    c.setTrxNumber(1);
    c.setIsActiveTrx(true);
    c.setup();
    // The length is given because a QByteArray made from a plain C string would stop at the NUL:
    // six characters and the NUL make 7.
    ASSERT_TRUE(waitUntil([&] { return peer && got == QByteArray("poll:0\0", 7); }));

    peer->write(QByteArray("freq:0001402", 12));
    // A fixed wait, since there is no condition to wait for when nothing is expected to happen.
    waitUntil([] { return false; }, 30);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0) << "half a message waits for its NUL";
    // The digits join up with the first piece: 0001402 and 5000 give 00014025000 Hz, or 14025 kHz.
    // The bar separates two fields of one message and the NUL ends it. mode:12 must add no second
    // mode report, and the last freq has no NUL yet, so the frequency list stays at one entry.
    peer->write(QByteArray("5000|mode:5\0mode:12\0freq:00007", 30));
    EXPECT_TRUE(waitUntil([&] { return log.count(notif::NewModeFromTrx) == 1; }));
    EXPECT_EQ(log.values(notif::NewFrequencyFromTrx), QList<QVariant>{14025.0});
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("CW"));
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi), QVariant("CWR"));

    got.clear();
    common::OneDxSpotClass spot;
    spot.qrg = 14025.0;
    spot.mode = QStringLiteral("CW");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    clock.advance(100);
    static_cast<SdrDx *>(c.usedTrx())->setMode(QStringLiteral("USB"), 14025.0);
    // The spot yields the frequency, padded to 11 digits of hertz, and the centring. No mode
    // message goes out for its CW, the mode last reported; mode:6 belongs to the USB call.
    EXPECT_TRUE(waitUntil([&] { return got == QByteArray("freq:00014025000\0center:0\0mode:6\0", 33); }))
        << got.toStdString();
}

TEST_F(SdrProgramsTest, kiwiPagesCarryASchemeAndTheSpot)
{
    // The driver is used without a controller, so the test sets its number and its active state
    // itself.
    KiwiSdr kiwi(1, clock);
    kiwi.initAsNumber(1);
    common::OneDxSpotClass spot;
    spot.qrg = 14025.0;
    spot.mode = QStringLiteral("CW");
    EXPECT_TRUE(kiwi.pageFor(spot).isEmpty()) << "no host yet";
    // Nothing is initialised again after this, so pageFor() has to read the settings at each call.
    setRadio(1, {{"TrxTcpHost", "kiwi.example"}, {"TrxTcpPort", "8073"}, {"AuxKiwiSdrZoomIdx", 10}});
    EXPECT_EQ(kiwi.pageFor(spot).toString(), "http://kiwi.example:8073/?f=14025.000000,cwz10");
    spot.mode = QStringLiteral("Phone");
    // Phone has to become a sideband: 60m gives USB although it lies below 10 MHz, and 10000.0 kHz
    // itself still counts as LSB.
    spot.qrg = 5357.0;
    spot.band = QStringLiteral("60m");
    EXPECT_TRUE(kiwi.pageFor(spot).toString().contains(",usbz")) ;
    spot.qrg = 10000.0;
    spot.band = QStringLiteral("30m");
    EXPECT_TRUE(kiwi.pageFor(spot).toString().contains(",lsbz"));
    // A host that brings its own scheme keeps it; the one without got http above.
    setRadio(1, {{"TrxTcpHost", "https://kiwi.example"}});
    EXPECT_EQ(kiwi.pageFor(spot).scheme(), "https");

    QList<QUrl> opened;
    // The hook collects the address instead of opening it, so the number of pages can be counted.
    rigServices().openUrl = [&](const QUrl &u) { opened << u; };
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_TRUE(opened.isEmpty()) << "the inactive radio ignores spots";
    kiwi.setIsActiveTrx(true);
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_EQ(opened.size(), 1);
}

namespace {
// Adds nothing to its base; it gives these tests a suite name of their own.
class SdrDxFakeTest : public rigtest::FakeRadioLinkTest {};
} // namespace

TEST_F(SdrDxFakeTest, followsTheProgramsReportsAndTunesIt)
{
    test::FakeRadioOptions o;
    o.seed = 21;
    o.maxChunk = 5;
    test::FakeSdrDxRadio program(o);
    NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx});
    startOn(program, "SdrDx", "", {{"Icom1RttyModeIdx", 1}}, "poll:0", true);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }));
    EXPECT_EQ(log.last(notif::NewModeFromTrx), QVariant("SSB"));
    program.turnDial(7012.3);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7012.3); }))
        << "reports arrive without polling";

    tuneTo(14085.0, "RTTY");
    run(200);
    // The mode leaves after the frequency and the centring, as the byte check in the first test
    // shows, so once it has arrived the two checks below need no wait.
    EXPECT_TRUE(waitUntil([&] { return program.mode == 9; }));
    EXPECT_DOUBLE_EQ(program.freq, 14085.0);
    EXPECT_EQ(program.centered, 1);
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::NewModeFromTrx) == QVariant("RTTY"); }));

    controller->setup();  // a new set-up ends the old session first
    EXPECT_TRUE(waitUntil([&] { return program.commands.contains("close:0"); }));
}
