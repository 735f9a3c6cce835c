// The real WSJT-X (Debian package) under Xvfb with its rig set to "DX Lab
// Suite Commander" at our server: the dial frequency it reports in its UDP
// Status is the one we serve. Skipped when wsjtx is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>

#include "common/OneDxSpotClass.h"
#include "network/DxLabTcpServer.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using tvk::test::waitUntil;

namespace {

quint16 wsjtxFreePort() { return test::freePort(); }

TEST(WsjtxCommanderPeer, reportsTheDialFrequencyWeServe)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wsjtx")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "skipped: wsjtx or Xvfb not found";
    QTemporaryDir dir;
    QUdpSocket status;
    ASSERT_TRUE(status.bind(QHostAddress::LocalHost, 0));
    const quint16 catPort = wsjtxFreePort();
    auto &d = platform::UserDefaults::standard();
    d.setObject("UdpWsjtCatPort", QString::number(catPort));
    d.setBool("TrxUseCat", true);
    network::DxLabTcpServer server;
    // What WSJT-X asks the radio to do comes out as tuning requests.
    QList<common::OneDxSpotClass> tuned;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SetTrx, [&](const QVariant &v) {
        tuned << v.value<common::OneDxSpotClass>();
    });
    platform::NotificationCenter::defaultCenter().post(notif::NewFrequencyFromTrx, 10136.0);
    platform::NotificationCenter::defaultCenter().post(notif::NewModeFromTrxForFldigi, QStringLiteral("PKTUSB"));
    server.startServer();
    ASSERT_TRUE(server.isListening());

    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QFile ini(dir.filePath(QStringLiteral("config/WSJT-X.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Configuration]\nMyCall=N0CALL\nMyGrid=JO40\nRig=DX Lab Suite Commander\nCATNetworkPort=127.0.0.1:" +
              QByteArray::number(catPort) + "\nPTTMethod=PTT_method_CAT\nPolling=1\nUDPServer=127.0.0.1\nUDPServerPort=" +
              QByteArray::number(status.localPort()) + "\nAcceptUDPRequests=true\n");
    ini.close();

    QProcess wsjtx;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("HOME", dir.path());
    // Its instance lock lives in the temporary folder: a private one, so that
    // other WSJT-X instances on this machine do not stop it with a question.
    env.insert("TMPDIR", dir.path());
    wsjtx.setProcessEnvironment(env);
    wsjtx.setStandardOutputFile(dir.filePath("wsjtx.out"));
    wsjtx.setStandardErrorFile(dir.filePath("wsjtx.out"));
    wsjtx.start(QStringLiteral("setsid"),
                {QStringLiteral("bash"), test::sourceDir() + QStringLiteral("/tests/support/xvfb.sh"), QStringLiteral("wsjtx")});
    ASSERT_TRUE(wsjtx.waitForStarted(5000));

    quint64 dialHz = 0;
    const bool heard = waitUntil(
        [&] {
            while (status.hasPendingDatagrams()) {
                const QByteArray datagram = status.receiveDatagram().data();
                const auto header = network::readWsjtHeader(datagram);
                if (header && header->type == quint32(network::WsjtMessageType::Status)) {
                    const network::WsjtStatus s = network::readStatus(datagram);
                    if (s.dialFrequency)
                        dialHz = s.dialFrequency;
                }
            }
            return dialHz == 10136000;
        },
        test::kPeerDeadlineMs);
    const qint64 group = wsjtx.processId();
    ::kill(-pid_t(group), SIGTERM);
    if (!wsjtx.waitForFinished(5000)) {
        ::kill(-pid_t(group), SIGKILL);
        wsjtx.waitForFinished(2000);
    }
    d.removeObject("UdpWsjtCatPort");
    d.removeObject("TrxUseCat");
    EXPECT_TRUE(heard) << "wsjtx sent no Status with our dial within " << test::kPeerDeadlineMs / 1000 << " s";
    EXPECT_EQ(dialHz, 10136000u);
    // On start it sets its own dial on the band it found.
    ASSERT_FALSE(tuned.isEmpty());
    EXPECT_EQ(tuned.last().note, "WSJT");
    EXPECT_NEAR(tuned.last().qrg, 10136.0, 1.0);
}

} // namespace
