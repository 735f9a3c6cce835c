// The synced logbook's store beside a logbook file, 200,000 QSOs each: the
// waits of the logbook and search benchmarks (list save, opening with the
// newest 500, one call's QSOs and count, the whole log for the search window,
// an indexed search), one QSO saved by hand and one field of every QSO
// changed. Argument 0 is the file, 1 the synced store (and 2, for the list
// save, a file in the documents folder).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "logbook/SqliteDb.h"
#include "logbook/SyncedStore.h"
#include "platform/AppFolder.h"
#include "platform/UserDefaults.h"

using namespace tvk::logbook;

namespace {

constexpr int kSyncedBenchQsos = 200000;
constexpr int kSyncedBenchCalls = 10000;
QTemporaryDir *g_syncedBenchDir = nullptr;

QString benchCall(int i) { return QStringLiteral("DL%1X").arg(i % kSyncedBenchCalls); }

QsoList benchQsos(int count, int offset)
{
    static const char *const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    static const char *const modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
    static const qint64 entities[] = {230, 291, 339, 227, 281, 248, 150, 100, 21, 54};
    QsoList list;
    list.reserve(count);
    for (int k = 0; k < count; ++k) {
        const int i = offset + k;
        QsoClass q;
        q.callsign = benchCall(i);
        q.band = QLatin1String(bands[i % 10]);
        q.mode = QLatin1String(modes[i % 5]);
        q.adif = entities[(i / 7) % 10];
        q.qrg = 14000.0 + i % 300;
        q.rsttx = q.rstrx = QStringLiteral("599");
        q.qsl = q.lotwqsl = q.eqsl = QStringLiteral("W");
        q.name = QStringLiteral("Hans");
        q.qth = QStringLiteral("Köln");
        q.note = (i % 10) ? QString(QLatin1String("")) : QStringLiteral("tnx fer QSO 73");
        q.dateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 600);
        q.sqlDateTime = sqlDateTime(q.dateTime);
        list.append(q);
    }
    return list;
}

// The synced store in use, as the program installs it.
std::shared_ptr<MyCoreData> useSyncedStore(const QString &path)
{
    auto store = std::make_shared<MyCoreData>(path);
    LogbookServices::setSyncedBackend(store);
    MediaServices::setSyncedMediaBackend(store);
    return store;
}

std::unique_ptr<LogModel> openLog(bool synced, const QString &filePath)
{
    if (!synced)
        return std::make_unique<LogModel>(filePath);
    auto &d = tvk::platform::UserDefaults::standard();
    d.setBool(QStringLiteral("UseSyncedLogbook"), true);
    auto log = std::make_unique<LogModel>();
    d.setBool(QStringLiteral("UseSyncedLogbook"), false);
    return log;
}

struct BenchLogs {
    QString filePath;
    std::shared_ptr<MyCoreData> store;
    BenchLogs()
    {
        filePath = g_syncedBenchDir->filePath(QStringLiteral("bench.tavl"));
        LogbookFile::createNewLogbook(filePath);
        store = useSyncedStore(g_syncedBenchDir->filePath(QStringLiteral("SyncedLogbook.sqlite")));
        for (bool synced : {false, true}) {
            auto log = openLog(synced, filePath);
            QsoList all = benchQsos(kSyncedBenchQsos, 0);
            log->saveAllQSOsToLog(all, false);
        }
    }
};

BenchLogs &benchLogs()
{
    static BenchLogs logs;
    return logs;
}

// Argument 2: a logbook file in the documents folder, which the program
// opens with a write-ahead log as it does the synced store; a file elsewhere
// (argument 0) has a rollback journal, whose pages are written once.
void BM_ListSave200k(benchmark::State &state)
{
    const bool synced = state.range(0) == 1;
    auto &logs = benchLogs();
    const QString folder = state.range(0) == 2 ? tvk::platform::documentsDirectory() : g_syncedBenchDir->path();
    QDir().mkpath(folder);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = QDir(folder).filePath(QStringLiteral("save%1").arg(run++));
        std::shared_ptr<MyCoreData> fresh;
        if (synced)
            fresh = useSyncedStore(path);
        else
            LogbookFile::createNewLogbook(path);
        auto log = openLog(synced, path);
        QsoList list = benchQsos(kSyncedBenchQsos, 0);
        state.ResumeTiming();
        const int stored = log->saveAllQSOsToLog(list, false);
        state.PauseTiming();
        if (stored != kSyncedBenchQsos)
            state.SkipWithError("not every QSO was stored");
        log.reset();
        if (synced)
            LogbookServices::setSyncedBackend(logs.store);
        fresh.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSyncedBenchQsos);
}
BENCHMARK(BM_ListSave200k)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenAndLast500_200k(benchmark::State &state)
{
    auto &logs = benchLogs();
    for (auto _ : state) {
        auto log = openLog(state.range(0) == 1, logs.filePath);
        const QsoList rows = log->getlastQSOs(0);
        if (rows.size() != 500)
            state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(BM_OpenAndLast500_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountByCall_200k(benchmark::State &state)
{
    auto log = openLog(state.range(0) == 1, benchLogs().filePath);
    int i = 0;
    for (auto _ : state) {
        if (log->numberOfQSOsWithCallsign(benchCall(i++ * 7919)) != kSyncedBenchQsos / kSyncedBenchCalls)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_CountByCall_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QsosOfCall_200k(benchmark::State &state)
{
    auto log = openLog(state.range(0) == 1, benchLogs().filePath);
    int i = 0;
    for (auto _ : state) {
        if (log->getAllQSOsWith(benchCall(i++ * 7919)).size() != kSyncedBenchQsos / kSyncedBenchCalls)
            state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(BM_QsosOfCall_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first search of a window loads the whole logbook once.
void BM_LoadWholeLog_200k(benchmark::State &state)
{
    auto log = openLog(state.range(0) == 1, benchLogs().filePath);
    for (auto _ : state) {
        const QsoList all = log->getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime"));
        if (all.size() != kSyncedBenchQsos)
            state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(BM_LoadWholeLog_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search of an entity, band and mode through the indexes.
void BM_EntityBandModeQuery_200k(benchmark::State &state)
{
    auto log = openLog(state.range(0) == 1, benchLogs().filePath);
    size_t found = 0;
    for (auto _ : state) {
        found = size_t(log->getQSOsFromQueryString(
                           QStringLiteral("select * from logbook where dxccadif = ? and band = ? and mode = ?"),
                           {339, QStringLiteral("20m"), QStringLiteral("FM")})
                           .size());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_EntityBandModeQuery_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One QSO logged by hand: stored, its entity's texts brought up to date.
void BM_SaveOne_200k(benchmark::State &state)
{
    auto log = openLog(state.range(0) == 1, benchLogs().filePath);
    int i = kSyncedBenchQsos;
    for (auto _ : state) {
        QsoClass q = benchQsos(1, i++).first();
        if (log->saveNewQSOtoLog(q) < 0)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_SaveOne_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A change of one field of every QSO, as the whole-log upkeep and the QSL
// marks make it with their own statements: in the synced store each change
// is stamped and recorded field by field by its triggers.
void BM_ChangeEveryQso_200k(benchmark::State &state)
{
    const bool synced = state.range(0) == 1;
    const QString path = synced ? benchLogs().store->storePath() : benchLogs().filePath;
    int run = 0;
    for (auto _ : state) {
        sql::Connection db;
        if (!db.open(path, sql::Connection::Mode::ReadWrite)) {
            state.SkipWithError("not opened");
            break;
        }
        db.exec(QStringLiteral("pragma cache_size = -32768"));
        const bool ok = sql::inTransaction(db, [&] {
            return db.exec(QStringLiteral("update logbook set power = ?"), {QString::number(100 + run++)});
        });
        if (!ok)
            state.SkipWithError("not changed");
    }
    state.SetItemsProcessed(state.iterations() * kSyncedBenchQsos);
}
BENCHMARK(BM_ChangeEveryQso_200k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    tvk::bench::keepFilesWhenAsked(dir);
    g_syncedBenchDir = &dir;
    // The documents folder inside the bench's own folder.
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1/Documents\"\n").arg(dir.path()).toUtf8());
    dirs.close();
    const int rc = tvk::bench::runBenchmarks(argc, argv);
    LogbookServices::setSyncedBackend(nullptr);
    MediaServices::setSyncedMediaBackend(nullptr);
    return rc;
}
