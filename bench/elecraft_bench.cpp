// The Elecraft engines on the main thread. K4: replies a K4 sends with its
// automatic reports on (frequencies, S-meters, TX meters, modes, passbands,
// display settings, decoded text), cut into network-sized chunks, through the
// framing and the reply parser (items are replies per second); and the
// reply parser alone on whole replies. K3: decoding the replies of a poll
// cycle and auto-information reports (goal at least 1 M replies/s), and
// assembling a P3 screen capture that arrives in random chunks (goal at most
// 1 ms a capture).
#include <QRandomGenerator>

#include "BenchMain.h"
#include "rig/elecraft/K3Engine.h"
#include "rig/elecraft/K4Engine.h"

using namespace tvk;

namespace {

QByteArray k4ReportStream(int rounds)
{
    static const char *const kReplies[] = {
        "FA00014074000", "SM07",           "SM$03",          "FB00014076000", "TM010020050015", "MD2",
        "MD$3",          "IS0150",         "BW$0270",        "PA21",          "RA$031",         "NB0211",
        "#SPN50000",     "#SCL70",         "#FXT0",          "TB004HI;A",     "KY0",            "FT1",
        "RO$-0120",      "AP12",           "BN05",           "SD1V040",       "#DSM2",          "AG$030"};
    QByteArray out;
    for (int r = 0; r < rounds; ++r)
        for (const char *reply : kReplies) {
            out += reply;
            out += ';';
        }
    return out;
}

constexpr int kRepliesPerRound = 25;  // "TB004HI;A" is two pieces

void BM_K4ParseReportStream(benchmark::State &state)
{
    rig::ManualScheduler clock;
    rig::elecraft::K4Engine engine(1, clock);
    engine.setLinkWriter([](const QByteArray &) {});
    engine.initAsNumber(1);
    engine.setIsActiveTrx(true);
    const int rounds = 200;
    const QByteArray stream = k4ReportStream(rounds);
    const int chunk = int(state.range(0));
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            engine.newDataFromTrx(stream.mid(at, chunk));
    }
    state.SetItemsProcessed(state.iterations() * rounds * kRepliesPerRound);
}
BENCHMARK(BM_K4ParseReportStream)->Arg(64)->Arg(1460)->Unit(benchmark::kMillisecond);

void BM_K4AnalyseOneCommand(benchmark::State &state)
{
    rig::ManualScheduler clock;
    rig::elecraft::K4Engine engine(1, clock);
    engine.setLinkWriter([](const QByteArray &) {});
    engine.initAsNumber(1);
    const QStringList replies = QString::fromLatin1(k4ReportStream(1)).split(u';', Qt::SkipEmptyParts);
    for (auto _ : state)
        for (const QString &r : replies)
            engine.analyseOneCommand(r);
    state.SetItemsProcessed(state.iterations() * replies.size());
}
BENCHMARK(BM_K4AnalyseOneCommand)->Unit(benchmark::kMicrosecond);

// ---- K3, KX3, KX2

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
