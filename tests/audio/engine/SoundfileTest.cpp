// Sound files: what is written is checked by other programs (ffprobe,
// sndfile-info), what is read comes back as it was written.
#include "AudioEngineTestSupport.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/AFSoundfile.h"
#include "audio/engine/FakeAudioBackend.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tvk::audio;
using namespace tvk::audio::test;

namespace {

// Owns one vector per channel and hands out the array of pointers that the sound file calls take.
// The pointers lead into data, so its vectors must not be resized after construction.
struct Planar {
    std::vector<std::vector<float>> data;
    std::vector<float *> ptrs;
    Planar(int channels, int frames, float fill = 0)
        : data(size_t(channels), std::vector<float>(size_t(frames), fill))
    {
        for (auto &d : data)
            ptrs.push_back(d.data());
    }
    float *const *get() { return ptrs.data(); }
};

// Every frame of a reader, one vector per buffer.
std::vector<std::vector<float>> readAll(AFSoundfile &file, int buffers)
{
    std::vector<std::vector<float>> out{size_t(buffers)};
    Planar block(buffers, 512);
    // The bound ends the loop even if a reader never reports its end.
    for (int guard = 0; guard < 100000; ++guard) {
        int got = 0;
        if (file.getBuffers(block.get(), buffers, 512, &got) != 0 || got == 0)
            break;
        // Just the first got samples are kept. A short read fills the rest of the block with
        // silence, which would otherwise be added to the result.
        for (int b = 0; b < buffers; ++b)
            out[size_t(b)].insert(out[size_t(b)].end(), block.data[size_t(b)].begin(),
                                  block.data[size_t(b)].begin() + got);
    }
    return out;
}

// Writes in blocks of 512 with a shorter last one: 88200 frames are 172 blocks and 136 frames. The
// length is taken from channel 0, so the others must be at least as long. Stops at the first
// status that is not 0 and returns it.
qint32 writeAll(AFSoundfile &file, const std::vector<std::vector<float>> &channels)
{
    const size_t frames = channels[0].size();
    for (size_t at = 0; at < frames; at += 512) {
        const int n = int(std::min<size_t>(512, frames - at));
        std::vector<const float *> p;
        for (const auto &c : channels)
            p.push_back(c.data() + at);
        if (const qint32 s = file.putBuffers(p.data(), int(p.size()), n))
            return s;
    }
    return 0;
}

QString ffprobeField(const QString &file, const QString &field)
{
    // The output options strip the section wrapper and the key, so the value alone is left to
    // compare.
    const ToolResult r = runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                             "stream=" + field, "-of", "default=nw=1:nk=1", file});
    return r.out.trimmed();
}

} // namespace

class SoundfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // rely on the tools and on sweep.
        if (!haveTool("sox") || !haveTool("ffprobe") || !haveTool("sndfile-info"))
            GTEST_SKIP() << "sox, ffprobe or sndfile-info is not installed";
        ASSERT_TRUE(dir.isValid());
        sweepPath = dir.filePath("sweep.wav");
        // Two seconds of stereo at 44100 Hz, 88200 frames, made by sox so that the reader is
        // tested on a file the writer had no part in.
        const ToolResult r = runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", sweepPath, "synth", "2",
                                             "sine", "200-4000", "vol", "0.5"});
        ASSERT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
        auto reader = AFSoundfile::initAsInput();
        ASSERT_EQ(reader->openURL(sweepPath), 0);
        // What the reader delivers here is the reference for the other tests, and the source of
        // what they write.
        sweep = readAll(*reader, 2);
        ASSERT_EQ(sweep[0].size(), 88200u);
    }
    QTemporaryDir dir;
    QString sweepPath;
    std::vector<std::vector<float>> sweep;
};

TEST_F(SoundfileFixture, WrittenFilesAreWhatOtherProgramsExpectAndReadBack)
{
    struct Case {
        quint32 type;
        const char *name;
        const char *codec;
        // For 16-bit files 1 / 16384 is two steps of the sample format. The 0 for AAC marks a
        // lossy codec, which is judged by its error energy instead.
        double tolerance; // largest difference read back
    } cases[] = {
        {kAudioFileWAVEType, "out.wav", "pcm_s16le", 1.0 / 16384},
        {kAudioFileAIFFType, "out.aif", "pcm_s16be", 1.0 / 16384},
        {kAudioFileCAFType, "out.caf", "pcm_s16be", 1.0 / 16384},
        {kAudioFileM4AType, "out.m4a", "aac", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        auto writer = AFSoundfile::initAsOutput();
        ASSERT_EQ(writer->createURL(path, c.type, 44100, 2, false), 0);
        ASSERT_EQ(writeAll(*writer, sweep), 0);
        EXPECT_NEAR(writer->duration(), 2.0f, 0.001f);
        ASSERT_FALSE(QFile::exists(path)) << "the file appears only when complete";
        // close() finishes the file and makes it appear under its name, so the outside programs
        // can be run only after it.
        ASSERT_EQ(writer->close(), 0);
        ASSERT_TRUE(QFile::exists(path));

        EXPECT_EQ(ffprobeField(path, "codec_name"), c.codec);
        EXPECT_EQ(ffprobeField(path, "sample_rate"), "44100");
        EXPECT_EQ(ffprobeField(path, "channels"), "2");
        // The margin of 25 ms is about 1100 frames, a little more than one AAC packet of 1024.
        EXPECT_NEAR(ffprobeField(path, "duration").toDouble(), 2.0, 0.025);
        // M4A is left out because libsndfile, on which sndfile-info is built, does not read AAC.
        if (c.type != kAudioFileM4AType) {
            const ToolResult info = runTool("sndfile-info", {path});
            EXPECT_TRUE(info.out.contains(QRegularExpression("Sample Rate\\s*:\\s*44100"))) << info.out.toStdString();
            EXPECT_TRUE(info.out.contains(QRegularExpression("Channels\\s*:\\s*2")));
            EXPECT_TRUE(info.out.contains(QRegularExpression("Frames\\s*:\\s*88200")));
        }

        auto reader = AFSoundfile::initAsInput();
        ASSERT_EQ(reader->openURL(path), 0);
        EXPECT_NEAR(reader->duration(), 2.0f, 0.025f);
        const auto back = readAll(*reader, 2);
        ASSERT_NEAR(double(back[0].size()), 88200.0, 44100 * 0.025);
        // An AAC file may come back slightly longer or shorter, so only the common length is
        // compared.
        const size_t n = std::min(back[0].size(), sweep[0].size());
        double worst = 0, errorEnergy = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            const double d = back[0][i] - sweep[0][i];
            worst = std::max(worst, std::fabs(d));
            errorEnergy += d * d;
            energy += double(sweep[0][i]) * sweep[0][i];
        }
        if (c.tolerance > 0)
            EXPECT_LT(worst, c.tolerance);
        else
            EXPECT_GT(10 * std::log10(energy / errorEnergy), 20.0) << "AAC keeps the sweep, time-aligned";
    }
}

TEST_F(SoundfileFixture, ACafFileIsAlwaysStereoAt44100)
{
    const QString path = dir.filePath("odd.caf");
    auto writer = AFSoundfile::initAsOutput();
    // 48000 Hz and one channel are asked for, and the call still succeeds. A caller has to read
    // the rate and the channel count back from the writer.
    ASSERT_EQ(writer->createURL(path, kAudioFileCAFType, 48000, 1, true), 0);
    EXPECT_EQ(writer->samplingRate(), 44100.0f);
    EXPECT_EQ(writer->channels(), 2);
    writer->close();
    EXPECT_EQ(ffprobeField(path, "sample_rate"), "44100");
}

TEST_F(SoundfileFixture, ChannelsGoToTheBuffersThereAre)
{
    auto reader = AFSoundfile::initAsInput();
    ASSERT_EQ(reader->openURL(sweepPath), 0);
    // The 9 lies outside the range of audio, so a buffer the reader did not fill stands out.
    Planar one(1, 512, 9);
    ASSERT_EQ(reader->getBuffers(one.get(), 1, 512), 0);
    EXPECT_EQ(one.data[0][100], sweep[0][100]);
    // Goes back to the start so that the second read covers the same frames as the first.
    reader->cueTo(0);
    Planar four(4, 512, 9);
    ASSERT_EQ(reader->getBuffers(four.get(), 4, 512), 0);
    EXPECT_EQ(four.data[1][100], sweep[1][100]);
    // The file has two channels; the buffers beyond them are cleared and not left as they were.
    EXPECT_EQ(four.data[2][100], 0.0f);
    EXPECT_EQ(four.data[3][511], 0.0f);
    reader->setChannelMask(0b10);
    reader->cueTo(0);
    ASSERT_EQ(reader->getBuffers(one.get(), 1, 512), 0);
    EXPECT_EQ(one.data[0][100], sweep[1][100]) << "the mask picks the right channel";
}

TEST_F(SoundfileFixture, AShortFileReadPastItsEndGivesSilence)
{
    const QString path = dir.filePath("short.wav");
    // The s after 100 makes sox count samples, not seconds, so the file is shorter than one block.
    ASSERT_EQ(runTool("sox", {"-r", "8000", "-c", "1", "-n", "-b", "16", path, "synth", "100s", "sine", "440"}).exitCode, 0);
    auto reader = AFSoundfile::initAsInput();
    ASSERT_EQ(reader->openURL(path), 0);
    EXPECT_EQ(reader->durationFrames(), 100);
    Planar block(1, 512, 0.9f);
    int got = -1;
    ASSERT_EQ(reader->getBuffers(block.get(), 1, 512, &got), 0);
    EXPECT_EQ(got, 100);
    EXPECT_NE(block.data[0][50], 0.0f);
    EXPECT_TRUE(std::all_of(block.data[0].begin() + 100, block.data[0].end(), [](float s) { return s == 0.0f; }));
    // Filled again, since the zeros left by the first read would hide a second read that writes
    // nothing.
    std::fill(block.data[0].begin(), block.data[0].end(), 0.9f);
    // Reading at the end is not an error: the status stays 0, and a count of 0 is the sign to
    // stop, which readAll relies on.
    ASSERT_EQ(reader->getBuffers(block.get(), 1, 512, &got), 0);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(std::all_of(block.data[0].begin(), block.data[0].end(), [](float s) { return s == 0.0f; }));
}

TEST_F(SoundfileFixture, CueElapsedAndDuration)
{
    for (const char *name : {"sweep.wav", "cue.m4a"}) {
        SCOPED_TRACE(name);
        QString path = dir.filePath(name);
        // The M4A file has to be written first, while sweep.wav is already there from SetUp.
        if (QString(name).endsWith("m4a")) {
            auto writer = AFSoundfile::initAsOutput();
            ASSERT_EQ(writer->createURL(path, kAudioFileM4AType, 44100, 2, true), 0);
            ASSERT_EQ(writeAll(*writer, sweep), 0);
            EXPECT_EQ(writer->close(), 0);
        }
        auto reader = AFSoundfile::initAsInput();
        EXPECT_EQ(reader->duration(), 1.0f) << "without a file";
        ASSERT_EQ(reader->openURL(path), 0);
        EXPECT_NEAR(reader->duration(), 2.0f, 0.025f);
        reader->cueTo(1.0f);
        EXPECT_NEAR(reader->elapsed(), 1.0f, 0.001f);
        Planar block(2, 512);
        ASSERT_EQ(reader->getBuffers(block.get(), 2, 512), 0);
        // One second is frame 44100. For the M4A file this holds only if the codec's delay is
        // taken into account when cueing.
        EXPECT_NEAR(block.data[0][200], sweep[0][44100 + 200], 0.05) << "the cued position is read";
        reader->cueTo(0);
        EXPECT_EQ(reader->elapsed(), 0.0f);
        ASSERT_EQ(reader->getBuffers(block.get(), 2, 512), 0);
        EXPECT_NEAR(block.data[0][300], sweep[0][300], 0.05);
        reader->close();
        // A closed reader reports a duration of 1 second but 0 frames, so durationFrames() is the
        // one that tells an absent file from a short one.
        EXPECT_EQ(reader->duration(), 1.0f);
        EXPECT_EQ(reader->durationFrames(), 0);
    }
}

TEST_F(SoundfileFixture, AReaderAtAnotherRateDeliversThatRate)
{
    auto reader = AFSoundfile::initAsInput();
    ASSERT_EQ(reader->openURL(sweepPath), 0);
    reader->setResamplingRate(48000);
    const auto back = readAll(*reader, 1);
    // 88200 * 48000 / 44100 = 96000. The margin of 100 frames allows for the converter's start and
    // end.
    EXPECT_NEAR(double(back[0].size()), 96000.0, 100.0);
}

TEST_F(SoundfileFixture, SamplesBeyondFullScaleAreClamped)
{
    const QString path = dir.filePath("loud.wav");
    auto writer = AFSoundfile::initAsOutput();
    ASSERT_EQ(writer->createURL(path, kAudioFileWAVEType, 8000, 2, true), 0);
    // One list per channel. 1.5 and 3 must come back as 1, -2 as -1, and the NaN as silence.
    std::vector<std::vector<float>> loud{{1.5f, -2.0f, 0.5f, NAN}, {-1.5f, 3.0f, -0.5f, 0.0f}};
    ASSERT_EQ(writeAll(*writer, loud), 0);
    ASSERT_EQ(writer->close(), 0);
    auto reader = AFSoundfile::initAsInput();
    ASSERT_EQ(reader->openURL(path), 0);
    const auto back = readAll(*reader, 2);
    // The margin is needed at the top: the largest 16-bit sample is 32767 / 32768, just under 1.
    EXPECT_NEAR(back[0][0], 1.0f, 0.0001f);
    EXPECT_NEAR(back[0][1], -1.0f, 0.0001f);
    EXPECT_NEAR(back[0][2], 0.5f, 0.0001f);
    EXPECT_EQ(back[0][3], 0.0f);
    EXPECT_NEAR(back[1][1], 1.0f, 0.0001f);
}

TEST_F(SoundfileFixture, StatusCodes)
{
    auto reader = AFSoundfile::initAsInput();
    auto writer = AFSoundfile::initAsOutput();
    Planar block(2, 512);
    // Calls that do not suit the object's direction return a status of their own, whether or not a
    // file is open.
    EXPECT_EQ(writer->getBuffers(block.get(), 2, 512), kAFSoundfileNotAReader);
    EXPECT_EQ(writer->openURL(sweepPath), kAFSoundfileNotAReader);
    EXPECT_EQ(writer->open(), kAFSoundfileNotAReader);
    EXPECT_EQ(reader->putBuffers(block.get(), 2, 512), kAFSoundfileNotAWriter);
    EXPECT_EQ(reader->createWithFileType(kAudioFileWAVEType, 44100, 2), kAFSoundfileNotAWriter);
    EXPECT_EQ(reader->createAACWithSamplingRate(44100), kAFSoundfileNotAWriter);
    EXPECT_EQ(writer->createURL(dir.filePath("x.flac"), 0x666c6163, 44100, 2, true), kAFSoundfileNoFormat);
    // The format is refused before anything is created on disk.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.flac")));
    EXPECT_EQ(AFSoundfile::extensionForFileType(0x666c6163), "audio");

    EXPECT_EQ(writer->createURL(sweepPath, kAudioFileWAVEType, 44100, 2, false), kAFSoundfileNotPermitted)
        << "an existing file is kept unless overwriting is asked for";

    const QString junk = dir.filePath("junk.wav");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\0\0\0WAVEfmt garbage that is not a sound file");
    f.close();
    EXPECT_EQ(reader->openURL(junk), kAFSoundfileUnreadable);
    // A failed open leaves the reader as if it had no file: empty url, rate and channel count 0,
    // and the duration of 1 second.
    EXPECT_EQ(reader->url(), "");
    EXPECT_EQ(reader->samplingRate(), 0.0f);
    EXPECT_EQ(reader->channels(), 0);
    EXPECT_EQ(reader->duration(), 1.0f);
    EXPECT_EQ(reader->openURL(dir.filePath("missing.wav")), kAFSoundfileUnreadable);
}

TEST_F(SoundfileFixture, PanelsChooseTheFiles)
{
    // Answers in place of the file dialogs. No value means that the user cancelled, which differs
    // from an empty list, a dialog confirmed without a file; the reader returns a separate status
    // for each.
    struct Panels : AFFilePanels {
        std::optional<QStringList> open;
        std::optional<QString> save;
        QString proposed;
        std::optional<QStringList> openPanel(const QStringList &) override { return open; }
        std::optional<QString> savePanel(const QString &name) override
        {
            proposed = name;
            return save;
        }
    };
    auto panels = std::make_shared<Panels>();
    AFManager manager(std::make_shared<FakeAudioBackend>());
    // The manager returns null on a cancel, whereas open() on a reader gives the status.
    EXPECT_EQ(manager.newInputSoundfile(panels), nullptr) << "cancelled";
    auto reader = AFSoundfile::initAsInput();
    reader->setFilePanels(panels);
    EXPECT_EQ(reader->open(), kAFSoundfileCancelled);
    panels->open = QStringList{};
    EXPECT_EQ(reader->open(), kAFSoundfileNoFile);
    panels->open = QStringList{sweepPath};
    auto chosen = manager.newInputSoundfile(panels);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->url(), sweepPath);

    auto writer = AFSoundfile::initAsOutput();
    writer->setFilePanels(panels);
    EXPECT_EQ(writer->createAIFFWithSamplingRate(44100), kAFSoundfileCancelled);
    // The proposed name carries the extension that belongs to the chosen file type.
    EXPECT_EQ(panels->proposed, "soundfile.aif");
    panels->save = dir.filePath("saved.m4a");
    // This call takes no channel count, and the writer sets up two channels.
    EXPECT_EQ(writer->createAACWithSamplingRate(48000), 0);
    EXPECT_EQ(writer->channels(), 2);
    ASSERT_EQ(writeAll(*writer, sweep), 0);
    EXPECT_EQ(writer->close(), 0);
    // The samples made at 44100 Hz are written unconverted, so this checks the rate stated in the
    // file and not the pitch.
    EXPECT_EQ(ffprobeField(dir.filePath("saved.m4a"), "sample_rate"), "48000");
}
