// The logging window's voice memories: which memory plays what, how the
// radio is switched and keyed around a playback, and how it ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/VoiceKeyer.h"
#include "audio/RecorderTestSupport.h"
#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/RecordingFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using audio::test::RecorderFixtureState;
using audio::test::waitUntil;
using platform::UserDefaults;

struct VoiceMemories : ::testing::Test {
    RecorderFixtureState s;
    QList<int> radioMemories;
    QStringList alerts;
    std::unique_ptr<app::VoiceKeyer> keyer;

    void SetUp() override
    {
        auto &d = UserDefaults::standard();
        for (int n = 1; n <= 8; ++n)
            d.removeObject(QStringLiteral("AudioMemory_%1").arg(n));
        for (const char *k : {"UseTrxVoicePlayer", "AudioOutLevel_0", "AudioOutLevel_1", "AudioOutLevel_2"})
            d.removeObject(k);
        d.setBool("SwitchPttForAudioLog", true);
        d.setString("AudioSoundcardForRadio", "USB Audio CODEC (usb-1)");
        app::VoiceKeyer::Hooks hooks;
        hooks.playOnRadios = [this](int n) { radioMemories << n; };
        hooks.alert = [this](const QString &message, const QString &) { alerts << message; };
        keyer = std::make_unique<app::VoiceKeyer>(hooks, s.backend);
    }
    void memory(int n, const QString &name, double seconds)
    {
        const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
        ASSERT_TRUE(audio::test::writeToneFile(QDir(folder).filePath(name), seconds, 48000, 1));
        UserDefaults::standard().setString(QStringLiteral("AudioMemory_%1").arg(n), name);
    }
    // Pulls the card until the playback has ended on the main thread; seconds that sounded.
    double playOut()
    {
        audio::FakeAudioStream *out = s.backend->lastStream(false);
        int sounding = 0;
        for (int i = 0; i < 1000 && keyer->isPlaying(); ++i) {
            const auto block = out->pull(480);
            if (std::any_of(block.begin(), block.end(), [](float v) { return v != 0.0f; }))
                sounding += 480;
            QCoreApplication::processEvents();
        }
        return sounding / 48000.0;
    }
    bool keyed() { return waitUntil([&] { return s.switches.size() >= 2 || !keyer->isPlaying(); }); }
};

TEST_F(VoiceMemories, NothingAssignedOrTheRadiosOwnPlayerTouchesNoCard)
{
    UserDefaults::standard().setString("AudioMemory_3", "NIL");
    keyer->playAudioMemory(3);
    keyer->playAudioMemory(4);  // never assigned
    UserDefaults::standard().setString("AudioMemory_5", "../../secret.wav");
    keyer->playAudioMemory(5);
    EXPECT_EQ(keyer->soundcard(), nullptr);
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());

    memory(1, "cq.wav", 1.0);
    UserDefaults::standard().setBool("UseTrxVoicePlayer", true);
    keyer->playAudioMemory(1);
    EXPECT_EQ(radioMemories, QList<int>({1}));
    EXPECT_EQ(keyer->soundcard(), nullptr);
    EXPECT_TRUE(s.switches.isEmpty());
}

TEST_F(VoiceMemories, ATwoSecondRecordingEndsAfterOneNinePlayedAndTheRadioIsReleasedOnTheMainThread)
{
    memory(1, "cq call.wav", 2.0);  // a blank in the name
    UserDefaults::standard().setDouble("AudioOutLevel_1", 0.5);
    keyer->playAudioMemory(1);
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1"}));
    ASSERT_TRUE(keyed());
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1"}));
    EXPECT_EQ(keyer->soundcard()->selectedDevice()->deviceID(), 2u);
    EXPECT_FLOAT_EQ(keyer->soundcard()->volumeForChannel(1), 0.5f);
    EXPECT_FLOAT_EQ(keyer->soundcard()->volumeForChannel(2), 1.0f);  // never stored: left alone
    EXPECT_NEAR(playOut(), 1.9, 0.011);
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_EQ(keyer->playingMemory(), -1);
    EXPECT_FALSE(s.backend->lastStream(false)->isRunning());
}

TEST_F(VoiceMemories, WithoutTheSwitchTheSourceChangesButThePttIsNeverTouched)
{
    UserDefaults::standard().setBool("SwitchPttForAudioLog", false);
    memory(2, "report.wav", 0.3);
    keyer->playAudioMemory(2);
    ASSERT_TRUE(waitUntil([&] { return s.backend->lastStream(false) && s.backend->lastStream(false)->isRunning(); }));
    playOut();
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchForVoiceKeyer 0"}));
}

TEST_F(VoiceMemories, MemoryTwoDuringMemoryOneEndsOneFirstAndKeepsTheCardRunning)
{
    memory(1, "cq.wav", 2.0);
    memory(2, "tu.wav", 1.0);
    keyer->playAudioMemory(1);
    ASSERT_TRUE(keyed());
    audio::FakeAudioStream *out = s.backend->lastStream(false);
    out->pull(480);
    keyer->playAudioMemory(2);
    EXPECT_EQ(keyer->playingMemory(), 2);
    EXPECT_TRUE(out->isRunning());
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 6; }));
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0",
                                       "SwitchForVoiceKeyer 1", "SwitchPtt 1"}));
    EXPECT_EQ(s.backend->lastStream(false), out);
    EXPECT_NEAR(playOut(), 0.9, 0.011);
}

TEST_F(VoiceMemories, AbortEndsAPlaybackAtOnceAndOtherwiseChangesNothing)
{
    keyer->stopPlaying();
    EXPECT_TRUE(s.switches.isEmpty());
    memory(1, "cq.wav", 2.0);
    keyer->playAudioMemory(1);
    ASSERT_TRUE(keyed());
    keyer->stopPlaying();
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_FALSE(keyer->isPlaying());
    // Aborted during the source switch: the card is never started, the radio never keyed.
    s.switches.clear();
    keyer->playAudioMemory(1);
    keyer->stopPlaying();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchForVoiceKeyer 0"}));
}

TEST_F(VoiceMemories, AMissingCardAlertsAndACardThatDoesNotStartReleasesAtOnce)
{
    memory(1, "cq.wav", 1.0);
    UserDefaults::standard().setString("AudioSoundcardForRadio", "Headset (bt-1)");
    keyer->playAudioMemory(1);
    EXPECT_EQ(alerts, QStringList({"Selected sound card not found:"}));
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());

    UserDefaults::standard().setString("AudioSoundcardForRadio", "USB Audio CODEC");  // a plain name is found too
    s.backend->refuseStreams = true;
    keyer->playAudioMemory(1);
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 3; }));
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_FALSE(keyer->isPlaying());
}

TEST_F(VoiceMemories, AnUnreadableRecordingStartsNothing)
{
    const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
    QFile junk(QDir(folder).filePath("junk.m4a"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio at all");
    junk.close();
    UserDefaults::standard().setString("AudioMemory_6", "junk.m4a");
    keyer->playAudioMemory(6);
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());
}
