#pragma once
// What the contest window counts for its statistics table, its charts, its
// multiplier windows and the call-check and grid-map windows: pure functions
// over an unchanging copy of the QSO list (or a store made for the job), so
// that they run on the window's queues and never touch a view.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"
#include "contest/store/ContestCharts.h"
#include "reference/BandData.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_LogModel;

// ---- statistics table

// The statistics filters as values; a null text is "no filter" (item 0).
struct ContestStatsFilter {
    QString band;
    QString station;
    QString op;
};

// The QSOs whose band, station and operator equal the filter values. The
// values come from the log (peers name stations), so they are compared, never
// turned into a pattern or a query.
C_QsoList filterContestQsos(const C_QsoList &qsos, const ContestStatsFilter &filter);

// The text of a statistics cell: the row element whose index is the column
// identifier ("0", "1" ...); nothing for a row or index that is not there.
QString statCellText(const StatTableSnapshot &table, int row, const QString &columnIdentifier);

// The view-mode buttons of the General and DX-pedition layouts: tag and title.
struct StatViewModeButton {
    int tag;
    const char *title;
};
const QList<StatViewModeButton> &statViewModeButtons();

// ---- charts

// The 15 bands of the band chart, in chart order.
const QStringList &contestChartBands();

// Per band: a CW point only where the band has CW QSOs; RTTY, Data and Phone always.
ContestChartList contestBandChart(const C_QsoList &qsos);
// Numbers inside texts compare by value ("OP2" before "OP10", "20m" before
// "160m"), the rest without regard to case.
bool naturalTextLess(const QString &a, const QString &b);
// Per operator / per station: the non-empty names in natural order (OP2
// before OP10), one point per group with QSOs.
ContestChartList contestOpChart(const C_QsoList &qsos);
ContestChartList contestStationChart(const C_QsoList &qsos);

// A chart over time and its running totals per group.
struct ContestTimeChart {
    ContestChartList points;
    ContestChartList totals;
};
// Per day from the first to the last QSO's day; days without QSOs are zero
// points and the totals stay flat over them.
ContestTimeChart contestDayChart(const C_QsoList &qsos);
// Per hour, at most the 48 hours before the newest QSO; leading empty points
// are dropped, later gaps stay as zeros.
ContestTimeChart contestHourChart(const C_QsoList &qsos);

// The same date at minute 0 second 0, or minute 59 second 59, of its hour in
// the process time zone.
QDateTime minuteAt0(const QDateTime &date);
QDateTime minuteAt59(const QDateTime &date);

// ---- multiplier windows

// "entry" as it is; elsewhere "X" for a number of 1 or more, a text
// unchanged, otherwise nothing.
QString multiCellText(const reference::BandData &row, const QString &identifier);
// The rows sorted by a column's key (the "entry" text or a number column);
// an empty key keeps the order delivered.
MultiRows sortedMultiRows(MultiRows rows, const QString &key, bool ascending);
// The frame and column layout name of multiplier window n of a contest.
QString multiWindowAutosaveName(const QString &contestName, int n);

// The dupe check counts from now on: mode 1 and the moment, whatever mode
// was chosen before.
void resetDupeCheck(platform::UserDefaults &defaults, const QDateTime &now);

// ---- call check and grid map

// Ten lists, one per call area 0 to 9: the distinct calls of the band,
// sorted as plain text. Calls of no area 0-9 are in none.
QList<QStringList> callCheckLists(const C_QsoList &qsos, const QString &band);

struct GridMapData {
    QStringList squares;  // distinct first four characters of the band's locators
    QString myLocator;
    QStringList paths;    // distinct locators of exactly four or six characters
};
// Read through the store with the band bound; nullopt when the log cannot be read.
std::optional<GridMapData> gridMapData(C_LogModel &store, const QString &band, const QString &myLocator);

// The earliest and the latest valid QSO time of a list, if any.
std::optional<std::pair<QDateTime, QDateTime>> firstAndLastQsoTime(const C_QsoList &qsos);

} // namespace tvk::contest
