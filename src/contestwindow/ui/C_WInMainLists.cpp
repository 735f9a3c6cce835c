// The contest window's call-check and QTC list windows: opening them from
// the Windows menu and refreshing them as the log and the entry change.
#include "contestwindow/ui/C_WInMain_Controller.h"

#include <QComboBox>
#include <QMenu>

#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestKeysAndMenus.h"
#include "contestwindow/ContestStatistics.h"
#include "contestwindow/ui/C_Win_GridMap_Controller.h"
#include "contestwindow/ui/ContestListWindows.h"
#include "platform/Queues.h"

namespace tvk::contest {

void C_WInMain_Controller::menuContestCallCheck()
{
    if (!m_winCallCheck)
        m_winCallCheck = new C_Win_CallCheck_Controller(m_defaults, this);
    // Made with the first window: a contest without a call check runs no thread for it.
    if (!m_callCheckQueue)
        m_callCheckQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("Callcheck"));
    m_winCallCheck->show();
    m_winCallCheck->raise();
    makeDataForCallCheck();
}

void C_WInMain_Controller::makeDataForCallCheck()
{
    if (!m_winCallCheck || !m_callCheckQueue || m_deInitDone)
        return;
    const QPointer<C_Win_CallCheck_Controller> window(m_winCallCheck);
    m_callCheckQueue->async([window, band = popBand->currentText(), qsos = C_QsoList(m_allQSOs)] {
        QList<QStringList> areas = callCheckLists(qsos, band);
        platform::runOnMain([window, areas = std::move(areas)] {
            if (window)
                window->reloadData(areas);
        });
    });
}

void C_WInMain_Controller::menuContestShowQtcs()
{
    if (!m_log || m_log->logFilePath().isEmpty())
        return;
    if (!m_winQtcs)
        m_winQtcs = new C_Win_ShowQtc_Controller(m_defaults, this);
    m_winQtcs->show();
    m_winQtcs->raise();
    refreshQtcWindow();
}

void C_WInMain_Controller::refreshQtcWindow()
{
    if (!m_winQtcs || !m_log || m_log->logFilePath().isEmpty() || m_deInitDone)
        return;
    const QPointer<C_Win_ShowQtc_Controller> window(m_winQtcs);
    // Read over a store of its own, off the main thread; the previous rows stay until it is done.
    m_statisticQueue->async([window, path = m_log->logFilePath()] {
        C_LogModel store(path);
        QtcList qtcs = store.getAllQtcs().value_or(QtcList());
        platform::runOnMain([window, qtcs = std::move(qtcs)] {
            if (window)
                window->initWithData(qtcs);
        });
    });
}

void C_WInMain_Controller::menuContestWinGrids()
{
    // The window opens for every contest; only a module that asks for it fills it.
    if (!m_winGridMap)
        m_winGridMap = new C_Win_GridMap_Controller(m_defaults, this);
    m_winGridMap->show();
    updateGridMap();
}

void C_WInMain_Controller::updateGridMap()
{
    if (!m_winGridMap || !m_contest || !m_contest->useGridMap() || !m_log || m_log->logFilePath().isEmpty() ||
        m_deInitDone)
        return;
    const QPointer<C_Win_GridMap_Controller> window(m_winGridMap);
    m_statisticQueue->async([window, path = m_log->logFilePath(), band = popBand->currentText(), own = myLocator] {
        C_LogModel store(path);
        std::optional<GridMapData> data = gridMapData(store, band, own);
        if (!data)
            return;  // the map keeps what it shows
        platform::runOnMain([window, data = std::move(*data)] {
            if (!window)
                return;
            window->updateGrids(data.squares);
            window->setMyLocator(data.myLocator);
            window->updatePaths(data.paths);
        });
    });
}

C_Win_GridMap_Controller *C_WInMain_Controller::gridMapWindow() const { return m_winGridMap.data(); }

C_Win_CallCheck_Controller *C_WInMain_Controller::callCheckWindow() const { return m_winCallCheck.data(); }
C_Win_ShowQtc_Controller *C_WInMain_Controller::qtcWindow() const { return m_winQtcs.data(); }

void C_WInMain_Controller::buildListWindowMenus(QMenu *windows)
{
    windows->addAction(tr("Call Check"), this, &C_WInMain_Controller::menuContestCallCheck)
        ->setObjectName(QStringLiteral("menuContestCallCheck"));
    QAction *qtcs = windows->addAction(tr("QTC List"), this, &C_WInMain_Controller::menuContestShowQtcs);
    qtcs->setObjectName(QStringLiteral("menuContestShowQtcs"));
    QAction *grids = windows->addAction(tr("Grid Map"), this, &C_WInMain_Controller::menuContestWinGrids);
    grids->setObjectName(QStringLiteral("menuContestWinGrids"));
    // QTCs exist only in the WAE contests.
    connect(windows, &QMenu::aboutToShow, this, [this, qtcs] {
        qtcs->setEnabled(contestMenuItemEnabled(ContestMenuItem::ShowQtcs, menuState(), m_contest.get()));
    });
    buildQtcMenus(windows);
}

} // namespace tvk::contest
