// Recalculating the entities of a 100k-QSO logbook against the shipped
// country database: the whole run (read, resolve at each QSO's date, one
// write transaction).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "app/downloads/DxccRecalcResolver.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/RecalculateDxcc.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "reference/ReferenceFiles.h"

using namespace tvk;

namespace {

QTemporaryDir *g_dir = nullptr;

// The count is part of the file name, so a later call with the same count gets the file already
// filled instead of adding the rows twice.
QString makeLogbook(int count)
{
    const QString path = g_dir->filePath(QStringLiteral("recalc-%1.tavl").arg(count));
    if (QFile::exists(path))
        return path;
    logbook::LogbookFile::createNewLogbook(path, nullptr);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The recursive query counts i from 1 to count, and i % 8 picks the shape of the call. For i =
    // 9 that is 1, giving SV59 on 1999-10-15. Every row gets the same stored entity, whatever its
    // call says. replace() fills in the count and leaves the printf formats and modulo signs
    // alone.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO logbook (callsign, datetime, dxcc, cq, itu, cnt, dxccadif)"
        " SELECT CASE i % 8 WHEN 0 THEN 'DL' || (i % 10) || 'A' || i WHEN 1 THEN 'SV5' || i WHEN 2 THEN 'W' || (i % 10) || 'X'"
        " || (i % 1000) WHEN 3 THEN 'UA9' || i WHEN 4 THEN 'JA' || (i % 10) || 'Q' || i WHEN 5 THEN 'VK' || (i % 10) || 'AB'"
        " WHEN 6 THEN 'F/DL' || i ELSE 'EA8' || i || '/P' END,"
        " printf('%04d-%02d-15 12:00:00', 1990 + i % 35, 1 + i % 12), 'DL', '14', '28', 'EU', 230 FROM n")
                            .replace(QStringLiteral("%1"), QString::number(count));
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("cannot fill the logbook: %s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return path;
}

void BM_RecalculateWholeLog(benchmark::State &state)
{
    const QString path = makeLogbook(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Start from the same stored values each time.
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // All iterations share one file, so without this the values written by one run would be
        // what the next one finds.
        sqlite3_exec(db, "UPDATE logbook SET dxcc = 'DL', cq = '14', itu = '28', cnt = 'EU', dxccadif = 230", nullptr,
                     nullptr, nullptr);
        // Closed before the LogModel opens the file, so this connection holds no lock during the
        // timed run.
        sqlite3_close(db);
        logbook::LogModel log(path);
        // A new resolver each time, so no answers kept from an earlier iteration can shorten this
        // one.
        downloads::DxccRecalcResolver resolver;
        state.ResumeTiming();
        const auto r = logbook::DxccRecalculation::run(log, resolver, {}, {});
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        if (r.total != state.range(0))
            state.SkipWithError("not every QSO was read");
        benchmark::DoNotOptimize(r.rowsWritten);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RecalculateWholeLog)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    tvk::reference::placeCountryDatabase();
    // g_dir points at this local, which outlives runBenchmarks; its destructor then deletes the
    // logbook.
    QTemporaryDir dir;
    g_dir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
