#include <gtest/gtest.h>

#include <QTcpServer>

#include "network/C_TcpServer.h"
#include "network/C_Udp.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::settle;
using tvk::test::waitUntil;

namespace {

QStringList contestRoots(const test::UdpReceiver &r)
{
    QStringList out;
    for (const auto &d : r.documents())
        out << d.name;
    return out;
}

class ContestUdpTest : public ::testing::Test {
protected:
    // Sets targets only and switches nothing on. The switches the tests use are spelled C_Udb...,
    // the hosts and ports C_Udp...; the keys must be written exactly so.
    void SetUp() override
    {
        info = test::udpReceiverWithFreeTcpPort();
        settings.set("LocalStationName", "shack");
        settings.set("ContestLogFileUrlStringSecured", "/logs/cq-ww.vexl");
        settings.set("C_UdpN1mmInfoHost", "127.0.0.1");
        settings.set("C_UdpN1mmInfoPort", info->port());
        settings.set("C_UdpN1mmRadioHost", "127.0.0.1");
        settings.set("C_UdpN1mmRadioPort", radio.port());
        settings.set("C_UdpN1mmContactHost", "127.0.0.1");
        settings.set("C_UdpN1mmContactPort", contact.port());
    }
    void TearDown() override { udp.reset(); }
    void flush()
    {
        // The order matters: the first settle lets deferred changes become sends, the two waits
        // then see those sends through, and the last settle gives the receivers time to read them.
        // Waiting first would find nothing pending.
        settle(20);  // changes are handled after the current event
        udp->waitForPendingSends();
        if (udp->tcpServer())
            udp->tcpServer()->waitForPendingWrites();
        settle(100);
    }
    test::ScopedSettings settings;
    test::StatusLines status;
    std::unique_ptr<test::UdpReceiver> info;
    test::UdpReceiver radio, contact;
    std::unique_ptr<C_Udp> udp;
};

TEST_F(ContestUdpTest, NothingSwitchedOnStartsNothing)
{
    udp = std::make_unique<C_Udp>();
    EXPECT_FALSE(udp->socketIsOpen());
    EXPECT_FALSE(udp->infoTimerIsRunning());
    EXPECT_FALSE(udp->radioTimerIsRunning());
    EXPECT_EQ(udp->tcpServer(), nullptr);
}

TEST_F(ContestUdpTest, StartSendsTheFirstBeaconAtOnceAndOpensTheServer)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    settings.set("C_UdbN1mmRadioEnable", true);
    udp = std::make_unique<C_Udp>();
    EXPECT_TRUE(udp->infoTimerIsRunning());
    EXPECT_TRUE(udp->radioTimerIsRunning());
    ASSERT_NE(udp->tcpServer(), nullptr);
    EXPECT_TRUE(udp->tcpServer()->isListening());
    flush();
    ASSERT_TRUE(info->waitFor(1));
    const XmlElement beacon = info->documents().first();
    EXPECT_EQ(beacon.childText("dbname"), QStringLiteral("cq-ww.vexl"));
    EXPECT_EQ(beacon.childText("StationName"), QStringLiteral("shack"));
    EXPECT_TRUE(radio.received.isEmpty());  // no frequency yet
    EXPECT_TRUE(status.texts().contains(QStringLiteral("[Contest 'Info' Broadcast] started on port %1\n").arg(info->port())));
}

TEST_F(ContestUdpTest, ABeaconToThisComputerWhileTheNetworkIsTakenIsSaid)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    settings.set("NetworkServersOnLan", true);
    udp = std::make_unique<C_Udp>();
    flush();
    const QString said = status.texts().join(QString());
    EXPECT_TRUE(said.contains(QStringLiteral("[Contest 'Info' Broadcast] goes to 127.0.0.1 only")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Contest preferences \u25b8 Network \u25b8 Application information, host")))
        << said.toStdString();
}

TEST_F(ContestUdpTest, RadioInfoOnlyAboveTenKilohertz)
{
    settings.set("C_UdbN1mmRadioEnable", true);
    udp = std::make_unique<C_Udp>();
    // 10.0 kHz is the limit itself and still sends nothing; 14025.0 is above it.
    udp->setQrg_1(10.0);
    udp->sendN1mmRadioData();
    flush();
    EXPECT_TRUE(radio.received.isEmpty());
    udp->setQrg_1(14025.0);
    udp->setMode_1(QStringLiteral("CW"));
    platform::NotificationCenter::defaultCenter().post(notif::Trx1PttIsOn, true);  // sends at once
    flush();
    ASSERT_TRUE(radio.waitFor(1));
    EXPECT_EQ(radio.documents().last().childText("IsTransmitting"), QStringLiteral("True"));
    platform::NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif, 0);
    udp->sendN1mmRadioData();
    flush();
    // Still the one datagram from the PTT posting: setQrg_1 and setMode_1 sent none by themselves,
    // and with availability 0 the explicit call sends none either.
    EXPECT_EQ(radio.received.size(), 1);
}

TEST_F(ContestUdpTest, ChangesOfHeadingAndShownStation)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    udp = std::make_unique<C_Udp>();
    flush();
    // Drops the first beacon, so that the counts and indexes below cover the changes alone.
    info->received.clear();
    udp->setHeadingToCountry(40);  // no country shown: nothing
    flush();
    EXPECT_TRUE(info->received.isEmpty());
    udp->setShownDxcc(QStringLiteral("Germany"));
    udp->setHeadingToCountry(52);
    udp->setHeadingToCountry(52);  // no change: one datagram
    flush();
    udp->setShownStation(QStringLiteral("DL1ABC"));
    flush();
    ASSERT_TRUE(info->waitFor(2));
    const auto docs = info->documents();
    // Unlike the beacon, a change carries no dbname, and while no station is shown the
    // ShownStation element is absent rather than empty.
    EXPECT_EQ(docs[0].child("dbname"), nullptr);
    EXPECT_EQ(docs[0].child("ShownStation"), nullptr);
    EXPECT_EQ(docs[0].childText("HdgToDxcc"), QStringLiteral("52"));
    EXPECT_EQ(docs[1].childText("ShownStation"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(docs[1].childText("HdgToDxcc"), QStringLiteral("52"));  // the heading shown now
    udp->setHeadingToCountry(-1);
    flush();
    EXPECT_EQ(info->received.size(), 2);
}

TEST_F(ContestUdpTest, QsoPathsReachEveryTargetAndTheServerOnce)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    settings.set("C_UdbN1mmContactEnable", true);
    udp = std::make_unique<C_Udp>();
    udp->setContestName(QStringLiteral("CQ WW CW"));
    flush();
    test::TcpPeer peer;
    ASSERT_TRUE(peer.connectTo(udp->tcpServer()->listeningPort()));
    // The peer can be connected before the server has taken the connection up; a message sent in
    // between would miss it.
    ASSERT_TRUE(waitUntil([&] { return udp->tcpServer()->connectionCount() == 1; }));
    info->received.clear();
    contest::C_QsoClass a, b;
    a.callsign = QStringLiteral("DL1ABC");
    b.callsign = QStringLiteral("F5AB");
    udp->newQsoLogged(a, true);
    udp->qsoHasChangedOld(a, b);
    udp->qsosWereDeleted({a, b});
    udp->blockSerialNumber(7);  // TCP only
    flush();
    // Info gets 1 logged + 1 edited + 2 deleted = 4 datagrams. Contact gets 5, because an edit
    // goes out as a contactdelete followed by a contactreplace. The TCP peer gets the deletion of
    // both QSOs as one message and, with BlockedSN, also ends at 4.
    ASSERT_TRUE(info->waitFor(4));
    ASSERT_TRUE(contact.waitFor(5));
    EXPECT_EQ(contestRoots(*info), (QStringList{"QsoLogged", "QsoEdited", "QsoDeleted", "QsoDeleted"}));
    EXPECT_EQ(contestRoots(contact),
              (QStringList{"contactinfo", "contactdelete", "contactreplace", "contactdelete", "contactdelete"}));
    // The true given to newQsoLogged comes out as 1. Only the callsigns of a and b were set, so
    // the edit sends 0.
    EXPECT_EQ(contact.documents()[0].childText("IsRunQSO"), QStringLiteral("1"));
    EXPECT_EQ(contact.documents()[2].childText("IsRunQSO"), QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return peer.documents.size() == 4; }));
    QStringList messages;
    for (const XmlElement &d : peer.documents)
        messages << d.children.last().name;
    EXPECT_EQ(messages, (QStringList{"ContestQsoLogged", "ContestQsoEdited", "ContestQsosDeleted", "BlockedSN"}));
}

TEST_F(ContestUdpTest, SwitchingInfoOffStopsBeaconAndServer)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    udp = std::make_unique<C_Udp>();
    ASSERT_TRUE(udp->tcpServer()->isListening());
    settings.set("C_UdbN1mmInfoEnable", false);
    // Makes the running object take up the changed switch. The server stays as an object and only
    // stops listening, so tcpServer() can still be used below.
    udp->reloadPrefs();
    EXPECT_FALSE(udp->infoTimerIsRunning());
    EXPECT_FALSE(udp->socketIsOpen());
    EXPECT_FALSE(udp->tcpServer()->isListening());
    EXPECT_TRUE(status.waitFor(QStringLiteral("[Contest UDP Broadcast] All services stopped\n")));
}

} // namespace

// The window asks for the long path as azimuth + 180 up to 180, else
// azimuth - 180: each request goes out as asked, due south's long path as 360.
TEST_F(ContestUdpTest, RotorRequestsGoOutAsAsked)
{
    settings.set("C_UdbN1mmInfoEnable", true);
    udp = std::make_unique<C_Udp>();
    // -90 is brought into range by adding 360, giving 270, whereas 360 must stay 360 and not
    // become 0, so a plain modulo 360 would not do.
    const struct {
        qint64 azimuth;
        const char *turnTo;
    } cases[] = {{0, "0"}, {180, "180"}, {360, "360"}, {215, "215"}, {-90, "270"}};
    for (const auto &c : cases)
        udp->turnRotorTo(c.azimuth, QStringLiteral("40m"));
    flush();
    // The beacon goes to the same receiver, so other documents are skipped. All five requests,
    // made without a pause, must arrive in order, none merged with the next.
    QStringList sent;
    for (const auto &d : info->documents())
        if (d.name == QLatin1String("Contest_RotorCommand")) {
            EXPECT_EQ(d.childText("UsedBand"), QStringLiteral("40m"));
            sent << d.childText("TurnTo");
        }
    QStringList want;
    for (const auto &c : cases)
        want << QLatin1String(c.turnTo);
    EXPECT_EQ(sent, want);
}
