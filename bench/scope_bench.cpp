// The scope's per-sweep work: waterfall rows of 475 and 690 points into
// 600, 1200 and 1920 px (and twice that, as device pixels on HiDPI), the
// averaged and peak-hold trace of 690 points at average 8, and the
// assembly of a 475-point sweep from its header and ten data frames.
#include "BenchMain.h"
#include "rig/scope/IcomScopeWaveform.h"
#include "rig/scope/ScopeAmplitude.h"
#include "rig/scope/ui/ScopeViews.h"

#include <cmath>

using namespace tvk::rig::scope;

namespace {

QVector<double> benchSweep(int points, int seed)
{
    QVector<double> v(points);
    for (int i = 0; i < points; ++i)
        v[i] = (20 + (i * 37 + seed * 11) % 15 + (std::abs(i - (seed * 3) % points) < 3 ? 120 : 0)) / 160.0;
    return v;
}

void BM_WaterfallRow(benchmark::State &state)
{
    const int points = int(state.range(0)), width = int(state.range(1));
    tvk::rig::scope::ui::WaterfallSnapshot snap;
    snap.colors = std::make_shared<const ScopeColorMap>();
    const QVector<double> sweep = benchSweep(points, 1);
    std::vector<quint32> row(static_cast<size_t>(width), 0u);
    for (auto _ : state) {
        tvk::rig::scope::ui::ImageWaterfall::paintRow(row.data(), width, sweep, snap);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations());  // rows
}
BENCHMARK(BM_WaterfallRow)->ArgsProduct({{475, 690}, {600, 1200, 1920, 2400, 3840}});

void BM_AmplitudeBuilder(benchmark::State &state)
{
    AmplitudeBuilder b;
    const AmplitudeSnapshot snap{8, 0, 80, 100, 1920, 300};
    QVector<QVector<double>> sweeps;
    for (int i = 0; i < 16; ++i)
        sweeps << benchSweep(690, i);
    AmplitudePaths paths;
    int i = 0;
    for (auto _ : state) {
        b.addSweep(sweeps[i++ & 15], snap, paths);
        benchmark::DoNotOptimize(paths.trace.data());
    }
    state.SetItemsProcessed(state.iterations());  // sweeps
}
BENCHMARK(BM_AmplitudeBuilder);

// The trace's image (background, both areas, both outlines) of a 690-point
// sweep at the spectrum's width × 250: made once per sweep on the trace's queue.
void BM_TraceImage(benchmark::State &state)
{
    const int width = int(state.range(0));
    AmplitudeBuilder b;
    const AmplitudeSnapshot snap{1, 0, 80, 100, double(width), 250};
    AmplitudePaths paths;
    b.addSweep(benchSweep(690, 1), snap, paths);
    b.addSweep(benchSweep(690, 2), snap, paths);
    QImage image(width, 250, QImage::Format_RGB32);
    const tvk::rig::scope::ui::AmplitudeColors colors{0xFF14141C, 0xFF6666B3, 0xFF808080, 0xFFFFFFFF, 0xFFCCCCCC};
    for (auto _ : state) {
        tvk::rig::scope::ui::ViewAmplitude::paintFills(image, paths, colors);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());  // images
}
BENCHMARK(BM_TraceImage)->Arg(900)->Arg(1920);

void BM_WaveformAssembly(benchmark::State &state)
{
    QList<QByteArray> frames;
    QByteArray header = QByteArray::fromHex("2700000111000000504501000005000000");
    frames << header;
    for (int n = 2; n <= 11; ++n) {
        QByteArray f = QByteArray::fromHex("270000");
        f.append(char(((n / 10) << 4) | (n % 10))).append(char(0x11));
        f.append(QByteArray(n == 11 ? 25 : 50, char(40 + n)));
        frames << f;
    }
    IcomScopeAssembler a(ScopeRadio::IC9700);
    for (auto _ : state) {
        for (const QByteArray &f : frames) {
            ScopeFrameResult r = a.addFrame(f);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations());  // sweeps
}
BENCHMARK(BM_WaveformAssembly);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
