#pragma once
// Helpers shared by the answer files of LogModel (not part of its interface).
#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include "logbook/SqliteDb.h"

namespace tvk::logbook::answers {

// Length of the satellite name, where the stored "(null)" counts as none.
inline constexpr const char *kSatLen =
    "(CASE WHEN satname IS NULL OR satname='(null)' THEN 0 ELSE length(satname) END)";
inline constexpr const char *kPaperCfd = "qsl IN ('R','X','G')";
inline constexpr const char *kLotwCfd = "lotwqsl='X'";
inline constexpr const char *kCfd = "(qsl IN ('R','X','G') OR lotwqsl='X')";

inline bool isPaper(const QString &qsl) { return qsl == u"R" || qsl == u"X" || qsl == u"G"; }
inline bool isLotw(const QString &lotw) { return lotw == u"X"; }

// The letter rule of the worked/confirmed strings for one counted row.
inline void applyLetter(QChar &c, bool paper, bool lotw)
{
    if (c == u'.' || c == u'W') {
        c = paper && lotw ? u'X' : paper ? u'P' : lotw ? u'L' : u'W';
    } else if (c == u'L') {
        if (paper)
            c = u'X';
    } else if (c == u'P') {
        if (lotw)
            c = u'X';
    }
}

// LIKE pattern text with "%", "_" and the escape itself escaped by "\".
inline QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// Runs a statement with bound values and hands each row to fn; false on error.
template <class F>
bool eachRow(sql::Connection &db, const QString &statement, const QVariantList &values, F &&fn)
{
    sql::Statement st;
    if (!st.prepare(db.handle(), statement) || !st.bindAll(values)) {
        qWarning("Query error: %s", qPrintable(db.errorMessage()));
        return false;
    }
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        fn(st);
    if (rc != SQLITE_DONE) {
        qWarning("After Query Error: %s", qPrintable(db.errorMessage()));
        return false;
    }
    return true;
}

// Text column with NULL and "(null)" read as empty.
inline QString textAt(const sql::Statement &st, int col)
{
    QString t = st.text(col);
    if (t.isNull() || t == u"(null)")
        return QLatin1String("");
    return t;
}

// The year range texts of a year.
inline QVariantList yearRange(const QString &year)
{
    return {year + QStringLiteral("-01-01 00:00:00"), year + QStringLiteral("-12-31 23:59:59")};
}

} // namespace tvk::logbook::answers
