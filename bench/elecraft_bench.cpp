// The Elecraft engines on the main thread. K4: replies a K4 sends with its
// automatic reports on (frequencies, S-meters, TX meters, modes, passbands,
// display settings, decoded text), cut into network-sized chunks, through the
// framing and the reply parser (items are replies per second); and the
// reply parser alone on whole replies.
#include "BenchMain.h"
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

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
