#pragma once
// Pieces the C_LogModel source files share; not for use outside the store.
#include <QString>
#include <QVariantList>

#include <functional>

#include "contest/store/C_LogModel.h"
#include "logbook/SqliteDb.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest::storeinternal {

// The text an absent text field is stored as.
inline const QString kAbsentText = QStringLiteral("(null)");

// A text column as read: NULL and "(null)" give the empty text.
QString columnText(const logbook::sql::Statement &st, int col);

// A cell as the general query answers it: integer, real, bytes, text or none.
QVariant contestColumnValue(const logbook::sql::Statement &st, int col);

// The text as the file stores it: absent becomes "(null)".
inline QString storedText(const QString &v) { return v.isNull() ? kAbsentText : v; }
QString storedEncoded(const QString &v);

// Prepares the statement, binds the values and hands every result row to
// row (which may answer false to stop). False, with errorLine logged (SQLite's
// message and the statement), when any of it failed; a statement that gives
// fewer than minColumns columns fails too.
bool eachContestRow(logbook::sql::Connection &db, const QString &statement, const QVariantList &values,
                    const std::function<bool(const logbook::sql::Statement &)> &row, int minColumns = 1,
                    const char *errorLine = "Query Error: %s for string: %s");

// Logs a failed statement the way every operation does: the operation's own
// line with SQLite's message, then "Error: %s".
void logStatementError(const char *line, const logbook::sql::Connection &db);

// Whether the last failure of db was a busy or locked file (the wait ran out).
bool failedOnBusyFile(const logbook::sql::Connection &db);

// Marks the write job running on this thread (if any) as failed, so that its
// transaction is rolled back.
void markJobFailed();
// Whether a write job (a transaction) runs on this thread.
bool insideContestJob();

// A list save that was rolled back: nothing of the n entries is stored.
inline void reportNothingStored(SaveReport &report, qsizetype n)
{
    report.stored = 0;
    report.failed.clear();
    for (qsizetype i = 0; i < n; ++i)
        report.failed << i;
}

// While it lives, each pause of this thread's write job for a file that
// another program holds logs the line with the number of the attempt that
// follows (2, 3, ...).
class BusyAttemptLine {
public:
    explicit BusyAttemptLine(const char *line);
    ~BusyAttemptLine();
    BusyAttemptLine(const BusyAttemptLine &) = delete;
    BusyAttemptLine &operator=(const BusyAttemptLine &) = delete;

private:
    const char *m_previous;
};

// The worker that builds the worked-before grids of entities.
platform::SerialQueue &contestGridQueue();

} // namespace tvk::contest::storeinternal
