#pragma once
// Writes edits of stored QSOs. An edit touches only the columns whose value
// changed, so every other byte of the row stays as it was, and all rows of
// one save go into one transaction: either every change is stored or none.
// The logbook's own text encoding ("(null)" for no value, percent-encoding
// of the free-text columns) is applied here, in one place.
#include <QList>
#include <QString>
#include <QVariant>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::qsoedit {

using logbook::LogModel;
using logbook::QsoClass;
using logbook::QsoList;

struct ColumnValue {
    QString column;
    QVariant value;  // as stored
    bool operator==(const ColumnValue &o) const = default;
};

struct RowUpdate {
    qint64 rowid = 0;
    QList<ColumnValue> values;
    // The call and time of the QSO as it was read, when given: the row must
    // still hold them. The logbook hands the id of a deleted last QSO to the
    // next one logged, so the id alone may name another QSO by now.
    QVariant wasCallsign;
    QVariant wasDateTime;
};
// An update of that QSO's row, tied to its call and time as read.
RowUpdate rowUpdateOf(const QsoClass &was, const QList<ColumnValue> &values);

namespace QsoUpdates {

// The stored form of a column's value taken from the record.
QVariant storedValue(const QString &column, const QsoClass &q);
// Columns whose value differs between the two records, in stored form.
// The date columns go together, and only when the QSO's time changed.
QList<ColumnValue> changedColumns(const QsoClass &before, const QsoClass &after);

// Every update in one transaction; false (with the database's message) and
// nothing written when any statement fails or a row is gone. An update tied
// to a QSO's call and time but with no values only checks that its row is there.
bool apply(LogModel &log, const QList<RowUpdate> &updates, QString *error = nullptr);

// Rewrites one edited QSO (only what changed), refreshes the DX information of
// the old and new entity and posts "LogDataChanged" and "TcpInfoQsoChanged"
// (old, new). False with a message when nothing could be stored.
bool saveEditedQso(LogModel &log, const QsoClass &before, const QsoClass &after, QString *error = nullptr);

// Club Log real-time queue of the logbook (does nothing unless it is on):
// a deletion of the old record followed by an upload of the new one.
void editedQsoForClublog(LogModel &log, const QsoClass &from, const QsoClass &to, bool tryToUpload);
// Asks the Club Log client to send the queue now.
void uploadClublogQueueNow(LogModel &log);
// An upload record per QSO.
void updateQsosForClublog(LogModel &log, const QsoList &qsos);
// Recomputes the stored DX information of the QSO's entity.
void updateDxInfoString(LogModel &log, const QsoClass &qso);

// Posts on the main thread (in place when already there).
void postOnMain(const QString &name, const QVariant &object = QVariant());

} // namespace QsoUpdates

} // namespace tvk::qsoedit
