#pragma once
// Geometry of the map views: the Web-Mercator projection, the zoom levels
// the map windows reason in, great-circle lines and their cut at the 180°
// meridian. Plain functions, safe on any thread.
#include <QVector>

namespace tvk::platform {

// A position in degrees, north and east positive.
struct GeoCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    friend bool operator==(const GeoCoordinate &, const GeoCoordinate &) = default;
};

// A centre and the extent around it, in degrees.
struct GeoRegion {
    GeoCoordinate center;
    double latitudeDelta = 0.0;
    double longitudeDelta = 0.0;
};

namespace geo {

// Web Mercator stops short of the poles.
inline constexpr double kMaxLatitude = 85.0511287798066;
// The world is this many points wide at zoom level 0; one level doubles it.
// With it the zoom level of a view is 20 − log2(Δλ · 2^28 / (180 · width)).
inline constexpr double kWorldPointsAtZoom0 = 512.0;

// The longitude brought into −180 … 180 (180 stays 180).
double normalizeLongitude(double longitude);

// Projected position as a fraction of the world: x 0 at −180° growing east,
// y 0 at the top (kMaxLatitude) growing south; latitudes are clamped.
double mercatorX(double longitude);
double mercatorY(double latitude);
double longitudeFromMercatorX(double x);
double latitudeFromMercatorY(double y);

double worldSizeForZoom(double zoom);
// The zoom level at which a span of longitude fills the given width.
double zoomForLongitudeSpan(double longitudeDelta, double widthPoints);

// Central angle between two positions, radians.
double centralAngle(const GeoCoordinate &a, const GeoCoordinate &b);
// Points along the great circle from a to b, both ends included, no two
// neighbours further apart than maxStepDegrees of arc. For antipodal ends,
// where every meridian is a great circle, the line runs over the north pole
// side of a.
QVector<GeoCoordinate> greatCircle(const GeoCoordinate &a, const GeoCoordinate &b, double maxStepDegrees = 1.0);

// Cuts a line wherever a step crosses the 180° meridian (a step of more than
// 180° of longitude); each piece ends and the next begins on the meridian,
// at the interpolated latitude, so that every piece stays within −180 … 180.
QVector<QVector<GeoCoordinate>> splitAtAntimeridian(const QVector<GeoCoordinate> &points);

} // namespace geo
} // namespace tvk::platform
