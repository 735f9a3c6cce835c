// A module's finished tables reach the windows on the main thread, as
// snapshots nobody changes afterwards, from whichever thread counted them.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QThread>

#include <atomic>
#include <thread>

#include "contest/framework/ModuleSignals.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

struct PostedTable {
    QString name;
    QVariant object;
};

TEST(ModuleSignals, EachTableGoesUnderItsNameWithItsSnapshot)
{
    QList<PostedTable> posted;
    // The poster given here takes the place of the notification centre and runs within the call,
    // so the list can be read right after the last post.
    const ModuleSignals signalsUnderTest([&](const QString &name, const QVariant &object) { posted.append({name, object}); });
    auto stats = std::make_shared<const StatTable>(StatTable{{QStringLiteral("20m:"), qint64(3)}});
    signalsUnderTest.statCountFinished(stats);
    MultiRows rows(1);
    rows[0].entry = QStringLiteral("DL:");
    // Each number gets its own snapshot, copied from the same rows.
    for (int n : {1, 2, 3})
        signalsUnderTest.multiCountFinished(n, std::make_shared<const MultiRows>(rows));
    signalsUnderTest.multiCountFinished(4, std::make_shared<const MultiRows>(rows));  // no such window: dropped

    // Five calls, four posts: the statistics and the tables 1 to 3. The check also guards the
    // indexes used below.
    ASSERT_EQ(posted.size(), 4);
    EXPECT_EQ(posted[0].name, QStringLiteral("StatCountFinished"));
    // Compares the pointers: the receiver gets the very table that was handed in, not an equal
    // copy.
    EXPECT_EQ(posted[0].object.value<StatTableSnapshot>(), stats);
    EXPECT_EQ(posted[1].name, QStringLiteral("Multi1CountFinished"));
    EXPECT_EQ(posted[2].name, QStringLiteral("Multi2CountFinished"));
    EXPECT_EQ(posted[3].name, QStringLiteral("Multi3CountFinished"));
    const auto third = posted[3].object.value<MultiRowsSnapshot>();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->first().entry, QStringLiteral("DL:"));
}

TEST(ModuleSignals, ATableCountedOnAWorkerArrivesOnTheMainThread)
{
    QObject owner;
    std::atomic<bool> onMain{false};
    StatTableSnapshot received;
    tvk::platform::NotificationCenter::defaultCenter().addObserver(
        &owner, QStringLiteral("StatCountFinished"), [&](const QVariant &object) {
            // Set before the table is stored, so the flag is already valid when the wait below
            // sees a table.
            onMain = QThread::currentThread() == qApp->thread();
            received = object.value<StatTableSnapshot>();
        });
    // Built without a poster, so the tables go to the default notification centre, where the
    // observer above listens.
    const ModuleSignals program;
    auto table = std::make_shared<const StatTable>(StatTable{{QStringLiteral("Total:"), qint64(7)}});
    std::thread worker([&] { program.statCountFinished(table); });
    // The join only shows that the post was made. The observer may run later on the main thread,
    // hence the wait that follows.
    worker.join();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return received != nullptr; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(received->first().at(1).toLongLong(), 7);
}

} // namespace
