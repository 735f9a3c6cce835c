#pragma once
// The small station map beside an entry (the logging window's and the
// contest window's side panels): the own station (green pin with the own
// call), the station being entered (red pin, or a purple one at its country
// when only the country is known), the great-circle path between them and
// the outline of the station's locator square. It follows the callbook's
// station position; each window keeps its own map type and zoom setting.
#include <QString>
#include <QWidget>

#include <optional>

#include "maps/MapAnnotation.h"
#include "platform/ui/GeoMapView.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::maps {

struct StationMapSettings {
    QString mapTypeKey;    // the map type index
    QString noZoomKey;     // "a new station keeps the zoom"
    QString notification;  // the callbook's station position
    // With the zoom kept: whether a country position still moves the map there.
    bool countryMovesMapWithoutZoom = true;
    // Zoom-out before any station: the own station alone (else 0°N 0°E stands in).
    bool zoomOutAloneWithoutStation = true;
    // With the zoom kept the map stays centred on the station, not on its square.
    bool keptZoomCentresOnStation = false;
    // A locator of more than 6 characters centres the region on the subsquare's
    // south-west corner rather than its middle.
    bool longLocatorCentresOnCorner = false;

    static StationMapSettings loggingWindow();
    static StationMapSettings contestWindow();
};

class StationMapPanel : public QWidget, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    // `defaults` must outlive the panel; null: the program's settings.
    explicit StationMapPanel(StationMapSettings settings, platform::UserDefaults *defaults = nullptr,
                             QWidget *parent = nullptr);
    ~StationMapPanel() override;

    // Loading the preferences: the station and all lines go, centre on the
    // own locator, own pin (neither without a usable own locator).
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
    MapAnnotationPtr dxAnnotation;
    MapAnnotationPtr ownAnnotation;
    platform::GeoPolylinePtr pathLine;
    QString myLocator;

private:
    // None without a usable own locator: then no own pin and no path.
    std::optional<platform::GeoCoordinate> ownPosition() const;
    // From the own station, when its place is known.
    void createGreatCircleMKPolylineFromPoint(const platform::GeoCoordinate &to);

    StationMapSettings m_settings;
    platform::UserDefaults &m_defaults;
};

} // namespace tvk::maps
