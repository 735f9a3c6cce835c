// Against a real PulseAudio server that the test starts for itself, with
// null sinks only: no sound card of the machine is touched.
#include "AudioEngineTestSupport.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/PulseAudioBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include <cmath>
#include <mutex>

using namespace tvk::audio;
using namespace tvk::audio::test;

// Runs managers and soundcards against a private PulseAudio server with two null sinks, one at
// 48000 Hz and one at 44100 Hz. The fixture starts the server and connects the backend before each
// test, and skips the test if either fails. Tests build an AFManager on the backend and take
// soundcards from it; PulseTestDelegate plays a tone, records what comes in and notes device
// changes. What is played into a null sink can be recorded from its monitor, which closes the loop
// without hardware. Results that arrive later are awaited with waitUntil, which keeps the Qt event
// loop running.
class PulseServerFixture : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here and the test body does not run, but TearDown still does. It may
    // then find the backend null, which reset() accepts.
    void SetUp() override
    {
        QString why;
        if (!server.start({"sink_name=radio1 rate=48000 channels=2 sink_properties=device.description=Radio1",
                           "sink_name=radio44 rate=44100 channels=2 sink_properties=device.description=Radio44"},
                          &why))
            GTEST_SKIP() << why.toStdString();
        backend = std::make_shared<PulseAudioBackend>(server.address());
        if (!backend->isConnected())
            GTEST_SKIP() << "cannot connect to the private sound server";
    }
    void TearDown() override
    {
        // The connection is given up while the server still runs. Managers are locals of the test
        // bodies and are gone by now.
        backend.reset();
        server.stop();
    }
    // Events are processed between the checks because a blocked test thread would hold back
    // whatever is delivered through the event loop. The condition is evaluated once more after the
    // loop, so it runs at least twice and has to be repeatable. False means that the time ran out.
    static bool waitUntil(const std::function<bool()> &done, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return done();
    }

    PrivatePulseServer server;
    std::shared_ptr<PulseAudioBackend> backend;
};

namespace {

class PulseTestDelegate : public AFSoundcardDelegate {
public:
    // Counted in cycles, not radians, and kept between calls so that consecutive blocks join
    // without a jump.
    double phase = 0;
    // Has to equal the rate of the sink played to. At 48000 Hz the same steps would give a tone of
    // about 1088 Hz instead of 1000.
    double outRate = 44100;
    bool receivesInput() const override { return true; }
    // Advances by 1000 / 44100, about 0.0227 cycles per sample, which makes 44.1 samples a cycle.
    // All channels get the same sample, so whichever channel is recorded holds the tone. The peak
    // of 0.5 is what the level check of the tone test reckons with.
    bool outputNeededBySoundcard(AFSoundcard *, float *const *b, int n, int samples) override
    {
        for (int i = 0; i < samples; ++i) {
            const float s = 0.5f * float(std::sin(2 * M_PI * phase));
            phase += 1000.0 / outRate;
            for (int c = 0; c < n; ++c)
                b[c][i] = s;
        }
        return true;
    }
    // Keeps the first channel only. The buffer grows and is never cleared, so a test that needs a
    // fresh recording takes a new delegate.
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *b, int, int samples) override
    {
        std::lock_guard g(lock);
        recorded.insert(recorded.end(), b[0], b[0] + samples);
    }
    void soundcardHardwareChanged(AFSoundcard *, quint32 property) override { hardware << property; }
    void soundcardSelectedSoundcardRemoved(AFSoundcard *, quint32 id) override { removed << id; }
    // Takes the lock itself. Since std::mutex is not recursive, it must not be called by code that
    // already holds it.
    size_t recordedFrames()
    {
        std::lock_guard g(lock);
        return recorded.size();
    }

    // Guards recorded, which is appended to by the input callback while the test reads it.
    std::mutex lock;
    std::vector<float> recorded;
    QList<quint32> hardware, removed;
};

} // namespace

TEST_F(PulseServerFixture, TheListsShowTheNullSinksAndTheirMonitors)
{
    AFManager manager(backend);
    QStringList outputs, inputs;
    for (const auto &d : manager.outputList()->devices())
        outputs << d->uniqueName();
    for (const auto &d : manager.inputList()->devices())
        inputs << d->uniqueName();
    EXPECT_TRUE(outputs.contains("Radio1 (radio1)")) << outputs.join(", ").toStdString();
    EXPECT_TRUE(outputs.contains("Radio44 (radio44)"));
    // Each null sink brings a monitor source, which is listed among the inputs under the sink's
    // name with ".monitor" added.
    EXPECT_TRUE(inputs.contains("Monitor of Radio1 (radio1.monitor)")) << inputs.join(", ").toStdString();
    std::shared_ptr<AFDevice> d = manager.outputList()->deviceWithName("Radio44");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->samplingRate(), 44100.0f);
    EXPECT_EQ(d->sourceMenu().first().title, "Default");
    EXPECT_EQ(d->samplingRates().size(), 13);
}

TEST_F(PulseServerFixture, LoadingAndUnloadingASinkReachesTheDelegate)
{
    AFManager manager(backend);
    auto card = manager.newOutputSoundcard();
    auto delegate = std::make_shared<PulseTestDelegate>();
    card->setDelegate(delegate);
    // The sink is loaded by pactl, outside the manager, so its list can learn of it only from the
    // server.
    const ToolResult load = server.pactl({"load-module", "module-null-sink", "sink_name=plugged",
                                          "sink_properties=device.description=Plugged"});
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return manager.outputList()->deviceWithName("Plugged") != nullptr; }));
    // Looks for the property among all those reported, as other notifications may have come with
    // it.
    EXPECT_TRUE(delegate->hardware.contains(kAFPropertyDevices));
    ASSERT_NE(card->selectDeviceName("Plugged (plugged)"), nullptr);
    // The id is read before the sink is unloaded; afterwards the card has another device selected.
    const quint32 id = card->selectedDevice()->deviceID();
    // pactl prints the index of the module it loaded. Without its line break, that is the argument
    // for unloading it.
    ASSERT_EQ(server.pactl({"unload-module", load.out.trimmed()}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !delegate->removed.isEmpty(); }));
    EXPECT_EQ(delegate->removed.first(), id);
    EXPECT_NE(card->selectedDevice(), nullptr) << "the default takes over";
}

TEST_F(PulseServerFixture, ASoundServerThatComesBackRefillsTheListsAndTheDevicePopup)
{
    AFManager manager(backend);
    auto delegate = std::make_shared<PulseTestDelegate>();
    // One card follows the default, the other was given Radio44 by the user.
    auto follower = manager.newOutputSoundcard();
    auto chosen = manager.newOutputSoundcard();
    RecordingPopUp followerPopup, chosenPopup;
    RecordingSlider followerVolume;
    for (AFSoundcard *card : {follower.get(), chosen.get()})
        card->setDelegate(delegate);
    follower->setManagedDeviceMenu(&followerPopup);
    follower->setManagedVolumeSlider(&followerVolume, 0);
    chosen->setManagedDeviceMenu(&chosenPopup);
    ASSERT_TRUE(chosenPopup.titles().contains("Radio44")) << chosenPopup.titles().join(", ").toStdString();
    // Chooses through the popup as a user would, which makes Radio44 this card's own choice
    // instead of the default it started with.
    chosenPopup.choose(int(chosenPopup.titles().indexOf("Radio44")));
    ASSERT_EQ(chosen->selectedDevice()->name(), "Radio44");

    QString why;
    // Card and popup have to agree on the name. The null check comes first because a card may have
    // no device while the server is away.
    const auto usedAndShown = [](AFSoundcard *card, RecordingPopUp &popup, const QString &name) {
        return card->selectedDevice() && card->selectedDevice()->name() == name && popup.selectedTitle() == name;
    };
    // Everything is one condition because the lists, the selections and the volume need not return
    // at the same moment. Radio1 is expected as the default that the follower takes, with its
    // slider enabled and at full volume.
    const auto back = [&] {
        return followerPopup.titles().contains("Radio1") && followerPopup.titles().contains("Radio44")
               && manager.inputList()->deviceWithName("Monitor of Radio1") != nullptr
               && usedAndShown(follower.get(), followerPopup, "Radio1")
               && usedAndShown(chosen.get(), chosenPopup, "Radio44") && followerVolume.enabled()
               && std::abs(followerVolume.value() - 1.0f) < 0.01f;
    };
    // The second round shows that a return is noticed again after the first reconnection.
    for (int round = 0; round < 2; ++round) {
        // The server goes away: nothing is offered while it is gone.
        server.pause();
        // Waiting for empty popups matters: otherwise the check after the return could succeed on
        // titles left from before the pause.
        ASSERT_TRUE(waitUntil([&] { return followerPopup.titles().isEmpty() && chosenPopup.titles().isEmpty(); }))
            << followerPopup.titles().join(", ").toStdString();
        ASSERT_TRUE(server.resume(&why)) << why.toStdString();
        // Nothing here asks the server for anything: its return must be heard
        // all the same, each card on its device again, its volume shown.
        ASSERT_TRUE(waitUntil(back)) << "round " << round << ": " << followerPopup.selectedTitle().toStdString()
                                     << " / " << chosenPopup.selectedTitle().toStdString() << ", volume "
                                     << followerVolume.value();
    }
}

TEST_F(PulseServerFixture, ChannelVolumesSetByTheCardAreTheServers)
{
    AFManager manager(backend);
    auto card = manager.newOutputSoundcard();
    ASSERT_NE(card->selectDeviceName("Radio1"), nullptr);
    EXPECT_TRUE(card->deviceHasVolumeControl(2));
    EXPECT_TRUE(card->setVolume(0.5f, 1));
    EXPECT_TRUE(card->setVolume(0.25f, 2));
    // Read back with pactl, so the values come from the server and not from anything the card
    // remembers.
    const ToolResult r = server.pactl({"get-sink-volume", "radio1"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QRegularExpression("front-left: \\d+ /\\s+50%"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("front-right: \\d+ /\\s+25%"))) << r.out.toStdString();
    EXPECT_NEAR(card->volumeForChannel(1), 0.5f, 0.001f);
    // Channel 0 stands for the device as a whole. With 0.5 and 0.25 set it reports 0.5, not the
    // mean of 0.375.
    EXPECT_NEAR(card->volumeForChannel(0), 0.5f, 0.001f);
}

// The tone goes into Radio44 at 44100 Hz and is recorded from its monitor, with the input card
// converting it to 48000 Hz. Level and pitch must survive this at each of the five qualities.
TEST_F(PulseServerFixture, AToneThroughANullSinkComesBackResampledAtEveryQuality)
{
    if (!haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    AFManager manager(backend);
    QTemporaryDir dir;
    for (int quality = 0; quality <= 4; ++quality) {
        SCOPED_TRACE(quality);
        auto out = manager.newOutputSoundcard();
        auto in = manager.newInputSoundcard();
        // A new delegate for each quality starts with an empty recording, so no samples of the
        // previous quality are measured.
        auto delegate = std::make_shared<PulseTestDelegate>();
        out->setDelegate(delegate);
        in->setDelegate(delegate);
        ASSERT_NE(out->selectDeviceName("Radio44"), nullptr);
        ASSERT_NE(in->selectDeviceName("Monitor of Radio44"), nullptr);
        in->setResamplingRate(48000);
        in->setResamplingQuality(quality);
        // Long blocks: a busy test machine must not put gaps into the tone.
        out->setBufferLength(2048);
        in->setBufferLength(2048);
        ASSERT_TRUE(out->start());
        ASSERT_TRUE(in->start());
        // 48000 * 28 / 10 is 134400 frames, or 2.8 seconds at the converted rate. That covers the
        // 2.5 seconds which sox reads below.
        ASSERT_TRUE(waitUntil([&] { return delegate->recordedFrames() >= 48000 * 28 / 10; }));
        in->stop();
        out->stop();

        const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(quality));
        auto file = AFSoundfile::initAsOutput();
        ASSERT_EQ(file->createURL(path, kAudioFileWAVEType, 48000, 1, true), 0);
        {
            std::lock_guard g(delegate->lock);
            // Writes whole blocks of 512 and leaves out a shorter rest. From 134400 frames 262
            // blocks are written, 134144 frames or about 2.79 seconds, still enough for sox.
            for (size_t at = 0; at + 512 <= delegate->recorded.size(); at += 512) {
                const float *p[1] = {delegate->recorded.data() + at};
                ASSERT_EQ(file->putBuffers(p, 1, 512), 0);
            }
        }
        ASSERT_EQ(file->close(), 0);
        // Skips the first half second, where the streams are starting, and examines the next two.
        const SoxStat stat = soxStat(path, {"trim", "0.5", "2"});
        ASSERT_TRUE(stat.ok);
        // The level of the median 0.1 s window: a busy machine may break a
        // few windows with a gap, which says nothing about the resampler.
        std::vector<double> levels;
        {
            std::lock_guard g(delegate->lock);
            const std::vector<float> &x = delegate->recorded;
            // Starts at 24000, half a second in. A window of 4800 samples holds 100 full cycles of
            // the tone, so its level does not depend on the phase at which it begins. 134400
            // frames give 23 windows.
            for (size_t at = 24000; at + 4800 <= x.size(); at += 4800) {
                double sum = 0;
                for (size_t i = at; i < at + 4800; ++i)
                    sum += double(x[i]) * double(x[i]);
                levels.push_back(std::sqrt(sum / 4800));
            }
        }
        ASSERT_GE(levels.size(), 10u);
        // Puts the median in the middle position without sorting the rest, which is all that the
        // next line needs.
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        const double level = levels[levels.size() / 2];
        // A sine with a peak of 0.5 has an effective value of 0.5 / √2, about 0.3536. Within 0.1
        // dB of it means roughly 0.3495 to 0.3577.
        EXPECT_NEAR(20 * std::log10(level / (0.5 / std::sqrt(2.0))), 0.0, 0.1) << level;
        EXPECT_NEAR(stat.roughFrequency, 1000.0, 1.0);
    }
}

// The output card gets no delegate, so the pushed bursts are its only audio and the tone cannot be
// mistaken for them.
TEST_F(PulseServerFixture, PushedAudioReachesTheMonitor)
{
    AFManager manager(backend);
    auto out = manager.newOutputSoundcard();
    auto in = manager.newInputSoundcard();
    auto delegate = std::make_shared<PulseTestDelegate>();
    in->setDelegate(delegate);
    ASSERT_NE(out->selectDeviceName("Radio1"), nullptr);
    ASSERT_NE(in->selectDeviceName("Monitor of Radio1"), nullptr);
    ASSERT_TRUE(out->start());
    ASSERT_TRUE(in->start());
    std::vector<float> burst(512, 0.0f);
    // 48 loud samples in a block of 512 are one millisecond at 48000 Hz, followed by silence.
    std::fill(burst.begin(), burst.begin() + 48, 0.9f);
    bool heard = false;
    // A null sink renders in long bursts: allow it seconds, and let the ring
    // drop what a burst leaves behind.
    for (int k = 0; k < 400 && !heard; ++k) {
        const float *p[1] = {burst.data()};
        out->pushBuffers(p, 1, 512, 1.0);
        // 512 frames last 10.667 ms at 48000 Hz, so blocks are pushed about as fast as they are
        // played. The lock is taken after the sleep and released at the end of each round, leaving
        // the input callback free to record meanwhile.
        QThread::usleep(10667);
        std::lock_guard g(delegate->lock);
        heard = std::any_of(delegate->recorded.begin(), delegate->recorded.end(), [](float s) { return s > 0.5f; });
    }
    EXPECT_TRUE(heard);
}

// A sine source posts its audio in blocks longer than the input ring: the
// recorded tone must still run on without a single jump.
TEST_F(PulseServerFixture, ASourcePostingLongBlocksIsRecordedWithoutHoles)
{
    const ToolResult load = server.pactl({"load-module", "module-sine-source", "source_name=tone", "rate=44100",
                                          "frequency=1000"});
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    AFManager manager(backend);
    auto in = manager.newInputSoundcard();
    auto delegate = std::make_shared<PulseTestDelegate>();
    in->setDelegate(delegate);
    // The new source may not be listed yet, so selecting is itself the condition: it is tried
    // until the name is found, and the device is then already selected.
    ASSERT_TRUE(waitUntil([&] { return in->selectDeviceName("Sine source at 1000 Hz") != nullptr; }));
    ASSERT_TRUE(in->start());
    ASSERT_TRUE(waitUntil([&] { return delegate->recordedFrames() >= 44100 * 3; }));
    in->stop();
    std::lock_guard g(delegate->lock);
    // What came in while stopping is not looked at: the tone as recorded.
    const std::vector<float> x(delegate->recorded.begin(), delegate->recorded.begin() + 44100 * 3);
    // At 1 kHz and 44.1 kHz a sample moves at most about 0.15 of the peak.
    float peak = 0;
    for (float s : x)
        peak = std::max(peak, std::fabs(s));
    // Silence has no jumps either and would pass the check below, so a real signal is required
    // first.
    ASSERT_GT(peak, 0.1f);
    size_t jumps = 0, first = 0;
    // The limit of 0.4 of the peak is well above the steps of the tone itself. The counter goes up
    // with each jump, but the position is stored only for the first, when the count was still 0.
    for (size_t i = 1; i < x.size(); ++i)
        if (std::fabs(x[i] - x[i - 1]) > 0.4f * peak && jumps++ == 0)
            first = i;
    EXPECT_EQ(jumps, 0u) << "first at " << first << " of " << x.size();
}
