// Two contest stations in one process, each with its own log, module,
// contest server and link to the other's server, talking over 127.0.0.1:
// live QSOs, edits and deletions arrive; a station that was off catches up
// through the other's history and new QSOs; a station its peer does not
// allow gets nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include "network/C_TcpServer.h"
#include "network/ContestNetworkTarget.h"
#include "network/NetStationClass.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"
#include "StationSyncTestSupport.h"

using namespace tvk;
using namespace tvk::contest;
using namespace tvk::test::stations;
using tvk::test::waitUntil;

namespace {

// Waits a fixed time, for places where no condition marks the end, such as showing that nothing
// arrives.
void settle(int ms) { test::settleEvents(ms); }

quint16 freePort() { return test::freePort(); }

// One station as the station link sees it: the rules applied at once,
// re-rating included (the window runs that on its network queue).
class LinkedStation : public network::ContestNetworkTarget {
public:
    explicit LinkedStation(const QString &name) : st(name)
    {
        // Both stations share the default centre of this process, so a QSO that came in for one of
        // them is announced to both.
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, notif::SaveContestQsoFromNet, [this](const QVariant &object) {
                const QVariantList pair = object.toList();
                // The first element is the name of the sending station. Skipping the own name
                // keeps a station from storing its own QSO again when the other one's link
                // announces it.
                if (pair.size() != 2 || pair.at(0).toString() == st.name)
                    return;
                const auto r = st.sync.saveQsoFromNet(pair.at(0).toString(), pair.at(1).value<C_QsoClass>());
                lines << r.line;
            });
    }
    // Starts this station's server (its name and port are read at start).
    void startServer(bool allowPeers = true)
    {
        auto &d = platform::UserDefaults::standard();
        // The defaults are shared by both stations, so name and port are set right before the
        // server is made. The name is removed again afterwards so that it doesn't stay behind as
        // the other station's.
        d.setString(QStringLiteral("LocalStationName"), st.name);
        d.setInteger(QStringLiteral("C_UdpN1mmInfoPort"), port);
        server = std::make_unique<network::C_TcpServer>([this] { return this; });
        // Refuses every address, which stands for a station that has named no peers.
        if (!allowPeers)
            server->setPeerCheckForTesting([](const QHostAddress &) { return false; });
        d.removeObject(QStringLiteral("LocalStationName"));
    }
    // Links to the other station's server and catches up.
    void linkTo(const LinkedStation &other)
    {
        link = std::make_unique<network::NetStationClass>();
        link->describe(other.st.name, QStringLiteral("127.0.0.1"), QStringLiteral("wpx.vexl"), other.port);
        link->isContest = true;
        // Set before startService(), so the link has its target from the first data on.
        link->contestTarget = [this] { return this; };
        link->startService();
    }
    void stop()
    {
        // Takes down link and server but leaves st alone: the log lives on, as it would over a
        // restart of the program.
        link.reset();
        server.reset();
    }

    std::optional<QString> getDateOfLastUpdateForStn(const QString &s) override { return st.sync.dateOfLastUpdateForStn(s); }
    std::optional<QString> getDateOfLastLoggedQso() override { return st.sync.dateOfLastLoggedQso(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &s) override { return st.sync.dateOfLastQsoForStn(s); }
    bool saveImportedQsos(const QList<C_QsoClass> &qsos, const QString &from) override
    {
        const auto r = st.sync.saveImportedQsos(qsos, from);
        // Re-rating follows at once in this and the other handlers, so scores can be compared as
        // soon as the rows are there.
        st.rerate(r.rerating);
        lines << r.lines;
        // Counts the import calls, by which a test sees that a catch-up has finished, or that a
        // second one brought nothing.
        ++imports;
        return !r.readFailed;
    }
    bool updateQsoFromHistory(const C_QsoClass &o, const C_QsoClass &n, const QString &from) override
    {
        const auto r = st.sync.updateFromHistory(o, n, from);
        st.rerate(r.rerating);
        lines << r.line;
        // Just Failed is reported as false. Any other outcome, whether or not it changed a row,
        // counts as dealt with.
        return r.outcome != ContestStationSync::Outcome::Failed;
    }
    bool deleteQsoFromHistory(const C_QsoClass &o, const QString &from) override
    {
        const auto r = st.sync.deleteFromHistory(o, from);
        st.rerate(r.rerating);
        lines << r.line;
        return r.outcome != ContestStationSync::Outcome::Failed;
    }
    void updateStatsAfterHistoryChanges(const QString &last, const QString &from) override
    {
        st.sync.finishHistoryBatch(last, from);
    }
    bool deleteContestQsosFromNet(const QString &from, const QList<C_QsoClass> &qsos) override
    {
        const auto r = st.sync.deleteFromNet(from, qsos);
        st.rerate(r.rerating);
        lines << r.lines;
        return r.stored;
    }
    bool changeContestQsoFromNet(const QString &from, const C_QsoClass &o, const C_QsoClass &n) override
    {
        const auto r = st.sync.changeFromNet(from, o, n);
        st.rerate(r.rerating);
        lines << r.line;
        return r.outcome != ContestStationSync::Outcome::Failed;
    }
    // Serial number blocking plays no part in these tests, so the three handlers for it do nothing
    // or return no value.
    void blockSerialNumber_2(qint64) override {}
    void freeSerialNumber_2(qint64) override {}
    QList<HistoryRow> getUpdatesFrom(const QString &d1, const QString &d2) override { return st.sync.updatesFrom(d1, d2); }
    QList<C_QsoClass> getNewQsosFrom(const QString &d) override { return st.sync.newQsosFrom(d); }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return std::nullopt; }

    // Declared before server and link, which reach into it through their callbacks, and so
    // destroyed after them.
    Station st;
    // Chosen once at construction, so the other station can read it in linkTo() and a restarted
    // server comes up on the same port.
    quint16 port = freePort();
    QObject observer;
    std::unique_ptr<network::C_TcpServer> server;
    std::unique_ptr<network::NetStationClass> link;
    QStringList lines;
    int imports = 0;
};

// link is null before linkTo() and after stop(), so it is tested first.
bool linked(const LinkedStation &s) { return s.link && s.link->tcpIsConnected(); }

} // namespace

TEST(ContestStationLink, LiveChangesReachTheOtherStation)
{
    LinkedStation a(QStringLiteral("shack-A")), b(QStringLiteral("tent-B"));
    a.startServer();
    b.startServer();
    a.linkTo(b);
    b.linkTo(a);
    // Both directions must be up before anything is posted, as a live change goes to links that
    // are already connected.
    ASSERT_TRUE(waitUntil([&] { return linked(a) && linked(b); }));
    settle(200);  // the empty catch-ups

    // A logs; its display date is in another style than B's.
    C_QsoClass q = a.st.h.record({.call = "K1ABC", .time = "10:00", .rx = "5"});
    q.station = a.st.name;
    a.st.h.save(q);
    C_QsoClass saved = a.st.h.rows().last();
    // The change is made to the copy that is sent; A's stored row keeps its own style. B must
    // still recognise the QSO in the later edit and deletion.
    saved.dateString = QStringLiteral("3/5/2024");
    a.server->postLoggedQso(saved);
    ASSERT_TRUE(waitUntil([&] { return b.st.h.rows().size() == 1; }));
    EXPECT_EQ(b.st.h.rows().first().station, a.st.name);
    // Same call as A's QSO, but on 40 m and a minute later. It is no dupe until A's QSO moves to
    // that band.
    const C_QsoClass other = b.st.h.record({.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "7"});
    C_QsoClass fromB = other;
    fromB.station = b.st.name;
    b.st.h.save(fromB);
    b.server->postLoggedQso(b.st.h.rows().last());
    ASSERT_TRUE(waitUntil([&] { return a.st.h.rows().size() == 2; }));

    // A moves its QSO to 40 m: a dupe at both stations.
    RecordingContestUdp udp;
    const C_QsoClass moved = editAt(a.st, udp, saved, [](ContestEditValues &v) { v.band = QStringLiteral("40m"); });
    // The edit's event holds the old record first and the new one second, the order in which the
    // receiving side takes them.
    a.server->postQsoHasChangedOld(udp.events.last().qsos.at(0), udp.events.last().qsos.at(1));
    // The number of rows stays at two through an edit, so the log line is what shows that the
    // change has arrived.
    ASSERT_TRUE(waitUntil([&] { return b.lines.contains(QStringLiteral("[Local] Contest QSO updated: K1ABC")); }));
    EXPECT_EQ(scoreRows(a.st.h), scoreRows(b.st.h));
    const C_QsoList rowsB = b.st.h.rows();
    EXPECT_TRUE(std::any_of(rowsB.begin(), rowsB.end(), [](const C_QsoClass &r) { return r.dupe; }));

    // And deletes it.
    ASSERT_TRUE(deleteContestQsos({moved}, a.st.h.module(), *a.st.h.store(), &udp));
    a.server->postDeletedQsos(udp.events.last().qsos);
    ASSERT_TRUE(waitUntil([&] { return b.st.h.rows().size() == 1; }));
    EXPECT_EQ(scoreRows(a.st.h), scoreRows(b.st.h));
}

TEST(ContestStationLink, AStationThatWasOffCatchesUp)
{
    LinkedStation a(QStringLiteral("shack-A")), b(QStringLiteral("tent-B"));
    a.startServer();
    // B had the first QSO, then was off while A logged 50 and edited 5 of them.
    C_QsoList logged;
    RecordingContestUdp udp;
    for (int i = 0; i < 50; ++i) {
        // Gives fifty different calls: 0 becomes K0XYA, 10 becomes K0XYB and 49 becomes K9XYE.
        // Without edits there are no dupes to blur the comparison.
        const QByteArray call = "K" + QByteArray::number(i % 10) + "XY" + QByteArray(1, char('A' + i / 10));
        const QByteArray time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        // call and time are named variables because the record gets bare pointers into them, which
        // must stay valid during the call.
        logged << a.st.log({.call = call.constData(), .time = time.constData(), .rx = "5"});
        // B has the first QSO alone, so one of A's edits meets a row B already holds and the other
        // four concern QSOs it still lacks.
        if (i == 0)
            b.st.sync.saveQsoFromNet(a.st.name, logged.first());
    }
    editAt(a.st, udp, logged.at(0), [](ContestEditValues &v) { v.band = QStringLiteral("40m"); });
    // Edits the QSOs 9, 18, 27 and 36; with number 0 above that makes five.
    for (int i = 1; i < 5; ++i)
        editAt(a.st, udp, logged.at(i * 9), [](ContestEditValues &v) { v.numRx = QStringLiteral("9"); });
    // The edits must be in A's store before B asks for them, or the catch-up could miss some.
    waitForStoreWrites();

    // B comes back: changes first, then the QSOs it lacks.
    b.startServer();
    b.linkTo(a);
    // The import comes after the changes, so once it is counted the whole catch-up has run.
    ASSERT_TRUE(waitUntil([&] { return b.imports == 1; }));
    EXPECT_EQ(scoreRows(a.st.h), scoreRows(b.st.h));
    EXPECT_FALSE(b.st.sync.dateOfLastUpdateForStn(a.st.name).value().isEmpty());
    // 49 and not 50, because the QSO B already had is not sent again.
    EXPECT_TRUE(b.lines.contains(QStringLiteral("[Local] shack-A: Contest QSOs (49) imported")));

    // Once more after a restart: nothing is added twice.
    b.stop();
    b.startServer();
    b.linkTo(a);
    ASSERT_TRUE(waitUntil([&] { return linked(b); }));
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives a
    // wrong second import the chance to show up.
    settle(500);
    EXPECT_EQ(b.imports, 1);
    EXPECT_EQ(scoreRows(a.st.h), scoreRows(b.st.h));
}

TEST(ContestStationLink, AStationThePeerDoesNotAllowGetsNothing)
{
    LinkedStation a(QStringLiteral("shack-A")), b(QStringLiteral("tent-B"));
    a.startServer(false);  // A names no other station
    // Logged before B links, so this QSO could reach B through the catch-up alone. The one logged
    // below would come by the live path.
    a.st.log({.call = "K1ABC", .time = "10:00", .rx = "5"});
    b.startServer();
    b.linkTo(a);
    // No wait for a connection here, since whether one comes about is not what the test is after.
    settle(300);
    C_QsoClass q = a.st.h.record({.call = "K2ABC", .time = "10:05", .rx = "5"});
    q.station = a.st.name;
    a.st.h.save(q);
    a.server->postLoggedQso(a.st.h.rows().last());
    // A deletion is posted too, so logging is not the only live message tried on the refused
    // station.
    a.server->postDeletedQsos(a.st.h.rows());
    settle(300);
    // No rows covers the live path and the catch-up; the import count below shows that not even an
    // import call was made.
    EXPECT_TRUE(b.st.h.rows().isEmpty());
    EXPECT_EQ(b.imports, 0);
}
