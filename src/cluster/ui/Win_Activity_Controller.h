#pragma once
// The activity map window: where the stations of current activity are, one
// pin and one great-circle path from the own station per locator and band,
// coloured by band. One class serves three windows: WSJT-X decodes, cluster
// and skimmer spots of one chosen source, and the own QSOs.
//
// The registry makes it for the slots "winActivity_wsjt",
// "winActivity_skimmer" and "winActivity_MyQSOs", sends layoutWsjt,
// layoutSkimmer or layoutMyQsos once, and deInit when the window closes. The
// feeds call newWsjtSpot (WSJT-X decodes and spots), newDxSpotFromSkimmer
// (cluster spots), newQsoLogged (own QSOs) and newContestQsoLogged (own
// contest QSOs), all on the main thread.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "cluster/ActivityMap.h"
#include "common/OneDxSpotClass.h"
#include "logbook/QsoClass.h"
#include "platform/ui/GeoMapView.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::cluster {

class Win_Activity_Controller : public QWidget, public ActivityMapCanvas, public platform::GeoMapViewDelegate {
    Q_OBJECT
public:
    explicit Win_Activity_Controller(QWidget *parent = nullptr);
    ~Win_Activity_Controller() override;

    // Configuration, sent once right after creation.
    Q_INVOKABLE void layoutWsjt();
    Q_INVOKABLE void layoutSkimmer();
    Q_INVOKABLE void layoutMyQsos();
    Q_INVOKABLE void layoutAll();
    // Stops the timers and the notification observer; sent before release.
    Q_INVOKABLE void deInit();

    // Input. fromWsjtx: the spot is a WSJT-X decode.
    Q_INVOKABLE void newWsjtSpot(const tvk::common::OneDxSpotClass &spot, bool fromWsjtx);
    Q_INVOKABLE void newDxSpotFromSkimmer(const tvk::common::OneDxSpotClass &spot);
    Q_INVOKABLE void newQsoLogged(const tvk::logbook::QsoClass &qso);
    // A contest QSO without a locator stands at its country's.
    Q_INVOKABLE void newContestQsoLogged(const tvk::contest::C_QsoClass &qso);
    // Handler of "RemoveSpotFromMap".
    void removeOneSpot(const QVariant &object);

    // Operator actions.
    void popMapTypeChanged();
    void popLifeTimeChanged();
    void popDistanceChanged();
    void popShowPinPathChanged();
    void checkAnimateDropChanged();
    void checkClusterPinsChanged();
    void buttonDeleteNowPushed();
    void buttonSettingsPushed();

    // The 30 s expiry.
    void timerAction();
    // Suppresses the drop animation for 2 s.
    void setPinTimer();
    void updateStat();

    // Map view delegate.
    platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *view,
                                                    const platform::GeoAnnotation &annotation) override;
    platform::GeoPolylineStyle styleForOverlay(platform::GeoMapView *view,
                                               const platform::GeoPolyline &overlay) override;
    void regionDidChange(platform::GeoMapView *view, bool animated) override;

    // Lays the pins out again: pins that overlap on screen and share a band
    // become one marker (when they were made with clustering on).
    void refreshPins();

    ActivityMapModel &model() { return m_model; }
    ActivityMapKind kind() const;
    qint64 lifetimeSeconds() const;
    bool isTimerRunning() const;
    // The marker drawn for a group of pins.
    struct Cluster {
        maps::MapAnnotationPtr marker; // pin in the first member's colour, title its band
        maps::MapAnnotationPtr glyph;  // the member count
        QList<maps::MapAnnotationPtr> members;
        QString callout;
    };
    const QList<Cluster> &clusters() const { return m_clusters; }
    // Whether a pin was made to drop with an animation.
    bool pinAnimates(const maps::MapAnnotationPtr &pin) const { return m_animated.value(pin.get()); }

    // State.
    bool forWsjtX = false;
    bool forSkimmer = false;
    bool forMyQs = false;
    bool pinDropInhibit = false;
    QStringList skimmerSources;

    // Outlets.
    platform::GeoMapView *mapView = nullptr;
    QComboBox *popMapType = nullptr;
    QComboBox *popDistance = nullptr;
    QComboBox *popRemove = nullptr;
    QComboBox *popShowPinPath = nullptr;
    QComboBox *popSkimmer = nullptr;
    QLabel *labelSkimmer = nullptr;
    QCheckBox *checkAnimatePins = nullptr;
    QCheckBox *checkClusterPins = nullptr;
    QLabel *labelFilter = nullptr;
    QPushButton *pushSet = nullptr;
    QPushButton *pushDeleteNow = nullptr;
    QFrame *popoverSettings = nullptr;
    QTimer *timerRemove = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

    // ActivityMapCanvas
    void addPath(const platform::GeoPolylinePtr &path) override;
    void removePath(const platform::GeoPolylinePtr &path) override;
    void addPin(const maps::MapAnnotationPtr &pin) override;
    void removePin(const maps::MapAnnotationPtr &pin) override;

private:
    void buildWindow();
    void windowDidLoad();
    void applyLayout(const QString &autosaveName, const QString &title);

    ActivityMapModel m_model;
    std::unique_ptr<reference::DXCCModel> m_dxcc;  // made at the first contest QSO without a locator
    QTimer *m_pinTimer = nullptr;
    // Pins on the map in the order they came, with the band they cluster by
    // (empty: they never cluster).
    QList<maps::MapAnnotationPtr> m_pins;
    QHash<const maps::MapAnnotation *, QString> m_clusterIds;
    QHash<const maps::MapAnnotation *, bool> m_animated;
    // What the map view shows for the pins: single pins and cluster markers.
    QList<platform::GeoAnnotationPtr> m_shown;
    QList<Cluster> m_clusters;
    QString m_autosaveName;
    bool m_deInitDone = false;
};

} // namespace tvk::cluster
