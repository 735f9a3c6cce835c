/*
 * Plays a stored voice message through a sound card, keying the transmitter if asked, or hands the
 * request to the radio's own player. playAudioMemory opens the file and switches the radio's audio
 * source, beginOutput starts the card 100 ms later, the card then pulls samples through
 * outputNeeded, and stopPlaying undoes it all. outputNeeded is separated from the main thread's
 * work by atomics and a file lock it does not wait for; what it has to tell is picked up by a
 * timer or a queued call. A generation number, raised by each start and stop, makes delayed calls
 * from an earlier message do nothing.
 */
#include "app/VoiceKeyer.h"

#include "audio/engine/AFManager.h"
#include "contestwindow/ContestMessages.h"
#include "audio/engine/RecordingFiles.h"
#include "common/BandPlanDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tvk::app {

// Stands between the card and the keyer, since the card may hold its delegate longer than the
// keyer lives. The keyer clears the pointer in its destructor; later calls then deliver nothing.
class VoiceKeyerCardDelegate : public audio::AFSoundcardDelegate {
public:
    explicit VoiceKeyerCardDelegate(VoiceKeyer *k) : keyer(k) {}
    std::atomic<VoiceKeyer *> keyer;
    bool outputNeededBySoundcard(audio::AFSoundcard *, float *const *buffers, int numberOfBuffers,
                                 int samples) override
    {
        VoiceKeyer *k = keyer.load();
        return k && k->outputNeeded(buffers, numberOfBuffers, samples);
    }
};

VoiceKeyer::VoiceKeyer(Hooks hooks, std::shared_ptr<audio::AudioBackend> backend)
    : m_hooks(std::move(hooks)), m_backend(std::move(backend))
{
    if (!m_hooks.alert)
        m_hooks.alert = [](const QString &message, const QString &informative) {
            auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrikon"), message, QMessageBox::Ok);
            box->setInformativeText(informative);
            box->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, so an alert does not hold up the caller; the box deletes
            // itself when closed.
            box->open();
        };
    m_dvkTimer = new QTimer(&m_context);
    m_dvkTimer->setInterval(50);
    QObject::connect(m_dvkTimer, &QTimer::timeout, &m_context, [this] { sendDvkReport(); });
    // A message is meant for the band and radio it started on.
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(&m_context, notif::ActiveTrxIsNow, [this](const QVariant &) {
        if (isPlaying())
            stopPlaying();
    });
    const auto bandSeen = [this](int radio, double kHz) {
        const int band = common::bandOfFrequencyInAnyRegion(kHz);
        if (band <= 0)
            return;  // outside every band: no change of band to tell
        // A negative earlier value means that no band has been seen on this radio yet, so the
        // first frequency only records it. Going from 14200 to 14250 kHz changes nothing; going on
        // to 7100 kHz stops the message.
        const int before = std::exchange(m_band[radio], band);
        if (before >= 0 && before != band && isPlaying())
            stopPlaying();
    };
    c.addObserver(&m_context, notif::NewFrequencyFromTrx, [bandSeen](const QVariant &v) { bandSeen(0, v.toDouble()); });
    c.addObserver(&m_context, notif::NewFrequencyFromTrx_2,
                  [bandSeen](const QVariant &v) { bandSeen(1, v.toDouble()); });
}

VoiceKeyer::Hooks::Keys VoiceKeyer::contestKeys()
{
    Hooks::Keys keys;
    keys.fileName = [](int memory) {
        const QString key = contest::contestVoiceMemoryKey(memory);
        return key.isEmpty() ? QString()
                             : contest::contestVoiceFileName(platform::UserDefaults::standard().stringForKey(key));
    };
    keys.useTrxPlayer = QStringLiteral("C_UseTrxVoicePlayer");
    keys.soundcard = QStringLiteral("C_AudioSoundcardForRadio");
    keys.outLevelPrefix = QStringLiteral("C_AudioOutLevel_");
    keys.switchPtt = QStringLiteral("SwitchPttForAudio");
    keys.defaultCardWhenUnset = true;
    keys.alertUnreadableFile = true;
    return keys;
}

VoiceKeyer::~VoiceKeyer()
{
    // The observers go first, so that the notification posted by stopPlaying cannot call back into
    // a keyer being destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(&m_context);
    if (isPlaying() || m_sourceSwitched)
        stopPlaying();
    if (m_delegate)
        m_delegate->keyer = nullptr;
}

void VoiceKeyer::playAudioMemory(int number)
{
    auto &d = platform::UserDefaults::standard();
    const Hooks::Keys &keys = m_hooks.keys;
    // With the radio's own player chosen, no file or card is touched here, even when no
    // playOnRadios hook is set.
    if (d.boolForKey(keys.useTrxPlayer)) {
        if (m_hooks.playOnRadios)
            m_hooks.playOnRadios(number);
        return;
    }
    const QString name = keys.fileName ? keys.fileName(number) : d.stringForKey(QStringLiteral("AudioMemory_%1").arg(number));
    // A stored name that leads out of the folder is not played.
    if (name.isEmpty() || name == QLatin1String("NIL") || !audio::isSafeMemoryName(name))
        return;
    const QString deviceName = d.stringForKey(keys.soundcard);

    // The memory playing now ends for the radio first; its card keeps running.
    if (isPlaying() || m_sourceSwitched) {
        // Cleared before the file is exchanged, so that the running card gets no more samples of
        // the old message.
        m_audioOutIsActive = false;
        endNotifications();
    }
    // The card is made at the first message and kept for later ones. If none can be had, the next
    // message tries again.
    if (!m_card) {
        m_manager = std::make_unique<audio::AFManager>(m_backend ? m_backend : audio::defaultAudioBackend());
        m_card = m_manager->newOutputSoundcard();
        if (!m_card)
            return;
        m_delegate = std::make_shared<VoiceKeyerCardDelegate>(this);
        m_card->setBufferLength(512);
        m_card->setDelegate(m_delegate);
    }
    // Choosing the device again would stop a card that keeps playing.
    auto device = m_card->selectedDevice();
    // The current device is used without a stored choice only where the keys allow it. The hint
    // about it is given once for the life of this keyer.
    const bool useDefault = deviceName.isEmpty() && keys.defaultCardWhenUnset && device;
    if (useDefault && !m_warnedDefaultCard && m_hooks.warning) {
        m_warnedDefaultCard = true;
        m_hooks.warning(QObject::tr("No sound card chosen for the voice keyer: playing on %1").arg(device->name()));
    }
    if (!useDefault && (!device || (device->uniqueName() != deviceName && device->name() != deviceName)))
        device = m_card->selectDeviceName(deviceName);
    // Tested again because the selection may have failed or given another device: a message must
    // not go out on a card the user did not choose.
    if (!useDefault && (!device || (device->uniqueName() != deviceName && device->name() != deviceName))) {
        m_card->stop();
        m_hooks.alert(QObject::tr("Selected sound card not found:"), QObject::tr("Reselect one in the Preferences!"));
        return;
    }
    // Levels never stored leave the device's own volume alone.
    for (int channel = 0; channel < 3; ++channel) {
        const QString key = keys.outLevelPrefix + QString::number(channel);
        if (d.objectForKey(key).isValid())
            m_card->setVolume(float(d.doubleForKey(key)), channel);
    }
    auto file = audio::AFSoundfile::initAsInput();
    const QString folder = QDir(audio::recordingsDocumentsFolder()).filePath(audio::kVoicekeyerRecordingsFolder);
    if (file->openURL(QDir(folder).filePath(name)) != 0) {
        m_card->stop();
        if (keys.alertUnreadableFile)
            m_hooks.alert(QObject::tr("The voice memory cannot be played:"),
                          QObject::tr("\"%1\" is not a sound file this program reads.").arg(name));
        return;
    }
    file->setResamplingRate(m_card->samplingRate());
    file->cueTo(0);
    m_duration = double(file->duration());
    {
        // The file is opened and cued before the lock is taken, so the lock covers only the
        // exchange.
        std::lock_guard g(m_fileLock);
        m_file = std::move(file);
    }
    // Set back for each message, as outputNeeded reports the end only while this is false.
    m_finished = false;
    m_switchPttForAudio = d.boolForKey(keys.switchPtt);
    m_playingIdx = number;
    m_sourceSwitched = true;
    platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 1);
    // The radio switches its audio source meanwhile; no nested event loop.
    const int generation = ++m_generation;
    // A stop or another message within the 100 ms raises the generation. If message 5 is followed
    // by message 6, the timer that carries 5 finds 6 and returns.
    QTimer::singleShot(100, &m_context, [this, generation] { beginOutput(generation); });
}

double VoiceKeyer::playingDuration() const
{
    return isPlaying() ? m_duration : 0.0;
}

void VoiceKeyer::beginOutput(int generation)
{
    if (generation != m_generation || !isPlaying())
        return;
    // The transmitter is keyed only once the card runs.
    if (!m_card->isRunning() && !m_card->start()) {
        if (m_switchPttForAudio)
            m_pttClaim.key(false);  // released at once all the same
        stopPlaying();
        return;
    }
    if (m_switchPttForAudio) {
        m_pttClaim.key(true);
        if (!m_stallTimer) {
            m_stallTimer = new QTimer(&m_context);
            m_stallTimer->setSingleShot(true);
            QObject::connect(m_stallTimer, &QTimer::timeout, &m_context, [this] {
                if (!m_pttClaim.holds())
                    return;
                qWarning("Voice keyer: the sound card stopped playing; the transmitter is released");
                stopPlaying();
            });
        }
        // Set to the length of the message plus a margin: 4.5 s gives 4500 ms plus
        // m_stallMarginMs. The upper bound of one day keeps the conversion to int in range.
        m_stallTimer->start(int(std::clamp(m_duration * 1000.0, 0.0, 86'400'000.0)) + m_stallMarginMs);
    }
    // outputNeeded delivers nothing until this is set, so the sound begins only after the
    // transmitter was keyed.
    m_audioOutIsActive = true;
    if (m_hooks.dvkPlayer) {
        m_soundCycle = 0;
        m_dvkReport = -1;
        m_dvkTimer->start();
    }
}

void VoiceKeyer::sendDvkReport()
{
    // Taking the value and leaving -1 is one step, so each report is sent once. 13183 is split
    // into 51 for the progress (13183 >> 8) and 127 for the level.
    const int report = m_dvkReport.exchange(-1);
    if (report >= 0 && m_hooks.dvkPlayer && isPlaying())
        m_hooks.dvkPlayer(int(m_playingIdx), report >> 8, report & 0xff);
}

bool VoiceKeyer::outputNeeded(float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_audioOutIsActive.load())
        return false;
    // The sound card's call must not wait for the main thread. If the file is being exchanged or
    // closed, this buffer is given up instead.
    std::unique_lock g(m_fileLock, std::try_to_lock);
    if (!g.owns_lock() || !m_file)
        return false;
    const bool readFailed = m_file->getBuffers(buffers, numberOfBuffers, samples) != 0;
    if (!readFailed && m_hooks.dvkPlayer && numberOfBuffers > 0) {
        float peak = 0;
        for (int i = 0; i < samples; ++i)
            peak = std::max(peak, std::fabs(buffers[0][i]));
        // Taken from the first channel only: a peak of 0.5 gives 127, and anything above 1.0 is
        // held at 255 so that it fits the low byte.
        const int level = std::min(255, int(peak * 255.0f));
        // fetch_add returns the value before adding, so ten calls see 0 to 9 and the eleventh sees
        // 10: one report for every eleven buffers.
        if (m_soundCycle.fetch_add(1) >= 10) {
            const double duration = m_file->duration();
            // 2 s of a 10 s message give 51 of 255. A duration of zero gives 0 instead of a
            // division by zero.
            const int progress = duration > 0 ? int(std::clamp(std::lround(m_file->elapsed() / duration * 255.0), 0L, 255L)) : 0;
            m_dvkReport = progress << 8 | level;
            m_soundCycle = 0;
        }
    }
    // The message counts as ended once no more than 0.1 s is left, or when reading failed.
    if (!readFailed && m_file->elapsed() < m_file->duration() - 0.1f)
        return true;
    // This thread only marks the end; the main thread stops the card and closes the file.
    m_audioOutIsActive = false;
    // The card may ask again before the main thread has stopped it; the exchange lets only the
    // first such call queue the end.
    if (!m_finished.exchange(true)) {
        const int generation = m_generation;
        QMetaObject::invokeMethod(&m_context, [this, generation] { finishOnMain(generation); }, Qt::QueuedConnection);
    }
    return false;
}

void VoiceKeyer::finishOnMain(int generation)
{
    // If another message has started since the end was queued, it must not be stopped by it.
    if (generation == m_generation)
        stopPlaying();
}

void VoiceKeyer::stopPlaying()
{
    // Raised first, so that a beginOutput or finishOnMain still waiting finds itself out of date.
    ++m_generation;
    m_audioOutIsActive = false;
    // The card is stopped before the file is closed, and the close takes the lock because a call
    // of the card may still be reading.
    if (m_card)
        m_card->stop();
    {
        std::lock_guard g(m_fileLock);
        if (m_file)
            m_file->close();
    }
    endNotifications();
}

// Used both for a full stop and when one message replaces another, so it leaves the card and the
// file alone. Each part tests its own state, which makes a second call harmless.
void VoiceKeyer::endNotifications()
{
    if (m_stallTimer)
        m_stallTimer->stop();
    if (m_pttClaim.holds())
        m_pttClaim.key(false);
    if (m_sourceSwitched) {
        // Cleared before the post, so that an observer leading back here does not cause a second
        // one.
        m_sourceSwitched = false;
        platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 0);
    }
    if (m_hooks.dvkPlayer && m_playingIdx >= 0) {
        m_dvkTimer->stop();
        m_dvkReport = -1;
        // Index 255 with zeros tells the display that nothing plays any more. The -1 below must
        // come after it, as the test above needs the old index.
        m_hooks.dvkPlayer(255, 0, 0);
    }
    m_playingIdx = -1;
}

} // namespace tvk::app
