/*
 * Counts a log for the Marathon by country and by CQ zone and prepares the rows for display.
 * countMarathon first gives each QSO its Marathon country, then marks bands and modes in one row
 * per country and one per zone through marathonMarkQso. That function also sets `mixed`, which the
 * later steps read as "this row has a counted QSO". marathonShowAll and marathonShowLess switch
 * between the full name list and the worked rows without counting again.
 */
#include "cluster/Marathon.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <algorithm>

#include "reference/CountryClass.h"
#include "reference/Wae_List.h"

namespace tvk::cluster {

namespace {

bool lessCaseInsensitive(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Names that differ only in case are ordered by the exact comparison, so the sorted order
    // doesn't depend on the input order.
    return c != 0 ? c < 0 : a < b;
}

reference::Wae_List::MarathonQso marathonFields(const logbook::QsoClass &q)
{
    reference::Wae_List::MarathonQso m;
    m.callsign = q.callsign;
    m.dxcc = q.dxcc;
    m.adif = q.adif;
    m.cnt = q.cnt;
    m.cq = q.cq;
    return m;
}

} // namespace

QString marathonFieldForBand(const QString &band)
{
    static const QHash<QString, QString> dicKeys = {
        {"160m", "m160"}, {"80m", "m80"}, {"60m", "m60"}, {"40m", "m40"}, {"30m", "m30"}, {"20m", "m20"},
        {"17m", "m17"},   {"15m", "m15"}, {"12m", "m12"}, {"10m", "m10"}, {"6m", "m6"}};
    // A band outside the table, such as "2m", gives an empty string, and marathonMarkQso then
    // leaves the row untouched.
    return dicKeys.value(band);
}

bool marathonMarkQso(MarathonRow &row, const QString &band, const QString &mode)
{
    const QString field = marathonFieldForBand(band);
    if (field.isEmpty())
        return false;
    bool *const bands[] = {&row.m160, &row.m80, &row.m60, &row.m40, &row.m30, &row.m20,
                           &row.m17,  &row.m15, &row.m12, &row.m10, &row.m6};
    // Must keep the same order as `bands`: "20m" becomes "m20", found at position 5, and bands[5]
    // is row.m20. A new band has to be added to both lists and to marathonFieldForBand, or indexOf
    // returns -1 and the access is out of bounds.
    static const QStringList order = {"m160", "m80", "m60", "m40", "m30", "m20", "m17", "m15", "m12", "m10", "m6"};
    *bands[order.indexOf(field)] = true;
    row.mixed = true;
    static const QSet<QString> cw = {"CW", "PCW"};
    static const QSet<QString> phone = {"SSB", "LSB", "USB", "FM", "AM"};
    // Whatever is in neither set counts as digital, an empty mode included.
    if (cw.contains(mode))
        row.cw = true;
    else if (phone.contains(mode))
        row.ssb = true;
    else
        row.digital = true;
    return true;
}

MarathonCount countMarathon(logbook::QsoList &qsos, const reference::Wae_List &wae)
{
    MarathonCount out;
    const QStringList waeOnly = wae.getWaeOnlyCntrsForMarathon();
    // Each WAE-only country gets an entry up front, so it is present even when no call was worked
    // there.
    for (const QString &c : waeOnly)
        out.waeCalls.insert(c, {});

    // 1. The Marathon country of each QSO.
    for (auto &q : qsos) {
        // This overwrites the country name in the caller's list; the grouping below relies on it.
        q.dxcc = wae.getCountryForMarathon(marathonFields(q));
        // Calls are added once per QSO, so a station worked twice is listed twice.
        if (q.dxcc.endsWith(QLatin1Char('*')) && waeOnly.contains(q.dxcc))
            out.waeCalls[q.dxcc].append(q.callsign);
    }

    // 2. Countries: an invalid operation or a QSO without entity counts for none.
    QMap<QString, MarathonRow> byCountry;
    for (const auto &q : qsos) {
        auto it = byCountry.find(q.dxcc);
        if (it == byCountry.end()) {
            MarathonRow row;
            row.grid = q.dxcc;
            it = byCountry.insert(q.dxcc, row);
        }
        // A QSO with adif below 1 may still create a row, but that row stays unmarked and is left
        // out below unless another QSO marks it. The same goes for a band outside the table.
        if (q.adif >= 1)
            marathonMarkQso(*it, q.band, q.mode);
    }
    for (const auto &row : byCountry)
        if (row.mixed)
            out.dxRows.append(row);
    std::sort(out.dxRows.begin(), out.dxRows.end(),
              [](const MarathonRow &a, const MarathonRow &b) { return lessCaseInsensitive(a.grid, b.grid); });
    out.dxCount = int(out.dxRows.size());

    // 5. Zones: no entity test here.
    out.cqRows.resize(40);
    for (int z = 1; z <= 40; ++z)
        out.cqRows[z - 1].grid = QString::number(z);
    for (const auto &q : qsos) {
        bool ok = false;
        const int zone = q.cq.trimmed().toInt(&ok);
        // " 14 " counts for zone 14 in row 13; an empty text, "14a" or "41" counts for none. Zones
        // not worked keep their empty row, so the list has 40 rows regardless.
        if (ok && zone >= 1 && zone <= 40)
            marathonMarkQso(out.cqRows[zone - 1], q.band, q.mode);
    }
    out.cqCount = int(std::count_if(out.cqRows.begin(), out.cqRows.end(), [](const MarathonRow &r) { return r.mixed; }));
    return out;
}

QStringList marathonAllCountryNames(const QVector<reference::CountryClass> &entities, const QStringList &waeOnly)
{
    QSet<QString> seen;
    QStringList names;
    const auto add = [&](const QString &n) {
        // Names must be unique, since marathonShowAll makes one row for each entry.
        if (!n.isEmpty() && !seen.contains(n)) {
            seen.insert(n);
            names.append(n);
        }
    };
    for (const auto &c : entities)
        if (!c.deleted && c.adif >= 1)
            add(c.dxcc);
    for (const auto &w : waeOnly)
        add(w);
    std::sort(names.begin(), names.end(), lessCaseInsensitive);
    return names;
}

QVector<MarathonRow> marathonShowAll(const QVector<MarathonRow> &counted, const QStringList &names)
{
    QHash<QString, MarathonRow> byGrid;
    for (const auto &r : counted)
        byGrid.insert(r.grid, r);
    QVector<MarathonRow> rows;
    rows.reserve(names.size());
    for (const auto &n : names) {
        // The result follows the order of `names`. A counted row whose name is not among them,
        // spelled exactly alike, does not appear.
        auto it = byGrid.constFind(n);
        if (it != byGrid.constEnd()) {
            rows.append(*it);
        } else {
            MarathonRow empty;
            empty.grid = n;
            rows.append(empty);
        }
    }
    return rows;
}

QVector<MarathonRow> marathonShowLess(const QVector<MarathonRow> &rows)
{
    QVector<MarathonRow> out;
    for (const auto &r : rows)
        if (r.mixed)
            out.append(r);
    return out;
}

int marathonRowsWithFlag(const QVector<MarathonRow> &rows, const QString &field)
{
    return int(std::count_if(rows.begin(), rows.end(), [&](const MarathonRow &r) { return r.flag(field); }));
}

QStringList marathonYears(int currentYear, qint64 yearOfFirstQso)
{
    QStringList years;
    // A first year of 0 or one in the future leaves just the current year. With 2024 and 2021 the
    // list is 2024, 2023, 2022, 2021.
    const qint64 first = (yearOfFirstQso >= 1 && yearOfFirstQso <= currentYear) ? yearOfFirstQso : currentYear;
    for (qint64 y = currentYear; y >= first; --y)
        years.append(QString::number(y));
    return years;
}

QString marathonStatusLine(int dxCount, int cqCount)
{
    return QObject::tr("DX: %1  CQ: %2      Total: %3").arg(dxCount).arg(cqCount).arg(dxCount + cqCount);
}

QString marathonWaeCallsText(const QStringList &calls)
{
    return calls.join(QLatin1Char('\n'));
}

} // namespace tvk::cluster
