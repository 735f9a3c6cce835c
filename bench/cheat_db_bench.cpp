// Loading the call-history database: what the operator waits for after the
// transfer, i.e. unpacking the gzip body, checking the database
// (header and quick_check) and replacing the old file, for a database of
// 300k calls in the nine tables' shape.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zlib.h>

#include "app/downloads/CheatDbDownload.h"

namespace {

// Only table w gets rows; the other three stay empty. The file is read back after the database is
// closed, so the returned bytes include the committed rows and the index.
QByteArray cheatBenchDatabase(const QString &path, int calls)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE w(entry TEXT, value TEXT); CREATE TABLE ve(entry TEXT, value TEXT);"
                     "CREATE TABLE dl(entry TEXT, value TEXT); CREATE TABLE grids(entry TEXT, value TEXT);"
                     "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO w VALUES(?, ?)", -1, &st, nullptr);
    for (int i = 0; i < calls; ++i) {
        // The running number after the Q makes each call unique: 123 gives K3Q123.
        const QByteArray call = "K" + QByteArray::number(i % 10) + "Q" + QByteArray::number(i);
        // SQLite must copy the call, whose buffer is gone after this pass; the state is a string
        // literal and can be used in place.
        sqlite3_bind_text(st, 1, call.constData(), int(call.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, i % 2 ? "NY" : "CA", 2, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Creating the index after the inserts builds it once from the full table instead of updating
    // it for each row.
    sqlite3_exec(db, "COMMIT; CREATE INDEX wi ON w(entry);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray cheatBenchGzip(const QByteArray &data)
{
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With room for the worst case, a single deflate call with Z_FINISH can take the whole input;
    // the buffer is then cut to the bytes really written.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

void BM_CheatDbInstall300k(benchmark::State &state)
{
    QTemporaryDir dir;
    // Built and packed once, outside the timing. The first iteration finds no file at target;
    // later ones replace the one installed before.
    const QByteArray body = cheatBenchGzip(cheatBenchDatabase(dir.filePath(QStringLiteral("src.db")), 300000));
    const QString target = dir.filePath(QStringLiteral("Cheat.db"));
    for (auto _ : state) {
        const QString error = tvk::downloads::installCheatDb(body, target);
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    state.counters["gzipBytes"] = double(body.size());
    state.counters["dbBytes"] = double(QFile(target).size());
}
BENCHMARK(BM_CheatDbInstall300k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
