// The CW engine and its windows as the running program reaches them.
#include "ReachFixture.h"

#include "contestwindow/ui/ContestWindowServices.h"
#include "rig/core/RigServices.h"
#include "rig/keyer/ui/WinCW_Controller.h"
#include "rig/keyer/ui/WinCwEdit_Controller.h"

namespace tvk::test::reach {

// The steps build on one another: the engine set up first feeds the windows opened later, and the
// last block takes it away again.
TEST_F(ReachProgram, CwEngineFollowsTheSettingsAndFeedsItsWindows)
{
    auto &d = platform::UserDefaults::standard();
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The setting is stored before the post because the checks right after it expect the change to
    // be complete when post() returns.
    d.setInteger("CwInterfaceIdx", 3);
    nc.post(notif::CwHasChanged);
    ASSERT_NE(delegate->cwInterface(), nullptr);
    ASSERT_NE(rig::rigServices().cwEngine(), nullptr) << "radios report their keyer speed to it";

    delegate->performMenuAction("menuCwControls", 0);
    auto *keyboard = qobject_cast<rig::keyer::WinCW_Controller *>(delegate->window("winCW"));
    ASSERT_NE(keyboard, nullptr);
    // An engine already exists here, but no speed has been reported yet, so the label still shows
    // its fallback text.
    EXPECT_EQ(keyboard->speedLabel()->text(), "CW interface not available");
    rig::rigServices().cwEngine()->gotNewCwSpeed(24);
    EXPECT_EQ(keyboard->speedLabel()->text(), "CW speed: 24 wpm");
    EXPECT_EQ(contest::ContestWindowServices::shared().cwSpeed(), std::optional<int>(24)) << "the contest window's speed";

    QStringList calls;
    QObject guard;
    nc.addObserver(&guard, notif::SetLogWithQso_2,
                   [&](const QVariant &v) { calls << v.value<logbook::QsoClass>().callsign; });
    // Qt's setText() does not emit editingFinished, so the signal is raised by hand. Comparing the
    // whole list also catches a second notification for the same call.
    keyboard->callField()->setText("DL2ABC");
    emit keyboard->callField()->editingFinished();
    EXPECT_EQ(calls, QStringList{"DL2ABC"});

    delegate->performMenuAction("menuTrcvrEditMemories", 0);
    EXPECT_NE(qobject_cast<rig::keyer::WinCwEdit_Controller *>(delegate->window("winCwEditCtrler")), nullptr);

    // Index 0 must leave no interface or engine, and the shared speed must drop from 24 to empty,
    // not keep the last report.
    d.setInteger("CwInterfaceIdx", 0);
    nc.post(notif::CwHasChanged);
    EXPECT_EQ(delegate->cwInterface(), nullptr);
    EXPECT_EQ(rig::rigServices().cwEngine(), nullptr);
    EXPECT_EQ(contest::ContestWindowServices::shared().cwSpeed(), std::nullopt);
}

} // namespace tvk::test::reach
