#pragma once
// The map window: the own station (green pin), the DX station of the last
// call-book lookup, a clicked point or a typed locator (pin, locator outline,
// great-circle path), the stations handed over by the logging and search
// windows (purple pins), the entity prefixes and own areas as labels and the
// Maidenhead grid.
//
// The registry makes it for the window slot "winMapCtrler" and drops it when
// it posts "WindowClosed" (object: the controller). Callers hand it stations
// with showStations after opening it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "logbook/PairClass.h"
#include "maps/MapAnnotation.h"
#include "maps/ui/MyMapView.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::maps {

class WinMap_Controller : public QWidget, public ClickMapDelegate, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    explicit WinMap_Controller(QWidget *parent = nullptr);
    ~WinMap_Controller() override;

    // Purple pins: key = title, value = locator (up to 8 characters). Replaces
    // the pins of the previous call; the map does not move.
    void showStations(const QList<logbook::PairClass> &stations);
    // Handler of "NewDxLocationSet" and "C_NewDxLocationSet".
    void newDxLocationSet(const QVariant &object);
    // Handler of "MinorPrefsHaveChanged" (and part of the set-up).
    void prefsChanged();

    // Actions of the window's controls.
    void buttonZoomOutPushed();
    void popMapModeChanged();
    void checkNoZoomChanged();
    void checkShowGridChanged();
    void controlTextDidEndEditing();
    void menuLogClearFields();
    void mapClicked(MyMapView *view, const platform::GeoCoordinate &coordinate) override;

    // Locator grid.
    void drawGridOnly();
    void drawGrid();
    void effectiveAppearanceChanged();

    // Map view delegate.
    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;
    platform::GeoPolylineStyle styleForOverlay(platform::GeoMapView *view, const platform::GeoPolyline &overlay) override;
    void regionDidChange(platform::GeoMapView *view, bool animated) override;

    // State.
    qint64 unitsIndex = 0;
    QString myCallsign;
    QString myLocator;
    // The newest read of the own call and locator (read off the main thread).
    quint64 ownStationAsk = 0;
    void readOwnStation(bool clearMap);
    void ownStationArrived(const QString &call, const QString &locator, bool clearMap);
    MapAnnotationPtr dxAnnotationInMap;
    platform::GeoPolylinePtr pathLine;
    QList<MapAnnotationPtr> stationAnnotations;
    QList<platform::GeoPolylinePtr> stationOverlayArray;
    QList<platform::GeoPolylinePtr> fullGridOverlayArray;
    QList<MapAnnotationPtr> fullGridLocatorAnnotationArray;
    QList<platform::GeoPolylinePtr> midGridOverlayArray;
    QList<MapAnnotationPtr> midGridLocatorAnnotationArray;
    bool showFullGrid = false;
    double zoom = 0.0;
    double m_fieldNameSize = 0.0;  // the field names' size as last drawn
    std::unique_ptr<logbook::LogModel> myLog;

    // Outlets.
    QLineEdit *textLocator = nullptr;
    MyMapView *mapView = nullptr;
    QCheckBox *checkNoZoom = nullptr;
    QCheckBox *checkShowGrid = nullptr;
    QComboBox *popMapType = nullptr;
    QPushButton *buttonZoomOut = nullptr;

    // Whether the window shows the light appearance (the grid colours follow it).
    bool isLightAppearance() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void addEntityLabels();
    void addOwnAreaLabels();
    // From the own station; without a usable own locator there is no path.
    void createGreatCircleMKPolylineFromPoint(const platform::GeoCoordinate &to);
    void zoomOutMap(MyMapView *view);
    void removeDxPinAndOutlines();
    void addOutline(const QString &locator);
    void removeGridFromMap(bool lines, bool names);
    std::optional<platform::GeoCoordinate> ownPosition() const;
    void appearanceMayHaveChanged();

    bool m_appearanceRedrawPending = false;
    bool m_lightAppearance = true;
};

} // namespace tvk::maps
