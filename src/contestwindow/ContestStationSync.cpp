/*
 * Applies QSOs, edits and deletions that come from peer stations or local digital-mode programs to
 * this station's log, and answers peers who ask what has changed or been logged here. An arriving
 * record is matched to a stored row by time, band and call, then written through the store, and
 * the outcome goes back in a small result struct with status text. A single live QSO is rated by
 * the module before it is stored; imports, edits and deletions instead return a ContestRerating,
 * which the caller hands to applyContestRerating afterwards. A failed read of the log is kept
 * apart from "not found" on all the applying paths, because taking one for the other would store
 * QSOs twice or lose edits.
 */
#include "contestwindow/ContestStationSync.h"

#include <QSet>

#include "contest/framework/BulkRating.h"
#include "contest/framework/Contests.h"
#include "logbook/PercentCoding.h"
#include "reference/RefHelpers.h"

namespace tvk::contest {

namespace {

// The columns a QSO is matched on, as one key.
QString matchKey(const QDateTime &dateTime, const QString &band, const QString &call)
{
    // An invalid time leaves the first part empty, so undated QSOs of one band and call share a
    // key: band 20m and DL1ABC give "|20m|DL1ABC". The station is not part of the key.
    return (dateTime.isValid() ? reference::sqlDateTimeUtc(dateTime) : QString()) + QLatin1Char('|') + band
           + QLatin1Char('|') + call;
}

QString matchKey(const C_QsoClass &q) { return matchKey(q.dateTime, q.band, q.callsign); }

// Every query compares station names in the store's escaped form.
QString storedStation(const QString &station) { return logbook::percentEncode(station); }

// Keeps three cases apart: nothing when the read failed, an empty text when there is no row or the
// value is "(null)", otherwise the first value.
std::optional<QString> firstText(const std::optional<QStringList> &texts)
{
    if (!texts)
        return std::nullopt;
    if (texts->isEmpty() || texts->first() == QLatin1String("(null)"))
        return QString(QLatin1String(""));
    return texts->first();
}

QString notReadLine(const QString &what, const QString &call)
{
    // Both texts go in with one arg call. `what` may contain a station name, and with two chained
    // calls a "%2" inside it would be taken for the placeholder.
    return QStringLiteral("[Local] %1, the contest log could not be read: %2").arg(what, call);
}

} // namespace

void applyContestRerating(Contests &module, const ContestRerating &rerating)
{
    if (rerating.recountAll) {
        module.recalcAllMultis();
        module.recalcAllPointsAndDupes();
    }
    for (const C_QsoClass &q : rerating.changed)
        module.qsoHasChanged(q);
    if (!rerating.deleted.isEmpty())
        module.qsosWereDeleted(rerating.deleted);
}

ContestStationSync::ContestStationSync(C_LogModel &store, Contests &module, QString ownStation)
    : m_store(store), m_module(module), m_own(std::move(ownStation))
{
}

bool ContestStationSync::isDigitalModeProgram(const QString &source)
{
    // WSJT-X is matched by its beginning because an instance may add its own name, as in "WSJT-X -
    // second". JTDX has to match exactly; "JTDX 2" would be treated as a peer station.
    return source.startsWith(QLatin1String("WSJT-X")) || source == QLatin1String("JTDX");
}

ContestStationSync::Lookup ContestStationSync::lookUp(const C_QsoClass &q)
{
    Lookup out;
    // An undated QSO is not looked up, and `failed` stays false, so callers treat it as not found
    // and do not try again.
    if (!q.dateTime.isValid())
        return out;
    // The lowest row id wins when several rows match, which keeps the choice stable: with rows 17
    // and 42 alike, an edit goes to 17.
    const std::optional<C_QsoList> found = m_store.getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE datetime = ? AND band = ? AND callsign = ? ORDER BY id LIMIT 1"),
        {reference::sqlDateTimeUtc(q.dateTime), q.band, q.callsign});
    out.failed = !found;
    if (found && !found->isEmpty())
        out.qso = found->first();
    return out;
}

// ---- applying

ContestStationSync::NetQso ContestStationSync::saveQsoFromNet(const QString &source, C_QsoClass qso)
{
    NetQso out;
    out.fromDigitalMode = isDigitalModeProgram(source);
    // A program on this computer logs for this station, so its QSO takes the own name even if it
    // carries another. A peer's QSO keeps its name, and `source` only fills an empty one.
    // newQsosFrom selects by this name when peers ask for QSOs.
    if (out.fromDigitalMode)
        qso.station = m_own;
    if (qso.station.isEmpty())
        qso.station = source;
    // Taken here so that the early returns below also carry the QSO with its station filled in.
    out.qso = qso;
    // A peer's live QSO can cross the same QSO arriving by a catch-up.
    if (!out.fromDigitalMode) {
        const Lookup here = lookUp(qso);
        if (here.failed) {
            out.retry = true;
            out.line = notReadLine(QStringLiteral("Contest QSO not stored yet"), qso.callsign);
            return out;
        }
        // A QSO that is already here is a final answer: `stored` and `retry` both stay false, so
        // it is not offered again.
        if (here.qso) {
            out.line = QStringLiteral("[Local] Contest QSO already in the log: %1").arg(qso.callsign);
            return out;
        }
    }
    qso.rowid = -1;
    // Rated on a failed look it would be stored without points or credit.
    const quint64 failedReads = C_LogModel::failedReadsOnThisThread();
    m_module.makePoints(qso);
    m_module.makeNumTxInfos(qso);
    m_module.makePossMultiInfos(qso);
    m_module.makeMultiInfos(qso);
    // The count belongs to the thread, so the four make calls have to run on this one. If it was 3
    // before them and is 4 now, a read failed in between and the rating cannot be relied on.
    if (C_LogModel::failedReadsOnThisThread() != failedReads) {
        out.retry = true;
        out.line = notReadLine(QStringLiteral("Contest QSO not rated yet"), qso.callsign);
        return out;
    }
    const std::optional<qint64> id = m_store.saveNewQSOtoLog(qso);
    out.qso = qso;
    // A missing id and a negative one both mean the store did not take the QSO. `retry` stays
    // false, as that flag stands for failed reads only.
    if (!id || *id < 0) {
        out.line = QStringLiteral("[Local] Cant't import contest QSO: %1").arg(qso.callsign);
        return out;
    }
    // Set before the read-back, so that if the row cannot be read again the caller still gets the
    // rated QSO with its row id, and it still counts as stored.
    out.qso.rowid = *id;
    // As the store reads it back: the display date and time in this station's style.
    if (const std::optional<C_QsoList> back =
            m_store.getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE id = ?"), {*id});
        back && back->size() == 1)
        out.qso = back->first();
    out.stored = true;
    out.line = QStringLiteral("[Local] Contest QSO imported: %1").arg(qso.callsign);
    return out;
}

std::optional<QSet<QString>> ContestStationSync::keysHere(const C_QsoList &qsos)
{
    // Only the stored QSOs an incoming one can match: those in the import's
    // span of time (by the time index), and the ones without a valid time
    // when the import brings such.
    QString first, last;
    bool undated = false;
    for (const C_QsoClass &q : qsos) {
        if (!q.dateTime.isValid()) {
            undated = true;
            continue;
        }
        const QString at = reference::sqlDateTimeUtc(q.dateTime);
        // The date-time texts begin with the year and have fixed widths, so comparing them as text
        // gives time order. QSOs at 10:00:05, 10:00:01 and 10:07:30 give the span 10:00:01 to
        // 10:07:30, both ends included in the query.
        if (first.isEmpty() || at < first)
            first = at;
        if (last.isEmpty() || at > last)
            last = at;
    }
    QSet<QString> here;
    if (!first.isEmpty()) {
        const std::optional<C_QsoList> rows =
            m_store.readRatingRows(QStringLiteral("WHERE datetime >= ? AND datetime <= ?"), {first, last});
        if (!rows)
            return std::nullopt;
        here.reserve(rows->size());
        // A row without a valid time would enter under the undated key, which is collected
        // separately below.
        for (const C_QsoClass &q : *rows)
            if (q.dateTime.isValid())
                here.insert(matchKey(q));
    }
    // Undated QSOs have no span to search, so a single one in the import makes this read the
    // rating rows of the whole log.
    if (undated) {
        const std::optional<C_QsoList> rows = m_store.readRatingRows(QString());
        if (!rows)
            return std::nullopt;
        for (const C_QsoClass &q : *rows)
            if (!q.dateTime.isValid())
                here.insert(matchKey(q));
    }
    return here;
}

// What an import stored: how the scores follow, and the lines that say so.
void ContestStationSync::tellImported(Import &out, const QString &station) const
{
    // Needs `stored` and `storedQsos` to be final. Only one of the two ways is chosen; with a
    // recount `changed` stays empty, so the module does not work through the same QSOs again one
    // by one.
    if (bulkChangesAreRecounted(m_module.adifNameForMode(QString()), out.stored))
        out.rerating.recountAll = true;
    else
        out.rerating.changed = out.storedQsos;
    out.lines << QStringLiteral("[Local] %1: Contest QSOs (%2) imported").arg(station).arg(out.stored);
    if (out.failed > 0)
        out.lines << QStringLiteral("[Local] %1: %2 contest QSOs could not be stored").arg(station).arg(out.failed);
}

ContestStationSync::Import ContestStationSync::saveImportedQsos(const C_QsoList &qsos, const QString &station)
{
    Import out;
    out.received = qsos.size();
    std::optional<QSet<QString>> known = keysHere(qsos);
    if (!known) {
        // Without knowing what is here every QSO would be stored again.
        out.readFailed = true;
        out.lines << QStringLiteral("[Local] %1: Contest QSOs (%2) not imported, the contest log could not be read")
                         .arg(station)
                         .arg(qsos.size());
        return out;
    }
    QSet<QString> &here = *known;
    C_QsoList fresh;
    fresh.reserve(qsos.size());
    for (C_QsoClass q : qsos) {
        const QString key = matchKey(q);
        if (here.contains(key)) {
            ++out.alreadyHere;
            continue;
        }
        here.insert(key);  // twice in one batch is once
        if (q.station.isEmpty())
            q.station = station;
        q.rowid = -1;
        fresh.append(std::move(q));
    }
    if (!fresh.isEmpty()) {
        const SaveReport report = m_store.saveAllQSOsToLog(fresh);
        if (report.failed.isEmpty()) {
            out.storedQsos = fresh;  // shared, not copied
        } else {
            // The report names failures by their index in `fresh`, and binary_search needs them
            // sorted. With five QSOs and failures {3, 1}, the sorted list is {1, 3}, QSOs 0, 2 and
            // 4 are kept as stored, and `failed` becomes 2.
            QList<qsizetype> failed = report.failed;
            std::sort(failed.begin(), failed.end());
            for (qsizetype i = 0; i < fresh.size(); ++i) {
                if (std::binary_search(failed.begin(), failed.end(), i))
                    continue;
                out.storedQsos.append(fresh.at(i));
            }
        }
        out.failed = fresh.size() - out.storedQsos.size();
    }
    out.stored = out.storedQsos.size();
    tellImported(out, station);
    return out;
}

ContestStationSync::Import ContestStationSync::saveImportedQsos(qsizetype count, const C_QsoRuns::Make &make,
                                                                const QString &station)
{
    Import out;
    // Station and row id are set as each QSO is made, so they are in place before a run is matched
    // or stored. An entry that cannot be made is passed on as nothing. The lambda holds references
    // to the arguments, so `runs` must not outlive this call.
    C_QsoRuns runs(count, [&make, &station](qsizetype i) {
        std::optional<C_QsoClass> q = make(i);
        if (q) {
            if (q->station.isEmpty())
                q->station = station;
            q->rowid = -1;
        }
        return q;
    });
    // The keys seen so far, so that twice in the batch is once; each run
    // looks into the log for its own span of time.
    QSet<QString> here;
    qsizetype chosen = 0;
    // Answers one flag for each QSO of the run, in the run's order, true for those to be stored.
    // Returning nothing reports that the log could not be read.
    const C_LogModel::RunChoice take = [&](const std::vector<ReadyContestQso> &run) -> std::optional<std::vector<bool>> {
        out.received += qsizetype(run.size());
        C_QsoList qsos;
        qsos.reserve(qsizetype(run.size()));
        for (const ReadyContestQso &r : run)
            qsos.append(r.qso);
        const std::optional<QSet<QString>> known = keysHere(qsos);
        if (!known)
            return std::nullopt;
        // Keys of earlier runs stay in the set, so a QSO of the first run that comes again in the
        // third is skipped without relying on the log to show it already.
        here.unite(*known);
        std::vector<bool> wanted(run.size(), false);
        for (size_t k = 0; k < run.size(); ++k) {
            const QString key = matchKey(run[k].qso);
            if (here.contains(key)) {
                ++out.alreadyHere;
                continue;
            }
            here.insert(key);
            wanted[k] = true;
            ++chosen;
        }
        return wanted;
    };
    bool readFailed = false;
    const SaveReport report = m_store.saveRunsToLog(runs, take, out.storedQsos, &readFailed);
    if (readFailed) {
        // Counts and QSOs gathered from earlier runs no longer hold once the import is given up,
        // so the result starts afresh. `received` takes the announced count because the running
        // one stopped partway.
        out = Import();
        out.received = count;
        out.readFailed = true;
        out.lines << QStringLiteral("[Local] %1: Contest QSOs (%2) not imported, the contest log could not be read")
                         .arg(station)
                         .arg(count);
        return out;
    }
    out.stored = out.storedQsos.size();
    // Failures are worked out from the QSOs chosen, not from the report: 10 received with 3
    // already here makes 7 chosen, and 6 stored leaves 1 failed.
    out.failed = chosen - out.stored;
    tellImported(out, station);
    (void)report;
    return out;
}

ContestStationSync::Change ContestStationSync::updateFromHistory(const C_QsoClass &oldQso, C_QsoClass newQso,
                                                                 const QString &station)
{
    Change out;
    out.oldQso = oldQso;
    // The search uses the record before the edit, since the edit may have changed time, band or
    // call. If DL1ABC was corrected to DL1ABD, the log here still holds DL1ABC.
    const Lookup here = lookUp(oldQso);
    const std::optional<C_QsoClass> &match = here.qso;
    if (!match) {
        out.newQso = newQso;
        out.outcome = here.failed ? Outcome::Failed : Outcome::NotFound;
        out.line = here.failed ? notReadLine(station + QStringLiteral(": Contest QSO not updated"), oldQso.callsign)
                               : QStringLiteral("[Local] %1: Contest QSO not found: %2").arg(station, oldQso.callsign);
        return out;
    }
    // A peer's row id counts in the peer's own log; the update must address the row found here.
    newQso.rowid = match->rowid;
    out.newQso = newQso;
    if (!m_store.updateQSO(newQso)) {
        out.outcome = Outcome::Failed;
        out.line = QStringLiteral("[Local] %1: Contest QSO could not be stored: %2").arg(station, newQso.callsign);
        return out;
    }
    out.outcome = Outcome::Applied;
    out.rerating.changed = {oldQso, newQso};
    out.line = QStringLiteral("[Local] %1: Contest QSO updated: %2").arg(station, newQso.callsign);
    return out;
}

ContestStationSync::Change ContestStationSync::deleteFromHistory(const C_QsoClass &oldQso, const QString &station)
{
    Change out;
    out.oldQso = oldQso;
    const Lookup here = lookUp(oldQso);
    const std::optional<C_QsoClass> &match = here.qso;
    if (!match) {
        out.outcome = here.failed ? Outcome::Failed : Outcome::NotFound;
        out.line = here.failed ? notReadLine(station + QStringLiteral(": Contest QSO not deleted"), oldQso.callsign)
                               : QStringLiteral("[Local] %1: Contest QSO not found: %2").arg(station, oldQso.callsign);
        return out;
    }
    // From here on the local record stands in for the peer's copy, because it carries the row id
    // the deletion needs and is what the module is later told about.
    out.oldQso = *match;
    if (!m_store.deleteQSOs({*match})) {
        out.outcome = Outcome::Failed;
        out.line = QStringLiteral("[Local] %1: Contest QSO could not be deleted: %2").arg(station, oldQso.callsign);
        return out;
    }
    out.outcome = Outcome::Applied;
    out.rerating.deleted = {*match};
    out.line = QStringLiteral("[Local] %1: Contest QSO deleted: %2").arg(station, oldQso.callsign);
    return out;
}

bool ContestStationSync::finishHistoryBatch(const QString &lastApplied, const QString &station)
{
    // No row was applied, so the marker stays as it is and the batch counts as finished.
    if (!given(lastApplied))
        return true;
    // Never backwards: a repeated batch may end earlier than the marker.
    const std::optional<QString> before = dateOfLastUpdateForStn(station);
    if (!before)
        return false;  // the next catch-up repeats the rows
    // Compared as text. With the marker at 12:05:00, a repeated batch ending at 12:03:00 leaves it
    // alone and still succeeds.
    if (given(*before) && *before >= lastApplied)
        return true;
    return m_store.updatePrefs(markerEntry(station), lastApplied);
}

ContestStationSync::Change ContestStationSync::changeFromNet(const QString &station, C_QsoClass oldQso,
                                                             C_QsoClass newQso)
{
    if (oldQso.station.isEmpty())
        oldQso.station = station;
    if (newQso.station.isEmpty())
        newQso.station = station;
    Change out;
    out.oldQso = oldQso;
    out.newQso = newQso;
    const Lookup here = lookUp(oldQso);
    if (here.failed) {
        // Nothing changed here; a catch-up brings the edit again.
        out.outcome = Outcome::Failed;
        out.line = notReadLine(QStringLiteral("Contest QSO not updated"), oldQso.callsign);
        return out;
    }
    // The module hears about both records even when nothing was found here.
    out.rerating.changed = {oldQso, newQso};
    const std::optional<C_QsoClass> &match = here.qso;
    // The outcome keeps its initial value NotFound here, while the re-rating set above still goes
    // back to the caller.
    if (!match) {
        out.line = QStringLiteral("[Local] Contest QSO not found: %1").arg(oldQso.callsign);
        return out;
    }
    newQso.rowid = match->rowid;
    out.newQso = newQso;
    // Set again so that the new record the module hears about has the local row id.
    out.rerating.changed = {oldQso, newQso};
    if (!m_store.updateQSO(newQso)) {
        out.outcome = Outcome::Failed;
        out.line = QStringLiteral("[Local] Contest QSO could not be stored: %1").arg(newQso.callsign);
        return out;
    }
    out.outcome = Outcome::Applied;
    out.line = QStringLiteral("[Local] Contest QSO updated: %1").arg(newQso.callsign);
    return out;
}

ContestStationSync::Deletion ContestStationSync::deleteFromNet(const QString &station, C_QsoList qsos)
{
    Deletion out;
    QStringList lines;
    // This loop only looks up and collects; the log is changed by one call after it. If the third
    // of three look-ups fails, the first two QSOs are therefore still in the log.
    for (C_QsoClass &q : qsos) {
        if (q.station.isEmpty())
            q.station = station;
        const Lookup here = lookUp(q);
        if (here.failed) {
            // All or nothing: a catch-up brings the deletion again.
            out.stored = false;
            out.deleted.clear();
            out.lines = {notReadLine(QStringLiteral("Contest QSOs not deleted"), q.callsign)};
            return out;
        }
        if (here.qso) {
            out.deleted.append(*here.qso);
            lines << QStringLiteral("[Local] Contest QSO deleted: %1").arg(q.callsign);
        } else {
            lines << QStringLiteral("[Local] Contest QSO not found: %1").arg(q.callsign);
        }
    }
    // Finding none of the QSOs is not a failure: `stored` stays true and there is nothing to
    // re-rate.
    if (out.deleted.isEmpty()) {
        out.lines = lines;
        return out;
    }
    out.stored = m_store.deleteQSOs(out.deleted);
    if (!out.stored) {
        out.lines << QStringLiteral("[Local] Contest QSOs could not be deleted (%1)").arg(out.deleted.size());
        out.deleted.clear();
        return out;
    }
    // The collected lines say "deleted", so they are handed over only after the store has carried
    // out the deletion.
    out.lines = lines;
    out.rerating.deleted = out.deleted;
    return out;
}

// ---- answers

std::optional<QString> ContestStationSync::dateOfLastUpdateForStn(const QString &station)
{
    const std::optional<QString> marker = m_store.readPrefsForEntry(markerEntry(station));
    if (!marker)
        return std::nullopt;
    // An entry that was read but has no value becomes an empty text that is not null; only a
    // failed read answers nothing.
    return marker->isNull() ? QString(QLatin1String("")) : *marker;
}

std::optional<QString> ContestStationSync::dateOfLastQsoForStn(const QString &station)
{
    return firstText(m_store.getOneFieldFromQueryString(
        QStringLiteral("SELECT max(datetime) FROM logbook WHERE stn = ? AND datetime <> '(null)'"),
        {storedStation(station)}));
}

std::optional<QString> ContestStationSync::dateOfLastLoggedQso()
{
    // Unlike dateOfLastQsoForStn this has no station condition, so QSOs received from peers count
    // too.
    return firstText(m_store.getOneFieldFromQueryString(
        QStringLiteral("SELECT max(datetime) FROM logbook WHERE datetime <> '(null)'")));
}

QList<HistoryRow> ContestStationSync::updatesFrom(const QString &from, const QString &to)
{
    if (from.isEmpty() && to.isEmpty())
        return {};
    // The comparison is strict, so the row whose time the peer already holds as its marker is not
    // sent again. Ordering by rowid within equal times keeps edits in the sequence they were
    // recorded.
    const std::optional<QList<HistoryRow>> rows =
        given(from) ? m_store.getAllFromHistory(
                          QStringLiteral("SELECT datetime, qso1, qso2 FROM history WHERE datetime > ? ORDER BY datetime, rowid"),
                          {from})
                    : m_store.getAllFromHistory(QStringLiteral("SELECT datetime, qso1, qso2 FROM history ORDER BY datetime, rowid"));
    if (!rows)
        return {};
    if (!given(to))
        return *rows;
    QList<HistoryRow> out;
    for (const HistoryRow &row : *rows) {
        // A row that does not unarchive is kept (the decoder logged it).
        const std::optional<C_QsoClass> before = C_QsoClass::fromArchive(row.qso1);
        // Tests the time of the QSO before the edit, not the time of the change. With `to` at
        // 12:00:00, a QSO of 12:00:00 stays and one of 12:00:01 is dropped; an undated one stays.
        if (before && before->dateTime.isValid() && reference::sqlDateTimeUtc(before->dateTime) > to)
            continue;
        out.append(row);
    }
    return out;
}

C_QsoList ContestStationSync::newQsosFrom(const QString &date)
{
    // Only QSOs under this station's own name are sent, not those received from others. Without a
    // date the undated ones are included; with a date they are left out.
    const std::optional<C_QsoList> qsos =
        given(date) ? m_store.getQSOsFromQueryString(
                          QStringLiteral("SELECT * FROM logbook WHERE stn = ? AND datetime > ? AND datetime <> '(null)' "
                                         "ORDER BY datetime, id"),
                          {storedStation(m_own), date})
                    : m_store.getQSOsFromQueryString(
                          QStringLiteral("SELECT * FROM logbook WHERE stn = ? ORDER BY datetime, id"), {storedStation(m_own)});
    return qsos.value_or(C_QsoList());
}

} // namespace tvk::contest
