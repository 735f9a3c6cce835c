#pragma once
// The score of a contest log: points, multipliers, bonus, power factor, the
// claimed score and the score lines, computed from the store's totals on
// every call (nothing is cached, so an edit made on another road can never
// leave a stale score).
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

#include "contest/engine/RuleParts.h"

namespace tvk::contest::engine {

// What the log holds, as the store sums it.
struct ScoreInputs {
    qint64 sumP1 = 0;
    qint64 sumP2 = 0;
    std::array<qint64, 3> credited{};  // rows with m1, m2, m3 credited
    qint64 extraBonus = 0;             // what a module's own rule adds to the bonus
    double power = 1.0;                // the factor as read (see powerFactor)
};

struct ScoreFigures {
    qint64 points = 0;
    qint64 multipliers = 0;
    qint64 bonus = 0;
    double power = 1.0;
    std::array<qint64, 3> credited{};
    double total = 0.0;    // what the score lines show
    double claimed = 0.0;  // what the module claims (the power factor only when the claim includes it)
};

ScoreFigures scoreFigures(const ScoreSpec &rule, const ScoreInputs &in);

// The factor of a settings text: its number (or leading integer), `outside`
// when it is not within the rule's range; 1 without a settings entry.
double powerFactor(const PowerSpec &rule, const QString &text);

// The claimed score as a whole number (the double rounded half away from zero).
qint64 claimedScore(const ScoreFigures &figures);

// The rule's lines; each English text is the translation key and the fallback.
QStringList scoreLines(const ScoreSpec &rule, const ScoreFigures &figures, const QLocale &locale = QLocale());

// "#,##0": whole number with the locale's grouping.
QString groupedNumber(qint64 value, const QLocale &locale = QLocale());

// The standard pair "%lu QSO points x %lu multipliers" / "= %@ total points".
QStringList scoreLines(qint64 points, qint64 multipliers, const QLocale &locale = QLocale());

// Points × multipliers, 0 when either is not positive.
qint64 claimedScore(qint64 points, qint64 multipliers);

} // namespace tvk::contest::engine
