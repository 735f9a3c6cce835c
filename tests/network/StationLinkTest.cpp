// The link to another station's logbook server (a server double on
// 127.0.0.1 writing documents as the real one does) and the rules of the
// network window's station table.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "NetworkTestSupport.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::settle;
using tvk::test::waitUntil;

namespace {

// A logbook server double: accepts one link and records what the client writes.
struct ServerDouble {
    QTcpServer server;
    QPointer<QTcpSocket> link;
    QByteArray fromClient;
    explicit ServerDouble(const QHostAddress &on = QHostAddress::LocalHost)
    {
        server.listen(on, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            link = server.nextPendingConnection();
            QObject::connect(link, &QTcpSocket::readyRead, [this] { fromClient += link->readAll(); });
        });
    }
    void write(const QByteArray &bytes)
    {
        link->write(bytes);
        link->flush();
    }
};

logbook::QsoClass linkQso(const QString &call, int minute)
{
    logbook::QsoClass q = test::fullQso(call, minute);
    q.dateTime = QDateTime(QDate(2024, 5, 1), QTime(10, minute), Qt::UTC);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    q.checked = false;
    q.uuid = QUuid();
    return q;
}

QByteArray document(const QString &station, const QString &element, const logbook::QsoList &qsos)
{
    XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.0"), station);
    XmlElement e(element);
    for (const auto &q : qsos)
        e.add(QStringLiteral("QSO_Data"), protocol::encodePayload(q));
    root.add(e);
    return protocol::frameDocument(root);
}

struct RecordingDelegate : TcpClientDelegate {
    QStringList events;
    void tcpConnected(NetStationClass *) override { events << QStringLiteral("connected"); }
    void tcpDisconnected(NetStationClass *, const QString &error) override { events << QStringLiteral("closed:") + error; }
    void postStatusMessage(const QString &line) override { events << line.mid(9).trimmed(); }
};

class StationLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().registerShippedDefaults();
        NetStationClass::services().clock = &clock;
        NetStationClass::services().openLogbook = [this] { return std::make_unique<logbook::LogModel>(file.path); };
    }
    void TearDown() override
    {
        station.reset();
        NetStationClass::services() = {};
    }
    void connectStation()
    {
        station = std::make_unique<NetStationClass>();
        station->stationName = QStringLiteral("garage");
        station->ipAddress = QStringLiteral("127.0.0.1");
        station->port = server.server.serverPort();
        station->delegate = &delegate;
        station->startService();
        ASSERT_TRUE(waitUntil([&] { return station->tcpIsConnected() && server.link; }));
    }
    int rows()
    {
        return test::querySingle(file.path, QStringLiteral("select count(*) from logbook")).toInt();
    }

    ManualNetClock clock;
    test::TempLogbook file;
    ServerDouble server;
    RecordingDelegate delegate;
    std::unique_ptr<NetStationClass> station;
};

TEST_F(StationLinkTest, DocumentsAreAppliedHoweverTheReadsFall)
{
    QObject owner;
    logbook::QsoList logged;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewQsoWasLogged, [&](const QVariant &v) {
        logged << v.value<logbook::QsoClass>();
    });
    connectStation();
    const QByteArray a = document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1AAA", 1)});
    const QByteArray b = document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1BBB", 2)});
    const QByteArray c = document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1CCC", 3)});
    server.write(a + b);  // two in one read
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    const qsizetype third = c.size() / 3;  // one over three reads
    server.write(c.left(third));
    settle(80);
    server.write(c.mid(third, third));
    settle(80);
    EXPECT_EQ(rows(), 2);
    server.write(c.mid(2 * third));
    ASSERT_TRUE(waitUntil([&] { return rows() == 3; }));
    // A "Ping" echo glued to the next document.
    server.write("Ping" + document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1DDD", 4)}));
    ASSERT_TRUE(waitUntil([&] { return rows() == 4; }));
    // Announced with the mark, so this station's broadcaster and server do not pass them on.
    ASSERT_EQ(logged.size(), 4);
    for (const auto &q : logged)
        EXPECT_TRUE(q.checked);
    // A catch-up that sends one again stores it once.
    server.write(a);
    ASSERT_TRUE(waitUntil([&] { return delegate.events.contains(QStringLiteral("[Local] QSO already in the log --> K1AAA 20m CW")); }));
    EXPECT_EQ(rows(), 4);
}

TEST_F(StationLinkTest, DeletionsAndTheFullLogMarkOnlyFromTheLinkedStation)
{
    connectStation();
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1AAA", 1)}));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), {linkQso("K1ZZZ", 9)}));
    ASSERT_TRUE(waitUntil([&] { return delegate.events.contains(QStringLiteral("[Local] Failed to delete a QSO --> K1ZZZ 20m CW")); }));
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), {linkQso("K1AAA", 1)}));
    ASSERT_TRUE(waitUntil([&] { return rows() == 0; }));

    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1BBB", 2)}));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    XmlElement stranger = protocol::documentRoot(QStringLiteral("x"), QStringLiteral("impostor"));
    stranger.add(XmlElement(QStringLiteral("ClubLogAllUploaded"), QStringLiteral("1")));
    server.write(protocol::frameDocument(stranger));
    ASSERT_TRUE(waitUntil([&] {
        return delegate.events.contains(QStringLiteral("[impostor] Club Log full-log mark refused: not the linked station"));
    }));
    XmlElement own = protocol::documentRoot(QStringLiteral("x"), QStringLiteral("garage"));
    own.add(XmlElement(QStringLiteral("ClubLogAllUploaded"), QStringLiteral("1")));
    server.write(protocol::frameDocument(own));
    EXPECT_TRUE(waitUntil([&] { return delegate.events.contains(QStringLiteral("[garage] Club Log full log uploaded")); }));
}

TEST_F(StationLinkTest, EmptyLogbookAsksForEverything)
{
    connectStation();
    station->askForNewQsos(QString());
    ASSERT_TRUE(waitUntil([&] { return server.fromClient.contains("GetLatestQsos*"); }));
    EXPECT_EQ(server.fromClient, QByteArray("GetLatestQsos*1900-01-01 00:00:00"));
}

TEST_F(StationLinkTest, SilentPeerIsDroppedWithinTenSeconds)
{
    connectStation();
    clock.advance(5000);  // first tick: data came (the connect), a Ping goes out
    ASSERT_TRUE(waitUntil([&] { return server.fromClient.endsWith("Ping"); }));
    EXPECT_TRUE(station->tcpIsConnected());
    clock.advance(5000);  // nothing came back
    EXPECT_FALSE(station->tcpIsConnected());
    EXPECT_TRUE(delegate.events.contains(QStringLiteral("[127.0.0.1] Keepalive test failed")));
    // Closed by this side, so no error: the window writes "TCP connection closed".
    EXPECT_EQ(delegate.events.last(), QStringLiteral("closed:"));
}

TEST_F(StationLinkTest, OversizedDocumentClosesTheLink)
{
    connectStation();
    server.write(QByteArray(NetStationClass::kMaxDocumentBytes + 1024, 'x'));
    ASSERT_TRUE(waitUntil([&] { return !station->tcpIsConnected(); }));
    EXPECT_TRUE(delegate.events.join(QLatin1Char('\n')).contains(QStringLiteral("Link closed: a document larger than")));
}

// ------------------------------------------------------------------ the station table

class StationTableTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UserDefaults::standard().registerShippedDefaults(); }
    std::shared_ptr<NetStationClass> record(const QString &name, const QString &db, const QString &ip, const QString &mode = QString())
    {
        auto r = std::make_shared<NetStationClass>();
        r->stationName = name;
        r->dbName = db;
        r->ipAddress = ip;
        r->port = 2237;
        r->mode = mode;
        return r;
    }
    ManualNetClock clock;
    test::ScopedSettings settings;
};

TEST_F(StationTableTest, RowsKindsAndLiveness)
{
    NetStationTable table(&clock);
    table.stationCheckedIn(record("pc", "WSJT-X", "127.0.0.1", "FT8"));
    table.stationCheckedIn(record("pc", "log.tavl", "127.0.0.1"));
    table.stationCheckedIn(record("rx", "STEMlab", "127.0.0.3"));
    table.stationCheckedIn(record("pc", "WSJT-X", "127.0.0.1", "FT8"));  // again: no new row, no line
    ASSERT_EQ(table.stations().size(), 3);
    EXPECT_EQ(table.logText().count(QStringLiteral("checked in")), 3);
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[pc] WSJT-X checked in\n")));
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[pc] TVL checked in\n")));
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[rx] STEMlab checked in\n")));

    // Auto answer only for FT modes; never a sync box on a program row.
    const auto rowOf = [&](const QString &db) {
        for (int i = 0; i < table.stations().size(); ++i)
            if (table.stations()[i]->dbName == db)
                return i;
        return -1;
    };
    EXPECT_TRUE(table.wsjtAnswerEditable(rowOf("WSJT-X")));
    EXPECT_FALSE(table.setCheckBox(rowOf("WSJT-X"), QStringLiteral("sync"), true));
    EXPECT_FALSE(table.setCheckBox(rowOf("STEMlab"), QStringLiteral("wsjtAnswer"), true));
    int warnings = 0;
    QObject::connect(&table, &NetStationTable::warning, [&] { ++warnings; });
    EXPECT_TRUE(table.setCheckBox(rowOf("WSJT-X"), QStringLiteral("wsjtAnswer"), true));
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(table.autoAnswerForHost(QStringLiteral("127.0.0.1"), QStringLiteral("WSJT-X"), 2237));
    NetStationClass radio;
    radio.stationName = QStringLiteral("pc");
    radio.port = 2237;
    radio.mode = QStringLiteral("JT65");
    table.radioInfoRcvd(radio);
    EXPECT_FALSE(table.autoAnswerForHost(QStringLiteral("127.0.0.1"), QStringLiteral("WSJT-X"), 2237));
    EXPECT_FALSE(table.wsjtAnswerEditable(rowOf("WSJT-X")));

    // Strictly more than 50 s (120 s for STEMlab) of silence.
    clock.advance(50000);
    table.checkIfLiving();
    EXPECT_EQ(table.stations().size(), 3);
    clock.advance(1);
    table.checkIfLiving();
    ASSERT_EQ(table.stations().size(), 1);
    EXPECT_EQ(table.stations().first()->dbName, QStringLiteral("STEMlab"));
    clock.advance(70000);
    table.checkIfLiving();
    EXPECT_TRUE(table.stations().isEmpty());
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[rx] STEMlab: Connection lost\n")));
}

// A program row is its address and port: two WSJT-X of one id on one
// computer are two rows, each with its own switch, each checked out alone.
TEST_F(StationTableTest, TwoInstancesOfOneProgramOnOneComputer)
{
    NetStationTable table(&clock);
    auto a = record("pc", "WSJT-X", "127.0.0.1", "FT8");
    auto b = record("pc", "WSJT-X", "127.0.0.1", "FT8");
    b->port = 2238;
    table.stationCheckedIn(a);
    table.stationCheckedIn(b);
    ASSERT_EQ(table.stations().size(), 2);
    EXPECT_EQ(table.logText().count(QStringLiteral("[pc] WSJT-X checked in\n")), 2);
    const int rowB = table.stations().indexOf(b);
    ASSERT_TRUE(table.setCheckBox(rowB, QStringLiteral("wsjtAnswer"), true));
    EXPECT_TRUE(table.autoAnswerForHost(QStringLiteral("127.0.0.1"), QStringLiteral("WSJT-X"), 2238));
    EXPECT_FALSE(table.autoAnswerForHost(QStringLiteral("127.0.0.1"), QStringLiteral("WSJT-X"), 2237));
    // Check-ins of either keep its own row alive; the name the reverse
    // look-up brings later renames the row, it makes no new one.
    clock.advance(40000);
    auto again = record("pc.lan", "WSJT-X", "127.0.0.1", "FT8");
    again->port = 2238;
    table.stationCheckedIn(again);
    table.stationCheckedIn(record("pc", "WSJT-X", "127.0.0.1", "FT8"));
    clock.advance(40000);
    table.checkIfLiving();
    ASSERT_EQ(table.stations().size(), 2);
    EXPECT_FALSE(table.logText().contains(QStringLiteral("Connection lost")));
    EXPECT_EQ(b->stationName, QStringLiteral("pc.lan"));
    table.stationCheckedOut(*again);
    ASSERT_EQ(table.stations().size(), 1);
    EXPECT_EQ(table.stations().first()->port, 2237);
}

TEST_F(StationTableTest, SyncedStationKeepsItsAddress)
{
    settings.set("garage_log.tavl", true);  // sync was switched on earlier
    NetStationTable table(&clock);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto first = record("garage", "log.tavl", "127.0.0.1");
    first->port = server.serverPort();
    table.stationCheckedIn(first);
    ASSERT_TRUE(table.stations().first()->sync);
    ASSERT_TRUE(waitUntil([&] { return table.stations().first()->tcpIsConnected(); }));
    table.stationCheckedIn(record("garage", "log.tavl", "192.0.2.9"));
    EXPECT_EQ(table.stations().first()->ipAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[garage] Check-in from 192.0.2.9 ignored: linked to 127.0.0.1\n")));
    EXPECT_TRUE(table.requestNewQsosEnabled(0));
    ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("sync"), false));
    EXPECT_FALSE(table.stations().first()->tcpIsConnected());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("garage_log.tavl")));
}

TEST_F(StationTableTest, LogIsTrimmedAndDebugLinesFollowTheBox)
{
    settings.set("IcomDebugInfo", false);
    NetStationTable table(&clock);
    platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, QStringLiteral("hidden"));
    EXPECT_FALSE(table.logText().contains(QStringLiteral("hidden")));
    table.setDebugLines(true);
    platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, QStringLiteral("shown"));
    EXPECT_TRUE(table.logText().endsWith(QStringLiteral(" shown\n")));
    const QString line = QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    for (int i = 0; i < 1001; ++i)
        table.addStatusMessage(line);
    EXPECT_LE(table.logText().size(), NetStationTable::kMaxChars);
    EXPECT_GE(table.logText().size(), NetStationTable::kKeepChars - 100);
    EXPECT_TRUE(table.logText().endsWith(line));
}

} // namespace
