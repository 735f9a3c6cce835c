// Icom memory transfers: all 107 IC-9700 channels of a band encoded and
// decoded, the largest IC-7300 set saved and loaded, and the run times of the
// scheduler against its pacing (the 101-channel read on the run clock), the
// band-stack and edge sets saved and loaded with their gate, D-STAR reports
// into the monitor's full lists, the IC-9700's band and satellite memory sets
// saved and loaded, and its satellite write run built; the IC-705: 100 CSV
// rows imported and a group of 100 saved and loaded.
#include "BenchMain.h"
#include "rig/core/Scheduler.h"
#include "rig/icom/IcomDstar.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/Ic705MemoryCsv.h"
#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomBandStacks.h"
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
        auto back = memorySetFromData<Memory7k3>(data);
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

QList<Memory9k7> band9700(int n, qint64 band)
{
    QList<Memory9k7> list;
    for (int c = 1; c <= n; ++c) {
        Memory9k7 m;
        m.bandIndex = band;
        m.channel = c;
        m.isClear = false;
        m.frequencyA = 435000.0 + c * 12.5;
        m.frequencyB = 145900.0 + c;
        m.name = QStringLiteral("RPT%1").arg(c);
        m.csUR1 = QStringLiteral("CQCQCQ");
        list << m;
    }
    return list;
}

// The IC-9700's 107-channel band set (range 0) and 99 satellite memories (1).
void BM_Set9700SaveAndLoad(benchmark::State &state)
{
    const int band = state.range(0) ? 0 : 2;
    const QList<Memory9k7> list = band9700(band ? 107 : 99, band);
    for (auto _ : state) {
        auto back = memorySet9700FromData(memorySet9700Data(list), band);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_Set9700SaveAndLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// All 99 satellite memories (both halves) as one write run.
void BM_Write9700SatRun(benchmark::State &state)
{
    const QList<Memory9k7> list = band9700(99, 0);
    for (auto _ : state) {
        auto run = writeMemoriesRun9700(0xA2, list, true);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_Write9700SatRun)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_RunTimeAgainstPacing)->Args({101, 20})->Args({107, 30})->Args({99, 50})->Args({33, 20})->Args({52, 20})->Args({9, 100})->Unit(benchmark::kMillisecond);

// D-STAR reports into lists already at their cap of 1,000 rows: a header
// (appended, the oldest dropped), a message of a station not yet listed (the
// whole list searched for a repeat) and a position of a listed station.
QByteArray dvPadded(const QByteArray &text, int width) { return text + QByteArray(width - int(text.size()), ' '); }

void BM_DstarInsertAtCap(benchmark::State &state)
{
    using namespace tvk::rig::icom;
    const QDateTime now = QDateTime::currentDateTime();
    const auto header = [](int i) {
        return QByteArray::fromHex("2000010000") + dvPadded("DL" + QByteArray::number(i), 8) + dvPadded("", 4)
               + dvPadded("CQCQCQ", 8) + dvPadded("DB0XYZ B", 8) + dvPadded("DB0XYZ G", 8);
    };
    const auto message = [](int i) {
        return QByteArray::fromHex("200101") + dvPadded("QRV " + QByteArray::number(i), 20)
               + dvPadded("DL" + QByteArray::number(i), 8) + dvPadded("", 4);
    };
    const auto position = [](int i) {
        QByteArray p = QByteArray::fromHex("20030100") + dvPadded("DL" + QByteArray::number(i), 9)
                       + QByteArray::fromHex("0000" "4807404001001134560001005234000245000120");
        return p + QByteArray(46 - int(p.size()), char(0));
    };
    DvRecordLists lists;
    for (int i = 0; i < DvRecordLists::kMaxRows; ++i) {
        lists.add(*parseDvReport(header(i), now));
        lists.add(*parseDvReport(message(i), now));
        lists.add(*parseDvReport(position(i), now));
    }
    int n = DvRecordLists::kMaxRows;
    for (auto _ : state) {
        lists.add(*parseDvReport(header(n), now));
        lists.add(*parseDvReport(message(n), now));
        lists.add(*parseDvReport(position(n % DvRecordLists::kMaxRows + DvRecordLists::kMaxRows / 2), now));
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_DstarInsertAtCap)->Unit(benchmark::kMicrosecond);

} // namespace

void BM_BandStackAndEdgeSetsSaveAndLoad(benchmark::State &state)
{
    QList<QList<MemoryBSR_2>> regs;
    for (int reg = 1; reg <= 3; ++reg) {
        QList<MemoryBSR_2> l = blankRegisterList<MemoryBSR_2>();
        for (MemoryBSR_2 &r : l)
            r.frequency = 1800.0 + r.xBand * 2000.0 + reg;
        regs << l;
    }
    QList<ScopeFixedEdges> edges = blankEdgeList(IcomModel::IC7300);
    for (ScopeFixedEdges &e : edges)
        e.frequencyArray = {1800, 1850, 1850, 1900, 1900, 1950, 1950, 1999};
    for (auto _ : state) {
        const auto r = bandStackSet7610FromData(bandStackSetData(regs));
        const auto e = edgeSetFromData(IcomModel::IC7300, edgeSetData(edges));
        benchmark::DoNotOptimize(r.value);
        benchmark::DoNotOptimize(e.value);
    }
}
BENCHMARK(BM_BandStackAndEdgeSetsSaveAndLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
