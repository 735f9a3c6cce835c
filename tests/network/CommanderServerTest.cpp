// The Commander-compatible servers: the frequency reader, reading commands
// out of a stream, and both servers with a client on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTcpSocket>

#include "NetworkTestSupport.h"
#include "common/MyFunctions.h"
#include "network/DxLabCommanderServer.h"
#include "network/DxLabTcpServer.h"
#include "platform/NotificationNames.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

QByteArray command(const QString &name, const QString &parameters = QString())
{
    QString c = QStringLiteral("<command:%1>%2").arg(name.size()).arg(name);
    if (!parameters.isNull())
        c += QStringLiteral("<parameters:%1>%2").arg(parameters.size()).arg(parameters);
    return c.toUtf8();
}

QString tag(const QString &name, const QString &value)
{
    return QStringLiteral("<%1:%2>%3").arg(name).arg(value.size()).arg(value);
}

TEST(CommanderFrequency, separatorsAreReadAsClientsWriteThem)
{
    // The bands of the shipped band plan.
    platform::UserDefaults::standard().registerShippedDefaults();
    common::MyFunctions bands;
    const QPair<const char *, double> cases[] = {
        {"14,074.000", 14074.0}, {"14.074,000", 14074.0}, {"14074.000", 14074.0}, {"1.296.000,000", 1296000.0},
        {"14,074", 14074.0},     {"7.074", 7074.0},       {"1.840", 1840.0},      {"14074.5", 14074.5},
        {"3,573", 3573.0},       {"1\xC2\xA0""4 074'000", 14074000.0},            {"", 0.0},
        {"abc", 0.0},            {"50313.000", 50313.0},  {"28.074,5", 28074.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(commanderFrequency(QString::fromUtf8(c.first), bands), c.second) << c.first;
    // A single separator stays decimal when the value then lies in a band.
    const auto everywhere = [](double) { return true; };
    EXPECT_DOUBLE_EQ(commanderFrequency("7.074", everywhere), 7.074);
    EXPECT_DOUBLE_EQ(commanderFrequency("14,074", everywhere), 14.0);
}

TEST(CommanderReader, commandsAreJoinedAcrossReadsAndSplitWithinOne)
{
    const QByteArray getFreq = command("CmdGetFreq", "");
    const QByteArray setFreq = command("CmdSetFreq", tag("xcvrfreq", "14,074.000"));
    const QByteArray informMe = command("InformMe");
    const QByteArray stream = "junk" + getFreq + setFreq + informMe + command("CmdSendMode");
    const QStringList expected{"CmdGetFreq", "CmdSetFreq", "InformMe", "CmdSendMode"};
    // Every way of cutting the stream in two gives the same commands, and a
    // command with parameters always comes whole.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        CommanderReader reader;
        QStringList got;
        ASSERT_TRUE(reader.append(stream.left(cut), got));
        ASSERT_TRUE(reader.append(stream.mid(cut), got));
        QStringList names;
        for (const QString &c : got)
            names << commanderName(c);
        EXPECT_EQ(names, expected) << cut;
        EXPECT_EQ(got.value(1), QString::fromUtf8(setFreq)) << cut;
    }
    // A parameter block that never ends closes the connection once it passes the limit.
    CommanderReader reader;
    QStringList got;
    EXPECT_TRUE(reader.append("<command:10>CmdSetFreq<parameters:99999>", got));
    EXPECT_FALSE(reader.append(QByteArray(CommanderReader::kMaxPending, 'x'), got));
    EXPECT_TRUE(got.isEmpty());
    // Text without any command stays bounded.
    CommanderReader idle;
    EXPECT_TRUE(idle.append(QByteArray(200000, 'y'), got));
    EXPECT_LT(idle.pending(), 16);
}

TEST(CommanderTags, valuesAndModes)
{
    const QString c = QString::fromUtf8(command("CmdSetFreqMode", tag("XcvrFreq", "7,074.000") + tag("xcvrmode", "USB")));
    EXPECT_EQ(commanderName(c), "CmdSetFreqMode");
    EXPECT_EQ(commanderTag("xcvrfreq", c), "7,074.000");
    EXPECT_EQ(commanderTag("xcvrmode", c), "USB");
    EXPECT_EQ(commanderTag("missing", c), "");
    EXPECT_EQ(commanderTag("1", "<1:9>US"), "");
    const QPair<const char *, const char *> modes[] = {{"PKTLSB", "DATA-L"}, {"PKTUSB", "DATA-U"}, {"WFM", "WBFM"},
                                                       {"CWR", "CW-R"},      {"RTTYR", "RTTY-R"},  {"AMS", "AM"},
                                                       {"USB", "USB"}};
    for (const auto &m : modes)
        EXPECT_EQ(convertFldigiToCmdrMode(m.first), m.second);
}

// A client of a server: what it reads back.
struct CommanderClient {
    QTcpSocket socket;
    QByteArray received;
    bool connectTo(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(3000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool waitFor(const QByteArray &text) { return waitUntil([&] { return received.contains(text); }); }
};

struct FakeDriver : CommanderDelegate {
    QStringList calls;
    double frequencyA = 0, frequencyB = 0;
    QString mode;
    int radio = 1, split = -1, ptt = -1;
    bool optional = true;
    void cmdrSetMode(const QString &m) override { calls << "mode " + m; }
    void cmdrSetFrequencyA(double k) override { calls << QStringLiteral("A %1").arg(k); }
    void cmdrSetFrequencyB(double k) override { calls << QStringLiteral("B %1").arg(k); }
    void cmdrSwitchPtt(bool on) override { calls << QStringLiteral("ptt %1").arg(on); }
    QString cmdrGetMode() override { return mode; }
    double cmdrGetFrequencyA() override { return frequencyA; }
    int cmdrTrxNumber() override { return radio; }
    bool cmdrOffers(CmdrOptional) const override { return optional; }
    double cmdrGetFrequencyB() override { return frequencyB; }
    void cmdrSetModeB(const QString &m) override { calls << "modeB " + m; }
    void cmdrSetSplitOn() override { calls << "split on"; }
    void cmdrSetSplitOff() override { calls << "split off"; }
    int cmdrSplitState() override { return split; }
    int cmdrPttState() override { return ptt; }
};

class CommanderServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().registerShippedDefaults();
        server.setPort(0);
        server.setCmdrDelegate(&driver);
        server.startServer();
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(client.connectTo(server.listeningPort()));
    }
    test::StatusLines lines;
    FakeDriver driver;
    DxLabCommanderServer server;
    CommanderClient client;
};

TEST_F(CommanderServerTest, questionsInOneReadAreAnsweredInOrder)
{
    driver.frequencyA = 14074.0;
    driver.mode = "PKTUSB";
    client.send(command("CmdGetFreq", "") + command("CmdSendMode", ""));
    ASSERT_TRUE(client.waitFor("<CmdMode:6>DATA-U"));
    EXPECT_EQ(client.received, "<CmdFreq:9>14074.000<CmdMode:6>DATA-U");

    const struct {
        std::function<void()> setUp;
        QByteArray ask;
        QByteArray answer;
    } cases[] = {
        {[&] { driver.frequencyA = 0; }, command("CmdGetFreq", ""), "<CmdFreq:4>.000"},
        {[&] { driver.frequencyB = 14076.0; }, command("CmdGetTXFreq", ""), "<CmdTXFreq:9>14076.000"},
        {[&] { driver.optional = false; }, command("CmdGetTXFreq", ""), "<CmdTXFreq:4>.000"},
        {[&] { driver.mode.clear(); }, command("CmdSendMode", ""), "<CmdMode:0>"},
        {[&] { driver.split = -1; }, command("CmdSendSplit", ""), "<CmdSplit:3>OFF"},
        {[&] { driver.split = 1; }, command("CmdSendSplit", ""), "<CmdSplit:2>ON"},
        // The radio's reported PTT wins over what the client asked for.
        {[&] { driver.ptt = 0; }, command("CmdTX", "") + command("CmdSendTx", ""), "<CmdTX:3>OFF"},
        {[&] { driver.ptt = -1; }, command("CmdTX", "") + command("CmdSendTx", ""), "<CmdTX:2>ON"},
    };
    for (const auto &c : cases) {
        client.received.clear();
        c.setUp();
        client.send(c.ask);
        EXPECT_TRUE(client.waitFor(c.answer)) << c.ask.constData();
        EXPECT_EQ(client.received, c.answer);
    }
}

TEST_F(CommanderServerTest, settingCommandsReachTheDriver)
{
    client.send(command("CmdSetFreqMode", tag("xcvrfreq", "14,074.000") + tag("xcvrmode", "PKTUSB") +
                                              tag("preservesplitanddual", "Y")));
    client.send(command("CmdSetMode", tag("1", "CW")));
    client.send(command("CmdSetTXMode", tag("1", "USB")));
    client.send(command("CmdSplit", tag("1", "on")));
    client.send(command("CmdSplit", tag("1", "off")));
    client.send(command("CmdSetFreq", tag("xcvrfreq", "7.074")));
    client.send(command("CmdQSXSplit", tag("xcvrfreq", "14,076.000")));
    client.send(command("CmdSetTXFreq", tag("xcvrfreq", "14074.5")));
    client.send(command("CmdSetFreq", tag("xcvrfreq", "1")));  // too short: only logged
    client.send(command("CmdRX", ""));
    const QStringList expected{"mode DATA-U", "A 14074", "mode CW",   "modeB USB",   "split on",
                               "split off",   "A 7074",  "A 14076",   "B 14074.5",   "ptt 0"};
    ASSERT_TRUE(waitUntil([&] { return driver.calls.size() >= expected.size(); }));
    EXPECT_EQ(driver.calls, expected);
}

TEST_F(CommanderServerTest, pushesGoToEachAskingConnectionOnce)
{
    CommanderClient second;
    ASSERT_TRUE(second.connectTo(server.listeningPort()));
    client.send(command("InformMe") + command("InformMe"));
    test::settle(150);
    server.postRxQrg(100.0);  // never pushed
    server.postRxQrg(14074.0);
    server.postTxQrg(14076.0);
    ASSERT_TRUE(client.waitFor("<CmdTXFreq:9>14076.000"));
    test::settle(100);
    EXPECT_EQ(client.received, "<CmdFreq:9>14074.000<CmdTXFreq:9>14076.000");
    EXPECT_TRUE(second.received.isEmpty());
    // A closed connection leaves the list: pushes after it go nowhere and break nothing.
    client.socket.disconnectFromHost();
    ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Closed connection to 127.0.0.1: \n")));
    server.postRxQrg(7074.0);
    second.send(command("CmdGetFreq", ""));
    EXPECT_TRUE(second.waitFor("<CmdFreq:4>.000"));
}

TEST_F(CommanderServerTest, statusLinesNameTheRadio)
{
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Connection established to: 127.0.0.1\n")));
    const quint16 port = server.listeningPort();
    server.stopServer();
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Server on port %1 stopped\n").arg(port)));
    FakeDriver radio2;
    radio2.radio = 2;
    DxLabCommanderServer second;
    second.setCmdrDelegate(&radio2);
    second.setPort(port);
    second.startServer();
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #2] Server on port %1 started\n").arg(port)));
    // The port is taken now.
    DxLabCommanderServer third;
    third.setCmdrDelegate(&radio2);
    third.setPort(port);
    third.startServer();
    EXPECT_FALSE(third.isListening());
    EXPECT_TRUE(waitUntil([&] {
        for (const QString &t : lines.texts())
            if (t.startsWith(QLatin1String("[DxLab Cmdr #2] Server port not started: ")))
                return true;
        return false;
    }));
}

class WsjtCommanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.set("UdpWsjtCatPort", test::freeTcpPort());
        settings.set("TrxUseCat", true);
        server.startServer();
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(client.connectTo(server.listeningPort()));
        platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SetTrx, [this](const QVariant &v) {
            const auto s = v.value<common::OneDxSpotClass>();
            tuned << QStringLiteral("%1 %2 %3").arg(s.qrg).arg(s.mode, s.note);
        });
        platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SwitchPtt,
                                                                  [this](const QVariant &v) { ptt << v.toInt(); });
    }
    QByteArray ask(const QByteArray &question, const QByteArray &answerStart)
    {
        client.received.clear();
        client.send(question);
        waitUntil([&] { return client.received.startsWith(answerStart) && client.received.size() > answerStart.size(); });
        test::settle(30);
        return client.received;
    }
    test::ScopedSettings settings;
    DxLabTcpServer server;
    CommanderClient client;
    QObject owner;
    QStringList tuned;
    QList<int> ptt;
};

TEST_F(WsjtCommanderTest, answersFollowTheActiveRadio)
{
    auto &c = platform::NotificationCenter::defaultCenter();
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:4>.000");
    EXPECT_EQ(ask(command("CmdGetTXFreq", ""), "<CmdTXFreq:"), "<CmdTXFreq:4>.000");
    EXPECT_EQ(ask(command("CmdSendMode", ""), "<CmdMode:"), "<CmdMode:2>CW");
    c.post(notif::NewFrequencyFromTrx, 200.5);
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:4>.000");
    EXPECT_EQ(ask(command("CmdGetTXFreq", ""), "<CmdTXFreq:"), "<CmdTXFreq:7>200.500");
    c.post(notif::NewFrequencyFromTrx, 14074.0);
    c.post(notif::NewModeFromTrxForFldigi, "PKTUSB");
    c.post(notif::NewFrequencyFromTrx_2, 7074.0);
    c.post(notif::NewModeFromTrxForFldigi_2, "LSB");
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:9>14074.000");
    EXPECT_EQ(ask(command("CmdSendMode", ""), "<CmdMode:"), "<CmdMode:6>DATA-U");
    c.post(notif::ActiveTrxIsNow, 2);
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:8>7074.000");
    EXPECT_EQ(ask(command("CmdSendMode", ""), "<CmdMode:"), "<CmdMode:3>LSB");
    // Split and PTT as the active radio reports them.
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:3>OFF");
    c.post(notif::SplitForTrx_2, 2.0);
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:2>ON");
    c.post(notif::SplitForTrx_2, 9998.0);
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:3>OFF");
    EXPECT_EQ(ask(command("CmdTX", "") + command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:2>ON");
    c.post(notif::Trx2PttIsOn, false);
    EXPECT_EQ(ask(command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:3>OFF");
}

TEST_F(WsjtCommanderTest, settingCommandsArePostedAsTuningAndPtt)
{
    client.send(command("CmdSetFreqMode", tag("xcvrfreq", "14,074.000") + tag("xcvrmode", "PKTUSB")));
    client.send(command("CmdSetFreq", tag("xcvrfreq", "7,074.000")));
    client.send(command("CmdSetMode", tag("1", "USB")));
    client.send(command("CmdSplit", tag("1", "on")));  // not this server's: only logged
    client.send(command("CmdTX", "") + command("CmdRX", ""));
    ASSERT_TRUE(waitUntil([&] { return tuned.size() == 3 && ptt.size() == 2; }));
    EXPECT_EQ(tuned, QStringList({"14074 PKTUSB WSJT", "7074  WSJT", "0 USB WSJT"}));
    EXPECT_EQ(ptt, (QList<int>{1, 0}));
}

} // namespace
