/*
 * Runs SQL typed by the operator against the logbook file and hands back either all rows or an
 * error text. A WHERE clause is first wrapped into a full select; the statement is then compiled
 * once to be checked and a second time to be read, with the authorizer and the progress handler
 * set before both. The result counts as ok only when stepping ended without an error. The search
 * history at the end is independent of this and lives in the user defaults.
 */
#include "qsoedit/ExpertSqlSearch.h"

#include <QElapsedTimer>
#include <QLocale>

#include <cstring>

#include <sqlite3.h>

#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"
#include "platform/UserDefaults.h"

namespace tvk::qsoedit {

namespace {

const QString kHistoryKey = QStringLiteral("CustomSqlQueries");

// SQLite calls this while it compiles a statement, to ask about the actions the statement needs.
// An action that is not listed falls to the default and is denied, which makes the compile itself
// fail before a row is touched.
int readOnlyAuthorizer(void *, int action, const char *arg1, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Plain functions only; the extension loader stays out even if it were enabled.
        if (arg1 && sqlite3_stricmp(arg1, "load_extension") == 0)
            return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

struct Deadline {
    QElapsedTimer timer;
    qint64 limitMs = 0;
    bool expired = false;
};

// SQLite calls this at intervals of its own instruction count, so the limit also holds for a query
// that works long without yielding a row. The flag lets runStatement tell a timeout from other
// errors.
int progressCheck(void *p)
{
    auto *d = static_cast<Deadline *>(p);
    if (d->timer.elapsed() > d->limitMs) {
        d->expired = true;
        return 1;  // interrupts the statement
    }
    return 0;
}

// With "select 1; delete from logbook" the tail starts after the semicolon: the blank is skipped,
// then the 'd' returns false.
bool onlyBlankAfter(const char *tail)
{
    // Whitespace, semicolons and comments may follow the statement; nothing else.
    const char *p = tail;
    while (p && *p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';' || *p == '\f' || *p == '\v') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = strstr(p + 2, "*/");
            if (!end)
                return true;  // an open comment runs to the end
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// The clause band = "10m" becomes select * from logbook where band = '10m'.
QString ExpertSqlSearch::makeQuery(const QString &clause)
{
    QString q = QStringLiteral("select * from logbook where ") + clause;
    q.replace(QLatin1Char('"'), QLatin1Char('\''));
    return q;
}

SqlSearchResult ExpertSqlSearch::runStatement(logbook::LogModel &log, const QString &statement, bool fetchRows,
                                              int timeLimitMs)
{
    SqlSearchResult r;
    if (log.isSyncLog()) {
        r.error = QStringLiteral("The expert search works on logbook files only");
        return r;
    }
    const int styleIndex = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    const QLocale locale = QLocale::system();
    const bool ran = log.readJob([&](logbook::sql::Connection &db) {
        sqlite3 *h = db.handle();
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
        Deadline deadline;
        deadline.limitMs = timeLimitMs;
        deadline.timer.start();
        // Has to be set before the first compile, because SQLite asks the authorizer while
        // compiling.
        sqlite3_set_authorizer(h, readOnlyAuthorizer, nullptr);
        sqlite3_progress_handler(h, 1000, progressCheck, &deadline);

        const QByteArray sql = statement.toUtf8();
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail);
        // A null statement with an OK code means the text held nothing but blanks or comments.
        if (rc != SQLITE_OK || !st) {
            r.error = rc == SQLITE_OK ? QStringLiteral("The query is empty") : QString::fromUtf8(sqlite3_errmsg(h));
            if (deadline.expired)
                r.error = QStringLiteral("The query took too long and was stopped");
        } else if (!onlyBlankAfter(tail)) {
            r.error = QStringLiteral("Only one statement is allowed");
        } else if (!sqlite3_stmt_readonly(st)) {
            r.error = QStringLiteral("Only reading queries are allowed");
        } else if (sqlite3_column_count(st) < 41) {
            r.error = QStringLiteral("The query must deliver every column of the logbook");
        } else {
            // Finalized early and set to null, so the common finalize below does nothing instead
            // of freeing the statement twice.
            sqlite3_finalize(st);
            st = nullptr;
            // Compiled again through the wrapper so rows go through the logbook's own reader.
            logbook::sql::Statement wrapped;
            if (!wrapped.prepare(h, statement)) {
                r.error = QString::fromUtf8(sqlite3_errmsg(h));
            } else {
                logbook::QsoRowReader reader(styleIndex, locale);
                // Without fetchRows one step is enough to prove that the query runs; a row still
                // in rc then counts as success.
                while ((rc = wrapped.step()) == SQLITE_ROW) {
                    if (!fetchRows)
                        break;
                    r.qsos.append(reader.read(wrapped));
                }
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    r.error = deadline.expired ? QStringLiteral("The query took too long and was stopped")
                                               : QString::fromUtf8(sqlite3_errmsg(h));
                else
                    r.ok = true;
            }
        }
        sqlite3_finalize(st);
        // The handler holds a pointer to the local deadline, so it must be removed before the job
        // returns.
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        db.refuseStoredSql();
    });
    if (!ran && r.error.isEmpty())
        r.error = QStringLiteral("The logbook could not be opened");
    // Rows read before an error or timeout are dropped, so a caller cannot take a part for the
    // whole.
    if (!r.ok)
        r.qsos.clear();
    return r;
}

SqlSearchResult ExpertSqlSearch::run(logbook::LogModel &log, const QString &clause, int timeLimitMs)
{
    return runStatement(log, makeQuery(clause), true, timeLimitMs);
}

QStringList ExpertSqlSearch::historyWith(const QStringList &history, const QString &clause)
{
    // Removing before prepending moves a repeated clause to the front: a, b, c with c gives c, a,
    // b. A sixth entry pushes out the oldest.
    QStringList h = history;
    h.removeAll(clause);
    h.prepend(clause);
    while (h.size() > 5)
        h.removeLast();
    return h;
}

QStringList ExpertSqlSearch::loadHistory() { return platform::UserDefaults::standard().stringArrayForKey(kHistoryKey); }

void ExpertSqlSearch::storeHistory(const QStringList &history)
{
    QStringList h = history.mid(0, 5);
    platform::UserDefaults::standard().setObject(kHistoryKey, h);
}

} // namespace tvk::qsoedit
