#pragma once
// The DXCC map: every entity as a marker, red when never worked, orange
// when worked, green when confirmed, filtered by band, mode group, kind of
// confirmation, continent and current or deleted entities; crowded markers
// merge into clusters. The own station is a blue marker.
//
// The registry makes it for the slot "winDxMapCtrlr" and drops it when it
// posts "WindowClosed".
#include <QWidget>

#include <memory>

#include "logbook/LogAnswerServices.h"
#include "logbook/QsoClass.h"
#include "maps/MapAnnotation.h"
#include "platform/ui/GeoMapView.h"

class QComboBox;
class QLabel;
class QProgressBar;

namespace tvk::maps {

class Win_Dxcc_Map_Controller : public QWidget, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    explicit Win_Dxcc_Map_Controller(QWidget *parent = nullptr);
    ~Win_Dxcc_Map_Controller() override;

    void makeAnnotations();
    // Home and the entities' lists of the logbook in use.
    void loadLogbook();
    void popFilterChanged() { makeAnnotations(); }
    void popMapTypeChanged();

    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;
    // A moved or zoomed map no longer has the cluster the callout named.
    void regionDidChange(platform::GeoMapView *, bool) override;

    QList<MapAnnotationPtr> dxAnnotations;
    MapAnnotationPtr homeAnnotation;
    // The newest read of the own locator (read off the main thread).
    quint64 homeAsk = 0;
    QList<logbook::DxEntity> infoStringsNormalArray, infoStringsEqslArray, infoStringsCreditedArray;
    logbook::QsoList bandQs;
    platform::GeoMapView *mapView = nullptr;
    QProgressBar *progIndicator = nullptr;
    QComboBox *popQsl = nullptr, *popBand = nullptr, *popMode = nullptr, *popMapType = nullptr,
              *popDxccStatus = nullptr, *popContinent = nullptr;
    // Every list read and the markers made from them.
    bool backgroundListsReady() const { return m_backgroundReady; }
    // The callout a click on a cluster shows: the prefixes of its members.
    QLabel *clusterCallout() const { return m_callout; }

signals:
    void backgroundListsLoaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_backgroundReady = false;
    QLabel *m_callout = nullptr;
};

} // namespace tvk::maps
