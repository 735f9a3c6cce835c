// A Vermont QSO Party log used as a new operator outside Vermont would:
// made as the new-contest dialog makes it, then an FT8 QSO logged with a
// Vermont grid square. The window sends the own square, the QSO scores 2
// points and a grid credit, the score lines show the power factor, and the
// Cabrillo sheet writes the QSO line. With TAVRIKON_SCREENSHOTS=<folder> it
// leaves pictures of the log and the sheet.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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

class ContestWindowVtqpWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowVtqpWalk() : ContestWindowWalkFixture("vtqp.vexl") {}
};

TEST_F(ContestWindowVtqpWalk, AnFt8GridFromOutsideVermont)
{
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    NewContestForm form;
    form.contest = QStringLiteral("Vermont QSO Party");
    form.call = QStringLiteral("W2ABC");
    form.entityTitle = QStringLiteral("K");
    form.dxccAdif = 291;
    form.continentIndex = 2;
    form.locator = QStringLiteral("FN20XR");
    form.exchangeText = QStringLiteral("NY");
    form.exchangeShown = true;
    const SettingsRows answers{{QStringLiteral("VT-Station"), QStringLiteral("0")},
                               {QStringLiteral("Power_Multi"), QStringLiteral("2.0")}};
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, answers));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - Vermont QSO Party"));

    w->popMode->setCurrentText(QStringLiteral("FT8"));
    w->popBand->setCurrentText(QStringLiteral("17m"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k1vt"));
    QTest::keyClick(w->textCallsign, Qt::Key_Tab);
    QTest::qWait(300);
    w->textNumRx->setFocus();
    w->textNumRx->clear();
    QTest::keyClicks(w->textNumRx, QStringLiteral("FN34"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << qPrintable(refusals.join(u'/'));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();

    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].m2, QStringLiteral("FN34"));
    EXPECT_EQ(stored[0].num1Tx, QStringLiteral("FN20"));
    EXPECT_EQ(stored[0].points1, 2);
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_2->text() == QStringLiteral("= 4 total points  (Power multi: 2.0)"); }))
        << w->labelScoreLine_1->text().toStdString() << " / " << w->labelScoreLine_2->text().toStdString();
    tvk::test::shootWalkPicture(*w, "contest-vtqp-log.png");

    const QStringList qsos = tvk::test::exportCabrilloQsoLines(*w, "contest-vtqp-cabrillo-sheet.png");
    ASSERT_EQ(qsos.size(), 1);
    EXPECT_EQ(qsos[0].mid(11, 4), QStringLiteral("DG 2"));
    EXPECT_EQ(qsos[0].mid(30), QStringLiteral("W2ABC         599 FN20   K1VT          599 FN34"));
    w->close();
}

} // namespace
