// An Idaho QSO Party log used as a new operator would: made as the
// new-contest dialog makes it for an in-state station, then a county-line
// rover logged twice from two counties. The call check shows the dupe
// banner (it compares only what the own station sends), yet both QSOs score.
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

class ContestWindowIdahoWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowIdahoWalk() : ContestWindowWalkFixture("idaho.vexl") {}
};

TEST_F(ContestWindowIdahoWalk, CountyLineRoverLoggedTwiceScoresTwice)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QStringList refusals;
    w->showAlertSheet = [](const Alert &) {};
    w->showCantLogAlert = [&](const QString &r) { refusals.append(r); };
    w->confirmDeletion = [] { return true; };
    // The county list ships with its heading only: the window asks, the operator logs anyway.
    w->askDoubtfulExchange = [] { return true; };
    w->show();
    // Under a real X server the focus moves only in the active window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    NewContestForm form;
    form.contest = QStringLiteral("Idaho QSO Party");
    form.call = QStringLiteral("W7ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 1;
    form.locator = QStringLiteral("DN13SO");
    form.exchangeText = QStringLiteral("ADA");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(
        defaults(), path, form.contest,
        newContestRows(form, {{QStringLiteral("ID-Station"), QStringLiteral("1")}, {QStringLiteral("QRP-Station"), QStringLiteral("0")}}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - Idaho QSO Party"));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("ADA"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    const QString counties[] = {QStringLiteral("BOI"), QStringLiteral("CAN")};
    for (int i = 0; i < 2; ++i) {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("k7xyz"));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        if (i == 1) {
            // Sent the same county before: the call check warns.
            ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text().contains(QStringLiteral("DUPE")); }))
                << w->labelLogInfo->text().toStdString();
            EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** DUPE station ***"));
        }
        QTest::qWait(300);  // a suggestion may arrive; the operator types over it
        w->textNumRx->setFocus();
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, counties[i]);
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == i + 1; })) << qPrintable(refusals.join(u'/'));
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    for (const C_QsoClass &q : stored) {
        EXPECT_FALSE(q.dupe) << q.num1Rx.toStdString();
        EXPECT_EQ(q.points1, 2) << q.num1Rx.toStdString();
    }
    EXPECT_EQ(stored[0].m1, QStringLiteral("BOI"));
    EXPECT_EQ(stored[0].m2, QStringLiteral("ID"));
    EXPECT_EQ(stored[1].m1, QStringLiteral("CAN"));
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("4 QSO points x 3 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-idaho-rover.png")));
    }
    w->close();
}

} // namespace
