#pragma once
// Several contest stations of one entry, each with its own log: what this
// station does with QSOs, edits and deletions that arrive from the others,
// and what it answers when they ask for its changes and QSOs. Pure rules
// over the store and the module; the window runs them on the main thread
// and the module's re-rating on its network queue.
//
// A QSO of another station is the same QSO as one here when its time (to
// the second, UTC), band and call are equal. The display date is never
// compared: it follows each operator's date style.
//
// A peer's change marker ("<station>_lastRcvdUpdate") holds the peer's own
// change time of the last history row applied here. It never moves past a
// row the store failed to apply, and live edits (which carry no change
// time) leave it alone, so a catch-up only ever repeats rows, never skips them.
//
// A look into the log that fails is never taken for "not here": what
// arrived is not stored (it would be stored twice) and the caller tries
// again later (`retry`, `Outcome::Failed`, `readFailed`).
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class Contests;

// What the module is told after the store changed, in this order.
struct ContestRerating {
    C_QsoList changed;  // qsoHasChanged, one after another (the old record before the new one)
    C_QsoList deleted;  // one qsosWereDeleted with all of them
    bool recountAll = false;  // recalcAllMultis, then recalcAllPointsAndDupes
    bool isEmpty() const { return changed.isEmpty() && deleted.isEmpty() && !recountAll; }
};
// Runs the re-rating (on the network queue; the module guards its own re-rating).
void applyContestRerating(Contests &module, const ContestRerating &rerating);

class ContestStationSync {
public:
    // `ownStation`: this station's name, as the QSOs logged here carry it.
    ContestStationSync(C_LogModel &store, Contests &module, QString ownStation);

    // WSJT-X (any of its instances) or JTDX on this computer.
    static bool isDigitalModeProgram(const QString &source);
    static QString markerEntry(const QString &station) { return station + QStringLiteral("_lastRcvdUpdate"); }
    // Texts of at least 2 characters count as given.
    static bool given(const QString &text) { return text.size() >= 2; }

    // The stored QSO that is the same as q: `failed` when the log could not
    // be read, else the QSO or nothing.
    struct Lookup {
        bool failed = false;
        std::optional<C_QsoClass> qso;
    };
    Lookup lookUp(const C_QsoClass &q);

    // ---- applying what arrives; `lines` are the status lines without time and line feed
    struct NetQso {
        bool stored = false;
        bool fromDigitalMode = false;
        // Not stored because the log could not be read: try again later.
        bool retry = false;
        C_QsoClass qso;
        QString line;
    };
    // A QSO logged at another station or by a digital-mode program here:
    // completed by the module and stored.
    NetQso saveQsoFromNet(const QString &source, C_QsoClass qso);

    struct Import {
        qsizetype received = 0, alreadyHere = 0, stored = 0, failed = 0;
        // The log could not be read to see what is here: nothing was stored;
        // the batch must be asked for again.
        bool readFailed = false;
        C_QsoList storedQsos;
        ContestRerating rerating;
        QStringList lines;
    };
    // QSOs a peer sent on request; those already here, and repeats within
    // the batch, are skipped.
    Import saveImportedQsos(const C_QsoList &qsos, const QString &station);
    // The same for QSOs still being made (unarchived), stored run by run as
    // they come, in one transaction: the same rows as saveImportedQsos of them all.
    Import saveImportedQsos(qsizetype count, const C_QsoRuns::Make &make, const QString &station);

    enum class Outcome { Applied, NotFound, Failed };
    struct Change {
        Outcome outcome = Outcome::NotFound;
        C_QsoClass oldQso, newQso;  // newQso with the local row id when applied
        ContestRerating rerating;
        QString line;
    };
    // A row of a peer's history: an edit, or a deletion.
    Change updateFromHistory(const C_QsoClass &oldQso, C_QsoClass newQso, const QString &station);
    Change deleteFromHistory(const C_QsoClass &oldQso, const QString &station);
    // The end of a history batch: the time of the last row applied (empty: none) becomes the marker.
    bool finishHistoryBatch(const QString &lastApplied, const QString &station);

    // A live edit or deletion from a peer.
    Change changeFromNet(const QString &station, C_QsoClass oldQso, C_QsoClass newQso);
    struct Deletion {
        C_QsoList deleted;
        // False when the log could not be read or refused the deletion:
        // then nothing was deleted.
        bool stored = true;
        ContestRerating rerating;
        QStringList lines;
    };
    Deletion deleteFromNet(const QString &station, C_QsoList qsos);

    // ---- answers to peers (times are SQL date-time texts in UTC; "" for
    // none; nothing when the log could not be read)
    std::optional<QString> dateOfLastUpdateForStn(const QString &station);
    std::optional<QString> dateOfLastQsoForStn(const QString &station);
    std::optional<QString> dateOfLastLoggedQso();
    // History rows changed after `from` (none when both are empty, all when
    // `from` is not given), less those whose QSO before the change is dated after `to`.
    QList<HistoryRow> updatesFrom(const QString &from, const QString &to);
    // This station's QSOs dated after `date` (all when not given), in date order.
    C_QsoList newQsosFrom(const QString &date);

    const QString &ownStation() const { return m_own; }

private:
    void tellImported(Import &out, const QString &station) const;
    // The match keys of the stored QSOs an import of these could match; none when the log could not be read.
    std::optional<QSet<QString>> keysHere(const C_QsoList &qsos);
    C_LogModel &m_store;
    Contests &m_module;
    QString m_own;
};

} // namespace tvk::contest
