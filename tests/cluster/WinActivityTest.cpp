// The activity map windows, offscreen, on a logbook with own locator JO31NF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "../maps/MapTestSupport.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "common/MyCommonFucs.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;

namespace {

// Each test gets a fresh fixture with its own logbook, while the stored settings and the map
// services are process-wide and have to be put back by hand. The helpers build a window as the
// registry would, make a spot and filter the map's annotations down to pins.
struct WinActivityTest : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure here ends SetUp(), and GoogleTest then skips the test body, so no window
        // is ever opened on a logbook that could not be made.
        ASSERT_TRUE(book.ok);
        auto &d = platform::UserDefaults::standard();
        // A window reads its choices from the standard defaults, which outlive a test. Without
        // this removal a lifetime or distance stored by one test would decide the counts in the
        // next, so a test that stores a further key has to add it here.
        for (const char *key : {"ActivityMapType", "ActivityLifeTimeIdx", "ActivityLifeTimeIdxMyQs",
                                "ActivityPinPathIdx", "ActivityDistanceIdx_WsjtX", "ActivityDistanceIdx_Skimmer",
                                "ActivityDistanceIdx_MyQs", "ActivityAnimatePinDrop", "ActivityClusterPins"})
            d.removeObject(QLatin1String(key));
    }
    // The services object is shared, so a lookup left in it would reach the next test. TearDown()
    // runs before the fixture's members are destroyed, which means the hook is cleared while the
    // logbook still exists.
    void TearDown() override { ActivityMapServices::shared().locatorForCall = nullptr; }

    // As the registry does it: make the window, send the layout by name, show it.
    static std::unique_ptr<Win_Activity_Controller> open(const char *layout)
    {
        auto w = std::make_unique<Win_Activity_Controller>();
        // The lookup by name returns false if there is no such invokable method, so renaming a
        // layout fails here and not at compile time. The direct connection runs the layout before
        // the call returns, so it is complete when the window is sized and shown.
        EXPECT_TRUE(QMetaObject::invokeMethod(w.get(), layout, Qt::DirectConnection));
        w->resize(1000, 620);
        w->show();
        return w;
    }
    // The numeric band is derived from the band name, so the two cannot disagree; "20m" gives 5
    // and "15m" gives 7, the numbers the colour checks use. Frequency and time stamp keep their
    // defaults.
    static OneDxSpotClass spot(const QString &call, const QString &locator, const QString &band,
                               const QString &source = {})
    {
        OneDxSpotClass s;
        s.dxCall = call;
        s.locator = locator;
        s.band = band;
        s.xBand = common::MyCommonFucs::band2xBand(band);
        s.source = source;
        return s;
    }
    // Annotations of other types fail the cast, and those carrying a label are skipped, which
    // leaves out the count glyph of a cluster. A cluster's marker has no label and therefore
    // counts as a pin.
    static QList<maps::MapAnnotationPtr> pinsOnMap(const Win_Activity_Controller &w)
    {
        QList<maps::MapAnnotationPtr> out;
        for (const auto &a : w.mapView->annotations())
            if (auto m = std::dynamic_pointer_cast<maps::MapAnnotation>(a); m && !m->label())
                out << m;
        return out;
    }

    // Constructed before SetUp() and destroyed after TearDown(), so it outlives each window a test
    // body holds.
    test::MapLogbook book;
};

} // namespace

TEST_F(WinActivityTest, OwnQsoMapTakesLoggedQsosByNameAndDrawsPinAndPath)
{
    auto w = open("layoutMyQsos");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Activities - Own QSOs"));
    // A child of an unshown window is never visible, so this check only means something because
    // open() has already called show().
    EXPECT_FALSE(w->popSkimmer->isVisible());
    // The logbook's own locator is read off the main thread.
    EXPECT_TRUE(test::waitUntil([&] { return w->model().myLocator() == QStringLiteral("JO31NF"); }))
        << w->model().myLocator().toStdString();

    logbook::QsoClass q;
    q.callsign = QStringLiteral("VK2ABC");
    q.band = QStringLiteral("15m");
    q.locator = QStringLiteral("QF56");
    q.dateTime = QDateTime::currentDateTimeUtc();
    // As the logging window calls it.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(w.get(), "newQsoLogged", Qt::DirectConnection, Q_ARG(tvk::logbook::QsoClass, q)));
    const auto pins = pinsOnMap(*w);
    ASSERT_EQ(pins.size(), 1);
    EXPECT_EQ(pins[0]->title(), QStringLiteral("VK2ABC (15m)"));
    EXPECT_EQ(pins[0]->tintColor(), activityBandColor(7));
    ASSERT_EQ(w->mapView->overlays().size(), 1);
    const auto line = w->mapView->overlays().front();
    // The path carries its band number as text in its title, and the style asked for that overlay
    // has the same colour as the pin: 15 m is band 7 for both.
    EXPECT_EQ(line->title(), QStringLiteral("7"));
    const auto style = w->styleForOverlay(w->mapView, *line);
    EXPECT_EQ(style.color, activityBandColor(7));
    EXPECT_DOUBLE_EQ(style.width, 1.0);
    // The first number counts the stations that pass the distance filter, the second all those
    // held. Neither counts what is drawn, so hiding pins or paths leaves the text alone.
    EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 1/1"));

    // A QSO without a locator nobody knows stays off the map.
    q.callsign = QStringLiteral("ZL9ZZZ");
    // Band and time are kept from the QSO before, so only the call and the missing locator differ.
    q.locator.clear();
    w->newQsoLogged(q);
    EXPECT_EQ(w->model().heldCount(), 1);
}

TEST_F(WinActivityTest, OwnQsoLifetimeChoicesInHours)
{
    struct Case {
        qint64 stored;
        int index;
        qint64 seconds;
    };
    // The popup has four entries, so 0 to 3 are usable and 3 means 28800 s, or 8 h. The stored 9
    // lies past the end and falls back to index 0 with 3600 s.
    const Case cases[] = {{0, 0, 3600}, {1, 1, 7200}, {3, 3, 28800}, {9, 0, 3600}};
    for (const Case &c : cases) {
        // The value has to be stored before the window is made, because the layout reads it; that
        // is why each case opens a window of its own.
        platform::UserDefaults::standard().setInteger(QStringLiteral("ActivityLifeTimeIdxMyQs"), c.stored);
        auto w = open("layoutMyQsos");
        ASSERT_EQ(w->popRemove->count(), 4);
        EXPECT_EQ(w->popRemove->itemText(0), QStringLiteral("1 h"));
        EXPECT_EQ(w->popRemove->currentIndex(), c.index) << c.stored;
        EXPECT_EQ(w->lifetimeSeconds(), c.seconds) << c.stored;
    }

    // "1 h": a QSO logged 61 minutes ago goes at the next tick, one of 59 stays.
    platform::UserDefaults::standard().setInteger(QStringLiteral("ActivityLifeTimeIdxMyQs"), 0);
    auto w = open("layoutMyQsos");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The clock is frozen at the moment the QSO times are derived from, so the ages are exactly
    // 3660 s and 3540 s however slowly the test runs.
    w->model().setClock([now] { return now; });
    logbook::QsoClass q;
    q.band = QStringLiteral("20m");
    q.callsign = QStringLiteral("W1AW");
    q.locator = QStringLiteral("FN31");
    q.dateTime = now.addSecs(-61 * 60);
    w->newQsoLogged(q);
    q.callsign = QStringLiteral("JA1A");
    q.locator = QStringLiteral("PM95");
    q.dateTime = now.addSecs(-59 * 60);
    w->newQsoLogged(q);
    // Both are held, although the first is already past its hour: taking in a QSO does not expire
    // it, the tick does.
    ASSERT_EQ(w->model().heldCount(), 2);
    w->timerAction();
    EXPECT_EQ(w->model().heldCount(), 1);
    ASSERT_EQ(pinsOnMap(*w).size(), 1);
    EXPECT_EQ(pinsOnMap(*w)[0]->title(), QStringLiteral("JA1A (20m)"));
    EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 1/1"));

    // Choosing another lifetime stores it under the own-QSO key and expires at once.
    w->model().setClock([now] { return now.addSecs(3 * 3600); });
    w->popRemove->setCurrentIndex(1); // 2 h
    // Setting the index from code does not emit activated(), so the handler is called directly.
    // With the clock three hours on, JA1A is 3 h 59 min old, beyond the new limit of 7200 s, and
    // goes without a further tick.
    w->popLifeTimeChanged();
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("ActivityLifeTimeIdxMyQs")), 1);
    // This key was removed in SetUp() and still reads 0, so the choice made on the own-QSO map has
    // not leaked into the lifetime of the other layouts.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("ActivityLifeTimeIdx")), 0);
    EXPECT_EQ(w->model().heldCount(), 0);
}

TEST_F(WinActivityTest, LayoutsPickTheirOwnDistanceChoice)
{
    auto &d = platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("ActivityDistanceIdx_WsjtX"), 3);
    d.setInteger(QStringLiteral("ActivityDistanceIdx_Skimmer"), 9);
    // The popup has 16 entries, so 40 selects none of them and the minimum distance becomes 0,
    // while 3 gives 2500 and 9 gives 402.
    d.setInteger(QStringLiteral("ActivityDistanceIdx_MyQs"), 40); // not a choice: no filter
    auto wsjt = open("layoutWsjt");
    EXPECT_EQ(wsjt->windowTitle(), QStringLiteral("Activities - WSJT-X"));
    EXPECT_EQ(wsjt->model().minDistance(), 2500);
    EXPECT_EQ(wsjt->popDistance->currentIndex(), 3);
    EXPECT_EQ(wsjt->popDistance->count(), 16);
    EXPECT_EQ(wsjt->popRemove->count(), 6);
    auto skimmer = open("layoutSkimmer");
    EXPECT_EQ(skimmer->windowTitle(), QStringLiteral("Activities - Skimmer"));
    EXPECT_EQ(skimmer->model().minDistance(), 402);
    EXPECT_TRUE(skimmer->popSkimmer->isVisible());
    auto mine = open("layoutMyQsos");
    EXPECT_EQ(mine->model().minDistance(), 0);

    // Distances are measured from the logbook's own locator, read off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return !wsjt->model().myLocator().isEmpty(); }));
    // Raising the filter on one map stores that map's choice only.
    // As the feeds call it.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        wsjt.get(), "newWsjtSpot", Qt::DirectConnection,
        Q_ARG(tvk::common::OneDxSpotClass, spot(QStringLiteral("OK1AA"), QStringLiteral("JO70"), QStringLiteral("20m"))),
        Q_ARG(bool, true)));
    // Seen from JO31NF, FN31 across the Atlantic passes the minimum of 2500 and JO70 in central
    // Europe does not. Both are held, which gives 1/2.
    wsjt->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")), true);
    EXPECT_EQ(wsjt->labelFilter->text(), QStringLiteral("Filter: 1/2"));
    // Index 0 removes the limit. OK1AA appears without being sent again, because a station that
    // fails the filter is hidden and not dropped from the model.
    wsjt->popDistance->setCurrentIndex(0);
    wsjt->popDistanceChanged();
    EXPECT_EQ(wsjt->labelFilter->text(), QStringLiteral("Filter: 2/2"));
    EXPECT_TRUE(wsjt->pinDropInhibit); // the returning pin does not drop
    EXPECT_TRUE(wsjt->popDistance->isEnabled());
    EXPECT_EQ(d.integerForKey(QStringLiteral("ActivityDistanceIdx_WsjtX")), 0);
    EXPECT_EQ(d.integerForKey(QStringLiteral("ActivityDistanceIdx_Skimmer")), 9);
}

TEST_F(WinActivityTest, SkimmerMapsOnlyTheSelectedSource)
{
    auto w = open("layoutSkimmer");
    // A spot with no source adds no entry to the popup, so it cannot become the selection.
    w->newDxSpotFromSkimmer(spot(QStringLiteral("EMPTY"), QStringLiteral("FN31"), QStringLiteral("20m")));
    EXPECT_EQ(w->popSkimmer->count(), 0);
    w->newDxSpotFromSkimmer(
        spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m"), QStringLiteral("RBN")));
    // The first named source, RBN, fills the empty popup and becomes the selection. DXC is
    // therefore added as a choice, but this spot is not mapped; the next RBN spot is mapped and
    // adds no second RBN entry.
    w->newDxSpotFromSkimmer(
        spot(QStringLiteral("JA1A"), QStringLiteral("PM95"), QStringLiteral("20m"), QStringLiteral("DXC")));
    w->newDxSpotFromSkimmer(
        spot(QStringLiteral("VK2A"), QStringLiteral("QF56"), QStringLiteral("20m"), QStringLiteral("RBN")));
    ASSERT_EQ(w->popSkimmer->count(), 2);
    EXPECT_EQ(w->popSkimmer->itemText(0), QStringLiteral("RBN"));
    EXPECT_EQ(w->popSkimmer->itemText(1), QStringLiteral("DXC"));
    EXPECT_EQ(w->popSkimmer->currentIndex(), 0);
    EXPECT_EQ(w->model().heldCount(), 2);
    // Entries are keyed by locator and band, without the call. A four-character locator is filled
    // up with LM, so PM95 on 20 m becomes PM95LM-20m.
    EXPECT_FALSE(w->model().entry(QStringLiteral("PM95LM-20m")).has_value());
    // A new selection affects later spots only.
    w->popSkimmer->setCurrentIndex(1);
    EXPECT_FALSE(w->model().entry(QStringLiteral("PM95LM-20m")).has_value());
    ASSERT_TRUE(QMetaObject::invokeMethod(
        w.get(), "newDxSpotFromSkimmer", Qt::DirectConnection,
        Q_ARG(tvk::common::OneDxSpotClass,
              spot(QStringLiteral("JA2B"), QStringLiteral("PM85"), QStringLiteral("20m"), QStringLiteral("DXC")))));
    EXPECT_TRUE(w->model().entry(QStringLiteral("PM85LM-20m")).has_value());
}

TEST_F(WinActivityTest, RemoveSpotFromMapNotification)
{
    auto wsjt = open("layoutWsjt");
    auto mine = open("layoutMyQsos");
    // Both layouts accept the same spots through the same method, so each window starts with W1AW
    // on two bands and one post can be checked against both.
    for (auto *w : {wsjt.get(), mine.get()}) {
        w->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")), false);
        w->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("40m")), false);
    }
    auto &nc = platform::NotificationCenter::defaultCenter();
    // These two posts come before the real one and must change nothing. Had either removed an
    // entry, fewer than one would be left on each map at the end.
    nc.post(notif::RemoveSpotFromMap);                         // nothing carried
    nc.post(notif::RemoveSpotFromMap, QStringLiteral("W1AW")); // not a spot
    // The call has a trailing dot and the locator is empty, yet the 40 m entry goes and the 20 m
    // one stays: the match is on the cleaned call and the band, not on the locator.
    nc.post(notif::RemoveSpotFromMap,
            QVariant::fromValue(spot(QStringLiteral("W1AW."), QString(), QStringLiteral("40m"))));
    for (auto *w : {wsjt.get(), mine.get()}) {
        EXPECT_EQ(w->model().heldCount(), 1);
        ASSERT_EQ(pinsOnMap(*w).size(), 1);
        EXPECT_EQ(pinsOnMap(*w)[0]->title(), QStringLiteral("W1AW (20m)"));
        EXPECT_EQ(w->mapView->overlays().size(), 1);
        EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 1/1"));
    }
}

TEST_F(WinActivityTest, PinsPathsChoiceAndClearing)
{
    auto w = open("layoutWsjt");
    w->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")), true);
    w->newWsjtSpot(spot(QStringLiteral("JA1A"), QStringLiteral("PM95"), QStringLiteral("15m")), true);
    w->popShowPinPath->setCurrentIndex(2);
    // activated() is emitted by hand, since setCurrentIndex() does not send it. Index 2 shows pins
    // without paths and index 1 paths without pins; the held stations are the same for both.
    w->popShowPinPath->activated(2);
    EXPECT_EQ(pinsOnMap(*w).size(), 2);
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 2/2"));
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("ActivityPinPathIdx")), 2);
    w->popShowPinPath->setCurrentIndex(1);
    w->popShowPinPath->activated(1);
    EXPECT_TRUE(pinsOnMap(*w).isEmpty());
    EXPECT_EQ(w->mapView->overlays().size(), 2);

    // A new window starts with the stored choice.
    auto again = open("layoutWsjt");
    again->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")), true);
    EXPECT_TRUE(pinsOnMap(*again).isEmpty());
    EXPECT_EQ(again->mapView->overlays().size(), 1);

    w->pushDeleteNow->click();
    EXPECT_TRUE(w->mapView->overlays().isEmpty());
    EXPECT_EQ(w->model().heldCount(), 0);
    EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 0/0"));
}

TEST_F(WinActivityTest, PinsOfOneBandClusterOnScreen)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("ActivityClusterPins"), true);
    auto w = open("layoutWsjt");
    w->mapView->setZoomLevel(1.0);
    const QStringList locators = {QStringLiteral("JO40"), QStringLiteral("JO41"), QStringLiteral("JO42"),
                                  QStringLiteral("JO50"), QStringLiteral("JO51"), QStringLiteral("JO52"),
                                  QStringLiteral("JO60"), QStringLiteral("JO61")};
    for (int i = 0; i < locators.size(); ++i)
        w->newWsjtSpot(spot(QStringLiteral("DL%1AA").arg(i + 1), locators[i], QStringLiteral("20m")), true);
    // This station shares the square JO60 with DL7AA but is on 40 m. It stays out of the cluster
    // because only pins of one band are grouped, so eight are members and nine are held.
    w->newWsjtSpot(spot(QStringLiteral("OK1AA"), QStringLiteral("JO60"), QStringLiteral("40m")), true);
    ASSERT_EQ(w->clusters().size(), 1);
    const auto &c = w->clusters().front();
    EXPECT_EQ(c.members.size(), 8);
    EXPECT_EQ(c.glyph->label()->stringValue, QStringLiteral("8"));
    EXPECT_EQ(c.marker->title(), QStringLiteral("20m"));
    EXPECT_EQ(c.marker->tintColor(), activityBandColor(5));
    // Six calls are named, three to a line, and the dots stand for the remaining two of the eight.
    EXPECT_EQ(c.callout, QStringLiteral("DL1AA DL2AA DL3AA \nDL4AA DL5AA DL6AA ..."));
    // The marker and the other band's pin are on the map, the members are not.
    const auto shown = pinsOnMap(*w);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(w->mapView->containsAnnotation(c.marker));
    EXPECT_FALSE(w->mapView->containsAnnotation(c.members.front()));
    EXPECT_EQ(w->labelFilter->text(), QStringLiteral("Filter: 9/9"));
    // Only a run with this variable set writes a picture; otherwise the block is skipped and
    // nothing reaches the disk.
    if (const QByteArray out = qgetenv("TAVRIKON_GRAB_DIR"); !out.isEmpty()) {
        w->mapView->selectAnnotation(c.marker);
        w->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/activity-cluster.png"));
    }

    // Close up, the pins stand apart again.
    w->mapView->setZoomLevel(9.0);
    // This is the middle of JO51, one of the eight squares, so the close view still looks at the
    // area where the cluster was.
    w->mapView->setCenterCoordinate({51.5, 11.0});
    EXPECT_TRUE(w->clusters().isEmpty());

    // Pins made with clustering off never cluster.
    auto plain = std::make_unique<Win_Activity_Controller>();
    plain->layoutWsjt();
    // The stored setting is still true from above, so one click switches clustering off and stores
    // false. It has to come before the spots, as the choice counts when a pin is made.
    plain->checkClusterPins->click();
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("ActivityClusterPins")));
    plain->mapView->setZoomLevel(1.0);
    for (int i = 0; i < locators.size(); ++i)
        plain->newWsjtSpot(spot(QStringLiteral("DL%1AA").arg(i + 1), locators[i], QStringLiteral("20m")), true);
    EXPECT_TRUE(plain->clusters().isEmpty());
    EXPECT_EQ(pinsOnMap(*plain).size(), 8);
}

TEST_F(WinActivityTest, DropAnimationFollowsTheBoxAndTheSuppression)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("ActivityAnimatePinDrop"), true);
    auto w = open("layoutWsjt");
    w->newWsjtSpot(spot(QStringLiteral("W1AW"), QStringLiteral("FN31"), QStringLiteral("20m")), true);
    EXPECT_TRUE(w->pinAnimates(pinsOnMap(*w).front()));
    // Starts the spell in which arriving pins do not drop, even though the box is on. It ends by
    // itself, which the last check waits for.
    w->setPinTimer();
    w->newWsjtSpot(spot(QStringLiteral("JA1A"), QStringLiteral("PM95"), QStringLiteral("20m")), true);
    // Two pins are on the map by now, so the new one is fetched through its model entry and not by
    // its position in the list.
    EXPECT_FALSE(w->pinAnimates(w->model().entry(QStringLiteral("PM95LM-20m"))->path->annotation()));
    EXPECT_TRUE(test::waitUntil([&] { return !w->pinDropInhibit; }));
}

TEST_F(WinActivityTest, ClosingPostsWindowClosedAndStopsTheTimers)
{
    auto w = open("layoutWsjt");
    EXPECT_TRUE(w->isTimerRunning());
    QObject *closed = nullptr;
    QObject owner;
    // The notification carries the window as a QObject pointer. If nothing is posted, the variable
    // stays null and the comparison after close() fails. That comparison also needs the window to
    // survive closing, which it does because the unique_ptr still owns it.
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, notif::WindowClosed, [&](const QVariant &o) { closed = o.value<QObject *>(); });
    w->close();
    EXPECT_EQ(closed, w.get());
    EXPECT_FALSE(w->isTimerRunning());
    // Closed maps no longer follow removals; deInit by name is harmless again.
    EXPECT_TRUE(QMetaObject::invokeMethod(w.get(), "deInit", Qt::DirectConnection));
    // No expectation follows this post: the test passes if a closed window lets it go by without
    // crashing.
    platform::NotificationCenter::defaultCenter().post(
        notif::RemoveSpotFromMap, QVariant::fromValue(spot(QStringLiteral("W1AW"), QString(), QStringLiteral("20m"))));
}

TEST_F(WinActivityTest, SettingsPopoverAndOffscreenGrab)
{
    auto w = open("layoutWsjt");
    const struct {
        const char *call, *loc, *band;
    } stations[] = {{"W1AW", "FN31", "20m"},  {"JA1A", "PM95", "15m"}, {"VK2A", "QF56", "10m"},
                    {"PY2AA", "GG66", "40m"}, {"ZS6A", "KG44", "17m"}, {"K6AA", "CM87", "80m"}};
    for (const auto &s : stations)
        w->newWsjtSpot(spot(QLatin1String(s.call), QLatin1String(s.loc), QLatin1String(s.band)), true);
    w->pushSet->click();
    EXPECT_TRUE(w->popoverSettings->isVisible());
    w->popoverSettings->hide();
    const QImage grab = w->grab().toImage();
    EXPECT_FALSE(grab.isNull());
    // The grab has to succeed in each run, but the picture is saved only if the variable names a
    // directory.
    if (const QByteArray out = qgetenv("TAVRIKON_GRAB_DIR"); !out.isEmpty())
        grab.save(QString::fromLocal8Bit(out) + QStringLiteral("/activity.png"));
}
