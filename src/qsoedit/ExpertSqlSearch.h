#pragma once
// The expert search: the operator types the WHERE clause of
// "select * from logbook where ...". The text is the operator's own SQL, so
// it runs where it can do no harm: a read-only connection whose authorizer
// allows reading only (no writes, ATTACH, PRAGMA or extension loading), one
// statement only, and a time limit after which the query is stopped.
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::qsoedit {

struct SqlSearchResult {
    bool ok = false;
    QString error;  // the database's message (or ours) when not ok
    logbook::QsoList qsos;
};

class ExpertSqlSearch {
public:
    static constexpr int kDefaultTimeLimitMs = 10000;

    // "select * from logbook where " + clause, every '"' turned into '\''
    // (operators write text constants in double quotes; quoted identifiers
    // therefore cannot be used).
    static QString makeQuery(const QString &clause);

    // Runs the query; the rows in the order the query yields them.
    static SqlSearchResult run(logbook::LogModel &log, const QString &clause, int timeLimitMs = kDefaultTimeLimitMs);
    // Runs a complete statement under the same guards (tests and tools).
    static SqlSearchResult runStatement(logbook::LogModel &log, const QString &statement, bool fetchRows,
                                        int timeLimitMs = kDefaultTimeLimitMs);

    // The expert-search history ("CustomSqlQueries"): newest first, no repeats, at most 5.
    static QStringList historyWith(const QStringList &history, const QString &clause);
    static QStringList loadHistory();
    static void storeHistory(const QStringList &history);
};

} // namespace tvk::qsoedit
