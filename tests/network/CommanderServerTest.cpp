// The Commander-compatible servers: the frequency reader, reading commands
// out of a stream, and both servers with a client on 127.0.0.1.
#include <gtest/gtest.h>

#include <optional>

#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "NetworkTestSupport.h"
#include "common/MyFunctions.h"
#include "common/PttClaim.h"
#include "network/DxLabCommanderServer.h"
#include "network/DxLabTcpServer.h"
#include "platform/NotificationNames.h"
#include "support/MainLoopWatch.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

// Builds a request the way a client sends it. Leaving out the parameters and passing an empty
// string differ: command("CmdTX") ends after the name, while command("CmdTX", "") adds a block of
// length 0, because a literal "" makes a QString that is empty but not null.
QByteArray command(const QString &name, const QString &parameters = QString())
{
    // The lengths are taken from the QString, before the conversion to UTF-8. They equal the byte
    // counts as long as the text is ASCII; CmdTX gets length 5.
    QString c = QStringLiteral("<command:%1>%2").arg(name.size()).arg(name);
    if (!parameters.isNull())
        c += QStringLiteral("<parameters:%1>%2").arg(parameters.size()).arg(parameters);
    return c.toUtf8();
}

// One field inside a parameter block. The fields are joined first and then handed to command(), so
// the outer length covers the inner tags as well: tag("1", "CW") is 7 characters long, and the
// block around it says 7.
QString tag(const QString &name, const QString &value)
{
    return QStringLiteral("<%1:%2>%3").arg(name).arg(value.size()).arg(value);
}

TEST(CommanderFrequency, separatorsAreReadAsClientsWriteThem)
{
    // The bands of the shipped band plan.
    platform::UserDefaults::standard().registerShippedDefaults();
    // Whether a number lies in a band decides how a single separator is read, so the defaults have
    // to be registered before the first frequency is converted.
    common::MyFunctions bands;
    // With two kinds of separator the last one is the decimal sign: 28.074,5 gives 28074.5. With
    // one separator and three digits behind it, 14,074 could be 14.074 or 14074 kHz; no band holds
    // 14.074, so it becomes 14074. Spaces, no-break spaces and apostrophes just group digits, and
    // text without a number gives 0. The literal with the no-break space is split in two because
    // the hex escape would otherwise swallow the 4 behind it.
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
    // The predicate takes the place of the band plan and accepts any value, which forces the
    // decimal reading.
    EXPECT_DOUBLE_EQ(commanderFrequency("7.074", everywhere), 7.074);
    // With a comma the decimal reading stops at the whole number: 14.0, neither 14.074 nor 14074.
    EXPECT_DOUBLE_EQ(commanderFrequency("14,074", everywhere), 14.0);
}

TEST(CommanderReader, commandsAreJoinedAcrossReadsAndSplitWithinOne)
{
    // The stream mixes the shapes a reader has to tell apart: text before the first command, an
    // empty parameter block, a filled one, a command without a block followed at once by another,
    // and a last command with nothing behind it to mark its end.
    const QByteArray getFreq = command("CmdGetFreq", "");
    const QByteArray setFreq = command("CmdSetFreq", tag("xcvrfreq", "14,074.000"));
    const QByteArray informMe = command("InformMe");
    const QByteArray stream = "junk" + getFreq + setFreq + informMe + command("CmdSendMode");
    const QStringList expected{"CmdGetFreq", "CmdSetFreq", "InformMe", "CmdSendMode"};
    // Every way of cutting the stream in two gives the same commands, and a
    // command with parameters always comes whole.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        // A fresh reader for each cut, so nothing held back from the previous round can help. The
        // list is shared by both calls because append() adds to it. The cuts at 0 and at the full
        // size also feed an empty read, which must be accepted like any other.
        CommanderReader reader;
        QStringList got;
        ASSERT_TRUE(reader.append(stream.left(cut), got));
        ASSERT_TRUE(reader.append(stream.mid(cut), got));
        QStringList names;
        for (const QString &c : got)
            names << commanderName(c);
        EXPECT_EQ(names, expected) << cut;
        // value(1) gives an empty string when the list is too short, so a lost command shows up as
        // a failed comparison and not as an index out of range.
        EXPECT_EQ(got.value(1), QString::fromUtf8(setFreq)) << cut;
    }
    // A parameter block that never ends closes the connection once it passes the limit.
    CommanderReader reader;
    QStringList got;
    // The large announced length alone is no reason to give up: the header is kept and append()
    // returns true. The next kMaxPending bytes come on top of that header, which takes the held
    // text over the limit, and append() returns false.
    EXPECT_TRUE(reader.append("<command:10>CmdSetFreq<parameters:99999>", got));
    EXPECT_FALSE(reader.append(QByteArray(CommanderReader::kMaxPending, 'x'), got));
    EXPECT_TRUE(got.isEmpty());
    // Text without any command stays bounded.
    CommanderReader idle;
    EXPECT_TRUE(idle.append(QByteArray(200000, 'y'), got));
    // Unlike the unfinished parameter block, plain text is thrown away as it comes: of 200000
    // bytes fewer than 16 stay held, and the reader goes on accepting input.
    EXPECT_LT(idle.pending(), 16);
}

TEST(CommanderReader, hostileStreamsStayBoundedAndYieldNothing)
{
    // The streams are 160000 to 222000 bytes long, many times the 4096 byte piece, so text that
    // was never dropped would show. The first, for example, is 9 bytes times 20000, or 180000
    // bytes, which makes 44 pieces.
    const struct {
        const char *name;
        QByteArray stream;
    } cases[] = {
        {"command tags without lengths", QByteArray("<command:").repeated(20000)},
        {"lengths that never close", QByteArray("<command:1234567").repeated(10000)},
        {"names longer than any command", ("<command:99>" + QByteArray(99, 'N')).repeated(2000)},
        {"bytes that are no UTF-8", QByteArray("\xff\xfe<\xc3").repeated(50000)},
    };
    for (const auto &c : cases) {
        // The result of append() is ignored on purpose here: feeding goes on even after it has
        // returned false, so the bound has to hold for a reader that already gave up as well.
        CommanderReader reader;
        QStringList got;
        // Fed in the pieces a socket delivers.
        for (qsizetype at = 0; at < c.stream.size(); at += 4096)
            reader.append(c.stream.mid(at, 4096), got);
        EXPECT_TRUE(got.isEmpty()) << c.name;
        // One piece is allowed on top of the limit, the size of the last read that can arrive
        // before the reader acts.
        EXPECT_LE(reader.pending(), CommanderReader::kMaxPending + 4096) << c.name;
    }
}

TEST(CommanderLog, namesOnlyCutShortAndAFewAMinute)
{
    // What may reach the log from a command: its name without the parameters, at most 32
    // characters followed by three dots, and a question mark for each control or non-ASCII
    // character. Text without a command tag stands for itself.
    const QPair<QString, QString> names[] = {
        {QString::fromUtf8(command("CmdFoo", tag("1", QString(5000, u'x')))), "CmdFoo"},
        {QString::fromUtf8(command(QString(64, u'A'))), QString(32, u'A') + "..."},
        {QStringLiteral("<command:4>Cm\x01\u00e9"), "Cm??"},
        {QStringLiteral("no tag at all"), "no tag at all"},
    };
    for (const auto &n : names)
        EXPECT_EQ(commanderLogName(n.first), n.second) << qPrintable(n.first.left(40));

    // The clock is a variable that the log reads through a reference, so adding to it moves the
    // time without any waiting.
    qint64 now = 1'000'000;
    CommanderCommandLog log;
    log.setClockForTesting([&] { return now; });
    for (int i = 0; i < 1000; ++i)
        log.received("[DxLab]", QString::fromUtf8(command("CmdFlood")));
    // All 1000 commands arrive at the same instant. The first kLinesPerMinute are written, one
    // further line says that there were more, and the rest leave nothing, hence the plus one.
    QStringList lines = log.written();
    ASSERT_EQ(lines.size(), CommanderCommandLog::kLinesPerMinute + 1);
    EXPECT_EQ(lines.first(), "[DxLab] Received: CmdFlood");
    EXPECT_TRUE(lines.last().contains("more commands than the log takes")) << qPrintable(lines.last());
    // 59999 ms after the first line its minute is still running, so CmdLate adds neither a line
    // nor a second notice. One more millisecond makes 60000 and opens the next minute.
    now += 59'999;
    log.received("[DxLab]", QString::fromUtf8(command("CmdLate")));
    EXPECT_EQ(log.written().size(), lines.size());
    now += 1;  // a new minute
    log.received("[DxLab]", QString::fromUtf8(command("CmdNext")));
    EXPECT_EQ(log.written().last(), "[DxLab] Received: CmdNext");
}

TEST(CommanderTags, valuesAndModes)
{
    // The tag is written XcvrFreq here and asked for as xcvrfreq below: names are compared without
    // regard to case. The value comes back as text with its separators, still to be converted by
    // commanderFrequency().
    const QString c = QString::fromUtf8(command("CmdSetFreqMode", tag("XcvrFreq", "7,074.000") + tag("xcvrmode", "USB")));
    EXPECT_EQ(commanderName(c), "CmdSetFreqMode");
    EXPECT_EQ(commanderTag("xcvrfreq", c), "7,074.000");
    EXPECT_EQ(commanderTag("xcvrmode", c), "USB");
    EXPECT_EQ(commanderTag("missing", c), "");
    // The tag promises nine characters and two follow. A value cut short counts as missing, so
    // half a frequency or mode cannot pass for a whole one.
    EXPECT_EQ(commanderTag("1", "<1:9>US"), "");
    // The last pair checks that a name which needs no translation passes through unchanged.
    const QPair<const char *, const char *> modes[] = {{"PKTLSB", "DATA-L"}, {"PKTUSB", "DATA-U"}, {"WFM", "WBFM"},
                                                       {"CWR", "CW-R"},      {"RTTYR", "RTTY-R"},  {"AMS", "AM"},
                                                       {"USB", "USB"}};
    for (const auto &m : modes)
        EXPECT_EQ(convertFldigiToCmdrMode(m.first), m.second);
}

using test::CommanderClient;

// Stands in for the radio behind the server. Setting calls are written to one list as text, so a
// test can compare their order as well as their values; questions are answered from the fields,
// which the tests change directly.
struct FakeDriver : CommanderDelegate {
    QStringList calls;
    double frequencyA = 0, frequencyB = 0;
    QString mode;
    // For split and ptt, -1 means the radio has not reported. Split then reads OFF, while the
    // transmit state falls back to what the asking client keyed itself. 0 and 1 are reports of off
    // and on.
    int radio = 1, split = -1, ptt = -1;
    bool optional = true;
    bool reachable = true;
    void cmdrSetMode(const QString &m) override { calls << "mode " + m; }
    // arg() writes a double with six significant digits. 14074 and 14074.5 come out in full, but a
    // test with 14074.25 would lose its last digit in the recorded text.
    void cmdrSetFrequencyA(double k) override { calls << QStringLiteral("A %1").arg(k); }
    void cmdrSetFrequencyB(double k) override { calls << QStringLiteral("B %1").arg(k); }
    bool cmdrSwitchPtt(bool on) override
    {
        // The call is recorded before the answer is decided, so a refused keying appears in the
        // list too. Unkeying succeeds even when the radio is unreachable.
        calls << QStringLiteral("ptt %1").arg(on);
        return reachable || !on;
    }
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
        // Must come before any command is read: the band plan from these defaults is what turns a
        // client's 7.074 into 7074 kHz.
        platform::UserDefaults::standard().registerShippedDefaults();
        // No name for any address unless a test gives one: lines name the address.
        CommanderListener::setPeerNameLookupForTesting(
            [](QObject *, const QHostAddress &, std::function<void(const QString &)> done) { done(QString()); });
        // Port 0 lets the system choose a free port, so tests cannot collide with a running
        // program. The real number is known only after the start, through listeningPort().
        server.setPort(0);
        server.setCmdrDelegate(&driver);
        server.startServer();
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(client.connectTo(server.listeningPort()));
    }
    // The lookup belongs to the class and outlives the fixture. Without this reset the later test
    // that relies on the system's own lookup would still get the empty name set above.
    void TearDown() override { CommanderListener::setPeerNameLookupForTesting({}); }
    // Members are destroyed in reverse order: the client first, then the server, then the driver.
    // The server keeps a pointer to the driver, so the driver has to be declared before it.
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
    // Comparing the whole buffer, and not just looking for the last answer, also proves the order
    // and that nothing else was sent.
    EXPECT_EQ(client.received, "<CmdFreq:9>14074.000<CmdMode:6>DATA-U");

    // The changes add up, since each step touches one field and none is undone. After the third
    // case optional stays false, and the split question still gets ON later, so that answer does
    // not depend on it. Keep this in mind when inserting or moving a case.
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
        // In the last two cases CmdTX and CmdSendTx go out together and one answer comes back:
        // keying itself is not acknowledged.
        EXPECT_EQ(client.received, c.answer);
    }
}

TEST_F(CommanderServerTest, settingCommandsReachTheDriver)
{
    // One command becomes two calls, the mode before the frequency, and the mode is translated on
    // the way from PKTUSB to DATA-U. The tag about keeping split adds no call of its own.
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
    // Commands on one connection are handled in order, so the final ptt 0 proves that the too
    // short frequency before it has already been read and left no entry. The 7.074 arrives as 7074
    // through the band plan.
    const QStringList expected{"mode DATA-U", "A 14074", "mode CW",   "modeB USB",   "split on",
                               "split off",   "A 7074",  "A 14076",   "B 14074.5",   "ptt 0"};
    ASSERT_TRUE(waitUntil([&] { return driver.calls.size() >= expected.size(); }));
    EXPECT_EQ(driver.calls, expected);
}

TEST_F(CommanderServerTest, pushesGoToEachAskingConnectionOnce)
{
    CommanderClient second;
    ASSERT_TRUE(second.connectTo(server.listeningPort()));
    // Asking twice must not enter the connection twice, or each push below would arrive doubled.
    client.send(command("InformMe") + command("InformMe"));
    // InformMe gets no answer that could be waited for. The pause lets the server read it before
    // the first push is posted.
    test::settle(150);
    server.postRxQrg(100.0);  // never pushed
    server.postRxQrg(14074.0);
    server.postTxQrg(14076.0);
    ASSERT_TRUE(client.waitFor("<CmdTXFreq:9>14076.000"));
    // The wait above ends with the first copy. This pause gives a second copy time to arrive, so
    // that the comparison can catch it.
    test::settle(100);
    EXPECT_EQ(client.received, "<CmdFreq:9>14074.000<CmdTXFreq:9>14076.000");
    EXPECT_TRUE(second.received.isEmpty());
    // A closed connection leaves the list: pushes after it go nowhere and break nothing.
    client.socket.disconnectFromHost();
    // The closing has to be noticed by the server before the next push is posted; the status line
    // is the sign of that.
    ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Closed connection to 127.0.0.1: The remote host closed the connection\n")));
    server.postRxQrg(7074.0);
    // The answer is .000 although 7074 was just posted: a pushed frequency is not remembered, and
    // questions go to the driver, whose frequency is still 0.
    second.send(command("CmdGetFreq", ""));
    EXPECT_TRUE(second.waitFor("<CmdFreq:4>.000"));
}

// A keying the radio refused (its link down) reads OFF to the client that
// asked; each client reads what it keyed, until the radio tells.
TEST_F(CommanderServerTest, theTransmitStateIsOffAfterARefusedKeyingAndPerClient)
{
    // Both possible answers end in ON or OFF, which marks them as complete. If neither comes in
    // time, the incomplete buffer is returned and the caller's comparison fails.
    const auto ask = [](CommanderClient &c, const QByteArray &question) {
        c.received.clear();
        c.send(question);
        waitUntil([&] { return c.received.endsWith("ON") || c.received.endsWith("OFF"); });
        test::settle(30);
        return c.received;
    };
    // The driver's ptt stays at -1 throughout, so the answers come from what the server remembers
    // about each connection and not from a report by the radio.
    driver.reachable = false;
    EXPECT_EQ(ask(client, command("CmdTX") + command("CmdSendTx")), "<CmdTX:3>OFF");
    EXPECT_EQ(ask(client, command("CmdSendTx")), "<CmdTX:3>OFF");
    driver.reachable = true;
    CommanderClient other;
    ASSERT_TRUE(other.connectTo(server.listeningPort()));
    EXPECT_EQ(ask(other, command("CmdSendTx")), "<CmdTX:3>OFF") << "a new client before any keying";
    EXPECT_EQ(ask(other, command("CmdTX") + command("CmdSendTx")), "<CmdTX:2>ON");
    EXPECT_EQ(ask(client, command("CmdSendTx")), "<CmdTX:3>OFF") << "the refused client";
    EXPECT_EQ(ask(other, command("CmdRX") + command("CmdSendTx")), "<CmdTX:3>OFF");
    // The first entry is the refused attempt, the second the other client's keying, the third its
    // CmdRX. The questions in between did not touch the radio.
    EXPECT_EQ(driver.calls.filter("ptt"), QStringList({"ptt 1", "ptt 1", "ptt 0"}));
}

// A client that keyed the radio and goes, in any of the ways a connection
// ends, leaves it unkeyed; a client that keyed later keeps its transmission.
TEST_F(CommanderServerTest, aClientThatKeyedAndGoesLeavesTheRadioUnkeyed)
{
    enum class Goes { Closes, FallsSilent, ServerStops };
    const struct {
        const char *name;
        Goes how;
    } cases[] = {{"closes", Goes::Closes}, {"falls silent", Goes::FallsSilent}, {"server stops", Goes::ServerStops}};
    for (const auto &c : cases) {
        if (!server.isListening())
            server.startServer();
        // Both limits are short in the silent case and a minute in the others, so that the ending
        // under test is the one that unkeys the radio and not a timeout that happened to come
        // first.
        server.listener()->setIdleTimeoutMs(c.how == Goes::FallsSilent ? 300 : 60000);
        server.listener()->setKeyedSilenceMs(c.how == Goes::FallsSilent ? 300 : 60000);
        driver.calls.clear();
        CommanderClient keyer;
        ASSERT_TRUE(keyer.connectTo(server.listeningPort())) << c.name;
        keyer.send(command("CmdTX", ""));
        ASSERT_TRUE(waitUntil([&] { return driver.calls == QStringList{"ptt 1"}; })) << c.name;
        if (c.how == Goes::Closes)
            keyer.socket.disconnectFromHost();
        else if (c.how == Goes::ServerStops)
            server.stopServer();
        // Comparing the whole list demands exactly one unkeying per ending.
        EXPECT_TRUE(waitUntil([&] { return driver.calls == QStringList({"ptt 1", "ptt 0"}); }, 20000)) << c.name;
    }
    // Two clients: the one that keyed last holds the transmitter.
    server.startServer();
    ASSERT_TRUE(server.isListening());
    CommanderClient first, second;
    ASSERT_TRUE(first.connectTo(server.listeningPort()));
    ASSERT_TRUE(second.connectTo(server.listeningPort()));
    driver.calls.clear();
    first.send(command("CmdTX", ""));
    ASSERT_TRUE(waitUntil([&] { return driver.calls.size() == 1; }));
    second.send(command("CmdTX", ""));
    ASSERT_TRUE(waitUntil([&] { return driver.calls.size() == 2; }));
    first.socket.disconnectFromHost();
    ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Closed connection to 127.0.0.1: The remote host closed the connection\n")));
    test::settle(100);
    // The first client had keyed too, but the second keyed after it and took over the transmitter.
    // Unkeying here would cut off a transmission the leaving client no longer owned.
    EXPECT_EQ(driver.calls, QStringList({"ptt 1", "ptt 1"}));
    second.socket.disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return driver.calls == QStringList({"ptt 1", "ptt 1", "ptt 0"}); }));
}

// How long a link may stay silent, on the listener's clock: one that never
// sent a command the server knows goes after the idle cap, one that holds
// the transmitter soon after it stops talking (and the radio is unkeyed),
// one that polls or only waits for pushes never.
TEST_F(CommanderServerTest, silenceIsBoundOnlyForLinksThatKeyOrNeverSpoke)
{
    // The listener reads this variable as its clock. Together with the direct calls to
    // closeSilent() it lets minutes pass at once.
    qint64 nowMs = 0;
    server.listener()->setClockForTesting([&] { return nowMs; });
    // Four links per computer: room for the four below.
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == 1; }));
    client.socket.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == 0; }));
    CommanderClient informed, keyer, poller, mute;
    for (CommanderClient *c : {&informed, &keyer, &poller, &mute})
        ASSERT_TRUE(c->connectTo(server.listeningPort()));
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == 4; }));
    informed.send(command("InformMe"));
    keyer.send(command("CmdTX", ""));
    // A command the server does not know does not count as having spoken, so this link stays under
    // the idle cap although it sent something.
    mute.send(command("NoSuchCommand", ""));
    // The keying must have been read while the clock still stood at 0, because the silence below
    // is counted from there.
    ASSERT_TRUE(waitUntil([&] { return driver.calls == QStringList{"ptt 1"}; }));
    const auto connected = [](CommanderClient &c) { return c.socket.state() == QAbstractSocket::ConnectedState; };
    // Steps of one second that stop short of the bound. The poller speaks in each of them, the
    // keyer says nothing more, and neither may be closed yet.
    for (qint64 t = 0; t < CommanderListener::kKeyedSilenceMs; t += 1000) {
        nowMs = t;
        poller.send(command("CmdSendTx", ""));
        ASSERT_TRUE(poller.waitFor("<CmdTX:")) << t;
        poller.received.clear();
        server.listener()->closeSilent();
    }
    test::settle(50);
    EXPECT_TRUE(connected(keyer));
    EXPECT_EQ(driver.calls, QStringList{"ptt 1"});
    // Silence of exactly kKeyedSilenceMs is already too long. The link that sent the unknown
    // command survives this check, since its own cap is later.
    nowMs = CommanderListener::kKeyedSilenceMs;
    server.listener()->closeSilent();
    EXPECT_TRUE(waitUntil([&] { return driver.calls == QStringList({"ptt 1", "ptt 0"}); }));
    EXPECT_TRUE(waitUntil([&] { return !connected(keyer); }));
    EXPECT_TRUE(connected(mute));
    nowMs = CommanderListener::kIdleTimeoutMs;
    server.listener()->closeSilent();
    EXPECT_TRUE(waitUntil([&] { return !connected(mute); }));
    // Ten minutes on, the client that only waits for pushes still gets them.
    nowMs = 10 * 60 * 1000;
    server.listener()->closeSilent();
    test::settle(100);
    // Neither link has sent anything for minutes. One known command is enough to lift the idle cap
    // for good, as long as the link does not hold the transmitter.
    EXPECT_TRUE(connected(informed));
    EXPECT_TRUE(connected(poller));
    server.postRxQrg(14074.0);
    EXPECT_TRUE(informed.waitFor("<CmdFreq:9>14074.000"));
}

// A keyed Commander client stopped dead (SIGSTOP, socket open) loses the
// transmitter within the keyed bound, on the real clock.
TEST_F(CommanderServerTest, aStoppedKeyedClientIsUnkeyedWithinItsBound)
{
    // A process of its own is needed, because SIGSTOP freezes a whole process. The system keeps
    // its socket open meanwhile, so the server sees no closing and has nothing but the silence to
    // go by.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import socket, sys, time\n"
                                 "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
                                 "s.sendall(b'<command:5>CmdTX<parameters:0>')\n"
                                 "print('keyed', flush=True)\n"
                                 "while True:\n"
                                 "    s.sendall(b'<command:9>CmdSendTx<parameters:0>')\n"
                                 "    s.recv(100)\n"
                                 "    time.sleep(1)\n"),
                  QString::number(server.listeningPort())});
    if (!python.waitForStarted(5000))
        GTEST_SKIP() << "skipped: no python3";
    ASSERT_TRUE(waitUntil([&] { return driver.calls == QStringList{"ptt 1"}; }, test::kPeerDeadlineMs));
    // Polling, it keeps the radio past the bound.
    test::settle(CommanderListener::kKeyedSilenceMs + 1500);
    EXPECT_EQ(driver.calls, QStringList{"ptt 1"});
    ::kill(pid_t(python.processId()), SIGSTOP);
    QElapsedTimer stopped;
    stopped.start();
    EXPECT_TRUE(waitUntil([&] { return driver.calls == QStringList({"ptt 1", "ptt 0"}); },
                          CommanderListener::kKeyedSilenceMs + 5000));
    // The bound runs from the last command read, not from the moment of the stop. The client asks
    // about once a second, so up to a second of silence may already have passed; 1500 ms allows
    // for that and some delay.
    EXPECT_GE(stopped.elapsed(), CommanderListener::kKeyedSilenceMs - 1500);
    ::kill(pid_t(python.processId()), SIGKILL);
    // SIGKILL also ends a stopped process. Waiting here collects it before the QProcess goes out
    // of scope.
    python.waitForFinished(5000);
}

// Every loopback address is this computer: 127.0.0.1 to 127.0.0.8 together
// get four links, and the refusal is said once.
TEST_F(CommanderServerTest, loopbackAddressesShareTheLinksOfOnePeer)
{
    std::vector<std::unique_ptr<QTcpSocket>> links;
    for (int i = 1; i <= 8; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        // Binding before connecting chooses the source address the server will see. Port 0 leaves
        // the port to the system.
        ASSERT_TRUE(s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(i)), 0)) << i;
        s->connectToHost(QHostAddress::LocalHost, server.listeningPort());
        // This succeeds for links the server is about to refuse too, because the system completes
        // the connection before the program accepts it. A refusal shows later, as a closed socket.
        ASSERT_TRUE(s->waitForConnected(5000)) << i;
        links.push_back(std::move(s));
    }
    // The fixture's client holds one of the four.
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == CommanderListener::kMaxConnectionsPerPeer; }));
    ASSERT_TRUE(waitUntil([&] {
        int closed = 0;
        for (const auto &s : links)
            closed += s->state() == QAbstractSocket::UnconnectedState;
        // With four links per peer the fixture's client leaves three places, so 8 - (4 - 1) = 5 of
        // the new links must be closed.
        return closed == 8 - (CommanderListener::kMaxConnectionsPerPeer - 1);
    }, 20000));
    int refusals = 0;
    for (const QString &t : lines.texts())
        refusals += t.contains(QLatin1String("refused: too many connections"));
    EXPECT_EQ(refusals, 1) << qPrintable(lines.texts().join(u'|'));
    // A place that becomes free is taken again.
    client.socket.disconnectFromHost();
    // The next client may connect only once the server has let go of the old link; before that it
    // would be refused as a fifth one.
    CommanderClient next;
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == CommanderListener::kMaxConnectionsPerPeer - 1; }));
    ASSERT_TRUE(next.connectTo(server.listeningPort()));
    next.send(command("CmdSendMode", ""));
    EXPECT_TRUE(next.waitFor("<CmdMode:0>"));
}

// Other 127.x addresses stand for other hosts here: the server takes 32
// links in all, four from each, and says each refusal once.
TEST_F(CommanderServerTest, linksBeyondTheTotalAreRefusedOnce)
{
    // Takes back the grouping of loopback addresses, so that each 127.0.0.x counts as a peer of
    // its own.
    server.listener()->setPeerKeyForTesting([](const QHostAddress &a) { return plainAddress(a).toString(); });
    std::vector<std::unique_ptr<QTcpSocket>> links;
    // The loop below passes 2 + i / 4 for i from 1 to 31: host 2 gets three links and hosts 3 to 9
    // get four each. That makes 31, and with the fixture's client 32, without any host passing its
    // own limit.
    const auto connectFrom = [&](int host) {
        auto s = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 0)) << host;
        s->connectToHost(QHostAddress::LocalHost, server.listeningPort());
        EXPECT_TRUE(s->waitForConnected(5000)) << host;
        links.push_back(std::move(s));
    };
    // The fixture's client holds one place.
    for (int i = 1; i < CommanderListener::kMaxConnections; ++i)
        connectFrom(2 + i / CommanderListener::kMaxConnectionsPerPeer);
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() == CommanderListener::kMaxConnections; }));
    // This host holds no link yet, so its own limit cannot be the reason for the refusal. The
    // second attempt checks that the status line is not repeated.
    connectFrom(100);
    connectFrom(100);
    ASSERT_TRUE(waitUntil([&] {
        return links.back()->state() == QAbstractSocket::UnconnectedState
            && links[links.size() - 2]->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(server.listener()->connectionCount(), CommanderListener::kMaxConnections);
    EXPECT_EQ(lines.texts().filter(QStringLiteral("127.0.0.100 refused: too many connections")).size(), 1)
        << qPrintable(lines.texts().join(u'|'));
    // The links that got in are served.
    client.send(command("CmdSendMode", ""));
    EXPECT_TRUE(client.waitFor("<CmdMode:0>"));
}

TEST_F(CommanderServerTest, statusLinesNameTheRadio)
{
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Connection established to: 127.0.0.1\n")));
    // The number is kept because the servers below are to listen on the very same port, which also
    // shows that stopping has released it.
    const quint16 port = server.listeningPort();
    server.stopServer();
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Server on port %1 stopped\n").arg(port)));
    FakeDriver radio2;
    // The number in the status lines comes from the delegate, so it must be set before the server
    // starts and writes its first line.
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
    // The text after the colon is the system's own error message, so the comparison stops at the
    // prefix.
    EXPECT_TRUE(waitUntil([&] {
        for (const QString &t : lines.texts())
            if (t.startsWith(QLatin1String("[DxLab Cmdr #2] Server port not started: ")))
                return true;
        return false;
    }));
}

// A peer is named by its host name, looked up off the main thread; the
// address stands in when it has none, and a link that closes before the
// answer came is still said to have been accepted, before its closing.
TEST_F(CommanderServerTest, linesNameThePeerByItsHostName)
{
    // Holds the callback of the lookup until the test calls it, which puts the answer before or
    // after the closing as each case needs.
    std::function<void(const QString &)> pending;
    QHostAddress asked;
    CommanderListener::setPeerNameLookupForTesting(
        [&](QObject *, const QHostAddress &address, std::function<void(const QString &)> done) {
            asked = address;
            pending = std::move(done);
        });
    const struct {
        const char *name;
        QString hostName;
        bool closeFirst;
        QString named;
    } cases[] = {
        {"named", QStringLiteral("shack-pc.example"), false, QStringLiteral("shack-pc.example")},
        {"no name", QString(), false, QStringLiteral("127.0.0.1")},
        {"closed before the answer", QStringLiteral("late.example"), true, QStringLiteral("127.0.0.1")},
    };
    for (const auto &c : cases) {
        lines.clear();
        // Emptied in each round, so that the wait below cannot be satisfied by the callback of the
        // previous peer.
        pending = nullptr;
        CommanderClient peer;
        ASSERT_TRUE(peer.connectTo(server.listeningPort())) << c.name;
        ASSERT_TRUE(waitUntil([&] { return bool(pending); })) << c.name;
        EXPECT_EQ(asked, QHostAddress(QHostAddress::LocalHost)) << c.name;
        // Nothing is said before the name is known.
        test::settle(50);
        EXPECT_TRUE(lines.texts().filter(QStringLiteral("established")).isEmpty()) << c.name;
        if (c.closeFirst) {
            peer.socket.disconnectFromHost();
            // The name is still unknown at this point, so the closing line has to make do with the
            // address.
            ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Closed connection to %1: The remote host closed the connection\n").arg(c.named)));
        }
        // In the last case the link is already gone when the answer arrives. The late name must
        // neither change the lines nor add another.
        pending(c.hostName);
        ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Connection established to: %1\n").arg(c.named)))
            << c.name << qPrintable(lines.texts().join(u'|'));
        if (!c.closeFirst) {
            peer.socket.disconnectFromHost();
            ASSERT_TRUE(lines.waitFor(QStringLiteral("[DxLab Cmdr #1] Closed connection to %1: The remote host closed the connection\n").arg(c.named)));
        }
        // The filter catches both the accepting and the closing line. Exactly two, with the
        // accepting one first, is what each case must end with, even where the closing forced both
        // out.
        const QStringList said = lines.texts().filter(QStringLiteral(" to"));
        ASSERT_EQ(said.size(), 2) << c.name << qPrintable(said.join(u'|'));
        EXPECT_TRUE(said[0].contains(QStringLiteral("established"))) << c.name;
        test::settle(50);
        EXPECT_EQ(lines.texts().filter(QStringLiteral("established")).size(), 1) << c.name;
    }
}

// The WSJT-X server names its peers the same way, with the system's own lookup.
TEST(WsjtCommanderNames, thePeerIsNamedByTheSystemsLookup)
{
    test::ScopedSettings settings;
    // This server takes its port from the settings and not from a setter, so the value must be in
    // place before the start.
    settings.set("UdpWsjtCatPort", test::freeTcpPort());
    test::StatusLines lines;
    DxLabTcpServer server;
    server.startServer();
    ASSERT_TRUE(server.isListening());
    CommanderClient client;
    ASSERT_TRUE(client.connectTo(server.listeningPort()));
    // Asks the system in the same way, so the test holds whatever name a machine gives to
    // 127.0.0.1. The long deadline below leaves room for a slow name service.
    QString expected = QHostInfo::fromName(QStringLiteral("127.0.0.1")).hostName();
    if (expected.isEmpty())
        expected = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(lines.waitFor(QStringLiteral("[DxLab Server] Connection established to: %1\n").arg(expected), 30000))
        << qPrintable(lines.texts().join(u'|'));
}

// This server has no delegate. It learns the state of the radios from notifications and passes on
// what clients set as notifications too; the fixture records the tuning and PTT ones in two lists.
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
            // The places are fixed, so a missing mode leaves two spaces in a row and a missing
            // frequency shows as 0.
            tuned << QStringLiteral("%1 %2 %3").arg(s.qrg).arg(s.mode, s.note);
        });
        platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::SwitchPtt,
                                                                  [this](const QVariant &v) { ptt << v.toInt(); });
    }
    // Sends a question and returns everything that came back. The start of the answer alone is not
    // enough to stop waiting, at least one more byte must follow; the pause then collects the rest
    // and any answer that should not be there.
    QByteArray ask(const QByteArray &question, const QByteArray &answerStart)
    {
        client.received.clear();
        client.send(question);
        waitUntil([&] { return client.received.startsWith(answerStart) && client.received.size() > answerStart.size(); });
        test::settle(30);
        return client.received;
    }
    test::ScopedSettings settings;
    test::StatusLines lines;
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
    // The two questions have different rules: a frequency this low is held back from CmdGetFreq
    // but given out by CmdGetTXFreq.
    c.post(notif::NewFrequencyFromTrx, 200.5);
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:4>.000");
    EXPECT_EQ(ask(command("CmdGetTXFreq", ""), "<CmdTXFreq:"), "<CmdTXFreq:7>200.500");
    c.post(notif::NewFrequencyFromTrx, 14074.0);
    c.post(notif::NewModeFromTrxForFldigi, "PKTUSB");
    // Reports from the second radio are stored while the first is active and do not disturb its
    // answers. After the switch below they are used at once, without a new report.
    c.post(notif::NewFrequencyFromTrx_2, 7074.0);
    c.post(notif::NewModeFromTrxForFldigi_2, "LSB");
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:9>14074.000");
    EXPECT_EQ(ask(command("CmdSendMode", ""), "<CmdMode:"), "<CmdMode:6>DATA-U");
    c.post(notif::ActiveTrxIsNow, 2);
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:8>7074.000");
    EXPECT_EQ(ask(command("CmdSendMode", ""), "<CmdMode:"), "<CmdMode:3>LSB");
    // Split and PTT as the active radio reports them.
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:3>OFF");
    c.post(notif::SplitForTrx_2, -2.5);  // receive minus transmit: the transmitter 2.5 kHz up
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:2>ON");
    // The transmit frequency is the receive frequency minus the reported split: 7074 - (-2.5) =
    // 7076.5.
    EXPECT_EQ(ask(command("CmdGetTXFreq", ""), "<CmdTXFreq:"), "<CmdTXFreq:8>7076.500");
    EXPECT_EQ(ask(command("CmdGetFreq", ""), "<CmdFreq:"), "<CmdFreq:8>7074.000");
    // This value ends the split and is not subtracted: the transmit frequency returns to 7074.
    c.post(notif::SplitForTrx_2, 9998.0);
    EXPECT_EQ(ask(command("CmdSendSplit", ""), "<CmdSplit:"), "<CmdSplit:3>OFF");
    EXPECT_EQ(ask(command("CmdGetTXFreq", ""), "<CmdTXFreq:"), "<CmdTXFreq:8>7074.000");
    EXPECT_EQ(ask(command("CmdTX", "") + command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:2>ON");
    // The second radio is the active one by now, so its report is the one that overrides the
    // client's own CmdTX.
    c.post(notif::Trx2PttIsOn, false);
    EXPECT_EQ(ask(command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:3>OFF");
}

// WSJT-X asks for the transmit state every few milliseconds after CmdTX and
// gives up on an OFF: a report the radio made before the request is no
// answer to it; one it makes afterwards is.
TEST_F(WsjtCommanderTest, theTransmitStateAfterARequestIsTheRequestUntilTheRadioTellsAfresh)
{
    auto &c = platform::NotificationCenter::defaultCenter();
    const struct {
        const char *name;
        bool before;             // the radio's last report before the request
        const char *request;
        // Empty means that no report follows, and the second question must then get the same
        // answer as the first.
        std::optional<bool> after;  // a report that follows it
        const char *answer;
    } cases[] = {
        {"OFF reported, then CmdTX", false, "CmdTX", std::nullopt, "<CmdTX:2>ON"},
        {"ON reported, then CmdRX", true, "CmdRX", std::nullopt, "<CmdTX:3>OFF"},
        {"CmdTX, the radio stays off", false, "CmdTX", false, "<CmdTX:3>OFF"},
        {"CmdTX, the radio keys", false, "CmdTX", true, "<CmdTX:2>ON"},
    };
    for (const auto &k : cases) {
        c.post(notif::Trx1PttIsOn, k.before);
        // Whatever was reported before, the first answer repeats the request. QByteArrayView makes
        // this a comparison of text; the plain pointer against a literal would compare addresses.
        EXPECT_EQ(ask(command(k.request, "") + command("CmdSendTx", ""), "<CmdTX:"),
                  QByteArray(k.request == QByteArrayView("CmdTX") ? "<CmdTX:2>ON" : "<CmdTX:3>OFF"))
            << k.name;
        // A report made after the request wins even when it contradicts it: in the third case the
        // answer goes from ON to OFF.
        if (k.after)
            c.post(notif::Trx1PttIsOn, *k.after);
        EXPECT_EQ(ask(command("CmdSendTx", ""), "<CmdTX:"), QByteArray(k.answer)) << k.name;
    }
}

TEST_F(WsjtCommanderTest, settingCommandsArePostedAsTuningAndPtt)
{
    client.send(command("CmdSetFreqMode", tag("xcvrfreq", "14,074.000") + tag("xcvrmode", "PKTUSB")));
    client.send(command("CmdSetFreq", tag("xcvrfreq", "7,074.000")));
    client.send(command("CmdSetMode", tag("1", "USB")));
    client.send(command("CmdSplit", tag("1", "on")));  // not this server's: only logged
    client.send(command("CmdTX", "") + command("CmdRX", ""));
    ASSERT_TRUE(waitUntil([&] { return tuned.size() == 3 && ptt.size() == 2; }));
    // A frequency without a mode is posted with an empty mode, a mode without a frequency with 0.
    // The mode keeps the client's spelling PKTUSB, where the other server hands DATA-U to its
    // driver.
    EXPECT_EQ(tuned, QStringList({"14074 PKTUSB WSJT", "7074  WSJT", "0 USB WSJT"}));
    EXPECT_EQ(ptt, (QList<int>{1, 0}));
}

// The radio refuses a keying (flrig away): the client that asked reads OFF,
// and so does a client that comes later; a keying taken reads ON to its
// client only.
TEST_F(WsjtCommanderTest, theTransmitStateIsOffAfterARefusedKeyingAndPerClient)
{
    bool reachable = false;
    QObject radio;
    // A second observer plays the radio and tells PttClaim whether the keying was taken; unkeying
    // is always accepted. In the tests without such an observer no refusal is reported, and the
    // client reads ON.
    platform::NotificationCenter::defaultCenter().addObserver(&radio, notif::SwitchPtt, [&](const QVariant &v) {
        common::PttClaim::radioAnswered(1, v.toInt() == 0 || reachable);
    });
    EXPECT_EQ(ask(command("CmdTX", "") + command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:3>OFF");
    EXPECT_EQ(ask(command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:3>OFF");
    reachable = true;
    CommanderClient later;
    ASSERT_TRUE(later.connectTo(server.listeningPort()));
    // The fixture's ask() is tied to its own client, so the second client needs its own version.
    const auto askLater = [&](const QByteArray &question) {
        later.received.clear();
        later.send(question);
        waitUntil([&] { return later.received.endsWith("ON") || later.received.endsWith("OFF"); });
        test::settle(30);
        return later.received;
    };
    EXPECT_EQ(askLater(command("CmdSendTx", "")), "<CmdTX:3>OFF");
    EXPECT_EQ(askLater(command("CmdTX", "") + command("CmdSendTx", "")), "<CmdTX:2>ON");
    // The radio is transmitting now, but for the other client. The one that was refused must not
    // take that transmission for its own.
    EXPECT_EQ(ask(command("CmdSendTx", ""), "<CmdTX:"), "<CmdTX:3>OFF");
    // Unkeys before the end, so no client still holds the radio when the observer goes.
    later.send(command("CmdRX", ""));
    EXPECT_TRUE(waitUntil([&] { return ptt.endsWith(0); }));
    // The observer refers to local variables of this test and must be gone before they are.
    platform::NotificationCenter::defaultCenter().removeObserver(&radio);
}

TEST_F(WsjtCommanderTest, aClientThatKeyedAndGoesLeavesTheRadioUnkeyed)
{
    client.send(command("CmdTX", ""));
    ASSERT_TRUE(waitUntil([&] { return ptt == QList<int>{1}; }));
    client.socket.disconnectFromHost();
    // The unkeying appears in the same list as a CmdRX would, because it is posted as the same
    // notification.
    EXPECT_TRUE(waitUntil([&] { return ptt == (QList<int>{1, 0}); }));
    // Settings change: the server stops with a client still keying.
    CommanderClient again;
    ASSERT_TRUE(again.connectTo(server.listeningPort()));
    again.send(command("CmdTX", ""));
    ASSERT_TRUE(waitUntil([&] { return ptt == (QList<int>{1, 0, 1}); }));
    // The client is still connected and keyed here, so it is the stop itself that has to release
    // the radio.
    server.stopAll();
    EXPECT_TRUE(waitUntil([&] { return ptt == (QList<int>{1, 0, 1, 0}); }));
}

// Resident memory of this process, in bytes.
qint64 commanderResidentBytes()
{
    // The second field of statm is the number of resident pages, which the page size turns into
    // bytes. Without this file the result is 0.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Clients on 127.0.0.1 that ask and ask without ever reading the answers,
// and more of them than the server takes, on a thread of their own: the
// server pauses their reading instead of piling up answers, refuses the
// extra links once, logs the commands it does not know by a cut name a few
// times a minute, keeps answering, and still answers a well-behaved client
// afterwards.
TEST_F(WsjtCommanderTest, clientsThatNeverReadCannotGrowTheProgram)
{
    test::LogLineCounter logged(QStringLiteral("Received:"));
    QElapsedTimer flooding;
    flooding.start();
    test::MainLoopWatch watch;
    // Measured before the thread starts, so that the growth includes the buffers of the flooding
    // side, which lives in the same process.
    const qint64 before = commanderResidentBytes();
    const quint16 port = server.listeningPort();
    // Shared between the two threads, hence atomic. The flag is set last, after the sockets are
    // closed.
    std::atomic<qint64> sent{0};
    std::atomic<bool> done{false};
    std::thread attacker([&] {
        // Commands the server does not know, with names of a kilobyte: first,
        // since the server stops reading a client once its answers pile up,
        // and the asks behind them might then never be read.
        QByteArray burst;
        // One burst is 64 * 1038 = 66432 bytes of unknown commands followed by 4096 * 20 = 81920
        // bytes of questions, 148352 bytes in all.
        for (int i = 0; i < 64; ++i)
            burst += "<command:1024>" + QByteArray(1024, 'U');
        for (int i = 0; i < 4096; ++i)
            burst += "<command:9>CmdSendTx";
        // Plain sockets, because the server runs in the main thread's event loop and this thread
        // has none of its own.
        std::vector<int> fds;
        for (int i = 0; i < 40; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(fd);
                continue;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            // The sockets do not block, so a link whose buffers are full returns at once and
            // cannot hold up the others.
            fds.push_back(fd);
        }
        // Until every link has been stuck for 2 s, or 300 MB went out.
        QElapsedTimer stuck;
        stuck.start();
        while (stuck.elapsed() < 2000 && sent < 300LL * 1024 * 1024) {
            bool moved = false;
            for (int fd : fds) {
                // MSG_NOSIGNAL matters for the refused links: writing to one the server has closed
                // would otherwise end the whole test with SIGPIPE. A burst taken in part is not
                // resumed; the next send starts at its beginning, so the server also meets
                // commands torn in the middle.
                const ssize_t n = ::send(fd, burst.constData(), size_t(burst.size()), MSG_NOSIGNAL);
                if (n > 0) {
                    sent += n;
                    moved = true;
                }
            }
            // Progress on any link starts the two seconds again. They run out only when every link
            // has stopped taking data.
            if (moved)
                stuck.restart();
            else
                ::usleep(10000);
        }
        for (int fd : fds)
            ::close(fd);
        done = true;
    });
    qint64 peak = 0;
    // The server needs this thread's event loop to accept, read and answer, so the main thread
    // must not simply wait in join(). Memory is sampled between the rounds.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peak = std::max(peak, commanderResidentBytes());
    }
    attacker.join();
    std::printf("flood: %.1f MB sent, resident +%.1f MB at most, longest main-loop stall %.1f ms\n",
                double(sent) / 1e6, double(peak - before) / 1e6, watch.longestStallMs());
    EXPECT_LT(watch.longestStallMs(), 100.0);
    EXPECT_LT(watch.peakGrowthBytes(), 50 * 1024 * 1024);
    EXPECT_LT(peak - before, 50LL * 1024 * 1024);
    // Tells the two ways out of the loop apart: staying below the cap means the links got stuck,
    // as they do once the server stops reading.
    EXPECT_LT(sent.load(), 300LL * 1024 * 1024) << "the server kept reading";
    int refusals = 0;
    for (const QString &t : lines.texts())
        refusals += t.contains(QLatin1String("refused: too many connections"));
    EXPECT_EQ(refusals, 1);
    // No more log lines than a minute takes, for each minute the flood lasted.
    const qint64 minutes = flooding.elapsed() / 60000 + 1;
    // Makes sure that unknown commands were read and logged at all; with none the upper limit
    // would hold without proving anything.
    EXPECT_GT(logged.count(), 0);
    // Each minute allows kLinesPerMinute lines and the one notice. The minutes are rounded up, so
    // a flood of 61 s counts as 61000 / 60000 + 1 = 2.
    EXPECT_LE(logged.count(), minutes * (CommanderCommandLog::kLinesPerMinute + 1));
    // The flood is gone: a client that reads is answered.
    ASSERT_TRUE(waitUntil([&] { return server.listener()->connectionCount() <= 1; }, 20000));
    // The fixture's own client may still be connected, which is why the wait above accepts one
    // remaining link. A new client from the same address now finds a free place again.
    CommanderClient polite;
    ASSERT_TRUE(polite.connectTo(port));
    polite.send(command("CmdSendMode", ""));
    EXPECT_TRUE(polite.waitFor("<CmdMode:2>CW"));
}

} // namespace
