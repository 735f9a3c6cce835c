// The score lines: the exact English texts, the total grouped the way the
// user's locale groups it, and no score from a missing factor.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/engine/ScoreEngine.h"

using namespace tvk::contest::engine;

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
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(groupedNumber(1234567, plain), QStringLiteral("1,234,567"));
    EXPECT_EQ(claimedScore(-3, 5), 0);
}
