// A Texas QSO Party log used as a new operator would: made as the
// new-contest dialog makes it for an in-state rover, then five QSOs sent
// from one county and four from the next. The score shows the rover's
// 1000 bonus points for the county with more than four scoring QSOs.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

class ContestWindowTexasWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowTexasWalk() : ContestWindowWalkFixture("texas.vexl") {}
};

TEST_F(ContestWindowTexasWalk, RoverSeesTheCountyBonus)
{
    // The county list ships with its heading only: the window asks, the operator logs anyway.
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    NewContestForm form;
    form.contest = QStringLiteral("Texas QSO Party");
    form.call = QStringLiteral("W5ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 1;
    form.locator = QStringLiteral("EM10");
    form.exchangeText = QStringLiteral("HARR");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(
        defaults(), path, form.contest,
        newContestRows(form, {{QStringLiteral("TX-Station"), QStringLiteral("1")},
                              {QStringLiteral("IsRoverStn"), QStringLiteral("1")}}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - Texas QSO Party"));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("HARR"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    for (int i = 0; i < 9; ++i) {
        if (i >= 5) {
            // The rover has driven on to Travis county.
            w->textNumTx->setFocus();
            w->textNumTx->clear();
            QTest::keyClicks(w->textNumTx, QStringLiteral("TRAV"));
        }
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("k5a") + QChar(u'a' + i));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        QTest::qWait(300);  // a suggestion may arrive; the operator types over it
        w->textNumRx->setFocus();
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, QStringLiteral("DAL"));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == i + 1; })) << qPrintable(refusals.join(u'/'));
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 9);
    EXPECT_EQ(stored[0].num1Tx, QStringLiteral("HARR"));
    EXPECT_EQ(stored[8].num1Tx, QStringLiteral("TRAV"));
    for (const C_QsoClass &q : stored)
        EXPECT_EQ(q.points1, 3) << q.callsign.toStdString();
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("27 QSO points x 1 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_2->text().startsWith(QStringLiteral("+ 1000 Bonus points = 1")); }))
        << w->labelScoreLine_2->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-texas-rover.png")));
    }
    w->close();
}

} // namespace
