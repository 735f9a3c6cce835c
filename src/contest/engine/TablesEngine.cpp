/*
 * Turns a TableSpec into the columns and rows of a multiplier window. tableRows cleans and sorts
 * the row values, makes a zeroed row for each, then looks up the rows each QSO belongs to and lets
 * countTableQso fill the value columns whose filters it passes. Columns and cells meet through the
 * key of a value column, which tableColumns uses as identifier and the row as storage key. No
 * state is kept between calls.
 */
#include "contest/engine/TablesEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "contest/engine/StatsEngine.h"
#include "reference/BandData.h"

namespace tvk::contest::engine {

TableSpec TableSpec::perBand(const QString &title, QsoColumn column, const QStringList &bands, double divisor)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = divisor;
    // Each column filters on its own band and leaves the modes open, so a QSO counts under its
    // band in whatever mode it was made.
    for (const QString &band : bands)
        t.columns.push_back({.key = reference::BandData::keyForBand(band), .title = band, .bands = {band}});
    return t;
}

TableSpec TableSpec::singleCount(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 2.0;
    t.entryCentred = true;
    // With neither bands nor modes set, the column counts every QSO of the row; "m160" serves
    // merely as the key. The divisor 2 gives entry and count half the width each.
    t.columns.push_back({.key = QStringLiteral("m160"), .title = QStringLiteral("Worked")});
    return t;
}

QString columnName(QsoColumn column)
{
    // These names are pasted into SQL text by the log queries, so they must come from this fixed
    // list and match the columns of logbook.
    switch (column) {
    case QsoColumn::M1: return QStringLiteral("m1");
    case QsoColumn::M2: return QStringLiteral("m2");
    case QsoColumn::M3: return QStringLiteral("m3");
    case QsoColumn::Pm1: return QStringLiteral("pm1");
    case QsoColumn::Pm2: return QStringLiteral("pm2");
    case QsoColumn::Pm3: return QStringLiteral("pm3");
    case QsoColumn::Cq: return QStringLiteral("cq");
    case QsoColumn::Itu: return QStringLiteral("itu");
    case QsoColumn::Dxcc: return QStringLiteral("dxcc");
    case QsoColumn::Cnt: return QStringLiteral("cnt");
    case QsoColumn::Num1Rx: return QStringLiteral("num1rx");
    case QsoColumn::Num2Rx: return QStringLiteral("num2rx");
    case QsoColumn::Num3Rx: return QStringLiteral("num3rx");
    case QsoColumn::Callsign: return QStringLiteral("callsign");
    }
    return QStringLiteral("m1");
}

const QString &columnValue(const C_QsoClass &q, QsoColumn column)
{
    // Must pair each column with the field of the same name in columnName, or rows read from the
    // log would be matched against another field. The reference points into `q` and lives no
    // longer than it.
    switch (column) {
    case QsoColumn::M1: return q.m1;
    case QsoColumn::M2: return q.m2;
    case QsoColumn::M3: return q.m3;
    case QsoColumn::Pm1: return q.pm1;
    case QsoColumn::Pm2: return q.pm2;
    case QsoColumn::Pm3: return q.pm3;
    case QsoColumn::Cq: return q.cq;
    case QsoColumn::Itu: return q.itu;
    case QsoColumn::Dxcc: return q.dxcc;
    case QsoColumn::Cnt: return q.cnt;
    case QsoColumn::Num1Rx: return q.num1Rx;
    case QsoColumn::Num2Rx: return q.num2Rx;
    case QsoColumn::Num3Rx: return q.num3Rx;
    case QsoColumn::Callsign: return q.callsign;
    }
    return q.m1;
}

QList<TableColumn> tableColumns(const TableSpec &rule, double tableWidth)
{
    // A divisor of 0 or less means the full width, which also avoids dividing by zero. With width
    // 600 and divisor 4 a column gets 150; the entry column follows unless entryDivisor is set.
    const double width = rule.divisor > 0 ? tableWidth / rule.divisor : tableWidth;
    QList<TableColumn> out;
    const bool numeric = rule.order == TableOrder::Numeric || rule.order == TableOrder::IntThenText;
    const double entryWidth = rule.entryDivisor > 0 ? tableWidth / rule.entryDivisor : width;
    out << TableColumn{.identifier = QStringLiteral("entry"),
                       .title = rule.title,
                       .width = entryWidth,
                       .headerAlignment = Qt::AlignHCenter,
                       .cellAlignment = rule.entryCentred ? Qt::AlignHCenter : Qt::AlignRight,
                       .sortKey = numeric ? QStringLiteral("entry.integerValue") : QStringLiteral("entry")};
    QSet<QString> shown;
    for (const TableValueColumn &c : rule.columns) {
        // Several value columns may share a key (one per mode of a marked
        // band column); the window shows the key once.
        if (shown.contains(c.key))
            continue;
        shown.insert(c.key);
        out << TableColumn{.identifier = c.key,
                           .title = c.title,
                           .width = width,
                           .headerAlignment = Qt::AlignHCenter,
                           .cellAlignment = Qt::AlignHCenter,
                           .sortKey = c.key};
    }
    return out;
}

namespace {

// The table value as a whole number, when the whole text is one.
std::optional<qint64> tableIntegerOf(const QString &text)
{
    // "12" and " 12 " give 12; "12A" and an empty text give nothing.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The value as SQLite casts a text to an integer: its leading integer, else 0.
qint64 tableLeadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype digits = i;
    // Stops after 18 digits, which always fit a qint64, so a long digit string can't overflow.
    while (i < t.size() && t[i].isDigit() && i - digits < 18)
        ++i;
    return i > digits ? t.left(i).toLongLong() : 0;
}

} // namespace

void sortTableValues(QStringList &values, TableOrder order)
{
    switch (order) {
    case TableOrder::Unordered:
        return;
    case TableOrder::Text:
        std::sort(values.begin(), values.end());
        return;
    case TableOrder::Numeric:
        // cast(v as integer), then v: the leading integer, texts without one count 0
        std::stable_sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
            // "10", "9" and "A1" become "A1" (0), "9", "10". Equal integers fall back to the text,
            // so "5A" comes before "5B".
            const qint64 ia = tableLeadingInteger(a), ib = tableLeadingInteger(b);
            return ia != ib ? ia < ib : a < b;
        });
        return;
    case TableOrder::IntThenText:
        std::stable_sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
            const auto ia = tableIntegerOf(a), ib = tableIntegerOf(b);
            // Whole numbers come first by value, then the other texts: "10", "A1", "9" become "9",
            // "10", "A1". Here "5B" is a text, whereas Numeric reads it as 5.
            if (ia && ib)
                return *ia != *ib ? *ia < *ib : a < b;
            if (ia || ib)
                return bool(ia);
            return a < b;
        });
        return;
    }
}

namespace {

// Adds one QSO to the value columns of its row that it passes.
void countTableQso(const TableSpec &rule, const C_QsoClass &q, reference::BandData &row)
{
    // An empty band or mode list lets everything through. The loop doesn't stop at the first
    // match, so one QSO can count in several columns.
    for (const TableValueColumn &c : rule.columns) {
        if (!c.bands.isEmpty() && !c.bands.contains(q.band))
            continue;
        if (!c.modes.isEmpty() && !c.modes.contains(q.mode))
            continue;
        if (c.excludedModes.contains(q.mode))
            continue;
        const qint64 now = row.value(c.key).value_or(0);
        // Marks are ORed, so repeats change nothing: columns sharing a key with bits 1 and 2 reach
        // 3 once both were met. Without a mark bit the cell is a plain count.
        row.setValue(c.key, c.markBit ? (now | c.markBit) : now + 1);
    }
}

} // namespace

MultiRows tableRows(const TableSpec &rule, const C_QsoList &qsos, const QStringList &values)
{
    QStringList ordered;
    QSet<QString> seen;
    // Duplicates must go before the rows are made, because rowOf can hold only one index per
    // value. The comparison is case-sensitive.
    for (const QString &v : values)
        if (holdsValue(v) && !seen.contains(v)) {
            seen.insert(v);
            ordered << v;
        }
    sortTableValues(ordered, rule.order);

    QHash<QString, qsizetype> rowOf;
    MultiRows rows;
    rows.reserve(ordered.size());
    for (const QString &v : ordered) {
        reference::BandData row;
        row.entry = v + u':';
        // Cells start at 0, so a value not worked in the given list still shows a full row.
        for (const TableValueColumn &c : rule.columns)
            row.setValue(c.key, 0);
        rowOf.insert(v, rows.size());
        rows << row;
    }
    // Squares: a QSO counts under every row its value begins with, in any letter case.
    QHash<QString, QList<qsizetype>> squareRows;
    // Rows "JO62" and "jo62" remain separate but share one key here, so a QSO with "Jo62QM" counts
    // in both.
    if (rule.rows == TableRows::Squares)
        for (auto it = rowOf.cbegin(); it != rowOf.cend(); ++it)
            squareRows[it.key().toUpper()] << it.value();
    for (const C_QsoClass &q : qsos) {
        const QString &v = columnValue(q, rule.column);
        QList<qsizetype> targets;
        if (rule.rows == TableRows::Squares) {
            targets = squareRows.value(v.left(4).toUpper());
        } else if (const auto at = rowOf.constFind(v); at != rowOf.cend()) {
            targets << *at;
        }
        // A QSO also counts under its second column's value, but only once when both columns name
        // the same row.
        if (rule.unionColumn && rule.rows == TableRows::Distinct) {
            const auto also = rowOf.constFind(columnValue(q, *rule.unionColumn));
            if (also != rowOf.cend() && !targets.contains(*also))
                targets << *also;
        }
        for (qsizetype target : targets)
            countTableQso(rule, q, rows[target]);
    }
    return rows;
}

QString markText(const TableSpec &rule, qint64 value)
{
    // The whole value must match: with texts for 1 and 2 only, a cell holding 3 shows nothing.
    for (const auto &[v, text] : rule.markTexts)
        if (v == value)
            return text;
    return {};
}

} // namespace tvk::contest::engine
