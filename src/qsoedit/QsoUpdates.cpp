/*
 * Turns the difference between two QSO records into update statements on the logbook table. One
 * column list drives the comparison, the stored form of each value and the name check in apply, so
 * they agree on what a column is. saveEditedQso runs the whole chain: changedColumns, rowUpdateOf,
 * apply, then the DX information and the notifications; a synced log gets both whole records
 * through LogModel instead. Values reach apply in stored form already and are not encoded there
 * again.
 */
#include "qsoedit/QsoUpdates.h"

#include <QDebug>
#include <QHash>

#include <sqlite3.h>

#include <functional>

#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/PercentCoding.h"
#include "logbook/SqliteDb.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"

namespace tvk::qsoedit {

namespace {

// Stands in the file for a missing text. A null QString is stored as this, while an empty but
// non-null one is not.
const QString kNull = QStringLiteral("(null)");

// Decides how a column is compared and stored: the two text forms as strings, Real as a double and
// Integer as a 64-bit number.
enum class Form { Plain, Encoded, Real, Integer };

// get hands out the record's raw member; the form is applied later by stored, so comparisons can
// work on the unencoded value.
struct ColumnDef {
    const char *column;
    Form form;
    std::function<QVariant(const QsoClass &)> get;
};

// Wraps a pointer to member so that members of different types share one getter type. The QVariant
// keeps the member's own type until the form converts it.
template <class M> std::function<QVariant(const QsoClass &)> field(M QsoClass::*m)
{
    return [m](const QsoClass &q) { return QVariant::fromValue(q.*m); };
}

const QList<ColumnDef> &columnDefs()
{
    // The order here is also the order in which changedColumns lists its changes, and so the order
    // in the set clause. Column and member names are not always alike: arrlcredit is read from
    // colorCode, dxccadif from adif and datetime from sqlDateTime.
    static const QList<ColumnDef> defs = {
        {"date", Form::Plain, field(&QsoClass::dateString)},
        {"time", Form::Plain, field(&QsoClass::timeString)},
        {"callsign", Form::Plain, field(&QsoClass::callsign)},
        {"band", Form::Plain, field(&QsoClass::band)},
        {"qrg", Form::Real, field(&QsoClass::qrg)},
        {"mode", Form::Plain, field(&QsoClass::mode)},
        {"rsttx", Form::Plain, field(&QsoClass::rsttx)},
        {"rstrx", Form::Plain, field(&QsoClass::rstrx)},
        {"qsl", Form::Plain, field(&QsoClass::qsl)},
        {"lotwqsl", Form::Plain, field(&QsoClass::lotwqsl)},
        {"eqsl", Form::Plain, field(&QsoClass::eqsl)},
        {"dxcc", Form::Plain, field(&QsoClass::dxcc)},
        {"cq", Form::Plain, field(&QsoClass::cq)},
        {"itu", Form::Plain, field(&QsoClass::itu)},
        {"cnt", Form::Plain, field(&QsoClass::cnt)},
        {"state", Form::Plain, field(&QsoClass::state)},
        {"note", Form::Encoded, field(&QsoClass::note)},
        {"locator", Form::Plain, field(&QsoClass::locator)},
        {"manager", Form::Encoded, field(&QsoClass::manager)},
        {"qslindate", Form::Plain, field(&QsoClass::qslInDate)},
        {"qsloutdate", Form::Plain, field(&QsoClass::qslOutDate)},
        {"datetime", Form::Plain, field(&QsoClass::sqlDateTime)},
        {"iota", Form::Plain, field(&QsoClass::iota)},
        {"satname", Form::Plain, field(&QsoClass::satName)},
        {"satmode", Form::Plain, field(&QsoClass::satMode)},
        {"satrxband", Form::Plain, field(&QsoClass::satRxBand)},
        {"power", Form::Plain, field(&QsoClass::power)},
        {"dxccadif", Form::Integer, field(&QsoClass::adif)},
        {"name", Form::Encoded, field(&QsoClass::name)},
        {"qth", Form::Encoded, field(&QsoClass::qth)},
        {"prefix", Form::Plain, field(&QsoClass::prefix)},
        {"county", Form::Encoded, field(&QsoClass::county)},
        {"clublog", Form::Plain, field(&QsoClass::clublog)},
        {"arrlcredit", Form::Integer, field(&QsoClass::colorCode)},
        {"user_1", Form::Encoded, field(&QsoClass::user_1)},
        {"user_2", Form::Encoded, field(&QsoClass::user_2)},
        {"user_3", Form::Encoded, field(&QsoClass::user_3)},
        {"user_4", Form::Encoded, field(&QsoClass::user_4)},
        {"credits", Form::Plain, field(&QsoClass::credits)},
        {"iotacredits", Form::Plain, field(&QsoClass::iotaCredits)},
    };
    return defs;
}

const ColumnDef *findDef(const QString &column)
{
    // Maps a name to its position in the list. The list never changes once built, so positions and
    // the pointers handed out stay valid. The match is exact, including upper and lower case.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < columnDefs().size(); ++i)
            h.insert(QLatin1String(columnDefs()[i].column), i);
        return h;
    }();
    const auto it = index.constFind(column);
    return it == index.constEnd() ? nullptr : &columnDefs()[*it];
}

// Null and empty part ways here: a null note is stored as "(null)", unencoded, while any other
// note goes through percentEncode.
QVariant stored(const ColumnDef &d, const QsoClass &q)
{
    const QVariant v = d.get(q);
    switch (d.form) {
    case Form::Real: return v.toDouble();
    case Form::Integer: return v.toLongLong();
    case Form::Plain: {
        const QString s = v.toString();
        return s.isNull() ? kNull : s;
    }
    case Form::Encoded: {
        const QString s = v.toString();
        return s.isNull() ? kNull : logbook::percentEncode(s);
    }
    }
    return {};
}

// These three columns describe one moment and must not drift apart, so changedColumns writes them
// together or leaves them all alone.
bool isDateColumn(const char *c)
{
    return qstrcmp(c, "date") == 0 || qstrcmp(c, "time") == 0 || qstrcmp(c, "datetime") == 0;
}

} // namespace

RowUpdate rowUpdateOf(const QsoClass &was, const QList<ColumnValue> &values)
{
    // Filling the two was fields makes them valid variants, which is what apply looks at to tie
    // the update to this QSO. An update built without them is matched by id alone.
    RowUpdate u{was.rowid, values};
    // As read: no value (NULL or "(null)") reads as an empty text.
    u.wasCallsign = was.callsign.isNull() ? QStringLiteral("") : was.callsign;
    u.wasDateTime = was.sqlDateTime.isNull() ? QStringLiteral("") : was.sqlDateTime;
    return u;
}

namespace QsoUpdates {

QVariant storedValue(const QString &column, const QsoClass &q)
{
    const ColumnDef *d = findDef(column);
    // An unknown column gives an invalid QVariant, which differs from a known column without a
    // value: that one gives "(null)".
    return d ? stored(*d, q) : QVariant();
}

QList<ColumnValue> changedColumns(const QsoClass &before, const QsoClass &after)
{
    QList<ColumnValue> out;
    // sqlDateTime alone decides for all three date columns; a difference in dateString or
    // timeString by itself is not written.
    const bool timeChanged = before.sqlDateTime != after.sqlDateTime;
    for (const auto &d : columnDefs()) {
        if (isDateColumn(d.column)) {
            if (timeChanged)
                out.append({QLatin1String(d.column), stored(d, after)});
            continue;
        }
        // Compared before encoding. A note going from "" to null counts as unchanged, while "" to
        // "73" is a change and is appended in its encoded form.
        const QVariant a = d.get(before);
        const QVariant b = d.get(after);
        bool same = false;
        switch (d.form) {
        case Form::Real: same = a.toDouble() == b.toDouble(); break;
        case Form::Integer: same = a.toLongLong() == b.toLongLong(); break;
        default: {
            // Read records carry "" where the file has no value; that is no change.
            const QString sa = a.toString(), sb = b.toString();
            same = sa == sb || (sa.isEmpty() && sb.isEmpty());
        }
        }
        if (!same)
            out.append({QLatin1String(d.column), stored(d, after)});
    }
    return out;
}

// Names and lengths of all updates are checked before the write job starts, so a bad value in the
// last update fails without a single statement having run. Inside the job each update becomes one
// statement, and the first one that fails ends the transaction.
bool apply(LogModel &log, const QList<RowUpdate> &updates, QString *error)
{
    QString message;
    for (const auto &u : updates)
        for (const auto &cv : u.values) {
            // The column name becomes part of the SQL text further down, as names cannot be bound
            // like values. Only names from the column list may therefore get past this point.
            if (!findDef(cv.column)) {
                if (error)
                    *error = QStringLiteral("Unknown logbook column %1").arg(cv.column);
                return false;
            }
            // The values are in the file's form already (encoded where the column is).
            if (cv.value.typeId() == QMetaType::QString && !logbook::fitsField(cv.value.toString())) {
                qWarning("Error while updating logbook: the field %s is longer than %lld bytes",
                         qPrintable(cv.column), qlonglong(logbook::kMaxFieldLength));
                if (error) {
                    *error = logbook::overlongFieldReason(cv.column);
                    (*error)[0] = error->at(0).toUpper();
                }
                return false;
            }
        }
    // Both committed and message are filled in by reference from inside the job and read right
    // after it, so the job has to be finished when writeJob returns. committed stays false if the
    // job never ran.
    bool committed = false;
    const bool ran = log.writeJob([&](logbook::sql::Connection &db) {
        committed = logbook::sql::inTransaction(db, [&] {
            for (const auto &u : updates) {
                // Nothing to change: a row tied to a QSO is still checked to hold it.
                if (u.values.isEmpty() && !u.wasCallsign.isValid())
                    continue;
                QStringList sets;
                QVariantList values;
                // Assigning id to itself alters nothing but gives a valid statement that still
                // counts the row, so the check on changes() works for an update without values.
                if (u.values.isEmpty())
                    sets.append(QStringLiteral("id=id"));
                for (const auto &cv : u.values) {
                    sets.append(cv.column + QStringLiteral("=?"));
                    values.append(cv.value);
                }
                // The values must be bound in the order of the question marks: set values, id,
                // then call and time. Changes to band and mode on a tied update give "set
                // band=?,mode=? where id=? and ..." with five values: band, mode, rowid, call,
                // time.
                values.append(u.rowid);
                QString where = QStringLiteral("id=?");
                // The SQL folds both NULL and "(null)" into an empty text, matching what
                // rowUpdateOf supplies. A row whose callsign is NULL is thus found with an empty
                // wasCallsign, where a plain comparison with NULL would never match.
                if (u.wasCallsign.isValid()) {
                    where += QStringLiteral(" and ifnull(nullif(callsign,'(null)'),'')=?"
                                            " and ifnull(nullif(datetime,'(null)'),'')=?");
                    values.append(u.wasCallsign);
                    values.append(u.wasDateTime);
                }
                const QString statement =
                    QStringLiteral("update logbook set %1 where %2").arg(sets.join(QLatin1Char(',')), where);
                if (!db.exec(statement, values)) {
                    message = db.errorMessage();
                    qWarning("Error while updating logbook: %s", qPrintable(message));
                    return false;
                }
                // SQLite counts a matched row even if its values stay the same, so 0 means that
                // the row is gone or no longer holds this call and time. Statements run in list
                // order: a second tied update of the same row is checked against what the first
                // one wrote.
                if (db.changes() != 1) {
                    message = u.wasCallsign.isValid()
                                  ? QStringLiteral("The QSO with %1 at %2 is no longer in the logbook "
                                                   "(deleted, or its call or time changed since it was read)")
                                        .arg(u.wasCallsign.toString(), u.wasDateTime.toString())
                                  : QStringLiteral("The QSO (row %1) is no longer in the logbook").arg(u.rowid);
                    qWarning("%s", qPrintable(message));
                    return false;
                }
            }
            return true;
        });
        // Covers a failure outside the statements, such as at the commit, where nothing has set a
        // message yet. It has to be fetched here, while the connection is still at hand.
        if (!committed && message.isEmpty())
            message = db.errorMessage();
    });
    if (!ran && message.isEmpty())
        message = QStringLiteral("The logbook could not be opened for writing");
    if (!committed && error)
        *error = message.isEmpty() ? QStringLiteral("The change could not be stored") : message;
    return committed;
}

bool saveEditedQso(LogModel &log, const QsoClass &before, const QsoClass &after, QString *error)
{
    // The synced log does its own storing from both records. This path returns before the DX
    // refresh and the two notifications below.
    if (log.isSyncLog()) {
        if (!log.updateQSO(before, after)) {
            // The fallback text also makes sure there is a first character to turn into upper
            // case.
            if (error) {
                *error = log.lastSaveFailure().isEmpty() ? QStringLiteral("The synced logbook refused the change")
                                                         : log.lastSaveFailure();
                (*error)[0] = error->at(0).toUpper();
            }
            return false;
        }
        return true;
    }
    const QList<ColumnValue> changes = changedColumns(before, after);
    if (changes.isEmpty())
        return true;  // nothing to store, nothing to tell
    if (!apply(log, {rowUpdateOf(before, changes)}, error))
        return false;
    // Runs only after the change is stored. Both records are passed because an edited call can
    // move the QSO from one entity to another, and then the information of both is out of date.
    updateDxInfoString(log, before);
    updateDxInfoString(log, after);
    postOnMain(notif::LogDataChanged);
    // Receivers get a list of two: the old record first, the new one second.
    postOnMain(notif::TcpInfoQsoChanged, QVariant::fromValue(QsoList{before, after}));
    return true;
}

void editedQsoForClublog(LogModel &log, const QsoClass &from, const QsoClass &to, bool tryToUpload)
{
    log.editedQsoForClublogFrom(from, to, tryToUpload);
}

void uploadClublogQueueNow(LogModel &log)
{
    if (!log.useRealTimeForClublog())
        return;
    // There may be no uploader; the request is then dropped without a message.
    if (auto up = logbook::LogAnswerServices::clubLogUploader())
        up->tryToUploadData();
}

void updateQsosForClublog(LogModel &log, const QsoList &qsos) { log.updateQsosForClublog(qsos); }

void updateDxInfoString(LogModel &log, const QsoClass &qso)
{
    // The same upkeep the store itself uses after its own writes (the synced
    // store keeps its entity texts with every write).
    if (!log.isSyncLog())
        log.updateDxInfoStringFromExtern(qso);
}

// Off the main thread the lambda holds copies of name and object, because the caller's references
// may be gone by the time it runs.
void postOnMain(const QString &name, const QVariant &object)
{
    if (platform::isMainThread())
        platform::NotificationCenter::defaultCenter().post(name, object);
    else
        platform::runOnMain([name, object] { platform::NotificationCenter::defaultCenter().post(name, object); });
}

} // namespace QsoUpdates

} // namespace tvk::qsoedit
