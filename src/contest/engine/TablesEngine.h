#pragma once
// The rows and columns of a multiplier window, made from a module's
// TableSpec: pure over the QSO list the window gives and the values the log
// holds, so a job can build them on any thread.
#include <QList>
#include <QString>
#include <QStringList>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::engine {

// The column name of a QSO column in the log (a fixed list).
QString columnName(QsoColumn column);
// The QSO's value of a column.
const QString &columnValue(const C_QsoClass &qso, QsoColumn column);

// The table's columns for a table width: "entry" first, then the value columns.
QList<TableColumn> tableColumns(const TableSpec &rule, double tableWidth);

// The rows: one per value in the table rule's order; a value column counts the
// QSOs of `qsos` with that value that pass its band and mode filters (or ORs
// their mark bits). `values` are the distinct values the log holds (rows from
// the log) or the codes of the list (rows from a list).
MultiRows tableRows(const TableSpec &rule, const C_QsoList &qsos, const QStringList &values);

// Sorts values in a table order.
void sortTableValues(QStringList &values, TableOrder order);

// The text a marked table shows for a cell value ("" when none).
QString markText(const TableSpec &rule, qint64 value);

} // namespace tvk::contest::engine
