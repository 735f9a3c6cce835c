// The Logbook menu's statistics charts: the window is made on first use and
// kept, the whole logbook is counted off the main thread and the rows go to
// the chart models through the chart hand-over.
#include "app/ui/WinMain_Controller.h"

#include "charts/ChartsClass.h"
#include "charts/LogbookChartCounts.h"
#include "charts/ui/ChartViews.h"
#include "logbook/LogModel.h"
#include "platform/Queues.h"

namespace tvk::app {

namespace {
platform::ConcurrentQueue &logbookStatisticQueue()
{
    static platform::ConcurrentQueue queue(QStringLiteral("statisticQueue"));
    return queue;
}
} // namespace

void WinMain_Controller::menuLogbookChartsBand()
{
    openLogbookChart(LogChartKind::Band);
}
void WinMain_Controller::menuLogbookChartsYearByBand()
{
    openLogbookChart(LogChartKind::YearByBand);
}
void WinMain_Controller::menuLogbookChartsYearByMode()
{
    openLogbookChart(LogChartKind::YearByMode);
}

void WinMain_Controller::openLogbookChart(LogChartKind kind)
{
    using charts::PrefsWindowBridge;
    if (m_chartsAreComputing.exchange(true))
        return;  // one computation at a time (the items are disabled meanwhile)
    QPointer<QWidget> *slot = nullptr;
    charts::ChartsHostWindowCtrl *(*factory)(const charts::ChartSource &) = nullptr;
    QString title, frameName;
    switch (kind) {
    case LogChartKind::Band:
        slot = &m_winChartsQpB;
        factory = &PrefsWindowBridge::makeChartsWindowQpB;
        title = tr("QSOs per band");
        frameName = QStringLiteral("Win-Charts_1");
        break;
    case LogChartKind::YearByMode:
        slot = &m_winChartsQpYearByMode;
        factory = &PrefsWindowBridge::makeChartsWindowQpStn;
        title = tr("QSOs per year by mode");
        frameName = QStringLiteral("Win-Charts_6");
        break;
    case LogChartKind::YearByBand:
        slot = &m_winChartsQpYearByBand;
        factory = &PrefsWindowBridge::makeChartsWindowQpYearByBand;
        title = tr("QSOs per year by band");
        frameName = QStringLiteral("Win-Charts_8");
        break;
    }
    if (!*slot) {
        charts::ChartsHostWindowCtrl *w = factory({charts::ChartOrigin::Logbook, frameName});
        PrefsWindowBridge::prepareWindow(w, title, frameName);
        // The window goes with the logging window.
        connect(this, &QObject::destroyed, w, &QObject::deleteLater);
        *slot = w;
    }
    static_cast<charts::ChartsHostWindowCtrl *>(slot->data())->showWindow();

    // The list is taken on the main thread; a missing one is loaded in the
    // background and kept for the log table too.
    if (m_allQsosForFilter) {
        countLogbookChart(kind, *m_allQsosForFilter);
    } else if (m_log) {
        m_log->getLastQsInBg(4, this, [this, kind](const logbook::QsoList &list) {
            if (!m_allQsosForFilter)
                m_allQsosForFilter = list;
            countLogbookChart(kind, *m_allQsosForFilter);
        });
    } else {
        countLogbookChart(kind, {});
    }
}

void WinMain_Controller::countLogbookChart(LogChartKind kind, const logbook::QsoList &qsos)
{
    QPointer<WinMain_Controller> self(this);
    logbookStatisticQueue().async([self, kind, qsos] {
        using charts::ChartsClass;
        switch (kind) {
        case LogChartKind::Band:
            ChartsClass::newDataQpBWithNewData(charts::makeBandStatsRows(qsos),
                                               {charts::ChartOrigin::Logbook, QStringLiteral("Win-Charts_1")});
            break;
        case LogChartKind::YearByBand:
            ChartsClass::newDataQpYearByBandWithNewData(
                charts::makeYearByBandStatsRows(qsos), {charts::ChartOrigin::Logbook, QStringLiteral("Win-Charts_8")});
            break;
        case LogChartKind::YearByMode:
            ChartsClass::newDataQpStnWithNewData(charts::makeYearByModeStatsRows(qsos),
                                                 {charts::ChartOrigin::Logbook, QStringLiteral("Win-Charts_6")});
            break;
        }
        platform::runOnMain([self] {
            if (self)
                self->m_chartsAreComputing = false;
        });
    });
}

} // namespace tvk::app
