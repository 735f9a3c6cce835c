/*
 * Turns a log's totals and a contest's rule into score figures, and those figures into lines for
 * display. scoreFigures chooses points and multipliers by the rule's forms, then runs one formula
 * twice, once for the total and once for the claim. scoreLines fills the markers of each line from
 * the finished ScoreFigures, so the figures have to be computed first. powerFactor belongs before
 * both, because its result enters through ScoreInputs.
 */
#include "contest/engine/ScoreEngine.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace tvk::contest::engine {

// The arguments stand in the order of the markers. With 1200 points and 30 multipliers an English
// locale shows "1200 QSO points x 30 multipliers" and "= 36,000 total points".
std::vector<ScoreLine> ScoreSpec::standardLines()
{
    return {{QStringLiteral("%lu QSO points x %lu multipliers"),
             {{ScoreValue::Points, NumberStyle::Plain}, {ScoreValue::Multipliers, NumberStyle::Plain}}},
            {QStringLiteral("= %@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}}};
}

QString groupedNumber(qint64 value, const QLocale &locale)
{
    // The option is changed on a copy, so a locale with separators switched off still groups here
    // and the caller's own stays as it was.
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value);
}

qint64 claimedScore(qint64 points, qint64 multipliers)
{
    // Without this test two negative factors would make a positive score: -2 and -3 must give 0,
    // not 6.
    if (points <= 0 || multipliers <= 0)
        return 0;
    return points * multipliers;
}

double powerFactor(const PowerSpec &rule, const QString &text)
{
    if (rule.entry.isEmpty())
        return 1.0;
    double v = 0.0;
    bool ok = false;
    if (rule.leadingInteger) {
        // This form reads "100 W" as 100 and "1.5" as 1. The other branch needs the whole trimmed
        // text to be a number, so "100 W" ends there as rule.outside.
        static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
        const auto m = leading.match(text);
        if (m.hasMatch())
            v = m.captured(1).toDouble(&ok);
    } else {
        v = text.trimmed().toDouble(&ok);
    }
    // NaN passes both range comparisons, so isfinite has to catch it. The limits themselves are
    // accepted.
    if (!ok || !std::isfinite(v) || v < rule.minimum || v > rule.maximum)
        return rule.outside;
    return v;
}

ScoreFigures scoreFigures(const ScoreSpec &rule, const ScoreInputs &in)
{
    ScoreFigures f;
    f.credited = in.credited;
    switch (rule.points) {
    case PointsForm::P1PlusP2: f.points = in.sumP1 + in.sumP2; break;
    case PointsForm::P1: f.points = in.sumP1; break;
    case PointsForm::P2: f.points = in.sumP2; break;
    case PointsForm::Zero: f.points = 0; break;
    case PointsForm::MinusOne: f.points = -1; break;
    }
    qint64 credited = 0;
    // Counts of 10, 4 and 0 with weights 1, 2 and 1 give 18. f.credited keeps the unweighted
    // counts.
    for (size_t k = 0; k < 3; ++k)
        credited += in.credited[k] * rule.weights[k];
    switch (rule.multipliers) {
    case MultForm::Credited: f.multipliers = credited; break;
    case MultForm::One: f.multipliers = 1; break;
    case MultForm::AtLeastOne: f.multipliers = std::max<qint64>(credited, 1); break;
    case MultForm::Zero: f.multipliers = 0; break;
    case MultForm::MinusOne: f.multipliers = -1; break;
    }
    f.bonus = in.extraBonus + (rule.bonus == BonusForm::SumP2 ? in.sumP2 : 0);
    f.power = in.power;

    // A product with a factor that is not positive scores nothing (an empty
    // log, or a contest without multipliers in the product form).
    auto formed = [&](double factor) -> double {
        const double p = double(f.points), m = double(f.multipliers), b = double(f.bonus);
        switch (rule.claim) {
        case ClaimForm::Product: return (f.points > 0 && f.multipliers > 0 ? p * m * factor : 0.0) + b;
        // The bonus joins the points before the test: 0 points, bonus 5 and 2 multipliers give 10
        // at factor 1, where Product gives 5.
        case ClaimForm::BonusInPoints: return f.points + f.bonus > 0 && f.multipliers > 0 ? (p + b) * m * factor : 0.0;
        // Sum and PointsOnly have no test for positive factors and leave out bonus and power, so a
        // MinusOne form can make them negative.
        case ClaimForm::Sum: return p + m;
        case ClaimForm::PointsOnly: return p;
        case ClaimForm::ProductWithThird: {
            const double third = double(f.credited[2]);
            return (f.points > 0 && f.multipliers > 0 && f.credited[2] > 0 ? p * m * third * factor : 0.0) + b;
        }
        }
        return 0.0;
    };
    // As a Product, 100 points, 18 multipliers, bonus 50 and power 2 make a total of 3650. The
    // claim is 1850 unless the rule puts the power into it.
    f.total = formed(f.power);
    f.claimed = formed(rule.power.inClaim ? f.power : 1.0);
    return f;
}

qint64 claimedScore(const ScoreFigures &figures) { return qint64(std::llround(figures.claimed)); }

namespace {

double scoreValueOf(ScoreValue v, const ScoreFigures &f)
{
    switch (v) {
    case ScoreValue::Points: return double(f.points);
    case ScoreValue::Multipliers: return double(f.multipliers);
    case ScoreValue::Total: return f.total;
    case ScoreValue::Bonus: return double(f.bonus);
    case ScoreValue::Power: return f.power;
    case ScoreValue::Mult1: return double(f.credited[0]);
    case ScoreValue::Mult2: return double(f.credited[1]);
    case ScoreValue::Mult3: return double(f.credited[2]);
    }
    return 0.0;
}

QString scoreArgText(const ScoreArg &arg, const ScoreFigures &f, const QLocale &locale)
{
    // Every style but OneDecimal cuts the fraction toward zero, so 1234.9 is shown as 1234.
    const double v = scoreValueOf(arg.value, f);
    switch (arg.style) {
    case NumberStyle::Plain:
    case NumberStyle::Truncated: return QString::number(qint64(std::trunc(v)));
    case NumberStyle::Grouped: return groupedNumber(qint64(std::trunc(v)), locale);
    case NumberStyle::OneDecimal: return QString::number(v, 'f', 1);
    }
    return {};
}

// The printf markers of a line text ("%lu", "%@", "%1.1f", "%ld" …).
const QRegularExpression &scoreMarker()
{
    // The letters and widths only locate a marker. How the number looks is decided by the style of
    // its ScoreArg.
    static const QRegularExpression marker(QStringLiteral("%(%|@|[-+ 0#]*\\d*(?:\\.\\d+)?(?:ll|l|h)?[diuf])"));
    return marker;
}

} // namespace

QStringList scoreLines(const ScoreSpec &rule, const ScoreFigures &figures, const QLocale &locale)
{
    QStringList out;
    for (const ScoreLine &line : rule.lines) {
        const QString text = line.translated && !line.text.isEmpty()
                                 ? QCoreApplication::translate("Contests", line.text.toUtf8().constData())
                                 : line.text;
        // The numbers go in after the translation, in the order of the markers.
        QString filled;
        qsizetype from = 0;
        size_t next = 0;
        auto it = scoreMarker().globalMatch(text);
        while (it.hasNext()) {
            // Each marker except "%%" uses up one argument, and a marker left without one vanishes
            // from the line. The search runs over text, not filled, so inserted numbers are not
            // scanned again.
            const auto m = it.next();
            filled += text.mid(from, m.capturedStart() - from);
            if (m.captured(1) == QLatin1String("%"))
                filled += u'%';
            else if (next < line.args.size())
                filled += scoreArgText(line.args[next++], figures, locale);
            from = m.capturedEnd();
        }
        filled += text.mid(from);
        out << filled;
    }
    return out;
}

QStringList scoreLines(qint64 points, qint64 multipliers, const QLocale &locale)
{
    // The default ScoreSpec supplies the lines. Negative input is shown as 0.
    ScoreSpec rule;
    ScoreFigures f;
    f.points = std::max<qint64>(points, 0);
    f.multipliers = std::max<qint64>(multipliers, 0);
    f.total = double(claimedScore(points, multipliers));
    return scoreLines(rule, f, locale);
}

} // namespace tvk::contest::engine
