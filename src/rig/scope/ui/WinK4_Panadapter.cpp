/*
 * Turns panadapter packets into a trace, a waterfall and markers. The feed computes a sweep on the
 * caller's thread and queues it to the application's thread, where showSweep draws it. It reads no
 * widgets but a locked snapshot of span choice, width and level, so code that changes one of these
 * has to call publishSnapshot. Axis changes run through newSpanSet and supportGrid, receiver
 * reports through updateMarker. The window title must be set before initWin, because it is part of
 * the settings key, and deInit cuts the feed off from the window.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/scope/ui/WinK4_Panadapter.h"

#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

#include "cluster/ui/ViewDxSpots.h"
#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"
#include "rig/scope/ui/ScopeWindowParts.h"

namespace tvk::rig::scope::ui {

namespace {

// Items 0 … 6 carry their span in kHz; the last is the stream's whole band.
const char *const kK4SpanItems[] = {"2", "5", "10", "20", "50", "100", "200"};
// Index of the entry added after the list above, so it must equal the number of strings there:
// seven spans take 0 to 6. With an eighth span and this value unchanged, that new span would be
// treated as the whole band.
constexpr int kWholeBandItem = 7;

// "+#,##0.0 kHz" / "-#,##0.0 kHz": edge labels in centre mode.
QString qrgFormatter(double v)
{
    // The sign is written by hand because the locale puts no plus in front of a number, and abs
    // prevents a second minus. With an English locale -50 gives "-50.0 kHz" and 50 gives "+50.0
    // kHz".
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QLocale().toString(std::abs(v), 'f', 1) +
           QStringLiteral(" kHz");
}
// "#,##0.000 kHz": the centre label.
QString qrgFormatter_2(double v) { return QLocale().toString(v, 'f', 3) + QStringLiteral(" kHz"); }
// "##0.0 kHz": edges outside centre mode, span and sample rate.
QString qrgFormatter_3(double v)
{
    QLocale l;
    // Without this option an English locale would print 14100 as 14,100.0 instead of 14100.0.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 1) + QStringLiteral(" kHz");
}

} // namespace

void K4PanadapterFeed::newPaPacket(const std::shared_ptr<K4_PA_Packet> &packet)
{
    if (!packet)
        return;
    // Limits the queue when drawing lags behind. A packet over the limit is counted and discarded
    // before any sweep is computed, so the picture loses rows instead of falling further behind.
    if (m_inFlight.load() >= kMaxInFlight) {
        ++m_dropped;
        return;
    }
    // Computed before queuing, from one copy of the settings, which leaves the application's
    // thread with the drawing.
    const K4Sweep sweep = k4MakeSweep(*packet, snapshot());
    ++m_inFlight;
    // A queued sweep must not keep the feed alive, hence the weak pointer. It requires the feed to
    // be owned by a shared_ptr, as the window's constructor arranges with make_shared.
    std::weak_ptr<K4PanadapterFeed> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, sweep] {
            const auto feed = weak.lock();
            if (!feed)
                return;
            // Counted down before the window is checked. Otherwise sweeps arriving after deInit
            // would leave the count high and the feed would end up refusing packets.
            --feed->m_inFlight;
            // A window that closed in the meantime has cleared itself here.
            if (feed->m_window)
                feed->m_window->showSweep(sweep);
        },
        Qt::QueuedConnection);
}

K4PanSnapshot K4PanadapterFeed::snapshot() const
{
    // Copying the whole struct under the lock keeps span, width and level from the same publish
    // together. The lock is released on return, so no sweep is computed while holding it.
    const std::lock_guard<std::mutex> g(m_lock);
    return m_snap;
}

void K4PanadapterFeed::setSnapshot(const K4PanSnapshot &s)
{
    const std::lock_guard<std::mutex> g(m_lock);
    m_snap = s;
}

WinK4_Panadapter::WinK4_Panadapter(QWidget *parent)
    : QWidget(parent, Qt::Window), m_feed(std::make_shared<K4PanadapterFeed>())
{
    setObjectName(QStringLiteral("WinK4_Panadapter"));
    m_feed->m_window = this;
    // Has to run first: loadColors pushes colours into the trace view, and publishSnapshot reads
    // the popup and the slider.
    buildUi();
    loadColors();
    publishSnapshot();
}

WinK4_Panadapter::~WinK4_Panadapter()
{
    // The feed is shared and can outlive the window, so this also covers a window destroyed
    // without deInit.
    m_feed->m_window = nullptr;
}

void WinK4_Panadapter::buildUi()
{
    // The program's window background; the spectrum keeps its own dark one.
    tvk::common::applyWindowBackground(this);

    const auto makeLabel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFont(tvk::common::ui::fixedPitchFont(13));
        return l;
    };
    m_labelStart = makeLabel("labelStartFrequency");
    m_labelCurrent = makeLabel("labelCurrentFrequency");
    m_labelEnd = makeLabel("labelEndFrequency");
    m_labelKhzPerDiv = makeLabel("labelKhzPerDiv");
    m_labelSpan = makeLabel("labelSpan");
    m_labelSampleRate = makeLabel("labelSampleRate");
    m_labelDbPerGrid = makeLabel("labelDbPerGrid");
    m_labelDbPerGrid->setText(QStringLiteral("10 db/div"));  // one level line every 10 dB
    m_labelCurrent->setAlignment(Qt::AlignCenter);
    m_labelEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *top = new QHBoxLayout;
    top->addWidget(m_labelStart);
    top->addWidget(m_labelKhzPerDiv);
    top->addWidget(m_labelCurrent, 1);
    top->addWidget(m_labelEnd);

    m_amplitude = new ViewAmplitude;
    m_grid = new ViewGrid_K4;
    m_amplitude->setObjectName(QStringLiteral("viewMyAmplitude"));
    m_grid->setObjectName(QStringLiteral("viewMyGrid"));
    // Needs the grid, so it is created after it. A click on a spot is handled like a left click
    // and tunes A.
    m_spotStrip = new ScopeSpotStrip(this, m_grid, [this](double kHz) { clicked(kHz, false); });
    QWidget *spectrum = stackTraceUnderGrid(m_amplitude, m_grid, m_spotStrip->view());
    m_waterfall = new ImageWaterfall;
    m_waterfall->setObjectName(QStringLiteral("imageViewWaterfall"));
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(spectrum);
    split->addWidget(m_waterfall);
    split->setSizes({220, 220});

    m_sliderMaxLevel = new QSlider(Qt::Vertical);
    m_sliderMaxLevel->setObjectName(QStringLiteral("sliderMaxLevel"));
    m_sliderMaxLevel->setToolTip(tr("Max level (dB above the radio's reference)"));
    // Never below 10 dB: the trace and the colours divide by it.
    m_sliderMaxLevel->setRange(int(kK4MinMaxLevel), int(kK4MaxDb));
    auto *side = new QVBoxLayout;
    side->addWidget(m_labelDbPerGrid);
    side->addWidget(m_sliderMaxLevel, 1);
    side->addWidget(m_spotStrip->popDxSpots());
    side->addWidget(m_spotStrip->popSpotLifeTime());
    side->addWidget(m_spotStrip->checkNewsOnly());
    auto *colours = new QPushButton(tr("Colours…"));
    colours->setObjectName(QStringLiteral("buttonWaterfallColors"));
    side->addWidget(colours);
    connect(colours, &QPushButton::clicked, this, &WinK4_Panadapter::openColorSheet);

    m_popDesiredSpan = new QComboBox;
    m_popDesiredSpan->setObjectName(QStringLiteral("popDesiredSpan"));
    for (const char *item : kK4SpanItems)
        m_popDesiredSpan->addItem(QLatin1String(item));
    m_popDesiredSpan->addItem(tr("Full"));
    auto *bottom = new QHBoxLayout;
    m_spanTitle = new QLabel(tr("Span (kHz):"));
    bottom->addWidget(m_spanTitle);
    bottom->addWidget(m_popDesiredSpan);
    bottom->addWidget(m_labelSpan);
    bottom->addStretch(1);
    bottom->addWidget(m_labelSampleRate);

    auto *body = new QHBoxLayout;
    body->addWidget(split, 1);
    body->addLayout(side);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body, 1);
    all->addLayout(bottom);
    resize(900, 480);

    // Window load: 100 kHz, the whole band selected.
    m_desiredSpan = 100.0;
    // The signals are connected at the end of this method, so this selection does not reach
    // popDesiredSpanChanged. If it did, the 100 kHz would be replaced by m_samplingRate before a
    // sweep has supplied one.
    m_popDesiredSpan->setCurrentIndex(kWholeBandItem);
    m_amplitude->setMaxDb(kK4MaxDb);
    m_amplitude->setFloorLevel(0);
    m_grid->startFrequency = 0;
    m_grid->span = 0;
    m_grid->floorLevel = -95.0;
    m_grid->setDelegate(this);
    m_waterfall->setDelegate(this);
    m_spotStrip->loadSettings();
    connect(m_sliderMaxLevel, &QSlider::valueChanged, this, &WinK4_Panadapter::sliderMaxLevelChanged);
    connect(m_popDesiredSpan, &QComboBox::currentIndexChanged, this, &WinK4_Panadapter::popDesiredSpanChanged);
}

void WinK4_Panadapter::loadColors()
{
    const ScopeColours c = loadScopeColours();
    m_editColors = c.map;
    // A const copy for drawing. m_editColors stays separate, so a half-finished edit does not
    // change the map a waterfall row was given.
    m_colors = std::make_shared<const ScopeColorMap>(*m_editColors);
    m_line = c.spectrum[0];
    m_fill = c.spectrum[1];
    m_maxLine = c.spectrum[2];
    m_maxFill = c.spectrum[3];
    setSpectrumColors();
}

void WinK4_Panadapter::setSpectrumColors()
{
    m_amplitude->setColors(m_line, m_fill, m_maxLine, m_maxFill);
}

QColor WinK4_Panadapter::spectrumColor(int which) const
{
    const QColor all[4] = {m_line, m_fill, m_maxLine, m_maxFill};
    // An index outside 0 to 3 falls to the nearest end: -1 gives the line colour, 9 the peak fill.
    return all[std::clamp(which, 0, 3)];
}

cluster::ViewDxSpots *WinK4_Panadapter::dxSpots() const
{
    return m_spotStrip->view();
}
QComboBox *WinK4_Panadapter::spotSourcePopUp() const
{
    return m_spotStrip->popDxSpots();
}
QComboBox *WinK4_Panadapter::spotLifeTimePopUp() const
{
    return m_spotStrip->popSpotLifeTime();
}
QCheckBox *WinK4_Panadapter::newsOnlyCheck() const
{
    return m_spotStrip->checkNewsOnly();
}

QDialog *WinK4_Panadapter::colorSheet() const
{
    return m_sheet;
}

void WinK4_Panadapter::openColorSheet()
{
    // Built on first use and kept, so later calls reopen the same sheet with its callbacks in
    // place.
    if (!m_sheet) {
        // No reference-level fields and no colour exchange with the radio here.
        m_sheet = new ScopeColorSheet(this, m_editColors, {&m_line, &m_fill, &m_maxLine, &m_maxFill});
        // The next waterfall row takes the edited map; rows already drawn keep theirs.
        m_sheet->mapChanged = [this] { m_colors = std::make_shared<const ScopeColorMap>(*m_editColors); };
        // The sheet was given the addresses of the four colour members, so confirming only has to
        // push their current values to the trace.
        m_sheet->confirmed = [this] { setSpectrumColors(); };
    }
    m_sheet->openSheet();
}

bool WinK4_Panadapter::confirmColorSheet()
{
    // Also false when the sheet has not been opened yet.
    return m_sheet && m_sheet->confirm();
}

void WinK4_Panadapter::defaultColorSheet()
{
    if (!m_sheet)
        openColorSheet();
    m_sheet->setDefaults();
}

void WinK4_Panadapter::setIsMiniPan(bool mini)
{
    // Set before anything else: clearing the popup below fires popDesiredSpanChanged, which
    // publishes a snapshot that must already say mini.
    m_isMiniPan = mini;
    if (mini) {
        m_popDesiredSpan->hide();
        m_popDesiredSpan->setCurrentIndex(-1);
        m_labelSpan->hide();
        m_spanTitle->hide();
        m_spotStrip->setControlsVisible(false);
        m_desiredSpan = 12.0;
        m_grid->markers = {};
        // No clicks, drags or scrolling from a mini panadapter.
        m_grid->setDelegate(nullptr);
        m_waterfall->setDelegate(nullptr);
        resize(520, 300);
    }
    publishSnapshot();
}

void WinK4_Panadapter::initWin()
{
    const double stored =
        platform::UserDefaults::standard().doubleForKey(windowTitle() + QStringLiteral("_MaxScope"));
    {
        // Blocked because sliderMaxLevelChanged would write the truncated and clamped value back
        // to the settings; a stored 42.7 is shown as 42. The lines after this block update grid,
        // trace and snapshot in its place.
        const QSignalBlocker b(m_sliderMaxLevel);
        m_sliderMaxLevel->setValue(int(stored));  // 0 when missing: the minimum
    }
    m_grid->dynamicRange = m_sliderMaxLevel->value();
    m_amplitude->setDynamicRange(m_sliderMaxLevel->value());
    m_grid->update();
    publishSnapshot();
    if (!m_isMiniPan)
        m_spotStrip->observe();
}

void WinK4_Panadapter::deInit()
{
    m_spotStrip->close();
    // Sweeps still on their way find no window.
    m_feed->m_window = nullptr;
}

QLabel *WinK4_Panadapter::label(const char *name) const
{
    // Searches by the object names given in buildUi; an unknown name yields null.
    return findChild<QLabel *>(QLatin1String(name));
}

WaterfallSnapshot WinK4_Panadapter::waterfallSnapshot() const
{
    WaterfallSnapshot s;
    s.floorDb = 0;
    s.rangeDb = m_sliderMaxLevel->value();
    s.maxDb = kK4MaxDb;
    // Shares the map instead of copying it. An edit replaces m_colors with a new object, so a
    // snapshot already taken keeps its colours.
    s.colors = m_colors;
    return s;
}

void WinK4_Panadapter::publishSnapshot()
{
    K4PanSnapshot s;
    s.isMiniPan = m_isMiniPan;
    const int item = m_popDesiredSpan->currentIndex();
    // Mini is tested before the popup, because its popup has no selection and index -1 would
    // otherwise be published as a dragged span.
    if (m_isMiniPan)
        s.span.kind = K4SpanChoice::WholeBand;
    else if (item == kWholeBandItem)
        s.span.kind = K4SpanChoice::WholeBand;
    else if (item >= 0)
        s.span = {K4SpanChoice::Item, m_popDesiredSpan->itemText(item).toDouble()};
    else
        s.span.kind = K4SpanChoice::Dragged;
    s.desiredSpan = m_desiredSpan;
    s.windowWidth = width();
    s.maxLevel = m_sliderMaxLevel->value();
    m_feed->setSnapshot(s);
}

void WinK4_Panadapter::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The snapshot carries the window's width and the markers depend on the grid's, so both are
    // refreshed after a resize.
    publishSnapshot();
    updateMarker_Main();
    updateMarker_Sub();
}

void WinK4_Panadapter::closeEvent(QCloseEvent *e)
{
    // Emitted before the base class handles the event, so listeners get the window while the close
    // is still in progress.
    emit closing(this);
    QWidget::closeEvent(e);
}

void WinK4_Panadapter::showSweep(const K4Sweep &sweep)
{
    m_samplingRate = sweep.sampleRate;
    m_desiredSpan = sweep.desiredSpan;
    // Returns the span this sweep was computed with to the feed, so that later packets start from
    // it.
    publishSnapshot();
    // Labels and reference level change only on sweeps picked by their sequence number, while the
    // trace and waterfall below take every sweep shown.
    if (k4LabelsFollow(sweep.sequenceNumber)) {
        m_streamId = sweep.streamID;
        m_labelSpan->setText(tr("Span: %1").arg(qrgFormatter_3(m_desiredSpan)));
        m_grid->floorLevel = sweep.autoReference;
        m_grid->update();
        if (m_isMiniPan) {
            m_centre = 0;
            m_labelCurrent->setText(qrgFormatter_2(0));
            newSpanSet(-m_desiredSpan / 2, m_desiredSpan / 2);
        } else {
            m_centre = sweep.centerFrequency;
            m_labelCurrent->setText(qrgFormatter_2(m_centre));
            // The edges lie half a span either side of the centre: 14100 kHz with a 100 kHz span
            // gives 14050 to 14150. The markers come afterwards, since they are placed against
            // these edges.
            newSpanSet(m_centre - m_desiredSpan / 2, m_centre + m_desiredSpan / 2);
            updateMarker_Main();
            updateMarker_Sub();
        }
        m_labelSampleRate->setText(qrgFormatter_3(m_samplingRate));
    }
    // In centre mode a new centre moves the axis at once, without waiting for a label sweep, so
    // the levels below are drawn against the axis they belong to.
    if (m_centerMode && sweep.centerFrequency != m_centre) {
        m_centre = sweep.centerFrequency;
        m_labelCurrent->setText(qrgFormatter_2(m_centre));
        newSpanSet(m_centre - m_desiredSpan / 2, m_centre + m_desiredSpan / 2);
        supportGrid();
        updateMarker_Main();
        updateMarker_Sub();
    }
    m_amplitude->newBins(sweep.levels);
    m_waterfall->newSweep(sweep.levels, waterfallSnapshot());
    ++m_sweeps;
}

void WinK4_Panadapter::newSpanSet(double start, double end)
{
    // Repeated edges stop here, which spares the grid and waterfall a refresh. The exact
    // comparison works because the same centre and span produce the same doubles.
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    supportGrid();
}

void WinK4_Panadapter::supportGrid()
{
    m_span = m_end - m_start;
    // A span of 0.1 kHz or less, including a negative one from swapped edges, leaves the labels,
    // grid and waterfall axis as they were. m_span has already taken the new value.
    if (m_span <= 0.1)
        return;
    const GridStep step = gridStepForSpan(m_span);
    m_labelKhzPerDiv->setText(step.label);
    m_spotStrip->setAxis(m_start, m_span);
    // Centre mode shows offsets, so a 100 kHz span reads -50.0 and +50.0 whatever the frequency.
    // Otherwise the labels show the edges themselves.
    if (m_centerMode) {
        m_labelStart->setText(qrgFormatter(-m_span / 2));
        m_labelEnd->setText(qrgFormatter(m_span / 2));
    } else {
        m_labelStart->setText(qrgFormatter_3(m_start));
        m_labelEnd->setText(qrgFormatter_3(m_end));
    }
    m_grid->startFrequency = m_start;
    m_grid->span = m_span;
    m_grid->kHzPerGrid = step.kHz;
    m_grid->update();
    m_waterfall->setSpan(m_span);
    m_waterfall->setStartFrequency(m_start);
}

void WinK4_Panadapter::setCenterMode(bool on)
{
    m_centerMode = on;
    // Called directly because the edges have not changed: newSpanSet would return early and leave
    // the labels in the old style.
    supportGrid();
}

void WinK4_Panadapter::updateMarker(int rx)
{
    if (m_isMiniPan)
        return;
    // Places are recomputed from the stored reports and the current axis, so either may change
    // first. Receiver 0 is main and any other index lands on the sub marker.
    const Receiver &r = m_rx[rx];
    const K4MarkerPlace p =
        k4PlaceMarker({m_start, m_end, double(m_grid->width()), r.vfo, r.rit, r.ifCentre, r.bandWidth, r.sideBand});
    (rx == 0 ? m_grid->markers.mainMarker : m_grid->markers.subMarker) = p.marker;
    (rx == 0 ? m_grid->markers.mainPass : m_grid->markers.subPass) = p.pass;
    m_grid->update();
}

void WinK4_Panadapter::newVfoQrg(int rx, double kHz)
{
    // Stored in both modes. Redrawing at once in centre mode would put the new frequency on the
    // old axis, and the marker would jump until the next centre arrives.
    m_rx[rx].vfo = kHz;
    // In centre mode the marker follows with the packets' new centre.
    if (!m_centerMode)
        updateMarker(rx);
}

void WinK4_Panadapter::setReceiver(int rx, double Receiver::*field, double value)
{
    // The pointer to member lets one method serve all the double fields. The sideband code is an
    // int and therefore has its own setter.
    m_rx[rx].*field = value;
    updateMarker(rx);
}

void WinK4_Panadapter::newSideBand(int rx, int code)
{
    m_rx[rx].sideBand = code;
    updateMarker(rx);
}

void WinK4_Panadapter::clicked(double kHz, bool right)
{
    if (m_isMiniPan || !m_delegate)
        return;
    if (right)
        m_delegate->frequencySet_B(kHz);
    else
        m_delegate->frequencySet_A(kHz);
}

void WinK4_Panadapter::scrolledUpDn(float delta)
{
    if (m_isMiniPan || !m_delegate)
        return;
    // The wheel goes to the receiver whose stream is on show, known from the last label sweep. Any
    // other stream id sends nothing.
    if (m_streamId == QLatin1String("A"))
        m_delegate->mainScrolledUpDn(delta);
    else if (m_streamId == QLatin1String("B"))
        m_delegate->subScrolledUpDn(delta);
}

void WinK4_Panadapter::newSpanSetFromGrid(double from, double to)
{
    // A drag narrower than one grid step would leave no span to show.
    if (m_isMiniPan || !k4DragIsSpan(from, to, m_grid->kHzPerGrid))
        return;
    m_desiredSpan = to - from;
    {
        // Index -1 is what makes publishSnapshot report a dragged span. The popup's handler is
        // blocked because the snapshot is published right after this block.
        const QSignalBlocker b(m_popDesiredSpan);
        m_popDesiredSpan->setCurrentIndex(-1);
    }
    publishSnapshot();
    if (!m_delegate)
        return;
    // The delegate is asked to recentre, and the axis moves when sweeps with the new centre
    // arrive. A drag from 14020 to 14060 gives a span of 40 kHz and a middle of 14040.
    const double middle = (from + to) / 2;
    if (m_streamId == QLatin1String("A"))
        m_delegate->centerMainScopeAt(middle);
    else if (m_streamId == QLatin1String("B"))
        m_delegate->centerSubScopeAt(middle);
}

void WinK4_Panadapter::sliderMaxLevelChanged(int value)
{
    // Grid, trace, settings and snapshot must all get the same level; without the snapshot the
    // feed would carry on with the old one.
    m_grid->dynamicRange = value;
    m_amplitude->setDynamicRange(value);
    m_grid->update();
    m_amplitude->update();
    platform::UserDefaults::standard().setDouble(windowTitle() + QStringLiteral("_MaxScope"), value);
    publishSnapshot();
}

void WinK4_Panadapter::popDesiredSpanChanged(int index)
{
    // The whole band is as wide as the sample rate of the last sweep shown. Other entries are read
    // from their text, so index 3 gives 20 kHz, and -1 keeps the present span.
    if (index == kWholeBandItem)
        m_desiredSpan = m_samplingRate;
    else if (index >= 0)
        m_desiredSpan = m_popDesiredSpan->itemText(index).toDouble();
    publishSnapshot();
    updateMarker_Main();
    updateMarker_Sub();
}

} // namespace tvk::rig::scope::ui
