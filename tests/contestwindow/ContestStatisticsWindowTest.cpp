// The contest window's statistics as the operator sees them, with the real
// CQ WPX module and a 200-QSO log: the statistics table under its filters,
// a table posted by another module left unshown, the multiplier window, the
// continents, countries and calls windows, the charts, the all-multipliers
// panel and the view-mode buttons. Multiplier window 3 is checked with a
// recording module (no real module of this log offers it). With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the windows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>

#include <atomic>
#include <thread>

#include "charts/ui/ChartViews.h"
#include "contest/harness/RecordingContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestStatisticsWindows.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::NotificationCenter;
using tvk::platform::UserDefaults;

namespace {

// Runs the contest window on logs made in a temporary folder and checks what its statistics show.
// Five of the seven tests start from wpxWindowWithLog, which fills a log through one window with
// 200 QSOs computed from their index and loads it again in a second. Expected numbers are mostly
// counted in the test from allQSOs() and compared with table cells, labels and models. Results can
// arrive after the call that asks for them, so the tests poll with waitUntil before comparing. Log
// choice and settings live in shared user defaults, which the fixture clears around a test.
struct StatFixtureEntity {
    const char *prefix;
    const char *dxcc;
    const char *cnt;
    qint64 adif;
};
// K and DL have two prefixes each, so the 12 entries make 10 countries on six continents. The
// country test relies on those 10, and fillRated on the 12 through its i % 12.
const StatFixtureEntity kStatFixtureEntities[] = {
    {"K1", "K", "NA", 291},   {"W6", "K", "NA", 291},  {"DL1", "DL", "Eu", 230}, {"DL7", "DL", "Eu", 230},
    {"F5", "F", "Eu", 227},   {"G3", "G", "Eu", 223},  {"JA1", "JA", "As", 339}, {"VK2", "VK", "Oc", 150},
    {"PY1", "PY", "SA", 108}, {"ZS6", "ZS", "Af", 462}, {"OH2", "OH", "Eu", 224}, {"SP9", "SP", "Eu", 269},
};
// Five entries, matched by the % 5 in fillRated.
const char *const kStatFixtureBands[] = {"80m", "40m", "20m", "15m", "10m"};
// Quotes and a percent sign are characters that break a filter which pastes the name unescaped
// into an expression or a format string.
const QString kQuotedStation = QStringLiteral("stn \"A\" 100%");

class ContestStatisticsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        // The defaults outlive a test, so a log file remembered by an earlier one must not be
        // found by the next window.
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
    }
    void TearDown() override
    {
        // Besides the log keys this removes the dupe-check settings, since the last test writes
        // C_DupeCheckMode and other tests would inherit it.
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey, QStringLiteral("C_DupeCheckMode"),
                                   QStringLiteral("C_DupeResetDate")})
            defaults().removeObject(key);
        // The services object is shared by the whole process, so it goes back to a
        // default-constructed one for the next test.
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // Makes the file in the temporary folder and returns its path. The check is an EXPECT because
    // a gtest ASSERT cannot be used in a function that returns a value; a failure is reported and
    // the path is still returned.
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
    // No log path is passed in: the window gets the same defaults that createLog handed to
    // createNewContestLogFile. The registry decides which modules the window can use, and it has
    // to outlive the window.
    std::unique_ptr<C_WInMain_Controller> openWindow(ModuleRegistry &from)
    {
        auto w = std::make_unique<C_WInMain_Controller>(from, defaults());
        // Alerts end in a handler that does nothing, set before show() so that one raised early is
        // covered too.
        w->showAlertSheet = [](const Alert &) {};
        w->show();
        return w;
    }
    // The save button becoming enabled is taken as the sign that the log is ready for use.
    static bool loaded(C_WInMain_Controller &w)
    {
        return tvk::test::waitUntil([&] { return w.buttonSaveQso->isEnabled(); });
    }
    // 200 QSOs rated by the module as they are logged: 12 entities, five
    // bands, CW and SSB, three operators, two stations, some dupes.
    void fillRated(C_WInMain_Controller &w)
    {
        const std::shared_ptr<Contests> module = w.myContest();
        const std::shared_ptr<C_LogModel> log = w.myLog();
        const QDateTime start(QDate(2024, 5, 25), QTime(0, 0), QTimeZone::utc());
        for (int i = 0; i < 200; ++i) {
            const StatFixtureEntity &e = kStatFixtureEntities[i % 12];
            C_QsoClass q;
            // The letter moves on after a full round of the 12 entities and starts again after 14
            // rounds, so index 168 has the call of index 0 again, K1AA.
            q.callsign = QLatin1String(e.prefix) + QStringLiteral("A%1").arg(QChar(u'A' + (i / 12) % 14));
            // Three QSOs in a row share a band while the operator changes with every QSO, so each
            // operator works on each band.
            q.band = QLatin1String(kStatFixtureBands[(i / 3) % 5]);
            q.mode = i % 4 == 3 ? QStringLiteral("SSB") : QStringLiteral("CW");
            q.dxcc = QLatin1String(e.dxcc);
            q.cnt = QLatin1String(e.cnt);
            q.adif = e.adif;
            q.rstRx = q.rstTx = q.mode == QLatin1String("CW") ? QStringLiteral("599") : QStringLiteral("59");
            q.numAllRx = q.num1Rx = QStringLiteral("%1").arg(i + 1, 3, 10, QChar(u'0'));
            q.num1Tx = q.numAllTx = q.num1Rx;
            q.op = QStringList({"OP1", "OP2", "OP10"})[i % 3];
            q.station = i % 5 == 0 ? kQuotedStation : QStringLiteral("main");
            q.dateTime = start.addSecs(i * 97);
            // The module rates the QSO before it is saved, so that the points and multipliers are
            // part of the record that goes into the log.
            module->makePoints(q);
            module->makePossMultiInfos(q);
            module->makeMultiInfos(q);
            // A failing ASSERT leaves only this function, not the calling test; the size check in
            // wpxWindowWithLog then shows that QSOs are missing.
            ASSERT_TRUE(log->saveNewQSOtoLog(q));
        }
    }
    // A window on a WPX log of 200 rated QSOs, loaded.
    std::unique_ptr<C_WInMain_Controller> wpxWindowWithLog()
    {
        const QString path = createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("wpx.vexl"));
        {
            // The inner block destroys this window before the next one opens, so the tests work on
            // QSOs loaded anew, not on the objects fillRated built.
            auto first = openWindow(registry);
            EXPECT_TRUE(loaded(*first));
            fillRated(*first);
        }
        auto w = openWindow(registry);
        EXPECT_TRUE(loaded(*w));
        EXPECT_EQ(w->allQSOs().size(), 200);
        return w;
    }
    // Returns the cells of the first row whose label matches exactly, colon included. A cell
    // without an item becomes an empty string, which keeps the column numbers right. With no such
    // row the list is empty and value(5) on it gives an empty string, so the call can be polled
    // before the table is filled.
    static QStringList statRow(C_WInMain_Controller &w, const QString &label)
    {
        for (int r = 0; r < w.tableStatistic->rowCount(); ++r) {
            if (!w.tableStatistic->item(r, 0) || w.tableStatistic->item(r, 0)->text() != label)
                continue;
            QStringList cells;
            for (int c = 0; c < w.tableStatistic->columnCount(); ++c)
                cells.append(w.tableStatistic->item(r, c) ? w.tableStatistic->item(r, c)->text() : QString());
            return cells;
        }
        return {};
    }
    // Waits for the statistics of the current filters to be shown.
    static bool statsShown(C_WInMain_Controller &w, const std::function<bool()> &done)
    {
        return tvk::test::waitUntil([&] { return w.statArray && done(); });
    }
    static qint64 countOf(const C_QsoList &qsos, const std::function<bool(const C_QsoClass &)> &keep)
    {
        return std::count_if(qsos.cbegin(), qsos.cend(), keep);
    }
    // Does nothing unless the environment variable names a folder. The wait runs the event loop,
    // so pending paints are done before the grab.
    void shoot(QWidget &widget, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        widget.grab().save(QDir(folder).filePath(QLatin1String(name)));
    }
    // Objects given to deleteLater() are normally deleted by the event loop. Sending those events
    // here deletes them at once, so the next line can check that a window is gone. Pointers to
    // closed windows must not be used afterwards.
    static void dropClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Fixture members are destroyed after the test body has ended, so the registry and the folder
    // are still there when a test's local window goes.
    ModuleRegistry registry;
    QTemporaryDir dir;
};

TEST_F(ContestStatisticsWindow, TableCountsTheFilteredQsosOfTheOpenModuleOnly)
{
    auto w = wpxWindowWithLog();
    const C_QsoList all = w->allQSOs();
    // Cell 5 is the last of a row's six cells; in the "Sum:" row it must reach 200 while no filter
    // is set.
    ASSERT_TRUE(statsShown(*w, [&] { return statRow(*w, "Sum:").value(5) == QString::number(all.size()); }));
    shoot(*w, "contest-stats-1-table.png");

    // The row of the band the entry is on is green, and follows the band.
    const auto rowIsGreen = [&](const QString &label) {
        // The colour is read from the cell beside the label. The style is checked as well because
        // a cell without a background has Qt::NoBrush, whatever colour the brush reports.
        for (int r = 0; r < w->tableStatistic->rowCount(); ++r)
            if (w->tableStatistic->item(r, 0) && w->tableStatistic->item(r, 0)->text() == label)
                return w->tableStatistic->item(r, 1)->background().color().green() == 255 &&
                       w->tableStatistic->item(r, 1)->background().style() != Qt::NoBrush;
        return false;
    };
    for (const char *band : {"40m", "20m"}) {
        w->popBand->setCurrentText(QLatin1String(band));
        EXPECT_TRUE(rowIsGreen(QLatin1String(band) + u':')) << band;
        EXPECT_FALSE(rowIsGreen(QStringLiteral("Sum:"))) << band;
    }
    // The loop ended on 20m, so the 40m row must have lost its colour again.
    EXPECT_FALSE(rowIsGreen(QStringLiteral("40m:")));
    // A frequency typed into its field moves the band without the band pop-up's own step.
    w->textFrequency->setText(QStringLiteral("7025"));
    // Setting text from code does not count as editing in Qt, so the handler for the end of typing
    // is called directly. 7025 kHz lies in the 40m band.
    w->controlTextDidEndEditing(w->textFrequency);
    ASSERT_EQ(w->popBand->currentText(), QStringLiteral("40m"));
    EXPECT_TRUE(rowIsGreen(QStringLiteral("40m:")));
    EXPECT_FALSE(rowIsGreen(QStringLiteral("20m:")));

    // "20m" and one operator: only those QSOs (the filter lists are filled by a job of their own).
    ASSERT_TRUE(tvk::test::waitUntil([&] {
        // Entry 0 stands for no filter, so a real value is found at 1 or later, and findText gives
        // -1 while it is missing. Choosing a text that is not yet in a non-editable combo box
        // would change nothing.
        return w->popBands->findText(QStringLiteral("20m")) >= 1 && w->popOperators->findText(QStringLiteral("OP2")) >= 1;
    }));
    w->popBands->setCurrentText(QStringLiteral("20m"));
    w->popOperators->setCurrentText(QStringLiteral("OP2"));
    // OP2 has the indexes 3k + 1 and their band is k % 5, so 20m means k = 2, 7, ... 62, which
    // makes 13 QSOs.
    const qint64 twentyOp2 = countOf(all, [](const C_QsoClass &q) { return q.band == "20m" && q.op == "OP2"; });
    ASSERT_GT(twentyOp2, 0);
    EXPECT_TRUE(statsShown(*w, [&] { return statRow(*w, "Sum:").value(5) == QString::number(twentyOp2); }))
        << statRow(*w, "Sum:").join(u'|').toStdString();
    EXPECT_EQ(statRow(*w, "20m:").value(5), QString::number(twentyOp2));
    // A band that is filtered out may show a blank or a zero; a missing row also reads as blank
    // through statRow.
    EXPECT_TRUE(QStringList({"", "0"}).contains(statRow(*w, "40m:").value(5)));

    // "All bands" takes the band filter away; the operator filter stays.
    w->popBands->setCurrentIndex(0);
    // Indexes 1, 4, ... 199 make 67 QSOs.
    const qint64 op2 = countOf(all, [](const C_QsoClass &q) { return q.op == "OP2"; });
    EXPECT_TRUE(statsShown(*w, [&] { return statRow(*w, "Sum:").value(5) == QString::number(op2); }));

    // A station name with quotes and "%" selects exactly its QSOs.
    w->popOperators->setCurrentIndex(0);
    ASSERT_GE(w->popStations->findText(kQuotedStation), 1);
    w->popStations->setCurrentText(kQuotedStation);
    // Every fifth QSO makes 40. With the operator filter still on OP2 it would be 13, so that
    // filter is taken off first.
    const qint64 quoted = countOf(all, [](const C_QsoClass &q) { return q.station == kQuotedStation; });
    EXPECT_TRUE(statsShown(*w, [&] { return statRow(*w, "Sum:").value(5) == QString::number(quoted); }));

    // A table another module posted (the log before, say) is not shown.
    const StatTableSnapshot shown = w->statArray;
    // The 999 sits in cell 5, the one statRow is asked for, so a table wrongly taken over would
    // show in the last check.
    const auto foreign = std::make_shared<const StatTable>(StatTable{QVariantList{"Sum:", 1, 2, 3, 4, 999}});
    NotificationCenter::defaultCenter().post(tvk::notif::StatCountFinished, QVariant::fromValue(foreign));
    EXPECT_EQ(w->statArray, shown);
    EXPECT_EQ(statRow(*w, "Sum:").value(5), QString::number(quoted));
}

TEST_F(ContestStatisticsWindow, SnapshotsStayWholeForAReaderWhileTheWindowSwaps)
{
    auto w = wpxWindowWithLog();
    // This shared pointer keeps the module alive for as long as the reader thread uses it.
    const std::shared_ptr<Contests> module = w->myContest();
    std::atomic<bool> stop{false};
    std::atomic<int> read{0}, broken{0};
    // The thread touches no widget and makes no gtest check; it counts into atomics that are
    // compared after the join. A row without exactly six cells counts as broken.
    std::thread reader([&] {
        while (!stop) {
            const StatTableSnapshot t = module->arrayStatistic();
            if (!t)
                continue;
            for (const QVariantList &row : *t)
                if (row.size() != 6)
                    ++broken;
            ++read;
        }
    });
    for (int i = 0; i < 10; ++i) {
        // The old table is kept here so that the wait can tell a newly set one from it.
        const StatTableSnapshot before = w->statArray;
        // The index runs 1, 2, 3, 1 and so on, so it differs from the one before in each round;
        // setting the same index again would signal no change.
        w->popOperators->setCurrentIndex((i % 3) + 1);
        // An ASSERT here could leave the test before the join, and destroying a std::thread that
        // is still joinable ends the process.
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->statArray && w->statArray != before; })) << i;
    }
    stop = true;
    reader.join();
    EXPECT_GT(read.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

TEST_F(ContestStatisticsWindow, MultiplierWindowShowsMarksAndIsReleasedOnClose)
{
    auto w = wpxWindowWithLog();
    int posted = 0;
    QObject counter;
    NotificationCenter::defaultCenter().addObserver(&counter, tvk::notif::Multi1CountFinished,
                                                    [&](const QVariant &) { ++posted; });
    w->menuContestMulti(1);
    C_Win_Multi_Controller *m1 = w->multiWindow(1);
    ASSERT_TRUE(m1);
    EXPECT_EQ(m1->windowTitle(), QStringLiteral("Multipliers #1 (real time)"));
    EXPECT_EQ(m1->frameAutosaveName(), QStringLiteral("WPX_M1"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return m1->model()->rowCount() > 0; }));
    // Column 0 names the multiplier; the columns after it may hold only an X or nothing.
    const QList<TableColumn> &columns = m1->model()->columns();
    ASSERT_GE(columns.size(), 2);
    EXPECT_EQ(columns.first().identifier, QStringLiteral("entry"));
    bool marked = false;
    for (int r = 0; r < m1->model()->rowCount(); ++r)
        for (int c = 1; c < columns.size(); ++c) {
            const QString t = m1->model()->cellText(r, columns[c].identifier);
            EXPECT_TRUE(t.isEmpty() || t == QLatin1String("X")) << t.toStdString();
            marked = marked || t == QLatin1String("X");
        }
    // Without this a table with no marks at all would pass the loop above.
    EXPECT_TRUE(marked);
    // Rows cannot be selected.
    EXPECT_FALSE(m1->model()->flags(m1->model()->index(0, 0)) & Qt::ItemIsSelectable);
    shoot(*m1, "contest-stats-2-multipliers-1.png");

    // A header click sorts by that column; a new result keeps the order.
    m1->model()->sort(0, Qt::DescendingOrder);
    const QString topBefore = m1->model()->cellText(0, "entry");
    // Noted before the new count is started, so the wait below does not end on a result that was
    // already in.
    const int postedBefore = posted;
    w->updateMultiWindows();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return posted > postedBefore; }));
    EXPECT_EQ(m1->model()->cellText(0, "entry"), topBefore);

    m1->close();
    dropClosedWindows();
    EXPECT_FALSE(w->multiWindow(1));
    // A notification that must not come gives no condition to wait for, so the test lets 300 ms
    // pass and compares the number.
    const int postedAtClose = posted;
    w->updateMultiWindows();
    QTest::qWait(300);
    EXPECT_EQ(posted, postedAtClose);
}

TEST_F(ContestStatisticsWindow, WindowThreeIsReleasedAndNoLongerCounted)
{
    tvk::test::RecordingContestSetup setup;
    // The array starts at 0, so index 2 belongs to window 3.
    setup.capabilities.supportsMulti[2] = true;
    setup.implemented = OpSet{Op::UpdateMulti3, Op::Multi3Columns};
    auto calls = std::make_shared<tvk::test::ContestCallLog>();
    ModuleRegistry recording;
    // The recording module takes the class name Contest_WPX, so the window uses it for an ordinary
    // WPX log. The registry is declared before the window and therefore outlives it.
    recording.registerClass(QStringLiteral("Contest_WPX"), tvk::test::recordingCreator(setup, calls));
    createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("recording.vexl"));
    auto w = openWindow(recording);
    ASSERT_TRUE(loaded(*w));
    w->menuContestMulti(3);
    ASSERT_TRUE(w->multiWindow(3));
    // Opening the window asks for one count and updateMultiWindows for another; after closing the
    // number has to stay at 2.
    EXPECT_EQ(calls->count(QStringLiteral("updateMulti3Stats")), 1);
    w->updateMultiWindows();
    EXPECT_EQ(calls->count(QStringLiteral("updateMulti3Stats")), 2);
    EXPECT_EQ(calls->count(QStringLiteral("updateMulti1Stats")), 0);  // no window 1 open
    w->multiWindow(3)->close();
    dropClosedWindows();
    EXPECT_FALSE(w->multiWindow(3));
    w->updateMultiWindows();
    EXPECT_EQ(calls->count(QStringLiteral("updateMulti3Stats")), 2);
}

TEST_F(ContestStatisticsWindow, CountriesContinentsAndCallsWindowsCountTheLog)
{
    auto w = wpxWindowWithLog();
    const C_QsoList all = w->allQSOs();
    w->menuContestDxccs();
    C_Win_DXCCs_Controller *dxccs = w->dxccsWindow();
    ASSERT_TRUE(dxccs);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !dxccs->isCounting(); }));
    ASSERT_EQ(dxccs->tabViewMode()->count(), 5);
    ContestRowsModel *allTab = dxccs->model(0);
    int dlRow = -1;
    for (int r = 0; r < allTab->rowCount(); ++r)
        if (allTab->cellText(r, "entry") == QLatin1String("DL:"))
            dlRow = r;
    ASSERT_GE(dlRow, 0);
    // DL1 and DL7 come up 17 times each, which makes 34 QSOs.
    const qint64 dl = countOf(all, [](const C_QsoClass &q) { return q.dxcc == "DL"; });
    EXPECT_EQ(allTab->cellText(dlRow, "all"), QString::number(dl));
    // The suffix letter repeats after 14 rounds, so these 34 QSOs hold only 28 different calls.
    QSet<QString> dlCalls;
    for (const C_QsoClass &q : all)
        if (q.dxcc == QLatin1String("DL"))
            dlCalls.insert(q.callsign);
    EXPECT_EQ(allTab->cellText(dlRow, "aux1"), QString::number(dlCalls.size()));
    EXPECT_EQ(allTab->rowCount(), 10);  // K is two prefixes, DL two
    shoot(*dxccs, "contest-stats-3-countries.png");

    w->menuContestConts();
    C_Win_Conts_Controller *conts = w->contsWindow();
    ASSERT_TRUE(conts);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !conts->isCounting(); }));
    EXPECT_EQ(conts->model(0)->rowCount(), 7);
    EXPECT_EQ(conts->model(0)->cellText(0, "entry"), QStringLiteral("Eu:"));
    EXPECT_FALSE(conts->model(0)->cellText(0, "m4").isEmpty());
    EXPECT_EQ(conts->groupQsos(0), 200);

    w->menuContestCalls();
    C_Win_Calls_Controller *callsWin = w->callsWindow();
    ASSERT_TRUE(callsWin);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !callsWin->isCounting(); }));
    EXPECT_TRUE(callsWin->labelTexts().value(0).endsWith(QStringLiteral("200")));
    EXPECT_GT(callsWin->callsModel()->rowCount(), 0);
    // Ten countries and at least one further entry.
    EXPECT_GE(callsWin->popDxccs()->count(), 11);
    callsWin->popDxccs()->setCurrentText(QStringLiteral("VK"));
    // Choosing a country starts a new count; the test also waits until the list can be used again.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !callsWin->isCounting() && callsWin->popDxccs()->isEnabled(); }));
    // VK2 is entry 7 of 12, so indexes 7, 19, ... 199 make 17 QSOs.
    const qint64 vk = countOf(all, [](const C_QsoClass &q) { return q.dxcc == "VK"; });
    EXPECT_EQ(callsWin->labelTexts().value(0), QStringLiteral("Total QSOs: %1").arg(vk));
    shoot(*callsWin, "contest-stats-4-calls.png");

    // Closed, they are released; opening another log closes the others.
    dxccs->close();
    dropClosedWindows();
    EXPECT_FALSE(w->dxccsWindow());
    // The continents and calls windows are left open on purpose, so that opening this log is what
    // closes them.
    EXPECT_TRUE(w->tryOpenFile(createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("other.vexl"))));
    dropClosedWindows();
    EXPECT_FALSE(w->contsWindow());
    EXPECT_FALSE(w->callsWindow());
}

TEST_F(ContestStatisticsWindow, ChartWindowsReceiveTheirRows)
{
    auto w = wpxWindowWithLog();
    w->menuContestChart(0);
    tvk::charts::ChartsHostWindowCtrl *bands = w->chartWindow(0);
    ASSERT_TRUE(bands);
    EXPECT_EQ(bands->windowTitle(), QStringLiteral("QSOs per band"));
    // The window exists before its rows do, so the model is polled until it has data.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !bands->rootView()->model()->data().isEmpty(); }));
    w->menuContestChart(4);
    tvk::charts::ChartsHostWindowCtrl *hours = w->chartWindow(4);
    ASSERT_TRUE(hours);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !hours->rootView()->model()->data().isEmpty(); }));
    shoot(*bands, "contest-stats-5-chart-bands.png");
    // Opening another log closes them.
    EXPECT_TRUE(w->tryOpenFile(createLog(QStringLiteral("CQ WPX CW/SSB"), QStringLiteral("charts.vexl"))));
    dropClosedWindows();
    EXPECT_FALSE(w->chartWindow(0));
}

TEST_F(ContestStatisticsWindow, AllMultipliersPanelAndViewModeButtons)
{
    // No log has been created yet and SetUp cleared the remembered one, so the file is opened
    // explicitly.
    auto w = openWindow(registry);
    EXPECT_TRUE(w->tryOpenFile(createLog(QStringLiteral("ARRL Field Day"), QStringLiteral("fd.vexl"))));
    ASSERT_TRUE(loaded(*w));
    ASSERT_TRUE(w->myContest()->supportsShowAllMulti_1());
    w->menuContestShowAllMultis();
    ASSERT_TRUE(w->allMultisPanel());
    EXPECT_TRUE(w->allMultisPanel()->isVisible());
    EXPECT_EQ(w->textViewM1Help->toPlainText(), w->myContest()->help_AllMultis_1().value_or(QString()));
    // Two empty texts would also be equal, so the help must be shown to have content.
    EXPECT_FALSE(w->textViewM1Help->toPlainText().isEmpty());
    // QFontInfo describes the font really in use, which can differ from the one requested.
    EXPECT_TRUE(QFontInfo(w->textViewM1Help->font()).fixedPitch());
    shoot(*w->allMultisPanel(), "contest-stats-6-all-multipliers.png");
    // No buttons outside the General and DX-pedition layouts.
    EXPECT_FALSE(w->viewOverStatBox->isVisible());

    EXPECT_TRUE(w->tryOpenFile(createLog(QStringLiteral("General Contest"), QStringLiteral("general.vexl"))));
    ASSERT_TRUE(loaded(*w));
    EXPECT_TRUE(w->viewOverStatBox->isVisible());
    ASSERT_EQ(w->statViewModeButtons.size(), 7);
    EXPECT_EQ(w->statViewMode, 6);
    // Kept to show that the column heading changes with the view mode.
    const QString modesTitle = w->tableStatistic->horizontalHeaderItem(1)->text();
    w->statViewModeButtons.at(1)->click();  // CW, tag 1
    EXPECT_EQ(w->statViewMode, 1);
    EXPECT_TRUE(w->statViewModeButtons.at(1)->isChecked());
    EXPECT_FALSE(w->statViewModeButtons.at(6)->isChecked());
    EXPECT_NE(w->tableStatistic->horizontalHeaderItem(1)->text(), modesTitle);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return bool(w->statArray); }));

    // The dupe-check reset is offered for the General Contest only.
    defaults().setInteger(QStringLiteral("C_DupeCheckMode"), 2);
    // trigger() has no effect on a disabled action, so the change from 2 to 1 also shows that the
    // reset is enabled for this contest.
    QAction *reset = w->findChild<QAction *>(QStringLiteral("menuContestResetDupeCheck"));
    ASSERT_TRUE(reset);
    reset->trigger();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("C_DupeCheckMode")), 1);
}

} // namespace
