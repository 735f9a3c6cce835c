// The K4 window offscreen: opening it, and the main-thread cost of one batch
// of the radio's automatic reports including the window's repaint of its
// controls (a K4 with its reports on sends a few dozen replies a second).
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchWidgetMain.h"
#include "rig/elecraft/K4Engine.h"
#include "rig/elecraft/ui/WinK4_Full_Controller.h"

using namespace tvk;

namespace {

// One batch: frequencies, S-meters, TX meters, modes, passband, a display setting.
const QByteArray kK4Batch = "FA00014074010;SM07;SM$03;TM010020050015;MD2;IS0150;BW0270;#SPN50000;FB00014076000;"
                            "PA21;NB0211;RO$-0120;";

void BM_K4ReportBatchWithWindowRepaint(benchmark::State &state)
{
    rig::ManualScheduler clock;
    rig::elecraft::K4Engine engine(1, clock);
    engine.setLinkWriter([](const QByteArray &) {});
    engine.initAsNumber(1);
    rig::elecraft::ui::WinK4_Full_Controller window(engine);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        engine.newDataFromTrx(kK4Batch);
        QApplication::processEvents();  // the coalesced repaint of the controls
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_K4ReportBatchWithWindowRepaint)->Unit(benchmark::kMicrosecond);

long rssKb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, rss = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2)
            rss = 0;
        std::fclose(f);
    }
    return rss * 4;
}

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::WidgetBenchEnvironment environment(argc, argv);
    rig::ManualScheduler clock;
    rig::elecraft::K4Engine engine(1, clock);
    engine.initAsNumber(1);
    QElapsedTimer t;
    t.start();
    auto *first = new rig::elecraft::ui::WinK4_Full_Controller(engine);
    first->show();
    QApplication::processEvents();
    const double firstMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    auto *second = new rig::elecraft::ui::WinK4_Full_Controller(engine);
    second->show();
    QApplication::processEvents();
    const double warmMs = double(t.nsecsElapsed()) / 1e6;
    const long before = rssKb();
    std::vector<rig::elecraft::ui::WinK4_Full_Controller *> more;
    for (int i = 0; i < 10; ++i) {
        more.push_back(new rig::elecraft::ui::WinK4_Full_Controller(engine));
        more.back()->show();
    }
    QApplication::processEvents();
    std::printf("K4 window open: first %.1f ms, warm %.1f ms; memory per open window %.0f KiB\n", firstMs, warmMs,
                double(rssKb() - before) / 10.0);
    for (auto *w : more)
        delete w;
    delete second;
    delete first;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
