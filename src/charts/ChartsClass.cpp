/*
 * Sends counted chart rows to the chart models as notifications. The entry points differ only in
 * the ChartKind they pass on; post() turns the kind into a notification name and packs rows and
 * source into one payload. Sender and model therefore meet by name alone, and nothing is kept
 * between calls.
 */
#include "charts/ChartsClass.h"

#include <QVariant>

#include "platform/NotificationCenter.h"

namespace tvk::charts {

QString notificationNameFor(ChartKind kind)
{
    // The enum's number is part of the name, so QpDay (3) gives "ChartUpdatetNotif_3". Both sides
    // must take the name from here, spelling included.
    return QStringLiteral("ChartUpdatetNotif_%1").arg(int(kind));
}

void ChartsClass::post(ChartKind kind, const contest::ContestChartList &rows, const ChartSource &source)
{
    // The name tells the kind but not the source, so the source travels with the rows for the
    // receivers to compare.
    platform::NotificationCenter::defaultCenter().post(notificationNameFor(kind),
                                                       QVariant::fromValue(ChartPosting{source, rows}));
}

void ChartsClass::newDataQpBWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpB, rows, source);
}
void ChartsClass::newDataQpOpWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpOp, rows, source);
}
void ChartsClass::newDataQpDayWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpDay, rows, source);
}
void ChartsClass::newDataQpDaySumWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpDaySum, rows, source);
}
void ChartsClass::newDataQpHourWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpHour, rows, source);
}
void ChartsClass::newDataQpHourSumWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpHourSum, rows, source);
}
void ChartsClass::newDataQpStnWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpStn, rows, source);
}
void ChartsClass::newDataQpYearByBandWithNewData(const contest::ContestChartList &rows, const ChartSource &source)
{
    post(ChartKind::QpYearByBand, rows, source);
}

} // namespace tvk::charts
