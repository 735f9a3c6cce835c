#pragma once
// Whole-log scans of the search windows: a condition over every QSO of a
// large in-memory log, and the copy of the hits, spread over all cores.
// The condition must only read.
#include <QVector>

#include <functional>

#include "logbook/QsoClass.h"

namespace tvk::qsoedit {

// Positions of the QSOs that meet the condition, in log order.
QVector<qsizetype> matchingPositions(const logbook::QsoList &all,
                                     const std::function<bool(const logbook::QsoClass &)> &condition);
// The QSOs at these positions, in that order.
logbook::QsoList qsosAt(const logbook::QsoList &all, const QVector<qsizetype> &positions);

} // namespace tvk::qsoedit
