#pragma once
// The grayline map's maths: the sun's position from the simple day-number
// formulas, the Mercator geometry of the reference map (3284 × 2330 pixels,
// longitude 0 at x 1541, equator at y 1244), the night shading, the
// great-circle midpoint and the short and long paths split where they leave
// one edge of the map and enter at the other.
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <cmath>
#include <functional>

namespace tvk::maps {

// Sun at a moment (UTC fields): day number with the hour (minutes left
// out), equation of time in hours, declination in radians.
struct SunAngles {
    double dayNumber = 0;
    int hour = 0;
    int minute = 0;
    double equationOfTime = 0;
    double declination = 0;
};
SunAngles sunAnglesAt(const QDateTime &moment);

// The night shading's bands, on the sine of the sun's elevation (which saves
// the arcsine per pixel).
struct GraylineShade {
    static constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // Share of a pixel's brightness kept (of 255): 255 by day, 217, 179, 141
    // and 102 (darkened by 0.15, 0.30, 0.45, 0.60) in the civil, nautical,
    // astronomical twilight and at night. An elevation of exactly −6°, −12°
    // or −18° takes the darker band.
    int keepFor(double sinElevation) const
    {
        if (sinElevation >= 0)
            return 255;
        return sinElevation > sin6 ? 217 : sinElevation > sin12 ? 179 : sinElevation > sin18 ? 141 : 102;
    }
    double sin6 = std::sin(-6 * kDegree), sin12 = std::sin(-12 * kDegree), sin18 = std::sin(-18 * kDegree);
};

struct GraylineGeometry {
    static constexpr double kFullWidth = 3284.0;
    static constexpr double kFullHeight = 2330.0;
    static constexpr double kPixelsPerDegree = 9.089855072463768;
    double scale = 1;        // s = 3284 / W
    double centerLeft = 0;   // cL
    double centerTop = 0;    // cT
    double perDegree = 0;    // p
    double radius = 0;       // R, units per radian

    static GraylineGeometry forWidth(double width);
    // (x, y from the top); longitudes below −169 move one turn east.
    QPointF project(double latitude, double longitude) const;
    // (longitude, latitude) of a point, y from the top.
    QPointF inverse(double x, double yFromTop) const;
    // Where the sun marker's centre goes (x, y from the top): the sub-solar
    // point, moved one map width east when it lies left of the map.
    QPointF sunPoint(const SunAngles &sun) const;
};

// Darkens `image` in place for the moment (every pixel from its own
// position): civil, nautical, astronomical twilight and night.
void shadeGrayline(QImage &image, const QDateTime &moment);

// Great-circle midpoint of two (longitude, latitude) points in degrees.
QPointF greatCircleMidpoint(const QPointF &from, const QPointF &to);

// Geodesic distance in km between two (longitude, latitude) points.
using GeoDistanceKm = std::function<double(const QPointF &, const QPointF &)>;

// The path from home to destination, halved until the first piece is at
// most 100 km (at least once). Points are (longitude, latitude).
QList<QPointF> subdividedPath(QList<QPointF> points, const GeoDistanceKm &distance);
QList<QPointF> shortPath(const QPointF &home, const QPointF &destination, const GeoDistanceKm &distance);
// Through the antipode of the short path's midpoint.
QList<QPointF> longPath(const QPointF &home, const QPointF &destination, const GeoDistanceKm &distance);

// Image points (y from the bottom) cut into pieces wherever two neighbours
// lie more than 50 pixels apart in x or y.
QList<QList<QPointF>> pathPieces(const QList<QPointF> &path, const GraylineGeometry &g, double imageHeight);

// "%@ km", "%@ nm", "%@ mi." of whole kilometres (grouped); empty for other units.
QString graylineDistanceText(double km, qint64 unitsIndex);

} // namespace tvk::maps
