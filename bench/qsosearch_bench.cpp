// QSO search over a large logbook: the predicate search filters the cached
// whole-log list; the expert search runs on the file through its indexes.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "qsoedit/EntitySearch.h"
#include "qsoedit/ExpertSqlSearch.h"
#include "reference/DXCCModel.h"
#include "qsoedit/Predicate.h"

using namespace tvk;

namespace {

constexpr int kQsos = 1000000;

// Builds QSO number i from i alone, so the number of hits of each search can be worked out. The
// call ends in i in base 36, which makes it unique: 123456 is 2N9C and 123456 % 10 is 6, hence
// DL62N9C.
logbook::QsoClass makeQso(int i)
{
    static const char *const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    static const char *const modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
    static const qint64 entities[] = {230, 291, 339, 227, 281, 248, 150, 100, 21, 54};
    logbook::QsoClass q;
    q.callsign = QStringLiteral("DL%1%2").arg(i % 10).arg(QString::number(i, 36).toUpper());
    q.band = QLatin1String(bands[i % 10]);
    q.mode = QLatin1String(modes[i % 5]);
    // Dividing by 7 first changes the entity every seven QSOs. With a plain i % 10 each entity
    // would be tied to a single band.
    q.adif = entities[(i / 7) % 10];
    q.qrg = 14000.0 + i % 300;
    q.dateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 600);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    q.note = QStringLiteral("note %1").arg(i);
    return q;
}

const logbook::QsoList &memoryLog()
{
    // A function-local static is filled on the first call only. The benchmarks call this before
    // their loops, so building the million QSOs is never timed.
    static const logbook::QsoList list = [] {
        logbook::QsoList l;
        l.reserve(kQsos);
        for (int i = 0; i < kQsos; ++i)
            l.append(makeQso(i));
        return l;
    }();
    return list;
}

// The same QSOs as memoryLog(), saved to a logbook file. dir is declared first so that it is
// destroyed last, after log has let go of the file in it.
struct FileLog {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<logbook::LogModel> log;
    FileLog()
    {
        path = dir.filePath(QStringLiteral("bench.tavl"));
        logbook::LogbookFile::createNewLogbook(path, nullptr);
        log = std::make_unique<logbook::LogModel>(path);
        // Saving works on a separate list object, so the shared one from memoryLog() stays as it
        // is for the other searches.
        logbook::QsoList all = memoryLog();
        log->saveAllQSOsToLog(all, false);
    }
};

FileLog &fileLog()
{
    // Created on first use, so a run limited to the predicate searches does not spend time on
    // writing the file.
    static FileLog f;
    return f;
}

// The text is parsed once before the loop, so only the filtering is timed. The found counter shows
// whether a search still returns the expected number of QSOs.
void predicateSearch(benchmark::State &state, const char *text)
{
    const auto &all = memoryLog();
    const auto p = qsoedit::Predicate::parse(QString::fromLatin1(text));
    size_t found = 0;
    for (auto _ : state) {
        const auto r = p->filter(all);
        found = size_t(r.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters["found"] = double(found);
}

void BM_PredicateCall_1M(benchmark::State &s) { predicateSearch(s, "callsign == 'DL62N9C'"); }
// [c] ignores case, so the lower-case text matches. It finds four QSOs, i = 123446, 123456, 123466
// and 123476, the numbers from 2N90 to 2N9Z that end in 6.
void BM_PredicateCallBeginsWith_1M(benchmark::State &s) { predicateSearch(s, "callsign BEGINSWITH[c] 'dl62n9'"); }
void BM_PredicateEntity_1M(benchmark::State &s) { predicateSearch(s, "adif == 339"); }
// 339 needs i % 70 between 14 and 20, and 20m needs i % 10 = 4, which leaves i % 70 = 14. That is
// one QSO in 70, or 14286 in all. FM removes none, as i % 5 is then 4 too.
void BM_PredicateEntityBandMode_1M(benchmark::State &s) { predicateSearch(s, "adif == 339 AND band == '20m' AND mode == 'FM'"); }

void BM_ExpertSqlCall_1M(benchmark::State &state)
{
    auto &f = fileLog();
    size_t found = 0;
    for (auto _ : state) {
        // The condition is passed as text in every pass, so unlike the predicate searches the time
        // includes handling that text.
        const auto r = qsoedit::ExpertSqlSearch::run(*f.log, QStringLiteral("callsign = \"DL62N9C\""));
        found = size_t(r.qsos.size());
    }
    state.counters["found"] = double(found);
}

void BM_ExpertSqlEntity_1M(benchmark::State &state)
{
    auto &f = fileLog();
    size_t found = 0;
    for (auto _ : state) {
        // The same three conditions as in the combined predicate search, so the two times and
        // their found counters can be compared.
        const auto r = qsoedit::ExpertSqlSearch::run(*f.log, QStringLiteral("dxccadif = 339 and band = '20m' and mode = 'FM'"));
        found = size_t(r.qsos.size());
    }
    state.counters["found"] = double(found);
}

// The entity search window: entities worked on 20 m in CW, over the whole log.
void BM_EntitySearchWorked_1M(benchmark::State &state)
{
    const auto &all = memoryLog();
    reference::DXCCModel dx;
    // The catalog is built on dx, so dx must come first and outlive it. Both are made once, while
    // each pass uses a new EntitySearch.
    qsoedit::DxccModelCatalog catalog(dx);
    qsoedit::EntitySearchParams p;
    p.band = QStringLiteral("20m");
    p.status = qsoedit::EntityStatusFilter::AllEntities;
    size_t found = 0;
    for (auto _ : state) {
        qsoedit::EntitySearch search(catalog);
        const auto r = search.search(all, p);
        found = size_t(r.entities.size());
    }
    state.counters["entities"] = double(found);
}

// The first search of a window loads the whole logbook once.
void BM_LoadWholeLog_1M(benchmark::State &state)
{
    // Writes the file if no earlier benchmark has done so, outside the timed loop.
    auto &f = fileLog();
    for (auto _ : state) {
        const auto all = f.log->getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime"));
        benchmark::DoNotOptimize(all);
    }
}

} // namespace

BENCHMARK(BM_PredicateCall_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredicateCallBeginsWith_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredicateEntity_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredicateEntityBandMode_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntitySearchWorked_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpertSqlCall_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpertSqlEntity_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWholeLog_1M)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
