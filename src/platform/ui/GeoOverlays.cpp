/*
 * Turns a polyline's points into the pieces to draw, sampling the legs of a geodesic line before
 * the cut at the 180° meridian.
 */
#include "platform/ui/GeoOverlays.h"

namespace tvk::platform {

QVector<QVector<GeoCoordinate>> GeoPolyline::drawnPieces() const
{
    if (!m_geodesic || m_points.size() < 2)
        return geo::splitAtAntimeridian(m_points);
    QVector<GeoCoordinate> sampled;
    for (int i = 1; i < m_points.size(); ++i) {
        QVector<GeoCoordinate> leg = geo::greatCircle(m_points[i - 1], m_points[i]);
        // Each leg begins with the point that ended the previous one; kept, every joint would
        // appear twice.
        if (i > 1)
            leg.removeFirst();
        sampled += leg;
    }
    return geo::splitAtAntimeridian(sampled);
}

} // namespace tvk::platform
