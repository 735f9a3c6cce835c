// The run scheduler on the deterministic clock: the frames of each run leave
// in order at no less than the pacing, the poll stays held for every run
// until the last has ended, and the answers are counted.
#include <gtest/gtest.h>

#include "rig/core/RecordingSendQueue.h"
#include "rig/core/Scheduler.h"
#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::memories {
namespace {

using RecordingQueue = rigtest::RecordingSendQueue;

QByteArray readFrame(int channel)
{
    return QByteArray::fromHex("FEFE94E01A00") + char(channel / 100) + char(((channel % 100) / 10) << 4 | channel % 10)
           + char(0xFD);
}

IcomRun readRun(int from, int to, int pace, std::optional<IcomRunResult> *result)
{
    IcomRun run;
    run.title = QStringLiteral("Reading memory contents ...");
    run.paceMs = pace;
    for (int c = from; c <= to; ++c)
        run.frames << readFrame(c);
    run.finished = [result](const IcomRunResult &r) { *result = r; };
    return run;
}

TEST(IcomRunSchedulerTest, framesLeaveInOrderAtThePacingWithThePollHeld)
{
    for (int pace : {20, 30, 40, 50, 100}) {
        SCOPED_TRACE(pace);
        ManualScheduler clock;
        RecordingQueue q(clock);
        IcomRunScheduler runs(q, clock);
        std::optional<IcomRunResult> result;
        runs.start(readRun(1, 101, pace, &result));
        EXPECT_TRUE(q.isPollBroken());
        clock.advance(101 * pace + IcomRunScheduler::kSettleMs + 10);
        ASSERT_TRUE(result);
        ASSERT_EQ(q.sent.size(), 101u);
        for (size_t i = 0; i < q.sent.size(); ++i) {
            EXPECT_EQ(q.sent[i].frame, readFrame(int(i) + 1));
            EXPECT_TRUE(q.sent[i].pollHeld);
            if (i) {
                EXPECT_GE(q.sent[i].at - q.sent[i - 1].at, pace);
            }
        }
        EXPECT_EQ(q.sent.back().at - q.sent.front().at, 100 * pace) << "the whole read takes 100 gaps";
        EXPECT_EQ(result->summary(), QStringLiteral("0 of 101 answered"));
        EXPECT_FALSE(q.isPollBroken()) << "released at the end";
    }
}

TEST(IcomRunSchedulerTest, overlappingRunsKeepThePollHeldUntilTheLastEnds)
{
    ManualScheduler clock;
    RecordingQueue q(clock);
    IcomRunScheduler runs(q, clock);
    std::optional<IcomRunResult> first, second;
    runs.start(readRun(1, 3, 20, &first));
    runs.start(readRun(4, 5, 20, &second));
    // Someone else's short pause in between must not end ours.
    q.holdPoll();
    q.releasePoll();
    clock.advance(3 * 20 + IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(q.isPollBroken()) << "the second run still holds it";
    clock.advance(2 * 20 + IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(second);
    EXPECT_FALSE(q.isPollBroken());
    ASSERT_EQ(q.sent.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(q.sent[i].frame, readFrame(i + 1)) << "one run after the other";

    // A run of nothing ends at once and leaves no hold behind.
    std::optional<IcomRunResult> none;
    runs.start(readRun(1, 0, 20, &none));
    clock.advance(1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->total, 0);
    EXPECT_EQ(q.holds, 0);
}

TEST(IcomRunSchedulerTest, answersAreCountedPerFrame)
{
    ManualScheduler clock;
    RecordingQueue q(clock);
    IcomRunScheduler runs(q, clock);

    // Reads: the reply that starts with the request; duplicates and strangers do not count.
    std::optional<IcomRunResult> read;
    runs.start(readRun(1, 4, 20, &read));
    clock.advance(45);  // three requests out
    runs.noteReply(QByteArray::fromHex("1A000001") + QByteArray(10, '\x00'));
    runs.noteReply(QByteArray::fromHex("1A000001") + QByteArray(10, '\x00'));  // duplicated
    runs.noteReply(QByteArray::fromHex("1A000003FF"));
    runs.noteReply(QByteArray::fromHex("1A000004FF"));  // not asked yet
    runs.noteReply(QByteArray::fromHex("1A0000"));      // truncated
    runs.noteAck(true);                                 // not a read's answer
    clock.advance(20 + IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->summary(), QStringLiteral("2 of 4 answered"));
    EXPECT_EQ(read->answeredFrames, QList<bool>({true, false, true, false}));

    // Writes: FB and FA in the order the frames went; FA is kept as refused.
    // (With one missing none could be placed: see the engine's run tests.)
    std::optional<IcomRunResult> write;
    IcomRun w;
    w.kind = IcomRun::Write;
    w.paceMs = 20;
    for (int c = 1; c <= 4; ++c)
        w.frames << readFrame(c);
    QList<int> sent;
    w.sent = [&sent](int i) { sent << i; };
    w.finished = [&write](const IcomRunResult &r) { write = r; };
    runs.start(w);
    runs.noteAck(true);
    runs.noteAck(true);  // more answers than frames out: not ours
    clock.advance(20);
    runs.noteAck(false);
    clock.advance(40);
    runs.noteAck(true);
    runs.noteAck(true);
    clock.advance(100 + IcomRunScheduler::kSettleMs);
    runs.noteAck(true);  // after the run: nobody's
    ASSERT_TRUE(write);
    EXPECT_EQ(sent, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(write->summary(), QStringLiteral("4 of 4 answered"));
    EXPECT_EQ(write->refused, QList<int>({1}));
    EXPECT_TRUE(write->unconfirmed.isEmpty());
}

// Once the engine says what it hands to the link, an FB or FA counts only
// while a frame of the run is out and unanswered, and the run waits (for a
// bounded time) for frames still queued behind others.
TEST(IcomRunSchedulerTest, answersCountOnlyForTheRunsFramesOnTheWire)
{
    ManualScheduler clock;
    RecordingQueue q(clock);
    IcomRunScheduler runs(q, clock);
    const QByteArray poll = QByteArray::fromHex("FEFE94E01A050127FD");
    std::optional<IcomRunResult> write;
    IcomRun w;
    w.kind = IcomRun::Write;
    w.paceMs = 1;
    for (int c = 1; c <= 2; ++c)
        w.frames << readFrame(c);
    w.finished = [&write](const IcomRunResult &r) { write = r; };
    runs.start(w);
    clock.advance(5);  // both queued, behind a poll frame
    runs.noteSent(poll);
    runs.noteAck(false);  // the poll's FA
    runs.noteSent(w.frames[0]);
    runs.noteAck(true);
    // The second frame is still queued when the first settle ends.
    clock.advance(IcomRunScheduler::kSettleMs * 3);
    EXPECT_FALSE(write) << "waits for the frame still queued";
    runs.noteAck(true);  // an answer to nothing of the run's out there
    runs.noteSent(w.frames[1]);
    runs.noteAck(false);
    clock.advance(IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->summary(), QStringLiteral("2 of 2 answered"));
    EXPECT_EQ(write->refused, QList<int>({1}));

    // A later write waits for the frames queued ahead of it: its first frame
    // is queued once nothing has gone out for a while.
    const size_t before = q.sent.size();
    write.reset();
    IcomRun next = w;
    next.finished = [&write](const IcomRunResult &r) { write = r; };
    runs.noteSent(poll);  // the drain is busy with what was queued before
    clock.advance(5);
    runs.start(next);
    for (int i = 0; i < 5; ++i) {
        runs.noteSent(poll);
        clock.advance(10);
    }
    EXPECT_EQ(q.sent.size(), before) << "still frames going out ahead of the run";
    runs.noteAck(false);  // the last of them answers
    clock.advance(IcomRunScheduler::kQuietMs + 5);
    ASSERT_GT(q.sent.size(), before);
    EXPECT_EQ(q.sent[before].frame, w.frames[0]);
    runs.noteSent(w.frames[0]);
    runs.noteAck(true);
    runs.noteSent(w.frames[1]);
    runs.noteAck(true);
    clock.advance(IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->summary(), QStringLiteral("2 of 2 answered"));
    EXPECT_TRUE(write->refused.isEmpty());

    // A frame that never goes out ends the run all the same.
    write.reset();
    IcomRun stuck = w;
    stuck.finished = [&write](const IcomRunResult &r) { write = r; };
    runs.start(stuck);
    clock.advance(IcomRunScheduler::kSettleMs * (IcomRunScheduler::kMaxExtraSettles + 2));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->summary(), QStringLiteral("0 of 2 answered"));
    EXPECT_FALSE(q.isPollBroken());
}

// An idle engine may hand a queued frame to the link at once, inside the
// queueing call: the frame still counts as the run's, and so does its answer.
TEST(IcomRunSchedulerTest, aFrameSentWhileItIsQueuedIsTheRuns)
{
    struct SendingAtOnce : RecordingQueue {
        using RecordingQueue::RecordingQueue;
        IcomRunScheduler *runs = nullptr;
        void addDataToSend(const QByteArray &f) override
        {
            RecordingQueue::addDataToSend(f);
            runs->noteSent(f);
            runs->noteAck(true);
        }
    };
    ManualScheduler clock;
    SendingAtOnce q(clock);
    IcomRunScheduler runs(q, clock);
    q.runs = &runs;
    runs.noteSent(QByteArray::fromHex("FEFE94E003FD"));  // the engine reports what it sends
    clock.advance(IcomRunScheduler::kQuietMs);
    std::optional<IcomRunResult> write;
    IcomRun w;
    w.kind = IcomRun::Write;
    w.paceMs = 50;
    for (int c = 1; c <= 3; ++c)
        w.frames << readFrame(c);
    w.finished = [&write](const IcomRunResult &r) { write = r; };
    runs.start(w);
    clock.advance(3 * 50 + IcomRunScheduler::kSettleMs + 5);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->summary(), QStringLiteral("3 of 3 answered"));
}

// A write run may slow the drain (the IC-9700 takes its memories at 0.1 s);
// the tick is put back at the end, also for a run of no records.
TEST(IcomRunSchedulerTest, aRunsSendTickIsRestoredAtItsEnd)
{
    for (int records : {0, 3}) {
        SCOPED_TRACE(records);
        ManualScheduler clock;
        RecordingQueue q(clock);
        IcomRunScheduler runs(q, clock);
        IcomRun w;
        w.kind = IcomRun::Write;
        w.sendTickMs = 100;
        for (int c = 1; c <= records; ++c)
            w.frames << readFrame(c);
        runs.start(w);
        ASSERT_EQ(q.ticks.size(), 1u);
        EXPECT_EQ(q.ticks[0].second, 100);
        clock.advance(records * 20 + IcomRunScheduler::kSettleMs + 5);
        ASSERT_EQ(q.ticks.size(), 2u);
        EXPECT_EQ(q.ticks[1].second, 0) << "the model's own tick again";
        EXPECT_GE(q.ticks[1].first, q.sent.empty() ? 0 : q.sent.back().at);
    }
    // A read leaves the tick alone.
    ManualScheduler clock;
    RecordingQueue q(clock);
    IcomRunScheduler runs(q, clock);
    std::optional<IcomRunResult> r;
    runs.start(readRun(1, 2, 20, &r));
    clock.advance(1000);
    EXPECT_TRUE(q.ticks.empty());
}

// A write's first frame waits while frames ahead of it are still queued or
// unanswered, and goes all the same once the bound has passed.
TEST(IcomRunSchedulerTest, aWriteWaitsForTheFramesAheadOfItAtMostItsBound)
{
    struct Unsettled : RecordingQueue {
        using RecordingQueue::RecordingQueue;
        int unsettled = 0;
        int unsettledFrames() const override { return unsettled; }
    };
    for (bool settles : {true, false}) {
        SCOPED_TRACE(settles ? "settles" : "never settles");
        ManualScheduler clock;
        Unsettled q(clock);
        IcomRunScheduler runs(q, clock);
        runs.noteSent(QByteArray::fromHex("FEFE94E01A050127FD"));
        q.unsettled = 2;
        IcomRun w;
        w.kind = IcomRun::Write;
        w.frames << readFrame(1);
        runs.start(w);
        clock.advance(300);
        EXPECT_TRUE(q.sent.empty()) << "two frames ahead still unanswered";
        if (settles)
            q.unsettled = 0;
        clock.advance(IcomRunScheduler::kMaxQuietMs);
        ASSERT_EQ(q.sent.size(), 1u);
        if (settles)
            EXPECT_LE(q.sent[0].at, 300 + 2 * IcomRunScheduler::kQuietMs);
        else
            EXPECT_GE(q.sent[0].at, IcomRunScheduler::kMaxQuietMs);
    }
}

} // namespace
} // namespace tvk::rig::memories
