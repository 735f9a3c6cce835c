// An ARRL Sweepstakes log used as a new operator would: made as the
// new-contest dialog makes it, one QSO with the whole exchange typed into
// the received field with blanks between its parts, then the exchange
// corrected in the edit sheet to end in a blank. The section is the last
// field and stays after the edit. With TAVRIKON_SCREENSHOTS=<folder> it
// leaves pictures of the log and of the edit sheet.
#include <gtest/gtest.h>

#include <QDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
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
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

class ContestWindowSweepstakesWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowSweepstakesWalk() : ContestWindowWalkFixture("sweepstakes.vexl") {}
    // W1ABC's Sweepstakes log, as the new-contest dialog makes it.
    NewContestResult makeLog()
    {
        NewContestForm form;
        form.contest = QStringLiteral("ARRL Sweepstakes");
        form.call = QStringLiteral("W1ABC");
        form.entityTitle = QStringLiteral("K");
        form.dxccAdif = 291;
        form.continentIndex = 2;
        form.locator = QStringLiteral("FN31PR");
        form.exchangeText = QStringLiteral("A W1ABC 72 CT");
        form.exchangeShown = true;
        return createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    }
};

// While the window asks about a doubtful exchange, a script's save (D-Bus,
// handled in the question's own loop) is refused: one QSO, the one asked about.
TEST_F(ContestWindowSweepstakesWalk, AScriptsSaveDuringTheQuestionIsRefused)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QStringList refusals;
    std::optional<QString> nested;
    w->showAlertSheet = [](const Alert &) {};
    w->showCantLogAlert = [&](const QString &r) { refusals.append(r); };
    w->askDoubtfulExchange = [&] {
        nested = w->saveQSO();
        return true;
    };
    w->show();
    ASSERT_TRUE(makeLog().created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->textCallsign->setText(QStringLiteral("K1XYZ"));
    w->textNumRx->setText(QStringLiteral("A 72 OH 123"));
    EXPECT_EQ(w->saveQSO(), std::nullopt) << qPrintable(refusals.join(u'/'));
    ASSERT_TRUE(nested.has_value());
    EXPECT_FALSE(nested->isEmpty());
    C_LogModel::writeQueue().sync([] {});
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].callsign, QStringLiteral("K1XYZ"));
    // The next save is taken again.
    w->askDoubtfulExchange = [] { return true; };
    w->textCallsign->setText(QStringLiteral("K2XYZ"));
    w->textNumRx->setText(QStringLiteral("A 72 OH 123"));
    EXPECT_EQ(w->saveQSO(), std::nullopt);
    EXPECT_EQ(w->allQSOs().size(), 2);
}

TEST_F(ContestWindowSweepstakesWalk, TheWholeExchangeInOneFieldAndAnEditEndingInABlank)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QStringList refusals;
    int doubtful = 0;
    w->showAlertSheet = [](const Alert &) {};
    w->showCantLogAlert = [&](const QString &r) { refusals.append(r); };
    // "123" is no section: the window asks, the operator logs anyway.
    w->askDoubtfulExchange = [&] {
        ++doubtful;
        return true;
    };
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    const NewContestResult made = makeLog();
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));

    // The exchange to send reads as it goes out, serial first, and the field
    // holds it with a serial of four digits; the fields after it make room.
    ASSERT_EQ(w->textNumTx->text(), QStringLiteral("001 A W1ABC 72 CT"));
    EXPECT_EQ(w->textNumTx->cursorPosition(), 0);
    {
        QStyleOptionFrame option;
        option.initFrom(w->textNumTx);
        const QRect inside = w->textNumTx->style()->subElementRect(QStyle::SE_LineEditContents, &option, w->textNumTx);
        EXPECT_LE(w->textNumTx->fontMetrics().horizontalAdvance(QStringLiteral("1000 A W1ABC 72 CT")), inside.width());
        const QWidget *row[] = {w->textCallsign, w->textRstTx, w->textNumTx, w->textRstRx, w->textNumRx, w->buttonSaveQso};
        for (size_t i = 1; i < std::size(row); ++i)
            EXPECT_LT(row[i - 1]->geometry().right(), row[i]->geometry().left()) << i;
    }

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("k1xyz"));
    QTest::keyClick(w->textCallsign, Qt::Key_Tab);
    QTest::qWait(300);
    w->textNumRx->setFocus();
    w->textNumRx->clear();
    // A blank typed into the field stays there: the whole exchange goes in.
    QTest::keyClicks(w->textNumRx, QStringLiteral("A 72 OH 123"));
    EXPECT_EQ(w->textNumRx->text(), QStringLiteral("A 72 OH 123"));
    QTest::keyClick(w->textNumRx, Qt::Key_Return);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == 1; })) << qPrintable(refusals.join(u'/'));
    EXPECT_GE(doubtful, 1);
    C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].num1Rx, QStringLiteral("A 72 OH 123"));
    EXPECT_EQ(stored[0].pm1, QStringLiteral("123"));  // the last field is the section
    EXPECT_EQ(stored[0].points1, 2);
    EXPECT_EQ(stored[0].num1Tx, QStringLiteral("001"));
    EXPECT_EQ(stored[0].num2Tx, QStringLiteral("A W1ABC 72 CT"));

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-sweepstakes-entry.png")));
    }

    // The edit sheet: the exchange corrected, ending in a blank.
    w->tableLog->selectRow(0);
    w->menuQsoEdit();
    ASSERT_TRUE(w->winEditQso->isVisible());
    w->textEditNumRx->setText(QStringLiteral("123 A 72 CT "));
    if (!folder.isEmpty())
        w->winEditQso->grab().save(QDir(folder).filePath(QStringLiteral("contest-sweepstakes-edit.png")));
    w->buttonEditSave->click();
    ASSERT_FALSE(w->winEditQso->isVisible());
    stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].num1Rx, QStringLiteral("123 A 72 CT"));
    EXPECT_EQ(stored[0].pm1, QStringLiteral("CT"));
    EXPECT_EQ(stored[0].m1, QStringLiteral("CT"));
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("2 QSO points x 1 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-sweepstakes-edited.png")));
    }
    w->close();
}

} // namespace
