// What a Commander client's commands cost the main thread: one read's worth
// (64 KiB, the most a connection gets per turn of the event loop) cut into
// commands and answered by the WSJT-X server.
#include "BenchMain.h"

#include "network/CommanderProtocol.h"
#include "network/DxLabTcpServer.h"

using namespace tvk;
using namespace tvk::network;

namespace {

QByteArray commanderRead(const QByteArray &command)
{
    QByteArray read;
    while (read.size() + command.size() <= CommanderListener::kReadBufferBytes)
        read += command;
    return read;
}

void BM_CommanderReadAndAnswer(benchmark::State &state)
{
    const QByteArray read = commanderRead(state.range(0) == 0 ? QByteArray("<command:9>CmdSendTx")
                                                              : QByteArray("<command:10>CmdGetFreq<parameters:0>"));
    DxLabTcpServer server;
    qint64 commands = 0;
    for (auto _ : state) {
        CommanderReader reader;
        QStringList cut;
        reader.append(read, cut);
        for (const QString &c : cut)
            server.handleCommand(1, c);
        commands += cut.size();
    }
    state.SetItemsProcessed(commands);
    state.SetBytesProcessed(qint64(state.iterations()) * read.size());
}
BENCHMARK(BM_CommanderReadAndAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Text that only looks like commands: the reader must stay linear.
void BM_CommanderReaderHostile(benchmark::State &state)
{
    const QByteArray read = QByteArray("<command:").repeated(CommanderListener::kReadBufferBytes / 9);
    for (auto _ : state) {
        CommanderReader reader;
        QStringList cut;
        reader.append(read, cut);
        benchmark::DoNotOptimize(cut);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * read.size());
}
BENCHMARK(BM_CommanderReaderHostile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
