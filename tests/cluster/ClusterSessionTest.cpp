// The node list and its passwords, the node chosen per connection, the
// auto-connect boxes and sleep and wake, on nodes at 127.0.0.1 only.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include "cluster/ClusterSession.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using namespace Qt::StringLiterals;

namespace {

// Gives each test its own settings file and a local server that merely listens, which is enough
// for a connection to succeed.
struct SessionTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<platform::UserDefaults> defaults = platform::UserDefaults::atPath(dir.filePath(u"s.ini"_s));
    QTcpServer server;
    // No port is given, so the system picks a free one. The nodes read that port and must be built
    // after this step.
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }
    QList<ClusterAddress> nodes()
    {
        return {ClusterAddress(u"Alpha"_s, u"127.0.0.1"_s, server.serverPort(), u"DL1ABC"_s, u"s3cret"_s),
                ClusterAddress(u"Beta"_s, u"127.0.0.1"_s, server.serverPort(), QString(), QString())};
    }
};

// Saving splits a node in two: the password goes to the credential store and the rest to the
// settings. Loading joins them again, and a node without a password stays without one.
TEST_F(SessionTest, NodeListKeepsPasswordsOutOfTheSettings)
{
    ASSERT_TRUE(saveClusterAddresses(nodes(), *defaults));
    EXPECT_FALSE(defaults->dataForKey(u"ClusterAdressesNew"_s).contains("s3cret"));
    const auto loaded = loadClusterAddresses(*defaults);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].name, u"Alpha"_s);
    EXPECT_EQ(loaded[0].port(), server.serverPort());
    EXPECT_EQ(loaded[0].userName, u"DL1ABC"_s);
    EXPECT_EQ(loaded[0].password, u"s3cret"_s);
    EXPECT_TRUE(loaded[1].password.isEmpty());
}

TEST_F(SessionTest, OldArchiveWithPasswordIsReadAndMovedIntoTheStore)
{
    const ClusterAddress old(u"Old"_s, u"127.0.0.1"_s, 7300, u"DL1ABC"_s, u"plain"_s);
    // Written straight to the settings, past saveClusterAddresses, so the archive still holds the
    // password in the old way.
    defaults->setData(u"ClusterAdressesNew"_s, platform::archivedDataWithList({&old}));
    // Loading also changes what is stored: it returns the password, moves it into the credential
    // store and rewrites the settings without it.
    const auto loaded = loadClusterAddresses(*defaults);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].password, u"plain"_s);
    EXPECT_FALSE(defaults->dataForKey(u"ClusterAdressesNew"_s).contains("plain"));
    EXPECT_EQ(platform::CredentialStore::shared().readPassword(kClusterCredentialService,
                                                               clusterCredentialAccount(old)),
              u"plain"_s);
}

TEST_F(SessionTest, UnreadableListGivesTheDefaultNode)
{
    defaults->setData(u"ClusterAdressesNew"_s, QByteArray("not an archive"));
    // Unreadable data gives an empty list, not a failure; the session then puts in one default
    // node.
    EXPECT_TRUE(loadClusterAddresses(*defaults).isEmpty());
    ClusterSession session(defaults.get());
    session.loadDxClusterPrefs();
    ASSERT_EQ(session.allClusterAddresses().size(), 1);
    EXPECT_EQ(session.allClusterAddresses()[0].portnumber, 7300);
    // Connections are numbered from 1 to 4, nodes from 0.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(session.selectedNode(i), 0);
        EXPECT_FALSE(session.connection(i).isConnected());
    }
}

TEST_F(SessionTest, StoredNamesChooseNodesAndUnknownNamesFallBack)
{
    saveClusterAddresses(nodes(), *defaults);
    // Three situations in one load: connection 2 names a known node, connection 3 an unknown one,
    // and connection 1 none.
    defaults->setString(u"DxClusterUsedName_2"_s, u"Beta"_s);
    defaults->setString(u"DxClusterUsedName_3"_s, u"Gamma"_s);
    ClusterSession session(defaults.get());
    QStringList red;
    // Connected before the settings are loaded, because the message about the missing node is sent
    // during loading.
    QObject::connect(&session, &ClusterSession::terminalText, [&](int i, const QString &t, ClusterTextColor c) {
        if (c == ClusterTextColor::Red)
            red << u"%1:%2"_s.arg(i).arg(t);
    });
    session.loadDxClusterPrefs();
    EXPECT_EQ(session.selectedNode(1), 0);
    EXPECT_EQ(session.selectedNode(2), 1);
    EXPECT_EQ(session.connection(2).node().name, u"Beta"_s);
    EXPECT_EQ(session.selectedNode(3), 0);
    // The fallback is written back, so "Gamma" doesn't cause the same message at the next start.
    EXPECT_EQ(defaults->stringForKey(u"DxClusterUsedName_3"_s), u"Alpha"_s);
    // Connection 1 uses the key without a number.
    EXPECT_EQ(defaults->stringForKey(u"DxClusterUsedName"_s), u"Alpha"_s);
    EXPECT_EQ(red, QStringList{u"3:DX cluster named 'Gamma' not found!\n"_s});

    // The first argument is the connection and the second the position in the node list.
    session.popSelectDxClusterChanged(4, 1);
    EXPECT_EQ(session.connection(4).node().name, u"Beta"_s);
    EXPECT_EQ(defaults->stringForKey(u"DxClusterUsedName_4"_s), u"Beta"_s);
    session.popSelectDxClusterChanged(4, 7);  // not in the list: nothing
    EXPECT_EQ(session.selectedNode(4), 1);
}

// Follows connection 2 through the box, sleep, wake and a second session, while connection 1 must
// stay closed throughout.
TEST_F(SessionTest, AutoConnectBoxConnectsAndSleepDisconnects)
{
    saveClusterAddresses(nodes(), *defaults);
    // The doubled backslash makes this a backslash followed by the letter n, not a line feed; the
    // session hands the text back unchanged.
    defaults->setString(u"DxClusterLogInCommand"_s, u"sh/dx\\nset/name Tom"_s);
    ClusterSession session(defaults.get());
    session.loadDxClusterPrefs();
    EXPECT_EQ(session.firstCommand(), u"sh/dx\\nset/name Tom"_s);
    // Ticking the box both stores the flag and starts the connection, which completes later in the
    // event loop.
    session.checkAutoConnectChanged(2, true);
    EXPECT_EQ(defaults->objectForKey(u"DxClusterAutoLogIn_2"_s).toInt(), 1);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return session.connection(2).isConnected(); }));
    EXPECT_TRUE(session.sendText(2, u"hi\n"_s));
    // Sending on a closed connection reports false.
    EXPECT_FALSE(session.sendText(1, u"hi\n"_s));

    session.receiveSleepNotif();
    // Sleep closes the connection before the call returns, whereas waking needs a wait.
    EXPECT_FALSE(session.connection(2).isConnected());
    session.receiveWakeNotif();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return session.connection(2).isConnected(); }));
    EXPECT_FALSE(session.connection(1).isConnected());

    // A stored auto-login flag connects when the settings are loaded.
    ClusterSession second(defaults.get());
    second.loadDxClusterPrefs();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return second.connection(2).isConnected(); }));
    // The second session shares the settings, where just connection 2 has its flag set.
    EXPECT_FALSE(second.connection(1).isConnected());
}

} // namespace
