/*
 * Builds the audio settings page and moves its values between the widgets and the stored defaults.
 * The constructor creates the widgets, fills the memory lists from the recordings folder and hands
 * the working set three steps that write the memories, the output levels and the sound cards.
 * setup() then selects the stored choices and starts a short timer, after which audioStart()
 * connects the device lists and sliders to the cards object. Most operator changes just raise a
 * flag in the working set and reach the defaults when those steps run. Closing the window or
 * destroying the page stops the timer and tells the cards object.
 */
#include "prefs/ui/PrefsPageAudio.h"

#include "audio/engine/ui/VoiceMemoryCards.h"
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

namespace {
// The file lists and the test playback both take their folder from here, so a name offered in a
// list resolves to the same file when it is tested.
QString voiceMemoryFolder()
{
    return QDir(audio::recordingsDocumentsFolder()).filePath(audio::kVoicekeyerRecordingsFolder);
}
} // namespace

// Both hooks capture this page and raise the sound card flag through it, so they must not run once
// the page is gone.
PrefsPageAudio::PrefsPageAudio(PrefsWorkingSet &ws, std::shared_ptr<audio::AudioBackend> backend, QWidget *parent)
    : QWidget(parent), m_ws(ws),
      m_cards(std::make_unique<audio::VoiceMemoryCards>(
          std::move(backend),
          audio::VoiceMemoryCards::Hooks{[this] { m_ws.setFlag(PrefsFlag::soundcardHasChanged); },
                                         [this](bool) { m_ws.setFlag(PrefsFlag::soundcardHasChanged); }}))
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
    // The tag ties a memory to its widgets: memory n has its list under 500 + n and its test
    // button under 520 + n. Other methods get n or the partner widget back by subtraction, so the
    // two offsets belong together.
    for (int n = 1; n <= 8; ++n) {
        auto *pop = new QComboBox;
        pop->setObjectName(QStringLiteral("popAudioMemory_%1").arg(n));
        pop->setProperty("tag", 500 + n);
        auto *test = new QPushButton(tr("Test"));
        test->setObjectName(QStringLiteral("pushAudioTest_%1").arg(n));
        test->setProperty("tag", 520 + n);
        memoryPopUps.insert(500 + n, pop);
        testButtons.insert(520 + n, test);
        // Two blocks of four rows, each block three columns wide. Memory 6 lands in row 5 % 4 = 1
        // and starts at column 5 / 4 * 3 = 3.
        const int row = (n - 1) % 4, col = (n - 1) / 4 * 3;
        g->addWidget(new QLabel(tr("Memory %1:").arg(n)), row, col);
        g->addWidget(pop, row, col + 1);
        g->addWidget(test, row, col + 2);
        // activated is sent for a choice by the operator, not for a change made by code, so
        // refilling the lists or running setup() does not mark the page as changed.
        connect(pop, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { m_ws.setFlag(PrefsFlag::audioHasChanged); });
        connect(test, &QPushButton::clicked, this, [this, n] { pushAudioTestPushed(520 + n); });
    }
    connect(checkAudioSwitchPtt, &QCheckBox::clicked, this, [this] { m_ws.setFlag(PrefsFlag::audioHasChanged); });
    // This box goes into the defaults at once, while the box for keying the transmitter raises a
    // flag and is stored by writeAudio().
    connect(checkAudioUseTrxPlayer, &QCheckBox::clicked, this, [this] {
        m_ws.defaults().setBool(QStringLiteral("UseTrxVoicePlayer"), checkAudioUseTrxPlayer->isChecked());
    });
    labelAudioFileLocation = new QLabel;
    labelAudioFileLocation->setObjectName(QStringLiteral("labelAudioFileLocation"));
    labelAudioFileLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(labelAudioFileLocation, 4, 0, 1, 6);
    v->addWidget(memories);

    // The device pointer and the slider array come in by reference, so the call fills the page's
    // members. Slider 0 is the overall level, 1 and 2 are the channels. The device list stays
    // empty and the sliders keep Qt's default range until audioStart() passes them on.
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

    // The private write methods are reached through these steps, so the working set decides when
    // they run.
    LaterPageSteps &later = m_ws.laterPages();
    later.writeAudio = [this] { writeAudio(); };
    later.writeOutputLevels = [this] { writeOutputLevels(); };
    later.storeSoundCards = [this] { storeSoundCards(); };
    // Runs last because it writes to the location label and to the memory lists created above.
    searchForFiles();
}

PrefsPageAudio::~PrefsPageAudio() { windowWillClose(); }

// Rebuilding a list drops its selection and leaves the first entry current, so setup() has to run
// afterwards to show the stored memories again.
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
        // Entry 0 means no memory. setup() falls back to it and writeAudio() relies on real files
        // starting at index 1.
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
        // A stored name that is empty or no longer in the folder gives -1 and selects entry 0.
        const int index = stored.isEmpty() ? -1 : it.value()->findText(stored, Qt::MatchExactly);
        it.value()->setCurrentIndex(index > 0 ? index : 0);
    }
    // Kept as a member so that windowWillClose() can stop it before it fires.
    m_timerAudioStart = new QTimer(this);
    m_timerAudioStart->setSingleShot(true);
    connect(m_timerAudioStart, &QTimer::timeout, this, [this] { audioStart(); });
    m_timerAudioStart->start(300);
}

void PrefsPageAudio::audioStart()
{
    // Once the cards object has started, a further call leaves the devices and levels as they are.
    if (m_cards->started())
        return;
    m_cards->start(popAudioRadioDevice, sliderAudioRadio, popAudioTestDevice, sliderAudioTest);
    platform::UserDefaults &d = m_ws.defaults();
    audio::VoiceMemoryCards::Stored stored{d.stringForKey(QStringLiteral("AudioSoundcardForRadio")),
                                           d.stringForKey(QStringLiteral("AudioSoundcardForTest")), {}};
    for (int channel = 0; channel < 3; ++channel) {
        const QString key = QStringLiteral("AudioOutLevel_%1").arg(channel);
        // Tells a level that was never stored from a stored 0. Without a stored value the entry
        // keeps what Stored was created with.
        if (d.objectForKey(key).isValid())
            stored.radioLevels[size_t(channel)] = d.doubleForKey(key);
    }
    if (!m_cards->restore(stored)) {
        const PrefsAlert alert{tr("Last selected sound card not found:"), tr("Make another setting under the Phone tab!")};
        QWidget *window = this->window();
        if (PrefsWindowServices::shared().showAlert) {
            PrefsWindowServices::shared().showAlert(window, alert, true);
        } else {
            // Used when no alert service is installed. open() returns at once, so the box must
            // delete itself on closing.
            auto *box = new QMessageBox(QMessageBox::Critical, window->windowTitle(), alert.message, QMessageBox::Ok,
                                        window);
            box->setInformativeText(alert.informative);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
        }
    }
    // Connecting and restoring may have raised the flag through the hooks. Clearing it last leaves
    // it for changes the operator makes from here on.
    m_ws.clearFlag(PrefsFlag::soundcardHasChanged);
}

void PrefsPageAudio::pushAudioTestPushed(int tag)
{
    // Ends a running test first. Button tag 523 then leads to list 503, and an unknown tag finds
    // no list and plays nothing.
    m_cards->stopTest();
    if (QComboBox *pop = memoryPopUps.value(tag - 20))
        m_cards->playTest(QDir(voiceMemoryFolder()).filePath(pop->currentText()));
}

void PrefsPageAudio::stopPlaying() { m_cards->stopTest(); }

bool PrefsPageAudio::testIsPlaying() const { return m_cards->testIsPlaying(); }

audio::AFOutputSoundcard *PrefsPageAudio::soundcardForRadio() const { return m_cards->radioCard(); }

audio::AFOutputSoundcard *PrefsPageAudio::soundcardForTest() const { return m_cards->testCard(); }

void PrefsPageAudio::writeAudio()
{
    platform::UserDefaults &d = m_ws.defaults();
    d.setBool(QStringLiteral("SwitchPttForAudioLog"), checkAudioSwitchPtt->isChecked());
    for (auto it = memoryPopUps.cbegin(); it != memoryPopUps.cend(); ++it) {
        const QString title = it.value()->currentText();
        // Entry 0 and names that fail the check are stored as NIL, which replaces an earlier
        // choice instead of leaving it in the defaults.
        const bool chosen = it.value()->currentIndex() >= 1 && audio::isSafeMemoryName(title);
        d.setString(QStringLiteral("AudioMemory_%1").arg(it.key() - 500), chosen ? title : QStringLiteral("NIL"));
    }
}

void PrefsPageAudio::writeOutputLevels()
{
    platform::UserDefaults &d = m_ws.defaults();
    // Slider steps are thousandths: a position of 750 is stored as 0.75, under the keys
    // audioStart() reads.
    for (int channel = 0; channel < 3; ++channel)
        d.setDouble(QStringLiteral("AudioOutLevel_%1").arg(channel), sliderAudioRadio[size_t(channel)]->value() / 1000.0);
}

void PrefsPageAudio::storeSoundCards()
{
    platform::UserDefaults &d = m_ws.defaults();
    for (const auto &[radio, key] : {std::pair{true, QStringLiteral("AudioSoundcardForRadio")},
                                     std::pair{false, QStringLiteral("AudioSoundcardForTest")}})
        if (const std::optional<QString> name = m_cards->deviceToStore(radio, d.stringForKey(key)))
            d.setString(key, *name);
    // Saved: the cards no longer report to the working set.
    m_cards->windowWillClose();
}

// Works before setup() too, when there is no timer yet, and is called again by the destructor.
void PrefsPageAudio::windowWillClose()
{
    if (m_timerAudioStart)
        m_timerAudioStart->stop();
    m_cards->windowWillClose();
}

} // namespace tvk::prefs
