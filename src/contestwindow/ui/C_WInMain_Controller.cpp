// The contest window's set-up, settings, timers and shutdown.
#include "common/ui/FixedPitchFont.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "common/ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <thread>

#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/ui/NamedColors.h"
#include "common/ui/WindowNudge.h"
#include "common/ui/Widgets.h"
#include "contest/framework/WindowState.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestCallbook.h"
#include "contestwindow/ContestPartialCheck.h"
#include "contestwindow/ContestWindowClock.h"
#include "contestwindow/ScoreBoardReports.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/C_Win_BandMap_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestScoreBoards.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::contest {

namespace {

// Designed places of the exchange labels and fields; the DX-pedition layout
// moves them.
constexpr int kEntryLabelY = 2, kEntryFieldY = 20, kEntryFieldH = 26, kEntryLabelH = 16;

QLabel *contestSmallLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    return l;
}

// Gives the RTTY panel's views the bold system font of the chosen size.
void setContestRttyFont(QPlainTextEdit *view, int size)
{
    // A view that isn't there is skipped, so callers need no test of their own.
    if (!view)
        return;
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setBold(true);
    // Qt wants a point size above zero here.
    f.setPointSize(size);
    view->setFont(f);
}

} // namespace

// One object for the whole program, made at the first call. Its members are functions that may be
// unset, which is why callers in this window test each before calling it.
ContestWindowServices &ContestWindowServices::shared()
{
    static ContestWindowServices services;
    return services;
}

// The ordinary way in: it passes the shared registry and the standard settings to the constructor
// below, which does the work.
C_WInMain_Controller::C_WInMain_Controller(QWidget *parent)
    : C_WInMain_Controller(ModuleRegistry::shared(), platform::UserDefaults::standard(), parent)
{
}

// The registry and the settings are taken by reference, so both must outlive the window. The alert
// and file panel functions are set before windowDidLoad, as opening a log there can already need
// them. buildWindow makes the widgets first, because windowDidLoad wires and fills them.
C_WInMain_Controller::C_WInMain_Controller(const ModuleRegistry &registry, platform::UserDefaults &defaults,
                                           QWidget *parent)
    : QMainWindow(parent), m_registry(registry), m_defaults(defaults), m_udp(std::make_unique<RecordingContestUdp>())
{
    setObjectName(QStringLiteral("C_WInMain_Controller"));
    // Closing leaves the object alive after closeEvent has run deInit. Its owner deletes it, and
    // the destructor then finds deInit done.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Escape is the contest entry's own key (it stops sending).
    common::CloseByKeyboardFilter::keepOpen(this);
    // Shows a message without waiting for it: the box is window-modal, deletes itself when closed
    // and blocks no caller. Being a function object, it can be replaced, and showAlert goes
    // through whatever is set.
    showAlertSheet = [this](const Alert &alert) {
        auto *box = new QMessageBox(alert.style == Alert::Style::Warning ? QMessageBox::Warning
                                                                          : QMessageBox::Information,
                                    QStringLiteral("Tavrikon"), alert.message, QMessageBox::NoButton, this);
        box->addButton(tr("Okay"), QMessageBox::AcceptRole);
        box->setInformativeText(alert.informative);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // What it says is about the log open now: it goes when another opens.
        m_logAlerts.removeIf([](const QPointer<QMessageBox> &b) { return b.isNull(); });
        // Boxes already closed have turned to null in the list and were just removed, so it
        // doesn't grow with each message.
        m_logAlerts.append(box);
        // Over a question already open it would take the keys typed there.
        common::whenNoModalWindow(box, [box] { box->open(); });
    };
    // The panel opens and this returns at once. The path comes later through done, which is not
    // called for an empty one, so callers need no test for a cancelled choice.
    askForContestFile = [this](std::function<void(const QString &)> done) {
        auto *panel = common::takeFilePanel(this, tr("Select a log file"), [done](const QString &path) {
            if (!path.isEmpty())
                done(path);
        });
        panel->setNameFilter(QStringLiteral("*.vexl"));
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setWindowModality(Qt::WindowModal);
        panel->open();
    };
    buildWindow();
    windowDidLoad();
}

// Cuts the ties in order: first the signals and filters of the fields, then deInit, then the
// peers' changes still waiting, and last the queues. The fields are children of the window and are
// destroyed after this body, when the members of this class are already gone.
C_WInMain_Controller::~C_WInMain_Controller()
{
    // The entry fields outlive this part of the window: their last focus-out
    // while they are destroyed must not reach it.
    for (QLineEdit *f : std::initializer_list<QLineEdit *>{textCallsign, textRstTx, textNumTx, textRstRx, textNumRx,
                                                          textFrequency, textOpCall}) {
        if (f) {
            f->disconnect(this);
            f->removeEventFilter(this);
        }
    }
    qApp->disconnect(this);  // focus moves while the fields are destroyed
    // Does nothing if closeEvent ran it before; it does the shutdown for a window deleted without
    // being closed.
    deInit();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Peers' changes still waiting here are not applied: their links ask for them again.
    for (WaitingPeerChanges &w : m_peerChangesWaiting) {
        // The answer flags as failed just the kinds of change the peer had sent: one with two
        // deletions, no history and no edit sets deletionFailed and leaves the other two false.
        network::PeerContestOutcome notApplied;
        notApplied.historyFailed = w.changes.history;
        notApplied.deletionFailed = !w.changes.deleted.isEmpty();
        notApplied.editFailed = w.changes.edit.has_value();
        // The callback is moved into the job, which holds nothing of this window, so it can run
        // after the window is gone.
        platform::runOnMain([done = std::move(w.done), notApplied] { done(notApplied); });
    }
    // The queues go last, once deInit has stopped the timers: oneMinuteActions puts its work on
    // m_statisticQueue and needs it there.
    platform::retireQueue(std::move(m_statisticQueue));
    platform::retireQueue(std::move(m_networkQueue));
    platform::retireQueue(std::move(m_clubLogQueue));
    platform::retireQueue(std::move(m_callCheckQueue));
    platform::retireQueue(std::move(m_pictureQueue));
    platform::retireQueue(std::move(m_spotRatingQueue));
}

// ---------------------------------------------------------------- building

void C_WInMain_Controller::buildWindow()
{
    // The entry and information panels keep their natural height and the log takes the rest,
    // through its stretch of 1. The steps below depend on the entry fields, so the panels come
    // first.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(6, 4, 6, 6);
    column->addWidget(buildEntryPanel());
    column->addWidget(buildInfoPanel());
    column->addWidget(buildLogAndStatistics(), 1);
    setCentralWidget(central);
    resize(1100, 720);

    // The edit and note sheets, and the entry's filters.
    buildEditAndNoteSheets();

    // The RTTY panel, shown by the RTTY routes.
    buildRttyPanel({[this] { cancelOperation(); }, [this] { timerSixSecondsActions(); },
                    [this] { controlTextDidChange(textCallsign); }});

    buildMenus();
    buildCallbookPanel();
}

// Builds three rows. The top and radio rows are ordinary layouts, while the exchange strip between
// them uses fixed coordinates, because contest layouts move its fields and a layout manager would
// put them back.
QWidget *C_WInMain_Controller::buildEntryPanel()
{
    auto *panel = new QWidget(this);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);

    // Top line: clock, log information, keyer state, running and ESM.
    auto *top = new QHBoxLayout;
    labelDateTime = new QLabel(panel);
    labelDateTime->setObjectName(QStringLiteral("labelDateTime"));
    labelLogInfo = new QLabel(panel);
    labelCwSpeed = new QLabel(QStringLiteral("-"), panel);
    labelCwSpeed->setObjectName(QStringLiteral("labelCwSpeed"));
    labelCwSent = new QLabel(panel);
    labelCwRcvd = new QLabel(panel);
    // The keyed and skimmed lines grow to 90 characters: they take the room
    // the line has, newest characters in view, and never widen the window.
    for (QLabel *line : {labelCwSent, labelCwRcvd}) {
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    buttonRunning = new QPushButton(tr("Running"), panel);
    buttonRunning->setCheckable(true);
    buttonRunning->setEnabled(false);
    buttonEsm = new QPushButton(tr("ESM"), panel);
    buttonEsm->setCheckable(true);
    buttonEsm->setEnabled(false);
    top->addWidget(labelDateTime);
    top->addWidget(labelLogInfo, 1);
    top->addWidget(labelCwSent, 2);
    top->addWidget(labelCwRcvd, 1);
    top->addWidget(new QLabel(tr("CW:"), panel));
    top->addWidget(labelCwSpeed);
    top->addWidget(buttonRunning);
    top->addWidget(buttonEsm);
    rows->addLayout(top);

    // The exchange strip keeps designed places: the layouts move its fields.
    auto *strip = new QWidget(panel);
    strip->setObjectName(QStringLiteral("entryStrip"));
    // 20 + 26 + 4 = 50 pixels: the fields' top edge, their height and a small margin below.
    strip->setFixedHeight(kEntryFieldY + kEntryFieldH + 4);
    strip->setMinimumWidth(640);
    // Puts a widget at a fixed place, counted from the strip's corner. The columns lie 8 pixels
    // apart: the callsign runs from 8 to 138, and RST tx starts at 146.
    const auto place = [&](QWidget *w, int x, int y, int width, int height) {
        w->setParent(strip);
        w->setGeometry(x, y, width, height);
    };
    labelCallsign = contestSmallLabel(tr("Callsign"), strip);
    textCallsign = new common::MyTextField(strip);
    textCallsign->setObjectName(QStringLiteral("textCallsign"));
    auto *labelRstTx = contestSmallLabel(tr("RST tx"), strip);
    textRstTx = new common::MyTextField(strip);
    labelNumberTx = contestSmallLabel(tr("Number tx"), strip);
    textNumTx = new common::MyTextField(strip);
    textNumTx->setObjectName(QStringLiteral("textNumTx"));
    labelRstRx = contestSmallLabel(tr("RST rx"), strip);
    textRstRx = new common::MyTextField(strip);
    textRstRx->setObjectName(QStringLiteral("textRstRx"));
    labelNumberRx = contestSmallLabel(tr("Number rcvd"), strip);
    labelNumberRx->setObjectName(QStringLiteral("labelNumberRx"));
    textNumRx = new common::MyTextField(strip);
    textNumRx->setObjectName(QStringLiteral("textNumRx"));
    buttonSaveQso = new QPushButton(tr("Save"), strip);
    buttonSaveQso->setObjectName(QStringLiteral("buttonSaveQso"));
    place(labelCallsign, 8, kEntryLabelY, 130, kEntryLabelH);
    place(textCallsign, 8, kEntryFieldY, 130, kEntryFieldH);
    place(labelRstTx, 146, kEntryLabelY, 52, kEntryLabelH);
    place(textRstTx, 146, kEntryFieldY, 52, kEntryFieldH);
    place(labelNumberTx, 206, kEntryLabelY, 80, kEntryLabelH);
    place(textNumTx, 206, kEntryFieldY, 80, kEntryFieldH);
    place(labelRstRx, 294, kEntryLabelY, 52, kEntryLabelH);
    place(textRstRx, 294, kEntryFieldY, 52, kEntryFieldH);
    place(labelNumberRx, 354, kEntryLabelY, 195, kEntryLabelH);
    place(textNumRx, 354, kEntryFieldY, 195, kEntryFieldH);
    // Wide enough for the longest of its titles.
    int saveWidth = 80;
    // Each title is set on the button in turn and measured in the button's own font and style,
    // with 80 as the least width. The button isn't in a layout and would not grow by itself when
    // its title changes.
    for (const QString &title : esmSaveTitles()) {
        buttonSaveQso->setText(buttonText(title));
        saveWidth = std::max(saveWidth, buttonSaveQso->sizeHint().width());
    }
    // The measuring loop leaves its last title on the button.
    buttonSaveQso->setText(tr("Save"));
    // One pixel higher and two taller than the fields, so it stands out by one pixel above and
    // below: 19 to 47 against 20 to 46.
    place(buttonSaveQso, 560, kEntryFieldY - 1, saveWidth, kEntryFieldH + 2);
    // Replaces the 640 set above with the real need: a button of 80 gives 560 + 80 + 8 = 648.
    strip->setMinimumWidth(560 + saveWidth + 8);
    rows->addWidget(strip);

    // Frequency, mode, band and the station line.
    auto *radio = new QHBoxLayout;
    textFrequency = new common::MyTextField(panel);
    textFrequency->setMaximumWidth(110);
    popMode = new QComboBox(panel);
    popMode->setObjectName(QStringLiteral("popMode"));
    popMode->addItems({QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("RTTY"), QStringLiteral("PSK"),
                       QStringLiteral("FM"), QStringLiteral("AM"), QStringLiteral("FT8"), QStringLiteral("FT4")});
    popBand = new QComboBox(panel);
    popBand->setObjectName(QStringLiteral("popBand"));
    checkModeFollowsTrx = new QCheckBox(tr("Mode follows TRX"), panel);
    checkModeFollowsTrx->setEnabled(false);
    checkVfoB = new QCheckBox(tr("VFO B"), panel);
    checkVfoB->setEnabled(false);
    labelSplit = new QLabel(panel);
    textOpCall = new QLineEdit(panel);
    textOpCall->setObjectName(QStringLiteral("textOpCall"));
    textOpCall->setMaximumWidth(110);
    labelMyCall = new QLabel(panel);
    labelMyCall->setObjectName(QStringLiteral("labelMyCall"));
    textStation = new QLineEdit(panel);
    // Read-only and without focus, so Tab passes over it. The text comes from ownStationName, at
    // start and again each minute.
    textStation->setReadOnly(true);
    textStation->setFocusPolicy(Qt::NoFocus);
    textStation->setMaximumWidth(160);
    radio->addWidget(new QLabel(tr("QRG"), panel));
    radio->addWidget(textFrequency);
    // Screen readers name the entry fields by their captions.
    textCallsign->setAccessibleName(labelCallsign->text());
    textNumRx->setAccessibleName(labelNumberRx->text());
    textFrequency->setAccessibleName(tr("QRG"));
    radio->addWidget(popMode);
    radio->addWidget(popBand);
    radio->addWidget(checkModeFollowsTrx);
    radio->addWidget(checkVfoB);
    radio->addWidget(labelSplit);
    radio->addStretch(1);
    radio->addWidget(new QLabel(tr("OP"), panel));
    radio->addWidget(textOpCall);
    radio->addWidget(labelMyCall);
    radio->addWidget(textStation);
    rows->addLayout(radio);

    return panel;
}

// The two boxes and the needle take clicks, which go nowhere until windowDidLoad makes this window
// their delegate. Spare width is shared 2 : 2 : 3 among the boxes and the right column, and the
// needle stays at 64 by 64.
QWidget *C_WInMain_Controller::buildInfoPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    boxDxccInfo = new common::MyClickableBox(panel);
    auto *dx = new QVBoxLayout(boxDxccInfo);
    labelDxInfo1 = new QLabel(boxDxccInfo);
    labelDxInfo2 = new QLabel(boxDxccInfo);
    labelDxInfo3 = new QLabel(boxDxccInfo);
    labelDxInfo4 = new QLabel(boxDxccInfo);
    for (QLabel *l : {labelDxInfo1, labelDxInfo2, labelDxInfo3, labelDxInfo4})
        dx->addWidget(l);
    boxStationInfo = new common::MyClickableBox(panel);
    auto *stn = new QVBoxLayout(boxStationInfo);
    labelCallsignInfo1 = new QLabel(boxStationInfo);
    labelCallsignInfo2 = new QLabel(boxStationInfo);
    labelCallsignInfo3 = new QLabel(boxStationInfo);
    labelCallsignInfo4 = new QLabel(boxStationInfo);
    labelCallsignInfo5 = new QLabel(boxStationInfo);
    for (QLabel *l : {labelCallsignInfo1, labelCallsignInfo2, labelCallsignInfo3, labelCallsignInfo4,
                      labelCallsignInfo5})
        stn->addWidget(l);
    imageNeedle = new common::ClickImageView(panel);
    imageNeedle->setFixedSize(64, 64);
    auto *right = new QVBoxLayout;
    labelMySunTimes = new QLabel(panel);
    labelMySunTimes->setObjectName(QStringLiteral("labelMySunTimes"));
    textSimilarCalls = new QTextEdit(panel);
    textSimilarCalls->setReadOnly(true);
    textSimilarCalls->setMaximumHeight(70);
    disQrz = new QCheckBox(tr("Hide side panel"), panel);
    disQrz->setObjectName(QStringLiteral("disQrz"));
    // A first state only: windowDidLoad sets it again from the stored one.
    disQrz->setChecked(true);
    auto *sunRow = new QHBoxLayout;
    sunRow->addWidget(labelMySunTimes, 1);
    sunRow->addWidget(disQrz);
    right->addLayout(sunRow);
    right->addWidget(textSimilarCalls);
    row->addWidget(boxDxccInfo, 2);
    row->addWidget(boxStationInfo, 2);
    row->addWidget(imageNeedle);
    row->addLayout(right, 3);
    panel->setMaximumHeight(150);
    return panel;
}

// The log table is on the left and the statistics are on the right, in a splitter the user can
// drag. The tables are set up here, but the header's signals are connected at the end of
// windowDidLoad.
QWidget *C_WInMain_Controller::buildLogAndStatistics()
{
    auto *split = new QSplitter(Qt::Horizontal, this);
    tableLog = new QTableView(split);
    tableLog->setObjectName(QStringLiteral("tableLog"));
    // The table is its parent, so the model is deleted with it.
    m_tableModel = new ContestLogTableModel(tableLog);
    tableLog->setModel(m_tableModel);
    tableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableLog->verticalHeader()->hide();
    tableLog->horizontalHeader()->setSectionsMovable(true);
    // With this policy the header shows no menu itself but sends customContextMenuRequested, which
    // windowDidLoad answers with the column menu.
    tableLog->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *stats = new QWidget(split);
    auto *col = new QVBoxLayout(stats);
    col->setContentsMargins(0, 0, 0, 0);
    auto *pops = new QHBoxLayout;
    popStations = new QComboBox(stats);
    popBands = new QComboBox(stats);
    popOperators = new QComboBox(stats);
    // The entry for all comes first in each pop-up, and refillStatisticsPopups puts the same
    // titles first again, so the choice survives a refill.
    popStations->addItem(tr("All stations"));
    popBands->addItem(tr("All bands"));
    popOperators->addItem(tr("All OPs"));
    for (QComboBox *p : {popStations, popBands, popOperators}) {
        pops->addWidget(p);
    }
    col->addLayout(pops);
    viewOverStatBox = new QStackedWidget(stats);
    viewContest = new QWidget(viewOverStatBox);
    viewDxPed = new QWidget(viewOverStatBox);
    auto *contestView = new QVBoxLayout(viewContest);
    contestView->setContentsMargins(0, 0, 0, 0);
    // The DX-pedition view holds the statistics view-mode buttons; the table
    // is under it in every layout.
    new QVBoxLayout(viewDxPed);
    // The order gives the page numbers: viewContest is 0 and shown at first, viewDxPed is 1.
    viewOverStatBox->addWidget(viewContest);
    viewOverStatBox->addWidget(viewDxPed);
    col->addWidget(viewOverStatBox);
    tableStatistic = new QTableWidget(stats);
    tableStatistic->setObjectName(QStringLiteral("tableStatistic"));
    tableStatistic->verticalHeader()->hide();
    tableStatistic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its rows are read, not picked: a selection would also hide the band row's colour.
    tableStatistic->setSelectionMode(QAbstractItemView::NoSelection);
    col->addWidget(tableStatistic, 1);
    labelScoreLine_1 = new QLabel(stats);
    labelScoreLine_2 = new QLabel(stats);
    col->addWidget(labelScoreLine_1);
    col->addWidget(labelScoreLine_2);

    auto *rates = new QGridLayout;
    // Makes a value label and stores it in the member passed in, hence the reference to a pointer.
    // A title and its value take two grid columns, so logical column 1 uses grid columns 2 and 3.
    const auto rate = [&](const QString &title, QLabel *&label, int row, int column) {
        label = new QLabel(stats);
        rates->addWidget(new QLabel(title, stats), row, column * 2);
        rates->addWidget(label, row, column * 2 + 1);
    };
    rate(tr("All on:"), labelAllOn, 0, 0);
    rate(tr("All off:"), labelAllOff, 0, 1);
    rate(tr("OP on:"), labelOpOn, 1, 0);
    rate(tr("OP off:"), labelOpOff, 1, 1);
    rate(tr("Last 10:"), labelLast10, 2, 0);
    rate(tr("Last 100:"), labelLast100, 2, 1);
    rate(tr("Last hour:"), labelLastHour, 3, 0);
    rate(tr("Band changes:"), labelBandChanges, 3, 1);
    rate(tr("Last band change:"), labelLastBandChange, 4, 0);
    rate(tr("Last ID:"), labelLastId, 4, 1);
    rate(tr("Last QSO:"), labelLastQso, 5, 0);
    labelLastQso->setObjectName(QStringLiteral("labelLastQso"));
    col->addLayout(rates);
    // Spare width goes 3 to 2 in favour of the log.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    return split;
}

// ---------------------------------------------------------------- set-up

void C_WInMain_Controller::windowDidLoad()
{
    // 1.
    textCallsign->setFocus();
    // Held by shared pointers, because jobs on the statistics queue keep their own copies and may
    // still run when the window is gone. The list of tried calls is read and changed under this
    // lock.
    m_lockTried = std::make_shared<std::mutex>();
    m_triedCalls = std::make_shared<QList<common::OneDxSpotClass>>();
    m_statisticQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("statisticQueue"));
    m_networkQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("networkQueue"));
    m_clubLogQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("clubLogQueue"));
    m_myDx = std::make_unique<reference::DXCCModel>();
    m_myFucs = std::make_unique<common::MyFunctions>(&m_defaults);
    m_windowState = std::make_shared<WindowState>();
    // The pop-up still stands on its first entry, CW. The state gets this title before the
    // loader's context is built around it.
    m_windowState->setModeTitle(popMode->currentText());
    m_loader = std::make_unique<ContestLoader>(m_registry, ContestLoader::programContext(m_windowState));
    // 2.
    textStation->setText(ownStationName());
    labelSplit->clear();
    playingSoundfileIdx = -1;
    headingToCountry = -1;
    // 3.
    spotColours = builtInContestSpotColours();
    checkVfoB->hide();
    // 4.
    const QFont fixed = tvk::common::ui::fixedPitchFont();
    for (QWidget *w : std::initializer_list<QWidget *>{labelDateTime, textFrequency, labelSplit, labelAllOn,
                                                       labelAllOff, labelOpOn, labelOpOff, labelLast10, labelLast100,
                                                       labelLastHour, labelLastId, labelLastQso}) {
        QFont f = fixed;
        // Only the typeface changes; each widget keeps its own text size.
        f.setPointSizeF(w->font().pointSizeF());
        w->setFont(f);
    }
    // 5.
    for (common::MyTextField *f : {textCallsign, textNumTx, textNumRx, textRstTx, textRstRx, textFrequency})
        f->setResponderDelegate(this);
    // 6.
    cwStatus = -1;
    lastQrgForCallInput = 0;
    statViewMode = 6;
    // Off until step 17 reads the stored choice, by which time the fields and the log are ready.
    esmIsOn = false;
    isRunningStn = true;
    sentCall.clear();
    lastSendNumTx.clear();
    labelCallsignInfo5->clear();
    boxDxccInfo->setDelegate(this);
    boxStationInfo->setDelegate(this);
    imageNeedle->setDelegate(this);
    // 7.
    rectLabelRstRx = labelRstRx->geometry();
    // The places are noted while the fields still stand where buildEntryPanel put them. After
    // loadContestData a contest layout may have moved them, and the original places would be lost.
    rectLabelNumRx = labelNumberRx->geometry();
    rectLabelNumTx = labelNumberTx->geometry();
    rectFieldRstRx = textRstRx->geometry();
    rectFieldNumRx = textNumRx->geometry();
    rectFieldNumTx = textNumTx->geometry();
    // The whole exchange to send is read from its start (the serial leads)
    // and the field holds it: set by the window, it is shown from the left.
    connect(textNumTx, &QLineEdit::textChanged, this, [this](const QString &text) {
        // setText clears the modified flag and typing sets it, so the cursor jumps to the start
        // just for text the window put in. Someone typing keeps the cursor where it is.
        if (!textNumTx->isModified())
            textNumTx->setCursorPosition(0);
        fitNumberToSendField(text);
    });
    // 8.
    common::applyWindowBackground(this);
    common::applyWindowBackground(winRtty);
    common::applyWindowBackground(winQrz);
    // 9.
    timerClock = new QTimer(this);
    // The clock, hour and minute timers run from here on, and each fires first after its interval
    // has passed. That is why the clock is drawn once by hand at the end of this method.
    timerClock->setInterval(1000);
    connect(timerClock, &QTimer::timeout, this, &C_WInMain_Controller::timerClockAction);
    timerClock->start();
    timerOneHour = new QTimer(this);
    timerOneHour->setInterval(3600 * 1000);
    connect(timerOneHour, &QTimer::timeout, this, &C_WInMain_Controller::oneHourActions);
    timerOneHour->start();
    timerOneMinute = new QTimer(this);
    timerOneMinute->setInterval(60 * 1000);
    connect(timerOneMinute, &QTimer::timeout, this, &C_WInMain_Controller::oneMinuteActions);
    timerOneMinute->start();
    // Started by the keyer, RTTY and radio parts.
    timerSixSeconds = new QTimer(this);
    timerSixSeconds->setInterval(6000);
    connect(timerSixSeconds, &QTimer::timeout, this, &C_WInMain_Controller::timerSixSecondsActions);
    timerAutoClear = new QTimer(this);
    // Fires once, three seconds after it is started, and timerAutoClearAction then lifts the
    // block.
    timerAutoClear->setSingleShot(true);
    timerAutoClear->setInterval(3000);
    connect(timerAutoClear, &QTimer::timeout, this, &C_WInMain_Controller::timerAutoClearAction);
    timerAutoCqPhone = new QTimer(this);
    // Made here with no interval or slot set yet, so that the pointers are valid for the code that
    // stops them: closeEvent stops timerSbUpload without a null test.
    timerSbUpload = new QTimer(this);
    timerWsjtInfoReset = new QTimer(this);
    m_layoutSaveTimer = new QTimer(this);
    // With an interval of zero it fires when the event loop is next reached, so a burst of header
    // changes that restarts it ends in one save.
    m_layoutSaveTimer->setSingleShot(true);
    m_layoutSaveTimer->setInterval(0);
    connect(m_layoutSaveTimer, &QTimer::timeout, this, &C_WInMain_Controller::saveLogTableLayout);
    // 10.
    observe();
    wireStation();
    // 11.
    makeRecentFilesMenu();
    // The settings are read before the log is opened, so the contest's set-up finds them in place.
    loadPrefs();
    loadContestData();
    // 12. The side panel as it was left (its map keeps its own settings);
    // the contest band map is a part of its own.
    disQrz->setChecked(!m_defaults.boolForKey(kQrzDrawerOpenKey));
    // deInit stores whether the band map was visible at shutdown.
    if (m_defaults.boolForKey(kContestBandMapOpenKey))
        menuContestBandMap();
    // 14.
    qrgA = qrgB = 0;
    // Wired after the log was loaded, so the changes that loading made to the fields did not run
    // these slots. What has to happen for them is called by hand below.
    wireEntry();
    wireStatistics();
    // The log opened above may have set the mode before the pop-up was
    // wired: its set-up (RTTY routes and window, reports) runs now.
    popModeChanged();
    buildMessageMenu();
    wireMultiStation();
    clearFields();
    initActiveQso();
    // 15.
    ContestWindowServices &services = ContestWindowServices::shared();
    const std::optional<int> speed = services.cwSpeed ? services.cwSpeed() : std::nullopt;
    // No speed means that no keyer interface answers yet; the delegate is then left unset until
    // CW_Interface_isAlive arrives. A speed of 28 reads "28 wpm", and 0 reads "-".
    if (speed) {
        if (services.setCwContestDelegate)
            services.setCwContestDelegate(this);
        labelCwSpeed->setText(*speed >= 1 ? QStringLiteral("%1 wpm").arg(*speed) : QStringLiteral("-"));
    } else {
        labelCwSpeed->setText(QStringLiteral("-"));
    }
    // 16. No touch bar on this system.
    // 17.
    esmIsOn = m_defaults.boolForKey(QStringLiteral("ESMisOn"));
    // The flag and the button are brought to the same state before setESM runs.
    buttonEsm->setChecked(esmIsOn);
    setESM();
    // 18.
    checkModeFollowsTrx->setPalette(labelCallsign->palette());
    // 19. The column menu, whatever the system.
    connect(tableLog->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &at) {
                // The menu is built anew at each request. The point is in the header's coordinates
                // and must be mapped to the screen before popup.
                initViewHeaderMenu();
                m_headerMenu->popup(tableLog->horizontalHeader()->mapToGlobal(at));
            });
    // Connected this late so that the moves and widths set while the first log was opened don't
    // count as changes by the user.
    connect(tableLog->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &C_WInMain_Controller::scheduleLogTableLayoutSave);
    connect(tableLog->horizontalHeader(), &QHeaderView::sectionResized, this,
            &C_WInMain_Controller::scheduleLogTableLayoutSave);
    initViewHeaderMenu();
    // 20.
    initSdcSkimmer();
    labelCwRcvd->setText(QStringLiteral(" "));
    common::ui::resetWindow(this);
    // Shows the time now, not a second later.
    timerClockAction();
}

void C_WInMain_Controller::observe()
{
    // The handlers capture this directly and are registered under it. The removeObserver(this) in
    // deInit takes them out together, and it has to happen before the window goes.
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(this, notif::MinorPrefsHaveChanged, [this](const QVariant &) { loadPrefs(); });
    // A log made or opened anywhere also changes the recent list.
    c.addObserver(this, notif::NewContestSelected, [this](const QVariant &) {
        makeRecentFilesMenu();
        loadContestData();
    });
    c.addObserver(this, notif::StatCountFinished, [this](const QVariant &v) { statCountFinished(v); });
    c.addObserver(this, notif::TablePrefsHaveChanged, [this](const QVariant &) { tablePrefsChanged(); });
    // Just the time is noted. timerClockAction passes it to clockTick, which decides whether the
    // VFO B box is hidden.
    c.addObserver(this, notif::NewVFO_B_FromTrx_1, [this](const QVariant &) {
        timeLastVfoB = QDateTime::currentDateTimeUtc();
    });
    c.addObserver(this, notif::CW_Interface_isAlive, [this](const QVariant &) {
        // The keyer interface can start after the window. This repeats step 15 of windowDidLoad,
        // so speed and delegate come out right whichever of the two is first.
        ContestWindowServices &services = ContestWindowServices::shared();
        const std::optional<int> speed = services.cwSpeed ? services.cwSpeed() : std::nullopt;
        if (speed && services.setCwContestDelegate)
            services.setCwContestDelegate(this);
        labelCwSpeed->setText(speed && *speed >= 1 ? QStringLiteral("%1 wpm").arg(*speed) : QStringLiteral("-"));
    });
}

// Called for the entry fields that have this window as responder delegate. Which field it was is
// not used.
void C_WInMain_Controller::becameFirstRespomder(common::MyTextField *) { setESM(); }

// ---------------------------------------------------------------- settings

void C_WInMain_Controller::loadPrefs()
{
    // Runs at start and again on each MinorPrefsHaveChanged, so it has to work in a window already
    // in use. The settings are read into one structure and then copied to the members that the
    // rest of the window uses.
    prefs = readContestWindowPrefs(m_defaults);
    unitsIndex = prefs.unitsIndex;
    twiLightIndex = prefs.twiLightIndex;
    twiLightHeight = prefs.twiLightHeight;
    cw_memories = prefs.cwMemories;
    exchangeStartKey = prefs.exchangeStartKey;
    checkNullZuTee = prefs.checkNullZuTee;
    checkLeadNullZuTee = prefs.checkLeadNullZuTee;
    checkEinsZuAh = prefs.checkEinsZuAh;
    checkNeunZuEn = prefs.checkNeunZuEn;
    checkrstNeunZuEn = prefs.checkrstNeunZuEn;
    autoCqInterval = prefs.autoCqInterval;
    // Text being sent is stopped before the interface numbers change below; afterwards the stop
    // would meet the new routes.
    platform::NotificationCenter::defaultCenter().post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    rttyFontSize = prefs.rttyFontSize;
    setContestRttyFont(textRttyIn, prefs.rttyFontSize);
    setContestRttyFont(textRttyOut, prefs.rttyFontSize);
    rttyInterfaceIdx = prefs.rttyInterfaceIdx;
    rttyRxInterfaceIdx = prefs.rttyRxInterfaceIdx;
    // Needs both interface numbers, for sending and receiving, to be set before it.
    applyRttyRoutes();
    rttyExchangeStartKey = prefs.rttyExchangeStartKey;
    rtty_memories = prefs.rttyMemories;
    loadColorsFromPrefs();
    switchPttForAudio = prefs.switchPttForAudio;
}

void C_WInMain_Controller::loadColorsFromPrefs()
{
    // The present colours go in along with the settings. windowDidLoad sets the built-in ones
    // before the first call, so there is a full set to start from.
    spotColours = readContestSpotColours(m_defaults, spotColours);
    // Spots already rated have to be looked at again with the new colours.
    refreshSpotRatings();
}

void C_WInMain_Controller::tablePrefsChanged()
{
    const qint64 index = m_defaults.integerForKey(QStringLiteral("TableColumnAutoResizingIndex"));
    QHeaderView *header = tableLog->horizontalHeader();
    // Zero leaves the last column at its own width, and any other number stretches it to the edge
    // of the table.
    header->setStretchLastSection(index != 0);
}

// ---------------------------------------------------------------- timers

void C_WInMain_Controller::timerClockAction()
{
    // clockTick works out the changes and this method applies them. An empty lastQso leaves the
    // label for the last QSO as it is.
    const ClockTick tick = clockTick(QDateTime::currentDateTime(), checkVfoB->isVisible(), timeLastVfoB, lastQsoDate);
    labelDateTime->setText(tick.dateTime);
    if (tick.hideVfoB)
        checkVfoB->hide();
    if (tick.lastQso) {
        labelLastQso->setText(tick.lastQso->text);
        common::setTextColour(labelLastQso, tick.lastQso->colour);
    }
}

void C_WInMain_Controller::oneMinuteActions()
{
    // What needs the window is read here on the main thread. The queue does the slow work on
    // copies, and the result goes back to the main thread to be shown.
    const bool scoreBroadcast = m_defaults.boolForKey(QStringLiteral("C_UdbN1mmScoreEnable"));
    const C_QsoList qsos = m_allQSOs;  // an unchanging copy for the queue
    const QPointer<C_WInMain_Controller> self(this);
    // The module and the broadcast function are copied as well, so a log opened meanwhile doesn't
    // change what this job works with.
    auto module = m_contest;
    auto broadcast = ContestWindowServices::shared().broadcastScore;
    ScoreBoardInput score;
    // The first board's name is the gate; document 2 falls back to it when
    // the module has no name for the second board.
    if (scoreBroadcast && module && module->implements(Op::SbName))
        score = scoreBoardInput();
    // The lock and the list are captured by themselves and not reached through self, because the
    // window may be destroyed on the main thread while this job runs.
    m_statisticQueue->async([self, qsos, module, score, broadcast, lock = m_lockTried, tried = m_triedCalls] {
        {
            // Held just for the pruning, so the main thread doesn't wait while the statistics are
            // collected.
            std::lock_guard g(*lock);
            pruneTriedCalls(*tried, QDateTime::currentDateTimeUtc());
        }
        const StatisticsPopups popups = collectStatisticsPopups(qsos);
        // The second board's document goes to the programs that show scores.
        std::optional<QByteArray> document;
        // The score goes one of two ways, never both: through the broadcast function if one is
        // installed, or as a document posted over UDP below. Without a setting neither happens.
        if (score.setting) {
            if (broadcast)
                broadcast(module, qsos);
            else
                document = scoreBoardDocument2(*module, score);
        }
        // Widgets may be touched on the main thread alone. The window is tested there, where it
        // can't vanish between the test and its use. After deInit it can still exist, so sending a
        // score asks for that flag too.
        platform::runOnMain([self, popups, document] {
            if (!self)
                return;
            self->refillStatisticsPopups(popups.bands, popups.operators, popups.stations);
            if (document && !self->m_deInitDone)
                self->m_udp->postScore(QString::fromUtf8(*document));
        });
    });
    // The line turns red in twilight, and an empty colour gives it back its normal one. The text
    // itself changes once an hour, in oneHourActions.
    const double elevation = common::MyCommonFucs::calcSunElevation(myLocator);
    common::setTextColour(labelMySunTimes, sunTimesInTwilight(elevation, twiLightHeight)
                                               ? std::optional<QColor>(contestThemeColour(Colour::Red))
                                               : std::nullopt);
    makeInfosAfterTime();
    textStation->setText(ownStationName());
}

void C_WInMain_Controller::refillStatisticsPopups(const QStringList &bands, const QStringList &operators,
                                                  const QStringList &stations)
{
    // The chosen text is remembered before clear() and looked up in the new list, so a band that
    // moves from place 2 to place 3 stays chosen. Signals are blocked meanwhile, or each step
    // would look like a choice by the user.
    const auto refill = [](QComboBox *pop, const QString &allTitle, const QStringList &values) {
        const QString previous = pop->currentText();
        const QStringList items = popupItems(allTitle, values);
        QSignalBlocker block(pop);
        pop->clear();
        pop->addItems(items);
        pop->setCurrentIndex(reselectIndex(items, previous));
    };
    // The three lists have the same type, so the compiler won't notice a mixed-up order: the
    // parameters run bands, operators, stations.
    refill(popBands, tr("All bands"), bands);
    refill(popStations, tr("All stations"), stations);
    refill(popOperators, tr("All OPs"), operators);
}

void C_WInMain_Controller::oneHourActions()
{
    // Renews the text alone; oneMinuteActions sets its colour.
    labelMySunTimes->setText(mySunTimesLine(myLocator, twiLightIndex, twiLightHeight, QDateTime::currentDateTime()));
}

void C_WInMain_Controller::timerSixSecondsActions()
{
    // Until there is a valid time for the last ID, the label is left alone.
    if (!lastId.isValid())
        return;
    // 150 seconds are 150000 / 60000 = 2.5, shown as "2.5 min ago" in red. Exactly 2.0 keeps the
    // normal colour. The decimal sign follows the user's locale.
    const double minutes = double(lastId.msecsTo(QDateTime::currentDateTimeUtc())) / 60000.0;
    labelLastId->setText(tr("%1 min ago").arg(QLocale().toString(minutes, 'f', 1)));
    common::setTextColour(labelLastId, minutes > 2.0 ? std::optional<QColor>(contestThemeColour(Colour::Red))
                                                     : std::nullopt);
}

// Reached once per start of the single-shot timer, so each new start gives a full three seconds of
// protection.
void C_WInMain_Controller::timerAutoClearAction() { autoClearIsInhibited = false; }

// ---------------------------------------------------------------- shutdown

void C_WInMain_Controller::cancelOperation()
{
    // The voice keyer's card stops before its file closes, all before anything else.
    if (auto &services = ContestWindowServices::shared(); services.stopVoice)
        services.stopVoice();
    // Reaches the senders that are not called directly here, through a notification they can
    // observe.
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    if (autoCqIsActive) {
        labelLogInfo->clear();
        autoCqIsActive = false;
    }
    // Keyboard mode holds the transmitter on some routes: end it on the route as the receive button does.
    if (rttyKeyboardModeIsActive)
        runKeyboardSteps(keyboardEnd(rttyInterfaceIdx));
    // Runs even if keyboard mode was off, so the display ends in a known state.
    showKeyboardModeOff();
    // The repeating phone CQ has its own timer, independent of autoCqIsActive. Without this check
    // it would call again after the abort.
    if (timerAutoCqPhone->isActive()) {
        timerAutoCqPhone->stop();
        labelLogInfo->clear();
    }
    audioOutIsActive = false;
}

void C_WInMain_Controller::deInit()
{
    // Both closeEvent and the destructor come here, and the work is done once. The flag is set
    // before anything else, so a call coming back in during the shutdown returns here.
    if (m_deInitDone)
        return;
    m_deInitDone = true;
    // A repeating CQ or a message this window started must not go on keying
    // the transmitter once the window is gone.
    if (autoCqIsActive || (timerAutoCqPhone && timerAutoCqPhone->isActive()) || audioOutIsActive || rttyKeyboardModeIsActive)
        cancelOperation();
    // The timers stop before the panels and helpers they use are taken down below.
    for (QTimer *t : {timerClock, timerOneHour, timerOneMinute, timerSixSeconds, timerAutoClear, timerAutoCqPhone,
                      timerWsjtInfoReset, timerSbUpload, m_layoutSaveTimer})
        if (t)
            t->stop();
    // The save timer has just been stopped, so a change still waiting for it is written directly.
    saveLogTableLayout();
    m_defaults.setBool(QStringLiteral("ESMisOn"), esmIsOn);
    // Read before winQrz is hidden further down; afterwards the answer would be false each time.
    m_defaults.setBool(kQrzDrawerOpenKey, winQrz && winQrz->isVisible());
    // The band map comes back at the next start as it was left; its spots
    // and those of the spot list go with this window.
    m_defaults.setBool(kContestBandMapOpenKey, m_winBandMap && m_winBandMap->isVisible());
    if (m_winBandMap) {
        // Its visible state is stored above, before close() changes it.
        m_winBandMap->deInit();
        m_winBandMap->close();
    }
    if (m_winMemPad) {
        m_winMemPad->hide();
        m_winMemPad->deleteLater();
    }
    // The parser is told to forget the window first and is dropped after that, so nothing it does
    // while ending can call back.
    if (m_xmlParser)
        m_xmlParser->setDelegate(nullptr);
    m_xmlParser.reset();  // its answers must not reach a window going away
    if (winQrz)
        winQrz->hide();
    // The services live as long as the program and may hold pointers to this window. They are set
    // to null here, or a later report from the keyer or the RTTY program would reach a deleted
    // object.
    ContestWindowServices &services = ContestWindowServices::shared();
    if (services.stopVoice)
        services.stopVoice();
    if (services.setFldigiContestDelegate)
        services.setFldigiContestDelegate(nullptr);
    if (services.setCwContestDelegate)
        services.setCwContestDelegate(nullptr);
    if (services.disconnectSdc)
        services.disconnectSdc();
    killSkimmerClient();
    winRtty->hide();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The band-plan helper observes settings of its own.
    m_myFucs.reset();
}

void C_WInMain_Controller::closeEvent(QCloseEvent *event)
{
    // Closing is never refused. Panels and menus go first, then deInit, and WindowClosed is posted
    // last, so its observers find a window that has already saved its settings and stopped its
    // timers.
    event->accept();
    winRtty->hide();
    // Panels of this window do not outlive it on the screen.
    for (QWidget *panel : std::initializer_list<QWidget *>{
             winWsjt, winMultiHelp, m_scoreBoards ? m_scoreBoards->window(1) : nullptr,
             m_scoreBoards ? m_scoreBoards->window(2) : nullptr})
        if (panel)
            panel->hide();
    ContestWindowServices &services = ContestWindowServices::shared();
    // Automatic score upload ends with the window. The timer is stopped and the menu's tick is
    // taken off, so the menu doesn't show as active something that no longer runs.
    if (services.menuState && services.setMenuState &&
        services.menuState(QStringLiteral("menuContestSbUploadAuto"))) {
        timerSbUpload->stop();
        services.setMenuState(QStringLiteral("menuContestSbUploadAuto"), false);
    }
    // Withdraws the recent-contest menu from the program's menus before the shutdown.
    if (services.setRecentContestMenu)
        services.setRecentContestMenu(nullptr);
    deInit();
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
}

void C_WInMain_Controller::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A palette change, such as a switch between light and dark, needs the background set again.
    // Other changes go to the base class alone.
    if (event->type() == QEvent::PaletteChange)
        common::applyWindowBackground(this);
}

bool C_WInMain_Controller::contestSupportsRtcs() const
{
    // Without an open contest the answer is no.
    return m_contest && m_contest->contestSupportsRtcs();
}

void C_WInMain_Controller::showAlert(const Alert &alert)
{
    // With no function set, the message is dropped silently.
    if (showAlertSheet)
        showAlertSheet(alert);
}

QWidget *C_WInMain_Controller::registryWindow(const QString &slot) const
{
    auto &s = ContestWindowServices::shared();
    // Null when no lookup is installed, so callers must test the result.
    return s.window ? s.window(slot) : nullptr;
}

} // namespace tvk::contest
