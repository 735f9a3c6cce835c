// The spot window and the FlexRadio driver together: two stand-ins for the
// radio's API server on 127.0.0.1 (radio 1 and radio 2) receive the exact
// "spot add" and "spot remove" lines, radio 1 first.
#include <QTcpServer>
#include <QTimeZone>
#include <QTcpSocket>

#include "RigTestSupport.h"
#include "cluster/ui/WinSpot2Flex.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationNames.h"
#include "rig/core/Flex6000.h"
#include "support/TestSupport.h"

using namespace tvk;
using tvk::test::waitUntil;

namespace {

// The connections capture this, so the object must stay at one address once listen() has run.
// Incoming bytes are appended as they arrive and may end in the middle of a line; the server owns
// the socket behind peer.
struct FlexStandIn {
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QByteArray got;
    void listen()
    {
        // Port 0 lets the system pick a free port, which SetUp reads back with serverPort(). A
        // failed assertion leaves only this function, not the calling SetUp.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { got += peer->readAll(); });
        });
    }
};

class FlexPanadapterSpots : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
        for (int n : {1, 2}) {
            FlexStandIn &r = radios[n - 1];
            r.listen();
            setRadio(n, {{"TrxName", "FLEX-6xxx"}, {"TrxInterfaceIndex", 1}, {"TrxTcpHost", "127.0.0.1"},
                         {"TrxTcpPort", r.server.serverPort()}});
            auto &c = controllers[n - 1];
            c = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
            c->setTrxNumber(n);
            c->setIsActiveTrx(n == 1);
            c->setup();
            // Waiting for this subscription shows that the link is up and the driver's start-up
            // commands are flowing before the next radio is set up.
            ASSERT_TRUE(waitUntil([&] { return r.peer && r.got.contains("sub client all"); }));
        }
        // The callbacks note the radio number before sending, because two separate sockets cannot
        // show which radio was served first.
        cluster::WinSpot2Flex::setRadios(
            {[this](int n, const cluster::SpotForScope &s) {
                 order << n;
                 controllers[n - 1]->sendScopeSpot2Flex(s);
             },
             [this](int n, const cluster::SpotForScope &s) {
                 order << n;
                 controllers[n - 1]->sendLoggedScopeSpot2Flex(s);
             },
             [this](int n) { controllers[n - 1]->clearAllSpotsOnFlex(); }});
        // Lets the remaining start-up lines arrive before the buffers are emptied; otherwise they
        // would turn up in the first lines() result.
        test::settleEvents(30);
        for (FlexStandIn &r : radios)
            r.got.clear();
        // Stored spot settings are dropped before a test creates its window, so values left by an
        // earlier test cannot change the expected lines.
        for (const QString &k : prefs().storedKeys())
            if (k.startsWith("FlexSpot"))
                prefs().removeObject(k);
    }
    void TearDown() override
    {
        // The callbacks dereference the controllers, so they are replaced before the controllers
        // go.
        cluster::WinSpot2Flex::setRadios({});
        controllers[0].reset();
        controllers[1].reset();
        RigTest::TearDown();
    }
    // Lines each radio received, the sequence prefix "Cn|" dropped.
    QList<QByteArrayList> lines()
    {
        test::settleEvents(50);
        QList<QByteArrayList> out;
        // A line "C12|spot clear" becomes "spot clear". Only the first bar counts, and a line
        // without one is kept whole, since indexOf() then gives -1 and mid() starts at 0.
        for (FlexStandIn &r : radios) {
            QByteArrayList l;
            for (const QByteArray &line : r.got.split('\n'))
                if (!line.trimmed().isEmpty())
                    l << line.mid(line.indexOf('|') + 1).chopped(line.endsWith('\r') ? 1 : 0);
            // Each call therefore returns only what came in since the previous one.
            r.got.clear();
            out << l;
        }
        return out;
    }
    // The cast is unchecked: it holds only while the controller runs the Flex driver chosen in
    // SetUp.
    rig::Flex6000 *flex(int n) const { return static_cast<rig::Flex6000 *>(controllers[n - 1]->usedTrx()); }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::array<FlexStandIn, 2> radios;
    std::array<std::unique_ptr<rig::TrcvrMaster>, 2> controllers;
    QList<int> order;
};

TEST_F(FlexPanadapterSpots, spotAddAndRemoveLinesReachBothRadios)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    cluster::WinSpot2Flex window;
    // The expected line shows these settings as priority=3, lifetime_seconds=300 and the opaque
    // red of class 5; the blue of class 6 must not appear.
    window.setClassPriority(15, 2);
    window.setClassLifeTime(25, 3);
    window.setClassColor(5, QColor(255, 0, 0));
    window.setClassColor(6, QColor(0, 0, 255, 128));

    common::OneDxSpotClass spot;
    // The trailing dot must be gone from the callsign sent.
    spot.dxCall = "3Y0J.";
    spot.qrg = 14074.0;
    // The audio offset is added to the dial frequency: 14074.0 kHz plus 1500 Hz is 14075.5 kHz,
    // sent as 14.075500 MHz.
    spot.audioFrequency = 1500;
    spot.mode = "FT8";
    spot.note = "cq up|x=1";
    spot.dxDe = "K1TTT";
    // Built from whole seconds, so the timestamp in the line can be compared exactly.
    spot.spotTimeStamp = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() - 5, Qt::UTC);
    spot.xBand = common::MyFunctions().qrg2xBand(14074.0);
    spot.xMode = common::MyCommonFucs::mode2xMode("FT8");
    spot.stnWkdB4 = true;
    platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(spot));
    // Checked before any event processing, so both callbacks must have run inside post().
    EXPECT_EQ(order, QList<int>({1, 2}));
    // In the comment the space becomes byte 7F, while the bar and the equals sign are dropped. The
    // double space after the mode is part of the exact line.
    const QByteArray add = "spot add rx_freq=14.075500 callsign=3Y0J mode=FT8  comment=cq\x7Fupx1 spotter_callsign=K1TTT "
                           "timestamp=" + QByteArray::number(spot.spotTimeStamp.toSecsSinceEpoch()) +
                           " color=#FFFF0000 priority=3 lifetime_seconds=300 source=DX-Spot";
    const QList<QByteArrayList> first = lines();
    EXPECT_EQ(first[0], QByteArrayList({add}));
    EXPECT_EQ(first[1], QByteArrayList({add}));

    // Each radio numbers its spots; the logged station's spot comes back in the worked-before colour.
    flex(1)->newDataFromTrx("R" + QByteArray::number(flex(1)->spots()[0].sequenceNumber) + "|0|17\n");
    // The reply repeats the sequence number of the driver's own command. Radio 2 answers 4 where
    // radio 1 answered 17, so a removal using the other radio's number would show.
    flex(2)->newDataFromTrx("R" + QByteArray::number(flex(2)->spots()[0].sequenceNumber) + "|0|4\n");
    window.setClassColor(5, QColor(0, 255, 0));
    logbook::QsoClass qso;
    qso.callsign = "3Y0J";
    qso.qrg = 14074.0;
    qso.mode = "FT8";
    order.clear();
    platform::NotificationCenter::defaultCenter().post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    EXPECT_EQ(order, QList<int>({1, 2}));
    const QList<QByteArrayList> second = lines();
    // Apart from the colour the line must be unchanged, timestamp included, and the removal has to
    // come before the new add.
    QByteArray recoloured = add;
    recoloured.replace("#FFFF0000", "#FF00FF00");
    EXPECT_EQ(second[0], QByteArrayList({"spot remove 17", recoloured}));
    EXPECT_EQ(second[1], QByteArrayList({"spot remove 4", recoloured}));

    // One clear per radio is expected, with no separate removals.
    window.buttonClearSpotsPushed();
    const QList<QByteArrayList> third = lines();
    EXPECT_EQ(third[0], QByteArrayList({"spot clear"}));
    EXPECT_EQ(third[1], QByteArrayList({"spot clear"}));
}

} // namespace
