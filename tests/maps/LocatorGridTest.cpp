// The Maidenhead grid: line sets, names at the zoom thresholds, colours.
#include <gtest/gtest.h>

#include <QSet>

#include "maps/LocatorGrid.h"

using namespace tvk;
using namespace tvk::maps;

// Checks the grid functions on plain values, without a map view: the lines for fields and squares,
// the names with their places and font sizes, and the colours per map type. Field names depend on
// the map type and the width of a field on screen, square names on the visible region and the zoom
// level. The expected numbers follow from the Maidenhead division: fields of 20° by 10° and
// squares of 2° by 1°.
TEST(LocatorGrid, LineSets)
{
    const auto fields = grid::makeFieldLines();
    const auto squares = grid::makeSquareLines();
    // 37 fits 19 meridians every 20° from 180° W to 180° E and 18 parallels every 10° from 90° S
    // to 80° N.
    EXPECT_EQ(fields.size(), 37);
    // 359 fits 180 meridians from 180° W to 178° E and 179 parallels from 89° S to 89° N, which
    // makes index 179 the last meridian.
    EXPECT_EQ(squares.size(), 359);
    for (const auto &l : fields + squares) {
        EXPECT_EQ(l->title(), QStringLiteral("FullGrid"));
        ASSERT_EQ(l->points().size(), 3);
        // Drawn as a great circle, a parallel would bend away from its latitude.
        EXPECT_FALSE(l->isGeodesic());
    }
    // First meridian and last parallel of each set.
    EXPECT_EQ(fields.first()->points()[0], (platform::GeoCoordinate{-90, -180}));
    EXPECT_EQ(fields.last()->points()[2], (platform::GeoCoordinate{80, 180}));
    EXPECT_EQ(squares[179]->points()[1], (platform::GeoCoordinate{0, 178}));
    EXPECT_EQ(squares.last()->points()[0], (platform::GeoCoordinate{89, -180}));
}

TEST(LocatorGrid, FieldNames)
{
    const auto names = grid::fieldNames(0);
    // 18 columns by 18 rows; the set below proves that no name occurs twice.
    ASSERT_EQ(names.size(), 324);
    QSet<QString> texts;
    for (const auto &n : names) {
        texts << n.text;
        EXPECT_EQ(n.fontSize, 30.0);
        EXPECT_LE(n.at.latitude, 83.0);
    }
    EXPECT_EQ(texts.size(), 324);
    // JO: column centre 10° E, row centre 55° N -> placed at 57° N, 8° E.
    const auto jo = std::find_if(names.begin(), names.end(), [](const auto &n) { return n.text == QStringLiteral("JO"); });
    ASSERT_NE(jo, names.end());
    EXPECT_EQ(jo->at, (platform::GeoCoordinate{57, 8}));
    // The northernmost row (centre 85° N) stands at 83° N.
    const auto jr = std::find_if(names.begin(), names.end(), [](const auto &n) { return n.text == QStringLiteral("JR"); });
    ASSERT_NE(jr, names.end());
    // The offset seen at JO would put it at 87° N, so the limit of 83° takes effect.
    EXPECT_DOUBLE_EQ(jr->at.latitude, 83.0);
    for (int type : {3, 4})
        EXPECT_EQ(grid::fieldNames(type).first().fontSize, 20.0);
    for (int type : {1, 2, 5})
        EXPECT_EQ(grid::fieldNames(type).first().fontSize, 30.0);
}

TEST(LocatorGrid, FieldNamesFitTheirFieldsOnScreen)
{
    // A field is 20 / longitudeDelta * widthPoints wide, and the name takes 0.3 of that, up to the
    // map type's own size. 975 points for 550° give fields of 35.5 points and a size of about
    // 10.6. A delta of 0 must not be divided by.
    const struct {
        int mapType;
        double longitudeDelta, widthPoints;
        double size;
    } cases[] = {
        {0, 360.0, 1920.0, 30.0},     // fields of 107 points: the full size
        {3, 360.0, 1920.0, 20.0},     // the flyover types' own size
        {0, 550.0, 975.0, 20.0 * 975.0 / 550.0 * 0.3},  // a window showing more than the world: smaller
        {0, 720.0, 600.0, 0.0},       // fields of 17 points: no names at all
        {0, 0.0, 975.0, 30.0},        // no region yet: as before
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(grid::fieldNameFontSize(c.mapType, c.longitudeDelta, c.widthPoints), c.size)
            << c.longitudeDelta << "/" << c.widthPoints;
}

TEST(LocatorGrid, SquareNamesOfTheVisibleRegion)
{
    // 50.3 … 52.7° N, 5.2 … 9.8° E.
    const platform::GeoRegion region{{51.5, 7.5}, 2.4, 4.6};
    const auto names = grid::squareNames(region, 6.0);
    QStringList texts;
    for (const auto &n : names)
        texts << n.text;
    // Squares that are only partly in view count too. Names run column by column from the west,
    // and from south to north in each: 4° E gives JO20 to JO22, then 6° E and 8° E.
    EXPECT_EQ(texts, (QStringList{"JO20", "JO21", "JO22", "JO30", "JO31", "JO32", "JO40", "JO41", "JO42"}));
    EXPECT_EQ(names[4].at, (platform::GeoCoordinate{51.6, 6.4}));  // JO31 near its south-west corner
    EXPECT_EQ(names[4].fontSize, 18.0);
}

TEST(LocatorGrid, SquareNamesOnBothSidesOfTheAntimeridian)
{
    // The east edge lies at 182° before wrapping, so the squares beyond 180° must be named from
    // column A, not after R.
    const platform::GeoRegion region{{-17.5, 179.0}, 2.0, 6.0};  // 176° E … 178° W
    const auto names = grid::squareNames(region, 6.0);
    bool east = false, west = false;
    for (const auto &n : names) {
        EXPECT_LE(n.at.longitude, 180.5);
        EXPECT_GE(n.at.longitude, -180.0);
        east |= n.text.startsWith(QStringLiteral("RH"));
        west |= n.text.startsWith(QStringLiteral("AH"));
    }
    EXPECT_TRUE(east);
    EXPECT_TRUE(west);
}

TEST(LocatorGrid, ZoomThresholdsAndFontSizes)
{
    // The square grid is wanted only beyond level 4.
    const double width = 1000;
    // The inverse of the zoom formula: level 4 makes the world 8192 points wide, so 1000 points
    // show about 43.9°.
    const double spanAt4 = width / platform::geo::worldSizeForZoom(4.0) * 360.0;
    EXPECT_NEAR(grid::zoomLevel(spanAt4, width), 4.0, 1e-9);
    EXPECT_FALSE(grid::wantsSquareGrid(grid::zoomLevel(spanAt4, width)));
    // A span 1% smaller is about level 4.01, just past the limit.
    EXPECT_TRUE(grid::wantsSquareGrid(grid::zoomLevel(spanAt4 * 0.99, width)));
    struct Case {
        double zoom, size;
    };
    // Values on both sides of each step show that 4.5, 5 and 7 already belong to the larger size.
    for (const Case c : {Case{4.1, 10}, Case{4.49, 10}, Case{4.5, 14}, Case{4.99, 14}, Case{5.0, 18}, Case{6.99, 18},
                         Case{7.0, 24}, Case{12, 24}})
        EXPECT_EQ(grid::squareNameFontSize(c.zoom), c.size) << c.zoom;
}

TEST(LocatorGrid, Colours)
{
    struct Case {
        bool light;
        int type;
        QColor names, lines;
    };
    // The light flag changes the colours of type 0, from white names on light gray lines to
    // half-transparent black for both. Types 1 and 4 expect half-transparent white, one tested
    // with the flag set and one without.
    const Case cases[] = {
        {false, 0, QColor(255, 255, 255, 204), QColor(Qt::lightGray)},
        {false, 5, QColor(255, 255, 255, 204), QColor(Qt::lightGray)},
        {true, 0, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
        {true, 1, QColor(255, 255, 255, 128), QColor(255, 255, 255, 128)},
        {false, 4, QColor(255, 255, 255, 128), QColor(255, 255, 255, 128)},
    };
    for (const Case &c : cases) {
        const grid::GridColors g = grid::gridColors(c.light, c.type);
        EXPECT_EQ(g.names, c.names) << c.light << c.type;
        EXPECT_EQ(g.lines, c.lines) << c.light << c.type;
    }
}
