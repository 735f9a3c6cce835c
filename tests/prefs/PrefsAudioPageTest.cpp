// The audio page: the memories offered and stored, the two cards restored
// from the settings, what Save writes, and the test playback.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>

#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/AFSoundfile.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/engine/RecordingFiles.h"
#include "prefs/PrefsTestSupport.h"
#include "prefs/ui/PrefsPageAudio.h"
#include "prefs/ui/PrefsWindowServices.h"

#include <cmath>

using namespace tvk;
using prefs::PrefsFlag;
using prefs::PrefsPageAudio;

namespace {

audio::AudioDeviceInfo audioPageDevice(quint32 id, const QString &description, const QString &name)
{
    audio::AudioDeviceInfo d;
    d.id = id;
    d.description = description;
    d.name = name;
    d.formats << audio::AudioFormatRange{2, 16, 8000, 96000};
    // No test stores a level of 0.9, so reading 0.9 later shows that the page left the device's
    // own volume alone.
    d.channelVolumes = {0.9f, 0.9f};
    return d;
}

// Writes a 1 kHz mono tone at 48000 frames per second in blocks of 480. For 0.2 seconds that is
// 9600 frames in 20 blocks; a length that is no multiple of 480 is rounded up to a full block.
void writeMemoryTone(const QString &path, double seconds)
{
    auto file = audio::AFSoundfile::initAsOutput();
    ASSERT_EQ(file->createURL(path, audio::kAudioFileWAVEType, 48000, 1, true), 0);
    std::vector<float> block(480);
    for (int at = 0; at < int(seconds * 48000); at += 480) {
        // The phase counts from the start of the file, not of the block, so the sine runs on
        // without a jump.
        for (int i = 0; i < 480; ++i)
            block[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 1000 * (at + i) / 48000.0));
        const float *b[1] = {block.data()};
        ASSERT_EQ(file->putBuffers(b, 1, 480), 0);
    }
    ASSERT_EQ(file->close(), 0);
}

} // namespace

// Each test gets its own settings, fake sound cards and recordings folder. Stored values have to
// be put into rig.defaults before open() is called, since the page restores itself from them
// there.
struct AudioPage : ::testing::Test {
    test::WorkingSetRig rig;
    // Built by the rig in its initializer, so the rig has to stay declared above it; the rig then
    // also outlives it.
    std::unique_ptr<prefs::PrefsWorkingSet> ws = rig.make();
    std::shared_ptr<audio::FakeAudioBackend> backend = std::make_shared<audio::FakeAudioBackend>();
    QTemporaryDir documents;
    QStringList alerts;
    std::function<void(QWidget *, const prefs::PrefsAlert &, bool)> oldAlert;

    void SetUp() override
    {
        audio::setRecordingsDocumentsFolder(documents.path());
        // Opening a file for writing does not create its folder, so memoryFile and the tone writer
        // need it to be there.
        QDir(documents.path()).mkdir("Voicekeyer_Recordings");
        backend->addDevice(false, audioPageDevice(1, "Built-in", "builtin"));
        backend->addDevice(false, audioPageDevice(2, "USB Audio CODEC", "usb-1"));
        // Device 1 is what the page shows when no device is stored.
        backend->setDefault(false, 1);
        oldAlert = prefs::PrefsWindowServices::shared().showAlert;
        // The alert hook is shared by the whole program and this one captures the fixture, so
        // TearDown has to put the old one back before the fixture is gone.
        prefs::PrefsWindowServices::shared().showAlert = [this](QWidget *, const prefs::PrefsAlert &a, bool) {
            alerts << a.message;
        };
    }
    void TearDown() override
    {
        prefs::PrefsWindowServices::shared().showAlert = oldAlert;
        audio::setRecordingsDocumentsFolder(QString());
    }
    // An empty file is enough, as the page offers recordings by name without needing their sound.
    void memoryFile(const QString &name)
    {
        QFile f(QDir(documents.path()).filePath("Voicekeyer_Recordings/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Takes a page through construction, setup and audio start, in that order. The page works on
    // the fixture's working set and backend, so a test can open a second one that sees what the
    // first saved.
    std::unique_ptr<PrefsPageAudio> open()
    {
        auto page = std::make_unique<PrefsPageAudio>(*ws, backend);
        page->setup();
        page->audioStart();
        return page;
    }
};

TEST_F(AudioPage, NothingStoredOffersDoNotUseEverywhereAndTouchesNoDevice)
{
    memoryFile("cq.m4a");
    auto page = open();
    for (QComboBox *pop : page->memoryPopUps) {
        EXPECT_EQ(pop->currentIndex(), 0);
        EXPECT_EQ(pop->itemText(0), "Do not use");
        // The fixed first entry plus the one recording.
        EXPECT_EQ(pop->count(), 2);
    }
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FLOAT_EQ(page->soundcardForRadio()->volumeForChannel(1), 0.9f);
    EXPECT_FALSE(ws->flag(PrefsFlag::soundcardHasChanged));
}

TEST_F(AudioPage, StoredMemoriesAreSelectedAndSaveWritesNilForTheRest)
{
    memoryFile("cq.m4a");
    memoryFile("report 59.m4a");
    memoryFile("a..b.m4a");  // never offered: such a name could leave the folder
    // Three cases: a recording that exists, one whose file is gone, and the stored word for no
    // memory. The last two both end at "Do not use".
    rig.defaults->setString("AudioMemory_1", "cq.m4a");
    rig.defaults->setString("AudioMemory_2", "gone.m4a");
    rig.defaults->setString("AudioMemory_3", "NIL");
    auto page = open();
    // The pop-ups are keyed from 501, so memory 1 is 501 and memory 4 is 504.
    EXPECT_EQ(page->memoryPopUps[501]->currentText(), "cq.m4a");
    EXPECT_EQ(page->memoryPopUps[502]->currentIndex(), 0);
    EXPECT_EQ(page->memoryPopUps[503]->findText("a..b.m4a"), -1);
    page->memoryPopUps[504]->setCurrentIndex(page->memoryPopUps[504]->findText("report 59.m4a"));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand.
    emit page->memoryPopUps[504]->activated(page->memoryPopUps[504]->currentIndex());
    EXPECT_TRUE(ws->flag(PrefsFlag::audioHasChanged));
    // Memory 2 named a missing file and is overwritten with NIL, unlike an absent sound card,
    // whose stored name is kept.
    ws->save(0);
    const struct {
        const char *key, *value;
    } stored[] = {{"AudioMemory_1", "cq.m4a"}, {"AudioMemory_2", "NIL"}, {"AudioMemory_3", "NIL"},
                  {"AudioMemory_4", "report 59.m4a"}, {"AudioMemory_8", "NIL"}};
    for (const auto &s : stored)
        EXPECT_EQ(rig.defaults->stringForKey(s.key), s.value) << s.key;
    EXPECT_FALSE(rig.defaults->boolForKey("SwitchPttForAudioLog"));
}

TEST_F(AudioPage, DevicesAreFoundByUniqueNameAndWrittenOnlyWhenTheOperatorChoseThem)
{
    // The stored form is the description followed by the unique name in brackets, which leads to
    // device 2.
    rig.defaults->setString("AudioSoundcardForRadio", "USB Audio CODEC (usb-1)");
    rig.defaults->setString("AudioSoundcardForTest", "Headset");  // not plugged in today
    rig.defaults->setDouble("AudioOutLevel_0", 0.5);
    rig.defaults->setDouble("AudioOutLevel_1", 0.25);
    auto page = open();
    // Exactly one message, for the missing headset; the radio's card was found.
    EXPECT_EQ(alerts, QStringList({"Last selected sound card not found:"}));
    EXPECT_EQ(page->soundcardForRadio()->selectedDevice()->deviceID(), 2u);
    EXPECT_FLOAT_EQ(page->soundcardForRadio()->volumeForChannel(1), 0.25f);
    EXPECT_FALSE(ws->flag(PrefsFlag::soundcardHasChanged));
    // Restoring the page set no flag, so this save must leave both device names as they were.
    ws->save(0);
    // The absent headset stays stored for the day it is back.
    EXPECT_EQ(rig.defaults->stringForKey("AudioSoundcardForTest"), "Headset");
    EXPECT_EQ(rig.defaults->stringForKey("AudioSoundcardForRadio"), "USB Audio CODEC (usb-1)");

    auto again = open();
    // The list shows the bare description, while the save below stores it with the unique name
    // added.
    again->popAudioTestDevice->setCurrentIndex(again->popAudioTestDevice->findText("USB Audio CODEC"));
    emit again->popAudioTestDevice->activated(again->popAudioTestDevice->currentIndex());
    EXPECT_TRUE(ws->flag(PrefsFlag::soundcardHasChanged));
    ws->save(0);
    EXPECT_EQ(rig.defaults->stringForKey("AudioSoundcardForTest"), "USB Audio CODEC (usb-1)");
    // The shared flag: the radio levels are written with a test-device change.
    EXPECT_DOUBLE_EQ(rig.defaults->doubleForKey("AudioOutLevel_1"), 0.25);
}

TEST_F(AudioPage, AFirstSaveStoresTheDevicesShown)
{
    auto page = open();
    // Nothing was chosen and no flag was raised by opening the page, yet with no device names
    // stored the save writes the default card for both uses.
    ws->save(0);
    EXPECT_EQ(rig.defaults->stringForKey("AudioSoundcardForRadio"), "Built-in (builtin)");
    EXPECT_EQ(rig.defaults->stringForKey("AudioSoundcardForTest"), "Built-in (builtin)");
}

TEST_F(AudioPage, LevelsAreNotAppliedWhenBothCardsUseOneDeviceAndTheTestVolumeSetsNoFlag)
{
    // The description alone, without the unique name, is also enough to find a card: no alert
    // follows.
    rig.defaults->setString("AudioSoundcardForRadio", "Built-in");
    rig.defaults->setString("AudioSoundcardForTest", "Built-in");
    rig.defaults->setDouble("AudioOutLevel_0", 0.1);
    auto page = open();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FLOAT_EQ(page->soundcardForRadio()->volumeForChannel(1), 0.9f);
    // Unlike activated on a combo box, a slider's valueChanged is also sent for a change made in
    // code, so nothing has to be emitted by hand.
    page->sliderAudioTest[1]->setValue(300);
    EXPECT_FALSE(ws->flag(PrefsFlag::soundcardHasChanged));
    page->sliderAudioRadio[1]->setValue(300);
    EXPECT_TRUE(ws->flag(PrefsFlag::soundcardHasChanged));
}

TEST_F(AudioPage, TheTestPlaysToItsEndAndTheMainThreadStopsTheCard)
{
    writeMemoryTone(QDir(documents.path()).filePath("Voicekeyer_Recordings/cq.wav"), 0.2);
    auto page = open();
    // Entry 1 is the only recording, after "Do not use". The test playback goes by what the pop-up
    // shows, so no activated signal is needed.
    page->memoryPopUps[501]->setCurrentIndex(1);
    // Test buttons are numbered 20 above their pop-ups: 521 plays the choice in 501, 522 the one
    // in 502.
    page->pushAudioTestPushed(521);
    ASSERT_TRUE(page->testIsPlaying());
    audio::FakeAudioStream *out = backend->lastStream(false);
    ASSERT_TRUE(out && out->isRunning());
    int blocks = 0;
    // The fake card has no clock of its own here: each pull asks for the next 512 frames. The cap
    // of 100 ends the loop if the playback never does.
    while (page->testIsPlaying() && blocks < 100) {
        out->pull(512);
        ++blocks;
    }
    // 0.2 seconds at 44100 frames per second make 8820 frames, about 17.2 blocks of 512, so 15 to
    // 20 blocks pass.
    EXPECT_NEAR(blocks, 0.2 * 44100 / 512, 3);
    // The render thread only marked the end.
    EXPECT_TRUE(out->isRunning());
    QElapsedTimer t;
    t.start();
    // The stop is carried out by the main thread, so its events have to be processed before the
    // stream can end; two seconds is the limit.
    while (out->isRunning() && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    EXPECT_FALSE(out->isRunning());
    // "Do not use" is looked for as a file and plays nothing.
    page->memoryPopUps[502]->setCurrentIndex(0);
    page->pushAudioTestPushed(522);
    EXPECT_FALSE(page->testIsPlaying());
}
