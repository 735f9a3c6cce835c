/*
 * Turns lookup notifications, map clicks, a typed locator and handed-over stations into pins,
 * outlines and paths on one MyMapView. A route that sets a DX pin first takes off the previous pin
 * and outlines, then draws a new path from the own position. That position is worked out from
 * myLocator, which a background read fills, so there is no path until a usable locator has
 * arrived. The grid has two levels, chosen by showFullGrid from the zoom, and the lists of its
 * lines and names are what later removal goes by. Line colours are decided late, in
 * styleForOverlay, by the title a line carries.
 */
#include "maps/ui/WinMap_Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MyCommonFucs.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "maps/LocatorGrid.h"
#include "maps/MapWindowLogic.h"
#include "maps/MapWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::maps {

using common::MyCommonFucs;
using platform::GeoCoordinate;
using platform::GeoPolyline;
using platform::GeoPolylinePtr;

namespace {

GeoCoordinate coordinateOf(const common::GeoLocation &l)
{
    return {l.latitude, l.longitude};
}

// Converts the pointers one by one to the base type. The new list shares the same annotation
// objects, so it can be used to add pins and later to remove those very pins.
template <typename T>
QList<platform::GeoAnnotationPtr> asAnnotations(const QList<std::shared_ptr<T>> &list)
{
    return QList<platform::GeoAnnotationPtr>(list.begin(), list.end());
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

// The order matters: buildWindow makes the controls that the later steps read, and the grid check
// box must have its stored state before the grid is drawn. Restoring the controls saves nothing
// back, because the handlers hang on activated and clicked, which setCurrentIndex and setChecked
// do not emit.
WinMap_Controller::WinMap_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Map"));
    buildWindow();

    // 1. Background.
    common::applyWindowBackground(this);
    m_lightAppearance = isLightAppearance();
    qApp->installEventFilter(this);

    // 2. Notifications (removed with this controller).
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::NewDxLocationSet, [this](const QVariant &o) { newDxLocationSet(o); });
    nc.addObserver(this, notif::C_NewDxLocationSet, [this](const QVariant &o) { newDxLocationSet(o); });
    nc.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { prefsChanged(); });

    // 3. Map type.
    auto &defaults = platform::UserDefaults::standard();
    // The range 0 to 5 matches the six entries of popMapType, so a stored 9 becomes 5 and a
    // negative number becomes 0.
    const int type = int(std::clamp<qint64>(defaults.integerForKey(QStringLiteral("MapType_Map")), 0, 5));
    popMapType->setCurrentIndex(type);
    mapView->setMapType(type);
    mapView->setDelegate(this);

    // 4. Own station (its pin comes once read).
    readOwnStation(false);

    // 5. Clicks and the scale.
    mapView->setClickDelegate(this);
    mapView->setShowsScale(true);

    // 6. Check boxes.
    checkNoZoom->setChecked(defaults.boolForKey(QStringLiteral("WinMapNoAutoZoom")));
    checkShowGrid->setChecked(defaults.boolForKey(QStringLiteral("WinMapShowGrid")));

    // 7. Entity prefixes.
    addEntityLabels();

    // 8. The coarse grid first.
    showFullGrid = false;
    // Both calls return at once when the grid check box is off; the grid then waits for
    // checkShowGridChanged.
    drawGrid();
    drawGridOnly();

    // 9. Own areas.
    addOwnAreaLabels();
}

WinMap_Controller::~WinMap_Controller()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Hiding the window during QWidget's destruction ends the locator
    // field's editing; that must not reach this half-destroyed controller.
    for (QObject *control : std::initializer_list<QObject *>{textLocator, buttonZoomOut, popMapType, checkNoZoom,
                                                             checkShowGrid})
        if (control)
            control->disconnect(this);
    // The map view is a child widget, so it is deleted only in QWidget's destructor, after this
    // class's own part is gone. Clearing both delegates here keeps it from calling back into an
    // object that no longer exists.
    if (mapView) {
        mapView->setDelegate(nullptr);
        mapView->setClickDelegate(nullptr);
    }
}

void WinMap_Controller::buildWindow()
{
    textLocator = new QLineEdit(this);
    textLocator->setPlaceholderText(tr("Locator"));
    textLocator->setMaximumWidth(120);
    buttonZoomOut = new QPushButton(tr("Zoom Out"), this);
    popMapType = new QComboBox(this);
    popMapType->addItems({tr("Standard"), tr("Satellite"), tr("Hybrid"), tr("Satellite Flyover"), tr("Hybrid Flyover"),
                          tr("Muted Standard")});
    checkNoZoom = new QCheckBox(tr("No auto zoom"), this);
    checkShowGrid = new QCheckBox(tr("Grid"), this);
    mapView = new MyMapView(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Locator:"), this));
    bar->addWidget(textLocator);
    bar->addWidget(buttonZoomOut);
    bar->addStretch(1);
    bar->addWidget(checkShowGrid);
    bar->addWidget(checkNoZoom);
    bar->addWidget(popMapType);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(mapView, 1);
    resize(980, 640);

    // editingFinished comes on Return and also when the field loses the focus, so the handler has
    // to cope with text that is empty or half typed.
    connect(textLocator, &QLineEdit::editingFinished, this, &WinMap_Controller::controlTextDidEndEditing);
    connect(buttonZoomOut, &QPushButton::clicked, this, &WinMap_Controller::buttonZoomOutPushed);
    connect(popMapType, &QComboBox::activated, this, &WinMap_Controller::popMapModeChanged);
    connect(checkNoZoom, &QCheckBox::clicked, this, &WinMap_Controller::checkNoZoomChanged);
    connect(checkShowGrid, &QCheckBox::clicked, this, &WinMap_Controller::checkShowGridChanged);
}

// Worked out anew from myLocator at each call, so it follows a new locator without further care.
// The result is empty when no position can be had from the locator, and callers must test it
// before use.
std::optional<GeoCoordinate> WinMap_Controller::ownPosition() const
{
    return ownStationPosition(myLocator);
}

void WinMap_Controller::addEntityLabels()
{
    reference::DXCCModel dx;
    QList<platform::GeoAnnotationPtr> labels;
    for (const reference::ClDb_Dataset &row : dx.getAllDxccFromClDb()) {
        if (row.deleted)
            continue;
        MapAnnotationPtr label;
        // A fixed position, looked up by the entity's adif number, takes precedence over the
        // locator in the row. Only a label placed by locator gets the continent as its subtitle.
        if (const auto fixed = fixedEntityLabelPosition(row.adif)) {
            label = MapAnnotation::initWithLabel(row.dxcc, {fixed->latitude, fixed->longitude});
        } else {
            label = MapAnnotation::initWithLabel(row.dxcc, MyCommonFucs::getCLLocationFromLocator(row.locator));
            label->setSubtitle(row.continent);
        }
        labels << label;
    }
    mapView->addAnnotations(labels);
}

void WinMap_Controller::addOwnAreaLabels()
{
    const auto &source = MapWindowServices::shared().ownAreas;
    // The source of own areas is optional; with none set the map simply has no such labels.
    if (!source)
        return;
    QList<platform::GeoAnnotationPtr> labels;
    for (const OwnAreaLabel &area : source())
        labels << MapAnnotation::initWithLabel_2(area.area, MyCommonFucs::getCLLocationFromLocator(area.locator));
    mapView->addAnnotations(labels);
}

// ---------------------------------------------------------------- settings

void WinMap_Controller::prefsChanged() { readOwnStation(true); }

void WinMap_Controller::readOwnStation(bool clearMap)
{
    // The units are read here and now, so the next click already uses them, while call and locator
    // follow later through ownStationArrived.
    unitsIndex = platform::UserDefaults::standard().integerForKey(QStringLiteral("UnitsIndex"));
    if (!myLog)
        myLog = std::make_unique<logbook::LogModel>();
    // Read off the main thread: another program may hold the logbook.
    const quint64 ask = ++ownStationAsk;
    // Only the answer to the newest request counts. The read at opening is number 1; if the
    // settings change before it is answered, number 2 goes out, and a late answer to 1 is dropped
    // because ownStationAsk is 2 by then. Without this an old locator could overwrite the new one.
    myLog->readOwnStationInBg(this, [this, ask, clearMap](const logbook::LogModel::OwnStation &station) {
        if (ask == ownStationAsk)
            ownStationArrived(station.call, station.locator, clearMap);
    });
}

void WinMap_Controller::ownStationArrived(const QString &call, const QString &locator, bool clearMap)
{
    myLocator = locator;
    myCallsign = call;
    // Must follow the assignment of myLocator, since ownPosition reads that member.
    const auto own = ownPosition();
    if (own)
        mapView->setCenterCoordinate(*own, true);
    // After a change of settings everything goes; the controller's lists
    // keep their contents, so the grid lines come back with the next grid
    // drawing. At the opening the map is being filled meanwhile.
    if (clearMap) {
        mapView->removeAllAnnotations();
        mapView->removeAllOverlays();
        // The line has just gone with all the other overlays, so the pointer is dropped too and
        // the next path has nothing to remove.
        pathLine.reset();
    }
    if (!own)
        return;
    auto home = MapAnnotation::initWithTitle(myCallsign, myLocator, *own);
    home->setTintColor(MapAnnotation::systemGreen());
    mapView->addAnnotation(home);
}

// ---------------------------------------------------------------- DX station

void WinMap_Controller::createGreatCircleMKPolylineFromPoint(const GeoCoordinate &to)
{
    // The old path goes before the own position is tested. Without a usable own locator the map
    // therefore ends up with no path, rather than one that leads to the previous station.
    if (pathLine)
        mapView->removeOverlay(pathLine);
    pathLine.reset();
    const auto own = ownPosition();
    if (!own)
        return;
    // No title is given here, so styleForOverlay finds neither the outline nor the grid title and
    // falls through to its last case, the red line.
    pathLine = std::make_shared<GeoPolyline>(QVector<GeoCoordinate>{*own, to}, true);
    mapView->addOverlay(pathLine);
}

// Leaves the path alone, because createGreatCircleMKPolylineFromPoint takes off the old one
// itself. The pointer and the list are emptied only after the map has been told what to remove.
void WinMap_Controller::removeDxPinAndOutlines()
{
    if (dxAnnotationInMap)
        mapView->removeAnnotation(dxAnnotationInMap);
    dxAnnotationInMap.reset();
    mapView->removeOverlays(stationOverlayArray);
    stationOverlayArray.clear();
}

void WinMap_Controller::addOutline(const QString &locator)
{
    const QVector<GeoCoordinate> outline = locatorOutline(locator);
    if (outline.isEmpty())
        return;
    // The title makes styleForOverlay draw the line as an outline, and the entry in
    // stationOverlayArray is what removeDxPinAndOutlines needs to find it again.
    auto line = std::make_shared<GeoPolyline>(outline, false, kOutlineTitle);
    stationOverlayArray << line;
    mapView->addOverlay(line);
}

void WinMap_Controller::newDxLocationSet(const QVariant &object)
{
    // Tested before anything is removed, so a notification with another kind of payload leaves the
    // present pin and outlines standing.
    if (object.typeId() != QMetaType::QVariantList)
        return;
    removeDxPinAndOutlines();
    const DxLocation dx = parseDxLocation(object);
    switch (dx.kind) {
    case DxLocation::Kind::Station: {
        textLocator->setText(dx.locator);
        dxAnnotationInMap = MapAnnotation::initWithTitle(dx.call, dx.locator, dx.location);
        dxAnnotationInMap->setTintColor(MapAnnotation::systemRed());
        mapView->addAnnotation(dxAnnotationInMap);
        mapView->setCenterCoordinate(dx.location, true);
        // A locator that yields no view gets neither zoom nor outline, but its pin and path are
        // still drawn. With "No auto zoom" checked the map only moves to the centre of the
        // locator's area and keeps its scale.
        if (const auto view = outlineView(dx.locator)) {
            if (checkNoZoom->isChecked())
                mapView->setCenterCoordinate(view->centre, true);
            else
                mapView->setRegion(mapView->regionThatFits({view->centre, view->span, view->span}), true);
            addOutline(dx.locator);
        }
        createGreatCircleMKPolylineFromPoint(dx.location);
        return;
    }
    case DxLocation::Kind::Entity:
        dxAnnotationInMap = MapAnnotation::initWithTitle(dx.entity, QString(), dx.location);
        dxAnnotationInMap->setTintColor(MapAnnotation::systemPurple());
        mapView->addAnnotation(dxAnnotationInMap);
        createGreatCircleMKPolylineFromPoint(dx.location);
        // An entity has no locator outline to take a size from, so the view is set to a fixed 15
        // by 15 degrees around its position.
        if (checkNoZoom->isChecked())
            mapView->setCenterCoordinate(dx.location, true);
        else
            mapView->setRegion(mapView->regionThatFits({dx.location, 15.0, 15.0}), true);
        return;
    case DxLocation::Kind::Other:
        return;
    }
}

void WinMap_Controller::controlTextDidEndEditing()
{
    QString locator = textLocator->text().trimmed().toUpper();
    // The validity test accepts the empty text, so that is ruled out first.
    if (locator.isEmpty() || !MyCommonFucs::locatorIsValid8(locator))
        return;
    // Reached only with a valid locator, so leaving the field empty or with a typing error keeps
    // the last pin on the map.
    removeDxPinAndOutlines();
    const GeoCoordinate where = coordinateOf(MyCommonFucs::getCLLocationFromLocator8(locator));
    dxAnnotationInMap = MapAnnotation::initWithTitle(QString(), locator, where);
    dxAnnotationInMap->setTintColor(MapAnnotation::systemRed());
    mapView->addAnnotation(dxAnnotationInMap);
    // The pin already stands at the full eight-character position. View and outline use six
    // characters at most: JN58TD25 puts the pin in that small field and outlines JN58TD.
    if (locator.size() > 6)
        locator = locator.left(6);
    if (const auto view = outlineView(locator)) {
        mapView->setRegion(mapView->regionThatFits({view->centre, view->span, view->span}), true);
        addOutline(locator);
    }
    createGreatCircleMKPolylineFromPoint(where);
}

void WinMap_Controller::mapClicked(MyMapView *, const GeoCoordinate &coordinate)
{
    removeDxPinAndOutlines();
    const QString locator8 = MyCommonFucs::getLocator8({coordinate.latitude, coordinate.longitude}).left(8);
    // Two nested outlines are drawn: for a click in JN58TD25 these are JN58TD and, around it,
    // JN58. The map itself neither moves nor zooms.
    addOutline(locator8.left(6));
    addOutline(locator8.left(4));
    createGreatCircleMKPolylineFromPoint(coordinate);
    const QString six = locator8.left(6);
    // Distance and bearing only from a known own station.
    const QString own = MyCommonFucs::normalizedLocator(myLocator);
    // Distance and bearing are reckoned to the six-character locator, while the pin stands on the
    // exact point clicked and its title shows eight characters. Without an own position the
    // subtitle stays empty.
    const QString subtitle = ownPosition() ? clickSubtitle(MyCommonFucs::getDistanceFrom8WithLoc1(own, six),
                                                           MyCommonFucs::getBearingFrom8WithLoc1(own, six), unitsIndex)
                                           : QString();
    dxAnnotationInMap = MapAnnotation::initWithTitle(locator8, subtitle, coordinate);
    dxAnnotationInMap->setTintColor(MapAnnotation::systemPurple());
    mapView->addAnnotation(dxAnnotationInMap);
}

void WinMap_Controller::showStations(const QList<logbook::PairClass> &stations)
{
    // The map is given the very pins kept from the previous call, so this must come before the
    // list is cleared. An empty list of stations therefore just removes the old pins.
    mapView->removeAnnotations(asAnnotations(stationAnnotations));
    stationAnnotations.clear();
    for (const logbook::PairClass &pair : stations) {
        auto pin = MapAnnotation::initWithTitle(pair.key, pair.value,
                                                coordinateOf(MyCommonFucs::getCLLocationFromLocator8(pair.value)));
        pin->setTintColor(MapAnnotation::systemPurple());
        stationAnnotations << pin;
    }
    mapView->addAnnotations(asAnnotations(stationAnnotations));
}

void WinMap_Controller::buttonZoomOutPushed()
{
    zoomOutMap(mapView);
}

// With an own station the region is built from it and, if there is a DX pin, that pin's position.
// Without one the whole world is shown, even when a DX pin exists.
void WinMap_Controller::zoomOutMap(MyMapView *view)
{
    std::optional<GeoCoordinate> other;
    if (dxAnnotationInMap)
        other = dxAnnotationInMap->coordinate();
    const auto own = ownPosition();
    view->setRegion(view->regionThatFits(own ? zoomOutRegion(*own, other) : wholeWorldRegion()), true);
}

// Takes off what belongs to stations worked or looked up: the handed-over pins, the DX pin, its
// outlines and the path. The home pin, the entity and area labels and the grid are not touched.
void WinMap_Controller::menuLogClearFields()
{
    mapView->removeAnnotations(asAnnotations(stationAnnotations));
    stationAnnotations.clear();
    if (dxAnnotationInMap)
        mapView->removeAnnotation(dxAnnotationInMap);
    dxAnnotationInMap.reset();
    mapView->removeOverlays(stationOverlayArray);
    stationOverlayArray.clear();
    if (pathLine)
        mapView->removeOverlay(pathLine);
    pathLine.reset();
    textLocator->clear();
    if (const auto own = ownPosition())
        mapView->setCenterCoordinate(*own, true);
}

void WinMap_Controller::popMapModeChanged()
{
    // A combo box without a selection reports -1; that is saved and used as type 0.
    const int type = std::max(0, popMapType->currentIndex());
    platform::UserDefaults::standard().setInteger(QStringLiteral("MapType_Map"), type);
    mapView->setMapType(type);
    // The removal goes by the line lists, so they may be emptied only afterwards; the other way
    // round the old lines would stay on the map with nothing left to remove them by. The emptied
    // lists make drawGridOnly build new lines, and drawGrid picks the name colour for the new map
    // type.
    removeGridFromMap(true, true);
    midGridOverlayArray.clear();
    fullGridOverlayArray.clear();
    drawGridOnly();
    drawGrid();
}

void WinMap_Controller::checkNoZoomChanged()
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapNoAutoZoom"), checkNoZoom->isChecked());
}

// ---------------------------------------------------------------- grid

bool WinMap_Controller::isLightAppearance() const
{
    // Lightness runs from 0 to 255. A white window gives 255 and counts as light, a dark grey of
    // 45, 45, 45 gives 45 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

// Both levels are taken off each time, whatever showFullGrid says. regionDidChange flips that flag
// before it redraws, so removing only the current level would leave the old one on the map.
void WinMap_Controller::removeGridFromMap(bool lines, bool names)
{
    if (lines) {
        mapView->removeOverlays(midGridOverlayArray);
        mapView->removeOverlays(fullGridOverlayArray);
    }
    if (names) {
        mapView->removeAnnotations(asAnnotations(midGridLocatorAnnotationArray));
        mapView->removeAnnotations(asAnnotations(fullGridLocatorAnnotationArray));
    }
}

void WinMap_Controller::drawGridOnly()
{
    if (!checkShowGrid->isChecked())
        return;
    removeGridFromMap(true, false);
    QList<GeoPolylinePtr> &lines = showFullGrid ? fullGridOverlayArray : midGridOverlayArray;
    // Lines are built once per level and then reused, since they do not depend on the visible
    // region. Whoever wants them rebuilt empties the list first.
    if (lines.isEmpty())
        lines = showFullGrid ? grid::makeSquareLines() : grid::makeFieldLines();
    mapView->addOverlays(lines);
}

void WinMap_Controller::drawGrid()
{
    if (!checkShowGrid->isChecked())
        return;
    const QColor nameColor = grid::gridColors(isLightAppearance(), popMapType->currentIndex()).names;
    // Must run while the lists still hold the names on the map, because the current level's list
    // is overwritten further down.
    removeGridFromMap(false, true);
    // Square names are made for the visible region and zoom only, so they have to be made again
    // whenever the map moves. Field names depend on the map type alone; just their size changes
    // with the zoom.
    const QList<grid::GridName> names = showFullGrid ? grid::squareNames(mapView->region(), zoom)
                                                     : grid::fieldNames(popMapType->currentIndex());
    // Field names as large as their fields on screen allow (a pile of letters helps nobody).
    m_fieldNameSize = grid::fieldNameFontSize(popMapType->currentIndex(), mapView->region().longitudeDelta,
                                              std::max(1, mapView->width()));
    QList<MapAnnotationPtr> labels;
    labels.reserve(names.size());
    for (const grid::GridName &n : names) {
        const double size = showFullGrid ? n.fontSize : m_fieldNameSize;
        // All field names share one size, so a size of zero leaves the map without any. Among
        // square names the first one without a size ends the list.
        if (size <= 0.0)
            break;
        auto label = MapAnnotation::initWithLabel_3(n.text, {n.at.latitude, n.at.longitude}, float(size));
        label->setLabelTextColor(nameColor);
        labels << label;
    }
    (showFullGrid ? fullGridLocatorAnnotationArray : midGridLocatorAnnotationArray) = labels;
    mapView->addAnnotations(asAnnotations(labels));
}

void WinMap_Controller::checkShowGridChanged()
{
    const bool on = checkShowGrid->isChecked();
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), on);
    if (on) {
        // With empty lists drawGridOnly builds the lines anew instead of taking those from before
        // the grid was switched off.
        midGridOverlayArray.clear();
        fullGridOverlayArray.clear();
        drawGridOnly();
        drawGrid();
        mapView->update();
    } else {
        removeGridFromMap(true, true);
    }
}

// The grid goes at once and comes back half a second later in the new colours. A second change
// within that time starts no further timer: changes at 0 and 200 ms lead to one redraw at 500 ms.
// The timer is bound to this object, so it does not fire once the controller is destroyed.
void WinMap_Controller::effectiveAppearanceChanged()
{
    removeGridFromMap(true, true);
    midGridOverlayArray.clear();
    fullGridOverlayArray.clear();
    if (m_appearanceRedrawPending)
        return;
    m_appearanceRedrawPending = true;
    QTimer::singleShot(500, this, [this] {
        m_appearanceRedrawPending = false;
        drawGridOnly();
        drawGrid();
    });
}

void WinMap_Controller::regionDidChange(platform::GeoMapView *view, bool)
{
    // The width is kept at 1 or more, as a view that has not been laid out may still have none.
    zoom = grid::zoomLevel(view->region().longitudeDelta, std::max(1, view->width()));
    const bool wanted = grid::wantsSquareGrid(zoom);
    // Crossing the limit between the levels swaps lines and names. Within the square level only
    // the names are redone, and within the field level nothing happens unless the name size
    // changes. The exact comparison of sizes works because both come from the same function, so
    // moving the map at the same scale gives an equal value.
    if (wanted != showFullGrid) {
        showFullGrid = wanted;
        drawGridOnly();
        drawGrid();
    } else if (wanted) {
        drawGrid();
    } else if (grid::fieldNameFontSize(popMapType->currentIndex(), view->region().longitudeDelta,
                                       std::max(1, view->width())) != m_fieldNameSize) {
        // The field names come back in their new size with their lines: after a
        // settings change took everything off the map, names alone are half a grid.
        drawGridOnly();
        drawGrid();
    }
}

// ---------------------------------------------------------------- drawing

platform::GeoAnnotationStyle WinMap_Controller::styleForAnnotation(platform::GeoMapView *,
                                                                   const platform::GeoAnnotation &annotation)
{
    return annotationStyle(annotation);
}

// Lines are told apart by title alone. The grid colour is worked out whenever the style is asked
// for, from the present appearance and map type.
platform::GeoPolylineStyle WinMap_Controller::styleForOverlay(platform::GeoMapView *, const GeoPolyline &overlay)
{
    if (overlay.title() == kOutlineTitle)
        return {withAlpha(MapAnnotation::systemPurple(), 0.7), 2.0};
    if (overlay.title() == grid::kGridLineTitle)
        return {grid::gridColors(isLightAppearance(), popMapType->currentIndex()).lines, 1.0};
    return {withAlpha(MapAnnotation::systemRed(), 0.8), 2.0};
}

// ---------------------------------------------------------------- window

void WinMap_Controller::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Posted as the last step, since the registry drops this controller on it; nothing here may
    // touch the object afterwards.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void WinMap_Controller::keyPressEvent(QKeyEvent *event)
{
    // Escape stops transmissions and is used up here, so QWidget does not see it; other keys take
    // the normal way.
    if (event->key() == Qt::Key_Escape) {
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WinMap_Controller::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        appearanceMayHaveChanged();
}

bool WinMap_Controller::eventFilter(QObject *watched, QEvent *event)
{
    // The application object hears of a new application palette first.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        appearanceMayHaveChanged();
    // The filter only listens: the event goes on to the application object as before.
    return QWidget::eventFilter(watched, event);
}

// One change of palette can arrive here several times, through changeEvent and through the event
// filter. Only a real switch between light and dark passes the test. The new state is stored
// before the background is applied, so a palette event caused by that step would find nothing left
// to do.
void WinMap_Controller::appearanceMayHaveChanged()
{
    const bool light = isLightAppearance();
    if (light == m_lightAppearance)
        return;
    m_lightAppearance = light;
    common::applyWindowBackground(this);
    effectiveAppearanceChanged();
}

} // namespace tvk::maps
