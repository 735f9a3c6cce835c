// The synced logbook's journal between computers: replaying another
// computer's journal of 100,000 QSOs into an empty store (the first start on
// a new computer), and one QSO saved by hand with and without its journal
// line appended (argument 1 / 0): the save itself, and the append that
// follows it off the save's path ("append_ms"); and another computer's
// edits of 10,000 of the QSOs replayed, merged field by field.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "logbook/DateTVK.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"

using namespace tvk::logbook;

namespace {

constexpr int kJournalBenchChanges = 100000;
// Must not exceed kJournalBenchChanges: beyond that BM_ReplayEdits10k would edit some QSO twice.
constexpr int kJournalBenchEdits = 10000;
QTemporaryDir *g_journalBenchDir = nullptr;
std::vector<QString> g_journalBenchKeys;  // the UUIDs of the journal's QSOs, in its order

// A journal as another computer writes it, made once.
QString otherComputersJournal()
{
    // The static runs the lambda once per process, whichever benchmark asks first. The keys are
    // random and go into g_journalBenchKeys in the same pass, so the file and the list match.
    static const QString folder = [] {
        const QString f = g_journalBenchDir->filePath(QStringLiteral("shared"));
        QDir().mkpath(f);
        QFile out(QDir(f).filePath(QStringLiteral("journal-other.tvkj")));
        out.open(QIODevice::WriteOnly);
        static const char *const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
        static const qint64 entities[] = {230, 291, 339, 227, 281, 248, 150, 100, 21, 54};
        for (int i = 0; i < kJournalBenchChanges; ++i) {
            JournalLine l;
            l.seq = i + 1;
            // The counter is shifted by 16 bits, so each stamp is 65,536 above the one before and
            // the stamps rise in the order of the lines. BM_ReplayEdits10k computes the same
            // stamps again and must follow a change here.
            l.hlc = (qint64(1700000000000) + i) << 16;
            l.origin = QStringLiteral("other");
            l.kind = JournalLine::Kind::QsoPut;
            l.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            g_journalBenchKeys.push_back(l.key);
            // Calls repeat every 10,000 QSOs, bands every 10, and the entity changes every 7. For
            // i = 75: DL75X on 17m, entity 230, 2000-01-01 12:30.
            l.fields = QJsonObject{{"callsign", QStringLiteral("DL%1X").arg(i % 10000)},
                                   {"band", QLatin1String(bands[i % 10])},
                                   {"mode", "CW"},
                                   {"qrg", 14025.5},
                                   {"rsttx", "599"},
                                   {"rstrx", "599"},
                                   {"qsl", "W"},
                                   {"lotwqsl", "W"},
                                   {"eqsl", "W"},
                                   {"dxccadif", double(entities[(i / 7) % 10])},
                                   {"dxcc", "DL"},
                                   {"name", "Hans"},
                                   {"qth", "Köln"},
                                   {"note", ""},
                                   {"datetime", sqlDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
                                                                .addSecs(qint64(i) * 600))}};
            out.write(encodeJournalLine(l));
        }
        // out is closed when the lambda returns, so the journal is written out before a benchmark
        // replays it.
        return f;
    }();
    return folder;
}

void BM_ReplayJournal100k(benchmark::State &state)
{
    const QString shared = otherComputersJournal();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file name each run gives an empty store; one that already had the changes would
        // have nothing left to apply.
        const QString path = g_journalBenchDir->filePath(QStringLiteral("replay%1.sqlite").arg(run++));
        auto store = std::make_shared<MyCoreData>(path);
        auto journal = std::make_shared<SyncJournal>(store, shared, QStringLiteral("me"));
        state.ResumeTiming();
        const JournalReplayStats stats = journal->replayNow();
        state.PauseTiming();
        if (stats.applied != kJournalBenchChanges)
            state.SkipWithError("not every change was applied");
        // Journal and store are let go before the file is removed, the journal first because it
        // was built on the store.
        journal.reset();
        store.reset();
        // Kept for the shell's run of bench/compare_replay.sh.
        if (qEnvironmentVariableIsEmpty("TAVRIKON_BENCH_KEEP_FILES"))
            QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kJournalBenchChanges);
}
BENCHMARK(BM_ReplayJournal100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A third computer's edits of 10,000 of those QSOs (two fields each), each
// merged field by field into the QSO stored here.
void BM_ReplayEdits10k(benchmark::State &state)
{
    // Also fills g_journalBenchKeys, which the edits below need even when this benchmark runs
    // alone.
    const QString puts = otherComputersJournal();
    const QString shared = g_journalBenchDir->filePath(QStringLiteral("shared-edits"));
    if (!QFileInfo::exists(shared)) {
        QDir().mkpath(shared);
        QFile::copy(QDir(puts).filePath(QStringLiteral("journal-other.tvkj")),
                    QDir(shared).filePath(QStringLiteral("journal-other.tvkj")));
        QFile out(QDir(shared).filePath(QStringLiteral("journal-editor.tvkj")));
        out.open(QIODevice::WriteOnly);
        for (int i = 0; i < kJournalBenchEdits; ++i) {
            // 7919 has no factor in common with 100,000, so the edits scatter over the log and
            // never hit a QSO twice. For i = 13 the product is 102,947 and n is 2,947.
            const int n = int(qint64(i) * 7919 % kJournalBenchChanges);
            JournalLine l;
            l.seq = i + 1;
            // The last put has 99,999 added to the base and the first edit 100,000, so every edit
            // is later than every put.
            l.hlc = (qint64(1700000000000) + kJournalBenchChanges + i) << 16;
            l.origin = QStringLiteral("editor");
            l.kind = JournalLine::Kind::QsoPut;
            l.key = g_journalBenchKeys[size_t(n)];
            l.fields = QJsonObject{{"name", QStringLiteral("Edited %1").arg(i)}, {"rstrx", "579"}};
            // The stamp that put number n was written with, computed again. It records that the
            // editor changed these two fields on top of the other computer's values.
            const JournalFieldStamp put{(qint64(1700000000000) + n) << 16, QStringLiteral("other")};
            l.was.insert(QStringLiteral("name"), put);
            l.was.insert(QStringLiteral("rstrx"), put);
            out.write(encodeJournalLine(l));
        }
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = g_journalBenchDir->filePath(QStringLiteral("edits%1.sqlite").arg(run++));
        auto store = std::make_shared<MyCoreData>(path);
        // The QSOs first, as a computer has them that replayed the other's journal.
        std::make_shared<SyncJournal>(store, puts, QStringLiteral("me"))->replayNow();
        // This folder holds a copy of the puts as well as the edits. The store has the puts
        // already, so applied must come to the 10,000 edits alone.
        auto journal = std::make_shared<SyncJournal>(store, shared, QStringLiteral("me"));
        state.ResumeTiming();
        const JournalReplayStats stats = journal->replayNow();
        state.PauseTiming();
        if (stats.applied != kJournalBenchEdits)
            state.SkipWithError("not every edit was applied");
        journal.reset();
        store.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kJournalBenchEdits);
}
BENCHMARK(BM_ReplayEdits10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SaveOneQso(benchmark::State &state)
{
    const bool journalled = state.range(0) == 1;
    // Each variant has a folder of its own, so the two stores never share QSOs.
    const QString home = g_journalBenchDir->filePath(journalled ? QStringLiteral("withJournal")
                                                                : QStringLiteral("withoutJournal"));
    QDir().mkpath(home);
    auto store = std::make_shared<MyCoreData>(QDir(home).filePath(QStringLiteral("SyncedLogbook.sqlite")));
    std::shared_ptr<SyncJournal> journal;
    if (journalled) {
        // The journal runs under the store's own origin, since these changes are made here and not
        // replayed from elsewhere.
        journal = std::make_shared<SyncJournal>(store, QDir(home).filePath(QStringLiteral("sync")), store->origin());
        store->setChangeSink(journal);
    }
    int i = 0;
    double handOverMs = 0;
    for (auto _ : state) {
        QsoClass q;
        q.callsign = QStringLiteral("DL%1X").arg(i % 10000);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.adif = 230;
        q.dxcc = QStringLiteral("DL");
        // i goes up only here, after the call was made from it, so call and time belong to the
        // same number: 61 gives DL61X at 01:01.
        q.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i++) * 60);
        q.sqlDateTime = sqlDateTime(q.dateTime);
        if (!store->saveNewQSOtoLog(q))
            state.SkipWithError("not stored");
        // The journal line is appended by a job of its own after the save
        // returns: timed apart, so the save's own figure is what the window waits for.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        // Called in both variants, so their loops stay alike. It also empties the queue, so no
        // append runs into the next timed save.
        MyCoreData::waitForQueuedWrites();
        handOverMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    // The mean per save; the lower bound of 1 keeps the division defined when no iteration ran.
    state.counters["append_ms"] = benchmark::Counter(handOverMs / double(std::max<int64_t>(1, state.iterations())));
    // The store was given the journal and the journal the store; taking the sink out keeps the
    // shared pointers from holding each other alive.
    store->setChangeSink(nullptr);
}
BENCHMARK(BM_SaveOneQso)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    // The benchmarks use this pointer unchecked, so it is set before runBenchmarks; dir is a local
    // of main and outlives them.
    g_journalBenchDir = &dir;
    tvk::bench::keepFilesWhenAsked(dir);
    return tvk::bench::runBenchmarks(argc, argv);
}
