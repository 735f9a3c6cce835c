#pragma once
// The synced logbook between computers in the running program: its journal
// in the folder a file-sync service carries, and the Logbook menu's items
// for it (the folder, emptying it, importing a logbook file into it and
// exporting it into a new one).
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tvk::app {

class AppDelegate;

// The file choice of the import into the synced logbook and the questions of
// the import and of emptying it; tests answer them. Unset: an open dialog
// and modal alerts.
struct SyncedMenuDialogs {
    std::function<QString(QWidget *parent)> chooseFile;  // empty: cancelled
    // True when the first of the buttons was chosen.
    std::function<bool(const QString &title, const QString &text, const QStringList &buttons)> ask;
};
SyncedMenuDialogs &syncedMenuDialogs();

// Starts (or restarts, after a new folder or id) the journal of the
// installed synced logbook. Main thread.
void startSyncedJournal();
void installSyncedLogbookMenus(AppDelegate &delegate);

} // namespace tvk::app
