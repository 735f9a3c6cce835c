/*
 * Carries sound both ways between a networked radio and the sound cards. Blocks from the radio
 * pass through one serial queue into a main and a sub byte buffer; from there the output card
 * pulls them in outputNeeded, or, with a buffer time of 0, pushDirect hands them to the card.
 * Microphone blocks are copied on the card's thread, then converted and given to the delegate on a
 * second queue. One lock guards both buffers and their sample width, another the delegate pointer.
 * start creates the cards before startOutput or startInput can run them, and deInit ends the
 * bridge for good.
 */
#include "audio/engine/AudioStuff.h"

#include "platform/Queues.h"
#include "platform/UserDefaults.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tvk::audio {

namespace {
// Settings keys: deviceChanged stores a device's unique name under them, and start reads it back.
const QString kIcomAudioInDevice = QStringLiteral("IcomAudioSoundcardForIn");
const QString kIcomAudioOutDevice = QStringLiteral("IcomAudioSoundcardForOut");
// The texts the network window shows; literals, so audio threads can queue them.
const char kLineUnderrun[] = "Audio buffer underrun: Buffering...";
const char kLineFilled[] = "Audio buffer filled: Restart audio";
const char kLineOverflow[] = "Audio buffer overflow: Data for one second dropped";

float clampIcomSample(float s)
{
    // std::clamp would let a NaN through, and std::lround has no defined result for one.
    if (!(s == s))
        return 0.0f;  // NaN
    return std::clamp(s, -1.0f, 1.0f);
}
} // namespace

// Passes the cards' callbacks on to the bridge. The bridge's destructor clears owner, after which
// input and device changes are ignored and a request for output answers false.
class AudioStuffCardDelegate : public AFSoundcardDelegate {
public:
    explicit AudioStuffCardDelegate(AudioStuff *owner) : owner(owner) {}
    std::atomic<AudioStuff *> owner;
    bool receivesInput() const override { return true; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *buffers, int numberOfBuffers,
                                    int samples) override
    {
        if (AudioStuff *o = owner.load())
            o->inputReceived(buffers, numberOfBuffers, samples);
    }
    bool outputNeededBySoundcard(AFSoundcard *, float *const *buffers, int numberOfBuffers, int samples) override
    {
        AudioStuff *o = owner.load();
        return o && o->outputNeeded(buffers, numberOfBuffers, samples);
    }
    void soundcardDeviceChangedTo(AFSoundcard *card, const std::shared_ptr<AFDevice> &device) override
    {
        if (AudioStuff *o = owner.load())
            o->deviceChanged(card, device);
    }
};

// In 8-bit form 0 gives -1, 127 gives 0 and 254 gives 1; 255 would give 128/127, so it is clamped.
// In 16-bit form the range is -1 to 32767/32768, which needs no clamp.
float icomSampleToFloat(const char *sample, bool is8Bit)
{
    if (is8Bit)
        return clampIcomSample((float(quint8(sample[0])) - 127.0f) / 127.0f);
    // The low byte comes first. The quint8 casts keep a negative char from spreading its sign bit
    // into the other byte.
    const qint16 v = qint16(quint16(quint8(sample[0])) | quint16(quint8(sample[1])) << 8);
    return float(v) / 32768.0f;
}

// The caller must supply one byte per sample for 8-bit and two for 16-bit. Gain is applied after
// the clamp, so a gain above 1 can give values beyond full scale.
void icomSamplesToFloats(const char *bytes, int samples, bool is8Bit, float gain, float *out)
{
    const int step = is8Bit ? 1 : 2;
    for (int i = 0; i < samples; ++i)
        out[i] = icomSampleToFloat(bytes + i * step, is8Bit) * gain;
}

// Full scale is symmetric here: -1, 0 and 1 become 0, 127 and 254 in 8-bit form, and -32767, 0 and
// 32767 in 16-bit form.
QByteArray floatsToIcomSamples(const float *samples, int count, bool is8Bit)
{
    QByteArray out(qsizetype(count) * (is8Bit ? 1 : 2), Qt::Uninitialized);
    char *p = out.data();
    for (int i = 0; i < count; ++i) {
        const float s = clampIcomSample(samples[i]);
        if (is8Bit) {
            p[i] = char(quint8(std::lround((s + 1.0f) * 127.0f)));
        } else {
            const auto v = quint16(qint16(std::lround(s * 32767.0f)));
            p[2 * i] = char(v & 0xff);
            p[2 * i + 1] = char(v >> 8);
        }
    }
    return out;
}

void AudioStuff::ByteFifo::append(const QByteArray &bytes)
{
    // Taken bytes are moved out only now and then, never by the audio thread.
    if (head > 0 && head >= data.size() / 2) {
        // Waiting until half the vector is taken means an erase never moves more bytes than were
        // consumed: with 600 of 1000 taken, 400 move.
        data.erase(data.begin(), data.begin() + std::ptrdiff_t(head));
        head = 0;
    }
    data.insert(data.end(), bytes.begin(), bytes.end());
}

// Cuts from the back, so the oldest bytes still play next. n is limited to the unread bytes, which
// keeps the end from falling before head.
void AudioStuff::ByteFifo::dropNewest(qint64 n)
{
    data.resize(data.size() - std::size_t(std::min(n, size())));
}

AudioStuff::AudioStuff(std::shared_ptr<AudioBackend> backend, QObject *parent)
    : QObject(parent), m_manager(std::make_unique<AFManager>(backend ? std::move(backend) : defaultAudioBackend())),
      m_cardDelegate(std::make_shared<AudioStuffCardDelegate>(this)),
      m_audioQueueIn(std::make_unique<platform::SerialQueue>(QStringLiteral("audioQueueIn"))),
      m_audioQueueOut(std::make_unique<platform::SerialQueue>(QStringLiteral("audioQueueOut")))
{
    // Sized once here, so pushDirect can reuse them for each block without allocating.
    m_directMain.resize(kBlockSamples);
    m_directSub.resize(kBlockSamples);
    m_timerAudioToTrxIsRunning = new QTimer(this);
    m_timerAudioToTrxIsRunning->setInterval(500);
    connect(m_timerAudioToTrxIsRunning, &QTimer::timeout, this, [this] { tellTransmitActivity(); });
    m_timerAudioToTrxIsRunning->start();
    m_lineTimer = new QTimer(this);
    m_lineTimer->setInterval(100);
    connect(m_lineTimer, &QTimer::timeout, this, [this] { postDebugLines(); });
    m_lineTimer->start();
}

// The order matters: the cards stop first, then the delegate loses its owner, then the queues
// finish their tasks. Those tasks may still use m_output, so the cards are destroyed last.
AudioStuff::~AudioStuff()
{
    deInit();
    m_cardDelegate->owner = nullptr;
    m_audioQueueIn.reset();
    m_audioQueueOut.reset();
    m_output.reset();
    m_input.reset();
}

void AudioStuff::setDelegate(AudioStuffDelegate *delegate)
{
    std::lock_guard g(m_delegateLock);
    m_delegate = delegate;
}

// 0 selects the direct path, where blocks are pushed to the card instead of waiting to be pulled.
void AudioStuff::setBufferlengthInMs(int ms) { m_bufferMs.store(std::clamp(ms, 0, kMaxBufferMs)); }

// May be called again: cards that exist are kept and only a missing one is created. Playback
// pauses until the buffers have filled anew.
void AudioStuff::start()
{
    if (m_ended)
        return;
    m_pause = true;
    auto &d = platform::UserDefaults::standard();
    if (!m_output) {
        m_output = m_manager->newOutputSoundcard();
        if (m_output) {
            m_output->setManagedDeviceMenu(m_popOut);
            m_output->setSamplingRate(float(kRate));
            m_output->setBufferLength(kBlockSamples);
            m_output->setDelegate(m_cardDelegate);
        }
    }
    if (!m_input) {
        m_input = m_manager->newInputSoundcard();
        if (m_input) {
            m_input->setDelegate(m_cardDelegate);
            m_input->setBufferLength(kBlockSamples);
            m_input->setSamplingRate(float(kRate));
            m_input->setManagedDeviceMenu(m_popIn);
        }
    }
    // Stored by unique name (found by it first, then by name).
    for (auto [card, key] : {std::pair<AFSoundcard *, QString>{m_input.get(), kIcomAudioInDevice},
                             std::pair<AFSoundcard *, QString>{m_output.get(), kIcomAudioOutDevice}}) {
        const QString stored = d.stringForKey(key);
        const auto selected = card ? card->selectedDevice() : nullptr;
        // Selects only when the card is on another device; with nothing stored, the card keeps its
        // own choice.
        if (card && !stored.isEmpty() && (!selected || (selected->uniqueName() != stored && selected->name() != stored)))
            card->selectDeviceName(stored);
    }
}

void AudioStuff::deInit()
{
    if (m_ended)
        return;
    m_ended = true;
    m_sending = false;
    m_playing = false;
    if (m_output)
        m_output->stop();
    if (m_input)
        m_input->stop();
    // Takes the delegate lock, so it waits for a running delegate call, and none follows. The lock
    // is not recursive: a delegate must not get here from inside its own callback.
    setDelegate(nullptr);
    m_timerAudioToTrxIsRunning->stop();
    m_lineTimer->stop();
    postDebugLines();
}

// Runs on the receive queue, so blocks handed over earlier are stored first and then cleared with
// the rest, while later ones survive.
void AudioStuff::resetAudioData()
{
    m_audioQueueIn->async([this] {
        std::lock_guard g(m_lock);
        m_audioData.clear();
        m_audioDataSub.clear();
    });
}

void AudioStuff::startOutput()
{
    if (m_ended)
        return;
    resetAudioData();
    m_playing = m_output != nullptr;
    if (m_output && !m_output->isRunning()) {
        // The delegate's blocks are at the radio's rate; the card converts to its device.
        m_output->setResamplingRate(float(kRate));
        m_output->start();
    }
    // In direct mode, whatever has piled up during the first half second is discarded, and both
    // receivers go on from empty buffers.
    if (m_bufferMs.load() == 0)
        QTimer::singleShot(500, this, [this] { resetAudioData(); });
}

void AudioStuff::stopOutput()
{
    m_playing = false;
    if (m_output)
        m_output->stop();
}

void AudioStuff::startInput()
{
    if (m_ended || !m_input)
        return;
    // Set before the card starts, since inputReceived drops blocks while it is false; taken back
    // if the start fails.
    m_sending = true;
    if (!m_input->isRunning() && !m_input->start())
        m_sending = false;
}

void AudioStuff::stopInput()
{
    m_sending = false;
    if (m_input)
        m_input->stop();
}

void AudioStuff::deviceChanged(AFSoundcard *card, const std::shared_ptr<AFDevice> &device)
{
    // A card stops for its new device: the radio's sound, or the microphone,
    // goes on there once the selection is complete.
    if (card && device && !m_ended)
        QTimer::singleShot(0, this, [this, card] { resumeOnNewDevice(card); });
    // Only a device the operator chose is remembered; following the default stores nothing.
    if (!device || !card || card->useDefaultDevice() || card->isFallingBack())
        return;
    platform::UserDefaults::standard().setString(card == m_input.get() ? kIcomAudioInDevice : kIcomAudioOutDevice,
                                                 device->uniqueName());
}

void AudioStuff::newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit)
{
    // An odd byte count in 16-bit form would shift every later sample by one byte. One malformed
    // block rejects the pair, so neither receiver gains sound the other lacks.
    const auto malformed = [is8Bit](const QByteArray &b) {
        return b.size() > kMaxBlockBytes || (!is8Bit && b.size() % 2 != 0);
    };
    if (malformed(main) || malformed(sub)) {
        m_droppedBlocks.fetch_add(1);
        return;
    }
    if (m_ended)
        return;
    if (m_bufferMs.load() > 0) {
        m_audioQueueIn->async([this, main, sub, is8Bit] { storeBuffered(main, sub, is8Bit); });
    } else {
        // Direct mode fixes the gain when the block arrives; buffered mode reads it when the card
        // asks for sound.
        const float gain = m_reqVolume.load(), gainSub = m_reqVolumeSub.load();
        m_audioQueueIn->async([this, main, sub, is8Bit, gain, gainSub] { pushDirect(main, sub, is8Bit, gain, gainSub); });
    }
}

void AudioStuff::takeWidth(bool is8Bit)
{
    // Bytes of the other width would play as noise: start the buffers anew.
    if (is8Bit != m_rxIs8bits) {
        m_audioData.clear();
        m_audioDataSub.clear();
        m_rxIs8bits = is8Bit;
        // The atomic copy lets rxIs8bits answer without taking m_lock.
        m_rxIs8bitsMirror = is8Bit;
    }
}

void AudioStuff::storeBuffered(const QByteArray &main, const QByteArray &sub, bool is8Bit)
{
    std::lock_guard g(m_lock);
    takeWidth(is8Bit);
    m_audioData.append(main);
    m_audioDataSub.append(sub);
    const qint64 second = kRate * (is8Bit ? 1 : 2);
    // At 50 ms in 16-bit form the threshold is 4800 bytes and the cap 96000 + 4800 = 100800. With
    // 101000 bytes stored, dropping a second leaves 5000, still above the threshold. Both buffers
    // lose the same amount, to keep the receivers in step.
    const qint64 cap = second + thresholdBytes(m_bufferMs.load(), is8Bit);
    if (m_audioData.size() > cap) {
        m_audioData.dropNewest(second);
        m_audioDataSub.dropNewest(second);
        m_lines.push(kLineOverflow);
    } else if (m_audioDataSub.size() > cap) {
        m_audioDataSub.dropNewest(second);  // a sub receiver longer than the main one
        m_lines.push(kLineOverflow);
    }
}

void AudioStuff::pushDirect(const QByteArray &main, const QByteArray &sub, bool is8Bit, float gain, float gainSub)
{
    const qint64 block = kBlockSamples * (is8Bit ? 1 : 2);
    std::unique_lock g(m_lock);
    takeWidth(is8Bit);
    m_audioData.append(main);
    m_audioDataSub.append(sub);
    // Both buffers must hold more than a block. With 2048 bytes of 16-bit sound in each, one block
    // of 1024 is pushed and the other waits for more data.
    while (m_audioData.size() > block && m_audioDataSub.size() > block) {
        icomSamplesToFloats(m_audioData.front(), kBlockSamples, is8Bit, gain, m_directMain.data());
        icomSamplesToFloats(m_audioDataSub.front(), kBlockSamples, is8Bit, gainSub, m_directSub.data());
        m_audioData.take(block);
        m_audioDataSub.take(block);
        const float *both[2] = {m_directMain.data(), m_directSub.data()};
        if (m_output)
            m_output->pushBuffers(both, 2, kBlockSamples, 1.0);
    }
    // Only one receiver's data: bounded all the same.
    const qint64 limit = qint64(kRate) * (is8Bit ? 1 : 2);
    if (m_audioData.size() > limit)
        m_audioData.clear();
    if (m_audioDataSub.size() > limit)
        m_audioDataSub.clear();
}

// Runs on the card's real-time thread: it only converts and advances the read positions, without
// allocating or moving buffered bytes. When it answers false, the output buffers are untouched.
bool AudioStuff::outputNeeded(float *const *buffers, int numberOfBuffers, int samples)
{
    const int ms = m_bufferMs.load();
    if (numberOfBuffers < 2 || ms == 0 || samples <= 0)
        return false;
    std::lock_guard g(m_lock);
    const bool is8 = m_rxIs8bits;
    if (m_pause.load()) {
        const qint64 threshold = thresholdBytes(ms, is8);
        if (m_audioData.size() <= threshold || m_audioDataSub.size() <= threshold)
            return false;
        m_pause = false;
        m_lines.push(kLineFilled);
    }
    const qint64 need = qint64(samples) * (is8 ? 1 : 2);
    // Also checked in the call that ends a pause, as the threshold can be smaller than a request:
    // 5 ms of 16-bit sound is 480 bytes, 512 samples need 1024. On an underrun the remaining bytes
    // stay and count towards the next fill.
    if (m_audioData.size() < need || m_audioDataSub.size() < need) {
        m_pause = true;
        m_lines.push(kLineUnderrun);
        return false;
    }
    icomSamplesToFloats(m_audioData.front(), samples, is8, m_reqVolume.load(), buffers[0]);
    icomSamplesToFloats(m_audioDataSub.front(), samples, is8, m_reqVolumeSub.load(), buffers[1]);
    m_audioData.take(need);
    m_audioDataSub.take(need);
    return true;
}

void AudioStuff::inputReceived(const float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_sending.load() || numberOfBuffers < 1 || samples <= 0)
        return;
    // Only the first channel goes to the radio. The task runs later on the send queue, so it needs
    // its own copy.
    std::vector<float> copy(buffers[0], buffers[0] + samples);
    m_audioQueueOut->async([this, copy = std::move(copy)] {
        const QByteArray block = floatsToIcomSamples(copy.data(), int(copy.size()), m_txIs8bitsOnly.load());
        std::lock_guard g(m_delegateLock);
        if (!m_delegate)
            return;
        m_delegate->newAudioToTrx(block);
        m_audioToTrxIsActive = true;
    });
}

void AudioStuff::tellTransmitActivity()
{
    // Reading and clearing in one step means a block sent meanwhile counts for the next tick and
    // is not lost.
    const bool active = m_audioToTrxIsActive.exchange(false);
    std::lock_guard g(m_delegateLock);
    if (m_delegate)
        m_delegate->audioToTrxActive(active);
}

std::pair<qint64, qint64> AudioStuff::bufferedBytes() const
{
    // One lock for both sizes, so they belong to the same moment.
    std::lock_guard g(m_lock);
    return {m_audioData.size(), m_audioDataSub.size()};
}

void AudioStuff::waitForQueues()
{
    m_audioQueueIn->sync([] {});
    m_audioQueueOut->sync([] {});
}

// Runs later from the event loop, so the state is checked again: the bridge may have ended, or the
// card been stopped or restarted, since the change. card is only compared, never dereferenced.
void AudioStuff::resumeOnNewDevice(AFSoundcard *card)
{
    if (m_ended)
        return;
    if (card == m_output.get() && m_playing && !m_output->isRunning()) {
        m_output->setResamplingRate(float(kRate));
        m_output->start();
    } else if (card == m_input.get() && m_sending && !m_input->isRunning() && !m_input->start()) {
        m_sending = false;
    }
}

} // namespace tvk::audio
