#pragma once
// Thin RAII wrappers over the SQLite C API. Values always travel as bound
// parameters; every call answers whether it worked so callers can report it.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tvk::logbook::sql {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &text);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepare(sqlite3 *db, const QString &text);
    bool isValid() const { return m_stmt != nullptr; }
    int prepareResult() const { return m_prepareRc; }

    // Binding, 1-based like SQLite. A null QString binds as SQL NULL.
    bool bindText(int index, const QString &value);
    bool bindInt(int index, qint64 value);
    bool bindDouble(int index, double value);
    bool bindNull(int index);
    // UTF-8 text that the caller keeps alive and unchanged until the next reset.
    bool bindStaticUtf8(int index, const char *data, int size);
    bool bindBlob(int index, const QByteArray &value);
    bool bindValue(int index, const QVariant &value);
    bool bindAll(const QVariantList &values);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs to the end; true when it finished without error.
    bool exec();
    void reset();
    // Reset for the next run; bindings stay until they are replaced.
    void resetKeepBindings();
    void finalize();

    int columnCount() const;
    bool isNull(int col) const;
    QString text(int col) const;  // NULL gives a null QString
    qint64 int64(int col) const;
    double real(int col) const;
    QByteArray blob(int col) const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_prepareRc = 0;
};

// One connection. Closing finalises any statement still open on it.
class Connection {
public:
    enum class Mode { ReadOnly, ReadWrite, ReadWriteCreate };

    Connection() = default;
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Never creates the file unless asked to. SQL kept in the file (its
    // triggers and views) runs on no connection: logbooks and contest logs
    // come from others, and a second program may add it while the file is
    // open. The file's triggers and views are switched off, and an authorizer
    // refuses any change made for a trigger or view.
    bool open(const QString &path, Mode mode);
    // Only for the synced store's own database, whose journal is kept by
    // triggers of its own making.
    void allowStoredSql();
    // What open sets up (again, after an authorizer of the caller's own).
    void refuseStoredSql();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Runs statements without values (schema, pragmas, transactions).
    bool exec(const QString &text);
    // Runs one statement with bound values to its end.
    bool exec(const QString &text, const QVariantList &values);
    QString errorMessage() const;
    int errorCode() const;
    int lastResult() const { return m_lastRc; }
    qint64 lastInsertRowId() const;
    int changes() const;
    // False once SQLite has given up a transaction of its own accord (a full
    // disk, an I/O error): statements after it would run one by one.
    bool inTransaction() const;
    // The error that ended the last transaction run by inTransaction (0 and
    // empty after one that was committed).
    int failureCode() const { return m_failureCode; }
    QString failureMessage() const { return m_failureMessage; }
    void noteFailure();
    void clearFailure() { m_failureCode = 0; m_failureMessage.clear(); }

    // The file's schema cookie, -1 when it cannot be read.
    qint64 schemaVersion();
    // For a file whose schema another program may change while it is open:
    // runs check when the file's schema is not the one that last passed it
    // in this process (the first time, after any change). The refusal, also
    // the remembered one of an unchanged schema that failed, or nothing.
    using SchemaCheck = std::function<std::optional<QString>(Connection &)>;
    std::optional<QString> recheckSchema(const SchemaCheck &check);
private:
    sqlite3 *m_db = nullptr;
    int m_lastRc = 0;
    int m_failureCode = 0;
    QString m_failureMessage;
};

// Runs fn inside BEGIN IMMEDIATE ... COMMIT; rolls back when fn answers false
// or COMMIT fails. True only when everything was committed. When SQLite
// abandons the transaction inside fn (it rolls back by itself on a full disk),
// nothing fn writes afterwards is committed on its own: every statement then
// fails, and the answer is false. Loops inside fn stop on !db.inTransaction().
bool inTransaction(Connection &db, const std::function<bool()> &fn);
// Why the file at path was last refused by recheckSchema, or nothing (also
// once it passed again).
std::optional<QString> schemaRefusalOf(const QString &path);
// After a failed write: lets SQLite undo what a given-up transaction left in
// its journal, on this (writable) connection.
void settleAfterFailure(Connection &db);

} // namespace tvk::logbook::sql
