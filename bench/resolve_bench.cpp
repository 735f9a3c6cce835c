// Call resolution over the real calls of MASTER.SCP on the shipped country
// database: cached lookups (the answer a resolver keeps per call) and
// uncached ones (dated lookups, which always go to the data).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "platform/CredentialStore.h"
#include "reference/DXCCModel.h"

using namespace tvk::reference;

namespace {

const std::vector<QString> &masterCalls()
{
    static const std::vector<QString> calls = [] {
        std::vector<QString> out;
        QFile f(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n')) {
                const QByteArray t = line.trimmed();
                if (t.size() >= 3 && !t.startsWith('#'))
                    out.push_back(QString::fromLatin1(t));
            }
        }
        return out;
    }();
    return calls;
}

// One lookup per iteration, going round the calls.
template <class Resolve>
void resolveInTurn(benchmark::State &state, const std::vector<QString> &calls, Resolve resolve)
{
    size_t i = 0;
    qint64 sum = 0;
    for (auto _ : state) {
        sum += resolve(calls[i]);
        if (++i == calls.size())
            i = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// Undated lookups of calls the resolver answered before. The cache keeps up
// to 5,001 calls, so the set is 5,000 calls spread over the whole file.
void BM_ResolveCached(benchmark::State &state)
{
    const auto &all = masterCalls();
    if (all.empty()) {
        state.SkipWithError("MASTER.SCP not found");
        return;
    }
    std::vector<QString> calls;
    const size_t step = std::max<size_t>(1, all.size() / 5000);
    for (size_t i = 0; i < all.size() && calls.size() < 5000; i += step)
        calls.push_back(all[i]);
    DXCCModel m;
    for (const QString &c : calls)
        m.getDXCC(c);
    resolveInTurn(state, calls, [&](const QString &call) { return m.getDXCC(call).adif; });
}
BENCHMARK(BM_ResolveCached);

// Dated lookups of every call of the file: no cache, the whole resolution each time.
void BM_ResolveUncached(benchmark::State &state)
{
    const auto &calls = masterCalls();
    if (calls.empty()) {
        state.SkipWithError("MASTER.SCP not found");
        return;
    }
    DXCCModel m;
    const QDateTime when = QDateTime::currentDateTimeUtc();
    resolveInTurn(state, calls, [&](const QString &call) { return m.getDXCC(call, when).adif; });
}
BENCHMARK(BM_ResolveUncached);

// Undated lookups of every call once per pass, as a stream of spots would
// bring them: nearly every call misses the cache and is stored.
void BM_ResolveFirstSight(benchmark::State &state)
{
    const auto &calls = masterCalls();
    if (calls.empty()) {
        state.SkipWithError("MASTER.SCP not found");
        return;
    }
    DXCCModel m;
    resolveInTurn(state, calls, [&](const QString &call) { return m.getDXCC(call).adif; });
}
BENCHMARK(BM_ResolveFirstSight);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment environment(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
