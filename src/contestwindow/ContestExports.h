#pragma once
// The contest window's own exports: which QSOs go out, and the ADIF and ADX
// texts of a contest log (times in UTC).
#include <QByteArray>
#include <QList>
#include <QString>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class Contests;

// The QSOs of the selected table rows in table order, else every QSO.
C_QsoList contestExportQsos(const C_QsoList &all, const C_QsoList &tableQsos, const QList<int> &selectedRows);
// The module's ADIF contest id, asked with the mode of the first QSO.
QString contestExportId(const Contests &module, const C_QsoList &qsos);
QString contestAdifText(const Contests &module, const C_QsoList &qsos, const QString &myLocator);
QByteArray contestAdxText(const Contests &module, const C_QsoList &qsos, const QString &myLocator);

} // namespace tvk::contest
