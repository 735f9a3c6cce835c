#pragma once
// What the contest window's clock, minute and hour timers show, as plain
// functions of the moment and the log: the date and time label, the age of
// the last QSO with its colour, the pop-up lists of the statistics area, the
// recently tried calls and the own sun times.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::logbook {
class QsoClass;
}

namespace tvk::contest {

// "%02lu:%02lu:%02lu h"; hours are not taken modulo 24, negative ages count as 0.
QString formatTime(double seconds);

struct LastQsoAge {
    QString text;
    std::optional<QColor> colour;  // none: the label colour
};

// The age of the last QSO: up to 60 s green, 120 s blue, 180 s orange, 300 s
// red, longer purple, a day or more the label colour. None before a QSO.
std::optional<LastQsoAge> lastQsoAge(const QDateTime &lastQsoDate, const QDateTime &now);

struct ClockTick {
    QString dateTime;      // date in the log's date style, then "  HH:mm:ss"
    bool hideVfoB = false;
    std::optional<LastQsoAge> lastQso;
};

// One second of the clock. VFO B is hidden once its last report is more than
// 4 s old (or there never was one).
ClockTick clockTick(const QDateTime &now, bool vfoBVisible, const QDateTime &timeLastVfoB,
                    const QDateTime &lastQsoDate);

// Spots older than 180 s leave the list of tried calls.
void pruneTriedCalls(QList<common::OneDxSpotClass> &triedCalls, const QDateTime &now);

// The distinct bands, operators and stations of the log for the statistics
// pop-ups: bands and operators in the locale's order, stations ignoring case.
struct StatisticsPopups {
    QStringList bands, operators, stations;
};
StatisticsPopups collectStatisticsPopups(const C_QsoList &qsos);
// A pop-up's items: its "All …" title, then the values.
QStringList popupItems(const QString &allTitle, const QStringList &values);
// The item to select again: the previous title when still offered, else the first.
int reselectIndex(const QStringList &items, const QString &previous);

// The sun-times label is red while the sun is below the horizon and not yet
// below the twilight's elevation.
bool sunTimesInTwilight(double elevation, double twiLightHeight);

// "My SR: <twilight>-<sunrise>  My SS: <sunset>-<twilight> <name>" for the own
// locator on that day (the sun maths answer "????" for a locator too short).
QString mySunTimesLine(const QString &locator, qint64 twiLightIndex, double twiLightHeight, const QDateTime &day);

} // namespace tvk::contest
