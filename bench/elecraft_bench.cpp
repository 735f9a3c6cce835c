// The Elecraft full-control engines on the main thread. K3: decoding the
// replies of a poll cycle and auto-information reports (items are replies
// per second, goal at least 1 M/s), and assembling a P3 screen capture that
// arrives in random chunks (goal at most 1 ms a capture).
#include <QRandomGenerator>

#include "BenchMain.h"
#include "rig/elecraft/K3Engine.h"

using namespace tvk;

namespace {

// What a K3 answers to one poll cycle and reports on its own.
const char *const kK3Replies[] = {
    "LK0",  "LK$0",   "IC\x40\x51" "000", "DS@@@@@@@@@@",  "TQ0",  "BW0270", "BW$0040", "IS 0650",
    "MD$3", "FA00014025000", "FB00014027000", "NB0", "TB000", "IF00014025000     +00000000000200001 ",
    "FT1",  "MD2",    "PA1",           "RA00",          "KS025"};

void BM_K3ParseReplies(benchmark::State &state)
{
    rig::ManualScheduler clock;
    auto engine = rig::elecraft::makeK3Engine(QStringLiteral("K3"), 1, clock);
    engine->setWriter([](const QByteArray &) {});
    QByteArray stream;
    int replies = 0;
    for (int i = 0; i < 50; ++i)
        for (const char *r : kK3Replies) {
            stream += QByteArray(r) + ';';
            ++replies;
        }
    for (auto _ : state)
        for (qsizetype at = 0; at < stream.size(); at += 64)
            engine->newDataFromTrx(stream.mid(at, 64));
    state.SetItemsProcessed(state.iterations() * replies);
}
BENCHMARK(BM_K3ParseReplies)->Unit(benchmark::kMillisecond);

void BM_P3CaptureAssembly(benchmark::State &state)
{
    QByteArray capture = QByteArray::fromHex("424d360202") +
                         QByteArray(rig::elecraft::P3CaptureAssembler::kTotalBytes - 5, '\x2a');
    QRandomGenerator random(7);
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < capture.size();) {
        const int n = random.bounded(1, 4096);
        chunks << capture.mid(at, n);
        at += n;
    }
    rig::elecraft::P3CaptureAssembler a;
    for (auto _ : state) {
        a.reset();
        for (const QByteArray &c : chunks)
            if (a.append(c) == rig::elecraft::P3CaptureAssembler::Step::ImageReady)
                benchmark::DoNotOptimize(a.image());
    }
    state.counters["chunks"] = double(chunks.size());
}
BENCHMARK(BM_P3CaptureAssembly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
