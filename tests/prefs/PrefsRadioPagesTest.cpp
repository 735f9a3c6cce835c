// The radio and keyer pages in the real window (offscreen): model choice and
// its view, the voice-source sheet, the Bluetooth scan with a fake scanner,
// the FlexRadio discovery and the Icom pairing through fakes, port refresh,
// the keyer page's controls and Save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/SerialPortManager.h"
#include "prefs/PrefsBleScanner.h"
#include "prefs/PrefsTestSupport.h"
#include "prefs/ui/PrefsPageKeyer.h"
#include "prefs/ui/PrefsPageRadio.h"
#include "prefs/ui/WinPrefs_Controller.h"

using namespace tvk;
using prefs::PrefsFlag;
using prefs::PrefsPageRadio;

namespace {

// One device as the fake scanner reports it. The properties list has one number per
// characteristic, each a set of Bluetooth property bits such as 0x08 for write and 0x04 for write
// without response.
struct ScannedDevice {
    QString name, address;
    QList<quint32> properties;
};

// Answers from inside start(): the signals are emitted before the call returns, so a test can
// check the page right after pushing the scan button, without running the event loop.
class FakeRadioBleScanner : public prefs::BleScanner {
public:
    bool available = true;
    QList<ScannedDevice> devices;
    QStringList services;
    int stops = 0;
    void start(const QStringList &uuids) override
    {
        services = uuids;
        // Bluetooth off yields this one signal and no devices, even if the list is filled.
        if (!available) {
            emit unavailable();
            return;
        }
        for (const ScannedDevice &d : devices)
            emit deviceExamined(d.name, d.address, d.properties);
    }
    void stop() override { ++stops; }
};

// Opens the real preferences window over throw-away stores and puts fakes into the process-wide
// window services. Tests set the fields to steer the fakes and read the alerts and questions they
// collect. The hooks capture this object's address, so a rig must stay where it was built.
struct RadioWindowRig {
    // Declared before the window, which is built on this rig's environment and so must not outlive
    // it.
    test::WorkingSetRig rig;
    QList<prefs::PrefsAlert> alerts;
    std::unique_ptr<prefs::WinPrefs_Controller> w;
    bool bluetoothOn = true;
    QList<ScannedDevice> devices;
    QStringList scannedServices;
    QHash<QString, QString> flexAnnouncement;
    bool answerYes = true;
    QStringList questions;

    RadioWindowRig()
    {
        auto &s = prefs::PrefsWindowServices::shared();
        s.showAlert = [this](QWidget *, const prefs::PrefsAlert &a, bool) { alerts << a; };
        // Each request gets a new scanner with a copy of the device list, so devices and
        // bluetoothOn must be set before the scan button is pushed; later changes reach the next
        // scan only.
        s.makeBleScanner = [this]() -> std::unique_ptr<prefs::BleScanner> {
            auto f = std::make_unique<FakeRadioBleScanner>();
            f->available = bluetoothOn;
            f->devices = devices;
            return f;
        };
        // Reads the announcement at call time, so a test can change it between two pushes. An
        // empty one stands for no radio on the network, and either callback runs before the
        // discovery call returns.
        s.discoverFlexRadio = [this](QObject *, int, auto found, auto failed) {
            if (flexAnnouncement.isEmpty())
                failed(QStringLiteral("FlexRadio not found"));
            else
                found(flexAnnouncement);
        };
        // The outcome depends on the radio number alone: radio 1 pairs and radio 2 fails, which
        // lets one test walk through both answers.
        s.pairIcom = [](QObject *, int radio, auto paired, auto failed) {
            if (radio == 1)
                paired(QStringLiteral("IC-705"), QStringLiteral("11:22:33:44:55:66"));
            else
                failed(QStringLiteral("Icom trcvr not found"));
        };
        s.askYesCancel = [this](QWidget *, const prefs::PrefsAlert &q) {
            questions << q.message;
            return answerYes;
        };
    }
    // The window goes first, while the hooks it may call are still set. The hooks are then emptied
    // because the services outlive this rig and would otherwise keep lambdas pointing at a dead
    // object.
    ~RadioWindowRig()
    {
        w.reset();
        auto &s = prefs::PrefsWindowServices::shared();
        s.showAlert = nullptr;
        s.makeBleScanner = nullptr;
        s.discoverFlexRadio = nullptr;
        s.pairIcom = nullptr;
        s.askYesCancel = nullptr;
    }
    // May be called again to see what a new window reads from the same stores. That replaces the
    // old window, so page references and control pointers taken before the call are dead
    // afterwards.
    prefs::WinPrefs_Controller &open()
    {
        w = std::make_unique<prefs::WinPrefs_Controller>(rig.environment());
        w->show();
        // The radio pages are built when their tab is first shown.
        w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 1")));
        w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Keyer")));
        return *w;
    }
    // Valid only after open(), since it goes through the window. Any number but 2 gives radio 1's
    // page.
    PrefsPageRadio &radio(int n) { return n == 2 ? *w->pageRadio_2 : *w->pageRadio; }
};

// Imitates a user's choice: Qt emits activated only for user interaction, so setCurrentIndex()
// alone would not reach a handler connected to it. With equal texts the first match is taken. A
// missing text fails the test but leaves just this helper, so the caller's next lines still run.
void chooseItem(QComboBox *pop, const QString &text)
{
    const int i = pop->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    pop->setCurrentIndex(i);
    emit pop->activated(i);
}

// The maker must come first: choosing it refills the model list and clears the model, so the model
// text would otherwise be looked up in the previous maker's list.
void chooseModel(PrefsPageRadio &page, const QString &maker, const QString &model)
{
    chooseItem(page.popTrxManufacturer, maker);
    chooseItem(page.popTrxName, model);
}

QStringList itemsOf(QComboBox *pop)
{
    QStringList items;
    for (int i = 0; i < pop->count(); ++i)
        items << pop->itemText(i);
    return items;
}

} // namespace

TEST(PrefsRadioPages, ModelChoiceShowsItsViewAndStoresItsAddress)
{
    RadioWindowRig r;
    r.open();
    // Stays usable through the whole test because the window is not reopened; the model changes
    // below replace the auxiliary controls inside the page, not the page itself.
    PrefsPageRadio &p = r.radio(1);
    EXPECT_FALSE(r.w->workingSet().anyFlag()) << "loading marks nothing";
    chooseModel(p, "Icom", "IC-7300");
    EXPECT_TRUE(p.popTrxIcomAddress->isVisibleTo(&p));
    // The model brings its default address with it: nobody touched the address list, yet 0x94 is
    // stored for the IC-7300.
    EXPECT_EQ(r.rig.defaults->integerForKey("IcomAddress"), 0x94);
    ASSERT_TRUE(p.auxView);
    EXPECT_TRUE(p.auxPops.contains("AuxFskDataFilterIdx"));
    EXPECT_TRUE(p.pushAuxVoiceSet);
    EXPECT_TRUE(p.checkAuxIC7610AutoDiscover->isEnabled());
    // A model option writes at once and marks the drivers' data.
    chooseItem(p.auxPops.value("AuxFskDataRttyModeIdx"), "USB-D");
    // The setting holds the position of the chosen item, not its text: "USB-D" is the fourth
    // entry, hence 3.
    EXPECT_EQ(r.rig.defaults->integerForKey("AuxFskDataRttyModeIdx"), 3);
    EXPECT_TRUE(r.w->workingSet().flag(PrefsFlag::trxAuxDataChanged));

    // Same maker, other model: the auxiliary view has to be built anew, so the voice button and
    // the filter list of the IC-7300 must be gone and not merely hidden.
    chooseItem(p.popTrxName, "IC-7410");
    EXPECT_FALSE(p.pushAuxVoiceSet);
    EXPECT_FALSE(p.auxPops.contains("AuxFskDataFilterIdx"));
    EXPECT_FALSE(p.checkAuxIC7610AutoDiscover->isEnabled());
    chooseItem(p.popTrxName, "ID-50");
    EXPECT_FALSE(p.auxView);

    chooseModel(p, "Yaesu", "FTdx10");
    EXPECT_FALSE(p.popTrxIcomAddress->isVisibleTo(&p));
    // The FTdx10 has a third PSK item. Choosing it stores index 2, which sets up the FT-991 check
    // below, where the list ends at index 1.
    EXPECT_EQ(itemsOf(p.auxPops.value("FT-950PskModeIdx")), QStringList({"Data LSB", "Data USB", "PSK"}));
    chooseItem(p.auxPops.value("FT-950PskModeIdx"), "PSK");
    chooseItem(p.popTrxName, "FT-991");
    EXPECT_EQ(itemsOf(p.auxPops.value("FT-950PskModeIdx")), QStringList({"Data LSB", "Data USB"}));
    // The FTdx10's third item is none of the FT-991's: nothing is shown as chosen, nothing rewritten.
    EXPECT_EQ(p.auxPops.value("FT-950PskModeIdx")->currentIndex(), -1);
    EXPECT_EQ(r.rig.defaults->integerForKey("FT-950PskModeIdx"), 2);
    EXPECT_EQ(itemsOf(p.auxPops.value("FT-950RttyModeIdx")), QStringList({"FSK", "FSK-R", "Data LSB", "Data USB"}));
    // Radio 1's model makes the keyer summary.
    EXPECT_EQ(r.w->pageKeyer->labelCwInfo->text(), prefs::cwInfoText("FT-991"));

    // A manufacturer change: no model chosen, no model stored, no view.
    chooseItem(p.popTrxManufacturer, "Kenwood");
    // Index -1 means an empty selection. The first Kenwood model must not slip in as a choice the
    // operator never made, and the stored name is removed so that no Yaesu model stays paired with
    // the new maker.
    EXPECT_EQ(p.popTrxName->currentIndex(), -1);
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("TrxName"));
    EXPECT_FALSE(p.auxView);

    // Radio 2 offers its own Elecraft list.
    chooseItem(r.radio(2).popTrxManufacturer, "Elecraft");
    EXPECT_EQ(itemsOf(r.radio(2).popTrxName), QStringList({"K2", "K3", "K4", "K4-Ctrl", "KX2", "KX3"}));
}

TEST(PrefsRadioPages, TimersAndK3SubModesShowTheirFallbacks)
{
    RadioWindowRig r;
    // Settings are filled before open() because the pages read them while they load.
    r.rig.defaults->setString("TrxManufacturer", "Elecraft");
    r.rig.defaults->setString("TrxName", "K3");
    r.rig.defaults->setInteger("K3PollerIdx", 1);
    r.rig.defaults->setInteger("K3RttyModeIdx", 1);
    r.rig.defaults->setInteger("K3RttySubModeIdx", 2);
    r.rig.defaults->setString("TrxManufacturer_2", "Yaesu");
    r.rig.defaults->setString("TrxName_2", "FT-857D");
    // A fractional value on a whole-number slider: 2.7 is shown as 2, so it is cut and not rounded
    // to 3. The FT-857D shares the FT-857 key, with radio 2's suffix at the end.
    r.rig.defaults->setDouble("FT-857_TimerIdx_2", 2.7);
    r.open();
    PrefsPageRadio &p = r.radio(1);
    EXPECT_FALSE(r.w->workingSet().anyFlag()) << "loading marks nothing";
    ASSERT_TRUE(p.auxTimers.contains("K3PollerIdx"));
    // The stored 1 is not taken over; the slider falls back to 20. It counts tenths of a second,
    // so the label reads 20 / 10 = "2.0 s".
    EXPECT_EQ(p.auxTimers.value("K3PollerIdx")->value(), 20);
    EXPECT_EQ(p.auxTimerLabels.value("K3PollerIdx")->text(), "2.0 s");
    // The pointer is kept across the mode choice below, since choosing an option changes this
    // list's state without rebuilding the view.
    QComboBox *sub = p.auxPops.value("K3RttySubModeIdx");
    EXPECT_FALSE(sub->isEnabled());
    EXPECT_EQ(sub->currentIndex(), -1);
    chooseItem(p.auxPops.value("K3RttyModeIdx"), "DATA");
    EXPECT_TRUE(sub->isEnabled());
    // Enabling the list shows index 1 although 2 is stored. The display falls back, while the
    // store keeps its value until the operator picks a sub-mode.
    EXPECT_EQ(sub->currentIndex(), 1);
    EXPECT_EQ(r.rig.defaults->integerForKey("K3RttySubModeIdx"), 2) << "the shown sub-mode is stored only when chosen";
    ASSERT_TRUE(r.radio(2).sliderFT857Timer);
    EXPECT_EQ(r.radio(2).sliderFT857Timer->value(), 2);
}

TEST(PrefsRadioPages, VoiceSourceSheetFillsForItsRadioAndStores)
{
    RadioWindowRig r;
    r.open();
    chooseModel(r.radio(1), "Icom", "IC-7300");
    // Radio 2 gets a model with a longer source list, so the counts reveal which radio's model
    // filled the sheet.
    chooseModel(r.radio(2), "Icom", "IC-9700");
    PrefsPageRadio &p = r.radio(1);
    // The second round reopens the sheet after OK. If filling appended to the old items, the count
    // would be 12 instead of 6.
    for (int twice = 0; twice < 2; ++twice) {
        p.buttonVoiceAuxSetPushed(1);
        ASSERT_TRUE(p.winVoiceAux);
        EXPECT_EQ(p.popAuxVoiceNormal->count(), 6) << "filled once, not doubled";
        EXPECT_EQ(p.popAuxVoiceNormal->itemText(0), "No switching");
        p.popAuxVoiceNormal->setCurrentIndex(1);
        p.popAuxVoiceTx->setCurrentIndex(4);
        auto *ok = p.winVoiceAux->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        ok->click();
        // Lets whatever the click has queued run before the next round opens the sheet again.
        QApplication::processEvents();
    }
    // These keys carry the model's name and no radio suffix. The indices chosen in the two lists,
    // 1 and 4, are stored as they are.
    EXPECT_EQ(r.rig.defaults->integerForKey("IC7300AudioNormal"), 1);
    EXPECT_EQ(r.rig.defaults->integerForKey("IC7300AudioKeyer"), 4);
    // Tags 2 and 4 take radio 2's model.
    p.buttonVoiceAuxSetPushed(4);
    // One entry more than the IC-7300 has, with "LAN" at index 6; a list left over from radio 1
    // would still count 6.
    EXPECT_EQ(p.popAuxVoiceNormal->count(), 7);
    EXPECT_EQ(p.popAuxVoiceNormal->itemText(6), "LAN");
    p.winVoiceAux->close();
}

TEST(PrefsRadioPages, BluetoothScanListsUsableDevicesAndSaveStoresTheChosenAddress)
{
    RadioWindowRig r;
    // One device per rule: the first is usable, the second can only be written without response,
    // the third has no name, the fourth repeats a name under another address, and the fifth has an
    // 80-character name that must be cut to 64.
    r.devices = {{"HC-08", "AA:00:00:00:00:01", {0x10, 0x08}},
                 {"NoWrite", "AA:00:00:00:00:02", {0x10, 0x04}},
                 {"", "AA:00:00:00:00:03", {0x08}},
                 {"HC-08", "AA:00:00:00:00:04", {0x08}},
                 {QString(80, 'L'), "AA:00:00:00:00:05", {0x08}}};
    r.open();
    PrefsPageRadio &p = r.radio(1);
    p.buttonTrxScanBtPushed();
    // One scan blocks the scan buttons of both radios, although only radio 1 asked for it.
    EXPECT_FALSE(r.radio(1).pushTrxScanBt->isEnabled());
    EXPECT_FALSE(r.radio(2).pushTrxScanBt->isEnabled());
    EXPECT_TRUE(r.w->workingSet().flag(PrefsFlag::trxHasChanged)) << "a scan alone restarts the radio";
    EXPECT_EQ(itemsOf(p.popTrxFoundBtInterfaces), QStringList({"Nil", "HC-08", "HC-08", QString(64, 'L')}));
    // The operator picks the first of the two devices of the same name.
    p.popTrxFoundBtInterfaces->setCurrentIndex(1);
    // Radio 2's list is not touched by radio 1's scan.
    EXPECT_EQ(itemsOf(r.radio(2).popTrxFoundBtInterfaces), QStringList({"Nil"}));
    // Save has to find the address through the chosen row. Row 1 is the device ending in 01; the
    // name would not do, because row 2 is also called "HC-08" and ends in 04.
    r.w->pushSavepushed();
    EXPECT_EQ(r.rig.defaults->stringForKey("BT_Devicename_TRX1"), "HC-08");
    EXPECT_EQ(r.rig.defaults->stringForKey("BT_UUID_TRX1"), "AA:00:00:00:00:01");
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("BT_UUID_TRX2"));
    EXPECT_TRUE(r.radio(1).pushTrxScanBt->isEnabled()) << "Save ends the scan";

    // "Nil" chosen: Save keeps the stored device.
    r.open();
    // The pages are fetched anew here, as the earlier reference belongs to the window that open()
    // has just replaced.
    r.radio(2).buttonTrxScanBtPushed();
    r.radio(2).popTrxFoundBtInterfaces->setCurrentIndex(0);
    r.w->pushSavepushed();
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("BT_UUID_TRX2"));
    EXPECT_EQ(r.rig.defaults->stringForKey("BT_UUID_TRX1"), "AA:00:00:00:00:01");
}

TEST(PrefsRadioPages, BluetoothOffShowsTheAlertAndEndsTheScan)
{
    RadioWindowRig r;
    r.bluetoothOn = false;
    r.open();
    r.radio(2).buttonTrxScanBtPushed();
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(r.alerts.size(), 1);
    EXPECT_EQ(r.alerts[0].message, "Error");
    EXPECT_EQ(r.alerts[0].informative, "Bluetooth isn't available");
    // Both buttons come back without a Save: a scan that could not start must not leave either
    // radio locked out.
    EXPECT_TRUE(r.radio(1).pushTrxScanBt->isEnabled());
    EXPECT_TRUE(r.radio(2).pushTrxScanBt->isEnabled());
    EXPECT_EQ(itemsOf(r.radio(2).popTrxFoundBtInterfaces), QStringList({"Nil"}));
}

TEST(PrefsRadioPages, FlexDiscoveryFillsOnlyUsableAddresses)
{
    RadioWindowRig r;
    r.open();
    PrefsPageRadio &p = r.radio(2);
    // The maker is picked by its position in the list, the sixth entry, and the model by its text.
    chooseModel(p, r.radio(2).popTrxManufacturer->itemText(5), "FLEX-6xxx");
    ASSERT_TRUE(p.buttonAuxTciDiscover);
    ASSERT_TRUE(p.checkAuxTciDax);

    // The model text comes from the network, so it holds a line break and markup on purpose. The
    // question must drop the break and show the tags as ordinary characters.
    r.flexAnnouncement = {{"ip", "10.0.0.7"}, {"port", "4992"}, {"model", "FLEX-6600\n<b>x</b>"}};
    r.answerYes = false;
    p.buttonAuxTciDiscoverPushed();
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_EQ(r.questions[0], "Radio FLEX-6600<b>x</b> (?) found at 10.0.0.7:4992 ");
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("TrxTcpHost_2")) << "Cancel changes nothing";

    r.answerYes = true;
    p.buttonAuxTciDiscoverPushed();
    EXPECT_EQ(r.rig.defaults->stringForKey("TrxTcpHost_2"), "10.0.0.7");
    EXPECT_EQ(r.rig.defaults->stringForKey("TrxTcpPort_2"), "4992");
    // Accepting also switches the interface to index 1, in the store and in the control, so the
    // new host and port are used without a further choice by the operator.
    EXPECT_EQ(r.rig.defaults->integerForKey("TrxInterfaceIndex_2"), 1);
    EXPECT_EQ(p.popTrxInterface->currentIndex(), 1);
    EXPECT_EQ(p.textTrxTcpHost->text(), "10.0.0.7");
    EXPECT_TRUE(r.w->workingSet().flag(PrefsFlag::trxHasChanged_2));

    r.flexAnnouncement = {{"ip", "not-an-address"}, {"port", "4992"}, {"model", "FLEX"}};
    p.buttonAuxTciDiscoverPushed();
    // Still two, one from Cancel and one from the accepted offer. The address is checked before
    // the operator is asked, and the host stored earlier stays.
    EXPECT_EQ(r.questions.size(), 2) << "an unusable address is not offered";
    EXPECT_EQ(r.rig.defaults->stringForKey("TrxTcpHost_2"), "10.0.0.7");

    r.flexAnnouncement.clear();
    p.buttonAuxTciDiscoverPushed();
    ASSERT_FALSE(r.alerts.isEmpty());
    EXPECT_EQ(r.alerts.last().informative, "FlexRadio not found");
}

TEST(PrefsRadioPages, IcomPairingAnswers)
{
    RadioWindowRig r;
    r.open();
    // Radio 1 takes the fake's success and radio 2 its failure, so the alerts below arrive in that
    // order.
    for (int n : {1, 2}) {
        PrefsPageRadio &p = r.radio(n);
        p.buttonTrxPairPushed();
        // The button stays disabled while the sheet is open, which keeps a second pairing from
        // being started beside it.
        EXPECT_FALSE(p.pushTrxPairIcom->isEnabled());
        auto *sheet = r.w->findChild<QMessageBox *>("pairIcomSheet");
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), "To pair:");
        // Pairing begins when the sheet is accepted. Events are then processed so that the answer
        // is handled before the button is checked.
        sheet->accept();
        QApplication::processEvents();
        EXPECT_TRUE(p.pushTrxPairIcom->isEnabled());
    }
    EXPECT_EQ(r.rig.defaults->stringForKey("Icom_BLE_Name"), "IC-705");
    EXPECT_EQ(r.rig.defaults->stringForKey("Icom_BLE_UUID"), "11:22:33:44:55:66");
    // The paired name stands alone in the list, without the "Nil" row that a scan puts first.
    EXPECT_EQ(itemsOf(r.radio(1).popTrxFoundBtInterfaces), QStringList({"IC-705"}));
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("Icom_BLE_UUID_2"));
    ASSERT_EQ(r.alerts.size(), 2);
    EXPECT_EQ(r.alerts[0].message, "Paired successfull with:");
    EXPECT_EQ(r.alerts[1].message, "Error during Pairing:");
    EXPECT_EQ(r.alerts[1].informative, "Icom trcvr not found");
    // Pairing stores the name and address but does not mark radio 1 as changed, unlike a scan.
    EXPECT_FALSE(r.w->workingSet().flag(PrefsFlag::trxHasChanged));
}

TEST(PrefsRadioPages, PortsComeAndGoWithoutChangingSelections)
{
    QTemporaryDir dir;
    // Only a path so far. The file is created later, so the first poll sees a stored port that is
    // absent.
    const QString adapter = dir.filePath("ttyFAKEUSB7");
    RadioWindowRig r;
    r.rig.defaults->setString("TrxSerialPort", adapter);
    r.open();
    // The port manager is shared by the whole process, so the watched path must be taken out again
    // on the way out, the skip below included.
    auto &ports = platform::SerialPortManager::shared();
    ports.watchPath(adapter);
    ports.poll();
    PrefsPageRadio &p = r.radio(1);
    EXPECT_EQ(p.popTrxSerialPort->findText(adapter), -1);
    // Creating the file stands for plugging in the adapter. poll() is called by hand, so the test
    // does not wait for a timer.
    QFile f(adapter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ports.poll();
    if (!ports.isAvailable(adapter)) {
        // Must come before the skip, which leaves the function at once.
        ports.unwatchPath(adapter);
        GTEST_SKIP() << "skipped: the port layer does not list plain files as ports here";
    }
    EXPECT_EQ(p.popTrxSerialPort->currentText(), adapter) << "the stored port is selected once present";
    EXPECT_GE(r.radio(2).popTrxSerialPort->findText(adapter), 0);
    // Radio 2 has no stored port, so the new entry joins its list while the selection stays on the
    // first item.
    EXPECT_EQ(r.radio(2).popTrxSerialPort->currentIndex(), 0);
    EXPECT_GE(r.w->pageKeyer->popMicroHamPort->findText(adapter), 0);
    EXPECT_FALSE(r.w->workingSet().anyFlag()) << "nothing written";
    QFile::remove(adapter);
    ports.poll();
    EXPECT_EQ(p.popTrxSerialPort->findText(adapter), -1);
    // Unplugging removes the entry from the list but not the stored name, so the port can be
    // selected again when it returns.
    EXPECT_EQ(r.rig.defaults->stringForKey("TrxSerialPort"), adapter);
    ports.unwatchPath(adapter);
}

TEST(PrefsRadioPages, KeyerPageWritesOnlyAtSaveAndAfterAChange)
{
    RadioWindowRig r;
    // Below the accepted range, so the page shows 50 in its place.
    r.rig.defaults->setInteger("CwWeighting", 5);
    r.open();
    prefs::PrefsPageKeyer &k = *r.w->pageKeyer;
    EXPECT_EQ(k.cwSliders.value("CwWeighting")->value(), 50);
    EXPECT_EQ(k.cwSliderLabels.value("CwWeighting")->text(), "50%");
    EXPECT_EQ(k.cwSliderLabels.value("CwDitDahRatio")->text(), "1 : 3.0");
    // Nothing is stored for this box, yet it shows as checked.
    EXPECT_TRUE(k.cwChecks.value("WinkeyCheck_1133")->isChecked());
    // Path 2: the keyer kind is the microHAM's own and cannot be chosen.
    chooseItem(k.cwPops.value("CwInterfaceIdx"), k.cwPops.value("CwInterfaceIdx")->itemText(2));
    // Item 2 disables the keyer kind and hides the summary; item 3 brings the summary back and
    // hides the keyer kind altogether.
    EXPECT_FALSE(k.cwPops.value("CwWinKeyEmulator")->isEnabled());
    EXPECT_FALSE(k.labelCwInfo->isVisibleTo(&k));
    chooseItem(k.cwPops.value("CwInterfaceIdx"), k.cwPops.value("CwInterfaceIdx")->itemText(3));
    EXPECT_TRUE(k.labelCwInfo->isVisibleTo(&k));
    EXPECT_FALSE(k.cwPops.value("CwWinKeyEmulator")->isVisibleTo(&k));

    k.cwSliders.value("CwWeighting")->setValue(55);
    EXPECT_EQ(k.cwSliderLabels.value("CwWeighting")->text(), "55 %");
    k.cwSliders.value("CwMinPot")->setValue(40);
    // Each speed slider limits the other. With the minimum at 40 the maximum may run from 40 to
    // 99; once that is set to 70, the minimum may run from 7 to 70.
    EXPECT_EQ(k.cwSliders.value("CwMaxPot")->minimum(), 40);
    EXPECT_EQ(k.cwSliders.value("CwMaxPot")->maximum(), 99);
    k.cwSliders.value("CwMaxPot")->setValue(70);
    EXPECT_EQ(k.cwSliders.value("CwMinPot")->minimum(), 7);
    EXPECT_EQ(k.cwSliders.value("CwMinPot")->maximum(), 70);
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("CwInterfaceIdx")) << "keyer settings wait for Save";
    // Created just before Save, so it hears the notifications of that Save.
    test::SaveRecorder rec(r.rig.center, test::saveNotificationNames());
    r.w->pushSavepushed();
    EXPECT_TRUE(rec.seen.contains(notif::CwHasChanged));
    EXPECT_EQ(r.rig.defaults->integerForKey("CwInterfaceIdx"), 3);
    EXPECT_EQ(r.rig.defaults->integerForKey("CwWeighting"), 55);
    EXPECT_EQ(r.rig.defaults->integerForKey("CwMaxPot"), 70);
    EXPECT_TRUE(r.rig.defaults->boolForKey("WinkeyCheck_1133"));

    // Opening and saving untouched writes no keyer key again and posts nothing for it.
    r.rig.defaults->removeObject("CwMinPot");
    rec.seen.clear();
    r.open();
    r.w->pushSavepushed();
    EXPECT_FALSE(rec.seen.contains(notif::CwHasChanged));
    EXPECT_FALSE(r.rig.defaults->hasStoredValue("CwMinPot"));
}

TEST(PrefsRadioPages, ControlsReopenWithEveryChoice)
{
    RadioWindowRig r;
    r.open();
    PrefsPageRadio &p = r.radio(1);
    chooseModel(p, "Icom", "IC-705");
    chooseItem(p.popTrxIcomAddress, "A6");
    chooseItem(p.popTrxInterface, p.popTrxInterface->itemText(5));
    EXPECT_EQ(p.stackSerPort->currentWidget(), p.viewIcomServerProperties);
    EXPECT_EQ(p.boxSerPortProperties->title(), "CAT: Icom Server");
    chooseItem(p.popTrxBaudRate, "19200");
    p.matrixTrxParity->button(2)->click();
    p.serialChecks.value("TrxSerialSetDtr")->setChecked(true);
    chooseItem(p.popTrxIcomRxBuffer, "200 ms");
    p.textTrxIcomPorts[0]->setText("50010");
    // setText() clears the modified mark of a line edit, so it is set by hand to make the field
    // look typed in.
    p.textTrxIcomPorts[0]->setModified(true);
    EXPECT_TRUE(r.w->controlTextDidEndEditing(p.textTrxIcomPorts[0]));
    p.textTrxTcpPort->setText("99999");
    p.textTrxTcpPort->setModified(true);
    EXPECT_FALSE(r.w->controlTextDidEndEditing(p.textTrxTcpPort)) << "a port outside 1..65535 is refused";
    // The refused text is replaced by a valid port before Save, and this second value is the one
    // expected after reopening.
    p.textTrxTcpPort->setText("4532");
    p.textTrxTcpPort->setModified(true);
    EXPECT_TRUE(r.w->controlTextDidEndEditing(p.textTrxTcpPort));
    chooseItem(r.w->pageKeyer->cwPops.value("CwKeymodeIdx"), "Ultimatic");
    r.w->pushSavepushed();
    // Save must have closed the window; if it stayed open, the reopening below would prove
    // nothing.
    ASSERT_FALSE(r.w->isVisible());

    r.open();
    // A new name for the new window's page, because the earlier reference died with the old one.
    PrefsPageRadio &q = r.radio(1);
    EXPECT_EQ(q.popTrxManufacturer->currentText(), "Icom");
    EXPECT_EQ(q.popTrxName->currentText(), "IC-705");
    EXPECT_EQ(q.popTrxIcomAddress->currentText(), "A6");
    EXPECT_EQ(q.popTrxInterface->currentIndex(), 5);
    EXPECT_EQ(q.popTrxBaudRate->currentText(), "19200");
    EXPECT_EQ(q.matrixTrxParity->checkedId(), 2);
    EXPECT_TRUE(q.serialChecks.value("TrxSerialSetDtr")->isChecked());
    EXPECT_EQ(q.popTrxIcomRxBuffer->currentText(), "200 ms");
    EXPECT_EQ(q.textTrxIcomPorts[0]->text(), "50010");
    // This port was never edited and nothing usable is stored for it, so 50002 appears, while its
    // neighbour shows the edited 50010.
    EXPECT_EQ(q.textTrxIcomPorts[1]->text(), "50002") << "a port below 1024 shows the radio's default";
    EXPECT_EQ(q.textTrxTcpPort->text(), "4532");
    EXPECT_EQ(r.w->pageKeyer->cwPops.value("CwKeymodeIdx")->currentText(), "Ultimatic");
    EXPECT_EQ(r.rig.defaults->integerForKey("IcomAddress"), 0xA6);
}
