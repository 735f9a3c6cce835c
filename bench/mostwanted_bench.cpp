// "Save Most Wanted List..." on a 20k-QSO logbook: the report of all 340
// entities, as the operator waits for the save panel. The first report of a
// logbook also makes the DX info strings it lacks; later ones read them.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "awards/AwardCredits.h"
#include "platform/Queues.h"

using namespace tvk;
using namespace tvk::logbook;

namespace {

// Borrowed pointer to the folder that main() owns. It is null until main() sets it, and the code
// below uses it without a check.
QTemporaryDir *g_mostWantedDir = nullptr;
constexpr int kMostWantedQsos = 20000;
const qint64 kMostWantedEntities[] = {230, 291, 339, 1, 224, 108, 150, 281, 248, 227, 344, 246};
const char *const kMostWantedBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char *const kMostWantedModes[] = {"CW", "SSB", "FT8", "RTTY"};

// The logbook as it is before its first report: QSOs, no DX info strings.
const QString &mostWantedTemplate()
{
    // The first caller builds the file and later callers get the stored path, so the template must
    // stay unchanged. The benchmarks work on copies of it.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = g_mostWantedDir->path() + QStringLiteral("/template.tavl");
    LogbookFile::createNewLogbook(path);
    LogModel log(path);
    QsoList list;
    list.reserve(kMostWantedQsos);
    for (int n = 0; n < kMostWantedQsos; ++n) {
        QsoClass q;
        // Each of the 5000 calls comes four times, and not always under the same entity: DL0X is
        // 230 at n = 0 but 248 at n = 5000, as 5000 % 12 = 8.
        q.callsign = QStringLiteral("DL%1X").arg(n % 5000);
        q.band = QLatin1String(kMostWantedBands[n % 10]);
        q.mode = QLatin1String(kMostWantedModes[n % 4]);
        // The two confirmation marks follow separate cycles, so QSOs occur with both, one or
        // neither. Both are set where n is a multiple of 35.
        q.qsl = (n % 7 == 0) ? QStringLiteral("R") : QStringLiteral("N");
        q.lotwqsl = (n % 5 == 0) ? QStringLiteral("X") : QStringLiteral("W");
        q.adif = kMostWantedEntities[n % 12];
        q.dxcc = QString::number(q.adif);
        q.sqlDateTime = QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC)
                            .addSecs(qint64(n) * 600)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        list.append(q);
    }
    log.saveAllQSOsToLog(list, false);
    // The path is handed out only after an empty synchronous job has gone through the write queue,
    // because callers copy the file straight away.
    LogModel::writeQueue().sync([] {});
    return path;
}

// A report changes the logbook it is made from, so each pass opens a new copy. Copying, opening
// and, on the first pass, building the template happen while the clock is stopped.
void BM_MostWantedFirstReport_20k(benchmark::State &state)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the name needs a new number in each
        // pass.
        const QString copy = g_mostWantedDir->path() + QStringLiteral("/first%1.tavl").arg(run++);
        QFile::copy(mostWantedTemplate(), copy);
        auto log = std::make_shared<LogModel>(copy);
        state.ResumeTiming();
        const QString report = AwardCredits(log).makeMostWantedCfd();
        if (report.count(QStringLiteral("\r\n")) < 340)
            state.SkipWithError("short report");
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_MostWantedFirstReport_20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MostWantedLaterReport_20k(benchmark::State &state)
{
    const QString copy = g_mostWantedDir->path() + QStringLiteral("/later.tavl");
    QFile::copy(mostWantedTemplate(), copy);
    auto log = std::make_shared<LogModel>(copy);
    // This untimed report fills in the missing DX info strings, so the loop measures reports that
    // find them in place.
    AwardCredits(log).makeMostWantedCfd();
    for (auto _ : state) {
        const QString report = AwardCredits(log).makeMostWantedCfd();
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_MostWantedLaterReport_20k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    // Must be set before the benchmarks run. The folder is deleted when dir goes out of scope,
    // after the run has ended.
    g_mostWantedDir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
