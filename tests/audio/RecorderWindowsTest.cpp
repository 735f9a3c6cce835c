// The ring recorder, the file recorder and the router over a scripted sound
// server: what they record, how they play back and key the radio, and what
// closing does while they work.
#include "RecorderTestSupport.h"

#include "engine/AudioEngineTestSupport.h"

#include "audio/engine/AFSoundfile.h"
#include "audio/engine/RecordingFiles.h"
#include "audio/ui/Win_Audio_File_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Ring_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Router_Controller.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QThread>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tvk::audio;
using namespace tvk::audio::test;
using tvk::platform::UserDefaults;

// The fixture state is a member, so the temporary folder and the fake cards are in place before a
// test opens its first window.
struct RecorderWindows : ::testing::Test {
    RecorderFixtureState s;
    void SetUp() override
    {
        // The defaults are shared by all tests of the process. A folder, device or auto-start left
        // by an earlier test would change what a new window does when it opens.
        for (const char *k : {"AudioRecorderFolderIdx", "AudioRecorderAutoStart", "RecordingTimeIdx",
                              "AudioInChannelIdx", "AudioSoundcardForRingIn", "AudioSoundcardForRingOut"})
            UserDefaults::standard().removeObject(k);
    }
    // Feeds blocks of 512 frames one by one, each delivered before the next.
    void feedBlocks(Win_Audio_Recorder_Frame &w, int count, int channels, float left = 0.1f, float right = 0.2f)
    {
        // The newest input stream, so recording must have been started before. A failed assertion
        // ends only this helper, not the test that called it.
        FakeAudioStream *in = s.backend->lastStream(true);
        ASSERT_TRUE(in);
        for (int i = 0; i < count; ++i) {
            // Waiting for the count to rise after each block keeps the number of deliveries
            // predictable, whatever the timing of the threads.
            const qint64 before = w.inputDeliveries();
            std::vector<float> block(size_t(512 * channels));
            for (int f = 0; f < 512; ++f)
                for (int c = 0; c < channels; ++c)
                    block[size_t(f * channels + c)] = c == 0 ? left : right;
            in->feed(block);
            // The card drops the first block after a start.
            if (before == 0 && i == 0 && !waitUntil([&] { return w.inputDeliveries() > 0; }, 300))
                continue;
            // Only a window that has had no delivery yet may lose a block. After a restart in the
            // middle of a recording the caller has to feed the block that is dropped itself.
            ASSERT_TRUE(waitUntil([&] { return w.inputDeliveries() > before; }));
        }
    }
    QString recording(const QString &folder, const QString &name, double seconds)
    {
        // The flag has the folder made when it is missing, so a test can place a file there before
        // any window has used it.
        const QString dir = recordingsFolder(folder, true);
        const QString path = QDir(dir).filePath(name);
        EXPECT_TRUE(writeToneFile(path, seconds, 48000, 2));
        return path;
    }
    // Pulls the output card until the playback ends; the frames of blocks that carried sound.
    int playToTheEnd(Win_Audio_Recorder_Frame &w)
    {
        FakeAudioStream *out = s.backend->lastStream(false);
        int sounding = 0;
        // The limit of 2000 blocks, about 21 s of sound at 48000, keeps a playback that never ends
        // from hanging the test.
        for (int i = 0; i < 2000 && w.isPlaying(); ++i) {
            const auto block = out->pull(512);
            // A block counts in full as soon as one sample is not zero, so the result is a
            // multiple of 512 and can exceed the true length by part of a block.
            sounding += std::any_of(block.begin(), block.end(), [](float v) { return v != 0.0f; }) ? 512 : 0;
            // Lets the window handle what the pull has queued, such as the end of the playback,
            // before isPlaying is asked again.
            QCoreApplication::processEvents();
        }
        return sounding;
    }
};

namespace {

struct SavedLevels {
    double seconds = 0;
    float left = 0, right = 0;
};
// Reads one sample of each channel from the middle of a saved file. A file that cannot be opened
// gives zeros, which then fail the level checks of the caller.
SavedLevels readSaved(const QString &path)
{
    SavedLevels r;
    auto file = AFSoundfile::initAsInput();
    if (file->openURL(path) != 0)
        return r;
    r.seconds = file->duration();
    // The middle of the file, away from the codec's edges.
    file->cueTo(float(r.seconds / 2));
    // Sample 128 of a block of 256 is compared, so neither edge of the decoded block matters.
    std::vector<float> a(256), b(256);
    float *buffers[2] = {a.data(), b.data()};
    file->getBuffers(buffers, 2, 256);
    r.left = a[128];
    r.right = b[128];
    return r;
}

} // namespace

TEST_F(RecorderWindows, TheRingSavesItsNewestSecondsOldestFirstWhileRecordingGoesOn)
{
    Win_Audio_Ring_Recorder_Controller w(s.backend);
    w.popAudioTime->setCurrentIndex(0);  // 30 s
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());
    // 1440000 frames / 512 is 2812.5, and the half block is cut off: 2812 blocks.
    EXPECT_EQ(w.ring().capacity(), 48000 * 30 / 512);
    EXPECT_FALSE(w.buttonStart->isEnabled());
    EXPECT_TRUE(w.buttonSave->isEnabled());
    feedBlocks(w, 94, 2);  // 1 s
    QString saved;
    w.buttonSavePushed([&](const QString &name) { saved = name; });
    // The name arrives through the callback only after the save has finished, so the event loop
    // must run until then.
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    EXPECT_TRUE(w.isRecording());
    EXPECT_TRUE(w.buttonSave->isEnabled());
    EXPECT_EQ(w.selectedFileName(), saved);
    const SavedLevels levels = readSaved(QDir(w.folderPath()).filePath(saved));
    // 94 blocks were fed and the first is dropped after the start, which leaves 93 blocks or 0.992
    // s. The tolerance is just under three blocks.
    EXPECT_NEAR(levels.seconds, 93 * 512 / 48000.0, 0.03);
    EXPECT_NEAR(levels.left, 0.1f, 0.01f);
    EXPECT_NEAR(levels.right, 0.2f, 0.01f);
}

TEST_F(RecorderWindows, TheRingsChannelChoiceDecidesBothChannelsOfTheFile)
{
    // Choice 0 keeps both channels, 1 puts the left one on both sides and 2 the right one. A mono
    // device has only the 0.1 channel, which must fill both sides of the file.
    const struct {
        int choice;
        bool monoDevice;
        float left, right;
    } cases[] = {{0, false, 0.1f, 0.2f}, {1, false, 0.1f, 0.1f}, {2, false, 0.2f, 0.2f}, {0, true, 0.1f, 0.1f}};
    for (const auto &c : cases) {
        Win_Audio_Ring_Recorder_Controller w(s.backend);
        // The device is chosen before Start, so the stream that feedBlocks finds has the channel
        // count it is fed with.
        if (c.monoDevice)
            w.inputSoundcard()->selectDeviceName("USB Audio CODEC");
        w.popAudioInChanel->setCurrentIndex(c.choice);
        w.buttonStartPushed();
        feedBlocks(w, 40, c.monoDevice ? 1 : 2);
        // Here the ring is stopped before it is saved, so stopping must not empty it.
        w.buttonStopPushed();
        QString saved;
        w.buttonSavePushed([&](const QString &name) { saved = name; });
        ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
        const SavedLevels levels = readSaved(QDir(w.folderPath()).filePath(saved));
        EXPECT_NEAR(levels.left, c.left, 0.01f) << c.choice << c.monoDevice;
        EXPECT_NEAR(levels.right, c.right, 0.01f) << c.choice << c.monoDevice;
    }
}

TEST_F(RecorderWindows, AStoppedRingIsSavedOnceAndTwoSavesInOneSecondKeepTwoFiles)
{
    Win_Audio_Ring_Recorder_Controller w(s.backend);
    w.buttonStartPushed();
    feedBlocks(w, 20, 2);
    QStringList saved;
    // Both saves are asked for before the event loop runs again, so they normally fall in the same
    // second and would get the same name from the clock alone.
    w.buttonSavePushed([&](const QString &name) { saved << name; });
    w.buttonSavePushed([&](const QString &name) { saved << name; });
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 2; }));
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_FALSE(saved.contains(QString()));
    w.buttonStopPushed();
    EXPECT_TRUE(w.buttonSave->isEnabled());
    w.buttonSavePushed([&](const QString &name) { saved << name; });
    // The button goes off at once, before the save has finished, so the same stopped ring cannot
    // be saved a second time.
    EXPECT_FALSE(w.buttonSave->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 3; }));
    // Counts the files on disk, which shows that no save has replaced the file of another.
    EXPECT_EQ(recordingFileNames(w.folderPath(), true).size(), 3);
    EXPECT_TRUE(w.buttonStart->isEnabled());
}

TEST_F(RecorderWindows, TheRingRemembersItsDevicesByUniqueName)
{
    {
        Win_Audio_Ring_Recorder_Controller w(s.backend);
        w.popAudioInDevice->setCurrentIndex(w.popAudioInDevice->findText("USB Audio CODEC"));
        // Setting the index from code does not emit activated, which Qt sends only for a choice by
        // the user, so the test emits it itself.
        emit w.popAudioInDevice->activated(w.popAudioInDevice->currentIndex());
        // The stored text holds the name and the unique name in brackets, which tells apart two
        // devices of the same name.
        EXPECT_EQ(UserDefaults::standard().stringForKey("AudioSoundcardForRingIn"), "USB Audio CODEC (usb-1)");
    }
    // The first window is gone by now, so the new one can know the device only from the stored
    // defaults.
    Win_Audio_Ring_Recorder_Controller again(s.backend);
    ASSERT_TRUE(again.inputSoundcard()->selectedDevice());
    EXPECT_EQ(again.inputSoundcard()->selectedDevice()->deviceID(), 2u);
}

// Unplugging the remembered interface falls back to the default without
// forgetting it, and the recording goes on there; plugging it in again takes
// it back. Another device coming and going does not stop a recording.
TEST_F(RecorderWindows, TheRingTakesItsRememberedDeviceBackWhenItIsPluggedInAgain)
{
    Win_Audio_Ring_Recorder_Controller w(s.backend);
    w.popAudioInDevice->setCurrentIndex(w.popAudioInDevice->findText("USB Audio CODEC"));
    emit w.popAudioInDevice->activated(w.popAudioInDevice->currentIndex());
    // Gives 0 when no device is selected. The fake devices here start at id 1, so the two cannot
    // be confused.
    const auto selectedId = [&] {
        const auto d = w.inputSoundcard()->selectedDevice();
        return d ? d->deviceID() : 0u;
    };
    ASSERT_EQ(selectedId(), 2u);
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());

    s.backend->unplug(true, 2);
    // The change of devices is handled in the event loop, so the selection does not move until the
    // loop has run.
    ASSERT_TRUE(waitUntil([&] { return selectedId() == 1u; }));
    // The fallback must not be stored as the user's choice, or the window would no longer know
    // which device to take back when it is plugged in again.
    EXPECT_EQ(UserDefaults::standard().stringForKey("AudioSoundcardForRingIn"), "USB Audio CODEC (usb-1)");
    EXPECT_EQ(w.popAudioInDevice->currentText(), "Built-in");
    EXPECT_TRUE(w.isRecording());
    EXPECT_TRUE(w.buttonStop->isEnabled());

    s.backend->plug(true, fakeDevice(2, "USB Audio CODEC", "usb-1", 1, 48000));
    ASSERT_TRUE(waitUntil([&] { return selectedId() == 2u; }));
    EXPECT_EQ(w.popAudioInDevice->currentText(), "USB Audio CODEC");
    EXPECT_TRUE(w.isRecording());

    s.backend->plug(true, fakeDevice(3, "Headset", "headset", 1, 48000));
    s.backend->unplug(true, 3);
    // The predicate never holds, so this spins the loop for 200 ms and gives an unwanted reaction
    // to the headset time to show.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(selectedId(), 2u);
    EXPECT_TRUE(w.isRecording());
    w.buttonStopPushed();
}

// The device of a running recording goes away: the file is written on from
// the default device at the same rate and is complete at Stop.
TEST_F(RecorderWindows, TheFileRecorderRecordsOnWhenItsDeviceIsUnplugged)
{
    Win_Audio_File_Recorder_Controller w(s.backend);
    w.popAudioInDevice->setCurrentIndex(w.popAudioInDevice->findText("USB Audio CODEC"));
    emit w.popAudioInDevice->activated(w.popAudioInDevice->currentIndex());
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());
    // One channel, because the USB card is mono as an input. After the fallback the built-in card
    // is fed with two.
    feedBlocks(w, 20, 1);
    s.backend->unplug(true, 2);
    ASSERT_TRUE(waitUntil([&] { return w.inputSoundcard()->isRunning(); }));
    EXPECT_TRUE(w.isRecording());
    // This block takes the loss after the restart. feedBlocks could not do so, since the window
    // already has deliveries from the first device.
    s.backend->lastStream(true)->feed(std::vector<float>(512 * 2));  // dropped after the restart
    waitUntil([] { return false; }, 100);
    const qint64 before = w.inputDeliveries();
    feedBlocks(w, 40, 2);
    EXPECT_GE(w.inputDeliveries(), before + 39);
    const QString name = w.currentFileName();
    w.buttonStopPushed();
    const SavedLevels levels = readSaved(QDir(w.folderPath()).filePath(name));
    // The count covers the blocks of both devices. The tolerance is well below one block of 10.7
    // ms, so a single block lost at the change would fail.
    EXPECT_NEAR(levels.seconds, w.inputDeliveries() * 512 / 48000.0, 0.002);
}

TEST_F(RecorderWindows, TheFileRecordersClockRunsEveryThirtyTwoBlocksAndTheFileHasTheRecordedLength)
{
    Win_Audio_File_Recorder_Controller w(s.backend);
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());
    // A child widget is not visible while its window is hidden, and the test never shows the
    // window, so the second half of the condition covers that case.
    EXPECT_TRUE(w.labelRecordingTime->isVisible() || !w.isVisible());
    EXPECT_EQ(w.labelRecordingTime->text(), "00:00:00");
    EXPECT_FALSE(w.popFolder->isEnabled());
    feedBlocks(w, 64, 2);
    const qint64 delivered = w.inputDeliveries();
    // 64 blocks were fed and the first may have been dropped, so 63 deliveries are enough. The
    // expected clock text below depends on which of the two happened.
    ASSERT_GE(delivered, 63);
    // Leaves time for the label to be updated after the last delivery.
    waitUntil([] { return false; }, 50);
    // Set at delivery 32 (0.34 s → 0) and 64 (0.68 s → 1).
    EXPECT_EQ(w.labelRecordingTime->text(), delivered >= 64 ? "00:00:01" : "00:00:00");
    const QString name = w.currentFileName();
    w.buttonStopPushed();
    EXPECT_FALSE(w.isRecording());
    EXPECT_TRUE(w.buttonStart->isEnabled());
    EXPECT_EQ(w.selectedFileName(), name);
    const SavedLevels levels = readSaved(QDir(w.folderPath()).filePath(name));
    // The tolerance is a fraction of a block, so Stop must neither lose the last block nor add a
    // padded one.
    EXPECT_NEAR(levels.seconds, delivered * 512 / 48000.0, 0.002);
    EXPECT_NEAR(levels.left, 0.1f, 0.01f);
}

TEST_F(RecorderWindows, AutoStartRecordsAmongTheGeneralRecordingsAndOverwriteOnlyAmongMessages)
{
    Win_Audio_File_Recorder_Controller w(s.backend);
    w.popFolder->setCurrentIndex(1);
    // Called by hand, since the test does not rely on the index change reaching the window. It
    // stores the folder and looks at its files afresh.
    w.popFolderChanged();
    EXPECT_EQ(UserDefaults::standard().integerForKey("AudioRecorderFolderIdx"), 1);
    EXPECT_FALSE(w.checkOverwrite->isEnabled());  // no message yet
    recording(kVoicekeyerRecordingsFolder, "cq.wav", 0.2);
    // The message was written behind the window's back, so the folder has to be read again before
    // overwriting can be offered.
    w.popFolderChanged();
    EXPECT_TRUE(w.checkOverwrite->isEnabled());
    w.checkOverwrite->setChecked(true);
    w.buttonStartPushed();
    // With the overwrite box ticked the recording goes into the selected message instead of a new
    // file named by the time.
    EXPECT_EQ(w.currentFileName(), "cq.wav");
    w.buttonStopPushed();

    w.checkAutoStart->setChecked(true);
    w.checkAutoStartChanged();
    EXPECT_TRUE(UserDefaults::standard().boolForKey("AudioRecorderAutoStart"));
    // Ticking auto-start moves the window to the general recordings and starts at once, although
    // the voice-keyer folder was chosen before.
    EXPECT_EQ(w.popFolder->currentIndex(), 0);
    EXPECT_TRUE(w.isRecording());
    EXPECT_TRUE(w.currentFileName().endsWith(".m4a"));
    EXPECT_TRUE(w.folderPath().endsWith("File_Recordings"));
    EXPECT_FALSE(w.checkOverwrite->isEnabled());
    w.checkAutoStart->setChecked(false);
    w.checkAutoStartChanged();
    // Unticking auto-start also ends the recording that is running.
    EXPECT_FALSE(w.isRecording());
    // A window opened with auto-start records at once, among the general recordings.
    UserDefaults::standard().setBool("AudioRecorderAutoStart", true);
    UserDefaults::standard().setInteger("AudioRecorderFolderIdx", 1);
    Win_Audio_File_Recorder_Controller opened(s.backend);
    EXPECT_TRUE(opened.isRecording());
    EXPECT_EQ(opened.popFolder->currentIndex(), 0);
    // The window shows folder 0 only because of auto-start. The user's stored choice of folder 1
    // must survive that.
    EXPECT_EQ(UserDefaults::standard().integerForKey("AudioRecorderFolderIdx"), 1);
}

TEST_F(RecorderWindows, ClosingWhileRecordingLeavesACompleteListedFile)
{
    QString name;
    {
        // Made with new because closing deletes the window. The name is copied out before that,
        // and the pointer must not be used afterwards.
        auto *w = new Win_Audio_File_Recorder_Controller(s.backend);
        w->buttonStartPushed();
        feedBlocks(*w, 30, 2);
        name = w->currentFileName();
        w->close();  // deletes itself
    }
    Win_Audio_File_Recorder_Controller again(s.backend);
    EXPECT_EQ(again.selectedFileName(), name);
    // 29 or 30 blocks last 0.31 or 0.32 s. A duration above 0.25 s shows that closing has finished
    // the file so that it can be read and played.
    EXPECT_GT(again.playDuration(), 0.25);
}

TEST_F(RecorderWindows, PlaybackKeysTheRadioOnlyOnceTheCardRunsAndReleasesItAtTheEnd)
{
    // Each recorder lists its own folder, so a file for the ring recorder has to lie here and one
    // for the file recorder in kFileRecordingsFolder. It is placed before the window opens, which
    // then selects it.
    recording(kContRecordingsFolder, "qso.wav", 0.5);
    Win_Audio_Ring_Recorder_Controller w(s.backend);
    ASSERT_EQ(w.selectedFileName(), "qso.wav");
    EXPECT_EQ(w.labelDuration->text(), durationLabel(0.5));
    w.checkPtt->setChecked(true);
    w.buttonStartPlaybackPushed();
    // Only the first switch is posted within the click. SwitchPtt follows from the event loop once
    // the output card runs, so the radio is not keyed ahead of the sound.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1"}));
    EXPECT_FALSE(w.popAudioOutDevice->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 2; }));
    EXPECT_EQ(s.switches.last(), "SwitchPtt 1");
    ASSERT_TRUE(s.backend->lastStream(false) && s.backend->lastStream(false)->isRunning());
    const int sounding = playToTheEnd(w);
    // The last block that reaches 0.1 s before the end is silent.
    EXPECT_NEAR(sounding, 0.4 * 48000, 512);
    // The release runs in the opposite order: SwitchPtt goes off before SwitchForVoiceKeyer.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_TRUE(w.popAudioOutDevice->isEnabled());
    // The ring recorder's slider stays near the end.
    EXPECT_GT(w.sliderSeconds(), 0.35);
}

TEST_F(RecorderWindows, PlaybackWithoutTheSwitchPostsNothingAndTheFileRecordersSliderReturns)
{
    recording(kFileRecordingsFolder, "call.wav", 0.3);
    Win_Audio_File_Recorder_Controller w(s.backend);
    w.buttonStartPlaybackPushed();
    EXPECT_TRUE(w.isPlaying());
    playToTheEnd(w);
    EXPECT_TRUE(s.switches.isEmpty());
    // Unlike the ring recorder's slider, which stays near the end, this one goes back to exactly
    // zero.
    EXPECT_EQ(w.sliderSeconds(), 0.0);
}

TEST_F(RecorderWindows, ACardThatDoesNotStartOrAClosedWindowReleasesTheRadioAtOnce)
{
    recording(kContRecordingsFolder, "qso.wav", 2.0);
    {
        Win_Audio_Ring_Recorder_Controller w(s.backend);
        w.checkPtt->setChecked(true);
        // The backend now refuses to open streams, so the playback fails after the first switch
        // has already been posted.
        s.backend->refuseStreams = true;
        w.buttonStartPlaybackPushed();
        ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 3; }));
        // SwitchPtt 1 is missing because the card never ran, yet both switches are still set to 0
        // so that nothing stays keyed.
        EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
        EXPECT_FALSE(w.isPlaying());
        s.backend->refuseStreams = false;
    }
    // The log belongs to the fixture, not to a window, so the entries of the first part would mix
    // with those of the second.
    s.switches.clear();
    auto *w = new Win_Audio_Ring_Recorder_Controller(s.backend);
    w->checkPtt->setChecked(true);
    w->buttonStartPlaybackPushed();
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 2; }));
    FakeAudioStream *out = s.backend->lastStream(false);
    // One block is pulled so that the playback is under way when the window closes.
    out->pull(512);
    w->close();
    // Compared without spinning the event loop, so the release must happen inside close itself.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    // The card and its stream went with the window.
    FakeAudioStream *left = s.backend->lastStream(false);
    EXPECT_TRUE(!left || !left->isRunning());
}

TEST_F(RecorderWindows, AnEmptyFolderSaysNoFileAndRenameAndDeleteKeepToTheFolder)
{
    Win_Audio_File_Recorder_Controller w(s.backend);
    EXPECT_EQ(w.labelDuration->text(), "No file");
    EXPECT_FALSE(w.buttonDelete->isEnabled());
    // With no file selected the button must do nothing, neither start a playback nor fail.
    w.buttonStartPlaybackPushed();
    EXPECT_FALSE(w.isPlaying());

    recording(kFileRecordingsFolder, "a.wav", 0.1);
    recording(kFileRecordingsFolder, "b.wav", 0.1);
    // The two files were made after the window had listed the folder, so the list and then the
    // selection are brought up to date.
    w.searchForFiles();
    w.fileChanged();
    EXPECT_EQ(w.selectedFileName(), "b.wav");
    QString why;
    // The name is typed without its ending, which the rename keeps, so "a" would become a.wav and
    // meet the file that already exists.
    EXPECT_FALSE(w.renameSelectedFile("a", &why));
    EXPECT_FALSE(why.isEmpty());
    // A name with a path separator is refused, since the file would leave the recordings folder.
    EXPECT_FALSE(w.renameSelectedFile("../b", &why));
    EXPECT_TRUE(w.renameSelectedFile("z call", &why));
    EXPECT_EQ(w.selectedFileName(), "z call.wav");
    EXPECT_EQ(recordingFileNames(w.folderPath(), true), QStringList({"z call.wav", "a.wav"}));
    EXPECT_TRUE(QFileInfo::exists(QDir(w.folderPath()).filePath("z call.wav")));
    QString revealed;
    // Replaces the action behind the button, so the test sees the path and no file manager opens.
    w.reveal = [&](const QString &path) { revealed = path; };
    w.buttonFinderPushed();
    EXPECT_EQ(revealed, QDir(w.folderPath()).filePath("z call.wav"));
}

TEST_F(RecorderWindows, TheRouterPlaysTheChosenChannelsAndStopsWhenADeviceChanges)
{
    // The choices mean the same as for the ring. The last case asks for the right channel of a
    // mono input, where the only channel has to stand in for it.
    const struct {
        int choice;
        bool monoInput;
        float left, right;
    } cases[] = {{0, false, 0.1f, 0.2f}, {1, false, 0.1f, 0.1f}, {2, false, 0.2f, 0.2f}, {2, true, 0.1f, 0.1f}};
    for (const auto &c : cases) {
        Win_Audio_Router_Controller w(s.backend);
        if (c.monoInput)
            w.inputSoundcard()->selectDeviceName("USB Audio CODEC");
        w.popChannelToUse->setCurrentIndex(c.choice);
        w.checkOn->setChecked(true);
        w.checkOnChanged();
        ASSERT_TRUE(w.isRouting());
        EXPECT_FALSE(w.popChannelToUse->isEnabled());
        EXPECT_EQ(w.outputSoundcard()->resamplingRate(), 48000.0f);
        FakeAudioStream *in = s.backend->lastStream(true), *out = s.backend->lastStream(false);
        const int channels = c.monoInput ? 1 : 2;
        float left = 0, right = 0;
        // The routed sound needs some blocks to come through, so silence is pulled until the first
        // level appears, for at most 200 rounds.
        for (int i = 0; i < 200 && left == 0; ++i) {
            std::vector<float> block(size_t(512 * channels));
            for (size_t k = 0; k < block.size(); ++k)
                block[k] = k % size_t(channels) == 0 ? 0.1f : 0.2f;
            in->feed(block);
            // This waits without running the event loop, so the sound has to pass from input to
            // output without help from the window's events.
            QThread::msleep(2);
            const auto played = out->pull(512);
            // The samples are interleaved, so 200 and 201 are the left and right sample of frame
            // 100.
            left = played[200], right = played[201];
        }
        EXPECT_NEAR(left, c.left, 0.002f) << c.choice;
        EXPECT_NEAR(right, c.right, 0.002f) << c.choice;
    }
    Win_Audio_Router_Controller w(s.backend);
    w.checkOn->setChecked(true);
    w.checkOnChanged();
    // The output is changed while routing runs. That unticks the box and enables the controls
    // again, so the user has to switch routing on anew for the other device.
    w.popAudioOutDevice->setCurrentIndex(w.popAudioOutDevice->findText("USB Audio CODEC"));
    emit w.popAudioOutDevice->activated(w.popAudioOutDevice->currentIndex());
    EXPECT_FALSE(w.checkOn->isChecked());
    EXPECT_FALSE(w.isRouting());
    EXPECT_TRUE(w.popAudioOutDevice->isEnabled());
}

TEST_F(RecorderWindows, TheRingTakesTheCardsRateAndCapsItsSizeWithAnAlert)
{
    AudioDeviceInfo fast = fakeDevice(7, "Fast", "fast", 2, 192000);
    fast.formats = {AudioFormatRange{2, 16, 8000, 192000}};
    s.backend->plug(true, fast);
    Win_Audio_Ring_Recorder_Controller w(s.backend);
    QStringList alerts;
    // Set before Start, so the message about the size is caught here and no dialog waits for an
    // answer.
    w.showAlert = [&](const QString &message, const QString &informative) { alerts << message + " " + informative; };
    ASSERT_NE(w.inputSoundcard()->selectDeviceName("Fast"), nullptr);
    w.inputSoundcard()->setSamplingRate(192000);
    // An hour at 192000 needs 691200000 frames. At 8 bytes a frame the limit of 2 GiB holds
    // 268435456 frames, which is 1398 s.
    w.popAudioTime->setCurrentIndex(w.popAudioTime->count() - 1);  // one hour
    w.buttonStartPushed();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("2 GiB")) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("1398 s")) << alerts[0].toStdString();
    // The ring gets the largest size allowed, 524288 blocks, and the recording starts in spite of
    // the alert.
    EXPECT_EQ(w.ring().capacity(), RecordingRing::kMaxFrames / 512);
    EXPECT_TRUE(w.isRecording());
    w.buttonStopPushed();
}

TEST(FileRecorderDvk, TheLevelByteIsTheNearestWholeNumberOf255AtFullScale)
{
    // 0.5 gives 127.5 and rounds up to 128, 0.25 gives 63.75 and becomes 64, and 0.002 gives 0.51
    // and becomes 1. Levels above full scale stay at 255.
    const struct {
        float level;
        int byte;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.25f, 64}, {1.3f, 255}, {0.001f, 0}, {0.002f, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(Win_Audio_File_Recorder_Controller::dvkLevelByte(c.level), c.byte) << c.level;
}

TEST_F(RecorderWindows, AMicroHamKeyerSeesVoiceKeyerRecordingsWithTheirLevelAndEveryStop)
{
    struct Triple {
        int message, progress, level;
        bool operator==(const Triple &o) const = default;
    };
    QList<Triple> sent;
    // Folder 1 holds the voice-keyer recordings and folder 0 the general ones. Each round opens
    // its own window, so nothing is carried over except the list, which is cleared.
    for (int folder : {1, 0}) {
        SCOPED_TRACE(folder);
        sent.clear();
        Win_Audio_File_Recorder_Controller w(s.backend);
        // Set before Start, so the message about the beginning of a recording is caught too.
        w.dvkRecorder = [&](int m, int p, int l) { sent << Triple{m, p, l}; };
        w.popFolder->setCurrentIndex(folder);
        w.popFolderChanged();
        w.buttonStartPushed();
        ASSERT_TRUE(w.isRecording());
        feedBlocks(w, 16, 2, 0.5f, 0.5f);
        waitUntil([] { return false; }, 50);  // the meters' redraws arrive
        w.buttonStopPushed();
        ASSERT_FALSE(sent.isEmpty());
        // Message 255 marks a stop and is sent for both folders, even when the keyer was never
        // told of a start.
        EXPECT_EQ(sent.last(), (Triple{255, 0, 0})) << "every stop";
        if (folder == 0) {
            EXPECT_EQ(sent.size(), 1) << "general recordings are not the keyer's";
            continue;
        }
        EXPECT_EQ(sent.first(), (Triple{1, 0, 0})) << "a voice-keyer recording starts";
        // The start, at least one redraw of the meters and the stop.
        ASSERT_GE(sent.size(), 3) << "the meters' redraws while recording";
        const Triple during = sent[1];
        EXPECT_EQ(during.message, 1);
        EXPECT_EQ(during.progress, during.level);
        EXPECT_GT(during.level, 0);
        // The input has level 0.5, which is 128 as a byte. The smoothed meter climbs towards it
        // from below and cannot pass it.
        EXPECT_LE(during.level, 128);
        // Stopping again when nothing records tells the keyer nothing more.
        const qsizetype before = sent.size();
        w.buttonStopPushed();
        EXPECT_EQ(sent.size(), before);
    }
}
