// Decoding radio answers as they arrive: CI-V frames cut from a byte stream
// and read by the Icom driver, and Kenwood ASCII answers read by its driver.
// Items are frames (answers) per second.
#include "BenchMain.h"
#include "rig/core/CivCodec.h"
#include "rig/core/Icom.h"
#include "rig/core/Kenwood.h"

using namespace tvk;

namespace {

// Gives more frames than asked for: each fourth frequency frame is followed by a second, fixed
// one, so 10000 yields 12500. Frequencies climb from 14000.0 in steps of 0.1 kHz and start over
// after 350.
QByteArray civStream(int frames)
{
    QByteArray s;
    for (int i = 0; i < frames; ++i) {
        const double kHz = 14000.0 + (i % 350) * 0.1;
        s += rig::civ::frame(0xE0, 0x94, QByteArray("\x03", 1) + *rig::civ::qrgToBCD(kHz, 5));
        if (i % 4 == 3)
            s += QByteArray::fromHex("FEFEE0940401FD");
    }
    return s;
}

// Cuts by byte count without regard to frame ends, so the driver has to keep a partial frame until
// the next call. The last piece may be shorter; chunk must be above zero or the loop would not
// advance.
void feedInChunks(auto &driver, const QByteArray &stream, int chunk)
{
    for (qsizetype at = 0; at < stream.size(); at += chunk)
        driver.newDataFromTrx(stream.mid(at, chunk));
}

void BM_CivCutOnly(benchmark::State &state)
{
    const QByteArray stream = civStream(10000);
    const qint64 frames = 10000 + 2500;
    for (auto _ : state) {
        // A fresh splitter per iteration, so no bytes carry over from the pass before.
        rig::civ::CivFrameSplitter s;
        qsizetype n = 0;
        for (qsizetype at = 0; at < stream.size(); at += 64)
            n += s.append(stream.mid(at, 64)).size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_CivCutOnly)->Unit(benchmark::kMillisecond);

void BM_CivCutAndDecode(benchmark::State &state)
{
    // Stored before the driver is created and initialised, so the name is already there if either
    // step reads it.
    platform::UserDefaults::standard().setString(QStringLiteral("TrxName"), QStringLiteral("IC-7300"));
    rig::ManualScheduler clock;
    rig::Icom icom(1, clock);
    icom.initAsNumber(1);
    const QByteArray stream = civStream(10000);
    for (auto _ : state)
        feedInChunks(icom, stream, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * 12500);
}
BENCHMARK(BM_CivCutAndDecode)->Arg(16)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_KenwoodAnswers(benchmark::State &state)
{
    platform::UserDefaults::standard().setString(QStringLiteral("TrxName"), QStringLiteral("TS-590SG"));
    rig::ManualScheduler clock;
    rig::Kenwood kenwood(1, clock);
    kenwood.initAsNumber(1);
    QByteArray stream;
    // An FA answer has 14 characters and each fourth is followed by the 4 of MD2;, so four rounds
    // make 60. The first 64-byte piece therefore ends inside the fifth FA answer, after "FA00".
    for (int i = 0; i < 10000; ++i)
        stream += QStringLiteral("FA%1;").arg(14000000 + i * 10, 11, 10, QLatin1Char('0')).toLatin1() +
                  (i % 4 == 3 ? QByteArray("MD2;") : QByteArray());
    for (auto _ : state)
        feedInChunks(kenwood, stream, 64);
    state.SetItemsProcessed(state.iterations() * 12500);
}
BENCHMARK(BM_KenwoodAnswers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
