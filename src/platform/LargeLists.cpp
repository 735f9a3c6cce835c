/*
 * Prepares memory for large lists and splits work over threads. The page helpers round a byte
 * range to whole pages before advising the kernel. PageWarmer runs populatePages() on its own
 * thread: follow() names the block and reports progress, run() populates ahead of it in steps, and
 * stop() must come before the block is freed.
 */
#include "platform/LargeLists.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tvk::platform {

void adviseHugePages(const void *begin, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    // Rounds the start up and the end down: 6 MiB beginning at address 3 MiB gives 4 to 8 MiB, two
    // huge pages. A range holding no whole huge page is left alone.
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

bool populatePages(void *begin, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Whole pages only: the parts of the first and last page may belong to others.
    constexpr std::uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
    // A range without a whole page counts as success, since there is nothing to populate.
    return to <= from || madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
    return false;
#endif
}

bool returnFreedMemory()
{
#ifdef __GLIBC__
    return malloc_trim(0) == 1;
#else
    return false;
#endif
}

void inSlices(qsizetype count, qsizetype minSlice, const std::function<void(qsizetype, qsizetype)> &work)
{
    // With 4 cores, count 10 and minSlice 2 this gives 4 slices, bounded at 0, 2, 5, 7 and 10.
    // Neighbours compute their common bound by the same formula, so no item is skipped or done
    // twice.
    const qsizetype slices =
        std::max<qsizetype>(1, std::min<qsizetype>(QThread::idealThreadCount(), count / std::max<qsizetype>(1, minSlice)));
    if (slices == 1) {
        if (count > 0)
            work(0, count);
        return;
    }
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < slices; ++t)
        helpers.emplace_back([&work, t, count, slices] { work(count * t / slices, count * (t + 1) / slices); });
    work(0, count / slices);
    for (std::thread &h : helpers)
        h.join();
}

PageWarmer::~PageWarmer()
{
    {
        std::lock_guard g(m_lock);
        m_quit = true;
        m_block = nullptr;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void PageWarmer::follow(const void *block, std::size_t bytes, std::size_t filled)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // m_followed belongs to the filling thread, so further reports on the same block take no lock
    // and never wait for pages being populated.
    if (block != m_followed) {
        m_followed = block;
        {
            std::lock_guard g(m_lock);
            m_block = static_cast<const char *>(block);
            m_bytes = bytes;
            m_ready = filled;
        }
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    // Relaxed order is enough: the number only steers how far ahead to work and publishes no other
    // data.
    m_filled.store(filled, std::memory_order_relaxed);
    m_wake.notify_one();
#else
    Q_UNUSED(block);
    Q_UNUSED(bytes);
    Q_UNUSED(filled);
#endif
}

void PageWarmer::stop()
{
    // Forgetting the address makes a later block at the same place count as new. Taking the lock
    // then waits out a step in progress.
    m_followed = nullptr;
    std::lock_guard g(m_lock);
    m_block = nullptr;
}

void PageWarmer::run()
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kStep = std::size_t(2) << 20;
    std::unique_lock l(m_lock);
    while (!m_quit) {
        // The target is capped at the block's end, so nothing past it is touched.
        const std::size_t target = std::min(m_bytes, m_filled.load(std::memory_order_relaxed) + kAheadBytes);
        if (!m_block || m_ready >= target) {
            // A wake-up missed between the test and the wait costs only time.
            m_wake.wait_for(l, std::chrono::milliseconds(2));
            continue;
        }
        // The lock is held during a step, so the 2 MiB limit bounds how long stop() or a change of
        // block waits.
        const std::size_t to = std::min(target, m_ready + kStep);
        // After a refusal m_followed stays set, so follow() does not offer this block again and
        // the thread idles until another comes.
        if (!populatePages(const_cast<char *>(m_block) + m_ready, to - m_ready)) {
            m_block = nullptr;  // not offered here: the filling thread faults its pages itself
            continue;
        }
        m_ready = to;
    }
#endif
}

} // namespace tvk::platform
