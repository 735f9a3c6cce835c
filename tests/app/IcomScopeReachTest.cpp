// The IC-7610's window through the running program: the tab of the scope the
// radio shows sends the radio's choice, and follows what the radio reports.
#include "ReachFixture.h"

#include "cluster/ui/WinDX_Controller.h"
#include "common/MyCommonFucs.h"
#include "rig/icom/ui/IcomWindows.h"

#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace tvk::test::reach {

TEST_F(ReachProgram, TheIc7610ScopeTabChoosesTheScopeTheRadioShows)
{
    FakeCivRadio radio;
    ASSERT_NO_FATAL_FAILURE(fullControlOverTcp(radio, FakeCivRadio::Full::IC7610, QStringLiteral("IC-7610-Ctrl")));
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
    ASSERT_NO_FATAL_FAILURE(fullControlOverTcp(radio, FakeCivRadio::Full::IC7610, QStringLiteral("IC-7610-Ctrl")));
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

// A spot double-clicked in the spot list with a modifier key held reaches the
// receiver it names: Alt the sub receiver (dual watch on for it), Control the main.
TEST_F(ReachProgram, TheIc7610TakesASpotDoubleClickedWithAModifierOnTheReceiverItNames)
{
    FakeCivRadio radio;
    ASSERT_NO_FATAL_FAILURE(fullControlOverTcp(radio, FakeCivRadio::Full::IC7610, QStringLiteral("IC-7610-Ctrl")));
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    ASSERT_NE(shownWindow<rig::icom::ui::WinIC7610_Full_Controller>(), nullptr);
    // The start is over once the poll reads the radio.
    ASSERT_TRUE(waitUntil([&] { return radio.commands.contains(QStringLiteral("07 D2")); }));

    auto *spots = spotListWithOneSpot(*delegate, "JA1ABC", 14025.0);
    ASSERT_NE(spots, nullptr);
    const int qrgColumn = spotColumn("qrg");
    ASSERT_GE(qrgColumn, 0);
    QTableView *table = spots->tableForTag(10);
    ASSERT_NE(table, nullptr);
    QWidget *top = table->window();
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));

    // The operator's double click, through the window system as a real one
    // comes, so that the program reads the keys held from the application.
    const auto doubleClick = [&](Qt::KeyboardModifiers keys) {
        radio.commands.clear();
        const QModelIndex cell = spots->modelForTag(10)->index(0, qrgColumn);
        table->scrollTo(cell);
        const QPoint at = table->viewport()->mapTo(top, table->visualRect(cell).center());
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, keys, at);
    };

    doubleClick(Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return radio.commands.contains(QStringLiteral("25 01 00 50 02 14 00")); }));
    EXPECT_TRUE(radio.commands.contains(QStringLiteral("07 C2 01"))) << "dual watch on for the sub";
    EXPECT_FALSE(radio.commands.contains(QStringLiteral("25 00 00 50 02 14 00")));

    doubleClick(Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return radio.commands.contains(QStringLiteral("25 00 00 50 02 14 00")); }));
    EXPECT_FALSE(radio.commands.contains(QStringLiteral("25 01 00 50 02 14 00")));
    delegate.reset();  // the radio goes after the program
}

} // namespace tvk::test::reach

namespace tvk::test::reach {

// An IC-705 cross-band split fills the entry's downlink band as a satellite
// pair does; once the split is over the band must not stay for the next QSO.
TEST_F(ReachProgram, TheIc705CrossBandSplitLeavesNoDownlinkBandWhenItEnds)
{
    FakeCivRadio radio;
    ASSERT_NO_FATAL_FAILURE(fullControlOverTcp(radio, FakeCivRadio::Full::IC705, QStringLiteral("IC-705-Ctrl")));
    radio.freqB = 7074.0;
    radio.split = true;
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    ASSERT_NE(shownWindow<rig::icom::ui::WinIC705_Full_Controller>(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->popSatRxBand->currentText() == QStringLiteral("20m"); }))
        << "the receive side of the split is the downlink";

    // Twice: the second split must clear as the first did.
    for (int run = 0; run < 2; ++run) {
        radio.split = false;
        ASSERT_TRUE(waitUntil([&] { return w->popSatRxBand->currentIndex() == -1; })) << "run " << run;
        EXPECT_TRUE(waitUntil([&] { return w->labelmBand->text() == QStringLiteral("20m"); }));
        EXPECT_EQ(w->popSatName->currentIndex(), 0) << "the satellite the radio chose is gone: run " << run;
        radio.split = true;
        ASSERT_TRUE(waitUntil([&] { return w->popSatRxBand->currentText() == QStringLiteral("20m"); })) << "run " << run;
        EXPECT_EQ(w->popSatName->currentText(), QStringLiteral("Unknown Satellite"));
    }

    // A satellite the operator chose stays when the split ends.
    w->popSatName->setCurrentIndex(2);
    emit w->popSatName->activated(2);
    radio.split = false;
    ASSERT_TRUE(waitUntil([&] { return w->popSatRxBand->currentIndex() == -1; }));
    EXPECT_EQ(w->popSatName->currentIndex(), 2);
    delegate.reset();  // the radio goes after the program
}

} // namespace tvk::test::reach
