// The IC-7610's window through the running program: the tab of the scope the
// radio shows sends the radio's choice, and follows what the radio reports.
#include "ReachFixture.h"

#include "rig/icom/ui/IcomWindows.h"
#include "support/radio/FakeCivRadio.h"

#include <QPushButton>
#include <QTabBar>

namespace tvk::test::reach {

TEST_F(ReachProgram, TheIc7610ScopeTabChoosesTheScopeTheRadioShows)
{
    FakeCivRadio radio;
    radio.useFullControlProfile(FakeCivRadio::Full::IC7610);
    const quint16 port = radio.serveTcp();
    ASSERT_NE(port, 0);
    radioOverTcp(QStringLiteral("Icom"), QStringLiteral("IC-7610-Ctrl"), port, radio.address);
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);

    auto *window = shownWindow<rig::icom::ui::WinIC7610_Full_Controller>();
    ASSERT_NE(window, nullptr);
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

// A scope window open when the program quits comes back at the next start:
// its state is stored as the radio goes, not later with the window, which
// the ending program no longer deletes.
TEST_F(ReachProgram, TheIc7610ScopeWindowOpenAtQuitIsStoredForTheNextStart)
{
    FakeCivRadio radio;
    radio.useFullControlProfile(FakeCivRadio::Full::IC7610);
    const quint16 port = radio.serveTcp();
    ASSERT_NE(port, 0);
    radioOverTcp(QStringLiteral("Icom"), QStringLiteral("IC-7610-Ctrl"), port, radio.address);
    auto &d = platform::UserDefaults::standard();
    d.setBool(QStringLiteral("IC7610_Sub_ScopeIsOpen"), true);  // left from an earlier run, closed since
    // Windows of an earlier test may still wait for their deletion.
    const QWidgetList before = QApplication::topLevelWidgets();
    const auto fresh = [&](QWidget *top) { return top->isVisible() && !before.contains(top); };
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);

    auto *window = shownWindow<rig::icom::ui::WinIC7610_Full_Controller>(fresh);
    ASSERT_NE(window, nullptr);
    QPushButton *mainScope = nullptr;
    for (auto *b : window->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Main Scope"))
            mainScope = b;
    ASSERT_NE(mainScope, nullptr);
    QWidget *subScope = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (fresh(top) && top->windowTitle() == QStringLiteral("IC-7610 Sub Scope"))
                subScope = top;
        return subScope != nullptr;
    })) << "the sub scope comes back as stored";
    subScope->close();
    mainScope->click();
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (fresh(top) && top->windowTitle() == QStringLiteral("IC-7610 Main Scope"))
                return true;
        return false;
    }));

    // What the program does as it quits; no event is handled after it.
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(d.boolForKey(QStringLiteral("IC7610_Main_ScopeIsOpen")));
    EXPECT_FALSE(d.boolForKey(QStringLiteral("IC7610_Sub_ScopeIsOpen")));
}

} // namespace tvk::test::reach
