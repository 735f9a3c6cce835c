// The spot list window, offscreen: spots posted as "NewDxSpot" reach the
// tables, and the window's actions post what the logging window, the radio
// and the maps listen for.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "cluster/ui/WinDX_Controller.h"
#include "common/MyCommonFucs.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;
using platform::NotificationCenter;

namespace {

// One notification as the observer saw it. If it carried no spot, value() gives a default one, so
// spot only means something for names that bring a spot along.
struct Posted {
    QString name;
    OneDxSpotClass spot;
};

// The window works on the process-wide settings and notification center, so SetUp puts the
// settings into a known state before it builds the window. Posted spots go in through the
// notification center; what the window posts in answer is recorded in posted. As win is declared
// last it is destroyed first, while posted and observer still exist.
struct SpotListWindowTest : ::testing::Test {
    void SetUp() override
    {
        auto &d = platform::UserDefaults::standard();
        // Removed, because a value stored by an earlier test would otherwise carry over into this
        // one.
        for (const char *key : {"ShowNewOnesOnly", "ShowSpotsIdx", "ShowStationsIdx", "CallsToMark", "UnitsIndex"})
            d.removeObject(QLatin1String(key));
        d.setInteger(QStringLiteral("DoNotShowDupes"), 1);
        // Tags 101 to 112 are the band boxes. Only 112, the box for all bands, starts ticked, so
        // each test begins with no band filtered out.
        for (int tag = 101; tag <= 112; ++tag)
            d.setBool(spotBandCheckKey(tag), tag == 112);
        // NewDxSpot is not in this list, so the spots a test feeds in do not mix with what the
        // window posts. The name is captured by copy since the list is gone once the loop ends.
        for (const QString &name : {notif::SetLogWithSpot, notif::SetTrx, notif::SetWsjtWithSpot,
                                    notif::RemoveSpotFromMap, notif::DxClusterForMyFucsChanged,
                                    notif::AbortAllTransmissions, notif::ClusterCfmModeHasChanged})
            NotificationCenter::defaultCenter().addObserver(&observer, name, [this, name](const QVariant &v) {
                posted.push_back({name, v.value<OneDxSpotClass>()});
            });
        win = std::make_unique<WinDX_Controller>();
        win->show();
    }
    // The hook sits in a shared object and may hold a reference to a local of the test, so it must
    // not outlive the test.
    void TearDown() override { SpotListServices::shared().showClusterWindow = nullptr; }

    // Fills the fields that have to agree with each other: the band as text and as number, and the
    // time as a date and as seconds since 1970. minutesAgo moves the time back, so 30 gives a spot
    // 1800 seconds old.
    static OneDxSpotClass spot(const QString &call, const QString &band, double qrg, int minutesAgo = 0)
    {
        OneDxSpotClass s;
        s.dxCall = call;
        s.band = band;
        s.xBand = common::MyCommonFucs::band2xBand(band);
        s.xMode = 1;
        s.mode = QStringLiteral("CW");
        s.qrg = qrg;
        s.spotTimeStamp = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
        return s;
    }
    void postSpot(const OneDxSpotClass &s)
    {
        NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(s));
    }
    // Waits until the store has taken everything and the table of a tag shows n rows.
    bool rowsShown(int tag, int n)
    {
        // Syncing the store comes first; the table may still follow a little later through the
        // event loop, so its row count is waited for.
        win->store().sync();
        return test::waitUntil([&] { return win->modelForTag(tag)->rowCount() == n; }, 3000);
    }
    // Keeps the order of posting, so comparing with a list also checks which notification came
    // first.
    QStringList names() const
    {
        QStringList out;
        for (const auto &p : posted)
            out << p.name;
        return out;
    }
    // Looks a column up by its id, so the tests do not depend on the order of the columns. An
    // unknown id gives -1.
    int column(const QString &id) const
    {
        const auto &cols = SpotTableModel::columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].id == id)
                return i;
        return -1;
    }

    QObject observer;
    std::vector<Posted> posted;
    std::unique_ptr<WinDX_Controller> win;
};

} // namespace

TEST_F(SpotListWindowTest, SpotsReachTheAllBandsAndBandTables)
{
    auto a = spot("DL1ABC", "20m", 14025.0);
    a.source = "Node A";
    auto b = spot("OH2XX", "40m", 7010.0);
    b.source = "Node A";
    postSpot(a);
    postSpot(b);
    // This spot is given no source and adds no entry to the source pop-up, which stays at two
    // entries below.
    postSpot(spot("ZS6AAA", "60m", 5355.0));
    ASSERT_TRUE(rowsShown(10, 3));
    EXPECT_EQ(win->modelForTag(15)->rowCount(), 1);  // 20m
    EXPECT_EQ(win->modelForTag(13)->rowCount(), 1);  // 40m
    EXPECT_EQ(win->modelForTag(21)->rowCount(), 1);  // 60m
    EXPECT_EQ(win->tableSpotsArray(12).size(), 1);
    EXPECT_EQ(win->modelForTag(11)->rowCount(), 0);
    EXPECT_EQ(win->popShowSource->count(), 2);  // "all sources" and Node A once
    EXPECT_EQ(win->windowTitle(), "DX Spots 3/3");

    // Tab positions and table tags run differently: 20m is tab 6 but tag 15. The counts in the
    // title follow the tab that is showing.
    win->tabView->setCurrentIndex(6);  // 20m
    EXPECT_EQ(win->windowTitle(), "DX Spots 1/1");
    // This pane has no spot table, so the title drops the counts.
    win->tabView->setCurrentIndex(12);  // announcements pane
    EXPECT_EQ(win->windowTitle(), "DX Spots");
}

TEST_F(SpotListWindowTest, BandBoxesNarrowTheAllBandsTable)
{
    postSpot(spot("DL1ABC", "20m", 14025.0));
    postSpot(spot("OH2XX", "40m", 7010.0));
    ASSERT_TRUE(rowsShown(10, 2));
    QCheckBox *all = win->bandBox(112);
    QCheckBox *forty = win->bandBox(104);
    EXPECT_FALSE(forty->isEnabled());
    // setChecked works on a disabled box too, so the tick is stored while the all-bands box still
    // overrides it. It takes effect as soon as that box is cleared.
    forty->setChecked(true);
    EXPECT_EQ(win->modelForTag(10)->rowCount(), 2);  // the all-bands box still rules
    all->setChecked(false);
    EXPECT_TRUE(forty->isEnabled());
    ASSERT_EQ(win->modelForTag(10)->rowCount(), 1);
    EXPECT_EQ(win->modelForTag(10)->spotAt(0)->dxCall, "OH2XX");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("DxAllTabCheck_104"));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("DxAllTabCheck_112"));
    // With no box ticked the filter is off rather than matching nothing, so both spots come back.
    forty->setChecked(false);  // nothing ticked: every band
    EXPECT_EQ(win->modelForTag(10)->rowCount(), 2);
}

TEST_F(SpotListWindowTest, SearchFieldsAndWorkedStations)
{
    auto worked = spot("DL1ABC", "20m", 14025.0);
    worked.stnWkdB4 = true;
    postSpot(worked);
    postSpot(spot("OH2XX", "20m", 14030.0));
    ASSERT_TRUE(rowsShown(10, 2));
    // Cleared, this box hides stations worked before, so the only row left is the one without
    // stnWkdB4. Ticked, it shows both.
    win->checkNoDupes->setChecked(false);
    EXPECT_EQ(win->modelForTag(10)->rowCount(), 1);
    win->checkNoDupes->setChecked(true);
    // Part of a call in lower case is enough to find OH2XX.
    win->searchDxCall->setText("oh2");
    ASSERT_EQ(win->modelForTag(10)->rowCount(), 1);
    EXPECT_EQ(win->modelForTag(10)->spotAt(0)->dxCall, "OH2XX");
    // Only empties the search fields; the spots stay in the store, and both rows return.
    win->menuLogClearFields();
    EXPECT_TRUE(win->searchDxCall->text().isEmpty());
    EXPECT_EQ(win->modelForTag(10)->rowCount(), 2);
}

TEST_F(SpotListWindowTest, DoubleClickPostsByColumn)
{
    auto cw = spot("DL1ABC.", "20m", 14025.0);
    auto ft8 = spot("JA1XYZ", "20m", 14074.0);
    // spot() sets the mode text to "CW" and it stays that way here. What sets this row apart is
    // xMode and the decode it carries.
    ft8.xMode = 2;
    ft8.wsjtData = QByteArray("decode");
    postSpot(cw);
    postSpot(ft8);
    ASSERT_TRUE(rowsShown(10, 2));
    SpotTableModel *m = win->modelForTag(10);
    // Both spots are made within moments of each other, so their order in the table is looked up
    // and not assumed.
    const int rowCw = m->spotAt(0)->dxCall == "DL1ABC." ? 0 : 1;
    const int rowFt8 = 1 - rowCw;

    struct Case {
        int row;
        QString column;
        QStringList expected;
    };
    // A double click fills the log in every case. On the frequency column it also tunes: through
    // SetTrx for the plain spot, through SetWsjtWithSpot for the one that carries a decode.
    const Case cases[] = {
        {rowCw, "qrg", {notif::SetLogWithSpot, notif::SetTrx}},
        {rowFt8, "qrg", {notif::SetLogWithSpot, notif::SetWsjtWithSpot}},
        {rowCw, "dxCall", {notif::SetLogWithSpot}},
        {rowCw, "note", {notif::SetLogWithSpot}},
    };
    for (const Case &c : cases) {
        posted.clear();
        // The row is selected first, as a real double click would do, so the check below can show
        // that the selection is taken away again.
        win->tableForTag(10)->selectRow(c.row);
        win->doubleClickInLogTable(10, m->index(c.row, column(c.column)));
        EXPECT_EQ(names(), c.expected) << c.column.toStdString();
        EXPECT_FALSE(win->tableForTag(10)->selectionModel()->hasSelection());
    }
    // The clipboard gets the bare call, while the posted spot keeps its trailing mark, so
    // receivers have to strip it themselves.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "DL1ABC");  // without the LoTW mark
    EXPECT_EQ(posted.front().spot.dxCall, "DL1ABC.");
}

TEST_F(SpotListWindowTest, ContextMenuActions)
{
    auto ft8 = spot("JA1XYZ;", "20m", 14074.0);
    ft8.wsjtData = QByteArray("decode");
    postSpot(ft8);
    ASSERT_TRUE(rowsShown(10, 1));

    // With -1 as the clicked row the three actions return without posting, so a click on the empty
    // part of the table is harmless.
    win->setClickedRow(-1);  // no row: nothing happens
    win->menuCtxQsy();
    win->menuCtxRemoveSpot();
    win->menuCtxCallToAlarmList();
    EXPECT_TRUE(posted.empty());

    win->setClickedRow(0);
    win->menuCtxQsyToLog();
    // The order differs from the double click: SetTrx comes before the log, and the spot with a
    // decode is posted to both the radio and WSJT.
    EXPECT_EQ(names(), QStringList({notif::SetTrx, notif::SetLogWithSpot, notif::SetWsjtWithSpot}));
    posted.clear();
    win->menuCtxToLog();
    EXPECT_EQ(names(), QStringList({notif::SetLogWithSpot, notif::SetWsjtWithSpot}));

    posted.clear();
    win->menuCtxCallToAlarmList();
    win->menuCtxCallToAlarmList();  // already there: no change, no notice
    EXPECT_EQ(names(), QStringList({notif::DxClusterForMyFucsChanged}));
    // Stored without the trailing ";", so the entry matches the call whatever mark a later spot
    // carries. The second click adds no duplicate.
    EXPECT_EQ(platform::UserDefaults::standard().stringArrayForKey("CallsToMark"), QStringList({"JA1XYZ"}));

    posted.clear();
    win->menuCtxRemoveSpot();
    EXPECT_EQ(names(), QStringList({notif::RemoveSpotFromMap}));
    // The map is told with the call exactly as it stood in the list, mark included.
    EXPECT_EQ(posted.front().spot.dxCall, "JA1XYZ;");
    EXPECT_TRUE(rowsShown(10, 0));
}

TEST_F(SpotListWindowTest, RemoveAllEmptiesEveryTable)
{
    postSpot(spot("DL1ABC", "20m", 14025.0));
    postSpot(spot("OH2XX", "40m", 7010.0));
    ASSERT_TRUE(rowsShown(10, 2));
    win->menuLogClearAndResetFields();
    EXPECT_TRUE(rowsShown(10, 0));
    EXPECT_EQ(win->modelForTag(13)->rowCount(), 0);
    EXPECT_EQ(win->windowTitle(), "DX Spots 0/0");
}

TEST_F(SpotListWindowTest, CellsTakeTheSpotColoursAndTheTipListsTheCall)
{
    auto s = spot("DL1ABC", "20m", 14025.0, 30);
    s.callTextColor = Qt::red;
    s.callBgColor = Qt::yellow;
    s.dxDe = "K1TTT";
    s.ago = "30 min";
    postSpot(s);
    ASSERT_TRUE(rowsShown(10, 1));
    SpotTableModel *m = win->modelForTag(10);
    EXPECT_EQ(m->data(m->index(0, column("dxCall")), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(0, column("dxCall")), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // The spot's colours were set for the call column only; the comment has none and stays
    // transparent.
    EXPECT_EQ(m->data(m->index(0, column("note")), Qt::BackgroundRole).value<QColor>(), QColor(Qt::transparent));
    const QColor age = m->data(m->index(0, column("ago")), Qt::BackgroundRole).value<QColor>();
    // Colour channels are compared as fractions, so a small tolerance absorbs rounding.
    EXPECT_NEAR(age.redF(), spotAgeColor(30).redF(), 0.01);
    EXPECT_NEAR(age.greenF(), 1.0, 0.01);
    EXPECT_EQ(m->data(m->index(0, column("qrg")), Qt::DisplayRole).toString(), "14025.0");
    // The age in the tip is the text given in s.ago, and the frequency has the same single decimal
    // as the table.
    EXPECT_EQ(m->data(m->index(0, column("note")), Qt::ToolTipRole).toString(),
              "DL1ABC\nK1TTT  14025.0  CW  30 min  \n");
}

TEST_F(SpotListWindowTest, PanesEscapeAndClosing)
{
    NotificationCenter::defaultCenter().post(notif::NewDxAnn, QStringLiteral("To ALL de K1TTT: hello\n"));
    NotificationCenter::defaultCenter().post(notif::NewDxAnn, QStringLiteral("To ALL de W3LPL: again\n"));
    NotificationCenter::defaultCenter().post(notif::NewDxWWV, QStringLiteral("WWV de VE7CC <18>: SFI=150\n"));
    // Each text brings its own line end, and the pane adds none between them.
    EXPECT_EQ(win->textAnn->toPlainText(), "To ALL de K1TTT: hello\nTo ALL de W3LPL: again\n");
    EXPECT_EQ(win->textWWV->toPlainText(), "WWV de VE7CC <18>: SFI=150\n");

    // Sent straight to the window, so the test does not depend on which widget has the focus.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(win.get(), &esc);
    EXPECT_EQ(names(), QStringList({notif::AbortAllTransmissions}));

    // Both boxes are moved away from the state SetUp left behind, so the stored 1 and 0 can only
    // come from this window.
    win->checkNewOnesOnly->setChecked(true);
    win->checkNoDupes->setChecked(false);
    win->close();
    EXPECT_FALSE(win->isVisible());
    auto &d = platform::UserDefaults::standard();
    EXPECT_EQ(d.integerForKey("ShowNewOnesOnly"), 1);
    EXPECT_EQ(d.integerForKey("DoNotShowDupes"), 0);
}

TEST_F(SpotListWindowTest, ConfirmationChoiceIsStoredAndAnnounced)
{
    win->popShowSpots->setCurrentIndex(2);
    // The pop-up is locked as soon as the choice changes and is released later through the event
    // loop, so a second choice cannot come in between.
    EXPECT_FALSE(win->popShowSpots->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return win->popShowSpots->isEnabled(); }));
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ShowSpotsIdx"), 2);
    EXPECT_EQ(names(), QStringList({notif::ClusterCfmModeHasChanged}));
}

TEST_F(SpotListWindowTest, TerminalActionUsesTheRegistryHook)
{
    int shown = 0;
    SpotListServices::shared().showClusterWindow = [&shown] { ++shown; };
    win->showClusterWindow();
    EXPECT_EQ(shown, 1);
}

TEST_F(SpotListWindowTest, NewSpotsScrollOnlyWhileThePointerIsElsewhere)
{
    // Kept low so that 60 rows do not fit; the scrolling checks need a bar with some range.
    win->resize(900, 300);
    QTableView *table = win->tableForTag(10);
    table->sortByColumn(column("ago"), Qt::AscendingOrder);  // oldest first: the newest at the end
    // Spot 0 is 60 minutes old and spot 59 one minute, so each newer spot belongs further down.
    for (int i = 0; i < 60; ++i)
        postSpot(spot(QStringLiteral("DL%1ABC").arg(i), "20m", 14000.0 + i, 60 - i));
    ASSERT_TRUE(rowsShown(10, 60));
    QScrollBar *bar = table->verticalScrollBar();
    // Without a range, value and maximum would both be 0 and the next check would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    // Stands for the pointer resting on the table. The new spot is the youngest and joins at the
    // end, but the view has to stay at the top.
    win->doNotScroll = true;
    postSpot(spot("OH2XX", "20m", 14100.0));
    ASSERT_TRUE(rowsShown(10, 61));
    EXPECT_EQ(bar->value(), 0);
}

// The spots in the list were measured in the unit of their arrival: a new
// unit shows each of them converted, not its old number under the new name.
TEST_F(SpotListWindowTest, StoredDistancesFollowAChangeOfUnit)
{
    auto &d = platform::UserDefaults::standard();
    auto s = spot("JA1ABC", "20m", 14025.0);
    s.dist = 1000;
    postSpot(s);
    ASSERT_TRUE(rowsShown(10, 1));
    SpotTableModel *m = win->modelForTag(10);
    // Lets the store finish and the event loop deliver its changes before the cell is read, so
    // each call sees the current state.
    const auto shown = [&] {
        win->store().sync();
        QCoreApplication::processEvents();
        return m->data(m->index(0, column("dist")), Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(shown(), QLocale().toString(1000).toStdString() + " km");
    // Each step converts the whole number stored by the step before and drops the fraction. 1000
    // km / 1.852 = 539.9 gives 539 nm; 539 nm are 620.3 miles, so 620; 620 miles are 997.8 km, so
    // 997. The way back to kilometres therefore does not return to 1000.
    const std::vector<std::pair<int, std::string>> steps = {{1, "539 nm"}, {2, "620 mi."}, {0, "997 km"}};
    for (const auto &[units, text] : steps) {
        // The setting is written before the notification, as the window reads the new unit when it
        // is told of the change.
        d.setInteger(QStringLiteral("UnitsIndex"), units);
        NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
        EXPECT_TRUE(test::waitUntil([&] { return shown() == text; }, 3000)) << units << ": " << shown();
    }
    d.removeObject(QStringLiteral("UnitsIndex"));
}
