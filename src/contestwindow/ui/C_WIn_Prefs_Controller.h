#pragma once
// The contest preferences: a tabbed sheet on the contest window over the
// program-wide contest settings, the saved memory banks and the open contest
// log's Club Log and LoTW accounts. Check boxes, pop-ups and steppers write
// their key at once, text fields when they end editing, and the rest at Save,
// which is the only way the sheet closes. The contest window makes a fresh
// sheet for every opening and reads a few controls and flags when it ends.
//
// Controls that carry a number in the settings' key names are found by that
// number (`viewWithTag`): memories 201-208 and 301-308, colour wells 401-404
// and 430-437 with sample labels 411-414, voice pop-ups 501-508 with test
// buttons 521-528, QTC texts and pop-ups 601-696.
//
// The voice-keyer tab holds two sound cards: the radio's (device and three
// volumes, which the voice keyer plays with) and the one the operator
// listens to a recording on. They are made 0.3 s after loading; a stored
// device that is absent today brings an alert and stays stored.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "contest/framework/Contests.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace tvk::audio {
class AFOutputSoundcard;
class AudioBackend;
class VoiceMemoryCards;
}

namespace tvk::logbook {
class LogModel;
}

namespace tvk::platform {
class LocationRequest;
struct LocationFix;
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;

class C_WIn_Prefs_Controller : public QDialog {
    Q_OBJECT
public:
    // `defaults` must outlive the sheet; `myLog` is the open contest log (may be null).
    C_WIn_Prefs_Controller(platform::UserDefaults &defaults, std::shared_ptr<C_LogModel> myLog,
                           QWidget *parent = nullptr);
    ~C_WIn_Prefs_Controller() override;

    // Set-up and loading of the settings; the hooks below are set before.
    void windowDidLoad();

    // ---- hooks the tests replace
    std::function<void()> beep;
    // A critical alert as a sheet on this window.
    std::function<void(const Alert &alert)> showAlert;
    // "Only few contests are supported yet": true for "Show site".
    std::function<bool()> askScoreBoardNotice;
    std::function<void(const QUrl &url)> openUrl;
    // "Enter a memory name:" with "Okay" and "Cancel"; nothing for "Cancel".
    std::function<std::optional<QString>(const QString &currentName)> askBankName;
    // The logbook's Club Log and LoTW settings (copied, never edited here),
    // read on a job through its own logbook object.
    std::function<QVariantMap(logbook::LogModel &)> logbookClublogPrefs;
    std::function<QVariantMap(logbook::LogModel &)> logbookLotwPrefs;
    std::function<bool()> cheatDbExists;
    // The folder of TQSL's station list.
    std::function<QString()> tqslFolder;
    // The entity prefixes of the country database, in its order, deleted ones left out.
    std::function<QStringList()> entityPrefixes;
    // The sound server the two cards use (empty: the program's).
    std::shared_ptr<audio::AudioBackend> audioBackend;

    // ---- what the contest window reads and sets
    std::shared_ptr<C_LogModel> myLog;
    QLineEdit *textMyLocator = nullptr;
    QLineEdit *textNumberToSend = nullptr;
    QLabel *labelNumberToSend = nullptr;
    QGroupBox *boxDupeCheck = nullptr;
    QComboBox *popGeneralDupeCheckMode = nullptr;
    QTabWidget *tabAll = nullptr;
    QCheckBox *checkAudioSwitchPtt = nullptr;
    QCheckBox *checkUseCheatDb = nullptr;
    bool colorsChanged = false;
    bool udpHasChanged = false;
    bool skimmerHasChanged = false;

    // ---- actions (public: the contest window and the tests drive them)
    void popGeneralDupeCheck();
    void checkUseCheatDbChanged();
    void checkNullChanged();
    void checkLeadNullChanged();
    void popRttyInterfaceChanged();
    void checkWsjtColorizeCallChanged();
    void checkSbCabrilloUploadChanged();
    void buttomGetLocationPushed();
    // Copy the logbook's account into the sheet once it is read.
    void loadClublogFromLog();
    void loadLotwFromLog();
    // Bank save and load: `item` is the pop-up's item (0 is its title).
    void popSaveSetChanged(int kind, int item);
    void popLoadSetChanged(int kind, int item);
    void fieldEndedEditing(QLineEdit *field);
    // False when the own locator is refused (the sheet stays open).
    bool buttonSavePushed();
    // Makes both sound cards and selects the stored devices (0.3 s after loading).
    void audioStart();
    // Test playback on the listening card: voice memory buttons 521-528,
    // phone QTC buttons 1-7; the stop button.
    void pushAudioTestPushed(int tag);
    void buttonQtcInAudioTestPushed(int n);
    void pushAudioCancelPlayPushed();
    bool audioOutIsActive() const;
    audio::AFOutputSoundcard *soundcardForRadio() const;
    audio::AFOutputSoundcard *soundcardForTest() const;
    bool soundcardHasChanged() const { return m_soundcardHasChanged; }

    QWidget *viewWithTag(int tag) const;
    QColor wellColour(int tag) const;
    void setWellColour(int tag, const QColor &colour);

    // ---- more controls (tests look at them)
    QDateTimeEdit *datePickerDupeCheck = nullptr;
    QLineEdit *textGeneralDupeMinutes = nullptr;
    QLabel *labelGeneralDupeMinutes = nullptr;
    QCheckBox *checkCutZero = nullptr, *checkNull = nullptr, *checkLeadNull = nullptr, *checkEins = nullptr,
              *checkNeun = nullptr, *checkRstNeun = nullptr;
    QSpinBox *stepperAutoCq = nullptr, *stepperAutoCqPhone = nullptr;
    QLabel *labelAutoCq = nullptr, *labelAutoCqPhone = nullptr;
    QLineEdit *textStartExchangeKey = nullptr, *textRttyStartExchangeKey = nullptr;
    QComboBox *popRttyInterface = nullptr, *popRttyRxInterface = nullptr, *popRttyFont = nullptr;
    QLineEdit *textSdcHost = nullptr, *textSdcPort = nullptr;
    QLabel *labelRttyRx = nullptr, *labelSdcHost = nullptr, *labelSdcPort = nullptr;
    QCheckBox *checkUseTrxVoicePlayer = nullptr, *checkColorsSystem = nullptr;
    QLabel *labelRecordingsFolder = nullptr;
    QComboBox *popAudioRadioDevice = nullptr, *popAudioTestDevice = nullptr;
    std::array<QSlider *, 3> sliderAudioRadio{}, sliderAudioTest{};
    QPushButton *pushAudioCancelPlay = nullptr;
    QPushButton *qtcAudioTestButtons[7] = {};
    QTableWidget *tableSpotColours = nullptr;
    // save and load pop-ups of the CW, RTTY and voice banks (kind 0, 1, 2)
    QComboBox *popSaveSet[3] = {}, *popLoadSet[3] = {};
    QLineEdit *textClublogUser = nullptr, *textClublogPassword = nullptr, *textClublogCall = nullptr;
    QCheckBox *checkClublogRealTime = nullptr;
    QComboBox *popLotwLocation = nullptr;
    QLineEdit *textLotwSigningPassword = nullptr;
    QPushButton *buttonGetLocation = nullptr;
    QLabel *labelLocation = nullptr;
    QCheckBox *checkUdpEnable[5] = {};
    QLineEdit *textUdpHost[5] = {}, *textUdpPort[5] = {};
    QCheckBox *checkUdpTavrik = nullptr;
    QCheckBox *checkWsjtSaveQso = nullptr, *checkWsjtCheckCall = nullptr, *checkWsjtColorizeCall = nullptr,
              *checkWsjtFillDx = nullptr;
    QCheckBox *checkSkimmerUse = nullptr;
    QLineEdit *textSkimmerHost = nullptr, *textSkimmerPort = nullptr;
    QComboBox *popSkimmerChannel = nullptr;
    QLineEdit *textSbLocator = nullptr;
    QCheckBox *checkSbCabrilloUpload = nullptr;
    QLineEdit *textSbPassword[2] = {};
    QLabel *labelCredentials = nullptr;

    // The SB_ controls by key (texts, pop-ups and check boxes).
    QHash<QString, QWidget *> scoreBoardControls;

protected:
    void done(int result) override;

private:
    void buildTabs();
    QWidget *buildGeneralTab();
    QWidget *buildCwTab();
    QWidget *buildRttyTab();
    QWidget *buildAudioTab();
    QWidget *buildColoursTab();
    QWidget *buildQtcTab();
    QWidget *buildNetworkTab();
    QWidget *buildScoreBoardTab();
    QWidget *buildBankRow(int kind);
    QWidget *buildMacroButtons(const QStringList &placeholders);
    QLineEdit *taggedField(int tag);
    QComboBox *taggedRecordingPop(int tag);
    void fillRecordingPops();
    QString recordingsFolder() const;
    bool playRecordingOf(QComboBox *pop);
    void fillBankPops();
    void fillLotwLocations();
    void selectLotwLocation(const QString &location);
    void loadSettings();
    void loadScoreBoards();
    void saveScoreBoards();
    void wellChanged(int tag);
    void refreshSpotTable();
    void setLocatorOrange(QLineEdit *field, bool orange);
    void locationUpdated(const platform::LocationFix &fix);
    void insertPlaceholder(const QString &text);
    void stepperChanged(QSpinBox *stepper, QLabel *label, const QString &key);
    void readLogbookPrefs(const std::function<QVariantMap(logbook::LogModel &)> &read,
                          void (C_WIn_Prefs_Controller::*take)(const QVariantMap &));
    void takeClublogFromLog(const QVariantMap &logbook);
    void takeLotwFromLog(const QVariantMap &logbook);
    void zeroRuleChanged(QCheckBox *changed, const QString &key, QCheckBox *other, const QString &otherKey);
    QStringList bankTexts(int kind) const;

    platform::UserDefaults &m_defaults;
    QHash<int, QWidget *> m_tagged;
    QVariantMap m_clublog, m_lotw;
    QLineEdit *m_lastTextField = nullptr;
    platform::LocationRequest *m_locationManager = nullptr;
    bool m_loading = false;
    bool m_cheatDbWngShown = false;
    bool m_clublogHasChanged = false, m_lotwChanged = false, m_rttyHasChanged = false, m_audioHasChanged = false,
         m_qtcCwMacroHasChanged = false, m_qtcPhoneMacroHasChanged = false, m_qtcRttyMacroHasChanged = false,
         m_wsjtHasChanged = false, m_soundcardHasChanged = false;
    QTimer *m_timerAudioStart = nullptr;
    std::unique_ptr<audio::VoiceMemoryCards> m_cards;

public:
    // Change flags the tests read.
    bool clublogHasChanged() const { return m_clublogHasChanged; }
    bool lotwChanged() const { return m_lotwChanged; }
    bool rttyHasChanged() const { return m_rttyHasChanged; }
};

} // namespace tvk::contest
