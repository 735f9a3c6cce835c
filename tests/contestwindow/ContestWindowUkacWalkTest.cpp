// An RSGB UKAC log used as a new operator would: the log made as the
// new-contest dialog makes it with the own locator, three QSOs typed on
// 2 m (the third a dupe), the statistics and score lines, then the EDI
// sheet from the Contest menu writes the band's file, which is read back.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of the window and
// its statistics table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/edi/Reg1TestReader.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Edi_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// Gives the base fixture its own file name; registry, defaults(), path and the dir used for the
// EDI file come from the base.
class ContestWindowUkacWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowUkacWalk() : ContestWindowWalkFixture("ukac.vexl") {}
};

TEST_F(ContestWindowUkacWalk, ThreeQsosOnTwoMetresAndTheirEdiFile)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QStringList refusals;
    std::vector<Alert> alerts;
    // These hooks are set before the window is shown, so a message lands in a list instead of
    // waiting for a user. Both questions are answered with yes, which means a doubtful exchange
    // would be logged and must be caught by the checks on the stored QSOs.
    w->showAlertSheet = [&](const Alert &a) { alerts.push_back(a); };
    w->showCantLogAlert = [&](const QString &r) { refusals.append(r); };
    w->confirmDeletion = [] { return true; };
    w->askDoubtfulExchange = [] { return true; };
    w->show();

    NewContestForm form;
    form.contest = QStringLiteral("RSGB UKAC");
    form.call = QStringLiteral("G4ABC");
    form.entityTitle = QStringLiteral("G");
    form.dxccAdif = 223;
    form.continentIndex = 0;
    // The form has no exchange text here. The locator alone feeds the sent exchange, 001 IO91WM,
    // and it is the starting point of the distances that make the points.
    form.locator = QStringLiteral("IO91WM");
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - RSGB UKAC"));
    // This comes after the waits above, because a warning about the log could only be collected
    // once the window had opened it.
    EXPECT_TRUE(alerts.empty()) << "the own locator is set: no warning";

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("2m"));
    // The sent exchange is awaited before the first call is typed, so that the first QSO is saved
    // with serial 001 and the own locator.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->textNumTx->text() == QStringLiteral("001 IO91WM"); }))
        << w->textNumTx->text().toStdString();
    // IO91WM–JO01AA 56.8 km → 57, –IO81AA 272.4 km → 273; the third is G3AA again.
    const std::pair<const char *, const char *> typed[] = {
        {"g3aa", "001 JO01AA"}, {"g4bb", "007 IO81AA"}, {"g3aa", "002 JO01AA"}};
    // The received field is cleared before typing, so that nothing already in it is joined to the
    // typed exchange. The third entry has a new received serial, 002, so it is the repeated call
    // on the same band and mode that makes it a dupe, not an identical exchange.
    for (const auto &[call, rx] : typed) {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(call));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, QString::fromLatin1(rx));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].points1, 57);
    EXPECT_EQ(stored[0].m1, QStringLiteral("JO01"));
    // A started kilometre counts in full: 56.8 gives 57 and 272.4 gives 273, where rounding to the
    // nearest would give 272.
    EXPECT_EQ(stored[1].points1, 273);
    EXPECT_EQ(stored[1].num1Tx, QStringLiteral("002"));
    // A dupe is not refused. It is stored, marked and uses up serial 003, so the sent numbers stay
    // without a gap.
    EXPECT_TRUE(stored[2].dupe);
    EXPECT_EQ(stored[2].num1Tx, QStringLiteral("003"));
    // 57 + 273 = 330; the dupe adds nothing, or the sum would be 387. The two grids are the
    // four-character squares JO01 and IO81.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("330 QSO points + 2 grids"); }))
        << w->labelScoreLine_1->text().toStdString();
    // Each grid is worth 500 points, so 330 + 2 x 500 = 1,330. The label groups the thousands with
    // a comma, while the CToSc header further down has plain 1330.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_2->text() == QStringLiteral("= 1,330 total points"); }))
        << w->labelScoreLine_2->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-ukac-window.png")));
        w->tableStatistic->grab().save(QDir(folder).filePath(QStringLiteral("contest-ukac-statistics.png")));
    }

    // Contest ▸ Export EDI... for 2 m.
    const QString ediPath = dir.filePath(QStringLiteral("ukac-2m.edi"));
    // The hooks must be in place before the sheet saves, since they stand in for the file dialog
    // and the messages. An export alert fails the test but does not stop it, so the later checks
    // still report.
    w->exportHooks.askSavePath = [&] { return ediPath; };
    w->exportHooks.reveal = [](const QString &) {};
    w->exportHooks.showAlert = [](const QString &title, const QString &text) {
        ADD_FAILURE() << title.toStdString() << " " << text.toStdString();
    };
    w->menuContestExportEdi();
    ASSERT_TRUE(w->winEdi);
    // The test does not choose a band: the sheet has to come up with 2m, the band of the logged
    // QSOs.
    EXPECT_EQ(w->winEdi->popBand->currentText(), QStringLiteral("2m"));
    w->winEdi->buttonSavePushed();
    // The wait allows for a file that is written after the button call has returned.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(ediPath); }));
    QFile file(ediPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const tvk::test::Reg1TestFile edi = tvk::test::readReg1Test(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(edi.crlfEverywhere);
    EXPECT_TRUE(edi.endLine);
    EXPECT_EQ(edi.header.value(QStringLiteral("PCall")), QStringLiteral("G4ABC"));
    EXPECT_EQ(edi.header.value(QStringLiteral("PWWLo")), QStringLiteral("IO91WM"));
    // Two QSOs are claimed although the file has three records, because the dupe is left out of
    // the count.
    EXPECT_EQ(edi.header.value(QStringLiteral("CQSOs")), QStringLiteral("2;1"));
    EXPECT_EQ(edi.header.value(QStringLiteral("CQSOP")), QStringLiteral("330"));
    // Two squares at 500 points each give the 1000 that, added to the 330 of CQSOP, make up CToSc.
    EXPECT_EQ(edi.header.value(QStringLiteral("CWWLs")), QStringLiteral("2;500;1"));
    EXPECT_EQ(edi.header.value(QStringLiteral("CToSc")), QStringLiteral("1330"));
    ASSERT_EQ(edi.records.size(), 3);
    // Counted from zero, field 14 is the duplicate mark at the end of a QSO record. The dupe keeps
    // its line in the file, only without a claim.
    EXPECT_EQ(edi.records[2].value(14), QStringLiteral("D"));
    w->close();
}

} // namespace
