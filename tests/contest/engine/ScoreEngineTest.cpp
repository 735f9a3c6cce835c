// The score lines: the exact English texts, the total grouped the way the
// user's locale groups it, and no score from a missing factor.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/engine/ScoreEngine.h"

using namespace tvk::contest::engine;

// Only the total is grouped, the factors stay plain: 2469 x 500 is shown as 1,234,500 or
// 1.234.500, while 2469 never gets a separator. With 0 multipliers the product is 0, so 120 points
// score nothing.
TEST(ScoreEngine, LinesAndGroupingFollowTheLocale)
{
    struct Row {
        const char *name;
        qint64 points, mults;
        QLocale locale;
        QStringList lines;
    };
    const std::vector<Row> rows{
        {"empty log", 0, 0, QLocale(QLocale::English, QLocale::UnitedStates),
         {QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}},
        {"en_US groups with commas", 2469, 500, QLocale(QLocale::English, QLocale::UnitedStates),
         {QStringLiteral("2469 QSO points x 500 multipliers"), QStringLiteral("= 1,234,500 total points")}},
        {"de_DE groups with dots", 2469, 500, QLocale(QLocale::German, QLocale::Germany),
         {QStringLiteral("2469 QSO points x 500 multipliers"), QStringLiteral("= 1.234.500 total points")}},
        {"points without multipliers score nothing", 120, 0, QLocale(QLocale::English, QLocale::UnitedStates),
         {QStringLiteral("120 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(scoreLines(r.points, r.mults, r.locale), r.lines) << r.name;
}

TEST(ScoreEngine, GroupingSurvivesALocaleThatOmitsIt)
{
    QLocale plain(QLocale::English, QLocale::UnitedStates);
    // This option makes QLocale leave separators out, so groupedNumber has to group in spite of it
    // and not pass the number straight to the locale given.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(groupedNumber(1234567, plain), QStringLiteral("1,234,567"));
    // The plain product would be -15; a negative factor yields 0 instead.
    EXPECT_EQ(claimedScore(-3, 5), 0);
}

namespace {

// Shortens the tables below. The arguments are taken by value and moved on, and a line counts as
// translated unless the case says otherwise.
ScoreLine scoreLine(const char *text, std::vector<ScoreArg> args, bool translated = true)
{
    return ScoreLine{QString::fromUtf8(text), std::move(args), translated};
}

} // namespace

// Each line pattern fills its markers in order; the text itself is the key.
TEST(ScoreEngine, LinePatternsFillTheirMarkersInOrder)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Filled by hand, without scoreFigures, so only the formatting is tested here.
    ScoreFigures f;
    f.points = 1234;
    f.multipliers = 56;
    f.bonus = 300;
    f.power = 1.5;
    // One figure per multiplier column: Mult1 prints 40 and Mult3 prints 3, while Multipliers
    // prints the separate figure 56.
    f.credited = {40, 16, 3};
    f.total = 1234.0 * 56 * 1.5 + 300;  // 103656 + 300
    struct Row {
        const char *name;
        ScoreLine line;
        const char *expected;
    };
    // The argument's style sets the number's form: 1.5 prints as "1.5" with OneDecimal and as "1"
    // with Truncated, and 103956 gets its comma only with Grouped. A marker left over once the
    // arguments run out becomes nothing, yet the space before it stays.
    const Row rows[] = {
        {"grid form", scoreLine("%lu QSO points + %lu grids", {{ScoreValue::Points}, {ScoreValue::Mult1}}),
         "1234 QSO points + 40 grids"},
        {"bonus in brackets", scoreLine("(+%lu)", {{ScoreValue::Bonus}}), "(+300)"},
        {"power with one decimal", scoreLine("x %1.1f pwr bonus", {{ScoreValue::Power, NumberStyle::OneDecimal}}),
         "x 1.5 pwr bonus"},
        {"power truncated", scoreLine("x %lu speed", {{ScoreValue::Power, NumberStyle::Truncated}}), "x 1 speed"},
        {"grouped total", scoreLine("Total points: %@", {{ScoreValue::Total, NumberStyle::Grouped}}),
         "Total points: 103,956"},
        {"plain total without grouping", scoreLine("%lu ", {{ScoreValue::Total}}, false), "103956 "},
        {"a literal percent sign stays", scoreLine("%lu %%", {{ScoreValue::Mult3}}), "3 %"},
        {"a marker without an argument is dropped", scoreLine("* %lu multipliers %lu", {{ScoreValue::Multipliers}}),
         "* 56 multipliers "},
        {"the empty line", scoreLine("", {}), ""},
    };
    for (const Row &r : rows) {
        ScoreSpec rule;
        // Replaces the lines a fresh ScoreSpec brings with it, so the result holds exactly one
        // string; an empty pattern still gives one empty line.
        rule.lines = {r.line};
        EXPECT_EQ(scoreLines(rule, f, us), QStringList{QString::fromUtf8(r.expected)}) << r.name;
    }
}

TEST(ScoreEngine, ClaimedFormsAndTheirFactors)
{
    struct Row {
        const char *name;
        ScoreSpec rule;
        ScoreInputs in;
        qint64 points, mults, bonus;
        // total is the figure for the lines, claimed the one for the claim; they differ only where
        // power is kept out of the claim.
        double total, claimed;
    };
    // The default form: both point sums times all credits, (90 + 10) x (3 + 2 + 0) = 500.
    ScoreSpec product;
    ScoreSpec p1Only;
    p1Only.points = PointsForm::P1;
    // The second points leave the product and are added once at the end: 90 x 5 + 10 = 460.
    p1Only.bonus = BonusForm::SumP2;
    ScoreSpec bonusInPoints;
    // The bonus is multiplied too, (90 + 10) x 5 = 500, though points and bonus are still reported
    // apart as 90 and 10.
    bonusInPoints.claim = ClaimForm::BonusInPoints;
    bonusInPoints.bonus = BonusForm::SumP2;
    bonusInPoints.points = PointsForm::P1;
    ScoreSpec sum;
    sum.claim = ClaimForm::Sum;
    ScoreSpec weighted;
    // Each credit column is weighted before the sum: 1 x 2 + 5 x 3 = 17, so 10 points give 170.
    weighted.weights = {1, 5, 1};
    ScoreSpec atLeastOne;
    // Lifts a multiplier count of 0 to 1, so a log without credits still scores its 10 points.
    atLeastOne.multipliers = MultForm::AtLeastOne;
    ScoreSpec noMults;
    // Fixed at 1 whatever was credited: the 7 in the table is ignored.
    noMults.multipliers = MultForm::One;
    ScoreSpec powered;
    powered.power = {.entry = QStringLiteral("Power_Multi"), .minimum = 1.0, .maximum = 5.0};
    // A copy, so the next line leaves powered as it is. The lines then show 3 x 1 x 2.5 = 7.5
    // while the claim stays at 3.
    ScoreSpec linesOnlyPower = powered;
    linesOnlyPower.power.inClaim = false;
    const Row rows[] = {
        {"P x M", product, {.sumP1 = 90, .sumP2 = 10, .credited = {3, 2, 0}}, 100, 5, 0, 500, 500},
        {"P1 x M + P2 bonus", p1Only, {.sumP1 = 90, .sumP2 = 10, .credited = {5, 0, 0}}, 90, 5, 10, 460, 460},
        {"(P + B) x M", bonusInPoints, {.sumP1 = 90, .sumP2 = 10, .credited = {5, 0, 0}}, 90, 5, 10, 500, 500},
        {"P + M", sum, {.sumP1 = 90, .credited = {5, 0, 0}}, 90, 5, 0, 95, 95},
        {"m1 + 5 m2", weighted, {.sumP1 = 10, .credited = {2, 3, 0}}, 10, 17, 0, 170, 170},
        {"at least one multiplier", atLeastOne, {.sumP1 = 10}, 10, 1, 0, 10, 10},
        {"no multipliers: 1", noMults, {.sumP1 = 10, .credited = {7, 0, 0}}, 10, 1, 0, 10, 10},
        {"an empty log scores nothing, the bonus still counts", p1Only, {.sumP2 = 200}, 0, 0, 200, 200, 200},
        {"power 2.5 in line and claim", powered, {.sumP1 = 3, .credited = {1, 0, 0}, .power = 2.5}, 3, 1, 0, 7.5, 7.5},
        {"power in the lines only", linesOnlyPower, {.sumP1 = 3, .credited = {1, 0, 0}, .power = 2.5}, 3, 1, 0, 7.5, 3},
    };
    for (const Row &r : rows) {
        const ScoreFigures f = scoreFigures(r.rule, r.in);
        EXPECT_EQ(f.points, r.points) << r.name;
        EXPECT_EQ(f.multipliers, r.mults) << r.name;
        EXPECT_EQ(f.bonus, r.bonus) << r.name;
        // EXPECT_DOUBLE_EQ allows for the last bits of floating point, as the power factor makes
        // these figures fractional.
        EXPECT_DOUBLE_EQ(f.total, r.total) << r.name;
        EXPECT_DOUBLE_EQ(f.claimed, r.claimed) << r.name;
    }
    // The line truncates a fractional total; the claim keeps the fraction until it is rounded once.
    ScoreSpec rule = powered;
    const ScoreFigures f = scoreFigures(rule, {.sumP1 = 3, .credited = {1, 0, 0}, .power = 2.5});
    // 7.5 is cut to 7 in the total line, which comes last.
    EXPECT_EQ(scoreLines(rule, f, QLocale(QLocale::English, QLocale::UnitedStates)).last(),
              QStringLiteral("= 7 total points"));
    // The same 7.5 rounds to 8 here, so line and claim may differ by one.
    EXPECT_EQ(claimedScore(f), 8);
}

TEST(ScoreEngine, PowerFactorFromTheSettingsText)
{
    const PowerSpec range{.entry = QStringLiteral("Power_Multi"), .minimum = 1.0, .maximum = 5.0};
    // Names the factor for values beyond its limits: 0.5 lies below 1.0 and becomes 1.0. The range
    // above names none and still expects 1.0 for 7.
    const PowerSpec speed{.entry = QStringLiteral("Speed_Multi"), .minimum = 1.0, .maximum = 3.0, .outside = 1.0};
    // Reads just the whole number at the start: "3 (QRP)" gives 3, and "2.9" gives 2, not 2.9.
    const PowerSpec leading{.entry = QStringLiteral("Power_Multi"), .minimum = 1.0, .maximum = 4.0, .leadingInteger = true};
    struct Row {
        const char *name;
        PowerSpec rule;
        const char *text;
        double factor;
    };
    // Whatever cannot be used ends at the neutral factor 1, so a bad setting never wipes out a
    // score. "inf" needs its own case because Qt parses it as a number. With no entry named, the
    // text "3" is not used at all.
    const Row rows[] = {
        {"no entry: 1", PowerSpec{}, "3", 1.0},
        {"in range", range, "1.5", 1.5},
        {"above the range", range, "7", 1.0},
        {"not a number", range, "QRP", 1.0},
        {"empty", range, "", 1.0},
        {"below the range", speed, "0.5", 1.0},
        {"leading integer of a text", leading, "3 (QRP)", 3.0},
        {"leading integer cuts the fraction", leading, "2.9", 2.0},
        {"infinity is refused", range, "inf", 1.0},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(powerFactor(r.rule, QString::fromUtf8(r.text)), r.factor) << r.name;
}
