#pragma once
// The real WSJT-X (Debian package) under Xvfb, with its rig set to "DX Lab
// Suite Commander" at our server and its UDP messages sent to a socket of the
// test: what the cross-checks against our Commander server share.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <csignal>

#include "network/WsjtCodec.h"
#include "support/TestSupport.h"

namespace tvk::test {

// Starts WSJT-X in a process group of its own, in the home `home` (a folder
// of the test's own), its rig the Commander at 127.0.0.1:`catPort`, its UDP
// messages to 127.0.0.1:`udpPort`. Call it under ASSERT_NO_FATAL_FAILURE.
inline void startWsjtxOnCommander(QProcess &wsjtx, const QString &home, quint16 catPort, quint16 udpPort)
{
    QDir(home).mkpath(QStringLiteral("config"));
    QFile ini(home + QStringLiteral("/config/WSJT-X.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Configuration]\nMyCall=N0CALL\nMyGrid=JO40\nRig=DX Lab Suite Commander\nCATNetworkPort=127.0.0.1:" +
              QByteArray::number(catPort) + "\nPTTMethod=PTT_method_CAT\nPolling=1\nUDPServer=127.0.0.1\nUDPServerPort=" +
              QByteArray::number(udpPort) + "\nAcceptUDPRequests=true\n");
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
    env.insert("XDG_DATA_HOME", home + QStringLiteral("/data"));
    env.insert("HOME", home);
    // On the display of its own, whatever platform the test itself runs on.
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Its instance lock lives in the temporary folder: a private one, so that
    // other WSJT-X instances on this machine do not stop it with a question.
    env.insert("TMPDIR", home);
    wsjtx.setProcessEnvironment(env);
    wsjtx.setStandardOutputFile(home + QStringLiteral("/wsjtx.out"));
    wsjtx.setStandardErrorFile(home + QStringLiteral("/wsjtx.out"));
    // Its display is written to "display" in the home, for xdotool.
    wsjtx.start(QStringLiteral("setsid"),
                {QStringLiteral("bash"), sourceDir() + QStringLiteral("/tests/support/xvfb.sh"), QStringLiteral("bash"),
                 QStringLiteral("-c"), QStringLiteral("echo \"$DISPLAY\" > \"$0/display\"; exec wsjtx"), home});
    ASSERT_TRUE(wsjtx.waitForStarted(5000));
}

// WSJT-X and its X server ended: the whole process group, killed where it
// does not end when asked.
inline void endWsjtx(QProcess &wsjtx)
{
    // None when it ended already (and kill(0) would end this test's own group).
    if (const qint64 group = wsjtx.processId(); group > 0) {
        ::kill(-pid_t(group), SIGTERM);
        if (!wsjtx.waitForFinished(5000)) {
            ::kill(-pid_t(group), SIGKILL);
            wsjtx.waitForFinished(2000);
        }
    }
    // Its temporary folder is its home (see startWsjtxOnCommander).
    removeSharedMemoryLeftIn(wsjtx.processEnvironment().value(QStringLiteral("TMPDIR")));
}

// Reads the datagrams waiting on `status`: `dialHz` becomes the last dial
// frequency a Status message of WSJT-X told.
inline void readWsjtxDial(QUdpSocket &status, quint64 &dialHz)
{
    while (status.hasPendingDatagrams()) {
        const QByteArray datagram = status.receiveDatagram().data();
        const auto header = network::readWsjtHeader(datagram);
        if (header && header->type == quint32(network::WsjtMessageType::Status))
            if (const network::WsjtStatus s = network::readStatus(datagram); s.dialFrequency)
                dialHz = s.dialFrequency;
    }
}

} // namespace tvk::test
