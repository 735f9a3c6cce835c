/*
 * Counts the logbook's QSOs into chart rows. Each row maker walks the list to fill a zeroed table,
 * then walks the table to append rows in chart order, so the order of the QSOs does not change the
 * result. The two makers by year first ask yearRangeOf() how large the table must be. Bands and
 * modes are matched by exact text, and a QSO that fits no cell is left out.
 */
#include "charts/LogbookChartCounts.h"

#include <QHash>

#include <array>
#include <vector>

namespace tvk::charts {

namespace {
constexpr int kClassCount = 4;
// The order matches the indexes classIndexOf() returns, from 0 for CW to 3 for Phone; change both
// together.
const char *const kModeClassNames[kClassCount] = {"CW", "RTTY", "Data", "Phone"};

// `logbook`: a phone QSO of the logbook is also stored as its sideband (an
// ADIF import's submode of SSB); left out, most imported phone QSOs would be
// missing. AM is a mode of its own and counts in no class. A contest log
// stores phone as "SSB".
int classIndexOf(const QString &mode, bool logbook = false)
{
    if (mode == QLatin1String("CW"))
        return 0;
    if (mode == QLatin1String("RTTY"))
        return 1;
    if (mode == QLatin1String("MFSK") || mode == QLatin1String("FT4") || mode == QLatin1String("FT8") ||
        mode == QLatin1String("PSK"))
        return 2;
    if (mode == QLatin1String("SSB") || mode == QLatin1String("FM"))
        return 3;
    if (logbook && (mode == QLatin1String("USB") || mode == QLatin1String("LSB")))
        return 3;
    // Not a table index: callers must test for it before they count.
    return -1;
}

// The year a QSO's stored date begins with; 0 when it begins with no year.
int yearOfQso(const logbook::QsoClass &q)
{
    bool ok = false;
    const int y = q.sqlDateTime.left(4).toInt(&ok);
    // The length test turns away short texts that still parse: "21" would otherwise count as the
    // year 21.
    return ok && q.sqlDateTime.size() >= 4 ? y : 0;
}

// The year makers pass the year's text as the station, because that field is the x value their
// charts read.
contest::ContestCharts chartRow(const QString &band, const QString &mode, const QString &station, qint64 count)
{
    contest::ContestCharts row;
    row.band = band;
    row.mode = mode;
    row.station = station;
    row.count = count;
    return row;
}
} // namespace

const QStringList &logbookChartBands()
{
    // A band's position here is also its column in the counting tables below.
    static const QStringList bands = {
        QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),  QStringLiteral("40m"),
        QStringLiteral("30m"),  QStringLiteral("20m"), QStringLiteral("17m"),  QStringLiteral("15m"),
        QStringLiteral("12m"),  QStringLiteral("10m"), QStringLiteral("6m"),   QStringLiteral("2m"),
        QStringLiteral("70cm"), QStringLiteral("23cm"), QStringLiteral("13cm")};
    return bands;
}

QString modeClassOf(const QString &mode)
{
    // Asked without the logbook flag, so "USB" gives an empty text here although the row makers
    // below count it as Phone.
    const int c = classIndexOf(mode);
    return c < 0 ? QString() : QLatin1String(kModeClassNames[c]);
}

contest::ContestChartList makeBandStatsRows(const logbook::QsoList &qsos)
{
    const QStringList &bands = logbookChartBands();
    std::vector<std::array<qint64, kClassCount>> counts(size_t(bands.size()), std::array<qint64, kClassCount>{});
    QHash<QString, int> bandIndex;
    for (int i = 0; i < bands.size(); ++i)
        bandIndex.insert(bands.at(i), i);
    for (const logbook::QsoClass &q : qsos) {
        const auto b = bandIndex.constFind(q.band);
        const int c = classIndexOf(q.mode, true);
        if (b != bandIndex.cend() && c >= 0)
            ++counts[size_t(*b)][size_t(c)];
    }
    contest::ContestChartList rows;
    for (int i = 0; i < bands.size(); ++i) {
        for (int c = 0; c < kClassCount; ++c) {
            // Only CW is dropped at 0. An empty logbook therefore still gives 45 rows, RTTY, Data
            // and Phone for each of 15 bands.
            if (c == 0 && counts[size_t(i)][0] == 0)
                continue;
            rows.append(chartRow(bands.at(i), QLatin1String(kModeClassNames[c]), QString(), counts[size_t(i)][size_t(c)]));
        }
    }
    return rows;
}

namespace {
// First and last year of the list (oldest first); none for an empty list or
// dates without a year.
bool yearRangeOf(const logbook::QsoList &qsos, int &first, int &last)
{
    if (qsos.isEmpty())
        return false;
    // Starting values only. A first QSO without a year gives 0, which the loop replaces with the
    // next real year.
    first = yearOfQso(qsos.first());
    last = yearOfQso(qsos.last());
    // A list not sorted by date still gets every year it holds.
    for (const logbook::QsoClass &q : qsos) {
        const int y = yearOfQso(q);
        if (y <= 0)
            continue;
        if (first <= 0 || y < first)
            first = y;
        if (y > last)
            last = y;
    }
    // Fails when no QSO has a year, since first then never rises above 0.
    return first > 0 && last >= first;
}
} // namespace

contest::ContestChartList makeYearByBandStatsRows(const logbook::QsoList &qsos)
{
    contest::ContestChartList rows;
    int first = 0, last = 0;
    if (!yearRangeOf(qsos, first, last))
        return rows;
    const QStringList &bands = logbookChartBands();
    QHash<QString, int> bandIndex;
    for (int i = 0; i < bands.size(); ++i)
        bandIndex.insert(bands.at(i), i);
    const int years = last - first + 1;
    std::vector<qint64> counts(size_t(years) * size_t(bands.size()), 0);
    for (const logbook::QsoClass &q : qsos) {
        const int y = yearOfQso(q);
        const auto b = bandIndex.constFind(q.band);
        // The table holds one run of 15 cells per year: with first = 2019, a 2021 QSO on 40m (band
        // 3) adds to cell 2 * 15 + 3 = 33.
        if (y >= first && y <= last && b != bandIndex.cend())
            ++counts[size_t(y - first) * size_t(bands.size()) + size_t(*b)];
    }
    // QSOs in 2019 and 2021 alone give 45 rows, the 15 for 2020 all with count 0, so the year line
    // has no hole.
    for (int y = 0; y < years; ++y)
        for (int b = 0; b < bands.size(); ++b)
            rows.append(chartRow(bands.at(b), QString(), QString::number(first + y),
                                 counts[size_t(y) * size_t(bands.size()) + size_t(b)]));
    return rows;
}

contest::ContestChartList makeYearByModeStatsRows(const logbook::QsoList &qsos)
{
    contest::ContestChartList rows;
    int first = 0, last = 0;
    if (!yearRangeOf(qsos, first, last))
        return rows;
    const int years = last - first + 1;
    std::vector<std::array<qint64, kClassCount>> counts(size_t(years), std::array<qint64, kClassCount>{});
    std::vector<bool> hasQsos(size_t(years), false);
    for (const logbook::QsoClass &q : qsos) {
        const int y = yearOfQso(q);
        // The range covers every year above 0, so this drops the QSOs without one; y - first would
        // be negative for them and index outside the table.
        if (y < first || y > last)
            continue;
        hasQsos[size_t(y - first)] = true;
        const int c = classIndexOf(q.mode, true);
        if (c >= 0)
            ++counts[size_t(y - first)][size_t(c)];
    }
    for (int y = 0; y < years; ++y) {
        if (!hasQsos[size_t(y)])
            continue;
        // A year with nothing but AM QSOs gets this far, yet adds no row because its four counts
        // are 0.
        for (int c = 0; c < kClassCount; ++c)
            if (counts[size_t(y)][size_t(c)] > 0)
                rows.append(chartRow(QString(), QLatin1String(kModeClassNames[c]), QString::number(first + y),
                                     counts[size_t(y)][size_t(c)]));
    }
    return rows;
}

} // namespace tvk::charts
