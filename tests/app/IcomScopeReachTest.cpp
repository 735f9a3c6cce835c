// The IC-7610's window through the running program: the tab of the scope the
// radio shows sends the radio's choice, and follows what the radio reports.
#include "ReachFixture.h"

#include "rig/icom/ui/IcomWindows.h"
#include "support/radio/FakeCivRadio.h"

#include <QTabBar>

namespace tvk::test::reach {

TEST_F(ReachProgram, TheIc7610ScopeTabChoosesTheScopeTheRadioShows)
{
    FakeCivRadio radio;
    radio.useFullControlProfile(FakeCivRadio::Full::IC7610);
    const quint16 port = radio.serveTcp();
    ASSERT_NE(port, 0);
    auto &d = platform::UserDefaults::standard();
    const QVariantMap settings{{"TrxUseCat", true},          {"TrxName", "IC-7610-Ctrl"}, {"TrxManufacturer", "Icom"},
                               {"TrxInterfaceIndex", 1},     {"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", port},
                               {"IcomAddress", radio.address}};
    for (auto it = settings.begin(); it != settings.end(); ++it)
        d.setObject(it.key(), it.value());
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);

    rig::icom::ui::WinIC7610_Full_Controller *window = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w7610 = dynamic_cast<rig::icom::ui::WinIC7610_Full_Controller *>(top); w7610 && w7610->isVisible())
                window = w7610;
        return window != nullptr;
    }));
    auto *tab = window->findChild<QTabBar *>(QStringLiteral("tabScopeShown"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitUntil([&] { return radio.commands.contains(QStringLiteral("27 12")); })) << "the poll asks";
    EXPECT_EQ(tab->currentIndex(), 0);

    // The operator picks the sub scope.
    tab->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return radio.scopeShown == 1; }));
    EXPECT_TRUE(radio.commands.contains(QStringLiteral("27 12 01")));

    // On the radio the main scope comes back: the tab follows at the next
    // poll, without sending the choice back.
    radio.scopeShown = 0;
    ASSERT_TRUE(waitUntil([&] { return tab->currentIndex() == 0; }));
    EXPECT_FALSE(radio.commands.contains(QStringLiteral("27 12 00")));
    delegate.reset();  // the radio goes after the program
}

} // namespace tvk::test::reach
