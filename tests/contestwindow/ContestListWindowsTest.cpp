// The call-check and QTC list windows as the contest window opens and
// refreshes them, on a CQ WPX log and a WAEDC log. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of both windows.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "contest/harness/RecordingContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestListRules.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_GridMap_Controller.h"
#include "contestwindow/ui/ContestListWindows.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// Drives the real contest window on a log in a temporary folder and reads the list windows' models
// and the map's layers back. A test creates the log, may store QSOs or QTCs in it directly, opens
// the window, picks a band and opens a list window from the menu. No path is passed to the window:
// it finds the log through the user defaults that the log's creation was given. Contents arrive
// some time after a change, so the tests wait for the expected rows before comparing cells.
class ContestListWindows : public ::testing::Test {
protected:
    // The standard defaults are shared by the whole process, so a log file key left by another
    // test would make the window open that log. The keys go before the test creates its own.
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
    }
    // Windows are local to the test bodies and are gone by now, so the shared services can be put
    // back to their default state without a window still using them.
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // The own locator JO62QM matters to the grid map test, which expects no path to that place. A
    // failed creation is noted with EXPECT, since ASSERT cannot be used in a function that returns
    // a value; the path comes back either way.
    QString createLog(const QString &contest, const QString &name)
    {
        NewContestForm form;
        form.contest = contest;
        form.call = QStringLiteral("DL9ME");
        form.entityTitle = QStringLiteral("DL");
        form.dxccAdif = 230;
        form.continentIndex = 0;
        form.locator = QStringLiteral("JO62QM");
        const QString path = dir.filePath(name);
        const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
        EXPECT_TRUE(made.created);
        return path;
    }
    std::unique_ptr<C_WInMain_Controller> openWindow() { return openWindow(registry); }
    // The three callbacks are replaced before show(), so no dialog can wait for an operator while
    // the log loads. The save button becoming enabled is taken as the sign that loading is done;
    // callers may use the window straight away after that.
    std::unique_ptr<C_WInMain_Controller> openWindow(ModuleRegistry &from)
    {
        auto w = std::make_unique<C_WInMain_Controller>(from, defaults());
        w->showAlertSheet = [](const Alert &) {};
        w->showCantLogAlert = [](const QString &) {};
        w->askDoubtfulExchange = [] { return true; };
        w->show();
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
        return w;
    }
    // Returns null when no action has that name, so callers assert on the pointer first. Without
    // the aboutToShow signal, isEnabled() would give the state from before the log and band were
    // set.
    static QAction *menuItem(C_WInMain_Controller &w, const char *name)
    {
        auto *action = w.findChild<QAction *>(QLatin1String(name));
        if (action)
            for (QMenu *menu : w.findChildren<QMenu *>())
                if (menu->actions().contains(action))
                    emit menu->aboutToShow();  // the menu checks its items as it opens
        return action;
    }
    // Enters a QSO the way an operator does: Space leaves the callsign field and Return in the
    // number field logs. The band is chosen first because the QSO is logged on the band shown at
    // that moment.
    static void logQso(C_WInMain_Controller &w, const QString &call, const QString &band)
    {
        w.popBand->setCurrentText(band);
        w.textCallsign->setFocus();
        QTest::keyClicks(w.textCallsign, call);
        QTest::keyClick(w.textCallsign, Qt::Key_Space);
        QTest::keyClicks(w.textNumRx, QStringLiteral("007"));
        QTest::keyClick(w.textNumRx, Qt::Key_Return);
    }
    struct ListTestQso {
        const char *call, *band, *locator;
    };
    // QSOs written straight into the log, as an earlier session left them.
    static void saveListTestQsos(const QString &path, const QList<ListTestQso> &qsos)
    {
        // This log object lives only for the call, so it is closed again before the window opens
        // the same file. A failed ASSERT leaves only this helper; the calling test goes on.
        C_LogModel log(path);
        for (const ListTestQso &q : qsos) {
            C_QsoClass qso;
            qso.callsign = QLatin1String(q.call);
            qso.band = QLatin1String(q.band);
            qso.locator = QLatin1String(q.locator);
            qso.mode = QStringLiteral("CW");
            qso.dateTime = QDateTime::currentDateTimeUtc();
            ASSERT_TRUE(log.saveNewQSOtoLog(qso));
        }
    }
    static QStringList column(const QAbstractItemModel &model, int c)
    {
        QStringList cells;
        for (int r = 0; r < model.rowCount(); ++r)
            cells << model.data(model.index(r, c)).toString();
        return cells;
    }
    // Does nothing unless the environment variable is set. The pause lets the window paint before
    // it is grabbed, and the folder must already exist, as saving a picture does not create it.
    void shoot(QWidget &widget, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        widget.grab().save(QDir(folder).filePath(QLatin1String(name)));
    }

    ModuleRegistry registry;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ContestListWindows, CallCheckFollowsTheBandAndEachNewQso)
{
    const QString path = createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("wpx.vexl"));
    saveListTestQsos(path, {{"W3AA", "20m", ""},
                            {"W3BB", "20m", ""},
                            {"W3AA", "20m", ""},
                            {"W7ZZ", "20m", ""},
                            {"JA1XYZ", "20m", ""},
                            {"W3CC", "40m", ""}});
    auto w = openWindow();
    w->popBand->setCurrentText(QStringLiteral("20m"));
    QAction *item = menuItem(*w, "menuContestCallCheck");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    C_Win_CallCheck_Controller *win = w->callCheckWindow();
    ASSERT_TRUE(win);
    CallCheckModel &model = *win->model();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return model.rowCount() == 2; }));
    // W3AA was stored twice and is listed once; W3CC is on 40m. The stored QSOs set no callArea,
    // so these columns also show that the area is found from the call, such as 1 for JA1XYZ.
    EXPECT_EQ(column(model, 3), QStringList({"W3AA", "W3BB"}));
    EXPECT_EQ(column(model, 7), QStringList({"W7ZZ", ""}));
    EXPECT_EQ(column(model, 1), QStringList({"JA1XYZ", ""}));
    EXPECT_EQ(model.headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("7"));
    shoot(*win, "contest-callcheck-1.png");

    w->popBand->setCurrentText(QStringLiteral("40m"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return model.rowCount() == 1 && column(model, 3) == QStringList{"W3CC"}; }));

    logQso(*w, QStringLiteral("W3DD"), QStringLiteral("40m"));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return column(model, 3) == QStringList({"W3CC", "W3DD"}); }))
        << column(model, 3).join(u' ').toStdString();

    // Closing releases the window; the menu makes a new one.
    win->close();
    // Nothing returns to an event loop here, so the deferred deletion has to be sent by hand
    // before the window pointer can be checked. From here on, win and model refer to a destroyed
    // window and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->callCheckWindow());
    logQso(*w, QStringLiteral("W3EE"), QStringLiteral("40m"));  // no window to refresh: nothing breaks
    item->trigger();
    ASSERT_TRUE(w->callCheckWindow());
    // W3CC, W3DD and W3EE make three rows. W3EE was logged while no window was open, so the new
    // window must have read the log afresh.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->callCheckWindow()->model()->rowCount() == 3; }));
}

TEST_F(ContestListWindows, QtcListShowsTheLogsQtcsSortableByEveryColumn)
{
    const QString path = createLog(QStringLiteral("WAEDC CW/SSB"), QStringLiteral("waedc.vexl"));
    {
        // The window is confined to this block so that it is gone before a second log object
        // writes the QTCs into the same file.
        auto w = openWindow();
        QAction *item = menuItem(*w, "menuContestShowQtcs");
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        ASSERT_TRUE(w->qtcWindow());
        // Without QTCs the list is empty (and stays so once the read is done).
        QTest::qWait(200);
        EXPECT_EQ(w->qtcWindow()->model()->rowCount(), 0);
    }
    {
        C_LogModel log(path);
        QtcList lines;
        const struct {
            const char *partner, *call, *time, *number, *series;
            bool sent;
        } rows[] = {{"K2ABC", "DL1AA", "0901", "12", "1/3", false},
                    {"K2ABC", "OH2BB", "0905", "9", "1/3", false},
                    {"K2ABC", "<i>G3CC</i>", "0907", "101", "1/3", false},
                    {"W1XYZ", "JA1DD", "1010", "44", "2/1", true}};
        for (const auto &r : rows) {
            QtcClass q;
            q.fromCallsign = QLatin1String(r.partner);
            // The minutes come from the last two digits of the QTC time: "0901" gives 10:01 and
            // "1010" gives 10:10. The times therefore rise in the order the rows are stored.
            q.sqlDateTime = QStringLiteral("2024-08-10 10:%1:00").arg(QLatin1String(r.time).right(2));
            q.qtcCall = QLatin1String(r.call);
            q.qtcTime = QLatin1String(r.time);
            q.qtcNumber = QLatin1String(r.number);
            q.seriesNumber = QLatin1String(r.series);
            q.band = QStringLiteral("20m");
            q.mode = QStringLiteral("CW");
            q.trx = QStringLiteral("Run 1");
            // Only the sent row, JA1DD, gets 0 points, which makes it the sole first row when
            // sorting by points further down.
            q.points = r.sent ? 0 : 1;
            q.qtcWasSent = r.sent;
            lines << q;
        }
        ASSERT_TRUE(log.saveQtcArray(lines).allStored());
    }
    auto w = openWindow();
    w->menuContestShowQtcs();
    C_Win_ShowQtc_Controller *win = w->qtcWindow();
    ASSERT_TRUE(win);
    QtcListModel &model = *win->model();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return model.rowCount() == 4; }));
    // Looked up by identifier, so moving the column does not upset the test; -1 means it is absent
    // and stops the test before the index is used.
    const int callColumn = [] {
        for (int c = 0; c < qtcListColumns().size(); ++c)
            if (qtcListColumns().at(c).identifier == QLatin1String("qtcCall"))
                return c;
        return -1;
    }();
    ASSERT_GE(callColumn, 0);
    // In the log's order until the operator sorts; markup shown as text.
    EXPECT_EQ(column(model, callColumn), QStringList({"DL1AA", "OH2BB", "<i>G3CC</i>", "JA1DD"}));
    shoot(*win, "contest-qtcs-1.png");

    // A click on each header sorts by that column, the same way the rules sort.
    QHeaderView *header = win->tableQtcs()->horizontalHeader();
    for (int c = 0; c < qtcListColumns().size(); ++c) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            header->setSortIndicator(c, order);
            // Computed from the rows after the sort: the sort is stable, so rows already in the
            // right order come back unchanged and rows in a wrong order do not. The order of equal
            // keys is pinned by the ContestQtcList test.
            const QtcList expected = sortedQtcs(model.rows(), qtcListColumns().at(c).identifier,
                                                order == Qt::AscendingOrder);
            EXPECT_EQ(model.rows(), expected) << qtcListColumns().at(c).identifier.toStdString();
        }
    }
    // Points is the last column but one. This sort also puts the sent QTC in row 0, which the
    // check mark tests below rely on.
    header->setSortIndicator(int(qtcListColumns().size() - 2), Qt::AscendingOrder);  // points
    EXPECT_EQ(model.rows().first().qtcCall, QStringLiteral("JA1DD"));
    // Sent and received are check marks.
    const int tx = 8, rx = 9;
    // The positions are plain numbers, so a column inserted ahead of tx stops the test here
    // instead of letting it read other cells.
    ASSERT_EQ(qtcListColumns().at(tx).identifier, QStringLiteral("tx"));
    EXPECT_EQ(model.data(model.index(0, tx), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, rx), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(ContestListWindows, GridMapShowsTheBandsSquaresAndPaths)
{
    const QString path = createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("grid.vexl"));
    // On 2m three paths are expected: to JO50, JO70AB and IO91. OK1CC and OK1DD share one locator
    // and one path, DL2BB sits at the own locator, and the locators of F5FF and SP9GG cannot be
    // placed.
    saveListTestQsos(path, {{"DL1AA", "2m", "JO50"},
                            {"DL2BB", "2m", "JO62QM"},
                            {"OK1CC", "2m", "JO70AB"},
                            {"OK1DD", "2m", "JO70AB"},
                            {"G3EE", "2m", "IO91"},
                            {"F5FF", "2m", "ZZ99"},
                            {"SP9GG", "2m", "<i>x</i>"},
                            {"HA1HH", "70cm", "KN07"}});
    // The shipped WPX module asks for no grid map: the item still opens the
    // window, which stays without the log's squares and paths.
    {
        auto plain = openWindow();
        plain->popBand->setCurrentText(QStringLiteral("2m"));
        QAction *item = menuItem(*plain, "menuContestWinGrids");
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        C_Win_GridMap_Controller *map = plain->gridMapWindow();
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->isVisible());
        tvk::test::waitUntil([] { return false; }, 200);
        EXPECT_TRUE(map->layers().pathLines().isEmpty());
    }
    // The recording module takes the class name of the WPX module, so the same log now loads a
    // contest that asks for the grid map. The registry is declared before the window that refers
    // to it and is thus destroyed after it.
    tvk::test::RecordingContestSetup setup;
    setup.capabilities.useGridMap = true;
    ModuleRegistry withGrid;
    withGrid.registerClass(QStringLiteral("Contest_WPX"),
                           tvk::test::recordingCreator(setup, std::make_shared<tvk::test::ContestCallLog>()));
    auto w = openWindow(withGrid);
    w->popBand->setCurrentText(QStringLiteral("2m"));
    QAction *item = menuItem(*w, "menuContestWinGrids");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    C_Win_GridMap_Controller *map = w->gridMapWindow();
    ASSERT_TRUE(map);
    // Own locator JO62QM: no path to itself, none to the bad locators.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return map->layers().pathLines().size() == 3; }));
    EXPECT_FALSE(map->layers().showsSquares());
    // The overlays are the grid lines plus the three paths, so nothing is left over from an
    // earlier drawing.
    EXPECT_EQ(map->mapView()->overlays().size(), map->layers().gridLines().size() + 3);
    shoot(*map, "contest-gridmap-field.png");

    // Zooming in to 6 by 12 degrees switches the map from fields to squares. The view covers about
    // 8 to 20 degrees east, so IO91, west of Greenwich, is worked but gets no label here.
    map->mapView()->setRegion(tvk::platform::GeoRegion{{51.5, 14.0}, 6.0, 12.0});
    ASSERT_TRUE(map->layers().showsSquares());
    QStringList red;
    for (const GridMapLabel &l : map->layers().gridLabels())
        if (l.worked)
            red << l.text;
    // Sorted because the order of the labels is not part of the rule. JO62 is marked as worked
    // although no path leads to it, and longer locators count by their first four characters.
    red.sort();
    EXPECT_EQ(red, QStringList({"JO50", "JO62", "JO70"}));
    shoot(*map, "contest-gridmap-squares.png");

    // Another band: its squares and paths only.
    w->popBand->setCurrentText(QStringLiteral("70cm"));
    // HA1HH in KN07 is the only 70cm QSO, so the three paths must shrink to one.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return map->layers().pathLines().size() == 1; }));

    // Escape stops every transmission.
    int aborts = 0;
    // The counter is declared before this object, so it is still there for as long as the observer
    // object exists.
    QObject guard;
    tvk::platform::NotificationCenter::defaultCenter().addObserver(&guard, tvk::notif::AbortAllTransmissions,
                                                                   [&](const QVariant &) { ++aborts; });
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);

    // Closing releases the map.
    map->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->gridMapWindow());
}
