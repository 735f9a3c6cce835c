#pragma once
// The Maidenhead grid of the map window: the field grid (20° × 10°, names
// of two letters) while zoomed out, the square grid (2° × 1°, four-character
// names, only for the part of the world in view) beyond zoom level 4.
#include <QColor>
#include <QList>
#include <QString>

#include "platform/ui/GeoMath.h"
#include "platform/ui/GeoOverlays.h"

namespace tvk::maps::grid {

using platform::GeoCoordinate;
using platform::GeoRegion;

// Title of every grid line.
inline const QString kGridLineTitle = QStringLiteral("FullGrid");

// Zoom level of a view showing `longitudeDelta` degrees across `widthPoints`.
double zoomLevel(double longitudeDelta, double widthPoints);
inline bool wantsSquareGrid(double zoom) { return zoom > 4.0; }

// 19 meridians and 18 parallels; 180 meridians and 179 parallels. Each line
// has three points (meridians pole, equator, pole; parallels −180, 0, 180).
QList<platform::GeoPolylinePtr> makeFieldLines();
QList<platform::GeoPolylinePtr> makeSquareLines();

struct GridName {
    QString text;
    GeoCoordinate at;
    double fontSize = 0.0;
};

// The 324 field names; 20 pt for the flyover map types (3, 4), else 30 pt.
QList<GridName> fieldNames(int mapType);
// The size the field names are drawn at in a view of `longitudeDelta`
// degrees across `widthPoints`: that of fieldNames, made smaller so that two
// letters fit their field on screen; 0 (no names) where a field is too small
// to carry letters that can be read.
double fieldNameFontSize(int mapType, double longitudeDelta, double widthPoints);
// The square names of the visible region; font size by zoom level.
QList<GridName> squareNames(const GeoRegion &visible, double zoom);
double squareNameFontSize(double zoom);

struct GridColors {
    QColor names;
    QColor lines;
};
// Readable on the dark and light appearance and on the satellite types (1-4).
GridColors gridColors(bool lightAppearance, int mapType);

} // namespace tvk::maps::grid
