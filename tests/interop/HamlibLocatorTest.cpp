// Locators, distances and bearings against Hamlib (locator2longlat,
// longlat2locator, qrb). Hamlib works on a sphere of 111.2 km per degree,
// the same as the contest points, so those must agree exactly; the geodesic
// kilometres differ from it only by the earth's flattening.
#include <gtest/gtest.h>

#include <hamlib/rotator.h>

#include <cmath>
#include <iomanip>
#include <random>

#include "common/MyCommonFucs.h"

using tvk::common::GeoLocation;
using tvk::common::MyCommonFucs;

namespace {

// Hamlib traces every call unless told otherwise.
const bool kQuietHamlib = (rig_set_debug(RIG_DEBUG_NONE), true);

struct Position {
    double lat, lon;
};

std::vector<Position> randomPositions(int n)
{
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-179.9, 179.9);
    std::vector<Position> out;
    for (int i = 0; i < n; ++i)
        out.push_back({lat(gen), lon(gen)});
    return out;
}

Position hamlibPosition(const QString &locator)
{
    Position p{NAN, NAN};
    if (locator2longlat(&p.lon, &p.lat, locator.toLatin1().constData()) != RIG_OK)
        return {NAN, NAN};
    return p;
}

} // namespace

TEST(HamlibInterop, LocatorToPosition)
{
    for (const auto &p : randomPositions(500)) {
        // Hamlib gives the centre of the smallest given pair, as we do; our
        // four-character form stands for the centre of subsquare MM.
        const QString six = MyCommonFucs::getLocator({p.lat, p.lon});
        const QString ten = MyCommonFucs::getLocator8({p.lat, p.lon});
        const Position h6 = hamlibPosition(six);
        EXPECT_NEAR(MyCommonFucs::getLatFrom8(six), h6.lat, 1e-9) << six.toStdString();
        EXPECT_NEAR(MyCommonFucs::getLonFrom8(six), h6.lon, 1e-9) << six.toStdString();
        const Position h10 = hamlibPosition(ten);
        EXPECT_NEAR(MyCommonFucs::getLatFrom8(ten), h10.lat, 1e-9) << ten.toStdString();
        EXPECT_NEAR(MyCommonFucs::getLonFrom8(ten), h10.lon, 1e-9) << ten.toStdString();
        const Position h8 = hamlibPosition(ten.left(8));
        EXPECT_NEAR(MyCommonFucs::getLatFrom8(ten.left(8)), h8.lat, 1e-9) << ten.toStdString();
        EXPECT_NEAR(MyCommonFucs::getLonFrom8(ten.left(8)), h8.lon, 1e-9) << ten.toStdString();
        const Position h4 = hamlibPosition(six.left(4) + QStringLiteral("MM"));
        EXPECT_NEAR(MyCommonFucs::getLatFrom8(six.left(4)), h4.lat, 1e-9) << six.toStdString();
        EXPECT_NEAR(MyCommonFucs::getLonFrom8(six.left(4)), h4.lon, 1e-9) << six.toStdString();
    }
}

TEST(HamlibInterop, PositionToLocator)
{
    int roundedUp = 0;
    for (const auto &p : randomPositions(2000)) {
        char loc[16] = {};
        ASSERT_EQ(longlat2locator(p.lon, p.lat, loc, 3), RIG_OK);
        EXPECT_EQ(MyCommonFucs::getLocator({p.lat, p.lon}).toStdString(), std::string(loc)) << std::setprecision(17) << p.lat << " " << p.lon;
        ASSERT_EQ(longlat2locator(p.lon, p.lat, loc, 5), RIG_OK);
        const std::string ours = MyCommonFucs::getLocator8({p.lat, p.lon}).toStdString();
        if (ours == loc)
            continue;
        // Hamlib rounds the last pair up within a few thousandths of a cell of
        // its upper edge; the exact cell is the one below, as ours.
        ++roundedUp;
        EXPECT_EQ(ours.substr(0, 8), std::string(loc, 8));
        const double cellsLon = std::fmod((p.lon + 180.0) * 120.0, 1.0) * 24.0;
        const double cellsLat = std::fmod((p.lat + 90.0) * 240.0, 1.0) * 24.0;
        const bool lonEdge = loc[8] == ours[8] + 1 && cellsLon - std::floor(cellsLon) > 0.99;
        const bool latEdge = loc[9] == ours[9] + 1 && cellsLat - std::floor(cellsLat) > 0.99;
        EXPECT_TRUE((lonEdge || loc[8] == ours[8]) && (latEdge || loc[9] == ours[9]) && (lonEdge || latEdge))
            << ours << " " << loc << " " << std::setprecision(17) << p.lat << " " << p.lon;
    }
    EXPECT_LT(roundedUp, 100);  // a few percent of the cases
}

TEST(HamlibInterop, DistanceBearingAndPoints)
{
    const auto pos = randomPositions(600);
    int compared = 0;
    for (size_t i = 0; i + 1 < pos.size(); i += 2) {
        const QString a = MyCommonFucs::getLocator8({pos[i].lat, pos[i].lon});
        const QString b = MyCommonFucs::getLocator8({pos[i + 1].lat, pos[i + 1].lon});
        const Position ha = hamlibPosition(a), hb = hamlibPosition(b);
        double km = 0, az = 0;
        ASSERT_EQ(qrb(ha.lon, ha.lat, hb.lon, hb.lat, &km, &az), RIG_OK);
        // Hamlib answers near-antipodal pairs with a fixed value; skip those
        // and pairs whose distance sits on a whole kilometre.
        if (km > 19900 || std::fabs(km - std::round(km)) < 1e-6)
            continue;
        ++compared;
        SCOPED_TRACE(a.toStdString() + " " + b.toStdString());
        EXPECT_EQ(MyCommonFucs::getDistanceInPointsFromLoc0(a, b), qint64(std::floor(km)) + 1);
        const qint64 ours = MyCommonFucs::getBearingFrom8WithLoc1(a, b) % 360;
        const qint64 theirs = qint64(std::llround(az)) % 360;
        const qint64 diff = std::abs(ours - theirs);
        EXPECT_LE(std::min(diff, 360 - diff), 1) << az;
        // The ellipsoid differs from the sphere by at most about half a percent.
        EXPECT_NEAR(MyCommonFucs::getDistanceFrom8WithLoc1(a, b), km, km * 0.006 + 0.01);
    }
    EXPECT_GT(compared, 250);
}
