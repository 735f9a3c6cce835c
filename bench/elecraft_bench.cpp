// The Elecraft engines on the main thread. K4: replies a K4 sends with its
// automatic reports on (frequencies, S-meters, TX meters, modes, passbands,
// display settings, decoded text), cut into network-sized chunks, through the
// framing and the reply parser (items are replies per second); and the
// reply parser alone on whole replies. K4 panadapter: frames cut from the
// stream, the per-packet work of a window, and the four streams at the radio's
// rate into open windows (processor share, longest main-thread stall, memory
// per window). K3: decoding the replies of a poll cycle and auto-information
// reports (goal at least 1 M replies/s), and assembling a P3 screen capture
// that arrives in random chunks (goal at most 1 ms a capture).
#include <benchmark/benchmark.h>

#include "BenchWidgetMain.h"
#include "rig/elecraft/K3Engine.h"
#include "rig/elecraft/K4Engine.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "platform/UserDefaults.h"
#include "rig/scope/K4PanadapterView.h"
#include "rig/scope/K4_Panadapter.h"
#include "rig/scope/ui/K4PanadapterWindows.h"
#include "support/radio/FakeK4Panadapter.h"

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

namespace {

using tvk::rig::scope::K4_PA_Packet;
using tvk::rig::scope::K4FrameParser;
using tvk::test::FakeK4Panadapter;

QByteArray k4FramesOf(int count)
{
    QByteArray all;
    for (int i = 0; i < count; ++i)
        all += FakeK4Panadapter::syntheticFrame(quint8(i), "ABYZ"[i % 4], 48000, 14074000);
    return all;
}

// Frames as the socket hands them over: reads of one TCP segment.
void BM_K4PanadapterFrames(benchmark::State &state)
{
    const QByteArray bytes = k4FramesOf(64);
    K4FrameParser parser;
    qint64 frames = 0;
    const auto sink = [&](std::shared_ptr<K4_PA_Packet> p) {
        benchmark::DoNotOptimize(p->sequenceNumber);
        ++frames;
    };
    for (auto _ : state) {
        for (qsizetype at = 0; at < bytes.size(); at += 1448)
            parser.append(bytes.constData() + at, std::min<qsizetype>(1448, bytes.size() - at), sink);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_K4PanadapterFrames);

// One packet to trace values for a 2100-pixel window (whole band, 2048 values).
void BM_K4PanadapterSweep(benchmark::State &state)
{
    K4_PA_Packet packet;
    K4FrameParser::decode(FakeK4Panadapter::syntheticFrame(0, 'A', 48000, 14074000).constData(), packet);
    tvk::rig::scope::K4PanSnapshot snap;
    snap.windowWidth = double(state.range(0));
    for (auto _ : state) {
        K4_PA_Packet p = packet;
        benchmark::DoNotOptimize(tvk::rig::scope::k4MakeSweep(p, snap));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_K4PanadapterSweep)->Arg(300)->Arg(2100);

long k4RssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

double k4CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The four streams at 30 packets a second into two large windows of 2100
// pixels and the two mini windows, all in this process (the fake included).
void BM_K4PanadapterFourStreams(benchmark::State &state)
{
    for (auto _ : state) {
        FakeK4Panadapter fake;
        fake.listen();
        auto &prefs = tvk::platform::UserDefaults::standard();
        prefs.setString(QStringLiteral("TrxTcpHost"), QStringLiteral("127.0.0.1"));
        prefs.setInteger(QStringLiteral("TrxTcpPort"), fake.port() - 1);
        tvk::rig::scope::ui::K4PanadapterWindows radio(1);
        const auto wait = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        for (int i = 0; i < 64; ++i)  // the fake's band, made before measuring
            FakeK4Panadapter::syntheticFrame(quint8(i), 'A', 48000, 14074000);
        const long before = k4RssKb();
        for (int s : {1, 2}) {
            radio.open(s);
            radio.window(s)->resize(2100, 600);
        }
        fake.setRate(30);
        wait(2000);  // rings and trace paths at their size
        const long twoLarge = k4RssKb();
        for (int s : {3, 4})
            radio.open(s);
        wait(1000);

        // A 2 ms timer on the main thread: its longest late arrival is the stall.
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.elapsed(), longest = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last - 2);
            last = now;
        });
        probe.start(2);
        const double cpu0 = k4CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const quint64 shown0 = radio.window(1)->sweepsShown();
        wait(int(state.range(0)) * 1000);
        const double cpu = k4CpuSeconds() - cpu0, seconds = wall.elapsed() / 1000.0;
        probe.stop();
        state.counters["cpu_pct_of_core"] = 100.0 * cpu / seconds;
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["mb_per_large_window"] = (twoLarge - before) / 1024.0 / 2;
        state.counters["packets_per_s_window_A"] = (radio.window(1)->sweepsShown() - shown0) / seconds;
        radio.shutdown();
        wait(300);
    }
}
BENCHMARK(BM_K4PanadapterFourStreams)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::WidgetBenchEnvironment environment(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
