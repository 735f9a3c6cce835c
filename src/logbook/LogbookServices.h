#pragma once
// What the logbook store needs from parts of the program that sit above it.
// Each is a small interface the higher part implements and installs at
// start-up; without one installed the step is skipped. Tests install fakes.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook {

class LogModel;

// The own former call signs of a logbook with the days they were used.
struct FormerCallsign {
    QString callsign;
    QDateTime start;  // start of the first day
    QDateTime end;    // start of the last day
    bool operator==(const FormerCallsign &o) const = default;
};

// The synced logbook. LogModel hands every operation that has a synced form
// to it while the synced logbook is in use. Results as the file store gives
// them, except where a comment says otherwise.
class SyncedLogBackend {
public:
    virtual ~SyncedLogBackend() = default;
    // The store's database, which LogModel reads with its own queries (the
    // logbook file's tables); empty when the store cannot be used.
    virtual QString storePath() const = 0;
    virtual bool usesWal() const = 0;
    // After every write job LogModel runs on the store (on the write queue).
    virtual void writeCommitted(sql::Connection &db) = 0;
    // True while the store's own writes should not reload the log table.
    virtual bool doNotRefreshLogTable() const { return false; }
    // The QSO carries its new UUID; false when it was not stored.
    virtual bool saveNewQSOtoLog(QsoClass &qso) = 0;
    // Applies the list letter rule; stored QSOs carry a UUID afterwards.
    virtual void saveAllQSOsToLog(QsoList &qsos, bool useRtForCl) = 0;
    virtual bool deleteQSOs(const QsoList &qsos) = 0;
    // Call exact, time within one second either way.
    virtual bool deleteN1mmQso(const QString &call, const QString &sqlDateTime) = 0;
    virtual bool updateQSO(const QsoClass &oldQso, const QsoClass &newQso) = 0;
    virtual void updateQsoRecord(const QsoClass &record, const QsoClass &newQso) = 0;
    virtual void updateLogbookField(const QString &column, const QsoClass &qso, const QString &value) = 0;
    // Settings of the synced logbook (its key-value store).
    virtual QString readSetting(const QString &name) = 0;
    virtual void writeSetting(const QString &name, const QString &value) = 0;
    virtual QList<FormerCallsign> getExCallsigns() = 0;
    virtual void saveExCalls(const QList<FormerCallsign> &calls) = 0;
};

// The installed services (process-wide).
namespace LogbookServices {
void setSyncedBackend(std::shared_ptr<SyncedLogBackend> backend);
// The synced back-end is made when it is first asked for (opening its store
// writes to the disk): maker runs once, on the thread that asks first.
void setSyncedBackendMaker(std::function<std::shared_ptr<SyncedLogBackend>()> maker);
std::shared_ptr<SyncedLogBackend> syncedBackend();
} // namespace LogbookServices

} // namespace tvk::logbook
