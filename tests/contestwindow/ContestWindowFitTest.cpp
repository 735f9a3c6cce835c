// The contest window of every module on a small screen (1280 x 720): its
// least size leaves room for a title bar, and it takes a size that fits.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

const QSize kSmallScreen(1280, 720);
constexpr int kFrameRoom = 40;  // a window manager's title bar and borders

class ContestWindowFit : public tvk::test::ContestWindowWalkFixture {
protected:
    ContestWindowFit() : ContestWindowWalkFixture("fit.vexl") {}
};

TEST_F(ContestWindowFit, EveryModulesWindowFitsASmallScreenAndResizes)
{
    // The room is 1280 x 680: only the height gives up the 40 pixels of the frame.
    const QSize room(kSmallScreen.width(), kSmallScreen.height() - kFrameRoom);
    // Failures are gathered, not asserted in the loop, so one run names each module that does not
    // fit.
    QStringList failures;
    int n = 0;
    for (const ModuleRow &row : ModuleRegistry::programRows()) {
        NewContestForm form;
        form.contest = row.displayName;
        form.call = QStringLiteral("JA1TKV");
        form.entityTitle = QStringLiteral("JA");
        form.dxccAdif = 339;
        form.continentIndex = 2;
        form.locator = QStringLiteral("PM95VQ");
        // Counted before the log is made, so a module whose log fails still counts in n, and each
        // has its own file: m1.vexl, m2.vexl and so on.
        const QString path = dir.filePath(QStringLiteral("m%1.vexl").arg(++n));
        if (!createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created) {
            failures << row.displayName + QStringLiteral(": no log");
            continue;
        }
        C_WInMain_Controller w(registry, defaults());
        w.showAlertSheet = [](const Alert &) {};
        w.showCantLogAlert = [](const QString &) {};
        w.show();
        // The window is measured only once saving is enabled, the sign used here that the log has
        // opened.
        if (!tvk::test::waitUntil([&] { return w.buttonSaveQso->isEnabled(); })) {
            failures << row.displayName + QStringLiteral(": the log did not open");
            continue;
        }
        // The larger of the set minimum and the layout's hint, taken separately for width and
        // height: 0 x 0 and 900 x 700 give 900 x 700, which fails because 700 is over 680.
        const QSize least = w.minimumSize().expandedTo(w.minimumSizeHint());
        if (least.width() > room.width() || least.height() > room.height())
            failures << QStringLiteral("%1: least size %2x%3").arg(row.displayName).arg(least.width()).arg(least.height());
        w.resize(room);
        QCoreApplication::processEvents();
        // Qt holds a resize to the widget's minimum size, so a window that cannot shrink shows up
        // as larger than asked.
        if (w.width() > room.width() || w.height() > room.height())
            failures << QStringLiteral("%1: resized to %2x%3").arg(row.displayName).arg(w.width()).arg(w.height());
    }
    // Without this, an empty or short module list would pass with no failures.
    EXPECT_GT(n, 100);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " modules:\n" << failures.join('\n').toStdString();
}

} // namespace
