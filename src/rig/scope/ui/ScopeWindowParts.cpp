/*
 * Builds the pieces a scope window is put together from: the stacked spectrum, the stored colours,
 * a strip of spot labels and the colour sheet. The strip filters the grid's mouse events, so a
 * click on a label tunes through the callback before the grid sees it. The sheet edits the map and
 * colours of its owner in place and reports through the owner's callbacks. Each map edit has to be
 * followed by a rebuild before the colours are read again. Settings changed in the strip are
 * stored at once, those in the sheet when confirm() runs.
 */
#include "rig/scope/ui/ScopeWindowParts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QWidget>

#include "cluster/BandMap.h"
#include "cluster/ui/PanoramaSpotStyle.h"
#include "cluster/ui/ViewDxSpots.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/scope/ui/ScopeViews.h"

namespace tvk::rig::scope::ui {

namespace {

platform::UserDefaults &sharedScopeDefaults() { return platform::UserDefaults::standard(); }

// Index order is line, fill, peak line, peak fill, the same as in ScopeColours::spectrum and
// defaultSpectrumColours(). The load and store loops pair the three by index, so a change of order
// here has to be made in each of them.
const char *const kSharedSpectrumKeys[4] = {"ScopeLineColor", "ScopeFillColor", "ScopeMaxLineColor", "ScopeMaxFillColor"};

// Channels run from 0 to 1 on both sides; alpha is not carried into ScopeRgb, so an anchor comes
// back opaque.
QColor anchorToQColor(const ScopeRgb &c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }
ScopeRgb anchorFromQColor(const QColor &c) { return {c.redF(), c.greenF(), c.blueF()}; }

// The colour is kept as a property beside the icon, because the anchor wells read it back as the
// starting colour of their dialog.
void paintSheetWell(QPushButton *b, const QColor &c)
{
    QPixmap px(36, 16);
    px.fill(c);
    b->setIcon(QIcon(px));
    b->setProperty("wellColor", c);
}

} // namespace

QWidget *stackTraceUnderGrid(ViewAmplitude *trace, ViewGrid *grid, QWidget *overlay)
{
    auto *spectrum = new QWidget;
    auto *stack = new QStackedLayout(spectrum);
    // StackAll keeps every page visible; the default mode would show one page and hide the others.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(grid);
    stack->addWidget(trace);
    if (overlay)
        stack->addWidget(overlay);
    trace->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order of the raise calls settles the stacking: the grid goes over the trace, then the
    // overlay over the grid. Swapping them would put the grid on top of the spot labels.
    grid->raise();
    if (overlay)
        overlay->raise();
    spectrum->setAutoFillBackground(true);
    QPalette pal = spectrum->palette();
    pal.setColor(QPalette::Window, QColor(20, 20, 28));
    pal.setColor(QPalette::WindowText, QColor(200, 200, 200));
    spectrum->setPalette(pal);
    // The grid gets the palette explicitly as well, so its colours do not depend on what it
    // inherits from the container.
    grid->setPalette(pal);
    return spectrum;
}

const std::array<QColor, 4> &defaultSpectrumColours()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<QColor, 4> colours = {QColor(Qt::white), QColor::fromRgbF(0.4f, 0.4f, 0.7f),
                                                  QColor::fromRgbF(0.8f, 0.8f, 0.8f),
                                                  QColor::fromRgbF(0.5f, 0.5f, 0.5f)};
    return colours;
}

// Each call makes a map of its own, so the caller may edit the result without touching that of
// another window.
ScopeColours loadScopeColours()
{
    ScopeColours out;
    out.map = std::make_shared<ScopeColorMap>();
    for (int i = 0; i < 6; ++i) {
        const auto c = common::MyFunctions::colorForKey(QStringLiteral("WaterfallColor_%1_IQ").arg(i));
        out.map->setAnchor(i, c ? anchorFromQColor(*c) : ScopeColorMap::defaultAnchors()[size_t(i)]);
    }
    // Break keys count from 1 while the map counts from 0: break 0 is stored under
    // WaterfallColorBreak1_IQ. The anchor keys above use the index unchanged.
    for (int i = 0; i < 4; ++i)
        out.map->setBreak(i, sharedScopeDefaults().doubleForKey(QStringLiteral("WaterfallColorBreak%1_IQ").arg(i + 1)));
    // Anchors and breaks are both in place by now, so one rebuild covers the ten settings.
    out.map->rebuild();
    for (int i = 0; i < 4; ++i) {
        const auto c = common::MyFunctions::colorForKey(QString::fromLatin1(kSharedSpectrumKeys[i]));
        out.spectrum[size_t(i)] = c ? *c : defaultSpectrumColours()[size_t(i)];
    }
    return out;
}

// ---------------------------------------------------------------- spot strip

ScopeSpotStrip::ScopeSpotStrip(QWidget *window, ViewGrid *grid, std::function<void(double)> tune)
    : QObject(window),
      m_window(window),
      m_grid(grid),
      m_tune(std::move(tune)),
      m_view(new cluster::ViewDxSpots),
      m_popDxSpots(new QComboBox),
      m_popSpotLifeTime(new QComboBox),
      m_checkNewsOnly(new QCheckBox(tr("New ones only")))
{
    m_popDxSpots->setObjectName(QStringLiteral("popDxSpots"));
    m_popDxSpots->addItems({tr("No spots"), tr("Cluster spots"), tr("Contest spots")});
    m_popSpotLifeTime->setObjectName(QStringLiteral("popSpotLifeTime"));
    // The titles have to begin with the number of minutes, since the life time is read back from
    // the text and not from the index.
    for (int minutes : {10, 15, 20, 30, 45, 60})
        m_popSpotLifeTime->addItem(tr("%1 min").arg(minutes));
    m_checkNewsOnly->setObjectName(QStringLiteral("checkNewsOnly"));
    // The filter sees the grid's events ahead of the grid, which is what lets eventFilter() take a
    // click away from it.
    m_grid->installEventFilter(this);

    // The connections come after the lists are filled. The first item added moves the index from
    // -1 to 0, and a handler connected by then would write 0 over the stored choice.
    connect(m_popDxSpots, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The spots held came from the source given up: none, or another's.
        m_view->clearSpots();
        sharedScopeDefaults().setInteger(QStringLiteral("DxSpotsInScopeIdx"), i);
    });
    connect(m_popSpotLifeTime, &QComboBox::currentIndexChanged, this, [this](int i) {
        sharedScopeDefaults().setInteger(QStringLiteral("ScopeDxSpotsLifeTimeIdx"), i);
        // Minutes become seconds here: "15 min" gives 15 * 60 = 900.
        m_view->setSpotLifeTime(cluster::leadingNumberOfTitle(m_popSpotLifeTime->currentText()) * 60.0);
    });
    connect(m_checkNewsOnly, &QCheckBox::toggled, this, [this](bool on) {
        sharedScopeDefaults().setBool(QStringLiteral("ScopeDxSpotsNewsOnly"), on);
        m_view->setNewOnesOnly(on);
        m_view->redrawAll();
    });
}

// Puts the stored choices into the controls with their signals blocked, so loading neither writes
// the settings back nor clears the spots. The handlers do not run for that reason, and the view is
// given its life time and filter directly at the end.
void ScopeSpotStrip::loadSettings()
{
    const QSignalBlocker b1(m_popDxSpots), b2(m_popSpotLifeTime), b3(m_checkNewsOnly);
    const auto index = [](QComboBox *pop, const QString &key) {
        const qint64 i = sharedScopeDefaults().integerForKey(key);
        // An index outside the list falls back to the first entry: a stored 7 in the three-entry
        // source list selects 0, no spots.
        pop->setCurrentIndex(i >= 0 && i < pop->count() ? int(i) : 0);
    };
    index(m_popDxSpots, QStringLiteral("DxSpotsInScopeIdx"));
    m_checkNewsOnly->setChecked(sharedScopeDefaults().boolForKey(QStringLiteral("ScopeDxSpotsNewsOnly")));
    index(m_popSpotLifeTime, QStringLiteral("ScopeDxSpotsLifeTimeIdx"));
    m_view->setSpotLifeTime(cluster::leadingNumberOfTitle(m_popSpotLifeTime->currentText()) * 60.0);
    m_view->setNewOnesOnly(m_checkNewsOnly->isChecked());
}

void ScopeSpotStrip::observe()
{
    // Once only, however often the window is set up.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The last two callbacks are left empty, as the strip reacts to arriving spots alone.
    const auto none = [](const QString &, double, const QString &) {};
    // The numbers 1 and 2 are the positions of the cluster and contest entries in the source list;
    // spotArrived() compares them with the current index.
    cluster::observePanoramaSpots(this, {[this](const common::OneDxSpotClass &s) { spotArrived(s, 1); },
                                         [this](const common::OneDxSpotClass &s) { spotArrived(s, 2); }, none, none});
}

void ScopeSpotStrip::close()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_view->close();
}

// Both values have to describe the same axis as the grid beneath, or the labels stand beside their
// signals.
void ScopeSpotStrip::setAxis(double start, double span)
{
    m_view->setStartFrequency(start);
    m_view->setSpan(span);
}

void ScopeSpotStrip::setControlsVisible(bool on)
{
    m_popDxSpots->setVisible(on);
    m_popSpotLifeTime->setVisible(on);
    m_checkNewsOnly->setVisible(on);
    m_view->setVisible(on);
}

// Both sources stay observed whatever is chosen, and the choice is tested per spot. At index 0
// neither source matches, so nothing is added.
void ScopeSpotStrip::spotArrived(const common::OneDxSpotClass &spot, int source)
{
    if (m_popDxSpots->currentIndex() == source)
        m_view->newSpot(spot);
}

// Returning true keeps the event from the grid, false lets the grid handle it as usual.
bool ScopeSpotStrip::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_grid)
        return false;
    if (e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        // Alt clicks, other buttons and clicks while the strip is hidden are left to the grid.
        if (me->button() == Qt::LeftButton && !(me->modifiers() & Qt::AltModifier) && m_view->isVisible()) {
            // Grid and strip are siblings, so the point travels by way of the window, which has to
            // be an ancestor of both.
            const QPointF inWindow = m_grid->mapTo(m_window, me->position());
            if (const auto spot = m_view->spotAt(m_view->mapFrom(m_window, inWindow))) {
                // The grid never saw this press, so the release that follows is held back too;
                // otherwise it would get a release without its press.
                m_swallowRelease = true;
                m_tune(spot->qrg);
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- colour sheet

ScopeColorSheet::ScopeColorSheet(QWidget *parent, std::shared_ptr<ScopeColorMap> map,
                                 std::array<QColor *, 4> spectrum)
    : QDialog(parent), m_map(std::move(map)), m_spectrum(spectrum), m_layout(new QGridLayout(this)),
      m_preview(new QLabel)
{
    setObjectName(QStringLiteral("winWaterFallColors"));
    setWindowTitle(tr("Scope Colours"));
    m_preview->setObjectName(QStringLiteral("imageColorScheme"));
    m_layout->addWidget(m_preview, 0, 0, 1, 6);
    for (int i = 0; i < 6; ++i) {
        auto *well = new QPushButton;
        well->setObjectName(QStringLiteral("colorWell_%1").arg(i));
        m_anchorWells[i] = well;
        m_layout->addWidget(well, 1, i);
        // The lambda holds its own copies of the index and the well, so each button edits its own
        // anchor. A cancelled dialog returns an invalid colour and changes nothing.
        connect(well, &QPushButton::clicked, this, [this, i, well] {
            const QColor c = QColorDialog::getColor(well->property("wellColor").value<QColor>(), this);
            if (!c.isValid())
                return;
            paintSheetWell(well, c);
            // The owner's map changes at once, ahead of OK; OK adds the storing.
            m_map->setAnchor(i, anchorFromQColor(c));
            rebuild();
        });
    }
    for (int i = 0; i < 4; ++i) {
        auto *s = new QSlider(Qt::Horizontal);
        s->setObjectName(QStringLiteral("sliderWaterFallBreak%1").arg(i + 1));
        s->setRange(0, 2001);
        m_breakSliders[i] = s;
        m_layout->addWidget(new QLabel(tr("Break %1").arg(i + 1)), 2 + i, 0);
        m_layout->addWidget(s, 2 + i, 1, 1, 5);
        connect(s, &QSlider::valueChanged, this, [this, i, s](int v) {
            s->setToolTip(QStringLiteral("%1 %").arg(v * 100.0 / s->maximum(), 0, 'f', 0));
            // The map may refuse a position and name another. The slider is then moved there with
            // its signals blocked, so this handler is not entered again, while the map receives
            // the value before it is cut to a whole number.
            const double held = m_map->limitBreak(i, v);
            if (held != v) {
                const QSignalBlocker b(s);
                s->setValue(int(held));
            }
            m_map->setBreak(i, held);
            rebuild();
        });
    }
    const QString spectrumTitles[4] = {tr("Line"), tr("Fill"), tr("Peak line"), tr("Peak fill")};
    for (int i = 0; i < 4; ++i) {
        auto *well = new QPushButton(spectrumTitles[i]);
        well->setObjectName(QStringLiteral("colorWellSpectrum%1").arg(i));
        m_spectrumWells[i] = well;
        m_layout->addWidget(well, 6, i);
        // Unlike an anchor, a spectrum colour is written to the owner's variable without a
        // callback, so the owner applies it in its confirmed handler.
        connect(well, &QPushButton::clicked, this, [this, i, well] {
            const QColor c = QColorDialog::getColor(*m_spectrum[size_t(i)], this);
            if (c.isValid()) {
                *m_spectrum[size_t(i)] = c;
                paintSheetWell(well, c);
            }
        });
    }
    auto *def = new QPushButton(tr("Default"));
    auto *ok = new QPushButton(tr("OK"));
    def->setObjectName(QStringLiteral("buttonWaterfallDefault"));
    ok->setObjectName(QStringLiteral("buttonWaterFallColorsOkay"));
    ok->setDefault(true);
    m_layout->addWidget(def, 9, 0);
    m_layout->addWidget(ok, 9, 5);
    connect(def, &QPushButton::clicked, this, &ScopeColorSheet::setDefaults);
    connect(ok, &QPushButton::clicked, this, &ScopeColorSheet::confirm);
}

// Copies the map into the controls. Slider signals are blocked, because each move would otherwise
// limit and write back a break while the rest still show old positions, and rebuild the map every
// time.
void ScopeColorSheet::showMap()
{
    for (int i = 0; i < 6; ++i)
        paintSheetWell(m_anchorWells[i], anchorToQColor(m_map->anchor(i)));
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker b(m_breakSliders[i]);
        m_breakSliders[i]->setValue(int(m_map->breakAt(i)));
    }
}

// The preview is drawn without a rebuild, so mapChanged is not called just for opening. open()
// returns at once; the outcome arrives through the dialog's finished signal.
void ScopeColorSheet::openSheet()
{
    showMap();
    for (int i = 0; i < 4; ++i)
        paintSheetWell(m_spectrumWells[i], *m_spectrum[size_t(i)]);
    showPreview();
    open();
}

// Works on a sheet that is not shown as well. The defaults take effect at once but are stored when
// confirm() runs.
void ScopeColorSheet::setDefaults()
{
    m_map->setDefaults();
    showMap();
    for (int i = 0; i < 4; ++i) {
        *m_spectrum[size_t(i)] = defaultSpectrumColours()[size_t(i)];
        paintSheetWell(m_spectrumWells[i], *m_spectrum[size_t(i)]);
    }
    if (spectrumReset)
        spectrumReset();
    // Comes last, so that mapChanged finds the default map already built.
    rebuild();
}

bool ScopeColorSheet::confirm()
{
    // Asked before the first write, so a refusal leaves the settings untouched and the sheet open.
    // Without a check the sheet goes straight on to storing.
    if (check && !check())
        return false;
    for (int i = 0; i < 4; ++i)
        sharedScopeDefaults().setDouble(QStringLiteral("WaterfallColorBreak%1_IQ").arg(i + 1), m_map->breakAt(i));
    for (int i = 0; i < 6; ++i)
        common::MyFunctions::setColor(anchorToQColor(m_map->anchor(i)), QStringLiteral("WaterfallColor_%1_IQ").arg(i));
    for (int i = 0; i < 4; ++i)
        common::MyFunctions::setColor(*m_spectrum[size_t(i)], QString::fromLatin1(kSharedSpectrumKeys[i]));
    // The owner's own settings are written before accept() emits finished, so a listener there
    // finds the new values in place.
    if (confirmed)
        confirmed();
    accept();
    return true;
}

// Paints the well alone; the colour itself belongs to the owner, who sets it separately. An index
// outside 0 to 3 is moved to the nearest end.
void ScopeColorSheet::showSpectrumColor(int which, const QColor &c)
{
    paintSheetWell(m_spectrumWells[std::clamp(which, 0, 3)], c);
}

// Preview and callback come after the map's rebuild, since both read the built colours.
void ScopeColorSheet::rebuild()
{
    m_map->rebuild();
    showPreview();
    if (mapChanged)
        mapChanged();
}

// The colour depends on x alone, so each column is a single colour from the map.
void ScopeColorSheet::showPreview()
{
    QImage strip(ScopeColorMap::kPreviewWidth, ScopeColorMap::kPreviewHeight, QImage::Format_RGB32);
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y)
            strip.setPixel(x, y, m_map->argb(ScopeColorMap::previewIndex(x)));
    m_preview->setPixmap(QPixmap::fromImage(strip));
}

} // namespace tvk::rig::scope::ui
