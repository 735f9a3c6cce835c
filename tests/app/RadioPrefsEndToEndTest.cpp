// The radio page as a new user meets it: choose an Icom radio on a serial
// port, Save, and the logging window follows the radio without a restart;
// another model on another port, Save, and the link moves. An IC-705 paired
// over Bluetooth is then reached by the identifier the pairing stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QSet>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/AppFakes.h"
#include "app/AreaWiring.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/PrefsPageRadio.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "support/TestSupport.h"
#include "rig/core/RigServices.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomBle.h"

using namespace tvk;

namespace {

// Setting the index from code does not emit activated(), which Qt keeps for a user's choice, so it
// is emitted by hand. A missing item fails the test but only leaves this helper; the caller goes
// on.
void pickRadioItem(QComboBox *pop, const QString &text)
{
    const int i = pop->findText(text);
    ASSERT_GE(i, 0) << pop->objectName().toStdString() << ": " << text.toStdString();
    pop->setCurrentIndex(i);
    emit pop->activated(i);
}

// Keeps the digits alone, so the separators on the label do not matter: "7,012.5" becomes "70125".
// Callers compare prefixes, because further decimals may follow.
QString radioDigits(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

// Works through the preferences window with two fake radios that differ in address and band, so
// the frequency on the logging window's label tells which of them the program follows at each
// point.
TEST(RadioPrefsEndToEnd, SaveStartsTheChosenRadioAndMovesItsLink)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("radio.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    auto &services = prefs::PrefsWindowServices::shared();
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);

    test::FakeCivRadio ic7300(0x94);
    ic7300.freqA = 7012.5;
    ASSERT_TRUE(ic7300.servePty(dir.filePath("ic7300")));
    test::FakeCivRadio ic705(0xA4);
    ic705.freqA = 21074.0;
    ASSERT_TRUE(ic705.servePty(dir.filePath("ic705")));
    auto &ports = platform::SerialPortManager::shared();
    const QString port7300 = dir.filePath("ic7300"), port705 = dir.filePath("ic705");
    ports.watchPath(port7300);
    ports.watchPath(port705);
    ports.poll();
    {
        // The block ends the program before the ports are unwatched and the settings cleared
        // below.
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        app::WinMain_Controller *log = delegate->mainWindow()->controller();

        // Looks the window up anew on each call, and callers take the page afresh after a save,
        // because the earlier window may have been deleted by then. A null return means that the
        // window did not open.
        auto openRadioPage = [&]() -> prefs::PrefsPageRadio * {
            delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
            auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
            if (!w)
                return nullptr;
            w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 1")));
            return w->pageRadio;
        };
        auto save = [&] {
            auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
            ASSERT_TRUE(w);
            w->pushSavepushed();
            QCoreApplication::processEvents();
            // processEvents() called like this leaves objects given to deleteLater() alone, so the
            // deferred deletes are sent explicitly. A window let go by Save is then gone before
            // the page is opened again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        prefs::PrefsPageRadio *page = openRadioPage();
        ASSERT_TRUE(page);
        page->checkTrxUseCat->setChecked(true);
        // The maker comes first, because choosing it decides which models the next list offers.
        pickRadioItem(page->popTrxManufacturer, "Icom");
        pickRadioItem(page->popTrxName, "IC-7300");
        pickRadioItem(page->popTrxSerialPort, port7300);
        pickRadioItem(page->popTrxBaudRate, "19200");
        save();
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("70125"); }))
            << log->labelTx1Frequency->text().toStdString();
        // The change now starts at the radio, so the label shows that the program keeps following
        // the link and did not just read it once.
        ic7300.turnDial(7023.0);
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("7023"); }))
            << log->labelTx1Frequency->text().toStdString();

        // Another model on another port: Save moves the link.
        page = openRadioPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->popTrxName->currentText(), "IC-7300");
        EXPECT_EQ(page->popTrxSerialPort->currentText(), port7300);
        pickRadioItem(page->popTrxName, "IC-705");
        pickRadioItem(page->popTrxSerialPort, port705);
        save();
        // The test never picked an address: it came with the model, and it must match the 0xA4 the
        // second fake was made with.
        EXPECT_EQ(d.integerForKey("IcomAddress"), 0xA4);
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("21074"); }))
            << log->labelTx1Frequency->text().toStdString();
        // The count is taken after the link has moved. Waiting on a condition that is never true
        // keeps things running for 600 ms; if the old link were still alive, the label would leave
        // 21074 or the first radio would receive more.
        const int heard = ic7300.received.size();
        ic7300.turnDial(7030.0);
        test::waitUntil([] { return false; }, 600);
        EXPECT_TRUE(radioDigits(log->labelTx1Frequency->text()).startsWith("21074")) << "the old radio is let go";
        EXPECT_EQ(ic7300.received.size(), heard);

        // Reopened: every choice is there. Then every model of every maker is
        // tried once, each showing the view its group gives.
        page = openRadioPage();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->checkTrxUseCat->isChecked());
        EXPECT_EQ(page->popTrxName->currentText(), "IC-705");
        EXPECT_EQ(page->popTrxBaudRate->currentText(), "19200");
        auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        // Pictures are saved only if this variable names a folder; the checks below run either
        // way.
        const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            w->resize(1000, 900);
            for (const char *tab : {"Radio 1", "Radio 2", "Keyer"}) {
                w->tabView->setCurrentIndex(w->tabIndexOf(QLatin1String(tab)));
                QCoreApplication::processEvents();
                w->grab().save(QStringLiteral("%1/radio-page-%2.png").arg(shots, QString::fromLatin1(tab).replace(' ', '_')));
            }
            w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 1")));
        }
        QSet<int> groupsShown;
        // Picking a maker replaces the model list, so the inner loop reads its count anew. For
        // each model the page must have an extra view exactly when auxViewFor() names one.
        for (int m = 0; m < page->popTrxManufacturer->count(); ++m) {
            pickRadioItem(page->popTrxManufacturer, page->popTrxManufacturer->itemText(m));
            for (int i = 0; i < page->popTrxName->count(); ++i) {
                const QString model = page->popTrxName->itemText(i);
                pickRadioItem(page->popTrxName, model);
                const prefs::AuxViewChoice choice = prefs::auxViewFor(model, page->popTrxManufacturer->currentText());
                EXPECT_EQ(page->auxView != nullptr, choice.view != prefs::AuxView::None) << model.toStdString();
                // One picture per group, of the first model that reaches it. The group number is
                // padded to two digits, so 3 becomes "03" in the file name.
                if (!shots.isEmpty() && !groupsShown.contains(choice.group)) {
                    QCoreApplication::processEvents();
                    w->grab().save(QStringLiteral("%1/model-view-%2-%3.png")
                                       .arg(shots)
                                       .arg(choice.group, 2, 10, QLatin1Char('0'))
                                       .arg(QString(model).replace(' ', '_')));
                }
                // Recorded outside the picture branch, since the count below needs it without
                // pictures too.
                groupsShown.insert(choice.group);
            }
        }
        EXPECT_EQ(groupsShown.size(), 19) << "every group but the last is reached from the lists";
        w->close();
    }
    ports.unwatchPath(port7300);
    ports.unwatchPath(port705);
    // The services are shared by the whole process while the alert list is local to this test, so
    // the hook must not outlive it.
    services.showAlert = nullptr;
    services.installedVoices = nullptr;
    test::clearDefaults();
}

// Pairing and the later link each get a transport of their own from the factory. The first is
// asked with an empty identifier and scans; the second is asked with the identifier that the
// pairing stored.
TEST(RadioPrefsEndToEnd, PairingAnIcomOverBluetoothStoresItAndTheLinkComesUp)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("ble.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    auto &services = prefs::PrefsWindowServices::shared();
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    {
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        // The IC-705 on 21.074 MHz, behind the Bluetooth seam; it remembers
        // this computer once paired.
        bool paired = false;
        QStringList asked;
        rig::rigServices().makeBleTransport = [&]() -> std::unique_ptr<rig::BleTransport> {
            auto radio = std::make_unique<test::FakeIcomBle>();
            radio->identifier = QStringLiteral("C0:FF:EE:00:07:05");
            radio->comesUpAlone = radio->autoDeliver = true;
            // Read when the transport is made, so the first radio does not know this computer and
            // one made after a connection does.
            radio->knowsUs = paired;
            // The caller becomes the owner of the radio, so the lambda keeps a plain pointer. The
            // radio is also the sender of the signal, so the connection ends with it.
            test::FakeIcomBle *r = radio.get();
            QObject::connect(r, &rig::BleTransport::connected, [&paired, &asked, r] {
                asked << r->asked;
                paired = true;
            });
            // Answers by the command in byte 4. Six bytes make a frame without data, thus a query;
            // anything else, a longer frame with the same command included, gets the plain
            // acknowledgement FB.
            r->civ = [](const QByteArray &f) -> QByteArray {
                const QByteArray head = QByteArray::fromHex("FEFEE0A4");
                if (f.size() == 6 && quint8(f[4]) == 0x03)
                    return head + QByteArray::fromHex("030000400721") + QByteArray(1, '\0') + char(0xFD);
                if (f.size() == 6 && quint8(f[4]) == 0x04)
                    return head + QByteArray::fromHex("040101FD");
                return head + QByteArray::fromHex("FBFD");
            };
            return radio;
        };
        app::WinMain_Controller *log = delegate->mainWindow()->controller();
        delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
        auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        ASSERT_TRUE(w);
        w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 1")));
        prefs::PrefsPageRadio *page = w->pageRadio;
        page->checkTrxUseCat->setChecked(true);
        pickRadioItem(page->popTrxManufacturer, "Icom");
        pickRadioItem(page->popTrxName, "IC-705");
        page->popTrxInterface->setCurrentIndex(6);
        emit page->popTrxInterface->activated(6);

        page->pushTrxPairIcom->click();
        auto *sheet = w->findChild<QMessageBox *>(QStringLiteral("pairIcomSheet"));
        ASSERT_TRUE(sheet);
        // The sheet does not block: click() has returned with it still open, so the test can
        // answer it itself.
        sheet->done(QMessageBox::Ok);
        ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
        EXPECT_EQ(alerts[0].message, "Paired successfull with:");
        EXPECT_EQ(alerts[0].informative, "IC-705");
        // Both values are stored by the pairing itself; Save has not been pressed yet.
        EXPECT_EQ(d.stringForKey("Icom_BLE_UUID"), "C0:FF:EE:00:07:05");
        EXPECT_EQ(d.stringForKey("Icom_BLE_Name"), "IC-705");
        EXPECT_TRUE(page->pushTrxPairIcom->isEnabled());
        EXPECT_EQ(asked, QStringList{QString()}) << "pairing scans";

        w->pushSavepushed();
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("21074"); }))
            << log->labelTx1Frequency->text().toStdString();
        // value() gives an empty string if there was no second connection, so the check fails
        // instead of reading past the end.
        EXPECT_EQ(asked.value(1), "C0:FF:EE:00:07:05") << "the link connects by the stored identifier";
    }
    // The factory refers to paired and asked, which ended with the block, so it is removed before
    // anything can call it again.
    rig::resetRigServices();
    services.showAlert = nullptr;
    services.installedVoices = nullptr;
    test::clearDefaults();
}

TEST(RadioPrefsEndToEnd, OneFlexDiscoveryListensAtATimeAndAnswersOnce)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("flex.tavl"), &error)) << error.toStdString();
    auto &services = prefs::PrefsWindowServices::shared();
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    {
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
        auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        ASSERT_TRUE(w);
        w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 2")));
        prefs::PrefsPageRadio *page = w->pageRadio_2;
        ASSERT_TRUE(page);
        pickRadioItem(page->popTrxManufacturer, "Others");
        pickRadioItem(page->popTrxName, "FLEX-6xxx");
        ASSERT_TRUE(page->buttonAuxTciDiscover);

        // A quick double press: no radio answers (nothing is sent to the
        // port here), so the one listener ends with one answer.
        page->buttonAuxTciDiscover->click();
        EXPECT_FALSE(page->buttonAuxTciDiscover->isEnabled()) << "still listening";
        // click() on a disabled button does nothing, so this second press starts no listener.
        page->buttonAuxTciDiscover->click();
        ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }, 15000));
        EXPECT_TRUE(test::waitUntil([&] { return page->buttonAuxTciDiscover->isEnabled(); }));
        // This wait is expected to run out, so it costs the full six seconds when all is well.
        EXPECT_FALSE(test::waitUntil([&] { return alerts.size() > 1; }, 6000)) << "a second listener answered too";
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].message, "Error");

        // Pressed again after the answer, it listens again.
        page->buttonAuxTciDiscover->click();
        EXPECT_FALSE(page->buttonAuxTciDiscover->isEnabled());
        // The list still holds the first answer, so a size of two means one more.
        EXPECT_TRUE(test::waitUntil([&] { return alerts.size() == 2; }, 15000));
    }
    services.showAlert = nullptr;
    services.installedVoices = nullptr;
    test::clearDefaults();
}
