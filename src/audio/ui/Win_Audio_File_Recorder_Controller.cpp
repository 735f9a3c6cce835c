/*
 * Adds recording to a file to the shared recorder window. Start makes the file and hands a plain
 * pointer to it to the audio side through m_writing; recordInput writes through that pointer on
 * the consumer thread, while m_recordFile keeps the ownership on the main thread. Stop goes the
 * other way: the card stops, the pointer is cleared, the file is closed and the list is read
 * again. Closing the window, or an input change that cannot be carried on, ends in the same Stop
 * path.
 */
#include "audio/ui/Win_Audio_File_Recorder_Controller.h"

#include "audio/engine/RecordingFiles.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace tvk::audio {

namespace {
const QString kFileRecorderFolderIdx = QStringLiteral("AudioRecorderFolderIdx");
const QString kFileRecorderAutoStart = QStringLiteral("AudioRecorderAutoStart");
} // namespace

// The base gets 0.05 s as its end margin, and true so that the position slider returns to 0 after
// a recording has played to its end.
Win_Audio_File_Recorder_Controller::Win_Audio_File_Recorder_Controller(std::shared_ptr<AudioBackend> backend,
                                                                       QWidget *parent)
    : Win_Audio_Recorder_Frame(kFileRecordingsFolder, 0.05, true, parent)
{
    setObjectName(QStringLiteral("Win_Audio_File_Recorder_Controller"));
    setWindowTitle(tr("File Recorder"));
    popFolder = new QComboBox;
    popFolder->setObjectName(QStringLiteral("popFolder"));
    popFolder->addItems({tr("General recordings"), tr("Voice-keyer messages")});
    checkOverwrite = new QCheckBox(tr("Record over the selected message"));
    checkOverwrite->setObjectName(QStringLiteral("checkOverwrite"));
    checkAutoStart = new QCheckBox(tr("Start recording when the window opens"));
    checkAutoStart->setObjectName(QStringLiteral("checkAutoStart"));
    labelRecordingTime = new QLabel;
    labelRecordingTime->setObjectName(QStringLiteral("labelRecordingTime"));
    labelRecordingTime->hide();
    windowArea->addWidget(labelRecordingTime, 0, 0);
    windowArea->addWidget(popFolder, 0, 1);
    windowArea->addWidget(checkOverwrite, 1, 0, 1, 2);
    windowArea->addWidget(checkAutoStart, 2, 0, 1, 2);
    connect(buttonStart, &QPushButton::clicked, this, [this] { buttonStartPushed(); });
    connect(buttonStop, &QPushButton::clicked, this, [this] { buttonStopPushed(); });
    connect(checkAutoStart, &QCheckBox::clicked, this, [this] { checkAutoStartChanged(); });
    connect(popFolder, QOverload<int>::of(&QComboBox::activated), this, [this](int) { popFolderChanged(); });

    auto &d = platform::UserDefaults::standard();
    {
        QSignalBlocker block(popFolder);
        // A stored index outside the two entries is pulled in: 5 selects 1, -3 selects 0.
        popFolder->setCurrentIndex(int(std::clamp<qint64>(d.integerForKey(kFileRecorderFolderIdx), 0, 1)));
    }
    setUpFrame(std::move(backend));
    // setUpFrame must have run by now, since buttonStartPushed returns at once without an input
    // card. setChecked does not emit clicked, so the recording is started here and not by
    // checkAutoStartChanged.
    if (d.boolForKey(kFileRecorderAutoStart)) {
        checkAutoStart->setChecked(true);
        // Set by code, so activated is not emitted and the stored folder choice stays as the user
        // left it.
        popFolder->setCurrentIndex(0);
        searchAndSelect();
        buttonStart->click();
    } else {
        searchAndSelect();
    }
}

// Needed here although the base destructor calls it too: only now does the virtual windowWillClose
// still reach this class and close a running recording.
Win_Audio_File_Recorder_Controller::~Win_Audio_File_Recorder_Controller() { shutDown(); }

void Win_Audio_File_Recorder_Controller::applyFolder()
{
    setFolderName(popFolder->currentIndex() != 0 ? kVoicekeyerRecordingsFolder : kFileRecordingsFolder);
    recordingsFolder(folderName(), true);
}

void Win_Audio_File_Recorder_Controller::searchAndSelect()
{
    applyFolder();
    searchForFiles();
    checkOverwrite->setEnabled(popFileList->count() > 0 && popFolder->currentIndex() != 0);
    fileChanged();
}

void Win_Audio_File_Recorder_Controller::buttonStartPushed()
{
    if (m_recordFile || !inputSoundcard())
        return;
    m_currentFileName.clear();
    const float rate = inputSoundcard()->samplingRate();
    m_cycle3 = 0;
    labelRecordingTime->setText(QStringLiteral("00:00:00"));
    applyFolder();
    const QString folder = recordingsFolder(folderName(), true);
    QString name = newRecordingName(folder, QDateTime::currentDateTime());
    // Recording a voice-keyer message again under its name is asked for explicitly.
    if (!selectedFileName().isEmpty() && popFolder->currentIndex() != 0 && checkOverwrite->isChecked()
        && checkOverwrite->isEnabled())
        name = selectedFileName();
    auto file = AFSoundfile::initAsOutput();
    // The input starts before the file is made, so an input that fails leaves no new file behind.
    // Blocks arriving in between are dropped, as m_writing is still null.
    bool ok = !folder.isEmpty() && rate > 0 && inputSoundcard()->start();
    ok = ok && file->createURL(QDir(folder).filePath(name), kAudioFileM4AType, 44100, 2, true) == 0;
    if (!ok) {
        inputSoundcard()->stop();
        labelRecordingTime->setText(tr("Error"));
        labelRecordingTime->show();
        return;
    }
    // The file is 44100 Hz stereo whatever the input delivers; this gives it the rate of the
    // samples it will be fed, for example 48000.
    file->setResamplingRate(rate);
    m_recordRate = rate;
    m_recordFile = std::move(file);
    // Published only once the file is set up, because the consumer thread may write from this
    // moment on.
    m_writing = m_recordFile.get();
    setInputMenusEnabled(false);
    buttonStart->setEnabled(false);
    boxRecording->show();
    labelRecordingTime->show();
    buttonStop->setEnabled(true);
    popFolder->setEnabled(false);
    m_currentFileName = name;
    if (dvkRecorder && intoVoiceKeyerFolder())
        dvkRecorder(1, 0, 0);
}

bool Win_Audio_File_Recorder_Controller::intoVoiceKeyerFolder() const { return popFolder->currentIndex() == 1; }

// Limited before rounding, so the result always fits a byte: 0.5 gives 127.5 and so 128, 1.2 gives
// 306 and so 255.
int Win_Audio_File_Recorder_Controller::dvkLevelByte(float level)
{
    return int(std::lround(std::clamp(255.0 * double(level), 0.0, 255.0)));
}

// Reached through the base's queued meter redraw, so it runs on the main thread and may test
// m_recordFile directly.
void Win_Audio_File_Recorder_Controller::inputMeterRedrawn(float level)
{
    if (dvkRecorder && m_recordFile && intoVoiceKeyerFolder()) {
        const int v = dvkLevelByte(level);
        dvkRecorder(1, v, v);
    }
}

void Win_Audio_File_Recorder_Controller::recordInput(const float *const *buffers, int numberOfBuffers, int samples)
{
    AFSoundfile *file = m_writing.load();
    if (!file)
        return;
    if (numberOfBuffers == 1) {
        const float *both[2] = {buffers[0], buffers[0]};
        file->putBuffers(both, 2, samples);
    } else {
        const int choice = channelChoice();
        if (choice == 0) {
            file->putBuffers(buffers, numberOfBuffers, samples);
        } else if (choice == 1 || choice == 2) {
            // Choice 1 takes buffers[0] and choice 2 buffers[1]; the one channel fills both sides
            // of the stereo file, as a mono input does above.
            const float *both[2] = {buffers[choice - 1], buffers[choice - 1]};
            file->putBuffers(both, 2, samples);
        }
    }
    // The old value is compared, so every 32nd block sends the clock: with 512 samples at 48000 Hz
    // about every 0.34 s.
    if (m_cycle3++ > 30) {
        m_cycle3 = 0;
        const float at = file->elapsed();
        onMain([this, at] { setClock(at); });
    }
}

void Win_Audio_File_Recorder_Controller::setClock(float seconds)
{
    labelRecordingTime->setText(clockLabel(seconds));
}

void Win_Audio_File_Recorder_Controller::buttonStopPushed()
{
    const bool wasRecording = m_recordFile != nullptr;
    if (inputSoundcard())
        inputSoundcard()->stop();  // no delivery reaches the file after this
    m_writing = nullptr;
    if (m_recordFile) {
        m_recordFile->close();
        m_recordFile.reset();
    }
    zeroVUMeter(1);
    zeroVUMeter(2);
    setInputMenusEnabled(true);
    buttonStart->setEnabled(true);
    boxRecording->hide();
    labelRecordingTime->hide();
    buttonStop->setEnabled(false);
    popFolder->setEnabled(true);
    applyFolder();
    searchForFiles();
    checkOverwrite->setEnabled(popFileList->count() > 0 && popFolder->currentIndex() != 0);
    if (!m_currentFileName.isEmpty())
        selectFile(m_currentFileName);
    // selectFile does not emit activated, so the length and slider of the finished file are
    // brought up to date by hand.
    fileChanged();
    if (dvkRecorder && wasRecording)
        dvkRecorder(255, 0, 0);
}

// click() does nothing on a disabled button: ticking the box during a general recording lets it
// run on, as Start is disabled then, and unticking it while idle changes only the setting.
void Win_Audio_File_Recorder_Controller::checkAutoStartChanged()
{
    platform::UserDefaults::standard().setBool(kFileRecorderAutoStart, checkAutoStart->isChecked());
    if (checkAutoStart->isChecked()) {
        // Automatic recordings always go among the general recordings.
        if (popFolder->currentIndex() != 0) {
            buttonStop->click();
            popFolder->setCurrentIndex(0);
            searchAndSelect();
        }
        buttonStart->click();
    } else {
        buttonStop->click();
    }
}

void Win_Audio_File_Recorder_Controller::popFolderChanged()
{
    platform::UserDefaults::standard().setInteger(kFileRecorderFolderIdx, popFolder->currentIndex());
    searchAndSelect();
}

void Win_Audio_File_Recorder_Controller::cardHardwareChanged(AFSoundcard *card)
{
    // A device change stopped the input: the file goes on on the device now
    // selected at the same rate, or is finished and listed.
    if (card != inputSoundcard() || !m_recordFile || inputSoundcard()->isRunning())
        return;
    // The file converts from the one rate it was given at the start. A recording begun at 48000 Hz
    // goes on only on a device at 48000 Hz; at 44100 Hz the start is not even tried and the file
    // is finished.
    if (inputSoundcard()->samplingRate() != m_recordRate || !inputSoundcard()->start())
        buttonStopPushed();
}

// shutDown calls this while the cards still exist, which buttonStopPushed needs to stop the input
// before closing the file.
void Win_Audio_File_Recorder_Controller::windowWillClose()
{
    if (m_recordFile)
        buttonStopPushed();
}

} // namespace tvk::audio
