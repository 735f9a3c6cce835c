#pragma once
// An additional band map: fixed on the band chosen in the window, with its
// own zoom, spot lifetime and frame stored under its index. Closing only hides
// it; the application keeps it in its list and shows it again from the menu.
#include <QList>
#include <QVariantList>
#include <QWidget>

#include <memory>

#include "cluster/BandMap.h"
#include "common/OneDxSpotClass.h"

class QComboBox;
class QScrollArea;
class QTimer;

namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

class BandMapView;
class FrequencyScaleView;

class WinAddBandMap_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinAddBandMap_Controller(qint64 myIndex, QWidget *parent = nullptr);
    ~WinAddBandMap_Controller() override;

    void loadQRGs();
    void setNewFrequency(double kHz);
    void drawScale();
    void renewBandMap();
    double qrgToY(double kHz) const;
    void removeSpots();
    void qrgsInPrefsHaveChanged();
    // Bulk fill with copies (a new map takes the main map's spots).
    void fillSpotArray(const QList<common::OneDxSpotClass> &spots);
    Q_INVOKABLE void fillSpotArray(const QVariantList &spots);
    Q_INVOKABLE QVariantList getAllSpots() const;

    // Operator actions.
    void popBandChanged();
    void popPpkChanged();
    void windowDidEndLiveResize();
    void windowWillClose();

    qint64 myIndex() const { return m_myIndex; }
    BandMapView *viewSpots() const { return m_viewSpots; }
    FrequencyScaleView *viewScale() const { return m_viewScale; }
    QComboBox *popupBand() const { return m_popupBand; }
    QComboBox *popPPK() const { return m_popPPK; }
    QComboBox *popupTimer() const { return m_popupTimer; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *scrollViewContent() const { return m_scrollViewContent; }
    qint64 activeXband() const { return m_activeXband; }
    double ppk() const { return m_ppk; }
    const BandMapPlan &allQRGs() const { return m_allQRGs; }
    QList<double> qrgArray() const { return m_qrgArray; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp();
    void layoutContent();
    common::MyFunctions &myFucs();

    qint64 m_myIndex = 0;
    BandMapView *m_viewSpots = nullptr;
    FrequencyScaleView *m_viewScale = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_scrollViewContent = nullptr;
    QComboBox *m_popupBand = nullptr;
    QComboBox *m_popPPK = nullptr;
    QComboBox *m_popupTimer = nullptr;
    QTimer *m_timerRemove = nullptr;
    QTimer *m_resizeSettled = nullptr;
    std::unique_ptr<common::MyFunctions> m_myFucs;

    BandMapPlan m_allQRGs;
    QList<double> m_qrgArray;
    double m_ppk = 5.0;
    qint64 m_activeXband = 0;
};

} // namespace tvk::cluster
