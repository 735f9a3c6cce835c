#pragma once
// The statistics table of a contest module, made from its layout: pure over
// the QSO list the window gives and (for the cells that count from the
// whole log) the log's QSOs, so a job can build a complete new table on any
// thread and hand it over whole.
#include <QList>
#include <QLocale>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::engine {

// A stored text that holds a value (the store writes an absent text as "(null)").
bool holdsValue(const QString &text);

// The source a cell counts from: its own, else the module's for its kind.
StatSource sourceOf(const StatCell &cell, const StatsSources &sources);
// Whether any cell of the layout counts from the whole log.
bool needsWholeLog(const StatLayout &layout, const StatsSources &sources);

// The table: one row per layout row, the label first; numbers as qint64,
// texts as QString ("" for an empty cell). `log` is read only by the cells
// that count from the whole log.
StatTable statTable(const StatLayout &layout, const StatsSources &sources, const C_QsoList &list,
                    const C_QsoList &log, const QLocale &locale = QLocale());

// The columns "0" … "n": centred headers, right-aligned cells that draw
// their background.
QList<TableColumn> statColumns(const StatLayout &layout);

} // namespace tvk::contest::engine
