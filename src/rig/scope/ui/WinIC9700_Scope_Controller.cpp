/*
 * Runs the scope window of an Icom radio: it takes in spans, sweeps, frequencies and filter values
 * and hands them to the trace, grid, waterfall and spot strip. User actions go the other way, to
 * the delegate, and are dropped while there is none. Three watchdog timers clear marks when the
 * radio's values stop coming. Main or sub is chosen with plannedForMain() before setTrxName(),
 * since the settings loaded there may depend on it. The colour sheet is built on first use and
 * edits this window's colours in place.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/scope/ui/WinIC9700_Scope_Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "cluster/BandMap.h"
#include "cluster/ui/PanoramaSpotStyle.h"
#include "cluster/ui/ViewDxSpots.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/scope/IcomScopeWaveform.h"
#include "rig/scope/ui/ScopeWindowParts.h"

namespace tvk::rig::scope::ui {

namespace {

platform::UserDefaults &scopeDefaults() { return platform::UserDefaults::standard(); }

// Signed values are offsets with one decimal, others frequencies with three: -25 reads "-25.0 kHz"
// when signed. The sign is put in front by hand because the locale prints no plus; zero counts as
// positive.
QString khz(double v, bool signedFormat)
{
    const QLocale l;
    const QString s = l.toString(std::abs(v), 'f', signedFormat ? 1 : 3);
    if (!signedFormat)
        return s + QStringLiteral(" kHz");
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + s + QStringLiteral(" kHz");
}

} // namespace

WinIC9700_Scope_Controller::WinIC9700_Scope_Controller(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_colors(std::make_shared<ScopeColorMap>()),
      m_vfoWatchdog(new QTimer(this)),
      m_filterWatchdog(new QTimer(this)),
      m_subWatchdog(new QTimer(this))
{
    setObjectName(QStringLiteral("WinIC9700_Scope_Controller"));
    // Single shot: a timer fires once after its last restart, so "No Data" is set once per silence
    // and not over and over.
    for (QTimer *t : {m_vfoWatchdog, m_filterWatchdog, m_subWatchdog})
        t->setSingleShot(true);
    // Without a frequency the passband has no place either, so both flags fall together.
    // placeMarkers() then works out the marks from the new flags.
    connect(m_vfoWatchdog, &QTimer::timeout, this, [this] {
        m_labelCurrent->setText(tr("No Data"));
        m_vfoValid = m_filterValid = false;
        placeMarkers();
    });
    // The frequency may still be current when the filter values have gone stale, so its flag is
    // left as it is.
    connect(m_filterWatchdog, &QTimer::timeout, this, [this] {
        m_filterValid = false;
        placeMarkers();
    });
    // The sub marks are cleared directly here, as neither validity flag tells whether the sub
    // frequency is fresh.
    connect(m_subWatchdog, &QTimer::timeout, this, [this] {
        m_grid->markers.subMarker = {};
        m_grid->markers.subPass = {};
        m_labelCurrent->setText(tr("No Data"));
        m_grid->update();
    });
    buildUi();
    // Installed on the application to catch arrow keys before the focused child does; deinit()
    // takes it off again.
    qApp->installEventFilter(this);
}

WinIC9700_Scope_Controller::~WinIC9700_Scope_Controller() = default;

void WinIC9700_Scope_Controller::buildUi()
{
    auto *top = new QHBoxLayout;
    top->setSpacing(18);
    m_labelStart = new QLabel;
    m_labelCurrent = new QLabel;
    m_labelEnd = new QLabel;
    m_labelKhzPerDiv = new QLabel;
    m_labelMaxDb = new QLabel;
    m_labelStart->setObjectName(QStringLiteral("labelStartFrequency"));
    m_labelEnd->setObjectName(QStringLiteral("labelEndFrequency"));
    m_labelCurrent->setObjectName(QStringLiteral("labelCurrentFrequency"));
    m_labelKhzPerDiv->setObjectName(QStringLiteral("labelKhzPerDiv"));
    // The grid draws a level line every 10 dB whatever the range.
    m_labelDbPerGrid = new QLabel(QStringLiteral("10 db/div"));
    m_labelDbPerGrid->setObjectName(QStringLiteral("labelDbPerGrid"));
    m_labelMaxDb->setObjectName(QStringLiteral("labelMaxDb"));
    m_labelMaxDb->setToolTip(tr("Full scale of the radio's levels"));
    const QFont mono = tvk::common::ui::fixedPitchFont(13);
    for (QLabel *l : {m_labelStart, m_labelCurrent, m_labelEnd, m_labelKhzPerDiv, m_labelDbPerGrid})
        l->setFont(mono);
    m_labelCurrent->setAlignment(Qt::AlignCenter);
    m_labelEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_labelStart);
    top->addWidget(m_labelKhzPerDiv);
    top->addWidget(m_labelDbPerGrid);
    top->addWidget(m_labelCurrent, 1);
    top->addWidget(m_labelEnd);

    // Trace with the grid over it and the spot labels on top.
    m_amplitude = new ViewAmplitude;
    m_grid = new ViewGrid;
    m_amplitude->setObjectName(QStringLiteral("viewMyAmplitude"));
    m_grid->setObjectName(QStringLiteral("viewMyGrid"));
    // A click on a spot label takes the same path as a left click on the grid, with the same
    // checks in clicked(). The grid has to exist by now, because the strip installs its filter on
    // it.
    m_spotStrip = new ScopeSpotStrip(this, m_grid, [this](double kHz) { clicked(kHz, false); });
    m_spots = m_spotStrip->view();
    QWidget *spectrum = stackTraceUnderGrid(m_amplitude, m_grid, m_spots);
    m_waterfall = new ImageWaterfall;
    m_waterfall->setObjectName(QStringLiteral("imageViewWaterfall"));
    // Grid and waterfall report to this window, so clicks and scrolling in either one reach the
    // same methods.
    m_grid->setDelegate(this);
    m_waterfall->setDelegate(this);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(spectrum);
    split->addWidget(m_waterfall);
    split->setSizes({250, 250});

    // Level controls on the right.
    auto *side = new QVBoxLayout;
    m_sliderMax = new QSlider(Qt::Vertical);
    m_sliderFloor = new QSlider(Qt::Vertical);
    m_sliderMax->setObjectName(QStringLiteral("sliderMaxLevel"));
    m_sliderFloor->setObjectName(QStringLiteral("sliderFloorLevel"));
    m_sliderMax->setToolTip(tr("Range"));
    m_sliderFloor->setToolTip(tr("Floor"));
    for (QSlider *s : {m_sliderMax, m_sliderFloor}) {
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(10);
    }
    // End captions: the range slider's top and the floor slider's bottom.
    m_textSliderDynMax = new QLabel;
    m_textSliderFloorMin = new QLabel;
    m_textSliderDynMax->setObjectName(QStringLiteral("textSliderDynMax"));
    m_textSliderFloorMin->setObjectName(QStringLiteral("textSliderFloorMin"));
    // Each column has a caption at one end and a gap of a caption's height at the other, so the
    // two sliders start and end level with each other.
    auto *rangeColumn = new QVBoxLayout;
    rangeColumn->addWidget(m_textSliderDynMax, 0, Qt::AlignHCenter);
    rangeColumn->addWidget(m_sliderMax, 1, Qt::AlignHCenter);
    rangeColumn->addSpacing(m_textSliderFloorMin->sizeHint().height());
    auto *floorColumn = new QVBoxLayout;
    floorColumn->addSpacing(m_textSliderDynMax->sizeHint().height());
    floorColumn->addWidget(m_sliderFloor, 1, Qt::AlignHCenter);
    floorColumn->addWidget(m_textSliderFloorMin, 0, Qt::AlignHCenter);
    auto *sliders = new QHBoxLayout;
    sliders->addLayout(rangeColumn);
    sliders->addLayout(floorColumn);
    side->addWidget(m_labelMaxDb);
    side->addLayout(sliders, 1);
    m_popAveraging = new QComboBox;
    m_popAveraging->setObjectName(QStringLiteral("popAveraging"));
    // The entry at index i stands for i + 1 sweeps: index 0 is no averaging, index 7 is "Average
    // 8".
    for (int i = 1; i <= 8; ++i)
        m_popAveraging->addItem(i == 1 ? tr("No averaging") : tr("Average %1").arg(i));
    side->addWidget(m_popAveraging);
    // The strip makes these controls and handles their signals; this window just gives them a
    // place in its layout.
    m_popDxSpots = m_spotStrip->popDxSpots();
    m_popSpotLifeTime = m_spotStrip->popSpotLifeTime();
    m_checkNewsOnly = m_spotStrip->checkNewsOnly();
    side->addWidget(m_popDxSpots);
    side->addWidget(m_popSpotLifeTime);
    side->addWidget(m_checkNewsOnly);
    auto *colours = new QPushButton(tr("Colours…"));
    colours->setObjectName(QStringLiteral("buttonWaterfallColors"));
    side->addWidget(colours);
    connect(colours, &QPushButton::clicked, this, &WinIC9700_Scope_Controller::openColorSheet);

    auto *body = new QHBoxLayout;
    body->addWidget(split, 1);
    body->addLayout(side);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body, 1);
    resize(900, 520);

    // The setting's name begins with the radio's name, so nothing is stored until setTrxName() has
    // given one. The levels are applied either way.
    connect(m_sliderMax, &QSlider::valueChanged, this, [this](int v) {
        if (!m_trxName.isEmpty())
            scopeDefaults().setDouble(m_trxName + QStringLiteral("_MaxScope") + levelKeySuffix(), v);
        applyLevels();
    });
    connect(m_sliderFloor, &QSlider::valueChanged, this, [this](int v) {
        if (!m_trxName.isEmpty())
            scopeDefaults().setDouble(m_trxName + QStringLiteral("_FloorScope") + levelKeySuffix(), v);
        applyLevels();
    });
    m_spotStrip->observe();
    // Connected after the list was filled, so adding the entries does not set off the handler.
    connect(m_popAveraging, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_amplitude->setAverage(i + 1);
        if (!m_trxName.isEmpty())
            scopeDefaults().setInteger(QStringLiteral("ScopeAveraging_") + m_trxName, i);
    });
}

// The IC-7610 keeps separate levels and window frames for main and sub, as in
// "IC-7610_MaxScope_Main". Other radios get an empty suffix and share one set. The averaging key
// is built without the suffix, so it is common to both.
QString WinIC9700_Scope_Controller::levelKeySuffix() const
{
    if (m_trxName != QLatin1String("IC-7610"))
        return {};
    return m_isForMain ? QStringLiteral("_Main") : QStringLiteral("_Sub");
}

// Sets the role alone, with no title, timer or marker work. It has to come before setTrxName(),
// which reads settings whose keys can depend on the role.
void WinIC9700_Scope_Controller::plannedForMain(bool main)
{
    m_isForMain = main;
    m_isForSub = !main;
}

void WinIC9700_Scope_Controller::setTrxName(const QString &name)
{
    m_trxName = name;
    // The name has to be set first, as loadSettings() builds its keys from it.
    loadSettings();
    setWindowTitle(m_trxName + (m_isForMain ? tr(" Main Scope") : tr(" Sub Scope")));
    // The key is the one hideEvent() writes; with nothing stored the window keeps the size from
    // buildUi().
    const QByteArray geometry = scopeDefaults().dataForKey(QStringLiteral("WinScope9k7_") + m_trxName + levelKeySuffix());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

// Brings the sliders, averaging, spots and colours to what is stored for this radio. Signals are
// blocked meanwhile, so values are not written back while loading, and applyLevels() at the end
// does what the slider handlers would have done.
void WinIC9700_Scope_Controller::loadSettings()
{
    const QString dbOfMax = QStringLiteral("%1 db").arg(m_maxDb, 0, 'f', 0);
    m_labelMaxDb->setText(dbOfMax);
    m_textSliderDynMax->setText(dbOfMax);
    // Floor 0 is the bottom of the radio's scale, labelled -maxDb by the grid.
    m_textSliderFloorMin->setText(QStringLiteral("%1 db").arg(-m_maxDb, 0, 'f', 0));
    const QSignalBlocker b1(m_sliderMax), b2(m_sliderFloor), b3(m_popAveraging);
    // Ranges come before values, since a slider clamps what it is given to its current range. With
    // m_maxDb at 100 the range slider runs from 10 to 100 and the floor from 0 to 90.
    m_sliderMax->setRange(10, int(m_maxDb));
    m_sliderFloor->setRange(0, int(m_maxDb) - 10);
    m_grid->floorMin = 0;
    m_grid->floorMax = m_maxDb - 10;
    double range = scopeDefaults().doubleForKey(m_trxName + QStringLiteral("_MaxScope") + levelKeySuffix());
    // Anything under the slider's minimum of 10, a missing value read as 0 included, becomes 80.
    if (range < 10)
        range = 80;
    m_sliderMax->setValue(int(range));
    m_sliderFloor->setValue(int(scopeDefaults().doubleForKey(m_trxName + QStringLiteral("_FloorScope") + levelKeySuffix())));
    // Clamped to the list, so a stored index of 12 selects the last entry, 7, and averages 8
    // sweeps.
    const int avg = std::clamp(int(scopeDefaults().integerForKey(QStringLiteral("ScopeAveraging_") + m_trxName)), 0,
                               m_popAveraging->count() - 1);
    m_popAveraging->setCurrentIndex(avg);
    m_amplitude->setAverage(avg + 1);
    m_spotStrip->loadSettings();

    // The map's contents are copied into m_colors and the pointer is kept, because an open or
    // earlier built sheet holds that same pointer and would go on editing the old map.
    const ScopeColours stored = loadScopeColours();
    *m_colors = *stored.map;
    rebuildColors();
    m_line = stored.spectrum[0];
    m_fill = stored.spectrum[1];
    m_maxLine = stored.spectrum[2];
    m_maxFill = stored.spectrum[3];
    setSpectrumColors();
    m_grid->maxDb = m_maxDb;
    m_amplitude->setMaxDb(m_maxDb);
    applyLevels();
}

// Grid and trace get the same floor and range together; if they differed, the level lines would no
// longer fit the trace. The waterfall is not touched: it takes the slider values with each sweep.
void WinIC9700_Scope_Controller::applyLevels()
{
    m_grid->floorLevel = m_sliderFloor->value();
    m_grid->dynamicRange = m_sliderMax->value();
    m_amplitude->setFloorLevel(m_sliderFloor->value());
    m_amplitude->setDynamicRange(m_sliderMax->value());
    m_grid->update();
    m_amplitude->update();
}

// Also notes which line colours the trace now draws. m_line and m_maxLine can run ahead of these
// when the radio sends a new colour or the sheet is being edited.
void WinIC9700_Scope_Controller::setSpectrumColors()
{
    m_appliedLine = m_line;
    m_appliedMaxLine = m_maxLine;
    m_amplitude->setColors(m_line, m_fill, m_maxLine, m_maxFill);
}

void WinIC9700_Scope_Controller::rebuildColors()
{
    m_colors->rebuild();
    takeColorsForSweeps();
}

// m_colors goes on being edited in place, so sweeps get a constant copy. A later edit makes a new
// copy and leaves the one held by earlier snapshots unchanged.
void WinIC9700_Scope_Controller::takeColorsForSweeps()
{
    // Sweeps on their way keep the map they were given.
    m_colorsForSweeps = std::make_shared<const ScopeColorMap>(*m_colors);
}

void WinIC9700_Scope_Controller::setForMain(bool main)
{
    if (m_trxName == QLatin1String("IC-9700")) {
        // A repeated call is ignored. A call for sub goes through while m_isForSub is still unset,
        // since the role has then not been taken up yet.
        if (m_isForMain == main && (main || m_isForSub))
            return;
        // If no sub frequency comes in before this runs out, the sub marks of the earlier role are
        // cleared; newQrgSubActive() starts the time afresh.
        m_subWatchdog->start(int(kSubWatchdogSeconds * 1000));
    }
    m_isForMain = main;
    m_isForSub = !main;
    setWindowTitle(m_trxName + (main ? tr(" Main Scope") : tr(" Sub Scope")));
    // The main marks are wiped by hand, because newQrgMainActive() ignores main frequencies while
    // an IC-9700 shows the sub receiver.
    if (!main && m_trxName == QLatin1String("IC-9700")) {
        m_grid->markers.mainMarker = {};
        m_grid->markers.mainPass = {};
        m_grid->update();
    }
}

// An unchanged span is dropped at once, so repeated reports cost no relabelling or redrawing.
void WinIC9700_Scope_Controller::newSpanSet(double start, double end)
{
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    supportGrid();
}

// Spreads the current edges over labels, grid, waterfall and spots, so that they share one axis.
// The markers come last, as their places follow from the new edges.
void WinIC9700_Scope_Controller::supportGrid()
{
    const double span = m_end - m_start;
    // Spans of 0.1 kHz or less, and edges in reverse order, leave the display as it was.
    if (span <= 0.1)
        return;
    m_span = span;
    const GridStep step = gridStepForSpan(span);
    m_labelKhzPerDiv->setText(step.label);
    // In centre mode the edges are offsets from the middle: a span of 50 kHz reads "-25.0 kHz" and
    // "+25.0 kHz". Otherwise they are the frequencies themselves. The views below get the absolute
    // start in both modes.
    if (m_centerMode) {
        m_labelStart->setText(khz(-span / 2, true));
        m_labelEnd->setText(khz(span / 2, true));
    } else {
        m_labelStart->setText(khz(m_start, false));
        m_labelEnd->setText(khz(m_end, false));
    }
    m_spots->setStartFrequency(m_start);
    m_spots->setSpan(span);
    m_grid->startFrequency = m_start;
    m_grid->span = span;
    m_grid->kHzPerGrid = step.kHz;
    m_grid->maxDb = m_maxDb;
    m_waterfall->setSpan(span);
    m_waterfall->setStartFrequency(m_start);
    placeMarkers();
}

void WinIC9700_Scope_Controller::setCenterMode(bool on)
{
    if (on == m_centerMode)
        return;
    m_centerMode = on;
    // The edges stay the same, but labels and markers depend on the mode, so they are worked out
    // again.
    supportGrid();
}

// Counts as a sign of life for the frequency, like a reported VFO. In centre mode this is what
// fills the middle label, which the VFO methods then leave alone.
void WinIC9700_Scope_Controller::newCenterFrequency(double kHz)
{
    restartVfoWatchdog();
    m_labelCurrent->setText(khz(kHz, false));
}

void WinIC9700_Scope_Controller::newScopeData(const QVector<double> &levels)
{
    m_amplitude->newBins(levels);
    // Levels and colours travel with the sweep, so it is drawn with the settings of its arrival
    // even if a slider moves afterwards.
    WaterfallSnapshot snap;
    snap.floorDb = m_sliderFloor->value();
    snap.rangeDb = m_sliderMax->value();
    snap.maxDb = m_maxDb;
    snap.colors = m_colorsForSweeps;
    m_waterfall->newSweep(levels, snap);
}

// Each report marks the frequency valid and starts the full time again, as starting a running
// QTimer restarts it. The length depends on the radio; seconds become milliseconds, so 2.5 would
// give 2500.
void WinIC9700_Scope_Controller::restartVfoWatchdog()
{
    m_vfoValid = true;
    m_vfoWatchdog->start(int(watchdogSeconds(m_trxName) * 1000));
}

void WinIC9700_Scope_Controller::restartFilterWatchdog()
{
    m_filterValid = true;
    m_filterWatchdog->start(int(watchdogSeconds(m_trxName) * 1000));
}

// Gathers the present state into one plain value and changes nothing, so the placing functions
// need no access to the window.
MarkerInput WinIC9700_Scope_Controller::markerInput() const
{
    MarkerInput in;
    in.trxName = m_trxName;
    in.forMain = m_isForMain;
    in.centreMode = m_centerMode;
    in.vfoValid = m_vfoValid;
    in.filterValid = m_filterValid;
    in.start = m_start;
    in.end = m_end;
    in.width = m_grid->width();
    in.vfoA = m_vfoA;
    in.vfoB = m_vfoB;
    in.rit = m_rit;
    in.bandWidthMain = m_bwMain;
    in.bandWidthSub = m_bwSub;
    // Offsets in kHz, placed with the span of now.
    in.offsetKhzMain = passbandOffsetKhz(m_modeMain, m_shiftMain, m_bwMain, m_cwNormalIsLsb, false);
    in.offsetKhzSub = passbandOffsetKhz(m_modeSub, m_shiftSub, m_bwSub, m_cwNormalIsLsb, true);
    return in;
}

// The main step starts from the marks on the grid and its result is the input of the sub step, so
// the second builds on what the first left.
void WinIC9700_Scope_Controller::placeMarkers()
{
    const MarkerInput in = markerInput();
    m_grid->markers = placeSubMarker(in, placeMainMarker(in, m_grid->markers));
    m_grid->update();
}

void WinIC9700_Scope_Controller::newQrgMainActive(double kHz)
{
    const bool is9700 = m_trxName == QLatin1String("IC-9700");
    // On an IC-9700 in the sub role the main frequency is neither kept nor shown. Other radios
    // keep it in a sub window too, where it goes into the marker input.
    if (is9700 && !m_isForMain)
        return;
    m_vfoA = kHz;
    // A window in the sub role leaves label and watchdog to the sub frequency; otherwise main
    // reports would hide that the sub values had stopped.
    if (m_isForMain) {
        if (!m_centerMode)
            m_labelCurrent->setText(khz(kHz, false));
        restartVfoWatchdog();
    }
    placeMarkers();
}

// Unlike its main counterpart this has no early return, so the sub frequency is kept in either
// role and the IC-9700's sub watchdog is restarted in both.
void WinIC9700_Scope_Controller::newQrgSubActive(double kHz)
{
    if (m_trxName == QLatin1String("IC-9700"))
        m_subWatchdog->start(int(kSubWatchdogSeconds * 1000));
    m_vfoB = kHz;
    if (m_isForSub) {
        if (!m_centerMode)
            m_labelCurrent->setText(khz(kHz, false));
        restartVfoWatchdog();
    }
    placeMarkers();
}

void WinIC9700_Scope_Controller::newRit(double kHz)
{
    // Changes up to 0.01 kHz, or 10 Hz, are skipped. The comparison is with the last value taken,
    // so small steps add up: from 0, a report of 0.006 is ignored and the next of 0.012 is taken.
    if (std::abs(kHz - m_rit) <= 0.01)
        return;
    m_rit = kHz;
    placeMarkers();
}

// The value is kept in either role, but it renews the filter watchdog in a main window alone, so
// that the flag speaks for the receiver shown. Shift and bandwidth below work the same way.
void WinIC9700_Scope_Controller::newModeMain(const QString &mode)
{
    if (m_isForMain)
        restartFilterWatchdog();
    m_modeMain = mode;
    placeMarkers();
}

void WinIC9700_Scope_Controller::newShiftMain(double kHz)
{
    if (m_isForMain)
        restartFilterWatchdog();
    m_shiftMain = kHz;
    placeMarkers();
}

void WinIC9700_Scope_Controller::newRealBandWidthKhzMain(double kHz)
{
    if (m_isForMain)
        restartFilterWatchdog();
    m_bwMain = kHz;
    placeMarkers();
}

// Counterpart for the sub receiver: it renews the watchdog when the window is not for main. The
// value is stored here and enters the marks the next time placeMarkers() runs.
void WinIC9700_Scope_Controller::newModeSub(const QString &mode)
{
    if (!m_isForMain)
        restartFilterWatchdog();
    m_modeSub = mode;
}

void WinIC9700_Scope_Controller::newShiftSub(double kHz)
{
    if (!m_isForMain)
        restartFilterWatchdog();
    m_shiftSub = kHz;
}

void WinIC9700_Scope_Controller::newRealBandWidthKhzSub(double kHz)
{
    if (!m_isForMain)
        restartFilterWatchdog();
    m_bwSub = kHz;
}

// Cuts the window off from its surroundings. The timers stop so that no handler runs later, and
// the cleared delegate turns further clicks, keys and scrolling into no-ops.
void WinIC9700_Scope_Controller::deinit()
{
    qApp->removeEventFilter(this);
    for (QTimer *t : {m_vfoWatchdog, m_filterWatchdog, m_subWatchdog})
        t->stop();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_spotStrip->close();
    m_delegate = nullptr;
}

// The value comes from dragging in the grid. With the slider's signal blocked it is shown but not
// written to the settings, unlike a move of the slider itself.
void WinIC9700_Scope_Controller::newDynamicRangeSetFromGrid(double dB)
{
    const QSignalBlocker b(m_sliderMax);
    // Rounded, then clamped by the slider; the views take the value read back from it. A dragged
    // 4.6 rounds to 5 and ends as 10, the slider's minimum.
    m_sliderMax->setValue(int(std::lround(dB)));
    m_amplitude->setDynamicRange(m_sliderMax->value());
    m_grid->dynamicRange = m_sliderMax->value();
    m_grid->update();
}

void WinIC9700_Scope_Controller::newFloorSetFromGrid(double dB)
{
    const QSignalBlocker b(m_sliderFloor);
    // Same way back through the slider: a dragged -3 ends as 0, the lowest floor.
    m_sliderFloor->setValue(int(std::lround(dB)));
    m_amplitude->setFloorLevel(m_sliderFloor->value());
    m_grid->floorLevel = m_sliderFloor->value();
}

// Passes the wish on and changes nothing here; the display follows when newSpanSet() brings the
// new edges.
void WinIC9700_Scope_Controller::newSpanSetFromGrid(double from, double to)
{
    if (m_delegate && m_span > 0)
        m_delegate->newSpanRequestedFromScope(from, to, m_isForMain);
}

void WinIC9700_Scope_Controller::clicked(double kHz, bool right)
{
    // Before the first span the position means nothing.
    if (!m_delegate || m_span <= 0 || !(kHz >= 10.0))
        return;
    if (right)
        m_delegate->frequencySet_B(kHz, m_isForMain);
    else
        m_delegate->frequencySet(kHz, m_isForMain);
}

// Goes to the receiver the window stands for; before a role has been set, neither branch applies
// and the step is dropped.
void WinIC9700_Scope_Controller::scrolledUpDn(float delta)
{
    if (!m_delegate)
        return;
    if (m_isForMain)
        m_delegate->mainScrolledUpDn(delta);
    else if (m_isForSub)
        m_delegate->subScrolledUpDn(delta);
}

// Serves arrow keys that eventFilter() let pass, with the same step of one up or down.
void WinIC9700_Scope_Controller::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left) {
        scrolledUpDn(e->key() == Qt::Key_Right ? 1.0f : -1.0f);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool WinIC9700_Scope_Controller::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys tune wherever the focus is in this window (a slider or
    // pop-up with the focus would take them otherwise); other windows keep theirs.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A key press can come by first for the native window object, which is no QWidget; the
        // cast then gives null and the event passes on to be seen again at its widget.
        auto *w = qobject_cast<QWidget *>(watched);
        // The colour sheet is a window of its own, so its spin boxes and sliders keep their arrow
        // keys.
        if ((k->key() == Qt::Key_Right || k->key() == Qt::Key_Left) && w && w->window() == this) {
            scrolledUpDn(k->key() == Qt::Key_Right ? 1.0f : -1.0f);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WinIC9700_Scope_Controller::hideEvent(QHideEvent *e)
{
    // Closing only hides: the frame is kept for the next opening and start.
    if (!m_trxName.isEmpty())
        scopeDefaults().setData(QStringLiteral("WinScope9k7_") + m_trxName + levelKeySuffix(), saveGeometry());
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------- colour sheet

void WinIC9700_Scope_Controller::buildSheet()
{
    // The order is that of the sheet's spectrum wells: line, fill, peak line, peak fill. The sheet
    // writes through these pointers into the members, so they have to outlive it.
    m_sheet = new ScopeColorSheet(this, m_colors, {&m_line, &m_fill, &m_maxLine, &m_maxFill});
    // The sheet has rebuilt the map by the time it calls this, so a new copy for the sweeps is
    // enough.
    m_sheet->mapChanged = [this] { takeColorsForSweeps(); };
    QGridLayout *grid = m_sheet->grid();
    m_refLow = new QSpinBox;
    m_refHigh = new QSpinBox;
    m_refLow->setObjectName(QStringLiteral("textReferenceLow"));
    m_refHigh->setObjectName(QStringLiteral("textReferenceHigh"));
    for (QSpinBox *b : {m_refLow, m_refHigh})
        b->setRange(0, 690);
    grid->addWidget(new QLabel(tr("Auto reference low / high")), 7, 0, 1, 2);
    grid->addWidget(m_refLow, 7, 2);
    grid->addWidget(m_refHigh, 7, 3);
    m_sheetMessage = new QLabel;
    m_sheetMessage->setObjectName(QStringLiteral("labelSheetMessage"));
    grid->addWidget(m_sheetMessage, 8, 0, 1, 6);
    auto *toRadio = new QPushButton(tr("Colours to radio"));
    auto *fromRadio = new QPushButton(tr("Colours from radio"));
    toRadio->setObjectName(QStringLiteral("buttonColorsToTrx"));
    fromRadio->setObjectName(QStringLiteral("buttonColorsFromTrx"));
    // Row 6 already holds the four spectrum wells in columns 0 to 3, which leaves 4 and 5 for
    // these buttons.
    grid->addWidget(toRadio, 6, 4);
    grid->addWidget(fromRadio, 6, 5);
    connect(toRadio, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->sendScopeCurrentColorToTrx(m_fill.toRgb(), m_line.toRgb(), m_maxFill.toRgb());
    });
    connect(fromRadio, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->askTrxForScopeColors();
    });
    // Runs inside setDefaults() once the colours are reset, and puts them on the trace without
    // waiting for OK.
    m_sheet->spectrumReset = [this] {
        setSpectrumColors();
        const AutoRefThresholds fb = autoRefFallbacks(m_trxName);
        m_refLow->setValue(fb.low);
        m_refHigh->setValue(m_trxName == QLatin1String("IC-7610") ? 500 : 400);
    };
    // Thresholds the other way round would step the reference up and down for ever.
    m_sheet->check = [this] {
        if (autoRefThresholdsValid(m_refLow->value(), m_refHigh->value()))
            return true;
        m_sheetMessage->setText(tr("The low auto-reference threshold must lie below the high one."));
        return false;
    };
    // Spectrum colours picked in the wells reach the trace here. The thresholds are stored before
    // the dialog finishes, so the delegate told below finds them in the settings.
    m_sheet->confirmed = [this] {
        setSpectrumColors();
        scopeDefaults().setInteger(QStringLiteral("AutoRefLow_") + m_trxName, m_refLow->value());
        scopeDefaults().setInteger(QStringLiteral("AutoRefHigh_") + m_trxName, m_refHigh->value());
    };
    // finished comes after cancelling as well as after OK, hence a delegate that is told
    // preferences may have changed, not that they have.
    connect(m_sheet, &QDialog::finished, this, [this] {
        if (m_delegate)
            m_delegate->scopePreferencesMayHaveChanged();
    });
}

QDialog *WinIC9700_Scope_Controller::colorSheet() const
{
    return m_sheet;
}

void WinIC9700_Scope_Controller::openColorSheet()
{
    if (!m_sheet)
        buildSheet();
    const AutoRefThresholds fb = autoRefFallbacks(m_trxName);
    const qint64 low = scopeDefaults().integerForKey(QStringLiteral("AutoRefLow_") + m_trxName);
    const qint64 high = scopeDefaults().integerForKey(QStringLiteral("AutoRefHigh_") + m_trxName);
    // A stored value below 1 counts as none and gives way to the radio's fallback.
    m_refLow->setValue(low < 1 ? fb.low : int(low));
    m_refHigh->setValue(high < 1 ? fb.high : int(high));
    // Removes the message a refused OK may have left from the last time.
    m_sheetMessage->clear();
    m_sheet->openSheet();
}

// Works without showing the sheet, since the defaults go into the members and the map through it.
void WinIC9700_Scope_Controller::defaultColorSheet()
{
    if (!m_sheet)
        buildSheet();
    m_sheet->setDefaults();
}

// False when no sheet has been built yet, as well as when the threshold check refuses.
bool WinIC9700_Scope_Controller::confirmColorSheet()
{
    return m_sheet && m_sheet->confirm();
}

void WinIC9700_Scope_Controller::newFillColor(const QColor &c)
{
    m_fill = c;
    if (m_sheet)
        m_sheet->showSpectrumColor(1, c);
    // The trace gets the line colours it already draws, not m_line and m_maxLine, so a line colour
    // still waiting for OK does not slip in along with the fill.
    m_amplitude->setColors(m_appliedLine, m_fill, m_appliedMaxLine, m_maxFill);
}

void WinIC9700_Scope_Controller::newLineColor(const QColor &c)
{
    // The radio has one line colour for both outlines; the trace takes them when the sheet is confirmed.
    m_line = m_maxLine = c;
    // Wells 0 and 2 are the line and the peak line; both show the new colour at once while the
    // trace keeps the old one.
    if (m_sheet) {
        m_sheet->showSpectrumColor(0, c);
        m_sheet->showSpectrumColor(2, c);
    }
}

void WinIC9700_Scope_Controller::newMaxColor(const QColor &c)
{
    m_maxFill = c;
    if (m_sheet)
        m_sheet->showSpectrumColor(3, c);
    m_amplitude->setColors(m_appliedLine, m_fill, m_appliedMaxLine, m_maxFill);
}

// Gives the colours as they are held now, which for the two lines may differ from what the trace
// draws. An index outside 0 to 3 is clamped, so 5 gives the peak fill.
QColor WinIC9700_Scope_Controller::spectrumColor(int which) const
{
    const QColor all[4] = {m_line, m_fill, m_maxLine, m_maxFill};
    return all[std::clamp(which, 0, 3)];
}

} // namespace tvk::rig::scope::ui
