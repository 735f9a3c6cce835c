// The recordings folders, names, the ring's size and the meter arithmetic.
#include "RecorderTestSupport.h"

#include "engine/AudioEngineTestSupport.h"

#include "audio/engine/AFManager.h"
#include "audio/engine/RecordingFiles.h"
#include "audio/ui/RecordingRing.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace tvk::audio;
using namespace tvk::audio::test;

namespace {
// Makes an empty file, since these tests look only at names. The file is closed when f goes out of
// scope.
void touchRecording(const QString &folder, const QString &name)
{
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(RecordingFiles, OnlyTheLastLevelOfAFolderIsMade)
{
    QTemporaryDir docs;
    setRecordingsDocumentsFolder(docs.path());
    // Without the flag a missing folder gives an empty path and is not made. The next call makes
    // it and returns its full path.
    EXPECT_TRUE(recordingsFolder(kContRecordingsFolder, false).isEmpty());
    EXPECT_EQ(recordingsFolder(kContRecordingsFolder, true), QDir(docs.path()).filePath("Cont_Recordings"));
    // Two levels are missing here, Documents and its parent. Making them could build a tree in the
    // wrong place, so the call gives an empty path and leaves the disk alone.
    setRecordingsDocumentsFolder(QDir(docs.path()).filePath("missing/Documents"));
    EXPECT_TRUE(recordingsFolder(kFileRecordingsFolder, true).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(docs.path()).filePath("missing")));
    // The setting outlives the test while the temporary folder does not, so it must not keep
    // pointing there.
    setRecordingsDocumentsFolder(QString());
}

TEST(RecordingFiles, TheListHoldsFilesOnlyNewestFirst)
{
    QTemporaryDir folder;
    // The names begin with year, month and day, so sorting them as text also sorts them by time.
    for (const char *n : {"2026-01-02_10-00-00.m4a", "2026-11-30_08-00-00.m4a", "2025-12-31_23-59-59.m4a", ".hidden"})
        touchRecording(folder.path(), n);
    // Its name would put it first in the list, so the check below would notice a folder slipping
    // in.
    QDir(folder.path()).mkdir("2027-sub");
    EXPECT_EQ(recordingFileNames(folder.path(), true),
              QStringList({"2026-11-30_08-00-00.m4a", "2026-01-02_10-00-00.m4a", "2025-12-31_23-59-59.m4a"}));
    EXPECT_EQ(recordingFileNames(folder.path(), false).first(), "2025-12-31_23-59-59.m4a");
    EXPECT_TRUE(recordingFileNames(QString(), true).isEmpty());
}

TEST(RecordingFiles, TwoRecordingsInOneSecondKeepBothFiles)
{
    QTemporaryDir folder;
    const QDateTime when(QDate(2026, 12, 17), QTime(14, 5, 9));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // Each name is taken by a real file before the next is asked for, because a clash is found
        // by looking in the folder. The first one has no number and the count starts at 2.
        names << newRecordingName(folder.path(), when);
        touchRecording(folder.path(), names.last());
    }
    EXPECT_EQ(names, QStringList({"2026-12-17_14-05-09.m4a", "2026-12-17_14-05-09-2.m4a", "2026-12-17_14-05-09-3.m4a"}));
}

TEST(RecordingFiles, TypedNamesThatLeaveTheFolderOrReplaceAFileAreRefused)
{
    QTemporaryDir folder;
    touchRecording(folder.path(), "cq.m4a");
    touchRecording(folder.path(), "exchange.m4a");
    // The names are typed without their ending while cq.m4a is being renamed. "exchange" is
    // refused because exchange.m4a exists, but the file's own name "cq" is allowed. Two dots
    // inside a name, as in "dl..x", are no step up and pass.
    const struct {
        QString typed;
        bool refused;
    } cases[] = {
        {"", true},         {"   ", true},          {"a/b", true},       {"/", true},       {"..\\x", true},
        {QString("a") + QChar(0) + "b", true},      {".", true},         {"..", true},      {".hidden", true},
        {"exchange", true}, {"cq", false},          {"cq long", false},  {"cq-2", false},   {"dl..x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!renameRefusal(folder.path(), "cq.m4a", c.typed).isEmpty(), c.refused) << c.typed.toStdString();
}

TEST(RecordingFiles, StoredMemoryNamesLeadingOutOfTheFolderAreRefused)
{
    // Stored names carry their ending and must be plain file names: a separator, an absolute path,
    // ".." alone or an empty name is refused, while a space is fine.
    const struct {
        const char *name;
        bool safe;
    } cases[] = {{"cq.m4a", true},        {"my cq.wav", true}, {"", false},         {"../cq.m4a", false},
                 {"sub/cq.m4a", false},   {"/etc/passwd", false}, {"..", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isSafeMemoryName(c.name), c.safe) << c.name;
}

TEST(RecordingFiles, MetersKeepThreeQuartersOfTheOldLevel)
{
    const float quiet[4] = {0, 0, 0, 0}, loud[4] = {0.1f, -0.8f, 0.4f, 0};
    // The new level is three quarters of the old one plus a quarter of the block's largest
    // absolute sample: 0.75 * 0.2 + 0.25 * 0.8 = 0.35. No block at all counts as silence, so 0.4
    // falls to 0.3.
    const struct {
        float before;
        const float *block;
        int count;
        float after;
    } cases[] = {{0, loud, 4, 0.2f}, {0.2f, loud, 4, 0.35f}, {1.0f, quiet, 4, 0.75f}, {0.4f, nullptr, 0, 0.3f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(smoothedLevel(c.before, c.block, c.count), c.after);
}

TEST(RecordingFiles, LabelsOfLengthAndClock)
{
    // The length label follows the default locale in its decimal and thousands signs. That locale
    // belongs to the whole process, so it is put back to C before the test goes on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(durationLabel(0), "0.0 s");
    EXPECT_EQ(durationLabel(2.04), "2.0 s");
    EXPECT_EQ(durationLabel(3605.46), "3,605.5 s");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(durationLabel(3605.46), "3.605,5 s");
    QLocale::setDefault(QLocale::c());
    // The clock rounds to the nearest second before it is split up, so 59.6 s becomes 60 and
    // carries into the minutes as 00:01:00.
    const struct {
        float seconds;
        const char *text;
    } clocks[] = {{0, "00:00:00"}, {0.49f, "00:00:00"}, {0.5f, "00:00:01"}, {59.6f, "00:01:00"},
                  {3605, "01:00:05"}, {36000 + 61, "10:01:01"}};
    for (const auto &c : clocks)
        EXPECT_EQ(clockLabel(c.seconds), c.text) << c.seconds;
}

TEST(RecordingRing, CapacityInBlocksOfTheCardsRateAndSeconds)
{
    // Partial blocks are cut off: 44100 * 30 / 512 is 2583.98 and gives 2583, and 500 frames give
    // no block at all. Only a size above the limit sets the flag, so a capacity of zero is not
    // reported as capped.
    const struct {
        qint64 rate, seconds, segments;
        bool capped;
    } cases[] = {
        {48000, 60, 5625, false},  {44100, 30, 2583, false}, {8000, 0, 0, false}, {500, 1, 0, false},
        {0, 60, 0, false},         {192000, 3600, RecordingRing::kMaxFrames / 512, true},
    };
    for (const auto &c : cases) {
        bool capped = false;
        EXPECT_EQ(RecordingRing::capacityFor(c.rate, c.seconds, &capped), c.segments) << c.rate << " " << c.seconds;
        EXPECT_EQ(capped, c.capped);
    }
    // 2 GiB of samples: two channels of 32-bit floats.
    EXPECT_EQ(RecordingRing::kMaxFrames * 2 * qint64(sizeof(float)), qint64(1) << 31);
}

TEST(RecordingRing, KeepsTheNewestSegmentsOldestFirst)
{
    RecordingRing ring;
    ring.reset(3);
    // Five segments go into a ring of three, so 0 and 1 are pushed out and 2, 3 and 4 remain. The
    // second channel is 10 higher, which would reveal swapped channels.
    for (int i = 0; i < 5; ++i) {
        std::vector<float> a(4, float(i)), b(4, float(10 + i));
        ring.append(a.data(), b.data(), 4);
    }
    const auto snap = ring.snapshot();
    ASSERT_EQ(snap.first.size(), 3u);
    ASSERT_EQ(snap.second.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snap.first[size_t(i)]->front(), float(2 + i));
        EXPECT_EQ(snap.second[size_t(i)]->front(), float(12 + i));
    }
    // Appending goes on; the snapshot keeps what it had.
    std::vector<float> c(4, 99.0f);
    // This append pushes segment 2 out of the ring, but the snapshot taken before still reads it.
    // A save can therefore work on its snapshot while recording goes on.
    ring.append(c.data(), c.data(), 4);
    EXPECT_EQ(snap.first.front()->front(), 2.0f);
    EXPECT_EQ(ring.snapshot().first.back()->front(), 99.0f);
    // A ring without capacity takes the append and stores nothing.
    ring.reset(0);
    ring.append(c.data(), c.data(), 4);
    EXPECT_EQ(ring.segments(), 0u);
}

TEST(DeviceLookup, AStoredUniqueNameWinsOverAnotherDevicesName)
{
    auto backend = std::make_shared<FakeAudioBackend>();
    // The first device's description happens to be the second's unique name.
    backend->addDevice(false, fakeDevice(1, "USB Audio (usb-2)", "usb-1"));
    backend->addDevice(false, fakeDevice(2, "USB Audio", "usb-2"));
    backend->setDefault(false, 1);
    AFManager manager(backend);
    // The text fits the first device by its name and the second by name and unique name together.
    // The second must win, or a stored choice could open the wrong card.
    const auto byUnique = manager.outputList()->deviceWithName("USB Audio (usb-2)");
    ASSERT_TRUE(byUnique);
    EXPECT_EQ(byUnique->deviceID(), 2u);
    // The plain name still finds a device, for names that were given without the unique part.
    const auto byName = manager.outputList()->deviceWithName("USB Audio");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->deviceID(), 2u);
}
