#pragma once
// The main band map: the band the active radio is on, with a needle at its
// frequency kept in view. Made once at start-up with its window hidden, so
// that spots are collected before it is first shown; closing only hides it.
#include <QList>
#include <QWidget>

#include <memory>

#include "cluster/BandMap.h"

class QComboBox;
class QFrame;
class QScrollArea;
class QTimer;

namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

class BandMapView;
class FrequencyScaleView;

class WinBandMap_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinBandMap_Controller(QWidget *parent = nullptr);
    ~WinBandMap_Controller() override;

    void loadQRGs();
    void setNewFrequency(double kHz);
    void drawScale();
    void renewBandMap();
    double qrgToY(double kHz) const;
    void removeSpots();
    // Every stored spot, for a new additional band map (called by name).
    Q_INVOKABLE QVariantList getAllSpots() const;

    // Handlers of the radio, spot and plan notifications.
    void newFrequencyFromTrx(double kHz);
    void newFrequencyFromTrx_2(double kHz);
    void toggleActive(int trx);
    void qrgsInPrefsHaveChanged();

    // Operator actions.
    void popPpkChanged();
    void popupTimerChanged();
    void windowDidEndLiveResize();

    // For the owner and tests.
    BandMapView *viewSpots() const { return m_viewSpots; }
    FrequencyScaleView *viewScale() const { return m_viewScale; }
    QComboBox *popPPK() const { return m_popPPK; }
    QComboBox *popupTimer() const { return m_popupTimer; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *scrollViewContent() const { return m_scrollViewContent; }
    QFrame *boxNeedle() const { return m_boxNeedle; }
    double activeQRG() const { return m_activeQRG; }
    qint64 activeXband() const { return m_activeXband; }
    double ppk() const { return m_ppk; }
    int activeTrx() const { return m_radios.activeTrx(); }
    const BandMapPlan &allQRGs() const { return m_allQRGs; }
    QList<double> qrgArray() const { return m_qrgArray; }
    // The needle's y, bottom-up in the content.
    double needleY() const { return m_needleY; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp();
    void layoutContent();
    void placeNeedle();
    common::MyFunctions &myFucs();

    BandMapView *m_viewSpots = nullptr;
    FrequencyScaleView *m_viewScale = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_scrollViewContent = nullptr;
    QFrame *m_boxNeedle = nullptr;
    QComboBox *m_popPPK = nullptr;
    QComboBox *m_popupTimer = nullptr;
    QTimer *m_timerRemove = nullptr;
    QTimer *m_resizeSettled = nullptr;
    std::unique_ptr<common::MyFunctions> m_myFucs;

    BandMapPlan m_allQRGs;
    QList<double> m_qrgArray;
    double m_activeQRG = 0;
    double m_ppk = 5.0;
    qint64 m_activeXband = 0;
    double m_needleY = 0;
    BandMapRadioFollower m_radios;
};

} // namespace tvk::cluster
