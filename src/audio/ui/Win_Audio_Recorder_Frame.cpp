/*
 * Base window of the recorders: it builds the controls, owns an input and an output card, lists a
 * folder of recordings and plays them, keying the radio if asked. A derived class calls setUpFrame
 * from its constructor, gets the input through recordInput and puts its own controls into
 * windowArea. The cards' threads come in through RecorderCardDelegate and reach widgets only
 * through onMain. Each playback has its number in m_playGeneration, by which late queued calls
 * notice that they are out of date. shutDown ends everything once, in a fixed order.
 */
#include "audio/ui/Win_Audio_Recorder_Frame.h"

#include "audio/engine/ui/AudioControls.h"
#include "audio/engine/RecordingFiles.h"
#include "common/ui/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tvk::audio {

// The cards hold their delegate; the window may go before a late call, so
// the delegate forgets the window once the cards are stopped.
class RecorderCardDelegate : public AFSoundcardDelegate {
public:
    explicit RecorderCardDelegate(Win_Audio_Recorder_Frame *w) : window(w) {}
    // Cleared by shutDown on the main thread while card threads may read it. Each callback loads
    // it once into a local, so the pointer it tests is the pointer it uses.
    std::atomic<Win_Audio_Recorder_Frame *> window;
    bool receivesInput() const override { return true; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *buffers, int numberOfBuffers,
                                    int samples) override
    {
        if (auto *w = window.load())
            w->inputDelivered(buffers, numberOfBuffers, samples);
    }
    bool outputNeededBySoundcard(AFSoundcard *, float *const *buffers, int numberOfBuffers, int samples) override
    {
        auto *w = window.load();
        // With the window gone this answers false, the same answer outputNeeded gives when it has
        // nothing to play.
        return w && w->outputNeeded(buffers, numberOfBuffers, samples);
    }
    void soundcardDeviceChangedTo(AFSoundcard *card, const std::shared_ptr<AFDevice> &device) override
    {
        if (auto *w = window.load())
            w->cardDeviceChanged(card, device);
    }
    void soundcardHardwareChanged(AFSoundcard *card, quint32) override
    {
        if (auto *w = window.load())
            w->cardHardwareChanged(card);
    }
};

namespace {

// Returns at once; the answer from the bus, or the error after at most 5 s, is handled later in
// the event loop.
void revealRecordingInFileManager(const QString &path)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                    QStringLiteral("/org/freedesktop/FileManager1"),
                                                    QStringLiteral("org.freedesktop.FileManager1"),
                                                    QStringLiteral("ShowItems"));
    // ShowItems expects URIs, not plain paths, hence the conversion.
    m << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Without a file manager on the bus the folder opens instead.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m, 5000));
    const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
    // The watcher is its own context and deletes itself, and the lambda captures nothing of the
    // window, so the answer may come after the recorder has been closed.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        watcher->deleteLater();
    });
}

// The width follows the fixed minimum of 14 characters and not the longest entry, so a long device
// name does not stretch the window.
QComboBox *recorderCombo(const QString &name)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(14);
    return c;
}

QSlider *recorderVolume(const QString &name)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setObjectName(name);
    return s;
}

QPushButton *recorderButton(const QString &title, const QString &name)
{
    auto *b = new QPushButton(title);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds widgets only. The cards and the player do not exist until the derived class calls
// setUpFrame, and the device menus are empty until then.
Win_Audio_Recorder_Frame::Win_Audio_Recorder_Frame(const QString &folderName, double endMargin,
                                                   bool slidersBackToZero, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folderName(folderName), m_endMargin(endMargin),
      m_slidersBackToZero(slidersBackToZero)
{
    // Closing deletes the object, so the window has to be created with new, and a pointer kept
    // elsewhere is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // A replaceable function, like reveal below. The box is opened without waiting for an answer,
    // so the caller and the audio handling go on while it is shown.
    showAlert = [this](const QString &message, const QString &informative) {
        auto *box = new QMessageBox(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok, this);
        box->setInformativeText(informative);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    reveal = revealRecordingInFileManager;

    auto *v = new QVBoxLayout(this);
    // Builds one card's group and is called twice. The object names and meter numbers derive from
    // `input`, which keeps the two sides apart.
    auto side = [&](const QString &title, bool input) {
        auto *box = new QGroupBox(title);
        auto *g = new QGridLayout(box);
        const QString p = input ? QStringLiteral("popAudioIn") : QStringLiteral("popAudioOut");
        QComboBox *dev = recorderCombo(p + QStringLiteral("Device")), *fmt = recorderCombo(p + QStringLiteral("Format")),
                  *rate = recorderCombo(p + QStringLiteral("Rate")), *src = recorderCombo(p + QStringLiteral("Source"));
        g->addWidget(new QLabel(tr("Device:")), 0, 0);
        g->addWidget(dev, 0, 1, 1, 3);
        g->addWidget(new QLabel(tr("Format:")), 1, 0);
        g->addWidget(fmt, 1, 1);
        g->addWidget(new QLabel(tr("Rate:")), 1, 2);
        g->addWidget(rate, 1, 3);
        g->addWidget(new QLabel(tr("Source:")), 2, 0);
        g->addWidget(src, 2, 1, 1, 3);
        std::array<QSlider *, 3> sliders{};
        for (int i = 0; i < 3; ++i) {
            // Slider 0 is the volume of the whole card, 1 and 2 are its channels; CardControls
            // gets the array in this order.
            sliders[size_t(i)] = recorderVolume(QStringLiteral("%1_%2").arg(input ? "sliderIn" : "sliderOut").arg(i));
            g->addWidget(new QLabel(i == 0 ? tr("Volume:") : tr("Channel %1:").arg(i)), 3 + i, 0);
            g->addWidget(sliders[size_t(i)], 3 + i, 1, 1, 3);
        }
        for (int m = 0; m < 2; ++m) {
            auto *meter = new QProgressBar;
            // Must match the factor 320 in updateVUMeter.
            meter->setRange(0, 320);
            meter->setTextVisible(false);
            meter->setMaximumHeight(10);
            // Input meters take the places 0 and 1, output meters 2 and 3. Elsewhere meters are
            // counted from 1, so the second output meter is place 3, meter 4 and levelIndicator_4.
            const int index = (input ? 0 : 2) + m;
            meter->setObjectName(QStringLiteral("levelIndicator_%1").arg(index + 1));
            levelIndicator[size_t(index)] = meter;
            g->addWidget(meter, 6 + m, 0, 1, 4);
        }
        if (input) {
            popAudioInDevice = dev, popAudioInFormat = fmt, popAudioInRate = rate, popAudioInSource = src;
            sliderIn = sliders;
            popAudioInChanel = recorderCombo(QStringLiteral("popAudioInChanel"));
            // The order is part of the contract with recordInput: index 0 keeps both channels, 1
            // and 2 pick one.
            popAudioInChanel->addItems({tr("Both channels"), tr("First channel only"), tr("Second channel only")});
            g->addWidget(new QLabel(tr("Record:")), 8, 0);
            g->addWidget(popAudioInChanel, 8, 1, 1, 3);
        } else {
            popAudioOutDevice = dev, popAudioOutFormat = fmt, popAudioOutRate = rate, popAudioOutSource = src;
            sliderOut = sliders;
        }
        return box;
    };
    auto *cards = new QHBoxLayout;
    cards->addWidget(side(tr("Record from"), true));
    cards->addWidget(side(tr("Play to"), false));
    v->addLayout(cards);

    auto *rec = new QHBoxLayout;
    boxRecording = new QLabel;
    boxRecording->setObjectName(QStringLiteral("boxRecording"));
    boxRecording->setFixedSize(16, 16);
    boxRecording->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
    boxRecording->hide();
    buttonStart = recorderButton(tr("Start"), QStringLiteral("buttonStart"));
    buttonStop = recorderButton(tr("Stop"), QStringLiteral("buttonStop"));
    buttonStop->setEnabled(false);
    rec->addWidget(boxRecording);
    rec->addWidget(buttonStart);
    rec->addWidget(buttonStop);
    // Left empty here; the derived class fills it.
    windowArea = new QGridLayout;
    rec->addLayout(windowArea, 1);
    v->addLayout(rec);

    auto *files = new QGroupBox(tr("Recordings"));
    auto *fg = new QGridLayout(files);
    popFileList = recorderCombo(QStringLiteral("popFileList"));
    labelDuration = new QLabel;
    labelDuration->setObjectName(QStringLiteral("labelDuration"));
    sliderProgress = new QSlider(Qt::Horizontal);
    sliderProgress->setObjectName(QStringLiteral("sliderProgress"));
    buttonPlayStart = recorderButton(tr("Play"), QStringLiteral("buttonStartPlayback"));
    buttonPlayCont = recorderButton(tr("Continue"), QStringLiteral("buttonContPlayback"));
    buttonPlayStop = recorderButton(tr("Stop playing"), QStringLiteral("buttonStopPlayback"));
    checkPtt = new QCheckBox(tr("Key the radio while playing"));
    checkPtt->setObjectName(QStringLiteral("checkPtt"));
    buttonDelete = recorderButton(tr("Move to Trash"), QStringLiteral("buttonDelete"));
    buttonRename = recorderButton(tr("Rename…"), QStringLiteral("buttonRename"));
    buttonFinder = recorderButton(tr("Show in folder"), QStringLiteral("buttonFinder"));
    fg->addWidget(popFileList, 0, 0, 1, 3);
    fg->addWidget(labelDuration, 0, 3);
    fg->addWidget(sliderProgress, 1, 0, 1, 4);
    fg->addWidget(buttonPlayStart, 2, 0);
    fg->addWidget(buttonPlayCont, 2, 1);
    fg->addWidget(buttonPlayStop, 2, 2);
    fg->addWidget(checkPtt, 2, 3);
    fg->addWidget(buttonDelete, 3, 0);
    fg->addWidget(buttonRename, 3, 1);
    fg->addWidget(buttonFinder, 3, 2);
    v->addWidget(files);

    // activated comes only from the user's choice. Code that changes the list or the selection has
    // to call fileChanged itself.
    connect(popFileList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { fileChanged(); });
    connect(buttonPlayStart, &QPushButton::clicked, this, [this] { buttonStartPlaybackPushed(); });
    connect(buttonPlayCont, &QPushButton::clicked, this, [this] { buttonContPlaybackPushed(); });
    connect(buttonPlayStop, &QPushButton::clicked, this, [this] { buttonStopPlaybackPushed(); });
    // sliderMoved comes only from dragging, so the position updates made during playback do not
    // cue the player back. The slider counts milliseconds, the player seconds.
    connect(sliderProgress, &QSlider::sliderMoved, this, [this](int ms) { sliderProgressChanged(ms / 1000.0); });
    connect(buttonDelete, &QPushButton::clicked, this, [this] { buttonDeletePushed(); });
    connect(buttonRename, &QPushButton::clicked, this, [this] { buttonRenamePushed(); });
    connect(buttonFinder, &QPushButton::clicked, this, [this] { buttonFinderPushed(); });
    // The audio threads read the channel choice from here, never from the control.
    connect(popAudioInChanel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_channelChoice.store(i); });
    for (auto &l : m_level)
        l.store(0);
}

// For a derived class this is only a second call that returns at once: its own destructor must
// call shutDown first, since its windowWillClose can no longer be reached from here.
Win_Audio_Recorder_Frame::~Win_Audio_Recorder_Frame() { shutDown(); }

// To be called once, before any recording or playback, by the derived constructor. An empty
// backend selects the default one.
void Win_Audio_Recorder_Frame::setUpFrame(std::shared_ptr<AudioBackend> backend)
{
    common::applyWindowBackground(this);
    m_manager = std::make_unique<AFManager>(backend ? std::move(backend) : defaultAudioBackend());
    // One delegate serves both cards; its callbacks go to the window's input or output method.
    m_delegate = std::make_shared<RecorderCardDelegate>(this);
    m_input = m_manager->newInputSoundcard();
    m_output = m_manager->newOutputSoundcard();
    m_controls = std::make_unique<CardControls>();
    for (AFSoundcard *card : {static_cast<AFSoundcard *>(m_input.get()), static_cast<AFSoundcard *>(m_output.get())})
        if (card) {
            card->setBufferLength(512);
            card->setDelegate(m_delegate);
        }
    m_controls->manage(m_input.get(), popAudioInDevice, popAudioInFormat, popAudioInRate, popAudioInSource, sliderIn);
    m_controls->manage(m_output.get(), popAudioOutDevice, popAudioOutFormat, popAudioOutRate, popAudioOutSource,
                       sliderOut);
    m_audioOutIsActive = false;
    // An empty player, so that m_player is not null before the first playback.
    m_player = AFSoundfile::initAsInput();
}

QString Win_Audio_Recorder_Frame::folderPath() const
{
    return QDir(recordingsDocumentsFolder()).filePath(m_folderName);
}

// Empty when nothing is selected; callers use that as their test for an empty list.
QString Win_Audio_Recorder_Frame::selectedFileName() const
{
    return popFileList->currentIndex() >= 0 ? popFileList->currentText() : QString();
}

// A name that is not in the list leaves the selection as it is.
void Win_Audio_Recorder_Frame::selectFile(const QString &name)
{
    const int i = popFileList->findText(name, Qt::MatchExactly);
    if (i >= 0)
        popFileList->setCurrentIndex(i);
}

// Reads the folder again and selects the first entry. The caller follows with fileChanged, after
// selectFile where another entry is wanted.
void Win_Audio_Recorder_Frame::searchForFiles()
{
    // The player is never replaced under the render thread.
    if (m_playing)
        stopPlaying();
    popFileList->clear();
    popFileList->addItems(recordingFileNames(folderPath(), true));
    if (popFileList->count() > 0)
        popFileList->setCurrentIndex(0);
}

void Win_Audio_Recorder_Frame::fileChanged()
{
    if (m_playing)
        stopPlaying();
    const QString name = selectedFileName();
    buttonDelete->setEnabled(!name.isEmpty());
    buttonRename->setEnabled(!name.isEmpty());
    if (name.isEmpty()) {
        labelDuration->setText(tr("No file"));
        return;
    }
    // A separate reader only for the length; m_player is left alone until playback starts.
    auto probe = AFSoundfile::initAsInput();
    if (probe->openURL(QDir(folderPath()).filePath(name)) != 0)
        return;
    m_playDuration = probe->duration();
    m_progressCount = 0;
    // Whole milliseconds: 12.345 s gives a range of 0 to 12345.
    sliderProgress->setRange(0, int(std::lround(m_playDuration * 1000)));
    setSliders(0);
    labelDuration->setText(durationLabel(m_playDuration));
    probe->close();
}

double Win_Audio_Recorder_Frame::sliderSeconds() const { return sliderProgress->value() / 1000.0; }

void Win_Audio_Recorder_Frame::setSliders(double seconds)
{
    QSignalBlocker block(sliderProgress);
    sliderProgress->setValue(int(std::lround(seconds * 1000)));
}

void Win_Audio_Recorder_Frame::buttonStartPlaybackPushed() { startPlayback(true); }
void Win_Audio_Recorder_Frame::buttonContPlaybackPushed() { startPlayback(false); }

// Used for Play and Continue, also while a recording is already playing. The steps are: hold the
// output, open the file, swap the player, cue it, then start the card through beginOutput, delayed
// if the radio is to be keyed.
void Win_Audio_Recorder_Frame::startPlayback(bool fromStart)
{
    const QString name = selectedFileName();
    if (name.isEmpty() || !m_output)
        return;
    // Makes every call still queued for the previous playback void, its end report included.
    const int generation = ++m_playGeneration;
    const bool wasKeyed = m_keyed;
    // A playback in progress is held while its file is reopened; the radio stays keyed.
    m_audioOutIsActive = false;
    if (m_playing)
        m_output->stop();
    auto player = AFSoundfile::initAsInput();
    if (player->openURL(QDir(folderPath()).filePath(name)) != 0) {
        // The running playback was already held above, so it is ended properly here, which also
        // unkeys the radio.
        if (m_playing)
            stopPlaying();
        return;
    }
    // The card is stopped at this point, just above or by the stopPlaying that ended the last
    // playback, so no render call is using the old player while it is replaced.
    m_player = std::move(player);
    // Rearms finishFromRender, which reports the end only once per playback.
    m_finishing = false;
    m_player->setResamplingRate(m_output->samplingRate());
    m_playDuration = m_player->duration();
    m_progressCount = 0;
    sliderProgress->setRange(0, int(std::lround(m_playDuration * 1000)));
    if (fromStart) {
        setSliders(0);
        m_player->cueTo(0);
    } else {
        m_player->cueTo(float(sliderSeconds()));
    }
    // Set before the card runs, because beginOutput refuses to start without it and a Stop during
    // the delay must find a playback to end.
    m_playing = true;
    setOutputMenusEnabled(false);
    if (checkPtt->isChecked()) {
        m_keyed = true;
        platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 1);
        // The radio switches its audio source meanwhile.
        QTimer::singleShot(100, this, [this, generation] { beginOutput(generation, true); });
    } else {
        // The previous playback was keyed but the box has been unticked since: the radio is
        // released before the new one starts.
        if (wasKeyed) {
            platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
            platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 0);
        }
        m_keyed = false;
        beginOutput(generation, false);
    }
}

// The generation catches a Stop or a new Play during the 100 ms: Play made it 5, Stop makes it 6,
// and the late call still carrying 5 returns without keying the radio.
void Win_Audio_Recorder_Frame::beginOutput(int generation, bool keyed)
{
    if (generation != m_playGeneration || !m_playing || m_closed)
        return;
    // The transmitter is keyed only once the card runs; a card that does not
    // start leaves the radio as it was.
    if (!m_output->start()) {
        stopPlaying();
        return;
    }
    if (keyed)
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    // Set last: until now outputNeeded has answered false, so the file does not advance before the
    // transmitter is keyed.
    m_audioOutIsActive = true;
}

void Win_Audio_Recorder_Frame::buttonStopPlaybackPushed() { stopPlaying(); }

// The one way to end a playback, used by the button, the end of the file, errors and closing. It
// may be called when nothing plays.
void Win_Audio_Recorder_Frame::stopPlaying()
{
    ++m_playGeneration;
    m_audioOutIsActive = false;
    if (m_output)
        m_output->stop();
    // Closed only after the card has stopped, since the render thread reads from this file.
    if (m_player)
        m_player->close();
    m_playing = false;
    zeroVUMeter(3);
    zeroVUMeter(4);
    setOutputMenusEnabled(true);
    // The flag is cleared before posting, so a second call does not unkey again. The transmitter
    // goes off first, then the radio leaves the voice-keyer setting, the reverse of the start.
    if (m_keyed) {
        m_keyed = false;
        platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0);
        platform::NotificationCenter::defaultCenter().post(notif::SwitchForVoiceKeyer, 0);
    }
}

void Win_Audio_Recorder_Frame::sliderProgressChanged(double seconds)
{
    if (m_playing && m_player) {
        // Keeps the cue from falling into a getBuffers on the render thread, which takes the same
        // lock.
        std::lock_guard g(m_playerLock);
        m_player->cueTo(float(seconds));
    }
    // Without a playback only the slider moves; Continue reads its place from there.
    setSliders(seconds);
}

// The player converts to the card rate read once in startPlayback, so the output choices stay
// locked while it plays.
void Win_Audio_Recorder_Frame::setOutputMenusEnabled(bool on)
{
    for (QComboBox *c : {popAudioOutDevice, popAudioOutFormat, popAudioOutRate, popAudioOutSource})
        c->setEnabled(on);
}

void Win_Audio_Recorder_Frame::setInputMenusEnabled(bool on)
{
    for (QComboBox *c : {popAudioInDevice, popAudioInFormat, popAudioInRate, popAudioInSource, popAudioInChanel})
        c->setEnabled(on);
}

// Render thread. True means the buffers hold samples to play; false also covers a held, finished
// or failed playback.
bool Win_Audio_Recorder_Frame::outputNeeded(float *const *buffers, int numberOfBuffers, int samples)
{
    if (!m_audioOutIsActive.load())
        return false;
    // The render thread must not wait for the main thread: if a cue holds the lock, this one block
    // is given up and the next one tries again.
    std::unique_lock g(m_playerLock, std::try_to_lock);
    if (!g.owns_lock() || !m_player)
        return false;
    updateProgress();
    if (m_player->getBuffers(buffers, numberOfBuffers, samples) != 0) {
        finishFromRender(true);
        return false;
    }
    if (numberOfBuffers >= 1)
        updateVUMeter(3, buffers[0], samples);
    if (numberOfBuffers >= 2)
        updateVUMeter(4, buffers[1], samples);
    else
        zeroVUMeter(4);
    m_cycle2 = (m_cycle2 + 1) % 4;
    // A 10 s file with a margin of 0.05 s counts as finished once 9.95 s have been read.
    if (m_player->elapsed() < m_player->duration() - m_endMargin)
        return true;
    finishFromRender(false);
    return false;
}

// The render thread only marks the end; the main thread stops the card and
// closes the file.
void Win_Audio_Recorder_Frame::finishFromRender(bool readError)
{
    m_audioOutIsActive = false;
    // Only the first caller gets past this, so one playback queues one end.
    if (m_finishing.exchange(true))
        return;
    // The caller holds m_playerLock, so the player cannot be cued while its position is read.
    const double at = m_player->elapsed();
    const int generation = m_playGeneration;
    onMain([this, at, readError, generation] {
        // If the user has stopped or started again before this runs, the report belongs to an old
        // playback and must not end the new one.
        if (generation != m_playGeneration)
            return;
        // After a read error the slider stays where the reading stopped, whatever
        // m_slidersBackToZero says.
        setSliders(!readError && m_slidersBackToZero ? 0.0 : at);
        stopPlaying();
    });
}

void Win_Audio_Recorder_Frame::updateProgress()
{
    // Lets every second block through: with 512 samples at 48000 Hz about every 21 ms.
    if (m_progressCount++ < 1)
        return;
    m_progressCount = 0;
    const double at = m_player->elapsed();
    if (at > 0.1)
        onMain([this, at] {
            // A position queued just before the end may arrive after it and would move the slider
            // away from its final place.
            if (m_playing)
                setSliders(at);
        });
}

void Win_Audio_Recorder_Frame::inputDelivered(const float *const *buffers, int numberOfBuffers, int samples)
{
    if (numberOfBuffers <= 0)
        return;
    // The recording gets the block before the meters do.
    recordInput(buffers, numberOfBuffers, samples);
    updateVUMeter(1, buffers[0], samples);
    if (numberOfBuffers >= 2)
        updateVUMeter(2, buffers[1], samples);
    else
        zeroVUMeter(2);
    // Advanced after both meters, so the two input channels are redrawn on the same block, one in
    // four.
    m_cycle = (m_cycle + 1) % 4;
    ++m_deliveries;
}

// Called on the audio threads. The level is smoothed on every block, but the widget is redrawn
// only when the cycle counter of its side is 0, to spare the main thread.
void Win_Audio_Recorder_Frame::updateVUMeter(int meter, const float *samples, int count)
{
    std::atomic<float> &level = m_level[size_t(meter - 1)];
    const float now = smoothedLevel(level.load(), samples, count);
    level.store(now);
    if ((meter <= 2 ? m_cycle.load() : m_cycle2.load()) == 0)
        onMain([this, meter, now] {
            // Level 0.25 shows as 80 of 320.
            levelIndicator[size_t(meter - 1)]->setValue(int(std::lround(320 * now)));
            if (meter <= 2)
                inputMeterRedrawn(now);
        });
}

// Clears the stored level too, so the smoothing starts from 0 again. The queued redraw comes after
// those already waiting, so the meter ends at 0.
void Win_Audio_Recorder_Frame::zeroVUMeter(int meter)
{
    m_level[size_t(meter - 1)].store(0);
    onMain([this, meter] { levelIndicator[size_t(meter - 1)]->setValue(0); });
}

// Always queued, even from the main thread: f runs later, in the order of posting, and Qt drops it
// if the window is destroyed first.
void Win_Audio_Recorder_Frame::onMain(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void Win_Audio_Recorder_Frame::buttonDeletePushed()
{
    const QString name = selectedFileName();
    if (name.isEmpty())
        return;
    if (m_playing)
        stopPlaying();
    QFile::moveToTrash(QDir(folderPath()).filePath(name));
    // Read from the disk again, so the list shows what the folder really holds after the attempt.
    searchForFiles();
    fileChanged();
}

// `typed` has no extension; the old one is added: call.m4a with "cq" typed becomes cq.m4a. An
// unchanged name that is not refused counts as success without touching the file. With nothing
// selected it returns false and leaves `why` alone.
bool Win_Audio_Recorder_Frame::renameSelectedFile(const QString &typed, QString *why)
{
    const QString old = selectedFileName();
    if (old.isEmpty())
        return false;
    QString refusal = renameRefusal(folderPath(), old, typed);
    const QString suffix = QFileInfo(old).suffix();
    const QString target = suffix.isEmpty() ? typed : typed + QLatin1Char('.') + suffix;
    if (refusal.isEmpty() && target != old) {
        if (m_playing)
            stopPlaying();
        // QFile::rename does not overwrite: an existing target makes it fail.
        if (!QFile::rename(QDir(folderPath()).filePath(old), QDir(folderPath()).filePath(target)))
            refusal = tr("The file could not be moved.");
    }
    if (!refusal.isEmpty()) {
        if (why)
            *why = refusal;
        return false;
    }
    searchForFiles();
    selectFile(target);
    fileChanged();
    return true;
}

void Win_Audio_Recorder_Frame::buttonRenamePushed()
{
    if (selectedFileName().isEmpty())
        return;
    auto *ask = new QInputDialog(this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowModality(Qt::WindowModal);
    ask->setLabelText(tr("Enter the new file name without extension:"));
    ask->setOkButtonText(QStringLiteral("Okay"));
    ask->setCancelButtonText(tr("Cancel"));
    // Runs when the text is accepted, long after this method has returned; the selection is read
    // again then.
    connect(ask, &QInputDialog::textValueSelected, this, [this](const QString &text) {
        QString why;
        if (!renameSelectedFile(text, &why))
            alert(tr("Error while renaming file:"), why);
    });
    ask->open();
}

void Win_Audio_Recorder_Frame::buttonFinderPushed()
{
    const QString name = selectedFileName();
    // Without a selected recording the folder itself is shown.
    if (reveal)
        reveal(name.isEmpty() ? folderPath() : QDir(folderPath()).filePath(name));
}

void Win_Audio_Recorder_Frame::alert(const QString &message, const QString &informative)
{
    if (showAlert)
        showAlert(message, informative);
}

// The audio goes on when the window loses the focus; only the meters drop, and the next redraws
// raise them again.
void Win_Audio_Recorder_Frame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        for (int m = 1; m <= 4; ++m)
            zeroVUMeter(m);
    QWidget::changeEvent(event);
}

void Win_Audio_Recorder_Frame::closeEvent(QCloseEvent *event)
{
    // Taken before shutDown sets m_closed, so observers hear of the closing once, with the audio
    // already ended and the object still alive.
    const bool first = !m_closed;
    shutDown();
    if (first)
        platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    QWidget::closeEvent(event);
}

// Runs its body once, whichever of closeEvent and the destructors comes first.
void Win_Audio_Recorder_Frame::shutDown()
{
    if (m_closed)
        return;
    // First of all, because the derived class still needs its cards to finish a recording.
    windowWillClose();
    // A playing recording unkeys the radio before the window goes.
    if (m_playing || m_keyed)
        stopPlaying();
    m_closed = true;
    if (m_output)
        m_output->stop();
    if (m_input)
        m_input->stop();
    // Cut off only after both cards are stopped; from here on a late callback finds no window.
    if (m_delegate)
        m_delegate->window = nullptr;
    // The cards go before the player, which the output's render calls read from.
    m_output.reset();
    m_input.reset();
    m_player.reset();
}

} // namespace tvk::audio
