/*
 * Drives the contest networking classes over loopback sockets, or hands them datagrams and
 * documents directly, and checks what arrives at the other end. Check-ins go from a UDP datagram
 * through C_UdpListener and its host check into a NetStationTable. Catch-ups go from C_TcpServer,
 * or a scripted peer, through NetStationClass into a fake contest window, where the order of
 * application matters as much as the content. The skimmer and decoder clients read scripted
 * streams cut at awkward places and report to recording delegates. Settings and
 * NetStationClass::services() are shared by the whole process, so a test that changes them does so
 * through ScopedSettings or puts the saved value back. Retries run on a ManualNetClock, while
 * socket traffic needs waitUntil or settle.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTimeZone>

#include "network/C_SDC_Modem.h"
#include "network/C_TcpServer.h"
#include "network/C_UdpListener.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "network/NetworkAccess.h"
#include "platform/UserDefaults.h"
#include "network/SkimmerTcpClient.h"
#include "platform/Queues.h"
#include "support/MainLoopWatch.h"
#include "ListenerTestSupport.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::settle;
using tvk::test::waitUntil;

namespace {

// Builds the check-in datagram. The defaults describe a contest station that gets listed; a test
// spoils one argument at a time to get a datagram that must be ignored, such as application
// "Tavrikon" or a null dbname.
QByteArray contestAppInfo(const QString &station, const char *dbname = "cq-ww.vexl",
                          const char *application = "Tavrikon_Contest")
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), QLatin1String(application));
    root.add(QStringLiteral("AppVersion"), QStringLiteral("Tavrikon 1.2"));
    root.add(QStringLiteral("StationName"), station);
    // A null dbname leaves the element out altogether instead of sending it empty, which is the
    // form the case without dbname needs.
    if (dbname)
        root.add(QStringLiteral("dbname"), QLatin1String(dbname));
    return serializeXml(root);
}

// The kind becomes the name of the root element, so one helper serves QsoLogged, QsoDeleted and
// QsoEdited. The qso text is free text that must reappear unchanged after the arrow in the
// window's log line.
QByteArray contestAnnouncement(const char *kind, const QString &station, const QString &qso)
{
    XmlElement root{QString::fromLatin1(kind)};
    root.add(QStringLiteral("AppVersion"), QStringLiteral("Tavrikon 1.2"));
    root.add(QStringLiteral("StationName"), station);
    root.add(QStringLiteral("Qso"), qso);
    return serializeXml(root);
}

// The frequency is passed as text in tens of hertz: "1402500" is 14,025,000 Hz and must end up as
// a qrg of 14025.0, in kilohertz.
QByteArray contestRadio(const QString &station, const char *freq)
{
    XmlElement root(QStringLiteral("RadioInfo"));
    root.add(QStringLiteral("StationName"), station);
    root.add(QStringLiteral("RadioNr"), QStringLiteral("1"));
    root.add(QStringLiteral("Freq"), QLatin1String(freq));
    root.add(QStringLiteral("Mode"), QStringLiteral("CW"));
    return serializeXml(root);
}

// One datagram sequence and the state it must leave. The rows are compared as the complete list,
// so an unexpected station fails the case, while logLines need only be contained in the log.
// tentQrg is checked whenever "tent" is listed, so its default also asserts that a check-in
// without RadioInfo leaves the frequency at zero.
struct ListenerCase {
    const char *what;
    QList<QByteArray> datagrams;
    QStringList rows;       // "name|dbName|address" of the stations listed
    QStringList logLines;   // each appears in the window's log
    double tentQrg = 0.0;
};

TEST(ContestListener, OverUdpOnLoopback)
{
    const QList<ListenerCase> cases = {
        {"a contest AppInfo from another station checks it in", {contestAppInfo("tent")},
         {"tent|cq-ww.vexl|127.0.0.1"}, {"[tent] Contest checked in\n"}},
        {"an AppInfo without dbname checks nobody in", {contestAppInfo("tent", nullptr)}, {}, {}},
        {"our own AppInfo checks nobody in", {contestAppInfo("shack")}, {}, {}},
        {"a logbook AppInfo is not a contest one", {contestAppInfo("tent", "log.sqlite", "Tavrikon")}, {}, {}},
        {"RadioInfo Freq is tens of hertz", {contestAppInfo("tent"), contestRadio("tent", "1402500")},
         {"tent|cq-ww.vexl|127.0.0.1"}, {}, 14025.0},
        {"QSO announcements reach the window as their lines",
         {contestAppInfo("tent"), contestAnnouncement("QsoLogged", "tent", "DL1ABC 20m CW"),
          contestAnnouncement("QsoDeleted", "tent", "F5AB 40m CW"),
          contestAnnouncement("QsoEdited", "tent", "G4XY 15m CW")},
         {"tent|cq-ww.vexl|127.0.0.1"},
         {"[tent] Contest QSO logged --> DL1ABC 20m CW\n", "[tent] Contest QSO deleted --> F5AB 40m CW\n",
          "[tent] Contest QSO updated --> G4XY 15m CW\n"}},
        {"plain text is dropped", {"not xml at all"}, {}, {}},
    };
    for (const ListenerCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The listener gets no port as an argument and must be bound as soon as it is constructed,
        // so its settings have to be written first. New settings, table and listener for each case
        // keep one case's stations out of the next.
        test::ScopedSettings settings;
        settings.set("LocalStationName", "shack");
        settings.set("C_UdbN1mmTavrikEnable", true);
        settings.set("C_UdpN1mmInfoPort", test::freeUdpPort());
        // The order of declaration matters: the table points to the clock and the listener's
        // callback returns the table's address, so they have to be destroyed in the reverse order.
        ManualNetClock clock;
        NetStationTable table(&clock);
        C_UdpListener listener([&](bool) { return &table; });
        ASSERT_NE(listener.boundPort(), 0);
        EXPECT_TRUE(table.logText().contains(
            QStringLiteral("[Local] Listening to other Contest instances on port %1\n").arg(listener.boundPort())));
        test::DatagramPeer peer;
        for (const QByteArray &d : c.datagrams) {
            peer.send(d, listener.boundPort());
            settle(60);  // one at a time, in order
        }
        // The cases that expect no station and no line have no event to wait for, so a fixed pause
        // has to do before the table is read.
        settle(100);
        QStringList rows;
        for (const auto &s : table.stations()) {
            rows << s->stationName + QLatin1Char('|') + s->dbName + QLatin1Char('|') + s->ipAddress;
            EXPECT_TRUE(s->isContest);
            // These datagrams carry no TcpPort, so the station takes the number of the port the
            // listener itself is bound to. CheckInsItDoesNotTakeAreSaid covers the announced port.
            EXPECT_EQ(s->port, listener.boundPort());
            if (s->stationName == QLatin1String("tent")) {
                EXPECT_DOUBLE_EQ(s->qrg, c.tentQrg);
            }
        }
        EXPECT_EQ(rows, c.rows);
        for (const QString &line : c.logLines)
            EXPECT_TRUE(table.logText().contains(line)) << line.toStdString();
    }
}

TEST(ContestListener, SwitchedOffOpensNothingAndMakesNoWindow)
{
    test::ScopedSettings settings;
    settings.set("C_UdbN1mmTavrikEnable", false);
    // The callback is how the listener asks for its table. The flag shows that a listener that is
    // switched off does not even ask, so no window would be made for it.
    bool asked = false;
    C_UdpListener listener([&](bool) {
        asked = true;
        return nullptr;
    });
    EXPECT_FALSE(listener.isListening());
    EXPECT_FALSE(asked);
}

TEST(ContestListener, OnTheNetworkOnlyAllowedHostsAreHeard)
{
    test::ScopedSettings settings;
    settings.set("LocalStationName", "shack");
    settings.set("C_UdbN1mmTavrikEnable", true);
    settings.set("NetworkAllowedHosts", QVariantList{QStringLiteral("192.0.2.7")});
    ManualNetClock clock;
    NetStationTable table(&clock);
    C_UdpListener listener([&](bool) { return &table; }, false);
    // handleDatagram is called directly because the sender's address is then free to choose; a
    // datagram really sent over loopback could not come from 192.0.2.x.
    listener.handleDatagram(contestAppInfo("stranger"), QHostAddress(QStringLiteral("192.0.2.99")));
    listener.handleDatagram(contestAppInfo("tent"), QHostAddress(QStringLiteral("192.0.2.7")));
    listener.handleDatagram(contestAppInfo("mapped"), QHostAddress(QStringLiteral("::ffff:192.0.2.7")));
    ASSERT_EQ(table.stations().size(), 1);
    EXPECT_EQ(table.stations().first()->stationName, QStringLiteral("tent"));
}

TEST(StationAccess, AllowedHostsTakeAddressesAndSubnets)
{
    struct Case {
        const char *what;
        QStringList entries;
        const char *sender;
        bool allowed;
    };
    const Case cases[] = {
        {"loopback always", {}, "127.0.0.5", true},
        {"an empty list takes nobody else", {}, "203.0.113.7", false},
        {"a listed address", {"203.0.113.7"}, "203.0.113.7", true},
        {"its neighbour is not listed", {"203.0.113.7"}, "203.0.113.8", false},
        {"inside a subnet", {"198.51.100.0/24"}, "198.51.100.200", true},
        {"outside the subnet", {"198.51.100.0/24"}, "198.51.101.1", false},
        {"a subnet written with its mask", {"198.51.100.0/255.255.255.0"}, "198.51.100.9", true},
        {"an IPv4-mapped sender", {"203.0.113.7"}, "::ffff:203.0.113.7", true},
        {"a broken entry is left out, the rest kept", {"203.0.113.300", "10.1.0.0/16"}, "10.1.2.3", true},
    };
    for (const Case &c : cases) {
        QStringList invalid;
        const AllowedHosts allowed = AllowedHosts::fromTexts(c.entries, &invalid);
        EXPECT_EQ(allowed.allows(QHostAddress(QLatin1String(c.sender))), c.allowed) << c.what;
    }
    QStringList invalid;
    AllowedHosts::fromTexts({QStringLiteral("203.0.113.300"), QStringLiteral("host.example"), QStringLiteral("10.0.0.0/8")}, &invalid);
    EXPECT_EQ(invalid, QStringList({QStringLiteral("203.0.113.300"), QStringLiteral("host.example")}));
    EXPECT_EQ(AllowedHosts::normalisedEntry(QStringLiteral(" 10.1.2.3/16 ")), QStringLiteral("10.1.0.0/16"));
    EXPECT_EQ(AllowedHosts::normalisedEntry(QStringLiteral("10.1.2.300")), QString());
}

TEST(StationAccess, TheLocalNetworkSwitchOpensTheServersToTheOwnSubnets)
{
    test::ScopedSettings settings;
    // This is a reference to the live defaults, so the functions below see each settings.set made
    // after it. They have to read the values on each call for the second half of the test to hold.
    auto &d = platform::UserDefaults::standard();
    settings.set("NetworkAllowedHosts", QVariantList{});
    settings.set("NetworkServersOnLan", false);
    EXPECT_TRUE(listensOnLoopbackOnly(d));
    EXPECT_TRUE(listeningSummary(d).contains(QStringLiteral("127.0.0.1 only")));
    EXPECT_TRUE(listeningSummary(d).contains(QStringLiteral("Preferences")));
    settings.set("NetworkServersOnLan", true);
    EXPECT_FALSE(listensOnLoopbackOnly(d));
    const QString summary = listeningSummary(d);
    EXPECT_FALSE(summary.contains(QStringLiteral("only:"))) << summary.toStdString();
    // With nothing listed the computer's own subnets are taken.
    const AllowedHosts allowed = AllowedHosts::fromSettings(d);
    // The network address of each own subnet, the first member of the parsed pair, lies inside
    // that subnet and so must be allowed. On a computer without such subnets the loop checks
    // nothing.
    for (const QString &subnet : ownSubnets()) {
        EXPECT_TRUE(summary.contains(subnet)) << summary.toStdString();
        EXPECT_TRUE(allowed.allows(QHostAddress::parseSubnet(subnet).first)) << subnet.toStdString();
    }
    settings.set("NetworkAllowedHosts", QVariantList{QStringLiteral("203.0.113.0/28")});
    EXPECT_TRUE(listeningSummary(d).contains(QStringLiteral("203.0.113.0/28")));
}

// A station that takes the local network but sends its beacon to this
// computer only is told why nobody on another computer finds it.
TEST(StationNetwork, ABeaconThatStaysOnThisComputerIsSaid)
{
    test::ScopedSettings settings;
    auto &d = platform::UserDefaults::standard();
    const struct {
        bool lan;
        const char *host;
        bool said;
    } cases[] = {
        {true, "127.0.0.1", true},        {true, "localhost", true},        {true, "::1", true},
        {true, "127.0.1.1", true},        {true, "255.255.255.255", false}, {true, "192.168.1.255", false},
        {true, "shack-b.local", false},   {false, "127.0.0.1", false},      // loopback only: it fits
    };
    for (const auto &c : cases) {
        settings.set("NetworkServersOnLan", c.lan);
        // The third argument is put in front of the line and the fourth, the text telling where to
        // change the host, must appear in it word for word. An empty result means that there is
        // nothing to warn about.
        const QString line = beaconStaysHereWarning(d, QLatin1String(c.host), QStringLiteral("[Tag] "),
                                                    QStringLiteral("Somewhere, host"));
        EXPECT_EQ(!line.isEmpty(), c.said) << c.host << " " << line.toStdString();
        if (c.said) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("[Tag] goes to %1 only").arg(QLatin1String(c.host))))
                << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("Somewhere, host"))) << line.toStdString();
        }
    }
}

TEST(ContestListener, CheckInsItDoesNotTakeAreSaid)
{
    test::ScopedSettings settings;
    settings.set("LocalStationName", "shack");
    settings.set("C_UdbN1mmTavrikEnable", true);
    settings.set("NetworkServersOnLan", true);
    settings.set("NetworkAllowedHosts", QVariantList{QStringLiteral("203.0.113.0/24")});
    ManualNetClock clock;
    NetStationTable table(&clock);
    C_UdpListener listener([&](bool) { return &table; }, false);
    // Our own name from another computer is said once, and not linked.
    listener.handleDatagram(contestAppInfo("shack"), QHostAddress(QStringLiteral("203.0.113.50")));
    // A beacon repeats itself, so the same datagram is handed in twice and the count must stay at
    // 1; without that memory each beacon would add a line to the log.
    listener.handleDatagram(contestAppInfo("shack"), QHostAddress(QStringLiteral("203.0.113.50")));
    EXPECT_EQ(table.logText().count(QStringLiteral("The station at 203.0.113.50 calls itself \"shack\"")), 1)
        << table.logText().toStdString();
    // Our own beacon, come back, is not.
    listener.handleDatagram(contestAppInfo("shack"), QHostAddress(QHostAddress::LocalHost));
    // The shorter text would match the line for any address. A count still at 1 therefore proves
    // that the datagram from loopback, carrying our own name, added nothing.
    EXPECT_EQ(table.logText().count(QStringLiteral("calls itself")), 1);
    // A host outside the list is refused, and that is said.
    listener.handleDatagram(contestAppInfo("stranger"), QHostAddress(QStringLiteral("198.51.100.4")));
    EXPECT_TRUE(table.logText().contains(QStringLiteral("Check-in of \"stranger\" from 198.51.100.4 refused: not an allowed host")))
        << table.logText().toStdString();
    EXPECT_TRUE(table.stations().isEmpty());
    // A station that announces its server's port is linked there.
    XmlElement root(QStringLiteral("AppInfo"));
    // Built by hand because contestAppInfo has no TcpPort to set.
    root.add(QStringLiteral("Application"), QStringLiteral("Tavrikon_Contest"));
    root.add(QStringLiteral("StationName"), QStringLiteral("tent"));
    root.add(QStringLiteral("dbname"), QStringLiteral("cq-ww.vexl"));
    root.add(QStringLiteral("TcpPort"), QStringLiteral("12071"));
    listener.handleDatagram(serializeXml(root), QHostAddress(QStringLiteral("203.0.113.7")));
    ASSERT_EQ(table.stations().size(), 1);
    // The announced 12071 must win over the listener's own port, as this is where the link to the
    // station's server will be opened.
    EXPECT_EQ(table.stations().first()->port, 12071u);
}

// ------------------------------------------------------------------ the contest server

contest::C_QsoClass serverQso(const char *call, int minute)
{
    contest::C_QsoClass q;
    q.callsign = QLatin1String(call);
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.station = QStringLiteral("shack");
    // The minute falls within hour 0 and must be 0 to 59, since QTime(0, 60) is invalid.
    // serverQso("F5AB", 2) is logged at 00:02:00 UTC. numberedQsos adds seconds instead, as it
    // needs far more than sixty different times.
    q.dateTime = QDateTime(QDate(2024, 11, 30), QTime(0, minute), Qt::UTC);
    return q;
}

// Decodes the payload in each child and keeps its callsign, in document order. A child that does
// not decode is passed over, so a damaged payload shows up as a list that is too short.
QStringList payloadCalls(const XmlElement &message)
{
    QStringList out;
    for (const XmlElement &c : message.children)
        if (auto q = protocol::decodePayload<contest::C_QsoClass>(c.text))
            out << q->callsign;
    return out;
}

// Gives each test a running C_TcpServer named "shack" that answers from the fake window. A test
// fills window.history, ownQsos or blocked before it sends a request, then connects either a raw
// TcpPeer, to see the documents themselves, or a NetStationClass through peerLink, to see a real
// client catch up.
class ContestServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.set("LocalStationName", "shack");
        // The key names UDP, but the number has to be free for TCP, because here it is C_TcpServer
        // that listens on it.
        settings.set("C_UdpN1mmInfoPort", test::freeTcpPort());
        server = std::make_unique<C_TcpServer>([this] { return &window; });
        ASSERT_TRUE(server->isListening());
    }
    // The server goes while the window is still there, since its callback returns the window's
    // address.
    void TearDown() override { server.reset(); }
    // The contest link of a peer station to this server.
    std::unique_ptr<NetStationClass> peerLink(NetStationTable &table)
    {
        // The link is described but not started; the caller decides when with startService. It
        // keeps a bare pointer to the table as its delegate, so the caller must declare the table
        // first and thus destroy it last.
        auto link = std::make_unique<NetStationClass>();
        link->delegate = &table;
        link->describe(QStringLiteral("shack"), QStringLiteral("127.0.0.1"), QStringLiteral("cq.vexl"),
                       server->listeningPort());
        link->isContest = true;
        return link;
    }
    bool connectPeer(test::TcpPeer &peer)
    {
        // connectTo speaks only for the peer's end. A push made before the server has counted the
        // connection would have nobody to go to, hence the second wait.
        return peer.connectTo(server->listeningPort()) && waitUntil([&] { return server->connectionCount() > 0; });
    }
    test::ScopedSettings settings;
    test::StatusLines status;
    test::FakeContestWindow window;
    std::unique_ptr<C_TcpServer> server;
};

TEST_F(ContestServerTest, PeerClientCatchesUpWithNilHistoryThenEveryQsoOfThisStation)
{
    // The server does have a history row, yet the peer must hear that there are no updates. Its
    // own log holds nothing, so it asks with two empty dates, recorded as "updates:*", and gets
    // both QSOs through the request that follows.
    window.history = {{QStringLiteral("2024-11-30 00:01:00"), QByteArray("x"), QByteArray()}};
    window.ownQsos = {serverQso("DL1ABC", 1), serverQso("F5AB", 2)};
    test::FakeContestWindow peerWindow;
    auto &services = NetStationClass::services();
    // services() is shared, so the callback in use is kept and put back below. Otherwise later
    // links would call a lambda that refers to a peerWindow long destroyed.
    const auto saved = services.contestWindow;
    services.contestWindow = [&]() -> ContestNetworkTarget * { return &peerWindow; };
    {
        // The inner block ends the link and its table before the old callback returns and before
        // peerWindow goes out of scope.
        ManualNetClock clock;
        NetStationTable table(&clock);
        const std::unique_ptr<NetStationClass> link = peerLink(table);
        link->startService();
        EXPECT_TRUE(waitUntil([&] { return peerWindow.calls.contains(QStringLiteral("imported:2")); }));
        EXPECT_TRUE(table.logText().contains(QStringLiteral("[Local] shack: No new updates required")));
        link->stopService();
    }
    services.contestWindow = saved;
    // The order is part of the exchange: updates to known QSOs are asked for first, new QSOs
    // second. Only the first two calls are compared, so later ones do not matter here.
    EXPECT_EQ(window.calls.mid(0, 2), (QStringList{"updates:*", "newQsos:"}));
    EXPECT_TRUE(status.texts().contains(QStringLiteral("[Contest TCP Server] Sending new QSOs to %1 (2)\n")
                                            .arg(QStringLiteral("localhost")))
                || status.texts().contains(QStringLiteral("[Contest TCP Server] Sending new QSOs to 127.0.0.1 (2)\n")));
}

// A station whose contest log cannot be read asks nothing (asked without
// dates, the peer would send everything again) and imports nothing; it
// starts the catch-up again later, and catches up once the log is readable.
TEST_F(ContestServerTest, ACatchUpOnALogThatCannotBeReadStartsAgainLater)
{
    window.ownQsos = {serverQso("DL1ABC", 1), serverQso("F5AB", 2)};
    // The two ways a catch-up can fail. The text in why must end the log line, and
    // askedBeforeTheRetry counts the GetUpdates requests that reached the server by then: none
    // when there were no dates to send, one when the failure came only after the answer.
    struct Case {
        const char *what;
        bool datesFail, importFails;
        const char *why;
        qsizetype askedBeforeTheRetry;
    } cases[] = {
        {"no dates to ask with", true, false, "the contest log could not be read", 0},
        {"the QSOs that came cannot be imported", false, true, "the QSOs could not be imported", 1},
    };
    auto &services = NetStationClass::services();
    // The whole structure is copied, not just one callback, because this test replaces the clock
    // as well.
    const auto saved = services;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The server's window lives for the whole test and its calls add up, so it is cleared to
        // let the counts below start from zero in each case.
        window.calls.clear();
        test::FakeContestWindow peerWindow;
        peerWindow.datesUnreadable = c.datesFail;
        peerWindow.importFails = c.importFails;
        ManualNetClock clock;
        services.contestWindow = [&]() -> ContestNetworkTarget * { return &peerWindow; };
        // The retry is timed by this clock, which stands still until advance is called. The
        // pending state can therefore be examined at leisure without the retry starting by itself.
        services.clock = &clock;
        {
            NetStationTable table(&clock);
            const std::unique_ptr<NetStationClass> link = peerLink(table);
            link->startService();
            ASSERT_TRUE(waitUntil([&] { return link->catchUpRetryPending(); }));
            EXPECT_TRUE(table.logText().contains(QStringLiteral("[Local] Catch-up with shack again in 5 s: %1").arg(QLatin1String(c.why))))
                << table.logText().toStdString();
            EXPECT_EQ(window.calls.count(QStringLiteral("updates:*")), c.askedBeforeTheRetry);

            // Readable again: the catch-up runs from the start.
            peerWindow.datesUnreadable = peerWindow.importFails = false;
            peerWindow.calls.clear();
            // The failures are switched off before the clock moves, or the retry would fail again.
            // The constant has to match the 5 s in the log line. Afterwards the server must have
            // seen exactly one request more than before: 1 in the first case, 2 in the second.
            clock.advance(NetStationClass::kFirstCatchUpRetryMs);
            EXPECT_TRUE(waitUntil([&] { return peerWindow.calls.contains(QStringLiteral("imported:2")); }));
            EXPECT_EQ(window.calls.count(QStringLiteral("updates:*")), c.askedBeforeTheRetry + 1);
            EXPECT_FALSE(link->catchUpRetryPending());
            link->stopService();
        }
    }
    services = saved;
}

TEST_F(ContestServerTest, RequestsAnsweredWhateverTheReadsCut)
{
    window.history = {{QStringLiteral("2024-11-30 00:01:00"), QByteArray("old"), QByteArray("new")},
                      {QStringLiteral("2024-11-30 00:02:00"), QByteArray("gone"), QByteArray()}};
    window.ownQsos = {serverQso("DL1ABC", 1)};
    // One stream of requests and the pieces it is sent in; both cuts must produce the same two
    // documents.
    struct Cut {
        const char *what;
        QList<QByteArray> reads;
    };
    // GetUpdates takes two dates, each after an asterisk. Here the second one is empty, so the
    // next command follows the asterisk directly and the server has to recognise GetNewQsos as a
    // new request, not as a date.
    const QList<Cut> cuts = {
        {"two requests in one read", {"GetUpdates*2024-11-30 00:00:00*GetNewQsos*2024-11-30 00:00:00"}},
        {"one request over three reads, then another", {"GetUpd", "ates*2024-11-30 00:00:00*", "GetNewQsos*2024-11-30 00:00:00"}},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.what);
        test::TcpPeer peer;
        ASSERT_TRUE(connectPeer(peer));
        for (const QByteArray &r : cut.reads) {
            peer.send(r);
            // The pause lets each piece arrive as a read of its own; sent without it, TCP could
            // join them and the case would test nothing.
            settle(40);
        }
        ASSERT_TRUE(waitUntil([&] { return peer.documents.size() >= 2; }));
        const XmlElement &history = peer.documents[0];
        QStringList dates;
        for (const XmlElement &h : history.children)
            if (h.name == QLatin1String("ContestQsosUpdateHistory")) {
                dates << h.childText(QStringLiteral("QSO_Update_Date"));
                EXPECT_EQ(protocol::bytesFromBase64Text(h.childText(QStringLiteral("QSO_Data_Old")))->isEmpty(), false);
            }
        // Both rows are later than the requested 00:00:00, so both are sent, in the order of the
        // history.
        EXPECT_EQ(dates, (QStringList{"2024-11-30 00:01:00", "2024-11-30 00:02:00"}));
        // The last row has old data but no new data, and its QSO_Data_New must read back as empty
        // text, not as some encoded placeholder.
        EXPECT_EQ(history.children.last().childText(QStringLiteral("QSO_Data_New")), QString());
        EXPECT_EQ(payloadCalls(*peer.documents[1].child(QStringLiteral("ContestRecentLoggedQsos"))), QStringList{"DL1ABC"});
    }
}

TEST_F(ContestServerTest, MalformedCountsAndEmptyAnswers)
{
    test::TcpPeer peer;
    ASSERT_TRUE(connectPeer(peer));
    peer.send("GetUpdates*2024-11-30 00:00:00");  // one date: no request
    // Waiting for this line also keeps the requests apart: the server is through with the
    // incomplete one before the next bytes are sent.
    ASSERT_TRUE(status.waitFor(QStringLiteral("[Contest TCP Server] Error getting Updates\n")));
    peer.send("GetUpdates**");  // both empty: the single NIL element
    // A size of exactly 1 also shows that the incomplete request before it was answered with no
    // document.
    ASSERT_TRUE(waitUntil([&] { return peer.documents.size() == 1; }));
    EXPECT_EQ(peer.documents[0].childText(QStringLiteral("ContestQsosUpdateHistory")), QStringLiteral("NIL"));
    peer.send("GetNewQsos*");  // nothing logged here
    ASSERT_TRUE(waitUntil([&] { return peer.documents.size() == 2; }));
    EXPECT_EQ(peer.documents[1].childText(QStringLiteral("ContestRecentLoggedQsos")), QStringLiteral("NIL"));
    peer.send("GetBlockedSNs");  // never blocked: no answer, still the line
    ASSERT_TRUE(status.waitFor(QStringLiteral("[Contest TCP Server] Blocked S/N sent\n")));
    // That nothing is sent can only be shown by waiting a while; the count must still be 2
    // afterwards.
    settle(200);
    EXPECT_EQ(peer.documents.size(), 2);
}

TEST_F(ContestServerTest, BlockedNumbersAsSeparateDocumentsInAscendingOrder)
{
    // Given out of order on purpose of the check below: the numbers must come as 3, 7, 12, by
    // value. Sorted as text, 12 would come first.
    window.blocked = QList<qint64>{12, 3, 7};
    test::TcpPeer peer;
    ASSERT_TRUE(connectPeer(peer));
    peer.send("GetBlockedSNs");
    ASSERT_TRUE(waitUntil([&] { return peer.documents.size() == 3; }));
    QStringList numbers;
    for (const XmlElement &d : peer.documents) {
        EXPECT_EQ(test::childNames(d), (QStringList{"AppVersion", "StationName", "BlockedSN"}));
        numbers << d.childText(QStringLiteral("BlockedSN"));
    }
    EXPECT_EQ(numbers, (QStringList{"3", "7", "12"}));
}

TEST_F(ContestServerTest, PushesArriveInOrder)
{
    test::TcpPeer peer;
    ASSERT_TRUE(connectPeer(peer));
    // One push of each kind, sent back to back so that a queue that reorders them would be
    // noticed. The last pair shows why it matters: were the release of 42 to overtake its block,
    // the peer would keep the number blocked.
    server->postLoggedQso(serverQso("DL1ABC", 1));
    contest::C_QsoClass edited = serverQso("DL1ABD", 1);
    server->postQsoHasChangedOld(serverQso("DL1ABC", 1), edited);
    server->postDeletedQsos({edited, serverQso("F5AB", 2)});
    server->blockSerialNumber(42);
    server->freeSerialNumber(42);
    // The pushes are written in the background, so the server is made to finish them before the
    // peer's documents are counted.
    server->waitForPendingWrites();
    ASSERT_TRUE(waitUntil([&] { return peer.documents.size() == 5; }));
    EXPECT_EQ(payloadCalls(*peer.documents[0].child(QStringLiteral("ContestQsoLogged"))), QStringList{"DL1ABC"});
    // An edit carries two payloads, the old QSO first and the new one second; a reader depends on
    // that order to know which one to replace.
    EXPECT_EQ(payloadCalls(*peer.documents[1].child(QStringLiteral("ContestQsoEdited"))), (QStringList{"DL1ABC", "DL1ABD"}));
    EXPECT_EQ(payloadCalls(*peer.documents[2].child(QStringLiteral("ContestQsosDeleted"))), (QStringList{"DL1ABD", "F5AB"}));
    EXPECT_EQ(peer.documents[3].childText(QStringLiteral("BlockedSN")), QStringLiteral("42"));
    EXPECT_EQ(peer.documents[4].childText(QStringLiteral("FreeSN")), QStringLiteral("42"));
}

TEST_F(ContestServerTest, HostOutsideTheAllowedListIsRefused)
{
    // 127.0.0.2 stands for a host of the local network that is not on the list.
    server->setPeerCheckForTesting([](const QHostAddress &a) { return plainAddress(a) != QHostAddress("127.0.0.2"); });
    test::TcpPeer stranger;
    // The connection itself succeeds, because the system completes it before the server looks at
    // the sender. The refusal shows afterwards, as a status line and a closed socket.
    ASSERT_TRUE(stranger.connectTo(server->listeningPort(), QHostAddress("127.0.0.2")));
    EXPECT_TRUE(status.waitFor(QStringLiteral("[Contest TCP Server] Link from 127.0.0.2 refused: not an allowed host\n")));
    EXPECT_TRUE(waitUntil([&] { return stranger.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server->connectionCount(), 0);
}

// ------------------------------------------------------------------ what a contest link reads

// A contest window that keeps the calls of what it was given to store, in order.
struct ImportRecorder : test::FakeContestWindow {
    QStringList imported;
    bool saveImportedQsos(const QList<contest::C_QsoClass> &qsos, const QString &from) override
    {
        for (const contest::C_QsoClass &q : qsos)
            imported << q.callsign;
        // The call goes on to the base class, so its own record of the import and its result stay
        // as in a plain FakeContestWindow.
        return FakeContestWindow::saveImportedQsos(qsos, from);
    }
};

// As the contest window does, a catch-up is unarchived on a queue of its own
// and only the list is handed to the main thread: what the main loop then
// waits on is the link's own work.
struct QueuedImportRecorder : ImportRecorder {
    platform::SerialQueue queue{QStringLiteral("testContestImport")};
    void saveImportedPayloadsInBackground(qsizetype count, const contest::C_QsoRuns::Make &make,
                                          const QString &from, std::function<void(bool stored)> done) override
    {
        // The job uses this and is not waited for here, so the recorder must outlive it. Payloads
        // that make cannot decode are left out. The list sits behind a shared pointer, so handing
        // it to the main thread copies a pointer and not thousands of QSOs.
        queue.async([this, count, make, from, done = std::move(done)] {
            auto qsos = std::make_shared<QList<contest::C_QsoClass>>();
            for (qsizetype i = 0; i < count; ++i)
                if (std::optional<contest::C_QsoClass> q = make(i))
                    *qsos << std::move(*q);
            // Saving and answering happen on the main thread, so imported is touched by that
            // thread alone and needs no lock.
            platform::runOnMain([this, qsos, from, done] { done(saveImportedQsos(*qsos, from)); });
        });
    }
};

// What a peer's contest server sends: a document of QSOs (none: "NIL").
QByteArray contestDocument(const char *message, const QList<contest::C_QsoClass> &qsos)
{
    XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), QStringLiteral("shack"));
    XmlElement m{QLatin1String(message)};
    for (const contest::C_QsoClass &q : qsos)
        m.add(QStringLiteral("QSO_Data"), protocol::encodePayload(q));
    // The message holds either payloads or the text "NIL". The large catch-up test uses the empty
    // form to answer GetUpdates.
    if (qsos.isEmpty())
        m.text = QStringLiteral("NIL");
    root.add(m);
    return protocol::frameDocument(root);
}

QList<contest::C_QsoClass> numberedQsos(int first, int count)
{
    QList<contest::C_QsoClass> out;
    for (int i = first; i < first + count; ++i) {
        // Each QSO gets a call and a time of its own: numberedQsos(3, 2) gives K3X at 00:00:03 and
        // K4X at 00:00:04. The call alone then tells the position, and no two QSOs look like
        // duplicates. With 10000 of them the times run to 02:46:39.
        contest::C_QsoClass q = serverQso("K", 0);
        q.callsign = QStringLiteral("K%1X").arg(i);
        q.dateTime = q.dateTime.addSecs(i);
        out << q;
    }
    return out;
}

QStringList callsOf(const QList<contest::C_QsoClass> &qsos)
{
    QStringList out;
    for (const contest::C_QsoClass &q : qsos)
        out << q.callsign;
    return out;
}

// A catch-up of a large contest log over 127.0.0.1, from a peer on a thread
// of its own: the main loop keeps answering while the link reads it, and
// every QSO is handed over once, in the order sent.
TEST(ContestLinkReads, ALargeCatchUpLeavesTheMainLoopAnswering)
{
    const QList<contest::C_QsoClass> qsos = numberedQsos(0, 10000);
    const QByteArray history = contestDocument("ContestQsosUpdateHistory", {});
    const QByteArray recent = contestDocument("ContestRecentLoggedQsos", qsos);
    // Plays the server's part in step with the client: history only after GetUpdates, new QSOs
    // only after GetNewQsos. If a request does not come, the function returns and the wait for the
    // imports fails. It refers to history and recent, which are declared earlier and so outlive
    // the peer.
    auto peer = test::ThreadedPeer::listen([&](int fd, test::ThreadedPeer &self) {
        if (!self.readUntil(fd, protocol::kGetUpdates.toUtf8()).contains(protocol::kGetUpdates.toUtf8()))
            return;
        self.writeAll(fd, history);
        if (!self.readUntil(fd, protocol::kGetNewQsos.toUtf8()).contains(protocol::kGetNewQsos.toUtf8()))
            return;
        self.writeAll(fd, recent);
        self.readUntil(fd, "never sent");  // holds the link open until the test ends
    });
    QueuedImportRecorder window;
    NetStationClass link;
    link.describe(QStringLiteral("shack"), QStringLiteral("127.0.0.1"), QStringLiteral("cq.vexl"), peer->port());
    link.isContest = true;
    link.contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
    // Started before the link, so that connecting and the first read count towards the longest
    // stall too.
    test::MainLoopWatch watch;
    link.startService();
    ASSERT_TRUE(waitUntil([&] { return window.imported.size() >= qsos.size(); }, test::kPeerDeadlineMs));
    // The whole list is compared, so a QSO lost, repeated or out of place fails the test, even
    // though the wait above only looks at the number.
    EXPECT_EQ(window.imported, callsOf(qsos));
    std::printf("catch-up of %lld QSOs: longest main-loop stall %.1f ms\n", qlonglong(qsos.size()), watch.longestStallMs());
    EXPECT_LT(watch.longestStallMs(), 100.0);
    link.stopService();
}

// Several documents in one read, and reads that follow at once, are applied
// in the order they came, the large with the small.
TEST(ContestLinkReads, DocumentsAreAppliedInTheOrderTheyCame)
{
    ImportRecorder window;
    NetStationClass link;
    link.stationName = QStringLiteral("shack");
    link.isContest = true;
    link.contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
    // Small documents stand right behind large ones, so that applying each as soon as it is
    // decoded would let K3000X overtake K0X.
    const QList<int> sizes = {3000, 1, 2, 2500, 1, 4};
    const QList<QList<int>> reads = {{0, 1, 2}, {3}, {4, 5}};
    QList<contest::C_QsoClass> sent;
    QList<QByteArray> documents;
    for (int n : sizes) {
        // Numbering goes on from what has been sent so far: the first three documents hold K0X to
        // K3002X, and the fourth begins at K3003X.
        const QList<contest::C_QsoClass> qsos = numberedQsos(int(sent.size()), n);
        sent += qsos;
        documents << contestDocument("ContestRecentLoggedQsos", qsos);
    }
    for (const QList<int> &read : reads) {
        QByteArray bytes;
        for (int d : read)
            bytes += documents[d];
        // No connection is needed, as the bytes are handed in directly. The event loop does not
        // run between the calls, so later reads come in before the results of earlier ones can be
        // applied from it.
        link.handleReceived(bytes);
    }
    ASSERT_TRUE(waitUntil([&] { return !link.readsPending(); }, test::kPeerDeadlineMs));
    EXPECT_EQ(window.imported, callsOf(sent));
}

// A catch-up's QSOs stored by a job: what came after them waits until the
// job answers, and then follows in order; an answer that nothing could be
// stored starts the catch-up again later. Beside other changes in one
// document the QSOs are stored at once, in the document's order.
TEST(ContestLinkReads, WhatFollowsACatchUpWaitsUntilItsQsosAreStored)
{
    // Keeps the answer callbacks instead of calling them, so the test decides when each job
    // finishes and whether it succeeded.
    struct LaterImports : test::FakeContestWindow {
        std::vector<std::function<void(bool)>> jobs;
        void saveImportedQsosInBackground(const QList<contest::C_QsoClass> &qsos, const QString &,
                                          std::function<void(bool)> done) override
        {
            calls << QStringLiteral("job:%1").arg(qsos.size());
            jobs.push_back(std::move(done));
        }
    } window;
    NetStationClass link;
    link.stationName = QStringLiteral("shack");
    link.isContest = true;
    link.contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
    // Makes a document with a blocked number and, if QSOs are given, puts them in front of it.
    // That position is what the last part of the test relies on.
    auto blocked = [](qint64 n, const QList<contest::C_QsoClass> &qsos = {}) {
        XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), QStringLiteral("shack"));
        if (!qsos.isEmpty()) {
            XmlElement m(QStringLiteral("ContestRecentLoggedQsos"));
            for (const contest::C_QsoClass &q : qsos)
                m.add(QStringLiteral("QSO_Data"), protocol::encodePayload(q));
            root.add(m);
        }
        root.add(QStringLiteral("BlockedSN"), QString::number(n));
        return protocol::frameDocument(root);
    };
    link.handleReceived(contestDocument("ContestRecentLoggedQsos", numberedQsos(0, 3)) + blocked(7)
                        + contestDocument("ContestRecentLoggedQsos", numberedQsos(3, 2)));
    ASSERT_TRUE(waitUntil([&] { return !window.jobs.empty(); }, test::kPeerDeadlineMs));
    // Gives the link a chance to go on too early. Only the first job may show in the calls; the
    // blocked number and the other two QSOs have to wait.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, QStringList{"job:3"});
    EXPECT_TRUE(link.readsPending());

    // The answer releases what was held back, within the call itself: block:7 is applied, then
    // job:2 starts and holds the queue again.
    window.jobs.at(0)(true);
    EXPECT_EQ(window.calls, (QStringList{"job:3", "block:7", "job:2"}));
    EXPECT_TRUE(link.readsPending());
    // A failed job still counts as answered, so nothing stays pending; what remains is the
    // catch-up to be repeated.
    window.jobs.at(1)(false);
    EXPECT_FALSE(link.readsPending());
    EXPECT_TRUE(link.catchUpRetryPending());

    window.calls.clear();
    // Here the QSO shares its document with a blocked number. It takes the direct route, recorded
    // as "imported:1" and not as "job:1", and the number of jobs stays at 2.
    link.handleReceived(blocked(9, numberedQsos(5, 1)));
    ASSERT_TRUE(waitUntil([&] { return !link.readsPending(); }, test::kPeerDeadlineMs));
    EXPECT_EQ(window.calls, (QStringList{"imported:1", "block:9"}));
    EXPECT_EQ(window.jobs.size(), 2u);
}

// A document's contest edits, deletions or history rows are applied by a
// job of the window's: what the peer sent after it waits until the job
// answers, then follows in order; a change the job could not apply starts
// the catch-up again later.
TEST(ContestLinkReads, WhatFollowsAContestChangeWaitsUntilItIsApplied)
{
    // Records each set of changes as one line and keeps its callback, so the test can answer later
    // with an outcome of its choice.
    struct LaterChanges : test::FakeContestWindow {
        std::vector<std::function<void(const PeerContestOutcome &)>> jobs;
        void applyPeerChanges(PeerContestChanges c, std::function<void(const PeerContestOutcome &)> done) override
        {
            calls << QStringLiteral("changes: %1 rows, %2 deleted, edit %3")
                         .arg(c.rows.size())
                         .arg(c.deleted.size())
                         .arg(c.edit ? c.edit->first.callsign + QStringLiteral("->") + c.edit->second.callsign
                                     : QStringLiteral("none"));
            jobs.push_back(std::move(done));
        }
    } window;
    NetStationClass link;
    link.stationName = QStringLiteral("shack");
    link.isContest = true;
    link.contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
    const QList<contest::C_QsoClass> qsos = numberedQsos(0, 2);
    // Puts whatever fill adds into a complete, framed document; the frame is what allows several
    // of them to be joined into one read below.
    const auto document = [](const std::function<void(XmlElement &)> &fill) {
        XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), QStringLiteral("shack"));
        fill(root);
        return protocol::frameDocument(root);
    };
    const QByteArray edited = document([&](XmlElement &r) {
        XmlElement e(QStringLiteral("ContestQsoEdited"));
        e.add(QStringLiteral("QSO_Data_Old"), protocol::encodePayload(qsos[0]));
        e.add(QStringLiteral("QSO_Data_New"), protocol::encodePayload(qsos[1]));
        r.add(e);
    });
    const QByteArray blocked = document([](XmlElement &r) { r.add(QStringLiteral("BlockedSN"), QStringLiteral("7")); });
    // Edit, blocked number and deletion arrive in one read. Only the edit may start; the other two
    // come after it in the stream and must not overtake it.
    link.handleReceived(edited + blocked + contestDocument("ContestQsosDeleted", {qsos[0]}));
    ASSERT_TRUE(waitUntil([&] { return !window.jobs.empty(); }, test::kPeerDeadlineMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, QStringList{"changes: 0 rows, 0 deleted, edit K0X->K1X"});
    EXPECT_TRUE(link.readsPending());

    // An outcome with its default values reports no failure. The blocked number and the deletion
    // then follow at once, before this call returns, and no retry is planned.
    window.jobs.at(0)({});
    EXPECT_EQ(window.calls, (QStringList{"changes: 0 rows, 0 deleted, edit K0X->K1X", "block:7",
                                         "changes: 0 rows, 1 deleted, edit none"}));
    EXPECT_TRUE(link.readsPending());
    EXPECT_FALSE(link.catchUpRetryPending());
    PeerContestOutcome notApplied;
    // A single failure in the outcome is enough to have the catch-up repeated, but it does not
    // hold up the reads, which are finished afterwards.
    notApplied.deletionFailed = true;
    window.jobs.at(1)(notApplied);
    EXPECT_FALSE(link.readsPending());
    EXPECT_TRUE(link.catchUpRetryPending());
}

// What was read before the link was stopped or opened again is still applied,
// in order before what comes after, as when a peer logs and quits at once; a
// link that goes away drops its reads and does not wait for them.
TEST(ContestLinkReads, ReadsOutliveTheLinkButNotItsObject)
{
    enum class End { Stopped, Reopened, Destroyed };
    const struct Case {
        const char *what;
        End end;
    } cases[] = {
        {"the link is stopped", End::Stopped},
        {"the link is opened again", End::Reopened},
        {"the link goes away", End::Destroyed},
    };
    // The numbers of the two documents do not overlap: K0X to K4999X here, K7000X and K7001X in
    // the later one. Together they make the 5002 QSOs expected below, and the join is easy to find
    // at index 5000.
    const QByteArray large = contestDocument("ContestRecentLoggedQsos", numberedQsos(0, 5000));
    const QByteArray later = contestDocument("ContestRecentLoggedQsos", numberedQsos(7000, 2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImportRecorder window;
        auto link = std::make_unique<NetStationClass>();
        link->stationName = QStringLiteral("shack");
        link->isContest = true;
        link->contestTarget = [&window]() -> ContestNetworkTarget * { return &window; };
        link->handleReceived(large);
        // The cases mean something only if the large document is still in work when the link is
        // stopped, reopened or destroyed.
        ASSERT_TRUE(link->readsPending());
        switch (c.end) {
        case End::Stopped:
            link->stopService();
            break;
        case End::Reopened:
            link->reStartService();  // without an address it opens nothing
            break;
        case End::Destroyed:
            link.reset();
            break;
        }
        if (link) {
            // A link that was stopped or opened again still takes reads, and these must be applied
            // after the large one that was already waiting.
            link->handleReceived(later);
            ASSERT_TRUE(waitUntil([&] { return !link->readsPending(); }, test::kPeerDeadlineMs));
            ASSERT_EQ(window.imported.size(), 5002);
            EXPECT_EQ(window.imported.first(), QStringLiteral("K0X"));
            EXPECT_EQ(window.imported.mid(5000), (QStringList{"K7000X", "K7001X"}));
        } else {
            // The destroyed link's queue may still be running. It is awaited first, and then the
            // events are processed, so that a result handed over too late would have arrived
            // before the window is found empty.
            ASSERT_TRUE(platform::waitForRetiredQueues(std::chrono::milliseconds(test::kPeerDeadlineMs)));
            test::settleEvents(10);
            EXPECT_TRUE(window.imported.isEmpty());
        }
    }
}

// ------------------------------------------------------------------ skimmer and decoder

// A program on 127.0.0.1 that writes the given pieces, one read each.
struct ScriptedTcpPeer {
    // The client pointer stays null until somebody connects, and write uses it unchecked, so a
    // test must wait for it first. The socket belongs to the listener, as QTcpServer's pending
    // connections do.
    QTcpServer listener;
    QTcpSocket *client = nullptr;
    QByteArray received;
    ScriptedTcpPeer()
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            client = listener.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [this] { received += client->readAll(); });
        });
    }
    quint16 port() const { return listener.serverPort(); }
    void write(const QList<QByteArray> &pieces)
    {
        for (const QByteArray &p : pieces) {
            client->write(p);
            // Flushing and then pausing sends each piece on its own; otherwise neighbouring pieces
            // could arrive as one read and hide the cut under test.
            client->flush();
            settle(30);
        }
    }
};

struct SkimmerRecorder : SkimmerClientDelegate {
    QStringList texts;
    void newTextFromSkimmer(const QString &text) override { texts << text; }
};

// Used for both the skimmer and the decoder: the pieces as they are written, and the complete list
// of results in order.
struct StreamCut {
    const char *what;
    QList<QByteArray> reads;
    QStringList expected;
};

TEST(SkimmerClient, MessagesWhateverTheReadsCut)
{
    // A message is four parts up to a semicolon: the second is the channel, the fourth the text.
    // As a colon separates like a comma, "0,2,x,C:D;" has five parts and is dropped just like
    // "0,2,x,A,B;". A text without its semicolon is kept, so "SEC" and "OND;" become SECOND.
    const QList<StreamCut> cuts = {
        {"the chosen channel passes, others do not", {"0,2,x,CQ TEST DL1ABC;", "0,1,x,TU;"}, {"CQ TEST DL1ABC"}},
        {"a colon counts as a comma", {"0:2:x:5NN 14;"}, {"5NN 14"}},
        {"more than four parts is dropped", {"0,2,x,A,B;0,2,x,C:D;0,2,x,E;"}, {"E"}},
        {"empty text calls nothing", {"0,2,x,;0,2,x,;"}, {}},
        {"two messages in one read", {"0,2,x,ONE;0,2,x,TWO;"}, {"ONE", "TWO"}},
        {"one message over three reads", {"0,2,", "x,SPL", "IT;"}, {"SPLIT"}},
        {"a tail waits for the next read", {"0,2,x,FIRST;0,2,x,SEC", "OND;"}, {"FIRST", "SECOND"}},
    };
    for (const StreamCut &cut : cuts) {
        SCOPED_TRACE(cut.what);
        ScriptedTcpPeer skimmer;
        SkimmerTcpClient client;
        SkimmerRecorder recorder;
        client.setDelegate(&recorder);
        // The last argument is the chosen channel; only messages with 2 in their second part may
        // reach the recorder.
        client.connectTo(QStringLiteral("127.0.0.1"), skimmer.port(), 2);
        ASSERT_TRUE(waitUntil([&] { return skimmer.client && client.isConnected(); }));
        skimmer.write(cut.reads);
        settle(80);
        EXPECT_EQ(recorder.texts, cut.expected);
        // The recorder is declared after the client and so destroyed before it; the link is closed
        // while its delegate still exists.
        client.disconnect();
    }
}

TEST(SkimmerClient, RetriesEveryTenSecondsWhileTheSkimmerIsAbsent)
{
    test::StatusLines status;
    ManualNetClock clock;
    SkimmerTcpClient client(&clock);
    const quint16 nobody = test::freeTcpPort();
    client.connectTo(QStringLiteral("127.0.0.1"), nobody, 1);
    // Each failed attempt leaves one status line with this beginning, so counting the lines counts
    // the attempts. What follows the colon is left out of the comparison.
    const auto failures = [&] {
        int n = 0;
        for (const QString &t : status.texts())
            n += t.startsWith(QLatin1String("[Local] Disconnected from SDC Skimmer: ")) ? 1 : 0;
        return n;
    };
    // The first failure has to be in before the clock moves, since the ten seconds to the next
    // attempt count from there.
    ASSERT_TRUE(waitUntil([&] { return failures() == 1; }));
    // One millisecond short of the interval nothing may happen; the next millisecond completes
    // 10000 and brings the second attempt. The pauses in real time are needed because the
    // connection itself does not run on the manual clock.
    clock.advance(9999);
    settle(100);
    EXPECT_EQ(failures(), 1);
    clock.advance(1);
    EXPECT_TRUE(waitUntil([&] { return failures() == 2; }));
    clock.advance(10000);
    EXPECT_TRUE(waitUntil([&] { return failures() == 3; }));
    client.disconnect();
    // Three full intervals pass, so a retry left running after disconnect would raise the count
    // above 3.
    clock.advance(30000);
    settle(100);
    EXPECT_EQ(failures(), 3);
}

// The skimmer as a separate program: socat writes its lines with pauses between.
TEST(SkimmerClient, AgainstSocat)
{
    const quint16 port = test::freeTcpPort();
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("skimmer.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The first message is cut after "CQ" by the pause, and the one for channel 1 must not pass,
    // which leaves CQ TEST and DL1ABC for channel 3. The final sleep keeps the connection open
    // while the client reads.
    script.write("printf '0,3,x,CQ'; sleep 0.3; printf ' TEST;0,1,x,NO;0,3,x,DL1ABC;'; sleep 2\n");
    script.close();
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                                          QStringLiteral("SYSTEM:sh ") + script.fileName()});
    // The test needs socat on the computer and fails here if it cannot be started.
    ASSERT_TRUE(socat.waitForStarted());
    SkimmerTcpClient client;
    SkimmerRecorder recorder;
    client.setDelegate(&recorder);
    // socat may need a moment to listen; until then the attempts are refused.
    QElapsedTimer started;
    started.start();
    // Attempts are repeated every 300 ms for at most 8 s. The loop must stop at the first success,
    // because socat started without fork serves a single connection.
    while (!client.isConnected() && started.elapsed() < 8000) {
        client.connectTo(QStringLiteral("127.0.0.1"), port, 3);
        settle(300);
    }
    ASSERT_TRUE(waitUntil([&] { return recorder.texts.size() >= 2; }));
    EXPECT_EQ(recorder.texts, (QStringList{"CQ TEST", "DL1ABC"}));
    client.disconnect();
    // The script may still be in its last sleep, so socat is ended by force and then awaited
    // before its QProcess object is destroyed.
    socat.kill();
    socat.waitForFinished();
}

struct SdcRecorder : SdcModemDelegate {
    QStringList events;
    void sdcIsConnected(bool on) override { events << (on ? QStringLiteral("up") : QStringLiteral("down")); }
    // Only the part before the first colon is kept, since the rest of an error text can differ
    // between systems.
    void sdcStatusMsg(const QString &text) override { events << QStringLiteral("status:") + text.section(':', 0, 0); }
    void sdcRxText(const QString &text) override { events << QStringLiteral("rx:") + text; }
    void sdcTxText(const QString &text) override { events << QStringLiteral("tx:") + text; }
};

TEST(SdcModem, CharactersWhateverTheReadsCut)
{
    // The number after the colon is a character code: 65 is A, and "ar:6" followed by "7;" is 67,
    // a C. Codes from 1 to 255 count; 0, 256 and a missing number give no event. A DIGI_MSG from
    // the decoder gives none either, but must not disturb the rx_char behind it.
    const QList<StreamCut> cuts = {
        {"rx then tx in one read", {"rx_char:65;tx_char:66;"}, {"rx:A", "tx:B"}},
        {"digits end at the first other character", {"rx_char:65,123;"}, {"rx:A"}},
        {"code 0, no colon and codes above 255 give nothing", {"rx_char:0;rx_char;rx_char:256;rx_char:;"}, {}},
        {"codes above 127 are Latin-1", {"rx_char:196;"}, {QString(QChar(0xC4))}},
        {"a message cut in two is joined", {"rx_ch", "ar:6", "7;"}, {"rx:C"}},
        {"a decoder text message split across reads", {"DIGI_MSG:CQ", " TEST;rx_char:68;"}, {"rx:D"}},
    };
    for (const StreamCut &cut : cuts) {
        SCOPED_TRACE(cut.what);
        ScriptedTcpPeer decoder;
        C_SDC_Modem modem;
        SdcRecorder recorder;
        modem.setDelegate(&recorder);
        modem.connectTo(QStringLiteral("127.0.0.1"), decoder.port());
        ASSERT_TRUE(waitUntil([&] { return decoder.client && modem.isConnected(); }));
        decoder.write(cut.reads);
        settle(80);
        // Connecting itself reports "up" once, before any character, so that event leads each
        // expected list. An entry without a prefix is taken as received text: code 196 is listed
        // as the bare character and compared with "rx:" in front.
        QStringList expected = {"up"};
        for (const QString &e : cut.expected)
            expected << (e.startsWith(QLatin1String("rx:")) || e.startsWith(QLatin1String("tx:")) ? e : QStringLiteral("rx:") + e);
        EXPECT_EQ(recorder.events, expected);
    }
}

TEST(SdcModem, CommandsOnTheWire)
{
    ScriptedTcpPeer decoder;
    C_SDC_Modem modem;
    SdcRecorder recorder;
    modem.setDelegate(&recorder);
    modem.connectTo(QStringLiteral("127.0.0.1"), decoder.port());
    ASSERT_TRUE(waitUntil([&] { return decoder.client && modem.isConnected(); }));
    modem.switchTerminalMode(true);
    modem.sendText(QStringLiteral("CQ TEST"));
    modem.switchTerminalMode(false);
    // The abort sends two commands, TERMINAL: 0 and TX_STOP. The terminal mode was already
    // switched off just before, which is why TERMINAL: 0 appears twice in the expected stream.
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    EXPECT_TRUE(waitUntil([&] {
        return decoder.received == "TERMINAL: 1;DIGI_MSG:CQ TEST;TERMINAL: 0;TERMINAL: 0;TX_STOP;";
    })) << decoder.received.toStdString();
    modem.disconnect();
    EXPECT_TRUE(waitUntil([&] { return recorder.events.count(QStringLiteral("down")) == 2; }));
}

TEST(SdcModem, RefusedConnectionReportsTheError)
{
    C_SDC_Modem modem;
    SdcRecorder recorder;
    modem.setDelegate(&recorder);
    modem.connectTo(QStringLiteral("127.0.0.1"), test::freeTcpPort());
    // The list must match as a whole: the error first, then "down", and no "up" for a connection
    // that was never made.
    EXPECT_TRUE(waitUntil([&] { return recorder.events == QStringList{"status:SDC Connection error", "down"}; }))
        << recorder.events.join(QLatin1Char(',')).toStdString();
    modem.sendText(QStringLiteral("dropped"));  // down: nothing happens
}

} // namespace
