#pragma once
// The preferences window: one tab per page. The window only binds its
// controls to the working set (PrefsWorkingSet), which holds the state,
// the change flags and Save. Every opening builds a fresh window; closing it
// posts "WindowClosed" with the window as object, and the registry lets it go.
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "prefs/PrefsWorkingSet.h"
#include "prefs/ui/PrefsWindowServices.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvk::prefs {

class WinPrefs_Controller : public QWidget {
    Q_OBJECT
public:
    // `env` left empty: the program's stores (PrefsWindowServices::makeEnvironment).
    explicit WinPrefs_Controller(QWidget *parent = nullptr);
    explicit WinPrefs_Controller(PrefsEnvironment env, QWidget *parent = nullptr);
    ~WinPrefs_Controller() override;

    PrefsWorkingSet &workingSet() { return *m_ws; }

    // Save: ends the editing of the field in use, writes, closes (unless a
    // group could not be written; the window then stays open and says why).
    void pushSavepushed();
    // The text-field dispatch; false when the value was refused.
    bool controlTextDidEndEditing(QLineEdit *field);
    void tabViewDidSelect(int index);
    // The page of a tab by its title (tests, bench).
    int tabIndexOf(const QString &title) const;

    // ---- frame
    QTabWidget *tabView = nullptr;
    class PrefsPageQslLabels *pageQslLabels = nullptr;
    class PrefsPageAudio *pageAudio = nullptr;
    class PrefsPageRadio *pageRadio = nullptr, *pageRadio_2 = nullptr;
    class PrefsPageKeyer *pageKeyer = nullptr;
    QPushButton *pushSave = nullptr;
    // Shown while another program holds the logbook and its settings here wait for it.
    QLabel *labelLogbookHeld = nullptr;

    // ---- station and general
    QLineEdit *textMyCallsign = nullptr, *textMyLocator = nullptr, *textMyName = nullptr;
    QPushButton *buttomGetLocation = nullptr;
    QLabel *labelLocationError = nullptr;
    // Shown while no logbook is open: the station data have no place then.
    QLabel *labelStationNoLogbook = nullptr;
    QPushButton *buttonStationNewLogbook = nullptr;
    QTableWidget *tableExCalls = nullptr;
    QComboBox *popUnits = nullptr, *popTwiLight = nullptr, *popTableAutoResizing = nullptr, *popDxSpotLimit = nullptr,
              *popDateFormat = nullptr, *popGeneralAppearance = nullptr;
    QCheckBox *checkUseLocalTime = nullptr, *checkUseDxSpotDatabase = nullptr;
    QLabel *labelTestDate = nullptr;
    QLineEdit *textGeneralUserFieldName[4] = {};
    QComboBox *popGeneralAdifMap[4] = {};
    QCheckBox *checkGeneralRememberUser[4] = {};
    QMap<int, QCheckBox *> checkDbPrevInfo;  // tags 1201..1212
    QTableWidget *tableAutostart = nullptr;
    QPushButton *buttonAutostartDelete = nullptr;

    // ---- band plan, modes, satellites, exceptions
    QWidget *viewTabQRG = nullptr;
    QMap<int, QLineEdit *> qrgFields;  // tags 1..50
    QLabel *labelBandPlanSource = nullptr;
    QTreeWidget *outlineModes = nullptr;
    QTableWidget *tableSatellites = nullptr;
    QPushButton *buttonDeleteSatellite = nullptr;
    QTableWidget *tableCallsignException = nullptr;
    QLineEdit *textDxccCallsign = nullptr;
    QDateEdit *datePickerDxccStart = nullptr, *datePickerDxccEnd = nullptr;
    QComboBox *popDxccDxcc = nullptr;
    QPushButton *buttonDxccDelete = nullptr, *buttonDxccExport = nullptr;
    QCheckBox *checkForInvalidOps = nullptr;

    // ---- QSL services and callbooks
    QLineEdit *textLotwUsername = nullptr, *textLotwPassword = nullptr, *textLotwSigningPW = nullptr;
    QComboBox *popLotwLocation = nullptr, *comboLotwCallsign = nullptr;
    QDateTimeEdit *pickerLotwLastQsl = nullptr, *pickerEqslLastQsl = nullptr;
    QCheckBox *checkLotwUseQslDetails = nullptr, *checkEqslUseNote = nullptr, *checkClublogRealTime = nullptr;
    QLabel *labelLotwTqslPath = nullptr, *labelLotwTqslFolderPath = nullptr, *labelEqslImageFolderPath = nullptr;
    QLineEdit *textEqslUsername = nullptr, *textEqslPassword = nullptr, *textEqslLocation = nullptr;
    QPlainTextEdit *textEqslComent = nullptr;
    QComboBox *popEqslTimeSlot = nullptr, *PopDbLocatorLimit = nullptr;
    QMap<QString, QLineEdit *> callbookFields;  // by settings key ("QrzUserName", "QrzPassword" ...)
    QLineEdit *textHamQslUrl = nullptr;
    QPushButton *colorRozUdaQsl = nullptr;
    QLineEdit *textClublogUserName = nullptr, *textClublogPassword = nullptr, *textClublogCallsign = nullptr;

    // ---- DX cluster, filters, alarms, voice
    QWidget *viewTabDxCluster = nullptr, *viewTabDxClusterAlarm = nullptr;
    QTableWidget *tableClusterAddresses = nullptr;
    QPushButton *buttonClusterDelete = nullptr;
    QMap<int, QCheckBox *> clusterBoxes;  // tags 401..442, 510..527, 530, 531
    QLineEdit *textLoginCommand = nullptr;  // tag 451
    QCheckBox *checkDxTransferNote = nullptr, *checkDxExtraWindow = nullptr;
    QTableWidget *tableAnnCallsigns = nullptr;
    QPushButton *buttonDeleteAnnCallsign = nullptr;
    QComboBox *popDxVoice = nullptr, *popDxVoiceRepeat = nullptr;
    QSlider *sliderDxVoiceSpeed = nullptr, *sliderDxVoiceVolume = nullptr;

    // ---- program links
    QMap<QString, QCheckBox *> udpSwitches;  // by key
    QMap<QString, QLineEdit *> udpFieldEdits;  // by key
    QComboBox *popUdpSaveFromN1mm = nullptr, *popUdpSaveFromFlex = nullptr, *popUdpWsjtColorCode = nullptr,
              *popUdpWsjtQsl = nullptr;
    // ---- several stations
    QCheckBox *checkNetworkOnLan = nullptr;
    QPlainTextEdit *textNetworkAllowedHosts = nullptr;
    QLabel *labelNetworkAllowedRefused = nullptr;
    QLineEdit *textStationName = nullptr;
    QLabel *labelNetworkListening = nullptr;

    // The radio pages and the keyer page, each built when its tab is first shown.
    void buildRadioPages();
    void buildKeyerPage();

    // ---- handlers the tests call like a click
    void buttomGetLocationPushed();
    void buttonDxccAddPushed();
    void buttonDxSetColorsChanged();
    void buttonDxVoiceTestPushed();
    void buttonAddDxClusterPushed();
    void buttonAddAnnCallsignPushed();
    void buttonAddSatellitePushed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    QWidget *buildGeneralPage();
    QWidget *buildBandPlanPage();
    QWidget *buildSatellitePage();
    QWidget *buildExceptionPage();
    QWidget *buildLotwPage();
    QWidget *buildCallbookPage();
    QWidget *buildClusterPage();
    QWidget *buildAlarmPage();
    QWidget *buildLinksPage();
    void setup();
    void loadGeneral();
    void loadStation();
    // The user fields and the service accounts of the logbook in use.
    void loadUserFields();
    void loadLogbookAccounts();
    // The logbook's own values into the fields; they wait, disabled, while
    // the values are still to come.
    void showLogbookValues();
    void readLogbookLater();
    // The last LoTW confirmation of the own call that could not be read at
    // once, into the picker when it comes while the call is still chosen.
    void readLotwDateLater();
    void loadBandPlan();
    void loadQsl();
    void loadCluster();
    void loadLinks();
    void reloadExCalls();
    void reloadSatellites();
    void reloadExceptions();
    void reloadClusterNodes();
    void reloadWatchList();
    void reloadAutostart();
    void reloadTqslLists();
    void updateFillDxDependents();
    void updateNetworkControls();
    void pickerFromDateText(QDateTimeEdit *picker, const QString &text);
    void alert(const PrefsAlert &alert, bool critical = true);
    void rejectField(QLineEdit *field, const QString &reason);
    // A text field whose end of editing runs `onEnd` (answers the reason when refused).
    QLineEdit *lineEdit(const QString &name, std::function<QString(const QString &)> onEnd = {}, bool secret = false);
    QList<int> selectedRows(QTableWidget *table) const;
    // "+" and "−" under a table; "−" only while rows are selected. Answers "−".
    QPushButton *tableButtons(QTableWidget *table, QLayout *into, std::function<void()> onAdd,
                              std::function<void()> onDelete);
    void windowWillClose();

    std::unique_ptr<PrefsWorkingSet> m_ws;
    QHash<QLineEdit *, std::function<QString(const QString &)>> m_endEdit;
    quint64 m_logbookAsk = 0;  // the newest read of the logbook's values wins
    quint64 m_lotwDateAsk = 0;  // the same for the own call's LoTW date
    platform::LocationRequest *m_location = nullptr;
    QPointer<QLineEdit> m_rejectedField;
    QHash<QLineEdit *, QString> m_refused;  // fields whose typed value was refused, with the reason
    bool m_rejecting = false;
    bool m_loading = false;
    bool m_closed = false;
    QWidget *m_radioPageHolders[3] = {};
};

} // namespace tvk::prefs
