#include "app/AreaWiring.h"

#include "adif/Adif.h"
#include "adif/ui/WinImportAdif_Controller.h"
#include "adif/ui/WinImportTVL_Controller.h"
#include "app/AppDelegate.h"
#include "app/downloads/LogCreditStore.h"
#include "app/exports/ui/SotaExportFlow.h"
#include "app/exports/ui/SpecialExportSheet.h"
#include "audio/ui/Win_Media_Controller.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/window/ui/C_WInMain_Controller.h"
#include "contest/window/ui/ContestWindowServices.h"
#include "contest/window/ui/C_WinSelect.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "cluster/ui/WinDX_Controller.h"
#include "cluster/ui/WinAnnDx.h"
#include "cluster/ui/WinAddBandMap_Controller.h"
#include "cluster/ui/WinBandMap_Controller.h"
#include "cluster/ui/WinDxMarathon_Controller.h"
#include "cluster/ui/WinSpotColours.h"
#include "cluster/ClusterIntake.h"
#include "cluster/SpotList.h"
#include "maps/ui/WinMap_Controller.h"
#include "network/ContestNetworkTarget.h"
#include "network/NetStationClass.h"
#include "network/TcpServer.h"
#include "network/Udp.h"
#include "network/UdpListener.h"
#include "network/ui/WinNetWork_Controller.h"
#include "cluster/ClusterSpotResolver.h"
#include "common/DesktopServices.h"
#include "common/MyFunctions.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/AppFolder.h"
#include "platform/LocationService.h"
#include "prefs/ui/WinPrefs_Controller.h"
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
#include "app/ui/WinMain_Controller.h"
#include "app/downloads/UserListDownloads.h"
#include "logbook/DateTVK.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "logbook/SyncedStore.h"
#include "qsoedit/ui/WinQsoSearch_Conroller.h"
#include "qsoedit/ui/WinSearch_Controller.h"
#include "reference/DXCCModel.h"
#include "reference/ui/AwardWindows.h"
#include "reference/ui/WinDXCC_List_Controller.h"
#include "reference/ui/WinShowClublogDb_Controller.h"
#include "reference/ui/WinShowDxDb_Controller.h"
#include "reference/ui/WinRecalcAllDx_Controller.h"
#include "reference/ui/Win_ImportCredits_Controller.h"
#include "rig/core/RigServices.h"
#include "rig/core/TrcvrMaster.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

namespace tvk::app {

namespace {

// The resolver's entity list as the logbook's DX info strings need it.
class DxccEntityDirectory : public logbook::EntityDirectory {
public:
    QList<logbook::DxEntity> getAllDXCCs() override
    {
        std::lock_guard g(m_lock);
        QList<logbook::DxEntity> out;
        for (const reference::CountryClass &c : m_model.getAllDXCCs()) {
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
    QString locatorForPrefix(const QString &prefix) override
    {
        std::lock_guard g(m_lock);
        return m_model.dxccToCountry(prefix).locator;
    }

private:
    std::mutex m_lock;
    reference::DXCCModel m_model;
};

// Club Log records as the ADIF writer makes them.
class AdifClubLogWriter : public logbook::ClubLogRecordWriter {
public:
    QString makeOneClublogRecord(const logbook::QsoClass &qso) override
    {
        std::lock_guard g(m_lock);
        return m_adif.makeOneClublogRecord(&qso);
    }
    QString makeOneClublogRecordToDelete(const logbook::QsoClass &qso, const QString &myCall) override
    {
        std::lock_guard g(m_lock);
        return m_adif.makeOneClublogRecordToDelete(&qso, myCall);
    }

private:
    std::mutex m_lock;
    adif::Adif m_adif;
};

// Download alerts and progress as the operator sees them.
class DialogDownloadReporter : public downloads::DownloadReporter {
public:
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
    void clublogError(const QString &text) override
    {
        platform::runOnMain([w = window, text] {
            if (w)
                w->clublogError(text);
        });
    }
    QPointer<WinMain_Controller> window;
};

QWidget *parentWindow() { return QApplication::activeWindow(); }

std::shared_ptr<logbook::LogModel> openLog() { return std::make_shared<logbook::LogModel>(); }

QVector<logbook::DxccListEntry> toListEntries(const QList<logbook::DxEntity> &entities)
{
    QVector<logbook::DxccListEntry> out;
    out.reserve(entities.size());
    for (const auto &e : entities)
        out.push_back({e.dxcc, e.cntry, e.cnt, e.adif, e.deleted, e.infoString});
    return out;
}

WinMain_Controller *loggingWindow(AppDelegate &d)
{
    return d.mainWindow() ? d.mainWindow()->controller() : nullptr;
}

// Modal windows of the logging window: open, and reload the table when done.
template <class Dialog>
void openLogDialog(AppDelegate &d, Dialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (WinMain_Controller *w = loggingWindow(d))
        QObject::connect(dialog, &QDialog::finished, w, [w] { w->loadLogData(); });
    dialog->open();
}

// Imports write the logbook in the background, as the cluster window does:
// a warning only, the import goes on.
void warnAboutClusterWindow(AppDelegate &d)
{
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
    void setTrxNumber(int number) override { m_master.setTrxNumber(number); }
    void setup() override { m_master.setup(); }
    void appWillTerminate() override { m_master.appWillTerminate(); }
    void setIsActiveTrx(bool active) override { m_master.setIsActiveTrx(active); }
    bool isActiveTrx() const override { return m_master.isActiveTrx(); }
    QString usedTrxName() const override { return m_master.usedTrxName(); }
    double readVfoB() override { return m_master.readVfoB(); }
    void setVfoB(double kHz) override { m_master.setVfoB(kHz); }
    int readSplitStatus() override { return m_master.readSplitStatus(); }
    void setSplitOn() override { m_master.setSplitOn(); }
    void setSplitOff() override { m_master.setSplitOff(); }

private:
    rig::TrcvrMaster m_master;
};

// The registry as the contest window reaches it.
void installContestWindowServices(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);
    auto &s = contest::ContestWindowServices::shared();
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
        QMenu *recent = registry && registry->mainWindow()
                            ? registry->mainWindow()->findChild<QMenu *>(QStringLiteral("menuContestOpenRecent"))
                            : nullptr;
        if (!recent)
            return;
        recent->clear();
        if (menu)
            recent->addActions(menu->actions());
        recent->setEnabled(!recent->actions().isEmpty());
    };
    // The fldigi link cannot report to the contest window yet: it can only be let go.
    s.setFldigiContestDelegate = [registry](QObject *window) {
        FldigiLink *link = registry ? registry->myFldigi() : nullptr;
        if (!link)
            return false;
        if (!window)
            link->clearContestDelegate();
        return window == nullptr;
    };
}

} // namespace

void installAreaServices()
{
    // The contest modules the contest window creates by display name.
    contest::registerAllModules(contest::ModuleRegistry::shared());
    logbook::LogAnswerServices::setEntityDirectory(std::make_shared<DxccEntityDirectory>());
    logbook::LogAnswerServices::setClubLogRecordWriter(std::make_shared<AdifClubLogWriter>());
    // The synced logbook on this computer; its journal between computers is
    // not installed yet, so its changes wait in the store's outbox.
    auto synced = std::make_shared<logbook::MyCoreData>(logbook::MyCoreData::defaultStorePath());
    logbook::LogbookServices::setSyncedBackend(synced);
    logbook::MediaServices::setSyncedMediaBackend(synced);
}

// LoTW, eQSL and paper QSLs: the confirmation windows, the card windows and their queue.
void installQslServices(AppDelegate &d)
{
    d.registerWindow(QStringLiteral("winLotwInCtrler"), [] { return new services::WinLotwIn_Controller(); });
    d.registerWindow(QStringLiteral("winQslInCtrler"), [] { return new services::WinQslIn_Controller(); });
    // Paper QSL changes reach the other stations through the logbook server while it runs.
    services::paperqsl::setPaperQslRelay([registry = QPointer<AppDelegate>(&d)](const logbook::QsoList &qsos, bool dx) {
        auto *udp = registry ? dynamic_cast<network::Udp *>(registry->myUdp()) : nullptr;
        if (network::TcpServer *server = udp ? udp->tcpServer() : nullptr)
            server->postPaperQslStatusChange(qsos, dx);
    });
    d.registerWindow(QStringLiteral("winEqslInController"), [] { return new services::WinEqslIn_Controller(); });
    QPointer<AppDelegate> registry(&d);
    auto *queue = new EqslImageQueue(
        [registry](const logbook::QsoClass &qso, const QUrl &url) {
            if (!registry)
                return;
            auto *w = new services::Win_EqslShowImage_Controller();
            registry->winEqslImagesCtrlerArray().append(w);
            w->setQso(qso);
            w->show();
            w->loadurl(url);
        },
        &d);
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
        const QString folder =
            platform::UserDefaults::standard().stringForKey(services::Win_EqslShowImage_Controller::kFolderKey);
        if (folder.isEmpty() || !QDir(folder).exists()) {
            QMessageBox::critical(registry->mainWindow(), QStringLiteral("Tavrikon"),
                                  QObject::tr("Download folder not selected yet:") + QLatin1Char('\n') +
                                      QObject::tr("See the Preferences eQSL tab!"));
            return;
        }
        for (const QPointer<QWidget> &w : registry->winEqslImagesCtrlerArray())
            if (auto *card = dynamic_cast<services::Win_EqslShowImage_Controller *>(w.data()))
                card->saveAllImages();
    });
    d.registerAction(QStringLiteral("menuQslCloseAllEqsls"), [registry](quint64) {
        if (!registry)
            return;
        const auto windows = registry->winEqslImagesCtrlerArray();
        for (const QPointer<QWidget> &w : windows)
            if (w)
                w->close();
    });
}

void installAreaWindows(AppDelegate &d)
{
    // Hooks outlive no registry: they look through this guard.
    const QPointer<AppDelegate> registry(&d);
    installReachableFeatures(d);
    // Radio control: one controller per radio, following the menu items of
    // the registry and writing its TCP lines straight to the network window.
    d.services().makeTrx = [] { return std::make_unique<RadioControllerAdapter>(); };
    rig::rigServices().menuState = [registry](const QString &item) { return registry && registry->menuState(item); };
    rig::rigServices().postStatusMessage = [registry](const QString &line) {
        if (registry)
            registry->postStatusMessage(line);
    };
    // The Club Log client of the whole program: sends the logbook's queue and
    // shows its progress in the logging window.
    // The map window; the logging and search windows show stations on it.
    d.registerWindow(QStringLiteral("winMapCtrler"), [] { return new maps::WinMap_Controller(); });
    qsoedit::SearchWindowServices::shared().showStations = [registry = QPointer<AppDelegate>(&d)](
                                                                 const QList<logbook::PairClass> &stations) {
        QWidget *window = registry ? registry->openWindow(QStringLiteral("winMapCtrler")) : nullptr;
        if (auto *map = qobject_cast<maps::WinMap_Controller *>(window))
            map->showStations(stations);
    };
    // The three activity maps; spots without a locator take the one of the
    // Club Log user list.
    for (const char *slot : {"winActivity_wsjt", "winActivity_skimmer", "winActivity_MyQSOs"})
        d.registerWindow(QLatin1String(slot), [] { return new cluster::Win_Activity_Controller(); });
    cluster::ActivityMapServices::shared().locatorForCall = [](const QString &call) {
        static services::CallbookUserLists lists(platform::getApplicationDirectory());
        return lists.getLocatorFromClublog(call);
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
    cluster::ClusterServices::shared().showDxSpotWindowIfMissing = [registry] {
        if (registry && !registry->window(QStringLiteral("winDxSpotController")))
            registry->showDxSpoWindow();
    };
    cluster::ClusterServices::shared().activityMapSpot = [registry](const common::OneDxSpotClass &spot) {
        QWidget *map = registry ? registry->window(QStringLiteral("winActivity_skimmer")) : nullptr;
        if (auto *skimmerMap = qobject_cast<cluster::Win_Activity_Controller *>(map))
            skimmerMap->newDxSpotFromSkimmer(spot);
    };
    cluster::ClusterServices::shared().makeAnnouncedCallWindow = &cluster::WinnAnnCall_WindowController::makeForIntake;
    cluster::SpotListServices::shared().showClusterWindow = [registry] {
        if (registry)
            registry->performMenuAction(QStringLiteral("menuWindowTerminal"), 0);
    };
    // The network status window and the listener for digital-mode programs,
    // N1MM, ADIF datagrams and other instances; the listener opens before the broadcaster.
    d.registerWindow(QStringLiteral("winNet"), [] { return new network::WinNetWork_Controller(); });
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
            static auto *engine = new common::QtSpeechEngine;  // lives as long as the program
            engine->speak(text);
        };
        hooks.completeSpot = [](const common::OneDxSpotClass &spot) {
            static common::MyFunctions *spots = [] {
                auto *f = new common::MyFunctions;  // lives as long as the program
                f->setDx(std::make_shared<cluster::ClusterSpotResolver>());
                f->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
                return f;
            }();
            return spots->spotFromLocal(spot);
        };
        hooks.spotPosted = [registry](const common::OneDxSpotClass &spot) {
            if (!registry)
                return;
            if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(registry->window(QStringLiteral("winActivity_wsjt"))))
                map->newWsjtSpot(spot, true);
            if (spot.toAnnounce) {
                if (!registry->window(QStringLiteral("winDXclusterController")))
                    registry->performMenuAction(QStringLiteral("menuWindowTerminal"), 0);
                if (auto *cluster = qobject_cast<cluster::WinDX_Cluster_Controller *>(
                        registry->window(QStringLiteral("winDXclusterController"))))
                    cluster->intake().announceSpot(spot);
            }
            if (!registry->window(QStringLiteral("winDxSpotController")))
                registry->showDxSpoWindow();
        };
        hooks.ownQsoLogged = [registry](const logbook::QsoClass &qso) {
            if (auto *map = qobject_cast<cluster::Win_Activity_Controller *>(
                    registry ? registry->window(QStringLiteral("winActivity_MyQSOs")) : nullptr))
                map->newQsoLogged(qso);
        };
        return std::make_unique<network::UdpListener>(std::move(hooks));
    };
    // The logbook broadcaster and its logbook server.
    d.services().makeUdp = []() -> std::unique_ptr<QObject> { return std::make_unique<network::Udp>(); };
    d.services().makeClublogRealTime = [&d]() -> std::unique_ptr<QObject> {
        return services::makeClublogRealTime(loggingWindow(d));
    };
    const auto clublog = [&d] { return dynamic_cast<services::ClublogLogStuff *>(d.clublog()); };

    // The preferences window: a fresh one for every opening, on the program's
    // logbook, satellite list and spot colour sheet.
    auto &prefsServices = prefs::PrefsWindowServices::shared();
    prefsServices.makeEnvironment = [registry] {
        prefs::PrefsEnvironment env;
        env.logbook = prefs::makeLogModelPrefsLogbook(openLog());
        env.appFolder = platform::getApplicationDirectory();
        if (registry)
            env.satellites = &registry->arraySatellites();
        return env;
    };
    prefsServices.applyAppearance = [](int index) { applyAppearance(appearanceForIndex(index)); };
    prefsServices.openSpotColours = [](QWidget *window, std::function<void()> done) {
        auto *sheet = new cluster::WinSelectDxColors_Controller(window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        QObject::connect(sheet, &QDialog::finished, window, [done](int) { done(); });
        sheet->open();
    };
    d.registerWindow(QStringLiteral("winPrefsController"), [] { return new prefs::WinPrefs_Controller(); });

    // The contest window and what it reaches of the registry.
    d.registerWindow(QStringLiteral("win_C_Main"), [] { return new contest::C_WInMain_Controller(); });
    installContestWindowServices(d);

    // The new-contest dialog: a fresh one for every request; the new log
    // comes up in the contest window.
    auto &contestSelect = contest::ContestSelectServices::shared();
    contestSelect.makeLocationService = [] { return std::make_unique<platform::GeoClueLocationService>(); };
    contestSelect.contestLogCreated = [registry] {
        if (registry)
            registry->openWindow(QStringLiteral("win_C_Main"));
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
    d.registerWindow(QStringLiteral("winShowDxDb"), [] {
        return new reference::ui::WinShowDxDb_Controller([](const QDateTime &t) { return logbook::myUsedDateString(t); });
    });

    // Logbook imports, exports and maintenance.
    d.registerAction(QStringLiteral("menuLogImportAdif"), [&d](quint64) {
        warnAboutClusterWindow(d);
        openLogDialog(d, new adif::WinImportAdif_Controller(false, d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogImportContestFile"), [&d](quint64) {
        warnAboutClusterWindow(d);
        openLogDialog(d, new adif::WinImportAdif_Controller(true, d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogImportTavrik"), [&d](quint64) {
        warnAboutClusterWindow(d);
        openLogDialog(d, new adif::WinImportTVL_Controller(d.mainWindow()));
    });
    d.registerAction(QStringLiteral("menuLogbookExportSota"), [&d](quint64) {
        WinMain_Controller *w = loggingWindow(d);
        if (!w || !w->myLog())
            return;
        exports::exportSota(d.mainWindow(), w->selectedQsos(), exports::SotaFields::fromLogbook(*w->myLog()),
                            w->myLog()->getMyCallsign());
    });
    d.registerAction(QStringLiteral("menuLogbookExportWWFF"), [&d](quint64) {
        WinMain_Controller *w = loggingWindow(d);
        if (!w)
            return;
        exports::SpecialExportSheet sheet(w->selectedQsos(), d.mainWindow());
        sheet.loadExportDefaults();
        sheet.exec();
    });
    d.registerAction(QStringLiteral("menuLogRecalcDxcc"), [&d](quint64) {
        WinMain_Controller *w = loggingWindow(d);
        if (!w)
            return;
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
        const bool hidden = d.menuState(item);
        w.setSearchOptionsShown(hidden);
        d.setMenuState(item, !hidden);
    });
    onLog(QStringLiteral("menuLogClearAndResetFields"),
          [](WinMain_Controller &w, quint64) { w.menuLogClearAndResetFields(); });
    onLog(QStringLiteral("menuQsoEdit"), [](WinMain_Controller &w, quint64) { w.menuQsoEdit(); });
    onLog(QStringLiteral("menuQsoDelete"), [](WinMain_Controller &w, quint64) { w.menuQsoDelete(); });
    onLog(QStringLiteral("menuQsoColorCode"), [](WinMain_Controller &w, quint64 tag) {
        if (tag <= 9)
            w.menuQsoColorCode(qint64(tag));
    });
    onLog(QStringLiteral("menuQsoClearField"), [](WinMain_Controller &w, quint64 tag) {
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
    onLog(QStringLiteral("menuLogClearFields"), [](WinMain_Controller &w, quint64) {
        // The command belongs to the window in front.
        QWidget *front = QApplication::activeWindow();
        if (auto *map = qobject_cast<maps::WinMap_Controller *>(front))
            map->menuLogClearFields();
        else if (auto *viewer = dynamic_cast<reference::ui::WinShowClublogDb_Controller *>(front))
            viewer->menuLogClearFields();
        else if (front && front == w.winMedia())
            w.winMedia()->menuLogClearFields();
        else
            w.menuLogClearFields();
    });
    onLog(QStringLiteral("menuLogbookSetQsoTime"), [](WinMain_Controller &w, quint64) { w.menuLogbookSetQsoTime(); });

    // Downloads: one service for the whole run.
    static DialogDownloadReporter reporter;
    static downloads::UserListDownloads service(&reporter);
    // The country import reports to the logging window (status field and alerts).
    static CountryImportToLoggingWindow countryReporter;
    d.registerAction(QStringLiteral("menuLoadAllData"), [&d](quint64) {
        countryReporter.window = loggingWindow(d);
        service.menuLoadAllData(&countryReporter);
    });
    d.registerAction(QStringLiteral("menuLoadDataLotwUsers"), [](quint64) { service.menuLoadDataLotwUsers(); });
    d.registerAction(QStringLiteral("menuLoadDataEqslUsers"), [](quint64) { service.menuLoadDataEqslUsers(); });
    d.registerAction(QStringLiteral("menuLoadDataAllEqslUsers"),
                     [](quint64) { service.menuLoadDataAllEqslUsers(); });
    d.registerAction(QStringLiteral("menuLoadDataDxcc"), [&d](quint64) {
        countryReporter.window = loggingWindow(d);
        service.menuLoadDataDxcc(&countryReporter);
    });
    d.registerAction(QStringLiteral("menuLoadDataSCP"), [](quint64) { service.menuLoadDataSCP(); });
    d.registerAction(QStringLiteral("menuLoadDataClJson"), [](quint64) { service.menuLoadDataClJson(); });
    d.registerAction(QStringLiteral("menuLoadDataMasterScp"), [](quint64) { service.menuLoadDataMasterScp(); });
    d.registerAction(QStringLiteral("menuLoadDataSCP_Custom"), [](quint64) {
        const QString path = QFileDialog::getOpenFileName(parentWindow(), QObject::tr("Select a SCP text file"),
                                                          QString(), QStringLiteral("*.txt"));
        if (!path.isEmpty())
            service.menuLoadDataSCP_Custom(path);
    });
}

scripting::ScriptingHooks scriptingHooks(AppDelegate &d)
{
    scripting::ScriptingHooks hooks = scripting::ScriptingHooks::defaults();
    hooks.activeRadio = [registry = QPointer<AppDelegate>(&d)]() -> scripting::ScriptableRadio * {
        if (!registry)
            return nullptr;
        for (TrxController *t : {registry->trxCtrler(), registry->trxCtrler_2()})
            if (t && t->isActiveTrx())
                return dynamic_cast<scripting::ScriptableRadio *>(t);
        return nullptr;
    };
    return hooks;
}

} // namespace tvk::app
