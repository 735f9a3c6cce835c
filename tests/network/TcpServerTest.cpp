/*
 * Runs a TcpServer in the test process and talks to it over real sockets on the loopback
 * addresses, checking the bytes and documents peers receive, the connection count and the status
 * lines. A fixture picks a port, writes the settings and then builds the server, since the port
 * has to be set before the server starts to listen. Tests connect peers, post QSOs or send request
 * text, and wait for the effect, because client and server both depend on the event loop that runs
 * during these waits. To show that something does not happen, a test lets some time pass and then
 * checks that nothing has changed. The later tests cover limits: connections in total and per
 * address, idle time, requests in pieces, floods and shutdown with work pending.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "network/TcpServer.h"
#include "NetworkTestSupport.h"
#include "support/MainLoopWatch.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::childNames;
using tvk::test::settle;
using tvk::test::waitUntil;

namespace {

// Members are destroyed in reverse order of declaration, so the server goes first, while the
// status recorder and the scoped settings still exist. Keep the server last when adding members.
class TcpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings come before the server is built. A change made afterwards needs reloadPrefs or
        // a new server, as the tests below do.
        port = test::freeTcpPort();
        settings.set("UdpN1mmInfoPort", port);
        settings.set("LocalStationName", "shack-a");
        server = std::make_unique<TcpServer>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the server
        // without checking it again.
        ASSERT_TRUE(server->isListening());
        // Other 127.x addresses stand for other stations in these tests.
        server->setPeerKeyForTesting([](const QHostAddress &a) { return plainAddress(a).toString(); });
    }

    // A peer connected and known to the server.
    std::unique_ptr<test::TcpPeer> connectPeer(quint16 toPort = 0, const QHostAddress &from = QHostAddress())
    {
        // The count is read before connecting. A successful connect only tells that the operating
        // system took the connection; the server counts it later, in its own turn of the event
        // loop. Waiting for exactly one more means that no other connection may come or go
        // meanwhile. With toPort 0 the fixture's port is used. The checks are EXPECT because
        // gtest's ASSERT cannot be used in a function that returns a value, so the peer is
        // returned even after a failure.
        auto peer = std::make_unique<test::TcpPeer>();
        const int before = server->connectionCount();
        EXPECT_TRUE(peer->connectTo(toPort ? toPort : port, from));
        EXPECT_TRUE(waitUntil([&] { return server->connectionCount() == before + 1; }));
        return peer;
    }

    // Payloads of the QSO_Data children of a message element.
    static QStringList callsIn(const XmlElement &message)
    {
        // Calls keep the order of the message. A payload that cannot be decoded leaves a marker in
        // the list instead of being dropped, so a comparison with the expected calls fails
        // visibly.
        QStringList calls;
        for (const auto &c : message.children)
            if (c.name == "QSO_Data") {
                auto q = protocol::decodePayload<logbook::QsoClass>(c.text);
                calls << (q ? q->callsign : QStringLiteral("<undecodable>"));
            }
        return calls;
    }

    // A checked QSO stands for one that came from another station. Pushes of logged and deleted
    // QSOs leave it out, while the QSL and Club Log status pushes still carry it.
    static logbook::QsoClass qso(const QString &call, bool checked = false)
    {
        logbook::QsoClass q = test::fullQso(call);
        q.checked = checked;
        return q;
    }

    test::ScopedSettings settings;
    test::StatusLines status;
    quint16 port = 0;
    std::unique_ptr<TcpServer> server;
};

} // namespace

TEST_F(TcpServerTest, ListensOnLoopbackUnlessOpenedToTheLan)
{
    EXPECT_TRUE(status.waitFor(QStringLiteral("[TVL TCP Server] Master socket started on port %1\n").arg(port)));
    // Trying to bind the port from outside proves that it is really held, whatever the server
    // reports about itself.
    QTcpServer probe;
    EXPECT_FALSE(probe.listen(QHostAddress::LocalHost, port));
    EXPECT_EQ(server->listeningAddress(), QHostAddress(QHostAddress::LocalHost));
    // The old server has to give up the port first; otherwise the new one would find it in use and
    // move to another, as the next test shows.
    server.reset();
    settings.set("NetworkServersOnLan", true);
    server = std::make_unique<TcpServer>();
    EXPECT_EQ(server->listeningAddress(), QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_FALSE(probe.listen(QHostAddress::AnyIPv4, port));
}

TEST_F(TcpServerTest, PortTakenIsSaidWithThePortAndWhereToChooseIt)
{
    // The start and the part must occur in the same status line. The text between them is not
    // compared.
    const auto said = [&](const QString &start, const QString &part) {
        return waitUntil([&] {
            for (const auto &t : status.texts())
                if (t.startsWith(start) && t.contains(part))
                    return true;
            return false;
        });
    };
    // A second instance on this computer takes one of the next ports and says so.
    std::vector<std::unique_ptr<QTcpServer>> taken;
    // Leaves a single port of the range free. If kPortsToTry were 3, steps 1 and 2 would be held
    // here, and the second server would have to go on to port + 3. A port that some other program
    // holds makes listen fail, which serves just as well, so the result is not asserted.
    for (int step = 1; step < StationServer::kPortsToTry; ++step) {
        auto holder = std::make_unique<QTcpServer>();
        if (holder->listen(QHostAddress::LocalHost, quint16(port + step)))
            taken.push_back(std::move(holder));
    }
    {
        // The inner scope ends this server and frees its port, so that the loop below can take it.
        TcpServer second;  // same port
        ASSERT_TRUE(second.isListening());
        EXPECT_NE(second.listeningPort(), port);
        EXPECT_TRUE(said(QStringLiteral("[TVL TCP Server] Master socket started on port %1: port %2 is already in use")
                             .arg(second.listeningPort())
                             .arg(port),
                         QStringLiteral("To choose the port: Preferences \u25b8 Program links")));
    }
    // With every port of the range taken it does not start, and says why.
    for (int step = 1; step <= StationServer::kPortsToTry; ++step) {
        // For steps still held from the first loop, listen fails and the new holder is dropped.
        // What this loop adds is the last step, which the second server had.
        auto holder = std::make_unique<QTcpServer>();
        if (holder->listen(QHostAddress::LocalHost, quint16(port + step)))
            taken.push_back(std::move(holder));
    }
    // The fixture's server holds the first port and the holders the rest, so no candidate is left.
    TcpServer third;
    EXPECT_FALSE(third.isListening());
    EXPECT_TRUE(said(QStringLiteral("[TVL TCP Server] Not started: port %1 is already in use").arg(port),
                     QStringLiteral("To choose another port: Preferences")));
}

TEST_F(TcpServerTest, PingIsEchoedAndConnectionsAreReported)
{
    auto peer = connectPeer();
    EXPECT_TRUE(server->anyClientIsConnected());
    EXPECT_TRUE(waitUntil([&] {
        for (const auto &t : status.texts())
            if (t.startsWith("[TVL TCP Server] New connection to "))
                return true;
        return false;
    }));
    peer->send("Ping");
    EXPECT_TRUE(waitUntil([&] { return peer->raw == "Ping"; }));
    // Two keep-alives written together are both answered.
    peer->send("PingPing");
    // The received bytes are not cleared between sends: one echo from before and two new ones make
    // three. TCP may deliver both keep-alives in one read, so the server has to split them itself.
    EXPECT_TRUE(waitUntil([&] { return peer->raw == "PingPingPing"; }));

    peer->socket.disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return !server->anyClientIsConnected(); }));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto &t : status.texts())
            if (t.startsWith("[TVL TCP Server] Connection to ") && t.endsWith(" closed\n"))
                return true;
        return false;
    }));
}

TEST_F(TcpServerTest, PushesReachEveryPeerAndLeaveOutQsosFromOtherStations)
{
    auto a = connectPeer();
    auto b = connectPeer();
    // The checked QSO in the middle is left out, so the peers should see DL1AAA and DL3CCC in that
    // order.
    server->postLoggedQsos({qso("DL1AAA"), qso("DL2BBB", true), qso("DL3CCC")});
    server->postLoggedQsos({qso("DL2BBB", true)});
    server->postDeletedQsos({qso("DL4DDD"), qso("DL5EEE", true)});
    server->postPaperQslStatusChange({qso("DL2BBB", true)}, true);
    server->postPaperQslStatusChange({qso("DL1AAA")}, false);
    server->postLotwQslStatusChange({qso("DL2BBB", true)});
    server->postEqslStatusChange({qso("DL6FFF")});
    server->postClubLogStatusChange({qso("DL7GGG"), qso("DL8HHH", true)});
    server->postAllClubLogUploaded();
    for (auto *peer : {a.get(), b.get()}) {
        // The nine calls above give nine documents, the one without any QSO included. This is
        // fatal on failure because the loop below reads documents 0 to 8 by index.
        ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 9; }));
        struct Want {
            const char *kind;
            QStringList calls;
            // Left empty for messages where UpdateDx is not checked. For the paper QSL pushes,
            // true is sent as "1" and false as "0".
            QString updateDx;
        } want[] = {
            {"QsoLogged", {"DL1AAA", "DL3CCC"}, {}},
            {"QsoLogged", {}, {}},  // all marked: the message still goes, empty
            {"QsoDeleted", {"DL4DDD"}, {}},
            {"PaperQslStatusChange", {"DL2BBB"}, "1"},
            {"PaperQslStatusChange", {"DL1AAA"}, "0"},
            {"LotwQslStatusChange", {"DL2BBB"}, {}},
            {"EqslStatusChange", {"DL6FFF"}, {}},
            {"ClubLogStatusChange", {"DL7GGG", "DL8HHH"}, {}},
            {"ClubLogAllUploaded", {}, {}},
        };
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(want[i].kind);
            const XmlElement &doc = peer->documents[i];
            // Comparing the whole list fixes the order too, and rules out additional children.
            EXPECT_EQ(childNames(doc), QStringList({"AppVersion", "StationName", want[i].kind}));
            EXPECT_EQ(doc.childText("StationName"), "shack-a");
            EXPECT_TRUE(doc.childText("AppVersion").startsWith("Tavrikon "));
            const XmlElement &message = *doc.child(want[i].kind);
            EXPECT_EQ(callsIn(message), want[i].calls);
            if (!want[i].updateDx.isEmpty()) {
                // UpdateDx has to come before the QSOs, so the first child is checked as well as
                // its text.
                EXPECT_EQ(message.children.value(0).name, "UpdateDx");
                EXPECT_EQ(message.childText("UpdateDx"), want[i].updateDx);
            }
        }
        EXPECT_EQ(peer->documents[8].child("ClubLogAllUploaded")->childText("Status"), "Okay");
    }
}

TEST_F(TcpServerTest, GetLatestQsosAnswersWithStrictlyLaterQsos)
{
    test::TempLogbook file;
    settings.set("LogFileUrlStringSecured", file.path);
    {
        // The model goes out of scope before the peer asks, so the answer has to come from the
        // file named in the settings and not from this object.
        logbook::LogModel log(file.path);
        for (const auto &[call, at] : {std::pair{"DL1EARLY", "2024-05-01 11:59:59"}, {"DL2SAME", "2024-05-01 12:00:00"},
                                       {"DL3LATER", "2024-05-01 12:00:01"}, {"DL4LAST", "2024-06-01 00:00:00"}}) {
            logbook::QsoClass q = test::fullQso(call);
            // Both forms of the time are set from the same text, so the time in fullQso does not
            // remain in one of them.
            q.sqlDateTime = at;
            q.dateTime = logbook::dateFromSqlDateTime(at);
            ASSERT_GE(log.saveNewQSOtoLog(q), 1);
        }
    }
    auto peer = connectPeer();
    peer->send("GetLatestQsos*2024-05-01 12:00:00");
    ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 1; }));
    // The request names 12:00:00. DL2SAME has exactly that time and is left out, DL3LATER is one
    // second later and is sent. A station that asks with the time of its last QSO does not get
    // that QSO again.
    EXPECT_EQ(callsIn(*peer->documents[0].child("QsoLogged")), QStringList({"DL3LATER", "DL4LAST"}));
    EXPECT_TRUE(status.waitFor("[TVL TCP Server] Resending 2 QSOs to 127.0.0.1\n"));

    // Nothing later: the line says 0 and nothing at all is sent.
    peer->send("GetLatestQsos*2025-01-01 00:00:00");
    // This line shows that the request has been handled. The pause after it gives an unwanted
    // document time to arrive before the count is checked.
    EXPECT_TRUE(status.waitFor("[TVL TCP Server] Resending 0 QSOs to 127.0.0.1\n"));
    settle();
    EXPECT_EQ(peer->documents.size(), 1);
}

TEST_F(TcpServerTest, RequestsThatCannotBeAnsweredSendNothing)
{
    // The source has a QSO to give for whatever date is asked, so silence means that the request
    // was turned down and not that nothing was found.
    server->setQsoSourceForTesting([](const QDateTime &) { return logbook::QsoList{qso("DL1ABC")}; });
    auto peer = connectPeer();
    struct Case {
        const char *what;
        QByteArray request;
        bool unreadableLine;
    } cases[] = {
        {"date without time (ended by the next request)", "GetLatestQsos*2024-05-01GetBlockedSNs", true},
        {"no date (empty requesting logbook)", "GetLatestQsos*", true},
        {"not a date", "GetLatestQsos*yesterday", true},
        {"three parts", "GetLatestQsos*2024-05-01 12:00:00*x", false},
        {"contest request", "GetBlockedSNs", false},
        {"unknown text", "Hello", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, the line from an earlier case would satisfy or spoil the check of a
        // later one.
        status.clear();
        peer->send(c.request);
        settle(500);  // incomplete requests are taken after a short pause
        EXPECT_EQ(status.texts().contains("[TVL TCP Server] Can't parse date rcvd from 127.0.0.1\n"), c.unreadableLine);
        // The raw bytes are checked rather than the parsed documents, so a partial or malformed
        // answer would be noticed too.
        EXPECT_TRUE(peer->raw.isEmpty());
    }
    // The six cases share one connection: a bad request neither costs the peer its link nor keeps
    // the next one from being read.
    EXPECT_TRUE(server->anyClientIsConnected());
}

TEST_F(TcpServerTest, ReloadWithANewPortKeepsThePeers)
{
    auto old = connectPeer();
    // The running server still holds its port, so the free one found here is a different one.
    const quint16 newPort = test::freeTcpPort();
    settings.set("UdpN1mmInfoPort", newPort);
    server->reloadPrefs();
    // Checked without a wait: the new port must be in use when reloadPrefs returns.
    EXPECT_EQ(server->listeningPort(), newPort);
    EXPECT_TRUE(status.waitFor("[TVL TCP Server] Master Connection closed\n"));
    auto fresh = connectPeer(newPort);
    // The old peer and the new one: moving the listening socket leaves accepted connections open.
    EXPECT_EQ(server->connectionCount(), 2);
    server->postLoggedQsos({qso("DL1ABC")});
    EXPECT_TRUE(waitUntil([&] { return old->documents.size() == 1 && fresh->documents.size() == 1; }));
    test::TcpPeer late;
    // Either the connection to the old port fails, or it succeeds at another listener and the
    // server does not count a third peer within half a second.
    EXPECT_FALSE(late.connectTo(port) && waitUntil([&] { return server->connectionCount() == 3; }, 500));
}

TEST_F(TcpServerTest, StopAllClosesEveryConnection)
{
    auto a = connectPeer();
    auto b = connectPeer();
    server->stopAll();
    // The server's own state must be right as soon as stopAll returns. The peers learn of the
    // close through the event loop, so their state is waited for below.
    EXPECT_FALSE(server->anyClientIsConnected());
    EXPECT_FALSE(server->isListening());
    EXPECT_TRUE(waitUntil([&] {
        return a->socket.state() == QAbstractSocket::UnconnectedState
            && b->socket.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(status.waitFor("[TVL TCP Server] Master Connection closed\n"));
}

// At a quit the queues are drained and the servers go without another turn
// of the event loop: a QSO logged a moment before must still go out.
TEST_F(TcpServerTest, AQsoPostedJustBeforeTheEndStillReachesThePeers)
{
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "the server is destroyed" : "the server is stopped");
        // The first round destroys the fixture's server, so the second round needs a new one on
        // the same port.
        if (!server) {
            server = std::make_unique<TcpServer>();
            ASSERT_TRUE(server->isListening());
        }
        auto peer = connectPeer();
        server->postLoggedQsos({qso("DL1ABC")});
        // Runs the queued posting to its end. Nothing may turn the event loop between this and the
        // end of the server, or the test would no longer show what happens at a quit.
        ASSERT_TRUE(platform::drainQueues(std::chrono::milliseconds(test::kPeerDeadlineMs)));
        if (destroyed)
            server.reset();
        else
            server->stopAll();
        // The server is gone or stopped by now, so this wait can only deliver bytes that had
        // already left it.
        ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 1; }, test::kPeerDeadlineMs));
        const XmlElement *logged = peer->documents.first().child(QStringLiteral("QsoLogged"));
        ASSERT_NE(logged, nullptr);
        EXPECT_EQ(callsIn(*logged), QStringList{"DL1ABC"});
    }
}

// Another address of this machine stands for another station.
QHostAddress station(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(n)); }

TEST_F(TcpServerTest, ConnectionsBeyondTheLimitAreRefused)
{
    std::vector<std::unique_ptr<test::TcpPeer>> peers;
    // The peers are spread over several addresses so that the limit per address is not reached
    // first. With four per address, connections 0 to 3 come from station(2), 4 to 7 from
    // station(3), and so on.
    for (int i = 0; i < TcpServer::kMaxConnections; ++i)
        peers.push_back(connectPeer(0, station(2 + i / TcpServer::kMaxConnectionsPerPeer)));
    test::TcpPeer extra;
    // This address has no connection yet, so only the total limit can refuse it. The connect
    // itself still succeeds, as the operating system accepts it before the server closes it.
    ASSERT_TRUE(extra.connectTo(port, station(100)));
    EXPECT_TRUE(waitUntil([&] { return extra.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server->connectionCount(), TcpServer::kMaxConnections);
    EXPECT_EQ(status.texts().filter("Link from 127.0.0.100 refused: too many connections").size(), 1);
}

TEST_F(TcpServerTest, OneAddressCannotTakeEveryPlace)
{
    std::vector<std::unique_ptr<test::TcpPeer>> peers;
    for (int i = 0; i < TcpServer::kMaxConnectionsPerPeer; ++i)
        peers.push_back(connectPeer());
    test::TcpPeer fifth;
    ASSERT_TRUE(fifth.connectTo(port));
    EXPECT_TRUE(waitUntil([&] { return fifth.socket.state() == QAbstractSocket::UnconnectedState; }));
    // Another station still gets in.
    auto other = connectPeer(0, station(2));
    // The refused connection is not counted: the full share of one address plus the other station.
    EXPECT_EQ(server->connectionCount(), TcpServer::kMaxConnectionsPerPeer + 1);
}

// Silent connections fill every place; the server closes them once they
// stay quiet past the idle time, and a real station is served then.
// Returns how long the station waited, or -1 when it never got an answer.
qint64 stationServedAfterSilentConnections(TcpServer &server, quint16 port, int silent, int timeoutMs)
{
    server.setQsoSourceForTesting([](const QDateTime &) { return logbook::QsoList{test::fullQso(QStringLiteral("DL1ABC"))}; });
    std::vector<std::unique_ptr<test::TcpPeer>> idle;
    for (int i = 0; i < silent; ++i) {
        idle.push_back(std::make_unique<test::TcpPeer>());
        // The result is not checked because the caller may already hold a connection, and then
        // some of these can be refused. What matters is that the places are full, which is checked
        // below.
        idle.back()->connectTo(port, station(10 + i / TcpServer::kMaxConnectionsPerPeer));
    }
    waitUntil([&] { return server.connectionCount() == TcpServer::kMaxConnections; });
    EXPECT_EQ(server.connectionCount(), TcpServer::kMaxConnections);
    // Time is measured from the moment the server is full.
    QElapsedTimer waited;
    waited.start();
    // The station connects again after every refusal, as a client does.
    while (waited.elapsed() < timeoutMs) {
        test::TcpPeer real;
        if (real.connectTo(port, station(99))) {
            real.send("GetLatestQsos*2024-05-01 12:00:00");
            // The wait ends with an answer or with the loss of the connection; the test for
            // documents then tells the two apart. After a refusal the peer is destroyed with this
            // pass of the loop, and a new one tries after the pause.
            if (waitUntil([&] { return !real.documents.isEmpty() || real.socket.state() != QAbstractSocket::ConnectedState; },
                          1000)
                && !real.documents.isEmpty())
                return waited.elapsed();
        }
        settle(200);
    }
    return -1;
}

// Without the test's stand-ins: 127.0.0.1 ... 127.0.0.8 are one computer,
// which may hold four connections however many addresses it uses; the
// refusal is said once.
TEST_F(TcpServerTest, AllLoopbackAddressesAreOnePeer)
{
    // Takes away the function set in SetUp, which made each address a station of its own.
    server->setPeerKeyForTesting(nullptr);
    std::vector<std::unique_ptr<test::TcpPeer>> peers;
    for (int i = 1; i <= 8; ++i) {
        // connectPeer does not fit here, as it expects the count to rise with each connection, and
        // half of these are refused.
        peers.push_back(std::make_unique<test::TcpPeer>());
        ASSERT_TRUE(peers.back()->connectTo(port, station(i)));
    }
    test::MainLoopWatch watch;
    EXPECT_TRUE(waitUntil([&] {
        return std::count_if(peers.begin(), peers.end(), [](const auto &p) {
                   return p->socket.state() == QAbstractSocket::UnconnectedState;
               }) == 4;
    }));
    // Gives a fifth close time to show up before the remaining connections are counted.
    settle();
    EXPECT_EQ(server->connectionCount(), TcpServer::kMaxConnectionsPerPeer);
    // Those that came first keep their places; the later four are the ones refused.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(peers[i]->socket.state(), QAbstractSocket::ConnectedState) << "address " << i + 1;
    // Four connections were refused, yet there is one line.
    EXPECT_EQ(status.texts().filter("refused: too many connections").size(), 1) << "said once";
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
}

// A request that arrives in pieces, each after a pause longer than the
// server waits for the rest of a request, is kept until it is whole.
TEST_F(TcpServerTest, RequestArrivingInPiecesIsAnsweredWhole)
{
    server->setQsoSourceForTesting([](const QDateTime &) { return logbook::QsoList{qso("DL1ABC")}; });
    auto peer = connectPeer();
    test::MainLoopWatch watch;
    // Joined, the pieces make one request with a full date and time. It is whole only with the
    // fifth piece, which brings the seconds.
    for (const QByteArray piece : {"GetLat", "estQsos*", "2024-05-", "01 12:", "00:00"}) {
        peer->send(piece);
        settle(450);
    }
    ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 1; }));
    EXPECT_EQ(callsIn(*peer->documents[0].child("QsoLogged")), QStringList({"DL1ABC"}));
    EXPECT_EQ(status.texts().filter("Can't parse date").size(), 0);
    EXPECT_TRUE(status.waitFor("[TVL TCP Server] Resending 1 QSOs to 127.0.0.1\n"));

    // A piece that never comes: the request is held, not answered, until the idle close.
    peer->send("GetLatestQsos*2024-05-01 1");
    settle(450);
    // The two pieces join to 12:00 without seconds, which is still not a whole request, so the
    // count of documents stays at the one from before.
    peer->send("2:00");
    settle(450);
    EXPECT_EQ(peer->documents.size(), 1);
    EXPECT_EQ(status.texts().filter("Can't parse date").size(), 0);
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
}

TEST_F(TcpServerTest, SilentConnectionsAreClosedAndAStationGetsIn)
{
    // The keep-alive below comes every 200 ms, about four times within this idle time, so a single
    // late one does not end the connection.
    server->setIdleTimeoutMs(800);
    // Connected before the silent ones, to be sure of a place, and from an address that none of
    // them uses.
    auto pinging = connectPeer(0, station(3));
    QTimer keepAlive;
    // The timer is declared after the peer its lambda uses, so it is destroyed first. It fires
    // during the waits inside the helper, which run the event loop.
    QObject::connect(&keepAlive, &QTimer::timeout, [&] { pinging->send("Ping"); });
    keepAlive.start(200);

    // Forty silent connections at four per address take station(10) to station(19), apart from the
    // pinging peer and the station that asks.
    const qint64 waited = stationServedAfterSilentConnections(*server, port, 40, 10000);
    EXPECT_GE(waited, 0) << "never served";
    EXPECT_LT(waited, 5000);
    // A station that pings is never taken for a silent one.
    EXPECT_EQ(pinging->socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(status.waitForEnding(QStringLiteral(" closed: no request for 0.8 s\n")));
}

// The closing itself is shown above with a short idle time; a server as the
// program makes it locks a station out for a minute at most.
TEST_F(TcpServerTest, SilentConnectionsLockAStationOutForAMinuteAtMost)
{
    EXPECT_EQ(server->idleTimeoutMs(), 60000);
}

TEST_F(TcpServerTest, AFloodOfNoRequestsEndsTheConnection)
{
    auto flood = connectPeer();
    // 102400 bytes in which no request begins, so none of them can be taken as one.
    flood->send(QByteArray(100 * 1024, 'x'));
    EXPECT_TRUE(waitUntil([&] { return flood->socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(status.waitForEnding(QStringLiteral(" closed: too much data that is no request\n")));
}

TEST_F(TcpServerTest, OneAnswerAtATimeAndNoneForAStationThatHasGone)
{
    // Atomic because the source may be called on a thread other than the one that reads the count
    // here.
    std::atomic<int> reads{0};
    server->setQsoSourceForTesting([&](const QDateTime &) {
        ++reads;
        // Keeps the first answer in the making long enough for the second station to connect, ask
        // and leave.
        QThread::msleep(300);
        return logbook::QsoList{qso(QStringLiteral("DL1ABC"))};
    });
    auto busy = connectPeer();
    QByteArray many;
    for (int i = 0; i < 20; ++i)
        many += "GetLatestQsos*2024-05-01 12:00:00";
    busy->send(many);
    ASSERT_TRUE(waitUntil([&] { return reads.load() == 1; }));
    // A second station asks and hangs up while the first answer is built.
    auto gone = connectPeer(0, station(2));
    gone->send("GetLatestQsos*2024-05-01 12:00:00");
    // Lets the request reach the server before the connection is dropped, so that it is the
    // request of a gone station and not one that was never received.
    settle(50);
    gone->socket.abort();
    ASSERT_TRUE(waitUntil([&] { return busy->documents.size() >= 1; }));
    // Five times the duration of one read. If the 20 requests had been queued, more than two reads
    // would have begun by now.
    settle(1500);
    // The source refers to the local counter, while the server outlives this function, so no call
    // of it may still be running when the test returns.
    server->waitForPendingWrites();
    // The repeated requests of the first station were not queued up, and the
    // gone station's request was never read from the logbook.
    EXPECT_LE(reads.load(), 2);
    EXPECT_LE(busy->documents.size(), 2);
}

TEST_F(TcpServerTest, ServerGoesAwayWhilePushesArePending)
{
    auto peer = connectPeer();
    for (int i = 0; i < 50; ++i)
        server->postLoggedQsos({qso(QStringLiteral("DL%1X").arg(i))});
    // The loop above does not run the event loop, so the server goes while work from the posts can
    // still be waiting.
    server.reset();  // nothing may touch the gone server afterwards
    settle();
    // There is no value to compare: the test passes if what was left over runs during the pause
    // without a crash.
    SUCCEED();
}
