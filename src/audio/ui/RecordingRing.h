#pragma once
// The ring recorder's memory: the last N input blocks of two channels,
// oldest first. The input thread appends while a save takes a snapshot;
// segments are shared, so a snapshot costs pointers, not samples.
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tvk::audio {

class RecordingRing {
public:
    using Segment = std::shared_ptr<const std::vector<float>>;
    struct Snapshot {
        std::vector<Segment> first, second;
    };
    // Frames held at most: 2 GiB of 32-bit samples in two channels.
    static constexpr qint64 kMaxFrames = (qint64(1) << 31) / (2 * qint64(sizeof(float)));
    // Segments of 512 frames for `seconds` at `rate`; `capped` tells whether the limit cut it.
    static qint64 capacityFor(qint64 rate, qint64 seconds, bool *capped = nullptr);

    void reset(qint64 capacity);
    // One block of each channel; the same pointer twice stores it once.
    void append(const float *first, const float *second, int samples);
    Snapshot snapshot() const;
    qint64 capacity() const;
    size_t segments() const;

private:
    mutable std::mutex m_lock;
    std::deque<Segment> m_first, m_second;
    qint64 m_capacity = 0;
};

// Writes a snapshot as a stereo m4a at 44.1 kHz from `rate`; 0 when written.
qint32 writeRingFile(const RecordingRing::Snapshot &ring, const QString &path, float rate);

} // namespace tvk::audio
