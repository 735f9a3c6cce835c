// The process runs on UTC, yet the machine's own zone stays known.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <ctime>
#include <optional>

#include "platform/Process.h"
#include "support/TestSupport.h"

namespace {

// Restores the zone environment of the test process afterwards.
class MachineZone : public ::testing::Test {
protected:
    void SetUp() override { m_zone.emplace(); }
    void TearDown() override
    {
        m_zone.reset();
        tvk::platform::applyProcessTimeZone(false);
    }
    std::optional<tvk::test::SavedTimeZone> m_zone;
};

TEST_F(MachineZone, IsRecordedBeforeTheProcessGoesToUtcAndSurvivesALaterCall)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    tvk::platform::applyProcessTimeZone(false);
    EXPECT_EQ(QTimeZone::systemTimeZone().id(), QByteArray("UTC"));
    EXPECT_EQ(tvk::platform::machineTimeZone().id(), QByteArray("Europe/Berlin"));
    // Called again (as each test fixture does), the process's own UTC is not
    // taken for the machine's zone.
    tvk::platform::applyProcessTimeZone(false);
    EXPECT_EQ(tvk::platform::machineTimeZone().id(), QByteArray("Europe/Berlin"));
    const QDateTime summerNoonUtc(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(summerNoonUtc.toTimeZone(tvk::platform::machineTimeZone()).time(), QTime(14, 0));
}

TEST_F(MachineZone, WithLocalTimeTheProcessKeepsTheMachineZone)
{
    qputenv("TZ", "America/New_York");
    tzset();
    tvk::platform::applyProcessTimeZone(true);
    EXPECT_EQ(tvk::platform::machineTimeZone().id(), QByteArray("America/New_York"));
    EXPECT_EQ(QTimeZone::systemTimeZone().id(), QByteArray("America/New_York"));
}

} // namespace
