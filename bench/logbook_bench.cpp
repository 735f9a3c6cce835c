// Logbook store: list save of 100k QSOs, opening a 1M-QSO logbook with its
// newest 500 QSOs, looking up one call in it, and the check a logbook from
// someone else passes before it is opened (every field of it is looked at).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <time.h>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/Queues.h"

using namespace tvk::logbook;

namespace {

// Points at a local of main, so it is valid only while the benchmarks run.
QTemporaryDir *g_dir = nullptr;
// Has to divide 1,000,000 evenly: the lookups below expect exactly 1,000,000 / 50,000 = 20 QSOs
// for a call.
constexpr int kDistinctCalls = 50000;

// CPU time of the logbook's write thread, which does the work of a save.
double writerCpuSeconds()
{
    double secs = 0;
    // The clock is read inside the job because CLOCK_THREAD_CPUTIME_ID belongs to the thread that
    // asks; read outside, it would give the caller's time. The value is a running total, so only
    // the difference of two readings is useful.
    LogModel::writeQueue().sync([&] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        secs = double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    });
    return secs;
}

// Calls repeat after 50,000 numbers: 5433 and 55433 both give DL5433X.
QString callFor(int i) { return QStringLiteral("DL%1X").arg(i % kDistinctCalls); }

QsoList makeQsos(int count, int offset)
{
    QsoList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Numbering goes on across chunks, so calls, times and modes depend on the QSO's place in
        // the whole logbook. With offset 300000 the first QSO is number 300000, not 0.
        const int n = offset + i;
        QsoClass q;
        q.callsign = callFor(n);
        q.band = QStringLiteral("20m");
        q.qrg = 14000.0 + (n % 350);
        q.mode = (n % 3) ? QStringLiteral("CW") : QStringLiteral("FT8");
        q.rsttx = q.rstrx = QStringLiteral("599");
        q.qsl = q.lotwqsl = q.eqsl = QStringLiteral("W");
        q.dxcc = QStringLiteral("DL");
        q.cq = QStringLiteral("14");
        q.itu = QStringLiteral("28");
        q.cnt = QStringLiteral("EU");
        q.note = (n % 10) ? QString(QLatin1String("")) : QStringLiteral("tnx fer QSO 73");
        q.name = QStringLiteral("Hans");
        q.qth = QStringLiteral("Köln");
        q.locator = QStringLiteral("JO30AA");
        q.prefix = QStringLiteral("DL1");
        q.adif = 230;
        // One QSO a minute from 2000 on: distinct, sortable times.
        const QDateTime t = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(n) * 60);
        // The fixed-width text, largest unit first, sorts in the order of time. QSO 1500 is 25
        // hours after the start and becomes 2000-01-02 01:00:00.
        q.sqlDateTime = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        q.dateString = t.toString(QStringLiteral("yyyy-MM-dd"));
        q.timeString = t.toString(QStringLiteral("HHmm"));
        list.append(q);
    }
    return list;
}

// Builds the logbook on the first call and returns the same path afterwards. The callers ask for
// it before their timed loops, so the building is not measured, and a benchmark function that the
// library runs again finds the file ready.
const QString &bigLogbook()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = g_dir->path() + QStringLiteral("/million.tavl");
    LogbookFile::createNewLogbook(path);
    LogModel log(path);
    // Ten lists of 100,000 keep only a tenth of the QSOs in memory at a time; the offsets run from
    // 0 to 900000.
    for (int chunk = 0; chunk < 10; ++chunk) {
        QsoList list = makeQsos(100000, chunk * 100000);
        log.saveAllQSOsToLog(list, false);
    }
    return path;
}

// Each iteration saves into a new, empty logbook. Making the file and the QSOs, reading the
// writer's CPU clock and removing the file happen while timing is paused, so the measured time is
// the save alone.
void BM_ListSave100k(benchmark::State &state)
{
    int run = 0;
    double writerCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = g_dir->path() + QStringLiteral("/bulk%1.tavl").arg(run++);
        LogbookFile::createNewLogbook(path);
        auto log = std::make_unique<LogModel>(path);
        QsoList list = makeQsos(100000, 0);
        const double cpu0 = writerCpuSeconds();
        state.ResumeTiming();
        const int stored = log->saveAllQSOsToLog(list, false);
        state.PauseTiming();
        writerCpu += writerCpuSeconds() - cpu0;
        if (stored != 100000)
            state.SkipWithError("not every QSO was stored");
        // The model goes before its file is removed, so the file is not deleted under an open
        // logbook.
        log.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    // Rate on the writer's CPU time alone, apart from disk waits and other load.
    state.counters["writer_cpu_qsos_per_s"] = double(state.iterations()) * 100000 / writerCpu;
}
BENCHMARK(BM_ListSave100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenAndLast500_1M(benchmark::State &state)
{
    const QString path = bigLogbook();
    for (auto _ : state) {
        // The model is made inside the loop on purpose of the measurement: opening the logbook is
        // part of the time. The lookups by call below open it once, outside their loops.
        LogModel log(path);
        const QsoList rows =
            log.getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime desc limit 500"));
        if (rows.size() != 500)
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_OpenAndLast500_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountByCall_1M(benchmark::State &state)
{
    LogModel log(bigLogbook());
    int i = 0;
    for (auto _ : state) {
        // Starts from 0 each time, so a query that gives no row fails the check instead of passing
        // on the previous count.
        qint64 count = 0;
        log.readJob([&](sql::Connection &db) {
            sql::Statement st(db.handle(), QStringLiteral("select count(*) from logbook where callsign=?"));
            // The factor spreads the lookups over the calls instead of taking neighbours: the
            // first three are DL0X, DL7919X and DL15838X. Parameters are counted from 1, result
            // columns from 0.
            st.bindText(1, callFor(i++ * 7919));
            // 100 is SQLite's SQLITE_ROW, a row being ready to read.
            if (st.step() == 100)
                count = st.int64(0);
        });
        if (count != 1000000 / kDistinctCalls)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_CountByCall_1M)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Unlike the count above, this reads the 20 full rows of a call and sorts them by time, so it
// includes building the QSO objects.
void BM_QsosOfCall_1M(benchmark::State &state)
{
    LogModel log(bigLogbook());
    int i = 0;
    for (auto _ : state) {
        const QsoList rows = log.getQSOsFromQueryString(
            QStringLiteral("select * from logbook where callsign=? order by datetime desc"), {callFor(i++ * 7919)});
        if (rows.size() != 1000000 / kDistinctCalls)
            state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(BM_QsosOfCall_1M)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CheckIfLogFile_1M(benchmark::State &state)
{
    const QString path = bigLogbook();
    for (auto _ : state)
        if (!LogbookFile::checkIfLogFile(path))
            state.SkipWithError("refused");
}
BENCHMARK(BM_CheckIfLogFile_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    // Declared after the environment, so the directory and the logbooks in it are removed first,
    // once runBenchmarks has returned.
    QTemporaryDir dir;
    g_dir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
