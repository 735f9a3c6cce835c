// The contest window: its QSOs to Club Log (each one in real time, the new
// or selected ones, or the whole log) and to LoTW through TQSL.
#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTableView>

#include <algorithm>

#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestUploads.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestQslUploads.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsFiles.h"

namespace tvk::contest {

namespace {

const QString kContestTqslProgramKey = QStringLiteral("tqslUrlStringSecured");
const QString kContestTqslFolderKey = QStringLiteral("tqslFolderUrlStringSecured");

// A key absent from the map reads as an empty text, so an empty map, as from a log with no stored
// account, counts as missing too. Nothing is trimmed: a name of one blank passes.
bool contestClublogAccountMissing(const QVariantMap &prefs)
{
    for (const char *key : {"Username", "Password", "Callsign"})
        if (prefs.value(QLatin1String(key)).toString().isEmpty())
            return true;
    return false;
}

// The result follows the table's order, not the order of the clicks: rows picked as 7, 2, 5 come
// back as 2, 5, 7. With nothing selected, or no selection model yet, the list is empty.
C_QsoList selectedContestQsos(const C_WInMain_Controller &w)
{
    C_QsoList out;
    if (!w.tableLog->selectionModel())
        return out;
    QList<int> rows;
    // A row number past the end of the model is dropped here, since at() below must not be given
    // an index outside the list.
    for (const QModelIndex &i : w.tableLog->selectionModel()->selectedRows())
        if (i.row() < w.logTableModel()->rowCount())
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        out.append(w.logTableModel()->qsos().at(r));
    return out;
}

} // namespace

// Makes the uploader and its callbacks, then the submenu and the status bar widgets. An upload
// starts in one of the menu handlers, reports its text and progress through onStatus and onValue,
// and ends in onFinished, which marks the QSOs sent. Single QSOs sent in real time are confirmed
// through onUploadedQso instead.
void C_WInMain_Controller::buildQslUploadMenus(QMenu *contest)
{
    m_qslUploads = new ContestQslUploads(this);
    // The callbacks hold this guarded pointer and test it first: it turns null when the window is
    // destroyed, where a captured this would dangle.
    const QPointer<C_WInMain_Controller> self(this);
    m_qslUploads->onStatus = [self](const QString &text) {
        if (self && self->labelClublogStatus)
            self->labelClublogStatus->setText(text);
    };
    m_qslUploads->onValue = [self](double v) {
        if (!self || !self->progClublog)
            return;
        QProgressBar *bar = self->progClublog;
        // The value is a code as well as a percentage: -2 or less hides the bar, exactly -1 makes
        // it a busy bar (a range of 0 to 0), and the rest is clamped to 0..100 and cut to a whole
        // number, so 42.7 shows as 42.
        if (v <= -2) {
            bar->hide();
        } else if (v == -1) {
            bar->setRange(0, 0);
            bar->show();
        } else {
            bar->setRange(0, 100);
            bar->setValue(int(qBound(0.0, v, 100.0)));
            bar->show();
        }
    };
    m_qslUploads->onFinished = [self](bool success) {
        if (!self || !self->m_qslUploads)
            return;
        // The list is taken out and cleared in one step, before success is looked at. A failed
        // upload thus frees the Club Log items too, which validateQslUploadMenus keeps disabled
        // for as long as a list is held.
        const std::optional<C_QsoList> sent = std::exchange(self->m_qslUploads->qsosForClublogUpload, std::nullopt);
        if (!success || !sent || !self->m_log)
            return;
        self->m_log->setClublogUploadOkay(*sent);
        self->reloadAfterUploadMarks();
    };
    // The row id ties the confirmed record to its QSO, so a record without a positive one can't be
    // marked. The mark goes to the log and to the copy in m_allQSOs, which keeps both in step
    // without reading the whole log again.
    m_qslUploads->onUploadedQso = [self](const adif::ContestAdifQso &record) {
        if (!self || !self->m_log || record.rowid <= 0)
            return;
        const C_QsoClass qso = C_QsoClass::fromContestAdifQso(record);
        self->m_log->setClublogUploadOkay({qso});
        for (C_QsoClass &q : self->m_allQSOs)
            if (q.rowid == qso.rowid)
                q.clublog = QStringLiteral("X");
    };

    auto *menu = new QMenu(tr("Club Log and LoTW"), contest);
    menu->setObjectName(QStringLiteral("menuContestQslUploads"));
    menuClublogNewUpload = menu->addAction(clublogUploadTitle(false), this,
                                           &C_WInMain_Controller::menuContestNewClublogUpload);
    menuClublogNewUpload->setObjectName(QStringLiteral("menuContestNewClublogUpload"));
    menuClublogFullUpload = menu->addAction(tr("Upload Full Log to Club Log..."), this,
                                            &C_WInMain_Controller::menuContestFullClublogUpload);
    menuClublogFullUpload->setObjectName(QStringLiteral("menuContestFullClublogUpload"));
    menu->addSeparator();
    menuLotwNewUpload = menu->addAction(lotwUploadTitle(false), this, &C_WInMain_Controller::menuContestNewLotwUpload);
    menuLotwNewUpload->setObjectName(QStringLiteral("menuContestNewLotwUpload"));
    // Both inserts go before the same action, so the order of the calls is the order on screen:
    // submenu, separator, Cabrillo export.
    contest->insertMenu(menuExportCabrillo, menu);
    contest->insertSeparator(menuExportCabrillo);
    // The items are checked again each time either menu opens, because the selection, the open log
    // and a running upload can change in between.
    connect(contest, &QMenu::aboutToShow, this, &C_WInMain_Controller::validateQslUploadMenus);
    connect(menu, &QMenu::aboutToShow, this, &C_WInMain_Controller::validateQslUploadMenus);

    labelClublogStatus = new QLabel(this);
    labelClublogStatus->setObjectName(QStringLiteral("labelClublogStatus"));
    // Status text is shown as it comes; as rich text, characters such as < could be taken for
    // markup.
    labelClublogStatus->setTextFormat(Qt::PlainText);
    progClublog = new QProgressBar(this);
    progClublog->setObjectName(QStringLiteral("progClublog"));
    progClublog->setMaximumWidth(160);
    progClublog->hide();
    statusBar()->addWidget(labelClublogStatus, 1);
    statusBar()->addPermanentWidget(progClublog);
    // This uses the three upload actions without a null test, so it has to come after they are
    // made.
    validateQslUploadMenus();
}

void C_WInMain_Controller::validateQslUploadMenus()
{
    // Sets the titles by whether rows are selected, and enables the items by whether a log with a
    // file is open and the service is idle. The menu handlers call it again before they act and
    // then trust isEnabled(), so the conditions for an upload are kept here alone.
    const bool selected = !selectedLogRows().isEmpty();
    const bool open = m_contest && m_log && !m_log->logFilePath().isEmpty();
    // Busy means that a list is held, not that it has entries: a full upload of an empty log holds
    // an empty list and still blocks a second one.
    const bool clublogIdle = m_qslUploads && !m_qslUploads->qsosForClublogUpload;
    menuClublogNewUpload->setText(clublogUploadTitle(selected));
    menuLotwNewUpload->setText(lotwUploadTitle(selected));
    menuClublogNewUpload->setEnabled(open && clublogIdle);
    menuClublogFullUpload->setEnabled(open && clublogIdle);
    menuLotwNewUpload->setEnabled(open && m_qslUploads && !m_qslUploads->tqsl().isRunning());
}

QString C_WInMain_Controller::thisStationName() const
{
    // The host name steps in just where no name function is installed. An empty name returned by
    // that function is passed on as it is.
    const auto &stationName = ContestWindowServices::shared().stationName;
    return stationName ? stationName() : QSysInfo::machineHostName();
}

bool C_WInMain_Controller::askUpload(const Alert &question, const QString &yes, const QString &no)
{
    // When askUploadQuestion is set it answers in place of the box, and no box is made.
    if (askUploadQuestion)
        return askUploadQuestion(question, yes, no);
    // Both texts in the box: a title bar cuts a long question short.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), question.message, QMessageBox::NoButton, this);
    box.setInformativeText(question.informative);
    QPushButton *go = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(go);
    // exec() runs an event loop of its own, so the log may be closed or changed before it returns.
    // Callers must look at m_log again afterwards. Leaving the box by Escape counts as no.
    box.exec();
    return box.clickedButton() == go;
}

// Reads the account from the log afresh, so a change made since the last upload counts at once.
// The uploader and the log must both exist. On false the user has already been told, and the
// caller just returns.
bool C_WInMain_Controller::reloadClublogAccount()
{
    m_qslUploads->clublogPrefs = m_log->getClublogPrefs().value_or(QVariantMap());
    if (!contestClublogAccountMissing(m_qslUploads->clublogPrefs))
        return true;
    showAlert({tr("Log upload to Club Log"), tr("Club Log preferences: missing data!")});
    return false;
}

// Brings the window in line with the log after marks were written there, so it has to follow those
// writes. If the log can't be read, m_allQSOs and its version stay as they were, and the table is
// redrawn from them.
void C_WInMain_Controller::reloadAfterUploadMarks()
{
    if (const std::optional<C_QsoList> all = m_log ? m_log->getAllQsos() : std::nullopt) {
        m_allQSOs = *all;
        ++m_allQsosVersion;
        if (m_contest && m_contest->implements(Op::UpdateStates))
            m_contest->updateStates(m_allQSOs);
    }
    updateTable();
}

// ---------------------------------------------------------------- Club Log

void C_WInMain_Controller::uploadClRtSavedQso(const C_QsoClass &qso)
{
    if (!m_qslUploads || !m_log)
        return;
    // The account is kept after the first read, so saving a QSO does not read it again. A log
    // without one leaves the map empty and is asked again at the next QSO. reloadClublogAccount
    // replaces the kept map.
    if (m_qslUploads->clublogPrefs.isEmpty())
        m_qslUploads->clublogPrefs = m_log->getClublogPrefs().value_or(QVariantMap());
    const QVariantMap prefs = m_qslUploads->clublogPrefs;
    // A missing RealTime entry reads as false, so nothing is sent in real time unless it was
    // switched on.
    if (!prefs.value(QStringLiteral("RealTime")).toBool())
        return;
    // The first argument tells the two real-time jobs apart: true for a saved QSO here, false for
    // a deleted one in deleteClRtDeletedQso.
    m_qslUploads->queueRealTime(true, qso.toContestAdifQso(), prefs, m_clubLogQueue);
}

void C_WInMain_Controller::deleteClRtDeletedQso(const C_QsoList &qsos)
{
    if (!m_qslUploads || !m_log || qsos.isEmpty())
        return;
    // The same kept account and the same RealTime switch as for saved QSOs decide here, once for
    // the whole list.
    if (m_qslUploads->clublogPrefs.isEmpty())
        m_qslUploads->clublogPrefs = m_log->getClublogPrefs().value_or(QVariantMap());
    const QVariantMap prefs = m_qslUploads->clublogPrefs;
    if (!prefs.value(QStringLiteral("RealTime")).toBool())
        return;
    for (const C_QsoClass &q : qsos)
        m_qslUploads->queueRealTime(false, q.toContestAdifQso(), prefs, m_clubLogQueue);
}

void C_WInMain_Controller::uploadClRtQsoFromStation(const C_QsoClass &qso)
{
    // A QSO that isThisStationsQso doesn't count as this station's own ends here and is not
    // queued.
    if (isThisStationsQso(qso, thisStationName()))
        uploadClRtSavedQso(qso);
}

void C_WInMain_Controller::menuContestFullClublogUpload()
{
    validateQslUploadMenus();
    if (!menuClublogFullUpload->isEnabled())
        return;
    const Alert question{tr("Log upload to Club Log"), tr("Your existing log will be purged, Continue?")};
    // The question comes before the account is read, and m_log is tested after it, because the log
    // can go away while the box is open.
    if (!askUpload(question, tr("Yes"), tr("Cancel")) || !m_log)
        return;
    if (!reloadClublogAccount())
        return;
    C_QsoList all = m_log->getAllQsos().value_or(C_QsoList());
    // Sorted by time, oldest first. The sort is stable, so QSOs with the same time keep the order
    // the log gave them.
    std::stable_sort(all.begin(), all.end(),
                     [](const C_QsoClass &a, const C_QsoClass &b) { return a.dateTime < b.dateTime; });
    // Set before the upload starts, since onFinished marks exactly this list and the menu items
    // read it as busy. It holds the sorted list that is also written to the ADIF text.
    m_qslUploads->qsosForClublogUpload = all;
    // The service empties its copy first, so an empty log still sends its header.
    m_qslUploads->clubLog()->performContestFileUpload(contestClublogAdif(all), m_qslUploads->clublogPrefs, true);
}

void C_WInMain_Controller::menuContestNewClublogUpload()
{
    validateQslUploadMenus();
    if (!menuClublogNewUpload->isEnabled() || !m_log)
        return;
    if (!reloadClublogAccount())
        return;
    // The helper gets all QSOs, the selected ones and the station's name, and picks what to send.
    // An empty result ends in a notice, with no upload begun.
    const C_QsoList qsos = contestQsosForClublog(m_allQSOs, selectedContestQsos(*this), thisStationName());
    if (qsos.isEmpty()) {
        m_qslUploads->qsosForClublogUpload.reset();
        showAlert({tr("Log upload to Club Log"), tr("No new QSOs found!")});
        return;
    }
    m_qslUploads->qsosForClublogUpload = qsos;
    m_qslUploads->clubLog()->performContestFileUpload(contestClublogAdif(qsos), m_qslUploads->clublogPrefs, false);
}

// ---------------------------------------------------------------- LoTW

void C_WInMain_Controller::menuContestNewLotwUpload()
{
    // The checks run from the QSOs to the program, the folder and the certificate. Each that fails
    // shows its own message and returns before qsosForLotwUpload is set or TQSL is started.
    validateQslUploadMenus();
    if (!menuLotwNewUpload->isEnabled() || !m_log)
        return;
    const C_QsoList qsos = contestQsosForLotw(m_allQSOs, selectedContestQsos(*this), thisStationName());
    if (qsos.isEmpty()) {
        showAlert({tr("No QSOs uploaded!"), tr("No new QSOs found"), Alert::Style::Warning});
        return;
    }
    const QString program = m_defaults.stringForKey(kContestTqslProgramKey);
    if (program.isEmpty()) {
        showAlert({tr("tqsl not found!"), tr("See the Preferences LoTW tab"), Alert::Style::Warning});
        return;
    }
    // Unchosen, the folder is TQSL's own ~/.tqsl, as the LoTW tab shows it.
    const QString stored = m_defaults.stringForKey(kContestTqslFolderKey);
    const QString folder = stored.isEmpty() ? prefs::defaultTqslFolder() : stored;
    if (folder.isEmpty()) {
        showAlert({tr(".tqsl folder not found!"), tr("See the Preferences LoTW tab"), Alert::Style::Warning});
        return;
    }
    // A stored folder may have been moved or deleted since it was chosen. isDir() is false for a
    // missing path and for a plain file alike.
    if (!QFileInfo(folder).isDir()) {
        showAlert({tr("Can't use tqsl:"), tr(".tqsl folder not found!"), Alert::Style::Warning});
        return;
    }
    // The signing password is never handed over: TQSL asks for it itself.
    const QString location = m_log->getLotwPrefs().value_or(QVariantMap()).value(QStringLiteral("lotwlocation")).toString();
    if (!lotwLocationIsSet(location)) {
        const Alert question{tr("You haven't selected a LoTW certificate to sign:"),
                             tr("TQSL will use your default values!")};
        if (!askUpload(question, tr("Continue"), tr("Cancel")))
            return;
    }
    m_qslUploads->qsosForLotwUpload = qsos;
    const QPointer<C_WInMain_Controller> self(this);
    // TQSL finishes later, and the weak pointer lets the log be closed meanwhile. The callback
    // then compares it with m_log, so marks by row id can't land in a different log.
    const std::weak_ptr<C_LogModel> weakLog = m_log;
    m_qslUploads->tqsl().start(
        program, folder, location.size() >= 2 ? location : QString(),
        contestLotwAdif(qsos), [self, weakLog, qsos](const services::TqslResult &r) {
            const std::shared_ptr<C_LogModel> log = weakLog.lock();
            if (!self || !log || log != self->m_log)
                return;  // another log is open now: its QSOs are not these
            self->m_qslUploads->qsosForLotwUpload.clear();
            if (!r.success) {
                self->showAlert({r.message, r.informative, Alert::Style::Warning});
                return;
            }
            // With the selection gone, validateQslUploadMenus goes back to the titles for no
            // selection.
            if (self->tableLog->selectionModel())
                self->tableLog->selectionModel()->clearSelection();
            // The marks are written by row id first and read back by reloadAfterUploadMarks after
            // the loop; the other way round the window would show the old state. The message
            // counts the QSOs handed to TQSL, not those marked here.
            for (const C_QsoClass &q : lotwQsosToMark(qsos, true))
                log->updateLogbookField(QStringLiteral("lotw"), q.rowid, QStringLiteral("S"));
            self->reloadAfterUploadMarks();
            self->showAlert({tr("Success!"), tr("%1 QSOs signed and uploaded").arg(qsos.size())});
        });
    // TQSL may be running now, so the LoTW item is updated at once instead of at the next opening
    // of the menu.
    validateQslUploadMenus();
}

} // namespace tvk::contest
