#pragma once
// Logbooks and contest logs come from others too (opened, imported, handed
// over by the desktop). Such a file is an SQLite database whose schema its
// maker chose: a trigger or view would run SQL of that maker inside this
// program (deleting QSOs, planting settings), tables read by column position
// must hold exactly the columns this program wrote, and a field of megabytes
// would be copied through every window. A file that fails is refused whole,
// with one sentence that says why.
#include <QString>
#include <QStringList>

#include <optional>

#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook {

// Column names of a contest log's `logbook` in their physical order.
extern const char *const kContestLogColumns[38];

// No field of a file from others may be longer than this (bytes, of a text
// as of a blob): what every write holds its fields to (kMaxFieldLength).
inline constexpr qsizetype kMaxForeignFieldLength = kMaxFieldLength;
// The Club Log queue of a logbook ("dataforclublog" in prefs, one ADIF record
// of about 250 bytes per QSO) grows while the operator is offline or imports
// with real-time upload on; it is never shown. Its own, larger cap: a log
// with a few hundred QSOs waiting must still open.
inline constexpr char kClubLogQueueEntry[] = "dataforclublog";
inline constexpr qsizetype kMaxClubLogQueueLength = 16 * 1024 * 1024;

// Why the file open on db may not be used, or nothing. `logbookColumns` are
// the columns its `logbook` table must have, in order; `prefs` must be
// (entry, value). `otherTables` are tables the program reads by column name
// where the file has them: their fields are held to the same length.
std::optional<QString> foreignFileRefusal(sql::Connection &db, const QStringList &logbookColumns,
                                          const QStringList &otherTables = {});
// Only what makes the file run SQL of its maker or be read wrongly (triggers,
// views, tables that are not plain or lack our columns); checked on every
// open of a logbook or contest log, whoever opens it, before anything writes.
// An empty logbookColumns leaves the columns of `logbook` unchecked.
std::optional<QString> schemaRefusal(sql::Connection &db, const QStringList &logbookColumns);
// Remembers that the file at path was refused when it was to be opened;
// true the first time for this reason (the caller tells the user then).
bool noteOpenRefusal(const QString &path, const QString &why);
// The file was opened after all (repaired): a new refusal is told again.
void forgetOpenRefusal(const QString &path);
// The same as a yes or no for the file at path: a refusal is logged and,
// when asked for, handed back in `refusal`.
bool foreignFileIsSafe(sql::Connection &db, const QStringList &logbookColumns, const QString &path,
                       QString *refusal, const QStringList &otherTables = {});
// Why the last read of the file open on db failed, as the user is told it:
// the file is damaged, or another program holds it longer than a read
// waits. Nothing for any other failure.
std::optional<QString> readFailure(const sql::Connection &db);

} // namespace tvk::logbook
