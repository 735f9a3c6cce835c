// The shared map records and the map window's rules that need no window.
#include <gtest/gtest.h>

#include <QPointF>
#include <QVariantMap>

#include <cmath>

#include "maps/MapAnnotation.h"
#include "maps/MapWindowLogic.h"

using namespace tvk;
using namespace tvk::maps;

// Each of the three label factories fills a label instead of pin fields: title, subtitle, tint and
// band stay empty and the ident stays 0. The cases differ in frame, font size and text opacity,
// and only the third factory takes its size from the caller.
TEST(MapAnnotation, LabelConstructorsLeaveThePinFieldsEmpty)
{
    const common::GeoLocation where{41.9, 12.45};
    struct Case {
        MapAnnotationPtr a;
        QRectF frame;
        int pixelSize;
        int alphaPercent;
    };
    const Case cases[] = {
        {MapAnnotation::initWithLabel(QStringLiteral("HV"), where), QRectF(0, 0, 60, 20), 14, 80},
        {MapAnnotation::initWithLabel_2(QStringLiteral("Area"), where), QRectF(0, 0, 60, 20), 12, 80},
        {MapAnnotation::initWithLabel_3(QStringLiteral("JO"), where, 30.f), QRectF(0, 0, 90, 60), 30, 40},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.a->title().isEmpty());
        EXPECT_TRUE(c.a->subtitle().isEmpty());
        EXPECT_FALSE(c.a->tintColor().isValid());
        EXPECT_TRUE(c.a->band().isEmpty());
        EXPECT_EQ(c.a->ident(), 0);
        EXPECT_DOUBLE_EQ(c.a->coordinate().latitude, 41.9);
        EXPECT_DOUBLE_EQ(c.a->coordinate().longitude, 12.45);
        // Stops the test here if there is no label, because the lines below dereference the
        // optional.
        ASSERT_TRUE(c.a->label().has_value());
        EXPECT_EQ(c.a->label()->frame, c.frame);
        EXPECT_EQ(c.a->label()->font.pixelSize(), c.pixelSize);
        EXPECT_TRUE(c.a->label()->font.bold());
        // The tolerance covers the rounding of the colour's alpha to integer steps.
        EXPECT_NEAR(c.a->label()->textColor.alphaF(), c.alphaPercent / 100.0, 0.01);
    }
    EXPECT_EQ(cases[0].a->label()->textColor.red(), MapAnnotation::systemRed().red());
    // rgb() leaves alpha out, so the label's 80 % opacity does not disturb the comparison with the
    // opaque colour.
    EXPECT_EQ(cases[1].a->label()->textColor.rgb(), MapAnnotation::systemPurple().rgb());
}

TEST(MapAnnotation, PinHoldsItsOwnCopyOfTheTexts)
{
    QString title = QStringLiteral("DL1ABC");
    auto pin = MapAnnotation::initWithTitle(title, QStringLiteral("JO31NF"), {51.2, 7.0});
    // Changes the caller's string after the pin was built. The pin must still read DL1ABC, which
    // would fail if it only referred to the variable.
    title.append(QStringLiteral("/P"));
    EXPECT_EQ(pin->title(), QStringLiteral("DL1ABC"));
    EXPECT_FALSE(pin->label().has_value());
    pin->setIdent(2);
    pin->setBand(QStringLiteral("20m"));
    EXPECT_EQ(pin->ident(), 2);
    EXPECT_EQ(pin->band(), QStringLiteral("20m"));

    MapPath path;
    path.setAnnotation(pin);
    path.setDistance(1234.5);
    path.setShowOnMap(true);
    path.setPolyline(std::make_shared<platform::GeoPolyline>(QVector<GeoCoordinate>{{0, 0}, {1, 1}}, true));
    EXPECT_EQ(path.annotation(), pin);
    EXPECT_DOUBLE_EQ(path.distance(), 1234.5);
    EXPECT_TRUE(path.showOnMap());
    EXPECT_TRUE(path.polyline()->isGeodesic());
}

TEST(MapWindowLogic, LocatorOutlines)
{
    struct Case {
        const char *locator;
        double south, west, north, east;
    };
    // Worked for JO31: J and O give 0° east and 50° north, the digits add 3 × 2° and 1 × 1°, so
    // the south-west corner is 51, 6 and the square is 2° wide and 1° high. N and F add 13/12° and
    // 5/24°. The eight-character locator yields the same outline as its first six characters.
    const Case cases[] = {
        {"JO31", 51.0, 6.0, 52.0, 8.0},
        {"jo31", 51.0, 6.0, 52.0, 8.0},
        {"JO31N", 51.0, 6.0, 52.0, 8.0},  // five characters: outlined as the square
        {"JO31NF", 51.0 + 5 / 24.0, 7.0 + 13 / 12.0 - 1.0, 51.0 + 6 / 24.0, 7.0 + 14 / 12.0 - 1.0},
        {"JO31NF55", 51.0 + 5 / 24.0, 7.0 + 1 / 12.0, 51.0 + 6 / 24.0, 7.0 + 2 / 12.0},
    };
    for (const Case &c : cases) {
        const QVector<GeoCoordinate> o = locatorOutline(QString::fromLatin1(c.locator));
        // The outline is a closed ring running south-west, north-west, north-east, south-east and
        // back to the start. The size must hold before the fixed indexes below are used.
        ASSERT_EQ(o.size(), 5) << c.locator;
        EXPECT_EQ(o[0], o[4]);
        EXPECT_NEAR(o[0].latitude, c.south, 1e-9) << c.locator;
        EXPECT_NEAR(o[0].longitude, c.west, 1e-9) << c.locator;
        EXPECT_NEAR(o[1].latitude, c.north, 1e-9) << c.locator;  // north-west
        EXPECT_NEAR(o[2].longitude, c.east, 1e-9) << c.locator;  // north-east
        EXPECT_NEAR(o[3].latitude, c.south, 1e-9) << c.locator;  // south-east
    }
    // Empty, too short, field letters beyond R, and a subsquare letter beyond X. The last one
    // shows that a bad third pair rejects the whole locator and does not fall back to the square
    // JO31.
    for (const char *bad : {"", "JO3", "ZZ99", "JO31NZ"})
        EXPECT_TRUE(locatorOutline(QString::fromLatin1(bad)).isEmpty()) << bad;

    // The view is centred on the middle of the outline: (51 + 52) / 2 = 51.5 and (6 + 8) / 2 = 7.
    // The span is 2° for a square and 0.2° for a subsquare, which is itself only 1/12° wide.
    const auto square = outlineView(QStringLiteral("JO31"));
    ASSERT_TRUE(square);
    EXPECT_DOUBLE_EQ(square->span, 2.0);
    EXPECT_NEAR(square->centre.latitude, 51.5, 1e-9);
    EXPECT_NEAR(square->centre.longitude, 7.0, 1e-9);
    const auto sub = outlineView(QStringLiteral("JO31NF55"));
    ASSERT_TRUE(sub);
    EXPECT_DOUBLE_EQ(sub->span, 0.2);
    EXPECT_NEAR(sub->centre.latitude, 51.0 + 5.5 / 24.0, 1e-9);
    EXPECT_NEAR(sub->centre.longitude, 7.0 + 1.5 / 12.0, 1e-9);
}

TEST(MapWindowLogic, ZoomOutSpansTheShorterWay)
{
    struct Case {
        GeoCoordinate own;
        std::optional<GeoCoordinate> other;
        double centreLat, centreLon, latSpan, lonSpan;
    };
    // Spans are the distance between the points times 1.3. From 170 to -170 the plain difference
    // is 340°, so the shorter 20° counts and gives 26. In the last row 220° becomes 140°, giving
    // 182, and the plain mean of 10° moves to the opposite side at -170°.
    const Case cases[] = {
        {{10, 170}, GeoCoordinate{-10, -170}, 0, 180, 26, 26},       // over the 180° meridian
        {{10, -170}, GeoCoordinate{-10, 170}, 0, 180, 26, 26},
        {{51, 7}, GeoCoordinate{41, -74}, 46, -33.5, 13, 105.3},     // the plain case
        {{40, 100}, std::nullopt, 20, 50, 52, 130},                  // no DX pin: 0°, 0°
        {{0, -100}, GeoCoordinate{0, 120}, 0, -170, 0, 182},         // 220° apart: centre moves by 180°
    };
    for (const Case &c : cases) {
        const GeoRegion r = zoomOutRegion(c.own, c.other);
        EXPECT_NEAR(r.center.latitude, c.centreLat, 1e-9);
        // 180 and -180 are the same meridian, so either sign is accepted.
        EXPECT_NEAR(std::abs(r.center.longitude), std::abs(c.centreLon), 1e-9);
        EXPECT_NEAR(r.latitudeDelta, c.latSpan, 1e-9);
        EXPECT_NEAR(r.longitudeDelta, c.lonSpan, 1e-9);
    }
}

TEST(MapWindowLogic, ClickSubtitleFollowsTheUnits)
{
    struct Case {
        qint64 units;
        const char *text;
    };
    // The distance goes in as kilometres: 1852 / 1.852 = 1000 nautical miles, and 1852 × 0.6214
    // rounds to 1151 miles. Any unit index outside 0 to 2 tried here drops the distance and keeps
    // the bearing. The sign after the bearing is U+00BA, not the degree sign U+00B0, and the match
    // is exact.
    const Case cases[] = {
        {0, "  1852 km  45\u00BA"},
        {1, "  1000 nm  45\u00BA"},
        {2, "  1151 miles  45\u00BA"},
        {3, "  45\u00BA"},
        {-1, "  45\u00BA"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clickSubtitle(1852.0, 45, c.units), QString::fromUtf8(c.text)) << c.units;
}

TEST(MapWindowLogic, CallbookResults)
{
    const QVariantMap at{{QStringLiteral("latitude"), 51.5}, {QStringLiteral("longitude"), 7.25}};
    // Three entries, position, locator and call, make a station. The locator comes back in upper
    // case.
    const DxLocation station = parseDxLocation(QVariantList{at, QStringLiteral("jo31nf"), QStringLiteral("DL2XYZ")});
    EXPECT_EQ(station.kind, DxLocation::Kind::Station);
    EXPECT_EQ(station.locator, QStringLiteral("JO31NF"));
    EXPECT_EQ(station.call, QStringLiteral("DL2XYZ"));
    EXPECT_DOUBLE_EQ(station.location.longitude, 7.25);

    // Two entries, position and name, make an entity. The position may also be a point, with
    // longitude as x and latitude as y, so -74.0 comes first.
    const DxLocation entity = parseDxLocation(QVariantList{QPointF(-74.0, 40.7), QStringLiteral("United States")});
    EXPECT_EQ(entity.kind, DxLocation::Kind::Entity);
    EXPECT_EQ(entity.entity, QStringLiteral("United States"));
    EXPECT_DOUBLE_EQ(entity.location.latitude, 40.7);

    // Near misses that must end as Other: no list at all, one or four entries, a first entry that
    // is no position, and a latitude beyond 90°.
    const QVariant others[] = {
        QVariant(),
        QVariant(QStringLiteral("JO31")),
        QVariantList{at},
        QVariantList{at, QStringLiteral("JO31"), QStringLiteral("X"), QStringLiteral("Y")},
        QVariantList{QStringLiteral("nowhere"), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")},
        QVariantList{QVariantMap{{QStringLiteral("latitude"), 95.0}, {QStringLiteral("longitude"), 0.0}},
                     QStringLiteral("Nowhere")},
        QVariantList{at, QStringLiteral("JO3"), QStringLiteral("DL2XYZ")},  // locator too short
    };
    for (const QVariant &v : others)
        EXPECT_EQ(parseDxLocation(v).kind, DxLocation::Kind::Other) << v.toString().toStdString();
}

TEST(MapWindowLogic, FixedEntityLabelPositions)
{
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(295)->latitude, 41.903);
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(246)->longitude, 12.48);
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(278)->latitude, 43.945);
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(260)->longitude, 7.421354);
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(225)->latitude, 40.235);
    EXPECT_DOUBLE_EQ(fixedEntityLabelPosition(32)->longitude, -2.945833);
    // A number without a fixed position gives an empty optional, not 0°, 0°, so callers have to
    // test the result before using it.
    EXPECT_FALSE(fixedEntityLabelPosition(230).has_value());
}
