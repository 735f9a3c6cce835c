#pragma once
// The contest grid map: the Maidenhead grid over the map, the worked
// squares of the entry's band in red and great-circle paths to the worked
// locators. The contest window hands it everything it shows.
#include <QList>
#include <QStringList>

#include "contestwindow/ContestGridMap.h"
#include "contestwindow/ui/ContestStatisticsWindows.h"
#include "platform/ui/GeoMapView.h"

namespace tvk::contest {

class C_Win_GridMap_Controller : public ContestSideWindow, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    C_Win_GridMap_Controller(platform::UserDefaults &defaults, QWidget *parent);
    ~C_Win_GridMap_Controller() override;
    void updateGrids(const QStringList &squares);
    void setMyLocator(const QString &locator);
    void updatePaths(const QStringList &locators);

    platform::GeoMapView *mapView() const { return m_map; }
    const ContestGridLayers &layers() const { return m_layers; }

    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;
    platform::GeoPolylineStyle styleForOverlay(platform::GeoMapView *view, const platform::GeoPolyline &overlay) override;
    void regionDidChange(platform::GeoMapView *view, bool animated) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showGrid();
    static bool isLightAppearance();
    platform::GeoMapView *m_map = nullptr;
    ContestGridLayers m_layers;
    QList<platform::GeoPolylinePtr> m_shownLines, m_shownPaths;
    QList<platform::GeoAnnotationPtr> m_shownLabels, m_fieldAnnotations;
};

} // namespace tvk::contest
