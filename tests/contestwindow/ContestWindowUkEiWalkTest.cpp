// A UK/EI DX Contest log used as a new operator in Scotland would: the log
// made as the new-contest dialog makes it, two European stations logged on
// 40 m, their times set to 02:30 and 05:00 in the edit sheet. The night
// hours double the QSO at 02:30 (8 points) and not the one at 05:00 (4).
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// The base fixture takes the log's file name and supplies registry, defaults() and path, which the
// test uses without setting them up itself.
class ContestWindowUkEiWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowUkEiWalk() : ContestWindowWalkFixture("ukei.vexl") {}
};

TEST_F(ContestWindowUkEiWalk, EuropeansAtHalfPastTwoAndFiveOnFortyMetres)
{
    QStringList refusals;
    // The window is open before the log exists. It writes refused QSOs into refusals through the
    // pointer, so the list is declared first and outlives the window.
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);

    NewContestForm form;
    form.contest = QStringLiteral("UK/EI DX Contest");
    form.call = QStringLiteral("GM4ABC");
    form.entityTitle = QStringLiteral("GM");
    form.dxccAdif = 279;
    form.continentIndex = 0;
    form.locator = QStringLiteral("IO85JW");
    form.exchangeText = QStringLiteral("ED");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    // The new log is never handed to the window by this test. An enabled save button shows that
    // the window has taken it up, and typing before that would have no log to go to.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - UK/EI DX Contest"));
    // Only the end is compared, so whatever stands before the exchange text from the form is left
    // open.
    EXPECT_TRUE(w->textNumTx->text().endsWith(QStringLiteral(" ED"))) << w->textNumTx->text().toStdString();

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    // Tab ends the call entry and Return saves the QSO. The focus is set by hand for both fields,
    // so the loop does not depend on where Tab lands.
    for (const char *call : {"dl1abc", "dl2xyz"}) {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(call));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, QStringLiteral("012"));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    ASSERT_EQ(stored[0].cnt, QStringLiteral("Eu")) << "the country data places DL1ABC in Europe";

    // The QSOs were logged at the time of the test run, so their points until now depend on the
    // clock. Fixed times make the result the same at any hour. They are paired by index: the first
    // QSO gets 02:30, the second 05:00, both marked as UTC so that the machine's time zone cannot
    // move them across the night limit.
    const QDate day(2024, 3, 5);
    const QTime times[] = {QTime(2, 30), QTime(5, 0)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, stored[i].rowid, QDateTime(day, times[i], Qt::UTC)));
    }
    // The list read earlier holds the points from before the edits, so the log is read again. The
    // size is checked once more before indexing.
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].points1, 8) << "02:30 UTC is a night hour";
    EXPECT_EQ(stored[1].points1, 4) << "05:00 UTC is not";
    // 8 + 4 = 12 points. The multiplier count after the x is not compared, and the wait allows for
    // a label that is refreshed after the edit.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text().startsWith(QStringLiteral("12 QSO points x ")); }))
        << w->labelScoreLine_1->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    // An unset variable reads as an empty string and skips the picture. The short wait runs the
    // event loop, so that pending repaints are done before the grab.
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-ukei-window.png")));
    }
    w->close();
}

} // namespace
