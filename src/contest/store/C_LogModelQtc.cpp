// QTC lines of the WAE contests in the contest log's qtc table.
#include <QDebug>

#include <sqlite3.h>

#include <algorithm>

#include "contest/store/C_LogModel.h"
#include "contest/store/C_LogModelInternal.h"
#include "logbook/QsoClass.h"

namespace tvk::contest {

namespace sql = logbook::sql;
using namespace storeinternal;

// Returns true only when both statements succeed. Each failure is logged on its own, so the log
// tells which of the two was refused.
bool C_LogModel::addWaedcTable()
{
    return writeJob([](sql::Connection &db) {
        const bool table = db.exec(QStringLiteral(
            "CREATE TABLE qtc (id integer, datetime datetime, callsign text, band text, mode text, qtcnumber text, "
            "time text, dxcall text, num text, points integer, trx text, sent integer, PRIMARY KEY  (id))"));
        if (!table)
            qWarning("Error adding QTC table: %s", qPrintable(db.errorMessage()));
        // The index is made whatever the table statement answered.
        const bool index = db.exec(QStringLiteral("CREATE INDEX 'IdxCallQtc' ON 'qtc' (callsign)"));
        if (!index)
            qWarning("Error creating index in QTC table: %s", qPrintable(db.errorMessage()));
        return table && index;
    });
}

// One prepared insert is reused for the whole list inside one transaction. A row that cannot be
// stored only adds its index to report.failed, and the rest still go in: of three QTCs with an
// over-long second one, failed holds 1 and stored is 2.
SaveReport C_LogModel::saveQtcArray(const QtcList &qtcs)
{
    SaveReport report;
    const bool ran = inTransaction([&] {
        return writeJob([&](sql::Connection &db) {
            sql::Statement st;
            if (!st.prepare(db.handle(), QStringLiteral("INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, "
                                                        "time, dxcall, num, points, trx, sent) "
                                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?)"))) {
                qWarning("DB Error while saving a new QTC: %s", qPrintable(db.errorMessage()));
                return false;
            }
            for (qsizetype i = 0; i < qtcs.size(); ++i) {
                const QtcClass &q = qtcs[i];
                // A statement that has been stepped must be reset before SQLite accepts new
                // bindings, also after a failed step.
                st.reset();
                // The order must match the column list of the insert, one value per placeholder.
                // The id is left out, so SQLite assigns it as the integer primary key.
                const QVariantList values = {q.sqlDateTime, q.fromCallsign, q.band,     q.mode,
                                             q.seriesNumber, q.qtcTime,     q.qtcCall,  q.qtcNumber,
                                             q.points,      q.trx,         q.qtcWasSent ? 1 : 0};
                // The log would not be opened again with a field longer than a field takes.
                if (std::any_of(values.cbegin(), values.cend(), [](const QVariant &v) {
                        return v.typeId() == QMetaType::QString && !logbook::fitsField(v.toString());
                    })) {
                    qWarning("DB Error while saving a new QTC: a field is longer than %lld bytes",
                             qlonglong(logbook::kMaxFieldLength));
                    report.failed << i;
                    continue;
                }
                // An insert yields no rows, so SQLITE_DONE is the success result.
                const bool ok = st.bindAll(values) && st.step() == SQLITE_DONE;
                if (!ok) {
                    qWarning("DB Error while saving a new QTC: %s", qPrintable(db.errorMessage()));
                    report.failed << i;
                    // Autocommit is back on only when SQLite itself has rolled back, for example
                    // on a full disk. The earlier rows are gone then, and going on would commit
                    // each later row by itself.
                    if (sqlite3_get_autocommit(db.handle()))
                        return false;  // SQLite gave up the whole transaction
                    continue;
                }
                ++report.stored;
            }
            // True even with entries in report.failed, so that the good rows are committed.
            return true;
        });
    });
    // The report may already count rows that the rollback removed, so it is corrected for the
    // whole list.
    if (!ran)
        reportNothingStored(report, qtcs.size());  // rolled back
    return report;
}

bool C_LogModel::updateQtcPointsFor(const QString &call, const QString &myCall)
{
    // One transaction, so that no other operation sees the station at 0 points.
    return inTransaction([&] {
        return writeJob([&](sql::Connection &db) {
            // The ten oldest QTCs of the station get 1 point and its others 0, with id settling
            // equal times. Rows whose dxcall is myCall never count: of 12 QTCs with one such row,
            // 11 qualify, 10 score and 2 get 0. IFNULL keeps rows without a dxcall in the running,
            // since NULL <> ? would drop them.
            const bool ok = db.exec(
                QStringLiteral("UPDATE qtc SET points = CASE WHEN id IN ("
                               "SELECT id FROM qtc WHERE callsign=? AND IFNULL(dxcall,'') <> ? "
                               "ORDER BY datetime, id LIMIT 10) THEN 1 ELSE 0 END WHERE callsign=?"),
                {call, myCall, call});
            if (!ok) {
                qWarning("Error while updating points in qtc: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
            }
            return ok;
        });
    });
}

// Reads the points as last written by updateQtcPointsFor, so that must run first after QTCs of
// this station change.
std::optional<qint64> C_LogModel::countValidQtcsFrom(const QString &call)
{
    return countFromQuery(QStringLiteral("SELECT count(*) FROM qtc WHERE callsign=? AND points=1"), {call});
}

// sum() over an empty table is NULL, which ifnull turns into 0.
std::optional<qint64> C_LogModel::countAllQtcPoints()
{
    return countFromQuery(QStringLiteral("SELECT ifnull(sum(points), 0) FROM qtc"));
}

std::optional<qint64> C_LogModel::countAvailQtcsTo(const QString &call)
{
    // A QSO without an m3 value has not been reported yet.
    return countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE IFNULL(callsign,'') <> ? AND IFNULL(m3,'') <> 'X'"), {call});
}

// The cast compares series as numbers, so "10/10" ranks above "9/10", which text order would
// reverse. Only sent QTCs count, and with none the result is 1.
std::optional<qint64> C_LogModel::getNextQtcSeriesNumber()
{
    // The leading number of "5/10" is the series.
    const auto highest = countFromQuery(QStringLiteral("SELECT ifnull(max(CAST(qtcnumber AS INTEGER)), 0) FROM qtc WHERE sent=1"));
    // A failed query must not look like an empty table, or numbering would start again at 1.
    if (!highest)
        return std::nullopt;
    return *highest + 1;
}

// An empty table gives an empty list, a failed read gives no list.
std::optional<QtcList> C_LogModel::getAllQtcs()
{
    QtcList out;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(
            db,
            QStringLiteral("SELECT id, datetime, callsign, band, mode, qtcnumber, time, dxcall, num, points, trx, sent "
                           "FROM qtc ORDER BY id"),
            {},
            [&](const sql::Statement &st) {
                // A NULL column becomes a text that is not null, so readers of the list meet no
                // absent texts.
                auto text = [&](int col) {
                    const QString t = st.text(col);
                    return t.isNull() ? QString(QLatin1String("")) : t;
                };
                QtcClass q;
                // Column numbers follow the SELECT list above, so both must change together.
                q.rowId = st.int64(0);
                q.sqlDateTime = text(1);
                q.fromCallsign = text(2);
                q.band = text(3);
                q.mode = text(4);
                q.seriesNumber = text(5);
                q.qtcTime = text(6);
                q.qtcCall = text(7);
                q.qtcNumber = text(8);
                q.points = st.int64(9);
                q.trx = text(10);
                q.qtcWasSent = st.int64(11) != 0;
                out << q;
                return true;
            },
            12, "QTC Query Error:  %s (%s)");
    });
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace tvk::contest
