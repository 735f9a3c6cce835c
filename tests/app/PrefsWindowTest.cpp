// The preferences window as the program opens it: from the menu, a fresh
// window each time, and what Save changes reaches the logging window, the
// cluster window and the broadcaster while they run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include "app/AppFakes.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "logbook/LogModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "cluster/ui/WinDX_Controller.h"
#include "common/MyCommonFucs.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include <QTabWidget>
#include "support/TestSupport.h"

using namespace tvk;

namespace {

// The program as its start wires it, quiet; launched by the test.
std::unique_ptr<app::AppDelegate> startProgram()
{
    auto delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    return delegate;
}

// The preferences window opened from the program's menu.
prefs::WinPrefs_Controller *openPreferences(app::AppDelegate &delegate)
{
    delegate.performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    return qobject_cast<prefs::WinPrefs_Controller *>(delegate.window(QStringLiteral("winPrefsController")));
}

void endEdit(prefs::WinPrefs_Controller &w, QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setModified(true);
    ASSERT_TRUE(w.controlTextDidEndEditing(field)) << field->objectName().toStdString();
}

} // namespace

TEST(PrefsWindowWiring, MenuOpensAFreshWindowAndSaveReachesTheRunningProgram)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("prefs.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    QList<prefs::PrefsAlert> alerts;
    auto &services = prefs::PrefsWindowServices::shared();
    test::quietPrefsWindow(&alerts);
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    {
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        app::WinMain_Controller *log = delegate->mainWindow()->controller();
        EXPECT_TRUE(log->labelMySunrise->text().isEmpty());  // no locator yet
        delegate->performMenuAction(QStringLiteral("menuWindowTerminal"), 0);
        auto *clusterWindow = qobject_cast<cluster::WinDX_Cluster_Controller *>(
            delegate->window(QStringLiteral("winDXclusterController")));
        ASSERT_NE(clusterWindow, nullptr);

        delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
        QPointer<prefs::WinPrefs_Controller> w =
            qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(w->isVisible());
        endEdit(*w, w->textMyCallsign, QStringLiteral("DL1ABC"));
        endEdit(*w, w->textMyLocator, QStringLiteral("JO62QM"));
        // A cluster node with a password.
        w->buttonAddDxClusterPushed();
        w->tableClusterAddresses->item(0, 0)->setText(QStringLiteral("Local node"));
        w->tableClusterAddresses->item(0, 1)->setText(QStringLiteral("127.0.0.1"));
        auto *pass = w->tableClusterAddresses->item(0, 4);
        pass->setData(Qt::UserRole, QStringLiteral("node-secret"));
        // A band-plan row and the radio broadcast to this machine.
        endEdit(*w, w->qrgFields.value(8), QStringLiteral("3790"));
        w->udpSwitches.value(QStringLiteral("UdbN1mmRadioEnable"))->setChecked(true);
        endEdit(*w, w->udpFieldEdits.value(QStringLiteral("UdpN1mmRadioHost")), QStringLiteral("127.0.0.1"));
        endEdit(*w, w->udpFieldEdits.value(QStringLiteral("UdpN1mmRadioPort")), QString::number(listener.localPort()));
        // The WSJT-X link with its port.
        w->udpSwitches.value(QStringLiteral("UdbWsjtSaveQs"))->setChecked(true);
        endEdit(*w, w->udpFieldEdits.value(QStringLiteral("UdpWjstPort")), QStringLiteral("2240"));
        w->pushSavepushed();
        EXPECT_TRUE(alerts.isEmpty());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());  // the registry let the closed window go
        EXPECT_EQ(delegate->window(QStringLiteral("winPrefsController")), nullptr);

        // Taken up without a restart (the own locator is read off the main thread).
        EXPECT_TRUE(test::waitUntil([&] { return !log->labelMySunrise->text().isEmpty(); }));
        EXPECT_GE(clusterWindow->popSelectDxCluster(1)->findText(QStringLiteral("Local node")), 0);
        EXPECT_EQ(d.arrayForKey(QStringLiteral("QRGs")).value(7).toInt(), 3790);
        // The radio report goes out while a radio reports a frequency.
        platform::NotificationCenter::defaultCenter().post(notif::NewFrequencyFromTrx, 14074.0);
        QByteArray got;
        EXPECT_TRUE(test::waitUntil([&] {
            while (listener.hasPendingDatagrams()) {
                QByteArray b(int(listener.pendingDatagramSize()), 0);
                listener.readDatagram(b.data(), b.size());
                got += b;
            }
            return got.contains("RadioInfo");
        })) << got.constData();

        // Opened again: a new window that finds everything.
        delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
        auto *again = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->textMyCallsign->text(), QStringLiteral("DL1ABC"));
        EXPECT_EQ(again->textMyLocator->text(), QStringLiteral("JO62QM"));
        EXPECT_EQ(again->qrgFields.value(8)->text(), QStringLiteral("3790"));
        EXPECT_EQ(again->tableClusterAddresses->item(0, 4)->data(Qt::UserRole).toString(), QStringLiteral("node-secret"));
        EXPECT_TRUE(again->udpSwitches.value(QStringLiteral("UdbN1mmRadioEnable"))->isChecked());
        EXPECT_TRUE(again->udpSwitches.value(QStringLiteral("UdbWsjtSaveQs"))->isChecked());
        EXPECT_EQ(again->udpFieldEdits.value(QStringLiteral("UdpWjstPort"))->text(), QStringLiteral("2240"));
        EXPECT_EQ(d.stringForKey(QStringLiteral("UdpWjstPort")), QStringLiteral("2240"));
        EXPECT_EQ(again->udpFieldEdits.value(QStringLiteral("UdpN1mmRadioPort"))->text(), QString::number(listener.localPort()));
        // Under a real X server the pages can be looked at.
        const QString shots = qEnvironmentVariable("TAVRIKON_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            again->resize(1000, 700);
            for (int i = 0; i < again->tabView->count(); ++i) {
                again->tabView->setCurrentIndex(i);
                QCoreApplication::processEvents();
                again->grab().save(QStringLiteral("%1/prefs-%2-%3.png")
                                       .arg(shots)
                                       .arg(i, 2, 10, QLatin1Char('0'))
                                       .arg(again->tabView->tabText(i).replace(QLatin1Char(' '), QLatin1Char('_'))
                                                .remove(QLatin1Char('/'))));
            }
            delegate->mainWindow()->grab().save(shots + QStringLiteral("/logging-window.png"));
            clusterWindow->grab().save(shots + QStringLiteral("/cluster-window.png"));
        }
        // The node's password never went into the settings.
        EXPECT_FALSE(d.dataForKey(QStringLiteral("ClusterAdressesNew")).contains("node-secret"));
        again->close();
    }
    services.showAlert = nullptr;
    services.installedVoices = nullptr;
    test::clearDefaults();
}

// The appearance chosen on the station page changes the windows that are
// open, the preferences window itself among them: background and text
// change together, so the page stays readable.
TEST(PrefsWindowWiring, AppearanceChangesTheOpenWindowsBackgroundWithItsText)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("look.tavl"), &error)) << error.toStdString();
    test::quietPrefsWindow();
    auto delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
    ASSERT_NE(w, nullptr);
    QWidget *main = delegate->mainWindow();
    app::WinMain_Controller *log = delegate->mainWindow()->controller();
    const auto readable = [](QWidget *window) {
        const QPalette p = window->palette();
        return std::abs(p.color(QPalette::Window).lightness() - p.color(QPalette::WindowText).lightness()) > 100;
    };
    // A field typed in goes back to the plain colours of the look of that moment.
    const auto typedIn = [](QLineEdit *field) {
        field->setText(QStringLiteral("Hans"));
        emit field->textEdited(field->text());
    };
    const struct {
        int item;
        bool dark;
    } looks[] = {{3, true}, {2, false}, {3, true}};
    for (const auto &look : looks) {
        w->popGeneralAppearance->setCurrentIndex(look.item);
        emit w->popGeneralAppearance->activated(look.item);
        QCoreApplication::processEvents();
        for (QWidget *window : {static_cast<QWidget *>(w), main}) {
            EXPECT_EQ(window->palette().color(QPalette::Window).lightness() < 128, look.dark)
                << window->objectName().toStdString() << " item " << look.item;
            EXPECT_TRUE(readable(window)) << window->objectName().toStdString() << " item " << look.item;
        }
        EXPECT_TRUE(readable(log->labelDxInfo1)) << "the entity line, item " << look.item;
        const QPalette field = log->textName->palette();
        EXPECT_EQ(field.color(QPalette::Base).lightness() < 128, look.dark) << "item " << look.item;
        EXPECT_GT(std::abs(field.color(QPalette::Base).lightness() - field.color(QPalette::Text).lightness()), 100)
            << "item " << look.item;
        typedIn(log->textName);
        log->callForDxInfoChanged(QStringLiteral("DL1ABC"), -1, std::nullopt);  // the entity line written anew
    }
    w->popGeneralAppearance->setCurrentIndex(0);
    emit w->popGeneralAppearance->activated(0);
    w->close();
}

// Imported exceptions join the list in the order the operator chose by a
// column header; before any header was clicked they are appended.
TEST(PrefsWindowWiring, ImportedExceptionsFollowTheChosenSortOrder)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("exceptions.tavl"), &error)) << error.toStdString();
    const QString archive = dir.filePath("two.tavex");
    auto &services = prefs::PrefsWindowServices::shared();
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    const auto realChooser = services.chooseFiles;
    services.chooseFiles = [&](QWidget *, prefs::FileChoice, const QString &, const QString &) {
        return QStringList{archive};
    };
    auto delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    auto *w = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
    ASSERT_NE(w, nullptr);
    QTableWidget *table = w->tableCallsignException;
    for (const char *call : {"B1B", "C1C"}) {
        w->textDxccCallsign->setText(QString::fromLatin1(call));
        w->buttonDxccAddPushed();
    }
    ASSERT_EQ(table->rowCount(), 2);
    table->selectAll();
    emit w->buttonDxccExport->clicked();
    ASSERT_TRUE(QFileInfo::exists(archive));
    QPushButton *import = nullptr;
    for (auto *b : w->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Import…"))
            import = b;
    ASSERT_NE(import, nullptr);
    const auto calls = [&] {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, 0)->text();
        return out;
    };
    emit import->clicked();
    EXPECT_EQ(calls(), (QStringList{"B1B", "C1C", "B1B", "C1C"}));
    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(calls(), (QStringList{"C1C", "C1C", "B1B", "B1B"}));
    emit import->clicked();
    EXPECT_EQ(calls(), (QStringList{"C1C", "C1C", "C1C", "B1B", "B1B", "B1B"}));
    EXPECT_TRUE(alerts.isEmpty());
    services.chooseFiles = realChooser;
    w->close();
}

// Another logbook opened while the window is open: the pages of the logbook
// show the new one's accounts, and Save writes what was edited for it there,
// never the first logbook's accounts.
TEST(PrefsWindowWiring, ALogbookOpenedUnderTheWindowGetsOnlyItsOwnAccounts)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    const QString first = dir.filePath("first.tavl"), second = dir.filePath("second.tavl");
    ASSERT_TRUE(test::useNewProgramLogbook(first, &error)) << error.toStdString();
    ASSERT_TRUE(app::createLogbookFromTemplate(second, &error)) << error.toStdString();
    {
        logbook::LogModel log(second);
        log.updatePrefs(QStringLiteral("lotwuser"), QStringLiteral("second-user"));
        log.updatePrefs(QStringLiteral("DxUpdate_2020_1"), QStringLiteral("Okay"));
    }
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    auto delegate = startProgram();
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    QPointer<prefs::WinPrefs_Controller> w = openPreferences(*delegate);
    ASSERT_FALSE(w.isNull());
    endEdit(*w, w->textLotwUsername, QStringLiteral("first-user"));
    endEdit(*w, w->textEqslLocation, QStringLiteral("First QTH"));
    endEdit(*w, w->textClublogUserName, QStringLiteral("first@example.org"));

    ASSERT_EQ(app::switchToLogbookFile(platform::UserDefaults::standard(), second), app::SwitchResult::Switched);
    // The new logbook's accounts are read off the main thread while it is being opened.
    EXPECT_TRUE(test::waitUntil([&] { return w->textLotwUsername->isEnabled(); }));
    EXPECT_EQ(w->textLotwUsername->text(), QStringLiteral("second-user"));
    EXPECT_TRUE(w->textEqslLocation->text().isEmpty());
    EXPECT_TRUE(w->textClublogUserName->text().isEmpty());
    endEdit(*w, w->textEqslUsername, QStringLiteral("SECOND"));
    w->pushSavepushed();
    EXPECT_TRUE(alerts.isEmpty());

    logbook::LogModel one(first), two(second);
    EXPECT_EQ(two.readPrefsForEntry(QStringLiteral("lotwuser")), QStringLiteral("second-user"));
    EXPECT_EQ(two.readPrefsForEntry(QStringLiteral("eqsluser")), QStringLiteral("SECOND"));
    EXPECT_TRUE(two.readPrefsForEntry(QStringLiteral("eqslqth")).isEmpty());
    EXPECT_TRUE(two.readPrefsForEntry(QStringLiteral("ClublogUser")).isEmpty());
    EXPECT_TRUE(one.readPrefsForEntry(QStringLiteral("lotwuser")).isEmpty());
}

// The menu command given again while its window is still being made (the
// window waits for the key ring on an event loop of its own) makes no second
// window.
TEST(PrefsWindowWiring, TheMenuCommandWhileItsWindowIsBeingMadeMakesNoSecond)
{
    test::clearDefaults();
    auto delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    int made = 0;
    delegate->registerWindow(QStringLiteral("winPrefsController"), [&] {
        if (++made == 1)
            QTimer::singleShot(0, [&] { delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0); });
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
        return new QWidget;
    });
    delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 1);
    QWidget *w = delegate->window(QStringLiteral("winPrefsController"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    EXPECT_EQ(made, 1);
    w->close();
}

// The spot list puts a call into the watch list while the window is open, and
// the operator goes on editing that list: the call stays in what is stored,
// and the empty row being typed into stays where it is.
TEST(PrefsWindowWiring, ACallTheSpotListWatchesWhileTheWindowIsOpenStaysWatched)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("watch.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    d.setObject(QStringLiteral("CallsToMark"), QStringList{QStringLiteral("DL1ABC")});
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    auto delegate = startProgram();
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    QPointer<prefs::WinPrefs_Controller> w = openPreferences(*delegate);
    ASSERT_FALSE(w.isNull());
    delegate->showDxSpoWindow();
    auto *spots = qobject_cast<cluster::WinDX_Controller *>(delegate->window(QStringLiteral("winDxSpotController")));
    ASSERT_NE(spots, nullptr);

    QTableWidget *table = w->tableAnnCallsigns;
    const auto shown = [table] {
        QStringList calls;
        for (int r = 0; r < table->rowCount(); ++r)
            calls << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
        return calls;
    };
    // A new row open for typing, then the spot list's call arrives.
    w->buttonAddAnnCallsignPushed();
    ASSERT_EQ(shown(), QStringList({QStringLiteral("DL1ABC"), QString()}));
    common::OneDxSpotClass s;
    s.dxCall = QStringLiteral("JA1XYZ");
    s.band = QStringLiteral("20m");
    s.xBand = common::MyCommonFucs::band2xBand(s.band);
    s.xMode = 1;
    s.mode = QStringLiteral("CW");
    s.qrg = 14025.0;
    s.spotTimeStamp = QDateTime::currentDateTimeUtc();
    s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(s));
    spots->store().sync();
    ASSERT_TRUE(test::waitUntil([&] { return !spots->store().snapshot().isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([&] { return spots->modelForTag(10)->rowCount() == 1; }));
    spots->setClickedRow(0);
    spots->menuCtxCallToAlarmList();
    EXPECT_EQ(shown(), QStringList({QStringLiteral("DL1ABC"), QString(), QStringLiteral("JA1XYZ")}));

    table->item(1, 0)->setText(QStringLiteral("on4xx"));
    EXPECT_EQ(d.stringArrayForKey(QStringLiteral("CallsToMark")),
              QStringList({QStringLiteral("DL1ABC"), QStringLiteral("ON4XX"), QStringLiteral("JA1XYZ")}));
    table->clearSelection();
    table->selectRow(0);
    QTest::mouseClick(w->buttonDeleteAnnCallsign, Qt::LeftButton);
    EXPECT_EQ(d.stringArrayForKey(QStringLiteral("CallsToMark")),
              QStringList({QStringLiteral("ON4XX"), QStringLiteral("JA1XYZ")}));
    EXPECT_TRUE(alerts.isEmpty());
    w->close();
}

// A download brings a newer last-confirmation date while the window is open:
// the pickers show it, and a Save for another change keeps it, rather than
// writing back the date the window was opened with.
TEST(PrefsWindowWiring, ADownloadedLastConfirmationDateSurvivesTheNextSave)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath("dates.tavl");
    ASSERT_TRUE(test::useNewProgramLogbook(path, &error)) << error.toStdString();
    {
        logbook::LogModel log(path);
        log.updatePrefs(QStringLiteral("lotwlastqsl"), QStringLiteral("2020-01-01 00:00:00"));
        log.updatePrefs(QStringLiteral("eqsllastqsl"), QStringLiteral("2020-01-01 00:00:00"));
    }
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    auto delegate = startProgram();
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    QPointer<prefs::WinPrefs_Controller> w = openPreferences(*delegate);
    ASSERT_FALSE(w.isNull());

    // What the LoTW and eQSL downloads do once a report is read.
    const QString newer = QStringLiteral("2026-12-01 12:00:00");
    {
        logbook::LogModel log(path);
        log.updatePrefs(QStringLiteral("lotwlastqsl"), newer);
        log.updatePrefs(QStringLiteral("eqsllastqsl"), newer);
    }
    const QDateTime date = QDateTime::fromString(newer, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::NewLotwLastQsldate, QDateTime(date.date(), date.time(), Qt::UTC));
    center.post(notif::NewEqslLastQsldate, QDateTime(date.date(), date.time(), Qt::UTC));
    EXPECT_EQ(w->pickerLotwLastQsl->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), newer);

    w->checkLotwUseQslDetails->click();
    w->pushSavepushed();
    EXPECT_TRUE(alerts.isEmpty());
    logbook::LogModel log(path);
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("lotwqsodetails")), QStringLiteral("True"));
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("lotwlastqsl")), newer);
    EXPECT_EQ(log.readPrefsForEntry(QStringLiteral("eqsllastqsl")), newer);
}

// A stored announcement voice that this machine does not offer shows as no
// voice; a Save after another announcement change stores what is shown.
TEST(PrefsWindowWiring, AVoiceNotOfferedIsSavedAsNoVoice)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("voice.tavl"), &error)) << error.toStdString();
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("DxVoice"), QStringLiteral("No such voice on this machine"));
    d.setDouble(QStringLiteral("DxVoiceSpeed"), 200);
    QList<prefs::PrefsAlert> alerts;
    test::quietPrefsWindow(&alerts);
    auto delegate = startProgram();
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    QPointer<prefs::WinPrefs_Controller> w = openPreferences(*delegate);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->popDxVoice->currentIndex(), 0);
    EXPECT_EQ(w->sliderDxVoiceSpeed->value(), 200);
    w->sliderDxVoiceSpeed->setValue(210);
    w->pushSavepushed();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("DxVoice")));
    EXPECT_EQ(d.doubleForKey(QStringLiteral("DxVoiceSpeed")), 210);
}
