// From the radio's dial to the program: the fake IC-7300 writes a changed
// frequency (a transceive report) on a pseudo-terminal; the time runs until
// the program's "NewFrequencyFromTrx" reaches its observer (the logging
// window's frequency field is set by that observer). Median and p99 are
// reported as counters in microseconds.
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BenchMain.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/TrcvrMaster.h"
#include "support/radio/FakeCivRadio.h"

using namespace tvk;

namespace {

void BM_DialToNotification(benchmark::State &state)
{
    auto &d = platform::UserDefaults::standard();
    test::FakeCivRadio radio;
    radio.servePty();
    radio.transceive = true;
    d.setString(QStringLiteral("TrxName"), QStringLiteral("IC-7300"));
    d.setString(QStringLiteral("TrxManufacturer"), QStringLiteral("Icom"));
    d.setInteger(QStringLiteral("TrxInterfaceIndex"), 0);
    d.setString(QStringLiteral("TrxSerialPort"), radio.slavePath());
    d.setString(QStringLiteral("TrxSerialBaudRate"), QStringLiteral("115200"));
    rig::ManualScheduler clock;  // no polling: only the dial reports
    platform::SerialPortManager ports;
    platform::SleepSource sleep(false);
    rig::TrcvrMaster controller(clock, &ports, &sleep);
    controller.setTrxNumber(1);
    controller.setup();
    clock.advance(250);

    QObject observer;
    double seen = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewFrequencyFromTrx,
                                                              [&](const QVariant &v) { seen = v.toDouble(); });
    std::vector<double> micros;
    double kHz = 14000.0;
    QElapsedTimer t;
    for (auto _ : state) {
        kHz += 0.01;
        t.start();
        radio.turnDial(kHz);
        while (std::abs(seen - kHz) > 0.0005 && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        micros.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_DialToNotification)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
