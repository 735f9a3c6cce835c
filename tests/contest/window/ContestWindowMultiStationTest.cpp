// The contest window as the serial-number coordinator of an RSGB IOTA log:
// the module reserves through the window, and as multiplier station the
// number is released when the call field is emptied and reserved again at
// the first character typed, a digit as well as a letter.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "contest/modules/ModuleRegistry.h"
#include "contest/window/ContestOpening.h"
#include "contest/window/NewContestLog.h"
#include "contest/window/ui/C_WInMain_Controller.h"
#include "contest/window/ui/ContestWindowServices.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

class ContestWindowMultiStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        defaults().removeObject(kContestLogFileKey);
        defaults().removeObject(kContestRecentFilesKey);
        registerAllModules(registry);
        path = dir.filePath(QStringLiteral("iota.vexl"));
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    ModuleRegistry registry;
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(ContestWindowMultiStation, TheWindowCoordinatesTheIotaSerials)
{
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    QList<Alert> alerts;
    w->showAlertSheet = [&](const Alert &a) { alerts.append(a); };
    w->show();
    NewContestForm form;
    form.contest = QStringLiteral("RSGB IOTA Contest");
    form.call = QStringLiteral("G3ABC");
    form.entityTitle = QStringLiteral("G");
    form.dxccAdif = 223;
    form.continentIndex = 0;
    ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    std::shared_ptr<Contests> module = w->myContest();
    ASSERT_TRUE(module && module->implements(Op::IsMultiStation));
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(),
                            [](const Alert &a) { return a.message == QStringLiteral("Please note:"); }));

    // The module reserves what it proposes with the window.
    const std::shared_ptr<MultiStationDelegeate> coordinator = module->multiStnDelegate().lock();
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(1));

    // As multiplier station: an emptied call releases the number, a first
    // character (here a digit) reserves it again.
    module->setIsMultiStation(true);
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("K"));
    QTest::keyClick(w->textCallsign, Qt::Key_Backspace);
    EXPECT_FALSE(coordinator->serialNumberIsBlocked(1));
    EXPECT_TRUE(w->textNumTx->text().isEmpty());
    QTest::keyClicks(w->textCallsign, QStringLiteral("9"));
    EXPECT_TRUE(coordinator->serialNumberIsBlocked(1));
    EXPECT_EQ(w->textNumTx->text(), QStringLiteral("001"));
}
