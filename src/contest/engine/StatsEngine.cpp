#include "contest/engine/StatsEngine.h"

#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

#include "contest/engine/TablesEngine.h"

namespace tvk::contest::engine {

bool holdsValue(const QString &text) { return !text.isEmpty() && text != QLatin1String("(null)"); }

StatSource sourceOf(const StatCell &cell, const StatsSources &sources)
{
    if (cell.source)
        return *cell.source;
    switch (cell.kind) {
    case StatCellKind::Count:
        return sources.qsos;
    case StatCellKind::SumP1:
    case StatCellKind::SumP2:
    case StatCellKind::SumPoints:
    case StatCellKind::MaxP2:
        return sources.points;
    case StatCellKind::NonEmpty:
    case StatCellKind::Distinct:
        return sources.multipliers;
    default:
        return StatSource::List;
    }
}

bool needsWholeLog(const StatLayout &layout, const StatsSources &sources)
{
    for (const StatRow &row : layout.rows)
        for (const StatCell &cell : row.cells)
            switch (cell.kind) {
            case StatCellKind::Count:
            case StatCellKind::SumP1:
            case StatCellKind::SumP2:
            case StatCellKind::SumPoints:
            case StatCellKind::MaxP2:
            case StatCellKind::NonEmpty:
            case StatCellKind::Distinct:
                if (sourceOf(cell, sources) == StatSource::Log)
                    return true;
                break;
            default:
                break;
            }
    return false;
}

namespace {

// A cell while the table is made: a figure, a text, or not yet known.
struct StatsWorkCell {
    enum class State : quint8 { Open, Busy, Done } state = State::Open;
    std::optional<qint64> figure;
    QString text;
};

class StatsTableMaker {
public:
    StatsTableMaker(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const C_QsoList &log, const QLocale &locale)
        : m_layout(layout), m_sources(sources), m_list(list), m_log(log), m_locale(locale)
    {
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
    bool passes(const StatRow &row, const StatCell &cell, const C_QsoClass &q) const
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
        switch (cell.dupes) {
        case DupeFilter::NotDupe: return !q.dupe;
        case DupeFilter::Dupe: return q.dupe;
        case DupeFilter::Any: return true;
        }
        return true;
    }

    qint64 counted(const StatRow &row, const StatCell &cell) const
    {
        const C_QsoList &qsos = sourceOf(cell, m_sources) == StatSource::Log ? m_log : m_list;
        qint64 n = 0;
        QSet<QString> seen;
        for (const C_QsoClass &q : qsos) {
            if (!passes(row, cell, q))
                continue;
            switch (cell.kind) {
            case StatCellKind::Count: ++n; break;
            case StatCellKind::SumP1: n += q.points1; break;
            case StatCellKind::SumP2: n += q.points2; break;
            case StatCellKind::SumPoints: n += q.points1 + q.points2; break;
            case StatCellKind::MaxP2: n = std::max(n, q.points2); break;
            case StatCellKind::NonEmpty:
                if (holdsValue(columnValue(q, cell.column)))
                    ++n;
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
        return cell.kind == StatCellKind::Distinct ? qint64(seen.size()) : n;
    }

    // The figure of a referenced cell (a text or a missing cell counts 0).
    qint64 figureAt(int row, const StatRef &ref)
    {
        const int r = ref.row < 0 ? row : ref.row;
        const StatsWorkCell &cell = eval(r, ref.cell);
        return cell.figure.value_or(0);
    }

    QString ratioText(double value, const StatCell &cell) const
    {
        if (cell.percent)
            return m_locale.toString(value * 100.0, 'f', cell.decimals) + u'%';
        return m_locale.toString(value, 'f', cell.decimals);
    }

    const StatsWorkCell &eval(int row, int cellNo)
    {
        static const StatsWorkCell missing{StatsWorkCell::State::Done, std::nullopt, QString()};
        if (row < 0 || size_t(row) >= m_cells.size() || cellNo < 1 || size_t(cellNo) > m_cells[size_t(row)].size())
            return missing;
        StatsWorkCell &out = m_cells[size_t(row)][size_t(cellNo - 1)];
        if (out.state == StatsWorkCell::State::Done)
            return out;
        if (out.state == StatsWorkCell::State::Busy)
            return missing;  // a cycle in the layout: the cell stays empty
        out.state = StatsWorkCell::State::Busy;
        const StatRow &spec = m_layout.rows[size_t(row)];
        const StatCell &cell = spec.cells[size_t(cellNo - 1)];
        std::optional<qint64> figure;
        QString text;
        switch (cell.kind) {
        case StatCellKind::Empty: break;
        case StatCellKind::Text: text = cell.text; break;
        case StatCellKind::Count:
        case StatCellKind::SumP1:
        case StatCellKind::SumP2:
        case StatCellKind::SumPoints:
        case StatCellKind::MaxP2:
        case StatCellKind::NonEmpty:
        case StatCellKind::Distinct:
            figure = counted(spec, cell);
            break;
        case StatCellKind::CellSum: {
            qint64 n = 0;
            for (const StatRef &ref : cell.refs)
                n += figureAt(row, ref);
            figure = n;
            break;
        }
        case StatCellKind::Ratio: {
            const qint64 num = cell.refs.size() > 0 ? figureAt(row, cell.refs[0]) : 0;
            const qint64 den = cell.refs.size() > 1 ? figureAt(row, cell.refs[1]) : 0;
            text = num >= 1 && den >= 1 ? ratioText(double(num) / double(den), cell) : cell.text;
            break;
        }
        case StatCellKind::ColumnSum: {
            qint64 n = 0;
            for (size_t r = 0; r < m_layout.rows.size(); ++r)
                if (m_layout.rows[r].summed)
                    n += eval(int(r), cellNo).figure.value_or(0);
            figure = n;
            break;
        }
        }
        StatsWorkCell &done = m_cells[size_t(row)][size_t(cellNo - 1)];
        done.state = StatsWorkCell::State::Done;
        done.figure = figure;
        done.text = text;
        return done;
    }

    const StatLayout &m_layout;
    const StatsSources &m_sources;
    const C_QsoList &m_list;
    const C_QsoList &m_log;
    const QLocale &m_locale;
    std::vector<std::vector<StatsWorkCell>> m_cells;
};

} // namespace

StatTable statTable(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const C_QsoList &log, const QLocale &locale)
{
    return StatsTableMaker(layout, sources, list, log, locale).make();
}

QList<TableColumn> statColumns(const StatLayout &layout)
{
    QList<TableColumn> out;
    for (size_t i = 0; i < layout.columns.size(); ++i)
        out << TableColumn{.identifier = QString::number(i),
                           .title = layout.columns[i].title,
                           .width = layout.columns[i].width,
                           .headerAlignment = Qt::AlignHCenter,
                           .cellAlignment = Qt::AlignRight,
                           .drawsBackground = true};
    return out;
}

} // namespace tvk::contest::engine
