// The K4 panadapter stream client against the fake stream on 127.0.0.1:
// stream commands, frames however they are cut, one report per disconnect
// and no reconnection.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <mutex>

#include "rig/scope/K4_Panadapter.h"
#include "support/radio/FakeK4Panadapter.h"

namespace tvk::rig::scope {
namespace {

using test::FakeK4Panadapter;

// Runs the stream client against a fake radio on the local machine and checks what its delegate is
// told. Recorder is that delegate: packets reach it on the client's thread and are stored under a
// mutex, while disconnects are reported on the main thread, so tests must run the event loop to
// see them. The fake has to listen before the client connects, and streams flagged before
// connecting are part of the first commands. After each wait for an event, a short extra pause
// gives a duplicate or unwanted one time to show up.
class Recorder : public K4_PanadapterDelegate {
public:
    void newPanadapterPacket(const std::shared_ptr<K4_PA_Packet> &p) override
    {
        const std::lock_guard<std::mutex> g(lock);
        sequences.append(p->sequenceNumber);
        ids.append(p->streamID);
        // Starts true and can only fall: one packet on the main thread is enough to leave it
        // false.
        offMainThread = offMainThread && QThread::currentThread() != qApp->thread();
    }
    void k4PaStreamIsConnected() override { ++connected; }
    void k4PaStreamIsDisconnected(const QString &error) override
    {
        ++disconnected;
        errors.append(error);
        onMainThread = QThread::currentThread() == qApp->thread();
    }
    int packets() const
    {
        const std::lock_guard<std::mutex> g(lock);
        return int(sequences.size());
    }
    QList<int> seqs() const
    {
        const std::lock_guard<std::mutex> g(lock);
        return sequences;
    }

    // Guards what the packet callback writes while the main thread reads. Mutable so that the
    // const readers can take it.
    mutable std::mutex lock;
    QList<int> sequences;
    QStringList ids;
    bool offMainThread = true, onMainThread = false;
    int connected = 0, disconnected = 0;
    QStringList errors;
};

QByteArray frameOf(quint8 seq, char id = 'A')
{
    // Rate and centre are the same for all frames here. The tests tell them apart by sequence
    // number and stream letter.
    return FakeK4Panadapter::syntheticFrame(seq, id, 48000, 14074000);
}

class K4StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        client.setDelegate(&rec);
    }
    bool connectWith(std::initializer_list<int> streams)
    {
        // The flags go in before connecting, so the first four commands already carry them.
        for (int s : streams)
            client.setEnable(s, true);
        client.connectToHost(QStringLiteral("127.0.0.1"), fake.port());
        // Both ends must agree: the delegate has been told, and the fake has accepted the client.
        return QTest::qWaitFor([&] { return rec.connected == 1 && fake.hasClient(); }, 3000);
    }
    FakeK4Panadapter fake;
    Recorder rec;
    // Declared last and so destroyed first, while the recorder and the fake it may still be using
    // exist.
    K4_Panadapter client;
};

TEST_F(K4StreamTest, streamCommandsGoOutInOrderOnConnectAndOnEveryChange)
{
    ASSERT_TRUE(connectWith({1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.commands().size() == 4; }, 2000));
    // One command per stream in fixed order, with 1 for on and 0 for off. Index 1 is stream B.
    EXPECT_EQ(fake.commands(), (QList<QByteArray>{"A0", "B1", "Y0", "Z0"}));
    client.setEnable(0, true);
    client.setEnable(1, false);
    client.setEnable(3, true);
    EXPECT_EQ(fake.commands().size(), 4) << "flags alone send nothing";
    client.enableStreams();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.commands().size() == 8; }, 2000));
    // All four are sent again, including the unchanged Y0. Skipping the first four leaves the
    // second round.
    EXPECT_EQ(fake.commands().mid(4), (QList<QByteArray>{"A1", "B0", "Y0", "Z1"}));
    EXPECT_TRUE(fake.streamOn('A'));
    EXPECT_FALSE(fake.streamOn('B'));
}

TEST_F(K4StreamTest, framesHoweverTheyAreCutArriveOnceInOrder)
{
    ASSERT_TRUE(connectWith({0}));
    fake.send(frameOf(1) + frameOf(2));                              // merged
    fake.sendSplit(frameOf(3), 3);                                   // split
    fake.send(QByteArray("0123456789") + frameOf(4));                // junk first
    // The parser has to get rid of these bytes without losing the start of the next frame, which
    // follows seven more bytes of junk.
    fake.send(QByteArray(5000, 'x'));                                // no preamble at all
    fake.sendSplit(QByteArray(7, 'j') + frameOf(5, 'Y') + frameOf(6, 'Z'), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.packets() >= 6; }, 3000)) << rec.packets();
    // The wait above ends at six packets; a frame delivered twice would arrive in this pause.
    QTest::qWait(50);
    EXPECT_EQ(rec.seqs(), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rec.ids, (QStringList{"A", "A", "A", "A", "Y", "Z"}));
    EXPECT_TRUE(rec.offMainThread) << "packets are delivered on the client's thread";
}

TEST(K4Stream, aDisconnectIsReportedOnceAndNotRetried)
{
    struct Case {
        const char *name;
        // Each row ends a connection that stands in its own way. Closing twice must still give one
        // report.
        std::function<void(FakeK4Panadapter &, K4_Panadapter &)> end;
    } cases[] = {
        {"the radio closes", [](FakeK4Panadapter &f, K4_Panadapter &) { f.dropClient(); }},
        {"the program closes", [](FakeK4Panadapter &, K4_Panadapter &c) { c.deInit(); }},
        {"the program closes twice", [](FakeK4Panadapter &, K4_Panadapter &c) {
             c.deInit();
             c.deInit();
         }},
    };
    for (const Case &c : cases) {
        FakeK4Panadapter fake;
        ASSERT_TRUE(fake.listen());
        int connections = 0;
        // No stream is flagged in this test, so A0 opens the commands of each connection and
        // serves as a count of connections. It is set before connecting, or the first would be
        // missed.
        fake.onCommand = [&](const QByteArray &cmd) {
            if (cmd == "A0")
                ++connections;  // every connection starts with the four commands
        };
        Recorder rec;
        K4_Panadapter client;
        client.setDelegate(&rec);
        client.connectToHost(QStringLiteral("127.0.0.1"), fake.port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rec.connected == 1 && connections == 1; }, 3000)) << c.name;
        c.end(fake, client);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rec.disconnected >= 1; }, 3000)) << c.name;
        // Long enough for a second report or a new connection attempt to appear before the counts
        // are checked.
        QTest::qWait(300);
        EXPECT_EQ(rec.disconnected, 1) << c.name;
        EXPECT_EQ(rec.errors, QStringList{QString()}) << c.name << ": an orderly close has no error";
        EXPECT_TRUE(rec.onMainThread) << c.name;
        EXPECT_EQ(connections, 1) << c.name << ": no reconnection";
        // Commands written while not connected are lost, not queued.
        client.enableStreams();
        QTest::qWait(50);
        EXPECT_EQ(rec.disconnected, 1) << c.name;
    }
}

TEST(K4Stream, connectionsThatFailReportTheirError)
{
    // A port nobody listens on: refused, reported once with its error.
    quint16 closed = 0;
    {
        // Listening briefly gets a port number from the system. The probe closes at the end of
        // this block, so nothing is listening there when the client tries.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    Recorder rec;
    K4_Panadapter client;
    client.setDelegate(&rec);
    client.connectToHost(QStringLiteral("127.0.0.1"), closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.disconnected >= 1; }, 3000));
    QTest::qWait(200);
    EXPECT_EQ(rec.disconnected, 1);
    EXPECT_EQ(rec.connected, 0);
    EXPECT_FALSE(rec.errors.value(0).isEmpty());

    // No host, or a port that cannot be one: at once, on the calling thread.
    struct Case {
        const char *host;
        // Wide enough to hand over 65536 and -4 as they are; in 16 bits they would wrap to 0 and
        // 65532.
        qint64 port;
    } now[] = {{"", 9201}, {"   ", 9201}, {"127.0.0.1", 0}, {"127.0.0.1", 65536}, {"127.0.0.1", -4}};
    for (const Case &c : now) {
        Recorder r;
        K4_Panadapter k;
        k.setDelegate(&r);
        k.connectToHost(QString::fromLatin1(c.host), c.port);
        // No event loop runs between the call and this check, so the report must come from within
        // connectToHost.
        EXPECT_EQ(r.disconnected, 1) << c.host << ":" << c.port;
        EXPECT_FALSE(r.errors.value(0).isEmpty());
    }
}

TEST(K4Stream, aClientGoneWhileFramesArriveIsSafe)
{
    FakeK4Panadapter fake;
    ASSERT_TRUE(fake.listen());
    Recorder rec;
    auto client = std::make_unique<K4_Panadapter>();
    client->setDelegate(&rec);
    client->setEnable(0, true);
    client->connectToHost(QStringLiteral("127.0.0.1"), fake.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.connected == 1 && fake.streamOn('A'); }, 3000));
    fake.setRate(200);
    // Three packets show that frames are flowing when the client is destroyed, which is the moment
    // under test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.packets() >= 3; }, 3000));
    client.reset();  // joins its thread; nothing more reaches the delegate
    // Read after the join. The fake goes on sending, so a late delivery would raise the count
    // within the next 100 ms.
    const int seen = rec.packets();
    QTest::qWait(100);
    EXPECT_EQ(rec.packets(), seen);
}

} // namespace
} // namespace tvk::rig::scope
