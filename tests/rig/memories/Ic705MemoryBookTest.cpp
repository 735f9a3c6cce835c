// What the IC-705's lists take: replies routed by the selector flag, and the
// set files' gate (counts, element classes, 6 → 8 edge padding).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

#include "rig/memories/Ic705MemoryBook.h"

namespace tvk::rig::memories::ic705 {
namespace {

// Each record gets its own channel and frequency, and all share group 42, so the tests can tell
// whether loading keeps the stored numbers.
QList<Memory9k7> records(int count)
{
    QList<Memory9k7> l;
    for (int i = 0; i < count; ++i) {
        Memory9k7 m;
        m.isClear = false;
        m.channel = i;
        m.group = 42;
        m.frequencyA = 145000.0 + i;
        l << m;
    }
    return l;
}

// `numbers` sets the length of each range's frequency list. The label is a dummy that loading must
// replace, and 7000 in the first place shows that existing values survive the padding.
QList<ScopeFixedEdges> edges(int count, int numbers)
{
    QList<ScopeFixedEdges> l;
    for (int i = 0; i < count; ++i) {
        ScopeFixedEdges e;
        e.band = QStringLiteral("old label");
        e.frequencyArray = QList<double>(numbers, 0.0);
        e.frequencyArray[0] = 7000.0;
        l << e;
    }
    return l;
}

// A list of `count` records with a stranger (a band-stack record of another
// radio) at `at`.
QByteArray mixed(int count, int at)
{
    const QList<Memory9k7> l = records(count);
    // The roots are plain pointers to this record and into the list, so both have to live until
    // the archive has been written.
    MemoryBSR stranger;
    std::vector<const platform::Archivable *> roots;
    for (int i = 0; i < count; ++i)
        roots.push_back(i == at ? static_cast<const platform::Archivable *>(&stranger) : &l[i]);
    return platform::archivedDataWithList(roots);
}

TEST(Ic705MemoryBookTest, memorySetsLoadOnlyWithTheRightCountAndClass)
{
    struct Case {
        QByteArray data;
        int expected;
        bool loads;
    };
    // 100 is a group's list and 4 the call channels. Each set is refused where the other is
    // expected, and one foreign record is enough to refuse the file, whether first, last or in
    // between.
    for (const Case &c : {Case{memoryListData(records(100)), 100, true}, Case{memoryListData(records(4)), 4, true},
                          Case{memoryListData(records(100)), 4, false}, Case{memoryListData(records(4)), 100, false},
                          Case{memoryListData(records(99)), 100, false}, Case{mixed(100, 0), 100, false},
                          Case{mixed(100, 57), 100, false}, Case{mixed(4, 3), 4, false},
                          Case{QByteArray("junk"), 100, false}, Case{QByteArray(), 4, false}}) {
        const auto list = memoryListFromData(c.data, c.expected);
        // Asserted, not just expected, because the lines below look into the list.
        ASSERT_EQ(list.has_value(), c.loads);
        if (!list)
            continue;
        EXPECT_EQ(list->size(), c.expected);
        // Loaded records are marked and keep their stored group and channel.
        EXPECT_TRUE(list->last().hasChanged);
        EXPECT_EQ(list->last().group, 42);
        EXPECT_EQ(list->last().channel, c.expected - 1);
    }
}

TEST(Ic705MemoryBookTest, registerAndEdgeSets)
{
    const auto regs = registerListFromData(memoryListData(records(45)));
    ASSERT_TRUE(regs);
    // 15 bands with three registers each make 45 rows, so row 44 is the third register of the last
    // band. The label comes from the row number and not from the file.
    EXPECT_EQ((*regs)[44].name, QStringLiteral("GENE 3:"));  // relabelled by its row
    EXPECT_FALSE(registerListFromData(memoryListData(records(44))));
    EXPECT_FALSE(registerListFromData(mixed(45, 30)));

    struct Case {
        int count, numbers;
        bool loads;
    };
    // Exactly 17 ranges are needed, with 8 numbers each (four pairs of low and high) or 6 (three
    // pairs). The 7 is refused although it lies between the two.
    for (const Case c : {Case{17, 8, true}, Case{17, 6, true}, Case{17, 7, false}, Case{17, 10, false},
                         Case{16, 8, false}, Case{13, 6, false}, Case{18, 8, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(c.count).arg(c.numbers).toStdString());
        const auto list = edgeListFromData(edgeListData(edges(c.count, c.numbers)));
        ASSERT_EQ(list.has_value(), c.loads);
        if (!list)
            continue;
        // Six numbers come out as eight, so code behind the gate can use the fourth pair without
        // checking the length.
        for (const ScopeFixedEdges &e : *list)
            EXPECT_EQ(e.frequencyArray.size(), 8);
        EXPECT_DOUBLE_EQ(list->first().frequencyArray[0], 7000.0);
        EXPECT_EQ(list->first().band, QStringLiteral("300 – 1.600:"));
    }
    // One range of the wrong length anywhere refuses the whole file.
    QList<ScopeFixedEdges> oneBad = edges(17, 8);
    oneBad[9].frequencyArray.removeLast();
    EXPECT_FALSE(edgeListFromData(edgeListData(oneBad)));
    QList<ScopeFixedEdges> negative = edges(17, 8);
    // A single negative frequency is enough to refuse the file, even though all lengths are right.
    negative[3].frequencyArray[2] = -5.0;
    EXPECT_FALSE(edgeListFromData(edgeListData(negative)));
    // Records of another class in an edge file.
    EXPECT_FALSE(edgeListFromData(memoryListData(records(17))));
}

TEST(Ic705MemoryBookTest, repliesGoToTheListsOrToThePanel)
{
    Ic705MemoryBook book;
    QSignalSpy arrived(&book, &Ic705MemoryBook::memoryArrived);
    QSignalSpy panel(&book, &Ic705MemoryBook::memoryForControls);
    QSignalSpy dropped(&book, &Ic705MemoryBook::memoryDropped);
    // Builds the shortest reply, 7 bytes: command, group and channel in BCD, and FF for a blank
    // memory. Group 100 becomes 01 00 and channel 99 becomes 00 99.
    const auto reply = [](int group, int channel) {
        return QByteArray("\x1A\x00", 2) + char(group / 100) + char(((group % 100 / 10) << 4) | group % 10) +
               char(0) + char(((channel / 10) << 4) | channel % 10) + char(0xFF);
    };
    EXPECT_TRUE(book.gotMemory(reply(5, 99)));
    EXPECT_FALSE(book.gotMemory(reply(5, 98) + QByteArray(23, '\0'))) << "cut short: no answer";
    book.gotMemory(reply(100, 3));
    book.gotMemory(reply(100, 4));  // no fifth call channel
    // The two are 5/99 and 100/3. Call channel 4 counts as dropped, whereas the reply that was cut
    // short is in neither count: it was not taken as a reply at all.
    EXPECT_EQ(arrived.count(), 2);
    EXPECT_EQ(dropped.count(), 1);
    // Group 100 is the call channels and goes to a list of its own; the channel number is the
    // index in either list.
    EXPECT_EQ(book.groupList()[99].group, 5);
    EXPECT_EQ(book.callList()[3].group, 100);
    book.setSelectMemoryPushed(true);
    // With the selector flag set, the reply goes to the panel and the lists' signal stays at 2.
    book.gotMemory(reply(5, 1));
    EXPECT_EQ(panel.count(), 1);
    EXPECT_EQ(arrived.count(), 2);
    // A selector used while the manager reads does not take the manager's replies.
    book.setManagerReading(true);
    book.gotMemory(reply(5, 2));
    EXPECT_EQ(panel.count(), 1);
    EXPECT_EQ(arrived.count(), 3);

    // Range 17 is row 16, and edge 2 is the second pair, numbers 2 and 3. The frequencies are BCD
    // with the lowest byte first: 00 00 00 30 04 reads 0430000000 Hz, or 430000 kHz.
    book.gotEdges(QByteArray::fromHex("271E170200000030040000007004"));
    EXPECT_DOUBLE_EQ(book.edges()[16].frequencyArray[2], 430000.0);
    EXPECT_DOUBLE_EQ(book.edges()[16].frequencyArray[3], 470000.0);
    // The labels are there from the start, before any register has been read.
    EXPECT_EQ(book.registers()[0].name, QStringLiteral("160m 1:"));
}

} // namespace
} // namespace tvk::rig::memories::ic705
