#pragma once
// What the digital-mode intake and the station links ask of the contest
// window. The contest window implements it; the program finds it through
// the registry, and it is null while no contest window exists.
#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"
#include "platform/LargeLists.h"

namespace tvk::network {

// A digital-mode program as the contest window sees it.
struct WsjtPeerView {
    QString key;
    QString host;
    quint16 port = 0;
    QString band;
    QString mode;
    QString myCall;
    QString dxCall;
    double frequency = 0.0;  // kHz
    bool txEnabled = false;
    bool transmitting = false;
};

// What one document of a peer changes in its contest log: history rows,
// then deletions, then an edit, applied in that order.
struct PeerContestChanges {
    QString station;
    struct HistoryRow {
        QString when;
        std::optional<contest::C_QsoClass> oldQso, newQso;  // no new one: a deletion
    };
    bool history = false;  // an answer with history, rows or none
    std::vector<HistoryRow> rows;
    QList<contest::C_QsoClass> deleted;
    std::optional<std::pair<contest::C_QsoClass, contest::C_QsoClass>> edit;
};

struct PeerContestOutcome {
    // What could not be applied comes again with the next catch-up.
    bool historyFailed = false, deletionFailed = false, editFailed = false;
};

// Applies changes through the steps given: each history row (false: not
// applied), the end of the history with the last row's time the marker may
// move to (empty: it stays), the deletions and the edit.
PeerContestOutcome applyPeerContestChanges(const PeerContestChanges &changes,
                                           const std::function<bool(const PeerContestChanges::HistoryRow &)> &row,
                                           const std::function<void(const QString &lastApplied)> &historyDone,
                                           const std::function<bool(const QList<contest::C_QsoClass> &)> &deleteQsos,
                                           const std::function<bool(const contest::C_QsoClass &oldQso,
                                                                    const contest::C_QsoClass &newQso)> &edit);

class ContestNetworkTarget {
public:
    virtual ~ContestNetworkTarget() = default;

    // ---- the entry, from WSJT-X Status and QSO Logged (a window without a
    // WSJT-X panel leaves them as they are: nothing happens)
    virtual void cleanUp() {}
    virtual void setCallField(const QString &call) {}
    virtual void setReportFields(const QString &received, const QString &sent) {}
    virtual void setNumberFields(const QString &received, const QString &sent) {}
    virtual void callHasChanged(const QString &call) {}
    virtual void focusReceivedNumber() {}
    virtual void wsjtNewStatus(const WsjtPeerView &peer) {}
    // Highlight colour of a CQ caller (dupe, new multiplier, useful); nothing for none.
    virtual std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &spot) { return std::nullopt; }

    // ---- multi-station operation, from the contest station links. A
    // failed look into the log is never "nothing": the dates answer nothing
    // and the others false, and the link asks again later.
    virtual std::optional<QString> getDateOfLastUpdateForStn(const QString &station) = 0;
    virtual std::optional<QString> getDateOfLastLoggedQso() = 0;
    virtual std::optional<QString> getDateOfLastQsoForStn(const QString &station) = 0;
    // False: nothing was stored (the log could not be read); ask for the QSOs again.
    virtual bool saveImportedQsos(const QList<contest::C_QsoClass> &qsos, const QString &fromStation) = 0;
    // The same as a job off the main thread (a catch-up brings thousands):
    // done runs on the main thread with that answer once the QSOs are stored
    // and rated, also when the window has closed meanwhile. A target that
    // stores at once need not override it.
    virtual void saveImportedQsosInBackground(const QList<contest::C_QsoClass> &qsos, const QString &fromStation,
                                              std::function<void(bool stored)> done)
    {
        done(saveImportedQsos(qsos, fromStation));
    }
    // A catch-up's QSOs still archived: make gives the i-th of count
    // unarchived (nothing: it is left out). A target that stores them as a
    // job unarchives them while it stores; this one does it first.
    virtual void saveImportedPayloadsInBackground(qsizetype count, const contest::C_QsoRuns::Make &make,
                                                  const QString &fromStation, std::function<void(bool stored)> done)
    {
        std::vector<std::optional<contest::C_QsoClass>> made(size_t(std::max<qsizetype>(0, count)));
        platform::inSlices(count, 256, [&](qsizetype first, qsizetype last) {
            for (qsizetype i = first; i < last; ++i)
                made[size_t(i)] = make(i);
        });
        QList<contest::C_QsoClass> qsos;
        for (std::optional<contest::C_QsoClass> &q : made)
            if (q)
                qsos << std::move(*q);
        if (qsos.isEmpty())
            done(true);
        else
            saveImportedQsosInBackground(qsos, fromStation, std::move(done));
    }
    // A row of a peer's history; false when the store failed to apply it
    // (the batch's marker must not move past it). A QSO not found here is no failure.
    virtual bool updateQsoFromHistory(const contest::C_QsoClass &oldQso, const contest::C_QsoClass &newQso,
                                      const QString &fromStation) = 0;
    virtual bool deleteQsoFromHistory(const contest::C_QsoClass &oldQso, const QString &fromStation) = 0;
    virtual void updateStatsAfterHistoryChanges(const QString &lastUpdate, const QString &fromStation) = 0;
    // Live changes; false when the log could not be read or refused the
    // change (nothing changed here: a catch-up brings it again).
    virtual bool deleteContestQsosFromNet(const QString &fromStation, const QList<contest::C_QsoClass> &qsos) = 0;
    virtual bool changeContestQsoFromNet(const QString &fromStation, const contest::C_QsoClass &oldQso,
                                         const contest::C_QsoClass &newQso) = 0;
    // One document's changes; done runs on the main thread once they are
    // applied, also when the window has closed meanwhile. A target that
    // applies them at once need not override it.
    virtual void applyPeerChanges(PeerContestChanges changes, std::function<void(const PeerContestOutcome &)> done)
    {
        const QString &from = changes.station;
        done(applyPeerContestChanges(
            changes,
            [&](const PeerContestChanges::HistoryRow &r) {
                if (r.oldQso && r.newQso)
                    return updateQsoFromHistory(*r.oldQso, *r.newQso, from);
                return !r.oldQso || deleteQsoFromHistory(*r.oldQso, from);
            },
            [&](const QString &lastApplied) { updateStatsAfterHistoryChanges(lastApplied, from); },
            [&](const QList<contest::C_QsoClass> &qsos) { return deleteContestQsosFromNet(from, qsos); },
            [&](const contest::C_QsoClass &o, const contest::C_QsoClass &n) { return changeContestQsoFromNet(from, o, n); }));
    }
    virtual void blockSerialNumber_2(qint64 number) = 0;
    virtual void freeSerialNumber_2(qint64 number) = 0;
    // The same with the station that holds the number (crossing proposals are decided by name).
    virtual void blockSerialNumberFrom(qint64 number, const QString &station) { blockSerialNumber_2(number); }
    virtual void freeSerialNumberFrom(qint64 number, const QString &station) { freeSerialNumber_2(number); }

    // ---- what the contest server answers peers with (dates are bound values, UTC texts)
    // History rows changed after date1 (none when both are empty, all when only
    // date1 is), less those whose QSO before the change is dated after date2.
    virtual QList<contest::HistoryRow> getUpdatesFrom(const QString &date1, const QString &date2) = 0;
    // This station's QSOs dated after the text, in date order; all of them for a text under 2 characters.
    virtual QList<contest::C_QsoClass> getNewQsosFrom(const QString &date) = 0;
    // The same as a reader that may run on any thread (the server reads a
    // catch-up's thousands on its queue); empty: getNewQsosFrom is asked on
    // the main thread.
    virtual std::function<QList<contest::C_QsoClass>(const QString &date)> newQsosReader() { return {}; }
    // The serial numbers blocked here; nothing when none was ever blocked.
    virtual std::optional<QList<qint64>> getAllBlockedSerialNumbers() = 0;
};

} // namespace tvk::network
