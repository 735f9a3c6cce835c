// The activity map's rules: entries per locator and band, colours, the
// distance filter, the pins/paths choice, lifetimes, removal and clusters.
#include <gtest/gtest.h>

#include <QSet>

#include "cluster/ActivityMap.h"
#include "common/MyCommonFucs.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;

namespace {

// What is on the map, as the model left it.
struct RecordingCanvas : ActivityMapCanvas {
    QSet<platform::GeoPolyline *> paths;
    QSet<maps::MapAnnotation *> pins;
    // Both counters must stay 0. They catch a model that adds what is already drawn or removes
    // what is not, which the sets alone would hide: a second insert or the removal of something
    // absent changes nothing in them.
    int doubleAdds = 0, strayRemoves = 0;
    void addPath(const platform::GeoPolylinePtr &p) override
    {
        doubleAdds += paths.contains(p.get());
        paths.insert(p.get());
    }
    // remove() says whether the path was in the set, so a path that was not drawn adds 1.
    void removePath(const platform::GeoPolylinePtr &p) override { strayRemoves += !paths.remove(p.get()); }
    void addPin(const maps::MapAnnotationPtr &p) override
    {
        doubleAdds += pins.contains(p.get());
        pins.insert(p.get());
    }
    void removePin(const maps::MapAnnotationPtr &p) override { strayRemoves += !pins.remove(p.get()); }
};

// A negative xBand means that the number is derived from the band's name; a test gives one of its
// own when the name must not decide it.
OneDxSpotClass spot(const QString &call, const QString &locator, const QString &band, qint64 xBand = -1)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.locator = locator;
    s.band = band;
    s.xBand = xBand >= 0 ? xBand : common::MyCommonFucs::band2xBand(band);
    return s;
}

struct ActivityModelTest : ::testing::Test {
    void SetUp() override
    {
        model.setCanvas(&canvas);
        model.setMyLocator(QStringLiteral("JO31NF"));
        // The function reads the fixture's member at each call, so a test lets time pass by
        // assigning to clock, without waiting.
        model.setClock([this] { return clock; });
    }
    void TearDown() override
    {
        // This runs after each test of the fixture, so every one of them also checks that no pin
        // or path was added twice or removed without being drawn.
        EXPECT_EQ(canvas.doubleAdds, 0);
        EXPECT_EQ(canvas.strayRemoves, 0);
    }
    // Members are destroyed in reverse order, the model first. It was given a pointer to the
    // canvas and a function that reads clock, so both have to be declared before it.
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    RecordingCanvas canvas;
    ActivityMapModel model;
};

} // namespace

TEST_F(ActivityModelTest, OneEntryPerLocatorAndBandARefreshKeepsTheFirstCall)
{
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m"))));
    clock = clock.addSecs(300);
    // The lower-case locator leads to the same key: the four characters are turned to upper case
    // and filled up with LM, which gives FN31LM-20m for both spots. The second one therefore
    // refreshes the entry: its date restarts, while title, pin and path stay.
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("K1ABC"), QStringLiteral("fn31"), QStringLiteral("20m"))));
    ASSERT_EQ(model.heldCount(), 1);
    const auto e = model.entry(QStringLiteral("FN31LM-20m"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->path->annotation()->title(), QStringLiteral("W1AW (20m)"));
    EXPECT_EQ(e->path->date(), clock); // lifetime restarted
    EXPECT_EQ(canvas.pins.size(), 1);
    EXPECT_EQ(canvas.paths.size(), 1);

    // The same call on another band: a second entry in another colour.
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("40m"))));
    ASSERT_EQ(model.heldCount(), 2);
    const auto e40 = model.entry(QStringLiteral("FN31LM-40m"));
    ASSERT_TRUE(e40.has_value());
    EXPECT_NE(e40->path->annotation()->tintColor(), e->path->annotation()->tintColor());
    EXPECT_EQ(e40->path->polyline()->title(), QStringLiteral("3"));
    EXPECT_EQ(model.statText(), QStringLiteral("Filter: 2/2"));
}

TEST_F(ActivityModelTest, NewEntryCarriesPinPathDateAndDistance)
{
    OneDxSpotClass s = spot(QStringLiteral("DL2XYZ."), QStringLiteral("JO62"), QStringLiteral("20m"));
    // The spot is 120 seconds older than the clock, so the date check below can tell the spot's
    // own time from the time of adding.
    s.spotTimeStamp = clock.addSecs(-120);
    ASSERT_TRUE(model.addSpot(s));
    const auto e = model.entry(QStringLiteral("JO62LM-20m"));
    ASSERT_TRUE(e.has_value());
    const auto pin = e->path->annotation();
    EXPECT_EQ(pin->title(), QStringLiteral("DL2XYZ (20m)")); // marks trimmed
    EXPECT_EQ(pin->subtitle(), QStringLiteral("JO62LM"));
    EXPECT_EQ(pin->band(), QStringLiteral("20m"));
    EXPECT_EQ(pin->tintColor(), activityBandColor(5));
    // A 4-character locator stands at the middle of its square.
    const auto mid = common::MyCommonFucs::getCLLocationFromLocator8(QStringLiteral("JO62LM"));
    EXPECT_DOUBLE_EQ(pin->coordinate().latitude, mid.latitude);
    EXPECT_DOUBLE_EQ(pin->coordinate().longitude, mid.longitude);
    EXPECT_EQ(e->path->date(), s.spotTimeStamp);
    EXPECT_NEAR(e->path->distance(),
                common::MyCommonFucs::getDistanceFrom8WithLoc1(QStringLiteral("JO31NF"), QStringLiteral("JO62LM")),
                1e-9);
    const auto line = e->path->polyline();
    // The path has just its two ends, the own position first and the station last; the curve
    // between them is left to the map through the geodesic flag.
    ASSERT_EQ(line->points().size(), 2);
    EXPECT_TRUE(line->isGeodesic());
    EXPECT_EQ(line->points().front(), model.myPosition());
    EXPECT_EQ(line->points().back(), pin->coordinate());

    // Without a spot time the entry starts now.
    OneDxSpotClass timeless = spot(QStringLiteral("SM5AAA"), QStringLiteral("JO89"), QStringLiteral("20m"));
    timeless.spotTimeStamp = QDateTime();
    ASSERT_TRUE(model.addSpot(timeless));
    EXPECT_EQ(model.entry(QStringLiteral("JO89LM-20m"))->path->date(), clock);
}

TEST_F(ActivityModelTest, StationsThatCannotBePlacedStayOff)
{
    model.setLocatorLookup(
        [](const QString &call) { return call == QLatin1String("VK2ABC") ? QStringLiteral("QF56") : QString(); });
    struct Case {
        const char *call, *locator, *band;
        bool mapped;
    };
    const Case cases[] = {
        {"VK2ABC", "", "20m", true},        // the callbook's locator
        {"VK2ABC", "QF", "15m", true},      // too short: looked up as well
        {"ZL1XYZ", "", "20m", false},       // nobody knows one
        {"JA1AAA", "PM95", "", false},      // no band
        {"XX1XX", "ZZ99", "20m", false},    // not a locator
        {"XX2XX", "JO31N", "20m", false},   // odd length
        {"XX3XX", "JO31NF12", "20m", true}, // 8 characters
    };
    // Every case passes band number 5, so the station without a band name is turned down for the
    // name and not for the number.
    for (const Case &c : cases)
        EXPECT_EQ(model.addSpot(spot(QLatin1String(c.call), QLatin1String(c.locator), QLatin1String(c.band), 5)),
                  c.mapped)
            << c.call << " " << c.locator << " " << c.band;
    // The three are VK2ABC on 20m and on 15m, both at the looked-up QF56, and XX3XX. ZZ99 fails
    // because the first two letters of a locator go no further than R.
    EXPECT_EQ(model.heldCount(), 3);
    EXPECT_TRUE(model.entry(QStringLiteral("QF56LM-20m")).has_value());
}

TEST(ActivityMapRules, ColourIndexesAndTable)
{
    // 1 to 12 stand for themselves and everything outside falls to 0, which has a colour of its
    // own, so an unknown band still gets one.
    const std::pair<qint64, int> cases[] = {{1, 1}, {5, 5}, {12, 12}, {13, 0}, {20, 0}, {0, 0}, {-3, 0}};
    for (auto [band, idx] : cases)
        EXPECT_EQ(activityColorIndex(band), idx) << band;
    EXPECT_EQ(activityBandColor(0).rgb(), QColor(175, 82, 222).rgb());
    EXPECT_NEAR(activityBandColor(9).alphaF(), 0.7, 0.01);
    EXPECT_EQ(activityBandColor(12).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(activityBandColor(99), activityBandColor(0));
    QSet<QRgb> distinct;
    for (int i = 0; i < kActivityBandColors; ++i)
        distinct.insert(activityBandColor(i).rgb());
    EXPECT_EQ(distinct.size(), kActivityBandColors);
}

TEST(ActivityMapRules, ChoicesAndLifetimes)
{
    // An index outside 0 to 15 gives no value at all. That differs from index 0, which is a real
    // choice with a minimum of 0 km.
    const std::pair<qint64, std::optional<qint64>> distances[] = {
        {0, 0}, {3, 2500}, {8, 15000}, {9, 402}, {15, 16093}, {16, std::nullopt}, {-1, std::nullopt}};
    for (auto [idx, km] : distances)
        EXPECT_EQ(activityMinDistanceForIndex(idx), km) << idx;

    struct Life {
        const char *title;
        ActivityMapKind kind;
        qint64 seconds;
    };
    // The number in the title is multiplied by its unit: 120 min is 120 × 60 = 7200 and 8 h is 8 ×
    // 3600 = 28800. An empty title gives 0.
    const Life lifes[] = {{"10 min", ActivityMapKind::WsjtX, 600},
                          {"120 min", ActivityMapKind::Skimmer, 7200},
                          {"1 h", ActivityMapKind::MyQsos, 3600},
                          {"8 h", ActivityMapKind::MyQsos, 28800},
                          {"", ActivityMapKind::WsjtX, 0}};
    for (const Life &l : lifes)
        EXPECT_EQ(activityLifetimeSeconds(QLatin1String(l.title), l.kind), l.seconds) << l.title;
    // Every offered title means what it says.
    for (const QString &t : activityLifeTimeTitles(ActivityMapKind::WsjtX))
        EXPECT_GT(activityLifetimeSeconds(t, ActivityMapKind::WsjtX), 0) << t.toStdString();
    EXPECT_EQ(
        activityLifeTimeTitles(ActivityMapKind::MyQsos),
        QStringList({QStringLiteral("1 h"), QStringLiteral("2 h"), QStringLiteral("4 h"), QStringLiteral("8 h")}));

    // An index is kept while it lies between 0 and the count less one; 4 of 4 and -2 both fall
    // back to the first choice.
    EXPECT_EQ(activityChoiceIndex(3, 4), 3);
    EXPECT_EQ(activityChoiceIndex(4, 4), 0);
    EXPECT_EQ(activityChoiceIndex(-2, 4), 0);
    // The keys follow no common pattern: one ends in an underscore and the kind, one in MyQs, one
    // has no ending. They cannot be built from the kind's name alone and are compared letter by
    // letter.
    EXPECT_EQ(activityDistanceKey(ActivityMapKind::Skimmer), QStringLiteral("ActivityDistanceIdx_Skimmer"));
    EXPECT_EQ(activityLifeTimeKey(ActivityMapKind::MyQsos), QStringLiteral("ActivityLifeTimeIdxMyQs"));
    EXPECT_EQ(activityLifeTimeKey(ActivityMapKind::WsjtX), QStringLiteral("ActivityLifeTimeIdx"));
}

TEST_F(ActivityModelTest, DistanceFilterHoldsButDoesNotDraw)
{
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m"))));
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("OK1AA"), QStringLiteral("JO70"), QStringLiteral("20m"))));
    const double far = model.entry(QStringLiteral("FN31LM-20m"))->path->distance();
    const double near = model.entry(QStringLiteral("JO70LM-20m"))->path->distance();
    ASSERT_GT(far, 5000);
    ASSERT_LT(near, 1000);

    // Just above the near station: it is held, not drawn.
    const qint64 limit = qint64(near) + 1;
    // The result tells whether a hidden entry came back. With a near distance of, say, 512.4 the
    // limit 513 hides the entry and gives false, 511 brings both JO70 entries back and gives true,
    // and 512 leaves them shown and gives false again.
    EXPECT_FALSE(model.setMinDistance(limit));
    EXPECT_EQ(model.statText(), QStringLiteral("Filter: 1/2"));
    EXPECT_FALSE(model.entry(QStringLiteral("JO70LM-20m"))->path->showOnMap());
    EXPECT_EQ(canvas.pins.size(), 1);
    EXPECT_EQ(canvas.paths.size(), 1);
    // A new station below the minimum is held only.
    ASSERT_TRUE(model.addSpot(spot(QStringLiteral("OK2BB"), QStringLiteral("JO70"), QStringLiteral("40m"))));
    EXPECT_EQ(model.statText(), QStringLiteral("Filter: 1/3"));
    EXPECT_EQ(canvas.pins.size(), 1);
    // Exactly at the minimum counts as far enough.
    EXPECT_TRUE(model.setMinDistance(qint64(near) - 1));
    EXPECT_FALSE(model.setMinDistance(qint64(std::floor(near))));
    EXPECT_EQ(model.statText(), QStringLiteral("Filter: 3/3"));
    // Lowered to nothing: everything is drawn again, nothing to bring back.
    EXPECT_FALSE(model.setMinDistance(0));
    EXPECT_EQ(canvas.pins.size(), 3);
    EXPECT_EQ(canvas.paths.size(), 3);
}

TEST_F(ActivityModelTest, PinsAndPathsChoices)
{
    struct Case {
        int from, to;
        int pins, paths; // drawn afterwards, for two shown entries
        bool suppressDrop;
    };
    // Choice 0 draws pins and paths, 1 only paths, 2 only pins. The flag is true just for the
    // steps that leave choice 1, where the pins of entries already on the map come back.
    const Case cases[] = {
        {0, 1, 0, 2, false}, {0, 2, 2, 0, false}, {1, 0, 2, 2, true},
        {1, 2, 2, 0, true},  {2, 0, 2, 2, false}, {2, 1, 0, 2, false},
    };
    for (const Case &c : cases) {
        RecordingCanvas canvas2;
        ActivityMapModel m;
        m.setCanvas(&canvas2);
        m.setMyLocator(QStringLiteral("JO31NF"));
        m.setPinPathIdx(c.from);
        ASSERT_TRUE(m.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m"))));
        ASSERT_TRUE(m.addSpot(spot(QStringLiteral("JA1A"), QStringLiteral("PM95"), QStringLiteral("15m"))));
        // A third entry hidden by the distance filter stays off in every choice.
        ASSERT_TRUE(m.addSpot(spot(QStringLiteral("OK1AA"), QStringLiteral("JO70"), QStringLiteral("20m"))));
        m.setMinDistance(2500);
        EXPECT_EQ(m.setPinPathIdx(c.to), c.suppressDrop) << c.from << "->" << c.to;
        EXPECT_EQ(canvas2.pins.size(), c.pins) << c.from << "->" << c.to;
        EXPECT_EQ(canvas2.paths.size(), c.paths) << c.from << "->" << c.to;
        // Pins only: the count is of the shown entries, not of paths.
        EXPECT_EQ(m.statText(), QStringLiteral("Filter: 2/3")) << c.from << "->" << c.to;
        // These canvases are local to the loop, so TearDown does not look at them and their
        // counters are checked here.
        EXPECT_EQ(canvas2.doubleAdds + canvas2.strayRemoves, 0);
    }
    EXPECT_FALSE(model.setPinPathIdx(0)); // unchanged
    EXPECT_FALSE(model.setPinPathIdx(7)); // not a choice
    EXPECT_EQ(model.pinPathIdx(), 0);
}

TEST_F(ActivityModelTest, ExpiryRemovesOnlyOlderThanTheLifetime)
{
    OneDxSpotClass old = spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m"));
    old.spotTimeStamp = clock.addSecs(-61 * 60);
    OneDxSpotClass young = spot(QStringLiteral("JA1A"), QStringLiteral("PM95"), QStringLiteral("20m"));
    young.spotTimeStamp = clock.addSecs(-59 * 60);
    OneDxSpotClass hidden = spot(QStringLiteral("OK1AA"), QStringLiteral("JO70"), QStringLiteral("20m"));
    hidden.spotTimeStamp = old.spotTimeStamp;
    model.addSpot(old);
    model.addSpot(young);
    // The filter is set before the third spot comes, so that one is held but never drawn. Expiring
    // it must not ask the canvas to remove anything, or strayRemoves would fail the test in
    // TearDown.
    model.setMinDistance(2500);
    model.addSpot(hidden);
    ASSERT_EQ(model.heldCount(), 3);

    // With a lifetime of 3600 s, 61 minutes (3660 s) is too old and 59 minutes (3540 s) is not.
    // The result counts the hidden entry too, hence 2.
    EXPECT_EQ(model.expire(3600), 2);
    EXPECT_EQ(model.heldCount(), 1);
    EXPECT_TRUE(model.entry(QStringLiteral("PM95LM-20m")).has_value());
    EXPECT_EQ(canvas.pins.size(), 1);
    EXPECT_EQ(canvas.paths.size(), 1);
    // The index still finds what is left: a repeat refreshes it.
    model.addSpot(spot(QStringLiteral("JA2B"), QStringLiteral("PM95"), QStringLiteral("20m")));
    EXPECT_EQ(model.heldCount(), 1);
    EXPECT_EQ(model.expire(3600), 0);
    // The repeat set the entry's date to the clock, so nothing was due yet; 3601 s later it is one
    // second over.
    clock = clock.addSecs(3601);
    EXPECT_EQ(model.expire(3600), 1);
    EXPECT_EQ(model.statText(), QStringLiteral("Filter: 0/0"));
}

TEST_F(ActivityModelTest, RemoveOneStationByCallAndBand)
{
    model.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")));
    model.addSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("40m")));
    model.addSpot(spot(QStringLiteral("K1ABC"), QStringLiteral("FN31"), QStringLiteral("20m"))); // refresh only

    EXPECT_FALSE(model.removeSpot(spot(QString(), QStringLiteral("FN31"), QStringLiteral("20m"))));
    EXPECT_FALSE(model.removeSpot(spot(QStringLiteral("W1AW"), QString(), QString())));
    EXPECT_FALSE(model.removeSpot(spot(QStringLiteral("K1ABC"), QString(), QStringLiteral("20m")))); // not its pin
    // Call and band are enough here, the locator is not needed, and the mark after the call is
    // trimmed as it is when adding. The call is compared with the one the entry was made with,
    // which is why K1ABC was not found above.
    EXPECT_TRUE(model.removeSpot(spot(QStringLiteral("W1AW;"), QString(), QStringLiteral("20m"))));
    EXPECT_EQ(model.heldCount(), 1);
    EXPECT_TRUE(model.entry(QStringLiteral("FN31LM-40m")).has_value());
    EXPECT_EQ(canvas.pins.size(), 1);
    // The entry can come back under its key.
    EXPECT_TRUE(model.addSpot(spot(QStringLiteral("K1ABC"), QStringLiteral("FN31"), QStringLiteral("20m"))));
    EXPECT_EQ(model.heldCount(), 2);

    model.removeAll();
    EXPECT_EQ(model.heldCount(), 0);
    EXPECT_TRUE(canvas.pins.isEmpty());
    EXPECT_TRUE(canvas.paths.isEmpty());
}

TEST(ActivityMapRules, SpotFromQsoAndSources)
{
    logbook::QsoClass q;
    q.callsign = QStringLiteral("EA8XX");
    q.band = QStringLiteral("17m");
    q.locator = QStringLiteral("IL18");
    q.dateTime = QDateTime(QDate(2026, 12, 17), QTime(10, 5), Qt::UTC);
    const OneDxSpotClass s = activitySpotFromQso(q);
    EXPECT_EQ(s.dxCall, q.callsign);
    EXPECT_EQ(s.band, q.band);
    EXPECT_EQ(s.xBand, 6);
    EXPECT_EQ(s.locator, q.locator);
    EXPECT_EQ(s.spotTimeStamp, q.dateTime);

    QStringList sources;
    EXPECT_TRUE(addActivitySource(sources, QStringLiteral("Skimmer")));
    EXPECT_TRUE(addActivitySource(sources, QStringLiteral("DXC 1")));
    EXPECT_FALSE(addActivitySource(sources, QStringLiteral("Skimmer")));
    EXPECT_FALSE(addActivitySource(sources, QString()));
    EXPECT_EQ(sources, QStringList({QStringLiteral("Skimmer"), QStringLiteral("DXC 1")}));
    EXPECT_TRUE(activitySourceSelected(QStringLiteral("DXC 1"), QStringLiteral("DXC 1")));
    // Two empty texts do not count as a match, so a spot without a source is not selected while no
    // source is chosen.
    EXPECT_FALSE(activitySourceSelected(QString(), QString()));
    EXPECT_FALSE(activitySourceSelected(QStringLiteral("Skimmer"), QStringLiteral("DXC 1")));

    EXPECT_TRUE(activityAnimatesDrop(true, false));
    EXPECT_FALSE(activityAnimatesDrop(true, true));
    EXPECT_FALSE(activityAnimatesDrop(false, false));
}

TEST(ActivityMapRules, ClustersGatherOverlappingPinsOfOneBand)
{
    std::vector<ActivityPinPlace> pins;
    // Eight pins one unit apart, from x = 100 to x = 107, lie close enough to form one group.
    for (int i = 0; i < 8; ++i)
        pins.push_back({QPointF(100 + i, 100), QStringLiteral("20m")});
    pins.push_back({QPointF(104, 100), QStringLiteral("40m")}); // same place, other band
    pins.push_back({QPointF(102, 101), QString()});             // made with clustering off
    pins.push_back({QPointF(400, 100), QStringLiteral("20m")}); // far away
    const auto groups = activityClusterPins(pins);
    // A group holds indexes into pins, and the groups come in the order of their first pin. Pin 8
    // overlaps the others but is of another band, pin 9 has no band and stays alone, pin 10 is too
    // far away.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(groups[1], std::vector<int>{8});
    EXPECT_EQ(groups[2], std::vector<int>{9});
    EXPECT_EQ(groups[3], std::vector<int>{10});
    EXPECT_EQ(activityClusterGlyph(8), QStringLiteral("8"));
}

TEST(ActivityMapRules, ClusterCalloutLines)
{
    auto titles = [](int n) {
        QStringList t;
        for (int i = 1; i <= n; ++i)
            t << QStringLiteral("C%1 (20m)").arg(i);
        return t;
    };
    // Three calls go on a line and six are shown at most, each without its band and with a space
    // after it. Six calls have no dots; from seven on "..." takes the place of the rest, so 7 and
    // 8 give the same text.
    const std::pair<int, const char *> cases[] = {
        {2, "C1 C2 "},
        {3, "C1 C2 C3 "},
        {4, "C1 C2 C3 \nC4 "},
        {6, "C1 C2 C3 \nC4 C5 C6 "},
        {7, "C1 C2 C3 \nC4 C5 C6 ..."},
        {8, "C1 C2 C3 \nC4 C5 C6 ..."},
    };
    for (auto [n, text] : cases)
        EXPECT_EQ(activityClusterCallout(titles(n)), QLatin1String(text)) << n;
}
