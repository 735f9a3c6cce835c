#pragma once
// The program's map view: a Web-Mercator world map on the shipped Natural
// Earth base map (or the NASA image where it is installed), with pan and
// zoom, annotations (pins with a callout, text labels) and polylines. The
// owner decides how each annotation and line looks through the delegate,
// much as a map-kit delegate would.
//
// Zoom levels are those the map windows compute from a visible region:
// zoom = 20 − log2(Δλ · 2^28 / (180 · width)), i.e. the world is 512 · 2^zoom
// points wide. The world repeats east and west, so a view may straddle the
// 180° meridian.
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QLabel;
#include <vector>

#include "platform/ui/GeoMath.h"
#include "platform/ui/GeoOverlays.h"

namespace tvk::platform {

class GeoMapView;

struct GeoAnnotationStyle {
    enum class Kind { Pin, Label };
    Kind kind = Kind::Pin;
    QColor tint = QColor(255, 59, 48);  // pin colour
    bool canShowCallout = true;         // pin: title and subtitle when selected
    // Label: the text in its frame, the frame's top-left corner at the coordinate.
    QString text;
    QColor textColor = Qt::black;
    QFont font;
    QSizeF frame{60, 20};
    // Pins with the same identifier that crowd together on the screen merge
    // into one cluster marker; empty: never clustered.
    QString clusteringIdentifier;
    // A small white symbol in the pin's head telling kinds of pin apart.
    enum class Glyph { None, House, Globe, Trash };
    Glyph glyph = Glyph::None;
};

// Pins merged on the screen: where the marker is drawn, its members and its
// colour (the members' common tint, grey when they differ).
struct GeoCluster {
    QPointF at;
    QList<GeoAnnotationPtr> members;
    QColor tint;
    // The first word of each member's title, each followed by a space.
    QString memberList() const;
};

struct GeoPolylineStyle {
    QColor color = QColor(255, 59, 48, 204);
    double width = 2.0;
};

class GeoMapViewDelegate {
public:
    virtual ~GeoMapViewDelegate() = default;
    virtual GeoAnnotationStyle styleForAnnotation(GeoMapView *view, const GeoAnnotation &annotation);
    virtual GeoPolylineStyle styleForOverlay(GeoMapView *view, const GeoPolyline &overlay);
    // After every change of the visible region (a drag ends, a wheel step,
    // setRegion, a resize).
    virtual void regionDidChange(GeoMapView *view, bool animated);
};

class GeoMapView : public QWidget {
    Q_OBJECT
public:
    // Map types in the map-kit order.
    enum MapType { Standard = 0, Satellite = 1, Hybrid = 2, SatelliteFlyover = 3, HybridFlyover = 4, MutedStandard = 5 };

    explicit GeoMapView(QWidget *parent = nullptr);
    ~GeoMapView() override;

    void setDelegate(GeoMapViewDelegate *delegate) { m_delegate = delegate; }
    GeoMapViewDelegate *delegate() const { return m_delegate; }

    // ---- content
    void addAnnotation(const GeoAnnotationPtr &annotation);
    void addAnnotations(const QList<GeoAnnotationPtr> &annotations);
    void removeAnnotation(const GeoAnnotationPtr &annotation);
    void removeAnnotations(const QList<GeoAnnotationPtr> &annotations);
    void removeAllAnnotations();
    QList<GeoAnnotationPtr> annotations() const;
    bool containsAnnotation(const GeoAnnotationPtr &annotation) const;

    void addOverlay(const GeoPolylinePtr &overlay);
    void addOverlays(const QList<GeoPolylinePtr> &overlays);
    void removeOverlay(const GeoPolylinePtr &overlay);
    void removeOverlays(const QList<GeoPolylinePtr> &overlays);
    void removeAllOverlays();
    QList<GeoPolylinePtr> overlays() const;
    bool containsOverlay(const GeoPolylinePtr &overlay) const;

    void selectAnnotation(const GeoAnnotationPtr &annotation);
    GeoAnnotationPtr selectedAnnotation() const { return m_selected; }
    // The topmost pin or label drawn under a point of the view, or none.
    GeoAnnotationPtr annotationAt(const QPointF &point) const;
    // The clusters as drawn now (screen cells of kClusterCell points).
    QList<GeoCluster> clusters() const;
    // The labels drawn now, each with the box its text covers. A label whose
    // text would run into one placed before it is left out, as maps leave out
    // crowded names: what is drawn can be read.
    struct ShownLabel {
        GeoAnnotationPtr annotation;
        QPointF at;    // the frame's top-left corner on the screen
        QRectF box;    // what its text covers
        GeoAnnotationStyle style;
    };
    QList<ShownLabel> shownLabels() const;
    static constexpr double kClusterCell = 44.0;
    static constexpr double kClusterRadius = 14.0;

    // ---- the visible part of the world
    GeoCoordinate centerCoordinate() const;
    void setCenterCoordinate(const GeoCoordinate &center, bool animated = false);
    GeoRegion region() const;
    // The region the view would show for the wanted one: its centre and a
    // zoom at which both spans fit.
    GeoRegion regionThatFits(const GeoRegion &wanted) const;
    void setRegion(const GeoRegion &region, bool animated = false);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom, bool animated = false);
    double minimumZoomLevel() const;
    static constexpr double kMaximumZoomLevel = 20.0;

    QPointF pointForCoordinate(const GeoCoordinate &coordinate) const;
    GeoCoordinate coordinateForPoint(const QPointF &point) const;

    // ---- look
    void setMapType(int type);
    int mapType() const { return m_mapType; }
    // Whether the NASA image is installed (satellite types fall back to the
    // vector map without it).
    static bool hasSatelliteImage();
    // The whole Web-Mercator world of this map type as a square image of
    // `side` pixels (the vector map, or the NASA image where installed).
    static QImage renderWorld(int side, int mapType = Standard);
    void setShowsScale(bool shows);
    bool showsScale() const { return m_showsScale; }

    QSize sizeHint() const override { return {900, 560}; }

signals:
    void regionDidChange(bool animated);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double worldSize() const;
    // Left and top edge of the view in world points (x may lie outside one world).
    QPointF viewOrigin() const;
    void setCenterWorld(double x, double y);
    void clampCenter();
    void regionChanged(bool animated);
    void zoomAround(const QPointF &point, double newZoom);
    GeoAnnotationStyle styleFor(const GeoAnnotation &a);
    GeoPolylineStyle styleFor(const GeoPolyline &l);
    QList<QPointF> screenPositions(const GeoCoordinate &c) const;
    void paintBasemap(QPainter &p);
    void paintOverlays(QPainter &p);
    void paintAnnotations(QPainter &p);
    void paintScale(QPainter &p);

    GeoMapViewDelegate *m_delegate = nullptr;
    GeoMapViewDelegate m_defaultDelegate;
    std::vector<GeoAnnotationPtr> m_annotations;
    std::vector<GeoPolylinePtr> m_overlays;
    GeoAnnotationPtr m_selected;
    // Centre in world fractions (x wraps, y 0 … 1 from the top).
    double m_centerX = 0.5;
    double m_centerY = 0.5;
    double m_zoom = 1.0;
    int m_mapType = Standard;
    bool m_showsScale = false;
    bool m_dragging = false;
    bool m_dragged = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
};

// Shows `callout`, a label on `view`, with `text` beside `anchor` (a point of
// the view), kept inside the view and above the map.
void showCallout(QLabel *callout, const QWidget *view, QPointF anchor, const QString &text);

} // namespace tvk::platform
