/*
 * Keeps a small map in step with the station being worked. The constructor restores the stored map
 * type and zoom choice, then listens for location notices, and newDxLocationSet() turns each
 * notice into a pin, a path line and, for a long enough locator, an outline. The map view calls
 * back into the panel for colours, so pins carry their tint and lines are told apart by title. Own
 * position is recomputed from myLocator whenever it is needed, so setOwnStation() should run
 * before paths or zoom-out are meaningful.
 */
#include "app/ui/WinMainMapPanel.h"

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

namespace tvk::app {

namespace {
constexpr double kCountrySpanDegrees = 15.0;

QColor panelAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}
} // namespace

WinMainMapPanel::WinMainMapPanel(QWidget *parent) : QWidget(parent)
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

    auto &d = platform::UserDefaults::standard();
    // The stored number is both combo index and map type, so the item order above must not change.
    // Clamping comes before the narrowing to int: a stored 9 becomes 5, -1 becomes 0, and a huge
    // 64-bit value cannot wrap into a valid-looking index.
    const int type = int(std::clamp<qint64>(d.integerForKey(QStringLiteral("MapType_Log")), 0, 5));
    popMapType->setCurrentIndex(type);
    mapView->setMapType(type);
    checkNoZoom->setChecked(d.boolForKey(QStringLiteral("WinDrawerMapNoAutoZoom")));
    // Connected only after the stored values are in place, so restoring them does not trigger the
    // handlers and write the preferences back.
    connect(popMapType, &QComboBox::currentIndexChanged, this, [this] { popMapModeChanged(); });
    connect(checkNoZoom, &QCheckBox::toggled, this, [this] { checkNoZoomChanged(); });
    connect(buttonZoomOut, &QPushButton::clicked, this, [this] { zoomOutMap(); });
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::NewDxLocationSet,
                                                              [this](const QVariant &o) { newDxLocationSet(o); });
}

WinMainMapPanel::~WinMainMapPanel()
{
    // The observer's lambda captures this, so it has to be gone before the panel is. The map view
    // is a child widget that QWidget's destructor deletes later, when this class's members no
    // longer exist; without a null delegate it could still ask for styles then.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    mapView->setDelegate(nullptr);
}

platform::GeoCoordinate WinMainMapPanel::ownPosition() const
{
    return {common::MyCommonFucs::getLatFrom8(myLocator), common::MyCommonFucs::getLonFrom8(myLocator)};
}

void WinMainMapPanel::setOwnStation(const QString &call, const QString &locator)
{
    // Must be set first, since ownPosition() below reads it for both the pin and the centre.
    myLocator = locator;
    // The old pin is taken off while its pointer is still held; once ownAnnotation is replaced,
    // the panel has no handle left to remove it by.
    if (ownAnnotation)
        mapView->removeAnnotation(ownAnnotation);
    ownAnnotation = maps::MapAnnotation::initWithTitle(call, locator, ownPosition());
    ownAnnotation->setTintColor(maps::MapAnnotation::systemGreen());
    mapView->addAnnotation(ownAnnotation);
    mapView->setCenterCoordinate(ownPosition());
}

void WinMainMapPanel::clearStation()
{
    mapView->removeAllOverlays();
    // The marker leaves the map but is kept: zoom-out still frames it.
    if (dxAnnotation)
        mapView->removeAnnotation(dxAnnotation);
    mapView->setCenterCoordinate(ownPosition(), true);
}

void WinMainMapPanel::createGreatCircleMKPolylineFromPoint(const platform::GeoCoordinate &from,
                                                          const platform::GeoCoordinate &to)
{
    // At most one path is tracked: the previous line is removed before pathLine is overwritten.
    if (pathLine)
        mapView->removeOverlay(pathLine);
    pathLine = std::make_shared<platform::GeoPolyline>(QVector<platform::GeoCoordinate>{from, to}, true);
    mapView->addOverlay(pathLine);
}

void WinMainMapPanel::newDxLocationSet(const QVariant &object)
{
    const maps::DxLocation dx = maps::parseDxLocation(object);
    // The map is wiped before the kind is looked at, so a notice that is neither station nor
    // entity leaves no station pin and no lines behind.
    mapView->removeAllOverlays();
    if (dxAnnotation)
        mapView->removeAnnotation(dxAnnotation);
    const bool noZoom = checkNoZoom->isChecked();
    if (dx.kind == maps::DxLocation::Kind::Station) {
        dxAnnotation = maps::MapAnnotation::initWithTitle(dx.call, dx.locator, dx.location);
        dxAnnotation->setTintColor(maps::MapAnnotation::systemRed());
        mapView->addAnnotation(dxAnnotation);
        // For a locator without an outline this is the only camera move; otherwise the view chosen
        // below replaces it.
        mapView->setCenterCoordinate(dx.location, true);
        // A locator too short for a square leaves only the pin and the path.
        if (const auto view = maps::outlineView(dx.locator)) {
            // With auto zoom off, the map still moves to the square's centre but keeps the user's
            // current span.
            if (!noZoom)
                mapView->setRegion(mapView->regionThatFits({view->centre, view->span, view->span}), true);
            else
                mapView->setCenterCoordinate(view->centre, true);
            // The title is what styleForOverlay() recognises the outline by; without it the square
            // would be drawn in the path's red.
            mapView->addOverlay(std::make_shared<platform::GeoPolyline>(maps::locatorOutline(dx.locator), false,
                                                                        maps::kOutlineTitle));
        }
        createGreatCircleMKPolylineFromPoint(ownPosition(), dx.location);
    } else if (dx.kind == maps::DxLocation::Kind::Entity) {
        dxAnnotation = maps::MapAnnotation::initWithTitle(dx.entity, QLatin1String(""), dx.location);
        dxAnnotation->setTintColor(maps::MapAnnotation::systemPurple());
        mapView->addAnnotation(dxAnnotation);
        createGreatCircleMKPolylineFromPoint(ownPosition(), dx.location);
        // An entity has no square to size the view by, so a fixed span of 15 by 15 degrees is
        // asked for, which regionThatFits() may adjust.
        if (!noZoom)
            mapView->setRegion(
                mapView->regionThatFits({dx.location, kCountrySpanDegrees, kCountrySpanDegrees}), true);
        else
            mapView->setCenterCoordinate(dx.location, true);
    }
}

void WinMainMapPanel::popMapModeChanged()
{
    // Same key and same numbering as the constructor reads, so the choice returns at the next
    // start.
    platform::UserDefaults::standard().setInteger(QStringLiteral("MapType_Log"), popMapType->currentIndex());
    mapView->setMapType(popMapType->currentIndex());
}

void WinMainMapPanel::checkNoZoomChanged()
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinDrawerMapNoAutoZoom"), checkNoZoom->isChecked());
}

void WinMainMapPanel::zoomOutMap()
{
    // Before any station: the own station alone.
    const std::optional<platform::GeoCoordinate> other =
        dxAnnotation ? std::optional<platform::GeoCoordinate>(dxAnnotation->coordinate()) : std::optional(ownPosition());
    // Here other always holds a value: the last station's pin, even after clearStation(), or the
    // own position a second time when no station has been shown yet.
    mapView->setRegion(mapView->regionThatFits(maps::zoomOutRegion(ownPosition(), other)), true);
}

platform::GeoAnnotationStyle WinMainMapPanel::styleForAnnotation(platform::GeoMapView *, const platform::GeoAnnotation &a)
{
    platform::GeoAnnotationStyle style;
    // Annotations of another type, or with no valid tint, keep the default style.
    if (const auto *m = dynamic_cast<const maps::MapAnnotation *>(&a); m && m->tintColor().isValid())
        style.tint = m->tintColor();
    return style;
}

platform::GeoPolylineStyle WinMainMapPanel::styleForOverlay(platform::GeoMapView *, const platform::GeoPolyline &overlay)
{
    // The outline is purple; a line with another title, such as the untitled path, falls through
    // to red.
    if (overlay.title() == maps::kOutlineTitle)
        return {panelAlpha(maps::MapAnnotation::systemPurple(), 0.8), 2.0};
    return {panelAlpha(maps::MapAnnotation::systemRed(), 0.8), 2.0};
}

} // namespace tvk::app
