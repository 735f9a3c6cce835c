// National contests and a club activity used as a new operator would. ES-OPEN: one call
// logged three times on 80 m, then its times set to 10:00:00, 10:59:59 and
// 11:00:00 in the edit sheet; the clock hour makes the second a dupe and the
// third count again. OK-OM DX from abroad: switching the mode pop-up between
// CW and SSB lays the statistics out anew. Naval Day: "PN 123" logged in CW
// and in SSB on 20 m is a multiplier of each mode's column. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the windows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestStatisticsWindows.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

// Drives the contest window through its own controls and checks what the log and the screen make
// of it. Each test gets a loaded window from openNewLog, sets band and mode in the pop-ups, types
// QSOs and checks that no refusal was collected. Band and mode are set before typing, because the
// QSO is logged under them. Stored QSOs are read straight from the log, while score line and table
// figures are polled with waitUntil, since they may follow later.
class ContestWindowNationalWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowNationalWalk() : ContestWindowWalkFixture("national.vexl") {}

    // The window on a log made as the new-contest dialog makes it.
    std::unique_ptr<C_WInMain_Controller> openNewLog(const QString &contest, QStringList *refusals)
    {
        // The window is open before the log exists and takes up the new file by itself, so
        // contestWindowLoaded has to succeed before a test touches the controls.
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, refusals);
        const NewContestForm form = tvk::test::germanContestForm(contest);
        const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function returning the window. A failure here is recorded and the test runs
        // on.
        EXPECT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return w;
    }

    static void screenshot(C_WInMain_Controller &w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // Runs the event loop for 300 ms so that pending updates are painted before the grab.
        QTest::qWait(300);
        w.grab().save(QDir(folder).filePath(name));
    }

    static QStringList statisticsTitles(const C_WInMain_Controller &w)
    {
        QStringList titles;
        // A column without a header item yields null and is skipped, so positions in the result
        // match column numbers only when every column has a header.
        for (int i = 0; i < w.tableStatistic->columnCount(); ++i)
            if (const QTableWidgetItem *h = w.tableStatistic->horizontalHeaderItem(i))
                titles << h->text();
        return titles;
    }
};

TEST_F(ContestWindowNationalWalk, EsOpenCountsOnceInEachClockHour)
{
    QStringList refusals;
    auto w = openNewLog(QStringLiteral("ES-OPEN HF Championship"), &refusals);
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("80m"));
    // The exchanges become 001, 002 and 003. Repeating the call must not be refused, as the test
    // needs all three QSOs stored.
    for (int i = 0; i < 3; ++i)
        tvk::test::typeContestQso(*w, QStringLiteral("g4abc"), QStringLiteral("00%1").arg(i + 1));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);

    const QDate day(2024, 3, 5);
    // The last two times are one second apart and the first two almost an hour, so a rule based on
    // elapsed time would give the opposite result. Entry i belongs to stored[i], in the order
    // logged.
    const QTime times[] = {QTime(10, 0, 0), QTime(10, 59, 59), QTime(11, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, stored[i].rowid, QDateTime(day, times[i], Qt::UTC)));
    }
    // Read again, because the earlier list still holds the times and dupe flags from before the
    // edits.
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1].dateTime.toUTC().time(), QTime(10, 59, 59));
    EXPECT_FALSE(stored[0].dupe);
    EXPECT_EQ(stored[0].points1, 2);
    EXPECT_TRUE(stored[1].dupe) << "10:59:59 is in the hour of 10:00:00";
    EXPECT_EQ(stored[1].points1, 0);
    EXPECT_FALSE(stored[2].dupe) << "11:00:00 starts a new hour";
    EXPECT_EQ(stored[2].points1, 2);
    // 2 + 0 + 2 points. Only the start of the line is compared, which leaves the multiplier part
    // open.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelScoreLine_1->text().startsWith(QStringLiteral("4 QSO points")); }))
        << w->labelScoreLine_1->text().toStdString();
    screenshot(*w, QStringLiteral("contest-es-open-window.png"));
    w->close();
}

TEST_F(ContestWindowNationalWalk, OkOmDxSideStatisticsFollowTheModePopUp)
{
    QStringList refusals;
    auto w = openNewLog(QStringLiteral("OK-OM DX Contest dx-side"), &refusals);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    tvk::test::typeContestQso(*w, QStringLiteral("ok1abc"), QStringLiteral("APA"));
    tvk::test::typeContestQso(*w, QStringLiteral("g4abc"), QStringLiteral("001"));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    ASSERT_EQ(w->myLog()->getAllQsos().value().size(), 2);
    EXPECT_EQ(statisticsTitles(*w), QStringList({"Band", "Country", "DXCC", "QSOs", "Dupes", "Total"}));
    screenshot(*w, QStringLiteral("contest-ok-om-dx-ssb.png"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    // Checked without waiting: the new columns must be in place when setCurrentText returns.
    EXPECT_EQ(statisticsTitles(*w), QStringList({"Band", "Prefix", "Points", "QSOs", "Dupes", "Total"}));
    // 10 for the OK station and 3 for the English one in SSB, on 20 m.
    EXPECT_TRUE(tvk::test::waitUntil([&] {
        // Column 2 is "Points" in this layout. The row count and the item are tested first, since
        // item() returns null for a cell not yet filled.
        return w->tableStatistic->rowCount() > 3 && w->tableStatistic->item(3, 2)
               && w->tableStatistic->item(3, 2)->text() == QStringLiteral("13");
    }));
    screenshot(*w, QStringLiteral("contest-ok-om-dx-cw.png"));
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    // Index 2 is enough to tell the layouts apart: "DXCC" in SSB, "Points" in CW.
    EXPECT_EQ(statisticsTitles(*w).at(2), QStringLiteral("DXCC"));
    w->close();
}

TEST_F(ContestWindowNationalWalk, NavalDayMultiplierInTheCwAndSsbColumns)
{
    QStringList refusals;
    auto w = openNewLog(QStringLiteral("Naval Day Contest"), &refusals);
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    tvk::test::typeContestQso(*w, QStringLiteral("sp1abc"), QStringLiteral("PN 123"));
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    // A different call with the same exchange, so only the multiplier repeats.
    tvk::test::typeContestQso(*w, QStringLiteral("sp2abc"), QStringLiteral("PN 123"));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].points1, 3);
    EXPECT_FALSE(stored[0].m1.isEmpty()) << "the CW column";
    EXPECT_FALSE(stored[1].m3.isEmpty()) << "the SSB column";
    // The same multiplier value, kept in m1 for the CW QSO and in m3 for the SSB one.
    EXPECT_EQ(stored[1].m3, stored[0].m1);
    // 3 + 3 points; PN 123 counts once per mode, which makes 2 multipliers.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("6 QSO points x 2 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();
    // The statistics count one multiplier on 20 m in each of CW and SSB.
    EXPECT_TRUE(tvk::test::waitUntil([&] {
        return w->tableStatistic->rowCount() > 2 && w->tableStatistic->item(2, 1)
               && w->tableStatistic->item(2, 1)->text() == QStringLiteral("2");
    }));
    w->menuContestMulti(1);
    C_Win_Multi_Controller *cw = w->multiWindow(1);
    ASSERT_TRUE(cw);
    // One multiplier gives one row, and waiting for it ensures row 0 exists before its cell is
    // read.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return cw->model()->rowCount() == 1; }));
    EXPECT_EQ(cw->model()->cellText(0, QStringLiteral("m20")), QStringLiteral("X"));
    screenshot(*w, QStringLiteral("contest-naval-day-window.png"));
    // The screenshot helper takes only the main window, so the folder is looked up again for the
    // multiplier window.
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty())
        cw->grab().save(QDir(folder).filePath(QStringLiteral("contest-naval-day-multipliers-1.png")));
    cw->close();
    w->close();
}

} // namespace
