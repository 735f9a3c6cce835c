#pragma once
// The synced logbook between computers. Each computer appends its own
// changes to "journal-<computer id>.tvkj" in a folder that the user's file
// sync service (Syncthing, a Nextcloud client…) carries, and replays the
// journals of the others. No two computers write the same file, so the sync
// service never has a conflict to resolve.
//
// A line is one change: JSON (UTF-8), a tab, the CRC-32 of the JSON text in
// eight hex digits, a line end. Replay is last writer wins per QSO, media
// record and setting, ordered by the hybrid logical clock and then by the
// computer id.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "logbook/SqliteDb.h"
#include "logbook/SyncedStore.h"

class QFileSystemWatcher;
class QTimer;

namespace tvk::logbook {

constexpr qsizetype kJournalLineLimit = 1024 * 1024;
constexpr qint64 kJournalMediaLimit = 64 * 1024 * 1024;
// A line stamped further ahead of this computer's clock than this is refused:
// its clock would pull every later change into the future with it.
constexpr qint64 kJournalClockLeadMs = 24 * 60 * 60 * 1000;
// The conflicts a status keeps since the program started (the newest).
constexpr qsizetype kJournalConflictsKept = 1000;

// A change's stamp: hybrid logical clock, then the computer that made it.
struct JournalFieldStamp {
    qint64 hlc = 0;
    QString origin;
    bool operator==(const JournalFieldStamp &) const = default;
};

struct JournalLine {
    enum class Kind { QsoPut, QsoTombstone, MediaPut, MediaTombstone, KvPut, KvDelete, Purge };
    qint64 seq = 0;
    qint64 hlc = 0;  // wall-clock milliseconds << 16 | counter
    QString origin;  // the computer that made the change
    Kind kind = Kind::QsoPut;
    QString key;  // QSO or media UUID, or the setting's name
    QJsonObject fields;
    // A QSO line with `was` is an edit: `fields` holds only what it changed,
    // `was` the stamp each of those fields had where it was made. Without
    // it the line is the whole QSO (as every line of older versions is);
    // `at` then holds the stamps of fields changed on their own since the
    // QSO was last written whole, and under "*" the stamp the other fields
    // share (without it: `hlc`).
    QHash<QString, JournalFieldStamp> was;
    QHash<QString, JournalFieldStamp> at;
};

enum class JournalLineStatus { Ok, BadCrc, BadJson, BadMember, UnknownKind, TooLong };

quint32 journalCrc32(QByteArrayView data);
// The whole line, line end included.
QByteArray encodeJournalLine(const JournalLine &line);
// line: without its line end.
JournalLineStatus parseJournalLine(QByteArrayView line, JournalLine *out);
// True when the line's clock is more than kJournalClockLeadMs ahead of nowMs.
bool journalClockTooFarAhead(qint64 hlc, qint64 nowMs);

// WaitingForQso: an edit of a QSO not here yet; it is applied when the QSO arrives.
enum class JournalApply { Applied, Older, WaitingForMedia, WaitingForQso, Refused };

// The same field of a QSO changed on two computers, neither knowing of the
// other's change: the later stamp won, the other value was replaced.
struct JournalConflict {
    QString uuid;
    QString callsign;
    QString dateTime;  // of the QSO, as stored
    QString field;
    QString kept;
    QString replaced;
    QString computer;  // whose line brought it
    bool operator==(const JournalConflict &) const = default;
};

// A QSO line's values as the store binds them. They are worked out where the
// line is parsed, on the reading threads, so that applying the line only
// binds bytes and steps.
struct JournalQsoValues {
    struct Value {
        enum class Type : quint8 { Null, Text, Int, Double } type = Type::Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0, size = 0;  // of a text in `texts`
    };
    bool refused = false;  // a field that no column takes, or a value of a kind none stores
    quint64 mask = 0;      // bit i: the line carries journal column i
    std::vector<Value> values;  // in column order, then origin and UUID
    QByteArray texts;           // the UTF-8 of every text value, one after the other
    size_t keyHash = 0;         // of the UUID
    // The entity as the line gives it (a number and a prefix), else none.
    std::optional<std::pair<qint64, QString>> entity;
};
JournalQsoValues journalQsoValues(const JournalLine &line);

// Applies lines to a store's tables (recording off) on one connection,
// keeping its statements prepared across the lines of a batch.
class JournalApplier {
public:
    JournalApplier(sql::Connection &db, QString mediaFolder);
    ~JournalApplier();
    // The entities of the QSOs the line adds, changes or removes are added.
    // values: those of a QSO line, when worked out already.
    JournalApply apply(const JournalLine &line, std::map<qint64, QString> &entities,
                       const JournalQsoValues *values = nullptr);
    // Sets this computer's clock past every line applied; before the commit.
    bool finish();
    // The wall clock lines are judged by (tests set it).
    void setNowMs(qint64 ms) { m_nowMs = ms; }
    // Reset, bindings cleared.
    sql::Statement &statement(const QString &text);
    // The insert or update of a QSO with the journal columns in mask (bit i:
    // column i), in column order, then hlc, origin and uuid.
    sql::Statement &qsoStatement(quint64 mask, bool update);
    // False while the store holds no tombstone: a line's lookup of one is skipped.
    bool mayHaveTombstones();
    void tombstoneWritten() { m_tombstones = 1; }
    // True when the QSO cannot be stored: the store held no QSO when this
    // batch began and no line of it has put one with the same hash of its
    // UUID (a new computer's first replay skips a lookup per line; two
    // UUIDs of one hash only cost the lookup).
    bool qsoKnownAbsent(size_t keyHash);
    void qsoPut(size_t keyHash);
    // False while the store holds no field stamps, or no waiting QSO edits.
    bool mayHaveFieldStamps();
    void fieldStampsWritten() { m_fieldStamps = 1; }
    bool mayHaveWaitingEdits();
    void editParked() { m_waitingEdits = 1; }
    // The conflicts the lines applied so far resolved.
    std::vector<JournalConflict> &conflicts() { return m_conflicts; }

private:
    sql::Connection &m_db;
    QString m_media;
    qint64 m_clockSeen = 0;
    qint64 m_nowMs = 0;
    qint64 m_purgedUpTo = -2;  // unknown; -1: no purge
    int m_tombstones = -1;  // unknown, none, some
    int m_qsosAtStart = -1;  // unknown, none, some
    int m_fieldStamps = -1;   // unknown, none, some
    int m_waitingEdits = -1;  // unknown, none, some
    std::vector<JournalConflict> m_conflicts;
    QSet<size_t> m_qsosPut;
    std::map<QString, std::unique_ptr<sql::Statement>> m_statements;
    std::map<std::pair<quint64, bool>, std::unique_ptr<sql::Statement>> m_qsoStatements;
};
// Applies one line to a store's tables (recording off); the entities of the
// QSOs it adds, changes or removes are added. mediaFolder holds "<sha256>" files.
JournalApply applyJournalLine(sql::Connection &db, const JournalLine &line, const QString &mediaFolder,
                              std::map<qint64, QString> &entities);

// What one replay did.
struct JournalReplayStats {
    int applied = 0;
    int older = 0;
    int waiting = 0;  // media records whose file has not arrived (intact) yet
    int skipped = 0;  // damaged or refused lines, and kinds this version does not know
    int aheadOfClock = 0;  // refused: stamped more than a day ahead of this computer's clock
    int seqJumps = 0;      // refused: a sequence number far off that no line after it goes on from
    qint64 missing = 0;    // sequence numbers left out by a gap the lines after it go on from
    bool operator==(const JournalReplayStats &) const = default;
};

// What this computer knows of one other computer's journal.
struct JournalPeerStatus {
    QString computer;
    qint64 offset = 0;  // bytes read
    qint64 seq = 0;     // last line taken
    qint64 skipped = 0;
    qint64 aheadOfClock = 0;
    qint64 seqJumps = 0;
    bool purgeWaiting = false;  // its purge waits for the user's answer
    qint64 missing = 0;  // lines never seen: numbers a gap left out
};

struct JournalStatus {
    QString folder;
    QString computerId;
    bool stopped = false;  // the same id on two computers: nothing is written
    QList<JournalPeerStatus> peers;
    QList<JournalConflict> conflicts;  // resolved since the program started, oldest first
    qint64 conflictsNotKept = 0;       // older ones beyond the kJournalConflictsKept newest
};

// A purge from another computer that waits for the user's answer.
struct JournalPurgeRequest {
    QString computer;
    qint64 seq = 0;
    qint64 hlc = 0;
};

class SyncJournal : public ChangeSink, public std::enable_shared_from_this<SyncJournal> {
public:
    SyncJournal(std::shared_ptr<MyCoreData> store, const QString &folder, const QString &computerId);
    ~SyncJournal() override;

    QString folder() const { return m_folder; }
    QString computerId() const { return m_id; }
    QString journalPath() const;
    QString mediaFolder() const;

    bool changesCommitted(sql::Connection &db, const QList<SyncedChange> &changes) override;

    // Reads what is new in the other computers' journals and applies it.
    // Runs on the calling thread (not the main thread: it waits for the store).
    JournalReplayStats replayNow();

    // True once the own journal holds lines this computer never wrote: the
    // same id on two computers. Nothing is written until a new id is taken.
    bool isStopped() const { return m_stopped; }
    // Told once, on the main thread, when that happens.
    void setOnDuplicateId(std::function<void()> fn);

    // Another computer emptied the synced logbook: nothing of its journal
    // after that line is applied here until the user has answered. Asked
    // once per purge, on the main thread.
    void setOnPurgeRequest(std::function<void(const JournalPurgeRequest &)> fn);
    // The user's answer: empty this store too, or keep it and go on past the purge.
    void answerPurge(const JournalPurgeRequest &request, bool empty);

    // What the journals look like from here.
    JournalStatus status();
    // Tests: the wall clock new lines are judged by.
    void setNowForTesting(std::function<qint64()> msNow) { m_nowMs = std::move(msNow); }

    // Replays on a file change and every 5 s, on a worker thread. Main thread;
    // the journal must be held by a shared_ptr.
    void start();
    void stop();

    enum class PurgeAnswer { None, Empty, Keep };
    PurgeAnswer purgeAnswer(const QString &computer, qint64 seq);

private:
    // The own journal is exactly as long as this computer wrote it; a torn
    // last line (a crash in the middle of an append) is cut off and whole
    // lines that are this computer's own undelivered changes are taken as
    // written. False (and stopped) when it holds lines of another computer.
    bool checkOwnJournal(sql::Connection &db);
    void stopForDuplicateId();
    void askForPurge(const JournalPurgeRequest &request);
    JournalReplayStats replayFile(const QString &path, const QString &computer,
                                  std::optional<JournalPurgeRequest> *held);
    JournalReplayStats retryWaitingMedia();
    void scheduleReplay();

    std::shared_ptr<MyCoreData> m_store;
    QString m_folder;
    QString m_id;
    std::atomic<bool> m_stopped{false};
    std::atomic<qint64> m_knownSize{-1};  // the own journal's length as last written or checked
    std::atomic<bool> m_replayRunning{false};
    std::atomic<bool> m_replayAgain{false};
    std::mutex m_lock;  // one replay at a time; nothing else takes it
    std::mutex m_stateLock;  // the callbacks and answers below; never held while waiting
    std::function<void()> m_onDuplicate;
    std::function<void(const JournalPurgeRequest &)> m_onPurge;
    std::map<std::pair<QString, qint64>, PurgeAnswer> m_purgeAnswers;
    QSet<QString> m_toldRefusal;  // computers whose refused lines were reported
    QSet<QString> m_toldLinks;    // journal names that link out of the folder, reported once
    QList<JournalConflict> m_conflicts;  // under m_stateLock
    qint64 m_conflictsNotKept = 0;
    std::function<qint64()> m_nowMs;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_poll = nullptr;
};

} // namespace tvk::logbook
