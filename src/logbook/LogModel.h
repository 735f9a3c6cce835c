#pragma once
// The way into the open logbook. Every window or service makes its own
// LogModel; all of them share one read queue, one write queue and one gate
// (see DbGate.h). Each operation opens and closes its own connection. While
// the synced logbook is in use, operations with a synced form go to the
// installed SyncedLogBackend instead of the file.
//
// The logbook layer shows no alerts: failures go to the system log and come
// back as empty results (no rows, empty text, 0, false, -1).
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "logbook/LogbookServices.h"
#include "logbook/QsoClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::platform {
class SerialQueue;
class ConcurrentQueue;
} // namespace tvk::platform

namespace tvk::logbook {

class DbGate;

class LogModel : public QObject {
public:
    // The logbook named by the settings ("LogFileUrlStringSecured", "UseSyncedLogbook").
    LogModel();
    // A given logbook file (tools, benchmarks, tests); it stays the open file.
    explicit LogModel(const QString &logFilePath);
    ~LogModel() override;

    // ----- access (life cycle, connections) -----
    void loadPrefs();
    bool isSyncLog() const { return m_isSyncLog; }
    QString logFilePath() const { return m_path; }
    bool usesWal() const { return m_wal; }
    // Why the last loadPrefs left no usable file (empty when it did).
    QString openError() const { return m_openError; }

    // A read connection (admitted by the gate) or a closed one; pair with closeReadDb.
    sql::Connection openDB();
    void closeReadDb(sql::Connection &db);
    // A write connection; only inside a job on the write queue; pair with closeWriteDb.
    sql::Connection openDBforWrite();
    void closeWriteDb(sql::Connection &db);

    // Runs fn as a read job on the caller's thread; false when no connection could be had.
    bool readJob(const std::function<void(sql::Connection &)> &fn);
    // Runs fn as a write job on the shared write queue and waits for it.
    bool writeJob(const std::function<void(sql::Connection &)> &fn);
    // Posts fn as a write job and returns at once.
    void writeJobAsync(std::function<void(sql::Connection &)> fn);

    void clublogPrefsChanged();
    bool useRealTimeForClublog() const { return m_useRealTimeForClublog; }
    QString myCallForClublog() const { return m_myCallForClublog; }

    // Shared state, visible for diagnostics and tests.
    static DbGate &gate();
    static platform::SerialQueue &writeQueue();
    static platform::ConcurrentQueue &readQueue();

    // ----- reading -----
    // The statement must deliver the logbook's columns in table order.
    QsoList getQSOsFromQueryString(const QString &statement, const QVariantList &values = {});
    // The SQLite message for a statement that does not run, else a null text.
    QString checkQuerySyntax(const QString &statement);
    // One statement on a write connection, posted to the write queue.
    void executeString(const QString &statement, const QVariantList &values = {});

    // ----- saving, changing, deleting -----
    // File: the new row id, or -1. Synced: 0, or -1.
    qint64 saveNewQSOtoLog(QsoClass &qso);
    // Stores the list in one transaction. Answers how many QSOs were stored;
    // only those are queued for Club Log and passed to the station network.
    int saveAllQSOsToLog(QsoList &qsos, bool sendToLan);
    bool deleteQSOs(const QsoList &qsos);
    bool deleteN1mmQso(const QString &call, const QString &sqlDateTime);
    bool updateQSO(const QsoClass &oldQso, const QsoClass &newQso);
    bool updateQsoRecord(const QsoClass &record, const QsoClass &newQso);
    // column must be one of the logbook's own column names.
    bool updateLogbookField(const QString &column, const QsoClass &qso, const QString &value);

    // ----- logbook settings -----
    QString readPrefsForEntry(const QString &entry);
    bool updatePrefs(const QString &entry, const QString &value);
    QString getMyCallsign() { return readPrefsForEntry(QStringLiteral("mycall")); }
    bool updateMyCallsign(const QString &v) { return updatePrefs(QStringLiteral("mycall"), v); }
    QString getMyLocator() { return readPrefsForEntry(QStringLiteral("mylocator")); }
    bool updateMyLocator(const QString &v) { return updatePrefs(QStringLiteral("mylocator"), v); }
    QString getMyName() { return readPrefsForEntry(QStringLiteral("myname")); }
    bool updateMyName(const QString &v) { return updatePrefs(QStringLiteral("myname"), v); }
    QString getUserFieldNameForNumber(int n);
    bool updateUserFieldName(const QString &label, int n);
    qint64 getUserFieldAdifIdxForNumber(int n);
    bool updateUserFieldAdifIdx(qint64 index, int n);
    bool getUserFieldRememberForNumber(int n);
    bool updateUserFieldRemember(bool remember, int n);
    // "user_n" of the first user field exported under that ADIF index, else null.
    QString findFieldNameForAdifIdx(qint64 index);
    QList<FormerCallsign> getExCallsigns();
    // Posted to the write queue (file logbook).
    void saveExCalls(const QList<FormerCallsign> &calls);
    QVariantMap getLotwPrefs();
    bool saveLotwPrefs(const QVariantMap &prefs);
    QVariantMap getEqslPrefs();
    bool saveEqslPrefs(const QVariantMap &prefs);
    QVariantMap getClublogPrefs();
    bool saveClublogPrefs(const QVariantMap &prefs);
    QString getLastLotwQslForMyCall(const QString &call);
    bool updateLastLotwQslDate(const QString &date, const QString &call);
    static QString base64forData(const QByteArray &data);
    static QByteArray base64DataFromString(const QString &text);

    // The four service passwords; secrets live only in the credential store.
    QString readPassword(const QString &entry);
    bool savePassword(const QString &entry, const QString &secret);
    // Moves passwords that older versions kept as base64 in prefs into the
    // credential store and blanks them; runs when a file becomes the open logbook.
    void migrateLegacyPasswords();

private:
    void init();
    void runOpeningSequence();
    QString credentialAccount(bool create);
    void upkeep(const QsoClass &qso);

    QString m_fixedPath;
    QString m_path;
    QString m_openError;
    bool m_wal = false;
    bool m_isSyncLog = false;
    bool m_useRealTimeForClublog = false;
    QString m_myCallForClublog;
};

// Row of a logbook statement to a record (the reader's column rules).
QsoClass qsoFromRow(const sql::Statement &row, int dateStyleIndex, const QLocale &locale);

} // namespace tvk::logbook
