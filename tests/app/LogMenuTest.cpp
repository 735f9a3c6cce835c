// The logging window's QSO menus and the log table's context menu: which
// items are enabled and how they read, what an action works on, and what it
// does to the logbook and the table.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AppFakes.h"
#include "adif/Adif.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/LogMenuLogic.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "logbook/SqliteDb.h"
#include "common/ui/Widgets.h"
#include "awards/ui/AwardWindows.h"
#include "services/CallbookServices.h"
#include "common/MyCommonFucs.h"
#include "common/TimeZoneFinder.h"
#include "audio/ui/Win_Media_Controller.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "cluster/ui/WinBandMap_Controller.h"
#include "cluster/ui/WinDX_Controller.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "maps/ui/WinMap_Controller.h"
#include "services/ui/WinOqrsIn_Controller.h"
#include "services/ui/WinQslOut_Controller.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "network/TcpServer.h"
#include "network/Udp.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QInputDialog>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QPixmap>
#include <QTest>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace tvk;
using app::LogMenuState;
using logbook::QsoClass;
using logbook::QsoList;

namespace {

QsoClass qso(const QString &call, const QDateTime &t, const QString &band = "20m", const QString &mode = "CW",
             double kHz = 14025.3)
{
    QsoClass q = test::loggedQso(call, t, band, mode, kHz);
    q.name = "Hans";
    return q;
}

const QDateTime kT0(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

TEST(LogMenuRules, EnablingAndTitlesFollowSelectionAndState)
{
    struct Case {
        const char *action;
        LogMenuState state;
        bool enabled;
        const char *title;  // nullptr: no title set
    };
    LogMenuState none, one, charts, udp, sync, shown, callbook, addresses, manual;
    one.selectedRows = 1;
    charts.chartsAreComputing = true;
    udp.broadcastEnabled = true;
    sync.syncLogInUse = true;
    shown.shownQsos = 3;
    callbook.callbookAnswerEntries = 5;
    addresses.collectedAddresses = 1;
    manual.manualTimeEntry = true;
    LogMenuState fourEntries;
    fourEntries.callbookAnswerEntries = 4;
    const Case cases[] = {
        {"menuLogExportAdif", none, true, "Export all QSOs as ADIF..."},
        {"menuLogExportAdif", one, true, "Export selected QSOs as ADIF..."},
        {"menuLogExportAdx", none, true, "Export all QSOs as ADX..."},
        {"menuLogExportAdx", one, true, "Export selected QSOs as ADX..."},
        {"menuLogRecalcDxcc", none, true, "Recalculate DXCC for all QSOs..."},
        {"menuLogRecalcDxcc", one, true, "Recalculate DXCC for selected QSOs..."},
        {"menuQslPaperQslOut", none, true, "Paper QSL out for new QSOs..."},
        {"menuQslEqslOut", one, true, "eQSL out for selected QSOs"},
        {"menuQslLotwOut", none, true, "LoTW out for new QSOs"},
        {"menuLogbookChartsBand", none, true, nullptr},
        {"menuLogbookChartsYearByBand", charts, false, nullptr},
        {"ctxMenuResendUDP", none, false, nullptr},
        {"ctxMenuResendUDP", udp, true, nullptr},
        {"ctxMenuResendTCP", udp, false, nullptr},
        {"menuQsoSelectOqrs", none, false, nullptr},
        {"menuQsoSelectOqrs", shown, true, nullptr},
        {"menuLogbookSyncExport", none, false, nullptr},
        {"menuLogbookSyncExport", sync, true, nullptr},
        {"menuLogbookSyncUseIt", sync, false, nullptr},
        {"menuLogbookSyncUseIt", none, true, nullptr},
        {"menuQsoDelete", none, false, nullptr},
        {"menuQsoDelete", one, true, nullptr},
        {"menuQsoEdit", none, false, nullptr},
        {"menuQsoColorCode", one, true, nullptr},
        {"menuQsoClearField", none, false, nullptr},
        {"menuLogbookExportSota", none, false, nullptr},
        {"menuQslAddAddress", fourEntries, false, nullptr},
        {"menuQslAddAddress", callbook, true, nullptr},
        {"menuQslPrintAddressLabel", none, false, nullptr},
        {"menuQslPrintAddressLabel", callbook, true, nullptr},
        {"menuQslPrintAddressLabel", addresses, true, nullptr},
        {"menuLogbookSetQsoTime", none, false, nullptr},
        {"menuLogbookSetQsoTime", manual, true, nullptr},
        {"menuWindowMain", none, true, nullptr},
    };
    for (const Case &c : cases) {
        const auto v = app::validateLogMenuItem(c.action, c.state);
        EXPECT_EQ(v.enabled, c.enabled) << c.action;
        EXPECT_EQ(v.title.has_value(), c.title != nullptr) << c.action;
        if (c.title && v.title) {
            EXPECT_EQ(*v.title, c.title) << c.action;
        }
    }
}

TEST(LogMenuRules, BadgesCountWhatTheItemWouldTake)
{
    using app::MenuBadge;
    struct Case {
        const char *action;
        int selected;
        MenuBadge badge;
    } cases[] = {
        {"menuLogExportAdif", 0, MenuBadge::TotalQsos},
        {"menuLogExportAdx", 0, MenuBadge::TotalQsos},
        {"menuLogUploadFullClublog", 0, MenuBadge::TotalQsos},
        {"menuLogExportAdif", 2, MenuBadge::None},
        {"menuQslPaperQslOut", 0, MenuBadge::QslsToPrint},
        {"menuQslLotwOut", 0, MenuBadge::LotwOut},
        {"menuQslEqslOut", 0, MenuBadge::EqslOut},
        {"menuQslEqslOut", 1, MenuBadge::None},
        // These two carry their count whatever is selected.
        {"menuLogUploadNewQsosToClublog", 3, MenuBadge::NewForClublog},
        {"menuQslPrintAddressLabel", 3, MenuBadge::CollectedAddresses},
        {"menuQsoDelete", 0, MenuBadge::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::logMenuBadge(c.action, c.selected), c.badge) << c.action << " " << c.selected;
    EXPECT_EQ(app::titleWithBadge("Export", 12), "Export\t12");
    EXPECT_EQ(app::titleWithBadge("Export", 0), "Export");
}

TEST(LogMenuRules, ContextMenuTargetsTheClickedRowOrTheWholeSelection)
{
    struct Case {
        int clicked, shown;
        QList<int> selected, expected;
    };
    const Case cases[] = {
        {-1, 5, {1, 2}, {}},          // no row under the pointer
        {5, 5, {}, {}},               // past the end
        {3, 5, {1, 2}, {3}},          // unselected row: that row only
        {2, 5, {4, 2, 1}, {1, 2, 4}}, // selected row: the selection in table order
        {0, 5, {}, {0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::contextTargetRows(c.clicked, c.shown, c.selected), c.expected) << c.clicked;
}

TEST(LogMenuRules, WebPagesSpotTextsAndQuestions)
{
    tvk::platform::UserDefaults::standard().registerShippedDefaults();
    EXPECT_EQ(app::stationWebPage(1, "DL1ABC"), "https://www.hamqth.com/DL1ABC");
    EXPECT_EQ(app::stationWebPage(2, "DL1ABC"), "https://www.qrz.com/db/DL1ABC");
    EXPECT_EQ(app::stationWebPage(3, "DL1ABC"), "https://www.qrzcq.com/call/DL1ABC");
    EXPECT_EQ(app::stationWebPage(4, "DL1ABC/P"), "https://clublog.org/logsearch/DL1ABC/P");
    EXPECT_TRUE(app::stationWebPage(0, "DL1ABC").isEmpty());
    EXPECT_TRUE(app::stationWebPage(5, "DL1ABC").isEmpty());
    // A stored call cannot change the address it is put into.
    EXPECT_EQ(app::stationWebPage(2, "X?a=1#y"), "https://www.qrz.com/db/X%3Fa%3D1%23y");

    const QsoClass q = qso("JA1XYZ", kT0);
    EXPECT_EQ(app::dxSpotLine(q), "dx 14025.3 JA1XYZ CW \r\n");
    EXPECT_EQ(app::dxSpotProposal(qso("K1A", kT0, "40m", "SSB", 7150)), "dx 7150.0 K1A SSB ");

    EXPECT_EQ(app::deleteQuestion({q}, true), "Do you really want to delete this QSO with JA1XYZ?");
    EXPECT_EQ(app::deleteQuestion({q}, false), "Do you really want to delete the selected QSO(s)?");
    EXPECT_EQ(app::deleteQuestion({q, q}, true), "Do you really want to delete the selected QSO(s)?");
}

TEST(LogMenuRules, OldQsosAreSpottedOnlyAfterOneYes)
{
    const QDateTime now = kT0;
    const QsoList set = {qso("OLD1", now.addSecs(-3600)), qso("NEW1", now.addSecs(-60)),
                         qso("OLD2", now.addSecs(-601)), qso("EDGE", now.addSecs(-600))};
    for (bool answer : {false, true}) {
        int asked = 0;
        const QsoList sent = app::qsosToSpot(set, now, [&] {
            ++asked;
            return answer;
        });
        EXPECT_EQ(asked, 1);
        QStringList calls;
        for (const auto &q : sent)
            calls << q.callsign;
        EXPECT_EQ(calls, answer ? QStringList({"OLD1", "NEW1", "OLD2", "EDGE"}) : QStringList({"NEW1", "EDGE"}));
    }
    int asked = 0;
    app::qsosToSpot({qso("NEW1", now)}, now, [&] { return ++asked, true; });
    EXPECT_EQ(asked, 0);
}

TEST(LogMenuRules, DuplicateSelectionKeepsTheFirstOfEachGroup)
{
    QsoList three = {qso("A1A", kT0), qso("A1A", kT0), qso("A1A", kT0)};
    EXPECT_EQ(app::dupeRowsToSelect(three), QList<int>({1, 2}));

    QsoList apart = {qso("B1B", kT0), qso("B1B", kT0.addSecs(3))};
    EXPECT_TRUE(app::dupeRowsToSelect(apart).isEmpty());

    QsoList mixed = {qso("C1C", kT0), qso("C1C", kT0, "40m"), qso("C1C", kT0.addSecs(1)), qso("D1D", kT0)};
    EXPECT_EQ(app::dupeRowsToSelect(mixed), QList<int>({2}));
}

TEST(LogMenuRules, ARowShownAgainIsFoundByUuidElseByRecordId)
{
    QsoList shown = {qso("A", kT0), qso("B", kT0), qso("C", kT0)};
    for (int i = 0; i < shown.size(); ++i)
        shown[i].rowid = i + 1;
    shown[2].uuid = QUuid::createUuid();
    const auto withId = [](QsoClass q, qint64 id, QUuid uuid = {}) {
        q.rowid = id;
        q.uuid = uuid;
        return q;
    };
    const struct {
        const char *what;
        QsoList kept;
        QList<int> expected;
    } cases[] = {
        {"by record id, in table order", {withId(qso("B", kT0), 2), withId(qso("A", kT0), 1)}, {0, 1}},
        {"the uuid decides over a record id that came back", {withId(qso("X", kT0), 3, QUuid::createUuid())}, {}},
        {"the uuid finds the record under a new id", {withId(qso("C", kT0), 42, shown[2].uuid)}, {2}},
        {"a record no longer shown", {withId(qso("D", kT0), 9)}, {}},
        {"a record never stored", {withId(qso("E", kT0), 0)}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::rowsOfRecords(shown, c.kept), c.expected) << c.what;
}

TEST(LogMenuRules, ColourCodeReachesTheTwinsByRowIdOrUuid)
{
    QsoList all = {qso("A", kT0), qso("B", kT0), qso("C", kT0)};
    for (int i = 0; i < all.size(); ++i) {
        all[i].rowid = i + 1;
        all[i].uuid = QUuid::createUuid();
    }
    QsoClass changed = all[1];
    app::setColorCodeOnTwins(all, {changed}, 7, false);
    EXPECT_EQ(all[1].colorCode, 7);
    EXPECT_EQ(all[0].colorCode + all[2].colorCode, 0);

    changed = all[2];
    changed.rowid = 99;  // the synced logbook matches by uuid only
    app::setColorCodeOnTwins(all, {changed}, 4, true);
    EXPECT_EQ(all[2].colorCode, 4);
}

TEST(LogMenuRules, OnlyKnownFieldsCanBeCleared)
{
    for (const QString &t : app::clearableFieldTitles())
        EXPECT_TRUE(app::isClearableField(t)) << t.toStdString();
    EXPECT_TRUE(app::isClearableField("qth"));
    for (const char *t : {"callsign", "id", "arrlcredit; drop table logbook", ""})
        EXPECT_FALSE(app::isClearableField(t)) << t;
}

class LogMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("menus.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        {
            logbook::LogModel log(path);
            log.updatePrefs("DxUpdate_2020_1", "Okay");
            QsoList list = {qso("AA1AA", kT0), qso("BB1BB", kT0.addSecs(60)), qso("CC1CC", kT0.addSecs(120)),
                            qso("CC1CC", kT0.addSecs(120))};
            for (auto &q : list)
                ASSERT_GE(log.saveNewQSOtoLog(q), 0);
        }
        platform::UserDefaults::standard().setString(app::kLogFileKey, path);
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        // Nothing here may leave this machine.
        auto &d = platform::UserDefaults::standard();
        d.setString("HamQthXmlHost", "http://127.0.0.1:1");
        d.setString("ClublogApiBase", "http://127.0.0.1:1");
        moreDefaults();
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        w = delegate->mainWindow()->controller();
        ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() == 4; }));
        w->askYes = [this](const QString &m, const QString &i) {
            questions << m + " | " + i;
            return answer;
        };
        w->showAlert = [this](const QString &m, const QString &i) { questions << "alert " + m + " | " + i; };
        w->revealExportFile = [this](const QString &p) { revealed << p; };
    }
    void TearDown() override
    {
        delegate.reset();
        // Reads the window started finish while their logbook still exists;
        // the main thread keeps serving them meanwhile.
        std::atomic<bool> readsDone{false};
        std::thread waiter([&] {
            logbook::LogModel::readQueue().waitForDone();
            readsDone = true;
        });
        test::waitUntil([&] { return readsDone.load(); }, 30000);
        waiter.join();
        test::clearDefaults();
    }
    // Settings a fixture adds before the program starts.
    virtual void moreDefaults() {}
    int rowOf(const QString &call) const
    {
        for (int r = 0; r < w->tableModel()->rowCount(); ++r)
            if (w->tableModel()->qsoAt(r).callsign == call)
                return r;
        return -1;
    }
    void select(const QList<int> &rows)
    {
        w->tableLog->clearSelection();
        for (int r : rows)
            w->tableLog->selectionModel()->select(w->tableModel()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    qint64 count() { return logbook::LogModel(path).numberOfTotalQs(); }
    // The menu counts come from a job of their own: the menus show them once counted.
    static bool badgeShows(app::MainWindow *mw, const char *action, const QString &title)
    {
        return test::waitUntil([&] {
            mw->validateMenus();
            return mw->menuAction(QString::fromLatin1(action))->text() == title;
        });
    }
    // Starts an export and waits until its job is over.
    void exportAndWait(bool adx)
    {
        adx ? w->menuLogExportAdx() : w->menuLogExportAdif();
        ASSERT_TRUE(test::waitUntil([this] { return !w->exportIsRunning(); }));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller *w = nullptr;
    QStringList questions;
    QStringList revealed;  // export files shown in the file manager
    bool answer = true;
};

TEST_F(LogMenuWindow, DeletingAsksAndRemovesFromLogbookAndTable)
{
    QList<QVariant> deleted;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::QsoWasDeleted,
                                                              [&](const QVariant &v) { deleted << v; });
    // Right-click on an unselected row: that QSO only, named in the question.
    select({rowOf("BB1BB")});
    w->setClickedRow(rowOf("AA1AA"));
    answer = false;
    w->ctxMenuQsoDelete();
    EXPECT_EQ(questions, QStringList({"Attention! | Do you really want to delete this QSO with AA1AA?"}));
    EXPECT_EQ(count(), 4);
    answer = true;
    w->ctxMenuQsoDelete();
    // Deleted on a job: the table follows once it is stored.
    EXPECT_TRUE(test::waitUntil([&] { return rowOf("AA1AA") == -1; }));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(deleted.size(), 1);

    // The QSO menu never names the call.
    questions.clear();
    select({rowOf("BB1BB")});
    w->menuQsoDelete();
    EXPECT_EQ(questions, QStringList({"Attention! | Do you really want to delete the selected QSO(s)?"}));
    EXPECT_TRUE(test::waitUntil([&] { return w->tableModel()->rowCount() == 2; }));
    EXPECT_EQ(count(), 2);

    // Nothing selected: nothing asked.
    questions.clear();
    w->tableLog->clearSelection();
    w->menuQsoDelete();
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(LogMenuWindow, ColourCodeFromTheContextMenuActsOnTheSelectionWhenClickedInside)
{
    select({rowOf("AA1AA"), rowOf("BB1BB")});
    w->setClickedRow(rowOf("BB1BB"));
    w->ctxMenuQsoColo(3);
    logbook::LogModel log(path);
    for (const auto &q : log.getlastQSOs(4))
        EXPECT_EQ(q.colorCode, q.callsign == "CC1CC" ? 0 : 3) << q.callsign.toStdString();
    EXPECT_EQ(w->tableModel()->qsoAt(rowOf("AA1AA")).colorCode, 3);
    EXPECT_TRUE(w->tableLog->selectionModel()->selectedRows().isEmpty());
}

TEST_F(LogMenuWindow, SpotsGoToTheClusterAndPagesOpen)
{
    QStringList sent, opened;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, notif::SendTextToCurrentCluster, [&](const QVariant &v) { sent << v.toString(); });
    w->openUrl = [&](const QString &u) { opened << u; };
    int asked = 0;
    w->askOld = [&](const QString &, const QString &) { return ++asked, false; };
    select({});
    w->setClickedRow(rowOf("AA1AA"));
    w->ctxMenuWww(2);
    EXPECT_EQ(opened, QStringList({"https://www.qrz.com/db/AA1AA"}));
    w->ctxMenuQsoSendSpot();  // an old QSO, answered "No"
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sent.isEmpty());

    w->askSpotNote = [](const QString &proposal) { return std::optional<QString>(proposal + "tnx"); };
    w->ctxMenuQsoSendSpotWithNote();  // "No" empties the proposal
    EXPECT_EQ(sent, QStringList({"tnx\r\n"}));
    w->askOld = [](const QString &, const QString &) { return true; };
    w->ctxMenuQsoSendSpotWithNote();
    EXPECT_EQ(sent.last(), "dx 14025.3 AA1AA CW tnx\r\n");
}

// The dupes, and the search shown again after an edit, are read off the
// main thread: the table changes when the answer comes.
TEST_F(LogMenuWindow, DupesAreShownWithTheCopiesSelected)
{
    w->menuQsoShowDupes();
    ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() == 2; }));
    EXPECT_EQ(w->tableLog->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(w->labelLogMode->text(), "Search Mode");

    // A field cleared on the selected copy: the same two records, read again.
    w->menuQsoClearField("Name");
    const auto names = [this] {
        QStringList out;
        for (int r = 0; r < w->tableModel()->rowCount(); ++r)
            out << w->tableModel()->qsoAt(r).name;
        out.sort();
        return out;
    };
    ASSERT_TRUE(test::waitUntil([&] { return names() == QStringList({"", "Hans"}); })) << names().join(u',').toStdString();
    EXPECT_EQ(w->labelLogMode->text(), "Search Mode");
    EXPECT_EQ(w->tableModel()->qsoAt(0).callsign, "CC1CC");
}

TEST_F(LogMenuWindow, ClearingAFieldEmptiesItOnTheSelectedQsos)
{
    select({rowOf("AA1AA")});
    w->menuQsoClearField("Name");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(),
              "The content of all fields 'Name' will be deleted: | Do you really want to edit the selected QSO(s)?");
    logbook::LogModel log(path);
    for (const auto &q : log.getlastQSOs(4))
        EXPECT_EQ(q.name, q.callsign == "AA1AA" ? "" : "Hans") << q.callsign.toStdString();
    // The file holds the empty text, not the mark of a field without a value.
    const auto emptied = log.getQSOsFromQueryString(QStringLiteral("select * from logbook where name = ''"));
    ASSERT_EQ(emptied.size(), 1);
    EXPECT_EQ(emptied.first().callsign, "AA1AA");
}

TEST_F(LogMenuWindow, PaperQslLettersAskFirstAndFollowTheirTable)
{
    // Letters by call, the two CC1CC QSOs in the order they were logged.
    const auto stored = [this] {
        return logbook::LogModel(path).getQSOsFromQueryString(QStringLiteral("select * from logbook order by id"));
    };
    const auto letters = [&] {
        QStringList out, cc;
        for (const auto &q : stored()) {
            if (q.callsign == "CC1CC")
                cc << q.qsl;
            else
                out << q.qsl;
        }
        return out << cc.join(u',');
    };
    const auto setLetters = [&](const char *a, const char *b, const char *c1, const char *c2) {
        logbook::LogModel log(path);
        const char *wanted[] = {a, b, c1, c2};
        int i = 0;
        for (const auto &q : stored())
            log.updateLogbookField(QStringLiteral("qsl"), q, QLatin1String(wanted[i++]));
        w->loadLogData();
        ASSERT_TRUE(test::waitUntil([&] {
            return w->tableModel()->rowCount() == 4 && rowOf("AA1AA") >= 0 &&
                   w->tableModel()->qsoAt(rowOf("AA1AA")).qsl == QLatin1String(a) &&
                   w->tableModel()->qsoAt(rowOf("BB1BB")).qsl == QLatin1String(b);
        }));
    };
    const struct {
        void (app::WinMain_Controller::*action)();
        const char *before[4];
        const char *after[3];
    } cases[] = {
        {&app::WinMain_Controller::menuQslMarkAsRequested, {"S", "X", "R", "W"}, {"S", "X", "G,Q"}},
        {&app::WinMain_Controller::menuQslResendPaper, {"X", "G", "R", "-"}, {"R", "R", "W,W"}},
        {&app::WinMain_Controller::menuQslMarkDoNotSend, {"W", "-", "R", "S"}, {"-", "-", "G,S"}},
    };
    for (const auto &c : cases) {
        setLetters(c.before[0], c.before[1], c.before[2], c.before[3]);
        select({0, 1, 2, 3});
        questions.clear();
        answer = false;
        (w->*c.action)();
        EXPECT_EQ(questions, QStringList({"Change Paper QSL Status! | Do you really want to edit the selected QSO(s)?"}));
        EXPECT_EQ(letters(), QStringList({c.before[0], c.before[1], QStringLiteral("%1,%2").arg(c.before[2], c.before[3])}));
        answer = true;
        select({0, 1, 2, 3});
        (w->*c.action)();
        EXPECT_EQ(letters(), QStringList({c.after[0], c.after[1], c.after[2]}));
    }
    // Nothing selected and nothing waiting: nothing to print.
    setLetters("S", "X", "S", "S");
    w->tableLog->clearSelection();
    questions.clear();
    w->printPaperQsls();
    // Said once the logbook was read, off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ(questions, QStringList({"alert No QSOs to print: | No new QSOs found"}));
    EXPECT_EQ(w->winQslOutCtrler(), nullptr);
    setLetters("W", "S", "R", "S");
    w->printPaperQsls();
    ASSERT_TRUE(test::waitUntil([this] { return w->winQslOutCtrler() != nullptr; }));
    EXPECT_EQ(w->winQslOutCtrler()->labelNumberOfQsos()->text(), QStringLiteral("There are 2 QSOs to print"));
    w->winQslOutCtrler()->close();
}

// The paper QSL items one after the other from the menu bar act on the same
// rows: a status change keeps the selection, so the next item still reads
// "selected" and takes those QSOs, not the new ones or nothing.
TEST_F(LogMenuWindow, PaperQslChangesInARowKeepTheSelection)
{
    app::MainWindow *mw = delegate->mainWindow();
    const auto letterOf = [this](const char *call) {
        const QsoList found = logbook::LogModel(path).getQSOsFromQueryString(
            "select * from logbook where callsign=?", {QString::fromLatin1(call)});
        return found.isEmpty() ? QString() : found.first().qsl;
    };
    const auto selectedCalls = [this] {
        QStringList calls;
        for (const QsoClass &q : w->selectedQsos())
            calls << q.callsign;
        calls.sort();
        return calls;
    };
    {
        logbook::LogModel log(path);
        for (const QsoClass &q : log.getQSOsFromQueryString("select * from logbook"))
            log.updateLogbookField("qsl", q, q.callsign == "AA1AA" ? "R" : "X");
    }
    w->loadLogData();
    ASSERT_TRUE(test::waitUntil([this] { return rowOf("AA1AA") >= 0 && w->tableModel()->qsoAt(rowOf("AA1AA")).qsl == "R"; }));
    select({rowOf("AA1AA"), rowOf("BB1BB")});
    const struct {
        const char *action;
        const char *aa1aa, *bb1bb;
    } steps[] = {
        {"menuQslMarkAsRequested", "G", "X"},
        {"menuQslResendPaper", "R", "R"},
        {"menuQslMarkDoNotSend", "G", "G"},
    };
    for (const auto &s : steps) {
        mw->validateMenus();
        QAction *item = mw->menuAction(QString::fromLatin1(s.action));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << s.action << " is not offered for the selection";
        item->trigger();
        EXPECT_EQ(letterOf("AA1AA"), s.aa1aa) << s.action;
        EXPECT_EQ(letterOf("BB1BB"), s.bb1bb) << s.action;
        EXPECT_EQ(selectedCalls(), QStringList({"AA1AA", "BB1BB"})) << "after " << s.action;
    }
    EXPECT_EQ(letterOf("CC1CC"), "X");
    mw->validateMenus();
    EXPECT_EQ(mw->menuAction("menuQslPaperQslOut")->text(), "Paper QSL out for selected QSOs...");
}

// Once counted, the menus' counts follow each logged QSO at once: the save
// moves them, nothing counts the logbook again.
TEST_F(LogMenuWindow, ALoggedQsoMovesTheMenuCountsAtOnce)
{
    ASSERT_TRUE(test::waitUntil([this] { return w->badgeCount(app::MenuBadge::TotalQsos) == 4; }));
    const qint64 newForClublog = w->badgeCount(app::MenuBadge::NewForClublog);
    for (int n = 1; n <= 3; ++n) {
        w->textCallsign->setText(QStringLiteral("DL%1ABC").arg(n));
        w->textFrequency->setText("14025");
        w->comboMode->setEditText("CW");
        w->buttonSavePressed();
        ASSERT_TRUE(w->lastSaveFailure().isEmpty()) << w->lastSaveFailure().toStdString();
        logbook::LogModel::writeQueue().sync([] {});
        // Asked before any job could answer: the new count is there already.
        EXPECT_EQ(w->badgeCount(app::MenuBadge::TotalQsos), 4 + n);
    }
    EXPECT_GE(newForClublog, 0);
    EXPECT_EQ(w->badgeCount(app::MenuBadge::NewForClublog), logbook::LogModel(path).numberOfNewQs4Cl());
}

TEST_F(LogMenuWindow, AddressesAreCollectedFromTheShownCallbookAnswer)
{
    w->menuQslAddAddress();  // no answer shown: nothing
    EXPECT_TRUE(w->addressArray()->isEmpty());
    w->runNewQrzXmlDataAvailable({{"callsign", "QQ9ABC"}, {"name", "Ivan"}, {"surname", "Petrov"},
                                  {"addr1", "Lenina 1"}, {"addr2", "Moskva"}, {"zip", "101000"},
                                  {"country", "Russia"}});
    w->segXmlSource->setCurrentIndex(3);
    w->menuQslAddAddress();
    w->segXmlSource->setCurrentIndex(0);
    w->menuQslAddAddress();
    ASSERT_EQ(w->addressArray()->size(), 2);
    EXPECT_EQ(w->addressArray()->at(0).fullName, QStringLiteral("Ivan Petrov"));
    EXPECT_EQ(w->addressArray()->at(1).fullName, QStringLiteral(" Petrov"));
    EXPECT_EQ(w->addressArray()->at(0).townWithZip, QStringLiteral("Moskva,  101000"));
    EXPECT_EQ(w->badgeCount(app::MenuBadge::CollectedAddresses), 2);
    // The label window edits the logging window's own list.
    w->menuQslPrintAddressLabel();
    auto *labels = w->winQslOutCtrler();
    ASSERT_NE(labels, nullptr);
    labels->tableAddresses()->selectRow(0);
    labels->buttonDeletePushed();
    EXPECT_EQ(w->addressArray()->size(), 1);
    // One more collected while the window is open: it shows what it will print,
    // and a country half typed meanwhile is kept.
    QTableWidget *table = labels->tableAddresses();
    table->editItem(table->item(0, 4));
    QPointer<QLineEdit> editor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_FALSE(editor.isNull());
    editor->setText(QStringLiteral("Rossiya"));
    w->menuQslAddAddress();
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(labels->labelInfoAddress()->text(), QStringLiteral("There are 2 labels to print"));
    ASSERT_FALSE(editor.isNull());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents();  // the delegate commits on its next turn
    EXPECT_EQ(w->addressArray()->at(0).country, QStringLiteral("Rossiya"));
    labels->winAddresses()->close();
}

TEST_F(LogMenuWindow, MenuBarItemsFollowTheSelection)
{
    app::MainWindow *mw = delegate->mainWindow();
    w->tableLog->clearSelection();
    mw->validateMenus();
    ASSERT_NE(mw->menuAction("menuQsoDelete"), nullptr);
    EXPECT_FALSE(mw->menuAction("menuQsoDelete")->isEnabled());
    EXPECT_EQ(mw->menuAction("menuLogRecalcDxcc")->text(), "Recalculate DXCC for all QSOs...");
    // The whole logbook's count stands beside the export items while nothing is selected.
    EXPECT_TRUE(badgeShows(mw, "menuLogExportAdif", "Export all QSOs as ADIF...\t4"));
    select({0});
    mw->validateMenus();
    EXPECT_TRUE(mw->menuAction("menuQsoDelete")->isEnabled());
    EXPECT_TRUE(mw->menuAction("menuQsoColorCode", 5)->isEnabled());
    EXPECT_EQ(mw->menuAction("menuLogRecalcDxcc")->text(), "Recalculate DXCC for selected QSOs...");
    EXPECT_EQ(mw->menuAction("menuLogExportAdif")->text(), "Export selected QSOs as ADIF...");

    // Through the menu bar's route: colour code 5 on the selected QSO.
    const qint64 id = w->tableModel()->qsoAt(0).rowid;
    mw->menuAction("menuQsoColorCode", 5)->trigger();
    for (const auto &q : logbook::LogModel(path).getlastQSOs(4))
        EXPECT_EQ(q.colorCode, q.rowid == id ? 5 : 0) << q.rowid;
}

// A QSO of another station stored meanwhile reloads the table (the road a
// station of the network takes): the reload clears the entry and the
// selection at once, and its rows come later. What the operator selects in
// between stays selected once they come, at its new row, and the menu bar's
// items act on it; a selected QSO that is gone leaves the selection.
TEST_F(LogMenuWindow, RowsSelectedWhileTheTableReloadsStaySelected)
{
    const auto selectedCalls = [this] {
        QStringList calls;
        for (const QsoClass &q : w->selectedQsos())
            calls << q.callsign;
        return calls;
    };
    {
        logbook::LogModel log(path);
        QsoClass newer = qso("DD1DD", kT0.addSecs(600));
        ASSERT_GE(log.saveNewQSOtoLog(newer), 0);
    }
    select({0});
    w->loadLogData();
    EXPECT_TRUE(selectedCalls().isEmpty());
    select({rowOf("AA1AA"), rowOf("BB1BB")});
    ASSERT_TRUE(test::waitUntil([this] { return rowOf("DD1DD") >= 0; }));
    EXPECT_EQ(selectedCalls(), QStringList({"BB1BB", "AA1AA"}));
    questions.clear();
    w->menuQsoDelete();
    EXPECT_EQ(questions, QStringList({"Attention! | Do you really want to delete the selected QSO(s)?"}));
    EXPECT_TRUE(test::waitUntil([&] { return count() == 3; }));

    const QsoClass gone = w->tableModel()->qsoAt(rowOf("DD1DD"));
    ASSERT_TRUE(logbook::LogModel(path).deleteQSOs({gone}));
    w->loadLogData();
    select({rowOf("DD1DD")});
    ASSERT_TRUE(test::waitUntil([this] { return rowOf("DD1DD") < 0; }));
    EXPECT_TRUE(selectedCalls().isEmpty());
}

// The information boxes above the log table keep their height whatever they
// show: a QSO that comes in fills or empties their lines, and rows the
// operator is aiming at must not move under the pointer.
TEST_F(LogMenuWindow, TheLogTableStaysPutWhateverTheBoxesShow)
{
    QWidget *top = w->window();
    top->resize(1200, 900);
    top->show();
    const QList<QLabel *> lines = {w->labelDxInfo1, w->labelDxInfo2, w->labelDxInfo3, w->labelDxInfo4,
                                   w->labelCallInfo1, w->labelCallInfo2, w->labelCallInfo3, w->labelCallInfo4,
                                   w->labelCallInfo5, w->labelCallInfo6};
    const auto tableTop = [&](bool filled, bool dxTime) {
        for (QLabel *l : lines)
            l->setText(filled ? QStringLiteral("CE, Chile, SA ... ...") : QString());
        w->datePickerTimeDx->setVisible(dxTime);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return w->tableLog->mapTo(top, QPoint(0, 0)).y();
    };
    const int first = tableTop(false, false);
    const struct {
        bool filled, dxTime;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto &c : cases)
        EXPECT_EQ(tableTop(c.filled, c.dxTime), first) << "lines filled " << c.filled << ", DX time " << c.dxTime;
    top->hide();
}

TEST_F(LogMenuWindow, OneTimeDxRenewalRunsOnlyWithoutItsMark)
{
    logbook::LogModel log(path);
    EXPECT_EQ(log.readPrefsForEntry("DxUpdate_2020_1"), "Okay");
    log.updatePrefs("DxUpdate_2020_1", "O");
    w->newLogfileIsInUse();
    // Renewed off the main thread.
    EXPECT_TRUE(test::waitUntil([&] { return logbook::LogModel(path).readPrefsForEntry("DxUpdate_2020_1") == "Okay"; }));
}

TEST_F(LogMenuWindow, ExportsTheSelectionOrTheWholeLogbook)
{
    const QString adi = dir.filePath("out.adi"), adx = dir.filePath("out.adx");
    QString target = adi;
    w->chooseExportPath = [&](bool) { return target; };
    select({rowOf("BB1BB")});
    exportAndWait(false);
    QFile f(adi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray one = f.readAll();
    f.close();
    EXPECT_TRUE(one.contains("BB1BB"));
    EXPECT_FALSE(one.contains("AA1AA"));
    EXPECT_TRUE(w->tableLog->selectionModel()->selectedRows().isEmpty());

    target = adx;
    exportAndWait(true);  // nothing selected: the whole logbook, oldest first
    QFile x(adx);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray all = x.readAll();
    EXPECT_TRUE(all.contains("<ADX>"));
    EXPECT_LT(all.indexOf("AA1AA"), all.indexOf("CC1CC"));
    EXPECT_GE(all.indexOf("AA1AA"), 0);
    EXPECT_TRUE(questions.isEmpty());
    // Each written file is shown in the file manager.
    EXPECT_EQ(revealed, QStringList({adi, adx}));

    // A name typed without an extension gets the export's own, so the import window lists it.
    const struct {
        const char *typed;
        const char *written;
        bool adx;
    } names[] = {{"log", "log.adi", false}, {"log.ADIF", "log.ADIF", false}, {"log.txt", "log.txt.adi", false},
                 {"contest", "contest.adx", true}, {"log.adi", "log.adi.adx", true}};
    for (const auto &n : names) {
        target = dir.filePath(QLatin1String(n.typed));
        exportAndWait(n.adx);
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(n.written)))) << n.typed;
    }

    // A folder that is not there: the alert, and nothing claimed.
    target = dir.filePath("missing/out.adi");
    exportAndWait(false);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith("alert Error while saving file: | ")) << questions.first().toStdString();
    EXPECT_FALSE(QFile::exists(target));

    // Cancel in the progress window ends the job without an alert (the file
    // it leaves is told by the writer's own test).
    questions.clear();
    target = adi;
    w->menuLogExportAdx();
    ASSERT_TRUE(w->exportIsRunning());
    QPointer<QProgressDialog> progress = w->window()->findChild<QProgressDialog *>("exportProgress");
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->findChild<QPushButton *>(), nullptr);
    progress->findChild<QPushButton *>()->click();  // its Cancel button
    ASSERT_TRUE(test::waitUntil([&] { return !w->exportIsRunning() && !progress; }));
    EXPECT_TRUE(questions.isEmpty());
    // No path chosen: nothing starts.
    target.clear();
    w->menuLogExportAdif();
    EXPECT_FALSE(w->exportIsRunning());
}

// The export job's file: every QSO (the whole logbook read row by row, oldest
// first, or the given ones), or no file at all when cancelled or refused.
TEST(LogMenuExport, TheFileIsWholeOrNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
    {
        logbook::LogModel log(path);
        // Saved newest first: the file still lists them oldest first.
        QsoList list = {qso("CC1CC", kT0.addSecs(120)), qso("AA1AA", kT0), qso("BB1BB", kT0.addSecs(60))};
        for (auto &q : list)
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    app::ExportRequest r;
    r.logPath = path;
    const QString out = dir.filePath("out.adi");
    r.path = out;
    std::atomic_bool cancelled{false};
    QList<qint64> progress;
    ASSERT_TRUE(app::writeExportFile(r, cancelled, [&](qint64 done, qint64 total) { progress << done << total; }, &error));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    EXPECT_GE(whole.indexOf("AA1AA"), 0);
    EXPECT_LT(whole.indexOf("AA1AA"), whole.indexOf("BB1BB"));
    EXPECT_LT(whole.indexOf("BB1BB"), whole.indexOf("CC1CC"));
    EXPECT_EQ(progress, (QList<qint64>{0, 3, 3, 3}));

    // The given QSOs only, as ADX.
    r.adx = true;
    r.path = dir.filePath("one.adx");
    r.qsos = QsoList{qso("DD1DD", kT0)};
    ASSERT_TRUE(app::writeExportFile(r, cancelled, {}, &error));
    QFile x(r.path);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray adx = x.readAll();
    EXPECT_TRUE(adx.contains("<CALL>DD1DD</CALL>"));
    EXPECT_FALSE(adx.contains("AA1AA"));
    EXPECT_TRUE(adx.trimmed().endsWith("</ADX>"));

    // Cancelled: false without a reason, the old file untouched, nothing left beside it.
    r = app::ExportRequest();
    r.logPath = path;
    r.path = out;
    cancelled = true;
    error = "x";
    EXPECT_FALSE(app::writeExportFile(r, cancelled, {}, &error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), whole);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList({"out.adi*"}, QDir::Files | QDir::Hidden), QStringList{"out.adi"});

    // A folder that is not there: false with the reason.
    cancelled = false;
    r.path = dir.filePath("missing/out.adi");
    EXPECT_FALSE(app::writeExportFile(r, cancelled, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(r.path));
}

// A logbook of many pages, read on several threads: the file holds every QSO
// in the order of the whole-logbook read, times shared across page ends and
// rows without a time too.
TEST(LogMenuExport, ManyPagesKeepTheOrderOfTheWholeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
    logbook::LogModel log(path);
    // 12,000 QSOs, 7 to a second and stored out of time order, and 3 without a time.
    log.writeJob([](logbook::sql::Connection &db) {
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                "INSERT INTO logbook (id, callsign, band, mode, datetime, dxccadif) SELECT i, 'DL' || i, '20m', "
                "'CW', printf('2024-01-01 %02d:%02d:%02d', (12000 - i) / 7 / 3600, (12000 - i) / 7 / 60 % 60, "
                "(12000 - i) / 7 % 60), 230 FROM n");
        db.exec("INSERT INTO logbook (id, callsign, datetime) VALUES (20000, 'NO1NE', NULL), "
                "(20001, 'NO2NE', NULL), (20002, 'NO3NE', NULL)");
    });
    const QByteArray expected = adif::Adif::makeAdifRecordsUtf8(log.getlastQSOs(4), adif::WriteSettings());
    app::ExportRequest r;
    r.logPath = path;
    r.path = dir.filePath("pages.adi");
    std::atomic_bool cancelled{false};
    qint64 lastDone = 0, lastTotal = 0;
    ASSERT_TRUE(app::writeExportFile(r, cancelled, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    }, &error));
    EXPECT_EQ(lastDone, 12003);
    EXPECT_EQ(lastTotal, 12003);
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    ASSERT_TRUE(text.startsWith(adif::Adif::makeAdifHeadUtf8().left(30)));
    EXPECT_TRUE(text.endsWith(expected)) << "the records differ";
}

TEST_F(LogMenuWindow, QsosWithoutAPlaceOpenNoMap)
{
    QList<QList<logbook::PairClass>> shown;
    auto &services = qsoedit::SearchWindowServices::shared();
    const auto saved = services.showStations;
    services.showStations = [&](const QList<logbook::PairClass> &p) { shown << p; };
    select({rowOf("AA1AA")});  // no locator, no entity
    w->menuQsoShowOnMap();
    EXPECT_TRUE(shown.isEmpty());

    logbook::LogModel log(path);
    const QsoClass aa = w->tableModel()->qsoAt(rowOf("AA1AA"));
    ASSERT_TRUE(log.updateLogbookField("locator", aa, "JO62QM"));
    w->loadLogData();
    ASSERT_TRUE(test::waitUntil([this] {
        const int r = rowOf("AA1AA");
        return r >= 0 && w->tableModel()->qsoAt(r).locator == "JO62QM";
    }));
    select({rowOf("AA1AA"), rowOf("BB1BB")});
    w->menuQsoShowOnMap();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_EQ(shown.first().size(), 1);
    EXPECT_EQ(shown.first().first().value, "JO62QM");
    services.showStations = saved;
}

TEST_F(LogMenuWindow, ClearAndResetEmptiesTheEntryAndTheInformationBoxes)
{
    // An own place, so that there is a heading to reset.
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(log.updatePrefs("mylocator", "JO62QM"));
    }
    platform::NotificationCenter::defaultCenter().post(notif::MinorPrefsHaveChanged);
    w->textCallsign->setText("JA1XYZ");
    w->callForDxInfoChanged("JA1XYZ", -9999, std::nullopt);
    ASSERT_EQ(w->shownDxcc(), "JA");
    // The own locator comes from the logbook off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return w->headingToCountry() >= 0; }));
    // A callbook answer with its picture: both go with the entry.
    w->runNewQrzXmlDataAvailable({{"call", "JA1XYZ"}, {"web", "https://ja1xyz.example"}});
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    w->imageStationImage->setPixmap(picture);
    QStringList opened;
    w->openUrl = [&](const QString &u) { opened << u; };
    w->menuLogClearAndResetFields();
    w->doubleClickInQrzTable(1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->tableQrz->rowCount(), 0);
    EXPECT_TRUE(w->imageStationImage->pixmap().isNull());
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
    EXPECT_EQ(w->labelDxInfo1->text(), "DXCC Info");
    EXPECT_TRUE(w->labelDxInfo2->text().isEmpty());
    EXPECT_EQ(w->labelCallInfo1->text(), "Station Info");
    EXPECT_TRUE(w->shownDxcc().isEmpty());
    EXPECT_EQ(w->headingToCountry(), -1);
    EXPECT_EQ(w->headingToStation(), -1);
    EXPECT_EQ(w->needlePosition(), 0);
}

// The SOTA log is made of the selection; once its file was chosen the
// selection is done with, as after the ADIF export. Cancel keeps it.
TEST_F(LogMenuWindow, SotaExportTakesTheSelectionAndClearsItOnceAFileIsChosen)
{
    QString answer;
    QStringList exported;
    w->sotaExportFlow = [&](const logbook::QsoList &qsos) {
        for (const QsoClass &q : qsos)
            exported << q.callsign;
        return answer;
    };
    select({rowOf("AA1AA"), rowOf("CC1CC")});
    w->menuLogbookExportSota();
    // The logbook's user fields are read first, off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return exported.size() == 2; }));
    EXPECT_TRUE(exported.contains("AA1AA") && exported.contains("CC1CC")) << exported.join(',').toStdString();
    EXPECT_EQ(w->tableLog->selectionModel()->selectedRows().size(), 2) << "cancelled, yet the selection went";

    answer = dir.filePath("sota.csv");
    w->menuLogbookExportSota();
    EXPECT_TRUE(test::waitUntil([this] { return w->tableLog->selectionModel()->selectedRows().isEmpty(); }));
    EXPECT_TRUE(w->labelNumberOfQs->text().endsWith("QSOs are shown")) << w->labelNumberOfQs->text().toStdString();

    exported.clear();
    w->menuLogbookExportSota();
    EXPECT_TRUE(exported.isEmpty()) << "exported with nothing selected";
    w->sotaExportFlow = nullptr;
}

TEST_F(LogMenuWindow, EditingOpensTheSingleOrTheMultiEditor)
{
    w->tableLog->clearSelection();
    w->menuQsoEdit();
    EXPECT_EQ(w->editWindow(), nullptr);

    select({rowOf("AA1AA")});
    w->menuQsoEdit();
    ASSERT_NE(dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow()), nullptr);
    EXPECT_NEAR(w->window()->windowOpacity(), 0.7, 0.01);
    w->editWindow()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->editWindow(), nullptr);
    EXPECT_DOUBLE_EQ(w->window()->windowOpacity(), 1.0);

    select({rowOf("AA1AA"), rowOf("BB1BB")});
    w->menuQsoEdit();
    ASSERT_NE(dynamic_cast<qsoedit::WinEditMultiQso_WinController *>(w->editWindow()), nullptr);
    w->editWindow()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->editWindow(), nullptr);
}

TEST_F(LogMenuWindow, ADoubleClickOrTheContextMenuEditsALoggedQso)
{
    w->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    auto editedCall = [this] {
        auto *e = dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow());
        return e ? e->qsoToEdit().callsign : QString();
    };
    auto closeEditor = [this] {
        w->editWindow()->reject();
        QCoreApplication::processEvents();
        ASSERT_EQ(w->editWindow(), nullptr);
    };

    // A double-click on a row edits that QSO, even with another one selected.
    select({rowOf("AA1AA")});
    const QRect cell = w->tableLog->visualRect(w->tableModel()->index(rowOf("BB1BB"), 1));
    ASSERT_TRUE(cell.isValid());
    // A real double-click: a click, then the second press that comes as the double-click.
    QTest::mouseClick(w->tableLog->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->tableLog->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(editedCall(), "BB1BB");
    closeEditor();

    // A double-click below the last row opens nothing.
    const QPoint below(cell.center().x(), w->tableLog->viewport()->height() - 2);
    ASSERT_FALSE(w->tableLog->indexAt(below).isValid());
    w->tableLog->clearSelection();
    QTest::mouseClick(w->tableLog->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(w->tableLog->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(w->editWindow(), nullptr);

    // The context menu's item edits the right-clicked QSO, or the whole
    // selection when the click was inside it.
    select({rowOf("AA1AA")});
    bool itemFound = false;
    QTimer::singleShot(0, w, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->text() == "Edit QSO(s)...") {
                itemFound = true;
                a->trigger();
            }
        menu->close();
    });
    const QRect cc = w->tableLog->visualRect(w->tableModel()->index(rowOf("CC1CC"), 1));
    emit w->tableLog->customContextMenuRequested(cc.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(itemFound);
    EXPECT_EQ(editedCall(), "CC1CC");
    closeEditor();
    select({rowOf("AA1AA"), rowOf("BB1BB")});
    w->setClickedRow(rowOf("BB1BB"));
    w->ctxMenuQsoEdit();
    EXPECT_NE(dynamic_cast<qsoedit::WinEditMultiQso_WinController *>(w->editWindow()), nullptr);
    closeEditor();
}

} // namespace

TEST_F(LogMenuWindow, SearchOptionsToggleAndTheStateAndCountyItemsFillTheEntry)
{
    app::MainWindow *mw = delegate->mainWindow();
    mw->show();
    mw->validateMenus();
    ASSERT_TRUE(w->searchOptionsShown());
    QAction *item = mw->menuAction("menuLogShowSearchOptions");
    ASSERT_NE(item, nullptr);
    item->trigger();  // the item goes on: the fields slide away
    EXPECT_TRUE(delegate->menuState("menuLogHideSearchOptions"));
    EXPECT_TRUE(test::waitUntil([this] { return !w->searchOptionsShown(); }));
    item->trigger();
    EXPECT_FALSE(delegate->menuState("menuLogHideSearchOptions"));
    EXPECT_TRUE(test::waitUntil([this] { return w->searchOptionsShown(); }));

    w->menuCountyAction("10007 - Hachioji");
    EXPECT_EQ(w->labelCounty->text(), "10007");
    w->menuStateAction("BC - British Columbia");
    EXPECT_EQ(w->comboState->currentText(), "BC");
}

TEST_F(LogMenuWindow, OpeningTheMapOfOwnQsosHandsItTheRecentQsos)
{
    test::FakeActivityMap *map = nullptr;
    delegate->registerWindow("winActivity_MyQSOs", [&map] { return map = new test::FakeActivityMap("activity"); });
    // Long enough a lifetime (2^20 hours) to reach the fixture's QSOs of 2024.
    platform::UserDefaults::standard().setInteger("ActivityLifeTimeIdxMyQs", 20);
    delegate->performMenuAction("menuWindowMyQsosMap", 0);
    ASSERT_NE(map, nullptr);
    // Read off the main thread, they follow.
    EXPECT_TRUE(test::waitUntil([&] { return map->calls.size() == 4; })) << map->calls.join(',').toStdString();
    EXPECT_TRUE(map->calls.contains("AA1AA"));

    // After a later date nothing is handed over.
    map->calls.clear();
    w->postQsosToMapSince(kT0.addDays(1));
    test::endBackgroundJobs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(map->calls.isEmpty());

    // A QSO logged while the map is open goes onto it.
    w->textCallsign->setText("DL1ABC");
    w->textFrequency->setText("14025");
    w->comboMode->setEditText("CW");
    w->buttonSavePressed();
    EXPECT_EQ(map->calls, QStringList{"DL1ABC"});
}

TEST_F(LogMenuWindow, MediaBrowserFollowsTheCallOfTheEntry)
{
    delegate->performMenuAction("menuWindowMultimedia", 0);
    audio::Win_Media_Controller *media = w->winMedia();
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(media->isVisible());
    w->callForStationInfoChanged("BB1BB", QString(), true);
    EXPECT_EQ(media->searchCallsign->text(), "BB1BB");
    w->clearFields();
    EXPECT_EQ(media->searchCallsign->text(), "");
    // Opened again: the same window.
    delegate->performMenuAction("menuWindowMultimedia", 0);
    EXPECT_EQ(w->winMedia(), media);
}

// The logbook in use holds "card.png" (row 1), another one "other.jpg" (also
// row 1): answers the other's path, empty when it could not be made.
static QString twoLogbooksWithAnAttachmentEach(const QString &path, const QTemporaryDir &dir)
{
    {
        logbook::LogModel log(path);
        if (!logbook::LogMedia(log).saveData("card", "image/png", "card.png", "AA1AA"))
            return {};
    }
    const QString other = dir.filePath("other.tavl");
    QString error;
    if (!app::createLogbookFromTemplate(other, &error))
        return {};
    logbook::LogModel log(other);
    return logbook::LogMedia(log).saveData("photo", "image/jpeg", "other.jpg", "ZZ1ZZ") ? other : QString();
}

// Row ids name attachments of one logbook only: after a switch the window
// lists the new logbook's attachments, and a row chosen before cannot delete
// the attachment that has the same row id there.
TEST_F(LogMenuWindow, MediaBrowserListsTheLogbookInUseAfterASwitch)
{
    const QString other = twoLogbooksWithAnAttachmentEach(path, dir);
    ASSERT_FALSE(other.isEmpty());
    const auto names = [](const audio::Win_Media_Controller *m) {
        QStringList out;
        for (const auto &item : m->tableDataArray())
            out << item.fileName;
        return out;
    };
    delegate->performMenuAction("menuWindowMultimedia", 0);
    audio::Win_Media_Controller *media = w->winMedia();
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(names(media), QStringList{"card.png"});
    media->tableMedia->selectRow(0);
    ASSERT_TRUE(media->buttonDelete->isEnabled());

    app::switchToCheckedLogbookFile(platform::UserDefaults::standard(), other);
    EXPECT_TRUE(test::waitUntil([&] { return names(media) == QStringList{"other.jpg"}; }))
        << names(media).join(' ').toStdString();
    EXPECT_FALSE(media->buttonDelete->isEnabled());
    media->buttonDeletePushed();
    if (auto *box = media->findChild<QMessageBox *>(QStringLiteral("deleteQuestion")))
        box->buttons().value(0)->click();
    logbook::LogModel::writeQueue().sync([] {});
    logbook::LogModel log(other);
    EXPECT_EQ(logbook::LogMedia(log).getAllMedia().size(), 1);
}

// The delete question stays open while the logging window opens another
// logbook: its "Yes" is about the attachments of the logbook left, and must
// not delete those with the same row ids in the one now in use.
TEST_F(LogMenuWindow, MediaDeleteQuestionOpenAcrossASwitchDeletesNothing)
{
    const QString other = twoLogbooksWithAnAttachmentEach(path, dir);
    ASSERT_FALSE(other.isEmpty());
    delegate->performMenuAction("menuWindowMultimedia", 0);
    audio::Win_Media_Controller *media = w->winMedia();
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(media->tableDataArray().size(), 1);
    media->tableMedia->selectRow(0);
    media->buttonDelete->click();
    QPointer<QMessageBox> box = media->findChild<QMessageBox *>(QStringLiteral("deleteQuestion"));
    ASSERT_TRUE(box);
    QAbstractButton *yes = nullptr;
    for (QAbstractButton *b : box->buttons())
        if (b->text() == "Yes")
            yes = b;
    ASSERT_NE(yes, nullptr);

    app::switchToCheckedLogbookFile(platform::UserDefaults::standard(), other);
    EXPECT_TRUE(test::waitUntil([&] {
        return media->tableDataArray().size() == 1 && media->tableDataArray()[0].callsign == "ZZ1ZZ";
    }));
    // The question about the old logbook's items is gone with it.
    EXPECT_TRUE(test::waitUntil([&] { return !box || !box->isVisible(); }));
    if (box && box->isVisible())
        yes->click();
    logbook::LogModel::writeQueue().sync([] {});
    {
        logbook::LogModel log(other);
        EXPECT_EQ(logbook::LogMedia(log).getAllMedia().size(), 1);
    }
    {
        logbook::LogModel log(path);
        EXPECT_EQ(logbook::LogMedia(log).getAllMedia().size(), 1);
    }
}

// Another program holds the logbook when the delete is answered: the
// attachment goes once the file is free, and the window goes on meanwhile.
TEST_F(LogMenuWindow, MediaDeleteWaitsForAHeldLogbookWithTheWindowGoing)
{
    {
        logbook::LogModel log(path);
        ASSERT_TRUE(logbook::LogMedia(log).saveData("photo", "image/jpeg", "card.jpg", "DL1ABC"));
    }
    delegate->performMenuAction("menuWindowMultimedia", 0);
    audio::Win_Media_Controller *media = w->winMedia();
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return media->tableDataArray().size() == 1; }));
    media->tableMedia->selectRow(0);
    media->buttonDelete->click();
    QPointer<QMessageBox> box = media->findChild<QMessageBox *>(QStringLiteral("deleteQuestion"));
    ASSERT_TRUE(box);
    QAbstractButton *yes = nullptr;
    for (QAbstractButton *b : box->buttons())
        if (b->text() == "Yes")
            yes = b;
    ASSERT_NE(yes, nullptr);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    sqlite3_busy_timeout(holder, 30000);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread other([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    clock.start(20);
    yes->click();
    const bool gone = test::waitUntil([&] { return media->tableDataArray().isEmpty(); });
    longestGap = std::max(longestGap, sinceTick.elapsed());
    clock.stop();
    other.join();
    sqlite3_close(holder);
    EXPECT_TRUE(gone);
    EXPECT_LT(longestGap, 1000) << "the window stood still " << longestGap << " ms";
    logbook::LogModel log(path);
    EXPECT_TRUE(logbook::LogMedia(log).getAllMedia().isEmpty());
}

// The context menu's resend goes through the program's broadcaster to the
// network programs listening on this machine.
TEST(LogMenuResend, ContextMenuSendsTheClickedQsoAgainOverUdp)
{
    test::clearDefaults();
    QTemporaryDir dir;
    const QString path = dir.filePath("resend.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
    {
        logbook::LogModel log(path);
        log.updatePrefs("DxUpdate_2020_1", "Okay");
        QsoClass q = qso("DL9ZZ", kT0);
        ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    auto &d = platform::UserDefaults::standard();
    d.setString(app::kLogFileKey, path);
    d.setBool("UdbN1mmContactEnable", true);
    d.setString("UdpN1mmContactHost", "127.0.0.1");
    d.setInteger("UdpN1mmContactPort", listener.localPort());
    {
        app::AppDelegate delegate;
        test::quietDelegate(delegate);
        app::installAreaWindows(delegate);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_NE(delegate.myUdp(), nullptr);
        app::WinMain_Controller *w = delegate.mainWindow()->controller();
        ASSERT_TRUE(test::waitUntil([w] { return w->tableModel()->rowCount() == 1; }));
        EXPECT_TRUE(app::validateLogMenuItem("ctxMenuResendUDP", w->logMenuState()).enabled);
        EXPECT_FALSE(app::validateLogMenuItem("ctxMenuResendTCP", w->logMenuState()).enabled);  // no station connected
        w->tableLog->selectRow(0);
        w->setClickedRow(0);
        w->ctxMenuResendUDP();
        QByteArray got;
        ASSERT_TRUE(test::waitUntil([&] {
            while (listener.hasPendingDatagrams()) {
                QByteArray b(int(listener.pendingDatagramSize()), 0);
                listener.readDatagram(b.data(), b.size());
                got += b;
            }
            return got.contains("DL9ZZ");
        }));
        EXPECT_TRUE(got.contains("contactinfo")) << got.constData();
    }
    test::clearDefaults();
}

TEST_F(LogMenuWindow, CallbookAndClubLogWindowsOpenFromTheMenus)
{
    app::MainWindow *mw = delegate->mainWindow();

    select({rowOf("AA1AA")});
    mw->validateMenus();
    ASSERT_TRUE(mw->menuAction("menuQsoAddDataHam")->isEnabled());
    mw->menuAction("menuQsoAddDataHam")->trigger();
    QDialog *fill = w->winAddDataCtrlr();
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->isVisible());
    fill->reject();
    EXPECT_TRUE(test::waitUntil([this] { return w->winAddDataCtrlr() == nullptr; }));

    // The upload items carry the logbook's counts while nothing is selected.
    w->tableLog->clearSelection();
    EXPECT_TRUE(badgeShows(mw, "menuLogUploadFullClublog", "Upload All QSOs to Club Log...\t4"));
    mw->menuAction("menuQslGetOqrsData")->trigger();
    ASSERT_NE(w->winOqrs(), nullptr);
    EXPECT_TRUE(w->winOqrs()->isVisible());
    // Closed, it goes; the menu makes a new one.
    QPointer<QWidget> oqrs = w->winOqrs();
    oqrs->close();
    EXPECT_EQ(w->winOqrs(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return oqrs.isNull(); }));
    mw->menuAction("menuQslGetOqrsData")->trigger();
    ASSERT_NE(w->winOqrs(), nullptr);
    EXPECT_TRUE(w->winOqrs()->isVisible());
}

TEST_F(LogMenuWindow, SelectedQsosAppearOnTheMapWindow)
{
    logbook::LogModel log(path);
    const QsoClass bb = w->tableModel()->qsoAt(rowOf("BB1BB"));
    ASSERT_TRUE(log.updateLogbookField("locator", bb, "FN31PR"));
    w->loadLogData();
    ASSERT_TRUE(test::waitUntil([this] {
        const int r = rowOf("BB1BB");
        return r >= 0 && w->tableModel()->qsoAt(r).locator == "FN31PR";
    }));
    select({rowOf("BB1BB")});
    delegate->mainWindow()->validateMenus();
    ASSERT_TRUE(delegate->mainWindow()->menuAction("menuQsoShowOnMap")->isEnabled());
    delegate->mainWindow()->menuAction("menuQsoShowOnMap")->trigger();
    auto *map = qobject_cast<maps::WinMap_Controller *>(delegate->window("winMapCtrler"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    ASSERT_EQ(map->stationAnnotations.size(), 1);
    EXPECT_EQ(map->stationAnnotations.first()->title(), "BB1BB");
}

TEST_F(LogMenuWindow, TheMapOfOwnQsosOpensFilledFromTheLogbook)
{
    logbook::LogModel log(path);
    const QsoClass bb = w->tableModel()->qsoAt(rowOf("BB1BB"));
    ASSERT_TRUE(log.updateLogbookField("locator", bb, "FN31PR"));
    platform::UserDefaults::standard().setInteger("ActivityLifeTimeIdxMyQs", 20);
    delegate->performMenuAction("menuWindowMyQsosMap", 0);
    auto *map = qobject_cast<cluster::Win_Activity_Controller *>(delegate->window("winActivity_MyQSOs"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    // The one QSO with a place is on the map; the others have none.
    ASSERT_TRUE(test::waitUntil([map] { return map->model().heldCount() == 1; })) << map->model().heldCount();
    EXPECT_TRUE(map->model().entries().front().key.startsWith("FN31PR"));
}

TEST_F(LogMenuWindow, ColumnsAreShownAndHiddenFromTheHeaderAndStayThatWay)
{
    QHeaderView *header = w->tableLog->horizontalHeader();
    QMenu menu;
    w->initViewHeaderMenu(menu);
    ASSERT_EQ(menu.actions().size(), header->count());
    // In the order shown, all checked.
    EXPECT_EQ(menu.actions().first()->text(),
              w->tableModel()->headerData(header->logicalIndex(0), Qt::Horizontal, Qt::DisplayRole).toString());
    for (QAction *a : menu.actions())
        EXPECT_TRUE(a->isChecked());
    const int last = header->logicalIndex(header->count() - 1);
    menu.actions().last()->setChecked(false);  // hides the last column
    EXPECT_TRUE(header->isSectionHidden(last));

    // Kept for the next start.
    delegate.reset();
    delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    w = delegate->mainWindow()->controller();
    EXPECT_TRUE(w->tableLog->horizontalHeader()->isSectionHidden(last));

    // The resizing style follows the setting when it changes.
    platform::UserDefaults::standard().setInteger("TableColumnAutoResizingIndex", 0);
    platform::NotificationCenter::defaultCenter().post(notif::TablePrefsHaveChanged);
    EXPECT_EQ(w->tableLog->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    platform::UserDefaults::standard().setInteger("TableColumnAutoResizingIndex", 1);
    platform::NotificationCenter::defaultCenter().post(notif::TablePrefsHaveChanged);
    EXPECT_EQ(w->tableLog->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

TEST_F(LogMenuWindow, StationTimeFollowsTheLocatorsTimeZone)
{
    if (common::TimeZoneFinder::shared().isEmpty())
        GTEST_SKIP() << "no time-zone table on this system";
    w->callForStationInfoChanged("DL1ABC", "JO62QM", true);
    const double offset = w->dxUtcOffset();
    EXPECT_TRUE(offset == 3600.0 || offset == 7200.0) << offset;  // Berlin, winter or summer
    w->menuLogClearAndResetFields();
    EXPECT_EQ(w->dxUtcOffset(), 1.0);  // unknown
}

TEST_F(LogMenuWindow, CallbookAnswersFillTheEntryOnlyForTheQueriedCall)
{
    w->checkUseXmlData->setChecked(true);
    w->segXmlSource->setCurrentIndex(1);  // QRZ
    w->textCallsign->setText("W1AW");
    const services::CallbookRows answer = {{"call", "W1AW"}, {"fname", "Hiram"}, {"name", "Maxim"},
                                           {"grid", "FN31pr"}, {"state", "CT"}, {"county", "Hartford"},
                                           {"qsl_via", "LOTW"}};
    w->newQrzXmlDataAvailable(answer, false);  // an answer for another call
    ASSERT_TRUE(test::waitUntil([&] { return w->tableQrz->rowCount() == answer.size(); }));
    EXPECT_TRUE(w->textName->text().isEmpty());

    w->newQrzXmlDataAvailable(answer, true);
    ASSERT_TRUE(test::waitUntil([this] { return !w->textName->text().isEmpty(); }));
    EXPECT_EQ(w->textName->text(), "Hiram");
    EXPECT_EQ(w->textLocator->text(), "FN31PR");  // a locator enters in upper case
    EXPECT_EQ(w->labelCounty->text(), "CT,HARTFORD");
    EXPECT_TRUE(w->comboManager->currentText().isEmpty());

    // Double-clicks: the call opens its page at the selected service; a line fills its field.
    QStringList opened;
    w->openUrl = [&](const QString &u) { opened << u; };
    w->doubleClickInQrzTable(0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith("/db/W1AW")) << opened.first().toStdString();
    w->doubleClickInQrzTable(6);  // qsl_via: filled on request
    EXPECT_EQ(w->comboManager->currentText(), "LOTW");
}

// A line double-clicked into the entry is that station's, as the answer's
// own fill is: the next call entered takes it away.
TEST_F(LogMenuWindow, ACallbookLineTakenIntoTheEntryGoesWithTheNextCall)
{
    w->checkUseXmlData->setChecked(true);
    w->textCallsign->setText("K1XY");
    const services::CallbookRows answer = {{"callsign", "K1XY"}, {"qsl_via", "bureau"}, {"nick", "Bob"}};
    w->newQrzXmlDataAvailable(answer, true);
    ASSERT_TRUE(test::waitUntil([&] { return w->tableQrz->rowCount() == answer.size(); }));
    ASSERT_TRUE(w->comboManager->currentText().isEmpty());  // the bureau is no manager of the answer's
    w->doubleClickInQrzTable(1);
    ASSERT_EQ(w->comboManager->currentText(), "bureau");
    w->textCallsign->setFocus();
    w->textCallsign->selectAll();
    QTest::keyClicks(w->textCallsign, "ZZ9ZZZ");
    emit w->textCallsign->editingFinished();
    EXPECT_TRUE(w->comboManager->currentText().isEmpty()) << w->comboManager->currentText().toStdString();
    EXPECT_TRUE(w->textName->text().isEmpty()) << w->textName->text().toStdString();
}

// The answer for the call before, still on its way when another call was
// entered, gives the station now shown neither its local time nor its
// weather; that station's own answer still places it.
TEST_F(LogMenuWindow, ALateAnswerForTheCallBeforeLeavesTheShownStationsTime)
{
    if (common::TimeZoneFinder::shared().isEmpty())
        GTEST_SKIP() << "no time-zone table on this system";
    w->textCallsign->setText("VK2ABC");
    w->callForStationInfoChanged("VK2ABC", "QF56OD", true);
    const double sydney = w->dxUtcOffset();
    ASSERT_TRUE(sydney == 36000.0 || sydney == 39600.0) << sydney;
    w->newQrzXmlDataAvailable({{"callsign", "DL1ABC"}, {"grid", "JO62QM"}}, true);
    ASSERT_TRUE(test::waitUntil([&] { return w->tableQrz->rowCount() == 2; }));
    EXPECT_EQ(w->dxUtcOffset(), sydney);
    w->newQrzXmlDataAvailable({{"callsign", "VK2ABC"}, {"grid", "OF78WB"}}, true);  // Perth
    ASSERT_TRUE(test::waitUntil([&] { return w->tableQrz->item(0, 1)->text() == "VK2ABC"; }));
    EXPECT_EQ(w->dxUtcOffset(), 28800.0);
}

// With no call entered and no station shown there is no other station to
// keep: the answer's locator gives the station it names its local time.
TEST_F(LogMenuWindow, AnAnswerWithNoStationShownSetsItsStationsTime)
{
    if (common::TimeZoneFinder::shared().isEmpty())
        GTEST_SKIP() << "no time-zone table on this system";
    ASSERT_TRUE(w->textCallsign->text().isEmpty());
    w->callForStationInfoChanged("", "", false);
    ASSERT_EQ(w->dxUtcOffset(), 1.0);
    w->newQrzXmlDataAvailable({{"callsign", "VK2ABC"}, {"grid", "QF56OD"}}, true);
    ASSERT_TRUE(test::waitUntil([&] { return w->tableQrz->rowCount() == 2; }));
    const double sydney = w->dxUtcOffset();
    EXPECT_TRUE(sydney == 36000.0 || sydney == 39600.0) << sydney;
}

TEST_F(LogMenuWindow, WithNoCallTypedTheCallbookPanelAsksForTheSelectedQso)
{
    QStringList asked;
    w->callbookLookup = [&](const QString &call, int service, const QDateTime &date, bool withClubLog) {
        asked << QStringLiteral("%1 %2 %3 %4").arg(call).arg(service).arg(date.isValid() ? "dated" : "undated").arg(withClubLog);
    };
    w->textCallsign->clear();
    const int bb = rowOf("BB1BB");
    const struct {
        QList<int> rows;
        QStringList opening;  // the panel is shown
        QStringList service;  // another callbook service is chosen
    } cases[] = {
        {{bb}, {"BB1BB 0 dated 1"}, {"BB1BB 2 undated 1"}},  // asked again although asked before
        {{bb, rowOf("AA1AA")}, {}, {"AA1AA 2 undated 1"}},    // the row selected last
        {{}, {}, {}},
    };
    for (const auto &c : cases) {
        w->disQrz_1->setChecked(true);
        w->segXmlSource->setCurrentIndex(0);
        select(c.rows);
        if (!c.rows.isEmpty())
            w->tableLog->selectionModel()->setCurrentIndex(w->tableModel()->index(c.rows.last(), 0),
                                                          QItemSelectionModel::NoUpdate);
        asked.clear();
        w->disQrz_1->setChecked(false);
        EXPECT_EQ(asked, c.opening) << c.rows.size();
        asked.clear();
        w->segXmlSource->setCurrentIndex(2);
        emit w->segXmlSource->activated(2);
        EXPECT_EQ(asked, c.service) << c.rows.size();
    }
    // The Window menu's callbook item asks too, also while the panel's switch is already on.
    select({bb});
    asked.clear();
    w->menuWindowHamQth();
    EXPECT_EQ(asked, QStringList{"BB1BB 2 dated 1"});
}

TEST_F(LogMenuWindow, DoubleClickedAnswerLinesOpenWhatTheyName)
{
    w->segXmlSource->setCurrentIndex(0);  // HamQTH
    const services::CallbookRows answer = {
        {"call", "W1AW"},        {"picture", "https://pics.example/w1aw.jpg"}, {"qslpic", "https://pics.example/q.png"},
        {"web", "https://w1aw.example"}, {"email", "op@w1aw.example"},         {"lat", "41.7147"},
        {"lon", "-72.7272"},     {"image", "javascript:alert(1)"},              {"Club Log:", "W1AW"},
    };
    w->runNewQrzXmlDataAvailable(answer);
    QStringList opened;
    w->openUrl = [&](const QString &u) { opened << u; };
    const struct {
        int row;
        const char *opens;  // empty: nothing opens
    } cases[] = {
        {1, "https://pics.example/w1aw.jpg"},
        {2, "https://pics.example/q.png"},
        {3, "https://w1aw.example"},
        {4, "mailto:op@w1aw.example"},
        {5, "geo:41.71470,-72.72720"},
        {6, "geo:41.71470,-72.72720"},
        {7, ""},
    };
    for (const auto &c : cases) {
        opened.clear();
        w->doubleClickInQrzTable(c.row);
        EXPECT_EQ(opened, c.opens[0] ? QStringList{QString::fromLatin1(c.opens)} : QStringList()) << c.row;
    }
}

TEST_F(LogMenuWindow, ClubLogSearchOfAnAnswerLineOpensItsPopover)
{
    services::ClublogSearchResult r20;
    r20.band = "20:";
    r20.cw = 1;
    r20.phone = 3;
    w->logSearchFinished({r20}, "W1AW");
    ASSERT_EQ(w->tableClSearchResult->rowCount(), 1);
    EXPECT_EQ(w->tableClSearchResult->item(0, 2)->text(), "");  // no data line
    EXPECT_TRUE(w->labelClSearchResultDxCall->text().endsWith(" - W1AW"));
    EXPECT_TRUE(w->popoverClSearchResult->isVisible());
    w->popoverClSearchResult->hide();

    // A search that fails (nothing answers on this machine) says so in the title.
    w->runNewQrzXmlDataAvailable({{"call", "W1AW"}, {"Search log", "W1AW"}});
    w->doubleClickInQrzTable(1);
    ASSERT_TRUE(test::waitUntil([this] { return w->popoverClSearchResult->isVisible(); }));
    EXPECT_FALSE(w->labelClSearchResultDxCall->text().isEmpty());
    EXPECT_EQ(w->tableClSearchResult->rowCount(), 0);  // emptied when the search started
}

TEST_F(LogMenuWindow, ASpotDoubleClickedInTheSpotListFillsTheEntry)
{
    delegate->performMenuAction("menuWindowTerminal", 0);
    EXPECT_NE(qobject_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController")), nullptr);
    auto *spots = test::spotListWithOneSpot(*delegate, "JA1ABC", 14025.0);
    ASSERT_NE(spots, nullptr);
    const int callColumn = test::spotColumn("dxCall");
    ASSERT_GE(callColumn, 0);
    spots->doubleClickInLogTable(10, spots->modelForTag(10)->index(0, callColumn));
    EXPECT_TRUE(test::waitUntil([this] { return w->textCallsign->text() == "JA1ABC"; }));
}

// The cluster macros fill in the QSO being entered: once the entry is saved
// or cleared there is none, and the station before is not spotted again.
TEST_F(LogMenuWindow, ClusterMacrosFollowTheEntryOnceItIsSavedOrCleared)
{
    QStringList commands = {"<Call> <Grid4>"};
    while (commands.size() < 8)
        commands << QString();
    platform::UserDefaults::standard().setObject("DX_Macro_Commands", commands);
    delegate->performMenuAction("menuWindowTerminal", 0);
    auto *cluster = qobject_cast<cluster::WinDX_Cluster_Controller *>(delegate->window("winDXclusterController"));
    ASSERT_NE(cluster, nullptr);
    const auto macroText = [cluster] {
        cluster->textClusterIn(1)->clear();
        cluster->buttonMacroPushed(10);
        return cluster->textClusterIn(1)->text().toStdString();
    };
    const auto enter = [this](const QString &call, const QString &locator) {
        w->textCallsign->setText(call);
        emit w->textCallsign->editingFinished();
        w->textLocator->setText(locator);
        emit w->textLocator->editingFinished();
    };

    enter("EA8ZZ", "IL18AB");
    EXPECT_EQ(macroText(), "EA8ZZ IL18");
    w->textFrequency->setText("14060");
    emit w->textFrequency->editingFinished();
    w->comboMode->setEditText("CW");
    QTest::mouseClick(w->buttonSave, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([this] { return count() == 5; }));
    ASSERT_TRUE(w->textCallsign->text().isEmpty());
    EXPECT_EQ(macroText(), " ");

    enter("JA1XYZ", "PM95");
    EXPECT_EQ(macroText(), "JA1XYZ PM95");
    w->menuLogClearAndResetFields();
    EXPECT_EQ(macroText(), " ");
}

TEST_F(LogMenuWindow, TheBandMapOpensFromTheWindowMenu)
{
    delegate->mainWindow()->validateMenus();
    QAction *item = delegate->mainWindow()->menuAction("menuWindowBandMap");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto *map = qobject_cast<cluster::WinBandMap_Controller *>(delegate->window("winBandMapCtrler"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
}

TEST_F(LogMenuWindow, AwardRowsShowTheirQsosInTheLogTable)
{
    logbook::LogModel log(path);
    const QsoClass bb = w->tableModel()->qsoAt(rowOf("BB1BB"));
    ASSERT_TRUE(log.updateLogbookField("locator", bb, "FN31PR"));
    reference::showQsos(logbook::ShowQsosKind::Grid, "FN31");
    ASSERT_TRUE(test::waitUntil([this] { return w->labelLogMode->text() == "Search Mode"; }));  // read off the main thread
    ASSERT_EQ(w->tableModel()->rowCount(), 1);
    EXPECT_EQ(w->tableModel()->qsoAt(0).callsign, "BB1BB");
    EXPECT_EQ(w->labelLogMode->text(), "Search Mode");
    const int shown = w->tableModel()->rowCount();
    reference::showQsos(logbook::ShowQsosKind::Grid, "");  // an empty key does nothing
    EXPECT_EQ(w->tableModel()->rowCount(), shown);
}

namespace {
// A statement on the logbook, waited for.
void runSql(const QString &path, const QString &sql)
{
    logbook::LogModel(path).writeJob([&](logbook::sql::Connection &db) { db.exec(sql); });
}
// The fake TQSL, in a folder of the test's own, is the program's TQSL; it
// records what it was given in "record.txt" there.
void useFakeTqsl(const QTemporaryDir &tools)
{
    const QString tqsl = tools.filePath("tqsl");
    ASSERT_TRUE(QFile::copy(test::fixturePath("services/fixtures/fake_tqsl.sh"), tqsl));
    QFile(tqsl).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::UserDefaults::standard().setString("LotwTqslPath", tqsl);
    qputenv("FAKE_TQSL_RECORD", tools.filePath("record.txt").toLocal8Bit());
}
// The fake TQSL succeeds; AA1AA and BB1BB wait for the upload, none chosen.
void twoWaitForASucceedingTqsl(const QTemporaryDir &tools, const QString &path, app::WinMain_Controller &w)
{
    useFakeTqsl(tools);
    qputenv("FAKE_TQSL_EXIT", "0");
    runSql(path, "update logbook set lotwqsl='W' where callsign in ('AA1AA', 'BB1BB')");
    w.loadLogData();
    w.tableLog->clearSelection();
}
} // namespace

TEST_F(LogMenuWindow, LotwUploadThroughTqslMarksOnlyOnSuccess)
{
    QTemporaryDir tools;
    useFakeTqsl(tools);
    runSql(path, "update logbook set lotwqsl='W' where callsign='AA1AA'");
    runSql(path, "update logbook set lotwqsl='X' where callsign='BB1BB'");
    runSql(path, "update logbook set lotwqsl='S' where callsign='CC1CC'");
    w->loadLogData();
    app::MainWindow *mw = delegate->mainWindow();
    w->tableLog->clearSelection();
    EXPECT_TRUE(badgeShows(mw, "menuQslLotwOut", "LoTW out for new QSOs\t1"));

    const auto letter = [this](const char *call) {
        const QsoList found = logbook::LogModel(path).getQSOsFromQueryString(
            "select * from logbook where callsign=?", {QString::fromLatin1(call)});
        return found.isEmpty() ? QString() : found.first().lotwqsl;
    };
    // 8 and 9 change nothing and never read as success.
    for (const char *status : {"8", "9"}) {
        qputenv("FAKE_TQSL_EXIT", status);
        questions.clear();
        mw->menuAction("menuQslLotwOut")->trigger();
        ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
        EXPECT_TRUE(questions.last().startsWith("alert tqsl Error")) << questions.last().toStdString();
        EXPECT_EQ(letter("AA1AA"), "W");
    }
    // Selected QSOs: W becomes S, X and S stay; the focus goes back to the call field.
    qputenv("FAKE_TQSL_EXIT", "0");
    questions.clear();
    w->textName->setFocus();
    select({rowOf("AA1AA"), rowOf("BB1BB"), rowOf("CC1CC")});
    mw->menuAction("menuQslLotwOut")->trigger();
    mw->validateMenus();
    EXPECT_FALSE(mw->menuAction("menuQslLotwOut")->isEnabled());  // one run at a time
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.last().startsWith("alert Success!")) << questions.last().toStdString();
    EXPECT_EQ(letter("AA1AA"), "S");
    EXPECT_EQ(letter("BB1BB"), "X");
    EXPECT_EQ(mw->focusWidget(), w->textCallsign);
    mw->validateMenus();
    EXPECT_TRUE(mw->menuAction("menuQslLotwOut")->isEnabled());
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// A confirmation stored while TQSL signs (a LoTW download meanwhile) stays:
// only what still waits is marked as sent.
TEST_F(LogMenuWindow, ALotwConfirmationStoredWhileTqslSignsIsKept)
{
    QTemporaryDir tools;
    twoWaitForASucceedingTqsl(tools, path, *w);
    const auto letter = [this](const char *call) {
        const QsoList found = logbook::LogModel(path).getQSOsFromQueryString(
            "select * from logbook where callsign=?", {QString::fromLatin1(call)});
        return found.isEmpty() ? QString() : found.first().lotwqsl;
    };
    questions.clear();
    delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
    // Before the window hears that TQSL has ended.
    runSql(path, "update logbook set lotwqsl='X' where callsign='BB1BB'");
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.last().startsWith("alert Success!")) << questions.last().toStdString();
    EXPECT_EQ(letter("AA1AA"), "S");
    EXPECT_EQ(letter("BB1BB"), "X") << "the confirmation was overwritten";
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// On a busy disk the sync of the upload file takes its time: the logging
// window goes on meanwhile, and TQSL is given the whole file once it is there.
TEST_F(LogMenuWindow, ALotwUploadOnABusyDiskLeavesTheWindowGoing)
{
    QTemporaryDir tools;
    twoWaitForASucceedingTqsl(tools, path, *w);
    questions.clear();
    constexpr int kSyncMs = 1200;
    platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
    test::MainLoopWatch watch;
    delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
    const bool answered = test::waitUntil([this] { return !questions.isEmpty(); }, 60000);
    // The watch sees a stall at its next tick.
    QTest::qWait(50);
    platform::delaySyncsForTests(std::chrono::milliseconds(0));
    ASSERT_TRUE(answered);
    std::printf("a %d ms sync: longest stall %.1f ms\n", kSyncMs, watch.longestStallMs());
    EXPECT_LT(watch.longestStallMs(), kSyncMs / 3);
    EXPECT_TRUE(questions.last().startsWith("alert Success!")) << questions.last().toStdString();
    QFile record(tools.filePath("record.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readLine().trimmed().endsWith("/lotw.adi"));
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// TQSL ends while another program holds the logbook: the marks wait for
// the file off the main thread (the window goes on) and land once it is free.
TEST_F(LogMenuWindow, ALotwUploadEndingWhileAnotherProgramHoldsTheLogbookMarksOnceItIsFree)
{
    QTemporaryDir tools;
    twoWaitForASucceedingTqsl(tools, path, *w);
    questions.clear();
    delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
    // Before the window hears that TQSL has ended.
    test::OtherProgramHold other;
    ASSERT_TRUE(other.hold(path));
    const qint64 longestGap = other.longestMainLoopGap(2000);
    // A wait for the file lasts the hold; a loaded machine's moment does not.
    EXPECT_LT(longestGap, 500) << "the main loop stood still " << longestGap << " ms";
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.last().startsWith("alert Success!")) << questions.last().toStdString();
    for (const char *call : {"AA1AA", "BB1BB"}) {
        const QsoList found = logbook::LogModel(path).getQSOsFromQueryString(
            "select * from logbook where callsign=?", {QString::fromLatin1(call)});
        ASSERT_FALSE(found.isEmpty()) << call;
        EXPECT_EQ(found.first().lotwqsl, "S") << call;
    }
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// Another logbook opened while TQSL signs (a file handed over from outside)
// keeps its letters; the upload's own QSOs are the ones marked as sent.
TEST_F(LogMenuWindow, LotwMarksTheLogbookItWasTakenFromWhenAnotherIsOpenedMeanwhile)
{
    QTemporaryDir tools;
    useFakeTqsl(tools);
    qputenv("FAKE_TQSL_EXIT", "0");
    const QString other = dir.filePath("other.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(other, &error)) << error.toStdString();
    {
        logbook::LogModel log(other);
        log.updatePrefs("DxUpdate_2020_1", "Okay");
        for (const char *call : {"DD1DD", "EE1EE", "FF1FF", "GG1GG"}) {
            QsoClass q = qso(call, kT0);
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
        }
    }
    runSql(other, "update logbook set lotwqsl='X'");
    runSql(path, "update logbook set lotwqsl='W'");
    w->loadLogData();
    ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() == 4; }));
    w->tableLog->clearSelection();

    questions.clear();
    delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
    ASSERT_EQ(app::switchToLogbookFile(platform::UserDefaults::standard(), other), app::SwitchResult::Switched);
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.first().startsWith("alert Success!")) << questions.first().toStdString();
    const auto letters = [](const QString &file) {
        QStringList out;
        for (const QsoClass &q : logbook::LogModel(file).getQSOsFromQueryString("select * from logbook order by id", {}))
            out << q.lotwqsl;
        return out.join(QLatin1Char(',')).toStdString();
    };
    EXPECT_EQ(letters(other), "X,X,X,X");
    EXPECT_EQ(letters(path), "S,S,S,S");
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// The logbook server of the station network runs, so uploads are pushed to its peers.
class LogMenuWithStationServer : public LogMenuWindow {
protected:
    void moreDefaults() override
    {
        serverPort = test::freePort();
        auto &d = platform::UserDefaults::standard();
        d.setBool("UdbN1mmInfoEnable", true);
        // This computer's station name belongs to the stations an operator (or
        // another test) runs on it: a test's own name keeps it free.
        d.setString("LocalStationName", QStringLiteral("tests-%1").arg(QCoreApplication::applicationPid()));
        d.setString("UdpN1mmInfoHost", "127.0.0.1");
        d.setInteger("UdpN1mmInfoPort", serverPort);
    }
    quint16 serverPort = 0;
};

TEST_F(LogMenuWithStationServer, LotwUploadPushesTheNewLettersToTheStations)
{
    QTemporaryDir tools;
    useFakeTqsl(tools);
    runSql(path, "update logbook set lotwqsl='W' where callsign='AA1AA'");
    w->loadLogData();

    auto *udp = qobject_cast<network::Udp *>(delegate->myUdp());
    ASSERT_NE(udp, nullptr);
    ASSERT_TRUE(test::waitUntil([udp] { return udp->tcpServer() != nullptr; }));
    QTcpSocket peer;
    QByteArray got;
    QObject::connect(&peer, &QTcpSocket::readyRead, [&] { got += peer.readAll(); });
    ASSERT_TRUE(test::waitUntil([&] {
        if (peer.state() == QAbstractSocket::UnconnectedState)
            peer.connectToHost(QHostAddress::LocalHost, serverPort);
        return peer.state() == QAbstractSocket::ConnectedState;
    }));
    ASSERT_TRUE(test::waitUntil([udp] { return udp->tcpServer()->connectionCount() == 1; }));

    qputenv("FAKE_TQSL_EXIT", "0");
    questions.clear();
    select({rowOf("AA1AA")});
    delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.last().startsWith("alert Success!")) << questions.last().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return got.contains("LotwQslStatusChange"); })) << got.constData();
    qunsetenv("FAKE_TQSL_RECORD");
    qunsetenv("FAKE_TQSL_EXIT");
}

TEST_F(LogMenuWindow, NothingToUploadIsSaidAndNothingRuns)
{
    runSql(path, "update logbook set lotwqsl='X', eqsl='S'");
    w->loadLogData();
    w->tableLog->clearSelection();
    for (const char *item : {"menuQslLotwOut", "menuQslEqslOut"}) {
        questions.clear();
        delegate->mainWindow()->menuAction(item)->trigger();
        ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); })) << item;
        test::endBackgroundJobs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions.first(), "alert No QSOs uploaded! | No new QSOs found");
    }
    EXPECT_EQ(w->winEqslCtrler(), nullptr);
    EXPECT_EQ(w->tqslProgress(), nullptr);
}

// The modal dialog that an action opens, answered by the test: answer gets it
// while it is shown and closes it.
template <class Dialog>
bool answerDialog(const std::function<void()> &action, const std::function<void(Dialog *)> &answer)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget()); d && !seen) {
            seen = true;
            answer(d);
        }
    });
    poll.start(20);
    action();
    return seen;
}

// "Nothing to print" and "nothing to upload" are errors, not warnings.
TEST_F(LogMenuWindow, NothingToPrintOrUploadIsACriticalAlert)
{
    runSql(path, "update logbook set qsl='S', lotwqsl='X', eqsl='S'");
    w->loadLogData();
    ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->qsoAt(0).qsl == "S"; }));
    w->tableLog->clearSelection();
    w->showAlert = nullptr;
    for (const char *item : {"menuQslPaperQslOut", "menuQslLotwOut", "menuQslEqslOut"}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        bool answered = false;
        EXPECT_TRUE(answerDialog<QMessageBox>(
                        [&] {
                            delegate->mainWindow()->menuAction(item)->trigger();
                            // Said once the logbook was read, off the main thread.
                            test::waitUntil([&] { return answered; });
                        },
                                              [&](QMessageBox *box) {
                                                  answered = true;
                                                  icon = box->icon();
                                                  text = box->text() + " | " + box->informativeText();
                                                  box->close();
                                              }))
            << item;
        EXPECT_EQ(icon, QMessageBox::Critical) << item;
        EXPECT_EQ(text.toStdString(), std::string(item == std::string("menuQslPaperQslOut")
                                                      ? "No QSOs to print: | No new QSOs found"
                                                      : "No QSOs uploaded! | No new QSOs found"));
    }
    EXPECT_EQ(w->winQslOutCtrler(), nullptr);
}

// A file that cannot be written: the headline and the system's reason in the
// critical alert itself, not the headline in its title bar.
TEST_F(LogMenuWindow, AFailedExportWriteNamesItselfInTheAlert)
{
    w->showAlert = nullptr;
    w->chooseExportPath = [&](bool) { return dir.filePath("missing/out.adi"); };
    for (bool adx : {false, true}) {
        bool answered = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, informative;
        answerDialog<QMessageBox>(
            [&] {
                exportAndWait(adx);
                test::waitUntil([&] { return answered; });
            },
            [&](QMessageBox *box) {
                icon = box->icon();
                text = box->text();
                informative = box->informativeText();
                answered = true;
                box->close();
            });
        ASSERT_TRUE(answered) << adx;
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_EQ(text.toStdString(), "Error while saving file:");
        EXPECT_FALSE(informative.isEmpty());
        EXPECT_NE(informative, "Error while saving file:");
    }
    EXPECT_TRUE(revealed.isEmpty()) << revealed.join(u' ').toStdString();
}

// TQSL's end is told in an alert of its own kind (a result, or an error) with
// the progress window gone, not left standing behind the alert.
TEST_F(LogMenuWindow, TqslEndsInAnAlertOfItsKindWithTheProgressGone)
{
    QTemporaryDir tools;
    useFakeTqsl(tools);
    w->showAlert = nullptr;
    const struct {
        const char *exit;
        QMessageBox::Icon icon;
        const char *text;
    } cases[] = {
        {"8", QMessageBox::Critical, "tqsl Error"},
        {"0", QMessageBox::Information, "Success!"},
    };
    for (const auto &c : cases) {
        runSql(path, "update logbook set lotwqsl='W' where callsign='AA1AA'");
        w->loadLogData();
        ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() > 0; }));
        select({rowOf("AA1AA")});
        qputenv("FAKE_TQSL_EXIT", c.exit);
        bool seen = false, progressShown = true;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            icon = box->icon();
            text = box->text();
            progressShown = w->tqslProgress() && w->tqslProgress()->isVisible();
            box->close();
        });
        poll.start(20);
        delegate->mainWindow()->menuAction("menuQslLotwOut")->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return seen; })) << c.exit;
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_EQ(icon, c.icon) << c.exit;
        EXPECT_FALSE(progressShown) << c.exit;
        ASSERT_TRUE(test::waitUntil([this] { return w->tqslProgress() == nullptr; }));
    }
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

// A right-click on a row outside the selection works on that row alone and
// leaves the selection as the operator made it.
TEST_F(LogMenuWindow, ARightClickOutsideTheSelectionActsOnItsRowAndKeepsTheSelection)
{
    delegate->mainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->mainWindow()));
    const int aa = rowOf("AA1AA"), bb = rowOf("BB1BB"), cc = rowOf("CC1CC");
    select({aa, bb});
    QWidget *viewport = w->tableLog->viewport();
    const QPoint at = w->tableLog->visualRect(w->tableModel()->index(cc, 2)).center();
    // The menu the click opens: its colour code 5.
    QTimer poll;
    bool chosen = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || chosen)
            return;
        for (QAction *a : menu->actions())
            if (a->menu())
                for (QAction *code : a->menu()->actions())
                    if (code->text() == "5") {
                        chosen = true;
                        EXPECT_EQ(w->tableLog->selectionModel()->selectedRows().size(), 2);
                        menu->close();
                        code->trigger();
                        return;
                    }
    });
    poll.start(20);
    // The press, then the menu request the window system makes of it.
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    ASSERT_TRUE(test::waitUntil([&] { return chosen; }, 5000));
    poll.stop();
    logbook::LogModel log(path);
    QStringList codes;
    for (const auto &q : log.getlastQSOs(4))
        codes << q.callsign + "=" + QString::number(q.colorCode);
    codes.sort();
    EXPECT_EQ(codes.join(' ').toStdString(), "AA1AA=0 BB1BB=0 CC1CC=0 CC1CC=5");
}

// The note of a spot is asked with "Okay" and "Cancel"; the proposed text is
// in the field, ready to be added to.
TEST_F(LogMenuWindow, TheSpotNoteIsAskedWithOkayAndCancel)
{
    QStringList sent;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, notif::SendTextToCurrentCluster, [&](const QVariant &v) { sent << v.toString(); });
    w->askOld = [](const QString &, const QString &) { return true; };
    w->askSpotNote = nullptr;
    w->setClickedRow(rowOf("AA1AA"));
    for (const bool okay : {false, true}) {
        QStringList buttons;
        QString proposal;
        EXPECT_TRUE(answerDialog<QInputDialog>([&] { w->ctxMenuQsoSendSpotWithNote(); }, [&](QInputDialog *d) {
            for (QPushButton *b : d->findChildren<QPushButton *>())
                buttons << b->text();
            proposal = d->textValue();
            d->setTextValue(proposal + "tnx");
            okay ? d->accept() : d->reject();
        }));
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"Cancel", "Okay"}));
        EXPECT_EQ(proposal, "dx 14025.3 AA1AA CW ");
    }
    EXPECT_EQ(sent, QStringList({"dx 14025.3 AA1AA CW tnx\r\n"}));
}

// The alert the operator reads: its message and text, not a window title.
TEST_F(LogMenuWindow, TheDxccRenewalAlertSaysWhatFinished)
{
    w->showAlert = nullptr;
    bool seen = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = true;
        text = box->text() + " | " + box->informativeText();
        icon = box->icon();
        box->close();
    });
    poll.start(20);
    delegate->mainWindow()->menuAction("menuLogRenewDxccStats")->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return seen; }, 30000));
    EXPECT_EQ(text.toStdString(), "Renew DXCC statistic: | Finished");
    EXPECT_EQ(icon, QMessageBox::Information);
}

TEST_F(LogMenuWindow, TheDxccRenewalIsToldFinishedOnceItsStringsAreStored)
{
    {
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec("delete from dxlist"));
    }
    questions.clear();
    w->menuLogRenewDxccStats();
    ASSERT_TRUE(test::waitUntil([this] { return !questions.isEmpty(); }, 30000));
    EXPECT_EQ(questions, QStringList{"alert Renew DXCC statistic: | Finished"});
    // When the alert comes, the strings are there.
    logbook::sql::Connection db;
    ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadOnly));
    logbook::sql::Statement st(db.handle(), "select count(*) from dxlist");
    ASSERT_EQ(st.step(), SQLITE_ROW);
    EXPECT_GT(st.int64(0), 0);
}
