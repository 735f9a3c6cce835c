/*
 * Turns device requests of any length into whole blocks of m_bufferLength samples. A request
 * enters at audioNeeded, is split into planar pieces for render, and goes either straight through
 * needData or through the converter in renderConverted; both fetch blocks with readBlock, which
 * applies the channel mask and calls fillDataBuffers. That takes samples from the push ring while
 * it is active and asks the delegate otherwise. The ring positions are shared with the pushing
 * thread under m_lock, while start prepares the buffers before the stream runs. Linked cards are
 * handed each device this card selects.
 */
#include "audio/engine/AFOutputSoundcard.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tvk::audio {

namespace {

constexpr int kOutputScratchFrames = AFOutputSoundcard::kLocalSamples;

void zeroSamples(float *p, int n)
{
    // A negative count turned into size_t would become a huge length.
    if (n > 0)
        std::memset(p, 0, size_t(n) * sizeof(float));
}

} // namespace

std::unique_ptr<AFOutputSoundcard> AFOutputSoundcard::initWithDeviceList(std::shared_ptr<AFList> list)
{
    if (!list) {
        qWarning("AFSoundcard has to be initialized with an AFList");
        return nullptr;
    }
    // The listeners go in after construction because installListeners also selects the default
    // device, which calls virtual methods of the finished card.
    std::unique_ptr<AFOutputSoundcard> card(new AFOutputSoundcard(std::move(list)));
    card->installListeners();
    return card;
}

AFOutputSoundcard::AFOutputSoundcard(std::shared_ptr<AFList> list) : AFSoundcard(std::move(list), false)
{
    m_bufferLength = 512;
}

AFOutputSoundcard::~AFOutputSoundcard()
{
    // Dropped before the stream stops, so events and restarts already queued for the main thread
    // find no card and do nothing.
    m_self.reset();
    stop();
}

double AFOutputSoundcard::programRate() const
{
    // Without a resampling rate this is the stream's rate, which is 0 until start has set it.
    return m_resamplingRate > 10 ? double(m_resamplingRate) : double(m_streamRate);
}

bool AFOutputSoundcard::isRunning() const
{
    return m_stream && m_stream->isRunning();
}

void AFOutputSoundcard::changeSamplingRate()
{
    // The ratio and the converter are set up in start, so a running stream has to go through it
    // again. A stopped card picks the new rate up at its next start.
    if (isRunning()) {
        stop();
        start();
    }
}

void AFOutputSoundcard::resetRenderState()
{
    m_destinationOffset = m_destinationRemaining = 0;
    m_localOffset = m_localRemaining = 0;
    m_converterInOffset = m_converterInFill = 0;
    m_converterEngaged = false;
    m_fillAverage = 0;
    // Only the ring positions need the lock: start calls this before it opens the stream, but a
    // pusher may already be at work.
    std::lock_guard g(m_lock);
    m_linkProducer = m_linkConsumer = 0;
    m_linkActive = false;
}

bool AFOutputSoundcard::start()
{
    if (isRunning())
        return true;
    // The stopped stream is discarded before the buffers and the converter that its callback uses
    // are replaced.
    m_stream.reset();
    const std::shared_ptr<AFDevice> device = selectedDevice();
    // With no selected device the stream is opened with two channels at 48000 Hz and device id 0.
    const int channels = std::clamp(device ? deviceChannels() : 2, 1, kAFMaxChannels);
    m_streamRate = device ? samplingRate() : 48000.0f;
    // The rate divides the program's rate below, so 0 cannot go on.
    if (m_streamRate <= 0)
        return false;
    m_bufferLength = std::clamp(m_bufferLength, 1, kLinkRingSamples);
    // Everything the audio thread uses exists before it runs.
    for (int c = 0; c < channels; ++c) {
        if (!m_local[c])
            m_local[c] = std::make_unique<float[]>(kLocalSamples);
        if (!m_planar[c])
            m_planar[c] = std::make_unique<float[]>(kOutputScratchFrames);
        // Allocated anew at each start because its size follows m_bufferLength, unlike the fixed
        // sizes above.
        m_converterIn[c] = std::make_unique<float[]>(size_t(m_bufferLength));
    }
    // Program frames used for each device frame: 44100 Hz on a 48000 Hz device gives 0.91875.
    m_baseRatio = programRate() / m_streamRate;
    m_converter = Resampler::createVariable(std::max(2.0, m_baseRatio * 1.25), channels);
    resetRenderState();
    // At equal rates blocks go straight through until render finds the push ring too full.
    m_converterEngaged = std::fabs(m_baseRatio - 1.0) > 1e-9;
    if (m_converter)
        m_converter->setRatio(m_baseRatio);
    AudioStreamParams params;
    params.isInput = false;
    params.deviceId = device ? device->deviceID() : 0;
    params.rate = m_streamRate;
    params.channels = channels;
    params.framesPerBuffer = m_bufferLength;
    m_stream = backend() ? backend()->openStream(params, this) : nullptr;
    if (!m_stream)
        return false;
    m_boundDeviceID = params.deviceId;
    m_needNewAudioUnit = false;
    // Both flags are set before the stream starts because the audio thread may call in before
    // start returns. If it fails, m_started is taken back.
    m_justStarted = true;
    m_started = true;
    if (!m_stream->start()) {
        m_stream.reset();
        m_started = false;
        return false;
    }
    return true;
}

void AFOutputSoundcard::stop()
{
    // Cleared first, so a restart that is still queued after a failure sees a card that was
    // stopped on purpose and leaves it so.
    m_started = false;
    if (m_stream)
        m_stream->stop();
}

void AFOutputSoundcard::audioNeeded(float *interleaved, int channels, int frames)
{
    float *planar[kAFMaxChannels];
    const int usable = std::min(channels, kAFMaxChannels);
    for (int c = 0; c < usable; ++c)
        planar[c] = m_planar[c].get();
    // start allocates from channel 0 upwards, so the last usable channel having a buffer means
    // that those before it have one too.
    if (usable < 1 || !planar[usable - 1]) {
        zeroSamples(interleaved, frames * channels);
        return;
    }
    int done = 0;
    while (done < frames) {
        // The scratch buffers hold 8192 frames, so a request of 20000 is rendered as 8192, 8192
        // and 3616.
        const int n = std::min(frames - done, kOutputScratchFrames);
        render(planar, usable, n);
        float *out = interleaved + qint64(done) * channels;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                *out++ = c < usable ? planar[c][i] : 0.0f;
        done += n;
    }
}

void AFOutputSoundcard::render(float *const *buffers, int channels, int frames)
{
    m_channels = std::min(channels, kAFMaxChannels);
    bool active = false;
    qint64 fill = 0;
    {
        std::lock_guard g(m_lock);
        active = m_linkActive;
        fill = m_linkProducer - m_linkConsumer;
    }
    if (m_converter && active) {
        // The pusher's clock: keep the ring near one and a half blocks.
        m_fillAverage = 0.95 * m_fillAverage + 0.05 * double(fill);
        // With blocks of 512 the target is 768. An average fill of 1152 gives an error of 0.5 and
        // raises the ratio by 0.5 percent, so the ring drains a little faster; an empty ring gives
        // -1 and lowers it by 1 percent.
        const double target = 1.5 * m_bufferLength;
        const double error = (m_fillAverage - target) / target;
        // The error cannot fall below -1, so only an overfull ring switches the converter on: an
        // average above 2.5 times the target, 1920 samples for blocks of 512.
        if (!m_converterEngaged && std::fabs(error) > 1.5)
            m_converterEngaged = true;
        if (m_converterEngaged)
            m_converter->setRatio(m_baseRatio * (1.0 + std::clamp(0.01 * error, -0.02, 0.02)));
    } else if (m_converter && m_converterEngaged && std::fabs(m_baseRatio - 1.0) <= 1e-9) {
        // The push has ended and the rates are equal, so the converter is no longer needed. Its
        // remaining input is dropped to keep old samples from sounding at the next use.
        m_converterEngaged = false;
        m_converter->clear();
        m_converterInOffset = m_converterInFill = 0;
    } else if (m_converter && m_converterEngaged) {
        // No ring to follow: back to the plain ratio, without the last correction.
        m_converter->setRatio(m_baseRatio);
    }
    if (m_converter && m_converterEngaged) {
        renderConverted(buffers, m_channels, frames);
        return;
    }
    for (int c = 0; c < m_channels; ++c)
        m_destination[c] = buffers[c];
    m_destinationOffset = 0;
    m_destinationRemaining = frames;
    needData();
}

void AFOutputSoundcard::renderConverted(float *const *buffers, int channels, int frames)
{
    int made = 0;
    while (made < frames) {
        if (m_converterInOffset >= m_converterInFill) {
            float *in[kAFMaxChannels];
            for (int c = 0; c < channels; ++c)
                in[c] = m_converterIn[c].get();
            // readBlock fills the whole block, with silence where there is no audio, so the fill
            // is one block whatever the source delivered.
            readBlock(in, 0);
            m_converterInOffset = 0;
            m_converterInFill = m_bufferLength;
        }
        const float *in[kAFMaxChannels];
        float *out[kAFMaxChannels];
        for (int c = 0; c < channels; ++c) {
            in[c] = m_converterIn[c].get() + m_converterInOffset;
            out[c] = buffers[c] + made;
        }
        // Offered no more than the frames still owed need: the converter swallows
        // whatever it is given, and what it holds is gone from the ring the
        // pusher's pace is read from.
        const qint64 need = qint64(std::ceil(double(frames - made) * m_converter->ratio())) + 1;
        // For 512 frames at a ratio of 0.91875 the need is 470.4, rounded up to 471 plus one, so
        // at most 472 are offered.
        const qint64 offer = std::min<qint64>(m_converterInFill - m_converterInOffset, need);
        qint64 took = 0, got = 0;
        const bool ok = m_converter->process(in, offer, &took, out, frames - made, &got);
        m_converterInOffset += int(took);
        made += int(got);
        // With input left and no progress the loop would never end, so the rest becomes silence.
        // If the input is merely used up, the next pass reads another block.
        if (!ok || (took == 0 && got == 0 && m_converterInOffset < m_converterInFill)) {
            for (int c = 0; c < channels; ++c)
                zeroSamples(buffers[c] + made, frames - made);
            return;
        }
    }
}

void AFOutputSoundcard::needData()
{
    // Leftovers go out first to keep the samples in order. With blocks of 512, 100 left over and a
    // request for 1200, those 100 are followed by two direct blocks; the last 76 come from a new
    // local block, which keeps 436 for the next request.
    if (m_localRemaining > 0)
        copyLocalBufferToBufferlist();
    if (m_destinationRemaining > 0) {
        for (int blocks = 0; blocks < kMaxBlocksPerRequest && m_destinationRemaining >= m_bufferLength; ++blocks) {
            readBlock(m_destination.data(), m_destinationOffset);
            m_destinationOffset += m_bufferLength;
            m_destinationRemaining -= m_bufferLength;
        }
    }
    // The end of a request is shorter than a block but the source is asked for whole blocks, so
    // this one goes through m_local.
    if (m_destinationRemaining > 0 && m_destinationRemaining < m_bufferLength) {
        float *local[kAFMaxChannels];
        for (int c = 0; c < m_channels; ++c)
            local[c] = m_local[c].get();
        readBlock(local, 0);
        m_localOffset = 0;
        m_localRemaining = m_bufferLength;
        copyLocalBufferToBufferlist();
    }
    // Past 32 blocks in one request: silence, never what the buffer held.
    if (m_destinationRemaining > 0) {
        for (int c = 0; c < m_channels; ++c)
            zeroSamples(m_destination[c] + m_destinationOffset, m_destinationRemaining);
        m_destinationRemaining = 0;
    }
}

void AFOutputSoundcard::copyLocalBufferToBufferlist()
{
    const int m = std::min(m_localRemaining, m_destinationRemaining);
    for (int c = 0; c < m_channels; ++c)
        std::memcpy(m_destination[c] + m_destinationOffset, m_local[c].get() + m_localOffset, size_t(m) * sizeof(float));
    m_localOffset += m;
    m_destinationOffset += m;
    m_localRemaining -= m;
    m_destinationRemaining -= m;
}

void AFOutputSoundcard::readBlock(float *const *destination, int offset)
{
    // A mask of 0 stands for the first eight channels. With mask 5 and four channels, source
    // buffers 0 and 1 land in device channels 0 and 2, and channels 1 and 3 get silence.
    const quint32 mask = m_channelMask ? m_channelMask : 0xFFu;
    float *taking[kAFMaxChannels];
    int k = 0;
    for (int c = 0; c < m_channels; ++c) {
        // Channels from 32 up have no bit in the mask and stay silent; the test also keeps the
        // shift within its width.
        if (c < 32 && (mask & (1u << c)))
            taking[k++] = destination[c] + offset;
        else
            zeroSamples(destination[c] + offset, m_bufferLength);
    }
    if (k > 0)
        fillDataBuffers(taking, k, m_bufferLength);
}

void AFOutputSoundcard::fillDataBuffers(float *const *buffers, int numberOfBuffers, int samples)
{
    qint64 from = 0;
    int count = 0, channels = 0;
    bool active = false;
    {
        std::lock_guard g(m_lock);
        active = m_linkActive;
        if (active) {
            from = m_linkConsumer;
            count = int(std::min<qint64>(m_linkProducer - m_linkConsumer, samples));
            channels = m_linkChannels;
            // What is played is gone: an underrun must not replay it later.
            m_linkConsumer += count;
            // A short or emptied ring ends push mode until the next push. With 300 samples left
            // for a block of 512, 300 are played, 212 are silence, and the following block comes
            // from the delegate.
            if (count < samples || m_linkConsumer == m_linkProducer)
                m_linkActive = false;
        }
    }
    if (!active) {
        // A delegate that returns true must have filled every buffer, since nothing is cleared for
        // it.
        if (!m_delegate || !m_delegate->outputNeededBySoundcard(this, buffers, numberOfBuffers, samples))
            for (int b = 0; b < numberOfBuffers; ++b)
                zeroSamples(buffers[b], samples);
        return;
    }
    const int start = int(from % kLinkRingSamples);
    // From position 4000, 512 samples are taken as 96 up to the end of the ring and 416 from its
    // front.
    const int first = std::min(count, kLinkRingSamples - start);
    for (int b = 0; b < numberOfBuffers; ++b) {
        if (b < channels && m_linkRing[b]) {
            std::memcpy(buffers[b], m_linkRing[b].get() + start, size_t(first) * sizeof(float));
            std::memcpy(buffers[b] + first, m_linkRing[b].get(), size_t(count - first) * sizeof(float));
            zeroSamples(buffers[b] + count, samples - count);
        } else {
            zeroSamples(buffers[b], samples);
        }
    }
    if (count == samples)
        m_justStarted = false;
}

// The pusher's rate scalar is not needed: the ring's fill level tells the two clocks apart.
void AFOutputSoundcard::pushBuffers(const float *const *buffers, int numberOfBuffers, int samples, double rateScalar)
{
    if (samples < 1 || numberOfBuffers < 1)
        return;
    // A block longer than the ring keeps its newest part.
    if (samples > kLinkRingSamples) {
        // Of 5000 samples the first 904 are skipped. The nested call then gets exactly 4096 and
        // cannot come here again.
        const int skip = samples - kLinkRingSamples;
        const float *tail[kAFMaxChannels];
        const int k = std::min(numberOfBuffers, kAFMaxChannels);
        for (int b = 0; b < k; ++b)
            tail[b] = buffers[b] + skip;
        m_overruns.fetch_add(1);
        pushBuffers(tail, k, kLinkRingSamples, rateScalar);
        return;
    }
    const int k = std::min(numberOfBuffers, kAFMaxChannels);
    for (int b = 0; b < k; ++b)
        if (!m_linkRing[b])
            m_linkRing[b] = std::make_unique<float[]>(kLinkRingSamples);
    qint64 p = 0;
    {
        std::lock_guard g(m_lock);
        // The position is read here and stored after the copy, so only one thread may push at a
        // time.
        p = m_linkProducer;
    }
    // Written before the producer moves, so the audio thread never reads
    // samples that are not there yet.
    const int start = int(p % kLinkRingSamples);
    const int first = std::min(samples, kLinkRingSamples - start);
    for (int b = 0; b < k; ++b) {
        std::memcpy(m_linkRing[b].get() + start, buffers[b], size_t(first) * sizeof(float));
        std::memcpy(m_linkRing[b].get(), buffers[b] + first, size_t(samples - first) * sizeof(float));
    }
    std::lock_guard g(m_lock);
    m_linkProducer = p + samples;
    // The oldest samples give way by moving the consumer: with the producer at 5000 and the
    // consumer at 500 it jumps to 904, and 404 samples are lost.
    if (m_linkProducer - m_linkConsumer > kLinkRingSamples) {
        m_linkConsumer = m_linkProducer - kLinkRingSamples;
        m_overruns.fetch_add(1);
    }
    m_linkChannels = k;
    m_linkActive = true;
}

bool AFOutputSoundcard::linkActive() const
{
    std::lock_guard g(m_lock);
    return m_linkActive;
}

bool AFOutputSoundcard::checkLink(const AFOutputSoundcard *other) const
{
    // Searches linked cards to any depth. It comes to an end because linkToDevice refuses loops.
    for (const AFOutputSoundcard *c : m_linkedSoundcards)
        if (c == other || c->checkLink(other))
            return true;
    return false;
}

bool AFOutputSoundcard::linkToDevice(AFOutputSoundcard *other)
{
    if (!other)
        return false;
    // A loop would make checkLink and the device hand-over call each other round without end.
    if (other == this || other->checkLink(this)) {
        qWarning("AFOutputSoundcard: -linkToDevice: creates a loop!!!");
        return false;
    }
    // The list holds plain pointers and owns nothing, so a linked card must outlive this one.
    // Linking twice adds no second entry but still hands over the device.
    if (!m_linkedSoundcards.contains(other))
        m_linkedSoundcards << other;
    other->selectDeviceWithDevice(selectedDevice());
    return true;
}

std::shared_ptr<AFDevice> AFOutputSoundcard::updatePropertyOfDevice(const std::shared_ptr<AFDevice> &device)
{
    std::shared_ptr<AFDevice> d = AFSoundcard::updatePropertyOfDevice(device);
    for (AFOutputSoundcard *c : m_linkedSoundcards)
        c->updatePropertyOfDevice(d);
    return d;
}

std::shared_ptr<AFDevice> AFOutputSoundcard::selectDeviceWithDevice(const std::shared_ptr<AFDevice> &device)
{
    std::shared_ptr<AFDevice> d = AFSoundcard::selectDeviceWithDevice(device);
    // Passes on what was really selected, which may be the default instead of the device asked
    // for. Needed even if updatePropertyOfDevice has run, since a card that keeps its device does
    // not call it.
    for (AFOutputSoundcard *c : m_linkedSoundcards)
        c->selectDeviceWithDevice(d);
    return d;
}

} // namespace tvk::audio
