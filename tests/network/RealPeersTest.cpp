// WSJT-X, JTDX and JS8Call themselves as peers (Debian packages wsjtx, jtdx,
// js8call), run under xvfb-run with a configuration in a throw-away home that
// points their UDP server at the listener's port and uses no rig. Each is
// skipped when the program is not installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ListenerTestSupport.h"
#include "NetworkTestSupport.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

struct RealPeer {
    const char *program;
    const char *configFile;  // below ~/.config
    const char *key;         // the id it reports
    const char *configTemplate;
};

// %1: the listener's port.
const RealPeer kRealPeers[] = {
    {"wsjtx", "WSJT-X.ini", "WSJT-X",
     "[Configuration]\nUDPServer=127.0.0.1\nUDPServerPort=%1\nAcceptUDPRequests=true\nRig=None\nPTTMethod=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1eTransceiverFactory::PTTMethod\\0\\0\\0\\0\\fPTT_method_VOX)\n"},
    {"jtdx", "JTDX.ini", "JTDX",
     "[Configuration]\nUDPServer=127.0.0.1\nUDPServerPort=%1\nAcceptUDPRequests=true\nRig=None\n"},
    {"js8call", "JS8Call.ini", "JS8Call",
     "[Configuration]\nUDPServer=127.0.0.1\nUDPServerPort=%1\nUDPEnabled=true\nAcceptUDPRequests=true\nRig=None\n"},
};

class RealPeersTest : public ::testing::TestWithParam<RealPeer> {};

TEST_P(RealPeersTest, ChecksInReportsItsDialAndChecksOut)
{
    const RealPeer peer = GetParam();
    const QString exe = QStandardPaths::findExecutable(QLatin1String(peer.program));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (exe.isEmpty() || xvfb.isEmpty())
        GTEST_SKIP() << "skipped: " << peer.program << " or xvfb-run not installed";

    platform::UserDefaults::standard().registerShippedDefaults();
    test::ScopedSettings settings;
    settings.set("NetworkListenAddress", "127.0.0.1");
    settings.set("UdpWjstPort", test::freeUdpPort());
    settings.set("UdbWsjtFillDx", true);
    ManualNetClock clock;
    NetStationTable table(&clock);
    UdpListener::Hooks hooks;
    hooks.networkWindow = [&](bool) { return &table; };
    UdpListener listener(hooks, &clock);
    ASSERT_TRUE(waitUntil([&] { return listener.boundPort(UdpListener::Socket::Wsjt) != 0; }));

    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral(".config"));
    QFile config(home.filePath(QStringLiteral(".config/") + QLatin1String(peer.configFile)));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(peer.configTemplate).arg(listener.boundPort(UdpListener::Socket::Wsjt)).toUtf8());
    config.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("PULSE_SINK"), QStringLiteral("tavrikon_null"));
    // The programs keep an instance lock in the temporary folder: a private
    // one, or another instance on the machine stops them with a question.
    env.insert(QStringLiteral("TMPDIR"), home.path());
    program.setProcessEnvironment(env);
    program.start(xvfb, {QStringLiteral("-a"), exe});
    ASSERT_TRUE(program.waitForStarted());
    const bool checkedIn = waitUntil([&] {
        for (const auto &s : table.stations())
            if (s->dbName.startsWith(QLatin1String(peer.key)))
                return true;
        return false;
    }, 60000);
    EXPECT_TRUE(checkedIn);
    if (checkedIn) {
        EXPECT_TRUE(waitUntil([&] { return table.stations().first()->qrg > 0; }, 30000));
        EXPECT_FALSE(table.stations().first()->mode.isEmpty());
    }
    program.terminate();
    program.waitForFinished(20000);
    EXPECT_TRUE(waitUntil([&] { return table.logText().contains(QStringLiteral("checked out")); }, 10000));
    if (program.state() != QProcess::NotRunning)
        program.kill();
}

INSTANTIATE_TEST_SUITE_P(Programs, RealPeersTest, ::testing::ValuesIn(kRealPeers),
                         [](const auto &info) { return std::string(info.param.key).substr(0, 4) == "WSJT" ? std::string("wsjtx") : std::string(info.param.program); });

} // namespace
