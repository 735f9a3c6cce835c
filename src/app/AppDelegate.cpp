/*
 * Runs the program from start to quit: it brings up settings, windows and radio services in a
 * fixed order, routes menu actions and documents, and stores at quit which windows were open.
 * Windows live in slots filled by registered factories, and services come from m_factories; a part
 * without its factory is skipped. Menu actions pass through performMenuAction, where registered
 * handlers win over the built-in table of installMenuActions. A settings change arrives as a
 * notification, and the observers set in observe() restart the service concerned. Factories and
 * handlers have to be registered before applicationWillFinishLaunching if they are to take part in
 * the start.
 */
#include "app/AppDelegate.h"
#include "logbook/LogbookFile.h"

#include "app/ComposeTable.h"
#include "app/Documents.h"
#include "audio/MediaBackend.h"
#include "common/Formatters.h"
#include "common/PttClaim.h"
#include "common/ui/Widgets.h"
#include "app/Satellites.h"
#include "app/ui/Appearance.h"
#include "app/ui/MainWindow.h"
#include "app/ui/StationNameClash.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/DateTVK.h"
#include "logbook/DbGate.h"
#include "logbook/LogModel.h"
#include "common/MyFunctions.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/ClublogDxStuff.h"
#include "reference/DXCCModel.h"
#include "reference/ReferenceFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "adif/ImportMarker.h"
#include "common/ui/FileDialogs.h"
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace tvk::app {

using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

using common::bringToFront;

// Set by the constructor and cleared by the destructor, so shared() gives null before the delegate
// exists and after it is gone.
AppDelegate *g_shared = nullptr;

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

// Menu item whose state a toggle action changes, by action and tag.
struct ToggleItem {
    const char *action;
    const char *item;
    // The settings key, taken literally: the exclamation mark in "!MenuTrxRc28" is part of the
    // key's name and does no negating. That is what the flag below is for.
    const char *key;
    // True where the settings hold the opposite of the menu state. With menuTrxRc28 switched on,
    // false is stored; a stored true restores the item as off.
    bool inverse;
};
// Each row becomes a menu action in installMenuActions and writes its key at the moment of the
// click. Restored items without a row here, such as menuContestAutoCq, are written by
// applicationWillTerminate instead. A new toggle therefore needs a row here and one in the table
// below, or it is lost at the next start.
const ToggleItem kToggles[] = {
    {"menuLogShowPrevQsosAction", "menuLogShowPrevQsos", "MenuLogShowPrevQsos", false},
    {"menuLogClearQsy", "menuLogbookClearQsy", "MenuLogClearQsy", false},
    {"menuCwToggleWinkey", "menuCwToggleWinkey", "MenuCwToggleWinkeyOutput", false},
    {"menuTrxXvtr_1Changed", "menuTrxXvtr_1", "MenuTrxXvtr_1", false},
    {"menuTrxXvtr_2Changed", "menuTrxXvtr_2", "MenuTrxXvtr_2", false},
    {"menuTrxRc28", "menuTrxRc28", "!MenuTrxRc28", true},
};

// Menu states restored at start-up: item, key, stored inverse.
const ToggleItem kRestoredStates[] = {
    {"", "menuLogShowPrevQsos", "MenuLogShowPrevQsos", false},
    {"", "menuLogHideSearchOptions", "MenuLogHideSearchOptions", false},
    {"", "menuLogbookClearQsy", "MenuLogClearQsy", false},
    {"", "menuTrxRc28", "!MenuTrxRc28", true},
    {"", "menuContestAutoCq", "MenuContestAutoCqCw", false},
    {"", "menuContestAutoCqPhone", "MenuContestAutoCqPhone", false},
    {"", "menuContestAddQsoToMap", "MenuContestAddQsoToMap", false},
    {"", "menuTrxXvtr_1", "MenuTrxXvtr_1", false},
    {"", "menuTrxXvtr_2", "MenuTrxXvtr_2", false},
    {"", "menuCwToggleWinkey", "MenuCwToggleWinkeyOutput", false},
};

// Actions whose part is the radio control.
const char *const kRadioActions[] = {"menuTrxReset",  "menuTrxReset_2", "menuTrxToggleTrx1Cat", "menuTrxToggleTrx2Cat",
                                     "menuTrxK3",     "menuTrxK4",      "menuTrcvrP3",          "menuTrxIc705",
                                     "menuTrxIc7300", "menuTrxIc7610",  "menuTrxIc9700",        "menuTrxAudio_1",
                                     "menuTrxAudio_2"};

// Menu actions that do nothing but post a notification.
const struct {
    const char *action;
    // The address of the name, not a copy: the QString objects are defined elsewhere and may not
    // be constructed yet when this table is set up. They are read in installMenuActions, at run
    // time.
    const QString *name;
} kShowWindowPosts[] = {
    {"menuTrxK3", &notif::ShowWinK3},         {"menuTrxK4", &notif::ShowWinK4},
    {"menuTrcvrP3", &notif::ShowWinP3},       {"menuTrxIc705", &notif::ShowWinIC705},
    {"menuTrxIc7300", &notif::ShowWinIC7300}, {"menuTrxIc7610", &notif::ShowWinIC7610},
    {"menuTrxIc9700", &notif::ShowWinIC9700},
};

// Sets the flag when Escape reaches the watched window (it rejects a dialog).
class EscapeWatch : public QObject
{
public:
    explicit EscapeWatch(bool *pressed) : m_pressed(pressed) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            *m_pressed = true;
        // The key is only noted, never swallowed, so the dialog still handles Escape itself and
        // closes.
        return false;
    }

private:
    // Points to a variable of the caller, which must outlive this filter. In namePrompt it is
    // declared first and so is destroyed after it.
    bool *m_pressed;
};

// Calls a method by its name, at once and in the caller's thread. The target may be null, and a
// window that lacks the method just gives false; this lets the delegate drive windows whose
// classes it doesn't know.
bool invoke(QObject *target, const char *method)
{
    return target && QMetaObject::invokeMethod(target, method, Qt::DirectConnection);
}

} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    g_shared = this;
    // Each slot starts with neither factory nor window; registerWindow supplies the first,
    // openWindow the second.
    for (const WindowSlotInfo &info : windowSlots())
        m_slots.append({info, {}, {}});

    // Gives the name to save under, or nothing to call the saving off. For a bank named "Home": OK
    // after typing "Field" gives "Field", Cancel gives nothing, and closing the question's window
    // gives "Home".
    namePrompt = [](const QString &current) -> std::optional<QString> {
        QInputDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Tavrikon"));
        dialog.setLabelText(tr("Enter a memory name:"));
        dialog.setTextValue(current);
        dialog.setOkButtonText(QStringLiteral("Okay"));
        dialog.setCancelButtonText(tr("Cancel"));
        // Only "Cancel" (its button, or Escape, which presses it) saves
        // nothing; the question closed any other way (its window closed, the
        // program ending) saves the bank under the name it had.
        bool cancelled = false;
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
            if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
                QObject::connect(cancel, &QPushButton::clicked, &dialog, [&cancelled] { cancelled = true; });
        EscapeWatch escape(&cancelled);
        dialog.installEventFilter(&escape);
        if (dialog.exec() == QDialog::Accepted)
            return dialog.textValue();
        if (cancelled)
            return std::nullopt;
        return current;
    };
    showAlert = [this](CountryDataAlert a) { showCountryDataAlert(a); };
    lastCountryDataUpdate = [] { return reference::ClublogDxStuff().getLastUpdateTime(); };
    launchApplication = [](const QString &path) {
        // A program is started with an empty argument list, anything else is
        // handed to the desktop; neither goes through a shell.
        const QFileInfo info(path);
        if (!info.exists())
            return false;
        // The test for a plain file is needed because folders usually carry the executable bit
        // too; a folder goes to the desktop instead.
        if (info.isFile() && info.isExecutable())
            return QProcess::startDetached(info.absoluteFilePath(), {});
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    };
    // Builds one function per icon. The function opens the box and returns while it is still on
    // screen, so code after a warning runs before the user has read it; the box deletes itself
    // when closed.
    const auto alertOfStyle = [this](QMessageBox::Icon style) {
        return [this, style](const QString &title, const QString &text) {
            // A sheet on the logging window while it is shown (else on the window
            // in front): without a parent the alert went behind the window at the
            // next click on it and stayed open there, unseen.
            QWidget *parent =
                m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : QApplication::activeWindow();
            auto *box = new QMessageBox(style, QStringLiteral("Tavrikon"), title, QMessageBox::Ok, parent);
            box->setInformativeText(text);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        };
    };
    warning = alertOfStyle(QMessageBox::Warning);
    critical = alertOfStyle(QMessageBox::Critical);
    askNewLogbookPath = [this](std::function<void(const QString &)> done) {
        // A panel of its own, not one kept for the run: a kept panel here
        // left the preferences window made for the new logbook without the
        // keys now and then, on a loaded machine.
        auto *dialog = new QFileDialog(m_mainWindow, tr("Select the location and a logbook filename"));
        common::typeFilesByExtensionOnly(*dialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(tr("Logbook (*.tavl)"));
        dialog->setDefaultSuffix(QStringLiteral("tavl"));
        // The template is copied without replacing; the copy reports a taken name.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The callback is copied into the connection, since this function returns while the panel
        // is open. A cancelled panel emits no fileSelected, and then done is never called.
        connect(dialog, &QFileDialog::fileSelected, this, [done](const QString &path) { done(path); });
        dialog->open();
    };
    installMenuActions();
}

AppDelegate::~AppDelegate()
{
    // The observers go first, so that no notification posted while the windows below are torn down
    // can call back into a half-destroyed delegate.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A slot whose window was never opened gives null here, and deleting null does nothing.
    for (Slot &s : m_slots)
        delete s.held.data();
    for (const auto &list : {m_addBandMaps, m_audioRouters, m_eqslImages})
        for (const auto &w : list)
            delete w.data();
    delete m_mainWindow.data();
    // The files of the start's job are the application folder's; it is done
    // before the folder's owner may go.
    reference::DXCCModel::waitForPreparation();
    if (g_shared == this)
        g_shared = nullptr;
}

AppDelegate *AppDelegate::shared() { return g_shared; }

MainWindow *AppDelegate::mainWindow() const { return m_mainWindow.data(); }

// ------------------------------------------------------------------ start-up

bool AppDelegate::applicationWillFinishLaunching()
{
    auto &d = defaults();
    // Every window and dialog closes by keyboard as the desktop has it.
    if (!m_closeByKeyboard) {
        m_closeByKeyboard = new common::CloseByKeyboardFilter(this);
        // Installed on the application object, the filter sees the events of every object in the
        // main thread. The null test above keeps a second call from installing it twice.
        QCoreApplication::instance()->installEventFilter(m_closeByKeyboard);
    }
    // No label or alert renders markup it was handed, wherever it came from.
    if (!m_plainText) {
        m_plainText = new common::PlainTextFilter(this);
        QCoreApplication::instance()->installEventFilter(m_plainText);
    }
    // 1-2. The radio search identifiers live with the Bluetooth links and the
    // preferences' scan; the logbook's counters and lock with its store.
    // 3. There is no App Nap to switch off here.
    // 4. Dates without a zone are UTC unless the user wants local time.
    platform::applyProcessTimeZone(d.boolForKey(QStringLiteral("UseLocalTimeZone")));
    // 5.
    applyAppearance(appearanceForIndex(d.integerForKey(QStringLiteral("AppearanceIdx"))));
    // 6. A country database of another version goes; the shipped copy
    // replaces it. The reference files, the modes file and the country index
    // are made off the main thread (copies and syncs on a first start),
    // after the files older versions left are gone.
    removeLegacyFiles(d, platform::getApplicationDirectory());
    // The folder is captured by value because the job runs on another thread. Whatever needs the
    // prepared files waits through whenPrepared, as the age check does, and the destructor waits
    // for the job's end.
    reference::DXCCModel::prepareInBackground(
        [folder = platform::getApplicationDirectory()] { common::ensureModesFile(folder); });
    // The media player's back-end reads (on a first start: scans) its plugins
    // here, not on the main thread when the media browser first opens.
    platform::detachJob(QStringLiteral("mediaBackend"), [] { audio::prepareMediaBackend(); });
    // The compose table Qt parses on the first key comes from memory, not the disk.
    if (composeInputContextInUse())
        platform::detachJob(QStringLiteral("composeTable"), [] { readComposeTable(); });
    // 7. No shared URL cache to empty.
    // 8.
    QString error;
    // Shipped defaults that can't be registered are reported in the log, and the start goes on
    // without them.
    if (!d.registerShippedDefaults(&error))
        qWarning("%s", qPrintable(error));
    // From here on the save and load functions for banks work; before, they find no m_banks and
    // leave the settings alone.
    m_banks = std::make_unique<SettingBanks>(d, platform::CredentialStore::shared());
    // 9.
    initSatellites();
    // 10.
    observe();
    // 11.
    runMigrations(d, platform::getApplicationDirectory());
    // 12.
    for (const ToggleItem &t : kRestoredStates) {
        // Runs before the logging window exists: setMenuState keeps each state in its table.
        const bool stored = d.boolForKey(QLatin1String(t.key));
        setMenuState(QLatin1String(t.item), t.inverse ? !stored : stored);
    }
    // 13.
    logbook::setUsedDateStyle(logbook::dateStyleForIndex(d.integerForKey(QStringLiteral("UsedLogdateStyleIdx"))));
    // 14. The synced logbook's back-end does not exist on this system.
    // 15. The band map collects spots from now on, hidden until asked for.
    if (Slot *bandMap = slot(QStringLiteral("winBandMapCtrler")); bandMap && bandMap->factory) {
        // Made directly by the factory, not through openWindow, which would show it and bring it
        // to the front. A later openWindow finds it in the slot and shows the same one, with the
        // spots it has collected.
        bandMap->held = bandMap->factory();
        if (bandMap->held)
            bandMap->held->hide();
    }
    // 16. The logging window; its set-up takes over fileToOpen. With no
    // logbook yet (a first start) it says so and points to the Logbook menu.
    // The station name is claimed before any station link starts.
    const bool nameInUse = claimStationNameAtStart();
    // Windows shown before the question about it only come up: asked to take
    // the focus, they would take it once they are mapped, over the question.
    m_questionComing = nameInUse;
    // Once this pointer is set, openFile and openURLs hand logbooks straight to the window; until
    // then they park the path in m_fileToOpen.
    m_mainWindow = new MainWindow(this);
    // Shown first and hidden again below only when the contest window really came up. If that
    // window has no factory, openWindow gives null and the logging window stays, so the user is
    // never left without one.
    m_mainWindow->show();
    // 17.
    if (d.boolForKey(QStringLiteral("WinContestOpen")) && openWindow(QStringLiteral("win_C_Main")))
        m_mainWindow->hide();
    // 18.
    if (m_factories.makeUdpListener)
        m_udpListener = m_factories.makeUdpListener();
    if (m_factories.makeUdp)
        m_udp = m_factories.makeUdp();
    // Two instances on this computer with one name would drop each other's
    // QSOs; said once the listeners have opened the network window.
    if (nameInUse)
        askForOwnStationName(m_mainWindow);
    // Windows opened from now on take the focus again; while the flag was set, openWindow merely
    // raised them.
    m_questionComing = false;
    // 19.
    startFldigi();
    startTrx();
    startTrx_2();
    startCW();
    // 20.
    if (m_factories.makeClublogRealTime)
        m_clublog = m_factories.makeClublogRealTime();
    // 21.
    if (m_mainWindow->isVisible()) {
        // Skipped when the contest window has taken the logging window's place.
        bringToFront(m_mainWindow);
    }
    // 22.
    if (!m_notifier)
        m_notifier = std::make_unique<DBusUserNotifier>();
    // 23. No touch bar here.
    // 24.
    m_playingSoundfileIdx = -1;
    // 25.
    restartDxLabServer();
    // 26.
    countryDataAgeCheck();
    // An import that a crash or a kill cut is told once.
    reportCutImports();
    // 27.
    if (menuState(QStringLiteral("menuTrxRc28")) && m_registeredActions.contains(QStringLiteral("toggleRC28")))
        m_registeredActions.value(QStringLiteral("toggleRC28"))(0);
    // 28.
    reOpenWindows();
    // 29.
    QTimer::singleShot(makeActiveDelayMs, this, &AppDelegate::makeActive);
    // Programs the user chose for autostart come through their own timer, so launching them does
    // not hold up this function.
    QTimer::singleShot(startAppsDelayMs, this, &AppDelegate::startApps);
    return true;
}

// Connects the notifications to the methods that act on them. They are all registered under this
// object, which lets the destructor remove them with one call.
void AppDelegate::observe()
{
    auto &c = NotificationCenter::defaultCenter();
    c.addObserver(this, notif::FldigiHasChanged, [this](const QVariant &) { startFldigi(); });
    c.addObserver(this, notif::TrxHasChanged, [this](const QVariant &) {
        // toggleCat has already restarted the radio when it posts this, and raises the flag for
        // the length of the post. Without the test the radio would be built twice.
        if (!m_ignoreTrxChanged)
            startTrx();
    });
    c.addObserver(this, notif::TrxHasChanged_2, [this](const QVariant &) {
        if (!m_ignoreTrx2Changed)
            startTrx_2();
    });
    c.addObserver(this, notif::CwHasChanged, [this](const QVariant &) { startCW(); });
    // The notification carries the closed window as a QObject pointer. Anything else in the
    // variant converts to null, which windowClosed ignores.
    c.addObserver(this, notif::WindowClosed, [this](const QVariant &v) { windowClosed(v.value<QObject *>()); });
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { abortAllTransmissions(); });
    c.addObserver(this, notif::UdpHasChanged, [this](const QVariant &) { restartDxLabServer(); });
    c.addObserver(this, notif::StationNetworkChanged, [](const QVariant &) { claimRenamedStation(); });
    c.addObserver(this, notif::PostMsgInWinNet, [this](const QVariant &v) {
        // Turned into text before a possible change of thread, so that the queued call owns its
        // data. A post without a value gives an empty line: it opens the window but writes nothing
        // in it.
        const QString line = v.isNull() ? QString() : v.toString();
        // Notifications may be posted from worker threads, while widgets belong to the main
        // thread; the post is queued over when needed.
        if (QThread::currentThread() == thread())
            postMsgInWinNet(line);
        else
            QMetaObject::invokeMethod(this, [this, line] { postMsgInWinNet(line); }, Qt::QueuedConnection);
    });
    c.addObserver(this, notif::LogFileRefused, [this](const QVariant &v) {
        const QStringList pathAndWhy = v.toStringList();
        // The value must be exactly two strings, the path and the reason. Any other shape is
        // dropped.
        if (pathAndWhy.size() == 2 && warning)
            warning(tr("The file %1 was not opened").arg(pathAndWhy.at(0)), pathAndWhy.at(1));
    });
}

void AppDelegate::reportCutImports()
{
    const QStringList cut = adif::ImportMarker::takeCutImports(platform::getApplicationDirectory());
    // One alert per cut import. Each waits for its timer and then until no modal window is open,
    // so it doesn't cover a question already asked; warning is tested at that late moment because
    // it is called then.
    for (const QString &text : cut)
        QTimer::singleShot(alertDelayMs, this, [this, text] {
            common::whenNoModalWindow(this, [this, text] {
                if (warning)
                    warning(tr("An import was cut off"), text);
            });
        });
}

// Starts the chain check, countryDataAgeAlert, showCountryDataAlert. It returns at once, and the
// alert may follow much later or not at all.
void AppDelegate::countryDataAgeCheck()
{
    // The date is read from the country database once the start's job has
    // placed it (on a first start a copy and a sync).
    QPointer<AppDelegate> self(this);
    // The job can finish after the delegate is gone; the guarded pointer then reads null and the
    // callback does nothing.
    reference::DXCCModel::whenPrepared([self] {
        if (self)
            self->countryDataAgeAlert();
    });
}

// Decides from the date of the last update and the present time whether to warn. An unset
// lastCountryDataUpdate counts as an empty date text, the same as no recorded update.
void AppDelegate::countryDataAgeAlert()
{
    const CountryDataAlert alert =
        countryDataAlert(lastCountryDataUpdate ? lastCountryDataUpdate() : QString(), QDateTime::currentDateTime());
    if (alert == CountryDataAlert::None)
        return;
    // Shown once any alert already open is answered, and after the start's
    // own "No open log file!", whose check answers from a job.
    QTimer::singleShot(alertDelayMs, this, [this, alert] {
        const auto show = [this, alert] {
            common::whenNoModalWindow(this, [this, alert] {
                if (showAlert)
                    showAlert(alert);
            });
        };
        // Without a controller there is no start check to wait for, and the alert goes straight on
        // to the wait for modal windows.
        if (WinMain_Controller *c = m_mainWindow ? m_mainWindow->controller() : nullptr)
            c->whenStartCheckAnswered(this, show);
        else
            show();
    });
}

// Builds the question about old country data and returns while it is open. The answer comes
// through buttonClicked, hence the box on the heap that deletes itself.
void AppDelegate::showCountryDataAlert(CountryDataAlert alert)
{
    auto *box = new QMessageBox;
    box->setIcon(QMessageBox::Warning);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (alert == CountryDataAlert::Outdated) {
        box->setText(tr("Your Club Log DXCC database is outdated!"));
        box->setInformativeText(tr("Use the 'Online' menu to reload required databases.\n Club Log updates the DXCC "
                                   "database daily."));
    } else {
        box->setText(tr("Your Club Log DXCC database may be outdated!"));
        box->setInformativeText(tr("Use the 'Online' menu to reload required databases"));
    }
    QPushButton *all = box->addButton(tr("Download all data now"), QMessageBox::AcceptRole);
    QPushButton *dxcc = box->addButton(tr("Download DXCC database now"), QMessageBox::AcceptRole);
    QPushButton *later = box->addButton(tr("Maybe later"), QMessageBox::RejectRole);
    // Escape: "not now" on the outdated data; where no update was ever
    // recorded, the data may be the shipped copy, and it loads the DXCC database.
    box->setEscapeButton(alert == CountryDataAlert::Outdated ? later : dxcc);
    // The downloads arrive with their own part of the program.
    all->setEnabled(featureExists(QStringLiteral("menuLoadAllData")));
    dxcc->setEnabled(featureExists(QStringLiteral("menuLoadDataDxcc")));
    // Return is the safe answer: a stray key starts no downloads (offline,
    // each would fail with its alert).
    box->setDefaultButton(later);
    // The buttons are told apart by pointer, so a changed or translated text does no harm. "Maybe
    // later" matches neither case and simply closes the box.
    connect(box, &QMessageBox::buttonClicked, this, [this, all, dxcc](QAbstractButton *b) {
        if (b == all)
            performMenuAction(QStringLiteral("menuLoadAllData"), 0);
        else if (b == dxcc)
            performMenuAction(QStringLiteral("menuLoadDataDxcc"), 0);
    });
    // On the window in front: with the contest window up the logging window is hidden.
    QWidget *contest = window(QStringLiteral("win_C_Main"));
    QWidget *front = QApplication::activeWindow();
    // Some other window may be active, a tool window for example. Then the alert goes to the
    // logging window if that is visible, else to the contest window, which may be null when
    // neither is up.
    if (front != m_mainWindow.data() && front != contest)
        front = m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : contest;
    common::openAlertOnFrontWindow(box, front, m_mainWindow);
}

// Brings one window forward a while after the start: the logging window if it is visible, else the
// contest window that hid it. With neither there is nothing to do.
void AppDelegate::makeActive()
{
    QWidget *front = m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : nullptr;
    if (!front)
        front = window(QStringLiteral("win_C_Main"));
    if (front)
        bringToFront(front);
}

// Launches the user's programs in their stored order. One that fails is logged with a reason, a
// missing file or a failed start, and the next is tried all the same.
void AppDelegate::startApps()
{
    for (const QString &path : defaults().stringArrayForKey(QStringLiteral("AppsForAutostart"))) {
        if (!launchApplication || !launchApplication(path))
            qWarning("Can't autostart application '%s' error: %s", qPrintable(path),
                     QFileInfo::exists(path) ? "it could not be started" : "no such file");
    }
}

// --------------------------------------------------------------- termination

void AppDelegate::unkeyRadios()
{
    // Radios that are not set up are null and are passed over. The controllers stay in place and
    // usable, in contrast to the shutdown in applicationWillTerminate.
    for (TrxController *t : {m_trx.get(), m_trx2.get()})
        if (t)
            t->unkeyNow();
}

// Shuts down the services, then records what was open so that reOpenWindows can bring it back. The
// settings are waited for at the very end; a value set after that wait might not reach the disk
// before the program ends.
void AppDelegate::applicationWillTerminate()
{
    auto &d = defaults();
    // The logging window hears of the quit first, while keyer and radios still exist.
    if (m_mainWindow && m_mainWindow->controller())
        m_mainWindow->controller()->appQuitts();
    // 1. No synced-logbook context to save here.
    // 2-4.
    if (m_cw)
        m_cw->deInit();
    if (m_trx)
        m_trx->appWillTerminate();
    if (m_trx2)
        m_trx2->appWillTerminate();
    if (m_microHam)
        m_microHam->appWillTerminate();
    if (m_dxLabServer)
        m_dxLabServer->stopAll();
    // 5.
    const auto held = [this](const char *property) { return window(QLatin1String(property)) != nullptr; };
    // True for a window its slot still holds, even a hidden one. That fits windows which leave
    // their slot on closing.
    d.setBool(QStringLiteral("WinTerminalWasOpen"), held("winDXclusterController"));
    d.setBool(QStringLiteral("WinGraylineWasOpen"), held("winGrayLineController"));
    d.setBool(QStringLiteral("WinCwWasOpen"), held("winCW"));
    d.setBool(QStringLiteral("WinMicroHamWasOpen"), held("winMicroHam"));
    d.setBool(QStringLiteral("WinSunActivityWasOpen"), held("winSunCtrler"));
    QWidget *bandMap = window(QStringLiteral("winBandMapCtrler"));
    // The band map is made hidden at every start, so merely being held says nothing. Judged by
    // that, it would pop up at each start even for a user who never opened it.
    d.setBool(QStringLiteral("WinBandMapWasOpen"), bandMap && bandMap->isVisible());
    d.setBool(QStringLiteral("WinMapWasOpen"), held("winMapCtrler"));
    d.setBool(QStringLiteral("WinDxInGraylineOpen"), held("winDxInGrayline"));
    d.setBool(QStringLiteral("WinContestOpen"), held("win_C_Main"));
    d.setBool(QStringLiteral("WinAudioRingOpen"), held("winAudioContCtrler"));
    d.setBool(QStringLiteral("WinAudioFileOpen"), held("winAudioFileCtrler"));
    d.setBool(QStringLiteral("WinSpot2FlexWasOpen"), held("winSpot2Flex"));
    d.setBool(QStringLiteral("WinSpot2SunWasOpen"), held("winSpot2Sun"));
    d.setBool(QStringLiteral("WinNetAtmoWeatherWasOpen"), held("winNetAtmoWeather"));
    d.setBool(QStringLiteral("Win_Activity_Skimmer_Open"), held("winActivity_skimmer"));
    d.setBool(QStringLiteral("Win_Activity_WSJT_Open"), held("winActivity_wsjt"));
    d.setBool(QStringLiteral("Win_Activity_Qsos_Open"), held("winActivity_MyQSOs"));
    // Closed extra band maps stay in the list hidden and are not counted: of three made with one
    // closed, 2 is stored, and the next start makes two.
    qint64 visibleBandMaps = 0;
    for (const auto &w : m_addBandMaps)
        visibleBandMaps += (w && w->isVisible()) ? 1 : 0;
    d.setInteger(QStringLiteral("NumberOfAddBandMaps"), visibleBandMaps);
    // 6.
    d.setBool(QStringLiteral("MenuLogHideSearchOptions"), menuState(QStringLiteral("menuLogHideSearchOptions")));
    // These states have no row in kToggles, so a change during the run lives in the menu table
    // alone until it is written here.
    d.setBool(QStringLiteral("MenuContestAutoCqCw"), menuState(QStringLiteral("menuContestAutoCq")));
    d.setBool(QStringLiteral("MenuContestAutoCqPhone"), menuState(QStringLiteral("menuContestAutoCqPhone")));
    d.setBool(QStringLiteral("MenuContestAddQsoToMap"), menuState(QStringLiteral("menuContestAddQsoToMap")));
    // 7. The eQSL image queue stops with its owner.
    if (m_registeredActions.contains(QStringLiteral("stopEqslImageTimer")))
        m_registeredActions.value(QStringLiteral("stopEqslImageTimer"))(0);
    // The logbooks checked in this run and written only by it are not read whole again at the next start.
    logbook::LogbookFile::keepCheckedLogbooks();
    // At quit the file is waited for.
    d.waitUntilWritten();
}

// ------------------------------------------------------------------- documents

bool AppDelegate::openFile(const QString &path)
{
    // True means the document was accepted. For a logbook that is not yet "opened", since its
    // check runs in a job and may still refuse the file.
    switch (documentKind(path)) {
    case DocumentKind::Logbook:
        if (!m_mainWindow) {
            // Checked from now on, while the program sets itself up.
            m_fileToOpen = path;
            // The check is begun early to use the time of the set-up. A path that is no plain file
            // gets no check; the path itself is kept and dealt with when the window takes it over.
            m_fileCheck = QFileInfo(path).isFile() ? MainWindow::startLogbookCheck(path) : nullptr;
            // False because nothing is open yet, although the path has been noted.
            return false;
        }
        // The check reads the whole file: it runs in a job, and the switch or
        // the alert follows. Only a file that is not there is refused at once.
        if (!QFileInfo(path).isFile())
            return m_mainWindow->tryToOpenFile(path);
        m_mainWindow->openFileInBackground(path);
        m_mainWindow->show();
        bringToFront(m_mainWindow);
        return true;
    case DocumentKind::ContestLog: {
        QWidget *contest = openWindow(QStringLiteral("win_C_Main"));
        if (!contest) {
            qWarning("Can't open the contest log '%s': no contest window", qPrintable(path));
            return false;
        }
        // Stays false if the contest window has no tryOpenFile method, since the call by name then
        // fails without setting it.
        bool ok = false;
        QMetaObject::invokeMethod(contest, "tryOpenFile", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QString, path));
        contest->show();
        bringToFront(contest);
        return ok;
    }
    case DocumentKind::Other:
        break;
    }
    return false;
}

// Handles the first URL and ignores the rest. A logbook or contest log is opened like a file; a
// URL that names neither is tested for being the answer to an authorisation and, if so, passed on
// as a notification.
void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    const QUrl &url = urls.first();
    // Documents come only from file: URLs (and paths on the command line).
    const QString path = documentPathOfUrl(url);
    switch (documentKind(path)) {
    case DocumentKind::Logbook:
        if (!m_mainWindow) {
            m_fileToOpen = path;
            m_fileCheck = QFileInfo(path).isFile() ? MainWindow::startLogbookCheck(path) : nullptr;
            return;
        }
        m_mainWindow->openFileInBackground(path);
        m_mainWindow->show();
        bringToFront(m_mainWindow);
        return;
    case DocumentKind::ContestLog:
        openFile(path);
        return;
    case DocumentKind::Other:
        break;
    }
    // Reached for URLs that name no document. The items are posted, not handled here, so nothing
    // happens when nobody listens for them.
    if (isFirstAuthUrl(url))
        NotificationCenter::defaultCenter().post(notif::NetatmoAuthReceived, firstAuthItems(url));
}

// Sorts command-line arguments, or those handed over by a second start, into files and URLs.
// Relative paths need the working directory of the caller, which is why it is passed in. Of
// several logbooks given before the logging window exists, the last one wins, because each
// overwrites m_fileToOpen.
void AppDelegate::openDocuments(const QStringList &arguments, const QString &workingDir)
{
    const HandedOver h = classifyArguments(arguments, workingDir);
    for (const QString &file : h.files)
        openFile(file);
    if (!h.urls.isEmpty())
        openURLs(h.urls);
}

// Asks for a path and returns at once; createNewLogbook runs when one is chosen. The extension is
// completed there, as a path may come from a function other than the default panel.
void AppDelegate::menuLogNew()
{
    if (askNewLogbookPath)
        askNewLogbookPath([this](const QString &path) { createNewLogbook(withLogbookExtension(path)); });
}

// Copies the template to the path and then switches to it. If the copy fails, for instance because
// the name is taken, the user is told and the current logbook stays in use. True means that the
// switch took place as well.
bool AppDelegate::createNewLogbook(const QString &path)
{
    QString error;
    if (!createLogbookFromTemplate(path, &error)) {
        if (warning)
            warning(tr("Can't create new logfile:"), error);
        return false;
    }
    return switchToLogbookFile(defaults(), path) == SwitchResult::Switched;
}

// -------------------------------------------------------------------- windows

AppDelegate::Slot *AppDelegate::slot(const QString &property)
{
    // Finds a slot by its property name, or gives null. The pointer leads into m_slots, which the
    // constructor fills; a later append could move the slots and leave such pointers dangling,
    // also the one openWindow holds while a factory runs.
    for (Slot &s : m_slots)
        if (s.info.property == property)
            return &s;
    return nullptr;
}

const AppDelegate::Slot *AppDelegate::slot(const QString &property) const
{
    for (const Slot &s : m_slots)
        if (s.info.property == property)
            return &s;
    return nullptr;
}

// Sets or replaces the factory of a known slot. A window already in the slot stays as it is, and
// the new factory is used the next time the slot is empty. An unknown name is logged and otherwise
// ignored.
void AppDelegate::registerWindow(const QString &property, WindowFactory factory)
{
    if (Slot *s = slot(property))
        s->factory = std::move(factory);
    else
        qWarning("No registry window '%s'", qPrintable(property));
}

bool AppDelegate::hasWindowFactory(const QString &property) const
{
    // The logging window is made by the start itself and has no slot, so it is answered for by
    // hand here and in window() and openWindow().
    if (property == QLatin1String("winMainController"))
        return true;
    const Slot *s = slot(property);
    return s && s->factory;
}

// Gives the window if it is held at the moment and never makes one; openWindow is the call that
// does. Hidden windows are returned too, so callers that care must ask isVisible.
QWidget *AppDelegate::window(const QString &property) const
{
    if (property == QLatin1String("winMainController"))
        return m_mainWindow.data();
    const Slot *s = slot(property);
    return s ? s->held.data() : nullptr;
}

// Shows the window of a slot, making it first if the slot is empty, and returns it. Null means an
// unknown name, no factory, a factory that gave nothing, or a window that is just being made
// further up the call stack.
QWidget *AppDelegate::openWindow(const QString &property)
{
    if (property == QLatin1String("winMainController")) {
        if (m_mainWindow) {
            m_mainWindow->show();
            bringToFront(m_mainWindow);
            if (WinMain_Controller *c = m_mainWindow->controller())
                c->openQrzIfReq();
        }
        return m_mainWindow.data();
    }
    Slot *s = slot(property);
    if (!s)
        return nullptr;
    if (!s->held) {
        // Asked again while it is being made: the one being made is shown when done.
        if (!s->factory || s->making)
            return nullptr;
        s->making = true;
        QWidget *made = s->factory();
        s->making = false;
        s->held = made;
        if (!s->held)
            return nullptr;
        // Activity maps are released from eventFilter on their close event. Other windows report
        // through the WindowClosed notification.
        if (s->info.lifetime == WindowLifetime::ActivityMap)
            s->held->installEventFilter(this);
    }
    // Clears this one bit and keeps the others, so a window that was maximised before it was
    // minimised comes back maximised.
    if (s->held->isMinimized())
        s->held->setWindowState(s->held->windowState() & ~Qt::WindowMinimized);
    s->held->show();
    if (m_questionComing)
        s->held->raise();
    else
        bringToFront(s->held);
    return s->held.data();
}

// Empties the slot before the window is gone, so window() reads null at once and the next
// openWindow makes a fresh one. The deletion waits for the event loop, because the call may come
// from inside the window's own close handling.
void AppDelegate::release(Slot &s)
{
    if (QWidget *w = s.held.data()) {
        s.held = nullptr;
        w->deleteLater();
    }
}

// Answers the WindowClosed notification: finds the window in the slots or lists and lets go of it.
// Slots of another lifetime are passed over and keep their window for the next opening.
void AppDelegate::windowClosed(QObject *controller)
{
    if (!controller)
        return;
    // By identity: several windows share a class name as far as Qt can tell
    // (those without their own meta-object all read "QWidget").
    for (Slot &s : m_slots) {
        if (s.info.lifetime != WindowLifetime::Released || !s.held || s.held.data() != controller)
            continue;
        // With this window gone, the device may have lost its last user.
        if (s.info.property == QLatin1String("winMicroHam"))
            terminateMicroHamIfPossible();
        // The contest window that started in place of the logging window
        // hands it back: here no menu bar outlives the windows to reopen it.
        if (s.info.property == QLatin1String("win_C_Main") && m_mainWindow && !m_mainWindow->isVisible())
            openWindow(QStringLiteral("winMainController"));
        release(s);
        return;
    }
    // Audio routers and eQSL images can be open several times and have no slot, so they are
    // searched here. Leaving right after takeAt means the shifted indexes of the shortened list
    // are never used.
    for (auto *list : {&m_audioRouters, &m_eqslImages}) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i).data() == controller) {
                QWidget *w = list->takeAt(i).data();
                if (w)
                    w->deleteLater();
                return;
            }
        }
    }
}

// Watches the activity maps for closing. The map's deInit runs while the window still exists, then
// its slot is emptied. The event itself is passed on, so the window closes in the normal way.
bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        for (const char *property : {"winActivity_MyQSOs", "winActivity_wsjt", "winActivity_skimmer"}) {
            Slot *s = slot(QLatin1String(property));
            if (s && s->held && s->held.data() == watched) {
                invoke(s->held, "deInit");
                release(*s);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Opens an activity map and, when it has just been made, sets it up by calling the named layout
// method. A map that is already open is only brought forward and keeps its contents.
void AppDelegate::openActivityMap(const QString &property, const char *layout)
{
    Slot *s = slot(property);
    if (!s || (!s->held && !s->factory))
        return;
    // Must be read before openWindow, which fills the slot and would make every map look like an
    // old one.
    const bool isNew = !s->held;
    QWidget *w = openWindow(property);
    if (!w || !isNew)
        return;
    invoke(w, layout);
    if (property == QLatin1String("winActivity_MyQSOs")) {
        const qint64 n = defaults().integerForKey(QStringLiteral("ActivityLifeTimeIdxMyQs"));
        // The stored index is an exponent of two: 0 gives 1 hour, 3 gives 2 to the power of 3,
        // that is 8 hours. For 8 the map is filled with QSOs since 28800 seconds ago.
        const qint64 hours = static_cast<qint64>(std::pow(2.0, static_cast<double>(n)));
        const QDateTime since = QDateTime::currentDateTime().addSecs(-hours * 3600);
        // Both windows can hold QSOs of their own, so each that exists is asked to post them to
        // the map.
        for (QObject *source : {static_cast<QObject *>(m_mainWindow.data()), static_cast<QObject *>(window(QStringLiteral("win_C_Main")))})
            if (source)
                QMetaObject::invokeMethod(source, "postQsosToMapSince", Qt::DirectConnection, Q_ARG(QDateTime, since));
    }
}

// Opens one more band map. A closed one is still in the list, hidden, and is shown again before a
// new one is made.
void AppDelegate::menuWindowNewBandmap()
{
    for (const auto &w : m_addBandMaps) {
        if (w && !w->isVisible()) {
            w->show();
            bringToFront(w);
            return;
        }
    }
    if (!m_addBandMapFactory)
        return;
    // The factory gets the number of maps made so far, so the first is 0 and the second 1. Hidden
    // maps stay in the list, which keeps a number from being given out twice.
    QWidget *map = m_addBandMapFactory(static_cast<int>(m_addBandMaps.size()));
    if (!map)
        return;
    map->show();
    QVariantList spots;
    if (QWidget *main = window(QStringLiteral("winBandMapCtrler")))
        QMetaObject::invokeMethod(main, "getAllSpots", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, spots));
    // The new map starts with the spots the main band map has gathered. If there is no main map
    // the list is empty, and the new one fills from then on.
    QMetaObject::invokeMethod(map, "fillSpotArray", Qt::DirectConnection, Q_ARG(QVariantList, spots));
    m_addBandMaps.append(map);
}

// Makes another router at each call, unlike the slot windows, which exist once. The list remembers
// it for windowClosed and for the destructor.
void AppDelegate::menuAudioNewRouter()
{
    if (!m_audioRouterFactory)
        return;
    if (QWidget *w = m_audioRouterFactory()) {
        m_audioRouters.append(w);
        w->show();
    }
}

// Brings back the windows recorded by applicationWillTerminate. Each goes through openWindow or
// its menu action, so one whose factory is absent is silently left out.
void AppDelegate::reOpenWindows()
{
    auto &d = defaults();
    const qint64 extra = d.integerForKey(QStringLiteral("NumberOfAddBandMaps"));
    // The stored number is a wish: the loop ends early if there is no factory or if it returns
    // nothing.
    for (qint64 i = 0; i < extra && m_addBandMapFactory; ++i) {
        QWidget *map = m_addBandMapFactory(static_cast<int>(m_addBandMaps.size()));
        if (!map)
            break;
        map->show();
        m_addBandMaps.append(map);
    }
    if (d.boolForKey(QStringLiteral("WinTerminalWasOpen")))
        QTimer::singleShot(terminalDelayMs, this, &AppDelegate::openTerminal);
    const std::pair<const char *, const char *> plain[] = {
        {"WinGraylineWasOpen", "winGrayLineController"}, {"WinCwWasOpen", "winCW"},
        {"WinMicroHamWasOpen", "winMicroHam"},           {"WinSunActivityWasOpen", "winSunCtrler"},
        {"WinBandMapWasOpen", "winBandMapCtrler"},       {"WinMapWasOpen", "winMapCtrler"},
        {"WinDxInGraylineOpen", "winDxInGrayline"},      {"WinAudioRingOpen", "winAudioContCtrler"},
    };
    for (const auto &[key, property] : plain)
        if (d.boolForKey(QLatin1String(key)))
            openWindow(QLatin1String(property));
    if (d.boolForKey(QStringLiteral("WinAudioFileOpen")) || d.boolForKey(QStringLiteral("AudioRecorderAutoStart")))
        openWindow(QStringLiteral("winAudioFileCtrler"));
    if (d.boolForKey(QStringLiteral("WinSpot2SunWasOpen")))
        openWindow(QStringLiteral("winSpot2Sun"));
    if (d.boolForKey(QStringLiteral("WinSpot2FlexWasOpen")))
        openWindow(QStringLiteral("winSpot2Flex"));
    if (d.boolForKey(QStringLiteral("WinNetAtmoWeatherWasOpen")))
        openWindow(QStringLiteral("winNetAtmoWeather"));
    // The activity maps go by their menu action and not by openWindow, because a new map also
    // needs its layout call, which openActivityMap makes.
    if (d.boolForKey(QStringLiteral("Win_Activity_Skimmer_Open")))
        performMenuAction(QStringLiteral("menuWindowSkimmerMap"), 0);
    if (d.boolForKey(QStringLiteral("Win_Activity_WSJT_Open")))
        performMenuAction(QStringLiteral("menuWindowWsjtMap"), 0);
    if (d.boolForKey(QStringLiteral("Win_Activity_Qsos_Open")))
        performMenuAction(QStringLiteral("menuWindowMyQsosMap"), 0);
}

// Opens the cluster window afresh. The band map is made with it if its slot is empty, so that
// there is a map for the spots, and it stays hidden until the user asks for it.
void AppDelegate::openTerminal()
{
    Slot *s = slot(QStringLiteral("winDXclusterController"));
    if (!s || !s->factory)
        return;
    // An old window is taken out of the slot first; otherwise openWindow would find it and show it
    // again instead of making a new one.
    if (QWidget *old = s->held.data()) {
        s->held = nullptr;
        old->deleteLater();
    }
    openWindow(s->info.property);
    Slot *bandMap = slot(QStringLiteral("winBandMapCtrler"));
    if (bandMap && !bandMap->held && bandMap->factory) {
        bandMap->held = bandMap->factory();
        if (bandMap->held) {
            // The first show makes Qt polish and lay out the widget; hiding it right after leaves
            // a complete window that is not on screen.
            bandMap->held->show();
            bandMap->held->hide();
        }
    }
}

// Can be called from any thread. A worker waits until the main thread has opened the window, so
// the main thread must not be waiting for that worker at the time, or both stand still.
void AppDelegate::showDxSpoWindow()
{
    // The test has to come first: a blocking call queued to one's own thread would never return.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { openWindow(QStringLiteral("winDxSpotController")); },
                                  Qt::BlockingQueuedConnection);
        return;
    }
    openWindow(QStringLiteral("winDxSpotController"));
}

// Makes sure the network window is there. The line is needed just for the case that this call
// makes the window.
void AppDelegate::postMsgInWinNet(const QString &line)
{
    // A window that is already open listens for the notification itself and has the line; handing
    // it over here too would show it twice.
    if (window(QStringLiteral("winNet")))
        return;
    // The post that opens the window had taken its listeners before the
    // window was there: the window gets that line from here.
    QWidget *net = openWindow(QStringLiteral("winNet"));
    if (net && !line.isEmpty())
        QMetaObject::invokeMethod(net, "postStatusMessage", Qt::DirectConnection, Q_ARG(QString, line));
}

void AppDelegate::postStatusMessage(const QString &line)
{
    // Called without the line on purpose: it opens the window if needed, and the line is then sent
    // once, below, whether the window is new or old.
    postMsgInWinNet();
    if (QWidget *net = window(QStringLiteral("winNet")))
        QMetaObject::invokeMethod(net, "postStatusMessage", Qt::DirectConnection, Q_ARG(QString, line));
}

// ------------------------------------------------------------------- services

void AppDelegate::startTrx()
{
    auto &d = defaults();
    auto &c = NotificationCenter::defaultCenter();
    // Posted before the old controller is taken down, so that listeners can still act on the radio
    // that is in use.
    c.post(notif::SwitchPtt, 0);
    if (m_trx) {
        m_trx->appWillTerminate();
        // The CAT claim of the old controller is dropped with it. Left standing, it would keep
        // terminateMicroHamIfPossible from ever giving the device up.
        if (m_microHam)
            m_microHam->setInUseForCat(false);
        m_trx.reset();
    }
    const bool useCat = d.boolForKey(QStringLiteral("TrxUseCat"));
    // Tells listeners that radio 1 has no source, neither CAT nor fldigi. With fldigi as the
    // source the post is left out, although no controller is made below.
    if (!d.boolForKey(QStringLiteral("UseFldigiForCat")) && !useCat)
        c.post(notif::TrxIsAvailableNotif, -1);
    c.post(notif::SplitForTrx_1, 9999);
    if (useCat && m_factories.makeTrx) {
        m_trx = m_factories.makeTrx();
        if (m_trx) {
            // The number is set before setup, so it is in place while the setup runs.
            m_trx->setTrxNumber(1);
            m_trx->setup();
            // Radio 1 becomes the active one here only if radio 2 is not in use, and startTrx_2
            // does the mirror image. With both in use neither function picks one.
            if (!d.boolForKey(QStringLiteral("TrxUseCat_2")))
                m_trx->setIsActiveTrx(true);
        }
    }
    if (d.integerForKey(QStringLiteral("TrxPttForFldigiIdx")) == 4 && !m_microHam && m_factories.makeMicroHam)
        m_microHam = m_factories.makeMicroHam();
    // Comes last, after the new controller has had its chance to claim the device; run before
    // setup, it could throw away a device that is needed a moment later.
    terminateMicroHamIfPossible();
}

// The same restart for radio 2: end the old controller, report a missing radio, make and set up
// the new one. It works on m_trx2 and leaves radio 1 and the microHam device alone.
void AppDelegate::startTrx_2()
{
    auto &d = defaults();
    if (m_trx2) {
        m_trx2->appWillTerminate();
        m_trx2.reset();
    }
    const bool useCat2 = d.boolForKey(QStringLiteral("TrxUseCat_2"));
    if (!useCat2)
        NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif_2, -1);
    if (useCat2 && m_factories.makeTrx) {
        m_trx2 = m_factories.makeTrx();
        if (m_trx2) {
            m_trx2->setTrxNumber(2);
            m_trx2->setup();
            if (!d.boolForKey(QStringLiteral("TrxUseCat")))
                m_trx2->setIsActiveTrx(true);
        }
    }
}

// Brings the keyer in line with the settings. Interface 0 means no keyer and ends the present one.
// For any other value an existing keyer is kept and started again, so start() must cope with
// repeated calls.
void AppDelegate::startCW()
{
    if (defaults().integerForKey(QStringLiteral("CwInterfaceIdx")) != 0) {
        if (!m_cw && m_factories.makeCwKeyer)
            m_cw = m_factories.makeCwKeyer();
        if (m_cw) {
            m_cw->start();
            // The keyer window need not be open; invoke accepts the null.
            invoke(window(QStringLiteral("winCW")), "setup");
        }
    } else if (m_cw) {
        m_cw->deInit();
        if (m_microHam)
            m_microHam->setInUseForCw(false);
        m_cw.reset();
    }
    terminateMicroHamIfPossible();
}

// Makes the fldigi link when something needs it and drops it when nothing does: radio control,
// sending radio data, PTT or contest text. Calling it again while the need stands changes nothing,
// as an existing link is kept.
void AppDelegate::startFldigi(bool contestWindowAsks)
{
    auto &d = defaults();
    const bool forCat = d.boolForKey(QStringLiteral("UseFldigiForCat"));
    const bool sendData = d.boolForKey(QStringLiteral("SendTrxDataToFldigi"));
    const bool forPtt = d.boolForKey(QStringLiteral("UseForFldigiPtt"));
    // Contest text: route 1, and the FSK routes 3 and 4 receiving by fldigi.
    const qint64 rtty = d.integerForKey(QStringLiteral("C_RttyInterface"));
    // The contest window asks while it is made, before the registry holds it.
    const bool contestNeeds = (contestWindowAsks || window(QStringLiteral("win_C_Main"))) &&
                              (rtty == 1 || ((rtty == 3 || rtty == 4) &&
                                             d.integerForKey(QStringLiteral("C_RttyRxInterface")) == 0));
    if (!forCat) {
        if (!d.boolForKey(QStringLiteral("TrxUseCat")))
            NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif, -1);
        if (!sendData && !forPtt && !contestNeeds) {
            if (m_fldigi) {
                // The contest side is detached before the link is destroyed, so the link goes
                // without a delegate.
                m_fldigi->clearContestDelegate();
                m_fldigi.reset();
            }
            return;
        }
    }
    if (!m_fldigi && m_factories.makeFldigi)
        m_fldigi = m_factories.makeFldigi();
}

// Stops the server in any case and starts it again if the setting asks for it. With the setting
// off the object may remain, but stopped.
void AppDelegate::restartDxLabServer()
{
    if (m_dxLabServer)
        m_dxLabServer->stopAll();
    if (!defaults().boolForKey(QStringLiteral("UdbWsjtCat")))
        return;
    if (!m_dxLabServer && m_factories.makeCommanderServer)
        m_dxLabServer = m_factories.makeCommanderServer();
    if (!m_dxLabServer)
        return;
    // Given before the server starts, so the first client that asks gets the present frequency.
    if (m_mainWindow)
        m_dxLabServer->setFrequency(common::frequencyTextToKHz(m_mainWindow->frequencyText()));
    m_dxLabServer->startServer();
}

// Ends the device once the last of its five users has let go: CAT, CW, PTT, the control window and
// FSK. Every path that clears one of these claims should end with this call, or the device stays
// open unused.
void AppDelegate::terminateMicroHamIfPossible()
{
    if (!m_microHam)
        return;
    const MicroHamDevice &m = *m_microHam;
    if (m.inUseForCat() || m.inUseForCw() || m.inUseForPtt() || m.inUseForCtrlWindow() || m.inUseForFsk())
        return;
    m_microHam->appWillTerminate();
    m_microHam.reset();
}

void AppDelegate::abortAllTransmissions()
{
    // Every keying this program started: scripts, Commander clients, the
    // digital-mode programs, the voice keyer.
    common::PttClaim::endAll();
    if (m_voicePlayer && m_voicePlayer->isPlaying())
        m_voicePlayer->stopPlaying();
}

void AppDelegate::initSatellites()
{
    // The namespace has to be written out: inside the class the plain name means this method,
    // which takes no arguments.
    app::initSatellites(defaults().dataForKey(kSatellitesKey), m_satellites);
}

// Whether a message is shown depends on the program being in front or not. Until the start has
// made a notifier, messages are dropped.
void AppDelegate::deliverUserNotification(const QString &title, const QString &body)
{
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (m_notifier && shouldPresentNotification(active))
        m_notifier->deliver(title, body);
}

// ----------------------------------------------------------------------- menus

void AppDelegate::setMenuState(const QString &item, bool on)
{
    // The table is the record of menu states and the window's menu mirrors it. Nothing is saved
    // here; that is up to toggleMenu and applicationWillTerminate.
    m_menuStates.insert(item, on);
    if (m_mainWindow)
        m_mainWindow->syncMenuState(item, on);
}

// Adds a handler from another part of the program. A second one for the same action replaces the
// first, and performMenuAction prefers these to the built-in actions, so this can also take over a
// built-in one.
void AppDelegate::registerAction(const QString &action, std::function<void(quint64)> handler)
{
    m_registeredActions.insert(action, std::move(handler));
}

void AppDelegate::toggleMenu(const QString &item, const QString &key, bool storeInverse)
{
    const bool on = !menuState(item);
    setMenuState(item, on);
    // With storeInverse, menuTrxRc28 going from off to on stores false under its key, which the
    // start turns back into on.
    defaults().setBool(key, storeInverse ? !on : on);
}

// The two directions exclude each other: switching one on switches the other off first. Switching
// one off leaves both off.
void AppDelegate::xFerTrxData(const QString &item)
{
    const QString other = item == QLatin1String("menuTrx1ToTrx2") ? QStringLiteral("menuTrx2ToTrx1")
                                                                   : QStringLiteral("menuTrx1ToTrx2");
    const bool on = !menuState(item);
    if (on)
        setMenuState(other, false);
    setMenuState(item, on);
}

// Flips the CAT setting of a radio, restarts that radio and tells the others. The setting is
// written before the start function runs, because that function reads it.
void AppDelegate::toggleCat(int radio)
{
    const QString key = radio == 1 ? QStringLiteral("TrxUseCat") : QStringLiteral("TrxUseCat_2");
    defaults().setBool(key, !defaults().boolForKey(key));
    bool &ignore = radio == 1 ? m_ignoreTrxChanged : m_ignoreTrx2Changed;
    if (radio == 1)
        startTrx();
    else
        startTrx_2();
    // The other observers refresh; this one must not rebuild the radio twice.
    ignore = true;
    // The flag works because the observers run inside this post. If they were called later, it
    // would be false again and the radio would restart a second time.
    NotificationCenter::defaultCenter().post(radio == 1 ? notif::TrxHasChanged : notif::TrxHasChanged_2);
    ignore = false;
}

// Sends a stored memory by the means that suits the mode in the logging window. An empty or
// unlisted mode sends nothing.
void AppDelegate::menuCwMemory(quint64 tag)
{
    const int n = static_cast<int>(tag);
    const QString mode = logWindowModeText ? logWindowModeText() : QString();
    auto &d = defaults();
    if (mode == QLatin1String("CW")) {
        // The microHam's own messages come first if the device is there and the setting wants
        // them; otherwise the keyer sends. RTTY follows the same order below, but its keyer also
        // needs WkRttyUse.
        if (m_microHam && d.boolForKey(QStringLiteral("MicroHamMsgForCw")))
            m_microHam->playMessage(n);
        else if (m_cw)
            m_cw->sendMemory(n);
    } else if (mode == QLatin1String("RTTY")) {
        if (m_microHam && d.boolForKey(QStringLiteral("MicroHamMsgForFsk")))
            m_microHam->playMessage(n);
        else if (m_cw && d.boolForKey(QStringLiteral("WkRttyUse")))
            m_cw->sendRttyMemory(n);
    } else if (QStringList{"SSB", "LSB", "USB", "FM", "AM", "WFM", "DIGITALVOICE"}.contains(mode)) {
        if (m_voicePlayer)
            m_voicePlayer->playAudioMemory(n);
    }
}

// Fills the table of built-in actions. The lambdas look up windows and services when they are
// called, so an action may be installed long before the thing it works on exists. Adding a name
// twice keeps the later entry.
void AppDelegate::installMenuActions()
{
    auto add = [this](const QString &action, std::function<void(quint64)> f) { m_actions.insert(action, std::move(f)); };
    add(QStringLiteral("menuLogNew"), [this](quint64) { menuLogNew(); });
    add(QStringLiteral("menuLogbookSyncUseIt"),
        [](quint64) { switchToSyncedLogbook(platform::UserDefaults::standard()); });
    for (const ToggleItem &t : kToggles) {
        const QString item = QLatin1String(t.item), key = QLatin1String(t.key);
        const bool inverse = t.inverse;
        add(QLatin1String(t.action), [this, item, key, inverse](quint64) {
            toggleMenu(item, key, inverse);
            // Called after the menu state has changed, so the handler can read the new state. At
            // start the same handler is called if the restored state is on.
            if (item == QLatin1String("menuTrxRc28") && m_registeredActions.contains(QStringLiteral("toggleRC28")))
                m_registeredActions.value(QStringLiteral("toggleRC28"))(0);
        });
    }
    // Tag 2 is the direction from radio 2 to radio 1; every other tag means radio 1 to radio 2.
    add(QStringLiteral("xFerTrxData"),
        [this](quint64 tag) { xFerTrxData(tag == 2 ? QStringLiteral("menuTrx2ToTrx1") : QStringLiteral("menuTrx1ToTrx2")); });
    // Gives every slot with an action its menu entry. The specific entries come after this loop
    // and so replace one of the same name, as a special case like menuWinSun needs.
    for (const WindowSlotInfo &info : windowSlots()) {
        if (info.action.isEmpty())
            continue;
        const QString property = info.property;
        if (info.lifetime == WindowLifetime::ActivityMap) {
            // The names are string literals and live as long as the program, so the lambda may
            // keep the bare pointer.
            const char *layout = property == QLatin1String("winActivity_wsjt")      ? "layoutWsjt"
                                 : property == QLatin1String("winActivity_skimmer") ? "layoutSkimmer"
                                                                                    : "layoutMyQsos";
            add(info.action, [this, property, layout](quint64) { openActivityMap(property, layout); });
            continue;
        }
        add(info.action, [this, property](quint64) { openWindow(property); });
    }
    // Only brings forward a network window that is there; making one is left to postMsgInWinNet.
    // featureExists gives the matching answer for the menu.
    add(QStringLiteral("menuWindowNetwork"), [this](quint64) {
        if (window(QStringLiteral("winNet")))
            openWindow(QStringLiteral("winNet"));
    });
    add(QStringLiteral("menuWinSun"), [this](quint64) {
        invoke(window(QStringLiteral("winSunCtrler")), "restartWindow");
        openWindow(QStringLiteral("winSunCtrler"));
    });
    add(QStringLiteral("menuWindowNewBandmap"), [this](quint64) { menuWindowNewBandmap(); });
    add(QStringLiteral("menuAudioNewRouter"), [this](quint64) { menuAudioNewRouter(); });
    add(QStringLiteral("menuTrxReset"), [this](quint64) { startTrx(); });
    add(QStringLiteral("menuTrxReset_2"), [this](quint64) { startTrx_2(); });
    add(QStringLiteral("menuTrxToggleTrx1Cat"), [this](quint64) { toggleCat(1); });
    add(QStringLiteral("menuTrxToggleTrx2Cat"), [this](quint64) { toggleCat(2); });
    for (const auto &p : kShowWindowPosts) {
        const QString name = *p.name;
        add(QLatin1String(p.action), [name](quint64) { NotificationCenter::defaultCenter().post(name); });
    }
    add(QStringLiteral("menuTrxAudio_1"), [this](quint64) {
        if (m_trx)
            m_trx->openAudioWindow();
    });
    add(QStringLiteral("menuTrxAudio_2"), [this](quint64) {
        if (m_trx2)
            m_trx2->openAudioWindow();
    });
    add(QStringLiteral("menuTrcvrEditMemories"), [this](quint64) {
        // Read before openWindow. An editor that was open already keeps the radio it was showing,
        // even if another has become active since.
        const bool isNew = !window(QStringLiteral("winCwEditCtrler"));
        QWidget *editor = openWindow(QStringLiteral("winCwEditCtrler"));
        if (!editor || !isNew)
            return;
        // The editor is told the name and number of the active radio. If neither is active, it
        // keeps the values it was made with.
        for (auto [radio, number] : {std::pair{m_trx.get(), 1}, std::pair{m_trx2.get(), 2}}) {
            if (radio && radio->isActiveTrx()) {
                QMetaObject::invokeMethod(editor, "setModelName", Qt::DirectConnection,
                                          Q_ARG(QString, radio->usedTrxName()));
                QMetaObject::invokeMethod(editor, "setTrxNumber", Qt::DirectConnection, Q_ARG(int, number));
            }
        }
    });
    add(QStringLiteral("menuTrxAbortTrx"), [this](quint64) {
        if (m_cw)
            m_cw->cancelCW();
        // And whatever else is sending, as with Escape in the logging window:
        // CW and voice sent by the radio itself, the voice keyers, the
        // digital-mode programs (the keyer alone left a radio sending).
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    });
    // The tag of these menu items is the number of the bank.
    add(QStringLiteral("menuTrxSaveConfig"), [this](quint64 t) { saveTrxCfg(t); });
    add(QStringLiteral("menuTrxLoadConfig"), [this](quint64 t) { loadTrxCfg(t); });
    add(QStringLiteral("menuTrxSaveConfig_2"), [this](quint64 t) { saveTrxCfg_2(t); });
    add(QStringLiteral("menuTrxLoadConfig_2"), [this](quint64 t) { loadTrxCfg_2(t); });
    add(QStringLiteral("menuCwSaveBank"), [this](quint64 t) { saveCwCfg(t); });
    add(QStringLiteral("menuCwLoadBank"), [this](quint64 t) { loadCwCfg(t); });
    add(QStringLiteral("menuRttySaveBank"), [this](quint64 t) { saveRttyCfg(t); });
    add(QStringLiteral("menuRttyLoadBank"), [this](quint64 t) { loadRttyCfg(t); });
    add(QStringLiteral("menuPhoneSaveBank"), [this](quint64 t) { savePhoneCfg(t); });
    add(QStringLiteral("menuPhoneLoadBank"), [this](quint64 t) { loadPhoneCfg(t); });
    add(QStringLiteral("menuCwReset"), [this](quint64) { startCW(); });
    add(QStringLiteral("menuCwPlus2"), [this](quint64) {
        if (m_cw)
            m_cw->speedPlus2();
    });
    add(QStringLiteral("menuCwMinus2"), [this](quint64) {
        if (m_cw)
            m_cw->speedMinus2();
    });
    add(QStringLiteral("menuCwMemory"), [this](quint64 t) { menuCwMemory(t); });
}

// Tells whether an action has something behind it; the menu and the buttons of the country data
// alert rely on it. The order matters: the built-in table holds its actions whether or not their
// factories exist, so the special cases must be settled before it is asked.
bool AppDelegate::featureExists(const QString &action) const
{
    if (m_registeredActions.contains(action))
        return true;
    if (action == QLatin1String("menuWindowMain"))
        return true;
    if (action == QLatin1String("menuWindowNetwork"))
        return window(QStringLiteral("winNet")) != nullptr;
    if (action == QLatin1String("menuWindowNewBandmap"))
        return bool(m_addBandMapFactory);
    if (action == QLatin1String("menuAudioNewRouter"))
        return bool(m_audioRouterFactory);
    if (action == QLatin1String("menuTrxRc28"))
        return m_registeredActions.contains(QStringLiteral("toggleRC28"));
    if (action == QLatin1String("menuTrxAbortTrx"))
        return m_factories.makeCwKeyer || m_voicePlayer;
    if (action == QLatin1String("menuCwMemory"))
        return m_factories.makeCwKeyer || m_factories.makeMicroHam || m_voicePlayer;
    if (action == QLatin1String("menuCwReset"))
        return bool(m_factories.makeCwKeyer);
    for (const char *radio : kRadioActions)
        if (action == QLatin1String(radio))
            return bool(m_factories.makeTrx);
    // A window action counts as present when its slot has a factory, even if the window has never
    // been opened.
    for (const Slot &s : m_slots)
        if (s.info.action == action)
            return bool(s.factory);
    // What is left are actions that need no outside part, such as menuLogNew.
    return m_actions.contains(action);
}

// Collects the state the menu rules depend on into a plain structure, made new for each question.
// Its featureExists function refers back to this object, so the structure must not outlive it.
MenuContext AppDelegate::menuContext() const
{
    MenuContext c;
    c.featureExists = [this](const QString &a) { return featureExists(a); };
    const auto radio = [](const TrxController *t) {
        RadioState r;
        // A radio that isn't running gives the default state, so the rules need no null test.
        if (!t)
            return r;
        r.exists = true;
        r.active = t->isActiveTrx();
        r.name = t->usedTrxName();
        r.fullK3 = t->fullK3IsUsed();
        r.fullK4 = t->fullK4IsUsed();
        r.fullIC705 = t->fullIC705IsUsed();
        r.fullIC7300 = t->fullIC7300IsUsed();
        r.fullIC7610 = t->fullIC7610IsUsed();
        r.fullIC9700 = t->fullIC9700IsUsed();
        r.icomControlPortConnected = t->icomControlPortIsConnected();
        return r;
    };
    c.trx1 = radio(m_trx.get());
    c.trx2 = radio(m_trx2.get());
    c.cwKeyerExists = m_cw != nullptr;
    // The hooks may be unset. Queued images then count as 0, the contest setting as -1 and the
    // download as not running.
    c.eqslImagesQueued = m_eqslImagesQueued ? m_eqslImagesQueued() : 0;
    c.eqslImageWindows = 0;
    for (const auto &w : m_eqslImages)
        c.eqslImageWindows += w ? 1 : 0;
    auto &d = defaults();
    c.trxManufacturer = d.stringForKey(QStringLiteral("TrxManufacturer"));
    c.trxManufacturer2 = d.stringForKey(QStringLiteral("TrxManufacturer_2"));
    QWidget *prefs = window(QStringLiteral("winPrefsController"));
    c.prefsWindowVisible = prefs && prefs->isVisible();
    c.trxUseCat = d.boolForKey(QStringLiteral("TrxUseCat"));
    c.trxUseCat2 = d.boolForKey(QStringLiteral("TrxUseCat_2"));
    // Looked up when the rule asks, because the key depends on the item being checked.
    c.storedText = [](const QString &key) { return UserDefaults::standard().stringForKey(key); };
    c.contestMultiStation = m_contestMultiStation ? m_contestMultiStation() : -1;
    c.allEqslUsersDownloadRunning = m_allEqslDownloadRunning && m_allEqslDownloadRunning();
    return c;
}

MenuVerdict AppDelegate::validateMenuItem(const QString &action, quint64 tag) const
{
    return app::validateMenuItem(action, tag, menuContext());
}

// Runs a menu action: a registered handler first, then the logging window, then the built-in
// table. An unknown action does nothing. reOpenWindows and the country data alert call it as well,
// so it has to work without a menu.
void AppDelegate::performMenuAction(const QString &action, quint64 tag)
{
    if (auto it = m_registeredActions.constFind(action); it != m_registeredActions.constEnd()) {
        it.value()(tag);
        return;
    }
    if (action == QLatin1String("menuWindowMain")) {
        openWindow(QStringLiteral("winMainController"));
        return;
    }
    if (auto it = m_actions.constFind(action); it != m_actions.constEnd())
        it.value()(tag);
}

// ---------------------------------------------------------------------- banks

void AppDelegate::saveBank(BankKind kind, quint64 bank)
{
    // The bank store gets namePrompt to ask for the name; an empty answer from it means the user
    // cancelled and nothing is saved.
    if (m_banks)
        m_banks->save(kind, bank, namePrompt);
}

// These five tie a menu action to the kind of bank it stores; the work is the same for all.
void AppDelegate::saveTrxCfg(quint64 bank) { saveBank(BankKind::Trx1, bank); }
void AppDelegate::saveTrxCfg_2(quint64 bank) { saveBank(BankKind::Trx2, bank); }
void AppDelegate::saveCwCfg(quint64 bank) { saveBank(BankKind::Cw, bank); }
void AppDelegate::saveRttyCfg(quint64 bank) { saveBank(BankKind::Rtty, bank); }
void AppDelegate::savePhoneCfg(quint64 bank) { saveBank(BankKind::Phone, bank); }

// Loads a bank of radio 1 and restarts the radio with it. If the load fails, the running radio is
// left undisturbed.
void AppDelegate::loadTrxCfg(quint64 bank)
{
    if (!m_banks || !m_banks->load(BankKind::Trx1, bank))
        return;
    // The load has changed the stored settings behind the menu's back, so the tick is read again;
    // otherwise it would show the state from before.
    setMenuState(QStringLiteral("menuTrxXvtr_1"), defaults().boolForKey(QStringLiteral("MenuTrxXvtr_1")));
    startTrx();
}

// The same for radio 2, with its own bank kind, menu item and start function.
void AppDelegate::loadTrxCfg_2(quint64 bank)
{
    if (!m_banks || !m_banks->load(BankKind::Trx2, bank))
        return;
    setMenuState(QStringLiteral("menuTrxXvtr_2"), defaults().boolForKey(QStringLiteral("MenuTrxXvtr_2")));
    startTrx_2();
}

// Loads a CW bank and posts the change. The keyer is not restarted: the observers here react to
// CwHasChanged, which is another name.
void AppDelegate::loadCwCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Cw, bank);
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

void AppDelegate::loadRttyCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Rtty, bank);
    // RTTY banks share the notification with the CW banks, so a listener can't tell from it which
    // of the two was loaded.
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

// Loads a phone bank with no notification and no restart.
void AppDelegate::loadPhoneCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Phone, bank);
}

} // namespace tvk::app
