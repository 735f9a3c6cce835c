// The listener through its real sockets on 127.0.0.1: a WSJT-X double written
// with QDataStream, JS8Call JSON, N1MM XML and ADIF datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QNetworkInterface>

#include <QTcpServer>

#include "ListenerTestSupport.h"
#include "support/MainLoopWatch.h"
#include "NetworkTestSupport.h"
#include "logbook/LogbookTestSupport.h"
#include "logbook/LogModel.h"
#include "logbook/SyncedStore.h"
#include "network/Js8CallMessage.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "common/PttClaim.h"
#include "network/PeerPtt.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::settle;

namespace {

// What the tests wait for are datagrams on the loopback interface and their
// handling in this process: they come within seconds, however loaded the
// machine. Once a case has failed, a wait only checks: a failing case costs
// one deadline, not one per wait.
constexpr int kArrivesMs = 5000;
bool arrived(const std::function<bool()> &pred, int timeoutMs = kArrivesMs)
{
    if (::testing::Test::HasFailure())
        return pred();
    return tvk::test::waitUntil(pred, std::min(timeoutMs, kArrivesMs));
}

struct Posted {
    QObject owner;
    std::mutex lock;
    QList<std::pair<QString, QVariant>> items;
    explicit Posted(const QStringList &names)
    {
        for (const QString &n : names)
            platform::NotificationCenter::defaultCenter().addObserver(&owner, n, [this, n](const QVariant &v) {
                std::lock_guard g(lock);
                items.append({n, v});
            });
    }
    QList<QVariant> of(const QString &name)
    {
        std::lock_guard g(lock);
        QList<QVariant> out;
        for (const auto &[n, v] : items)
            if (n == name)
                out << v;
        return out;
    }
};

quint32 typeOf(const QByteArray &d)
{
    const auto h = readWsjtHeader(d);
    return h ? h->type : 9999;
}

class UdpListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().registerShippedDefaults();
        settings.set("NetworkListenAddress", "127.0.0.1");
        settings.set("LocalStationName", "shack");
        settings.set("UdpWjstPort", test::freeUdpPort());
        settings.set("UdpSaveFromN1mmPort", test::freeUdpPort());
        settings.set("UdpSaveFromFlexPort", test::freeUdpPort());
        settings.set("UdpN1mmInfoPort", test::freeUdpPort());
        for (const char *k : {"UdbWsjtSaveQs", "UdbWsjtPtt", "UdbWsjtCallCheck", "UdbWsjtFillDx", "UdbWsjtCqOnly",
                              "UdbWsjtColorCall", "C_UdbWsjtColorCall", "C_UdbWsjtCallCheck", "C_UdbWsjtSaveQs",
                              "UdbWsjtNoContestQs", "UdbN1mmTavrikEnable", "UdbWsjtOverwriteUser"})
            settings.set(k, false);
        settings.set("UdpSaveQsFromN1mmIdx", 0);
        settings.set("UdpSaveQsFromFlexIdx", 0);
        settings.set("PopRealTime", 0);
        settings.set("NetworkAllowedHosts", QVariantList{});
    }
    void TearDown() override { listener.reset(); }

    void start(bool openSockets = true)
    {
        UdpListener::Hooks hooks;
        hooks.networkWindow = [this](bool) { return &table; };
        hooks.contestWindow = [this]() -> ContestNetworkTarget * { return withContest ? &contest : nullptr; };
        hooks.openLogbook = [this]() -> std::unique_ptr<ListenerLogbook> {
            if (openRealLogbook)
                return openRealLogbook();
            return std::make_unique<test::RecordingLogbook>(store);
        };
        hooks.resolve = [](const QString &call, const QDateTime &) {
            reference::CountryClass c;
            c.cnt = call.startsWith(QLatin1Char('K')) ? QStringLiteral("NA") : QStringLiteral("EU");
            c.adif = call.startsWith(QLatin1Char('K')) ? 291 : 230;
            return c;
        };
        hooks.completeSpot = [this](const common::OneDxSpotClass &s, const std::function<bool()> &) {
            common::OneDxSpotClass out = s;
            out.newOne = !workedBefore.contains(s.dxCall);
            out.stnWkdB4 = workedBefore.contains(s.dxCall);
            out.dxContinent = s.dxCall.startsWith(QLatin1Char('K')) ? QStringLiteral("NA") : QStringLiteral("EU");
            return out;
        };
        hooks.notify = [this](const QString &title, const QString &) { notices << title; };
        listener = std::make_unique<UdpListener>(hooks, &clock, openSockets);
        listener->setMyCall(QStringLiteral("DL1ME"), QStringLiteral("EU"));
    }
    quint16 wsjtPort()
    {
        EXPECT_TRUE(arrived([&] { return listener->boundPort(UdpListener::Socket::Wsjt) != 0; }));
        return listener->boundPort(UdpListener::Socket::Wsjt);
    }
    // A registered WSJT-X double reporting a first Status.
    void registerPeer(test::DatagramPeer &peer, test::StatusFields status = {})
    {
        peer.send(test::wsjtxHeartbeat(status.id), wsjtPort());
        ASSERT_TRUE(arrived([&] { return listener->getWsjtFromHost(QStringLiteral("127.0.0.1"), peer.port()) != nullptr; }));
        peer.send(test::wsjtxStatus(status), wsjtPort());
        ASSERT_TRUE(arrived([&] {
            auto p = listener->getWsjtFromHost(QStringLiteral("127.0.0.1"), peer.port());
            return p && !p->state().band.isEmpty();
        }));
    }
    // Moves the clock on while the program keeps sending its Heartbeat every 10 s.
    void advanceAlive(test::DatagramPeer &peer, qint64 ms, const QString &id = QStringLiteral("WSJT-X"))
    {
        while (ms > 0) {
            const qint64 step = std::min<qint64>(ms, 10000);
            peer.send(test::wsjtxHeartbeat(id), wsjtPort());
            ASSERT_TRUE(arrived([&] { return peerOf(peer) && peerOf(peer)->state().timeStamp == clock.now(); }));
            clock.advance(step);
            ms -= step;
        }
    }
    std::shared_ptr<WsjtClass> peerOf(const test::DatagramPeer &p)
    {
        return listener->getWsjtFromHost(QStringLiteral("127.0.0.1"), p.port());
    }
    QList<QByteArray> ofType(const test::DatagramPeer &p, quint32 type)
    {
        QList<QByteArray> out;
        for (const auto &d : p.received)
            if (typeOf(d) == type)
                out << d;
        return out;
    }

    test::ScopedSettings settings;
    ManualNetClock clock;
    NetStationTable table{&clock};
    test::FakeContestWindow contest;
    bool withContest = false;
    QSet<QString> workedBefore;
    QStringList notices;
    std::shared_ptr<test::RecordingLogbook::Shared> store = std::make_shared<test::RecordingLogbook::Shared>();
    std::unique_ptr<UdpListener> listener;
    // A logbook of the program's own instead of the recording one.
    std::function<std::unique_ptr<ListenerLogbook>()> openRealLogbook;
    bool inLog(const QString &text)
    {
        return arrived([&] { return table.logText().contains(text); });
    }
};

TEST_F(UdpListenerTest, DispatchFiltersDatagramsOnTheWsjtPort)
{
    settings.set("UdbWsjtSaveQs", true);
    start();
    Posted posted({notif::NewDxSpot});
    test::DatagramPeer peer;
    // Length, magic and schema: none of these registers anyone.
    QByteArray wrongMagic = test::wsjtxHeartbeat();
    wrongMagic[0] = 0x00;
    const QByteArray schema1 = test::WsjtxWriter(0, QStringLiteral("WSJT-X"), 1).u32(3).text("2.6").text("x").bytes();
    for (const QByteArray &d : {test::wsjtxHeartbeat().left(16), wrongMagic, schema1})
        peer.send(d, wsjtPort());
    settle(200);
    EXPECT_TRUE(listener->peers().isEmpty());

    registerPeer(peer);
    EXPECT_EQ(listener->peers().size(), 1);
    EXPECT_EQ(listener->peers().first().key, QStringLiteral("WSJT-X"));
    // A decode needs "UdbWsjtFillDx" or "C_UdbWsjtColorCall".
    peer.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), wsjtPort());
    settle(200);
    EXPECT_TRUE(posted.of(notif::NewDxSpot).isEmpty());
    settings.set("UdbWsjtFillDx", true);
    listener->reloadPrefs();
    peer.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::NewDxSpot).size() == 1; }));
    const auto spot = posted.of(notif::NewDxSpot).first().value<common::OneDxSpotClass>();
    EXPECT_EQ(spot.dxCall, QStringLiteral("K1ABC"));
    EXPECT_EQ(spot.locator, QStringLiteral("FN42"));
    EXPECT_DOUBLE_EQ(spot.qrg, 14074.0);
    EXPECT_EQ(spot.note, QStringLiteral("CQ K1ABC FN42 1234Hz -7dB"));

    // Close checks out: a WSJT-X peer leaves at once, the special mode is reset.
    peer.send(test::wsjtxStatus({.special = 3}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return listener->spclMode() == 3; }));
    peer.send(test::wsjtxClose(), wsjtPort());
    ASSERT_TRUE(arrived([&] { return listener->peers().isEmpty(); }));
    EXPECT_EQ(listener->spclMode(), -1);
    EXPECT_TRUE(arrived([&] {
        return table.logText().contains(QStringLiteral("[127.0.0.1] WSJT-X checked out\n"))
               || table.logText().contains(QStringLiteral("[localhost] WSJT-X checked out\n"));
    }));
}

// With a multicast group the WSJT socket binds the group: what programs on
// this computer send to the group (on the loopback interface) is heard,
// unicast to the port is not, and replies go back to the sender.
TEST_F(UdpListenerTest, MulticastSocketBindsTheGroupAndHearsNoUnicast)
{
    const QHostAddress group(QStringLiteral("239.255.77.7"));
    QNetworkInterface loopback;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if (i.flags() & QNetworkInterface::IsLoopBack)
            loopback = i;
    {
        // Where the loopback interface carries no multicast there is nothing to test.
        QUdpSocket probe;
        test::DatagramPeer sender;
        sender.socket.setMulticastInterface(loopback);
        if (!probe.bind(group, 0, QUdpSocket::ShareAddress) || !probe.joinMulticastGroup(group, loopback))
            GTEST_SKIP() << "no multicast group on the loopback interface";
        sender.socket.writeDatagram("probe", group, probe.localPort());
        if (!arrived([&] { return probe.hasPendingDatagrams(); }, 10000))
            GTEST_SKIP() << "no multicast on the loopback interface";
    }
    settings.set("UdbWsjtFillDx", true);
    settings.set("UdbWsjtColorCall", true);
    settings.set("UdpWsjtMultiCast", group.toString());
    start();
    const quint16 port = wsjtPort();
    test::MainLoopWatch watch;
    test::DatagramPeer unicast;
    unicast.send(test::wsjtxHeartbeat(QStringLiteral("UNICAST")), port);
    test::DatagramPeer wsjtx;
    wsjtx.socket.setMulticastInterface(loopback);
    wsjtx.socket.writeDatagram(test::wsjtxHeartbeat(), group, port);
    ASSERT_TRUE(arrived([&] { return peerOf(wsjtx) != nullptr; }));
    wsjtx.socket.writeDatagram(test::wsjtxStatus({}), group, port);
    wsjtx.socket.writeDatagram(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), group, port);
    // The colouring reply of a new station reaches the program that decoded it.
    ASSERT_TRUE(arrived([&] { return !ofType(wsjtx, 13).isEmpty(); }));
    settle(200);
    EXPECT_EQ(peerOf(unicast), nullptr) << "unicast to the port is not heard";
    EXPECT_EQ(listener->peers().size(), 1);
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
}

// Colours are answers too: a program on a host that is not allowed gets none,
// and the refusal is said once.
TEST_F(UdpListenerTest, CallColoursGoOnlyToAllowedHosts)
{
    settings.set("UdbWsjtFillDx", true);
    settings.set("UdbWsjtColorCall", true);
    start(false);
    QList<QHostAddress> coloured;
    listener->sentForTesting = [&](const QByteArray &d, const QHostAddress &to, quint16) {
        if (typeOf(d) == 13)
            coloured << to;
    };
    const auto decodeFrom = [&](const QHostAddress &from, const QString &message) {
        listener->handleDatagram(UdpListener::Socket::Wsjt, test::wsjtxHeartbeat(), from, 50000);
        listener->handleDatagram(UdpListener::Socket::Wsjt, test::wsjtxStatus({}), from, 50000);
        listener->handleDatagram(UdpListener::Socket::Wsjt, test::wsjtxDecode(message), from, 50000);
    };
    const QHostAddress stranger(QStringLiteral("192.0.2.7"));
    decodeFrom(stranger, QStringLiteral("CQ K1ABC FN42"));
    decodeFrom(stranger, QStringLiteral("CQ K2ABC FN31"));
    decodeFrom(QHostAddress::LocalHost, QStringLiteral("CQ K3ABC FN20"));
    settle(200);
    EXPECT_EQ(coloured, QList<QHostAddress>{QHostAddress::LocalHost});
    EXPECT_EQ(table.logText().count(QStringLiteral("[Local] Call colouring from 192.0.2.7 refused: not an allowed host\n")), 1);

    settings.set("NetworkAllowedHosts", QVariantList{stranger.toString()});
    listener->loadPrefs();
    decodeFrom(stranger, QStringLiteral("CQ K4ABC EM10"));
    settle(200);
    EXPECT_EQ(coloured.size(), 2);
    EXPECT_EQ(coloured.last(), stranger);
}

TEST_F(UdpListenerTest, JtdxStaysAfterCloseUntilSilent)
{
    settings.set("UdbWsjtSaveQs", true);
    start();
    test::DatagramPeer peer;
    registerPeer(peer, {.id = QStringLiteral("JTDX")});
    peer.send(test::wsjtxClose(QStringLiteral("JTDX")), wsjtPort());
    settle(200);
    EXPECT_EQ(listener->peers().size(), 1);
    clock.advance(20000);
    listener->sweepPeers();
    EXPECT_EQ(listener->peers().size(), 1);  // exactly 20 s: kept
    clock.advance(1);
    listener->sweepPeers();
    EXPECT_TRUE(listener->peers().isEmpty());
}

TEST_F(UdpListenerTest, Js8CallPingGetsOneFrequencyRequest)
{
    settings.set("UdbWsjtPtt", true);
    start();
    Posted posted({notif::SwitchPtt});
    test::DatagramPeer js8;
    js8.send(R"({"type":"PING","value":"","params":{"NAME":"JS8Call","VERSION":"2.2.0","_ID":-1}})", wsjtPort());
    ASSERT_TRUE(arrived([&] { return js8.received.size() == 1; }));
    settle(200);
    ASSERT_EQ(js8.received.size(), 1);
    EXPECT_EQ(parseJsonObject(js8.received.first())->value(QStringLiteral("type")).toString(), QStringLiteral("RIG.GET_FREQ"));
    ASSERT_EQ(listener->peers().size(), 1);
    EXPECT_EQ(listener->peers().first().key, QStringLiteral("JS8Call"));
    // Another name is ignored; the dial frequency reaches the window's row.
    js8.send(R"({"type":"PING","params":{"NAME":"Other"}})", wsjtPort());
    js8.send(R"({"type":"PING","params":{"NAME":"JS8Callx"}})", wsjtPort());
    js8.send(R"({"type":"RIG.FREQ","params":{"DIAL":7078000}})", wsjtPort());
    ASSERT_TRUE(arrived([&] { return !table.stations().isEmpty() && table.stations().first()->qrg > 0; }));
    EXPECT_DOUBLE_EQ(table.stations().first()->qrg, 7078.0);
    EXPECT_EQ(table.stations().first()->mode, QStringLiteral("JS8"));
    EXPECT_EQ(js8.received.size(), 1);
    // An instance started with a rig name checks in too.
    test::DatagramPeer rigNamed;
    rigNamed.send(R"({"type":"PING","params":{"NAME":"JS8Call - shack","VERSION":"2.2.0"}})", wsjtPort());
    ASSERT_TRUE(arrived([&] { return rigNamed.received.size() == 1; }));
    EXPECT_EQ(listener->peers().size(), 2);
    // JS8Call's real form: value "on" with params "PTT" true.
    js8.send(R"({"type":"RIG.PTT","value":"on","params":{"PTT":true}})", wsjtPort());
    js8.send(R"({"type":"RIG.PTT","value":"off","params":{"PTT":false}})", wsjtPort());
    js8.send(R"({"type":"RIG.PTT","value":"sometimes","params":{}})", wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == 2; }));
    settle(150);
    ASSERT_EQ(posted.of(notif::SwitchPtt).size(), 2);
    EXPECT_EQ(posted.of(notif::SwitchPtt).at(0).toInt(), 1);
    EXPECT_EQ(posted.of(notif::SwitchPtt).at(1).toInt(), 0);
}

TEST_F(UdpListenerTest, StatusFlow)
{
    settings.set("UdbWsjtCallCheck", true);
    settings.set("UdbWsjtPtt", true);
    settings.set("C_UdbWsjtCallCheck", true);
    withContest = true;
    start();
    Posted posted({notif::SetLogWithQso, notif::SwitchPtt});
    test::DatagramPeer peer;
    registerPeer(peer);  // first Status: band set, nothing cleared, nothing unkeyed (it keyed nothing)
    EXPECT_TRUE(ofType(peer, 3).isEmpty());
    settle(150);
    EXPECT_TRUE(posted.of(notif::SwitchPtt).isEmpty());
    const int pttAfterFirst = 0;

    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .transmitting = true, .dxGrid = QStringLiteral("fn42")}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SetLogWithQso).size() == 1; }));
    const auto q = posted.of(notif::SetLogWithQso).first().value<logbook::QsoClass>();
    EXPECT_EQ(q.callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(q.locator, QStringLiteral("FN42"));
    EXPECT_EQ(listener->lastPostedCallsign(), QStringLiteral("K1ABC"));
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == pttAfterFirst + 1; }));
    EXPECT_EQ(posted.of(notif::SwitchPtt).last().toInt(), 1);
    ASSERT_TRUE(arrived([&] { return contest.calls.contains(QStringLiteral("changed:K1ABC")); }));

    // The 73 rule: nothing is logged, the peer is still updated; only the end
    // of the transmission comes through, so that the radio is not left keyed.
    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("W1AW"), .transmitting = false,
                                 .txMessage = QStringLiteral("W1AW DL1ME RR73")}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return peerOf(peer)->state().dxCall == QStringLiteral("W1AW"); }));
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == pttAfterFirst + 2; }));
    settle(150);
    EXPECT_EQ(posted.of(notif::SetLogWithQso).size(), 1);
    EXPECT_EQ(posted.of(notif::SwitchPtt).size(), pttAfterFirst + 2);
    EXPECT_EQ(posted.of(notif::SwitchPtt).last().toInt(), 0);

    // A band change: one Clear, answering switched off.
    ASSERT_FALSE(table.stations().isEmpty());
    table.stations().first()->wsjtAnswer = true;
    peer.send(test::wsjtxStatus({.dialHz = 7074000, .dxCall = QStringLiteral("W1AW")}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return ofType(peer, 3).size() == 1; }));
    settle(150);
    EXPECT_EQ(ofType(peer, 3).size(), 1);
    EXPECT_FALSE(table.stations().first()->wsjtAnswer);
    EXPECT_EQ(readClear(ofType(peer, 3).first()).value, 2);
}

// The transmit flag of a Status keys and unkeys whatever the message says:
// the 73 of a QSO goes out on the air like every other over, and the first
// of several "transmitting" Statuses is the one that keys.
TEST_F(UdpListenerTest, TheTransmitFlagKeysAndUnkeysWhateverTheMessage)
{
    settings.set("UdbWsjtPtt", true);
    start();
    const struct {
        const char *name;
        std::vector<std::pair<bool, const char *>> statuses;  // transmitting, Tx message
        QList<QVariant> ptt;
    } cases[] = {
        {"an RR73 sent and ended", {{true, "K1ABC DL1ME RR73"}, {false, "K1ABC DL1ME RR73"}}, {1, 0}},
        {"a 73 sent and ended", {{true, "K1ABC DL1ME 73"}, {false, "K1ABC DL1ME 73"}}, {1, 0}},
        {"a report, then the RR73 in the same transmission",
         {{true, "K1ABC DL1ME -10"}, {true, "K1ABC DL1ME RR73"}}, {1}},
        {"ended with the next RR73 already set", {{true, "K1ABC DL1ME R-10"}, {false, "K1ABC DL1ME RR73"}}, {1, 0}},
    };
    for (const auto &c : cases) {
        test::DatagramPeer peer;
        registerPeer(peer);
        Posted posted({notif::SwitchPtt});
        for (const auto &[transmitting, message] : c.statuses)
            peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .transmitting = transmitting,
                                         .txMessage = QLatin1String(message)}),
                      wsjtPort());
        ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt) == c.ptt; })) << c.name;
        settle(200);
        EXPECT_EQ(posted.of(notif::SwitchPtt), c.ptt) << c.name;
        peer.send(test::wsjtxClose(), wsjtPort());  // its claim ends before the next case
        ASSERT_TRUE(arrived([&] { return peerOf(peer) == nullptr; })) << c.name;
        settle(100);
    }
}

// A transmission spans several Statuses: the radio is keyed and stays keyed
// through them, the one of the last over ("RR73", Tx switched off as WSJT-X
// does after a 73) included; nothing unkeys it in between.
TEST_F(UdpListenerTest, ATransmissionStaysKeyedThroughItsStatuses)
{
    settings.set("UdbWsjtPtt", true);
    start();
    Posted posted({notif::SwitchPtt});
    test::DatagramPeer peer;
    registerPeer(peer);
    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .txEnabled = true, .transmitting = true,
                                 .txMessage = QStringLiteral("K1ABC DL1ME R-10")}),
              wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == 1; }));
    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .txEnabled = false, .transmitting = true,
                                 .txMessage = QStringLiteral("K1ABC DL1ME RR73")}),
              wsjtPort());
    ASSERT_TRUE(arrived([&] { return !peerOf(peer)->state().txEnabled; }));
    settle(150);
    for (const QVariant &ptt : posted.of(notif::SwitchPtt))
        EXPECT_EQ(ptt.toInt(), 1);
}

// A program that keyed the radio and then goes (says goodbye or falls silent
// past its heartbeat) leaves it unkeyed; while it lives, its heartbeats keep
// a long transmission (WSPR takes almost two minutes) keyed.
TEST_F(UdpListenerTest, AProgramThatKeyedAndGoesLeavesTheRadioUnkeyed)
{
    settings.set("UdbWsjtPtt", true);
    start();
    const struct {
        const char *name;
        bool js8;
        bool closes;
    } cases[] = {
        {"WSJT-X closes", false, true},
        {"WSJT-X falls silent", false, false},
        {"JS8Call closes", true, true},
        {"JS8Call falls silent", true, false},
    };
    for (const auto &c : cases) {
        Posted posted({notif::SwitchPtt});
        test::DatagramPeer peer;
        const auto last = [&] { return posted.of(notif::SwitchPtt).value(posted.of(notif::SwitchPtt).size() - 1, -1).toInt(); };
        const QByteArray alive = c.js8 ? QByteArray(R"({"type":"PING","params":{"NAME":"JS8Call","VERSION":"2.2.0"}})")
                                       : test::wsjtxHeartbeat();
        if (c.js8) {
            peer.send(alive, wsjtPort());
            ASSERT_TRUE(arrived([&] { return peerOf(peer) != nullptr; })) << c.name;
            peer.send(R"({"type":"RIG.PTT","value":"on","params":{"PTT":true}})", wsjtPort());
        } else {
            registerPeer(peer);
            peer.send(test::wsjtxStatus({.transmitting = true}), wsjtPort());
        }
        ASSERT_TRUE(arrived([&] { return last() == 1; })) << c.name;
        for (int beat = 0; beat < 8; ++beat) {
            // The clock moves first: a stamp of the new time can only be
            // this beat's, and the beat's "heard", queued to the main thread
            // before the stamp, lands before the clock moves again.
            clock.advance(15000);
            peer.send(alive, wsjtPort());
            ASSERT_TRUE(arrived([&] { return peerOf(peer) && peerOf(peer)->state().timeStamp == clock.now(); }))
                << c.name;
            QCoreApplication::sendPostedEvents();
        }
        settle(100);
        EXPECT_EQ(last(), 1) << c.name;
        if (c.closes)
            peer.send(c.js8 ? QByteArray(R"({"type":"CLOSE","value":"","params":{}})") : test::wsjtxClose(), wsjtPort());
        else
            clock.advance(PeerPtt::kSilenceMs);
        EXPECT_TRUE(arrived([&] { return last() == 0; })) << c.name;
    }
}

// An idle WSJT-X ("not transmitting" in every Status) leaves alone a radio
// another source keyed (a script over D-Bus, a Commander client, the voice
// keyer); it ends only the transmission it asked for itself.
TEST_F(UdpListenerTest, AnIdleProgramUnkeysOnlyWhatItKeyed)
{
    settings.set("UdbWsjtPtt", true);
    start();
    Posted posted({notif::SwitchPtt});
    test::DatagramPeer peer;
    registerPeer(peer);
    test::StatusFields idle, sending;
    sending.transmitting = true;
    common::PttClaim script;  // as the D-Bus service keys
    script.key(true);
    for (int i = 0; i < 3; ++i)
        peer.send(test::wsjtxStatus(idle), wsjtPort());
    ASSERT_TRUE(arrived([&] { return peerOf(peer) != nullptr; }));
    settle(200);
    EXPECT_EQ(posted.of(notif::SwitchPtt), QList<QVariant>{1});
    // Its own transmission it ends, and only once.
    peer.send(test::wsjtxStatus(sending), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == 2; }));
    peer.send(test::wsjtxStatus(idle), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::SwitchPtt).size() == 3; }));
    peer.send(test::wsjtxStatus(idle), wsjtPort());
    settle(200);
    EXPECT_EQ(posted.of(notif::SwitchPtt), (QList<QVariant>{1, 1, 0}));
}

TEST_F(UdpListenerTest, SpecialModeKeepsQsosFromTheMainWindowButNotFromTheContest)
{
    settings.set("UdbWsjtCallCheck", true);
    settings.set("UdbWsjtNoContestQs", true);
    settings.set("C_UdbWsjtCallCheck", true);
    withContest = true;
    start();
    Posted posted({notif::SetLogWithQso});
    test::DatagramPeer peer;
    registerPeer(peer, {.special = 3});
    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .special = 3}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return contest.calls.contains(QStringLiteral("call:K1ABC")); }));
    settle(150);
    EXPECT_TRUE(posted.of(notif::SetLogWithQso).isEmpty());
    // Fox (6) and hound (7) are ordinary operation.
    peer.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1XYZ"), .special = 7}), wsjtPort());
    EXPECT_TRUE(arrived([&] { return posted.of(notif::SetLogWithQso).size() == 1; }));
}

TEST_F(UdpListenerTest, StemlabRegistersWithItsFirstStatus)
{
    settings.set("UdbWsjtFillDx", true);
    start();
    Posted posted({notif::NewDxSpot});
    test::DatagramPeer stemlab;
    const QString id = QStringLiteral("STEMlab FT8 RX 1.0");
    stemlab.send(test::wsjtxStatus({.id = id}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return peerOf(stemlab) && !peerOf(stemlab)->state().band.isEmpty(); }));
    EXPECT_EQ(peerOf(stemlab)->state().key, QStringLiteral("STEMlab"));
    stemlab.send(test::wsjtxDecode(QStringLiteral("CQ DL1ME JO31"), id), wsjtPort());  // own call: no spot
    stemlab.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42"), id), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::NewDxSpot).size() == 1; }));
    const auto spot = posted.of(notif::NewDxSpot).first().value<common::OneDxSpotClass>();
    EXPECT_EQ(spot.dxCall, QStringLiteral("K1ABC"));
    EXPECT_TRUE(spot.wsjtData.isEmpty());
    EXPECT_EQ(spot.spotTimeStamp, clock.now());
}

TEST_F(UdpListenerTest, QsoLoggedIsStoredOnlyFromARegisteredAllowedProgram)
{
    settings.set("UdbWsjtSaveQs", true);
    settings.set("PopRealTime", 1);
    start();
    test::DatagramPeer unknown;
    const QDateTime off(QDate(2024, 5, 1), QTime(12, 3, 0), Qt::UTC);
    const QDateTime on(QDate(2024, 5, 1), QTime(12, 1, 30), Qt::UTC);
    // A QSO that is refused is said every time, with its call.
    unknown.send(test::wsjtxQsoLogged(QStringLiteral("k1abc"), off, on), wsjtPort());
    unknown.send(test::wsjtxQsoLogged(QStringLiteral("k2abc"), off, on), wsjtPort());
    ASSERT_TRUE(inLog(QStringLiteral("[Local] WSJT-X QSO K1ABC from 127.0.0.1 refused: no Heartbeat or Status came from it\n")));
    ASSERT_TRUE(inLog(QStringLiteral("[Local] WSJT-X QSO K2ABC from 127.0.0.1 refused: no Heartbeat or Status came from it\n")));
    EXPECT_TRUE(store->saved.isEmpty());

    test::DatagramPeer peer;
    registerPeer(peer);
    peer.send(test::wsjtxQsoLogged(QStringLiteral("k1abc"), off, on), wsjtPort());
    ASSERT_TRUE(arrived([&] {
        std::lock_guard g(store->lock);
        return store->saved.size() == 1;
    }));
    const logbook::QsoClass q = store->saved.first();
    EXPECT_EQ(q.callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(q.dateTime, on);  // "PopRealTime" 1: the time on
    EXPECT_EQ(q.mode, QStringLiteral("FT8"));
    EXPECT_EQ(q.locator, QStringLiteral("FN42"));  // sent as "fn42"
    EXPECT_EQ(q.adif, 291);
    EXPECT_EQ(q.lotwqsl, QStringLiteral("W"));
    EXPECT_TRUE(inLog(QStringLiteral("[WSJT-X] QSO imported --> K1ABC 20m FT8\n")));
    // The same QSO again is not stored twice.
    peer.send(test::wsjtxQsoLogged(QStringLiteral("k1abc"), off, on), wsjtPort());
    settle(300);
    EXPECT_EQ(store->saved.size(), 1);
}

// A QSO Logged cut short (or garbled) reads as a QSO without a call: nothing
// is stored, the program says so, and a whole one that follows is stored.
TEST_F(UdpListenerTest, AQsoLoggedWithoutACallIsNotStored)
{
    settings.set("UdbWsjtSaveQs", true);
    start();
    test::DatagramPeer peer;
    registerPeer(peer);
    const QDateTime off(QDate(2024, 5, 1), QTime(12, 3, 0), Qt::UTC);
    const QByteArray whole = test::wsjtxQsoLogged(QStringLiteral("k1abc"), off, off);
    const QByteArray cuts[] = {
        whole.left(30),                                          // ends inside the time off
        whole.left(40),                                          // ends inside the call
        test::wsjtxQsoLogged(QStringLiteral(" "), off, off),     // a call of blanks only
    };
    for (const QByteArray &cut : cuts)
        peer.send(cut, wsjtPort());
    ASSERT_TRUE(inLog(QStringLiteral("[WSJT-X] QSO NOT imported: no call sign\n")));
    peer.send(whole, wsjtPort());
    ASSERT_TRUE(arrived([&] {
        std::lock_guard g(store->lock);
        return !store->saved.isEmpty();
    }));
    settle(200);
    std::lock_guard g(store->lock);
    ASSERT_EQ(store->saved.size(), 1);
    EXPECT_EQ(store->saved.first().callsign, QStringLiteral("K1ABC"));
}

// WSJT-X sends its Heartbeat every 15 s; a QSO logged before the first one,
// after a Status, is stored.
TEST_F(UdpListenerTest, AStatusChecksItsProgramInLikeAHeartbeat)
{
    settings.set("UdbWsjtSaveQs", true);
    start();
    test::DatagramPeer peer;
    peer.send(test::wsjtxStatus({}), wsjtPort());
    ASSERT_TRUE(arrived([&] { return peerOf(peer) && peerOf(peer)->state().band == QStringLiteral("20m"); }));
    EXPECT_EQ(peerOf(peer)->state().key, QStringLiteral("WSJT-X"));
    const QDateTime off(QDate(2024, 5, 1), QTime(12, 3, 0), Qt::UTC);
    peer.send(test::wsjtxQsoLogged(QStringLiteral("k1abc"), off, off), wsjtPort());
    ASSERT_TRUE(arrived([&] {
        std::lock_guard g(store->lock);
        return store->saved.size() == 1;
    }));
    EXPECT_EQ(store->saved.first().callsign, QStringLiteral("K1ABC"));
    // Its Heartbeat later brings the version into the network window.
    ASSERT_FALSE(table.stations().isEmpty());
    EXPECT_TRUE(table.stations().first()->appVersion.isEmpty());
    peer.send(test::wsjtxHeartbeat(), wsjtPort());
    ASSERT_TRUE(arrived([&] { return table.stations().first()->appVersion == QStringLiteral("2.6.1"); }));
    EXPECT_EQ(table.stations().size(), 1);
}

TEST_F(UdpListenerTest, AutomaticAnswerReplyTimerAndMissedCalls)
{
    settings.set("UdbWsjtFillDx", true);
    start();
    test::DatagramPeer peer;
    registerPeer(peer, {.mode = QStringLiteral("FT4")});
    ASSERT_TRUE(arrived([&] { return !table.stations().isEmpty() && table.stations().first()->mode == QStringLiteral("FT4"); }));
    ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("wsjtAnswer"), true));

    peer.send(test::wsjtxDecode(QStringLiteral("CQ DX K1ABC FN42")), wsjtPort());
    ASSERT_TRUE(arrived([&] { return ofType(peer, 4).size() == 1; }));
    const WsjtReply reply = readReply(ofType(peer, 4).first());
    EXPECT_EQ(reply.message, QStringLiteral("CQ DX K1ABC FN42"));
    EXPECT_EQ(reply.modifiers, 0);
    EXPECT_TRUE(inLog(QStringLiteral("[Local] WSJT-X is calling K1ABC\n")));
    ASSERT_TRUE(peerOf(peer)->timerIsActive());

    advanceAlive(peer, 44749);
    settle(100);
    EXPECT_TRUE(ofType(peer, 8).isEmpty());
    advanceAlive(peer, 1);  // FT4: 44.75 s
    ASSERT_TRUE(arrived([&] { return ofType(peer, 8).size() == 1; }));
    EXPECT_TRUE(inLog(QStringLiteral("[Local] WSJT-X time out with K1ABC\n")));
    EXPECT_TRUE(peerOf(peer)->state().missedCalls.contains(QStringLiteral("K1ABC")));

    // Tx is off again (the program halted); a new CQ within 1200 s is not answered.
    peerOf(peer)->update([](WsjtClass::State &s) { s.txEnabled = false; });
    advanceAlive(peer, 1199000);  // 1199 s after the time-out
    peer.send(test::wsjtxDecode(QStringLiteral("CQ DX K1ABC FN42")), wsjtPort());
    settle(300);
    EXPECT_EQ(ofType(peer, 4).size(), 1);
    advanceAlive(peer, 1001);
    peer.send(test::wsjtxDecode(QStringLiteral("CQ DX K1ABC FN42")), wsjtPort());
    ASSERT_TRUE(arrived([&] { return ofType(peer, 4).size() == 2; }));

    // A CQ DX from the own continent is not answered.
    peerOf(peer)->update([](WsjtClass::State &s) { s.txEnabled = false; });
    peer.send(test::wsjtxDecode(QStringLiteral("CQ DX DL2XYZ JO62")), wsjtPort());
    settle(300);
    EXPECT_EQ(ofType(peer, 4).size(), 2);
}

TEST_F(UdpListenerTest, AnsweringStationRestartsTheFt8Wait)
{
    settings.set("UdbWsjtFillDx", true);
    start();
    test::DatagramPeer peer;
    registerPeer(peer);
    ASSERT_TRUE(arrived([&] { return !table.stations().isEmpty() && table.stations().first()->mode == QStringLiteral("FT8"); }));
    ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("wsjtAnswer"), true));
    peer.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42")), wsjtPort());
    ASSERT_TRUE(arrived([&] { return ofType(peer, 4).size() == 1; }));
    advanceAlive(peer, 80000);
    peer.send(test::wsjtxDecode(QStringLiteral("DL1ME K1ABC -10")), wsjtPort());
    settle(300);
    advanceAlive(peer, 80000);  // 160 s after the answer, 80 s after the reply
    settle(100);
    EXPECT_TRUE(ofType(peer, 8).isEmpty());
    advanceAlive(peer, 9500);  // 89.5 s after the reply
    EXPECT_TRUE(arrived([&] { return ofType(peer, 8).size() == 1; }));
}

// Two WSJT-X instances with the same id on one computer (and a JTDX beside
// them): two rows of the network window that stay while their heartbeats go
// on, a double click replies through both, and each row's automatic-answer
// switch acts for its own instance only.
TEST_F(UdpListenerTest, TwoProgramsOfOneIdOnOneComputer)
{
    settings.set("UdbWsjtFillDx", true);
    start();
    Posted posted({notif::NewDxSpot});
    test::DatagramPeer first, second, jtdx;
    registerPeer(first);
    registerPeer(second);
    registerPeer(jtdx, {.id = QStringLiteral("JTDX")});
    const auto rowOf = [&](const test::DatagramPeer &p) {
        for (int i = 0; i < table.stations().size(); ++i)
            if (table.stations()[i]->port == p.port())
                return i;
        return -1;
    };
    ASSERT_TRUE(arrived([&] { return table.stations().size() == 3; }));
    ASSERT_NE(rowOf(first), rowOf(second));
    ASSERT_GE(rowOf(first), 0);

    second.send(test::wsjtxDecode(QStringLiteral("CQ K1ABC FN42"), QStringLiteral("WSJT-X"), true), wsjtPort());
    ASSERT_TRUE(arrived([&] { return posted.of(notif::NewDxSpot).size() == 1; }));
    common::OneDxSpotClass spot = posted.of(notif::NewDxSpot).first().value<common::OneDxSpotClass>();
    const QByteArray stored = spot.wsjtData;
    // The off-air byte is not part of the copy: it ends with the low-confidence flag.
    EXPECT_EQ(readReply(stored + '\0').message, QStringLiteral("CQ K1ABC FN42"));
    struct Case {
        quint64 modifiers;
        quint8 expected;
    };
    for (const Case c : {Case{quint64(Qt::ShiftModifier), 0x02}, Case{0, 0x00},
                         Case{quint64(Qt::ShiftModifier | Qt::AltModifier), 0x06},
                         Case{quint64(Qt::ControlModifier | Qt::MetaModifier), 0x00}}) {
        spot.doubleClickModifierFlags = c.modifiers;
        const int before = ofType(second, 4).size();
        platform::NotificationCenter::defaultCenter().post(notif::SetWsjtWithSpot, QVariant::fromValue(spot));
        for (const test::DatagramPeer *p : {&first, &second}) {
            ASSERT_TRUE(arrived([&] { return ofType(*p, 4).size() == before + 1; })) << p->port();
            const QByteArray sent = ofType(*p, 4).last();
            EXPECT_EQ(sent.size(), stored.size() + 1);
            EXPECT_EQ(quint8(sent.back()), c.expected);
        }
        EXPECT_EQ(spot.wsjtData, stored);
    }
    settle(150);
    EXPECT_TRUE(ofType(jtdx, 4).isEmpty());

    // Both go on beating: neither row is lost.
    for (int i = 0; i < 7; ++i) {
        for (test::DatagramPeer *p : {&first, &second})
            p->send(test::wsjtxHeartbeat(), wsjtPort());
        ASSERT_TRUE(arrived([&] {
            return peerOf(first)->state().timeStamp == clock.now() && peerOf(second)->state().timeStamp == clock.now();
        }));
        settle(50);
        clock.advance(10000);
        table.checkIfLiving();
    }
    EXPECT_EQ(table.stations().size(), 2);  // the silent JTDX is gone
    EXPECT_FALSE(table.logText().contains(QStringLiteral("WSJT-X: Connection lost")));

    // Automatic answer switched on for the second instance only.
    ASSERT_TRUE(table.setCheckBox(rowOf(second), QStringLiteral("wsjtAnswer"), true));
    const int firstReplies = ofType(first, 4).size(), secondReplies = ofType(second, 4).size();
    first.send(test::wsjtxDecode(QStringLiteral("CQ K1XYZ FN42")), wsjtPort());
    settle(300);
    EXPECT_EQ(ofType(first, 4).size(), firstReplies);
    second.send(test::wsjtxDecode(QStringLiteral("CQ K2XYZ FN42")), wsjtPort());
    ASSERT_TRUE(arrived([&] { return ofType(second, 4).size() == secondReplies + 1; }));
    EXPECT_EQ(readReply(ofType(second, 4).last()).message, QStringLiteral("CQ K2XYZ FN42"));
}

TEST_F(UdpListenerTest, AbortHaltsEveryProgramButTheStemlabReceiver)
{
    settings.set("UdbWsjtFillDx", true);
    start();
    test::DatagramPeer a, b, stemlab;
    registerPeer(a);
    registerPeer(b);
    stemlab.send(test::wsjtxStatus({.id = QStringLiteral("STEMlab FT8 RX 1.0")}), wsjtPort());  // it sends no Heartbeat
    ASSERT_TRUE(arrived([&] { return peerOf(stemlab) != nullptr; }));
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    ASSERT_TRUE(arrived([&] { return ofType(a, 8).size() == 1 && ofType(b, 8).size() == 1; }));
    settle(150);
    EXPECT_TRUE(ofType(stemlab, 8).isEmpty());
    EXPECT_EQ(readHaltTx(ofType(a, 8).first()).value, 0);
}

TEST_F(UdpListenerTest, N1mmContactsAndDeletes)
{
    settings.set("UdpSaveQsFromN1mmIdx", 1);
    start();
    ASSERT_TRUE(arrived([&] { return listener->boundPort(UdpListener::Socket::N1mm) != 0; }));
    const quint16 port = listener->boundPort(UdpListener::Socket::N1mm);
    test::DatagramPeer n1mm;
    const auto contactXml = [](const char *freq, const char *mode) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<contactinfo><app>N1MM</app><call>DL1ABC</call>"
                          "<gridsquare>jo31ab</gridsquare>"
                          "<timestamp>2024-05-01 12:34:56</timestamp><mode>")
               + mode + "</mode><rxfreq>" + freq + "</rxfreq></contactinfo>";
    };
    n1mm.send(contactXml("9999", "CW"), port);  // 99.99 kHz: no contact
    n1mm.send(contactXml("352500", "LSB"), port);
    n1mm.send(contactXml("352500", "LSB"), port);  // repeated: stored once
    ASSERT_TRUE(inLog(QStringLiteral("[N1MM] QSO imported --> DL1ABC 80m SSB\n")));
    settle(200);
    {
        std::lock_guard g(store->lock);
        ASSERT_EQ(store->saved.size(), 1);
        EXPECT_DOUBLE_EQ(store->saved.first().qrg, 3525.0);
        EXPECT_EQ(store->saved.first().locator, QStringLiteral("JO31AB"));  // sent in lower case
    }
    const QByteArray deletion = "<contactdelete><app>N1MM</app><call>DL1ABC</call><timestamp>2024-05-01 12:34:56</timestamp></contactdelete>";
    n1mm.send(deletion, port);
    ASSERT_TRUE(inLog(QStringLiteral("[N1MM] QSO deleted --> DL1ABC 2024-05-01 12:34:56\n")));
    EXPECT_EQ(store->deleted, QStringList{QStringLiteral("DL1ABC@2024-05-01 12:34:56")});

    // From a host that is not allowed: nothing, and one line per hour.
    const QHostAddress stranger(QStringLiteral("192.0.2.7"));
    listener->handleDatagram(UdpListener::Socket::N1mm, deletion, stranger, 12060);
    listener->handleDatagram(UdpListener::Socket::N1mm, deletion, stranger, 12060);
    EXPECT_EQ(store->deleted.size(), 1);
    EXPECT_EQ(table.logText().count(QStringLiteral("[Local] N1MM delete from 192.0.2.7 refused: not an allowed host\n")), 1);
    settings.set("NetworkAllowedHosts", QVariantList{QStringLiteral("192.0.2.7")});
    listener->loadPrefs();
    listener->handleDatagram(UdpListener::Socket::N1mm, deletion, stranger, 12060);
    EXPECT_EQ(store->deleted.size(), 2);

    // Check mode deletes nothing and says what N1MM deleted.
    settings.set("UdpSaveQsFromN1mmIdx", 2);
    listener->loadPrefs();
    listener->handleDatagram(UdpListener::Socket::N1mm, deletion, QHostAddress::LocalHost, 12060);
    EXPECT_EQ(store->deleted.size(), 2);
    EXPECT_TRUE(inLog(QStringLiteral("[N1MM] QSO deleted in N1MM, not here --> DL1ABC 2024-05-01 12:34:56\n")));
}

namespace {
// The listener's logbook as the program opens it: a LogModel of its own.
struct ListenerLogModel : ListenerLogbook {
    explicit ListenerLogModel(std::unique_ptr<logbook::LogModel> l) : log(std::move(l)) {}
    qint64 saveNewQSOtoLog(logbook::QsoClass &qso) override { return log->saveNewQSOtoLog(qso); }
    bool deleteN1mmQso(const QString &call, const QString &when) override { return log->deleteN1mmQso(call, when); }
    qint64 getUserFieldAdifIdxForNumber(int n) override { return log->getUserFieldAdifIdxForNumber(n); }
    QString getMyCallsign() override { return log->getMyCallsign(); }
    std::unique_ptr<logbook::LogModel> log;
};

QByteArray n1mmContact(const char *element, const char *name)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + element
           + "><app>N1MM</app><call>DL1ABC</call><timestamp>2024-05-01 12:34:56</timestamp><mode>CW</mode>"
             "<rxfreq>1402500</rxfreq><name>"
           + name + "</name></" + element + ">";
}
} // namespace

// An edit in N1MM, or in this program's own broadcaster, arrives as a
// contactdelete and a contactreplace with the same call and time: the QSO
// ends as its new version, in a logbook file and in the synced logbook alike.
TEST_F(UdpListenerTest, N1mmEditPairsKeepTheNewQso)
{
    settings.set("UdpSaveQsFromN1mmIdx", 1);
    tvk::platform::applyProcessTimeZone(false);
    const QByteArray deletion = "<contactdelete><app>N1MM</app><call>DL1ABC</call><timestamp>2024-05-01 "
                                "12:34:56</timestamp></contactdelete>";
    for (const bool synced : {false, true}) {
        SCOPED_TRACE(synced ? "synced logbook" : "logbook file");
        test::TempLogbook file;
        QTemporaryDir syncedHome;
        std::shared_ptr<logbook::MyCoreData> syncedStore;
        QString path = file.path;
        if (synced) {
            syncedStore = std::make_shared<logbook::MyCoreData>(syncedHome.filePath(QStringLiteral("SyncedLogbook.sqlite")));
            logbook::LogbookServices::setSyncedBackend(syncedStore);
            path = syncedStore->storePath();
        }
        openRealLogbook = [&]() -> std::unique_ptr<ListenerLogbook> {
            settings.set("UseSyncedLogbook", synced);
            auto log = synced ? std::make_unique<logbook::LogModel>() : std::make_unique<logbook::LogModel>(file.path);
            settings.set("UseSyncedLogbook", false);
            return std::make_unique<ListenerLogModel>(std::move(log));
        };
        start();
        ASSERT_TRUE(arrived([&] { return listener->boundPort(UdpListener::Socket::N1mm) != 0; }));
        const quint16 port = listener->boundPort(UdpListener::Socket::N1mm);
        const auto stored = [&] {
            return test::querySingle(path, QStringLiteral("select count(*) || ' ' || ifnull(group_concat(name), '') "
                                                          "from logbook where callsign = 'DL1ABC'"));
        };
        test::DatagramPeer n1mm;
        n1mm.send(n1mmContact("contactinfo", "Hans"), port);
        ASSERT_TRUE(arrived([&] { return stored() == "1 Hans"; })) << stored().toStdString();
        // Edited twice in a row, then once more without a change to what is
        // kept here (the replacement equals the QSO it replaces).
        const QString deletedLine = QStringLiteral("[N1MM] QSO deleted --> DL1ABC 2024-05-01 12:34:56\n");
        const int deletedBefore = int(table.logText().count(deletedLine));
        int edits = 0;
        for (const char *name : {"Gerd", "Udo", "Udo"}) {
            n1mm.send(deletion, port);
            n1mm.send(n1mmContact("contactreplace", name), port);
            ++edits;
            // Once the delete has gone through, only the replacement can be the QSO seen.
            ASSERT_TRUE(arrived([&] {
                return table.logText().count(deletedLine) == deletedBefore + edits
                       && stored() == QStringLiteral("1 %1").arg(QLatin1String(name));
            })) << stored().toStdString();
        }
        // The same replacement once more (sent to two targets) stays one QSO.
        n1mm.send(n1mmContact("contactreplace", "Udo"), port);
        n1mm.send(n1mmContact("contactinfo", "Udo"), port);
        ASSERT_TRUE(inLog(QStringLiteral("[N1MM] QSO deleted --> DL1ABC 2024-05-01 12:34:56\n")));
        settle(300);
        EXPECT_EQ(stored(), "1 Udo");
        listener.reset();
        openRealLogbook = nullptr;
        if (synced)
            logbook::LogbookServices::setSyncedBackend(nullptr);
    }
}

TEST_F(UdpListenerTest, AdifDatagramsAreStored)
{
    settings.set("UdpSaveQsFromFlexIdx", 1);
    settings.set("WsjtDefaultQsl", 1);
    start();
    ASSERT_TRUE(arrived([&] { return listener->boundPort(UdpListener::Socket::Adif) != 0; }));
    test::DatagramPeer sender;
    sender.send("<call:5>K1ABC <qso_date:8>20240501 <time_on:6>120000 <band:3>20m <mode:3>FT8 <freq:9>14.074000 <eor>",
                listener->boundPort(UdpListener::Socket::Adif));
    ASSERT_TRUE(arrived([&] {
        std::lock_guard g(store->lock);
        return store->saved.size() == 1;
    }));
    EXPECT_EQ(store->saved.first().callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(store->saved.first().qsl, QStringLiteral("-"));
    EXPECT_TRUE(inLog(QStringLiteral("[Flex] QSO imported --> K1ABC 20m FT8\n")));

    // A repeat, and a QSO the store turns down, are not reported as logged.
    int logged = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewQsoWasLogged,
                                                              [&](const QVariant &) { ++logged; });
    sender.send("<call:5>K1ABC <qso_date:8>20240501 <time_on:6>120000 <band:3>20m <mode:3>FT8 <freq:9>14.074000 <eor>",
                listener->boundPort(UdpListener::Socket::Adif));
    {
        std::lock_guard g(store->lock);
        store->refuse = true;
    }
    sender.send("<call:5>K2ABC <qso_date:8>20240501 <time_on:6>120100 <band:3>20m <mode:3>FT8 <freq:9>14.074000 <eor>",
                listener->boundPort(UdpListener::Socket::Adif));
    settle(500);
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(table.logText().count(QStringLiteral("QSO imported")), 1) << table.logText().toStdString();

    // The QSO turned down is no repeat: sent again once the store takes QSOs, it is stored.
    {
        std::lock_guard g(store->lock);
        store->refuse = false;
    }
    sender.send("<call:5>K2ABC <qso_date:8>20240501 <time_on:6>120100 <band:3>20m <mode:3>FT8 <freq:9>14.074000 <eor>",
                listener->boundPort(UdpListener::Socket::Adif));
    ASSERT_TRUE(arrived([&] {
        std::lock_guard g(store->lock);
        return store->saved.size() == 2;
    }));
    EXPECT_EQ(store->saved.last().callsign, QStringLiteral("K2ABC"));
    EXPECT_TRUE(inLog(QStringLiteral("[Flex] QSO imported --> K2ABC 20m FT8\n")));
}

TEST_F(UdpListenerTest, EachSocketOpensOnItsOwn)
{
    settings.set("UdpSaveQsFromN1mmIdx", 1);
    settings.set("UdpSaveQsFromFlexIdx", 1);
    settings.set("UdbWsjtSaveQs", true);
    settings.set("UdbN1mmTavrikEnable", true);
    QUdpSocket squatter;  // holds the N1MM port without sharing it
    ASSERT_TRUE(squatter.bind(QHostAddress::LocalHost, 0));
    settings.set("UdpSaveFromN1mmPort", squatter.localPort());
    start();
    ASSERT_TRUE(arrived([&] {
        return listener->boundPort(UdpListener::Socket::Wsjt) && listener->boundPort(UdpListener::Socket::Adif)
               && listener->boundPort(UdpListener::Socket::Instance);
    }));
    EXPECT_EQ(listener->boundPort(UdpListener::Socket::N1mm), 0);
    EXPECT_TRUE(inLog(QStringLiteral("[Local] Save N1MM port %1 not opened").arg(squatter.localPort())));
}

TEST_F(UdpListenerTest, OtherInstancesCheckIn)
{
    settings.set("UdbN1mmTavrikEnable", true);
    start();
    ASSERT_TRUE(arrived([&] { return listener->boundPort(UdpListener::Socket::Instance) != 0; }));
    const quint16 port = listener->boundPort(UdpListener::Socket::Instance);
    // The status line names the program by its name.
    EXPECT_TRUE(inLog(QStringLiteral("[Local] Listening to other Tavrikon instances on port %1").arg(port)));
    test::DatagramPeer other;
    const auto appInfo = [](const char *station, bool withDb) {
        QByteArray x = QByteArray("<AppInfo><Application>Tavrikon</Application><StationName>") + station
                       + "</StationName><AppVersion>Tavrikon 1.0</AppVersion>";
        if (withDb)
            x += "<dbname>log.tavl</dbname>";
        return x + "</AppInfo>";
    };
    other.send(appInfo("shack", true), port);   // our own name
    other.send(appInfo("attic", false), port);  // no dbname
    other.send(appInfo("garage", true), port);
    ASSERT_TRUE(arrived([&] { return !table.stations().isEmpty(); }));
    settle(150);
    ASSERT_EQ(table.stations().size(), 1);
    EXPECT_EQ(table.stations().first()->stationName, QStringLiteral("garage"));
    EXPECT_EQ(table.stations().first()->port, port);
    EXPECT_TRUE(inLog(QStringLiteral("[garage] TVL checked in\n")));
    // RadioInfo with RadioNr 2 and FocusRadioNr 1 is ignored; one without both is taken.
    table.stations().first()->port = listener->boundPort(UdpListener::Socket::Instance);
    other.send("<RadioInfo><StationName>garage</StationName><RadioNr>2</RadioNr><FocusRadioNr>1</FocusRadioNr><Freq>1407400</Freq><Mode>CW</Mode></RadioInfo>", port);
    settle(150);
    EXPECT_DOUBLE_EQ(table.stations().first()->qrg, 0.0);
    other.send("<RadioInfo><StationName>garage</StationName><Freq>1407400</Freq><Mode>CW</Mode></RadioInfo>", port);
    ASSERT_TRUE(arrived([&] { return table.stations().first()->qrg > 0; }));
    EXPECT_DOUBLE_EQ(table.stations().first()->qrg, 14074.0);
    other.send("<QsoLogged><StationName>garage</StationName><Qso>K1ABC 20m CW</Qso></QsoLogged>", port);
    EXPECT_TRUE(inLog(QStringLiteral("[garage] QSO logged --> K1ABC 20m CW\n")));
    other.send("K1ABC <EOR>", port);  // ADIF text on the info port: ignored
}

} // namespace
