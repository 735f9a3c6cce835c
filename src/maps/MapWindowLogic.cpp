/*
 * Turns locators, variant objects and positions into outlines, regions and texts for the map,
 * without keeping any state. Locator text is normalized and checked before it is decoded for an
 * outline or the own position, and outlineView derives its centre from the corners locatorOutline
 * returns. Input that can't be used comes back as an empty vector, nullopt or Kind::Other, so
 * callers have to test for that before they use a coordinate.
 */
#include "maps/MapWindowLogic.h"

#include <QPointF>
#include <QVariantMap>

#include <cmath>

#include "common/MyCommonFucs.h"

namespace tvk::maps {

using common::MyCommonFucs;

namespace {

// Points 0 and 2 are opposite corners, which outlineView relies on for the middle. The last point
// repeats the first to close the line.
QVector<GeoCoordinate> box(double south, double west, double height, double width)
{
    return {{south, west}, {south + height, west}, {south + height, west + width}, {south, west + width}, {south, west}};
}

// The subsquare's south-west corner from its centre.
GeoCoordinate subsquareCorner(const QString &six)
{
    // A subsquare is 1/24° high and 1/12° wide, so half of each leads from the centre to the
    // corner.
    return {MyCommonFucs::getLatFrom8(six) - 1.0 / 48.0, MyCommonFucs::getLonFrom8(six) - 1.0 / 24.0};
}

bool usable(const QString &locator, int length)
{
    // The size test comes first because left() on a shorter text returns all of it, and a valid
    // 4-character locator would then pass as one of 6.
    return locator.size() >= length && MyCommonFucs::locatorIsValid8(locator.left(length));
}

// Latitude beyond 90° is refused, while longitude is normalized instead, since going round the
// globe still names a place.
std::optional<GeoCoordinate> locationFrom(const QVariant &v)
{
    double lat = NAN, lon = NAN;
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        bool okLat = false, okLon = false;
        lat = m.value(QStringLiteral("latitude")).toDouble(&okLat);
        lon = m.value(QStringLiteral("longitude")).toDouble(&okLon);
        if (!okLat || !okLon)
            return std::nullopt;
    } else if (v.typeId() == QMetaType::QPointF) {
        lon = v.toPointF().x();
        lat = v.toPointF().y();
    } else {
        return std::nullopt;
    }
    // NaN would pass the comparison with 90, so finiteness is tested separately; text such as
    // "nan" converts to a double without an error.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90.0)
        return std::nullopt;
    return GeoCoordinate{lat, platform::geo::normalizeLongitude(lon)};
}

} // namespace

QVector<GeoCoordinate> locatorOutline(const QString &locator)
{
    const QString l = MyCommonFucs::normalizedLocator(locator);
    // A long locator whose first six characters are invalid gets no outline at all, rather than
    // falling through to the square of its first four.
    if (l.size() >= 6 && !usable(l, 6))
        return {};
    if (usable(l, 6)) {
        const GeoCoordinate sw = subsquareCorner(l.left(6));
        return box(sw.latitude, sw.longitude, 1.0 / 24.0, 1.0 / 12.0);
    }
    if (usable(l, 4)) {
        // AA is the south-westernmost subsquare, so its corner is also that of the square: JO62
        // becomes JO62AA and gives 52° north, 12° east.
        const GeoCoordinate sw = subsquareCorner(l.left(4) + QStringLiteral("AA"));
        return box(sw.latitude, sw.longitude, 1.0, 2.0);
    }
    return {};
}

std::optional<OutlineView> outlineView(const QString &locator)
{
    const QVector<GeoCoordinate> o = locatorOutline(locator);
    if (o.isEmpty())
        return std::nullopt;
    // For JO62 the corners 52/12 and 53/14 give the middle 52.5/13.
    const GeoCoordinate middle{(o[0].latitude + o[2].latitude) / 2.0, (o[0].longitude + o[2].longitude) / 2.0};
    return OutlineView{middle, usable(MyCommonFucs::normalizedLocator(locator), 6) ? 0.2 : 2.0};
}

DxLocation parseDxLocation(const QVariant &object)
{
    DxLocation out;
    if (object.typeId() != QMetaType::QVariantList && object.typeId() != QMetaType::QStringList)
        return out;
    const QVariantList list = object.toList();
    // The length decides the meaning: three entries are location, locator and call; two are
    // location and entity name.
    if (list.size() != 3 && list.size() != 2)
        return out;
    const std::optional<GeoCoordinate> where = locationFrom(list[0]);
    if (!where)
        return out;
    out.location = *where;
    // The location is already stored by now, so a locator that is too short returns a fresh object
    // instead of a half-filled one. Only its length is checked here, not its characters.
    if (list.size() == 3) {
        out.locator = list[1].toString().trimmed().toUpper();
        out.call = list[2].toString();
        // The rule asks for a locator of at least 4 characters.
        if (out.locator.size() < 4)
            return DxLocation{};
        out.kind = DxLocation::Kind::Station;
    } else {
        out.entity = list[1].toString();
        out.kind = DxLocation::Kind::Entity;
    }
    return out;
}

std::optional<GeoCoordinate> ownStationPosition(const QString &locator)
{
    const QString l = common::MyCommonFucs::normalizedLocator(locator);
    if (l.isEmpty() || !common::MyCommonFucs::locatorIsValid8(l))
        return std::nullopt;
    return GeoCoordinate{common::MyCommonFucs::getLatFrom8(l), common::MyCommonFucs::getLonFrom8(l)};
}

GeoRegion wholeWorldRegion()
{
    return {{0.0, 0.0}, 170.0, 360.0};
}

GeoRegion zoomOutRegion(const GeoCoordinate &own, const std::optional<GeoCoordinate> &other)
{
    // Without another position the view is framed between the own station and 0°/0°.
    const GeoCoordinate dx = other.value_or(GeoCoordinate{0.0, 0.0});
    double d = std::abs(own.longitude - dx.longitude);
    double c = (own.longitude + dx.longitude) / 2.0;
    // More than 180° apart, the way over the date line is shorter. Longitudes 170 and -170 differ
    // by 340, which becomes 20, and their mean 0 moves to 180. For 179 and -3 the mean 88 moves to
    // 268 and is wrapped to -92.
    if (d > 180.0) {
        d = 360.0 - d;
        c += 180.0;
        if (c > 180.0)
            c -= 360.0;
        if (c < -180.0)
            c += 360.0;
    }
    // The factor 1.3 leaves a margin of 15% of the distance on each side.
    const double latSpan = std::abs(own.latitude - dx.latitude) * 1.3;
    return {{(own.latitude + dx.latitude) / 2.0, c}, latSpan, d * 1.3};
}

// 100 km at bearing 45 with index 1 gives "  54 nm  45º"; the distance is rounded to a whole
// number.
QString clickSubtitle(double km, qint64 bearing, qint64 unitsIndex)
{
    QString out;
    switch (unitsIndex) {
    case 0:
        out = QString::asprintf("  %0.0f km", km);
        break;
    case 1:
        out = QString::asprintf("  %0.0f nm", km / 1.852);
        break;
    case 2:
        out = QString::asprintf("  %0.0f miles", km / 1.609);
        break;
    default:
        break;
    }
    return out + QStringLiteral("  %1\u00BA").arg(bearing);
}

std::optional<GeoCoordinate> fixedEntityLabelPosition(qint64 adif)
{
    switch (adif) {
    case 295:
        return GeoCoordinate{41.903, 12.453};
    case 246:
        return GeoCoordinate{41.905, 12.48};
    case 278:
        return GeoCoordinate{43.945, 12.464};
    case 260:
        return GeoCoordinate{43.735678, 7.421354};
    case 225:
        return GeoCoordinate{40.235, 9.079};
    case 32:
        return GeoCoordinate{35.289, -2.945833};
    default:
        return std::nullopt;
    }
}

} // namespace tvk::maps
