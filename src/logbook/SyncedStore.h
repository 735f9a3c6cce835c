#pragma once
// The synced logbook on this computer: a SQLite file in the program's data
// folder with the logbook file's own tables, a UUID on every QSO and media
// row, a key-value table for the logbook's settings and, per change, the
// clock stamp and origin a change journal needs to replay it elsewhere.
//
// Readers go through LogModel's query code against this file; writes come
// here (through SyncedLogBackend) so that each one is one transaction, its
// changes are stamped and handed to the installed ChangeSink after commit.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "logbook/LogbookServices.h"
#include "logbook/Media.h"
#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook {

// One changed row as a journal carries it.
struct SyncedChange {
    enum class Kind { Qso, Media, Setting, Purge };
    Kind kind = Kind::Qso;
    QString key;     // QSO or media UUID (no braces), or the setting's name
    qint64 hlc = 0;  // hybrid logical clock: milliseconds << 16 | counter
    QString origin;  // the computer that made the change
    bool deleted = false;
    // Of a QSO edit: {"fields": the values it set, "was": each field's stamp
    // before it}. Empty: the row as it stands now.
    QByteArray fields;
    bool operator==(const SyncedChange &o) const = default;
};

// Receives every committed change of the synced logbook, in commit order, on
// the logbook's write queue. The journal between computers implements it.
class ChangeSink {
public:
    virtual ~ChangeSink() = default;
    virtual void changesCommitted(const QList<SyncedChange> &changes) { Q_UNUSED(changes) }
    // With the store's write connection, for a sink that reads the changed
    // rows. False keeps the changes in the outbox for the next commit.
    virtual bool changesCommitted(sql::Connection &db, const QList<SyncedChange> &changes)
    {
        Q_UNUSED(db)
        changesCommitted(changes);
        return true;
    }
};

// A condition on the logbook table with its bound values.
struct SyncedPredicate {
    QString text;
    QVariantList args;
};

class MyCoreData : public SyncedLogBackend, public SyncedMediaBackend, public std::enable_shared_from_this<MyCoreData> {
public:
    // Opens the store at path, creating it when it does not exist yet.
    explicit MyCoreData(const QString &storePath);
    ~MyCoreData() override;

    // "SyncedLogbook.sqlite" in the program's data folder (null when there is none).
    static QString defaultStorePath();

    QString storePath() const override { return m_path; }
    bool usesWal() const override { return m_wal; }
    // Why the store cannot be used (empty when it can).
    QString openError() const { return m_openError; }
    // This computer's name in change stamps.
    QString origin() const { return m_origin; }

    void setChangeSink(std::shared_ptr<ChangeSink> sink);
    // Changes are handed to the sink by a job of their own after each commit,
    // so a save does not wait for the journal; this waits for that job (and
    // every write queued before it).
    static void waitForQueuedWrites();

    // ----- between computers -----
    // The store's tables as a new store is made with them (an in-memory copy
    // for tests and fuzzing).
    static QString storeSchema(const QString &origin);
    // Settings each computer keeps for itself: never carried, never purged.
    static bool isPerComputerSetting(const QString &key);
    // Removes every QSO, media record, setting and tombstone stamped at or
    // before hlc and remembers the purge; the entities of removed QSOs are
    // added. The computer that purges and every computer that replays the
    // purge go by this one rule.
    static bool purgeRowsUpTo(sql::Connection &db, qint64 hlc, std::map<qint64, QString> &entities);
    // The changes committed but not yet handed to the sink, in order.
    static QList<SyncedChange> undeliveredChanges(sql::Connection &db);
    // Runs fn on the logbook's write queue with a write connection of the
    // store, outside any transaction (upkeep of the journal's own file).
    bool maintain(const std::function<void(sql::Connection &)> &fn);
    // Other computers' changes: fn runs in one transaction with recording
    // off; afterwards the DX info of the entities it names is rebuilt and, if
    // it changed anything, the log table is told (no own-write pause).
    bool replayBatch(const std::function<bool(sql::Connection &, std::map<qint64, QString> &entities, bool &changed)> &fn);
    // The triggers that stamp, record and check each new QSO. A writer whose
    // rows carry their UUID and stamp and whose changes are recorded another
    // way sets them aside for a large batch and puts them back, from their own
    // text, in the same transaction.
    static bool setAsideQsoInsertTriggers(sql::Connection &db, QStringList *texts);
    static bool putBackTriggers(sql::Connection &db, const QStringList &texts);
    // Puts every QSO, media record and setting into the outbox again, as for
    // a journal that starts afresh.
    static bool queueEverythingForJournal(sql::Connection &db);
    // Journals are read from their start again (another folder); sequence
    // numbers already applied are skipped.
    bool forgetJournalPositions();
    // Empties the synced logbook here and, through the journal, everywhere.
    bool purgeAll();
    // A new name for this computer in change stamps (a copied home folder).
    bool changeOrigin(const QString &origin);
    // Runs fn on a read connection of the store.
    bool readStore(const std::function<void(sql::Connection &)> &fn) { return read(fn); }

    // ----- fetch core -----
    // limit < 1: all; sortedBy: an "order by" list of logbook columns, or empty.
    QsoList getQsFromPredicate(const SyncedPredicate &p, const QString &sortedBy, int limit);
    QsoList getQsosFromPredicate(const SyncedPredicate &p) { return getQsFromPredicate(p, QString(), 0); }
    // Counts without loading rows; an empty predicate counts every QSO.
    qint64 numberOfQsForPredicate(const SyncedPredicate &p = {});
    std::optional<QsoClass> getCQfromUuid(const QUuid &uuid);
    // One second either way of date, both ends included.
    static SyncedPredicate dateTimePredicate(const QDateTime &date);
    static QString testForNull(const QString &text);

    // ----- no-refresh flag -----
    void resetTimerNoLogRefresh();
    // True until 2.0 s after the last own write.
    bool doNotRefreshLogTable() const override;
    void syncError(const QString &what, const QString &error);
    // The last failed save's message (empty after a successful one).
    QString lastSyncError() const;

    // QSOs of a logbook file, each with a new UUID, except those already here
    // (same call, band and mode within a second); the entities' DX info is
    // rebuilt. The number stored (-1 when the save failed) and skipped.
    int importQsos(QsoList &qsos, int *skipped);
    // Media records of a logbook file, stored in one transaction.
    bool saveAllData(const QList<MediaDataSet> &records);

    // ----- SyncedLogBackend -----
    bool saveNewQSOtoLog(QsoClass &qso) override;
    void saveAllQSOsToLog(QsoList &qsos, bool useRtForCl) override;
    bool deleteQSOs(const QsoList &qsos) override;
    bool deleteN1mmQso(const QString &call, const QString &sqlDateTime) override;
    bool updateQSO(const QsoClass &oldQso, const QsoClass &newQso) override;
    void updateQsoRecord(const QsoClass &record, const QsoClass &newQso) override;
    void updateLogbookField(const QString &column, const QsoClass &qso, const QString &value) override;
    QString readSetting(const QString &name) override;
    void writeSetting(const QString &name, const QString &value) override;
    QList<FormerCallsign> getExCallsigns() override;
    void saveExCalls(const QList<FormerCallsign> &calls) override;
    void writeCommitted(sql::Connection &db) override;
    QList<SyncedChange> pendingChangesForTesting();

    // ----- SyncedMediaBackend -----
    bool saveData(const QByteArray &data, const QString &mime, const QString &name, const QString &call) override;
    QList<MediaDataSet> getAllMedia() override;
    std::optional<QByteArray> getMediaDataForUuid(const QUuid &uuid) override;
    void deleteMediaWithId(const QUuid &uuid) override;
    QList<MediaDataSet> getAllDataWithData() override;

    // Tests: the clock of the no-refresh flag (milliseconds), and the DX info
    // upkeep that runs after a write (entity number, prefix text).
    void setClockForTesting(std::function<qint64()> msNow) { m_msNow = std::move(msNow); }
    void setDxUpkeepForTesting(std::function<void(sql::Connection &, qint64, const QString &)> fn);
    // Runs on every write connection of the store once it is open (a full disk, say).
    void setWriteConnectionHookForTesting(std::function<void(sql::Connection &)> fn) { m_writeHook = std::move(fn); }

private:
    bool openStore();
    // One transaction on the write queue; after its commit the changes are
    // queued for the sink and `after` runs on the same connection (DX info upkeep).
    bool write(const char *failureLine, const std::function<bool(sql::Connection &)> &fn,
               const std::function<void(sql::Connection &)> &after = {});
    bool read(const std::function<void(sql::Connection &)> &fn);
    bool insertQsoList(const QsoList &qsos, const std::function<void(sql::Connection &)> &after);
    // Tells the window of new changes, and queues their hand-over.
    void changesCommitted(sql::Connection &db);
    void scheduleDelivery();
    void deliverChanges(sql::Connection &db);
    // On the write queue: fn with a write connection, under the write gate.
    bool onWriteConnection(const std::function<void(sql::Connection &)> &fn);
    qint64 nowMs() const;
    qint64 nextHlc(sql::Connection &db);
    void upkeep(sql::Connection &db, const QList<QPair<qint64, QString>> &entities);

    QString m_path;
    QString m_origin;
    QString m_openError;
    bool m_wal = true;
    std::function<qint64()> m_msNow;
    std::atomic<qint64> m_noRefreshUntil{0};
    std::atomic<qint64> m_lastSeenChange{-1};
    std::atomic<bool> m_deliveryQueued{false};
    mutable std::mutex m_lock;
    std::shared_ptr<ChangeSink> m_sink;
    QString m_lastError;
    std::function<void(sql::Connection &, qint64, const QString &)> m_dxUpkeep;  // tests; none: the logbook's own
    std::function<void(sql::Connection &)> m_writeHook;
};

} // namespace tvk::logbook
