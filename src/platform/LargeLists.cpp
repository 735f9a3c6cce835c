#include "platform/LargeLists.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace tvk::platform {

void adviseHugePages(const void *begin, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

void populatePages(void *begin, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

void inSlices(qsizetype count, qsizetype minSlice, const std::function<void(qsizetype, qsizetype)> &work)
{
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

} // namespace tvk::platform
