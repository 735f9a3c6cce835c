/*
 * Connects the registry to the concrete windows, radios, keyers, network links and downloads: it
 * hands the registry factories and action handlers, and fills the shared service tables of the
 * other areas with lambdas that lead back to the registry. installAreaServices prepares what the
 * logbook needs and takes no registry; installAreaWindows does the bulk through the smaller
 * install functions; scriptingHooks opens the contest window and the active radio to scripts. The
 * lambdas mostly look up a window or service at the moment of the call, so they follow windows
 * that open and close. Adapter classes put an engine behind a registry interface, and other hooks
 * reach that engine again by dynamic_cast to the adapter, so an adapter and the casts to it have
 * to change together.
 */
#include "app/AreaWiring.h"

#include "adif/Adif.h"
#include "adif/ui/WinImportAdif_Controller.h"
#include "adif/ui/WinImportTVL_Controller.h"
#include "app/AppDelegate.h"
#include "app/Documents.h"
#include "app/SettingBanks.h"
#include "app/VoiceKeyer.h"
#include "app/downloads/Downloader.h"
#include "app/downloads/LogCreditStore.h"
#include "app/exports/ui/SpecialExportSheet.h"
#include "app/IcomAudioWindowHolder.h"
#include "audio/ui/WinIcomAudio.h"
#include "audio/ui/Win_Audio_File_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Ring_Recorder_Controller.h"
#include "audio/ui/Win_Audio_Router_Controller.h"
#include "audio/ui/Win_Media_Controller.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ContestMessages.h"
#include "contestwindow/ContestWindowClock.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "contestwindow/ui/C_WinSelect.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "cluster/ui/WinDX_Controller.h"
#include "cluster/ui/WinAnnDx.h"
#include "cluster/ui/WinAddBandMap_Controller.h"
#include "cluster/ui/WinBandMap_Controller.h"
#include "cluster/ui/WinDxMarathon_Controller.h"
#include "cluster/ui/WinSpotColours.h"
#include "cluster/ui/WinSpot2Sun.h"
#include "cluster/ui/WinSpot2Flex.h"
#include "cluster/ClusterIntake.h"
#include "cluster/SpotList.h"
#include "maps/MapWindowServices.h"
#include "maps/SunTables.h"
#include "maps/ui/GrayLine_Controller.h"
#include "maps/ui/WinCurrentGrayline.h"
#include "maps/ui/WinMap_Controller.h"
#include "maps/ui/WinSunTimes_Controller.h"
#include "maps/ui/WinSun_Controller.h"
#include "maps/ui/Win_Dxcc_Map_Controller.h"
#include "maps/ui/Win_Weather_Controller.h"
#include "network/C_SDC_Modem.h"
#include "network/C_Udp.h"
#include "network/C_UdpListener.h"
#include "network/ContestNetworkTarget.h"
#include "network/DxLabTcpServer.h"
#include "network/Fldigi.h"
#include "network/NetStationClass.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "network/TcpServer.h"
#include "network/Udp.h"
#include "network/UdpListener.h"
#include "network/ui/WinNetWork_Controller.h"
#include "cluster/ClusterSpotResolver.h"
#include "common/DesktopServices.h"
#include "common/MyFunctions.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/SerialPort.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/LocationService.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "services/CallbookUserLists.h"
#include "cluster/ActivityMap.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "services/ClublogLogStuff.h"
#include "services/PaperQsl.h"
#include "services/ui/QslWindowParts.h"
#include "services/ui/WinEqslIn_Controller.h"
#include "services/ui/WinLotwIn_Controller.h"
#include "services/ui/WinQslIn_Controller.h"
#include "services/ui/Win_EqslShowImage_Controller.h"
#include "app/EqslImageQueue.h"
#include "platform/UserDefaults.h"
#include "app/ui/Appearance.h"
#include "app/ui/MainWindow.h"
#include "app/SyncedLogbookMenus.h"
#include "app/ui/WinMain_Controller.h"
#include "app/downloads/UserListDownloads.h"
#include "app/downloads/ui/Win_LoadCheatDb_Controller.h"
#include "logbook/DateTVK.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "logbook/SyncedStore.h"
#include "qsoedit/ui/WinQsoSearch_Conroller.h"
#include "qsoedit/ui/WinSearch_Controller.h"
#include "reference/DXCCModel.h"
#include "awards/ui/AwardWindows.h"
#include "awards/ui/WinDXCC_List_Controller.h"
#include "app/downloads/ui/WinShowClublogDb_Controller.h"
#include "app/downloads/ui/WinShowDxDb_Controller.h"
#include "app/downloads/ui/WinRecalcAllDx_Controller.h"
#include "app/downloads/ui/Win_ImportCredits_Controller.h"
#include "app/RC28Knob.h"
#include "platform/CredentialStore.h"
#include "rig/core/FlexDiscovery.h"
#include "rig/core/PairIcom.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/elecraft/K3Engine.h"
#include "rig/elecraft/ui/WinK3Full_Controller.h"
#include "rig/elecraft/ui/WinK4_Full_Controller.h"
#include "rig/scope/ui/IcomScopeFeeder.h"
#include "rig/scope/ui/K4PanadapterWindows.h"
#include "rig/keyer/MicroHam.h"
#include "rig/keyer/RC28.h"
#include "rig/keyer/ui/WinMicroHam_Controller.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "rig/keyer/CW.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/WinkeyChannel.h"
#include "rig/keyer/ui/WinCWServices.h"
#include "rig/keyer/ui/WinCW_Controller.h"
#include "rig/keyer/ui/WinCwEdit_Controller.h"
#include "common/ui/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QPointer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>
#include <optional>

namespace tvk::app {

namespace {

// The resolver's entity list as the logbook's DX info strings need it.
class DxccEntityDirectory : public logbook::EntityDirectory {
public:
    // The lock covers the first creation of the resolver as well as the reading: without it two
    // first callers could both find the optional empty and build it at the same time. The result
    // is a list of copies, so the caller may keep it after the lock is gone.
    QList<logbook::DxEntity> getAllDXCCs() override
    {
        std::lock_guard g(m_lock);
        QList<logbook::DxEntity> out;
        for (const reference::CountryClass &c : model().getAllDXCCs()) {
            logbook::DxEntity e;
            e.dxcc = c.dxcc;
            e.cntry = c.cntry;
            e.adif = c.adif;
            e.cnt = c.cnt;
            e.deleted = c.deleted;
            e.locator = c.locator;
            e.hdg = c.hdg;
            e.infoString = c.infoString;
            out << e;
        }
        return out;
    }
    // The locator is copied out of the resolved record before the lock is released. Whatever the
    // resolver gives for a prefix it cannot place is passed on unchanged; no check for an unknown
    // prefix is made here.
    QString locatorForPrefix(const QString &prefix) override
    {
        std::lock_guard g(m_lock);
        return model().dxccToCountry(prefix).locator;
    }

private:
    // Made at first use, not when installed: that is before the start's job
    // places the reference files, and on the main thread.
    reference::DXCCModel &model()
    {
        // Call this with m_lock held, as both public methods do: the test and the emplace are two
        // separate steps. The returned reference stays valid for the life of this object, because
        // the optional is filled once and not reset.
        if (!m_model)
            m_model.emplace();
        return *m_model;
    }
    std::mutex m_lock;
    std::optional<reference::DXCCModel> m_model;
};

// Club Log records as the ADIF writer makes them. The writer reads the
// logbook's user-field mapping: it is made with the first record (on the job
// that stores it), not at start, where a logbook another program holds would
// keep the main thread waiting.
class AdifClubLogWriter : public logbook::ClubLogRecordWriter {
public:
    // The lock is held for the whole making of the record, not just for creating the writer, so
    // jobs that store QSOs at the same time take turns here. The first of them also pays for the
    // creation, and the others wait for it.
    QString makeOneClublogRecord(const logbook::QsoClass &qso) override
    {
        std::lock_guard g(m_lock);
        return adif().makeOneClublogRecord(&qso);
    }
    QString makeOneClublogRecordToDelete(const logbook::QsoClass &qso, const QString &myCall) override
    {
        std::lock_guard g(m_lock);
        return adif().makeOneClublogRecordToDelete(&qso, myCall);
    }

private:
    // Made at first use, as the entity list's resolver is (its resolver too
    // places the reference files).
    adif::Adif &adif()
    {
        // The same rule as for the entity list holds: the caller has the lock already, and
        // std::mutex is not recursive, so locking again in here would hang the job.
        if (!m_adif)
            m_adif.emplace();
        return *m_adif;
    }
    std::mutex m_lock;
    std::optional<adif::Adif> m_adif;
};

// Download alerts and progress as the operator sees them.
class DialogDownloadReporter : public downloads::DownloadReporter {
public:
    // Blocks until the operator closes the box, with exec() running its own event loop meanwhile,
    // so timers and other events are still handled during the alert. Each style other than Warning
    // is shown as information. Without an active window the parent is null and the box stands on
    // its own.
    void showAlert(const downloads::Alert &alert) override
    {
        QMessageBox box(alert.style == downloads::Alert::Style::Warning ? QMessageBox::Warning
                                                                         : QMessageBox::Information,
                        QStringLiteral("Tavrikon"), alert.message, QMessageBox::Ok, QApplication::activeWindow());
        box.setInformativeText(alert.informative);
        box.exec();
    }
};

// Hands the country-file import's reports to the logging window while it exists.
class CountryImportToLoggingWindow : public reference::ClublogDelegate {
public:
    void clublogStatus(const QString &text) override
    {
        if (window)
            window->clublogStatus(text);
    }
    // The window is caught in a guarded pointer and tested again inside the lambda, because it may
    // have been closed between the report and its turn on the main thread. The text is captured by
    // value for the same reason: the caller's string may be gone by then.
    void clublogError(const QString &text) override
    {
        platform::runOnMain([w = window, text] {
            if (w)
                w->clublogError(text);
        });
    }
    // Set by the menu actions that start a country import, just before the download begins. The
    // pointer turns null when the window is destroyed, and reports that come later are dropped
    // instead of reaching a dead window.
    QPointer<WinMain_Controller> window;
};

QWidget *parentWindow() { return QApplication::activeWindow(); }

// Each call makes a new model object, so callers do not share one. The shared pointer lets lambdas
// and credit stores keep their model beyond the function that opened it.
std::shared_ptr<logbook::LogModel> openLog() { return std::make_shared<logbook::LogModel>(); }

QVector<logbook::DxccListEntry> toListEntries(const QList<logbook::DxEntity> &entities)
{
    QVector<logbook::DxccListEntry> out;
    out.reserve(entities.size());
    // The entry is filled by position, with the count before the ADIF number, while
    // DxccEntityDirectory above assigns the same fields by name and in another order. A member
    // moved in DxccListEntry would change what lands where, possibly without a compile error, so
    // this line has to follow that struct.
    for (const auto &e : entities)
        out.push_back({e.dxcc, e.cntry, e.cnt, e.adif, e.deleted, e.infoString});
    return out;
}

// Null while the main window does not exist yet or is gone already, so callers have to test the
// result. It is asked for at each use instead of being stored, since the registry outlives the
// window.
WinMain_Controller *loggingWindow(AppDelegate &d)
{
    return d.mainWindow() ? d.mainWindow()->controller() : nullptr;
}

// Modal windows of the logging window: open, and reload the table when done.
template <class Dialog>
void openLogDialog(AppDelegate &d, Dialog *dialog)
{
    // The dialog deletes itself when it closes, so callers hand over a plain new object and keep
    // no pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished is sent for accepted and cancelled dialogs alike, so the table is reloaded in both
    // cases; an import stopped halfway may have stored records too. The logging window is the
    // context object of the connection: if it is destroyed first, Qt drops the connection and the
    // lambda cannot touch it.
    if (WinMain_Controller *w = loggingWindow(d))
        QObject::connect(dialog, &QDialog::finished, w, [w] { w->loadLogData(); });
    // open() returns at once and leaves the dialog window-modal, unlike exec(). Code after a call
    // of openLogDialog therefore runs before the operator has done anything in the dialog.
    dialog->open();
}

// Imports write the logbook in the background, as the cluster window does:
// a warning only, the import goes on.
void warnAboutClusterWindow(AppDelegate &d)
{
    // A window that exists in the registry counts as a possible connection; whether it is really
    // connected is not asked. The function returns after the box is closed, so the import dialog
    // built by the caller comes up behind no other question.
    if (!d.window(QStringLiteral("winDXclusterController")))
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"),
                    QObject::tr("Please disconnect from dx cluster first and close the window!"), QMessageBox::Ok,
                    d.mainWindow());
    box.setInformativeText(QObject::tr("Possible database conflict during background operation"));
    box.exec();
}

// A radio's controller as the registry and the scripting service see it.
class RadioControllerAdapter : public TrxController, public scripting::ScriptableRadio {
public:
    // The audio window is told the number after the controller has it, so that both follow the
    // same radio. The registry holds two of these adapters, and the number is what tells them
    // apart.
    void setTrxNumber(int number) override
    {
        m_master.setTrxNumber(number);
        m_audioWindow.follow(number);
    }
    void setup() override
    {
        // The audio window is fed by the controller's link, so it has to end before setup() works
        // on that link. appWillTerminate() keeps the same order for the same reason.
        m_audioWindow.end();
        m_master.setup();
    }
    void appWillTerminate() override
    {
        m_audioWindow.end();
        m_master.appWillTerminate();
    }
    // Leaves the link and the audio window alone: it takes the radio out of transmit and nothing
    // more, which is why it does not call end() as setup() and appWillTerminate() do.
    void unkeyNow() override { m_master.unkeyNow(); }
    bool icomControlPortIsConnected() const override { return m_audioWindow.controlPortIsConnected(); }
    void openAudioWindow() override { m_audioWindow.open(); }
    void setIsActiveTrx(bool active) override { m_master.setIsActiveTrx(active); }
    bool isActiveTrx() const override { return m_master.isActiveTrx(); }
    QString usedTrxName() const override { return m_master.usedTrxName(); }
    bool fullK3IsUsed() const override { return m_master.fullK3IsUsed(); }
    bool fullK4IsUsed() const override { return m_master.fullK4IsUsed(); }
    bool fullIC705IsUsed() const override { return m_master.fullIC705IsUsed(); }
    bool fullIC7300IsUsed() const override { return m_master.fullIC7300IsUsed(); }
    bool fullIC7610IsUsed() const override { return m_master.fullIC7610IsUsed(); }
    bool fullIC9700IsUsed() const override { return m_master.fullIC9700IsUsed(); }
    double readVfoB() override { return m_master.readVfoB(); }
    void setVfoB(double kHz) override { m_master.setVfoB(kHz); }
    int readSplitStatus() override { return m_master.readSplitStatus(); }
    void setSplitOn() override { m_master.setSplitOn(); }
    void setSplitOff() override { m_master.setSplitOff(); }
    // The reference is good for as long as the registry holds this adapter. Hooks fetch it through
    // the registry at each call and do not store it, since a restart of the radio may replace the
    // adapter.
    rig::TrcvrMaster &master() { return m_master; }
    rig::keyer::CwRadio &cwRadio() { return m_cwRadio; }
    void sendSpot2Sun(const QString &command) { m_master.sendSpot2Sun(command); }

private:
    // The order of the members matters. m_cwRadio is built on a reference to m_master, so the
    // controller has to be declared first; destruction runs the other way round, with the audio
    // window first, then the CW view, then the controller.
    rig::TrcvrMaster m_master;
    rig::keyer::CwRadioOfController m_cwRadio{m_master};
    // Ends before the controller, whose link feeds it.
    IcomAudioWindowHolder m_audioWindow;
};

// Gives the station table inside the network window, so its life is that of the window. With
// create set, a missing window is opened, and shown, to get at the table; without it the call just
// looks. The result is null when the registry is gone, when the window is not there, or when its
// factory is missing.
network::NetStationTable *networkWindowRules(AppDelegate *registry, bool create)
{
    if (!registry)
        return nullptr;
    QWidget *w = registry->window(QStringLiteral("winNet"));
    if (!w && create)
        w = registry->openWindow(QStringLiteral("winNet"));
    auto *net = qobject_cast<network::WinNetWork_Controller *>(w);
    return net ? &net->stations() : nullptr;
}

// What the contest window tells the other programs and stations goes to the broadcaster.
class ContestUdpForward : public contest::C_Udp {
public:
    // Takes no ownership of the broadcaster. Each call below is passed on while the broadcaster
    // lives and is silently dropped afterwards, so the contest window can report without asking
    // whether its network part is still there.
    explicit ContestUdpForward(network::C_Udp *udp) : m_udp(udp) {}
    void postScore(const QString &xml) override { if (m_udp) m_udp->postScore(xml); }
    void newQsoLogged(const contest::C_QsoClass &qso, bool isRunning) override
    {
        if (m_udp)
            m_udp->newQsoLogged(qso, isRunning);
    }
    void qsoHasChangedOld(const contest::C_QsoClass &oldQso, const contest::C_QsoClass &newQso) override
    {
        if (m_udp)
            m_udp->qsoHasChangedOld(oldQso, newQso);
    }
    void qsosWereDeleted(const contest::C_QsoList &qsos) override
    {
        if (m_udp)
            m_udp->qsosWereDeleted(qsos);
    }
    void blockSerialNumber(qint64 number) override
    {
        if (m_udp)
            m_udp->blockSerialNumber(number);
    }
    void freeSerialNumber(qint64 number) override
    {
        if (m_udp)
            m_udp->freeSerialNumber(number);
    }
    void setQrg_1(double kHz) override
    {
        if (m_udp)
            m_udp->setQrg_1(kHz);
    }
    void setMode_1(const QString &mode) override
    {
        if (m_udp)
            m_udp->setMode_1(mode);
    }
    void setIsRunning(bool running) override
    {
        if (m_udp)
            m_udp->setIsRunning(running);
    }
    void newDxSpot(const common::OneDxSpotClass &spot) override
    {
        if (m_udp)
            m_udp->newDxSpot(spot);
    }
    void turnRotorTo(qint64 azimuth, const QString &band) override
    {
        if (m_udp)
            m_udp->turnRotorTo(azimuth, band);
    }
    void setMyCall(const QString &call) override { if (m_udp) m_udp->setMyCall(call); }
    void setMyLocator(const QString &locator) override { if (m_udp) m_udp->setMyLocator(locator); }
    void setContestName(const QString &name) override { if (m_udp) m_udp->setContestName(name); }
    void setOpCall(const QString &call) override { if (m_udp) m_udp->setOpCall(call); }
    void setShownStation(const QString &call) override { if (m_udp) m_udp->setShownStation(call); }
    void setShownDxcc(const QString &prefix) override { if (m_udp) m_udp->setShownDxcc(prefix); }
    void setHeadingToCountry(qint64 heading) override { if (m_udp) m_udp->setHeadingToCountry(heading); }
    void setBandTitle(const QString &title) override { if (m_udp) m_udp->setBandTitle(title); }

private:
    // The broadcaster belongs to ContestNetworkLinks, a child of the contest window, while this
    // forwarder belongs to the window itself through setUdp(). The two are destroyed at different
    // moments of the window's end, and the guarded pointer makes the order irrelevant.
    QPointer<network::C_Udp> m_udp;
};

// The contest window's broadcaster and listener: made once the window has a
// contest log, and gone with the window.
class ContestNetworkLinks : public QObject {
public:
    // The window is the QObject parent, so this object is deleted with it and whoever creates it
    // need not keep the pointer. make() relies on that parent later, when it hands the window to
    // the listener and the broadcaster.
    ContestNetworkLinks(QWidget *window, QPointer<AppDelegate> registry) : QObject(window), m_registry(registry)
    {
        // A stored contest log means the window comes up with a contest, so the links start at
        // once. With an empty setting nothing is opened on the network until NewContestSelected
        // arrives; the observer is registered in both cases, and make() ignores repeats.
        if (!platform::UserDefaults::standard().stringForKey(QStringLiteral("ContestLogFileUrlStringSecured")).isEmpty())
            make();
        platform::NotificationCenter::defaultCenter().addObserver(this, notif::NewContestSelected,
                                                                  [this](const QVariant &) { make(); });
        // The preferences opened or closed the station to the local network, or renamed it.
        platform::NotificationCenter::defaultCenter().addObserver(this, notif::StationNetworkChanged,
                                                                  [this](const QVariant &) { reload(); });
    }
    // Both observers capture this, so they have to be gone before the object is. Left registered,
    // the next change of contest or of the station network would call into freed memory.
    ~ContestNetworkLinks() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    // The contest preferences changed the broadcasts or the listener.
    void reload()
    {
        // Before make() has run both pointers are null and a reload does nothing. Nothing is lost
        // by that, because the two objects do not exist yet and are created later with the
        // settings of that time.
        if (m_udp)
            m_udp->reloadPrefs();
        if (m_listener)
            m_listener->reloadPrefs();
    }

private:
    void make()
    {
        // m_udp, the last object made, doubles as the mark that the links exist.
        // NewContestSelected comes again when the operator picks another contest; the second and
        // later ones stop here, so the sockets are not opened twice and the window keeps its
        // forwarder.
        if (m_udp)
            return;
        // The lambdas below outlive this call, so they hold the window in a guarded pointer. Once
        // it is cleared, dynamic_cast on the null pointer gives null, and the broadcaster sees
        // that there is no contest target.
        const QPointer<QObject> window(parent());
        m_listener = std::make_unique<network::C_UdpListener>(
            [registry = m_registry](bool create) { return networkWindowRules(registry, create); });
        m_udp = std::make_unique<network::C_Udp>([window]() -> network::ContestNetworkTarget * {
            return dynamic_cast<network::ContestNetworkTarget *>(window.data());
        });
        // Ownership of the forwarder goes to the window, while the broadcaster stays in m_udp.
        // This has to come after m_udp is filled, because the forwarder takes its pointer from
        // there.
        if (auto *contestWindow = qobject_cast<contest::C_WInMain_Controller *>(window.data()))
            contestWindow->setUdp(std::make_unique<ContestUdpForward>(m_udp.get()));
    }

    QPointer<AppDelegate> m_registry;
    std::unique_ptr<network::C_UdpListener> m_listener;
    std::unique_ptr<network::C_Udp> m_udp;
};

// The RTTY decoder link reports to the contest window once that takes its reports.
class SdcLinkRelay : public network::SdcModemDelegate {
public:
    explicit SdcLinkRelay(QPointer<AppDelegate> registry) : m_registry(std::move(registry)) {}
    void sdcIsConnected(bool on) override { if (auto *w = target()) w->sdcIsConnected(on); }
    void sdcStatusMsg(const QString &text) override { if (auto *w = target()) w->sdcStatusMsg(text); }
    void sdcRxText(const QString &text) override { if (auto *w = target()) w->sdcRxText(text); }
    void sdcTxText(const QString &text) override { if (auto *w = target()) w->sdcTxText(text); }

private:
    network::SdcModemDelegate *target() const
    {
        // The contest window is looked up for each report, so the relay keeps working when the
        // window is closed and opened again. dynamic_cast casts sideways from the widget to the
        // delegate interface and gives null for a window class that does not implement it; the
        // report is then dropped.
        return m_registry ? dynamic_cast<network::SdcModemDelegate *>(m_registry->window(QStringLiteral("win_C_Main")))
                          : nullptr;
    }
    QPointer<AppDelegate> m_registry;
};

// The microHAM router as the registry holds it; its WinKey channel is the
// CW engine's road to the router's keyer.
class MicroHamDeviceAdapter : public MicroHamDevice,
                              public rig::keyer::WinkeyChannel,
                              private rig::keyer::MicroWinkeyDataDelegate {
public:
    MicroHamDeviceAdapter() : m_router(rig::Scheduler::system()) {}
    ~MicroHamDeviceAdapter() override
    {
        // The router is a member and is destroyed after this body, and after m_winkeyReceiver,
        // which is declared behind it. Taking this object out as delegate first keeps late keyer
        // bytes from arriving in an adapter that is half gone. The comparison leaves a delegate
        // set by someone else in place.
        if (m_router.winkeyDelegate() == this)
            m_router.setWinkeyDelegate(nullptr);
    }
    void setWinkeyDelegate(std::function<void(const QByteArray &bytes)> receiver) override
    {
        // The receiver is stored before the adapter registers with the router, so the first byte
        // already finds it. An empty function is the way to unsubscribe: it makes the test false
        // and the router gets a null delegate. The test has to use the member, since the parameter
        // has been moved from.
        m_winkeyReceiver = std::move(receiver);
        m_router.setWinkeyDelegate(m_winkeyReceiver ? this : nullptr);
    }
    void sendWinkey(const QByteArray &bytes) override { m_router.sendWinkey(bytes); }
    bool inUseForCat() const override { return m_router.inUseForCat(); }
    bool inUseForCw() const override { return m_router.inUseForCw(); }
    bool inUseForPtt() const override { return m_router.inUseForPtt(); }
    bool inUseForCtrlWindow() const override { return m_router.inUseForCtrlWindow(); }
    bool inUseForFsk() const override { return m_router.inUseForFsk(); }
    void setInUseForCat(bool on) override { m_router.setInUseForCat(on); }
    void setInUseForCw(bool on) override { m_router.setInUseForCw(on); }
    void appWillTerminate() override { m_router.appWillTerminate(); }
    void playMessage(int number) override { m_router.playMessage(number); }
    void updateDvkRecorder(int message, int progress, int level) override
    {
        m_router.updateDvkRecorder(message, progress, level);
    }
    void updateDvkPlayer(int message, int progress, int level) override
    {
        m_router.updateDvkPlayer(message, progress, level);
    }
    // The registry's interface does not cover everything the router can do, such as FSK, RTTY text
    // and the PTT hold. Code in need of these gets the router here after a dynamic_cast from the
    // registry's device.
    rig::keyer::MicroHam &router() { return m_router; }

private:
    void newWinkeyDataAvailable(const QByteArray &byte) override
    {
        if (m_winkeyReceiver)
            m_winkeyReceiver(byte);
    }
    rig::keyer::MicroHam m_router;
    std::function<void(const QByteArray &bytes)> m_winkeyReceiver;
};

// Ends the router's FSK use when the contest window that claimed it closes,
// so an FSK hold never outlives its window.
class MicroHamFskUserWatch : public QObject {
public:
    using QObject::QObject;
    // Called at the close event of the watched window. It is set after construction and may stay
    // empty, which the filter tests for.
    std::function<void()> onGone;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter sees the close event before the window does, so the FSK mark is cleared
        // while the window is still whole. The event is then handed to the base class and not
        // swallowed, so that the window closes as usual.
        if (event->type() == QEvent::Close && onGone)
            onGone();
        return QObject::eventFilter(watched, event);
    }
};

// The router: made by its first user (radio link 2, PTT, CW, the contest
// window's FSK, the device window), dropped by the registry when no use is left.
void installMicroHam(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    d.services().makeMicroHam = [] { return std::make_unique<MicroHamDeviceAdapter>(); };
    // The single way to the router for the hooks of this function. With create set, a missing
    // device is made through the registry's own factory and stored in the registry, so later users
    // find the same one. Without it a missing device stays missing and the answer is null. Null
    // also comes back when the registry holds a device that is not this adapter.
    auto provide = [registry](bool create) -> rig::keyer::MicroHam * {
        if (!registry)
            return nullptr;
        if (!registry->microHAM() && create && registry->services().makeMicroHam)
            registry->setMicroHAM(registry->services().makeMicroHam());
        auto *adapter = dynamic_cast<MicroHamDeviceAdapter *>(registry->microHAM());
        return adapter ? &adapter->router() : nullptr;
    };
    rig::keyer::microHamProvider() = provide;
    rig::rigServices().microHam = [provide](bool create) -> rig::MicroHamCat * { return provide(create); };
    static QPointer<MicroHamFskUserWatch> watch;
    contest::ContestWindowServices::shared().setMicroHamFsk = [registry, provide](bool on) {
        // The flag serves as the create argument too: switching FSK on may make the router, while
        // switching it off on a missing router returns at the next line and does not build one
        // just to drop it again.
        rig::keyer::MicroHam *router = provide(on);
        if (!router)
            return;
        router->setInUseForFsk(on);
        if (on) {
            router->openFskPort();
            QWidget *contest = registry ? registry->window(QStringLiteral("win_C_Main")) : nullptr;
            // One watch is enough for a window, however often FSK is switched on, so a live watch
            // suppresses a second filter. It is a child of the contest window and dies with it;
            // the static guarded pointer is then null, and the next contest window gets a watch of
            // its own.
            if (contest && !watch) {
                watch = new MicroHamFskUserWatch(contest);
                contest->installEventFilter(watch);
                // provide(false) looks the router up again, since it may have been dropped since
                // FSK was switched on. Just the FSK mark is cleared; CAT, CW or PTT may still be
                // using the same router.
                watch->onGone = [provide] {
                    if (rig::keyer::MicroHam *r = provide(false))
                        r->setInUseForFsk(false);
                };
            }
        } else if (registry) {
            // The FSK mark was cleared a few lines above, and that has to come first: the registry
            // asks the uses that are left, and with FSK still marked the router would be kept.
            registry->terminateMicroHamIfPossible();
        }
    };
    // Keyboard mode of the RTTY panel keeps PTT on between the texts.
    contest::ContestWindowServices::shared().microHamHoldPtt = [provide](bool on) {
        // A hold without a router means nothing, so none is made for it. The call then has no
        // effect, and the next hold after the router exists works normally.
        if (rig::keyer::MicroHam *router = provide(false))
            router->setIgnorePttOffCmd(on);
    };
    d.registerWindow(QStringLiteral("winMicroHam"), [] { return new rig::keyer::WinMicroHam_Controller(); });
}

// The RC-28 knob tunes the active radio's controller.
rig::TrcvrMaster *rc28KnobRadio(AppDelegate *registry, int radio)
{
    // Numbers 1 and 2 name the two radios and each other number gives null. The hook activeRadio
    // returns 0 when neither radio is active; with 0 this function yields null, and the knob's PTT
    // and scroll hooks do nothing. A radio that has not been started is null as well, and the cast
    // passes that on.
    TrxController *t = !registry ? nullptr : radio == 1 ? registry->trxCtrler() : radio == 2 ? registry->trxCtrler_2() : nullptr;
    auto *a = dynamic_cast<RadioControllerAdapter *>(t);
    return a ? &a->master() : nullptr;
}

RC28Knob *makeRC28Knob(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    RC28KnobHooks hooks;
    hooks.menuOn = [registry] { return registry && registry->menuState(QStringLiteral("menuTrxRc28")); };
    hooks.postStatus = [registry](const QString &line) {
        if (registry)
            registry->postStatusMessage(line);
    };
    // Radio 1 is asked first, so it wins if both should report themselves active. The answer is a
    // number and not a pointer, because the controller may be replaced between this call and the
    // next turn of the knob.
    hooks.activeRadio = [registry] {
        if (!registry)
            return 0;
        if (TrxController *t = registry->trxCtrler(); t && t->isActiveTrx())
            return 1;
        if (TrxController *t = registry->trxCtrler_2(); t && t->isActiveTrx())
            return 2;
        return 0;
    };
    hooks.togglePtt = [registry](int radio) {
        if (rig::TrcvrMaster *m = rc28KnobRadio(registry, radio))
            m->togglePtt();
    };
    // The controller is looked up by number at each turn of the knob. The sign and size of steps
    // are passed on untouched; sub just chooses which of the two receivers is moved.
    hooks.scroll = [registry](int radio, bool sub, float steps) {
        rig::TrcvrMaster *m = rc28KnobRadio(registry, radio);
        if (!m)
            return;
        if (sub)
            m->subScrolledUpDn(steps);
        else
            m->mainScrolledUpDn(steps);
    };
    // The registry is the parent, so the knob lives as long as the registry and nobody else
    // deletes it. That is what allows the toggleRC28 action, which the registry itself stores, to
    // hold the plain pointer.
    return new RC28Knob(std::move(hooks), &d);
}

// The CW engine as the registry holds it.
class CwKeyerAdapter : public CwKeyer {
public:
    void start() override { m_cw.start(); }
    void deInit() override { m_cw.deInit(); }
    void cancelCW() override { m_cw.cancelCW(); }
    void speedPlus2() override { m_cw.speedPlus2(); }
    void speedMinus2() override { m_cw.speedMinus2(); }
    void sendMemory(int number) override { m_cw.sendMemory(number); }
    void sendRttyMemory(int number) override { m_cw.sendRttyMemory(number); }
    void switchRtty() override { m_cw.switchRtty(); }
    void switchCw() override { m_cw.switchCw(); }
    // The registry sees the small CwKeyer interface; the hooks below need the whole engine for
    // text, calls and hooks. They come here by way of cwEngineOf().
    rig::keyer::CW &engine() { return m_cw; }

private:
    rig::keyer::CW m_cw;
};

// Null without a registry, before the keyer is started, after it is dropped, or when the registry
// holds another kind of keyer. The CW hooks below all go through this test, so sending without a
// keyer is a quiet no-op and not an error.
rig::keyer::CW *cwEngineOf(AppDelegate *d)
{
    auto *keyer = d ? dynamic_cast<CwKeyerAdapter *>(d->cwInterface()) : nullptr;
    return keyer ? &keyer->engine() : nullptr;
}

rig::keyer::CwRadio *cwRadioOf(AppDelegate *d, int number)
{
    // Numbers other than 1 and 2 give a null controller, and the dynamic_cast carries the null
    // through. The result points into the adapter, so it is good for immediate use and must not be
    // kept across a restart of the radio.
    TrxController *t = !d ? nullptr : number == 1 ? d->trxCtrler() : number == 2 ? d->trxCtrler_2() : nullptr;
    auto *radio = dynamic_cast<RadioControllerAdapter *>(t);
    return radio ? &radio->cwRadio() : nullptr;
}

// The CW engine, its keyboard and the radio memory editor.
void installCwKeyer(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    d.services().makeCwKeyer = [registry]() -> std::unique_ptr<CwKeyer> {
        auto keyer = std::make_unique<CwKeyerAdapter>();
        // The hooks are filled before the keyer is returned, and start() can be called on it no
        // earlier than that. An engine started without them would find neither a radio nor the
        // router.
        rig::keyer::CwHooks &h = keyer->engine().hooks();
        h.radio = [registry](int number) { return cwRadioOf(registry, number); };
        // The router's WinKey channel, when the router object offers one.
        h.router = [registry](bool create) -> rig::keyer::WinkeyChannel * {
            if (!registry)
                return nullptr;
            // Makes the router in the same way as installMicroHam() does and stores it in the
            // registry, so the CW engine and the CAT side end up sharing one device. The cast
            // after it gives null for a device that offers no WinKey channel.
            if (!registry->microHAM() && create && registry->services().makeMicroHam)
                registry->setMicroHAM(registry->services().makeMicroHam());
            return dynamic_cast<rig::keyer::WinkeyChannel *>(registry->microHAM());
        };
        // Goes through the menu action, so a memory asked for by the keyer takes the same way as
        // one chosen from the menu. The memory number travels as the tag of the item.
        h.playCwMemory = [registry](int memory) {
            if (registry)
                registry->performMenuAction(QStringLiteral("menuCwMemory"), quint64(memory));
        };
        h.keyOutputFollowsRadio = [registry] { return registry && registry->menuState(QStringLiteral("menuCwToggleWinkey")); };
        return keyer;
    };
    rig::rigServices().cwEngine = [registry]() -> rig::CwEngineLink * { return cwEngineOf(registry); };
    rig::rigServices().gotNewCwMemory = [registry](const QString &text, int memory) {
        // The text goes to the editor if that window is open and is dropped otherwise; a memory
        // report from the radio does not open a window by itself.
        QWidget *w = registry ? registry->window(QStringLiteral("winCwEditCtrler")) : nullptr;
        if (auto *editor = qobject_cast<rig::keyer::WinCwEdit_Controller *>(w))
            editor->gotNewCwMemory(text, memory);
    };
    auto &s = rig::keyer::CwWindowServices::shared();
    s.engine = [registry] { return cwEngineOf(registry); };
    s.radio = [registry](int number) { return cwRadioOf(registry, number); };
    // done is called on both ways. Without a logging window or its log it is called at once, with
    // an empty call, before this function returns; otherwise it is called later, when the
    // background read delivers the station. A caller therefore has to be ready for both timings.
    s.askMyCallsign = [registry](QObject *receiver, std::function<void(const QString &)> done) {
        WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr;
        if (!w || !w->myLog())
            return done(QString());
        w->myLog()->readOwnStationInBg(receiver,
                                       [done = std::move(done)](const logbook::LogModel::OwnStation &own) { done(own.call); });
    };
    // The record starts blank and carries just the call and the name, so each other field reaches
    // the receiver in its blank state. It is sent as a notification; if nobody observes it,
    // nothing happens.
    s.setLogWithQso = [](const QString &call, const QString &name) {
        logbook::QsoClass record = logbook::QsoClass::blank();
        record.callsign = call;
        record.name = name;
        platform::NotificationCenter::defaultCenter().post(notif::SetLogWithQso_2, QVariant::fromValue(record));
    };
    // The contest window shows the keyer's speed and takes its reports once it is a CW observer.
    auto &contestServices = contest::ContestWindowServices::shared();
    // An empty optional says that there is no keyer, which differs from a speed of zero. The
    // window can then leave its speed display blank.
    contestServices.cwSpeed = [registry]() -> std::optional<int> {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            return cw->currentSpeed();
        return std::nullopt;
    };
    // Radio 1's link; the radio's own keyer needs it, a keyer its own port.
    const auto radioLinkOpen = [registry] {
        auto *radio = registry ? dynamic_cast<RadioControllerAdapter *>(registry->trxCtrler()) : nullptr;
        return radio && radio->master().linkIsOpen();
    };
    contestServices.radioConnected = radioLinkOpen;
    // Looks for the first active radio, 1 before 2, switches split on there and returns. The
    // second radio is not touched when the first is active, and with no active radio nothing is
    // sent. For example, with radio 1 inactive and radio 2 active the loop skips n = 1 and acts on
    // n = 2.
    contestServices.radioSplitOn = [registry] { for (int n : {1, 2}) if (TrxController *t = !registry ? nullptr : n == 1 ? registry->trxCtrler() : registry->trxCtrler_2(); t && t->isActiveTrx()) { if (rig::TrcvrMaster *m = rc28KnobRadio(registry, n)) m->setSplitOn(); return; } };
    // Returns the text to show when the way to the transmitter is closed, and an empty string when
    // nothing stands against sending. No engine also gives the empty string, so this answer alone
    // does not prove that a keyer exists.
    contestServices.cwWayClosedReason = [registry, radioLinkOpen]() -> QString {
        rig::keyer::CW *cw = cwEngineOf(registry);
        if (!cw)
            return {};
        // Path 1 is a keyer on its own serial port, 2 the microHAM router, 3 the radio's link. The
        // registry is used without a test in case 2, which holds because cwEngineOf() returned an
        // engine and does that just for a live registry. Another path number ends in the default
        // and reports no obstacle.
        switch (cw->path()) {
        case 1: return cw->serPort() && cw->serPort()->isOpen() ? QString() : QObject::tr("The keyer is not connected.");
        case 2: return registry->microHAM() ? QString() : QObject::tr("The microHAM device is not connected.");
        case 3: return radioLinkOpen() ? QString() : QObject::tr("The radio is not connected.");
        default: return {};
        }
    };
    // A null window, or one that does not implement the CW delegate, gives null from the cast and
    // so takes the former delegate away. The contest window uses the same call to subscribe and to
    // leave.
    contestServices.setCwContestDelegate = [registry](QObject *window) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->setContestDelegate(dynamic_cast<rig::keyer::CwContestDelegate *>(window));
    };
    // What the contest window sends through the keyer.
    contestServices.cwSendText = [registry](const QString &text) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->sendTextToInterface(text.toUtf8());
    };
    contestServices.cwSendKeyerMemory = [registry](int memory) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->sendMemory(memory);
    };
    contestServices.cwTrx1MemoriesOnly = [registry] {
        rig::keyer::CW *cw = cwEngineOf(registry);
        return cw && cw->trx1MemoriesOnly();
    };
    contestServices.cwStartCall = [registry](const QString &first, const QString &message, const QString &call) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->startCallWithCharacter(first, message, call);
    };
    contestServices.cwNewCallSet = [registry](const QString &call) { if (rig::keyer::CW *cw = cwEngineOf(registry)) cw->newCallSet(call); };
    contestServices.cwRepeatMessage = [registry](const QString &text, double pauseSeconds) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->repeatMessage(text, pauseSeconds);
    };
    // The sign of step alone decides, not its size: a step of 3 calls speedPlus2() once, just like
    // a step of 1. Zero and negative values take the other branch and slow the keyer down once.
    contestServices.cwSpeedStep = [registry](int step) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            step > 0 ? cw->speedPlus2() : cw->speedMinus2();
    };
    contestServices.cwSendRttyText = [registry](const QString &text) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->sendRttyText(text, true);
    };
    contestServices.cwSwitchMode = [registry](bool rtty) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            rtty ? cw->switchRtty() : cw->switchCw();
    };
    // Keyboard text of the RTTY panel: "[" and "]" of the panel key the transmitter.
    contestServices.cwSendRttyKeyboard = [registry](const QString &text) {
        if (rig::keyer::CW *cw = cwEngineOf(registry))
            cw->sendRttyText(text, false);
    };
    d.registerWindow(QStringLiteral("winCW"), [] { return new rig::keyer::WinCW_Controller(); });
    d.registerWindow(QStringLiteral("winCwEditCtrler"), [] { return new rig::keyer::WinCwEdit_Controller(); });
}

// The fldigi link as the registry holds it.
class FldigiAdapter : public FldigiLink {
public:
    // The registry knows the link by an interface that can do no more than drop the contest
    // receiver. Setting one needs the full link, which the contest hooks get through link().
    void clearContestDelegate() override { m_link.setContestDelegate(nullptr); }
    network::Fldigi &link() { return m_link; }

private:
    network::Fldigi m_link;
};

// The Commander-compatible server for WSJT-X as the registry holds it.
class DxLabServerAdapter : public CommanderServer {
public:
    void stopAll() override { m_server.stopAll(); }
    void setFrequency(double kHz) override { m_server.setFrequency(kHz); }
    void startServer() override { m_server.startServer(); }

private:
    network::DxLabTcpServer m_server;
};

// The registry as the contest window reaches it.
void installContestWindowServices(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    auto &s = contest::ContestWindowServices::shared();
    // openWindow makes the window when needed and shows it, window just looks for one that is
    // open, and hasWindow tells whether a factory is registered. The contest window should ask
    // hasWindow before it offers a button, since a look-up gives null both for a closed window and
    // for one that cannot be opened.
    s.openWindow = [registry](const QString &slot) { return registry ? registry->openWindow(slot) : nullptr; };
    s.window = [registry](const QString &slot) { return registry ? registry->window(slot) : nullptr; };
    s.hasWindow = [registry](const QString &slot) { return registry && registry->hasWindowFactory(slot); };
    s.menuState = [registry](const QString &item) { return registry && registry->menuState(item); };
    s.setMenuState = [registry](const QString &item, bool on) {
        if (registry)
            registry->setMenuState(item, on);
    };
    // The contest window fills the application's recent-contest menu while it is open.
    s.setRecentContestMenu = [registry](QMenu *menu) {
        // The menu is found by its object name, so renaming it in the main window would make this
        // hook return without effect and without a message. Until the main window exists the
        // result is null too.
        QMenu *recent = registry && registry->mainWindow()
                            ? registry->mainWindow()->findChild<QMenu *>(QStringLiteral("menuContestOpenRecent"))
                            : nullptr;
        if (!recent)
            return;
        // The contest window's own QAction objects are put in the application's menu; they are not
        // copied. clear() deletes just those actions that the menu owns, so clearing here leaves
        // the contest window's actions alive.
        recent->clear();
        if (menu)
            recent->addActions(menu->actions());
        // A null menu, as passed when the contest window goes, ends here with an empty and
        // disabled submenu. The same happens for a menu without entries, so the operator does not
        // open an empty list.
        recent->setEnabled(!recent->actions().isEmpty());
    };
    // The callbook panel's station pictures come through the checked downloads.
    s.fetchPicture = [](const QUrl &url, qint64 maxBytes, int timeoutMs) {
        // The call returns when the download has ended, with the picture or with an error text;
        // maxBytes and timeoutMs are the caller's bounds on size and waiting. The body is moved
        // into the result, which avoids copying the picture.
        downloads::DownloadRequest request;
        request.url = url;
        request.maxBytes = maxBytes;
        request.timeoutMs = timeoutMs;
        downloads::DownloadResult result = downloads::fetch(request);
        return contest::ContestWindowServices::FetchedPicture{result.ok, std::move(result.body), result.error};
    };
    // Imported ADIF QSOs carry the name the station link knows this station by.
    s.stationName = [] { return network::computerName(); };
    s.stationListening = [] { return network::listeningSummary(platform::UserDefaults::standard()); };
    s.reloadContestNetwork = [](QWidget *window) {
        // ContestNetworkLinks hangs on the contest window as a plain child object, and this loop
        // is how the preferences find it. dynamic_cast is used since that class has no Q_OBJECT
        // macro and qobject_cast would not accept it. A null window gives an empty list, and the
        // loop does nothing.
        for (QObject *child : window ? window->children() : QObjectList())
            if (auto *links = dynamic_cast<ContestNetworkLinks *>(child))
                links->reload();
    };
    // The contest preferences bank their memories through the program's setting banks.
    const auto bankKind = [](contest::ContestWindowServices::MemoryBank kind) {
        using MB = contest::ContestWindowServices::MemoryBank;
        // Whatever is neither Cw nor Rtty goes to the audio bank. A kind added to MemoryBank would
        // land there without a warning and overwrite voice memories, so extend this line together
        // with the enum.
        return kind == MB::Cw ? BankKind::ContestCw : kind == MB::Rtty ? BankKind::ContestRtty : BankKind::ContestAudio;
    };
    // The three lambdas below share this object and keep it alive as long as the last of them
    // exists. A plain local would be gone when the function returns, while the contest preferences
    // call much later.
    const auto banks = std::make_shared<SettingBanks>(platform::UserDefaults::standard(),
                                                      platform::CredentialStore::shared());
    s.memoryBankName = [banks, bankKind](contest::ContestWindowServices::MemoryBank kind, quint64 bank) {
        return banks->bankName(bankKind(kind), bank);
    };
    s.saveMemoryBank = [banks, bankKind](contest::ContestWindowServices::MemoryBank kind, quint64 bank,
                                         const contest::ContestWindowServices::BankNamePrompt &prompt,
                                         const QVariantMap &current) {
        return banks->save(bankKind(kind), bank, prompt, current);
    };
    // Two different results look alike at first: nullopt means that the bank was not loaded, an
    // empty list means that it was loaded and nothing was copied. The caller should not treat them
    // as the same.
    s.loadMemoryBank = [banks, bankKind](contest::ContestWindowServices::MemoryBank kind,
                                         quint64 bank) -> std::optional<QStringList> {
        QStringList copied;
        if (!banks->load(bankKind(kind), bank, &copied))
            return std::nullopt;
        return copied;
    };
    // fldigi's RTTY text goes to a contest window that takes it.
    s.setFldigiContestDelegate = [registry](QObject *window) {
        // A route that decodes with fldigi starts the link when it is missing.
        if (registry && window && !registry->myFldigi())
            registry->startFldigi(true);
        // The link is looked up again after the start attempt, because startFldigi() may have made
        // none. In that case the answer is false, and the window knows that its route has no
        // decoder.
        auto *link = dynamic_cast<FldigiAdapter *>(registry ? registry->myFldigi() : nullptr);
        if (!link)
            return false;
        // A null window means the contest window lets go of the link. Just the receiver is taken
        // away; the link itself stays, since other parts may use it. Success is reported even when
        // no receiver had been set.
        if (!window) {
            link->clearContestDelegate();
            return true;
        }
        auto *receiver = dynamic_cast<network::FldigiContestDelegate *>(window);
        link->link().setContestDelegate(receiver);
        // False means that the window given does not take fldigi's text. The line before has then
        // set a null receiver, so the former receiver is gone in that case too.
        return receiver != nullptr;
    };
    // The contest window's RTTY messages through fldigi: transmit, the text, back to receive.
    s.hasFldigi = [registry] { return dynamic_cast<FldigiAdapter *>(registry ? registry->myFldigi() : nullptr) != nullptr; };
    // The order is the message: transmitter on, then the text, then "^r", which fldigi reads in
    // the transmit text as the command to go back to receive. Placed before the text it would end
    // the transmission before anything was sent. The result false tells the caller that nothing
    // went out.
    s.fldigiSendText = [registry](const QString &text) {
        auto *link = dynamic_cast<FldigiAdapter *>(registry ? registry->myFldigi() : nullptr);
        if (!link)
            return false;
        link->link().setPttOn();
        link->link().addTxText(text);
        link->link().addTxText(QStringLiteral("^r"));
        return true;
    };
    // Keyboard mode of the RTTY panel: the transmitter on (empty text), then each text as typed.
    s.fldigiKeyboard = [registry](const QString &text) {
        auto *link = dynamic_cast<FldigiAdapter *>(registry ? registry->myFldigi() : nullptr);
        if (!link)
            return false;
        // An empty text is the signal to key the transmitter, and all other texts are appended as
        // they come. Typing "CQ" in keyboard mode is thus three calls: "" keys, then "C" and "Q"
        // are added. No "^r" is added here, so the transmitter stays on between the letters.
        if (text.isEmpty())
            link->link().setPttOn();
        else
            link->link().addTxText(text);
        return true;
    };
    s.microHamSendRtty = [registry](const QString &text) {
        auto *adapter = dynamic_cast<MicroHamDeviceAdapter *>(registry ? registry->microHAM() : nullptr);
        if (adapter)
            adapter->router().sendRtty(text);
    };
    // One decoder link for the program, made on first use.
    s.connectSdc = [registry](const QString &host, int port) {
        // The link goes with the registry that owns it; a later registry makes its own.
        static QPointer<network::C_SDC_Modem> modem;
        // The modem holds a plain pointer to this relay, so the relay has to outlive it. Both are
        // static for that reason, and the relay is replaced just when the modem pointer is null,
        // that is, when the old modem is gone with its registry.
        static std::unique_ptr<SdcLinkRelay> relay;
        if (!modem && registry) {
            modem = new network::C_SDC_Modem;
            // The registry becomes the owner, and its end deletes the modem. The static guarded
            // pointer then reads null, which is what lets the next registry pass the test above
            // and build a new link.
            modem->setParent(registry.data());
            relay = std::make_unique<SdcLinkRelay>(registry);
            modem->setDelegate(relay.get());
            // The disconnect, text and mode hooks are filled together with the link, since they
            // have nothing to work on before it exists. Each holds its own guarded copy of the
            // pointer and does nothing once the modem is deleted.
            auto &services = contest::ContestWindowServices::shared();
            services.disconnectSdc = [link = QPointer<network::C_SDC_Modem>(modem)] {
                if (link)
                    link->disconnect();
            };
            services.sdcSendText = [link = QPointer<network::C_SDC_Modem>(modem)](const QString &text) {
                if (link)
                    link->sendText(text);
            };
            services.sdcTerminalMode = [link = QPointer<network::C_SDC_Modem>(modem)](bool transmit) {
                if (link)
                    link->switchTerminalMode(transmit);
            };
        }
        // The port comes from the settings as an int and is narrowed to 16 bits in the next line.
        // Without the range test 65536 would wrap to 0 and 65537 to 1, and the link would try a
        // port nobody asked for. An unusable port leaves the modem made but unconnected.
        if (modem && port > 0 && port <= 65535)
            modem->connectTo(host, quint16(port));
    };
}

} // namespace

// Belongs before the first use of a logbook, since the entity list and the Club Log writer are
// looked up from there. Nothing heavy is done here: the two objects are small shells that load
// their data at first use, and the synced store is made by the function handed over.
void installAreaServices()
{
    // The contest modules the contest window creates by display name.
    contest::registerAllModules(contest::ModuleRegistry::shared());
    logbook::LogAnswerServices::setEntityDirectory(std::make_shared<DxccEntityDirectory>());
    logbook::LogAnswerServices::setClubLogRecordWriter(std::make_shared<AdifClubLogWriter>());
    // The synced logbook on this computer, and its journal between computers,
    // made when first used: opening the store writes to the disk.
    logbook::LogbookServices::setSyncedBackendMaker([] {
        // The lambda runs when the synced logbook is first needed, on whatever thread asks for it.
        // The same store is given to the media service, so that QSOs and their media come from one
        // place, and it is registered before the journal is started.
        auto synced = std::make_shared<logbook::MyCoreData>(logbook::MyCoreData::defaultStorePath());
        logbook::MediaServices::setSyncedMediaBackend(synced);
        // The journal's timers and questions belong to the main thread.
        platform::runOnMain([] { startSyncedJournal(); });
        return synced;
    });
}

// LoTW, eQSL and paper QSLs: the confirmation windows, the card windows and their queue.
void installQslServices(AppDelegate &d)
{
    d.registerWindow(QStringLiteral("winLotwInCtrler"), [] { return new services::WinLotwIn_Controller(); });
    d.registerWindow(QStringLiteral("winQslInCtrler"), [] { return new services::WinQslIn_Controller(); });
    // Paper QSL changes reach the other stations through the logbook server while it runs.
    services::paperqsl::setPaperQslRelay([registry = QPointer<AppDelegate>(&d)](const logbook::QsoList &qsos, bool dx) {
        // Three things may be missing on the way to the server: the registry, the broadcaster, and
        // the server inside it. Each gives null, and the change then stays on this computer
        // without a message.
        auto *udp = registry ? dynamic_cast<network::Udp *>(registry->myUdp()) : nullptr;
        if (network::TcpServer *server = udp ? udp->tcpServer() : nullptr)
            server->postPaperQslStatusChange(qsos, dx);
    });
    d.registerWindow(QStringLiteral("winEqslInController"), [] { return new services::WinEqslIn_Controller(); });
    QPointer<AppDelegate> registry(&d);
    // The queue calls this lambda when a card is ready to be shown; the window is made here and
    // not in the queue. The registry is the parent of the queue, so the queue ends with it.
    auto *queue = new EqslImageQueue(
        [registry](const logbook::QsoClass &qso, const QUrl &url) {
            if (!registry)
                return;
            auto *w = new services::Win_EqslShowImage_Controller();
            // The array holds guarded pointers, so a closed card leaves a null entry in it. Code
            // that walks through the array has to test each entry, as the save and close actions
            // below do. The card gets its QSO before it is shown and its address last, so the
            // picture arrives in a window that knows its QSO.
            registry->winEqslImagesCtrlerArray().append(w);
            w->setQso(qso);
            w->show();
            w->loadurl(url);
        },
        &d);
    // The function is stored in two shared service tables that may outlive the registry and with
    // it the queue, hence the guarded pointer. The cancel actions further down can hold the plain
    // pointer, because the registry that owns the queue also stores the actions.
    const auto request = [queue = QPointer<EqslImageQueue>(queue)](const logbook::QsoClass &q, const QVariantMap &p) {
        if (queue)
            queue->requestEqslImage(q, p);
    };
    services::qslui::setImageRequester(request);
    qsoedit::SearchWindowServices::shared().requestEqslImage = request;
    d.setEqslImagesQueued([queue = QPointer<EqslImageQueue>(queue)] { return queue ? queue->queued() : 0; });
    d.registerAction(QStringLiteral("menuQslCancelEqslLoad"), [queue](quint64) { queue->cancel(); });
    d.registerAction(QStringLiteral("stopEqslImageTimer"), [queue](quint64) { queue->cancel(); });
    d.registerAction(QStringLiteral("menuQslSaveAllEqsls"), [registry](quint64) {
        if (!registry)
            return;
        // The folder is checked once for the whole run, before the first card is touched.
        // Otherwise each open card would meet the same missing folder, and the operator would see
        // the same message many times.
        const QString folder =
            platform::UserDefaults::standard().stringForKey(services::Win_EqslShowImage_Controller::kFolderKey);
        // A sheet, as the card window's own Save says it: not chosen, or chosen and gone since.
        if (folder.isEmpty()) {
            registry->critical(QObject::tr("Download folder not selected yet:"),
                               QObject::tr("See the Preferences eQSL tab!"));
            return;
        }
        if (!QFileInfo(folder).isDir()) {
            registry->critical(QObject::tr("Can't save eQSL image:"),
                               QObject::tr("The folder %1 is no longer there.").arg(folder));
            return;
        }
        for (const QPointer<QWidget> &w : registry->winEqslImagesCtrlerArray())
            if (auto *card = dynamic_cast<services::Win_EqslShowImage_Controller *>(w.data()))
                card->saveAllImages();
    });
    d.registerAction(QStringLiteral("menuQslCloseAllEqsls"), [registry](quint64) {
        if (!registry)
            return;
        // Works on a copy of the list, because closing a window may change the registry's array
        // while the loop runs. The test of each entry is still needed: a card may have been closed
        // long ago, or destroyed by an earlier step of this loop.
        const auto windows = registry->winEqslImagesCtrlerArray();
        for (const QPointer<QWidget> &w : windows)
            if (w)
                w->close();
    });
}

// The contest window's voice memories: a voice keyer of its own with the
// contest settings, held by the registry, stopped by every abort.
class ContestVoiceHolder : public QObject {
public:
    using QObject::QObject;
    // The abort observer captures a plain pointer to this holder, so it has to be removed before
    // the holder goes. Otherwise the next abort of all transmissions would reach a deleted object.
    ~ContestVoiceHolder() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::unique_ptr<VoiceKeyer> keyer;
};

void installContestVoiceKeyer(AppDelegate &d, std::function<void(int, int, int)> dvkPlayer)
{
    const QPointer<AppDelegate> registry(&d);
    VoiceKeyer::Hooks hooks;
    // The active radio plays its own memory.
    hooks.playOnRadios = [registry](int memory) {
        if (!registry)
            return;
        // Both radios are visited but just an active one plays, while the logging window's voice
        // keyer in installAudio() asks both. The cast is tested before isActiveTrx() is called,
        // which also covers a radio that was not started, since a null pointer stays null through
        // the cast.
        for (TrxController *trx : {registry->trxCtrler(), registry->trxCtrler_2()})
            if (auto *radio = dynamic_cast<RadioControllerAdapter *>(trx); radio && trx->isActiveTrx())
                radio->master().playVoiceMemory(quint8(memory));
    };
    hooks.dvkPlayer = std::move(dvkPlayer);
    // Makes this keyer read the contest memories. It is the setting that separates it from the
    // logging window's voice keyer, which leaves the keys at their default.
    hooks.keys = VoiceKeyer::contestKeys();
    hooks.warning = [registry](const QString &line) {
        if (registry)
            registry->postStatusMessage(line);
    };
    auto *holder = new ContestVoiceHolder(&d);
    holder->keyer = std::make_unique<VoiceKeyer>(std::move(hooks));
    // Aborts are sent for all kinds of transmission, so most likely no voice is playing when one
    // arrives; the test keeps stopPlaying() for the case where there is something to stop. The
    // holder and not the keyer is the observer, since the holder is the one that can sign off.
    platform::NotificationCenter::defaultCenter().addObserver(holder, notif::AbortAllTransmissions,
                                                              [holder](const QVariant &) {
        if (holder->keyer->isPlaying())
            holder->keyer->stopPlaying();
    });
    auto &s = contest::ContestWindowServices::shared();
    const QPointer<ContestVoiceHolder> voice(holder);
    s.playVoiceMemory = [voice](int memory) -> std::optional<double> {
        if (!voice)
            return std::nullopt;
        voice->keyer->playAudioMemory(memory);
        // A memory may be empty or its file may not play, so the state is asked after the attempt.
        // Nullopt tells the contest window that there is nothing to wait for; otherwise it gets
        // the playing time and can schedule what follows.
        if (!voice->keyer->isPlaying())
            return std::nullopt;
        return voice->keyer->playingDuration();
    };
    s.stopVoice = [voice] {
        if (voice && voice->keyer->isPlaying())
            voice->keyer->stopPlaying();
    };
}

// The recorders, the router and the voice memories of the logging window.
void installAudio(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    d.registerWindow(QStringLiteral("winAudioContCtrler"), [] { return new audio::Win_Audio_Ring_Recorder_Controller(); });
    // The microHAM keyer's voice-keyer indicators, while such a keyer is in use.
    const auto dvk = [registry](void (MicroHamDevice::*update)(int, int, int)) {
        // Turns a member function of the device into a plain callback with three numbers. The
        // device is looked up at each call, so the indicators start when a keyer is made and stop
        // when it is dropped. For example, dvk(&MicroHamDevice::updateDvkPlayer)(2, 50, 7) calls
        // updateDvkPlayer(2, 50, 7) on the device present at that moment.
        return [registry, update](int message, int progress, int level) {
            if (MicroHamDevice *device = registry ? registry->microHAM() : nullptr)
                (device->*update)(message, progress, level);
        };
    };
    d.registerWindow(QStringLiteral("winAudioFileCtrler"), [dvk] {
        auto *w = new audio::Win_Audio_File_Recorder_Controller();
        // The callback is set before the window is handed to the registry, so it is in place
        // before the first recording can start.
        w->dvkRecorder = dvk(&MicroHamDevice::updateDvkRecorder);
        return w;
    });
    d.setAudioRouterFactory([] { return new audio::Win_Audio_Router_Controller(); });
    VoiceKeyer::Hooks hooks;
    hooks.playOnRadios = [registry](int memory) {
        if (!registry)
            return;
        // Both radios are asked to play, whether active or not. The contest keyer made below is
        // stricter and limits this to the active radio; keep the two apart when changing either.
        for (TrxController *trx : {registry->trxCtrler(), registry->trxCtrler_2()})
            if (auto *radio = dynamic_cast<RadioControllerAdapter *>(trx))
                radio->master().playVoiceMemory(quint8(memory));
    };
    hooks.dvkPlayer = dvk(&MicroHamDevice::updateDvkPlayer);
    // The registry takes ownership of the player. The hooks are moved in, so they have to be
    // complete at this line; a hook set on the local object afterwards would reach nobody.
    d.setVoicePlayer(std::make_unique<VoiceKeyer>(std::move(hooks)));
    installContestVoiceKeyer(d, dvk(&MicroHamDevice::updateDvkPlayer));
    // The memory keys send CW, RTTY or voice by the logging window's mode.
    d.logWindowModeText = [registry] {
        // Read from the combo box at each key press, so a change of mode takes effect with the
        // next memory. Without a logging window or its mode field the text is empty, and the
        // caller has to decide what that means.
        WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr;
        return w && w->comboMode ? w->comboMode->currentText() : QString();
    };
}

// Runs once per registry, at start-up and on the main thread, because it creates QObjects with the
// registry as parent. Windows are not opened here: registerWindow stores a factory, and the window
// is built when it is first asked for. A slot or action name has to match the name that menus and
// other parts use; a misspelt one leaves the item without its window or handler.
void installAreaWindows(AppDelegate &d)
{
    // Hooks outlive no registry: they look through this guard.
    const QPointer<AppDelegate> registry(&d);
    installReachableFeatures(d);
    installSyncedLogbookMenus(d);
    // Radio control: one controller per radio, following the menu items of
    // the registry and writing its TCP lines straight to the network window.
    d.services().makeTrx = [] { return std::make_unique<RadioControllerAdapter>(); };
    installMicroHam(d);
    RC28Knob *knob = makeRC28Knob(d);
    d.registerAction(QStringLiteral("toggleRC28"), [knob](quint64) { knob->toggle(); });
    installCwKeyer(d);
    installAudio(d);
    // fldigi beside the logbook, and the Commander-compatible server WSJT-X steers the radio through.
    d.services().makeFldigi = []() -> std::unique_ptr<FldigiLink> { return std::make_unique<FldigiAdapter>(); };
    d.services().makeCommanderServer = []() -> std::unique_ptr<CommanderServer> {
        return std::make_unique<DxLabServerAdapter>();
    };
    // Spots on a TCI radio's panorama: every command to radio 1, then radio 2.
    d.registerWindow(QStringLiteral("winSpot2Sun"), [] { return new cluster::WinSpot2Sun(); });
    cluster::WinSpot2Sun::setSender([registry](const QString &command) {
        if (!registry)
            return;
        // Each command goes to both controllers, with no question about which is active. Radios
        // that do not understand it have to sort that out inside the controller; a missing one is
        // skipped by the cast.
        for (TrxController *trx : {registry->trxCtrler(), registry->trxCtrler_2()})
            if (auto *radio = dynamic_cast<RadioControllerAdapter *>(trx))
                radio->sendSpot2Sun(command);
    });
    // Spots on a FlexRadio's panadapter: a record of its own for radio 1, then radio 2.
    d.registerWindow(QStringLiteral("winSpot2Flex"), [] { return new cluster::WinSpot2Flex(); });
    const auto flexRadio = [registry](int radio) -> rig::TrcvrMaster * {
        // Here each number other than 1 means radio 2, unlike rc28KnobRadio(), where other numbers
        // give null. The caller must therefore pass 1 or 2 and cannot use 0 for "no radio".
        TrxController *t = !registry ? nullptr : radio == 1 ? registry->trxCtrler() : registry->trxCtrler_2();
        auto *a = dynamic_cast<RadioControllerAdapter *>(t);
        return a ? &a->master() : nullptr;
    };
    // The three functions are given by position: a new spot, a spot of a logged station, and
    // clearing all spots. The first two have the same signature, so swapping them would compile
    // and mix up the two kinds on the panadapter.
    cluster::WinSpot2Flex::setRadios(
        {[flexRadio](int radio, const cluster::SpotForScope &spot) {
             if (rig::TrcvrMaster *m = flexRadio(radio))
                 m->sendScopeSpot2Flex(spot);
         },
         [flexRadio](int radio, const cluster::SpotForScope &logged) {
             if (rig::TrcvrMaster *m = flexRadio(radio))
                 m->sendLoggedScopeSpot2Flex(logged);
         },
         [flexRadio](int radio) {
             if (rig::TrcvrMaster *m = flexRadio(radio))
                 m->clearAllSpotsOnFlex();
         }});
    rig::rigServices().menuState = [registry](const QString &item) { return registry && registry->menuState(item); };
    rig::rigServices().postStatusMessage = [registry](const QString &line) {
        if (registry)
            registry->postStatusMessage(line);
    };
    rig::rigServices().beep = [] { QApplication::beep(); };
    // The "Kiwi SDR" driver shows its receiver's page in the desktop's browser.
    rig::rigServices().openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // A FlexRadio keying a call asks the contest window's call field for each
    // next letter, so a correction typed meanwhile goes out.
    rig::rigServices().characterForCallPosition = [registry](int position) -> std::optional<QChar> {
        auto *w = qobject_cast<contest::C_WInMain_Controller *>(registry ? registry->window(QStringLiteral("win_C_Main"))
                                                                          : nullptr);
        // Two cases end in nullopt: no contest window and no letter at this position. The empty
        // string has to be tested as well, because at(0) on it is out of range. Of a longer string
        // just the first character is used.
        const std::optional<QString> next = w ? w->characterForCallPosition(position) : std::nullopt;
        if (!next || next->isEmpty())
            return std::nullopt;
        return next->at(0);
    };
    // The "-Ctrl" Icom models run on the full-control engine, each with its window.
    rig::icom::installIcomEngine();
    rig::icom::ui::installIcomWindows();
    // "K4-Ctrl": the K4 engine with its window.
    rig::elecraft::ui::installK4Window();
    rig::scope::ui::installScopeWindows();
    // The K4's panadapter windows, of the radio that is a K4 (radio 1 first).
    d.registerAction(QStringLiteral("showK4Panadapter"), [](quint64 stream) {
        // The settings are read when the item is chosen, so a change of radio needs no new
        // registration. Radio 2 is taken only if its name begins with "K4" and that of radio 1
        // does not. Two K4 radios give radio 1; an Icom as radio 1 with a K4 as radio 2 gives
        // radio 2; no K4 at all also gives radio 1.
        const auto &prefs = platform::UserDefaults::standard();
        const bool second = !prefs.stringForKey(QStringLiteral("TrxName")).startsWith(QLatin1String("K4")) &&
                            prefs.stringForKey(QStringLiteral("TrxName_2")).startsWith(QLatin1String("K4"));
        rig::scope::ui::openK4Panadapter(int(stream), second ? 2 : 1);
    });
    // The K3, KX3 and KX2 "-Ctrl" models run on their engine, with its window.
    rig::elecraft::installElecraftEngine();
    rig::elecraft::ui::installElecraftWindows();
    // The Club Log client of the whole program: sends the logbook's queue and
    // shows its progress in the logging window.
    // The map window; the logging and search windows show stations on it.
    d.registerWindow(QStringLiteral("winMapCtrler"), [] { return new maps::WinMap_Controller(); });
    maps::MapWindowServices::shared().ownAreas = [] {
        QList<maps::OwnAreaLabel> labels;
        // The areas are loaded again for each request, so the map shows what was last saved. Just
        // the area and its info text are taken over.
        for (const maps::SunDataSet &a : maps::loadOwnAreas())
            labels.append({a.area, a.info});
        return labels;
    };
    // Grayline, the places in the grayline, sun times and the solar page.
    d.registerWindow(QStringLiteral("winGrayLineController"), [] { return new maps::GrayLine_Controller(); });
    d.registerWindow(QStringLiteral("winDxInGrayline"), [] { return new maps::WinCurrentGrayline(); });
    d.registerWindow(QStringLiteral("winCalculationsCtrler"), [] { return new maps::WinSunTimes_Controller(); });
    d.registerWindow(QStringLiteral("winSunCtrler"), [] { return new maps::WinSun_Controller(); });
    d.registerWindow(QStringLiteral("winDxMapCtrlr"), [] { return new maps::Win_Dxcc_Map_Controller(); });
    d.registerWindow(QStringLiteral("winNetAtmoWeather"), [] { return new maps::Win_Weather_Controller(); });
    qsoedit::SearchWindowServices::shared().showStations = [registry = QPointer<AppDelegate>(&d)](
                                                                 const QList<logbook::PairClass> &stations) {
        // openWindow is used on purpose and not window: showing stations is a request of the
        // operator, so a closed map is opened for it. The automatic hooks below, such as
        // activityMapSpot, feed a map just when it is open already.
        QWidget *window = registry ? registry->openWindow(QStringLiteral("winMapCtrler")) : nullptr;
        if (auto *map = qobject_cast<maps::WinMap_Controller *>(window))
            map->showStations(stations);
    };
    // The three activity maps; spots without a locator take the one of the
    // Club Log user list.
    for (const char *slot : {"winActivity_wsjt", "winActivity_skimmer", "winActivity_MyQSOs"})
        d.registerWindow(QLatin1String(slot), [] { return new cluster::Win_Activity_Controller(); });
    // Like every callbook client, the lists follow a new download.
    auto userLists = std::make_shared<services::CallbookUserLists>(platform::getApplicationDirectory());
    // The observer and locatorForCall share the same lists object, so a refresh seen here holds
    // for the next locator look-up. The shared pointer is needed because the look-up function sits
    // in a shared table and may outlive this registry.
    platform::NotificationCenter::defaultCenter().addObserver(
        &d, notif::downloadableDataChanged, [userLists](const QVariant &) { userLists->downloadableDataChanged(); });
    cluster::ActivityMapServices::shared().locatorForCall = [userLists](const QString &call) {
        return userLists->getLocatorFromClublog(call);
    };
    // The DX cluster: its window with the connections, and the spot list.
    d.registerWindow(QStringLiteral("winDXclusterController"), [] { return new cluster::WinDX_Cluster_Controller(); });
    d.registerWindow(QStringLiteral("winDxSpotController"), [] { return new cluster::WinDX_Controller(); });
    d.registerWindow(QStringLiteral("winBandMapCtrler"), [] { return new cluster::WinBandMap_Controller(); });
    d.setAddBandMapFactory([](int index) -> QWidget * { return new cluster::WinAddBandMap_Controller(index); });
    // Award rows and DX Marathon rows show their QSOs in the logging window.
    reference::setShowQsosHandler([registry](logbook::ShowQsosKind kind, const QString &key, const QList<qint64> &adifs) {
        if (WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr)
            w->showQsosWithKind(kind, key, adifs);
    });
    cluster::WinDxMarathon_Controller::setShowQsosHandlers(
        [registry](const QString &prefix, const QString &year) {
            if (WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr)
                w->showQsosWithDxcc(prefix, year);
        },
        [registry](qint64 zone, const QString &year) {
            if (WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr)
                w->showQsosWithCq(zone, year);
        });
    d.registerWindow(QStringLiteral("winDxMarathonCtrler"), [] { return new cluster::WinDxMarathon_Controller(); });
    // The test avoids bringing an open spot window to the front for each incoming spot. The window
    // is opened by showDxSpoWindow(), which may be called off the main thread and waits for it.
    cluster::ClusterServices::shared().showDxSpotWindowIfMissing = [registry] {
        if (registry && !registry->window(QStringLiteral("winDxSpotController")))
            registry->showDxSpoWindow();
    };
    cluster::ClusterServices::shared().activityMapSpot = [registry](const common::OneDxSpotClass &spot) {
        QWidget *map = registry ? registry->window(QStringLiteral("winActivity_skimmer")) : nullptr;
        if (auto *skimmerMap = qobject_cast<cluster::Win_Activity_Controller *>(map))
            skimmerMap->newDxSpotFromSkimmer(spot);
    };
    // Gives call and locator, in this order; both are strings, so a swap would not be noticed by
    // the compiler. Without a logging window both are empty, which the cluster side has to accept
    // as "station unknown".
    cluster::ClusterServices::shared().ownStation = [registry]() -> std::pair<QString, QString> {
        WinMain_Controller *w = registry ? loggingWindow(*registry) : nullptr;
        return w ? std::pair{w->ownCall(), w->ownLocator()} : std::pair<QString, QString>();
    };
    cluster::ClusterServices::shared().makeAnnouncedCallWindow = &cluster::WinnAnnCall_WindowController::makeForIntake;
    cluster::SpotListServices::shared().showClusterWindow = [registry] {
        if (registry)
            registry->performMenuAction(QStringLiteral("menuWindowTerminal"), 0);
    };
    // The network status window and the listener for digital-mode programs,
    // N1MM, ADIF datagrams and other instances; the listener opens before the broadcaster.
    d.registerWindow(QStringLiteral("winNet"), [] { return new network::WinNetWork_Controller(); });
    // The contest window is looked up at each call and cast sideways to the network interface. The
    // function is shared by the station class and by the listener below, so both see the same
    // window, and both get null while it is closed.
    const auto contestTarget = [registry]() -> network::ContestNetworkTarget * {
        return registry ? dynamic_cast<network::ContestNetworkTarget *>(registry->window(QStringLiteral("win_C_Main")))
                        : nullptr;
    };
    network::NetStationClass::services().contestWindow = contestTarget;
    d.services().makeUdpListener = [registry, contestTarget]() -> std::unique_ptr<QObject> {
        network::UdpListener::Hooks hooks;
        hooks.networkWindow = [registry](bool create) -> network::NetStationTable * {
            if (!registry)
                return nullptr;
            // An open window is taken as it is; openWindow() is reached just when create is set
            // and there is no window. Calling it each time would raise the window with each
            // datagram that asks for the table.
            QWidget *w = create ? registry->window(QStringLiteral("winNet")) ? registry->window(QStringLiteral("winNet"))
                                                                              : registry->openWindow(QStringLiteral("winNet"))
                                : registry->window(QStringLiteral("winNet"));
            auto *net = qobject_cast<network::WinNetWork_Controller *>(w);
            return net ? &net->stations() : nullptr;
        };
        hooks.contestWindow = contestTarget;
        hooks.notify = [registry](const QString &title, const QString &text) {
            if (registry)
                registry->deliverUserNotification(title, text);
        };
        hooks.speak = [](const QString &text) {
            // Made at the first spoken text and then kept, so a listener that is started again
            // reuses the engine. The static is initialised once, even if the hook is first called
            // from two threads at the same time.
            static auto *engine = new common::QtSpeechEngine;  // lives as long as the program
            engine->speak(text);
        };
        // Made here, on the main thread; the completion runs on the listener's.
        static common::MyFunctions *spots = [] {
            // One helper serves each listener this factory makes, since the static keeps the
            // first. Resolver, worked-before answers, notifier and speech are all set inside the
            // initialiser, so no spot can reach a helper that is only half set up.
            auto *f = new common::MyFunctions;  // lives as long as the program
            f->setDx(std::make_shared<cluster::ClusterSpotResolver>());
            f->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
            // A decode's findings are told and spoken as a cluster spot's are.
            f->setNotifier(std::make_shared<common::DBusDesktopNotifier>());
            f->setSpeechEngine(cluster::ClusterServices::shared().speechEngine());
            return f;
        }();
        hooks.completeSpot = [](const common::OneDxSpotClass &spot, const std::function<bool()> &moot) {
            // A logbook another program holds is waited for here, off the
            // main thread, so that the worked marks are read once it is free.
            auto &settings = platform::UserDefaults::standard();
            const QString path = settings.stringForKey(kLogFileKey);
            // The wait applies to a logbook file that exists and is in use; with the synced
            // logbook, or without a file, the spot is completed at once. When the wait ends
            // without the logbook becoming free, as when moot reports that the spot no longer
            // matters, the spot is returned as it came, without worked marks.
            if (!settings.boolForKey(QStringLiteral("UseSyncedLogbook")) && QFileInfo(path).isFile()
                && !logbook::LogModel(path).waitWhileAnotherProgramHolds(moot))
                return spot;
            return spots->spotFromLocal(spot);
        };
        // The order is the order in which the operator sees it: the spot list is there first, then
        // the map if it is open, then the announcement. The map is not opened for a spot, whereas
        // the spot window is.
        hooks.spotReady = [registry](const common::OneDxSpotClass &spot) {
            if (!registry)
                return;
            if (!registry->window(QStringLiteral("winDxSpotController")))
                registry->showDxSpoWindow();
            if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(registry->window(QStringLiteral("winActivity_wsjt"))))
                map->newWsjtSpot(spot, true);
            if (spot.toAnnounce) {
                // Announcements are made by the intake inside the cluster window, so that window
                // has to exist first. It is looked up again after the menu action, because the
                // action may not have produced one; the spot is then listed but not announced.
                if (!registry->window(QStringLiteral("winDXclusterController")))
                    registry->performMenuAction(QStringLiteral("menuWindowTerminal"), 0);
                if (auto *cluster = qobject_cast<cluster::WinDX_Cluster_Controller *>(
                        registry->window(QStringLiteral("winDXclusterController"))))
                    cluster->intake().announceSpot(spot);
            }
        };
        // Marks the QSO on the map of own QSOs if that map is open. Nothing is stored here; the
        // logging is done elsewhere, so a closed map loses no QSO.
        hooks.ownQsoLogged = [registry](const logbook::QsoClass &qso) {
            if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(
                    registry ? registry->window(QStringLiteral("winActivity_MyQSOs")) : nullptr))
                map->newQsoLogged(qso);
        };
        // A contest QSO WSJT-X logged goes on the same map (the contest window stores it).
        hooks.contestQsoLogged = [registry](const contest::C_QsoClass &qso) {
            if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(
                    registry ? registry->window(QStringLiteral("winActivity_MyQSOs")) : nullptr))
                map->newContestQsoLogged(qso);
        };
        return std::make_unique<network::UdpListener>(std::move(hooks));
    };
    // The logbook broadcaster and its logbook server.
    d.services().makeUdp = []() -> std::unique_ptr<QObject> { return std::make_unique<network::Udp>(); };
    // The client is given the logging window that exists when the registry makes the service, and
    // that may be null. The plain reference to the registry is fine here, because the registry
    // itself stores the factory.
    d.services().makeClublogRealTime = [&d]() -> std::unique_ptr<QObject> {
        return services::makeClublogRealTime(loggingWindow(d));
    };
    // Asks the registry at each use, since the client is made by a factory and may not be there
    // yet. The Club Log actions below pass the result on even when it is null.
    const auto clublog = [&d] { return dynamic_cast<services::ClublogLogStuff *>(d.clublog()); };

    // The preferences window: a fresh one for every opening, on the program's
    // logbook, satellite list and spot colour sheet.
    auto &prefsServices = prefs::PrefsWindowServices::shared();
    prefsServices.makeEnvironment = [registry] {
        prefs::PrefsEnvironment env;
        // A new model is opened for each environment, so the preferences do not share the logging
        // window's model. The satellites are handed over as a pointer to the registry's own list:
        // edits in the window change that list directly, and with no registry the pointer keeps
        // its default.
        env.logbook = prefs::makeLogModelPrefsLogbook(openLog());
        env.appFolder = platform::getApplicationDirectory();
        if (registry)
            env.satellites = &registry->arraySatellites();
        return env;
    };
    prefsServices.applyAppearance = [](int index) { applyAppearance(appearanceForIndex(index)); };
    prefsServices.createLogbook = [registry](QWidget *) {
        if (registry)
            registry->menuLogNew();
    };
    prefsServices.openSpotColours = [](QWidget *window, std::function<void()> done) {
        auto *sheet = new cluster::WinSelectDxColors_Controller(window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        // done runs however the sheet is closed, with OK or with cancel, so the preferences can
        // redraw in both cases. The preferences window is the context of the connection; if it
        // goes first, done is not called.
        QObject::connect(sheet, &QDialog::finished, window, [done](int) { done(); });
        sheet->open();
    };
    // The radio pages find FlexRadio radios on the network and pair Icom radios over Bluetooth.
    prefsServices.discoverFlexRadio = [](QObject *owner, int radio, auto found, auto failed) {
        auto *discovery = new rig::FlexDiscovery(radio, rig::Scheduler::system(), rig::FlexDiscovery::kPort, owner);
        // The search object ends itself with deleteLater() and not with delete, because it is
        // still in the middle of sending this signal. The owner is both parent and context: if the
        // preferences page closes during the search, the object is deleted and neither callback
        // runs.
        QObject::connect(discovery, &rig::FlexDiscovery::flexRadioDiscovered, owner,
                         [discovery, found](const QHash<QString, QString> &payload) {
                             discovery->deleteLater();
                             found(payload);
                         });
        QObject::connect(discovery, &rig::FlexDiscovery::flexDiscoveryFailed, owner,
                         [discovery, failed](const QString &text) {
                             discovery->deleteLater();
                             failed(text);
                         });
        // Started last, after both signals are connected. A search that fails right away, for
        // example because its port cannot be opened, would otherwise report to nobody, and the
        // page would wait without end.
        discovery->start();
    };
    prefsServices.pairIcom = [](QObject *owner, int, auto paired, auto failed) {
        rig::startIcomPairing(owner, std::move(paired), std::move(failed));
    };
    d.registerWindow(QStringLiteral("winPrefsController"), [] { return new prefs::WinPrefs_Controller(); });

    // The contest window and what it reaches of the registry.
    d.registerWindow(QStringLiteral("win_C_Main"), [registry] {
        auto *window = new contest::C_WInMain_Controller();
        // The pointer is not kept on purpose: the window is the parent, so the links live and die
        // with it, and s.reloadContestNetwork finds them among the window's children.
        new ContestNetworkLinks(window, registry);
        // Switching to multiplier station asks the peers for their reserved serial numbers.
        window->askForBlockedSN = [registry] {
            // Called with create off: without a network window no peers are known, so there is
            // nobody to ask, and opening the window would gain nothing.
            if (network::NetStationTable *net = networkWindowRules(registry, false))
                net->askForBlockedSN();
        };
        return window;
    });
    d.registerAction(QStringLiteral("menuContestAllowMultiStn"), [registry](quint64) {
        if (auto *w = qobject_cast<contest::C_WInMain_Controller *>(registry ? registry->window(QStringLiteral("win_C_Main")) : nullptr))
            w->menuContestIsMultiStn();
    });
    // Three answers: -1 when no contest window is open or it has no contest log, 0 when the
    // contest offers no multi-station mode, 1 when it does. Keep -1 apart from 0, since the menu
    // can treat "no contest" differently from "not offered".
    d.setContestMultiStationState([registry]() -> int {
        auto *w = qobject_cast<contest::C_WInMain_Controller *>(registry ? registry->window(QStringLiteral("win_C_Main")) : nullptr);
        if (!w || !w->myLog() || w->myLog()->logFilePath().isEmpty())
            return -1;
        return w->multiStationOffered() ? 1 : 0;
    });
    installContestWindowServices(d);

    // The new-contest dialog: a fresh one for every request; the new log
    // comes up in the contest window.
    auto &contestSelect = contest::ContestSelectServices::shared();
    contestSelect.makeLocationService = [] { return std::make_unique<platform::GeoClueLocationService>(); };
    contestSelect.contestLogCreated = [registry] {
        if (registry)
            registry->openWindow(QStringLiteral("win_C_Main"));
    };
    contestSelect.openLogbookStation = [](QObject *receiver, contest::ContestSelectServices::StationDone done) {
        // The first lambda reads in the background and returns a second one that carries the
        // values and calls done. Touching the dialog in the first would happen on the wrong
        // thread. Both branches end in done, with empty strings when no logbook is available, so
        // the dialog does not wait for an answer that will not come.
        openLog()->readThenInBg(receiver, [done = std::move(done)](logbook::LogModel &log) -> std::function<void()> {
            if (!log.checkIfLogAvailable())
                return [done] { done(QString(), QString()); };
            const QHash<QString, QString> v =
                log.readPrefsForEntries({QStringLiteral("mycall"), QStringLiteral("mylocator")});
            return [done, call = v.value(QStringLiteral("mycall")), locator = v.value(QStringLiteral("mylocator"))] {
                done(call, locator);
            };
        });
    };
    d.registerWindow(QStringLiteral("winContestSelectCtrler"), [] { return new contest::C_WinSelect(); });

    // Award windows.
    d.registerWindow(QStringLiteral("winCqCtrler"), [] { return new reference::WinCq_Controller(); });
    d.registerWindow(QStringLiteral("winItuCtrler"), [] { return new reference::WinItu_Controller(); });
    d.registerWindow(QStringLiteral("winPrefixCtrler"), [] { return new reference::WinPrefix_Controller(); });
    d.registerWindow(QStringLiteral("winUsStatesCtrler"), [] { return new reference::WinUsStates_Controller(); });
    d.registerWindow(QStringLiteral("winCountiesCtrler"), [] { return new reference::WinCounties_Controller(); });
    d.registerWindow(QStringLiteral("winDokCtrler"), [] { return new reference::WinDok_Controller(); });
    d.registerWindow(QStringLiteral("winJaStateCtrler"), [] { return new reference::WinJccState_Controller(); });
    d.registerWindow(QStringLiteral("winJaCountyCtrler"), [] { return new reference::WinJccCounty_Controller(); });
    d.registerWindow(QStringLiteral("winTpeaCtrler"), [] { return new reference::WinTPEA_Conroller(); });
    d.registerWindow(QStringLiteral("winWaipCtrler"), [] { return new reference::WinWAIP_Controller(); });
    d.registerWindow(QStringLiteral("winGridSquareCtrler"),
                     [] { return new reference::WinGridSquare_Controller(); });
    d.registerWindow(QStringLiteral("winIotaCtrlr"), [] { return new reference::WinIota_Controller(); });
    d.registerWindow(QStringLiteral("winDxccListController"), [] {
        // One model is opened per window and shared by all three list kinds; the lambda keeps it
        // alive for as long as the window holds the lambda. The return after the switch covers a
        // value outside the enum and gives an empty list.
        auto log = openLog();
        return new reference::WinDXCC_List_Controller([log](reference::DxccListKind k) {
            switch (k) {
            case reference::DxccListKind::Classic: return toListEntries(log->getAllDxInfoStrings());
            case reference::DxccListKind::Eqsl: return toListEntries(log->getAllDxEqslInfoStrings());
            case reference::DxccListKind::Credited: return toListEntries(log->getAllDxCreditedInfoStrings());
            }
            return QVector<logbook::DxccListEntry>();
        });
    });

    // Searches.
    d.registerWindow(QStringLiteral("winSearchCtrler"), [] { return new qsoedit::WinSearch_Controller(); });
    d.registerWindow(QStringLiteral("winQsoSearchCtrler"), [] { return new qsoedit::WinQsoSearch_Conroller(); });

    // Reference-data viewers.
    d.registerWindow(QStringLiteral("winShowClDb"), [] { return new reference::ui::WinShowClublogDb_Controller(); });
    // Online: the call-history database the contest modules suggest exchanges from.
    d.registerWindow(QStringLiteral("winLoadCheatDbCtrler"), [] { return new downloads::Win_LoadCheatDb_Controller(); });
    d.registerWindow(QStringLiteral("winShowDxDb"), [] {
        return new reference::ui::WinShowDxDb_Controller([](const QDateTime &t) { return logbook::myUsedDateString(t); });
    });

    // Logbook imports, exports and maintenance.
    d.registerAction(QStringLiteral("menuLogImportAdif"), [&d](quint64) {
        // The warning comes first and is modal, so the operator has read it when the import dialog
        // appears. He may go on without closing the cluster window; the import is not blocked.
        warnAboutClusterWindow(d);
        openLogDialog(d, new adif::WinImportAdif_Controller(false, d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogImportContestFile"), [&d](quint64) {
        warnAboutClusterWindow(d);
        // The same dialog class serves both imports. The first argument is true here, for contest
        // files, and false for the general ADIF import above.
        openLogDialog(d, new adif::WinImportAdif_Controller(true, d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogImportTavrik"), [&d](quint64) {
        warnAboutClusterWindow(d);
        openLogDialog(d, new adif::WinImportTVL_Controller(d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogbookExportSota"), [&d](quint64) {
        if (WinMain_Controller *w = loggingWindow(d))
            w->menuLogbookExportSota();
    });
    d.registerAction(QStringLiteral("menuLogbookExportWWFF"), [&d](quint64) {
        WinMain_Controller *w = loggingWindow(d);
        if (!w)
            return;
        // The selection is taken over when the sheet is made, and exec() keeps the operator in the
        // sheet until it is closed. The sheet can therefore live on the stack and needs no
        // delete-on-close. Its defaults are loaded before it is shown.
        exports::SpecialExportSheet sheet(w->selectedQsos(), d.mainWindow());
        sheet.loadExportDefaults();
        sheet.exec();
    });
    d.registerAction(QStringLiteral("menuLogRecalcDxcc"), [&d](quint64) {
        WinMain_Controller *w = loggingWindow(d);
        if (!w)
            return;
        // The third argument says whether the cluster window was open at this moment; the dialog
        // learns nothing of a later change. The selected QSOs are likewise those of the moment the
        // item was chosen.
        auto *win = new reference::ui::WinRecalcAllDx_Controller(openLog(), w->selectedQsos(),
                                                             d.window(QStringLiteral("winDXclusterController")) != nullptr,
                                                             d.mainWindow());
        openLogDialog(d, win);
    });
    d.registerAction(QStringLiteral("menuQslImportArrlCredits"), [&d](quint64) {
        auto *win = new reference::ui::Win_ImportCredits_Controller(
            std::make_unique<downloads::LogCreditStore>(openLog()), d.mainWindow());
        win->setAttribute(Qt::WA_DeleteOnClose);
        win->show();
    });
    d.registerAction(QStringLiteral("menuQslImportIotaCredits"), [&d](quint64) {
        auto *win = new reference::ui::Win_ImportIotaCredits_Controller(
            std::make_unique<downloads::LogCreditStore>(openLog()), d.mainWindow());
        win->setAttribute(Qt::WA_DeleteOnClose);
        win->show();
    });

    // The logging window's QSO actions.
    const auto onLog = [&d](const QString &action, std::function<void(WinMain_Controller &, quint64)> f) {
        // Wraps a handler so that it gets the logging window as a reference. The window is looked
        // up when the item is chosen, not when the action is registered, which matters since this
        // code can run before the window exists. Without a window the item does nothing. f is
        // captured by value because the parameter ends with this call.
        d.registerAction(action, [&d, f](quint64 tag) {
            if (WinMain_Controller *w = loggingWindow(d))
                f(*w, tag);
        });
    };
    onLog(QStringLiteral("menuLogExportAdif"), [](WinMain_Controller &w, quint64) { w.menuLogExportAdif(); });
    onLog(QStringLiteral("menuLogExportAdx"), [](WinMain_Controller &w, quint64) { w.menuLogExportAdx(); });
    onLog(QStringLiteral("menuQsoShowOnMap"), [](WinMain_Controller &w, quint64) { w.menuQsoShowOnMap(); });
    onLog(QStringLiteral("menuWindowHamQth"), [](WinMain_Controller &w, quint64) { w.menuWindowHamQth(); });
    onLog(QStringLiteral("menuWindowMultimedia"), [](WinMain_Controller &w, quint64) { w.menuWindowMultimedia(); });
    onLog(QStringLiteral("menuLogUploadFullClublog"),
          [clublog](WinMain_Controller &w, quint64) { w.menuLogUploadToClublog(clublog(), true); });
    onLog(QStringLiteral("menuLogUploadNewQsosToClublog"),
          [clublog](WinMain_Controller &w, quint64) { w.menuLogUploadToClublog(clublog(), false); });
    // The number selects the callbook, 0 to 2 in the order of these three items. It is passed
    // through to the logging window, so the order there and here has to agree.
    onLog(QStringLiteral("menuQsoAddDataHam"), [](WinMain_Controller &w, quint64) { w.addCallbookData(0); });
    onLog(QStringLiteral("menuQsoAddDataQrz"), [](WinMain_Controller &w, quint64) { w.addCallbookData(1); });
    onLog(QStringLiteral("menuQsoAddDataQrzCq"), [](WinMain_Controller &w, quint64) { w.addCallbookData(2); });
    onLog(QStringLiteral("menuQslGetOqrsData"),
          [clublog](WinMain_Controller &w, quint64) { w.menuQslGetOqrsData(clublog()); });
    onLog(QStringLiteral("menuQslLotwOut"), [](WinMain_Controller &w, quint64) { w.menuQslLotwOut(); });
    onLog(QStringLiteral("menuQslEqslOut"), [](WinMain_Controller &w, quint64) { w.menuQslEqslOut(); });
    onLog(QStringLiteral("menuQslLoadEqslImage"), [](WinMain_Controller &w, quint64) { w.loadEqslImages(); });
    installQslServices(d);
    onLog(QStringLiteral("menuLogShowSearchOptions"), [&d](WinMain_Controller &w, quint64) {
        // The item is on while the fields are hidden.
        const QString item = QStringLiteral("menuLogHideSearchOptions");
        // The stored state means "hidden", the opposite of what setSearchOptionsShown() takes,
        // which is why hidden can be passed on directly. If the state is on, the fields are shown
        // and the state goes off; if it is off, they are hidden and it goes on.
        const bool hidden = d.menuState(item);
        w.setSearchOptionsShown(hidden);
        d.setMenuState(item, !hidden);
    });
    onLog(QStringLiteral("menuLogClearAndResetFields"), [&d](WinMain_Controller &w, quint64) {
        // The command follows the window in front. Only the paper QSL window has a reset of its
        // own; in front of any other window, or with none, the logging window is reset.
        QWidget *front = d.mainWindow() ? d.mainWindow()->keyWindow() : QApplication::activeWindow();
        if (auto *paper = dynamic_cast<services::WinQslIn_Controller *>(front))
            paper->menuLogClearAndResetFields();
        else
            w.menuLogClearAndResetFields();
    });
    onLog(QStringLiteral("menuQsoEdit"), [](WinMain_Controller &w, quint64) { w.menuQsoEdit(); });
    onLog(QStringLiteral("menuQsoDelete"), [](WinMain_Controller &w, quint64) { w.menuQsoDelete(); });
    onLog(QStringLiteral("menuQsoColorCode"), [](WinMain_Controller &w, quint64 tag) {
        // Tags 0 to 9 are accepted and all others ignored. The tag is unsigned, so one comparison
        // covers the whole range, and the conversion to a signed number comes after the test.
        if (tag <= 9)
            w.menuQsoColorCode(qint64(tag));
    });
    onLog(QStringLiteral("menuQsoClearField"), [](WinMain_Controller &w, quint64 tag) {
        // The tag is an index into the list of clearable fields. It is compared in its full 64
        // bits before it is cut to int; done the other way round, a huge tag could turn into a
        // small valid index and clear the wrong field of the selected QSOs.
        if (tag < quint64(clearableFieldTitles().size()))
            w.menuQsoClearField(clearableFieldTitles().at(int(tag)));
    });
    onLog(QStringLiteral("menuQslResendPaper"), [](WinMain_Controller &w, quint64) { w.menuQslResendPaper(); });
    onLog(QStringLiteral("menuQslMarkDoNotSend"), [](WinMain_Controller &w, quint64) { w.menuQslMarkDoNotSend(); });
    onLog(QStringLiteral("menuQslMarkAsRequested"), [](WinMain_Controller &w, quint64) { w.menuQslMarkAsRequested(); });
    onLog(QStringLiteral("menuQslPaperQslOut"), [](WinMain_Controller &w, quint64) { w.printPaperQsls(); });
    qsoedit::SearchWindowServices::shared().printPaperQsls = [&d](const logbook::QsoList &qsos) {
        if (WinMain_Controller *w = loggingWindow(d); w && !qsos.isEmpty())
            w->showQslLabels(qsos);
    };
    onLog(QStringLiteral("menuQslAddAddress"), [](WinMain_Controller &w, quint64) { w.menuQslAddAddress(); });
    onLog(QStringLiteral("menuQslPrintAddressLabel"),
          [](WinMain_Controller &w, quint64) { w.menuQslPrintAddressLabel(); });
    onLog(QStringLiteral("menuQsoShowDupes"), [](WinMain_Controller &w, quint64) { w.menuQsoShowDupes(); });
    onLog(QStringLiteral("menuQsoSelectOqrs"), [](WinMain_Controller &w, quint64) { w.menuQsoSelectOqrs(); });
    onLog(QStringLiteral("menuLogRenewDxccStats"), [](WinMain_Controller &w, quint64) { w.menuLogRenewDxccStats(); });
    onLog(QStringLiteral("menuLogbookChartsBand"), [](WinMain_Controller &w, quint64) { w.menuLogbookChartsBand(); });
    onLog(QStringLiteral("menuLogbookChartsYearByBand"),
          [](WinMain_Controller &w, quint64) { w.menuLogbookChartsYearByBand(); });
    onLog(QStringLiteral("menuLogbookChartsYearByMode"),
          [](WinMain_Controller &w, quint64) { w.menuLogbookChartsYearByMode(); });
    onLog(QStringLiteral("menuLogClearFields"), [&d](WinMain_Controller &w, quint64) {
        // The command belongs to the window in front, also when the operator
        // went to the logging window's menu bar to choose it.
        QWidget *front = d.mainWindow() ? d.mainWindow()->keyWindow() : QApplication::activeWindow();
        // The windows are tried one after the other by type, and the logging window takes what is
        // left. A new window with fields of its own needs a branch here, otherwise the command
        // clears the logging window behind it. The media window is compared by pointer, and front
        // is tested first because both may be null: two null pointers would match, and the call
        // would go to a window that does not exist.
        if (auto *map = qobject_cast<maps::WinMap_Controller *>(front))
            map->menuLogClearFields();
        else if (auto *grayline = qobject_cast<maps::GrayLine_Controller *>(front))
            grayline->menuLogClearFields();
        else if (auto *viewer = dynamic_cast<reference::ui::WinShowClublogDb_Controller *>(front))
            viewer->menuLogClearFields();
        else if (front && front == w.winMedia())
            w.winMedia()->menuLogClearFields();
        else if (auto *paper = dynamic_cast<services::WinQslIn_Controller *>(front))
            paper->buttonResetPushed();
        else if (auto *inbox = dynamic_cast<services::WinEqslIn_Controller *>(front))
            inbox->menuLogClearFields();
        else
            w.menuLogClearFields();
    });
    onLog(QStringLiteral("menuLogbookSetQsoTime"), [](WinMain_Controller &w, quint64) { w.menuLogbookSetQsoTime(); });

    // Downloads: one service for the whole run.
    static DialogDownloadReporter reporter;
    // Holds a pointer to the reporter, so the reporter is declared before it: statics in a
    // function are destroyed in reverse order of their creation, and the service goes first. Being
    // static, both are made once and serve later calls of this function too.
    static downloads::UserListDownloads service(&reporter);
    // The country import reports to the logging window (status field and alerts).
    static CountryImportToLoggingWindow countryReporter;
    // A new country file changes the date the logging window shows.
    auto countryImported = [&d] {
        // Runs after a successful import, perhaps long after the item was chosen, so the logging
        // window is looked up then and not captured at the start.
        if (WinMain_Controller *w = loggingWindow(d))
            w->countryDataImported();
    };
    d.registerAction(QStringLiteral("menuLoadAllData"), [&d, countryImported](quint64) {
        // The reporter is static and outlives windows, so it is pointed at the present logging
        // window before each download. Without this line it would report to the window of an
        // earlier run, or to none. menuLoadDataDxcc does the same.
        countryReporter.window = loggingWindow(d);
        service.menuLoadAllData(&countryReporter, countryImported);
    });
    d.registerAction(QStringLiteral("menuLoadDataLotwUsers"), [](quint64) { service.menuLoadDataLotwUsers(); });
    d.registerAction(QStringLiteral("menuLoadDataEqslUsers"), [](quint64) { service.menuLoadDataEqslUsers(); });
    d.registerAction(QStringLiteral("menuLoadDataAllEqslUsers"),
                     [](quint64) { service.menuLoadDataAllEqslUsers(); });
    d.setAllEqslUsersDownloadRunning([] { return service.allEqslRunning(); });
    d.registerAction(QStringLiteral("menuLoadDataDxcc"), [&d, countryImported](quint64) {
        countryReporter.window = loggingWindow(d);
        service.menuLoadDataDxcc(&countryReporter, countryImported);
    });
    d.registerAction(QStringLiteral("menuLoadDataSCP"), [](quint64) { service.menuLoadDataSCP(); });
    d.registerAction(QStringLiteral("menuLoadDataClJson"), [](quint64) { service.menuLoadDataClJson(); });
    d.registerAction(QStringLiteral("menuLoadDataMasterScp"), [](quint64) { service.menuLoadDataMasterScp(); });
    d.registerAction(QStringLiteral("menuLoadDataSCP_Custom"), [](quint64) {
        const QString path = common::askOpenFileName(parentWindow(), QObject::tr("Select a SCP text file"),
                                                          QString(), QStringLiteral("*.txt"));
        // A cancelled file dialog gives an empty path, and the download service is then left
        // alone.
        if (!path.isEmpty())
            service.menuLoadDataSCP_Custom(path);
    });
}

namespace {

// The contest entry as scripts reach it: read the fields, set call,
// frequency, mode, band, reports and exchanges, clear and log. Scripted text
// goes through the same filters as typed text.
class ContestWindowScripting : public scripting::ScriptableContestWindow {
public:
    // Called by scriptingHooks() each time a script asks for the contest window. Null is a proper
    // value: the methods below then return empty results or do nothing.
    void setWindow(contest::C_WInMain_Controller *w) { m_w = w; }
    // Reads what stands in the field now, including text not yet accepted by the window. The
    // switch has no default, so the compiler can warn when a field is added to the enum; the last
    // line answers for a value outside it.
    QString scriptFieldText(Field field) const override
    {
        if (!m_w)
            return {};
        switch (field) {
        case Field::Callsign: return m_w->textCallsign->text();
        case Field::Frequency: return m_w->textFrequency->text();
        case Field::RstRx: return m_w->textRstRx->text();
        case Field::RstTx: return m_w->textRstTx->text();
        case Field::NumRx: return m_w->textNumRx->text();
        case Field::NumTx: return m_w->textNumTx->text();
        }
        return {};
    }
    QString scriptSelectedMode() const override { return m_w ? m_w->popMode->currentText() : QString(); }
    QString scriptSelectedBand() const override { return m_w ? m_w->popBand->currentText() : QString(); }
    // -1 says that there is no window and so no heading; 0 is a real heading, due north. The
    // heading is cut to whole degrees by the conversion.
    int scriptHeadingToCountry() const override { return m_w ? int(m_w->headingToCountry) : -1; }
    // Nullopt means "no complaint", which covers success and a missing window; a text is a refusal
    // to show to the script. After a refusal the field is untouched and no handler runs, so the
    // window does not look up half a call.
    std::optional<QString> scriptSetCallsign(const QString &upperCaseCall) override
    {
        if (!m_w)
            return std::nullopt;
        if (std::optional<QString> refused = put(m_w->textCallsign, upperCaseCall, false, QStringLiteral("call")))
            return refused;
        // Setting text from code sends neither textEdited nor editingFinished, so the two steps of
        // typing and leaving the field are played by hand and in that order. The focus then moves
        // to the received exchange, where an operator would go on.
        m_w->controlTextDidChange(m_w->textCallsign);
        m_w->controlTextDidEndEditing(m_w->textCallsign);
        m_w->textNumRx->setFocus();
        return std::nullopt;
    }
    void commandFrequency(double kHz) override
    {
        if (!m_w)
            return;
        // Written with the separators of the user's locale and one decimal, as an operator would
        // type it. 14025.5 becomes "14,025.5" in an English locale and "14.025,5" in a German one.
        // A fixed format could be misread by a window that reads the field by locale.
        m_w->textFrequency->setText(QLocale().toString(kHz, 'f', 1));
        m_w->controlTextDidEndEditing(m_w->textFrequency);
    }
    std::optional<QString> commandMode(const QString &mode) override
    {
        return choose(m_w ? m_w->popMode : nullptr, mode, QStringLiteral("mode"));
    }
    std::optional<QString> commandBand(const QString &band) override
    {
        return choose(m_w ? m_w->popBand : nullptr, band, QStringLiteral("band"));
    }
    std::optional<QString> commandrstRx(const QString &rst) override
    {
        return field(m_w ? m_w->textRstRx : nullptr, rst, false, QStringLiteral("received report"));
    }
    std::optional<QString> commandrstTx(const QString &rst) override
    {
        return field(m_w ? m_w->textRstTx : nullptr, rst, false, QStringLiteral("sent report"));
    }
    std::optional<QString> commandNumRx(const QString &num) override
    {
        if (!m_w)
            return std::nullopt;
        // Differs from the sent exchange in running the change handler too, so the window rates
        // the exchange as it would after typing. The helper field(), used for the sent exchange
        // and the reports, runs just the end of editing.
        if (std::optional<QString> refused = put(m_w->textNumRx, num, true, QStringLiteral("received exchange")))
            return refused;
        m_w->controlTextDidChange(m_w->textNumRx);
        m_w->controlTextDidEndEditing(m_w->textNumRx);
        return std::nullopt;
    }
    std::optional<QString> commandNumTx(const QString &num) override
    {
        return field(m_w ? m_w->textNumTx : nullptr, num, true, QStringLiteral("sent exchange"));
    }
    void cleanUp() override
    {
        if (m_w)
            m_w->cleanUp();
    }
    std::optional<QString> saveQSO() override
    {
        // Here a missing window is an error and returned as text, unlike in the setters above. A
        // script that believes its QSO was logged would lose it.
        if (!m_w)
            return QStringLiteral("No contest window is open");
        return m_w->saveQSO();
    }

private:
    // A choice the window does not offer leaves its selection as it was; the
    // script is told, as a typed value the window refuses would show.
    std::optional<QString> choose(QComboBox *pop, const QString &text, const QString &what)
    {
        if (!pop)
            return std::nullopt;
        // findText() compares the whole text and, by default, upper and lower case as well, so
        // "cw" is not found in a list that has "CW". The test comes before the selection is
        // touched. m_w can be used in the next line because pop came from it and is not null.
        if (pop->findText(text) < 0) {
            // Without an open contest log the lists may have nothing to offer, and "offers no
            // mode" would send the script's author looking in the wrong place. The real reason is
            // therefore named first.
            if (!m_w->myLog() || m_w->myLog()->logFilePath().isEmpty())
                return QStringLiteral("No contest log is open");
            return QStringLiteral("The contest window offers no %1 \"%2\"").arg(what, text);
        }
        pop->setCurrentText(text);
        return std::nullopt;
    }
    // Only the characters the field accepts, upper case. A text longer than
    // the field takes is refused and the field left as it was: cut, it
    // would be rated and stored as something nobody sent.
    static std::optional<QString> put(QLineEdit *f, const QString &text, bool exchange, const QString &what)
    {
        // Characters that are not allowed are left out without a complaint, as they would be when
        // typed. For a call, letters, digits and the slash pass and become upper case: "dl1abc/p "
        // with its last blank gives "DL1ABC/P". Exchanges use the filter of the contest number
        // field instead.
        QString kept;
        for (QChar c : text)
            if (exchange ? contest::FormatterContestNumber::isAllowedCharacter(c)
                         : (c.isLetterOrNumber() || c == QLatin1Char('/')))
                kept += c.toUpper();
        // Counted after filtering, so blanks do not count. With a field of three characters, "5
        // 99" becomes "599" and is accepted, while "5999" is refused with the count 4. QLineEdit
        // would cut the text silently, so this has to be tested before setText().
        if (kept.size() > f->maxLength())
            return QStringLiteral("The %1 takes at most %2 characters, not %3").arg(what).arg(f->maxLength()).arg(kept.size());
        f->setText(kept);
        return std::nullopt;
    }
    std::optional<QString> field(QLineEdit *f, const QString &text, bool exchange, const QString &what)
    {
        if (!f)
            return std::nullopt;
        if (std::optional<QString> refused = put(f, text, exchange, what))
            return refused;
        // Reached after the text was accepted, so the window does not evaluate a refused value.
        // m_w is not null here, because f was taken from it.
        m_w->controlTextDidEndEditing(f);
        return std::nullopt;
    }
    QPointer<contest::C_WInMain_Controller> m_w;
};

} // namespace

scripting::ScriptingHooks scriptingHooks(AppDelegate &d)
{
    // Starts from the defaults and replaces two hooks, so the others keep working as the scripting
    // service provides them.
    scripting::ScriptingHooks hooks = scripting::ScriptingHooks::defaults();
    hooks.contestWindow = [registry = QPointer<AppDelegate>(&d)]() -> scripting::ScriptableContestWindow * {
        static ContestWindowScripting adapter;  // lives as long as the program
        auto *w = registry ? qobject_cast<contest::C_WInMain_Controller *>(registry->window(QStringLiteral("win_C_Main")))
                           : nullptr;
        // One adapter serves all requests and is pointed at the present window each time, with
        // null when there is none. Inside, it guards the pointer, so a window that closes while a
        // script still holds the adapter leads to empty answers. The second test is needed so that
        // the script side can tell a missing window.
        adapter.setWindow(w);
        return w ? &adapter : nullptr;
    };
    hooks.activeRadio = [registry = QPointer<AppDelegate>(&d)]() -> scripting::ScriptableRadio * {
        if (!registry)
            return nullptr;
        // Radio 1 is asked first, and the first active one is taken. The cast goes sideways from
        // TrxController to ScriptableRadio, which works because RadioControllerAdapter inherits
        // both; a controller without scripting gives null, and radio 2 is then not tried.
        for (TrxController *t : {registry->trxCtrler(), registry->trxCtrler_2()})
            if (t && t->isActiveTrx())
                return dynamic_cast<scripting::ScriptableRadio *>(t);
        return nullptr;
    };
    return hooks;
}

} // namespace tvk::app
