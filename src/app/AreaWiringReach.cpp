// Features of other areas that the running program reaches through the
// registry: the most-wanted export, the satellite list of the edit windows,
// the spot helpers' speech engine, the spot colour sheet and the announced-call
// windows (menu items until the preferences window exists), the viewer dates
// in the log's date style and the empty-list notes of the award windows.
#include "app/AreaWiring.h"

#include "app/AppDelegate.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MostWantedExport.h"
#include "cluster/ClusterIntake.h"
#include "cluster/ui/WinSpotColours.h"
#include "common/DesktopServices.h"
#include "logbook/DateTVK.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ui/SearchWindowServices.h"
#include "reference/DXCCModel.h"

#include <QPointer>

namespace tvk::app {

namespace {

const QString kReachAnnWindowItem = QStringLiteral("menuShowExtraDxAnnWindow");
const QString kReachAnnWindowKey = QStringLiteral("showExtraDxAnnWindow");

// The spot colour sheet, modal over the logging window. OK stores the lists;
// the spot helpers and the windows that paint spots take them up as they
// would after the preferences were saved.
void reachOpenSpotColours(AppDelegate &d)
{
    cluster::WinSelectDxColors_Controller sheet(d.mainWindow());
    if (sheet.exec() != QDialog::Accepted)
        return;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::DxClusterForMyFucsChanged);
    center.post(notif::DxColorsChanged);
}

} // namespace

void installReachableFeatures(AppDelegate &d)
{
    const QPointer<AppDelegate> registry(&d);

    // Most wanted list: computed on a queue of its own, saved from a panel.
    auto *mostWanted = new MostWantedExport(&d);
    d.registerAction(QStringLiteral("menuLogSaveMoWa"), [registry, mostWanted](quint64) {
        mostWanted->menuLogSaveMoWa(registry ? registry->mainWindow() : nullptr);
    });

    // The edit windows offer the program's satellites.
    qsoedit::SearchWindowServices::shared().satellites = [registry] {
        return registry ? registry->arraySatellites() : QList<logbook::SatelliteInfo>();
    };

    // Dates of the reference viewers in the log's date style.
    reference::DXCCModel::setDateStringFormatter([](const QDateTime &t) { return logbook::myUsedDateString(t); });

    // Every spot helper of the cluster window and the band maps speaks with
    // a synthesizer of its own (each keeps its own queue of texts).
    cluster::ClusterServices::shared().makeSpeechEngine = []() -> std::shared_ptr<common::SpeechEngine> {
        return std::make_shared<common::QtSpeechEngine>();
    };

    // Spot colours and announced-call windows, until the preferences window has them.
    d.registerAction(QStringLiteral("menuWindowSpotColours"), [registry](quint64) {
        if (registry)
            reachOpenSpotColours(*registry);
    });
    d.setMenuState(kReachAnnWindowItem, platform::UserDefaults::standard().boolForKey(kReachAnnWindowKey));
    d.registerAction(kReachAnnWindowItem, [registry](quint64) {
        if (!registry)
            return;
        const bool on = !registry->menuState(kReachAnnWindowItem);
        registry->setMenuState(kReachAnnWindowItem, on);
        platform::UserDefaults::standard().setBool(kReachAnnWindowKey, on);
    });
}

} // namespace tvk::app
