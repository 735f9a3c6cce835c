// The contest preferences sheet, driven as an operator would: its controls,
// the memory banks through the program's setting banks, the passwords of
// the score boards and the contest log, TQSL's station list, and the contest
// window opening and ending it. With TAVRIKON_SCREENSHOTS=<folder> it leaves
// a picture of each tab.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <tuple>

#include "app/SettingBanks.h"
#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/AFSoundfile.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/engine/RecordingFiles.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestSettings.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/NumberToSend.h"
#include "contestwindow/ui/C_WIn_Prefs_Controller.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

using MemoryBank = ContestWindowServices::MemoryBank;

// The sheet's hooks answer from the fixture; the banks are the program's.
class ContestPrefsSheetTest : public ::testing::Test {
protected:
    // The lambdas put into the process-wide services object capture this fixture, so they are
    // valid only as long as the test object lives. TearDown has to take them out again. The sheet
    // reaches its banks through these three hooks, and they end in SettingBanks working on the
    // test's own settings file.
    void SetUp() override
    {
        auto &s = ContestWindowServices::shared();
        // Cw and Rtty are named here, and whatever else MemoryBank holds falls through to the
        // audio banks. A new kind of memory bank would therefore land among the voice banks unless
        // it gets a branch of its own.
        const auto kindOf = [](MemoryBank k) {
            return k == MemoryBank::Cw     ? tvk::app::BankKind::ContestCw
                   : k == MemoryBank::Rtty ? tvk::app::BankKind::ContestRtty
                                           : tvk::app::BankKind::ContestAudio;
        };
        s.memoryBankName = [this, kindOf](MemoryBank k, quint64 n) { return banks.bankName(kindOf(k), n); };
        s.saveMemoryBank = [this, kindOf](MemoryBank k, quint64 n, const ContestWindowServices::BankNamePrompt &prompt,
                                          const QVariantMap &current) {
            return banks.save(kindOf(k), n, prompt, current);
        };
        // A failed load becomes nullopt instead of an empty list, so the sheet can tell a bank
        // that was never saved from one that was loaded. On success the caller gets the list of
        // keys the load filled in.
        s.loadMemoryBank = [this, kindOf](MemoryBank k, quint64 n) -> std::optional<QStringList> {
            QStringList keys;
            if (!banks.load(kindOf(k), n, &keys))
                return std::nullopt;
            return keys;
        };
    }
    // Assigning a fresh object drops every hook at once. Without it the next test in the process
    // would inherit lambdas that point at a destroyed fixture.
    void TearDown() override { ContestWindowServices::shared() = ContestWindowServices(); }

    // Replaces the sheet's dialogs, browser, logbook access and sound server with answers from the
    // fixture, and records what was asked. It has to run before windowDidLoad, because loading
    // already uses some of these hooks, such as the TQSL folder. The hooks capture the fixture, so
    // the sheet must not outlive it.
    void prepare(C_WIn_Prefs_Controller &sheet)
    {
        sheet.beep = [this] { ++beeps; };
        sheet.showAlert = [this](const Alert &a) { alerts.append(a); };
        sheet.askScoreBoardNotice = [this] {
            ++notices;
            return showSite;
        };
        sheet.openUrl = [this](const QUrl &url) { opened.append(url); };
        sheet.askBankName = [this](const QString &current) {
            promptedWith = current;
            return bankAnswer;
        };
        sheet.logbookClublogPrefs = [](tvk::logbook::LogModel &) { return QVariantMap(); };
        // The location given here is deliberately not one of the stations written by the TQSL
        // test, which checks that copying from the logbook adds an unknown location to the pop-up.
        sheet.logbookLotwPrefs = [](tvk::logbook::LogModel &) {
            return QVariantMap{{QStringLiteral("lotwuser"), QStringLiteral("dl9me")},
                               {QStringLiteral("lotwpassword"), QStringLiteral("web")},
                               {QStringLiteral("LoTWSigningPW"), QStringLiteral("cert")},
                               {QStringLiteral("lotwlocation"), QStringLiteral("Field Day")}};
        };
        // With no cheat database present, switching its use on has to bring the warning that the
        // call history test counts.
        sheet.cheatDbExists = [] { return false; };
        sheet.tqslFolder = [this] { return tqsl.path(); };
        sheet.entityPrefixes = [] { return QStringList{QStringLiteral("DL"), QStringLiteral("F")}; };
        sheet.audioBackend = sound;
    }
    // Each call builds a new sheet over the same settings and the same log. A test can therefore
    // save with one sheet, or change a setting, and see through a second one what is read back.
    // windowDidLoad is called by hand since the sheet is not opened by a contest window here.
    std::unique_ptr<C_WIn_Prefs_Controller> makeSheet()
    {
        auto sheet = std::make_unique<C_WIn_Prefs_Controller>(*d, store);
        prepare(*sheet);
        sheet->windowDidLoad();
        return sheet;
    }
    // Gives null when the tag is unknown or belongs to something other than a line edit. The tests
    // use the result without a check, so the tags they pass must be those of text fields.
    QLineEdit *field(C_WIn_Prefs_Controller &sheet, int tag) { return qobject_cast<QLineEdit *>(sheet.viewWithTag(tag)); }

    // Both folders start empty, which gives the TQSL test its case without a station list before
    // it has written anything.
    QTemporaryDir dir, tqsl;
    // Two output devices on a scripted sound server; "Built-in" is the default.
    std::shared_ptr<tvk::audio::FakeAudioBackend> sound = [] {
        auto backend = std::make_shared<tvk::audio::FakeAudioBackend>();
        for (const auto &[id, description, name] :
             {std::tuple{1u, "Built-in", "builtin"}, std::tuple{2u, "USB Audio CODEC", "usb-1"}}) {
            tvk::audio::AudioDeviceInfo device;
            device.id = id;
            device.description = QString::fromLatin1(description);
            device.name = QString::fromLatin1(name);
            device.formats << tvk::audio::AudioFormatRange{2, 16, 8000, 96000};
            // The sound tests rely on 0.9 as the mark of an untouched device: a channel still at
            // 0.9 after loading shows that no stored level was applied to it.
            device.channelVolumes = {0.9f, 0.9f};
            backend->addDevice(false, device);
        }
        backend->setDefault(false, 1);
        return backend;
    }();
    // Members are built in the order they are declared and destroyed in reverse. The settings need
    // the folder above, the banks hold on to the settings, and the log model needs the path of the
    // temporary file, so these lines can't be reordered freely.
    std::unique_ptr<UserDefaults> d = UserDefaults::atPath(dir.filePath(QStringLiteral("settings.conf")));
    tvk::app::SettingBanks banks{*d, tvk::platform::CredentialStore::shared()};
    tvk::test::TempContestLog file;
    std::shared_ptr<C_LogModel> store = std::make_shared<C_LogModel>(file.path);
    int beeps = 0, notices = 0;
    bool showSite = false;
    QList<Alert> alerts;
    QList<QUrl> opened;
    // The answer to the bank name prompt has three cases: nullopt is Cancel, an empty string is
    // Okay without a name, and other text is the name itself.
    std::optional<QString> bankAnswer;
    QString promptedWith;
};

// A save that fails must leave no trace, so the test first looks for what must be absent and then
// saves successfully to show that the same settings do appear. Without the second half, the first
// check would also pass if the sheet never wrote score board settings.
TEST_F(ContestPrefsSheetTest, AnInvalidOwnLocatorKeepsTheSheetOpenAndSavesNothing)
{
    auto sheet = makeSheet();
    // Starting on another tab makes the jump visible: the refused save has to bring the operator
    // back to tab 0, where the locator is.
    sheet->tabAll->setCurrentIndex(6);
    sheet->textMyLocator->setText(QStringLiteral("JO6"));
    EXPECT_FALSE(sheet->buttonSavePushed());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(sheet->tabAll->currentIndex(), 0);
    EXPECT_TRUE(sheet->textMyLocator->property("invalidLocator").toBool());
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    for (const QString &key : d->storedKeys())
        EXPECT_FALSE(key.startsWith(QLatin1String("SB_"))) << key.toStdString();

    sheet->textMyLocator->setText(QString());  // an empty locator is allowed
    EXPECT_TRUE(sheet->buttonSavePushed());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(d->hasStoredValue(QStringLiteral("SB_Enable")));
    EXPECT_TRUE(d->hasStoredValue(QStringLiteral("SB_Club_2")));
}

TEST_F(ContestPrefsSheetTest, TheTwoZeroRulesExcludeEachOther)
{
    // Both rules are stored as on, a state the controls themselves prevent. Loading has to settle
    // it: the leading zero rule wins, and the other is shown off and locked.
    d->setBool(QStringLiteral("C_Lead_0toT"), true);
    d->setBool(QStringLiteral("C_0toT"), true);
    auto sheet = makeSheet();
    EXPECT_TRUE(sheet->checkLeadNull->isChecked());
    EXPECT_FALSE(sheet->checkNull->isChecked());
    EXPECT_FALSE(sheet->checkNull->isEnabled());

    sheet->checkLeadNull->click();  // off: the other rule may be chosen again
    EXPECT_TRUE(sheet->checkNull->isEnabled());
    sheet->checkNull->click();
    // No Save has been pushed, so this also shows that the two switches write their settings at
    // the click.
    EXPECT_TRUE(d->boolForKey(QStringLiteral("C_0toT")));
    EXPECT_FALSE(d->boolForKey(QStringLiteral("C_Lead_0toT")));
    EXPECT_FALSE(sheet->checkLeadNull->isEnabled());
}

// A placeholder button clicked with the mouse goes into the field being
// edited, at its cursor, on every tab that has them.
TEST_F(ContestPrefsSheetTest, PlaceholderButtonsClickedInsertAtTheCursor)
{
    auto sheet = makeSheet();
    sheet->show();
    sheet->activateWindow();
    // A widget has keyboard focus only while its window is active, so both the insertion and the
    // focus check below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    // Looks for the button by title among the descendants of one tab page, so a button with the
    // same title on another tab is not taken by mistake. Returns null if that page has none.
    const auto buttonOnTab = [&](int tab, const QString &title) -> QPushButton * {
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            if (b->text() == title && sheet->tabAll->widget(tab)->isAncestorOf(b))
                return b;
        return nullptr;
    };
    for (const auto &[tab, tag, title] : {std::tuple{1, 201, "<MY CALL>"}, std::tuple{2, 302, "<HIS CALL>"}}) {
        SCOPED_TRACE(title);
        sheet->tabAll->setCurrentIndex(tab);
        QLineEdit *memory = field(*sheet, tag);
        QPushButton *button = buttonOnTab(tab, QString::fromLatin1(title));
        ASSERT_NE(button, nullptr);
        memory->setFocus(Qt::MouseFocusReason);
        // The text has two spaces, and position 3 lies between them. Inserting there gives "CQ ",
        // the placeholder, then " TEST". Appending or replacing the text would give a different
        // result.
        memory->setText(QStringLiteral("CQ  TEST"));
        memory->setCursorPosition(3);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(memory->text(), QStringLiteral("CQ %1 TEST").arg(QString::fromLatin1(title)));
        // The click must leave the focus in the memory field, so that the operator can go on
        // typing after the placeholder.
        EXPECT_TRUE(memory->hasFocus());
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(ContestPrefsSheetTest, ControlsShowWhatTheirChoiceNeeds)
{
    auto sheet = makeSheet();
    // The sheet is never shown in this test, so isVisible would be false for all its controls.
    // isHidden tells whether a control itself was hidden, whatever the state of its window.
    const auto shown = [](QWidget *w) { return !w->isHidden(); };
    // RTTY interface: the receive pop-up for the FSK routes, the decoder fields for SDC.
    const struct {
        // The order matters: going from 4 to 5 must hide the receive pop-up and show the decoder
        // fields in one step, and going on to 0 must hide those again. Controls left over from the
        // previous choice would be noticed.
        int index;
        bool rx, sdc;
    } routes[] = {{3, true, false}, {4, true, false}, {5, false, true}, {0, false, false}, {1, false, false}};
    for (const auto &r : routes) {
        sheet->popRttyInterface->setCurrentIndex(r.index);
        // Setting the index from code does not emit activated, the signal Qt keeps for a choice
        // made by the user, so the handler is called directly.
        sheet->popRttyInterfaceChanged();
        EXPECT_EQ(shown(sheet->popRttyRxInterface), r.rx) << r.index;
        EXPECT_EQ(shown(sheet->labelRttyRx), r.rx) << r.index;
        EXPECT_EQ(shown(sheet->textSdcHost), r.sdc) << r.index;
        EXPECT_EQ(shown(sheet->textSdcPort), r.sdc) << r.index;
        EXPECT_EQ(d->integerForKey(QStringLiteral("C_RttyInterface")), r.index);
    }
    EXPECT_TRUE(sheet->rttyHasChanged());
    // Dupe window: the date for mode 1, the minutes for mode 2.
    const struct {
        // Mode 2 comes first so that mode 1 has to take the minutes away as well as show the date.
        // Mode 0 ends the run with neither of them left.
        int index;
        bool date, minutes;
    } modes[] = {{2, false, true}, {1, true, false}, {0, false, false}};
    for (const auto &m : modes) {
        sheet->popGeneralDupeCheckMode->setCurrentIndex(m.index);
        sheet->popGeneralDupeCheck();
        EXPECT_EQ(shown(sheet->datePickerDupeCheck), m.date) << m.index;
        EXPECT_EQ(shown(sheet->textGeneralDupeMinutes), m.minutes) << m.index;
        EXPECT_EQ(shown(sheet->labelGeneralDupeMinutes), m.minutes) << m.index;
        EXPECT_EQ(d->integerForKey(QStringLiteral("C_DupeCheckMode")), m.index);
    }
}

TEST_F(ContestPrefsSheetTest, StoredValuesOutOfRangeShowTheirFallbacks)
{
    // Port 0 can't be used, so its field comes up empty, while the valid 12071 is shown as stored.
    d->setInteger(QStringLiteral("C_UdpN1mmSpotPort"), 0);
    d->setInteger(QStringLiteral("C_UdpN1mmInfoPort"), 12071);
    // The setting counts tenths of a second: 35 is shown as 3.5 s.
    d->setInteger(QStringLiteral("C_AutoCqIdx"), 35);
    d->setInteger(QStringLiteral("C_RttyFontSize"), 0);
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->textUdpPort[2]->text(), QString());  // spots: fallback 12070, shown empty
    EXPECT_EQ(sheet->textUdpPort[0]->text(), QStringLiteral("12071"));
    EXPECT_EQ(sheet->labelAutoCq->text(), QStringLiteral("3.5 s"));
    EXPECT_EQ(sheet->popRttyFont->currentText(), QStringLiteral("12"));
    EXPECT_EQ(d->integerForKey(QStringLiteral("C_RttyFontSize")), 0);  // loading writes nothing back
}

// The sheet remembers that it has warned, not the settings. That is why a second sheet over the
// same settings warns again.
TEST_F(ContestPrefsSheetTest, TheCallHistoryWarningComesOncePerSheet)
{
    auto sheet = makeSheet();
    for (int i = 0; i < 3; ++i)
        sheet->checkUseCheatDb->click();  // on, off, on
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().message, QStringLiteral("Before use, you have to load the contest cheat database in:"));
    EXPECT_TRUE(d->boolForKey(QStringLiteral("UseCheatDb")));  // the switch stays on

    auto next = makeSheet();
    // The first sheet left the setting on, so this click turns it off, and the next one turns it
    // on and brings the second alert.
    next->checkUseCheatDb->click();
    next->checkUseCheatDb->click();
    EXPECT_EQ(alerts.size(), 2);  // a new sheet warns again
}

TEST_F(ContestPrefsSheetTest, ColouringWsjtCallsHereTurnsTheLogbooksColouringOff)
{
    // The logbook and the contest window have separate settings for colouring, and the contest's
    // one takes over when switched on. The effect goes one way: switching it off again does not
    // give the logbook its colouring back.
    d->setBool(QStringLiteral("UdbWsjtColorCall"), true);
    auto sheet = makeSheet();
    sheet->checkWsjtColorizeCall->click();
    EXPECT_TRUE(d->boolForKey(QStringLiteral("C_UdbWsjtColorCall")));
    EXPECT_FALSE(d->boolForKey(QStringLiteral("UdbWsjtColorCall")));
    sheet->checkWsjtColorizeCall->click();  // off again: the logbook's stays as it is
    EXPECT_FALSE(d->boolForKey(QStringLiteral("C_UdbWsjtColorCall")));
    EXPECT_FALSE(d->boolForKey(QStringLiteral("UdbWsjtColorCall")));
}

TEST_F(ContestPrefsSheetTest, CabrilloUploadShowsTheNoticeAndTheSiteOnRequest)
{
    // The address of the site comes from the settings, so the test can expect exactly the one it
    // stored.
    d->setString(QStringLiteral("ContestScoreBoard2HelpUrl"), QStringLiteral("https://example.org/help"));
    auto sheet = makeSheet();
    sheet->checkSbCabrilloUpload->click();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(opened.isEmpty());  // "Noted"
    sheet->checkSbCabrilloUpload->click();  // off: no notice
    // From here the notice is answered with the request to see the site. Three clicks make on,
    // off, on, which gives two notices and, with this answer given only to the second, one opened
    // address.
    showSite = true;
    sheet->checkSbCabrilloUpload->click();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))});
    EXPECT_FALSE(d->hasStoredValue(QStringLiteral("SB_CabrilloUpload_2")));  // written at Save
}

TEST_F(ContestPrefsSheetTest, MemoryBanksSaveLoadCancelAndNeverSaved)
{
    auto sheet = makeSheet();
    field(*sheet, 201)->setText(QStringLiteral("CQ TEST"));
    field(*sheet, 208)->setText(QStringLiteral("TU"));

    bankAnswer = QStringLiteral("Run");
    // The first argument picks the kind of bank, 0 for CW, 1 for RTTY and 2 for voice. The second
    // is the index in the pop-up, which is also the bank number, since index 0 holds the title.
    // After the choice the pop-up has to go back to 0, so that the same bank can be picked again.
    sheet->popSaveSetChanged(0, 2);
    EXPECT_EQ(promptedWith, QStringLiteral("2"));  // no name yet: its number
    EXPECT_EQ(sheet->popSaveSet[0]->currentIndex(), 0);
    // The load pop-up must take over the new name at once, without the sheet being opened again.
    EXPECT_EQ(sheet->popLoadSet[0]->itemText(2), QStringLiteral("Run"));

    field(*sheet, 201)->setText(QStringLiteral("changed"));
    d->setString(contestCwMemoryKey(205), QStringLiteral("kept"));
    // Loading must reach both places, the fields on the sheet and the stored memories, because
    // nothing is saved afterwards in this test.
    sheet->popLoadSetChanged(0, 2);
    EXPECT_EQ(field(*sheet, 201)->text(), QStringLiteral("CQ TEST"));
    EXPECT_EQ(d->stringForKey(contestCwMemoryKey(201)), QStringLiteral("CQ TEST"));
    EXPECT_EQ(d->stringForKey(contestCwMemoryKey(208)), QStringLiteral("TU"));
    EXPECT_EQ(sheet->popLoadSet[0]->currentIndex(), 0);

    // "Cancel": nothing stored, the pop-up back on its title.
    bankAnswer = std::nullopt;
    sheet->popSaveSetChanged(0, 3);
    EXPECT_EQ(sheet->popSaveSet[0]->currentIndex(), 0);
    // A bank has its name in the main settings and its contents in a suite of its own. Cancel must
    // leave both untouched.
    EXPECT_FALSE(d->hasStoredValue(tvk::app::bankNameKey(tvk::app::BankKind::ContestCw, 3)));
    EXPECT_TRUE(UserDefaults::suite(QStringLiteral("C_CwBank_3"))->storedKeys().isEmpty());

    // "Okay" with an empty name: the number is the name.
    bankAnswer = QString();
    sheet->popSaveSetChanged(1, 1);
    EXPECT_EQ(d->stringForKey(QStringLiteral("C_RttyBank_MemName_1")), QStringLiteral("1"));

    // A voice bank keeps "Do not use" as NIL.
    sheet->popSaveSetChanged(2, 1);
    EXPECT_EQ(UserDefaults::suite(QStringLiteral("C_AudioBank_1"))->stringForKey(contestAudioMemoryKey(3)),
              kContestNoRecording);

    // A bank never saved changes nothing.
    field(*sheet, 305)->setText(QStringLiteral("typed"));
    // Field and setting get different texts, so the test notices if loading the empty bank clears
    // either one or copies one over the other.
    d->setString(contestRttyMemoryKey(305), QStringLiteral("stored"));
    sheet->popLoadSetChanged(1, 5);
    EXPECT_EQ(field(*sheet, 305)->text(), QStringLiteral("typed"));
    EXPECT_EQ(d->stringForKey(contestRttyMemoryKey(305)), QStringLiteral("stored"));
}

// Two passwords take different routes. The one in the log leaves its row as soon as the sheet
// opens, while the score board's stays in the settings until Save and must still be readable from
// there in the meantime.
TEST_F(ContestPrefsSheetTest, PasswordsMoveIntoTheCredentialStoreAndNeverStayInTheClear)
{
    auto &credentials = tvk::platform::CredentialStore::shared();
    // The credential store is shared, so an entry left by an earlier run could hide the value
    // stored in the settings below. It is removed first.
    credentials.deletePassword(QStringLiteral("ContestScoreBoard"), QStringLiteral("SB_Password"));
    d->setString(QStringLiteral("SB_Password"), QStringLiteral("czNjcmV0"));  // "s3cret" from an earlier installation
    ASSERT_TRUE(store->updatePrefs(QStringLiteral("ClublogPassword"), QStringLiteral("Y2x1YmxvZw==")));  // "clublog"

    auto sheet = makeSheet();
    EXPECT_EQ(sheet->textSbPassword[0]->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(sheet->textClublogPassword->text(), QStringLiteral("clublog"));
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("ClublogPassword")), QString());  // the log's row is blank now
    EXPECT_EQ(store->getClublogPrefs()->value(QStringLiteral("Password")).toString(), QStringLiteral("clublog"));
    // Used until Save moves it.
    EXPECT_EQ(readContestScoreBoardPassword(*d, 1), QStringLiteral("s3cret"));

    ASSERT_TRUE(sheet->buttonSavePushed());
    EXPECT_FALSE(d->hasStoredValue(QStringLiteral("SB_Password")));
    EXPECT_EQ(credentials.readPassword(QStringLiteral("ContestScoreBoard"), QStringLiteral("SB_Password")),
              QStringLiteral("s3cret"));
    // The file is read straight from disk next, so pending changes must have been written first.
    // Searching its raw bytes also finds the old text under another key, which asking for the one
    // setting would not.
    ASSERT_TRUE(d->waitUntilWritten());
    QFile settings(d->filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("czNjcmV0"));
}

TEST_F(ContestPrefsSheetTest, LotwLocationsComeFromTqslsStationList)
{
    // Truncating replaces the whole list, so each case starts from its own text. The lambda
    // returns nothing, as the ASSERT macros need when they leave a function early.
    const auto write = [this](const QByteArray &text) {
        QFile f(QDir(tqsl.path()).filePath(QStringLiteral("station_data")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    const auto items = [](QComboBox *pop) {
        QStringList out;
        for (int i = 0; i < pop->count(); ++i)
            out.append(pop->itemText(i));
        return out;
    };
    // missing
    EXPECT_EQ(items(makeSheet()->popLotwLocation), QStringList{QStringLiteral("Ask for")});
    // valid
    write("<?xml version=\"1.0\"?>\n<StationDataFile>\n"
          "<StationData name=\"Home\"><CALL>DL9ME</CALL><GRIDSQUARE>JO62</GRIDSQUARE></StationData>\n"
          "<StationData name=\"Portable\"><CALL>DL9ME/P</CALL></StationData>\n"
          "<StationData name=\"X\"><CALL>DL9ME</CALL></StationData>\n</StationDataFile>\n");
    // A new sheet is needed because the list is read while loading. Of the three stations, the one
    // named X is expected to be left out of the pop-up.
    auto sheet = makeSheet();
    EXPECT_EQ(items(sheet->popLotwLocation),
              (QStringList{QStringLiteral("Ask for"), QStringLiteral("Home"), QStringLiteral("Portable")}));
    // Copying from the logbook adds its location when the list lacks it.
    sheet->loadLotwFromLog();
    // The logbook's values arrive after the call has returned, so the test waits for the pop-up to
    // change. The other fields are checked only after that.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return sheet->popLotwLocation->currentText() == QStringLiteral("Field Day"); }));
    EXPECT_EQ(sheet->textLotwSigningPassword->text(), QStringLiteral("cert"));
    EXPECT_TRUE(sheet->lotwChanged());
    // A damaged file keeps the locations read before the damage.
    write("<?xml version=\"1.0\"?><StationDataFile><StationData name=\"Home\"><CALL>DL9ME");
    // The text breaks off inside the call sign, after the opening tag with the name has been read,
    // so Home still counts. The title entry stays first in either case.
    EXPECT_EQ(items(makeSheet()->popLotwLocation), (QStringList{QStringLiteral("Ask for"), QStringLiteral("Home")}));
}

// ---------------------------------------------------------------- sound cards and listening

class ContestPrefsSheetSound : public ContestPrefsSheetTest {
protected:
    // The recordings must exist before a sheet is made, since its pop-ups list the files in this
    // folder. Pointing the documents folder at a temporary one keeps the operator's own recordings
    // out of the test, and TearDown has to undo that.
    void SetUp() override
    {
        ContestPrefsSheetTest::SetUp();
        tvk::audio::setRecordingsDocumentsFolder(documents.path());
        folder = tvk::audio::recordingsFolder(tvk::audio::kVoicekeyerRecordingsFolder, true);
        writeTone(QStringLiteral("cq.wav"), 0.2);
        writeTone(QStringLiteral("qtc 1.wav"), 0.1);
    }
    void TearDown() override
    {
        tvk::audio::setRecordingsDocumentsFolder(QString());
        ContestPrefsSheetTest::TearDown();
    }
    // Writes a mono 700 Hz tone at half amplitude and 48000 samples a second, in blocks of 480
    // samples or 10 ms. Whole blocks are written, so a length is rounded up to the next 10 ms: 0.2
    // s gives 9600 samples in 20 blocks. The phase runs on from block to block, as it is taken
    // from at + i.
    void writeTone(const QString &name, double seconds)
    {
        auto file = tvk::audio::AFSoundfile::initAsOutput();
        ASSERT_EQ(file->createURL(QDir(folder).filePath(name), tvk::audio::kAudioFileWAVEType, 48000, 1, true), 0);
        std::vector<float> block(480);
        for (int at = 0; at < int(seconds * 48000); at += 480) {
            for (int i = 0; i < 480; ++i)
                block[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 700 * (at + i) / 48000.0));
            const float *b[1] = {block.data()};
            ASSERT_EQ(file->putBuffers(b, 1, 480), 0);
        }
        ASSERT_EQ(file->close(), 0);
    }
    std::unique_ptr<C_WIn_Prefs_Controller> openSheet()
    {
        auto sheet = makeSheet();
        // The cards come 0.3 s after loading, by themselves.
        EXPECT_TRUE(tvk::test::waitUntil([&] { return sheet->soundcardForRadio() != nullptr; }, 120000));
        // The wait is reported with EXPECT, as ASSERT can't be used in a function that returns a
        // value. If the cards never came, the sheet is still returned, without a radio card.
        return sheet;
    }
    // Picks an entry as the user would. Setting the index does not emit activated, so it is sent
    // by hand. The title must exist: findText gives -1 for an unknown one, which would clear the
    // choice.
    static void choose(QComboBox *pop, const QString &title)
    {
        pop->setCurrentIndex(pop->findText(title));
        emit pop->activated(pop->currentIndex());
    }
    // Pulls the test card's stream as the server would until the recording ends.
    static int playToTheEnd(C_WIn_Prefs_Controller &sheet, tvk::audio::FakeAudioStream *out)
    {
        // Returns the number of blocks of 512 frames it took, which the caller compares with the
        // length of the recording. The limit of 1000 keeps a recording that never ends from
        // hanging the test.
        int blocks = 0;
        while (sheet.audioOutIsActive() && blocks < 1000) {
            out->pull(512);
            ++blocks;
        }
        return blocks;
    }

    QTemporaryDir documents;
    QString folder;
};

TEST_F(ContestPrefsSheetSound, StoredDevicesAndLevelsComeBackAndAnAbsentOneIsReported)
{
    // An empty name or a level of -1 means that nothing is stored. In the third case both names
    // mean device 1, once by display name and once by unique name, so the stored 0.1 is not
    // applied and 0.9 stays. In the last case the absent headset falls back to the default device,
    // and its stored 0.3 must not be applied there.
    const struct {
        const char *name;
        const char *radio, *test;
        double level1;
        bool alert;
        quint32 radioDevice;
        float radioVolume1;
    } cases[] = {
        {"nothing stored: defaults, device volumes untouched", "", "", -1, false, 1, 0.9f},
        {"radio by unique name, test by display name", "USB Audio CODEC (usb-1)", "Built-in", 0.25, false, 2, 0.25f},
        {"one card for both: the radio's volumes stay", "Built-in", "Built-in (builtin)", 0.1, false, 1, 0.9f},
        {"a headset not plugged in today", "Headset", "", 0.3, true, 1, 0.9f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // Every case ends with a Save into the same settings, so its device names and level have
        // to go before the next case starts.
        for (const char *key : {"C_AudioSoundcardForRadio", "C_AudioSoundcardForTest", "C_AudioOutLevel_1"})
            d->removeObject(QLatin1String(key));
        if (*c.radio)
            d->setString(QStringLiteral("C_AudioSoundcardForRadio"), QString::fromLatin1(c.radio));
        if (*c.test)
            d->setString(QStringLiteral("C_AudioSoundcardForTest"), QString::fromLatin1(c.test));
        if (c.level1 >= 0)
            d->setDouble(QStringLiteral("C_AudioOutLevel_1"), c.level1);
        auto sheet = openSheet();
        ASSERT_NE(sheet->soundcardForRadio(), nullptr);
        EXPECT_EQ(sheet->popAudioRadioDevice->count(), 2);
        EXPECT_EQ(sheet->soundcardForRadio()->selectedDevice()->deviceID(), c.radioDevice);
        EXPECT_FLOAT_EQ(sheet->soundcardForRadio()->volumeForChannel(1), c.radioVolume1);
        EXPECT_EQ(alerts.size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(alerts.first(), (Alert{QStringLiteral("Last selected sound card not found:"),
                                             QStringLiteral("Make another setting under the Audio tab!")}));
        }
        EXPECT_FALSE(sheet->soundcardHasChanged());
        // Saved untouched: a stored device stays, an empty one takes the device shown.
        sheet->textMyLocator->clear();
        ASSERT_TRUE(sheet->buttonSavePushed());
        // The name of an absent device survives the save, so the headset is still the stored
        // choice when it is plugged in again. A name stored in the short form is not rewritten
        // either; only an empty one becomes "Built-in (builtin)".
        EXPECT_EQ(d->stringForKey(QStringLiteral("C_AudioSoundcardForRadio")),
                  *c.radio ? QString::fromLatin1(c.radio) : QStringLiteral("Built-in (builtin)"));
        EXPECT_EQ(d->stringForKey(QStringLiteral("C_AudioSoundcardForTest")),
                  *c.test ? QString::fromLatin1(c.test) : QStringLiteral("Built-in (builtin)"));
    }
}

TEST_F(ContestPrefsSheetSound, ChosenDeviceAndLevelsAreWhatTheVoiceKeyerReadsAfterSave)
{
    auto sheet = openSheet();
    choose(sheet->popAudioRadioDevice, QStringLiteral("USB Audio CODEC"));
    EXPECT_TRUE(sheet->soundcardHasChanged());
    // The sliders run in thousandths of full volume, so 400 is stored as 0.4.
    sheet->sliderAudioRadio[1]->setValue(400);
    sheet->sliderAudioTest[2]->setValue(100);  // the listening card's volumes are not stored
    // If the radio's second slider also stood at 100, the check of the stored second level below
    // could not tell which card it came from.
    ASSERT_NE(sheet->sliderAudioRadio[2]->value(), 100);
    sheet->textMyLocator->clear();
    ASSERT_TRUE(sheet->buttonSavePushed());
    EXPECT_EQ(d->stringForKey(QStringLiteral("C_AudioSoundcardForRadio")), QStringLiteral("USB Audio CODEC (usb-1)"));
    EXPECT_EQ(d->stringForKey(QStringLiteral("C_AudioSoundcardForTest")), QStringLiteral("Built-in (builtin)"));
    EXPECT_NEAR(d->doubleForKey(QStringLiteral("C_AudioOutLevel_1")), 0.4, 1e-6);
    EXPECT_NEAR(d->doubleForKey(QStringLiteral("C_AudioOutLevel_2")), sheet->sliderAudioRadio[2]->value() / 1000.0, 1e-6);
    // Opened again, the radio card is on that device with that level.
    auto again = openSheet();
    EXPECT_EQ(again->soundcardForRadio()->selectedDevice()->deviceID(), 2u);
    EXPECT_NEAR(again->soundcardForRadio()->volumeForChannel(1), 0.4f, 1e-3);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ContestPrefsSheetSound, PlayButtonsPlayTheChosenRecordingOnTheListeningCardToItsEnd)
{
    auto sheet = openSheet();
    choose(sheet->popAudioTestDevice, QStringLiteral("USB Audio CODEC"));
    // The pop-up of a voice memory and its play button have tags 20 apart: 501 goes with 521.
    auto *memory1 = qobject_cast<QComboBox *>(sheet->viewWithTag(501));
    ASSERT_NE(memory1, nullptr);
    // Index 0 is "Do not use" and index 1 the QTC recording, which puts this one at 2. The fixed
    // index is used again further down.
    ASSERT_EQ(memory1->findText(QStringLiteral("cq.wav")), 2);  // descending: "qtc 1.wav" first
    const struct {
        const char *name;
        std::function<QPushButton *()> button;
        QComboBox *pop;
        const char *title;
        double seconds;
    } cases[] = {
        {"voice memory F1", [&] { return qobject_cast<QPushButton *>(sheet->viewWithTag(521)); }, memory1, "cq.wav", 0.2},
        {"phone QTC 1", [&] { return sheet->qtcAudioTestButtons[0]; },
         qobject_cast<QComboBox *>(sheet->viewWithTag(631)), "qtc 1.wav", 0.1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.pop, nullptr);
        c.pop->setCurrentIndex(c.pop->findText(QString::fromLatin1(c.title)));
        QPushButton *play = c.button();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->isEnabled());
        play->click();
        ASSERT_TRUE(sheet->audioOutIsActive());
        tvk::audio::FakeAudioStream *out = sound->lastStream(false);
        ASSERT_TRUE(out && out->isRunning());
        EXPECT_EQ(out->params().deviceId, 2u);
        // The card pulls 44100 frames a second in blocks of 512, so 0.2 s takes about 17.2 blocks
        // and 0.1 s about 8.6. The tolerance of 3 leaves room for the partly filled last block and
        // buffering.
        EXPECT_NEAR(playToTheEnd(*sheet, out), c.seconds * 44100 / 512, 3);
        // The render thread only marked the end; the main thread stops the card.
        EXPECT_TRUE(tvk::test::waitUntil([&] { return !out->isRunning(); }, 120000));
    }
    // "Do not use" plays nothing; Stop ends a recording playing.
    memory1->setCurrentIndex(0);
    sheet->pushAudioTestPushed(521);
    EXPECT_FALSE(sheet->audioOutIsActive());
    memory1->setCurrentIndex(2);
    sheet->pushAudioTestPushed(521);
    ASSERT_TRUE(sheet->audioOutIsActive());
    sheet->pushAudioCancelPlay->click();
    EXPECT_FALSE(sheet->audioOutIsActive());
    EXPECT_FALSE(sound->lastStream(false)->isRunning());
    // Closing the sheet while a recording plays stops it.
    sheet->pushAudioTestPushed(521);
    ASSERT_TRUE(sheet->audioOutIsActive());
    sheet->textMyLocator->clear();
    ASSERT_TRUE(sheet->buttonSavePushed());
    EXPECT_FALSE(sheet->audioOutIsActive());
    EXPECT_FALSE(sound->lastStream(false)->isRunning());
}

// ---------------------------------------------------------------- through the contest window

class ContestPrefsSheetInWindow : public ContestPrefsSheetTest {
protected:
    // The window works on the program's standard settings, not on the fixture's own file. A log
    // file remembered there by an earlier test has to go before a window is made, and TearDown
    // clears the keys again for the tests that follow. The modules are registered here because the
    // window takes the registry when it is built.
    void SetUp() override
    {
        ContestPrefsSheetTest::SetUp();
        tvk::platform::applyProcessTimeZone(false);
        UserDefaults::standard().removeObject(kContestLogFileKey);
        registerAllModules(registry);
    }
    void TearDown() override
    {
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            UserDefaults::standard().removeObject(key);
        ContestPrefsSheetTest::TearDown();
    }
    // Opens a contest the way the program does: the window is shown first, then a new log is
    // created, and the window picks it up by itself. The save button becoming enabled is the sign
    // that the log is open. The caller gets a window ready for entry.
    std::unique_ptr<C_WInMain_Controller> openWith(const QString &contest)
    {
        auto w = std::make_unique<C_WInMain_Controller>(registry, UserDefaults::standard());
        w->showAlertSheet = [](const Alert &) {};
        // The window builds its own preferences sheet, so the fixture's answers are put in through
        // this hook and no real dialog or browser opens.
        w->prepareContestPrefsSheet = [this](C_WIn_Prefs_Controller *sheet) { prepare(*sheet); };
        w->show();
        NewContestForm form;
        form.contest = contest;
        form.call = QStringLiteral("DL9ME");
        form.entityTitle = QStringLiteral("DL");
        form.dxccAdif = 230;
        form.continentIndex = 0;
        form.locator = QStringLiteral("JO62QM");
        const QString path = logs.filePath(QStringLiteral("prefs.vexl"));
        // The path is the same on each call, so a log left there is removed before the new one is
        // created.
        QFile::remove(path);
        EXPECT_TRUE(createNewContestLogFile(UserDefaults::standard(), path, form.contest, newContestRows(form, {})).created);
        EXPECT_TRUE(tvk::test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
        return w;
    }
    // Does nothing unless the variable names a folder, so ordinary runs write no pictures. The
    // short wait lets pending layout and painting finish before the picture is taken.
    void shoot(QWidget &w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(200);
        w.grab().save(QDir(folder).filePath(name));
    }
    ModuleRegistry registry;
    QTemporaryDir logs;
};

TEST_F(ContestPrefsSheetInWindow, SheetEndTellsTheModuleWritesTheLogAndRefreshesTheEntry)
{
    // This contest lets the operator set both the number to send and the dupe check, so those
    // controls must be usable. The WPX test below is the counterpart, where they are locked or
    // hidden.
    auto w = openWith(QStringLiteral("General Contest"));
    ASSERT_TRUE(w->myContest());
    w->menuContestpreferences();
    C_WIn_Prefs_Controller *sheet = w->prefsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->textMyLocator->text(), w->myLocator);
    EXPECT_TRUE(sheet->textNumberToSend->isEnabled());
    EXPECT_FALSE(sheet->boxDupeCheck->isHidden());
    EXPECT_TRUE(sheet->popGeneralDupeCheckMode->isEnabled());
    // The sheet opens on the tab that fits the mode of the entry window: 1 for CW, 3 for
    // everything else.
    EXPECT_EQ(sheet->tabAll->currentIndex(), w->popMode->currentText() == QLatin1String("CW") ? 1 : 3);

    // The own locator as people type it: upper case as typed.
    sheet->textMyLocator->clear();
    // Real key presses go through the field's input handling, which turns lower case into upper
    // case as each letter is typed.
    QTest::keyClicks(sheet->textMyLocator, QStringLiteral("jo62qn"));
    EXPECT_EQ(sheet->textMyLocator->text(), QStringLiteral("JO62QN"));
    sheet->textNumberToSend->setText(QStringLiteral("X01"));
    sheet->checkUseCheatDb->click();
    ASSERT_TRUE(sheet->buttonSavePushed());

    // The window has let go of its sheet after the save, so the local pointer must not be used
    // from here on. The checks that follow read the window, the log and the contest module
    // instead.
    EXPECT_EQ(w->prefsSheet(), nullptr);
    EXPECT_EQ(w->myLocator, QStringLiteral("JO62QN"));
    EXPECT_EQ(w->myLog()->readPrefsForEntry(QStringLiteral("MyLocator")), QStringLiteral("JO62QN"));
    EXPECT_EQ(w->myLog()->readPrefsForEntry(QStringLiteral("ExchangeToSend")), QStringLiteral("X01"));
    EXPECT_EQ(w->myContest()->numberToSend(), QStringLiteral("X01"));
    // The field may hold more in front of the number, so its end is checked here, and the next
    // line compares the whole text with what the program would compose for this contact.
    EXPECT_TRUE(w->textNumTx->text().endsWith(QLatin1String("X01"))) << w->textNumTx->text().toStdString();
    EXPECT_EQ(w->textNumTx->text(), numberToSendFor(*w->myContest(), w->activeQSO, UserDefaults::standard()));
    // The click above stored this switch in the program's standard settings, and TearDown does not
    // remove it.
    UserDefaults::standard().removeObject(QStringLiteral("UseCheatDb"));
}

TEST_F(ContestPrefsSheetInWindow, EveryTabOfAWpxLog)
{
    auto w = openWith(QStringLiteral("CQ WPX CW/SSB"));
    w->menuContestpreferences();
    C_WIn_Prefs_Controller *sheet = w->prefsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->boxDupeCheck->isHidden());
    EXPECT_FALSE(sheet->textNumberToSend->isEnabled());  // WPX sends a serial of its own
    // The tabs are switched even when no pictures are wanted, so each page is at least brought up
    // once with this contest's log.
    for (int tab = 0; tab < sheet->tabAll->count(); ++tab) {
        sheet->tabAll->setCurrentIndex(tab);
        shoot(*sheet, QStringLiteral("contest-prefs-%1.png").arg(tab));
    }
    sheet->textMyLocator->setText(QStringLiteral("JO62QM"));
    ASSERT_TRUE(sheet->buttonSavePushed());
    EXPECT_EQ(w->prefsSheet(), nullptr);
}

} // namespace
