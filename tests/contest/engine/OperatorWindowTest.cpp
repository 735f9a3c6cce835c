// The operator's dupe window as the rating engine reads it from the user
// defaults at every test, and the statistics ratio's options for shares.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "contest/engine/RatingEngine.h"
#include "contest/engine/StatsEngine.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

TEST(OperatorWindow, PolicyValuesResolveToTheirForms)
{
    QTemporaryDir dir;
    auto defaults = tvk::platform::UserDefaults::atPath(dir.filePath(QStringLiteral("d.ini")));
    // The policy holds the names of the three settings, not their values. The values are read when
    // the window is resolved, which is why one policy serves every row below.
    const TimeWindow policy = TimeWindow::operatorPolicy(QStringLiteral("W"), QStringLiteral("R"), QStringLiteral("M"));
    struct Row {
        const char *name;
        qint64 mode;
        double reset;
        qint64 minutes;
        WindowKind kind;
        qint64 seconds;  // windowSeconds of the resolved form
        qint64 since;
    };
    // Far outside the range of qint64. Converting such a double to an integer is undefined in C++,
    // so the limit has to be applied before the conversion.
    const double huge = 1e300;
    // In mode 2 the minutes become seconds, so 30 gives 1800, and a negative value gives 0. The
    // largest qint64 would overflow when multiplied by 60, so it is limited first, to 3162240000
    // seconds. That result does not fit in 32 bits, hence the qint64 at the start of the product.
    const Row rows[] = {
        {"0: the whole log", 0, 0, 30, WindowKind::None, 0, 0},
        {"1: after the reset moment", 1, 1709632800.0, 30, WindowKind::Since, 0, 1709632800},
        {"1: a reset moment beyond any clock is clamped", 1, huge, 30, WindowKind::Since, 0, qint64(1e15)},
        {"2: the minutes chain", 2, 0, 30, WindowKind::Repeat, 1800, 0},
        {"2: negative minutes block nothing", 2, 0, -5, WindowKind::Repeat, 0, 0},
        {"2: huge minutes are clamped to a century", 2, 0, std::numeric_limits<qint64>::max(), WindowKind::Repeat,
         qint64(100) * 366 * 24 * 60 * 60, 0},
        {"3: never", 3, 0, 30, WindowKind::Never, 0, 0},
        {"-1: never", -1, 0, 30, WindowKind::Never, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // All three settings are written for each row, so no value is carried over from the row
        // before.
        defaults->setInteger(QStringLiteral("W"), r.mode);
        defaults->setDouble(QStringLiteral("R"), r.reset);
        defaults->setInteger(QStringLiteral("M"), r.minutes);
        const TimeWindow w = resolvedWindow(policy, defaults.get());
        EXPECT_EQ(w.kind, r.kind);
        EXPECT_EQ(windowSeconds(w, defaults.get()), r.seconds);
        EXPECT_EQ(w.since, r.since);
    }
    // Without defaults the policy is the whole log.
    EXPECT_EQ(resolvedWindow(policy, nullptr).kind, WindowKind::None);
}

TEST(OperatorWindow, SinceBlocksOnlyStrictlyLaterQsos)
{
    // This kind compares the earlier contact with a fixed moment, so the calls below pass 0 as the
    // window length. A contact exactly at the reset moment does not block, one second later does,
    // and an invalid time blocks nothing.
    TimeWindow since{.kind = WindowKind::Since};
    const QDateTime reset(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC);
    since.since = reset.toSecsSinceEpoch();
    const QDateTime later = reset.addSecs(3600);
    EXPECT_FALSE(windowBlocks(since, 0, reset.addSecs(-60), later));
    EXPECT_FALSE(windowBlocks(since, 0, reset, later));
    EXPECT_TRUE(windowBlocks(since, 0, reset.addSecs(1), later));
    EXPECT_FALSE(windowBlocks(since, 0, QDateTime(), later));
}

TEST(OperatorWindow, RatioSharesOfSummedCells)
{
    // Row 0: three figures; row 1: their total. Shares of the sum, "0.0%" for
    // a zero numerator, the text for a zero denominator.
    StatLayout layout;
    layout.columns = std::vector<StatColumnSpec>(6);
    StatCell two = StatCell::fixed(QString());
    // The first refs, as many as the numerator count says, are added up for the numerator and the
    // remaining ones for the denominator.
    auto share = [](std::vector<StatRef> refs, int numerator) {
        StatCell c = StatCell::ratio({}, {}, 1);
        c.refs = std::move(refs);
        c.numeratorRefs = numerator;
        c.percent = true;
        c.zeroIsRatio = true;
        c.text = QStringLiteral("-");
        return c;
    };
    StatCell countCw = StatCell::count(DupeFilter::Any);
    countCw.modes = {QStringLiteral("CW")};
    StatCell countSsb = StatCell::count(DupeFilter::Any);
    countSsb.modes = {QStringLiteral("SSB")};
    // Column 0 is the label, so the cells start at column 1. With four CW contacts the counts are
    // 4 and 0. The first share is (4 + 0) / (4 + 0), or 100.0%, and the second is 0 / (4 + 0), or
    // 0.0%.
    layout.rows.push_back({.label = QStringLiteral("a"),
                           .cells = {countCw, countSsb, share({{-1, 1}, {-1, 2}, {-1, 1}, {-1, 2}}, 2),
                                     share({{-1, 2}, {-1, 1}, {-1, 2}}, 1), two}});
    C_QsoList list;
    for (int i = 0; i < 4; ++i) {
        C_QsoClass q;
        q.callsign = QStringLiteral("K%1AA").arg(i);
        q.mode = QStringLiteral("CW");
        list << q;
    }
    const StatTable t = statTable(layout, StatsSources{}, list, {}, QLocale::c());
    EXPECT_EQ(t.at(0).at(3).toString(), QStringLiteral("100.0%"));
    EXPECT_EQ(t.at(0).at(4).toString(), QStringLiteral("0.0%"));
    // With no contacts the denominator is 0, and the cell shows its text instead of dividing.
    const StatTable empty = statTable(layout, StatsSources{}, {}, {}, QLocale::c());
    EXPECT_EQ(empty.at(0).at(3).toString(), QStringLiteral("-"));
}
