// A radio is never left transmitting and never reported in a split it is not
// in: a real controller with the Icom driver on a pseudo-terminal to the fake
// CI-V radio, keyed, then the controller lets its driver go (quit, a new
// set-up, sleep, the end of the session) or the Commander client that keyed
// goes; and split as the radio, both Commander servers and the broadcasts'
// notification see it after a transmission.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "IcomRadioTest.h"
#include "common/PttClaim.h"
#include "network/DxLabTcpServer.h"
#include "network/NetworkTestSupport.h"
#include "support/radio/FakeRadios.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using test::waitUntil;

namespace {

class KeyedRadioTest : public rigtest::IcomRadioTest {
public:
    void start(QVariantMap extra = {})
    {
        IcomRadioTest::start(QStringLiteral("IC-7300"), {}, 0x94, std::move(extra));
        run(400);
    }
    void key()
    {
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
        ASSERT_TRUE(runUntil([&] { return radio->ptt; }));
    }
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
    const quint16 port = test::freeTcpPort();
    start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
    test::CommanderClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.command(QStringLiteral("CmdTX"));
    ASSERT_TRUE(runUntil([&] { return radio->ptt; }));
    client.socket.abort();  // a program that crashed
    EXPECT_TRUE(runUntil([&] { return !radio->ptt; }));
}

// Two Commander clients of one radio: one keys, the other sends CmdRX. The
// radio is receiving, and neither client is told it is transmitting; the
// first client's next CmdTX keys again.
TEST_F(KeyedRadioTest, aCommanderClientsUnkeyEndsTheOtherClientsKeyingOfThatRadio)
{
    const quint16 port = test::freeTcpPort();
    start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
    test::CommanderClient keyer, other;
    ASSERT_TRUE(keyer.connectTo(port));
    ASSERT_TRUE(other.connectTo(port));
    keyer.command(QStringLiteral("CmdTX"));
    ASSERT_TRUE(runUntil([&] { return radio->ptt; }));
    other.command(QStringLiteral("CmdRX"));
    ASSERT_TRUE(runUntil([&] { return !radio->ptt; }));
    EXPECT_EQ(keyer.ask(QStringLiteral("CmdSendTx")), QByteArray("<CmdTX:3>OFF"));
    EXPECT_EQ(other.ask(QStringLiteral("CmdSendTx")), QByteArray("<CmdTX:3>OFF"));
    keyer.command(QStringLiteral("CmdTX"));
    EXPECT_TRUE(runUntil([&] { return radio->ptt; }));
    EXPECT_EQ(keyer.ask(QStringLiteral("CmdSendTx")), QByteArray("<CmdTX:2>ON"));
    keyer.socket.abort();
    EXPECT_TRUE(runUntil([&] { return !radio->ptt; }));
}

// A script and a Commander client key the same radio, in either order: the
// one that keyed first and goes first leaves the later keying alone (the
// later one owns the transmission, and its going unkeys); the radio is
// unkeyed when both have gone.
TEST_F(KeyedRadioTest, aScriptAndACommanderClientOnOneRadioTheLaterKeyerOwnsTheTransmission)
{
    const quint16 port = test::freeTcpPort();
    for (const bool scriptFirst : {true, false}) {
        for (const bool scriptGoesFirst : {true, false}) {
            const std::string name = std::string(scriptFirst ? "script keyed first" : "client keyed first")
                                     + (scriptGoesFirst ? ", script goes first" : ", client goes first");
            start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
            auto script = std::make_unique<common::PttClaim>();
            auto client = std::make_unique<test::CommanderClient>();
            ASSERT_TRUE(client->connectTo(port)) << name;
            const auto keyScript = [&] { ASSERT_TRUE(script->key(true)) << name; };
            const auto keyClient = [&] {
                client->command(QStringLiteral("CmdTX"));
                ASSERT_TRUE(runUntil([&] { return radio->ptt; })) << name;
            };
            if (scriptFirst) {
                keyScript();
                keyClient();
            } else {
                keyClient();
                keyScript();
            }
            ASSERT_TRUE(runUntil([&] { return radio->ptt; })) << name;
            if (scriptGoesFirst)
                script.reset();
            else
                client->socket.abort();  // a program that crashed
            if (scriptFirst == scriptGoesFirst) {
                run(1500);
                EXPECT_TRUE(radio->ptt) << name << ": the later keying was ended";
            } else {
                EXPECT_TRUE(runUntil([&] { return !radio->ptt; })) << name << ": the later keyer went";
            }
            if (scriptGoesFirst)
                client->socket.abort();
            else
                script.reset();
            EXPECT_TRUE(runUntil([&] { return !radio->ptt; })) << name;
            client.reset();
            controller->appWillTerminate();
            controller.reset();
        }
    }
}

// After a transmission, turning the dial with split off never reads as
// split: not from the driver, not through either Commander server, not in
// the notification the broadcasts take their offset from. A real split
// still is.
TEST_F(KeyedRadioTest, splitIsReportedOnlyWhileTheRadioIsInSplit)
{
    const quint16 port = test::freeTcpPort();
    test::ScopedSettings settings;
    settings.set("UdpWsjtCatPort", test::freeTcpPort());
    settings.set("TrxUseCat", true);
    network::DxLabTcpServer wsjtServer;
    wsjtServer.startServer();
    ASSERT_TRUE(wsjtServer.isListening());
    NotificationLog log({notif::SplitForTrx_1});
    start({{"TrxCmdrStart", true}, {"TrxCmdrPort", port}});
    test::CommanderClient radioClient, wsjtClient;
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

namespace {

// A radio whose link goes while it transmits (the USB cable pulled: the
// radio itself keeps transmitting), the source of the keying ending while
// the link is down, then the radio coming back on the same port.
class ReturningRadioTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);  // rounds by hand
    }
    static bool transmits(const test::FakeRadio &fake)
    {
        return QJsonDocument::fromJson(fake.stateJson().toUtf8()).object().value("ptt").toBool();
    }
    // Send ticks of the scheduler until `done` holds or `maxMs` have passed.
    bool runUntil(const std::function<bool()> &done, int maxMs)
    {
        for (int t = 0; t < maxMs && !done(); t += 10) {
            clock.advance(10);
            test::waitUntil([] { return false; }, 3);
        }
        return done();
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
};

} // namespace

TEST_F(ReturningRadioTest, anUnkeyAskedForWhileTheLinkWasDownArrivesWhenItReturns)
{
    QTemporaryDir dir;
    const struct {
        const char *protocol, *model, *maker;
    } cases[] = {
        {"civ", "IC-7300", "Icom"},
        {"kenwood", "TS-590SG", "Kenwood"},
        {"ft991", "FT-991", "Yaesu"},
        {"ft857", "FT-857D", "Yaesu"},
    };
    for (const auto &c : cases) {
        const QString link = dir.filePath(QLatin1String(c.protocol));
        auto fake = test::makeFakeRadio(QLatin1String(c.protocol), {});
        ASSERT_TRUE(fake && fake->servePty(link)) << c.protocol;
        setRadio(1, {{"TrxName", c.model}, {"TrxManufacturer", c.maker}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", link}, {"TrxPttForFldigiIdx", 1}, {"IcomAddress", 0x94}});
        auto controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen()) << c.protocol;
        clock.advance(250);
        auto claim = std::make_unique<common::PttClaim>();  // as a script keys
        ASSERT_TRUE(claim->key(true)) << c.protocol;
        ASSERT_TRUE(runUntil([&] { return transmits(*fake); }, 3000)) << c.protocol;

        fake->unplug();
        ports.poll();
        ASSERT_TRUE(test::waitUntil([&] { return !controller->linkIsOpen(); })) << c.protocol;
        claim.reset();  // the script ends while the radio is away
        EXPECT_FALSE(common::PttClaim().key(true)) << c.protocol << ": nothing keys a radio that is away";

        fake = test::makeFakeRadio(QLatin1String(c.protocol), {});
        fake->keyUp(true);
        ASSERT_TRUE(fake->servePty(link)) << c.protocol;
        ports.poll();
        // Measured from the port's return, not from the link's opening.
        EXPECT_TRUE(runUntil([&] { return !transmits(*fake); }, 500))
            << c.protocol << ": still transmitting 0.5 s after its port returned";
        EXPECT_TRUE(controller->linkIsOpen()) << c.protocol;
        controller.reset();
    }
}
