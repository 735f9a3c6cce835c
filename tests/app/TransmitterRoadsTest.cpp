// The transmitter as the running program keys it for the sources outside it
// (a script over D-Bus, WSJT-X through the Commander server, WSJT-X's UDP
// Status), with two fake IC-7300 on serial links: every keying ends on the
// radio it keyed, whichever radio is active by then; an unkey asked for
// while a radio's link is down reaches it when the link returns; a radio
// that cannot be reached (flrig away) is not keyed, then or later; split set
// at the radio is known before the first transmission.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/scripting/ScriptingService.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMainScripting.h"
#include "app/ui/WinMain_Controller.h"
#include "network/FakeXmlRpcServer.h"
#include "network/WsjtxDatagrams.h"
#include "network/NetworkTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

using namespace tvk;
using test::waitUntil;

namespace {

class TransmitterRoads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bus = std::make_unique<test::PrivateSessionBus>(
            QStringList{QStringLiteral("roads-server"), QStringLiteral("roads-client"), QStringLiteral("roads-keyer")});
    }
    static void TearDownTestSuite() { bus.reset(); }

    void SetUp() override
    {
        if (bus->address.isEmpty())
            GTEST_SKIP() << "dbus-daemon not available: the script road is skipped";
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("roads.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        auto &d = platform::UserDefaults::standard();
        d.setBool("UdbWsjtCat", true);
        d.setString("UdpWsjtCatPort", QString::number(test::freeTcpPort()));
        d.setInteger("UdbWsjtPtt", 1);
        d.setInteger("UdpWjstPort", test::freeUdpPort());
        d.setBool("UdbN1mmRadioEnable", true);
        d.setString("UdpN1mmRadioHost", "127.0.0.1");
        d.setInteger("UdpN1mmRadioPort", radioInfo.port());
    }
    void TearDown() override
    {
        scripting.reset();
        scriptable.reset();
        delegate.reset();
        for (const QString &link : links)
            platform::SerialPortManager::shared().unwatchPath(link);
        test::clearDefaults();
    }

    // Radio `number` an IC-7300 on the fake's pseudo-terminal, at a link
    // path that stays when the fake is replaced.
    void icomOn(int number, std::unique_ptr<test::FakeCivRadio> &fake)
    {
        const QString link = dir.filePath(QStringLiteral("ic7300-%1").arg(number));
        fake = std::make_unique<test::FakeCivRadio>(0x94);
        fake->freqA = number == 1 ? 14025.0 : 7025.0;
        ASSERT_TRUE(fake->servePty(link));
        links << link;
        platform::SerialPortManager::shared().watchPath(link);
        const QString s = number == 2 ? QStringLiteral("_2") : QString();
        auto &d = platform::UserDefaults::standard();
        d.setBool("TrxUseCat" + s, true);
        d.setString("TrxManufacturer" + s, "Icom");
        d.setString("TrxName" + s, "IC-7300");
        d.setInteger("TrxInterfaceIndex" + s, 0);
        d.setString("TrxSerialPort" + s, link);
        d.setInteger("IcomAddress" + s, 0x94);
        d.setInteger("TrxPttForFldigiIdx" + s, 1);
    }
    void launch()
    {
        platform::SerialPortManager::shared().poll();
        window = &test::launchLoggingWindow(delegate, path, [](app::WinMain_Controller &w) {
            w.askYes = [](const QString &, const QString &) { return true; };
            w.showAlert = [](const QString &, const QString &) {};
        });
        server = QDBusConnection::connectToBus(bus->address, QStringLiteral("roads-server"));
        client = QDBusConnection::connectToBus(bus->address, QStringLiteral("roads-client"));
        ASSERT_TRUE(server.isConnected() && client.isConnected());
        scriptable = std::make_unique<app::WinMainScripting>(*window);
        scripting = std::make_unique<scripting::ScriptingService>(*scriptable, app::scriptingHooks(*delegate));
        ASSERT_TRUE(scripting->registerOn(server));
    }
    // Both radios up and answering, radio `active` made the active one as
    // the operator does, in the logging window's Radios box.
    void useRadio(int active)
    {
        QPushButton *button = active == 1 ? window->buttonTx1Use : window->buttonTx2Use;
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }, 20000)) << "radio " << active << " never came up";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QDBusMessage call(QDBusConnection &c, const QString &method)
    {
        return c.call(QDBusMessage::createMethodCall(scripting::kServiceName, scripting::kMainWindowPath,
                                                     scripting::kMainWindowInterface, method),
                      QDBus::BlockWithGui, 10000);
    }
    QVariant property(const QString &name)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(scripting::kServiceName, scripting::kMainWindowPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m.setArguments({scripting::kMainWindowInterface, name});
        return client.call(m, QDBus::BlockWithGui, 10000).arguments().value(0).value<QDBusVariant>().variant();
    }
    quint16 commanderPort() const
    {
        return quint16(platform::UserDefaults::standard().stringForKey("UdpWsjtCatPort").toUInt());
    }
    quint16 wsjtPort() const { return quint16(platform::UserDefaults::standard().integerForKey("UdpWjstPort")); }
    static bool isOk(const QDBusMessage &r) { return r.type() == QDBusMessage::ReplyMessage; }

    static std::unique_ptr<test::PrivateSessionBus> bus;
    QTemporaryDir dir;
    QString path;
    QStringList links;
    test::DatagramPeer radioInfo;  // where the RadioInfo broadcasts go
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller *window = nullptr;
    QDBusConnection server{QString()}, client{QString()};
    std::unique_ptr<app::WinMainScripting> scriptable;
    std::unique_ptr<scripting::ScriptingService> scripting;
};

std::unique_ptr<test::PrivateSessionBus> TransmitterRoads::bus;

// How each source keys and ends, in the running program.
struct Source {
    const char *name;
    std::function<void()> key, end;
};

} // namespace

// A source keys radio 1, the operator makes radio 2 the active one, the
// source ends: radio 1 is unkeyed, radio 2 never keyed.
TEST_F(TransmitterRoads, aKeyingEndsOnTheRadioItKeyedAfterTheActiveRadioChanged)
{
    std::unique_ptr<test::FakeCivRadio> one, two;
    icomOn(1, one);
    icomOn(2, two);
    ASSERT_NO_FATAL_FAILURE(launch());

    test::CommanderClient commander;
    test::DatagramPeer wsjtx;
    QDBusConnection keyer{QString()};
    const Source sources[] = {
        {"a script over D-Bus",
         [&] {
             keyer = QDBusConnection::connectToBus(bus->address, QStringLiteral("roads-keyer"));
             EXPECT_TRUE(isOk(call(keyer, QStringLiteral("txOn"))));
         },
         [&] {
             keyer = QDBusConnection(QString());
             QDBusConnection::disconnectFromBus(QStringLiteral("roads-keyer"));
         }},
        {"a Commander client",
         [&] {
             ASSERT_TRUE(commander.connectTo(commanderPort()));
             commander.command(QStringLiteral("CmdTX"));
         },
         [&] {
             commander.command(QStringLiteral("CmdRX"));
             commander.socket.flush();
             commander.socket.disconnectFromHost();
         }},
        {"a WSJT-X Status",
         [&] {
             wsjtx.send(test::wsjtxHeartbeat(), wsjtPort());
             wsjtx.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .transmitting = true,
                                           .txMessage = QStringLiteral("K1ABC DL1ME -10")}),
                        wsjtPort());
         },
         [&] {
             wsjtx.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC")}), wsjtPort());
             wsjtx.send(test::wsjtxClose(), wsjtPort());
         }},
    };
    for (const Source &s : sources) {
        ASSERT_NO_FATAL_FAILURE(useRadio(1));
        bool twoKeyed = false;
        QObject watch;
        QObject::connect(two.get(), &test::FakeRadio::stateChanged, &watch, [&] { twoKeyed = twoKeyed || two->ptt; });
        s.key();
        ASSERT_TRUE(waitUntil([&] { return one->ptt; }, 10000)) << s.name << ": radio 1 never keyed";
        ASSERT_NO_FATAL_FAILURE(useRadio(2));
        s.end();
        EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 10000)) << s.name << ": radio 1 left keyed";
        test::waitUntil([] { return false; }, 300);
        EXPECT_FALSE(twoKeyed || two->ptt) << s.name;
    }
}

// The radio's link goes while a script keeps it keyed (the radio itself
// keeps transmitting), the script ends meanwhile, the radio comes back on
// its link still transmitting: it is unkeyed.
TEST_F(TransmitterRoads, anUnkeyAskedForWhileTheLinkWasDownReachesTheRadioWhenItReturns)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    QDBusConnection keyer = QDBusConnection::connectToBus(bus->address, QStringLiteral("roads-keyer"));
    ASSERT_TRUE(isOk(call(keyer, QStringLiteral("txOn"))));
    ASSERT_TRUE(waitUntil([&] { return one->ptt; }, 10000));

    bool gone = false;  // the program's port list has seen it go
    QObject watch;
    QObject::connect(&platform::SerialPortManager::shared(), &platform::SerialPortManager::portsRemoved, &watch,
                     [&](const QStringList &names) { gone = gone || names.contains(links.first()); });
    one->unplug();
    ASSERT_TRUE(waitUntil([&] { return !window->buttonTx1Use->isEnabled(); }, 20000)) << "the link never went";
    ASSERT_TRUE(waitUntil([&] { return gone; }, 20000));
    keyer = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("roads-keyer"));
    ASSERT_TRUE(waitUntil([&] { return !scripting->isTransmitting(); }, 10000));
    EXPECT_EQ(call(client, QStringLiteral("txOn")).errorName(), scripting::errors::NoRadio)
        << "a radio that is away is not keyed";

    one = std::make_unique<test::FakeCivRadio>(0x94);
    one->keyUp(true);
    ASSERT_TRUE(one->servePty(links.first()));
    ASSERT_TRUE(waitUntil([&] { return window->buttonTx1Use->isEnabled(); }, 30000)) << "the link never returned";
    EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 5000)) << "the radio was left transmitting";
}

// Transceiver > Stop Transmitting with the radio sending CW and playing a
// voice memory itself: the radio is told to stop both, not only the keyer.
TEST_F(TransmitterRoads, stopTransmittingStopsWhatTheRadioSendsItself)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    platform::UserDefaults::standard().setInteger("CwInterfaceIdx", 3);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    one->cwSent.clear();
    one->voicePlayed.clear();
    delegate->performMenuAction(QStringLiteral("menuTrxAbortTrx"), 0);
    EXPECT_TRUE(waitUntil([&] { return one->cwSent.contains(QByteArray(1, char(0xFF))); }, 10000))
        << "the radio's CW was not stopped";
    EXPECT_TRUE(waitUntil([&] { return one->voicePlayed.contains(0); }, 10000))
        << "the radio's voice memory was not stopped";
}

// Stop Transmitting while a script and a Commander client both hold the
// transmitter: the radio is unkeyed and stays so, though both are still
// there, and the client reads OFF.
TEST_F(TransmitterRoads, stopTransmittingEndsEveryKeying)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    QDBusConnection keyer = QDBusConnection::connectToBus(bus->address, QStringLiteral("roads-keyer"));
    const auto leaveBus = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("roads-keyer")); });
    test::CommanderClient wsjtx;
    ASSERT_TRUE(wsjtx.connectTo(commanderPort()));
    ASSERT_TRUE(isOk(call(keyer, QStringLiteral("txOn"))));
    wsjtx.command(QStringLiteral("CmdTX"));
    ASSERT_TRUE(waitUntil([&] { return one->ptt; }, 10000)) << "never keyed";
    ASSERT_EQ(wsjtx.ask(QStringLiteral("CmdSendTx")), "<CmdTX:2>ON");

    delegate->performMenuAction(QStringLiteral("menuTrxAbortTrx"), 0);
    EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 10000)) << "left keyed after Stop Transmitting";
    test::waitUntil([] { return false; }, 500);
    EXPECT_FALSE(one->ptt) << "keyed again";
    EXPECT_EQ(wsjtx.ask(QStringLiteral("CmdSendTx")), "<CmdTX:3>OFF");
    // A new keying after it keys as before.
    ASSERT_TRUE(isOk(call(keyer, QStringLiteral("txOn"))));
    EXPECT_TRUE(waitUntil([&] { return one->ptt; }, 10000));
    ASSERT_TRUE(isOk(call(keyer, QStringLiteral("txOff"))));
    EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 10000));
}

// flrig is away: a script's txOn answers that nothing keyed, and flrig
// coming back is not keyed by it later.
TEST_F(TransmitterRoads, aKeyingWhileFlrigIsAwayIsRefusedAndNotCarriedOutLater)
{
    const quint16 flrigPort = test::freeTcpPort();
    auto &d = platform::UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setString("TrxName", "flrig");
    d.setString("TrxTcpHost", "127.0.0.1");
    d.setInteger("TrxTcpPort", flrigPort);
    // The driver has found flrig away (with one radio the Radios box stays hidden).
    bool away = false;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::TrxIsAvailableNotif,
                                                              [&](const QVariant &v) { away = away || !v.toBool(); });
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitUntil([&] { return away; }, test::kPeerDeadlineMs)) << "flrig was never looked for";
    const QDBusMessage refused = call(client, QStringLiteral("txOn"));
    EXPECT_EQ(refused.errorName(), scripting::errors::NoRadio) << refused.errorMessage().toStdString();
    EXPECT_FALSE(scripting->isTransmitting());

    test::FakeXmlRpcServer flrig(flrigPort);
    flrig.answer("rig.get_vfoA", "<value>14074000</value>");
    flrig.answer("rig.get_vfoB", "<value>14074000</value>");
    flrig.answer("rig.get_mode", "<value>USB</value>");
    flrig.answer("rig.get_split", "<value><int>0</int></value>");
    flrig.answer("rig.get_modes", "<value><array><data><value>USB</value></data></array></value>");
    flrig.answer("rig.set_ptt", "<value><int>0</int></value>");
    ASSERT_TRUE(waitUntil([&] { return window->buttonTx1Use->isEnabled(); }, 20000)) << "flrig never answered";
    test::waitUntil([] { return false; }, 3000);
    EXPECT_FALSE(flrig.callTexts().contains("rig.set_ptt 1")) << "keyed when flrig came back";
    // Now it can be reached: keyed at once.
    ASSERT_TRUE(isOk(call(client, QStringLiteral("txOn"))));
    EXPECT_TRUE(waitUntil([&] { return flrig.callTexts().contains("rig.set_ptt 1"); }));
    ASSERT_TRUE(isOk(call(client, QStringLiteral("txOff"))));
}

// WSJT-X through the Commander server on the direct Icom: a Tune after an
// earlier transmission reads ON from its very first poll; the 73 of a QSO
// in a UDP Status keys and its end unkeys; split set at the radio before
// any transmission gives the transmit frequency on every road that tells it.
TEST_F(TransmitterRoads, wsjtxSeesTheTransmitterAndTheSplitTheRadioHas)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    test::CommanderClient wsjtx;
    ASSERT_TRUE(wsjtx.connectTo(commanderPort()));

    // A transmission first: the radio has reported keyed, then not keyed.
    QList<bool> reports;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::Trx1PttIsOn,
                                                              [&](const QVariant &v) { reports << v.toBool(); });
    wsjtx.command(QStringLiteral("CmdTX"));
    ASSERT_TRUE(waitUntil([&] { return reports == QList<bool>{true}; }, 10000));
    wsjtx.command(QStringLiteral("CmdRX"));
    ASSERT_TRUE(waitUntil([&] { return reports == (QList<bool>{true, false}); }, 10000));
    // Tune: every poll of the transmit state until the radio tells says ON.
    wsjtx.command(QStringLiteral("CmdTX"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        ASSERT_EQ(wsjtx.ask(QStringLiteral("CmdSendTx")), "<CmdTX:2>ON") << "after " << t.elapsed() << " ms";
    EXPECT_TRUE(one->ptt);
    wsjtx.command(QStringLiteral("CmdRX"));
    ASSERT_TRUE(waitUntil([&] { return !one->ptt; }, 10000));

    test::DatagramPeer udp;
    udp.send(test::wsjtxHeartbeat(), wsjtPort());
    udp.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .transmitting = true,
                                .txMessage = QStringLiteral("K1ABC DL1ME RR73")}),
             wsjtPort());
    EXPECT_TRUE(waitUntil([&] { return one->ptt; }, 10000)) << "the RR73 went out unkeyed";
    udp.send(test::wsjtxStatus({.dxCall = QStringLiteral("K1ABC"), .txMessage = QStringLiteral("K1ABC DL1ME RR73")}),
             wsjtPort());
    EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 10000)) << "left keyed after the RR73";

    // The operator sets split at the radio; nothing is transmitted.
    one->freqB = 14027.5;
    one->split = true;
    EXPECT_TRUE(waitUntil([&] { return property(QStringLiteral("txFrequency_B")).toDouble() == 14027.5; }, 10000))
        << property(QStringLiteral("txFrequency_B")).toDouble();
    EXPECT_EQ(wsjtx.ask(QStringLiteral("CmdGetTXFreq")), "<CmdTXFreq:9>14027.500");
    radioInfo.received.clear();
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::any_of(radioInfo.received.begin(), radioInfo.received.end(), [](const QByteArray &x) {
                return x.contains("<RadioNr>1</RadioNr>") && x.contains("<TXFreq>1402750</TXFreq>");
            });
        },
        12000))
        << (radioInfo.received.isEmpty() ? QByteArray("no RadioInfo") : radioInfo.received.last()).constData();
    EXPECT_FALSE(one->ptt);
}

// One program (a shell standing for WSJT-X) keys by its Commander link and,
// while that holds, by its UDP Status too, then is killed: the radio is
// unkeyed as its link closes, not when its Status would have fallen silent.
TEST_F(TransmitterRoads, aProgramKeyingByTwoRoadsAtOnceUnkeysWhenItDies)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    QList<int> switched;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SwitchPtt,
                                                              [&](const QVariant &v) { switched << v.toInt(); });
    const QString status = dir.filePath(QStringLiteral("status"));
    {
        QFile f(status);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::wsjtxStatus({.transmitting = true}));
    }
    // Keys by its link, waits for a line, keys by its Status, then sleeps
    // holding both sockets.
    const QString script = QStringLiteral(
        "exec 3<>/dev/tcp/127.0.0.1/$1 || exit 1; printf '<command:5>CmdTX<parameters:0>' >&3; read -r go; "
        "exec 4>/dev/udp/127.0.0.1/$2 || exit 1; cat \"$3\" >&4; exec sleep 600");
    QProcess peer;
    peer.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("peer"),
                                        QString::number(commanderPort()), QString::number(wsjtPort()), status});
    ASSERT_TRUE(peer.waitForStarted(20000));
    const auto endPeer = qScopeGuard([&] {
        peer.kill();
        peer.waitForFinished(20000);
    });
    ASSERT_TRUE(waitUntil([&] { return one->ptt && switched == QList<int>{1}; }, 20000)) << "its CmdTX keyed nothing";
    peer.write("go\n");
    ASSERT_TRUE(waitUntil([&] { return switched == (QList<int>{1, 1}); }, 20000)) << "its Status keyed nothing";
    EXPECT_TRUE(one->ptt);

    ::kill(pid_t(peer.processId()), SIGKILL);
    QElapsedTimer t;
    t.start();
    // Its Status road alone would hold the radio 20 s.
    EXPECT_TRUE(waitUntil([&] { return !one->ptt; }, 8000)) << "left keyed by a dead program";
    RecordProperty("unkeyedAfterMs", int(t.elapsed()));
}

// A Commander client that goes away is reported with the reason the socket
// layer gives, on the radio's server and on the one for WSJT-X alike.
TEST_F(TransmitterRoads, aCommanderClientThatLeavesIsReportedWithItsReason)
{
    std::unique_ptr<test::FakeCivRadio> one;
    icomOn(1, one);
    const quint16 radioPort = test::freeTcpPort();
    auto &d = platform::UserDefaults::standard();
    d.setBool("TrxCmdrStart", true);
    d.setInteger("TrxCmdrPort", radioPort);
    test::StatusLines lines;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(useRadio(1));
    ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Server on port %1 started\n").arg(radioPort)))
        << lines.texts().join(u'|').toStdString();
    ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Server] Started\n"))) << lines.texts().join(u'|').toStdString();
    const struct {
        const char *server;
        quint16 port;
        QString tag;
    } servers[] = {
        {"the radio's", radioPort, QStringLiteral("[DxLab Cmdr #1]")},
        {"the one for WSJT-X", commanderPort(), QStringLiteral("[DxLab]")},
    };
    for (const auto &s : servers) {
        SCOPED_TRACE(s.server);
        lines.clear();
        test::CommanderClient client;
        ASSERT_TRUE(client.connectTo(s.port));
        ASSERT_TRUE(waitUntil([&] { return !lines.texts().filter(QStringLiteral("Connection established to:")).isEmpty(); }));
        client.socket.disconnectFromHost();
        ASSERT_TRUE(waitUntil([&] { return !lines.texts().filter(QStringLiteral("Closed connection to")).isEmpty(); }));
        const QString said = lines.texts().filter(QStringLiteral("Closed connection to")).first();
        EXPECT_TRUE(said.startsWith(s.tag + QStringLiteral(" Closed connection to "))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(": The remote host closed the connection\n"))) << said.toStdString();
    }
}
