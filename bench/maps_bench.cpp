// What users wait for on the grayline and chart windows: the night shading
// of the full-size grayline map, the current-grayline table over every
// entity of the country list, and the logbook chart counts of a large log.
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include "charts/LogbookChartCounts.h"
#include "common/MyCommonFucs.h"
#include "maps/GraylineMath.h"
#include "maps/SunTables.h"

using namespace tvk;

namespace {

// The plain map and the moment are made once, outside the loop, so a pass covers only the copy of
// the image and its shading.
void BM_GraylineShadingFullMap(benchmark::State &state)
{
    QImage map(int(maps::GraylineGeometry::kFullWidth), int(maps::GraylineGeometry::kFullHeight),
               QImage::Format_RGB32);
    map.fill(qRgb(90, 140, 200));
    const QDateTime moment(QDate(2023, 3, 20), QTime(12, 0), QTimeZone::utc());
    for (auto _ : state) {
        // QImage shares its pixels until one side is written to, so the pixel copy is made when
        // the shading first writes, inside the timed part, and map keeps its plain colour.
        QImage image = map;  // every render starts from the unshaded map
        maps::shadeGrayline(image, moment);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GraylineShadingFullMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// About as many places as the country list has entities, spread over the globe.
QList<maps::GraylineCandidate> graylineBenchCandidates()
{
    QList<maps::GraylineCandidate> list;
    for (int i = 0; i < 420; ++i) {
        // Latitudes run from -60 to 79 and longitudes from -180 to 179. For i = 5, 185 % 140 = 45
        // gives -15 and 365 % 360 = 5 gives -175. The pair repeats only after 2520 steps, so the
        // 420 places all differ.
        const double lat = -60 + (i * 37) % 140;
        const double lon = -180 + (i * 73) % 360;
        list.append({QStringLiteral("P%1").arg(i), QStringLiteral("Entity %1").arg(i),
                     common::MyCommonFucs::getLocator(common::GeoLocation{lat, lon}), false});
    }
    return list;
}

// The locators are worked out before the loop, so a pass costs only the table and the sun
// calculations it asks for. The three callbacks capture now by reference, so it has to outlive
// sun.
void BM_CurrentGraylineTableAllEntities(benchmark::State &state)
{
    const QList<maps::GraylineCandidate> candidates = graylineBenchCandidates();
    const QDateTime now(QDate(2023, 3, 20), QTime(18, 0), QTimeZone::utc());
    maps::GraylineSun sun;
    sun.elevation = [&](const QString &l) { return common::MyCommonFucs::calcSunElevation(l, now); };
    sun.sunrise = [&](const QString &l) { return common::MyCommonFucs::calcSunriseWithLocator(l, -0.8333, now, 0); };
    sun.sunset = [&](const QString &l) { return common::MyCommonFucs::calcSunsetWithLocator(l, -0.8333, now, 0); };
    for (auto _ : state) {
        const auto rows = maps::graylineRows(candidates, 18.0, -18, sun);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_CurrentGraylineTableAllEntities)->Unit(benchmark::kMillisecond)->UseRealTime();

logbook::QsoList chartBenchLog(int count)
{
    static const char *const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
    static const char *const modes[] = {"CW", "SSB", "FT8", "RTTY", "FT4", "AM", "PSK"};
    logbook::QsoList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        logbook::QsoClass q;
        // The moduli must equal the array lengths, 11 and 7. These share no factor, so all 77
        // pairs of band and mode turn up.
        q.band = QLatin1String(bands[i % 11]);
        q.mode = QLatin1String(modes[i % 7]);
        // Multiplying before dividing keeps the integer result from being 0 for every i. With
        // count 200000, i = 100000 gives 3500000 / 200000 = 17, so 2007, and the years run from
        // 1990 to 2024.
        q.sqlDateTime = QStringLiteral("%1-06-01 12:00:00").arg(1990 + i * 35 / count);
        list.append(q);
    }
    return list;
}

void BM_LogbookChartCounts_200k(benchmark::State &state)
{
    const logbook::QsoList log = chartBenchLog(200000);
    for (auto _ : state) {
        const auto band = charts::makeBandStatsRows(log);
        const auto byBand = charts::makeYearByBandStatsRows(log);
        const auto byMode = charts::makeYearByModeStatsRows(log);
        benchmark::DoNotOptimize(band.size() + byBand.size() + byMode.size());
    }
}
BENCHMARK(BM_LogbookChartCounts_200k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
