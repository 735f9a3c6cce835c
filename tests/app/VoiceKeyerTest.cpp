// The logging window's voice memories: which memory plays what, how the
// radio is switched and keyed around a playback, and how it ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/VoiceKeyer.h"
#include "audio/RecorderTestSupport.h"
#include "audio/engine/AudioEngineTestSupport.h"
#include "audio/engine/AFManager.h"
#include "audio/engine/PulseAudioBackend.h"
#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/RecordingFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using audio::test::RecorderFixtureState;
using audio::test::waitUntil;
using platform::UserDefaults;

// Runs a VoiceKeyer on a fake sound backend. The fixture state logs source and PTT switching in
// one list, s.switches, so comparing the whole list checks the order as well as the content. The
// hooks write to the other lists, and the keyer is declared after them so that it is destroyed
// first.
struct VoiceMemories : ::testing::Test {
    RecorderFixtureState s;
    QList<int> radioMemories;
    QStringList alerts;
    std::unique_ptr<app::VoiceKeyer> keyer;

    void SetUp() override
    {
        // The defaults are shared by the whole process, so assignments and levels left by an
        // earlier test must go before the keyer is built.
        auto &d = UserDefaults::standard();
        for (int n = 1; n <= 8; ++n)
            d.removeObject(QStringLiteral("AudioMemory_%1").arg(n));
        for (const char *k : {"UseTrxVoicePlayer", "AudioOutLevel_0", "AudioOutLevel_1", "AudioOutLevel_2"})
            d.removeObject(k);
        // With this on, a playback also keys the PTT; the test for the unkeyed case turns it off
        // again.
        d.setBool("SwitchPttForAudioLog", true);
        d.setString("AudioSoundcardForRadio", "USB Audio CODEC (usb-1)");
        app::VoiceKeyer::Hooks hooks;
        hooks.playOnRadios = [this](int n) { radioMemories << n; };
        hooks.alert = [this](const QString &message, const QString &) { alerts << message; };
        keyer = std::make_unique<app::VoiceKeyer>(hooks, s.backend);
    }
    // Writes a mono tone of the given length into the voice keyer's folder and assigns it to
    // memory n. The setting holds the bare file name, not a path. A failed write ends this helper
    // before anything is assigned.
    void memory(int n, const QString &name, double seconds)
    {
        const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
        ASSERT_TRUE(audio::test::writeToneFile(QDir(folder).filePath(name), seconds, 48000, 1));
        UserDefaults::standard().setString(QStringLiteral("AudioMemory_%1").arg(n), name);
    }
    // Pulls the card until the playback has ended on the main thread; seconds that sounded.
    double playOut()
    {
        // The output stream must exist by now, so callers wait for keying or for a running stream
        // before they call this.
        audio::FakeAudioStream *out = s.backend->lastStream(false);
        int sounding = 0;
        // Each pull is 480 frames, 10 ms at 48 kHz. The limit of 1000 pulls, 10 s of sound, keeps
        // a playback that does not end from hanging the test.
        for (int i = 0; i < 1000 && keyer->isPlaying(); ++i) {
            const auto block = out->pull(480);
            // One nonzero sample counts the whole block, so the result is a multiple of 0.01 s and
            // may be up to one block too long. That is why the callers allow 0.011.
            if (std::any_of(block.begin(), block.end(), [](float v) { return v != 0.0f; }))
                sounding += 480;
            // The end of a playback is handled on the main thread; without running its events here
            // isPlaying() would stay true after the last block.
            QCoreApplication::processEvents();
        }
        return sounding / 48000.0;
    }
    // Two entries mean that the source switch and the PTT have both happened. It also returns true
    // when the playback has ended early, so a caller that must know the radio was keyed compares
    // the list too. The count includes old entries: clear the list before a second playback.
    bool keyed() { return waitUntil([&] { return s.switches.size() >= 2 || !keyer->isPlaying(); }); }
};

// No soundcard object may exist after any of these calls: the card is first set up for a recording
// that is really going to be played through it.
TEST_F(VoiceMemories, NothingAssignedOrTheRadiosOwnPlayerTouchesNoCard)
{
    UserDefaults::standard().setString("AudioMemory_3", "NIL");
    keyer->playAudioMemory(3);
    keyer->playAudioMemory(4);  // never assigned
    // Of a stored path just the last part counts, and the recordings folder holds no file of that
    // name, so this ends like an unassigned memory.
    UserDefaults::standard().setString("AudioMemory_5", "../../secret.wav");
    keyer->playAudioMemory(5);
    EXPECT_EQ(keyer->soundcard(), nullptr);
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());

    // Memory 1 has a real recording, so it is the setting alone that hands the number to the radio
    // and leaves the card untouched.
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
    // Level 1 belongs to channel 1. SetUp removed level 2, which makes channel 2 the check for a
    // level that is not stored.
    UserDefaults::standard().setDouble("AudioOutLevel_1", 0.5);
    keyer->playAudioMemory(1);
    // The source is switched inside the call itself, while the PTT follows later; hence the wait
    // before the next comparison.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1"}));
    ASSERT_TRUE(keyed());
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1"}));
    EXPECT_EQ(keyer->soundcard()->selectedDevice()->deviceID(), 2u);
    EXPECT_FLOAT_EQ(keyer->soundcard()->volumeForChannel(1), 0.5f);
    EXPECT_FLOAT_EQ(keyer->soundcard()->volumeForChannel(2), 1.0f);  // never stored: left alone
    // The last 0.1 s of a recording is left out: 2.0 - 0.1 = 1.9 s, or 190 blocks of 10 ms.
    EXPECT_NEAR(playOut(), 1.9, 0.011);
    // The release mirrors the start. The PTT goes off before the source is switched back, so the
    // radio is not on the air while its audio source changes.
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_EQ(keyer->playingMemory(), -1);
    EXPECT_FALSE(s.backend->lastStream(false)->isRunning());
}

TEST_F(VoiceMemories, AMicroHamKeyerSeesProgressAndLevelEveryEleventhRequestAndTheEnd)
{
    // The three arguments of the dvkPlayer hook in their order. Progress and level are scaled to
    // 0..255; a message of 255 marks the end instead of a memory number.
    struct Report {
        int message, progress, level;
    };
    QList<Report> reports;
    app::VoiceKeyer::Hooks hooks;
    hooks.alert = [](const QString &, const QString &) {};
    hooks.dvkPlayer = [&](int m, int p, int l) { reports << Report{m, p, l}; };
    // Replaces the fixture's keyer, whose hooks have no dvkPlayer. Radio memories and alerts are
    // no longer recorded in this test.
    keyer = std::make_unique<app::VoiceKeyer>(hooks, s.backend);
    memory(3, "cq.wav", 1.0);
    keyer->playAudioMemory(3);
    ASSERT_TRUE(keyed());
    audio::FakeAudioStream *out = s.backend->lastStream(false);
    for (int i = 0; i < 10; ++i)
        out->pull(480);
    // The condition can't come true, so this is a plain pause that gives a report sent too early
    // the time to arrive.
    waitUntil([] { return false; }, 120);
    EXPECT_TRUE(reports.isEmpty()) << "ten requests: nothing yet";
    out->pull(480);
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); })) << "the eleventh request reports";
    EXPECT_EQ(reports[0].message, 3);
    // The expected position counts 512 frames a request: 11 * 512 = 5632 frames of 48000, times
    // 255, is about 29.9.
    EXPECT_NEAR(reports[0].progress, 11 * 512 / 48000.0 * 255, 2) << "eleven blocks of one second";
    // A peak of 0.5 on the 0..255 scale is 127.5.
    EXPECT_NEAR(reports[0].level, 127, 2) << "the tone's peak of 0.5";
    // Eleven requests have been made; twelve more bring the total to 23, past the 22nd that
    // reports and short of the 33rd.
    for (int i = 0; i < 12; ++i)
        out->pull(480);
    ASSERT_TRUE(waitUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports[1].message, 3);
    EXPECT_NEAR(reports[1].progress, 22 * 512 / 48000.0 * 255, 2);
    playOut();
    EXPECT_EQ(reports.last().message, 255) << "the end";
    EXPECT_EQ(reports.last().progress, 0);
    EXPECT_EQ(reports.last().level, 0);
}

TEST_F(VoiceMemories, WithoutTheSwitchTheSourceChangesButThePttIsNeverTouched)
{
    UserDefaults::standard().setBool("SwitchPttForAudioLog", false);
    memory(2, "report.wav", 0.3);
    keyer->playAudioMemory(2);
    // Waits for the card, not with keyed(): without a PTT entry the list keeps one element while
    // the memory plays. The stream pointer is tested first because it can be null until the card
    // is opened.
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
    // Started in the middle of memory 1, which has about 1.9 s to go.
    keyer->playAudioMemory(2);
    EXPECT_EQ(keyer->playingMemory(), 2);
    EXPECT_TRUE(out->isRunning());
    // Two entries from the first start, two from its release and two from the second start make
    // six. The radio is fully released between the messages although the card runs on.
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 6; }));
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0",
                                       "SwitchForVoiceKeyer 1", "SwitchPtt 1"}));
    // The same stream object, so the card was not closed and reopened between the messages.
    EXPECT_EQ(s.backend->lastStream(false), out);
    // 1.0 - 0.1 = 0.9 s: nothing of memory 1 is left to sound.
    EXPECT_NEAR(playOut(), 0.9, 0.011);
}

TEST_F(VoiceMemories, AbortEndsAPlaybackAtOnceAndOtherwiseChangesNothing)
{
    // With nothing playing, a stop must not post a release, which would unkey a radio that
    // something else may have keyed.
    keyer->stopPlaying();
    EXPECT_TRUE(s.switches.isEmpty());
    memory(1, "cq.wav", 2.0);
    keyer->playAudioMemory(1);
    ASSERT_TRUE(keyed());
    keyer->stopPlaying();
    // Compared without a wait, because stopPlaying() has released the radio by the time it
    // returns.
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_FALSE(keyer->isPlaying());
    // Aborted during the source switch: the card is never started, the radio never keyed.
    s.switches.clear();
    keyer->playAudioMemory(1);
    keyer->stopPlaying();
    // Long enough for a start that was still pending to show itself as a "SwitchPtt 1" in the
    // list.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchForVoiceKeyer 0"}));
}

// A message keyed on one band or radio ends when the band or the active
// radio changes; a retune within the band leaves it playing.
TEST_F(VoiceMemories, ABandOrRadioChangeEndsAKeyedMessage)
{
    memory(1, "cq.wav", 2.0);
    auto &c = platform::NotificationCenter::defaultCenter();
    // Frequencies are in kHz. 14025 to 14030 stays within 20 m, 14025 to 7030 goes to 40 m, and
    // 7025 to 3530 goes from 40 m to 80 m. The change of active radio comes last because the loop
    // does not set radio 1 active again; a case added after it would start on radio 2.
    const struct {
        const char *name;
        QString notification;
        QVariant value;
        bool ends;
    } cases[] = {
        {"retuned within the band", notif::NewFrequencyFromTrx, 14030.0, false},
        {"radio 1 changed band", notif::NewFrequencyFromTrx, 7030.0, true},
        {"radio 2 changed band", notif::NewFrequencyFromTrx_2, 3530.0, true},
        {"the other radio made active", notif::ActiveTrxIsNow, 2, true},
    };
    for (const auto &k : cases) {
        // Puts both radios back on their starting bands, which the previous case may have changed.
        // This has to come before the playback, or the reset would itself be a band change that
        // ends the message.
        c.post(notif::NewFrequencyFromTrx, 14025.0);
        c.post(notif::NewFrequencyFromTrx_2, 7025.0);
        s.switches.clear();
        keyer->playAudioMemory(1);
        ASSERT_TRUE(keyed()) << k.name;
        ASSERT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1"})) << k.name;
        c.post(k.notification, k.value);
        // Read directly after the post: the message ends while the notification is being
        // delivered. The card is not pulled in this test, so the recording cannot have run out.
        EXPECT_EQ(keyer->isPlaying(), !k.ends) << k.name;
        if (k.ends) {
            EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0",
                                               "SwitchForVoiceKeyer 0"}))
                << k.name;
        }
        // Ends the retune case, which is still playing; after the other cases there is nothing
        // left to stop.
        keyer->stopPlaying();
    }
}

TEST_F(VoiceMemories, AMissingCardAlertsAndACardThatDoesNotStartReleasesAtOnce)
{
    memory(1, "cq.wav", 1.0);
    UserDefaults::standard().setString("AudioSoundcardForRadio", "Headset (bt-1)");
    keyer->playAudioMemory(1);
    // The card is looked up before the radio is touched, so a missing one costs an alert and no
    // switching.
    EXPECT_EQ(alerts, QStringList({"Selected sound card not found:"}));
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());

    UserDefaults::standard().setString("AudioSoundcardForRadio", "USB Audio CODEC");  // a plain name is found too
    // Now the card is found but its stream is refused, which shows after the source has already
    // been switched.
    s.backend->refuseStreams = true;
    keyer->playAudioMemory(1);
    ASSERT_TRUE(waitUntil([&] { return s.switches.size() == 3; }));
    // No "SwitchPtt 1" appears, because keying waits for the card to run. The release still sends
    // the PTT off before it gives the source back.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    EXPECT_FALSE(keyer->isPlaying());
}

// A card that stops asking for sound (a device that vanished) never ends the
// playback by itself: the radio is released once the recording should have
// ended, and the card and file are let go.
TEST_F(VoiceMemories, ACardThatFallsSilentReleasesTheRadioAfterTheRecordingsLength)
{
    // The missing sound requests are simulated by not calling pull() at all.
    memory(1, "cq.wav", 0.5);
    // The time limit is the recording's length plus this margin, here about 0.5 + 0.2 = 0.7 s. The
    // 20 s below is just the test's own deadline.
    keyer->setStallMarginMsForTesting(200);
    keyer->playAudioMemory(1);
    ASSERT_TRUE(keyed());
    ASSERT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1"}));
    EXPECT_TRUE(waitUntil([&] { return !keyer->isPlaying(); }, 20000));
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    // Releasing the radio is not enough; the card has to be stopped as well.
    EXPECT_FALSE(s.backend->lastStream(false)->isRunning());
}

TEST_F(VoiceMemories, AnUnreadableRecordingStartsNothing)
{
    const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
    QFile junk(QDir(folder).filePath("junk.m4a"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio at all");
    // Closed first, so that the bytes are on disk when the keyer tries to open the file.
    junk.close();
    UserDefaults::standard().setString("AudioMemory_6", "junk.m4a");
    keyer->playAudioMemory(6);
    // The file exists and is assigned, yet it is opened before the source is switched, so one that
    // cannot be decoded leaves the radio alone.
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());
}


// The same player against a real sound server with a null sink. The sink's monitor is recorded
// while a memory plays, and the times of the PTT notifications are compared with the times of the
// sound. It is skipped where sox or the server is not available.
TEST(VoiceMemoryOnAServer, AMemoryMadeBySoxPlaysToTheSinkBracketedByThePtt)
{
    using namespace audio::test;
    if (!haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    PrivatePulseServer server;
    QString why;
    if (!server.start({"sink_name=radio rate=48000 channels=2 sink_properties=device.description=Radio"}, &why))
        GTEST_SKIP() << why.toStdString();
    auto backend = std::make_shared<audio::PulseAudioBackend>(server.address());
    if (!backend->isConnected())
        GTEST_SKIP() << "cannot connect to the private sound server";
    // Keeps the test's recordings in a temporary folder; the setting is process-wide and is put
    // back at the end.
    QTemporaryDir documents;
    audio::setRecordingsDocumentsFolder(documents.path());
    const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
    // A 44.1 kHz mono file for a 48 kHz stereo sink, so rate and channels both have to be
    // converted on the way.
    ASSERT_EQ(runTool("sox", {"-n", "-r", "44100", "-c", "1", QDir(folder).filePath("cq dl.wav"), "synth", "1.5",
                              "sine", "700", "vol", "0.5"})
                  .exitCode,
              0);
    // There is no fixture here, so every setting this playback depends on is set or removed by
    // hand.
    auto &d = UserDefaults::standard();
    d.setString("AudioMemory_1", "cq dl.wav");
    d.setString("AudioSoundcardForRadio", "Radio");
    d.setBool("SwitchPttForAudioLog", true);
    d.removeObject("UseTrxVoicePlayer");
    for (const char *k : {"AudioOutLevel_0", "AudioOutLevel_1", "AudioOutLevel_2"})
        d.removeObject(k);

    // One clock times both the PTT and the captured sound; otherwise the comparisons at the end
    // would mean nothing.
    QElapsedTimer clock;
    clock.start();
    // -1 stands for a notification that did not come, which the ASSERT_GE checks below catch.
    qint64 pttOn = -1, pttOff = -1;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, notif::SwitchPtt, [&](const QVariant &v) {
        (v.toInt() ? pttOn : pttOff) = clock.elapsed();
    });
    // The monitor is recording before the keyer starts, so the first sound can't be missed.
    audio::AFManager manager(backend);
    auto monitor = manager.newInputSoundcard();
    auto capture = std::make_shared<audio::test::MonitorCapture>();
    capture->clock = &clock;
    monitor->setDelegate(capture);
    ASSERT_NE(monitor->selectDeviceName("Monitor of Radio"), nullptr);
    ASSERT_TRUE(monitor->start());

    // Empty hooks are enough: the card exists, the file is readable and the radio's own player is
    // off, so no hook is needed.
    app::VoiceKeyer keyer({}, backend);
    keyer.playAudioMemory(1);
    ASSERT_TRUE(waitUntil([&] { return !keyer.isPlaying(); }));
    // The monitor hears the sound with a delay; stopping it at once could cut off the tail.
    waitUntil([] { return false; }, 500);
    monitor->stop();
    // The observer writes to local variables, so it is removed before they go out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    audio::setRecordingsDocumentsFolder(QString());

    // The capture's fields are filled while the stream runs, so they are read under its lock.
    std::lock_guard g(capture->lock);
    ASSERT_GT(capture->soundFrames, 0);
    // 1.5 s recorded, the last 0.1 s left out; the null sink's blocks round it.
    // A starved monitor stream loses blocks (the server drops what it does not
    // read in time) but never gains any: the upper bound is the strict one.
    EXPECT_LE(capture->soundFrames / 48000.0, 1.46);
    EXPECT_GE(capture->soundFrames / 48000.0, 1.2);
    // The RMS of a sine is its peak divided by the square root of 2: 0.5 gives about 0.354. A
    // wrong level or gaps inside the sound would shift it.
    EXPECT_NEAR(std::sqrt(capture->energy / double(capture->soundFrames)), 0.5 / std::sqrt(2.0), 0.02);
    ASSERT_GE(pttOn, 0);
    ASSERT_GE(pttOff, 0);
    // Keyed no later than the first sound, so the start of the message is not lost.
    EXPECT_LE(pttOn, capture->firstSound);
    // The release follows the last sound the card rendered; the monitor hears it a little later.
    EXPECT_GE(pttOff, capture->lastSound - 100);
    EXPECT_LE(pttOff, capture->lastSound + 1000);
}

// The contest window's voice keyer: the same player on the contest settings.
struct ContestVoiceMemories : VoiceMemories {
    QStringList warnings;
    void SetUp() override
    {
        // The base clears the log settings and builds a keyer for them; that keyer is replaced at
        // the end of this method.
        VoiceMemories::SetUp();
        auto &d = UserDefaults::standard();
        for (int n = 1; n <= 9; ++n)
            d.removeObject(QStringLiteral("C_AudioMemory_%1").arg(n));
        d.removeObject("C_Audio_Qtc_In_2");
        d.setBool("C_UseTrxVoicePlayer", false);
        // The log window's own PTT setting is still on from the base SetUp. With this one off, a
        // keyer that read the wrong setting would key the PTT and be noticed.
        d.setBool("SwitchPttForAudio", false);
        d.setString("C_AudioSoundcardForRadio", "USB Audio CODEC (usb-1)");
        app::VoiceKeyer::Hooks hooks;
        hooks.playOnRadios = [this](int n) { radioMemories << n; };
        hooks.alert = [this](const QString &message, const QString &) { alerts << message; };
        hooks.warning = [this](const QString &line) { warnings << line; };
        // Selects the contest window's setting names; without it the keyer would read the log
        // window's memories and card.
        hooks.keys = app::VoiceKeyer::contestKeys();
        keyer = std::make_unique<app::VoiceKeyer>(hooks, s.backend);
    }
    // Removes what these tests stored, since the defaults outlive the fixture.
    void TearDown() override
    {
        auto &d = UserDefaults::standard();
        for (const char *k : {"C_AudioMemory_1", "C_AudioMemory_3", "C_AudioMemory_4", "C_AudioMemory_5",
                              "C_Audio_Qtc_In_2", "C_AudioSoundcardForRadio", "SwitchPttForAudio", "C_UseTrxVoicePlayer"})
            d.removeObject(k);
    }
    // Writes the file without assigning it, so each test can store the name under the key it
    // needs. EXPECT is used because ASSERT cannot return from a function that has a result.
    QString recording(const QString &name, double seconds)
    {
        const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(audio::test::writeToneFile(path, seconds, 48000, 1));
        return path;
    }
};

TEST_F(ContestVoiceMemories, QtcKeysPlayTheirMessagesAndNothingAssignedKeysNothing)
{
    recording("qtc2.wav", 0.5);
    UserDefaults::standard().setString("C_Audio_Qtc_In_2", "qtc2.wav");
    UserDefaults::standard().setString("C_AudioMemory_3", "NIL");
    keyer->playAudioMemory(3);
    keyer->playAudioMemory(20);
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());

    // Number 12 is the second QTC message and is read from "C_Audio_Qtc_In_2", not from a
    // "C_AudioMemory_" key.
    keyer->playAudioMemory(12);
    EXPECT_EQ(keyer->playingMemory(), 12);
    // This is the full length of the file, although the last 0.1 s does not sound.
    EXPECT_NEAR(keyer->playingDuration(), 0.5, 0.01);  // phone auto-CQ waits this long plus the pause
    ASSERT_TRUE(waitUntil([&] { return s.backend->lastStream(false) && s.backend->lastStream(false)->isRunning(); }));
    playOut();
    // Without "SwitchPttForAudio" the transmitter is never keyed.
    EXPECT_EQ(s.switches, QStringList({"SwitchForVoiceKeyer 1", "SwitchForVoiceKeyer 0"}));
    EXPECT_DOUBLE_EQ(keyer->playingDuration(), 0.0);
}

TEST_F(ContestVoiceMemories, AStoredPathPlaysOnlyItsNameInTheRecordingsFolder)
{
    const QString inside = recording("cq.wav", 0.3);
    // A recording beside the folder, named by a path that climbs out of it.
    const QString outside = QDir(QFileInfo(inside).absolutePath()).filePath("../tu.wav");
    // The file really exists at the place the stored path points to, so a keyer that followed the
    // path would play it. Silence shows that just the name was looked up.
    ASSERT_TRUE(audio::test::writeToneFile(outside, 0.3, 48000, 1));
    UserDefaults::standard().setString("C_AudioMemory_4", "../tu.wav");
    keyer->playAudioMemory(4);
    EXPECT_FALSE(keyer->isPlaying()) << "tu.wav is not in the folder";
    // The directories in this path don't matter: its last part, cq.wav, is in the folder, so it
    // plays.
    UserDefaults::standard().setString("C_AudioMemory_5", "../../somewhere/cq.wav");
    keyer->playAudioMemory(5);
    EXPECT_TRUE(keyer->isPlaying()) << "the folder's own cq.wav";
    keyer->stopPlaying();
    // It lies outside the recordings folder, so it is removed by hand.
    QFile::remove(outside);
}

TEST_F(ContestVoiceMemories, EscapeStopsTheCardBeforeTheFileAndKeyingFollowsTheSwitch)
{
    UserDefaults::standard().setBool("SwitchPttForAudio", true);
    recording("cq.wav", 2.0);
    UserDefaults::standard().setString("C_AudioMemory_1", "cq.wav");
    keyer->playAudioMemory(1);
    ASSERT_TRUE(keyed());
    audio::FakeAudioStream *out = s.backend->lastStream(false);
    out->pull(480);
    keyer->stopPlaying();
    // The card has stopped when stopPlaying() returns. It goes first because a running card could
    // still ask for samples from a file being closed.
    EXPECT_FALSE(out->isRunning());
    EXPECT_EQ(s.switches,
              QStringList({"SwitchForVoiceKeyer 1", "SwitchPtt 1", "SwitchPtt 0", "SwitchForVoiceKeyer 0"}));
    // A request the sound server still makes finds nothing to play.
    EXPECT_FALSE(keyer->outputNeeded(nullptr, 0, 480));
}

TEST_F(ContestVoiceMemories, NoCardChosenPlaysOnTheDefaultOutputWithOneWarning)
{
    UserDefaults::standard().setString("C_AudioSoundcardForRadio", "");
    recording("cq.wav", 0.3);
    UserDefaults::standard().setString("C_AudioMemory_1", "cq.wav");
    keyer->playAudioMemory(1);
    EXPECT_TRUE(keyer->isPlaying());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(warnings.size(), 1);
    // Played again while the first is still sounding: the message restarts, but the warning is
    // given once for this keyer.
    keyer->playAudioMemory(1);
    EXPECT_EQ(warnings.size(), 1);
    keyer->stopPlaying();
    // A named card that is not there is still refused.
    UserDefaults::standard().setString("C_AudioSoundcardForRadio", "Headset (bt-1)");
    // Falling back to the default output is for no choice at all. A card chosen by name and
    // missing raises the alert, so the message does not go to the wrong device.
    keyer->playAudioMemory(1);
    EXPECT_EQ(alerts, QStringList({"Selected sound card not found:"}));
}

TEST_F(ContestVoiceMemories, ARecordingThatIsNoSoundFileIsRefusedWithAnAlert)
{
    const QString folder = audio::recordingsFolder(audio::kVoicekeyerRecordingsFolder, true);
    QFile junk(QDir(folder).filePath("notes.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // It begins like a WAV file and has the right extension, so the refusal has to come from
    // reading the contents.
    junk.write("RIFF but not audio");
    junk.close();
    UserDefaults::standard().setString("C_AudioMemory_3", "notes.wav");
    keyer->playAudioMemory(3);
    // The alert comes before any switching, so the operator learns why nothing was sent and the
    // radio stays as it was.
    EXPECT_EQ(alerts, QStringList({"The voice memory cannot be played:"}));
    EXPECT_TRUE(s.switches.isEmpty());
    EXPECT_FALSE(keyer->isPlaying());
}
