// The Transceiver menu of the running program brings back the full-control
// window of the radio it drives, after the operator closed it.
#include "ReachFixture.h"

#include "rig/icom/ui/IcomWindows.h"

namespace tvk::test::reach {

TEST_F(ReachProgram, TheTransceiverMenuReopensTheClosedIc9700Window)
{
    FakeCivRadio radio;
    ASSERT_NO_FATAL_FAILURE(fullControlOverTcp(radio, FakeCivRadio::Full::IC9700, QStringLiteral("IC-9700-Ctrl")));
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    auto *window = shownWindow<rig::icom::ui::WinIC9700_Full_Controller>();
    ASSERT_NE(window, nullptr);

    // Only the item of the model the radio runs can be chosen.
    EXPECT_TRUE(delegate->validateMenuItem(QStringLiteral("menuTrxIc9700"), 0).enabled);
    for (const char *other : {"menuTrxIc705", "menuTrxIc7300", "menuTrxIc7610", "menuTrxK3", "menuTrxK4"})
        EXPECT_FALSE(delegate->validateMenuItem(QLatin1String(other), 0).enabled) << other;

    window->close();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    delegate->performMenuAction(QStringLiteral("menuTrxIc9700"), 0);
    EXPECT_TRUE(waitUntil([&] { return window->isVisible(); }));

    // Another model on the radio: its item instead.
    platform::UserDefaults::standard().setObject(QStringLiteral("TrxName"), QStringLiteral("IC-7610-Ctrl"));
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    EXPECT_TRUE(waitUntil([&] { return delegate->validateMenuItem(QStringLiteral("menuTrxIc7610"), 0).enabled; }));
    EXPECT_FALSE(delegate->validateMenuItem(QStringLiteral("menuTrxIc9700"), 0).enabled);
    delegate.reset();  // the radio goes after the program
}

} // namespace tvk::test::reach
