// The map window on a logbook with own call DL1ABC and locator JO31NF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "MapTestSupport.h"
#include "common/MyCommonFucs.h"
#include "maps/LocatorGrid.h"
#include "maps/MapWindowServices.h"
#include "maps/ui/StationMapPanel.h"
#include "maps/ui/WinMap_Controller.h"
#include "platform/NotificationCenter.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::maps;
using platform::GeoCoordinate;

namespace {

struct WinMapFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(book.ok);
        auto &d = platform::UserDefaults::standard();
        d.setInteger(QStringLiteral("UnitsIndex"), 0);
        d.setBool(QStringLiteral("WinMapShowGrid"), false);
        d.setBool(QStringLiteral("WinMapNoAutoZoom"), false);
        d.setInteger(QStringLiteral("MapType_Map"), 0);
    }
    void TearDown() override { MapWindowServices::shared().ownAreas = nullptr; }

    std::unique_ptr<WinMap_Controller> open()
    {
        auto w = std::make_unique<WinMap_Controller>();
        w->resize(1000, 640);
        w->show();
        test::ownStationArrived();
        return w;
    }
    static QList<MapAnnotationPtr> pins(const WinMap_Controller &w)
    {
        QList<MapAnnotationPtr> out;
        for (const auto &a : w.mapView->annotations()) {
            auto m = std::dynamic_pointer_cast<MapAnnotation>(a);
            if (m && !m->label())
                out << m;
        }
        return out;
    }
    static int labelCount(const WinMap_Controller &w)
    {
        return int(w.mapView->annotations().size()) - int(pins(w).size());
    }
    static QList<platform::GeoPolylinePtr> outlines(const WinMap_Controller &w)
    {
        QList<platform::GeoPolylinePtr> out;
        for (const auto &o : w.mapView->overlays())
            if (o->title() == QStringLiteral("Grid"))
                out << o;
        return out;
    }
    static void post(const QString &name, const QVariant &object)
    {
        platform::NotificationCenter::defaultCenter().post(name, object);
    }
    static QVariantMap at(double lat, double lon)
    {
        return {{QStringLiteral("latitude"), lat}, {QStringLiteral("longitude"), lon}};
    }

    test::MapLogbook book;
};

} // namespace

TEST_F(WinMapFixture, SetUpShowsHomePinEntityLabelsAndOwnAreas)
{
    MapWindowServices::shared().ownAreas = [] {
        return QList<OwnAreaLabel>{{QStringLiteral("Ruhr"), QStringLiteral("JO31")}};
    };
    auto w = open();
    EXPECT_EQ(w->myCallsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(w->myLocator, QStringLiteral("JO31NF"));
    const auto p = pins(*w);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0]->title(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(p[0]->subtitle(), QStringLiteral("JO31NF"));
    EXPECT_EQ(p[0]->tintColor(), MapAnnotation::systemGreen());
    EXPECT_NEAR(p[0]->coordinate().latitude, common::MyCommonFucs::getLatFrom8(QStringLiteral("JO31NF")), 1e-9);

    // Entity prefixes in red, Vatican at its fixed place, own areas in purple.
    int red = 0;
    bool vatican = false, ownArea = false;
    for (const auto &a : w->mapView->annotations()) {
        auto m = std::dynamic_pointer_cast<MapAnnotation>(a);
        if (!m->label())
            continue;
        if (m->label()->textColor.rgb() == MapAnnotation::systemRed().rgb())
            ++red;
        if (m->label()->stringValue == QStringLiteral("HV"))
            vatican = std::abs(m->coordinate().latitude - 41.903) < 1e-9 && m->subtitle().isEmpty();
        if (m->label()->stringValue == QStringLiteral("Ruhr"))
            ownArea = m->label()->textColor.rgb() == MapAnnotation::systemPurple().rgb();
    }
    EXPECT_GT(red, 300);
    EXPECT_TRUE(vatican);
    EXPECT_TRUE(ownArea);
    EXPECT_TRUE(w->mapView->showsScale());
}

TEST_F(WinMapFixture, CallbookResultWithLocator)
{
    struct Case {
        const char *locator;
        double south, west, north, east, span;
    };
    const Case cases[] = {
        {"JO31", 51.0, 6.0, 52.0, 8.0, 2.0},
        {"JO31NF", 51.0 + 5 / 24.0, 7.0 + 1 / 12.0, 51.0 + 6 / 24.0, 7.0 + 2 / 12.0, 0.2},
        {"JO31NF55", 51.0 + 5 / 24.0, 7.0 + 1 / 12.0, 51.0 + 6 / 24.0, 7.0 + 2 / 12.0, 0.2},
    };
    auto w = open();
    for (const Case &c : cases) {
        const QString loc = QString::fromLatin1(c.locator);
        post(notif::NewDxLocationSet, QVariantList{at(51.3, 7.1), loc, QStringLiteral("DL2XYZ")});
        ASSERT_TRUE(w->dxAnnotationInMap) << c.locator;
        EXPECT_EQ(w->dxAnnotationInMap->title(), QStringLiteral("DL2XYZ"));
        EXPECT_EQ(w->dxAnnotationInMap->subtitle(), loc);
        EXPECT_EQ(w->dxAnnotationInMap->tintColor(), MapAnnotation::systemRed());
        EXPECT_EQ(w->textLocator->text(), loc);
        const auto o = outlines(*w);
        ASSERT_EQ(o.size(), 1) << c.locator;
        EXPECT_NEAR(o[0]->points()[0].latitude, c.south, 1e-9);
        EXPECT_NEAR(o[0]->points()[0].longitude, c.west, 1e-9);
        EXPECT_NEAR(o[0]->points()[2].latitude, c.north, 1e-9);
        EXPECT_NEAR(o[0]->points()[2].longitude, c.east, 1e-9);
        // Zoomed to the outline's middle with about the outline's span.
        const platform::GeoRegion r = w->mapView->region();
        EXPECT_NEAR(r.center.latitude, (c.south + c.north) / 2, 1e-6);
        EXPECT_NEAR(r.center.longitude, (c.west + c.east) / 2, 1e-6);
        EXPECT_GE(std::min(r.latitudeDelta, r.longitudeDelta), c.span * 0.999);
        EXPECT_LT(std::min(r.latitudeDelta, r.longitudeDelta), c.span * 1.05);
        // One great-circle path from home to the station.
        ASSERT_TRUE(w->pathLine);
        EXPECT_TRUE(w->pathLine->isGeodesic());
        EXPECT_TRUE(w->mapView->containsOverlay(w->pathLine));
        EXPECT_EQ(w->mapView->overlays().size(), 2);
        EXPECT_EQ(pins(*w).size(), 2);
    }
}

TEST_F(WinMapFixture, CallbookResultWithoutAutoZoomKeepsTheSpan)
{
    auto w = open();
    w->mapView->setRegion({{20, 0}, 30, 30});
    w->checkNoZoom->setChecked(true);
    const double before = w->mapView->region().longitudeDelta;
    post(notif::C_NewDxLocationSet, QVariantList{at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")});
    EXPECT_NEAR(w->mapView->region().longitudeDelta, before, 1e-6);
    EXPECT_NEAR(w->mapView->centerCoordinate().latitude, 51.5, 1e-6);
    EXPECT_NEAR(w->mapView->centerCoordinate().longitude, 7.0, 1e-6);
}

TEST_F(WinMapFixture, CallbookResultOfAnEntity)
{
    auto w = open();
    post(notif::NewDxLocationSet, QVariantList{at(40.0, -100.0), QStringLiteral("United States")});
    ASSERT_TRUE(w->dxAnnotationInMap);
    EXPECT_EQ(w->dxAnnotationInMap->title(), QStringLiteral("United States"));
    EXPECT_TRUE(w->dxAnnotationInMap->subtitle().isEmpty());
    EXPECT_EQ(w->dxAnnotationInMap->tintColor(), MapAnnotation::systemPurple());
    EXPECT_TRUE(outlines(*w).isEmpty());
    EXPECT_TRUE(w->pathLine);
    const platform::GeoRegion r = w->mapView->region();
    EXPECT_GE(std::min(r.latitudeDelta, r.longitudeDelta), 15.0);
    EXPECT_LT(std::min(r.latitudeDelta, r.longitudeDelta), 18.0);

    // A list of another length removes the pin, keeps the path and the field.
    w->textLocator->setText(QStringLiteral("FN31"));
    const auto path = w->pathLine;
    post(notif::NewDxLocationSet, QVariantList{at(1, 1)});
    EXPECT_FALSE(w->dxAnnotationInMap);
    EXPECT_EQ(pins(*w).size(), 1);
    EXPECT_TRUE(w->mapView->containsOverlay(path));
    EXPECT_EQ(w->textLocator->text(), QStringLiteral("FN31"));
    // Something that is no list is ignored.
    post(notif::NewDxLocationSet, QStringLiteral("JO31"));
    EXPECT_TRUE(w->mapView->containsOverlay(path));
}

TEST_F(WinMapFixture, TypedLocator)
{
    auto w = open();
    for (const char *ignored : {"", "JO3", "XX99", "JO31NF5Z"}) {
        w->textLocator->setText(QString::fromLatin1(ignored));
        w->controlTextDidEndEditing();
        EXPECT_FALSE(w->dxAnnotationInMap) << ignored;
        EXPECT_EQ(w->textLocator->text(), QString::fromLatin1(ignored));
    }
    w->textLocator->setText(QStringLiteral("jo31nf55"));
    w->controlTextDidEndEditing();
    ASSERT_TRUE(w->dxAnnotationInMap);
    EXPECT_TRUE(w->dxAnnotationInMap->title().isEmpty());
    EXPECT_EQ(w->dxAnnotationInMap->subtitle(), QStringLiteral("JO31NF55"));
    EXPECT_NEAR(w->dxAnnotationInMap->coordinate().latitude, common::MyCommonFucs::getLatFrom8("JO31NF55"), 1e-9);
    ASSERT_EQ(outlines(*w).size(), 1);
    EXPECT_NEAR(std::min(w->mapView->region().latitudeDelta, w->mapView->region().longitudeDelta), 0.2, 0.01);
    EXPECT_TRUE(w->pathLine);
}

TEST_F(WinMapFixture, ClickGivesLocatorDistanceAndBearing)
{
    struct Case {
        qint64 units;
        const char *unit;
    };
    for (const Case c : {Case{0, " km"}, Case{1, " nm"}, Case{2, " miles"}, Case{3, nullptr}}) {
        platform::UserDefaults::standard().setInteger(QStringLiteral("UnitsIndex"), c.units);
        auto w = open();
        const platform::GeoRegion before = w->mapView->region();
        const GeoCoordinate where{40.75, -73.99};
        w->mapClicked(w->mapView, where);
        ASSERT_TRUE(w->dxAnnotationInMap);
        const QString loc8 = common::MyCommonFucs::getLocator8({where.latitude, where.longitude}).left(8);
        EXPECT_EQ(w->dxAnnotationInMap->title(), loc8);
        EXPECT_EQ(loc8.size(), 8);
        EXPECT_EQ(w->dxAnnotationInMap->tintColor(), MapAnnotation::systemPurple());
        const QString sub = w->dxAnnotationInMap->subtitle();
        const qint64 bearing = common::MyCommonFucs::getBearingFrom8WithLoc1("JO31NF", loc8.left(6));
        EXPECT_TRUE(sub.endsWith(QStringLiteral("  %1\u00BA").arg(bearing))) << sub.toStdString();
        if (c.unit)
            EXPECT_TRUE(sub.contains(QString::fromLatin1(c.unit))) << sub.toStdString();
        else
            EXPECT_EQ(sub, QStringLiteral("  %1\u00BA").arg(bearing));
        // Subsquare and square outlined; the map did not move.
        EXPECT_EQ(outlines(*w).size(), 2);
        EXPECT_TRUE(w->pathLine);
        EXPECT_NEAR(w->mapView->region().center.longitude, before.center.longitude, 1e-9);
    }
}

TEST_F(WinMapFixture, ShowStationsReplacesThePreviousPins)
{
    auto w = open();
    const platform::GeoRegion before = w->mapView->region();
    w->showStations({logbook::PairClass::initWithValue(QStringLiteral("FN31PR"), QStringLiteral("W1AW")),
                     logbook::PairClass::initWithValue(QStringLiteral("PM95"), QStringLiteral("JA1XYZ"))});
    ASSERT_EQ(w->stationAnnotations.size(), 2);
    EXPECT_EQ(w->stationAnnotations[0]->title(), QStringLiteral("W1AW"));
    EXPECT_EQ(w->stationAnnotations[0]->subtitle(), QStringLiteral("FN31PR"));
    EXPECT_EQ(w->stationAnnotations[1]->tintColor(), MapAnnotation::systemPurple());
    EXPECT_NEAR(w->stationAnnotations[1]->coordinate().latitude, common::MyCommonFucs::getLatFrom8("PM95"), 1e-9);
    EXPECT_EQ(pins(*w).size(), 3);

    w->showStations({logbook::PairClass::initWithValue(QStringLiteral("IO91"), QStringLiteral("Ireland"))});
    ASSERT_EQ(pins(*w).size(), 2);
    EXPECT_EQ(w->stationAnnotations.size(), 1);
    EXPECT_TRUE(w->mapView->containsAnnotation(w->stationAnnotations[0]));
    EXPECT_NEAR(w->mapView->region().center.latitude, before.center.latitude, 1e-9);
}

TEST_F(WinMapFixture, ZoomOutShowsHomeAndDxAcrossTheAntimeridian)
{
    test::MapLogbook pacific(QStringLiteral("ZL1ABC"), QStringLiteral("RF70"));  // 39.5° S, 175° E
    auto w = open();
    w->mapClicked(w->mapView, {-40.0, -170.0});
    w->buttonZoomOutPushed();
    // 15° apart over the meridian: centred at 177.5° W, not over half the world.
    const platform::GeoRegion r = w->mapView->region();
    EXPECT_NEAR(r.center.longitude, -177.5, 0.05);
    EXPECT_GE(r.longitudeDelta, 15 * 1.3 - 1e-6);
    EXPECT_LT(r.longitudeDelta, 40.0);
}

// A logbook without a usable own locator has no home: no home pin, no path
// from 0° N 0° E, no distance or bearing, and zoom-out shows the whole map.
TEST_F(WinMapFixture, WithoutAnOwnLocatorThereIsNoHomeNoPathNoDistance)
{
    for (const char *own : {"", "JO3", "XX99"}) {
        SCOPED_TRACE(own);
        test::MapLogbook fresh(QStringLiteral("DL1ABC"), QString::fromLatin1(own));
        auto w = open();
        EXPECT_TRUE(pins(*w).isEmpty());

        post(notif::NewDxLocationSet, QVariantList{at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")});
        ASSERT_TRUE(w->dxAnnotationInMap);
        EXPECT_EQ(outlines(*w).size(), 1);
        EXPECT_FALSE(w->pathLine);
        EXPECT_EQ(w->mapView->overlays().size(), 1);
        post(notif::NewDxLocationSet, QVariantList{at(40.0, -100.0), QStringLiteral("United States")});
        EXPECT_FALSE(w->pathLine);
        EXPECT_TRUE(w->mapView->overlays().isEmpty());

        w->textLocator->setText(QStringLiteral("FN31"));
        w->controlTextDidEndEditing();
        EXPECT_FALSE(w->pathLine);

        w->mapClicked(w->mapView, {40.75, -73.99});
        ASSERT_TRUE(w->dxAnnotationInMap);
        EXPECT_TRUE(w->dxAnnotationInMap->subtitle().isEmpty()) << w->dxAnnotationInMap->subtitle().toStdString();
        EXPECT_FALSE(w->pathLine);

        w->buttonZoomOutPushed();
        EXPECT_GT(w->mapView->region().longitudeDelta, 180.0);
    }
}

// The entry windows' station map: no own pin and no path until the own
// locator names a place; then both, from there.
TEST(StationMap, OwnPinAndPathOnlyFromAKnownOwnLocator)
{
    StationMapPanel panel(StationMapSettings::loggingWindow());
    panel.resize(400, 300);
    const QVariantList station{WinMapFixture::at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")};
    const QVariantList country{WinMapFixture::at(40.0, -100.0), QStringLiteral("United States")};
    for (const char *own : {"", "JO3"}) {
        SCOPED_TRACE(own);
        panel.setOwnStation(QStringLiteral("DL1ABC"), QString::fromLatin1(own));
        EXPECT_FALSE(panel.ownAnnotation);
        for (const QVariantList &dx : {station, country}) {
            panel.newDxLocationSet(dx);
            ASSERT_TRUE(panel.dxAnnotation);
            EXPECT_FALSE(panel.pathLine);
        }
        panel.zoomOutMap();
        EXPECT_GT(panel.mapView->region().longitudeDelta, 180.0);
    }
    panel.setOwnStation(QStringLiteral("DL1ABC"), QStringLiteral("jo62qm"));
    ASSERT_TRUE(panel.ownAnnotation);
    EXPECT_NEAR(panel.ownAnnotation->coordinate().latitude, common::MyCommonFucs::getLatFrom8("JO62QM"), 1e-9);
    panel.newDxLocationSet(station);
    ASSERT_TRUE(panel.pathLine);
    EXPECT_NEAR(panel.pathLine->points().first().longitude, common::MyCommonFucs::getLonFrom8("JO62QM"), 1e-9);
}

TEST_F(WinMapFixture, ClearFieldsLeavesHomeLabelsAndGrid)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), true);
    auto w = open();
    auto entityLabels = [&] {
        int n = 0;
        for (const auto &a : w->mapView->annotations())
            if (auto m = std::dynamic_pointer_cast<MapAnnotation>(a); m->label() && m->label()->font.pixelSize() == 14)
                ++n;
        return n;
    };
    const int labels = entityLabels();
    w->showStations({logbook::PairClass::initWithValue(QStringLiteral("FN31PR"), QStringLiteral("W1AW"))});
    post(notif::NewDxLocationSet, QVariantList{at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")});
    w->menuLogClearFields();
    EXPECT_EQ(pins(*w).size(), 1);
    EXPECT_EQ(entityLabels(), labels);
    EXPECT_TRUE(w->mapView->containsAnnotation(w->fullGridLocatorAnnotationArray.first()));
    EXPECT_FALSE(w->pathLine);
    EXPECT_TRUE(outlines(*w).isEmpty());
    EXPECT_TRUE(w->textLocator->text().isEmpty());
    EXPECT_FALSE(w->mapView->overlays().isEmpty());  // the grid lines
}

TEST_F(WinMapFixture, SettingsChangeLeavesOnlyTheHomePin)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), true);
    auto w = open();
    post(notif::NewDxLocationSet, QVariantList{at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")});
    platform::UserDefaults::standard().setInteger(QStringLiteral("UnitsIndex"), 2);
    post(notif::MinorPrefsHaveChanged, QVariant());
    test::ownStationArrived();
    EXPECT_EQ(w->unitsIndex, 2);
    EXPECT_EQ(w->mapView->annotations().size(), 1);
    EXPECT_EQ(pins(*w).first()->title(), QStringLiteral("DL1ABC"));
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    // The grid comes back at the next grid drawing, the entity labels do not.
    w->drawGridOnly();
    w->drawGrid();
    EXPECT_TRUE(w->showFullGrid);  // zoomed to JO31 by the call-book result
    EXPECT_EQ(w->mapView->overlays().size(), 359);
    EXPECT_EQ(labelCount(*w), w->fullGridLocatorAnnotationArray.size());
}

TEST_F(WinMapFixture, AfterASettingsChangeZoomingAmongTheFieldsBringsNamesOnlyWithTheirLines)
{
    // As after a logbook switch: everything is off the map, and the operator
    // zooms in and out while the fields stay the grid in use.
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), true);
    auto w = open();
    w->mapView->setRegion({{20, 0}, 120, 300});
    ASSERT_FALSE(w->showFullGrid);
    post(notif::MinorPrefsHaveChanged, QVariant());
    test::ownStationArrived();
    ASSERT_TRUE(w->mapView->overlays().isEmpty());
    for (double span : {200.0, 100.0, 60.0, 300.0}) {
        w->mapView->setRegion({{20, 0}, span / 2, span});
        ASSERT_FALSE(w->showFullGrid) << span;
        const bool namesShown = std::any_of(
            w->midGridLocatorAnnotationArray.cbegin(), w->midGridLocatorAnnotationArray.cend(),
            [&](const MapAnnotationPtr &a) { return w->mapView->containsAnnotation(a); });
        if (namesShown) {
            EXPECT_EQ(w->mapView->overlays().size(), 37) << "field names without their lines at a span of " << span;
        }
    }
}

TEST_F(WinMapFixture, GridSwitchesBetweenFieldsAndSquaresAtLevelFour)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), true);
    auto w = open();
    const int entityLabels = labelCount(*w) - 324;
    EXPECT_FALSE(w->showFullGrid);
    EXPECT_EQ(w->mapView->overlays().size(), 37);

    w->mapView->setRegion({{51.5, 7.5}, 2.4, 4.6});
    EXPECT_GT(w->zoom, 4.0);
    EXPECT_TRUE(w->showFullGrid);
    EXPECT_EQ(w->mapView->overlays().size(), 359);
    EXPECT_TRUE(w->midGridLocatorAnnotationArray.isEmpty() || !w->mapView->containsAnnotation(w->midGridLocatorAnnotationArray[0]));
    QStringList names;
    for (const auto &a : w->fullGridLocatorAnnotationArray)
        names << a->label()->stringValue;
    EXPECT_TRUE(names.contains(QStringLiteral("JO31")));
    EXPECT_EQ(labelCount(*w), entityLabels + names.size());
    // Panning at this level renames the squares in view.
    w->mapView->setCenterCoordinate({40.7, -74.0});
    names.clear();
    for (const auto &a : w->fullGridLocatorAnnotationArray)
        names << a->label()->stringValue;
    EXPECT_TRUE(names.contains(QStringLiteral("FN20")));
    EXPECT_FALSE(names.contains(QStringLiteral("JO31")));

    w->mapView->setRegion({{20, 0}, 120, 300});
    EXPECT_FALSE(w->showFullGrid);
    EXPECT_EQ(w->mapView->overlays().size(), 37);
    EXPECT_EQ(labelCount(*w), entityLabels + 324);
}

TEST_F(WinMapFixture, GridCheckBox)
{
    auto w = open();
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    w->mapView->setRegion({{51.5, 7.5}, 2.4, 4.6});  // panning and zooming draw nothing
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    EXPECT_TRUE(w->showFullGrid);

    w->checkShowGrid->setChecked(true);
    w->checkShowGridChanged();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("WinMapShowGrid")));
    EXPECT_EQ(w->mapView->overlays().size(), 359);  // at once, for the current level
    EXPECT_FALSE(w->fullGridLocatorAnnotationArray.isEmpty());

    w->checkShowGrid->setChecked(false);
    w->checkShowGridChanged();
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    EXPECT_FALSE(w->mapView->containsAnnotation(w->fullGridLocatorAnnotationArray[0]));
    EXPECT_EQ(w->fullGridOverlayArray.size(), 359);  // kept for next time
}

TEST_F(WinMapFixture, MapTypeAndAppearanceRedrawTheGridInTheirColours)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("WinMapShowGrid"), true);
    auto w = open();
    auto nameColour = [&] { return w->midGridLocatorAnnotationArray.first()->label()->textColor; };
    const bool light = w->isLightAppearance();
    EXPECT_EQ(nameColour(), grid::gridColors(light, 0).names);

    w->popMapType->setCurrentIndex(1);
    w->popMapModeChanged();
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("MapType_Map")), 1);
    EXPECT_EQ(w->mapView->mapType(), 1);
    EXPECT_EQ(nameColour(), QColor(255, 255, 255, 128));
    EXPECT_EQ(w->mapView->overlays().size(), 37);
    w->popMapType->setCurrentIndex(0);
    w->popMapModeChanged();

    // The other appearance: the grid goes at once and returns half a second later.
    const QPalette old = QApplication::palette();
    QPalette other = old;
    other.setColor(QPalette::Window, light ? QColor(30, 30, 30) : QColor(240, 240, 240));
    QApplication::setPalette(other);
    EXPECT_TRUE(test::waitUntil([&] { return w->mapView->overlays().isEmpty(); }, 200));
    EXPECT_TRUE(test::waitUntil([&] { return w->mapView->overlays().size() == 37; }));
    EXPECT_EQ(nameColour(), grid::gridColors(!light, 0).names);
    QApplication::setPalette(old);
}

TEST_F(WinMapFixture, CloseAndEscapePostTheirNotifications)
{
    auto w = open();
    QObject *closed = nullptr;
    int aborts = 0;
    QObject owner;
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(&owner, notif::WindowClosed, [&](const QVariant &o) { closed = o.value<QObject *>(); });
    nc.addObserver(&owner, notif::AbortAllTransmissions, [&](const QVariant &) { ++aborts; });
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);
    w->close();
    EXPECT_EQ(closed, w.get());
    // Gone controllers no longer observe.
    w.reset();
    post(notif::NewDxLocationSet, QVariantList{at(51.3, 7.1), QStringLiteral("JO31"), QStringLiteral("DL2XYZ")});
}
