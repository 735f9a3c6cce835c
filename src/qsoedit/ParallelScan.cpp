/*
 * Splits a list into even, adjacent slices, works on them in parallel and puts the results
 * together in list order. No lock is needed, because each thread writes only to its own hit list
 * or its own range of the output.
 */
#include "qsoedit/ParallelScan.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace tvk::qsoedit {

namespace {

constexpr qsizetype kSlice = 32768;

int threadsFor(qsizetype n)
{
    // Rounded up: 100000 items give 4 slices, so at most 4 threads. An empty list or an unknown
    // core count still gives 1.
    return std::max(1, std::min(QThread::idealThreadCount(), int((n + kSlice - 1) / kSlice)));
}

template <class F> void onAllCores(int threads, F work)
{
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    // The caller takes slice 0 itself and then joins the others, so captured references outlive
    // the threads.
    work(0);
    for (auto &th : pool)
        th.join();
}

} // namespace

QVector<qsizetype> matchingPositions(const logbook::QsoList &all,
                                     const std::function<bool(const logbook::QsoClass &)> &condition)
{
    const qsizetype n = all.size();
    const int threads = threadsFor(n);
    std::vector<QVector<qsizetype>> hits(static_cast<size_t>(threads));
    onAllCores(threads, [&](int t) {
        for (qsizetype i = n * t / threads, end = n * (t + 1) / threads; i < end; ++i)
            if (condition(all[i]))
                hits[size_t(t)].append(i);
    });
    QVector<qsizetype> out;
    for (const auto &h : hits)
        out += h;
    return out;
}

logbook::QsoList qsosAt(const logbook::QsoList &all, const QVector<qsizetype> &positions)
{
    const qsizetype n = positions.size();
    logbook::QsoList out(n, logbook::QsoClass::blank());
    logbook::QsoClass *dst = out.data();  // detached once, before the threads write
    const int threads = threadsFor(n);
    onAllCores(threads, [&](int t) {
        for (qsizetype k = n * t / threads, end = n * (t + 1) / threads; k < end; ++k)
            dst[k] = all[positions[k]];
    });
    return out;
}

} // namespace tvk::qsoedit
