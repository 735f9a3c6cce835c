#pragma once
// The logbook's own chart rows: QSOs per band by mode class, per year by
// band and per year by mode class, counted from the whole logbook.
#include <QStringList>

#include "contest/store/ContestCharts.h"
#include "logbook/QsoClass.h"

namespace tvk::charts {

// The 15 bands of the logbook charts, in chart order.
const QStringList &logbookChartBands();
// "CW", "RTTY", "Data" or "Phone" for a QSO's mode text; empty for other modes.
QString modeClassOf(const QString &mode);

// Per band: for each band a CW point only when there are CW QSOs, then
// RTTY, Data and Phone points always (count 0 too).
contest::ContestChartList makeBandStatsRows(const logbook::QsoList &qsos);
// Per year (first to last QSO's year, empty years too) by band, every band.
contest::ContestChartList makeYearByBandStatsRows(const logbook::QsoList &qsos);
// Per year with QSOs, the mode classes with a count above 0.
contest::ContestChartList makeYearByModeStatsRows(const logbook::QsoList &qsos);

} // namespace tvk::charts
