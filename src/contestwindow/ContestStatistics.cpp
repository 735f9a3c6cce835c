/*
 * Turns a list of QSOs into chart points, table cells, multiplier rows, call lists and map data.
 * The charts share one pattern: each QSO's mode is mapped to one of four groups, the counts are
 * gathered in a hash or array indexed by group, and points are then written in a fixed order,
 * because a hash has none. The time charts first take their span from firstAndLastQsoTime and
 * derive the running totals from the finished points. Nothing is kept between calls except
 * constant static lists, while resetDupeCheck writes to the defaults and gridMapData reads through
 * the store.
 */
#include "contestwindow/ContestStatistics.h"

#include <QHash>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <array>

#include "charts/LogbookChartCounts.h"
#include "contest/store/C_LogModel.h"
#include "logbook/DateTVK.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {
constexpr int kStatChartGroups = 4;
const char *const kStatChartGroupNames[kStatChartGroups] = {"CW", "RTTY", "Data", "Phone"};

// The index is used directly as the position in StatGroupCounts, so the table's order is also the
// order of the points within a band, name, day or hour. A mode whose class is not in the table
// gives -1, which callers must test before indexing.
int statChartGroupIndex(const QString &mode)
{
    const QString group = charts::modeClassOf(mode);
    for (int i = 0; i < kStatChartGroups; ++i)
        if (group == QLatin1String(kStatChartGroupNames[i]))
            return i;
    return -1;
}

ContestCharts statChartPoint(const QString &mode, qint64 count)
{
    ContestCharts p;
    p.mode = mode;
    p.count = count;
    return p;
}

using StatGroupCounts = std::array<qint64, kStatChartGroups>;


// Points per name (operator or station): names in natural order, groups with QSOs.
ContestChartList statChartPerName(const C_QsoList &qsos, QString C_QsoClass::*field, QString ContestCharts::*pointField)
{
    QHash<QString, StatGroupCounts> counts;
    for (const C_QsoClass &q : qsos) {
        const QString &name = q.*field;
        const int g = statChartGroupIndex(q.mode);
        if (name.isEmpty() || g < 0)
            continue;
        auto it = counts.find(name);
        if (it == counts.end())
            it = counts.insert(name, StatGroupCounts{});
        ++(*it)[size_t(g)];
    }
    // The hash returns its keys in no defined order, so they are sorted before any point is
    // written.
    QStringList names = counts.keys();
    std::sort(names.begin(), names.end(), naturalTextLess);
    ContestChartList out;
    for (const QString &name : std::as_const(names)) {
        const StatGroupCounts &c = counts.value(name);
        for (int g = 0; g < kStatChartGroups; ++g) {
            if (c[size_t(g)] <= 0)
                continue;
            ContestCharts p = statChartPoint(QLatin1String(kStatChartGroupNames[g]), c[size_t(g)]);
            // The member pointer decides whether the name lands in the operator or the station
            // field, which lets both charts share this loop.
            p.*pointField = name;
            out.append(p);
        }
    }
    return out;
}

// The running totals per group of a list of points (others copied unchanged).
ContestChartList statChartRunningTotals(const ContestChartList &points)
{
    QHash<QString, qint64> sums;
    ContestChartList out;
    out.reserve(points.size());
    for (ContestCharts p : points) {
        const bool isGroup = std::any_of(std::begin(kStatChartGroupNames), std::end(kStatChartGroupNames),
                                         [&](const char *g) { return p.mode == QLatin1String(g); });
        if (isGroup) {
            // A group seen for the first time starts at 0. CW counts of 3, 0 and 2 come out as 3,
            // 3 and 5, so the points must already be in time order.
            qint64 &s = sums[p.mode];
            s += p.count;
            p.count = s;
        }
        out.append(p);
    }
    return out;
}

} // namespace

// Done by hand: the collator's numeric mode is not there in every locale
// (the C locale has none).
bool naturalTextLess(const QString &a, const QString &b)
{
    // Walks both texts with separate positions, since equal numbers may have different lengths:
    // after "02" and "2" the positions differ by one.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Without leading zeros the longer run is the larger number.
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            // One digit is left standing, so "000" becomes "0" and not an empty run.
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            // For "20m" and "160m" the runs have 2 and 3 digits, so 20 comes first without
            // converting to an integer, which could overflow on long runs.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded(), cb = b.at(j).toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // One text is used up here and all before was equal, so the one with less left comes first:
    // "OP" before "OP2".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Texts that differ only in case or leading zeros, such as "OP02" and "OP2", are still given a
    // fixed order. Without this their place after a sort would be arbitrary.
    return a < b;
}

std::optional<std::pair<QDateTime, QDateTime>> firstAndLastQsoTime(const C_QsoList &qsos)
{
    QDateTime first, last;
    for (const C_QsoClass &q : qsos) {
        if (!q.dateTime.isValid())
            continue;
        if (!first.isValid() || q.dateTime < first)
            first = q.dateTime;
        if (!last.isValid() || q.dateTime > last)
            last = q.dateTime;
    }
    // The first valid time sets both ends, so testing one of them is enough.
    if (!first.isValid())
        return std::nullopt;
    return std::make_pair(first, last);
}

// The test is for null, not for empty: an empty but non-null filter value selects just the QSOs
// whose field is empty.
C_QsoList filterContestQsos(const C_QsoList &qsos, const ContestStatsFilter &filter)
{
    C_QsoList out;
    for (const C_QsoClass &q : qsos)
        if ((filter.band.isNull() || q.band == filter.band) && (filter.station.isNull() || q.station == filter.station) &&
            (filter.op.isNull() || q.op == filter.op))
            out.append(q);
    return out;
}

QString statCellText(const StatTableSnapshot &table, int row, const QString &columnIdentifier)
{
    // A column identifier that is not a whole number is treated like a missing cell, and the upper
    // bound is checked per row because rows may differ in length.
    bool ok = false;
    const int cell = columnIdentifier.toInt(&ok);
    if (!table || !ok || row < 0 || row >= table->size() || cell < 0)
        return QString();
    const QVariantList &cells = table->at(row);
    return cell < cells.size() ? cells.at(cell).toString() : QString();
}

const QList<StatViewModeButton> &statViewModeButtons()
{
    static const QList<StatViewModeButton> buttons = {{0, "All"},   {1, "CW"},    {2, "RTTY"}, {3, "Data"},
                                                      {4, "Phone"}, {5, "Mixed"}, {6, "Modes"}};
    return buttons;
}

const QStringList &contestChartBands()
{
    return charts::logbookChartBands();
}

// QSOs on a band outside contestChartBands are tallied but get no point. A listed band with 5
// phone QSOs and nothing else gives RTTY 0, Data 0 and Phone 5.
ContestChartList contestBandChart(const C_QsoList &qsos)
{
    const QStringList &bands = contestChartBands();
    QHash<QString, StatGroupCounts> counts;
    for (const C_QsoClass &q : qsos) {
        const int g = statChartGroupIndex(q.mode);
        if (g >= 0)
            ++counts[q.band][size_t(g)];
    }
    ContestChartList out;
    for (const QString &band : bands) {
        // A band without an entry yields an array of zeros.
        const StatGroupCounts c = counts.value(band);
        for (int g = 0; g < kStatChartGroups; ++g) {
            if (g == 0 && c[0] == 0)
                continue;
            ContestCharts p = statChartPoint(QLatin1String(kStatChartGroupNames[g]), c[size_t(g)]);
            p.band = band;
            out.append(p);
        }
    }
    return out;
}

ContestChartList contestOpChart(const C_QsoList &qsos)
{
    return statChartPerName(qsos, &C_QsoClass::op, &ContestCharts::op);
}

ContestChartList contestStationChart(const C_QsoList &qsos)
{
    return statChartPerName(qsos, &C_QsoClass::station, &ContestCharts::station);
}

ContestTimeChart contestDayChart(const C_QsoList &qsos)
{
    const auto span = firstAndLastQsoTime(qsos);
    if (!span)
        return {};
    // A QSO's day is the day the date conventions give it.
    QHash<QString, StatGroupCounts> perDay;
    for (const C_QsoClass &q : qsos) {
        const int g = statChartGroupIndex(q.mode);
        if (g >= 0 && q.dateTime.isValid())
            ++perDay[logbook::sqlDate(q.dateTime)][size_t(g)];
    }
    ContestTimeChart out;
    // The steps start at the first QSO's time of day. With the first at 18:00 on day 1 and the
    // last at 06:00 on day 3, comparing with the last time itself would leave out day 3.
    const QDateTime end = logbook::dateAt24(span->second);
    for (QDateTime d = span->first; d <= end; d = d.addSecs(86400)) {
        // The key must be made by the same function as in the tally above, or the day would be
        // missed and read as zero.
        const StatGroupCounts c = perDay.value(logbook::sqlDate(d));
        for (int g = 0; g < kStatChartGroups; ++g) {
            ContestCharts p = statChartPoint(QLatin1String(kStatChartGroupNames[g]), c[size_t(g)]);
            p.date = d;
            out.points.append(p);
        }
    }
    out.totals = statChartRunningTotals(out.points);
    return out;
}

ContestTimeChart contestHourChart(const C_QsoList &qsos)
{
    const auto span = firstAndLastQsoTime(qsos);
    if (!span)
        return {};
    const QDateTime &first = span->first;
    const QDateTime &last = span->second;
    // The walk goes back from the last QSO and keeps its minute. From 12:10 it reaches 10:10,
    // which is earlier than a first QSO at 10:50 but in the same hour, so the bound lies one hour
    // further back.
    const QDateTime before = first.addSecs(-3600);
    // 172800 seconds are 48 hours. The comparison is strict, so at most 48 hours are visited.
    const QDateTime limit = last.addSecs(-172800);
    ContestChartList points;
    for (QDateTime h = last; h > before && h > limit; h = h.addSecs(-3600)) {
        const QDateTime from = minuteAt0(h);
        const QDateTime to = minuteAt59(h);
        StatGroupCounts c{};
        for (const C_QsoClass &q : qsos) {
            const int g = statChartGroupIndex(q.mode);
            // The upper bound is the start of the next hour, exclusive, so that a QSO at
            // 10:59:59.500 still counts for hour 10.
            if (g >= 0 && q.dateTime.isValid() && q.dateTime >= from && q.dateTime < to.addSecs(1))
                ++c[size_t(g)];
        }
        ContestChartList hour;
        for (int g = 0; g < kStatChartGroups; ++g) {
            ContestCharts p = statChartPoint(QLatin1String(kStatChartGroupNames[g]), c[size_t(g)]);
            p.date = h;
            hour.append(p);
        }
        // Hours are visited newest first, so each is put in front to leave the list ascending.
        points = hour + points;
    }
    // The cut is made by point, not by hour: if the first counted hour has only phone QSOs, its
    // zero CW, RTTY and Data points go too. If nothing was counted, the list ends up empty.
    const auto firstCounted = std::find_if(points.cbegin(), points.cend(), [](const ContestCharts &p) { return p.count > 0; });
    points.erase(points.cbegin(), firstCounted);
    ContestTimeChart out;
    // Must run before the points are moved away. The totals start at the first point kept, so QSOs
    // older than the window are not in them.
    out.totals = statChartRunningTotals(points);
    out.points = std::move(points);
    return out;
}

namespace {
// The hour is taken after converting to local time, which matters in zones whose offset is not a
// whole hour. Milliseconds become 0, and an invalid date stays invalid.
QDateTime statChartInHour(const QDateTime &date, int minute, int second)
{
    if (!date.isValid())
        return QDateTime();
    QDateTime local = date.toLocalTime();
    local.setTime(QTime(local.time().hour(), minute, second));
    return local;
}
} // namespace

QDateTime minuteAt0(const QDateTime &date)
{
    return statChartInHour(date, 0, 0);
}

QDateTime minuteAt59(const QDateTime &date)
{
    return statChartInHour(date, 59, 59);
}

QString multiCellText(const reference::BandData &row, const QString &identifier)
{
    if (identifier == QLatin1String("entry"))
        return row.entry;
    if (identifier == QLatin1String("entry_2"))
        return row.entry_2;
    const std::optional<qint64> v = row.value(identifier);
    return v && *v >= 1 ? QStringLiteral("X") : QString();
}

// Works on its own copy of the rows. The sort is stable, so rows with equal keys keep the order in
// which they were delivered.
MultiRows sortedMultiRows(MultiRows rows, const QString &key, bool ascending)
{
    if (key.isEmpty())
        return rows;
    const bool byText = key == QLatin1String("entry") || key == QLatin1String("entry_2");
    std::stable_sort(rows.begin(), rows.end(), [&](const reference::BandData &a, const reference::BandData &b) {
        const auto less = [&](const reference::BandData &x, const reference::BandData &y) {
            if (byText)
                return (key == QLatin1String("entry") ? x.entry : x.entry_2)
                           .compare(key == QLatin1String("entry") ? y.entry : y.entry_2) < 0;
            // A row without a number in this column sorts like one with 0.
            return x.value(key).value_or(0) < y.value(key).value_or(0);
        };
        // Descending order swaps the arguments instead of negating the result, because a negated
        // comparison would be true for equal rows and break the sort's ordering rule.
        return ascending ? less(a, b) : less(b, a);
    });
    return rows;
}

QString multiWindowAutosaveName(const QString &contestName, int n)
{
    return contestName + QStringLiteral("_M") + QString::number(n);
}

void resetDupeCheck(platform::UserDefaults &defaults, const QDateTime &now)
{
    defaults.setInteger(QStringLiteral("C_DupeCheckMode"), 1);
    // Stored as seconds since the epoch with the milliseconds as a fraction: 1500 ms becomes 1.5.
    defaults.setDouble(QStringLiteral("C_DupeResetDate"), double(now.toMSecsSinceEpoch()) / 1000.0);
}

QList<QStringList> callCheckLists(const C_QsoList &qsos, const QString &band)
{
    // The position in the array is the call area, so the range test below also guards the index.
    // The sets drop repeated calls.
    std::array<QSet<QString>, 10> areas;
    for (const C_QsoClass &q : qsos)
        if (q.band == band && q.callArea >= 0 && q.callArea <= 9 && !q.callsign.isEmpty())
            areas[size_t(q.callArea)].insert(q.callsign);
    QList<QStringList> out;
    // An area without calls still adds an empty list, so the list index stays equal to the area.
    for (const QSet<QString> &calls : areas) {
        QStringList list(calls.cbegin(), calls.cend());
        std::sort(list.begin(), list.end());
        out.append(list);
    }
    return out;
}

std::optional<GridMapData> gridMapData(C_LogModel &store, const QString &band, const QString &myLocator)
{
    GridMapData out;
    out.myLocator = myLocator;
    const std::optional<QStringList> squares = store.getOneFieldFromQueryString(
        QStringLiteral("SELECT DISTINCT substr(locator, 1, 4) FROM logbook WHERE length(locator) >= 4 AND band = ?"),
        {band});
    // Stricter than the query for squares: an eight-character locator adds its square but no path,
    // while "JO62QM" adds the square "JO62" and itself as a path.
    const std::optional<QStringList> paths = store.getOneFieldFromQueryString(
        QStringLiteral("SELECT DISTINCT locator FROM logbook WHERE (length(locator) = 4 OR length(locator) = 6) "
                       "AND band = ?"),
        {band});
    // Both reads must succeed, so a half-filled map is never returned.
    if (!squares || !paths)
        return std::nullopt;
    out.squares = *squares;
    out.paths = *paths;
    return out;
}

} // namespace tvk::contest
