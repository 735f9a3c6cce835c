/*
 * Builds the logging window with its menu bar, and decides which logbook file the program switches
 * to and what the title says about it. A file is checked on a queue, and its verdict returns to
 * the main thread, where the window switches or warns. Menu items carry their action name, tag and
 * state name as properties; a trigger goes first to a search window in front, then to the
 * delegate. Before a menu shows, validateMenu() combines the verdicts of delegate, search window
 * and logging rules. The event filter remembers which window was in front, since using the menu
 * bar activates this one.
 */
#include "app/ui/MainWindow.h"

#include "common/ui/Widgets.h"

#include "app/AppDelegate.h"
#include "app/Documents.h"
#include "app/LogMenuLogic.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"
#include "qsoedit/ui/SearchWindowMenus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <mutex>

namespace tvk::app {

namespace {
constexpr int kBankCount = 8;
constexpr int kCwMemoryCount = 12;
// The three property names tie a QAction to its menu data: the action it sends, the state its
// check mark follows and the title it was built with. addItem() writes them; validateMenu(),
// syncMenuState() and menuAction() read them back.
const char *const kActionProperty = "tvkAction";
const char *const kStateProperty = "tvkMenuItem";
const char *const kTitleProperty = "tvkTitle";
} // namespace

// Shared by the window and the job that checks the file, and kept alive by whichever holds it
// last. path and choicesAtStart are set before the job starts and stay as they are; the results
// and the callback are written under the lock.
struct LogbookCheck {
    QString path;
    std::mutex lock;
    // Set in the same locked step as the results, so whoever sees it true under the lock also sees
    // the final isLogbook, held and refusal.
    bool done = false;
    bool isLogbook = false;
    // A logbook another program held all through the check, not a foreign file.
    bool held = false;
    // The reason given by the check, shown below the path in the alert. It may be empty, and then
    // the path stands alone.
    QString refusal;
    // A logbook chosen at once meanwhile wins over this file.
    quint64 choicesAtStart = 0;
    // Run on the job's thread once the check is done.
    std::function<void()> then;
};

// The order matters here: a file handed over is dealt with before the controller exists, the
// controller before the menus, because validating them asks it for its state, and the title last,
// because it needs the label and the log.
MainWindow::MainWindow(AppDelegate *delegate, QWidget *parent) : QMainWindow(parent), m_delegate(delegate)
{
    setWindowTitle(QStringLiteral("Tavrikon"));
    setObjectName(QStringLiteral("WinMain"));
    // Closing the logging window ends the program: never by a stray key.
    common::CloseByKeyboardFilter::keepOpen(this);
    m_label = new QLabel(this);
    statusBar()->addWidget(m_label, 1);
    // A logbook handed over before this window existed is checked in a job
    // while the window sets itself up and shows; the switch follows.
    // When that check is done already, the window starts on the logbook as
    // if the settings named it (its rows are read once, not twice).
    if (m_delegate && !m_delegate->fileToOpen().isEmpty()) {
        // The path and the check are taken out of the delegate together, so the same file is not
        // opened a second time.
        const QString path = m_delegate->fileToOpen();
        std::shared_ptr<LogbookCheck> check = m_delegate->takeFileCheck();
        m_delegate->setFileToOpen(QString());
        // A running check is reused only when it belongs to this very path. Otherwise a new one
        // starts, since the verdict on another file says nothing about this one.
        if (!check || check->path != path)
            check = startLogbookCheck(path);
        takeOverCheck(check);
    }
    m_controller = new WinMain_Controller(delegate, this);
    setCentralWidget(m_controller);
    // New menu counts reach the menus that are open; the others take them when they open.
    m_controller->badgeCountsChanged = [this] {
        // findChildren goes down into submenus too, so an open submenu is refreshed as well as the
        // menu it hangs from.
        for (QMenu *m : menuBar()->findChildren<QMenu *>())
            if (m->isVisible())
                validateMenu(m);
    };
    resize(1280, 820);
    // Installed on the application, not on this window, because eventFilter() has to see other
    // windows being activated.
    qApp->installEventFilter(this);
    // The Open Logbook item sends its action to the delegate like the others; this handler brings
    // it back to the window, which owns the file dialog and the background check.
    if (m_delegate)
        m_delegate->registerAction(QStringLiteral("menuOpenLogbook"), [this](quint64) { menuOpenLogbook(); });
    buildMenus();

    platform::NotificationCenter::defaultCenter().addObserver(this, notif::NewLogfileIsInUse,
                                                              [this](const QVariant &) { refreshLogbookTitle(); });
    // The Enable/Disable CAT items name the radio's state: a screen reader
    // reads them without opening their menu, so they follow it at once.
    for (const QString &changed : {notif::TrxHasChanged, notif::TrxHasChanged_2})
        platform::NotificationCenter::defaultCenter().addObserver(this, changed, [this](const QVariant &) {
            // invokeMethod runs the lambda at once when the notice comes on the window's own
            // thread, and queues it there when it comes from another one. Widgets may be touched
            // on the GUI thread only.
            QMetaObject::invokeMethod(this, [this] {
                const QAction *a = menuAction(QStringLiteral("menuTrxToggleTrx1Cat"));
                // addItem() creates its actions through the menu, which makes the menu their
                // parent. Both CAT items sit in the same menu, so finding the first one is enough
                // to refresh the two.
                if (auto *m = a ? qobject_cast<QMenu *>(a->parent()) : nullptr)
                    validateMenu(m);
            });
        });
    // Sets the first title and label text; later calls come from the notification above or from
    // the end of an opening.
    refreshLogbookTitle();
}

namespace {
// One queue for all checks, created on first use and kept for the rest of the run, so that a check
// does not depend on the life of a window.
platform::SerialQueue &documentCheckQueue()
{
    static platform::SerialQueue queue(QStringLiteral("documentCheckQueue"));
    return queue;
}
} // namespace

// Checks and switches in one go and reports the outcome to the caller, unlike
// openFileInBackground(), which returns before the verdict. Any result other than Switched raises
// the alert and returns false.
bool MainWindow::tryToOpenFile(const QString &path)
{
    QString refusal;
    if (switchToLogbookFile(platform::UserDefaults::standard(), path, &refusal) == SwitchResult::Switched)
        return true;
    refuseFile(path, refusal);
    return false;
}

// Starts the check and returns at once. The job captures the shared record and not the window, so
// it can finish even when the window is gone. The number of choices made so far is noted before
// the job is queued, so a choice made while it waits counts too.
std::shared_ptr<LogbookCheck> MainWindow::startLogbookCheck(const QString &path)
{
    auto check = std::make_shared<LogbookCheck>();
    check->path = path;
    check->choicesAtStart = logbookChoicesMade();
    documentCheckQueue().async([check] {
        QString refusal;
        const bool isLogbook = logbook::LogbookFile::checkHandedOverLogbook(check->path, &refusal);
        // A file the check could not read because another program holds it
        // (its refusal says so too) is told as held, and opens once free.
        const bool held = !isLogbook && logbook::LogbookFile::isHeldByAnotherProgram(check->path);
        // The callback is taken out under the lock but called after it is released.
        // takeOverCheck() needs the same lock, so calling it from inside would make the two wait
        // on each other if the call ran through.
        std::function<void()> then;
        {
            std::lock_guard g(check->lock);
            check->done = true;
            check->isLogbook = isLogbook;
            check->held = held;
            check->refusal = refusal;
            then = std::move(check->then);
        }
        // Empty when nobody had asked for the verdict by then; the later takeOverCheck() finds
        // done set and goes straight on.
        if (then)
            then();
    });
    return check;
}

// Acts on a verdict, now or later. If the check still runs, it leaves a callback that calls this
// method again on the main thread; the second time done is true and the method goes on to switch
// or warn.
void MainWindow::takeOverCheck(const std::shared_ptr<LogbookCheck> &check)
{
    {
        // Testing done and storing the callback happen under one lock. Without it the job could
        // finish between the two steps, find no callback, and the verdict would never be acted on.
        std::lock_guard g(check->lock);
        if (!check->done) {
            // The window may be destroyed before the job ends. The QPointer then reads null on the
            // main thread and the verdict is dropped.
            QPointer<MainWindow> self(this);
            // Counts the checks this window waits for. It goes up only when a callback is stored
            // and comes down when that callback runs, so a check already done leaves it alone.
            ++m_checks;
            check->then = [self, check] {
                platform::runOnMain([self, check] {
                    if (!self)
                        return;
                    --self->m_checks;
                    self->takeOverCheck(check);
                });
            };
            return;
        }
    }
    // No lock is needed from here on: done was seen true under the lock, and the job writes
    // nothing to these fields after setting it.
    if (check->isLogbook) {
        // With a count of 3 when the check began and 4 now, another logbook was chosen in between,
        // and this file gives way without an alert. With 3 and 3 the switch goes ahead.
        if (check->choicesAtStart != logbookChoicesMade()) {
            qInfo("Not switched to %s: another logbook was chosen while it was checked", qPrintable(check->path));
            return;
        }
        // The file has passed its check already, so this uses the call for checked files, where
        // tryToOpenFile() uses the one that also hands back a refusal.
        switchToCheckedLogbookFile(platform::UserDefaults::standard(), check->path);
        return;
    }
    // The alert belongs on the window once it shows.
    QPointer<MainWindow> self(this);
    QTimer::singleShot(0, this, [self, check] {
        if (!self)
            return;
        // A held file gets its own alert, so that the operator does not take a busy logbook for a
        // foreign file. Without a warning handler the call falls through to refuseFile(), which
        // then shows nothing either.
        if (check->held && self->m_delegate && self->m_delegate->warning) {
            // A logbook, only busy: the operator may open it again once it is free.
            self->m_delegate->warning(tr("Can't open file:"),
                                      QUrl::fromLocalFile(check->path).toString() + QStringLiteral("\n\n") +
                                          tr("Another program holds the logbook. Open it again once that program "
                                             "has let go of it."));
            return;
        }
        self->refuseFile(check->path, check->refusal);
    });
}

// Returns before the file has been looked at. The switch or the alert follows on the main thread,
// so a caller can't read the outcome from this call.
void MainWindow::openFileInBackground(const QString &path) { takeOverCheck(startLogbookCheck(path)); }

// Puts the path first and the reason below it after an empty line. With no delegate or no warning
// handler set, the refusal passes without an alert.
void MainWindow::refuseFile(const QString &path, const QString &refusal)
{
    QString text = QUrl::fromLocalFile(path).toString();
    if (!refusal.isEmpty())
        text += QStringLiteral("\n\n") + refusal;
    if (m_delegate && m_delegate->warning)
        m_delegate->warning(tr("Not a Tavrik file!"), text);
}

void MainWindow::menuOpenLogbook()
{
    const QString path = common::askOpenFileName(this, tr("Select a log file"), QString(),
                                                      tr("Tavrikon logbook (*.tavl)"));
    // The path is empty when the dialog was cancelled, and the current logbook stays.
    if (!path.isEmpty())
        openFileInBackground(path);
}

// The tag is an index into the stored list, which is read again here and not taken from the
// submenu. fillRecentMenu() has the list pruned first, so that both count alike.
void MainWindow::menuLogOpenRecentFile(quint64 tag)
{
    const QStringList stored = platform::UserDefaults::standard().stringArrayForKey(kRecentFilesKey);
    // Compared as unsigned 64-bit before the cast to int below, so a large tag can't wrap round to
    // a valid index. With 3 entries, tags 0 to 2 pass and 3 is ignored.
    if (tag >= quint64(stored.size()))
        return;
    const QString path = stored.at(int(tag));
    // The file may have gone since the submenu was built.
    if (!QFileInfo(path).isFile()) {
        if (m_delegate && m_delegate->warning)
            m_delegate->warning(tr("Can't open file:"), tr("The file \"%1\" does not exist.").arg(path));
        return;
    }
    openFileInBackground(path);
}

void MainWindow::postQsosToMapSince(const QDateTime &since)
{
    m_controller->postQsosToMapSince(since);
}

QString MainWindow::frequencyText() const
{
    return m_controller->textFrequency->text();
}

void MainWindow::setFrequencyText(const QString &text)
{
    m_controller->textFrequency->setText(text);
}

QString MainWindow::currentLogbookText() const
{
    // Gives the text of the status line, which is not always a logbook: it may say that none is
    // open, that the file is missing or why it was refused.
    return m_label->text();
}

// Tests run from the strongest claim down: synced logbook, no path, missing file, opening still
// running, refused, in use. The order counts, as the path in the settings alone does not prove
// that the file is open.
void MainWindow::refreshLogbookTitle()
{
    auto &d = platform::UserDefaults::standard();
    if (d.boolForKey(kUseSyncedKey)) {
        // The synced logbook comes first because the stored file path may still be set while it is
        // in use, and would otherwise be named here.
        setWindowTitle(tr("Synced Logbook"));
        m_label->setText(tr("Logbook in use: %1").arg(tr("Synced Logbook")));
        return;
    }
    const QString path = d.stringForKey(kLogFileKey);
    if (path.isEmpty()) {
        setWindowTitle(QStringLiteral("Tavrikon"));
        m_label->setText(tr("No logbook open. Use the Logbook menu to create a log file."));
    } else if (!QFileInfo(path).isFile()) {
        // A logbook deleted or moved since: neither the title nor the line
        // claims it is in use; both say why it is not.
        m_label->setText(tr("The logbook file does not exist: %1").arg(path));
        setWindowTitle(m_label->text());
    } else if (openingUnderWay()) {
        // Named as in use while its opening runs (another program may hold
        // the file): told again once it is done, refused or not.
        setWindowTitle(path);
        m_label->setText(tr("Logbook in use: %1").arg(path));
    } else if (const QString refused = refusedLogbook(); !refused.isEmpty()) {
        // A logbook refused when it was opened (it holds triggers, its schema
        // is not ours): not named as the one in use, and the reason told.
        m_label->setText(refused.contains(path) || refused.contains(QDir::toNativeSeparators(path))
                             ? refused
                             : QStringLiteral("%1: %2").arg(refused, path));
        setWindowTitle(tr("Tavrikon - no logbook in use"));
    } else {
        setWindowTitle(path);
        m_label->setText(tr("Logbook in use: %1").arg(path));
    }
}

// Tells whether the log is still being opened, and if so arranges for the title to be refreshed
// afterwards. It therefore does more than answer: the first true result leaves a callback with the
// log.
bool MainWindow::openingUnderWay()
{
    const logbook::LogModel *log = m_controller ? m_controller->myLog() : nullptr;
    // A callback is waiting already. Without this test each refresh during one opening would
    // register another.
    if (m_titleAwaitsOpening)
        return true;
    if (!log || !log->runAfterOpening(this, [this] {
            // Cleared before the refresh, because refreshLogbookTitle() asks openingUnderWay()
            // again and would otherwise still be told that the opening runs.
            m_titleAwaitsOpening = false;
            refreshLogbookTitle();
        }))
        return false;
    m_titleAwaitsOpening = true;
    return true;
}

// Returns the reason a logbook could not be opened, or an empty string. A log that has a file path
// did open, and a synced log has no file to refuse, so neither gives a reason.
QString MainWindow::refusedLogbook() const
{
    const logbook::LogModel *log = m_controller ? m_controller->myLog() : nullptr;
    if (!log || log->isSyncLog() || !log->logFilePath().isEmpty())
        return QString();
    return log->openError();
}

// Creates the items that validateMenu() and the delegate work with. A stateItem makes the item
// checkable with a mark that follows the delegate's stored state; an empty one leaves a plain
// item. The action is returned so that the caller can add a shortcut.
QAction *MainWindow::addItem(QMenu *menu, const QString &title, const QString &action, quint64 tag,
                             const QString &stateItem)
{
    QAction *a = menu->addAction(title);
    a->setObjectName(action);
    a->setProperty(kActionProperty, action);
    // The first title is kept because validateMenu() rewrites the visible text and needs this one
    // when no verdict brings its own.
    a->setProperty(kTitleProperty, title);
    a->setData(QVariant::fromValue(tag));
    if (!stateItem.isEmpty()) {
        a->setCheckable(true);
        a->setProperty(kStateProperty, stateItem);
        a->setChecked(m_delegate && m_delegate->menuState(stateItem));
    }
    // Triggering goes through the delegate, which keeps the state; the check
    // mark follows it.
    connect(a, &QAction::triggered, this, [this, action, tag] {
        // The target is looked up at the moment of the trigger, not when the menu is built. If the
        // search window does not take the action, the delegate gets it.
        if (QWidget *w = menuTargetWindow(); w && qsoedit::performSearchMenuAction(w, action, tag))
            return;
        if (m_delegate)
            m_delegate->performMenuAction(action, tag);
    });
    // The flat list that syncMenuState() and menuAction() search. Items added without addItem(),
    // such as About, Quit and the recent files, are not in it.
    m_items.append(a);
    return a;
}

// Makes a submenu whose items share one action and differ by tag, 1 to 8, which is also their
// title. It gets its own aboutToShow connection because validateMenu() handles the items directly
// in one menu and does not go down into submenus.
QMenu *MainWindow::bankMenu(QMenu *parent, const QString &title, const QString &action)
{
    QMenu *menu = parent->addMenu(title);
    for (int tag = 1; tag <= kBankCount; ++tag)
        addItem(menu, QString::number(tag), action, static_cast<quint64>(tag));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
    return menu;
}

// Fills the menu bar once, from the constructor. The action names are compared as exact strings,
// so a changed letter here cuts an item off from whoever looks it up, and tags must keep their
// numbers for the same reason.
void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto menu = [&](const QString &title) {
        QMenu *m = bar->addMenu(title);
        connect(m, &QMenu::aboutToShow, this, [this, m] { validateMenu(m); });
        return m;
    };

    QMenu *app = menu(QStringLiteral("&Tavrikon"));
    // About and Quit carry no action property, so validateMenu() passes over them and they stay
    // enabled. Their menu roles let Qt move them into the application menu on macOS.
    QAction *about = app->addAction(tr("About Tavrikon"), this, &MainWindow::showAbout);
    about->setMenuRole(QAction::AboutRole);
    addItem(app, tr("Preferences..."), QStringLiteral("menuApplicatiomPreferences"))
        ->setShortcut(QKeySequence::Preferences);
    app->addSeparator();
    // The quit path runs and the program ends, whatever windows are open.
    QAction *quit = app->addAction(tr("Quit Tavrikon"), this, [] { platform::quitApplication(); });
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *log = menu(tr("&Logbook"));
    addItem(log, tr("New Logbook..."), QStringLiteral("menuLogNew"))->setShortcut(QKeySequence::New);
    addItem(log, tr("Open Logbook..."), QStringLiteral("menuOpenLogbook"))->setShortcut(QKeySequence::Open);
    QMenu *recent = log->addMenu(tr("Open Recent Logbook"));
    recent->setObjectName(QStringLiteral("menuLogbookOpenRecent"));
    // This submenu is rebuilt each time it opens and not validated, because its items are file
    // paths from the settings and not fixed actions.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });
    log->addSeparator();
    // The action sent and the state shown can have different names: this item sends
    // "menuLogShowPrevQsosAction", while its check mark follows "menuLogShowPrevQsos". The 0
    // between them is the tag.
    addItem(log, tr("Show Previous QSOs While Typing"), QStringLiteral("menuLogShowPrevQsosAction"), 0,
            QStringLiteral("menuLogShowPrevQsos"));
    addItem(log, tr("Hide Search Options"), QStringLiteral("menuLogShowSearchOptions"), 0,
            QStringLiteral("menuLogHideSearchOptions"));
    addItem(log, tr("Clear Entry on Frequency Change"), QStringLiteral("menuLogClearQsy"), 0,
            QStringLiteral("menuLogbookClearQsy"));
    log->addSeparator();
    addItem(log, tr("Import ADIF or ADX File..."), QStringLiteral("menuLogImportAdif"));
    addItem(log, tr("Import Tavrikon Logbook..."), QStringLiteral("menuLogImportTavrik"));
    addItem(log, tr("Import Contest Log File..."), QStringLiteral("menuLogImportContestFile"));
    addItem(log, tr("Export all QSOs as ADIF..."), QStringLiteral("menuLogExportAdif"));
    addItem(log, tr("Export all QSOs as ADX..."), QStringLiteral("menuLogExportAdx"));
    addItem(log, tr("Export SOTA Log..."), QStringLiteral("menuLogbookExportSota"));
    addItem(log, tr("Export WWFF Log..."), QStringLiteral("menuLogbookExportWWFF"));
    addItem(log, tr("Upload All QSOs to Club Log..."), QStringLiteral("menuLogUploadFullClublog"));
    addItem(log, tr("Upload New QSOs to Club Log..."), QStringLiteral("menuLogUploadNewQsosToClublog"));
    addItem(log, tr("Recalculate DXCC..."), QStringLiteral("menuLogRecalcDxcc"));
    addItem(log, tr("Import LoTW DXCC Credits..."), QStringLiteral("menuQslImportArrlCredits"));
    addItem(log, tr("Import IOTA Credits..."), QStringLiteral("menuQslImportIotaCredits"));
    addItem(log, tr("Renew DXCC Statistics"), QStringLiteral("menuLogRenewDxccStats"));
    log->addSeparator();
    addItem(log, tr("Chart: QSOs per Band"), QStringLiteral("menuLogbookChartsBand"));
    addItem(log, tr("Chart: QSOs per Year by Band"), QStringLiteral("menuLogbookChartsYearByBand"));
    addItem(log, tr("Chart: QSOs per Year by Mode"), QStringLiteral("menuLogbookChartsYearByMode"));
    log->addSeparator();
    addItem(log, tr("Clear Entry Fields"), QStringLiteral("menuLogClearFields"));
    addItem(log, tr("Clear and Reset Entry"), QStringLiteral("menuLogClearAndResetFields"));
    addItem(log, tr("Set QSO Time to Now"), QStringLiteral("menuLogbookSetQsoTime"));
    log->addSeparator();
    addItem(log, tr("Save Most Wanted List..."), QStringLiteral("menuLogSaveMoWa"));
    addItem(log, tr("Use Synced Logbook"), QStringLiteral("menuLogbookSyncUseIt"));
    addItem(log, tr("Empty Synced Logbook..."), QStringLiteral("menuLogbookSyncDeleteAll"));
    addItem(log, tr("Import Logbook File into Synced Logbook..."), QStringLiteral("menuLogbookSyncImport"));
    addItem(log, tr("Export Synced Logbook..."), QStringLiteral("menuLogbookSyncExport"));
    addItem(log, tr("Synced Logbook Folder..."), QStringLiteral("menuLogbookSyncFolder"));
    addItem(log, tr("Synced Logbook Status..."), QStringLiteral("menuLogbookSyncStatus"));

    QMenu *qso = menu(tr("Q&SO"));
    addItem(qso, tr("Edit Selected QSO(s)..."), QStringLiteral("menuQsoEdit"));
    addItem(qso, tr("Delete Selected QSO(s)..."), QStringLiteral("menuQsoDelete"));
    QMenu *colours = qso->addMenu(tr("Colour Code"));
    // Ten items, tags 0 to 9. Code 0 is shown as "None", the others by their number.
    for (quint64 code = 0; code <= 9; ++code)
        addItem(colours, code == 0 ? tr("None") : QString::number(code), QStringLiteral("menuQsoColorCode"), code);
    connect(colours, &QMenu::aboutToShow, this, [this, colours] { validateMenu(colours); });
    QMenu *clearField = qso->addMenu(tr("Clear Field"));
    // The tag is the title's place in clearableFieldTitles(), counted from 0, so reordering that
    // list changes what an item sends.
    for (int i = 0; i < clearableFieldTitles().size(); ++i)
        addItem(clearField, clearableFieldTitles().at(i), QStringLiteral("menuQsoClearField"), quint64(i));
    connect(clearField, &QMenu::aboutToShow, this, [this, clearField] { validateMenu(clearField); });
    qso->addSeparator();
    addItem(qso, tr("Show Duplicate QSOs"), QStringLiteral("menuQsoShowDupes"));
    addItem(qso, tr("Select OQRS Stations"), QStringLiteral("menuQsoSelectOqrs"));
    addItem(qso, tr("Show Selected QSOs on Map"), QStringLiteral("menuQsoShowOnMap"));
    qso->addSeparator();
    addItem(qso, tr("Complete from HamQTH..."), QStringLiteral("menuQsoAddDataHam"));
    addItem(qso, tr("Complete from QRZ.com..."), QStringLiteral("menuQsoAddDataQrz"));
    addItem(qso, tr("Complete from QRZCQ..."), QStringLiteral("menuQsoAddDataQrzCq"));

    QMenu *win = menu(tr("&Window"));
    const std::pair<const char *, const char *> windows[] = {
        {"Logging Window", "menuWindowMain"},
        {"Network Status", "menuWindowNetwork"},
        {"Callbook Panel", "menuWindowHamQth"},
        {"Multimedia", "menuWindowMultimedia"},
        {"", ""},
        {"DX Cluster", "menuWindowTerminal"},
        {"DX Spots", "menuWindoDxSpots"},
        {"Band Map", "menuWindowBandMap"},
        {"New Band Map", "menuWindowNewBandmap"},
        {"WSJT-X Activity Map", "menuWindowWsjtMap"},
        {"Skimmer Activity Map", "menuWindowSkimmerMap"},
        {"My QSOs Activity Map", "menuWindowMyQsosMap"},
        {"DX Marathon", "menuWindowDxMarathon"},
        {"", ""},
        {"Grayline", "menuWindowGrayline"},
        {"Stations in the Grayline", "menuWinDxInGrayline"},
        {"Map", "menuWindowMap"},
        {"DXCC Map", "menuWindowDxccMap"},
        {"Sun Activity", "menuWinSun"},
        {"Sun Times Calculator", "menuWinCalculations"},
        {"Weather", "menuWindowNetatmoWeather"},
        {"", ""},
        {"Search", "menuWindowSearch"},
        {"Search QSOs", "menuWindowSearchQsos"},
    };
    for (const auto &[title, action] : windows) {
        // The test looks at the action name, so a pair of empty strings stands for a separator in
        // this table and in the online one.
        if (!*action)
            win->addSeparator();
        else
            addItem(win, tr(title), QLatin1String(action));
    }
    // The spot settings of the preferences window, reachable from here until it exists.
    win->addSeparator();
    addItem(win, tr("Spot Colours..."), QStringLiteral("menuWindowSpotColours"));
    addItem(win, tr("Announced Calls in Windows of Their Own"), QStringLiteral("menuShowExtraDxAnnWindow"), 0,
            QStringLiteral("menuShowExtraDxAnnWindow"));

    QMenu *awards = menu(tr("&Awards"));
    const std::pair<const char *, const char *> awardItems[] = {
        {"DXCC List", "menuWindowDxList"},      {"CQ Zones", "menuWindowCq"},
        {"ITU Zones", "menuWindowItu"},          {"Prefixes", "menuWindowPrefixNew"},
        {"US States", "menuWindowUsStates"},     {"US Counties", "menuWindowCounties"},
        {"DOK", "menuWindowDok"},                {"JCC Prefectures", "menuWindowJaStates"},
        {"JCC Cities", "menuWindowJaCounties"},  {"TPEA", "menuWindowTpea"},
        {"WAIP", "menuWindowWAIP"},              {"Grid Squares", "menuWindowGrids"},
        {"IOTA", "menuWindowIota"},
    };
    for (const auto &[title, action] : awardItems)
        addItem(awards, tr(title), QLatin1String(action));

    QMenu *online = menu(tr("&Online"));
    const std::pair<const char *, const char *> onlineItems[] = {
        {"Download All Data", "menuLoadAllData"},
        {"", ""},
        {"Download LoTW Users", "menuLoadDataLotwUsers"},
        {"Download eQSL AG Users", "menuLoadDataEqslUsers"},
        {"Download All eQSL Users", "menuLoadDataAllEqslUsers"},
        {"Download DXCC Database", "menuLoadDataDxcc"},
        {"Download Club Log SCP", "menuLoadDataSCP"},
        {"Download Club Log Users", "menuLoadDataClJson"},
        {"Download Master SCP", "menuLoadDataMasterScp"},
        {"Load SCP File...", "menuLoadDataSCP_Custom"},
        {"", ""},
        {"Show Spot Database", "menuOnlineShowDxDb"},
        {"Show Club Log Database", "menuShowClublogDb"},
        {"Call History Database...", "menuOnlineLoadCheatDb"},
    };
    for (const auto &[title, action] : onlineItems) {
        if (!*action)
            online->addSeparator();
        else
            addItem(online, tr(title), QLatin1String(action));
    }

    QMenu *contest = menu(tr("&Contest"));
    addItem(contest, tr("Contest Window"), QStringLiteral("menuContestWindow"));
    addItem(contest, tr("New Contest..."), QStringLiteral("menuContestNew"));
    QMenu *contestRecent = contest->addMenu(tr("Open Recent Contest"));
    contestRecent->setObjectName(QStringLiteral("menuContestOpenRecent"));
    contestRecent->setEnabled(false);  // filled by the contest window
    contest->addSeparator();
    // Here one name serves as both action and state, so these five items are checkable.
    for (const auto &[title, action] : {std::pair{"Auto CQ (CW)", "menuContestAutoCq"},
                                        std::pair{"Auto CQ (Phone)", "menuContestAutoCqPhone"},
                                        std::pair{"Add QSOs to Map", "menuContestAddQsoToMap"},
                                        std::pair{"Upload to Score Board Automatically", "menuContestSbUploadAuto"},
                                        std::pair{"Allow Multi-Station Operation", "menuContestAllowMultiStn"}})
        addItem(contest, tr(title), QLatin1String(action), 0, QLatin1String(action));

    QMenu *qsl = menu(tr("&QSL"));
    addItem(qsl, tr("Paper QSLs Received..."), QStringLiteral("menuQslPaperIn"));
    addItem(qsl, tr("LoTW Confirmations..."), QStringLiteral("menuQslLotwIn"));
    addItem(qsl, tr("eQSL Confirmations..."), QStringLiteral("menuQslEqslIn"));
    addItem(qsl, tr("Club Log OQRS Requests..."), QStringLiteral("menuQslGetOqrsData"));
    qsl->addSeparator();
    addItem(qsl, tr("LoTW out for new QSOs"), QStringLiteral("menuQslLotwOut"));
    addItem(qsl, tr("eQSL out for new QSOs"), QStringLiteral("menuQslEqslOut"));
    addItem(qsl, tr("Load eQSL Images"), QStringLiteral("menuQslLoadEqslImage"));
    qsl->addSeparator();
    addItem(qsl, tr("Paper QSL out for new QSOs..."), QStringLiteral("menuQslPaperQslOut"));
    addItem(qsl, tr("QSL Again"), QStringLiteral("menuQslResendPaper"));
    addItem(qsl, tr("Do Not Send QSL"), QStringLiteral("menuQslMarkDoNotSend"));
    addItem(qsl, tr("Mark as Requested"), QStringLiteral("menuQslMarkAsRequested"));
    qsl->addSeparator();
    addItem(qsl, tr("Add Address"), QStringLiteral("menuQslAddAddress"));
    addItem(qsl, tr("Print Address Labels"), QStringLiteral("menuQslPrintAddressLabel"));
    qsl->addSeparator();
    addItem(qsl, tr("Cancel Load eQSL Image"), QStringLiteral("menuQslCancelEqslLoad"));
    addItem(qsl, tr("Save All eQSL Images"), QStringLiteral("menuQslSaveAllEqsls"));
    addItem(qsl, tr("Close All eQSL Images"), QStringLiteral("menuQslCloseAllEqsls"));

    QMenu *trx = menu(tr("T&ransceiver"));
    addItem(trx, tr("Reset Radio 1"), QStringLiteral("menuTrxReset"));
    addItem(trx, tr("Reset Radio 2"), QStringLiteral("menuTrxReset_2"));
    // The titles of the two CAT items are only a start: validateMenu() puts in another one when
    // the verdict carries it.
    addItem(trx, tr("Enable TRX #1 CAT"), QStringLiteral("menuTrxToggleTrx1Cat"));
    addItem(trx, tr("Enable TRX #2 CAT"), QStringLiteral("menuTrxToggleTrx2Cat"));
    trx->addSeparator();
    for (const auto &[title, action] :
         {std::pair{"K3 Control", "menuTrxK3"}, std::pair{"K4 Control", "menuTrxK4"}, std::pair{"P3", "menuTrcvrP3"},
          std::pair{"IC-705 Control", "menuTrxIc705"}, std::pair{"IC-7300 Control", "menuTrxIc7300"},
          std::pair{"IC-7610 Control", "menuTrxIc7610"}, std::pair{"IC-9700 Control", "menuTrxIc9700"},
          std::pair{"Network Audio Radio 1", "menuTrxAudio_1"}, std::pair{"Network Audio Radio 2", "menuTrxAudio_2"}})
        addItem(trx, tr(title), QLatin1String(action));
    trx->addSeparator();
    addItem(trx, tr("Spots to FlexRadio"), QStringLiteral("menuTrxSpot2Flex"));
    addItem(trx, tr("Spots to TCI"), QStringLiteral("menuTrxSpot2Sun"));
    QMenu *k4Pan = trx->addMenu(tr("K4 &Panadapters"));
    for (const auto &[title, tag] : {std::pair{"VFO &A", 1}, std::pair{"VFO &B", 2}, std::pair{"Mini VFO A (&Y)", 3},
                                     std::pair{"Mini VFO B (&Z)", 4}})
        addItem(k4Pan, tr(title), QStringLiteral("showK4Panadapter"), quint64(tag));
    addItem(trx, tr("Edit Transceiver Memories"), QStringLiteral("menuTrcvrEditMemories"));
    addItem(trx, tr("Stop Transmitting"), QStringLiteral("menuTrxAbortTrx"));
    trx->addSeparator();
    addItem(trx, tr("Transverter on Radio 1"), QStringLiteral("menuTrxXvtr_1Changed"), 0,
            QStringLiteral("menuTrxXvtr_1"));
    addItem(trx, tr("Transverter on Radio 2"), QStringLiteral("menuTrxXvtr_2Changed"), 0,
            QStringLiteral("menuTrxXvtr_2"));
    // Both copy items send the same action and are told apart by tag 1 or 2, so a lookup through
    // menuAction() needs the tag as well. Each has its own state name, so their marks move
    // independently.
    addItem(trx, tr("Copy Radio 1 to Radio 2"), QStringLiteral("xFerTrxData"), 1, QStringLiteral("menuTrx1ToTrx2"));
    addItem(trx, tr("Copy Radio 2 to Radio 1"), QStringLiteral("xFerTrxData"), 2, QStringLiteral("menuTrx2ToTrx1"));
    addItem(trx, tr("RC-28 Tuning Knob"), QStringLiteral("menuTrxRc28"), 0, QStringLiteral("menuTrxRc28"));
    trx->addSeparator();
    bankMenu(trx, tr("Save Radio 1 Set-up"), QStringLiteral("menuTrxSaveConfig"));
    bankMenu(trx, tr("Load Radio 1 Set-up"), QStringLiteral("menuTrxLoadConfig"));
    bankMenu(trx, tr("Save Radio 2 Set-up"), QStringLiteral("menuTrxSaveConfig_2"));
    bankMenu(trx, tr("Load Radio 2 Set-up"), QStringLiteral("menuTrxLoadConfig_2"));

    QMenu *keyer = menu(tr("&Keyer"));
    addItem(keyer, tr("Reset Keyer"), QStringLiteral("menuCwReset"));
    addItem(keyer, tr("Keyer Window"), QStringLiteral("menuCwControls"));
    addItem(keyer, tr("microHAM Device"), QStringLiteral("menuWindowMicroHam"));
    addItem(keyer, tr("Speed +2"), QStringLiteral("menuCwPlus2"));
    addItem(keyer, tr("Speed -2"), QStringLiteral("menuCwMinus2"));
    QMenu *memories = keyer->addMenu(tr("Send Memory"));
    // Tags run from 1 to 12, the same number the title shows, not from 0 as for the clearable
    // fields.
    for (int tag = 1; tag <= kCwMemoryCount; ++tag)
        addItem(memories, tr("Memory %1").arg(tag), QStringLiteral("menuCwMemory"), static_cast<quint64>(tag));
    connect(memories, &QMenu::aboutToShow, this, [this, memories] { validateMenu(memories); });
    addItem(keyer, tr("Winkey Output Follows the Active Radio"), QStringLiteral("menuCwToggleWinkey"), 0,
            QStringLiteral("menuCwToggleWinkey"));
    keyer->addSeparator();
    bankMenu(keyer, tr("Save CW Memories"), QStringLiteral("menuCwSaveBank"));
    bankMenu(keyer, tr("Load CW Memories"), QStringLiteral("menuCwLoadBank"));
    bankMenu(keyer, tr("Save RTTY Memories"), QStringLiteral("menuRttySaveBank"));
    bankMenu(keyer, tr("Load RTTY Memories"), QStringLiteral("menuRttyLoadBank"));
    bankMenu(keyer, tr("Save Voice Memories"), QStringLiteral("menuPhoneSaveBank"));
    bankMenu(keyer, tr("Load Voice Memories"), QStringLiteral("menuPhoneLoadBank"));

    QMenu *audio = menu(tr("A&udio"));
    addItem(audio, tr("Continuous Recorder"), QStringLiteral("menuAudioContRecording"));
    addItem(audio, tr("File Recorder"), QStringLiteral("menuAudioFileRecording"));
    addItem(audio, tr("New Audio Router"), QStringLiteral("menuAudioNewRouter"));

    // Gives the items their first enabled state and titles, including submenus that have not been
    // opened. It has to come after the last addItem() call to reach them all.
    validateMenus();
}

// Brings the items directly in one menu up to date. The delegate's verdict comes first; then
// either the search window in front or the logging window's rules can narrow it. Without a
// delegate nothing changes, and without a controller the logging rules and the badges are left
// out.
void MainWindow::validateMenu(QMenu *menu)
{
    if (!m_delegate)
        return;
    const std::optional<LogMenuState> logState =
        m_controller ? std::optional<LogMenuState>(m_controller->logMenuState()) : std::nullopt;
    const QWidget *search = menuTargetWindow();
    for (QAction *a : menu->actions()) {
        // Separators, submenu entries, About, Quit and recent files have no action name and are
        // skipped.
        const QString action = a->property(kActionProperty).toString();
        if (action.isEmpty())
            continue;
        const quint64 tag = a->data().toULongLong();
        MenuVerdict v = m_delegate->validateMenuItem(action, tag);
        // A search window in front answers for the items it has; the rest stay the logging window's.
        if (const auto answer = search ? qsoedit::searchMenuVerdict(search, action) : std::nullopt) {
            // Both sides must agree: the search window can disable an item the delegate allows,
            // but can't enable one it forbids. An empty title in the answer brings back the built
            // title, which also removes a badge left from an earlier pass.
            a->setEnabled(v.enabled && answer->enabled);
            a->setText(answer->title.isEmpty() ? a->property(kTitleProperty).toString() : answer->title);
            a->setToolTip(answer->toolTip);
            // A QMenu does not show the tool tips of its items by default, so this is turned on as
            // soon as one item has something to tell.
            if (!answer->toolTip.isEmpty())
                menu->setToolTipsVisible(true);
            continue;
        }
        // The logging window's own rules: selection, shown QSOs, modes.
        if (logState) {
            const MenuVerdict log = validateLogMenuItem(action, *logState);
            // The same rule as for a search window: the logging rules can only take the permission
            // away. A title from them replaces the delegate's.
            v.enabled = v.enabled && log.enabled;
            if (log.title)
                v.title = log.title;
        }
        QString title = v.title.value_or(a->property(kTitleProperty).toString());
        // A badge goes on items without a shortcut only. The count is put into a fresh copy of the
        // title on each pass, so counts do not pile up in the text.
        if (logState && a->shortcut().isEmpty()) {
            const MenuBadge badge = logMenuBadge(action, logState->selectedRows);
            if (badge != MenuBadge::None)
                title = titleWithBadge(title, m_controller->badgeCount(badge));
        }
        const QString item = a->property(kStateProperty).toString();
        // The state is switched off in the delegate before the check mark is read from it below,
        // so the mark is right in the same pass. Asking for the state first avoids setting one
        // that is off already.
        if (v.switchOff && !item.isEmpty() && m_delegate->menuState(item))
            m_delegate->setMenuState(item, false);
        a->setEnabled(v.enabled);
        a->setText(title);
        if (v.toolTip) {
            a->setToolTip(*v.toolTip);
            menu->setToolTipsVisible(true);
        }
        if (!item.isEmpty())
            a->setChecked(m_delegate->menuState(item));
    }
}

// Finds the window the operator was working in. With a search window in front, a click on this
// menu bar makes the logging window active, yet the search window is still returned as the last
// one remembered. If that one is hidden or was forgotten, it is this window.
QWidget *MainWindow::keyWindow() const
{
    QWidget *front = QApplication::activeWindow();
    if (front && front != this)
        return front;
    if (m_lastKeyWindow && m_lastKeyWindow->isVisible())
        return m_lastKeyWindow;
    // The method is const but its result is used as an ordinary widget pointer, hence the cast.
    return const_cast<MainWindow *>(this);
}

// Null means that the items belong to the logging window; the trigger handler and validateMenu()
// both rely on that.
QWidget *MainWindow::menuTargetWindow() const
{
    QWidget *key = keyWindow();
    return qsoedit::isSearchWindow(key) ? key : nullptr;
}

void MainWindow::changeEvent(QEvent *event)
{
    // ActivationChange comes for losing the front as well as for gaining it; isActiveWindow()
    // picks the gain. The timer started here lets eventFilter() tell a click that brought the
    // window forward from a later one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_activeSince.start();
    QMainWindow::changeEvent(event);
}

// Sees the events of the whole application and only takes note of them: the result is the base
// class's, so no click or key is swallowed here. It keeps m_lastKeyWindow, which keyWindow()
// reads.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
        // Menus and this window do not take the place of the window in front.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow() && w != this && !qobject_cast<QMenu *>(w) && w->windowType() != Qt::Popup)
            m_lastKeyWindow = w;
    } else if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // An open menu is a window of its own, so a press inside one has another window() and does
        // not clear the remembered window before the item is triggered.
        if (w && w->window() == this) {
            const bool onMenuBar = w == menuBar() || menuBar()->isAncestorOf(w);
            // A click on the menu bar that brought this window to the front
            // keeps the window that was in front; any other input here, or a
            // click on the bar of a window long in front, makes the items
            // this window's.
            const bool broughtToFront = !isActiveWindow() || (m_activeSince.isValid() && m_activeSince.elapsed() < 800);
            // With a search window remembered, a press on the menu bar 200 ms after activation
            // keeps it, and so does one that arrives before the window is active. A press on the
            // bar after 2000 ms, or one elsewhere in this window, forgets it.
            if (!onMenuBar || !broughtToFront)
                m_lastKeyWindow = nullptr;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::validateMenus()
{
    // The search is recursive, so submenus at any depth are validated too, each by its own call.
    const auto menus = menuBar()->findChildren<QMenu *>();
    for (QMenu *m : menus)
        validateMenu(m);
}

// Carries a state change over to the check marks. It goes on after the first match, as several
// items may follow one state. setChecked() does not emit triggered, so the change is not sent back
// to the delegate as a new action.
void MainWindow::syncMenuState(const QString &item, bool on)
{
    for (QAction *a : m_items)
        if (a->property(kStateProperty).toString() == item)
            a->setChecked(on);
}

// Returns the first item with this action and tag, or null when there is none, so callers have to
// test the result. Items that share an action, such as the banks, can be reached only with the
// right tag.
QAction *MainWindow::menuAction(const QString &action, quint64 tag) const
{
    for (QAction *a : m_items)
        if (a->property(kActionProperty).toString() == action && a->data().toULongLong() == tag)
            return a;
    return nullptr;
}

// Runs each time the submenu is about to show, so it reflects the stored list at that moment.
void MainWindow::fillRecentMenu(QMenu *menu)
{
    // clear() deletes the old actions, which belong to this menu, and their connections go with
    // them; without it each opening would add the list again.
    menu->clear();
    // Entries out of reach are dropped from the list, so an item's index is
    // its place in "RecentFileList".
    const QStringList files = recentFilesForMenu(platform::UserDefaults::standard());
    for (int i = 0; i < files.size(); ++i) {
        QAction *a = menu->addAction(files[i]);
        a->setData(quint64(i));
        // The index is captured, not the path; menuLogOpenRecentFile() looks it up in the settings
        // and checks that the file is still there.
        connect(a, &QAction::triggered, this, [this, i] { menuLogOpenRecentFile(quint64(i)); });
    }
    if (files.isEmpty())
        menu->addAction(tr("No recent logbooks"))->setEnabled(false);
}

// Radio 2 gets its own item; any other number gives the item of radio 1.
QAction *MainWindow::transverterAction(int radio) const
{
    return menuAction(radio == 2 ? QStringLiteral("menuTrxXvtr_2Changed") : QStringLiteral("menuTrxXvtr_1Changed"));
}

void MainWindow::showAbout()
{
    // The version is escaped because the box shows rich text, where a "<" in it would be read as
    // markup. The box lives on the stack, and exec() holds this method until it is closed.
    QMessageBox box(QMessageBox::NoIcon, tr("About Tavrikon"),
                    tr("<b>Tavrikon</b> %1<br>Logbook and station control for radio amateurs.")
                        .arg(QCoreApplication::applicationVersion().toHtmlEscaped()),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);  // our own words, the only alert that is not plain text
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon the box stays as built, with no picture.
    if (!icon.isNull())
        box.setIconPixmap(icon.pixmap(64, 64));
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Here no menu bar outlives the windows: with the logging window gone,
    // the band map, the network window and the others would be left with no
    // way back to it and none out of the program, the radios still linked.
    // So closing it ends the program through the quit path, unless the
    // contest window is shown: that one has its menus and hands the logging
    // window back when it closes. The quit path stores the callbook side
    // panel as the operator left it.
    QWidget *contest = m_delegate ? m_delegate->window(QStringLiteral("win_C_Main")) : nullptr;
    if (!(contest && contest->isVisible())) {
        // Queued, so the close event is finished before the quit path starts. The method returns
        // without touching the callbook panel, since that path stores whether it is shown.
        QMetaObject::invokeMethod(this, [] { platform::quitApplication(); }, Qt::QueuedConnection);
        return;
    }
    // The logging window stays for the whole run; closing only hides it,
    // and the callbook side panel with it.
    if (m_controller && m_controller->winQrz())
        m_controller->winQrz()->hide();
}

} // namespace tvk::app
