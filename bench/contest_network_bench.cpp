// What a multi-operator contest costs on the network: contactinfo datagrams
// built and sent per logged QSO, and the catch-up answer of the contest
// server for a 10,000-QSO log, to its last byte on loopback.
#include "BenchMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUdpSocket>

#include "network/C_TcpServer.h"
#include "network/C_Udp.h"
#include "network/ContestNetworkTarget.h"
#include "network/MultiStationProtocol.h"

using namespace tvk;
using namespace tvk::network;

namespace {

// Only rowid, callsign, time and sent number follow n, so QSOs of one log differ while the payload
// stays nearly constant in size. For n = 10 this gives K10AB, "599 10" and 00:01:10 UTC; the last
// of 10,000 lands at 19:26:33, still on the same day.
contest::C_QsoClass benchContestQso(int n)
{
    contest::C_QsoClass q;
    q.rowid = n;
    q.callsign = QStringLiteral("K%1AB").arg(n);
    q.dateTime = QDateTime(QDate(2024, 11, 30), QTime(0, 0), Qt::UTC).addSecs(n * 7);
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.qrg = 14025.0;
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.numAllTx = QStringLiteral("599 %1").arg(n);
    q.numAllRx = QStringLiteral("599 5");
    q.station = QStringLiteral("shack");
    q.op = QStringLiteral("DL2OP");
    q.adif = 291;
    return q;
}

// Stands in for the contest window. Only getNewQsosFrom hands out data; the other overrides do
// nothing or return an empty or successful answer at once, so next to no window work enters the
// measured time.
struct BenchContestWindow : ContestNetworkTarget {
    QList<contest::C_QsoClass> qsos;
    void cleanUp() override {}
    void setCallField(const QString &) override {}
    void setReportFields(const QString &, const QString &) override {}
    void setNumberFields(const QString &, const QString &) override {}
    void callHasChanged(const QString &) override {}
    void focusReceivedNumber() override {}
    void wsjtNewStatus(const WsjtPeerView &) override {}
    std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &) override { return std::nullopt; }
    std::optional<QString> getDateOfLastUpdateForStn(const QString &) override { return QString(); }
    std::optional<QString> getDateOfLastLoggedQso() override { return QString(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &) override { return QString(); }
    bool saveImportedQsos(const QList<contest::C_QsoClass> &, const QString &) override { return true; }
    bool updateQsoFromHistory(const contest::C_QsoClass &, const contest::C_QsoClass &, const QString &) override { return true; }
    bool deleteQsoFromHistory(const contest::C_QsoClass &, const QString &) override { return true; }
    void updateStatsAfterHistoryChanges(const QString &, const QString &) override {}
    bool deleteContestQsosFromNet(const QString &, const QList<contest::C_QsoClass> &) override { return true; }
    bool changeContestQsoFromNet(const QString &, const contest::C_QsoClass &, const contest::C_QsoClass &) override { return true; }
    void blockSerialNumber_2(qint64) override {}
    void freeSerialNumber_2(qint64) override {}
    QList<contest::HistoryRow> getUpdatesFrom(const QString &, const QString &) override { return {}; }
    // Gives the whole log whichever station asks. QList is implicitly shared, so returning it
    // copies no QSOs.
    QList<contest::C_QsoClass> getNewQsosFrom(const QString &) override { return qsos; }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return std::nullopt; }
};

void BM_ContactInfoBuiltAndSent(benchmark::State &state)
{
    QUdpSocket receiver;
    // Port 0 lets the system pick a free port. The bind has to come before localPort() is written
    // to the settings below, as an unbound socket reports 0.
    receiver.bind(QHostAddress::LocalHost, 0);
    auto &d = platform::UserDefaults::standard();
    d.setBool(QStringLiteral("C_UdbN1mmContactEnable"), true);
    d.setString(QStringLiteral("C_UdpN1mmContactHost"), QStringLiteral("127.0.0.1"));
    d.setInteger(QStringLiteral("C_UdpN1mmContactPort"), receiver.localPort());
    C_Udp udp;
    udp.setContestName(QStringLiteral("CQ WW CW"));
    udp.setMyCall(QStringLiteral("DL0XX"));
    int n = 0;
    for (auto _ : state) {
        udp.newQsoLogged(benchContestQso(n++), true);
        // n has already been incremented, so the first drain follows the 256th QSO. Waiting for
        // the pending sends first lets their datagrams reach the socket before it is emptied. Both
        // steps are inside the timed loop, their cost spread over 256 QSOs.
        if (n % 256 == 0) {
            udp.waitForPendingSends();
            while (receiver.hasPendingDatagrams())
                receiver.receiveDatagram();
        }
    }
    // The loop can end between two drains, with up to 255 QSOs sent since the last one. This wait
    // falls after the timer has stopped.
    udp.waitForPendingSends();
    state.SetItemsProcessed(state.iterations());
    d.removeObject(QStringLiteral("C_UdbN1mmContactEnable"));
}
// Without UseRealTime the items per second are based on the CPU time of the calling thread, not on
// the wall clock.
BENCHMARK(BM_ContactInfoBuiltAndSent)->Unit(benchmark::kMicrosecond);

void BM_GetNewQsosAnswer(benchmark::State &state)
{
    BenchContestWindow window;
    for (int i = 0; i < state.range(0); ++i)
        window.qsos << benchContestQso(i);
    // Listens only to learn a free port number. It must be closed again before the contest server
    // is constructed, or that port would still be taken.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    platform::UserDefaults::standard().setInteger(QStringLiteral("C_UdpN1mmInfoPort"), port);
    // The lambda keeps a reference to window, which is declared earlier and therefore destroyed
    // after the server.
    C_TcpServer server([&window] { return &window; });
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.listeningPort());
    peer.waitForConnected(3000);
    qint64 bytes = 0;
    for (auto _ : state) {
        // Starts empty for each request, so the boundary test below cannot match the end of the
        // previous answer on this connection.
        QByteArray received;
        peer.write("GetNewQsos*");
        peer.flush();
        // Waits for the answer's bytes instead of spinning, which would take
        // a core from the queue that builds the answer.
        while (!received.endsWith(protocol::kBoundary)) {
            // Sleeps until an event arrives, then also runs what the server has to do on this
            // thread. A wake-up that brought no data just appends nothing.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            received += peer.readAll();
        }
        bytes += received.size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["QSOs"] = double(state.range(0));
}
// Splits the cost of a large answer without sockets or a server. With a second argument of 0 it
// stops at the finished XML tree, with 1 it also frames the document, so the difference between
// the two runs is the framing.
void BM_PayloadsAndDocument(benchmark::State &state)
{
    QList<contest::C_QsoClass> qsos;
    for (int i = 0; i < state.range(0); ++i)
        qsos << benchContestQso(i);
    for (auto _ : state) {
        XmlElement message(QStringLiteral("ContestRecentLoggedQsos"));
        for (const auto &q : qsos)
            message.add(QStringLiteral("QSO_Data"), protocol::encodePayload(q));
        XmlElement root = protocol::documentRoot(QStringLiteral("Tavrikon 1.2"), QStringLiteral("shack"));
        root.add(message);
        if (state.range(1))
            benchmark::DoNotOptimize(protocol::frameDocument(root));
    }
}
BENCHMARK(BM_PayloadsAndDocument)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// Part of the answer is built on another queue, which the main thread's CPU time would miss, so
// the wall clock counts here.
BENCHMARK(BM_GetNewQsosAnswer)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Lives until runBenchmarks has returned, so it spans every benchmark.
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
