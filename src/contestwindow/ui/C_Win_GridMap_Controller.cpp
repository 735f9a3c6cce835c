/*
 * Draws the locator grid, the worked squares and the paths to stations on a map window. m_layers
 * works out lines and labels, while this class puts them on the map and remembers in the m_shown
 * lists what is there, so that exactly this can be taken off again. Zooming or panning comes back
 * through the map's delegate calls, which also ask for colours.
 */
#include "contestwindow/ui/C_Win_GridMap_Controller.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QVBoxLayout>

#include "maps/LocatorGrid.h"
#include "maps/MapAnnotation.h"
#include "maps/ui/MyMapView.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::contest {

namespace {
// Turns computed labels into map annotations. A worked label is red whatever colour is passed in.
QList<platform::GeoAnnotationPtr> gridMapAnnotations(const QList<GridMapLabel> &labels, const QColor &color)
{
    QList<platform::GeoAnnotationPtr> out;
    out.reserve(labels.size());
    for (const GridMapLabel &l : labels) {
        auto a = maps::MapAnnotation::initWithLabel_3(l.text, common::GeoLocation{l.at.latitude, l.at.longitude},
                                                      float(l.fontSize));
        a->setLabelTextColor(l.worked ? QColor(Qt::red) : color);
        out.append(a);
    }
    return out;
}
} // namespace

C_Win_GridMap_Controller::C_Win_GridMap_Controller(platform::UserDefaults &defaults, QWidget *parent)
    : ContestSideWindow(defaults, parent)
{
    setObjectName(QStringLiteral("C_Win_GridMap_Controller"));
    setWindowTitle(tr("Grid Map"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_map = new platform::GeoMapView(this);
    layout->addWidget(m_map);
    resize(900, 560);
    setFrameAutosaveName(QStringLiteral("C_Win_GridMap"));
    // Zoomed so that a field's two letters fit in it; Europe in the middle.
    m_map->resize(size());
    m_map->setZoomLevel(3.0);
    m_map->setCenterCoordinate({48.0, 10.0});
    // The grid has to exist before showGrid reads its lines and labels.
    m_layers.drawGrid();
    showGrid();
    // Attached last, so setting zoom and centre above does not call regionDidChange on a
    // half-built window.
    m_map->setDelegate(this);
}

C_Win_GridMap_Controller::~C_Win_GridMap_Controller()
{
    // The map is a child widget and is destroyed after this destructor has run. Detaching keeps it
    // from calling an object that is already partly gone.
    m_map->setDelegate(nullptr);
}

bool C_Win_GridMap_Controller::isLightAppearance()
{
    // Lightness runs from 0 to 255, so 128 splits it in the middle. The palette is read at each
    // call, not cached.
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

// Takes off the old lines and labels before the lists are overwritten, as nothing else here
// records what the map holds.
void C_Win_GridMap_Controller::showGrid()
{
    m_map->removeOverlays(m_shownLines);
    m_map->removeAnnotations(m_shownLabels);
    const GridMapColors colors = gridMapColors(isLightAppearance());
    m_shownLines = m_layers.gridLines();
    if (m_layers.showsSquares()) {
        m_shownLabels = gridMapAnnotations(m_layers.gridLabels(), colors.squareLabels);
    } else {
        // The field names are made once, like the field grid itself.
        if (m_fieldAnnotations.isEmpty())
            m_fieldAnnotations = gridMapAnnotations(m_layers.gridLabels(), colors.fieldLabels);
        m_shownLabels = m_fieldAnnotations;
    }
    m_map->addOverlays(m_shownLines);
    m_map->addAnnotations(m_shownLabels);
}

void C_Win_GridMap_Controller::updateGrids(const QStringList &squares)
{
    m_layers.updateGrids(squares);
    showGrid();
}

// Changes nothing on the map by itself; path lines are exchanged only in updatePaths.
void C_Win_GridMap_Controller::setMyLocator(const QString &locator) { m_layers.setMyLocator(locator); }

void C_Win_GridMap_Controller::updatePaths(const QStringList &locators)
{
    m_layers.updatePaths(locators);
    // Unchanged paths are left on the map, which saves removing and adding them again.
    if (m_shownPaths == m_layers.pathLines())
        return;
    m_map->removeOverlays(m_shownPaths);
    m_shownPaths = m_layers.pathLines();
    m_map->addOverlays(m_shownPaths);
}

platform::GeoAnnotationStyle C_Win_GridMap_Controller::styleForAnnotation(platform::GeoMapView *,
                                                                          const platform::GeoAnnotation &annotation)
{
    return maps::annotationStyle(annotation);
}

platform::GeoPolylineStyle C_Win_GridMap_Controller::styleForOverlay(platform::GeoMapView *,
                                                                     const platform::GeoPolyline &overlay)
{
    const GridMapColors colors = gridMapColors(isLightAppearance());
    // Lines are told apart by title alone: any overlay without the grid title gets the path
    // colour.
    if (overlay.title() == maps::grid::kGridLineTitle)
        return {colors.lines, 1.0};
    return {colors.paths, 1.0};
}

void C_Win_GridMap_Controller::regionDidChange(platform::GeoMapView *view, bool)
{
    // Runs at each region change, but redraws only when the layers report that the grid to show is
    // a different one.
    if (m_layers.regionChanged(view->region(), view->width()))
        showGrid();
}

void C_Win_GridMap_Controller::keyPressEvent(QKeyEvent *event)
{
    // Escape stops transmissions and is not passed on, so the base class does not act on it too.
    if (event->key() == Qt::Key_Escape) {
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    ContestSideWindow::keyPressEvent(event);
}

} // namespace tvk::contest
