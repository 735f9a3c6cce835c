/*
 * Moves captured sound from the stream's audio thread to the delegate through the ring in
 * m_memory. start() sizes the ring, opens the stream, starts the consumer thread and then the
 * stream. audioCaptured() fills the ring, and the consumer hands out blocks of m_bufferLength
 * samples, directly or through the converter. stop() halts the writer first and then sets the
 * ring's end mark, which the consumer's loops watch. m_samplingLock guards only the waiting and
 * waking, not the samples.
 */
#include "audio/engine/AFInputSoundcard.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tvk::audio {

std::unique_ptr<AFInputSoundcard> AFInputSoundcard::initWithDeviceList(std::shared_ptr<AFList> list)
{
    if (!list) {
        qWarning("AFSoundcard has to be initialized with an AFList");
        return nullptr;
    }
    std::unique_ptr<AFInputSoundcard> card(new AFInputSoundcard(std::move(list)));
    card->installListeners();
    return card;
}

AFInputSoundcard::AFInputSoundcard(std::shared_ptr<AFList> list) : AFSoundcard(std::move(list), true)
{
    m_bufferLength = 512;
    m_needNewRateConverter = true;
}

AFInputSoundcard::~AFInputSoundcard()
{
    m_self.reset();
    // Called from another thread, this joins the consumer while the ring and converter it uses
    // still exist.
    stop();
}

void AFInputSoundcard::setBufferLength(int samples)
{
    int length = samples;
    const auto [lo, hi] = bufferLengthRange();
    // An upper end of 0 means that no range is known, for instance without a selected device; the
    // length is then bounded by the ring alone.
    if (hi > 0)
        length = std::clamp(length, int(lo), int(hi));
    // The ring reads and writes at most this much at once.
    m_bufferLength = std::clamp(length, 1, AFMemory::kSpillSamples);
}

std::pair<double, double> AFInputSoundcard::bufferLengthRange() const
{
    const std::shared_ptr<AFDevice> d = selectedDevice();
    const std::optional<AudioDeviceInfo> info = d ? d->info() : std::nullopt;
    if (!info)
        return {0, 0};
    return {double(info->minFrames), double(info->maxFrames)};
}

void AFInputSoundcard::setResamplingQuality(int index)
{
    m_quality = std::clamp(index, 0, 4);
    // A converter's quality is fixed when it is made: make a new one.
    if (m_converter)
        m_needNewRateConverter = true;
}

void AFInputSoundcard::changeSamplingRate()
{
    // A restart reads the device's rate anew and makes a new converter; a stopped card only needs
    // the mark for one.
    if (isRunning()) {
        stop();
        start();
    } else {
        m_needNewRateConverter = true;
    }
}

bool AFInputSoundcard::isRunning() const
{
    return m_stream && m_stream->isRunning();
}

bool AFInputSoundcard::start()
{
    if (!m_delegate || !m_delegate->receivesInput())
        return false;
    if (isRunning()) {
        m_started = true;
        return true;
    }
    // A consumer stopped from its own delivery was not joined. It has to be joined or detached
    // here, because assigning to a joinable std::thread ends the program.
    if (m_consumer.joinable() && m_consumer.get_id() != std::this_thread::get_id())
        m_consumer.join();
    else if (m_consumer.joinable())
        m_consumer.detach(); // restarted from its own delivery; it ends at the end mark
    m_stream.reset();
    const std::shared_ptr<AFDevice> device = selectedDevice();
    m_streamChannels = std::clamp(device ? deviceChannels() : 2, 1, kAFMaxChannels);
    m_streamRate = device ? samplingRate() : 48000.0f;
    // The map decides how many channels the ring needs, and both must be ready before the stream
    // can call audioCaptured().
    makeChannelMapForMask(m_channelMask, m_streamChannels);
    m_memory.setChannels(numberOfMappedChannels(), m_bufferLength);
    AudioStreamParams params;
    params.isInput = true;
    params.deviceId = device ? device->deviceID() : 0;
    params.rate = m_streamRate;
    params.channels = m_streamChannels;
    params.framesPerBuffer = m_bufferLength;
    m_stream = backend() ? backend()->openStream(params, this) : nullptr;
    if (!m_stream)
        return false;
    m_boundDeviceID = params.deviceId;
    // stop() leaves the end mark set, so the ring is reset before a new consumer looks at it.
    m_memory.resetRing();
    m_needNewRateConverter = true;
    m_resampledFill = 0;
    m_converterAttempts = 0;
    m_started = true;
    m_justStarted = true;
    if (m_resamplingRate > 100)
        m_consumer = std::thread([this] { resamplingThread(); });
    else
        m_consumer = std::thread([this] { nonResamplingThread(); });
    // The consumer already runs when the first samples arrive; if the stream fails to start,
    // stop() ends it again.
    if (!m_stream->start()) {
        stop();
        return false;
    }
    return true;
}

void AFInputSoundcard::stop()
{
    // Cleared before the stream is stopped, so that an audioCaptured() waiting for room gives up
    // at once.
    m_started = false;
    if (m_stream) {
        // After this returns the audio thread no longer writes.
        m_stream->stop();
    }
    m_memory.setEOF();
    {
        // The empty lock closes a gap: a consumer that has just found no end mark is sure to be
        // waiting before the notification goes out. Otherwise it could miss it and sleep until its
        // timeout.
        std::lock_guard g(m_samplingLock);
    }
    m_samplingCondition.notify_all();
    // Joined, so that no delivery reaches what the caller closes next; a
    // delegate stopping the card from its own delivery cannot wait for itself.
    if (m_consumer.joinable() && m_consumer.get_id() != std::this_thread::get_id())
        m_consumer.join();
}

void AFInputSoundcard::audioCaptured(const float *interleaved, int channels, int frames)
{
    if (!m_delegate || m_memory.eof())
        return;
    const int mapped = m_memory.channels();
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, AFMemory::kSpillSamples);
        // The server may hand over more than the ring holds at once (a source
        // posting big blocks, a catch-up after a stall): the consumer, woken
        // for every piece, is given a moment to make room instead of having
        // its unread samples overwritten.
        for (int waited = 0; waited < 250 && m_memory.available() + n > AFMemory::kRingSamples; ++waited) {
            if (m_memory.eof() || !m_started)
                return;
            // At most 250 such naps for each piece; after that the copy goes ahead regardless.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int k = 0; k < mapped; ++k) {
            float *dst = m_memory.ringBufferProducerPtr(k);
            const int src = m_channelMap[k];
            // A channel with no source, or one the server did not deliver, gets silence, so that
            // all ring channels advance by the same length.
            if (src < 0 || src >= channels) {
                std::fill(dst, dst + n, 0.0f);
                continue;
            }
            // For done = 512, 2 channels and src = 1 the copy starts at sample 1025 and then takes
            // every second one.
            const float *p = interleaved + qint64(done) * channels + src;
            for (int i = 0; i < n; ++i, p += channels)
                dst[i] = *p;
        }
        m_memory.wrapAroundRingBuffer(n);
        // Comes after the copy for all channels, as it makes the samples available to the
        // consumer.
        m_memory.advanceProducer(n);
        done += n;
        {
            std::lock_guard g(m_samplingLock);
        }
        m_samplingCondition.notify_one();
    }
}

bool AFInputSoundcard::waitForData(int samples, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_samplingLock);
    m_samplingCondition.wait_for(lock, timeout, [&] { return m_memory.eof() || m_memory.available() >= samples; });
    // The wait also ends on a timeout or the end mark, so the condition is tested again.
    return !m_memory.eof() && m_memory.available() >= samples;
}

void AFInputSoundcard::nonResamplingThread()
{
    while (!m_memory.eof()) {
        if (waitForData(m_bufferLength, std::chrono::milliseconds(100)))
            consumeRingBuffer();
    }
}

void AFInputSoundcard::consumeRingBuffer()
{
    const float *buffers[kAFMaxChannels];
    const int channels = m_memory.channels();
    // Hands out whole blocks only: of 1300 samples with a length of 512, two blocks go out and 276
    // wait for more.
    while (!m_memory.eof() && m_memory.available() >= m_bufferLength) {
        for (int k = 0; k < channels; ++k)
            buffers[k] = m_memory.ringBufferConsumerPtr(k, m_bufferLength);
        if (!m_justStarted && m_delegate)
            m_delegate->inputReceivedFromSoundcard(this, buffers, channels, m_bufferLength);
        m_justStarted = false;
        // The buffers point into the ring, so their space is released only after the delegate has
        // returned.
        m_memory.advanceConsumer(m_bufferLength);
    }
}

bool AFInputSoundcard::createRateConverter()
{
    ++m_converterAttempts;
    m_converter.reset();
    const double out = m_resamplingRate >= 100 ? m_resamplingRate : 48000.0;
    m_converter = Resampler::create(m_streamRate, out, std::max(m_memory.channels(), 1), m_quality);
    if (!m_converter)
        return false;
    // Cleared only on success, so that resamplingThread() tries again after a failure. The partly
    // filled block of the former converter is discarded, and the new one's first block is not
    // delivered.
    m_needNewRateConverter = false;
    m_justStarted = true;
    m_resampledFill = 0;
    return true;
}

void AFInputSoundcard::resamplingThread()
{
    bool failureLogged = false;
    const int channels = m_memory.channels();
    while (!m_memory.eof()) {
        if (m_needNewRateConverter && !createRateConverter()) {
            // Retried slowly, logged once: no spinning while it cannot be made.
            if (!failureLogged)
                qWarning("AFInputSoundcard: setupRateConverter error.");
            failureLogged = true;
            // Waiting on the condition instead of sleeping lets stop() cut the pause short.
            std::unique_lock lock(m_samplingLock);
            m_samplingCondition.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_memory.eof(); });
            continue;
        }
        if (!waitForData(1, std::chrono::milliseconds(100)))
            continue;
        const int n = std::min(m_memory.available(), AFMemory::kSpillSamples);
        const float *in[kAFMaxChannels];
        for (int k = 0; k < channels; ++k)
            in[k] = m_memory.ringBufferConsumerPtr(k, n);
        qint64 used = 0;
        while (used < n && !m_needNewRateConverter) {
            const float *inAt[kAFMaxChannels];
            float *out[kAFMaxChannels];
            for (int k = 0; k < channels; ++k) {
                inAt[k] = in[k] + used;
                out[k] = m_memory.resampledBuffer(k) + m_resampledFill;
            }
            qint64 took = 0, made = 0;
            // The output room is what the block still lacks: with 400 of 512 filled, at most 112
            // samples are asked for.
            if (!m_converter->process(inAt, n - used, &took, out, m_bufferLength - m_resampledFill, &made)) {
                m_needNewRateConverter = true;
                break;
            }
            used += took;
            m_resampledFill += int(made);
            if (m_resampledFill >= m_bufferLength)
                sendResampledData();
            // Without progress on either side the loop would never end.
            if (took == 0 && made == 0)
                break;
        }
        // Input not yet used stays for the next round: if 100 of 300 were taken, 200 remain. If
        // none was taken, all of it is dropped, as the thread would otherwise spin on the same
        // samples.
        m_memory.advanceConsumer(int(used > 0 ? used : n));
    }
    m_converter.reset();
}

void AFInputSoundcard::sendResampledData()
{
    const float *buffers[kAFMaxChannels];
    const int channels = m_memory.channels();
    for (int k = 0; k < channels; ++k)
        buffers[k] = m_memory.resampledBuffer(k);
    if (!m_justStarted && m_delegate)
        m_delegate->inputReceivedFromSoundcard(this, buffers, channels, m_bufferLength);
    // The first block is dropped but still clears the mark and the fill, so delivery begins with
    // the second.
    m_justStarted = false;
    m_resampledFill = 0;
}

} // namespace tvk::audio
