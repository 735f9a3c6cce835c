#pragma once
// The synced logbook between computers in the running program: its journal
// in the folder a file-sync service carries, and the Logbook menu's items
// for it (the folder, emptying it, importing a logbook file into it and
// exporting it into a new one).
namespace tvk::app {

class AppDelegate;

// Starts (or restarts, after a new folder or id) the journal of the
// installed synced logbook. Main thread.
void startSyncedJournal();
void installSyncedLogbookMenus(AppDelegate &delegate);

} // namespace tvk::app
