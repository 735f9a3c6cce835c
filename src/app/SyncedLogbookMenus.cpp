/*
 * Runs the journal that passes the synced logbook's changes between computers, and the menu
 * actions that work on that logbook. startSyncedJournal replaces the one running journal and
 * connects it with the installed store; choosing a new folder or making a new id ends in a call of
 * it. Import, export and emptying ask their questions on the main thread, do the long work on one
 * serial queue and come back through runOnMain to report and to post the change notifications.
 * Since a modal question runs an event loop of its own, the store, journal or window may have
 * changed by the time it is answered, so code after a question looks them up again or holds them
 * weakly.
 */
#include "app/SyncedLogbookMenus.h"

#include <algorithm>
#include <climits>

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QUuid>

#include <memory>

#include "app/AppDelegate.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "audio/ui/Win_Media_Controller.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookServices.h"
#include "logbook/SyncedStoreTransfer.h"
#include "platform/Queues.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "common/ui/FileDialogs.h"

namespace tvk::app {

namespace {

const QString kSyncedFolderKey = QStringLiteral("SyncedLogbookFolder");
const QString kSyncedComputerIdKey = QStringLiteral("SyncedLogbookComputerId");

// Returned by reference, so that startSyncedJournal can reset and replace the journal in place. It
// is null until a journal has been started, and again when a restart finds no usable store.
std::shared_ptr<logbook::SyncJournal> &runningSyncedJournal()
{
    static std::shared_ptr<logbook::SyncJournal> journal;
    return journal;
}

// Null when no backend is installed or when it is not a MyCoreData, so callers must test the
// result.
std::shared_ptr<logbook::MyCoreData> installedSyncedStore()
{
    return std::dynamic_pointer_cast<logbook::MyCoreData>(logbook::LogbookServices::syncedBackend());
}

QString syncedFolder()
{
    const QString folder = platform::UserDefaults::standard().stringForKey(kSyncedFolderKey);
    // The fallback is not written to the settings: it is worked out anew at each call for as long
    // as no folder is stored.
    return folder.isEmpty() ? QDir::home().filePath(QStringLiteral("Sync/Tavrikon")) : folder;
}

// A question that comes from the synced logbook itself, not from a click:
// named for it and shown above the windows, which may have been raised since.
QAbstractButton *askOnTop(QMessageBox &box)
{
    box.setWindowTitle(QObject::tr("Tavrikon: Synced Logbook"));
    box.show();
    box.raise();
    box.activateWindow();
    // exec() runs a nested event loop: timers, notifications and other menu actions go on while
    // the question is open. Callers must not rely on what they looked up before it.
    box.exec();
    return box.clickedButton();
}

// A copied home folder writes the same journal from two computers: this one
// stops writing until it has an id of its own.
void askForNewComputerId()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"),
                    QObject::tr("Another computer writes this computer's synced logbook journal."),
                    QMessageBox::NoButton);
    box.setInformativeText(QObject::tr("This happens when a home folder was copied to a second computer. Changes "
                                       "made here are kept, but not passed on until this computer has a new id. "
                                       "Make a new id now?"));
    QPushButton *yes = box.addButton(QObject::tr("New Id"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Later"), QMessageBox::RejectRole);
    if (askOnTop(box) != yes)
        return;
    // Fetched after the answer, not before the question, because the installed store may have
    // changed while the box was open.
    auto store = installedSyncedStore();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!store || !store->changeOrigin(id))
        return;
    // The id is saved only once the store has taken it, so a refused change leaves the settings as
    // they were. The restart then builds the journal with the new id, which it reads from this
    // setting.
    platform::UserDefaults::standard().setString(kSyncedComputerIdKey, id);
    startSyncedJournal();
}

// Another computer emptied the synced logbook: nothing is deleted here, and
// nothing more of that computer taken over, before the user says so.
void askToFollowPurge(const std::weak_ptr<logbook::SyncJournal> &weak, const logbook::JournalPurgeRequest &request)
{
    // The stamp carries milliseconds since 1970 above its lowest 16 bits, which the shift drops:
    // 65536000 >> 16 is 1000, one second after the epoch.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(request.hlc >> 16, Qt::UTC);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"),
                    QObject::tr("Another computer emptied the synced logbook."), QMessageBox::NoButton);
    box.setInformativeText(
        QObject::tr("Computer %1 deleted every QSO, media file and setting of the synced logbook (%2 UTC). Empty the "
                    "synced logbook on this computer too? Until you answer, nothing more from that computer is taken "
                    "over.")
            .arg(request.computer, when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    QPushButton *empty = box.addButton(QObject::tr("Empty It Here Too"), QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton(QObject::tr("Keep Everything Here"), QMessageBox::RejectRole);
    // Pressing Enter without reading must not empty the logbook, so the default is the button that
    // deletes nothing.
    box.setDefaultButton(keep);
    QAbstractButton *answer = askOnTop(box);
    // The journal may have been stopped and replaced while the question was open. The weak pointer
    // is then empty and the answer is dropped, rather than given to a journal the request did not
    // come from.
    const auto journal = weak.lock();
    // No answer (the program quits): asked again at the next start.
    if (!journal || (answer != empty && answer != keep))
        return;
    // Both answers go to the journal; keeping everything is an answer too, not the same as leaving
    // the question open.
    journal->answerPurge(request, answer == empty);
}

QString syncedStatusText(const logbook::JournalStatus &s)
{
    QStringList lines;
    lines << QObject::tr("Folder: %1").arg(QDir::toNativeSeparators(s.folder))
          << QObject::tr("This computer: %1").arg(s.computerId);
    if (s.stopped)
        lines << QObject::tr("Another computer writes this computer's journal: changes made here are kept, but not "
                             "passed on until this computer has a new id.");
    for (const logbook::JournalPeerStatus &p : s.peers) {
        // Only counts above zero add a remark. With 2 damaged lines and 1 missing one, the
        // computer's line ends in two remarks, each set off by a semicolon; with none it ends
        // after the number taken over.
        QStringList found;
        if (p.skipped > 0)
            found << QObject::tr("%n damaged line(s) skipped", nullptr, int(p.skipped));
        if (p.aheadOfClock > 0)
            found << QObject::tr("%n line(s) stamped more than a day ahead of this computer's clock refused", nullptr,
                                 int(p.aheadOfClock));
        if (p.seqJumps > 0)
            found << QObject::tr("%n line(s) whose sequence numbers jump refused", nullptr, int(p.seqJumps));
        if (p.missing > 0)
            found << QObject::tr("%n line(s) missing (numbers its journal leaves out)", nullptr, int(p.missing));
        if (p.purgeWaiting)
            found << QObject::tr("its emptying of the synced logbook waits for your answer");
        lines << QObject::tr("Computer %1: changes up to number %2 taken over").arg(p.computer).arg(p.seq)
                     + (found.isEmpty() ? QString() : QStringLiteral("; ") + found.join(QStringLiteral("; ")));
    }
    if (s.peers.isEmpty())
        lines << QObject::tr("No other computer has written to this folder yet.");
    if (!s.conflicts.isEmpty()) {
        lines << QObject::tr("Fields changed on two computers since the program started (the later change was kept):");
        // The newest ones; the count of the others.
        constexpr qsizetype shown = 50;
        // Adds the conflicts the journal no longer holds to those the list below leaves out. With
        // 60 in the list and 7 not kept, 7 + 10 = 17 are reported as earlier, and the loop starts
        // at index 10. With 50 or fewer in the list the loop starts at 0.
        const qint64 earlier = s.conflictsNotKept + std::max<qsizetype>(0, s.conflicts.size() - shown);
        // The plural form of tr() takes an int, so the 64-bit count is capped first.
        if (earlier > 0)
            lines << QObject::tr("(%n earlier one(s) not listed)", nullptr, int(std::min<qint64>(earlier, INT_MAX)));
        for (qsizetype i = std::max<qsizetype>(0, s.conflicts.size() - shown); i < s.conflicts.size(); ++i) {
            const logbook::JournalConflict &c = s.conflicts[i];
            lines << QObject::tr("%1 %2, %3: kept \"%4\", replaced \"%5\" (with computer %6)")
                         .arg(c.callsign, c.dateTime, c.field, c.kept, c.replaced, c.computer);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// An alert with one "Okay" or the given buttons; true when the first was chosen.
bool syncedAlert(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                 const QStringList &buttons = {QObject::tr("Okay")})
{
    QMessageBox box(icon, QStringLiteral("Tavrikon"), title, QMessageBox::NoButton, parent);
    box.setInformativeText(text);
    QList<QPushButton *> added;
    // The first button accepts and the others reject. With two buttons, Escape or closing the
    // window therefore counts as the second one, which callers use for the answer that changes
    // nothing.
    for (int i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == added.value(0);
}

// The whole-file transfers into and out of the synced logbook run here, one at a time.
platform::SerialQueue &syncedTransferQueue()
{
    // Created at the first use and shared by import, multimedia import, export and emptying. Its
    // serial order is what these rely on: a job sees the finished result of the jobs queued before
    // it.
    static platform::SerialQueue queue(QStringLiteral("synced-transfer"));
    return queue;
}

bool syncedQuestion(QWidget *parent, const QString &title, const QString &text,
                    const QStringList &buttons = {QObject::tr("Okay")})
{
    // A set hook replaces the alert entirely and must keep its contract: true only for the first
    // button.
    if (const auto &ask = syncedMenuDialogs().ask)
        return ask(title, text, buttons);
    return syncedAlert(parent, QMessageBox::Information, title, text, buttons);
}

// Back on the main thread once the QSOs are in: the count, then the two questions.
void finishSyncedImport(const std::shared_ptr<logbook::MyCoreData> &store, const QString &path,
                        const QPointer<AppDelegate> &registry, const logbook::SyncedImportCount &count)
{
    const QString title = QObject::tr("Import logbook from file:");
    // The main window may have gone while the queue was working. A null parent is accepted here,
    // and the box then stands on its own.
    const QPointer<QWidget> parent(registry ? registry->mainWindow() : nullptr);
    // A failed import ends here: no notifications are posted and neither of the two questions is
    // asked.
    if (!count.ok) {
        syncedQuestion(parent, title, QObject::tr("Import failed, see Console!"));
        return;
    }
    auto &nc = platform::NotificationCenter::defaultCenter();
    // Posted before the message is shown, so that the windows behind the modal box already count
    // the new QSOs.
    nc.post(notif::LogDataChanged);
    nc.post(notif::LogWinMainChanged);  // the logging window reads its table again
    // The windows that show what the synced logbook holds count again, as
    // after the emptying.
    nc.post(notif::SyncedStoreDidChange, QVariant(true));
    syncedQuestion(parent, title,
                   QObject::tr("%1 QSO(s) imported, %2 skipped because they are already in the synced logbook.")
                       .arg(count.imported)
                       .arg(count.skipped));
    if (syncedQuestion(parent, title, QObject::tr("Do you want to import all the logbook preferences?"),
                       {QObject::tr("Yes"), QObject::tr("No")})) {
        logbook::LogModel synced;
        logbook::importPrefsFromLogbookFile(*store, synced, path);
        // The logging window takes the new user-field names and presets.
        nc.post(notif::MinorPrefsHaveChanged);
    }
    // Asked whatever the answer about the preferences was. No leaves the media out and keeps the
    // QSOs already imported.
    if (!syncedQuestion(parent, title, QObject::tr("Do you want to import all the multimedia data?"),
                        {QObject::tr("Yes"), QObject::tr("No")}))
        return;
    // A second job rather than part of the first, since the user is asked in between. The captured
    // shared pointer keeps the store alive until the job has run, even if another one is installed
    // meanwhile.
    syncedTransferQueue().async([store, path, registry, title] {
        const bool ok = logbook::importMultiMediaFromLogbookFile(*store, path);
        platform::runOnMain([ok, registry, title] {
            // Looked up on the main thread when the job is done; the window that was open when the
            // job was queued may be closed by now.
            MainWindow *main = registry ? registry->mainWindow() : nullptr;
            if (!ok) {
                syncedQuestion(main, title, QObject::tr("Import failed, see Console!"));
                return;
            }
            // An open multimedia window shows the files just taken over.
            if (auto *media = main && main->controller() ? main->controller()->winMedia() : nullptr)
                media->update();
        });
    });
}

void importIntoSyncedLogbook(AppDelegate &d)
{
    QWidget *parent = d.mainWindow();
    const auto &choose = syncedMenuDialogs().chooseFile;
    const QString path = choose ? choose(parent)
                                : common::askOpenFileName(parent, QObject::tr("Select a log file"), QString(),
                                                          QObject::tr("Logbook (*.tavl)"));
    auto store = installedSyncedStore();
    // An empty path means that the choice was cancelled.
    if (path.isEmpty() || !store)
        return;
    // The reason is shown below the file's address when the check gives one; otherwise the address
    // stands alone.
    if (QString refusal; !logbook::LogbookFile::checkIfLogFile(path, &refusal)) {
        const QString url = QUrl::fromLocalFile(path).toString();
        syncedQuestion(parent, QObject::tr("Not a Tavrik file!"),
                       refusal.isEmpty() ? url : url + QStringLiteral("\n\n") + refusal);
        return;
    }
    const QString title = QObject::tr("Import logbook from file:");
    // Counted before the question, so that the user sees how much the file holds. The number
    // imported may be smaller, as QSOs already in the synced logbook are skipped.
    const qint64 n = logbook::LogbookFile::numberOfQsInLogbook(path);
    if (!syncedQuestion(parent, title, QObject::tr("Do you really want to import %1 QSO(s)?").arg(n),
                        {QObject::tr("Yes"), QObject::tr("Cancel")}))
        return;
    // Reading the whole file and writing the store: off the main thread.
    const QPointer<AppDelegate> registry(&d);
    // The job carries the QPointer along but reads it only back on the main thread, where the
    // delegate lives.
    syncedTransferQueue().async([store, path, registry] {
        const logbook::SyncedImportCount count = logbook::importQsosFromLogbookFile(*store, path);
        platform::runOnMain([store, path, registry, count] { finishSyncedImport(store, path, registry, count); });
    });
}

void exportSyncedLogbookToFile(AppDelegate &d)
{
    QWidget *parent = d.mainWindow();
    auto store = installedSyncedStore();
    if (!store)
        return;
    const QString target =
        common::askSaveFileName(parent, QObject::tr("Select the location and a logbook filename"), QString(),
                                QObject::tr("Logbook (*.tavl)"), QStringLiteral("tavl"));
    if (target.isEmpty())
        return;
    const QPointer<QWidget> window(parent);
    // The export reads the whole store and writes a file: off the main thread.
    syncedTransferQueue().async([store, target, window] {
        // This model belongs to the job alone: it is made and destroyed on the queue's thread.
        logbook::LogModel synced;
        const logbook::SyncedExportResult r = logbook::exportSyncedLogbook(*store, synced, target);
        platform::runOnMain([r, window] {
            // An empty title stands for success, so the title and not the error text decides which
            // alert is shown.
            if (!r.errorTitle.isEmpty())
                syncedAlert(window, QMessageBox::Critical, r.errorTitle, r.error);
            else
                syncedAlert(window, QMessageBox::Information, QObject::tr("Export from synced logbook:"),
                            QObject::tr("%1 QSOs and %2 media files exported").arg(r.qsos).arg(r.media));
        });
    });
}

} // namespace

// One instance for the whole program. A member left empty means the built-in dialog, so each use
// tests its function before calling it.
SyncedMenuDialogs &syncedMenuDialogs()
{
    static SyncedMenuDialogs dialogs;
    return dialogs;
}

void startSyncedJournal()
{
    auto store = installedSyncedStore();
    // The old journal is stopped before anything else, so that two of them never run at once. This
    // also happens when the store turns out to be missing or unusable below; then no journal runs
    // afterwards.
    if (auto &old = runningSyncedJournal()) {
        old->stop();
        old.reset();
    }
    if (!store || !store->openError().isEmpty())
        return;
    auto &defaults = platform::UserDefaults::standard();
    // The store's own name in its stamps is this computer's id, made with it.
    QString id = defaults.stringForKey(kSyncedComputerIdKey);
    // Settings and store must agree on the id. Without a stored one the store's origin is adopted
    // and saved; if the two differ, the stored one wins and the store is changed to it.
    if (id.isEmpty()) {
        id = store->origin();
        defaults.setString(kSyncedComputerIdKey, id);
    } else if (id != store->origin()) {
        store->changeOrigin(id);
    }
    auto journal = std::make_shared<logbook::SyncJournal>(store, syncedFolder(), id);
    journal->setOnDuplicateId(askForNewComputerId);
    // The journal holds this callback, so a shared pointer captured in it would be a cycle that
    // keeps the journal alive for good.
    journal->setOnPurgeRequest([weak = std::weak_ptr(journal)](const logbook::JournalPurgeRequest &r) {
        askToFollowPurge(weak, r);
    });
    // The callbacks and the sink are set before start(), so that a duplicate id or an emptying
    // found right at the start already has someone to report to.
    store->setChangeSink(journal);
    journal->start();
    runningSyncedJournal() = journal;
}

// The actions capture the delegate by reference, so it must outlive their registration. Each looks
// up the store or journal when it is chosen, which lets both be replaced without registering
// again.
void installSyncedLogbookMenus(AppDelegate &d)
{
    d.registerAction(QStringLiteral("menuLogbookSyncFolder"), [&d](quint64) {
        const QString chosen = common::askExistingFolder(
            d.mainWindow(), QObject::tr("Select the folder your file sync service shares"), syncedFolder());
        // Choosing the folder in use again changes nothing and does not restart the journal.
        if (chosen.isEmpty() || chosen == syncedFolder())
            return;
        platform::UserDefaults::standard().setString(kSyncedFolderKey, chosen);
        // The positions belong to the journals of the former folder, so they are dropped before
        // the restart. The new folder must be in the settings by then too, as startSyncedJournal
        // reads it from there.
        if (auto store = installedSyncedStore())
            store->forgetJournalPositions();
        startSyncedJournal();
    });
    d.registerAction(QStringLiteral("menuLogbookSyncStatus"), [&d](quint64) {
        // A copy of the shared pointer: the journal stays alive while its status is read, even if
        // another takes its place.
        const auto journal = runningSyncedJournal();
        if (!journal)
            return;
        syncedAlert(d.mainWindow(), QMessageBox::Information, QObject::tr("Synced logbook"),
                    syncedStatusText(journal->status()));
    });
    d.registerAction(QStringLiteral("menuLogbookSyncImport"), [&d](quint64) { importIntoSyncedLogbook(d); });
    d.registerAction(QStringLiteral("menuLogbookSyncExport"), [&d](quint64) { exportSyncedLogbookToFile(d); });
    d.registerAction(QStringLiteral("menuLogbookSyncDeleteAll"), [&d](quint64) {
        if (!syncedQuestion(d.mainWindow(),
                            QObject::tr("This logbook will be purged completely, all data are going lost!"),
                            QObject::tr("Do you really want to delete all data from this logbook?"),
                            {QObject::tr("Yes"), QObject::tr("Cancel")}))
            return;
        // Looked up after the question, for the store may have changed while it was open.
        auto store = installedSyncedStore();
        if (!store)
            return;
        // Behind a transfer still running (an import asked for before), so
        // that what it stores is emptied too; and the whole store is not
        // emptied on the main thread.
        syncedTransferQueue().async([store] {
            // If the emptying fails, no window is told of a change.
            if (!store->purgeAll())
                return;
            platform::runOnMain([] {
                auto &nc = platform::NotificationCenter::defaultCenter();
                nc.post(notif::LogDataChanged);
                nc.post(notif::LogWinMainChanged);  // the logging window reads its table again
                // The windows that show what the synced logbook holds count
                // again, as after an emptying by another computer.
                nc.post(notif::SyncedStoreDidChange, QVariant(true));
            });
        });
    });
}

} // namespace tvk::app
