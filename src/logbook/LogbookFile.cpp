/*
 * Creates, checks, upgrades and corrects logbook files, which are SQLite databases. A new file is
 * built from a schema under a temporary name and then moved into place. An existing file can be
 * examined read-only first, with a stored file stamp sparing a repeat of the costly length check.
 * The opening sequence then raises the table layout step by step to version 4 and applies the
 * one-time data corrections. The prefs table inside the file holds the state of all this: the
 * version number and one marker row per finished correction.
 */
#include "logbook/LogbookFile.h"
#include "platform/UserDefaults.h"
#include "logbook/QueueCountLedger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>

#include "logbook/ForeignFileCheck.h"
#include "logbook/PercentCoding.h"

namespace tvk::logbook {

// The order is the order of the columns in the table, and each version's layout is a prefix of
// this list: 35 names up to arrlcredit for version 1, 39 with the user fields, 40 with credits, 41
// with iotacredits. A new column belongs at the end, and the 41 used as a bound elsewhere must
// grow with it.
const char *const kLogbookColumns[41] = {
    "id",        "date",      "time",     "callsign", "band",      "qrg",        "mode",     "rsttx",
    "rstrx",     "qsl",       "lotwqsl",  "eqsl",     "dxcc",      "cq",         "itu",      "cnt",
    "state",     "note",      "locator",  "manager",  "qslindate", "qsloutdate", "datetime", "iota",
    "satname",   "satmode",   "satrxband", "power",   "dxccadif",  "name",       "qth",      "prefix",
    "county",    "clublog",   "arrlcredit", "user_1", "user_2",    "user_3",     "user_4",   "credits",
    "iotacredits"};

namespace LogbookFile {

namespace {
// Only for people reading the table: hasMarker looks for the row, not for this value.
const QString kDone = QStringLiteral("Done");

// The first n columns of the current layout.
QStringList versionColumns(int n)
{
    QStringList columns;
    for (int i = 0; i < n && i < 41; ++i)
        columns << QLatin1String(kLogbookColumns[i]);
    return columns;
}

// The columns a file of the version has: those of the version, and any of
// the later versions' that an upgrade cut short already added in their places.
QStringList expectedColumns(sql::Connection &db, int version)
{
    // Indexed by version minus 1. A version 1 file with 37 columns is expected to have user_1 and
    // user_2 as well. Only the count comes from the file; the names still come from the fixed
    // list, so a foreign column does not become an expected one. More than 41 columns leaves the
    // version's own count in force.
    const int columnCount[] = {35, 39, 40, 41};
    if (version < 1 || version > 4)
        return {};
    int n = columnCount[version - 1];
    sql::Statement st(db.handle(), QStringLiteral("SELECT count(*) FROM pragma_table_xinfo('logbook')"));
    if (st.isValid() && st.step() == SQLITE_ROW && st.int64(0) > n && st.int64(0) <= 41)
        n = int(st.int64(0));
    return versionColumns(n);
}

// A failed query also gives false, so the correction is then attempted rather than taken as done.
bool hasMarker(sql::Connection &db, const QString &marker)
{
    sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry=?"));
    if (!st.isValid() || !st.bindText(1, marker))
        return false;
    return st.step() == SQLITE_ROW;
}

bool writeMarker(sql::Connection &db, const QString &marker, const QString &value)
{
    return db.exec(QStringLiteral("REPLACE INTO prefs (entry,value) VALUES (?,?)"), {marker, value});
}

bool setVersion(sql::Connection &db, int version)
{
    if (!writeMarker(db, QStringLiteral("dbversion"), QString::number(version))) {
        qWarning("Error updating version number: %s", qPrintable(db.errorMessage()));
        return false;
    }
    return true;
}

// The columns of the logbook table, in order.
QStringList logbookColumnsOf(sql::Connection &db)
{
    QStringList columns;
    sql::Statement st(db.handle(), QStringLiteral("SELECT name FROM pragma_table_xinfo('logbook')"));
    while (st.isValid() && st.step() == SQLITE_ROW)
        columns << st.text(0);
    return columns;
}

// The errorText is a printf format and needs exactly one %s, which takes the SQLite message.
bool addColumn(sql::Connection &db, const char *column, const char *errorText)
{
    const QString stmt = QStringLiteral("ALTER TABLE 'logbook' ADD %1 VARCHAR").arg(QLatin1String(column));
    if (!db.exec(stmt)) {
        qWarning(errorText, qPrintable(db.errorMessage()));
        // An upgrade cut short before it raised the version (or made by another
        // program) left the column in its place: the upgrade goes on.
        const QStringList columns = logbookColumnsOf(db);
        // The column counts as already added only if everything up to it matches the layout. For
        // user_2, found at index 36, the first 37 names must agree; a user_2 somewhere else makes
        // the upgrade fail.
        const qsizetype at = columns.indexOf(QLatin1String(column));
        return at >= 0 && columns.mid(0, at + 1) == versionColumns(int(at + 1));
    }
    return true;
}

// One statement of a correction. The errorText is a format with one %s for the SQLite message;
// okText is logged as it is and may be null.
struct Step {
    const char *statement;
    const char *errorText;
    const char *okText;
};

// One correction: its statements and its marker in one transaction.
bool runCorrection(sql::Connection &db, const QString &marker, std::initializer_list<Step> steps)
{
    // The marker makes a correction run once per file, so values entered later are not changed
    // again. Renaming a marker would repeat its correction on every logbook.
    if (hasMarker(db, marker))
        return true;
    const bool ok = sql::inTransaction(db, [&] {
        for (const Step &s : steps) {
            if (!db.exec(QLatin1String(s.statement))) {
                qWarning(s.errorText, qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
                qWarning("Query: %s", s.statement);
                // Leaves the marker unwritten, so the next opening tries the whole correction
                // again.
                return false;
            }
            if (s.okText)
                qInfo("%s", s.okText);
        }
        if (!writeMarker(db, marker, kDone)) {
            qWarning("Error while updating prefs: %s", qPrintable(db.errorMessage()));
            return false;
        }
        return true;
    });
    return ok;
}
} // namespace

// Reads the schema from the Qt resources. A failure gives a null string, which createNewLogbook
// reports as a missing template.
QString emptyLogSchema()
{
    QFile f(QStringLiteral(":/EmptyLog.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool createNewLogbook(const QString &path, QString *error)
{
    const QString schema = emptyLogSchema();
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("The empty logbook template is missing.");
        return false;
    }
    return createFileFromSchema(path, schema, error);
}

namespace {
// rename() without replacing: renameat2 where the file system has it, else
// a hard link (which fails on an existing name) and the temporary removed.
bool renameWithoutReplacing(const QByteArray &from, const QByteArray &to, int *err)
{
#ifdef RENAME_NOREPLACE
    // Fails with EEXIST when the target name is taken, and that is reported to the caller. EINVAL,
    // ENOSYS and ENOTSUP mean that the call or its flag is not supported here, so the hard link
    // gets its turn.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *err = errno;
        return false;
    }
#endif
    if (::link(from.constData(), to.constData()) != 0) {
        *err = errno;
        return false;
    }
    ::unlink(from.constData());
    return true;
}
} // namespace

// Builds the file completely under a temporary name, so the target name never shows a half-written
// logbook. On an early return the temporary is removed by its destructor. The error pointer may be
// null.
bool createFileFromSchema(const QString &path, const QString &schema, QString *error, ExistingFile existing)
{
    // Saves the work when the name is already taken. The decision itself falls at the rename
    // below, since a file may still appear in between.
    if (existing == ExistingFile::Keep && QFileInfo::exists(path)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(EEXIST));
        return false;
    }
    const QFileInfo target(path);
    // Lies in the target's own directory because a rename cannot cross file systems. For
    // "/logs/my.db" the template is "/logs/.my.db.XXXXXX", with the X part replaced by a unique
    // text.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(true);
    if (!tmp.open()) {
        if (error)
            *error = tmp.errorString();
        return false;
    }
    // Closing keeps the empty file and its name. SQLite opens it by that name and takes an empty
    // file as a new database.
    tmp.close();
    {
        sql::Connection db;
        if (!db.open(tmp.fileName(), sql::Connection::Mode::ReadWrite)) {
            if (error)
                *error = QStringLiteral("Cannot open the new file.");
            return false;
        }
        // The template is written once and complete: a rollback journal that
        // disappears with the commit keeps no side files next to it.
        if (!db.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !sql::inTransaction(db, [&] { return db.exec(schema); })) {
            if (error)
                *error = db.errorMessage();
            return false;
        }
        // The connection must be closed before the rename, as it knows the file by its temporary
        // name.
        db.close();
    }
    if (existing == ExistingFile::Keep) {
        int err = 0;
        if (!renameWithoutReplacing(QFile::encodeName(tmp.fileName()), QFile::encodeName(path), &err)) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(err));
            return false;
        }
    } else if (::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        // rename() replaces an existing file in one step; there is never a moment without one.
        if (error)
            *error = QStringLiteral("Cannot move the new file into place.");
        return false;
    }
    // The temporary name no longer belongs to this file, so the destructor must not try to remove
    // it.
    tmp.setAutoRemove(false);
    // A temporary file is created for its owner alone; this also lets group and others read the
    // logbook.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return true;
}

// Never fails: a text without digits after the blanks and sign gives 0, and whatever follows the
// digits is ignored. " -12x" gives -12, and both "" and "abc" give 0.
qint64 integerValue(const QString &text)
{
    // Leading blanks, an optional sign and the digits that follow, like the
    // settings have always been read.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Stops while another digit could still be added without overflow, so an over-long number
        // keeps the digits read so far. Since v stays within the positive range, negating it below
        // cannot overflow either.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        v = v * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -v : v;
}

// Gives 0 when the row is missing or cannot be read, for which expectedColumns returns an empty
// list.
int storedVersion(sql::Connection &db)
{
    sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry='dbversion'"));
    if (!st.isValid() || st.step() != SQLITE_ROW)
        return 0;
    return int(integerValue(st.text(1)));
}

bool updateDB_1_2(sql::Connection &db)
{
    qInfo("%s", "updateDB_1_2");
    // The version is raised last and in the same transaction as the columns, so the number and the
    // layout change together. The && chain stops at the first column that fails.
    return sql::inTransaction(db, [&] {
        return addColumn(db, "user_1", "Error adding row user_1: %s") && addColumn(db, "user_2", "Error adding row user_2: %s")
               && addColumn(db, "user_3", "Error adding row user_3: %s")
               && addColumn(db, "user_4", "Error adding row user_4: %s") && setVersion(db, 2);
    });
}

bool updateDB_2_3(sql::Connection &db)
{
    qInfo("%s", "updateDB_2_3");
    return sql::inTransaction(db, [&] { return addColumn(db, "credits", "Error adding row 'credits': %s") && setVersion(db, 3); });
}

bool updateDB_3_4(sql::Connection &db)
{
    qInfo("%s", "updateDB_3_4");
    return sql::inTransaction(
        db, [&] { return addColumn(db, "iotacredits", "Error adding row 'iotacredits': %s") && setVersion(db, 4); });
}

// False means that the file has no readable prefs table or that an upgrade failed. A version
// outside 1 to 3, including 4 and an unreadable number, needs no upgrade and passes.
bool checkVersion(sql::Connection &db)
{
    sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry='dbversion'"));
    if (!st.isValid())
        return false;  // not even a prefs table
    if (st.step() != SQLITE_ROW)
        return true;  // no version row: used as it is
    const qint64 version = integerValue(st.text(1));
    // Ends the read before an upgrade changes the schema on the same connection.
    st.finalize();
    switch (version) {
    case 1:
        // Each step is a transaction of its own. If the last one fails, the file stays a complete
        // version 3, and the next opening goes on from there.
        return updateDB_1_2(db) && updateDB_2_3(db) && updateDB_3_4(db);
    case 2:
        return updateDB_2_3(db) && updateDB_3_4(db);
    case 3:
        return updateDB_3_4(db);
    default:
        return true;
    }
}

// Rewrites stored counties into the form percentEncode gives, once per file. Decoding first keeps
// a text that is already encoded from being encoded twice.
bool updateCounties(sql::Connection &db)
{
    const QString marker = QStringLiteral("countyUpdate2017");
    if (hasMarker(db, marker))
        return true;
    return sql::inTransaction(db, [&] {
        sql::Statement sel(db.handle(), QStringLiteral("select id,county from logbook where length(county) > 3"));
        sql::Statement upd(db.handle(), QStringLiteral("update logbook set county=? where id=?"));
        if (!sel.isValid() || !upd.isValid()) {
            qWarning("Error while updating Counties: %s", qPrintable(db.errorMessage()));
            return false;
        }
        int rc;
        while ((rc = sel.step()) == SQLITE_ROW) {
            const QString stored = sel.text(1);
            // "(null)" marks a QSO without county; encoded it would read back as a text.
            if (stored == QLatin1String("(null)"))
                continue;
            const QString decoded = percentDecode(stored);
            if (decoded.isNull())
                continue;  // not an encoding we know: leave it alone
            const QString encoded = percentEncode(decoded);
            // Already in the wanted form, so the row is not written.
            if (encoded == stored)
                continue;
            upd.reset();
            if (!upd.bindText(1, encoded) || !upd.bindInt(2, sel.int64(0)) || !upd.exec()) {
                qWarning("Error while updating Counties: %s", qPrintable(db.errorMessage()));
                return false;
            }
        }
        // The loop also ends on a read error. Only SQLITE_DONE shows that each row was seen;
        // otherwise the marker would record a partial run as finished.
        if (rc != SQLITE_DONE) {
            qWarning("Error while updating Counties: %s", qPrintable(db.errorMessage()));
            return false;
        }
        if (!writeMarker(db, marker, kDone)) {
            qWarning("Error while updating County prefs: %s", qPrintable(db.errorMessage()));
            return false;
        }
        return true;
    });
}

bool updateItuForCe(sql::Connection &db)
{
    // Changes only rows that hold exactly the old zone, so another zone entered for this entity
    // stays.
    return runCorrection(db, QStringLiteral("ItuUpdateCe2019"),
                         {{"update logbook set itu=14 where itu=63 and dxccadif=112", "Error while updating ITU for CE: %s",
                           "ITU update for CE 2019 okay"}});
}

bool updateItuForCp(sql::Connection &db)
{
    return runCorrection(db, QStringLiteral("ItuUpdateCp2019"),
                         {{"update logbook set itu=14 where itu=37 and dxccadif=104", "Error while updating ITU for CP: %s",
                           "ITU update for CP 2019 okay"}});
}

bool updateItuForTI9(sql::Connection &db)
{
    // Two unrelated entities share one marker and so one transaction: if the second update fails,
    // the first is undone with it.
    return runCorrection(db, QStringLiteral("ItuUpdateTI9"),
                         {{"update logbook set itu=12 where itu=11 and dxccadif=37", "Error while updating ITU for TI9: %s",
                           "ITU update for TI9 2020 okay"},
                          {"update logbook set itu=16 where itu=73 and dxccadif=141", "Error while updating ITU for VP8: %s",
                           "ITU update for VP8 2020 okay"}});
}

bool updateCountyForJD(sql::Connection &db)
{
    // The old values are not tested here, unlike in the ITU corrections: each row of the two
    // entities is overwritten. The marker alone keeps this from repeating at the next opening and
    // replacing later entries.
    return runCorrection(db, QStringLiteral("CountyUpdate2022"),
                         {{"update logbook set state='10' where dxccadif=177 or dxccadif=192 ",
                           "Error while updating County JD part 1: %s", "County update part 1 for JD 2022 okay"},
                          {"update logbook set county='10007' where dxccadif=177 or dxccadif=192 ",
                           "Error while updating County JD part 2: %s", "County update part 2 for JD 2022 okay"}});
}

namespace {
// The name is used for dropping, the statement for creating. The names also stand in the query of
// ensureIndexes, together with their number, so a new index has to be added there too.
const char *const kIndexes[][2] = {
    {"logbook_callsign", "CREATE INDEX IF NOT EXISTS logbook_callsign ON logbook (callsign)"},
    {"logbook_datetime", "CREATE INDEX IF NOT EXISTS logbook_datetime ON logbook (datetime)"},
    {"logbook_dxccadif", "CREATE INDEX IF NOT EXISTS logbook_dxccadif ON logbook (dxccadif)"},
};
} // namespace

// Opens no transaction of its own; a caller that wants all or none wraps it, as ensureIndexes
// does.
bool createIndexes(sql::Connection &db)
{
    for (const auto &idx : kIndexes)
        if (!db.exec(QLatin1String(idx[1]))) {
            qWarning("Error creating logbook index: %s", qPrintable(db.errorMessage()));
            return false;
        }
    return true;
}

bool dropIndexes(sql::Connection &db)
{
    for (const auto &idx : kIndexes)
        if (!db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(idx[0]))))
            return false;
    return true;
}

bool ensureIndexes(sql::Connection &db)
{
    // Skip the write entirely when they are all there (the usual case).
    sql::Statement st(db.handle(), QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                                  "('logbook_callsign','logbook_datetime','logbook_dxccadif')"));
    if (st.isValid() && st.step() == SQLITE_ROW && st.int64(0) == 3)
        return true;
    st.finalize();
    // With one index missing the count is 2 and all three statements run; IF NOT EXISTS makes the
    // other two do nothing.
    return sql::inTransaction(db, [&] { return createIndexes(db); });
}

// The upgrade comes first, and its failure is the only one that stops the opening.
bool runOpeningSequence(sql::Connection &db)
{
    if (!checkVersion(db)) {
        qWarning("Logbook upgrade failed; the logbook stays at version %d", storedVersion(db));
        return false;
    }
    // The results from here on are ignored on purpose of use: a correction that failed has left no
    // marker and is tried at the next opening, and missing indexes do not change what queries
    // return.
    updateCounties(db);
    updateItuForCe(db);
    updateItuForCp(db);
    updateItuForTI9(db);
    updateCountyForJD(db);
    ensureIndexes(db);
    return true;
}

namespace {
bool checkLogFile(const QString &path, QString *refusal, bool lengthsCheckedBefore);
}

// The full check, without relying on an earlier one. The refusal text is filled only where there
// is a reason to give; false may come without one.
bool checkIfLogFile(const QString &path, QString *refusal) { return checkLogFile(path, refusal, false); }

namespace {

const char kCheckedLogbooksKey[] = "CheckedLogbookFiles";

// Both the stored and the fresh stamp are built here, so they compare part by part. A change in
// size, time, write-ahead log or file identity makes them differ, and the file is read in full
// again.
QVariantList stampValue(const counting::FileStamp &s)
{
    return {s.size, s.mtimeNs, s.walSize, s.walMtimeNs, QString::number(s.device), QString::number(s.inode)};
}

// The map is ordered by path, so when it exceeds ten entries, erasing at begin() drops the path
// that sorts first. A dropped file costs one more full check.
void rememberChecked(const QString &key, const counting::FileStamp &stamp)
{
    auto &d = platform::UserDefaults::standard();
    QVariantMap known = d.dictionaryForKey(QLatin1String(kCheckedLogbooksKey));
    known.insert(key, stampValue(stamp));
    // A handful of files is enough; the oldest names go first.
    while (known.size() > 10)
        known.erase(known.begin());
    d.setObject(QLatin1String(kCheckedLogbooksKey), known);
}

// Resolves symbolic links, so a link and its target share one key. The canonical path is empty for
// a file that does not exist, and then the absolute path serves.
QString canonicalOf(const QString &path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

} // namespace

// Spares the length check for a file whose stamp shows no change since it passed. The schema, the
// application name and the version are still checked on each call.
bool checkHandedOverLogbook(const QString &path, QString *refusal)
{
    const QString key = canonicalOf(path);
    // Taken before the check, so a write during the check leaves a stamp that no longer matches
    // the file.
    const counting::FileStamp now = counting::stampOf(key);
    bool known = counting::lengthsCheckedStamp(key).has_value();
    if (!known && now.size >= 0) {
        const QVariantMap remembered =
            platform::UserDefaults::standard().dictionaryForKey(QLatin1String(kCheckedLogbooksKey));
        known = remembered.value(key).toList() == stampValue(now);
    }
    if (known) {
        if (!checkLogFile(path, refusal, true))
            return false;
        counting::noteLengthsChecked(key, now);
        return true;
    }
    if (!checkLogFile(path, refusal, false))
        return false;
    counting::noteLengthsChecked(key, now);
    // Goes into the user defaults only if the note just made was kept.
    if (counting::lengthsCheckedStamp(key))
        rememberChecked(key, now);
    return true;
}

// Stores the stamps held now, because a stamp that has moved on since the check would no longer
// match the remembered one.
void keepCheckedLogbooks()
{
    for (const auto &[key, stamp] : counting::lengthsCheckedFiles())
        rememberChecked(key, stamp);
}

bool isHeldByAnotherProgram(const QString &path)
{
    sql::Connection db;
    if (!QFileInfo(path).isFile() || !db.open(path, sql::Connection::Mode::ReadOnly))
        return false;
    // Without a wait, a lock shows up at once as a busy result instead of delaying the caller.
    sqlite3_busy_timeout(db.handle(), 0);
    // The low byte is the primary code; extended codes carry more above it. SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff gives 5, which is SQLITE_BUSY.
    const auto busy = [](int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; };
    sql::Statement st(db.handle(), QStringLiteral("select value from prefs limit 1"));
    // Preparing already reads the schema, so the lock may be met here, before the first step.
    if (!st.isValid())
        return busy(db.errorCode());
    return busy(st.step());
}

namespace {

// A write cut short (a program killed in the middle of it, a power cut) left
// a journal that only a writer may roll back: a reader meets it as an error.
bool needsRollback(sql::Connection &db)
{
    // Never stepped: preparing it reads the schema, and that is enough for a read-only connection
    // to meet the leftover journal.
    sql::Statement st(db.handle(), QStringLiteral("select count(*) from sqlite_master"));
    return sqlite3_extended_errcode(db.handle()) == SQLITE_READONLY_ROLLBACK;
}

bool rollBackCutShortWrite(const QString &path)
{
    sql::Connection rw;
    if (!rw.open(path, sql::Connection::Mode::ReadWrite))
        return false;
    // The first read of a writer rolls the journal back.
    sql::Statement st(rw.handle(), QStringLiteral("select count(*) from sqlite_master"));
    const bool ok = st.isValid() && st.step() == SQLITE_ROW;
    qWarning("%s: a write cut short was rolled back%s", qPrintable(path), ok ? "" : " in vain");
    return ok;
}

// Both settings belong to the connection, not to the file, so the connection opened again after a
// rollback has to come through here too.
bool openForCheck(sql::Connection &db, const QString &path)
{
    if (!db.open(path, sql::Connection::Mode::ReadOnly))
        return false;
    // A logbook being written just now is waited for, not taken for a foreign file.
    sqlite3_busy_timeout(db.handle(), 5000);
    // No value of a file from others is read whole when it is over-long.
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, int(kMaxForeignFieldLength));
    return true;
}

bool checkLogFile(const QString &path, QString *refusal, bool lengthsCheckedBefore)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    sql::Connection db;
    if (!openForCheck(db, path))
        return false;
    if (needsRollback(db)) {
        // The reader is closed before the writer opens the file to roll the journal back.
        db.close();
        if (!rollBackCutShortWrite(path) || !openForCheck(db, path))
            return false;
    }
    // A damaged file, or one another program holds, is named as such, not
    // left to look like some other kind of file.
    auto damaged = [&] {
        // Leaves the refusal untouched when the connection shows no read failure, so a file that
        // merely lacks the row is refused without a text.
        if (const auto why = readFailure(db); why && refusal)
            *refusal = *why;
        return false;
    };
    {
        sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry='appname'"));
        if (!st.isValid() || st.step() != SQLITE_ROW)
            return damaged();
        if (st.text(1) != QLatin1String("Tavrikon"))
            return false;
    }
    sql::Statement st(db.handle(), QStringLiteral("select * from prefs where entry='dbversion'"));
    if (!st.isValid() || st.step() != SQLITE_ROW)
        return damaged();
    const QString text = st.text(1);
    bool isInt = false;
    // Stricter than integerValue: " 4 " passes, but "4x" is refused, although integerValue would
    // read it as 4.
    const int v = text.trimmed().toInt(&isInt);
    if (!isInt || v < 1 || v > 4)
        return false;
    st.finalize();
    // Versions 2, 3 and 4 each added columns at the end.
    const QStringList columns = expectedColumns(db, v);
    if (lengthsCheckedBefore) {
        // Only what every open checks: its lengths were read when it passed before.
        if (const auto why = schemaRefusal(db, columns)) {
            qWarning("%s refused: %s", qPrintable(path), qPrintable(*why));
            if (refusal)
                *refusal = *why;
            return false;
        }
        return true;
    }
    // The country notes are read too; the media records may be large by nature.
    return foreignFileIsSafe(db, columns, path, refusal, {QStringLiteral("dxlist")});
}

} // namespace

// An empty result lets the file be opened; a text says why not.
std::optional<QString> openRefusal(sql::Connection &db)
{
    // Versions 2, 3 and 4 each added columns at the end; a file without a
    // version is taken as it is, but never with triggers or views.
    return schemaRefusal(db, expectedColumns(db, storedVersion(db)));
}

// Gives 0 for a missing or unreadable file as well, so 0 does not prove that the logbook is empty.
qint64 numberOfQsInLogbook(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return 0;
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly))
        return 0;
    sql::Statement st(db.handle(), QStringLiteral("select count() from logbook"));
    if (!st.isValid() || st.step() != SQLITE_ROW)
        return 0;
    return st.int64(0);
}

} // namespace LogbookFile
} // namespace tvk::logbook
