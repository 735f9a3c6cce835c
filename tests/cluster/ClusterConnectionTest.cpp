// The cluster connections against a small fake node on 127.0.0.1: the log-in
// dialogue byte for byte, the keep-alive probe, giving up and reconnecting,
// and the user's disconnect.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include "cluster/ClusterConnection.h"
#include "common/SpotServices.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using namespace Qt::StringLiterals;

namespace {

// A cluster node: accepts connections, records what arrives, sends on demand.
struct FakeNode {
    // Listens on a free port chosen by the system, which node() then passes on, so test runs do
    // not compete for a fixed number.
    QTcpServer server;
    // The sockets belong to the server and may be deleted before it; QPointer turns such an entry
    // into null instead of leaving it dangling. The list keeps its length, so its size counts the
    // connections ever accepted.
    QList<QPointer<QTcpSocket>> peers;
    // Collects the bytes of all connections in one buffer. A test that looks at a second
    // connection has to clear it first.
    QByteArray received;
    FakeNode()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // emptied here.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                peers.append(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
            }
        });
    }
    QTcpSocket *last() const { return peers.isEmpty() ? nullptr : peers.last().data(); }
    // Needs an accepted connection, since last() is used without a check; call it after
    // connectNow() has succeeded.
    void send(const QByteArray &bytes)
    {
        last()->write(bytes);
        last()->flush();
    }
    ClusterAddress node(const QString &user = QString(), const QString &password = QString()) const
    {
        return ClusterAddress(QStringLiteral("TestNode"), QStringLiteral("127.0.0.1"), server.serverPort(), user,
                              password);
    }
};

// Keeps notifications as "title: text" strings instead of showing them on the desktop.
struct RecordingNotifier : common::DesktopNotifier {
    QStringList seen;
    void notify(const QString &title, const QString &text) override { seen << title + u": "_s + text; }
};

void settle(int ms) { tvk::test::settleEvents(ms); }

struct Harness {
    FakeNode node;
    ClusterConnection conn;
    QStringList terminal;
    // Counts chunks the connection has passed on. feed() relies on it to know that its bytes were
    // taken.
    int chunks = 0;
    std::shared_ptr<RecordingNotifier> notes = std::make_shared<RecordingNotifier>();
    explicit Harness(int index) : conn(index)
    {
        QObject::connect(&conn, &ClusterConnection::terminalText,
                         [this](int, const QString &text, ClusterTextColor) { terminal << text; });
        QObject::connect(&conn, &ClusterConnection::chunkReceived, [this](int, const QString &) { ++chunks; });
        conn.setNotifier(notes);
    }
    // The client side and the node learn of the connection at separate moments, so both are
    // awaited; otherwise a following send() could find no peer.
    bool connectNow()
    {
        conn.buttonConnectPushed();
        return tvk::test::waitUntil([&] { return conn.isConnected() && node.last(); });
    }
    // Sends one chunk and waits until the connection has taken it.
    bool feed(const QByteArray &bytes)
    {
        // The count is taken before sending and must rise. Waiting here also keeps successive
        // prompts apart, because TCP could otherwise deliver two of them in one read.
        const int before = chunks;
        node.send(bytes);
        return tvk::test::waitUntil([&] { return chunks > before; });
    }
    QString allText() const { return terminal.join(QString()); }
};

// One log-in dialogue: the prompts are fed one at a time as separate chunks, and expected is
// everything the node must have received by the end, joined together.
struct LoginCase {
    const char *name;
    int index;
    bool autoLogin;
    const char *user, *password, *myCall, *command;
    std::vector<QByteArray> prompts;
    QByteArray expected;
};

TEST(ClusterConnection, LogInDialogueSendsExactBytes)
{
    // Answers to prompts end with CR LF throughout, while the commands' line ends depend on the
    // connection number. In the command strings "\\n" is a backslash and an n as typed by the
    // user, and it separates the commands.
    const LoginCase cases[] = {
        {"user then commands, connection 1 ends commands with LF", 1, true, "DL1ABC", "", "", "set/name Tom\\nsh/dx",
         {"login: ", "Hello DL1ABC, welcome\n"}, "DL1ABC\r\nset/name Tom\nsh/dx\n"},
        {"connection 2 ends commands with CR LF", 2, true, "DL1ABC", "", "", "set/name Tom\\nsh/dx",
         {"login: ", "Hello DL1ABC, welcome\n"}, "DL1ABC\r\nset/name Tom\r\nsh/dx\r\n"},
        {"no user and no own call gives NOCALL", 1, true, "", "", "", "", {"Please enter your call: "}, "NOCALL\r\n"},
        {"no user name takes the own call", 3, true, "", "", "OE1XYZ", "", {"LOGIN: "}, "OE1XYZ\r\n"},
        {"auto-login off sends nothing", 1, false, "DL1ABC", "pw", "", "sh/dx", {"login: ", "Password: ", "hi\n"}, ""},
        {"password and login in one chunk: password first", 4, true, "DL1ABC", "secret", "", "",
         {"Password: login: "}, "secret\r\nDL1ABC\r\n"},
        {"login, password, then commands after the next chunk", 2, true, "DL1ABC", "secret", "", "sh/dx",
         {"login: ", "password: ", "DL1ABC de NODE >\n"}, "DL1ABC\r\nsecret\r\nsh/dx\r\n"},
        {"commands wait for a chunk after the log-in", 1, true, "DL1ABC", "", "", "sh/dx", {"login: "}, "DL1ABC\r\n"},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node and connection for each case, so no log-in progress or received bytes carry
        // over.
        Harness h(c.index);
        h.conn.setNode(h.node.node(QString::fromLatin1(c.user), QString::fromLatin1(c.password)));
        h.conn.setAutoLogin(c.autoLogin);
        h.conn.setLogInCommand(QString::fromLatin1(c.command));
        const QString myCall = QString::fromLatin1(c.myCall);
        // An empty call from fromLatin1("") is not null. It therefore means that there is no own
        // call, which gives NOCALL, and not that the call is still to be read.
        h.conn.setMyCallProvider([myCall] { return myCall; });
        ASSERT_TRUE(h.connectNow());
        for (const QByteArray &p : c.prompts)
            ASSERT_TRUE(h.feed(p));
        // Waiting for the expected size alone would miss surplus bytes, so a short settling time
        // follows before the exact comparison. Where nothing is expected, that settling time is
        // the whole test.
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(tvk::test::waitUntil([&] { return h.node.received.size() >= c.expected.size(); }));
        }
        settle(50);
        EXPECT_EQ(h.node.received, c.expected);
    }
}

// The own call is read from the logbook off the main thread: a log-in
// prompt that comes before it is answered once it is in, once.
TEST(ClusterConnection, LogInPromptBeforeTheOwnCallIsInIsAnsweredWhenItComes)
{
    Harness h(1);
    h.conn.setNode(h.node.node(QString(), QString()));
    h.conn.setAutoLogin(true);
    QString myCall;  // null: not read yet
    // Captured by reference, so the value assigned further down is what the provider returns from
    // then on.
    h.conn.setMyCallProvider([&myCall] { return myCall; });
    ASSERT_TRUE(h.connectNow());
    ASSERT_TRUE(h.feed("login: "));
    settle(50);
    // With the call still unknown the prompt stays open; not even NOCALL may go out.
    EXPECT_EQ(h.node.received, QByteArray());
    myCall = QStringLiteral("DL1TVK");
    // The second call must send nothing, as the prompt was already answered by the first.
    h.conn.ownCallKnown();
    h.conn.ownCallKnown();
    // "DL1TVK" and CR LF make 8 bytes. The settling time after it would reveal a second answer.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return h.node.received.size() >= 8; }));
    settle(50);
    EXPECT_EQ(h.node.received, QByteArray("DL1TVK\r\n"));
}

TEST(ClusterConnection, ConnectShowsTextsControlsAndNotification)
{
    Harness h(1);
    h.conn.setNode(h.node.node());
    ASSERT_TRUE(h.connectNow());
    EXPECT_EQ(h.conn.buttonTitle(), u"Disconnect"_s);
    EXPECT_FALSE(h.conn.selectorEnabled());
    EXPECT_EQ(h.conn.tabLabel(), u"TestNode"_s);
    // The text is searched in the joined output, so it does not matter how many pieces the
    // terminal text arrives in.
    EXPECT_TRUE(h.allText().contains(u"\n *** Connected to TestNode *** \n"_s));
    EXPECT_EQ(h.notes->seen, QStringList{u"TestNode: is connected now"_s});
    // The keep-alive starts with the first data, not with the connection.
    EXPECT_FALSE(h.conn.isKeepAliveRunning());
    ASSERT_TRUE(h.feed("DX de W1AW: ...\n"));
    EXPECT_TRUE(h.conn.isKeepAliveRunning());

    // The node hangs up here, so this is a drop and not a disconnect by the user.
    h.node.last()->disconnectFromHost();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !h.conn.isConnected(); }));
    EXPECT_EQ(h.conn.buttonTitle(), u"Connect"_s);
    EXPECT_EQ(h.conn.tabLabel(), u"Disconnected"_s);
    EXPECT_TRUE(h.conn.selectorEnabled());
    EXPECT_TRUE(h.allText().contains(u"\n *** Disconnected from TestNode *** \n"_s));
    EXPECT_EQ(h.notes->seen.last(), u"TestNode: Disconnected"_s);
    // Without auto-login nothing is retried.
    EXPECT_FALSE(h.conn.isReconnectRunning());
}

TEST(ClusterConnection, RefusedConnectReportsTheErrorOnce)
{
    // Listening for a moment gets a free port number from the system; once closed, a connect to it
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nobody listens there now
    ClusterConnection conn(1);
    QStringList texts;
    QObject::connect(&conn, &ClusterConnection::terminalText,
                     [&](int, const QString &t, ClusterTextColor) { texts << t; });
    conn.setNode(ClusterAddress(u"Gone"_s, u"127.0.0.1"_s, port, QString(), QString()));
    conn.buttonConnectPushed();
    // The button is locked while the attempt runs, so its release marks the end of the attempt.
    EXPECT_FALSE(conn.buttonEnabled());
    ASSERT_TRUE(tvk::test::waitUntil([&] { return conn.buttonEnabled(); }));
    // An error and the end of a connection can both lead to this text; it must appear a single
    // time for one failed attempt.
    EXPECT_EQ(texts.filter(u"Disconnected from Gone"_s).size(), 1);
    EXPECT_EQ(texts.size(), 2);  // the error's description, then the disconnected text
    EXPECT_FALSE(conn.isConnected());
}

// Nodes pass on their users' comments in Latin-1 and UTF-8: each line is
// read as UTF-8, else as Latin-1; only a line that is neither goes, and the
// rest of the read (here the log-in prompt) is taken as usual.
TEST(ClusterConnection, AnUnreadableLineIsDroppedAloneAndTheReadGoesOn)
{
    Harness h(1);
    QStringList texts;
    int unreadable = 0;
    // The harness only counts chunks, so this test adds its own listener for the decoded text.
    QObject::connect(&h.conn, &ClusterConnection::chunkReceived, [&](int, const QString &t) { texts << t; });
    QObject::connect(&h.conn, &ClusterConnection::linesUnreadable, [&](int, int n) { unreadable += n; });
    h.conn.setNode(h.node.node(u"DL1ABC"_s));
    h.conn.setAutoLogin(true);
    ASSERT_TRUE(h.connectNow());
    // In the first line \xe9 is followed by a space, which is not valid UTF-8, so it is read as
    // Latin-1. The second line is valid UTF-8. In the third, \x85\x81 cannot start a UTF-8
    // character and gives only control characters in Latin-1, so that line is dropped.
    h.node.send("DX de W1AW:  14025.0  DL1ABC  caf\xe9  1200Z\r\n"
                "DX de W1AW:  14026.0  DL2ABC  \xc3\xa9t\xc3\xa9  1201Z\r\n"
                "DX de W1AW:  14027.0  DL3ABC  \x85\x81  1202Z\r\n"
                "login: ");
    // The answer is triggered by the prompt at the very end of the data, so the lines before it
    // have been handled by then.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return h.node.received.contains("DL1ABC"); }));
    EXPECT_EQ(texts.join(QString()), u"DX de W1AW:  14025.0  DL1ABC  caf\u00e9  1200Z\r\n"
                                     u"DX de W1AW:  14026.0  DL2ABC  \u00e9t\u00e9  1201Z\r\nlogin: "_s);
    EXPECT_EQ(unreadable, 1);
    EXPECT_TRUE(h.conn.isKeepAliveRunning());
}

// A character whose bytes two reads cut apart is still one character.
TEST(ClusterLineDecoder, CharactersCutBetweenReadsAreJoined)
{
    ClusterLineDecoder d;
    // \xc3 opens a two-byte character, so the text is held back until the rest arrives, the
    // readable start of the line included.
    EXPECT_TRUE(d.feed("To ALL de DL1ABC: gr\xc3").text.isEmpty());
    // \xc3\xbc is the u umlaut and \xc3\x9f the sharp s. The literal is split before the e because
    // e is a hex digit and would be read as part of \x9f.
    EXPECT_EQ(d.feed("\xbc\xc3\x9f" "e\n").text, u"To ALL de DL1ABC: gr\u00fc\u00dfe\n"_s);
    EXPECT_EQ(d.feed("plain ").text, u"plain "_s);  // a prompt waits for nothing
    // One byte over the limit and no line end: the decoder gives the data up as one unreadable
    // line rather than storing more.
    const auto r = d.feed(QByteArray(ClusterLineDecoder::kMaxPending + 1, '\x90'));
    EXPECT_EQ(r.unreadable, 1);  // never ended, never text: bounded all the same
    EXPECT_TRUE(r.text.isEmpty());
}

TEST(ClusterConnection, PausedChunksAreDroppedWithoutRenewingKeepAlive)
{
    Harness h(1);
    h.conn.setNode(h.node.node());
    bool paused = true;
    h.conn.setPauseFlagProvider([&] { return paused; });
    ASSERT_TRUE(h.connectNow());
    // Uses send() and not feed(), because a dropped chunk raises no count and feed() would wait in
    // vain.
    h.node.send("hello\n");
    settle(100);
    EXPECT_EQ(h.chunks, 0);
    EXPECT_FALSE(h.conn.isKeepAliveRunning());
    paused = false;
    // The flag is asked for again with each chunk, so clearing it is enough and no reconnect is
    // needed.
    ASSERT_TRUE(h.feed("again\n"));
}

TEST(ClusterConnection, KeepAliveIntervalsPerConnection)
{
    for (int index : {1, 2, 3, 4}) {
        SCOPED_TRACE(index);
        Harness h(index);
        h.conn.setNode(h.node.node());
        ASSERT_TRUE(h.connectNow());
        // The timer starts with the first data, so the interval is read only after a chunk has
        // come in.
        ASSERT_TRUE(h.feed("x\n"));
        // Connection 2 probes after 90 seconds of silence, the others after 180.
        EXPECT_EQ(h.conn.keepAliveInterval(), index == 2 ? 90000 : 180000);
    }
}

// Short timings for the timer tests. The probe goes out at 300 ms and the check follows at 400,
// before the next probe is due at 600. keepAliveMs2 is set along with keepAliveMs because
// connection 2 has an interval of its own.
ClusterTimings quick()
{
    ClusterTimings t;
    // As in real use the reconnect check comes well before the next probe.
    t.keepAliveMs = 300;
    t.keepAliveMs2 = 300;
    t.reconnectAfterProbeMs = 100;
    t.reconnectAfterDropMs = 100;
    t.connectTimeoutMs = 2000;
    t.reconnectTimeoutMs = 2000;
    return t;
}

TEST(ClusterConnection, SilentNodeIsProbedAndAnAnswerKeepsItUp)
{
    Harness h(2);
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node());
    ASSERT_TRUE(h.connectNow());
    ASSERT_TRUE(h.feed("welcome\n"));
    // The probe is a space and a line feed. The reconnect timer starts with it and is what gives
    // up the connection if no answer comes.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return h.node.received == " \n"; }));
    EXPECT_TRUE(h.conn.isReconnectRunning());
    EXPECT_EQ(h.conn.reconnectInterval(), 100);
    // Any data counts as an answer; it stops the reconnect timer and leaves the connection as it
    // is.
    ASSERT_TRUE(h.feed("still here\n"));
    EXPECT_FALSE(h.conn.isReconnectRunning());
    EXPECT_TRUE(h.conn.isConnected());
}

TEST(ClusterConnection, SilentNodeWithoutAutoLoginIsGivenUp)
{
    Harness h(3);
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node());
    ASSERT_TRUE(h.connectNow());
    ASSERT_TRUE(h.feed("welcome\n"));
    // Nothing answers the probe, so the failure is due about 400 ms after the last data.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return h.conn.tabLabel() == u"Failure"_s; }));
    EXPECT_FALSE(h.conn.isConnected());
    EXPECT_TRUE(h.allText().contains(u"\n *** Failure with TestNode *** \n"_s));
    EXPECT_FALSE(h.conn.isReconnectRunning());
    EXPECT_FALSE(h.conn.isKeepAliveRunning());
    // Waits four times the retry delay; a peer count still at 1 then shows that no new attempt was
    // made.
    settle(400);
    EXPECT_EQ(h.node.peers.size(), 1);
}

TEST(ClusterConnection, SilentNodeWithAutoLoginIsReopened)
{
    Harness h(4);
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node(u"DL1ABC"_s));
    h.conn.setAutoLogin(true);
    ASSERT_TRUE(h.connectNow());
    ASSERT_TRUE(h.feed("login: "));
    // Two peers are the abandoned connection and its replacement. isConnected() is awaited as
    // well, because the node may accept before the client knows.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return h.node.peers.size() == 2 && h.conn.isConnected(); }));
    EXPECT_TRUE(h.allText().contains(u"Failure with TestNode"_s));
    // The new connection logs in again.
    h.node.received.clear();
    ASSERT_TRUE(h.feed("login: "));
    // Compares only the end, as a probe may have been sent ahead of the answer.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return h.node.received.endsWith("DL1ABC\r\n"); }));
}

TEST(ClusterConnection, DroppedConnectionWithAutoLoginIsRetried)
{
    Harness h(1);
    // The check is shared by all connections of the class, so it is replaced before the drop and
    // reset with an empty function at the end. This one makes the retry independent of the
    // machine's network.
    ClusterConnection::setReachabilityCheckForTesting([](const QString &) { return true; });
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node());
    h.conn.setAutoLogin(true);
    ASSERT_TRUE(h.connectNow());
    h.node.last()->disconnectFromHost();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !h.conn.isConnected(); }));
    EXPECT_TRUE(h.conn.isReconnectRunning());
    EXPECT_EQ(h.conn.reconnectInterval(), 100);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return h.node.peers.size() == 2 && h.conn.isConnected(); }));
    ClusterConnection::setReachabilityCheckForTesting({});
}

TEST(ClusterConnection, UnreachableHostSuspendsRetriesOnConnectionOne)
{
    Harness h(1);
    ClusterConnection::setReachabilityCheckForTesting([](const QString &) { return false; });
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node());
    h.conn.setAutoLogin(true);
    ASSERT_TRUE(h.connectNow());
    h.node.last()->disconnectFromHost();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !h.conn.isConnected(); }));
    settle(400);
    // The fake node is still listening and would accept a retry, so it is the failed reachability
    // check alone that holds it back.
    EXPECT_EQ(h.node.peers.size(), 1);
    EXPECT_TRUE(h.conn.isReconnectRunning());  // keeps checking
    ClusterConnection::setReachabilityCheckForTesting({});
}

TEST(ClusterConnection, UserDisconnectStopsRetries)
{
    Harness h(2);
    h.conn.setTimings(quick());
    h.conn.setNode(h.node.node());
    h.conn.setAutoLogin(true);
    ASSERT_TRUE(h.connectNow());
    ASSERT_TRUE(h.feed("hello\n"));
    // The same button that connects also disconnects while the connection is up. The states below
    // are checked with no wait, so they must change within this call.
    h.conn.buttonConnectPushed();
    EXPECT_FALSE(h.conn.isConnected());
    EXPECT_FALSE(h.conn.isTryToReconnect());
    EXPECT_FALSE(h.conn.isReconnectRunning());
    EXPECT_FALSE(h.conn.isKeepAliveRunning());
    EXPECT_EQ(h.conn.buttonTitle(), u"Connect"_s);
    // Long enough for both the probe and the retry delay to pass, had either timer survived.
    settle(400);
    EXPECT_EQ(h.node.peers.size(), 1);
}

TEST(ClusterConnection, TextGoesOutOnlyWhileUp)
{
    Harness h(1);
    h.conn.setNode(h.node.node());
    // Text is refused before the connection is up and is not kept for later: the node must end up
    // with a single "sh/dx".
    EXPECT_FALSE(h.conn.sendText(u"sh/dx\n"_s));
    ASSERT_TRUE(h.connectNow());
    EXPECT_TRUE(h.conn.sendText(u"sh/dx\n"_s));
    // The line feed arrives unchanged, with no CR added on the way.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return h.node.received == "sh/dx\n"; }));
}

} // namespace
