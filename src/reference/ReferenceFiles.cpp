/*
 * Puts the shipped databases into the application folder and reads SQLite files through two small
 * owning wrappers. Placing a file first runs its usability check, which opens the existing copy
 * read-only, and copies the shipped resource over it only when that check fails. A Statement works
 * on the handle of a SqliteReader, so the reader has to outlive it; declaring the reader first
 * ensures this.
 */
#include "reference/ReferenceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"

namespace tvk::reference {

QString referencePath(const QString &fileName)
{
    const QString dir = platform::getApplicationDirectory();
    if (dir.isEmpty())
        return QString();
    return dir + QLatin1Char('/') + fileName;
}

// QSaveFile collects the data in a temporary file, so an existing destination stays as it was
// until the commit. The error text is set only on failure, and only if the caller passed a
// pointer.
bool copyFileAtomically(const QString &source, const QString &dest, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            if (error)
                *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        // A short write counts as a failure too, so a truncated copy is never committed.
        if (out.write(buffer, n) != n) {
            if (error)
                *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!platform::commitSaveFile(out)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return true;
}

// Empty when the file can't be opened, the table can't be queried or the entry has no row. A
// stored NULL or non-numeric text reads as 0 instead.
std::optional<qint64> readIntPref(const QString &dbPath, const char *entry)
{
    SqliteReader db(dbPath);
    if (!db.isOpen())
        return std::nullopt;
    Statement st(db.handle(), "SELECT value FROM prefs WHERE entry = ?");
    if (!st.ok())
        return std::nullopt;
    st.bind(1, QString::fromLatin1(entry));
    if (!st.next())
        return std::nullopt;
    return st.integer(0);
}

bool isUsableCountryDatabase(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const auto version = readIntPref(path, "version");
    // The version must match exactly, so a copy with a higher number is replaced as well.
    if (!version || *version != kCountryDbVersion)
        return false;
    SqliteReader db(path);
    // Running the count shows that the table exists and can be read; the number itself doesn't
    // matter, and an empty table passes.
    Statement st(db.handle(), "SELECT COUNT(*) FROM dxcc");
    return st.ok() && st.next();
}

namespace {

// The diagnostics of a failed or done copy, one set per file.
struct CopyMessages {
    const char *missingResource;
    const char *failed;     // with the error text; null: the generic line
    const char *succeeded;  // null: nothing
};

// Returns the path even when the copy failed, so a result that isn't empty doesn't prove a usable
// file; callers find out when they open it. The path is empty only if there is no application
// folder.
QString placeFile(const QString &fileName, const QString &resource, bool (*usable)(const QString &),
                  const CopyMessages &messages = {})
{
    const QString path = referencePath(fileName);
    if (path.isEmpty())
        return path;
    if (usable(path))
        return path;
    QString error;
    // Without a message for a missing resource the copy is tried anyway, and its open error ends
    // up in the generic warning.
    if (!QFile::exists(resource) && messages.missingResource) {
        qWarning("%s", messages.missingResource);
    } else if (!copyFileAtomically(resource, path, &error)) {
        if (messages.failed)
            qWarning("%s", qPrintable(QString::fromLatin1(messages.failed).arg(error)));
        else
            qWarning("Can't copy %s: %s", qPrintable(fileName), qPrintable(error));
    } else if (messages.succeeded) {
        qInfo("%s", messages.succeeded);
    }
    return path;
}

bool usableIslands(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        qInfo("Opening IOTA DB not successful");
        return false;
    }
    const auto v = readIntPref(path, "dbversion");
    if (!v || *v != kIslandsDbVersion) {
        // A version that couldn't be read is logged as -1.
        qInfo("IOTA DB version %lld overwritten", static_cast<long long>(v.value_or(-1)));
        return false;
    }
    return true;
}

bool usableScp(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    SqliteReader db(path);
    Statement st(db.handle(), "SELECT callsign FROM data LIMIT 1");
    // Preparing the query is enough to prove that the table and column exist; no row is fetched,
    // so an empty list is accepted.
    return st.ok();
}

} // namespace

QString placeCountryDatabase()
{
    return placeFile(kCountryDbName, kShippedCountryDb, &isUsableCountryDatabase,
                     {"Can't coppy  ClublogDXCC.db", nullptr, nullptr});
}

QString placeIslandsDatabase()
{
    return placeFile(kIslandsDbName, kShippedIslandsDb, &usableIslands,
                     {"Can't copy iota.db", "Error copying iota.db: %1", "Copied: iota.db"});
}

QString placeScpDatabase()
{
    return placeFile(kScpDbName, kShippedScpDb, &usableScp);
}

SqliteReader::SqliteReader(const QString &path)
{
    // SQLite takes an empty name as a request for a temporary database, which would open
    // successfully; it is refused here instead.
    if (path.isEmpty()) {
        m_rc = SQLITE_CANTOPEN;
        return;
    }
    // Read-only mode keeps SQLite from creating a missing file. Without the connection mutex, only
    // one thread may use the handle at a time.
    m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    if (m_rc != SQLITE_OK) {
        qWarning("Failed to open %s: %i", qPrintable(QFileInfo(path).fileName()), m_rc);
        // SQLite can hand back a handle even when opening fails, and it must be closed; closing
        // null does nothing.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

SqliteReader::~SqliteReader()
{
    if (m_db)
        sqlite3_close(m_db);
}

// A null handle or bad SQL leaves m_st null; bind then does nothing and next returns false, but
// the column readers need a prepared statement.
Statement::Statement(sqlite3 *db, const char *sql)
{
    if (!db)
        return;
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) {
        qWarning("SQL error: %s", sqlite3_errmsg(db));
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_st);
}

// Parameters count from 1, result columns from 0.
void Statement::bind(int i, const QString &text)
{
    if (!m_st)
        return;
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the bytes must live on in
    // the statement. Parameters 1 to 8 each have a buffer of their own.
    QByteArray &b = m_buffers[(i - 1) & 7];
    b = text.toUtf8();
    sqlite3_bind_text(m_st, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
}

void Statement::bind(int i, qint64 value)
{
    if (m_st)
        sqlite3_bind_int64(m_st, i, value);
}

// False means either no more rows or an error. Column values may be read only after a true result.
bool Statement::next()
{
    return m_st && sqlite3_step(m_st) == SQLITE_ROW;
}

QString Statement::text(int col) const
{
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form. NULL
    // gives a null QString, while an empty text gives an empty one.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
    if (!p)
        return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(m_st, col));
}

qint64 Statement::integer(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

double Statement::real(int col) const
{
    return sqlite3_column_double(m_st, col);
}

bool Statement::isNull(int col) const
{
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

} // namespace tvk::reference
