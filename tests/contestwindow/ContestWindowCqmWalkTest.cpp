// A CQ-M International DX Contest log used as a new operator in Germany
// would: the log made as the new-contest dialog makes it, then a French
// station, a Russian call of region 0Q and that call again on 20 m CW. The
// banners announce the new countries, then the dupe; Europe and Asia count
// as one continent, so both QSOs score 2.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the log.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;

namespace {

// Types three QSOs into a real contest window and then checks the stored rows and the score lines.
// The window is opened first, the log file is created while it is open, and the entries follow in
// a loop that waits for each save. Every entry builds on the log left by the ones before it: the
// serial number, the new-country banner and the dupe all depend on their order. The registry, the
// preferences and the log path come from the base fixture.
class ContestWindowCqmWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowCqmWalk() : ContestWindowWalkFixture("cqm.vexl") {}
};

TEST_F(ContestWindowCqmWalk, EuropeanThenRussianRegionThenItsDupe)
{
    // Declared before the window, which is given its address, so it outlives the window. Its texts
    // explain a failed save further down.
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);
    w->activateWindow();
    // Keyboard focus needs an active window; without it the focus changes below would not take
    // effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ-M International DX Contest"));
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    // Nothing here hands the file to the window, which takes up the new log by itself. The enabled
    // save button shows that it is ready for entries.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - CQ-M International DX Contest"));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    struct Entry {
        const char *call;
        const char *typingBanner;  // once the call's country is known
        const char *callBanner;    // after the call field is left
        const char *sentBefore;
    };
    // The third row repeats call, band and mode of the second, which makes it the dupe. It still
    // starts at 003, as each saved QSO moves the number on by one.
    const Entry entries[] = {
        {"f6abc", "*** New country F ***", "*** Needed station ***", "001"},
        {"ua0qab", "*** New country UA0Q ***", "*** Needed station ***", "002"},
        {"ua0qab", "", "*** DUPE station ***", "003"},
    };
    int saved = 0;
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.call);
        EXPECT_EQ(w->textNumTx->text(), QString::fromLatin1(e.sentBefore));
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(e.call));
        // An empty text means that no banner is awaited during typing, as for the dupe, whose
        // country is no longer new.
        if (*e.typingBanner) {
            EXPECT_TRUE(tvk::test::waitUntil(
                [&] { return w->labelLogInfo->text() == QString::fromLatin1(e.typingBanner); }))
                << w->labelLogInfo->text().toStdString();
        }
        // Keeps the event loop running, so that answers to the typing arriving in this time are
        // handled before Tab leaves the field.
        QTest::qWait(200);
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->labelLogInfo->text() == QString::fromLatin1(e.callBanner); }))
            << w->labelLogInfo->text().toStdString();
        w->textNumRx->setFocus();
        // Key clicks add to what the field holds, so anything already in it has to go first.
        w->textNumRx->clear();
        QTest::keyClicks(w->textNumRx, QStringLiteral("012"));
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
        ++saved;
        // The dupe is counted too, as it is saved like the others. A missing save ends the test
        // here, since later numbers and banners would be wrong as well.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return w->allQSOs().size() == saved; })) << qPrintable(refusals.join(u'/'));
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();

    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 3);
    ASSERT_EQ(stored[1].adif, 15) << "the country data places UA0QAB in Asiatic Russia";
    EXPECT_EQ(stored[0].points1, 2);
    EXPECT_EQ(stored[0].m1, QStringLiteral("F"));
    EXPECT_EQ(stored[1].points1, 2) << "Europe and Asia are one continent";
    // The multiplier is the call region, not the country, so another Russian region would be a
    // different text here.
    EXPECT_EQ(stored[1].m1, QStringLiteral("UA0Q"));
    EXPECT_TRUE(stored[2].dupe);
    EXPECT_EQ(stored[2].points1, 0);
    // Points are 2 + 2 + 0 for the dupe, multipliers are F and UA0Q: 4 x 2 gives the 8 below. The
    // second line is read without a wait, so it must be set by the time the first one shows its
    // text.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("4 QSO points x 2 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();
    EXPECT_EQ(w->labelScoreLine_2->text(), QStringLiteral("= 8 total points"));

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(500);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-cqm-window.png")));
    }
    w->close();
}

} // namespace
