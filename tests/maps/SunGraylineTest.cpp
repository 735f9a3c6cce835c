// Sun times at the twilight depths, distance and bearings, the grayline
// map's geometry and shading, the current-grayline table, own areas and the
// sun-times window's span lengths.
//
// Oracles: rise/set/twilight minutes from PyEphem 4.1.4 (centre of the sun,
// no refraction model, horizon at the asked height) for the centres of the
// locators; distances and azimuths from GeographicLib's `GeodSolve -i`.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include <cmath>

#include "common/MyCommonFucs.h"
#include "maps/GraylineMath.h"
#include "maps/SunTables.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::maps;
using common::MyCommonFucs;

namespace {
int minutesOfText(const QString &hhmm)
{
    return hhmm.left(2).toInt() * 60 + hhmm.mid(2, 2).toInt();
}

int sunMinutesApart(const QString &a, const QString &b)
{
    const int d = std::abs(minutesOfText(a) - minutesOfText(b)) % 1440;
    return std::min(d, 1440 - d);
}

double graylineKm(const QPointF &a, const QPointF &b)
{
    return common::GeoLocation{a.y(), a.x()}.distanceFromLocation(common::GeoLocation{b.y(), b.x()}) / 1000.0;
}
} // namespace

TEST(SunTimes, RiseSetAndTwilightAgreeWithEphem)
{
    struct Case {
        const char *locator;
        QDate date;
        // rise/set (UTC) at −0.8333°, −6°, −12°, −18°
        const char *times[4][2];
        // The day-number declination is good to 2 minutes near the solstices;
        // near the equinoxes, where the declination changes fastest, it lags
        // by up to 4 minutes.
        int tolerance = 2;
    } cases[] = {
        {"JO62QM", {2023, 3, 20}, {{"0507", "1719"}, {"0433", "1753"}, {"0353", "1833"}, {"0311", "1915"}}, 5},
        {"JO62QM", {2023, 6, 21}, {{"0243", "1933"}, {"0153", "2023"}, {"0029", "2147"}, {"++++", "++++"}}},
        {"JO62QM", {2023, 12, 21}, {{"0715", "1453"}, {"0633", "1535"}, {"0549", "1620"}, {"0507", "1701"}}},
        // Sets after midnight UTC.
        {"FN20XR", {2023, 6, 21}, {{"0925", "0030"}, {"0851", "0104"}, {"0809", "0147"}, {"0718", "0237"}}},
        {"FN20XR", {2023, 3, 20}, {{"1058", "2308"}, {"1030", "2335"}, {"0958", "0007"}, {"0926", "0039"}}, 5},
        // Rises the evening before in UTC.
        {"QF56OD", {2023, 6, 21}, {{"2100", "0654"}, {"2032", "0721"}, {"2001", "0753"}, {"1930", "0823"}}},
        {"OJ11XH", {2023, 9, 23}, {{"2253", "1059"}, {"2232", "1120"}, {"2208", "1144"}, {"2144", "1208"}}, 5},
        {"JF96FB", {2023, 6, 21}, {{"0551", "1544"}, {"0523", "1612"}, {"0452", "1643"}, {"0421", "1714"}}},
        // Polar day and night; in December the sun still reaches −6°.
        {"KP59AA", {2023, 6, 21}, {{"++++", "++++"}, {"++++", "++++"}, {"++++", "++++"}, {"++++", "++++"}}},
        {"KP59AA", {2023, 12, 21}, {{"----", "----"}, {"0735", "1220"}, {"0557", "1358"}, {"0441", "1514"}}},
        {"KP29AA", {2023, 9, 23}, {{"0410", "1623"}, {"0311", "1722"}, {"0158", "1835"}, {"0023", "2010"}}, 5},
    };
    const double heights[4] = {-0.8333, -6, -12, -18};
    for (const Case &c : cases) {
        const QDateTime at(c.date, QTime(12, 0), QTimeZone::utc());
        for (int h = 0; h < 4; ++h) {
            SCOPED_TRACE(std::string(c.locator) + " " + c.date.toString(Qt::ISODate).toStdString() + " at " +
                         std::to_string(heights[h]));
            const QString rise = MyCommonFucs::calcSunriseWithLocator(QLatin1String(c.locator), heights[h], at, 0);
            const QString set = MyCommonFucs::calcSunsetWithLocator(QLatin1String(c.locator), heights[h], at, 0);
            const QString wantRise = QLatin1String(c.times[h][0]), wantSet = QLatin1String(c.times[h][1]);
            if (wantRise.startsWith(u'-') || wantRise.startsWith(u'+')) {
                EXPECT_EQ(rise, wantRise);
                EXPECT_EQ(set, wantSet);
                continue;
            }
            // A zone of GMT shows the "z".
            ASSERT_TRUE(rise.endsWith(u'z')) << rise.toStdString();
            EXPECT_LE(sunMinutesApart(rise, wantRise), c.tolerance) << rise.toStdString();
            EXPECT_LE(sunMinutesApart(set, wantSet), c.tolerance) << set.toStdString();
        }
    }
}

TEST(SunTimes, DistanceAndBearingsAgreeWithGeodSolve)
{
    struct Case {
        const char *a, *b;
        double km, azAB, azBA;
    } cases[] = {
        {"JO62QM", "FN20XR", 6401.479, 296.08, 46.19},   {"JO62QM", "QF56OD", 16089.146, 74.71, 314.97},
        {"IO91WM", "JF96FB", 9639.819, 164.59, 348.49},  {"KP59AA", "OJ11XH", 9232.364, 104.51, 339.65},
        {"FN20XR", "QF56OD", 15984.531, 266.27, 65.63},  {"JO62QM", "JO62QN", 4.637, 0.00, 180.00},
    };
    auto angleApart = [](double a, double b) {
        const double d = std::fmod(std::abs(a - b), 360.0);
        return std::min(d, 360 - d);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + "-" + c.b);
        EXPECT_NEAR(MyCommonFucs::getDistanceFrom8WithLoc1(QLatin1String(c.a), QLatin1String(c.b)), c.km, 1.0);
        // Whole degrees are shown; within half a degree plus the rounding.
        EXPECT_LE(angleApart(double(MyCommonFucs::getBearingFrom8WithLoc1(QLatin1String(c.a), QLatin1String(c.b))), c.azAB),
                  1.0);
        EXPECT_LE(angleApart(double(MyCommonFucs::getBearingFrom8WithLoc1(QLatin1String(c.b), QLatin1String(c.a))), c.azBA),
                  1.0);
    }
    EXPECT_NEAR(graylineKm({13.375, 52.52}, {-73.958, 40.77}), 6401.5, 20.0);
}

TEST(GraylineGeometry, ProjectionRoundTripAndWrap)
{
    const GraylineGeometry full = GraylineGeometry::forWidth(GraylineGeometry::kFullWidth);
    EXPECT_DOUBLE_EQ(full.project(0, 0).x(), 1541.0);
    EXPECT_DOUBLE_EQ(full.project(0, 0).y(), 1244.0);
    const GraylineGeometry half = GraylineGeometry::forWidth(1642);
    EXPECT_DOUBLE_EQ(half.project(0, 0).x(), 770.5);
    struct Case {
        double lat, lon, wantLon;
    } cases[] = {{52.5, 13.4, 13.4}, {-33.9, 151.2, 151.2}, {70, -169.0, -169.0}, {10, -170.0, 190.0}, {0, -180, 180}};
    for (const Case &c : cases) {
        const QPointF p = full.project(c.lat, c.lon);
        const QPointF back = full.inverse(p.x(), p.y());
        EXPECT_NEAR(back.x(), c.wantLon, 1e-9) << c.lon;
        EXPECT_NEAR(back.y(), c.lat, 1e-9) << c.lat;
    }
    // The map's edges.
    EXPECT_NEAR(full.inverse(0, 0).x(), -169.53, 0.01);
    EXPECT_NEAR(full.inverse(GraylineGeometry::kFullWidth, 0).x(), 191.75, 0.01);
    EXPECT_NEAR(full.inverse(0, 0).y(), 79.51, 0.01);
    EXPECT_NEAR(full.inverse(0, GraylineGeometry::kFullHeight).y(), -75.83, 0.01);
}

TEST(GraylineGeometry, SunAtTheMarchEquinoxNoon)
{
    const SunAngles sun = sunAnglesAt(QDateTime(QDate(2023, 3, 21), QTime(12, 0), QTimeZone::utc()));
    EXPECT_DOUBLE_EQ(sun.dayNumber, 80.5);
    const GraylineGeometry g = GraylineGeometry::forWidth(GraylineGeometry::kFullWidth);
    const QPointF p = g.sunPoint(sun);
    const QPointF lonLat = g.inverse(p.x(), p.y());
    EXPECT_NEAR(lonLat.x(), -15 * sun.equationOfTime, 1e-9);
    EXPECT_NEAR(lonLat.y(), 0.0, 0.2);
    // Left of the map by more than 4 units: one map width to the east.
    const SunAngles late = sunAnglesAt(QDateTime(QDate(2023, 3, 21), QTime(23, 30), QTimeZone::utc()));
    EXPECT_GT(g.sunPoint(late).x(), 2000);
}

TEST(GraylineGeometry, ShadeLevelsTakeTheDeeperBandAtTheirEdges)
{
    // Elevation in degrees, brightness kept of 255.
    const std::pair<double, int> cases[] = {{5, 255},    {0, 255},      {-0.1, 217}, {-6, 179}, {-11.9, 179},
                                             {-12, 141}, {-17.9, 141}, {-18, 102},  {-60, 102}};
    const GraylineShade shade;
    for (const auto &[e, keep] : cases)
        EXPECT_EQ(shade.keepFor(std::sin(e * (M_PI / 180.0))), keep) << e;

    // A full-size map at the June solstice midnight: the Arctic is lit, the
    // Antarctic dark; noon at the equinox lights the meridian of Greenwich.
    QImage map(328, 233, QImage::Format_RGB32);
    map.fill(qRgb(200, 200, 200));
    QImage june = map;
    shadeGrayline(june, QDateTime(QDate(2023, 6, 21), QTime(0, 0), QTimeZone::utc()));
    const GraylineGeometry g = GraylineGeometry::forWidth(328);
    auto pixelAt = [&](const QImage &img, double lat, double lon) {
        const QPointF p = g.project(lat, lon);
        return qRed(img.pixel(int(p.x()), int(p.y())));
    };
    EXPECT_EQ(pixelAt(june, 75, 0), 200);
    EXPECT_EQ(pixelAt(june, -70, 0), 200 * 102 / 255);
    EXPECT_EQ(pixelAt(june, 0, 180), 200);
    QImage march = map;
    shadeGrayline(march, QDateTime(QDate(2023, 3, 21), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(pixelAt(march, 0, 0), 200);
    EXPECT_EQ(pixelAt(march, 0, 179), 200 * 102 / 255);
}

TEST(GraylinePaths, SubdivisionAndEdgeBreaks)
{
    const QPointF berlin(13.375, 52.52), newYork(-73.958, 40.77), tokyo(139.7, 35.7);
    const QList<QPointF> path = shortPath(berlin, newYork, graylineKm);
    EXPECT_LE(graylineKm(path.at(0), path.at(1)), 101.0);
    EXPECT_GT(graylineKm(path.at(0), path.at(1)), 20.0);  // halved no further than needed
    EXPECT_EQ(path.first(), berlin);
    EXPECT_EQ(path.last(), newYork);
    EXPECT_EQ((path.size() - 1) & (path.size() - 2), 0);  // 2^n segments

    // Same square: one pass and a zero-length first piece.
    EXPECT_EQ(shortPath(berlin, berlin, graylineKm).size(), 3);
    EXPECT_EQ(graylineDistanceText(0, 0), "0 km");

    // The short path Tokyo–New York crosses the map's edge: two pieces.
    const GraylineGeometry g = GraylineGeometry::forWidth(1000);
    const auto pieces = pathPieces(shortPath(tokyo, newYork, graylineKm), g, 709);
    EXPECT_EQ(pieces.size(), 2);
    // Berlin–New York stays in one piece; its long path wraps.
    EXPECT_EQ(pathPieces(path, g, 709).size(), 1);
    EXPECT_GE(pathPieces(longPath(berlin, newYork, graylineKm), g, 709).size(), 2);
    // The long path goes through the antipode of the short path's midpoint.
    const QList<QPointF> lp = longPath(berlin, newYork, graylineKm);
    EXPECT_NEAR(graylineKm(berlin, lp.at(lp.size() / 2)) + graylineKm(lp.at(lp.size() / 2), newYork), 40075 - 6400,
                200.0);
}

TEST(GraylinePaths, DistanceTextsPerUnit)
{
    EXPECT_EQ(graylineDistanceText(6401.9, 1), "3,456 nm");
    EXPECT_EQ(graylineDistanceText(6401.9, 2), "3,978 mi.");
    EXPECT_EQ(graylineDistanceText(6401.9, 0), "6,401 km");
    EXPECT_EQ(graylineDistanceText(6401.9, 3), "");
}

TEST(CurrentGrayline, RowsForTheTwilightBand)
{
    GraylineSun sun;
    QHash<QString, double> elevation = {{"AA00", -3.0}, {"BB00", -0.8333}, {"CC00", -6.0}, {"DD00", -7.0},
                                        {"EE00", -2.0}, {"FF00", -4.0},    {"GG00", -1.0}};
    QHash<QString, std::pair<QString, QString>> times = {
        {"AA00", {"0610", "1840"}}, {"EE00", {"0610", "1840"}}, {"FF00", {"----", "----"}},
        {"CC00", {"0610", "1840"}}, {"GG00", {"0610", "1840"}}};
    sun.elevation = [&](const QString &l) { return elevation.value(l, 90.0); };
    sun.sunrise = [&](const QString &l) { return times.value(l).first; };
    sun.sunset = [&](const QString &l) { return times.value(l).second; };
    const QList<GraylineCandidate> candidates = {
        {"A", "Before", "AA00", false}, {"B", "Horizon", "BB00", false}, {"C", "Edge", "CC00", false},
        {"D", "Too deep", "DD00", false}, {"E", "Deleted", "EE00", true}, {"F", "Polar", "FF00", false},
        {"O", "Own area without locator", "", false}};
    const QList<SunDataSet> rows = graylineRows(candidates, 5 + 40 / 60.0, -6, sun);
    QStringList got;
    for (const SunDataSet &r : rows)
        got << r.dxcc + "|" + r.info + "|" + r.elevation.right(4);
    EXPECT_EQ(got, QStringList({"A|30 min till SR|°  ➚", "C|30 min till SR|°  ➚", "F|No sunrise|°  ➞"}));

    const auto evening = graylineRowFor({"G", "Evening", "GG00", false}, 20 + 10 / 60.0, -6, sun);
    ASSERT_TRUE(evening);
    EXPECT_EQ(evening->info, "1.5 h since SS");
    EXPECT_TRUE(evening->elevation.endsWith("  ➘"));
    EXPECT_EQ(evening->elevation, "-1.0°  ➘");
    // Just after sunset, in minutes.
    const auto justSet = graylineRowFor({"G", "Evening", "GG00", false}, 18 + 50 / 60.0, -6, sun);
    ASSERT_TRUE(justSet);
    EXPECT_EQ(justSet->info, "10 min since SS");
}

TEST(OwnAreas, ArchiveRoundTripShippedListAndBadFiles)
{
    SunDataList areas = {SunDataSet(), SunDataSet()};
    areas[1].dxcc = "OH0";
    areas[1].area = "Åland";
    areas[1].info = "JP90";
    QString error;
    const QByteArray data = archiveOwnAreas(areas, &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();
    const auto back = unarchiveOwnAreas(data, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, areas);

    QFile shipped(QStringLiteral(":/maps/Own_Areas.data"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const auto first = unarchiveOwnAreas(shipped.readAll(), &error);
    ASSERT_TRUE(first) << error.toStdString();
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->at(0).dxcc, "DL");
    EXPECT_EQ(first->at(0).area, "Berlin");
    EXPECT_EQ(first->at(0).info, "JO62QM");

    for (const QByteArray &bad : {QByteArray(), QByteArray("bplist00garbage"), data.left(data.size() / 2)})
        EXPECT_FALSE(unarchiveOwnAreas(bad, &error));

    // A missing file is put in place from the shipped list; a damaged one
    // reads as an empty list and is kept.
    QFile::remove(ownAreasPath());
    EXPECT_EQ(loadOwnAreas().size(), 1);
    ASSERT_TRUE(saveOwnAreas(areas));
    EXPECT_EQ(loadOwnAreas(), areas);
    // The list is on the disk once the job has written it, after the shipped one.
    ASSERT_TRUE(test::waitUntil([&] {
        QFile f(ownAreasPath());
        return f.open(QIODevice::ReadOnly) && f.readAll() == data;
    }));
    EXPECT_EQ(loadOwnAreas(), areas);
    {
        QFile f(ownAreasPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("damaged");
    }
    // Once the disk's answer has been heard, the file is read again.
    EXPECT_TRUE(test::waitUntil([] { return loadOwnAreas().isEmpty(); }));
    QFile::remove(ownAreasPath());
}

TEST(SunTimes, SpanLengthsAcrossMidnight)
{
    struct Case {
        const char *a, *b, *want;
    } spans[] = {
        {"1930", "2012", "42 minutes"},      {"0610", "1930", "13h 20min"},  {"1930z", "2012z", "42 minutes"},
        {"2330", "0015", "45 minutes"},      {"2330", "2315", "23h 45min"},      {"2200", "0130", "3h 30min"},   {"1200", "1200", "0 minutes"},
        {"----", "1200", "----"},            {"1200", "++++", "----"},       {"12", "1300", "????"},
        {"????", "1300", "????"},            {"ab12", "1300", "????"},
    };
    for (const Case &c : spans)
        EXPECT_EQ(subTimes(QLatin1String(c.a), QLatin1String(c.b)), QLatin1String(c.want)) << c.a << " " << c.b;
}
