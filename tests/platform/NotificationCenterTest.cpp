/*
 * Registers handlers on a center, posts to them from the main thread and from workers, and checks
 * which ones run, in what order and on which thread. Every test builds its own center and shares
 * only the notification name. A plain post has run its handlers by the time it returns, so results
 * are read straight after it, or after joining the worker that posted. A post handed to the main
 * thread has to be waited for instead.
 */
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "support/TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using tvk::platform::NotificationCenter;

namespace {
const QString kName = QStringLiteral("TestNotification");
}

TEST(NotificationCenter, DeliversInOrderWithObject)
{
    NotificationCenter center;
    QObject a, b;
    QStringList seen;
    center.addObserver(&a, kName, [&](const QVariant &v) { seen << "a:" + v.toString(); });
    center.addObserver(&b, kName, [&](const QVariant &v) { seen << "b:" + v.toString(); });
    center.addObserver(&b, QStringLiteral("Other"), [&](const QVariant &) { seen << "other"; });
    center.post(kName, QStringLiteral("x"));
    center.post(kName);
    // A post without a value reaches handlers as an invalid QVariant, whose text is empty, hence
    // "a:" and "b:". The "Other" handler stays silent although it shares its owner with one that
    // runs.
    EXPECT_EQ(seen, (QStringList{"a:x", "b:x", "a:", "b:"}));
}

TEST(NotificationCenter, ObserverGoneWithItsOwner)
{
    NotificationCenter center;
    int calls = 0;
    {
        QObject owner;
        center.addObserver(&owner, kName, [&](const QVariant &) { ++calls; });
        center.post(kName);
        EXPECT_EQ(center.observerCount(kName), 1);
    }
    center.post(kName);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(kName), 0);
}

TEST(NotificationCenter, RemoveByOwnerAndNameAndDuringDelivery)
{
    NotificationCenter center;
    QObject owner;
    int first = 0, second = 0;
    // Captured by reference: the first handler is registered before the second has an id, and
    // reads the real one only when the post runs.
    NotificationCenter::ObserverId secondId = 0;
    center.addObserver(&owner, kName, [&](const QVariant &) {
        ++first;
        center.removeObserver(secondId);  // removing a later observer inside a delivery
    });
    secondId = center.addObserver(&owner, kName, [&](const QVariant &) { ++second; });
    center.post(kName);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    center.removeObserver(&owner, kName);
    center.post(kName);
    EXPECT_EQ(first, 1);
}

TEST(NotificationCenter, PostFromWorkerThreadRunsOnPosterThread)
{
    NotificationCenter center;
    QObject owner;
    std::atomic<int> calls{0};
    std::thread::id deliveredOn;
    center.addObserver(&owner, kName, [&](const QVariant &v) {
        deliveredOn = std::this_thread::get_id();
        calls += v.toInt();
    });
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            center.post(kName, 1);
    });
    // Taken before the join, since a joined std::thread no longer has the id of the thread it ran.
    const auto workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(calls.load(), 100);
    EXPECT_EQ(deliveredOn, workerId);
}

TEST(NotificationCenter, PostOnMainHopsToMainThread)
{
    NotificationCenter center;
    QObject owner;
    bool onMain = false;
    std::atomic<bool> got{false};
    center.addObserver(&owner, kName, [&](const QVariant &) {
        onMain = tvk::platform::isMainThread();
        got = true;
    });
    std::thread worker([&] { center.postOnMain(kName); });
    worker.join();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return got.load(); }));
    EXPECT_TRUE(onMain);
}

TEST(NotificationCenter, RemovalWaitsForDeliveryInProgress)
{
    // Once removeObserver returns, the handler never runs again, even when a
    // worker is posting at the same moment.
    NotificationCenter center;
    auto owner = std::make_unique<QObject>();
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<bool> stop{false};
    center.addObserver(owner.get(), kName, [&](const QVariant &) {
        if (removed)
            ++callsAfterRemoval;
        // Stretches each delivery, so that the removal is likely to land while one is running.
        QThread::usleep(50);
    });
    std::thread worker([&] {
        while (!stop)
            center.post(kName);
    });
    QThread::msleep(5);
    center.removeObserver(owner.get());
    // Set only once removeObserver has returned, so calls that began before or during the removal
    // are not counted. The worker keeps posting for another 5 ms to give a late call its chance.
    removed = true;
    QThread::msleep(5);
    stop = true;
    worker.join();
    EXPECT_EQ(callsAfterRemoval.load(), 0);
}
