// The settings snapshot a module is built with: every row of the log, a NULL
// value as empty text, numbers by their leading integer, and a log that
// cannot be read is a failure, not an empty snapshot.
#include <gtest/gtest.h>

#include "contest/framework/Settings.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "logbook/SqliteDb.h"
#include "platform/Process.h"

using namespace tvk::contest;

namespace {

TEST(ContestSettings, SnapshotOfEveryRow)
{
    tvk::platform::applyProcessTimeZone(false);
    tvk::test::TempContestLog file;
    C_LogModel store(file.path);
    ASSERT_TRUE(store.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("Hawai\u2019i QSO Party")));
    ASSERT_TRUE(store.updatePrefs(QStringLiteral("MyContinentX"), QStringLiteral(" 12abc")));
    ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO prefs (entry, value) VALUES ('Nothing', NULL)")));

    const auto settings = Settings::fromStore(store, StartParameter{QStringLiteral("SSB"), std::nullopt});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->displayName(), QStringLiteral("Hawai\u2019i QSO Party"));
    EXPECT_EQ(settings->integer(QStringLiteral("MyContinentX")), 12);
    EXPECT_TRUE(settings->contains(QStringLiteral("Nothing")));
    EXPECT_EQ(settings->value(QStringLiteral("Nothing")), QLatin1String(""));
    EXPECT_FALSE(settings->value(QStringLiteral("Nothing")).isNull());
    EXPECT_FALSE(settings->contains(QStringLiteral("MyLocator")));
    EXPECT_EQ(settings->value(QStringLiteral("MyLocator")), QLatin1String(""));
    EXPECT_EQ(settings->start().usedMode, QStringLiteral("SSB"));

    // A later change of the log does not reach a snapshot already taken.
    ASSERT_TRUE(store.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("Other")));
    EXPECT_EQ(settings->displayName(), QStringLiteral("Hawai\u2019i QSO Party"));
}

TEST(ContestSettings, AnUnreadableLogGivesNoSnapshot)
{
    tvk::test::LogLines lines;
    tvk::test::TempContestLog file;
    ASSERT_TRUE(QFile::remove(file.path));
    C_LogModel store(file.path);
    EXPECT_FALSE(Settings::fromStore(store));
    EXPECT_FALSE(QFile::exists(file.path));
}

} // namespace
