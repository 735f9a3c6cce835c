// Menu items: every action present, enabled only when its part exists and
// its rule holds; titles; toggles.
#include "AppFakes.h"

#include "app/AreaWiring.h"
#include "app/MenuValidation.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ui/C_WinSelect.h"
#include "app/ui/MainWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tvk;
using app::AppDelegate;
using app::MenuContext;
using app::RadioState;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

// These strings are the lookup keys handed to menuAction, so each must match the menu's spelling
// letter for letter, odd ones included. Names whose items are told apart by a tag stand here once;
// item() then picks tag 1.
const QStringList kAllActions = {
    "menuApplicatiomPreferences", "menuLogNew", "menuLogSaveMoWa", "menuLogShowPrevQsosAction", "menuLogClearQsy",
    "menuCwToggleWinkey", "menuTrxXvtr_1Changed", "menuTrxXvtr_2Changed", "menuTrxRc28", "xFerTrxData",
    "menuWindowMain", "menuWindowNetwork", "menuWindowTerminal", "menuWindoDxSpots", "menuWindowBandMap",
    "menuWindowNewBandmap", "menuWindowWsjtMap", "menuWindowSkimmerMap", "menuWindowMyQsosMap",
    "menuWindowDxMarathon", "menuWindowGrayline", "menuWinDxInGrayline", "menuWindowMap", "menuWindowDxccMap",
    "menuWinSun", "menuWinCalculations", "menuWindowNetatmoWeather", "menuWindowSearch", "menuWindowSearchQsos",
    "menuWindowDxList", "menuWindowCq", "menuWindowItu", "menuWindowPrefixNew", "menuWindowUsStates",
    "menuWindowCounties", "menuWindowDok", "menuWindowJaStates", "menuWindowJaCounties", "menuWindowTpea",
    "menuWindowWAIP", "menuWindowGrids", "menuWindowIota", "menuOnlineShowDxDb", "menuShowClublogDb",
    "menuOnlineLoadCheatDb", "menuContestWindow", "menuContestNew", "menuQslPaperIn", "menuQslLotwIn",
    "menuQslEqslIn", "menuQslCancelEqslLoad", "menuQslSaveAllEqsls", "menuQslCloseAllEqsls", "menuLoadAllData",
    "menuLoadDataLotwUsers", "menuLoadDataEqslUsers", "menuLoadDataAllEqslUsers", "menuLoadDataDxcc",
    "menuLoadDataSCP", "menuLoadDataClJson", "menuLoadDataMasterScp", "menuLoadDataSCP_Custom", "menuTrxReset",
    "menuTrxReset_2", "menuTrxToggleTrx1Cat", "menuTrxToggleTrx2Cat", "menuTrxK3", "menuTrxK4", "menuTrcvrP3",
    "menuTrxIc705", "menuTrxIc7300", "menuTrxIc7610", "menuTrxIc9700", "menuTrxAudio_1", "menuTrxAudio_2",
    "menuTrxSpot2Flex", "menuTrxSpot2Sun", "menuTrcvrEditMemories", "menuTrxAbortTrx", "menuTrxSaveConfig",
    "menuTrxLoadConfig", "menuTrxSaveConfig_2", "menuTrxLoadConfig_2", "menuCwSaveBank", "menuCwLoadBank",
    "menuRttySaveBank", "menuRttyLoadBank", "menuPhoneSaveBank", "menuPhoneLoadBank", "menuCwReset",
    "menuCwControls", "menuWindowMicroHam", "menuCwPlus2", "menuCwMinus2", "menuCwMemory",
    "menuAudioContRecording", "menuAudioFileRecording", "menuAudioNewRouter"};

// Each test gets a freshly launched delegate over empty defaults and an empty journal, so key
// values and journal counts start from nothing. The window pointer is borrowed from the delegate
// and must not be used after TearDown.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes before the delegate is made, so the launch can't pick up settings an
        // earlier test stored. If the launch assertion fails, the test body is skipped but
        // TearDown still runs.
        test::clearDefaults();
        test::journal().clear();
        delegate = std::make_unique<AppDelegate>();
        test::quietDelegate(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        window = delegate->mainWindow();
    }
    void TearDown() override
    {
        // The delegate goes first and the defaults after it, so a value written during its
        // destruction doesn't reach the next test.
        delegate.reset();
        test::clearDefaults();
    }
    // Finds an item by action and tag. A tag of 0 means the caller named none, and is turned into
    // 1 for actions whose items carry numbers.
    QAction *item(const QString &action, quint64 tag = 0) const
    {
        if (action == "xFerTrxData" && tag == 0)
            tag = 1;
        // The match is on part of the name, so it takes in menuTrxLoadConfig_2 as well as
        // menuRttySaveBank. A tag given by the caller is kept: menuCwLoadBank with 3 stays 3.
        if ((action.contains("Config") || action.contains("Bank") || action == "menuCwMemory") && tag == 0)
            tag = 1;
        return window->menuAction(action, tag);
    }
    // Validates first, because tests change defaults or parts and then ask straight away. An
    // action without an item also answers false, so a false result alone doesn't prove that the
    // item exists.
    bool enabled(const QString &action, quint64 tag = 0)
    {
        window->validateMenus();
        QAction *a = item(action, tag);
        return a && a->isEnabled();
    }
    std::unique_ptr<AppDelegate> delegate;
    app::MainWindow *window = nullptr;
};

} // namespace

TEST_F(MenuFixture, EveryActionHasAnItem)
{
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every name without an
    // item.
    for (const QString &action : kAllActions)
        EXPECT_NE(item(action), nullptr) << action.toStdString();
}

TEST_F(MenuFixture, ItemsOfMissingPartsAreDisabled)
{
    // Built here: the logbook file menu, the logging window, the toggles, the banks.
    for (const char *a : {"menuLogNew", "menuWindowMain", "menuLogShowPrevQsosAction", "menuLogClearQsy",
                          "menuCwToggleWinkey", "xFerTrxData", "menuTrxSaveConfig", "menuPhoneLoadBank"})
        EXPECT_TRUE(enabled(a)) << a;
    // Not built yet: windows, downloads, radio and keyer services, the knob.
    for (const char *a : {"menuWindowTerminal", "menuApplicatiomPreferences", "menuLoadAllData", "menuTrxReset",
                          "menuTrxToggleTrx1Cat", "menuCwReset", "menuCwMemory", "menuTrxAbortTrx", "menuTrxRc28",
                          "menuWindowNetwork", "menuWindowNewBandmap", "menuLogSaveMoWa", "menuIcloud",
                          "menuContestAutoCq", "menuLogHideSearchOptions"})
        EXPECT_FALSE(enabled(a)) << a;

    // Parts that arrive enable their items.
    delegate->registerWindow("winDXclusterController", [] { return new test::FakeClusterWindow("c"); });
    // An empty handler is enough, since the item is only validated here and not triggered; being
    // registered is what enables it.
    delegate->registerAction("menuLoadAllData", [](quint64) {});
    test::registerFakeServices(*delegate);
    for (const char *a : {"menuWindowTerminal", "menuLoadAllData", "menuTrxReset", "menuTrxToggleTrx1Cat",
                          "menuCwReset", "menuCwMemory", "menuTrxAbortTrx"})
        EXPECT_TRUE(enabled(a)) << a;
    // The keyer's speed items still need a keyer.
    EXPECT_FALSE(enabled("menuCwPlus2"));
    // The fake services alone left menuCwPlus2 disabled. The interface index is stored before
    // startCW runs, and only after both steps is the item expected to be enabled.
    UserDefaults::standard().setInteger("CwInterfaceIdx", 1);
    delegate->startCW();
    EXPECT_TRUE(enabled("menuCwPlus2"));
}

TEST_F(MenuFixture, TogglesStoreTheirKeys)
{
    auto &d = UserDefaults::standard();
    // Triggering the QAction itself covers the whole path from click to stored key and check mark.
    // From cleared defaults the first trigger gives true, the second false.
    item("menuLogShowPrevQsosAction")->trigger();
    EXPECT_TRUE(d.boolForKey("MenuLogShowPrevQsos"));
    EXPECT_TRUE(item("menuLogShowPrevQsosAction")->isChecked());
    item("menuLogShowPrevQsosAction")->trigger();
    EXPECT_FALSE(d.boolForKey("MenuLogShowPrevQsos"));
    EXPECT_FALSE(item("menuLogShowPrevQsosAction")->isChecked());

    // Copy items: one on switches the other off; off again leaves both off.
    QAction *oneToTwo = item("xFerTrxData", 1), *twoToOne = item("xFerTrxData", 2);
    // Tag 1 goes on, then tag 2 goes on and switches tag 1 off, check mark included. The third
    // trigger turns tag 2 off and must not bring tag 1 back.
    oneToTwo->trigger();
    twoToOne->trigger();
    EXPECT_TRUE(delegate->menuState("menuTrx2ToTrx1"));
    EXPECT_FALSE(delegate->menuState("menuTrx1ToTrx2"));
    EXPECT_FALSE(oneToTwo->isChecked());
    twoToOne->trigger();
    EXPECT_FALSE(delegate->menuState("menuTrx2ToTrx1"));
    EXPECT_FALSE(delegate->menuState("menuTrx1ToTrx2"));

    // The knob item stores the inverse.
    delegate->registerAction("toggleRC28", [](quint64) { test::journal() << "rc28"; });
    const bool before = delegate->menuState("menuTrxRc28");
    // Calls the delegate directly, because trigger() on a disabled QAction does nothing.
    delegate->performMenuAction("menuTrxRc28", 0);
    EXPECT_EQ(delegate->menuState("menuTrxRc28"), !before);
    // With before false, the state becomes true and the key, holding the inverse, becomes false,
    // which equals before. With before true, both turn round.
    EXPECT_EQ(d.boolForKey("!MenuTrxRc28"), before);
    EXPECT_EQ(test::journal().count("rc28"), 1);
}

TEST_F(MenuFixture, TransverterItemFollowsTheManufacturer)
{
    auto &d = UserDefaults::standard();
    EXPECT_FALSE(enabled("menuTrxXvtr_1Changed"));  // no manufacturer yet
    d.setString("TrxManufacturer", "Icom");
    EXPECT_TRUE(enabled("menuTrxXvtr_1Changed"));
    // This works only because the enabled() call above has just validated the item; a disabled
    // action would ignore the trigger and store nothing.
    item("menuTrxXvtr_1Changed")->trigger();
    EXPECT_TRUE(d.boolForKey("MenuTrxXvtr_1"));
    EXPECT_TRUE(item("menuTrxXvtr_1Changed")->isChecked());
    d.setString("TrxManufacturer", "Yaesu");
    EXPECT_FALSE(enabled("menuTrxXvtr_1Changed"));
    // Reads the check mark left by the validation in the line above: a manufacturer that doesn't
    // fit clears the mark but leaves the stored choice for a later change back.
    EXPECT_FALSE(item("menuTrxXvtr_1Changed")->isChecked());
    EXPECT_TRUE(d.boolForKey("MenuTrxXvtr_1"));  // validation does not store
}

// A screen reader reads the items without their menu opening: the text
// follows the switch itself, and a change from the preferences.
TEST_F(MenuFixture, CatItemsNameTheRadioStateAtOnce)
{
    auto &d = UserDefaults::standard();
    // One row per radio: action, stored key, change notification, then the titles with CAT on and
    // off. A title names what the next click does, so CAT on reads "Disable".
    const struct {
        const char *action, *key, *changed, *on, *off;
    } radios[] = {{"menuTrxToggleTrx1Cat", "TrxUseCat", "TrxHasChanged", "Disable TRX #1 CAT", "Enable TRX #1 CAT"},
                  {"menuTrxToggleTrx2Cat", "TrxUseCat_2", "TrxHasChanged_2", "Disable TRX #2 CAT", "Enable TRX #2 CAT"}};
    for (const auto &r : radios) {
        // validateMenus is deliberately absent from this loop: calling it would refresh the titles
        // and hide a switch that fails to update its own text.
        delegate->performMenuAction(r.action, 0);
        EXPECT_TRUE(d.boolForKey(r.key)) << r.action;
        EXPECT_EQ(item(r.action)->text(), QString(r.on));
        delegate->performMenuAction(r.action, 0);
        EXPECT_EQ(item(r.action)->text(), QString(r.off));
        // The second switch left CAT off, so this is a real change made outside the menu. The
        // title is expected to follow once the notification is posted.
        d.setBool(r.key, true);
        NotificationCenter::defaultCenter().post(r.changed);
        EXPECT_EQ(item(r.action)->text(), QString(r.on));
    }
}

TEST_F(MenuFixture, BankItemsShowTheirNames)
{
    UserDefaults::standard().setString("CwBank_MemName_3", "Contest");
    window->validateMenus();
    // Tag 3 takes its title from the key ending in _3. Slot 2 has no stored name and falls back to
    // its number.
    EXPECT_EQ(item("menuCwLoadBank", 3)->text(), "Contest");
    EXPECT_EQ(item("menuCwLoadBank", 2)->text(), "2");
}

TEST(MenuValidation, RulesOfTheTable)
{
    // The rules are checked on a plain context, without a delegate or a window. The same context
    // runs through all the blocks below, so a value set in one still holds in the next and moving
    // a block can change its result.
    MenuContext c;
    RadioState flex;
    flex.exists = true;
    flex.name = "FLEX-6xxx";
    RadioState icom;
    icom.exists = true;
    icom.name = "IC-7300";

    // Spots to FlexRadio with either radio a Flex.
    c.trx1 = flex;
    EXPECT_TRUE(app::validateMenuItem("menuTrxSpot2Flex", 0, c).enabled);
    EXPECT_FALSE(app::validateMenuItem("menuTrxSpot2Sun", 0, c).enabled);

    // The memory editor needs an active radio of the list.
    c.trx1 = icom;
    c.trx2 = icom;
    // Both radios exist and have a listed model, yet neither is active, so the item stays off.
    EXPECT_FALSE(app::validateMenuItem("menuTrcvrEditMemories", 0, c).enabled);
    c.trx2.active = true;
    EXPECT_TRUE(app::validateMenuItem("menuTrcvrEditMemories", 0, c).enabled);
    c.trx2.name = "TS-590";
    EXPECT_FALSE(app::validateMenuItem("menuTrcvrEditMemories", 0, c).enabled);
    // Radio 2 is still active with a model outside the list, so the enabled result can only come
    // from radio 1.
    c.trx1.active = true;  // radio 1 active counts first
    EXPECT_TRUE(app::validateMenuItem("menuTrcvrEditMemories", 0, c).enabled);
    // Pins the length of the model list; adding or dropping a model means changing this number
    // too.
    EXPECT_EQ(app::memoryEditorModels().size(), 31);

    // P3 needs the K3 control on radio 1 and not the KX2.
    c.trx1.fullK3 = true;
    c.trx1.name = "K3";
    EXPECT_TRUE(app::validateMenuItem("menuTrcvrP3", 0, c).enabled);
    // fullK3 stays true, so the name alone turns the P3 item off while the K3 item stays on.
    c.trx1.name = "KX2-Ctrl";
    EXPECT_FALSE(app::validateMenuItem("menuTrcvrP3", 0, c).enabled);
    EXPECT_TRUE(app::validateMenuItem("menuTrxK3", 0, c).enabled);

    // eQSL queue.
    c.eqslImagesQueued = 3;
    auto v = app::validateMenuItem("menuQslCancelEqslLoad", 0, c);
    EXPECT_TRUE(v.enabled);
    // The title is optional. value_or turns a missing one into an empty string, so the comparison
    // fails instead of reading an empty optional.
    EXPECT_EQ(v.title.value_or(QString()), "Cancel Load eQSL Image (3 to go)");
    c.eqslImagesQueued = 0;
    v = app::validateMenuItem("menuQslCancelEqslLoad", 0, c);
    EXPECT_FALSE(v.enabled);
    EXPECT_EQ(v.title.value_or(QString()), "Cancel Load eQSL Image");

    // The preferences window open: CAT and banks wait.
    c.prefsWindowVisible = true;
    EXPECT_FALSE(app::validateMenuItem("menuTrxToggleTrx2Cat", 0, c).enabled);
    EXPECT_FALSE(app::validateMenuItem("menuRttySaveBank", 1, c).enabled);
    // Closed again before the title check, so the steps that follow don't run under the
    // preferences rule.
    c.prefsWindowVisible = false;
    c.trxUseCat2 = true;
    EXPECT_EQ(app::validateMenuItem("menuTrxToggleTrx2Cat", 0, c).title.value_or(QString()), "Disable TRX #2 CAT");

    // A missing part disables whatever the rule says.
    c.featureExists = [](const QString &a) { return a != "menuTrxSpot2Flex"; };
    // By its own rule this radio enables the item, as the first check showed, so the false result
    // comes from featureExists alone.
    c.trx1 = flex;
    EXPECT_FALSE(app::validateMenuItem("menuTrxSpot2Flex", 0, c).enabled);
    EXPECT_TRUE(app::validateMenuItem("menuCwMemory", 1, c).enabled);
}

// "New Contest..." makes one dialog per request; the registry drops it when
// its window closes, so the next request starts from a fresh one. A log
// made there brings up the contest window.
TEST(ContestSelectMenu, OneDialogPerRequestAndTheNewLogOpensTheContestWindow)
{
    // There is no fixture here, so the test clears the defaults itself at both ends. The temporary
    // directory is declared outside the inner block and outlives the delegate that opens a log in
    // it.
    test::clearDefaults();
    QTemporaryDir dir;
    auto &services = contest::ContestSelectServices::shared();
    {
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        delegate->registerWindow(QStringLiteral("win_C_Main"), [] { return new test::FakeContestWindow("contest"); });
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        const QString slot = QStringLiteral("winContestSelectCtrler");

        delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
        // A QPointer becomes null when its dialog is deleted, which the checks after closing rely
        // on; a plain pointer would dangle.
        QPointer<contest::C_WinSelect> first = qobject_cast<contest::C_WinSelect *>(delegate->window(slot));
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(first->isVisible());
        delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
        // While the dialog is still open, a second request leads to the same one.
        EXPECT_EQ(delegate->window(slot), first.data());

        first->close();
        // Deferred deletions wait for an event loop, and none is running here, so they are
        // delivered by hand before the pointer and the registry slot are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(delegate->window(slot), nullptr);

        // A fresh dialog; a new log made there opens in the contest window.
        delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
        QPointer<contest::C_WinSelect> second = qobject_cast<contest::C_WinSelect *>(delegate->window(slot));
        ASSERT_FALSE(second.isNull());
        EXPECT_NE(second.data(), nullptr);
        const QString path = dir.filePath(QStringLiteral("wpx.vexl"));
        // Answers the path question at once instead of showing a file dialog. The path is captured
        // by value because the function sits in the shared services, beyond this block.
        services.chooseSavePath = [path](QWidget *, std::function<void(const QString &)> done) { done(path); };
        second->popContest->setCurrentIndex(second->popContest->findText(QStringLiteral("CQ WPX CW/SSB")));
        second->textCallsign->setText(QStringLiteral("DL1ABC"));
        second->textLocator->setText(QStringLiteral("JO62QM"));
        second->buttonSavePushed();
        // Saving closes the dialog as well, so its deletion is delivered the same way before the
        // null check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(contest::kContestLogFileKey), path);
        QWidget *contestWindow = delegate->window(QStringLiteral("win_C_Main"));
        ASSERT_NE(contestWindow, nullptr);
        EXPECT_TRUE(contestWindow->isVisible());
    }
    // The services object is shared by the whole process; assigning a new one removes the path
    // chooser set above, so later tests don't inherit it.
    services = contest::ContestSelectServices();
    test::clearDefaults();
}
