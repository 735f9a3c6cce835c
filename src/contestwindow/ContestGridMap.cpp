/*
 * Decides which grid the contest map shows and keeps the lines, labels and paths for it. A region
 * change picks field or square grid and stores the view before drawing, as the square labels are
 * built from it. The accessors then return the lists of the grid in force. Worked squares are
 * remembered in either state, while paths are rebuilt separately and need the own locator set
 * first.
 */
#include "contestwindow/ContestGridMap.h"

#include <QSet>

#include <cmath>

#include "common/MyCommonFucs.h"
#include "maps/LocatorGrid.h"

namespace tvk::contest {

std::optional<bool> gridMapWantsSquares(bool showingSquares, double longitudeDelta, double widthPoints)
{
    // The negated comparisons also catch NaN, which would slip through a plain "<= 0" test.
    if (!(widthPoints > 0.0) || !(longitudeDelta > 0.0) || !std::isfinite(longitudeDelta) || !std::isfinite(widthPoints))
        return std::nullopt;
    const double zoom = maps::grid::zoomLevel(longitudeDelta, widthPoints);
    if (maps::grid::wantsSquareGrid(zoom))
        return true;  // drawn again at every step: the visible squares change
    // Leaving the square grid gives false once, to switch back; further moves while zoomed out
    // give nothing.
    if (showingSquares)
        return false;
    return std::nullopt;
}

bool isGridMapLocator(const QString &locator)
{
    if (locator.size() != 4 && locator.size() != 6)
        return false;
    const auto letter = [](QChar c, char last) {
        // Characters beyond ASCII become 0 and fail the range test; a bare cast to char could cut
        // them down to a valid letter.
        const char u = char(c.toUpper().unicode() < 128 ? c.toUpper().unicode() : 0);
        return u >= 'A' && u <= last;
    };
    const auto digit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    if (!letter(locator[0], 'R') || !letter(locator[1], 'R') || !digit(locator[2]) || !digit(locator[3]))
        return false;
    return locator.size() == 4 || (letter(locator[4], 'X') && letter(locator[5], 'X'));
}

GridMapColors gridMapColors(bool light)
{
    GridMapColors c;
    c.squareLabels = light ? QColor(0, 0, 0, 178) : QColor(255, 255, 255, 204);
    const QColor label = light ? QColor(Qt::black) : QColor(Qt::white);
    c.fieldLabels = QColor(label.red(), label.green(), label.blue(), 102);
    c.lines = light ? QColor(0, 0, 0, 178) : QColor(Qt::lightGray);
    c.paths = QColor(255, 0, 0, 204);
    return c;
}

bool ContestGridLayers::regionChanged(const platform::GeoRegion &visible, double widthPoints)
{
    const std::optional<bool> wanted = gridMapWantsSquares(m_showSquares, visible.longitudeDelta, widthPoints);
    // The stored region and zoom stay those of the last accepted change. A first view that is
    // zoomed out also ends here, so the field grid is first built by a drawGrid or updateGrids
    // call.
    if (!wanted)
        return false;
    m_visible = visible;
    m_zoom = maps::grid::zoomLevel(visible.longitudeDelta, widthPoints);
    m_showSquares = *wanted;
    drawGrid();
    return true;
}

void ContestGridLayers::drawGrid()
{
    m_squareLines.clear();
    m_squareLabels.clear();
    if (m_showSquares) {
        m_squareLines = maps::grid::makeSquareLines();
        for (const maps::grid::GridName &n : maps::grid::squareNames(m_visible, m_zoom))
            m_squareLabels.append({n.text, n.at, n.fontSize, false});
        // The labels were just rebuilt as not worked, so the marks must be set again after every
        // redraw.
        markWorked();
        return;
    }
    if (m_fieldBuilds > 0)
        return;  // built once; put back as it is
    ++m_fieldBuilds;
    m_fieldLines = maps::grid::makeFieldLines();
    for (const maps::grid::GridName &n : maps::grid::fieldNames(0))
        m_fieldLabels.append({n.text, n.at, n.fontSize, false});
}

// While the field grid shows, this only stores the list; the marks appear once squares are drawn.
void ContestGridLayers::updateGrids(const QStringList &squares)
{
    m_worked = squares;
    drawGrid();
}

void ContestGridLayers::markWorked()
{
    const QSet<QString> worked(m_worked.cbegin(), m_worked.cend());
    for (GridMapLabel &l : m_squareLabels)
        l.worked = worked.contains(l.text);
}

// The reference is to a member list that a later redraw may refill, so copy it if it must outlast
// that.
const QList<platform::GeoPolylinePtr> &ContestGridLayers::gridLines() const
{
    return m_showSquares ? m_squareLines : m_fieldLines;
}

const QList<GridMapLabel> &ContestGridLayers::gridLabels() const
{
    return m_showSquares ? m_squareLabels : m_fieldLabels;
}

void ContestGridLayers::updatePaths(const QStringList &locators)
{
    // Returning before the clear is what keeps the old paths. With a usable own locator, an empty
    // list removes them all.
    if (m_myLocator.size() != 6 || !isGridMapLocator(m_myLocator))
        return;
    m_paths.clear();
    // The position rule reads upper-case letters only; a typed "jo62qm" is the same place.
    const common::GeoLocation from = common::MyCommonFucs::getCLLocationFromLocator(common::MyCommonFucs::normalizedLocator(m_myLocator));
    const platform::GeoCoordinate origin{from.latitude, from.longitude};
    for (const QString &loc : locators) {
        if (loc == m_myLocator || !isGridMapLocator(loc))
            continue;
        const common::GeoLocation to = common::MyCommonFucs::getCLLocationFromLocator(common::MyCommonFucs::normalizedLocator(loc));
        m_paths.append(std::make_shared<platform::GeoPolyline>(
            QVector<platform::GeoCoordinate>{origin, {to.latitude, to.longitude}}, true));
    }
}

} // namespace tvk::contest
