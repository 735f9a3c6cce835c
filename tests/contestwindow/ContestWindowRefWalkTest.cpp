// A REF Contest F-side log used as a new operator would: the log made as the
// new-contest dialog makes it, then two French stations on 40 m sending
// their department as "5" and "005". Both score, one department counts.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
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

class ContestWindowRefWalk : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowRefWalk() : ContestWindowWalkFixture("ref.vexl") {}
};

TEST_F(ContestWindowRefWalk, DepartmentFiveTypedTwoWaysCountsOnce)
{
    // Collects the window's refusals. The list must still be empty after both contacts, which
    // shows that neither spelling of the department was turned down.
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), nullptr, &refusals);

    NewContestForm form;
    form.contest = QStringLiteral("REF Contest F-side");
    form.call = QStringLiteral("F6ABC");
    form.entityTitle = QStringLiteral("F");
    form.dxccAdif = 227;
    form.continentIndex = 0;
    form.locator = QStringLiteral("JN18EU");
    form.exchangeText = QStringLiteral("75");
    form.exchangeShown = true;
    // The window is already open when the log file is made, so the wait below also checks that it
    // takes up the new log by itself.
    const NewContestResult made = createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created) << (made.alert ? (made.alert->message + u' ' + made.alert->informative).toStdString() : "");
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->windowTitle(), path + QStringLiteral(" - REF Contest F-side"));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("75"));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    // Two spellings of one department; both have to end up as 05 in the stored contacts.
    const std::pair<const char *, const char *> typed[] = {{"f5aaa", "5"}, {"f8zzz", "005"}};
    for (const auto &[call, department] : typed) {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QString::fromLatin1(call));
        QTest::keyClick(w->textCallsign, Qt::Key_Tab);
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, QString::fromLatin1(department));
        // Return in the received-number field logs the contact, and the next pass starts again in
        // the call field.
        QTest::keyClick(w->textNumRx, Qt::Key_Return);
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'/').toStdString();
    const C_QsoList stored = w->myLog()->getAllQsos().value();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].adif, 227);
    EXPECT_EQ(stored[0].points1, 6);
    // The first contact carries the multiplier in m2. The second has 05 in pm2 but an empty m2, so
    // the department is not counted again.
    EXPECT_EQ(stored[0].m2, QStringLiteral("05"));
    EXPECT_EQ(stored[1].points1, 6);
    EXPECT_EQ(stored[1].pm2, QStringLiteral("05"));
    EXPECT_EQ(stored[1].m2, QString());
    // Two contacts at 6 points make 12, and 5 and 005 together make one multiplier. The label is
    // polled because it need not be current at the moment the contact is saved.
    EXPECT_TRUE(tvk::test::waitUntil(
        [&] { return w->labelScoreLine_1->text() == QStringLiteral("12 QSO points x 1 multipliers"); }))
        << w->labelScoreLine_1->text().toStdString();

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // The pause runs the event loop, so pending painting is done before the picture is taken.
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-ref-window.png")));
    }
    w->close();
}

} // namespace
