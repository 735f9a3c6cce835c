// The band map views and the main band map window, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "cluster/ui/BandMapView.h"
#include "cluster/ui/WinBandMap_Controller.h"
#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "../logbook/LogbookTestSupport.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;

namespace {

// 12 HF/VHF rows and the 60 m segment.
const QVariantList kPlan{1800,  1838,  1843,  2000,  3500,  3570,  3600,  3800,  7000,  7040,  7100,  7200,
                         10100, 10130, 10150, 10150, 14000, 14070, 14100, 14350, 18068, 18095, 18111, 18168,
                         21000, 21070, 21150, 21450, 24890, 24915, 24931, 24990, 28000, 28070, 28300, 29700,
                         50000, 50100, 50300, 54000, 144000, 144110, 144400, 146000, 430000, 430100, 432500,
                         440000, 5351.5, 5366.5};

// The stamp is the current time because the view's expiry runs against the real clock; a fixed
// date would make these spots expire at once.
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

// Records what the map posts towards the logging window and the radio.
struct Posts {
    // Identifies this recorder as the observer. The callbacks below capture this, and a QObject
    // member keeps the struct from being copied away from that address.
    QObject owner;
    // Grows in step with spots, so names[i] and spots[i] belong to the same post. One list for the
    // three names also preserves the order between them.
    QStringList names;
    QList<OneDxSpotClass> spots;
    Posts()
    {
        for (const QString &n : {notif::SetLogWithSpot, notif::SetContestLogWithSpot, notif::SetTrx})
            platform::NotificationCenter::defaultCenter().addObserver(&owner, n, [this, n](const QVariant &o) {
                names << n;
                spots << o.value<OneDxSpotClass>();
            });
    }
};

struct BandMapWindowTest : ::testing::Test {
    // The stored zoom and lifetime choices are cleared so that one test's choice does not become
    // the next one's starting state. The post comes after the writes, since whoever answers it
    // reads the settings at that moment.
    void SetUp() override
    {
        auto &d = platform::UserDefaults::standard();
        d.setObject(QStringLiteral("QRGs"), kPlan);
        for (const char *key : {"C_BandMapPopUpTimerIdx", "C_BandMapPpkForBand_3", "C_BandMapPpkForBand_5"})
            d.removeObject(QLatin1String(key));
        platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    }
    // Also takes the plan itself away and announces that, so nothing keeps working with kPlan
    // after the fixture is gone.
    void TearDown() override
    {
        auto &d = platform::UserDefaults::standard();
        for (const char *key : {"QRGs", "C_BandMapPopUpTimerIdx", "C_BandMapPpkForBand_3", "C_BandMapPpkForBand_5"})
            d.removeObject(QLatin1String(key));
        platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    }
};

// A view showing 20 m at 5 px/kHz, laid out once.
void showTwenty(BandMapView &v)
{
    v.setQrgArray({14000, 14070, 14100, 14350});
    v.setActiveXband(5);
    v.setPpk(5.0);
    // 350 * 5 + 60 = 1810 is the full content height at this zoom, so the whole band fits the view
    // without scrolling.
    v.resize(200, int(350 * 5 + 60));
}

// Label rectangles count y from the bottom, mouse positions from the top. In a view 1810 high, a
// label centred at 1720 is therefore clicked at 90. The call must match with its marks, and
// rectangles exist only after a layout; an unknown call gives the point (0, 0).
QPoint labelCentre(const BandMapView &v, const QString &call)
{
    for (const auto &s : v.getAllSpots())
        if (s.dxCall == call)
            return QPoint(int(s.labelRect.center().x()), int(v.height() - s.labelRect.center().y()));
    return {};
}

} // namespace

TEST_F(BandMapWindowTest, SpotsOnTheShownBandGiveOneDelayedRedraw)
{
    BandMapView v;
    showTwenty(v);
    v.newSpot(spot("DL1A", 7010, 3, "40m"));
    // Spots pass through a queue. Waiting for it and then running the event loop gives an unwanted
    // redraw request the chance to show up before the check.
    v.waitForQueue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.redrawPending());  // another band: no redraw
    v.newSpot(spot("DL1B", 14010, 5, "20m"));
    v.newSpot(spot("DL1C", 14011, 5, "20m"));
    v.waitForQueue();
    ASSERT_TRUE(test::waitUntil([&] { return v.redrawPending(); }));
    // The 40 m spot caused no redraw but is stored all the same, which makes three.
    EXPECT_EQ(v.getAllSpots().size(), 3);
}

TEST_F(BandMapWindowTest, ClickPostsLogThenTrxAndCtrlClickRemoves)
{
    BandMapView v;
    showTwenty(v);
    v.newSpot(spot("DL1A.", 14010, 5, "20m"));
    v.newSpot(spot("DL1B", 14200, 5, "20m"));
    v.waitForQueue();
    v.grab();  // lays the labels out
    EXPECT_GT(v.lastDividerX(), 5.0);

    Posts posts;
    QTest::mouseClick(&v, Qt::LeftButton, {}, labelCentre(v, "DL1A."));
    // The log post has to come before the radio post; comparing the whole list checks the order as
    // well as the names.
    ASSERT_EQ(posts.names, QStringList({notif::SetLogWithSpot, notif::SetTrx}));
    EXPECT_EQ(posts.spots[1].dxCall, "DL1A.");

    // Five points from the top is 1805 from the bottom, beyond the label of the lowest spot at
    // 14010.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(150, 5));  // no label there
    EXPECT_EQ(posts.names.size(), 2);

    QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, labelCentre(v, "DL1B"));
    // With Ctrl held, the click removes the spot and posts nothing, so the count stays at the two
    // posts of the first click.
    EXPECT_EQ(posts.names.size(), 2);
    ASSERT_EQ(v.getAllSpots().size(), 1);

    v.setIsForContest(true);
    QTest::mouseClick(&v, Qt::LeftButton, {}, labelCentre(v, "DL1A."));
    // mid(2) skips the posts of the first click. Contest mode changes only the first of the pair,
    // and the radio is still tuned second.
    EXPECT_EQ(posts.names.mid(2), QStringList({notif::SetContestLogWithSpot, notif::SetTrx}));
}

TEST_F(BandMapWindowTest, NoRowNoClicks)
{
    BandMapView v;
    showTwenty(v);
    v.newSpot(spot("DL1A", 14010, 5, "20m"));
    v.waitForQueue();
    v.grab();
    // Taken while the label is still laid out, so that the later click lands where a label was and
    // only the missing row can stop it.
    const QPoint p = labelCentre(v, "DL1A");
    v.setQrgArray({});
    // This scale is given no row at all, so its click has no frequency to turn into a post.
    FrequencyScaleView scale;
    scale.resize(70, 400);
    Posts posts;
    QTest::mouseClick(&v, Qt::LeftButton, {}, p);
    QTest::mouseClick(&scale, Qt::LeftButton, {}, QPoint(30, 100));
    EXPECT_TRUE(posts.names.isEmpty());
}

TEST_F(BandMapWindowTest, ScaleClickTunesInsideABandOnly)
{
    FrequencyScaleView scale;
    scale.setQrgArray({14000, 14070, 14100, 14350});
    scale.setPpk(2.0);
    // 760 is the content height for 350 kHz at 2 px/kHz, so y maps to the scale without an offset.
    scale.resize(70, 760);
    Posts posts;
    // y (bottom-up) 20 is the upper edge; 100 points higher is 50 kHz lower.
    QTest::mouseClick(&scale, Qt::LeftButton, {}, QPoint(30, 760 - 120));
    ASSERT_EQ(posts.names, QStringList({notif::SetTrx}));
    // The y from the bottom is 120, and 14350 - (120 - 20) / 2 = 14300. One point is 0.5 kHz at
    // this zoom, hence the tolerance of just over one point.
    EXPECT_NEAR(posts.spots[0].qrg, 14300.0, 0.6);
    // No spot lies behind a click on the scale, so the mode is filled in from the frequency, here
    // for 14300.
    EXPECT_EQ(posts.spots[0].mode, "Phone");
    EXPECT_EQ(posts.spots[0].xMode, 3);

    // The row is complete and the click gives a valid frequency; the post is held back because
    // that frequency belongs to no band.
    scale.setQrgArray({100000, 100010, 100020, 100100});  // not a band
    QTest::mouseClick(&scale, Qt::LeftButton, {}, QPoint(30, 700));
    EXPECT_EQ(posts.names.size(), 1);
}

TEST_F(BandMapWindowTest, ExpiryAndRecolourThroughTheView)
{
    BandMapView v;
    showTwenty(v);
    auto old = spot("OLD", 14010, 5, "20m");
    // Only spotTimeStamp is moved back and timeSince1970 stays at now, so the spot can expire only
    // if the age is taken from the stamp.
    old.spotTimeStamp = old.spotTimeStamp.addSecs(-3600);
    v.addSpotArray({old, spot("NEW", 14020, 5, "20m")});
    // Adding and removing go through the same queue in this order, so one wait covers both.
    v.removeSpots(30);
    v.waitForQueue();
    ASSERT_EQ(v.getAllSpots().size(), 1);
    EXPECT_EQ(v.getAllSpots()[0].dxCall, "NEW");
}

TEST_F(BandMapWindowTest, FollowsTheRadioFromBandToBand)
{
    WinBandMap_Controller w;
    w.resize(260, 600);
    EXPECT_EQ(w.activeXband(), 5);  // opens on 20 m
    EXPECT_DOUBLE_EQ(w.activeQRG(), 14195.0);
    EXPECT_EQ(w.qrgArray(), QList<double>({14000, 14070, 14100, 14350}));

    auto &center = platform::NotificationCenter::defaultCenter();
    // 70 cm and no band at all: ignored.
    center.post(notif::NewFrequencyFromTrx, 432100.0);
    center.post(notif::NewFrequencyFromTrx, 12345.0);
    EXPECT_EQ(w.activeXband(), 5);
    EXPECT_DOUBLE_EQ(w.activeQRG(), 14195.0);

    // Radio 2 reports but is not active; switching jumps to it.
    center.post(notif::NewFrequencyFromTrx_2, 7025.0);
    EXPECT_EQ(w.activeXband(), 5);
    // The frequency of 7025 that radio 2 reported earlier was remembered, so the switch alone
    // moves the map without a new report.
    center.post(notif::ActiveTrxIsNow, 2);
    EXPECT_EQ(w.activeXband(), 3);
    EXPECT_DOUBLE_EQ(w.activeQRG(), 7025.0);
    center.post(notif::NewFrequencyFromTrx, 14020.0);
    // Radio 1 is the inactive one now, so its 14020 must not pull the map back to 20 m.
    EXPECT_EQ(w.activeXband(), 3);

    // 60 m from the plan's own segment.
    center.post(notif::NewFrequencyFromTrx_2, 5355.0);
    EXPECT_EQ(w.activeXband(), 20);
    // The segment has only two edges; each is doubled so that the row keeps the four values the
    // other bands have.
    EXPECT_EQ(w.qrgArray(), QList<double>({5351.5, 5351.5, 5366.5, 5366.5}));
}

TEST_F(BandMapWindowTest, NeedleMovesAndStaysInView)
{
    WinBandMap_Controller w;
    w.resize(260, 500);
    w.show();
    w.popPPK()->setCurrentIndex(11);  // 40 px/kHz
    // The handler is called directly, so the new zoom is applied without depending on a signal
    // from the popup.
    w.popPpkChanged();
    // Near the lower end, near the upper end, then the middle: at 40 px/kHz the needle's frequency
    // sits at y 13820, 420 and 10020, which forces scrolling in both directions.
    const QList<double> freqs{14005.0, 14340.0, 14100.0};
    for (double f : freqs) {
        w.setNewFrequency(f);
        EXPECT_DOUBLE_EQ(w.needleY(), w.qrgToY(f) + 9.0);
        const auto *sb = w.scrollView()->verticalScrollBar();
        const double H = w.scrollViewContent()->height();
        const double vh = w.scrollView()->viewport()->height();
        // The scroll bar counts from the top, the needle from the bottom. With a content height of
        // 14060, a viewport of 400 and the bar at 0, the visible part starts at 13660.
        const double lower = H - (sb->value() + vh);
        // The needle needs 10 points of room at both edges; the extra point allows for the scroll
        // bar's whole numbers.
        EXPECT_LE(lower, w.needleY() - 10 + 1) << f;
        EXPECT_GE(lower + vh, w.needleY() + 10 - 1) << f;
    }
    EXPECT_DOUBLE_EQ(w.scrollViewContent()->height(), 350 * 40 + 60);
}

TEST_F(BandMapWindowTest, EachBandKeepsItsZoom)
{
    WinBandMap_Controller w;
    w.resize(260, 560);
    w.show();
    w.popPPK()->setCurrentIndex(7);  // 10 px/kHz on 20 m
    w.popPpkChanged();
    EXPECT_DOUBLE_EQ(w.ppk(), 10.0);
    w.setNewFrequency(7010);
    EXPECT_EQ(w.popPPK()->currentIndex(), 0);  // 40 m never chosen: full band
    // The full band zoom spreads the 200 kHz from 7000 to 7200 over the scroll view less the 60
    // points of margin; a height of 460 would give 2 px/kHz.
    const double fit = (w.scrollView()->height() - 60.0) / 200.0;
    EXPECT_DOUBLE_EQ(w.ppk(), fit);
    // Runs the handler while 40 m is shown. It must store under that band's key only, or the
    // return to 20 m below would find index 0 instead of 7.
    w.popPpkChanged();
    w.setNewFrequency(14010);
    EXPECT_EQ(w.popPPK()->currentIndex(), 7);
    EXPECT_DOUBLE_EQ(w.ppk(), 10.0);
    // What is stored is the popup index 7, not the zoom of 10 px/kHz, under a key that ends in the
    // band number.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("C_BandMapPpkForBand_5"), 7);

    // A fixed zoom ignores a resize; the full band refits.
    w.resize(260, 800);
    // Called by hand because a resize from code does not come with the end of a user's drag.
    w.windowDidEndLiveResize();
    EXPECT_DOUBLE_EQ(w.ppk(), 10.0);
    w.setNewFrequency(7010);
    w.resize(260, 400);
    w.windowDidEndLiveResize();
    EXPECT_DOUBLE_EQ(w.ppk(), (w.scrollView()->height() - 60.0) / 200.0);
}

TEST_F(BandMapWindowTest, SpotsOfAllBandsAreKeptAndRemovedByNotification)
{
    WinBandMap_Controller w;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::NewDxSpot, QVariant::fromValue(spot("DL1A", 7010, 3, "40m")));
    center.post(notif::NewDxSpot, QVariant::fromValue(spot("DL1B.", 14010, 5, "20m")));
    w.viewSpots()->waitForQueue();
    EXPECT_EQ(w.getAllSpots().size(), 2);
    // The notification carries the call without its mark and still has to find "DL1B.". The count
    // is checked with no wait in between, so the removal must be visible at once.
    center.post(notif::RemoveSpotFromMap, QVariant::fromValue(spot("DL1B", 14010, 5, "20m")));
    ASSERT_EQ(w.getAllSpots().size(), 1);
    w.setNewFrequency(7010);
    EXPECT_EQ(w.viewSpots()->activeXband(), 3);
    EXPECT_EQ(w.viewSpots()->getAllSpots()[0].dxCall, "DL1A");
}

TEST_F(BandMapWindowTest, PlanChangeAppliesTheNewRow)
{
    WinBandMap_Controller w;
    QVariantList plan = kPlan;
    // Index 19 is the last value of the fifth group: 4 * 4 + 3.
    plan[19] = 14300;  // 20 m ends lower
    platform::UserDefaults::standard().setObject(QStringLiteral("QRGs"), plan);
    platform::NotificationCenter::defaultCenter().post(notif::QRGsInPrefsHaveChanged);
    EXPECT_EQ(w.activeXband(), 5);
    // No radio reports here, so the window has to reload the row of the band it already shows, and
    // hand it on to the scale too.
    EXPECT_EQ(w.qrgArray(), QList<double>({14000, 14070, 14100, 14300}));
    EXPECT_EQ(w.viewScale()->qrgArray(), w.qrgArray());
}

TEST_F(BandMapWindowTest, LifetimeChoiceIsStoredAndCloseOnlyHides)
{
    {
        // The inner block destroys this window before the next one is built, so the choice can
        // reach the second window only through the stored settings.
        WinBandMap_Controller w;
        w.popupTimer()->setCurrentIndex(2);
        w.popupTimerChanged();
        w.show();
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("C_BandMapPopUpTimerIdx"), 2);
    WinBandMap_Controller again;
    EXPECT_EQ(again.popupTimer()->currentIndex(), 2);
}

TEST_F(BandMapWindowTest, Screenshot)
{
    WinBandMap_Controller w;
    w.resize(260, 600);
    w.show();
    w.popPPK()->setCurrentIndex(3);
    w.popPpkChanged();
    auto &center = platform::NotificationCenter::defaultCenter();
    const QStringList calls{"DL1ABC.", "K1XX", "JA1YYY", "VK2ZZ;", "G3ABC", "F5XYZ", "OH2BH", "UA9AA"};
    for (int i = 0; i < calls.size(); ++i) {
        // The frequencies climb by about 4 kHz with a small uneven part: 14020, 14024.4, 14028.8,
        // 14032 and so on to 14048.4. That crowds the labels enough for them to need more than one
        // column.
        auto s = spot(calls[i], 14020 + (i % 3) * 0.4 + i * 4, 5, "20m");
        s.bandMapColor = i % 2 ? QColor(Qt::darkGreen) : QColor(Qt::blue);
        center.post(notif::NewDxSpot, QVariant::fromValue(s));
    }
    w.viewSpots()->waitForQueue();
    center.post(notif::NewFrequencyFromTrx, 14030.0);
    // Painting is what lays out the labels, so the divider can be checked only after the grab.
    const QPixmap shot = w.grab();
    const QString out = qEnvironmentVariable("BANDMAP_SHOT");
    // The picture is written only when the environment variable names a path; an ordinary run just
    // checks the layout.
    if (!out.isEmpty())
        shot.save(out);
    EXPECT_GT(w.viewSpots()->lastDividerX(), 5.0);
}

TEST_F(BandMapWindowTest, LoggedQsoRecoloursSpotsOfItsEntityOnly)
{
    WinBandMap_Controller w;
    // Serves as a marker: a spot that still has this exact colour was not touched by the
    // recolouring.
    const QColor sentinel(1, 2, 3);
    auto a = spot("DL1A", 14010, 5, "20m");
    a.adif = 230;
    a.bandMapColor = sentinel;
    auto b = spot("K1B", 7010, 3, "40m");
    b.adif = 291;
    b.bandMapColor = sentinel;
    w.viewSpots()->addSpotArray({a, b});
    w.viewSpots()->waitForQueue();
    logbook::QsoClass qso;
    qso.adif = 230;
    platform::NotificationCenter::defaultCenter().post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    // Looks at every stored spot, so the 40 m spot is checked too although the window shows 20 m.
    for (const QVariant &v : w.getAllSpots()) {
        const auto s = v.value<common::OneDxSpotClass>();
        if (s.adif == 230)
            EXPECT_NE(s.bandMapColor, sentinel);
        else
            EXPECT_EQ(s.bandMapColor, sentinel);
    }
}

TEST_F(BandMapWindowTest, ALoggedQsoRecoloursItsSpotsFromTheLogbook)
{
    test::TempLogbook book;
    auto &d = platform::UserDefaults::standard();
    // Points the settings at the temporary logbook before the view exists, so the colours are
    // looked up there and not in a logbook of the user.
    d.setString(QStringLiteral("LogFileUrlStringSecured"), book.path);
    BandMapView v;
    showTwenty(v);
    OneDxSpotClass s = spot("K1ABC", 14010, 5, "20m");
    s.adif = 291;
    s.dxcc = "K";
    s.mode = "CW";
    s.bandMapColor = QColor(Qt::red);
    v.newSpot(s);
    v.waitForQueue();

    // Call, entity, band and mode equal those of the spot, so the contact counts as worked for it
    // in all these respects.
    logbook::QsoClass q;
    q.callsign = "K1ABC";
    q.adif = 291;
    q.dxcc = "K";
    q.band = "20m";
    q.mode = "CW";
    q.qrg = 14010;
    q.sqlDateTime = "2024-05-01 12:00:00";
    // Saving has to come before newQsoLogged: the view takes the new colour from the logbook and
    // would otherwise not find the contact there.
    ASSERT_GE(logbook::LogModel(book.path).saveNewQSOtoLog(q), 1);
    v.newQsoLogged(q);
    const auto spots = v.getAllSpots();
    ASSERT_EQ(spots.size(), 1);
    // Worked now: the band map's worked colour, not a colour wiped to the label's.
    EXPECT_NE(spots.first().bandMapColor, OneDxSpotClass::labelColor());
    EXPECT_TRUE(common::MyFunctions::defaultBandMapColors().contains(spots.first().bandMapColor))
        << spots.first().bandMapColor.name().toStdString();
    // The temporary logbook goes away with the test, so the setting must not keep its path.
    d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
}
