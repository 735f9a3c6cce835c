/*
 * Supplies table cells by row or record and column identifier, so the tables need no knowledge of
 * how the data is laid out. For call check, the identifier is the index of a call area's list. For
 * QTCs, the same identifiers run through the column list, the cell lookup and the sort, so a new
 * column needs a matching branch in qtcCellValue.
 */
#include "contestwindow/ContestListRules.h"

#include <algorithm>

namespace tvk::contest {

int callCheckRowCount(const QList<QStringList> &areas)
{
    if (areas.size() != 10)
        return 0;
    // The longest area sets the height: lists of 3, 0 and 5 calls among the ten give 5 rows.
    qsizetype rows = 0;
    for (const QStringList &calls : areas)
        rows = std::max(rows, calls.size());
    return int(rows);
}

QString callCheckCellText(const QList<QStringList> &areas, int row, const QString &identifier)
{
    if (areas.size() != 10 || row < 0)
        return {};
    bool ok = false;
    const int area = identifier.toInt(&ok);
    // Text that is no number and numbers such as "10" are refused here, which keeps the index
    // below within the ten lists.
    if (!ok || area < 0 || area > 9)
        return {};
    const QStringList &calls = areas.at(area);
    // Shorter areas run out before the table does; their remaining cells are empty.
    return row < calls.size() ? calls.at(row) : QString();
}

const QList<QtcListColumn> &qtcListColumns()
{
    // Built once on the first call and then shared, so the returned reference stays valid for
    // callers.
    static const QList<QtcListColumn> columns{
        {QStringLiteral("sqlDateTime"), QStringLiteral("Date/Time"), 140},
        {QStringLiteral("fromCallsign"), QStringLiteral("Partner"), 90},
        {QStringLiteral("seriesNumber"), QStringLiteral("Series"), 60},
        {QStringLiteral("qtcTime"), QStringLiteral("QTC Time"), 60},
        {QStringLiteral("qtcCall"), QStringLiteral("QTC Call"), 90},
        {QStringLiteral("qtcNumber"), QStringLiteral("QTC Nr"), 60},
        {QStringLiteral("band"), QStringLiteral("Band"), 55},
        {QStringLiteral("mode"), QStringLiteral("Mode"), 55},
        {QStringLiteral("tx"), QStringLiteral("Sent"), 40},
        {QStringLiteral("rx"), QStringLiteral("Rcvd"), 40},
        {QStringLiteral("points"), QStringLiteral("Pts"), 40},
        {QStringLiteral("trx"), QStringLiteral("Stn"), 60},
    };
    return columns;
}

QVariant qtcCellValue(const QtcClass &q, const QString &id)
{
    // Both marks come from the one flag, so exactly one of "tx" and "rx" is true for a QTC.
    if (id == QLatin1String("tx"))
        return q.qtcWasSent;
    if (id == QLatin1String("rx"))
        return !q.qtcWasSent;
    if (id == QLatin1String("sqlDateTime"))
        return q.sqlDateTime;
    if (id == QLatin1String("fromCallsign"))
        return q.fromCallsign;
    if (id == QLatin1String("seriesNumber"))
        return q.seriesNumber;
    if (id == QLatin1String("qtcTime"))
        return q.qtcTime;
    if (id == QLatin1String("qtcCall"))
        return q.qtcCall;
    if (id == QLatin1String("qtcNumber"))
        return q.qtcNumber;
    if (id == QLatin1String("band"))
        return q.band;
    if (id == QLatin1String("mode"))
        return q.mode;
    if (id == QLatin1String("points"))
        return q.points;
    if (id == QLatin1String("trx"))
        return q.trx;
    if (id == QLatin1String("rowId"))
        return q.rowId;
    return {};
}

namespace {
// Numbers as numbers (a serial "10" after "9"), marks false before true, the rest as plain text.
bool qtcListValueLess(const QVariant &a, const QVariant &b)
{
    // Testing the type of one side is enough, because both values come from the same column.
    if (a.typeId() == QMetaType::Bool || a.typeId() == QMetaType::LongLong)
        return a.toLongLong() < b.toLongLong();
    const QString sa = a.toString(), sb = b.toString();
    bool oka = false, okb = false;
    const qint64 na = sa.toLongLong(&oka), nb = sb.toLongLong(&okb);
    if (oka && okb)
        return na < nb;
    // Numbers and text must not be compared as text, or the order could run in a circle: 9 before
    // 10 as numbers, "10" before "1A" and "1A" before "9" as text. Empty cells count as text and
    // so follow the numbers.
    if (oka != okb)
        return oka;  // numbers before text
    return sa < sb;
}
} // namespace

QtcList sortedQtcs(QtcList rows, const QString &identifier, bool ascending)
{
    // An empty record serves as a probe: a known identifier gives a valid value even when blank,
    // an unknown one does not, and the rows then keep their order.
    if (!qtcCellValue(QtcClass(), identifier).isValid())
        return rows;
    std::stable_sort(rows.begin(), rows.end(), [&](const QtcClass &a, const QtcClass &b) {
        const QVariant va = qtcCellValue(a, identifier), vb = qtcCellValue(b, identifier);
        // Descending swaps the arguments instead of negating the result. A negated comparison
        // would call equal rows less than each other, which std::stable_sort does not allow.
        return ascending ? qtcListValueLess(va, vb) : qtcListValueLess(vb, va);
    });
    return rows;
}

} // namespace tvk::contest
