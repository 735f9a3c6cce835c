// The cluster window offscreen against a fake node on 127.0.0.1: typed and
// forwarded commands, macros, the terminal and its clean-up, closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "../logbook/LogbookTestSupport.h"
#include "cluster/ClusterAddress.h"
#include "cluster/ClusterMacros.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "common/MyFunctions.h"
#include "common/OneDxSpotClass.h"
#include "common/SpotServices.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using namespace Qt::StringLiterals;

namespace {

// Swallows both texts of a notification, so a test run puts nothing on the desktop.
struct QuietNotifier : common::DesktopNotifier {
    void notify(const QString &, const QString &) override {}
};

// The fake node lives in the same thread as the window, so bytes move between the two only while a
// test lets the event loop run. That is why the tests wait for a condition instead of checking
// right after a write. Member order matters too: the settings file lies in dir, so dir has to be
// declared before defaults.
struct WinDXClusterTest : ::testing::Test {
    QTemporaryDir dir;
    test::TempLogbook book;
    std::unique_ptr<platform::UserDefaults> defaults = platform::UserDefaults::atPath(dir.filePath(u"w.ini"_s));
    QTcpServer server;
    // Server ends of the links in the order they were accepted; the sockets belong to server. A
    // closed one stays in the list, so last() is the newest link and the size counts every link
    // the test has made so far.
    QList<QTcpSocket *> peers;
    // Bytes from all peers run together here with no record of which link they came in on, so a
    // test clears it before it checks that nothing new arrives.
    QByteArray received;
    std::unique_ptr<WinDX_Cluster_Controller> win;
    std::shared_ptr<common::MyFunctions> parser;
    QObject owner;

    void SetUp() override
    {
        // No port is given, so the system picks a free one. The address saved below needs that
        // number, hence listening comes first.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                peers << s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
            }
        });
        saveClusterAddresses({ClusterAddress(u"Local"_s, u"127.0.0.1"_s, server.serverPort(), u"DL1ABC"_s, QString())},
                             *defaults);
        // One command for each outcome the macro test looks at: text that only fills the input,
        // text with <TX> that is sent at once, and a single character that is too short to count.
        QStringList commands = {u"<Call> <Grid4>"_s, u"sh/dx <Call><TX>"_s, u"x"_s};
        // Pads the list to eight entries, one for each caption. Button tags start at 10, so tag 12
        // is index 2 ("x") and tags 13 to 17 find an empty command.
        while (commands.size() < 8)
            commands << QString();
        defaults->setObject(u"DX_Macro_Commands"_s, commands);
        defaults->setObject(u"DX_Macro_Captions"_s,
                            QStringList{u"Call"_s, u"ShDx"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s});
        WinDX_Cluster_Controller::Dependencies deps;
        // A plain pointer: the fixture keeps ownership of the settings, so the window has to be
        // destroyed before them.
        deps.defaults = defaults.get();
        parser = std::make_shared<common::MyFunctions>(defaults.get());
        deps.parser = parser;
        deps.log = std::make_shared<logbook::LogModel>(book.path);
        deps.notifier = std::make_shared<QuietNotifier>();
        deps.dxDbPath = dir.filePath(u"dx.db"_s);
        win = std::make_unique<WinDX_Cluster_Controller>(deps);
        win->show();
    }
    void TearDown() override
    {
        // Left to the destructor, the members would go in reverse order and owner and parser would
        // be released before the window. Resetting it here takes the window down while everything
        // it was given is still in place.
        win.reset();
    }
    // Takes the connection number, which counts from 1, while the tab widget counts from 0. It
    // waits for both ends, because the client can report a connection before the server has handed
    // over its socket, and the tests use peers.last() straight away. The peers check only helps
    // for the first link of a test: after that the list is never empty again.
    bool connectTab(int index)
    {
        win->tabView()->setCurrentIndex(index - 1);
        QTest::mouseClick(win->buttonConnect(index), Qt::LeftButton);
        return tvk::test::waitUntil([&] { return win->session().connection(index).isConnected() && !peers.isEmpty(); });
    }
};

TEST_F(WinDXClusterTest, SetsUpFromSettings)
{
    // The caption index is the tag minus 10, so tag 17 shows entry 7, "h".
    EXPECT_EQ(win->macroButton(10)->text(), u"Call"_s);
    EXPECT_EQ(win->macroButton(17)->text(), u"h"_s);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"dx.db"_s)));
    EXPECT_EQ(win->buttonConnect(1)->text(), u"Connect"_s);
    EXPECT_TRUE(win->popSelectDxCluster(3)->isEnabled());
}

TEST_F(WinDXClusterTest, TypedAndForwardedTextGoesToTheRightConnection)
{
    ASSERT_TRUE(connectTab(2));
    EXPECT_EQ(win->buttonConnect(2)->text(), u"Disconnect"_s);
    EXPECT_FALSE(win->popSelectDxCluster(2)->isEnabled());
    EXPECT_EQ(win->tabView()->tabText(1), u"Local"_s);

    QTest::keyClicks(win->textClusterIn(2), u"sh/dx"_s);
    QTest::keyClick(win->textClusterIn(2), Qt::Key_Return);
    EXPECT_TRUE(win->textClusterIn(2)->text().isEmpty());
    // Compared as a whole, so this also shows that nothing else went out on the link before the
    // typed line, and that a typed line ends in a bare line feed.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received == "sh/dx\n"; }));

    // Forwarded text brings its own line end and goes out unchanged, trailing blank included. The
    // buffer still holds the typed line, hence endsWith below.
    platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, u"dx 14025.0 K1ABC tnx \r\n"_s);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received.endsWith("dx 14025.0 K1ABC tnx \r\n"); }));

    // Connection 1 is down: its text is dropped without a word.
    win->tabView()->setCurrentIndex(0);
    // Connection 2 is still up, so text sent down the wrong link would show up in this buffer.
    received.clear();
    platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, u"dropped\n"_s);
    QTest::keyClicks(win->textClusterIn(1), u"dropped too"_s);
    QTest::keyClick(win->textClusterIn(1), Qt::Key_Return);
    // There is no event to wait for when nothing should happen; the pause gives stray bytes time
    // to arrive.
    QTest::qWait(50);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(WinDXClusterTest, MacrosFillTheInputOrSendAtOnce)
{
    ASSERT_TRUE(connectTab(3));
    logbook::QsoClass q;
    q.callsign = u"VP8LP"_s;
    q.locator = u"GD18QG"_s;
    platform::NotificationCenter::defaultCenter().post(notif::ActiveQSOhasChanged, QVariant::fromValue(q));

    // "<Call> <Grid4>" becomes "VP8LP GD18": the call in full and the first four characters of
    // GD18QG. The cursor ends at 5 + 1 + 4 = 10, behind the text, so typing can go on from there.
    QTest::mouseClick(win->macroButton(10), Qt::LeftButton);
    EXPECT_EQ(win->textClusterIn(3)->text(), u"VP8LP GD18"_s);
    EXPECT_EQ(win->textClusterIn(3)->cursorPosition(), 10);

    // <TX> is taken out of the text and makes the macro go to the node at once, with a line feed
    // added. It bypasses the input field, which keeps what the first macro put there.
    QTest::mouseClick(win->macroButton(11), Qt::LeftButton);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received == "sh/dx VP8LP\n"; }));
    EXPECT_EQ(win->textClusterIn(3)->text(), u"VP8LP GD18"_s);

    // A command under 2 characters, and a button past the stored list, do nothing.
    win->textClusterIn(3)->clear();
    QTest::mouseClick(win->macroButton(12), Qt::LeftButton);
    win->buttonMacroPushed(17);
    EXPECT_TRUE(win->textClusterIn(3)->text().isEmpty());
}

TEST_F(WinDXClusterTest, ReceivedTextIsShownAndTrimmed)
{
    ASSERT_TRUE(connectTab(1));
    peers.last()->write("Hello from the node\r\n");
    ASSERT_TRUE(tvk::test::waitUntil(
        [&] { return win->textClusterOut(1)->toPlainText().contains(u"Hello from the node"_s); }));
    EXPECT_TRUE(win->textClusterOut(1)->toPlainText().contains(u"*** Connected to Local ***"_s));

    // Terminal 4 has no link in this test, so no incoming text disturbs the counts. Exactly 100000
    // characters are still left alone.
    win->textClusterOut(4)->setPlainText(QString(100000, u'a'));
    win->cleanupTerminals();
    EXPECT_EQ(win->textClusterOut(4)->toPlainText().size(), 100000);
    // 50001 + 50000 is one character over the limit. The clean-up then keeps the last 50000, which
    // leaves no "b" at all.
    win->textClusterOut(4)->setPlainText(QString(50001, u'b') + QString(50000, u'c'));
    win->cleanupTerminals();
    EXPECT_EQ(win->textClusterOut(4)->toPlainText(), QString(50000, u'c'));
}

TEST_F(WinDXClusterTest, EscAbortsAndClosingWithOnlyConnectionTwoUpAsksNothing)
{
    int aborts = 0;
    QObject *closed = nullptr;
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(&owner, notif::AbortAllTransmissions, [&](const QVariant &) { ++aborts; });
    c.addObserver(&owner, notif::WindowClosed, [&](const QVariant &v) { closed = v.value<QObject *>(); });
    QTest::keyClick(win.get(), Qt::Key_Escape);
    // Checked without a wait: the key press has to have posted the notification, and the observer
    // to have run, by the time keyClick returns.
    EXPECT_EQ(aborts, 1);

    ASSERT_TRUE(connectTab(2));
    // close() returns true only if the window accepts the close event. A question to the user
    // would hold the test here, as nobody is there to answer it.
    EXPECT_TRUE(win->close());
    EXPECT_EQ(closed, win.get());
}

// Two countries: the spotter's and the spotted stations'.
struct TwoCountries : common::SpotResolver {
    // Goes by the first letters alone and ignores the date, so the result does not depend on a
    // country file. Any other call gets a default SpotCountry.
    common::SpotCountry getDXCC(const QString &call, const QDateTime &) override
    {
        common::SpotCountry c;
        if (call.startsWith(u'W'))
            c.dxcc = u"K"_s, c.cntry = u"United States"_s, c.cnt = u"NA"_s, c.adif = 291, c.cq = 5;
        else if (call.startsWith(u"DL"_s))
            c.dxcc = u"DL"_s, c.cntry = u"Germany"_s, c.cnt = u"EU"_s, c.adif = 230, c.cq = 14;
        return c;
    }
    bool checkIfOperationIsValid(const QString &, const QDateTime &, const common::SpotCountry &) override
    {
        return true;
    }
};

// One read of a node: spots with comments in ASCII, Latin-1 and UTF-8, spots
// whose frequency or time is none, and a line that is no text. The good
// spots all arrive, the others are dropped and the tab's status counts them.
TEST_F(WinDXClusterTest, SpotsThatCannotBeBelievedAreDroppedAndCounted)
{
    defaults->registerShippedDefaults();  // the band plan and the filters
    // The parser was built in SetUp, before these defaults were registered, so it has to be told
    // to read the bands and filters again.
    parser->qrgsInPrefsHaveChanged();
    parser->loadDxClusterPrefs();
    parser->setDx(std::make_shared<TwoCountries>());
    QList<common::OneDxSpotClass> spots;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewDxSpot, [&](const QVariant &v) {
        spots << v.value<common::OneDxSpotClass>();
    });
    ASSERT_TRUE(connectTab(1));
    // Builds a spot line in fixed columns: the frequency is padded to 8 and the comment to 31
    // characters. Padding never cuts, so a longer frequency such as "9999999999.0" pushes the rest
    // of its line to the right.
    const auto line = [](const char *qrg, const char *call, const QByteArray &note, const char *time) {
        return "DX de W1AW:      " + QByteArray(qrg).leftJustified(8) + ' ' + call + "       " +
               note.leftJustified(31) + time + "\r\n";
    };
    // The same accented letter comes once as the single byte E9 and once as the pair C3 A9. The
    // bytes 85 81 are neither valid UTF-8 nor printable Latin-1, so the fourth line counts as no
    // text.
    QByteArray read = line("14025.0", "DL1AAA", "TNX QSO", "1230Z") + line("14026.0", "DL1BBB", "caf\xe9 op", "1231Z") +
                      line("14027.0", "DL1CCC", "\xc3\xa9t\xc3\xa9 op", "1232Z") + line("14028.0", "DL1DDD", "\x85\x81", "1233Z");
    // "nan", "inf" and "1e5" are texts a number parser can accept, so the band check has to catch
    // what parsing lets through.
    for (const char *bad : {"abcde", "nan", "inf", "-14025.0", "9999999999.0", "1e5"})
        read += line(bad, "DL2BAD", "bad frequency", "1234Z");
    read += line("14029.0", "DL3BAD", "bad time", "9999Z");
    peers.last()->write(read);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return spots.size() >= 3; }));
    // Three spots are enough to end the wait above, but a bad one could still be on its way.
    // Emptying the parser's queue and then running the event loop lets it land before the lists
    // are compared.
    parser->waitForStatisticQueue();
    tvk::test::settleEvents(200);
    QStringList calls, notes;
    for (const auto &s : spots) {
        calls << common::OneDxSpotClass::stripMarks(s.dxCall);
        notes << s.note;
    }
    EXPECT_EQ(calls, QStringList({u"DL1AAA"_s, u"DL1BBB"_s, u"DL1CCC"_s}));
    EXPECT_TRUE(notes.value(1).contains(u"caf\u00e9"_s)) << notes.value(1).toStdString();
    EXPECT_TRUE(notes.value(2).contains(u"\u00e9t\u00e9"_s)) << notes.value(2).toStdString();
    auto *status = win->findChild<QLabel *>(u"droppedSpots1"_s);
    ASSERT_NE(status, nullptr);
    // 6 frequencies, 1 time and the 1 line that is no text make 8.
    EXPECT_EQ(status->text(), u"8 line(s) dropped"_s);
    EXPECT_EQ(status->toolTip(), u"Spots with no amateur-band frequency: 6\nSpots with no valid time: 1\n"
                                 u"Lines that are no text: 1"_s);
}

// A node that drops in the middle of a line: the half line went with that
// link, and the first line of the next one is read as it came.
TEST_F(WinDXClusterTest, AHalfLineOfALinkThatDroppedIsNotPutBeforeTheNextLinksText)
{
    defaults->registerShippedDefaults();
    parser->qrgsInPrefsHaveChanged();
    parser->loadDxClusterPrefs();
    parser->setDx(std::make_shared<TwoCountries>());
    QStringList calls;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewDxSpot, [&](const QVariant &v) {
        calls << common::OneDxSpotClass::stripMarks(v.value<common::OneDxSpotClass>().dxCall);
    });
    ASSERT_TRUE(connectTab(1));
    peers.last()->write("DX de W1AW:      14025.0  W1");
    // Seeing the fragment in the terminal proves that the window has read it before the link goes
    // down. Without this wait the test could pass with nothing left over to carry across.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return win->textClusterOut(1)->toPlainText().contains(u"14025.0  W1"_s); }));
    peers.last()->disconnectFromHost();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !win->session().connection(1).isConnected(); }));

    // A click on a disabled button is lost, so the reconnect waits until the button can be used
    // again.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return win->buttonConnect(1)->isEnabled(); }));
    QTest::mouseClick(win->buttonConnect(1), Qt::LeftButton);
    // The socket of the first link is still in peers, so connectTab's check for a non-empty list
    // would pass too early; the second entry is what counts here.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return win->session().connection(1).isConnected() && peers.size() == 2; }));
    peers.last()->write("DX de W1AW:      7010.0   DL1AAA       cq                             1230Z\r\n");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !calls.isEmpty(); }));
    parser->waitForStatisticQueue();
    tvk::test::settleEvents(200);
    EXPECT_EQ(calls, QStringList{u"DL1AAA"_s});
}

// A node that sends megabytes without a line end: the window answers
// throughout, memory stays put, the over-long lines are dropped with one
// red line, and the first whole line after them is read as usual.
TEST_F(WinDXClusterTest, NodeThatNeverEndsALineIsDroppedWithOneLine)
{
    constexpr qsizetype kFlood = 8 * 1024 * 1024;
    std::atomic<bool> go{false};
    // The handler runs on the peer's own thread, so sending does not depend on the event loop
    // being measured. It holds go by reference, which is why go is atomic and declared before
    // node: it is then destroyed after it.
    auto node = test::ThreadedPeer::listen([&go](int fd, test::ThreadedPeer &peer) {
        while (!go && !peer.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QByteArray block(64 * 1024, 'A');
        // Each line is 128 blocks of 64 KiB, that is 8 MiB. Two of them are needed to show that
        // the notice appears once and not once per line.
        for (int line = 0; line < 2; ++line) {
            for (qsizetype sent = 0; sent < kFlood; sent += block.size())
                if (!peer.writeAll(fd, block))
                    return;
            peer.writeAll(fd, "\r\n");
        }
        peer.writeAll(fd, "To ALL de DL1ABC: after the flood\r\n");
        peer.readUntil(fd, "\x01");  // the link stays up until the test ends
    });
    ASSERT_TRUE(node);
    saveClusterAddresses({ClusterAddress(u"Local"_s, u"127.0.0.1"_s, server.serverPort(), u"DL1ABC"_s, QString()),
                          ClusterAddress(u"Flood"_s, u"127.0.0.1"_s, node->port(), u"DL1ABC"_s, QString())},
                         *defaults);
    defaults->setString(u"DxClusterUsedName_2"_s, u"Flood"_s);
    auto &center = platform::NotificationCenter::defaultCenter();
    // The window read its addresses when it was built, so it has to be told about the new entry
    // and the name chosen for connection 2.
    center.post(notif::DxPrefsForTerminalChanged);
    QStringList anns;
    center.addObserver(&owner, notif::NewDxAnn, [&](const QVariant &v) { anns << v.toString(); });

    win->tabView()->setCurrentIndex(1);
    QTest::mouseClick(win->buttonConnect(2), Qt::LeftButton);
    // connectTab cannot be used: this link goes to node, so it never appears in peers.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return win->session().connection(2).isConnected(); }));
    QTest::qWait(100);  // the window has drawn the connection
    // Started after the connection has settled and before go is set, so the figures cover the
    // whole flood and little else.
    test::MainLoopWatch watch;
    go = true;
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !anns.isEmpty(); }, 120000));
    EXPECT_TRUE(anns.first().startsWith(u"To ALL de DL1ABC: after the flood"_s));
    EXPECT_EQ(anns.size(), 1);
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
    ASSERT_TRUE(tvk::test::waitUntil(
        [&] { return win->textClusterOut(2)->toPlainText().contains(u"was dropped"_s); }));
    const QString terminal = win->textClusterOut(2)->toPlainText();
    EXPECT_EQ(terminal.count(u"was dropped"_s), 1) << "said once";
    // Two flood lines take at most one cap each; the third leaves room for the connection message,
    // the notice and the announcement.
    EXPECT_LT(terminal.size(), 3 * kClusterTerminalMaxLine) << "the terminal shows each line up to its cap";
}

} // namespace
