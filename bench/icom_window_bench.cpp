// The full-control windows: opening one (the first of a process and again),
// the main-thread cost of a decoded frame including the panel update, the
// event loop's delay while the radio streams, and the memory an open window
// takes; D-STAR reports into a full monitor.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchWidgetMain.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "rig/core/CivCodec.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/icom/ui/WinDvMap_Controller.h"
#include "rig/icom/ui/WinDvMonitor_Controller.h"

using namespace tvk;

namespace {

const char *const kWinBenchModels[] = {"IC-9700", "IC-705", "IC-7300", "IC-7610"};

std::unique_ptr<rig::icom::IcomEngine> winBenchEngine(int model, rig::Scheduler &clock)
{
    rig::icom::IcomModel m;
    rig::icom::modelForName(QString::fromLatin1(kWinBenchModels[model]), &m);
    platform::UserDefaults::standard().setInteger(QStringLiteral("IcomAddress"), rig::icom::profileFor(m).factoryAddress);
    return rig::icom::makeIcomEngine(QString::fromLatin1(kWinBenchModels[model]), 1, clock);
}

// A shown window of the engine, its first paint done.
rig::icom::ui::IcomFullControllerWindow *winBenchOpen(rig::icom::IcomEngine &engine)
{
    auto *w = rig::icom::ui::makeIcomWindow(engine);
    w->show();
    QApplication::processEvents();
    return w;
}

long winBenchRssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

void BM_WindowOpenWarm(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = winBenchEngine(int(state.range(0)), clock);
    for (auto _ : state) {
        auto *w = rig::icom::ui::makeIcomWindow(*engine);
        w->show();
        QApplication::processEvents();
        state.PauseTiming();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(kWinBenchModels[state.range(0)]);
}
BENCHMARK(BM_WindowOpenWarm)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A dial turn (00 report) and a meter reading, as the radio streams them,
// through the engine into the open window.
void BM_PanelUpdatePerFrame(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = winBenchEngine(int(state.range(0)), clock);
    rig::icom::ui::IcomFullControllerWindow *w = winBenchOpen(*engine);
    const quint8 radio = engine->icomAddress();
    QByteArray stream;
    for (int i = 0; i < 200; ++i) {
        const auto f = rig::civ::qrgToBCD(14000.0 + i * 0.01, 5);
        stream += rig::civ::frame(0xE0, radio, QByteArray(1, 0x00) + *f);
        stream += rig::civ::frame(0xE0, radio, QByteArray::fromHex("1502") + QByteArray::fromHex(i % 2 ? "0120" : "0080"));
    }
    std::vector<double> perFrame;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        engine->newDataFromTrx(stream);
        QApplication::processEvents();
        perFrame.push_back(double(t.nsecsElapsed()) / 400.0);
    }
    std::sort(perFrame.begin(), perFrame.end());
    state.counters["p99_us_per_frame"] = perFrame.empty() ? 0.0 : perFrame[perFrame.size() * 99 / 100] / 1000.0;
    state.SetItemsProcessed(state.iterations() * 400);
    state.SetLabel(kWinBenchModels[state.range(0)]);
    delete w;
}
BENCHMARK(BM_PanelUpdatePerFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The radio streaming 200 dial reports and 200 meter readings a second into
// an open window, delivered on the main thread as the link delivers them,
// while a 10 ms probe timer measures how late the event loop serves it.
void BM_EventLoopDelayWhileStreaming(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = winBenchEngine(int(state.range(0)), clock);
    rig::icom::ui::IcomFullControllerWindow *w = winBenchOpen(*engine);
    const quint8 radio = engine->icomAddress();
    std::vector<double> lateMs;
    int frames = 0;
    for (auto _ : state) {
        QTimer feed, probe;
        feed.setTimerType(Qt::PreciseTimer);
        probe.setTimerType(Qt::PreciseTimer);
        int tick = 0;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            const auto f = rig::civ::qrgToBCD(14000.0 + (tick % 1000) * 0.01, 5);
            engine->newDataFromTrx(rig::civ::frame(0xE0, radio, QByteArray(1, 0x00) + *f) +
                                   rig::civ::frame(0xE0, radio, QByteArray::fromHex("1502") +
                                                                    QByteArray::fromHex(tick % 2 ? "0120" : "0080")));
            ++tick;
            frames += 2;
        });
        QElapsedTimer since;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            lateMs.push_back(std::max(0.0, double(since.nsecsElapsed()) / 1e6 - 10.0));
            since.restart();
        });
        feed.start(5);
        since.start();
        probe.start(10);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::sort(lateMs.begin(), lateMs.end());
    state.counters["loop_delay_p99_ms"] = lateMs.empty() ? 0.0 : lateMs[lateMs.size() * 99 / 100];
    state.counters["loop_delay_max_ms"] = lateMs.empty() ? 0.0 : lateMs.back();
    state.counters["frames_per_s"] = double(frames) / (2.0 * double(state.iterations()));
    state.SetLabel(kWinBenchModels[state.range(0)]);
    delete w;
}
BENCHMARK(BM_EventLoopDelayWhileStreaming)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// A D-STAR report reaching a shown monitor whose tables hold 1,000 rows
// each: the row goes in, the oldest goes, the sorted table follows; a
// header and a message per iteration, and (argument 1) a position that
// moves a pin among 1,000 on the shown map (2: the map closed).
QByteArray winBenchDvPadded(const QByteArray &t, int w) { return t + QByteArray(w - int(t.size()), ' '); }

void BM_DvMonitorReportAtCap(benchmark::State &state)
{
    const auto header = [](int i) {
        return QByteArray::fromHex("2000010000") + winBenchDvPadded("DL" + QByteArray::number(i), 8)
               + winBenchDvPadded("", 4) + winBenchDvPadded("CQCQCQ", 8) + winBenchDvPadded("DB0XYZ B", 8)
               + winBenchDvPadded("DB0XYZ G", 8);
    };
    const auto message = [](int i) {
        return QByteArray::fromHex("200101") + winBenchDvPadded("QRV " + QByteArray::number(i), 20)
               + winBenchDvPadded("DL" + QByteArray::number(i), 8) + winBenchDvPadded("", 4);
    };
    const auto position = [](int i) {
        QByteArray p = QByteArray::fromHex("20030100") + winBenchDvPadded("DL" + QByteArray::number(i), 9)
                       + QByteArray::fromHex("0000" "4807404001001134560001005234000245000120");
        return p + QByteArray(46 - int(p.size()), char(0));
    };
    rig::icom::ui::WinDvMonitor_Controller m(nullptr);
    m.show();
    for (int i = 0; i < rig::icom::DvRecordLists::kMaxRows; ++i) {
        m.command0x20Rcvd(header(i));
        m.command0x20Rcvd(message(i));
        m.command0x20Rcvd(position(i));
    }
    if (state.range(0) == 2 && m.winMapCtrlr())
        m.winMapCtrlr()->hide();
    QApplication::processEvents();
    int n = rig::icom::DvRecordLists::kMaxRows;
    for (auto _ : state) {
        m.command0x20Rcvd(header(n));
        m.command0x20Rcvd(message(n));
        if (state.range(0))
            m.command0x20Rcvd(position(n % 1000));
        QApplication::processEvents();
        ++n;
    }
    if (m.winMapCtrlr())
        m.winMapCtrlr()->hide();
}
BENCHMARK(BM_DvMonitorReportAtCap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::WidgetBenchEnvironment environment(argc, argv);

    // The first window of the process (fonts, styles and icons not yet loaded),
    // then the memory a window adds while open.
    rig::ManualScheduler clock;
    for (int m = 0; m < 4; ++m) {
        auto engine = winBenchEngine(m, clock);
        QElapsedTimer t;
        t.start();
        auto *w = rig::icom::ui::makeIcomWindow(*engine);
        w->show();
        QApplication::processEvents();
        const double firstMs = double(t.nsecsElapsed()) / 1e6;
        const long before = winBenchRssKb();
        std::vector<rig::icom::ui::IcomFullControllerWindow *> more;
        for (int i = 0; i < 10; ++i) {
            more.push_back(rig::icom::ui::makeIcomWindow(*engine));
            more.back()->show();
        }
        QApplication::processEvents();
        const long after = winBenchRssKb();
        std::printf("%-8s first window open %.1f ms; memory per open window %.0f KiB\n", kWinBenchModels[m], firstMs,
                    double(after - before) / 10.0);
        for (auto *x : more)
            delete x;
        delete w;
        QApplication::processEvents();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
