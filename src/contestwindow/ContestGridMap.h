#pragma once
// What the contest grid map shows, without widgets: the field grid while
// zoomed out (built once, then only put back), the square grid of the
// visible squares beyond zoom 4 with the band's worked squares in red, and
// great-circle paths from the own locator to each worked locator.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/ui/GeoMath.h"
#include "platform/ui/GeoOverlays.h"

namespace tvk::contest {

// The new square-grid flag after a move or zoom, or nothing when the grid
// stays as it is. A zero width (hidden window) or an empty span gives nothing.
std::optional<bool> gridMapWantsSquares(bool showingSquares, double longitudeDelta, double widthPoints);

// A locator of 4 or 6 characters that names a place (field A-R, digits,
// subsquare A-X, either case).
bool isGridMapLocator(const QString &locator);

struct GridMapLabel {
    QString text;
    platform::GeoCoordinate at;
    double fontSize = 0.0;
    bool worked = false;  // drawn red
};

struct GridMapColors {
    QColor squareLabels, fieldLabels, lines, paths;
};
GridMapColors gridMapColors(bool lightAppearance);

class ContestGridLayers {
public:
    // After a move or zoom of the map; true when the grid was drawn again.
    bool regionChanged(const platform::GeoRegion &visible, double widthPoints);
    void drawGrid();
    // Worked squares of the band (exact text match marks a square label).
    void updateGrids(const QStringList &squares);
    void setMyLocator(const QString &locator) { m_myLocator = locator; }
    // Paths are drawn only from a 6-character own locator; otherwise those on the map stay.
    void updatePaths(const QStringList &locators);

    bool showsSquares() const { return m_showSquares; }
    double zoom() const { return m_zoom; }
    // The grid on the map now (lines and labels of the field or the square grid).
    const QList<platform::GeoPolylinePtr> &gridLines() const;
    const QList<GridMapLabel> &gridLabels() const;
    const QList<platform::GeoPolylinePtr> &pathLines() const { return m_paths; }
    int fieldGridBuilds() const { return m_fieldBuilds; }

private:
    void markWorked();
    platform::GeoRegion m_visible;
    double m_zoom = 0.0;
    bool m_showSquares = false;
    QStringList m_worked;
    QString m_myLocator;
    QList<platform::GeoPolylinePtr> m_fieldLines, m_squareLines, m_paths;
    QList<GridMapLabel> m_fieldLabels, m_squareLabels;
    int m_fieldBuilds = 0;
};

} // namespace tvk::contest
