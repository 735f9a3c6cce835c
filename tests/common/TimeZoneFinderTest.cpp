// A station's time zone from its position: the nearest reference place of the
// system's time-zone table.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "common/MyCommonFucs.h"
#include "common/TimeZoneFinder.h"

using tvk::common::MyCommonFucs;
using tvk::common::TimeZoneFinder;

// The second argument says how many digits after the sign are degrees, two for a latitude and
// three for a longitude; the rest is read as MM or MMSS. So "-0740023" with 3 splits into 074, 00
// and 23, and the sign applies to the whole sum: -(74 + 0/60 + 23/3600).
TEST(TimeZoneFinder, CoordinatesOfTheTable)
{
    struct Case {
        const char *text;
        int degreeDigits;
        std::optional<double> value;
    } cases[] = {
        {"+4230", 2, 42.5},
        {"-0740023", 3, -(74 + 23 / 3600.0)},
        {"+00131", 3, 1 + 31 / 60.0},
        {"+4260", 2, std::nullopt},    // 60 minutes
        {"+9130", 2, std::nullopt},    // beyond the pole
        {"4230", 2, std::nullopt},     // no sign
        {"+42a0", 2, std::nullopt},
        {"+423", 2, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = TimeZoneFinder::parseCoordinate(QByteArrayView(c.text), c.degreeDigits);
        // Ends the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.value, 1e-9) << c.text;
        }
    }
}

TEST(TimeZoneFinder, NearestPlaceOfAGivenTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zones.tab");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Of these five lines only Berlin and New York become entries. The comment, the line without
    // tabs and the row with 99 minutes are skipped without spoiling the rows around them, hence a
    // size of 2.
    f.write("# comment\n"
            "DE\t+5230+01322\tEurope/Berlin\n"
            "broken line\n"
            "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
            "XX\t+9999+99999\tBad/Place\n");
    // Closing writes out what QFile still buffers, before the finder reads the same path.
    f.close();
    const TimeZoneFinder finder(path);
    EXPECT_EQ(finder.size(), 2);
    EXPECT_EQ(finder.zoneForPosition(48.1, 11.6), "Europe/Berlin");  // Munich
    EXPECT_EQ(finder.zoneForPosition(42.4, -71.1), "America/New_York");  // Boston
    EXPECT_TRUE(finder.zoneForPosition(-35.0, 150.0).isEmpty());  // nothing within reach
    EXPECT_TRUE(finder.zoneForPosition(std::nan(""), 0).isEmpty());
    EXPECT_TRUE(TimeZoneFinder(dir.filePath("missing.tab")).isEmpty());
}

TEST(TimeZoneFinder, StationsOnTheSystemTable)
{
    const TimeZoneFinder &finder = TimeZoneFinder::shared();
    if (finder.isEmpty())
        GTEST_SKIP() << "no time-zone table on this system";
    struct Case {
        const char *locator;
        const char *zone;
    } cases[] = {
        {"JO62QM", "Europe/Berlin"}, {"FN30AS", "America/New_York"}, {"PM95UQ", "Asia/Tokyo"},
        {"QF56OC", "Australia/Sydney"}, {"DM04", "America/Los_Angeles"},
    };
    for (const Case &c : cases) {
        const double lat = MyCommonFucs::getLatFrom8(c.locator), lon = MyCommonFucs::getLonFrom8(c.locator);
        EXPECT_EQ(finder.zoneForPosition(lat, lon), c.zone) << c.locator;
    }
    // Summer time counts.
    const double lat = MyCommonFucs::getLatFrom8("JO62QM"), lon = MyCommonFucs::getLonFrom8("JO62QM");
    // Finding a zone's name needs only the table; its offset also needs Qt's zone rules, so they
    // are checked separately.
    if (!QTimeZone(QByteArray("Europe/Berlin")).isValid())
        GTEST_SKIP() << "no zone data";
    // Offsets are seconds east of UTC and depend on the given instant, not only on the position.
    EXPECT_EQ(finder.utcOffsetForPosition(lat, lon, QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC)), 3600);
    EXPECT_EQ(finder.utcOffsetForPosition(lat, lon, QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)), 7200);
}
