/*
 * Adds the start, stop and save steps of a continuously overwritten recording to the shared
 * recorder window. Audio arrives through recordInput on the input card's consumer thread and goes
 * into m_ring as two sides, while the buttons, menus and device handling run on the main thread.
 * Starting sizes the ring from the card's rate and the chosen time; saving takes a snapshot and
 * encodes it in a background job, so recording can go on. The chosen devices, time and channel are
 * kept in the user defaults and restored by the constructor.
 */
#include "audio/ui/Win_Audio_Ring_Recorder_Controller.h"

#include "audio/engine/RecordingFiles.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace tvk::audio {

namespace {
const QString kRingTimeIdx = QStringLiteral("RecordingTimeIdx");
const QString kRingChannelIdx = QStringLiteral("AudioInChannelIdx");
const QString kRingInDevice = QStringLiteral("AudioSoundcardForRingIn");
const QString kRingOutDevice = QStringLiteral("AudioSoundcardForRingOut");
// The stored setting is a position in this table, not a number of seconds: 3 means 300 s.
// Reordering or inserting entries changes what an already stored setting selects.
const int kRingSeconds[] = {30, 60, 120, 300, 600, 900, 1800, 3600};

// The stored device when it is not the one selected: found by unique name first.
void reselectRingDevice(AFSoundcard *card, const QString &key)
{
    if (!card)
        return;
    const QString stored = platform::UserDefaults::standard().stringForKey(key);
    const auto selected = card->selectedDevice();
    // Either form of the name counts as a match, so a card already on the stored device is left
    // alone. This matters because the check is repeated at every hardware change.
    if (!stored.isEmpty() && (!selected || (selected->name() != stored && selected->uniqueName() != stored)))
        card->selectDeviceName(stored);
}
} // namespace

Win_Audio_Ring_Recorder_Controller::Win_Audio_Ring_Recorder_Controller(std::shared_ptr<AudioBackend> backend,
                                                                       QWidget *parent)
    : Win_Audio_Recorder_Frame(kContRecordingsFolder, 0.1, false, parent)
{
    setObjectName(QStringLiteral("Win_Audio_Ring_Recorder_Controller"));
    setWindowTitle(tr("Ring Recorder"));
    popAudioTime = new QComboBox;
    popAudioTime->setObjectName(QStringLiteral("popAudioTime"));
    // Menu rows follow the table, so a row number can index it directly. 30 gives "30 s", 120
    // gives "120 s (2 min)".
    for (int s : kRingSeconds)
        popAudioTime->addItem(s < 60 ? tr("%1 s").arg(s) : tr("%1 s (%2 min)").arg(s).arg(s / 60));
    buttonSave = new QPushButton(tr("Save"));
    buttonSave->setObjectName(QStringLiteral("buttonSave"));
    buttonSave->setEnabled(false);
    windowArea->addWidget(new QLabel(tr("Keep the last:")), 0, 0);
    windowArea->addWidget(popAudioTime, 0, 1);
    windowArea->addWidget(buttonSave, 0, 2);
    connect(buttonStart, &QPushButton::clicked, this, [this] { buttonStartPushed(); });
    connect(buttonStop, &QPushButton::clicked, this, [this] { buttonStopPushed(); });
    connect(buttonSave, &QPushButton::clicked, this, [this] { buttonSavePushed(); });
    // The activated signal comes from a user's choice only, so restoring the indexes below does
    // not write them back to the defaults.
    connect(popAudioTime, QOverload<int>::of(&QComboBox::activated), this, [this](int) { popRecordingTimeChanged(); });
    connect(popAudioInChanel, QOverload<int>::of(&QComboBox::activated), this, [this](int) { popInChannelChanged(); });

    auto &d = platform::UserDefaults::standard();
    popAudioInChanel->setCurrentIndex(int(std::clamp<qint64>(d.integerForKey(kRingChannelIdx), 0, 2)));
    // Called from this constructor's body, so virtual calls made during set-up reach this class's
    // overrides. The device restore further down needs the cards and does nothing without them.
    setUpFrame(std::move(backend));
    searchForFiles();
    fileChanged();
    // A stored index outside the table is pulled to its nearest end: 9 becomes 7, which is 3600 s.
    popAudioTime->setCurrentIndex(
        int(std::clamp<qint64>(d.integerForKey(kRingTimeIdx), 0, qint64(std::size(kRingSeconds)) - 1)));
    audioInitIn();
    audioInitOut();
}

// The cards must end here, not in the base destructor: by then m_ring is destroyed and recordInput
// is pure virtual again, while the card's thread could still deliver.
Win_Audio_Ring_Recorder_Controller::~Win_Audio_Ring_Recorder_Controller() { shutDown(); }

// Tells whether the card runs right now. It can be false while m_recordingOn is still true, which
// is how cardHardwareChanged recognises a recording interrupted by its device.
bool Win_Audio_Ring_Recorder_Controller::isRecording() const
{
    return inputSoundcard() && inputSoundcard()->isRunning();
}

void Win_Audio_Ring_Recorder_Controller::audioInitIn() { reselectRingDevice(inputSoundcard(), kRingInDevice); }
void Win_Audio_Ring_Recorder_Controller::audioInitOut() { reselectRingDevice(outputSoundcard(), kRingOutDevice); }

void Win_Audio_Ring_Recorder_Controller::cardDeviceChanged(AFSoundcard *card, const std::shared_ptr<AFDevice> &device)
{
    // A fallback while the remembered device is away keeps it remembered.
    if (!device || !card || card->isFallingBack())
        return;
    // The unique name is stored, one of the two forms reselectRingDevice compares with.
    if (card == inputSoundcard())
        platform::UserDefaults::standard().setString(kRingInDevice, device->uniqueName());
    else if (card == outputSoundcard())
        platform::UserDefaults::standard().setString(kRingOutDevice, device->uniqueName());
}

void Win_Audio_Ring_Recorder_Controller::cardHardwareChanged(AFSoundcard *card)
{
    if (card == inputSoundcard()) {
        // Reselecting comes first, so the rate compared below belongs to the device now in use.
        audioInitIn();
        // The device went or came back: the card stopped with it. Recording
        // goes on on the device now selected when its rate is the ring's;
        // otherwise the window says it has stopped, the ring kept.
        if (m_recordingOn && !isRecording()) {
            // The start is attempted only when the rates agree. A ring at 48000 Hz with a device
            // now at 44100 Hz goes straight to the stop, since one ring is saved with a single
            // rate. The ring is not reset here, so new samples follow directly on those from
            // before the interruption.
            if (qint64(inputSoundcard()->samplingRate()) != m_recordingRate || !inputSoundcard()->start())
                buttonStopPushed();
        }
    } else if (card == outputSoundcard()) {
        audioInitOut();
    }
}

void Win_Audio_Ring_Recorder_Controller::buttonStartPushed()
{
    if (!inputSoundcard())
        return;
    // A running card is stopped before the ring is resized, because its consumer thread appends to
    // that ring.
    if (isRecording())
        inputSoundcard()->stop();
    // The rate is the card's own, whatever a menu title says.
    const qint64 rate = qint64(inputSoundcard()->samplingRate());
    // Checked before the reset, so a card without a rate leaves the earlier ring as it was. It
    // also keeps zero out of the division in the message below.
    if (rate <= 0) {
        alert(tr("The input sound card reports no sampling rate."), tr("Nothing is recorded; choose another device."));
        return;
    }
    // An empty selection has index -1 and falls back to the first entry, 30 s.
    const int index = std::max(0, popAudioTime->currentIndex());
    bool capped = false;
    const qint64 capacity = RecordingRing::capacityFor(rate, kRingSeconds[index], &capped);
    m_ring.reset(capacity);
    // The capacity counts blocks of 512 samples, so the message converts it back to seconds: 5625
    // blocks at 48000 Hz are 5625 * 512 / 48000 = 60 s.
    if (capped)
        alert(tr("The ring is limited to 2 GiB of samples."),
              tr("At %1 Hz it keeps the last %2 s.").arg(rate).arg(capacity * 512 / rate));
    if (!inputSoundcard()->start())
        return;
    m_recordingOn = true;
    m_recordingRate = rate;
    setInputMenusEnabled(false);
    popAudioTime->setEnabled(false);
    buttonStart->setEnabled(false);
    boxRecording->show();
    buttonStop->setEnabled(true);
    buttonSave->setEnabled(true);
}

void Win_Audio_Ring_Recorder_Controller::buttonStopPushed()
{
    // Cleared before the card stops, so a hardware change reported from here on does not start it
    // again. The save button stays enabled, since the ring still holds the recording.
    m_recordingOn = false;
    if (inputSoundcard())
        inputSoundcard()->stop();
    zeroVUMeter(1);
    zeroVUMeter(2);
    setInputMenusEnabled(true);
    popAudioTime->setEnabled(true);
    buttonStart->setEnabled(true);
    boxRecording->hide();
    buttonStop->setEnabled(false);
}

// Runs on the input card's consumer thread. The ring takes two sides, so a single channel is given
// to both. The choice is read at each delivery: 0 keeps the first two channels as they are, 1
// doubles the first and 2 the second; another value drops the delivery.
void Win_Audio_Ring_Recorder_Controller::recordInput(const float *const *buffers, int numberOfBuffers, int samples)
{
    if (numberOfBuffers == 1) {
        m_ring.append(buffers[0], buffers[0], samples);
        return;
    }
    switch (channelChoice()) {
    case 0: m_ring.append(buffers[0], buffers[1], samples); break;
    case 1: m_ring.append(buffers[0], buffers[0], samples); break;
    case 2: m_ring.append(buffers[1], buffers[1], samples); break;
    default: break;
    }
}

void Win_Audio_Ring_Recorder_Controller::buttonSavePushed(std::function<void(const QString &)> done)
{
    if (!inputSoundcard())
        return;
    // The ring of a stopped recording is saved once.
    if (!isRecording())
        buttonSave->setEnabled(false);
    const QString folder = recordingsFolder(kContRecordingsFolder, true);
    const float rate = inputSoundcard()->samplingRate();
    if (folder.isEmpty() || rate <= 0) {
        labelDuration->setText(tr("Error"));
        // On this path the callback runs before the function returns; after a started job it is
        // queued to the main thread.
        if (done)
            done(QString());
        return;
    }
    const QString name = newRecordingName(folder, QDateTime::currentDateTime());
    const QString path = QDir(folder).filePath(name);
    // Reserve the name at once, so a second save in the same second gets its own.
    QFile reserve(path);
    reserve.open(QIODevice::WriteOnly);
    reserve.close();
    // The job owns this snapshot, so the live ring can keep filling, or be reset by a new start,
    // while the file is encoded.
    RecordingRing::Snapshot snapshot = m_ring.snapshot();
    QPointer<Win_Audio_Ring_Recorder_Controller> self(this);
    // Encoding minutes of audio takes seconds: never on the main thread.
    platform::detachJob(QStringLiteral("ring recording"), [snapshot = std::move(snapshot), path, name, rate, self, done = std::move(done)] {
        const qint32 status = writeRingFile(snapshot, path, rate);
        // Posted to the application object, because the window may be closed before the encoding
        // ends. The window pointer is looked at only here on the main thread, where widgets are
        // destroyed. The file is written and the callback runs even when the window is gone.
        QMetaObject::invokeMethod(qApp, [status, name, self, done] {
            if (self) {
                if (status != 0) {
                    self->labelDuration->setText(QObject::tr("Error"));
                } else {
                    // The list is read again first, so the new name is there to be selected;
                    // fileChanged then works on that selection.
                    self->searchForFiles();
                    self->selectFile(name);
                    self->fileChanged();
                }
            }
            if (done)
                done(status == 0 ? name : QString());
        }, Qt::QueuedConnection);
    });
}

void Win_Audio_Ring_Recorder_Controller::popRecordingTimeChanged()
{
    // Only the setting is stored. The ring gets its new length at the next start, which reads the
    // menu again.
    platform::UserDefaults::standard().setInteger(kRingTimeIdx, popAudioTime->currentIndex());
}

void Win_Audio_Ring_Recorder_Controller::popInChannelChanged()
{
    platform::UserDefaults::standard().setInteger(kRingChannelIdx, popAudioInChanel->currentIndex());
}

} // namespace tvk::audio
