// Rule-driven contest modules where the operator waits: General Contest on
// a log of 10k QSOs under the operator's dupe window. The 30-minute chain
// (window 2) beside the plain whole-log key (window 0): one QSO saved, the
// head of a chain deleted (its group walked again), and a full recount.
// Idaho QSO Party on 10k QSOs with county-line rovers (the dupe key holds
// both exchanges and its empty-exchange form): save, edit, recount.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "contest/modules/fd37/Contest_General.h"
#include "contest/modules/qp30/Contest_IDQP.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;

namespace {

QTemporaryDir *g_modulesBenchDir = nullptr;

// 2000 calls, five QSOs each, one every 5 s: a call comes back every 10000 s
// (so a 30-minute window never blocks) on the same band and mode.
C_QsoClass modulesBenchQso(int n)
{
    C_QsoClass q;
    q.callsign = QStringLiteral("QX%1AB").arg(n % 2000);
    q.band = (n % 4000) < 2000 ? QStringLiteral("20m") : QStringLiteral("40m");
    q.mode = QStringLiteral("CW");
    q.qrg = 14025.0;
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.numAllTx = q.num1Tx = QString::number(n + 1);
    q.dxcc = QStringLiteral("QX");
    q.adif = 230;
    q.cq = QStringLiteral("14");
    q.cnt = QStringLiteral("Eu");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).addSecs(qint64(n) * 5);
    return q;
}

struct GeneralBenchLog {
    GeneralBenchLog(int size, qint64 window)
    {
        const QString path = g_modulesBenchDir->filePath(QStringLiteral("general%1.vexl").arg(++s_serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        store->updatePrefs(QStringLiteral("DupeCheckMode"), QStringLiteral("0"));
        for (int done = 0; done < size; done += 10000) {
            C_QsoList chunk;
            for (int i = done; i < std::min(done + 10000, size); ++i)
                chunk << modulesBenchQso(i);
            store->saveAllQSOsToLog(chunk);
        }
        defaults = tvk::platform::UserDefaults::atPath(g_modulesBenchDir->filePath(QStringLiteral("d%1.ini").arg(s_serial)));
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        ctx.defaults = defaults.get();
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<Contest_General>(ctx);
        module->loadPrefs();
        defaults->setInteger(Contest_General::kWindowKey, window);
        defaults->setInteger(Contest_General::kMinutesKey, 30);
        module->recalcAllPointsAndDupes();
        module->recalcAllMultis();
    }
    std::shared_ptr<C_LogModel> store;
    std::unique_ptr<tvk::platform::UserDefaults> defaults;
    std::shared_ptr<Contest_General> module;
    static inline int s_serial = 0;
};

void BM_GeneralSave10k(benchmark::State &state)
{
    GeneralBenchLog log(10000, state.range(0));
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = modulesBenchQso(n++);
        q.rowid = -1;
        log.module->makeNumTxInfos(q);
        log.module->makePoints(q);
        log.module->makePossMultiInfos(q);
        log.module->makeMultiInfos(q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_GeneralSave10k)->ArgName("window")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GeneralDeleteChainHead10k(benchmark::State &state)
{
    GeneralBenchLog log(10000, state.range(0));
    // The first QSO of a call: its group is walked again after the delete.
    C_QsoClass head = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 1"))->value(0);
    for (auto _ : state) {
        if (!log.store->deleteQSOs({head}))
            state.SkipWithError("the QSO was not deleted");
        log.module->qsosWereDeleted({head});
        state.PauseTiming();
        head.rowid = -1;
        if (const std::optional<qint64> id = log.store->saveNewQSOtoLog(head))
            head.rowid = *id;
        log.module->qsoHasChanged(head);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneralDeleteChainHead10k)->ArgName("window")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GeneralRecount10k(benchmark::State &state)
{
    GeneralBenchLog log(10000, state.range(0));
    for (auto _ : state)
        log.module->recalcAllPointsAndDupes();
}
BENCHMARK(BM_GeneralRecount10k)->ArgName("window")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 2000 calls, five QSOs each; every fifth call is a rover that sends
// another county each time it comes back.
C_QsoClass idahoBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.callsign = QStringLiteral("K%1AB").arg(n % 2000);
    q.adif = 291;
    q.dxcc = QStringLiteral("K");
    const bool rover = (n % 2000) % 5 == 0;
    q.numAllRx = rover ? QStringLiteral("C%1").arg((n / 2000) % 10, 2, 10, QChar(u'0')) : QStringLiteral("ADA");
    q.numAllTx = QStringLiteral("OR");
    q.mode = (n % 3) == 0 ? QStringLiteral("SSB") : QStringLiteral("CW");
    return q;
}

struct IdahoBenchLog {
    IdahoBenchLog()
    {
        const QString path = g_modulesBenchDir->filePath(QStringLiteral("idaho%1.vexl").arg(++s_serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        store->updatePrefs(QStringLiteral("ID-Station"), QStringLiteral("1"));
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = idahoBenchQso(i);
            q.num1Rx = q.numAllRx;
            q.num1Tx = q.numAllTx;
            all << q;
        }
        store->saveAllQSOsToLog(all);
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<Contest_IDQP>(ctx);
        module->loadPrefs();
        module->recalcAllPointsAndDupes();
        module->recalcAllMultis();
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_IDQP> module;
    static inline int s_serial = 0;
};

void BM_IdahoSave10k(benchmark::State &state)
{
    IdahoBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = idahoBenchQso(n++);
        q.rowid = -1;
        log.module->makeNumTxInfos(q);
        log.module->makePoints(q);
        log.module->makePossMultiInfos(q);
        log.module->makeMultiInfos(q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_IdahoSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IdahoEditBand10k(benchmark::State &state)
{
    IdahoBenchLog log;
    // A rover's QSO moved between bands: the old and the new group, both calls.
    C_QsoClass before = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 1"))->value(0);
    for (auto _ : state) {
        C_QsoClass after = before.copy();
        after.band = before.band == QLatin1String("20m") ? QStringLiteral("40m") : QStringLiteral("20m");
        if (!log.store->updateLogbookField(QStringLiteral("band"), after.rowid, after.band))
            state.SkipWithError("the QSO was not changed");
        log.module->qsoHasChanged(before);
        log.module->qsoHasChanged(after);
        before = after;
    }
}
BENCHMARK(BM_IdahoEditBand10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IdahoRecount10k(benchmark::State &state)
{
    IdahoBenchLog log;
    for (auto _ : state)
        log.module->recalcAllPointsAndDupes();
}
BENCHMARK(BM_IdahoRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    g_modulesBenchDir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
