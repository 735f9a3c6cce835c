/*
 * Wraps SQLite statements and connections so that handles are released by their owners and
 * failures come back as return values. A connection refuses SQL stored in the file from the moment
 * it opens. The free inTransaction runs a caller's function between BEGIN and COMMIT, under a
 * commit hook that blocks commits other than its own. Results of schema checks are shared by the
 * whole process behind one mutex. Statements must be finalized before their connection closes.
 */
#include "logbook/SqliteDb.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>

namespace tvk::logbook::sql {

Statement::Statement(sqlite3 *db, const QString &text) { prepare(db, text); }

Statement::~Statement() { finalize(); }

Statement::Statement(Statement &&other) noexcept : m_stmt(other.m_stmt), m_prepareRc(other.m_prepareRc)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        finalize();
        m_stmt = other.m_stmt;
        m_prepareRc = other.m_prepareRc;
        other.m_stmt = nullptr;
    }
    return *this;
}

bool Statement::prepare(sqlite3 *db, const QString &text)
{
    finalize();
    if (!db) {
        m_prepareRc = SQLITE_MISUSE;
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    m_prepareRc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (m_prepareRc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    // Blank text or a lone comment compiles without error but yields no statement: the answer is
    // false while prepareResult() stays SQLITE_OK.
    return m_stmt != nullptr;
}

bool Statement::bindText(int index, const QString &value)
{
    if (!m_stmt)
        return false;
    if (value.isNull())
        return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
    const QByteArray utf8 = value.toUtf8();
    return sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bindStaticUtf8(int index, const char *data, int size)
{
    return m_stmt && sqlite3_bind_text(m_stmt, index, data, size, SQLITE_STATIC) == SQLITE_OK;
}

bool Statement::bindInt(int index, qint64 value)
{
    return m_stmt && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bindDouble(int index, double value)
{
    return m_stmt && sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bindNull(int index) { return m_stmt && sqlite3_bind_null(m_stmt, index) == SQLITE_OK; }

bool Statement::bindBlob(int index, const QByteArray &value)
{
    if (!m_stmt)
        return false;
    return sqlite3_bind_blob64(m_stmt, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT)
           == SQLITE_OK;
}

bool Statement::bindValue(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    // Booleans and integers share SQLite's 64-bit integer. Types not listed travel as their text,
    // so a QDate is stored in ISO form such as 2024-03-05.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return bindInt(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bindDouble(index, value.toDouble());
    case QMetaType::QByteArray:
        return bindBlob(index, value.toByteArray());
    default:
        return bindText(index, value.toString());
    }
}

bool Statement::bindAll(const QVariantList &values)
{
    // List positions count from 0, parameters from 1. Too many values give false; parameters
    // beyond a shorter list keep their binding, which is NULL on a fresh statement.
    for (int i = 0; i < values.size(); ++i)
        if (!bindValue(i + 1, values.at(i)))
            return false;
    return true;
}

int Statement::step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

// Rows are stepped over and dropped. The statement is not reset at the end, so it needs a reset
// before new values can be bound.
bool Statement::exec()
{
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

void Statement::reset()
{
    if (m_stmt) {
        // sqlite3_reset alone keeps the old values; clearing them makes a parameter that is not
        // bound again NULL and not the value of the previous run.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Statement::resetKeepBindings()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

void Statement::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

bool Statement::isNull(int col) const
{
    // The type is asked before a value is read, because reading can convert the cell and the type
    // is undefined after that. Columns past the end count as NULL.
    return !m_stmt || col >= columnCount() || sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString Statement::text(int col) const
{
    if (isNull(col))
        return QString();
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // The size is asked after the text, because only then does it count the bytes of the UTF-8
    // form.
    const int n = sqlite3_column_bytes(m_stmt, col);
    if (!p)
        return QString();
    QString s = QString::fromUtf8(p, n);
    // A null QString is kept for SQL NULL, so text that was present must not come back null.
    if (s.isNull())
        s = QLatin1String("");
    return s;
}

qint64 Statement::int64(int col) const { return isNull(col) ? 0 : sqlite3_column_int64(m_stmt, col); }

double Statement::real(int col) const { return isNull(col) ? 0.0 : sqlite3_column_double(m_stmt, col); }

QByteArray Statement::blob(int col) const
{
    if (isNull(col))
        return QByteArray();
    const void *p = sqlite3_column_blob(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    return QByteArray(static_cast<const char *>(p), n);
}

namespace {
// The file's triggers and views are switched off on the connection; on top,
// nothing done for a trigger or a view may change anything: a statement that
// would is refused whole. Reading stays allowed there, because SQLite names
// a WITH clause of our own the same way.
int storedSqlAuthorizer(void *, int action, const char *, const char *, const char *, const char *triggerOrView)
{
    // SQLite calls this while a statement is prepared, so a denial makes the prepare fail and no
    // part of the statement runs. No name here means the access comes from the statement's own top
    // level.
    if (!triggerOrView)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}
} // namespace

Connection::~Connection() { close(); }

Connection::Connection(Connection &&other) noexcept : m_db(other.m_db), m_lastRc(other.m_lastRc) { other.m_db = nullptr; }

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_lastRc = other.m_lastRc;
        other.m_db = nullptr;
    }
    return *this;
}

bool Connection::open(const QString &path, Mode mode)
{
    close();
    // NOMUTEX turns off SQLite's own locking of the connection: only one thread at a time may use
    // it and its statements.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const QByteArray p = path.toUtf8();
    m_lastRc = sqlite3_open_v2(p.constData(), &m_db, flags, nullptr);
    if (m_lastRc != SQLITE_OK) {
        if (m_db)
            qWarning("SQLite errmsg = %s", sqlite3_errmsg(m_db));
        // A failed open can still hand back a handle, which has to be closed; m_lastRc keeps the
        // reason.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 0);
    // A file another connection or program holds for a moment is waited for
    // from the first read on (the check of the file included); callers that
    // wait otherwise set their own time-out.
    sqlite3_busy_timeout(m_db, 5000);
    // Files come from the user: no schema-defined functions with side effects,
    // and none of its triggers or views.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    refuseStoredSql();
    return true;
}

void Connection::refuseStoredSql()
{
    if (!m_db)
        return;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_set_authorizer(m_db, storedSqlAuthorizer, nullptr);
}

void Connection::allowStoredSql()
{
    if (!m_db)
        return;
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr);
}

void Connection::close()
{
    if (!m_db)
        return;
    int rc = sqlite3_close(m_db);
    // sqlite3_close refuses while statements are open, so they are finalized one after another and
    // the close is tried again. If it still refuses with no statement left, as with an unfinished
    // backup, the loop ends and sqlite3_close_v2 takes over.
    while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_stmt *leaked = sqlite3_next_stmt(m_db, nullptr);
        if (!leaked)
            break;
        while (leaked) {
            qWarning("Closing leaked statement normal logbook");
            sqlite3_finalize(leaked);
            leaked = sqlite3_next_stmt(m_db, nullptr);
        }
        rc = sqlite3_close(m_db);
    }
    if (rc != SQLITE_OK) {
        qWarning("Error closing normal Logbook!: %d", rc);
        sqlite3_close_v2(m_db);  // let SQLite release it once the rest is done
    }
    m_db = nullptr;
}

bool Connection::exec(const QString &text)
{
    if (!m_db)
        return false;
    const QByteArray utf8 = text.toUtf8();
    m_lastRc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr);
    return m_lastRc == SQLITE_OK;
}

bool Connection::exec(const QString &text, const QVariantList &values)
{
    Statement st;
    if (!st.prepare(m_db, text)) {
        m_lastRc = st.prepareResult();
        return false;
    }
    if (!st.bindAll(values)) {
        m_lastRc = SQLITE_RANGE;
        return false;
    }
    const bool ok = st.exec();
    m_lastRc = ok ? SQLITE_OK : sqlite3_errcode(m_db);
    return ok;
}

QString Connection::errorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no connection");
}

// After a failed open there is no handle, so this gives SQLITE_CANTOPEN whatever went wrong;
// lastResult() has the code SQLite returned.
int Connection::errorCode() const { return m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN; }

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

bool Connection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void Connection::noteFailure()
{
    // Copied now, because the next call on the connection, a ROLLBACK included, overwrites
    // SQLite's error.
    m_failureCode = errorCode();
    m_failureMessage = errorMessage();
}

namespace {
struct CheckedSchema {
    qint64 version = -1;
    // These tell apart two files that stood at the same path with an equal schema version.
    quint64 device = 0, inode = 0;
    QString refusal;  // empty when the schema passed
};
std::mutex g_checkedLock;
QHash<QString, CheckedSchema> g_checked;
} // namespace

qint64 Connection::schemaVersion()
{
    Statement st(m_db, QStringLiteral("PRAGMA schema_version"));
    return st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

std::optional<QString> Connection::recheckSchema(const SchemaCheck &check)
{
    if (!m_db)
        return std::nullopt;
    // A database in memory or a temporary one has no file name; its path stays empty and it is
    // checked on each call without being remembered.
    const char *name = sqlite3_db_filename(m_db, "main");
    const QString path = name && *name ? QFileInfo(QString::fromUtf8(name)).canonicalFilePath() : QString();
    CheckedSchema now;
    // Read before the check runs: a schema changed during the check then no longer matches the
    // remembered version, and the next call checks again.
    now.version = schemaVersion();
    struct stat st {};
    if (name && ::stat(name, &st) == 0) {
        now.device = quint64(st.st_dev);
        now.inode = quint64(st.st_ino);
    }
    if (now.version >= 0 && !path.isEmpty()) {
        std::lock_guard g(g_checkedLock);
        const auto found = g_checked.constFind(path);
        if (found != g_checked.cend() && found->version == now.version && found->device == now.device
            && found->inode == now.inode)
            return found->refusal.isEmpty() ? std::nullopt : std::optional<QString>(found->refusal);
    }
    // Runs without the lock, so a slow check holds up no other connection and may itself call
    // schemaRefusalOf. Two connections can check the same file at once; the later result stays.
    const std::optional<QString> why = check(*this);
    // A check that met another program's lock says nothing of the file: it
    // is not kept, so the next connection checks again.
    const int code = errorCode() & 0xff;
    // The low byte is the primary code: 517, a busy snapshot, gives 5, which is SQLITE_BUSY.
    const bool unread = why && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
    if (why) {
        now.refusal = *why;
        qWarning("%s refused: %s", qPrintable(path), qPrintable(*why));
    }
    if (!path.isEmpty()) {
        std::lock_guard g(g_checkedLock);
        if (now.version >= 0 && !unread)
            g_checked.insert(path, now);
        else
            g_checked.remove(path);
    }
    return why;
}

std::optional<QString> schemaRefusalOf(const QString &path)
{
    // The same canonical form as the stored key, so a symbolic link finds the entry of its target.
    // A file that does not exist gives an empty key and no refusal.
    const QString key = QFileInfo(path).canonicalFilePath();
    std::lock_guard g(g_checkedLock);
    const auto found = g_checked.constFind(key);
    if (key.isEmpty() || found == g_checked.cend() || found->refusal.isEmpty())
        return std::nullopt;
    return found->refusal;
}

namespace {
// While a transaction of ours runs, the only commit allowed is our COMMIT: a
// statement that runs after SQLite gave the transaction up would otherwise be
// committed by itself, one row at a time.
struct CommitGuard {
    bool allowed = false;
    // A non-zero answer turns the commit into a rollback. If SQLite gives up at row 40 of 100,
    // rows 41 to 100 would each commit alone; the hook makes each of them fail.
    static int hook(void *self) { return static_cast<CommitGuard *>(self)->allowed ? 0 : 1; }
};
} // namespace

void settleAfterFailure(Connection &db)
{
    // The error it gave is what the caller reports, not this read's.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
    sqlite3_finalize(st);
}

bool inTransaction(Connection &db, const std::function<bool()> &fn)
{
    db.clearFailure();
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // midway through fn. A nested call on the same connection fails here too, as SQLite allows no
    // BEGIN inside a transaction.
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
        db.noteFailure();
        return false;
    }
    CommitGuard guard;
    // The hook holds a pointer to guard on this stack frame, so each return below takes it off
    // first.
    sqlite3_commit_hook(db.handle(), &CommitGuard::hook, &guard);
    auto restore = [&] { sqlite3_commit_hook(db.handle(), nullptr, nullptr); };
    const bool done = fn();
    // Asked before done, because fn can answer true without noticing that its transaction is gone.
    if (!db.inTransaction()) {
        qWarning("The transaction was given up by SQLite: %s", qPrintable(db.errorMessage()));
        db.noteFailure();
        restore();
        // Its journal may still be on the disk: read once here, where the file
        // may be written, so that SQLite undoes it now; a read-only connection
        // could not, and would find the file unreadable until the next write.
        settleAfterFailure(db);
        return false;
    }
    if (!done) {
        db.noteFailure();
        restore();
        db.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    guard.allowed = true;
    if (!db.exec(QStringLiteral("COMMIT"))) {
        qWarning("Commit failed: %s", qPrintable(db.errorMessage()));
        db.noteFailure();
        restore();
        // A COMMIT that met a lock leaves the transaction open, and the next BEGIN would fail;
        // after other errors it may already be rolled back.
        if (db.inTransaction())
            db.exec(QStringLiteral("ROLLBACK"));
        settleAfterFailure(db);
        return false;
    }
    restore();
    return true;
}

} // namespace tvk::logbook::sql
