#pragma once
// The preferences window's state without its widgets: the working copies of
// the deferred settings, their change flags, the handlers that write at once,
// and Save, which writes every flagged group and posts its notification in a
// fixed order. The stores come in from outside (settings, logbook, credential
// store, notification centre, the program's satellite list), so tests drive
// it directly. One working set lives as long as one opening of the window.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "cluster/ClusterAddress.h"
#include "logbook/LogbookServices.h"
#include "logbook/SatelliteInfo.h"
#include "prefs/PrefsFiles.h"
#include "prefs/PrefsLogbook.h"
#include "reference/CountryClass.h"

namespace tvk::platform {
class CredentialStore;
class NotificationCenter;
class UserDefaults;
struct LocationFix;
} // namespace tvk::platform

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::prefs {

// The change flags, in the order of the window's table.
enum class PrefsFlag {
    exCallsChanged,
    qrgsChanged,
    modesChanged,
    satelliteHasChanged,
    lotwChanged,
    dxClusterChangedForTerminal,
    dxClusterChangedForMyFucs,
    voiceHasChanged,
    dxccChanged,
    clublogHasChanged,
    fldigiHasChanged,
    trxHasChanged,
    trxAuxDataChanged,
    trxHasChanged_2,
    trxAuxDataChanged_2,
    cwHasChanged,
    cw2HasChanged,
    audioHasChanged,
    soundcardHasChanged,
    udpHasChanged,
};
inline constexpr int kPrefsFlagCount = int(PrefsFlag::udpHasChanged) + 1;
QString prefsFlagName(PrefsFlag flag);

// An alert the window shows (message, informative text).
struct PrefsAlert {
    QString message;
    QString informative;
};

struct SaveOutcome {
    bool closeWindow = true;  // false when a group could not be written
    QList<PrefsAlert> alerts;
    // A field whose value refused the whole Save (nothing was written); its key.
    QString refusedField;
};

// Where the working set reads and writes.
struct PrefsEnvironment {
    platform::UserDefaults *defaults = nullptr;
    platform::CredentialStore *credentials = nullptr;
    platform::NotificationCenter *center = nullptr;
    std::shared_ptr<PrefsLogbook> logbook;
    // The program's live satellite list (edited in place, as the logging window reads it).
    QList<logbook::SatelliteInfo> *satellites = nullptr;
    QString appFolder;  // exception file, mode list, call-history database
    // Replaceable for tests: how files and archives are written.
    FileWriter writeFile;
    std::function<QByteArray(const std::vector<const platform::Archivable *> &, QString *)> archiveList;
    // The resolver the exception page uses for entity prefixes (made when missing).
    std::shared_ptr<reference::DXCCModel> resolver;
};

// Groups of pages built elsewhere; their Save steps come in as hooks and
// run in their places of the order.
struct LaterPageSteps {
    std::function<void()> storeBluetoothDevice_1;  // fldigi/radio 1 step, before its notifications
    std::function<void()> storeBluetoothDevice_2;
    std::function<void()> saveCW;  // writes the keyer settings (only called when its flag is set)
    std::function<void()> writeAudio;
    std::function<void()> writeOutputLevels;
    std::function<void()> storeSoundCards;  // every Save
    std::function<void()> stopBluetoothScan;
};

// The fifteen host and port fields of the program-link page in the order Save writes them.
const QStringList &udpFieldKeys();
bool isUdpPortKey(const QString &key);

class PrefsWorkingSet {
public:
    explicit PrefsWorkingSet(PrefsEnvironment env);
    ~PrefsWorkingSet();

    // Loads every working copy from the stores and clears all flags.
    void setup();
    // Save: the protocol's steps in order. `tabIndex` is the page shown.
    SaveOutcome save(int tabIndex);

    bool flag(PrefsFlag f) const { return m_flags[size_t(f)]; }
    void setFlag(PrefsFlag f) { m_flags[size_t(f)] = true; }
    void clearFlag(PrefsFlag f) { m_flags[size_t(f)] = false; }
    bool anyFlag() const;
    LaterPageSteps &laterPages() { return m_later; }
    PrefsEnvironment &environment() { return m_env; }
    platform::UserDefaults &defaults() const { return *m_env.defaults; }

    // ================= station and general =================
    QString myCall, myLocator, myName;
    QList<logbook::FormerCallsign> exCallSignsArray;
    QStringList appsForAutostart;
    QString userFieldName[4];
    qint64 userFieldAdifIdx[4] = {0, 0, 0, 0};
    bool userFieldRemember[4] = {false, false, false, false};
    // The station data belong to the logbook: with none open there is nowhere to keep them.
    bool stationHasLogbook() const;
    // Everything the window keeps of the logbook opened since it was set up:
    // station, former calls, user fields and the service accounts. Edits made
    // for the logbook before are dropped, so that Save never writes them
    // into the new one.
    void reloadLogbookSettings();
    // The same from values read elsewhere (on a job).
    void takeLogbookValues(const PrefsLogbookValues &values);
    // A read of the logbook now would wait: set-up leaves its values out
    // until takeLogbookValues brings them, and Save writes none of them.
    bool logbookValuesPending() const { return m_logbookPending; }
    void awaitLogbookValues();
    // The own calls whose last LoTW confirmation the values bring.
    QStringList lotwCallsWanted() const { return tqslData.calls; }
    // The last LoTW confirmation of an own call: the one read with the
    // values, else read now; nothing while a read would wait, and the call
    // is kept for takeLotwCallToRead.
    std::optional<QString> lastLotwQslNow(const QString &call);
    // The own call whose date could not be read at once, once (empty: none).
    QString takeLotwCallToRead() { return std::exchange(m_lotwCallToRead, QString()); }
    // A date read later for an own call: kept unless one was set meanwhile;
    // answers the text the picker is to show while the combo box names the
    // call (empty: leave it).
    QString lastLotwQslRead(const QString &call, const QString &date);
    // Why a value the logbook keeps cannot be written now: another program
    // holds the file (a write would wait for it). Empty when it can.
    QString logbookHeldReason() const;
    // Own call: written and announced only when it differs from the loaded one.
    bool endEditMyCall(const QString &text);
    // The own locator, upper case; the reason when it is no locator (empty is taken).
    QString endEditMyLocator(const QString &text);
    void endEditMyName(const QString &text);
    void setFormerCalls(const QList<logbook::FormerCallsign> &calls);
    // A user-defaults index or switch written at once, with its notification (empty: none).
    void writeNow(const QString &key, const QVariant &value, const QString &notification = QString());
    void setDateStyleIdx(int index);
    void endEditUserFieldName(int n, const QString &text);
    // The user fields' kinds, Remember switches and presets and an own call's
    // last LoTW confirmation are written at once. One that meets another
    // program's hold (or fails) is kept, the newest of each, and written by
    // the next of these or by Save once the file is free; the alert to show
    // comes once until what was kept is written.
    std::optional<PrefsAlert> setUserFieldAdifIdx(int n, int index);
    std::optional<PrefsAlert> setUserFieldRemember(int n, bool on);
    // Presets: the logbook's, else the older user-defaults texts.
    QString userPresetsText(int n);
    std::optional<PrefsAlert> confirmUserPresets(const QStringList &texts);
    // Logbook writes kept for later.
    bool logbookWritesWaiting() const { return !m_logbookWrites.isEmpty(); }
    void addAutostartApps(const QStringList &paths);
    void deleteAutostartRows(const QList<int> &rows);
    // Previous-QSO switches by tag (1201..1207, 1209..1212); false for a tag that has none.
    static QString prevQsoInfoKey(int tag);
    bool setPrevQsoInfo(int tag, bool on);
    // A position fix: the 8-character locator, stored and announced.
    QString takeLocationFix(const platform::LocationFix &fix);

    // ================= band plan, modes, satellites, exceptions =================
    QVector<qint64> qrgs;  // 51 entries, 1..50 used
    // The reason when refused (the field keeps editing); empty when taken.
    QString endEditQrg(int tag, const QString &text);
    QList<QStringList> opModesWithSubmodes;
    QVariantMap modesSelected;
    QString modesFilePath;
    void setModeSelected(const QString &mode, int state);
    QList<logbook::SatelliteInfo> &satellites();
    int addSatellite(int beforeRow);  // answers the new row
    void deleteSatellites(QList<int> rows);
    void setSatelliteField(int row, const QString &column, const QVariant &value);
    void sortSatellites(const QString &column, bool ascending);
    QList<reference::CallException> callsignExceptionArray;
    QList<reference::CountryClass> dxccChoices;  // "##", "??", then the entities by prefix
    // Adds an exception; the reason when refused.
    QString addException(const QString &call, const QDate &start, const QDate &end, const QString &prefix);
    void deleteExceptions(QList<int> rows);
    QString setExceptionField(int row, const QString &column, const QVariant &value);
    void sortExceptions(const QString &column, bool ascending);
    // Export of chosen rows and import of an export file; an alert when they fail.
    std::optional<PrefsAlert> exportExceptions(const QList<int> &rows, const QString &path);
    std::optional<PrefsAlert> importExceptions(const QString &path);
    void setCheckForInvalidOperations(bool on);

    // ================= QSL services and callbooks =================
    QVariantMap lotwPrefs, eQslPrefs, clublogPrefs;
    QString eqslComment;
    TqslStationData tqslData;  // what the last reading of "station_data" found
    std::optional<PrefsAlert> tqslSetupAlert;  // the station data could not be read at set-up
    // Reads the station data again; an alert when the file is malformed.
    std::optional<PrefsAlert> loadTqslData();
    QString tqslFolder() const;   // chosen, else ~/.tqsl when present
    // The folder shown and offered first by the chooser: the path chosen
    // ("LotwTqslFolderPath"), else the folder above.
    QString tqslFolderPath() const;
    QString tqslProgram() const;  // chosen, else /usr/bin/tqsl when present
    // The label text of a stored path: "Nil" below six characters.
    static QString pathLabel(const QString &path);
    void setLotwEntry(const QString &key, const QVariant &value);
    void setEqslEntry(const QString &key, const QVariant &value);
    void setEqslComment(const QString &text);
    void setClublogEntry(const QString &key, const QVariant &value);
    // The own-call combo box: index 0 "All callsigns". Answers the date text
    // the picker is to show (empty: leave it).
    QString lotwMyCallChanged(int index, const QString &text);
    std::optional<PrefsAlert> lotwLastQslChanged(const QDateTime &date, int comboIndex, const QString &comboText);
    void eqslLastQslChanged(const QDateTime &date);
    // A download's newer date, already stored by the download: taken into the
    // account so that Save keeps it. Nothing is stored, no flag is set.
    void lotwLastQslDownloaded(const QDateTime &date);
    void eqslLastQslDownloaded(const QDateTime &date);
    void setTqslProgram(const QString &path);
    std::optional<PrefsAlert> setTqslFolder(const QString &path);
    void setEqslFolder(const QString &path);
    // Callbook logins: user names in the settings, passwords in the credential store.
    static const QStringList &callbookUserKeys();
    static const QStringList &callbookPasswordKeys();
    QString callbookPassword(const QString &key);
    std::optional<PrefsAlert> setCallbookPassword(const QString &key, const QString &secret);
    static QString defaultHamQslUrl();
    static QColor defaultHamQslColor();
    void setHamQslColor(const QColor &color);
    QColor hamQslColor() const;

    // ================= DX cluster, filters, alarms, voice =================
    QList<cluster::ClusterAddress> clusterAddresses;
    QStringList callsignsToAnnounce;
    std::array<bool, 7> allowSpotterIsFrom{};
    std::array<bool, 7> allowDxIsFrom{};
    std::array<bool, 14> allowDxIsOnBand{};
    std::array<bool, 3> allowDxIsInMode{};
    std::array<int, 18> alarms{};  // tags 510..527: 1 on, -1 mixed, 0 off
    QString dxVoice;  // empty: no voice chosen
    double dxVoiceSpeed = 180, dxVoiceVolume = 0.8;
    int dxVoiceRepeatIdx = 0;
    bool cheatDbWngShown = false;
    int addClusterNode(int beforeRow);
    void deleteClusterNodes(QList<int> rows);
    QString setClusterNodeField(int row, const QString &column, const QVariant &value);
    void sortClusterNodes(const QString &column, bool ascending);
    // Filter boxes 401..442 (true when not off) and alarm boxes 510..527.
    bool filterBox(int tag) const;
    void setFilterBox(int tag, bool on);
    // Answers true when the call-history warning is to be shown now.
    bool setAlarm(int tag, int state);
    void spotColoursChanged() { setFlag(PrefsFlag::dxClusterChangedForMyFucs); }
    int addWatchedCall(int beforeRow);
    void setWatchedCall(int row, const QString &call);
    void deleteWatchedCalls(QList<int> rows);
    // Calls another window (the spot list) stored into the watch list since
    // the list was loaded: appended to it and answered.
    QStringList takeStoredWatchedCalls();
    void setVoice(const QString &name);
    void setVoiceSpeed(double wpm);
    void setVoiceVolume(double volume);
    void setVoiceRepeatIdx(int index);
    void endEditLoginCommand(const QString &text);

    // ================= program links =================
    QMap<QString, QString> udpFields;  // the fifteen host and port fields as shown
    void setUdpSwitch(const QString &key, bool on);
    void setUdpTakeOver(const QString &key, int index);  // "UdpSaveQsFromN1mmIdx", "UdpSaveQsFromFlexIdx"
    // The reason when refused (ports: 1..65535 or empty); hosts are trimmed.
    QString endEditUdpField(const QString &key, const QString &text);
    static QString udpPortText(qint64 stored);

    // Several stations: the switch "NetworkServersOnLan", the allowed hosts
    // or subnets "NetworkAllowedHosts" and the station name "LocalStationName",
    // as shown; Save writes them and restarts the servers and listeners.
    bool networkOnLan = false;
    QStringList networkAllowedHosts;
    QString stationName;
    void setNetworkOnLan(bool on);
    // The entries of the list as edited; the texts that are no address or subnet are returned.
    QStringList setNetworkAllowedHosts(const QStringList &entries);
    void setStationName(const QString &name);

private:
    void loadGeneral();
    void loadBandPlan();
    void loadModes();
    void loadExceptions();
    void loadQsl();
    void loadCluster();
    void loadLinks();
    void post(const QString &name, const QVariant &object = QVariant());
    bool writeArchive(const QString &key, const std::vector<const platform::Archivable *> &roots, QString *error);
    PrefsAlert writeFailure(const QString &what, const QString &error) const;
    reference::DXCCModel &resolver();
    void clearFlags();
    void setAccountEntry(QVariantMap &account, const QString &key, const QVariant &value);

    PrefsEnvironment m_env;
    LaterPageSteps m_later;
    std::array<bool, kPrefsFlagCount> m_flags{};
    QSet<QString> m_changedPasswords;  // account password entries typed since set-up
    bool m_logbookOpen = false;
    bool m_logbookPending = false;
    QString m_userPresets[4];  // as the logbook keeps them
    QMap<QString, QString> m_lastLotwQsl;
    QString m_lotwCallToRead;
    struct LogbookWrite {
        std::function<bool(PrefsLogbook &)> write;
        bool announce = false;  // the windows hear of it once written
    };
    // By the setting they write; the newest wins.
    QMap<QString, LogbookWrite> m_logbookWrites;
    bool m_logbookWritesSaid = false;
    // A user field's kind or switch, written now or kept while the file is held.
    std::optional<PrefsAlert> writeUserFieldSetting(const QString &key, std::function<bool(PrefsLogbook &)> write);
    void keepLogbookWrite(const QString &key, std::function<bool(PrefsLogbook &)> write, bool announce);
    // Writes what is kept while the file is free; true when nothing is kept
    // any more, else held tells whether another program holds the file.
    bool writeKeptLogbookWrites(bool *held);
    std::optional<PrefsAlert> writeKeptLogbookWritesNow();
    static PrefsAlert keptLogbookWritesAlert(bool held);
    QString lotwDateTaken(const QString &date);
};

} // namespace tvk::prefs
