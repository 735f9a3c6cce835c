#pragma once
// Moving a logbook between a logbook file and the synced logbook: a file's
// QSOs, settings and media into the store, and the store into a new file.
#include <QString>

#include "logbook/SyncedStore.h"

namespace tvk::logbook {

class LogModel;

struct SyncedImportCount {
    bool ok = false;
    int imported = 0;
    int skipped = 0;  // already in the synced logbook
};

// QSOs of the logbook file at path, oldest first, each with a new UUID.
SyncedImportCount importQsosFromLogbookFile(MyCoreData &store, const QString &path);
// The file's logbook settings, passwords (into the synced logbook's
// credentials, through syncedLog) and former calls.
void importPrefsFromLogbookFile(MyCoreData &store, LogModel &syncedLog, const QString &path);
// The file's media records; false when they could not be stored.
bool importMultiMediaFromLogbookFile(MyCoreData &store, const QString &path);

struct SyncedExportResult {
    QString errorTitle;  // empty on success
    QString error;
    int qsos = 0;   // rows written
    int media = 0;  // records written
};

// Writes the whole synced logbook into a new logbook file at target. The
// file is built beside the target under another name and takes the
// target's name only once complete; on failure nothing is left behind.
SyncedExportResult exportSyncedLogbook(MyCoreData &store, LogModel &syncedLog, const QString &target);

} // namespace tvk::logbook
