// Service controllers rebuilt on their change notifications.
#include "AppFakes.h"

#include "common/Formatters.h"
#include "app/ui/MainWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tvk;
using app::AppDelegate;
using platform::NotificationCenter;
using platform::UserDefaults;
using test::journal;

namespace {

// Each test starts from cleared settings and a launched delegate whose services are fakes that
// write to the shared journal. A test sets defaults, posts a change notification and compares two
// exact lists: the journal for what was done to the services, and posted for what the program
// announced. Both comparisons include the order, so moving a step in a rebuild shows up here.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard defaults and the journal outlive a single test, so both are emptied before
        // the delegate is built.
        test::clearDefaults();
        journal().clear();
        delegate = std::make_unique<AppDelegate>();
        test::quietDelegate(*delegate);
        // The fakes have to be registered before launching, so that a service made during the
        // launch is already a fake one.
        test::registerFakeServices(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        // Observing starts after the launch, so posted holds nothing the launch itself announced.
        // An entry is the name, then a space and the value if there is one: "SwitchPtt 0", but
        // plain "TrxHasChanged".
        for (const QString &n : {notif::SwitchPtt, notif::TrxIsAvailableNotif, notif::TrxIsAvailableNotif_2,
                                 notif::SplitForTrx_1, notif::TrxHasChanged})
            NotificationCenter::defaultCenter().addObserver(&owner, n, [this, n](const QVariant &v) {
                posted << n + (v.isValid() ? " " + v.toString() : QString());
            });
        journal().clear();
    }
    void TearDown() override
    {
        // The delegate goes first, while owner and posted still exist and before the settings are
        // cleared under it.
        delegate.reset();
        test::clearDefaults();
    }
    // Empties both lists, so that they hold the effects of this one notification. The tests read
    // them right after the call, which relies on the observers having run before post returns.
    void post(const QString &name)
    {
        journal().clear();
        posted.clear();
        NotificationCenter::defaultCenter().post(name);
        posted.removeAll(name);  // the notification itself
    }
    std::unique_ptr<AppDelegate> delegate;
    QObject owner;
    QStringList posted;
};

} // namespace

TEST_F(ServicesFixture, RadioOneIsRebuiltOnItsNotification)
{
    auto &d = UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    post(notif::TrxHasChanged);
    // No "TrxIsAvailableNotif -1" is expected in posted here, because a radio object now exists.
    EXPECT_EQ(journal(), (QStringList{"make trx", "trx1 setup", "trx1 active"}));
    EXPECT_EQ(posted, (QStringList{"SwitchPtt 0", "SplitForTrx_1 9999"}));
    EXPECT_TRUE(delegate->trxCtrler()->isActiveTrx());

    // A rebuild always starts on a fresh object.
    post(notif::TrxHasChanged);
    // The old object is terminated and destroyed before the new one is made, so two objects for
    // radio 1 never exist side by side.
    EXPECT_EQ(journal(), (QStringList{"trx1 terminate", "trx1 gone", "make trx", "trx1 setup", "trx1 active"}));

    d.setBool("TrxUseCat", false);
    post(notif::TrxHasChanged);
    EXPECT_EQ(delegate->trxCtrler(), nullptr);
    EXPECT_EQ(posted, (QStringList{"SwitchPtt 0", "TrxIsAvailableNotif -1", "SplitForTrx_1 9999"}));

    // Radio 1 through fldigi is available without CAT.
    d.setBool("UseFldigiForCat", true);
    // TrxUseCat is still false, so no radio is made; the fldigi setting alone keeps
    // "TrxIsAvailableNotif -1" from being posted.
    post(notif::TrxHasChanged);
    EXPECT_EQ(posted, (QStringList{"SwitchPtt 0", "SplitForTrx_1 9999"}));
}

TEST_F(ServicesFixture, WithBothRadiosNeitherIsMadeActive)
{
    auto &d = UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setBool("TrxUseCat_2", true);
    post(notif::TrxHasChanged);
    // Posted directly, since the helper would clear the journal and lose the entries of radio 1.
    // Radio 1 is not made active even though radio 2 has no object yet at that moment: the setting
    // of radio 2 decides, not its object.
    NotificationCenter::defaultCenter().post(notif::TrxHasChanged_2);
    EXPECT_EQ(journal(), (QStringList{"make trx", "trx1 setup", "make trx", "trx2 setup"}));

    // Radio 1 off: radio 2 stays inactive until its own rebuild.
    d.setBool("TrxUseCat", false);
    post(notif::TrxHasChanged);
    EXPECT_FALSE(delegate->trxCtrler_2()->isActiveTrx());
    post(notif::TrxHasChanged_2);
    EXPECT_EQ(journal(), (QStringList{"trx2 terminate", "trx2 gone", "make trx", "trx2 setup", "trx2 active"}));
    EXPECT_TRUE(posted.isEmpty());  // radio 2 posts no PTT or split reset

    d.setBool("TrxUseCat_2", false);
    post(notif::TrxHasChanged_2);
    EXPECT_EQ(posted, QStringList{"TrxIsAvailableNotif_2 -1"});
}

TEST_F(ServicesFixture, MicroHamLivesOnlyWhileAUseIsSet)
{
    auto &d = UserDefaults::standard();
    test::FakeMicroHam *device = nullptr;
    // Replaces the fixture's factory to keep a raw pointer to the fake. The delegate owns the
    // object, so the pointer is good only until the delegate drops it.
    delegate->services().makeMicroHam = [&device] {
        auto m = std::make_unique<test::FakeMicroHam>();
        m->ptt = true;
        device = m.get();
        return m;
    };
    d.setInteger("TrxPttForFldigiIdx", 4);
    post(notif::TrxHasChanged);  // radio 1 is off, the device is made all the same
    ASSERT_NE(delegate->microHAM(), nullptr);
    // The device was made on the radio notification and is dropped on the keyer's, so both lead to
    // the same decision. The fake's ptt flag is cleared first; TrxPttForFldigiIdx still holds 4.
    device->ptt = false;
    d.setInteger("CwInterfaceIdx", 0);
    post(notif::CwHasChanged);
    EXPECT_EQ(delegate->microHAM(), nullptr);
    EXPECT_TRUE(journal().contains("microham terminate"));
}

TEST_F(ServicesFixture, KeyerIsStartedStoppedAndDropped)
{
    auto &d = UserDefaults::standard();
    d.setInteger("CwInterfaceIdx", 3);
    post(notif::CwHasChanged);
    EXPECT_EQ(journal(), (QStringList{"make cw", "cw start"}));
    app::CwKeyer *keyer = delegate->cwInterface();
    // Unlike a radio, an existing keyer is not rebuilt: the same object is started again, without
    // a "make cw" or "cw deInit".
    post(notif::CwHasChanged);
    EXPECT_EQ(journal(), QStringList{"cw start"});
    EXPECT_EQ(delegate->cwInterface(), keyer);
    d.setInteger("CwInterfaceIdx", 0);
    post(notif::CwHasChanged);
    EXPECT_EQ(journal(), QStringList{"cw deInit"});
    EXPECT_EQ(delegate->cwInterface(), nullptr);
}

TEST_F(ServicesFixture, FldigiLinkFollowsItsUses)
{
    auto &d = UserDefaults::standard();
    d.setBool("SendTrxDataToFldigi", true);
    post(notif::FldigiHasChanged);
    EXPECT_EQ(journal(), QStringList{"make fldigi"});
    // The link made for sending data announces -1, while the one made below for UseFldigiForCat
    // announces nothing.
    EXPECT_EQ(posted, QStringList{"TrxIsAvailableNotif -1"});
    post(notif::FldigiHasChanged);  // it stays and reloads its own settings
    EXPECT_TRUE(journal().isEmpty());
    d.setBool("SendTrxDataToFldigi", false);
    post(notif::FldigiHasChanged);
    EXPECT_EQ(journal(), (QStringList{"fldigi clear", "fldigi gone"}));
    EXPECT_EQ(delegate->myFldigi(), nullptr);
    d.setBool("UseFldigiForCat", true);
    post(notif::FldigiHasChanged);
    EXPECT_EQ(journal(), QStringList{"make fldigi"});
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ServicesFixture, CommanderServerIsStoppedAndRestartedNeverReleased)
{
    auto &d = UserDefaults::standard();
    delegate->mainWindow()->setFrequencyText("7.010,5");
    d.setBool("UdbWsjtCat", true);
    post(notif::UdpHasChanged);
    // The server gets its frequency before it starts. The window's text "7.010,5" is read as
    // 7010.5 kHz.
    EXPECT_EQ(journal(), (QStringList{"make server", "server qrg 7010.5", "server start"}));
    app::CommanderServer *server = delegate->dxLabServer();
    d.setBool("UdbWsjtCat", false);
    post(notif::UdpHasChanged);
    EXPECT_EQ(journal(), QStringList{"server stop"});
    EXPECT_EQ(delegate->dxLabServer(), server);
    delegate->mainWindow()->setFrequencyText("14074");
    d.setBool("UdbWsjtCat", true);
    post(notif::UdpHasChanged);
    // Restarting begins with a stop even though the server was already stopped above, and there is
    // no second "make server" because the object was kept.
    EXPECT_EQ(journal(), (QStringList{"server stop", "server qrg 14074.0", "server start"}));
    EXPECT_EQ(delegate->dxLabServer(), server);
}

TEST_F(ServicesFixture, CatToggleRebuildsTheRadioOnce)
{
    auto &d = UserDefaults::standard();
    delegate->performMenuAction("menuTrxToggleTrx1Cat", 0);
    EXPECT_TRUE(d.boolForKey("TrxUseCat"));
    // The menu action both changes the setting and posts the notification. A rebuild done directly
    // and again on that notification would count 2 here.
    EXPECT_EQ(journal().count("make trx"), 1);
    EXPECT_EQ(posted.count("TrxHasChanged"), 1);  // the other observers still hear it
    const auto v = delegate->validateMenuItem("menuTrxToggleTrx1Cat", 0);
    EXPECT_EQ(v.title.value_or(QString()), "Disable TRX #1 CAT");
}

TEST(FrequencyText, ReadAsKHz)
{
    // With two different separators the last one is the decimal sign: "14,074.0" is 14074. A lone
    // separator groups when one to three digits stand before it and exactly three after: "14.085"
    // is 14085, but "3573.125" has four in front and stays 3573.125. A repeated separator groups,
    // as in "1.296.000". Text that is not wholly a number gives 0, not its leading digits.
    const struct {
        const char *text;
        double kHz;
    } cases[] = {{"14,074.0", 14074.0}, {"14.074,0", 14074.0}, {"7.010,5", 7010.5}, {"14074", 14074.0},
                 {"", 0.0},          {"abc", 0.0},          {"1,296,000.1", 1296000.1},
                 // typed decimals keep their value; a lone separator groups only where it can
                 {"14025.35", 14025.35}, {"7074.25", 7074.25}, {"14085,35", 14085.35}, {"3573.125", 3573.125},
                 {"7074.250", 7074.25},  {"14.085", 14085.0},  {"1.840", 1840.0},      {"144.300", 144300.0},
                 {"1.296.000", 1296000.0}, {"14,085.35", 14085.35},
                 // as other locales write the logbook's frequency texts
                 {"14\u202F025,0", 14025.0}, {"14\u00A0025,5", 14025.5}, {"1 296 000,1", 1296000.1},
                 {"14\u2019025.0", 14025.0}, {"14'074.0", 14074.0},
                 {"\u0661\u0664\u066C\u0660\u0662\u0665\u066B\u0660", 14025.0}, {"\u06F7\u06F0\u06F1\u06F0", 7010.0},
                 {"14 abc", 0.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(common::frequencyTextToKHz(c.text), c.kHz) << c.text;
    // Writing and reading back must lose nothing, so the text has to keep all three decimals of
    // 3573.125, not just the single one that 14074.0 gets.
    for (double kHz : {14025.35, 7074.25, 14074.0, 3573.125, 1296000.1})
        EXPECT_DOUBLE_EQ(common::frequencyTextToKHz(common::frequencyKHzToText(kHz)), kHz) << kHz;
    EXPECT_EQ(common::frequencyKHzToText(14074.0), "14,074.0");
    EXPECT_EQ(common::frequencyKHzToText(14085.35), "14,085.35");
}

TEST_F(ServicesFixture, StopTransmittingAndMemoriesGoToTheKeyer)
{
    auto &d = UserDefaults::standard();
    d.setInteger("CwInterfaceIdx", 1);
    post(notif::CwHasChanged);
    QString mode = "CW";
    // The lambda refers to the local variable, so each later assignment to mode is what the
    // delegate reads at the next menu action.
    delegate->logWindowModeText = [&mode] { return mode; };
    journal().clear();
    delegate->performMenuAction("menuCwMemory", 3);
    mode = "RTTY";
    delegate->performMenuAction("menuCwMemory", 4);  // "WkRttyUse" off: nothing
    d.setBool("WkRttyUse", true);
    delegate->performMenuAction("menuCwMemory", 5);
    mode = "PSK31";
    delegate->performMenuAction("menuCwMemory", 6);
    delegate->performMenuAction("menuTrxAbortTrx", 0);
    // Memory 6 is missing because PSK31 is neither CW nor RTTY, even with "WkRttyUse" on. The
    // cancel arrives with PSK31 still set, so stopping does not depend on the mode.
    EXPECT_EQ(journal(), (QStringList{"cw memory 3", "rtty memory 5", "cw cancel"}));
}
