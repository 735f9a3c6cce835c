// Sound cards over a scripted server: device choice and its controls, the
// input consumer, the output's blocks and push ring.
#include "AudioEngineTestSupport.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/FakeAudioBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <cmath>
#include <mutex>

using namespace tvk::audio;
using namespace tvk::audio::test;

// Records what a card reports and plays the part of its client. Input deliveries come while the
// test's own thread goes on, so blocks is guarded by lock and the flags and counters polled
// meanwhile are atomic. The switches input and answer choose what the card is told; sleepMs and
// onInput act inside a delivery.
class SoundcardTestDelegate : public AFSoundcardDelegate {
public:
    bool input = true;
    bool answer = true;
    std::atomic<int> sleepMs{0};
    std::function<void()> onInput;

    bool receivesInput() const override { return input; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *buffers, int n, int samples) override
    {
        // Stays set through the sleep and the callback, so a stop() that returned too early would
        // leave it true for the test to see.
        inCall = true;
        {
            // The lock is held just for the copy. The block is therefore counted before the sleep
            // starts, and a test can act while the delivery is still in progress.
            std::lock_guard g(lock);
            std::vector<std::vector<float>> block;
            for (int b = 0; b < n; ++b)
                block.emplace_back(buffers[b], buffers[b] + samples);
            blocks.push_back(std::move(block));
        }
        if (sleepMs)
            QThread::msleep(sleepMs);
        if (onInput)
            onInput();
        inCall = false;
    }
    // Writes one ramp that runs on over the calls, with buffer b raised by 0.5 * b. The buffers
    // are filled even when answer is false, so a card that played a refused block would be heard.
    bool outputNeededBySoundcard(AFSoundcard *, float *const *buffers, int n, int samples) override
    {
        ++outputCalls;
        lastBuffers = n;
        for (int b = 0; b < n; ++b)
            for (int i = 0; i < samples; ++i)
                buffers[b][i] = next + float(i) + 0.5f * float(b);
        next += float(samples);
        return answer;
    }
    void soundcardHardwareChanged(AFSoundcard *, quint32 property) override { hardware << property; }
    void soundcardSelectedSoundcardRemoved(AFSoundcard *, quint32 id) override { removed << id; }
    void soundcardDeviceChangedTo(AFSoundcard *, const std::shared_ptr<AFDevice> &d) override
    {
        // A null device is recorded as 0, an id that no device in these tests has.
        changedTo << (d ? d->deviceID() : 0u);
    }
    void soundcardVolumeChangedToChannel(AFSoundcard *, float v, int element) override { volumes << qMakePair(element, v); }

    int blockCount()
    {
        std::lock_guard g(lock);
        return int(blocks.size());
    }
    // Polls until count blocks are there or ms have passed. More blocks than count also satisfy
    // it, so tests that need an exact number compare the size afterwards.
    bool waitForBlocks(int count, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (blockCount() < count && t.elapsed() < ms)
            QThread::msleep(2);
        return blockCount() >= count;
    }

    std::mutex lock;
    std::vector<std::vector<std::vector<float>>> blocks;
    std::atomic<bool> inCall{false};
    std::atomic<int> outputCalls{0};
    int lastBuffers = 0;
    float next = 0;
    QList<quint32> hardware, removed, changedTo;
    QList<QPair<int, float>> volumes;
};

namespace {

// Zero crossings upward per second.
double frequencyOf(const std::vector<float> &s, double rate, size_t skip = 0)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    // Starts one past skip because each step looks back at the sample before it. Callers use skip
    // to leave out the converter's first samples.
    for (size_t i = skip + 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods: crossings at samples 8, 16 and 24 at 8000 Hz give 2 *
    // 8000 / 16 = 1000. With fewer than two there is no distance to divide by.
    return crossings < 2 ? 0 : (crossings - 1) * rate / double(last - first);
}

// Runs the event loop by hand for a while, since work a card leaves to the main thread is not done
// while the test body merely sleeps.
void spinEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

} // namespace

// googletest builds a new fixture for each test, so the backend and the delegate start fresh and
// no recorded calls carry over.
struct SoundcardFixture : ::testing::Test {
    std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
    std::shared_ptr<SoundcardTestDelegate> delegate = std::make_shared<SoundcardTestDelegate>();

    void SetUp() override
    {
        // Inputs and outputs get the same ids and names, so a device is told by its direction and
        // id together. Built-in, id 1, is the default of both.
        for (bool input : {true, false}) {
            backend->addDevice(input, fakeDevice(1, "Built-in", "builtin", 2, 48000));
            backend->addDevice(input, fakeDevice(2, "USB Audio CODEC", "usb-1", 2, 48000));
            backend->addDevice(input, fakeDevice(3, "Six", "six", 6, 48000));
            backend->setDefault(input, 1);
        }
    }
    // Called from the test body and not from SetUp, so a test can add its own devices to the
    // backend before the manager exists.
    std::unique_ptr<AFManager> manager() { return std::make_unique<AFManager>(backend); }
};

TEST_F(SoundcardFixture, AnInputCardNeedsADelegateThatTakesInput)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    EXPECT_FALSE(card->start());
    delegate->input = false;
    card->setDelegate(delegate);
    EXPECT_FALSE(card->start());
    // A refused start leaves nothing behind: the same card starts as soon as its delegate takes
    // input.
    delegate->input = true;
    EXPECT_TRUE(card->start());
    card->stop();
    EXPECT_EQ(AFInputSoundcard::initWithDeviceList(nullptr), nullptr);
}

TEST_F(SoundcardFixture, TheFirstInputBlockAfterAStartIsDroppedAndTheMaskPicksChannels)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    card->setChannelMask(0b10);
    ASSERT_TRUE(card->start());
    FakeAudioStream *stream = backend->lastStream(true);
    ASSERT_NE(stream, nullptr);
    // The stream is opened with both channels of the device; the mask is applied later, on the way
    // to the delegate.
    EXPECT_EQ(stream->params().channels, 2);
    // Three blocks of 512 stereo frames, interleaved. The value is the frame number, so the even
    // index 1024 holds 512.0 and the odd index 1025 holds 512.25.
    std::vector<float> data(3 * 512 * 2);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(i / 2) + (i % 2 ? 0.25f : 0.0f); // right channel carries .25
    stream->feed(data);
    ASSERT_TRUE(delegate->waitForBlocks(2));
    card->stop();
    std::lock_guard g(delegate->lock);
    ASSERT_EQ(delegate->blocks.size(), 2u);
    ASSERT_EQ(delegate->blocks[0].size(), 1u) << "one buffer: the right channel";
    // Frames 0 to 511 are the dropped block. The two that follow cover frames 512 to 1535, and the
    // .25 shows that they come from the right channel.
    EXPECT_EQ(delegate->blocks[0][0][0], 512.25f) << "the first block was not delivered";
    EXPECT_EQ(delegate->blocks[1][0][511], 1535.25f);
}

// A server may hand over far more than the ring holds in one go; a slow
// consumer makes the overwrite certain if nothing waits for it.
TEST_F(SoundcardFixture, ABigCaptureLargerThanTheRingLosesNothing)
{
    // Two milliseconds for each block keep the consumer far behind feed(), which has its data at
    // hand at once.
    delegate->sleepMs = 2;
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    card->setChannelMask(0b01);
    ASSERT_TRUE(card->start());
    FakeAudioStream *stream = backend->lastStream(true);
    ASSERT_NE(stream, nullptr);
    const int frames = 40 * 512;  // 2.5 rings in one delivery
    std::vector<float> data(size_t(frames) * 2);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(i / 2);
    stream->feed(data);
    // Forty blocks go in and the first after the start is dropped, which leaves 39.
    ASSERT_TRUE(delegate->waitForBlocks(39));
    card->stop();
    std::lock_guard g(delegate->lock);
    ASSERT_EQ(delegate->blocks.size(), 39u);
    // The step of 511 visits the first and the last sample of a block. Block b must start at (b +
    // 1) * 512, the one being the dropped block, so a lost or doubled block shifts the values
    // after it.
    for (size_t b = 0; b < delegate->blocks.size(); ++b)
        for (int i = 0; i < 512; i += 511)
            ASSERT_EQ(delegate->blocks[b][0][size_t(i)], float((b + 1) * 512 + size_t(i))) << "block " << b;
}

TEST_F(SoundcardFixture, ResampledInputComesInWholeBlocksAtTheAskedRate)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    card->setResamplingRate(8000);
    for (int quality : {0, 4}) {
        card->setResamplingQuality(quality);
        {
            // The scope frees the lock before the stream is fed; holding it longer would block the
            // delivery that has to store its blocks.
            std::lock_guard g(delegate->lock);
            delegate->blocks.clear();
        }
        ASSERT_TRUE(card->start());
        const std::vector<float> tone = sine(1000, 48000, 48000, 0.5f, 2);
        // At the pace of a device: the ring holds 8192 samples.
        for (size_t at = 0; at < tone.size(); at += 960) {
            backend->lastStream(true)->feed(std::vector<float>(tone.begin() + long(at), tone.begin() + long(at + 960)));
            // Waits, at most about half a second, until no more than 2048 samples are unread. The
            // next 480 frames then fit easily.
            for (int wait = 0; wait < 500 && card->memory().available() > 2048; ++wait)
                QThread::msleep(1);
        }
        // One second at 8 kHz is 8000 samples, or 15 whole blocks. Asking for 12 leaves room for
        // the dropped start and for samples still inside the converter.
        ASSERT_TRUE(delegate->waitForBlocks(12)) << quality;
        card->stop();
        std::vector<float> left;
        std::lock_guard g(delegate->lock);
        for (const auto &block : delegate->blocks) {
            ASSERT_EQ(block.size(), 2u);
            ASSERT_EQ(block[0].size(), 512u);
            left.insert(left.end(), block[0].begin(), block[0].end());
        }
        // The first 200 samples, 25 ms at 8 kHz, are left out so that the converter's start does
        // not disturb the count.
        EXPECT_NEAR(frequencyOf(left, 8000, 200), 1000.0, 2.0) << quality;
    }
}

TEST_F(SoundcardFixture, StoppingWaitsForTheDeliveryInProgress)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    delegate->sleepMs = 80;
    ASSERT_TRUE(card->start());
    // Two blocks, because the first after the start is dropped and the second is the one the
    // delegate sleeps in.
    backend->lastStream(true)->feed(std::vector<float>(2 * 512 * 2));
    ASSERT_TRUE(delegate->waitForBlocks(1));
    // waitForBlocks returned as soon as the block was stored, so this call normally comes within
    // the 80 ms sleep and has to wait for it to end.
    card->stop();
    EXPECT_FALSE(delegate->inCall) << "no delivery runs after stop returned";
    const int count = delegate->blockCount();
    // Longer than the sleep in the delegate, so a delivery that was still to come would be counted
    // by now.
    QThread::msleep(100);
    EXPECT_EQ(delegate->blockCount(), count);
}

TEST_F(SoundcardFixture, ADelegateMayStopItsCardFromItsOwnDelivery)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    AFInputSoundcard *raw = card.get();
    // Here stop() runs inside the delivery that it otherwise waits for. Waiting in this case would
    // mean waiting for itself, so the call has to return at once.
    delegate->onInput = [raw] { raw->stop(); };
    ASSERT_TRUE(card->start());
    // Four blocks: one is dropped, one is delivered and stops the card, and the two left must not
    // arrive.
    backend->lastStream(true)->feed(std::vector<float>(4 * 512 * 2));
    ASSERT_TRUE(delegate->waitForBlocks(1));
    QThread::msleep(50);
    EXPECT_EQ(delegate->blockCount(), 1);
    EXPECT_FALSE(card->isRunning());
    // Without this the first delivery after the new start would stop the card again.
    delegate->onInput = nullptr;
    EXPECT_TRUE(card->start()) << "and start it again later";
    card->stop();
}

TEST_F(SoundcardFixture, AConverterThatCannotBeMadeIsRetriedSlowly)
{
    // A sampling rate of 0 gives no ratio to convert by, so the attempt to make a converter fails
    // however often it is repeated.
    backend->addDevice(true, fakeDevice(9, "Broken", "broken", 2, 0));
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    card->selectDeviceName("Broken");
    card->setResamplingRate(8000);
    // The start itself succeeds; the failure shows afterwards, in the count of attempts and the
    // absence of deliveries.
    ASSERT_TRUE(card->start());
    QThread::msleep(350);
    card->stop();
    EXPECT_GE(card->converterAttempts(), 2);
    EXPECT_LE(card->converterAttempts(), 6) << "waits between attempts instead of spinning";
    EXPECT_EQ(delegate->blockCount(), 0);
}

TEST_F(SoundcardFixture, ABrokenStreamIsRestartedFromTheMainThreadAtMostOnceASecond)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    ASSERT_TRUE(card->start());
    // Noted before the failure, so that a stream opened from within fail() would change the count
    // before any event has been processed.
    const int opened = backend->streamsOpened();
    backend->lastStream(false)->fail();
    EXPECT_EQ(backend->streamsOpened(), opened) << "never restarted from the audio thread";
    spinEvents(100);
    EXPECT_EQ(card->restarts(), 1);
    EXPECT_TRUE(card->isRunning());
    // This failure follows the first restart by about 100 ms. After 300 ms more the card must
    // still be waiting, and another 1000 ms take it past the full second.
    backend->lastStream(false)->fail();
    spinEvents(300);
    EXPECT_EQ(card->restarts(), 1) << "the second restart waits for its second";
    spinEvents(1000);
    EXPECT_EQ(card->restarts(), 2);
    EXPECT_TRUE(card->isRunning());
    card->stop();
    backend->lastStream(false)->fail();
    spinEvents(100);
    EXPECT_EQ(card->restarts(), 2) << "a stopped card stays stopped";
}

TEST_F(SoundcardFixture, InputBufferLengthsStayWithinTheDevicesRange)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    // The device allows 32 to 4096: 16 is raised to 32, 512 is kept and 10000 is lowered to 4096.
    // The card stores the adjusted value instead of refusing the request.
    for (auto [asked, kept] : {std::pair{16, 32}, {512, 512}, {10000, 4096}}) {
        card->setBufferLength(asked);
        EXPECT_EQ(card->bufferLength(), kept) << asked;
    }
}

TEST_F(SoundcardFixture, OutputRequestsAreFilledInWholeBlocks)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    ASSERT_TRUE(card->start());
    std::vector<float> l(40 * 512), r(40 * 512);
    float *bufs[2] = {l.data(), r.data()};

    // The test calls render() itself in place of the server, so the sizes of the requests are
    // exactly known. 1024 frames are two whole blocks.
    card->render(bufs, 2, 1024);
    EXPECT_EQ(delegate->outputCalls, 2);
    EXPECT_EQ(l[1023], 1023.0f);

    // 700 = 512 + 188. The second block is produced whole, 188 of its samples are used and 324
    // stay in the local buffers.
    card->render(bufs, 2, 700);
    EXPECT_EQ(delegate->outputCalls, 4) << "one block straight, one into the local buffers";
    EXPECT_EQ(l[699], 1024.0f + 699);
    // Takes just the 324 samples kept back. The ramp goes on at 1024 + 700, which shows that none
    // was lost or repeated between the requests.
    card->render(bufs, 2, 324);
    EXPECT_EQ(delegate->outputCalls, 4) << "the 324 left over open the next request";
    EXPECT_EQ(l[0], 1024.0f + 700);
    EXPECT_EQ(l[323], 1024.0f + 1023);

    delegate->outputCalls = 0;
    // The 9s stand for old samples. 32 blocks cover the first 16384 of the 20480 frames, and the
    // rest has to be overwritten with zeros.
    std::fill(l.begin(), l.end(), 9.0f);
    card->render(bufs, 2, 40 * 512);
    EXPECT_EQ(delegate->outputCalls, 32) << "at most 32 blocks a request";
    EXPECT_EQ(l[40 * 512 - 1], 0.0f) << "and silence after them, not old samples";
    card->stop();
}

TEST_F(SoundcardFixture, OutputChannelMasksSilenceTheOthers)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    card->selectDeviceName("Six");
    // Filled with 7 so that a channel the card leaves untouched is told from one it sets to
    // silence.
    std::vector<std::vector<float>> out(6, std::vector<float>(512, 7.0f));
    float *bufs[6];
    for (int c = 0; c < 6; ++c)
        bufs[c] = out[size_t(c)].data();
    ASSERT_TRUE(card->start());
    card->render(bufs, 6, 512);
    EXPECT_EQ(delegate->lastBuffers, 6);
    card->stop();
    card->setChannelMask(0b0011);
    ASSERT_TRUE(card->start());
    card->render(bufs, 6, 512);
    // With two bits in the mask the delegate is asked for two buffers, not six. The card itself
    // clears the four channels outside the mask.
    EXPECT_EQ(delegate->lastBuffers, 2);
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(out[size_t(c)][100], 0.0f) << c;
    card->stop();
}

TEST_F(SoundcardFixture, ARefusedBlockIsSilence)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    delegate->answer = false;
    ASSERT_TRUE(card->start());
    // The delegate has written its ramp and then returned false, so zeros here mean that the card
    // cleared the block. pull() takes the way through the stream instead of calling render().
    std::vector<float> out = backend->lastStream(false)->pull(512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    card->stop();
}

TEST_F(SoundcardFixture, ResampledOutputPlaysAtTheDevicesRate)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setResamplingRate(8000);
    ASSERT_TRUE(card->start());
    // A 1 kHz tone at 8 kHz.
    struct Tone : SoundcardTestDelegate {
        // Counted in periods and kept between calls, so the tone runs on over block borders. Each
        // sample adds 1000 / 8000 = 0.125, which makes eight samples a period.
        double phase = 0;
        bool outputNeededBySoundcard(AFSoundcard *, float *const *b, int n, int samples) override
        {
            for (int i = 0; i < samples; ++i, phase += 1000.0 / 8000.0)
                for (int c = 0; c < n; ++c)
                    b[c][i] = 0.5f * float(std::sin(2 * M_PI * phase));
            ++outputCalls;
            return true;
        }
    };
    auto tone = std::make_shared<Tone>();
    // The output card was started without a delegate, unlike an input card, and takes one while it
    // runs.
    card->setDelegate(tone);
    const std::vector<float> out = backend->lastStream(false)->pull(48000);
    std::vector<float> left;
    for (size_t i = 0; i < out.size(); i += 2)
        left.push_back(out[i]);
    EXPECT_NEAR(frequencyOf(left, 48000, 2000), 1000.0, 2.0);
    // 8000 / 512 is 15 in integer division, so 13 to 17 calls pass. Calls at the device's 48 kHz
    // would be about 94.
    EXPECT_NEAR(tone->outputCalls, 8000 / 512, 2) << "blocks at 8 kHz";
    card->stop();
}

TEST_F(SoundcardFixture, PushedAudioIsPlayedThenTheCardPullsAgain)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    delegate->answer = false;
    ASSERT_TRUE(card->start());
    std::vector<float> l(512), r(512);
    float *bufs[2] = {l.data(), r.data()};
    std::vector<float> block(512);
    const float *pushed[1] = {block.data()};
    // As much is pushed as is rendered, 512 samples a round, so the ring neither grows nor runs
    // dry. The ramp over the rounds shows a repeated or skipped block at once.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 512; ++i)
            block[size_t(i)] = float(round * 512 + i);
        card->pushBuffers(pushed, 1, 512, 1.0);
        EXPECT_TRUE(card->linkActive());
        card->render(bufs, 2, 512);
        EXPECT_EQ(l[0], float(round * 512));
        EXPECT_EQ(l[511], float(round * 512 + 511));
        EXPECT_EQ(r[7], 0.0f) << "one pushed channel: the other is silent";
    }
    EXPECT_EQ(delegate->outputCalls, 0);

    // Underrun: what is there, then silence, then pull mode.
    card->pushBuffers(pushed, 1, 300, 1.0);
    // 300 samples are there for a request of 512: they fill 0 to 299, the other 212 are zeros, and
    // the link is given up.
    card->render(bufs, 2, 512);
    EXPECT_EQ(l[299], block[299]);
    EXPECT_EQ(l[300], 0.0f);
    EXPECT_FALSE(card->linkActive());
    card->render(bufs, 2, 512);
    EXPECT_EQ(delegate->outputCalls, 1);
    EXPECT_EQ(l[10], 0.0f) << "the partial block is not played again";
}

TEST_F(SoundcardFixture, ARestartDoesNotReplayOldPushedAudio)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    delegate->answer = false;
    ASSERT_TRUE(card->start());
    // A constant that is not zero, so any leftover of the push is seen wherever it lands. The
    // delegate refuses its blocks, so silence is the one right result.
    std::vector<float> block(1024, 0.7f);
    const float *pushed[1] = {block.data()};
    card->pushBuffers(pushed, 1, 1024, 1.0);
    card->stop();
    ASSERT_TRUE(card->start());
    const std::vector<float> out = backend->lastStream(false)->pull(512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    card->stop();
}

TEST_F(SoundcardFixture, AFullPushRingDropsTheOldestAndCountsIt)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    ASSERT_TRUE(card->start());
    std::vector<float> block(1024);
    const float *pushed[1] = {block.data()};
    for (int k = 0; k < 5; ++k) {
        std::iota(block.begin(), block.end(), float(k * 1024));
        card->pushBuffers(pushed, 1, 1024, 1.0);
    }
    // The ring takes four blocks of 1024. The fifth push displaces the first, and that counts as
    // one overrun, not as 1024 lost samples.
    EXPECT_EQ(card->overruns(), 1u);
    std::vector<float> l(4096), r(4096);
    float *bufs[2] = {l.data(), r.data()};
    // One request empties the ring, and the samples from 1024 to 5119 have to come out in order
    // and without a gap.
    card->render(bufs, 2, 4096);
    EXPECT_EQ(l[0], 1024.0f) << "the oldest block is gone";
    EXPECT_EQ(l[4095], 5119.0f);
    card->stop();
}

TEST_F(SoundcardFixture, AFasterPusherIsFollowedWithoutOverruns)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    ASSERT_TRUE(card->start());
    std::vector<float> l(512), r(512), block(517, 0.25f);
    float *bufs[2] = {l.data(), r.data()};
    const float *pushed[1] = {block.data()};
    // One percent faster than the device for twenty seconds.
    for (int k = 0; k < 1900; ++k) {
        card->pushBuffers(pushed, 1, 517, 1.0);
        // Each round pushes 5 samples more than it renders. Over 1900 rounds that is 9500, more
        // than twice the 4096 the ring holds, so the card has to use up input faster to avoid an
        // overrun.
        card->render(bufs, 2, 512);
    }
    EXPECT_EQ(card->overruns(), 0u);
    EXPECT_TRUE(card->linkActive());
    card->stop();
}

TEST_F(SoundcardFixture, LinkLoopsAreRefused)
{
    auto m = manager();
    auto a = m->newOutputSoundcard();
    auto b = m->newOutputSoundcard();
    auto c = m->newOutputSoundcard();
    EXPECT_TRUE(a->linkToDevice(b.get()));
    EXPECT_TRUE(b->linkToDevice(c.get()));
    // With a linked to b and b to c, this link would close a circle of three. The next two would
    // close one of two cards and one of a single card.
    EXPECT_FALSE(c->linkToDevice(a.get()));
    EXPECT_FALSE(b->linkToDevice(a.get()));
    EXPECT_FALSE(a->linkToDevice(a.get()));
    // A choice made on the first card travels down the chain, from a to b and on to c, which is
    // why a circle must not arise.
    a->selectDeviceName("USB Audio CODEC");
    EXPECT_EQ(b->selectedDevice()->deviceID(), 2u);
    EXPECT_EQ(c->selectedDevice()->deviceID(), 2u);
}

TEST_F(SoundcardFixture, ARemovedDeviceIsReportedAndTheDefaultTakesOver)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    // The name may carry the device's unique id in brackets.
    ASSERT_EQ(card->selectDeviceName("USB Audio CODEC (usb-1)")->deviceID(), 2u);
    ASSERT_TRUE(card->start());
    backend->unplug(false, 2);
    // The delegate hears both that the device list changed and which selected device went away,
    // each just once.
    EXPECT_EQ(delegate->hardware, QList<quint32>{kAFPropertyDevices});
    EXPECT_EQ(delegate->removed, QList<quint32>{2u});
    EXPECT_EQ(card->selectedDevice()->deviceID(), 1u);
    EXPECT_FALSE(card->isRunning()) << "the caller starts it again";
}

TEST_F(SoundcardFixture, WithADevicePopupARemovedDeviceFallsBackToTheDefault)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    RecordingPopUp popup;
    card->setManagedDeviceMenu(&popup);
    EXPECT_EQ(popup.titles(), (QStringList{"Built-in", "USB Audio CODEC", "Six"}));
    popup.choose(1);
    EXPECT_EQ(card->selectedDevice()->deviceID(), 2u);
    // A choice in the popup ends the following of the default, and only the loss of the device
    // brings the default back.
    EXPECT_FALSE(card->useDefaultDevice());
    backend->unplug(false, 2);
    EXPECT_EQ(popup.titles(), (QStringList{"Built-in", "Six"}));
    EXPECT_EQ(popup.selectedTitle(), "Built-in");
    EXPECT_EQ(card->selectedDevice()->deviceID(), 1u);
}

TEST_F(SoundcardFixture, APopupWithoutTheSelectedDeviceClearsTheSelection)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    card->selectDeviceName("Six");
    // The list is refreshed by hand before a menu is attached. The menu then has no entry for the
    // selected device, and here the selection becomes null instead of moving to the default.
    backend->removeDevice(false, 3);
    m->outputList()->refreshDeviceList();
    RecordingPopUp popup;
    card->setManagedDeviceMenu(&popup);
    EXPECT_EQ(card->selectedDevice(), nullptr);
    EXPECT_EQ(delegate->removed, QList<quint32>{3u});
}

TEST_F(SoundcardFixture, TheDefaultDeviceIsFollowedUntilTheUserPicksOne)
{
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    RecordingPopUp popup;
    card->setManagedDeviceMenu(&popup);
    backend->setDefault(false, 3);
    // The event is sent separately because the test sets the default and announces it in two
    // steps; the card acts on the announcement.
    backend->emitEvent({AudioEventKind::DefaultDevice, false, 0});
    EXPECT_EQ(card->selectedDevice()->deviceID(), 3u);
    EXPECT_EQ(popup.selectedTitle(), "Six");
    EXPECT_EQ(delegate->hardware, QList<quint32>{kAFPropertyDefaultOutputDevice});
    popup.choose(1);
    backend->setDefault(false, 1);
    backend->emitEvent({AudioEventKind::DefaultDevice, false, 0});
    // The default changed again, to 1, but the device picked in the popup stays.
    EXPECT_EQ(card->selectedDevice()->deviceID(), 2u);
    EXPECT_EQ(card->selectDeviceName("")->deviceID(), 1u) << "an empty name gives the default";
}

TEST_F(SoundcardFixture, ChoosingARateWhileRunningRestartsTheStreamAtIt)
{
    auto m = manager();
    auto card = m->newInputSoundcard();
    card->setDelegate(delegate);
    RecordingPopUp rates;
    card->setManagedSamplingRateMenu(&rates);
    EXPECT_EQ(rates.titles().first(), "8000");
    EXPECT_EQ(rates.selectedTitle(), "48000");
    ASSERT_TRUE(card->start());
    rates.choose(rates.titles().indexOf("16000"));
    EXPECT_TRUE(card->isRunning());
    // The stream is looked up again after the choice, as a restart opens another one. The rate
    // must reach the stream itself and not just the card's own setting.
    EXPECT_EQ(backend->lastStream(true)->params().rate, 16000.0);
    EXPECT_EQ(card->samplingRate(), 16000.0f);
    card->stop();
}

TEST_F(SoundcardFixture, VolumeSlidersFollowTheDevice)
{
    AudioDeviceInfo fixed = fakeDevice(5, "Fixed", "fixed");
    // No channel volumes stands for a device whose volume cannot be set.
    fixed.channelVolumes.clear();
    backend->addDevice(false, fixed);
    auto m = manager();
    auto card = m->newOutputSoundcard();
    card->setDelegate(delegate);
    RecordingSlider main, left, right;
    // Element 0 is the main volume, 1 and 2 are the left and right channels.
    card->setManagedVolumeSlider(&main, 0);
    card->setManagedVolumeSlider(&left, 1);
    card->setManagedVolumeSlider(&right, 2);
    EXPECT_TRUE(left.enabled());
    left.move(0.5f);
    EXPECT_EQ(backend->devices(false)[0].channelVolumes, (QList<float>{0.5f, 1.0f}));
    EXPECT_TRUE(card->setVolume(0.5f, 0));
    // The main volume follows the louder channel. Going from 1.0 to 0.5 halves both, so {0.5, 1.0}
    // becomes {0.25, 0.5} and main reads 0.5.
    EXPECT_EQ(backend->devices(false)[0].channelVolumes, (QList<float>{0.25f, 0.5f})) << "balance kept";
    EXPECT_EQ(main.value(), 0.5f);
    EXPECT_EQ(card->volumeForChannel(2), 0.5f);
    EXPECT_FALSE(card->setVolume(0.5f, 3));

    card->selectDeviceName("Fixed");
    // Without a volume the slider is disabled and set to 0, while the query answers -1, which no
    // real volume can be confused with.
    EXPECT_FALSE(main.enabled());
    EXPECT_EQ(main.value(), 0.0f);
    EXPECT_EQ(card->volumeForChannel(0), -1.0f);
    EXPECT_FALSE(card->setVolume(0.3f, 0));
}

// A router's case: 512-sample blocks pushed at 44.1 kHz into a card that plays
// at 48 kHz, the server asking for 512 frames at a time. The pusher keeps pace,
// so the card must never find its ring dry and fall back to its delegate: for
// the router that is a block of silence, 11 ms, several times a second.
TEST_F(SoundcardFixture, PushedAudioAtAnotherRateNeverRunsDry)
{
    // Once from an empty ring and once after eight blocks, 4096 samples, pushed ahead, so the card
    // has to settle from both ends.
    for (const int startBurst : {0, 8}) {
        SCOPED_TRACE(startBurst);
        auto m = manager();
        auto card = m->newOutputSoundcard();
        auto pulled = std::make_shared<SoundcardTestDelegate>();
        card->setDelegate(pulled);
        card->setResamplingRate(44100);
        ASSERT_TRUE(card->start());
        std::vector<float> block(512, 0.25f), l(512), r(512);
        const float *pushed[1] = {block.data()};
        float *bufs[2] = {l.data(), r.data()};
        for (int k = 0; k < startBurst; ++k)
            card->pushBuffers(pushed, 1, 512, 1.0);
        qint64 pushes = 0, renders = 0;
        // Stays -1 unless the loop reaches the first second, and a count of calls cannot equal it.
        int pulledAfterOneSecond = -1;
        // Ten seconds in steps of a tenth of a millisecond, each side on its own clock.
        for (qint64 t = 1; t <= 100000; ++t) {
            // Integer form of "the next block is due by time t", so no rounding error builds up.
            // The ten seconds give 862 pushes against 938 renders, and in a shared step the push
            // comes first.
            for (; pushes * 512 * 10000 <= t * 44100; ++pushes)
                card->pushBuffers(pushed, 1, 512, 1.0);
            for (; renders * 512 * 10000 <= t * 48000; ++renders)
                card->render(bufs, 2, 512);
            // Pulls during the first second are allowed while the card settles; from then on the
            // count must not move.
            if (t == 10000)
                pulledAfterOneSecond = pulled->outputCalls;
        }
        EXPECT_EQ(pulled->outputCalls, pulledAfterOneSecond) << "blocks pulled in place of pushed audio";
        card->stop();
    }
}
