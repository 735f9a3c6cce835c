// The contest window's QTC traffic of the WAE contests: the QTC-out window
// offers the oldest QSOs not yet reported and keys them one by one, the
// QTC-in window collects a received series; saving stores the series, marks
// the reported QSOs and counts the partner's points again. The rules are in
// QtcTraffic; this file ties them to the windows, the keyer and the store.
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QCoreApplication>
#include <QHostInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <functional>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestKeysAndMenus.h"
#include "contestwindow/QtcTraffic.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestQtcWindows.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// Only CW and RTTY have stored macros here. The two setup methods use this to decide whether the
// window's memories are loaded from the settings.
bool qtcModeHasMessages(const QString &mode) { return mode == QLatin1String("CW") || mode == QLatin1String("RTTY"); }

// Gives exactly one text per key, in key order. An empty key or a missing setting still adds an
// empty entry, because callers find a message by its position and a skipped one would shift all
// that follow.
QStringList qtcSettingTexts(const platform::UserDefaults &defaults, const QList<QString> &keys, bool upper)
{
    QStringList out;
    for (const QString &key : keys) {
        const QString t = key.isEmpty() ? QString() : defaults.stringForKey(key);
        out << (t.isNull() ? QStringLiteral("") : (upper ? t.toUpper() : t));
    }
    return out;
}

// Numbers run from 1 while list positions run from 0: a count of 5 calls key(1) to key(5) and puts
// them at 0 to 4. Message n is therefore read later at index n - 1.
QList<QString> qtcKeys(int count, const std::function<QString(int)> &key)
{
    QList<QString> keys;
    for (int n = 1; n <= count; ++n)
        keys << key(n);
    return keys;
}

// Falls back to the computer's host name when the service is not set or returns an empty name.
QString qtcStationName()
{
    auto &s = ContestWindowServices::shared();
    const QString name = s.stationName ? s.stationName() : QString();
    return name.isEmpty() ? QHostInfo::localHostName() : name;
}

// A series the store refused stays where it is, with the operator.
Alert qtcSaveFailure(qsizetype listed)
{
    return Alert{QCoreApplication::translate("C_WInMain_Controller", "QTCs not saved:"),
                 QCoreApplication::translate("C_WInMain_Controller",
                                             "The log refused the series, so none of its %1 QTCs was stored. "
                                             "The series stays in the window; save it again. "
                                             "The program's log holds the database error.")
                     .arg(listed)};
}

// Time of the last listed QTC, which the reading of new entries takes as its starting point; a
// null string while the list is empty. Rows must therefore be appended in the order received.
QString previousQtcTime(const QtcList &rows) { return rows.isEmpty() ? QString() : rows.last().qtcTime; }

} // namespace

// ---------------------------------------------------------------- menus

void C_WInMain_Controller::buildQtcMenus(QMenu *windows)
{
    menuSendQtcs = windows->addAction(tr("Send QTCs..."), this, &C_WInMain_Controller::menuContestSendQtcs);
    menuSendQtcs->setObjectName(QStringLiteral("menuContestSendQtcs"));
    menuSendQtcs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    menuReceiveQtcs = windows->addAction(tr("Receive QTCs..."), this, &C_WInMain_Controller::menuContestReceiveQtcs);
    menuReceiveQtcs->setObjectName(QStringLiteral("menuContestReceiveQtcs"));
    menuReceiveQtcs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    // The enabled state is worked out only when the menu is about to show. Between openings the
    // actions keep the state of the last one.
    connect(windows, &QMenu::aboutToShow, this, [this] {
        menuSendQtcs->setEnabled(contestMenuItemEnabled(ContestMenuItem::SendQtcs, menuState(), m_contest.get()));
        menuReceiveQtcs->setEnabled(
            contestMenuItemEnabled(ContestMenuItem::ReceiveQtcs, menuState(), m_contest.get()));
    });
}

// The key equivalents reach these without the menu's check, so they check again.
void C_WInMain_Controller::menuContestSendQtcs()
{
    if (contestMenuItemEnabled(ContestMenuItem::SendQtcs, menuState(), m_contest.get()))
        winSendQtcs();
}

void C_WInMain_Controller::menuContestReceiveQtcs()
{
    if (contestMenuItemEnabled(ContestMenuItem::ReceiveQtcs, menuState(), m_contest.get()))
        winReceiveQtcs();
}

// Picks the partner in a fixed order: the typed callsign, then the one selected log row, then the
// last logged call. Typing " x1y " gives "X1Y" and wins over a selection. The result can still be
// empty, so callers must test it.
QString C_WInMain_Controller::qtcPartner() const
{
    const QString typed = textCallsign->text().trimmed();
    if (!typed.isEmpty())
        return typed.toUpper();
    // With several rows selected the choice would be ambiguous, so that counts as no selection.
    const QList<int> rows = selectedLogRows();
    if (rows.size() == 1)
        return m_tableModel->qsos().at(rows.first()).callsign;
    return lastLoggedCallsign;
}

// ---------------------------------------------------------------- keying

QString C_WInMain_Controller::keyQtcText(const QString &cwText, const QString &rttyText, int fldigiBackspaces,
                                         int voiceMemory, bool voiceInFm)
{
    // Returns an empty string when the message was handed on or nothing has to be keyed, otherwise
    // a line telling the operator why it was not sent. The order of the cases matters: CW first,
    // then audio memories, then the RTTY routes, and only then plain phone, which needs no route.
    auto &s = ContestWindowServices::shared();
    const QString mode = popMode->currentText();
    if (mode == QLatin1String("CW")) {
        const QString text = keyerSafeText(cwText, false);
        if (!hasCwInterface() || !s.cwSendText)
            return unsentQtcLine(QtcUnsent::NoKeyer);
        // A closed CW way reports its own reason, and it is asked before the empty-text test, so
        // the operator hears of the closed way first.
        if (const QString closed = s.cwWayClosedReason ? s.cwWayClosedReason() : QString(); !closed.isEmpty())
            return closed;
        if (text.isEmpty())
            return unsentQtcLine(QtcUnsent::EmptyMessage);
        s.cwSendText(text);
        return QString();
    }
    // A voiceMemory of 0 means there is no recording to play. SSB plays any other number, FM only
    // if the caller allows it. With 0, as when a QTC is sent, SSB goes on to the phone case below
    // unless a route takes it.
    if (voiceMemory > 0 && (mode == QLatin1String("SSB") || (voiceInFm && mode == QLatin1String("FM")))) {
        playAudioMemory(voiceMemory);
        return QString();
    }
    // The route depends on the chosen interface and the mode. An unset hasFldigi hook counts as no
    // fldigi.
    const RttyRouteKind route = rttyRouteFor(rttyInterfaceIdx, mode, s.hasFldigi && s.hasFldigi());
    if (route == RttyRouteKind::Fldigi) {
        const std::optional<QString> out = qtcRttyText(route, rttyText, fldigiBackspaces);
        if (!out)
            return unsentQtcLine(QtcUnsent::EmptyMessage);
        // An unset hook and a refused send give the same answer, because in both cases the text
        // did not go out.
        return s.fldigiSendText && s.fldigiSendText(*out) ? QString() : unsentQtcLine(QtcUnsent::RouteFailed);
    }
    if (route != RttyRouteKind::None)
        return sendOnRttyRoute(rttyText) ? QString() : unsentQtcLine(QtcUnsent::RouteFailed);
    // Phone: the operator reads the QTC out.
    if (mode == QLatin1String("SSB") || mode == QLatin1String("FM") || mode == QLatin1String("AM"))
        return QString();
    const bool rttyOrPsk = mode == QLatin1String("RTTY") || mode == QLatin1String("PSK");
    return unsentQtcLine(rttyOrPsk ? QtcUnsent::NoRttyRoute : QtcUnsent::ModeWithoutRoute);
}

QString C_WInMain_Controller::replaceQtcMacros(const QString &text, const QtcClass *qtc, const QString &hisCall) const
{
    // The contest:: prefix is needed: the member of the same name hides the free function, and an
    // unqualified call would look up the member. qtc may be null, as the QTC-in callers pass it
    // when no single QTC is meant.
    return contest::replaceQtcMacros(text, qtc, mycallsign, hisCall);
}

// ---------------------------------------------------------------- QTC-out

QtcOutWindow *C_WInMain_Controller::ensureQtcOutWindow()
{
    // The window is built once and then reused, so its signals are connected once. Connecting
    // again at each opening would make one click on Send run the slot several times.
    if (winQtcOut)
        return winQtcOut;
    winQtcOut = new QtcOutWindow(this);
    QtcOutWindow *w = winQtcOut;
    connect(w->tableQtcOut->selectionModel(), &QItemSelectionModel::selectionChanged, w,
            &QtcOutWindow::applySelectionState);
    connect(w->buttonQtcOutSend, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcOutSendPushed);
    connect(w->buttonQtcOutDelete, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcOutDeletePushed);
    connect(w->buttonQtcOutSave, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcOutSavePushed);
    connect(w, &QtcWindowBase::fkeyPushed, this, &C_WInMain_Controller::buttonQtcOutFkeyPushed);
    connect(w, &QtcWindowBase::abortPushed, this, &C_WInMain_Controller::cancelOperation);
    return w;
}

void C_WInMain_Controller::winSendQtcs()
{
    // A log without a file path is treated like no log at all.
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    const QString partner = qtcPartner();
    const QString cant = QStringLiteral("Can't exchange QTCs:");
    if (partner.isEmpty()) {
        showAlert({cant, QStringLiteral("Enter a callsign first or select a QSO!")});
        return;
    }
    const std::optional<qint64> valid = m_log->countValidQtcsFrom(partner);
    const std::optional<qint64> available = m_log->countAvailQtcsTo(partner);
    // Tested only when the store gave a count. An unanswered one fails this test and is caught by
    // the next, after which both optionals may be dereferenced.
    if (valid && *valid >= kQtcsPerPartner) {
        showAlert({cant, QStringLiteral("10 QTCs are already logged!")});
        return;
    }
    // A store that cannot answer has nothing to offer either.
    if (!valid || !available || *available == 0) {
        showAlert({cant, QStringLiteral("QTCs are not available.")});
        return;
    }
    QtcOutWindow *w = ensureQtcOutWindow();
    // Run at every opening, because the reused window may still hold the titles and macros of
    // another mode.
    setupWaedcQtcOut();
    w->show();
    w->raise();
    w->activateWindow();
    w->labelQtcOutTo->setText(partner);
    w->labelQtcOutInfo->setText(qtcExchangedText(*valid));
    const qint64 count = qtcOfferCount(*valid, *available);
    // The series number falls back to 1 when the store gives none.
    const QString series = qtcSeriesText(m_log->getNextQtcSeriesNumber().value_or(1), count);
    w->textQtcOutSeries->setText(series);
    // One context serves the whole offer: band, mode, series and time are read once, so later
    // changes in the main window do not reach rows already listed.
    const QtcOutContext ctx{partner, popBand->currentText(), popMode->currentText(), series, qtcStationName(),
                            QDateTime::currentDateTimeUtc()};
    QtcList rows;
    for (const C_QsoClass &qso :
         m_log->getQSOsFromQueryString(qtcOfferQuery(), qtcOfferValues(partner, count)).value_or(C_QsoList()))
        rows << makeOutgoingQtc(qso, ctx);
    w->model()->setRows(rows);
    if (!rows.isEmpty())
        w->selectOnlyRow(0);
    // Called directly as well, since an empty list selects nothing and so may bring no
    // selectionChanged to set the buttons.
    w->applySelectionState();
    w->tableQtcOut->setFocus();
}

void C_WInMain_Controller::setupWaedcQtcOut()
{
    QtcOutWindow *w = ensureQtcOutWindow();
    const QString mode = popMode->currentText();
    if (!qtcModeHasMessages(mode)) {
        w->setFkeys({}, false);
        // Six empty entries replace the macros of an earlier mode, so nothing from a previous CW
        // or RTTY opening can be keyed.
        w->memories = QStringList(6, QStringLiteral(""));
        return;
    }
    // Five titles but six macros: the function keys use the first five, and the sixth, at index 5,
    // is the text the Send button keys. Titles keep their case, macros are put in upper case.
    w->setFkeys(qtcSettingTexts(m_defaults,
                                qtcKeys(5, [&](int n) { return qtcButtonKey(QtcDirection::Out, mode, n); }), false),
                true);
    w->memories = qtcSettingTexts(m_defaults,
                                  qtcKeys(6, [&](int n) { return qtcMacroKey(QtcDirection::Out, mode, n); }), true);
}

// Keys the one selected QTC, gives it a point and moves on. With no row or several rows selected
// it does nothing. If keying fails, the row keeps its points and stays selected, so pressing Send
// again repeats the same QTC.
void C_WInMain_Controller::buttonQtcOutSendPushed()
{
    if (!winQtcOut)
        return;
    QtcOutWindow *w = winQtcOut;
    const QList<int> selected = w->selectedRows();
    if (selected.size() != 1)
        return;
    const int row = selected.first();
    // Taken as a copy, because the model's rows change further down when the points are set.
    const QtcClass qtc = w->model()->rows().at(row);
    const QString text = replaceQtcMacros(w->memories.value(5), &qtc, w->labelQtcOutTo->text());
    // A QTC counts as given only when something took it out.
    if (const QString unsent = keyQtcText(text, text, 1, 0, false); !unsent.isEmpty()) {
        w->labelQtcOutInfo->setText(unsent);
        statusBar()->showMessage(unsent, kUnansweredLineMs);
        return;
    }
    w->model()->setPoints(row, 1);
    const QtcSendStep step = qtcSendStep(row, w->model()->rowCount());
    // A negative nextRow means there is no row to go on to. The selection is then cleared, so
    // another press of Send finds no single row and keys nothing.
    if (step.nextRow >= 0) {
        w->selectOnlyRow(step.nextRow);
    } else {
        w->tableQtcOut->clearSelection();
        w->applySelectionState();
    }
    if (step.saveIsDefault)
        w->setDefaultButton(w->buttonQtcOutSave);
}

// Keys a helper message without marking any QTC as given. Its macros are filled from the first
// selected row, else from the last row, else from no QTC. Tag 1 reads memory 0.
void C_WInMain_Controller::buttonQtcOutFkeyPushed(int tag)
{
    if (!winQtcOut)
        return;
    QtcOutWindow *w = winQtcOut;
    const QtcList &rows = w->model()->rows();
    const QList<int> selected = w->selectedRows();
    // This points into the model's own list, so it must be used before anything alters the rows;
    // here it serves only to build the text.
    const QtcClass *qtc = !selected.isEmpty() ? &rows.at(selected.first()) : rows.isEmpty() ? nullptr : &rows.last();
    const QString text = replaceQtcMacros(w->memories.value(tag - 1), qtc, w->labelQtcOutTo->text());
    keyQtcText(text, text, 1, 0, false);
}

// Takes rows out of the window's list only; no call here touches the log.
void C_WInMain_Controller::buttonQtcOutDeletePushed()
{
    if (!winQtcOut)
        return;
    winQtcOut->model()->removeRowsAt(winQtcOut->selectedRows());
    winQtcOut->applySelectionState();
}

// Hands the list to the store and empties the window only after the store reports success. On
// refusal the rows, the series and the open window all remain, so the same save can be tried
// again.
void C_WInMain_Controller::buttonQtcOutSavePushed()
{
    if (!winQtcOut || !m_log)
        return;
    QtcOutWindow *w = winQtcOut;
    const QtcSaveOutcome outcome = saveSentQtcs(*m_log, w->model()->rows(), w->textQtcOutSeries->text(),
                                                w->labelQtcOutTo->text(), mycallsign);
    if (!outcome.saved) {
        showAlert(qtcSaveFailure(w->model()->rowCount()));
        return;
    }
    w->model()->setRows({});
    w->textQtcOutSeries->clear();
    w->hide();
    afterQtcSave();
}

// Common end of both save slots. They hide their QTC window first, then this refreshes the views
// and brings the main window to the front.
void C_WInMain_Controller::afterQtcSave()
{
    // Table, statistics, score and rates, and the QTC list when it is open.
    reloadAfterChange();
    refreshQtcWindow();
    cleanUp();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- QTC-in

QtcInWindow *C_WInMain_Controller::ensureQtcInWindow()
{
    if (winQtcIn)
        return winQtcIn;
    winQtcIn = new QtcInWindow(this);
    QtcInWindow *w = winQtcIn;
    // Stays unknown until a series has been entered. Add, Parse and Delete compare the row count
    // with it to decide whether Save becomes the default button.
    numberOfExpectedQtcs = kQtcsUnknownCount;
    connect(w->textQtcInSeries, &QLineEdit::editingFinished, this,
            [this, w] { numberOfExpectedQtcs = expectedQtcsFromSeries(w->textQtcInSeries->text()); });
    connect(w->textQtcInFrom, &QLineEdit::editingFinished, this, [this, w] {
        const QString partner = w->textQtcInFrom->text().trimmed().toUpper();
        if (partner.isEmpty()) {
            w->labelQtcInInfo->clear();
            return;
        }
        // Without a log, or when the store gives no answer, the count is shown as 0.
        w->labelQtcInInfo->setText(qtcExchangedText(m_log ? m_log->countValidQtcsFrom(partner).value_or(0) : 0));
    });
    // The default button follows the entry: Enter adds while there is text and saves once the
    // field is empty. The handler also runs when code changes the text, so a slot that clears the
    // field must set its own default afterwards.
    connect(w->textQtcInInfo, &QLineEdit::textChanged, w, [w](const QString &text) {
        w->setDefault(text.isEmpty() ? QtcDefaultButton::Save : QtcDefaultButton::Add);
    });
    connect(w->textViewAllQtcsIn, &QPlainTextEdit::textChanged, w, [w] {
        w->setDefault(w->textViewAllQtcsIn->toPlainText().isEmpty() ? QtcDefaultButton::Save : QtcDefaultButton::Parse);
    });
    connect(w->tableQtcIn->selectionModel(), &QItemSelectionModel::selectionChanged, w,
            [w] { w->buttonQtcInDelete->setEnabled(!w->selectedRows().isEmpty()); });
    // A list replaced or emptied (a saved series) drops its selection without saying so.
    connect(w->model(), &QAbstractItemModel::modelReset, w,
            [w] { w->buttonQtcInDelete->setEnabled(!w->selectedRows().isEmpty()); });
    connect(w->buttonQtcInAdd, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcInAddPushed);
    connect(w->buttonQtcInParse, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcInParsePushed);
    connect(w->buttonQtcInDelete, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcInDeletePushed);
    connect(w->buttonQtcInSave, &QPushButton::clicked, this, &C_WInMain_Controller::buttonQtcInSavePushed);
    connect(w, &QtcWindowBase::fkeyPushed, this, &C_WInMain_Controller::buttonQtcInFkeyPushed);
    connect(w, &QtcWindowBase::abortPushed, this, &C_WInMain_Controller::cancelOperation);
    // Decoded text selected in the RTTY panel may be a received series.
    if (textRttyIn)
        connect(textRttyIn, &QPlainTextEdit::selectionChanged, this, [this] {
            // Qt returns a multi-line selection with paragraph separators (U+2029) in place of
            // line feeds. They are turned back so the text splits into lines again.
            QString selected = textRttyIn->textCursor().selectedText();
            selected.replace(QChar::ParagraphSeparator, u'\n');
            rttyTextSelectedForQtcs(selected);
        });
    return w;
}

void C_WInMain_Controller::winReceiveQtcs()
{
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    QtcInWindow *w = ensureQtcInWindow();
    setupWaedcQtcIn();
    w->show();
    w->raise();
    w->activateWindow();
    w->setDefault(QtcDefaultButton::Add);
    w->textQtcInFrom->setFocus();
    // When no partner is found, the field keeps what it held and the focus stays there. Otherwise
    // the focus goes on to the series, the next thing to enter.
    const QString partner = qtcPartner();
    if (!partner.isEmpty()) {
        w->textQtcInFrom->setText(partner);
        w->textQtcInSeries->setFocus();
    }
    // Setting the text from code does not by itself emit editingFinished, so the count is looked
    // up here too. It uses the field and not partner, because an earlier entry may still stand
    // there.
    const QString shown = w->textQtcInFrom->text().trimmed().toUpper();
    if (shown.isEmpty()) {
        w->labelQtcInInfo->clear();
        return;
    }
    const qint64 valid = m_log->countValidQtcsFrom(shown).value_or(0);
    if (valid >= 1)
        w->labelQtcInInfo->setText(qtcExchangedText(valid));
}

// Loads the function keys for the current mode. CW and RTTY get five buttons and seven macros:
// indices 0 to 4 belong to the buttons, 5 acknowledges an entry and 6 confirms the saved series.
// SSB gets six buttons, which play audio memories instead of macros.
void C_WInMain_Controller::setupWaedcQtcIn()
{
    QtcInWindow *w = ensureQtcInWindow();
    const QString mode = popMode->currentText();
    const auto titles = [&](int count) {
        return qtcSettingTexts(m_defaults, qtcKeys(count, [&](int n) { return qtcButtonKey(QtcDirection::In, mode, n); }),
                               false);
    };
    if (qtcModeHasMessages(mode)) {
        w->setFkeys(titles(5), true);
        w->fkeyButtons().last()->setVisible(false);
        w->memories = qtcSettingTexts(m_defaults,
                                      qtcKeys(7, [&](int n) { return qtcMacroKey(QtcDirection::In, mode, n); }), true);
    } else if (mode == QLatin1String("SSB")) {
        w->setFkeys(titles(6), true);
        // Shown again explicitly, because an earlier CW or RTTY opening hid this button in the
        // same window.
        w->fkeyButtons().last()->setVisible(true);
    }
}

// Add and Save both go through this test of partner and series before they change anything. On
// failure it shows the alert and puts the cursor in the field at fault. Without a window it
// returns false.
bool C_WInMain_Controller::checkQtcIn()
{
    if (!winQtcIn)
        return false;
    QtcInWindow *w = winQtcIn;
    const QtcInCheck check = contest::checkQtcIn(w->textQtcInFrom->text().trimmed(), w->textQtcInSeries->text().trimmed());
    if (check.ok())
        return true;
    showAlert(check.alert);
    (check.field == QtcInField::Partner ? w->textQtcInFrom : w->textQtcInSeries)->setFocus();
    return false;
}

void C_WInMain_Controller::buttonQtcInAddPushed()
{
    if (!winQtcIn)
        return;
    QtcInWindow *w = winQtcIn;
    // Read again at the click, so the count agrees with the field even when its text was set or
    // cleared by code, which does not itself emit editingFinished.
    numberOfExpectedQtcs = expectedQtcsFromSeries(w->textQtcInSeries->text());
    if (!checkQtcIn())
        return;
    const QString typed = w->textQtcInInfo->text().toUpper();
    if (const std::optional<Alert> refused = qtcEntryRefusal(typed)) {
        showAlert(*refused);
        return;
    }
    const std::optional<QtcClass> qtc =
        receivedQtcFromWords(qtcWords(typed), previousQtcTime(w->model()->rows()), QDateTime::currentDateTimeUtc());
    // Nothing is appended and the typed text stays in the field for correction.
    if (!qtc)
        return;
    w->model()->appendRows({*qtc});
    w->tableQtcIn->scrollToBottom();
    w->textQtcInInfo->clear();
    w->textQtcInInfo->setFocus();
    // Index 5 holds the acknowledgement. Its macros are replaced here only for the RTTY argument;
    // the CW argument is the stored text. In SSB audio memory 16 is played instead.
    const QString ack = w->memories.value(5);
    keyQtcText(ack, replaceQtcMacros(ack, nullptr, w->textQtcInFrom->text()), 1, 16, false);
    // Must stay below the clearing of the entry field: that fires the textChanged handler, which
    // makes Save the default. This line then sets the choice that fits the number of rows.
    w->setDefault(qtcInDefaultAfterAdd(w->model()->rowCount(), numberOfExpectedQtcs));
}

// Reads a whole pasted or selected block at once and appends what could be read to the rows
// already there. Lines that were skipped are named in the info label. Unlike Add, it lets the
// acknowledgement's audio memory play in FM too.
void C_WInMain_Controller::buttonQtcInParsePushed()
{
    if (!winQtcIn)
        return;
    QtcInWindow *w = winQtcIn;
    const QtcParseResult parsed = parseReceivedQtcs(w->textViewAllQtcsIn->toPlainText(),
                                                    previousQtcTime(w->model()->rows()), QDateTime::currentDateTimeUtc());
    w->model()->appendRows(parsed.qtcs);
    if (!parsed.skippedLines.isEmpty())
        w->labelQtcInInfo->setText(qtcSkippedLinesText(parsed.skippedLines));
    const QString ack = w->memories.value(5);
    keyQtcText(ack, replaceQtcMacros(ack, nullptr, w->textQtcInFrom->text()), 1, 16, true);
    // Below the expected number the default button is left as it was.
    if (w->model()->rowCount() >= numberOfExpectedQtcs)
        w->setDefault(QtcDefaultButton::Save);
}

// The tag selects both forms of the message: tag 3 keys the macro at index 2, or in SSB plays
// audio memory 13. The sixth SSB button thus plays memory 16, the same one Add uses to
// acknowledge.
void C_WInMain_Controller::buttonQtcInFkeyPushed(int tag)
{
    if (!winQtcIn)
        return;
    QtcInWindow *w = winQtcIn;
    const QString text = replaceQtcMacros(w->memories.value(tag - 1), nullptr, w->textQtcInFrom->text());
    keyQtcText(text, text, 2, 10 + tag, false);
}

void C_WInMain_Controller::buttonQtcInDeletePushed()
{
    if (!winQtcIn)
        return;
    winQtcIn->model()->removeRowsAt(winQtcIn->selectedRows());
    // Fewer rows may leave the series incomplete again, so the default button is chosen anew just
    // as after an entry.
    winQtcIn->setDefault(qtcInDefaultAfterAdd(winQtcIn->model()->rowCount(), numberOfExpectedQtcs));
}

// Checks the header fields, stores the series, and only then clears the window and sends the
// closing confirmation. The confirmation therefore depends on the store having accepted the rows.
void C_WInMain_Controller::buttonQtcInSavePushed()
{
    if (!winQtcIn || !m_log)
        return;
    QtcInWindow *w = winQtcIn;
    if (!checkQtcIn())
        return;
    // Kept in a local because the field is cleared before the confirmation, which still needs the
    // callsign, is built.
    const QString partner = w->textQtcInFrom->text().trimmed().toUpper();
    const QtcInContext ctx{w->textQtcInSeries->text().trimmed(), partner, popBand->currentText(),
                           popMode->currentText(), qtcStationName()};
    const QtcSaveOutcome outcome = saveReceivedQtcs(*m_log, w->model()->rows(), ctx, mycallsign);
    if (!outcome.saved) {
        // Kept, and the partner is not told the series arrived.
        showAlert(qtcSaveFailure(w->model()->rowCount()));
        return;
    }
    w->model()->setRows({});
    w->textQtcInSeries->clear();
    w->textQtcInFrom->clear();
    w->textQtcInInfo->clear();
    // Index 6 is the closing message; in SSB audio memory 17 takes its place.
    const QString done = w->memories.value(6);
    keyQtcText(done, replaceQtcMacros(done, nullptr, partner), 1, 17, false);
    w->hide();
    afterQtcSave();
}

// Runs at every change of selection in the RTTY panel, so it ignores a hidden window and text that
// does not look like QTCs. An accepted selection replaces the text in the box, and nothing enters
// the list until Parse is pressed.
void C_WInMain_Controller::rttyTextSelectedForQtcs(const QString &selection)
{
    if (!winQtcIn || !winQtcIn->isVisible() || !qtcSelectionLooksLikeQtcs(selection))
        return;
    winQtcIn->textViewAllQtcsIn->setPlainText(selection);
    winQtcIn->raise();
    winQtcIn->setDefault(QtcDefaultButton::Parse);
}

} // namespace tvk::contest
