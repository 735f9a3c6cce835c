// Matching a downloaded LoTW report against the logbook, as the LoTW window
// does it: 100,000 confirmations against a 200,000-QSO logbook file, and the
// same for an eQSL inbox file.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/Queues.h"
#include "services/QslExchange.h"

using namespace tvk;
using namespace tvk::logbook;

namespace {

// Borrowed pointer to the folder owned by main(). logbook200k() needs it set.
QTemporaryDir *g_dir = nullptr;
constexpr int kQsos = 200000;
constexpr int kConfirmations = 100000;
const char *const kBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};

// Each call comes back every 50000 QSOs, so four times in the logbook and on the same band, since
// 50000 is a multiple of 10. Only the time, about 347 days apart, tells these four from one
// another.
QString callFor(int i) { return QStringLiteral("QQ%1X").arg(i % 50000); }
QDateTime timeOf(int n) { return QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(n) * 600); }

const QString &logbook200k()
{
    // Built on first use and then shared by both benchmarks and all their sizes, so whatever one
    // run stores in the file is there for the next.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = g_dir->path() + QStringLiteral("/match.tavl");
    LogbookFile::createNewLogbook(path);
    LogModel log(path);
    QsoList list;
    list.reserve(kQsos);
    for (int n = 0; n < kQsos; ++n) {
        QsoClass q;
        q.callsign = callFor(n);
        q.band = QLatin1String(kBands[n % 10]);
        q.mode = QStringLiteral("FT8");
        q.lotwqsl = QStringLiteral("S");
        q.eqsl = QStringLiteral("S");
        q.adif = 291;
        q.sqlDateTime = timeOf(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        list.append(q);
    }
    log.saveAllQSOsToLog(list, false);
    // Lets the write queue work through an empty job before the path is given out, since the
    // callers open the file next.
    LogModel::writeQueue().sync([] {});
    return path;
}

// Every second QSO confirmed, 30 s off its logged time.
QString reportText(bool lotw, int count)
{
    QByteArray t = lotw ? "ARRL Logbook of the World Status Report\n<APP_LoTW_NUMREC:6>100000 <eoh>\n" : "eQSL <EOH>\n";
    for (int i = 0; i < count; ++i) {
        // The logbook must hold at least twice count QSOs: 100000 records reach n = 199998, the
        // last even number below kQsos. A larger count would produce records without a QSO.
        const int n = i * 2;
        const QByteArray call = callFor(n).toLatin1();
        const QDateTime at = timeOf(n).addSecs(30);
        // The number in each tag is the length of the value after it. For i = 3, n is 6, which
        // gives <CALL:4>QQ6X, <BAND:3>15m, date 20100101 and time 010030, 30 s after the logged
        // 01:00:00.
        t += "<CALL:" + QByteArray::number(call.size()) + ">" + call + " <BAND:" +
             QByteArray::number(qstrlen(kBands[n % 10])) + ">" + kBands[n % 10] + " <MODE:3>FT8 <QSO_DATE:8>" +
             at.toString(QStringLiteral("yyyyMMdd")).toLatin1() + " <TIME_ON:6>" +
             at.toString(QStringLiteral("HHmmss")).toLatin1() + (lotw ? " <DXCC:3>291" : "") + " <eor>\n";
    }
    return QString::fromLatin1(t);
}

void BM_LotwReportMatch(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString text = reportText(true, count);
    // Report text and logbook are ready before the loop, so building them is not timed.
    LogModel log(logbook200k());
    for (auto _ : state) {
        auto store = services::qsl::makeLogStore(log);
        const auto out = services::qsl::processLotwReport(text, false, *store);
        // Every record is made from a QSO in the logbook, so a single one without a match means
        // that the matching failed, and the run is reported as an error.
        if (out.notInLog != 0)
            state.SkipWithError("unmatched confirmations");
        // Waiting inside the loop makes the queued database writes count towards the measured
        // time.
        LogModel::writeQueue().sync([] {});
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LotwReportMatch)->Arg(1000)->Arg(kConfirmations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_EqslInboxMatch(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString text = reportText(false, count);
    LogModel log(logbook200k());
    for (auto _ : state) {
        auto store = services::qsl::makeLogStore(log);
        const auto out = services::qsl::processEqslFile(text, *store);
        if (out.notInLog != 0)
            state.SkipWithError("unmatched cards");
        // As for LoTW, the queued writes belong to the time the user waits.
        LogModel::writeQueue().sync([] {});
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EqslInboxMatch)->Arg(1000)->Arg(kConfirmations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    // Set before the run because the logbook file is created in this folder on first use.
    g_dir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
