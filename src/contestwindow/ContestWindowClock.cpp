/*
 * Works out what the contest window's timers show, with the current moment handed in by the caller
 * instead of read from a clock. clockTick joins the date label, the VFO B decision and the last
 * QSO's age, which in turn uses formatTime for its text. The pop-up lists are collected from the
 * log, given their title by popupItems and matched to the earlier choice by reselectIndex. Only
 * pruneTriedCalls changes what it is given.
 */
#include "contestwindow/ContestWindowClock.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "common/MyCommonFucs.h"
#include "contestwindow/ContestStatistics.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "logbook/DateTVK.h"
#include "logbook/QsoClass.h"

namespace tvk::contest {

namespace {

// Both limits are compared with ">", so a spot exactly 180.0 s old still stays.
constexpr double kTriedCallLifetimeSeconds = 180.0;
constexpr double kVfoBShownSeconds = 4.0;
// Sun elevation of sunrise and sunset (the disc's upper edge with refraction).
constexpr double kClockSunHorizon = -0.8333;

// Pads but never cuts: 7 gives "07" and 123 stays "123".
QString twoDigitsAtLeast(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Bands and operators sort as a file list does, numbers inside by value
// ("20m" before "160m", "OP2" before "OP10"); stations as plain text.
QStringList sortedDistinct(QSet<QString> values, bool numbersByValue)
{
    QStringList out(values.begin(), values.end());
    if (numbersByValue) {
        std::sort(out.begin(), out.end(), naturalTextLess);
        return out;
    }
    // A QSet hands out its values in no fixed order, so names that differ only in case, such as
    // "Pc1" and "PC1", need the second comparison below to keep their places from call to call.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;  // a fixed order for texts the collator takes as equal
    });
    return out;
}

} // namespace

QString formatTime(double seconds)
{
    // NaN and infinity must be caught before the cast, which is undefined for them. Fractions are
    // cut: 90061.7 becomes 90061 and shows "25:01:01 h".
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1:%2:%3 h")
        .arg(twoDigitsAtLeast(total / 3600), twoDigitsAtLeast((total % 3600) / 60), twoDigitsAtLeast(total % 60));
}

std::optional<LastQsoAge> lastQsoAge(const QDateTime &lastQsoDate, const QDateTime &now)
{
    if (!lastQsoDate.isValid())
        return std::nullopt;
    // The fraction is kept for the colour limits: at 60.4 s the text still reads "00:01:00 h" but
    // the colour is already blue.
    const double age = double(lastQsoDate.msecsTo(now)) / 1000.0;
    LastQsoAge out;
    out.text = formatTime(age);
    // The day test has to come first, as the final branch would otherwise take these ages too. A
    // QSO dated after now has a negative age and shows zero time in green.
    if (age >= 86400.0)
        out.colour = std::nullopt;
    else if (age <= 60.0)
        out.colour = contestThemeColour(Colour::Green);
    else if (age <= 120.0)
        out.colour = contestThemeColour(Colour::Blue);
    else if (age <= 180.0)
        out.colour = contestThemeColour(Colour::Orange);
    else if (age <= 300.0)
        out.colour = contestThemeColour(Colour::Red);
    else
        out.colour = contestPurple();
    return out;
}

ClockTick clockTick(const QDateTime &now, bool vfoBVisible, const QDateTime &timeLastVfoB,
                    const QDateTime &lastQsoDate)
{
    ClockTick tick;
    tick.dateTime = logbook::myUsedDateString(now) + now.toString(QStringLiteral("  HH:mm:ss"));
    // This asks for a change and is not a state: false means that VFO B is either hidden already
    // or still fresh.
    tick.hideVfoB = vfoBVisible && (!timeLastVfoB.isValid() ||
                                    double(timeLastVfoB.msecsTo(now)) / 1000.0 > kVfoBShownSeconds);
    tick.lastQso = lastQsoAge(lastQsoDate, now);
    return tick;
}

void pruneTriedCalls(QList<common::OneDxSpotClass> &triedCalls, const QDateTime &now)
{
    // A spot without a valid time has no age and is dropped as well; one stamped later than now
    // has a negative age and stays.
    triedCalls.removeIf([&](const common::OneDxSpotClass &spot) {
        return !spot.spotTimeStamp.isValid() ||
               double(spot.spotTimeStamp.msecsTo(now)) / 1000.0 > kTriedCallLifetimeSeconds;
    });
}

StatisticsPopups collectStatisticsPopups(const C_QsoList &qsos)
{
    QSet<QString> bands, operators, stations;
    for (const C_QsoClass &qso : qsos) {
        // Empty values are skipped so that no pop-up offers a blank item.
        if (!qso.band.isEmpty())
            bands.insert(qso.band);
        if (!qso.op.isEmpty())
            operators.insert(qso.op);
        if (!qso.station.isEmpty())
            stations.insert(qso.station);
    }
    return {sortedDistinct(bands, true), sortedDistinct(operators, true), sortedDistinct(stations, false)};
}

QStringList popupItems(const QString &allTitle, const QStringList &values)
{
    QStringList items{allTitle};
    items.append(values);
    return items;
}

int reselectIndex(const QStringList &items, const QString &previous)
{
    // The match is exact, including case. In a list from popupItems, index 0 is the "All" title,
    // so a value that has left the log falls back to showing everything.
    const int i = int(items.indexOf(previous));
    return i < 0 ? 0 : i;
}

bool sunTimesInTwilight(double elevation, double twiLightHeight)
{
    // The upper limit is excluded and the lower one included: with a twilight of -6.0, elevations
    // of -3 and -6 give true, -0.8333 and -7 give false.
    return elevation < kClockSunHorizon && elevation >= twiLightHeight;
}

QString mySunTimesLine(const QString &locator, qint64 twiLightIndex, double twiLightHeight, const QDateTime &day)
{
    using common::MyCommonFucs;
    // The times follow the course of the day, so the twilight height comes first for the morning
    // and last for the evening. An index without a twilight name leaves the end of the line blank.
    return QStringLiteral("My SR: %1-%2  My SS: %3-%4 %5")
        .arg(MyCommonFucs::calcSunriseWithLocator(locator, twiLightHeight, day),
             MyCommonFucs::calcSunriseWithLocator(locator, kClockSunHorizon, day),
             MyCommonFucs::calcSunsetWithLocator(locator, kClockSunHorizon, day),
             MyCommonFucs::calcSunsetWithLocator(locator, twiLightHeight, day), twilightName(twiLightIndex));
}

} // namespace tvk::contest
