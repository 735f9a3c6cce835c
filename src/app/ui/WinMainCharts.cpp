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

namespace {
// What each Logbook menu chart uses: its window, title and frame name, its
// counting and its hand-over.
struct LogbookChartKind {
    charts::ChartsHostWindowCtrl *(*factory)(const charts::ChartSource &);
    const char *title;
    const char *frameName;
    contest::ContestChartList (*rows)(const logbook::QsoList &);
    void (*post)(const contest::ContestChartList &, const charts::ChartSource &);
};
} // namespace

void WinMain_Controller::openLogbookChart(LogChartKind kind)
{
    using charts::PrefsWindowBridge;
    static const LogbookChartKind chartKinds[] = {
        {&PrefsWindowBridge::makeChartsWindowQpB, QT_TR_NOOP("QSOs per band"), "Win-Charts_1",
         &charts::makeBandStatsRows, &charts::ChartsClass::newDataQpBWithNewData},
        {&PrefsWindowBridge::makeChartsWindowQpYearByBand, QT_TR_NOOP("QSOs per year by band"), "Win-Charts_8",
         &charts::makeYearByBandStatsRows, &charts::ChartsClass::newDataQpYearByBandWithNewData},
        {&PrefsWindowBridge::makeChartsWindowQpStn, QT_TR_NOOP("QSOs per year by mode"), "Win-Charts_6",
         &charts::makeYearByModeStatsRows, &charts::ChartsClass::newDataQpStnWithNewData},
    };
    const LogbookChartKind &chart = chartKinds[int(kind)];
    if (m_chartsAreComputing.exchange(true))
        return;  // one computation at a time (the items are disabled meanwhile)
    QPointer<QWidget> &slot = kind == LogChartKind::Band         ? m_winChartsQpB
                              : kind == LogChartKind::YearByBand ? m_winChartsQpYearByBand
                                                                 : m_winChartsQpYearByMode;
    const charts::ChartSource source{charts::ChartOrigin::Logbook, QLatin1String(chart.frameName)};
    if (!slot) {
        charts::ChartsHostWindowCtrl *w = chart.factory(source);
        PrefsWindowBridge::prepareWindow(w, tr(chart.title), source.window);
        // The window goes with the logging window.
        connect(this, &QObject::destroyed, w, &QObject::deleteLater);
        slot = w;
    }
    static_cast<charts::ChartsHostWindowCtrl *>(slot.data())->showWindow();

    // The whole logbook is read in the background and dropped once counted.
    auto count = [this, chart, source](const logbook::QsoList &qsos) {
        QPointer<WinMain_Controller> self(this);
        logbookStatisticQueue().async([self, chart, source, qsos] {
            chart.post(chart.rows(qsos), source);
            platform::runOnMain([self] {
                if (self)
                    self->m_chartsAreComputing = false;
            });
        });
    };
    if (m_log) {
        m_log->getLastQsInBg(4, this, count);
    } else {
        count({});
    }
}

} // namespace tvk::app
