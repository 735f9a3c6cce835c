#pragma once
// The score of a contest log: points, multipliers and the two score lines,
// computed from the store's totals on every call (nothing is cached, so an
// edit made on another road can never leave a stale score).
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tvk::contest::engine {

// "#,##0": whole number with the locale's grouping.
QString groupedNumber(qint64 value, const QLocale &locale = QLocale());

// "%lu QSO points x %lu multipliers" and "= %@ total points"; both texts are
// translated with the English text as the key and the fallback.
QStringList scoreLines(qint64 points, qint64 multipliers, const QLocale &locale = QLocale());

// Points × multipliers, 0 when either is not positive.
qint64 claimedScore(qint64 points, qint64 multipliers);

} // namespace tvk::contest::engine
