// The texts whole-log readers make once per read: the local wall clock of
// UTC times must be the zone's own, through changes of the offset too.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTime>

#include "logbook/RowTexts.h"
#include "support/TestSupport.h"

namespace {

// Puts the process on a zone for one test and back afterwards.
class ZoneOfTheProcess : public ::testing::Test {
protected:
    static void use(const char *zone) { tvk::test::SavedTimeZone::use(zone); }

private:
    tvk::test::SavedTimeZone m_saved;
};

TEST_F(ZoneOfTheProcess, LocalWallClockIsTheZonesAcrossOffsetChanges)
{
    struct Case {
        const char *zone;
        const char *utcStart;  // a little before a change of the offset
    };
    const Case cases[] = {
        {"UTC", "2024-03-31 00:00:00"},
        {"Europe/Berlin", "2024-03-31 00:00:00"},          // summer time starts at 01:00 UTC
        {"Europe/Berlin", "2024-10-27 00:00:00"},          // and ends at 01:00 UTC
        {"America/New_York", "2024-11-03 05:00:00"},       // ends at 06:00 UTC, the day moves back
        {"Australia/Lord_Howe", "2024-04-06 14:00:00"},    // half an hour, at 15:00 UTC
        {"Asia/Kathmandu", "2024-12-31 17:00:00"},         // +05:45, the date changes at 18:15 UTC
        {"Asia/Kathmandu", "1985-12-31 17:00:00"},         // +05:30 to +05:45 at 18:30 UTC
        {"America/St_Johns", "2024-03-10 04:00:00"},       // -03:30 to -02:30 at 05:30 UTC
        {"Pacific/Chatham", "2024-09-28 13:00:00"},        // +12:45 to +13:45 at 14:00 UTC
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        SCOPED_TRACE(c.utcStart);
        use(c.zone);
        tvk::logbook::LocalTimes local;
        const QDateTime start = QDateTime::fromString(QLatin1String(c.utcStart), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime first(start.date(), start.time(), Qt::UTC);
        ASSERT_TRUE(first.isValid());
        // Three hours in steps of 7 s, then the same times backwards (a read
        // in another order), so that every hour is entered from both sides.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i <= 3 * 3600 / 7; ++i) {
                const int step = pass == 0 ? i : 3 * 3600 / 7 - i;
                const QDateTime utc = first.addSecs(qint64(step) * 7);
                const QDateTime expected = utc.toLocalTime();
                const tvk::logbook::LocalTimes::WallClock got = local.localOf(utc);
                ASSERT_EQ(got.date, expected.date()) << qPrintable(utc.toString(Qt::ISODate));
                ASSERT_EQ(got.time, expected.time()) << qPrintable(utc.toString(Qt::ISODate));
            }
        }
    }
}

TEST(DisplayTexts, TimesOfTheDayAsHoursMinutesAndSeconds)
{
    tvk::logbook::DisplayTexts texts(tvk::logbook::DateStyle::Short, QLocale::c());
    const struct {
        QTime time;
        const char *text;
    } cases[] = {
        {QTime(0, 0, 0), "00:00:00"},
        {QTime(9, 5, 7), "09:05:07"},
        {QTime(23, 59, 59), "23:59:59"},
        {QTime(12, 0, 0, 999), "12:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts.hhmmssOf(c.time), QLatin1String(c.text));
    EXPECT_EQ(texts.hhmmssOf(QTime()), QTime().toString(QStringLiteral("HH:mm:ss")));
    // A long read: the texts come from the tables of the hours, the same again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < 86400; s += 37) {
            const QTime t = QTime(0, 0).addSecs(s);
            ASSERT_EQ(texts.hhmmssOf(t), t.toString(QStringLiteral("HH:mm:ss"))) << s;
        }
    }
    for (const auto &c : cases)
        EXPECT_EQ(texts.hhmmssOf(c.time), QLatin1String(c.text));
}

} // namespace
