#pragma once
// Debug lines from audio threads. Posting a notification allocates and
// takes locks, which a real-time thread must not do, so the thread only
// stores a pointer to a fixed text in a lock-free ring; a normal thread
// drains it and posts the lines. Any number of threads may push.
#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>

namespace tvk::audio {

class RealtimeLineQueue {
public:
    static constexpr std::size_t kCapacity = 64;

    RealtimeLineQueue();
    // Never blocks or allocates. `text` must live for the program's run (a
    // literal). False when the ring is full; the line is counted as lost.
    bool push(const char *text) noexcept;
    // On a normal thread: hands every stored line to `sink`, oldest first.
    int drain(const std::function<void(const QString &)> &sink);
    // Drains into "WriteDebug" notifications on the calling thread.
    int postAsWriteDebug();
    quint64 lost() const { return m_lost.load(std::memory_order_relaxed); }

private:
    const char *pop() noexcept;

    struct Cell {
        std::atomic<std::size_t> sequence{0};
        const char *text = nullptr;
    };
    std::array<Cell, kCapacity> m_cells;
    alignas(64) std::atomic<std::size_t> m_enqueue{0};
    alignas(64) std::atomic<std::size_t> m_dequeue{0};
    std::atomic<quint64> m_lost{0};
};

} // namespace tvk::audio
