// The recorders against a sound server of the test's own: a tone played
// into a null sink is recorded from its monitor, and what lands on disk is
// measured by ffprobe and sox.
#include "RecorderTestSupport.h"

#include "engine/AudioEngineTestSupport.h"

#include "audio/engine/PulseAudioBackend.h"
#include "audio/engine/RecordingFiles.h"
#include "audio/ui/Win_Audio_File_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Ring_Recorder_Controller.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace tvk::audio;
using namespace tvk::audio::test;

namespace {

// Fills the output card's buffers with a 1000 Hz sine, the same on every channel. At 48000 samples
// per second one step is 1/48 of a cycle, so a period takes 48 samples.
class ToneSource : public AFSoundcardDelegate {
public:
    // Counted in cycles, not radians, and kept between calls so that one buffer joins the next
    // without a jump, which would disturb the measured level and frequency.
    double phase = 0;
    bool outputNeededBySoundcard(AFSoundcard *card, float *const *b, int n, int samples) override
    {
        const double step = 1000.0 / card->samplingRate();
        for (int i = 0; i < samples; ++i) {
            const float s = 0.5f * float(std::sin(2 * M_PI * phase));
            phase += step;
            for (int c = 0; c < n; ++c)
                b[c][i] = s;
        }
        return true;
    }
};

double ffprobeSeconds(const QString &file)
{
    // The options leave the bare number of seconds on the output. Text that is no number converts
    // to 0, so a failed run shows up as a wrong length.
    const ToolResult r = runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                             "default=nw=1:nk=1", file});
    return r.out.trimmed().toDouble();
}

// sox reads no MPEG-4: the level is measured on ffmpeg's decoding.
SoxStat m4aStat(const QString &file, const QStringList &effects)
{
    const QString wav = file + QStringLiteral(".wav");
    if (runTool("ffmpeg", {"-v", "error", "-y", "-i", file, wav}).exitCode != 0)
        return {};
    const SoxStat stat = soxStat(wav, effects);
    QFile::remove(wav);
    return stat;
}

} // namespace

struct RecorderOnAServer : ::testing::Test {
    PrivatePulseServer server;
    std::shared_ptr<PulseAudioBackend> backend;
    QTemporaryDir documents;
    std::unique_ptr<AFManager> manager;
    std::unique_ptr<AFOutputSoundcard> tone;
    std::shared_ptr<ToneSource> source = std::make_shared<ToneSource>();

    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, with whatever members
        // were set up to that point.
        if (!haveTool("sox") || !haveTool("ffprobe") || !haveTool("ffmpeg"))
            GTEST_SKIP() << "sox, ffprobe or ffmpeg is not installed";
        QString why;
        if (!server.start({"sink_name=rx rate=48000 channels=2 sink_properties=device.description=Receiver"}, &why))
            GTEST_SKIP() << why.toStdString();
        backend = std::make_shared<PulseAudioBackend>(server.address());
        if (!backend->isConnected())
            GTEST_SKIP() << "cannot connect to the private sound server";
        setRecordingsDocumentsFolder(documents.path());
        manager = std::make_unique<AFManager>(backend);
        tone = manager->newOutputSoundcard();
        tone->setDelegate(source);
        ASSERT_NE(tone->selectDeviceName("Receiver"), nullptr);
        tone->setBufferLength(2048);
        ASSERT_TRUE(tone->start());
    }
    void TearDown() override
    {
        // Null when SetUp skipped before making the card. The clients are let go before the server
        // they are connected to is stopped.
        if (tone)
            tone->stop();
        tone.reset();
        manager.reset();
        backend.reset();
        server.stop();
        setRecordingsDocumentsFolder(QString());
    }
    void listenToTheReceiver(Win_Audio_Recorder_Frame &w)
    {
        // The name follows from the sink's description given in SetUp. A failed assertion leaves
        // only this helper, and the calling test goes on.
        ASSERT_NE(w.inputSoundcard()->selectDeviceName("Monitor of Receiver"), nullptr);
    }
};

TEST_F(RecorderOnAServer, TheRingSavesTheToneItHeardAtItsLevelAndLength)
{
    Win_Audio_Ring_Recorder_Controller w(backend);
    listenToTheReceiver(w);
    w.popAudioTime->setCurrentIndex(0);
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());
    // 144000 / 512 gives 281 blocks, just under 3 s, which covers the 2.5 s that sox needs below.
    ASSERT_TRUE(waitUntil([&] { return w.inputDeliveries() >= 48000 * 3 / 512; }));
    QString saved;
    // Counted right before saving, because the ring records on. The tolerance of 0.05 s allows for
    // about four blocks of 10.7 ms.
    const qint64 segments = qint64(w.ring().segments());
    w.buttonSavePushed([&](const QString &name) { saved = name; });
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }));
    w.buttonStopPushed();
    const QString path = QDir(w.folderPath()).filePath(saved);
    EXPECT_NEAR(ffprobeSeconds(path), segments * 512 / 48000.0, 0.05);
    const SoxStat stat = m4aStat(path, {"remix", "1", "trim", "0.5", "2"});
    ASSERT_TRUE(stat.ok);
    // The deviation in decibels from the RMS of a sine with peak 0.5, which is 0.354. Half a
    // decibel allows about 0.334 to 0.375.
    EXPECT_NEAR(20 * std::log10(stat.rmsAmplitude / (0.5 / std::sqrt(2.0))), 0.0, 0.5) << stat.rmsAmplitude;
    EXPECT_NEAR(stat.roughFrequency, 1000.0, 5.0);
}

TEST_F(RecorderOnAServer, TheFileRecordersFileIsAsLongAsTheRecording)
{
    Win_Audio_File_Recorder_Controller w(backend);
    listenToTheReceiver(w);
    w.buttonStartPushed();
    ASSERT_TRUE(w.isRecording());
    ASSERT_TRUE(waitUntil([&] { return w.inputDeliveries() >= 48000 * 2 / 512; }));
    w.buttonStopPushed();
    // Read after Stop, so blocks that arrived between the wait and the stop count as well. The
    // tolerance is a little over two blocks.
    const qint64 delivered = w.inputDeliveries();
    const QString path = QDir(w.folderPath()).filePath(w.currentFileName());
    EXPECT_NEAR(ffprobeSeconds(path), delivered * 512 / 48000.0, 0.025);
    const SoxStat stat = m4aStat(path, {"remix", "1", "trim", "0.5", "1"});
    ASSERT_TRUE(stat.ok);
    EXPECT_NEAR(20 * std::log10(stat.rmsAmplitude / (0.5 / std::sqrt(2.0))), 0.0, 0.5) << stat.rmsAmplitude;
}
