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
#include "WsjtxPeer.h"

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

    QProcess wsjtx;
    ASSERT_NO_FATAL_FAILURE(test::startWsjtxOnCommander(wsjtx, dir.path(), catPort, status.localPort()));

    quint64 dialHz = 0;
    const bool heard = waitUntil(
        [&] {
            test::readWsjtxDial(status, dialHz);
            return dialHz == 10136000;
        },
        test::kPeerDeadlineMs);
    test::endWsjtx(wsjtx);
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
