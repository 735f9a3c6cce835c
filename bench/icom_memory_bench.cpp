// Icom memory transfers: all 107 IC-9700 channels of a band encoded and
// decoded, the largest IC-7300 set saved and loaded, and the run times of the
// scheduler against its pacing (the 101-channel read on the run clock); the
// IC-705: 100 CSV rows imported and a group of 100 saved and loaded.
#include "BenchMain.h"
#include "rig/core/Scheduler.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/Ic705MemoryCsv.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemorySet.h"
#include "rig/memories/IcomRunScheduler.h"

using namespace tvk;
using namespace tvk::rig::memories;

namespace {

void BM_Encode107Decode107(benchmark::State &state)
{
    QList<Memory9k7> list;
    for (int c = 1; c <= 107; ++c) {
        Memory9k7 m;
        m.bandIndex = 1;
        m.channel = c;
        m.isClear = false;
        m.frequencyA = 144000.0 + c * 12.5;
        m.modeIdxA = 5;
        m.name = QStringLiteral("CH%1").arg(c);
        list << m;
    }
    for (auto _ : state) {
        int decoded = 0;
        for (const Memory9k7 &m : list) {
            const QByteArray f = *writeMemoryFrame9700(0xA2, m);
            // The radio's answer carries the same bytes as the write.
            if (memoryFromReply9700(f.mid(4, f.size() - 5)))
                ++decoded;
        }
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_Encode107Decode107)->Unit(benchmark::kMicrosecond);

void BM_SetSaveAndLoad(benchmark::State &state)
{
    QList<Memory7k3> list;
    for (int c = 1; c <= 101; ++c) {
        Memory7k3 m;
        m.channel = c;
        m.isClear = false;
        m.split = c % 2;
        m.frequencyA = 7000.0 + c;
        m.frequencyB = 7010.0 + c;
        m.name = QStringLiteral("MEM%1").arg(c).leftJustified(10);
        list << m;
    }
    for (auto _ : state) {
        const QByteArray data = memorySetData(list);
        auto back = memorySetFromData(data, list);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SetSaveAndLoad)->Unit(benchmark::kMillisecond);

// The IC-705's CSV import: a header and 100 full channel lines.
void BM_Ic705Csv100Rows(benchmark::State &state)
{
    QStringList lines;
    QStringList head{QStringLiteral("Group No"), QStringLiteral("Group Name")};
    for (int i = 2; i < ic705::kCsvFields; ++i)
        head << QStringLiteral("Field %1").arg(i);
    lines << head.join(u';');
    for (int c = 0; c < 100; ++c)
        lines << QStringLiteral("1;Local;%1;RPT %1;SEL1;145,%2;DUP-;0.6;FM;OFF;1;TONE;88.5Hz;88.5Hz;023;BOTH N;OFF;0;"
                                "CQCQCQ;DB0ABC B;DB0ABC G;ON;439,%2;DUP+;7.6;DV;ON;2;TSQL;123.0Hz;123.0Hz;754;TN-RR;"
                                "DSQL;12;CQCQCQ;DB0XYZ B;DB0XYZ G")
                     .arg(c)
                     .arg(c * 125, 4, 10, QLatin1Char('0'));
    const QString text = lines.join(QStringLiteral("\r\n"));
    for (auto _ : state) {
        QList<Memory9k7> list(100);
        const ic705::CsvImport r = ic705::importCsv(text, list);
        if (r.rows != 100)
            state.SkipWithError("rows");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_Ic705Csv100Rows)->Unit(benchmark::kMillisecond);

// The largest IC-705 list (a group of 100 channels) saved and loaded.
void BM_Ic705GroupSaveAndLoad(benchmark::State &state)
{
    ic705::Ic705MemoryBook book;
    for (Memory9k7 &m : book.groupList()) {
        m.isClear = false;
        m.split = true;
        m.frequencyA = 145000.0 + m.channel;
        m.name = QStringLiteral("MEM%1").arg(m.channel);
        m.csUR1 = QStringLiteral("CQCQCQ");
    }
    for (auto _ : state) {
        const QByteArray data = ic705::memoryListData(book.groupList());
        auto back = ic705::memoryListFromData(data, ic705::kChannels);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_Ic705GroupSaveAndLoad)->Unit(benchmark::kMillisecond);

class NullQueue : public rig::IcomSendQueue {
public:
    void addDataToSend(const QByteArray &) override { ++frames; }
    void addDataToSendNow(const QByteArray &) override { ++frames; }
    void breakPoll_2(bool) override {}
    bool isPollBroken() const override { return false; }
    void sendDataToTrx() override {}
    quint8 icomAddress() const override { return 0x94; }
    int frames = 0;
};

// Run time on the run clock (ms) of a read of N channels at a pacing.
void BM_RunTimeAgainstPacing(benchmark::State &state)
{
    const int n = int(state.range(0)), pace = int(state.range(1));
    qint64 runMs = 0;
    for (auto _ : state) {
        rig::ManualScheduler clock;
        NullQueue q;
        IcomRunScheduler runs(q, clock);
        IcomRun run;
        run.paceMs = pace;
        for (int c = 1; c <= n; ++c)
            run.frames << readMemoryFrameHf(0x94, c);
        qint64 lastSent = 0;
        run.sent = [&](int) { lastSent = clock.nowMs(); };
        runs.start(std::move(run));
        while (runs.busy())
            clock.advance(1);
        runMs = lastSent;
    }
    state.counters["run_ms"] = double(runMs);
    state.counters["floor_ms"] = double((n - 1) * pace);
}
BENCHMARK(BM_RunTimeAgainstPacing)->Args({101, 20})->Args({107, 30})->Args({99, 50})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
