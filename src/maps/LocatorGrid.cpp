#include "maps/LocatorGrid.h"

#include <algorithm>
#include <cmath>

#include "common/MyCommonFucs.h"

namespace tvk::maps::grid {

namespace {

QString locatorOf(double latitude, double longitude)
{
    return common::MyCommonFucs::getLocator(common::GeoLocation{latitude, longitude});
}

platform::GeoPolylinePtr line(QVector<GeoCoordinate> points)
{
    return std::make_shared<platform::GeoPolyline>(std::move(points), false, kGridLineTitle);
}

QList<platform::GeoPolylinePtr> makeLines(int lonStep, int lonLast, int latFirst, int latStep, int latLast)
{
    QList<platform::GeoPolylinePtr> out;
    for (int lon = -180; lon <= lonLast; lon += lonStep)
        out << line({{-90.0, double(lon)}, {0.0, double(lon)}, {90.0, double(lon)}});
    for (int lat = latFirst; lat <= latLast; lat += latStep)
        out << line({{double(lat), -180.0}, {double(lat), 0.0}, {double(lat), 180.0}});
    return out;
}

} // namespace

double zoomLevel(double longitudeDelta, double widthPoints)
{
    return platform::geo::zoomForLongitudeSpan(longitudeDelta, widthPoints);
}

QList<platform::GeoPolylinePtr> makeFieldLines()
{
    return makeLines(20, 180, -90, 10, 80);
}

QList<platform::GeoPolylinePtr> makeSquareLines()
{
    return makeLines(2, 178, -89, 1, 89);
}

QList<GridName> fieldNames(int mapType)
{
    const double size = (mapType == 3 || mapType == 4) ? 20.0 : 30.0;
    QList<GridName> out;
    out.reserve(324);
    for (int lonC = -170; lonC <= 170; lonC += 20) {
        for (int latC = -85; latC <= 85; latC += 10) {
            double lat = latC + 2.0;
            if (lat > 80.0)
                lat = 83.0;
            const double lon = lonC - 2.0;
            out << GridName{locatorOf(lat, lon).left(2), {lat, lon}, size};
        }
    }
    return out;
}

double fieldNameFontSize(int mapType, double longitudeDelta, double widthPoints)
{
    const double full = (mapType == 3 || mapType == 4) ? 20.0 : 30.0;
    if (!(longitudeDelta > 0.0) || !(widthPoints > 0.0))
        return full;
    // A field is 20 degrees wide and, near the equator, half as high: two
    // capitals fit it with room around them at three tenths of its width.
    const double fieldPoints = 20.0 * widthPoints / longitudeDelta;
    const double size = std::min(full, fieldPoints * 0.3);
    constexpr double kSmallestReadable = 7.0;
    return size < kSmallestReadable ? 0.0 : size;
}

double squareNameFontSize(double zoom)
{
    if (zoom < 4.5)
        return 10.0;
    if (zoom < 5.0)
        return 14.0;
    if (zoom < 7.0)
        return 18.0;
    return 24.0;
}

QList<GridName> squareNames(const GeoRegion &visible, double zoom)
{
    QList<GridName> out;
    const double lat0 = visible.center.latitude, lon0 = visible.center.longitude;
    const double dLat = visible.latitudeDelta, dLon = visible.longitudeDelta;
    if (!std::isfinite(lat0) || !std::isfinite(lon0) || !std::isfinite(dLat) || !std::isfinite(dLon))
        return out;
    int lonStart = static_cast<int>(std::floor(lon0 - dLon / 2.0));
    if (lonStart % 2 != 0)
        lonStart -= 1;  // squares start at even longitudes
    const int lonEnd = static_cast<int>(std::ceil(lon0 + dLon / 2.0));
    const int latStart = static_cast<int>(std::floor(lat0 - dLat / 2.0));
    const int latEnd = static_cast<int>(std::ceil(lat0 + dLat / 2.0));
    // A whole-world region would name every square of the earth; the names are
    // only wanted zoomed in, so a span of more than two worlds is cut.
    if (lonEnd - lonStart > 720 || latEnd - latStart > 360)
        return out;
    const double size = squareNameFontSize(zoom);
    for (int lonRaw = lonStart; lonRaw < lonEnd; lonRaw += 2) {
        int lon = lonRaw;
        // 180° is the western edge of the AA…AR squares; named from there
        // rather than clamped into the last R square.
        if (lon >= 180)
            lon -= 360;
        if (lon < -180)
            lon += 360;
        for (int lat = latStart; lat < latEnd; ++lat)
            out << GridName{locatorOf(lat, lon).left(4), {lat + 0.6, lon + 0.4}, size};
    }
    return out;
}

GridColors gridColors(bool lightAppearance, int mapType)
{
    if (mapType >= 1 && mapType <= 4)
        return {QColor(255, 255, 255, 128), QColor(255, 255, 255, 128)};
    if (lightAppearance)
        return {QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)};
    return {QColor(255, 255, 255, 204), QColor(Qt::lightGray)};
}

} // namespace tvk::maps::grid
