#pragma once
// The logging window's small map: the own station (green pin with the own
// call), the station being entered (red pin, or a purple one at its country
// when only the country is known), the great-circle path between them and
// the outline of the station's locator square. It follows the callbook's
// "NewDxLocationSet"; clearing the entry takes the station off again.
#include <QWidget>

#include <optional>

#include "maps/MapAnnotation.h"
#include "platform/ui/GeoMapView.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tvk::app {

class WinMainMapPanel : public QWidget, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    explicit WinMainMapPanel(QWidget *parent = nullptr);
    ~WinMainMapPanel() override;

    // Loading the preferences: centre on the own locator, own pin.
    void setOwnStation(const QString &call, const QString &locator);
    // Clearing the entry: the station and all lines go, the map recentres.
    void clearStation();
    void newDxLocationSet(const QVariant &object);
    void popMapModeChanged();
    void checkNoZoomChanged();
    void zoomOutMap();

    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;
    platform::GeoPolylineStyle styleForOverlay(platform::GeoMapView *view, const platform::GeoPolyline &overlay) override;

    platform::GeoMapView *mapView = nullptr;
    QComboBox *popMapType = nullptr;
    QCheckBox *checkNoZoom = nullptr;
    QPushButton *buttonZoomOut = nullptr;
    maps::MapAnnotationPtr dxAnnotation;
    maps::MapAnnotationPtr ownAnnotation;
    platform::GeoPolylinePtr pathLine;
    QString myLocator;

private:
    platform::GeoCoordinate ownPosition() const;
    void createGreatCircleMKPolylineFromPoint(const platform::GeoCoordinate &from, const platform::GeoCoordinate &to);
};

} // namespace tvk::app
