#pragma once
// Room for lists of many big records (a whole logbook, a whole contest log).
// Memory the process has not touched yet costs one page fault per 4 KiB page
// on first use, and on virtual machines each fault is slow: a list of 200,000
// QSOs spends more time faulting its pages in than filling them. Such lists
// ask the kernel for transparent huge pages, 2 MiB at a time.
#include <QList>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace tvk::platform {

// Asks for huge pages for the whole 2 MiB pages inside [begin, begin + bytes).
// A hint only: nothing happens where the system does not offer them.
void adviseHugePages(const void *begin, std::size_t bytes);

// Has the system give the pages of [begin, begin + bytes) now, so that the
// first writes to them fault nothing; several threads can share the work of
// a large block by each doing a part. A hint only, as adviseHugePages: false
// where the system does not offer it.
bool populatePages(void *begin, std::size_t bytes);

// Runs work(begin, end) over slices of [0, count) on all cores, the calling
// thread taking one slice, and returns when all are done. A count of fewer
// than minSlice stays on the calling thread.
void inSlices(qsizetype count, qsizetype minSlice, const std::function<void(qsizetype, qsizetype)> &work);

// Hands the whole free pages of the allocator's pools (one a thread that
// ever allocated) back to the system. Memory freed after a large piece of
// work often lies between blocks still in use, where the allocator keeps it
// for ever; costs a few milliseconds on a large heap, so it is called after
// such work and off the main thread. Answers whether anything was handed back.
bool returnFreedMemory();

// Makes the pages of a large block ready on a thread of its own, a little
// ahead of the thread that fills the block: the first touch of each page
// costs the kernel's clearing of it, a good part of filling a whole-log list.
// The pages are only faulted in, never written, so the filling thread may
// write to them meanwhile. At most kAheadBytes past what is filled are made
// ready, so a list that ends early holds little memory it does not use.
class PageWarmer {
public:
    static constexpr std::size_t kAheadBytes = std::size_t(32) << 20;
    PageWarmer() = default;
    ~PageWarmer();
    PageWarmer(const PageWarmer &) = delete;
    PageWarmer &operator=(const PageWarmer &) = delete;
    // The block of `bytes` at `block` is filled up to `filled` bytes.
    void follow(const void *block, std::size_t bytes, std::size_t filled);
    // No page of the block is touched once this returns (before it is freed).
    void stop();

private:
    void run();
    std::mutex m_lock;  // held while pages are made ready
    std::condition_variable m_wake;
    const char *m_block = nullptr;  // under m_lock
    std::size_t m_bytes = 0, m_ready = 0;
    bool m_quit = false;
    const void *m_followed = nullptr;  // the filling thread's own
    std::atomic<std::size_t> m_filled{0};
    std::thread m_thread;
};

// Makes room for `count` items at once (a no-op when there is room already)
// and advises huge pages for it when it is large.
template <typename T>
void reserveLarge(QList<T> &list, qsizetype count)
{
    if (count <= list.capacity())
        return;
    list.reserve(count);
    if (std::size_t(count) * sizeof(T) >= (std::size_t(4) << 20))
        adviseHugePages(list.constData(), std::size_t(list.capacity()) * sizeof(T));
}

// Adds a default item to a list that is filled one item at a time and
// answers it for filling in place. Once the full list is large it grows into
// a block that is advised before anything is written to it (realloc would
// copy into plain pages first); the part of a block never written to costs
// address space only. It grows to `likelySize()` when that is more than the
// list holds (a caller that can count the rows, at a cost, is asked only
// then): every item copied into a bigger block is memory touched twice. Else,
// and for a guess too small, it grows four-fold.
template <typename T, typename LikelySize>
T &emplaceLarge(QList<T> &list, LikelySize &&likelySize)
{
    if (list.size() == list.capacity() && std::size_t(list.size()) * sizeof(T) >= (std::size_t(2) << 20)) {
        const qsizetype likely = likelySize();
        QList<T> bigger;
        reserveLarge(bigger, likely > list.size() ? likely : list.size() * 4);
        bigger.append(std::move(list));
        list.swap(bigger);
    }
    return list.emplaceBack();
}

// The same for a list whose final size is not known.
template <typename T>
T &emplaceLarge(QList<T> &list)
{
    return emplaceLarge(list, [] { return qsizetype(0); });
}

template <typename T>
void appendLarge(QList<T> &list, T &&item)
{
    emplaceLarge(list) = std::move(item);
}

} // namespace tvk::platform
