// The CW keyer's turn-around: how long from the keyer's byte to the engine's
// next write. BM_EchoToNextCallCharacter runs over a pseudo-terminal against
// the Winkey fake: the fake echoes a call character, the time runs until the
// next character has arrived at the fake (what paces a contest call).
// BM_StatusToNextChunk is the engine's own share: a status byte in, the next
// chunk of a long text out. Median and p99 are counters in microseconds.
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <optional>
#include <vector>

#include "BenchMain.h"
#include "platform/SerialPortManager.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/CW.h"
#include "rig/keyer/WinkeyChannel.h"
#include "support/radio/FakeWinkey.h"

using namespace tvk;

namespace {

// A call field that never ends.
struct EndlessCall : rig::keyer::CwContestDelegate {
    void newStatus(int) override {}
    void newSpeed(int) override {}
    void characterSent(const QString &) override {}
    void rttyCharacterSent(const QString &) override {}
    // The position is ignored, so position 0 and position 400 both give "A" and the result is
    // never empty; the call cannot run out however long the loop lasts.
    std::optional<QString> characterForCallPosition(int) override { return QStringLiteral("A"); }
    void fullCallSent(const QString &) override {}
    void paddleBreakIn() override {}
};

// Keeps the callback that is registered with it, so the benchmark can hand in keyer bytes by a
// plain function call, and counts writes without looking at their content. The callback is empty
// until setWinkeyDelegate has run, and calling an empty std::function throws.
struct CountingChannel : rig::keyer::WinkeyChannel {
    std::function<void(const QByteArray &)> receiver;
    qint64 writes = 0;
    void setInUseForCw(bool) override {}
    void setWinkeyDelegate(std::function<void(const QByteArray &)> r) override { receiver = std::move(r); }
    void sendWinkey(const QByteArray &) override { ++writes; }
};

// Sorts the caller's vector in place, so the order in which the samples were taken is gone
// afterwards.
void keyerBenchReport(benchmark::State &state, std::vector<double> &micros)
{
    std::sort(micros.begin(), micros.end());
    // With no samples, size() - 1 would wrap to a huge unsigned value and the lookups below would
    // read outside the vector.
    if (micros.empty())
        return;
    // For 500 samples the median is index 250, the upper of the two middle values, and p99 is
    // index 500 * 99 / 100 = 495.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_EchoToNextCallCharacter(benchmark::State &state)
{
    auto &d = platform::UserDefaults::standard();
    test::FakeWinkey fake(31);
    fake.servePty();
    d.setInteger(QStringLiteral("CwInterfaceIdx"), 1);
    d.setString(QStringLiteral("CwWinkeyPortName"), fake.slavePath());
    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    rig::keyer::CW cw(clock, &ports);
    EndlessCall contest;
    cw.setContestDelegate(&contest);
    cw.start();
    clock.advance(900);
    QElapsedTimer wait;
    wait.start();
    // This wait and the one for the first buffered character share one stopwatch, so together they
    // get about 3 s. Events must be processed here, as nothing else runs the event loop.
    while (!fake.commands.contains(QStringLiteral("02 00")) && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    cw.startCallWithCharacter(QStringLiteral("A"), QString(), QString());
    while (fake.buffer.isEmpty() && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);

    std::vector<double> micros;
    QElapsedTimer t;
    for (auto _ : state) {
        const qsizetype before = fake.textHeard.size();
        t.start();
        fake.keyNext();
        // The text heard grows when the next character arrives, which ends the wait. After 1 s the
        // wait ends anyway, and that sample is recorded as about 1,000,000 microseconds.
        while (fake.textHeard.size() == before && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        micros.push_back(t.nsecsElapsed() / 1000.0);
    }
    keyerBenchReport(state, micros);
}
BENCHMARK(BM_EchoToNextCallCharacter)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StatusToNextChunk(benchmark::State &state)
{
    platform::UserDefaults::standard().setInteger(QStringLiteral("CwInterfaceIdx"), 2);
    rig::ManualScheduler clock;
    CountingChannel router;
    rig::keyer::CW cw(clock);
    // The hook hands out the address of a local. The channel is declared before the engine and so
    // is destroyed after it.
    cw.hooks().router = [&router](bool) { return &router; };
    cw.start();
    router.receiver(QByteArray(1, char(31)));
    router.receiver(QByteArray(1, char(0x8A)));
    const QByteArray text = "CQ CQ TEST DE DL1ABC <WPM +4>DL1ABC<WPM 0> TEST ";
    const QByteArray status(1, char(0xC0));
    std::vector<double> micros;
    QElapsedTimer t;
    for (auto _ : state) {
        // The refill comes before the stopwatch starts, so its cost stays out of the median and
        // p99, though not out of the library's own time per iteration.
        if (cw.sendBuffer().size() < 16)
            cw.sendTextToInterface(text);
        const qint64 before = router.writes;
        t.start();
        router.receiver(status);
        micros.push_back(t.nsecsElapsed() / 1000.0);
        benchmark::DoNotOptimize(router.writes - before);
    }
    keyerBenchReport(state, micros);
}
BENCHMARK(BM_StatusToNextChunk)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
