// Projection, zoom levels, great circles and the cut at the 180° meridian.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/GeoMath.h"
#include "platform/ui/GeoOverlays.h"

using namespace tvk::platform;

TEST(GeoMath, MercatorRoundTrips)
{
    for (double lat : {-85.0, -51.5, -0.25, 0.0, 12.3456, 51.5, 85.0})
        EXPECT_NEAR(geo::latitudeFromMercatorY(geo::mercatorY(lat)), lat, 1e-9) << lat;
    for (double lon : {-180.0, -90.5, 0.0, 7.0, 179.999})
        EXPECT_NEAR(geo::longitudeFromMercatorX(geo::mercatorX(lon)), lon, 1e-9) << lon;
    EXPECT_DOUBLE_EQ(geo::mercatorY(0.0), 0.5);
    // Beyond the Mercator limit the latitude is clamped, not infinite.
    EXPECT_DOUBLE_EQ(geo::mercatorY(90.0), geo::mercatorY(geo::kMaxLatitude));
    EXPECT_NEAR(geo::mercatorY(90.0), 0.0, 1e-9);
}

TEST(GeoMath, NormalizeLongitude)
{
    EXPECT_DOUBLE_EQ(geo::normalizeLongitude(190.0), -170.0);
    EXPECT_DOUBLE_EQ(geo::normalizeLongitude(-190.0), 170.0);
    EXPECT_DOUBLE_EQ(geo::normalizeLongitude(180.0), 180.0);
    EXPECT_DOUBLE_EQ(geo::normalizeLongitude(540.0), 180.0);
    EXPECT_DOUBLE_EQ(geo::normalizeLongitude(NAN), 0.0);
}

TEST(GeoMath, ZoomLevelMatchesWorldWidth)
{
    // A span of 360° across a width of 512 points is level 0; halving the span is one level more.
    EXPECT_NEAR(geo::zoomForLongitudeSpan(360.0, 512.0), 0.0, 1e-9);
    EXPECT_NEAR(geo::zoomForLongitudeSpan(180.0, 512.0), 1.0, 1e-9);
    for (double z : {0.5, 4.0, 7.25, 12.0}) {
        const double width = 900.0;
        const double span = width / geo::worldSizeForZoom(z) * 360.0;
        EXPECT_NEAR(geo::zoomForLongitudeSpan(span, width), z, 1e-9);
    }
}

TEST(GeoMath, GreatCircleFollowsTheSphere)
{
    const GeoCoordinate a{51.5, 7.0}, b{40.7, -74.0};
    const QVector<GeoCoordinate> line = geo::greatCircle(a, b, 1.0);
    ASSERT_GE(line.size(), 3);
    EXPECT_EQ(line.first(), a);
    EXPECT_EQ(line.last(), b);
    const double total = geo::centralAngle(a, b);
    double sum = 0;
    for (int i = 1; i < line.size(); ++i) {
        const double step = geo::centralAngle(line[i - 1], line[i]);
        EXPECT_LE(step, 1.0 * M_PI / 180.0 + 1e-9);
        sum += step;
    }
    // Points on the great circle add up to its length; the path bends north.
    EXPECT_NEAR(sum, total, 1e-9);
    double maxLat = -90;
    for (const auto &p : line)
        maxLat = std::max(maxLat, p.latitude);
    EXPECT_GT(maxLat, 52.0);

    // Same point twice and antipodes still give a line.
    EXPECT_EQ(geo::greatCircle(a, a).size(), 2);
    const QVector<GeoCoordinate> anti = geo::greatCircle({0, 0}, {0, 180}, 10.0);
    ASSERT_GE(anti.size(), 18);
    for (const auto &p : anti)
        EXPECT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude));
}

TEST(GeoMath, SplitAtAntimeridian)
{
    struct Case {
        QVector<GeoCoordinate> in;
        int pieces;
        double crossingLat;
    };
    const Case cases[] = {
        {{{10, 170}, {20, -170}}, 2, 15.0},       // eastwards over 180°
        {{{20, -170}, {10, 170}}, 2, 15.0},       // westwards
        {{{0, -10}, {0, 10}, {0, 20}}, 1, NAN},   // no crossing
        {{{0, -179}, {0, 179}, {0, -179}}, 3, 0}, // back and forth
    };
    for (const Case &c : cases) {
        const auto pieces = geo::splitAtAntimeridian(c.in);
        ASSERT_EQ(pieces.size(), c.pieces);
        for (const auto &piece : pieces)
            for (const auto &p : piece)
                EXPECT_LE(std::abs(p.longitude), 180.0);
        if (c.pieces > 1) {
            EXPECT_NEAR(pieces[0].last().latitude, c.crossingLat, 1e-9);
            EXPECT_DOUBLE_EQ(std::abs(pieces[0].last().longitude), 180.0);
            EXPECT_DOUBLE_EQ(pieces[1].first().longitude, -pieces[0].last().longitude);
        }
    }
    EXPECT_TRUE(geo::splitAtAntimeridian({}).isEmpty());
}

TEST(GeoMath, GeodesicPolylineAcrossThePacificIsCut)
{
    // Japan to California: drawn as a great circle, cut at the meridian.
    GeoPolyline path({{35.7, 139.7}, {37.8, -122.4}}, true);
    const auto pieces = path.drawnPieces();
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_GT(pieces[0].size(), 10);
    EXPECT_DOUBLE_EQ(pieces[0].last().longitude, 180.0);
    // The great circle runs far north of both ends (near the Aleutians).
    EXPECT_GT(pieces[0].last().latitude, 45.0);
}
