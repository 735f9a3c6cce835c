/*
 * Checks that groups of settings can be saved to numbered banks and loaded back, first on
 * SettingBanks directly and then through the delegate's menu actions. Saving copies the keys of
 * one kind from the standard settings to a suite named after kind and number, and puts the bank's
 * name in the standard settings; loading copies the suite back. The Icom password takes a separate
 * path through the credential store. Suites are shared by the whole program, so the tests keep to
 * separate bank numbers: 100 upwards in the fixture, 6, 7, 999 and 901 to 904 in the delegate
 * tests.
 */
#include "app/AppDelegate.h"
#include "app/SettingBanks.h"
#include "app/ui/MainWindow.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tvk::app;
using tvk::platform::InMemoryCredentialStore;
using tvk::platform::UserDefaults;

namespace {

// Gives each test its own standard settings file and an in-memory credential store, so that only
// the bank suites are shared with other tests.
struct BanksFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> standard = UserDefaults::atPath(dir.filePath("standard.conf"));
    InMemoryCredentialStore credentials;
    // Built from the two members above and so declared after them. The settings file lies in dir,
    // which comes first and is therefore removed last.
    SettingBanks banks{*standard, credentials};
    quint64 bank = 0;

    void SetUp() override
    {
        // Suites are program-wide files: each test uses banks of its own.
        static quint64 next = 100;
        // The counter is static and runs on across fixture objects: the first test gets 100, the
        // next 101, also when the tests are repeated in one process.
        bank = next++;
    }
    // Stands in for the name question. No value means the question was cancelled, while an empty
    // string is a real answer that still saves.
    static SettingBanks::NamePrompt answer(std::optional<QString> a)
    {
        return [a](const QString &) { return a; };
    }
};

} // namespace

TEST_F(BanksFixture, SaveWithEmptyNameStoresTheBankNumber)
{
    standard->setInteger("TrxUseCat", 2);
    // An empty answer is replaced by the number, so bank 100 is named "100" and a saved bank is
    // never left without a name.
    ASSERT_TRUE(banks.save(BankKind::Trx1, bank, answer(QString())));
    EXPECT_EQ(standard->stringForKey(bankNameKey(BankKind::Trx1, bank)), QString::number(bank));
    EXPECT_EQ(UserDefaults::suite(bankSuiteName(BankKind::Trx1, bank))->integerForKey("TrxUseCat"), 2);
}

TEST_F(BanksFixture, CancelLeavesBankAndNameUntouched)
{
    standard->setString(bankNameKey(BankKind::Cw, bank), "old");
    standard->setString("CwMemory_1110", "CQ TEST");
    // CwMemory_1110 was set so that there is something to copy; an empty suite afterwards shows
    // that the question is settled before the first key is written.
    EXPECT_FALSE(banks.save(BankKind::Cw, bank, answer(std::nullopt)));
    EXPECT_EQ(standard->stringForKey(bankNameKey(BankKind::Cw, bank)), "old");
    EXPECT_TRUE(UserDefaults::suite(bankSuiteName(BankKind::Cw, bank))->storedKeys().isEmpty());
}

TEST_F(BanksFixture, RadioRoundTripFollowsTheCopyRules)
{
    standard->setInteger("TrxUseCat", 1);
    standard->setBool("MenuTrxXvtr_1", true);
    standard->setDouble("XvtrOffset", 116000.0);
    standard->setString("TrxSerialPort", "/dev/ttyUSB0");
    standard->setBool("TrxCmdrStart", true);
    ASSERT_TRUE(banks.save(BankKind::Trx1, bank, answer("Contest")));
    auto suite = UserDefaults::suite(bankSuiteName(BankKind::Trx1, bank));
    EXPECT_EQ(suite->stringForKey("TrxSerialBaudRate"), "9600");  // missing baud rate is written as 9600
    EXPECT_EQ(suite->objectForKey("TrxCmdrStart").toInt(), 1);      // Boolean written as integer
    EXPECT_FALSE(suite->hasStoredValue("TrxName"));                 // absent text not written

    // Changes the settings after saving, so that the values checked below can only come from the
    // bank. TrxName was absent when the bank was saved, so loading must leave the text set here
    // alone: a load merges into the settings and does not clear them first.
    standard->setInteger("TrxUseCat", 0);
    standard->setBool("MenuTrxXvtr_1", false);
    standard->setString("TrxName", "keep me");
    ASSERT_TRUE(banks.load(BankKind::Trx1, bank));
    EXPECT_EQ(standard->integerForKey("TrxUseCat"), 1);
    EXPECT_TRUE(standard->boolForKey("MenuTrxXvtr_1"));
    EXPECT_DOUBLE_EQ(standard->doubleForKey("XvtrOffset"), 116000.0);
    EXPECT_EQ(standard->stringForKey("TrxName"), "keep me");
    EXPECT_EQ(standard->stringForKey("TrxSerialPort"), "/dev/ttyUSB0");
}

TEST_F(BanksFixture, LoadingANeverSavedBankChangesNothing)
{
    standard->setInteger("TrxUseCat", 3);
    // Loading must not treat missing keys as zeros, or TrxUseCat would fall from 3 to 0. The 9600
    // default belongs to saving and must not appear here either.
    EXPECT_FALSE(banks.load(BankKind::Trx1, bank));
    EXPECT_EQ(standard->integerForKey("TrxUseCat"), 3);
    EXPECT_FALSE(standard->hasStoredValue("TrxSerialBaudRate"));
}

TEST_F(BanksFixture, RadioTwoKeysNeverTouchRadioOne)
{
    standard->setString("BT_Devicename_TRX2", "IC-705");
    standard->setBool("MenuTrxXvtr_2", true);
    standard->setString("TrxName_2", "second");
    ASSERT_TRUE(banks.save(BankKind::Trx2, bank, answer("x")));
    // Set after the save, so loading bank kind Trx2 has to restore "second" over "changed" while
    // leaving "first" as it is.
    standard->setString("TrxName", "first");
    standard->setString("TrxName_2", "changed");
    ASSERT_TRUE(banks.load(BankKind::Trx2, bank));
    EXPECT_EQ(standard->stringForKey("TrxName_2"), "second");
    EXPECT_EQ(standard->stringForKey("TrxName"), "first");
    EXPECT_FALSE(standard->hasStoredValue("TrxUseCat"));
    const auto keys = bankKeys(BankKind::Trx2);
    // The Bluetooth key is the one exception: it ends in "TRX2" without the underscore before the
    // digit, so the suffix test alone would refuse it.
    for (const auto &k : keys)
        EXPECT_TRUE(k.key.endsWith("_2") || k.key == "BT_Devicename_TRX2") << k.key.toStdString();
}

TEST(BankKeys, MemoryBanksHoldExactlyTheirKeys)
{
    auto names = [](BankKind k) {
        QStringList out;
        for (const auto &b : bankKeys(k))
            out << b.key;
        return out;
    };
    // The whole list is compared, so an added, missing or reordered key fails.
    EXPECT_EQ(names(BankKind::Cw),
              (QStringList{"CwMemory_1110", "CwMemory_1111", "CwMemory_1112", "CwMemory_1113", "CwMemory_1114",
                           "CwMemoryButton_1120", "CwMemoryButton_1121", "CwMemoryButton_1122",
                           "CwMemoryButton_1123", "CwMemoryButton_1124"}));
    EXPECT_EQ(names(BankKind::Rtty).first(), "RttyMemory_1150");
    EXPECT_EQ(names(BankKind::Rtty).last(), "RttyMemoryButton_1164");
    EXPECT_EQ(names(BankKind::Phone),
              (QStringList{"AudioMemory_1", "AudioMemory_2", "AudioMemory_3", "AudioMemory_4", "AudioMemory_5",
                           "AudioMemory_6", "AudioMemory_7", "AudioMemory_8"}));
    EXPECT_EQ(bankKeys(BankKind::Trx1).size(), 34);
    // Saved banks are found again by these texts, so changing either format would cut users off
    // from the banks they already have.
    EXPECT_EQ(bankSuiteName(BankKind::Trx2, 4), "TRX#2_Setup_4");
    EXPECT_EQ(bankNameKey(BankKind::Phone, 2), "PhoneBank_MemName_2");
}

TEST_F(BanksFixture, IcomPasswordTravelsThroughTheCredentialStoreOnly)
{
    const QString secret = QStringLiteral("s3cr3t-Passw0rd");
    credentials.writePassword("IcomServer", "TrxIcomServerPassword", secret);
    standard->setString("TrxIcomServerUserName", "op");
    ASSERT_TRUE(banks.save(BankKind::Trx1, bank, answer("net")));
    // Settings may still be waiting to be written; without this the scan below could read files
    // that do not yet hold what the save produced.
    UserDefaults::waitForAllWrites();

    // No settings file anywhere holds the secret.
    QDirIterator it(tvk::platform::settingsFolder(), QDir::Files, QDirIterator::Subdirectories);
    // The fixture's own settings file lies in a temporary folder, so it is added by name to the
    // files found in the settings folder.
    QStringList files{standard->filePath()};
    while (it.hasNext())
        files << it.next();
    for (const QString &f : files) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << f.toStdString();
    }

    // Overwrites the current password, so getting the first one back proves that the save kept a
    // copy for the bank in the credential store.
    credentials.writePassword("IcomServer", "TrxIcomServerPassword", "other");
    ASSERT_TRUE(banks.load(BankKind::Trx1, bank));
    EXPECT_EQ(credentials.readPassword("IcomServer", "TrxIcomServerPassword"), secret);
}

TEST_F(BanksFixture, LegacyPasswordInASuiteIsStillRead)
{
    auto suite = UserDefaults::suite(bankSuiteName(BankKind::Trx1, bank));
    suite->setString("TrxIcomServerPassword", "legacy");
    suite->synchronize();
    // Nothing was saved through SettingBanks here: a single stored key, without a bank name, is
    // enough for the suite to count as a saved bank. The load moves the password on into the
    // credential store.
    ASSERT_TRUE(banks.load(BankKind::Trx1, bank));
    EXPECT_EQ(credentials.readPassword("IcomServer", "TrxIcomServerPassword"), QString("legacy"));
}

TEST(AppDelegate, StartsWithNothingAndLoadsBanksThroughTheMenuState)
{
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_NE(delegate.mainWindow(), nullptr);
    EXPECT_TRUE(delegate.mainWindow()->isVisible());

    int cwChanged = 0;
    QObject owner;
    tvk::platform::NotificationCenter::defaultCenter().addObserver(&owner, tvk::notif::Cw2HasChanged,
                                                                   [&](const QVariant &) { ++cwChanged; });
    delegate.loadCwCfg(999);  // never saved: memories stay, the CW window is still told
    EXPECT_EQ(cwChanged, 1);

    auto &defaults = UserDefaults::standard();
    // Answers the name question in code, so that saveTrxCfg does not wait on a dialog.
    delegate.namePrompt = [](const QString &) { return std::optional<QString>("Xvtr"); };
    defaults.setBool("MenuTrxXvtr_1", true);
    delegate.saveTrxCfg(7);
    defaults.setBool("MenuTrxXvtr_1", false);
    // The setting and the menu item are both switched off, so the check mark tested below must
    // come from loading the bank.
    delegate.setMenuState(QStringLiteral("menuTrxXvtr_1"), false);
    delegate.loadTrxCfg(7);
    EXPECT_TRUE(delegate.mainWindow()->transverterAction(1)->isChecked());
    // The menu items of a named bank carry its name; an unnamed one keeps its own title.
    EXPECT_EQ(delegate.validateMenuItem(QStringLiteral("menuTrxLoadConfig"), 7).title, std::optional<QString>("Xvtr"));
    EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("menuTrxLoadConfig"), 6).title.has_value());
}

// The program's own name question: only "Cancel" (its button or Escape)
// saves nothing; closed any other way, the bank is saved under its old name.
TEST(AppDelegate, TheNameQuestionSavesUnlessCancelled)
{
    // The text labels a failure, the function operates the open dialog, and saved tells whether
    // the memory text must reach the bank.
    struct Case {
        const char *how;
        std::function<void(QInputDialog *)> answer;
        bool saved;
    };
    // In Qt both Escape and closing the window end a dialog through reject(), so its result code
    // alone cannot separate the second case from the third. These two rows guard that distinction.
    const Case cases[] = {
        {"Cancel pressed", [](QInputDialog *d) {
             d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
         }, false},
        {"Escape", [](QInputDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"window closed", [](QInputDialog *d) { d->close(); }, true},
        {"Okay pressed", [](QInputDialog *d) {
             d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
         }, true},
    };
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto &defaults = UserDefaults::standard();
    quint64 bank = 900;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Counts up before use, giving the cases banks 901 to 904. With a shared bank, the text
        // stored by a saving case could be found by a cancelled one.
        ++bank;
        defaults.setString(bankNameKey(BankKind::Cw, bank), "Old name");
        defaults.setString("CwMemory_1110", "CQ TEST");
        bool asked = false;
        // The question is modal: answered from the event loop it runs.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            asked = true;
            EXPECT_EQ(dialog->textValue(), "Old name");
            c.answer(dialog);
        });
        // Returns only once the dialog has been closed, so the timer's function has run by then
        // and its references to the loop's variables are still valid.
        delegate.saveCwCfg(bank);
        // An ASSERT inside the timer's function leaves just that function, so this check is what
        // shows in the test itself that the question appeared.
        EXPECT_TRUE(asked);
        const auto suite = UserDefaults::suite(bankSuiteName(BankKind::Cw, bank));
        EXPECT_EQ(suite->stringForKey("CwMemory_1110"), c.saved ? QString("CQ TEST") : QString());
        // The name is the same in all four cases: cancelling leaves it alone, and the two saving
        // cases store the unchanged text the dialog was opened with.
        EXPECT_EQ(defaults.stringForKey(bankNameKey(BankKind::Cw, bank)), "Old name");
    }
}
