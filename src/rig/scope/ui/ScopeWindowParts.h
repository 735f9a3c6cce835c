#pragma once
// What every scope window builds the same way: the trace stacked under the
// grid (the grid is the mouse surface), the colours from the settings both
// kinds of scope window share, the spot strip with its three controls, and
// the colour sheet.
#include <QColor>
#include <QDialog>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

#include "rig/scope/ScopeColorMap.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace tvk::cluster {
class ViewDxSpots;
}
namespace tvk::common {
class OneDxSpotClass;
}

namespace tvk::rig::scope::ui {

class ViewAmplitude;
class ViewGrid;

// A widget holding the trace with the grid over it, on the scope's dark ground;
// an overlay (the spot strip) lies on top and lets the mouse through to the grid.
QWidget *stackTraceUnderGrid(ViewAmplitude *trace, ViewGrid *grid, QWidget *overlay = nullptr);

struct ScopeColours {
    std::shared_ptr<ScopeColorMap> map;  // built
    std::array<QColor, 4> spectrum;      // line, fill, peak line, peak fill
};
// The anchors, breaks and spectrum colours stored for the scopes, each with
// its fallback when nothing is stored.
ScopeColours loadScopeColours();
// The spectrum colours while none are stored.
const std::array<QColor, 4> &defaultSpectrumColours();

// The spot strip over a scope's spectrum and its controls: which spots
// (none, cluster, contest), their life time and the news-only switch, all
// under the keys both scope windows share. A left click on a spot's label
// tunes to the spot instead of the clicked place.
class ScopeSpotStrip : public QObject {
    Q_OBJECT
public:
    ScopeSpotStrip(QWidget *window, ViewGrid *grid, std::function<void(double kHz)> tune);

    cluster::ViewDxSpots *view() const { return m_view; }
    QComboBox *popDxSpots() const { return m_popDxSpots; }
    QComboBox *popSpotLifeTime() const { return m_popSpotLifeTime; }
    QCheckBox *checkNewsOnly() const { return m_checkNewsOnly; }

    void loadSettings();
    // Follows the logbook's and the contest's new spots.
    void observe();
    // Stops following and closes the strip.
    void close();
    void setAxis(double start, double span);
    void setControlsVisible(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void spotArrived(const common::OneDxSpotClass &spot, int source);

    QWidget *m_window;
    ViewGrid *m_grid;
    std::function<void(double)> m_tune;
    cluster::ViewDxSpots *m_view;
    QComboBox *m_popDxSpots, *m_popSpotLifeTime;
    QCheckBox *m_checkNewsOnly;
    bool m_swallowRelease = false;  // a press on a spot label tuned already
};

// The colour sheet of the scope windows: the colour-map preview, its six
// anchor wells and four break sliders, the four spectrum wells, Default and
// OK. The map and the spectrum colours are the window's own, edited in place;
// OK stores them under the shared keys. A window adds its own fields into
// the free places of the layout (row 6 from column 4, rows 7 and 8).
class ScopeColorSheet : public QDialog {
    Q_OBJECT
public:
    ScopeColorSheet(QWidget *parent, std::shared_ptr<ScopeColorMap> map, std::array<QColor *, 4> spectrum);

    QGridLayout *grid() const { return m_layout; }
    // Wells and sliders from the map and the colours; shows the sheet.
    void openSheet();
    // The defaults into the map, the colours, the wells and the sliders.
    void setDefaults();
    // Stores breaks, anchors and spectrum colours; false when `check` refuses.
    bool confirm();
    void showSpectrumColor(int which, const QColor &c);

    // The map was rebuilt (a well or a slider moved, or Default).
    std::function<void()> mapChanged;
    // The spectrum colours were reset by Default.
    std::function<void()> spectrumReset;
    // Asked before OK stores anything.
    std::function<bool()> check;
    // After OK stored the shared keys, before the sheet closes.
    std::function<void()> confirmed;

private:
    void rebuild();
    void showPreview();
    void showMap();

    std::shared_ptr<ScopeColorMap> m_map;
    std::array<QColor *, 4> m_spectrum;
    QGridLayout *m_layout;
    QLabel *m_preview;
    QSlider *m_breakSliders[4] = {};
    QPushButton *m_anchorWells[6] = {};
    QPushButton *m_spectrumWells[4] = {};
};

} // namespace tvk::rig::scope::ui
