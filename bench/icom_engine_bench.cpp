// The full-control Icom engine on the main thread: decoding the answers of
// a poll cycle (items are frames per second), a transceive report until the
// logging window's notification, the main-thread cost of one poll cycle, and
// what a cycle puts on the line against 9600, 19200 and 115200 baud.
#include "BenchMain.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/core/CivCodec.h"
#include "rig/icom/IcomEngine.h"

using namespace tvk;

namespace {

const char *const kBenchModels[] = {"IC-9700", "IC-705", "IC-7300", "IC-7610"};

std::unique_ptr<rig::icom::IcomEngine> benchEngine(int model, rig::Scheduler &clock)
{
    rig::icom::IcomModel m;
    rig::icom::modelForName(QString::fromLatin1(kBenchModels[model]), &m);
    platform::UserDefaults::standard().setInteger(QStringLiteral("IcomAddress"),
                                                  rig::icom::profileFor(m).factoryAddress);
    return rig::icom::makeIcomEngine(QString::fromLatin1(kBenchModels[model]), 1, clock);
}

// What a radio answers to one poll cycle (a recording of typical replies).
QByteArray benchPollAnswers(quint8 radio, int cycles)
{
    static const char *const kReplies[] = {
        "07D200",         "030040071400",   "040101",         "1A0600",         "2501000050450 1", "2600010001",
        "0F00",           "210100",         "165A00",         "1C0000",         "164600",         "164700",
        "1C030000504501", "1100",           "160200",         "162200",         "164100",         "164800",
        "164000",         "164200",         "164300",         "1B0100088 5",    "1B00000885",     "1003",
        "165900",         "230100",         "271000",         "1A0301",         "14070128",       "14080128",
        "1A0413",         "15020120",       "250000400714 00", "26000101 01",   "14 0C 01 46",    "00 00 50 25 44 01",
    };
    QByteArray one;
    for (const char *r : kReplies)
        one += rig::civ::frame(0xE0, radio, QByteArray::fromHex(QByteArray(r).replace(' ', "")));
    QByteArray all;
    for (int i = 0; i < cycles; ++i)
        all += one;
    return all;
}

constexpr int kBenchRepliesPerCycle = 36;

void BM_DecodePollStream(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = benchEngine(int(state.range(0)), clock);
    const QByteArray stream = benchPollAnswers(engine->icomAddress(), 100);
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += 64)
            engine->newDataFromTrx(stream.mid(at, 64));
    }
    state.SetItemsProcessed(state.iterations() * 100 * kBenchRepliesPerCycle);
    state.SetLabel(kBenchModels[state.range(0)]);
}
BENCHMARK(BM_DecodePollStream)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A dial turn: the radio's 00 report until the logging window hears it.
void BM_TransceiveReportToNotification(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = benchEngine(int(state.range(0)), clock);
    QObject observer;
    double heard = 0.0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::NewFrequencyFromTrx,
                                                              [&](const QVariant &v) { heard = v.toDouble(); });
    int i = 0;
    for (auto _ : state) {
        const double kHz = 14000.0 + (++i % 1000) * 0.01;
        engine->newDataFromTrx(
            rig::civ::frame(0x00, engine->icomAddress(), QByteArray(1, 0x00) + *rig::civ::qrgToBCD(kHz, 5)));
        if (heard != kHz)
            state.SkipWithError("the report did not arrive");
    }
    state.SetLabel(kBenchModels[state.range(0)]);
}
BENCHMARK(BM_TransceiveReportToNotification)
    ->DenseRange(0, 3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One poll cycle on the main thread, and its frames against the line.
void BM_PollCycle(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = benchEngine(int(state.range(0)), clock);
    engine->newDataFromTrx(benchPollAnswers(engine->icomAddress(), 1));
    qsizetype frames = 0, bytes = 0;
    for (auto _ : state) {
        engine->pollTrx();
        frames = qsizetype(engine->queuedFrames().size());
        bytes = 0;
        for (const QByteArray &f : engine->queuedFrames())
            bytes += f.size();
        while (!engine->queuedFrames().empty())
            engine->sendDataToTrx();
    }
    // Plus the meter reads of one cycle period (5 a second, the IC-705's 1.2 s cycle 6).
    const double periodS = engine->pollIntervalMs() / 1000.0;
    const double meterFrames = periodS / (engine->meterIntervalMs() / 1000.0);
    const double lineBytes = double(bytes) + meterFrames * 6.0;
    state.counters["frames"] = double(frames) + meterFrames;
    state.counters["bytes"] = lineBytes;
    // 10 bits a byte on the line; the radio's answers travel the other way.
    for (const int baud : {9600, 19200, 115200})
        state.counters["load" + std::to_string(baud)] = lineBytes * 10.0 / (baud * periodS);
    state.SetLabel(kBenchModels[state.range(0)]);
}
BENCHMARK(BM_PollCycle)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
