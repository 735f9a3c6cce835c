#pragma once
// What a map view shows over its base map: annotations (the owner's objects,
// asked for their place and texts) and polylines. Both are shared between the
// owner and the view; the view never changes them.
#include <QString>
#include <QVector>

#include <memory>

#include "platform/ui/GeoMath.h"

namespace tvk::platform {

class GeoAnnotation {
public:
    virtual ~GeoAnnotation() = default;
    virtual GeoCoordinate coordinate() const = 0;
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};
using GeoAnnotationPtr = std::shared_ptr<GeoAnnotation>;

// A line through its points; a geodesic one is drawn along the great circle
// between each pair of neighbours.
class GeoPolyline {
public:
    GeoPolyline() = default;
    GeoPolyline(QVector<GeoCoordinate> points, bool geodesic, QString title = QString())
        : m_points(std::move(points)), m_geodesic(geodesic), m_title(std::move(title))
    {
    }
    const QVector<GeoCoordinate> &points() const { return m_points; }
    bool isGeodesic() const { return m_geodesic; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The points as drawn: great-circle samples for a geodesic line, cut at
    // the 180° meridian.
    QVector<QVector<GeoCoordinate>> drawnPieces() const;

private:
    QVector<GeoCoordinate> m_points;
    bool m_geodesic = false;
    QString m_title;
};
using GeoPolylinePtr = std::shared_ptr<GeoPolyline>;

} // namespace tvk::platform
