// Maidenhead locators, contest points and bearings. Expected values are
// worked out by hand from the grid definition (fields 20x10 degrees,
// squares 2x1, subsquares 5'x2.5', then tenths and 24ths).
#include <gtest/gtest.h>

#include <cmath>

#include "common/MyCommonFucs.h"

using tvk::common::GeoLocation;
using tvk::common::MyCommonFucs;
using namespace Qt::StringLiterals;

// Row one by hand: 13.4 + 180 = 193.4 holds 9 fields of 20 degrees (J), then 6 squares of 2
// degrees, then 1.4 degrees or 84' with 16 subsquares of 5' (Q), and the last 4' make 8 tenths of
// 0.5' exactly. The point therefore sits on a cell's west edge, where a sum rounded slightly low
// would give 7 and X instead of 8 and A.
TEST(Locator, FromPosition)
{
    struct Case {
        double lat, lon;
        // A null ten means that only the prefix of the ten-character result is compared.
        const char *six, *ten;
    } cases[] = {
        {52.5, 13.4, "JO62QM", "JO62QM80AA"},          // Berlin
        {0.0, 0.0, "JJ00AA", "JJ00AA00AA"},
        {-90.0, -180.0, "AA00AA", "AA00AA00AA"},
        {38.8977, -77.0365, "FM18LV", nullptr},        // Washington
        {-33.8688, 151.2093, "QF56OD", nullptr},       // Sydney
        {-34.6037, -58.3816, "GF05TJ", nullptr},       // Buenos Aires
        {52.50200, 13.40410, "JO62QM80", nullptr},     // checked by prefix below
    };
    for (const auto &c : cases) {
        const GeoLocation p{c.lat, c.lon};
        SCOPED_TRACE(c.six);
        // One row holds eight characters in six, so it is cut to the length getLocator returns;
        // the uncut string still serves as the prefix for getLocator8.
        EXPECT_EQ(MyCommonFucs::getLocator(p), QString::fromLatin1(c.six).left(6));
        const QString ten = MyCommonFucs::getLocator8(p);
        EXPECT_EQ(ten.length(), 10);
        EXPECT_TRUE(ten.startsWith(QString::fromLatin1(c.six)));
        if (c.ten) {
            EXPECT_EQ(ten, QString::fromLatin1(c.ten));
        }
        EXPECT_TRUE(MyCommonFucs::locatorIsValid8(ten)) << ten.toStdString();
    }
}

// Without the limit, 180 + 180 = 360 degrees would be field 18, the letter S, one past the last
// valid field R. Positions beyond the range take the nearest edge cell.
TEST(Locator, EdgesOfTheGridStayInsideIt)
{
    // +90 / +180 lie on the far edge; they belong to the last field.
    EXPECT_EQ(MyCommonFucs::getLocator({90.0, 180.0}), u"RR99XX");
    EXPECT_TRUE(MyCommonFucs::locatorIsValid8(MyCommonFucs::getLocator8({90.0, 180.0})));
    EXPECT_EQ(MyCommonFucs::getLocator({95.0, 200.0}), u"RR99XX");
    EXPECT_EQ(MyCommonFucs::getLocator({-95.0, -200.0}), u"AA00AA");
    // NaN and infinity give an empty string; infinity is not pulled to the edge as 200 degrees is.
    EXPECT_EQ(MyCommonFucs::getLocator({NAN, 0.0}), u"");
    EXPECT_EQ(MyCommonFucs::getLocator8({0.0, INFINITY}), u"");
}

// A position is the centre of the smallest cell the locator names. For JO62QM the latitude is 14 *
// 10 - 90 = 50, plus 2, plus 12 * 2.5' = 0.5, plus half a subsquare, 1/48. Eight characters add
// half a tenth (1/480), ten add half a 24th of a tenth (1/11520).
TEST(Locator, ToPosition)
{
    struct Case {
        const char *loc;
        double lat, lon;
    } cases[] = {
        {"JO62QM", 52.0 + 0.5 + 1.0 / 48, 12.0 + 16.0 / 12 + 1.0 / 24},
        {"JO62", 52.0 + 0.5 + 1.0 / 48, 12.0 + 1.0 + 1.0 / 24},  // centre of subsquare MM
        {"JO62QM80", 52.5 + 1.0 / 480, 12.0 + 16.0 / 12 + 8.0 / 120 + 1.0 / 240},
        {"JO62QM80AA", 52.5 + 1.0 / 11520, 12.0 + 16.0 / 12 + 8.0 / 120 + 1.0 / 5760},
        {"JO62QM80XX", 52.5 + 23.0 / 5760 + 1.0 / 11520, 12.0 + 16.0 / 12 + 8.0 / 120 + 23.0 / 2880 + 1.0 / 5760},
        {"AA00AA", -90.0 + 1.0 / 48, -180.0 + 1.0 / 24},
        {"RR99XX", 89.0 + 23.0 / 24 + 1.0 / 48, 178.0 + 23.0 / 12 + 1.0 / 24},
        {"FN20XR", 40.0 + 17.0 / 24 + 1.0 / 48, -80.0 + 4.0 + 23.0 / 12 + 1.0 / 24},
        {"QF56OD", -40.0 + 6.0 + 3.0 / 24 + 1.0 / 48, 140.0 + 10.0 + 14.0 / 12 + 1.0 / 24},
        // Other lengths have no position.
        {"", 0, 0}, {"J", 0, 0}, {"JO6", 0, 0}, {"JO62Q", 0, 0}, {"JO62QM8", 0, 0}, {"JO62QM80A", 0, 0},
        {"JO62QM80AAB", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loc);
        const QString l = QString::fromLatin1(c.loc);
        // The single getters and the combined call have to agree. The tolerance is far below the
        // smallest half cell, about 8.7e-5 degrees, so a missing centre offset shows up.
        EXPECT_NEAR(MyCommonFucs::getLatFrom8(l), c.lat, 1e-12);
        EXPECT_NEAR(MyCommonFucs::getLonFrom8(l), c.lon, 1e-12);
        const GeoLocation p = MyCommonFucs::getCLLocationFromLocator8(l);
        EXPECT_NEAR(p.latitude, c.lat, 1e-12);
        EXPECT_NEAR(p.longitude, c.lon, 1e-12);
    }
}

// This works because the position returned is a cell's centre: rounding errors are tiny beside the
// half cell that separates it from the neighbours. A corner could fall into the next cell.
TEST(Locator, PositionOfItsOwnLocatorRoundTrips)
{
    for (const char *loc : {"JO62QM", "FN20XR", "QF56OD", "AA00AA", "RR99XX", "GF05TJ", "KP59MM"}) {
        const QString l = QString::fromLatin1(loc);
        EXPECT_EQ(MyCommonFucs::getLocator(MyCommonFucs::getCLLocationFromLocator(l)), l);
    }
    for (const char *loc : {"JO62QM80AA", "JO62QM80XX", "FN20XR55LL", "AA00AA00AA", "RR99XX99XX"}) {
        const QString l = QString::fromLatin1(loc);
        EXPECT_EQ(MyCommonFucs::getLocator8(MyCommonFucs::getCLLocationFromLocator8(l)), l);
    }
}

// The first check takes 0, 4 or 6 characters, the second also 8 or 10. Letters must be capitals, A
// to R for the field and A to X for later pairs. An empty locator passes both although it has no
// position.
TEST(Locator, FormChecks)
{
    struct Case {
        const char *loc;
        bool valid, valid8;
    } cases[] = {
        {"", true, true},           {"JO62", true, true},        {"JO62QM", true, true},
        {"RR99XX", true, true},     {"AA00AA", true, true},      {"jo62qm", false, false},
        {"Jo62QM", false, false},   {"JO62qm", false, false},    {"JO62QM12", false, true},
        {"JO62QM12AB", false, true}, {"JO62QM12ab", false, false}, {"SO62QM", false, false},
        {"JS62QM", false, false},   {"JO6AQM", false, false},    {"JO62YM", false, false},
        {"JO62QY", false, false},   {"JO6", false, false},       {"JO62Q", false, false},
        {"JO62QM1", false, false},  {"JO62QM1A", false, false},  {"JO62QM12YA", false, false},
        {"JO62QM12AY", false, false}, {"JO62QM12AB3", false, false}, {" JO62", false, false},
        {"JO62QMA1", false, false},
    };
    for (const auto &c : cases) {
        const QString l = QString::fromLatin1(c.loc);
        EXPECT_EQ(MyCommonFucs::locatorIsValid(l), c.valid) << c.loc;
        EXPECT_EQ(MyCommonFucs::locatorIsValid8(l), c.valid8) << c.loc;
    }
    EXPECT_TRUE(MyCommonFucs::locatorIsValid(QString()));
    // U+00C4 is a capital letter to Unicode but outside A to X, so a general upper-case test would
    // not be enough here.
    EXPECT_FALSE(MyCommonFucs::locatorIsValid8(u"JO62QM\u00c4\u00c4"_s));
}

// Points are the whole kilometres plus one, not the distance rounded up: 4.63 km gives 4 + 1 = 5,
// and 0 km still gives 1.
TEST(Locator, ContestPoints)
{
    // 111.2 km per degree of great-circle angle; every started km counts.
    struct Case {
        const char *a, *b;
        qint64 points;
    } cases[] = {
        {"JO62QM", "JO62QN", 5},       // 1/24 degree north: 4.63 km
        {"JO62QN", "JO62QM", 5},
        {"JJ00AA", "JJ10AA", 223},     // 2 degrees east at 0.02 N: 222.39998 km
        {"IO91WM", "JO62QM", 930},     // 929.08 km
        {"JO62QM", "FN31PR", 6227},    // 6226.92 km
        {"JO62QM", "QF56OD", 16096},   // 16095.96 km
        {"AA00AA", "RR99XX", 20012},   // 20011.37 km
        {"JJ00AL", "AI09AM", 20017},   // antipodes: 180 degrees, 20016 km; the cosine sum rounds below -1
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::getDistanceInPointsFromLoc0(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.points)
            << c.a << " " << c.b;
}

// The arc cosine of a value above 1 is NaN, so a single point here depends on that overshoot being
// handled before the angle becomes a number of points.
TEST(Locator, ContestPointsForTheSameLocator)
{
    // 0 km apart: 1 point. For the last four the cosine sum rounds above 1.
    for (const char *loc : {"JO62QM", "JJ00AA", "AA00AA", "RR99XX", "FN31PR", "IO91WM", "KP59", "JO62", "QF56OD",
                            "GF05TJ", "FM18LV", "JO62QM80AA", "JN47PO", "JO52GD", "IO84AA", "JJ00AL"}) {
        const QString l = QString::fromLatin1(loc);
        EXPECT_EQ(MyCommonFucs::getDistanceInPointsFromLoc0(l, l), 1) << loc;
    }
}

// Bearings are rounded to whole degrees from 0 to 360 inclusive. North can come out as either end:
// exactly north is 0, while 359.56 becomes 360 and is not folded back, so callers must accept
// both. The way back is not simply 180 degrees off: 78 one way, 268 the other, because the bearing
// changes along a great circle.
TEST(Locator, Bearing)
{
    struct Case {
        const char *from, *to;
        qint64 degrees;
    } cases[] = {
        {"JO62QM", "JO62QM", 0},    {"JO62QM", "JO62QN", 0},    {"JO62QN", "JO62QM", 180},
        {"JJ00AA", "JJ10AA", 90},   {"JJ10AA", "JJ00AA", 270},  {"IO91WM", "JO62QM", 78},
        {"JO62QM", "IO91WM", 268},  {"JO62QM", "FN31PR", 296},  {"FN31PR", "JO62QM", 47},
        {"JO62QM", "QF56OD", 75},   {"QF56OD", "JO62QM", 315},
        {"JO62QM", "JP62OM", 360},  // 359.56 degrees rounds up to 360
        {"AA00AA", "RR99XX", 360},  // 359.96
        {"JO62QM", "JP62PM", 360},  // 359.78
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyCommonFucs::getBearingFrom8WithLoc1(QString::fromLatin1(c.from), QString::fromLatin1(c.to)),
                  c.degrees)
            << c.from << " -> " << c.to;
}

TEST(Locator, ShortOrMalformedLocatorsCountFromZeroZero)
{
    // A locator without a position is taken as 0 N 0 E.
    const double fromOrigin = MyCommonFucs::getDistanceFrom8WithLoc1(u"JO6"_s, u"JO62QM"_s);
    // A null string, three characters and five characters all have to give the same distance, that
    // from 0 N 0 E.
    EXPECT_DOUBLE_EQ(fromOrigin, MyCommonFucs::getDistanceFrom8WithLoc1(QString(), u"JO62QM"_s));
    EXPECT_DOUBLE_EQ(fromOrigin, MyCommonFucs::getDistanceFrom8WithLoc1(u"JO62Q"_s, u"JO62QM"_s));
    EXPECT_DOUBLE_EQ(MyCommonFucs::getDistanceFrom8WithLoc1(u"JO6"_s, u""_s), 0.0);
    EXPECT_DOUBLE_EQ(MyCommonFucs::getDistanceFrom8WithLoc1(u"JO62QM"_s, u"JO62QM"_s), 0.0);
    // Lower case is not folded; whatever comes out, it comes out.
    for (const char *bad : {"jo62qm", "zz99zz", "~~~~~~", "JO62QM\x7f\x7f\x7f\x7f", "\x01\x02\x03\x04"}) {
        // These strings have 4, 6 or 10 characters, lengths that well-formed locators also have,
        // so length alone does not turn them away. The two distance calls only have to return;
        // their values are not checked.
        const QString l = QString::fromLatin1(bad);
        (void)MyCommonFucs::getDistanceFrom8WithLoc1(l, u"JO62QM"_s);
        (void)MyCommonFucs::getDistanceInPointsFromLoc0(l, u"JO62QM"_s);
        // The bearing keeps its range even for characters outside the grid's alphabet.
        const qint64 b = MyCommonFucs::getBearingFrom8WithLoc1(l, u"JO62QM"_s);
        EXPECT_GE(b, 0);
        EXPECT_LE(b, 360);
    }
}
