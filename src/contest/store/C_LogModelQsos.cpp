// QSO rows of the contest log: inserts, updates, deletes, single columns,
// the readers, counts and sums, history rows and the worked-before grids.
#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <numeric>
#include <optional>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "common/MyCommonFucs.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/C_LogModelInternal.h"
#include "contest/store/ContestLogDelegate.h"
#include "logbook/DateTVK.h"
#include "logbook/PercentCoding.h"
#include "logbook/QsoClass.h"
#include "logbook/RowTexts.h"
#include "platform/LargeLists.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/RefHelpers.h"

namespace tvk::contest {

namespace sql = logbook::sql;
using namespace storeinternal;

namespace {

// The insert columns in order; the bulk insert leaves out the last three
// (vfoa, vfob, lotw stay in, see below) only where the single insert differs.
const char kContestInsertColumns[] =
    "datetime,callsign,band,qrg,mode,rsttx,rstrx,dxcc,dxccadif,cq,itu,cnt,num1tx,num2tx,num3tx,pm1,pm2,pm3,"
    "num1rx,num2rx,num3rx,p1,p2,dupe,m1,m2,m3,note,op,stn,iota,clublog,prefix,vfoa,vfob,lotw,locator";
// This must equal both the number of names in kContestInsertColumns and the number of values
// bindContestInsert binds, because contestInsertStatement makes one placeholder per count. With
// more or fewer names the statement does not prepare; with a bind missing the column stays NULL. A
// new column changes all three places together.
constexpr int kContestInsertColumnCount = 37;

QString contestInsertStatement()
{
    QString q = QStringLiteral("INSERT INTO logbook (") + QLatin1String(kContestInsertColumns) + QStringLiteral(") VALUES (");
    for (int i = 0; i < kContestInsertColumnCount; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return q + QLatin1Char(')');
}

// The time text the file stores; "(null)" for a QSO without a time.
QString contestStoredDateTime(const QDateTime &dt)
{
    return dt.isValid() ? reference::sqlDateTimeUtc(dt) : kAbsentText;
}

// Locators of 4 or 6 characters are kept, anything else is stored empty.
QString contestStoredLocator(const QString &locator)
{
    // "JO31" and "JO31AB" pass unchanged; "JO3" and a null text both become the empty text. Unlike
    // the columns that go through storedText, this one never gets "(null)" for a missing value.
    return locator.size() == 4 || locator.size() == 6 ? locator : QLatin1String("");
}

// Binds the 37 insert values. The single insert marks both uploads "W"; the
// bulk insert keeps the record's own marks.
// One row's insert values made ready on any thread, bound later on the
// writer's: a catch-up stores thousands, and their texts are converted on all
// cores while the single writer only binds and steps.
} // namespace

// It offers the same bindText, bindInt and bindDouble as sql::Statement, so the template
// bindContestInsert fills either one and the column order is written down only once. The position
// passed in is ignored: values are kept in the order of the calls, which therefore have to come as
// parameter 1, 2, 3 and so on without gaps.
class PreparedContestRow {
public:
    bool bindText(int, const QString &value)
    {
        // A null text is kept apart from an empty one, so that bindTo can bind NULL for the first
        // and a text of length 0 for the second.
        if (value.isNull())
            m_values.emplace_back(std::monostate());
        else
            m_values.emplace_back(value.toUtf8());
        return true;
    }
    bool bindInt(int, qint64 value)
    {
        m_values.emplace_back(value);
        return true;
    }
    bool bindDouble(int, double value)
    {
        m_values.emplace_back(value);
        return true;
    }
    // The texts stay with this row until the statement has been stepped.
    bool bindTo(sql::Statement &st) const
    {
        // SQLite numbers its parameters from 1, so i is raised before each bind and value 0 of the
        // vector goes to parameter 1.
        int i = 0;
        for (const Value &v : m_values) {
            ++i;
            bool ok = true;
            // The statement gets a pointer into this row and no copy of the text. The row must
            // neither be changed nor destroyed before the step that uses it; saveAllQSOsToLog
            // keeps its rows beyond the whole transaction, saveRunsToLog keeps them as long as
            // their run.
            if (const auto *text = std::get_if<QByteArray>(&v))
                ok = st.bindStaticUtf8(i, text->constData(), int(text->size()));
            else if (const auto *n = std::get_if<qint64>(&v))
                ok = st.bindInt(i, *n);
            else if (const auto *d = std::get_if<double>(&v))
                ok = st.bindDouble(i, *d);
            else
                ok = st.bindNull(i);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    using Value = std::variant<std::monostate, QByteArray, qint64, double>;
    std::vector<Value> m_values;
};

namespace {

using PreparedRow = PreparedContestRow;

// Binds one QSO to a statement or to a PreparedRow, value by value in the order of
// kContestInsertColumns. The chain of && stops at the first value that is too long or cannot be
// bound, which leaves the binder half filled; after false it must not be stepped or stored, and
// the callers drop it.
template <class Binder>
bool bindContestInsert(Binder &st, const C_QsoClass &q, bool ownUploadMarks)
{
    // Counts the values bound so far. Before the ++i of a bind it is also the zero-based position
    // of the column about to be bound, and the log line in fits uses it that way.
    int i = 0;
    // A field longer than any log may hold (from a peer, a file) refuses the row:
    // the log would not be opened again with it.
    auto fits = [&](const QString &stored) {
        if (logbook::fitsField(stored))
            return true;
        // While the callsign is checked, i is still 1, and section 1 of the comma-separated column
        // list is "callsign". Raising i before the check would name the following column. The
        // callsign itself may be the overlong field, so only its first 20 characters are logged.
        qWarning("The field %s of the QSO with %s is longer than %lld bytes",
                 qPrintable(QString::fromLatin1(kContestInsertColumns).section(QLatin1Char(','), i, i)),
                 qPrintable(q.callsign.left(20)), qlonglong(logbook::kMaxFieldLength));
        return false;
    };
    auto text = [&](const QString &v) {
        const QString stored = storedText(v);
        return fits(stored) && st.bindText(++i, stored);
    };
    // For note and station the length check runs on the encoded text, because that is what the
    // file has to hold and percent-encoding can make a text longer.
    auto encoded = [&](const QString &v) {
        const QString stored = storedEncoded(v);
        return fits(stored) && st.bindText(++i, stored);
    };
    auto integer = [&](qint64 v) { return st.bindInt(++i, v); };
    auto real = [&](double v) { return st.bindDouble(++i, v); };
    const QString w = QStringLiteral("W");
    // The time and the locator are bound without the length check: one is a formatted time or the
    // absent marker, the other has 0, 4 or 6 characters. The order here is the insert order, which
    // differs from the file order that fillContestQsoFromRow reads; pm1 to pm3, for example, come
    // before num1rx here and after m3 there.
    return st.bindText(++i, contestStoredDateTime(q.dateTime)) && text(q.callsign) && text(q.band) && real(q.qrg)
           && text(q.mode) && text(q.rstTx) && text(q.rstRx) && text(q.dxcc) && integer(q.adif) && text(q.cq)
           && text(q.itu) && text(q.cnt) && text(q.num1Tx) && text(q.num2Tx) && text(q.num3Tx) && text(q.pm1)
           && text(q.pm2) && text(q.pm3) && text(q.num1Rx) && text(q.num2Rx) && text(q.num3Rx) && integer(q.points1)
           && integer(q.points2) && integer(q.dupe ? 1 : 0) && text(q.m1) && text(q.m2) && text(q.m3)
           && encoded(q.note) && text(q.op) && encoded(q.station) && text(q.iota)
           && text(ownUploadMarks ? q.clublog : w) && text(q.prefix) && real(q.vfoA) && real(q.vfoB)
           && text(ownUploadMarks ? q.lotw : w) && st.bindText(++i, contestStoredLocator(q.locator));
}

// The user's date style and locale, taken once per read on the caller's thread.
struct ContestReadStyle {
    // Making a ContestReadStyle reads the settings, so a read makes one and passes it on. The
    // slices of getAllQsos share a single one, which keeps all rows of that list in the same date
    // style.
    logbook::DateStyle dates =
        logbook::dateStyleForIndex(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    QLocale locale = QLocale::system();
};

// What the full reader prepares once per call (see logbook/RowTexts.h).
struct ContestRowReader {
    // A reader holds working state for one run through one statement. Each slice of a parallel
    // read makes its own in fillContestRows; only the style is shared between the threads.
    explicit ContestRowReader(const ContestReadStyle &style) : display(style.dates, style.locale) {}
    logbook::DisplayTexts display;
    logbook::LocalTimes local;
    logbook::ColumnTexts columns[38];
    // The note and the station name are stored percent-encoded.
    logbook::ColumnTexts note = logbook::ColumnTexts(true);
    logbook::ColumnTexts station = logbook::ColumnTexts(true);

    // Text columns go through the ColumnTexts of their own position, so the column number serves
    // both as array index and as SQLite column and has to stay below 38.
    QString text(const sql::Statement &st, int col) { return columns[col].text(st.handle(), col); }
};

// Parts "599", "12" and "DL" give "599 12 DL"; "599", "12" and an empty third give "599 12";
// "599", an empty second and "DL" give just "599". exchangeAsRead uses this same join, so a text
// built from parts matches the numAllTx or numAllRx of a record read back.
QString contestJoinWords(const QString &a, const QString &b, const QString &c)
{
    // A third word after an empty second one is not shown.
    if (b.isEmpty())
        return a;
    QString s;
    s.reserve(a.size() + 1 + b.size() + (c.isEmpty() ? 0 : 1 + c.size()));
    s += a;
    s += QLatin1Char(' ');
    s += b;
    if (!c.isEmpty()) {
        s += QLatin1Char(' ');
        s += c;
    }
    return s;
}

// Fills a record just made with C_QsoClass() (in place in the result list).
void fillContestQsoFromRow(const sql::Statement &st, ContestRowReader &r, C_QsoClass &q)
{
    // The numbers from here to 37 are positions in the file order of the logbook table, as SELECT
    // * gives them. A query that lists its columns in another order would fill the wrong fields
    // without an error, since only the number of columns is checked.
    q.rowid = st.int64(0);
    // Unique per row: parsed straight from the row's bytes.
    if (sqlite3_column_type(st.handle(), 1) != SQLITE_NULL)
        q.dateTime = reference::dateTimeFromSqlUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 1)),
                                                    sqlite3_column_bytes(st.handle(), 1));
    if (q.dateTime.isValid()) {
        // Only the display texts follow the user's zone and date style.
        const logbook::LocalTimes::WallClock local = r.local.localOf(q.dateTime);
        q.dateString = r.display.dateOf(local.date);
        q.timeString = r.display.hhmmssOf(local.time);
    } else {
        q.dateString = q.timeString = QStringLiteral("??");
    }
    q.callsign = r.text(st, 2);
    q.band = r.text(st, 3);
    q.qrg = st.real(4);
    // The display text is derived from the number just read, so qrg has to be set first.
    q.qrgString = r.display.qrgOf(q.qrg);
    q.mode = r.text(st, 5);
    q.rstTx = r.text(st, 6);
    q.rstRx = r.text(st, 7);
    q.num1Tx = r.text(st, 8);
    q.num2Tx = r.text(st, 9);
    q.num3Tx = r.text(st, 10);
    q.num1Rx = r.text(st, 11);
    q.num2Rx = r.text(st, 12);
    q.num3Rx = r.text(st, 13);
    q.m1 = r.text(st, 14);
    q.m2 = r.text(st, 15);
    q.m3 = r.text(st, 16);
    q.pm1 = r.text(st, 17);
    q.pm2 = r.text(st, 18);
    q.pm3 = r.text(st, 19);
    q.dxcc = r.text(st, 20);
    q.cq = r.text(st, 21);
    q.itu = r.text(st, 22);
    q.cnt = r.text(st, 23);
    // The note and the station at column 34 use the decoding readers, the counterpart of
    // storedEncoded on the writing side. Reading them through r.text would show the percent codes.
    q.note = r.note.text(st.handle(), 24);
    q.locator = r.text(st, 25);
    q.adif = st.int64(26);
    q.prefix = r.text(st, 27);
    q.points1 = st.int64(28);
    q.points2 = st.int64(29);
    q.vfoA = st.real(30);
    q.vfoB = st.real(31);
    q.dupe = st.int64(32) != 0;
    q.op = r.text(st, 33);
    q.station = r.station.text(st.handle(), 34);
    q.clublog = r.text(st, 35);
    q.iota = r.text(st, 36);
    q.lotw = r.text(st, 37);
    // The joined exchanges and the call area are not columns of the file. They are worked out from
    // fields set above and therefore come last.
    q.numAllTx = contestJoinWords(q.num1Tx, q.num2Tx, q.num3Tx);
    q.numAllRx = contestJoinWords(q.num1Rx, q.num2Rx, q.num3Rx);
    q.callArea = C_LogModel::getCallArea(q.callsign);
}

// Runs a counting query whose answer is one integer.
std::optional<qint64> contestCount(C_LogModel &log, const char *statement, const QVariantList &values = {})
{
    return log.countFromQuery(QLatin1String(statement), values);
}

// Whether the texts bound to an "UPDATE logbook SET a=?, b=? ..." fit a field;
// the first that does not is logged by its column.
bool contestValuesFit(const QString &statement, const QVariantList &values)
{
    // Only texts are measured; numbers such as qrg or the id at the end are skipped by their type.
    // The first text that is too long ends the check, so at most one field is logged per call.
    for (qsizetype k = 0; k < values.size(); ++k) {
        const QVariant &v = values.at(k);
        if (v.typeId() != QMetaType::QString || logbook::fitsField(v.toString()))
            continue;
        // The k-th "column=?" of the statement names it.
        QString column;
        // Starts at -1 so that the first assignment with a placeholder gets number 0, like the
        // first value.
        qsizetype n = -1;
        // Assignments with a literal hold no placeholder and are not counted. In updateQSO,
        // clublog='W' and lotw='W' are passed over, so value 23 is matched with "locator=?"
        // although that is the 26th assignment. The last piece, "op=? WHERE id=?", counts once and
        // still names op, because the name is what stands before the first equals sign.
        for (const QString &set : statement.section(QLatin1String(" SET "), 1).split(QLatin1Char(',')))
            if (set.contains(QLatin1Char('?')) && ++n == k)
                column = set.section(QLatin1Char('='), 0, 0).trimmed();
        qWarning("Error while updating logbook: the field %s is longer than %lld bytes", qPrintable(column),
                 qlonglong(logbook::kMaxFieldLength));
        return false;
    }
    return true;
}

// Runs one single-row statement of the update operations with their log lines.
bool contestRowStatement(sql::Connection &db, const QString &statement, const QVariantList &values,
                         const char *timeoutLine, const char *errorLine, bool logStatement)
{
    if (db.exec(statement, values))
        return true;
    // The timeout line comes in addition to the error line below, so a wait that ran out can be
    // told in the log from a statement SQLite rejected.
    if (failedOnBusyFile(db))
        qWarning("%s", timeoutLine);
    logStatementError(errorLine, db);
    if (logStatement)
        qWarning("exe: %s", qPrintable(statement));
    return false;
}

} // namespace

// ----- writing QSOs -----

std::optional<qint64> C_LogModel::saveNewQSOtoLog(C_QsoClass &qso)
{
    // Set before the job and kept in the caller's record even when the insert fails; the call area
    // is not a column, so the row does not depend on it.
    qso.callArea = getCallArea(qso.callsign);
    qint64 id = -1;
    const bool ok = writeJob([&](sql::Connection &db) {
        const BusyAttemptLine attempts("Save QSO try: %lu");
        qso.clublog = QStringLiteral("W");
        const QString statement = contestInsertStatement();
        // The statement is a local of the job, so it is finalised when the job ends and does not
        // stay open on the connection the write queue shares.
        sql::Statement st(db.handle(), statement);
        if (!st.isValid() || !bindContestInsert(st, qso, false)) {
            logStatementError("DB Error while saving a new QSO: %s", db);
            return false;
        }
        const int rc = st.step();
        if (rc != SQLITE_DONE) {
            // SQLite may answer with an extended code whose low byte is the primary one.
            // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, which is SQLITE_BUSY; comparing rc
            // directly would miss it.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                qWarning("saveNewQSOtoLog: Database Timeout");
            qWarning("insertSQL: %s", qPrintable(statement));
            qWarning("DB Error while saving a new QSO: %s", qPrintable(db.errorMessage()));
            qWarning("Database returned: %i", rc);
            return false;
        }
        // Read inside the job, while no other write can run on this connection. After the job has
        // ended, another queued insert could already have changed the last row id.
        id = db.lastInsertRowId();
        return true;
    });
    // The id counts only when the job as a whole succeeded, so a failure after the insert is not
    // reported as a stored row.
    if (!ok)
        return std::nullopt;
    return id;
}

namespace {

// A batch at least as large as the log it goes to is stored faster with the
// log's plain indexes built once after it than kept up row by row. Unique
// indexes stay: they refuse a row of their own. Inside the batch's
// transaction, so a reader sees the indexes throughout; the definitions
// come back, or nothing of the batch is kept.
constexpr qsizetype kBatchForIndexesAfter = 1000;

// Has to run inside the batch's transaction, since only the rollback brings dropped indexes back
// after a failure. An empty list means that nothing was dropped and the batch goes on with the
// indexes in place; nullopt means that a step failed and the batch must be given up.
std::optional<QStringList> setAsidePlainIndexes(sql::Connection &db, qsizetype batch)
{
    QStringList definitions;
    if (batch < kBatchForIndexesAfter)
        return definitions;
    {
        // The batch must be at least as large as the log. 5000 QSOs for a log of 3000 rows drop
        // the indexes; the same 5000 for a log of 80000 rows do not, as building the indexes again
        // would then go over far more rows than were added. When the count cannot be read, the
        // indexes simply stay.
        sql::Statement count(db.handle(), QStringLiteral("SELECT count(*) FROM logbook"));
        if (!count.isValid() || count.step() != SQLITE_ROW || count.int64(0) > batch)
            return definitions;
    }
    QStringList names;
    {
        // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY constraints have a NULL sql
        // and cannot be dropped by name, so they are left out along with the declared unique ones.
        // The sql text is all that is needed to build an index again.
        sql::Statement st(db.handle(), QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                                      "tbl_name = 'logbook' AND sql IS NOT NULL AND sql NOT LIKE "
                                                      "'CREATE UNIQUE%'"));
        if (!st.isValid())
            return std::nullopt;
        while (st.step() == SQLITE_ROW) {
            names << st.text(0);
            definitions << st.text(1);
        }
    }
    // The names are collected first and the query is closed by the end of its block, because
    // SQLite refuses to drop an index while a SELECT on the same connection is still running.
    for (const QString &name : names) {
        // The name comes from the file and cannot be bound as a value. Inside a quoted identifier
        // a double quote is written twice, so an index named a"b is dropped as "a""b".
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(quoted)))
            return std::nullopt;
    }
    return definitions;
}

// The plain indexes set aside for a batch, built again.
bool restorePlainIndexes(sql::Connection &db, const QStringList &definitions)
{
    // Runs after the last row and inside the same transaction. One definition that fails makes the
    // caller answer false, and the rollback then undoes the new rows together with the drops.
    for (const QString &definition : definitions) {
        if (!db.exec(definition)) {
            logStatementError("DB Error while saving new QSOs: %s", db);
            return false;
        }
    }
    return true;
}

// One row of a batch insert, its insert bound (or not): counted as stored or
// failed. False when SQLite gave up the whole transaction (disk full, I/O).
bool storeBatchRow(sql::Connection &db, sql::Statement &insert, bool bound, qsizetype index, SaveReport &report)
{
    // A row that could not be bound is never stepped; it would otherwise be stored with values
    // left over from the row before.
    if (bound && insert.step() == SQLITE_DONE) {
        ++report.stored;
        return true;
    }
    qWarning("DB Error while saving a new QSO: %s", qPrintable(db.errorMessage()));
    report.failed << index;
    // sqlite3_get_autocommit is 0 while a transaction is open. After a refused row it still is, so
    // the answer is true and the batch continues. After an error on which SQLite rolled back by
    // itself it is 1; going on would then store the remaining rows one by one outside any
    // transaction.
    return !sqlite3_get_autocommit(db.handle());
}

// A batch's indexes set aside and its insert prepared; nothing when either fails.
std::optional<QStringList> beginBatchInsert(sql::Connection &db, qsizetype batch, sql::Statement &insert)
{
    // Dropping comes before preparing, and both before the first row. The returned definitions
    // have to be handed to restorePlainIndexes before the transaction ends, or the log would lose
    // its indexes.
    const std::optional<QStringList> indexes = setAsidePlainIndexes(db, batch);
    if (!indexes) {
        logStatementError("DB Error while saving new QSOs: %s", db);
        return std::nullopt;
    }
    insert = sql::Statement(db.handle(), contestInsertStatement());
    if (!insert.isValid()) {
        logStatementError("DB Error while saving a new QSO: %s", db);
        return std::nullopt;
    }
    return indexes;
}

} // namespace

SaveReport C_LogModel::saveAllQSOsToLog(C_QsoList &qsos)
{
    SaveReport report;
    // Besides setting the call area, this loop over a non-const list detaches it. The slices below
    // use qsos[i] from several threads and then find the list unshared, so none of them sets off a
    // copy.
    for (C_QsoClass &q : qsos)
        q.callArea = getCallArea(q.callsign);
    // Many rows: their values made ready side by side first (a row that
    // cannot be stored has none).
    std::vector<std::optional<PreparedRow>> prepared;
    if (qsos.size() >= 1024) {
        // Every row gets its slot before the slices start, and each slice writes only to the slots
        // of its own range. The vector is not resized while they run, so no lock is needed.
        prepared.resize(size_t(qsos.size()));
        platform::inSlices(qsos.size(), 256, [&](qsizetype first, qsizetype last) {
            for (qsizetype i = first; i < last; ++i) {
                PreparedRow row;
                // When a field is too long the slot stays empty and the half-filled row is
                // dropped. The position then turns up as failed in the write loop, so the order
                // and numbering of the list are kept.
                if (bindContestInsert(row, qsos[i], true))
                    prepared[size_t(i)] = std::move(row);
            }
        });
    }
    // One transaction; a row that fails is logged and the next follows.
    const bool ran = inTransaction([&] {
        // The outer call opens the transaction; this one runs inline on its connection and is
        // there to get at that connection. Its answer is passed on, so false here rolls the
        // transaction back.
        return writeJob([&](sql::Connection &db) {
            sql::Statement st;
            const std::optional<QStringList> indexes = beginBatchInsert(db, qsos.size(), st);
            if (!indexes)
                return false;
            for (qsizetype i = 0; i < qsos.size(); ++i) {
                // SQLite does not accept new values on a statement that has been stepped until it
                // is reset. A reset keeps the old values, which does no harm because every row
                // binds all 37 before it is stepped.
                st.reset();
                // Below 1024 QSOs the vector is empty and the values are bound directly from the
                // record. From 1024 on, an empty slot counts as not bound.
                const bool bound = prepared.empty() ? bindContestInsert(st, qsos[i], true)
                                                    : prepared[size_t(i)] && prepared[size_t(i)]->bindTo(st);
                if (!storeBatchRow(db, st, bound, i, report))
                    return false;
            }
            return restorePlainIndexes(db, *indexes);
        });
    });
    // The report may already count stored rows from before the stop. It is replaced as a whole,
    // since none of them is in the file any more.
    if (!ran)
        reportNothingStored(report, qsos.size());  // rolled back
    return report;
}

// Shared between the making threads and the one that calls next. The settings at the top are
// written before the threads start and only read afterwards; done and taken are guarded by lock,
// while nextToMake and stop are atomic and used without it.
struct C_QsoRuns::Shared {
    Make make;
    qsizetype runLength = 512;
    qsizetype runs = 0;
    std::atomic<qsizetype> nextToMake{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable made;
    // One slot per run, empty until that run is made. An engaged slot with an empty vector is a
    // finished run in which make left out every QSO, which is not the same as a run still being
    // made.
    std::vector<std::optional<std::vector<ReadyContestQso>>> done;  // by run
    qsizetype taken = 0;
    std::vector<std::thread> threads;
};

C_QsoRuns::C_QsoRuns(qsizetype count, Make make, qsizetype runLength)
    : m_count(std::max<qsizetype>(0, count)), m_shared(std::make_unique<Shared>())
{
    Shared &s = *m_shared;
    s.make = std::move(make);
    s.runLength = std::max<qsizetype>(1, runLength);
    // Rounds up so that a shorter last run is counted: 1300 QSOs at 512 each give (1300 + 511) /
    // 512 = 3 runs, of 512, 512 and 276. A count of 0 gives no runs and no threads, and next
    // answers nothing at once.
    s.runs = (m_count + s.runLength - 1) / s.runLength;
    s.done.resize(size_t(s.runs));
    // Every core makes runs; the writer mostly waits for them.
    const qsizetype threads = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), s.runs);
    // The threads come last in the constructor because they use the settings and slots above as
    // soon as they start.
    for (qsizetype t = 0; t < threads; ++t)
        s.threads.emplace_back([this] { work(); });
}

C_QsoRuns::~C_QsoRuns()
{
    // A thread looks at stop only between runs, so the joins below can take as long as the runs
    // being made at that moment. The make function and whatever it refers to must stay valid until
    // then.
    m_shared->stop = true;
    for (std::thread &t : m_shared->threads)
        t.join();
}

void C_QsoRuns::work()
{
    Shared &s = *m_shared;
    for (;;) {
        // Each thread draws the next run number atomically, so no run is made twice and a slow run
        // holds up only the thread that makes it. Every thread draws one number beyond the last
        // run and ends on it.
        const qsizetype run = s.nextToMake.fetch_add(1);
        if (run >= s.runs || s.stop)
            return;
        std::vector<ReadyContestQso> out;
        const qsizetype first = run * s.runLength, last = std::min(m_count, first + s.runLength);
        out.reserve(size_t(last - first));
        for (qsizetype i = first; i < last; ++i) {
            std::optional<C_QsoClass> q = s.make(i);
            // A QSO that is left out takes no place, so the run gets shorter and a position in it
            // need not be first plus that position.
            if (!q)
                continue;
            q->callArea = C_LogModel::getCallArea(q->callsign);
            auto row = std::make_shared<PreparedRow>();
            // The row is made with the record's own upload marks, as in saveAllQSOsToLog. A QSO
            // that does not fit is still passed on, with a null row, so that take sees it and it
            // is counted as failed if chosen.
            const bool ready = bindContestInsert(*row, *q, true);
            // Moving the record away leaves the row intact, because the row holds its texts as
            // UTF-8 bytes of its own.
            out.push_back({std::move(*q), ready ? std::move(row) : nullptr});
        }
        {
            std::lock_guard g(s.lock);
            // The run is made without the lock, which is held only for this move, so the threads
            // hinder neither each other nor the writer while they work.
            s.done[size_t(run)] = std::move(out);
        }
        s.made.notify_all();
    }
}

std::optional<std::vector<ReadyContestQso>> C_QsoRuns::next()
{
    Shared &s = *m_shared;
    std::unique_lock g(s.lock);
    if (s.taken >= s.runs)
        return std::nullopt;
    // Waits for one particular run. If run 1 is finished before run 0, the wake-up finds slot 0
    // still empty and the wait goes on, which keeps the runs in order whichever thread is faster.
    s.made.wait(g, [&] { return s.done[size_t(s.taken)].has_value(); });
    std::optional<std::vector<ReadyContestQso>> out = std::move(s.done[size_t(s.taken)]);
    // A moved-from optional still holds a value, so the slot is emptied explicitly.
    s.done[size_t(s.taken)].reset();
    ++s.taken;
    return out;
}

SaveReport C_LogModel::saveRunsToLog(C_QsoRuns &runs, const RunChoice &take, C_QsoList &stored, bool *choiceFailed)
{
    SaveReport report;
    stored.clear();
    if (choiceFailed)
        *choiceFailed = false;
    // Counts the chosen QSOs over all runs and gives each its position for the report. With 10
    // chosen so far, a run of three with the choice true, false, true gets positions 10 and 11.
    qsizetype chosen = 0;
    const bool ran = inTransaction([&] {
        return writeJob([&](sql::Connection &db) {
            sql::Statement st;
            // The number of QSOs announced decides about the indexes, since how many make delivers
            // and take chooses is not known yet.
            const std::optional<QStringList> indexes = beginBatchInsert(db, runs.count(), st);
            if (!indexes)
                return false;
            while (std::optional<std::vector<ReadyContestQso>> run = runs.next()) {
                // take runs on the write job's thread before any row of this run is inserted, so a
                // look at the log from inside it sees the rows of the earlier runs but none of its
                // own.
                const std::optional<std::vector<bool>> wanted = take(*run);
                // A choice of another length cannot be matched with the run and is handled like a
                // refused one. choiceFailed lets the caller tell this from a failed write, which
                // leaves it false.
                if (!wanted || wanted->size() != run->size()) {
                    if (choiceFailed)
                        *choiceFailed = true;
                    return false;
                }
                for (size_t k = 0; k < run->size(); ++k) {
                    if (!(*wanted)[k])
                        continue;
                    const qsizetype i = chosen++;
                    const ReadyContestQso &r = (*run)[k];
                    st.reset();
                    const qsizetype failedBefore = report.failed.size();
                    // The bound texts belong to the run and are freed with it, while the statement
                    // lives on. It must therefore not be stepped again before the next row has
                    // bound all its values, which is why a QSO without a row skips the step.
                    if (!storeBatchRow(db, st, r.row && r.row->bindTo(st), i, report))
                        return false;
                    // storeBatchRow also answers true for a row that was refused, so only the
                    // length of the failed list tells whether this one was stored. The record is
                    // moved out after its row has been stepped and is not needed again.
                    if (report.failed.size() == failedBefore)
                        stored.append(std::move((*run)[k].qso));
                }
            }
            return restorePlainIndexes(db, *indexes);
        });
    });
    if (!ran) {
        stored.clear();
        // Only the QSOs chosen up to the stop are listed as failed, positions 0 to chosen - 1;
        // runs that were not taken any more have no positions.
        reportNothingStored(report, chosen);  // rolled back
    }
    return report;
}

bool C_LogModel::updateQSO(C_QsoClass &qso)
{
    qso.callArea = getCallArea(qso.callsign);
    return writeJob([&](sql::Connection &db) {
        const BusyAttemptLine attempts("Update QSO try: %lu");
        // An IOTA reference such as "EU-005" has 6 characters; anything shorter is treated as
        // incomplete and cleared. This changes the caller's record as well, so that it agrees with
        // the row.
        if (qso.iota.size() < 6)
            qso.iota = QLatin1String("");
        const QString statement = QStringLiteral(
            "UPDATE logbook SET datetime=?, callsign=?, band=?, qrg=?, mode=?, rsttx=?, rstrx=?, dxcc=?, dxccadif=?, "
            "cq=?, itu=?, cnt=?, num1tx=?, num2tx=?, num3tx=?, num1rx=?, num2rx=?, num3rx=?, pm1=?, pm2=?, pm3=?, "
            "iota=?, prefix=?, clublog='W', lotw='W', locator=?, op=? WHERE id=?");
        // The values follow the placeholders of the statement one by one, with the id last for the
        // WHERE. Here num1rx to num3rx come before pm1 to pm3, the other way round than in the
        // insert, so the list cannot be copied from there.
        const QVariantList values = {contestStoredDateTime(qso.dateTime), storedText(qso.callsign), storedText(qso.band),
                                     qso.qrg, storedText(qso.mode), storedText(qso.rstTx), storedText(qso.rstRx),
                                     storedText(qso.dxcc), qso.adif, storedText(qso.cq), storedText(qso.itu),
                                     storedText(qso.cnt), storedText(qso.num1Tx), storedText(qso.num2Tx),
                                     storedText(qso.num3Tx), storedText(qso.num1Rx), storedText(qso.num2Rx),
                                     storedText(qso.num3Rx), storedText(qso.pm1), storedText(qso.pm2),
                                     storedText(qso.pm3), storedText(qso.iota), storedText(qso.prefix),
                                     contestStoredLocator(qso.locator), storedText(qso.op), qso.rowid};
        if (!contestValuesFit(statement, values))
            return false;
        if (!contestRowStatement(db, statement, values, "updateQSO: Database Timeout",
                                 "Error while updating logbook: %s", false))
            return false;
        // An UPDATE whose id matches no row succeeds in SQLite with 0 changes. Without this check,
        // an edit of a QSO deleted in the meantime would look saved.
        if (db.changes() != 1) {
            qWarning("Error while updating logbook: no QSO with id %lld", qlonglong(qso.rowid));
            return false;
        }
        return true;
    });
}

bool C_LogModel::deleteQSOs(const C_QsoList &qsos)
{
    bool all = true;
    const bool ran = writeJob([&](sql::Connection &db) {
        const BusyAttemptLine attempts("Delete try: %lu");
        // The statement stands before "&& all" so that it runs for every QSO. The other way round,
        // the first failure would skip all later deletions. An id without a row is no failure
        // here, as the QSO is gone either way.
        for (const C_QsoClass &q : qsos)
            all = contestRowStatement(db, QStringLiteral("DELETE FROM logbook WHERE id=?"), {q.rowid},
                                      "deleteQSOs: Database Timeout", "Error Deleting QSO: %s", false)
                  && all;
        return all;
    });
    return ran && all;
}

namespace {

// One column of one row, the column name checked against the fixed list.
bool contestUpdateColumn(C_LogModel &log, const QString &column, qint64 row, const QVariant &value)
{
    // A column name cannot be bound and is put into the statement text below, so only names from
    // the fixed list get that far. The id is refused because it identifies the row, and history
    // and callers refer to it.
    if (column == QLatin1String("id") || !C_LogModel::logbookColumns().contains(column)) {
        qWarning("Error while updating field in logbook: %s is not a column", qPrintable(column));
        // The refusal returns before any write job is started. Inside a surrounding transaction
        // nothing would notice it, so the job is marked as failed by hand; the same goes for a
        // text that is too long.
        markJobFailed();
        return false;
    }
    if (value.typeId() == QMetaType::QString && !logbook::fitsField(value.toString())) {
        qWarning("Error while updating field in logbook: the field %s is longer than %lld bytes", qPrintable(column),
                 qlonglong(logbook::kMaxFieldLength));
        markJobFailed();
        return false;
    }
    return log.writeJob([&](sql::Connection &db) {
        const BusyAttemptLine attempts("Update field try: %lu");
        if (!contestRowStatement(db, QStringLiteral("UPDATE logbook SET %1=? WHERE id=?").arg(column), {value, row},
                                 "updateLogbookField: Database Timeout", "Error while updating field in logbook: %s",
                                 true))
            return false;
        if (db.changes() != 1) {
            qWarning("Error while updating field in logbook: no QSO with id %lld", qlonglong(row));
            return false;
        }
        return true;
    });
}

} // namespace

bool C_LogModel::updateLogbookField(const QString &column, qint64 row, const QString &value)
{
    // These two columns are decoded when read (see fillContestQsoFromRow), so a plain text stored
    // here could come back changed if it holds a percent sign.
    const bool encodedColumn = column == QLatin1String("note") || column == QLatin1String("stn");
    return contestUpdateColumn(*this, column, row, encodedColumn ? storedEncoded(value) : storedText(value));
}

bool C_LogModel::updateLogbookField(const QString &column, qint64 row, qint64 value)
{
    return contestUpdateColumn(*this, column, row, value);
}

bool C_LogModel::setClublogUploadOkay(const C_QsoList &qsos)
{
    return inTransaction([&] {
        return writeJob([&](sql::Connection &db) {
            for (const C_QsoClass &q : qsos)
                if (!db.exec(QStringLiteral("UPDATE logbook SET clublog='X' WHERE id=?"), {q.rowid})) {
                    logStatementError("Error while marking Club Log uploads: %s", db);
                    return false;
                }
            return true;
        });
    });
}

// ----- history -----

namespace {

// History rows, queued; the time is taken once when the change is queued.
// Inside a transaction they are written at once and belong to it, so that
// they stand or fall with the change they record.
void queueContestHistoryRow(C_LogModel &log, const QString &when, const QList<QPair<QByteArray, QByteArray>> &rows,
                            bool deletion)
{
    // Everything is captured by value: when the job is only queued, it runs after the caller and
    // its lists may be gone. For the same reason the store itself is not captured.
    auto write = [when, rows, deletion](sql::Connection &db) {
        bool ok = true;
        for (const auto &[before, after] : rows) {
            sql::Statement st;
            if (!st.prepare(db.handle(), QStringLiteral("INSERT INTO history (datetime, qso1, qso2) VALUES (?, ?, ?)"))) {
                qWarning(deletion ? "Error %i saving deleted qso: %s" : "Error %i saving updated qso: %s",
                         st.prepareResult(), qPrintable(db.errorMessage()));
                // If the statement does not prepare, for example because the log has no history
                // table, it would fail for the other rows too, so the job ends. A single row that
                // fails at the step below is logged and the next one follows.
                return false;
            }
            st.bindText(1, when);
            st.bindBlob(2, before);
            // A deletion passes a null QByteArray as the second archive, which is stored as NULL
            // and so marks the row as a deletion.
            if (after.isNull())
                st.bindNull(3);
            else
                st.bindBlob(3, after);
            if (st.step() != SQLITE_DONE) {
                qWarning(deletion ? "Error saving deleted qso: %s" : "Error saving updated qso: %s",
                         qPrintable(db.errorMessage()));
                ok = false;
            }
        }
        return ok;
    };
    // Inside a transaction, the job runs inline on the same connection, and a failure also undoes
    // the change that the history row belongs to.
    if (insideContestJob())
        log.writeJob(write);
    else
        log.writeJobAsync(std::move(write));
}

} // namespace

void C_LogModel::saveDeletedQsos(const C_QsoList &qsos)
{
    // Taken once, so all QSOs deleted together carry the same time, even if the queue gets to them
    // later.
    const QString when = reference::sqlDateTimeUtc(QDateTime::currentDateTimeUtc());
    QList<QPair<QByteArray, QByteArray>> rows;
    for (const C_QsoClass &q : qsos) {
        QString error;
        const QByteArray data = q.archivedData(&error);
        // A QSO that cannot be archived is logged and left out; the others still get their history
        // rows.
        if (data.isEmpty()) {
            qWarning("Error: %s", qPrintable(error));
            continue;
        }
        rows.append({data, QByteArray()});
    }
    if (!rows.isEmpty())
        queueContestHistoryRow(*this, when, rows, true);
}

void C_LogModel::saveOldQso(const C_QsoClass &oldQso, const C_QsoClass &newQso)
{
    const QString when = reference::sqlDateTimeUtc(QDateTime::currentDateTimeUtc());
    QString error;
    const QByteArray before = oldQso.archivedData(&error);
    // The second archive is made only when the first succeeded, so that error still holds the
    // message of the one that failed. Without both archives no history row is written.
    const QByteArray after = before.isEmpty() ? QByteArray() : newQso.archivedData(&error);
    if (before.isEmpty() || after.isEmpty()) {
        qWarning("Error: %s", qPrintable(error));
        return;
    }
    queueContestHistoryRow(*this, when, {{before, after}}, false);
}

bool C_LogModel::addHistoryTable()
{
    return writeJob([](sql::Connection &db) {
        // There is no IF NOT EXISTS, so on a log that already has the table this fails and answers
        // false.
        if (db.exec(QStringLiteral("CREATE TABLE history (datetime Timestamp,qso1 BLOB,qso2 BLOB)")))
            return true;
        qWarning("Error adding history table: %s", qPrintable(db.errorMessage()));
        return false;
    });
}

std::optional<QList<HistoryRow>> C_LogModel::getAllFromHistory(const QString &statement, const QVariantList &values)
{
    QList<HistoryRow> rows;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(
            db, statement, values,
            [&](const sql::Statement &st) {
                // The query has to give the time, the first and the second archive in this order;
                // a query with fewer than three columns fails as a whole.
                rows.append({columnText(st, 0), st.blob(1), st.blob(2)});
                return true;
            },
            3);
    });
    if (!ok)
        return std::nullopt;
    return rows;
}

// ----- reading QSOs -----

namespace {

// Reads whole rows; `expected` rows are made room for at once (a list of
// 100k records is about 100 MB, and growing it step by step touches twice that).
bool readContestRows(sql::Connection &db, const QString &statement, const QVariantList &values, qsizetype expected,
                     C_QsoList &out, const ContestReadStyle &style = ContestReadStyle())
{
    ContestRowReader reader(style);
    // The number is only a hint for the memory. With 0 or a wrong number the list still takes
    // every row the query gives.
    platform::reserveLarge(out, expected);
    return eachContestRow(
        db, statement, values,
        [&](const sql::Statement &st) {
            fillContestQsoFromRow(st, reader, platform::emplaceLarge(out));
            return true;
        },
        38);
}

// Fills count records made with C_QsoClass() in place; false unless the
// statement gives exactly that many rows.
bool fillContestRows(sql::Connection &db, const QString &statement, const QVariantList &values, C_QsoClass *into,
                     qint64 count, const ContestReadStyle &style)
{
    ContestRowReader reader(style);
    qint64 filled = 0;
    const bool ok = eachContestRow(
        db, statement, values,
        [&](const sql::Statement &st) {
            // A row beyond count must not be written, as the next slice's records begin there.
            // Setting filled to count + 1 stops the reading and makes the comparison at the end
            // fail; too few rows fail it as well.
            if (filled == count) {
                filled = count + 1;
                return false;
            }
            fillContestQsoFromRow(st, reader, into[filled++]);
            return true;
        },
        38);
    return ok && filled == count;
}

} // namespace

namespace {

// A slice of a whole-log read on one core takes at least this many rows.
constexpr qint64 kRowsPerReadSlice = 10000;

} // namespace

std::optional<C_QsoList> C_LogModel::getAllQsos()
{
    // A long log is read in slices of ids side by side, every slice in the
    // same committed state, straight into its place in the one list: first
    // each slice counts its rows (and has the system give the list's pages),
    // then the records are made and each slice fills its own.
    qint64 rows = 0, low = 0, high = -1;
    // The first function given to readSideBySide sets n, rows, low and high, and the second uses
    // them through from and to, so the ranges are not valid before the first has run.
    qsizetype n = 0;
    C_QsoList out;
    const ContestReadStyle style;
    // Cuts the ids from low to high into n ranges without gap or overlap: ids 1 to 40000 in 4
    // slices start at 1, 10001, 20001 and 30001. The 128-bit product is needed because ids may
    // span nearly the whole 64-bit range, and the span times i would then overflow.
    auto from = [&](qsizetype i) { return low + qint64((__int128(high) - low + 1) * i / n); };
    auto to = [&](qsizetype i) { return i + 1 == n ? high : from(i + 1) - 1; };
    const std::optional<bool> sliced = readSideBySide(
        [&](sql::Connection &db) -> qsizetype {
            sql::Statement st(db.handle(), QStringLiteral("SELECT count(*), min(id), max(id) FROM logbook"));
            // On an empty table min and max are NULL. Answering 0 slices then leads to the read on
            // one connection below, which gives an empty list.
            if (!st.isValid() || st.step() != SQLITE_ROW || sqlite3_column_type(st.handle(), 1) != SQLITE_INTEGER
                || sqlite3_column_type(st.handle(), 2) != SQLITE_INTEGER)
                return 0;
            rows = st.int64(0);
            low = st.int64(1);
            high = st.int64(2);
            // 35000 rows give at most 3 slices and 15000 rows give 1. Fewer than two slices make
            // readSideBySide answer nothing, so a short log is read on one connection.
            n = std::min<qint64>(QThread::idealThreadCount(), rows / kRowsPerReadSlice);
            return n;
        },
        [&](const SideBySide &each) {
            std::vector<qint64> counts(size_t(n), 0);
            platform::reserveLarge(out, qsizetype(rows));
            auto *storage = reinterpret_cast<char *>(out.data());
            const std::size_t bytes = std::size_t(out.capacity()) * sizeof(C_QsoClass);
            // The count comes before the read because ranges of equal width seldom hold equally
            // many rows once QSOs have been deleted, and a slice must know where its records
            // begin.
            const bool counted = each([&](qsizetype i, sql::Connection &db) {
                platform::populatePages(storage + bytes * std::size_t(i) / std::size_t(n), bytes / std::size_t(n));
                sql::Statement st(db.handle(), QStringLiteral("SELECT count(*) FROM logbook WHERE id >= ? AND id <= ?"));
                if (!st.isValid() || !st.bindAll({from(i), to(i)}) || st.step() != SQLITE_ROW)
                    return false;
                counts[size_t(i)] = st.int64(0);
                return true;
            });
            // Ids that are not all whole numbers fall outside the slices:
            // such a file is read as one.
            if (!counted || std::accumulate(counts.begin(), counts.end(), qint64(0)) != rows)
                return false;
            // Makes all records on this thread before the slices fill them. The data pointer is
            // taken once afterwards, as calling the non-const data() from the slices would touch
            // the shared list.
            out.resize(qsizetype(rows));
            C_QsoClass *records = out.data();
            std::vector<qint64> starts(size_t(n), 0);
            // Each slice begins where the ones before it end: counts of 10000, 4000 and 9000 give
            // starts of 0, 10000 and 14000. With rising ranges and ORDER BY id inside each, the
            // list is in the same order as the single query below gives.
            for (size_t i = 1; i < size_t(n); ++i)
                starts[i] = starts[i - 1] + counts[i - 1];
            return each([&](qsizetype i, sql::Connection &db) {
                return fillContestRows(db, QStringLiteral("SELECT * FROM logbook WHERE id >= ? AND id <= ? ORDER BY id"),
                                       {from(i), to(i)}, records + starts[size_t(i)], counts[size_t(i)], style);
            });
        });
    // Both no answer and false lead on to the plain read, so a failed parallel read costs time but
    // no result.
    if (sliced && *sliced)
        return out;
    // The list may hold records that were only partly filled, so it is started afresh.
    out = C_QsoList();
    const bool ok = readJob([&](sql::Connection &db) {
        sql::Statement count(db.handle(), QStringLiteral("SELECT count(*) FROM logbook"));
        const qsizetype rows = count.isValid() && count.step() == SQLITE_ROW ? qsizetype(count.int64(0)) : 0;
        // Closes the counting query before the long read begins; only its number is needed from
        // here on.
        count.finalize();
        return readContestRows(db, QStringLiteral("SELECT * FROM logbook ORDER BY id"), {}, rows, out);
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<C_QsoList> C_LogModel::getQSOsFromQueryString(const QString &statement, const QVariantList &values)
{
    C_QsoList out;
    if (!readJob([&](sql::Connection &db) { return readContestRows(db, statement, values, 0, out); }))
        return std::nullopt;
    return out;
}

// Many fields of these records stay at their defaults, among them the reports, the note and the
// locator. They must not be handed to updateQSO, which would write such defaults over the stored
// values.
std::optional<C_QsoList> C_LogModel::readRatingRows(const QString &whereAndOrder, const QVariantList &values)
{
    const QString statement =
        QStringLiteral("SELECT id, datetime, callsign, band, mode, num1rx, num1tx, num2rx, num2tx, dupe, p1, p2, "
                       "pm1, pm2, pm3, m1, m2, m3, dxccadif, cnt FROM logbook ") + whereAndOrder;
    C_QsoList out;
    logbook::ColumnTexts columns[20];
    const bool ok = readJob([&](sql::Connection &db) {
        // The whole log (a recount) gets its room at once, counted in the
        // same read: growing a list of 100k records moves and faults it in again and again.
        if (!whereAndOrder.trimmed().startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive)) {
            // With a condition the number of rows is unknown, and room for the whole log could be
            // far too much, so only a query without WHERE is counted. An ORDER BY alone still
            // selects every row.
            sql::Statement count(db.handle(), QStringLiteral("SELECT count(*) FROM logbook"));
            if (count.isValid() && count.step() == SQLITE_ROW)
                platform::reserveLarge(out, qsizetype(count.int64(0)));
        }
        return eachContestRow(
            db, statement, values,
            [&](const sql::Statement &st) {
                sqlite3_stmt *h = st.handle();
                // Texts as the general query's cells read: NULL and "(null)"
                // are empty, a real or bytes read as their QVariant text.
                auto text = [&](int col) {
                    const int type = sqlite3_column_type(h, col);
                    if (type == SQLITE_FLOAT || type == SQLITE_BLOB) {
                        const QString t = contestColumnValue(st, col).toString();
                        return t == kAbsentText ? logbook::ColumnTexts::emptyText() : t;
                    }
                    return columns[col].text(h, col);
                };
                // An integer cell is read directly. Others go through the general cell value, so
                // the text "12" gives 12 and NULL gives 0.
                auto number = [&](int col) {
                    return sqlite3_column_type(h, col) == SQLITE_INTEGER ? sqlite3_column_int64(h, col)
                                                                         : contestColumnValue(st, col).toLongLong();
                };
                C_QsoClass &q = platform::emplaceLarge(out);
                q.rowid = number(0);
                if (sqlite3_column_type(h, 1) != SQLITE_NULL)
                    q.dateTime = reference::dateTimeFromSqlUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(h, 1)), sqlite3_column_bytes(h, 1));
                q.callsign = text(2);
                q.band = text(3);
                q.mode = text(4);
                q.num1Rx = text(5);
                q.num1Tx = text(6);
                q.num2Rx = text(7);
                q.num2Tx = text(8);
                q.dupe = number(9) != 0;
                q.points1 = number(10);
                q.points2 = number(11);
                q.pm1 = text(12);
                q.pm2 = text(13);
                q.pm3 = text(14);
                q.m1 = text(15);
                q.m2 = text(16);
                q.m3 = text(17);
                // A gate that looks at the worked station's entity or continent
                // judges the walked rows as it judged them live.
                q.adif = number(18);
                q.cnt = text(19);
                return true;
            },
            20);
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<C_QsoList> C_LogModel::readReduced(const QString &statement, const QVariantList &values,
                                                 const QList<ReducedColumn> &texts, int dupeColumn)
{
    // Works out how many columns the query must give: band at 0, mode at 1 and dupe at 2 make 3.
    // The default dupeColumn of -1 adds none, and the field then keeps its default.
    int columns = dupeColumn + 1;
    for (const ReducedColumn &c : texts)
        columns = std::max(columns, c.position + 1);
    C_QsoList out;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(
            db, statement, values,
            [&](const sql::Statement &st) {
                C_QsoClass q;
                for (const ReducedColumn &c : texts)
                    q.*c.field = columnText(st, c.position);
                if (dupeColumn >= 0)
                    q.dupe = st.int64(dupeColumn) != 0;
                out.append(q);
                return true;
            },
            columns);
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<C_QsoList> C_LogModel::getQSOsMainDataFromQueryString(const QString &q, const QVariantList &v)
{
    return readReduced(q, v, {{0, &C_QsoClass::band}, {1, &C_QsoClass::mode}}, 2);
}

// ----- counts, sums, lookups -----

std::optional<qint64> C_LogModel::numberOfTotalQSOsWithCallsign(const QString &call)
{
    return contestCount(*this, "SELECT count(*) FROM logbook WHERE callsign=?", {call});
}

std::optional<qint64> C_LogModel::numberOfDupeQSOsWithCallsign(const QString &call)
{
    return contestCount(*this, "SELECT count(*) FROM logbook WHERE callsign=? AND dupe=1", {call});
}

// sum() over an empty table is NULL; ifnull makes it 0. The same holds for the second sum.
std::optional<qint64> C_LogModel::countPoints_1() { return contestCount(*this, "SELECT ifnull(sum(p1), 0) FROM logbook"); }

std::optional<qint64> C_LogModel::countPoints_2() { return contestCount(*this, "SELECT ifnull(sum(p2), 0) FROM logbook"); }

std::optional<bool> C_LogModel::isNewDxccInLog(qint64 adif)
{
    const auto n = contestCount(*this, "SELECT count(*) FROM logbook WHERE dxccadif=?", {adif});
    // A failed count is passed on as no answer. Treating it as 0 would report every entity as new.
    if (!n)
        return std::nullopt;
    return *n == 0;
}

std::optional<bool> C_LogModel::isNewDxccInLog(qint64 adif, const QString &band)
{
    const auto n = contestCount(*this, "SELECT count(*) FROM logbook WHERE dxccadif=? AND band=?", {adif, band});
    if (!n)
        return std::nullopt;
    return *n == 0;
}

qint64 C_LogModel::getCallArea(const QString &call)
{
    // Starts at the second character so that a leading digit is not taken: "DL1ABC" gives 1 and
    // "9A5K" gives 5. A call such as "JA0XYZ" gives a real 0, which looks the same as no digit
    // found.
    for (qsizetype i = 1; i < call.size(); ++i) {
        const QChar c = call.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
    }
    return 0;
}

QString C_LogModel::workedBeforeGrid(const C_QsoList &qsos)
{
    if (qsos.isEmpty())
        return QLatin1String("");
    // Bands 1 to 12 (160 m ... 70 cm), three mode classes each; 60 m apart.
    QString grid = QStringLiteral("... ... ... ... ... ... ... ... ... ... ... ...");
    // 60 m is kept in a group of its own until the end, because inserting it earlier would shift
    // the positions worked out from the band number.
    QString group60 = QStringLiteral("... ");
    for (const C_QsoClass &q : qsos) {
        const qint64 band = common::MyCommonFucs::band2xBand(q.band);
        const qint64 mode = common::MyCommonFucs::mode2xMode(q.mode);
        // A mode without a class would give a position one too low and mark the wrong place, so
        // such a QSO is skipped. Dupes are not skipped; they mark their band like any other QSO.
        if (mode < 1)
            continue;
        // Each band takes four characters, three marks and a space: band 3 with mode 2 marks
        // position 2 * 4 + 1 = 9. A band number that is neither 1 to 12 nor 20 leaves no mark.
        if (band >= 1 && band <= 12)
            grid[int((band - 1) * 4 + (mode - 1))] = QLatin1Char('X');
        else if (band == 20)
            group60[int(mode - 1)] = QLatin1Char('X');
    }
    // Puts the 60 m group behind the first two bands. The 47 characters of the grid and the 4 of
    // the group make the 51 of the result, and the mark at position 9 ends up at 13.
    return grid.left(8) + group60 + grid.mid(8);
}

std::optional<QString> C_LogModel::makeStationInfoString(const QString &call)
{
    const auto rows = getQSOsMainDataFromQueryString(QStringLiteral("SELECT band, mode, dupe FROM logbook WHERE callsign=?"),
                                                     {call});
    if (!rows)
        return std::nullopt;
    return workedBeforeGrid(*rows);
}

void C_LogModel::makeDxInfoString(const QString &prefix)
{
    // The pointer, its life token and the path are copied here, because this store may be gone by
    // the time the worker runs.
    ContestLogDelegate *delegate = m_delegate;
    std::weak_ptr<void> alive = m_delegateAlive;
    const QString path = m_path;
    if (path.isEmpty()) {
        qWarning("Failed to open contest log: Nix da");
        return;
    }
    contestGridQueue().async([delegate, alive, path, prefix] {
        // The worker makes a store of its own from the path and so does not touch the caller's
        // object from another thread.
        C_LogModel log(path);
        const auto rows = log.getQSOsMainDataFromQueryString(
            QStringLiteral("SELECT band, mode, dupe FROM logbook WHERE dxcc=?"), {prefix});
        if (!rows)
            return;  // logged; the window keeps what it shows
        const QString grid = workedBeforeGrid(*rows);
        platform::runOnMain([delegate, alive, grid] {
            // Checked on the main thread directly before the call, not on the worker, where the
            // delegate could still go away between the check and the call. Until a delegate is set
            // the token is empty and counts as expired, so nothing is called.
            if (!alive.expired())
                delegate->newDxInfoString(grid);
        });
    });
}

QString C_LogModel::exchangeAsRead(const QString &part1, const QString &part2, const QString &part3)
{
    return contestJoinWords(part1, part2, part3);
}

} // namespace tvk::contest
