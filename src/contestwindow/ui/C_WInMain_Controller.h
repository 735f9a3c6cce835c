#pragma once
// The contest window: the entry fields, the log table of the open contest
// log, the statistics area and the station information, around the one
// contest module the open log names. This file holds the frame: set-up,
// settings, the clock, minute and hour timers, opening logs (the module and
// everything that depends on it), the column menu and the shutdown.
//
// The registry makes it for the slot "win_C_Main" and releases it when it
// posts "WindowClosed". Closing never waits for work on its queues: a job
// that finishes later finds the window gone and drops its result.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "common/ui/Widgets.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"
#include "contest/store/ContestLogDelegate.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestEntry.h"
#include "contestwindow/ContestKeysAndMenus.h"
#include "contestwindow/ContestMessages.h"
#include "contestwindow/ContestLoader.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ContestRttyPanel.h"
#include "contestwindow/ContestStationSync.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "contestwindow/NumberToSend.h"
#include "contestwindow/ui/ContestExportFile.h"
#include "network/ContestNetworkTarget.h"
#include "reference/CountryClass.h"
#include "network/C_SDC_Modem.h"
#include "network/Fldigi.h"
#include "network/SkimmerTcpClient.h"
#include "rig/keyer/CW.h"
#include "services/XML_Parser.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTextEdit;
class QValidator;

namespace tvk::charts {
class ChartsHostWindowCtrl;
}
namespace tvk::common {
class MyFunctions;
}
namespace tvk::maps {
class StationMapPanel;
}
namespace tvk::platform {
class SerialQueue;
class UserDefaults;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::contest {

class C_LogModel;
struct ScoreBoardInput;
class C_WIn_Prefs_Controller;
class C_Win_CallCheck_Controller;
class C_Win_Calls_Controller;
class C_Win_GridMap_Controller;
class C_Win_ShowQtc_Controller;
class QtcInWindow;
struct QtcClass;
class QtcOutWindow;
class C_Win_Conts_Controller;
class C_Win_DXCCs_Controller;
class C_Win_Multi_Controller;
class C_Win_Adif_Import_Controller;
class C_Win_Cabrillo_Controller;
class C_Win_Edi_Controller;
class C_Win_BandMap_Controller;
class C_Win_MemPad_Dx_Controller;
class SpotRater;
class ContestLogTableModel;
class ContestQslUploads;
class ContestScoreBoards;
class ContestPartialCheck;
class ModuleRegistry;
class WindowState;

class C_WInMain_Controller : public QMainWindow,
                             public common::MyTextFieldDelegate,
                             public common::MyBoxClickedDelegate,
                             public common::ClickImageViewDelegate,
                             public reference::ContestDxccDelegate,
                             public services::XML_parserDelegate,
                             public rig::keyer::CwContestDelegate,
                             public network::FldigiContestDelegate,
                             public network::SdcModemDelegate,
                             public network::SkimmerClientDelegate,
                             public network::ContestNetworkTarget {
    Q_OBJECT
public:
    // `registry` and `defaults` must outlive the window (tests pass their own).
    explicit C_WInMain_Controller(QWidget *parent = nullptr);
    C_WInMain_Controller(const ModuleRegistry &registry, platform::UserDefaults &defaults, QWidget *parent = nullptr);
    ~C_WInMain_Controller() override;

    // ---- operations of the frame
    void windowDidLoad();
    void loadPrefs();
    void loadColorsFromPrefs();
    void timerClockAction();
    void oneMinuteActions();
    void oneHourActions();
    void timerSixSecondsActions();
    void timerAutoClearAction();
    void tablePrefsChanged();
    void initViewHeaderMenu();
    void toggleColumn(QAction *item);
    void cancelOperation();
    void deInit();
    bool contestSupportsRtcs() const;

    // ---- opening a contest log
    void loadContestData();
    // A contest log chosen outside the window (desktop, recent menu): true
    // when it was adopted; otherwise an alert sheet says why.
    Q_INVOKABLE bool tryOpenFile(const QString &path);
    void menuContestOpen();
    void makeRecentFilesMenu();
    void menuLogOpenRecentFile(int tag);
    // Every QSO since the moment goes to the activity map of own QSOs.
    Q_INVOKABLE void postQsosToMapSince(const QDateTime &since);

    // ---- delegates of the shared widgets
    void becameFirstRespomder(common::MyTextField *field) override;
    void boxClicked(common::MyClickableBox *box) override;
    void clickImageViewMouseDown(common::ClickImageView *view, QMouseEvent *event) override;
    void clickImageViewRightMouseDown(common::ClickImageView *view, QMouseEvent *event) override;

    // ---- entry (typing, end of editing, lookups)
    void controlTextDidChange(QLineEdit *field);
    void controlTextDidEndEditing(QLineEdit *field);
    void callForDxInfoChangedInBg(const QString &call);
    void getDxccFinished(const reference::CountryClass &country) override;
    void callForDxInfoChanged(const QString &call, qint64 dxccAdif);
    void updateStationInfo5(const QString &text);
    // The received exchange suggested for the call just left, put into the
    // empty field and selected (typing replaces it). It comes a moment
    // after the call field is left and never over text that the operator,
    // a script or a program put into the field meanwhile; untouched, it goes
    // again when the call is changed.
    void getSuggestedNumber();
    // A suggestion still to come is taken now (Enter with an empty
    // exchange); true when one was due.
    bool takePendingSuggestion();
    void popModeChanged();
    void popBandChanged();
    void initActiveQso();
    void clearFields();
    void cleanUp();
    // ---- saving
    void buttonSaveQsoPushed();
    // Saves the entry; why nothing was saved when it was not (the refusal
    // or failure the operator was shown), nothing when it was saved.
    std::optional<QString> saveQSO();
    void makeInfosAfterLogging();
    void makeInfosAfterTime();
    // ---- log table, edit sheet, deletion, note
    void updateTable();
    void menuQsoEdit();
    void buttonEditSavePushed();
    void buttonEditCancelPushed();
    void menuQsoDelete();
    // The QSOs' records go from the log, and from the table whatever rows they hold by then.
    void deleteQsos(const C_QsoList &qsos);
    void menuContestEditNote();
    void pushEditNoteSavePushed();
    ContestLogTableModel *logTableModel() const { return m_tableModel; }
    ContestMenuState menuState() const;
    // The broadcaster: the network side's once the program hands it over,
    // a recording one before (and in tests).
    C_Udp &udp() { return *m_udp; }
    void setUdp(std::unique_ptr<C_Udp> udp)
    {
        m_udp = std::move(udp);
        tellBroadcasterOfStation();
    }
    // The own call, locator, contest, operator, running state, band and mode for the broadcaster.
    void tellBroadcasterOfStation();

    // ---- contest preferences sheet
    void menuContestpreferences();
    void prefsSheetEnded();
    C_WIn_Prefs_Controller *prefsSheet() const { return m_prefsSheet; }

    // ---- statistics, charts, multiplier and statistics windows
    void updateStats();
    void buttonStatModePushed(int tag);
    // Columns of the statistics table for the current view mode, then a recount.
    void statisticsColumnsChanged();
    // After a change of the log: the open multiplier windows are counted again.
    void updateMultiWindows();
    void makeBandStatsCharts();
    void makeOpStatsCharts();
    void makeStnStatsCharts();
    void makeDayStatsCharts();
    void makeHourStatsCharts();
    void menuContestChart(int kind);
    void menuContestMulti(int n);
    void menuContestDxccs();
    void menuContestConts();
    void menuContestCalls();
    void menuContestShowAllMultis();
    void menuContestResetDupeCheck();
    C_Win_Multi_Controller *multiWindow(int n) const;
    C_Win_Conts_Controller *contsWindow() const;
    C_Win_DXCCs_Controller *dxccsWindow() const;
    C_Win_Calls_Controller *callsWindow() const;
    // Call check and QTC list: made on first use, released on close.
    void menuContestCallCheck();
    void makeDataForCallCheck();
    void menuContestShowQtcs();
    void refreshQtcWindow();
    C_Win_CallCheck_Controller *callCheckWindow() const;
    C_Win_ShowQtc_Controller *qtcWindow() const;
    // Grid map (modules with a grid map only): squares, own locator, paths of the band.
    void menuContestWinGrids();
    void updateGridMap();
    C_Win_GridMap_Controller *gridMapWindow() const;
    QWidget *allMultisPanel() const { return winMultiHelp; }
    charts::ChartsHostWindowCtrl *chartWindow(int kind) const;
    // ---- callbook side panel and station map (C_WInMainCallbook.cpp)
    // Looks up the entry's call, or the one selected QSO's call at its date.
    void winQrzOpens();
    void segXmlSourceChanged();
    void disQrzChanged();
    // Windows > Side Panel: shows the side panel (and looks the station up) or hides it.
    void tbButtonSidePanelPushed();
    void doubleClickInQrzTable(int row);
    void newQrzXmlDataAvailable(const services::CallbookRows &rows, bool callMatches) override;
    void qrzParserError(const services::CallbookAlert &alert) override;
    void runNewQrzXmlDataAvailable(const services::CallbookRows &rows);
    void getXmlPicture(const QUrl &url);
    // The entity's worked-before grid from the store, and its mode line.
    void newDxInfoString(const QString &grid);
    // The side panel's split follows its shape (side by side when wider than high).
    void qrzPanelResized();
    // The panel's own close button switches it off.
    void qrzPanelClosedByUser();
    // Asks the callbook (or the test's hook) for a call.
    void askCallbook(const QString &call, const QDateTime &date);
    // The heading the needle shows (-1: none) and where it was turned to last.
    int needlePosition = -1;
    // ---- exports of the log (C_WInMainExports.cpp)
    void menuContestExportCabrillo();
    void menuContestExportEdi();
    void menuContestExportAdif();
    void menuContestExportAdx();
    void menuContestExportSummary();
    // ---- import of an ADIF or ADX file (C_WInMainImport.cpp)
    void menuContestImportAdif();
    // The sheet ended: the log, its states, table, statistics, multiplier windows and rates anew.
    void importSheetEnded();
    // The export or import sheet being shown, if any.
    QPointer<C_Win_Cabrillo_Controller> winCabrillo;
    QPointer<C_Win_Edi_Controller> winEdi;
    QPointer<C_Win_Adif_Import_Controller> winAdif;
    // Runs on each fresh import sheet before it loads (tests set its hooks).
    std::function<void(C_Win_Adif_Import_Controller *sheet)> prepareImportSheet;
    QAction *menuExportCabrillo = nullptr, *menuExportEdi = nullptr, *menuExportAdif = nullptr,
            *menuExportAdx = nullptr, *menuExportSummary = nullptr, *menuImportAdif = nullptr;

    // ---- messages, ESM and auto-CQ (C_WInMainMessages.cpp)
    QString getTextForCwMemory(int n);
    QString getTextForRttyMemory(int n);
    void sendMemory(int n);
    void menuCwMemory(int n);
    void menuCwAutoCq();
    void menuPhoneAutoCq();
    void buttonEsmPushed();
    void buttonRunningPushed();
    void setESM();
    // Runs the ESM step of the current mode; false when the mode has no way to send.
    bool runEsm();
    bool esmCanSend() const;
    void sendESM();
    void sendRttyESM();
    void sendAudioESM();
    void startExchange();
    void startRttyExchange();
    void startAutoCq(const QString &text);
    void playAudioMemory(int n);
    void repeatCq();
    // The text on the RTTY route of the settings; false when it went nowhere.
    bool sendOnRttyRoute(const QString &text);
    bool hasCwInterface() const;
    // Keyer reports.
    void newStatus(int status) override;
    void newSpeed(int wpm) override;
    void characterSent(const QString &text) override;
    void rttyCharacterSent(const QString &text) override;
    std::optional<QString> characterForCallPosition(int position) override;
    void fullCallSent(const QString &call) override;
    void paddleBreakIn() override;
    QString saveButtonTitle() const;
    static QString buttonText(const QString &title);
    QAction *menuAutoCqCw = nullptr, *menuAutoCqPhone = nullptr;

    // ---- online score boards (C_WInMainScoreBoards.cpp)
    void menuContestUploadToSbNow();
    // On: a report every 300 s, the first at once; off: no more reports.
    void menuContestUploadToSbAuto(bool on);
    void uploadSbNow();
    // The score boards' view of the log and the station, as the window holds them now.
    ScoreBoardInput scoreBoardInput() const;
    void showScoreBoard(int board);
    // Enabled with a board switched on and a module that names its contest to the board.
    void validateScoreBoardMenus();
    ContestScoreBoards *scoreBoards() const { return m_scoreBoards; }
    // The time the score boards go by (tests set their own).
    std::function<QDateTime()> scoreBoardClock;
    QAction *menuSbUploadNow = nullptr, *menuSbUploadAuto = nullptr;
    // ---- Club Log and LoTW uploads (C_WInMainUploads.cpp)
    // Real time, when the contest log's Club Log account has "RealTime" on.
    void uploadClRtSavedQso(const C_QsoClass &qso);
    void deleteClRtDeletedQso(const C_QsoList &qsos);
    // A QSO another station stored here: sent only when that station is this one.
    void uploadClRtQsoFromStation(const C_QsoClass &qso);
    void menuContestFullClublogUpload();
    void menuContestNewClublogUpload();
    void menuContestNewLotwUpload();
    // Titles follow the selection; Club Log waits for a file upload, LoTW for TQSL.
    void validateQslUploadMenus();
    // The name this station's QSOs carry in the station column.
    QString thisStationName() const;
    ContestQslUploads *qslUploads() const { return m_qslUploads; }
    // A question sheet with a confirming and a cancelling button: true to go on
    // (default: a window-modal box).
    std::function<bool(const Alert &alert, const QString &yes, const QString &no)> askUploadQuestion;
    QAction *menuClublogFullUpload = nullptr, *menuClublogNewUpload = nullptr, *menuLotwNewUpload = nullptr;
    QLabel *labelClublogStatus = nullptr;
    // The line naming the module's lists that hold no entries.
    QLabel *labelListNotice = nullptr;
    void showEmptyListsNotice(const QString &notice);
    // The status line says when the chosen mode scores nothing here.
    void sayIfModeScoresNothing();
    // Gives the statistics table the height of all its rows.
    void fitStatisticsTable();
    bool m_modeLineShown = false;
    QProgressBar *progClublog = nullptr;
    // ---- RTTY panel, decoder link and skimmer (C_WInMainRtty.cpp)
    bool newTextRcvd(const QString &text) override;
    void newTextSent(const QString &text) override;
    void sdcIsConnected(bool connected) override;
    void sdcStatusMsg(const QString &text) override;
    void sdcRxText(const QString &text) override;
    void sdcTxText(const QString &text) override;
    void newTextFromSkimmer(const QString &text) override;
    // Text of the radio's own decoder and what it reports as sent.
    void rxTextFromK3(const QString &text);
    void txTextFromK3(const QString &text);
    void addMessageWithText(const QString &text, const QColor &colour);
    void markCalls();
    void removeCall(const QString &call);
    void markSavedQso(const QString &call);
    void buttonSendPushed();
    void buttonRcvPushed();
    void initSdcSkimmer();
    void killSkimmerClient();
    const FoundCalls &foundCalls() const { return m_foundCalls; }
    network::SkimmerTcpClient *skimmerClient() const { return m_skimmerClient.get(); }
    QTableWidget *tableFoundCalls = nullptr;
    QPushButton *buttonRttyRcvText = nullptr;

    // ---- WAE QTC traffic (C_WInMainQtc.cpp)
    void menuContestSendQtcs();
    void menuContestReceiveQtcs();
    void winSendQtcs();
    void winReceiveQtcs();
    void buttonQtcOutSendPushed();
    void buttonQtcOutFkeyPushed(int tag);
    void buttonQtcOutDeletePushed();
    void buttonQtcOutSavePushed();
    void buttonQtcInAddPushed();
    void buttonQtcInParsePushed();
    void buttonQtcInFkeyPushed(int tag);
    void buttonQtcInDeletePushed();
    void buttonQtcInSavePushed();
    bool checkQtcIn();
    void setupWaedcQtcOut();
    void setupWaedcQtcIn();
    QString replaceQtcMacros(const QString &text, const QtcClass *qtc, const QString &hisCall) const;
    // A selection of decoded RTTY text that may hold QTCs goes to the visible QTC-in window.
    void rttyTextSelectedForQtcs(const QString &selection);
    void buildQtcMenus(QMenu *windows);
    // The partner: the call field, else the one selected QSO, else the last QSO logged.
    QString qtcPartner() const;
    // A QTC message on the path of the mode: the keyer in CW, the voice
    // memory (when > 0) in SSB, or FM too, the RTTY route otherwise.
    // Empty when a keyer, the radio or the route took the text (or the
    // operator speaks it), else why nothing went out.
    QString keyQtcText(const QString &cwText, const QString &rttyText, int fldigiBackspaces, int voiceMemory,
                       bool voiceInFm);
    QtcOutWindow *ensureQtcOutWindow();
    QtcInWindow *ensureQtcInWindow();
    void afterQtcSave();
    // Both windows live as long as this one; closing only hides them.
    QPointer<QtcOutWindow> winQtcOut;
    QPointer<QtcInWindow> winQtcIn;
    int numberOfExpectedQtcs = 99;
    QAction *menuSendQtcs = nullptr, *menuReceiveQtcs = nullptr;

    // ---- hooks the tests replace
    // The callbook lookup (default: the window's callbook client).
    std::function<void(const QString &call, int service, const QDateTime &date)> callbookLookup;
    // Opens an address of a callbook answer (default: the desktop's handler).
    std::function<void(const QUrl &url)> openUrl;
    // Runs on each fresh preferences sheet before it loads (tests set its hooks).
    std::function<void(C_WIn_Prefs_Controller *sheet)> prepareContestPrefsSheet;
    // Save panel, alert and file manager of the exports; the sheets get them too.
    ContestExportHooks exportHooks;
    // "Can't save this QSO:" with the refusal (default: a critical sheet).
    std::function<void(const QString &refusal)> showCantLogAlert;
    // "Received number may be wrong": true for "Save QSO" (default: modal question).
    std::function<bool()> askDoubtfulExchange;
    // "Do you really want to delete the selected QSO(s)?" (default: modal question).
    std::function<bool()> confirmDeletion;
    // Shows an alert as a sheet on the window (default: a window-modal box).
    std::function<void(const Alert &alert)> showAlertSheet;
    // Asks for a contest log to open, then calls back with its path (default:
    // an open panel as a sheet; a cancelled panel calls nothing).
    std::function<void(std::function<void(const QString &path)>)> askForContestFile;

    // ---- model
    std::shared_ptr<Contests> myContest() const { return m_contest; }
    std::shared_ptr<C_LogModel> myLog() const { return m_log; }
    const C_QsoList &allQSOs() const { return m_allQSOs; }
    QMenu *recentFilesMenu() const { return m_recentMenu; }
    QMenu *logTableHeaderMenu() const { return m_headerMenu; }
    QStringList logTableColumns() const;

    // ---- state of the window (names as its other parts use them)
    QString contestName, mycallsign, myLocator, currentOp;
    C_QsoClass activeQSO;
    ContestWindowPrefs prefs;
    ContestSpotColours spotColours;
    QStringList cw_memories, rtty_memories;
    QString exchangeStartKey, rttyExchangeStartKey;
    bool checkNullZuTee = false, checkLeadNullZuTee = false, checkEinsZuAh = false, checkNeunZuEn = false,
         checkrstNeunZuEn = false;
    double autoCqInterval = 2.0;
    qint64 rttyInterfaceIdx = 0, rttyRxInterfaceIdx = 0, rttyFontSize = 12;
    qint64 unitsIndex = 0, twiLightIndex = 0;
    double twiLightHeight = -6.0;
    qint64 statViewMode = 6;
    qint64 cwStatus = -1;
    bool esmIsOn = false, doNotContinue = false;
    // Whether ESM sending exists; until it does, a stored "ESMisOn" must not
    // keep Return from saving.
    bool esmAvailable = false;
    qint64 esmAction = 0;
    bool isRunningStn = true;
    bool meIsEU = false;
    bool autoClearIsInhibited = false, autoCqIsActive = false, rttyKeyboardModeIsActive = false,
         audioOutIsActive = false, switchPttForAudio = false, xmlCallIsMatching = false;
    bool logTableIsInUse = false;
    double lastQrgForCallInput = 0, activeQrg = 0, qrgA = 0, qrgB = 0;
    QDateTime lastId, lastQsoDate, timeLastVfoB;
    QString lastLoggedCallsign, lastCheckedCall, lastDetectedCwCall, sentCall, lastSendNumTx;
    qint64 playingSoundfileIdx = -1, soundCycle = 0;
    qint64 headingToCountry = -1;
    QRect rectLabelRstRx, rectLabelNumRx, rectLabelNumTx, rectFieldRstRx, rectFieldNumRx, rectFieldNumTx;
    StatTableSnapshot statArray;

    // ---- outlets: entry
    common::MyTextField *textCallsign = nullptr, *textNumTx = nullptr, *textNumRx = nullptr, *textRstTx = nullptr,
                        *textRstRx = nullptr, *textFrequency = nullptr;
    QComboBox *popMode = nullptr, *popBand = nullptr;
    QCheckBox *checkModeFollowsTrx = nullptr, *checkVfoB = nullptr;
    QLineEdit *textOpCall = nullptr;
    QPushButton *buttonSaveQso = nullptr, *buttonRunning = nullptr, *buttonEsm = nullptr;
    QLabel *labelCallsign = nullptr, *labelNumberTx = nullptr, *labelNumberRx = nullptr, *labelRstRx = nullptr,
           *labelMyCall = nullptr, *labelDateTime = nullptr, *labelLogInfo = nullptr, *labelSplit = nullptr,
           *labelCwSpeed = nullptr, *labelCwSent = nullptr, *labelCwRcvd = nullptr;
    QLineEdit *textStation = nullptr;
    // The contest-number rule of the received exchange (the entry's own).
    QValidator *formatterContestNumber = nullptr;
    // ---- outlets: station information
    QLabel *labelDxInfo1 = nullptr, *labelDxInfo2 = nullptr, *labelDxInfo3 = nullptr, *labelDxInfo4 = nullptr;
    QLabel *labelCallsignInfo1 = nullptr, *labelCallsignInfo2 = nullptr, *labelCallsignInfo3 = nullptr,
           *labelCallsignInfo4 = nullptr, *labelCallsignInfo5 = nullptr;
    QLabel *labelMySunTimes = nullptr;
    common::ClickImageView *imageNeedle = nullptr;
    common::MyClickableBox *boxDxccInfo = nullptr, *boxStationInfo = nullptr;
    QTextEdit *textSimilarCalls = nullptr;
    // ---- outlets: callbook side panel (a panel of its own beside the window)
    QWidget *winQrz = nullptr;
    QSplitter *splitViewQrz = nullptr;
    QComboBox *segXmlSource = nullptr;
    QTableWidget *tableQrz = nullptr;
    QLabel *imageStationImage = nullptr;
    maps::StationMapPanel *mapPanel = nullptr;
    QCheckBox *disQrz = nullptr;  // on: the side panel is switched off
    // ---- outlets: log and statistics
    QTableView *tableLog = nullptr;
    QTableWidget *tableStatistic = nullptr;
    QStackedWidget *viewOverStatBox = nullptr;
    QWidget *viewDxPed = nullptr, *viewContest = nullptr;
    QLabel *labelScoreLine_1 = nullptr, *labelScoreLine_2 = nullptr, *labelAllOn = nullptr, *labelAllOff = nullptr,
           *labelOpOn = nullptr, *labelOpOff = nullptr, *labelLast10 = nullptr, *labelLast100 = nullptr,
           *labelLastHour = nullptr, *labelBandChanges = nullptr, *labelLastBandChange = nullptr,
           *labelLastId = nullptr, *labelLastQso = nullptr;
    QComboBox *popStations = nullptr, *popBands = nullptr, *popOperators = nullptr;
    // ---- outlets: edit sheet (its band list and received field follow the log)
    QDialog *winEditQso = nullptr;
    QComboBox *popEditBand = nullptr, *popEditMode = nullptr;
    QLineEdit *textEditNumRx = nullptr, *textEditCallsign = nullptr, *textEditRstRx = nullptr,
              *textEditRstTx = nullptr, *textEditNumTx = nullptr, *textEditOp = nullptr;
    QDateTimeEdit *pickerEditDateTime = nullptr;
    QPushButton *buttonEditSave = nullptr, *buttonEditCancel = nullptr;
    // ---- outlets: note sheet
    QDialog *winNote = nullptr;
    QPlainTextEdit *textEditNote = nullptr;
    // ---- menu items whose state follows the window
    QAction *menuSaveQso = nullptr, *menuEditQso = nullptr, *menuDeleteQso = nullptr, *menuEditNote = nullptr;
    // ---- outlets: RTTY panel
    QWidget *winRtty = nullptr;
    QPlainTextEdit *textRttyIn = nullptr, *textRttyOut = nullptr;
    QPushButton *buttonRttySendText = nullptr;

    // ---- outlets: statistics view modes and the all-multipliers panel
    QList<QPushButton *> statViewModeButtons;
    QWidget *winMultiHelp = nullptr;
    QTextEdit *textViewM1Help = nullptr;

    // ---- timers
    QTimer *timerClock = nullptr, *timerOneMinute = nullptr, *timerOneHour = nullptr, *timerSixSeconds = nullptr,
           *timerAutoClear = nullptr, *timerAutoCqPhone = nullptr, *timerSbUpload = nullptr,
           *timerWsjtInfoReset = nullptr;

    // ---- radio, spots, band map, spot list and WSJT-X panel (C_WInMainStation.cpp)
    // Radio 1 as far as this window knows it: connected, and heard since its link (re)started.
    RadioAnswer radioAnswer() const;
    bool m_radioHeard = false;
    // How long the status line tells of a request nothing acted on.
    static constexpr int kUnansweredLineMs = 15000;
    void newFrequencyFromTrx(double kHz);
    void newVfoBfromTrx_1(double kHz);
    void splitInfo_1(double value);
    void newModeFromTrx(const QString &mode);
    // Spots are rated off the main thread, a burst at a time, and then go on
    // to the UDP peers, the auto answer, the band map and the spot list in
    // the order they came.
    void newDxSpotArrived(const common::OneDxSpotClass &spot);
    void spotRated(const common::OneDxSpotClass &spot);
    // Until every spot that arrived so far has been rated and passed on.
    void waitForSpotRatings();
    void makeColors(common::OneDxSpotClass &spot, bool spotIsNew) const;
    std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &spot) override;
    void wsjtNewStatus(bool transmitting, bool txEnabled);
    void wsjtNewStatus(const network::WsjtPeerView &peer) override { wsjtNewStatus(peer.transmitting, peer.txEnabled); }
    // The entry filled from WSJT-X's status and logged QSOs.
    void setCallField(const QString &call) override;
    void setReportFields(const QString &received, const QString &sent) override;
    void setNumberFields(const QString &received, const QString &sent) override;
    // True (and the refusal shown in the info line) when a text from another
    // program or window is longer than its entry field takes; it is then not
    // put in at all.
    bool refusedAsTooLong(const QList<std::pair<const QLineEdit *, QString>> &texts, const QString &refusal);
    void callHasChanged(const QString &call) override;
    void focusReceivedNumber() override;
    void setLogWithSpot(const common::OneDxSpotClass &spot);
    void addEnteredCallToBandMap(const QString &call);
    void ctxMenuQsoSendSpot();
    void menuContestAnnounceDx();
    void menuContestBandMap();
    void menuContestAddQsoToBandMap();
    void menuContestShowMemPad();
    void menuContestShowDxSpots();
    void menuContestAddQsoToMemPad();
    void buttonWsjtAutoAnswerPushed();
    void buttonWsjtAbortTxPushed();
    // A purple "CQ" marker on the contest band map where the CQ goes out.
    void putCqOnBandMap();
    // A log opened or the spot colours changed: the spot windows rate every spot anew.
    void refreshSpotRatings();
    C_Win_BandMap_Controller *bandMapWindow() const;
    C_Win_MemPad_Dx_Controller *memPadWindow() const;
    // "Should I spot older QSOs?": true for "Yes" (default: a critical alert).
    std::function<bool()> askSpotOlderQsos;
    // The clock of the spot and WSJT-X rules (tests set their own).
    std::function<QDateTime()> stationClock;
    QWidget *winWsjt = nullptr;
    QLabel *labelWsjtTxEnabled = nullptr, *labelWsjtOnAir = nullptr, *labelWsjtAutoAnswer = nullptr,
           *labelWsjtInfo = nullptr;
    QPushButton *buttonWsjtAutoAnswer = nullptr, *buttonWsjtEnableTx = nullptr;
    // ---- multi-station operation (C_WInMainMultiStation.cpp); the station link calls these on the main thread
    // "SaveContestQsoFromNet": [source name, C_QsoClass]. A QSO that could
    // not be checked or rated because the log could not be read is tried
    // again every kNetQsoRetryMs until it is stored or known to be here.
    void saveQsoFromNet(const QVariant &object);
    static constexpr int kNetQsoRetryMs = 5000;
    static constexpr int kReratingRetryMs = 5000;
    qsizetype netQsosWaiting() const { return m_netQsosWaiting.size(); }
    bool saveImportedQsos(const QList<C_QsoClass> &qsos, const QString &fromStation) override;
    void saveImportedQsosInBackground(const QList<C_QsoClass> &qsos, const QString &fromStation,
                                      std::function<void(bool stored)> done) override;
    void saveImportedPayloadsInBackground(qsizetype count, const contest::C_QsoRuns::Make &make,
                                          const QString &fromStation, std::function<void(bool stored)> done) override;
    // Catch-ups being stored by the network queue; a peer's live QSO waits for them.
    int importsRunning() const { return m_importsRunning; }
    // Stores a catch-up on the network queue (import does it there), rates
    // it and hands the log read back to the main thread.
    void importInBackground(std::function<ContestStationSync::Import(ContestStationSync &)> import,
                            std::function<void(bool stored)> done);
    bool updateQsoFromHistory(const C_QsoClass &oldQso, const C_QsoClass &newQso, const QString &fromStation) override;
    bool deleteQsoFromHistory(const C_QsoClass &oldQso, const QString &fromStation) override;
    void updateStatsAfterHistoryChanges(const QString &lastUpdate, const QString &fromStation) override;
    bool changeContestQsoFromNet(const QString &fromStation, const C_QsoClass &oldQso, const C_QsoClass &newQso) override;
    bool deleteContestQsosFromNet(const QString &fromStation, const QList<C_QsoClass> &qsos) override;
    // Applied, rated and read back on the network queue, after the QSOs
    // queued before; while another program holds the log they wait there.
    void applyPeerChanges(network::PeerContestChanges changes,
                          std::function<void(const network::PeerContestOutcome &)> done) override;
    void blockSerialNumber_2(qint64 number) override;
    void freeSerialNumber_2(qint64 number) override;
    void blockSerialNumberFrom(qint64 number, const QString &station) override;
    void freeSerialNumberFrom(qint64 number, const QString &station) override;
    std::optional<QString> getDateOfLastUpdateForStn(const QString &station) override;
    std::optional<QString> getDateOfLastQsoForStn(const QString &station) override;
    std::optional<QString> getDateOfLastLoggedQso() override;
    QList<HistoryRow> getUpdatesFrom(const QString &date1, const QString &date2) override;
    QList<C_QsoClass> getNewQsosFrom(const QString &date) override;
    std::function<QList<C_QsoClass>(const QString &)> newQsosReader() override;
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override;
    // The multi-station switch (enabled for modules that allow it).
    void menuContestIsMultiStn();
    // Whether the multi-station switch means anything for the open contest.
    bool multiStationOffered() const;
    QAction *menuMultiStation = nullptr;
    // This station's name on the station link.
    QString ownStationName() const;
    // One line for the network window, without time and line feed (default: posted as "PostMsgInWinNet").
    std::function<void(const QString &line)> postNetworkLine;
    // Asks the peers for their blocked serial numbers (the network window fills it in).
    std::function<void()> askForBlockedSN;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildEntryPanel();
    QWidget *buildInfoPanel();
    QWidget *buildLogAndStatistics();
    void buildMenus();
    void buildCallbookPanel();
    void setNeedle(int heading);
    void showQsosOfBox(const C_QsoList &qsos);
    void buildExportMenu(QMenu *contest);
    void buildScoreBoardMenus(QMenu *contest, QMenu *windows);
    void buildQslUploadMenus(QMenu *contest);
    bool reloadClublogAccount();
    bool askUpload(const Alert &question, const QString &yes, const QString &no);
    void reloadAfterUploadMarks();
    void validateExportMenu();
    void saveLogExport(const QString &text, const QStringList &suffixes, bool clearsSelection);
    void observe();
    void applyLoadedContest(const LoadedContest &loaded);
    void applyEntryLayout(EntryLayout layout);
    // The number-to-send field widens (never narrows) to hold the exchange
    // it shows with one digit more, the fields after it moving right.
    void fitNumberToSendField(const QString &exchange);
    void qsosLoaded(std::optional<C_QsoList> qsos, quint64 generation);
    void applyRttyRoutes();
    void observeRttyText(const QStringList &names);
    void refillStatisticsPopups(const QStringList &bands, const QStringList &operators, const QStringList &stations);
    void statCountFinished(const QVariant &object);
    void buildStatisticsMenus(QMenu *contest, QMenu *windows);
    void buildListWindowMenus(QMenu *windows);
    void showStatisticsColumns(const QList<TableColumn> &columns);
    void wireStatistics();
    void closeStatisticsWindows();
    void scheduleChartJobs();
    void switchLogTableLayout(const QString &autoSaveName);
    void saveLogTableLayout();
    void scheduleLogTableLayoutSave();
    void showAlert(const Alert &alert);
    // The rows holding these records now (a reload may have rebuilt the
    // table); none when one of them has left it.
    std::optional<QList<int>> rowsHolding(const C_QsoList &qsos) const;
    void buildMessageMenu();
    MessageFields messageFields() const;
    void applyRunSwitch(const std::optional<bool> &running);
    void detectOwnCall(const QString &line);
    // A mode change: the ID clock and the sent and skimmed CW lines start afresh.
    void resetIdReminder();
    // Colours the statistics row of the entry's band.
    void markStatisticsBandRow();
    void afterEsmSave();
    QWidget *registryWindow(const QString &slot) const;
    void wireEntry();
    void wireStation();
    void colourFrequencyField(double kHz, const QString &mode);
    void followRadioFrequency(double kHz, double threshold);
    void buildEditAndNoteSheets();
    void putNumberToSend();
    void setCallFieldBackground(const std::optional<QColor> &colour);
    void showStationLines(const QString &call);
    void clearStationLines();
    void startPartialCheck();
    void applyCountry(const reference::CountryClass &country);
    void applyLookupAnswer(const reference::CountryClass &country);
    void reloadAfterChange();
    void takeChangedLog(const std::optional<C_QsoList> &all);
    void wireMultiStation();
    void postNetLine(const QString &line);
    // After a change from another station: re-rating on the network queue, then the views.
    void afterNetworkChange(const ContestRerating &rerating, bool withStats);
    // The list read back after a network change, unless another log was opened meanwhile.
    void takeReloadedLog(quint64 generation, const std::optional<C_QsoList> &all, bool withStats);
    std::optional<ContestStationSync> stationSync();
    void validateMenus();
    QList<int> selectedLogRows() const;
    QString bandOfFrequency(double kHz);
    QString stationFilter() const;

    const ModuleRegistry &m_registry;
    platform::UserDefaults &m_defaults;
    std::shared_ptr<WindowState> m_windowState;
    std::unique_ptr<ContestLoader> m_loader;
    // The alert boxes the window put up for the log open now.
    QList<QPointer<QMessageBox>> m_logAlerts;
    void closeAlertsOfFormerLog();
    LoadedContest m_loaded;
    std::shared_ptr<Contests> m_contest;
    std::shared_ptr<C_LogModel> m_log;
    // The module's coordinator of serial numbers across stations; it lives as long as the window.
    std::shared_ptr<BlockedSerialNumbers> m_blockedSerials = std::make_shared<BlockedSerialNumbers>();
    C_QsoList m_allQSOs;
    // Queues outlive the window off the main thread (see the destructor).
    std::shared_ptr<platform::SerialQueue> m_statisticQueue, m_networkQueue, m_clubLogQueue;
    std::shared_ptr<std::mutex> m_lockTried;
    std::shared_ptr<QList<common::OneDxSpotClass>> m_triedCalls;
    std::unique_ptr<reference::DXCCModel> m_myDx;
    // Lookups on the main thread use a resolver of their own: m_myDx answers
    // the background lookups on its queue, and a resolver serves one thread at a time.
    std::unique_ptr<reference::DXCCModel> m_dxNow;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    ContestLogTableModel *m_tableModel = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_headerMenu = nullptr;
    QTimer *m_layoutSaveTimer = nullptr;
    QString m_logTableAutoSaveName;
    QStringList m_rttyObserved;
    quint64 m_loadGeneration = 0;
    // Counts the changes of m_allQSOs made on the main thread: a reload read
    // before one of them is read again.
    quint64 m_allQsosVersion = 0;
    ContestCountryLookups m_lookups;
    std::unique_ptr<ContestPartialCheck> m_partialCheck;
    std::unique_ptr<C_Udp> m_udp;
    C_WIn_Prefs_Controller *m_prefsSheet = nullptr;
    C_QsoClass m_qsoBeforeEditing;
    QPointer<C_Win_Multi_Controller> m_winMulti[3];
    QPointer<C_Win_Conts_Controller> m_winConts;
    QPointer<C_Win_DXCCs_Controller> m_winDxccs;
    QPointer<C_Win_Calls_Controller> m_winCalls;
    QPointer<C_Win_CallCheck_Controller> m_winCallCheck;
    QPointer<C_Win_ShowQtc_Controller> m_winQtcs;
    QPointer<C_Win_GridMap_Controller> m_winGridMap;
    // ---- RTTY panel
    // What the panel asks of the rest of the window. The window hands these
    // over when it builds the panel, so the panel's code never calls back
    // into the window's own files.
    struct RttyPanelHost {
        std::function<void()> cancelOperation;  // Escape in the panel's views
        std::function<void()> ownCallSent;      // the "last ID" figures start again
        std::function<void()> callsignTyped;    // a call was put into the entry field
    };
    void buildRttyPanel(RttyPanelHost host);
    RttyPanelHost m_rttyHost;
    bool rttyPanelTakesArrow(QObject *watched);
    void rttyModeOrBandChanged(bool modeChanged);
    void showKeyboardModeOff();
    void runKeyboardSteps(const QList<KeyboardStep> &steps);
    void showFoundCalls();
    void takeFoundCall(bool send);
    void rttyTextSelected();
    std::optional<CallFinding> rateReceivedCall(const QString &call);
    FoundCalls m_foundCalls;
    SentTextWatch m_sentText;
    SkimmerLine m_skimmerLine;
    std::unique_ptr<network::SkimmerTcpClient> m_skimmerClient;
    QHash<QString, bool> m_scpKnown;
    bool m_clearingRttyTyping = false;
    std::shared_ptr<platform::SerialQueue> m_callCheckQueue;
    QPointer<charts::ChartsHostWindowCtrl> m_winCharts[5];
    bool m_editing = false;
    // A save asks the operator in a loop of its own, where a script's save
    // (D-Bus) would run inside it and store the emptied entry.
    bool m_savingQso = false;
    // Groups whose re-rating failed: the operator is told once, and they
    // are counted again every kReratingRetryMs until it works.
    void reratingFailed(const QVariant &object);
    void recountFailedGroups();
    C_QsoList m_reratingPending;
    QTimer *m_reratingRetry = nullptr;
    bool m_reratingAlertShown = false;
    // A log just opened: its band and frequency, and nothing left of the log before.
    void startOnOwnBand(const QString &contestBand);
    void clearPanelsOfFormerLog();
    // QSOs of other stations waiting for a log that can be read.
    void storeQsoFromNet(const QString &source, const C_QsoClass &qso);
    void takeStoredNetQso(quint64 generation, const QString &source, const C_QsoClass &qso,
                          const ContestStationSync::NetQso &result);
    void saveWaitingNetQsos();
    QList<QPair<QString, C_QsoClass>> m_netQsosWaiting;
    // A peer's changes behind its QSOs still waiting: they follow them.
    struct WaitingPeerChanges {
        network::PeerContestChanges changes;
        std::function<void(const network::PeerContestOutcome &)> done;
    };
    std::vector<WaitingPeerChanges> m_peerChangesWaiting;
    void runPeerChanges(network::PeerContestChanges changes, std::function<void(const network::PeerContestOutcome &)> done);
    void runWaitingPeerChanges();
    // For a job of the network queue: waits while another program holds
    // the log (up to a minute), said once in the network window.
    static bool waitWhileLogHeld(C_LogModel &log, const QPointer<C_WInMain_Controller> &window);
    void tellLogHeld(bool held);
    bool m_logHeldSaid = false;
    int m_importsRunning = 0;
    QTimer *m_netQsoRetry = nullptr;
    // The suggestion to come for the call just left.
    QTimer *m_suggestionTimer = nullptr;
    QString m_suggestionCall;
    QString m_filledSuggestion;  // in the field and untouched since
    // Takes a suggestion still untouched out of the field again.
    void dropUntouchedSuggestion();
    bool m_fillingSuggestion = false;
    quint64 m_figuresGeneration = 0;
    bool m_loadingQsos = false;
    bool m_deInitDone = false;
    bool m_restoringLayout = false;
    // ---- callbook side panel
    std::unique_ptr<services::XML_Parser> m_xmlParser;
    services::CallbookRows m_qrzQueryResultArray;
    QString m_qrzAskedCall;
    quint64 m_pictureGeneration = 0;
    std::shared_ptr<platform::SerialQueue> m_pictureQueue;
    qint64 m_activeCntryAdif = 0;
    ContestScoreBoards *m_scoreBoards = nullptr;
    ContestQslUploads *m_qslUploads = nullptr;
    // Receives the store's worked-before grid of an entity.
    std::unique_ptr<ContestLogDelegate> m_dxInfoReceiver;
    QPointer<C_Win_BandMap_Controller> m_winBandMap;
    QPointer<C_Win_MemPad_Dx_Controller> m_winMemPad;
    // The module and colours the spot windows rate with.
    std::shared_ptr<SpotRater> m_spotRater;
    // Spots waiting to be rated, taken a burst at a time by the rating queue.
    struct PendingSpots {
        std::mutex lock;
        QList<common::OneDxSpotClass> spots;
    };
    std::shared_ptr<PendingSpots> m_pendingSpots = std::make_shared<PendingSpots>();
    std::shared_ptr<platform::SerialQueue> m_spotRatingQueue;
};

} // namespace tvk::contest
