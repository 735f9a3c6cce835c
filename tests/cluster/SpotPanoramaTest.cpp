// The spot strip over a scope's span: the band a window shows, the strip's
// frame, the stacking of labels, the intake copy and the store, and the
// strip itself with its five-second layout and sixty-second expiry.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>

#include "cluster/SpotPanorama.h"
#include "cluster/ui/PanoramaSpotStyle.h"
#include "cluster/ui/ViewDxSpots.h"

using namespace tvk;
using tvk::cluster::BandMapPlan;
using tvk::cluster::PanoramaLabelIn;
using tvk::common::OneDxSpotClass;

namespace {

// Twelve rows (160 m … 70 cm) and the 60 m row.
const BandMapPlan kPlan = {
    {1810, 1838, 1840, 2000},       {3500, 3570, 3600, 3800},       {7000, 7040, 7050, 7200},
    {10100, 10130, 10140, 10150},   {14000, 14070, 14100, 14350},   {18068, 18095, 18110, 18168},
    {21000, 21070, 21150, 21450},   {24890, 24915, 24930, 24990},   {28000, 28070, 28300, 29700},
    {50000, 50100, 50500, 54000},   {144000, 144150, 144400, 148000}, {430000, 432000, 433000, 440000},
    {5351.5, 5351.5, 5366.5, 5366.5}};

OneDxSpotClass panoramaTestSpot(const QString &call, double kHz, qint64 xBand = 5, bool isNew = false,
                                qint64 ageSeconds = 0)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = kHz;
    s.xBand = xBand;
    s.xMode = 1;
    s.newOne = isNew;
    s.spotTimeStamp = QDateTime::currentDateTimeUtc().addSecs(-ageSeconds);
    return s;
}

TEST(SpotPanorama, bandOfTheVisibleWindow)
{
    const BandMapPlan only60 = {kPlan.back()};
    struct Case {
        const char *name;
        const BandMapPlan &plan;
        double start, span;
        qint64 band;
    } cases[] = {
        {"inside 20 m", kPlan, 14000, 50, 5},
        {"touching 80 m, 60 m and 40 m: the first in the plan", kPlan, 3790, 3220, 2},
        {"the 60 m row stands for band 20", kPlan, 5350, 20, 20},
        {"between bands", kPlan, 12000, 50, 0},
        {"ending on a band's lower edge still touches it", kPlan, 13950, 50, 5},
        {"70 cm is row 12 → band 12", kPlan, 432000, 100, 12},
        {"a plan of the 60 m row alone", only60, 5350, 20, 20},
        {"a plan of the 60 m row alone, elsewhere", only60, 14000, 50, 0},
        {"no plan", BandMapPlan{}, 14000, 50, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cluster::panoramaBandForWindow(c.plan, c.start, c.span), c.band) << c.name;
    EXPECT_EQ(cluster::panoramaRowOfBand(kPlan, 20)->at(0), 5351.5);
    EXPECT_EQ(cluster::panoramaRowOfBand(kPlan, 5)->at(3), 14350);
    EXPECT_FALSE(cluster::panoramaRowOfBand(kPlan, 13));
    EXPECT_FALSE(cluster::panoramaRowOfBand(only60, 5));
}

TEST(SpotPanorama, frameCoversTheBandAnd73KilohertzEitherSide)
{
    const auto f = cluster::panoramaFrame(kPlan[4], 14000, 50, 1000);
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->startBand, 13927);
    EXPECT_DOUBLE_EQ(f->spanBand, 496);
    EXPECT_DOUBLE_EQ(f->x, -1460);
    EXPECT_DOUBLE_EQ(f->width, 9920);
    // 14025 kHz lies in the middle of the view below.
    EXPECT_DOUBLE_EQ(f->x + f->xOf(14025), 500);
    EXPECT_FALSE(cluster::panoramaFrame(kPlan[4], 0, 50, 1000));
    EXPECT_FALSE(cluster::panoramaFrame(kPlan[4], 14000, 0, 1000));
}

TEST(SpotPanorama, labelsStackFromTheTopNewOnesFirst)
{
    const auto frame = *cluster::panoramaFrame(kPlan[4], 14000, 50, 1000);
    const auto y = [](const std::optional<QRectF> &r) { return r ? r->y() : -1.0; };
    // Five labels on one frequency in a view 100 high: rows at 84, 68, 52, 36; 20 is too low.
    std::vector<PanoramaLabelIn> same(5, PanoramaLabelIn{14025, 40, false});
    auto r = cluster::layoutPanoramaLabels(same, frame, 100, false);
    EXPECT_EQ(y(r[0]), 84);
    EXPECT_EQ(y(r[1]), 68);
    EXPECT_EQ(y(r[2]), 52);
    EXPECT_EQ(y(r[3]), 36);
    EXPECT_FALSE(r[4]) << "a row at 20 points above the bottom is not shown";
    EXPECT_DOUBLE_EQ(r[0]->width(), 48);
    EXPECT_DOUBLE_EQ(r[0]->x() + frame.x, 500 - 24) << "centred on the frequency";

    // A new entity later in frequency order still takes the top row.
    const std::vector<PanoramaLabelIn> mixed = {{14025, 40, false}, {14025.1, 40, true}, {14040, 40, false}};
    r = cluster::layoutPanoramaLabels(mixed, frame, 100, false);
    EXPECT_EQ(y(r[1]), 84);
    EXPECT_EQ(y(r[0]), 68);
    EXPECT_EQ(y(r[2]), 84) << "far enough away: no conflict";
    r = cluster::layoutPanoramaLabels(mixed, frame, 100, true);
    EXPECT_TRUE(r[1]);
    EXPECT_FALSE(r[0]);
    EXPECT_FALSE(r[2]);
}

TEST(SpotPanorama, intakeCopyAndStore)
{
    OneDxSpotClass decode = panoramaTestSpot(QStringLiteral("K1,A;B."), 14074);
    decode.audioFrequency = 1500;
    const OneDxSpotClass s = cluster::panoramaSpot(decode);
    EXPECT_DOUBLE_EQ(s.qrg, 14075.5);
    EXPECT_EQ(s.dxCall, QStringLiteral("K1AB"));
    EXPECT_EQ(decode.dxCall, QStringLiteral("K1,A;B.")) << "the caller's spot is left alone";

    cluster::PanoramaSpotStore store;
    EXPECT_TRUE(store.newSpot(panoramaTestSpot("DL1ABC", 14010, 5, false, 300)));
    // Same call, mode class and band: time and frequency move, no second spot.
    EXPECT_FALSE(store.newSpot(panoramaTestSpot("DL1ABC", 14012)));
    EXPECT_EQ(store.count(), 1);
    EXPECT_DOUBLE_EQ(store.spotsOnBand(5).front().qrg, 14012);
    OneDxSpotClass otherMode = panoramaTestSpot("DL1ABC", 14074);
    otherMode.xMode = 3;
    EXPECT_TRUE(store.newSpot(otherMode));
    EXPECT_TRUE(store.newSpot(panoramaTestSpot("DL1ABC", 7010, 3)));
    EXPECT_TRUE(store.newSpot(panoramaTestSpot("OH2BH", 14005, 5, false, 700)));
    const auto band5 = store.spotsOnBand(5);
    ASSERT_EQ(band5.size(), 3u);
    EXPECT_EQ(band5.front().dxCall, QStringLiteral("OH2BH")) << "sorted by frequency";
    const auto gone = store.removeOlderThan(QDateTime::currentDateTimeUtc(), 600);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].call, QStringLiteral("OH2BH"));
    EXPECT_EQ(store.count(), 3) << "the refreshed DL1ABC stays";
}

class ViewDxSpotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(1000, 100);
        view.setPlan(kPlan);
        view.setStartFrequency(14000);
        view.setSpan(50);
    }
    void give(const OneDxSpotClass &s)
    {
        view.newSpot(s);
        view.waitForIntake();
        QCoreApplication::processEvents();
    }
    cluster::ViewDxSpots view;
};

TEST_F(ViewDxSpotsTest, spotsOfTheShownBandAreLaidOutOncePerFiveSeconds)
{
    EXPECT_EQ(view.xBand(), 5);
    give(panoramaTestSpot("DL1ABC", 14025));
    EXPECT_TRUE(view.redrawPending());
    EXPECT_TRUE(view.shownSpots().empty()) << "laid out when the timer fires";
    view.redrawAllSpots();
    ASSERT_EQ(view.shownSpots().size(), 1u);
    EXPECT_EQ(view.spotAt({500, view.shownSpots()[0].rect.center().y()})->dxCall, QStringLiteral("DL1ABC"));
    EXPECT_FALSE(view.spotAt({100, 50}));

    // Another band's spot is stored but schedules nothing.
    view.redrawAllSpots();
    give(panoramaTestSpot("JA1XYZ", 7010, 3));
    EXPECT_FALSE(view.redrawPending());

    // A span change under 0.9 kHz does not lay out again; one of 1 kHz does.
    give(panoramaTestSpot("OH2BH", 14030));
    view.setSpan(50.5);
    EXPECT_EQ(view.shownSpots().size(), 1u);
    view.setSpan(51);
    EXPECT_EQ(view.shownSpots().size(), 2u);

    // Panning on the band slides the strip; the labels keep their places in it.
    const double before = view.frame()->x;
    const QRectF label = view.shownSpots()[0].rect;
    view.setStartFrequency(14010);
    EXPECT_NE(view.frame()->x, before);
    EXPECT_EQ(view.shownSpots()[0].rect, label);
    // Off every band the labels go.
    view.setStartFrequency(12000);
    EXPECT_EQ(view.xBand(), 0);
    EXPECT_TRUE(view.shownSpots().empty());
    // The 60 m window shows the 60 m spots.
    give(panoramaTestSpot("G4ABC", 5357, 20));
    view.setStartFrequency(5350);
    EXPECT_EQ(view.xBand(), 20);
    ASSERT_EQ(view.shownSpots().size(), 1u);
    EXPECT_EQ(view.shownSpots()[0].spot.dxCall, QStringLiteral("G4ABC"));
}

TEST_F(ViewDxSpotsTest, newOnesOnlyAndExpiry)
{
    give(panoramaTestSpot("DL1ABC", 14025));
    give(panoramaTestSpot("3Y0J", 14027, 5, true));
    view.setNewOnesOnly(true);
    view.redrawAll();
    ASSERT_EQ(view.shownSpots().size(), 1u);
    EXPECT_EQ(view.shownSpots()[0].spot.dxCall, QStringLiteral("3Y0J"));
    // An ordinary spot arriving now schedules no layout.
    view.redrawAllSpots();
    give(panoramaTestSpot("OH2BH", 14030));
    EXPECT_FALSE(view.redrawPending());
    view.setNewOnesOnly(false);
    view.redrawAll();
    EXPECT_EQ(view.shownSpots().size(), 3u);

    // Older than the lifetime: gone at the next clean-up, label and all.
    give(panoramaTestSpot("K1OLD", 14040, 5, false, 700));
    view.redrawAll();
    EXPECT_EQ(view.shownSpots().size(), 4u);
    view.setSpotLifeTime(600);
    view.cleanUp();
    view.waitForIntake();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.shownSpots().size(), 3u);

    // The same call on CW and FT8 of one band: only the expired one's label goes.
    OneDxSpotClass cw = panoramaTestSpot("VP8PJ", 14022, 5, false, 700);
    OneDxSpotClass ft8 = panoramaTestSpot("VP8PJ", 14080);
    ft8.xMode = 3;
    give(cw);
    give(ft8);
    view.redrawAll();
    ASSERT_EQ(view.shownSpots().size(), 5u);
    view.cleanUp();
    view.waitForIntake();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.shownSpots().size(), 4u);
    EXPECT_TRUE(std::any_of(view.shownSpots().begin(), view.shownSpots().end(),
                            [](const auto &s) { return s.spot.dxCall == u"VP8PJ" && s.spot.xMode == 3; }))
        << "the fresh FT8 spot keeps its label";
    view.clearSpots();
    view.redrawAll();
    EXPECT_TRUE(view.shownSpots().empty());
}

} // namespace

TEST_F(ViewDxSpotsTest, labelsKeepTheirRuleColourAndThePlainOnesTurnBlue)
{
    OneDxSpotClass plain = panoramaTestSpot("DL1ABC", 14010);
    plain.resetColors();  // as a spot no colour rule picked out
    OneDxSpotClass marked = panoramaTestSpot("OH2BH", 14030);
    marked.bandMapColor = QColor(Qt::red);
    give(plain);
    give(marked);
    view.redrawAllSpots();
    ASSERT_EQ(view.shownSpots().size(), 2u);
    for (const auto &shown : view.shownSpots())
        EXPECT_EQ(shown.color, shown.spot.dxCall == u"OH2BH" ? QColor(Qt::red) : cluster::panoramaDefaultColor())
            << shown.spot.dxCall.toStdString();
}
