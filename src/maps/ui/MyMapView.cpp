/*
 * Times the left button from press to release and passes a short click on to the delegate as a
 * coordinate. The base class sees both events first, so the map's own handling goes on whether or
 * not a click is reported. annotationStyle stands apart and turns an annotation into its look.
 */
#include "maps/ui/MyMapView.h"

#include "maps/MapAnnotation.h"

#include <QMouseEvent>

#include <chrono>

namespace tvk::maps {

MyMapView::MyMapView(QWidget *parent) : platform::GeoMapView(parent)
{
    m_clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

void MyMapView::setClickDelegate(ClickMapDelegate *delegate)
{
    m_clickDelegate = delegate;
    // The delegate interface is no QObject, so the cast finds out whether this one also is; only
    // then can its end be noticed.
    auto *object = dynamic_cast<QObject *>(delegate);
    m_clickDelegateGuard = object;
    m_guarded = object != nullptr;
}

ClickMapDelegate *MyMapView::clickDelegate() const
{
    // An empty guard means "gone" only for a delegate that was a QObject; for others the raw
    // pointer is returned and must stay valid.
    if (m_guarded && !m_clickDelegateGuard)
        return nullptr;
    return m_clickDelegate;
}

void MyMapView::mousePressEvent(QMouseEvent *event)
{
    platform::GeoMapView::mousePressEvent(event);
    // Only the main button clicks a place; the others keep their own roles.
    if (event->button() != Qt::LeftButton)
        return;
    startDate = m_clock();
    m_pressed = true;
}

void MyMapView::mouseReleaseEvent(QMouseEvent *event)
{
    platform::GeoMapView::mouseReleaseEvent(event);
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const double held = m_clock() - startDate;
    // Both limits are excluded: 0.3 s counts, 0.1 s and 0.75 s don't.
    if (held <= 0.1 || held >= 0.75)
        return;
    if (ClickMapDelegate *d = clickDelegate())
        d->mapClicked(this, coordinateForPoint(event->position()));
}

platform::GeoAnnotationStyle annotationStyle(const platform::GeoAnnotation &annotation)
{
    platform::GeoAnnotationStyle style;
    const auto *a = dynamic_cast<const MapAnnotation *>(&annotation);
    if (!a)
        return style;
    if (const std::optional<MapLabel> label = a->label()) {
        style.kind = platform::GeoAnnotationStyle::Kind::Label;
        style.text = label->stringValue;
        style.textColor = label->textColor;
        style.font = label->font;
        style.frame = label->frame.size();
        style.canShowCallout = false;
        return style;
    }
    if (a->tintColor().isValid())
        style.tint = a->tintColor();
    return style;
}

} // namespace tvk::maps
