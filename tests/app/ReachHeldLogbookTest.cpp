// A write the operator starts from the logging window while another program
// holds the logbook for a moment: the window goes on drawing and its timers
// run while the write waits, and the write lands once the file is free.
#include "ReachFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <sqlite3.h>

#include <thread>

namespace tvk::test::reach {

TEST_F(ReachProgram, AWriteFromTheWindowWaitsForAHeldLogbookWithTheWindowGoing)
{
    w->askYes = [](const QString &, const QString &) { return true; };
    select("BB1BB");
    ASSERT_EQ(w->selectedQsos().size(), 1);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    sqlite3_busy_timeout(holder, 30000);  // the window may still be reading the table
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other program lets go after 1.5 s, on a thread of its own.
    std::thread other([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    clock.start(20);
    choose("menuQslMarkAsRequested");
    longestGap = std::max(longestGap, sinceTick.elapsed());
    clock.stop();
    other.join();
    sqlite3_close(holder);
    EXPECT_GT(ticks, 20) << "the window's timers stopped while the write waited";
    EXPECT_LT(longestGap, 1000) << "the window stood still " << longestGap << " ms";
    EXPECT_EQ(column("BB1BB", "qsl"), "Q");
}

} // namespace tvk::test::reach
