#pragma once
// What the call-check and QTC list tables show, without widgets: the cells
// of the ten call-area columns and the columns, values and sorting of the
// QTC rows of a contest log.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "contest/store/QtcClass.h"

namespace tvk::contest {

// Call check: ten lists, one per call area 0-9. Anything other than ten
// lists is no data.
int callCheckRowCount(const QList<QStringList> &areas);
// The cell of column "0".."9" at a row; empty where the area has no call there.
QString callCheckCellText(const QList<QStringList> &areas, int row, const QString &identifier);

// QTC list columns: the identifier is a QtcClass field name, or "tx"/"rx"
// for the sent/received marks.
struct QtcListColumn {
    QString identifier;
    QString title;
    int width;
};
const QList<QtcListColumn> &qtcListColumns();
// A cell's value: text or number for fields, a bool for "tx" and "rx";
// invalid for an unknown identifier.
QVariant qtcCellValue(const QtcClass &qtc, const QString &identifier);
// A stable sort by one column (rows with equal keys keep their order).
QtcList sortedQtcs(QtcList rows, const QString &identifier, bool ascending);

} // namespace tvk::contest
