// Two locator contests used as a new operator would, each log made as the
// new-contest dialog makes it. An ARRL January VHF rover logs one station
// from FN31 and again from FN32: the score line shows the extra grid and the
// Cabrillo sheet writes both QSOs with their band words. A Moon contest log
// takes a QSO with a place name of two words, and the summary export fills
// the shipped sheet. With TAVRIKON_SCREENSHOTS=<folder> it leaves pictures
// of the window, the Cabrillo sheet and the summary.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "contest/engine/RuleParts.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_Cabrillo_Controller.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

// A file that cannot be opened gives an empty string, so the failure shows up in the caller's
// content checks. The file is opened without text mode, which keeps the CRLF line ends that the
// Cabrillo test splits on.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Both tests share these two helpers. The hooks set in openNew capture the fixture and use its
// refusals and nextPath, so the window must not outlive it; as a local of the test body it is
// destroyed first.
class ContestWindowVhfWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowVhfWalk() : ContestWindowWalkFixture("vhf.vexl") {}

    // Returns a shown, active window that has taken up a new log. The checks inside are EXPECT
    // because a fatal ASSERT needs a function returning void; after a failed check the caller
    // still gets the window.
    std::unique_ptr<C_WInMain_Controller> openNew(const QString &contest, const QString &exchange)
    {
        auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
        w->showAlertSheet = [](const Alert &) {};
        w->showCantLogAlert = [this](const QString &r) { refusals << r; };
        w->askDoubtfulExchange = [] { return true; };
        // The path is read when the export asks for it, not when the hook is set. A test therefore
        // has to fill nextPath before it starts the save.
        w->exportHooks.askSavePath = [this] { return nextPath; };
        // Export messages go into the same list as refused QSOs, title and text joined by a bar.
        w->exportHooks.showAlert = [this](const QString &m, const QString &i) { refusals << m + u'|' + i; };
        w->exportHooks.reveal = [](const QString &) {};
        w->show();
        w->activateWindow();
        // Keyboard focus takes effect only in an active window, and logQso moves the focus from
        // field to field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        NewContestForm form;
        form.contest = contest;
        form.call = QStringLiteral("W1VHF");
        form.entityTitle = QStringLiteral("K");
        form.dxccAdif = 291;
        form.continentIndex = 2;
        form.locator = QStringLiteral("FN31PR");
        form.exchangeText = exchange;
        form.exchangeShown = true;
        const NewContestResult made = createNewContestLogFile(defaults(), path, contest, newContestRows(form, {}));
        EXPECT_TRUE(made.created) << (made.alert ? made.alert->message.toStdString() : "");
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
        return w;
    }

    // Types a QSO into the entry line and saves it with Return.
    void logQso(C_WInMain_Controller &w, const QString &band, const QString &mode, const QString &call,
                const QString &sent, const QString &received)
    {
        // Comparing with the count beforehand works for the first QSO as well as for a repeated
        // call, which could not be told apart by its callsign.
        const qsizetype before = w.allQSOs().size();
        w.popMode->setCurrentText(mode);
        w.popBand->setCurrentText(band);
        w.textCallsign->setFocus();
        w.textCallsign->clear();
        QTest::keyClicks(w.textCallsign, call);
        QTest::keyClick(w.textCallsign, Qt::Key_Tab);
        // Leaving the call field gives the window work to do. The wait lets that finish before the
        // sent exchange is set, so that a late update does not replace it.
        QTest::qWait(200);
        w.textNumTx->setText(sent);
        w.textNumRx->setFocus();
        w.textNumRx->clear();
        QTest::keyClicks(w.textNumRx, received);
        QTest::keyClick(w.textNumRx, Qt::Key_Return);
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w.allQSOs().size() == before + 1; }))
            << qPrintable(refusals.join(u'/'));
    }

    QStringList refusals;
    QString nextPath;
};

TEST_F(ContestWindowVhfWalk, ArrlJanuaryRoverFromTwoGridsAndItsCabrillo)
{
    auto w = openNew(QStringLiteral("ARRL January VHF Contest"), QStringLiteral("FN31"));
    logQso(*w, QStringLiteral("2m"), QStringLiteral("SSB"), QStringLiteral("k2aa"), QStringLiteral("FN31"),
           QStringLiteral("FN20"));
    // The rover has moved on: the same station again from the next grid.
    logQso(*w, QStringLiteral("2m"), QStringLiteral("SSB"), QStringLiteral("k2aa"), QStringLiteral("FN32"),
           QStringLiteral("FN20"));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].num1Tx, QStringLiteral("FN32"));
    // Call, band, mode and received grid are all the same as in the first QSO. Only the sent grid
    // differs, and that alone makes this a new QSO and not a dupe.
    EXPECT_FALSE(stored[1].dupe);
    // FN20 was received twice but counts as one multiplier. The 2 extra are the grids sent from,
    // FN31 and FN32, so the score is 2 x (1 + 2) = 6.
    EXPECT_TRUE(tvk::test::waitUntil([&] {
        return w->labelScoreLine_1->text() == QStringLiteral("2 QSO points x (1 multipliers + 2 extra)");
    })) << w->labelScoreLine_1->text().toStdString();
    EXPECT_EQ(w->labelScoreLine_2->text(), QStringLiteral("= 6 total points"));
    tvk::test::shootWalkPicture(*w, "contest-arrl-vhf-rover.png");

    w->menuContestExportCabrillo();
    ASSERT_TRUE(w->winCabrillo);
    // Entered as a rover.
    w->winCabrillo->headerPops[size_t(engine::CabHeader::Contest)]->setCurrentText(QStringLiteral("ARRL-VHF-JAN"));
    // The enum values index the row of header menus and need the cast to do so. In a fixed list
    // setCurrentText does nothing for a text that is not in it, so the CONTEST and
    // CATEGORY-STATION lines are checked in the file below.
    w->winCabrillo->headerPops[size_t(engine::CabHeader::Station)]->setCurrentText(QStringLiteral("ROVER"));
    tvk::test::shootWalkPicture(*w->winCabrillo, "contest-arrl-vhf-cabrillo.png");
    // Set before the save button is pushed, because the save-path hook hands this value to the
    // export.
    nextPath = dir.filePath(QStringLiteral("rover.cbr"));
    w->winCabrillo->buttonSavePushed();
    // The sheet closes once its file is on the disk.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->winCabrillo || !w->winCabrillo->isVisible(); }));
    const QStringList lines = readAll(nextPath).split(QStringLiteral("\r\n"));
    const QStringList qsos = lines.filter(QRegularExpression(QStringLiteral("^QSO: ")));
    ASSERT_EQ(qsos.size(), 2) << lines.join(u'\n').toStdString();
    // The band word 144 stands for 2m and PH for SSB. The frequency is right-aligned in five
    // columns, hence the extra spaces.
    EXPECT_TRUE(qsos[0].startsWith(QStringLiteral("QSO:   144 PH "))) << qsos[0].toStdString();
    // The start and the end of the line are compared separately, since date and time between them
    // come from the clock. The spaces are part of the check: they hold the columns in place.
    EXPECT_TRUE(qsos[0].endsWith(QStringLiteral("W1VHF       FN31           K2AA        FN20"))) << qsos[0].toStdString();
    EXPECT_TRUE(qsos[1].contains(QStringLiteral(" FN32 "))) << qsos[1].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("CALLSIGN: W1VHF")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CONTEST: ARRL-VHF-JAN"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("CATEGORY-STATION: ROVER"))) << lines.join(u'\n').toStdString();
    w->close();
}

TEST_F(ContestWindowVhfWalk, MoonContestQsoAndItsSummarySheet)
{
    // The exchange text holds the locator and the place name together; the window puts the serial
    // in front.
    auto w = openNew(QStringLiteral("MOON Contest"), QStringLiteral("FN31PR West Hartford"));
    // The sent exchange is the serial, then the locator and place name.
    w->popBand->setCurrentText(QStringLiteral("2m"));
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->textNumTx->text() == QStringLiteral("001 FN31PR West Hartford"); }))
        << w->textNumTx->text().toStdString();
    logQso(*w, QStringLiteral("2m"), QStringLiteral("CW"), QStringLiteral("w2aa"),
           QStringLiteral("001 FN31PR West Hartford"), QStringLiteral("005 FN20XR New York"));
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 1);
    // The received text is split at the first two spaces only: 005, then FN20XR, and the rest
    // stays together as the place name, stored in capitals.
    EXPECT_EQ(stored[0].num2Rx, QStringLiteral("FN20XR"));
    EXPECT_EQ(stored[0].num3Rx, QStringLiteral("NEW YORK"));
    EXPECT_EQ(stored[0].locator, QStringLiteral("FN20XR"));
    // The exact distance is not written down here. The limit only makes sure that real kilometres
    // were counted and not a small fixed value; later checks use the stored points.
    EXPECT_GT(stored[0].points1, 100);
    // With a single QSO the total equals its points, so nothing else is added or multiplied.
    EXPECT_TRUE(tvk::test::waitUntil([&] {
        return w->labelScoreLine_2->text() == QStringLiteral("= %1 total points").arg(stored[0].points1);
    })) << w->labelScoreLine_2->text().toStdString();
    tvk::test::shootWalkPicture(*w, "contest-moon-entry.png");

    // The menu is checked as it opens.
    ASSERT_TRUE(w->menuExportSummary);
    // The test never opens the menu, so aboutToShow is emitted by hand to bring the enabled state
    // up to date. An action can also belong to objects other than menus, which the cast skips.
    for (QObject *o : w->menuExportSummary->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(o))
            emit menu->aboutToShow();
    ASSERT_TRUE(w->menuExportSummary->isEnabled());
    nextPath = dir.filePath(QStringLiteral("moon-summary.txt"));
    w->menuContestExportSummary();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return QFile::exists(nextPath); }));
    const QString sheet = readAll(nextPath);
    EXPECT_TRUE(sheet.contains(QStringLiteral("Call sign:             W1VHF"))) << sheet.toStdString();
    // The place name is the part of the own exchange text after the locator, with its capitals and
    // small letters kept.
    EXPECT_TRUE(sheet.contains(QStringLiteral("QTH:                   West Hartford"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("Category:              144 MHz"))) << sheet.toStdString();
    // The points are one more than the whole kilometres, so the distance shown is points - 1: 150
    // points would appear as 149 km.
    EXPECT_TRUE(sheet.contains(QStringLiteral("ODX:                   W2AA, FN20XR, %1 km").arg(stored[0].points1 - 1)))
        << sheet.toStdString();
    // A remaining < would point to a field of the shipped sheet that was not filled. An empty file
    // would pass this check too, so it counts only together with the ones above.
    EXPECT_FALSE(sheet.contains(u'<')) << sheet.toStdString();
    w->close();
}

} // namespace
