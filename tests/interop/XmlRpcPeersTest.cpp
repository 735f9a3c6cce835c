// The real fldigi and flrig (Debian packages) under Xvfb on 127.0.0.1 ports,
// driven by our fldigi link and our flrig driver; Python's xmlrpc.client
// reads the programs back as an independent check. Each test is skipped
// ("skipped:") when its program is missing, and fails when its XML-RPC port
// stays shut past a generous deadline.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QNetworkDatagram>
#include <QTime>

#include <csignal>
#include <memory>
#include <cstdio>

#include "contestwindow/ContestMessages.h"
#include "contestwindow/ContestRttyPanel.h"
#include "network/DxLabTcpServer.h"
#include "network/Fldigi.h"
#include "network/SimpleXMLRPC.h"
#include "network/Udp.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/FlrigClient.h"
#include "rig/core/Scheduler.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "WsjtxPeer.h"

using namespace tvk;
using tvk::test::waitUntil;

namespace {

quint16 peerFreePort() { return test::freePort(); }

// Waits for the program's port (generously: a loaded machine starts it
// slowly) and says how long the start took.
bool peerPortAnswers(const char *program, quint16 port, int deadlineMs = test::kPeerDeadlineMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < deadlineMs) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(500)) {
            std::printf("%s opened its port in %.1f s\n", program, double(t.elapsed()) / 1000.0);
            return true;
        }
        QThread::msleep(200);
    }
    return false;
}

// A program started in its own process group under Xvfb; the whole group ends with it.
class PeerProgram {
public:
    bool start(const QStringList &commandLine, const QString &logFile)
    {
        m_process.setProgram(QStringLiteral("setsid"));
        m_process.setArguments(QStringList{QStringLiteral("bash"), test::sourceDir() + QStringLiteral("/tests/support/xvfb.sh")} +
                               commandLine);
        m_process.setStandardOutputFile(logFile);
        m_process.setStandardErrorFile(logFile);
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    ~PeerProgram()
    {
        const qint64 group = m_process.processId();
        if (group <= 0)
            return;
        ::kill(-pid_t(group), SIGTERM);
        if (!m_process.waitForFinished(5000)) {
            ::kill(-pid_t(group), SIGKILL);
            m_process.waitForFinished(2000);
        }
    }

    // The program dies at once, its whole group with it.
    void kill()
    {
        const qint64 group = m_process.processId();
        if (group > 0)
            ::kill(-pid_t(group), SIGKILL);
        m_process.waitForFinished(5000);
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

// The end of a peer's output, for a failure message.
QString lastLines(const QString &path, int count = 12)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(no output)");
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// Python's xmlrpc.client asking a program one method (text of the answer).
QString pythonAsks(quint16 port, const QString &method)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xmlrpc.client\n"
                            "p = xmlrpc.client.ServerProxy(sys.argv[1])\n"
                            "print(getattr(p, sys.argv[2])())"),
             QStringLiteral("http://127.0.0.1:%1").arg(port), method});
    if (!p.waitForFinished(test::kPeerDeadlineMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Python's xmlrpc.client making one call, such as "rig.set_split(1)".
void pythonCalls(quint16 port, const QString &call)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xmlrpc.client\n"
                            "p = xmlrpc.client.ServerProxy(sys.argv[1])\n"
                            "eval('p.' + sys.argv[2])"),
             QStringLiteral("http://127.0.0.1:%1").arg(port), call});
    if (!p.waitForFinished(test::kPeerDeadlineMs)) {
        p.kill();
        p.waitForFinished();
    }
}

struct PeerSettings {
    QStringList keys;
    void set(const QString &key, const QVariant &value)
    {
        platform::UserDefaults::standard().setObject(key, value);
        keys << key;
    }
    ~PeerSettings()
    {
        for (const auto &k : keys)
            platform::UserDefaults::standard().removeObject(k);
    }
};

struct PeerNotifications {
    QObject owner;
    QHash<QString, QVariant> last;
    explicit PeerNotifications(const QStringList &names)
    {
        for (const QString &n : names)
            platform::NotificationCenter::defaultCenter().addObserver(&owner, n,
                                                                      [this, n](const QVariant &v) { last[n] = v; });
    }
};

// fldigi under Xvfb with a configuration of its own (no first-start
// wizard) holding `settings`, its XML-RPC server on a free local port. An
// empty answer: it runs; otherwise why the test is skipped.
QString startFldigiPeer(PeerProgram &fldigi, const QTemporaryDir &dir, const QByteArray &settings, quint16 &port)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fldigi")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return QStringLiteral("skipped: fldigi, Xvfb or python3 not found");
    QFile defs(dir.filePath(QStringLiteral("fldigi_def.xml")));
    if (!defs.open(QIODevice::WriteOnly))
        return QStringLiteral("skipped: no configuration written");
    // No sound card: fldigi's audio goes to its file device. Started on the
    // machine's default device it was seen to crash when no card is there.
    const QByteArray audio = settings.contains("<AUDIOIO>") ? QByteArray() : QByteArray("<AUDIOIO>3</AUDIOIO>\n");
    defs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FLDIGI_DEFS>\n<MYCALL>N0CALL</MYCALL>\n" + audio +
               settings + "</FLDIGI_DEFS>\n");
    defs.close();
    port = peerFreePort();
    if (!fldigi.start({QStringLiteral("fldigi"), QStringLiteral("--home-dir"), dir.path(), QStringLiteral("--config-dir"),
                       dir.path(), QStringLiteral("--xmlrpc-server-address"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--xmlrpc-server-port"), QString::number(port)},
                      dir.filePath(QStringLiteral("fldigi.out"))))
        return QStringLiteral("skipped: fldigi did not start");
    if (!peerPortAnswers("fldigi", port))
        return QStringLiteral("fldigi's XML-RPC port did not open in %1 s").arg(test::kPeerDeadlineMs / 1000);
    // The port opens before fldigi has finished starting; our link gives a
    // request up after a second of waiting, so the test begins once fldigi
    // answers.
    if (!waitUntil([&] { return !pythonAsks(port, QStringLiteral("main.get_trx_state")).isEmpty(); },
                   test::kPeerDeadlineMs))
        return QStringLiteral("fldigi did not answer in %1 s").arg(test::kPeerDeadlineMs / 1000);
    return QString();
}

TEST(FldigiPeer, followsTunesAndIsFollowed)
{
    QTemporaryDir dir;
    PeerProgram fldigi;
    quint16 port = 0;
    // Rig control "by XML-RPC program", so that a follower's frequency and mode are taken.
    if (const QString why = startFldigiPeer(fldigi, dir, "<CHKUSEXMLRPCIS>1</CHKUSEXMLRPCIS>\n", port); !why.isEmpty()) {
        if (why.startsWith(QLatin1String("skipped:")))
            GTEST_SKIP() << qPrintable(why);
        FAIL() << qPrintable(why);
    }

    PeerSettings settings;
    settings.set("UseFldigiForCat", true);
    settings.set("FldigiHost", "127.0.0.1");
    settings.set("FldigiPort", QString::number(port));
    settings.set("FldigiPollInterval", 500);
    PeerNotifications seen({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::TrxIsAvailableNotif});
    {
        network::Fldigi link;
        ASSERT_TRUE(waitUntil([&] { return seen.last.contains(notif::NewModeFromTrx); }, test::kPeerDeadlineMs));
        EXPECT_EQ(seen.last.value(notif::TrxIsAvailableNotif).toInt(), 1);
        EXPECT_DOUBLE_EQ(seen.last.value(notif::NewFrequencyFromTrx).toDouble() * 1000.0,
                         pythonAsks(port, "main.get_frequency").toDouble());
        EXPECT_EQ(seen.last.value(notif::NewModeFromTrx).toString(),
                  network::Fldigi::logbookMode(pythonAsks(port, "rig.get_mode")));

        // A phone spot: fldigi's own mode list (no radio behind it) has the sidebands.
        common::OneDxSpotClass spot;
        spot.qrg = 7150.0;
        spot.xMode = 3;
        // Our link gives a request up when fldigi is busy for a second (a
        // loaded machine): the spot is clicked again until fldigi shows it.
        EXPECT_TRUE(waitUntil(
            [&] {
                if (!fldigi.running())
                    return true;
                platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
                return waitUntil([&] {
                    return pythonAsks(port, "main.get_frequency") == "7150000.0" && pythonAsks(port, "rig.get_mode") == "LSB";
                }, 10000);
            },
            test::kPeerDeadlineMs))
            << qPrintable(pythonAsks(port, "main.get_frequency") + QLatin1Char(' ') + pythonAsks(port, "rig.get_mode"));
        ASSERT_TRUE(fldigi.running()) << "fldigi ended during the test:\n" << qPrintable(lastLines(dir.filePath("fldigi.out")));
        EXPECT_TRUE(waitUntil([&] { return seen.last.value(notif::NewFrequencyFromTrx).toDouble() == 7150.0; },
                              test::kPeerDeadlineMs));
        EXPECT_TRUE(waitUntil([&] { return seen.last.value(notif::NewModeFromTrx).toString() == "SSB"; },
                              test::kPeerDeadlineMs));

    }

    // The logbook follows another radio and tells fldigi.
    settings.set("UseFldigiForCat", false);
    settings.set("SendTrxDataToFldigi", true);
    network::Fldigi follower;
    auto &c = platform::NotificationCenter::defaultCenter();
    // As above, the radio's report is repeated until fldigi shows it.
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!fldigi.running())
                return true;
            c.post(notif::NewFrequencyFromTrx, 10136.0);
            c.post(notif::NewModeFromTrxForFldigi, QStringLiteral("USB"));
            return waitUntil([&] {
                return pythonAsks(port, "main.get_frequency") == "10136000.0" && pythonAsks(port, "rig.get_mode") == "USB";
            }, 10000);
        },
        test::kPeerDeadlineMs))
        << qPrintable(pythonAsks(port, "main.get_frequency") + QLatin1Char(' ') + pythonAsks(port, "rig.get_mode"));
    ASSERT_TRUE(fldigi.running()) << "fldigi ended during the test:\n" << qPrintable(lastLines(dir.filePath("fldigi.out")));
    // fldigi's own answer rate, one request after the other.
    struct Counter : network::SimpleXMLRPCDelegate {
        int answers = 0;
        void simpleXMLRPCDidFinishWithData(network::SimpleXMLRPC *, const QVariant &) override { ++answers; }
        void simpleXMLRPCDidFailWithData(network::SimpleXMLRPC *, const QVariant &) override {}
        void simpleXMLRPCDidFailWithError(network::SimpleXMLRPC *, const network::XmlRpcError &) override {}
    } counter;
    network::SimpleXMLRPC poller(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                                 QStringLiteral("main.get_frequency"), QVariant(), &counter);
    poller.setCancelWhenFails(true);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        if (!poller.isBusy())
            poller.call();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    std::printf("fldigi answered %.0f calls per second\n", counter.answers * 1000.0 / double(t.elapsed()));
    EXPECT_GT(counter.answers, 0);
}

// The fake radio as its own process on a pseudo-terminal: its state file
// and its control fifo.
class FakeRadioProcess {
public:
    // Empty on success, else why the test is skipped.
    QString start(const QTemporaryDir &dir, const QStringList &extra = {})
    {
        const QString fake = QStringLiteral(TAVRIKON_FAKERADIO_PATH);
        if (fake.isEmpty())
            return QStringLiteral("skipped: the fake radio was not built");
        m_control = dir.filePath(QStringLiteral("ctl"));
        m_stateFile = dir.filePath(QStringLiteral("state.json"));
        if (QProcess::execute(QStringLiteral("mkfifo"), {m_control}) != 0)
            return QStringLiteral("skipped: no fifo");
        m_process.start(fake, QStringList{QStringLiteral("--protocol"), QStringLiteral("civ"), QStringLiteral("--state"),
                                          m_stateFile, QStringLiteral("--control"), m_control} + extra);
        QString ready;
        waitUntil(
            [&] {
                while (m_process.canReadLine() && !ready.startsWith("ready "))
                    ready = QString::fromUtf8(m_process.readLine()).trimmed();
                return ready.startsWith("ready ");
            },
            test::kPeerDeadlineMs);
        if (!ready.startsWith("ready "))
            return QStringLiteral("the fake radio did not start: ") + ready;
        m_pty = ready.section(' ', 1, 1);
        m_ctl.setFileName(m_control);
        m_ctl.open(QIODevice::WriteOnly);
        return QString();
    }
    ~FakeRadioProcess()
    {
        if (m_ctl.isOpen())
            tell("quit");
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    QString pty() const { return m_pty; }
    void tell(const QByteArray &line)
    {
        m_ctl.write(line + '\n');
        m_ctl.flush();
    }
    QJsonObject state() const
    {
        QFile f(m_stateFile);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    bool keyed() const { return state().value("ptt").toBool(); }

private:
    QProcess m_process;
    QString m_control, m_stateFile, m_pty;
    QFile m_ctl;
};

// flrig under Xvfb driving the fake IC-7300 (PTT by CAT), its XML-RPC port
// on 127.0.0.1.
class FlrigOnFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("flrig")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "skipped: flrig or Xvfb not found";
        platform::UserDefaults::standard().registerShippedDefaults();
        if (const QString why = radio.start(dir); !why.isEmpty()) {
            if (why.startsWith(QLatin1String("skipped:")))
                GTEST_SKIP() << qPrintable(why);
            FAIL() << qPrintable(why);
        }
        port = peerFreePort();
        QDir(dir.path()).mkpath(QStringLiteral("flrig"));
        const auto writePrefs = [&](const QString &name, const QByteArray &text) {
            QFile f(dir.filePath(QStringLiteral("flrig/") + name));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        ASSERT_TRUE(writePrefs("flrig.prefs", "; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n; application: "
                                              "flrig\nxcvr_name:IC-7300\nxml_port:" + QByteArray::number(port) +
                                                  "\nxmlport:" + QByteArray::number(port) + "\n"));
        ASSERT_TRUE(writePrefs("IC-7300.prefs", "; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n; application: "
                                                "IC-7300\nversion:1.4.7\nxcvr_serial_port:" + radio.pty().toUtf8() +
                                                    "\ncomm_baudrate:8\ncivadr:148\nptt_via_cat:1\nxmlport:" +
                                                    QByteArray::number(port) + "\n"));
        ASSERT_NO_FATAL_FAILURE(startFlrig(flrig));
        settings.set("TrxTcpHost", "127.0.0.1");
        settings.set("TrxTcpPort", port);
    }
    // flrig on the configuration above (again, after a kill).
    // flrig opens its port only once the radio has answered its first read,
    // which it does not repeat: a radio that stalled just then (a loaded
    // machine) leaves flrig at its "Transceiver not responding!" alert for
    // good, and only a new start helps.
    void startFlrig(PeerProgram &program)
    {
        constexpr int kStarts = 4;
        for (int start = 1;; ++start) {
            ASSERT_TRUE(program.start({QStringLiteral("flrig"), QStringLiteral("--config-dir"), dir.filePath("flrig") + "/"},
                                      dir.filePath(QStringLiteral("flrig.out"))));
            if (peerPortAnswers("flrig", port, test::kPeerDeadlineMs / 4))
                return;
            if (start == kStarts)
                FAIL() << "flrig's XML-RPC port did not answer in " << kStarts << " starts of "
                       << test::kPeerDeadlineMs / 4000 << " s:\n"
                       << qPrintable(lastLines(dir.filePath(QStringLiteral("flrig/debug_log.txt"))));
            program.kill();
        }
    }
    // Radio 1 as the program runs it through flrig: the controller, PTT by
    // CAT, Commander-compatible server on `cmdrPort` when given.
    std::unique_ptr<rig::TrcvrMaster> controllerThroughFlrig(quint16 cmdrPort = 0)
    {
        settings.set("TrxName", "flrig");
        settings.set("TrxManufacturer", "");
        settings.set("TrxPttForFldigiIdx", 1);
        settings.set("TrxCmdrStart", cmdrPort != 0);
        settings.set("TrxCmdrPort", cmdrPort);
        auto c = std::make_unique<rig::TrcvrMaster>();
        c->setTrxNumber(1);
        c->setIsActiveTrx(true);
        c->setup();
        // Until flrig has answered, the radio is out of reach: a keying is refused.
        EXPECT_TRUE(waitUntil([&] { return c->usedTrx() && c->usedTrx()->reachesRadio(); }, test::kPeerDeadlineMs))
            << "flrig never answered";
        return c;
    }

    QTemporaryDir dir;
    FakeRadioProcess radio;
    PeerProgram flrig;
    quint16 port = 0;
    PeerSettings settings;
};

TEST_F(FlrigOnFake, followsTheDialTunesAndSwitchesSplit)
{
    PeerNotifications seen({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::SplitForTrx_1});
    rig::XmlRcp_Client driver(1, rig::Scheduler::system());
    driver.initAsNumber(1);
    driver.setIsActiveTrx(true);
    driver.initTrx();
    EXPECT_TRUE(waitUntil([&] { return seen.last.value(notif::NewFrequencyFromTrx).toDouble() == 14074.0; }, test::kPeerDeadlineMs));
    radio.tell("dial 7012.3");
    EXPECT_TRUE(waitUntil([&] { return qAbs(seen.last.value(notif::NewFrequencyFromTrx).toDouble() - 7012.3) < 0.001; },
                          test::kPeerDeadlineMs));
    common::OneDxSpotClass spot;
    spot.qrg = 10120.5;
    spot.mode = QStringLiteral("CW");
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_TRUE(waitUntil([&] { return radio.state().value("freqA").toDouble() == 10120.5; }, test::kPeerDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return radio.state().value("mode").toInt() == 3; }, test::kPeerDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return seen.last.value(notif::NewModeFromTrx).toString() == "CW"; }, test::kPeerDeadlineMs));
    driver.setSplitOn();
    EXPECT_TRUE(waitUntil([&] { return driver.readSplitStatus() == 1; }, test::kPeerDeadlineMs));
    driver.setSplitOff();
    EXPECT_TRUE(waitUntil([&] { return driver.readSplitStatus() == 0; }, test::kPeerDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return seen.last.value(notif::SplitForTrx_1).toDouble() == 9998.0; }, test::kPeerDeadlineMs));
}

// Quitting while keyed through flrig: the unkey reaches flrig before the
// driver goes, and flrig unkeys the radio; no event loop of ours runs for it.
TEST_F(FlrigOnFake, quittingWhileKeyedLeavesTheRadioUnkeyed)
{
    auto controller = controllerThroughFlrig();
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs)) << "flrig never keyed the radio";
    controller->appWillTerminate();
    controller.reset();
    EXPECT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs)) << "the radio stays keyed";
}

// WSJT-X at the radio's Commander-compatible server, flrig behind it: its
// DATA-U puts the IC-7300 in USB with data on (flrig's "USB-D"), and a
// WSJT-X that keyed and crashed leaves the radio unkeyed.
TEST_F(FlrigOnFake, wsjtxThroughFlrigGetsUsbDataAndNoStuckTransmitter)
{
    const quint16 cmdrPort = peerFreePort();
    auto controller = controllerThroughFlrig(cmdrPort);
    // flrig has told its radio's modes (after its first answers).
    ASSERT_TRUE(waitUntil(
        [&] {
            auto *flrigDriver = dynamic_cast<rig::XmlRcp_Client *>(controller->usedTrx());
            return flrigDriver && flrigDriver->offeredModes().contains(QStringLiteral("USB-D"));
        },
        test::kPeerDeadlineMs));
    QTcpSocket wsjtx;
    wsjtx.connectToHost(QHostAddress::LocalHost, cmdrPort);
    ASSERT_TRUE(wsjtx.waitForConnected(test::kPeerDeadlineMs));
    const QString freq = QStringLiteral("<xcvrfreq:10>14,074.000");
    const QString mode = QStringLiteral("<xcvrmode:6>DATA-U");
    const QString params = freq + mode + QStringLiteral("<preservesplitanddual:1>Y");
    wsjtx.write(QStringLiteral("<command:14>CmdSetFreqMode<parameters:%1>%2").arg(params.size()).arg(params).toUtf8());
    wsjtx.flush();
    EXPECT_TRUE(waitUntil(
        [&] {
            const QJsonObject s = radio.state();
            return s.value("mode").toInt() == 1 && s.value("dataMode").toInt() != 0;
        },
        test::kPeerDeadlineMs))
        << qPrintable(QJsonDocument(radio.state()).toJson(QJsonDocument::Compact));
    wsjtx.write("<command:5>CmdTX<parameters:0>");
    wsjtx.flush();
    ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs));
    wsjtx.abort();  // WSJT-X crashed
    EXPECT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs)) << "the radio stays keyed";
    controller->appWillTerminate();
}

// After WSJT-X's DATA-U through flrig (whose IC-7300 calls it "USB-D"), the
// program's server for WSJT-X answers the mode in a name WSJT-X takes.
TEST_F(FlrigOnFake, wsjtxServerAnswersDataModeInWsjtxsNaming)
{
    auto controller = controllerThroughFlrig();
    const quint16 wsjtPort = peerFreePort();
    settings.set("UdpWsjtCatPort", QString::number(wsjtPort));
    settings.set("TrxUseCat", true);
    network::DxLabTcpServer server;
    server.startServer();
    ASSERT_TRUE(server.isListening());
    QTcpSocket wsjtx;
    wsjtx.connectToHost(QHostAddress::LocalHost, wsjtPort);
    ASSERT_TRUE(wsjtx.waitForConnected(test::kPeerDeadlineMs));
    const QString params = QStringLiteral("<xcvrfreq:10>14,074.000<xcvrmode:6>DATA-U<preservesplitanddual:1>Y");
    wsjtx.write(QStringLiteral("<command:14>CmdSetFreqMode<parameters:%1>%2").arg(params.size()).arg(params).toUtf8());
    wsjtx.flush();
    ASSERT_TRUE(waitUntil([&] { return radio.state().value("dataMode").toInt() != 0; }, test::kPeerDeadlineMs));
    QByteArray answer;
    // The answers WSJT-X's Commander client reads as upper-sideband data.
    const QList<QByteArray> taken{"<CmdMode:3>PKT", "<CmdMode:6>DATA-U", "<CmdMode:6>Data-U", "<CmdMode:4>DIGU"};
    const bool named = waitUntil(
        [&] {
            wsjtx.write("<command:11>CmdSendMode<parameters:0>");
            wsjtx.flush();
            QByteArray got;
            waitUntil([&] { return (got += wsjtx.readAll()).contains('>') && !got.endsWith('>'); }, 3000);
            answer = got;
            return taken.contains(got);
        },
        test::kPeerDeadlineMs);
    EXPECT_TRUE(named) << answer.constData();
    controller->appWillTerminate();
}

// The real WSJT-X at the program's Commander server, flrig behind it with
// the IC-7300 in USB with data ("USB-D" in flrig): WSJT-X takes the mode it
// is told and keeps its rig control, following the dial when it turns.
TEST_F(FlrigOnFake, wsjtxKeepsItsRigControlThroughFlrigInDataMode)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wsjtx")).isEmpty())
        GTEST_SKIP() << "skipped: wsjtx not found";
    auto controller = controllerThroughFlrig();
    ASSERT_TRUE(waitUntil([&] { return !pythonAsks(port, "rig.get_vfoA").isEmpty(); }, test::kPeerDeadlineMs));
    pythonCalls(port, QStringLiteral("rig.set_vfoA(14074000.0)"));
    pythonCalls(port, QStringLiteral("rig.set_mode('USB-D')"));
    ASSERT_TRUE(waitUntil([&] { return radio.state().value("dataMode").toInt() != 0; }, test::kPeerDeadlineMs));
    const quint16 catPort = peerFreePort();
    settings.set("UdpWsjtCatPort", QString::number(catPort));
    settings.set("TrxUseCat", true);
    network::DxLabTcpServer server;
    server.startServer();
    ASSERT_TRUE(server.isListening());
    QUdpSocket status;
    ASSERT_TRUE(status.bind(QHostAddress::LocalHost, 0));
    QTemporaryDir home;
    QProcess wsjtx;
    ASSERT_NO_FATAL_FAILURE(test::startWsjtxOnCommander(wsjtx, home.path(), catPort, status.localPort()));
    quint64 dialHz = 0;
    const auto dialIs = [&](quint64 hz) {
        return waitUntil(
            [&] {
                test::readWsjtxDial(status, dialHz);
                return dialHz == hz;
            },
            test::kPeerDeadlineMs);
    };
    const bool first = dialIs(14074000);
    radio.tell("dial 14076.0");
    const bool followed = first && dialIs(14076000);
    test::endWsjtx(wsjtx);
    EXPECT_TRUE(first) << "WSJT-X reported no dial of 14,074 kHz (last " << dialHz << ")";
    EXPECT_TRUE(followed) << "WSJT-X stopped following the radio (last " << dialHz << ")";
    controller->appWillTerminate();
}

namespace {

// The RadioInfo datagrams that arrived since the last call.
struct RadioInfoReader {
    QUdpSocket socket;
    struct Info {
        QString freq, txFreq, transmitting;
    };
    QList<Info> all;
    RadioInfoReader() { socket.bind(QHostAddress::LocalHost, 0); }
    QList<Info> take()
    {
        QList<Info> got;
        while (socket.hasPendingDatagrams()) {
            const QString text = QString::fromUtf8(socket.receiveDatagram().data());
            const auto field = [&](const QString &name) {
                const qsizetype a = text.indexOf(u'<' + name + u'>');
                const qsizetype b = text.indexOf(QStringLiteral("</") + name + u'>');
                return a < 0 || b < 0 ? QString() : text.mid(a + name.size() + 2, b - a - name.size() - 2);
            };
            if (field(QStringLiteral("RadioNr")) == u"1")
                got << Info{field(QStringLiteral("Freq")), field(QStringLiteral("TXFreq")),
                            field(QStringLiteral("IsTransmitting"))};
        }
        all += got;
        return got;
    }
};

} // namespace

// Receive 14,025.0, transmit 14,027.5: RadioInfo's TXFreq is 14,027.5 on
// every road, through flrig and on direct CAT, receiving and transmitting,
// and the dial stays on the receive frequency; the scripting road reads the
// transmit VFO.
TEST_F(FlrigOnFake, splitGivesTheTransmitFrequencyOnEveryRoad)
{
    RadioInfoReader info;
    settings.set("LocalStationName", "shack");
    settings.set("UdbN1mmRadioEnable", true);
    settings.set("UdpN1mmRadioHost", "127.0.0.1");
    settings.set("UdpN1mmRadioPort", info.socket.localPort());
    network::Udp udp;
    const auto shows = [&](const char *freq, const char *txFreq, const char *transmitting) {
        return waitUntil(
            [&] {
                udp.sendN1mmRadioData();
                for (const auto &i : info.take())
                    if (i.freq == QLatin1String(freq) && i.txFreq == QLatin1String(txFreq) &&
                        i.transmitting == QLatin1String(transmitting))
                        return true;
                return false;
            },
            test::kPeerDeadlineMs);
    };
    const auto last = [&] {
        const auto l = info.all.value(info.all.size() - 1);
        return (l.freq + u'/' + l.txFreq + u'/' + l.transmitting).toStdString();
    };
    {
        auto controller = controllerThroughFlrig();
        ASSERT_TRUE(waitUntil([&] { return !pythonAsks(port, "rig.get_vfoA").isEmpty(); }, test::kPeerDeadlineMs));
        for (const char *call : {"rig.set_vfoA(14025000.0)", "rig.set_vfoB(14027500.0)", "rig.set_split(1)"})
            pythonCalls(port, call);
        ASSERT_TRUE(waitUntil([&] { return radio.state().value("split").toBool(); }, test::kPeerDeadlineMs));
        EXPECT_TRUE(shows("1402500", "1402750", "False")) << "through flrig: " << last();
        EXPECT_DOUBLE_EQ(controller->readVfoB(), 14027.5);  // what "txFrequency_B" answers
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
        ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs));
        test::settleEvents(2500);  // flrig has read the transmitting radio twice
        info.take();
        info.all.clear();
        EXPECT_TRUE(shows("1402500", "1402750", "True")) << "through flrig, transmitting: " << last();
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
        ASSERT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs));
        for (const auto &i : info.all)
            EXPECT_TRUE(i.freq == u"1402500" && i.txFreq == u"1402750")
                << "through flrig, transmitting: " << i.freq.toStdString() << '/' << i.txFreq.toStdString();
        controller->appWillTerminate();
    }
    // The same radio by its own CAT, flrig gone.
    flrig.kill();
    settings.set("TrxName", "IC-7300");
    settings.set("TrxManufacturer", "Icom");
    settings.set("TrxInterfaceIndex", 0);
    settings.set("TrxSerialPort", radio.pty());
    settings.set("IcomAddress", 0x94);
    settings.set("TrxPttForFldigiIdx", 1);
    settings.set("TrxCmdrStart", false);
    auto controller = std::make_unique<rig::TrcvrMaster>();
    controller->setTrxNumber(1);
    controller->setIsActiveTrx(true);
    controller->setup();
    ASSERT_TRUE(waitUntil([&] { return controller->readSplitStatus() == 1; }, test::kPeerDeadlineMs));
    test::settleEvents(300);
    info.take();  // flrig's time is over
    info.all.clear();
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs));
    // The radio tells its transmit frequency only while transmitting: the
    // first poll of the transmission brings it.
    EXPECT_TRUE(shows("1402500", "1402750", "True")) << "direct CAT, transmitting: " << last();
    EXPECT_DOUBLE_EQ(controller->readVfoB(), 14027.5);
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
    ASSERT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs));
    EXPECT_TRUE(shows("1402500", "1402750", "False"))
        << "direct CAT: " << last() << " split " << controller->readSplitStatus() << " "
        << QJsonDocument(radio.state()).toJson(QJsonDocument::Compact).constData();
    for (const auto &i : info.all) {
        EXPECT_EQ(i.freq, QStringLiteral("1402500")) << "the dial moved to " << i.freq.toStdString();
        EXPECT_NE(i.txFreq, QStringLiteral("1403000")) << "the offset applied twice";
    }
    controller->appWillTerminate();
}

// flrig killed while the radio transmits, the unkey sent meanwhile, flrig
// started again: the radio ends unkeyed.
TEST_F(FlrigOnFake, anUnkeyLostWhileFlrigIsDownReachesTheRadioWhenItReturns)
{
    auto controller = controllerThroughFlrig();
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs)) << "flrig never keyed the radio";
    flrig.kill();
    test::settleEvents(1500);  // the polls find flrig gone
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
    test::settleEvents(3000);  // the unkey fails with everything else
    ASSERT_TRUE(radio.keyed()) << "nothing could have unkeyed the radio";
    PeerProgram again;
    ASSERT_NO_FATAL_FAILURE(startFlrig(again));
    EXPECT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs)) << "the radio stays keyed";
    controller->appWillTerminate();
}

} // namespace

namespace {

// The contest window's RTTY route 1 on the fldigi started for the test.
void setFldigiRoute(PeerSettings &settings, quint16 port)
{
    settings.set("C_RttyInterface", 1);
    settings.set("FldigiHost", "127.0.0.1");
    settings.set("FldigiPort", QString::number(port));
}

// fldigi's "TX" or "RX" as Python's xmlrpc.client reads it; what it keyed
// since the last question is added to `keyed`.
QString fldigiTrxState(quint16 port, QString &keyed)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xmlrpc.client\n"
                            "p = xmlrpc.client.ServerProxy(sys.argv[1])\n"
                            "print(p.main.get_trx_state()); sys.stdout.write(p.tx.get_data().data.decode())"),
             QStringLiteral("http://127.0.0.1:%1").arg(port)});
    if (!p.waitForFinished(test::kPeerDeadlineMs)) {
        p.kill();
        p.waitForFinished();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    keyed += out.section(QLatin1Char('\n'), 1);
    return out.section(QLatin1Char('\n'), 0, 0);
}

// fldigi with its audio to the file device (it transmits without a sound
// card), chosen as the contest window's RTTY route, and our link to it.
class FldigiOnRoute : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = startFldigiPeer(fldigi, dir, "<AUDIOIO>3</AUDIOIO>\n", port); !why.isEmpty()) {
            if (why.startsWith(QLatin1String("skipped:")))
                GTEST_SKIP() << qPrintable(why);
            FAIL() << qPrintable(why);
        }
        setFldigiRoute(settings, port);
        link = std::make_unique<network::Fldigi>();
    }

    QTemporaryDir dir;
    PeerProgram fldigi;
    quint16 port = 0;
    PeerSettings settings;
    std::unique_ptr<network::Fldigi> link;
};

} // namespace

// The contest window's RTTY message 3 on the fldigi route: the text framed as
// the window frames it, keyed by our link, sent by fldigi, which then returns
// to receive by itself.
TEST_F(FldigiOnRoute, sendsAContestMessageAndReturnsToReceive)
{
    contest::MessageFields fields;
    fields.myCall = QStringLiteral("DL9ME");
    fields.call = fields.sentCall = QStringLiteral("OK1XYZ");
    const QString message =
        contest::expandRttyMessage(QStringLiteral("TU <MY CALL> QRZ<NEW LINE>"), fields, QTime::currentTime()).text;
    const std::optional<QString> framed = contest::rttyRouteText(contest::RttyRouteKind::Fldigi, message);
    ASSERT_TRUE(framed);
    link->setPttOn();
    link->addTxText(*framed);
    link->addTxText(QStringLiteral("^r"));

    // What fldigi keyed, gathered until all of it went out and fldigi is
    // back on receive (a slow check may miss the transmit state itself: the
    // keyed text shows it was on the air).
    QString keyed;
    const bool back = waitUntil(
        [&] {
            const QString state = fldigiTrxState(port, keyed);
            return keyed.contains(QStringLiteral("TU DL9ME QRZ")) && state == QLatin1String("RX");
        },
        test::kPeerDeadlineMs);
    EXPECT_TRUE(keyed.contains(QStringLiteral("TU DL9ME QRZ"))) << qPrintable(keyed);
    EXPECT_TRUE(back) << "fldigi stays on transmit";
}

// Keyboard mode of the RTTY panel on the fldigi route: the send button keys
// fldigi, what is typed later goes out on the same transmission, and only
// the receive button brings fldigi back to receive.
TEST_F(FldigiOnRoute, keyboardModeStaysOnTransmitUntilTheReceiveButton)
{
    // The orders as the panel gives them to the app's fldigi service.
    const auto run = [&](const QList<contest::KeyboardStep> &steps) {
        for (const contest::KeyboardStep &step : steps) {
            if (step.order == contest::KeyboardOrder::FldigiPttOn)
                link->setPttOn();
            else if (step.order == contest::KeyboardOrder::FldigiText)
                link->addTxText(step.text);
        }
    };
    QString keyed;
    const auto state = [&] { return fldigiTrxState(port, keyed); };

    run(contest::keyboardStart(1, QStringLiteral("CQ TEST ")));
    run(contest::keyboardTyped(1, QStringLiteral("DE DL9ME")));
    // Everything typed has gone out and fldigi still transmits, waiting for more.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString now = state();  // also gathers what was keyed
            return now == QLatin1String("TX") && keyed.contains(QStringLiteral("CQ TEST DE DL9ME"));
        },
        test::kPeerDeadlineMs))
        << qPrintable(keyed);
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(state(), QStringLiteral("TX"));
    run(contest::keyboardEnd(1));
    EXPECT_TRUE(waitUntil([&] { return state() == QLatin1String("RX"); }, test::kPeerDeadlineMs)) << "fldigi stays on transmit";
}

// Keyboard mode on the fldigi route when the program ends (the link goes
// with it, no event loop runs any more): fldigi is back on receive.
TEST_F(FldigiOnRoute, theLinkThatKeyedFldigiStopsItWhenItGoes)
{
    for (const contest::KeyboardStep &step : contest::keyboardStart(1, QStringLiteral("CQ TEST CQ TEST ")))
        if (step.order == contest::KeyboardOrder::FldigiPttOn)
            link->setPttOn();
        else if (step.order == contest::KeyboardOrder::FldigiText)
            link->addTxText(step.text);
    QString keyed;
    ASSERT_TRUE(waitUntil([&] { return fldigiTrxState(port, keyed) == QLatin1String("TX"); }, test::kPeerDeadlineMs));
    link.reset();
    EXPECT_TRUE(waitUntil([&] { return fldigiTrxState(port, keyed) == QLatin1String("RX"); }, test::kPeerDeadlineMs))
        << "fldigi stays on transmit";
}

// fldigi keys the radio (PTT follower) and is killed while it transmits: the
// radio, here the fake IC-7300 on its own controller, is unkeyed.
TEST_F(FldigiOnRoute, aKilledFldigiLeavesTheRadioUnkeyed)
{
    QTemporaryDir radioDir;
    FakeRadioProcess radio;
    ASSERT_EQ(radio.start(radioDir), QString());
    settings.set("TrxName", "IC-7300");
    settings.set("TrxManufacturer", "Icom");
    settings.set("TrxInterfaceIndex", 0);
    settings.set("TrxSerialPort", radio.pty());
    settings.set("TrxSerialBaudRate", "19200");
    settings.set("IcomAddress", 0x94);
    settings.set("TrxPttForFldigiIdx", 1);
    rig::TrcvrMaster controller;
    controller.setTrxNumber(1);
    controller.setIsActiveTrx(true);
    controller.setup();
    // The radio answers: its driver runs.
    PeerNotifications seen({notif::NewFrequencyFromTrx});
    ASSERT_TRUE(waitUntil([&] { return seen.last.contains(notif::NewFrequencyFromTrx); }, test::kPeerDeadlineMs));
    settings.set("UseForFldigiPtt", true);
    platform::NotificationCenter::defaultCenter().post(notif::FldigiHasChanged);

    link->setPttOn();
    link->addTxText(QStringLiteral("CQ CQ CQ DE DL9ME DL9ME DL9ME PSE K ").repeated(20));
    ASSERT_TRUE(waitUntil([&] { return link->keysTheRadio(); }, test::kPeerDeadlineMs)) << "fldigi never transmitted";
    ASSERT_TRUE(waitUntil([&] { return radio.keyed(); }, test::kPeerDeadlineMs)) << "the radio was never keyed";
    fldigi.kill();
    EXPECT_TRUE(waitUntil([&] { return !radio.keyed(); }, test::kPeerDeadlineMs)) << "the radio stays keyed";
    controller.appWillTerminate();
}
