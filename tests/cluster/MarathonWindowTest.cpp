// The DX Marathon window over a real logbook file, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>

#include <atomic>
#include <chrono>
#include <future>

#include "cluster/ui/WinDxMarathon_Controller.h"
#include "logbook/DbGate.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "../logbook/LogbookTestSupport.h"
#include "../support/TestSupport.h"

using namespace tvk;
using namespace tvk::cluster;
using logbook::QsoClass;

namespace {

// The time is stored twice, as a QDateTime and as SQL text, both made from the same value so that
// they cannot disagree about the year a QSO belongs to.
QsoClass qso(const QString &call, const QString &dxcc, qint64 adif, const QString &cq, const QString &band,
             const QString &mode, const QString &cnt, const QDateTime &when)
{
    QsoClass q;
    q.callsign = call;
    q.dxcc = dxcc;
    q.adif = adif;
    q.cq = cq;
    q.band = band;
    q.mode = mode;
    q.cnt = cnt;
    q.dateTime = when;
    q.sqlDateTime = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return q;
}

// The index fits the model's present order only. A sort, a recount or a change of the show-all box
// can move the row, so the tests look it up again after each of these.
int rowOf(const MarathonTableModel *m, const QString &grid)
{
    for (int i = 0; i < m->rows().size(); ++i)
        if (m->rows()[i].grid == grid)
            return i;
    return -1;
}

struct MarathonWindowTest : ::testing::Test {
    // Declared before log, because log is built from book.path. Members are destroyed in reverse
    // order, so the fixture's hold on the log model goes before the temporary logbook does.
    test::TempLogbook book;
    std::shared_ptr<logbook::LogModel> log = std::make_shared<logbook::LogModel>(book.path);
    int year = QDate::currentDate().year();
    QStringList shown;

    void SetUp() override
    {
        // The two times sit on the edges of their years, the first second of this one and the last
        // second of the year before last. A count with a wrong year limit or a shift into local
        // time would lose or misplace them.
        const QDateTime thisYear(QDate(year, 1, 1), QTime(0, 0, 0), Qt::UTC);
        const QDateTime lastYear(QDate(year - 2, 12, 31), QTime(23, 59, 59), Qt::UTC);
        QList<QsoClass> qsos = {
            qso("DL1ABC", "DL", 230, "14", "20m", "CW", "Eu", thisYear),
            qso("EA1XX", "EA", -281, "14", "15m", "SSB", "Eu", thisYear.addDays(3)),
            qso("TA1AA", "TA", 390, "20", "40m", "FT8", "Eu", thisYear.addDays(5)),
            qso("TA1BB", "TA", 390, "20", "40m", "CW", "Eu", thisYear.addDays(6)),
            qso("W1AW", "K", 291, "5", "2m", "FM", "NA", thisYear.addDays(7)),
            qso("JA1XX", "JA", 339, "25", "20m", "SSB", "As", lastYear),
        };
        for (auto &q : qsos)
            ASSERT_GE(log->saveNewQSOtoLog(q), 1);
        // The handlers are static and shared by all windows of the class, and they capture this
        // fixture. TearDown has to replace them, or they would point to a destroyed object in the
        // next test.
        WinDxMarathon_Controller::setShowQsosHandlers(
            [this](const QString &p, const QString &y) { shown << "dxcc:" + p + "/" + y; },
            [this](qint64 z, const QString &y) { shown << "cq:" + QString::number(z) + "/" + y; });
    }
    void TearDown() override { WinDxMarathon_Controller::setShowQsosHandlers({}, {}); }

    // ASSERT_TRUE needs a function returning void and on failure leaves only this helper. The
    // calling test then goes on, so a count that did not finish shows up in its later checks as
    // well.
    static void waitCount(WinDxMarathon_Controller &w)
    {
        ASSERT_TRUE(test::waitUntil([&] { return !w.isCounting(); }));
    }
};

} // namespace

TEST_F(MarathonWindowTest, YearsCountAndStatus)
{
    // The constructor starts the first count itself. Its result arrives while waitCount runs, so
    // the searching text and the disabled year menu can be checked before that.
    WinDxMarathon_Controller w(log);
    EXPECT_EQ(w.labelStatus()->text(), "Searching ...");
    EXPECT_FALSE(w.popYear()->isEnabled());
    waitCount(w);
    EXPECT_TRUE(w.popYear()->isEnabled());
    // The list runs without gaps from this year to that of the oldest QSO. Last year is offered
    // although it has no QSO.
    const QStringList years = {QString::number(year), QString::number(year - 1), QString::number(year - 2)};
    ASSERT_EQ(w.popYear()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.popYear()->itemText(i), years[i]);
    EXPECT_EQ(w.popYear()->currentIndex(), 0);

    // DL and TA1*; the invalid EA operation and the 2 m QSO make no country.
    EXPECT_EQ(w.dxModel()->rowCount(), 2);
    EXPECT_GE(rowOf(w.dxModel(), "DL"), 0);
    EXPECT_GE(rowOf(w.dxModel(), "TA1*"), 0);
    EXPECT_EQ(w.cqModel()->rowCount(), 40);
    // The zones are 14 and 20. W1AW on 2 m brings neither its country nor zone 5, and JA1XX
    // belongs to another year.
    EXPECT_EQ(w.labelStatus()->text(), "DX: 2  CQ: 2      Total: 4");

    // Unworked zones are tinted in their zone cell only; tool tips count per column.
    const QModelIndex zone1 = w.cqModel()->index(0, 0);
    EXPECT_TRUE(w.cqModel()->data(zone1, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(w.cqModel()->data(w.cqModel()->index(13, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(w.cqModel()->data(zone1, Qt::ToolTipRole).isValid());
    // The column number is fixed here and in the sorting test, so the identifier is checked first.
    // The tool tip belongs to the column, not to the row: row 0 is the unworked zone 1 and still
    // reports the one zone worked on 20 m.
    const int col20 = 6;
    ASSERT_EQ(w.cqModel()->columns()[col20].id, "m20");
    EXPECT_EQ(w.cqModel()->data(w.cqModel()->index(0, col20), Qt::ToolTipRole).toString(), "20: 1");

    // Index 2 is the year before last. The test calls the change handler itself after setting the
    // index, as it does after setting the show-all box.
    w.popYear()->setCurrentIndex(2);
    w.popYearChanged();
    waitCount(w);
    EXPECT_EQ(w.labelStatus()->text(), "DX: 1  CQ: 1      Total: 2");
    EXPECT_GE(rowOf(w.dxModel(), "JA"), 0);
}

// The year's QSOs are read on the window's queue: with a writer holding the
// logbook, a new count leaves the window answering and arrives once the
// writer lets go (read on the main thread, it would wait for the writer).
TEST_F(MarathonWindowTest, ACountReadsTheLogbookOffTheMainThread)
{
    ASSERT_FALSE(log->usesWal());  // readers wait for a writer
    WinDxMarathon_Controller w(log);
    // The first count must be over before the writer starts, so that the wait further down is for
    // the second count alone.
    waitCount(w);
    auto &gate = logbook::LogModel::gate();
    const auto gateTimeout = gate.timeout();
    // The gate is shared by all log models, so its old timeout is kept and put back at the end.
    // The 120 seconds exceed the writer's 20, so the waiting reader does not give up before the
    // writer does.
    gate.setTimeout(std::chrono::seconds(120));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> writing{false}, writerTimedOut{false};
    // The job holds the logbook until release is set. It refers to two local flags, which must
    // outlive it. The count cannot finish before the writer lets go, so waitCount also keeps this
    // function from returning too early.
    log->writeJobAsync([&writing, &writerTimedOut, released](logbook::sql::Connection &) {
        writing = true;
        writerTimedOut = released.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
    });
    // Without this wait the new count could reach the logbook before the writer, and the test
    // would prove nothing.
    ASSERT_TRUE(test::waitUntil([&] { return writing.load(); }));
    // If this call read the logbook itself, it would block here and release would not be set until
    // the writer gave up after 20 seconds. writerTimedOut would then be true and the check below
    // would fail.
    w.popYearChanged();
    release.set_value();
    waitCount(w);
    gate.setTimeout(gateTimeout);
    EXPECT_FALSE(writerTimedOut);
    EXPECT_EQ(w.labelStatus()->text(), "DX: 2  CQ: 2      Total: 4");
}

TEST_F(MarathonWindowTest, ShowAllThenLess)
{
    WinDxMarathon_Controller w(log);
    waitCount(w);
    w.checkShowAllDx()->setChecked(true);
    w.checkShowAllDxChanged();
    const int all = w.dxModel()->rowCount();
    EXPECT_GT(all, 300);
    for (const char *c : {"4U1V*", "GM/S*", "IG9*", "IT9*", "JW/B*", "TA1*", "DL", "F", "JA"})
        EXPECT_GE(rowOf(w.dxModel(), QLatin1String(c)), 0) << c;
    const int f = rowOf(w.dxModel(), "F");
    EXPECT_TRUE(w.dxModel()->data(w.dxModel()->index(f, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(w.dxModel()->rows()[rowOf(w.dxModel(), "DL")].m20);

    // A new count keeps the show-all state.
    w.popYearChanged();
    waitCount(w);
    EXPECT_EQ(w.dxModel()->rowCount(), all);

    w.checkShowAllDx()->setChecked(false);
    w.checkShowAllDxChanged();
    EXPECT_EQ(w.dxModel()->rowCount(), 2);
}

TEST_F(MarathonWindowTest, RowsShowQsosOrListWaeCalls)
{
    WinDxMarathon_Controller w(log);
    w.show();
    waitCount(w);
    const QString y = QString::number(year);
    w.selectDxRow(rowOf(w.dxModel(), "DL"));
    // Row 13 is zone 14. The handlers receive the country or the zone number, not the row,
    // together with the year chosen in the menu.
    w.selectCqRow(13);
    EXPECT_EQ(shown, (QStringList{"dxcc:DL/" + y, "cq:14/" + y}));
    EXPECT_TRUE(w.tableDx()->selectionModel()->selectedRows().isEmpty());

    // TA1* is a WAE-only country, so the handler is not called. The window opens a message with
    // the calls of the two Turkish QSOs instead.
    w.selectDxRow(rowOf(w.dxModel(), "TA1*"));
    EXPECT_EQ(shown.size(), 2);  // the log is not filtered
    ASSERT_TRUE(w.waeAlert());
    EXPECT_EQ(w.waeAlert()->text(), "Can't show QSOs from WAE:");
    EXPECT_EQ(w.waeAlert()->informativeText(), "TA1AA\nTA1BB");
    w.waeAlert()->close();

    // Out of range or a WAE-only row without QSOs does nothing.
    w.selectDxRow(99);
    w.selectCqRow(-1);
    // IT9* has no QSOs, so it has a row only while all countries are shown.
    w.checkShowAllDx()->setChecked(true);
    w.checkShowAllDxChanged();
    QCoreApplication::processEvents();
    w.selectDxRow(rowOf(w.dxModel(), "IT9*"));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(MarathonWindowTest, SortsByColumnAndClosePostsWindowClosed)
{
    WinDxMarathon_Controller w(log);
    waitCount(w);
    w.tableCq()->sortByColumn(6, Qt::DescendingOrder);  // worked on 20 m first
    const QString first = w.cqModel()->rows().first().grid;
    EXPECT_TRUE(first == "14" || first == "25");
    EXPECT_TRUE(w.cqModel()->rows().first().m20);
    w.popYearChanged();  // a recount keeps the table's order
    waitCount(w);
    EXPECT_TRUE(w.cqModel()->rows().first().m20);

    QObject owner;
    QObject *closed = nullptr;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, notif::WindowClosed, [&](const QVariant &o) { closed = o.value<QObject *>(); });
    w.show();
    w.close();
    // The notification is sent during close() itself, since no events are processed before this
    // check, and it carries the window as its object.
    EXPECT_EQ(closed, &w);
}

// A suite of its own without the fixture, whose SetUp would fill the logbook with QSOs. With no
// first QSO to start from, the year menu holds just the current year.
TEST(MarathonEmptyLogTest, OnlyTheCurrentYear)
{
    test::TempLogbook book;
    WinDxMarathon_Controller w(std::make_shared<logbook::LogModel>(book.path));
    ASSERT_TRUE(test::waitUntil([&] { return !w.isCounting(); }));
    ASSERT_EQ(w.popYear()->count(), 1);
    EXPECT_EQ(w.popYear()->itemText(0), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(w.labelStatus()->text(), "DX: 0  CQ: 0      Total: 0");
}
