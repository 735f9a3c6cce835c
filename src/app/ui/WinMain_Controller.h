#pragma once
// The logging window's contents: the QSO entry, its analysis while typing,
// the save, the fill from spots, programs and radios, the log table with its
// search fields, the information boxes, the radio panel and the callbook
// side panel. The rules live in EntryLogic; this class applies them.
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "awards/AwardTables.h"
#include "common/ui/Widgets.h"
#include "reference/ClublogDxStuff.h"
#include "services/ClublogLogStuff.h"
#include "services/TqslRunner.h"
#include "services/PaperQsl.h"
#include "services/XML_Parser.h"
#include "services/ui/EqslOut_Controller.h"
#include "app/EntryLogic.h"
#include "app/LogMenuLogic.h"
#include "logbook/LogbookServices.h"
#include "logbook/QsoClass.h"
#include "reference/ClublogDxStuff.h"
#include "reference/CountryClass.h"

class QCheckBox;
class QDialog;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QSplitter;
class QTableWidget;
class QTimeEdit;
class QProgressBar;
class QTimer;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}
namespace tvk::common {
class MyFunctions;
}
namespace tvk::audio {
class Win_Media_Controller;
}
namespace tvk::platform {
class SerialQueue;
class MyKitWeather;
struct WeatherAnswer;
}
namespace tvk::maps {
class StationMapPanel;
}
namespace tvk::services {
class ClublogLogStuff;
class WinOqrsIn_Controller;
class WinQslOut_Controller;
}

namespace tvk::app {

class AppDelegate;
class LogTableModel;
using common::MyStatic;

class WinMain_Controller : public QWidget,
                           public services::ClublogRealTimeDelegate,
                           public services::XML_parserDelegate,
                           public services::ClublogLogDelegate,
                           public reference::ClublogDelegate,
                           public common::MyBoxClickedDelegate {
    Q_OBJECT
public:
    explicit WinMain_Controller(AppDelegate *delegate, QWidget *parent = nullptr);
    ~WinMain_Controller() override;

    // ---- entry (what the typing analysis and the save use)
    void callForDxInfoChanged(const QString &call, qint64 adif, const std::optional<QDateTime> &date);
    void makeShortDxStats(qint64 adif);
    void callsignEntryFinished(const QString &call);
    void callForStationInfoChanged(const QString &call, const QString &locator, bool fromEntry);
    bool allowCallQuerry(const QString &call);
    void buttonSavePressed();
    void saveEntry();
    // Stores the QSO without holding the main thread (see the .cpp); the row id or -1 and why.
    qint64 storeQso(logbook::QsoClass &qso, QString *failure);
    // Why the last save of the entry did not store it (the alert's text); empty when it did.
    QString lastSaveFailure() const { return m_lastSaveFailure; }
    std::optional<QDateTime> getLogDate() const;
    void updateLogTime();
    void clearFields();
    // Whether the entry holds anything typed or set (the call, name, note ...).
    bool entryIsBeingTyped() const;
    // The table back to the latest QSOs in "Logging Mode", the search fields empty.
    void resetLogTable();
    void setRST();
    void checkForNewLocator();
    // The locator field's text as a locator (filled texts may be lower case).
    QString entryLocator() const;
    void checkForNewIOTA();
    void countShownQSOs();
    void fillCountyMenu();

    // ---- from outside
    void setLogWithSpot(const common::OneDxSpotClass &spot);
    void setLogWithQso(const logbook::QsoClass &qso, bool partial);
    void newFrequencyFromTrx(int radio, double kHz);
    void newModeFromTrx(int radio, const QString &mode);
    void newSatRxFrequencyFromTrx(int radio, double kHz);
    void trxIsAvailableNotif(int radio, int state);
    void trxHasChanged();
    void buttonUseTrxPushed(int radio);

    // ---- log table
    void loadLogData(const std::optional<logbook::QsoClass> &changed = std::nullopt);
    // The table and year list again, the entry left as the operator has it.
    void reloadLogTable();
    void getLogFinished(const logbook::QsoList &qsos);
    // The synced logbook changed: the table is reloaded shortly after.
    void syncedStoreChanged(bool fromOtherComputers);
    // Starts the search of the search fields (off the main thread; the
    // matches come in pages); a search still running is cancelled.
    void actionSearchItemChanged();
    bool searchIsRunning() const { return bool(m_searchCancel); }
    void showQsoWith(const logbook::QsoClass &qso);
    void showQsosFrom(const logbook::QsoList &qsos);
    // The award windows' "show the QSOs of this row": the matching QSOs in
    // the log table, in search mode. Keys with one text do nothing when empty.
    void showQsosWithKind(logbook::ShowQsosKind kind, const QString &key, const QList<qint64> &adifs);
    void showQsosWithDxcc(const QString &prefix, const QString &year);
    void showQsosWithCq(qint64 zone, const QString &year);
    void showPrevQsos(const logbook::QsoList &qsos);
    void newLogfileIsInUse();
    // The entity and station boxes as a freshly opened window shows them.
    void resetInfoBoxes();
    // Empties the station lines and what the broadcaster says of the station.
    void clearStationBox();
    void showCountryDataDate();

    // ---- preferences, timers, side panel
    void followOwnRegionInBandPlan();
    void prefsChanged();
    // The logbook's own settings the window uses, read on the lookup queue
    // (never on the main thread: another program may hold the file) and put
    // in place when they arrive. Lookups asked after them answer after them.
    struct OwnSettings {
        QString locator, call;
        struct UserField {
            QString name;
            qint64 adifIdx = 0;
            QStringList presets;
            bool remember = false;
        };
        std::array<UserField, 4> user;
    };
    // The last QSO's mode and frequency, read for the window's first entry only.
    struct LastQso {
        std::optional<QString> mode, qrg;
    };
    static OwnSettings readOwnSettings(logbook::LogModel &log);
    static LastQso readLastQso(logbook::LogModel &log);
    void askOwnSettings(bool withLastQso = false);
    void askLastQso(bool wanted);
    void ownSettingsArrived(const OwnSettings &s);
    void lastQsoArrived(const LastQso &q);
    void popRealTimeHasChanged();
    void oneMinuteActions();
    void oneHourActions();
    void initSatellites();
    void reloadDxccBoxColors();
    void disQrzChanged();
    // Shows the callbook panel in front of the logging window, beside it the first time.
    void showSidePanel();
    // Where the panel goes beside a window frame, inside the screen's room.
    static QPoint sidePanelPosition(const QRect &frame, const QSize &panel, const QRect &room);
    // The window shown again: its callbook panel comes back unless the
    // operator switched it off.
    void openQrzIfReq();
    void appQuitts();

    // ---- log menus and the table's context menu
    LogMenuState logMenuState() const;
    // The count shown beside a menu item's title.
    // Counted off the main thread: until the first count arrives (and after a
    // change until the next), the last known count; -1 when none is known yet.
    qint64 badgeCount(MenuBadge badge) const;
    // Called on the main thread when new counts have arrived (the menu bar
    // shows them in the menus that are open).
    std::function<void()> badgeCountsChanged;
    void menuQsoEdit() { editQsos(selectedQsos()); }
    // The SOTA log of the selected QSOs: its questions and save panel, then
    // the selection is done with once a file was chosen.
    void menuLogbookExportSota();
    // The export's dialogs (the path chosen, empty on Cancel); a test answers them.
    std::function<QString(const logbook::QsoList &)> sotaExportFlow;
    void ctxMenuQsoEdit() { editQsos(contextTargets()); }
    void editQsos(const logbook::QsoList &qsos);
    void menuQsoDelete() { deleteQsos(selectedQsos(), false); }
    void ctxMenuQsoDelete() { deleteQsos(contextTargets(), true); }
    void deleteQsos(const logbook::QsoList &qsos, bool fromContextMenu);
    void menuQsoColorCode(qint64 code) { upDateColorCode(code, selectedQsos(), true); }
    void ctxMenuQsoColo(qint64 code) { upDateColorCode(code, contextTargets(), false); }
    void upDateColorCode(qint64 code, const logbook::QsoList &qsos, bool fromQsoMenu);
    void menuQslResendPaper() { qslMark(true); }
    void menuQslMarkDoNotSend() { qslMark(false); }
    void menuQslMarkAsRequested();
    // Paper QSL labels for the selected QSOs, or for those waiting ("W", "R").
    void printPaperQsls();
    void menuQslPaperQslOut() { printPaperQsls(); }
    // The label window for these QSOs (also the search windows' way to it).
    void showQslLabels(const logbook::QsoList &qsos);
    void openQslLabels(const logbook::QsoList &qsos, const QString &call, const QList<logbook::FormerCallsign> &former);
    // Address labels: the shown callbook answer's address joins the list.
    void menuQslAddAddress();
    void menuQslPrintAddressLabel();
    const std::shared_ptr<QList<services::paperqsl::AddressClass>> &addressArray();
    services::WinQslOut_Controller *winQslOutCtrler() const { return m_winQslOutCtrler.get(); }
    void menuQsoClearField(const QString &title);
    void ctxMenuWww(quint64 tag);
    void ctxMenuQsoSendSpot();
    void ctxMenuQsoSendSpotWithNote();
    void menuQsoShowDupes();  // the answer arrives from a job
    void menuLogRenewDxccStats();
    // Statistics charts of the whole logbook (counted off the main thread).
    void menuLogbookChartsBand();
    void menuLogbookChartsYearByBand();
    void menuLogbookChartsYearByMode();
    bool chartsAreComputing() const { return m_chartsAreComputing.load(); }
    void menuLogClearFields();
    void menuLogClearAndResetFields();
    void menuLogbookSetQsoTime();
    void menuQsoSelectOqrs();
    void updateDxTable();
    void menuQsoShowOnMap() { showQsosOnMaps(); }
    void showQsosOnMaps();
    void menuWindowHamQth();
    // Every QSO after `since` goes to the activity map of own QSOs, when open.
    void postQsosToMapSince(const QDateTime &since);
    // The QSOs of the context menu sent again to the network programs (UDP)
    // or to the connected logbook stations (TCP).
    void ctxMenuResendUDP();
    void ctxMenuResendTCP();
    // Completes the selected QSOs from a callbook (0 HamQTH, 1 QRZ, 2 QRZCQ).
    void addCallbookData(int service);
    QDialog *winAddDataCtrlr() const { return m_winAddDataCtrlr.data(); }
    // Club Log: the upload sheets and the OQRS window, on the registry's client.
    void menuLogUploadToClublog(services::ClublogLogStuff *client, bool fullUpload);
    void menuQslGetOqrsData(services::ClublogLogStuff *client);
    services::WinOqrsIn_Controller *winOqrs() const { return m_winOqrs.get(); }
    // LoTW upload through TQSL (asynchronous; a Cancel button kills TQSL),
    // the eQSL upload sheet, and the card images of the selected QSOs.
    void menuQslLotwOut();
    void menuQslEqslOut();
    void loadEqslImages();
    services::TqslRunner &tqslRunner();
    QDialog *tqslProgress() const { return m_tqslProgress.data(); }
    services::EqslOut_Controller *winEqslCtrler() const { return m_winEqslCtrler.data(); }
    // Callbook answers: shown in the callbook panel, filling the entry when
    // "use callbook data" is on, handed to the network broadcaster.
    void lookupCall(const QString &call, int service, const QDateTime &date, bool addClubLogData);
    void newQrzXmlDataAvailable(const services::CallbookRows &rows, bool callMatches) override;
    void qrzParserError(const services::CallbookAlert &alert) override;
    void runNewQrzXmlDataAvailable(const services::CallbookRows &rows);
    void doubleClickInQrzTable(int row);
    // The Club Log log search of an answer line, shown in a pop-over.
    void logSearchFinished(const QList<services::ClublogSearchResult> &results, const QString &call) override;
    void logSearchError(const QString &text) override;
    QWidget *popoverClSearchResult = nullptr;
    QLabel *labelClSearchResultDxCall = nullptr;
    QTableWidget *tableClSearchResult = nullptr;
    QLabel *imageStationImage = nullptr;
    // Progress and status of the real-time uploads.
    void clublogCurrentValue(double value) override;
    void clublogCurrentStatus(const QString &status) override;
    // The country-file import reports here: its steps and counts in the
    // status field, its failures there in red and as an alert (from any thread).
    void clublogStatus(const QString &text) override;
    void clublogError(const QString &text) override;
    // A new country file was installed: the entity box shows its date while
    // it shows no entity.
    void countryDataImported();
    QLabel *labelClublogStatus = nullptr;
    QProgressBar *progClublog = nullptr;
    // The entity and station boxes: a click lists their QSOs; a file dropped
    // on the station box is attached to the station shown there.
    void boxClicked(common::MyClickableBox *box) override;
    bool answersDataDropped() const override { return true; }
    void dataDropped(const QByteArray &contents, const QString &mime, const QString &name) override;
    common::MyClickableBox *myBoxDxccBox() const { return m_dxBox; }
    common::MyClickableBox *myBoxStationInfo() const { return m_stnBox; }
    // The media browser: made once, given this window's logbook, shown.
    void menuWindowMultimedia();
    audio::Win_Media_Controller *winMedia() const { return m_winMedia.get(); }
    // A state or province item: the part before " - " goes into the state box.
    void menuStateAction(const QString &title);
    // A county item: the part before " - " becomes the county.
    void menuCountyAction(const QString &title);
    // The log table's columns: resizing style from the settings, the header
    // menu that shows and hides them, and their layout kept between runs.
    void tablePrefsChanged();
    // The station's offset from UTC from its locator's time zone; 1.0 when unknown.
    void makeDxTime(const QString &locator);
    // Weather and daylight at the station (WinMainWeather.cpp): the daylight
    // sign from the sun's height there and the system weather's line, symbol
    // and source, asked off the main thread (the callbook answer asks only
    // with "UseAppleWx" on). An answer without weather hides the line; an
    // answer for an earlier question is dropped.
    void getWx(const QString &locator);
    // Weather line and daylight sign gone (another station, another service).
    void clearWeather();
    void checkAppleWxChanged();
    void buttonAppleWxInfoPushed();
    // The weather service (empty: the program's).
    std::shared_ptr<platform::MyKitWeather> kitWeather;
    QLabel *imageWeather = nullptr, *labelWeather = nullptr, *imageDayLight = nullptr,
           *labelWeatherSource = nullptr;
    QCheckBox *checkAppleWx = nullptr;
    QPushButton *buttonLegalInfo = nullptr;
    double dxUtcOffset() const { return m_dxUtcOffset; }
    void initViewHeaderMenu(QMenu &menu);
    void toggleColumn(int column, bool visible);
    void saveLogColumns();
    // Shows or collapses the search fields below the log table.
    void setSearchOptionsShown(bool shown, bool animated = true);
    bool searchOptionsShown() const;
    void menuLogExportAdif() { exportQsos(false); }
    void menuLogExportAdx() { exportQsos(true); }
    // Asks for the file first, then writes it in a job of its own, row by row
    // from the logbook, with a progress window whose Cancel leaves no file.
    void exportQsos(bool adx);
    bool exportIsRunning() const { return bool(m_exportCancel); }
    // The export file; empty: cancelled. Tests replace it.
    std::function<QString(bool adx)> chooseExportPath;
    // Shows the written export file in the file manager. Tests replace it.
    std::function<void(const QString &path)> revealExportFile;
    // The context menu takes the QSO(s) under the pointer when it opens (the
    // clicked row, or the selection holding it): new QSOs re-sort the table
    // while the menu is open. Its items act on those QSOs as shown now; when
    // one has left the table meanwhile, nothing is done and the operator told.
    void setClickedRow(int row);
    logbook::QsoList contextTargets();
    QDialog *editWindow() const;

    // Questions and messages; tests replace them. askYes: "Yes"/"Cancel";
    // askOld: "No" (default)/"Yes"; askSpotNote: the note text or none.
    std::function<bool(const QString &message, const QString &informative)> askYes;
    std::function<bool(const QString &message, const QString &informative)> askOld;
    std::function<std::optional<QString>(const QString &proposal)> askSpotNote;
    std::function<void(const QString &message, const QString &informative)> showAlert;
    std::function<void(const QString &url)> openUrl;

    // The callbook client plugs in here; called 1 s after a complete call
    // (call, service index, date or none, add Club Log data).
    std::function<void(const QString &, int, const QDateTime &, bool)> callbookLookup;
    // The real-time QSL question; true = "Save anyway". Tests replace it.
    std::function<bool()> confirmRealTimeQsl;
    // A frequency outside every band, asked before it is stored: the kHz to
    // save on (as typed, or its reading in MHz when that is in a band; 0:
    // none) or nothing for Cancel. Tests replace it.
    std::function<std::optional<double>(double typedKHz, double mhzReadingKHz)> askOutsideEveryBand;

    logbook::LogModel *myLog() const { return m_log.get(); }
    // The logbook's own call and locator as last read (empty until then).
    const QString &ownCall() const { return m_myCallsign; }
    const QString &ownLocator() const { return m_myLocator; }
    // The QSOs selected in the log table, in table order.
    logbook::QsoList selectedQsos() const;
    LogTableModel *tableModel() const { return m_model; }
    const reference::CountryClass &activeCntry() const { return m_activeCntry; }
    bool currentOpsIsValid() const { return m_currentOpsIsValid; }
    double lastQrgForCallInput() const { return m_lastQrgForCallInput; }
    bool autoClearIsInhibited() const { return m_autoClearIsInhibited; }
    int numberOfUsedTrx() const { return m_numberOfUsedTrx; }
    qint64 headingToCountry() const { return m_headingToCountry; }
    qint64 headingToStation() const { return m_headingToStation; }
    QString shownDxcc() const { return m_shownDxcc; }
    QString shownStation() const { return m_shownStation; }
    QString lastQuerriedCall() const { return m_lastQuerriedCall; }
    int needlePosition() const { return m_needlePosition; }
    QWidget *winQrz() const { return m_winQrz; }
    // The small map in the callbook drawer.
    maps::StationMapPanel *mapPanel() const { return m_mapPanel; }

    // ---- the fields (names as the rest of the program knows them)
    QLineEdit *textCallsign = nullptr;
    QDateEdit *datePickerDate = nullptr;
    QTimeEdit *datePickerTime = nullptr, *datePickerTimeDx = nullptr;
    QComboBox *popRealTime = nullptr;
    QLineEdit *textFrequency = nullptr;
    QLabel *labelmBand = nullptr;
    QLabel *labelQrgNote = nullptr;  // "outside your band plan"
    QComboBox *comboMode = nullptr;
    QLineEdit *textRstTx = nullptr, *textRstRx = nullptr, *textCQ = nullptr, *textITU = nullptr;
    QComboBox *comboState = nullptr;
    MyStatic *labelState = nullptr, *labelCounty = nullptr;
    QMenu *menuCounty = nullptr;
    QLineEdit *textLocator = nullptr;
    QLabel *labelLocatorStatus = nullptr;
    QComboBox *comboIota = nullptr;
    QLabel *labelIotaStatus = nullptr;
    QComboBox *comboManager = nullptr;
    QLineEdit *textQSL = nullptr, *textLoTW = nullptr, *textEqsl = nullptr;
    QLineEdit *textName = nullptr, *textQTH = nullptr, *textNote = nullptr;
    QComboBox *comboPower = nullptr;
    QComboBox *comboUser[4] = {};
    QLabel *labelUser[4] = {};
    QComboBox *popSatName = nullptr, *comboSatMode = nullptr, *popSatRxBand = nullptr;
    QComboBox *popColorCodeLog = nullptr;
    QLabel *labelDxInfo1 = nullptr, *labelDxInfo2 = nullptr, *labelDxInfo3 = nullptr, *labelDxInfo4 = nullptr;
    QLabel *labelCallInfo1 = nullptr, *labelCallInfo2 = nullptr, *labelCallInfo3 = nullptr, *labelCallInfo4 = nullptr,
           *labelCallInfo5 = nullptr, *labelCallInfo6 = nullptr;
    QLabel *labelDxStatDxcc = nullptr, *labelDxStatBand = nullptr, *labelDxStatMode = nullptr,
           *labelDxStatSlot = nullptr, *labelDxStatMrtnDx = nullptr, *labelDxStatMrtnCq = nullptr;
    QLabel *imgNeedle = nullptr;
    QLabel *labelMySunrise = nullptr;
    QLabel *labelCallsign = nullptr, *labelKhz = nullptr, *labelMode = nullptr;
    QCheckBox *checkModeRealTime = nullptr, *checkAutoToggleTrx = nullptr;
    QWidget *viewTrxCtrl = nullptr;
    QLabel *labelTx1Frequency = nullptr, *labelTx2Frequency = nullptr, *labelTx1Mode = nullptr, *labelTx2Mode = nullptr;
    QPushButton *buttonTx1Use = nullptr, *buttonTx2Use = nullptr;
    QPushButton *buttonSave = nullptr;
    QTableView *tableLog = nullptr;
    QComboBox *popNumberOfQs = nullptr;
    QLabel *labelNumberOfQs = nullptr, *labelLogMode = nullptr;
    QLabel *labelLogbookHeld = nullptr;  // another program holds the logbook
    QCheckBox *checkSearchInvalidOnly = nullptr;
    QComboBox *popSearchYear = nullptr, *popSearchMonth = nullptr, *popSearchBand = nullptr, *popSearchMode = nullptr,
              *popSearchCnt = nullptr, *popSearchDXCC = nullptr, *popColorCode = nullptr;
    QLineEdit *searchSearchCallsign = nullptr, *searchSearchNote = nullptr, *searchSearchManager = nullptr,
              *searchSearchLocator = nullptr;
    QWidget *viewSearchFields = nullptr;
    QCheckBox *disQrz_1 = nullptr;
    QComboBox *segXmlSource = nullptr;
    QCheckBox *checkUseXmlData = nullptr;
    QTableWidget *tableQrz = nullptr;
    QSplitter *splitViewQrz = nullptr;

public:
    // Runs `then` once the start's logbook check has answered and its alert,
    // if any, is open (at once when no check is under way): the alerts of a
    // start that come after it wait behind it.
    void whenStartCheckAnswered(QObject *context, std::function<void()> then);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void sidePanelWindowEvent(QObject *watched, QEvent *event);
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The shown station's headings, entity and locators go to the network
    // broadcaster, which tells other programs when they change.
    void setBandLabel(const QString &band);
    void schedulePublish();
    void publishStationState();
    bool m_publishPending = false;
    // "Unknown Satellite" was chosen by a radio's downlink report, not by the operator.
    bool m_satNameFromRadio = false;
    void buildUi();
    void observe();
    void setup();
    void startUp();
    void checkLogbookAtStart();
    bool m_countAfterOpening = false;  // a count waits for the logbook's opening
    bool m_startCheckPending = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_afterStartCheck;
    void startCheckAnswered();
    void noLogbookAlert(std::function<void()> opened = {});
    void callTextChanged(const QString &text);
    void callEditingFinished();
    void frequencyEditingFinished();
    void locatorEditingFinished();
    // takeFocus: the sent report becomes the field being typed in.
    void modeChosen(bool takeFocus = true);
    // withModeAndEntity: after a callbook answer; typing posts without them.
    void postActiveQsoChanged(bool withModeAndEntity = false);
    void updateGeoData(const QString &locator);
    // The needle at a bearing; -1 (no own place) leaves it without a heading.
    void showNeedle(qint64 bearing);
    void tableSelectionChanged();
    void loadLastQsosInBackground();
    void setTableRows(const logbook::QsoList &rows, bool keepOrder);
    void scrollNewestIntoView();
    void setLogMode(const QString &mode);
    void applyRadioColours(bool connected);
    void startAutoClearPause();
    void setFrequencyField(double kHz);
    void refreshEntitySummary(qint64 adif);
    void applyStateChoices();
    EntryValues entryValues() const;
    void showCantLogAlert(const QString &text);
    reference::DXCCModel &dx();
    common::MyFunctions &myFucs();
    double frequencyFieldKHz() const;
    void setStatusColour(QLabel *l, const QColor &c);
    void setupLogMenus();
    void showTableContextMenu(const QPoint &pos);
    void qslMark(bool again);
    void showPaperQslLetters(const logbook::QsoList &changed);
    void refreshAfterEdit();
    // A deletion of the logbook's QSOs stored on a job of the window's own,
    // which waits there for a file another program holds; the table and
    // the other windows learn of it once it is stored, or an alert says why not.
    void storeDeletion(const logbook::QsoList &qsos);
    // The deleted QSOs leave the table and the boxes.
    void showDeleted(const logbook::QsoList &qsos);
    bool ask(const std::function<bool(const QString &, const QString &)> &hook, const QString &message,
             const QString &informative, bool noIsDefault);
    // critical: an error alert (nothing to do, a step that failed) rather than a warning.
    void warn(const QString &message, const QString &informative, bool critical = false);
    // A result the operator reads (a finished upload), not a warning.
    void inform(const QString &message, const QString &informative);

    QPointer<AppDelegate> m_appDelegate;
    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<audio::Win_Media_Controller> m_winMedia;
    std::unique_ptr<services::WinOqrsIn_Controller> m_winOqrs;
    std::unique_ptr<services::WinQslOut_Controller> m_winQslOutCtrler;
    std::shared_ptr<QList<services::paperqsl::AddressClass>> m_addressArray;
    services::WinQslOut_Controller &qslOutWindow();
    std::unique_ptr<services::TqslRunner> m_tqsl;
    QPointer<QDialog> m_tqslProgress;
    QPointer<services::EqslOut_Controller> m_winEqslCtrler;
    // An upload whose QSOs and account are being read: one at a time.
    bool m_lotwStarting = false;
    bool m_eqslStarting = false;
    // The logbook an upload was taken from. Another may be opened while the
    // service works; the marks then belong to this one, never to the rows of
    // the same numbers in the logbook opened since.
    struct UploadOrigin {
        bool synced = false;
        QString path;
    };
    // mapping: the logbook's user-field targets, read with the QSOs.
    void startLotwUpload(const logbook::QsoList &qsos, const QVariantMap &prefs, const QStringList &mapping,
                         const UploadOrigin &origin);
    void startEqslUpload(const QString &document, const UploadOrigin &origin);
    logbook::QsoList m_tempQsoArray;
    std::unique_ptr<services::XML_Parser> m_xmlParser;
    std::unique_ptr<services::ClublogLogStuff> m_clublogSearch;
    QList<services::ClublogSearchResult> m_clSearchResults;
    void showClSearchPopover(bool atSelectedRow);
    services::CallbookRows m_qrzQueryResultArray;
    bool m_xmlCallIsMatching = false;
    // The fields the last callbook answer and the logbook's earlier QSOs
    // filled, with what they put there, and the call they were for: left for
    // another call they would be logged with it.
    struct CallbookFilledField {
        QPointer<QWidget> field;
        QString value;
        std::optional<QColor> colour;  // none: the fill left the colour alone
    };
    QString m_callbookFillCall;
    QList<CallbookFilledField> m_callbookFilled;
    void fillIsFor(const QString &call);
    void rememberCallbookFill(QWidget *field, const QString &value, const std::optional<QColor> &colour);
    void forgetCallbookFill(QWidget *field);
    void dropCallbookFillOfOtherCall(const QString &call);
    void getXmlPicture(const QUrl &url);
    QPointer<QDialog> m_winAddDataCtrlr;
    std::unique_ptr<reference::DXCCModel> m_dx;
    std::unique_ptr<common::MyFunctions> m_fucs;
    LogTableModel *m_model = nullptr;
    QWidget *m_winQrz = nullptr;
    maps::StationMapPanel *m_mapPanel = nullptr;
    common::MyClickableBox *m_dxBox = nullptr, *m_stnBox = nullptr;
    QTimer *m_timerClock = nullptr, *m_timerOneMinute = nullptr, *m_timerOneHour = nullptr,
           *m_timerAutoClear = nullptr, *m_timerCallQuerry = nullptr;
    // Pending reload of the log table after changes of the synced logbook.
    QTimer *m_timerReloadLogTable = nullptr;
    bool m_syncedReloadKeepsSearch = false;  // the next table load is such a reload

    reference::CountryClass m_activeCntry;
    bool m_currentOpsIsValid = true;
    double m_lastQrgForCallInput = 0;
    // Where the used radio stood when the pause after a fill from outside
    // ended (0: none): a radio never tuned to the station is not away from it.
    double m_qrgAtPauseEnd = 0;
    // Fills from spots, programs and scripts: one that lands while a save
    // waits for the disk owns the entry, which the save then leaves alone.
    quint64 m_entryTakeovers = 0;
    // A save is under way (its questions, its wait for the disk): the
    // window's events flow meanwhile, and a second save would store the
    // entry again.
    bool m_saveRunning = false;
    bool m_autoClearIsInhibited = false;
    int m_needlePosition = 0;
    qint64 m_headingToCountry = -1, m_headingToStation = -1;
    QString m_shownDxcc, m_shownStation, m_locatorFromShownDxcc, m_locatorFromShownStation;
    QString m_lastQuerriedCall;
    bool m_splitQrzRestored = false;
    bool m_winQrzPlaced = false;
    double m_dxUtcOffset = 1.0;
    // Weather: the build of its views, the question asked last (older answers
    // are dropped) and the source page of the last answer.
    void buildWeatherViews(QWidget *stationBox, QWidget *sidePanel);
    void clearWeatherLine();
    void showWeatherAnswer(const platform::WeatherAnswer &answer, quint64 question);
    quint64 m_wxQuestion = 0;
    QString m_wxSourcePage;
    int m_numberOfUsedTrx = 0;
    bool m_usedTrxOkay = false, m_trx1Okay = false, m_trx2Okay = false, m_bothTrxAreInUse = false;
    double m_tx1Frequency = 0, m_tx2Frequency = 0;
    QString m_myLocator, m_myCallsign;
    // Until the first entry has the last QSO's mode and frequency.
    bool m_lastQsoWanted = false;
    int m_unitsIndex = 0;
    qint64 m_twiLightIndex = 0;
    double m_twiLightHeight = -6;
    bool m_useDxSpotDatabase = false;
    double m_dxSpotTimeLimit = -1209600;
    bool m_clearUserField[4] = {true, true, true, true};
    QComboBox *m_comboTimeOn = nullptr;
    // Each user field's ADIF field, from the logbook's settings as they came.
    std::array<qint64, 4> m_userFieldAdifIdx{};
    bool m_qsoWasEdited = false;
    bool m_filterIsSet = false;
    quint64 m_loadGeneration = 0;
    bool m_loadPending = false;
    QString m_lastSaveFailure;
    logbook::QsoList m_allQSOs;
    std::shared_ptr<std::atomic_bool> m_searchCancel;  // the running search
    void searchPageArrived(const logbook::QsoList &page, bool done);
    void cancelSearch();
    // A list read off the main thread, then shown as showQsosFrom shows it.
    void showDupes(const logbook::QsoList &dupes);
    void showQsosReadInBackground(std::function<logbook::QsoList(logbook::LogModel &)> read);
    quint64 m_showGeneration = 0;
    // What the entry shows of the logbook for a call is read off the main
    // thread (another program may hold the file for seconds); a later ask of
    // the same kind drops an older answer.
    enum class Lookup {
        EntitySummary,
        DxStats,
        Station,
        EntryFinished,
        LocatorStatus,
        IotaStatus,
        ServiceMarks,
        OwnSettings,
        LastQso,
        SearchYears,
        ListedQsos,
        // From here: actions the operator started, carried on in the logbook
        // they were started in.
        LotwUpload,
        EqslUpload,
        EqslImages,
        SotaExport,
        MapCatchUp,
        PaperQsl,
        QsoDeletion,
        Count
    };
    // readsLogbook false: the answer comes from other files (the user lists),
    // so no wait for another program's hold on the logbook.
    template <class T>
    void lookUp(Lookup kind, std::function<T(logbook::LogModel &)> read, std::function<void(const T &)> apply,
                bool readsLogbook = true);
    // An action's reads made on the lookup queue; what they return then runs
    // on the main thread (while the window lives and no newer ask of the kind came).
    void readThen(Lookup kind, std::function<std::function<void()>(logbook::LogModel &)> read);
    void logbookHeld(bool held, Lookup kind);
    // The station's details once its locator is known (given, or from the logbook).
    void finishStationInfo(const QString &call, const QString &locator);
    std::shared_ptr<platform::SerialQueue> m_lookupQueue;
    // The LoTW and eQSL user lists, loaded once on the lookup queue and kept.
    std::shared_ptr<logbook::LogModel> m_userLists;
    std::shared_ptr<std::array<std::atomic<quint64>, size_t(Lookup::Count)>> m_lookupAsks =
        std::make_shared<std::array<std::atomic<quint64>, size_t(Lookup::Count)>>();
    // The newest ask of the own settings, and the logbook writes counted
    // (plus one) when it began to read (0: still to read).
    // A lock of its own, taken for these two numbers only.
    struct OwnSettingsAsk {
        std::mutex lock;
        quint64 ask = 0, readAt = 0;
    };
    std::shared_ptr<OwnSettingsAsk> m_ownSettingsAsk = std::make_shared<OwnSettingsAsk>();
    bool m_logbookHeldShown = false;
    // The rows of QSOs whose deletion is on its way: a second delete does not queue them again.
    QSet<qint64> m_deletionsOnTheirWay;
    std::shared_ptr<std::atomic_bool> m_logbookHeldNow = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> m_exportCancel;  // the running export
    QPointer<QWidget> m_exportProgress;
    void exportFinished(bool completed, const QString &error, const QString &path);
    // Menu counts: the last answer, for which logbook and write generation.
    struct BadgeCounts {
        bool known = false;
        qint64 total = 0, newForClublog = 0, qslsToPrint = 0, lotwOut = 0, eqslOut = 0;
    };
    mutable BadgeCounts m_badges;
    mutable QString m_badgesFor;
    mutable bool m_badgesCounting = false;
    mutable bool m_badgesAfterOpening = false;
    void countBadgesInBackground() const;
    // Chart windows, made on first use and kept.
    enum class LogChartKind { Band, YearByBand, YearByMode };
    void openLogbookChart(LogChartKind kind);
    std::atomic<bool> m_chartsAreComputing{false};
    QPointer<QWidget> m_winChartsQpB, m_winChartsQpYearByMode, m_winChartsQpYearByBand;
    logbook::QsoList m_contextQsos;
    bool m_reselecting = false;
    std::optional<logbook::QsoClass> m_clickedQso;
    // The fresh records of `taken`, or none (and the operator told) when one has left the table.
    std::optional<logbook::QsoList> shownNow(const logbook::QsoList &taken);
    QSet<QObject *> m_saveOnReturn; // entry fields whose Return saves
    common::RestOfWordFilter *m_modeRestToSkip = nullptr;  // the rest of a mode completed from its first letters
    QTimer *m_timerSearchTyping = nullptr;
    QPointer<QDialog> m_winEditQsoCtrler, m_winMultiEditCtrler;
    QColor m_infoNotWkdColor, m_infoNotCfdColor, m_infoCfdColor;
};

} // namespace tvk::app
