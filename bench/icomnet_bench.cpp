// The Icom network link where users wait: a CI-V question and its answer
// over the streams to the fake network radio on 127.0.0.1 (median and p99
// in microseconds), packing and splitting the audio of two radios at 48 kHz
// (share of one core), and the slowest answer to a retransmit request (the
// packet sought is the oldest of a full history, or not there at all).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <vector>

#include "BenchMain.h"
#include "rig/core/icomnet/ControlStream.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomNetRadio.h"

using namespace tvk;
using namespace tvk::rig::icomnet;

namespace {

struct BenchCivSink : ControlStreamDelegate {
    QByteArray civ;
    bool serialUp = false;
    void newDataFromTrx(const QByteArray &b) override { civ += b; }
    void streamIsConnected(const QString &name, bool up) override
    {
        if (name == u"Serial")
            serialUp = up;
    }
    void loginFailed(const QString &) override {}
};

void BM_CivRoundTrip(benchmark::State &state)
{
    QFile table(QStringLiteral(":/icom-network-credential-table.txt"));
    table.open(QIODevice::ReadOnly);
    test::FakeCivRadio civ;
    test::FakeIcomNetRadio radio(civ, QStringLiteral("op"), QStringLiteral("secret"), table.readAll());
    if (!radio.listen()) {
        state.SkipWithError("fake radio cannot listen");
        return;
    }
    rig::ManualScheduler clock;
    BenchCivSink sink;
    ControlStream stream(sink, clock, QStringLiteral("127.0.0.1"), radio.port(test::FakeIcomNetRadio::Control),
                         radio.port(test::FakeIcomNetRadio::Serial), radio.port(test::FakeIcomNetRadio::Audio),
                         QStringLiteral("op"), QStringLiteral("secret"));
    stream.setLocalPorts({0, 0, 0});
    stream.start();
    QElapsedTimer wait;
    wait.start();
    while (!sink.serialUp && wait.elapsed() < 5000) {
        clock.advance(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!sink.serialUp) {
        state.SkipWithError("no connection to the fake radio");
        return;
    }
    const QByteArray ask = QByteArray::fromHex("fefe94e003fd");
    std::vector<double> micros;
    QElapsedTimer t;
    for (auto _ : state) {
        sink.civ.clear();
        t.start();
        stream.sendDataToTrx(ask);
        while (!sink.civ.endsWith(char(0xFD)) && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        micros.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    stream.disconnectRadio();
}
BENCHMARK(BM_CivRoundTrip)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One iteration: 20 ms of audio for two radios, sent (16-bit) and received
// (main and sub receiver, long and short part).
void BM_AudioTwoRadiosPer20ms(benchmark::State &state)
{
    const QByteArray local = QByteArray::fromHex("00010002"), remote = QByteArray::fromHex("0a0b0c0d");
    const QByteArray samples(1920, '\x21');
    AudioPacker packers[2];
    const QByteArray longPart = audioPacket(AudioPrefix::Long16, local, remote, 0, samples.left(1364));
    const QByteArray shortPart = audioPacket(AudioPrefix::Short16, local, remote, 1, samples.left(556));
    qint64 bytes = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (auto &p : packers) {
            for (const QByteArray &pkt : p.add(samples, false, local, remote))
                bytes += pkt.size();
            for (const QByteArray *pkt : {&longPart, &shortPart}) {
                const auto ch = splitReceivedAudio(*pkt, true, false);
                benchmark::DoNotOptimize(ch);
            }
        }
    }
    // 20 ms of sound per iteration: the share of one core that keeps up with it.
    const double perIterationNs = double(clock.nsecsElapsed()) / double(std::max<qint64>(1, state.iterations()));
    state.counters["core_percent"] = perIterationNs / 20e6 * 100.0;
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AudioTwoRadiosPer20ms)->Unit(benchmark::kMicrosecond);

void BM_RetransmitLookupWorstCase(benchmark::State &state)
{
    const QByteArray local = QByteArray::fromHex("00010002"), remote = QByteArray::fromHex("0a0b0c0d");
    TransmitHistory history;
    quint16 oldest = 0;
    for (int i = 0; i < kHistoryLimit; ++i)
        history.sendTracked(QByteArray(1388, '\x01'), [&](const QByteArray &sent) {
            if (i == 0)
                oldest = readU16LE(sent, 6);
        });
    const quint16 wanted = state.range(0) ? oldest : quint16(oldest - 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.resendFor(wanted, local, remote));
}
BENCHMARK(BM_RetransmitLookupWorstCase)->Arg(1)->Arg(0)->ArgNames({"held"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
