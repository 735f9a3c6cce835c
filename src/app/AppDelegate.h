#pragma once
// The program's registry: start-up and shutdown in order, the windows and
// services every other part reaches through it.
//
// Windows and services of other parts of the program are slots here: a part
// that exists registers the factory of its window (registerWindow) or
// service (services()); until then the slot stays empty, nothing is built and
// the menu items leading to it are disabled.
//
// Registry windows may offer these invocable methods, called by name:
//   tryOpenFile(QString) -> bool      (contest window: open a contest log)
//   postQsosToMapSince(QDateTime)     (logging and contest windows)
//   layoutWsjt(), layoutSkimmer(), layoutMyQsos(), deInit()   (activity maps)
//   getAllSpots() -> QVariantList, fillSpotArray(QVariantList), setMyIndex(int)  (band maps)
//   restartWindow()                   (sun-activity window)
//   setup()                           (CW keyer window)
//   postStatusMessage(QString)        (network window)
// A window posts "WindowClosed" with itself as object when it closes.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "app/MenuValidation.h"
#include "app/Services.h"
#include "app/SettingBanks.h"
#include "app/StartupChecks.h"
#include "app/UserNotifications.h"
#include "logbook/SatelliteInfo.h"

class QWidget;

namespace tvk::app {

class MainWindow;
struct LogbookCheck;

enum class WindowLifetime { Kept, Released, ActivityMap };

struct WindowSlotInfo {
    QString property;    // registry property ("winDXclusterController")
    QString className;   // controller class
    QString windowFile;  // window file it is made from
    QString action;      // menu action that opens it (empty: none)
    WindowLifetime lifetime;
    QString reopenKey;   // user default that reopens it at start-up (empty: none)
};

// The registry's window table, in the order of its properties.
const QList<WindowSlotInfo> &windowSlots();

class AppDelegate : public QObject {
    Q_OBJECT
public:
    using WindowFactory = std::function<QWidget *()>;
    using IndexedWindowFactory = std::function<QWidget *(int index)>;

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shared();

    // ---- start-up and termination
    bool applicationWillFinishLaunching();
    void applicationWillTerminate();
    // Both radios unkeyed at once, their links kept (a session that ends).
    void unkeyRadios();

    // ---- documents
    bool openFile(const QString &path);
    void openURLs(const QList<QUrl> &urls);
    // Files and URLs from the command line or from a second start.
    void openDocuments(const QStringList &arguments, const QString &workingDir);
    QString fileToOpen() const { return m_fileToOpen; }
    void setFileToOpen(const QString &path) { m_fileToOpen = path; }
    // The check of fileToOpen, started when it was handed over (null when none was).
    std::shared_ptr<LogbookCheck> takeFileCheck() { return std::move(m_fileCheck); }
    void menuLogNew();
    // A new logbook at path from the template; on success it becomes the one in use.
    bool createNewLogbook(const QString &path);

    // ---- registry: windows
    void registerWindow(const QString &property, WindowFactory factory);
    bool hasWindowFactory(const QString &property) const;
    QWidget *window(const QString &property) const;
    // Creates the window on first use and shows it; null when its part is missing.
    QWidget *openWindow(const QString &property);
    void windowClosed(QObject *controller);
    void reOpenWindows();
    void openTerminal();
    // Opens the network window when it is missing; a window opened here is
    // given the line (a status line posted before it listened).
    void postMsgInWinNet(const QString &line = {});
    // The DX spot window; callable from any thread (hops to the main thread and waits).
    void showDxSpoWindow();
    void postStatusMessage(const QString &line);
    void setAddBandMapFactory(IndexedWindowFactory f) { m_addBandMapFactory = std::move(f); }
    void setAudioRouterFactory(WindowFactory f) { m_audioRouterFactory = std::move(f); }
    const QList<QPointer<QWidget>> &winAddBandMapCtrlerArray() const { return m_addBandMaps; }
    const QList<QPointer<QWidget>> &winAudioRouterCtrlerArray() const { return m_audioRouters; }
    QList<QPointer<QWidget>> &winEqslImagesCtrlerArray() { return m_eqslImages; }
    // How many card requests wait (the cancel item counts them down).
    void setEqslImagesQueued(std::function<int()> count) { m_eqslImagesQueued = std::move(count); }
    MainWindow *mainWindow() const;

    // ---- registry: services
    ServiceFactories &services() { return m_factories; }
    TrxController *trxCtrler() const { return m_trx.get(); }
    TrxController *trxCtrler_2() const { return m_trx2.get(); }
    MicroHamDevice *microHAM() const { return m_microHam.get(); }
    void setMicroHAM(std::unique_ptr<MicroHamDevice> device) { m_microHam = std::move(device); }
    CwKeyer *cwInterface() const { return m_cw.get(); }
    FldigiLink *myFldigi() const { return m_fldigi.get(); }
    CommanderServer *dxLabServer() const { return m_dxLabServer.get(); }
    QObject *myUdpListener() const { return m_udpListener.get(); }
    QObject *myUdp() const { return m_udp.get(); }
    QObject *clublog() const { return m_clublog.get(); }
    VoicePlayer *voicePlayer() const { return m_voicePlayer.get(); }
    void setVoicePlayer(std::unique_ptr<VoicePlayer> p) { m_voicePlayer = std::move(p); }
    qint64 playingSoundfileIdx() const { return m_playingSoundfileIdx; }

    void startTrx();
    void startTrx_2();
    void startCW();
    // Makes or drops the fldigi link by its uses; `contestWindowAsks`: the
    // contest window's RTTY route wants it (the window may not be registered yet).
    void startFldigi(bool contestWindowAsks = false);
    void restartDxLabServer();
    void terminateMicroHamIfPossible();
    void abortAllTransmissions();

    // ---- satellites
    QList<logbook::SatelliteInfo> &arraySatellites() { return m_satellites; }
    void initSatellites();

    // ---- menus
    // States of the menu items other parts read ("menuTrxXvtr_1" ...).
    bool menuState(const QString &item) const { return m_menuStates.value(item); }
    void setMenuState(const QString &item, bool on);
    MenuVerdict validateMenuItem(const QString &action, quint64 tag) const;
    bool featureExists(const QString &action) const;
    void performMenuAction(const QString &action, quint64 tag);
    // Downloads and other actions of parts built elsewhere register here.
    void registerAction(const QString &action, std::function<void(quint64 tag)> handler);
    // The contest window's multi-station switch for menu validation (see MenuContext).
    void setContestMultiStationState(std::function<int()> state) { m_contestMultiStation = std::move(state); }
    // Whether the download of the complete eQSL member list runs (its item is disabled meanwhile).
    void setAllEqslUsersDownloadRunning(std::function<bool()> running) { m_allEqslDownloadRunning = std::move(running); }

    // ---- setting banks; the bank number is the menu item's tag
    void saveTrxCfg(quint64 bank);
    void loadTrxCfg(quint64 bank);
    void saveTrxCfg_2(quint64 bank);
    void loadTrxCfg_2(quint64 bank);
    void saveCwCfg(quint64 bank);
    void loadCwCfg(quint64 bank);
    void saveRttyCfg(quint64 bank);
    void loadRttyCfg(quint64 bank);
    void savePhoneCfg(quint64 bank);
    void loadPhoneCfg(quint64 bank);

    // ---- user notifications
    void setUserNotifier(std::unique_ptr<UserNotifier> n) { m_notifier = std::move(n); }
    void deliverUserNotification(const QString &title, const QString &body);

    // ---- hooks the tests replace
    SettingBanks::NamePrompt namePrompt;
    std::function<void(CountryDataAlert)> showAlert;                     // default: a window-modal alert
    std::function<QString()> lastCountryDataUpdate;                     // default: the importer's text
    std::function<bool(const QString &path)> launchApplication;         // default: a detached process
    std::function<void(const QString &title, const QString &text)> warning;  // default: a warning alert
    std::function<void(const QString &title, const QString &text)> critical;  // default: a critical alert
    std::function<void(std::function<void(const QString &path)>)> askNewLogbookPath;  // default: a save dialog
    std::function<QString()> logWindowModeText;                          // mode field of the logging window

    // Delays of the scheduled actions in ms (alert, activation, auto-start).
    int alertDelayMs = 3000, makeActiveDelayMs = 2000, startAppsDelayMs = 1000, terminalDelayMs = 500;

    void makeActive();
    void startApps();
    void showCountryDataAlert(CountryDataAlert alert);

private:
    struct Slot {
        WindowSlotInfo info;
        WindowFactory factory;
        QPointer<QWidget> held;
        bool making = false;  // its factory runs (and may wait in a nested event loop)
    };
    Slot *slot(const QString &property);
    const Slot *slot(const QString &property) const;
    void release(Slot &s);
    void openActivityMap(const QString &property, const char *layout);
    void menuWindowNewBandmap();
    void menuAudioNewRouter();
    void menuCwMemory(quint64 tag);
    void toggleCat(int radio);
    void toggleMenu(const QString &item, const QString &key, bool storeInverse = false);
    void xFerTrxData(const QString &item);
    void installMenuActions();
    void observe();
    bool eventFilter(QObject *watched, QEvent *event) override;
    MenuContext menuContext() const;
    void saveBank(BankKind kind, quint64 bank);
    void reportCutImports();
    void countryDataAgeCheck();
    void countryDataAgeAlert();

    qint64 m_playingSoundfileIdx = -1;
    std::unique_ptr<SettingBanks> m_banks;
    QPointer<QObject> m_closeByKeyboard;  // the program-wide keyboard close, on the application
    QPointer<QObject> m_plainText;        // the program-wide plain-text labels and alerts, on the application
    QPointer<MainWindow> m_mainWindow;
    QList<Slot> m_slots;
    QList<QPointer<QWidget>> m_addBandMaps, m_audioRouters, m_eqslImages;
    std::function<int()> m_eqslImagesQueued;
    IndexedWindowFactory m_addBandMapFactory;
    WindowFactory m_audioRouterFactory;
    ServiceFactories m_factories;
    std::unique_ptr<TrxController> m_trx, m_trx2;
    std::unique_ptr<MicroHamDevice> m_microHam;
    std::unique_ptr<CwKeyer> m_cw;
    std::unique_ptr<FldigiLink> m_fldigi;
    std::unique_ptr<CommanderServer> m_dxLabServer;
    std::unique_ptr<QObject> m_udpListener, m_udp, m_clublog;
    std::unique_ptr<VoicePlayer> m_voicePlayer;
    std::unique_ptr<UserNotifier> m_notifier;
    QList<logbook::SatelliteInfo> m_satellites;
    QHash<QString, bool> m_menuStates;
    QHash<QString, std::function<void(quint64)>> m_actions;
    QHash<QString, std::function<void(quint64)>> m_registeredActions;
    std::function<int()> m_contestMultiStation;
    std::function<bool()> m_allEqslDownloadRunning;
    QString m_fileToOpen;
    std::shared_ptr<LogbookCheck> m_fileCheck;
    bool m_questionComing = false;  // a question opens at the end of this start-up step
    bool m_ignoreTrxChanged = false;
    bool m_ignoreTrx2Changed = false;
};

} // namespace tvk::app
