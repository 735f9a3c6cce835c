#pragma once
// The rules of the map window that do not need a window: locator outlines
// and the views fitted to them, the call-book result it is handed, the
// zoom-out region over the 180° meridian, the distance and bearing texts and
// the fixed label places of six small entities.
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "platform/ui/GeoMath.h"

namespace tvk::maps {

using platform::GeoCoordinate;
using platform::GeoRegion;

// Title of the outline of a locator square or subsquare.
inline const QString kOutlineTitle = QStringLiteral("Grid");

// Five points (south-west, north-west, north-east, south-east, south-west) of
// the subsquare of a locator of 6 or more characters (its first 6), or of the
// square of a 4-character one; a 5-character locator is outlined by its first
// 4. Empty for anything shorter or malformed.
QVector<GeoCoordinate> locatorOutline(const QString &locator);

// Where a call-book result or a typed locator puts the view: the middle of
// its outline and the span (2° for a square, 0.2° for a subsquare).
struct OutlineView {
    GeoCoordinate centre;
    double span = 0.0;
};
std::optional<OutlineView> outlineView(const QString &locator);

// The object of "NewDxLocationSet" / "C_NewDxLocationSet".
struct DxLocation {
    enum class Kind { Station, Entity, Other };
    Kind kind = Kind::Other;
    GeoCoordinate location;
    QString locator;  // Station
    QString call;     // Station
    QString entity;   // Entity
};
// A location is a map {"latitude", "longitude"} (or a point x = longitude,
// y = latitude); anything unreadable gives Other.
DxLocation parseDxLocation(const QVariant &object);

// Where the own station is, when the own locator names a place (4 to 10
// characters, any letter case). A fresh logbook has none: then no home pin,
// no path and no distance, rather than a home in the Gulf of Guinea.
std::optional<GeoCoordinate> ownStationPosition(const QString &locator);

// The whole map, for a zoom-out with nothing to frame.
GeoRegion wholeWorldRegion();

// Own station and DX pin in one view; over the 180° meridian when shorter.
GeoRegion zoomOutRegion(const GeoCoordinate &own, const std::optional<GeoCoordinate> &other);

// "  %0.0f km" / "  %0.0f nm" / "  %0.0f miles" by the units index (empty
// for another index), then "  %liº".
QString clickSubtitle(double km, qint64 bearing, qint64 unitsIndex);

// The fixed label place of Vatican, SMOM, San Marino, Monaco, Sardinia and
// Ceuta & Melilla (ADIF numbers 295, 246, 278, 260, 225, 32).
std::optional<GeoCoordinate> fixedEntityLabelPosition(qint64 adif);

} // namespace tvk::maps
