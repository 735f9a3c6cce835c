// The contest grid map's layers without a screen: field and square grid by
// zoom, labels of the visible squares, worked squares, paths and the guards
// against a hidden window.
#include <gtest/gtest.h>

#include <cmath>

#include "contestwindow/ContestGridMap.h"
#include "maps/LocatorGrid.h"

using namespace tvk::contest;
using tvk::platform::GeoRegion;

namespace {

// A region of the given longitude span around a centre, seen 1000 points wide.
constexpr double kGridMapTestWidth = 1000.0;
GeoRegion gridMapRegion(double lat, double lon, double lonSpan, double latSpan)
{
    return GeoRegion{{lat, lon}, latSpan, lonSpan};
}
// The span that gives a zoom level on the test width.
double gridMapSpanForZoom(double zoom)
{
    return std::pow(2.0, 20.0 - zoom) * 180.0 * kGridMapTestWidth / 268435456.0;
}

const GridMapLabel *gridMapLabel(const ContestGridLayers &layers, const QString &text)
{
    for (const GridMapLabel &l : layers.gridLabels())
        if (l.text == text)
            return &l;
    return nullptr;
}

} // namespace

TEST(ContestGridMap, ZoomSwitchesGridsAndTheFieldGridIsBuiltOnce)
{
    ContestGridLayers layers;
    layers.drawGrid();  // at opening
    ASSERT_FALSE(layers.showsSquares());
    EXPECT_EQ(layers.fieldGridBuilds(), 1);
    const auto fieldLines = layers.gridLines();
    EXPECT_EQ(layers.gridLabels().size(), 324);

    // Zoomed out a little further: nothing changes.
    EXPECT_FALSE(layers.regionChanged(gridMapRegion(50, 10, gridMapSpanForZoom(3.0), 60), kGridMapTestWidth));

    // Past 4: the square grid with the visible squares' names only.
    const GeoRegion in = gridMapRegion(50.5, 11.0, gridMapSpanForZoom(6.0), 3.0);
    ASSERT_TRUE(layers.regionChanged(in, kGridMapTestWidth));
    ASSERT_TRUE(layers.showsSquares());
    EXPECT_EQ(layers.gridLines().size(), 180 + 179);
    const auto expected = tvk::maps::grid::squareNames(in, layers.zoom());
    ASSERT_EQ(layers.gridLabels().size(), expected.size());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_LT(layers.gridLabels().size(), 100);
    EXPECT_TRUE(gridMapLabel(layers, QStringLiteral("JO50")));
    EXPECT_FALSE(gridMapLabel(layers, QStringLiteral("FN31")));  // far outside the view

    // Out again: the very same field grid comes back, not a new one.
    ASSERT_TRUE(layers.regionChanged(gridMapRegion(50, 10, gridMapSpanForZoom(2.0), 100), kGridMapTestWidth));
    EXPECT_FALSE(layers.showsSquares());
    EXPECT_EQ(layers.fieldGridBuilds(), 1);
    EXPECT_EQ(layers.gridLines(), fieldLines);
    layers.updateGrids({QStringLiteral("JO50")});
    EXPECT_EQ(layers.fieldGridBuilds(), 1);
}

TEST(ContestGridMap, HiddenWindowsAndEmptySpansChangeNothing)
{
    struct Case {
        const char *what;
        double span, width;
    } cases[] = {
        {"zero width", 2.0, 0.0},
        {"negative width", 2.0, -5.0},
        {"empty span", 0.0, 1000.0},
        {"not a number", std::nan(""), 1000.0},
        {"endless span", INFINITY, 1000.0},
    };
    for (const Case &c : cases) {
        for (bool showing : {false, true})
            EXPECT_FALSE(gridMapWantsSquares(showing, c.span, c.width)) << c.what;
        ContestGridLayers layers;
        layers.drawGrid();
        EXPECT_FALSE(layers.regionChanged(gridMapRegion(50, 10, c.span, 1.0), c.width)) << c.what;
        EXPECT_FALSE(layers.showsSquares()) << c.what;
    }
}

TEST(ContestGridMap, LabelSizesAndWorkedSquares)
{
    struct SizeCase {
        double zoom, size;
    } sizes[] = {{4.2, 10}, {4.7, 14}, {6.0, 18}, {7.0, 24}};
    for (const SizeCase &c : sizes) {
        ContestGridLayers layers;
        ASSERT_TRUE(layers.regionChanged(gridMapRegion(12.5, -39.0, gridMapSpanForZoom(c.zoom), 2.0), kGridMapTestWidth));
        ASSERT_FALSE(layers.gridLabels().isEmpty()) << c.zoom;
        EXPECT_DOUBLE_EQ(layers.gridLabels().first().fontSize, c.size) << c.zoom;
    }

    // AB12 and ab12: the match is exact.
    ContestGridLayers layers;
    ASSERT_TRUE(layers.regionChanged(gridMapRegion(-77.5, -177.0, gridMapSpanForZoom(6.0), 2.0), kGridMapTestWidth));
    layers.updateGrids({QStringLiteral("ab12"), QStringLiteral("AB13")});
    const GridMapLabel *ab12 = gridMapLabel(layers, QStringLiteral("AB12"));
    ASSERT_TRUE(ab12);
    EXPECT_FALSE(ab12->worked);
    layers.updateGrids({QStringLiteral("AB12")});
    ab12 = gridMapLabel(layers, QStringLiteral("AB12"));
    ASSERT_TRUE(ab12);
    EXPECT_TRUE(ab12->worked);
    for (const GridMapLabel &l : layers.gridLabels())
        EXPECT_EQ(l.worked, l.text == QLatin1String("AB12")) << l.text.toStdString();
}

TEST(ContestGridMap, PathsFromASixCharacterOwnLocator)
{
    const QStringList worked{QStringLiteral("AB12CD"), QStringLiteral("CD34"), QStringLiteral("EF56GH"),
                             // typed, imported or sent by peers: no path
                             QStringLiteral("AB1"), QStringLiteral("ZZ99"), QStringLiteral("AB12C"),
                             QStringLiteral("AB12ZZ"), QStringLiteral("<b>"), QString(),
                             QStringLiteral("AB12CD34")};
    ContestGridLayers layers;
    layers.setMyLocator(QStringLiteral("AB12"));
    layers.updatePaths(worked);
    EXPECT_TRUE(layers.pathLines().isEmpty());

    layers.setMyLocator(QStringLiteral("AB12CD"));
    layers.updatePaths(worked);
    ASSERT_EQ(layers.pathLines().size(), 2);
    for (const auto &p : layers.pathLines()) {
        EXPECT_TRUE(p->isGeodesic());
        EXPECT_EQ(p->points().size(), 2);
    }

    // A locator typed in lower case is the same place as in upper case.
    ContestGridLayers lower, upper;
    lower.setMyLocator(QStringLiteral("ab12cd"));
    lower.updatePaths({QStringLiteral("cd34ef")});
    upper.setMyLocator(QStringLiteral("AB12CD"));
    upper.updatePaths({QStringLiteral("CD34EF")});
    ASSERT_EQ(lower.pathLines().size(), 1);
    ASSERT_EQ(upper.pathLines().size(), 1);
    EXPECT_EQ(lower.pathLines().first()->points(), upper.pathLines().first()->points());

    // A 4-character own locator later leaves the paths on the map as they are.
    layers.setMyLocator(QStringLiteral("AB12"));
    layers.updatePaths({});
    EXPECT_EQ(layers.pathLines().size(), 2);
}

TEST(ContestGridMap, LocatorsThatNameAPlace)
{
    for (const char *good : {"JO62", "jo62qm", "AR09AX", "RR99XX"})
        EXPECT_TRUE(isGridMapLocator(QLatin1String(good))) << good;
    for (const char *bad : {"", "JO6", "JO62Q", "JS62", "J062", "JO6A", "JO62QY", "JO62QM12", "ÄO62"})
        EXPECT_FALSE(isGridMapLocator(QString::fromUtf8(bad))) << bad;
}
