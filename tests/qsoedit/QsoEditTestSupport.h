#pragma once
// Helpers of the QSO edit and search tests: a logbook file with stored QSOs
// and a raw view of its rows for byte-for-byte comparisons.
#include <QString>
#include <QStringList>

#include <memory>

#include "../logbook/LogbookTestSupport.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/QsoClass.h"

namespace tvk::test {

struct StoredLogbook {
    explicit StoredLogbook(const logbook::QsoList &qsos);
    TempLogbook file;
    std::unique_ptr<logbook::LogModel> log;
    // The stored QSOs as the logbook reads them, in row order.
    logbook::QsoList read() const;
};

// Club Log records as short marks ("del:CALL;" and "up:CALL;"), so tests can
// read what the logbook queued.
struct MarkingClubLogWriter : logbook::ClubLogRecordWriter {
    QString makeOneClublogRecord(const logbook::QsoClass &q) override { return QStringLiteral("up:%1;").arg(q.callsign); }
    QString makeOneClublogRecordToDelete(const logbook::QsoClass &q, const QString &) override
    {
        return QStringLiteral("del:%1;").arg(q.callsign);
    }
};
// Installs the writer and turns real-time upload on for the logbook; undone on destruction.
struct ClubLogRealTime {
    explicit ClubLogRealTime(logbook::LogModel &log);
    ~ClubLogRealTime();
    logbook::LogModel &log;
    // What was queued since the last call.
    QString takeQueued();
    QString seen;
};

// Every row of the logbook table as text: quote() of each column, "|"-joined.
QStringList rawRows(const QString &path);
// Column name -> quote()d value of one row.
QMap<QString, QString> rawRow(const QString &path, qint64 rowid);

} // namespace tvk::test
