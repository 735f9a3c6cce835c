// The network audio bridge of an Icom radio over a scripted server: buffer
// thresholds, underrun and overflow, the two sample forms both ways, direct
// mode, microphone blocks and the transmit lamp, malformed blocks, and debug
// lines that audio threads only queue.
#include "AudioEngineTestSupport.h"

#include "audio/engine/AudioStuff.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/engine/RealtimeLineQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

using namespace tvk;
using namespace tvk::audio;
using namespace tvk::audio::test;

namespace {

// The lock covers blocks alone. The lamp list is written and read without it.
struct BridgeRecorder : AudioStuffDelegate {
    std::mutex lock;
    QList<QByteArray> blocks;
    QList<bool> lamp;
    void newAudioToTrx(const QByteArray &block) override
    {
        std::lock_guard g(lock);
        blocks << block;
    }
    void audioToTrxActive(bool active) override { lamp << active; }
    QByteArray all()
    {
        // Joining the blocks under the lock lets a test poll the total while more audio arrives,
        // and makes the block boundaries irrelevant.
        std::lock_guard g(lock);
        QByteArray out;
        for (const QByteArray &b : blocks)
            out += b;
        return out;
    }
};

// "WriteDebug" lines and the threads they were posted on.
struct DebugLines : QObject {
    DebugLines()
    {
        platform::NotificationCenter::defaultCenter().addObserver(this, notif::WriteDebug, [this](const QVariant &v) {
            std::lock_guard g(lock);
            lines << v.toString();
            // Recorded inside the handler, this is the thread on which the line was delivered.
            threads << QThread::currentThread();
        });
    }
    std::mutex lock;
    QStringList lines;
    QList<QThread *> threads;
    int count(const QString &line)
    {
        std::lock_guard g(lock);
        return int(lines.count(line));
    }
};

// Lines are counted by comparing the whole text, so these three must match the bridge's wording
// exactly.
const QString kUnderrunLine = QStringLiteral("Audio buffer underrun: Buffering...");
const QString kFilledLine = QStringLiteral("Audio buffer filled: Restart audio");
const QString kOverflowLine = QStringLiteral("Audio buffer overflow: Data for one second dropped");

QByteArray samples16(const std::vector<qint16> &values)
{
    QByteArray out;
    for (qint16 v : values) {
        // Low byte first: 16384 is 0x4000 and becomes 00 40. Going through quint16 keeps the sign
        // of negative values out of the shift.
        out.append(char(quint16(v) & 0xff));
        out.append(char(quint16(v) >> 8));
    }
    return out;
}

// rec and debug are declared after bridge and so would be destroyed before it. TearDown()
// therefore ends the bridge while both still exist.
struct AudioStuffFixture : ::testing::Test {
    std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
    std::unique_ptr<AudioStuff> bridge;
    BridgeRecorder rec;
    DebugLines debug;
    // Each channel has room for 512 samples, which is the most play() may ask for.
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);
    float *bufs[2] = {left.data(), right.data()};

    void SetUp() override
    {
        platform::UserDefaults::standard().removeObject(QStringLiteral("IcomAudioSoundcardForIn"));
        platform::UserDefaults::standard().removeObject(QStringLiteral("IcomAudioSoundcardForOut"));
        for (bool input : {true, false}) {
            backend->addDevice(input, fakeDevice(1, "Built-in", "builtin", 2, 48000));
            backend->addDevice(input, fakeDevice(2, "USB Audio CODEC", "usb-1", 2, 48000));
            backend->setDefault(input, 1);
        }
        bridge = std::make_unique<AudioStuff>(backend);
        bridge->setDelegate(&rec);
    }
    void TearDown() override { bridge.reset(); }
    // Incoming audio is handled on a queue. Waiting for it here lets the tests check buffer levels
    // right after feeding.
    void feed(const QByteArray &main, const QByteArray &sub, bool is8)
    {
        bridge->newAudioDataFromTrx(main, sub, is8);
        bridge->waitForQueues();
    }
    // True means that both buffers were filled with audio; false means that the bridge had nothing
    // to play.
    bool play(int samples = 512) { return bridge->outputNeeded(bufs, 2, samples); }
    void posted() { bridge->postDebugLines(); }
};

} // namespace

TEST(IcomSampleForms, BothWidthsConvertBothWaysAndClampToFullScale)
{
    struct In {
        QByteArray bytes;
        bool is8;
        float expected;
    };
    // In 8-bit form the middle is 127: 0 gives (0 - 127) / 127 = -1 and 254 gives 1. The 16-bit
    // form divides by 32768, so 32767 stays just below 1.
    const In in[] = {
        {QByteArray(1, char(127)), true, 0.0f},
        {QByteArray(1, char(0)), true, -1.0f},
        {QByteArray(1, char(254)), true, 1.0f},
        {QByteArray(1, char(255)), true, 1.0f},  // 128/127 clamped
        {samples16({0}), false, 0.0f},
        {samples16({16384}), false, 0.5f},
        {samples16({-32768}), false, -1.0f},
        {samples16({32767}), false, 32767.0f / 32768.0f},
    };
    for (const In &c : in)
        EXPECT_FLOAT_EQ(icomSampleToFloat(c.bytes.constData(), c.is8), c.expected) << c.bytes.toHex().toStdString();

    struct Out {
        float sample;
        quint8 byte8;
        qint16 value16;
    };
    // On the way out the 16-bit scale is 32767, so -1 becomes -32767 and not -32768. A sample of
    // 0.5 gives 127 + 63.5 = 190.5, rounded to 191, and 16383.5, rounded to 16384. Values beyond
    // full scale are clamped, and NaN becomes silence in both widths.
    const Out out[] = {
        {0.0f, 127, 0},        {1.0f, 254, 32767},    {-1.0f, 0, -32767},
        {0.5f, 191, 16384},    {1.5f, 254, 32767},    {-7.0f, 0, -32767},
        {std::numeric_limits<float>::quiet_NaN(), 127, 0},
    };
    for (const Out &c : out) {
        const QByteArray b8 = floatsToIcomSamples(&c.sample, 1, true);
        const QByteArray b16 = floatsToIcomSamples(&c.sample, 1, false);
        ASSERT_EQ(b8.size(), 1);
        ASSERT_EQ(b16.size(), 2);
        EXPECT_EQ(quint8(b8[0]), c.byte8) << c.sample;
        // The bytes pass through quint8 first, because a signed char above 0x7f would fill the
        // upper bits when widened.
        EXPECT_EQ(qint16(quint16(quint8(b16[0])) | quint16(quint8(b16[1])) << 8), c.value16) << c.sample;
    }
}

TEST_F(AudioStuffFixture, PlaybackWaitsUntilBothBuffersPassTheThresholdOfTheBufferIndex)
{
    struct Case {
        int index;
        bool is8;
    };
    const Case cases[] = {{1, true}, {1, false}, {2, false}, {4, true}, {4, false}, {10, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (c.is8 ? " 8-bit" : " 16-bit"));
        // Each case needs a bridge that has not played yet, since playback that has begun goes on
        // below the threshold.
        bridge = std::make_unique<AudioStuff>(backend);
        bridge->setBufferlengthInMs(c.index * 50);
        const qint64 threshold = AudioStuff::thresholdBytes(c.index * 50, c.is8);
        // One millisecond is 48 samples per receiver. Index 4 in 16-bit form gives 4 × 50 × 48 × 2
        // = 19,200 bytes.
        EXPECT_EQ(threshold, c.index * 50 * 48 * (c.is8 ? 1 : 2));
        const QByteArray chunk(int(threshold), c.is8 ? char(127) : char(0));
        feed(chunk, chunk, c.is8);
        EXPECT_FALSE(play()) << "exactly the threshold is not yet enough";
        EXPECT_TRUE(bridge->isPaused());
        // Two bytes are one 16-bit sample or two 8-bit ones, the smallest addition used here that
        // is valid in both widths.
        const QByteArray two(2, c.is8 ? char(127) : char(0));
        // An empty sub block leaves that buffer as it is, so the receivers can be pushed past the
        // threshold one at a time.
        feed(two, QByteArray(), c.is8);
        EXPECT_FALSE(play()) << "the sub receiver's buffer is still at the threshold";
        feed(QByteArray(), two, c.is8);
        EXPECT_TRUE(play());
        EXPECT_FALSE(bridge->isPaused());
        posted();
        EXPECT_EQ(debug.count(kFilledLine), 1);
        // The same recorder serves all cases, so the next one must again find exactly one line.
        debug.lines.clear();
    }
}

TEST_F(AudioStuffFixture, AGapEmptiesTheBufferLogsOneUnderrunAndPlaybackResumesAfterTheThreshold)
{
    bridge->setBufferlengthInMs(100);  // 9,600 bytes of 16-bit audio
    bridge->volumeOutChanged(0.5f);
    bridge->volumeOutSubChanged(2.0f);
    // 5,000 samples are 10,000 bytes, 400 above the threshold. On the ramp a sample's value is its
    // position, so a shifted read would show.
    std::vector<qint16> ramp(5000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = qint16(i);
    const QByteArray main = samples16(ramp);
    std::vector<qint16> minus(5000, -1000);
    const QByteArray sub = samples16(minus);
    feed(main, sub, false);
    ASSERT_TRUE(play());
    EXPECT_FLOAT_EQ(left[10], 10.0f / 32768.0f * 0.5f) << "main receiver left, with its gain";
    EXPECT_FLOAT_EQ(right[10], -1000.0f / 32768.0f * 2.0f) << "sub receiver right, with its gain";
    int played = 1;
    while (play())
        ++played;
    // 5000 / 512 gives 9 whole blocks. The tenth request finds 392 samples, too few for a block,
    // and pauses playback.
    EXPECT_EQ(played, 5000 / 512);
    EXPECT_TRUE(bridge->isPaused());
    EXPECT_FALSE(play());
    EXPECT_FALSE(play());
    posted();
    EXPECT_EQ(debug.count(kUnderrunLine), 1) << "logged once per gap";

    // What was left over plus this makes exactly the threshold.
    const int leftOver = 10000 - played * 1024;
    EXPECT_EQ(bridge->bufferedBytes().first, leftOver);
    // 784 + 8,816 = 9,600, exactly the threshold, so playback still waits. One more sample for
    // each receiver starts it.
    feed(QByteArray(9600 - leftOver, 0), QByteArray(9600 - leftOver, 0), false);
    EXPECT_FALSE(play());
    feed(QByteArray(2, 0), QByteArray(2, 0), false);
    EXPECT_TRUE(play());
    posted();
    // The lines were not cleared, so the count covers the first start and this one.
    EXPECT_EQ(debug.count(kFilledLine), 2);
}

TEST_F(AudioStuffFixture, AudioFasterThanPlayedDropsTheNewestSecondBeyondOneSecondPlusTheBuffer)
{
    bridge->setBufferlengthInMs(100);
    const QByteArray block(9600, 1);
    // 11 × 9,600 = 105,600 bytes is exactly the limit of 96,000 + 9,600, and reaching it drops
    // nothing.
    for (int i = 0; i < 11; ++i)
        feed(block, block, false);
    EXPECT_EQ(bridge->bufferedBytes(), std::make_pair(qint64(105600), qint64(105600))) << "one second plus 100 ms";
    posted();
    EXPECT_EQ(debug.count(kOverflowLine), 0);
    feed(block, block, false);
    // The twelfth block brings the level to 115,200, over the limit, and one second of 96,000
    // bytes goes, leaving 19,200.
    EXPECT_EQ(bridge->bufferedBytes(), std::make_pair(qint64(115200 - 96000), qint64(115200 - 96000)));
    posted();
    EXPECT_EQ(debug.count(kOverflowLine), 1);

    // 8-bit: one second is 48,000 bytes; a sub receiver running ahead is capped by itself.
    bridge->setBufferlengthInMs(50);
    // With 50 ms the 8-bit limit is 48,000 + 2,400 = 50,400, and the sub block is one byte above
    // it. The main buffer ends at 1 because the change of width also discarded the 16-bit audio
    // held before.
    feed(QByteArray(1, char(127)), QByteArray(50401, char(127)), true);
    EXPECT_EQ(bridge->bufferedBytes(), std::make_pair(qint64(1), qint64(50401 - 48000)));
}

TEST_F(AudioStuffFixture, DirectModePushesWholeBlocksAndKeepsExactlyOneBlockBack)
{
    bridge->setBufferlengthInMs(0);
    bridge->start();
    // In direct mode the bridge pushes blocks to the card itself, so the output must be running
    // before audio is fed.
    bridge->startOutput();
    FakeAudioStream *out = backend->lastStream(false);
    ASSERT_NE(out, nullptr);
    // 8192 / 32768 = 0.25, the level expected from the card below, with the opposite sign for the
    // sub receiver.
    std::vector<qint16> block(512, 8192);
    feed(samples16(block), samples16(std::vector<qint16>(512, -8192)), false);
    EXPECT_EQ(bridge->bufferedBytes().first, 1024) << "exactly one 16-bit block is not yet played";
    EXPECT_FALSE(play()) << "the card asks the bridge only when nothing was pushed: silence";
    // Two more samples raise the level to 1,028 bytes. That is more than one block, so 1,024 are
    // pushed to the card and 4 remain.
    feed(samples16({100, 100}), samples16({100, 100}), false);
    EXPECT_EQ(bridge->bufferedBytes().first, 4);
    const std::vector<float> heard = out->pull(512);
    EXPECT_FLOAT_EQ(heard[0], 0.25f) << "main left";
    EXPECT_FLOAT_EQ(heard[1], -0.25f) << "sub right";
    // Frames are interleaved, so index 1,022 is the last left sample: the block arrived whole,
    // without the two added samples.
    EXPECT_FLOAT_EQ(heard[2 * 511], 0.25f);

    // A mono card plays silence in buffered mode: only two-buffer requests are answered.
    bridge->setBufferlengthInMs(50);
    // 9,600 bytes are above the 4,800 needed for 50 ms, so the refusal comes from the single
    // channel and not from a lack of audio.
    feed(QByteArray(9600, 1), QByteArray(9600, 1), false);
    EXPECT_FALSE(bridge->outputNeeded(bufs, 1, 512));
}

TEST_F(AudioStuffFixture, MicrophoneAudioGoesOutInTheChosenWidthAndTheLampFollowsIt)
{
    bridge->start();
    for (bool eightBit : {false, true}) {
        SCOPED_TRACE(eightBit ? "8-bit" : "16-bit");
        rec.blocks.clear();
        // The width is set before the input starts, so all blocks of this pass have the same form.
        bridge->setTxIs8bitsOnly(eightBit);
        bridge->startInput();
        FakeAudioStream *in = backend->lastStream(true);
        ASSERT_NE(in, nullptr);
        std::vector<float> frames(2 * 512);
        for (int i = 0; i < 512; ++i) {
            // The first channel swings between the extremes while the second stays constant, so
            // mixed or swapped channels would change the bytes checked below.
            frames[size_t(2 * i)] = i % 2 ? 1.0f : -1.0f;  // first channel is sent
            frames[size_t(2 * i + 1)] = 0.25f;
        }
        for (int k = 0; k < 3; ++k)
            in->feed(frames);  // the first block after a start is dropped
        // Three blocks go in and the first is dropped, so two must arrive: 1,024 bytes in 8-bit
        // form or 2,048 in 16-bit.
        ASSERT_TRUE(tvk::test::waitUntil([&] {
            bridge->waitForQueues();
            return rec.all().size() >= 2 * 512 * (eightBit ? 1 : 2);
        }));
        const QByteArray sent = rec.all();
        if (eightBit) {
            EXPECT_EQ(quint8(sent[0]), 0);
            EXPECT_EQ(quint8(sent[1]), 254);
        } else {
            EXPECT_EQ(sent.left(4), samples16({-32767, 32767}));
        }
        // Called by hand, this reports the audio just sent as active. The second call, after the
        // stop, finds none and reports inactive.
        bridge->tellTransmitActivity();
        bridge->stopInput();
        bridge->tellTransmitActivity();
        // The bridge's own timer also reports to this list, so only the last two entries are
        // compared.
        EXPECT_EQ(rec.lamp.mid(rec.lamp.size() - 2), (QList<bool>{true, false}));
    }
    // The lamp's own timer says "not active" within its 0.5 s.
    rec.lamp.clear();
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !rec.lamp.isEmpty(); }));
    EXPECT_EQ(rec.lamp.first(), false);
}

TEST_F(AudioStuffFixture, MalformedBlocksAreDroppedAndCountedAndAWidthChangeStartsAnew)
{
    struct Case {
        int mainBytes, subBytes;
        bool is8;
        bool dropped;
    };
    // One bad receiver part makes the whole block count as dropped. The size limit is inclusive:
    // 65,536 bytes pass and 65,537 do not. Odd lengths are wrong in 16-bit form only, and an empty
    // block is not an error.
    const Case cases[] = {
        {3, 3, false, true},             // odd 16-bit
        {4, 5, false, true},             // odd sub block
        {3, 3, true, false},             // any length of 8-bit
        {65536, 65536, true, false},     // the largest block
        {65537, 2, true, true},          // above 64 KiB
        {2, 70000, false, true},
        {0, 0, false, false},
    };
    quint64 expected = 0;
    for (const Case &c : cases) {
        feed(QByteArray(c.mainBytes, 1), QByteArray(c.subBytes, 1), c.is8);
        // The counter is not reset between cases, so the expected value grows by one with each
        // dropped block.
        expected += c.dropped;
        EXPECT_EQ(bridge->droppedBlocks(), expected) << c.mainBytes << "/" << c.subBytes;
    }
    bridge->resetAudioData();
    feed(QByteArray(100, 1), QByteArray(100, 1), false);
    // The new width discards the 100 bytes already buffered, leaving just the 30 of this block.
    feed(QByteArray(30, 1), QByteArray(30, 1), true);
    EXPECT_EQ(bridge->bufferedBytes(), std::make_pair(qint64(30), qint64(30))) << "16-bit bytes never play as 8-bit";
    EXPECT_TRUE(bridge->rxIs8bits());
}

TEST_F(AudioStuffFixture, AudioThreadsOnlyQueueTheirLinesAndANormalThreadPostsThem)
{
    bridge->setBufferlengthInMs(50);
    // 4,802 bytes are one sample above the 4,800 needed for 50 ms. These 2,401 samples give four
    // blocks of 512, and the fifth request runs dry with 353 left.
    feed(QByteArray(4802, 1), QByteArray(4802, 1), false);
    std::thread renderThread([&] {
        // The loop ends at the first refusal, so the thread causes one start and one underrun, in
        // that order.
        while (play()) {
        }
    });
    // Once the thread has ended, its lines have been queued and can be checked for without a race.
    renderThread.join();
    {
        std::lock_guard g(debug.lock);
        EXPECT_TRUE(debug.lines.isEmpty()) << "nothing posted on the render thread";
    }
    posted();
    EXPECT_EQ(debug.lines, (QStringList{kFilledLine, kUnderrunLine}));
    for (QThread *t : debug.threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
    // The bridge's own timer posts them too.
    feed(QByteArray(4802, 1), QByteArray(4802, 1), false);
    // The 706 bytes left over plus 4,802 make 5,508, above the threshold again, so playback
    // resumes.
    EXPECT_TRUE(play());
    // posted() is not called this time. The line can arrive only through the bridge's timer, which
    // needs the waiting loop to run events.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return debug.count(kFilledLine) == 2; }));
}

TEST(RealtimeLineQueue, KeepsOrderCountsWhatAFullRingLosesAndTakesManyProducers)
{
    static const char a[] = "a", b[] = "b";
    RealtimeLineQueue q;
    // The ring takes exactly kCapacity lines. The next push returns false and is counted in
    // lost(); it does not overwrite an older line.
    for (std::size_t i = 0; i < RealtimeLineQueue::kCapacity; ++i)
        EXPECT_TRUE(q.push(i % 2 ? b : a));
    EXPECT_FALSE(q.push(a));
    EXPECT_EQ(q.lost(), 1u);
    QStringList got;
    q.drain([&](const QString &line) { got << line; });
    ASSERT_EQ(got.size(), int(RealtimeLineQueue::kCapacity));
    EXPECT_EQ(got.mid(0, 3), (QStringList{"a", "b", "a"}));

    std::atomic<int> taken{0};
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        for (;;) {
            // The flag is read before draining. Were it read afterwards, lines pushed between the
            // drain and the check could be left behind.
            const bool last = done.load();
            // An empty callback is accepted; the lines are still removed and their number is
            // returned.
            taken += q.drain({});
            if (last)
                return;
        }
    });
    std::vector<std::thread> producers;
    std::atomic<int> pushed{0};
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
                pushed += q.push(a) ? 1 : 0;
        });
    for (auto &p : producers)
        p.join();
    // Set only after all producers have joined, so the consumer's last drain runs when no more
    // pushes can come.
    done = true;
    consumer.join();
    taken += q.drain({});
    // The 1 taken off is the push refused in the single-threaded part above, since lost() is never
    // reset.
    EXPECT_EQ(pushed.load() + int(q.lost()) - 1, 4 * 5000) << "every push stored or counted";
    EXPECT_EQ(taken.load(), pushed.load()) << "every stored line drained once";
}

TEST_F(AudioStuffFixture, OnlyADeviceTheOperatorChoseIsStoredByItsUniqueNameAndFoundAgain)
{
    RecordingPopUp popOut, popIn;
    // The controls are handed over before start(), so that the cards can fill their lists and
    // choose() has an item to pick.
    bridge->setPopSoundCardOut(&popOut);
    bridge->setPopSoundCardIn(&popIn);
    bridge->start();
    auto &d = platform::UserDefaults::standard();
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("IcomAudioSoundcardForOut"))) << "the default followed: nothing stored";
    // Index 1 is the USB device, the second one added by the fixture. choose() runs the control's
    // action as a user's click would, and that is what stores the name.
    popOut.choose(1);
    popIn.choose(1);
    const QString usb = bridge->outputSoundcard()->devices().at(1)->uniqueName();
    // The stored name must differ from the visible title, so that the later lookup by title is a
    // separate case.
    EXPECT_NE(usb, "USB Audio CODEC");
    EXPECT_EQ(d.stringForKey(QStringLiteral("IcomAudioSoundcardForOut")), usb);
    EXPECT_EQ(d.stringForKey(QStringLiteral("IcomAudioSoundcardForIn")), bridge->inputSoundcard()->devices().at(1)->uniqueName());

    // A new bridge on the same backend plays the part of a restart and has just the stored names
    // to go by. It also lets go of the two controls, which are destroyed before the fixture's
    // bridge is.
    bridge = std::make_unique<AudioStuff>(backend);
    bridge->start();
    ASSERT_TRUE(bridge->outputSoundcard()->selectedDevice());
    EXPECT_EQ(bridge->outputSoundcard()->selectedDevice()->uniqueName(), usb);
    EXPECT_EQ(bridge->inputSoundcard()->selectedDevice()->uniqueName(), usb);
    // An older installation stored the name.
    d.setString(QStringLiteral("IcomAudioSoundcardForOut"), QStringLiteral("USB Audio CODEC"));
    bridge = std::make_unique<AudioStuff>(backend);
    bridge->start();
    // The plain title leads to the same device as the unique name did.
    EXPECT_EQ(bridge->outputSoundcard()->selectedDevice()->uniqueName(), usb);
}
