#include "contestwindow/ui/C_Win_BandMap_Controller.h"

#include <QCloseEvent>
#include <QTimer>

#include "cluster/ui/BandMapView.h"
#include "contestwindow/ContestStation.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::contest {

C_Win_BandMap_Controller::C_Win_BandMap_Controller(C_WInMain_Controller *owner, std::shared_ptr<const SpotRater> rater)
    : winMainCtrler(owner)
{
    setObjectName(QStringLiteral("C_Win_BandMap_Controller"));
    setWindowTitle(tr("Contest Band Map"));
    // Spots and QSOs reach this map through the contest window only: cluster
    // spots unrated and logbook QSOs have no meaning for the contest.
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {notif::NewDxSpot, notif::NewQsoWasLogged, notif::QsoWasDeleted, notif::RemoveSpotFromMap})
        center.removeObserver(this, name);
    viewSpots()->setIsForContest(true);
    viewSpots()->c_winMainCtrler = owner;
    // Runs on the view's own queue; the rater is safe from there.
    viewSpots()->setContestColorer(
        [rater](common::OneDxSpotClass &spot, bool spotIsNew) { rater->colour(spot, spotIsNew); });
}

C_Win_BandMap_Controller::~C_Win_BandMap_Controller() = default;

void C_Win_BandMap_Controller::newSpot(const common::OneDxSpotClass &spot)
{
    viewSpots()->newSpot(spot);
}

void C_Win_BandMap_Controller::newQsoLogged(std::optional<qint64> adif)
{
    viewSpots()->newContestQsoLogged(adif);
}

void C_Win_BandMap_Controller::deInit()
{
    m_timerRemove->stop();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void C_Win_BandMap_Controller::closeEvent(QCloseEvent *event)
{
    deInit();
    event->accept();
    deleteLater();
}

} // namespace tvk::contest
