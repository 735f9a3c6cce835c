// Rule-driven contest modules where the operator waits: General Contest on
// a log of 10k QSOs under the operator's dupe window; the club sprints' save
// and HSC's edit further down. The 30-minute chain
// (window 2) beside the plain whole-log key (window 0): one QSO saved, the
// head of a chain deleted (its group walked again), and a full recount.
// Idaho QSO Party on 10k QSOs with county-line rovers (the dupe key holds
// both exchanges and its empty-exchange form): save, edit, recount.
// Colorado's score lines (formed per mode group from the store) on 10k
// QSOs beside Idaho's, asked after every save.
// REF Contest F-side on 10k QSOs with French departments typed as "5",
// "05" or "005": save, and a recount (both passes).
// USKA XMAS Contest on 10k QSOs, half of them with stations outside
// Switzerland (never dupes, on every road): save and recount.
// UK/EI DX on 10k QSOs (entities and districts per band, the group split of
// the exchange): save and the full recount.
// ES-OPEN HF Championship on 10k QSOs, each call back every 10000 s on its
// band and mode (some inside the clock hour): save, and the window-aware
// recount the imports rely on.
// WAEDC RTTY on 10k QSOs and 2000 QTC lines: the call banner (dupe and QTC
// counts, asked when the call field is left) and the score lines (weighted
// multipliers plus QTC points).
// Köln-Aachen-Herbstcontest on 10k QSOs where every tenth station sends the
// own DOK (the own-DOK walk runs after every re-rating): an edit (both
// calls) and the full recount, beside DARC R (the same key, no own rule).
// Chains across dupe groups on 10k QSOs: Eurasia's square bonus and
// Commonwealth's area places, one band edit (both calls) and a full
// recount, beside Maidenhead Mayhem on the same log (plain key and credit).
// FT Challenge on 10k FT8 QSOs (every fifth without a square, completed
// from the looked-up locator or "ZZ00"): save with its distance bonus, and
// the full recount.
// ARRL Sweepstakes: the exchange normaliser and split (received section and
// sent serial) over 100k generated exchanges in every field order and blank
// pattern, beside one makePoints (one store query) on a 10k log.
// ARRL RTTY Roundup on 10k QSOs (half of them W/VE stations with states):
// the typing banner (held entities counted in the log) and a band edit,
// which re-credits every QSO of the call.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "contest/engine/ContestResources.h"
#include "contest/modules/club36/Contest_HSC.h"
#include "contest/modules/digital33/Contest_RTTY_Roundup.h"
#include "contest/modules/digital33/Contest_FT_Challenge.h"
#include "contest/modules/digital34/Contest_WAEDC_RTTY.h"
#include "contest/modules/dx24/Contest_Commonwealth.h"
#include "contest/modules/dx24/Contest_Eurasia_Championship.h"
#include "contest/modules/dx24/Contest_Maidenhead_Mayhem.h"
#include "contest/modules/club36/Contest_K1USN_SST.h"
#include "contest/modules/fd37/Contest_General.h"
#include "contest/modules/national26/Contest_ES_Open.h"
#include "contest/modules/national25/Contest_DARC_Feb_QP.h"
#include "contest/modules/national26/Contest_DARC_XMAS.h"
#include "contest/modules/national27/Contest_REF_F.h"
#include "contest/modules/national28/Contest_UK_EI_DX.h"
#include "contest/modules/national28/Contest_Remembrance_Day.h"
#include "contest/modules/national28/Contest_UBADX_dx.h"
#include "contest/modules/national26/Contest_DARC_R.h"
#include "contest/modules/national26/Contest_Koeln_Aachen.h"
#include "contest/modules/national29/Contest_USKA_XMAS.h"
#include "contest/modules/qp30/Contest_ARRL_SS.h"
#include "contest/modules/qp30/Contest_COQP.h"
#include "contest/modules/qp30/Contest_IDQP.h"
#include "contest/modules/qp30/Contest_KSQP.h"
#include "contest/modules/qp30/Contest_KYQP.h"
#include "contest/modules/qp30/Contest_NMQP.h"
#include "contest/modules/qp30/Contest_TXQP.h"
#include "contest/modules/vhf35/Contest_ARRL_August.h"
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"
#include "contest/modules/vhf35/Contest_RSGB_UKAC.h"
#include "contest/store/C_LogModel.h"
#include "platform/Queues.h"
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

// The module calls of the save road, in the window's order.
// A fresh contest log in the benchmark folder with the given settings.
std::shared_ptr<C_LogModel> newBenchStore(const QString &stem,
                                          std::initializer_list<std::pair<const char *, const char *>> prefs)
{
    static int serial = 0;
    const QString path = g_modulesBenchDir->filePath(QStringLiteral("%1-%2.vexl").arg(stem).arg(++serial));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    for (const auto &[key, value] : prefs)
        store->updatePrefs(QString::fromLatin1(key), QString::fromLatin1(value));
    return store;
}

// The module on the store; with `fixedClock` its clock stands at noon of one contest day.
template <class M>
std::shared_ptr<M> benchModule(const std::shared_ptr<C_LogModel> &store, bool fixedClock)
{
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = *Settings::fromStore(*store);
    if (fixedClock)
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
    return std::make_shared<M>(ctx);
}

// Both recount passes.
void recountBench(Contests &module)
{
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
}

// The bulk-import road: each QSO split and rated, all stored at once, then both recounts.
void bulkImportBench(Contests &module, C_LogModel &store, int count, const std::function<C_QsoClass(int)> &make)
{
    C_QsoList all;
    for (int i = 0; i < count; ++i) {
        C_QsoClass q = make(i);
        q.rowid = -1;
        module.makeNumTxInfos(q);
        module.makePossMultiInfos(q);
        module.makePoints(q);
        all << q;
    }
    store.saveAllQSOsToLog(all);
    recountBench(module);
}

void rateAtSave(Contests &module, C_QsoClass &q)
{
    q.rowid = -1;
    module.makeNumTxInfos(q);
    module.makePoints(q);
    module.makePossMultiInfos(q);
    module.makeMultiInfos(q);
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
        rateAtSave(*log.module, q);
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

// A club sprint at 2,000 QSOs an hour (one every 1.8 s), 10k QSOs: 1,500
// calls on three bands, each back on its band after about 40 minutes, so
// HSC's two-hour window holds several QSOs of a call while SST's key is
// the whole log. SST: W stations with a state; HSC: members of one entity.
C_QsoClass sprintBenchQso(int n, bool hsc)
{
    static const char *states[] = {"CT", "MA", "ME", "NH", "RI", "VT", "NY", "NJ", "PA", "OH"};
    static const char *bands[] = {"20m", "40m", "80m"};
    C_QsoClass q;
    q.callsign = hsc ? QStringLiteral("DL%1X").arg(n % 1500) : QStringLiteral("K%1X").arg(n % 1500);
    q.band = QString::fromLatin1(bands[(n / 1500) % 3]);
    q.mode = QStringLiteral("CW");
    q.qrg = 14025.0;
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.numAllTx = hsc ? QStringLiteral("1234") : QStringLiteral("JOE MA");
    q.numAllRx = hsc ? QString::number(n % 1500 + 1)
                     : QStringLiteral("BOB %1").arg(QLatin1String(states[n % 10]));
    q.dxcc = hsc ? QStringLiteral("DL") : QStringLiteral("K");
    q.adif = hsc ? 230 : 291;
    q.cnt = hsc ? QStringLiteral("Eu") : QStringLiteral("NA");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC).addMSecs(qint64(n) * 1800);
    return q;
}

struct SprintBenchLog {
    explicit SprintBenchLog(bool hsc) : hsc(hsc)
    {
        const QString path = g_modulesBenchDir->filePath(QStringLiteral("sprint%1.vexl").arg(++s_serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        ctx.resources = engine::programResources();
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 8), QTime(12, 0), Qt::UTC); };
        if (hsc)
            module = std::make_shared<Contest_HSC>(ctx);
        else
            module = std::make_shared<Contest_K1USN_SST>(ctx);
        module->loadPrefs();
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = sprintBenchQso(i, hsc);
            q.rowid = -1;
            module->makeNumTxInfos(q);
            module->makePossMultiInfos(q);
            module->makePoints(q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        module->recalcAllPointsAndDupes();
        module->recalcAllMultis();
    }
    bool hsc;
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<RuleDrivenModule> module;
    static inline int s_serial = 0;
};

// The rating of one QSO at save (points, dupe, credit) against 10k QSOs,
// without the store's insert: what the entry waits for besides the store.
void BM_SprintRateSave10k(benchmark::State &state)
{
    SprintBenchLog log(state.range(0) == 1);
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = sprintBenchQso(n++, log.hsc);
        rateAtSave(*log.module, q);
        benchmark::DoNotOptimize(q.points1);
    }
}
BENCHMARK(BM_SprintRateSave10k)->ArgName("hsc")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same with the insert: the whole save road.
void BM_SprintSave10k(benchmark::State &state)
{
    SprintBenchLog log(state.range(0) == 1);
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = sprintBenchQso(n++, log.hsc);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_SprintSave10k)->ArgName("hsc")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An HSC edit in the middle of the log: the time moved by a minute and back;
// the window's groups of the old and the new record are walked again.
void BM_HscEditTime10k(benchmark::State &state)
{
    SprintBenchLog log(true);
    C_QsoClass row = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 5000"))->value(0);
    qint64 shift = 60;
    for (auto _ : state) {
        C_QsoClass edited = row;
        edited.dateTime = row.dateTime.addSecs(shift);
        if (!log.store->updateQSO(edited))
            state.SkipWithError("the QSO was not updated");
        log.module->qsoHasChanged(row);
        log.module->qsoHasChanged(edited);
        row = edited;
        shift = -shift;
    }
}
BENCHMARK(BM_HscEditTime10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both recounts of the sprint log (after an import): the window chain for HSC.
void BM_SprintRecount10k(benchmark::State &state)
{
    SprintBenchLog log(state.range(0) == 1);
    for (auto _ : state) {
        log.module->recalcAllPointsAndDupes();
        log.module->recalcAllMultis();
    }
}
BENCHMARK(BM_SprintRecount10k)->ArgName("hsc")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        store = newBenchStore(QStringLiteral("idaho"), {{"ID-Station", "1"}});
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = idahoBenchQso(i);
            q.num1Rx = q.numAllRx;
            q.num1Tx = q.numAllTx;
            all << q;
        }
        store->saveAllQSOsToLog(all);
        module = benchModule<Contest_IDQP>(store, true);
        module->loadPrefs();
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_IDQP> module;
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

void BM_IdahoScoreLines10k(benchmark::State &state)
{
    IdahoBenchLog log;
    for (auto _ : state)
        benchmark::DoNotOptimize(log.module->getScroreLines());
}
BENCHMARK(BM_IdahoScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ColoradoScoreLines10k(benchmark::State &state)
{
    static int serial = 0;  // a new log each time the benchmark runs
    const QString path = g_modulesBenchDir->filePath(QStringLiteral("colorado%1.vexl").arg(++serial));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    store->updatePrefs(QStringLiteral("CO-Station"), QStringLiteral("1"));
    store->updatePrefs(QStringLiteral("Power_Multi"), QStringLiteral("2.0"));
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = *Settings::fromStore(*store);
    auto module = std::make_shared<Contest_COQP>(ctx);
    module->loadPrefs();
    C_QsoList all;
    for (int i = 0; i < 10000; ++i) {
        C_QsoClass q = idahoBenchQso(i);
        q.numAllRx = QStringLiteral("5 ") + q.numAllRx;
        q.numAllTx = QStringLiteral("1 DEN");
        q.mode = i % 3 == 0 ? QStringLiteral("SSB") : (i % 3 == 1 ? QStringLiteral("CW") : QStringLiteral("RTTY"));
        module->makeNumTxInfos(q);
        module->makePossMultiInfos(q);
        all << q;
    }
    store->saveAllQSOsToLog(all);
    module->recalcAllPointsAndDupes();
    module->recalcAllMultis();
    for (auto _ : state)
        benchmark::DoNotOptimize(module->getScroreLines());
}
BENCHMARK(BM_ColoradoScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Half French stations with departments in three spellings, half others.
C_QsoClass refBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    const bool french = n % 2 == 0;
    q.callsign = (french ? QStringLiteral("F%1AB") : QStringLiteral("DL%1AB")).arg(n % 2000);
    q.adif = french ? 227 : 230;
    q.dxcc = french ? QStringLiteral("F") : QStringLiteral("DL");
    const int department = (n / 7) % 95 + 1;
    const QString twoDigits = QStringLiteral("%1").arg(department, 2, 10, QChar(u'0'));
    const QString forms[] = {QString::number(department), twoDigits, u'0' + twoDigits};
    q.numAllRx = french ? forms[n % 3] : QStringLiteral("599");
    q.numAllTx = QStringLiteral("75");
    return q;
}

struct RefBenchLog {
    RefBenchLog()
    {
        store = newBenchStore(QStringLiteral("ref"), {{"MyContinentX", "1"}});
        module = benchModule<Contest_REF_F>(store, false);
        module->loadPrefs();
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = refBenchQso(i);
            rateAtSave(*module, q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_REF_F> module;
};

void BM_RefSave10k(benchmark::State &state)
{
    RefBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = refBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_RefSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RefRecount10k(benchmark::State &state)
{
    RefBenchLog log;
    for (auto _ : state) {
        log.module->recalcAllPointsAndDupes();
        log.module->recalcAllMultis();
    }
}
BENCHMARK(BM_RefRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every other call Swiss; 80 and 40 m.
C_QsoClass xmasBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    const bool swiss = (n % 2000) % 2 == 0;
    q.callsign = (swiss ? QStringLiteral("HB9%1") : QStringLiteral("DL%1")).arg(n % 2000);
    q.adif = swiss ? 287 : 230;
    q.band = (n % 4000) < 2000 ? QStringLiteral("80m") : QStringLiteral("40m");
    q.numAllRx = QStringLiteral("ZH");
    q.numAllTx = QStringLiteral("BE");
    return q;
}

struct XmasBenchLog {
    XmasBenchLog()
    {
        store = newBenchStore(QStringLiteral("xmas"), {{"ExchangeToSend", "BE"}});
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = xmasBenchQso(i);
            q.num1Rx = q.numAllRx;
            q.num1Tx = q.numAllTx;
            all << q;
        }
        store->saveAllQSOsToLog(all);
        module = benchModule<Contest_USKA_XMAS>(store, true);
        module->loadPrefs();
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_USKA_XMAS> module;
};

void BM_XmasSave10k(benchmark::State &state)
{
    XmasBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = xmasBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_XmasSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_XmasRecount10k(benchmark::State &state)
{
    XmasBenchLog log;
    for (auto _ : state)
        log.module->recalcAllPointsAndDupes();
}
BENCHMARK(BM_XmasRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The DARC XMAS and the Februar QSO Party over the Swiss/German log above:
// a save (dupe test and both per-band credits), the recount, and the score
// lines whose prefix count runs over the whole log.
template <class M>
std::shared_ptr<M> germanBenchModule(const char *stem)
{
    auto store = newBenchStore(QString::fromLatin1(stem), {{"ExchangeToSend", "B01"}, {"MyDxccAdif", "230"}});
    C_QsoList all;
    for (int i = 0; i < 10000; ++i) {
        C_QsoClass q = xmasBenchQso(i);
        q.numAllRx = q.num1Rx = QString::number(i % 50);
        q.pm1 = q.prefix = q.callsign.left(3);
        all << q;
    }
    store->saveAllQSOsToLog(all);
    auto module = benchModule<M>(store, true);
    module->loadPrefs();
    recountBench(*module);
    return module;
}

void BM_DarcXmasSave10k(benchmark::State &state)
{
    auto module = germanBenchModule<Contest_DARC_XMAS>("darcxmas");
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = xmasBenchQso(n++);
        rateAtSave(*module, q);
        if (!module->myLog()->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_DarcXmasSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DarcXmasRecount10k(benchmark::State &state)
{
    auto module = germanBenchModule<Contest_DARC_XMAS>("darcxmas");
    for (auto _ : state)
        recountBench(*module);
}
BENCHMARK(BM_DarcXmasRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FebQpScoreLines10k(benchmark::State &state)
{
    auto module = germanBenchModule<Contest_DARC_Feb_QP>("febqp");
    for (auto _ : state)
        benchmark::DoNotOptimize(module->getScroreLines());
}
BENCHMARK(BM_FebQpScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();


// 2000 calls on 2 m and 70 cm, a locator each from 400 squares.
C_QsoClass ukacBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.callsign = QStringLiteral("G%1AB").arg(n % 2000);
    q.band = (n % 4000) < 2000 ? QStringLiteral("2m") : QStringLiteral("70cm");
    const int square = (n * 7) % 400;
    q.numAllRx = QStringLiteral("%1 %2%3%4%5MM")
                     .arg(n % 999 + 1, 3, 10, QChar(u'0'))
                     .arg(QChar(u'I' + square % 3))
                     .arg(QChar(u'N' + square / 100))
                     .arg(square % 10)
                     .arg((square / 10) % 10);
    q.numAllTx = QStringLiteral("%1 IO91WM").arg(n + 1, 3, 10, QChar(u'0'));
    return q;
}

struct UkacBenchLog {
    UkacBenchLog()
    {
        const QString path = g_modulesBenchDir->filePath(QStringLiteral("ukac%1.vexl").arg(++s_serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        store->updatePrefs(QStringLiteral("MyLocator"), QStringLiteral("IO91WM"));
        store->updatePrefs(QStringLiteral("ContestName"), QStringLiteral("RSGB UKAC"));
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<Contest_RSGB_UKAC>(ctx);
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = ukacBenchQso(i);
            module->makeNumTxInfos(q);
            module->makePossMultiInfos(q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        module->recalcAllMultis();
        qsos = *store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook"));
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_RSGB_UKAC> module;
    C_QsoList qsos;
    static inline int s_serial = 0;
};

// A save on a 10k log: split, dupe probe, distance, square credit, store.
void BM_UkacSave10k(benchmark::State &state)
{
    UkacBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = ukacBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_UkacSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The statistics after a save (rows from the list and the whole log).
void BM_UkacStatistics10k(benchmark::State &state)
{
    UkacBenchLog log;
    for (auto _ : state) {
        log.module->updateQsoStatsForAllQsos(log.qsos, 0);
        log.module->waitForStatistics();
    }
}
BENCHMARK(BM_UkacStatistics10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The square window over 10k QSOs and 400 squares.
void BM_UkacSquareTable10k(benchmark::State &state)
{
    UkacBenchLog log;
    for (auto _ : state) {
        log.module->updateMulti1Stats(log.qsos);
        log.module->waitForStatistics();
    }
}
BENCHMARK(BM_UkacSquareTable10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One band's EDI file (5000 QSOs): header with the store's counts, then the records.
void BM_UkacEdiBand5k(benchmark::State &state)
{
    UkacBenchLog log;
    for (auto _ : state) {
        const QString file = log.module->getEdiHeader(log.qsos, QStringLiteral("2m")) +
                             log.module->getEdiQsos(log.qsos, QStringLiteral("2m"));
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_UkacEdiBand5k)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rover's QSO: 2000 calls, sent from one of five squares, a 6-character locator received.
C_QsoClass arrlVhfBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.callsign = QStringLiteral("K%1AB").arg(n % 2000);
    q.adif = 291;
    q.band = n % 2 ? QStringLiteral("70cm") : QStringLiteral("23cm");
    q.numAllTx = QStringLiteral("FN3%1").arg(n % 5);
    q.numAllRx = QStringLiteral("FN%1%2AB").arg(n % 10).arg((n / 10) % 10);
    return q;
}

// A 10k log of a module of the ARRL VHF family, stored and recounted.
template <class M>
std::pair<std::shared_ptr<C_LogModel>, std::shared_ptr<M>> arrlVhfBenchLog(const char *name)
{
    auto store = newBenchStore(QStringLiteral("arrlvhf"),
                               {{"ContestName", name}, {"MyCallsign", "K1VHF"}, {"ExchangeToSend", "FN31"}});
    auto module = benchModule<M>(store, true);
    C_QsoList all;
    for (int i = 0; i < 10000; ++i) {
        C_QsoClass q = arrlVhfBenchQso(i);
        module->makeNumTxInfos(q);
        module->makePossMultiInfos(q);
        all << q;
    }
    store->saveAllQSOsToLog(all);
    recountBench(*module);
    return {store, module};
}

// A save on a rover's 10k log: the dupe probe by call, band and pair of squares, the distance.
void BM_ArrlAugustSave10k(benchmark::State &state)
{
    auto [store, module] = arrlVhfBenchLog<Contest_ARRL_August>("ARRL August UHF Contest");
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = arrlVhfBenchQso(n++);
        rateAtSave(*module, q);
        if (!store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_ArrlAugustSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The score lines after each QSO: points, credited grids and the rover's distinct sent grids.
void BM_ArrlVhfScoreLines10k(benchmark::State &state)
{
    auto [store, module] = arrlVhfBenchLog<Contest_ARRL_January_VHF>("ARRL January VHF Contest");
    for (auto _ : state)
        benchmark::DoNotOptimize(module->getScroreLines());
}
BENCHMARK(BM_ArrlVhfScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every third QSO a station of the group sending one of 60 districts.
C_QsoClass ukEiBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    if (n % 3 == 0) {
        q.callsign = QStringLiteral("GM%1AB").arg(n % 2000);
        q.adif = 279;
        q.dxcc = QStringLiteral("GM");
        q.numAllRx = QStringLiteral("%1 D%2").arg(n).arg(n % 60);
    } else {
        q.numAllRx = QString::number(n);
    }
    return q;
}

struct UkEiBenchLog {
    UkEiBenchLog()
    {
        store = newBenchStore(QStringLiteral("ukei"), {{"MyDxccAdif", "230"}, {"MyContinentX", "1"}});
        module = benchModule<Contest_UK_EI_DX>(store, true);
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = ukEiBenchQso(i);
            module->makePossMultiInfos(q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_UK_EI_DX> module;
};

void BM_UkEiSave10k(benchmark::State &state)
{
    UkEiBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = ukEiBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_UkEiSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UkEiRecount10k(benchmark::State &state)
{
    UkEiBenchLog log;
    for (auto _ : state) {
        log.module->recalcAllMultis();
        log.module->recalcAllPointsAndDupes();
    }
}
BENCHMARK(BM_UkEiRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Australian stations in phone, CW and PSK: each call comes back within the
// three-hour window, so the walk replays long repeat chains.
C_QsoClass wiaBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.callsign = QStringLiteral("VK%1AB").arg(n % 2000);
    q.adif = 150;
    q.dxcc = QStringLiteral("VK");
    q.cnt = QStringLiteral("Oc");
    static const QString modes[] = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("PSK")};
    q.mode = modes[n % 3];
    q.numAllRx = QStringLiteral("59 %1").arg(n % 90);
    return q;
}

struct WiaBenchLog {
    WiaBenchLog()
    {
        store = newBenchStore(QStringLiteral("wia"), {{"ExchangeToSend", "73"}});
        module = benchModule<Contest_Remembrance_Day>(store, true);
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = wiaBenchQso(i);
            module->makePossMultiInfos(q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_Remembrance_Day> module;
};

void BM_WiaSave10k(benchmark::State &state)
{
    WiaBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = wiaBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_WiaSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WiaRecount10k(benchmark::State &state)
{
    WiaBenchLog log;
    for (auto _ : state)
        log.module->recalcAllPointsAndDupes();
}
BENCHMARK(BM_WiaRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The UBA DX score lines after each QSO: the sums, three credit counts and the two extra-point counts.
void BM_UbaDxScoreLines10k(benchmark::State &state)
{
    auto store = newBenchStore(QStringLiteral("ubadx"), {{"MyDxccAdif", "230"}});
    auto module = benchModule<Contest_UBADX_dx>(store, true);
    bulkImportBench(*module, *store, 10000, [](int n) {
        C_QsoClass q = modulesBenchQso(n);
        if (n % 4 == 0) {
            q.callsign = QStringLiteral("ON%1AB").arg(n % 900);
            q.adif = 209;
            q.dxcc = QStringLiteral("ON");
            q.numAllRx = QStringLiteral("%1 S%2").arg(n).arg(n % 90, 2, 10, QLatin1Char('0'));
        } else {
            q.numAllRx = QString::number(n);
        }
        return q;
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(module->getScroreLines());
}
BENCHMARK(BM_UbaDxScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();


struct WaedcRttyBenchLog {
    WaedcRttyBenchLog()
    {
        // A new log each time: the benchmark runs more than once.
        static int serial = 0;
        const QString path = g_modulesBenchDir->filePath(QStringLiteral("waedcrtty%1.vexl").arg(++serial));
        C_LogModel::createNewContestLog(path);
        store = std::make_shared<C_LogModel>(path);
        store->addWaedcTable();
        store->updatePrefs(QStringLiteral("MyContinentX"), QStringLiteral("1"));
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        module = std::make_shared<Contest_WAEDC_RTTY>(ctx);
        module->loadPrefs();
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = modulesBenchQso(i);
            q.mode = QStringLiteral("RTTY");
            q.cnt = i % 2 ? QStringLiteral("NA") : QStringLiteral("Eu");
            module->makePossMultiInfos(q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        // Ten QTC lines from each of 200 stations.
        for (int s = 0; s < 200; ++s) {
            QtcList lines;
            const QString partner = QStringLiteral("QX%1AB").arg(s);
            for (int i = 0; i < 10; ++i)
                lines << QtcClass{.fromCallsign = partner,
                                  .sqlDateTime = QStringLiteral("2024-03-05 11:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                                  .qtcCall = QStringLiteral("QX%1CD").arg(i),
                                  .qtcTime = QStringLiteral("0900"),
                                  .qtcNumber = QString::number(i + 1),
                                  .seriesNumber = QStringLiteral("1/10"),
                                  .band = QStringLiteral("20m"),
                                  .mode = QStringLiteral("RTTY"),
                                  .qtcWasSent = s % 2 == 0};
            store->saveQtcArray(lines);
            store->updateQtcPointsFor(partner, QStringLiteral("DL1ABC"));
        }
        module->recalcAllPointsAndDupes();
        module->recalcAllMultis();
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_WAEDC_RTTY> module;
};

void BM_WaedcRttyCallBanner10k(benchmark::State &state)
{
    WaedcRttyBenchLog log;
    C_QsoClass q = modulesBenchQso(10001);
    q.cnt = QStringLiteral("NA");
    for (auto _ : state)
        benchmark::DoNotOptimize(log.module->checkForCallsign(q));
}
BENCHMARK(BM_WaedcRttyCallBanner10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WaedcRttyScoreLines10k(benchmark::State &state)
{
    WaedcRttyBenchLog log;
    for (auto _ : state)
        benchmark::DoNotOptimize(log.module->getScroreLines());
}
BENCHMARK(BM_WaedcRttyScoreLines10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every third call Estonian; 80 and 40 m; CW and SSB.
C_QsoClass esOpenBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.band = (n % 4000) < 2000 ? QStringLiteral("80m") : QStringLiteral("40m");
    q.mode = n % 2 ? QStringLiteral("SSB") : QStringLiteral("CW");
    if (n % 3 == 0) {
        q.callsign = QStringLiteral("ES%1A%2").arg(n % 10).arg(QChar(u'A' + (n / 10) % 26));
        q.adif = 52;
        q.dxcc = QStringLiteral("ES");
    }
    return q;
}

struct EsOpenBenchLog {
    EsOpenBenchLog()
    {
        store = newBenchStore(QStringLiteral("esopen"), {{"MyDxccAdif", "52"}, {"MyCallsign", "ES5XX"}});
        module = benchModule<Contest_ES_Open>(store, true);
        module->loadPrefs();
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = esOpenBenchQso(i);
            rateAtSave(*module, q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_ES_Open> module;
};

void BM_EsOpenSave10k(benchmark::State &state)
{
    EsOpenBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = esOpenBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_EsOpenSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EsOpenRecount10k(benchmark::State &state)
{
    EsOpenBenchLog log;
    for (auto _ : state)
        recountBench(*log.module);
}
BENCHMARK(BM_EsOpenRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Serial and DOK, on 80 m; every tenth station sends the own DOK G12.
C_QsoClass koelnBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    q.band = QStringLiteral("80m");
    q.mode = (n % 3) == 0 ? QStringLiteral("SSB") : QStringLiteral("CW");
    q.num1Rx = QString::number(n % 999 + 1);
    q.num2Rx = (n % 10) == 0 ? QStringLiteral("G12") : QStringLiteral("G%1").arg(n % 50, 2, 10, QChar(u'0'));
    q.numAllRx = q.num1Rx + u' ' + q.num2Rx;
    q.pm1 = q.num2Rx;
    return q;
}

template <class M>
struct DokBenchLog {
    DokBenchLog()
    {
        store = newBenchStore(QStringLiteral("dok"), {{"ExchangeToSend", "G12"}});
        C_QsoList all;
        for (int i = 0; i < 10000; ++i)
            all << koelnBenchQso(i);
        store->saveAllQSOsToLog(all);
        module = benchModule<M>(store, true);
        module->loadPrefs();
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<M> module;
};

// An own-DOK QSO moved an hour later: the old and the new record, both calls.
template <class M>
void dokEditBench(benchmark::State &state)
{
    DokBenchLog<M> log;
    C_QsoClass before = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 1"))->value(0);
    for (auto _ : state) {
        C_QsoClass after = before.copy();
        after.dateTime = before.dateTime.addSecs(3600);
        if (!log.store->updateQSO(after))
            state.SkipWithError("the QSO was not changed");
        log.module->qsoHasChanged(before);
        log.module->qsoHasChanged(after);
        before = after;
    }
}

void BM_KoelnEditOwnDok10k(benchmark::State &state) { dokEditBench<Contest_Koeln_Aachen>(state); }
BENCHMARK(BM_KoelnEditOwnDok10k)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_DarcREdit10k(benchmark::State &state) { dokEditBench<Contest_DARC_R>(state); }
BENCHMARK(BM_DarcREdit10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_KoelnRecount10k(benchmark::State &state)
{
    DokBenchLog<Contest_Koeln_Aachen> log;
    for (auto _ : state)
        recountBench(*log.module);
}
BENCHMARK(BM_KoelnRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DarcRRecount10k(benchmark::State &state)
{
    DokBenchLog<Contest_DARC_R> log;
    for (auto _ : state)
        recountBench(*log.module);
}
BENCHMARK(BM_DarcRRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- chains across dupe groups ----

// 2000 calls on rotating bands; 400 squares of valid locators (about 25
// QSOs each); for Commonwealth 40 listed entities (areas of 50 QSOs a band).
C_QsoClass chainBenchQso(int n, bool commonwealth)
{
    static const char *euBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
    static const char *cwBands[] = {"80m", "40m", "20m", "15m", "10m"};
    static const qint64 members[] = {12, 33, 35, 38, 60, 62, 64, 65, 66, 69, 77, 82, 89, 90, 94, 95, 96, 97, 98, 106,
                                     111, 114, 122, 129, 141, 147, 153, 157, 159, 160, 163, 165, 171, 172, 176, 181, 185,
                                     189, 190, 205};
    static const char *fields[] = {"KO", "KP", "LO", "LP"};
    C_QsoClass q = modulesBenchQso(n);
    q.band = QString::fromLatin1(commonwealth ? cwBands[(n / 2000) % 5] : euBands[(n / 2000) % 6]);
    q.mode = n % 3 == 0 ? QStringLiteral("SSB") : QStringLiteral("CW");
    if (commonwealth) {
        q.mode = QStringLiteral("CW");
        q.adif = members[n % 40];
        q.dxcc = QStringLiteral("E%1").arg(q.adif);
        q.cnt = n % 2 ? QStringLiteral("Oc") : QStringLiteral("Eu");
        q.numAllRx = QStringLiteral("%1").arg(n % 900 + 1, 3, 10, QLatin1Char('0'));
    } else {
        q.numAllRx = QStringLiteral("%1%2%3AB").arg(QLatin1String(fields[n % 4])).arg((n / 4) % 10).arg((n / 40) % 10);
        q.numAllTx = QStringLiteral("KO85SS");
    }
    return q;
}

template <class M>
struct ChainBenchLog {
    explicit ChainBenchLog(bool commonwealth)
    {
        store = newBenchStore(QStringLiteral("chain"), {{"MyLocator", "KO85SS"}, {"ExchangeToSend", "KO85"},
                                                         {"MyCallsign", "G3ABC"}, {"MyContinentX", "1"}});
        ModuleContext ctx;
        ctx.store = store;
        ctx.settings = *Settings::fromStore(*store);
        ctx.resources = engine::programResources();
        ctx.clock = [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::UTC); };
        module = std::make_shared<M>(ctx);
        bulkImportBench(*module, *store, 10000, [commonwealth](int i) { return chainBenchQso(i, commonwealth); });
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<M> module;
};

// One band edit: the window's two calls, the old record and the new one.
template <class M>
void chainEditBench(benchmark::State &state, bool commonwealth)
{
    ChainBenchLog<M> log(commonwealth);
    C_QsoClass before = log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = 7"))->value(0);
    for (auto _ : state) {
        C_QsoClass after = before.copy();
        after.band = before.band == QLatin1String("20m") ? QStringLiteral("40m") : QStringLiteral("20m");
        log.module->makePossMultiInfos(after);
        if (!log.store->updateQSO(after))
            state.SkipWithError("the QSO was not changed");
        log.module->qsoHasChanged(before);
        log.module->qsoHasChanged(after);
        before = after;
    }
}

void BM_ChainEdit10k(benchmark::State &state)
{
    switch (state.range(0)) {
    case 0: chainEditBench<Contest_Maidenhead_Mayhem>(state, false); break;
    case 1: chainEditBench<Contest_Eurasia_Championship>(state, false); break;
    default: chainEditBench<Contest_Commonwealth>(state, true); break;
    }
}
BENCHMARK(BM_ChainEdit10k)->ArgName("plain_eurasia_commonwealth")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class M>
void chainRecountBench(benchmark::State &state, bool commonwealth)
{
    ChainBenchLog<M> log(commonwealth);
    for (auto _ : state)
        recountBench(*log.module);
}

void BM_ChainRecount10k(benchmark::State &state)
{
    switch (state.range(0)) {
    case 0: chainRecountBench<Contest_Maidenhead_Mayhem>(state, false); break;
    case 1: chainRecountBench<Contest_Eurasia_Championship>(state, false); break;
    default: chainRecountBench<Contest_Commonwealth>(state, true); break;
    }
}
BENCHMARK(BM_ChainRecount10k)->ArgName("plain_eurasia_commonwealth")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// An exchange of serial, precedence, check and section in one of four
// orders, with runs of blanks and a blank at one end in some of them.
QString ssBenchExchange(int n)
{
    static const char *const sections[] = {"CT", "EMA", "NH", "ON", "GTA", "WWA"};
    const QString serial = QString::number(n % 1500 + 1);
    const QString prec = QString(QChar(u"ABMQSU"[n % 6]));
    const QString check = QString::number(50 + n % 50);
    const QString section = QString::fromLatin1(sections[n % 6]);
    QStringList f;
    switch (n % 4) {
    case 0: f = {serial, prec, check, section}; break;
    case 1: f = {prec, serial, check, section}; break;
    case 2: f = {serial, prec, QStringLiteral("K1ABC"), check, section}; break;
    default: f = {check, section, serial, prec}; break;
    }
    QString text = f.join(n % 3 == 0 ? QStringLiteral("   ") : QStringLiteral(" "));
    if (n % 5 == 0)
        text.prepend(u' ');
    return text;
}

void BM_SweepstakesExchange100k(benchmark::State &state)
{
    auto store = newBenchStore(QStringLiteral("ss-exchange"), {{"ExchangeToSend", "A K1ABC 72 CT"}});
    auto module = benchModule<Contest_ARRL_SS>(store, true);
    C_QsoList qsos;
    qsos.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        C_QsoClass q = modulesBenchQso(i);
        q.adif = 291;
        q.numAllRx = ssBenchExchange(i);
        q.numAllTx = QStringLiteral(" %1  A K1ABC 72 CT").arg(i + 1);
        qsos << q;
    }
    for (auto _ : state) {
        for (const C_QsoClass &q : qsos) {
            C_QsoClass work = q;
            module->makeNumTxInfos(work);
            module->makePossMultiInfos(work);
            benchmark::DoNotOptimize(work.pm1);
        }
    }
    state.SetItemsProcessed(state.iterations() * qsos.size());
}
BENCHMARK(BM_SweepstakesExchange100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepstakesMakePoints10k(benchmark::State &state)
{
    auto store = newBenchStore(QStringLiteral("ss-points"), {{"ExchangeToSend", "A K1ABC 72 CT"}});
    auto module = benchModule<Contest_ARRL_SS>(store, true);
    bulkImportBench(*module, *store, 10000, [](int i) {
        C_QsoClass q = modulesBenchQso(i);
        q.callsign = QStringLiteral("K%1AB").arg(i);
        q.adif = 291;
        q.numAllRx = ssBenchExchange(i);
        return q;
    });
    C_QsoClass next = modulesBenchQso(10001);
    next.callsign = QStringLiteral("K5000AB");
    next.adif = 291;
    next.numAllRx = ssBenchExchange(10001);
    for (auto _ : state) {
        C_QsoClass work = next;
        work.rowid = -1;
        module->makePoints(work);
        benchmark::DoNotOptimize(work.dupe);
    }
}
BENCHMARK(BM_SweepstakesMakePoints10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A Texas or New Mexico rover's log of 10k QSOs: ten sent counties, mobiles
// worked from many counties, so that every bonus query has work to do.
C_QsoClass partyBonusBenchQso(int n)
{
    C_QsoClass q;
    q.callsign = QStringLiteral("K5B%1").arg(n % 400);
    q.band = (n % 2) ? QStringLiteral("40m") : QStringLiteral("20m");
    q.mode = (n % 3) == 0 ? QStringLiteral("SSB") : QStringLiteral("CW");
    q.dateTime = QDateTime(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC).addSecs(8 * n);
    q.adif = 291;
    q.dxcc = QStringLiteral("K");
    q.numAllRx = QStringLiteral("C%1").arg(n % 37, 2, 10, QChar(u'0'));
    q.numAllTx = QStringLiteral("S%1").arg(n / 1000);
    q.num1Rx = q.numAllRx;
    q.num1Tx = q.numAllTx;
    return q;
}

template <class M>
void partyScoreLinesBench(benchmark::State &state, const char *area)
{
    auto store = newBenchStore(QString::fromLatin1(area), {{area, "1"}, {"IsRoverStn", "1"}, {"Power_Multi", "2"}});
    C_QsoList all;
    for (int i = 0; i < 10000; ++i)
        all << partyBonusBenchQso(i);
    store->saveAllQSOsToLog(all);
    auto module = benchModule<M>(store, true);
    module->loadPrefs();
    recountBench(*module);
    for (auto _ : state)
        benchmark::DoNotOptimize(module->getScroreLines());
}

void BM_PartyBonusScoreLines10k(benchmark::State &state)
{
    if (state.range(0) == 0)
        partyScoreLinesBench<Contest_TXQP>(state, "TX-Station");
    else
        partyScoreLinesBench<Contest_NMQP>(state, "NM-Station");
}
BENCHMARK(BM_PartyBonusScoreLines10k)->ArgName("texas_newmexico")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

C_QsoClass roundupBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    const bool home = (n % 2000) % 2 == 0;
    q.callsign = (home ? QStringLiteral("K%1AB") : QStringLiteral("G%1AB")).arg(n % 2000);
    q.adif = home ? 291 : 223;
    q.dxcc = home ? QStringLiteral("K") : QStringLiteral("G%1").arg(n % 300);
    q.mode = QStringLiteral("RTTY");
    q.numAllRx = q.num1Rx = home ? QStringLiteral("S%1").arg(n % 60) : QString::number(n);
    return q;
}

struct RoundupBenchLog {
    RoundupBenchLog()
    {
        store = newBenchStore(QStringLiteral("roundup"), {{"MyDxccAdif", "230"}});
        module = benchModule<Contest_RTTY_Roundup>(store, true);
        bulkImportBench(*module, *store, 10000, roundupBenchQso);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_RTTY_Roundup> module;
};

void BM_RoundupTypingBanner10k(benchmark::State &state)
{
    RoundupBenchLog log;
    int n = 0;
    for (auto _ : state) {
        C_QsoClass q = roundupBenchQso(n++);
        benchmark::DoNotOptimize(log.module->checkForDxccWhileTyping(q));
    }
}
BENCHMARK(BM_RoundupTypingBanner10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RoundupEditBand10k(benchmark::State &state)
{
    RoundupBenchLog log;
    const C_QsoList rows = *log.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook LIMIT 50"), {});
    int n = 0;
    for (auto _ : state) {
        const C_QsoClass old = rows.at(n++ % rows.size());
        C_QsoClass now = old;
        now.band = old.band == QLatin1String("20m") ? QStringLiteral("40m") : QStringLiteral("20m");
        log.module->makePossMultiInfos(now);
        log.store->updateQSO(now);
        log.module->qsoHasChanged(old);
        log.module->qsoHasChanged(now);
    }
}
BENCHMARK(BM_RoundupEditBand10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    g_modulesBenchDir = &dir;
    const int rc = tvk::bench::runBenchmarks(argc, argv);
    // The last stores close their files on the write queue: the folder goes after that.
    tvk::contest::C_LogModel::writeQueue().sync([] {});
    return rc;
}

namespace {

// 2000 calls on five bands, FT8; every fifth QSO arrives without a square.
C_QsoClass ftChallengeBenchQso(int n)
{
    static const char *const squares[] = {"FN42", "HM68", "KP20", "QF56", "JO31", "IO91", "PM95", "GG66"};
    static const char *const bands[] = {"80m", "40m", "20m", "15m", "10m"};
    C_QsoClass q = modulesBenchQso(n);
    q.band = QString::fromLatin1(bands[(n / 2000) % 5]);
    q.mode = QStringLiteral("FT8");
    q.numAllTx = q.num1Tx = QString();
    if (n % 5 != 0)
        q.numAllRx = QString::fromLatin1(squares[n % 8]);
    else if (n % 10 == 0)
        q.locator = QStringLiteral("KN05AB");
    return q;
}

struct FtChallengeBenchLog {
    FtChallengeBenchLog()
    {
        store = newBenchStore(QStringLiteral("ftchallenge"), {{"MyLocator", "JO31AB"}});
        module = benchModule<Contest_FT_Challenge>(store, true);
        C_QsoList all;
        for (int i = 0; i < 10000; ++i) {
            C_QsoClass q = ftChallengeBenchQso(i);
            rateAtSave(*module, q);
            all << q;
        }
        store->saveAllQSOsToLog(all);
        recountBench(*module);
    }
    std::shared_ptr<C_LogModel> store;
    std::shared_ptr<Contest_FT_Challenge> module;
};

void BM_FtChallengeSave10k(benchmark::State &state)
{
    FtChallengeBenchLog log;
    int n = 10000;
    for (auto _ : state) {
        C_QsoClass q = ftChallengeBenchQso(n++);
        rateAtSave(*log.module, q);
        if (!log.store->saveNewQSOtoLog(q))
            state.SkipWithError("the QSO was not stored");
    }
}
BENCHMARK(BM_FtChallengeSave10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FtChallengeRecount10k(benchmark::State &state)
{
    FtChallengeBenchLog log;
    for (auto _ : state)
        recountBench(*log.module);
}
BENCHMARK(BM_FtChallengeRecount10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A Kansas log: 2000 calls on three bands and two modes, 20 of them bonus
// stations ("KB0" … "KB19"), with counties from the out-of-state side.
C_QsoClass kansasBenchQso(int n)
{
    C_QsoClass q = modulesBenchQso(n);
    const int call = n % 2000;
    q.callsign = call < 20 ? QStringLiteral("KB%1").arg(call) : QStringLiteral("K0%1AB").arg(call);
    q.adif = 291;
    q.dxcc = QStringLiteral("K");
    const int round = n / 2000;
    q.band = round % 3 == 0 ? QStringLiteral("20m") : round % 3 == 1 ? QStringLiteral("40m") : QStringLiteral("80m");
    q.mode = round % 2 == 0 ? QStringLiteral("CW") : QStringLiteral("SSB");
    q.numAllRx = q.num1Rx = QStringLiteral("C%1").arg(call % 99, 2, 10, QLatin1Char('0'));
    q.numAllTx = q.num1Tx = QStringLiteral("TX");
    return q;
}

const char *const kKansasBonusRow =
    "KB0,KB1,KB2,KB3,KB4,KB5,KB6,KB7,KB8,KB9,KB10,KB11,KB12,KB13,KB14,KB15,KB16,KB17,KB18,KB19";

// The Kansas module (bonus hand-over) or Kentucky (the same key and credits
// without it) on a 10k log, counted once.
template <class M>
std::pair<std::shared_ptr<C_LogModel>, std::shared_ptr<M>> kansasBenchLog()
{
    auto store = newBenchStore(QStringLiteral("ks"), {{"BonusStation", kKansasBonusRow}});
    C_QsoList all;
    for (int i = 0; i < 10000; ++i)
        all << kansasBenchQso(i);
    store->saveAllQSOsToLog(all);
    auto module = benchModule<M>(store, true);
    module->loadPrefs();
    recountBench(*module);
    return {store, module};
}

// Both recounts of the bulk-import road; arg 0 Kansas with the hand-over,
// arg 1 the plain key (Kentucky).
void BM_KansasBonusRecount10k(benchmark::State &state)
{
    if (state.range(0) == 0) {
        auto [store, module] = kansasBenchLog<Contest_KSQP>();
        for (auto _ : state)
            recountBench(*module);
    } else {
        auto [store, module] = kansasBenchLog<Contest_KYQP>();
        for (auto _ : state)
            recountBench(*module);
    }
}
BENCHMARK(BM_KansasBonusRecount10k)->ArgName("kansas_plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One edit of a bonus station's QSO (its time moved), as the edit sheet
// sends it: the old and the new record.
void BM_KansasBonusEdit10k(benchmark::State &state)
{
    auto run = [&state](Contests &module, C_LogModel &store) {
        const std::optional<C_QsoList> rows = store.getQSOsFromQueryString(
            QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY datetime, id"), {QStringLiteral("KB7")});
        if (!rows || rows->isEmpty()) {
            state.SkipWithError("no bonus QSO");
            return;
        }
        C_QsoClass old = rows->last();
        int step = 0;
        for (auto _ : state) {
            C_QsoClass now = old;
            now.dateTime = old.dateTime.addSecs(++step % 2 ? -100000 : 0);
            module.makeNumTxInfos(now);
            module.makePossMultiInfos(now);
            store.updateQSO(now);
            module.qsoHasChanged(old);
            module.qsoHasChanged(now);
            old = now;
        }
    };
    if (state.range(0) == 0) {
        auto [store, module] = kansasBenchLog<Contest_KSQP>();
        run(*module, *store);
    } else {
        auto [store, module] = kansasBenchLog<Contest_KYQP>();
        run(*module, *store);
    }
}
BENCHMARK(BM_KansasBonusEdit10k)->ArgName("kansas_plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
