/*
 * Shows each cluster connection as a terminal tab, and edits and runs the command macros. The
 * session delivers text twice: coloured for the terminal, and as raw chunks for the intake, which
 * reports refused spots back to the tab's counters. Typed lines, macros and text posted from
 * elsewhere all leave through the session's sendText. Connections are numbered from 1 but m_tabs
 * from 0, so connection i owns m_tabs[i - 1]. The own call and locator may arrive late from the
 * logbook, and log-ins wait for them. Closing the window shuts the panels and timers before it is
 * announced.
 */
#include "common/ui/FixedPitchFont.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <tuple>

#include "cluster/ClusterIntake.h"
#include "cluster/ClusterMacros.h"
#include "cluster/ClusterSpotResolver.h"
#include "common/DesktopServices.h"
#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

namespace {
// These texts go into a command exactly as written here. They stay in the stored macro and are
// handed to expandClusterMacro each time its button is pushed.
const QStringList kPlaceholders = {QStringLiteral("<Call>"),     QStringLiteral("<Manager>"),
                                   QStringLiteral("<Grid4>"),    QStringLiteral("<Grid6>"),
                                   QStringLiteral("<QRG>"),      QStringLiteral("<LastCall>"),
                                   QStringLiteral("<LastManager>"), QStringLiteral("<LastGrid4>"),
                                   QStringLiteral("<LastGrid6>"), QStringLiteral("<LastQRG>"),
                                   QStringLiteral("<TX>")};
} // namespace

// ---- macro editor

WinDX_Macros_WindowController::WinDX_Macros_WindowController(platform::UserDefaults &defaults, QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setWindowTitle(tr("DX Cluster Macros"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Caption")), 0, 1);
    grid->addWidget(new QLabel(tr("Command")), 0, 2);
    for (int i = 0; i < kClusterMacroCount; ++i) {
        auto *caption = new QLineEdit;
        auto *command = new QLineEdit;
        caption->setProperty("tag", 10 + i);
        command->setProperty("tag", 20 + i);
        // The field whose cursor or selection changed last is remembered, so that a placeholder
        // button knows where to insert.
        connect(caption, &QLineEdit::selectionChanged, this, [this, caption] { m_lastField = caption; });
        connect(command, &QLineEdit::cursorPositionChanged, this, [this, command] { m_lastField = command; });
        connect(caption, &QLineEdit::cursorPositionChanged, this, [this, caption] { m_lastField = caption; });
        grid->addWidget(new QLabel(QString::number(i + 1)), i + 1, 0);
        grid->addWidget(caption, i + 1, 1);
        grid->addWidget(command, i + 1, 2);
        m_captions << caption;
        m_commands << command;
    }
    auto *placeholders = new QHBoxLayout;
    for (const QString &p : kPlaceholders) {
        auto *b = new QPushButton(p);
        b->setFocusPolicy(Qt::NoFocus);  // the field being edited keeps its selection
        connect(b, &QPushButton::clicked, this, [this, p] { buttonMacroPushed(p); });
        placeholders->addWidget(b);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &WinDX_Macros_WindowController::buttonOkayPushed);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(placeholders);
    v->addWidget(buttons);
    loadData();
}

// A stored list shorter than the macro count is ignored as a whole, which keeps the indexing in
// range. Captions and commands are judged separately, so one can load while the other leaves its
// fields as they are.
void WinDX_Macros_WindowController::loadData()
{
    const QStringList captions = m_defaults.stringArrayForKey(QStringLiteral("DX_Macro_Captions"));
    const QStringList commands = m_defaults.stringArrayForKey(QStringLiteral("DX_Macro_Commands"));
    if (captions.size() >= kClusterMacroCount)
        for (int i = 0; i < kClusterMacroCount; ++i)
            m_captions[i]->setText(captions[i]);
    if (commands.size() >= kClusterMacroCount)
        for (int i = 0; i < kClusterMacroCount; ++i)
            m_commands[i]->setText(commands[i]);
}

// Blank fields are written too. Both lists therefore always have kClusterMacroCount entries and
// pass the size test when they are loaded again.
void WinDX_Macros_WindowController::saveData()
{
    QStringList captions, commands;
    for (int i = 0; i < kClusterMacroCount; ++i) {
        captions << m_captions[i]->text();
        commands << m_commands[i]->text();
    }
    m_defaults.setObject(QStringLiteral("DX_Macro_Captions"), captions);
    m_defaults.setObject(QStringLiteral("DX_Macro_Commands"), commands);
}

void WinDX_Macros_WindowController::buttonMacroPushed(const QString &placeholder)
{
    // Without a remembered field, the dialog's focus widget is tried; the cast gives null when
    // that is no line edit, and the push then does nothing.
    QLineEdit *field = m_lastField ? m_lastField.data() : qobject_cast<QLineEdit *>(focusWidget());
    if (!field)
        return;
    field->insert(placeholder);  // replaces the selection
    field->setFocus();
}

void WinDX_Macros_WindowController::buttonOkayPushed()
{
    // Saving has to come before accept: accept emits finished, and the cluster window reads the
    // macros back from the defaults in answer to it.
    saveData();
    accept();
}

// ---- the cluster window

WinDX_Cluster_Controller::WinDX_Cluster_Controller(QWidget *parent) : WinDX_Cluster_Controller(Dependencies(), parent)
{
}

// Dependencies left empty are replaced by the real ones: standard defaults, a new log model, a
// parser, the database in the application folder and the desktop notifier.
WinDX_Cluster_Controller::WinDX_Cluster_Controller(Dependencies deps, QWidget *parent)
    : QWidget(parent), m_defaults(deps.defaults ? *deps.defaults : platform::UserDefaults::standard())
{
    setAttribute(Qt::WA_DeleteOnClose, false);  // the registry releases the controller
    setWindowTitle(tr("DX Cluster"));
    m_log = deps.log ? deps.log : std::make_shared<logbook::LogModel>();
    if (const auto &own = ClusterServices::shared().ownStation) {
        std::tie(m_ownCall, m_ownLocator) = own();
        // An empty call from the service counts as not yet known, so log-ins keep waiting until
        // loadPrefs gets the answer from the logbook.
        m_ownStationIn = !m_ownCall.isEmpty();
    }
    auto parser = deps.parser;
    if (!parser) {
        // Only a parser made here gets the resolver, log answers, notifier and speech engine. One
        // that is passed in is used as it comes, so its owner has to equip it.
        parser = std::make_shared<common::MyFunctions>(&m_defaults);
        parser->setDx(std::make_shared<ClusterSpotResolver>());
        parser->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(m_log));
        parser->setNotifier(std::make_shared<common::DBusDesktopNotifier>());
        parser->setSpeechEngine(ClusterServices::shared().speechEngine());
    }
    const QString dxDb = deps.dxDbPath.isEmpty() ? platform::getApplicationDirectory() + QStringLiteral("/dx.db")
                                                 : deps.dxDbPath;
    m_intake = std::make_shared<ClusterIntake>(parser, dxDb, &m_defaults);
    // This is a static setter, so the delegate belongs to the program as a whole and not to this
    // window.
    ClusterIntake::setParserDelegate(m_intake);
    m_session = std::make_unique<ClusterSession>(&m_defaults);
    auto notifier = deps.notifier ? deps.notifier : std::make_shared<common::DBusDesktopNotifier>();
    for (int i = 1; i <= kClusterConnections; ++i) {
        ClusterConnection &c = m_session->connection(i);
        c.setNotifier(notifier);
        // Null until the logbook's own call is in: the log-in waits for it.
        c.setMyCallProvider([this] {
            if (!m_ownStationIn)
                return QString();
            return m_ownCall.isNull() ? QStringLiteral("") : m_ownCall;
        });
        // The flag is read through the function each time it is asked for, so ticking Pause takes
        // effect without telling the connections.
        c.setPauseFlagProvider([this] { return m_pause; });
    }

    // The order matters: the session's signals write into the tabs, so the widgets must exist
    // before the wiring, and the wiring before preferences are loaded, or changes signalled during
    // loading would be lost. loadMacroData also needs the macro buttons made here.
    buildWindow();
    wireSession();
    connect(&timerCleanup, &QTimer::timeout, this, &WinDX_Cluster_Controller::cleanupTerminals);
    timerCleanup.start(20000);

    m_session->loadDxClusterPrefs();
    loadPrefs();
    loadMacroData();
    m_intake->sightings().copyDxDB();

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::DxPrefsForTerminalChanged, [this](const QVariant &) {
        m_session->loadDxClusterPrefs();
    });
    center.addObserver(this, notif::WinAnnCallClosedWithIdx, [this](const QVariant &v) {
        m_intake->announceList().winAnnCallClosedWithIdx(v.toInt());
    });
    center.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { loadPrefs(); });
    center.addObserver(this, notif::ActiveQSOhasChanged, [this](const QVariant &v) {
        // A payload of another type leaves the previous QSO in place for the macros.
        if (v.canConvert<logbook::QsoClass>())
            m_activeQSO = v.value<logbook::QsoClass>();
    });
    center.addObserver(this, notif::SendTextToCurrentCluster,
                       [this](const QVariant &v) { sendTextToCurrentCluster(v.toString()); });
    m_session->watchSleepAndWake();
}

WinDX_Cluster_Controller::~WinDX_Cluster_Controller()
{
    // The observers capture this object, so they are removed before anything else is taken down.
    // The timers are stopped here as well, since the window may be destroyed without having been
    // closed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    timerCleanup.stop();
    if (m_session)
        m_session->stopAllTimers();
}

void WinDX_Cluster_Controller::buildWindow()
{
    common::applyWindowBackground(this);
    QFont mono = tvk::common::ui::fixedPitchFont();
    mono.setPointSize(12);
    m_tabView = new QTabWidget;
    for (int i = 1; i <= kClusterConnections; ++i) {
        Tab &t = m_tabs[i - 1];
        auto *page = new QWidget;
        t.out = new QTextEdit;
        t.out->setReadOnly(true);
        t.out->setFont(mono);
        // A terminal wraps at the edge as a terminal does: wrapping at word
        // boundaries costs time that grows fast with a long unbroken line.
        t.out->setWordWrapMode(QTextOption::WrapAnywhere);
        t.out->setStyleSheet(QStringLiteral("QTextEdit { border-radius: 5px; background: %1; }")
                                 .arg(common::namedColor(QStringLiteral("BoxFill")).name()));
        // Enter and Leave over the text reach the viewport, not the QTextEdit itself, so the
        // filter sits there and eventFilter compares against viewports.
        t.out->viewport()->installEventFilter(this);
        t.out->viewport()->setMouseTracking(true);
        t.in = new QLineEdit;
        t.in->setPlaceholderText(tr("Command"));
        t.select = new QComboBox;
        t.connect = new QPushButton(tr("Connect"));
        t.autoConnect = new QCheckBox(tr("Auto connect"));
        t.autoConnect->setProperty("tag", i);
        connect(t.in, &QLineEdit::returnPressed, this, [this, i] { controlTextDidEndEditing(i); });
        connect(t.connect, &QPushButton::clicked, this, [this, i] {
            // Read before the push, which can change the state. Focus moves to the command line
            // just for connection 1, and not when the push was meant to disconnect.
            const bool wasDown = !m_session->connection(i).isConnected();
            m_session->connection(i).buttonConnectPushed();
            if (i == 1 && wasDown)
                m_tabs[0].in->setFocus();
        });
        connect(t.select, &QComboBox::activated, this, [this, i](int item) {
            if (!m_fillingSelectors)
                m_session->popSelectDxClusterChanged(i, item);
        });
        // clicked is emitted for the operator's own clicks and not for setChecked, so
        // refillSelectors can set the box without the change being reported back to the session.
        connect(t.autoConnect, &QCheckBox::clicked, this,
                [this, i](bool on) { m_session->checkAutoConnectChanged(i, on); });
        t.dropped = new QLabel;
        t.dropped->setObjectName(QStringLiteral("droppedSpots%1").arg(i));
        auto *row = new QHBoxLayout;
        row->addWidget(t.dropped);
        row->addWidget(t.select, 1);
        row->addWidget(t.autoConnect);
        row->addWidget(t.connect);
        auto *v = new QVBoxLayout(page);
        v->addWidget(t.out, 1);
        v->addWidget(t.in);
        v->addLayout(row);
        m_tabView->addTab(page, tr("Not used"));
    }
    auto *macros = new QHBoxLayout;
    for (int i = 0; i < kClusterMacroCount; ++i) {
        auto *b = new QPushButton(QStringLiteral("M%1").arg(i + 1));
        b->setProperty("tag", 10 + i);
        connect(b, &QPushButton::clicked, this, [this, i] { buttonMacroPushed(10 + i); });
        macros->addWidget(b);
        m_macroButtons << b;
    }
    auto *edit = new QPushButton(tr("Edit"));
    connect(edit, &QPushButton::clicked, this, &WinDX_Cluster_Controller::buttonEditPushed);
    macros->addWidget(edit);
    m_pauseBox = new QCheckBox(tr("Pause"));
    connect(m_pauseBox, &QCheckBox::toggled, this, [this](bool on) { m_pause = on; });
    macros->addWidget(m_pauseBox);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_tabView, 1);
    v->addLayout(macros);
    resize(760, 520);
}

void WinDX_Cluster_Controller::wireSession()
{
    connect(m_session.get(), &ClusterSession::terminalText, this,
            [this](int i, const QString &text, ClusterTextColor c) { addMessageWithText(text, c, i); });
    connect(m_session.get(), &ClusterSession::terminalCleared, this, [this](int i) { m_tabs[i - 1].out->clear(); });
    connect(m_session.get(), &ClusterSession::chunkReceived, this, [this](int i, const QString &text) {
        m_intake->messageReceived(text, i, m_session->connection(i).node().name);
    });
    // The counts belong to one connection: a new one starts them from zero and empties the label.
    connect(m_session.get(), &ClusterSession::connectedNow, this, [this](int i) {
        m_intake->connectionStarted(i);
        Tab &t = m_tabs[i - 1];
        t.badFrequency = t.badTime = t.unreadable = 0;
        showDropped(i);
    });
    connect(m_session.get(), &ClusterSession::linesUnreadable, this, [this](int i, int count) {
        m_tabs[i - 1].unreadable += count;
        showDropped(i);
    });
    // The intake reports how many spots were refused since its last report, so the numbers are
    // added and not assigned.
    m_intake->setSpotsRefusedHandler([this](int i, int badFrequency, int badTime) {
        m_tabs[i - 1].badFrequency += badFrequency;
        m_tabs[i - 1].badTime += badTime;
        showDropped(i);
    });
    // An overlong line is reported in the terminal alone and does not enter the count that
    // showDropped displays.
    m_intake->setLineDroppedHandler([this](int i, const QString &node) {
        addMessageWithText(tr("\n *** A line of more than %1 characters from %2 was dropped *** \n")
                               .arg(kClusterMaxLine)
                               .arg(node),
                           ClusterTextColor::Red, i);
    });
    connect(m_session.get(), &ClusterSession::controlsChanged, this, &WinDX_Cluster_Controller::refreshControls);
    connect(m_session.get(), &ClusterSession::nodesChanged, this, &WinDX_Cluster_Controller::refillSelectors);
}

// The label shows the sum and the tool tip its parts: 2 bad frequencies, 1 bad time and 4
// unreadable lines read as 7 dropped. A sum of zero clears both.
void WinDX_Cluster_Controller::showDropped(int index)
{
    const Tab &t = m_tabs[index - 1];
    const int total = t.badFrequency + t.badTime + t.unreadable;
    t.dropped->setText(total == 0 ? QString() : tr("%n line(s) dropped", nullptr, total));
    t.dropped->setToolTip(total == 0 ? QString()
                                     : tr("Spots with no amateur-band frequency: %1\nSpots with no valid time: %2\n"
                                          "Lines that are no text: %3")
                                           .arg(t.badFrequency)
                                           .arg(t.badTime)
                                           .arg(t.unreadable));
}

void WinDX_Cluster_Controller::refillSelectors()
{
    m_fillingSelectors = true;
    const QStringList names = m_session->nodeNames();
    for (int i = 1; i <= kClusterConnections; ++i) {
        Tab &t = m_tabs[i - 1];
        t.select->clear();
        t.select->addItems(names);
        // Clearing the box lost its selection, so it is restored from the session, which holds the
        // choice.
        t.select->setCurrentIndex(m_session->selectedNode(i));
        t.autoConnect->setChecked(m_session->connection(i).getAutoLogin());
        refreshControls(i);
    }
    m_fillingSelectors = false;
}

void WinDX_Cluster_Controller::refreshControls(int index)
{
    if (index < 1 || index > kClusterConnections)
        return;
    const ClusterConnection &c = m_session->connection(index);
    Tab &t = m_tabs[index - 1];
    t.connect->setText(c.buttonTitle());
    t.connect->setEnabled(c.buttonEnabled());
    t.select->setEnabled(c.selectorEnabled());
    // The tab title falls back in steps: the connection's own label, then the name of its node,
    // then "Not used".
    const QString label = c.tabLabel().isEmpty() ? c.node().name : c.tabLabel();
    m_tabView->setTabText(index - 1, label.isEmpty() ? tr("Not used") : label);
}

QColor WinDX_Cluster_Controller::colorFor(ClusterTextColor c, const QWidget *w)
{
    switch (c) {
    case ClusterTextColor::Red: return QColor(255, 59, 48);
    case ClusterTextColor::Blue: return QColor(0, 122, 255);
    case ClusterTextColor::Green: return QColor(40, 205, 65);
    case ClusterTextColor::Label: break;
    }
    // Label text follows the palette of the given widget, so it suits the current theme; black
    // serves when there is no widget.
    return w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

void WinDX_Cluster_Controller::addMessageWithText(const QString &text, ClusterTextColor color, int index)
{
    if (index < 1 || index > kClusterConnections)
        return;
    // The append may run after this window is gone, so the job holds a guarded pointer and does
    // nothing once it is null. The index was checked above, because 0 would reach m_tabs[-1].
    QPointer<WinDX_Cluster_Controller> self(this);
    platform::runOnMain([self, text, color, index] {
        if (self)
            self->appendToTerminal(index, text, colorFor(color, self->m_tabs[index - 1].out));
    });
}

void WinDX_Cluster_Controller::appendToTerminal(int index, const QString &text, const QColor &color)
{
    Tab &t = m_tabs[index - 1];
    // A separate cursor on the document writes at the end without disturbing the operator's own
    // cursor or selection. The index is not checked here; callers pass a valid one.
    QTextCursor cursor(t.out->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    // Line ends from the node are CR LF; the terminal shows one line break.
    QString shown = text;
    // Removing each CR by itself also works when a chunk ends between CR and LF. The bell
    // character would otherwise remain in the text as an odd sign.
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\a'));
    cursor.insertText(shown, format);
    if (!t.doNotScroll)
        t.out->verticalScrollBar()->setValue(t.out->verticalScrollBar()->maximum());
}

void WinDX_Cluster_Controller::cleanupTerminals()
{
    for (int i = 1; i <= kClusterConnections; ++i) {
        Tab &t = m_tabs[i - 1];
        // No result means the text can stay as it is. Otherwise the terminal is refilled from
        // plain text, so older red, blue and green lines come back in the label colour.
        const auto kept = clusterTrimmedTerminal(t.out->toPlainText());
        if (!kept)
            continue;
        t.out->clear();
        appendToTerminal(i, *kept, colorFor(ClusterTextColor::Label, t.out));
    }
}

void WinDX_Cluster_Controller::loadPrefs()
{
    // The locator known so far is used at once, so the intake has its preferences before the
    // logbook answers; the answer below loads them again.
    m_intake->loadPrefs(m_ownLocator);
    m_session->loadPrefs();
    // A logbook another program holds is waited for on a job: the own
    // locator and call follow when they come.
    const quint64 ask = ++m_ownStationAsk;
    // Each call takes a new number, and an answer counts only if its number is still the latest.
    // When calls 3 and 4 are both waiting, the answer to 3 is dropped, whichever comes first.
    m_log->readOwnStationInBg(this, [this, ask](const logbook::LogModel::OwnStation &own) {
        if (ask != m_ownStationAsk)
            return;
        m_ownCall = own.call;
        m_ownLocator = own.locator;
        // Must be set before ownCallKnown, because the call provider given to the connections
        // returns null while it is false.
        m_ownStationIn = true;
        m_intake->loadPrefs(own.locator);
        for (int i = 1; i <= kClusterConnections; ++i)
            m_session->connection(i).ownCallKnown();
    });
}

void WinDX_Cluster_Controller::loadMacroData()
{
    const QStringList captions = m_defaults.stringArrayForKey(QStringLiteral("DX_Macro_Captions"));
    if (captions.size() >= kClusterMacroCount)
        for (int i = 0; i < kClusterMacroCount; ++i)
            m_macroButtons[i]->setText(captions[i]);
    // Commands are taken at whatever length they were stored, which is why buttonMacroPushed
    // checks the index against the list. Buttons without stored captions keep their M1, M2 labels.
    macroArray = m_defaults.stringArrayForKey(QStringLiteral("DX_Macro_Commands"));
}

int WinDX_Cluster_Controller::selectedConnection() const
{
    return m_tabView->currentIndex() + 1;
}

void WinDX_Cluster_Controller::buttonMacroPushed(int tag)
{
    const auto command = clusterMacroIndexForTag(tag);
    if (!command || *command >= macroArray.size())
        return;
    // The last logged QSO is passed as a function, so the log can be asked at the moment of
    // expansion and not before. With no expansion, nothing is sent or shown.
    const auto expanded = expandClusterMacro(macroArray.at(*command), m_activeQSO,
                                             [log = m_log] { return log->getLastLoggedQSO(); });
    if (!expanded)
        return;
    const int index = selectedConnection();
    if (expanded->sendNow) {
        m_session->sendText(index, expanded->text);
        return;
    }
    QLineEdit *in = m_tabs[index - 1].in;
    // A macro not marked for sending replaces whatever stands in the command line, and the cursor
    // goes to the end so the operator can complete it and press Return.
    in->setText(expanded->text);
    if (!in->hasFocus())
        in->setFocus();
    in->setCursorPosition(in->text().size());
}

void WinDX_Cluster_Controller::buttonEditPushed()
{
    if (!m_macroEditor) {
        m_macroEditor = new WinDX_Macros_WindowController(m_defaults, this);
        m_macroEditor->setWindowModality(Qt::WindowModal);
        connect(m_macroEditor, &QDialog::finished, this, [this] {
            // The dialog is still emitting finished here, so it is deleted later. Clearing the
            // pointer makes the next push build a new editor with freshly loaded fields, while a
            // push during editing reopens the existing one.
            if (m_macroEditor)
                m_macroEditor->deleteLater();
            m_macroEditor = nullptr;
            loadMacroData();
        });
    }
    m_macroEditor->open();
}

void WinDX_Cluster_Controller::controlTextDidEndEditing(int index)
{
    QLineEdit *in = m_tabs[index - 1].in;
    if (in->text().isEmpty())
        return;
    // The text is copied with its line end before the field is cleared. An empty line is not sent.
    const QString text = in->text() + QLatin1Char('\n');
    in->clear();
    m_session->sendText(index, text);
}

void WinDX_Cluster_Controller::sendTextToCurrentCluster(const QString &text)
{
    // Unlike typed commands, this text gets no line end here; whoever posts it has to include one
    // where it is needed.
    m_session->sendText(selectedConnection(), text);
}

bool WinDX_Cluster_Controller::windowShouldClose()
{
    // Connection 1 alone decides whether the operator is asked. Every answer but Close, Escape
    // included, keeps the window open and the connection up.
    if (!m_session->connection(1).isConnected())
        return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(), tr("The dx-cluster is still connected"), QMessageBox::NoButton,
                    this);
    box.setInformativeText(tr("Do you really want to close this window?"));
    QPushButton *close = box.addButton(tr("Close"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != close)
        return false;
    m_session->connection(1).disconnectSocket();
    return true;
}

void WinDX_Cluster_Controller::windowWillClose()
{
    if (m_closed)
        return;
    // Set first, so that a second close event does no work and posts no second notice. The post
    // stands last because observers receive this object, and by then its panels and timers are
    // finished with.
    m_closed = true;
    m_intake->announceList().closeAll();
    m_session->stopAllTimers();
    timerCleanup.stop();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed,
                                                       QVariant::fromValue<QObject *>(this));
}

void WinDX_Cluster_Controller::closeEvent(QCloseEvent *event)
{
    if (!windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    windowWillClose();
}

void WinDX_Cluster_Controller::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape aborts transmissions and stops here, so it does not reach the default key
        // handling.
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WinDX_Cluster_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // Reading back through the text: the selected tab's terminal stops following.
        const int current = m_tabView->currentIndex();
        if (watched == m_tabs[current].out->viewport())
            m_tabs[current].doNotScroll = true;
    } else if (event->type() == QEvent::Leave) {
        // Leaving a terminal releases the hold on all tabs, because the selected tab may have
        // changed since the pointer entered. New text is still added during a hold; only the
        // scrolling pauses, until the next text after it.
        for (Tab &t : m_tabs)
            if (watched == t.out->viewport())
                for (Tab &all : m_tabs)
                    all.doNotScroll = false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tvk::cluster
