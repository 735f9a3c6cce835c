// The real WSJT-X (Debian package) under Xvfb with its rig set to "DX Lab
// Suite Commander" at our server: the dial frequency it reports in its UDP
// Status is the one we serve, and its Tune holds the transmitter of a radio
// the program drives by CI-V. Skipped when wsjtx is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>

#include "common/OneDxSpotClass.h"
#include "common/PttClaim.h"
#include "network/DxLabTcpServer.h"
#include "network/NetClock.h"
#include "network/PeerProgram.h"
#include "network/PeerPtt.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"
#include "WsjtxPeer.h"

using namespace tvk;
using tvk::test::waitUntil;

namespace {

quint16 wsjtxFreePort() { return test::freePort(); }

// The process of that name in the process group (0 when there is none).
pid_t programInGroup(pid_t group, const QString &name)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid pgrp ...
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype open = line.indexOf(u'('), close = line.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.value(2).toInt() == group)
            return pid;
    }
    return 0;
}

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

// WSJT-X's Tune through our WSJT-X server, the radio an IC-7300 that the
// program drives by CI-V and that has transmitted before (so its last report
// says "not keyed"): WSJT-X reads the transmit state back every few
// milliseconds and gives up its Tune on an OFF; the transmitter stays keyed.
// WSJT-X, keying by its UDP Status as well, killed then leaves it unkeyed
// as its link closes.
TEST(WsjtxCommanderPeer, aTuneOnARadioDrivenByCivHolds)
{
    for (const char *tool : {"wsjtx", "Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "skipped: " << tool << " not found";
    QTemporaryDir dir;
    auto &d = platform::UserDefaults::standard();
    test::FakeCivRadio radio(0x94);
    ASSERT_TRUE(radio.servePty());
    const QVariantMap settings = {{"TrxUseCat", true},          {"TrxName", "IC-7300"},
                                  {"TrxManufacturer", "Icom"},  {"TrxInterfaceIndex", 0},
                                  {"TrxSerialPort", radio.slavePath()}, {"IcomAddress", 0x94},
                                  {"TrxPttForFldigiIdx", 1},    {"UdpWsjtCatPort", QString::number(wsjtxFreePort())}};
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        d.setObject(it.key(), it.value());
    const auto forget = qScopeGuard([&] {
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            d.removeObject(it.key());
    });
    rig::TrcvrMaster controller;
    controller.setTrxNumber(1);
    controller.setIsActiveTrx(true);
    controller.setup();
    ASSERT_TRUE(controller.linkIsOpen());
    network::DxLabTcpServer server;
    server.startServer();
    ASSERT_TRUE(server.isListening());

    // A transmission before: the radio has told "keyed", then "not keyed".
    QList<bool> reports;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::Trx1PttIsOn,
                                                              [&](const QVariant &v) { reports << v.toBool(); });
    {
        common::PttClaim earlier;
        ASSERT_TRUE(earlier.key(true));
        ASSERT_TRUE(waitUntil([&] { return reports == QList<bool>{true}; }, test::kPeerDeadlineMs));
    }
    ASSERT_TRUE(waitUntil([&] { return reports == (QList<bool>{true, false}); }, test::kPeerDeadlineMs));

    QUdpSocket status;
    ASSERT_TRUE(status.bind(QHostAddress::LocalHost, 0));
    // Its UDP Status keys too, as with "UdbWsjtPtt" on: one program keying
    // by two roads at once.
    network::PeerPtt statusPtt(network::NetClock::system());
    quint64 dialHz = 0;
    bool statusKeyed = false;
    QObject::connect(&status, &QUdpSocket::readyRead, &status, [&] {
        while (status.hasPendingDatagrams()) {
            const QNetworkDatagram d = status.receiveDatagram();
            const auto header = network::readWsjtHeader(d.data());
            if (!header || header->type != quint32(network::WsjtMessageType::Status))
                continue;
            const network::WsjtStatus s = network::readStatus(d.data());
            if (s.dialFrequency)
                dialHz = s.dialFrequency;
            statusKeyed = statusKeyed || s.transmitting;
            const QHostAddress from = d.senderAddress();
            const quint16 port = quint16(d.senderPort());
            statusPtt.key(QStringLiteral("%1:%2").arg(from.toString()).arg(port), s.transmitting != 0,
                          [&] { return network::peerProgram(from, port, network::PeerTransport::Udp); });
        }
    });
    QProcess wsjtx;
    ASSERT_NO_FATAL_FAILURE(test::startWsjtxOnCommander(wsjtx, dir.path(), server.listeningPort(), status.localPort()));
    const auto endWsjtx = qScopeGuard([&] { test::endWsjtx(wsjtx); });
    ASSERT_TRUE(waitUntil([&] { return dialHz == 14074000; }, test::kPeerDeadlineMs))
        << "wsjtx never followed the radio";
    QFile displayFile(dir.filePath(QStringLiteral("display")));
    ASSERT_TRUE(displayFile.open(QIODevice::ReadOnly));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(displayFile.readAll()).trimmed());
    // Alt+T is its Tune button; a press may be lost while the window starts.
    const auto pressTune = [&] {
        QProcess xdotool;
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                   QStringLiteral("by K1JT"), QStringLiteral("windowfocus"),
                                                   QStringLiteral("--sync"), QStringLiteral("key"),
                                                   QStringLiteral("alt+t")});
        xdotool.waitForFinished(10000);
    };
    bool keyed = false;
    for (int tries = 0; tries < 10 && !keyed; ++tries) {
        pressTune();
        keyed = waitUntil([&] { return radio.ptt; }, 5000);
    }
    ASSERT_TRUE(keyed) << "Tune never keyed the radio";
    ASSERT_TRUE(waitUntil([&] { return statusKeyed; }, test::kPeerDeadlineMs)) << "no Status told the Tune";
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 3000 && radio.ptt)
        test::settleEvents(20);
    EXPECT_GE(held.elapsed(), 3000) << "WSJT-X's Tune was cut";

    // WSJT-X killed while it tunes: the radio is unkeyed.
    const pid_t group = pid_t(wsjtx.processId());
    const pid_t program = programInGroup(group, QStringLiteral("wsjtx"));
    ASSERT_GT(program, 0);
    ::kill(program, SIGKILL);
    QElapsedTimer sinceKill;
    sinceKill.start();
    // Its link closes at once; its Status road alone would hold 20 s.
    EXPECT_TRUE(waitUntil([&] { return !radio.ptt; }, 2000)) << "left keyed by a dead WSJT-X";
    RecordProperty("unkeyedAfterMs", int(sinceKill.elapsed()));
    // Its decoder (jt9) and display end with the rest of its group.
    ::kill(-group, SIGTERM);
    wsjtx.waitForFinished(10000);
}

} // namespace
