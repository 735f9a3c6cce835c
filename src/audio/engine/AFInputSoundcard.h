#pragma once
// Records from one input device: the stream's audio thread copies the
// selected channels into the ring, and a consumer thread of the card hands
// blocks of bufferLength samples (resampled when a rate is set) to the
// delegate.
#include "audio/engine/AFMemory.h"
#include "audio/engine/AFSoundcard.h"
#include "audio/engine/Resampler.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tvk::audio {

class AFInputSoundcard : public AFSoundcard, private AudioStreamClient {
public:
    static std::unique_ptr<AFInputSoundcard> initWithDeviceList(std::shared_ptr<AFList> list);
    ~AFInputSoundcard() override;

    bool isInput() const override { return true; }
    void setBufferLength(int samples) override;
    std::pair<double, double> bufferLengthRange() const;
    bool start() override;
    void stop() override;
    bool isRunning() const override;
    // The device clock against the host clock cannot be read from the
    // server: always 1.0; the output cards follow their ring's fill level.
    double rateScalar() const override { return 1.0; }
    int resamplingQuality() const override { return m_quality; }
    void setResamplingQuality(int index) override;
    void changeSamplingRate() override;
    AFMemory &memory() { return m_memory; }
    // Converters asked for since the start (a failing one is retried slowly).
    int converterAttempts() const { return m_converterAttempts; }

private:
    explicit AFInputSoundcard(std::shared_ptr<AFList> list);
    void audioCaptured(const float *interleaved, int channels, int frames) override;
    void audioStreamFailed() override { requestRestart(); }
    void nonResamplingThread();
    void resamplingThread();
    void consumeRingBuffer();
    bool createRateConverter();
    void sendResampledData();
    bool waitForData(int samples, std::chrono::milliseconds timeout);

    AFMemory m_memory;
    int m_quality = 3;
    std::unique_ptr<AudioStream> m_stream;
    std::unique_ptr<Resampler> m_converter;
    std::thread m_consumer;
    std::mutex m_samplingLock;
    std::condition_variable m_samplingCondition;
    int m_streamChannels = 0;
    float m_streamRate = 0;
    int m_resampledFill = 0;
    std::atomic<int> m_converterAttempts{0};
};

} // namespace tvk::audio
