// The network audio window of an Icom radio over a scripted sound server and
// a recording radio side: title and settings per radio, the levels, the
// automatic open, the stream lamps and both directions' buttons.
#include "engine/AudioEngineTestSupport.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/ui/WinIcomAudio.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <mutex>

using namespace tvk;
using namespace tvk::audio;

namespace {

// Tests run the window against this recorder instead of a radio link. The lock covers sent alone;
// opened and closed are plain counters that the tests read without it.
struct IcomAudioRadioSide : ToTrxAudioStreamDelegate {
    int opened = 0, closed = 0;
    bool eightBit = false;
    std::mutex lock;
    QByteArray sent;
    void openAudioStream() override { ++opened; }
    void closeAudioStream() override { ++closed; }
    void newAudioDataToTrx(const QByteArray &samples) override
    {
        std::lock_guard g(lock);
        // Blocks are joined into one array, so the tests depend on the total and its first byte,
        // not on how the samples were cut into blocks.
        sent += samples;
    }
    bool txIs8bitsOnly() override { return eightBit; }
    qsizetype sentBytes()
    {
        std::lock_guard g(lock);
        return sent.size();
    }
};

// The window gets a raw pointer to radio. Members are destroyed in reverse order, so w goes before
// radio and backend; keep w declared last.
struct IcomAudioWindowFixture : ::testing::Test {
    std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
    IcomAudioRadioSide radio;
    std::unique_ptr<WinIcomAudio> w;

    void SetUp() override
    {
        // The defaults are shared by the whole process. Without this removal a buffer index, level
        // or device stored by one test would decide how the next window starts.
        for (const char *k : {"IcomServer_Rx_BufferIdx", "IcomServer_Rx_BufferIdx_2", "IcomServer_Rx_Audio_Level_Left_1",
                              "IcomServer_Rx_Audio_Level_Right_1", "IcomServer_Rx_Audio_Level_Left_2",
                              "IcomServer_Rx_Audio_Level_Right_2", "IcomAudioSoundcardForIn", "IcomAudioSoundcardForOut"})
            platform::UserDefaults::standard().removeObject(QLatin1String(k));
        for (bool input : {true, false}) {
            backend->addDevice(input, audio::test::fakeDevice(1, "Built-in", "builtin", 2, 48000));
            backend->addDevice(input, audio::test::fakeDevice(2, "USB Audio CODEC", "usb-1", 2, 48000));
            // Device 1 is the default in both directions, so a stream on device 2 can only come
            // from a choice made in the test.
            backend->setDefault(input, 1);
        }
    }
    void open(int radioNumber)
    {
        // Settings a test wants loaded must be stored before this call. When a window is already
        // held, the new one is constructed first and the assignment then destroys the old one.
        w = std::make_unique<WinIcomAudio>(backend);
        w->setTrxNumber(radioNumber);
        w->changeWinTitleName(radioNumber == 2 ? "Icom Network Audio #2" : "Icom Network Audio #1");
        w->setDelegate(&radio);
        w->show();
    }
};

} // namespace

TEST_F(IcomAudioWindowFixture, EachRadioHasItsTitleBufferAndLevelKeys)
{
    auto &d = platform::UserDefaults::standard();
    const struct {
        int radio;
        const char *bufferKey, *leftKey, *rightKey;
    } cases[] = {{1, "IcomServer_Rx_BufferIdx", "IcomServer_Rx_Audio_Level_Left_1", "IcomServer_Rx_Audio_Level_Right_1"},
                 {2, "IcomServer_Rx_BufferIdx_2", "IcomServer_Rx_Audio_Level_Left_2", "IcomServer_Rx_Audio_Level_Right_2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radio);
        d.setInteger(QLatin1String(c.bufferKey), 4);
        d.setDouble(QLatin1String(c.leftKey), 0.3);
        d.setDouble(QLatin1String(c.rightKey), 0.0);  // nothing stored: the start value stays
        open(c.radio);
        EXPECT_EQ(w->windowTitle(), c.radio == 2 ? "Icom Network Audio #2" : "Icom Network Audio #1");
        // The stored index counts steps of 50 ms: 4 × 50 = 200.
        EXPECT_EQ(w->player()->bufferlengthInMs(), 200);
        EXPECT_FLOAT_EQ(WinIcomAudio::sliderGain(w->sliderVolumeOut), 0.3f);
        EXPECT_FLOAT_EQ(w->player()->reqVolume(), 0.3f);
        // The stored 0.0 counts as no value, so the sub gain stays at its start value of 1.0 while
        // the main gain takes the stored 0.3.
        EXPECT_FLOAT_EQ(w->player()->reqVolumeSub(), 1.0f);
        // Slider positions are hundredths of a gain, so 150 becomes 1.5.
        w->sliderVolumeOutSub->setValue(150);
        EXPECT_DOUBLE_EQ(d.doubleForKey(QLatin1String(c.rightKey)), 1.5) << "stored at once";
        EXPECT_FLOAT_EQ(w->player()->reqVolumeSub(), 1.5f);
        // With the key gone the index reads as 0, which the window opened after the loop relies
        // on.
        d.removeObject(QLatin1String(c.bufferKey));
    }
    // Index 0: direct mode.
    open(1);
    EXPECT_EQ(w->player()->bufferlengthInMs(), 0);
}

TEST_F(IcomAudioWindowFixture, PlaybackOpensByItselfAndAStreamDropStopsItUntilTheOpenButton)
{
    open(1);
    // Showing the window does not open the stream at once. The opening comes later, while the wait
    // below runs.
    EXPECT_EQ(radio.opened, 0);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return radio.opened == 1; })) << "0.5 s after loading, without a click";
    AFOutputSoundcard *out = w->player()->outputSoundcard();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isRunning());

    // A status of true lights the lamp, while a status of false also stops the output card.
    w->newAudioStatus(true);
    EXPECT_EQ(w->rxLamp(), WinIcomAudio::Lamp::Available);
    w->newAudioStatus(false);
    EXPECT_EQ(w->rxLamp(), WinIcomAudio::Lamp::Unavailable);
    EXPECT_FALSE(out->isRunning());
    w->newAudioStatus(true);
    EXPECT_FALSE(out->isRunning()) << "a reconnect does not restart playback";
    w->buttonOpenAudio->click();
    EXPECT_TRUE(out->isRunning());
    // One opening was automatic and one came from the button; the reconnect in between added none.
    EXPECT_EQ(radio.opened, 2);
    w->buttonCloseAudio->click();
    // A count of 1 here also shows that the earlier stream drop stopped the card without calling
    // closeAudioStream.
    EXPECT_EQ(radio.closed, 1);
    EXPECT_FALSE(out->isRunning());
}

TEST_F(IcomAudioWindowFixture, TheTransmitButtonsSendTheMicrophoneInTheLinksWidthAndTheLampFollows)
{
    for (bool eightBit : {true, false}) {
        SCOPED_TRACE(eightBit);
        radio.eightBit = eightBit;
        // Bytes of the first pass would otherwise satisfy the size check of the second and supply
        // its first byte.
        radio.sent.clear();
        open(1);
        w->buttonStartAudioToTrx->click();
        // The player takes its width from the radio side's txIs8bitsOnly, so radio.eightBit has to
        // be set before the button is clicked.
        EXPECT_EQ(w->player()->txIs8bitsOnly(), eightBit);
        AFInputSoundcard *in = w->player()->inputSoundcard();
        ASSERT_TRUE(in && in->isRunning());
        for (int k = 0; k < 3; ++k)
            backend->lastStream(true)->feed(std::vector<float>(2 * 512, 0.5f));
        // Three blocks are fed, but the bridge drops the first after a start, so the test waits
        // for one block's worth: 512 bytes in 8-bit or 1,024 in 16-bit.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return radio.sentBytes() >= 512 * (eightBit ? 1 : 2); }));
        {
            std::lock_guard g(radio.lock);
            EXPECT_EQ(quint8(radio.sent[0]), eightBit ? 191 : 0x00);  // 0.5 → 191, or 16,384 = 00 40
        }
        // The lamp follows the microphone with a delay and has to be polled. After the stop button
        // the card is idle at once, but the lamp again takes a moment to go out.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->txLamp() == WinIcomAudio::Lamp::Available; }));
        w->newAudioStatus(true);
        // With TAVRIKON_SCREENSHOT_DIR set (under Xvfb), the window with both lamps lit.
        if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty() && eightBit)
            w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/icom-network-audio.png"));
        w->buttonStopAudioToTrx->click();
        EXPECT_FALSE(in->isRunning());
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->txLamp() == WinIcomAudio::Lamp::None; }));
    }
}

TEST_F(IcomAudioWindowFixture, ClosingStopsBothDirectionsShowingPlaysAgainAndTheEndStopsForGood)
{
    open(1);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return radio.opened == 1; }));
    w->buttonStartAudioToTrx->click();
    // Closing hides the window but keeps the player and its cards, so the same objects can still
    // be asked for their state below.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->player()->outputSoundcard()->isRunning());
    EXPECT_FALSE(w->player()->inputSoundcard()->isRunning()) << "the microphone stays on the air";
    EXPECT_EQ(radio.closed, 1) << "the radio's audio stream is closed";
    w->show();
    // Showing the window again repeats the automatic opening, which makes two openings in all.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return radio.opened == 2 && w->player()->outputSoundcard()->isRunning(); }));
    EXPECT_FALSE(w->player()->inputSoundcard()->isRunning()) << "the microphone waits for its button";
    // Unlike close(), deInit() is final: the open button and incoming audio have no effect on the
    // player afterwards.
    w->deInit();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->player()->outputSoundcard()->isRunning());
    EXPECT_FALSE(w->player()->inputSoundcard()->isRunning());
    w->buttonOpenAudio->click();
    EXPECT_FALSE(w->player()->outputSoundcard()->isRunning()) << "ended for good";
    // The length is even, so the block is well formed as 16-bit audio and would be buffered by a
    // live player. Waiting for the queues makes the zero below mean refused, not still pending.
    w->newAudioDataFromTrx(QByteArray(100, 1), QByteArray(100, 1), false);
    w->player()->waitForQueues();
    EXPECT_EQ(w->player()->bufferedBytes().first, 0);
}

TEST_F(IcomAudioWindowFixture, AnotherDeviceChosenWhileRunningCarriesOnThereAndAClosedSideStaysClosed)
{
    open(1);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return radio.opened == 1; }));
    w->buttonStartAudioToTrx->click();
    AFOutputSoundcard *out = w->player()->outputSoundcard();
    AFInputSoundcard *in = w->player()->inputSoundcard();
    ASSERT_TRUE(out->isRunning() && in->isRunning());
    // An assertion inside this lambda returns from the lambda alone; a missing title fails the
    // test but does not stop the calls that follow.
    const auto choose = [](QComboBox *popup, const QString &title) {
        const int i = popup->findText(title);
        ASSERT_GE(i, 0) << title.toStdString();
        popup->setCurrentIndex(i);
        // QComboBox does not emit activated when the index is set from code, so the signal for a
        // user's choice is sent by hand.
        emit popup->activated(i);
    };
    choose(w->popSoundCardOut, "USB Audio CODEC");
    choose(w->popSoundCardIn, "USB Audio CODEC");
    // The radio's sound and the microphone go on on the device chosen.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return out->isRunning() && in->isRunning(); }))
        << "playing " << out->isRunning() << ", sending " << in->isRunning();
    // The most recent stream of each direction must be on device 2. A card that merely kept
    // running on the old device would fail here.
    EXPECT_EQ(backend->lastStream(false)->params().deviceId, 2u);
    EXPECT_EQ(backend->lastStream(true)->params().deviceId, 2u);

    // Closed sides are not opened by a device change.
    w->buttonCloseAudio->click();
    w->buttonStopAudioToTrx->click();
    choose(w->popSoundCardOut, "Built-in");
    choose(w->popSoundCardIn, "Built-in");
    // That nothing happens cannot be polled for, so events run for a fixed time in which an
    // unwanted restart would show.
    tvk::test::settleEvents(100);
    EXPECT_FALSE(out->isRunning());
    EXPECT_FALSE(in->isRunning());
}
