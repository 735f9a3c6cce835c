#include "audio/engine/RealtimeLineQueue.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::audio {

static_assert((RealtimeLineQueue::kCapacity & (RealtimeLineQueue::kCapacity - 1)) == 0, "a power of two");

RealtimeLineQueue::RealtimeLineQueue()
{
    for (std::size_t i = 0; i < kCapacity; ++i)
        m_cells[i].sequence.store(i, std::memory_order_relaxed);
}

// Bounded queue with a sequence number per cell: a producer owns a cell once
// it has moved the enqueue position past it, and publishes it by its number.
bool RealtimeLineQueue::push(const char *text) noexcept
{
    std::size_t pos = m_enqueue.load(std::memory_order_relaxed);
    Cell *cell = nullptr;
    for (;;) {
        cell = &m_cells[pos & (kCapacity - 1)];
        const std::size_t seq = cell->sequence.load(std::memory_order_acquire);
        const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
        if (diff == 0) {
            if (m_enqueue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                break;
        } else if (diff < 0) {
            m_lost.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            pos = m_enqueue.load(std::memory_order_relaxed);
        }
    }
    cell->text = text;
    cell->sequence.store(pos + 1, std::memory_order_release);
    return true;
}

const char *RealtimeLineQueue::pop() noexcept
{
    std::size_t pos = m_dequeue.load(std::memory_order_relaxed);
    Cell *cell = nullptr;
    for (;;) {
        cell = &m_cells[pos & (kCapacity - 1)];
        const std::size_t seq = cell->sequence.load(std::memory_order_acquire);
        const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos + 1);
        if (diff == 0) {
            if (m_dequeue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                break;
        } else if (diff < 0) {
            return nullptr;
        } else {
            pos = m_dequeue.load(std::memory_order_relaxed);
        }
    }
    const char *text = cell->text;
    cell->sequence.store(pos + kCapacity, std::memory_order_release);
    return text;
}

int RealtimeLineQueue::drain(const std::function<void(const QString &)> &sink)
{
    int n = 0;
    while (const char *text = pop()) {
        ++n;
        if (sink)
            sink(QString::fromLatin1(text));
    }
    return n;
}

int RealtimeLineQueue::postAsWriteDebug()
{
    return drain([](const QString &line) { platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, line); });
}

} // namespace tvk::audio
