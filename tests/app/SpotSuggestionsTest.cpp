/*
 * Builds a small spot database in a temporary folder, then checks the per-callsign island and
 * manager suggestions read from it by path, and the cutoff date arithmetic.
 */
#include <gtest/gtest.h>

#include "app/SpotSuggestions.h"
#include "logbook/SqliteDb.h"

#include <QTemporaryDir>

using namespace tvk;

TEST(SpotSuggestions, CountsRecentSpotsPerValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dx.db");
    {
        // The inner block ends this connection's lifetime before the lookups are given the same
        // path.
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWriteCreate));
        // The doubled quote is SQL escaping, so the stored call is O'BRIEN.
        ASSERT_TRUE(db.exec("create table iota(callsign text, iota text, spotdate text);"
                            "create table manager(callsign text, manager text, spotdate text);"
                            "insert into iota values('VP8LP','SA-002','2024-05-01'),('VP8LP','SA-002','2024-05-02'),"
                            "('VP8LP','SA-0','2024-05-02'),('VP8LP','AN-001','2020-01-01'),('X1','SA-002','2024-05-02');"
                            "insert into manager values('VP8LP','G3ZAY','2024-05-01'),('VP8LP','G3ZAY','2024-05-03'),"
                            "('VP8LP','G3ZAY','2024-05-04'),('VP8LP','EA1','2024-05-04'),"
                            "('O''BRIEN','K1XX','2024-05-04');"));
    }
    EXPECT_EQ(app::getIotaForCallsign(path, "VP8LP", "2024-01-01"), QStringList{"SA-002 (2)"});
    // The earlier cutoff lets the 2020 row in, yet SA-0 stays out although AN-001 also has just
    // one spot.
    EXPECT_EQ(app::getIotaForCallsign(path, "VP8LP", "1972-01-01"), (QStringList{"SA-002 (2)", "AN-001 (1)"}));
    EXPECT_EQ(app::getManagerForCallsign(path, "VP8LP", "2024-01-01"), QStringList{"G3ZAY (3)"});
    // The call is a value, never part of the statement.
    EXPECT_EQ(app::getManagerForCallsign(path, "O'BRIEN", "1972-01-01"), QStringList{"K1XX (1)"});
    EXPECT_TRUE(app::getIotaForCallsign(dir.filePath("missing.db"), "VP8LP", "1972-01-01").isEmpty());
    // A lookup must not leave a new database file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));

    const QDateTime now(QDate(2024, 5, 15), QTime(10, 0));
    EXPECT_EQ(app::oldestSpotDate(0, now), "1972-01-01");
    // 1209600 seconds are 14 days, so 15 May gives 1 May.
    EXPECT_EQ(app::oldestSpotDate(-1209600, now), "2024-05-01");
}
