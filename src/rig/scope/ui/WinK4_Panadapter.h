#pragma once
// One panadapter stream of the K4: trace with peak hold, waterfall, level
// and frequency grid, the VFO A and VFO B markers with their passbands.
// Packets arrive on the stream client's thread; what they need of the
// window (span choice, width, max level, colours) is read from a snapshot
// the main thread keeps current, and only finished values cross back.
// A window that is closing drops what is still on its way.
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

#include "rig/scope/K4PanadapterView.h"
#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/ui/ScopeViews.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QSlider;

namespace tvk::cluster {
class ViewDxSpots;
}

namespace tvk::rig::scope::ui {

class ScopeColorSheet;
class ScopeSpotStrip;

class WinK4_Panadapter_Delegate {
public:
    virtual ~WinK4_Panadapter_Delegate() = default;
    virtual void frequencySet_A(double kHz) = 0;
    virtual void frequencySet_B(double kHz) = 0;
    virtual void mainScrolledUpDn(float delta) = 0;
    virtual void subScrolledUpDn(float delta) = 0;
    virtual void centerMainScopeAt(double kHz) = 0;
    virtual void centerSubScopeAt(double kHz) = 0;
};

class WinK4_Panadapter;

// The thread-safe side of a window: takes packets on any thread.
class K4PanadapterFeed : public std::enable_shared_from_this<K4PanadapterFeed> {
public:
    void newPaPacket(const std::shared_ptr<K4_PA_Packet> &packet);
    K4PanSnapshot snapshot() const;
    void setSnapshot(const K4PanSnapshot &s);
    // Sweeps still on their way to the main thread; past the limit a packet
    // is dropped rather than queued behind a stalled main thread.
    static constexpr int kMaxInFlight = 8;
    quint64 dropped() const { return m_dropped; }

private:
    friend class WinK4_Panadapter;
    mutable std::mutex m_lock;
    K4PanSnapshot m_snap;
    std::atomic<int> m_inFlight{0};
    std::atomic<quint64> m_dropped{0};
    WinK4_Panadapter *m_window = nullptr;  // read and cleared on the main thread only
};

class WinK4_Panadapter : public QWidget, public ViewGridDelegate, public WaterfallDelegate {
    Q_OBJECT
public:
    explicit WinK4_Panadapter(QWidget *parent = nullptr);
    ~WinK4_Panadapter() override;

    // Before the window is shown.
    void setIsMiniPan(bool mini);
    bool isMiniPan() const { return m_isMiniPan; }
    void setDelegate(WinK4_Panadapter_Delegate *d) { m_delegate = d; }
    void setCenterMode(bool on);
    bool centerMode() const { return m_centerMode; }
    // After the title is set: the max level stored under it.
    void initWin();
    void deInit();

    // Any thread.
    void newPaPacket(const std::shared_ptr<K4_PA_Packet> &packet) { m_feed->newPaPacket(packet); }
    std::shared_ptr<K4PanadapterFeed> feed() const { return m_feed; }

    // Receiver reports (A: main receiver's marker, B: sub receiver's).
    void newVfoQrg_A(double kHz) { newVfoQrg(0, kHz); }
    void newVfoQrg_B(double kHz) { newVfoQrg(1, kHz); }
    void newRit_A(double kHz) { setReceiver(0, &Receiver::rit, kHz); }
    void newRit_B(double kHz) { setReceiver(1, &Receiver::rit, kHz); }
    void newBandWidth_A(double kHz) { setReceiver(0, &Receiver::bandWidth, kHz); }
    void newBandWidth_B(double kHz) { setReceiver(1, &Receiver::bandWidth, kHz); }
    void newCenterFrq_A(double kHz) { setReceiver(0, &Receiver::ifCentre, kHz); }
    void newCenterFrq_B(double kHz) { setReceiver(1, &Receiver::ifCentre, kHz); }
    void newSideBand_A(int code) { newSideBand(0, code); }
    void newSideBand_B(int code) { newSideBand(1, code); }

    // The window's state, for its owner and tests.
    QString myStreamId() const { return m_streamId; }
    double desiredSpan() const { return m_desiredSpan; }
    double samplingRate() const { return m_samplingRate; }
    double scopeStartFrequency() const { return m_start; }
    double scopeEndFrequency() const { return m_end; }
    quint64 sweepsShown() const { return m_sweeps; }
    ViewAmplitude *amplitude() const { return m_amplitude; }
    ViewGrid_K4 *grid() const { return m_grid; }
    ImageWaterfall *waterfall() const { return m_waterfall; }
    QSlider *maxLevelSlider() const { return m_sliderMaxLevel; }
    QComboBox *spanPopup() const { return m_popDesiredSpan; }
    QLabel *label(const char *name) const;
    MarkerPlaces markerPlaces() const { return m_grid->markers; }
    std::shared_ptr<const ScopeColorMap> colorMap() const { return m_colors; }
    QColor spectrumColor(int which) const;  // line, fill, peak line, peak fill
    cluster::ViewDxSpots *dxSpots() const;
    QComboBox *spotSourcePopUp() const;
    QComboBox *spotLifeTimePopUp() const;
    QCheckBox *newsOnlyCheck() const;
    // The colour sheet and its buttons.
    QDialog *colorSheet() const;
    void openColorSheet();
    bool confirmColorSheet();
    void defaultColorSheet();
    // What a waterfall row of this window is painted with.
    WaterfallSnapshot waterfallSnapshot() const;

    // ViewGridDelegate / WaterfallDelegate.
    void newDynamicRangeSetFromGrid(double) override {}
    void newFloorSetFromGrid(double) override {}
    void newSpanSetFromGrid(double from, double to) override;
    void gridLeftMouseClickedFromGrid(double kHz) override { clicked(kHz, false); }
    void gridRightMouseClickedFromGrid(double kHz) override { clicked(kHz, true); }
    void leftMouseClickedInWaterfall(double kHz) override { clicked(kHz, false); }
    void rightMouseClickedInWaterfall(double kHz) override { clicked(kHz, true); }
    void scrolledUpDn(float delta) override;

signals:
    // The window is closing, whichever way.
    void closing(WinK4_Panadapter *window);

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class K4PanadapterFeed;
    void buildUi();
    void loadColors();
    void setSpectrumColors();
    void showSweep(const K4Sweep &sweep);
    void newSpanSet(double start, double end);
    void supportGrid();
    // The main receiver's marker (0) and the sub receiver's (1).
    struct Receiver {
        double vfo = 0, rit = 0, ifCentre = 0, bandWidth = 0;
        int sideBand = 0;
    };
    void updateMarker(int rx);
    void updateMarker_Main() { updateMarker(0); }
    void updateMarker_Sub() { updateMarker(1); }
    void newVfoQrg(int rx, double kHz);
    void setReceiver(int rx, double Receiver::*field, double value);
    void newSideBand(int rx, int code);
    void clicked(double kHz, bool right);
    void sliderMaxLevelChanged(int value);
    void popDesiredSpanChanged(int index);
    void publishSnapshot();

    std::shared_ptr<K4PanadapterFeed> m_feed;
    WinK4_Panadapter_Delegate *m_delegate = nullptr;
    bool m_isMiniPan = false, m_centerMode = false;
    QString m_streamId;
    double m_start = 0, m_end = 0, m_centre = 0, m_span = 0;
    double m_samplingRate = 0, m_desiredSpan = 100.0;
    Receiver m_rx[2];
    quint64 m_sweeps = 0;
    // The map the sheet edits; each sweep takes the copy current then.
    std::shared_ptr<ScopeColorMap> m_editColors;
    std::shared_ptr<const ScopeColorMap> m_colors;
    QColor m_line, m_fill, m_maxLine, m_maxFill;

    ViewAmplitude *m_amplitude = nullptr;
    ViewGrid_K4 *m_grid = nullptr;
    ImageWaterfall *m_waterfall = nullptr;
    QLabel *m_labelCurrent = nullptr, *m_labelStart = nullptr, *m_labelEnd = nullptr, *m_labelKhzPerDiv = nullptr,
           *m_labelSpan = nullptr, *m_labelSampleRate = nullptr, *m_labelDbPerGrid = nullptr,
           *m_spanTitle = nullptr;
    QSlider *m_sliderMaxLevel = nullptr;
    QComboBox *m_popDesiredSpan = nullptr;
    ScopeSpotStrip *m_spotStrip = nullptr;
    ScopeColorSheet *m_sheet = nullptr;
};

} // namespace tvk::rig::scope::ui
