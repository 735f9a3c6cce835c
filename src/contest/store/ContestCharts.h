#pragma once
// One value of a contest QSO chart: how many QSOs fall into one band and
// mode group (optionally for one operator or one station) at one moment.
// The chart views build lists of them and hand the lists to the drawing.
#include <QDateTime>
#include <QList>
#include <QString>

namespace tvk::contest {

struct ContestCharts {
    QString band;     // band name ("20m" ...)
    QString mode;     // mode or mode group ("CW", "RTTY", "Data", "Phone")
    QString op;       // operator, when the chart is per operator
    QString station;  // station, when the chart is per station
    qint64 count = 0;
    // The moment the value stands for; a new point is "now". A copy keeps
    // the source's moment.
    QDateTime date = QDateTime::currentDateTimeUtc();
};

using ContestChartList = QList<ContestCharts>;

} // namespace tvk::contest
