// A North American QSO Party log used as a new operator would: made as the
// new-contest dialog makes it for a US station, then "JOE DE" logged from a
// US station. Delaware stays Delaware in the state the window's list shows
// and in the credited state, and the Cabrillo sheet writes the QSO line.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the log and the sheet.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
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
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowNaqpWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowNaqpWalk() : ContestWindowWalkFixture("naqp.vexl") {}
};

TEST_F(ContestWindowNaqpWalk, DelawareStaysDelaware)
{
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    NewContestForm form;
    form.contest = QStringLiteral("North American QSO Party");
    form.call = QStringLiteral("W1ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 2;
    form.locator = QStringLiteral("FN31");
    form.exchangeText = QStringLiteral("BOB CT");
    form.exchangeShown = true;
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - North American QSO Party"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k3de"));
    QTest::keyClick(w->textCallsign, Qt::Key_Tab);
    QTest::qWait(300);
    w->textNumRx->setFocus();
    w->textNumRx->clear();
    QTest::keyClicks(w->textNumRx, QStringLiteral("JOE DE"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << qPrintable(refusals.join(u'/'));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();

    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].m2, QStringLiteral("DE"));
    EXPECT_EQ(stored[0].points1, 1);
    // The window's list carries the state the module gave it.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return !w->allQSOs().isEmpty() && w->allQSOs().first().state == QLatin1String("DE"); }))
        << w->allQSOs().first().state.toStdString();
    EXPECT_EQ(w->myLog()->readPrefsForEntry(QStringLiteral("StateIsInField")), QStringLiteral("2"));
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("1 QSO points x 1 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();
    tvk::test::shootWalkPicture(*w, "contest-naqp-log.png");

    const QStringList qsos = tvk::test::exportCabrilloQsoLines(*w, "contest-naqp-cabrillo-sheet.png");
    ASSERT_EQ(qsos.size(), 1);
    EXPECT_EQ(qsos[0].mid(30), QStringLiteral("W1ABC      BOB             CT  K3DE       JOE             DE  0"));
    w->close();
}

} // namespace
