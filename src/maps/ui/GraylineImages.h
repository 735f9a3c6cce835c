#pragma once
// The grayline window's map images "Map_500", "Map_1000", "Map_2000" and
// "Map_3000": Mercator maps in the reference geometry, made at first use
// from the NASA image of Debian's xplanet-images (or, without it, from the
// shipped vector map) and kept in the data folder.
#include <QImage>
#include <QString>

namespace tvk::maps {

// "Map_500" for a view up to 500 wide, "Map_1000", "Map_2000", else "Map_3000".
QString graylineImageNameForWidth(double viewWidth);
int graylineImageWidth(const QString &name);
// The image (from the cache, made when missing and kept there by a job);
// null only when nothing could be drawn.
QImage graylineMapImage(const QString &name);
// Reprojects an equirectangular world image into the reference geometry.
QImage graylineFromEquirectangular(const QImage &source, int width);
// Reprojects a Web-Mercator world square into the reference geometry.
QImage graylineFromWebMercator(const QImage &square, int width);

} // namespace tvk::maps
