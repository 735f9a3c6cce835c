// The cluster window offscreen against a fake node on 127.0.0.1: typed and
// forwarded commands, macros, the terminal and its clean-up, closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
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
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using namespace Qt::StringLiterals;

namespace {

struct QuietNotifier : common::DesktopNotifier {
    void notify(const QString &, const QString &) override {}
};

struct WinDXClusterTest : ::testing::Test {
    QTemporaryDir dir;
    test::TempLogbook book;
    std::unique_ptr<platform::UserDefaults> defaults = platform::UserDefaults::atPath(dir.filePath(u"w.ini"_s));
    QTcpServer server;
    QList<QTcpSocket *> peers;
    QByteArray received;
    std::unique_ptr<WinDX_Cluster_Controller> win;
    QObject owner;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                peers << s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
            }
        });
        saveClusterAddresses({ClusterAddress(u"Local"_s, u"127.0.0.1"_s, server.serverPort(), u"DL1ABC"_s, QString())},
                             *defaults);
        QStringList commands = {u"<Call> <Grid4>"_s, u"sh/dx <Call><TX>"_s, u"x"_s};
        while (commands.size() < 8)
            commands << QString();
        defaults->setObject(u"DX_Macro_Commands"_s, commands);
        defaults->setObject(u"DX_Macro_Captions"_s,
                            QStringList{u"Call"_s, u"ShDx"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s});
        WinDX_Cluster_Controller::Dependencies deps;
        deps.defaults = defaults.get();
        deps.parser = std::make_shared<common::MyFunctions>(defaults.get());
        deps.log = std::make_shared<logbook::LogModel>(book.path);
        deps.notifier = std::make_shared<QuietNotifier>();
        deps.dxDbPath = dir.filePath(u"dx.db"_s);
        win = std::make_unique<WinDX_Cluster_Controller>(deps);
        win->show();
    }
    void TearDown() override
    {
        win.reset();
    }
    bool connectTab(int index)
    {
        win->tabView()->setCurrentIndex(index - 1);
        QTest::mouseClick(win->buttonConnect(index), Qt::LeftButton);
        return tvk::test::waitUntil([&] { return win->session().connection(index).isConnected() && !peers.isEmpty(); });
    }
};

TEST_F(WinDXClusterTest, SetsUpFromSettings)
{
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
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received == "sh/dx\n"; }));

    platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, u"dx 14025.0 K1ABC tnx \r\n"_s);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received.endsWith("dx 14025.0 K1ABC tnx \r\n"); }));

    // Connection 1 is down: its text is dropped without a word.
    win->tabView()->setCurrentIndex(0);
    received.clear();
    platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, u"dropped\n"_s);
    QTest::keyClicks(win->textClusterIn(1), u"dropped too"_s);
    QTest::keyClick(win->textClusterIn(1), Qt::Key_Return);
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

    QTest::mouseClick(win->macroButton(10), Qt::LeftButton);
    EXPECT_EQ(win->textClusterIn(3)->text(), u"VP8LP GD18"_s);
    EXPECT_EQ(win->textClusterIn(3)->cursorPosition(), 10);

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

    win->textClusterOut(4)->setPlainText(QString(100000, u'a'));
    win->cleanupTerminals();
    EXPECT_EQ(win->textClusterOut(4)->toPlainText().size(), 100000);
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
    EXPECT_EQ(aborts, 1);

    ASSERT_TRUE(connectTab(2));
    EXPECT_TRUE(win->close());
    EXPECT_EQ(closed, win.get());
}

// A node that sends megabytes without a line end: the window answers
// throughout, memory stays put, the over-long lines are dropped with one
// red line, and the first whole line after them is read as usual.
TEST_F(WinDXClusterTest, NodeThatNeverEndsALineIsDroppedWithOneLine)
{
    constexpr qsizetype kFlood = 8 * 1024 * 1024;
    std::atomic<bool> go{false};
    auto node = test::ThreadedPeer::listen([&go](int fd, test::ThreadedPeer &peer) {
        while (!go && !peer.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QByteArray block(64 * 1024, 'A');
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
    center.post(notif::DxPrefsForTerminalChanged);
    QStringList anns;
    center.addObserver(&owner, notif::NewDxAnn, [&](const QVariant &v) { anns << v.toString(); });

    win->tabView()->setCurrentIndex(1);
    QTest::mouseClick(win->buttonConnect(2), Qt::LeftButton);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return win->session().connection(2).isConnected(); }));
    QTest::qWait(100);  // the window has drawn the connection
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
    EXPECT_LT(terminal.size(), 3 * kClusterTerminalMaxLine) << "the terminal shows each line up to its cap";
}

} // namespace
