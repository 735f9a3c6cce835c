#pragma once
// Where the reference databases live, how the shipped copies get there, and
// a small read-only SQLite handle. A reader never creates a database file:
// a missing or unusable file is replaced by the copy shipped with the program.

#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tvk::reference {

inline const QString kCountryDbName = QStringLiteral("ClublogDXCC.db");
inline const QString kCountryTempDbName = QStringLiteral("ClublogDXCC_temp.db");
inline const QString kIslandsDbName = QStringLiteral("IOTA.db");
inline const QString kScpDbName = QStringLiteral("SCP.db");

// Shipped copies (Qt resources built from the public country files).
inline const QString kShippedCountryDb = QStringLiteral(":/reference/ClublogDXCC.db");
inline const QString kShippedCountryTemplate = QStringLiteral(":/reference/ClublogDXCC_empty.db");
inline const QString kShippedIslandsDb = QStringLiteral(":/reference/IOTA.db");
inline const QString kShippedScpDb = QStringLiteral(":/reference/SCP.db");

inline constexpr qint64 kCountryDbVersion = 3;
inline constexpr qint64 kIslandsDbVersion = 7;

// Path of a file in the application folder; empty when there is no folder.
QString referencePath(const QString &fileName);

// Copies a file (a resource or a plain file) to dest through a temporary
// file and a rename; the copy is writable by the user.
bool copyFileAtomically(const QString &source, const QString &dest, QString *error = nullptr);

// A country database we can read: it opens read-only and has the version 3 entry.
bool isUsableCountryDatabase(const QString &path);

// Places "ClublogDXCC.db": when the file is missing or unusable the shipped
// copy is put in its place. Answers the path (empty without application folder).
QString placeCountryDatabase();
// Places "IOTA.db": replaced when missing, unreadable or not data version 7.
QString placeIslandsDatabase();
// Places "SCP.db" when missing or unreadable.
QString placeScpDatabase();

// The value of a prefs entry as integer; empty when absent or unreadable.
std::optional<qint64> readIntPref(const QString &dbPath, const char *versionEntry);

// Read-only SQLite connection (never creates a file). Every statement checked.
class SqliteReader {
public:
    explicit SqliteReader(const QString &path);
    ~SqliteReader();
    SqliteReader(const SqliteReader &) = delete;
    SqliteReader &operator=(const SqliteReader &) = delete;
    bool isOpen() const { return m_db != nullptr; }
    int openResult() const { return m_rc; }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    int m_rc = 0;
};

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    bool ok() const { return m_st != nullptr; }
    sqlite3_stmt *get() const { return m_st; }
    void bind(int i, const QString &text);
    void bind(int i, qint64 value);
    bool next();  // SQLITE_ROW
    QString text(int col) const;
    qint64 integer(int col) const;
    double real(int col) const;
    bool isNull(int col) const;

private:
    sqlite3_stmt *m_st = nullptr;
    QByteArray m_buffers[8];
};

} // namespace tvk::reference
