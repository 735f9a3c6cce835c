// The map view: regions and zoom, points and coordinates over the 180°
// meridian, hit-testing, the base map, and the click rule of MyMapView.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "maps/MapAnnotation.h"
#include "maps/ui/MyMapView.h"

using namespace tvk;
using namespace tvk::platform;

namespace {

struct Sized {
    Sized()
    {
        view.resize(800, 500);
        view.show();
    }
    maps::MyMapView view;
};

} // namespace

TEST(GeoMapView, SetRegionFitsBothSpans)
{
    Sized s;
    struct Case {
        GeoRegion wanted;
    };
    for (const GeoRegion wanted : {GeoRegion{{51.5, 7.0}, 2.0, 2.0}, GeoRegion{{51.2, 7.1}, 0.2, 0.2},
                                   GeoRegion{{0, 0}, 15, 15}, GeoRegion{{-33.9, 151.2}, 40, 5}}) {
        s.view.setRegion(wanted);
        const GeoRegion r = s.view.region();
        EXPECT_NEAR(r.center.latitude, wanted.center.latitude, 1e-6);
        EXPECT_NEAR(r.center.longitude, wanted.center.longitude, 1e-6);
        // The whole wanted region is in view, and it touches the view's edges
        // in one direction: the fit is tight.
        const double n = wanted.center.latitude + wanted.latitudeDelta / 2;
        const double so = wanted.center.latitude - wanted.latitudeDelta / 2;
        const double we = wanted.center.longitude - wanted.longitudeDelta / 2;
        const double ea = wanted.center.longitude + wanted.longitudeDelta / 2;
        const QPointF nw = s.view.pointForCoordinate({n, we}), se = s.view.pointForCoordinate({so, ea});
        EXPECT_GE(nw.x(), -1e-6);
        EXPECT_GE(nw.y(), -1e-6);
        EXPECT_LE(se.x(), 800 + 1e-6);
        EXPECT_LE(se.y(), 500 + 1e-6);
        EXPECT_TRUE(std::abs(nw.x()) < 1e-6 || std::abs(nw.y()) < 1e-6 || std::abs(se.y() - 500) < 1e-6);
        // The zoom level is the one of the visible longitude span.
        EXPECT_NEAR(s.view.zoomLevel(), geo::zoomForLongitudeSpan(r.longitudeDelta, 800), 1e-9);
    }
    // Far out the world still fills the view's height; far in stops at level 20.
    s.view.setRegion({{0, 0}, 170, 360});
    EXPECT_NEAR(s.view.zoomLevel(), s.view.minimumZoomLevel(), 1e-9);
    s.view.setRegion({{0, 0}, 1e-9, 1e-9});
    EXPECT_DOUBLE_EQ(s.view.zoomLevel(), GeoMapView::kMaximumZoomLevel);
    // Nonsense leaves the view where it was.
    s.view.setRegion({{NAN, 0}, 1, 1});
    EXPECT_DOUBLE_EQ(s.view.zoomLevel(), GeoMapView::kMaximumZoomLevel);
}

TEST(GeoMapView, PointsAndCoordinatesAcrossTheAntimeridian)
{
    Sized s;
    s.view.setRegion({{0, 180}, 26, 26});
    const QPointF mid(400, 250);
    EXPECT_NEAR(s.view.coordinateForPoint(mid).latitude, 0.0, 1e-6);
    EXPECT_NEAR(std::abs(s.view.coordinateForPoint(mid).longitude), 180.0, 1e-6);
    // 170° E lies left of the centre and 170° W right of it, on the same copy of the world.
    const QPointF east = s.view.pointForCoordinate({0, 170}), west = s.view.pointForCoordinate({0, -170});
    EXPECT_LT(east.x(), 400);
    EXPECT_GT(west.x(), 400);
    EXPECT_NEAR(west.x() - east.x(), 20.0 / s.view.region().longitudeDelta * 800, 1e-6);
    for (const GeoCoordinate c : {GeoCoordinate{5, 175}, GeoCoordinate{-8, -171.5}, GeoCoordinate{0.5, 179.9}}) {
        const GeoCoordinate back = s.view.coordinateForPoint(s.view.pointForCoordinate(c));
        EXPECT_NEAR(back.latitude, c.latitude, 1e-6);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-6);
    }
}

TEST(GeoMapView, HitTestingFindsPinsAndLabels)
{
    Sized s;
    s.view.setRegion({{50, 10}, 20, 20});
    auto pin = maps::MapAnnotation::initWithTitle(QStringLiteral("DL1ABC"), QString(), {50, 10});
    auto label = maps::MapAnnotation::initWithLabel(QStringLiteral("DL"), {45, 5});
    s.view.addAnnotation(pin);
    s.view.addAnnotation(label);
    s.view.addAnnotation(pin);  // twice: shown once
    EXPECT_EQ(s.view.annotations().size(), 2);

    // The default delegate draws everything as pins; the window's delegate makes labels.
    const QPointF tip = s.view.pointForCoordinate({50, 10});
    EXPECT_EQ(s.view.annotationAt(tip + QPointF(0, -20)), pin);
    EXPECT_EQ(s.view.annotationAt(tip + QPointF(40, 40)), nullptr);

    s.view.selectAnnotation(pin);
    EXPECT_EQ(s.view.selectedAnnotation(), pin);
    s.view.removeAnnotation(pin);
    EXPECT_EQ(s.view.selectedAnnotation(), nullptr);
    EXPECT_EQ(s.view.annotations().size(), 1);
}

namespace {

// Draws map labels as the map windows do.
struct LabelsAsWindowsDrawThem : GeoMapViewDelegate {
    GeoAnnotationStyle styleForAnnotation(GeoMapView *, const GeoAnnotation &a) override
    {
        return maps::annotationStyle(a);
    }
};

} // namespace

TEST(GeoMapView, CrowdedLabelsAreLeftOutRatherThanDrawnOverEachOther)
{
    LabelsAsWindowsDrawThem delegate;  // outlives the view
    Sized s;
    s.view.setDelegate(&delegate);
    s.view.setRegion({{50, 10}, 20, 20});
    const struct {
        const char *text;
        GeoCoordinate at;
        bool shown;
    } cases[] = {
        {"DL", {50, 10}, true},
        {"OE", {50, 10.1}, false},  // on top of DL: left out
        {"F", {46, 2}, true},       // room of its own
        {"HB", {50.05, 5}, true},   // its text ends just before DL begins
        {"OK", {49.9, 10.5}, false},
    };
    QList<GeoAnnotationPtr> labels;
    for (const auto &c : cases) {
        labels << maps::MapAnnotation::initWithLabel(QString::fromLatin1(c.text), {c.at.latitude, c.at.longitude});
        s.view.addAnnotation(labels.last());
    }
    const QList<GeoMapView::ShownLabel> shown = s.view.shownLabels();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const bool drawn = std::any_of(shown.cbegin(), shown.cend(),
                                       [&](const GeoMapView::ShownLabel &l) { return l.annotation == labels[i]; });
        EXPECT_EQ(drawn, cases[i].shown) << cases[i].text;
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].box.intersects(shown[j].box)) << i << " and " << j;
    // A label left out cannot be clicked; the one drawn there can.
    const QPointF dl = s.view.pointForCoordinate({50, 10}) + QPointF(2, 2);
    EXPECT_EQ(s.view.annotationAt(dl), labels[0]);

    // Room made by zooming in brings the crowded ones back.
    s.view.setRegion({{50, 10}, 0.5, 0.5});
    EXPECT_EQ(s.view.shownLabels().size(), 3);  // DL, OE and OK; F and HB are out of view
}

TEST(GeoMapView, DrawsTheShippedBaseMap)
{
    Sized s;
    s.view.setRegion({{20, 0}, 60, 100});
    const QImage img = s.view.grab().toImage();
    // Sahara (land) and the middle of the Atlantic (sea) differ in colour.
    const QColor land = img.pixelColor(s.view.pointForCoordinate({23, 10}).toPoint());
    const QColor sea = img.pixelColor(s.view.pointForCoordinate({25, -40}).toPoint());
    EXPECT_NE(land, sea);
    EXPECT_GT(sea.blue(), sea.red());
    EXPECT_GT(land.red(), land.blue());
}

namespace {

struct Recorder : QObject, maps::ClickMapDelegate {
    void mapClicked(maps::MyMapView *, const GeoCoordinate &c) override { clicks << c; }
    QList<GeoCoordinate> clicks;
};

} // namespace

TEST(MyMapView, ClickIsAPressHeldBetweenATenthAndThreeQuartersOfASecond)
{
    Sized s;
    s.view.setRegion({{50, 10}, 20, 20});
    double now = 0.0;
    s.view.setClock([&now] { return now; });
    Recorder recorder;
    s.view.setClickDelegate(&recorder);
    struct Case {
        double held;
        int clicks;
        Qt::MouseButton button = Qt::LeftButton;
    };
    const QPoint at(300, 200);
    for (const Case c : {Case{0.05, 0}, Case{0.1, 0}, Case{0.3, 1}, Case{0.75, 0}, Case{2.0, 0},
                         Case{0.3, 0, Qt::RightButton}}) {
        recorder.clicks.clear();
        now = 0.0;
        QTest::mousePress(&s.view, c.button, {}, at);
        now += c.held;
        QTest::mouseRelease(&s.view, c.button, {}, at);
        ASSERT_EQ(recorder.clicks.size(), c.clicks) << c.held << " button " << int(c.button);
    }
    // The 0.3 s press reported the coordinate under the pointer.
    recorder.clicks.clear();
    QTest::mousePress(&s.view, Qt::LeftButton, {}, at);
    now += 0.3;
    QTest::mouseRelease(&s.view, Qt::LeftButton, {}, at);
    ASSERT_EQ(recorder.clicks.size(), 1);
    const GeoCoordinate expected = s.view.coordinateForPoint(at);
    EXPECT_NEAR(recorder.clicks[0].latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(recorder.clicks[0].longitude, expected.longitude, 1e-9);
}

TEST(MyMapView, ClickWithoutDelegateDoesNothing)
{
    Sized s;
    double now = 0.0;
    s.view.setClock([&now] { return now; });
    auto press = [&] {
        QTest::mousePress(&s.view, Qt::LeftButton, {}, QPoint(100, 100));
        now += 0.3;
        QTest::mouseRelease(&s.view, Qt::LeftButton, {}, QPoint(100, 100));
    };
    press();  // never set
    auto *gone = new Recorder;
    s.view.setClickDelegate(gone);
    delete gone;  // released: the view forgets it
    EXPECT_EQ(s.view.clickDelegate(), nullptr);
    press();
}
