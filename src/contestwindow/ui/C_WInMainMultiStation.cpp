// The contest window as one of several stations of one entry: QSOs, edits
// and deletions from the other stations, their catch-up requests, the
// serial numbers reserved across stations, and the multi-station switch.
// The rules live in ContestStationSync; this file runs them on the main
// thread and the module's re-rating on the network queue.
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <utility>

#include "common/ui/Widgets.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestStationSync.h"
#include "contestwindow/NumberToSend.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// Applies QSOs, edits and deletions from other stations to the open log and answers their
// questions about it. Queued jobs capture the module, the log and m_loadGeneration, work through
// ContestStationSync on m_networkQueue, and return through runOnMain, where a changed generation
// keeps the result out of the list now shown. QSOs that arrive during an import wait in
// m_netQsosWaiting, and changes wait behind them in m_peerChangesWaiting, so that an edit does not
// overtake its QSO. Reserved serial numbers go through m_blockedSerials, and the menu switch sets
// the module's multi-station mode.
const QString kMultiStationItem = QStringLiteral("menuContestAllowMultiStn");

bool multiStationOn()
{
    auto &s = ContestWindowServices::shared();
    return s.menuState && s.menuState(kMultiStationItem);
}

} // namespace

// A missing service and an empty name both fall back to the host name. The same name decides which
// QSOs are our own and who owns a reservation, so both have to come from here.
QString C_WInMain_Controller::ownStationName() const
{
    const auto &name = ContestWindowServices::shared().stationName;
    const QString chosen = name ? name() : QString();
    return chosen.isEmpty() ? QSysInfo::machineHostName() : chosen;
}

void C_WInMain_Controller::wireMultiStation()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::SaveContestQsoFromNet, [this](const QVariant &object) { saveQsoFromNet(object); });

    // Started by takeStoredNetQso when a QSO could not be checked. It fires once and takes the
    // whole waiting list with it.
    m_netQsoRetry = new QTimer(this);
    m_netQsoRetry->setSingleShot(true);
    m_netQsoRetry->setInterval(kNetQsoRetryMs);
    connect(m_netQsoRetry, &QTimer::timeout, this, &C_WInMain_Controller::saveWaitingNetQsos);

    // The module's reservations go to the other stations.
    m_blockedSerials->ownStation = ownStationName();
    // A new station name holds from the QSO being entered on.
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::StationNetworkChanged, [this](const QVariant &) {
        const QString own = ownStationName();
        m_blockedSerials->ownStation = own;
        textStation->setText(own);
        activeQSO.station = own;
    });
    // The pointer turns null when the window is destroyed, so a late report is dropped instead of
    // reaching a deleted window.
    const QPointer<C_WInMain_Controller> self(this);
    m_blockedSerials->report = [self](qint64 number, bool blocked) {
        if (!self)
            return;
        if (blocked)
            self->m_udp->blockSerialNumber(number);
        else
            self->m_udp->freeSerialNumber(number);
    };

    // The menu is found by its translated title. It has to exist already, under the same text, or
    // no switch is added and menuMultiStation is not set here.
    for (QAction *a : menuBar()->actions()) {
        QMenu *contest = a->menu();
        if (!contest || a->text() != tr("&Contest"))
            continue;
        menuMultiStation = new QAction(tr("Multi-Station"), this);
        menuMultiStation->setObjectName(QStringLiteral("menuContestIsMultiStn"));
        menuMultiStation->setCheckable(true);
        // Goes in ahead of the last two entries: with six actions the index is 4. With fewer than
        // two, value() gives a null action and Qt appends the item.
        contest->insertAction(contest->actions().value(contest->actions().size() - 2), menuMultiStation);
        connect(menuMultiStation, &QAction::triggered, this, [this] { menuContestIsMultiStn(); });
        contest->setToolTipsVisible(true);
        connect(contest, &QMenu::aboutToShow, this, [this] {
            const bool offered = multiStationOffered();
            menuMultiStation->setEnabled(offered);
            menuMultiStation->setChecked(multiStationOn());
            // Disabled, it says why: the stations share their logs without it.
            menuMultiStation->setToolTip(offered ? QString()
                                                 : tr("The open contest has no multi-station operation (RSGB IOTA "
                                                      "has); the stations share their logs all the same"));
        });
        break;
    }
}

// Callers pass on result lines without looking at them, so an empty one is dropped here.
// postNetworkLine gets the bare line, while the notification gets it with the time in front and a
// line break behind.
void C_WInMain_Controller::postNetLine(const QString &line)
{
    if (line.isEmpty())
        return;
    if (postNetworkLine) {
        postNetworkLine(line);
        return;
    }
    const QString time = QLocale(QStringLiteral("de_DE")).toString(QDateTime::currentDateTime(), QStringLiteral("HH:mm:ss"));
    platform::NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, time + QLatin1Char(' ') + line + QLatin1Char('\n'));
}

// Gives no value without a contest, a log or a log file, and several methods call it just to test
// for that. It is built on the log and module open now, for use within one call on the main
// thread; queued jobs build their own from the shared pointers they hold.
std::optional<ContestStationSync> C_WInMain_Controller::stationSync()
{
    if (!m_contest || !m_log || m_log->logFilePath().isEmpty())
        return std::nullopt;
    return std::optional<ContestStationSync>(std::in_place, *m_log, *m_contest, ownStationName());
}

void C_WInMain_Controller::afterNetworkChange(const ContestRerating &rerating, bool withStats)
{
    // The shared pointers keep the module and the log alive until the job has run, even if the
    // window has closed or opened another log by then.
    const std::shared_ptr<Contests> module = m_contest;
    const std::shared_ptr<C_LogModel> log = m_log;
    const QPointer<C_WInMain_Controller> self(this);
    const quint64 generation = m_loadGeneration;
    m_networkQueue->async([module, log, rerating, self, generation, withStats] {
        // The re-rating comes before the read, so that the list taken back to the main thread
        // reflects it.
        applyContestRerating(*module, rerating);
        std::optional<C_QsoList> all = log->getAllQsos();
        platform::runOnMain([self, generation, withStats, all = std::move(all)] {
            if (self)
                self->takeReloadedLog(generation, all, withStats);
        });
    });
}

void C_WInMain_Controller::takeReloadedLog(quint64 generation, const std::optional<C_QsoList> &all, bool withStats)
{
    // A log opened meanwhile has its own list.
    if (m_loadGeneration != generation)
        return;
    // A failed read keeps the old list and version, but the displays below are refreshed all the
    // same.
    if (all) {
        m_allQSOs = *all;
        ++m_allQsosVersion;
    }
    updateMultiWindows();
    makeInfosAfterLogging();
    if (withStats)
        updateStats();
    // The list has changed already; a table in use is left alone so that the refresh does not
    // disturb it.
    if (!logTableIsInUse)
        updateTable();
}

// ---- applying what the other stations send

void C_WInMain_Controller::saveQsoFromNet(const QVariant &object)
{
    // The notification carries a list of two values, the name of the source and the QSO. Another
    // shape is ignored.
    const QVariantList pair = object.toList();
    if (pair.size() != 2 || !pair.at(1).canConvert<C_QsoClass>())
        return;
    const QString source = pair.at(0).toString();
    // Our own QSOs never come back to us.
    if (source == ownStationName())
        return;
    // Tested before the label is written, so that without an open log no finished QSO is
    // announced.
    if (!stationSync())
        return;
    const C_QsoClass qso = pair.at(1).value<C_QsoClass>();
    if (ContestStationSync::isDigitalModeProgram(source)) {
        labelWsjtInfo->setText(tr("QSO finished with %1").arg(qso.callsign));
        timerWsjtInfoReset->start(10000);
    }
    storeQsoFromNet(source, qso);
}

void C_WInMain_Controller::storeQsoFromNet(const QString &source, const C_QsoClass &qso)
{
    if (!stationSync())
        return;
    // The same QSO may be on its way with a catch-up being stored: it is
    // looked for once that is done.
    if (m_importsRunning > 0) {
        // Kept until saveWaitingNetQsos puts it through this method again, after the last running
        // import.
        m_netQsosWaiting.append({source, qso});
        return;
    }
    // Looked for, rated and stored on the network queue, in the order the
    // QSOs and the changes behind them came.
    const std::shared_ptr<Contests> module = m_contest;
    const std::shared_ptr<C_LogModel> log = m_log;
    const QPointer<C_WInMain_Controller> self(this);
    const quint64 generation = m_loadGeneration;
    const QString own = ownStationName();
    m_networkQueue->async([module, log, self, generation, own, source, qso] {
        // The wait blocks the queue's thread and not the window, and jobs behind this one stay
        // behind it, which keeps the order of arrival.
        const bool held = waitWhileLogHeld(*log, self);
        ContestStationSync sync(*log, *module, own);
        const ContestStationSync::NetQso result = sync.saveQsoFromNet(source, qso);
        platform::runOnMain([self, generation, source, qso, result, held] {
            if (!self)
                return;
            self->tellLogHeld(held);
            self->takeStoredNetQso(generation, source, qso, result);
        });
    });
}

void C_WInMain_Controller::takeStoredNetQso(quint64 generation, const QString &source, const C_QsoClass &qso,
                                            const ContestStationSync::NetQso &result)
{
    // A log opened meanwhile is not the one it was stored in.
    if (m_loadGeneration != generation)
        return;
    postNetLine(result.line);
    // The QSO goes back to the waiting list, and as long as it is there applyPeerChanges holds
    // back changes as well.
    if (result.retry) {
        m_netQsosWaiting.append({source, qso});
        // A timer already running is left as it is, so a stream of further retries cannot keep
        // pushing the next attempt away.
        if (!m_netQsoRetry->isActive())
            m_netQsoRetry->start();
        return;
    }
    if (!result.stored)
        return;
    lastQsoDate = QDateTime::currentDateTimeUtc();
    // The list takes result.qso, the QSO as the sync returned it, and not the one received.
    // Appending it saves reading the whole log again for a single QSO.
    m_allQSOs.append(result.qso);
    ++m_allQsosVersion;
    if (!logTableIsInUse)
        updateTable();
    updateStats();
    updateMultiWindows();
    makeInfosAfterLogging();
    makeDataForCallCheck();
    // The spot windows and the decoder panel learn of the worked station as of a typed one.
    if (m_winMemPad)
        m_winMemPad->newQsoLogged(result.qso, false);
    if (m_winBandMap)
        m_winBandMap->newQsoLogged(result.qso.adif);
    markSavedQso(result.qso.callsign);
    uploadClRtQsoFromStation(result.qso);
    // Digital-mode QSOs are this station's: the others hear of them like a typed one.
    if (result.fromDigitalMode)
        m_udp->newQsoLogged(result.qso, isRunningStn);
}

// Sleeps, so it belongs on the queue's thread. It looks every 50 ms for up to 60 seconds and
// returns whether the log was found held, not whether it is free now: after the minute the caller
// goes on either way. The notice is sent on the first look that finds the log held, so that it
// appears while the wait still lasts.
bool C_WInMain_Controller::waitWhileLogHeld(C_LogModel &log, const QPointer<C_WInMain_Controller> &window)
{
    QElapsedTimer waited;
    waited.start();
    bool held = false;
    while (waited.elapsed() < 60000 && log.anotherProgramHolds()) {
        if (!held)
            platform::runOnMain([window] {
                if (window)
                    window->tellLogHeld(true);
            });
        held = true;
        QThread::msleep(50);
    }
    return held;
}

void C_WInMain_Controller::tellLogHeld(bool held)
{
    // Once a hold; a job that found the file free ends it.
    if (!held) {
        m_logHeldSaid = false;
        return;
    }
    // exchange sets the flag and gives back its old value. The reports held, held, free, held
    // therefore post two lines, one for each hold.
    if (std::exchange(m_logHeldSaid, true))
        return;
    postNetLine(tr("[Local] Another program holds the contest log: the other stations' QSOs and changes are stored "
                   "when it lets go"));
}

void C_WInMain_Controller::saveWaitingNetQsos()
{
    // Each goes through the whole road again; one that still cannot be
    // checked queues itself anew (and starts the timer again).
    const QList<QPair<QString, C_QsoClass>> waiting = std::exchange(m_netQsosWaiting, {});
    // The list was emptied beforehand because storeQsoFromNet may append to it during this loop.
    for (const auto &[source, qso] : waiting)
        storeQsoFromNet(source, qso);
    // The QSOs are now on the queue, so changes queued here run after them. If the loop put some
    // back on the waiting list, this call returns without doing anything.
    runWaitingPeerChanges();
}

// Stores on the calling thread; only the re-rating and the reload go to the queue. False is
// returned when the sync reports a failed read. No open log counts as done and gives true, as
// importInBackground does.
bool C_WInMain_Controller::saveImportedQsos(const QList<C_QsoClass> &qsos, const QString &fromStation)
{
    std::optional<ContestStationSync> sync = stationSync();
    if (!sync)
        return true;
    const ContestStationSync::Import result = sync->saveImportedQsos(qsos, fromStation);
    if (result.stored > 0)
        lastQsoDate = QDateTime::currentDateTimeUtc();
    for (const QString &line : result.lines)
        postNetLine(line);
    if (result.stored > 0)
        afterNetworkChange(result.rerating, true);
    return !result.readFailed;
}

void C_WInMain_Controller::saveImportedQsosInBackground(const QList<C_QsoClass> &qsos, const QString &fromStation,
                                                        std::function<void(bool stored)> done)
{
    // The list and the station name are copied into the job, which runs after the caller's
    // references may have ended.
    importInBackground(
        [qsos, fromStation](ContestStationSync &sync) { return sync.saveImportedQsos(qsos, fromStation); },
        std::move(done));
}

void C_WInMain_Controller::saveImportedPayloadsInBackground(qsizetype count, const contest::C_QsoRuns::Make &make,
                                                            const QString &fromStation,
                                                            std::function<void(bool stored)> done)
{
    // Unarchived on all cores while the first runs are stored.
    importInBackground(
        [count, make, fromStation](ContestStationSync &sync) { return sync.saveImportedQsos(count, make, fromStation); },
        std::move(done));
}

void C_WInMain_Controller::importInBackground(std::function<ContestStationSync::Import(ContestStationSync &)> import,
                                              std::function<void(bool stored)> done)
{
    if (!stationSync()) {
        done(true);
        return;
    }
    const std::shared_ptr<Contests> module = m_contest;
    const std::shared_ptr<C_LogModel> log = m_log;
    const QPointer<C_WInMain_Controller> self(this);
    const quint64 generation = m_loadGeneration;
    const QString own = ownStationName();
    // Raised on the main thread before the job is queued, so that a QSO or a change arriving from
    // now on is already held back. The job's return lowers it.
    ++m_importsRunning;
    // Looked for, stored, rated and read back on the network queue; the
    // main thread only takes the list.
    m_networkQueue->async([module, log, import = std::move(import), own, self, generation, done = std::move(done)] {
        ContestStationSync sync(*log, *module, own);
        const ContestStationSync::Import result = import(sync);
        std::optional<C_QsoList> all;
        // Without a stored QSO there is nothing to rate, and the whole log is not read again.
        if (result.stored > 0) {
            applyContestRerating(*module, result.rerating);
            all = log->getAllQsos();
        }
        platform::runOnMain([self, generation, result, all = std::move(all), done] {
            if (self) {
                // Lowered before the waiting QSOs are released below, or storeQsoFromNet would put
                // them straight back on the list.
                --self->m_importsRunning;
                if (result.stored > 0)
                    self->lastQsoDate = QDateTime::currentDateTimeUtc();
                for (const QString &line : result.lines)
                    self->postNetLine(line);
                if (result.stored > 0)
                    self->takeReloadedLog(generation, all, true);
                // With two imports running, the first to return lowers the count to 1 and leaves
                // the QSOs waiting; the second brings it to 0 and releases them.
                if (self->m_importsRunning == 0)
                    self->saveWaitingNetQsos();  // and the changes behind them
            }
            // Outside the test for the window, so that the one who asked gets an answer even if
            // the window has gone.
            done(!result.readFailed);
        });
    });
}

bool C_WInMain_Controller::updateQsoFromHistory(const C_QsoClass &oldQso, const C_QsoClass &newQso,
                                                const QString &fromStation)
{
    std::optional<ContestStationSync> sync = stationSync();
    if (!sync)
        return false;
    const ContestStationSync::Change change = sync->updateFromHistory(oldQso, newQso, fromStation);
    postNetLine(change.line);
    if (change.outcome == ContestStationSync::Outcome::Applied) {
        // In place at once; the reload after the batch brings the rest.
        for (C_QsoClass &q : m_allQSOs)
            if (q.rowid == change.newQso.rowid)
                q = change.newQso;
        // No statistics here: updateStatsAfterHistoryChanges brings them once for the batch.
        afterNetworkChange(change.rerating, false);
    }
    // Only a failure gives false. A change that was not applied for another reason counts as dealt
    // with.
    return change.outcome != ContestStationSync::Outcome::Failed;
}

bool C_WInMain_Controller::deleteQsoFromHistory(const C_QsoClass &oldQso, const QString &fromStation)
{
    std::optional<ContestStationSync> sync = stationSync();
    if (!sync)
        return false;
    const ContestStationSync::Change change = sync->deleteFromHistory(oldQso, fromStation);
    postNetLine(change.line);
    if (change.outcome == ContestStationSync::Outcome::Applied) {
        // The row is found by the id in change.oldQso, which comes from the sync's result, and not
        // by the one in the QSO that the other station sent.
        m_allQSOs.removeIf([&](const C_QsoClass &q) { return q.rowid == change.oldQso.rowid; });
        afterNetworkChange(change.rerating, false);
    }
    return change.outcome != ContestStationSync::Outcome::Failed;
}

void C_WInMain_Controller::updateStatsAfterHistoryChanges(const QString &lastUpdate, const QString &fromStation)
{
    std::optional<ContestStationSync> sync = stationSync();
    if (!sync)
        return;
    sync->finishHistoryBatch(lastUpdate, fromStation);
    // An empty re-rating: the call is made for the reload and for the statistics that the single
    // edits left out.
    afterNetworkChange({}, true);
}

bool C_WInMain_Controller::changeContestQsoFromNet(const QString &fromStation, const C_QsoClass &oldQso,
                                                   const C_QsoClass &newQso)
{
    std::optional<ContestStationSync> sync = stationSync();
    // Without an open log a live change is answered with true, whereas the history methods above
    // answer false.
    if (!sync)
        return true;
    const ContestStationSync::Change change = sync->changeFromNet(fromStation, oldQso, newQso);
    postNetLine(change.line);
    if (change.outcome == ContestStationSync::Outcome::Failed)
        return false;
    updateStats();
    afterNetworkChange(change.rerating, false);
    return true;
}

bool C_WInMain_Controller::deleteContestQsosFromNet(const QString &fromStation, const QList<C_QsoClass> &qsos)
{
    std::optional<ContestStationSync> sync = stationSync();
    if (!sync)
        return true;
    const ContestStationSync::Deletion deletion = sync->deleteFromNet(fromStation, qsos);
    for (const QString &line : deletion.lines)
        postNetLine(line);
    // The log is read again only if the deletion left something to re-rate.
    if (!deletion.rerating.isEmpty())
        afterNetworkChange(deletion.rerating, true);
    return deletion.stored;
}


void C_WInMain_Controller::applyPeerChanges(network::PeerContestChanges changes,
                                            std::function<void(const network::PeerContestOutcome &)> done)
{
    if (!stationSync()) {
        // done is called at once, before this method returns. History rows that could not be
        // applied are reported as failed: three rows give true, an empty list gives false.
        network::PeerContestOutcome none;
        none.historyFailed = !changes.rows.empty();
        done(none);
        return;
    }
    // An edit or a deletion of a QSO still waiting comes after it.
    if (m_importsRunning > 0 || !m_netQsosWaiting.isEmpty() || !m_peerChangesWaiting.empty()) {
        // A batch already waiting also holds back this one, even when no import is running, so
        // that batches keep the order in which they came.
        m_peerChangesWaiting.push_back({std::move(changes), std::move(done)});
        return;
    }
    runPeerChanges(std::move(changes), std::move(done));
}

void C_WInMain_Controller::runWaitingPeerChanges()
{
    if (m_importsRunning > 0 || !m_netQsosWaiting.isEmpty())
        return;
    // Taken out of the member in one step, then queued in the order of arrival.
    std::vector<WaitingPeerChanges> waiting = std::exchange(m_peerChangesWaiting, {});
    for (WaitingPeerChanges &w : waiting)
        runPeerChanges(std::move(w.changes), std::move(w.done));
}

void C_WInMain_Controller::runPeerChanges(network::PeerContestChanges changes,
                                          std::function<void(const network::PeerContestOutcome &)> done)
{
    const std::shared_ptr<Contests> module = m_contest;
    const std::shared_ptr<C_LogModel> log = m_log;
    const QPointer<C_WInMain_Controller> self(this);
    const quint64 generation = m_loadGeneration;
    const QString own = ownStationName();
    m_networkQueue->async([module, log, self, generation, own, changes = std::move(changes), done = std::move(done)] {
        const bool held = waitWhileLogHeld(*log, self);
        ContestStationSync sync(*log, *module, own);
        const QString &from = changes.station;
        QStringList lines;
        bool changed = false;
        // Each applied change is re-rated at once, but the list is read only after the batch:
        // three applied edits cost three re-ratings and one getAllQsos.
        const auto rerate = [&](const ContestRerating &rerating) {
            applyContestRerating(*module, rerating);
            changed = true;
        };
        // The callbacks run on the queue's thread, so they touch the log, the module and local
        // values but not the window. Lines for the user are collected and posted on the main
        // thread.
        const network::PeerContestOutcome outcome = network::applyPeerContestChanges(
            changes,
            [&](const network::PeerContestChanges::HistoryRow &r) {
                // A row without an old QSO gives nothing to look for and counts as handled.
                if (!r.oldQso)
                    return true;
                // A row with a new QSO is an edit, one without it a deletion.
                const ContestStationSync::Change change =
                    r.newQso ? sync.updateFromHistory(*r.oldQso, *r.newQso, from) : sync.deleteFromHistory(*r.oldQso, from);
                lines << change.line;
                if (change.outcome == ContestStationSync::Outcome::Applied)
                    rerate(change.rerating);
                return change.outcome != ContestStationSync::Outcome::Failed;
            },
            [&](const QString &lastApplied) {
                sync.finishHistoryBatch(lastApplied, from);
                // The end of a history batch counts as a change even if no row was applied, so the
                // list and the statistics are brought up to date then too.
                changed = true;
            },
            [&](const QList<C_QsoClass> &qsos) {
                const ContestStationSync::Deletion deletion = sync.deleteFromNet(from, qsos);
                lines << deletion.lines;
                if (!deletion.rerating.isEmpty())
                    rerate(deletion.rerating);
                return deletion.stored;
            },
            [&](const C_QsoClass &oldQso, const C_QsoClass &newQso) {
                const ContestStationSync::Change change = sync.changeFromNet(from, oldQso, newQso);
                lines << change.line;
                if (change.outcome == ContestStationSync::Outcome::Failed)
                    return false;
                rerate(change.rerating);
                return true;
            });
        std::optional<C_QsoList> all;
        if (changed)
            all = log->getAllQsos();
        // The hold is cleared or noted first, then the lines are posted and the list is taken;
        // done comes last and runs without the window as well.
        platform::runOnMain([self, generation, lines, all = std::move(all), outcome, done, held, changed] {
            if (self) {
                self->tellLogHeld(held);
                for (const QString &line : lines)
                    self->postNetLine(line);
                if (changed)
                    self->takeReloadedLog(generation, all, true);
            }
            done(outcome);
        });
    });
}

// ---- serial numbers of the other stations

void C_WInMain_Controller::blockSerialNumber_2(qint64 number) { blockSerialNumberFrom(number, QString()); }
void C_WInMain_Controller::freeSerialNumber_2(qint64 number) { freeSerialNumberFrom(number, QString()); }

void C_WInMain_Controller::blockSerialNumberFrom(qint64 number, const QString &station)
{
    // Lost a crossing: the module proposes the next free number.
    if (m_blockedSerials->blockFromPeer(number, station))
        putNumberToSend();
}

void C_WInMain_Controller::freeSerialNumberFrom(qint64 number, const QString &station)
{
    // Unlike a block, this does not call putNumberToSend, so the number already on offer stays.
    m_blockedSerials->freeFromPeer(number, station);
}

std::optional<QList<qint64>> C_WInMain_Controller::getAllBlockedSerialNumbers() { return m_blockedSerials->all(); }

// ---- answers to the other stations

std::optional<QString> C_WInMain_Controller::getDateOfLastUpdateForStn(const QString &station)
{
    std::optional<ContestStationSync> sync = stationSync();
    // Without an open log the caller still gets an optional that holds a string; one without a
    // value can come only from the sync. The two methods below do the same.
    return sync ? sync->dateOfLastUpdateForStn(station) : QString(QLatin1String(""));
}

std::optional<QString> C_WInMain_Controller::getDateOfLastQsoForStn(const QString &station)
{
    std::optional<ContestStationSync> sync = stationSync();
    return sync ? sync->dateOfLastQsoForStn(station) : QString(QLatin1String(""));
}

std::optional<QString> C_WInMain_Controller::getDateOfLastLoggedQso()
{
    std::optional<ContestStationSync> sync = stationSync();
    return sync ? sync->dateOfLastLoggedQso() : QString(QLatin1String(""));
}

QList<HistoryRow> C_WInMain_Controller::getUpdatesFrom(const QString &date1, const QString &date2)
{
    std::optional<ContestStationSync> sync = stationSync();
    return sync ? sync->updatesFrom(date1, date2) : QList<HistoryRow>();
}

QList<C_QsoClass> C_WInMain_Controller::getNewQsosFrom(const QString &date)
{
    std::optional<ContestStationSync> sync = stationSync();
    return sync ? sync->newQsosFrom(date) : QList<C_QsoClass>();
}

std::function<QList<C_QsoClass>(const QString &)> C_WInMain_Controller::newQsosReader()
{
    // Without an open log the function returned is empty and has to be tested before use, since
    // calling an empty std::function throws. A reader once made stays with the log open at that
    // time, even if the window opens another.
    if (!stationSync())
        return {};
    // The store and the module stay while the reader runs, the window need not.
    return [module = m_contest, log = m_log, own = ownStationName()](const QString &date) {
        return ContestStationSync(*log, *module, own).newQsosFrom(date);
    };
}

// ---- the switch

bool C_WInMain_Controller::multiStationOffered() const
{
    return contestMenuItemEnabled(ContestMenuItem::IsMultiStation, menuState(), m_contest.get());
}

void C_WInMain_Controller::menuContestIsMultiStn()
{
    if (!contestMenuItemEnabled(ContestMenuItem::IsMultiStation, menuState(), m_contest.get()))
        return;
    auto &s = ContestWindowServices::shared();
    // Worked out from the application's switch and not from the action's check mark, which Qt has
    // already flipped when triggered arrives.
    const bool on = !multiStationOn();
    if (s.setMenuState)
        s.setMenuState(kMultiStationItem, on);
    if (menuMultiStation)
        menuMultiStation->setChecked(on);
    // The switch stays stored even if the module has no such operation; what follows needs the
    // module.
    if (!m_contest->implements(Op::IsMultiStation))
        return;
    // Set before putNumberToSend, so that the number is worked out under the new mode.
    m_contest->setIsMultiStation(on);
    putNumberToSend();
    if (on) {
        if (askForBlockedSN)
            askForBlockedSN();
        // The button handler toggles, so it is called only while running: switching multi-station
        // on leaves the station in S&P.
        if (isRunningStn)
            buttonRunningPushed();
        labelLogInfo->setText(tr("*** Multiplier station ***"));
        labelLogInfo->setAlignment(Qt::AlignCenter);
        common::setTextColour(labelLogInfo, contestThemeColour(Colour::Orange));
    } else {
        // The label is shared with the auto-CQ line, so whatever it shows at this moment goes.
        labelLogInfo->clear();
    }
}

} // namespace tvk::contest
