#pragma once
// Plays to one output device. The stream's audio thread asks for audio; the
// card fills it from the delegate in whole blocks of bufferLength (the rest
// of a block waits for the next request), or from a small ring that another
// producer pushes into. A converter between the program's rate and the
// device's runs when they differ, and in push mode it follows the ring's
// fill level, which stands in for the two clocks' ratio.
#include "audio/engine/AFSoundcard.h"
#include "audio/engine/Resampler.h"

#include <QList>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace tvk::audio {

class AFOutputSoundcard : public AFSoundcard, private AudioStreamClient {
public:
    static constexpr int kLinkRingSamples = 4096;
    static constexpr int kLocalSamples = 8192;
    static constexpr int kMaxBlocksPerRequest = 32;

    static std::unique_ptr<AFOutputSoundcard> initWithDeviceList(std::shared_ptr<AFList> list);
    ~AFOutputSoundcard() override;

    bool isInput() const override { return false; }
    bool start() override;
    void stop() override;
    bool isRunning() const override;
    void changeSamplingRate() override;
    // Any thread. More than the ring holds drops the oldest samples.
    void pushBuffers(const float *const *buffers, int numberOfBuffers, int samples, double rateScalar) override;
    bool linkToDevice(AFOutputSoundcard *other);
    bool useDeviceFrom(AFOutputSoundcard *other) { return other && other->linkToDevice(this); }
    bool checkLink(const AFOutputSoundcard *other) const;
    std::shared_ptr<AFDevice> updatePropertyOfDevice(const std::shared_ptr<AFDevice> &device) override;
    std::shared_ptr<AFDevice> selectDeviceWithDevice(const std::shared_ptr<AFDevice> &device) override;

    bool linkActive() const;
    quint64 overruns() const { return m_overruns.load(); }
    // The rate the delegate's blocks are at.
    double programRate() const;

    // One device request on the audio thread (planar; public for the tests).
    void render(float *const *buffers, int channels, int frames);
    void fillDataBuffers(float *const *buffers, int numberOfBuffers, int samples);

private:
    explicit AFOutputSoundcard(std::shared_ptr<AFList> list);
    void audioNeeded(float *interleaved, int channels, int frames) override;
    void audioStreamFailed() override { requestRestart(); }
    void needData();
    void readBlock(float *const *destination, int offset);
    void copyLocalBufferToBufferlist();
    void renderConverted(float *const *buffers, int channels, int frames);
    void resetRenderState();

    // Per-request state (audio thread only).
    int m_channels = 0;
    std::array<float *, kAFMaxChannels> m_destination{};
    int m_destinationOffset = 0, m_destinationRemaining = 0;
    std::array<std::unique_ptr<float[]>, kAFMaxChannels> m_local;
    int m_localOffset = 0, m_localRemaining = 0;
    std::array<std::unique_ptr<float[]>, kAFMaxChannels> m_planar;     // interleaving scratch
    std::array<std::unique_ptr<float[]>, kAFMaxChannels> m_converterIn; // one block at the program rate
    int m_converterInOffset = 0, m_converterInFill = 0;
    std::unique_ptr<Resampler> m_converter;
    bool m_converterEngaged = false;
    double m_baseRatio = 1.0;
    double m_fillAverage = 0;

    // The push ring: positions grow without end and are taken modulo its size.
    mutable std::mutex m_lock;
    std::array<std::unique_ptr<float[]>, kAFMaxChannels> m_linkRing;
    qint64 m_linkProducer = 0, m_linkConsumer = 0;
    int m_linkChannels = 0;
    bool m_linkActive = false;
    std::atomic<quint64> m_overruns{0};

    std::unique_ptr<AudioStream> m_stream;
    float m_streamRate = 0;
    QList<AFOutputSoundcard *> m_linkedSoundcards;
};

} // namespace tvk::audio
