// Band map rules without widgets: geometry, label placement, scale ticks,
// plan rows, the spot store and the radio follower.
#include <gtest/gtest.h>

#include <QDateTime>

#include "cluster/BandMap.h"

using namespace tvk::cluster;
using tvk::common::OneDxSpotClass;

namespace {

// Only the first and last value enter the geometry checks below: they give the band's ends and its
// width, 14350 - 14000 = 350 kHz.
const QList<double> k20m{14000, 14070, 14100, 14350};

// Both time fields come from the same t, so the replace rule and the expiry see one age for a
// spot. The cast to qint64 cuts fractions of a second from the time stamp only.
OneDxSpotClass spot(const QString &call, double qrg, qint64 xBand, const QString &band, qint64 xMode, double t)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = qrg;
    s.xBand = xBand;
    s.band = band;
    s.xMode = xMode;
    s.timeSince1970 = t;
    s.spotTimeStamp = QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC);
    return s;
}

// Builds a plan setting of count values. The first 48 form rows of four, so index 5 gives 1000 * 2
// + 1 = 2001. The values at index 48 and 49 are the 60 m pair, and a count of 49 leaves that pair
// half filled.
QVariantList plan(int count, double e48 = 5351.5, double e49 = 5366.5)
{
    QVariantList q;
    for (int i = 0; i < std::min(count, 48); ++i)
        q << 1000.0 * (i / 4 + 1) + (i % 4);
    if (count >= 49)
        q << e48;
    if (count >= 50)
        q << e49;
    return q;
}

} // namespace

TEST(BandMapGeometry, QrgToYAndBack)
{
    // y is measured from the upper band end with 20 points of margin: (14350 - qrg) * 5 + 20, so
    // higher frequencies have smaller y.
    EXPECT_DOUBLE_EQ(bandMapQrgToY(k20m, 5.0, 14350), 20.0);
    EXPECT_DOUBLE_EQ(bandMapQrgToY(k20m, 5.0, 14000), 5.0 * 350 + 20);
    EXPECT_DOUBLE_EQ(*bandMapYToQrg(k20m, 5.0, bandMapQrgToY(k20m, 5.0, 14123.4)), 14123.4);
    // The height is 350 kHz * 2 px/kHz plus 60 points of margin, which makes 760.
    EXPECT_DOUBLE_EQ(bandMapContentHeight(k20m, 2.0), 760.0);
    // Without a row, or at a zoom of zero, a y has no frequency; the empty optional says so
    // instead of a number that could be tuned to.
    EXPECT_FALSE(bandMapYToQrg({}, 5.0, 100));
    EXPECT_FALSE(bandMapYToQrg(k20m, 0.0, 100));
}

TEST(BandMapGeometry, LabelText)
{
    // Marks are cut from either end of the call for display only; the spot itself keeps them.
    EXPECT_EQ(bandMapLabelText("DL1ABC."), "DL1ABC");
    EXPECT_EQ(bandMapLabelText(";K1XX,"), "K1XX");
}

TEST(BandMapLayoutTest, EmptyMapDrawsOnlyTheDividerAtFive)
{
    const auto l = layoutBandMapLabels({}, 200);
    EXPECT_TRUE(l.rects.isEmpty());
    EXPECT_DOUBLE_EQ(l.dividerX, 5.0);
}

TEST(BandMapLayoutTest, OverlappingLabelsStandSideBySide)
{
    // Labels 14 high at 100, 101 and 102 overlap, so each takes the next column: 7, then 7 + 40 +
    // 5 = 52, then 97. The one at 300 is free to start at 7 again, and the divider stands 5 beyond
    // the rightmost edge.
    const QSizeF sz(40, 14);
    // Three at the same height, one far away.
    const auto l = layoutBandMapLabels({{100, sz}, {101, sz}, {102, sz}, {300, sz}}, 500);
    ASSERT_EQ(l.rects.size(), 4);
    EXPECT_DOUBLE_EQ(l.rects[0].left(), 7.0);
    EXPECT_DOUBLE_EQ(l.rects[1].left(), 52.0);
    EXPECT_DOUBLE_EQ(l.rects[2].left(), 97.0);
    EXPECT_DOUBLE_EQ(l.rects[3].left(), 7.0);
    EXPECT_DOUBLE_EQ(l.dividerX, 137.0 + 5.0);
}

TEST(BandMapLayoutTest, LabelBeyondTheWidthStaysThere)
{
    const QSizeF sz(40, 14);
    const auto l = layoutBandMapLabels({{100, sz}, {100, sz}, {100, sz}, {100, sz}}, 60);
    // 7, 52, then 97 > 60: the search ends there; the fourth hits the first and moves to 52,
    // hits the second and goes to 97 which is past the width.
    ASSERT_EQ(l.rects.size(), 4);
    EXPECT_DOUBLE_EQ(l.rects[2].left(), 97.0);
    EXPECT_DOUBLE_EQ(l.rects[3].left(), 97.0);
}

TEST(BandMapScale, TicksFollowTheZoom)
{
    // The scale runs from the first to the last value, here 20 kHz. The third value, 14100, lies
    // outside that on purpose of the short range and must not stretch it.
    const QList<double> row{14000, 14070, 14100, 14020};
    struct Case {
        double ppk;
        int ticks, labels;
    } cases[] = {
        {5.0, 9, 5},   // 14000..14020 by 2.5: every tick, labels on each 5 kHz
        {3.0, 9, 3},   // 5 kHz ticks lose their labels below 5 px/kHz
        {2.0, 5, 3},   // 2.5 kHz ticks go below 3 px/kHz
    };
    // With 20 kHz, steps of 2.5 give 8 + 1 = 9 ticks and steps of 5 give 5. Three labels means one
    // per 10 kHz: 14000, 14010 and 14020.
    for (const auto &c : cases) {
        const auto t = frequencyScaleTicks(row, c.ppk);
        EXPECT_EQ(t.size(), c.ticks) << c.ppk;
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const ScaleTick &x) { return x.label; }), c.labels) << c.ppk;
    }
    const auto t = frequencyScaleTicks(row, 5.0);
    // The start of a tick depends on its rank: 45 for a multiple of 10 kHz, 52 for the 5 kHz steps
    // between, 57 for 2.5 kHz steps.
    EXPECT_DOUBLE_EQ(t[0].x0, 45);  // 14000
    EXPECT_DOUBLE_EQ(t[1].x0, 57);  // 14002.5
    EXPECT_DOUBLE_EQ(t[2].x0, 52);  // 14005
    EXPECT_TRUE(frequencyScaleTicks({}, 5.0).isEmpty());
}

TEST(BandMapScale, StartsAtTheFirstMultipleOfFive)
{
    // 1838.7 is rounded up to 1840, while a band end that is itself a multiple, 1850, still gets
    // its tick.
    const auto t = frequencyScaleTicks({1838.7, 1840, 1843, 1850}, 5.0);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_DOUBLE_EQ(t.first().kHz, 1840.0);
    EXPECT_DOUBLE_EQ(t.last().kHz, 1850.0);
}

TEST(BandMapPlanTest, SixtyMetreRow)
{
    // The pair is used only when both values are there and plausible; otherwise the row falls back
    // to 5250 to 5450. With 20 values none of the five full groups is taken, so the 60 m row is
    // the only one left.
    struct Case {
        QVariantList qrgs;
        size_t rows;
        BandMapRow sixty;
    } cases[] = {
        {plan(50), 13, {5351.5, 5351.5, 5366.5, 5366.5}},
        {plan(50, 3000, 5366.5), 13, {5250, 5250, 5450, 5450}},
        {plan(48), 13, {5250, 5250, 5450, 5450}},
        {plan(49), 13, {5250, 5250, 5450, 5450}},
        {plan(20), 1, {5250, 5250, 5450, 5450}},
    };
    for (const auto &c : cases) {
        const auto p = bandMapPlanFromSetting(c.qrgs);
        ASSERT_EQ(p.size(), c.rows);
        EXPECT_EQ(p.back(), c.sixty);
    }
    const auto full = bandMapPlanFromSetting(plan(48));
    // Band numbers count rows from one, so band 5 is the group at index 4. Band 20 is the 60 m row
    // at the end, and band 12 gets no row although the plan holds twelve groups.
    EXPECT_EQ(*bandMapRowForBand(full, 5), (BandMapRow{5000, 5001, 5002, 5003}));
    EXPECT_EQ(*bandMapRowForBand(full, 20), full[12]);
    EXPECT_FALSE(bandMapRowForBand(full, 12));
    EXPECT_FALSE(bandMapRowForBand(bandMapPlanFromSetting(plan(20)), 5));
    EXPECT_FALSE(bandMapShowsBand(12));
    EXPECT_FALSE(bandMapShowsBand(0));
    EXPECT_TRUE(bandMapShowsBand(20));
}

TEST(BandMapPopups, TitlesAndNumbers)
{
    const auto ppk = bandMapPpkTitles();
    ASSERT_EQ(ppk.size(), 12);
    EXPECT_EQ(ppk[0], "Full band");
    EXPECT_EQ(ppk[1], "1 px/kHz");
    EXPECT_EQ(ppk[6], "7 px/kHz");
    EXPECT_EQ(ppk[11], "40 px/kHz");
    // A title without a leading number reads as 0, which tells the full band entry from the fixed
    // zooms.
    EXPECT_DOUBLE_EQ(leadingNumberOfTitle(ppk[0]), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumberOfTitle(ppk[8]), 15.0);
    for (const auto &t : bandMapLifetimeTitles())
        EXPECT_GT(leadingNumberOfTitle(t), 0) << t.toStdString();
}

TEST(BandMapScroll, NeedleKeptTenPointsInside)
{
    // The visible part runs from 100 to 700. A needle at 50 scrolls to 50 - 10 = 40, one at 900 to
    // 900 + 10 - 600 = 310, and one already inside gives no value.
    EXPECT_FALSE(bandMapScrollForNeedle(500, 100, 600));
    EXPECT_DOUBLE_EQ(*bandMapScrollForNeedle(50, 100, 600), 40);     // below the visible part
    EXPECT_DOUBLE_EQ(*bandMapScrollForNeedle(900, 100, 600), 310);   // above it
}

TEST(BandMapStore, ReplaceRule)
{
    BandMapSpotStore s;
    EXPECT_TRUE(s.newSpot(spot("DL1A", 14010, 5, "20m", 1, 1000)));
    // Later replaces, equal time replaces, older is dropped.
    EXPECT_TRUE(s.newSpot(spot("DL1A", 14011, 5, "20m", 1, 1100)));
    EXPECT_TRUE(s.newSpot(spot("DL1A", 14012, 5, "20m", 1, 1100)));
    EXPECT_FALSE(s.newSpot(spot("DL1A", 14013, 5, "20m", 1, 1050)));
    ASSERT_EQ(s.count(), 1);
    EXPECT_DOUBLE_EQ(s.getAllSpots()[0].qrg, 14012);
    // Another band, another mode class, a marked call: separate labels.
    EXPECT_TRUE(s.newSpot(spot("DL1A", 7010, 3, "40m", 1, 900)));
    // Time 900 is older than the stored 1100 but is accepted, because ages are compared only
    // between spots with the same call, band and mode class.
    EXPECT_TRUE(s.newSpot(spot("DL1A", 14200, 5, "20m", 3, 900)));
    EXPECT_TRUE(s.newSpot(spot("DL1A.", 14015, 5, "20m", 1, 900)));
    EXPECT_EQ(s.count(), 4);
}

TEST(BandMapStore, RemoveOneTrimsMarks)
{
    BandMapSpotStore s;
    s.newSpot(spot("DL1A.", 14010, 5, "20m", 1, 1000));
    s.newSpot(spot("DL1A", 7010, 3, "40m", 1, 1000));
    // Removal matches the call without its marks, plus the band. An empty call or an empty band
    // removes nothing, and "DL1A;" finds "DL1A." on 20 m while the 40 m spot stays.
    EXPECT_FALSE(s.removeOneSpot(OneDxSpotClass()));
    EXPECT_FALSE(s.removeOneSpot(spot("DL1A", 0, 0, "", 0, 0)));
    EXPECT_TRUE(s.removeOneSpot(spot("DL1A;", 0, 0, "20m", 0, 0)));
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.getAllSpots()[0].band, "40m");
}

TEST(BandMapStore, ExpiryBoundary)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(100000, Qt::UTC);
    BandMapSpotStore s;
    // The limit of 10 minutes is 600 seconds: an age of exactly 600 stays, 601 goes.
    s.newSpot(spot("EXACT", 14010, 5, "20m", 1, 100000 - 600));
    s.newSpot(spot("OLDER", 14011, 5, "20m", 1, 100000 - 601));
    s.newSpot(spot("FRESH", 14012, 5, "20m", 1, 100000));
    EXPECT_EQ(s.removeSpots(10, now), 1);
    QStringList calls;
    for (const auto &x : s.getAllSpots())
        calls << x.dxCall;
    EXPECT_EQ(calls, QStringList({"EXACT", "FRESH"}));
}

TEST(BandMapStore, BandSnapshotHitTestAndRecolour)
{
    BandMapSpotStore s;
    s.newSpot(spot("B", 14020, 5, "20m", 1, 1));
    s.newSpot(spot("A", 14010, 5, "20m", 1, 1));
    s.newSpot(spot("C", 7010, 3, "40m", 1, 1));
    // The snapshot is ordered by frequency, not by arrival, and pairs each spot with the id that
    // setLabelRects and removeId take.
    const auto on20 = s.spotsOnBand(5);
    ASSERT_EQ(on20.size(), 2);
    EXPECT_EQ(on20[0].second.dxCall, "A");
    s.setLabelRects({{on20[0].first, QRectF(7, 100, 40, 14)}});
    EXPECT_EQ(s.hitTest(QPointF(10, 105), 5)->second.dxCall, "A");
    EXPECT_FALSE(s.hitTest(QPointF(10, 105), 3));  // stale rectangles of another band never hit
    EXPECT_FALSE(s.hitTest(QPointF(100, 105), 5));
    EXPECT_TRUE(s.removeId(on20[0].first));
    EXPECT_EQ(s.count(), 2);

    // The first function picks the spots, the second changes them in the store, and the result
    // counts those picked.
    const int n = s.recolor([](const OneDxSpotClass &x) { return x.band == "40m"; },
                            [](OneDxSpotClass &x) { x.bandMapColor = Qt::red; });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s.spotsOnBand(3)[0].second.bandMapColor, QColor(Qt::red));
}

TEST(BandMapRadios, FollowsTheActiveRadio)
{
    BandMapRadioFollower r;
    // Radio 1 is active from the start. A returned value means the map should move there; an empty
    // one means it should stay.
    EXPECT_EQ(r.newFrequencyFromTrx(1, 14020), 14020.0);
    EXPECT_FALSE(r.newFrequencyFromTrx(2, 7010));  // radio 2 not active: only remembered
    EXPECT_EQ(r.toggleActive(2), 7010.0);
    EXPECT_FALSE(r.newFrequencyFromTrx(1, 14030));
    EXPECT_EQ(r.toggleActive(1), 14030.0);
    BandMapRadioFollower fresh;
    // The switch takes effect even though there is no frequency to jump to yet.
    EXPECT_FALSE(fresh.toggleActive(2));  // radio 2 has not reported yet
    EXPECT_EQ(fresh.activeTrx(), 2);
}
