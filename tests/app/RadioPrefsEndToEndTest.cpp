// The radio page as a new user meets it: choose an Icom radio on a serial
// port, Save, and the logging window follows the radio without a restart;
// another model on another port, Save, and the link moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include "support/radio/FakeCivRadio.h"

using namespace tvk;

namespace {

void pickRadioItem(QComboBox *pop, const QString &text)
{
    const int i = pop->findText(text);
    ASSERT_GE(i, 0) << pop->objectName().toStdString() << ": " << text.toStdString();
    pop->setCurrentIndex(i);
    emit pop->activated(i);
}

QString radioDigits(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

TEST(RadioPrefsEndToEnd, SaveStartsTheChosenRadioAndMovesItsLink)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("radio.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    auto &services = prefs::PrefsWindowServices::shared();
    QList<prefs::PrefsAlert> alerts;
    services.showAlert = [&](QWidget *, const prefs::PrefsAlert &a, bool) { alerts << a; };
    services.installedVoices = [] { return QList<platform::SpeechVoiceInfo>(); };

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
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        app::WinMain_Controller *log = delegate->mainWindow()->controller();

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
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        prefs::PrefsPageRadio *page = openRadioPage();
        ASSERT_TRUE(page);
        page->checkTrxUseCat->setChecked(true);
        pickRadioItem(page->popTrxManufacturer, "Icom");
        pickRadioItem(page->popTrxName, "IC-7300");
        pickRadioItem(page->popTrxSerialPort, port7300);
        pickRadioItem(page->popTrxBaudRate, "19200");
        save();
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("70125"); }))
            << log->labelTx1Frequency->text().toStdString();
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
        EXPECT_EQ(d.integerForKey("IcomAddress"), 0xA4);
        EXPECT_TRUE(test::waitUntil([&] { return radioDigits(log->labelTx1Frequency->text()).startsWith("21074"); }))
            << log->labelTx1Frequency->text().toStdString();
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
        for (int m = 0; m < page->popTrxManufacturer->count(); ++m) {
            pickRadioItem(page->popTrxManufacturer, page->popTrxManufacturer->itemText(m));
            for (int i = 0; i < page->popTrxName->count(); ++i) {
                const QString model = page->popTrxName->itemText(i);
                pickRadioItem(page->popTrxName, model);
                const prefs::AuxViewChoice choice = prefs::auxViewFor(model, page->popTrxManufacturer->currentText());
                EXPECT_EQ(page->auxView != nullptr, choice.view != prefs::AuxView::None) << model.toStdString();
                if (!shots.isEmpty() && !groupsShown.contains(choice.group)) {
                    QCoreApplication::processEvents();
                    w->grab().save(QStringLiteral("%1/model-view-%2-%3.png")
                                       .arg(shots)
                                       .arg(choice.group, 2, 10, QLatin1Char('0'))
                                       .arg(QString(model).replace(' ', '_')));
                }
                groupsShown.insert(choice.group);
            }
        }
        EXPECT_EQ(groupsShown.size(), 19) << "every group but the last is reached from the lists";
        w->close();
    }
    ports.unwatchPath(port7300);
    ports.unwatchPath(port705);
    services.showAlert = nullptr;
    services.installedVoices = nullptr;
    test::clearDefaults();
}
