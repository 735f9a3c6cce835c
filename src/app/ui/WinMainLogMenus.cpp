// The logging window's QSO and logbook menu actions and the log table's
// context menu. The rules are in LogMenuLogic; this file applies them.
#include "app/ui/WinMain_Controller.h"

#include "app/AppDelegate.h"
#include "audio/ui/Win_Media_Controller.h"
#include "services/ui/WinAddXmlData_Controller.h"
#include "services/ui/WinClublogUpload_Controller.h"
#include "services/ui/WinOqrsIn_Controller.h"
#include "platform/Queues.h"
#include "platform/AtomicFile.h"

#include "app/LogTableModel.h"
#include "app/exports/ui/SotaExportFlow.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/RevealFile.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ResultActions.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "reference/DXCCModel.h"
#include "common/ui/FileDialogs.h"
#include "common/ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QUrl>

#include <climits>

namespace tvk::app {

using logbook::QsoClass;
using logbook::QsoList;

namespace {
// Either key is enough: equal uuids when the first one is not null, or equal row ids when they are
// not 0. Two records that both have a null uuid and row id 0 never match, so QSOs without any key
// are not taken for one another.
bool sameRecord(const QsoClass &a, const QsoClass &b)
{
    return (!a.uuid.isNull() && a.uuid == b.uuid) || (a.rowid != 0 && a.rowid == b.rowid);
}

// A right-click leaves the selection alone: the context menu acts on the
// clicked row by itself when it lies outside the selection, and what the
// operator selected stays selected and shown.
class RightClickKeepsSelection : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the event, so the table never sees a right press and cannot move its
    // selection. Presses of the other buttons return false and reach the table as usual. The
    // context menu request is an event of its own and is not held back here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A fast second press arrives as a double-click event instead of a press, so both types
        // are held back; otherwise the second right-click would select the row or open the editor.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// To be called once: each further call would add another filter and connect the slots again, so
// one double-click would ask for the editor twice.
void WinMain_Controller::setupLogMenus()
{
    tableLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableLog, &QWidget::customContextMenuRequested, this, &WinMain_Controller::showTableContextMenu);
    // An item view gets its mouse events through its viewport, so a filter on the table itself
    // would miss them. The table is the filter's parent and deletes it.
    tableLog->viewport()->installEventFilter(new RightClickKeepsSelection(tableLog));
    // A double-click selects its row first, so this edits the QSO clicked.
    connect(tableLog, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            menuQsoEdit();
    });
}

// Gathers in one snapshot what the menu rules ask about, so validateLogMenuItem can decide without
// touching the window. A part that does not exist yet, such as the callbook table or the address
// list, counts as 0 or false.
LogMenuState WinMain_Controller::logMenuState() const
{
    LogMenuState s;
    // selectedRows lists a row only when all its columns are selected, which is why the selections
    // built in this file run from column 0 to the last column.
    s.selectedRows = tableLog->selectionModel() ? int(tableLog->selectionModel()->selectedRows().size()) : 0;
    s.shownQsos = m_model->rowCount();
    auto &d = platform::UserDefaults::standard();
    // One of the three switches is enough for the broadcast to count as enabled.
    s.broadcastEnabled = d.boolForKey(QStringLiteral("UdbN1mmInfoEnable")) ||
                         d.boolForKey(QStringLiteral("UdbN1mmContactEnable")) ||
                         d.boolForKey(QStringLiteral("UdbN1mmContactEnable_2"));
    s.syncLogInUse = m_log && m_log->isSyncLog();
    // The method is called by name, so this file needs no more than a QObject. The connection has
    // to be direct: the answer is written into s before the next line runs. If the call fails, the
    // field keeps its initial value.
    if (QObject *udp = m_appDelegate ? m_appDelegate->myUdp() : nullptr)
        QMetaObject::invokeMethod(udp, "anyClientIsConnected", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, s.tcpClientConnected));
    s.callbookAnswerEntries = tableQrz ? tableQrz->rowCount() : 0;
    s.collectedAddresses = m_addressArray ? int(m_addressArray->size()) : 0;
    s.manualTimeEntry = popRealTime && popRealTime->currentIndex() == 2;
    // The starting flag counts as running too, so the state is already true before the process
    // object exists or reports that it runs.
    s.tqslRunning = m_lotwStarting || (m_tqsl && m_tqsl->isRunning());
    s.chartsAreComputing = m_chartsAreComputing.load();
    return s;
}

// Gives the number for one menu badge without waiting for a count: -1 means not known yet, 0 also
// stands for no logbook. After a -1 the caller hears through badgeCountsChanged when the number is
// there.
qint64 WinMain_Controller::badgeCount(MenuBadge badge) const
{
    // Answered before the logbook is looked at, since the collected addresses live in memory and
    // exist without one.
    if (badge == MenuBadge::CollectedAddresses)
        return m_addressArray ? m_addressArray->size() : 0;
    if (!m_log)
        return 0;
    // Has to come before the test of known: when LogModel already holds the counts, this call
    // fills m_badges at once and the number below is fresh.
    countBadgesInBackground();
    if (!m_badges.known)
        return -1;
    switch (badge) {
    case MenuBadge::TotalQsos: return m_badges.total;
    case MenuBadge::QslsToPrint: return m_badges.qslsToPrint;
    case MenuBadge::LotwOut: return m_badges.lotwOut;
    case MenuBadge::EqslOut: return m_badges.eqslOut;
    case MenuBadge::NewForClublog: return m_badges.newForClublog;
    case MenuBadge::CollectedAddresses:
    case MenuBadge::None: break;
    }
    return 0;
}

// Works in stages, and each can end it: wait for a logbook still opening, take counts already
// known, leave a running count alone, and only then start a job. That keeps it cheap enough to be
// called for each badge query.
void WinMain_Controller::countBadgesInBackground() const
{
    // The counts move with every write of this process (LogModel keeps
    // them); they are counted from scratch, in a job of their own, only when
    // they are not known: never counted yet, or the file changed under the
    // program. The menus show the last answer meanwhile and are told when
    // the new one is there. A logbook still being opened is counted after
    // its opening, not waited for here.
    if (m_badgesAfterOpening)
        return;
    QPointer<const WinMain_Controller> opened(this);
    // A true result means that the logbook is still being opened and the function given here runs
    // later; it then starts this method again from the top. On false the opening is over and the
    // code below goes on.
    if (m_log->runAfterOpening(const_cast<WinMain_Controller *>(this), [opened] {
            auto *w = const_cast<WinMain_Controller *>(opened.data());
            w->m_badgesAfterOpening = false;
            w->countBadgesInBackground();
            if (w->m_badges.known && w->badgeCountsChanged)
                w->badgeCountsChanged();
        })) {
        // Keeps further badge queries during the opening from queueing the same callback again.
        // The callback clears it before it counts, or the test at the top would send it straight
        // back.
        m_badgesAfterOpening = true;
        return;
    }
    const bool synced = m_log->isSyncLog();
    const QString path = m_log->logFilePath();
    // The prefix keeps a synced log and a plain file apart even if both give the same path, so the
    // counts of one are never shown for the other.
    const QString key = (synced ? QStringLiteral("synced:") : QStringLiteral("file:")) + path;
    if (m_badgesFor != key) {
        m_badges = BadgeCounts();  // another logbook: its counts are not shown before they are known
        m_badgesFor = key;
    }
    // An empty path cannot be looked up and goes on to the job. The lookup comes before the test
    // for a running job, so counts that became known meanwhile are used without waiting for it.
    if (const auto c = path.isEmpty() ? std::nullopt : logbook::LogModel::knownQueueCounts(path)) {
        // The values are matched by position, not by name: known, total, Club Log, paper QSLs,
        // LoTW, eQSL. Changing the order of the members in BadgeCounts would silently swap badges
        // here and in the job's answer below.
        m_badges = {true, c->total, c->newForClublog, c->qslsToPrint, c->lotwOut, c->eqslOut};
        return;
    }
    if (m_badgesCounting)
        return;
    // Set and cleared on the main thread only, so a plain bool is enough to hold the count to one
    // job at a time.
    m_badgesCounting = true;
    QPointer<const WinMain_Controller> self(this);
    // The job works on copies of the path and the key and opens a LogModel of its own, so it does
    // not touch the window's m_log, which may be replaced or gone by the time it runs.
    logbook::LogModel::readQueue().async([self, synced, path, key] {
        logbook::LogModel::QueueCounts c;
        // With neither a synced log nor a path there is nothing to open, and the counts stay as
        // they were constructed.
        if (synced || !path.isEmpty()) {
            auto log = synced ? std::make_unique<logbook::LogModel>() : std::make_unique<logbook::LogModel>(path);
            c = log->queueCounts();
        }
        platform::runOnMain([self, c, key] {
            if (!self)
                return;
            auto *w = const_cast<WinMain_Controller *>(self.data());
            // Cleared before the key is compared: if the logbook changed from A to B during the
            // count, A's answer is dropped, but the next query must be free to start the job for
            // B.
            w->m_badgesCounting = false;
            if (w->m_badgesFor != key)
                return;  // another logbook meanwhile: counted again when asked
            w->m_badges = {true, c.total, c.newForClublog, c.qslsToPrint, c.lotwOut, c.eqslOut};
            if (w->badgeCountsChanged)
                w->badgeCountsChanged();
        });
    });
}

// Keeps copies of the records, not row numbers, because rows can shift or vanish while the menu is
// open. The menu actions look the records up again through shownNow.
void WinMain_Controller::setClickedRow(int row)
{
    QList<int> selected;
    if (tableLog->selectionModel())
        for (const QModelIndex &i : tableLog->selectionModel()->selectedRows())
            selected << i.row();
    m_contextQsos.clear();
    for (int r : contextTargetRows(row, m_model->rowCount(), selected))
        m_contextQsos << m_model->qsoAt(r);
    // Emptied first, so a click below the last row, where the row is -1, does not leave the QSO of
    // an earlier click behind.
    m_clickedQso.reset();
    if (row >= 0 && row < m_model->rowCount())
        m_clickedQso = m_model->qsoAt(row);
}

// Swaps records taken earlier for their present state in the table, so an action works with
// current values. It is all or nothing: if one of three is gone, the operator is warned once, the
// result is nullopt and the other two are left alone as well.
std::optional<QsoList> WinMain_Controller::shownNow(const QsoList &taken)
{
    const auto same = sameShownRecord;
    const QsoList shown = m_model->qsos();
    QsoList out;
    for (const QsoClass &q : taken) {
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const QsoClass &s) { return same(s, q); });
        if (it == shown.end()) {
            warn(taken.size() == 1 ? tr("The QSO is no longer in the table.") : tr("A QSO is no longer in the table."),
                 tr("%1 was deleted or left the table while the menu was open; nothing was done.").arg(q.callsign));
            return std::nullopt;
        }
        out << *it;
    }
    return out;
}

// An empty list means that there is nothing to do, either because no row was hit or because a
// record has left the table, in which case shownNow has already told the operator. Callers can
// simply loop over the result or test it for empty.
QsoList WinMain_Controller::contextTargets()
{
    if (m_contextQsos.isEmpty())
        return {};
    return shownNow(m_contextQsos).value_or(QsoList{});
}

// The one place that knows of both editors: null means neither is open, and editQsos relies on
// that to allow a single edit window at a time.
QDialog *WinMain_Controller::editWindow() const
{
    return m_winEditQsoCtrler ? m_winEditQsoCtrler.data() : m_winMultiEditCtrler.data();
}

// Returns true only for an explicit Yes; No, Cancel and closing the box all give false. A hook,
// when set, answers in place of the box, and no window is shown.
bool WinMain_Controller::ask(const std::function<bool(const QString &, const QString &)> &hook,
                             const QString &message, const QString &informative, bool noIsDefault)
{
    if (hook)
        return hook(message, informative);
    QMessageBox box(noIsDefault ? QMessageBox::Critical : QMessageBox::Information, QStringLiteral("Tavrikon"),
                    message, QMessageBox::NoButton, window());
    box.setInformativeText(informative);
    QPushButton *yes = nullptr;
    if (noIsDefault) {
        // No is the default where a careless Enter would do harm, so the key alone never confirms
        // such a question.
        box.setDefaultButton(box.addButton(tr("No"), QMessageBox::RejectRole));
        yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
    } else {
        yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    }
    box.exec();
    // The button itself is compared because exec gives no dependable value for buttons added by
    // hand with a role.
    return box.clickedButton() == yes;
}

// When showAlert is set it takes the texts in place of a box. It is not told whether the alert is
// critical, as that only chooses the icon here.
void WinMain_Controller::warn(const QString &message, const QString &informative, bool critical)
{
    if (showAlert) {
        showAlert(message, informative);
        return;
    }
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning, QStringLiteral("Tavrikon"), message,
                    QMessageBox::Ok, window());
    box.setInformativeText(informative);
    common::makeAlertTextsPlain(box);
    box.exec();
}

void WinMain_Controller::inform(const QString &message, const QString &informative)
{
    if (showAlert) {
        showAlert(message, informative);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), message, QMessageBox::Ok, window());
    box.setInformativeText(informative);
    common::makeAlertTextsPlain(box);
    box.exec();
}

void WinMain_Controller::showTableContextMenu(const QPoint &pos)
{
    // For a scroll area the requested position is already in viewport coordinates, so it fits
    // indexAt as it is; for the same reason the menu is placed through the viewport further down.
    // A miss gives row -1.
    setClickedRow(tableLog->indexAt(pos).row());
    if (m_contextQsos.isEmpty())
        return;
    QMenu menu(this);
    const std::pair<quint64, const char *> pages[] = {
        {1, "HamQTH Page"}, {2, "QRZ Page"}, {3, "QRZCQ Page"}, {4, "Club Log Log Search"}};
    // The copy tag = tag is needed because a lambda cannot capture a structured binding directly
    // in C++17. It also gives each action its own number after the loop has moved on.
    for (const auto &[tag, title] : pages)
        menu.addAction(tr(title), this, [this, tag = tag] { ctxMenuWww(tag); });
    menu.addSeparator();
    menu.addAction(tr("Send DX Spot"), this, [this] { ctxMenuQsoSendSpot(); });
    menu.addAction(tr("Send DX Spot with Note..."), this, [this] { ctxMenuQsoSendSpotWithNote(); });
    menu.addSeparator();
    QMenu *colours = menu.addMenu(tr("Colour Code"));
    // Code 0 takes the colour away and is shown as None; 1 to 9 appear as their numbers. A code
    // without a valid colour gets no swatch but can still be chosen.
    for (qint64 code = 0; code <= 9; ++code) {
        QAction *a = colours->addAction(code == 0 ? tr("None") : QString::number(code), this,
                                        [this, code] { ctxMenuQsoColo(code); });
        const QColor c = colorForCode(code, 255);
        if (c.isValid()) {
            QPixmap swatch(12, 12);
            swatch.fill(c);
            a->setIcon(QIcon(swatch));
        }
    }
    menu.addSeparator();
    // Read once, so both resend items are judged by the same state.
    const LogMenuState state = logMenuState();
    menu.addAction(tr("Send Again to Network Programs"), this, [this] { ctxMenuResendUDP(); })
        ->setEnabled(validateLogMenuItem(QStringLiteral("ctxMenuResendUDP"), state).enabled);
    menu.addAction(tr("Send Again to Logbook Stations"), this, [this] { ctxMenuResendTCP(); })
        ->setEnabled(validateLogMenuItem(QStringLiteral("ctxMenuResendTCP"), state).enabled);
    menu.addSeparator();
    menu.addAction(tr("Edit QSO(s)..."), this, [this] { ctxMenuQsoEdit(); });
    menu.addAction(tr("Delete QSO(s)..."), this, [this] { ctxMenuQsoDelete(); });
    // exec runs an event loop until the menu closes, so QSOs can be logged or deleted meanwhile.
    // That is why the actions go through contextTargets or shownNow and not through the row
    // clicked.
    menu.exec(tableLog->viewport()->mapToGlobal(pos));
}

// Opens one page for each target QSO. A tag or callsign that yields no address is skipped without
// stopping the rest.
void WinMain_Controller::ctxMenuWww(quint64 tag)
{
    for (const QsoClass &q : contextTargets()) {
        const QString url = stationWebPage(tag, q.callsign);
        if (url.isEmpty())
            continue;
        if (openUrl)
            openUrl(url);
        else
            QDesktopServices::openUrl(QUrl(url));
    }
}

void WinMain_Controller::ctxMenuQsoSendSpot()
{
    // The age question is handed over as a function, so qsosToSpot decides whether it is needed;
    // one time reading serves for all targets.
    const QsoList spots = qsosToSpot(contextTargets(), QDateTime::currentDateTimeUtc(), [this] {
        return ask(askOld, tr("A QSO is older than ten minutes"), tr("Should I spot older QSOs?"), true);
    });
    for (const QsoClass &q : spots)
        platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster, dxSpotLine(q));
}

// Works on the clicked QSO alone, even when the context menu stands for a whole selection, since
// the note is written for one spot.
void WinMain_Controller::ctxMenuQsoSendSpotWithNote()
{
    if (!m_clickedQso)
        return;
    // Taken again from the table, as the record may have been edited or removed since the click.
    // On nullopt the warning has been given and nothing is sent.
    const std::optional<QsoList> clicked = shownNow({*m_clickedQso});
    if (!clicked)
        return;
    const QsoClass q = clicked->first();
    QString proposal = dxSpotProposal(q);
    // The question is put only for an old QSO. Answering No does not end the action: the note
    // window still opens, but with an empty line in place of the proposal.
    if (isOlderThanTenMinutes(q, QDateTime::currentDateTimeUtc()) &&
        !ask(askOld, tr("The QSO is older than ten minutes."), tr("Should I spot this QSO?"), true))
        proposal.clear();
    std::optional<QString> text;
    if (askSpotNote) {
        text = askSpotNote(proposal);
    } else {
        QInputDialog note(window());
        note.setWindowTitle(tr("Send a spot to the dx cluster"));
        note.setLabelText(tr("Send a spot to the dx cluster") + QLatin1Char('\n') + tr("You can add a note:"));
        note.setOkButtonText(tr("Okay"));
        note.setCancelButtonText(tr("Cancel"));
        note.setTextValue(proposal);
        if (auto *field = note.findChild<QLineEdit *>())
            field->setMinimumSize(200, 24);
        if (note.exec() == QDialog::Accepted)
            text = note.textValue();
    }
    // Cancel leaves text unset and nothing is posted. The line end is added here because the
    // operator's text comes without one.
    if (text)
        platform::NotificationCenter::defaultCenter().post(notif::SendTextToCurrentCluster,
                                                           *text + QStringLiteral("\r\n"));
}

// Asks first, then takes one of two ways: a plain file is handed to storeDeletion, while a synced
// log is deleted from at once and the result is known here.
void WinMain_Controller::deleteQsos(const QsoList &qsos, bool fromContextMenu)
{
    if (qsos.isEmpty() || !m_log)
        return;
    if (ask(askYes, tr("Attention!"), deleteQuestion(qsos, fromContextMenu), false)) {
        if (!m_log->isSyncLog()) {
            // Another program may hold the file: deleted on a job.
            storeDeletion(qsos);
        } else if (qsoedit::ResultActions::deleteQsos(*m_log, qsos, qsoedit::ResultActions::LoggingWindowReload::Skip)) {
            showDeleted(qsos);
        } else {
            warn(tr("Database Error:"), tr("Error while deleting the QSO"));
        }
    }
    // Reached whether the answer was Yes or No, so typing can go on in the callsign field either
    // way.
    textCallsign->setFocus();
}

// Takes deleted QSOs out of the window's lists without reading the logbook again. To be called
// only once the deletion is stored, since nothing here checks that.
void WinMain_Controller::showDeleted(const QsoList &qsos)
{
    auto removeFrom = [&qsos](QsoList &list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&qsos](const QsoClass &q) {
                                      return std::any_of(qsos.begin(), qsos.end(),
                                                         [&q](const QsoClass &d) { return sameRecord(q, d); });
                                  }),
                   list.end());
    };
    QsoList shown = m_model->qsos();
    removeFrom(shown);
    m_model->setQsos(shown);
    countShownQSOs();
    const QString call = labelCallInfo1->text();
    // Both info boxes are worked out again for the call on display, as they may have been filled
    // with the QSOs just deleted in mind.
    callForDxInfoChanged(call, m_activeCntry.adif, std::nullopt);
    callForStationInfoChanged(call, QString(), false);
    // The full list has to lose them as well; a later search on it would otherwise bring deleted
    // QSOs back into the table.
    removeFrom(m_allQSOs);
    m_qsoWasEdited = true;
}

// One QSO opens the single editor, two or more the multiple one. Nothing happens while either is
// open, so two windows never edit the same records side by side.
void WinMain_Controller::editQsos(const QsoList &qsos)
{
    if (qsos.isEmpty() || editWindow())
        return;
    // A save that lands after its window closed: the table shows it, or an alert why not.
    const auto landed = [self = QPointer<WinMain_Controller>(this)](const QString &failure) {
        if (!self)
            return;
        if (failure.isEmpty())
            self->refreshAfterEdit();
        else
            self->warn(tr("Database Error:"), failure);
    };
    QDialog *dialog = nullptr;
    if (qsos.size() == 1) {
        auto *w = new qsoedit::EditQSO_WinController(window());
        w->setQsoToEdit(qsos.first());
        w->saveLandedWithoutWindow = landed;
        m_winEditQsoCtrler = w;
        dialog = w;
    } else {
        auto *w = new qsoedit::WinEditMultiQso_WinController(window());
        w->setQsosToEdit(qsos);
        w->saveLandedWithoutWindow = landed;
        m_winMultiEditCtrler = w;
        dialog = w;
    }
    // The logging window is dimmed while the editor is open; the finished handler sets it back to
    // 1.0, whichever way the dialog ends.
    window()->setWindowOpacity(0.7);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] {
        // Cleared at once and not left to the deletion, which comes later: from here on editWindow
        // is null and a new edit can start.
        m_winEditQsoCtrler.clear();
        m_winMultiEditCtrler.clear();
        window()->setWindowOpacity(1.0);
        refreshAfterEdit();
    });
    // open returns immediately, so all connections and settings must be made before it; the
    // outcome arrives through finished or saveLandedWithoutWindow.
    dialog->open();
}

// The shown QSOs read again after they were changed elsewhere.
void WinMain_Controller::refreshAfterEdit()
{
    // Set before the logbook is tested, so the edit is remembered even when nothing can be read
    // again.
    m_qsoWasEdited = true;
    if (!m_log)
        return;
    // The mode is recognised by the label's translated text. Whoever starts a search must set
    // exactly this string, as showDupes does, or the search result would be replaced by the normal
    // list here.
    if (labelLogMode->text() != tr("Search Mode")) {
        loadLogData();
        return;
    }
    // The whole log read again, and for a search other than the filter the
    // shown records found in it: a job of its own; the latest ask wins.
    const int choice = popNumberOfQs->currentIndex();
    const bool filtered = m_filterIsSet;
    const bool synced = m_log->isSyncLog();
    // With a filter the shown rows are not needed, because the filter is run again over the new
    // list; the lookup loop in the job then has nothing to do.
    const QsoList shown = filtered ? QsoList{} : m_model->qsos();
    // Carries a second result out of the job: the job fills it, and the callback reads it only
    // after the job has returned.
    auto fresh = std::make_shared<QsoList>();
    // The first number is raised and the second only noted. If this ask is number 5 and a search
    // for duplicates then makes it 6, the answer for 5 no longer matches and is dropped. A load
    // started meanwhile shows up in the second number.
    const quint64 generation = ++m_showGeneration, load = m_loadGeneration;
    m_log->readQsosInBg(
        [choice, synced, shown, fresh](logbook::LogModel &log) {
            const QsoList all = log.getlastQSOs(choice);
            for (const QsoClass &q : shown) {
                QsoList found;
                // A plain file is asked for each record by its row id, so a shown QSO is found
                // even when it lies outside the chosen number of last QSOs. For a synced log the
                // records are matched within the list just read.
                if (!synced)
                    found = log.getQSOsFromQueryString(QStringLiteral("select * from logbook where id = ?"), {q.rowid});
                else
                    for (const QsoClass &a : all)
                        if (sameRecord(a, q))
                            found << a;
                // A record that is no longer found is left out, so QSOs deleted elsewhere
                // disappear from the table while the order of the others is kept.
                if (!found.isEmpty())
                    *fresh << found.first();
            }
            return all;
        },
        this, [this, generation, load, filtered, fresh](const QsoList &all) {
            // A list shown or loaded since is the one asked for last.
            if (generation != m_showGeneration || load != m_loadGeneration)
                return;
            // Must be set before the filter runs again, so that the search works on the new
            // records.
            m_allQSOs = all;
            if (filtered) {
                actionSearchItemChanged();
                return;
            }
            m_model->setQsos(*fresh);
            countShownQSOs();
        });
}

// The logbook is written first and the table follows only on success, so a refused write never
// shows a colour that is not stored.
void WinMain_Controller::upDateColorCode(qint64 code, const QsoList &qsos, bool fromQsoMenu)
{
    if (qsos.isEmpty() || !m_log)
        return;
    QsoList changed = qsos;
    if (!qsoedit::ResultActions::applyColorCode(*m_log, changed, code)) {
        warn(tr("Database Error:"), tr("Error while saving the colour code"));
        return;
    }
    // The colour is put into the rows on display and no reload is made, so a search result stays
    // in place with its rows and order.
    QsoList shown = m_model->qsos();
    for (QsoClass &q : shown)
        for (const QsoClass &c : changed)
            if (sameRecord(q, c))
                q.colorCode = code;
    // The full list is brought into line too, or the old colour would return with the next search
    // over it.
    setColorCodeOnTwins(m_allQSOs, changed, code, m_log->isSyncLog());
    tableLog->clearSelection();
    m_model->setQsos(shown);
    if (fromQsoMenu) {
        countShownQSOs();
        if (m_filterIsSet)
            m_qsoWasEdited = true;
    }
}

// One method for both menu items: again chooses QslAgain, otherwise DoNotSend.
void WinMain_Controller::qslMark(bool again)
{
    QsoList qsos = selectedQsos();
    if (qsos.isEmpty() || !m_log)
        return;
    if (!ask(askYes, tr("Change Paper QSL Status!"), tr("Do you really want to edit the selected QSO(s)?"), false))
        return;
    using qsoedit::ResultActions::QslMark;
    // Changes the records in qsos as well as the logbook. showPaperQslLetters copies the letters
    // from them, so it has to come after this and only on success.
    if (!qsoedit::ResultActions::applyQslMark(*m_log, qsos, again ? QslMark::QslAgain : QslMark::DoNotSend)) {
        warn(tr("Database Error:"), tr("Error while saving the QSL mark"));
        return;
    }
    showPaperQslLetters(qsos);
}

// Copies only the paper QSL letter into matching rows, in the table and in the full list, so other
// values on display stay untouched and both lists agree.
void WinMain_Controller::showPaperQslLetters(const QsoList &qsos)
{
    QsoList shown = m_model->qsos();
    for (QsoClass &q : shown)
        for (const QsoClass &c : qsos)
            if (sameRecord(q, c))
                q.qsl = c.qsl;
    for (QsoClass &q : m_allQSOs)
        for (const QsoClass &c : qsos)
            if (sameRecord(q, c))
                q.qsl = c.qsl;
    // The rows stay selected: the next paper QSL item works on the same QSOs.
    setTableRows(shown, true);
}

// The title serves both as the name in the question and as the choice of the field. One that
// isClearableField does not accept ends the action before anything is asked.
void WinMain_Controller::menuQsoClearField(const QString &title)
{
    QsoList qsos = selectedQsos();
    if (qsos.isEmpty() || !m_log || !isClearableField(title))
        return;
    if (!ask(askYes, tr("The content of all fields '%1' will be deleted:").arg(title),
             tr("Do you really want to edit the selected QSO(s)?"), false))
        return;
    if (!clearFieldOnQsos(*m_log, qsos, title))
        warn(tr("Database Error:"), tr("Error while updating field in logbook"));
    // What was written is shown; a refused write leaves the rest as stored.
    refreshAfterEdit();
}

void WinMain_Controller::menuQsoShowDupes()
{
    // The whole log is compared: a job of its own; the latest ask wins.
    if (!m_log)
        return;
    // Shares its counter with refreshAfterEdit: starting either one makes a still running answer
    // of the other outdated.
    const quint64 generation = ++m_showGeneration, load = m_loadGeneration;
    m_log->readQsosInBg([](logbook::LogModel &log) { return log.getAllDupeQsos(); }, this,
                        [this, generation, load](const QsoList &dupes) {
                            if (generation == m_showGeneration && load == m_loadGeneration)
                                showDupes(dupes);
                        });
}

void WinMain_Controller::showDupes(const QsoList &dupes)
{
    // The row numbers refer to the list as it was read, so they are turned into records before the
    // table takes the list over.
    QsoList chosen;
    for (int row : dupeRowsToSelect(dupes))
        chosen << dupes.at(row);
    m_model->setQsos(dupes);
    // Tells refreshAfterEdit that the table holds a search result, so after an edit these same
    // records are read again and the normal list does not replace them.
    setLogMode(tr("Search Mode"));
    // The table may order rows its own way: select the chosen records.
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (const QsoClass &c : chosen)
            if (sameRecord(m_model->qsoAt(row), c))
                selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    tableLog->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    countShownQSOs();
}

// The result can come long after the call, so the window is held by a guarded pointer and nothing
// is reported once it has closed.
void WinMain_Controller::menuLogRenewDxccStats()
{
    if (!m_log)
        return;
    // Told when the strings are stored, not when the job is queued; a failed
    // renewal (a full disk) is not reported as finished.
    QPointer<WinMain_Controller> self(this);
    m_log->renewAllDxccInfoStrings([self](bool ok) {
        if (!self)
            return;
        if (ok)
            self->inform(tr("Renew DXCC statistic:"), tr("Finished"));
        else
            self->warn(tr("Renew DXCC statistic:"), tr("The DXCC statistic could not be stored."));
    });
}

// Empties the entry but leaves the station boxes alone, unlike the full reset below. Forgetting
// the last queried call lets the same callsign be looked up once more.
void WinMain_Controller::menuLogClearFields()
{
    m_lastQuerriedCall.clear();
    clearFields();
    textCallsign->setFocus();
    labelClublogStatus->clear();
    window()->raise();
    window()->activateWindow();
}

// Goes further than clearing the entry: the country and station boxes, headings, satellite choice
// and callbook answer go back to their empty state too. The satellite and callbook widgets may not
// exist, so each is tested first.
void WinMain_Controller::menuLogClearAndResetFields()
{
    clearFields();
    labelClublogStatus->clear();
    textCallsign->setFocus();
    window()->raise();
    window()->activateWindow();
    m_dxUtcOffset = 1.0;  // no known offset
    // Set as they stand: the boxes' own titles, not translated.
    labelDxInfo1->setText(QStringLiteral("DXCC Info"));
    for (QLabel *l : {labelDxInfo2, labelDxInfo3, labelDxInfo4})
        l->clear();
    labelCallInfo1->setText(QStringLiteral("Station Info"));
    for (QLabel *l : {labelCallInfo2, labelCallInfo3, labelCallInfo4, labelCallInfo5, labelCallInfo6})
        l->clear();
    m_shownDxcc.clear();
    m_shownStation.clear();
    // -1 lies outside the compass range and cannot be confused with 0, which is due north.
    m_headingToCountry = -1;
    m_headingToStation = -1;
    schedulePublish();
    // Index 0 is chosen only if the list has entries; the band box below gets -1, which in Qt
    // means no entry at all.
    if (popSatName && popSatName->count() > 0)
        popSatName->setCurrentIndex(0);
    m_satNameFromRadio = false;
    if (comboSatMode) {
        comboSatMode->setEditText(QString());
        comboSatMode->setEnabled(false);
    }
    if (popSatRxBand) {
        popSatRxBand->setCurrentIndex(-1);
        popSatRxBand->setEnabled(false);
    }
    m_needlePosition = 0;
    imgNeedle->setText(QStringLiteral("0\u00BA"));
    // The callbook answer and its picture belong to the station just cleared;
    // with the answer gone, the same call typed again is asked again.
    m_lastQuerriedCall.clear();
    m_qrzQueryResultArray.clear();
    // The row count is also what logMenuState reports as callbook entries, so emptying the table
    // changes what the menus offer.
    if (tableQrz)
        tableQrz->setRowCount(0);
    if (imageStationImage)
        imageStationImage->clear();
}

void WinMain_Controller::menuLogbookSetQsoTime()
{
    // The pickers show times in the zone the logbook stores them in.
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time come from the same reading of the clock. With two readings around midnight,
    // 23:59 could be paired with the next day's date, or 00:00 with the old one.
    datePickerDate->setDate(now.date());
    datePickerTime->setTime(now.time());
}

// Replaces the selection with the rows whose stations use OQRS. The rows are found in the model's
// own list, so their numbers can be used as model rows directly.
void WinMain_Controller::menuQsoSelectOqrs()
{
    tableLog->clearSelection();
    qsoedit::OqrsUsers users;
    QItemSelection selection;
    for (int row : users.rowsUsingOqrs(m_model->qsos()))
        selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    tableLog->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tableLog->setFocus();
    tableLog->viewport()->update();
}

// Runs a one-time renewal for plain logbook files, guarded by a marker in the file's own
// preferences. A synced log is left out entirely.
void WinMain_Controller::updateDxTable()
{
    if (!m_log || m_log->isSyncLog())
        return;
    // Checked and renewed off the main thread: another program may hold the file.
    std::shared_ptr<logbook::LogModel> log(m_log->twin());
    logbook::LogModel::readQueue().async([log] {
        if (log->logFilePath().isEmpty())
            return;
        const QString marker = QStringLiteral("DxUpdate_2020_1");
        // Only a marker seen missing renews: a file too busy to answer is left as it is.
        const std::optional<QString> seen = log->readPrefsEntryIfAnswered(marker);
        // Three cases: no answer gives nullopt and nothing is done; an empty or one-character
        // entry counts as missing and starts the renewal; the stored Okay has four characters and
        // ends the job.
        const bool missing = seen && seen->size() < 2;
        if (!missing)
            return;
        qInfo("Updating dx list 2020_1");
        // Marked done only once the strings are stored: a renewal the file
        // refused is tried again at the next start.
        log->renewAllDxccInfoStrings([log, marker](bool ok) {
            if (!ok) {
                qWarning("The DX info strings could not be renewed");
                return;
            }
            // The marker is written in a job of its own, so the callback does no file work on
            // whichever thread it is called.
            logbook::LogModel::readQueue().async([log, marker] {
                log->updatePrefs(marker, QStringLiteral("Okay"));
                qInfo("Finished");
            });
        });
    });
}

// Works in three stages: the selection is copied now, the logbook is read in the background, and
// the function returned from that read does the window work.
void WinMain_Controller::menuLogbookExportSota()
{
    const QsoList selected = selectedQsos();
    if (selected.isEmpty() || !m_log)
        return;
    // The user fields' kinds and the own call are read off the main thread:
    // another program may hold the logbook.
    readThen(Lookup::SotaExport, [this, selected](logbook::LogModel &log) -> std::function<void()> {
        const exports::SotaFields fields = exports::SotaFields::fromLogbook(log);
        const QString myCall = log.getMyCallsign();
        return [this, selected, fields, myCall] {
            const QString path = sotaExportFlow ? sotaExportFlow(selected)
                                                : exports::exportSota(window(), selected, fields, myCall);
            // An empty path means that no file was written. The selection then stays, so the
            // export can be started again for the same QSOs.
            if (path.isEmpty())
                return;
            tableLog->clearSelection();
            countShownQSOs();
        };
    });
}

// Runs in stages: ask for the path, put all the job needs into a request, show the progress
// window, write on the read queue and end in exportFinished on the main thread.
void WinMain_Controller::exportQsos(bool adx)
{
    // The cancel flag doubles as the sign of a running export: it exists from here until
    // exportFinished drops it.
    if (!m_log || m_exportCancel)
        return;  // one export at a time
    const QsoList selected = selectedQsos();
    // The file is asked for first: nothing is read before the operator has chosen.
    QString path;
    if (chooseExportPath)
        path = chooseExportPath(adx);
    else
        path = common::askSaveFileName(window(), QString(), QString(),
                                            adx ? tr("ADX files (*.adx)") : tr("ADIF files (*.adi *.adif)"));
    if (path.isEmpty())
        return;
    ExportRequest request;
    request.path = platform::withFileExtension(path, adx ? QStringList{QStringLiteral("adx")}
                                                         : QStringList{QStringLiteral("adi"), QStringLiteral("adif")});
    request.adx = adx;
    // The settings are taken now, so changing them while the export runs does not affect a file
    // half written.
    request.settings = adif::WriteSettings::current();
    // Without a selection the list is not set at all, which differs from setting an empty one: the
    // synced flag and the path below then say which logbook is meant.
    if (!selected.isEmpty())
        request.qsos = selected;
    request.synced = m_log->isSyncLog();
    request.logPath = m_log->logFilePath();
    tableLog->clearSelection();
    countShownQSOs();

    // Shared by the window, the progress dialog and the job. It is atomic because Cancel is
    // pressed on the main thread while the job reads it on another.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_exportCancel = cancelled;
    auto *progress = new QProgressDialog(tr("Exporting QSOs..."), tr("Cancel"), 0, 0, window());
    progress->setObjectName(QStringLiteral("exportProgress"));
    // Not modal: a modal one runs the event loop inside setValue, where the
    // job's end could delete it under its own feet.
    progress->setWindowModality(Qt::NonModal);
    // The dialog would otherwise wait a few seconds before it appears. Its range of 0 to 0 shows a
    // busy bar until the first progress report brings a real total.
    progress->setMinimumDuration(0);
    // Without these two the dialog would hide and reset itself when the last QSO is reported,
    // although the file may not be finished. Only exportFinished takes it away.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, this, [cancelled] { cancelled->store(true); });
    m_exportProgress = progress;
    progress->show();

    QPointer<WinMain_Controller> self(this);
    QPointer<QProgressDialog> bar(progress);
    logbook::LogModel::readQueue().async([request, cancelled, self, bar] {
        QString error;
        // Progress is reported on the job's thread, where widgets must not be touched, so each
        // report is passed to the main thread and dropped if the dialog has gone.
        const bool completed = writeExportFile(request, *cancelled, [bar](qint64 done, qint64 total) {
            platform::runOnMain([bar, done, total] {
                if (!bar)
                    return;
                // The bar works with int, so larger numbers are capped: a total of 3,000,000,000
                // becomes 2,147,483,647 and does not wrap to a negative one.
                bar->setMaximum(int(std::min<qint64>(total, INT_MAX)));
                bar->setValue(int(std::min<qint64>(done, INT_MAX)));
            });
        }, &error);
        platform::runOnMain([self, cancelled, completed, error, path = request.path] {
            // The flag's address identifies the export. An end that belongs to another export than
            // the one now running is ignored and cannot close its window.
            if (self && self->m_exportCancel == cancelled)
                self->exportFinished(completed, error, path);
        });
    });
}

// The end of each export has one of three outcomes: cancelled is silent, completed shows the file,
// and anything else raises an alert with the reason.
void WinMain_Controller::exportFinished(bool completed, const QString &error, const QString &path)
{
    // Has to be read before the next line lets go of the flag, which also opens the way for a new
    // export.
    const bool cancelled = m_exportCancel && m_exportCancel->load();
    m_exportCancel.reset();
    delete m_exportProgress.data();  // called from a queued call, never from the window's own handlers
    if (cancelled)
        return;
    // The file is shown once it is on the disk; a failed write has nothing to show.
    if (completed) {
        if (revealExportFile)
            revealExportFile(path);
        else
            platform::revealInFileManager(path);
        return;
    }
    const QString info = error.isEmpty() ? tr("No Error") : error;
    if (showAlert)
        showAlert(tr("Error while saving file:"), info);
    else {
        // The headline in the box itself, the system's reason below it, as the other export alerts.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrikon"), tr("Error while saving file:"), QMessageBox::Ok,
                        window());
        box.setInformativeText(info);
        box.exec();
    }
}

void WinMain_Controller::showQsosOnMaps()
{
    const QList<logbook::PairClass> points = qsoedit::ResultActions::mapPointsForQsos(selectedQsos(), dx());
    // No pins: the map window stays closed.
    if (points.isEmpty())
        return;
    // With no handler registered for the map nothing happens, and the points are dropped.
    if (auto &show = qsoedit::SearchWindowServices::shared().showStations)
        show(points);
}

// Brings an open activity map up to date by handing it the QSOs after the given time one by one,
// through the same slot name for each. Without that window the logbook is not read at all.
void WinMain_Controller::postQsosToMapSince(const QDateTime &since)
{
    QWidget *shown = m_appDelegate ? m_appDelegate->window(QStringLiteral("winActivity_MyQSOs")) : nullptr;
    if (!shown || !m_log)
        return;
    // Read off the main thread (another program may hold the logbook); a
    // map closed meanwhile gets nothing.
    QPointer<QWidget> map(shown);
    readThen(Lookup::MapCatchUp, [map, since](logbook::LogModel &log) -> std::function<void()> {
        const QsoList qsos = log.getQsosAfter(since);
        return [map, qsos] {
            for (const logbook::QsoClass &q : qsos)
                if (map)
                    QMetaObject::invokeMethod(map, "newQsoLogged", Qt::DirectConnection,
                                              Q_ARG(tvk::logbook::QsoClass, q));
        };
    });
}

void WinMain_Controller::ctxMenuResendUDP()
{
    const QsoList targets = contextTargets();
    QObject *udp = m_appDelegate ? m_appDelegate->myUdp() : nullptr;
    // Called by name without a fixed connection type: Qt calls directly on the same thread and
    // queues a copy of the list otherwise. The full type name in the argument must match the
    // slot's signature, or the call fails at run time only.
    if (udp && !targets.isEmpty())
        QMetaObject::invokeMethod(udp, "sendToUDP", Q_ARG(tvk::logbook::QsoList, targets));
}

void WinMain_Controller::ctxMenuResendTCP()
{
    // These are the records as they stand in the table now, so a QSO edited after it was first
    // sent goes out with its new values.
    const QsoList targets = contextTargets();
    QObject *udp = m_appDelegate ? m_appDelegate->myUdp() : nullptr;
    if (udp && !targets.isEmpty())
        QMetaObject::invokeMethod(udp, "sendToTCP", Q_ARG(tvk::logbook::QsoList, targets));
}

// Only one such window exists at a time; a second request is ignored until the first has finished.
void WinMain_Controller::addCallbookData(int service)
{
    const QsoList qsos = selectedQsos();
    if (qsos.isEmpty() || m_winAddDataCtrlr)
        return;
    auto *w = new services::WinAddXmlData_Controller(window());
    m_winAddDataCtrlr = w;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setQsoArray(qsos);
    w->setUseService(service);
    // The list is loaded again however the window ended, since records may have been changed
    // before it was closed.
    connect(w, &QDialog::finished, this, [this] {
        m_winAddDataCtrlr.clear();
            loadLogData();
        countShownQSOs();
    });
    w->open();
    // Comes last: the QSOs and the service must be set before the work starts, and finished must
    // be connected in case it ends early.
    w->startParse();
}

void WinMain_Controller::menuLogUploadToClublog(services::ClublogLogStuff *client, bool fullUpload)
{
    if (client)
        services::WinClublogUpload_Controller::runSheet(client, fullUpload, window());
}

void WinMain_Controller::menuQslGetOqrsData(services::ClublogLogStuff *client)
{
    if (!client)
        return;
    // Made on first use with the client of that call and then kept, so a later call only brings
    // the same window to the front.
    if (!m_winOqrs)
        m_winOqrs = std::make_unique<services::WinOqrsIn_Controller>(client);
    m_winOqrs->show();
    m_winOqrs->raise();
    m_winOqrs->activateWindow();
}

// One number carries three meanings: -2 or less hides the bar, exactly -1 shows it busy, and 0 to
// 100 is a percentage whose fraction is cut off, so 42.7 shows as 42.
void WinMain_Controller::clublogCurrentValue(double value)
{
    if (value <= -2.0) {
        progClublog->hide();
        return;
    }
    progClublog->show();
    if (value == -1.0) {
        progClublog->setRange(0, 0);  // busy, no known end
    } else {
        // The range must be set back before the value, or a bar that was busy before would stay in
        // its endless state.
        progClublog->setRange(0, 100);
        progClublog->setValue(int(value));
    }
}

void WinMain_Controller::clublogCurrentStatus(const QString &status)
{
    labelClublogStatus->setText(status);
}

void WinMain_Controller::menuWindowMultimedia()
{
    if (!m_winMedia)
        m_winMedia = std::make_unique<audio::Win_Media_Controller>();
    // Set at each opening and not only when the window is made, so the kept window works with the
    // logbook in use now. It gets a plain pointer; the logging window remains the owner.
    m_winMedia->setMyLog(m_log.get());
    m_winMedia->show();
    m_winMedia->raise();
    m_winMedia->activateWindow();
}

void WinMain_Controller::menuWindowHamQth()
{
    if (!m_winQrz)
        return;
    // Opening the panel asks for the station, also when its switch was already on.
    if (disQrz_1 && disQrz_1->isChecked())
        disQrz_1->setChecked(false);
    else
        disQrzChanged();
    m_winQrz->raise();
}

} // namespace tvk::app
