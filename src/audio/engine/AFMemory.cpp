/*
 * Holds one float ring per channel with a spill zone behind it, and running counts of samples
 * written and read that are reduced modulo the ring size only when an address is needed. A writer
 * fills the space at ringBufferProducerPtr, calls wrapAroundRingBuffer and then advanceProducer; a
 * reader checks available, reads at ringBufferConsumerPtr and then calls advanceConsumer. A
 * negative write count marks the end of the stream.
 */
#include "audio/engine/AFMemory.h"

#include <algorithm>
#include <cstring>

namespace tvk::audio {

void AFMemory::setChannels(int channels, int bufferLength)
{
    const int n = std::clamp(channels, 0, kMaxChannels);
    resetRing();
    for (int i = m_allocatedChannels; i < n; ++i) {
        if (!m_ring[i])
            m_ring[i] = std::make_unique<float[]>(kRingSamples + kSpillSamples);
        if (!m_resampled[i])
            m_resampled[i] = std::make_unique<float[]>(kSpillSamples);
    }
    m_allocatedChannels = std::max(m_allocatedChannels, n);
    m_channels = n;
    m_bufferLength = std::clamp(bufferLength, 0, kSpillSamples);
}

void AFMemory::releaseBuffers()
{
    for (int i = 0; i < kMaxChannels; ++i) {
        m_ring[i].reset();
        m_resampled[i].reset();
    }
    m_channels = m_allocatedChannels = 0;
    resetRing();
}

void AFMemory::resetRing()
{
    m_producer.store(0, std::memory_order_release);
    m_consumer.store(0, std::memory_order_release);
}

qint64 AFMemory::advanceProducer(int samples)
{
    const qint64 p = m_producer.load(std::memory_order_acquire);
    // The end mark must survive a late write: adding samples to -1 would turn it back into a
    // position. resetRing clears it.
    if (p < 0)
        return 0;
    m_producer.store(p + samples, std::memory_order_release);
    return p + samples;
}

qint64 AFMemory::advanceConsumer(int samples)
{
    return m_consumer.fetch_add(samples, std::memory_order_acq_rel) + samples;
}

int AFMemory::available() const
{
    const qint32 d = qint32(quint32(quint64(producer())) - quint32(quint64(consumer())));
    return d < 0 || eof() ? 0 : d;
}

float *AFMemory::ringBufferProducerPtr(int channel)
{
    const qint64 p = std::max<qint64>(producer(), 0);
    return m_ring[channel].get() + (p % kRingSamples);
}

void AFMemory::wrapAroundRingBuffer(int samples)
{
    // Needs the count from before the write, so advanceProducer has to come afterwards. At
    // position 8000 a write of 512 samples ends 320 past the ring, and those 320 are copied to its
    // front.
    const int pos = int(std::max<qint64>(producer(), 0) % kRingSamples);
    const int over = std::min(pos + samples - kRingSamples, kSpillSamples);
    if (over <= 0)
        return;
    for (int c = 0; c < m_channels; ++c)
        std::memcpy(m_ring[c].get(), m_ring[c].get() + kRingSamples, size_t(over) * sizeof(float));
}

void AFMemory::extendRingBuffer(int channel, int samples)
{
    const int pos = int(consumer() % kRingSamples);
    const int over = std::min(pos + samples - kRingSamples, kSpillSamples);
    if (over > 0)
        std::memcpy(m_ring[channel].get() + kRingSamples, m_ring[channel].get(), size_t(over) * sizeof(float));
}

const float *AFMemory::ringBufferConsumerPtr(int channel, int samples)
{
    extendRingBuffer(channel, samples);
    return m_ring[channel].get() + (consumer() % kRingSamples);
}

} // namespace tvk::audio
