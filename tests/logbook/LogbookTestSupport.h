#pragma once
// Shared helpers of the logbook tests: throw-away logbook files, a QSO with
// every field set, and recording fakes of the services above the store.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookServices.h"
#include "logbook/QsoClass.h"

namespace tvk::test {

// A new logbook in a temporary folder (outside Documents unless asked).
struct TempLogbook {
    explicit TempLogbook(bool inDocuments = false, const QString &name = QStringLiteral("test.tavl"));
    ~TempLogbook();
    QString path;
    std::unique_ptr<QTemporaryDir> dir;
};

// A QSO whose every stored field has a distinct value.
logbook::QsoClass fullQso(const QString &call = QStringLiteral("DL1ABC"), int n = 0);

// Runs SQL on a file directly (setting up fixtures, checking results).
bool execSql(const QString &path, const QString &sql);

// Writes that fail on purpose. A file's own triggers never run on the
// program's connections (and a file that has any is refused), so a test
// that needs a row refused makes temporary triggers instead: each statement
// ("CREATE TEMP TRIGGER ... ON main.logbook ...") is run on every connection
// the process opens while the object lives; where it does not fit (another
// database) it is left out. Connections opened before keep none.
class TempTriggers {
public:
    explicit TempTriggers(const QStringList &statements);
    ~TempTriggers();
    TempTriggers(const TempTriggers &) = delete;
    TempTriggers &operator=(const TempTriggers &) = delete;
};
QString querySingle(const QString &path, const QString &sql);
QStringList columnNames(const QString &path, const QString &table);
// SQL that makes `table` again with the same column names in the same order,
// `computed` declared GENERATED ALWAYS AS (`expression`).
QString remakeWithComputedColumn(const QString &table, const QStringList &columns, const QString &computed,
                                 const QString &expression);

// Club Log records as short marks ("del:CALL;" and "up:CALL;"), so tests can
// read what the logbook queued.
struct MarkingClubLogWriter : logbook::ClubLogRecordWriter {
    QString makeOneClublogRecord(const logbook::QsoClass &q) override { return QStringLiteral("up:%1;").arg(q.callsign); }
    QString makeOneClublogRecordToDelete(const logbook::QsoClass &q, const QString &) override
    {
        return QStringLiteral("del:%1;").arg(q.callsign);
    }
};

// Installs the marking writer while it lives; take() answers the marks the
// logbook's own Club Log queue gained since the last take.
struct ClubLogMarks {
    ClubLogMarks();
    ~ClubLogMarks();
    QStringList take(logbook::LogModel &log);
    QString seen;
};

// Records notifications of the given names in order ("Name" or "Name:n").
struct NotificationRecorder : QObject {
    explicit NotificationRecorder(const QStringList &names);
    ~NotificationRecorder() override;
    std::mutex lock;
    QStringList seen;
    QList<logbook::QsoList> lists;
};

} // namespace tvk::test
