#pragma once
// The logbook file: making a new one from the shipped schema, the schema
// upgrades 1 -> 4 and the one-time data corrections run on every open, and
// the checks other windows run on a file that is not the open logbook.
#include <QString>

#include <optional>

#include <cstdint>

#include "logbook/SqliteDb.h"

namespace tvk::logbook {

// Column names of `logbook` in their physical order (readers use positions).
extern const char *const kLogbookColumns[41];

namespace LogbookFile {

// The statements that build an empty logbook (the shipped "EmptyLog" schema).
QString emptyLogSchema();
// Writes a new empty logbook at path (temporary file, then rename; an
// existing file is replaced only once the new one is complete).
bool createNewLogbook(const QString &path, QString *error = nullptr);
// What a new file does to one already at its path.
enum class ExistingFile : std::uint8_t { Replace, Keep };
// The same for any SQLite file built from statements (the contest log). With
// Keep an existing file is never touched: the new one takes the path only
// if it is free at the moment of the rename.
bool createFileFromSchema(const QString &path, const QString &schema, QString *error = nullptr,
                          ExistingFile existing = ExistingFile::Replace);

// Schema version from prefs; 0 when the row is missing or unreadable.
int storedVersion(sql::Connection &db);
// Runs the upgrades the stored version needs. Each upgrade is one
// transaction; the version is raised only with its columns. False when one
// failed (the file then stays at the last complete version).
bool checkVersion(sql::Connection &db);
bool updateDB_1_2(sql::Connection &db);
bool updateDB_2_3(sql::Connection &db);
bool updateDB_3_4(sql::Connection &db);

// One-time corrections; each writes its marker only when all its statements
// succeeded (they run again on the next open otherwise). True when done or
// already done.
bool updateCounties(sql::Connection &db);
bool updateItuForCe(sql::Connection &db);
bool updateItuForCp(sql::Connection &db);
bool updateItuForTI9(sql::Connection &db);
bool updateCountyForJD(sql::Connection &db);

// The indexes the lookups rely on (extra indexes leave the file compatible).
bool ensureIndexes(sql::Connection &db);
// Without a transaction of their own (callers run them inside theirs).
bool dropIndexes(sql::Connection &db);
bool createIndexes(sql::Connection &db);

// Everything that runs when a file becomes the open logbook. False when the
// schema could not be brought to version 4.
bool runOpeningSequence(sql::Connection &db);

// Whether path is a logbook of this program (read-only; never creates a
// file) that is safe to use (see ForeignFileCheck). A logbook refused as
// unsafe sets `refusal` to why.
bool checkIfLogFile(const QString &path, QString *refusal = nullptr);
// The check of a logbook handed to the program (the open panel, the desktop,
// the command line): the fields' lengths are not read again when the file
// passed the whole check before, in this run or an earlier one (its size,
// times and inode are remembered), and only this program wrote it since.
bool checkHandedOverLogbook(const QString &path, QString *refusal = nullptr);
// Remembers, at quit, how the files that passed that check stand now.
void keepCheckedLogbooks();
// Whether another program holds path (an exclusive transaction) so that it
// cannot be read now: asked of a file such a check refused without a reason.
bool isHeldByAnotherProgram(const QString &path);
// Why the logbook open on db must not be used (triggers, views, columns
// other than its version's), or nothing; cheap enough for every open.
std::optional<QString> openRefusal(sql::Connection &db);
// Number of QSOs in the file at path; 0 when it cannot be read.
qint64 numberOfQsInLogbook(const QString &path);

// Leading integer of a text as the settings store it ("4", " 12abc" -> 12).
qint64 integerValue(const QString &text);

} // namespace LogbookFile
} // namespace tvk::logbook
