/*
 * Draws a Mercator world map with lines, labels, pins, clusters and a scale, and lets mouse, wheel
 * and keys move it. The view's state is a centre in world fractions (0 to 1 on both axes) and a
 * zoom level; worldSize and viewOrigin turn these into points for painting and hit testing alike.
 * Moves go through clampCenter, and regionChanged then repaints and tells the delegate and the
 * signal; a drag does so only on release. Styles are asked from the delegate anew for painting and
 * for clicks. The base map and the satellite picture are loaded once, on first use.
 */
#include "platform/ui/GeoMapView.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QSet>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace tvk::platform {

namespace {

// ---------------------------------------------------------------- base map

// Land rings and border lines in world fractions, coarse and fine; each
// part keeps its bounds so that drawing skips what is out of view.
struct BasemapPart {
    QPolygonF points;
    QRectF bounds;
    // Land: the coast, i.e. the ring without its edges along the 180°
    // meridian and the pole, where the land was cut rather than ends.
    QList<QPolygonF> coast;
};

// Splits a ring at its cut edges. cutEdge[i] speaks of the edge from point i - 1 to point i, so
// both lists have the same length and entry 0 is not read. For points A B C D A with only the edge
// C-D cut, the runs are A B C and D A.
QList<QPolygonF> coastOf(const QPolygonF &ring, const QVector<bool> &cutEdge)
{
    QList<QPolygonF> runs;
    QPolygonF run;
    for (qsizetype i = 1; i < ring.size(); ++i) {
        if (cutEdge[i]) {
            if (run.size() >= 2)
                runs << run;
            run.clear();
            continue;
        }
        if (run.isEmpty())
            run << ring[i - 1];
        run << ring[i];
    }
    if (run.size() >= 2)
        runs << run;
    return runs;
}

// Index 0 holds the coarse parts and index 1 the fine ones; paintBasemap picks one by the size of
// the world. `valid` turns true only when loadBasemap reaches its end, and without it nothing of
// the map is drawn, even if some parts were read.
struct Basemap {
    std::vector<BasemapPart> land[2];
    std::vector<BasemapPart> borders[2];
    bool valid = false;
};

// Reads the shipped base map; a damaged file gives an empty map, never a crash.
Basemap loadBasemap(const QByteArray &data)
{
    // Layout, little-endian: an 8-byte mark and a 32-bit layer count; each layer has a kind byte,
    // a detail byte and a 32-bit part count; each part has a 32-bit point count and then pairs of
    // 16-bit longitude and latitude. An early return hands back a map whose `valid` is still
    // false.
    Basemap map;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    qsizetype pos = 0;
    // Counts come from the file, so each block is measured against the bytes left before it is
    // read or memory is reserved for it.
    auto need = [&](qsizetype n) { return n >= 0 && pos + n <= size; };
    if (!need(12) || data.left(8) != "TVKMAP01")
        return map;
    pos = 8;
    const quint32 layers = qFromLittleEndian<quint32>(p + pos);
    pos += 4;
    for (quint32 l = 0; l < layers && l < 16; ++l) {
        if (!need(6))
            return map;
        const uchar kind = p[pos], detail = p[pos + 1];
        const quint32 parts = qFromLittleEndian<quint32>(p + pos + 2);
        pos += 6;
        // Kind 1 is land and any other kind goes to the borders; a detail byte other than 0 means
        // fine.
        std::vector<BasemapPart> &out = (kind == 1 ? map.land : map.borders)[detail ? 1 : 0];
        for (quint32 i = 0; i < parts; ++i) {
            if (!need(4))
                return map;
            const quint32 count = qFromLittleEndian<quint32>(p + pos);
            pos += 4;
            if (!need(qsizetype(count) * 4))
                return map;
            BasemapPart part;
            part.points.reserve(count);
            QVector<bool> cutEdge(count, false);  // the edge ending at point k
            qint16 prevLon = 0, prevLat = 0;
            for (quint32 k = 0; k < count; ++k) {
                const qint16 qLon = qFromLittleEndian<qint16>(p + pos);
                const qint16 qLat = qFromLittleEndian<qint16>(p + pos + 2);
                pos += 4;
                // 32767 stands for 180° or 90°, so an edge with both ends at that limit runs along
                // the 180° meridian or a pole. Absolute values are compared, so an edge from -180°
                // to 180° counts as cut too.
                if (k > 0)
                    cutEdge[k] = (std::abs(qLon) == 32767 && std::abs(prevLon) == 32767)
                        || (std::abs(qLat) == 32767 && std::abs(prevLat) == 32767);
                prevLon = qLon;
                prevLat = qLat;
                // One step is about 0.0055° of longitude or 0.0027° of latitude.
                const double lon = qLon * 180.0 / 32767.0, lat = qLat * 90.0 / 32767.0;
                part.points << QPointF(geo::mercatorX(lon), geo::mercatorY(lat));
            }
            // Too short to have an edge. Its bytes are already consumed, so `pos` stands at the
            // next part and reading can go on.
            if (part.points.size() < 2)
                continue;
            if (kind == 1) {
                // Closed rings: the last edge runs back to the first point.
                part.points << part.points.first();
                // `pos` now stands just past the part's last point, so pos - count * 4 is its
                // first longitude, with the latitude 2 bytes on. The closing edge needs this entry
                // of its own: without it cutEdge would be one shorter than the points, and coastOf
                // would read past its end.
                cutEdge << ((std::abs(prevLon) == 32767
                             && std::abs(qFromLittleEndian<qint16>(p + pos - qsizetype(count) * 4)) == 32767)
                            || (std::abs(prevLat) == 32767
                                && std::abs(qFromLittleEndian<qint16>(p + pos - qsizetype(count) * 4 + 2)) == 32767));
                part.coast = coastOf(part.points, cutEdge);
            }
            // Widened a little: a straight border has no height, and empty rectangles never intersect.
            part.bounds = part.points.boundingRect().adjusted(-1e-7, -1e-7, 1e-7, 1e-7);
            out.push_back(std::move(part));
        }
    }
    map.valid = true;
    return map;
}

// Sutherland-Hodgman: the part of a closed ring inside the rectangle (its
// edges along the rectangle lie outside the view when the rectangle is
// the view widened by a margin).
QPolygonF clipRing(const QPolygonF &ring, const QRectF &r)
{
    QPolygonF in = ring;
    // One pass for each side of the rectangle, working on what the pass before left over. A ring
    // wholly outside ends up empty, and one that surrounds the rectangle becomes the rectangle.
    for (int side = 0; side < 4 && !in.isEmpty(); ++side) {
        auto inside = [&](const QPointF &p) {
            switch (side) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        auto cut = [&](const QPointF &a, const QPointF &b) {
            const double edge = side == 0 ? r.left() : side == 1 ? r.right() : side == 2 ? r.top() : r.bottom();
            // Called only for two points on different sides of the edge, so the divisor is not
            // zero. With the left edge at 0, the line from (-2, 0) to (2, 4) gives t = 0.5 and the
            // point (0, 2).
            const double t = side < 2 ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
            return a + (b - a) * t;
        };
        QPolygonF out;
        out.reserve(in.size());
        // Starting from the last point takes in the edge that closes the ring. Where the first
        // point is repeated at the end, that edge has no length and adds nothing.
        QPointF prev = in.last();
        bool prevIn = inside(prev);
        for (const QPointF &cur : std::as_const(in)) {
            const bool curIn = inside(cur);
            if (curIn != prevIn)
                out << cut(prev, cur);
            if (curIn)
                out << cur;
            prev = cur;
            prevIn = curIn;
        }
        in = std::move(out);
    }
    return in;
}

// The runs of a line whose segments come near the rectangle.
QList<QPolygonF> clipLine(const QPolygonF &line, const QRectF &r)
{
    QList<QPolygonF> runs;
    QPolygonF run;
    for (qsizetype i = 1; i < line.size(); ++i) {
        // Grown by a point on each side, because a level or upright segment has no height or width
        // and an empty rectangle never intersects. Segments are kept whole, not cut at the
        // rectangle; the painter clips what sticks out.
        const QRectF seg = QRectF(line[i - 1], line[i]).normalized().adjusted(-1, -1, 1, 1);
        if (seg.intersects(r)) {
            if (run.isEmpty())
                run << line[i - 1];
            run << line[i];
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The static is filled on the first call, and C++ makes other threads wait meanwhile. If the
// resource cannot be opened, the empty map stays for the rest of the run; there is no second try.
const Basemap &basemap()
{
    static const Basemap map = [] {
        QFile f(QStringLiteral(":/maps/world.tvkmap"));
        return f.open(QIODevice::ReadOnly) ? loadBasemap(f.readAll()) : Basemap{};
    }();
    return map;
}

// The NASA image (equirectangular) of Debian's xplanet-images, redrawn once
// into the Mercator square; null when the package is not installed.
const QImage &satelliteImage()
{
    // A missing picture is remembered as well: the null image stays until the program starts
    // again.
    static const QImage image = [] {
        const QImage src(QStringLiteral("/usr/share/xplanet/images/earth.jpg"));
        if (src.isNull() || src.width() < 2 || src.height() < 2)
            return QImage();
        const QImage rgb = src.convertToFormat(QImage::Format_RGB32);
        // As wide as the source but at most 4096, which limits the square to 4096 × 4096 × 4 bytes
        // = 64 MiB.
        const int side = std::min(rgb.width(), 4096);
        QImage out(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            // Works backwards from the output: the middle of each row gives a latitude, and the
            // source's rows are linear in latitude. At 45° in a source 1000 rows high, that is (90
            // - 45) / 180 * 1000 = row 250.
            const double lat = geo::latitudeFromMercatorY((y + 0.5) / side);
            const int sy = std::clamp(int((90.0 - lat) / 180.0 * rgb.height()), 0, rgb.height() - 1);
            const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(sy));
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = in[std::min(rgb.width() - 1, int((x + 0.5) / side * rgb.width()))];
        }
        return out;
    }();
    return image;
}

QColor pinOutline(const QColor &tint)
{
    return tint.darker(160);
}

// Measured from the tip to the top of the head, so the head's centre lies 30 - 7 = 23 points above
// the tip.
constexpr double kPinHeight = 30.0;
constexpr double kPinHead = 7.0;

// The area that takes a click on a pin, with the tip in the middle of its lower edge. For a tip at
// (100, 100) it spans x from 92 to 108 and y from 70 to 100.
QRectF pinRect(const QPointF &tip)
{
    return QRectF(tip.x() - kPinHead - 1, tip.y() - kPinHeight, 2 * kPinHead + 2, kPinHeight);
}

// The symbol inside a pin's head, white, about 9 points across.
void paintGlyph(QPainter &p, const QPointF &c, GeoAnnotationStyle::Glyph glyph)
{
    using G = GeoAnnotationStyle::Glyph;
    const double x = c.x(), y = c.y();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (glyph) {
    case G::House: {
        p.setBrush(Qt::white);
        const QPointF roof[] = {{x - 4.5, y - 0.2}, {x, y - 4.5}, {x + 4.5, y - 0.2}};
        p.drawPolygon(roof, 3);
        p.drawRect(QRectF(x - 3.0, y - 0.2, 6.0, 4.0));
        break;
    }
    case G::Globe:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 4.5, 4.5);
        p.drawEllipse(c, 1.8, 4.5);
        p.drawLine(QPointF(x - 4.5, y), QPointF(x + 4.5, y));
        break;
    case G::Trash: {
        p.setBrush(Qt::white);
        p.drawLine(QPointF(x - 4.0, y - 3.2), QPointF(x + 4.0, y - 3.2));
        p.drawLine(QPointF(x - 1.2, y - 4.4), QPointF(x + 1.2, y - 4.4));
        const QPointF can[] = {{x - 3.0, y - 2.0}, {x + 3.0, y - 2.0}, {x + 2.2, y + 4.2}, {x - 2.2, y + 4.2}};
        p.drawPolygon(can, 4);
        break;
    }
    case G::None:
        break;
    }
    p.restore();
}

} // namespace

// ---------------------------------------------------------------- delegate

GeoAnnotationStyle GeoMapViewDelegate::styleForAnnotation(GeoMapView *, const GeoAnnotation &)
{
    return {};
}

GeoPolylineStyle GeoMapViewDelegate::styleForOverlay(GeoMapView *, const GeoPolyline &)
{
    return {};
}

void GeoMapViewDelegate::regionDidChange(GeoMapView *, bool) {}

// ---------------------------------------------------------------- view

GeoMapView::GeoMapView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    resize(sizeHint());
    // Must follow the resize, since the minimum zoom is reckoned from the height.
    m_zoom = minimumZoomLevel();
}

GeoMapView::~GeoMapView() = default;

// Null and annotations already present are ignored. The order of m_annotations matters: later pins
// are painted above earlier ones and are hit first, while among overlapping labels the earlier one
// is shown.
void GeoMapView::addAnnotation(const GeoAnnotationPtr &annotation)
{
    if (annotation && !containsAnnotation(annotation)) {
        m_annotations.push_back(annotation);
        update();
    }
}

void GeoMapView::addAnnotations(const QList<GeoAnnotationPtr> &annotations)
{
    m_annotations.reserve(m_annotations.size() + annotations.size());
    // Checked against the growing list, so an annotation that occurs twice in `annotations` is
    // still added once.
    for (const auto &a : annotations)
        if (a && !containsAnnotation(a))
            m_annotations.push_back(a);
    update();
}

void GeoMapView::removeAnnotation(const GeoAnnotationPtr &annotation)
{
    removeAnnotations({annotation});
}

void GeoMapView::removeAnnotations(const QList<GeoAnnotationPtr> &annotations)
{
    if (annotations.isEmpty())
        return;
    // Annotations are matched by address, not by content: another object with the same title and
    // place stays. Sorting the addresses allows a binary search for each annotation in the view
    // instead of a walk through the whole list. An address that is not in the view, or null,
    // matches nothing.
    std::vector<const GeoAnnotation *> gone;
    for (const auto &a : annotations)
        gone.push_back(a.get());
    std::sort(gone.begin(), gone.end());
    std::erase_if(m_annotations, [&](const GeoAnnotationPtr &a) {
        return std::binary_search(gone.begin(), gone.end(), a.get());
    });
    // A removed annotation must not stay selected, or paintAnnotations would go on drawing its
    // callout.
    if (m_selected && std::binary_search(gone.begin(), gone.end(), m_selected.get()))
        m_selected.reset();
    update();
}

void GeoMapView::removeAllAnnotations()
{
    m_annotations.clear();
    m_selected.reset();
    update();
}

QList<GeoAnnotationPtr> GeoMapView::annotations() const
{
    return QList<GeoAnnotationPtr>(m_annotations.begin(), m_annotations.end());
}

bool GeoMapView::containsAnnotation(const GeoAnnotationPtr &annotation) const
{
    return std::find(m_annotations.begin(), m_annotations.end(), annotation) != m_annotations.end();
}

void GeoMapView::addOverlay(const GeoPolylinePtr &overlay)
{
    if (overlay && !containsOverlay(overlay)) {
        m_overlays.push_back(overlay);
        update();
    }
}

void GeoMapView::addOverlays(const QList<GeoPolylinePtr> &overlays)
{
    for (const auto &o : overlays)
        if (o && !containsOverlay(o))
            m_overlays.push_back(o);
    update();
}

void GeoMapView::removeOverlay(const GeoPolylinePtr &overlay)
{
    removeOverlays({overlay});
}

void GeoMapView::removeOverlays(const QList<GeoPolylinePtr> &overlays)
{
    if (overlays.isEmpty())
        return;
    // The same search by address as in removeAnnotations; lines have no selection to clear.
    std::vector<const GeoPolyline *> gone;
    for (const auto &o : overlays)
        gone.push_back(o.get());
    std::sort(gone.begin(), gone.end());
    std::erase_if(m_overlays, [&](const GeoPolylinePtr &o) {
        return std::binary_search(gone.begin(), gone.end(), o.get());
    });
    update();
}

void GeoMapView::removeAllOverlays()
{
    m_overlays.clear();
    update();
}

QList<GeoPolylinePtr> GeoMapView::overlays() const
{
    return QList<GeoPolylinePtr>(m_overlays.begin(), m_overlays.end());
}

bool GeoMapView::containsOverlay(const GeoPolylinePtr &overlay) const
{
    return std::find(m_overlays.begin(), m_overlays.end(), overlay) != m_overlays.end();
}

void GeoMapView::selectAnnotation(const GeoAnnotationPtr &annotation)
{
    // Null or an annotation that was not added clears the selection, so m_selected is either null
    // or one of m_annotations.
    m_selected = containsAnnotation(annotation) ? annotation : nullptr;
    update();
}

// ---------------------------------------------------------------- geometry

double GeoMapView::worldSize() const
{
    return geo::worldSizeForZoom(m_zoom);
}

QPointF GeoMapView::viewOrigin() const
{
    const double w = worldSize();
    // The view's top left corner in points of the world at this zoom. In a world of 1024 points
    // with the centre at 0.5, a view 400 wide starts at 512 - 200 = 312. It is negative where the
    // view reaches left of the world's first copy, and callers allow for that.
    return {m_centerX * w - width() / 2.0, m_centerY * w - height() / 2.0};
}

// A view twice as tall as the world at zoom 0 needs level 1; one that is no taller gets 0. The
// result changes with the height, so resizeEvent has to clamp again.
double GeoMapView::minimumZoomLevel() const
{
    // The world at least as tall as the view: no empty band beyond the poles.
    return std::max(0.0, std::log2(std::max(1, height()) / geo::kWorldPointsAtZoom0));
}

void GeoMapView::clampCenter()
{
    // The zoom comes first, because `half` below is reckoned from the world size it gives.
    m_zoom = std::clamp(m_zoom, minimumZoomLevel(), kMaximumZoomLevel);
    // Wraps around the globe: 1.25 becomes 0.25 and -0.1 becomes 0.9.
    m_centerX -= std::floor(m_centerX);
    // Half the view's height as a fraction of the world; the centre keeps that distance from the
    // top and the bottom. A view 400 high in a world of 1000 has half = 0.2, so y stays within 0.2
    // and 0.8. When the world is just as tall as the view only 0.5 remains, and std::clamp must
    // not be given a lower bound above its upper one.
    const double half = height() / 2.0 / worldSize();
    m_centerY = half >= 0.5 ? 0.5 : std::clamp(m_centerY, half, 1.0 - half);
}

void GeoMapView::setCenterWorld(double x, double y)
{
    // A NaN would pass through the clamping and stay in the centre, from which later drags and
    // zooms are reckoned.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    m_centerX = x;
    m_centerY = y;
    clampCenter();
}

GeoCoordinate GeoMapView::centerCoordinate() const
{
    return {geo::latitudeFromMercatorY(m_centerY), geo::longitudeFromMercatorX(m_centerX)};
}

void GeoMapView::setCenterCoordinate(const GeoCoordinate &center, bool animated)
{
    setCenterWorld(geo::mercatorX(geo::normalizeLongitude(center.longitude)), geo::mercatorY(center.latitude));
    regionChanged(animated);
}

GeoRegion GeoMapView::region() const
{
    const double w = worldSize();
    const QPointF o = viewOrigin();
    const double top = geo::latitudeFromMercatorY(std::clamp(o.y() / w, 0.0, 1.0));
    const double bottom = geo::latitudeFromMercatorY(std::clamp((o.y() + height()) / w, 0.0, 1.0));
    // The width is not limited to one turn: a view of 1500 points on a world of 1000 reports 540°.
    return {centerCoordinate(), top - bottom, width() / w * 360.0};
}

// Finds the closest zoom at which both spans fit, then returns what the view would show there.
// That region has the view's own proportions, so it is often wider or taller than the one asked
// for. The view itself is not changed.
GeoRegion GeoMapView::regionThatFits(const GeoRegion &wanted) const
{
    const double lat = std::clamp(wanted.center.latitude, -geo::kMaxLatitude, geo::kMaxLatitude);
    // A negative span counts by its size, and zero becomes a tiny one, so that the logarithms
    // below stay finite.
    const double dLon = std::clamp(std::abs(wanted.longitudeDelta), 1e-6, 360.0);
    const double dLat = std::clamp(std::abs(wanted.latitudeDelta), 1e-6, 180.0);
    const double zLon = geo::zoomForLongitudeSpan(dLon, std::max(1, width()));
    // Both edges in view: the projection stretches the side nearer the pole.
    const double cy0 = geo::mercatorY(lat);
    // The centre stays in the middle of the view, so the larger half decides for both: halves of
    // 0.05 and 0.07 need a height of 0.14.
    const double dy = 2.0 * std::max(std::abs(geo::mercatorY(lat - dLat / 2) - cy0),
                                     std::abs(geo::mercatorY(lat + dLat / 2) - cy0));
    const double zLat = dy > 0 ? std::log2(std::max(1, height()) / (geo::kWorldPointsAtZoom0 * dy)) : kMaximumZoomLevel;
    // The smaller zoom shows more, so taking it satisfies both spans. At the minimum zoom the
    // request may be wider than what can be shown, and at the maximum the result is larger than
    // asked.
    const double zoom = std::clamp(std::min(zLon, zLat), minimumZoomLevel(), kMaximumZoomLevel);
    const double w = geo::worldSizeForZoom(zoom);
    const double cy = geo::mercatorY(lat);
    const double top = geo::latitudeFromMercatorY(std::clamp(cy - height() / 2.0 / w, 0.0, 1.0));
    const double bottom = geo::latitudeFromMercatorY(std::clamp(cy + height() / 2.0 / w, 0.0, 1.0));
    return {{lat, geo::normalizeLongitude(wanted.center.longitude)}, top - bottom, width() / w * 360.0};
}

void GeoMapView::setRegion(const GeoRegion &wanted, bool animated)
{
    if (!std::isfinite(wanted.center.latitude) || !std::isfinite(wanted.center.longitude)
        || !std::isfinite(wanted.latitudeDelta) || !std::isfinite(wanted.longitudeDelta))
        return;
    const GeoRegion fit = regionThatFits(wanted);
    // The fitted width leads back to the zoom that regionThatFits settled on. It has to be set
    // before setCenterWorld, which limits the centre by the current zoom.
    m_zoom = geo::zoomForLongitudeSpan(fit.longitudeDelta, std::max(1, width()));
    setCenterWorld(geo::mercatorX(fit.center.longitude), geo::mercatorY(fit.center.latitude));
    regionChanged(animated);
}

void GeoMapView::setZoomLevel(double zoom, bool animated)
{
    if (!std::isfinite(zoom))
        return;
    // Stored as given and limited at once by clampCenter, which also pulls the centre away from a
    // pole when a lower zoom shows more of the world.
    m_zoom = zoom;
    clampCenter();
    regionChanged(animated);
}

QPointF GeoMapView::pointForCoordinate(const GeoCoordinate &c) const
{
    const double w = worldSize();
    const QPointF o = viewOrigin();
    // In a world of 1000 points and a view 400 wide, x = 1150 lies 950 right of the middle; 0.95
    // rounds to 1, and the point moves one world left to 150.
    double x = geo::mercatorX(geo::normalizeLongitude(c.longitude)) * w - o.x();
    // The copy of the world nearest to the view's centre.
    x -= std::round((x - width() / 2.0) / w) * w;
    return {x, geo::mercatorY(c.latitude) * w - o.y()};
}

GeoCoordinate GeoMapView::coordinateForPoint(const QPointF &point) const
{
    const double w = worldSize();
    const QPointF o = viewOrigin();
    const double x = (point.x() + o.x()) / w;
    const double y = std::clamp((point.y() + o.y()) / w, 0.0, 1.0);
    // Points left or right of the world's first copy wrap around to the same longitudes, while
    // those above or below it were held at its edge by the clamp.
    return {geo::latitudeFromMercatorY(y), geo::normalizeLongitude(geo::longitudeFromMercatorX(x - std::floor(x)))};
}

QList<QPointF> GeoMapView::screenPositions(const GeoCoordinate &c) const
{
    // Every copy of the world in view (a wide view shows the world more than once).
    QList<QPointF> out;
    const double w = worldSize();
    const QPointF base = pointForCoordinate(c);
    // Starts with the copy that lies less than one world left of the view or at its edge, and runs
    // on to one world past the right side. With base x 150, a world of 1000 and a view 1200 wide,
    // the result is -850, 150, 1150 and 2150. Callers narrow this down themselves, as an item can
    // reach into view from an anchor outside it.
    for (double x = base.x() - std::ceil(base.x() / w) * w; x < width() + w; x += w)
        if (x > -w && x < width() + w)
            out << QPointF(x, base.y());
    return out;
}

void GeoMapView::regionChanged(bool animated)
{
    // `animated` is only passed on to the delegate and the signal; the view has already jumped to
    // its new place.
    update();
    (m_delegate ? m_delegate : &m_defaultDelegate)->regionDidChange(this, animated);
    emit regionDidChange(animated);
}

// Keeps the spot under `point` where it is. With the centre at 0.5 and a world of 1000, a point
// 100 right of the middle is fraction 0.6; when the world grows to 2000 the centre becomes 0.6 -
// 100 / 2000 = 0.55. Near a pole clampCenter may still shift it.
void GeoMapView::zoomAround(const QPointF &point, double newZoom)
{
    const double oldW = worldSize();
    const QPointF o = viewOrigin();
    const double fx = (point.x() + o.x()) / oldW, fy = (point.y() + o.y()) / oldW;
    // Limited before the new world size is taken; otherwise the centre would be reckoned for a
    // zoom that clampCenter then changes, and the map would slide at either end of the range.
    m_zoom = std::clamp(newZoom, minimumZoomLevel(), kMaximumZoomLevel);
    const double w = worldSize();
    setCenterWorld(fx - (point.x() - width() / 2.0) / w, fy - (point.y() - height() / 2.0) / w);
    regionChanged(false);
}

void GeoMapView::setMapType(int type)
{
    m_mapType = std::clamp(type, 0, 5);
    update();
}

QImage GeoMapView::renderWorld(int side, int mapType)
{
    QImage image;
    if (side <= 0 || side > 16384)
        return image;
    // A widget that is never shown serves as the canvas, so this belongs in the GUI thread. Its
    // zoom makes the world exactly `side` points wide, so with 1024 and the centre at 0.5 the
    // view's origin is (0, 0) and one whole world fills the picture. The fields are set directly,
    // which reports no region change, and only the base map is painted.
    GeoMapView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(side, side);
    view.m_mapType = mapType;
    view.m_zoom = std::log2(side / geo::kWorldPointsAtZoom0);
    view.m_centerX = 0.5;
    view.m_centerY = 0.5;
    image = QImage(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    view.paintBasemap(painter);
    return image;
}

bool GeoMapView::hasSatelliteImage()
{
    return !satelliteImage().isNull();
}

void GeoMapView::setShowsScale(bool shows)
{
    m_showsScale = shows;
    update();
}

GeoAnnotationStyle GeoMapView::styleFor(const GeoAnnotation &a)
{
    return (m_delegate ? m_delegate : &m_defaultDelegate)->styleForAnnotation(this, a);
}

GeoPolylineStyle GeoMapView::styleFor(const GeoPolyline &l)
{
    return (m_delegate ? m_delegate : &m_defaultDelegate)->styleForOverlay(this, l);
}

// The first word of each title, each followed by a space: "AB 12" and "CD" give "AB CD " with the
// space at the end.
QString GeoCluster::memberList() const
{
    QString out;
    for (const GeoAnnotationPtr &m : members)
        out += m->title().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) + QLatin1Char(' ');
    return out;
}

QList<GeoCluster> GeoMapView::clusters() const
{
    // Asking for a style hands the delegate a non-const view, hence the cast in these const
    // methods.
    auto *self = const_cast<GeoMapView *>(this);
    // A pin rises from its tip, so one whose tip lies a little below the view can still show its
    // head and has to count.
    const QRectF area = QRectF(rect()).adjusted(-100, -40, 40, 40);
    // Screen-space grid: pins of one identifier in one cell form a cluster.
    QHash<QString, int> cellIndex;
    QList<GeoCluster> cells;
    // Runs in step with `cells`: the same index holds the sum of the members' positions, from
    // which the marker's place is worked out at the end.
    QList<QPointF> sums;
    for (const GeoAnnotationPtr &a : m_annotations) {
        const GeoAnnotationStyle s = self->styleFor(*a);
        if (s.clusteringIdentifier.isEmpty() || s.kind != GeoAnnotationStyle::Kind::Pin)
            continue;
        // A wide view shows an annotation in several copies of the world, and each copy enters the
        // cell at its own place.
        for (const QPointF &at : screenPositions(a->coordinate())) {
            if (!area.contains(at))
                continue;
            // Rounding down, not towards zero, keeps the cells beside the view's edge apart: with
            // cells 50 points wide, x = -10 falls in cell -1 and x = 10 in cell 0. The identifier
            // is part of the key, so pins of different kinds never merge.
            const QString key = QStringLiteral("%1|%2|%3")
                                    .arg(qint64(std::floor(at.x() / kClusterCell)))
                                    .arg(qint64(std::floor(at.y() / kClusterCell)))
                                    .arg(s.clusteringIdentifier);
            auto it = cellIndex.constFind(key);
            if (it == cellIndex.cend()) {
                it = cellIndex.insert(key, int(cells.size()));
                cells.append(GeoCluster{at, {}, s.tint});
                sums.append(QPointF());
            }
            GeoCluster &c = cells[*it];
            c.members.append(a);
            sums[*it] += at;
            // Members of different colours turn the marker grey. It stays grey from then on, since
            // a later member of another colour sets the same grey again.
            if (c.tint != s.tint)
                c.tint = QColor(142, 142, 147);
        }
    }
    QList<GeoCluster> out;
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells[i].members.size() >= 2) {
            // The marker sits at the mean of its members, not in the middle of the cell. Cells
            // with a single pin are dropped here, and paintAnnotations draws that pin as usual.
            cells[i].at = sums[i] / double(cells[i].members.size());
            out.append(cells[i]);
        }
    return out;
}

// Walks backwards through the painting order, so the item on top wins. Clusters are not looked at
// here; mouseReleaseEvent tests them first.
GeoAnnotationPtr GeoMapView::annotationAt(const QPointF &point) const
{
    auto *self = const_cast<GeoMapView *>(this);
    // Pins are drawn above labels, later ones above earlier ones.
    for (auto it = m_annotations.rbegin(); it != m_annotations.rend(); ++it) {
        if (self->styleFor(**it).kind != GeoAnnotationStyle::Kind::Pin)
            continue;
        for (const QPointF &at : screenPositions((*it)->coordinate()))
            if (pinRect(at).contains(point))
                return *it;
    }
    // Only labels that are drawn can be hit.
    const QList<ShownLabel> labels = shownLabels();
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        if (QRectF(it->at, it->style.frame).contains(point))
            return it->annotation;
    return nullptr;
}

QList<GeoMapView::ShownLabel> GeoMapView::shownLabels() const
{
    auto *self = const_cast<GeoMapView *>(this);
    // A label runs right and down from its anchor, so an anchor up to 100 points left of the view
    // or 40 above it can still bring text into sight.
    const QRectF area = QRectF(rect()).adjusted(-100, -40, 40, 40);
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    QList<ShownLabel> out;
    for (const GeoAnnotationPtr &a : m_annotations) {
        const GeoAnnotationStyle s = self->styleFor(*a);
        if (s.kind != GeoAnnotationStyle::Kind::Label || s.text.isEmpty())
            continue;
        const QFontMetricsF fm(s.font);
        for (const QPointF &at : screenPositions(a->coordinate())) {
            if (!area.contains(at))
                continue;
            // The extent of the words, not of the whole frame: two labels whose frames overlap but
            // whose words do not are both shown. Hit testing in annotationAt uses the frame.
            const QRectF box = fm.boundingRect(QRectF(at, s.frame), kFlags, s.text);
            // First come, first shown: a label gives way to those accepted before it, so the order
            // of m_annotations decides which one stays.
            const bool crowded = std::any_of(out.cbegin(), out.cend(), [&box](const ShownLabel &l) {
                return l.box.intersects(box);
            });
            if (!crowded)
                out.append({a, at, box, s});
        }
    }
    return out;
}

// ---------------------------------------------------------------- events

void GeoMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A taller view raises the minimum zoom and narrows the range of the centre, so both are
    // limited again before the new region is reported.
    clampCenter();
    regionChanged(false);
}

void GeoMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragged = false;
        // m_pressPos stays put to tell a click from a drag, while m_lastPos follows the pointer.
        m_pressPos = m_lastPos = event->position();
    }
    event->accept();
}

void GeoMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPointF d = event->position() - m_lastPos;
    // Less than 4 points across and down together is taken for an unsteady click. m_lastPos is
    // left alone meanwhile, so nothing is lost: after moves of 2 and 3 points to the right, the
    // map shifts by all 5. Once m_dragged is set, coming back near the start no longer makes it a
    // click.
    if (!m_dragged && (event->position() - m_pressPos).manhattanLength() < 4)
        return;
    m_dragged = true;
    m_lastPos = event->position();
    const double w = worldSize();
    // The centre moves against the pointer: 10 points to the right in a world of 1000 lower it by
    // 0.01.
    setCenterWorld(m_centerX - d.x() / w, m_centerY - d.y() / w);
    // Only a repaint; listeners hear of the new region once, when the button is released.
    update();
}

void GeoMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    if (m_dragged) {
        regionChanged(false);
    } else {
        // A click on a cluster zooms in on it.
        for (const GeoCluster &c : clusters())
            if (QLineF(c.at, event->position()).length() <= kClusterRadius) {
                // Two levels make the world four times as large, so members 15 points apart end up
                // 60 apart and may fall into cells of their own.
                zoomAround(c.at, m_zoom + 2.0);
                event->accept();
                return;
            }
        // A click without a drag selects the pin under it (or nothing).
        GeoAnnotationPtr hit = annotationAt(event->position());
        // A click on a label clears the selection, just as a click on the bare map does.
        if (hit && styleFor(*hit).kind != GeoAnnotationStyle::Kind::Pin)
            hit.reset();
        m_selected = hit;
        update();
    }
    event->accept();
}

void GeoMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press here and not to mousePressEvent, so m_dragging stays false and
    // the release that follows does nothing. The first click of the pair has already acted as a
    // single click.
    if (event->button() == Qt::LeftButton)
        zoomAround(event->position(), m_zoom + 1.0);
    event->accept();
}

void GeoMapView::wheelEvent(QWheelEvent *event)
{
    // A common wheel notch is 120 units and changes the zoom by half a level; finer devices send
    // less, and 30 units give 0.125. A purely sideways scroll has y = 0 and is left out.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAround(event->position(), m_zoom + steps * 0.5);
    event->accept();
}

void GeoMapView::keyPressEvent(QKeyEvent *event)
{
    const QPointF mid(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with this key, so it zooms in without Shift too.
    case Qt::Key_Equal:
        zoomAround(mid, m_zoom + 1.0);
        return;
    case Qt::Key_Minus:
        zoomAround(mid, m_zoom - 1.0);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- painting

void GeoMapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBasemap(p);
    paintOverlays(p);
    paintAnnotations(p);
    if (m_showsScale)
        paintScale(p);
}

void GeoMapView::paintBasemap(QPainter &p)
{
    // The range tests rely on the satellite and hybrid types having neighbouring values. Without
    // the picture these types fall back to the vector map, land and borders included.
    const bool satellite = (m_mapType >= Satellite && m_mapType <= HybridFlyover) && hasSatelliteImage();
    const bool hybrid = m_mapType == Hybrid || m_mapType == HybridFlyover;
    const bool muted = m_mapType == MutedStandard;
    // The vector map follows the dark appearance, as the system's maps do.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor sea = dark ? QColor(32, 44, 56) : muted ? QColor(214, 222, 226) : QColor(170, 211, 223);
    const QColor land = dark ? QColor(58, 58, 60) : muted ? QColor(238, 238, 236) : QColor(242, 239, 233);
    const QColor coast = dark ? QColor(90, 96, 100) : muted ? QColor(190, 196, 200) : QColor(150, 170, 180);
    const QColor border = dark ? QColor(110, 104, 112) : muted ? QColor(200, 200, 200) : QColor(180, 160, 170);

    const double w = worldSize();
    const QPointF o = viewOrigin();
    p.fillRect(rect(), satellite ? QColor(8, 12, 40) : sea);
    const Basemap &map = basemap();
    // The fine outlines are used only once the world is wider than 2500 points.
    const int detail = w > 2500 ? 1 : 0;
    // The number of the world copy at the left edge. With the origin at -300 and a world of 1000
    // it is -1, and that copy starts at -700 on the screen; the loop goes on until a copy would
    // start beyond the right side.
    const double firstCopy = std::floor(o.x() / w);
    for (double k = firstCopy; k * w - o.x() < width(); k += 1.0) {
        const QRectF world(k * w - o.x(), -o.y(), w, w);
        if (satellite) {
            const QImage &img = satelliteImage();
            const QRectF shown = world.intersected(QRectF(rect()));
            if (shown.isEmpty())
                continue;
            // The picture is a square covering the square world, so one scale serves both
            // directions. Only the visible cut-out is scaled and drawn.
            const double sx = img.width() / w;
            const QRectF src((shown.x() - world.x()) * sx, (shown.y() - world.y()) * sx, shown.width() * sx,
                             shown.height() * sx);
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(shown, img, src);
            p.restore();
        }
        if (!map.valid)
            continue;
        // The part of this copy of the world in view, in world fractions.
        const QRectF inView((-world.x()) / w, (-world.y()) / w, width() / w, height() / w);
        auto toScreen = [&](const QPolygonF &pts) {
            QPolygonF out(pts.size());
            for (qsizetype i = 0; i < pts.size(); ++i)
                out[i] = QPointF(pts[i].x() * w + world.x(), pts[i].y() * w + world.y());
            return out;
        };
        // Only what is in view is filled and stroked: stroking a whole
        // continent's coast costs more than everything else together.
        const QRectF clip = QRectF(rect()).adjusted(-3, -3, 3, 3);
        if (!satellite) {
            QPainterPath landPath;
            // All rings share one path, and by this rule a ring inside another leaves a hole in
            // the land.
            landPath.setFillRule(Qt::OddEvenFill);
            for (const BasemapPart &part : map.land[detail]) {
                if (!part.bounds.intersects(inView))
                    continue;
                const QPolygonF ring = clipRing(toScreen(part.points), clip);
                if (ring.size() >= 3) {
                    landPath.addPolygon(ring);
                    landPath.closeSubpath();
                }
            }
            p.setPen(Qt::NoPen);
            p.setBrush(land);
            p.drawPath(landPath);
            // The coast is stroked from its own runs, not from the filled path, so no line appears
            // where the land was cut at the 180° meridian or a pole.
            p.setPen(QPen(coast, 0.8));
            p.setBrush(Qt::NoBrush);
            for (const BasemapPart &part : map.land[detail])
                if (part.bounds.intersects(inView))
                    for (const QPolygonF &c : part.coast)
                        for (const QPolygonF &run : clipLine(toScreen(c), clip))
                            p.drawPolyline(run);
        }
        if (!satellite || hybrid) {
            p.setPen(QPen(satellite ? QColor(255, 255, 255, 150) : border, satellite ? 1.0 : 0.8));
            p.setBrush(Qt::NoBrush);
            for (const BasemapPart &part : map.borders[detail])
                if (part.bounds.intersects(inView))
                    for (const QPolygonF &run : clipLine(toScreen(part.points), clip))
                        p.drawPolyline(run);
        }
    }
}

void GeoMapView::paintOverlays(QPainter &p)
{
    const double w = worldSize();
    const QPointF o = viewOrigin();
    const double firstCopy = std::floor(o.x() / w);
    for (const GeoPolylinePtr &line : m_overlays) {
        const GeoPolylineStyle style = styleFor(*line);
        QPen pen(style.color, style.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QVector<GeoCoordinate> &piece : line->drawnPieces()) {
            if (piece.size() < 2)
                continue;
            QPolygonF poly;
            poly.reserve(piece.size());
            // Converted once in points of the world, then only shifted for each copy. Longitudes
            // are not wrapped here, so a piece that runs past 180° stays in one stretch.
            for (const GeoCoordinate &c : piece)
                poly << QPointF(geo::mercatorX(c.longitude) * w, geo::mercatorY(c.latitude) * w);
            const QRectF bounds = poly.boundingRect();
            // Begins one copy further left than the base map does, to catch a piece that reaches
            // over the right side of its own copy into view.
            for (double k = firstCopy - 1; k * w - o.x() < width(); k += 1.0) {
                const QPointF shift(k * w - o.x(), -o.y());
                // Widened because a level line has bounds without height, which would never
                // intersect; it also leaves room for the width of the pen.
                if (!bounds.translated(shift).adjusted(-2, -2, 2, 2).intersects(QRectF(rect())))
                    continue;
                p.drawPolyline(poly.translated(shift));
            }
        }
    }
}

void GeoMapView::paintAnnotations(QPainter &p)
{
    const QRectF area = QRectF(rect()).adjusted(-100, -40, 40, 40);
    struct PinAt {
        QPointF at;
        GeoAnnotationStyle style;
        const GeoAnnotation *annotation;
    };
    // Collected first and drawn after the labels, so that pins lie above the text.
    std::vector<PinAt> pins;
    const QList<GeoCluster> merged = clusters();
    QSet<const GeoAnnotation *> inCluster;
    for (const GeoCluster &c : merged)
        for (const GeoAnnotationPtr &m : c.members)
            inCluster.insert(m.get());
    for (const GeoAnnotationPtr &a : m_annotations) {
        const GeoAnnotationStyle s = styleFor(*a);
        if (s.kind != GeoAnnotationStyle::Kind::Pin || inCluster.contains(a.get()))
            continue;
        for (const QPointF &at : screenPositions(a->coordinate()))
            if (area.contains(at))
                pins.push_back({at, s, a.get()});
    }
    for (const ShownLabel &l : shownLabels()) {
        p.setFont(l.style.font);
        p.setPen(l.style.textColor);
        p.drawText(QRectF(l.at, l.style.frame), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.style.text);
    }
    for (const PinAt &pin : pins) {
        const QPointF head(pin.at.x(), pin.at.y() - kPinHeight + kPinHead);
        p.setPen(QPen(QColor(60, 60, 60), 2.0));
        p.drawLine(pin.at, head);
        p.setPen(QPen(pinOutline(pin.style.tint), 1.0));
        p.setBrush(pin.style.tint);
        p.drawEllipse(head, kPinHead, kPinHead);
        if (pin.style.glyph != GeoAnnotationStyle::Glyph::None) {
            paintGlyph(p, head, pin.style.glyph);
            continue;
        }
        // A pin without a symbol gets a small pale highlight on its head instead.
        p.setBrush(QColor(255, 255, 255, 150));
        p.setPen(Qt::NoPen);
        p.drawEllipse(head + QPointF(-2.5, -2.5), 2.0, 2.0);
    }
    // Cluster markers: a disc in the members' colour with their count.
    for (const GeoCluster &c : merged) {
        p.setPen(QPen(pinOutline(c.tint), 1.5));
        p.setBrush(c.tint);
        p.drawEllipse(c.at, kClusterRadius, kClusterRadius);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(c.at.x() - kClusterRadius, c.at.y() - kClusterRadius, 2 * kClusterRadius,
                          2 * kClusterRadius),
                   Qt::AlignCenter, QString::number(c.members.size()));
    }
    // The callout of the selected pin, above everything else.
    if (m_selected && styleFor(*m_selected).canShowCallout
        && styleFor(*m_selected).kind == GeoAnnotationStyle::Kind::Pin) {
        const QString title = m_selected->title(), subtitle = m_selected->subtitle();
        // Leaves the whole method, so anything painted after the callout would be skipped here.
        if (title.isEmpty() && subtitle.isEmpty())
            return;
        // Just one callout, at the copy of the pin nearest to the view's middle, even when the
        // world is shown several times.
        const QPointF at = pointForCoordinate(m_selected->coordinate());
        QFont bold = font();
        bold.setBold(true);
        const QFontMetricsF fb(bold), fn(font());
        const double wText = std::max(fb.horizontalAdvance(title), fn.horizontalAdvance(subtitle)) + 16;
        // An empty title or subtitle takes no height. The 10 points are 5 above and 5 below the
        // text, as the 16 in the width are 8 on each side.
        const double hText = (title.isEmpty() ? 0 : fb.height()) + (subtitle.isEmpty() ? 0 : fn.height()) + 10;
        const QRectF box(at.x() - wText / 2, at.y() - kPinHeight - hText - 6, wText, hText);
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.setBrush(QColor(255, 255, 255, 240));
        p.drawRoundedRect(box, 6, 6);
        p.setPen(Qt::black);
        double y = box.top() + 5;
        if (!title.isEmpty()) {
            p.setFont(bold);
            p.drawText(QRectF(box.left() + 8, y, wText - 16, fb.height()), Qt::AlignCenter, title);
            y += fb.height();
        }
        if (!subtitle.isEmpty()) {
            p.setFont(font());
            p.setPen(QColor(60, 60, 60));
            p.drawText(QRectF(box.left() + 8, y, wText - 16, fn.height()), Qt::AlignCenter, subtitle);
        }
    }
}

void GeoMapView::paintScale(QPainter &p)
{
    // Metres per point at the centre's latitude, rounded to 1, 2 or 5 × 10^n.
    const double lat = centerCoordinate().latitude * std::numbers::pi / 180.0;
    // The projection stretches the map away from the equator: at latitude 60° the cosine is 0.5,
    // and a point covers half as many metres. The scale therefore holds for the centre and changes
    // as the map moves north or south.
    const double metresPerPoint = 40075016.686 * std::cos(lat) / worldSize();
    // The bar is at most 120 points long. At 5 metres per point the target is 600 and the
    // magnitude 100; 200 and 500 fit, 1000 does not, so the bar stands for 500 m and is 100 points
    // long.
    const double target = metresPerPoint * 120.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(target)));
    double nice = magnitude;
    for (double f : {2.0, 5.0, 10.0})
        if (magnitude * f <= target)
            nice = magnitude * f;
    const double length = nice / metresPerPoint;
    const QString text = nice >= 1000 ? QStringLiteral("%1 km").arg(nice / 1000.0) : QStringLiteral("%1 m").arg(nice);
    const QPointF start(12, height() - 14);
    const bool onImage = m_mapType >= Satellite && m_mapType <= HybridFlyover && hasSatelliteImage();
    p.setPen(QPen(onImage ? QColor(235, 235, 235) : QColor(40, 40, 40), 2));
    p.drawLine(start, start + QPointF(length, 0));
    p.drawLine(start, start + QPointF(0, -5));
    p.drawLine(start + QPointF(length, 0), start + QPointF(length, -5));
    QFont f = font();
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
    p.setFont(f);
    p.drawText(QPointF(start.x() + 3, start.y() - 5), text);
}

void showCallout(QLabel *callout, const QWidget *view, QPointF anchor, const QString &text)
{
    callout->setText(text);
    // Needed before the placing below, which works with the label's new width and height.
    callout->adjustSize();
    // The label's lower left corner goes level with the anchor and one cluster radius to its
    // right, so it does not cover a marker there.
    QPoint at = anchor.toPoint() + QPoint(int(GeoMapView::kClusterRadius), -callout->height());
    // Kept inside the view: in one 400 wide, a label of 150 starts at 250 at most. A label wider
    // than the view starts at 0, since qMax keeps the upper bound from going negative.
    at.setX(qBound(0, at.x(), qMax(0, view->width() - callout->width())));
    at.setY(qBound(0, at.y(), qMax(0, view->height() - callout->height())));
    callout->move(at);
    callout->show();
    callout->raise();
}

} // namespace tvk::platform
