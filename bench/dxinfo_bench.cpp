// Worked/confirmed answers at a 100k-QSO logbook: the DX info string of an
// entity and of a call, and a cluster line parsed and coloured against it.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include <time.h>

#include "common/MyFunctions.h"
#include "common/SpotServices.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "logbook/LogbookFile.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using namespace tvk::logbook;

namespace {

// Points to a local of main, which owns the directory. It is null until main sets it, and
// logbook100k dereferences it without a check.
QTemporaryDir *g_dir = nullptr;
constexpr int kQsos = 100000;
// The lengths of these three tables, 10, 12 and 5, are written as plain numbers in the modulo
// expressions below. A change to a table needs the same change there.
const qint64 kEntities[] = {230, 291, 339, 1, 224, 108, 150, 281, 248, 227};
const char *const kBands[] = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
const char *const kModes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};

// Wraps after 20,000 calls, so the 100,000 QSOs hold five for each call: QSO 1 and QSO 20001 are
// both with DL1X.
QString callFor(int i) { return QStringLiteral("DL%1X").arg(i % 20000); }

struct BenchDirectory : EntityDirectory {
    QList<DxEntity> getAllDXCCs() override
    {
        QList<DxEntity> list;
        for (qint64 a : kEntities) {
            DxEntity e;
            e.adif = a;
            e.dxcc = QString::number(a);
            list << e;
        }
        return list;
    }
    QString locatorForPrefix(const QString &) override { return QStringLiteral("JO51AA"); }
};

// Decides by the prefix alone. Calls from callFor start with DL and take the first branch.
struct BenchResolver : common::SpotResolver {
    common::SpotCountry getDXCC(const QString &call, const QDateTime &) override
    {
        common::SpotCountry c;
        if (call.startsWith(u"DL")) {
            c.dxcc = QStringLiteral("DL");
            c.cnt = QStringLiteral("EU");
            c.adif = 230;
            c.cq = 14;
        } else {
            c.dxcc = QStringLiteral("K");
            c.cnt = QStringLiteral("NA");
            c.adif = 291;
            c.cq = 5;
        }
        return c;
    }
    bool checkIfOperationIsValid(const QString &, const QDateTime &, const common::SpotCountry &) override
    {
        return true;
    }
};

// Builds the logbook on the first call and returns the same path afterwards. The benchmarks call
// it ahead of their timed loops, so the build is not measured.
const QString &logbook100k()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = g_dir->path() + QStringLiteral("/answers.tavl");
    LogbookFile::createNewLogbook(path);
    LogModel log(path);
    QsoList list;
    list.reserve(kQsos);
    for (int n = 0; n < kQsos; ++n) {
        // For n = 35: DL35X on 2m in CW, qsl "R", lotwqsl "X", entity 291 (35 / 3 = 11, index 1),
        // zone 36, no satellite, 05:50 on the first day.
        QsoClass q;
        q.callsign = callFor(n);
        q.band = QLatin1String(kBands[n % 12]);
        q.mode = QLatin1String(kModes[n % 5]);
        q.qsl = (n % 7 == 0) ? QStringLiteral("R") : QStringLiteral("N");
        q.lotwqsl = (n % 5 == 0) ? QStringLiteral("X") : QStringLiteral("W");
        // Dividing by 3 keeps entity and mode from moving in step. With n % 10 an entity would
        // always meet the same mode; this way it gets three.
        q.adif = kEntities[(n / 3) % 10];
        q.dxcc = QString::number(q.adif);
        q.cq = QString::number(n % 40 + 1);
        q.state = QStringLiteral("NY");
        // Marks 1,031 of the QSOs as satellite contacts, which gives the satellite-only strings
        // something to find.
        q.satName = (n % 97 == 0) ? QStringLiteral("AO-91") : QString(QLatin1String(""));
        q.sqlDateTime = QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC)
                            .addSecs(qint64(n) * 600)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        list.append(q);
    }
    log.saveAllQSOsToLog(list, false);
    LogAnswerServices::setEntityDirectory(std::make_shared<BenchDirectory>());
    log.renewAllDxccInfoStrings();
    // The empty block only waits for the write queue, before benchmarks open the file with a
    // LogModel of their own.
    LogModel::writeQueue().sync([] {});
    return path;
}

void BM_DxInfoStringOfEntity_100k(benchmark::State &state)
{
    LogModel log(logbook100k());
    int i = 0;
    for (auto _ : state) {
        const qint64 adif = kEntities[i++ % 10];
        const QString s = log.getDxInfoStringWith60m(adif) + QLatin1Char(' ') + log.getDxInfoStringSatOnly(adif);
        // Two strings and the space between them. The check keeps an empty or cut answer from
        // passing as a fast one.
        if (s.size() != 55)
            state.SkipWithError("wrong length");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_DxInfoStringOfEntity_100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DxInfoStringOfCall_100k(benchmark::State &state)
{
    LogModel log(logbook100k());
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 20,000, so the lookups jump about the log (DL0X, DL7919X,
        // DL15838X, DL3757X) and reach every call before one repeats.
        const QString call = callFor(i++ * 7919);
        const QString s = log.makeCallsignInfoString60m(call) + QLatin1Char(' ') + log.makeCallsignInfoStringSat(call);
        if (s.size() != 55)
            state.SkipWithError("wrong length");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_DxInfoStringOfCall_100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SpotParseAndColour_100k(benchmark::State &state)
{
    auto log = std::make_shared<LogModel>(logbook100k());
    auto &d = platform::UserDefaults::standard();
    for (int i = 510; i <= 523; ++i)
        d.setInteger(QStringLiteral("CheckDxAlarm_%1").arg(i), -1);  // colours on, voice off
    platform::UserDefaults::standard().registerShippedDefaults();
    common::MyFunctions f;
    f.setDx(std::make_shared<BenchResolver>());
    f.setMyLog(std::make_shared<LogModelSpotAnswers>(log));
    // The way a cluster window uses it: lines queued, parsed and coloured on the spot queue.
    const QString hhmm = QDateTime::currentDateTimeUtc().addSecs(-120).toString(QStringLiteral("HHmm"));
    int i = 0;
    constexpr int kBatch = 100;
    // CPU time of the spot queue's thread: the work itself, apart from a busy machine.
    auto queueCpu = [&f] {
        double secs = 0;
        // The clock belongs to the thread that reads it, so the reading must run on the spot
        // queue. The captured secs is returned only after the wait.
        f.waitForStatisticQueue([&] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            secs = double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
        });
        return secs;
    };
    const double cpu0 = queueCpu();
    for (auto _ : state) {
        // Queues 100 lines and waits once, so an iteration ends when the whole batch is done and
        // the cost of waiting is shared by 100 spots.
        for (int k = 0; k < kBatch; ++k)
            f.spotFromDxDe(QStringLiteral("DX de W3LPL:     14025.0  %1        CQ up 2                        %2Z FN42")
                               .arg(callFor(i++ * 13), hhmm),
                           QStringLiteral("node"));
        f.waitForStatisticQueue();
    }
    // 0.5 s of queue time over 10 iterations is 500 µs for each of 1,000 spots.
    state.counters["queue_cpu_us_per_spot"] = (queueCpu() - cpu0) * 1e6 / (double(state.iterations()) * kBatch);
    // The inverted rate is seconds divided by the value. 1,000 spots are stored as 0.001, so 0.2 s
    // of wall time shows as 200 µs a spot.
    state.counters["us_per_spot"] =
        benchmark::Counter(double(state.iterations()) * kBatch * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpotParseAndColour_100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    // Must outlive the run, since the logbook lies in it; its destructor removes the directory.
    QTemporaryDir dir;
    g_dir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
