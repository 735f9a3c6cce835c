#include "prefs/ui/PrefsPageAudio.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/ui/AudioControls.h"
#include "audio/engine/RecordingFiles.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsWorkingSet.h"
#include "prefs/ui/PrefsWindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace tvk::prefs {

class PrefsAudioCardDelegate : public audio::AFSoundcardDelegate {
public:
    explicit PrefsAudioCardDelegate(PrefsPageAudio *p) : page(p) {}
    std::atomic<PrefsPageAudio *> page;
    bool outputNeededBySoundcard(audio::AFSoundcard *card, float *const *buffers, int numberOfBuffers,
                                 int samples) override
    {
        PrefsPageAudio *p = page.load();
        return p && card == p->soundcardForTest() && p->outputNeeded(buffers, numberOfBuffers, samples);
    }
    void soundcardVolumeChangedToChannel(audio::AFSoundcard *card, float, int) override
    {
        if (PrefsPageAudio *p = page.load())
            p->cardVolumeChanged(card);
    }
    void soundcardDeviceChangedTo(audio::AFSoundcard *card, const std::shared_ptr<audio::AFDevice> &) override
    {
        if (PrefsPageAudio *p = page.load())
            p->cardDeviceChanged(card);
    }
};

namespace {
QString voiceMemoryFolder()
{
    return QDir(audio::recordingsDocumentsFolder()).filePath(audio::kVoicekeyerRecordingsFolder);
}
} // namespace

PrefsPageAudio::PrefsPageAudio(PrefsWorkingSet &ws, std::shared_ptr<audio::AudioBackend> backend, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_backend(std::move(backend))
{
    setObjectName(QStringLiteral("viewTabAudio"));
    auto *v = new QVBoxLayout(this);
    checkAudioUseTrxPlayer = new QCheckBox(tr("Play the radio's own voice memories instead of recordings"));
    checkAudioUseTrxPlayer->setObjectName(QStringLiteral("checkAudioUseTrxPlayer"));
    checkAudioSwitchPtt = new QCheckBox(tr("Key the transmitter while a recording plays"));
    checkAudioSwitchPtt->setObjectName(QStringLiteral("checkAudioSwitchPtt"));
    v->addWidget(checkAudioUseTrxPlayer);
    v->addWidget(checkAudioSwitchPtt);

    auto *memories = new QGroupBox(tr("Voice memories"));
    auto *g = new QGridLayout(memories);
    for (int n = 1; n <= 8; ++n) {
        auto *pop = new QComboBox;
        pop->setObjectName(QStringLiteral("popAudioMemory_%1").arg(n));
        pop->setProperty("tag", 500 + n);
        auto *test = new QPushButton(tr("Test"));
        test->setObjectName(QStringLiteral("pushAudioTest_%1").arg(n));
        test->setProperty("tag", 520 + n);
        memoryPopUps.insert(500 + n, pop);
        testButtons.insert(520 + n, test);
        const int row = (n - 1) % 4, col = (n - 1) / 4 * 3;
        g->addWidget(new QLabel(tr("Memory %1:").arg(n)), row, col);
        g->addWidget(pop, row, col + 1);
        g->addWidget(test, row, col + 2);
        connect(pop, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { m_ws.setFlag(PrefsFlag::audioHasChanged); });
        connect(test, &QPushButton::clicked, this, [this, n] { pushAudioTestPushed(520 + n); });
    }
    connect(checkAudioSwitchPtt, &QCheckBox::clicked, this, [this] { m_ws.setFlag(PrefsFlag::audioHasChanged); });
    connect(checkAudioUseTrxPlayer, &QCheckBox::clicked, this, [this] {
        m_ws.defaults().setBool(QStringLiteral("UseTrxVoicePlayer"), checkAudioUseTrxPlayer->isChecked());
    });
    labelAudioFileLocation = new QLabel;
    labelAudioFileLocation->setObjectName(QStringLiteral("labelAudioFileLocation"));
    labelAudioFileLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(labelAudioFileLocation, 4, 0, 1, 6);
    v->addWidget(memories);

    auto card = [&](const QString &title, QComboBox *&device, std::array<QSlider *, 3> &sliders, const QString &name) {
        auto *box = new QGroupBox(title);
        auto *cg = new QGridLayout(box);
        device = new QComboBox;
        device->setObjectName(name);
        cg->addWidget(new QLabel(tr("Device:")), 0, 0);
        cg->addWidget(device, 0, 1);
        for (int i = 0; i < 3; ++i) {
            sliders[size_t(i)] = new QSlider(Qt::Horizontal);
            cg->addWidget(new QLabel(i == 0 ? tr("Level:") : tr("Channel %1:").arg(i)), 1 + i, 0);
            cg->addWidget(sliders[size_t(i)], 1 + i, 1);
        }
        return box;
    };
    auto *cards = new QHBoxLayout;
    cards->addWidget(card(tr("Sound card to the radio"), popAudioRadioDevice, sliderAudioRadio,
                          QStringLiteral("popAudioRadioDevice")));
    cards->addWidget(card(tr("Sound card for the test"), popAudioTestDevice, sliderAudioTest,
                          QStringLiteral("popAudioTestDevice")));
    v->addLayout(cards);
    pushAudioCancelPlay = new QPushButton(tr("Stop the test"));
    pushAudioCancelPlay->setObjectName(QStringLiteral("pushAudioCancelPlay"));
    connect(pushAudioCancelPlay, &QPushButton::clicked, this, [this] { stopPlaying(); });
    v->addWidget(pushAudioCancelPlay, 0, Qt::AlignLeft);
    v->addStretch();

    LaterPageSteps &later = m_ws.laterPages();
    later.writeAudio = [this] { writeAudio(); };
    later.writeOutputLevels = [this] { writeOutputLevels(); };
    later.storeSoundCards = [this] { storeSoundCards(); };
    searchForFiles();
}

PrefsPageAudio::~PrefsPageAudio() { windowWillClose(); }

void PrefsPageAudio::searchForFiles()
{
    const QString folder = voiceMemoryFolder();
    labelAudioFileLocation->setText(folder);
    QStringList names;
    // A name that could lead out of the folder is never offered.
    for (const QString &n : audio::recordingFileNames(folder, false))
        if (audio::isSafeMemoryName(n))
            names.append(n);
    for (QComboBox *pop : std::as_const(memoryPopUps)) {
        pop->clear();
        pop->addItem(tr("Do not use"));
        pop->addItems(names);
    }
}

void PrefsPageAudio::setup()
{
    platform::UserDefaults &d = m_ws.defaults();
    checkAudioUseTrxPlayer->setChecked(d.boolForKey(QStringLiteral("UseTrxVoicePlayer")));
    checkAudioSwitchPtt->setChecked(d.boolForKey(QStringLiteral("SwitchPttForAudioLog")));
    for (auto it = memoryPopUps.begin(); it != memoryPopUps.end(); ++it) {
        const QString stored = d.stringForKey(QStringLiteral("AudioMemory_%1").arg(it.key() - 500));
        const int index = stored.isEmpty() ? -1 : it.value()->findText(stored, Qt::MatchExactly);
        it.value()->setCurrentIndex(index > 0 ? index : 0);
    }
    m_timerAudioStart = new QTimer(this);
    m_timerAudioStart->setSingleShot(true);
    connect(m_timerAudioStart, &QTimer::timeout, this, [this] { audioStart(); });
    m_timerAudioStart->start(300);
}

void PrefsPageAudio::audioStart()
{
    if (m_radio || m_test)
        return;
    initAudio();
    initAudio_2();
}

void PrefsPageAudio::initAudio()
{
    m_manager = std::make_unique<audio::AFManager>(m_backend ? m_backend : audio::defaultAudioBackend());
    m_delegate = std::make_shared<PrefsAudioCardDelegate>(this);
    m_radio = m_manager->newOutputSoundcard();
    m_test = m_manager->newOutputSoundcard();
    auto manage = [this](audio::AFOutputSoundcard *card, QComboBox *device, const std::array<QSlider *, 3> &sliders) {
        if (!card)
            return;
        card->setBufferLength(512);
        card->setResamplingRate(44100);
        card->setDelegate(m_delegate);
        m_controls->manage(card, device, nullptr, nullptr, nullptr, sliders);
    };
    m_controls = std::make_unique<audio::CardControls>();
    m_restoring = true;
    manage(m_radio.get(), popAudioRadioDevice, sliderAudioRadio);
    manage(m_test.get(), popAudioTestDevice, sliderAudioTest);
    m_restoring = false;
}

void PrefsPageAudio::initAudio_2()
{
    platform::UserDefaults &d = m_ws.defaults();
    m_restoring = true;
    bool missing = false;
    auto restore = [&](audio::AFOutputSoundcard *card, const QString &key) -> QString {
        const QString stored = d.stringForKey(key);
        if (!card || stored.isEmpty())
            return QString();
        const auto device = card->selectDeviceName(stored);
        if (!device || (device->uniqueName() != stored && device->name() != stored)) {
            missing = true;
            return QString();
        }
        return device->uniqueName();
    };
    const QString test = restore(m_test.get(), QStringLiteral("AudioSoundcardForTest"));
    const QString radio = restore(m_radio.get(), QStringLiteral("AudioSoundcardForRadio"));
    if (!radio.isEmpty() && radio != test)
        for (int channel = 0; channel < 3; ++channel) {
            const QString key = QStringLiteral("AudioOutLevel_%1").arg(channel);
            if (d.objectForKey(key).isValid())
                m_radio->setVolume(float(d.doubleForKey(key)), channel);
        }
    m_restoring = false;
    if (missing) {
        const PrefsAlert alert{tr("Last selected sound card not found:"), tr("Make another setting under the Phone tab!")};
        QWidget *window = this->window();
        if (PrefsWindowServices::shared().showAlert) {
            PrefsWindowServices::shared().showAlert(window, alert, true);
        } else {
            auto *box = new QMessageBox(QMessageBox::Critical, window->windowTitle(), alert.message, QMessageBox::Ok,
                                        window);
            box->setInformativeText(alert.informative);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
        }
    }
    m_ws.clearFlag(PrefsFlag::soundcardHasChanged);
}

void PrefsPageAudio::cardVolumeChanged(audio::AFSoundcard *card)
{
    if (!m_restoring && card == m_radio.get())
        m_ws.setFlag(PrefsFlag::soundcardHasChanged);
}

void PrefsPageAudio::cardDeviceChanged(audio::AFSoundcard *card)
{
    if (m_restoring)
        return;
    m_ws.setFlag(PrefsFlag::soundcardHasChanged);
    if (card == m_radio.get())
        m_radioDeviceChosen = true;
    else if (card == m_test.get())
        m_testDeviceChosen = true;
}

void PrefsPageAudio::pushAudioTestPushed(int tag)
{
    stopPlaying();
    QComboBox *pop = memoryPopUps.value(tag - 20);
    if (!pop || !m_test)
        return;
    auto file = audio::AFSoundfile::initAsInput();
    if (file->openURL(QDir(voiceMemoryFolder()).filePath(pop->currentText())) != 0)
        return;
    file->setResamplingRate(m_test->samplingRate());
    file->cueTo(0);
    {
        std::lock_guard g(m_fileLock);
        m_soundFileToPlayback = std::move(file);
    }
    m_finished = false;
    m_audioOutIsActive = true;
    if (!m_test->start())
        stopPlaying();
}

bool PrefsPageAudio::outputNeeded(float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_audioOutIsActive.load())
        return false;
    std::unique_lock g(m_fileLock, std::try_to_lock);
    if (!g.owns_lock() || !m_soundFileToPlayback)
        return false;
    if (m_soundFileToPlayback->getBuffers(buffers, numberOfBuffers, samples) == 0
        && m_soundFileToPlayback->elapsed() < m_soundFileToPlayback->duration())
        return true;
    // Only the end is marked here; the main thread stops the card and closes the file.
    m_audioOutIsActive = false;
    if (!m_finished.exchange(true))
        QMetaObject::invokeMethod(this, [this] { stopPlaying(); }, Qt::QueuedConnection);
    return false;
}

void PrefsPageAudio::stopPlaying()
{
    m_audioOutIsActive = false;
    if (m_test)
        m_test->stop();
    std::lock_guard g(m_fileLock);
    if (m_soundFileToPlayback)
        m_soundFileToPlayback->close();
}

void PrefsPageAudio::writeAudio()
{
    platform::UserDefaults &d = m_ws.defaults();
    d.setBool(QStringLiteral("SwitchPttForAudioLog"), checkAudioSwitchPtt->isChecked());
    for (auto it = memoryPopUps.cbegin(); it != memoryPopUps.cend(); ++it) {
        const QString title = it.value()->currentText();
        const bool chosen = it.value()->currentIndex() >= 1 && audio::isSafeMemoryName(title);
        d.setString(QStringLiteral("AudioMemory_%1").arg(it.key() - 500), chosen ? title : QStringLiteral("NIL"));
    }
}

void PrefsPageAudio::writeOutputLevels()
{
    platform::UserDefaults &d = m_ws.defaults();
    for (int channel = 0; channel < 3; ++channel)
        d.setDouble(QStringLiteral("AudioOutLevel_%1").arg(channel), sliderAudioRadio[size_t(channel)]->value() / 1000.0);
}

void PrefsPageAudio::storeSoundCards()
{
    // A device is written when the operator chose it or when none is stored
    // yet; a stored device that is absent today stays stored for the day it
    // is back instead of being replaced by the fallback shown meanwhile.
    platform::UserDefaults &d = m_ws.defaults();
    auto store = [&](audio::AFOutputSoundcard *card, bool chosen, const QString &key) {
        const auto device = card ? card->selectedDevice() : nullptr;
        if (device && (chosen || d.stringForKey(key).isEmpty()))
            d.setString(key, device->uniqueName());
    };
    store(m_radio.get(), m_radioDeviceChosen, QStringLiteral("AudioSoundcardForRadio"));
    store(m_test.get(), m_testDeviceChosen, QStringLiteral("AudioSoundcardForTest"));
    if (m_delegate)
        m_delegate->page = nullptr;
}

void PrefsPageAudio::windowWillClose()
{
    if (m_timerAudioStart)
        m_timerAudioStart->stop();
    stopPlaying();
    if (m_radio)
        m_radio->stop();
    if (m_delegate)
        m_delegate->page = nullptr;
}

} // namespace tvk::prefs
