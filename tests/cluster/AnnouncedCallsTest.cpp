// The announced-call panels: which copies show, how they age, what a click
// posts, and the stack of panels that the cluster intake renumbers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

#include "cluster/AnnouncedCalls.h"
#include "cluster/ui/WinAnnDx.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;
using platform::NotificationCenter;

namespace {

// A fixed clock for the store tests, so that ages come out exact whenever the tests run.
const QDateTime kNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);

// Makes a spot that is minutesAgo old as seen from now; 120 gives a time 7200 seconds earlier.
// Only 20m gets a matching frequency: any other band gets 7010, so tests must not rely on qrg
// there. timeSince1970 is in seconds with a fraction and agrees with spotTimeStamp.
OneDxSpotClass spotAt(const QString &call, const QString &band, qint64 xMode, int minutesAgo,
                      const QDateTime &now = kNow)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.band = band;
    s.xMode = xMode;
    s.mode = xMode == 1 ? QStringLiteral("CW") : QStringLiteral("SSB");
    s.qrg = band == QLatin1String("20m") ? 14025.0 : 7010.0;
    s.dxDe = QStringLiteral("DL1XX");
    s.spotTimeStamp = now.addSecs(-60 * minutesAgo);
    s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    return s;
}

// Lists the visible rows only, sorted by time with the ascending flag off, so newest first. The
// spotter is part of the text because it tells which of several copies was chosen to show.
QStringList callsShown(const AnnouncedCallStore &store)
{
    QStringList out;
    for (const SpotPtr &s : store.rows({{QStringLiteral("timeSince1970"), false}}))
        out << QStringLiteral("%1/%2/%3").arg(s->dxCall, s->band).arg(s->dxDe);
    return out;
}

} // namespace

TEST(AnnouncedCallStoreTest, OneRowPerCallBandAndModeClass)
{
    struct Case {
        const char *name;
        QList<OneDxSpotClass> spots;
        QStringList shown;  // call/band/spotter, newest first
    };
    // Takes the spot by value and changes the spotter, the one field by which the cases tell
    // otherwise equal copies apart.
    auto by = [](OneDxSpotClass s, const char *spotter) {
        s.dxDe = QLatin1String(spotter);
        return s;
    };
    // The spot's own time decides which copy shows, not the order of arrival; arrival only settles
    // a tie. Call with its mark, band and mode class together make up a row.
    const QList<Case> cases = {
        {"same band and mode class: the newer",
         {by(spotAt("VP8A", "20m", 1, 10), "A"), by(spotAt("VP8A", "20m", 1, 2), "B")},
         {"VP8A/20m/B"}},
        {"newer first, then an older one arrives",
         {by(spotAt("VP8A", "20m", 1, 2), "B"), by(spotAt("VP8A", "20m", 1, 10), "A")},
         {"VP8A/20m/B"}},
        {"two bands: two rows",
         {by(spotAt("VP8A", "20m", 1, 10), "A"), by(spotAt("VP8A", "40m", 1, 2), "B")},
         {"VP8A/40m/B", "VP8A/20m/A"}},
        {"two mode classes: two rows",
         {by(spotAt("VP8A", "20m", 1, 10), "A"), by(spotAt("VP8A", "20m", 3, 2), "B")},
         {"VP8A/20m/B", "VP8A/20m/A"}},
        {"equal times: the earlier copy wins",
         {by(spotAt("VP8A", "20m", 1, 5), "A"), by(spotAt("VP8A", "20m", 1, 5), "B")},
         {"VP8A/20m/A"}},
        {"a LoTW mark makes another station",
         {by(spotAt("VP8A.", "20m", 1, 10), "A"), by(spotAt("VP8A", "20m", 1, 2), "B")},
         {"VP8A/20m/B", "VP8A./20m/A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncedCallStore store;
        // Set before the first spot is added, because a spot without a time is dated by this clock
        // on arrival.
        store.now = [] { return kNow; };
        for (const auto &s : c.spots)
            store.addNewSpot(s);
        EXPECT_EQ(store.all().size(), c.spots.size());  // copies are all kept
        EXPECT_EQ(callsShown(store), c.shown);
    }
}

TEST(AnnouncedCallStoreTest, AgeingSetsTextsAndDropsCopiesPastTwoHours)
{
    AnnouncedCallStore store;
    QDateTime now = kNow;
    // Captured by reference, so changing the local variable moves the store's clock without
    // touching the store.
    store.now = [&now] { return now; };
    store.addNewSpot(spotAt("VP8A", "20m", 1, 0));
    store.addNewSpot(spotAt("VP8A", "40m", 1, 30));
    store.addNewSpot(spotAt("VP8A", "15m", 1, 90));
    store.addNewSpot(spotAt("VP8A", "10m", 1, 120));  // exactly two hours stays
    store.addNewSpot(spotAt("VP8A", "17m", 1, 121));
    store.age();
    QStringList ages;
    for (const auto &s : store.all())
        ages << s.ago;
    // The texts follow the order of adding. 30 minutes stay in minutes, 90 become 1.5 h and 120
    // become 2.0 h, while the copy of 121 minutes is gone.
    EXPECT_EQ(ages, QStringList({"Now", "30 min", "1.5 h", "2.0 h"}));

    // 61 minutes later the copies are 61, 91, 151 and 181 minutes old, so the last two go.
    now = kNow.addSecs(3600 + 60);
    store.age();
    EXPECT_EQ(store.rows().size(), 2);
    // At three hours the two left are 180 and 210 minutes old, and the store is empty. A panel
    // closes itself on this state.
    now = kNow.addSecs(3 * 3600);
    store.age();
    EXPECT_TRUE(store.isEmpty());
}

TEST(AnnouncedCallStoreTest, SpotWithoutTimeCountsFromArrival)
{
    AnnouncedCallStore store;
    QDateTime now = kNow;
    store.now = [&now] { return now; };
    OneDxSpotClass s = spotAt("VP8A", "20m", 1, 0);
    // Both time fields are blanked, so neither can supply an age.
    s.spotTimeStamp = QDateTime();
    s.timeSince1970 = 0;
    store.addNewSpot(s);
    store.age();
    EXPECT_EQ(store.rows().size(), 1);
    // 121 minutes after arrival, just past the limit.
    now = kNow.addSecs(2 * 3600 + 60);
    store.age();
    EXPECT_TRUE(store.isEmpty());  // a timeless spot would otherwise keep the panel forever
}

TEST(AnnouncedCallStoreTest, RemoveAndRecolour)
{
    AnnouncedCallStore store;
    store.now = [] { return kNow; };
    auto a = spotAt("VP8A", "20m", 1, 10);
    a.adif = 240;
    auto b = spotAt("VP8A", "40m", 1, 2);
    b.adif = 240;
    auto older = spotAt("VP8A", "40m", 1, 20);
    older.adif = 240;
    store.addNewSpot(a);
    store.addNewSpot(b);
    // It shares call, band and mode class with b but is 18 minutes older, so it is stored without
    // showing.
    store.addNewSpot(older);  // hidden duplicate

    int shown = 0;
    // The callback gets the stored spot itself and may change it. Only the two visible rows are
    // visited here, while recolorAdif also reaches the hidden copy and so counts three.
    store.recolorShown([&shown](OneDxSpotClass &s) {
        ++shown;
        s.call2TextColor = Qt::red;
    });
    EXPECT_EQ(shown, 2);
    int same = 0;
    store.recolorAdif(240, [&same](OneDxSpotClass &) { ++same; });
    EXPECT_EQ(same, 3);
    // No spot has this number, so the callback must not run; if it does, the test fails.
    store.recolorAdif(1, [](OneDxSpotClass &) { ADD_FAILURE(); });

    store.remove(*store.rows({{"band", true}}).front());  // the 20m row
    EXPECT_EQ(callsShown(store), QStringList({"VP8A/40m/DL1XX"}));
    // The rows are fetched anew, so this shows that the colour was kept in the store.
    EXPECT_EQ(store.rows().front()->call2TextColor, QColor(Qt::red));
}

TEST(AnnouncedCallsTest, TitlesKeysToolTipAndPosts)
{
    // The title keeps the mark at the end of the call. The number in title and key is the panel's
    // place, counted from 1.
    EXPECT_EQ(announcedWindowTitle("VP8A.", 3), "VP8A. (3)");
    EXPECT_EQ(announcedPositionKey(2), "WinAnnDxPosition_2");

    auto s = spotAt("VP8A", "20m", 1, 0);
    s.ago = "Now";
    s.note = "UP 2";
    // One line for each copy, with two spaces between the fields and a line end after the last
    // copy too.
    EXPECT_EQ(announcedToolTip({std::make_shared<const OneDxSpotClass>(s), std::make_shared<const OneDxSpotClass>(s)}),
              "DL1XX  14025.0  CW  Now  UP 2\nDL1XX  14025.0  CW  Now  UP 2\n");

    auto wsjt = s;
    wsjt.wsjtData = "x";
    using L = QStringList;
    // The column decides: a double click on the frequency also tunes the radio, one on the spotter
    // only fills the log. Spots with wsjtData add their own post at the end, but on the spotter
    // column not even then.
    EXPECT_EQ(announcedDoubleClickPosts("qrg", s), L({notif::SetLogWithSpot, notif::SetTrx}));
    EXPECT_EQ(announcedDoubleClickPosts("qrg", wsjt), L({notif::SetLogWithSpot, notif::SetTrx, notif::SetWsjtWithSpot}));
    EXPECT_EQ(announcedDoubleClickPosts("dxDe", wsjt), L({notif::SetLogWithSpot}));
    EXPECT_EQ(announcedToLogPosts(s), L({notif::SetLogWithSpot}));
    EXPECT_EQ(announcedToLogPosts(wsjt), L({notif::SetLogWithSpot, notif::SetWsjtWithSpot}));
    // The order of posts matters to this check: here the radio is set before the log is filled,
    // the reverse of the double click.
    EXPECT_EQ(announcedQsyToLogPosts(wsjt), L({notif::SetTrx, notif::SetLogWithSpot, notif::SetWsjtWithSpot}));
}

// ---- the panels, driven through the intake's list ---------------------------------------

namespace {

// Runs real panels with the fixture in the place of the cluster intake. A closing panel posts its
// number, the observer hands it to the list, and the list drops that panel and renumbers those
// behind it. Posts for log, radio and WSJT are recorded in order.
struct AnnouncedPanelsTest : ::testing::Test {
    void SetUp() override
    {
        // Panels save their frames when they close, TearDown included, so frames from the test
        // before would otherwise place the new panels. Five places are enough for the four panels
        // that a test opens at most.
        for (int i = 1; i <= 5; ++i)
            platform::UserDefaults::standard().removeObject(announcedPositionKey(i));
        NotificationCenter::defaultCenter().addObserver(&observer, notif::WinAnnCallClosedWithIdx,
                                                        [this](const QVariant &v) {
                                                            // Recorded before the list reacts, so the number is
                                                            // the one the panel had when it closed.
                                                            closedIdx.push_back(v.toInt());
                                                            list.winAnnCallClosedWithIdx(v.toInt());
                                                        });
        for (const QString &name : {notif::SetLogWithSpot, notif::SetTrx, notif::SetWsjtWithSpot,
                                    notif::AbortAllTransmissions})
            NotificationCenter::defaultCenter().addObserver(&observer, name,
                                                            [this, name](const QVariant &) { posted << name; });
    }
    void TearDown() override
    {
        QCursor::setPos(cursorAtStart);  // other windows' tests read the pointer
        list.closeAll();
        // The callbacks capture this fixture, which is destroyed after the test, while the
        // notification center is shared and lives on.
        NotificationCenter::defaultCenter().removeObserver(&observer);
    }
    // Takes a position from 0, while titles, keys and closing numbers count from 1: panel(1) is
    // the one titled (2). The cast holds because announce() has the list's entries made by
    // makeForIntake.
    WinnAnnCall_WindowController *panel(int position) const
    {
        return static_cast<AnnouncedCallPanel *>(list.at(position))->window();
    }
    void announce(const OneDxSpotClass &s) { list.announceSpot(s, &WinnAnnCall_WindowController::makeForIntake); }
    // Uses the real time, because a panel's store runs on the real clock until a test replaces it.
    // A spot dated by kNow would have the wrong age there.
    static OneDxSpotClass now(const QString &call, const QString &band = "20m")
    {
        return spotAt(call, band, 1, 0, QDateTime::currentDateTimeUtc());
    }

    QPoint cursorAtStart = QCursor::pos();
    QObject observer;
    ClusterAnnounceList list;
    std::vector<int> closedIdx;
    QStringList posted;
};

} // namespace

TEST_F(AnnouncedPanelsTest, OnePanelPerCallMarksIgnored)
{
    announce(now("VP8A."));
    announce(now("VP8A", "40m"));
    announce(now("VP8A"));
    announce(now("3Y0J"));
    ASSERT_EQ(list.count(), 2);
    // The first spot names the panel, so the mark stays in the title although later spots come
    // without it.
    EXPECT_EQ(panel(0)->windowTitle(), "VP8A. (1)");
    EXPECT_EQ(panel(1)->windowTitle(), "3Y0J (2)");
    // The marked and the bare 20m spot are different stations; 40m is a third row.
    EXPECT_EQ(panel(0)->model()->rowCount(), 3);
    EXPECT_TRUE(panel(0)->isVisible());
}

TEST_F(AnnouncedPanelsTest, ClosingOneRenumbersTheLaterOnes)
{
    for (const char *call : {"AA1A", "BB2B", "CC3C", "DD4D"})
        announce(now(call));
    // Four different frames, so a panel that takes over another's place can be recognised by its
    // geometry.
    for (int i = 0; i < 4; ++i)
        panel(i)->setGeometry(100 + 50 * i, 100 + 40 * i, 400, 120);
    const QRect frame2 = panel(1)->geometry(), frame3 = panel(2)->geometry();
    // Kept apart from the list, because panel(1) means another window once this one is closed.
    // QPointer turns null when the window is deleted.
    QPointer<WinnAnnCall_WindowController> closing = panel(1);

    closing->close();  // the close button
    ASSERT_EQ(closedIdx, std::vector<int>{2});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(panel(1)->windowTitle(), "CC3C (2)");
    EXPECT_EQ(panel(2)->windowTitle(), "DD4D (3)");
    EXPECT_EQ(panel(1)->myIndex(), 2);
    // Frames belong to places, not to calls: CC3C moves into the frame of place 2 and DD4D into
    // that of place 3. Waited for, since a window may take its new geometry only after events have
    // run.
    EXPECT_TRUE(test::waitUntil([&] { return panel(1)->geometry() == frame2 && panel(2)->geometry() == frame3; }));
    EXPECT_FALSE(platform::UserDefaults::standard().dataForKey("WinAnnDxPosition_2").isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return closing.isNull(); }));  // deleted later, not inside its own call
}

TEST_F(AnnouncedPanelsTest, LastSpotAgeingOutClosesThePanel)
{
    for (const char *call : {"AA1A", "BB2B", "CC3C"})
        announce(now(call));
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // Moves the clock of this one panel to 1 h 59 min after the start; the others stay on real
    // time and must not close.
    panel(1)->store().now = [start] { return start.addSecs(2 * 3600 - 60); };
    panel(1)->updateSpotTime();
    EXPECT_EQ(list.count(), 3);  // not yet two hours
    panel(1)->store().now = [start] { return start.addSecs(2 * 3600 + 60); };
    // A shorter interval makes the timer fire soon inside waitUntil. This way the closing comes
    // from the panel's own timer and not from a direct call.
    panel(1)->spotTimer->setInterval(1);  // the next tick
    ASSERT_TRUE(test::waitUntil([&] { return list.count() == 2; }));
    EXPECT_EQ(closedIdx, std::vector<int>{2});
    EXPECT_EQ(panel(1)->windowTitle(), "CC3C (2)");
}

TEST_F(AnnouncedPanelsTest, RemovingTheOnlyRowClosesAtOnce)
{
    announce(now("AA1A"));
    announce(now("BB2B"));
    // Stands in for the right click that picks the row the menu command works on.
    panel(0)->setClickedRow(0);
    panel(0)->menuCtxRemoveSpot();
    // Checked without running the event loop, so the closing post and the renumbering must be done
    // before the menu command returns.
    ASSERT_EQ(closedIdx, std::vector<int>{1});
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(panel(0)->windowTitle(), "BB2B (1)");
}

TEST_F(AnnouncedPanelsTest, SavedFrameIsRestoredForItsPlace)
{
    announce(now("AA1A"));
    panel(0)->setGeometry(321, 210, 500, 140);
    panel(0)->saveMyPosition();
    const QRect saved = panel(0)->geometry();
    list.closeAll();
    // A different call on purpose: the saved frame belongs to place 1 and goes to whichever panel
    // opens there next.
    announce(now("BB2B"));
    EXPECT_EQ(panel(0)->geometry(), saved);
}

// The cluster window closes them all when it closes: each keeps its frame
// for its place, as a window closed by hand does.
TEST_F(AnnouncedPanelsTest, ClosingThemAllKeepsEveryFrame)
{
    announce(now("AA1A"));
    announce(now("BB2B"));
    panel(0)->setGeometry(321, 210, 500, 140);
    panel(1)->setGeometry(421, 410, 520, 150);
    const QRect first = panel(0)->geometry(), second = panel(1)->geometry();
    // No position is saved by hand here, so closeAll() has to do it, with each frame under the
    // number its panel had while open.
    list.closeAll();
    announce(now("CC3C"));
    announce(now("DD4D"));
    EXPECT_EQ(panel(0)->geometry(), first);
    EXPECT_EQ(panel(1)->geometry(), second);
}

TEST_F(AnnouncedPanelsTest, DoubleClickAndEscapePost)
{
    auto wsjt = now("AA1A");
    wsjt.wsjtData = "decode";
    announce(wsjt);
    WinnAnnCall_WindowController *p = panel(0);
    // The double click counts only while the pointer is over the window, so it is put in the
    // middle first.
    QCursor::setPos(p->frameGeometry().center());
    const auto &cols = AnnouncedSpotModel::columns();
    // Looked up by id, so the test still clicks the frequency column if the columns are reordered.
    const int qrg = int(std::find_if(cols.begin(), cols.end(), [](auto &c) { return c.id == "qrg"; }) - cols.begin());
    // Selected first, so that the check below shows the double click clearing the selection.
    p->tableDX->selectRow(0);
    p->doubleClickInLogTable(p->model()->index(0, qrg));
    EXPECT_EQ(posted, QStringList({notif::SetLogWithSpot, notif::SetTrx, notif::SetWsjtWithSpot}));
    EXPECT_FALSE(p->tableDX->selectionModel()->hasSelection());

    posted.clear();
    QCursor::setPos(p->frameGeometry().bottomRight() + QPoint(50, 50));
    p->doubleClickInLogTable(p->model()->index(0, qrg));
    EXPECT_TRUE(posted.isEmpty());  // the pointer is elsewhere

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the panel, so it works without keyboard focus and has been handled when the
    // call returns.
    QCoreApplication::sendEvent(p, &esc);
    EXPECT_EQ(posted, QStringList({notif::AbortAllTransmissions}));
}
