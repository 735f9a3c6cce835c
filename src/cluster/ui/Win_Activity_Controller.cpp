/*
 * Shows recent stations as band-coloured pins and paths on a map, in one window class that serves
 * three kinds of feed. Each input is turned into a spot and given to m_model, which answers
 * through the canvas methods at the end: paths go straight to the map view, while pins are only
 * booked in m_pins. refreshPins then groups the booked pins by screen position and sends the view
 * the difference, so it has to follow a model change that may touch pins. One layout method must
 * run after construction, because its flags decide kind() and with it the stored settings used.
 * deInit ends the timers and the observer.
 */
#include "common/ui/FixedPitchFont.h"
#include "cluster/ui/Win_Activity_Controller.h"

#include "maps/ui/MyMapView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "cluster/ClusterIntake.h"
#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::cluster {

using maps::MapAnnotation;
using maps::MapAnnotationPtr;
using platform::GeoAnnotationPtr;
using platform::GeoPolylinePtr;

namespace {

platform::UserDefaults &activityDefaults()
{
    return platform::UserDefaults::standard();
}

// A marker standing for several pins. The map view's callout has no room for
// an accessory view, so the member calls it would list take the subtitle's line.
class ClusterMarker : public MapAnnotation {
public:
    QString subtitle() const override { return calls; }
    QString calls;
};

// The position in this list is what gets stored and what activityMinDistanceForIndex receives.
// Inserting or reordering a title therefore changes the meaning of indices already saved, and has
// to be matched in that function.
const QStringList kDistanceTitles = {
    QStringLiteral("No filter"), QStringLiteral("500 km"),  QStringLiteral("1000 km"),  QStringLiteral("2500 km"),
    QStringLiteral("5000 km"),   QStringLiteral("7500 km"), QStringLiteral("10000 km"), QStringLiteral("12500 km"),
    QStringLiteral("15000 km"),  QStringLiteral("250 mi"),  QStringLiteral("500 mi"),   QStringLiteral("1000 mi"),
    QStringLiteral("2500 mi"),   QStringLiteral("5000 mi"), QStringLiteral("7500 mi"),  QStringLiteral("10000 mi")};

} // namespace

Win_Activity_Controller::Win_Activity_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // The order matters: windowDidLoad fills and reads the combo boxes, check boxes and legend
    // labels that buildWindow creates.
    buildWindow();
    windowDidLoad();
}

Win_Activity_Controller::~Win_Activity_Controller()
{
    // The notification observer captures this, so it has to be gone before the object is. After a
    // normal close this call returns at once.
    deInit();
    // The map view is a child widget and is deleted by the QWidget destructor, when this class's
    // part of the object no longer exists. Clearing the delegate keeps the view from calling back
    // into it during that time.
    if (mapView)
        mapView->setDelegate(nullptr);
}

void Win_Activity_Controller::buildWindow()
{
    setWindowTitle(tr("Activities"));
    mapView = new platform::GeoMapView(this);

    labelFilter = new QLabel(this);
    labelSkimmer = new QLabel(tr("Source:"), this);
    popSkimmer = new QComboBox(this);
    popSkimmer->setMinimumContentsLength(12);
    pushSet = new QPushButton(tr("Settings"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(labelFilter);
    bar->addSpacing(12);
    // The legend: tags 1-12 in the colours of their bands, tag 13 for the rest.
    for (int tag = 1; tag <= kActivityBandColors; ++tag) {
        const QString text = tag <= 12 ? common::MyCommonFucs::xBand2mBand(tag) : tr("other");
        auto *legend = new QLabel(text, this);
        // windowDidLoad finds the legend labels again by this property, to colour them.
        legend->setProperty("tag", tag);
        legend->setObjectName(QStringLiteral("legend%1").arg(tag));
        bar->addWidget(legend);
    }
    bar->addStretch(1);
    bar->addWidget(labelSkimmer);
    bar->addWidget(popSkimmer);
    bar->addWidget(pushSet);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(mapView, 1);
    layout->addLayout(bar);
    resize(1000, 620);

    // The settings popover.
    popoverSettings = new QFrame(this, Qt::Popup);
    // As a Qt::Popup the frame is a window of its own, hidden until buttonSettingsPushed shows it,
    // and a click outside closes it.
    popoverSettings->setFrameShape(QFrame::StyledPanel);
    popMapType = new QComboBox(popoverSettings);
    // The index of an entry is passed unchanged to setMapType and stored as ActivityMapType, so
    // the order here is part of the saved setting.
    popMapType->addItems({tr("Standard"), tr("Satellite"), tr("Hybrid"), tr("Satellite Flyover"), tr("Hybrid Flyover"),
                          tr("Muted Standard")});
    popRemove = new QComboBox(popoverSettings);
    popDistance = new QComboBox(popoverSettings);
    for (const QString &t : kDistanceTitles)
        popDistance->addItem(tr(qPrintable(t)));
    popShowPinPath = new QComboBox(popoverSettings);
    popShowPinPath->addItems({tr("Pins and paths"), tr("Paths only"), tr("Pins only")});
    checkAnimatePins = new QCheckBox(tr("Animate pin drop"), popoverSettings);
    checkClusterPins = new QCheckBox(tr("Cluster pins per band"), popoverSettings);
    pushDeleteNow = new QPushButton(tr("Clear map now"), popoverSettings);
    auto *form = new QFormLayout(popoverSettings);
    form->addRow(tr("Map type:"), popMapType);
    form->addRow(tr("Remove after:"), popRemove);
    form->addRow(tr("Minimum distance:"), popDistance);
    form->addRow(tr("Show:"), popShowPinPath);
    form->addRow(checkAnimatePins);
    form->addRow(checkClusterPins);
    form->addRow(pushDeleteNow);

    // activated and clicked fire for operator input only, not for setCurrentIndex or setChecked.
    // That lets windowDidLoad and the layout methods restore stored choices without running these
    // handlers and writing the values back.
    connect(popMapType, &QComboBox::activated, this, &Win_Activity_Controller::popMapTypeChanged);
    connect(popRemove, &QComboBox::activated, this, &Win_Activity_Controller::popLifeTimeChanged);
    connect(popDistance, &QComboBox::activated, this, &Win_Activity_Controller::popDistanceChanged);
    connect(popShowPinPath, &QComboBox::activated, this, &Win_Activity_Controller::popShowPinPathChanged);
    connect(checkAnimatePins, &QCheckBox::clicked, this, &Win_Activity_Controller::checkAnimateDropChanged);
    connect(checkClusterPins, &QCheckBox::clicked, this, &Win_Activity_Controller::checkClusterPinsChanged);
    connect(pushDeleteNow, &QPushButton::clicked, this, &Win_Activity_Controller::buttonDeleteNowPushed);
    connect(pushSet, &QPushButton::clicked, this, &Win_Activity_Controller::buttonSettingsPushed);
}

void Win_Activity_Controller::windowDidLoad()
{
    // 1. Background.
    common::applyWindowBackground(this);

    // 2. Own station and where locators come from.
    // What the program has read already, then the logbook's own, read off the
    // main thread: another program may hold the logbook.
    if (const auto &own = ClusterServices::shared().ownStation)
        m_model.setMyLocator(own().second);
    logbook::LogModel().readOwnStationInBg(
        this, [this](const logbook::LogModel::OwnStation &own) { m_model.setMyLocator(own.locator); });
    // The service is looked up at each call and not captured, so one installed or replaced after
    // this window was made still takes effect. Without one, the answer is an empty locator.
    m_model.setLocatorLookup([](const QString &call) {
        const auto &lookup = ActivityMapServices::shared().locatorForCall;
        return lookup ? lookup(call) : QString();
    });
    // From here on the model reports its paths and pins to this object. mapView must exist by now,
    // because addPath uses it directly.
    m_model.setCanvas(this);

    // 3. No drop inhibition, no distance filter.
    pinDropInhibit = false;
    m_model.setMinDistance(0);

    // 4. Digits that do not jump.
    labelFilter->setFont(tvk::common::ui::fixedPitchFont());

    // 5. Stored choices.
    auto &d = activityDefaults();
    const int mapType = activityChoiceIndex(d.integerForKey(QStringLiteral("ActivityMapType")), popMapType->count());
    popMapType->setCurrentIndex(mapType);
    mapView->setMapType(mapType);
    mapView->setDelegate(this);
    mapView->setShowsScale(true);
    // No layout method has run yet, so every window starts with the WSJT-X list. layoutMyQsos
    // replaces it with its own titles and its own stored index.
    popRemove->addItems(activityLifeTimeTitles(ActivityMapKind::WsjtX));
    popRemove->setCurrentIndex(
        activityChoiceIndex(d.integerForKey(QStringLiteral("ActivityLifeTimeIdx")), popRemove->count()));
    checkAnimatePins->setChecked(d.boolForKey(QStringLiteral("ActivityAnimatePinDrop")));
    checkClusterPins->setChecked(d.boolForKey(QStringLiteral("ActivityClusterPins")));
    const int pinPath =
        activityChoiceIndex(d.integerForKey(QStringLiteral("ActivityPinPathIdx")), popShowPinPath->count());
    popShowPinPath->setCurrentIndex(pinPath);
    m_model.setPinPathIdx(pinPath);

    // 6. Legend colours.
    for (QLabel *legend : findChildren<QLabel *>()) {
        // findChildren also returns the filter text, the source caption and the captions of the
        // settings form. These have no tag property, which reads as 0, and are skipped by the
        // range check.
        const int tag = legend->property("tag").toInt();
        if (tag < 1 || tag > kActivityBandColors)
            continue;
        // Tag 13, the "other" entry, takes colour 0, the same one styleForOverlay uses for a path
        // whose title is not a number.
        const QColor c = activityBandColor(tag <= 12 ? tag : 0);
        // Without this the label would not paint the Window colour set in its palette.
        legend->setAutoFillBackground(true);
        QPalette lp = legend->palette();
        lp.setColor(QPalette::Window, c);
        // Weighted brightness from 0 to 255 picks a readable text colour. Pure yellow gives 76.2 +
        // 149.7 = 225.9 and gets black text; pure blue gives 29.1, below 140, and gets white.
        const double luma = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
        lp.setColor(QPalette::WindowText, luma < 140 ? Qt::white : Qt::black);
        legend->setPalette(lp);
        legend->setContentsMargins(3, 0, 3, 0);
    }

    // 7. Expiry and removals.
    timerRemove = new QTimer(this);
    // Expiry is checked at this interval only, so a pin can outlive its chosen lifetime by up to
    // about half a minute.
    timerRemove->setInterval(30 * 1000);
    connect(timerRemove, &QTimer::timeout, this, &Win_Activity_Controller::timerAction);
    timerRemove->start();
    m_pinTimer = new QTimer(this);
    m_pinTimer->setSingleShot(true);
    m_pinTimer->setInterval(2000);
    connect(m_pinTimer, &QTimer::timeout, this, [this] { pinDropInhibit = false; });
    // Registered under this, which is the key deInit uses to remove it again.
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::RemoveSpotFromMap,
                                                              [this](const QVariant &o) { removeOneSpot(o); });
    updateStat();
}

// ---------------------------------------------------------------- configuration

void Win_Activity_Controller::applyLayout(const QString &autosaveName, const QString &title)
{
    // One name serves as object name and as the defaults key for the window frame; closeEvent
    // writes under the same key. With nothing stored yet, the size set in buildWindow stays.
    m_autosaveName = autosaveName;
    setObjectName(autosaveName);
    setWindowTitle(title);
    const QByteArray frame = activityDefaults().dataForKey(autosaveName);
    if (!frame.isEmpty())
        restoreGeometry(frame);
}

void Win_Activity_Controller::layoutWsjt()
{
    applyLayout(QStringLiteral("Win_Dashboard_WSJT"), tr("Activities - WSJT-X"));
    popSkimmer->hide();
    labelSkimmer->hide();
    forWsjtX = true;
    forSkimmer = forMyQs = false;
    layoutAll();
}

void Win_Activity_Controller::layoutSkimmer()
{
    applyLayout(QStringLiteral("Win_Dashboard_Skimmer"), tr("Activities - Skimmer"));
    // The box and skimmerSources list the same sources and must be emptied together. A source left
    // in only one of them would be missing from the box or appear there twice.
    popSkimmer->clear();
    skimmerSources.clear();
    popSkimmer->show();
    labelSkimmer->show();
    forSkimmer = true;
    forWsjtX = forMyQs = false;
    layoutAll();
}

void Win_Activity_Controller::layoutMyQsos()
{
    // The flags are set before layoutAll, which picks the distance key through kind().
    forMyQs = true;
    forWsjtX = forSkimmer = false;
    applyLayout(QStringLiteral("Win_Dashboard_MyQs"), tr("Activities - Own QSOs"));
    popSkimmer->hide();
    labelSkimmer->hide();
    popRemove->clear();
    popRemove->addItems(activityLifeTimeTitles(ActivityMapKind::MyQsos));
    popRemove->setCurrentIndex(
        activityChoiceIndex(activityDefaults().integerForKey(QStringLiteral("ActivityLifeTimeIdxMyQs")), popRemove->count()));
    layoutAll();
}

void Win_Activity_Controller::layoutAll()
{
    // The distance is stored per kind of window, so the kind flags must be set by now. If the
    // index gives no distance, the box is left alone and the model keeps the 0 from windowDidLoad,
    // meaning no filter.
    const qint64 idx = activityDefaults().integerForKey(activityDistanceKey(kind()));
    if (const auto km = activityMinDistanceForIndex(idx)) {
        popDistance->setCurrentIndex(int(idx));
        m_model.setMinDistance(*km);
    }
    refreshPins();
    updateStat();
}

void Win_Activity_Controller::deInit()
{
    // Both closeEvent and the destructor come here, and the owner may call it as well; only the
    // first call does the work. The expiry timer is started only in windowDidLoad, so nothing here
    // revives it afterwards.
    if (m_deInitDone)
        return;
    m_deInitDone = true;
    if (timerRemove)
        timerRemove->stop();
    if (m_pinTimer)
        m_pinTimer->stop();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

ActivityMapKind Win_Activity_Controller::kind() const
{
    // With no flag set, as during construction, the kind is WsjtX.
    return forMyQs ? ActivityMapKind::MyQsos : forSkimmer ? ActivityMapKind::Skimmer : ActivityMapKind::WsjtX;
}

bool Win_Activity_Controller::isTimerRunning() const
{
    return timerRemove && timerRemove->isActive();
}

// ---------------------------------------------------------------- input

void Win_Activity_Controller::newWsjtSpot(const tvk::common::OneDxSpotClass &spot, bool fromWsjtx)
{
    Q_UNUSED(fromWsjtx);
    // All feeds end here. addSpot changes the model, refreshPins brings the resulting pins to the
    // map, and updateStat rewrites the text from the model's new state.
    m_model.addSpot(spot);
    refreshPins();
    updateStat();
}

void Win_Activity_Controller::newDxSpotFromSkimmer(const tvk::common::OneDxSpotClass &spot)
{
    // A source enters the box with its first spot, even if that spot is then not shown because
    // another source is selected.
    if (addActivitySource(skimmerSources, spot.source))
        popSkimmer->addItem(spot.source);
    if (popSkimmer->currentIndex() < 0 && popSkimmer->count() > 0)
        popSkimmer->setCurrentIndex(0);
    // The selection is read as each spot arrives, and spots of other sources are dropped, not
    // kept. Choosing another source therefore affects later spots only and brings back no earlier
    // ones.
    if (activitySourceSelected(spot.source, popSkimmer->currentText()))
        newWsjtSpot(spot, false);
}

void Win_Activity_Controller::newQsoLogged(const tvk::logbook::QsoClass &qso)
{
    newWsjtSpot(activitySpotFromQso(qso), false);
}

void Win_Activity_Controller::newContestQsoLogged(const tvk::contest::C_QsoClass &qso)
{
    QString countryLocator;
    // The country's locator is looked up only when the QSO has none and its adif number is at
    // least 1. Otherwise countryLocator stays empty. The country model is built at the first such
    // QSO and then kept for the next ones.
    if (qso.locator.isEmpty() && qso.adif >= 1) {
        if (!m_dxcc)
            m_dxcc = std::make_unique<reference::DXCCModel>();
        countryLocator = m_dxcc->adifToCountry(qso.adif).locator;
    }
    newWsjtSpot(activitySpotFromContestQso(qso, countryLocator), false);
}

void Win_Activity_Controller::removeOneSpot(const QVariant &object)
{
    // The notification carries an untyped QVariant, so anything that is not a spot is ignored, as
    // is a spot without call or band.
    if (!object.canConvert<common::OneDxSpotClass>())
        return;
    const auto spot = object.value<common::OneDxSpotClass>();
    if (spot.dxCall.isEmpty() || spot.band.isEmpty())
        return;
    m_model.removeSpot(spot);
    refreshPins();
    updateStat();
}

// ---------------------------------------------------------------- operator actions

void Win_Activity_Controller::popMapTypeChanged()
{
    const int type = popMapType->currentIndex();
    mapView->setMapType(type);
    activityDefaults().setInteger(QStringLiteral("ActivityMapType"), type);
}

void Win_Activity_Controller::popLifeTimeChanged()
{
    // Saved under the key for this kind of window, then applied at once through timerAction
    // instead of waiting for the next tick.
    activityDefaults().setInteger(activityLifeTimeKey(kind()), popRemove->currentIndex());
    timerAction();
}

qint64 Win_Activity_Controller::lifetimeSeconds() const
{
    // The lifetime is derived from the displayed text of the chosen entry and not from its index,
    // so the wording of the titles matters to activityLifetimeSeconds.
    return activityLifetimeSeconds(popRemove->currentText(), kind());
}

void Win_Activity_Controller::popDistanceChanged()
{
    popDistance->setEnabled(false);
    const int idx = popDistance->currentIndex();
    if (const auto km = activityMinDistanceForIndex(idx)) {
        activityDefaults().setInteger(activityDistanceKey(kind()), idx);
        // Compared before setMinDistance overwrites the old value. Going from 1000 km to 500 km
        // counts as lowered; going from 500 km to 1000 km, or picking the same entry again, does
        // not.
        const bool lowered = *km < m_model.minDistance();
        m_model.setMinDistance(*km);
        // A lowered filter stills the drops for a moment, whether or not a pin came back.
        if (lowered)
            setPinTimer();
    }
    refreshPins();
    updateStat();
    popDistance->setEnabled(true);
}

void Win_Activity_Controller::popShowPinPathChanged()
{
    const int idx = popShowPinPath->currentIndex();
    // activated also fires when the operator picks the entry that is already current; then there
    // is nothing to store or lay out.
    if (idx == m_model.pinPathIdx())
        return;
    activityDefaults().setInteger(QStringLiteral("ActivityPinPathIdx"), idx);
    if (m_model.setPinPathIdx(idx))
        setPinTimer();
    refreshPins();
    updateStat();
}

void Win_Activity_Controller::checkAnimateDropChanged()
{
    // Only stored here. addPin reads the check box for each new pin, so pins already on the map
    // keep the choice they were made with.
    activityDefaults().setBool(QStringLiteral("ActivityAnimatePinDrop"), checkAnimatePins->isChecked());
}

void Win_Activity_Controller::checkClusterPinsChanged()
{
    // As with the animation, this applies to pins added from now on; existing ones keep their
    // cluster band, or the lack of one.
    activityDefaults().setBool(QStringLiteral("ActivityClusterPins"), checkClusterPins->isChecked());
}

void Win_Activity_Controller::buttonDeleteNowPushed()
{
    m_model.removeAll();
    refreshPins();
    updateStat();
}

void Win_Activity_Controller::buttonSettingsPushed()
{
    // Sized before it is placed, because the position below is computed from its width and height.
    popoverSettings->adjustSize();
    const QPoint below = pushSet->mapToGlobal(QPoint(pushSet->width(), 0));
    // Lines up the right edges and leaves 4 pixels between the popover and the top of the button.
    // With the button's top right corner at (900, 700) and a popover of 260 x 220, it goes to
    // (640, 476).
    popoverSettings->move(below.x() - popoverSettings->width(), below.y() - popoverSettings->height() - 4);
    popoverSettings->show();
}

void Win_Activity_Controller::timerAction()
{
    m_model.expire(lifetimeSeconds());
    refreshPins();
    updateStat();
}

void Win_Activity_Controller::setPinTimer()
{
    pinDropInhibit = true;
    // Starting a running single-shot timer restarts it, so a second change within the 2 seconds
    // extends the pause instead of ending it early.
    m_pinTimer->start();
}

void Win_Activity_Controller::updateStat()
{
    labelFilter->setText(m_model.statText());
}

// ---------------------------------------------------------------- canvas

void Win_Activity_Controller::addPath(const GeoPolylinePtr &path)
{
    // Paths need no grouping, so they go to the view directly and do not wait for refreshPins.
    mapView->addOverlay(path);
}

void Win_Activity_Controller::removePath(const GeoPolylinePtr &path)
{
    mapView->removeOverlay(path);
}

void Win_Activity_Controller::addPin(const MapAnnotationPtr &pin)
{
    // Both choices hold for the pin's whole life.
    m_clusterIds.insert(pin.get(), checkClusterPins->isChecked() ? pin->band() : QString());
    m_animated.insert(pin.get(), activityAnimatesDrop(checkAnimatePins->isChecked(), pinDropInhibit));
    m_pins << pin;
}

// Clears the pin from all three containers. The two hashes are keyed by raw address, so an entry
// left behind would outlive its pin. The map view still shows the pin until the next refreshPins.
void Win_Activity_Controller::removePin(const MapAnnotationPtr &pin)
{
    m_pins.removeOne(pin);
    m_clusterIds.remove(pin.get());
    m_animated.remove(pin.get());
}

void Win_Activity_Controller::refreshPins()
{
    // places runs parallel to m_pins: the indices in each group returned by activityClusterPins
    // are used below to index m_pins, so the list must not change in between.
    std::vector<ActivityPinPlace> places;
    places.reserve(size_t(m_pins.size()));
    for (const MapAnnotationPtr &pin : m_pins)
        places.push_back({mapView->pointForCoordinate(pin->coordinate()), m_clusterIds.value(pin.get())});

    QList<GeoAnnotationPtr> shown;
    QList<Cluster> clusters;
    for (const std::vector<int> &group : activityClusterPins(places)) {
        // A pin without a partner is shown as itself, using the same object at every refresh. The
        // comparison further down relies on that.
        if (group.size() == 1) {
            shown << m_pins[group.front()];
            continue;
        }
        Cluster c;
        QStringList titles;
        for (int i : group) {
            c.members << m_pins[i];
            titles << m_pins[i]->title();
        }
        // The first member stands for the group: the marker takes its position, band and colour.
        const MapAnnotationPtr &first = c.members.front();
        c.callout = activityClusterCallout(titles);
        auto marker = std::make_shared<ClusterMarker>();
        marker->setCoordinate(first->coordinate());
        marker->setTitle(first->band());
        marker->setTintColor(first->tintColor());
        marker->setBand(first->band());
        // The subtitle is a single line, so the line breaks of the callout text become separators;
        // "A" and "B" on two lines read "A | B". c.callout itself keeps its line breaks.
        marker->calls = QString(c.callout).replace(QLatin1Char('\n'), QStringLiteral(" | "));
        c.marker = marker;
        auto glyph = std::make_shared<MapAnnotation>();
        glyph->setCoordinate(first->coordinate());
        QFont f = font();
        f.setBold(true);
        glyph->setLabel(
            maps::MapLabel{activityClusterGlyph(qsizetype(group.size())), QRectF(0, 0, 40, 18), QColor(20, 20, 20), f});
        c.glyph = glyph;
        // A group puts two annotations on the map at the same coordinate, the pin and the count,
        // and its members are not shown themselves.
        shown << marker << glyph;
        clusters << c;
    }

    // Only what changed goes to the view, so a selected pin stays selected.
    const QSet<GeoAnnotationPtr> next(shown.cbegin(), shown.cend());
    // The sets compare pointers, not contents. Single pins keep their object and are left alone,
    // while marker and glyph are built anew at each call and so are exchanged.
    QList<GeoAnnotationPtr> gone;
    for (const GeoAnnotationPtr &a : std::as_const(m_shown))
        if (!next.contains(a))
            gone << a;
    mapView->removeAnnotations(gone);
    const QSet<GeoAnnotationPtr> before(m_shown.cbegin(), m_shown.cend());
    QList<GeoAnnotationPtr> added;
    for (const GeoAnnotationPtr &a : std::as_const(shown))
        if (!before.contains(a))
            added << a;
    mapView->addAnnotations(added);
    // Must hold exactly what the view now shows, as the next call computes its removals and
    // additions from it.
    m_shown = shown;
    m_clusters = clusters;
}

// ---------------------------------------------------------------- map view delegate

platform::GeoAnnotationStyle Win_Activity_Controller::styleForAnnotation(platform::GeoMapView *,
                                                                         const platform::GeoAnnotation &annotation)
{
    // Pins, cluster markers and count glyphs are all MapAnnotation objects and get their look from
    // the same function.
    return maps::annotationStyle(annotation);
}

platform::GeoPolylineStyle Win_Activity_Controller::styleForOverlay(platform::GeoMapView *,
                                                                    const platform::GeoPolyline &overlay)
{
    bool ok = false;
    // A path carries its band number as text in its title: "20" gives colour index 20, and text
    // that is not a number gives 0.
    const int idx = overlay.title().toInt(&ok);
    return {activityBandColor(ok ? idx : 0), 1.0};
}

void Win_Activity_Controller::regionDidChange(platform::GeoMapView *, bool)
{
    // Grouping depends on distances on screen, so zooming in can split a cluster and zooming out
    // can form one, without any new spot.
    refreshPins();
}

// ---------------------------------------------------------------- window

void Win_Activity_Controller::closeEvent(QCloseEvent *event)
{
    event->accept();
    // A window that no layout method has named has no key, so its frame is not saved.
    if (!m_autosaveName.isEmpty())
        activityDefaults().setData(m_autosaveName, saveGeometry());
    // Timers and observer are stopped before the close is announced, so neither is active while
    // observers of WindowClosed handle this window.
    deInit();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

} // namespace tvk::cluster
