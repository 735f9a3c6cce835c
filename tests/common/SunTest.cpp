// Sunrise, sunset and the sun's elevation.
//
// Almanac values: the 2023 rise and set minutes published for these cities
// (USNO rise/set tables; the timeanddate.com city tables list the same),
// converted to UTC. The program's approximation is expected within 2 minutes.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>

#include "common/MyCommonFucs.h"

using tvk::common::MyCommonFucs;
using namespace Qt::StringLiterals;

namespace {

constexpr double kRiseSet = -0.8333;

QDateTime atUtc(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

int minutesOf(const QString &hhmm)
{
    return hhmm.left(2).toInt() * 60 + hhmm.mid(2, 2).toInt();
}

int minutesApart(const QString &a, const QString &b)
{
    const int d = std::abs(minutesOf(a) - minutesOf(b)) % 1440;
    return std::min(d, 1440 - d);
}

} // namespace

TEST(Sun, FixedValuesAtBerlin)
{
    const QDateTime day172 = atUtc(2023, 6, 21);
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"JO62QM"_s, kRiseSet, day172, 0), u"0243z");
    EXPECT_EQ(MyCommonFucs::calcSunsetWithLocator(u"JO62QM"_s, kRiseSet, day172, 0), u"1933z");
    // Local display two hours east of UTC: no "z".
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"JO62QM"_s, kRiseSet, day172, 7200), u"0443");
    EXPECT_EQ(MyCommonFucs::calcSunsetWithLocator(u"JO62QM"_s, kRiseSet, day172, 7200), u"2133");
}

TEST(Sun, WithinTwoMinutesOfTheAlmanac)
{
    struct Case {
        const char *place, *locator;
        QDate date;
        const char *rise, *set;  // UTC
    } cases[] = {
        // Berlin: 04:43 / 21:33 CEST, 08:15 / 15:54 CET
        {"Berlin", "JO62QM", QDate(2023, 6, 21), "0243", "1933"},
        {"Berlin", "JO62QM", QDate(2023, 12, 21), "0715", "1454"},
        // London: 04:43 / 21:21 BST, 08:04 / 15:53 GMT
        {"London", "IO91WM", QDate(2023, 6, 21), "0343", "2021"},
        {"London", "IO91WM", QDate(2023, 12, 21), "0804", "1553"},
        // New York: 05:25 / 20:31 EDT, 07:17 / 16:32 EST
        {"New York", "FN20XR", QDate(2023, 6, 21), "0925", "0031"},
        {"New York", "FN20XR", QDate(2023, 12, 21), "1217", "2132"},
        // Sydney: 07:00 / 16:54 AEST, 05:41 / 20:05 AEDT (the rise falls on the UTC day before)
        {"Sydney", "QF56OD", QDate(2023, 6, 21), "2100", "0654"},
        {"Sydney", "QF56OD", QDate(2023, 12, 21), "1841", "0905"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.date.toString(Qt::ISODate).toStdString());
        const QDateTime at(c.date, QTime(12, 0), QTimeZone::utc());
        const QString rise = MyCommonFucs::calcSunriseWithLocator(QString::fromLatin1(c.locator), kRiseSet, at, 0);
        const QString set = MyCommonFucs::calcSunsetWithLocator(QString::fromLatin1(c.locator), kRiseSet, at, 0);
        ASSERT_EQ(rise.length(), 5);
        ASSERT_TRUE(rise.endsWith(u'z'));
        EXPECT_LE(minutesApart(rise, QString::fromLatin1(c.rise)), 2) << rise.toStdString();
        EXPECT_LE(minutesApart(set, QString::fromLatin1(c.set)), 2) << set.toStdString();
    }
}

TEST(Sun, MinutesNeverShowSixty)
{
    // Sydney on day 172 comes out at 20:59.9; it is shown as the next minute.
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"QF56OD"_s, kRiseSet, atUtc(2023, 6, 21), 0), u"2100z");
}

TEST(Sun, PolarDayAndNight)
{
    for (bool rise : {true, false}) {
        auto calc = [rise](const QDateTime &d) {
            return rise ? MyCommonFucs::calcSunriseWithLocator(u"KP59"_s, kRiseSet, d, 0)
                        : MyCommonFucs::calcSunsetWithLocator(u"KP59"_s, kRiseSet, d, 0);
        };
        EXPECT_EQ(calc(atUtc(2023, 6, 21)), u"++++");
        EXPECT_EQ(calc(atUtc(2023, 12, 21)), u"----");
    }
}

TEST(Sun, ShortOrMissingLocator)
{
    const QDateTime d = atUtc(2023, 6, 21);
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"JO62"_s, kRiseSet, d, 0),
              MyCommonFucs::calcSunriseWithLocator(u"JO62MM"_s, kRiseSet, d, 0));
    EXPECT_EQ(MyCommonFucs::calcSunsetWithLocator(u"JO62"_s, kRiseSet, d, 0),
              MyCommonFucs::calcSunsetWithLocator(u"JO62MM"_s, kRiseSet, d, 0));
    for (const char *bad : {"", "J", "JO6", "JO62Q"}) {
        EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(QString::fromLatin1(bad), kRiseSet, d, 0), u"????") << bad;
        EXPECT_EQ(MyCommonFucs::calcSunsetWithLocator(QString::fromLatin1(bad), kRiseSet, d, 0), u"????") << bad;
        EXPECT_EQ(MyCommonFucs::calcSunElevation(QString::fromLatin1(bad), d), 90.0) << bad;
    }
    EXPECT_EQ(MyCommonFucs::calcSunElevation(QString()), 90.0);
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"JO62QM"_s, kRiseSet, QDateTime(), 0), u"????");
    EXPECT_EQ(MyCommonFucs::calcSunriseWithLocator(u"JO62QM"_s, NAN, d, 0), u"????");
}

TEST(Sun, TheZoneOfTheProcessDecidesTheDisplay)
{
    // The process runs in UTC unless the user chose local time.
    const QString rise = MyCommonFucs::calcSunriseWithLocator(u"JO62QM"_s, kRiseSet, atUtc(2023, 6, 21));
    if (QDateTime::currentDateTime().offsetFromUtc() == 0)
        EXPECT_EQ(rise, u"0243z");
    else
        EXPECT_FALSE(rise.endsWith(u'z'));
}

TEST(Sun, Elevation)
{
    // Highest at local noon: 90 - latitude + declination (23.44 at the solstice);
    // lowest at local midnight: the negative of 90 - latitude - declination.
    const double lat = MyCommonFucs::getLatFrom8(u"JO62QM"_s);
    const double noon = MyCommonFucs::calcSunElevation(u"JO62QM"_s, atUtc(2023, 6, 21, 11, 7));
    EXPECT_NEAR(noon, 90 - lat + 23.44, 0.2);
    const double midnight = MyCommonFucs::calcSunElevation(u"JO62QM"_s, atUtc(2023, 6, 21, 23, 7));
    EXPECT_NEAR(midnight, -(90 - lat - 23.44), 0.2);
    // Equinox at the equator at noon on the Greenwich meridian: nearly overhead.
    EXPECT_NEAR(MyCommonFucs::calcSunElevation(u"JJ00AA"_s, atUtc(2023, 3, 21, 12, 7)), 90.0, 1.5);
    // The daylight symbol switches at -0.8: Berlin after sunset is below.
    EXPECT_LT(MyCommonFucs::calcSunElevation(u"JO62QM"_s, atUtc(2023, 6, 21, 19, 45)), -0.8);
    EXPECT_GT(MyCommonFucs::calcSunElevation(u"JO62QM"_s, atUtc(2023, 6, 21, 19, 20)), -0.8);
}
