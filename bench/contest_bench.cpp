// Contest log store: what the operator waits for during a contest (one QSO
// saved into a log of 10k or 100k QSOs, a re-scored column, the score sum)
// and what the windows wait for (a bulk import of 10k, reading 100k QSOs,
// opening a 10k log in the contest window until its Save button is enabled);
// the engines' hot paths: the Cabrillo lines and the whole entry file of a
// 10k log, the EDI file of a 5k band, distances for
// the distance contests, a suggestion from the call history while typing;
// and the rating of a per-band contest: the save road, an edit, a full
// recount of 10k and 100k QSOs, and the look-only ratings of the
// partial-call check; the contest window's save road (refusals, validity,
// completing the record with the real WPX module, the store) and its
// partial-call list over a 10k log and an SCP.db as big as MASTER.SCP;
// how long the live checks wait during a recount of 100k QSOs;
// the counts of the continents, countries and calls windows at 10k and 100k;
// the grid map's square grid redrawn with 2,000 worked squares and 2,000 paths.
// the CQ WW RTTY checks while typing and its save road on a 10k log;
// the import of a 10k-QSO ADIF file into an empty and into a 10k log;
// 1,000 cluster spots rated and coloured by the WPX module against a 10k log.
// a station catching up with a peer's 10k QSOs over loopback.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QEventLoop>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/digital34/Contest_WWDX_RTTY.h"
#include "contest/modules/dx9/Contest_Quorvale.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/framework/WindowState.h"
#include "contest/modules/edi/EdiWriter.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestGridMap.h"
#include "contestwindow/ContestImport.h"
#include "contestwindow/CabrilloExport.h"
#include "contestwindow/ContestLoader.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ScoreBoardReports.h"
#include "contestwindow/ContestStation.h"
#include "contestwindow/ContestStatsWindowsCounts.h"
#include "contestwindow/ContestStationSync.h"
#include "logbook/DbGate.h"
#include "logbook/SqliteDb.h"
#include "network/C_TcpServer.h"
#include "network/ContestNetworkTarget.h"
#include "network/NetStationClass.h"
#include "platform/Queues.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTcpServer>

using namespace tvk::contest;

namespace {

QTemporaryDir *g_contestBenchDir = nullptr;

C_QsoClass benchContestQso(int n)
{
    C_QsoClass q;
    q.callsign = QStringLiteral("QX%1AB").arg(n % 20000);
    q.band = (n % 2) ? QStringLiteral("20m") : QStringLiteral("40m");
    q.mode = QStringLiteral("CW");
    q.qrg = 14000.0 + (n % 300);
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.num1Tx = q.num1Rx = QStringLiteral("599");
    q.num2Tx = QString::number(n + 1);
    q.num2Rx = QString::number(n % 997 + 1);
    q.dxcc = QStringLiteral("QX");
    q.adif = 230;
    q.cq = QStringLiteral("14");
    q.itu = QStringLiteral("28");
    q.cnt = QStringLiteral("Eu");
    q.pm1 = QStringLiteral("QX%1").arg(n % 400);
    q.points1 = 1 + n % 3;
    q.note = (n % 10) ? QString(QLatin1String("")) : QStringLiteral("tnx fer QSO 73");
    q.station = QStringLiteral("Run 1");
    q.op = QStringLiteral("QQ9TVK");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).addSecs(qint64(n) * 5);
    return q;
}

C_QsoList benchContestQsos(int count, int offset)
{
    C_QsoList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(benchContestQso(offset + i));
    return list;
}

// A log of `size` QSOs, built once per size; benchmarks only read it.
QString benchContestLog(int size)
{
    const QString path = g_contestBenchDir->filePath(QStringLiteral("log%1.vexl").arg(size));
    if (QFile::exists(path))
        return path;
    {
        C_LogModel::createNewContestLog(path);
        C_LogModel log(path);
        log.addHistoryTable();
        for (int done = 0; done < size; done += 10000) {
            C_QsoList chunk = benchContestQsos(std::min(10000, size - done), done);
            log.saveAllQSOsToLog(chunk);
        }
    }
    C_LogModel::writeQueue().sync([] {});
    return path;
}

// A private copy of that log for a benchmark that writes, removed after it:
// no benchmark sees what another one changed.
struct BenchLogCopy {
    QString path;
    explicit BenchLogCopy(int size)
    {
        static int serial = 0;
        const QString master = benchContestLog(size);
        path = g_contestBenchDir->filePath(QStringLiteral("copy%1-%2.vexl").arg(size).arg(++serial));
        QFile::copy(master, path);
        if (QFile::exists(master + QStringLiteral("-wal")))
            QFile::copy(master + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
    }
    ~BenchLogCopy()
    {
        C_LogModel::writeQueue().sync([] {});
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }
    BenchLogCopy(const BenchLogCopy &) = delete;
    BenchLogCopy &operator=(const BenchLogCopy &) = delete;
};

void BM_ContestSingleInsert(benchmark::State &state)
{
    const int size = int(state.range(0));
    const BenchLogCopy copy(size);
    C_LogModel log(copy.path);
    int n = size;
    for (auto _ : state) {
        C_QsoClass q = benchContestQso(n++);
        if (!log.saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
    state.counters["log_size"] = size;
}
BENCHMARK(BM_ContestSingleInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ContestBulkInsert10k(benchmark::State &state)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = g_contestBenchDir->filePath(QStringLiteral("bulk%1.vexl").arg(run++));
        C_LogModel::createNewContestLog(path);
        auto log = std::make_unique<C_LogModel>(path);
        C_QsoList list = benchContestQsos(10000, 0);
        state.ResumeTiming();
        if (log->saveAllQSOsToLog(list).stored != 10000)
            state.SkipWithError("not every QSO was stored");
        state.PauseTiming();
        log.reset();
        C_LogModel::writeQueue().sync([] {});
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ContestBulkInsert10k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ContestFullRead100k(benchmark::State &state)
{
    C_LogModel log(benchContestLog(100000));
    for (auto _ : state) {
        const auto all = log.getAllQsos();
        if (!all || all->size() < 100000)
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(all->size());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ContestFullRead100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContestFieldUpdate100k(benchmark::State &state)
{
    const BenchLogCopy copy(100000);
    C_LogModel log(copy.path);
    qint64 row = 1;
    for (auto _ : state) {
        if (!log.updateLogbookField(QStringLiteral("p1"), row, qint64(row % 3)))
            state.SkipWithError("not updated");
        row = row % 100000 + 1;
    }
}
BENCHMARK(BM_ContestFieldUpdate100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two sums a module's score reads.
void BM_ContestPointSums100k(benchmark::State &state)
{
    C_LogModel log(benchContestLog(100000));
    for (auto _ : state) {
        const auto p1 = log.countPoints_1();
        const auto p2 = log.countPoints_2();
        if (!p1 || !p2)
            state.SkipWithError("no answer");
        benchmark::DoNotOptimize(*p1 + *p2);
    }
}
BENCHMARK(BM_ContestPointSums100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the contest window does from "NewContestSelected" until Save is
// enabled, without the widgets: a new store, the module made and started,
// then every QSO read on the statistics queue and handed to the main thread.
void BM_ContestOpenLog10k(benchmark::State &state)
{
    const BenchLogCopy copy(10000);
    const QString path = copy.path;
    {
        C_LogModel log(path);
        log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest"));
        log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QQ9TVK"));
    }
    ModuleRegistry registry;
    registry.registerClass(QStringLiteral("Contest_General"),
                           [](const ModuleContext &, QStringList *) { return std::make_shared<NullContest>(); });
    const ContestLoader loader(registry, ContestLoader::programContext(std::make_shared<WindowState>()));
    tvk::platform::SerialQueue statistics(QStringLiteral("statisticQueue"));
    const C_QsoClass active;
    for (auto _ : state) {
        const LoadedContest loaded = loader.load(std::make_shared<C_LogModel>(path), active);
        if (loaded.state != LoadedContest::State::Loaded)
            state.SkipWithError("the log did not open with its module");
        bool saveEnabled = false;
        qsizetype rows = 0;
        ContestLoader::loadQsos(loaded, statistics, [&](std::optional<C_QsoList> qsos) {
            rows = qsos ? qsos->size() : 0;
            saveEnabled = true;
        });
        while (!saveEnabled)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (rows != 10000)
            state.SkipWithError("not every QSO was read");
    }
}
BENCHMARK(BM_ContestOpenLog10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContestCabrilloLines10k(benchmark::State &state)
{
    const C_QsoList qsos = benchContestQsos(10000, 0);
    const tvk::contest::engine::CabrilloSpec shape = tvk::contest::engine::referenceCabrillo();
    for (auto _ : state)
        benchmark::DoNotOptimize(tvk::contest::engine::cabrilloLines(shape, qsos, QStringLiteral("DL1ABC")));
}
BENCHMARK(BM_ContestCabrilloLines10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole entry file the Cabrillo sheet writes for a 10k log.
void BM_ContestCabrilloFile10k(benchmark::State &state)
{
    const C_QsoList qsos = benchContestQsos(10000, 0);
    const tvk::contest::engine::CabrilloSpec shape = tvk::contest::engine::referenceCabrillo();
    CabrilloHeader header;
    header.cabrilloVersion = QStringLiteral("3.0");
    header.myCall = QStringLiteral("DL1ABC");
    header.contest = QStringLiteral("CQ-WPX-CW");
    header.soapbox = QString(400, QLatin1Char('x'));
    for (auto _ : state) {
        const QString lines = tvk::contest::engine::cabrilloLines(shape, qsos, header.myCall);
        benchmark::DoNotOptimize(makeCabrilloFile(header, lines).toUtf8());
    }
}
BENCHMARK(BM_ContestCabrilloFile10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The EDI file of one band of 5k QSOs, with the square and country counts
// read from the stored log.
void BM_ContestEdiFile5k(benchmark::State &state)
{
    C_QsoList qsos = benchContestQsos(5000, 0);
    for (int i = 0; i < qsos.size(); ++i) {
        C_QsoClass &q = qsos[i];
        q.band = QStringLiteral("2m");
        q.num2Rx = QStringLiteral("JO%1%2AA").arg(i % 90 + 10).arg(QChar(u'A' + i % 20));
        q.dupe = i % 50 == 0;
    }
    static int serial = 0;  // a new log each time the benchmark runs
    const QString path = g_contestBenchDir->filePath(QStringLiteral("edi5k-%1.vexl").arg(++serial));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    C_QsoList stored = qsos;
    store->saveAllQSOsToLog(stored);
    const edi::StoreEdiCounts counts(store);
    const edi::EdiWriter writer(*edi::ediProfile(QStringLiteral("Contest_RSGB_UKAC")),
                                {QStringLiteral("G4ABC"), QStringLiteral("IO91AA"), {}, {}}, counts);
    for (auto _ : state) {
        const QString text = writer.header(qsos, QStringLiteral("2m")) + writer.qsoRecords(qsos, QStringLiteral("2m"));
        benchmark::DoNotOptimize(text.toUtf8());
    }
}
BENCHMARK(BM_ContestEdiFile5k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContestDistances1M(benchmark::State &state)
{
    QStringList locators;
    for (int i = 0; i < 1000; ++i)
        locators.append(QStringLiteral("%1%2%3%4%5%6")
                            .arg(QChar(u'A' + i % 18))
                            .arg(QChar(u'A' + (i / 18) % 18))
                            .arg(i % 10)
                            .arg((i / 10) % 10)
                            .arg(QChar(u'A' + i % 24))
                            .arg(QChar(u'A' + (i / 24) % 24)));
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < 1000000; ++i)
            sum += tvk::contest::engine::distancePoints(locators[i % 1000], locators[(i / 1000) % 1000]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ContestDistances1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10k suggestions from a call history of 100k calls.
void BM_ContestCallHistory10kLookups(benchmark::State &state)
{
    const QString path = g_contestBenchDir->filePath(QStringLiteral("Cheat.db"));
    if (!QFile::exists(path)) {
        tvk::logbook::sql::Connection db;
        db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate);
        db.exec(QStringLiteral("create table w(entry text, value text); create index w_entry on w(entry);"));
        db.exec(QStringLiteral("begin"));
        tvk::logbook::sql::Statement ins(db.handle(), QStringLiteral("insert into w values(?, ?)"));
        for (int i = 0; i < 100000; ++i) {
            ins.bindText(1, QStringLiteral("QX%1AB").arg(i));
            ins.bindText(2, QStringLiteral("S%1").arg(i % 50));
            ins.exec();
            ins.reset();
        }
        ins.finalize();
        db.exec(QStringLiteral("commit"));
    }
    const tvk::contest::engine::CallHistoryFile cheat(path);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 10000; ++i)
            found += cheat.suggestion(CheatTable::W, QStringLiteral("QX%1AB").arg(i * 7 % 100000)).has_value();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ContestCallHistory10kLookups)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- rating -----

// A WPX-like contest: call + band per band, prefixes per band, points by continent.
class BenchWpxContest : public RuleDrivenModule {
public:
    explicit BenchWpxContest(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &)
    {
        using namespace tvk::contest::engine;
        ContestRules r = presets::base();
        r.gateOrder = GateOrder::DupeFirst;
        r.gate.bands = {"160m", "80m", "40m", "20m", "15m", "10m"};
        r.dupeKey = Key::callBand();
        r.points = PointRule{.rows = {{.match = {.sameContinent = false}, .p1 = 3}, {.p1 = 1}}};
        r.mult[0] = MultRule{.cand = Cand::wpxPrefix(), .scope = Scope::perBand()};
        r.stats = StatsSources{};
        r.cabrillo = std::nullopt;
        return r;
    }
};

struct BenchRatedLog {
    explicit BenchRatedLog(int size)
    {
        const QString path = g_contestBenchDir->filePath(QStringLiteral("rated%1-%2.vexl").arg(size).arg(++s_serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        for (int done = 0; done < size; done += 10000) {
            C_QsoList chunk = benchContestQsos(std::min(10000, size - done), done);
            store->saveAllQSOsToLog(chunk);
        }
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<BenchWpxContest>(ctx);
        module->recalcAllPointsAndDupes();
        module->recalcAllMultis();
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<BenchWpxContest> module;
    static inline int s_serial = 0;
};

void BM_ContestSaveRoad(benchmark::State &state)
{
    BenchRatedLog log(int(state.range(0)));
    int n = int(state.range(0));
    for (auto _ : state) {
        C_QsoClass q = benchContestQso(n++ % 30000);
        q.rowid = -1;
        log.module->makeNumTxInfos(q);
        log.module->makePoints(q);
        log.module->makePossMultiInfos(q);
        log.module->makeMultiInfos(q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_ContestSaveRoad)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same save road for a distance contest: every QSO on 160 m measures
// the distance between the own and the received square.
void BM_ContestQuorvaleSaveRoad(benchmark::State &state)
{
    BenchRatedLog log(int(state.range(0)));
    ModuleContext ctx;
    ctx.store = log.store;
    ctx.settings = Settings({{QStringLiteral("MyLocator"), QStringLiteral("JO31")}}, {});
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
    auto quorvale = std::make_shared<Contest_Quorvale>(ctx);
    const QStringList squares{"JO31", "IO91", "FN31", "KP20", "JN48", "EM12", "QF56", "PM95"};
    int n = int(state.range(0));
    for (auto _ : state) {
        C_QsoClass q = benchContestQso(n % 30000);
        q.band = QStringLiteral("160m");
        q.numAllRx = squares.at(n++ % squares.size());
        q.rowid = -1;
        quorvale->makeNumTxInfos(q);
        quorvale->makePoints(q);
        quorvale->makePossMultiInfos(q);
        quorvale->makeMultiInfos(q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_ContestQuorvaleSaveRoad)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ContestEditRerate(benchmark::State &state)
{
    BenchRatedLog log(10000);
    C_QsoClass q = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 5000"))->value(0);
    for (auto _ : state) {
        C_QsoClass old = q;
        q.band = q.band == QStringLiteral("20m") ? QStringLiteral("40m") : QStringLiteral("20m");
        log.store->updateQSO(q);
        log.module->qsoHasChanged(old);
        log.module->qsoHasChanged(q);
    }
}
BENCHMARK(BM_ContestEditRerate)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The score lines after every save and the Cabrillo section of the real
// WPX module over a rated log of 10k QSOs.
std::shared_ptr<Contest_WPX> benchWpxOn(const std::shared_ptr<C_LogModel> &store)
{
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
    return std::make_shared<Contest_WPX>(ctx);
}

void BM_ContestWpxScoreLines10k(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    wpx->recalcAllMultis();
    for (auto _ : state)
        benchmark::DoNotOptimize(wpx->getScroreLines());
}
BENCHMARK(BM_ContestWpxScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ContestWpxCabrillo10k(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    const C_QsoList qsos = *log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook"));
    for (auto _ : state)
        benchmark::DoNotOptimize(wpx->makeCabrilloFromQsos(qsos, QStringLiteral("DL1ABC")));
}
BENCHMARK(BM_ContestWpxCabrillo10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One job of the WPX module over a rated log of 10k QSOs, until its table is there.
void benchWpxJob(benchmark::State &state, void (*queue)(Contest_WPX &, const C_QsoList &))
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    wpx->recalcAllMultis();
    const C_QsoList qsos = *log.store->getAllQsos();
    for (auto _ : state) {
        queue(*wpx, qsos);
        wpx->waitForStatistics();
    }
}

// The statistics: the list counted in memory, "Multi:" from a fresh read of the log.
void BM_ContestWpxStatisticsJob10k(benchmark::State &state)
{
    benchWpxJob(state, [](Contest_WPX &m, const C_QsoList &q) { m.updateQsoStatsForAllQsos(q, 0); });
}
BENCHMARK(BM_ContestWpxStatisticsJob10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The prefix table (400 prefixes).
void BM_ContestWpxTableJob10k(benchmark::State &state)
{
    benchWpxJob(state, [](Contest_WPX &m, const C_QsoList &q) { m.updateMulti1Stats(q); });
}
BENCHMARK(BM_ContestWpxTableJob10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContestRecount(benchmark::State &state)
{
    BenchRatedLog log(int(state.range(0)));
    for (auto _ : state) {
        log.module->recalcAllPointsAndDupes();
        log.module->recalcAllMultis();
    }
    state.counters["qsos"] = double(state.range(0));
}
BENCHMARK(BM_ContestRecount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ContestLookOnly50(benchmark::State &state)
{
    BenchRatedLog log(10000);
    C_QsoList candidates;
    for (int i = 0; i < 50; ++i) {
        C_QsoClass q = benchContestQso(i * 37);
        q.rowid = -1;
        candidates << q;
    }
    for (auto _ : state)
        for (C_QsoClass q : candidates)
            log.module->makePoints(q);
}
BENCHMARK(BM_ContestLookOnly50)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long the live checks of the entry wait while the module recounts a
// 100k log: the call check and the rating the window runs on a typed call,
// timed only while the recount's write transaction is open on another
// thread, and the same on the idle log. Counters: the slowest check, the
// 99th percentile and the median in ms (goal: under 5 ms).
BenchRatedLog &liveCheckLog()
{
    static BenchRatedLog log(100000);
    return log;
}

double timedLiveCheck(Contests &module, int n)
{
    const auto start = std::chrono::steady_clock::now();
    C_QsoClass probe = benchContestQso(n);
    probe.rowid = -1;
    benchmark::DoNotOptimize(module.checkForCallsign(probe));
    module.makePoints(probe);
    benchmark::DoNotOptimize(probe.points1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportLiveCheckWaits(benchmark::State &state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_ContestLiveCheckIdle100k(benchmark::State &state)
{
    BenchRatedLog &log = liveCheckLog();
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const double s = timedLiveCheck(*log.module, n++ * 37);
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    reportLiveCheckWaits(state, std::move(ms));
}
BENCHMARK(BM_ContestLiveCheckIdle100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

void BM_ContestLiveCheckDuringRecount100k(benchmark::State &state)
{
    BenchRatedLog &log = liveCheckLog();
    std::atomic<bool> stop{false};
    std::atomic<int> recounts{0};
    // The recount runs on a module and store of its own, as on the window's queue.
    std::thread recount([&] {
        ModuleContext ctx;
        ctx.store = std::make_shared<C_LogModel>(log.store->logFilePath());
        ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        BenchWpxContest recounter(ctx);
        while (!stop) {
            recounter.recalcAllPointsAndDupes();
            recounter.recalcAllMultis();
            ++recounts;
        }
    });
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        // Only while the recount's write transaction is open.
        while (C_LogModel::gate().writers() == 0)
            std::this_thread::yield();
        const double s = timedLiveCheck(*log.module, n++ * 37);
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    stop = true;
    recount.join();
    state.counters["recounts"] = recounts.load();
    reportLiveCheckWaits(state, std::move(ms));
}
BENCHMARK(BM_ContestLiveCheckDuringRecount100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The save road of the contest window as the Return key runs it, without widgets.
void BM_ContestWindowSaveRoad10k(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    wpx->recalcAllPointsAndDupes();
    wpx->recalcAllMultis();
    ContestSaveContext ctx;
    ctx.now = QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC);
    ctx.bandOfFrequency = [](double kHz) { return kHz >= 14000 && kHz <= 14350 ? QStringLiteral("20m") : QStringLiteral("40m"); };
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = benchContestQso(n++ % 30000);
        q.rowid = -1;
        q.numAllRx = QStringLiteral("123");
        const ContestEntryTexts texts{q.callsign, q.rstRx, q.rstTx, q.numAllRx, QStringLiteral("001"), QStringLiteral("QQ9TVK")};
        if (saveContestQso(texts, q, *wpx, *log.store, ctx, {}).outcome != ContestSaveOutcome::Saved)
            state.SkipWithError("the QSO was not saved");
    }
}
BENCHMARK(BM_ContestWindowSaveRoad10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// SCP.db from Debian's MASTER.SCP when it is installed, else as many made-up calls.
QString benchScpDatabase()
{
    const QString path = g_contestBenchDir->filePath(QStringLiteral("SCP.db"));
    if (QFile::exists(path))
        return path;
    QStringList calls;
    QFile master(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
    if (master.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : master.readAll().split('\n')) {
            const QString call = QString::fromLatin1(line).trimmed();
            if (!call.isEmpty() && !call.startsWith(QLatin1Char('#')))
                calls << call;
        }
    }
    for (int i = 0; calls.size() < 85000; ++i)
        calls << QStringLiteral("QY%1XZ").arg(i);
    tvk::logbook::sql::Connection db;
    db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate);
    db.exec(QStringLiteral("CREATE TABLE data (callsign TEXT)"));
    db.exec(QStringLiteral("BEGIN"));
    for (const QString &call : std::as_const(calls))
        db.exec(QStringLiteral("INSERT INTO data VALUES (?)"), {call});
    db.exec(QStringLiteral("COMMIT"));
    return path;
}

void BM_ContestPartialCheck10k(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    wpx->recalcAllPointsAndDupes();
    const QString scp = benchScpDatabase();
    C_QsoClass typed = benchContestQso(1);
    typed.rowid = -1;
    typed.callsign = state.range(0) == 3 ? QStringLiteral("QX1") : QStringLiteral("QX12");
    const bool rate = state.range(1) != 0;
    qint64 shown = 0;
    for (auto _ : state)
        shown = ContestPartialCheck::partialCalls(typed, rate ? wpx.get() : nullptr, log.store.get(), scp).size() / 2;
    state.counters["calls"] = double(shown);
}
// Second argument 0: the same list without rating the log calls (the cost of the queries alone).
BENCHMARK(BM_ContestPartialCheck10k)->Args({3, 1})->Args({4, 1})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();


// CQ WW DX RTTY while the operator types into a rated log of 10k QSOs: the
// typing check (country and zone), the split and the check after the
// exchange (state), and the save road of one more QSO.
std::shared_ptr<Contest_WWDX_RTTY> benchWwdxRttyOn(const std::shared_ptr<C_LogModel> &store)
{
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                             {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")}}, {});
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
    return std::make_shared<Contest_WWDX_RTTY>(ctx);
}

C_QsoClass benchWwdxRttyQso(int n)
{
    C_QsoClass q = benchContestQso(n);
    q.mode = QStringLiteral("RTTY");
    q.adif = 291;
    q.dxcc = QStringLiteral("K");
    q.cnt = QStringLiteral("NA");
    q.numAllRx = QStringLiteral("%1 OH").arg(n % 40 + 1);
    q.numAllTx = QStringLiteral("14");
    return q;
}

// A rated log of 10k QSOs and the module on it; `step` gets each new QSO.
void benchWwdxRtty(benchmark::State &state, int first, const std::function<void(BenchRatedLog &, Contest_WWDX_RTTY &, C_QsoClass &)> &step)
{
    BenchRatedLog log(10000);
    auto module = benchWwdxRttyOn(log.store);
    module->recalcAllMultis();
    int n = first;
    for (auto _ : state) {
        C_QsoClass q = benchWwdxRttyQso(n++ % 30000);
        q.rowid = -1;
        step(log, *module, q);
    }
}

void BM_ContestWwdxRttyTyping10k(benchmark::State &state)
{
    benchWwdxRtty(state, 0, [](BenchRatedLog &, Contest_WWDX_RTTY &module, C_QsoClass &q) {
        benchmark::DoNotOptimize(module.checkForDxccWhileTyping(q));
        module.makePossMultiInfos(q);
        benchmark::DoNotOptimize(module.checkAfterNumRx(q));
    });
}
BENCHMARK(BM_ContestWwdxRttyTyping10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ContestWwdxRttySaveRoad10k(benchmark::State &state)
{
    benchWwdxRtty(state, 10000, [&state](BenchRatedLog &log, Contest_WWDX_RTTY &module, C_QsoClass &q) {
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    });
}
BENCHMARK(BM_ContestWwdxRttySaveRoad10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// A log of `size` QSOs over 60 entities, six continents, ten bands and four
// modes, built once per size.
QString benchStatWindowLog(int size)
{
    const QString path = g_contestBenchDir->filePath(QStringLiteral("statwin%1.vexl").arg(size));
    if (QFile::exists(path))
        return path;
    static const char *const continents[] = {"Eu", "NA", "SA", "Af", "As", "Oc"};
    static const char *const bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm", "23cm"};
    static const char *const modes[] = {"CW", "SSB", "RTTY", "FT8"};
    C_LogModel::createNewContestLog(path);
    C_LogModel log(path);
    for (int done = 0; done < size; done += 10000) {
        C_QsoList chunk = benchContestQsos(std::min(10000, size - done), done);
        for (int i = 0; i < chunk.size(); ++i) {
            const int n = done + i;
            chunk[i].dxcc = QStringLiteral("E%1").arg(n % 60);
            chunk[i].cnt = QLatin1String(continents[n % 6]);
            chunk[i].band = QLatin1String(bands[(n / 7) % 10]);
            chunk[i].mode = QLatin1String(modes[(n / 3) % 4]);
            chunk[i].dupe = n % 50 == 0;
        }
        log.saveAllQSOsToLog(chunk);
    }
    return path;
}

// One count of each statistics window over a fresh store, as the window's queue runs it.
void BM_ContestStatWindowCounts(benchmark::State &state)
{
    const QString path = benchStatWindowLog(int(state.range(1)));
    for (auto _ : state) {
        C_LogModel store(path);
        bool ok = true;
        switch (state.range(0)) {
        case 0: ok = countContinents(store).has_value(); break;
        case 1: ok = countCountries(store).has_value(); break;
        default: ok = countCalls(store, QString(), true).has_value(); break;
        }
        if (!ok)
            state.SkipWithError("the log could not be read");
    }
    static const char *const names[] = {"continents", "countries", "calls"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_ContestStatWindowCounts)
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Zoomed in over Europe (about 300 squares in view); the band's 2,000 worked
// squares and locators spread over the world.
void BM_ContestGridMapSquareRedraw(benchmark::State &state)
{
    QStringList squares, locators;
    for (int i = 0; squares.size() < 2000; ++i) {
        const QString sq = QStringLiteral("%1%2%3%4")
                               .arg(QChar(u'A' + i % 18))
                               .arg(QChar(u'A' + (i / 18) % 18))
                               .arg((i / 324) % 10)
                               .arg((i / 7) % 10);
        if (!squares.contains(sq)) {
            squares << sq;
            locators << sq + QStringLiteral("MM");
        }
    }
    ContestGridLayers layers;
    layers.setMyLocator(QStringLiteral("JO62QM"));
    layers.regionChanged(tvk::platform::GeoRegion{{50.0, 12.0}, 18.0, 40.0}, 1600.0);
    for (auto _ : state) {
        layers.updateGrids(squares);
        layers.updatePaths(locators);
        benchmark::DoNotOptimize(layers.gridLabels().size() + layers.pathLines().size());
    }
    state.counters["labels"] = double(layers.gridLabels().size());
    state.counters["paths"] = double(layers.pathLines().size());
}
BENCHMARK(BM_ContestGridMapSquareRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import of an ADIF file of 10k QSOs (WPX, so the recount road) into an
// empty log and into one already holding 10k QSOs: reading, scoring each
// record, the one bulk insert and the recount.
QByteArray benchImportAdif(int count)
{
    QByteArray out = "<ADIF_VER:5>3.1.5 <EOH>\n";
    auto field = [&out](const char *name, const QByteArray &v) {
        out += '<' + QByteArray(name) + ':' + QByteArray::number(v.size()) + '>' + v + ' ';
    };
    const QDateTime start(QDate(2024, 3, 9), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime t = start.addSecs(qint64(i) * 7);
        field("CALL", "QY" + QByteArray::number(i % 7000) + "AB");
        field("QSO_DATE", t.toString(QStringLiteral("yyyyMMdd")).toLatin1());
        field("TIME_ON", t.toString(QStringLiteral("HHmmss")).toLatin1());
        field("BAND", i % 3 ? "20m" : "40m");
        field("FREQ", i % 3 ? "14.025" : "7.025");
        field("MODE", "CW");
        field("RST_SENT", "599");
        field("RST_RCVD", "599");
        field("SRX_STRING", QByteArray::number(i % 997 + 1));
        field("DXCC", "291");
        field("CQZ", "5");
        field("ITUZ", "8");
        field("CONT", "NA");
        out += "<EOR>\n";
    }
    return out;
}

void BM_ContestImportAdif10k(benchmark::State &state)
{
    const QByteArray file = benchImportAdif(10000);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path =
            g_contestBenchDir->filePath(QStringLiteral("import-%1.vexl").arg(++BenchRatedLog::s_serial));
        C_LogModel::createNewContestLog(path);
        auto store = std::make_shared<C_LogModel>(path);
        if (state.range(0) > 0) {
            C_QsoList before = benchContestQsos(int(state.range(0)), 0);
            store->saveAllQSOsToLog(before);
        }
        auto wpx = benchWpxOn(store);
        state.ResumeTiming();
        ContestImportSession session;
        session.checkData(file, false, tvk::adif::ImportSink());
        const ContestImportResult r = session.run(*wpx, *store, QStringLiteral("Bench"), tvk::adif::ImportSink());
        if (r.stored != 10000 || !r.recounted)
            state.SkipWithError("the import did not store and recount 10k QSOs");
    }
}
BENCHMARK(BM_ContestImportAdif10k)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The second score board's document over a log of 10k QSOs, as the minute
// broadcast and the five-minute upload build it (CQ WW DX RTTY: three
// multipliers counted per band).
void BM_ContestScoreBoardDocument10k(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto module = benchWwdxRttyOn(log.store);
    ScoreBoardInput in;
    in.qsos = *log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook"));
    for (int i = 0; i < in.qsos.size(); ++i)
        in.qsos[i].mode = (i % 3) ? QStringLiteral("RTTY") : QStringLiteral("CW");
    in.modeTitle = QStringLiteral("RTTY");
    in.myCall = QStringLiteral("QQ9TVK");
    in.version = QStringLiteral("1.0");
    in.now = QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC);
    in.setting = [](const QString &) { return std::optional<QString>(QStringLiteral("ALL")); };
    for (auto _ : state) {
        const std::optional<QByteArray> doc = scoreBoardDocument2(*module, in);
        if (!doc)
            state.SkipWithError("no document");
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ContestScoreBoardDocument10k)->Unit(benchmark::kMillisecond)->UseRealTime();
// ----- several stations -----

// One station as its station link sees it. A catch-up is stored, rated and
// read back on a queue of its own, as the contest window does it; the rest
// at once.
class BenchLinkedStation : public tvk::network::ContestNetworkTarget {
public:
    BenchLinkedStation(std::shared_ptr<C_LogModel> store, std::shared_ptr<Contests> module, const QString &name)
        : m_store(std::move(store)), m_module(std::move(module)), m_sync(*m_store, *m_module, name), m_name(name),
          m_queue(std::make_shared<tvk::platform::SerialQueue>(QStringLiteral("benchStationQueue")))
    {
    }
    void saveImportedQsosInBackground(const QList<C_QsoClass> &qsos, const QString &from,
                                      std::function<void(bool)> done) override
    {
        importInBackground([qsos, from](ContestStationSync &sync) { return sync.saveImportedQsos(qsos, from); },
                           std::move(done));
    }
    void saveImportedPayloadsInBackground(qsizetype count, const C_QsoRuns::Make &make, const QString &from,
                                          std::function<void(bool)> done) override
    {
        importInBackground([count, make, from](ContestStationSync &sync) { return sync.saveImportedQsos(count, make, from); },
                           std::move(done));
    }
    void importInBackground(std::function<ContestStationSync::Import(ContestStationSync &)> import,
                            std::function<void(bool)> done)
    {
        m_queue->async([this, import = std::move(import), done = std::move(done)] {
            ContestStationSync sync(*m_store, *m_module, m_name);
            const ContestStationSync::Import r = import(sync);
            applyContestRerating(*m_module, r.rerating);
            const std::optional<C_QsoList> all = m_store->getAllQsos();
            tvk::platform::runOnMain([this, r, all, done] {
                benchmark::DoNotOptimize(all);
                stored += r.stored;
                done(!r.readFailed);
            });
        });
    }
    std::optional<QString> getDateOfLastUpdateForStn(const QString &s) override { return m_sync.dateOfLastUpdateForStn(s); }
    std::optional<QString> getDateOfLastLoggedQso() override { return m_sync.dateOfLastLoggedQso(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &s) override { return m_sync.dateOfLastQsoForStn(s); }
    bool saveImportedQsos(const QList<C_QsoClass> &qsos, const QString &from) override
    {
        const ContestStationSync::Import r = m_sync.saveImportedQsos(qsos, from);
        applyContestRerating(*m_module, r.rerating);
        stored += r.stored;
        return !r.readFailed;
    }
    bool updateQsoFromHistory(const C_QsoClass &, const C_QsoClass &, const QString &) override { return true; }
    bool deleteQsoFromHistory(const C_QsoClass &, const QString &) override { return true; }
    void updateStatsAfterHistoryChanges(const QString &last, const QString &from) override
    {
        m_sync.finishHistoryBatch(last, from);
    }
    bool deleteContestQsosFromNet(const QString &, const QList<C_QsoClass> &) override { return true; }
    bool changeContestQsoFromNet(const QString &, const C_QsoClass &, const C_QsoClass &) override { return true; }
    void blockSerialNumber_2(qint64) override {}
    void freeSerialNumber_2(qint64) override {}
    QList<HistoryRow> getUpdatesFrom(const QString &d1, const QString &d2) override { return m_sync.updatesFrom(d1, d2); }
    QList<C_QsoClass> getNewQsosFrom(const QString &d) override { return m_sync.newQsosFrom(d); }
    std::function<QList<C_QsoClass>(const QString &)> newQsosReader() override
    {
        return [this](const QString &d) { return ContestStationSync(*m_store, *m_module, m_name).newQsosFrom(d); };
    }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return std::nullopt; }
    qint64 stored = 0;

private:
    std::shared_ptr<C_LogModel> m_store;
    std::shared_ptr<Contests> m_module;
    ContestStationSync m_sync;
    QString m_name;
    std::shared_ptr<tvk::platform::SerialQueue> m_queue;
};

// A station with an empty log links to a peer with 10k QSOs and catches up:
// the peer's history and QSOs over the link, stored, and the whole log recounted.
void BM_ContestCatchUp10kOverLoopback(benchmark::State &state)
{
    BenchRatedLog peer(10000);
    BenchLinkedStation peerStation(peer.store, peer.module, QStringLiteral("Run 1"));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    auto &d = tvk::platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("C_UdpN1mmInfoPort"), port);
    d.setString(QStringLiteral("LocalStationName"), QStringLiteral("Run 1"));
    tvk::network::C_TcpServer server([&peerStation] { return &peerStation; });
    d.removeObject(QStringLiteral("LocalStationName"));
    static int serial = 0;  // each repetition starts from a log of its own
    qint64 longestGapNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = g_contestBenchDir->filePath(QStringLiteral("catchup-%1.vexl").arg(++serial));
        C_LogModel::createNewContestLog(path);
        auto store = std::make_shared<C_LogModel>(path);
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = Settings({{QStringLiteral("MyContinentX"), QStringLiteral("1")}}, {});
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        auto module = std::make_shared<BenchWpxContest>(ctx);
        BenchLinkedStation station(store, module, QStringLiteral("Run 2"));
        tvk::network::NetStationClass link;
        link.describe(QStringLiteral("Run 1"), QStringLiteral("127.0.0.1"), QStringLiteral("bench.vexl"), port);
        link.isContest = true;
        link.contestTarget = [&station] { return &station; };
        state.ResumeTiming();
        link.startService();
        QElapsedTimer waited;
        waited.start();
        // Waits for the link's events instead of spinning, which would take a
        // core from the work waited for. The tick looks at the clock, and at
        // how long the main loop went without answering.
        QTimer tick;
        qint64 lastTickNs = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = waited.nsecsElapsed();
            longestGapNs = std::max(longestGapNs, now - lastTickNs);
            lastTickNs = now;
        });
        tick.start(5);
        while (station.stored < 10000 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestGapNs = std::max(longestGapNs, waited.nsecsElapsed() - lastTickNs);  // the last piece of work
        if (station.stored != 10000)
            state.SkipWithError("the catch-up did not store 10k QSOs");
    }
    state.counters["longestMainLoopGapMs"] = double(longestGapNs) / 1e6;
}
BENCHMARK(BM_ContestCatchUp10kOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    tvk::bench::keepFilesWhenAsked(dir);
    g_contestBenchDir = &dir;
    const int rc = tvk::bench::runBenchmarks(argc, argv);
    // The last stores close their files on the write queue: the folder goes after that.
    tvk::contest::C_LogModel::writeQueue().sync([] {});
    return rc;
}


// A burst of 1,000 cluster spots rated and coloured by the real WPX module
// against a rated 10k log (half of them worked stations, the rest new).
void BM_ContestColourSpots1000(benchmark::State &state)
{
    BenchRatedLog log(10000);
    auto wpx = benchWpxOn(log.store);
    wpx->recalcAllMultis();
    const ContestSpotColours colours = builtInContestSpotColours();
    QList<tvk::common::OneDxSpotClass> spots;
    for (int i = 0; i < 1000; ++i) {
        const C_QsoClass q = benchContestQso(i % 2 ? i * 7 : 30000 + i);
        tvk::common::OneDxSpotClass s;
        s.dxCall = q.callsign;
        s.band = q.band;
        s.mode = q.mode;
        s.qrg = q.band == u"20m" ? 14025.0 : 7025.0;
        s.xMode = 1;
        spots << s;
    }
    // The burst is rated as the windows rate it; each spot on its own must
    // come out the same.
    auto summary = [](const QList<tvk::common::OneDxSpotClass> &list) {
        QStringList out;
        for (const tvk::common::OneDxSpotClass &s : list)
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(s.dxCall).arg(s.stnWkdB4).arg(s.newOne).arg(s.newMulti).arg(
                       s.bandMapColor.name());
        return out;
    };
    QList<tvk::common::OneDxSpotClass> single = spots;
    for (tvk::common::OneDxSpotClass &s : single)
        colourContestSpot(s, *wpx, colours, true);
    QList<tvk::common::OneDxSpotClass> burst = spots;
    colourContestSpots(burst, *wpx, colours, true);
    if (summary(single) != summary(burst))
        state.SkipWithError("the burst rated differently from single spots");
    for (auto _ : state) {
        QList<tvk::common::OneDxSpotClass> rated = spots;
        colourContestSpots(rated, *wpx, colours, true);
        benchmark::DoNotOptimize(rated.data());
    }
    state.counters["spots"] = 1000;
}
BENCHMARK(BM_ContestColourSpots1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one station spends per record on a catch-up: the sender archives
// each record, the receiver unarchives it.
void BM_KeyedArchiveWrite10kContestQsos(benchmark::State &state)
{
    std::vector<C_QsoClass> qsos;
    for (int i = 0; i < 10000; ++i)
        qsos.push_back(benchContestQso(i));
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const C_QsoClass &q : qsos)
            bytes += tvk::platform::archivedData(q).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_KeyedArchiveWrite10kContestQsos)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveRead10kContestQsos(benchmark::State &state)
{
    std::vector<QByteArray> archives;
    for (int i = 0; i < 10000; ++i)
        archives.push_back(tvk::platform::archivedData(benchContestQso(i)));
    for (auto _ : state) {
        int read = 0;
        for (const QByteArray &a : archives)
            read += tvk::platform::unarchiveObject<C_QsoClass>(a).has_value();
        if (read != 10000)
            state.SkipWithError("a record did not read back");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_KeyedArchiveRead10kContestQsos)->Unit(benchmark::kMillisecond);
