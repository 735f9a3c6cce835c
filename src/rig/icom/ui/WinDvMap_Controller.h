#pragma once
// The D-STAR position map: one red pin per station whose position report came
// in, at its latest position, titled with its call sign (as received, blanks
// included) and subtitled with its locator. Crowded pins merge into a numbered
// marker; a click on it shows the call signs in a callout. Closing the
// window only hides it: the pins live on with the controller.
#include <QWidget>

#include "maps/MapAnnotation.h"
#include "platform/ui/GeoMapView.h"

class QLabel;

namespace tvk::rig::icom::ui {

class WinDvMap_Controller : public QWidget, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    explicit WinDvMap_Controller(QWidget *parent = nullptr);
    ~WinDvMap_Controller() override;

    platform::GeoMapView *mapView = nullptr;
    static constexpr int kMaxPins = 1000;

    // A newer position of the same title replaces the older pin.
    void newPosition(const QString &callSign, const platform::GeoCoordinate &location, const QString &locator);
    QList<maps::MapAnnotationPtr> pins() const;

    // The callout of the cluster drawn at a point of the map (none: empty).
    QString calloutAt(const QPointF &point) const;
    QLabel *callout() const { return m_callout; }

    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_callout = nullptr;
};

} // namespace tvk::rig::icom::ui
