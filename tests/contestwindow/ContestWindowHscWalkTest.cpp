// An HSC Contest log used as a new operator would: the log made as the
// new-contest dialog makes it, one call logged three times, then its times
// set to 10:00, 11:30 and 13:31 in the edit sheet. The two-hour window
// makes 11:30 the dupe and 13:31 count again; the score follows. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the log.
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
#include "contest/store/ContestStoreTestSupport.h"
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

class ContestWindowHscWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowHscWalk() : ContestWindowWalkFixture("hsc.vexl") {}
};

TEST_F(ContestWindowHscWalk, OneCallAtTenElevenThirtyAndOneThirtyOne)
{
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);

    NewContestForm form = tvk::test::germanContestForm(QStringLiteral("HSC Contest"));
    form.exchangeText = QStringLiteral("1234");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - HSC Contest"));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("1234"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    for (int i = 0; i < 3; ++i) {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("dl1abc"));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, QStringLiteral("5678"));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    ASSERT_EQ(w->allQSOs().size(), 3);
    // Typed a few seconds apart: the two repeats are dupes.
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored[0].dupe);
    EXPECT_TRUE(stored[1].dupe);
    EXPECT_TRUE(stored[2].dupe);

    // The times as the operator corrects them in the edit sheet.
    const QDate day(2024, 3, 5);
    const QTime times[] = {QTime(10, 0), QTime(11, 30), QTime(13, 31)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, stored[i].rowid, QDateTime(day, times[i], Qt::UTC)));
    }
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1].dateTime.toUTC().time(), QTime(11, 30));
    EXPECT_FALSE(stored[0].dupe);
    EXPECT_EQ(stored[0].points1, 5);
    EXPECT_TRUE(stored[1].dupe) << "11:30 is inside the two hours after 10:00";
    EXPECT_EQ(stored[1].points1, 0);
    EXPECT_FALSE(stored[2].dupe) << "13:31 is more than two hours after 11:30";
    EXPECT_EQ(stored[2].points1, 5);
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("10 QSO points x 2 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-hsc-window.png")));
    }
    w->close();
}

} // namespace
