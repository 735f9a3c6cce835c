// The Russian World Wide Digital Contest in the contest window, as a new
// user meets it: a German station whose new log was given the exchange
// "MA" is still offered serials, and a CW QSO is refused in red.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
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

// Creates a contest log from a filled-in form and drives the contest window on it through its
// widgets, as an operator at the keyboard would. The test opens the window first, then writes the
// log with the same settings store, waits until the window has loaded it, and only then types a
// callsign. The standard settings and the shared window services outlive one test, so the fixture
// removes its two log keys before and after and puts fresh services back.
class ContestWindowRussianDigital : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
    }
    void TearDown() override
    {
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    ModuleRegistry registry;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ContestWindowRussianDigital, AGermanStationIsOfferedSerialsAndCwIsRefused)
{
    QList<Alert> alerts;
    QStringList refusals;
    auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts, &refusals);
    NewContestForm form = tvk::test::germanContestForm(QStringLiteral("Russian World Wide Digital Contest"));
    form.exchangeText = QStringLiteral("MA");
    form.exchangeShown = true;
    // The call gets the settings and a path but not the window, so the window already open has to
    // take up the new log without being told here.
    const NewContestResult made = createNewContestLogFile(defaults(), dir.filePath(QStringLiteral("rus.vexl")),
                                                          form.contest, newContestRows(form, {}));
    ASSERT_TRUE(made.created);
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));

    // The own entity is German: the two-character exchange does not make the station Russian.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w->textNumTx->text() == QStringLiteral("001"); }))
        << qPrintable(w->textNumTx->text());

    w->popBand->setCurrentText(QStringLiteral("20m"));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    // Band and mode are set before the callsign, so the typed call is judged against CW. No Enter
    // key is sent: typing alone must bring the refusal.
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("ua3abc"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->labelLogInfo->text().isEmpty(); }));
    EXPECT_EQ(w->labelLogInfo->text(), QStringLiteral("*** Mode is not allowed ***"));
    EXPECT_EQ(w->labelLogInfo->palette().color(QPalette::WindowText), contestThemeColour(Colour::Red));
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // The wait runs the event loop, so pending repaints are done before the window is grabbed.
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-rus-digital-cw-refused.png")));
    }
}
