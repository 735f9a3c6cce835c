#pragma once
// Room for lists of many big records (a whole logbook, a whole contest log).
// Memory the process has not touched yet costs one page fault per 4 KiB page
// on first use, and on virtual machines each fault is slow: a list of 200,000
// QSOs spends more time faulting its pages in than filling them. Such lists
// ask the kernel for transparent huge pages, 2 MiB at a time.
#include <QList>

#include <cstddef>

namespace tvk::platform {

// Asks for huge pages for the whole 2 MiB pages inside [begin, begin + bytes).
// A hint only: nothing happens where the system does not offer them.
void adviseHugePages(const void *begin, std::size_t bytes);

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
