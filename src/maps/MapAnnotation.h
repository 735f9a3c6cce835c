#pragma once
// The things every map of the program shows: annotations (a pin with a
// callout, or a text label drawn at a place) and the record an activity map
// keeps per station heard. The maps create and use them on the main thread;
// `ident` and `label` of an annotation and every field of a path are read and
// written whole under the object's own lock, so a reader on another thread
// never sees half a value.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

#include "common/Geodesic.h"
#include "platform/ui/GeoOverlays.h"

namespace tvk::maps {

using platform::GeoCoordinate;

// The text a label annotation draws instead of a pin: its frame (the top-left
// corner stands at the coordinate), colour and font. Clear background, no
// border, not editable.
struct MapLabel {
    QString stringValue;
    QRectF frame;
    QColor textColor;
    QFont font;
};

class MapAnnotation : public platform::GeoAnnotation {
public:
    MapAnnotation() = default;

    // A pin: title, subtitle and place; everything else stays empty.
    static std::shared_ptr<MapAnnotation> initWithTitle(const QString &title, const QString &subtitle,
                                                        const GeoCoordinate &coordinate);
    // Labels: red 14 pt, purple 12 pt, and a faint larger one of a chosen size.
    static std::shared_ptr<MapAnnotation> initWithLabel(const QString &label, const common::GeoLocation &location);
    static std::shared_ptr<MapAnnotation> initWithLabel_2(const QString &label, const common::GeoLocation &location);
    static std::shared_ptr<MapAnnotation> initWithLabel_3(const QString &label, const common::GeoLocation &location,
                                                          float fontsize);

    GeoCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const GeoCoordinate &c) { m_coordinate = c; }
    QString title() const override { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString &s) { m_subtitle = s; }
    QColor tintColor() const { return m_tintColor; }  // invalid: none set
    void setTintColor(const QColor &c) { m_tintColor = c; }
    QString band() const { return m_band; }
    void setBand(const QString &b) { m_band = b; }

    qint64 ident() const;
    void setIdent(qint64 ident);
    std::optional<MapLabel> label() const;
    void setLabel(const std::optional<MapLabel> &label);
    // A label's text colour changed afterwards (the locator grid does).
    void setLabelTextColor(const QColor &color);

    // Colours of the label constructors.
    static QColor systemRed();
    static QColor systemPurple();
    static QColor systemGreen();
    // The label font: Menlo Bold, or the monospace face standing in for it.
    static QFont labelFont(double pointSize);

private:
    static std::shared_ptr<MapAnnotation> makeLabel(const QString &text, const common::GeoLocation &location,
                                                    const QRectF &frame, const QColor &color, double pointSize);

    QString m_title;
    QString m_subtitle;
    GeoCoordinate m_coordinate;
    QColor m_tintColor;
    QString m_band;
    mutable std::mutex m_lock;
    qint64 m_ident = 0;
    std::optional<MapLabel> m_label;
};
using MapAnnotationPtr = std::shared_ptr<MapAnnotation>;

// One station heard on an activity map.
class MapPath {
public:
    QDateTime date() const;
    void setDate(const QDateTime &d);
    double distance() const;  // km from the own locator
    void setDistance(double km);
    bool showOnMap() const;
    void setShowOnMap(bool shown);
    MapAnnotationPtr annotation() const;
    void setAnnotation(const MapAnnotationPtr &a);
    platform::GeoPolylinePtr polyline() const;  // great-circle line from the own position
    void setPolyline(const platform::GeoPolylinePtr &p);

private:
    mutable std::mutex m_lock;
    QDateTime m_date;
    double m_distance = 0.0;
    bool m_showOnMap = false;
    MapAnnotationPtr m_annotation;
    platform::GeoPolylinePtr m_polyline;
};

} // namespace tvk::maps
