/*
 * Keeps the latest blocks of two channels in memory and writes a snapshot of them to an audio
 * file. Each append copies the samples into immutable shared segments and drops the oldest beyond
 * the capacity. A snapshot holds its own references, so its segments survive later appends and
 * resets.
 */
#include "audio/ui/RecordingRing.h"

#include "audio/engine/AFSoundfile.h"

#include <QFile>

#include <algorithm>

namespace tvk::audio {

qint64 RecordingRing::capacityFor(qint64 rate, qint64 seconds, bool *capped)
{
    // Negative inputs count as zero. 44100 Hz for 10 s gives 441000 frames, and dividing by 512
    // rounds down to 861 blocks.
    const qint64 frames = std::max<qint64>(0, rate) * std::max<qint64>(0, seconds);
    if (capped)
        *capped = frames > kMaxFrames;
    return std::min(frames, kMaxFrames) / 512;
}

void RecordingRing::reset(qint64 capacity)
{
    std::lock_guard g(m_lock);
    m_first.clear();
    m_second.clear();
    m_capacity = std::max<qint64>(0, capacity);
}

void RecordingRing::append(const float *first, const float *second, int samples)
{
    if (samples <= 0)
        return;
    // Copies are made before the lock; a save never waits for them.
    auto a = std::make_shared<const std::vector<float>>(first, first + samples);
    auto b = second == first ? a : std::make_shared<const std::vector<float>>(second, second + samples);
    std::lock_guard g(m_lock);
    m_first.push_back(std::move(a));
    m_second.push_back(std::move(b));
    // With a capacity of 0 the block just added is removed again, so nothing is kept.
    while (qint64(m_first.size()) > m_capacity)
        m_first.pop_front();
    while (qint64(m_second.size()) > m_capacity)
        m_second.pop_front();
}

RecordingRing::Snapshot RecordingRing::snapshot() const
{
    std::lock_guard g(m_lock);
    return {{m_first.begin(), m_first.end()}, {m_second.begin(), m_second.end()}};
}

qint64 RecordingRing::capacity() const
{
    std::lock_guard g(m_lock);
    return m_capacity;
}

size_t RecordingRing::segments() const
{
    std::lock_guard g(m_lock);
    return m_first.size();
}

qint32 writeRingFile(const RecordingRing::Snapshot &ring, const QString &path, float rate)
{
    auto file = AFSoundfile::initAsOutput();
    qint32 status = file->createURL(path, kAudioFileM4AType, 44100, 2, true);
    if (status != 0) {
        QFile::remove(path);
        return status;
    }
    file->setResamplingRate(rate);
    const size_t n = std::min(ring.first.size(), ring.second.size());
    // Writing ends at the first block that fails, yet the file is still closed below; the earlier
    // error takes precedence over the result of closing.
    for (size_t i = 0; i < n && status == 0; ++i) {
        const float *both[2] = {ring.first[i]->data(), ring.second[i]->data()};
        status = file->putBuffers(both, 2, int(std::min(ring.first[i]->size(), ring.second[i]->size())));
    }
    const qint32 closed = file->close();
    return status != 0 ? status : closed;
}

} // namespace tvk::audio
