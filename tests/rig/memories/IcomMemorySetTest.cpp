// The IC-7300 and IC-7610 memory sets as files, and the frequency check
// before a write.
#include <gtest/gtest.h>

#include <QFile>

#include "rig/memories/IcomMemorySet.h"

namespace tvk::rig::memories {
namespace {

// Builds n channels numbered from 1, with frequencies 1 kHz apart so that a swapped or shifted
// element is noticed. It works for any record type that has these four fields.
template <class M>
QList<M> channels(int n, double base)
{
    QList<M> out;
    for (int i = 0; i < n; ++i) {
        M m;
        m.channel = i + 1;
        // Channels 3, 6, 9 and so on are empty, so a set mixes used and empty channels. They still
        // carry a frequency and a name.
        m.isClear = i % 3 == 2;
        m.frequencyA = base + i;
        // Padded to the ten characters the records use: channel 7 becomes CH7 and seven blanks.
        m.name = QStringLiteral("CH%1").arg(i + 1).leftJustified(10);
        out << m;
    }
    return out;
}

TEST(IcomMemorySetTest, aSetLoadsOnlyWhenEveryElementFits)
{
    const QList<Memory7k3> radio = channels<Memory7k3>(101, 7000.0);
    const QList<Memory7k3> other = channels<Memory7k3>(101, 14000.0);

    // With TAVRIKON_FUZZ_SEEDS set, the sets are left there as fuzz seeds.
    if (const QString seeds = qEnvironmentVariable("TAVRIKON_FUZZ_SEEDS"); !seeds.isEmpty()) {
        // A file that cannot be opened is left out without failing the test, as the seeds are a
        // by-product.
        const auto put = [&seeds](const char *name, const QByteArray &data) {
            QFile f(seeds + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(data);
        };
        put("set_7300_101", memorySetData(other));
        put("set_7610_99", memorySetData(channels<Memory7k6>(99, 3500.0)));
    }
    const auto full = memorySetFromData<Memory7k3>(memorySetData(other));
    ASSERT_TRUE(full);
    // Asserted because the loop below indexes up to 100.
    ASSERT_EQ(full->size(), 101);
    for (int i = 0; i < 101; ++i) {
        EXPECT_EQ((*full)[i].frequencyA, other[i].frequencyA);
        EXPECT_EQ((*full)[i].channel, i + 1);
        EXPECT_TRUE((*full)[i].hasChanged) << "every loaded channel waits to be written";
    }

    // 99 channels get P1 and P2 empty, and all 101 wait to be written.
    const auto ordinary = memorySetFromData<Memory7k3>(memorySetData(other.mid(0, 99)));
    // mid(0, 99) stores channels 1 to 99, so the loader has to add two records of its own to reach
    // 101.
    ASSERT_TRUE(ordinary);
    ASSERT_EQ(ordinary->size(), 101);
    // Index 98 is the last channel that was stored; it keeps its place, so the added channels go
    // behind it.
    EXPECT_EQ((*ordinary)[98].frequencyA, other[98].frequencyA);
    for (int i = 0; i < 101; ++i)
        EXPECT_TRUE((*ordinary)[i].hasChanged) << i;
    // Indices 99 and 100 are channels 100 and 101. The loader gives them their numbers and leaves
    // them clear.
    for (int i : {99, 100}) {
        EXPECT_EQ((*ordinary)[i].channel, i + 1);
        EXPECT_TRUE((*ordinary)[i].isClear);
    }

    // Refused: other counts, the other radio's class, other records, one foreign element, garbage.
    QList<Memory7k3> mixed = other;
    const QList<Memory7k6> ic7610 = channels<Memory7k6>(101, 3500.0);
    std::vector<const platform::Archivable *> mixedRoots;
    // Takes 100 elements from one list and the element at index 50 from the other. The cast is
    // needed because pointers to two different record types have no common type for the
    // conditional. The vector does not own the records, so both lists must stay unchanged until it
    // has been archived.
    for (int i = 0; i < 101; ++i)
        mixedRoots.push_back(i == 50 ? static_cast<const platform::Archivable *>(&ic7610[i]) : &mixed[i]);
    MemoryBSR reg;
    // One register listed 101 times: the count is right, so only the class can cause the refusal.
    std::vector<const platform::Archivable *> registers(101, &reg);
    // The counts lie right beside accepted ones: 100 falls between 99 and 101, and 102 is one too
    // many. Accepting a range instead of exactly 99 or 101 would fail here.
    const struct {
        const char *what;
        QByteArray data;
    } refused[] = {
        {"100 records", memorySetData(other.mid(0, 100))},
        {"102 records", memorySetData(other + other.mid(0, 1))},
        {"no records", memorySetData(QList<Memory7k3>{})},
        {"the IC-7610's set", memorySetData(ic7610)},
        {"band-stack records", platform::archivedDataWithList(registers)},
        {"one IC-7610 record among them", platform::archivedDataWithList(mixedRoots)},
        {"a single record", platform::archivedData(other[0])},
        {"not an archive", QByteArray("bplist00 nonsense")},
        {"empty", QByteArray()},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(memorySetFromData<Memory7k3>(r.data));
    }
    EXPECT_FALSE(memorySetFromData<Memory7k6>(memorySetData(other))) << "the IC-7610 takes only its own class";
    // The set that Memory7k3 refused loads under its own class, so that refusal was about the
    // class and not the data.
    EXPECT_TRUE(memorySetFromData<Memory7k6>(memorySetData(ic7610)));
}

TEST(IcomMemorySetTest, frequenciesAreCheckedBeforeAWrite)
{
    // Frequencies are in kHz. The lower limit of 30 is allowed and the upper limit is not:
    // 59999.999 passes under 60000, but 60000 itself does not. An empty problem means the channel
    // may be written.
    const struct {
        double a, b;
        bool split, clear;
        double upper;
        bool checkB;
        const char *problem;
    } cases[] = {
        {29.9, 0, false, false, 74800, true, "Check Frequency 1 for memory 12"},
        {29.9, 0, false, true, 74800, true, ""},  // an empty channel passes
        {30.0, 0, false, false, 74800, true, ""},
        {74799.999, 0, false, false, 74800, true, ""},
        {74800, 0, false, false, 74800, true, "Check Frequency 1 for memory 12"},
        {59999.999, 0, false, false, 60000, true, ""},
        {60000, 0, false, false, 60000, true, "Check Frequency 1 for memory 12"},
        {7000, 0, true, false, 74800, true, "Check Frequency 2 for memory 12"},
        {7000, 0, false, false, 74800, true, ""},  // without split B is not looked at
        {7000, 0, true, false, 60000, false, ""},  // the IC-7610's write of changed channels
        {7000, 80000, true, false, 74800, true, "Check Frequency 2 for memory 12"},
    };
    // For 7000 and 0 with split on, frequency 1 lies within the limits and frequency 2 is below
    // 30, so the message names frequency 2. With checkB off the same record passes.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " split " << c.split << " clear " << c.clear);
        // One record type serves for both upper limits, because the limit comes in as an argument
        // and not from the type.
        Memory7k3 m;
        m.channel = 12;
        m.frequencyA = c.a;
        m.frequencyB = c.b;
        m.split = c.split;
        m.isClear = c.clear;
        // A null QString and an empty one compare equal, so either can stand for no problem.
        EXPECT_EQ(memoryFrequencyProblem(m, c.upper, c.checkB), QString::fromLatin1(c.problem));
    }
}

} // namespace
} // namespace tvk::rig::memories
