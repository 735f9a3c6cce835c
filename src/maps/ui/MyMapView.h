#pragma once
// A map view that reports a short single click to its click delegate: a
// press held longer than 0.1 s and shorter than 0.75 s. Shorter presses,
// long holds and drags only pan, zoom or select as the map does anyway.
#include <QPointer>

#include <functional>

#include "platform/ui/GeoMapView.h"

namespace tvk::maps {

class MyMapView;

class ClickMapDelegate {
public:
    virtual ~ClickMapDelegate() = default;
    virtual void mapClicked(MyMapView *view, const platform::GeoCoordinate &coordinate) = 0;
};

class MyMapView : public platform::GeoMapView {
    Q_OBJECT
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    explicit MyMapView(QWidget *parent = nullptr);

    // Not owned. A delegate that is a QObject is forgotten when it goes away.
    void setClickDelegate(ClickMapDelegate *delegate);
    ClickMapDelegate *clickDelegate() const;
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Clock m_clock;
    double startDate = 0.0;
    bool m_pressed = false;
    ClickMapDelegate *m_clickDelegate = nullptr;
    QPointer<QObject> m_clickDelegateGuard;
    bool m_guarded = false;
};

// How the program's annotations look on a map view: labels as text, pins
// tinted with their colour and showing a callout when selected.
platform::GeoAnnotationStyle annotationStyle(const platform::GeoAnnotation &annotation);

} // namespace tvk::maps
