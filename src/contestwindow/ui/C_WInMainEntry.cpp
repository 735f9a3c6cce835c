// The contest window: typing into the entry, saving, the log table, the edit
// and note sheets, deleting, and the keys of the entry row. The rules live
// in ContestEntry, ContestSaveRoad and ContestKeysAndMenus; this file wires
// the widgets to them.
#include <QStatusBar>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "cluster/ui/Win_Activity_Controller.h"
#include "common/ui/Widgets.h"
#include "common/BandPlanDefaults.h"
#include "common/MyCommonFucs.h"
#include "contest/engine/ExchangeKit.h"
#include "common/MyFunctions.h"
#include "common/OneDxSpotClass.h"
#include "common/ui/NamedColors.h"
#include "contest/store/C_LogModel.h"
#include "contest/framework/WindowState.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/ContestWindowClock.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "contestwindow/NumberToSend.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::contest {

namespace {

// Maps the class of a similar call to the colour it is drawn in. The switch has no default label,
// so a compiler can point out a style added to ScpStyle but not here. The return after it catches
// values outside the enum and gives them the same muted colour as Database.
QColor entryStyleColour(ScpStyle style)
{
    switch (style) {
    case ScpStyle::Dupe:
        return contestThemeColour(Colour::Red);
    case ScpStyle::Needed:
        return contestThemeColour(Colour::Green);
    case ScpStyle::Database:
        return contestSecondaryLabelColour();
    case ScpStyle::Similar:
        return contestThemeColour(Colour::Blue);
    }
    return contestSecondaryLabelColour();
}

// A colour as rich text takes it, its transparency kept: the SCP calls'
// secondary label colour is the text colour at half strength.
QString entryCssColour(const QColor &c)
{
    // QColor::name() writes #rrggbb and drops the alpha, so only a fully opaque colour may take
    // that way. A black at alpha 128 comes out as rgba(0, 0, 0, 128) instead.
    if (c.alpha() == 255)
        return c.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The styled runs as rich text for the similar-calls view.
QString entryScpHtml(const ScpText &text)
{
    // The run's text is escaped first and its blanks become &nbsp; afterwards; the other way round
    // the ampersand of each &nbsp; would itself be escaped and show up as text. Rich text folds
    // repeated blanks into one, which would break the spacing between calls. Colour and text go
    // into one arg() call, so a percent sign in the text is not taken for a place marker.
    QString html;
    for (const ScpRun &run : text)
        html += QStringLiteral("<span style=\"color:%1; font-weight:bold\">%2</span>")
                    .arg(entryCssColour(entryStyleColour(run.style)),
                         run.text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
    return html;
}

// Replaces the field's whole style sheet. Without a colour the sheet becomes empty, which brings
// back the normal look, so anything else styled on the field itself would be lost here.
// QColor::name() leaves out the alpha, so the background is always painted opaque.
void entryFieldBackground(QLineEdit *field, const std::optional<QColor> &colour)
{
    field->setStyleSheet(colour ? QStringLiteral("QLineEdit { background-color: %1; }").arg(colour->name())
                                : QString());
}

} // namespace

// ---------------------------------------------------------------- wiring

void C_WInMain_Controller::buildEditAndNoteSheets()
{
    // Builds both sheets once and hides nothing in local variables: dialogs belong to the window
    // and their widgets to the dialogs, so Qt deletes them along with it. The entry fields get
    // their length limits and validators here too, with the edit sheet's callsign and number
    // fields under the same limits.
    formatterContestNumber = new FormatterContestNumber(this);
    textCallsign->setValidator(new ContestCallValidator(this));
    textCallsign->setMaxLength(kContestCallMaxLength);
    // The casts give the braced list a single element type, which the loop needs if the two fields
    // are declared as a subclass of QLineEdit.
    for (QLineEdit *f : {static_cast<QLineEdit *>(textNumRx), static_cast<QLineEdit *>(textNumTx)})
        f->setMaxLength(kContestExchangeMaxLength);
    textNumRx->setValidator(formatterContestNumber);

    winEditQso = new QDialog(this);
    winEditQso->setObjectName(QStringLiteral("winEditQso"));
    winEditQso->setWindowTitle(tr("Edit QSO"));
    winEditQso->setWindowModality(Qt::WindowModal);
    auto *form = new QFormLayout(winEditQso);
    pickerEditDateTime = new QDateTimeEdit(winEditQso);
    // The picker works in UTC from end to end: menuQsoEdit hands it a UTC time and
    // buttonEditSavePushed reads it back with toUTC(). In local time the label "Date and time
    // (UTC)" would no longer match the hours shown.
    pickerEditDateTime->setTimeSpec(Qt::UTC);
    pickerEditDateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    popEditBand = new QComboBox(winEditQso);
    popEditBand->setObjectName(QStringLiteral("popEditBand"));
    popEditMode = new QComboBox(winEditQso);
    // Copies the modes as popMode holds them at this moment, so popMode has to be filled before.
    // The band box gets no items here; menuQsoEdit sets it by text, and a box that is not editable
    // ignores a text it has no item for.
    for (int i = 0; i < popMode->count(); ++i)
        popEditMode->addItem(popMode->itemText(i));
    textEditCallsign = new QLineEdit(winEditQso);
    textEditCallsign->setObjectName(QStringLiteral("textEditCallsign"));
    textEditCallsign->setValidator(new ContestCallValidator(winEditQso));
    textEditCallsign->setMaxLength(kContestCallMaxLength);
    textEditRstRx = new QLineEdit(winEditQso);
    textEditRstTx = new QLineEdit(winEditQso);
    textEditNumRx = new QLineEdit(winEditQso);
    textEditNumRx->setObjectName(QStringLiteral("textEditNumRx"));
    textEditNumRx->setMaxLength(kContestExchangeMaxLength);
    textEditNumTx = new QLineEdit(winEditQso);
    textEditNumTx->setMaxLength(kContestExchangeMaxLength);
    textEditOp = new QLineEdit(winEditQso);
    form->addRow(tr("Date and time (UTC)"), pickerEditDateTime);
    form->addRow(tr("Callsign"), textEditCallsign);
    form->addRow(tr("Band"), popEditBand);
    form->addRow(tr("Mode"), popEditMode);
    form->addRow(tr("RST tx"), textEditRstTx);
    form->addRow(tr("Number tx"), textEditNumTx);
    form->addRow(tr("RST rx"), textEditRstRx);
    form->addRow(tr("Number rcvd"), textEditNumRx);
    form->addRow(tr("OP"), textEditOp);
    auto *buttons = new QDialogButtonBox(winEditQso);
    buttonEditSave = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    buttonEditSave->setObjectName(QStringLiteral("buttonEditSave"));
    buttonEditCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    // The buttons' own clicks are connected, not the button box's accepted signal to the dialog,
    // so Save does not close the sheet by itself. buttonEditSavePushed decides that, and leaves
    // the sheet open when the values are refused.
    connect(buttonEditSave, &QPushButton::clicked, this, &C_WInMain_Controller::buttonEditSavePushed);
    connect(buttonEditCancel, &QPushButton::clicked, this, &C_WInMain_Controller::buttonEditCancelPushed);
    // Escape and the window's close button reject the dialog without passing through
    // buttonEditCancelPushed, so the flag is taken back on the signal that all of these share.
    connect(winEditQso, &QDialog::rejected, this, [this] { m_editing = false; });
    // The contest window stands back while the sheet is open.
    connect(winEditQso, &QDialog::finished, this, [this] {
        // The finished signal follows accept as well as reject, so the opacity of 0.85 set by
        // menuQsoEdit is undone whichever way the sheet closes.
        setWindowOpacity(1.0);
        makeInfosAfterLogging();
        makeInfosAfterTime();
    });

    winNote = new QDialog(this);
    winNote->setObjectName(QStringLiteral("winNote"));
    winNote->setWindowTitle(tr("Note"));
    winNote->setWindowModality(Qt::WindowModal);
    auto *noteColumn = new QVBoxLayout(winNote);
    textEditNote = new QPlainTextEdit(winNote);
    noteColumn->addWidget(textEditNote);
    auto *noteButtons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, winNote);
    noteColumn->addWidget(noteButtons);
    connect(noteButtons, &QDialogButtonBox::accepted, this, &C_WInMain_Controller::pushEditNoteSavePushed);
    connect(noteButtons, &QDialogButtonBox::rejected, winNote, &QDialog::reject);
    connect(winNote, &QDialog::finished, this, [this] {
        // Also runs after a save, which is why pushEditNoteSavePushed takes the text out before it
        // accepts the dialog. Emptying the sheet matters because menuContestEditNote leaves the
        // text alone when several rows are selected, and an old note would otherwise appear there.
        textEditNote->clear();
        updateTable();
    });
}

void C_WInMain_Controller::wireEntry()
{
    m_partialCheck = std::make_unique<ContestPartialCheck>(ContestPartialCheck::programScpPath());
    m_myDx->setDelegate(this, this);
    m_dxNow = std::make_unique<reference::DXCCModel>();
    for (QLineEdit *f : std::initializer_list<QLineEdit *>{textCallsign, textRstTx, textNumTx, textRstRx, textNumRx,
                                                          textFrequency, textOpCall}) {
        f->setEnabled(true);
        f->installEventFilter(this);
        // textEdited comes from the user's editing only, not from setText or clear. Code that
        // fills a field itself therefore has to call controlTextDidChange or bring activeQSO up to
        // date by hand, as the CW call, the suggestion and clearFields do.
        connect(f, &QLineEdit::textEdited, this, [this, f] { controlTextDidChange(f); });
        // The end of editing also comes when a field merely loses the focus, and saveQSO calls the
        // same method directly. It can therefore run more than once for the same text.
        connect(f, &QLineEdit::editingFinished, this, [this, f] { controlTextDidEndEditing(f); });
    }
    for (QComboBox *p : {popMode, popBand, popBands, popStations, popOperators})
        p->setEnabled(true);
    m_reratingRetry = new QTimer(this);
    // One shot per failure burst: records that fail while the timer runs are gathered in
    // m_reratingPending by reratingFailed, and recountFailedGroups takes them all in one go.
    m_reratingRetry->setSingleShot(true);
    m_reratingRetry->setInterval(kReratingRetryMs);
    connect(m_reratingRetry, &QTimer::timeout, this, &C_WInMain_Controller::recountFailedGroups);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::C_ReratingFailed, [this](const QVariant &object) { reratingFailed(object); });
    m_suggestionTimer = new QTimer(this);
    m_suggestionTimer->setSingleShot(true);
    // The suggestion waits 200 ms after the callsign is finished, which leaves time for typing to
    // begin in the exchange. A save within that time does not wait; takePendingSuggestion fetches
    // the suggestion at once.
    m_suggestionTimer->setInterval(200);
    connect(m_suggestionTimer, &QTimer::timeout, this, &C_WInMain_Controller::getSuggestedNumber);
    // Whoever writes into the exchange first (typing, a script, a program
    // link) keeps it: the suggestion to come is dropped.
    connect(textNumRx, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires for the window's own setText and clear. getSuggestedNumber and
        // dropUntouchedSuggestion raise this flag around theirs, so that filling in a suggestion
        // does not count as somebody writing into the field.
        if (m_fillingSuggestion)
            return;
        m_suggestionTimer->stop();
        m_filledSuggestion.clear();
    });
    connect(buttonSaveQso, &QPushButton::clicked, this, &C_WInMain_Controller::buttonSaveQsoPushed);
    // currentIndexChanged also fires when code selects an item. Whoever sets one of these boxes
    // without wanting the whole chain must block its signals, as the frequency branch of
    // controlTextDidEndEditing does.
    connect(popMode, &QComboBox::currentIndexChanged, this, &C_WInMain_Controller::popModeChanged);
    connect(popBand, &QComboBox::currentIndexChanged, this, &C_WInMain_Controller::popBandChanged);
    for (QComboBox *p : {popBands, popStations, popOperators})
        connect(p, &QComboBox::currentIndexChanged, this, &C_WInMain_Controller::updateTable);

    tableLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableLog->setSortingEnabled(true);
    tableLog->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    connect(tableLog, &QTableView::doubleClicked, this, [this] { menuQsoEdit(); });
    connect(tableLog->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // selectedLogRows returns ascending rows, so rows.last() is the selected QSO lowest in the
        // table, whatever order the rows were clicked in. An empty selection only takes back the
        // in-use flag and leaves the lines shown as they are.
        const QList<int> rows = selectedLogRows();
        logTableIsInUse = !rows.isEmpty();
        if (rows.isEmpty())
            return;
        const C_QsoClass &qso = m_tableModel->qsos().at(rows.last());
        callForDxInfoChanged(qso.callsign, qso.adif);
        showStationLines(qso.callsign);
        // Locator line and callbook follow the selection only for a single row and only while no
        // call is typed; otherwise browsing the log would replace what is shown for the station
        // being worked.
        if (rows.size() == 1 && textCallsign->text().isEmpty()) {
            updateStationInfo5(qso.numAllRx);
            if (winQrz && winQrz->isVisible())
                askCallbook(qso.callsign, qso.dateTime);
        }
    });
    tableLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // indexAt gives an invalid index for a click below the last row, and then no menu opens.
        const QModelIndex clicked = tableLog->indexAt(at);
        if (!clicked.isValid())
            return;
        QMenu menu(this);
        QAction *edit = menu.addAction(tr("Edit QSO..."));
        QAction *remove = menu.addAction(tr("Delete QSO(s)..."));
        QList<int> rows = selectedLogRows();
        // A right click on a row outside the selection acts on that row only.
        if (!rows.contains(clicked.row()))
            rows = {clicked.row()};
        edit->setEnabled(rows.size() == 1);
        // The QSOs are taken now: what they act on is found again by its record afterwards.
        C_QsoList qsos;
        for (int r : std::as_const(rows))
            qsos.append(m_tableModel->qsos().at(r));
        const bool wasInUse = logTableIsInUse;
        logTableIsInUse = true;
        const quint64 generation = m_loadGeneration;
        QAction *chosen = menu.exec(tableLog->viewport()->mapToGlobal(at));
        // Another log opened while the menu was open: its rows were not the ones clicked.
        if (m_loadGeneration != generation)
            return;
        logTableIsInUse = wasInUse;
        if (chosen != edit && chosen != remove)
            return;
        // The menu ran the event loop, so a new QSO or another sort order may have moved the rows:
        // the QSO clicked on row 4 may be on row 5 by now. rowsHolding looks the records up by
        // rowid, and if even one is missing the whole action is called off.
        const std::optional<QList<int>> now = rowsHolding(qsos);
        if (!now) {
            showAlert({qsos.size() == 1 ? tr("The QSO is no longer in the table.") : tr("A QSO is no longer in the table."),
                       tr("It was deleted or left the table while the menu was open; nothing was done.")});
            return;
        }
        if (chosen == edit) {
            // menuQsoEdit takes no argument and edits the selected row, so the record's present
            // row has to be selected first. A right click outside the selection would otherwise
            // edit a different QSO.
            tableLog->selectRow(now->first());
            menuQsoEdit();
        } else {
            deleteQsos(qsos);
        }
    });

    // The three dialogs are held as callable members, and callers allow for an empty one. Without
    // showCantLogAlert a refusal is not shown, without askDoubtfulExchange a doubtful exchange
    // counts as declined, and without confirmDeletion the deletion goes ahead with no question.
    showCantLogAlert = [this](const QString &refusal) {
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrikon"), tr("Can't save this QSO:"),
                                    QMessageBox::Ok, this);
        box->setInformativeText(refusal);
        // open() returns at once, so the box cannot live on the stack like the two questions
        // below, which wait in exec(). It deletes itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    askDoubtfulExchange = [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), tr("Received number may be wrong"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(tr("You can save it"));
        QPushButton *save = box.addButton(tr("Save QSO"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        // Only a click on Save counts as consent. Escape or closing the box gives another button
        // or none, and so means no.
        return box.clickedButton() == save;
    };
    confirmDeletion = [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrikon"), tr("Attention!"), QMessageBox::NoButton,
                        this);
        box.setInformativeText(tr("Do you really want to delete the selected QSO(s)?"));
        QPushButton *yes = box.addButton(tr("Yes"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == yes;
    };
}

// Sees the keys of the entry fields before the fields do. A key press is turned into a ContestKey,
// the window's situation is copied into a ContestKeyState, contestKeyDispatch picks the action,
// and the second switch carries it out. Returning true keeps the key from the field; false lets
// the field handle it as usual.
bool C_WInMain_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    ContestKey key = ContestKey::Other;
    switch (keyEvent->key()) {
    case Qt::Key_Escape: key = ContestKey::Escape; break;
    case Qt::Key_Return: key = ContestKey::Return; break;
    case Qt::Key_Enter: key = ContestKey::KeypadEnter; break;
    case Qt::Key_Space: key = ContestKey::Space; break;
    case Qt::Key_Up: key = ContestKey::Up; break;
    case Qt::Key_Down: key = ContestKey::Down; break;
    default: {
        // The exchange start keys, typed in the contest window without Ctrl.
        const QString typed = keyEvent->text();
        // With Ctrl held the key is a shortcut and must not start an exchange. The next line also
        // accepts the case where no window of the program is active, so a missing active window
        // does not block the keys.
        const bool command = keyEvent->modifiers() & Qt::ControlModifier;
        const bool windowIsKey = isActiveWindow() || QApplication::activeWindow() == nullptr;
        if (!typed.isEmpty() && !command && windowIsKey) {
            const QString mode = popMode->currentText();
            // The CW key starts an exchange only with a CW interface present; the RTTY key below
            // asks for nothing but the mode RTTY or PSK. In other cases the character goes to the
            // field. For ordinary characters the method ends in this default branch, so the steps
            // after the switch run for the six mapped keys only.
            if (typed == exchangeStartKey && mode == QLatin1String("CW") && hasCwInterface()) {
                startExchange();
                return true;
            }
            if (typed == rttyExchangeStartKey && (mode == QLatin1String("RTTY") || mode == QLatin1String("PSK"))) {
                startRttyExchange();
                return true;
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }
    }
    // The state filled below reads esmIsOn, esmAvailable and esmAction, so setESM is called before
    // it, not after.
    setESM();
    if (key == ContestKey::Up || key == ContestKey::Down)
        rttyPanelTakesArrow(watched);
    ContestKeyState state;
    state.windowIsKey = isActiveWindow() || (winRtty && winRtty->isActiveWindow()) ||
                        QApplication::activeWindow() == nullptr;
    // Only the callsign and the received number are told apart. The frequency, operator, report
    // and sent number fields all count as Other.
    state.editing = watched == textCallsign ? ContestField::Callsign
                    : watched == textNumRx  ? ContestField::NumRx
                                            : ContestField::Other;
    state.mode = popMode->currentText();
    state.callText = textCallsign->text();
    state.numRxText = textNumRx->text();
    state.allowSpacesInNumRx = m_contest && m_contest->allowSpacesInNumRx();
    state.lastDetectedCwCall = lastDetectedCwCall;
    state.esmIsOn = esmIsOn && esmAvailable;
    state.esmStep = int(esmAction);
    state.isRunning = isRunningStn;
    state.rttyInterface = int(rttyInterfaceIdx);
    state.hasCwInterface = hasCwInterface();
    lastQrgForCallInput = activeQrg;
    const ContestKeyOutcome outcome = contestKeyDispatch(key, state);
    switch (outcome.action) {
    case ContestKeyAction::Cancel: cancelOperation(); break;
    case ContestKeyAction::FocusNumRx: textNumRx->setFocus(); break;
    case ContestKeyAction::FocusCallsign: textCallsign->setFocus(); break;
    case ContestKeyAction::TakeCwCall:
        textCallsign->setText(lastDetectedCwCall);
        textCallsign->setFocus();
        // setText does not emit textEdited, so the steps that follow typing (lookup, similar
        // calls, activeQSO) are started by hand. The detected call is emptied afterwards, so the
        // same one is not taken again by the next key.
        controlTextDidChange(textCallsign);
        lastDetectedCwCall.clear();
        break;
    case ContestKeyAction::Save: saveQSO(); break;
    case ContestKeyAction::SendCwMessage3: sendMemory(3); break;
    case ContestKeyAction::SendRttyMessage3: sendOnRttyRoute(getTextForRttyMemory(3)); break;
    case ContestKeyAction::SendEsm:
        runEsm();
        // While this is set, controlTextDidEndEditing returns at once, so a focus change caused by
        // ESM does not process the field. buttonSaveQsoPushed sets it back.
        doNotContinue = true;
        break;
    case ContestKeyAction::Pass:
        break;
    }
    // A Return that passes on reaches the field: in the entry it saves, in
    // the frequency and operator fields it only ends the editing.
    if (!outcome.consumed && (key == ContestKey::Return || key == ContestKey::KeypadEnter)) {
        // The event is then swallowed, so the line edit does not see the Return and does not emit
        // an editingFinished of its own for it, which would process the field a second time.
        if (watched == textOpCall || watched == textFrequency)
            controlTextDidEndEditing(static_cast<QLineEdit *>(watched));
        else
            buttonSaveQsoPushed();
        return true;
    }
    return outcome.consumed || QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- typing

void C_WInMain_Controller::controlTextDidChange(QLineEdit *field)
{
    // Typing into any entry field ends an automatic CQ. The flag is taken back before the abort is
    // posted, so the next character does not send it again; the phone CQ runs on a timer of its
    // own and is stopped separately.
    if (autoCqIsActive) {
        labelLogInfo->clear();
        autoCqIsActive = false;
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    }
    if (timerAutoCqPhone && timerAutoCqPhone->isActive()) {
        timerAutoCqPhone->stop();
        labelLogInfo->clear();
    }
    if (field == textCallsign) {
        const QString text = textCallsign->text();
        // A suggestion nobody touched belongs to the call it was made for.
        if (!m_filledSuggestion.isEmpty() && text != m_suggestionCall)
            dropUntouchedSuggestion();
        // The multiplier station holds a serial only while a call is entered:
        // asked at every change to at most one character, a digit included.
        const bool askSerial = m_contest && m_contest->implements(Op::IsMultiStation) && m_contest->isMultiStation() &&
                               text.size() <= 1;
        // When callTypingChecksRun says no, lookup and similar calls are skipped, but a multiplier
        // station may still need its serial renewed. The call goes into activeQSO first, because
        // putNumberToSend works from that record.
        if (!callTypingChecksRun(text, lastCheckedCall)) {
            if (askSerial && text != lastCheckedCall) {
                activeQSO.callsign = text;
                putNumberToSend();
            }
            return;
        }
        lastCheckedCall = text;
        activeQSO.callsign = text;
        // The lines of the station saved or shown before stay only until
        // another call is begun.
        if (text != labelCallsignInfo1->text())
            clearStationLines();
        if (const auto &newCall = ContestWindowServices::shared().cwNewCallSet)
            newCall(text);
        callForDxInfoChangedInBg(text);
        if (!text.isEmpty()) {
            lastQrgForCallInput = activeQrg;
            autoClearIsInhibited = false;
        } else {
            lastQrgForCallInput = 0;
            // An emptied callsign starts a fresh record. This also tells m_lookups that a new QSO
            // has begun, so a country answer still under way for the deleted call is not written
            // into it.
            initActiveQso();
            labelLogInfo->clear();
        }
        // The similar-calls search begins at three characters: "VE3" starts it, and going back to
        // "VE" cancels the running search and empties the view.
        if (text.size() >= 3) {
            startPartialCheck();
        } else {
            m_partialCheck->cancel();
            textSimilarCalls->clear();
        }
        // Comes after the branch above, since initActiveQso replaces the record when the call is
        // emptied, and the number must go into the new one. With askSerial true at no more than
        // one character, "V" and the empty field ask for a number while "VE" does not.
        if (askSerial)
            putNumberToSend();
    } else if (field == textNumRx) {
        activeQSO.numAllRx = textNumRx->text();
        bool valid = true;
        if (m_contest) {
            C_QsoClass judged = activeQSO.copy();  // judging may split the record
            valid = m_contest->m1IsValidForQso(judged) && m_contest->m2IsValidForQso(judged);
        }
        // Invalid input is only coloured red here, never refused; the operator may be halfway
        // through the number. No colour gives the field its normal text colour back.
        common::setTextColour(textNumRx, valid ? std::nullopt : std::optional<QColor>(contestThemeColour(Colour::Red)));
        updateStationInfo5(textNumRx->text());
    }
}

void C_WInMain_Controller::controlTextDidEndEditing(QLineEdit *field)
{
    if (doNotContinue)
        return;
    const auto showBanner = [this](const BannerReply &banner) {
        // Without a banner the info label keeps its text, so a hint from an earlier check is not
        // wiped by a later check that has nothing to say.
        if (!banner)
            return;
        labelLogInfo->setText(banner->text);
        common::setTextColour(labelLogInfo, contestThemeColour(banner->colour));
    };
    const QString text = field->text();
    if (field == textCallsign) {
        // The callsign field also takes frequencies and the split command. Those are handled by
        // buttonSaveQsoPushed and must not be looked up or put into activeQSO as a station.
        if (text.isEmpty() || readCallEntry(text).kind != CallEntryKind::Call)
            return;
        textSimilarCalls->clear();
        textSimilarCalls->setHtml(entryScpHtml(ContestPartialCheck::similarCalls(text, ContestPartialCheck::programScpPath())));
        activeQSO.callsign = text;
        // The call check reads the country (QTCs, own continent): an answer
        // still on its way is not waited for but resolved here.
        if (m_lookups.activeQsoIsWaiting() && m_dxNow)
            applyCountryToContestQso(activeQSO, m_dxNow->getDXCC(text, QDateTime::currentDateTimeUtc()));
        if (m_contest)
            showBanner(m_contest->checkForCallsign(activeQSO));
        showStationLines(text);
        if (winQrz && winQrz->isVisible())
            askCallbook(text, QDateTime());
        // The call is noted together with the start of the timer, so that getSuggestedNumber can
        // tell whether the field still holds the call the suggestion is meant for. Nothing is
        // suggested once an exchange has been entered.
        if (textNumRx->text().isEmpty() && m_suggestionTimer) {
            m_suggestionCall = text;
            m_suggestionTimer->start();
        }
        if (const auto &state = ContestWindowServices::shared().menuState;
            state && state(QStringLiteral("menuLogShowPrevQsos"))) {
            C_QsoList previous;
            // Only an exact match counts as an earlier QSO here, so a station logged with a suffix
            // such as /P does not appear under its plain call.
            for (const C_QsoClass &q : std::as_const(m_allQSOs))
                if (q.callsign == text)
                    previous.append(q);
            if (!previous.isEmpty())
                showQsosOfBox(previous);
        }
        addEnteredCallToBandMap(text);
    } else if (field == textNumTx) {
        activeQSO.numAllTx = text;
    } else if (field == textNumRx) {
        if (text.isEmpty() && activeQSO.numAllRx.isEmpty())
            return;  // a cleared entry losing the focus
        const QString tidy = engine::tidyExchange(text);
        if (tidy != text)
            textNumRx->setText(tidy);
        activeQSO.numAllRx = tidy;
        if (m_contest) {
            m_contest->makePossMultiInfos(activeQSO);
            m_contest->makeMultiInfos(activeQSO);
            showBanner(m_contest->checkAfterNumRx(activeQSO));
        }
    } else if (field == textRstRx) {
        activeQSO.rstRx = text;
    } else if (field == textRstTx) {
        activeQSO.rstTx = text;
    } else if (field == textOpCall) {
        // Merely passing through the operator field ends here; otherwise each focus change would
        // write the log's settings and compute the operator figures again.
        if (text == currentOp)
            return;
        if (m_log && !m_log->logFilePath().isEmpty())
            m_log->updatePrefs(QStringLiteral("OP-Callsign"), text);
        currentOp = text;
        makeInfosAfterTime();
        m_udp->setOpCall(currentOp);
    } else if (field == textFrequency) {
        QString number = text;
        // The number is read in the user's locale first, with its group separators removed:
        // "14,025.5" under an English locale becomes "14025.5" and gives 14025.5. If that fails, a
        // comma is turned into a point and the text is read again with a decimal point. That
        // covers 14025.5 typed under a locale with a decimal comma and a blank for grouping. Text
        // that fails both is ignored and nothing changes.
        number.remove(QLocale().groupSeparator());
        bool ok = false;
        double kHz = QLocale().toDouble(number, &ok);
        if (!ok)
            kHz = number.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return;
        const QString band = bandOfFrequency(kHz);
        if (popBand->currentText() != band && popBand->findText(band) >= 0) {
            {
                // popBandChanged must not run here. activeQrg still holds the old frequency, say
                // 14025 when 7010 was typed, so it would find the new band and the frequency apart
                // and put the band's lower edge in place of the typed value. The steps of a band
                // change needed here follow by hand.
                QSignalBlocker block(popBand);
                popBand->setCurrentText(band);
            }
            m_udp->setBandTitle(band);
            makeDataForCallCheck();
            markStatisticsBandRow();
        }
        colourFrequencyField(kHz, popMode->currentText());
        textFrequency->setText(QLocale().toString(kHz, 'f', 1));
        activeQrg = kHz;
        activeQSO.qrg = kHz;
        // A frequency on no known band leaves the QSO with the band it had. On a real change the
        // band is stored first and the number to send asked for afterwards, because
        // putNumberToSend works from activeQSO.
        if (band != activeQSO.band && band != QLatin1String("??")) {
            activeQSO.band = band;
            putNumberToSend();
        }
        m_udp->setQrg_1(kHz);
        updateGridMap();
    }
}

void C_WInMain_Controller::startPartialCheck()
{
    if (!m_partialCheck)
        return;
    // The result may arrive after the window has gone, so the callback holds a guarded pointer and
    // not this. With no log open the search gets an empty path.
    const QPointer<C_WInMain_Controller> self(this);
    m_partialCheck->check(activeQSO, m_contest, m_log ? m_log->logFilePath() : QString(), [self](const ScpText &text) {
        if (self)
            self->textSimilarCalls->setHtml(entryScpHtml(text));
    });
}

void C_WInMain_Controller::callForDxInfoChangedInBg(const QString &call)
{
    if (call.isEmpty() || !m_myDx)
        return;
    // The lookup is reported to m_lookups before it is started, since getDxccFinished asks
    // m_lookups whether an answer still belongs to the active QSO.
    m_lookups.started();
    m_myDx->getDXCCInBg(call, QDateTime::currentDateTimeUtc());
}

void C_WInMain_Controller::getDxccFinished(const reference::CountryClass &country)
{
    // An answer for a QSO that was saved or cleared meanwhile changes nothing.
    if (m_lookups.answerBelongsToActiveQso())
        applyLookupAnswer(country);
}

// Takes an answer in as data of the QSO being entered: the country goes into activeQSO first,
// because the contest's check right after reads that record. An entity number of 0 means the call
// was not recognised, and turns the callsign field orange. The display itself is left to
// applyCountry.
void C_WInMain_Controller::applyLookupAnswer(const reference::CountryClass &country)
{
    applyCountryToContestQso(activeQSO, country);
    setCallFieldBackground(country.adif != 0 ? std::nullopt
                                             : std::optional<QColor>(contestThemeColour(Colour::Orange)));
    if (m_contest) {
        const Banner banner = m_contest->checkForDxccWhileTyping(activeQSO);
        labelLogInfo->setText(banner.text);
        common::setTextColour(labelLogInfo, contestThemeColour(banner.colour));
    }
    if (m_log && !m_log->logFilePath().isEmpty())
        m_log->makeDxInfoString(country.dxcc);
    applyCountry(country);
}

void C_WInMain_Controller::callForDxInfoChanged(const QString &call, qint64 dxccAdif)
{
    if (call.isEmpty() || !m_dxNow)
        return;
    reference::CountryClass country;
    // With -9999 as the entity, the call alone decides and the answer is treated like one for
    // typed input, so it also changes activeQSO. With any other value, as when a logged QSO is
    // selected, only the display follows and the entry's record stays untouched.
    if (dxccAdif == -9999) {
        applyLookupAnswer(m_dxNow->getDXCC(call, QDateTime::currentDateTimeUtc()));
        return;
    }
    // The entity given holds; its zones are the call's own where the call
    // lies in it (VE3 is CQ 4, not Canada's 5).
    const reference::CountryClass ofCall = m_dxNow->getDXCC(call, QDateTime::currentDateTimeUtc());
    // The comparison ignores the sign, so 100 and -100 count as the same entity and the call's own
    // answer is used. Only if the numbers truly differ is the country fetched by the given number,
    // and if that one has no CQ or ITU zone the call's answer stands in for it.
    country = std::abs(ofCall.adif) == std::abs(dxccAdif) ? ofCall : m_dxNow->adifToCountry(dxccAdif);
    if (country.cq == 0 || country.itu == 0)
        country = ofCall;
    if (m_log && !m_log->logFilePath().isEmpty())
        m_log->makeDxInfoString(country.dxcc);
    applyCountry(country);
}

void C_WInMain_Controller::applyCountry(const reference::CountryClass &country)
{
    labelDxInfo1->setText(QStringLiteral("%1, %2, %3").arg(country.dxcc, country.cntry, country.cnt));
    m_activeCntryAdif = country.adif;
    if (country.dxcc == QLatin1String("??") || country.dxcc == QLatin1String("##")) {
        labelDxInfo2->clear();
        labelDxInfo3->clear();
        labelDxInfo4->clear();
        // A heading of -1 means that no direction is known. The same value goes to the needle and
        // to the broadcaster, and clearStationLines later returns the needle to whatever is stored
        // here.
        headingToCountry = -1;
        // The previous call's bearing must not stand for a call of no known place.
        setNeedle(-1);
        m_udp->setShownDxcc(QLatin1String(""));
        m_udp->setHeadingToCountry(headingToCountry);
        return;
    }
    // Sunrise and sunset where the sun's upper rim touches the horizon.
    constexpr double kSunRimHeight = -0.8333;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    labelDxInfo2->setText(contestCountryLine(
        country, common::MyCommonFucs::calcSunriseWithLocator(country.locator, kSunRimHeight, now),
        common::MyCommonFucs::calcSunsetWithLocator(country.locator, kSunRimHeight, now), myLocator, unitsIndex));
    // A bearing needs two valid locators, the station's own and the country's. If either is empty
    // or malformed the heading becomes -1; it is broadcast either way, so listeners do not keep
    // the previous country's direction.
    if (!myLocator.isEmpty() && !country.locator.isEmpty() && common::MyCommonFucs::locatorIsValid8(myLocator) &&
        common::MyCommonFucs::locatorIsValid8(country.locator)) {
        headingToCountry = common::MyCommonFucs::getBearingFrom8WithLoc1(myLocator, country.locator);
        setNeedle(int(headingToCountry));
    } else {
        headingToCountry = -1;
    }
    m_udp->setShownDxcc(country.dxcc);
    m_udp->setHeadingToCountry(headingToCountry);
    // Windows that follow the station worked (the maps) move to the entity.
    platform::NotificationCenter::defaultCenter().post(notif::ActiveDxccHasChanged, country.locator);
    common::setTextColour(labelDxInfo1, country.deleted ? std::optional<QColor>(contestPurple())
                                                        : std::optional<QColor>(common::namedColor(QStringLiteral("BoxLabel"))));
}

void C_WInMain_Controller::showStationLines(const QString &call)
{
    // The first line also serves as the record of which station is on display:
    // controlTextDidChange compares the typed call with it, and takeChangedLog reads it to count
    // that station again. It is therefore set even when no log is open and the other lines cannot
    // be filled.
    labelCallsignInfo1->setText(call);
    m_udp->setShownStation(call);
    labelCallsignInfo5->clear();
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    // When the log gives no answer, the grid is shown empty and the counts as 0; the method does
    // not stop halfway and leave the lines of another station standing.
    const QString grid = m_log->makeStationInfoString(call).value_or(QString());
    labelCallsignInfo3->setText(grid);
    labelCallsignInfo4->setText(contestModeSummary(grid));
    labelCallsignInfo2->setText(contestStationCountLine(m_log->numberOfTotalQSOsWithCallsign(call).value_or(0),
                                                        m_log->numberOfDupeQSOsWithCallsign(call).value_or(0)));
}

void C_WInMain_Controller::updateStationInfo5(const QString &text)
{
    // Text without a usable locator leaves the line empty and the needle where it is. A filled
    // line thus means that the needle points to the station and not to its country, which
    // clearStationLines relies on.
    labelCallsignInfo5->clear();
    if (const std::optional<ContestLocatorLine> line = contestStationLine5(text, myLocator, unitsIndex)) {
        labelCallsignInfo5->setText(line->text);
        setNeedle(int(line->bearing));
    }
}

void C_WInMain_Controller::getSuggestedNumber()
{
    // takePendingSuggestion calls this before the time is up, so the timer is stopped here;
    // otherwise it would fire again for the same call.
    if (m_suggestionTimer)
        m_suggestionTimer->stop();
    // Only into an empty field, and only for the call it was asked for.
    if (!m_contest || !textNumRx->text().isEmpty() || textCallsign->text() != m_suggestionCall)
        return;
    const std::optional<QString> suggestion = m_contest->getSuggestedRxNumber(activeQSO);
    if (!suggestion || suggestion->isEmpty())
        return;
    m_fillingSuggestion = true;
    textNumRx->setText(*suggestion);
    m_fillingSuggestion = false;
    m_filledSuggestion = *suggestion;
    // The suggestion is left selected, so the first character typed replaces it. Since setText
    // does not emit textEdited, activeQSO and the locator line are brought up to date by hand
    // below.
    textNumRx->selectAll();
    activeQSO.numAllRx = *suggestion;
    updateStationInfo5(*suggestion);
    setESM();
}

void C_WInMain_Controller::dropUntouchedSuggestion()
{
    // Only text still equal to the suggestion is removed; whatever the operator made of it stays.
    // The flag keeps the textChanged handler from treating this clear as input, which would also
    // stop a running suggestion timer.
    if (!m_filledSuggestion.isEmpty() && textNumRx->text() == m_filledSuggestion) {
        m_fillingSuggestion = true;
        textNumRx->clear();
        m_fillingSuggestion = false;
        activeQSO.numAllRx.clear();
        labelCallsignInfo5->clear();
    }
    m_filledSuggestion.clear();
}

bool C_WInMain_Controller::takePendingSuggestion()
{
    // An active timer is the sign that a suggestion is still due. The result true says only that
    // it was asked for, not that the exchange now holds something: the contest may have nothing to
    // suggest.
    if (!m_suggestionTimer || !m_suggestionTimer->isActive())
        return false;
    getSuggestedNumber();
    return true;
}

void C_WInMain_Controller::putNumberToSend()
{
    if (!m_contest)
        return;
    // Without a number the field and the record both keep what they have, so a number typed by the
    // operator is not emptied. When there is one, the two are set together to stay in step.
    if (const std::optional<QString> number = numberToSendFor(*m_contest, activeQSO, m_defaults)) {
        textNumTx->setText(*number);
        activeQSO.numAllTx = *number;
    }
}

// Red off the bands, yellow outside the contest's part of them.
void C_WInMain_Controller::colourFrequencyField(double kHz, const QString &mode)
{
    // The band is tested first, so a frequency outside every band turns red and the contest is not
    // asked about it. No contest open means that no yellow is shown.
    const QString band = bandOfFrequency(kHz);
    if (band == QLatin1String("??"))
        entryFieldBackground(textFrequency, contestThemeColour(Colour::Red));
    else if (m_contest && m_contest->frequencyOutOfContest(kHz, mode))
        entryFieldBackground(textFrequency, QColor(Qt::yellow));
    else
        entryFieldBackground(textFrequency, std::nullopt);
}

void C_WInMain_Controller::setCallFieldBackground(const std::optional<QColor> &colour)
{
    entryFieldBackground(textCallsign, colour);
}

void C_WInMain_Controller::popModeChanged()
{
    // The keyer goes back to CW before anything else of the change.
    if (popMode->currentText() == QLatin1String("CW"))
        if (const auto &switchMode = ContestWindowServices::shared().cwSwitchMode)
            switchMode(false);
    activeQSO.mode = popMode->currentText();
    m_windowState->setModeTitle(popMode->currentText());
    m_udp->setMode_1(popMode->currentText());
    // Some modules lay out their statistics by the mode chosen.
    statisticsColumnsChanged();
    platform::NotificationCenter::defaultCenter().post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    const QString report = defaultContestReport(popMode->currentText());
    // Reports typed before the mode change are overwritten with the default of the new mode, in
    // both fields and in activeQSO, since setText alone would not reach the record.
    textRstRx->setText(report);
    textRstTx->setText(report);
    activeQSO.rstRx = activeQSO.rstTx = report;
    resetIdReminder();
    rttyModeOrBandChanged(true);
    sayIfModeScoresNothing();
}

void C_WInMain_Controller::popBandChanged()
{
    activeQSO.band = popBand->currentText();
    if (m_udp)
        m_udp->setBandTitle(activeQSO.band);
    // A band picked by hand moves the frequency to the band's lower edge
    // unless it already lies on it (as the radio's does when it changed the
    // band), so no QSO goes to the log with the band of one and the
    // frequency of another. The broadcaster hears of it, the radio is not told.
    const double lowest = common::MyCommonFucs::mBand2qrg(activeQSO.band);
    // A lowest value of 0 means there is no edge to go to for this band, and the frequency then
    // stays. Otherwise activeQrg, the record, the field and the broadcast are all moved together,
    // before putNumberToSend and the call check run for the new band.
    if (lowest > 0.0 && bandOfFrequency(activeQrg) != activeQSO.band) {
        activeQrg = lowest;
        activeQSO.qrg = lowest;
        textFrequency->setText(QLocale().toString(lowest, 'f', 1));
        colourFrequencyField(lowest, popMode->currentText());
        m_udp->setQrg_1(lowest);
    }
    putNumberToSend();
    makeDataForCallCheck();
    updateGridMap();
    {
        // m_triedCalls is guarded by this mutex. The inner braces release it straight after the
        // clear, so it is not held while rttyModeOrBandChanged runs.
        std::lock_guard g(*m_lockTried);
        m_triedCalls->clear();
    }
    rttyModeOrBandChanged(false);
    markStatisticsBandRow();
}

void C_WInMain_Controller::initActiveQso()
{
    // From here on an answer to a lookup of the previous QSO no longer belongs to the active one.
    // The new record carries over what stays the same between contacts (frequency, band, mode,
    // reports, sent number, station), while callsign and received number start empty.
    m_lookups.newActiveQso();
    activeQSO = C_QsoClass();
    activeQSO.qrg = activeQrg;
    activeQSO.band = popBand->currentText();
    activeQSO.mode = popMode->currentText();
    activeQSO.rstRx = textRstRx->text();
    activeQSO.rstTx = textRstTx->text();
    activeQSO.numAllTx = textNumTx->text();
    activeQSO.station = textStation->text();
    activeQSO.itu = QStringLiteral("73");
}

// Empties the entry for the next call. The fields are cleared by code, so controlTextDidChange
// does not run and its bookkeeping is done here step by step. The station lines are left standing
// on purpose after a save; cleanUp is the method that removes them as well.
void C_WInMain_Controller::clearFields()
{
    if (m_suggestionTimer)
        m_suggestionTimer->stop();
    m_filledSuggestion.clear();
    logTableIsInUse = false;
    textCallsign->clear();
    if (labelClublogStatus)
        labelClublogStatus->clear();
    setCallFieldBackground(std::nullopt);
    textNumRx->clear();
    common::setTextColour(textNumRx, std::nullopt);
    activeQSO.callsign = QLatin1String("");
    // Without this the same call typed again would equal the last one checked, and
    // callTypingChecksRun compares the new text with it.
    lastCheckedCall.clear();
    if (m_partialCheck)
        m_partialCheck->cancel();
    putNumberToSend();
    const QString report = defaultContestReport(popMode->currentText());
    textRstRx->setText(report);
    textRstTx->setText(report);
    activeQSO.rstRx = activeQSO.rstTx = report;
    // The next call is typed here, whichever window was in front (a question
    // open over the program keeps the keys).
    if (isVisible())
        common::bringToFront(this);
    textCallsign->setFocus();
    textSimilarCalls->clear();
    auto &services = ContestWindowServices::shared();
    if (services.menuState && services.menuState(QStringLiteral("menuContestAllowMultiStn"))) {
        labelLogInfo->setText(tr("*** Multiplier station ***"));
        common::setTextColour(labelLogInfo, contestThemeColour(Colour::Orange));
    } else {
        labelLogInfo->clear();
    }
    updateTable();
    tableLog->clearSelection();
}

void C_WInMain_Controller::cleanUp()
{
    clearFields();
    // Nothing of the entry is left, so the station lines of the call cleared
    // away would be read as those of the next one.
    clearStationLines();
    // Runs after clearFields because it reads the reports and the sent number from the fields,
    // which by now hold the defaults and the next number.
    initActiveQso();
}

void C_WInMain_Controller::clearStationLines()
{
    // A locator in the exchange turned the needle to that station.
    if (!labelCallsignInfo5->text().isEmpty())
        setNeedle(int(headingToCountry));
    // All five lines go together, including the first, whose text tells the other methods which
    // station is shown. An empty station is broadcast as well, so listeners drop it too.
    for (QLabel *l : {labelCallsignInfo1, labelCallsignInfo2, labelCallsignInfo3, labelCallsignInfo4, labelCallsignInfo5})
        l->clear();
    m_udp->setShownStation(QString());
}

QString C_WInMain_Controller::bandOfFrequency(double kHz)
{
    // The plan in use first; a frequency it does not cover still has the
    // band any region gives it, so a typed QSY is never lost.
    const QString band = m_myFucs ? m_myFucs->qrg2mBand(kHz) : QStringLiteral("??");
    return band == QLatin1String("??") ? common::bandNameInAnyRegion(kHz) : band;
}

// ---------------------------------------------------------------- saving

void C_WInMain_Controller::buttonSaveQsoPushed()
{
    // A save by key or button ends the pause set by ESM; without this, the field values would not
    // be taken over when saveQSO calls controlTextDidEndEditing.
    doNotContinue = false;
    const CallEntryReading reading = readCallEntry(textCallsign->text());
    if (reading.kind == CallEntryKind::Frequency) {
        // A frequency to tune to; nothing is logged.
        common::OneDxSpotClass spot;
        spot.qrg = reading.kHz;
        spot.mode = m_myFucs ? m_myFucs->qrg2Mode(reading.kHz) : QString();
        platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
        if (const QString line = untunedFrequencyLine(radioAnswer(), reading.kHz); !line.isEmpty())
            statusBar()->showMessage(line, kUnansweredLineMs);
        textCallsign->clear();
        textCallsign->setFocus();
        setCallFieldBackground(std::nullopt);
        return;
    }
    if (reading.kind == CallEntryKind::Split) {
        // Without a radio part the command is only taken away.
        if (const auto &splitOn = ContestWindowServices::shared().radioSplitOn)
            splitOn();
        textCallsign->clear();
        setESM();
        return;
    }
    // With ESM on saving is ESM's, unless this mode has no way to send.
    if (!(esmIsOn && esmAvailable) || !esmCanSend())
        saveQSO();
}

// Saves the QSO of the entry and returns nothing on success, or the reason why it was not saved.
// The order is: take in the focused field, fetch a pending suggestion, copy the texts, resolve the
// country, let saveContestQso check and store, then spread the news and clear the entry. Every
// early return leaves the entry as typed.
std::optional<QString> C_WInMain_Controller::saveQSO()
{
    if (!m_contest || !m_log || m_log->logFilePath().isEmpty())
        return tr("No contest log is open.");
    if (m_loadingQsos)
        return tr("The contest log is still being read.");
    if (textOpCall->hasFocus())
        return tr("The operator field is being edited.");
    // The question about a doubtful exchange runs the event loop, so a second save can arrive
    // while the first is still waiting. It is turned away here, or the same QSO could be stored
    // twice.
    if (m_savingQso)
        return tr("The QSO before is still being saved.");
    m_savingQso = true;
    const auto endOfSave = qScopeGuard([this] { m_savingQso = false; });
    // The focused field's value first goes into the active QSO.
    if (auto *focused = qobject_cast<QLineEdit *>(focusWidget());
        focused && (focused == textCallsign || focused == textNumRx || focused == textNumTx ||
                    focused == textRstRx || focused == textRstTx || focused == textFrequency))
        controlTextDidEndEditing(focused);
    // "Call, Enter": the exchange the window was about to suggest is taken first.
    if (textNumRx->text().isEmpty())
        takePendingSuggestion();
    // All texts are read again from the fields, because values set by code do not pass through
    // controlTextDidChange and activeQSO may lag behind what the operator sees.
    activeQSO.callsign = textCallsign->text();
    activeQSO.numAllRx = textNumRx->text();
    activeQSO.numAllTx = textNumTx->text();
    activeQSO.rstRx = textRstRx->text();
    activeQSO.rstTx = textRstTx->text();
    // A country lookup still on its way is not waited for.
    if (m_lookups.activeQsoIsWaiting() && !activeQSO.callsign.isEmpty())
        applyCountryToContestQso(activeQSO, m_dxNow->getDXCC(activeQSO.callsign, QDateTime::currentDateTimeUtc()));

    ContestSaveContext ctx;
    ctx.now = QDateTime::currentDateTimeUtc();
    ctx.bandOfFrequency = [this](double kHz) { return bandOfFrequency(kHz); };
    ctx.vfoA = qrgA;
    ctx.vfoB = qrgB;
    ContestSaveHooks hooks;
    hooks.refuse = [this](const QString &refusal) {
        if (showCantLogAlert)
            showCantLogAlert(refusal);
    };
    // The question runs the event loop: a log opened meanwhile (one opened
    // from the desktop, the recent list) replaces the module and the store.
    // The QSO belonged to the log left, so it is not saved; the entry keeps it.
    const std::shared_ptr<Contests> module = m_contest;
    // Module and store are held by shared pointers for the whole save. saveContestQso works on
    // references to them, and these stay valid even if the window drops its own pointers while the
    // question is open.
    const std::shared_ptr<C_LogModel> log = m_log;
    const QPointer<C_WInMain_Controller> alive(this);
    const quint64 generation = m_loadGeneration;
    bool logLeft = false;
    hooks.askDoubtfulExchange = [&] {
        const bool save = askDoubtfulExchange && askDoubtfulExchange();
        // The pointer is tested first: if the window has been destroyed, the remaining conditions
        // would read members of a dead object. Returning false declines the save, and logLeft lets
        // the code after the call tell this case from an ordinary Cancel.
        if (!alive || m_deInitDone || m_loadGeneration != generation) {
            logLeft = true;
            return false;
        }
        return save;
    };
    hooks.showCallCheck = [this] {
        // The check gets a copy, so nothing it fills in reaches the record about to be stored. The
        // repaint draws the banner at once; an ordinary update would wait until the event loop
        // runs again.
        C_QsoClass probe = activeQSO.copy();
        if (const BannerReply banner = m_contest->checkForCallsign(probe)) {
            labelLogInfo->setText(banner->text);
            common::setTextColour(labelLogInfo, contestThemeColour(banner->colour));
            labelLogInfo->repaint();
        }
    };
    hooks.storeFailed = [this](const QString &why) { showAlert({tr("Can't save QSO:"), why, Alert::Style::Warning}); };
    const ContestEntryTexts texts{textCallsign->text(), textRstRx->text(), textRstTx->text(),
                                  textNumRx->text(),    textNumTx->text(), textOpCall->text()};
    const ContestSaveResult result = saveContestQso(texts, activeQSO, *module, *log, ctx, hooks);
    // Handled before anything else touches the window, since it may no longer exist. The result
    // would report only a declined save, not the true reason.
    if (logLeft) {
        const QString why = tr("The QSO was not saved: another contest log was opened meanwhile.");
        if (alive && !m_deInitDone)
            statusBar()->showMessage(why, kUnansweredLineMs);
        return why;
    }
    if (result.outcome != ContestSaveOutcome::Saved)
        return result.reason;
    const C_QsoClass saved = result.saved;
    lastQsoDate = saved.dateTime;
    lastLoggedCallsign = saved.callsign;
    markSavedQso(saved.callsign);
    if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(registryWindow(QStringLiteral("winActivity_MyQSOs"))))
        map->newContestQsoLogged(saved);
    m_allQSOs.append(saved);
    // Each change to m_allQSOs raises the version. A reload that began reading the log before this
    // QSO came in sees the difference and reads again, so it cannot replace the list with one that
    // lacks the QSO.
    ++m_allQsosVersion;
    if (!saved.numAllTx.isEmpty())
        lastSendNumTx = saved.numAllTx;
    m_udp->newQsoLogged(saved, isRunningStn);
    uploadClRtSavedQso(saved);
    const QPointer<C_WInMain_Controller> self(this);
    // The saved QSO is captured by value, as activeQSO is reset long before the 200 ms are over.
    // Naming the window as context cancels the timer if the window is destroyed first.
    QTimer::singleShot(200, this, [saved] {
        platform::NotificationCenter::defaultCenter().post(notif::C_NewQsoWasLogged, QVariant::fromValue(saved));
    });
    QTimer::singleShot(500, this, [self, saved, generation = m_loadGeneration] {
        // Another log opened meanwhile has no lines of this station.
        if (!self || self->m_loadGeneration != generation)
            return;
        // The next call, begun meanwhile, keeps its lines to itself.
        const QString typed = self->textCallsign->text();
        if (!typed.isEmpty() && typed != saved.callsign)
            return;
        if (self->labelCallsignInfo1->text() != saved.callsign)
            self->labelCallsignInfo5->clear();
        self->showStationLines(saved.callsign);
    });
    // Starts the next record first and clears the fields afterwards; clearFields then writes the
    // default reports and the next number to send into that new record.
    initActiveQso();
    clearFields();
    updateStats();
    updateMultiWindows();
    makeInfosAfterLogging();
    makeInfosAfterTime();
    timerClockAction();
    return std::nullopt;
}

QString C_WInMain_Controller::stationFilter() const
{
    // The first item of the box stands for all stations and gives an empty filter. Index 0 returns
    // an empty string, index 2 the text of the third item.
    return popStations->currentIndex() > 0 ? popStations->currentText() : QString();
}

void C_WInMain_Controller::makeInfosAfterLogging()
{
    makeDataForCallCheck();
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    updateGridMap();
    scheduleChartJobs();
    const QString path = m_log->logFilePath();
    const QString station = stationFilter();
    const QPointer<C_WInMain_Controller> self(this);
    // The rates are counted on the statistics queue with a store opened there, so the window's own
    // m_log is not shared between threads and typing is not held up. The module is captured as a
    // shared pointer to outlive a log change; the guarded window pointer is looked at only back on
    // the main thread, where the labels may be set.
    m_statisticQueue->async([self, path, station, module = m_contest] {
        C_LogModel store(path);
        const ContestRateFigures f = makeContestRateFigures(store, module.get(), station);
        platform::runOnMain([self, f] {
            if (!self || self->m_deInitDone)
                return;
            self->labelLast10->setText(f.last10);
            self->labelLast100->setText(f.last100);
            self->labelScoreLine_1->setText(f.scoreLine1);
            self->labelScoreLine_2->setText(f.scoreLine2);
        });
    });
}

void C_WInMain_Controller::makeInfosAfterTime()
{
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    const QString path = m_log->logFilePath();
    const QString station = stationFilter();
    const QPointer<C_WInMain_Controller> self(this);
    // The list is copied here on the main thread, so QSOs appended to m_allQSOs later do not
    // disturb the one the queue is walking through. Operator and station are likewise taken as
    // they are now.
    m_statisticQueue->async([self, path, station, qsos = C_QsoList(m_allQSOs), op = currentOp] {
        C_LogModel store(path);
        const ContestHourFigures f = makeContestHourFigures(store, qsos, op, station, QDateTime::currentDateTimeUtc());
        platform::runOnMain([self, f] {
            if (!self || self->m_deInitDone)
                return;
            self->labelLastHour->setText(f.lastHour);
            self->labelBandChanges->setText(f.bandChanges);
            self->labelLastBandChange->setText(f.lastBandChange);
            self->labelAllOn->setText(f.allOn);
            self->labelAllOff->setText(f.allOff);
            self->labelOpOn->setText(f.opOn);
            self->labelOpOff->setText(f.opOff);
        });
    });
}

// ---------------------------------------------------------------- log table

void C_WInMain_Controller::updateTable()
{
    const auto title = [](QComboBox *pop) { return pop->currentIndex() > 0 ? pop->currentText() : QString(); };
    C_QsoList shown = ContestLogTableModel::filtered(m_allQSOs, title(popBands), title(popStations), title(popOperators));
    // The model holds the filtered and sorted QSOs, so a row number means something only until the
    // next call of this method. Code that must find a QSO again afterwards goes by rowid, as
    // rowsHolding does. Scrolling follows the newest QSO, and only when the table is sorted by
    // time.
    m_tableModel->setQsos(m_tableModel->sorted(std::move(shown)));
    if (m_tableModel->sortsByTime() && m_tableModel->rowCount() > 0) {
        if (m_tableModel->sortsNewestFirst())
            tableLog->scrollToTop();
        else
            tableLog->scrollToBottom();
    }
    makeDataForCallCheck();
    validateMenus();
}

QList<int> C_WInMain_Controller::selectedLogRows() const
{
    QList<int> rows;
    if (!tableLog->selectionModel())
        return rows;
    for (const QModelIndex &i : tableLog->selectionModel()->selectedRows())
        if (i.row() < m_tableModel->rowCount())
            rows.append(i.row());
    // The selection model promises no order, so the rows are sorted for callers that use first()
    // and last(). Indexes beyond the model's present row count are left out above, since callers
    // use the rows directly as positions in qsos().
    std::sort(rows.begin(), rows.end());
    return rows;
}

ContestMenuState C_WInMain_Controller::menuState() const
{
    ContestMenuState s;
    s.selectedRows = int(selectedLogRows().size());
    s.tableRows = m_tableModel->rowCount();
    s.logQsos = int(m_allQSOs.size());
    s.contestName = contestName;
    s.callText = textCallsign->text();
    s.meIsEU = meIsEU;
    s.hasLog = m_contest && m_log && !m_log->logFilePath().isEmpty();
    return s;
}

void C_WInMain_Controller::validateMenus()
{
    const ContestMenuState s = menuState();
    // The pointer is null while no contest is open, and contestMenuItemEnabled is called all the
    // same; the state's hasLog tells it so. The menu actions are tested one by one, as some may
    // not have been set.
    const Contests *module = m_contest.get();
    if (menuSaveQso)
        menuSaveQso->setEnabled(contestMenuItemEnabled(ContestMenuItem::SaveQso, s, module));
    if (menuEditQso)
        menuEditQso->setEnabled(contestMenuItemEnabled(ContestMenuItem::QsoEdit, s, module));
    if (menuDeleteQso)
        menuDeleteQso->setEnabled(contestMenuItemEnabled(ContestMenuItem::QsoDelete, s, module));
    if (menuEditNote)
        menuEditNote->setEnabled(contestMenuItemEnabled(ContestMenuItem::EditNote, s, module));
}

void C_WInMain_Controller::reloadAfterChange()
{
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    // The whole log is read on the statistics queue, from a store of its own.
    const QPointer<C_WInMain_Controller> self(this);
    // Two marks are taken before reading: the generation tells whether another log was opened, the
    // version whether the list changed. They are treated differently below: a new log drops the
    // answer, a changed list has it read again.
    const quint64 generation = m_loadGeneration, version = m_allQsosVersion;
    const std::shared_ptr<Contests> module = m_contest;
    m_statisticQueue->async([self, generation, version, module, path = m_log->logFilePath()] {
        C_LogModel store(path);
        // A failed read yields no list, and the module then has nothing to update. takeChangedLog
        // still gets the empty answer and keeps the QSOs in memory, so a read error does not empty
        // the table.
        std::optional<C_QsoList> all = store.getAllQsos();
        if (all && module && module->implements(Op::UpdateStates))
            module->updateStates(*all);
        platform::runOnMain([self, generation, version, all = std::move(all)] {
            if (!self || self->m_deInitDone || self->m_loadGeneration != generation)
                return;  // another log is open now
            // A QSO that came in meanwhile may be missing from what was read.
            if (self->m_allQsosVersion != version) {
                // If the read began at version 7 and a QSO was saved meanwhile, the list stands at
                // 8; this answer is thrown away and a new read starts from 8. It repeats until
                // nothing changes during a read.
                self->reloadAfterChange();
                return;
            }
            self->takeChangedLog(all);
        });
    });
}

void C_WInMain_Controller::takeChangedLog(const std::optional<C_QsoList> &all)
{
    // Without a list the QSOs already in memory stay, yet the views below are refreshed either
    // way. Raising the version makes any other reload still under way read once more.
    if (all) {
        m_allQSOs = *all;
        ++m_allQsosVersion;
    }
    updateTable();
    // The station lines count what the log now holds.
    if (!labelCallsignInfo1->text().isEmpty())
        showStationLines(labelCallsignInfo1->text());
    updateStats();
    updateMultiWindows();
    makeInfosAfterLogging();
    makeInfosAfterTime();
    // Edited or deleted QSOs change what the spots are worth.
    refreshSpotRatings();
}

void C_WInMain_Controller::menuQsoEdit()
{
    const QList<int> rows = selectedLogRows();
    if (rows.size() != 1 || !m_contest)
        return;
    const C_QsoClass &qso = m_tableModel->qsos().at(rows.first());
    // A copy is kept because the reference points into the model, whose list is replaced by
    // updateTable. The copy serves later as the old state for editContestQso, the memory pad and
    // the removal from Club Log.
    m_qsoBeforeEditing = qso.copy();
    m_editing = true;
    popEditBand->setCurrentText(qso.band);
    popEditMode->setCurrentText(qso.mode);
    pickerEditDateTime->setDateTime(qso.dateTime.toUTC());
    textEditCallsign->setText(qso.callsign);
    textEditRstRx->setText(qso.rstRx);
    textEditRstTx->setText(qso.rstTx);
    textEditNumRx->setText(qso.numAllRx);
    textEditNumTx->setText(qso.numAllTx);
    textEditOp->setText(qso.op);
    setWindowOpacity(0.85);
    winEditQso->open();
}

void C_WInMain_Controller::buttonEditSavePushed()
{
    // The flag is set only between menuQsoEdit and the closing of the sheet, so a late click on
    // Save after that finds nothing to store.
    if (!m_editing || !m_contest || !m_log)
        return;
    ContestEditValues values;
    values.call = textEditCallsign->text();
    values.band = popEditBand->currentText();
    values.mode = popEditMode->currentText();
    values.dateTime = pickerEditDateTime->dateTime().toUTC();
    values.rstRx = textEditRstRx->text();
    values.rstTx = textEditRstTx->text();
    values.numRx = textEditNumRx->text();
    values.numTx = textEditNumTx->text();
    values.op = textEditOp->text();
    ContestEditContext ctx;
    ctx.resolve = [this](const QString &call, const QDateTime &date) { return m_dxNow->getDXCC(call, date); };
    ctx.bandOfFrequency = [this](double kHz) { return bandOfFrequency(kHz); };
    const ContestEditResult result = editContestQso(m_qsoBeforeEditing, values, *m_contest, *m_log, m_udp.get(), ctx);
    if (result.outcome == ContestEditOutcome::Refused) {
        if (showCantLogAlert)
            showCantLogAlert(result.refusal);
        return;  // the sheet stays open with the operator's values
    }
    // accept() emits finished and accepted but not rejected, so the handler that otherwise takes
    // the flag back does not run and it is done here.
    m_editing = false;
    winEditQso->accept();
    if (result.outcome == ContestEditOutcome::StoreFailed)
        showAlert({tr("Can't save QSO:"), tr("Database error")});
    else {
        // The table shows the edit at once; the re-rated rows follow with the reload.
        for (C_QsoClass &q : m_allQSOs)
            if (q.rowid == result.edited.rowid)
                q = result.edited;
        // Raised because an entry of the list was replaced: a reload already reading would bring
        // back the QSO as it was before the edit. The reload below runs even if storing failed, so
        // the table then shows what the log really holds.
        ++m_allQsosVersion;
        updateTable();
        // The memory pad drops the station now worked, and learns of the one no longer.
        if (m_winMemPad) {
            m_winMemPad->newQsoLogged(result.edited, false);
            m_winMemPad->newQsoLogged(m_qsoBeforeEditing, true);
        }
        // Club Log gets the QSO as it was removed, then the new version.
        deleteClRtDeletedQso({m_qsoBeforeEditing});
        uploadClRtSavedQso(result.edited);
    }
    reloadAfterChange();
    textCallsign->setFocus();
    tableLog->clearSelection();
}

void C_WInMain_Controller::buttonEditCancelPushed()
{
    m_editing = false;
    winEditQso->reject();
}

void C_WInMain_Controller::menuQsoDelete()
{
    C_QsoList qsos;
    // The QSOs are copied from the rows at once, since the question in deleteQsos lets the table
    // change and the row numbers with it.
    for (int r : selectedLogRows())
        qsos.append(m_tableModel->qsos().at(r));
    deleteQsos(qsos);
}

// Finds the present row of each QSO by its rowid and returns the rows in the order of the QSOs
// passed in. It is all or nothing: with three QSOs of which one is filtered out or deleted, there
// is no result at all. An empty list gives an empty result, which is not the same as none.
std::optional<QList<int>> C_WInMain_Controller::rowsHolding(const C_QsoList &qsos) const
{
    const C_QsoList &shown = m_tableModel->qsos();
    QList<int> rows;
    for (const C_QsoClass &q : qsos) {
        const auto it = std::find_if(shown.begin(), shown.end(), [&q](const C_QsoClass &s) { return s.rowid == q.rowid; });
        if (it == shown.end())
            return std::nullopt;
        rows.append(int(it - shown.begin()));
    }
    return rows;
}

void C_WInMain_Controller::deleteQsos(const C_QsoList &qsos)
{
    if (qsos.isEmpty() || !m_contest || !m_log)
        return;
    // The question runs the event loop: the QSOs asked about are the rows of
    // the log shown now, not of one opened meanwhile, whose rows share the numbers.
    const quint64 generation = m_loadGeneration;
    const QPointer<C_WInMain_Controller> alive(this);
    if (confirmDeletion && !confirmDeletion())
        return;
    // The pointer comes first in the test, because the window may have been destroyed during the
    // question and none of its members could be read then.
    if (!alive || m_deInitDone || m_loadGeneration != generation || !m_contest || !m_log)
        return;
    // The store is changed before the model and m_allQSOs. If it fails, the lists are still
    // complete and nothing has been sent to Club Log.
    if (!deleteContestQsos(qsos, *m_contest, *m_log, m_udp.get())) {
        // Nothing was deleted: the rows stay, and nobody was told.
        showAlert({tr("Can't delete QSO(s):"), tr("Database error: the log kept the QSO(s); nothing was deleted.")});
        reloadAfterChange();
        return;
    }
    // The rows leave the model first; the reload then finds them gone. A QSO
    // that came in during the question may have moved them.
    QList<int> rows;
    // Each QSO is looked up on its own. Asked for all at once, rowsHolding would return nothing as
    // soon as one had left the filtered table, and the others would stay visible.
    for (const C_QsoClass &q : qsos)
        if (const std::optional<QList<int>> r = rowsHolding({q}))
            rows.append(*r);
    m_tableModel->removeQsoRows(rows);
    QList<qint64> ids;
    for (const C_QsoClass &q : qsos)
        ids.append(q.rowid);
    // Goes by rowid over the full list, so QSOs hidden by the band, station or operator filter are
    // removed as well. The version is raised after it, so that a read begun before the deletion
    // does not bring them back.
    m_allQSOs.removeIf([&ids](const C_QsoClass &q) { return ids.contains(q.rowid); });
    ++m_allQsosVersion;
    deleteClRtDeletedQso(qsos);
    reloadAfterChange();
    textCallsign->setFocus();
}

void C_WInMain_Controller::reratingFailed(const QVariant &object)
{
    // The notice carries two parts: the address of the module as a number, and the records it
    // could not update. The address is only compared with the present module and never used as a
    // pointer, so a module that no longer exists does no harm.
    const QVariantList parts = object.toList();
    // Only the module of the log shown; a module dropped meanwhile had its own log.
    if (parts.size() != 2 || !m_contest || parts.at(0).value<quintptr>() != quintptr(m_contest.get()))
        return;
    const C_QsoList records = parts.at(1).value<C_QsoList>();
    m_reratingPending.append(records);
    // A running timer is not restarted; a steady run of failures would otherwise keep pushing the
    // recount back.
    if (!m_reratingRetry->isActive())
        m_reratingRetry->start();
    if (m_reratingAlertShown)
        return;
    // One alert covers all failures until a recount has gone through; recountFailedGroups then
    // allows the next. A station with several failed records is named once in the text.
    m_reratingAlertShown = true;
    QStringList calls;
    for (const C_QsoClass &q : records)
        if (!calls.contains(q.callsign))
            calls << q.callsign;
    showAlert({tr("The score could not be updated:"),
               tr("The log did not take the new points and multipliers after the change of %1. "
                  "They are counted again in a moment; until then the score may be off.")
                   .arg(calls.join(QStringLiteral(", ")))});
}

void C_WInMain_Controller::recountFailedGroups()
{
    if (m_reratingPending.isEmpty() || !m_contest)
        return;
    // The waiting records are taken out and the list emptied in one step. Whatever fails during
    // the recount collects in the empty list, so an empty list afterwards shows that everything
    // was taken this time.
    const C_QsoList records = std::exchange(m_reratingPending, {});
    const std::shared_ptr<Contests> module = m_contest;
    const QPointer<C_WInMain_Controller> self(this);
    m_networkQueue->async([module, records, self] {
        // A failure again queues the records anew (its notice comes first).
        for (const C_QsoClass &q : records)
            module->qsoHasChanged(q);
        platform::runOnMain([self] {
            if (!self || self->m_deInitDone)
                return;
            if (self->m_reratingPending.isEmpty())
                self->m_reratingAlertShown = false;  // counted again
            self->reloadAfterChange();
        });
    });
}

void C_WInMain_Controller::menuContestEditNote()
{
    // One selected row shows its own note, and no selection shows that of the last QSO in the log.
    // With several rows the sheet opens empty, because their notes may differ and the text saved
    // will replace all of them.
    const QList<int> rows = selectedLogRows();
    if (rows.size() == 1)
        textEditNote->setPlainText(m_tableModel->qsos().at(rows.first()).note);
    else if (rows.isEmpty() && !m_allQSOs.isEmpty())
        textEditNote->setPlainText(m_allQSOs.last().note);
    winNote->open();
}

void C_WInMain_Controller::pushEditNoteSavePushed()
{
    // A click still on its way to a sheet that was closed saves nothing.
    if (!winNote->isVisible())
        return;
    const QString note = textEditNote->toPlainText();
    // The targets follow the same rule as the opening of the sheet: the selected rows, or the last
    // QSO without a selection. They are worked out at this moment, and turned into rowids before
    // the table is refreshed by closing the sheet.
    QList<qint64> ids;
    const QList<int> rows = selectedLogRows();
    for (int r : rows)
        ids.append(m_tableModel->qsos().at(r).rowid);
    if (rows.isEmpty() && !m_allQSOs.isEmpty())
        ids.append(m_allQSOs.last().rowid);
    bool ok = true;
    // The earlier result is tested last, so the write is attempted for every QSO even after one
    // has failed, and ok stays false from the first failure on. The operator gets a single alert
    // however many writes went wrong.
    for (qint64 id : std::as_const(ids))
        ok = m_log && m_log->updateLogbookField(QStringLiteral("note"), id, note) && ok;
    winNote->accept();
    if (!ok)
        showAlert({tr("Can't save QSO:"), tr("Database error")});
    reloadAfterChange();
}

} // namespace tvk::contest
