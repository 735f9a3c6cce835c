#pragma once
// Hand-over of counted chart rows to the chart models. The counting windows
// (logbook, contest) call the entry points on their statistics queues; each
// posts one notification per chart kind and every live model of that kind
// that was made for the same source takes the rows on the main thread.
//
// A posting names its source (logbook or contest, and the chart window), so
// that a window shows only the rows counted for it: the logbook's "QSOs per
// year by mode" and the contest's "QSOs per station" share a model kind but
// never each other's rows.
#include <QMetaType>
#include <QString>

#include "contest/store/ContestCharts.h"

namespace tvk::charts {

enum class ChartOrigin { Logbook, Contest };

struct ChartSource {
    ChartOrigin origin = ChartOrigin::Logbook;
    QString window;  // the chart window's frame name ("Win-Charts_6" ...)
    bool operator==(const ChartSource &o) const { return origin == o.origin && window == o.window; }
};

struct ChartPosting {
    ChartSource source;
    contest::ContestChartList rows;
};

// The eight chart kinds, numbered as their notifications.
enum class ChartKind {
    QpB = 1,
    QpOp = 2,
    QpDay = 3,
    QpDaySum = 4,
    QpHour = 5,
    QpHourSum = 6,
    QpStn = 7,
    QpYearByBand = 8,
};

QString notificationNameFor(ChartKind kind);

class ChartsClass {
public:
    static void newDataQpBWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpOpWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpDayWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpDaySumWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpHourWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpHourSumWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpStnWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void newDataQpYearByBandWithNewData(const contest::ContestChartList &rows, const ChartSource &source);
    static void post(ChartKind kind, const contest::ContestChartList &rows, const ChartSource &source);
};

} // namespace tvk::charts

Q_DECLARE_METATYPE(tvk::charts::ChartPosting)
