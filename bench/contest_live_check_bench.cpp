// How long the live checks of the contest entry wait while the module
// recounts a 100k-QSO log: the checks the window runs on a typed call (the
// call check and the rating of the entry), measured only while a full
// recount holds the log's write transaction on another thread; and the same
// checks on the idle log for comparison. Counters: the slowest check and the
// 99th percentile in milliseconds (goal: a check never waits for the
// recount, under 5 ms).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "contest/framework/Contests.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "logbook/DbGate.h"

using namespace tvk::contest;

namespace {

QTemporaryDir *g_liveCheckDir = nullptr;

C_QsoClass liveCheckQso(int n)
{
    C_QsoClass q;
    q.callsign = QStringLiteral("QX%1AB").arg(n % 20000);
    q.band = (n % 2) ? QStringLiteral("20m") : QStringLiteral("40m");
    q.mode = QStringLiteral("CW");
    q.qrg = (n % 2) ? 14025.0 : 7025.0;
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.numAllRx = QString::number(n % 997 + 1);
    q.numAllTx = QString::number(n + 1);
    q.dxcc = QStringLiteral("QX");
    q.adif = 230;
    q.cq = QStringLiteral("14");
    q.itu = QStringLiteral("28");
    q.cnt = QStringLiteral("EU");
    q.station = QStringLiteral("Run 1");
    q.op = QStringLiteral("QQ9TVK");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).addSecs(qint64(n) * 5);
    return q;
}

// A 100k log of its own and the real WPX module on it, rated once.
struct LiveCheckLog {
    LiveCheckLog()
    {
        const QString path = g_liveCheckDir->filePath(QStringLiteral("live100k.vexl"));
        const bool fresh = !QFile::exists(path);
        if (fresh)
            C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        if (fresh)
            for (int done = 0; done < 100000; done += 10000) {
                C_QsoList chunk;
                for (int i = 0; i < 10000; ++i)
                    chunk << liveCheckQso(done + i);
                store->saveAllQSOsToLog(chunk);
            }
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<Contest_WPX>(ctx);
        if (fresh) {
            module->recalcAllPointsAndDupes();
            module->recalcAllMultis();
        }
    }
    // What the window asks while a call is typed and left: the call check and the rating.
    void check(int n) const
    {
        C_QsoClass probe = liveCheckQso(n);
        probe.rowid = -1;
        benchmark::DoNotOptimize(module->checkForCallsign(probe));
        module->makePoints(probe);
        benchmark::DoNotOptimize(probe.points1);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_WPX> module;
};

void reportWaits(benchmark::State &state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = ms[ms.size() / 2];
}

double timedCheck(const LiveCheckLog &log, int n)
{
    const auto start = std::chrono::steady_clock::now();
    log.check(n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ContestLiveCheckIdle100k(benchmark::State &state)
{
    LiveCheckLog log;
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const double s = timedCheck(log, n++ * 37);
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    reportWaits(state, std::move(ms));
}
BENCHMARK(BM_ContestLiveCheckIdle100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// Only checks made while the recount's transaction is open are counted.
void BM_ContestLiveCheckDuringRecount100k(benchmark::State &state)
{
    LiveCheckLog log;
    std::atomic<bool> stop{false};
    std::atomic<int> recounts{0};
    std::thread recount([&] {
        // A module of its own, as the window's queue holds one per log.
        ModuleContext ctx;
        ctx.store = std::make_shared<C_LogModel>(log.store->logFilePath());
        ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        Contest_WPX recounter(ctx);
        while (!stop) {
            recounter.recalcAllPointsAndDupes();
            recounter.recalcAllMultis();
            ++recounts;
        }
    });
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        // The recount's write transaction is open.
        while (C_LogModel::gate().writers() == 0)
            std::this_thread::yield();
        const double s = timedCheck(log, n++ * 37);
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    stop = true;
    recount.join();
    state.counters["recounts"] = recounts.load();
    reportWaits(state, std::move(ms));
}
BENCHMARK(BM_ContestLiveCheckDuringRecount100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    g_liveCheckDir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
