#pragma once
// The ring between an input stream's audio thread and its consumer, one
// buffer per channel: 8192 samples with a spill zone of 4096 behind them, so
// that a write or read of up to 4096 samples is always contiguous.
#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>

namespace tvk::audio {

class AFMemory {
public:
    static constexpr int kRingSamples = 8192;
    static constexpr int kSpillSamples = 4096;
    static constexpr int kMaxChannels = 64;

    // Allocates what is missing; call before the stream starts.
    void setChannels(int channels, int bufferLength);
    void releaseBuffers();
    int channels() const { return m_channels; }
    int allocatedChannels() const { return m_allocatedChannels; }
    int bufferLength() const { return m_bufferLength; }

    void resetRing();
    void setEOF() { m_producer.store(-1, std::memory_order_release); }
    bool eof() const { return m_producer.load(std::memory_order_acquire) < 0; }
    qint64 producer() const { return m_producer.load(std::memory_order_acquire); }
    qint64 consumer() const { return m_consumer.load(std::memory_order_acquire); }
    qint64 advanceProducer(int samples);
    qint64 advanceConsumer(int samples);
    int available() const;

    float *ringBufferProducerPtr(int channel);
    // Readable for `samples` from the returned address (wrapped part copied
    // into the spill zone first).
    const float *ringBufferConsumerPtr(int channel, int samples);
    void wrapAroundRingBuffer(int samples);
    void extendRingBuffer(int channel, int samples);
    float *resampledBuffer(int channel) { return m_resampled[channel].get(); }

private:
    std::array<std::unique_ptr<float[]>, kMaxChannels> m_ring, m_resampled;
    int m_channels = 0;
    int m_allocatedChannels = 0;
    int m_bufferLength = 0;
    std::atomic<qint64> m_producer{0};
    std::atomic<qint64> m_consumer{0};
};

} // namespace tvk::audio
