/*
 * Exercises the serial queue, the concurrent pool, the hand-over of work to the main thread and
 * the drain that waits for every queue. Jobs write to locals of the test by reference, so each
 * test first waits for them, through sync, the queue's destructor, waitForDone, drainQueues or a
 * polled flag, and then checks the results. Work meant for the main thread gets its turn while
 * that thread sits in waitUntil or drainQueues.
 */
#include "platform/Queues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

using namespace tvk::platform;

TEST(SerialQueue, RunsTasksInOrderOneAtATime)
{
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        SerialQueue q("test");
        for (int i = 0; i < 200; ++i)
            q.async([&, i] {
                // The count passes 1 only when two tasks are in this body at once.
                if (++running > 1)
                    overlapped = true;
                order.push_back(i);
                --running;
            });
        int seen = -1;
        // The sync job queues behind the 200 async ones, so it sees the full size; seen is set
        // before sync returns.
        q.sync([&] { seen = static_cast<int>(order.size()); });
        EXPECT_EQ(seen, 200);
    }
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, SyncFromTheQueueItselfRunsInline)
{
    SerialQueue q("test");
    bool inner = false;
    q.sync([&] {
        EXPECT_TRUE(q.isCurrent());
        // Queued instead of run inline, this inner job would wait behind the very job that is
        // waiting for it.
        q.sync([&] { inner = true; });
    });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(q.isCurrent());
}

TEST(SerialQueue, DestructionRunsWhatIsQueued)
{
    std::atomic<int> n{0};
    {
        // Nothing waits inside this block: the queue's destructor alone brings the count to 50.
        SerialQueue q("test");
        for (int i = 0; i < 50; ++i)
            q.async([&] { ++n; });
    }
    EXPECT_EQ(n.load(), 50);
}

TEST(ConcurrentQueue, RunsEverythingAndWaits)
{
    std::atomic<int> n{0};
    ConcurrentQueue q("pool", 4);
    for (int i = 0; i < 100; ++i)
        q.async([&] { ++n; });
    q.waitForDone();
    EXPECT_EQ(n.load(), 100);
}

TEST(RunOnMain, QueuedFromWorkerAndAlwaysAsynchronous)
{
    std::atomic<bool> ran{false};
    bool onMain = false;
    SerialQueue q("worker");
    q.async([&] {
        runOnMain([&] {
            // Written before the atomic flag, so whoever sees ran as true also sees this plain
            // bool.
            onMain = isMainThread();
            ran = true;
        });
    });
    ASSERT_TRUE(tvk::test::waitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);

    bool later = false;
    runOnMain([&] { later = true; });
    EXPECT_FALSE(later);  // not inline, even on the main thread
    ASSERT_TRUE(tvk::test::waitUntil([&] { return later; }));

    // A worker waits for the main thread while the main thread keeps its loop running.
    std::atomic<int> value{0};
    std::atomic<bool> back{false};
    q.async([&] {
        // The worker stays blocked until the main thread has run this, so value is set before
        // back; -1 would betray the wrong thread.
        runOnMainSync([&] { value = isMainThread() ? 7 : -1; });
        back = true;
    });
    ASSERT_TRUE(tvk::test::waitUntil([&] { return back.load(); }));
    EXPECT_EQ(value.load(), 7);
}

// At quit every queue finishes what it holds before the services its jobs
// use go away; a job waiting for the main thread is served meanwhile, and one
// that hangs does not hold the quit past the limit.
TEST(DrainQueues, WaitsForChainedJobsAndServesTheirCallsToTheMainThread)
{
    std::atomic<int> done{0};
    bool mainCallRan = false;
    {
        SerialQueue first("first");
        ConcurrentQueue pool("pool", 2);
        SerialQueue last("last");
        first.async([&] {
            // Each job queues the next from inside itself, so work turns up on a queue that was
            // idle when the drain began.
            pool.async([&] {
                last.async([&] {
                    runOnMainSync([&] { mainCallRan = isMainThread(); });
                    ++done;
                });
                ++done;
            });
            ++done;
        });
        EXPECT_TRUE(drainQueues(std::chrono::seconds(120)));
        EXPECT_EQ(done.load(), 3);
        EXPECT_TRUE(mainCallRan);
    }

    SerialQueue stuck("stuck");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    stuck.async([released] { released.wait(); });
    EXPECT_FALSE(drainQueues(std::chrono::milliseconds(200)));
    // Without this the queue's destructor, which finishes what is queued, would wait forever.
    release.set_value();
    EXPECT_TRUE(drainQueues(std::chrono::seconds(120)));
}
