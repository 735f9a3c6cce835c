// Geodesic distances on WGS84 against closed-form and published values.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>

#include "common/Geodesic.h"
#include "common/MyCommonFucs.h"

using tvk::common::GeoLocation;
namespace geodesic = tvk::common::geodesic;

namespace {

constexpr double kA = 6378137.0;
constexpr double kQuarterMeridian = 10001965.729;  // WGS84, equator to pole

double dms(double d, double m, double s) { return d < 0 ? d - m / 60 - s / 3600 : d + m / 60 + s / 3600; }

} // namespace

TEST(Geodesic, KnownDistances)
{
    struct Case {
        const char *name;
        GeoLocation a, b;
        double metres, tolerance;
    } cases[] = {
        // Vincenty's own worked example (Flinders Peak to Buninyong).
        {"Flinders Peak", {dms(-37, 57, 3.72030), dms(144, 25, 29.52440)},
         {dms(-37, 39, 10.15610), dms(143, 55, 35.38390)}, 54972.271, 0.001},
        {"quarter equator", {0, 0}, {0, 90}, kA * M_PI / 2, 0.001},
        {"equator 179 degrees", {0, 0}, {0, 179}, kA * 179 * M_PI / 180, 0.001},
        {"quarter meridian", {0, 0}, {90, 0}, kQuarterMeridian, 0.001},
        {"pole to pole", {90, 0}, {-90, 0}, 2 * kQuarterMeridian, 0.002},
        {"same point", {52.5, 13.4}, {52.5, 13.4}, 0.0, 0.0},
        {"across the date line", {0, 179.5}, {0, -179.5}, kA * M_PI / 180, 0.001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.a.distanceFromLocation(c.b), c.metres, c.tolerance);
        EXPECT_NEAR(c.b.distanceFromLocation(c.a), c.metres, c.tolerance);
    }
}

TEST(Geodesic, InitialBearing)
{
    const auto r = geodesic::inverse({dms(-37, 57, 3.72030), dms(144, 25, 29.52440)},
                                     {dms(-37, 39, 10.15610), dms(143, 55, 35.38390)});
    EXPECT_NEAR(r.initialBearing, dms(306, 52, 5.37), 1.0 / 3600);
}

TEST(Geodesic, AntipodalPointsAnswerQuickly)
{
    // Exactly antipodal points: the shortest way runs over a pole, half a
    // meridian. Nearly antipodal ones: Karney's published reference values
    // (Vincenty's iteration does not converge for the second).
    struct Case {
        GeoLocation a, b;
        double metres;
    } cases[] = {
        {{0, 0}, {0, 180}, 2 * kQuarterMeridian},
        {{0, 30}, {0, -150}, 2 * kQuarterMeridian},
        {{40, 20}, {-40, -160}, 2 * kQuarterMeridian},
        {{-12.3, 45.6}, {12.3, -134.4}, 2 * kQuarterMeridian},
        {{0, 0}, {0.5, 179.5}, 19936288.579},
        {{0, 0}, {0.5, 179.7}, 19944127.421},
    };
    QElapsedTimer t;
    t.start();
    for (const auto &c : cases) {
        const double d = c.a.distanceFromLocation(c.b);
        EXPECT_NEAR(d, c.metres, 0.01) << c.a.latitude << " " << c.a.longitude;
        EXPECT_NEAR(c.b.distanceFromLocation(c.a), d, 0.01);
    }
    // Equatorial points just past the reach of the equator line: finite and
    // below the half equator.
    const double d = GeoLocation{0, 0}.distanceFromLocation({0, 179.8});
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_LT(d, kA * M_PI * 179.8 / 180);
    EXPECT_GT(d, 2 * kQuarterMeridian - 4000);
    EXPECT_LT(t.elapsed(), 2000);
}

TEST(Geodesic, NearlyAntipodalIsNoShorterThanAnyTwoLegPath)
{
    // d(A,B) <= d(A,M) + d(M,B) for every M, with equality on the geodesic;
    // check the fallback against paths through many points.
    const GeoLocation a{0, 0}, b{0.5, 179.5};
    const double d = a.distanceFromLocation(b);
    double best = 1e300;
    for (int i = 0; i < 3600; ++i) {
        const GeoLocation m = geodesic::vincentyDirect(a, i / 10.0, 8e6);
        best = std::min(best, 8e6 + m.distanceFromLocation(b));
    }
    EXPECT_LE(d, best + 1e-3);
    EXPECT_NEAR(d, best, 50.0);  // the 0.1-degree search grid is coarse
}

TEST(Geodesic, DirectAndInverseAgree)
{
    const GeoLocation start{52.52, 13.4};
    for (double az : {0.0, 45.0, 123.4, 180.0, 270.0, 359.0}) {
        for (double s : {1000.0, 1e6, 9e6, 15e6}) {
            const GeoLocation end = geodesic::vincentyDirect(start, az, s);
            const auto r = geodesic::inverse(start, end);
            EXPECT_NEAR(r.distance, s, 1e-3) << az << " " << s;
            EXPECT_NEAR(std::remainder(r.initialBearing - az, 360.0), 0.0, 1e-7) << az << " " << s;
        }
    }
}

TEST(Geodesic, NotANumberGivesNotANumber)
{
    EXPECT_TRUE(std::isnan(GeoLocation{NAN, 0}.distanceFromLocation({0, 0})));
    EXPECT_TRUE(std::isnan(GeoLocation{0, 0}.distanceFromLocation({0, INFINITY})));
}

TEST(Geodesic, LocatorDistanceInKilometres)
{
    using tvk::common::MyCommonFucs;
    // JJ00AA00AA and JJ10AA00AA lie 2 degrees apart at 1/11520 degree north:
    // practically an arc of the equator, a*2*pi/180 metres.
    const double km = MyCommonFucs::getDistanceFrom8WithLoc1(QStringLiteral("JJ00AA00AA"), QStringLiteral("JJ10AA00AA"));
    EXPECT_NEAR(km, kA * 2 * M_PI / 180 / 1000, 0.01);
    EXPECT_NEAR(MyCommonFucs::getDistanceFrom8WithLoc1(QStringLiteral("JJ00"), QStringLiteral("JJ00")), 0.0, 1e-9);
}
