// Reading the microHAM router's line: CAT answers, WinKey echoes and
// CONTROL answers decoded from chunks as the serial port delivers them.
// Bytes per second of router traffic.
#include "BenchMain.h"
#include "rig/keyer/MicroHamFrames.h"

using namespace tvk;

namespace {

QByteArray microHamRouterStream(int sequences)
{
    namespace mh = rig::keyer::microham;
    QByteArray s;
    for (int i = 0; i < sequences; ++i) {
        s += mh::encodeCat(quint8(0xFE - (i % 7)));
        if (i % 8 == 0)
            s += QByteArray::fromHex("09808085 40808080 48808095");
        if (i % 64 == 0) {
            // A keep-alive answer, one CONTROL byte per sequence.
            s += QByteArray::fromHex("00808080 408080fe 00808080 418080fe");
        }
    }
    return s;
}

void BM_MicroHamDecode(benchmark::State &state)
{
    const QByteArray stream = microHamRouterStream(100000);
    const int chunk = int(state.range(0));
    qint64 cat = 0;
    for (auto _ : state) {
        rig::keyer::MicroHamDecoder decoder;
        decoder.onCat = [&cat](const QByteArray &b) { cat += b.size(); };
        decoder.onWinkey = [&cat](quint8) { ++cat; };
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            decoder.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(chunk, stream.size() - at)));
    }
    benchmark::DoNotOptimize(cat);
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_MicroHamDecode)->Arg(7)->Arg(64)->Arg(4096);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
