// The additional band maps: band choice, settings per index, spots, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>

#include "cluster/AddBandMap.h"
#include "cluster/ui/BandMapView.h"
#include "cluster/ui/WinAddBandMap_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;

namespace {

// 12 rows, without 60 m edges of its own.
const QVariantList kPlan48{1800,  1838,  1843,  2000,  3500,  3570,  3600,  3800,  7000,  7040,  7100,  7200,
                           10100, 10130, 10150, 10150, 14000, 14070, 14100, 14350, 18068, 18095, 18111, 18168,
                           21000, 21070, 21150, 21450, 24890, 24915, 24931, 24990, 28000, 28070, 28300, 29700,
                           50000, 50100, 50300, 54000, 144000, 144110, 144400, 146000, 430000, 430100, 432500,
                           440000};

// Builds a spot stamped with the current time, so two calls for the same station can differ in
// time. xBand and band are stored as given and not checked against qrg, so the caller must pass
// values that agree.
OneDxSpotClass spot(const QString &call, double qrg, qint64 xBand, const QString &band)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = qrg;
    s.xBand = xBand;
    s.band = band;
    s.xMode = 1;
    s.spotTimeStamp = QDateTime::currentDateTimeUtc();
    s.timeSince1970 = s.spotTimeStamp.toSecsSinceEpoch();
    return s;
}

// The four settings keys of one map, in the order band, zoom, time, frame. Clearing and the key
// name check both use this list, so a new per-index key belongs here too.
QStringList indexKeys(qint64 i)
{
    return {addBandMapBandKey(i), addBandMapPpkKey(i), addBandMapTimeKey(i), addBandMapFrameKey(i)};
}

struct AddBandMapTest : ::testing::Test {
    void SetUp() override
    {
        // Cleared before the test as well as after it, because a value left by an earlier run
        // would replace the defaults that some tests count on. The plan is stored afterwards,
        // since clear() removes it too.
        clear();
        platform::UserDefaults::standard().setObject(QStringLiteral("QRGs"), kPlan48);
    }
    void TearDown() override { clear(); }
    static void clear()
    {
        auto &d = platform::UserDefaults::standard();
        d.removeObject(QStringLiteral("QRGs"));
        // Covers indexes 0 to 2. A test that opens a map with a higher index must widen this loop,
        // or its settings stay behind for later tests.
        for (qint64 i = 0; i < 3; ++i)
            for (const auto &k : indexKeys(i))
                d.removeObject(k);
    }
    // Picks a band as a user would. setCurrentIndex does not emit the combo box's activated
    // signal, so the handler is called by hand. The text must be an existing item, because
    // findText gives -1 otherwise.
    static void choose(WinAddBandMap_Controller &w, const QString &band)
    {
        w.popupBand()->setCurrentIndex(w.popupBand()->findText(band));
        w.popBandChanged();
    }
};

} // namespace

TEST(AddBandMapLogicTest, ItemsRowsAndKeys)
{
    const QStringList titles = addBandMapBandTitles();
    ASSERT_EQ(titles.size(), 12);
    EXPECT_EQ(titles.first(), "160m");
    EXPECT_EQ(titles[10], "2m");
    EXPECT_EQ(titles.last(), "60m");
    // Items and plan rows run in step from 160m to 2m. The last item, 60m, is item 11 but row 12,
    // because row 11 of the plan holds the 430000 edges, which have no item here.
    EXPECT_EQ(addBandMapRowForItem(0, "160m"), 0);
    EXPECT_EQ(addBandMapRowForItem(4, "20m"), 4);
    EXPECT_EQ(addBandMapRowForItem(11, "60m"), 12);

    const BandMapPlan full = bandMapPlanFromSetting(kPlan48);
    // Each row has four values, so row 4 starts at element 16, which is 14000.
    EXPECT_EQ(addBandMapLowerEdge(full, 4), 14000.0);
    // The plan holds only rows 0 to 11, so 5250 is a built-in edge used when the plan brings none
    // for 60 m.
    EXPECT_EQ(addBandMapLowerEdge(full, 12), 5250.0);
    EXPECT_FALSE(addBandMapLowerEdge(full, 13));
    EXPECT_FALSE(addBandMapLowerEdge(full, -1));
    // A plan without its 12 rows has no row 12 either.
    EXPECT_FALSE(addBandMapLowerEdge(bandMapPlanFromSetting({}), 12));

    EXPECT_EQ(indexKeys(2), (QStringList{"AddBandMapBandIdx_2", "AddBandMapPpkIdx_2", "AddBandMapTimeIdx_2",
                                         "AddBandMapWinFrame_2"}));
    EXPECT_EQ(addBandMapTitle("20m"), "Band Map (20m)");
}

TEST_F(AddBandMapTest, BandChoiceSetsRowBandAndTitle)
{
    WinAddBandMap_Controller w(0);
    // A missing key reads 0: 160 m.
    EXPECT_EQ(w.activeXband(), 1);
    EXPECT_EQ(w.windowTitle(), "Band Map (160m)");

    struct Case {
        QString item;
        qint64 xBand;
        QList<double> row;
    };
    // xBand is neither the item nor the row: 60m is item 11, row 12 and xBand 20. The second 20m
    // case shows that a band can be chosen again after the special 60m row and gets its own edges
    // back.
    const Case cases[] = {
        {"20m", 5, {14000, 14070, 14100, 14350}},
        {"2m", 11, {144000, 144110, 144400, 146000}},
        {"60m", 20, {5250, 5250, 5450, 5450}},
        {"20m", 5, {14000, 14070, 14100, 14350}},
    };
    for (const auto &c : cases) {
        choose(w, c.item);
        EXPECT_EQ(w.activeXband(), c.xBand) << c.item.toStdString();
        // The spot view and the scale hold their own copy of the choice, so both are checked along
        // with the controller.
        EXPECT_EQ(w.viewSpots()->activeXband(), c.xBand);
        EXPECT_EQ(w.qrgArray(), c.row);
        EXPECT_EQ(w.viewScale()->qrgArray(), c.row);
        EXPECT_EQ(w.windowTitle(), "Band Map (" + c.item + ")");
    }
}

TEST_F(AddBandMapTest, SixtyMetresFromThePlanOwnEdges)
{
    QVariantList plan = kPlan48;
    // Two values after the 48 are the lower and upper 60 m edges. They replace the built-in ones
    // and are spread over a row of four as lower, lower, upper, upper.
    plan << 5351.5 << 5366.5;
    platform::UserDefaults::standard().setObject(QStringLiteral("QRGs"), plan);
    WinAddBandMap_Controller w(0);
    choose(w, "60m");
    EXPECT_EQ(w.qrgArray(), (QList<double>{5351.5, 5351.5, 5366.5, 5366.5}));
    EXPECT_EQ(w.activeXband(), 20);
}

TEST_F(AddBandMapTest, PlanChangeKeepsTheBandWithItsNewRow)
{
    WinAddBandMap_Controller w(0);
    choose(w, "40m");
    QVariantList plan = kPlan48;
    // Element 11 is the last value of row 2 (2 * 4 + 3), the upper edge of 40m, which goes from
    // 7200 to 7300.
    plan[11] = 7300;
    platform::UserDefaults::standard().setObject(QStringLiteral("QRGs"), plan);
    // Posted after the new plan is stored, so that the open map finds the new values when it reads
    // the setting again.
    platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    EXPECT_EQ(w.activeXband(), 3);
    EXPECT_EQ(w.qrgArray(), (QList<double>{7000, 7040, 7100, 7300}));
}

TEST_F(AddBandMapTest, SettingsStoredOnlyOnCloseAndPerIndex)
{
    auto &d = platform::UserDefaults::standard();
    {
        WinAddBandMap_Controller w(1);
        w.show();
        choose(w, "17m");
        w.popPPK()->setCurrentIndex(3);
        w.popPpkChanged();
        w.popupTimer()->setCurrentIndex(2);
        // The choices already act on the map, but nothing may reach the settings before close().
        EXPECT_FALSE(d.hasStoredValue(addBandMapBandKey(1)));
        EXPECT_FALSE(d.hasStoredValue(addBandMapPpkKey(1)));
        EXPECT_FALSE(d.hasStoredValue(addBandMapTimeKey(1)));
        w.close();
        EXPECT_FALSE(w.isVisible());  // only hidden
        // The stored number is the item index, 5 for 17m, and not the xBand, which is 6.
        EXPECT_EQ(d.integerForKey(addBandMapBandKey(1)), 5);
        EXPECT_EQ(d.integerForKey(addBandMapPpkKey(1)), 3);
        EXPECT_EQ(d.integerForKey(addBandMapTimeKey(1)), 2);
        EXPECT_FALSE(d.dataForKey(addBandMapFrameKey(1)).isEmpty());
    }
    // A second map with the same index, made after the first is destroyed, can know these choices
    // only from the settings.
    WinAddBandMap_Controller again(1);
    EXPECT_EQ(again.popupBand()->currentText(), "17m");
    EXPECT_EQ(again.activeXband(), 6);
    EXPECT_EQ(again.popPPK()->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(again.ppk(), 3.0);
    EXPECT_EQ(again.popupTimer()->currentIndex(), 2);
    WinAddBandMap_Controller other(0);  // another index keeps its own
    EXPECT_EQ(other.popupBand()->currentIndex(), 0);
    EXPECT_EQ(other.popPPK()->currentIndex(), 0);
}

TEST_F(AddBandMapTest, StoredIndexOutOfRangeReadsFirstItem)
{
    auto &d = platform::UserDefaults::standard();
    // One index lies past the 12 band items and the other below zero, so both ends of the range
    // check are used.
    d.setInteger(addBandMapBandKey(0), 99);
    d.setInteger(addBandMapPpkKey(0), -4);
    WinAddBandMap_Controller w(0);
    EXPECT_EQ(w.popupBand()->currentIndex(), 0);
    EXPECT_EQ(w.popPPK()->currentIndex(), 0);
    EXPECT_EQ(w.activeXband(), 1);
    EXPECT_GT(w.ppk(), 0.0);  // "Full band" fits a real zoom
}

TEST_F(AddBandMapTest, SpotsFromFillAndNotificationsOfEveryBand)
{
    WinAddBandMap_Controller w(0);
    choose(w, "20m");
    // The 40m spot must be kept although the map shows 20m, and the entry that is no spot must be
    // skipped: three entries give two spots.
    QVariantList fill{QVariant::fromValue(spot("DL1A", 14010, 5, "20m")), QVariant::fromValue(spot("F1B", 7010, 3, "40m")),
                      QVariant(42)};
    // Called by name, so a renamed slot or changed argument type fails here at run time and not
    // when compiling. The direct connection runs it before the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(&w, "fillSpotArray", Qt::DirectConnection, Q_ARG(QVariantList, fill)));
    // Spots are taken in through a queue, so each count has to wait until it has been worked off.
    w.viewSpots()->waitForQueue();
    EXPECT_EQ(w.getAllSpots().size(), 2);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::NewDxSpot, QVariant::fromValue(spot("JA1C", 21010, 7, "15m")));
    w.viewSpots()->waitForQueue();
    EXPECT_EQ(w.getAllSpots().size(), 3);
    // The spot to remove is a newly built one with its own timestamp, so it must be found by its
    // contents and not as the same object.
    center.post(notif::RemoveSpotFromMap, QVariant::fromValue(spot("DL1A", 14010, 5, "20m")));
    w.viewSpots()->waitForQueue();
    EXPECT_EQ(w.getAllSpots().size(), 2);

    // The radio does not move these maps.
    center.post(notif::NewFrequencyFromTrx, 7010.0);
    EXPECT_EQ(w.activeXband(), 5);

    // A map made at start-up begins empty.
    WinAddBandMap_Controller fresh(1);
    EXPECT_TRUE(fresh.getAllSpots().isEmpty());
}
