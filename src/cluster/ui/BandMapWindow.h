#pragma once
// What the main and the additional band maps share: the scale and the spot
// view in a scroll area, the zoom and lifetime pop-ups, the spot, QSO and
// band-plan notifications, the expiry timer, and a close that only hides (the
// map keeps collecting spots).
#include <QList>
#include <QVariantList>
#include <QWidget>

#include <memory>

#include "cluster/BandMap.h"

class QComboBox;
class QHBoxLayout;
class QScrollArea;
class QTimer;

namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

class BandMapView;
class FrequencyScaleView;

class BandMapWindow : public QWidget {
    Q_OBJECT
public:
    ~BandMapWindow() override;

    void loadQRGs();
    double qrgToY(double kHz) const;
    // Zoom from the pop-up ("Full band" fits the window), then lays out.
    virtual void drawScale();
    void renewBandMap();
    void removeSpots();
    // Every stored spot, for a new additional band map (called by name).
    Q_INVOKABLE QVariantList getAllSpots() const;
    virtual void qrgsInPrefsHaveChanged() = 0;
    void windowDidEndLiveResize();

    BandMapView *viewSpots() const { return m_viewSpots; }
    FrequencyScaleView *viewScale() const { return m_viewScale; }
    QComboBox *popPPK() const { return m_popPPK; }
    QComboBox *popupTimer() const { return m_popupTimer; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *scrollViewContent() const { return m_scrollViewContent; }
    qint64 activeXband() const { return m_activeXband; }
    double ppk() const { return m_ppk; }
    const BandMapPlan &allQRGs() const { return m_allQRGs; }
    QList<double> qrgArray() const { return m_qrgArray; }

protected:
    // bar: the pop-ups above the map, the window's own ones first.
    BandMapWindow(const QString &objectName, QWidget *parent);
    QHBoxLayout *bar() const { return m_bar; }
    // Observers, expiry timer, background and zoom pop-up; called by the
    // subclass once its own widgets exist.
    void setUpCommon();
    // Shows a row of the plan for a band (scale, spots, zoom).
    bool showBandRow(qint64 band);
    virtual void layoutContent();
    common::MyFunctions &myFucs();

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    BandMapView *m_viewSpots = nullptr;
    FrequencyScaleView *m_viewScale = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_scrollViewContent = nullptr;
    QComboBox *m_popPPK = nullptr;
    QComboBox *m_popupTimer = nullptr;
    QTimer *m_timerRemove = nullptr;
    QTimer *m_resizeSettled = nullptr;

    BandMapPlan m_allQRGs;
    QList<double> m_qrgArray;
    double m_ppk = 5.0;
    qint64 m_activeXband = 0;

private:
    QHBoxLayout *m_bar = nullptr;
    std::unique_ptr<common::MyFunctions> m_myFucs;
};

// A stored pop-up index, the first item when out of range.
void selectStoredIndex(QComboBox *box, qint64 index);

} // namespace tvk::cluster
