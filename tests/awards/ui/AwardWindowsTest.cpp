// The award windows open on a small logbook, fill their tables, filter and
// hand clicks to the logging window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QStandardItemModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/SqliteDb.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "awards/ui/AwardWindows.h"
#include "awards/ui/WinDXCC_List_Controller.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::reference;

namespace {

// Gives each test a new logbook of four QSOs in a temporary folder, a LogModel on it, and a
// handler that records in shown what the windows ask the logging window to display. The expected
// numbers in the tests below come from these four rows.
class AwardWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/awards.tavl");
        ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(path));
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(path, logbook::sql::Connection::Mode::ReadWrite));
        const QString insert = QStringLiteral(
            "insert into logbook (callsign, datetime, band, mode, qsl, lotwqsl, eqsl, cq, itu, state, county, "
            "locator, iota, dxccadif, prefix, cnt) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // The rows are chosen for their overlaps. Both Japanese QSOs share prefix JA1, square PM95
        // and state 10 but differ in county, which gives three prefixes, three squares, one JCC
        // state and two JCC counties. K1AA and JA1AA are confirmed on paper, DL1AA by LoTW and
        // JA1BB not at all.
        const QVariantList rows[] = {
            {"K1AA", "2024-01-10 12:00:00", "20m", "CW", "X", "", "", "5", "8", "MA", "MA%2CMiddlesex", "FN42",
             "(null)", 291, "K1", "NA"},
            {"DL1AA", "2024-02-01 10:00:00", "40m", "SSB", "", "X", "", "14", "28", "B01", "(null)", "JO31",
             "(null)", 230, "DL1", "Eu"},
            {"JA1AA", "2024-03-01 01:00:00", "20m", "CW", "X", "", "", "25", "45", "10", "100105", "PM95", "(null)",
             339, "JA1", "As"},
            {"JA1BB", "2024-03-01 02:00:00", "20m", "CW", "", "", "", "25", "45", "10", "1001", "PM95", "(null)", 339,
             "JA1", "As"},
        };
        for (const QVariantList &r : rows)
            ASSERT_TRUE(db.exec(insert, r));
        // The model is created after the inserts, so the windows find all four QSOs in their first
        // count.
        log = std::make_shared<logbook::LogModel>(path);
        // The handler is set by a free function and captures this, so it must not outlive the
        // fixture; TearDown replaces it with an empty one.
        setShowQsosHandler([this](ShowQsosKind k, const QString &key, const QList<qint64> &adifs) {
            shown.append({k, key, adifs});
        });
    }
    void TearDown() override { setShowQsosHandler({}); }

    struct Shown {
        ShowQsosKind kind;
        QString key;
        QList<qint64> adifs;
    };
    // Members are destroyed in reverse order, so the folder declared first is removed after log
    // has let go of the model.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<logbook::LogModel> log;
    QList<Shown> shown;
};

// Gives false if the count has not ended after 10 seconds; callers assert on it, because the
// tables checked next are filled by that count.
bool ready(AwardBandWindow &w)
{
    return test::waitUntil([&] { return !w.isCounting(); }, 10000);
}

// As a mouse press on a row does: the row becomes the selection.
void click(QTableView *table, int row, int column = 0)
{
    table->selectionModel()->select(table->model()->index(row, column),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Handles pending events first, so that the request has reached shown when the caller looks at
    // it.
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(AwardWindowsTest, BandMatrixWindowsFillTotalAndShow)
{
    struct Case {
        // A factory instead of a window, so that the loop builds one window at a time and deletes
        // it before the next case.
        std::function<AwardBandWindow *()> make;
        int rows;
        QString status;
    };
    // Zones, US states and the Italian and Spanish provinces come from fixed lists: 111 and 52
    // rows appear although the logbook has no QSO from there. Counties, DOKs and the JCC lists
    // show what was worked, so their row counts follow from the fixture.
    const Case cases[] = {
        {[&] { return new WinCq_Controller(nullptr, log); }, 40, ""},
        {[&] { return new WinItu_Controller(nullptr, log); }, 80, ""},
        {[&] { return new WinUsStates_Controller(nullptr, log); }, 50, ""},
        {[&] { return new WinCounties_Controller(nullptr, log); }, 1, "Total: 1 Counties"},
        {[&] { return new WinDok_Controller(nullptr, log); }, 1, "Total: 1 DOKs"},
        {[&] { return new WinWAIP_Controller(nullptr, log); }, 111, "Total: 111 Provinces"},
        {[&] { return new WinTPEA_Conroller(nullptr, log); }, 52, "Total: 52 Provinces"},
        {[&] { return new WinJccState_Controller(nullptr, log); }, 1, "Total: 1 States"},
        {[&] { return new WinJccCounty_Controller(nullptr, log); }, 2, "Total: 2 Counties"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<AwardBandWindow> w(c.make());
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        ASSERT_TRUE(ready(*w));
        EXPECT_EQ(w->tableView()->model()->rowCount(), c.rows);
        EXPECT_EQ(w->labelStatus()->text(), c.status);
        EXPECT_TRUE(w->popMode()->isEnabled());
    }
}

TEST_F(AwardWindowsTest, ClosingNeverWaitsForTheTotalsBeingCounted)
{
    // A plain pointer, because the moment of the delete is what this test is about. The first
    // count must be over before the queue is held, or the test would not know which count is
    // running.
    auto *w = new WinCounties_Controller(nullptr, log);
    ASSERT_TRUE(ready(*w));
    ASSERT_NE(w->statisticQueue(), nullptr);
    // A count held up on the window's queue, and another one queued behind it.
    std::mutex lock;
    std::condition_variable opened;
    bool open = false, heldDone = false;
    w->statisticQueue()->async([&] {
        std::unique_lock g(lock);
        // While it waits, the mutex is free, so the test can take it below. If open is set before
        // this task even starts, the condition lets it pass at once. The time limit ends the hold
        // even if nobody opens it.
        opened.wait_for(g, std::chrono::seconds(120), [&] { return open; });
        heldDone = true;
    });
    // Changing a selection asks for new totals, which now have to stand in line behind the held
    // task.
    w->popChanged();
    delete w;
    {
        // The window is gone while the held count still runs.
        std::lock_guard g(lock);
        // If the delete had waited for the queue, it would have returned only after the 120
        // seconds ran out, and heldDone would be true here.
        EXPECT_FALSE(heldDone);
        open = true;
    }
    opened.notify_all();
    // The count behind it ends without a window to deliver to.
    EXPECT_TRUE(platform::waitForRetiredQueues(std::chrono::seconds(120)));
    // Anything the late count may have posted is handled now, with the window already deleted.
    QCoreApplication::processEvents();
    std::lock_guard g(lock);
    EXPECT_TRUE(heldDone);
}

TEST_F(AwardWindowsTest, UsStatesTotalsFilterAndClick)
{
    WinUsStates_Controller w(nullptr, log);
    ASSERT_TRUE(ready(w));
    // K1AA is the one QSO from a US state: 20 m, Massachusetts, confirmed on paper. So the m20
    // total and the overall total are both 1.
    EXPECT_EQ(w.counter().value("m20"), std::optional<qint64>(1));
    EXPECT_EQ(w.counter().value("all"), std::optional<qint64>(1));
    const int ma = 20;  // Massachusetts is line 21 of the list
    EXPECT_EQ(w.rows()[ma].entry, "Massachusetts, MA");
    click(w.tableView(), ma);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, ShowQsosKind::State);
    EXPECT_EQ(shown[0].key, "MA");
    EXPECT_EQ(shown[0].adifs, (QList<qint64>{291, 110, 6}));
    // Header tool tip of a band column carries its total.
    const int m20 = 5;  // entry, 160, 80, 40, 30, 20
    EXPECT_EQ(w.tableView()->model()->headerData(m20, Qt::Horizontal, Qt::ToolTipRole).toString(), "20: 1");

    w.popQsl()->setCurrentIndex(3);  // LoTW: the paper-only QSO drops out
    // setCurrentIndex does not send activated, which a user's choice would, so the slot is called
    // by hand. The box is locked at once and a new count begins, which has to end before the
    // totals are read.
    w.popChanged();
    EXPECT_FALSE(w.popQsl()->isEnabled());
    ASSERT_TRUE(ready(w));
    // The column keeps a total of 0 instead of losing its value.
    EXPECT_EQ(w.counter().value("m20"), std::optional<qint64>(0));
}

TEST_F(AwardWindowsTest, JccCityFilterCountsWithoutNewRequest)
{
    WinJccCounty_Controller w(nullptr, log);
    ASSERT_TRUE(ready(w));
    ASSERT_EQ(w.rows().size(), 2);
    w.popFilter()->setCurrentIndex(2);  // cities (4 digits)
    // Sent by hand, since changing the index in code does not send it. The result is awaited
    // through the status text, which changes from 2 to 1 when the filter has been applied.
    emit w.popFilter()->activated(2);
    ASSERT_TRUE(test::waitUntil([&] { return w.labelStatus()->text() == "Total: 1 Counties"; }));
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(w.rows()[0].entry, "1001");
    // Row 0 now means the first row after filtering, 1001; the six-digit 100105 is gone.
    click(w.tableView(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, ShowQsosKind::Gun);
}

// Rows chosen with the arrow keys show their QSOs as a click does, and
// every choice leaves the list without a selection, so the same row chosen
// again is shown again.
TEST_F(AwardWindowsTest, RowsChosenByKeysShowTheirQsos)
{
    WinPrefix_Controller prefix(nullptr, log);
    WinUsStates_Controller states(nullptr, log);
    // The prefix window shows the end of its loading by enabling the QSL box.
    ASSERT_TRUE(test::waitUntil([&] { return prefix.popQsl()->isEnabled(); }));
    ASSERT_TRUE(ready(states));
    struct Case {
        QTableView *table;
        ShowQsosKind kind;
    };
    for (const Case &c : {Case{prefix.tableView(), ShowQsosKind::Prefix}, Case{states.tableView(), ShowQsosKind::State}}) {
        // Starts the second window from an empty list, so the sizes 1 and 3 hold for both cases.
        shown.clear();
        c.table->setCurrentIndex(c.table->model()->index(0, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(c.table->selectionModel()->selectedRows().isEmpty());
        // Down goes to row 1 and Up back to row 0, so shown holds rows 0, 1, 0. This works because
        // clearing the selection leaves the current index in place, from which the next key moves
        // on.
        for (int key : {Qt::Key_Down, Qt::Key_Up}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(c.table, &press);
            // The clearing of the selection has to be through before the next key arrives, or
            // choosing row 0 again might not count as a change.
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[2].key, shown[0].key);
        EXPECT_NE(shown[1].key, shown[0].key);
        for (const Shown &s : shown)
            EXPECT_EQ(s.kind, c.kind);
        EXPECT_TRUE(c.table->selectionModel()->selectedRows().isEmpty());
    }
}

TEST_F(AwardWindowsTest, PrefixGridAndIotaLists)
{
    WinPrefix_Controller prefix(nullptr, log);
    ASSERT_TRUE(test::waitUntil([&] { return prefix.popQsl()->isEnabled(); }));
    // Four QSOs give three prefixes, since both Japanese ones are JA1.
    EXPECT_EQ(prefix.tableArray().size(), 3);
    EXPECT_EQ(prefix.labelStatus()->text(), "Total: 3 prefixes");
    prefix.popQsl()->setCurrentIndex(3);  // LoTW
    // Filtering works on the loaded list, so the result can be checked without waiting.
    prefix.filterData();
    ASSERT_EQ(prefix.tableArray().size(), 1);
    EXPECT_EQ(prefix.tableArray()[0].prefix, "DL1");

    WinGridSquare_Controller grid(nullptr, log);
    ASSERT_TRUE(test::waitUntil([&] { return grid.popGrid()->isEnabled(); }));
    EXPECT_EQ(grid.labelStatus()->text(), "Total: 3 Squares");
    grid.popGrid()->setCurrentIndex(1);
    grid.popGridChanged();
    // The switch from squares to fields searches again. The text changes before the call returns,
    // and the box stays locked until the answer is in.
    EXPECT_EQ(grid.labelStatus()->text(), "Searching ...");
    ASSERT_TRUE(test::waitUntil([&] { return grid.popGrid()->isEnabled(); }));
    // FN42, JO31 and PM95 lie in three different fields, so the number stays 3 and only the word
    // changes.
    EXPECT_EQ(grid.labelStatus()->text(), "Total: 3 Fields");

    WinIota_Controller iota(nullptr, log);
    ASSERT_TRUE(test::waitUntil([&] { return iota.labelCount()->text().endsWith("entries in the list"); }));
}

TEST_F(AwardWindowsTest, DxccWindowCountsAndRemembersQslKind)
{
    // The leading W.. is the mode summary; W.L is group 5, 20 m, with CW worked and phone
    // confirmed by LoTW.
    const QString worked = QStringLiteral("W.. ... ... ... ... ... W.L ... ... ... ... ... ... ... ...");
    ASSERT_EQ(worked.size(), 59);
    auto provider = [&](DxccListKind kind) {
        QVector<logbook::DxccListEntry> l = {{"K", "United States", "NA", 291, false, worked},
                                             {"Y2", "German DR", "EU", 229, true, QString()}};
        // In the eQSL list the same contact carries an E instead of the L, so a count of 1 under
        // kind 3 can come only from this list.
        if (kind == DxccListKind::Eqsl)
            l[0].infoString = QString(worked).replace('L', 'E');
        return l;
    };
    WinDXCC_List_Controller w(provider);
    EXPECT_EQ(w.totalEntities(), 2);
    // Names and the band summary are shown whole.
    QTableView *list = w.tableList();
    for (int column : {1, 4}) {
        // The width is measured with the font the model hands out for the cell, which may differ
        // from the font of the table.
        const QFontMetrics fm(list->model()->index(0, column).data(Qt::FontRole).value<QFont>());
        for (int row = 0; row < list->model()->rowCount(); ++row)
            EXPECT_GE(list->columnWidth(column), fm.horizontalAdvance(list->model()->index(row, column).data().toString()))
                << column << "/" << row;
    }
    EXPECT_EQ(w.counterArray().rows[10][0], 1);
    EXPECT_EQ(w.summaryLabel(0, false)->text(), "1");  // 20 m is one of the 5 bands
    // Counter rows: the spacers (2, 5, 8) on the plain base colour, the
    // counting rows on the alternate one.
    const QAbstractItemModel *counter = w.tableCounter()->model();
    for (int row = 0; row < 11; ++row) {
        const bool spacer = row == 2 || row == 5 || row == 8;
        EXPECT_EQ(counter->index(row, 1).data(Qt::BackgroundRole).value<QColor>(),
                  w.palette().color(spacer ? QPalette::Base : QPalette::AlternateBase))
            << "row " << row;
        EXPECT_EQ(w.tableCounter()->rowHeight(row), spacer ? 10 : 17) << "row " << row;
    }
    EXPECT_EQ(w.tableList()->rowHeight(0), 17);
    // The eQSL and credit lists arrive after the window is built, so kind 3 is not chosen before
    // they are there.
    ASSERT_TRUE(test::waitUntil([&] { return w.otherListsLoaded(); }));
    w.popQsl()->setCurrentIndex(3);
    w.popQslChanged();
    EXPECT_EQ(w.counterArray().rows[10][0], 1);  // the eQSL list confirms by "E"
    w.popQsl()->setCurrentIndex(1);
    w.popQslChanged();
    // Back on a list with an L, which paper does not accept, so the confirmed count drops to 0.
    EXPECT_EQ(w.counterArray().rows[10][0], 0);  // paper only
    // Ticking the box filters at once, without a call from the test. The entity without a status
    // string disappears, while the total still counts both.
    w.checkNonWorked()->setChecked(true);
    EXPECT_EQ(w.tableCountries().size(), 1);
    EXPECT_EQ(w.totalEntities(), 2);
}

// A switch of logbooks while the eQSL and credit lists of the old one are
// still being read: what the old reading brings late never replaces the new
// logbook's lists.
TEST_F(AwardWindowsTest, DxccListsOfTheOldLogbookArrivingLateAreDropped)
{
    std::mutex m;
    std::condition_variable cv;
    bool firstCreditedStarted = false, release = false;
    int creditedCalls = 0;
    // Atomic, because the provider also runs on pool threads while the test changes it.
    std::atomic<char> current{'A'};
    auto provider = [&](DxccListKind kind) {
        // Read before the wait below, so the held call still answers with "Logbook A" after the
        // test has switched to 'B'. That makes its answer the late one.
        const char logbook = current.load();
        if (kind == DxccListKind::Credited) {
            std::unique_lock lock(m);
            // The mutex guards the counter too. Just the first credit reading is held; the one for
            // the new logbook passes straight through.
            if (++creditedCalls == 1) {
                firstCreditedStarted = true;
                cv.notify_all();
                cv.wait(lock, [&] { return release; });
            }
        }
        const QString name = QStringLiteral("Logbook ") + QChar(logbook);
        const QString worked = QStringLiteral("W.. ... ... ... ... ... W.. ... ... ... ... ... ... ... ...");
        return QVector<logbook::DxccListEntry>{{"K", name, "NA", 291, false, worked}};
    };
    auto releaseFirst = [&] {
        std::lock_guard lock(m);
        release = true;
        cv.notify_all();
    };
    // The old reading is held while the new one runs beside it.
    if (QThreadPool::globalInstance()->maxThreadCount() < 2)
        QThreadPool::globalInstance()->setMaxThreadCount(2);
    {
        WinDXCC_List_Controller w(provider);
        {
            std::unique_lock lock(m);
            // Without this wait the switch could come before the old reading has picked its
            // letter. It would then answer with 'B', and nothing late from 'A' would ever arrive.
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return firstCreditedStarted; }));
        }
        // Has to change before the notification, since the window's new readings ask the provider
        // for the current letter.
        current = 'B';
        platform::NotificationCenter::defaultCenter().post(notif::NewLogfileIsInUse, QVariant());
        const bool loaded = test::waitUntil([&] { return w.otherListsLoaded(); }, 30000);
        // The result was stored first, so that the held thread is released before the assertion
        // can leave the test.
        releaseFirst();
        ASSERT_TRUE(loaded);
        // Let the old reading finish and its answers reach the window.
        QThreadPool::globalInstance()->waitForDone();
        // The answers of pool threads wait as posted events in the window's thread. They must be
        // delivered before the check, or an old list that wrongly replaced the new one would go
        // unnoticed.
        QCoreApplication::sendPostedEvents();
        // Kinds 3 and 4 show the eQSL and the credit list, the two read in the background.
        for (int q : {3, 4}) {
            w.popQsl()->setCurrentIndex(q);
            w.popQslChanged();
            ASSERT_EQ(w.tableCountries().size(), 1);
            EXPECT_EQ(w.tableCountries()[0].name, "Logbook B") << "QSL kind " << q;
        }
    }
    // Releasing twice does no harm. The pool is then emptied, because the provider uses the mutex
    // and flags of this function by reference.
    releaseFirst();
    QThreadPool::globalInstance()->waitForDone();
}

// A switch of logbooks with the eQSL list chosen: while the new logbook's
// eQSL and credit lists are still being read, the window shows nothing of
// the old logbook's lists and their items cannot be chosen.
TEST_F(AwardWindowsTest, DxccEqslListOfTheOldLogbookIsNotShownAfterASwitch)
{
    std::mutex m;
    std::condition_variable cv;
    bool holdB = true;
    std::atomic<char> current{'A'};
    auto provider = [&](DxccListKind kind) {
        const char logbook = current.load();
        // The classic list must never wait here: it is read in the test's own thread, which is
        // also the one that calls release.
        if (kind != DxccListKind::Classic && logbook == 'B') {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return !holdB; });
        }
        const QString name = QStringLiteral("Logbook ") + QChar(logbook);
        QString worked = QStringLiteral("W.. ... ... ... ... ... W.. ... ... ... ... ... ... ... ...");
        // Turns the W of the summary and of 20 m into E, so this list counts as confirmed under
        // kind 3 and the classic one does not.
        if (kind == DxccListKind::Eqsl)
            worked.replace('W', 'E');
        return QVector<logbook::DxccListEntry>{{"K", name, "NA", 291, false, worked}};
    };
    auto release = [&] {
        std::lock_guard lock(m);
        holdB = false;
        cv.notify_all();
    };
    // Gives false as well when the box has another kind of model or no such item; the checks for
    // true at the end rule that out.
    auto itemEnabled = [](QComboBox *box, int index) {
        auto *model = qobject_cast<QStandardItemModel *>(box->model());
        return model && model->item(index) && model->item(index)->isEnabled();
    };
    {
        WinDXCC_List_Controller w(provider);
        ASSERT_TRUE(test::waitUntil([&] { return w.otherListsLoaded(); }));
        w.popQsl()->setCurrentIndex(3);
        w.popQslChanged();
        ASSERT_EQ(w.tableCountries().size(), 1);
        ASSERT_EQ(w.counterArray().rows[10][0], 1);

        current = 'B';
        platform::NotificationCenter::defaultCenter().post(notif::NewLogfileIsInUse, QVariant());
        // The classic list of the new logbook is read on the spot.
        ASSERT_TRUE(test::waitUntil([&] { return !itemEnabled(w.popQsl(), 3); }));
        // Passes for an empty table as well as for one with the new logbook's entity.
        for (const auto &e : w.tableCountries())
            EXPECT_NE(e.name, "Logbook A");
        // The confirmation came from an E in the old eQSL list, so the 1 counted before must be
        // gone.
        EXPECT_EQ(w.counterArray().rows[10][0], 0);
        EXPECT_FALSE(itemEnabled(w.popQsl(), 4));

        release();
        ASSERT_TRUE(test::waitUntil([&] { return w.otherListsLoaded(); }));
        EXPECT_TRUE(itemEnabled(w.popQsl(), 3));
        EXPECT_TRUE(itemEnabled(w.popQsl(), 4));
        ASSERT_EQ(w.tableCountries().size(), 1);
        EXPECT_EQ(w.tableCountries()[0].name, "Logbook B");
        // Only the E of the eQSL list under kind 3 can give this 1, so the user's choice is in
        // force again with the new data.
        EXPECT_EQ(w.counterArray().rows[10][0], 1);
    }
    release();
    QThreadPool::globalInstance()->waitForDone();
}

// Another computer's changes to the synced logbook (told by its replay):
// the open windows count again without being asked.
TEST_F(AwardWindowsTest, OtherComputersChangesAreCountedAgain)
{
    WinPrefix_Controller prefix(nullptr, log);
    WinGridSquare_Controller grid(nullptr, log);
    ASSERT_TRUE(test::waitUntil([&] { return prefix.popQsl()->isEnabled() && grid.popGrid()->isEnabled(); }));
    ASSERT_EQ(prefix.tableArray().size(), 3);
    logbook::QsoClass q;
    q.callsign = "OK1AA";
    q.band = "20m";
    q.mode = "CW";
    // A new prefix and a new square, JO70, so both lists must grow from 3 to 4.
    q.prefix = "OK1";
    q.locator = "JO70";
    q.adif = 503;
    q.cnt = "Eu";
    q.dateTime = QDateTime(QDate(2024, 4, 1), QTime(10, 0), Qt::UTC);
    q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
    // Saving goes through the model the windows share; a result of at least 1 is taken as success.
    ASSERT_GE(log->saveNewQSOtoLog(q), 1);
    platform::NotificationCenter::defaultCenter().post(notif::SyncedStoreDidChange, QVariant(true));
    // Waits for the new number itself. The boxes are already enabled when the notification goes
    // out, so they would not tell whether the second count is over.
    ASSERT_TRUE(test::waitUntil([&] { return prefix.tableArray().size() == 4; }));
    ASSERT_TRUE(test::waitUntil([&] { return grid.labelStatus()->text() == "Total: 4 Squares"; }));
}
