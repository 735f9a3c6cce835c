/*
 * Resolves the DXCC entity of each QSO again from its callsign and date, and writes back the rows
 * whose entity, validity or prefix no longer match. run() takes the QSOs from the whole log or
 * from a selection, settles every change in memory and only then starts writing, so a cancel while
 * resolving leaves the log untouched. A file log takes all changes in one transaction, the synced
 * store field by field. The sign of the entity number carries validity throughout: negative means
 * an invalid operation. run() also collects the entities touched, which renewSummaries() takes
 * from its result as a separate step.
 */
#include "logbook/RecalculateDxcc.h"

#include <QHash>
#include <QSet>

#include <vector>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook {

namespace {

// What the run needs of one QSO.
struct Item {
    qint64 rowid = 0;
    QsoClass source;  // selection only (synced writes need the record)
    QString callsign;
    QDateTime dateTime;
    QString dxcc, cq, itu, cnt;
    qint64 adif = 0;
    bool opIsValid = true;
};

// One planned update. It refers to its item by index, through which the synced path reaches the
// full source record.
struct Write {
    qint64 rowid;
    int item;
    QString dxcc, cq, itu, cnt;
    // The signed number to be written, not the one found in the log; unused when onlyPrefix is
    // set.
    qint64 storedAdif;
    bool onlyPrefix;
};

// Turns a null text and the literal "(null)" into the empty text, so comparisons and later writes
// see one form of "nothing there".
QString storedText(const sql::Statement &st, int col)
{
    QString t = st.text(col);
    if (t.isNull() || t == QLatin1String("(null)"))
        return QLatin1String("");
    return t;
}

// Appends the log to items, oldest first. On false, error says why, and items may already hold the
// rows read before the failure.
bool readWholeLog(LogModel &log, std::vector<Item> &items, QString *error)
{
    bool ok = false;
    const bool opened = log.readJob([&](sql::Connection &db) {
        sql::Statement st;
        if (!st.prepare(db.handle(), QStringLiteral("SELECT id, callsign, datetime, dxcc, cq, itu, cnt, dxccadif"
                                                    " FROM logbook ORDER BY datetime ASC"))) {
            *error = db.errorMessage();
            return;
        }
        int rc;
        while ((rc = st.step()) == 100 /* SQLITE_ROW */) {
            Item it;
            it.rowid = st.int64(0);
            it.callsign = storedText(st, 1);
            it.dateTime = dateFromSqlDateTime(storedText(st, 2));
            it.dxcc = storedText(st, 3);
            it.cq = storedText(st, 4);
            it.itu = storedText(st, 5);
            it.cnt = storedText(st, 6);
            it.adif = st.int64(7);
            // The column has no separate validity flag: -291 reads as entity 291 with an invalid
            // operation, 291 as a valid one.
            it.opIsValid = it.adif >= 0;
            items.push_back(std::move(it));
        }
        // The loop also ends on an error, so only a last code of "done" proves the log was read to
        // its end.
        ok = rc == 101 /* SQLITE_DONE */;
        if (!ok)
            *error = db.errorMessage();
    });
    if (!opened && error->isEmpty())
        *error = QStringLiteral("The logbook cannot be opened");
    return opened && ok;
}

// Keeps one entry per entity, with the prefix that came first. Zero and negative numbers are
// dropped, so callers decide by the sign they pass whether an invalid operation counts.
void addEntity(QList<RecalcEntity> &list, QSet<qint64> &seen, qint64 adif, const QString &prefix)
{
    if (adif < 1 || seen.contains(adif))
        return;
    seen.insert(adif);
    list.append({adif, prefix});
}

} // namespace

QString DxccRecalculation::changeLine(const QString &call, const QString &oldPrefix, const QString &newPrefix)
{
    // Callsign and old prefix are padded or cut to 15 and 7 characters to keep the report in
    // columns. The three texts go in with one arg() call, so a "%2" inside a callsign is not taken
    // for a placeholder.
    return QStringLiteral("%1 from: %2 to: %3\n")
        .arg(call.leftJustified(15, QLatin1Char(' '), true), oldPrefix.leftJustified(7, QLatin1Char(' '), true),
             newPrefix);
}

DxccRecalculation::Result DxccRecalculation::run(LogModel &log, DxccResolver &resolver, const QsoList &selection,
                                                 const Callbacks &cb)
{
    Result result;
    // An empty selection means the whole log, not "nothing to do".
    result.wholeLog = selection.isEmpty();
    std::vector<Item> items;
    if (result.wholeLog) {
        // Rows read from the whole log carry no source record, which the synced writes below need.
        if (log.isSyncLog()) {
            result.error = QStringLiteral("Select the QSOs to recalculate in the synced logbook");
            return result;
        }
        if (!readWholeLog(log, items, &result.error))
            return result;
    } else {
        items.reserve(size_t(selection.size()));
        for (const QsoClass &q : selection) {
            Item it;
            it.rowid = q.rowid;
            it.source = q;
            it.callsign = q.callsign;
            it.dateTime = q.dateTime;
            it.dxcc = q.dxcc;
            it.cq = q.cq;
            it.itu = q.itu;
            it.cnt = q.cnt;
            it.adif = q.adif;
            it.opIsValid = q.opIsValid;
            items.push_back(std::move(it));
        }
    }
    result.total = qint64(items.size());
    if (cb.progress)
        cb.progress(0, result.total);

    auto report = [&](const QString &line) {
        if (cb.report)
            cb.report(line);
    };
    std::vector<Write> writes;
    QSet<qint64> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const qint64 k = qint64(i) + 1;
        if (cb.cancel && cb.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        // With 250 QSOs this reports 100 and 200, after the 0 above; no call is made for the final
        // 250.
        if (k % 100 == 0 && cb.progress)
            cb.progress(k, result.total);
        Item &q = items[i];
        const DxccAnswer c = resolver.resolve(q.callsign, q.dateTime);
        // An own-list answer of an invalid operation (-999) stays negative as it is.
        const bool valid = c.adif >= 0 && c.valid;
        const qint64 entity = c.adif < 0 ? -c.adif : c.adif;
        // An answer of 291 is stored as 291 when valid and as -291 when not; -999 is stored
        // unchanged.
        const qint64 stored = c.adif < 0 ? c.adif : (valid ? c.adif : -c.adif);
        if (valid && !q.opIsValid)
            report(QStringLiteral("Valid operation: %1\n").arg(q.callsign));
        else if (!valid && q.opIsValid)
            report(QStringLiteral("Invalid operation: %1\n").arg(q.callsign));
        // Signs are stripped before comparing, so going from -291 to 291 counts as a change of
        // validity, not of entity.
        const qint64 oldEntity = q.adif < 0 ? -q.adif : q.adif;
        const bool changed = oldEntity != entity;
        if (changed) {
            ++result.entityChanged;
            report(changeLine(q.callsign, q.dxcc, c.prefix));
        }
        const bool prefixDiffers = q.dxcc != c.prefix;
        // Same entity and same validity: at most the prefix is rewritten, and the zones and cnt in
        // the log stay even if the resolver gives others.
        if (!changed && q.opIsValid == valid) {
            if (prefixDiffers)
                writes.push_back({q.rowid, int(i), c.prefix, q.cq, q.itu, q.cnt, q.adif, true});
        } else {
            if (q.opIsValid != valid)
                ++result.validityChanged;
            writes.push_back({q.rowid, int(i), prefixDiffers ? c.prefix : q.dxcc, QString::number(c.cq),
                              QString::number(c.itu), c.cnt, stored, false});
        }
        if (result.wholeLog) {
            addEntity(result.entitiesToRenew, seen, q.adif, q.dxcc);
            addEntity(result.entitiesToRenew, seen, entity, c.prefix);
        } else {
            // The signed answer is passed here, so an invalid operation adds no new entity, while
            // the whole-log branch passes the number without its sign. The new prefix goes first
            // and wins when both numbers are equal.
            addEntity(result.entitiesToRenew, seen, c.adif, c.prefix);
            addEntity(result.entitiesToRenew, seen, q.adif, q.dxcc);
        }
        q.opIsValid = valid;
    }
    // Last chance to cancel a synced run; the file path checks again before each row.
    if (cb.cancel && cb.cancel->load()) {
        result.cancelled = true;
        return result;
    }
    if (writes.empty()) {
        result.ok = true;
        return result;
    }

    if (log.isSyncLog()) {
        // The synced store has no transactions here: field by field, as it offers.
        for (const Write &w : writes) {
            const QsoClass &q = items[size_t(w.item)].source;
            bool ok = log.updateLogbookField(QStringLiteral("dxcc"), q, w.dxcc);
            if (!w.onlyPrefix) {
                // The update stands before "&& ok" so that it is still tried after an earlier
                // field failed.
                ok = log.updateLogbookField(QStringLiteral("cq"), q, w.cq) && ok;
                ok = log.updateLogbookField(QStringLiteral("itu"), q, w.itu) && ok;
                ok = log.updateLogbookField(QStringLiteral("cnt"), q, w.cnt) && ok;
                ok = log.updateLogbookField(QStringLiteral("dxccadif"), q, QString::number(w.storedAdif)) && ok;
            }
            // Counts a QSO only when all its fields went in; one that failed may still be partly
            // updated.
            if (ok)
                ++result.rowsWritten;
        }
        result.ok = result.rowsWritten == qint64(writes.size());
        if (!result.ok)
            result.error = QStringLiteral("%1 QSOs could not be updated: %2")
                               .arg(qint64(writes.size()) - result.rowsWritten)
                               .arg(log.lastSaveFailure());
        return result;
    }

    bool committed = false;
    qint64 written = 0;
    const bool ran = log.writeJob([&](sql::Connection &db) {
        committed = sql::inTransaction(db, [&] {
            sql::Statement all(db.handle(), QStringLiteral("UPDATE logbook SET dxcc=?, cq=?, itu=?, cnt=?, dxccadif=?"
                                                           " WHERE id=?"));
            sql::Statement prefixOnly(db.handle(), QStringLiteral("UPDATE logbook SET dxcc=? WHERE id=?"));
            if (!all.isValid() || !prefixOnly.isValid()) {
                result.error = db.errorMessage();
                return false;
            }
            for (const Write &w : writes) {
                if (cb.cancel && cb.cancel->load(std::memory_order_relaxed)) {
                    result.cancelled = true;
                    return false;
                }
                sql::Statement &st = w.onlyPrefix ? prefixOnly : all;
                // SQLite refuses new bindings on a statement that has been stepped until it is
                // reset.
                st.reset();
                bool bound = st.bindText(1, w.dxcc);
                if (w.onlyPrefix) {
                    // The row id is parameter 2 in the short statement and 6 in the full one.
                    bound = bound && st.bindInt(2, w.rowid);
                } else {
                    bound = bound && st.bindText(2, w.cq) && st.bindText(3, w.itu) && st.bindText(4, w.cnt)
                            && st.bindInt(5, w.storedAdif) && st.bindInt(6, w.rowid);
                }
                if (!bound || st.step() != 101 /* SQLITE_DONE */) {
                    result.error = QStringLiteral("Error while updating field in logbook: %1")
                                       .arg(log.saveFailureReason(db.errorCode(), db.errorMessage()));
                    return false;
                }
                ++written;
            }
            return true;
        });
        // Reached without a message when the transaction itself failed rather than a row; a cancel
        // is not reported as an error.
        if (!committed && result.error.isEmpty() && !result.cancelled)
            result.error = QStringLiteral("The changes could not be stored: %1")
                               .arg(log.saveFailureReason(db.failureCode(), db.failureMessage()));
    });
    if (!ran && result.error.isEmpty())
        result.error = QStringLiteral("The logbook cannot be opened for writing: %1").arg(log.saveFailureReason(0, QString()));
    result.ok = ran && committed;
    // Rows stepped before a failure or cancel do not count, as they were not committed.
    result.rowsWritten = result.ok ? written : 0;
    return result;
}

void DxccRecalculation::renewSummaries(LogModel &log, const Result &result)
{
    // The whole log renews every entity once; a selection only those it touched.
    if (result.wholeLog) {
        log.renewAllDxccInfoStrings();
        return;
    }
    for (const RecalcEntity &e : result.entitiesToRenew) {
        // Starts from a blank record so that nothing but the entity number and its prefix is set.
        QsoClass q = QsoClass::blank();
        q.adif = e.adif;
        q.dxcc = e.dxcc;
        log.updateDxInfoStringFromExtern(q);
    }
}

} // namespace tvk::logbook
