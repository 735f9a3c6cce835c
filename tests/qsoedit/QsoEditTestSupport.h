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

// Installs the marking writer (LogbookTestSupport.h) and turns real-time upload on for the logbook; undone on destruction.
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
