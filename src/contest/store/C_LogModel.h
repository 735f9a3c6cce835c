#pragma once
// The way into a contest log file. The contest window, every contest module,
// the contest's import and export windows and the new-contest dialog each
// make their own C_LogModel, often several at once and on different threads;
// all of them share one write queue and one gate:
//
// - Writes run one at a time on the shared write queue, on one connection
//   that the queue keeps open while any store uses the file (so a QSO insert
//   costs no open and no checkpoint). Called from that queue's own thread (a
//   store call inside a transaction) they run inline on the same connection.
// - Reads run on the caller's thread on a read-only connection of their own;
//   the gate admits any number of them. On a file in WAL they run beside a
//   write in progress (seeing what was committed); otherwise they wait for it.
// - The file uses WAL where that is safe (a local file system), else a
//   rollback journal; a busy file is waited for up to 5 s. The WAL is folded
//   back into the file when the last store of a file goes away or switches.
//
// Results: reads answer std::optional, where nullopt is a failure (logged
// once) and an empty list a real answer; writes and transactions answer bool.
// No caller may take a failure for "nothing found". Only the store's own
// statements and the statements the contest engines generate are run, every
// value bound; single columns are changed only by names from the fixed list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "contest/store/C_QsoClass.h"
#include "contest/store/QtcClass.h"
#include "logbook/SqliteDb.h"

namespace tvk::platform {
class SerialQueue;
}
namespace tvk::logbook {
class DbGate;
}

namespace tvk::contest {

class ContestLogDelegate;

class PreparedContestRow;

// A QSO for a list save with its row's values made ready (texts in UTF-8, the
// field-length check) on whichever thread made it; no row: it cannot be stored.
struct ReadyContestQso {
    C_QsoClass qso;
    std::shared_ptr<const PreparedContestRow> row;
};

// QSOs for one list save that are still being made (unarchived from a peer's
// document) on threads of their own, a run at a time and in order: the single
// writer stores the first runs while the later ones are made.
class C_QsoRuns {
public:
    // The i-th QSO, or nothing when it is left out (make logs why).
    using Make = std::function<std::optional<C_QsoClass>(qsizetype i)>;
    C_QsoRuns(qsizetype count, Make make, qsizetype runLength = 512);
    ~C_QsoRuns();  // stops the making and waits for its threads
    C_QsoRuns(const C_QsoRuns &) = delete;
    C_QsoRuns &operator=(const C_QsoRuns &) = delete;
    qsizetype count() const { return m_count; }
    // The next run, waiting for it to be made; nothing after the last.
    std::optional<std::vector<ReadyContestQso>> next();

private:
    void work();
    struct Shared;
    qsizetype m_count;
    std::unique_ptr<Shared> m_shared;
};

// The outcome of a list save: how many rows were stored and the positions
// (in the list given) of those that were not.
struct SaveReport {
    qint64 stored = 0;
    QList<qsizetype> failed;
    bool allStored() const { return failed.isEmpty(); }
};

// One row of the history table: when, the archive before (or of the deleted
// QSO) and the archive after an edit (empty for a deletion).
struct HistoryRow {
    QString dateTime;
    QByteArray qso1;
    QByteArray qso2;
};

class C_LogModel {
public:
    // The contest log named by "ContestLogFileUrlStringSecured" when made; a
    // store keeps that file for its whole life.
    C_LogModel();
    // A given contest log file (tools, benchmarks, tests).
    explicit C_LogModel(const QString &logFilePath);
    ~C_LogModel();
    C_LogModel(const C_LogModel &) = delete;
    C_LogModel &operator=(const C_LogModel &) = delete;

    // ----- access -----
    // Resolves the file again (the settings key, or the fixed path).
    void loadPrefs();
    // Absolute path of the file, empty when there is none.
    QString logFilePath() const { return m_path; }
    // Why the file named was not taken (triggers, views, foreign columns), else empty.
    QString openError() const { return m_openError; }
    bool usesWal() const { return m_wal; }

    // Receiver of makeDxInfoString (and of the partial-call check); held weakly.
    void setDelegate(ContestLogDelegate *delegate);

    // Runs fn on a read connection on the caller's thread (inside a write
    // job: on that job's connection). False when no connection could be had
    // or fn answered false.
    bool readJob(const std::function<bool(logbook::sql::Connection &)> &fn);
    // How many reads (of any store) failed on the calling thread so far. A
    // caller whose steps answer no result of their own (a module rating a
    // record) compares it before and after, so that a failed look is never
    // taken for "nothing there".
    static quint64 failedReadsOnThisThread();
    // Runs fn on the write connection on the write queue and waits (inline
    // when already inside a write job of this file). False as readJob.
    bool writeJob(const std::function<bool(logbook::sql::Connection &)> &fn);
    // Runs fn with one read connection kept for every read of this file that
    // store calls on this thread make meanwhile (many look-only ratings in a
    // row); a write attempted inside fails. False when no connection could
    // be had, fn answered false or a call inside failed.
    bool readSession(const std::function<bool()> &fn);
    // Posts fn as a write job and returns at once; failures are only logged.
    void writeJobAsync(std::function<bool(logbook::sql::Connection &)> fn);
    // Another program holds the file so that a write would wait for it now:
    // tried on the write queue without waiting, so this program's own jobs
    // are never taken for one. For jobs: it waits for the write queue.
    bool anotherProgramHolds();

    // Tests: while one lives, every read of the file fails as one that
    // timed out does; writes go on.
    class FailingReadsForTesting {
    public:
        explicit FailingReadsForTesting(const QString &path);
        ~FailingReadsForTesting();
        FailingReadsForTesting(const FailingReadsForTesting &) = delete;
        FailingReadsForTesting &operator=(const FailingReadsForTesting &) = delete;

    private:
        QString m_path;
    };

    // Shared by every store of the process.
    static logbook::DbGate &gate();
    static platform::SerialQueue &writeQueue();
    // How long a statement waits for a file another connection holds (5 s; tests shorten it).
    static void setBusyTimeout(std::chrono::milliseconds timeout);

    // ----- generic statements -----
    // Every result row with its columns (NULL as an invalid QVariant).
    std::optional<QList<QVariantList>> query(const QString &statement, const QVariantList &values = {});
    // One statement without result rows.
    bool exec(const QString &statement, const QVariantList &values = {});
    // Runs fn as one transaction on the write queue; store calls made inside
    // fn join it. Rolled back when fn answers false or any store statement
    // inside it failed. Nested calls become savepoints.
    bool inTransaction(const std::function<bool()> &fn);
    // The predicate "col holds a value" of every generated statement: not
    // NULL, not empty and not the "(null)" of an absent text.
    static QString hasValue(const QString &column);
    // The whole exchange as a read of the stored parts gives it back.
    static QString exchangeAsRead(const QString &part1, const QString &part2, const QString &part3);

    // ----- the file -----
    // The statements of the empty contest log (the shipped "EmptyContest").
    static QString emptyContestSchema();
    // A new, empty contest log at path with its "appname" and "C_DB_Version"
    // rows, built beside the target and renamed into place; never over a
    // file already at path (that is a failure, the file stays untouched).
    static bool createNewContestLog(const QString &path, QString *error = nullptr);
    // Whether path is a contest log of this program: opened read-only, never
    // created; "appname" is "Tavrikon" and "C_DB_Version" is 1; and safe to
    // use (see logbook/ForeignFileCheck), else `refusal` says why.
    static bool checkIfContestLogFile(const QString &path, QString *refusal = nullptr);
    // The 38 columns of the logbook table in file order.
    static const QStringList &logbookColumns();

    // ----- settings rows -----
    // An empty text for a missing row or a NULL value.
    std::optional<QString> readPrefsForEntry(const QString &entry);
    bool updatePrefs(const QString &entry, const QString &value);
    bool executeString(const QString &statement, const QVariantList &values = {});
    // Column 0 of every row (NULL as empty text; a row whose value is not text is skipped).
    std::optional<QStringList> getOneFieldFromQueryString(const QString &query, const QVariantList &values = {});
    // Column 0 of the first row as an integer; 0 when there is no row or the value is NULL.
    std::optional<qint64> countFromQuery(const QString &query, const QVariantList &values = {});

    // ----- service accounts (passwords in the credential store) -----
    std::optional<QVariantMap> getLotwPrefs();
    bool saveLotwPrefs(const QVariantMap &prefs);
    std::optional<QVariantMap> getClublogPrefs();
    bool saveClublogPrefs(const QVariantMap &prefs);
    // Moves passwords that older files keep as Base64 rows into the
    // credential store; a row is blanked only once the store took its
    // password. False when one could not be moved (it then stays).
    bool migrateLegacyPasswords();

    // ----- writing QSOs -----
    // The new row's id; sets the record's callArea and its clublog to "W".
    std::optional<qint64> saveNewQSOtoLog(C_QsoClass &qso);
    // All in one transaction; a failing row is logged and the next follows.
    SaveReport saveAllQSOsToLog(C_QsoList &qsos);
    // The same for QSOs that arrive run by run, each run taken as soon as it
    // is made. take chooses, inside the transaction, the QSOs of a run to
    // store (nothing: the whole save is undone); failed positions count the
    // chosen QSOs in order, and `stored` lists what was stored.
    using RunChoice = std::function<std::optional<std::vector<bool>>(const std::vector<ReadyContestQso> &run)>;
    SaveReport saveRunsToLog(C_QsoRuns &runs, const RunChoice &take, C_QsoList &stored, bool *choiceFailed);
    // Rewrites the row of qso.rowid (not points, dupe, m1..m3, note, stn, VFOs).
    bool updateQSO(C_QsoClass &qso);
    // True only when every row was deleted.
    bool deleteQSOs(const C_QsoList &qsos);
    // One column (a name of logbookColumns() other than "id") of one row;
    // note and stn texts are percent-encoded. False for another name.
    bool updateLogbookField(const QString &column, qint64 row, const QString &value);
    bool updateLogbookField(const QString &column, qint64 row, qint64 value);
    // clublog = "X" for every record, in one transaction.
    bool setClublogUploadOkay(const C_QsoList &qsos);
    // History rows, queued; the caller does not wait. Inside a transaction
    // they are written at once as part of it.
    void saveDeletedQsos(const C_QsoList &qsos);
    void saveOldQso(const C_QsoClass &oldQso, const C_QsoClass &newQso);
    bool addHistoryTable();

    // ----- reading QSOs -----
    std::optional<C_QsoList> getAllQsos();
    // The query returns all 38 logbook columns in file order.
    std::optional<C_QsoList> getQSOsFromQueryString(const QString &query, const QVariantList &values = {});
    // The rating columns of the rows a condition selects ("WHERE ... ORDER BY
    // ..."): id, datetime, callsign, band, mode, num1rx, num1tx, num2rx,
    // num2tx, dupe, p1, p2, pm1-pm3, m1-m3, dxccadif and cnt, the rest as the
    // default constructor leaves it. Read as the general query's cells would
    // be (see query), for the whole-log walks of the rating engines.
    std::optional<C_QsoList> readRatingRows(const QString &whereAndOrder, const QVariantList &values = {});
    // A reduced reader: records from the default constructor with only
    // band (column 0), mode (1) and dupe (2, an integer) read.
    std::optional<C_QsoList> getQSOsMainDataFromQueryString(const QString &query, const QVariantList &values = {});
    std::optional<QList<HistoryRow>> getAllFromHistory(const QString &query, const QVariantList &values = {});

    // ----- counts, sums, lookups -----
    std::optional<qint64> numberOfTotalQSOsWithCallsign(const QString &call);
    std::optional<qint64> numberOfDupeQSOsWithCallsign(const QString &call);
    std::optional<qint64> countPoints_1();
    std::optional<qint64> countPoints_2();
    std::optional<bool> isNewDxccInLog(qint64 adif);
    std::optional<bool> isNewDxccInLog(qint64 adif, const QString &band);
    // The first digit from the call's second character on; 0 when none.
    static qint64 getCallArea(const QString &call);
    // Builds the worked-before grid of an entity prefix on a worker and hands
    // it to the delegate on the main thread.
    void makeDxInfoString(const QString &prefix);
    // The worked-before grid of a call (51 characters), empty when never worked.
    std::optional<QString> makeStationInfoString(const QString &call);
    // The grid of a list of QSOs (band and mode taken), empty for none.
    static QString workedBeforeGrid(const C_QsoList &qsos);

    // ----- QTCs (WAE contests) -----
    bool addWaedcTable();
    // All lines in one transaction; a failing line is logged and the next follows.
    SaveReport saveQtcArray(const QtcList &qtcs);
    // One transaction: the ten earliest lines exchanged with the station that
    // do not report the own call score 1, all others of that station 0.
    bool updateQtcPointsFor(const QString &call, const QString &myCall);
    std::optional<qint64> countValidQtcsFrom(const QString &call);
    std::optional<qint64> countAllQtcPoints();
    // QSOs that may still be reported to the station (NULL m3 counts as unmarked).
    std::optional<qint64> countAvailQtcsTo(const QString &call);
    // One more than the highest series sent; 1 when none was sent.
    std::optional<qint64> getNextQtcSeriesNumber();
    std::optional<QtcList> getAllQtcs();

private:
    bool runContestReadJob(const std::function<bool(logbook::sql::Connection &)> &fn);
    // Reads one committed state of the file on several connections side by
    // side: plan runs first, on the first connection, and answers how many
    // slices to read, one connection each; then work runs on the calling
    // thread and may call each(slice) as often as it needs, which runs
    // slice(i, db) for every slice on its own connection, on all cores, and
    // answers whether all answered true. Nothing when that cannot be had (no
    // WAL, inside a write job, a write running, fewer than two slices, a
    // connection failed); the caller then reads on one connection. Otherwise
    // what work answered.
    using SideBySide = std::function<bool(const std::function<bool(qsizetype, logbook::sql::Connection &)> &)>;
    std::optional<bool> readSideBySide(const std::function<qsizetype(logbook::sql::Connection &)> &plan,
                                       const std::function<bool(const SideBySide &)> &work);
    void attachToFile(const QString &path);
    void detachFromFile();
    // Reduced reader: fills the listed text fields from the listed positions.
    struct ReducedColumn {
        int position;
        QString C_QsoClass::*field;
    };
    std::optional<C_QsoList> readReduced(const QString &query, const QVariantList &values,
                                         const QList<ReducedColumn> &texts, int dupeColumn = -1);
    QString credentialAccount(bool create);
    std::optional<QString> readPassword(const QString &entry);
    bool savePassword(const QString &entry, const QString &secret);
    std::optional<QVariantMap> readAccount(int which);
    bool writeAccount(int which, const QVariantMap &prefs);

    bool m_fromSettings = true;
    QString m_fixedPath;
    QString m_path;
    QString m_openError;
    bool m_wal = false;
    ContestLogDelegate *m_delegate = nullptr;
    std::weak_ptr<void> m_delegateAlive;
};

} // namespace tvk::contest
