// The grayline, current-grayline, sun-times, solar and DXCC map windows,
// offscreen, and the DXCC map's state rules and clusters.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <QBuffer>
#include <QComboBox>
#include <QTimer>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "MapTestSupport.h"
#include "maps/DxccMapLogic.h"
#include "maps/GraylineMath.h"
#include "maps/SunTables.h"
#include "maps/ui/GrayLine_Controller.h"
#include "platform/Queues.h"
#include "maps/ui/GraylineImages.h"
#include "maps/ui/WinCurrentGrayline.h"
#include "maps/ui/WinSunTimes_Controller.h"
#include "maps/ui/WinSun_Controller.h"
#include "maps/ui/Win_Dxcc_Map_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ui/GeoMapView.h"
#include "services/ClublogTestServer.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::maps;

TEST(DxccMapRules, StateLettersFromInfoStrings)
{
    // Groups: all bands, 160 … 70cm, satellite; CW, data, phone and a space.
    QString info(60, QLatin1Char(' '));
    auto put = [&](int group, int mode, QChar c) { info[4 * group + mode] = c; };
    for (int g = 0; g < 15; ++g)
        for (int m = 0; m < 3; ++m)
            put(g, m, QLatin1Char('.'));
    put(0, 0, QLatin1Char('P'));   // all bands, CW: paper
    put(6, 0, QLatin1Char('P'));   // 20m CW paper
    put(6, 2, QLatin1Char('L'));   // 20m phone LoTW
    put(8, 1, QLatin1Char('W'));   // 15m data worked
    put(14, 0, QLatin1Char('X'));  // satellite CW both
    struct Case {
        int band, mode, qsl;
        const char *want;
    } cases[] = {
        {0, 0, 0, "X"},   {7, 2, 2, "W"},  // 20m CW with LoTW only: paper counts as worked
        {7, 4, 2, "X"},   {7, 0, 1, "X"},  {7, 4, 1, "W"}, {9, 3, 0, "W"}, {9, 0, 0, "W"},
        {16, 2, 0, "X"},  {16, 3, 0, "."}, {3, 0, 0, "."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stateFromInfoString(info, c.band, c.mode, c.qsl), QLatin1String(c.want))
            << c.band << "/" << c.mode << "/" << c.qsl;
    // Never worked: red whatever the filters.
    for (int band : {0, 2, 16})
        for (int q = 0; q < 5; ++q)
            EXPECT_EQ(stateFromInfoString(QString(), band, 0, q), ".");
    // Credits: "V" counts, confirmations without it are only worked.
    EXPECT_EQ(stateFromInfoString("V.. ", 0, 0, 4), "X");
    EXPECT_EQ(stateFromInfoString("XPL ", 0, 0, 4), "W");
    EXPECT_EQ(stateFromInfoString("E.. ", 0, 0, 3), "X");
    EXPECT_EQ(stateFromInfoString("W.. ", 0, 0, 3), "W");
    // A short string and a group past its end.
    EXPECT_EQ(stateFromInfoString("P.", 0, 0, 0), "X");
    EXPECT_EQ(stateFromInfoString("X.. ", 5, 2, 0), ".");
}

TEST(DxccMapRules, BandPopUpAndQsoPredicates)
{
    const QStringList &bands = dxccMapBandItems();
    ASSERT_EQ(bands.size(), 31);
    EXPECT_EQ(bands.at(16), "Satellite");
    EXPECT_EQ(bands.at(18), "4m");
    EXPECT_EQ(bands.at(30), "8m");
    EXPECT_TRUE(bands.at(17).isEmpty());

    logbook::QsoClass q;
    q.adif = 230;
    struct Case {
        const char *mode, *qsl, *lotw, *eqsl, *credits;
        bool want[8];
    } cases[] = {
        {"CW", "X", "", "", "", {true, false, false, true, true, false, false, false}},
        {"USB", "", "X", "R", "", {false, false, true, true, false, true, true, false}},
        {"FT8", "G", "", "X", "dxcc_band:20m", {false, true, false, true, true, false, true, true}},
        {"AM", "R", "", "", "", {false, false, true, true, true, false, false, false}},
    };
    for (const Case &c : cases) {
        q.mode = c.mode;
        q.qsl = c.qsl;
        q.lotwqsl = c.lotw;
        q.eqsl = c.eqsl;
        q.credits = c.credits;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(dxccMapPredicate(i, q), c.want[i]) << c.mode << " predicate " << i;
    }
    logbook::QsoList fourMetre(1, q);
    EXPECT_EQ(stateFromQsos(fourMetre, 230, 0, 0), "X");  // AM, paper "R"
    EXPECT_EQ(stateFromQsos(fourMetre, 230, 2, 0), ".");  // no CW QSO
    EXPECT_EQ(stateFromQsos(fourMetre, 230, 4, 2), "W");  // phone, no LoTW
    EXPECT_EQ(stateFromQsos(fourMetre, 291, 0, 0), ".");  // another entity
}

TEST(DxccMapClusters, CrowdedPinsMergeGreyWhenMixed)
{
    struct ClusterDelegate : platform::GeoMapViewDelegate {
        platform::GeoAnnotationStyle styleForAnnotation(platform::GeoMapView *, const platform::GeoAnnotation &a) override
        {
            platform::GeoAnnotationStyle s;
            s.tint = a.subtitle() == "green" ? QColor(52, 199, 89) : QColor(255, 149, 0);
            s.clusteringIdentifier = a.title() == "Home" ? QString() : QStringLiteral("dx");
            return s;
        }
    } delegate;
    platform::GeoMapView view;
    view.resize(800, 500);
    view.setDelegate(&delegate);
    view.setRegion({{50, 10}, 60, 120});
    auto pin = [&](const char *title, const char *colour, double lat, double lon) {
        auto a = MapAnnotation::initWithTitle(QLatin1String(title), QLatin1String(colour), {lat, lon});
        view.addAnnotation(a);
        return a;
    };
    pin("DL Germany", "green", 51.0, 10.0);
    pin("OE Austria", "green", 51.2, 10.3);
    pin("HB9 Switzerland", "orange", 51.1, 10.1);
    pin("Home", "green", 51.0, 10.05);
    pin("VK Australia", "green", -25, 135);
    const QList<platform::GeoCluster> clusters = view.clusters();
    ASSERT_EQ(clusters.size(), 1);
    EXPECT_EQ(clusters.first().members.size(), 3);  // the home pin never joins
    EXPECT_EQ(clusters.first().tint, QColor(142, 142, 147));
    EXPECT_EQ(clusters.first().memberList(), "DL OE HB9 ");
    // A click on the cluster zooms in until it falls apart.
    const double before = view.zoomLevel();
    QTest::mouseClick(&view, Qt::LeftButton, {}, clusters.first().at.toPoint());
    EXPECT_GT(view.zoomLevel(), before);
    view.setDelegate(nullptr);
}

// The window's markers: a house for the own station, a globe for a current
// entity, a bin for a deleted one; a click on a cluster names its members.
TEST(DxccMapWindow, MarkersShowTheirKindAndAClusterNamesItsMembers)
{
    test::MapLogbook logbook;
    ASSERT_TRUE(logbook.ok);
    Win_Dxcc_Map_Controller w;
    w.resize(1000, 640);
    w.show();
    ASSERT_TRUE(test::waitUntil([&] { return w.backgroundListsReady(); }));
    test::ownStationArrived();
    using G = platform::GeoAnnotationStyle::Glyph;
    ASSERT_TRUE(w.homeAnnotation);
    EXPECT_EQ(w.styleForAnnotation(w.mapView, *w.homeAnnotation).glyph, G::House);
    EXPECT_TRUE(w.styleForAnnotation(w.mapView, *w.homeAnnotation).clusteringIdentifier.isEmpty());

    const auto entity = [](const char *prefix, qint64 adif, const char *locator, bool deleted) {
        logbook::DxEntity e;
        e.dxcc = QLatin1String(prefix);
        e.cntry = QLatin1String(prefix) + QStringLiteral(" land");
        e.adif = adif, e.locator = QLatin1String(locator), e.deleted = deleted, e.cnt = QStringLiteral("EU");
        return e;
    };
    w.infoStringsNormalArray = {entity("DL", 230, "JO51", false), entity("OE", 206, "JN78", false),
                                entity("HB9", 287, "JN47", false), entity("Y2", 229, "JO62", true),
                                entity("VK", 150, "QF56", false)};
    w.popDxccStatus->setCurrentIndex(2);  // current and deleted
    ASSERT_EQ(w.dxAnnotations.size(), 5);
    for (const MapAnnotationPtr &a : std::as_const(w.dxAnnotations))
        EXPECT_EQ(w.styleForAnnotation(w.mapView, *a).glyph, a->title() == "Y2" ? G::Trash : G::Globe)
            << a->title().toStdString();

    w.mapView->setRegion({{50, 10}, 60, 120});
    const QList<platform::GeoCluster> clusters = w.mapView->clusters();
    ASSERT_FALSE(clusters.isEmpty());
    const double zoom = w.mapView->zoomLevel();
    QTest::mouseClick(w.mapView, Qt::LeftButton, {}, clusters.first().at.toPoint());
    EXPECT_TRUE(w.clusterCallout()->isVisible());
    EXPECT_EQ(w.clusterCallout()->text(), clusters.first().memberList().trimmed());
    EXPECT_TRUE(w.clusterCallout()->text().contains(QLatin1String("DL")));
    EXPECT_DOUBLE_EQ(w.mapView->zoomLevel(), zoom) << "a click names the members, it does not zoom";
    if (!qEnvironmentVariableIsEmpty("TAVRIKON_SCREENSHOTS"))
        w.grab().save(qEnvironmentVariable("TAVRIKON_SCREENSHOTS") + "/dxcc-map-cluster.png");
    QTest::mouseClick(w.mapView, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(w.clusterCallout()->isVisible());
}

TEST(GraylineWindow, FollowsTheShownStationAndClicks)
{
    test::MapLogbook logbook(QStringLiteral("DL1ABC"), QStringLiteral("JO62QM"));
    ASSERT_TRUE(logbook.ok);
    GrayLine_Controller w;
    w.resize(1000, 754);
    w.show();
    test::ownStationArrived();
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    EXPECT_EQ(w.getImage(), "Map_1000");
    EXPECT_FALSE(w.shownImage().isNull());
    EXPECT_TRUE(w.homeVisible());
    // A render was made from the unshaded map: some night somewhere.
    EXPECT_NE(w.shownImage(), w.workingImage());

    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::ActiveDxccHasChanged, QStringLiteral("FN20"));
    EXPECT_EQ(w.destinationLocator, "FN20");
    EXPECT_FALSE(w.shortPieces.isEmpty());
    EXPECT_FALSE(w.labelDistance->text().isEmpty());
    EXPECT_EQ(w.labelLocator->text(), "FN20");
    // The same square in lower case is the same place.
    const QString distance = w.labelDistance->text();
    const std::optional<QPointF> marker = w.destinationPosition();
    ASSERT_TRUE(marker);
    nc.post(notif::ActiveDxccHasChanged, QStringLiteral("fn20"));
    EXPECT_EQ(w.labelDistance->text(), distance);
    EXPECT_EQ(w.labelLocator->text(), "FN20");
    EXPECT_EQ(w.destinationPosition(), marker) << "the marker stands where the path ends";
    nc.post(notif::ActiveDxccHasChanged, QStringLiteral("FN20"));
    nc.post(notif::ActiveDxccHasChanged, QStringLiteral("FN20X"));  // 5 characters: ignored
    EXPECT_EQ(w.destinationLocator, "FN20");
    nc.post(notif::ActiveDxccHasChanged, QStringLiteral("FN20XR12"));  // kept, not drawn
    EXPECT_EQ(w.destinationLocator, "FN20XR12");
    EXPECT_FALSE(w.destinationVisible());

    // A click on the map: the clicked square.
    const GraylineGeometry g = w.viewGeometry();
    w.mapClickedAt(g.project(-33.9, 151.2));
    EXPECT_EQ(w.destinationLocator.left(4), "QF56");
    w.menuLogClearFields();
    EXPECT_TRUE(w.destinationLocator.isEmpty());
    EXPECT_TRUE(w.shortPieces.isEmpty());

    // A picked moment re-renders; a request during a render is dropped.
    w.pickerDate->setDateTime(QDateTime(QDate(2023, 6, 21), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(w.isRunning());
    w.drawMap();
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    EXPECT_TRUE(w.pickerDate->isEnabled());

    // A resize out of the map's proportions is put right once it settles: too wide narrows the
    // window (height kept), too tall shortens it (width kept); the whole map stays in view.
    const double ratio = GraylineGeometry::kFullWidth / GraylineGeometry::kFullHeight;
    const auto mapRatio = [&] { return double(w.width()) / (w.height() - 45.0); };  // the map above its 45-point strip
    w.resize(1400, 600);
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(mapRatio() - ratio) <= 0.05; }));
    EXPECT_EQ(w.height(), 600);
    EXPECT_LT(w.width(), 1400);
    w.resize(700, 900);
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(mapRatio() - ratio) <= 0.05; }));
    EXPECT_EQ(w.width(), 700);
    EXPECT_LT(w.height(), 900);
}

// Without a usable own locator there is no home to draw paths from: the
// destination shows alone, with its locator and no distance; once the own
// locator is set, the paths come.
TEST(GraylineWindow, NoPathsWithoutAnOwnLocator)
{
    for (const char *own : {"", "JO6", "ZZ99"}) {
        SCOPED_TRACE(own);
        test::MapLogbook logbook(QStringLiteral("DL1ABC"), QString::fromLatin1(own));
        ASSERT_TRUE(logbook.ok);
        GrayLine_Controller w;
        w.resize(1000, 754);
        w.show();
        test::ownStationArrived();
        ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
        EXPECT_FALSE(w.homeVisible());
        platform::NotificationCenter::defaultCenter().post(notif::ActiveDxccHasChanged, QStringLiteral("FN20"));
        EXPECT_TRUE(w.destinationVisible());
        EXPECT_EQ(w.labelLocator->text(), "FN20");
        EXPECT_TRUE(w.labelDistance->text().isEmpty()) << w.labelDistance->text().toStdString();
        EXPECT_TRUE(w.shortPieces.isEmpty());
        EXPECT_TRUE(w.longPieces.isEmpty());

        logbook::LogModel(logbook.path).updatePrefs(QStringLiteral("mylocator"), QStringLiteral("JO62QM"));
        w.loadPrefs();
        test::ownStationArrived();
        EXPECT_FALSE(w.shortPieces.isEmpty());
        EXPECT_FALSE(w.labelDistance->text().isEmpty());
    }
}

TEST(GraylineWindow, LabelsComeBackAfterANarrowSpellAndOnlyTheMainButtonPicks)
{
    test::MapLogbook logbook(QStringLiteral("DL1ABC"), QStringLiteral("JO62QM"));
    ASSERT_TRUE(logbook.ok);
    GrayLine_Controller w;
    w.resize(480, 385);
    w.show();
    test::ownStationArrived();
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    platform::NotificationCenter::defaultCenter().post(notif::ActiveDxccHasChanged, QStringLiteral("FN20"));
    ASSERT_EQ(w.labelLocator->text(), "FN20");
    // Narrower than 425 points: no texts; wide again (the same map image): the texts are back.
    w.resize(400, 330);
    ASSERT_TRUE(test::waitUntil([&] { return w.width() == 400; }));
    EXPECT_TRUE(w.labelLocator->text().isEmpty());
    EXPECT_TRUE(w.labelDistance->text().isEmpty());
    w.resize(480, 385);
    ASSERT_TRUE(test::waitUntil([&] { return w.labelLocator->text() == "FN20"; }));
    EXPECT_FALSE(w.labelDistance->text().isEmpty());

    // A right-button press leaves the destination; a left one picks the square.
    const QPoint sydney = w.viewGeometry().project(-33.5, 151.0).toPoint();  // the middle of QF56
    QWidget *map = w.childAt(sydney);  // the map lies at the window's top left
    ASSERT_NE(map, nullptr);
    QTest::mouseClick(map, Qt::RightButton, {}, sydney);
    EXPECT_EQ(w.destinationLocator, "FN20");
    QTest::mouseClick(map, Qt::LeftButton, {}, sydney);
    EXPECT_EQ(w.destinationLocator.left(4), "QF56");
}

// A moment typed into the picker lands whole: the digits typed fast, one
// render when the typing ends, and the picker keeps the focus for the next.
TEST(GraylineWindow, AMomentTypedIntoThePickerLandsWhole)
{
    test::MapLogbook logbook(QStringLiteral("DL1ABC"), QStringLiteral("JO62QM"));
    ASSERT_TRUE(logbook.ok);
    GrayLine_Controller w;
    w.resize(1000, 754);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    test::ownStationArrived();
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    {
        const QSignalBlocker block(w.pickerDate);
        w.pickerDate->setDateTime(QDateTime(QDate(2026, 3, 20), QTime(10, 5)));
    }
    w.pickerDate->setFocus();
    w.pickerDate->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(w.pickerDate, QStringLiteral("12"));
    w.pickerDate->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(w.pickerDate, QStringLiteral("34"));
    EXPECT_FALSE(w.isRunning()) << "no render while typing";
    QTest::keyClick(w.pickerDate, Qt::Key_Return);
    EXPECT_TRUE(w.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    EXPECT_EQ(w.pickerDate->time(), QTime(12, 34));
    EXPECT_TRUE(w.pickerDate->hasFocus());
    // An arrow step takes its moment at once, and the next step still reaches the picker.
    w.pickerDate->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClick(w.pickerDate, Qt::Key_Up);
    EXPECT_TRUE(w.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    QTest::keyClick(w.pickerDate, Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return !w.isRunning(); }));
    EXPECT_EQ(w.pickerDate->dateTime(), QDateTime(QDate(2026, 3, 20), QTime(12, 36)))
        << w.pickerDate->dateTime().toString().toStdString();
}

TEST(GraylineImages, ReprojectedIntoTheReferenceGeometry)
{
    // An equirectangular image: west half black, east half white.
    QImage world(360, 180, QImage::Format_RGB32);
    for (int x = 0; x < 360; ++x)
        for (int y = 0; y < 180; ++y)
            world.setPixel(x, y, x < 180 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage map = graylineFromEquirectangular(world, 500);
    ASSERT_EQ(map.size(), QSize(500, 355));
    const GraylineGeometry g = GraylineGeometry::forWidth(500);
    EXPECT_EQ(qRed(map.pixel(g.project(0, -90).toPoint())), 0);
    EXPECT_EQ(qRed(map.pixel(g.project(0, 90).toPoint())), 255);
    // East of 180° wraps round to the west.
    EXPECT_EQ(qRed(map.pixel(g.project(0, 185).toPoint())), 0);
    for (const char *name : {"Map_500", "Map_1000", "Map_2000", "Map_3000"})
        EXPECT_EQ(graylineImageNameForWidth(graylineImageWidth(QLatin1String(name))), QLatin1String(name));
    EXPECT_EQ(graylineImageNameForWidth(501), "Map_1000");
    // Without the NASA image the vector map serves; both give the full size.
    const QImage vector = graylineFromWebMercator(platform::GeoMapView::renderWorld(512), 500);
    EXPECT_EQ(vector.size(), QSize(500, 355));
}

TEST(CurrentGraylineWindow, OwnAreasAreEditedAndSaved)
{
    QFile::remove(ownAreasPath());
    WinCurrentGrayline w;
    ASSERT_EQ(w.ownDataArray.size(), 1);  // the shipped list
    // One run at a time: requests during a run make one more run, not many.
    int updates = 0;
    QObject::connect(&w, &WinCurrentGrayline::rowsUpdated, [&] { ++updates; });
    for (int i = 0; i < 4; ++i)
        w.oneMinuteActions();
    ASSERT_TRUE(test::waitUntil([&] { return updates == 2; }));
    QTest::qWait(300);
    EXPECT_EQ(updates, 2);
    w.buttonAreasPushed();
    EXPECT_FALSE(w.timerUpdate->isActive());
    // Without a selection the default row is appended, with one it goes before it.
    w.buttonAddPushed();
    ASSERT_EQ(w.ownDataArray.size(), 2);
    w.ownDataArray[1].area = "Second";
    w.tableOwnArray->selectRow(1);
    w.buttonAddPushed();
    ASSERT_EQ(w.ownDataArray.size(), 3);
    EXPECT_EQ(w.ownDataArray[1].area, "Berlin");
    EXPECT_EQ(w.ownDataArray[2].area, "Second");
    // Three characters are refused, an empty locator is taken.
    EXPECT_FALSE(w.setOwnAreaValue(0, "info", "JO6"));
    EXPECT_EQ(w.ownDataArray[0].info, "JO62QM");
    EXPECT_TRUE(w.setOwnAreaValue(0, "info", ""));
    EXPECT_TRUE(w.setOwnAreaValue(0, "area", "Home"));
    w.tableOwnArray->clearSelection();
    w.tableOwnArray->selectRow(2);
    w.buttonDeletePushed();
    EXPECT_EQ(w.ownDataArray.size(), 2);
    w.buttonOkayPushed();
    EXPECT_TRUE(w.timerUpdate->isActive());
    // Read back from the disk, once the job has written it.
    ASSERT_TRUE(platform::drainQueues(std::chrono::seconds(60)));
    const SunDataList saved = loadOwnAreas();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].area, "Home");
    EXPECT_TRUE(saved[0].info.isEmpty());
    QFile::remove(ownAreasPath());
}

TEST(CurrentGraylineWindow, AClickInAnOwnAreaSelectsItsRow)
{
    QFile::remove(ownAreasPath());
    WinCurrentGrayline w;
    const SunDataList shipped = w.ownDataArray;
    w.buttonAreasPushed();
    w.buttonAddPushed();
    w.tableOwnArray->clearSelection();
    ASSERT_FALSE(w.buttonDelete->isEnabled());
    // A click on one cell of the added row, as an operator picks a row to delete.
    const QRect cell = w.tableOwnArray->visualRect(w.tableOwnArray->model()->index(int(shipped.size()), 1));
    QTest::mouseClick(w.tableOwnArray->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(w.buttonDelete->isEnabled());
    w.buttonDeletePushed();
    EXPECT_EQ(w.ownDataArray, shipped);
    w.winConfig->reject();
    // The shipped list is put in place by a job: done before the file goes.
    ASSERT_TRUE(platform::drainQueues(std::chrono::seconds(60)));
    QFile::remove(ownAreasPath());
}

namespace {
struct FakeLocation : platform::LocationService {
    static inline int started = 0, stopped = 0;
    static inline std::optional<Failure> failure;
    void start() override
    {
        ++started;
        QTimer::singleShot(10, this, [this] {
            if (failure)
                emit failed(*failure, QString());
            else
                emit locationUpdated({52.5, 13.4, 35});
        });
    }
    void stop() override { ++stopped; }
};
} // namespace

TEST(SunTimesWindow, PointsTimesDistanceAndLocation)
{
    WinSunTimes_Controller w;
    w.unitsIndex = 0;
    w.pickerDate->setDate(QDate(2023, 6, 21));
    w.a.textLocator->setText("JO62QM");
    w.locatorChanged(w.a);
    EXPECT_EQ(w.a.labelSunrise->text().left(4), "0243");
    EXPECT_FALSE(w.a.labelDaylight->text().isEmpty());
    EXPECT_TRUE(w.a.textLatitude->text().startsWith("52.5"));
    // B uses at most 6 characters of its locator.
    w.b.textLocator->setText("FN20XR55");
    w.locatorChanged(w.b);
    EXPECT_FALSE(w.b.labelSunset->text().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4,5}\\.\\d{3} km$")).match(w.labelDistance->text()).hasMatch())
        << w.labelDistance->text().toStdString();
    EXPECT_EQ(w.labelDistAB->text(), "296°");
    // A refused locator: red, results kept.
    const QString before = w.a.labelSunrise->text();
    w.a.textLocator->setText("ZZ99");
    w.locatorChanged(w.a);
    EXPECT_EQ(w.a.labelSunrise->text(), before);
    // Three characters clear the position, times stay.
    w.a.textLocator->setText("JO6");
    w.locatorChanged(w.a);
    EXPECT_TRUE(w.a.textLatitude->text().isEmpty());
    EXPECT_EQ(w.a.labelSunrise->text(), before);
    // Degrees and minutes from a typed decimal position; out of range refused.
    w.a.textLatitude->setText("-12.5");
    w.a.textLongitude->setText("130.25");
    w.decimalEdited(w.a);
    EXPECT_EQ(w.a.textLatDeg->text(), "-12");
    EXPECT_EQ(w.a.textLatMin->text(), "30.0");
    EXPECT_EQ(w.a.textLocator->text().left(6), "PH57DM");
    // Degree and minute edits: the typed degrees carry the sign, and a 0 keeps the side.
    const struct {
        const char *deg, *min, *before, *latitude;
    } edits[] = {
        {"-12", "15", "-12.5", "-12.2500"}, {"12", "30", "-12.5", "12.5000"},
        {"-5", "0", "12.5", "-5.0000"},     {"0", "45", "-0.5", "-0.7500"},
        {"0", "45", "0.5", "0.7500"},
    };
    for (const auto &e : edits) {
        w.a.textLatitude->setText(QLocale().toString(QString(e.before).toDouble(), 'f', 4));
        w.a.textLatDeg->setText(e.deg);
        w.a.textLatMin->setText(e.min);
        w.degreesEdited(w.a, true);
        EXPECT_EQ(w.a.textLatitude->text(), QLocale().toString(QString(e.latitude).toDouble(), 'f', 4))
            << e.deg << " " << e.min << " from " << e.before;
    }
    w.a.textLatitude->setText("-12.5");
    w.decimalEdited(w.a);
    w.a.textLatitude->setText("95");
    w.decimalEdited(w.a);
    EXPECT_EQ(w.a.textLocator->text().left(6), "PH57DM");

    // The own position.
    WinSunTimes_Controller::setLocationServiceMaker([] { return std::make_unique<FakeLocation>(); });
    WinSunTimes_Controller w2;
    w2.buttonGetLocationPushed(w2.a);
    ASSERT_TRUE(test::waitUntil([&] { return !w2.a.textLocator->text().isEmpty(); }));
    EXPECT_EQ(w2.a.textLocator->text().left(6), "JO62QM");
    EXPECT_EQ(w2.a.labelLocationError->text(), "+/- 35 m");
    EXPECT_TRUE(w2.a.textPrefix->isReadOnly());
    // Closing while the position is asked for asks once more: the window is
    // only hidden, and the last request ends by itself after its 5 s.
    const int starts = FakeLocation::started;
    w2.a.textLocator->clear();
    w2.close();
    EXPECT_EQ(FakeLocation::started, starts + 1);
    ASSERT_TRUE(test::waitUntil([&] { return !w2.a.textLocator->text().isEmpty(); }));
    EXPECT_TRUE(w2.a.textPrefix->isReadOnly());
    ASSERT_TRUE(test::waitUntil([&] { return !w2.a.textPrefix->isReadOnly(); }, 10000));
    EXPECT_FALSE(w2.a.buttonHome->isChecked());
    // With no request running, closing asks for nothing.
    w2.show();
    w2.close();
    EXPECT_EQ(FakeLocation::started, starts + 1);
    WinSunTimes_Controller::setLocationServiceMaker(nullptr);
}

// Typing in a position field shows distance and bearings at once, from the
// points' locators; the position is taken when the field is left.
TEST(SunTimesWindow, TypingAPositionRefreshesDistanceAndBearings)
{
    WinSunTimes_Controller w;
    w.unitsIndex = 0;
    w.a.textLocator->setText("JO62QM");
    w.b.textLocator->setText("FN20XR");
    ASSERT_TRUE(w.labelDistance->text().isEmpty());
    for (QLineEdit *field : {w.a.textLatitude, w.b.textLongMin}) {
        w.labelDistance->clear();
        w.labelDistAB->clear();
        QTest::keyClicks(field, "1");
        EXPECT_TRUE(w.labelDistance->text().endsWith(" km")) << w.labelDistance->text().toStdString();
        EXPECT_EQ(w.labelDistAB->text(), "296°");
    }
    EXPECT_EQ(w.a.textLocator->text(), "JO62QM");
}

TEST(SunTimesWindow, DegreesAndMinutesTakeTheirSignFromTheTypedDegrees)
{
    WinSunTimes_Controller w;
    struct Case {
        double before;
        const char *deg, *min;
        double want;
    } cases[] = {
        {-12.5, "-12", "30", -12.5},
        {-12.5, "12", "30", 12.5},  // north again, not back to the south
        {12.5, "-12", "30", -12.5},
        {-0.5, "-0", "45", -0.75},
        {-0.5, "0", "45", -0.75},  // a plain 0 stays on its side
        {0.5, "0", "45", 0.75},
    };
    for (const Case &c : cases) {
        w.a.textLatitude->setText(QString::number(c.before));
        w.a.textLongitude->setText("13.4");
        w.decimalEdited(w.a);
        w.a.textLatDeg->setText(c.deg);
        w.a.textLatMin->setText(c.min);
        w.degreesEdited(w.a, true);
        EXPECT_DOUBLE_EQ(w.a.textLatitude->text().toDouble(), c.want) << c.before << " " << c.deg << " " << c.min;
    }
    // Filled from a position just south of the equator, the degrees keep the sign.
    w.a.textLatitude->setText("-0.5");
    w.decimalEdited(w.a);
    EXPECT_EQ(w.a.textLatDeg->text(), "-0");
    EXPECT_EQ(w.a.textLatMin->text(), "30.0");
}

TEST(SunTimesWindow, AFailedPositionRequestGivesTheFieldsBackAtOnce)
{
    WinSunTimes_Controller::setLocationServiceMaker([] { return std::make_unique<FakeLocation>(); });
    FakeLocation::failure = platform::LocationService::Failure::NoPosition;
    WinSunTimes_Controller w;
    w.buttonGetLocationPushed(w.b);
    EXPECT_TRUE(w.b.textLocator->isReadOnly());
    ASSERT_TRUE(test::waitUntil([&] { return !w.b.labelLocationError->text().isEmpty(); }));
    EXPECT_EQ(w.b.labelLocationError->text(), "Can't get position");
    EXPECT_FALSE(w.b.textLocator->isReadOnly());
    EXPECT_FALSE(w.b.textLatitude->isReadOnly());
    // The button waits for the end of the request.
    EXPECT_FALSE(w.b.buttonHome->isEnabled());
    EXPECT_FALSE(w.b.buttonHome->isChecked());
    FakeLocation::failure.reset();
    WinSunTimes_Controller::setLocationServiceMaker(nullptr);
}

TEST(SolarWindow, ImageOrTextAndNothingRemote)
{
    test::ClublogTestServer server;
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(Qt::yellow);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    server.answer("solar101sc.php", {200, pngBytes});
    auto &d = platform::UserDefaults::standard();
    d.setString("HamQslUrl", server.base() + "/solar101sc.php?back=transparent");
    WinSun_Controller w;
    EXPECT_TRUE(w.shownText().contains("Loading ..."));
    ASSERT_TRUE(test::waitUntil([&] { return w.showsImage(); }));
    EXPECT_EQ(server.requests().first().query, "back=transparent");
    EXPECT_TRUE(w.reloadTimer->isActive());
    // HTML is shown as text; its pictures are not fetched.
    EXPECT_TRUE(w.showAnswer("<p>Solar <img src='http://127.0.0.1:1/x.png'></p>", "text/html"));
    EXPECT_TRUE(w.shownText().contains("Solar"));
    EXPECT_FALSE(w.showAnswer("\x01\x02", "application/octet-stream"));
    // An empty address loads nothing and the loading text stays.
    d.setString("HamQslUrl", "");
    w.restartWindow();
    QTest::qWait(500);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(w.shownText().contains("Loading ..."));
    w.close();
    EXPECT_FALSE(w.reloadTimer->isActive());
    d.removeObject("HamQslUrl");
    // Never set: the default page (not loaded here: nothing leaves the machine).
    EXPECT_EQ(WinSun_Controller::pageAddress(), "https://www.hamqsl.com/solar101sc.php?back=transparent");
}
