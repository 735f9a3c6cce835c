// The IC-705's memory, band-stack and edge runs on the deterministic clock:
// wire order, gaps of at least the pacing, the poll held for the whole run
// and, after an edge write, three seconds longer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "rig/core/RecordingSendQueue.h"
#include "rig/core/Scheduler.h"
#include "rig/memories/Ic705MemoryBook.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/Ic705MemoryManager.h"
#include "rig/memories/ui/Ic705MemoryTable.h"
#include "rig/memories/ui/Ic705StackEdgeEditors.h"

namespace tvk::rig::memories::ic705 {
namespace {

using PacedQueue = rigtest::RecordingSendQueue;

// The body of a frame, as upper-case hex.
QString hex(const QByteArray &f) { return QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' ').toUpper()); }

// One read run: its pacing in milliseconds, the exact number of frames it must send, and the
// bodies of its first and last frame, spelled as hex() spells them.
struct RunCase {
    const char *name;
    int paceMs;
    int frames;
    const char *first, *last;
};

TEST(Ic705RunPacingTest, runsKeepOrderPacingAndThePoll)
{
    // The counts follow from the first and last frames: channels 00 to 99 of group 4, 15 times 3
    // registers (01 01 to 15 03) and 17 times 4 edges (01 01 to 17 04), so 100, 45 and 68.
    for (const RunCase c : {RunCase{"memories", 50, 100, "1A 00 00 04 00 00", "1A 00 00 04 00 99"},
                            RunCase{"calls", 50, 4, "1A 00 01 00 00 00", "1A 00 01 00 00 03"},
                            RunCase{"registers", 50, 45, "1A 01 01 01", "1A 01 15 03"},
                            RunCase{"edges", 30, 68, "27 1E 01 01", "27 1E 17 04"}}) {
        SCOPED_TRACE(c.name);
        ManualScheduler clock;
        PacedQueue queue(clock);
        IcomRunScheduler runs(queue, clock);
        Ic705MemoryBook book;
        Ic705MemoryManager mgr(queue, runs, book);
        Ic705BandStackEditor bsr(queue, runs, book);
        Ic705EdgeEditor edges(queue, runs, book, clock);
        const QString name = QString::fromLatin1(c.name);
        if (name == u"memories") {
            mgr.setGroup(4);
            mgr.readFromRadio();
        } else if (name == u"calls") {
            mgr.showCallChannels();
            mgr.readFromRadio();
        } else if (name == u"registers") {
            bsr.readFromRadio();
        } else {
            edges.readFromRadio();
        }
        // Two pacing steps more than the frames need, then the settle time: for the memories 50 *
        // 102 ms plus kSettleMs. A run that sent one frame too many has room to show it.
        clock.advance(c.paceMs * (c.frames + 2) + IcomRunScheduler::kSettleMs);
        ASSERT_EQ(int(queue.sent.size()), c.frames);
        EXPECT_EQ(hex(queue.sent.front().frame), QLatin1String(c.first));
        EXPECT_EQ(hex(queue.sent.back().frame), QLatin1String(c.last));
        for (size_t i = 1; i < queue.sent.size(); ++i) {
            ASSERT_GE(queue.sent[i].at - queue.sent[i - 1].at, c.paceMs);
            ASSERT_TRUE(queue.sent[i].pollHeld);
        }
        EXPECT_FALSE(queue.isPollBroken());
    }
}

TEST(Ic705RunPacingTest, edgeWritesSendSetPairsAndKeepThePollQuietThreeSeconds)
{
    ManualScheduler clock;
    PacedQueue queue(clock);
    IcomRunScheduler runs(queue, clock);
    Ic705MemoryBook book;
    Ic705EdgeEditor edges(queue, runs, book, clock);
    // The values are kHz in pairs of low and high. Index 1 is 02 on the wire and index 16 is 17.
    // Pairs of zeros are not sent, nor is 1900 to 20, so two frames remain.
    book.edges()[1].frequencyArray = {1810, 1840, 0, 0, 1900, 20, 0, 0};  // pair 3: high edge not set
    book.edges()[16].frequencyArray = {0, 0, 0, 0, 0, 0, 432000, 434000};
    edges.writeToRadio(false);
    // Steps of one millisecond stop the loop at the exact time the run ends, which the equality
    // check on kSettleMs needs.
    while (runs.busy())
        clock.advance(1);
    const qint64 ended = clock.nowMs();
    ASSERT_EQ(queue.sent.size(), 2u);
    // A frequency goes out as ten BCD digits of hertz, lowest pair first: 1810 kHz is 0001810000
    // Hz, hence 00 00 81 01 00.
    EXPECT_EQ(hex(queue.sent[0].frame), QStringLiteral("27 1E 02 01 00 00 81 01 00 00 00 84 01 00"));
    EXPECT_EQ(hex(queue.sent[1].frame), QStringLiteral("27 1E 17 04 00 00 00 32 04 00 00 00 34 04"));
    EXPECT_EQ(ended - queue.sent.back().at, IcomRunScheduler::kSettleMs);
    EXPECT_TRUE(queue.isPollBroken()) << "the run has ended, the quiet period not";
    // First 10 ms short of the quiet period, then 20 ms on, so the poll is looked at on both sides
    // of its end.
    clock.advance(Ic705EdgeEditor::kQuietAfterWriteMs - 10);
    EXPECT_TRUE(queue.isPollBroken());
    clock.advance(20);
    EXPECT_FALSE(queue.isPollBroken());
}

TEST(Ic705RunPacingTest, aWriteMarksOnlyWhatTheRadioDidNotTake)
{
    ManualScheduler clock;
    PacedQueue queue(clock);
    IcomRunScheduler runs(queue, clock);
    Ic705MemoryBook book;
    Ic705MemoryManager mgr(queue, runs, book);
    mgr.setAlertsShown(false);
    for (int ch : {2, 5, 9}) {
        Memory9k7 &m = book.groupList()[ch];
        m.isClear = false;
        m.frequencyA = 145500.0 + ch;
        m.hasChanged = true;
    }
    book.groupList()[9].filterA = -1;  // an import's "FIL2": no filter code
    // Row 9 cannot be encoded: it is named in the alert and left out, while rows 2 and 5 still go
    // out.
    mgr.writeChanged();
    EXPECT_TRUE(mgr.lastAlert().contains(QStringLiteral("row 9")));
    clock.advance(50);
    // Acknowledgements are matched with the frames in sending order, so this one belongs to
    // channel 2 and the refusal below to channel 5.
    runs.noteAck(true);
    clock.advance(50);
    runs.noteAck(false);
    clock.advance(IcomRunScheduler::kSettleMs + 50);
    ASSERT_EQ(queue.sent.size(), 2u);
    EXPECT_FALSE(book.groupList()[2].hasChanged);
    EXPECT_TRUE(book.groupList()[5].hasChanged) << "answered FA";
    EXPECT_TRUE(book.groupList()[9].hasChanged) << "never sent";
    // The total counts the frames sent, so row 9 is not in it, and a refusal counts as an answer.
    EXPECT_TRUE(mgr.statusLabel()->text().startsWith(QStringLiteral("2 of 2 answered; 1 refused")))
        << mgr.statusLabel()->text().toStdString();
}

} // namespace
} // namespace tvk::rig::memories::ic705
