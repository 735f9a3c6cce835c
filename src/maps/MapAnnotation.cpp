/*
 * Makes the pins and text labels the maps place, and guards those of their fields that another
 * thread may read. Every label factory picks a colour, frame and font size and leaves the rest to
 * makeLabel, which fills a fresh object before anyone else holds it and so needs no lock. Later
 * access copies or replaces one value under the mutex of that object. Two calls in a row are not
 * one atomic step: a path's date and distance read one after the other may belong to different
 * updates.
 */
#include "maps/MapAnnotation.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tvk::maps {

std::shared_ptr<MapAnnotation> MapAnnotation::initWithTitle(const QString &title, const QString &subtitle,
                                                            const GeoCoordinate &coordinate)
{
    auto a = std::make_shared<MapAnnotation>();
    a->m_title = title;
    a->m_subtitle = subtitle;
    a->m_coordinate = coordinate;
    return a;
}

QColor MapAnnotation::systemRed()
{
    return QColor(255, 59, 48);
}

QColor MapAnnotation::systemPurple()
{
    return QColor(175, 82, 222);
}

QColor MapAnnotation::systemGreen()
{
    return QColor(40, 205, 65);
}

// The size is rounded to whole pixels and never drops below 1: 12.4 gives 12, and 0.3 rounds to 0
// and is raised to 1. Zero, a negative number or NaN fails the test for a positive size and gives
// 12.
QFont MapAnnotation::labelFont(double pointSize)
{
    QFont f(QStringLiteral("Menlo"));
    // Asks for a fixed-width face if none of the named families is installed.
    f.setStyleHint(QFont::Monospace);
    f.setFamilies({QStringLiteral("Menlo"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    f.setBold(true);
    // The sizes are the map's points, one logical pixel each.
    f.setPixelSize(std::max(1, int(std::lround(pointSize > 0 ? pointSize : 12.0))));
    return f;
}

std::shared_ptr<MapAnnotation> MapAnnotation::makeLabel(const QString &text, const common::GeoLocation &location,
                                                        const QRectF &frame, const QColor &color, double pointSize)
{
    auto a = std::make_shared<MapAnnotation>();
    a->m_coordinate = {location.latitude, location.longitude};
    a->m_label = MapLabel{text, frame, color, labelFont(pointSize)};
    return a;
}

std::shared_ptr<MapAnnotation> MapAnnotation::initWithLabel(const QString &label, const common::GeoLocation &location)
{
    QColor c = systemRed();
    c.setAlphaF(0.8f);
    return makeLabel(label, location, QRectF(0, 0, 60, 20), c, 14);
}

std::shared_ptr<MapAnnotation> MapAnnotation::initWithLabel_2(const QString &label, const common::GeoLocation &location)
{
    QColor c = systemPurple();
    c.setAlphaF(0.8f);
    return makeLabel(label, location, QRectF(0, 0, 60, 20), c, 12);
}

std::shared_ptr<MapAnnotation> MapAnnotation::initWithLabel_3(const QString &label, const common::GeoLocation &location,
                                                              float fontsize)
{
    // The palette exists only with a GUI application, so black stands in without one. The colour
    // is taken once here; a later palette change reaches the label only through setLabelTextColor.
    QColor c = qGuiApp ? QGuiApplication::palette().color(QPalette::WindowText) : QColor(Qt::black);
    c.setAlphaF(0.4f);
    return makeLabel(label, location, QRectF(0, 0, 90, 60), c, fontsize);
}

qint64 MapAnnotation::ident() const
{
    std::lock_guard g(m_lock);
    return m_ident;
}

void MapAnnotation::setIdent(qint64 ident)
{
    std::lock_guard g(m_lock);
    m_ident = ident;
}

std::optional<MapLabel> MapAnnotation::label() const
{
    // The caller gets a copy, so editing it changes nothing here until it is handed back to
    // setLabel.
    std::lock_guard g(m_lock);
    return m_label;
}

void MapAnnotation::setLabel(const std::optional<MapLabel> &label)
{
    std::lock_guard g(m_lock);
    m_label = label;
}

void MapAnnotation::setLabelTextColor(const QColor &color)
{
    // Test and change happen under one lock, so no setLabel can slip in between, as it could
    // between label() and setLabel(). A pin has no label and stays as it is.
    std::lock_guard g(m_lock);
    if (m_label)
        m_label->textColor = color;
}

// ---------------------------------------------------------------- MapPath

QDateTime MapPath::date() const
{
    std::lock_guard g(m_lock);
    return m_date;
}

void MapPath::setDate(const QDateTime &d)
{
    std::lock_guard g(m_lock);
    m_date = d;
}

double MapPath::distance() const
{
    std::lock_guard g(m_lock);
    return m_distance;
}

void MapPath::setDistance(double km)
{
    std::lock_guard g(m_lock);
    m_distance = km;
}

bool MapPath::showOnMap() const
{
    std::lock_guard g(m_lock);
    return m_showOnMap;
}

void MapPath::setShowOnMap(bool shown)
{
    std::lock_guard g(m_lock);
    m_showOnMap = shown;
}

MapAnnotationPtr MapPath::annotation() const
{
    // The lock covers the pointer, not the annotation behind it, which the caller then shares with
    // this path.
    std::lock_guard g(m_lock);
    return m_annotation;
}

void MapPath::setAnnotation(const MapAnnotationPtr &a)
{
    std::lock_guard g(m_lock);
    m_annotation = a;
}

platform::GeoPolylinePtr MapPath::polyline() const
{
    std::lock_guard g(m_lock);
    return m_polyline;
}

void MapPath::setPolyline(const platform::GeoPolylinePtr &p)
{
    std::lock_guard g(m_lock);
    m_polyline = p;
}

} // namespace tvk::maps
