#include "logbook/ForeignFileCheck.h"

#include <QCoreApplication>

#include <QHash>

#include <mutex>
#include <sqlite3.h>

namespace tvk::logbook {

const char *const kContestLogColumns[38] = {
    "id",     "datetime", "callsign", "band",   "qrg",    "mode",     "rsttx",    "rstrx",  "num1tx", "num2tx",
    "num3tx", "num1rx",   "num2rx",   "num3rx", "m1",     "m2",       "m3",       "pm1",    "pm2",    "pm3",
    "dxcc",   "cq",       "itu",      "cnt",    "note",   "locator",  "dxccadif", "prefix", "p1",     "p2",
    "vfoa",   "vfob",     "dupe",     "op",     "stn",    "clublog",  "iota",     "lotw"};

namespace {

QString refusalText(const char *text) { return QCoreApplication::translate("ForeignFileCheck", text); }

// Every column of a table, hidden and generated ones included, in order;
// nothing when it is no plain table.
std::optional<QStringList> plainTableColumns(sql::Connection &db, const QString &table)
{
    sql::Statement kind(db.handle(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    if (!kind.isValid() || !kind.bindText(1, table) || kind.step() != SQLITE_ROW)
        return std::nullopt;
    if (kind.text(0).simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return std::nullopt;
    // The name is one of ours, never the file's: safe in the statement text.
    sql::Statement info(db.handle(), QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo('%1')").arg(table));
    if (!info.isValid())
        return std::nullopt;
    QStringList columns;
    while (info.step() == SQLITE_ROW) {
        if (info.int64(1) != 0)
            return std::nullopt;  // generated or hidden columns compute what they hold
        columns << info.text(0);
    }
    return columns;
}

// Whether a value of the table is longer than the limit. With the length
// limit of the connection lowered, SQLite refuses such a value before it
// reads it: a field of megabytes costs no memory here. `largerCap` names the
// rows (by a column and its value) whose `largerCapColumn` may grow to
// kMaxClubLogQueueLength.
struct LargerCap {
    QString keyColumn, key, column;
};

QString quotedName(const QString &name) { return QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")); }

bool holdsOverlongField(sql::Connection &db, const QString &table, const QStringList &columns,
                        const std::optional<LargerCap> &largerCap = std::nullopt)
{
    // A field that long needs a record that long. The page statistics tell
    // the longest record without decoding a field; only a file that has one
    // is searched field by field (SQLite without the statistics table always is).
    // One row for the whole table (the aggregate form), not one per page.
    {
        sql::Statement pages(db.handle(), QStringLiteral("SELECT mx_payload FROM dbstat('main', 1) WHERE name = ?"));
        if (pages.isValid() && pages.bindText(1, table) && pages.step() == SQLITE_ROW
            && pages.int64(0) <= kMaxForeignFieldLength)
            return false;
    }
    QStringList tests;
    // Column names may be the file's own: quoted as SQL quotes names.
    for (const QString &c : columns) {
        if (largerCap && c == largerCap->column)
            tests << QStringLiteral("length(\"%1\") > (CASE WHEN \"%2\" = ? THEN %3 ELSE %4 END)")
                         .arg(quotedName(c), quotedName(largerCap->keyColumn))
                         .arg(kMaxClubLogQueueLength)
                         .arg(kMaxForeignFieldLength);
        else
            tests << QStringLiteral("length(\"%1\") > %2").arg(quotedName(c)).arg(kMaxForeignFieldLength);
    }
    const qsizetype limit = largerCap ? kMaxClubLogQueueLength : kMaxForeignFieldLength;
    const int before = sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, int(limit));
    bool overlong = true;
    {
        sql::Statement st(db.handle(), QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2 LIMIT 1")
                                           .arg(table, tests.join(QLatin1String(" OR "))));
        overlong = !st.isValid() || (largerCap && !st.bindText(1, largerCap->key)) || st.step() != SQLITE_DONE;
    }
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, before);
    return overlong;
}

} // namespace

std::optional<QString> schemaRefusal(sql::Connection &db, const QStringList &logbookColumns)
{
    if (!db.isOpen())
        return refusalText("The file could not be read.");
    {
        sql::Statement st(db.handle(),
                          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"));
        if (!st.isValid() || st.step() != SQLITE_ROW)
            return refusalText("The file could not be read.");
        if (st.int64(0) > 0)
            return refusalText("The file holds SQL triggers or views, which would run inside Tavrikon and could change "
                      "your logs or settings.");
    }
    const struct {
        QString name;
        QStringList columns;
    } tables[] = {{QStringLiteral("logbook"), logbookColumns},
                  {QStringLiteral("prefs"), {QStringLiteral("entry"), QStringLiteral("value")}}};
    for (const auto &t : tables) {
        if (t.columns.isEmpty())
            continue;
        const auto columns = plainTableColumns(db, t.name);
        if (!columns || *columns != t.columns)
            return refusalText("The table \"%1\" of the file does not have the columns Tavrikon writes.").arg(t.name);
    }
    return std::nullopt;
}

std::optional<QString> foreignFileRefusal(sql::Connection &db, const QStringList &logbookColumns,
                                          const QStringList &otherTables)
{
    if (const auto why = schemaRefusal(db, logbookColumns))
        return why;
    const struct {
        QString name;
        QStringList columns;
    } tables[] = {{QStringLiteral("logbook"), logbookColumns},
                  {QStringLiteral("prefs"), {QStringLiteral("entry"), QStringLiteral("value")}}};
    const auto overlong = [](const QString &table) {
        return refusalText("The table \"%1\" of the file holds a field longer than %2 KiB.")
            .arg(table)
            .arg(kMaxForeignFieldLength / 1024);
    };
    for (const auto &t : tables) {
        std::optional<LargerCap> queue;
        if (t.name == u"prefs")
            queue = LargerCap{QStringLiteral("entry"), QString::fromLatin1(kClubLogQueueEntry), QStringLiteral("value")};
        if (holdsOverlongField(db, t.name, t.columns, queue))
            return overlong(t.name);
    }
    for (const QString &name : otherTables) {
        {
            sql::Statement there(db.handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"));
            if (!there.isValid() || !there.bindText(1, name))
                return refusalText("The file could not be read.");
            if (there.step() != SQLITE_ROW)
                continue;  // not made yet: nothing to read
        }
        const auto columns = plainTableColumns(db, name);
        if (!columns)
            return refusalText("The table \"%1\" of the file does not have the columns Tavrikon writes.").arg(name);
        if (holdsOverlongField(db, name, *columns))
            return overlong(name);
    }
    return std::nullopt;
}

bool foreignFileIsSafe(sql::Connection &db, const QStringList &logbookColumns, const QString &path,
                       QString *refusal, const QStringList &otherTables)
{
    const auto why = foreignFileRefusal(db, logbookColumns, otherTables);
    if (!why)
        return true;
    qWarning("%s refused: %s", qPrintable(path), qPrintable(*why));
    if (refusal)
        *refusal = *why;
    return false;
}

std::optional<QString> readFailure(const sql::Connection &db)
{
    switch (db.errorCode() & 0xff) {
    case SQLITE_CORRUPT:
        return refusalText("The file is damaged: %1.").arg(db.errorMessage());
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // Not an empty file: the same file may be read once it is free.
        return refusalText("The file is in use by another program (%1); try again once it is closed there.")
            .arg(db.errorMessage());
    default:
        return std::nullopt;
    }
}

namespace {
std::mutex g_refusalLock;
QHash<QString, QString> g_refusals;
} // namespace

bool noteOpenRefusal(const QString &path, const QString &why)
{
    qWarning("%s refused: %s", qPrintable(path), qPrintable(why));
    std::lock_guard g(g_refusalLock);
    if (g_refusals.value(path) == why)
        return false;
    g_refusals.insert(path, why);
    return true;
}

void forgetOpenRefusal(const QString &path)
{
    std::lock_guard g(g_refusalLock);
    g_refusals.remove(path);
}

} // namespace tvk::logbook
