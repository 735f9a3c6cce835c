// Debian's tqsl as a peer (skipped when it is not installed): the argument
// list the uploads hand it is one it accepts, and the statuses it ends with
// are the ones the uploads turn into messages. Without a display it runs
// on a display of its own; its own folder is a private one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#include "services/TqslRunner.h"
#include "support/TestSupport.h"

using tvk::services::TqslRunner;

namespace {

struct TqslRun {
    int status = -1;
    QString output;
};

TqslRun runTqsl(const QStringList &arguments, const QString &home)
{
    const QString tqsl = QStandardPaths::findExecutable(QStringLiteral("tqsl"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TQSLDIR"), QDir(home).filePath(QStringLiteral(".tqsl")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        p.start(QStringLiteral("bash"),
                QStringList{tvk::test::sourceDir() + QStringLiteral("/tests/support/xvfb.sh"), tqsl} + arguments);
    else
        p.start(tqsl, arguments);
    if (!p.waitForFinished(tvk::test::kPeerDeadlineMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace

TEST(TqslPeer, EndsWithTheStatusesTheUploadsExplain)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tqsl")).isEmpty())
        GTEST_SKIP() << "tqsl is not installed";
    if (qEnvironmentVariableIsEmpty("DISPLAY") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "no display and no Xvfb";
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".tqsl")));
    // One station location, no certificate for it.
    QFile stations(QDir(home.path()).filePath(QStringLiteral(".tqsl/station_data")));
    ASSERT_TRUE(stations.open(QIODevice::WriteOnly));
    stations.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StationDataFile>\n"
                   "  <StationData name=\"Home\">\n    <CALL>QQ9TVK</CALL>\n    <DXCC>230</DXCC>\n  </StationData>\n"
                   "</StationDataFile>\n");
    stations.close();
    const QString missing = QDir(home.path()).filePath(QStringLiteral("missing/lotw.adi"));
    const QString diagnostics = QDir(home.path()).filePath(QStringLiteral("diagnostics.txt"));
    struct Case {
        const char *location;
        int status;
        const char *finalStatus;
    } cases[] = {
        // A location TQSL does not know: refused as a command-line fault.
        {"Nowhere", 10, "Command Syntax Error(10)"},
        // A known location without a certificate: nothing signed, whatever the file.
        {"Home", 8, "(8)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        const QStringList args = TqslRunner::arguments(missing, QLatin1String(c.location), diagnostics);
        ASSERT_FALSE(args.join(QLatin1Char(' ')).contains(QLatin1String(" -p")));
        const TqslRun run = runTqsl(args, home.path());
        EXPECT_EQ(run.status, c.status) << qPrintable(run.output.right(2000));
        EXPECT_TRUE(run.output.contains(QLatin1String(c.finalStatus))) << qPrintable(run.output.right(2000));
        EXPECT_NE(TqslRunner::exitText(run.status), QStringLiteral("Unknown status"));
    }
    EXPECT_EQ(TqslRunner::exitText(10), QStringLiteral("Command syntax error"));

    // The uploads' own run: without a certificate tqsl ends with 8, and the
    // message carries its reason beside the status's text. The program is
    // run through a small script that gives it the private home (and a
    // display when there is none).
    const QString wrapper = QDir(home.path()).filePath(QStringLiteral("tqsl-here"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    const QString tqsl = QStandardPaths::findExecutable(QStringLiteral("tqsl"));
    // The display of its own as above: xvfb-run -a may pick the number another test takes at the same moment.
    const QString launch = qEnvironmentVariableIsEmpty("DISPLAY")
                               ? QStringLiteral("bash \"%1/tests/support/xvfb.sh\" \"%2\"").arg(tvk::test::sourceDir(), tqsl)
                               : QStringLiteral("\"%1\"").arg(tqsl);
    script.write(QStringLiteral("#!/bin/sh\nHOME=\"%1\" exec %2 \"$@\"\n").arg(home.path(), launch).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TqslRunner runner;
    std::optional<tvk::services::TqslResult> result;
    ASSERT_TRUE(runner.start(wrapper, QDir(home.path()).filePath(QStringLiteral(".tqsl")), QStringLiteral("Home"),
                             QStringLiteral("<call:5>QQ1AA <band:3>20m <mode:2>CW <qso_date:8>20240101 "
                                            "<time_on:4>1200 <eor>\n"),
                             [&](const tvk::services::TqslResult &r) { result = r; }));
    QElapsedTimer waited;
    waited.start();
    while (!result && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_TRUE(result.has_value()) << "tqsl did not end";
    EXPECT_EQ(result->exitStatus, 8);
    EXPECT_TRUE(result->informative.startsWith(QLatin1String("All QSOs were duplicates or out of date range\n\n")))
        << qPrintable(result->informative);
    EXPECT_TRUE(result->informative.contains(QLatin1String("no valid callsign certificates for callsign QQ9TVK")))
        << qPrintable(result->informative);
}
