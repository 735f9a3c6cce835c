#pragma once
// The statistics table of a contest module, made from its layout: pure over
// the QSO list the window gives and (for the cells that count from the
// whole log) the log's QSOs, so a job can build a complete new table on any
// thread and hand it over whole.
#include <QHash>
#include <QList>
#include <QLocale>
#include <QVariantList>

#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest {
class C_LogModel;
}

namespace tvk::contest::engine {

// A stored text that holds a value (the store writes an absent text as "(null)").
bool holdsValue(const QString &text);

// The source a cell counts from: its own, else the module's for its kind.
StatSource sourceOf(const StatCell &cell, const StatsSources &sources);
// Whether any cell of the layout counts from the whole log.
bool needsWholeLog(const StatLayout &layout, const StatsSources &sources);

// The figures of the cells that count from the whole log, by row and cell.
using LogFigures = QHash<qint64, qint64>;
inline qint64 logFigureKey(int row, int cell) { return (qint64(row) << 32) | quint32(cell); }

// The table: one row per layout row, the label first; numbers as qint64,
// texts as QString ("" for an empty cell). The cells that count from the
// whole log take their figure from `log` (0 where it has none).
StatTable statTable(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const LogFigures &log = {}, const QLocale &locale = QLocale());
// The same with the whole log given as its QSOs.
StatTable statTableFromLogQsos(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                               const C_QsoList &log, const QLocale &locale = QLocale());

// The whole-log figures counted over the log's QSOs.
LogFigures logFiguresOf(const StatLayout &layout, const StatsSources &sources, const C_QsoList &log);

// The store's statement of one whole-log cell: made from the fixed column
// list, every value bound.
struct StatQuery {
    QString sql;
    QVariantList values;
};
std::optional<StatQuery> logCellQuery(const StatRow &row, const StatCell &cell);
// The whole-log figures, one query per cell; nullopt when one failed.
std::optional<LogFigures> logFiguresFromStore(const StatLayout &layout, const StatsSources &sources, C_LogModel &store);

// The columns "0" … "n": centred headers, right-aligned cells that draw
// their background.
QList<TableColumn> statColumns(const StatLayout &layout);

} // namespace tvk::contest::engine
