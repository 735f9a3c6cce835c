/*
 * Looks up which IOTA references or managers were spotted with a call and how often, reading the
 * spot database read-only. A caller passes the date bound as text, such as oldestSpotDate
 * produces, and both public lookups share one query routine that differs only in table and minimum
 * length. Each call opens its own connection, so nothing is kept between lookups.
 */
#include "app/SpotSuggestions.h"

#include "logbook/SqliteDb.h"

#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

namespace tvk::app {

QString oldestSpotDate(double limitSeconds, const QDateTime &now)
{
    if (limitSeconds == 0)
        return QStringLiteral("1972-01-01");
    // Year-first text with leading zeros sorts like the dates themselves. A limit of -604800 on 10
    // March gives 3 March; fractions of a second are cut off.
    return QLocale(QStringLiteral("de_DE")).toString(now.addSecs(qint64(limitSeconds)), QStringLiteral("yyyy-MM-dd"));
}

namespace {
// Table and column come from the two callers below, never from outside.
QStringList suggestions(const QString &dbPath, const char *table, qsizetype minLength, const QString &call,
                        const QString &oldestDate)
{
    QStringList out;
    if (!QFileInfo::exists(dbPath)) {
        qWarning("Can't open dx.db database in WinMain");
        return out;
    }
    logbook::sql::Connection db;
    if (!db.open(dbPath, logbook::sql::Connection::Mode::ReadOnly)) {
        qWarning("Can't open dx.db database in WinMain");
        return out;
    }
    // A table name can't be a bound parameter, so it is put into the text; it also serves as the
    // column name.
    const QString t = QString::fromLatin1(table);
    logbook::sql::Statement values(db.handle(), QStringLiteral("select distinct %1 from %1 where callsign=? and "
                                                               "spotdate>?").arg(t));
    logbook::sql::Statement count(db.handle(), QStringLiteral("select count(*) from %1 where callsign=? and %1=? and "
                                                              "spotdate>?").arg(t));
    if (!values.isValid() || !count.isValid() || !values.bindText(1, call) || !values.bindText(2, oldestDate)) {
        qWarning("Error reading dx.db in WinMain");
        return out;
    }
    int rc;
    while ((rc = values.step()) == SQLITE_ROW) {
        const QString value = values.text(0);
        // Drops fragments too short to be a value: with 6, EU-005 passes and EU-5 doesn't.
        if (value.size() < minLength)
            continue;
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        count.reset();
        if (!count.bindText(1, call) || !count.bindText(2, value) || !count.bindText(3, oldestDate) ||
            count.step() != SQLITE_ROW) {
            qWarning("Error reading dx.db in WinMain");
            return {};
        }
        out << QStringLiteral("%1 (%2)").arg(value).arg(count.int64(0));
    }
    // The loop also ends on an error, and then the partial list is discarded.
    if (rc != SQLITE_DONE) {
        qWarning("Error reading dx.db in WinMain");
        return {};
    }
    return out;
}
} // namespace

QStringList getIotaForCallsign(const QString &dbPath, const QString &call, const QString &oldestDate)
{
    return suggestions(dbPath, "iota", 6, call, oldestDate);
}

QStringList getManagerForCallsign(const QString &dbPath, const QString &call, const QString &oldestDate)
{
    return suggestions(dbPath, "manager", 4, call, oldestDate);
}

} // namespace tvk::app
