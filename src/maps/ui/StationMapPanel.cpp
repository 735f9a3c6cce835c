/*
 * Shows the own station and the one being entered on a small map, and keeps the two map controls
 * in the user's settings. A notification brings a position to newDxLocationSet, which replaces the
 * pin, the path and the square's outline and then moves the map as the zoom box and the window's
 * settings allow. The map asks back through the two style methods for colours. The own locator
 * comes from setOwnStation; until it is usable there is no path, and zoom-out shows the whole
 * world.
 */
#include "maps/ui/StationMapPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "common/MyCommonFucs.h"
#include "maps/MapWindowLogic.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::maps {

namespace {
constexpr double kCountrySpanDegrees = 15.0;

QColor panelAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}
} // namespace

StationMapSettings StationMapSettings::loggingWindow()
{
    return {QStringLiteral("MapType_Log"), QStringLiteral("WinDrawerMapNoAutoZoom"), notif::NewDxLocationSet, true, true};
}

StationMapSettings StationMapSettings::contestWindow()
{
    // The flags are filled by position, in the order of the struct's fields. Here a country
    // doesn't move a map with kept zoom, zoom-out doesn't fall back on the own station alone, and
    // the last two turn on what the logging window leaves off.
    return {QStringLiteral("MapType_Contest"), QStringLiteral("C_WinDrawerMapNoAutoZoom"), notif::C_NewDxLocationSet,
            false, false, true, true};
}

StationMapPanel::StationMapPanel(StationMapSettings settings, platform::UserDefaults *defaults, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)),
      m_defaults(defaults ? *defaults : platform::UserDefaults::standard())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mapView = new platform::GeoMapView(this);
    mapView->setMinimumHeight(180);
    mapView->setDelegate(this);
    layout->addWidget(mapView, 1);
    auto *row = new QHBoxLayout();
    popMapType = new QComboBox(this);
    popMapType->addItems({tr("Standard"), tr("Satellite"), tr("Hybrid"), tr("Satellite Flyover"), tr("Hybrid Flyover"),
                          tr("Muted Standard")});
    checkNoZoom = new QCheckBox(tr("No auto zoom"), this);
    buttonZoomOut = new QPushButton(tr("Zoom Out"), this);
    row->addWidget(popMapType);
    row->addWidget(checkNoZoom);
    row->addStretch(1);
    row->addWidget(buttonZoomOut);
    layout->addLayout(row);

    // A stored number outside the six entries is pulled to the nearest one, so 9 selects entry 5.
    const int type = int(std::clamp<qint64>(m_defaults.integerForKey(m_settings.mapTypeKey), 0, 5));
    popMapType->setCurrentIndex(type);
    mapView->setMapType(type);
    checkNoZoom->setChecked(m_defaults.boolForKey(m_settings.noZoomKey));
    // Connected after the stored values are in place, so that setting up the controls doesn't
    // write them back.
    connect(popMapType, &QComboBox::currentIndexChanged, this, [this] { popMapModeChanged(); });
    connect(checkNoZoom, &QCheckBox::toggled, this, [this] { checkNoZoomChanged(); });
    connect(buttonZoomOut, &QPushButton::clicked, this, [this] { zoomOutMap(); });
    platform::NotificationCenter::defaultCenter().addObserver(this, m_settings.notification,
                                                              [this](const QVariant &o) { newDxLocationSet(o); });
}

StationMapPanel::~StationMapPanel()
{
    // The observer's function holds this panel's pointer, so it has to go before the panel does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The map is a child widget and is deleted later, by the QWidget base, when the delegate part
    // of this object is already gone.
    mapView->setDelegate(nullptr);
}

std::optional<platform::GeoCoordinate> StationMapPanel::ownPosition() const
{
    return ownStationPosition(myLocator);
}

void StationMapPanel::setOwnStation(const QString &call, const QString &locator)
{
    // Set first, because ownPosition reads it below.
    myLocator = locator;
    // Only the own station is left: a path kept would still start where the
    // own station stood before. The station's marker is kept for zoom-out.
    mapView->removeAllOverlays();
    pathLine.reset();
    if (dxAnnotation)
        mapView->removeAnnotation(dxAnnotation);
    if (ownAnnotation)
        mapView->removeAnnotation(ownAnnotation);
    ownAnnotation.reset();
    const auto own = ownPosition();
    // Without a usable locator the map stays where it was, with no own pin.
    if (!own)
        return;
    ownAnnotation = MapAnnotation::initWithTitle(call, locator, *own);
    ownAnnotation->setTintColor(MapAnnotation::systemGreen());
    mapView->addAnnotation(ownAnnotation);
    mapView->setCenterCoordinate(*own);
}

void StationMapPanel::clearStation()
{
    mapView->removeAllOverlays();
    pathLine.reset();
    // The marker leaves the map but is kept: zoom-out still frames it.
    if (dxAnnotation)
        mapView->removeAnnotation(dxAnnotation);
    if (const auto own = ownPosition())
        mapView->setCenterCoordinate(*own, true);
}

// Replaces the path rather than adding one. Without an own position the old path still goes and
// pathLine stays null.
void StationMapPanel::createGreatCircleMKPolylineFromPoint(const platform::GeoCoordinate &to)
{
    if (pathLine)
        mapView->removeOverlay(pathLine);
    pathLine.reset();
    const auto own = ownPosition();
    if (!own)
        return;
    pathLine = std::make_shared<platform::GeoPolyline>(QVector<platform::GeoCoordinate>{*own, to}, true);
    mapView->addOverlay(pathLine);
}

// Clears the old lines and pin before looking at the kind. An object that is neither a station nor
// an entity therefore empties the map of them, while dxAnnotation still holds the earlier station
// for zoom-out.
void StationMapPanel::newDxLocationSet(const QVariant &object)
{
    const DxLocation dx = parseDxLocation(object);
    mapView->removeAllOverlays();
    if (dxAnnotation)
        mapView->removeAnnotation(dxAnnotation);
    const bool noZoom = checkNoZoom->isChecked();
    if (dx.kind == DxLocation::Kind::Station) {
        dxAnnotation = MapAnnotation::initWithTitle(dx.call, dx.locator, dx.location);
        dxAnnotation->setTintColor(MapAnnotation::systemRed());
        mapView->addAnnotation(dxAnnotation);
        // This is the final centre when the locator gives no square, or when the zoom is kept and
        // keptZoomCentresOnStation is set; otherwise the lines below move the map again.
        mapView->setCenterCoordinate(dx.location, true);
        // A locator too short for a square leaves only the pin and the path.
        if (const auto view = outlineView(dx.locator)) {
            const QVector<platform::GeoCoordinate> outline = locatorOutline(dx.locator);
            // With the corner setting on, a locator of 8 characters takes the outline's first
            // point, while one of 6 still takes the middle.
            const platform::GeoCoordinate centre =
                m_settings.longLocatorCentresOnCorner && dx.locator.size() > 6 ? outline.first() : view->centre;
            if (!noZoom)
                mapView->setRegion(mapView->regionThatFits({centre, view->span, view->span}), true);
            else if (!m_settings.keptZoomCentresOnStation)
                mapView->setCenterCoordinate(centre, true);
            // The title is what styleForOverlay goes by to tell this outline from the path.
            mapView->addOverlay(std::make_shared<platform::GeoPolyline>(outline, false, kOutlineTitle));
        }
        createGreatCircleMKPolylineFromPoint(dx.location);
    } else if (dx.kind == DxLocation::Kind::Entity) {
        dxAnnotation = MapAnnotation::initWithTitle(dx.entity, QLatin1String(""), dx.location);
        dxAnnotation->setTintColor(MapAnnotation::systemPurple());
        mapView->addAnnotation(dxAnnotation);
        createGreatCircleMKPolylineFromPoint(dx.location);
        // A country has no square to frame, so a fixed span of 15 degrees each way is shown around
        // its position. With the zoom kept, the window's setting decides whether the map moves at
        // all.
        if (!noZoom)
            mapView->setRegion(
                mapView->regionThatFits({dx.location, kCountrySpanDegrees, kCountrySpanDegrees}), true);
        else if (m_settings.countryMovesMapWithoutZoom)
            mapView->setCenterCoordinate(dx.location, true);
    }
}

void StationMapPanel::popMapModeChanged()
{
    // The position in the menu is both the stored value and the number given to the map, so
    // reordering the entries would change what stored settings select.
    m_defaults.setInteger(m_settings.mapTypeKey, popMapType->currentIndex());
    mapView->setMapType(popMapType->currentIndex());
}

// Only stores the choice; the map doesn't move until the next position arrives, when
// newDxLocationSet reads the box.
void StationMapPanel::checkNoZoomChanged()
{
    m_defaults.setBool(m_settings.noZoomKey, checkNoZoom->isChecked());
}

// Frames the own station together with the last one shown, even after clearStation has taken that
// pin off the map. An unknown own position gives the whole world, although another station may be
// known.
void StationMapPanel::zoomOutMap()
{
    std::optional<platform::GeoCoordinate> other;
    if (dxAnnotation)
        other = dxAnnotation->coordinate();
    const auto own = ownPosition();
    if (!own) {
        mapView->setRegion(mapView->regionThatFits(wholeWorldRegion()), true);
        return;
    }
    // With the setting on, both ends are the own station; with it off, zoomOutRegion gets no
    // second point and settles the case itself.
    if (!other && m_settings.zoomOutAloneWithoutStation)
        other = own;
    mapView->setRegion(mapView->regionThatFits(zoomOutRegion(*own, other)), true);
}

platform::GeoAnnotationStyle StationMapPanel::styleForAnnotation(platform::GeoMapView *, const platform::GeoAnnotation &a)
{
    platform::GeoAnnotationStyle style;
    // An annotation of another type, or one without a valid colour, keeps the default style.
    if (const auto *m = dynamic_cast<const MapAnnotation *>(&a); m && m->tintColor().isValid())
        style.tint = m->tintColor();
    return style;
}

platform::GeoPolylineStyle StationMapPanel::styleForOverlay(platform::GeoMapView *, const platform::GeoPolyline &overlay)
{
    // The outline is purple; any other line, which here means the path, is red.
    if (overlay.title() == kOutlineTitle)
        return {panelAlpha(MapAnnotation::systemPurple(), 0.8), 2.0};
    return {panelAlpha(MapAnnotation::systemRed(), 0.8), 2.0};
}

} // namespace tvk::maps
