/*
 * Turns a moment into sun angles and an image width into Mercator geometry, then uses both to
 * place the sun and darken the night side. Paths between two places are built separately:
 * shortPath and longPath set the corner points, subdividedPath fills them in, and pathPieces
 * projects the result and cuts it at the map's edge. Geographic points carry longitude in x and
 * latitude in y, whereas project takes latitude first. A GraylineGeometry must come from forWidth,
 * since its default fields are zero and are used as divisors.
 */
#include "maps/GraylineMath.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvk::maps {

namespace {
constexpr double kGrayPi = 3.14159265358979323846;
constexpr double kGrayDeg = kGrayPi / 180.0;
} // namespace

SunAngles sunAnglesAt(const QDateTime &moment)
{
    const QDateTime utc = moment.toUTC();
    SunAngles s;
    s.hour = utc.time().hour();
    s.minute = utc.time().minute();
    // Hour 18 on day 80 gives 80.75.
    s.dayNumber = utc.date().dayOfYear() + s.hour / 24.0;
    const double d = s.dayNumber;
    s.equationOfTime = -0.171 * std::sin(0.0337 * d + 0.465) - 0.1299 * std::sin(0.01787 * d - 0.168);
    // Crosses zero at day 80.086, near the March equinox, and swings by 0.4095 radians, about 23.5
    // degrees.
    s.declination = 0.4095 * std::sin(0.016906 * (d - 80.086));
    return s;
}

GraylineGeometry GraylineGeometry::forWidth(double width)
{
    GraylineGeometry g;
    // A width of 1642 gives scale 2 and centerLeft 770.5; a width of zero or less falls back to
    // scale 1 instead of dividing by it.
    g.scale = width > 0 ? kFullWidth / width : 1.0;
    g.centerLeft = 1541.0 / g.scale;
    g.centerTop = 1244.0 / g.scale;
    g.perDegree = kPixelsPerDegree / g.scale;
    g.radius = g.perDegree * 180.0 / kGrayPi;
    return g;
}

QPointF GraylineGeometry::project(double latitude, double longitude) const
{
    const double lon = longitude < -169 ? longitude + 360 : longitude;
    // At the equator the tangent is 1 and its logarithm 0, so y is centerTop. Towards the poles it
    // grows without limit, so latitudes must stay strictly between -90 and 90.
    const double y = centerTop - radius * std::log(std::tan(kGrayPi / 4 + latitude * kGrayDeg / 2));
    return {centerLeft + perDegree * lon, y};
}

QPointF GraylineGeometry::inverse(double x, double yFromTop) const
{
    const double phi = 2 * std::atan(std::exp((centerTop - yFromTop) / radius)) - kGrayPi / 2;
    // The turn made by project is not undone: longitude -170 comes back as 190.
    return {(x - centerLeft) / perDegree, phi / kGrayDeg};
}

QPointF GraylineGeometry::sunPoint(const SunAngles &sun) const
{
    // The sun moves 15 degrees west per hour: apart from the equation of time, it stands at
    // longitude 0 at 12:00 UTC and at -90 at 18:00.
    double x = centerLeft + perDegree * (12 - sun.hour - sun.minute / 60.0 - sun.equationOfTime) * 15;
    if (x + 19 < 15)
        x += 360 * perDegree;
    const double y = centerTop - radius * std::log(std::tan(sun.declination / 2 + kGrayPi / 4));
    return {x, y};
}

void shadeGrayline(QImage &image, const QDateTime &moment)
{
    if (image.isNull() || image.width() <= 0)
        return;
    // The loop below treats each scan line as QRgb values, which holds only for 32-bit formats.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const GraylineGeometry g = GraylineGeometry::forWidth(width);
    const SunAngles sun = sunAnglesAt(moment);
    // The sun's hour angle at longitude 0, in degrees; adding a column's longitude gives the local
    // one.
    const double gDeg = (sun.minute / 60.0 + sun.hour - 12 + sun.equationOfTime) * 15.0;
    const double sinD = std::sin(sun.declination), cosD = std::cos(sun.declination);
    const GraylineShade shade;
    // The sine of the sun's elevation is sinD * sin(phi) + cosD * cos(phi) * cosH. Only cosH
    // depends on the column and the rest on the row, so computing them ahead leaves one
    // multiplication and one addition per pixel.
    std::vector<double> cosH(size_t(width), 0.0);
    for (int x = 0; x < width; ++x) {
        double lon = (x - g.centerLeft) / g.perDegree;
        if (lon < -180)
            lon += 360;
        else if (lon > 180)
            lon -= 360;
        cosH[size_t(x)] = std::cos((gDeg + lon) * kGrayDeg);
    }
    for (int y = 0; y < height; ++y) {
        const double phi = 2 * std::atan(std::exp((g.centerTop - y) / g.radius)) - kGrayPi / 2;
        const double a = sinD * std::sin(phi), b = cosD * std::cos(phi);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int keep = shade.keepFor(a + b * cosH[size_t(x)]);
            if (keep == 255)
                continue;
            const QRgb c = line[x];
            // Whole-number scaling rounds down: a channel of 200 with 102 kept becomes 80. Alpha
            // is left alone.
            line[x] = qRgba(qRed(c) * keep / 255, qGreen(c) * keep / 255, qBlue(c) * keep / 255, qAlpha(c));
        }
    }
}

// Adds the two points as unit vectors and takes the direction of the sum: (0, 0) and (90, 0) give
// (45, 0). Opposite points cancel out and have no definite midpoint.
QPointF greatCircleMidpoint(const QPointF &from, const QPointF &to)
{
    const double l1 = from.x() * kGrayDeg, p1 = from.y() * kGrayDeg;
    const double l2 = to.x() * kGrayDeg, p2 = to.y() * kGrayDeg;
    const double bx = std::cos(p2) * std::cos(l2 - l1);
    const double by = std::cos(p2) * std::sin(l2 - l1);
    const double pm = std::atan2(std::sin(p1) + std::sin(p2), std::sqrt((std::cos(p1) + bx) * (std::cos(p1) + bx) + by * by));
    double lm = (l1 + std::atan2(by, std::cos(p1) + bx)) / kGrayDeg;
    if (lm > 180)
        lm -= 360;
    else if (lm < -180)
        lm += 360;
    return {lm, pm / kGrayDeg};
}

// Needs at least two points. Each pass turns n points into 2n - 1, and measuring the first piece
// is enough because the pieces shrink alike. A 3000 km path stops after five passes, at about 94
// km and 33 points.
QList<QPointF> subdividedPath(QList<QPointF> points, const GeoDistanceKm &distance)
{
    // A bound on passes keeps a broken distance function from looping: 2^20
    // segments are far below 100 km anywhere on Earth.
    for (int pass = 0; pass < 20; ++pass) {
        QList<QPointF> next;
        next.reserve(points.size() * 2);
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            next.append(points.at(i));
            next.append(greatCircleMidpoint(points.at(i + 1), points.at(i)));
        }
        next.append(points.last());
        points = std::move(next);
        if (std::trunc(distance(points.at(0), points.at(1))) <= 100)
            break;
    }
    return points;
}

QList<QPointF> shortPath(const QPointF &home, const QPointF &destination, const GeoDistanceKm &distance)
{
    return subdividedPath({home, destination}, distance);
}

QList<QPointF> longPath(const QPointF &home, const QPointF &destination, const GeoDistanceKm &distance)
{
    // The corner point forces the route round the far side, as each leg alone is a short path. A
    // midpoint of (45, 10) gives (-135, -10).
    const QPointF mid = greatCircleMidpoint(destination, home);
    double lon = mid.x() + 180;
    if (lon > 180)
        lon -= 360;
    return subdividedPath({home, QPointF(lon, -mid.y()), destination}, distance);
}

QList<QList<QPointF>> pathPieces(const QList<QPointF> &path, const GraylineGeometry &g, double imageHeight)
{
    QList<QList<QPointF>> pieces;
    QPointF previous;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QPointF top = g.project(path.at(i).y(), path.at(i).x());
        const QPointF p(top.x(), imageHeight - top.y());
        // A jump this large is taken as a crossing of the map's edge; without the cut, a line
        // would be drawn right across the map.
        if (i == 0 || std::abs(p.x() - previous.x()) > 50 || std::abs(p.y() - previous.y()) > 50)
            pieces.append(QList<QPointF>());
        pieces.last().append(p);
        previous = p;
    }
    return pieces;
}

QString graylineDistanceText(double km, qint64 unitsIndex)
{
    // Fractions are dropped before and after converting: 100.9 km gives 100 km, 53 nm or 62 mi.
    const qint64 k = qint64(km);
    QLocale locale;
    switch (unitsIndex) {
    case 0:
        return QStringLiteral("%1 km").arg(locale.toString(k));
    case 1:
        return QStringLiteral("%1 nm").arg(locale.toString(qint64(double(k) / 1.852)));
    case 2:
        return QStringLiteral("%1 mi.").arg(locale.toString(qint64(double(k) / 1.609)));
    default:
        return {};
    }
}

} // namespace tvk::maps
