/*
 * Declares a widget that sits between its owner and the trace, grid and waterfall views. Data
 * comes in through plain setter calls, while the grid and waterfall report mouse and wheel actions
 * through the two delegate interfaces the widget inherits. Requests to the owner leave through
 * IC9k7ScopeDelegate. The colours exist twice, as a map open to editing and as a const map for the
 * sweeps, so editing and drawing need not share one object.
 */
#pragma once
// The spectrum scope and waterfall window of the Icom full-control windows:
// trace, grid with markers and passbands, waterfall, the level sliders and
// the colour sheet. The owner hands over span, mode, sweeps and receiver
// reports on the main thread; clicks, drags and the wheel go back to it.
#include <QWidget>

#include <memory>

#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/ScopeGeometry.h"
#include "rig/scope/ui/ScopeViews.h"

// Pointers to these types are all this header needs, so declaring them keeps their headers out of
// its includers. A member held by value would need the full type.
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace tvk::cluster {
class ViewDxSpots;
}
namespace tvk::common {
class OneDxSpotClass;
}

namespace tvk::rig::scope::ui {

class ScopeColorSheet;
class ScopeSpotStrip;

// The owner implements this to receive the window's requests. The pure virtual calls must be
// written; those with an empty body may be left out, so an owner without colour exchange or sub
// scrolling overrides nothing for them.
class IC9k7ScopeDelegate {
public:
    // Virtual, so that deleting an implementer through this interface runs its own destructor too.
    virtual ~IC9k7ScopeDelegate() = default;
    virtual void frequencySet(double kHz, bool isForMain) = 0;
    virtual void frequencySet_B(double kHz, bool isForMain) = 0;
    // Current (fill), line and peak-hold colours to the radio; ask it for them.
    virtual void sendScopeCurrentColorToTrx(const QColor &current, const QColor &line, const QColor &maxHold)
    {
        (void)current, (void)line, (void)maxHold;
    }
    virtual void askTrxForScopeColors() {}
    // The edges come as a pair, from and to, and isForMain lets one delegate that serves two
    // windows tell which receiver is meant.
    virtual void newSpanRequestedFromScope(double from, double to, bool isForMain) = 0;
    virtual void mainScrolledUpDn(float delta) = 0;
    virtual void subScrolledUpDn(float delta) { (void)delta; }
    virtual void scopePreferencesMayHaveChanged() = 0;
};

// QWidget has to stay first in the base list: moc expects the QObject-derived base there, and the
// two delegate interfaces follow it.
class WinIC9700_Scope_Controller : public QWidget, public ViewGridDelegate, public WaterfallDelegate {
    Q_OBJECT
public:
    explicit WinIC9700_Scope_Controller(QWidget *parent = nullptr);
    ~WinIC9700_Scope_Controller() override;

    // Set-up, in this order.
    void setMaxDbValue(double dB) { m_maxDb = dB; }
    void plannedForMain(bool main);
    void setTrxName(const QString &name);
    void setDelegate(IC9k7ScopeDelegate *d) { m_delegate = d; }
    void setForMain(bool main);
    void setCwNormalIsLsb(bool on) { m_cwNormalIsLsb = on; }

    // Per sweep.
    void newSpanSet(double start, double end);
    void setCenterMode(bool on);
    void newCenterFrequency(double kHz);
    void newScopeData(const QVector<double> &levels);

    // Receiver reports.
    void newQrgMainActive(double kHz);
    void newQrgSubActive(double kHz);
    void newRit(double kHz);
    void newModeMain(const QString &mode);
    void newShiftMain(double kHz);
    void newRealBandWidthKhzMain(double kHz);
    void newModeSub(const QString &mode);
    void newShiftSub(double kHz);
    void newRealBandWidthKhzSub(double kHz);

    // The radio's scope colours, as it answered.
    void newFillColor(const QColor &c);
    void newLineColor(const QColor &c);
    void newMaxColor(const QColor &c);
    QColor spectrumColor(int which) const;  // line, fill, peak line, peak fill

    void deinit();

    QString trxName() const { return m_trxName; }
    bool isForMain() const { return m_isForMain; }
    QString levelKeySuffix() const;  // "_Main"/"_Sub" for the IC-7610
    // Both edges start out as 0, so a reader must be ready for an empty range before a span has
    // been handed over.
    double scopeStartFrequency() const { return m_start; }
    double scopeEndFrequency() const { return m_end; }
    ViewAmplitude *amplitude() const { return m_amplitude; }
    ViewGrid *grid() const { return m_grid; }
    ImageWaterfall *waterfall() const { return m_waterfall; }
    cluster::ViewDxSpots *dxSpots() const { return m_spots; }
    QComboBox *spotSourcePopUp() const { return m_popDxSpots; }
    QComboBox *spotLifeTimePopUp() const { return m_popSpotLifeTime; }
    QCheckBox *newsOnlyCheck() const { return m_checkNewsOnly; }
    QSlider *rangeSlider() const { return m_sliderMax; }
    QSlider *floorSlider() const { return m_sliderFloor; }
    QLabel *khzPerDivLabel() const { return m_labelKhzPerDiv; }
    // Defined out of line because m_sheet has a forward-declared type here; turning it into a
    // QDialog pointer needs the full class.
    QDialog *colorSheet() const;
    void openColorSheet();
    // The colour sheet's buttons (tests).
    bool confirmColorSheet();
    void defaultColorSheet();
    QSpinBox *referenceLow() const { return m_refLow; }
    QSpinBox *referenceHigh() const { return m_refHigh; }
    // Gives the map being edited, not the one held for the sweeps. It dereferences m_colors
    // without a check, so the map must have been created first.
    const ScopeColorMap &colorMap() const { return *m_colors; }
    // Returns a copy, so a caller can't move the markers through it. The grid itself holds the
    // places, and it must exist before this is called.
    MarkerPlaces markerPlaces() const { return m_grid->markers; }

    // ViewGridDelegate / WaterfallDelegate.
    void newDynamicRangeSetFromGrid(double dB) override;
    void newFloorSetFromGrid(double dB) override;
    void newSpanSetFromGrid(double from, double to) override;
    // Clicks in the grid and in the waterfall end in the same handler. The flag carries the
    // button: false for left, true for right.
    void gridLeftMouseClickedFromGrid(double kHz) override { clicked(kHz, false); }
    void gridRightMouseClickedFromGrid(double kHz) override { clicked(kHz, true); }
    void leftMouseClickedInWaterfall(double kHz) override { clicked(kHz, false); }
    void rightMouseClickedInWaterfall(double kHz) override { clicked(kHz, true); }
    void scrolledUpDn(float delta) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *e) override;

private:
    void buildUi();
    void buildSheet();
    void loadSettings();
    void clicked(double kHz, bool right);
    void supportGrid();
    void placeMarkers();
    MarkerInput markerInput() const;
    void restartVfoWatchdog();
    void restartFilterWatchdog();
    void applyLevels();
    void rebuildColors();
    void takeColorsForSweeps();
    void setSpectrumColors();

    IC9k7ScopeDelegate *m_delegate = nullptr;
    QString m_trxName;
    double m_maxDb = 80;
    // Main and sub are two separate flags, neither computed from the other, so code that changes
    // one has to consider the other. The defaults are main, not sub, and centre mode on.
    bool m_isForMain = true, m_isForSub = false, m_cwNormalIsLsb = false, m_centerMode = true;
    bool m_vfoValid = false, m_filterValid = false;
    double m_start = 0, m_end = 0, m_span = 0;
    double m_vfoA = 0, m_vfoB = 0, m_rit = 0;
    QString m_modeMain, m_modeSub;
    // The bandwidths start at 0.00001 kHz, which is 0.01 Hz: practically no width, yet above zero
    // until a receiver report replaces it.
    double m_shiftMain = 0, m_shiftSub = 0, m_bwMain = 0.00001, m_bwSub = 0.00001;
    // The map being edited; each sweep takes the one current then.
    std::shared_ptr<ScopeColorMap> m_colors;
    // Pointer to const, so whoever draws with it can read the colours but not edit them. Shared
    // ownership keeps a map alive for its holders even after this member moves on to another one.
    std::shared_ptr<const ScopeColorMap> m_colorsForSweeps;
    QColor m_line, m_fill, m_maxLine, m_maxFill;
    QColor m_appliedLine, m_appliedMaxLine;  // what the trace draws its outlines with

    ViewAmplitude *m_amplitude = nullptr;
    ViewGrid *m_grid = nullptr;
    ImageWaterfall *m_waterfall = nullptr;
    QLabel *m_labelStart = nullptr, *m_labelEnd = nullptr, *m_labelCurrent = nullptr, *m_labelKhzPerDiv = nullptr,
           *m_labelMaxDb = nullptr, *m_labelDbPerGrid = nullptr, *m_textSliderDynMax = nullptr,
           *m_textSliderFloorMin = nullptr;
    QSlider *m_sliderMax = nullptr, *m_sliderFloor = nullptr;
    QComboBox *m_popAveraging = nullptr;
    cluster::ViewDxSpots *m_spots = nullptr;
    QComboBox *m_popDxSpots = nullptr, *m_popSpotLifeTime = nullptr;
    QCheckBox *m_checkNewsOnly = nullptr;
    ScopeSpotStrip *m_spotStrip = nullptr;
    QTimer *m_vfoWatchdog, *m_filterWatchdog, *m_subWatchdog;

    ScopeColorSheet *m_sheet = nullptr;
    QSpinBox *m_refLow = nullptr, *m_refHigh = nullptr;
    QLabel *m_sheetMessage = nullptr;
};

} // namespace tvk::rig::scope::ui
