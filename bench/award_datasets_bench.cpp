// The Grid Squares and WPX Prefixes windows on a 50k-QSO logbook with 3,000
// squares and 3,000 prefixes worked: from the ask to the rows, as the
// operator waits with the menus disabled.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "awards/AwardDatasets.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/Queues.h"
#include "reference/DXCCModel.h"

using namespace tvk;
using namespace tvk::logbook;

namespace {

// Null until main points it at its own folder; gridLogbook() dereferences it, so main must set it
// before any benchmark runs.
QTemporaryDir *g_gridDir = nullptr;
constexpr int kGridQsos = 50000;
constexpr int kGridSquares = 3000;
constexpr int kIslands = 999;
const char *const kGridBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"};
const char *const kGridModes[] = {"CW", "SSB", "FT8", "RTTY"};

// Builds the logbook on the first call and returns the same path afterwards, so whichever
// benchmark runs first pays for it. The callers ask for it ahead of their timing loops, which
// keeps the 50,000 saves out of the measured time.
const QString &gridLogbook()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = g_gridDir->path() + QStringLiteral("/grids.tavl");
    LogbookFile::createNewLogbook(path);
    LogModel log(path);
    QsoList list;
    list.reserve(kGridQsos);
    for (int n = 0; n < kGridQsos; ++n) {
        // 7919 shares no factor with 3000, so any 3000 QSOs in a row visit each square once, in
        // scattered order: QSO 1 gets 1919, QSO 2 gets 838. The largest product, about 396
        // million, still fits an int.
        const int square = (n * 7919) % kGridSquares;
        QsoClass q;
        q.callsign = QStringLiteral("K%1X").arg(n % 9000);
        // Four divides twelve, so the band settles the mode: QSOs on 160m are all CW, those on 80m
        // all SSB.
        q.band = QLatin1String(kGridBands[n % 12]);
        q.mode = QLatin1String(kGridModes[n % 4]);
        q.qsl = (n % 7 == 0) ? QStringLiteral("R") : QStringLiteral("N");
        q.lotwqsl = (n % 5 == 0) ? QStringLiteral("X") : QStringLiteral("W");
        // The first four characters differ for each square number: 1919 gives K (1919 / 180 = 10),
        // L (191 % 18 = 11), 9 and 1, hence KL91AA. The final AA is the same for all, so it adds
        // no further squares.
        q.locator = QStringLiteral("%1%2%3%4AA")
                        .arg(QChar(u'A' + square / 180 % 18))
                        .arg(QChar(u'A' + square / 10 % 18))
                        .arg(square % 10)
                        .arg(square / 10 % 10);
        // The same number split by 26 letters instead of 18, again without duplicates: 1919
        // becomes HJ9. That is why the prefix benchmark can measure its result against
        // kGridSquares.
        q.prefix = QStringLiteral("%1%2%3")
                       .arg(QChar(u'A' + square / 260 % 26))
                       .arg(QChar(u'A' + square / 10 % 26))
                       .arg(square % 10);
        // Every fifth QSO carries an island; n / 5 runs to 9999, so each of the 999 references
        // occurs at least ten times. QSO 0 gets OC-001, QSO 5 gets OC-002.
        if (n % 5 == 0)
            q.iota = QStringLiteral("OC-%1").arg(n / 5 % kIslands + 1, 3, 10, QLatin1Char('0'));
        q.adif = 291;
        q.cq = QString::number(1 + n % 30);
        q.state = QLatin1String(n % 3 ? "NY" : "CA");
        q.itu = QString::number(1 + n % 60);
        // One QSO every ten minutes gives each its own time and keeps them all within 2015; QSO
        // 144 falls on January 2 at 00:00:00.
        q.sqlDateTime = QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC)
                            .addSecs(qint64(n) * 600)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        list.append(q);
    }
    log.saveAllQSOsToLog(list, false);
    // The job is empty; the call is there for its wait on the write queue, before the path goes to
    // code that reads the file.
    LogModel::writeQueue().sync([] {});
    return path;
}

// Turns each kind of answer into one number the benchmarks can wait for. -1 means no answer yet,
// so an empty result, 0, also ends the wait.
struct GridReceiver : QObject, LogDelegate {
    qsizetype rows = -1;
    void gridFinished(const QVector<reference::Grid_Dataset> &r) override { rows = r.size(); }
    void wpxFinished_new(const QVector<reference::Wpx_Dataset> &r) override { rows = r.size(); }
    void iFinished(const QVector<reference::BandData> &r) override { rows = r.size(); }
    void ituFinished(const QVector<reference::BandData> &r) override { rows = r.size(); }
    void wasFinished(const QVector<reference::BandData> &r) override { rows = r.size(); }
    void iotaFinished(const QVector<reference::IotaClass> &r) override
    {
        // Counts worked islands, not list entries. The count has to start from 0, as adding to the
        // -1 marker would come out one short.
        rows = 0;
        for (const auto &i : r)
            rows += i.worked ? 1 : 0;
    }
};

void BM_GridSquares_50k(benchmark::State &state)
{
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        // Without this reset the count from the previous iteration would end the wait below at
        // once.
        receiver.rows = -1;
        datasets.makeGridBoolArrayForFieldsOnly(false);
        // This wait blocks without running the event loop, so the loop after it processes events
        // on this thread until the callback has set rows.
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    if (receiver.rows < kGridSquares / 2)
        state.SkipWithError("too few squares");
    state.counters["squares"] = double(receiver.rows);
}
// Wall-clock time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_GridSquares_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Prefixes_50k(benchmark::State &state)
{
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        receiver.rows = -1;
        datasets.makePrefixBoolArray();
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    if (receiver.rows < kGridSquares / 2)
        state.SkipWithError("too few prefixes");
    state.counters["prefixes"] = double(receiver.rows);
}
BENCHMARK(BM_Prefixes_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Italian provinces of a logbook without Italian QSOs: twelve probes per
// province, none of which finds a QSO.
void BM_ItalianProvinces_50k(benchmark::State &state)
{
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        receiver.rows = -1;
        datasets.makeIBoolArrayForMode(0, 0);
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    // No QSO matches, yet at least 100 rows are expected: the answer has to list provinces that
    // were not worked too.
    if (receiver.rows < 100)
        state.SkipWithError("too few provinces");
}
BENCHMARK(BM_ItalianProvinces_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The ITU zones, twenty of them never worked: 960 probes, 240 of which find nothing.
void BM_ItuZones_50k(benchmark::State &state)
{
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        receiver.rows = -1;
        datasets.makeItuBoolArrayForMode(0, 0);
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    // The logbook holds zones 1 to 60 only, so an exact 80 shows that the unworked zones are
    // listed as well.
    if (receiver.rows != 80)
        state.SkipWithError("not 80 zones");
}
BENCHMARK(BM_ItuZones_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The US states of a logbook of US QSOs, a few states worked.
void BM_UsStates_50k(benchmark::State &state)
{
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        receiver.rows = -1;
        datasets.makeUsStatesBoolArrayForMode(0, 0);
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    if (receiver.rows != 50)
        state.SkipWithError("not 50 states");
}
BENCHMARK(BM_UsStates_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The IOTA list of 999 islands, each worked.
void BM_Iota_50k(benchmark::State &state)
{
    const QByteArray path = reference::DXCCModel().fullIotaDatabasePath().toUtf8();
    sqlite3 *db = nullptr;
    // Replaces the island list with exactly the references gridLogbook() hands out, before
    // AwardDatasets is created. The single transaction spares a commit for each of the 999
    // inserts.
    if (sqlite3_open(path.constData(), &db) == SQLITE_OK) {
        sqlite3_exec(db, "begin; delete from islands", nullptr, nullptr, nullptr);
        for (int i = 1; i <= kIslands; ++i) {
            const QByteArray insert =
                QStringLiteral("insert into islands values ('OC-%1','Island %1',0,0,0,150)")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .toUtf8();
            sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
    // Also needed after a failed open, since SQLite usually hands back a handle then too; closing
    // a null one does nothing.
    sqlite3_close(db);
    AwardDatasets datasets(std::make_shared<LogModel>(gridLogbook()));
    GridReceiver receiver;
    datasets.setDelegate(&receiver, &receiver);
    for (auto _ : state) {
        receiver.rows = -1;
        datasets.gelAllIotaArray();
        LogModel::readQueue().waitForDone();
        while (receiver.rows < 0)
            QCoreApplication::processEvents();
    }
    if (receiver.rows != kIslands)
        state.SkipWithError("not every island worked");
}
BENCHMARK(BM_Iota_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    // dir is a local of main, so the logbook stays on disk until runBenchmarks has returned.
    g_gridDir = &dir;
    return tvk::bench::runBenchmarks(argc, argv);
}
