// The link to another station's logbook server (a server double on
// 127.0.0.1 writing documents as the real one does) and the rules of the
// network window's station table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>

#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "NetworkTestSupport.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"
#include "platform/Queues.h"
#include "support/MainLoopWatch.h"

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
    // Announced with the mark, so this station's broadcaster and server do not
    // pass them on; once stored, on the main thread.
    ASSERT_TRUE(waitUntil([&] { return logged.size() >= 4; }));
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

// The logbook's writes wait for the disk and for the program's other
// writers: a peer's QSOs and deletions are stored while the main loop goes
// on, in the order they came.
TEST_F(StationLinkTest, APeersChangesWaitForTheDiskOffTheMainThreadInTheirOrder)
{
    connectStation();
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1AAA", 1)}));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1 && !station->readsPending(); }));
    // A slow disk: the write queue is held until the documents are in (or
    // for 4 s, should the main thread itself wait for it).
    auto release = std::make_shared<std::atomic<bool>>(false);
    struct Releaser {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Releaser() { *flag = true; }
    } releaseAtEnd{release};
    logbook::LogModel::writeQueue().async([release] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (!*release && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    const qsizetype before = delegate.events.size();
    test::MainLoopWatch watch;
    settle(50);  // its first tick
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1BBB", 2)})
                 + document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), {linkQso("K1AAA", 1)})
                 + document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K1CCC", 3)}));
    settle(1500);
    EXPECT_LT(watch.longestStallMs(), 500.0);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(station->readsPending());
    *release = true;
    ASSERT_TRUE(waitUntil([&] { return !station->readsPending(); }));
    EXPECT_EQ(test::querySingle(file.path, QStringLiteral("select group_concat(callsign) from logbook order by id")),
              QStringLiteral("K1BBB,K1CCC"));
    QStringList told;
    for (const QString &e : delegate.events.mid(before))
        if (e.startsWith(QLatin1String("[Local] QSO")))
            told << e;
    EXPECT_EQ(told, (QStringList{QStringLiteral("[Local] QSO imported --> K1BBB 20m CW"),
                                 QStringLiteral("[Local] QSO deleted remotely --> K1AAA 20m CW"),
                                 QStringLiteral("[Local] QSO imported --> K1CCC 20m CW")}))
        << delegate.events.join(QLatin1Char('\n')).toStdString();
}

// More than a few deletions at once are asked first, naming the station
// and its address; refused, or when nobody can be asked, nothing goes.
TEST_F(StationLinkTest, ManyDeletionsAtOnceAreAskedFirst)
{
    struct AskingDelegate : RecordingDelegate {
        QStringList asked;
        std::function<void(bool)> pending;
        bool canAsk = true;
        void askToDeleteQsos(NetStationClass *, const QString &sender, const QString &address, qsizetype count,
                             std::function<void(bool)> answer) override
        {
            asked << QStringLiteral("%1 %2 %3").arg(sender, address).arg(count);
            if (canAsk)
                pending = std::move(answer);
            else
                RecordingDelegate::askToDeleteQsos(nullptr, sender, address, count, std::move(answer));
        }
    } asking;
    connectStation();
    station->delegate = &asking;
    logbook::QsoList ten;
    for (int i = 0; i < 10; ++i)
        ten << linkQso(QStringLiteral("K1A%1").arg(QChar(u'A' + i)), i);
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), ten));
    ASSERT_TRUE(waitUntil([&] { return rows() == 10; }));

    // Refused: what came after it is applied all the same.
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), ten)
                 + document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), {linkQso("K2XX", 30)}));
    ASSERT_TRUE(waitUntil([&] { return bool(asking.pending); }));
    EXPECT_EQ(asking.asked, QStringList{QStringLiteral("garage 127.0.0.1 10")});
    settle(50);
    EXPECT_EQ(rows(), 10);  // the QSO after it waits for the answer
    std::exchange(asking.pending, nullptr)(false);
    ASSERT_TRUE(waitUntil([&] { return rows() == 11; }));
    EXPECT_TRUE(asking.events.contains(QStringLiteral("[Local] Deletion of 10 QSOs at once by garage at 127.0.0.1 refused")));

    // Nobody to ask: refused.
    asking.canAsk = false;
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), ten));
    ASSERT_TRUE(waitUntil([&] { return asking.asked.size() == 2 && !station->readsPending(); }));
    EXPECT_EQ(rows(), 11);

    // Allowed: gone, and the window says who did it.
    asking.canAsk = true;
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), ten));
    ASSERT_TRUE(waitUntil([&] { return bool(asking.pending); }));
    std::exchange(asking.pending, nullptr)(true);
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        return asking.events.contains(QStringLiteral("[Local] 10 QSO(s) deleted remotely by garage at 127.0.0.1"));
    }));

    // A few at once are not asked.
    logbook::QsoList five = ten.mid(0, 5);
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), five));
    ASSERT_TRUE(waitUntil([&] { return rows() == 6; }));
    server.write(document(QStringLiteral("garage"), QStringLiteral("QsoDeleted"), five));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(asking.asked.size(), 3);
}

// Check-ins reopen a link one attempt at a time, with a back-off from 1 s
// doubling up to 60 s, against a server that drops every connection.
TEST_F(StationLinkTest, ReconnectsOneAttemptAtATimeWithBackOff)
{
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    QObject::connect(&dropping, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *c = dropping.nextPendingConnection()) {
            ++accepted;
            c->abort();
            c->deleteLater();
        }
    });
    station = std::make_unique<NetStationClass>();
    station->stationName = QStringLiteral("garage");
    station->ipAddress = QStringLiteral("127.0.0.1");
    station->port = dropping.serverPort();
    station->delegate = &delegate;
    const auto checkIns = [&](int n) {
        for (int i = 0; i < n; ++i)
            station->reStartService();
    };
    const auto attempted = [&](int expected) {
        ASSERT_TRUE(waitUntil([&] { return accepted >= expected && !station->linkOpenOrOpening(); }));
        settle(30);
        EXPECT_EQ(accepted, expected);
    };
    checkIns(50);  // a burst of check-ins while the first attempt is under way
    attempted(1);
    checkIns(50);
    attempted(1);  // within 1 s of the last attempt
    qint64 wait = NetStationClass::kFirstReconnectMs;
    for (int attempt = 2; attempt <= 9; ++attempt) {
        SCOPED_TRACE(attempt);
        clock.advance(wait - 1);
        checkIns(5);
        attempted(attempt - 1);
        clock.advance(1);
        checkIns(5);
        attempted(attempt);
        wait = std::min(wait * 2, NetStationClass::kLastReconnectMs);
    }
    EXPECT_EQ(wait, NetStationClass::kLastReconnectMs);
}

// A peer that floods the link with documents of thousands of new QSOs: the
// link holds it back while much waits to be applied, memory stays bounded,
// and every QSO is stored (in one transaction a document).
TEST_F(StationLinkTest, AFloodOfNewQsosIsHeldBackAndStored)
{
    constexpr int kDocuments = 8, kPerDocument = 2000;
    auto bytes = std::make_shared<QByteArray>();
    for (int d = 0; d < kDocuments; ++d) {
        logbook::QsoList qsos;
        for (int i = 0; i < kPerDocument; ++i) {
            logbook::QsoClass q = linkQso(QStringLiteral("K%1X%2").arg(d).arg(i), 0);
            q.dateTime = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(d) * kPerDocument + i);
            q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
            qsos << q;
        }
        *bytes += document(QStringLiteral("garage"), QStringLiteral("QsoLogged"), qsos);
    }
    ASSERT_GT(bytes->size(), 2 * NetStationClass::kMaxUnappliedBytes);
    auto peer = test::ThreadedPeer::listen([bytes](int fd, test::ThreadedPeer &self) {
        self.writeAll(fd, *bytes);
        self.readUntil(fd, "never sent");
    });
    test::MainLoopWatch watch;
    station = std::make_unique<NetStationClass>();
    station->describe(QStringLiteral("garage"), QStringLiteral("127.0.0.1"), QStringLiteral("log.tavl"), peer->port());
    station->delegate = &delegate;
    // What the link holds, seen between the main thread's events (where it changes).
    qsizetype held = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { held = std::max(held, station->heldBytes()); });
    sampler.start(0);
    station->startService();
    const QString imported = QStringLiteral("[Local] 2000 QSOs imported from garage (0 already in the log, 0 not stored)");
    ASSERT_TRUE(waitUntil([&] { return delegate.events.count(imported) == kDocuments; }, test::kPeerDeadlineMs));
    // One document at a time beyond the limit: the next is not read while
    // one is parsed, applied or stored (one read of the socket may go over).
    const qsizetype oneDocument = bytes->size() / kDocuments;
    EXPECT_GT(held, oneDocument);
    EXPECT_LE(held, std::max(oneDocument, NetStationClass::kMaxUnappliedBytes) + NetStationClass::kReadBufferBytes);
    EXPECT_EQ(rows(), kDocuments * kPerDocument);
    const QString log = delegate.events.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("[garage] Reading paused: "))) << log.left(2000).toStdString();
    EXPECT_LE(watch.peakGrowthBytes(), 100 * 1024 * 1024);
    EXPECT_TRUE(station->tcpIsConnected());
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

// Sync is paired with the address the operator ticked: another computer
// that beacons the same name and log is a stranger, shown apart and never
// linked to, whichever of the two beacons first.
TEST_F(StationTableTest, SyncIsPairedWithTheTickedAddress)
{
    settings.set("garage_log.tavl", true);  // sync switched on before stations were paired
    settings.keys << QStringLiteral("garage_log.tavl_PairedAddress");
    QTcpServer real, forger;
    ASSERT_TRUE(real.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(forger.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const auto at = [&](const char *ip, const QTcpServer &server) {
        auto r = record("garage", "log.tavl", ip);
        r->port = server.serverPort();
        return r;
    };
    const auto rowAt = [](const NetStationTable &t, const QString &ip) {
        for (int i = 0; i < t.stations().size(); ++i)
            if (t.stations()[i]->ipAddress == ip)
                return i;
        return -1;
    };
    {
        NetStationTable table(&clock);
        table.stationCheckedIn(at("127.0.0.1", real));
        const auto &row = table.stations().first();
        EXPECT_FALSE(row->sync);
        EXPECT_TRUE(row->needsPairing);
        EXPECT_FALSE(row->linkOpenOrOpening());
        EXPECT_TRUE(table.logText().contains(
            QStringLiteral("[garage] Sync is not paired with an address yet: tick Sync to pair with 127.0.0.1\n")));
        ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("sync"), true));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("garage_log.tavl_PairedAddress")),
                  QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(table.logText().contains(QStringLiteral("[garage] Sync on: paired with 127.0.0.1\n")));
        EXPECT_TRUE(table.toolTip(0).contains(QStringLiteral("Sync paired with 127.0.0.1")));
        ASSERT_TRUE(waitUntil([&] { return row->tcpIsConnected(); }));
    }
    for (const bool forgerFirst : {true, false}) {
        SCOPED_TRACE(forgerFirst ? "the forger beacons first" : "the real station beacons first");
        NetStationTable table(&clock);
        if (forgerFirst)
            table.stationCheckedIn(at("127.0.0.2", forger));
        table.stationCheckedIn(at("127.0.0.1", real));
        table.stationCheckedIn(at("127.0.0.2", forger));
        ASSERT_EQ(table.stations().size(), 2);
        const auto paired = table.stations()[rowAt(table, QStringLiteral("127.0.0.1"))];
        const auto stranger = table.stations()[rowAt(table, QStringLiteral("127.0.0.2"))];
        EXPECT_TRUE(paired->sync);
        EXPECT_FALSE(paired->stranger);
        EXPECT_TRUE(stranger->stranger);
        EXPECT_FALSE(stranger->sync);
        EXPECT_FALSE(stranger->linkOpenOrOpening());
        EXPECT_EQ(table.logText().count(QStringLiteral("[garage] Stranger at 127.0.0.2: it has the name and log of the station "
                                                       "paired at 127.0.0.1; nothing of it is applied\n")),
                  1);
        EXPECT_TRUE(table.toolTip(rowAt(table, QStringLiteral("127.0.0.2"))).contains(QStringLiteral("Stranger")));
        ASSERT_TRUE(waitUntil([&] { return paired->tcpIsConnected(); }));
        // A stranger's box cannot switch the paired station off.
        EXPECT_FALSE(table.setCheckBox(rowAt(table, QStringLiteral("127.0.0.2")), QStringLiteral("sync"), false));
        EXPECT_TRUE(paired->tcpIsConnected());
    }
    settle(100);
    EXPECT_FALSE(forger.hasPendingConnections());
    {
        // Unticked, the pairing goes with the setting.
        NetStationTable table(&clock);
        table.stationCheckedIn(at("127.0.0.1", real));
        ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("sync"), false));
        EXPECT_FALSE(table.stations().first()->linkOpenOrOpening());
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("garage_log.tavl")));
        EXPECT_TRUE(platform::UserDefaults::standard().stringForKey(QStringLiteral("garage_log.tavl_PairedAddress")).isNull());
    }
}

// One station, one Sync: its contest link follows the choice of its logbook
// link, one untick ends both; a renamed computer's old row goes.
TEST_F(StationTableTest, OneSyncPerStationAndRenamedRowsGo)
{
    settings.keys << QStringLiteral("garage_garage.tavl") << QStringLiteral("garage_garage.tavl_PairedAddress")
                  << QStringLiteral("garage_garage.tvcl") << QStringLiteral("garage_garage.tvcl_PairedAddress");
    QTcpServer logbookServer, contestServer;
    ASSERT_TRUE(logbookServer.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(contestServer.listen(QHostAddress::LocalHost, 0));
    NetStationTable table(&clock);
    auto logbook = record("garage", "garage.tavl", "127.0.0.1");
    logbook->port = logbookServer.serverPort();
    table.stationCheckedIn(logbook);
    ASSERT_TRUE(table.setCheckBox(0, QStringLiteral("sync"), true));
    auto contest = record("garage", "garage.tvcl", "127.0.0.1");
    contest->port = contestServer.serverPort();
    contest->isContest = true;
    table.stationCheckedIn(contest);
    ASSERT_EQ(table.stations().size(), 2);
    EXPECT_TRUE(contest->sync);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("garage_garage.tvcl_PairedAddress")),
              QStringLiteral("127.0.0.1"));
    table.newQsoLogged(QStringLiteral("K1ABC 20m CW"), QStringLiteral("garage"));
    EXPECT_FALSE(table.logText().contains(QStringLiteral("Sync is off")));
    ASSERT_TRUE(table.setCheckBox(int(table.stations().indexOf(contest)), QStringLiteral("sync"), false));
    EXPECT_FALSE(logbook->sync);
    EXPECT_FALSE(contest->sync);
    // A peer's QSO announced while Sync is off: the window says it is not applied.
    table.newQsoLogged(QStringLiteral("K1ABD 20m CW"), QStringLiteral("garage"));
    EXPECT_TRUE(table.logText().contains(QStringLiteral("QSO logged --> K1ABD 20m CW\n")));
    EXPECT_TRUE(table.logText().endsWith(QStringLiteral(" [garage] Not applied here: Sync is off for this station\n")));

    auto renamed = record("shack", "garage.tavl", "127.0.0.1");
    renamed->port = logbookServer.serverPort();
    table.stationCheckedIn(renamed);
    ASSERT_EQ(table.stations().size(), 2);
    EXPECT_FALSE(table.stations().contains(logbook));
    EXPECT_TRUE(table.stations().contains(contest));  // another link, another port: its own rename comes
    EXPECT_TRUE(table.logText().contains(QStringLiteral("[garage] Now named shack\n")));
}

// Sync ticked once, on an earlier day, for the station's logbook: after a
// restart its two links beacon in either order and both are synced.
TEST_F(StationTableTest, AStationsSecondLinkFollowsItsSyncInEitherOrder)
{
    for (bool contestFirst : {false, true}) {
        SCOPED_TRACE(contestFirst ? "contest link beacons first" : "logbook link beacons first");
        settings.set("garage_garage.tavl", true);
        settings.set("garage_garage.tavl_PairedAddress", QStringLiteral("127.0.0.1"));
        settings.keys << QStringLiteral("garage_garage.tvcl") << QStringLiteral("garage_garage.tvcl_PairedAddress");
        platform::UserDefaults::standard().removeObject(QStringLiteral("garage_garage.tvcl"));
        platform::UserDefaults::standard().removeObject(QStringLiteral("garage_garage.tvcl_PairedAddress"));
        QTcpServer logbookServer, contestServer;
        ASSERT_TRUE(logbookServer.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(contestServer.listen(QHostAddress::LocalHost, 0));
        NetStationTable table(&clock);
        auto logbook = record("garage", "garage.tavl", "127.0.0.1");
        logbook->port = logbookServer.serverPort();
        auto contest = record("garage", "garage.tvcl", "127.0.0.1");
        contest->port = contestServer.serverPort();
        contest->isContest = true;
        table.stationCheckedIn(contestFirst ? contest : logbook);
        table.stationCheckedIn(contestFirst ? logbook : contest);
        ASSERT_EQ(table.stations().size(), 2);
        EXPECT_TRUE(logbook->sync);
        EXPECT_TRUE(contest->sync);
        EXPECT_TRUE(contest->linkOpenOrOpening());
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("garage_garage.tvcl_PairedAddress")),
                  QStringLiteral("127.0.0.1"));
        table.newQsoLogged(QStringLiteral("K1ABC 20m CW"), QStringLiteral("garage"));
        EXPECT_FALSE(table.logText().contains(QStringLiteral("Sync is off")));
    }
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
