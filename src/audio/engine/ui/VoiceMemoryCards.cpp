/*
 * Runs two output cards, one feeding the radio and one for listening to a recording, through a
 * shared delegate that forwards the cards' callbacks. start builds the cards, restore applies
 * stored choices, and playTest opens a file that outputNeeded then reads block by block.
 * m_restoring keeps changes made by the program from being reported as the operator's. An atomic
 * flag and a lock that the render side only tries coordinate playback between the two threads.
 */
#include "audio/engine/ui/VoiceMemoryCards.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/AFSoundfile.h"
#include "audio/engine/ui/AudioControls.h"

namespace tvk::audio {

class VoiceMemoryCardsDelegate : public AFSoundcardDelegate {
public:
    explicit VoiceMemoryCardsDelegate(VoiceMemoryCards *c) : cards(c) {}
    // Cleared by windowWillClose, so a callback arriving later finds null and does nothing.
    std::atomic<VoiceMemoryCards *> cards;
    bool outputNeededBySoundcard(AFSoundcard *card, float *const *buffers, int numberOfBuffers, int samples) override
    {
        VoiceMemoryCards *c = cards.load();
        // Both cards share this delegate; a request from the radio card is turned down here.
        return c && card == c->testCard() && c->outputNeeded(buffers, numberOfBuffers, samples);
    }
    void soundcardVolumeChangedToChannel(AFSoundcard *card, float, int) override
    {
        if (VoiceMemoryCards *c = cards.load())
            c->volumeChanged(card);
    }
    void soundcardDeviceChangedTo(AFSoundcard *card, const std::shared_ptr<AFDevice> &) override
    {
        if (VoiceMemoryCards *c = cards.load())
            c->deviceChanged(card);
    }
};

VoiceMemoryCards::VoiceMemoryCards(std::shared_ptr<AudioBackend> backend, Hooks hooks)
    : m_backend(std::move(backend)), m_hooks(std::move(hooks))
{
}

VoiceMemoryCards::~VoiceMemoryCards() { windowWillClose(); }

void VoiceMemoryCards::start(QComboBox *radioDevice, const std::array<QSlider *, 3> &radioSliders,
                             QComboBox *testDevice, const std::array<QSlider *, 3> &testSliders)
{
    if (m_manager)
        return;
    m_manager = std::make_unique<AFManager>(m_backend ? m_backend : defaultAudioBackend());
    m_delegate = std::make_shared<VoiceMemoryCardsDelegate>(this);
    m_controls = std::make_unique<CardControls>();
    m_radio = m_manager->newOutputSoundcard();
    m_test = m_manager->newOutputSoundcard();
    // Handing over the controls can select devices and move sliders; the flag keeps such callbacks
    // from reaching the hooks or counting as a choice.
    m_restoring = true;
    const auto manage = [this](AFOutputSoundcard *card, QComboBox *device, const std::array<QSlider *, 3> &sliders) {
        if (!card)
            return;
        card->setBufferLength(512);
        card->setResamplingRate(44100);
        card->setDelegate(m_delegate);
        m_controls->manage(card, device, nullptr, nullptr, nullptr, sliders);
    };
    manage(m_radio.get(), radioDevice, radioSliders);
    manage(m_test.get(), testDevice, testSliders);
    m_restoring = false;
}

bool VoiceMemoryCards::restore(const Stored &stored)
{
    m_restoring = true;
    bool missing = false;
    // An empty name is skipped without counting as missing. The device that comes back is compared
    // by both names, because getting some device does not prove it is the stored one.
    const auto select = [&missing](AFOutputSoundcard *card, const QString &name) -> QString {
        if (!card || name.isEmpty())
            return QString();
        const auto device = card->selectDeviceName(name);
        if (!device || (device->uniqueName() != name && device->name() != name)) {
            missing = true;
            return QString();
        }
        return device->uniqueName();
    };
    // The test card goes first so that its unique name is known when the radio card's is compared
    // with it. If both are the same device, the stored radio volumes are left unapplied.
    const QString test = select(m_test.get(), stored.test);
    const QString radio = select(m_radio.get(), stored.radio);
    if (!radio.isEmpty() && radio != test)
        for (int channel = 0; channel < 3; ++channel)
            if (stored.radioLevels[size_t(channel)])
                m_radio->setVolume(float(*stored.radioLevels[size_t(channel)]), channel);
    m_restoring = false;
    return !missing;
}

std::optional<QString> VoiceMemoryCards::deviceToStore(bool radioCard, const QString &stored) const
{
    const AFOutputSoundcard *card = radioCard ? m_radio.get() : m_test.get();
    const auto device = card ? card->selectedDevice() : nullptr;
    // The chosen flags are only ever set, so after one choice the current device is answered for
    // the rest of this object's life.
    if (device && ((radioCard ? m_radioChosen : m_testChosen) || stored.isEmpty()))
        return device->uniqueName();
    return std::nullopt;
}

void VoiceMemoryCards::volumeChanged(AFSoundcard *card)
{
    if (!m_restoring && card == m_radio.get() && m_hooks.radioVolumeChanged)
        m_hooks.radioVolumeChanged();
}

void VoiceMemoryCards::deviceChanged(AFSoundcard *card)
{
    // A fallback while the chosen device is away is no new choice.
    if (m_restoring || !card || (card != m_radio.get() && card != m_test.get()) || card->isFallingBack())
        return;
    const bool radio = card == m_radio.get();
    (radio ? m_radioChosen : m_testChosen) = true;
    if (m_hooks.deviceChanged)
        m_hooks.deviceChanged(radio);
}

bool VoiceMemoryCards::playTest(const QString &path)
{
    stopTest();
    if (!m_test)
        return false;
    auto file = AFSoundfile::initAsInput();
    if (file->openURL(path) != 0)
        return false;
    // The file delivers at the card's rate, so outputNeeded can pass its buffers straight through.
    file->setResamplingRate(m_test->samplingRate());
    file->cueTo(0);
    {
        std::lock_guard g(m_fileLock);
        m_file = std::move(file);
    }
    // Both flags are set before the card starts, since its first request may arrive at once and
    // outputNeeded refuses while the test is inactive.
    m_finished = false;
    m_audioOutIsActive = true;
    if (m_test->start())
        return true;
    stopTest();
    return false;
}

bool VoiceMemoryCards::outputNeeded(float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_audioOutIsActive.load())
        return false;
    // The render thread must not wait. If the main thread holds the lock, only this request is
    // refused; the test stays active and the next request tries again.
    std::unique_lock g(m_fileLock, std::try_to_lock);
    if (!g.owns_lock() || !m_file)
        return false;
    if (m_file->getBuffers(buffers, numberOfBuffers, samples) == 0 && m_file->elapsed() < m_file->duration())
        return true;
    // Only the end is marked here; the main thread stops the card and closes the file.
    m_audioOutIsActive = false;
    // The exchange lets one stop be queued per playback, however many requests follow the end. It
    // is bound to m_context, so a call still pending when that object is destroyed is dropped.
    if (!m_finished.exchange(true))
        QMetaObject::invokeMethod(&m_context, [this] { stopTest(); }, Qt::QueuedConnection);
    return false;
}

void VoiceMemoryCards::stopTest()
{
    // The flag falls first to turn new requests away, then the card stops, and only then is the
    // file closed under the lock. The closed file stays in m_file until the next playTest replaces
    // it.
    m_audioOutIsActive = false;
    if (m_test)
        m_test->stop();
    std::lock_guard g(m_fileLock);
    if (m_file)
        m_file->close();
}

void VoiceMemoryCards::windowWillClose()
{
    stopTest();
    if (m_radio)
        m_radio->stop();
    if (m_delegate)
        m_delegate->cards = nullptr;
}

} // namespace tvk::audio
