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

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <mutex>

#include "common/OneDxSpotClass.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogbookServices.h"
#include "logbook/QsoClass.h"
#include "logbook/RowTexts.h"
#include "platform/LargeLists.h"
#include "logbook/SqliteDb.h"
#include "logbook/WriteTally.h"

namespace tvk::platform {
class SerialQueue;
class ConcurrentQueue;
} // namespace tvk::platform

namespace tvk::logbook {

class DbGate;
struct LogbookOpening;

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
    // The file in use; empty when there is none or it was refused. The check
    // and the opening sequence of a file run once per choice of it, as a job
    // of the write queue; asking this, or reading or writing, waits for them.
    QString logFilePath() const;
    bool usesWal() const { return m_wal; }
    // Whether the opening of the file is still under way: then `then` runs on
    // the main thread once it is done (only while receiver lives), and the
    // caller, which must not wait for it, leaves its reads until then.
    bool runAfterOpening(QObject *receiver, std::function<void()> then) const;
    // The same question, told at once without waiting or asking for anything.
    bool openingUnderWay() const;
    // Waits at most `timeout` for the opening under way; with settingsOnly
    // only until it has read the settings rows, which the reads of settings
    // answer from while the rest of it runs. True once nothing is left to wait for.
    bool waitForOpeningFor(std::chrono::milliseconds timeout, bool settingsOnly = false) const;
    // logFilePath as the reads of settings see it: told as soon as the
    // opening read the settings rows.
    QString settingsFilePath() const;
    // The settings rows of a file as its opening read them.
    struct SettingsRows {
        QHash<QString, QString> values;
        QSet<QString> longOnes;  // there, but read from the file when asked for
    };
    // Why the last loadPrefs left no usable file (empty when it did).
    QString openError() const;
    // Why the last single save (saveNewQSOtoLog), list save or field change
    // (updateLogbookField) of this instance stored nothing, in words for the
    // user ("the disk is full"); empty after one that worked. An update
    // refused for an over-long field (updateQSO, updateQsoRecord,
    // updateLogbookField) says so here too.
    QString lastSaveFailure() const { return m_lastSaveFailure; }
    // The same words for a write of this logbook that failed with the SQLite
    // result code and message (0 when no connection could be had).
    QString saveFailureReason(int sqliteCode, const QString &sqliteMessage) const;
    // The reason for a write on the logbook at path that failed with the
    // SQLite result code (0 when no connection could be had).
    static QString writeFailureReason(const QString &path, int sqliteCode, const QString &sqliteMessage);

    // A read connection (admitted by the gate) or a closed one; pair with closeReadDb.
    sql::Connection openDB();
    void closeReadDb(sql::Connection &db);

    // Runs fn as a read job on the caller's thread; false when no connection could be had.
    bool readJob(const std::function<void(sql::Connection &)> &fn);
    // The same on a connection this thread keeps open for the file, for the
    // answers asked for every spot; admitted by the gate like any reader.
    bool quickReadJob(const std::function<void(sql::Connection &)> &fn);
    // One statement on that connection, prepared once per thread; row gets each result row.
    bool quickQuery(const QString &statement, const QVariantList &values,
                    const std::function<void(sqlite3_stmt *)> &row);
    // Runs fn as a write job on the shared write queue and waits for it.
    bool writeJob(const std::function<void(sql::Connection &)> &fn);
    // Posts fn as a write job and returns at once.
    void writeJobAsync(std::function<void(sql::Connection &)> fn);

    // The Club Log settings are read when first asked for after a change,
    // once for every logbook object of the file.
    void clublogPrefsChanged();
    struct ClublogSettings {
        QString call;
        bool realTime = false;
    };
    bool useRealTimeForClublog() const;
    QString myCallForClublog() const;

    // Counts finished write jobs of this process; cached answers older than it are dropped.
    static quint64 writeGeneration();
    static void bumpWriteGeneration();

    // Shared state, visible for diagnostics and tests.
    static DbGate &gate();
    static platform::SerialQueue &writeQueue();
    static platform::ConcurrentQueue &readQueue();

    // ----- reading -----
    // The statement must deliver the logbook's columns in table order.
    QsoList getQSOsFromQueryString(const QString &statement, const QVariantList &values = {});

    // ----- saving, changing, deleting -----
    // The logbook holds the program's own continent texts ("Eu", not "EU"),
    // whichever road a QSO came by; other texts are kept as they are. Every
    // save and change below stores this form.
    static QString storedContinent(const QString &cnt);
    // File: the new row id, or -1. Synced: 0, or -1.
    qint64 saveNewQSOtoLog(QsoClass &qso);
    // Stores the list in one transaction. Answers how many QSOs were stored;
    // only those are queued for Club Log and passed to the station network.
    // When stop is set while the rows are written, the transaction is rolled
    // back and 0 is answered. Off the main thread the notifications are
    // posted on the main thread.
    int saveAllQSOsToLog(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop = nullptr);
    // New QSOs (not an import) stored in one transaction, each as saveNewQSOtoLog
    // would store it (letter rule, Club Log queue, the entity's worked/confirmed
    // text), but nothing is posted: the caller tells the windows and the station
    // network on the main thread. Answers the stored QSOs with their row ids.
    QsoList saveNewQSOsQuietly(QsoList &qsos);
    // The QSOs of another logbook copied in as they are (all columns, the
    // Club Log letter and the IOTA credits unchanged, nothing queued for Club
    // Log; an absent text stored as the empty text), otherwise as
    // saveNewQSOsQuietly.
    QsoList saveQsosAsTheyAre(QsoList &qsos);
    bool deleteQSOs(const QsoList &qsos);
    bool deleteN1mmQso(const QString &call, const QString &sqlDateTime);
    bool updateQSO(const QsoClass &oldQso, const QsoClass &newQso);
    bool updateQsoRecord(const QsoClass &record, const QsoClass &newQso);
    // column must be one of the logbook's own column names.
    bool updateLogbookField(const QString &column, const QsoClass &qso, const QString &value);

    // ----- logbook settings -----
    QString readPrefsForEntry(const QString &entry);
    // The same, but nothing when the file gave no answer (busy, unreadable):
    // an absent entry is then not mistaken for one never stored.
    std::optional<QString> readPrefsEntryIfAnswered(const QString &entry);
    // Several at once (absent ones empty), on one connection.
    QHash<QString, QString> readPrefsForEntries(const QStringList &entries);
    // A user field's stored ADIF index and remember flag as the getters below read them.
    static qint64 userFieldAdifIdxOf(const QString &stored);
    static bool userFieldRememberOf(const QString &stored);
    bool updatePrefs(const QString &entry, const QString &value);
    QString getMyCallsign() { return readPrefsForEntry(QStringLiteral("mycall")); }
    // Upper case, as the locator maths take it (older logbooks may keep it as typed).
    QString getMyLocator();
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

    // The four service passwords; secrets live only in the credential store.
    static bool isPasswordEntry(const QString &entry);
    QString readPassword(const QString &entry);
    bool savePassword(const QString &entry, const QString &secret);
    // Moves passwords that older versions kept as base64 in prefs into the
    // credential store and blanks them; runs when a file becomes the open logbook.
    void migrateLegacyPasswords();


    // ----- DX info strings (worked/confirmed per entity, cached in dxlist) -----
    // Key N main string, N+1000 the 60 m group, N+2000 the satellite group.
    static QString emptyMainString();  // 12 groups of "...", 47 characters
    QString getDxInfoString(qint64 key, bool threeOnly);
    QString getDxInfoString60mOnly(qint64 adif);
    QString getDxInfoStringSatOnly(qint64 adif);
    QString getDxInfoStringWith60m(qint64 adif);  // 13 groups, 51 characters
    QString makeDxInfoStringClassic(qint64 adif);  // empty when nothing counts
    QString calcDxInfoString60mOnly(qint64 adif);
    QString calcDxInfoStringSatOnly(qint64 adif);
    // Carriers: adif = key, dxcc = prefix text, note = string.
    void saveDxInfoStrings(const QsoList &carriers);
    // The 60 m and satellite strings of these entities, made where they are
    // missing in one write instead of one write per string (reports that ask
    // about every entity: a new logbook lacks them for all it never worked).
    void makeMissingGroupInfoStrings(const QList<qint64> &adifs);
    void saveDxInfoStringsExtern(const QsoList &carriers);
    void updateDxInfoString(const QsoClass &qso);
    // The same for one QSO of each of several entities, in one transaction.
    void updateDxInfoStrings(const QsoList &entityQsos);
    void updateDxInfoStringFromExtern(const QsoClass &qso);
    void updateLotwQslInfoString(const common::OneDxSpotClass &spot, bool is60m, bool isSat);
    // Rebuilds every entity's strings in one transaction; returns at once.
    // In a write job; `done` runs on the main thread once the strings are
    // stored (true) or the renewal failed (false).
    void renewAllDxccInfoStrings(std::function<void(bool ok)> done = {});

    // ----- DX info variants and entity listings -----
    QString makeEqslDxInfoString(qint64 adif);
    QString getEqslInfoStringSat(qint64 adif);
    QString makeCreditedDxInfoString(qint64 adif);
    static QString makeModeInfoText(const QString &info);
    static QString makeEqslModeInfoText(const QString &info);
    static QString makeCreditedModeInfoText(const QString &info);
    QList<DxEntity> getAllDxInfoStrings();
    QList<DxEntity> getAllDxEqslInfoStrings();
    QList<DxEntity> getAllDxCreditedInfoStrings();

    // ----- worked/confirmed questions -----
    bool dxWkd(qint64 adif);
    bool dxCfd(qint64 adif);
    bool dxCfdLotw(qint64 adif);
    bool dxCfdPaper(qint64 adif);
    bool bandWkd(const common::OneDxSpotClass &s);
    bool bandCfd(const common::OneDxSpotClass &s);
    bool bandCfdLotw(const common::OneDxSpotClass &s);
    bool bandCfdPaper(const common::OneDxSpotClass &s);
    bool modeWkd(const common::OneDxSpotClass &s);
    bool modeCfd(const common::OneDxSpotClass &s);
    bool modeCfdLotw(const common::OneDxSpotClass &s);
    bool modeCfdPaper(const common::OneDxSpotClass &s);
    bool bandModeWkd(const common::OneDxSpotClass &s);
    bool bandModeCfd(const common::OneDxSpotClass &s);
    bool bandModeCfdLotw(const common::OneDxSpotClass &s);
    bool bandModeCfdPaper(const common::OneDxSpotClass &s);
    QsoList getAll4mQsDForDx(qint64 adif);
    bool stnWkdBefore(const common::OneDxSpotClass &s);
    bool stnCfdBefore(const common::OneDxSpotClass &s);
    bool stnCfdBeforeLotw(const common::OneDxSpotClass &s);
    bool stnCfdBeforePaper(const common::OneDxSpotClass &s);
    QString getLastQsoDateFor(const common::OneDxSpotClass &s);  // null text when none
    bool bandVfd(const common::OneDxSpotClass &s);
    bool modeVfd(const common::OneDxSpotClass &s);
    bool cqWkd(const common::OneDxSpotClass &s);
    bool cqCfd(const common::OneDxSpotClass &s);
    bool cqCfdPaper(const common::OneDxSpotClass &s);
    bool cqCfdLotw(const common::OneDxSpotClass &s);
    bool cqBandWkd(const common::OneDxSpotClass &s);
    bool cqBandCfd(const common::OneDxSpotClass &s);
    bool cqBandCfdPaper(const common::OneDxSpotClass &s);
    bool cqBandCfdLotw(const common::OneDxSpotClass &s);
    bool stateWkd(const common::OneDxSpotClass &s);
    bool stateCfd(const common::OneDxSpotClass &s);
    bool stateCfdPaper(const common::OneDxSpotClass &s);
    bool stateCfdLotw(const common::OneDxSpotClass &s);
    bool stateBandWkd(const common::OneDxSpotClass &s);
    bool stateBandCfd(const common::OneDxSpotClass &s);
    bool stateBandCfdPaper(const common::OneDxSpotClass &s);
    bool stateBandCfdLotw(const common::OneDxSpotClass &s);
    bool iotaWkd(const QString &iota);
    bool iotaCfd(const QString &iota);
    bool iotaCfdLoTW(const QString &iota);
    bool iotaCfdPaper(const QString &iota);
    bool dxWkdForMarathon(const common::OneDxSpotClass &s);
    bool cqWkdForMarathon(const common::OneDxSpotClass &s);
    // The clock of the marathon and year questions (tests set it).
    void setNowForTesting(const QDateTime &now) { m_fixedNow = now; }

    // ----- station history -----
    QsoList getlastQSOs(int choice);
    // The list arrives on the main thread, only while receiver lives. Returns
    // at once; the job keeps nothing of this object, which may go first.
    void getLastQsInBg(int choice, QObject *receiver, std::function<void(const QsoList &)> getLogFinished);
    // A search of the whole logbook off the main thread. With `callContains`
    // set only the rows of calls that contain it (ignoring case) are read,
    // found through the call index; every row read must also pass `matches`.
    // The matches arrive on the main thread in pages (`done` on the last,
    // which may be empty; the first within about 30 ms of the first match),
    // in no particular order, only while receiver lives. Only the matches are
    // kept; long reads are made in short pieces, so a waiting write waits
    // for one piece only.
    struct QsoSearch {
        QString callContains;
        std::function<bool(const QsoClass &)> matches;
        int firstPage = 100;  // small, so that the first rows show at once
        int pageSize = 2000;
    };
    using SearchPage = std::function<void(const QsoList &page, bool done)>;
    // Setting the answer's flag ends the job at its next row; no page arrives after that.
    std::shared_ptr<std::atomic_bool> searchQsosInBg(QsoSearch search, QObject *receiver, SearchPage onPage);
    // The same, on the caller's thread: onPage is called there (benchmarks, tests).
    void searchQsos(const QsoSearch &search, const std::atomic_bool &cancelled, const SearchPage &onPage);
    // Any read of this logbook as a job of its own, through a logbook object
    // of the job's own; the answer arrives on the main thread, only while
    // receiver lives.
    void readQsosInBg(std::function<QsoList(LogModel &)> read, QObject *receiver,
                      std::function<void(const QsoList &)> done);
    // The logbook's own call and locator (normalized), read as a job of its
    // own: a file another program holds is waited for there (up to a
    // minute), not on the main thread. done runs on the main thread, only
    // while receiver lives; answers may come in another order than asked.
    struct OwnStation {
        QString call, locator;
    };
    void readOwnStationInBg(QObject *receiver, std::function<void(const OwnStation &)> done);
    // Any read of this logbook as a job of its own, waiting there for a file
    // another program holds (up to a minute; held runs on the main thread,
    // once, when it does). What read returns runs on the main thread, only
    // while receiver lives; the receiver's going ends the wait.
    using ReadThen = std::function<std::function<void()>(LogModel &)>;
    void readThenInBg(QObject *receiver, ReadThen read, std::function<void()> held = {});
    // For a job: waits while another program holds the file (up to a minute,
    // or until moot), calling held once when it does; false when moot.
    bool waitWhileAnotherProgramHolds(const std::function<bool()> &moot, const std::function<void()> &held = {});
    // Any read of the logbook's settings, the same way: read runs on the job
    // through a logbook object of its own, done gets what it gave.
    void readSettingsInBg(std::function<QVariant(LogModel &)> read, QObject *receiver,
                          std::function<void(const QVariant &)> done);
    // Another logbook object of the same logbook, for a job on another thread.
    std::unique_ptr<LogModel> twin() const;
    // Another program holds the file so that a read would wait for it now:
    // tried without waiting. A lock of this program's own connections is not
    // taken for one.
    bool anotherProgramHolds() const;
    // The same for a logbook file of the given path.
    static bool anotherProgramHoldsFile(const QString &path);
    // A read of this object that meets a file another program holds stops
    // waiting for it (and fails) once moot() says its answer is no longer
    // wanted: a newer question, a closing window, the quit.
    void giveUpWaitingWhen(std::function<bool()> moot) { m_moot = std::move(moot); }
    QsoClass getInfoForStation(const QString &call);
    QString makeCallsignInfoString(const QString &call);
    QString makeCallsignInfoString60m(const QString &call);
    QString makeCallsignInfoStringSat(const QString &call);
    qint64 numberOfQSOsWithCallsign(const QString &call);

    // ----- lookups -----
    QsoList getQSOsFromDXCC(qint64 adif);
    QsoList getAllQSOsWith(const QString &call);
    QsoList getQsosWithPrefix(const QString &prefix);
    QsoList getQsosWithCq(const QString &cq);
    QsoList getQsosWithItu(const QString &itu);
    QsoList getQsosWithIota(const QString &iota);
    QsoList getQsosWithCounty(const QString &county);
    QsoList getQsosWithGun(const QString &gun);
    QsoList getQsosWithState(const QString &state, const QList<qint64> &adifs);
    QsoList getQsosWithGrid(const QString &grid);
    QsoList getQsosAfter(const QDateTime &date);
    QsoList getQsosWithDxcc(const QString &prefix, const QString &year);
    QsoList getQsosWithCq(qint64 zone, const QString &year);
    QsoList getQsosForYear(const QString &year);
    QsoList getQsosOnBand(const QString &band);
    QString getLocatorFromLog(const QString &call);
    qint64 getYearOfFirstQso();
    qint64 getYearOfLastQso();
    QDateTime getLatestQsoDate();
    std::optional<QsoClass> getLastLoggedQSO();
    QStringList getSimilarCallsigns(const QString &fragment);
    QString getLocatorStatus(const QString &locator, const QString &band);
    QString getIotaStatus(const QString &iota);
    bool checkIfLogAvailable();

    // ----- QSL queues, service user lists, Club Log queue -----
    qint64 numberOfTotalQs();
    qint64 numberOfNewQs4Cl();
    qint64 numberOfQslsToPrint();
    qint64 numberOfLotwOut();
    qint64 numberOfEqslOut();
    // The five counts above in one pass over the table (for the menus; a
    // whole-table read, so never on the main thread).
    struct QueueCounts {
        qint64 total = 0, newForClublog = 0, qslsToPrint = 0, lotwOut = 0, eqslOut = 0;
    };
    QueueCounts queueCounts();
    // The counts of the file as this process's writes moved them since they
    // were last counted, without a pass; none when they were never counted
    // or the file changed in a way no write here explains (count them then).
    static std::optional<QueueCounts> knownQueueCounts(const QString &path);
    QsoList getQsos4eQslUpload();
    QsoList getQsos4LotwUpload();
    QsoList getQsos4PrintQsl();
    QsoList getNewQSOsForClublog();
    bool isLotwUser(const QString &call);
    bool isEqslUser(const QString &call);
    void newQsoLogged(const QsoClass &qso);
    void newQsosImported(const QsoList &qsos);
    void qsoWasDeleted(const QsoClass &qso);
    void updateQsosForClublog(const QsoList &qsos);
    void editedQsoForClublogFrom(const QsoClass &oldQso, const QsoClass &newQso, bool tryToUpload);
    // Appends in one write; false when the text could not be queued.
    bool addRecordsForClublogUpload(const QString &text, bool tryUpload);
    QString getDataForClublog();
    // Both mark without waiting; done, when given, learns on the main thread
    // how many QSOs were to be marked and how many were.
    void markAllAsClublogOkay(const std::function<void(const WriteTally &)> &done = {});
    // After an upload of `uploaded` (a text read from getDataForClublog):
    // that part leaves the queue and only its QSOs become "X"; records queued
    // meanwhile stay. Waits for the write; false when nothing was changed.
    bool markAllQueuedAsClublogOkay(const QString &uploaded);
    void markNewQsosAsClublogOkay(const std::function<void(const WriteTally &)> &done = {});

    // ----- matching records from outside -----
    std::optional<QsoClass> getQsoFromLotwQso(const QsoClass &record);
    QsoClass getIdAndEqslFromQso(QsoClass record);
    QsoClass getIdOrUuidFromQso(QsoClass record);
    QsoList getQsosFromTimeSlot(const QDateTime &date);
    bool checkIfDupe(const QsoClass &record);
    QsoList getAllDupeQsos();

private:
    void init();
    bool exists(const QString &statement, const QVariantList &values);
    // The answer of a read statement, remembered until any logbook write of this process.
    QVariant cachedAnswer(const QString &statement, const QVariantList &values,
                          const std::function<QVariant()> &compute);
    qint64 countOf(const QString &statement, const QVariantList &values = {});
    QDateTime now() const;
    void dropUserLists();
    QString computeCombined(qint64 adif, const QString &main);
    // The 60 m or satellite group of an entity from dxlist; computed and stored when missing.
    QString groupInfoString(qint64 adif, bool satellite);
    QList<DxEntity> listing(int variant);
    // The file to read and write once its opening is done; empty when it is not to be used.
    QString usablePath() const;
    // The opening's settings rows while the rest of it runs (waited for);
    // none once it is done, or when it gave none.
    std::shared_ptr<const SettingsRows> openingSettings() const;
    static std::shared_ptr<LogbookOpening> openingOf(const QString &path, bool wal);
    ClublogSettings clublogSettings() const;
    QString credentialAccount(bool create);
    void upkeep(const QsoClass &qso);
    // False, with the reason kept and logged after `failure`, when a field of
    // qso is longer than a logbook field may be.
    bool fitsLogbook(const QsoClass &qso, const char *failure);
    // The one-transaction write of saveAllQSOsToLog, saveNewQSOsQuietly and
    // saveQsosAsTheyAre (no posts): new QSOs take the single-save letter rule,
    // an import the list rule, a copy none.
    enum class ListWrite { NewQsos, Import, Copy };
    QsoList writeQsoList(QsoList &qsos, ListWrite kind, const std::atomic<bool> *stop = nullptr);
    QsoList storeQuietly(QsoList &qsos, ListWrite kind);

    // SQLite's wait for a busy file on a read connection: up to the time-out,
    // or until moot.
    void waitWhenBusy(sqlite3 *db) const;
    std::function<bool()> m_moot;
    QString m_fixedPath;
    QString m_path;
    QString m_openError;
    QString m_lastSaveFailure;
    bool m_wal = false;
    bool m_isSyncLog = false;
    std::shared_ptr<LogbookOpening> m_opening;  // of a file, shared by its logbook objects
    // The synced logbook's Club Log settings, and which change of them they follow.
    mutable ClublogSettings m_syncedClublog;
    mutable quint64 m_syncedClublogSeen = 0;
    QDateTime m_fixedNow;
    // A user list that could not be read is looked for again after this long (or after a new download).
    static constexpr qint64 kUserListRetryMs = 2000;
    std::mutex m_userListLock;
    std::optional<QSet<QString>> m_lotwUsers;
    std::optional<QSet<QString>> m_eQSLusers;
    qint64 m_lotwTriedAt = -1000000;
    qint64 m_eqslTriedAt = -1000000;
    // Answers of the spot questions until the next write (see cachedAnswer).
    std::mutex m_answerLock;
    quint64 m_answerGeneration = 0;
    QHash<QString, QVariant> m_answers;
    QHash<qint64, QString> m_dxStrings;  // stored DX info strings by key, same lifetime
};

// Rows of a logbook statement to records (the reader's column rules), made
// for one read: texts that repeat from row to row and the display texts of
// dates and frequencies are made once (see RowTexts.h).
// synced: the synced store's rules (texts as stored, rowid 0, the UUID from column 41).
class QsoRowReader {
public:
    QsoRowReader(int dateStyleIndex, const QLocale &locale, bool synced = false);
    QsoClass read(const sql::Statement &row);
    // Fills a record that was just made with QsoClass() (in place in a list).
    void readInto(const sql::Statement &row, QsoClass &q);
    // Reads the row into a new record at the end of the list. A long read
    // makes room at once for as many records as the logbook holds, and has
    // its pages made ready on a thread of their own: the list is not freed
    // while the reader is there.
    void readAppend(const sql::Statement &row, QsoList &list);

private:
    bool m_synced;
    qsizetype m_logbookRows = -1;  // not counted yet
    platform::PageWarmer m_warmer;  // a large list's pages, made ready on a thread of their own
    DisplayTexts m_display;
    std::vector<ColumnTexts> m_columns;
};

} // namespace tvk::logbook
