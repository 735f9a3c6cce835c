/*
 * Builds the statistics table of a contest from a layout of rows and cells. A counting cell takes
 * its figure either from the QSO list or from whole-log figures, which are prepared beforehand by
 * SQL on the store or by a pass over QSOs in memory. StatsTableMaker then evaluates cells on
 * demand, so a sum or ratio may refer to a cell further on in the table. Row number (from 0) and
 * cell number (from 1) form the key that joins the prepared figures to their cells. The filters
 * exist twice, in statQsoPasses and in logCellQuery, so a change to one needs its counterpart in
 * the other.
 */
#include "contest/engine/StatsEngine.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "contest/engine/TablesEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest::engine {

// An absent text can arrive as the literal "(null)", which would otherwise count as a value of its
// own.
bool holdsValue(const QString &text) { return !text.isEmpty() && text != QLatin1String("(null)"); }

StatSource sourceOf(const StatCell &cell, const StatsSources &sources)
{
    // A source set on the cell itself wins over the defaults by kind below.
    if (cell.source)
        return *cell.source;
    switch (cell.kind) {
    case StatCellKind::Count:
        return sources.qsos;
    case StatCellKind::SumP1:
    case StatCellKind::SumP2:
    case StatCellKind::SumPoints:
    case StatCellKind::MaxP2:
    case StatCellKind::MaxP1:
        return sources.points;
    case StatCellKind::NonEmpty:
    case StatCellKind::Distinct:
    case StatCellKind::DistinctSquares:
    case StatCellKind::AnyCredit:
        return sources.multipliers;
    default:
        // Kinds that count no QSOs land here, so they do not ask for the whole log.
        return StatSource::List;
    }
}

namespace {

// Whether a cell counts QSOs (the others are texts or made of other cells).
bool statCellCountsQsos(StatCellKind kind)
{
    // This list decides which cells go through counted() and which may need log figures. A kind
    // added here also needs a case in countedCell and in logCellQuery, or it counts 0.
    switch (kind) {
    case StatCellKind::Count:
    case StatCellKind::SumP1:
    case StatCellKind::SumP2:
    case StatCellKind::SumPoints:
    case StatCellKind::MaxP2:
    case StatCellKind::MaxP1:
    case StatCellKind::NonEmpty:
    case StatCellKind::Distinct:
    case StatCellKind::DistinctSquares:
    case StatCellKind::AnyCredit:
        return true;
    default:
        return false;
    }
}

} // namespace

// Tells whether statTable will look into its log figures for this layout. The test has to stay the
// same as in forEachLogCell, or a cell could need a figure that nobody prepared.
bool needsWholeLog(const StatLayout &layout, const StatsSources &sources)
{
    for (const StatRow &row : layout.rows)
        for (const StatCell &cell : row.cells)
            if (statCellCountsQsos(cell.kind) && sourceOf(cell, sources) == StatSource::Log)
                return true;
    return false;
}

namespace {

// Every filter must let the QSO through, and an empty list sets no limit. Row modes and cell modes
// both apply: a row with CW and SSB and a cell with CW leave CW.
bool statQsoPasses(const StatRow &row, const StatCell &cell, const C_QsoClass &q)
{
    if (!row.bands.isEmpty() && !row.bands.contains(q.band))
        return false;
    if (!row.modes.isEmpty() && !row.modes.contains(q.mode))
        return false;
    if (!cell.modes.isEmpty() && !cell.modes.contains(q.mode))
        return false;
    if (cell.excludedModes.contains(q.mode))
        return false;
    if (!cell.entities.isEmpty() && !cell.entities.contains(q.adif))
        return false;
    if (!cell.continents.isEmpty() && !cell.continents.contains(q.cnt))
        return false;
    if (cell.excludedContinents.contains(q.cnt))
        return false;
    if (cell.scoringOnly && q.points1 <= 0)
        return false;
    switch (cell.dupes) {
    case DupeFilter::NotDupe: return !q.dupe;
    case DupeFilter::Dupe: return q.dupe;
    case DupeFilter::Any: return true;
    }
    return true;
}

// The figure of a counting cell over a list of QSOs.
qint64 countedCell(const StatRow &row, const StatCell &cell, const C_QsoList &qsos)
{
    qint64 n = 0;
    qint64 onlyM3 = 0;
    QSet<QString> seen;
    for (const C_QsoClass &q : qsos) {
        if (!statQsoPasses(row, cell, q))
            continue;
        switch (cell.kind) {
        case StatCellKind::Count: ++n; break;
        case StatCellKind::SumP1: n += q.points1; break;
        case StatCellKind::SumP2: n += q.points2; break;
        case StatCellKind::SumPoints: n += q.points1 + q.points2; break;
        // Since n starts at 0, a list with nothing but negative points gives 0. The SQL form keeps
        // the same floor.
        case StatCellKind::MaxP2: n = std::max(n, q.points2); break;
        case StatCellKind::MaxP1: n = std::max(n, q.points1); break;
        case StatCellKind::DistinctSquares: {
            const QString &v = columnValue(q, cell.column);
            // Six-character values are reduced to their first four: "JN58TD" and "JN58AB" count as
            // one square. A value of another length is passed over.
            if (v.size() == 6)
                seen.insert(v.left(4));
            break;
        }
        case StatCellKind::NonEmpty: {
            const QString &v = columnValue(q, cell.column);
            if (holdsValue(v) && (cell.valueLength == 0 || v.size() == cell.valueLength))
                ++n;
            break;
        }
        case StatCellKind::AnyCredit:
            // A QSO with m1 or m2 counts in full even when it also has m3. Those with m3 alone are
            // kept apart, because the cap applies to them.
            if (holdsValue(q.m1) || holdsValue(q.m2))
                ++n;
            else if (holdsValue(q.m3))
                ++onlyM3;
            break;
        case StatCellKind::Distinct: {
            const QString &v = columnValue(q, cell.column);
            if (holdsValue(v))
                seen.insert(v);
            break;
        }
        default: break;
        }
    }
    // With 10 QSOs in n, 7 in onlyM3 and a cap of 5 the result is 15. A cap of 0 means no cap and
    // gives 17.
    if (cell.kind == StatCellKind::AnyCredit)
        return n + (cell.m3Cap > 0 ? std::min(onlyM3, cell.m3Cap) : onlyM3);
    return cell.kind == StatCellKind::Distinct || cell.kind == StatCellKind::DistinctSquares ? qint64(seen.size()) : n;
}

// A cell while the table is made: a figure, a text, or not yet known.
struct StatsWorkCell {
    // Open cells are still to be computed, Busy ones are being computed further up the call chain,
    // and Done ones are reused. So a cell is worked out once however many others refer to it.
    enum class State : quint8 { Open, Busy, Done } state = State::Open;
    std::optional<qint64> figure;
    QString text;
};

class StatsTableMaker {
public:
    StatsTableMaker(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const LogFigures &log, const QLocale &locale)
        : m_layout(layout), m_sources(sources), m_list(list), m_log(log), m_locale(locale)
    {
        // All cells get their place here and m_cells is not resized later. The references that
        // eval holds and returns during its recursion depend on that.
        m_cells.resize(layout.rows.size());
        for (size_t r = 0; r < layout.rows.size(); ++r)
            m_cells[r].resize(layout.rows[r].cells.size());
    }

    StatTable make()
    {
        StatTable table;
        table.reserve(qsizetype(m_layout.rows.size()));
        for (size_t r = 0; r < m_layout.rows.size(); ++r) {
            QVariantList row;
            row << m_layout.rows[r].label;
            for (size_t c = 0; c < m_layout.rows[r].cells.size(); ++c) {
                // Cell numbers start at 1 because the label takes position 0 of the output row.
                const StatsWorkCell &cell = eval(int(r), int(c) + 1);
                if (cell.figure)
                    row << QVariant::fromValue<qint64>(*cell.figure);
                else
                    row << cell.text;
            }
            table << row;
        }
        return table;
    }

private:
    qint64 counted(int row, int cellNo, const StatRow &rule, const StatCell &cell) const
    {
        // A key that is absent gives 0, so the log figures must have been made with the same
        // layout and sources as this table.
        if (sourceOf(cell, m_sources) == StatSource::Log)
            return m_log.value(logFigureKey(row, cellNo), 0);
        return countedCell(rule, cell, m_list);
    }

    // The figure of a referenced cell (a text or a missing cell counts 0).
    qint64 figureAt(int row, const StatRef &ref)
    {
        // A negative ref.row means the row of the referring cell itself.
        const int r = ref.row < 0 ? row : ref.row;
        const StatsWorkCell &cell = eval(r, ref.cell);
        return cell.figure.value_or(0);
    }

    QString ratioText(double value, const StatCell &cell) const
    {
        // With percent set and one decimal, 0.256 becomes "25.6%" in an English locale.
        if (cell.percent)
            return m_locale.toString(value * 100.0, 'f', cell.decimals) + u'%';
        return m_locale.toString(value, 'f', cell.decimals);
    }

    const StatsWorkCell &eval(int row, int cellNo)
    {
        // A reference outside the table lands on this empty cell, which figureAt turns into 0, so
        // a short row needs no special care from the callers.
        static const StatsWorkCell missing{StatsWorkCell::State::Done, std::nullopt, QString()};
        if (row < 0 || size_t(row) >= m_cells.size() || cellNo < 1 || size_t(cellNo) > m_cells[size_t(row)].size())
            return missing;
        StatsWorkCell &out = m_cells[size_t(row)][size_t(cellNo - 1)];
        if (out.state == StatsWorkCell::State::Done)
            return out;
        if (out.state == StatsWorkCell::State::Busy)
            return missing;  // a cycle in the layout: the cell stays empty
        // The mark must be set before any reference is followed. Otherwise cells that refer to
        // each other would recurse without end.
        out.state = StatsWorkCell::State::Busy;
        const StatRow &rule = m_layout.rows[size_t(row)];
        const StatCell &cell = rule.cells[size_t(cellNo - 1)];
        std::optional<qint64> figure;
        QString text;
        if (statCellCountsQsos(cell.kind)) {
            // The factor comes before the whole-number division, which drops the remainder: 7 QSOs
            // with factor 3 and divisor 2 give 21 / 2 = 10. References are added after that, so a
            // figure of 4 with weight -1 leaves 6.
            qint64 n = counted(row, cellNo, rule, cell) * cell.factor;
            if (cell.divisor > 1)
                n /= cell.divisor;
            for (const StatRef &ref : cell.refs)
                n += ref.weight * figureAt(row, ref);
            figure = n;
        }
        switch (cell.kind) {
        case StatCellKind::Text: text = cell.text; break;
        case StatCellKind::CellSum: {
            qint64 n = 0;
            for (const StatRef &ref : cell.refs)
                n += ref.weight * figureAt(row, ref);
            figure = n;
            break;
        }
        case StatCellKind::Ratio: {
            qint64 num = 0;
            qint64 den = 0;
            // The first numeratorRefs references, at least one, form the numerator and the rest
            // the denominator. Their weights play no part. Figures 30 and 120 with two decimals
            // give 0.25, or 25.00% as a percentage.
            const size_t split = size_t(std::max(cell.numeratorRefs, 1));
            for (size_t i = 0; i < cell.refs.size(); ++i)
                (i < split ? num : den) += figureAt(row, cell.refs[i]);
            // A denominator below 1 falls back to cell.text, which also keeps the division from
            // meeting zero. A numerator of 0 does the same unless zeroIsRatio is set. No figure is
            // stored, so a reference to a ratio adds 0.
            const bool shown = den >= 1 && (num >= 1 || (cell.zeroIsRatio && num == 0));
            text = shown ? ratioText(double(num) / double(den), cell) : cell.text;
            break;
        }
        case StatCellKind::ColumnSum: {
            qint64 n = 0;
            // Adds the cells with this number from all summed rows, computing them first where
            // needed. If this cell's own row is summed, eval finds it Busy and it adds 0 to
            // itself.
            for (size_t r = 0; r < m_layout.rows.size(); ++r)
                if (m_layout.rows[r].summed)
                    n += eval(int(r), cellNo).figure.value_or(0);
            figure = n;
            break;
        }
        default: break;
        }
        StatsWorkCell &done = m_cells[size_t(row)][size_t(cellNo - 1)];
        done.state = StatsWorkCell::State::Done;
        done.figure = figure;
        done.text = text;
        return done;
    }

    // These are references to the caller's objects, so a maker must not outlive the call that
    // supplies them.
    const StatLayout &m_layout;
    const StatsSources &m_sources;
    const C_QsoList &m_list;
    const LogFigures &m_log;
    const QLocale &m_locale;
    std::vector<std::vector<StatsWorkCell>> m_cells;
};

} // namespace

StatTable statTable(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const LogFigures &log, const QLocale &locale)
{
    return StatsTableMaker(layout, sources, list, log, locale).make();
}

StatTable statTableFromLogQsos(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                               const C_QsoList &log, const QLocale &locale)
{
    // The temporary log figures live until statTable has returned, and the finished table keeps no
    // reference to them.
    return statTable(layout, sources, list, logFiguresOf(layout, sources, log), locale);
}

namespace {

// Calls every counting cell that reads the whole log.
template <typename Fn>
void forEachLogCell(const StatLayout &layout, const StatsSources &sources, Fn &&fn)
{
    // The numbers handed to fn are the ones counted() later uses for its key: row from 0, cell
    // from 1.
    for (size_t r = 0; r < layout.rows.size(); ++r)
        for (size_t c = 0; c < layout.rows[r].cells.size(); ++c) {
            const StatCell &cell = layout.rows[r].cells[c];
            if (statCellCountsQsos(cell.kind) && sourceOf(cell, sources) == StatSource::Log)
                fn(int(r), int(c) + 1, layout.rows[r], cell);
        }
}

// "col IN (?, ?)" with the values bound.
QString statInList(const QString &column, const QStringList &values, QVariantList &bound)
{
    // Values are appended in the order of their marks, since the marks are matched by position
    // alone.
    QStringList marks;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        bound << v;
    }
    return QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

} // namespace

LogFigures logFiguresOf(const StatLayout &layout, const StatsSources &sources, const C_QsoList &log)
{
    LogFigures out;
    // Uses the same countedCell as the list does, so both sources follow the same filters.
    forEachLogCell(layout, sources, [&](int row, int cellNo, const StatRow &rule, const StatCell &cell) {
        out.insert(logFigureKey(row, cellNo), countedCell(rule, cell, log));
    });
    return out;
}

std::optional<StatQuery> logCellQuery(const StatRow &row, const StatCell &cell)
{
    // Each filter adds its clause and its values in the same step. Reordering one without the
    // other would bind values to the wrong marks.
    StatQuery q;
    QStringList where;
    if (!row.bands.isEmpty())
        where << statInList(QStringLiteral("band"), row.bands, q.values);
    if (!row.modes.isEmpty())
        where << statInList(QStringLiteral("mode"), row.modes, q.values);
    if (!cell.modes.isEmpty())
        where << statInList(QStringLiteral("mode"), cell.modes, q.values);
    if (!cell.excludedModes.isEmpty())
        where << QStringLiteral("NOT ") + statInList(QStringLiteral("mode"), cell.excludedModes, q.values);
    if (!cell.entities.isEmpty()) {
        QStringList marks;
        for (qint64 e : cell.entities) {
            marks << QStringLiteral("?");
            q.values << e;
        }
        where << QStringLiteral("dxccadif IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    if (!cell.continents.isEmpty())
        where << statInList(QStringLiteral("cnt"), cell.continents, q.values);
    // In SQL a NULL tested with NOT IN yields NULL, which drops the row. IFNULL keeps a QSO that
    // has no continent.
    if (!cell.excludedContinents.isEmpty())
        where << QStringLiteral("NOT ") + statInList(QStringLiteral("IFNULL(cnt, '')"), cell.excludedContinents, q.values);
    if (cell.scoringOnly)
        where << QStringLiteral("IFNULL(p1, 0) > 0");
    switch (cell.dupes) {
    case DupeFilter::NotDupe: where << QStringLiteral("IFNULL(dupe, 0) = 0"); break;
    case DupeFilter::Dupe: where << QStringLiteral("IFNULL(dupe, 0) <> 0"); break;
    case DupeFilter::Any: break;
    }
    const QString column = columnName(cell.column);
    QString what;
    switch (cell.kind) {
    case StatCellKind::Count: what = QStringLiteral("count(*)"); break;
    case StatCellKind::SumP1: what = QStringLiteral("IFNULL(sum(p1), 0)"); break;
    case StatCellKind::SumP2: what = QStringLiteral("IFNULL(sum(p2), 0)"); break;
    // NULL plus a number is NULL, and sum skips it. Without the inner IFNULL a row with p1 = 3 and
    // p2 NULL would lose its 3 points.
    case StatCellKind::SumPoints: what = QStringLiteral("IFNULL(sum(IFNULL(p1, 0) + IFNULL(p2, 0)), 0)"); break;
    // The inner max is the aggregate, NULL when no row matches. The outer MAX with two arguments
    // is SQLite's scalar function and holds the result at 0 or above.
    case StatCellKind::MaxP2: what = QStringLiteral("MAX(IFNULL(max(p2), 0), 0)"); break;
    case StatCellKind::MaxP1: what = QStringLiteral("MAX(IFNULL(max(p1), 0), 0)"); break;
    case StatCellKind::DistinctSquares:
        what = QStringLiteral("count(DISTINCT substr(%1, 1, 4))").arg(column);
        // An absent text is stored as "(null)", six characters too.
        where << C_LogModel::hasValue(column) << QStringLiteral("length(%1) = 6").arg(column);
        break;
    case StatCellKind::NonEmpty:
        what = QStringLiteral("count(*)");
        where << C_LogModel::hasValue(column);
        // The length test joins the value test only when a length is set; 0 accepts a value of any
        // length.
        if (cell.valueLength > 0)
            where << QStringLiteral("length(%1) = %2").arg(column).arg(cell.valueLength);
        break;
    case StatCellKind::AnyCredit: {
        const QString m12 = QStringLiteral("(%1 OR %2)").arg(C_LogModel::hasValue(QStringLiteral("m1")),
                                                             C_LogModel::hasValue(QStringLiteral("m2")));
        // The WHERE clause below lets in rows with m1, m2 or m3, so the ELSE branch counts those
        // with m3 alone. The cap is written into the text because a mark here would come before
        // those of the WHERE clause and shift the bound values.
        if (cell.m3Cap > 0)
            what = QStringLiteral("IFNULL(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0) + "
                                  "min(IFNULL(sum(CASE WHEN %1 THEN 0 ELSE 1 END), 0), %2)")
                       .arg(m12)
                       .arg(cell.m3Cap);
        else
            what = QStringLiteral("count(*)");
        where << QStringLiteral("(%1 OR %2)").arg(m12, C_LogModel::hasValue(QStringLiteral("m3")));
        break;
    }
    case StatCellKind::Distinct:
        what = QStringLiteral("count(DISTINCT %1)").arg(column);
        where << C_LogModel::hasValue(column);
        break;
    default:
        // No query exists for kinds that do not count QSOs.
        return std::nullopt;
    }
    q.sql = QStringLiteral("SELECT %1 FROM logbook").arg(what);
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return q;
}

std::optional<LogFigures> logFiguresFromStore(const StatLayout &layout, const StatsSources &sources, C_LogModel &store)
{
    LogFigures out;
    bool ok = true;
    forEachLogCell(layout, sources, [&](int row, int cellNo, const StatRow &rule, const StatCell &cell) {
        // The loop cannot be left from inside the callback, so after a failure the remaining cells
        // are skipped here without a query.
        if (!ok)
            return;
        const std::optional<StatQuery> q = logCellQuery(rule, cell);
        // A cell without a query counts as 0, while a query that yields no number is a failure.
        const std::optional<qint64> n = q ? store.countFromQuery(q->sql, q->values) : std::optional<qint64>(0);
        if (!n) {
            ok = false;
            return;
        }
        out.insert(logFigureKey(row, cellNo), *n);
    });
    // One failed query voids the whole result, so the caller does not get a table in which some
    // zeros are really errors.
    if (!ok)
        return std::nullopt;
    return out;
}

QList<TableColumn> statColumns(const StatLayout &layout)
{
    // The identifier is the index in layout.columns with hidden ones counted: if column 1 of three
    // is hidden, the others keep "0" and "2".
    QList<TableColumn> out;
    for (size_t i = 0; i < layout.columns.size(); ++i)
        if (!layout.columns[i].hidden)
            out << TableColumn{.identifier = QString::number(i),
                           .title = layout.columns[i].title,
                           .width = layout.columns[i].width,
                           .headerAlignment = Qt::AlignHCenter,
                           .cellAlignment = Qt::AlignRight,
                           .drawsBackground = true};
    return out;
}

} // namespace tvk::contest::engine
