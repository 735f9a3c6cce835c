// The contest window's RTTY panel: decoded and sent text by source, the
// calls found in it marked by their contest value, keyboard transmission
// per RTTY route, the decoder link's reports and the CW skimmer line.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/Widgets.h"
#include "contest/store/ContestSettings.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/QtcTraffic.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestQtcWindows.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

const QColor kReceivedYellow(255, 204, 0);
// This white is more than decoration: markCalls reads a character's foreground colour and takes
// this exact value to mean text sent from here. Text of our own written in another colour would be
// rated like received text.
const QColor kOwnWhite(Qt::white);

// A status dot for the send button: red while keyboard mode runs.
QIcon keyboardStateIcon(bool on)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? contestThemeColour(Colour::Red) : QColor(Qt::gray));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

// Keys and clicks of the panel's views, handed to the window.
class RttyPanelKeys : public QObject {
public:
    RttyPanelKeys(QObject *parent, std::function<bool(QObject *, QEvent *)> handle)
        : QObject(parent), m_handle(std::move(handle))
    {
    }

protected:
    // One filter serves several widgets, so the handler gets the watched object too. A true result
    // consumes the event; after false the base class decides and the widget handles the event as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_handle(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject *, QEvent *)> m_handle;
};

// The RTTY routes' links as the rest of the program offers them.
class ContestRttyServiceLinks : public RttyRouteLinks {
public:
    explicit ContestRttyServiceLinks(QObject *window) : m_window(window) {}
    // Switching on hands over the window as the delegate, switching off hands over a null pointer.
    // The result is false when the service has not been set, so the caller can tell that no link
    // was made.
    bool setFldigiContestDelegate(bool on) override
    {
        auto &s = ContestWindowServices::shared();
        return s.setFldigiContestDelegate && s.setFldigiContestDelegate(on ? m_window : nullptr);
    }
    void setMicroHamFsk(bool on) override
    {
        if (auto &s = ContestWindowServices::shared(); s.setMicroHamFsk)
            s.setMicroHamFsk(on);
    }
    void connectSdc(const QString &host, int port) override
    {
        if (auto &s = ContestWindowServices::shared(); s.connectSdc)
            s.connectSdc(host, port);
    }
    void disconnectSdc() override
    {
        if (auto &s = ContestWindowServices::shared(); s.disconnectSdc)
            s.disconnectSdc();
    }

private:
    QObject *m_window;
};

} // namespace

// ---------------------------------------------------------------- panel

void C_WInMain_Controller::buildRttyPanel(RttyPanelHost host)
{
    // The host's callbacks may be empty, so each use further down tests its callback before
    // calling it.
    m_rttyHost = std::move(host);
    // A tool window stays a separate top-level window although the contest window owns it. It is
    // built hidden, and applyRttyRoutes decides when it appears.
    winRtty = new QWidget(this, Qt::Tool);
    winRtty->setObjectName(QStringLiteral("winRtty"));
    winRtty->setWindowTitle(tr("RTTY"));
    auto *column = new QVBoxLayout(winRtty);
    auto *top = new QHBoxLayout;
    textRttyIn = new QPlainTextEdit(winRtty);
    textRttyIn->setObjectName(QStringLiteral("textRttyIn"));
    textRttyIn->setReadOnly(true);
    textRttyIn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tableFoundCalls = new QTableWidget(0, 1, winRtty);
    tableFoundCalls->setObjectName(QStringLiteral("tableFoundCalls"));
    tableFoundCalls->setHorizontalHeaderLabels({tr("Calls")});
    tableFoundCalls->horizontalHeader()->setStretchLastSection(true);
    tableFoundCalls->verticalHeader()->hide();
    tableFoundCalls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableFoundCalls->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableFoundCalls->setSelectionMode(QAbstractItemView::SingleSelection);
    tableFoundCalls->setFixedWidth(130);
    top->addWidget(textRttyIn, 1);
    top->addWidget(tableFoundCalls);
    column->addLayout(top, 3);
    textRttyOut = new QPlainTextEdit(winRtty);
    textRttyOut->setObjectName(QStringLiteral("textRttyOut"));
    column->addWidget(textRttyOut, 1);
    auto *buttons = new QHBoxLayout;
    buttonRttySendText = new QPushButton(tr("Send"), winRtty);
    buttonRttySendText->setObjectName(QStringLiteral("buttonRttySendText"));
    buttonRttySendText->setIcon(keyboardStateIcon(false));
    buttonRttyRcvText = new QPushButton(tr("Receive"), winRtty);
    buttonRttyRcvText->setObjectName(QStringLiteral("buttonRttyRcvText"));
    buttons->addStretch(1);
    buttons->addWidget(buttonRttySendText);
    buttons->addWidget(buttonRttyRcvText);
    column->addLayout(buttons);
    winRtty->resize(620, 380);

    // Yellow and white text need a dark ground; the insertion point is white too.
    for (QPlainTextEdit *view : {textRttyIn, textRttyOut}) {
        QPalette p = view->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        view->setPalette(p);
    }
    // The received text never grows without bound over a long contest.
    textRttyIn->document()->setUndoRedoEnabled(false);

    connect(buttonRttySendText, &QPushButton::clicked, this, &C_WInMain_Controller::buttonSendPushed);
    connect(buttonRttyRcvText, &QPushButton::clicked, this, &C_WInMain_Controller::buttonRcvPushed);
    // While keyboard mode runs, each insertion is transmitted as it is typed. Deletions arrive
    // with nothing added and are ignored, because text already handed on cannot be taken back.
    connect(textRttyOut->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!rttyKeyboardModeIsActive || m_clearingRttyTyping || added <= 0)
            return;
        QTextCursor c(textRttyOut->document());
        // Both ends are clamped because characterCount includes the closing paragraph separator
        // and the reported change may reach past the last cursor position. With "CQ" in the view
        // the count is 3, so the highest position allowed is 2.
        c.setPosition(std::min(position, textRttyOut->document()->characterCount() - 1));
        c.setPosition(std::min(position + added, textRttyOut->document()->characterCount() - 1),
                      QTextCursor::KeepAnchor);
        QString typed = c.selectedText();
        // QTextCursor returns line breaks as the Unicode paragraph separator. The routes get a
        // plain newline instead.
        typed.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        runKeyboardSteps(keyboardTyped(rttyInterfaceIdx, typed));
    });
    // A double click takes the call without sending anything.
    connect(tableFoundCalls, &QTableWidget::cellDoubleClicked, this, [this] { takeFoundCall(false); });

    // The skimmer line: one line of received CW, selectable.
    labelCwRcvd->setObjectName(QStringLiteral("labelCwRcvd"));
    labelCwRcvd->setTextFormat(Qt::RichText);
    labelCwRcvd->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    labelCwRcvd->setFixedWidth(280);

    auto *keys = new RttyPanelKeys(this, [this](QObject *watched, QEvent *event) {
        if (watched == textRttyIn->viewport() && event->type() == QEvent::MouseButtonRelease) {
            // The filter sees the release before the view does, so the selection is not final yet.
            // Waiting for the next turn of the event loop lets the view finish, and returning
            // false lets the release reach it.
            QTimer::singleShot(0, this, [this] { rttyTextSelected(); });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape stops every transmission from the panel as from the window.
        if (key == Qt::Key_Escape && (watched == textRttyOut || watched == tableFoundCalls)) {
            if (m_rttyHost.cancelOperation)
                m_rttyHost.cancelOperation();
            return true;
        }
        if (watched == tableFoundCalls && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            // The test looks at the selection and not at the current row, because showFoundCalls
            // can clear the selection while a current row remains. Without a selection the key
            // goes on to the table.
            if (tableFoundCalls->selectionModel()->selectedRows().isEmpty())
                return false;
            // Return and Enter take the call and transmit; Space only fills the field, like the
            // double click.
            takeFoundCall(key != Qt::Key_Space);
            return true;
        }
        if (watched == labelCwRcvd && key == Qt::Key_Space && labelCwRcvd->hasSelectedText()) {
            // Setting the text from code does not count as typing for a QLineEdit, so the host is
            // told through callsignTyped afterwards.
            textCallsign->setText(labelCwRcvd->selectedText().trimmed().toUpper());
            if (m_rttyHost.callsignTyped)
                m_rttyHost.callsignTyped();
            textCallsign->setFocus();
            return true;
        }
        return false;
    });
    tableFoundCalls->installEventFilter(keys);
    textRttyOut->installEventFilter(keys);
    // A scroll area receives mouse events on its viewport and keys on the widget itself. That is
    // why this view is watched through its viewport while the table and the send view are watched
    // directly.
    textRttyIn->viewport()->installEventFilter(keys);
    labelCwRcvd->installEventFilter(keys);
}

void C_WInMain_Controller::rttyModeOrBandChanged(bool modeChanged)
{
    // The ratings of the found calls were made for the former band and mode, so they cannot be
    // kept. The routes depend on the mode but not on the band, and applying them would also clear
    // the received text, so a mere band change leaves them alone.
    m_foundCalls.clear();
    showFoundCalls();
    if (modeChanged)
        applyRttyRoutes();
}

// ---------------------------------------------------------------- routes

void C_WInMain_Controller::applyRttyRoutes()
{
    // The old observers go first, whatever the new plan says. If the plan does not apply, none are
    // added again and the panel stops listening to the radio's text.
    observeRttyText({});
    const RttyRoutePlan plan = rttyRoutePlan(rttyInterfaceIdx, rttyRxInterfaceIdx, popMode->currentText());
    ContestRttyServiceLinks links(this);
    // The plan is carried out even when it does not apply to the present mode; only the steps
    // below depend on plan.applies.
    applyRttyRoute(plan, prefs, links);
    if (plan.applies) {
        textRttyIn->clear();
        winRtty->show();
        // The keyer's own FSK route keys RTTY from now on.
        if (rttyInterfaceIdx == 4 && popMode->currentText() == QLatin1String("RTTY"))
            if (const auto &switchMode = ContestWindowServices::shared().cwSwitchMode)
                switchMode(true);
        if (plan.postStartRtty)
            platform::NotificationCenter::defaultCenter().post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
        observeRttyText(plan.observe);
    } else {
        winRtty->hide();
    }
}

// Replaces the whole set of observed names; an empty list just removes the old ones.
// m_rttyObserved must match what is registered, since it is the only record of what to remove next
// time.
void C_WInMain_Controller::observeRttyText(const QStringList &names)
{
    auto &c = platform::NotificationCenter::defaultCenter();
    for (const QString &name : std::as_const(m_rttyObserved))
        c.removeObserver(this, name);
    m_rttyObserved = names;
    // The direction is settled once per name at registration: SentTextFromTrx leads to the sent
    // text, every other name to the received text.
    for (const QString &name : names)
        c.addObserver(this, name, [this, sent = name == QLatin1String("SentTextFromTrx")](const QVariant &v) {
            if (sent)
                txTextFromK3(v.toString());
            else
                rxTextFromK3(v.toString());
        });
}

// Moves the focus from the callsign or number field to the list of found calls. True tells the
// caller that the key has been used; a hidden panel, an inactive window or another widget gives
// false and changes nothing.
bool C_WInMain_Controller::rttyPanelTakesArrow(QObject *watched)
{
    if (!winRtty->isVisible() || !isActiveWindow() || (watched != textCallsign && watched != textNumRx))
        return false;
    winRtty->raise();
    winRtty->activateWindow();
    tableFoundCalls->setFocus();
    // With no current row the first one is selected, so that Return or Space works at once. An
    // earlier choice is kept.
    if (tableFoundCalls->currentRow() < 0 && tableFoundCalls->rowCount() > 0)
        tableFoundCalls->selectRow(0);
    return true;
}

// ---------------------------------------------------------------- text

void C_WInMain_Controller::addMessageWithText(const QString &text, const QColor &colour)
{
    if (text.isEmpty())
        return;
    QTextDocument *doc = textRttyIn->document();
    // A cursor of its own puts the text at the end of the document, wherever the user's cursor
    // stands in the view.
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    // A single piece longer than the limit keeps only its tail, so the newest characters survive.
    c.insertText(text.right(kRttyViewMaxChars), format);
    if (doc->characterCount() > int(kRttyViewMaxChars)) {
        c.setPosition(0);
        // characterCount is one more than the visible characters. With N characters in the view
        // the selection runs from 0 to N minus the kept number, so exactly the kept number of
        // newest characters stays.
        c.setPosition(doc->characterCount() - 1 - int(kRttyViewKeptChars), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    textRttyIn->verticalScrollBar()->setValue(textRttyIn->verticalScrollBar()->maximum());
}

// The result says whether the panel took charge of the text, not whether it was shown. Text
// dropped as our own signal, or with nothing printable left, still gives true; only a hidden panel
// gives false.
bool C_WInMain_Controller::newTextRcvd(const QString &text)
{
    if (!winRtty->isVisible())
        return false;
    // fldigi decoding the own FSK signal while the keyer sends it.
    if ((rttyInterfaceIdx == 3 || rttyInterfaceIdx == 4) && rttyRxInterfaceIdx == 0 && cwStatus == 2)
        return true;
    const QString shown = rttyShownText(text, RttyTextSource::Decoder);
    if (!shown.isEmpty()) {
        // The text must be in the document before markCalls runs, because marking reads the
        // document and not the new piece.
        addMessageWithText(shown, kReceivedYellow);
        markCalls();
    }
    return true;
}

// Unlike newTextRcvd this path has no check for our own signal, since the text comes from the
// radio and not from a decoder listening to it.
void C_WInMain_Controller::rxTextFromK3(const QString &text)
{
    if (!winRtty->isVisible())
        return;
    const QString shown = rttyShownText(text, RttyTextSource::Radio);
    if (shown.isEmpty())
        return;
    addMessageWithText(shown, kReceivedYellow);
    markCalls();
}

void C_WInMain_Controller::newTextSent(const QString &text)
{
    if (winRtty->isVisible())
        addMessageWithText(rttyShownText(text, RttyTextSource::Sent), kOwnWhite);
    // This runs with the panel hidden as well, so the time of the last identification is kept
    // whatever is on screen. The text is added as it came, not in its shown form.
    if (m_sentText.add(text, mycallsign)) {
        // A timer already running is not started again, so a further hit does not put off its
        // timeout.
        if (!timerSixSeconds->isActive())
            timerSixSeconds->start();
        lastId = QDateTime::currentDateTimeUtc();
        if (m_rttyHost.ownCallSent)
            m_rttyHost.ownCallSent();
    }
}

// The text is put into its shown form for the radio first; newTextSent then treats it like any
// other sent text.
void C_WInMain_Controller::txTextFromK3(const QString &text) { newTextSent(rttyShownText(text, RttyTextSource::Radio)); }

void C_WInMain_Controller::rttyCharacterSent(const QString &text) { newTextSent(text); }

void C_WInMain_Controller::sdcIsConnected(bool connected)
{
    // The line breaks around the report keep it on a line of its own between pieces of decoded
    // text. There is no test for visibility, so the report is written even while the panel is
    // hidden.
    addMessageWithText(QStringLiteral("\n"), kOwnWhite);
    if (connected)
        addMessageWithText(QStringLiteral("*** SDC modem is connected ***"), contestThemeColour(Colour::Green));
    else
        addMessageWithText(QStringLiteral("*** SDC modem is disconnected ***"), contestThemeColour(Colour::Red));
    addMessageWithText(QStringLiteral("\n"), kOwnWhite);
}

void C_WInMain_Controller::sdcStatusMsg(const QString &text)
{
    addMessageWithText(QStringLiteral("\n"), kOwnWhite);
    addMessageWithText(rttyShownText(text, RttyTextSource::Sent), contestThemeColour(Colour::Red));
    addMessageWithText(QStringLiteral("\n"), kOwnWhite);
}

void C_WInMain_Controller::sdcRxText(const QString &text) { newTextRcvd(text); }

void C_WInMain_Controller::sdcTxText(const QString &text) { newTextSent(text); }

// ---------------------------------------------------------------- marking

std::optional<CallFinding> C_WInMain_Controller::rateReceivedCall(const QString &call)
{
    // All contacts with this call are collected on every band and mode, ignoring case.
    // rateFoundCall gets the current band and mode next to them and can weigh one against the
    // other.
    QList<WorkedCall> worked;
    for (const C_QsoClass &q : std::as_const(m_allQSOs))
        if (q.callsign.compare(call, Qt::CaseInsensitive) == 0)
            worked.append({q.callsign, q.band, q.mode});
    return rateFoundCall(call, worked, popBand->currentText(), popMode->currentText(), [this](const QString &c) {
        // The list does not change during a contest; each call is asked once.
        if (const auto it = m_scpKnown.constFind(c); it != m_scpKnown.constEnd())
            return *it;
        // The size is tested before the insertion, so the cache never holds more than 20001
        // answers. Emptying it costs only repeated lookups, not wrong results.
        if (m_scpKnown.size() > 20000)
            m_scpKnown.clear();
        const bool known = ContestPartialCheck::callIsInScp(c, ContestPartialCheck::programScpPath());
        m_scpKnown.insert(c, known);
        return known;
    });
}

void C_WInMain_Controller::markCalls()
{
    QTextDocument *doc = textRttyIn->document();
    CallMarkInput in;
    // The whole view is searched after every arrival, so a call split over two pieces can be found
    // once its second half is there. Each line break counts as one character here, which keeps
    // offsets in this string equal to cursor positions in the document.
    in.text = doc->toPlainText();
    in.ownCall = mycallsign;
    in.isOwnText = [doc](qsizetype at) {
        QTextCursor c(doc);
        // A cursor reports the format of the character before it. To read the character at offset
        // 0 the cursor therefore has to stand at 1.
        c.setPosition(int(at) + 1);
        return c.charFormat().foreground().color() == kOwnWhite;
    };
    in.rate = [this](const QString &call) { return rateReceivedCall(call); };
    // The namespace is needed because the member function of the same name hides the free one.
    const QList<CallMark> marks = contest::markCalls(in);
    if (marks.isEmpty())
        return;
    for (const CallMark &m : marks) {
        m_foundCalls.insertTop(m.call, m.finding);
        if (const auto colour = foundCallTextColour(m.finding)) {
            QTextCursor c(doc);
            c.setPosition(int(m.position));
            // The selection ends behind the last letter: a call of 5 letters found at 10 covers
            // positions 10 to 15.
            c.setPosition(int(m.position + m.call.size()), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(*colour);
            // Merging changes only the foreground and leaves the rest of the character format as
            // it is.
            c.mergeCharFormat(format);
        }
    }
    showFoundCalls();
}

void C_WInMain_Controller::removeCall(const QString &call)
{
    m_foundCalls.removeCall(call);
    showFoundCalls();
}

void C_WInMain_Controller::markSavedQso(const QString &call)
{
    // The table is rebuilt only when the list reports that this call concerned it.
    if (winRtty->isVisible() && m_foundCalls.markSaved(call))
        showFoundCalls();
}

void C_WInMain_Controller::showFoundCalls()
{
    // The selected call stays selected while the list moves.
    const int row = tableFoundCalls->currentRow();
    // The call is remembered by its text and not by its row, because new calls shift the rows. The
    // text is copied before the items are replaced below, which deletes the old ones.
    const QString selected = row >= 0 && tableFoundCalls->item(row, 0) ? tableFoundCalls->item(row, 0)->text() : QString();
    const QList<FoundCall> &entries = m_foundCalls.entries();
    // Row r always shows entry r of m_foundCalls. takeFoundCall relies on this when it uses the
    // table's row as an index into the list, so the table must not be sorted on its own.
    tableFoundCalls->setRowCount(int(entries.size()));
    int again = -1;
    for (int r = 0; r < entries.size(); ++r) {
        auto *item = new QTableWidgetItem(entries.at(r).call);
        if (const auto colour = foundCallListColour(entries.at(r).finding))
            item->setForeground(*colour);
        tableFoundCalls->setItem(r, 0, item);
        if (entries.at(r).call == selected)
            again = r;
    }
    if (again >= 0)
        tableFoundCalls->selectRow(again);
    else
        tableFoundCalls->clearSelection();
}

void C_WInMain_Controller::takeFoundCall(bool send)
{
    const int row = tableFoundCalls->currentRow();
    // This covers both an empty table, where the current row is -1, and a row beyond the end of
    // the list.
    if (row < 0 || row >= m_foundCalls.entries().size())
        return;
    textCallsign->setText(m_foundCalls.entries().at(row).call);
    // Changing the text from code does not run the field's usual handling, so it is called by hand
    // before anything is sent.
    controlTextDidChange(textCallsign);
    activateWindow();
    textCallsign->setFocus();
    if (!send)
        return;
    // The ESM state is worked out again for the call just entered; esmAction would otherwise still
    // belong to the former contents of the fields.
    setESM();
    if (esmIsOn && esmAvailable && esmAction == 11) {
        sendRttyESM();
    } else {
        // When ESM does not offer its action, the exchange is started directly and the focus moves
        // on to the number to be received.
        startRttyExchange();
        textNumRx->setFocus();
    }
}

void C_WInMain_Controller::rttyTextSelected()
{
    QTextCursor c = textRttyIn->textCursor();
    QString raw = c.selectedText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    // A series for the visible QTC-in window goes there instead (its own part).
    if (winQtcIn && winQtcIn->isVisible() && qtcSelectionLooksLikeQtcs(raw))
        return;
    QString text = raw.toUpper();
    // Separators in the exchange become spaces before trimming: "ur 599-012_" ends up as "UR 599
    // 012".
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    text = text.trimmed();
    if (text.isEmpty())
        return;
    activateWindow();
    // The first selection fills an empty callsign field. Once a call is there, the next selection
    // is taken as the received exchange and replaces what textNumRx held.
    QLineEdit *target = textCallsign->text().isEmpty() ? textCallsign : textNumRx;
    if (refusedAsTooLong({{target, text}}, tr("*** The selected text is too long for the field: not taken ***")))
        return;
    if (target == textNumRx) {
        textNumRx->setText(text);
        controlTextDidChange(textNumRx);
        // A widget that already has the focus gets no new focus event from setFocus. The detour
        // lets textNumRx gain the focus afresh.
        textCallsign->setFocus();
        textNumRx->setFocus();
    } else {
        textCallsign->setText(text);
        controlTextDidChange(textCallsign);
        textCallsign->setFocus();
    }
    // Moving without an anchor drops the selection. The next click in the view then finds no
    // selected text and does not take the same words again. A refused text returns earlier and
    // stays selected.
    c.movePosition(QTextCursor::End);
    textRttyIn->setTextCursor(c);
}

// ---------------------------------------------------------------- keyboard mode

void C_WInMain_Controller::runKeyboardSteps(const QList<KeyboardStep> &steps)
{
    auto &s = ContestWindowServices::shared();
    // A missing part of the program takes nothing.
    const auto give = [](const auto &service, const auto &value) {
        if (service)
            service(value);
    };
    // The steps are carried out strictly in list order, since a route may need its transmitter
    // switched before or after the text.
    for (const KeyboardStep &step : steps) {
        switch (step.order) {
        case KeyboardOrder::FldigiPttOn: give(s.fldigiKeyboard, QString()); break;
        case KeyboardOrder::FldigiText: give(s.fldigiKeyboard, step.text); break;
        // Text for the radio travels as a notification, not through a service call, so whoever
        // observes that name picks it up.
        case KeyboardOrder::RadioText:
            platform::NotificationCenter::defaultCenter().post(notif::NewRttyTextToSend, step.text);
            break;
        case KeyboardOrder::MicroHamText: give(s.microHamSendRtty, step.text); break;
        case KeyboardOrder::MicroHamHoldPtt: give(s.microHamHoldPtt, step.on); break;
        case KeyboardOrder::KeyerText: give(s.cwSendRttyKeyboard, step.text); break;
        case KeyboardOrder::SdcTerminal: give(s.sdcTerminalMode, step.on); break;
        case KeyboardOrder::SdcText: give(s.sdcSendText, step.text); break;
        }
    }
}

void C_WInMain_Controller::buttonSendPushed()
{
    // Text typed before the button was pressed has not been sent by the typing handler, which
    // stays quiet until this flag is set. It goes out in one piece through keyboardStart.
    rttyKeyboardModeIsActive = true;
    buttonRttySendText->setIcon(keyboardStateIcon(true));
    runKeyboardSteps(keyboardStart(rttyInterfaceIdx, textRttyOut->toPlainText()));
    // The flag keeps the clearing of the view from being taken for typing.
    m_clearingRttyTyping = true;
    textRttyOut->clear();
    m_clearingRttyTyping = false;
    textRttyOut->setFocus();
}

void C_WInMain_Controller::buttonRcvPushed()
{
    // The closing steps are chosen by route and must run here, because showKeyboardModeOff sends
    // nothing itself.
    runKeyboardSteps(keyboardEnd(rttyInterfaceIdx));
    showKeyboardModeOff();
    raise();
    activateWindow();
    textCallsign->setFocus();
}

// Resets only the button, the flag and the typed text. A caller that wants the transmission ended
// has to see to that separately, as buttonRcvPushed does.
void C_WInMain_Controller::showKeyboardModeOff()
{
    buttonRttySendText->setIcon(keyboardStateIcon(false));
    rttyKeyboardModeIsActive = false;
    m_clearingRttyTyping = true;
    textRttyOut->clear();
    m_clearingRttyTyping = false;
}

// ---------------------------------------------------------------- skimmer

void C_WInMain_Controller::initSdcSkimmer()
{
    // The settings are read anew at each call, so calling this again after a change connects,
    // reconnects or disconnects as needed.
    const ContestSkimmerLink link = contestSkimmerLink(m_defaults);
    if (link.use) {
        // The client is created once and reused for later connections; its reports come to this
        // window as its delegate.
        if (!m_skimmerClient) {
            m_skimmerClient = std::make_unique<network::SkimmerTcpClient>();
            m_skimmerClient->setDelegate(this);
        }
        // An empty host means this computer, and a port below 1 is replaced by 12166.
        m_skimmerClient->connectTo(link.host.isEmpty() ? QStringLiteral("127.0.0.1") : link.host,
                                   link.port < 1 ? quint16(12166) : link.port, link.channel);
    } else if (m_skimmerClient) {
        m_skimmerClient->disconnect();
        // The client is disconnected at once but destroyed a second later, so it still exists
        // while the connection closes.
        QTimer::singleShot(1000, this, [this] {
            // Switched on again meanwhile: the client is in use.
            if (!contestSkimmerLink(m_defaults).use)
                killSkimmerClient();
        });
    }
}

void C_WInMain_Controller::killSkimmerClient()
{
    if (!m_skimmerClient)
        return;
    // The delegate is removed first, so that nothing the disconnection reports reaches this window
    // during the teardown. With no client the function does nothing and may be called repeatedly.
    m_skimmerClient->setDelegate(nullptr);
    m_skimmerClient->disconnect();
    m_skimmerClient.reset();
}

void C_WInMain_Controller::newTextFromSkimmer(const QString &text)
{
    if (!skimmerTextApplies(popMode->currentText()))
        return;
    // The selection is saved first because setting new text on the label discards it.
    const QString selected = labelCwRcvd->selectedText();
    const QFontMetrics metrics(labelCwRcvd->font());
    const int width = labelCwRcvd->width() > 0 ? labelCwRcvd->width() : 280;
    // A word counts as known if it is in the log on any band or mode; only otherwise is it rated,
    // which may need the lookup of known calls.
    const auto known = [this](const QString &word) {
        for (const C_QsoClass &q : std::as_const(m_allQSOs))
            if (q.callsign.compare(word, Qt::CaseInsensitive) == 0)
                return true;
        return rateReceivedCall(word) == CallFinding::Known;
    };
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) <= width; };
    // Without a new call in this piece the last detected one stays in place.
    if (const std::optional<QString> call = m_skimmerLine.add(text, known, fits))
        lastDetectedCwCall = *call;
    labelCwRcvd->setText(m_skimmerLine.html(contestThemeColour(Colour::Blue), contestPurple()));
    if (!selected.isEmpty()) {
        // The line moves as text arrives, so the selection is searched for again and the latest
        // occurrence wins: "TEST" in "TEST CQ TEST" is selected at 8. If it has left the line,
        // nothing is selected.
        const qsizetype at = m_skimmerLine.text().lastIndexOf(selected);
        if (at >= 0)
            labelCwRcvd->setSelection(int(at), int(selected.size()));
    }
}

} // namespace tvk::contest
