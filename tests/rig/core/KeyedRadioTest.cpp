// A radio is never left transmitting and never reported in a split it is not
// in: a real controller with the Icom driver on a pseudo-terminal to the fake
// CI-V radio, keyed, then the controller lets its driver go (quit, a new
// set-up, sleep, the end of the session) or the Commander client that keyed
// goes; and split as the radio, both Commander servers and the broadcasts'
// notification see it after a transmission.
#include <QTcpServer>
#include <QTcpSocket>

#include "RigTestSupport.h"
#include "network/NetworkTestSupport.h"
#include "network/DxLabTcpServer.h"
#include "rig/core/Icom.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

quint16 keyedFreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A Commander client on 127.0.0.1 that reads back what it is told.
struct KeyedCmdrClient {
    QTcpSocket socket;
    QByteArray received;
    bool connectTo(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(20000);
    }
    void send(const QString &name)
    {
        socket.write(QStringLiteral("<command:%1>%2<parameters:0>").arg(name.size()).arg(name).toUtf8());
        socket.flush();
    }
    // The answer to one question.
    QByteArray ask(const QString &name)
    {
        received.clear();
        send(name);
        waitUntil([&] { return received.contains('>') && !received.endsWith('>'); }, 20000);
        waitUntil([] { return false; }, 30);
        return received;
    }
};

class KeyedRadioTest : public rigtest::RigTest {
public:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
    }
    void start(QVariantMap extra = {})
    {
        radio = std::make_unique<test::FakeCivRadio>(0x94);
        ASSERT_TRUE(radio->servePty());
        extra.insert({{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                      {"TrxSerialPort", radio->slavePath()}, {"IcomAddress", 0x94}, {"TrxPttForFldigiIdx", 1}});
        setRadio(1, extra);
        controller = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        clock.advance(250);
        run(400);
    }
    // Send ticks for `ms`, the fake answering between them.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            clock.advance(100);
            const int before = int(radio->commands.size());
            waitUntil([&] { return int(radio->commands.size()) > before; }, 30);
            waitUntil([] { return false; }, 2);
        }
    }
    bool runUntil(const std::function<bool()> &done, int maxMs = 6000)
    {
        for (int t = 0; t < maxMs && !done(); t += 100)
            run(100);
        return done();
    }
    void key()
    {
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
        ASSERT_TRUE(runUntil([&] { return radio->ptt; }));
    }

    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<test::FakeCivRadio> radio;
    std::unique_ptr<TrcvrMaster> controller;
};

} // namespace

// Whatever way the controller lets its driver go, the unkey leaves first:
// no send tick runs after the request.
TEST_F(KeyedRadioTest, theControllerUnkeysBeforeItLetsItsDriverGo)
{
    const struct {
        const char *name;
        std::function<void(KeyedRadioTest &)> letGo;
    } cases[] = {
        {"quit", [](KeyedRadioTest &t) { t.controller->appWillTerminate(); }},
        {"a new set-up", [](KeyedRadioTest &t) { t.controller->setup(); }},
        {"sleep", [](KeyedRadioTest &t) { t.sleep.simulate(true); }},
        {"the session ends", [](KeyedRadioTest &t) { t.controller->unkeyNow(); }},
        {"the controller goes", [](KeyedRadioTest &t) { t.controller.reset(); }},
    };
    for (const auto &c : cases) {
        start();
        key();
        c.letGo(*this);
        EXPECT_TRUE(waitUntil([&] { return !radio->ptt; }, 20000)) << c.name;
        if (controller)
            controller->appWillTerminate();
        controller.reset();
        sleep.simulate(false);
    }
}

// Requests that come faster than the send tick: the latest one counts (each
// goes to the head of the queue, so without care they would leave reversed).
TEST_F(KeyedRadioTest, theLatestPttRequestWinsWithinOneTick)
{
    start();
    for (const bool last : {false, true, false}) {
        auto &c = platform::NotificationCenter::defaultCenter();
        c.post(notif::SwitchPtt, last ? 0 : 1);
        c.post(notif::SwitchPtt, last ? 1 : 0);
        run(500);
        EXPECT_EQ(radio->ptt, last);
    }
}

// A Commander client that keyed the radio and closes its connection leaves
// it unkeyed within a send tick.
TEST_F(KeyedRadioTest, aCommanderClientThatKeyedAndGoesLeavesTheRadioUnkeyed)
{
    const quint16 port = keyedFreePort();
    start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
    KeyedCmdrClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.send(QStringLiteral("CmdTX"));
    ASSERT_TRUE(runUntil([&] { return radio->ptt; }));
    client.socket.abort();  // a program that crashed
    EXPECT_TRUE(runUntil([&] { return !radio->ptt; }));
}

// After a transmission, turning the dial with split off never reads as
// split: not from the driver, not through either Commander server, not in
// the notification the broadcasts take their offset from. A real split
// still is.
TEST_F(KeyedRadioTest, splitIsReportedOnlyWhileTheRadioIsInSplit)
{
    const quint16 port = keyedFreePort();
    test::ScopedSettings settings;
    settings.set("UdpWsjtCatPort", keyedFreePort());
    settings.set("TrxUseCat", true);
    network::DxLabTcpServer wsjtServer;
    wsjtServer.startServer();
    ASSERT_TRUE(wsjtServer.isListening());
    NotificationLog log({notif::SplitForTrx_1});
    start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
    KeyedCmdrClient radioClient, wsjtClient;
    ASSERT_TRUE(radioClient.connectTo(port));
    ASSERT_TRUE(wsjtClient.connectTo(wsjtServer.listeningPort()));
    const auto split = [&] { return log.last(notif::SplitForTrx_1).toDouble(); };

    const struct {
        const char *name;
        bool inSplit;
        double dial;    // turned to after the transmission
        double offset;  // what the notification carries: receive minus transmit
        const char *answer;
    } cases[] = {
        {"split off", false, 14079.5, 9998.0, "<CmdSplit:3>OFF"},
        {"split on, transmitting on 14079.5 kHz", true, 14075.0, -4.5, "<CmdSplit:2>ON"},
    };
    for (const auto &c : cases) {
        radio->split = c.inSplit;
        radio->freqA = 14074.0;
        radio->freqB = c.inSplit ? 14079.5 : 14074.0;
        key();
        run(2200);  // a poll while transmitting
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
        ASSERT_TRUE(runUntil([&] { return !radio->ptt; })) << c.name;
        run(2200);
        radio->turnDial(c.dial);  // tuning after the transmission
        run(2200);
        EXPECT_EQ(split(), c.offset) << c.name;
        EXPECT_EQ(controller->readSplitStatus(), c.inSplit ? 1 : 0) << c.name;
        EXPECT_EQ(radioClient.ask(QStringLiteral("CmdSendSplit")), c.answer) << c.name;
        EXPECT_EQ(wsjtClient.ask(QStringLiteral("CmdSendSplit")), c.answer) << c.name;
    }
}
