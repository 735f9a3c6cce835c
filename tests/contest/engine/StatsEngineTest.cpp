// The statistics table from a layout: which QSOs each cell counts, from the
// window's list or from the whole log, the ratio texts and their divisors,
// the column sums and the layouts of the view modes.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/engine/StatsEngine.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Builds a QSO with just the fields the cells look at. The continent stays empty unless a test
// sets it, and an empty m1 means nothing was credited.
C_QsoClass statQso(const char *band, const char *mode, qint64 p1, bool dupe = false, const char *m1 = "",
                   qint64 p2 = 0)
{
    C_QsoClass q;
    q.band = QString::fromLatin1(band);
    q.mode = QString::fromLatin1(mode);
    q.points1 = p1;
    q.points2 = p2;
    q.dupe = dupe;
    q.m1 = QString::fromLatin1(m1);
    return q;
}

// Turns a row into texts so that numbers, labels and blank cells compare in one go; an empty
// QVariant becomes "".
QStringList statTexts(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row)
        out << v.toString();
    return out;
}

// One band row with one cell, plus "Sum:".
StatLayout oneCellLayout(const StatCell &cell, const QStringList &bands = {"20m"})
{
    StatLayout l;
    l.columns = {{"Band", 60}, {"X", 50}};
    // One row for each band in the order given, marked as summed so that the last row adds it up.
    // The label takes column 0, which puts the cell under test in column 1.
    for (const QString &b : bands)
        l.rows.push_back({.label = b + u':', .bands = {b}, .cells = {cell}, .summed = true});
    // Always the last row, at index bands.size(), and not marked as summed itself.
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = {StatCell::columnSum()}});
    return l;
}

} // namespace

TEST(StatsEngine, CellKindsCountTheirQsos)
{
    // 20 m: two valid CW QSOs (3 + 1 points, one with p2 5), a dupe, an RTTY QSO, a credited "K".
    C_QsoList list{statQso("20m", "CW", 3, false, "K", 5), statQso("20m", "CW", 1),
                   statQso("20m", "CW", 0, true), statQso("20m", "RTTY", 2, false, "(null)"),
                   statQso("40m", "CW", 6, false, "K")};
    // The dupe and the RTTY QSO keep an empty continent, which the two continent cells below
    // depend on.
    list[0].cnt = QStringLiteral("Eu");
    list[1].cnt = QStringLiteral("NA");
    list[4].cnt = QStringLiteral("Eu");
    StatCell european = StatCell::count();
    european.continents = {"Eu"};
    StatCell elsewhere = StatCell::count();
    // Excluding is not the same as naming the others: a QSO without a continent passes too. On 20
    // m that gives the NA and the RTTY QSO, 2 in all.
    elsewhere.excludedContinents = {"Eu"};
    StatCell cw = StatCell::count();
    cw.modes = {"CW"};
    // Any lets dupes through, yet the 20 m dupe is CW and is excluded by its mode, leaving RTTY
    // alone.
    StatCell notCw = StatCell::count(DupeFilter::Any);
    notCw.excludedModes = {"CW", "SSB", "FM"};
    const StatCell maxP2{.kind = StatCellKind::MaxP2};
    const StatCell sumP2{.kind = StatCellKind::SumP2};
    const StatCell sumPoints{.kind = StatCellKind::SumPoints};
    StatCell scoring = StatCell::count(DupeFilter::Any);
    // Filters by points, not by flag: the dupe drops out only because it has 0 points, so 20 m
    // gives 3.
    scoring.scoringOnly = true;
    struct Row {
        const char *name;
        StatCell cell;
        qint64 band, sum;
    };
    // The sum column adds the cells shown and does not count again: K is credited on 20 m and on
    // 40 m, so the distinct values are 1 and 1 but their sum is 2. Points + p2 on 20 m are 3 + 5 +
    // 1 + 0 + 2 = 11, and 6 from 40 m make 17.
    const Row rows[] = {
        {"valid QSOs", StatCell::count(), 3, 4},
        {"dupes", StatCell::count(DupeFilter::Dupe), 1, 1},
        {"all QSOs", StatCell::count(DupeFilter::Any), 4, 5},
        {"one mode", cw, 2, 3},
        {"other modes, dupes counted", notCw, 1, 1},
        {"p1 of valid QSOs", StatCell::points1(), 6, 12},
        {"p2", sumP2, 5, 5},
        {"p1 + p2", sumPoints, 11, 17},
        {"largest p2", maxP2, 5, 5},
        {"credited rows (\"(null)\" is no value)", StatCell::credited(0), 1, 2},
        {"distinct credited values", StatCell::distinctCredits(0, StatSource::List), 1, 2},
        {"only QSOs with points, dupes or not", scoring, 3, 4},
        {"European valid QSOs", european, 1, 2},
        {"valid QSOs elsewhere or without a continent", elsewhere, 2, 2},
    };
    for (const Row &r : rows) {
        const StatTable t = statTable(oneCellLayout(r.cell, {"20m", "40m"}), {}, list, {});
        // Stops the test on a wrong size, since the lines below index up to row 2.
        ASSERT_EQ(t.size(), 3) << r.name;
        EXPECT_EQ(t[0][1].toLongLong(), r.band) << r.name;
        // The 40 m row is checked only through this sum.
        EXPECT_EQ(t[2][1].toLongLong(), r.sum) << r.name;
    }
}

TEST(StatsEngine, EachCellCountsFromItsOwnSource)
{
    // The window shows one operator's two QSOs; the log holds four.
    const C_QsoList list{statQso("20m", "CW", 3, false, "K"), statQso("20m", "CW", 1)};
    // Holds the window's two QSOs again plus two SSB ones, so each figure tells which source it
    // came from: points are 3 + 1 = 4 from the list, 8 from the log.
    const C_QsoList log{statQso("20m", "CW", 3, false, "K"), statQso("20m", "CW", 1),
                        statQso("20m", "SSB", 2, false, "DL"), statQso("20m", "SSB", 2, false, "I")};
    struct Row {
        const char *name;
        StatCell cell;
        StatsSources sources;
        qint64 expected;
    };
    // The defaults read the window's list; each of the next two moves one kind of cell to the log
    // and leaves the others alone.
    const StatsSources fromList{};
    const StatsSources pointsFromLog{.points = StatSource::Log};
    const StatsSources multsFromLog{.multipliers = StatSource::Log};
    StatCell pinnedToList = StatCell::points1();
    // A source set on the cell beats the module's setting, so this one still gives 4 with points
    // taken from the log.
    pinnedToList.source = StatSource::List;
    const Row rows[] = {
        {"counts follow the module's QSO source", StatCell::count(), fromList, 2},
        {"points from the log", StatCell::points1(), pointsFromLog, 8},
        {"points from the list", StatCell::points1(), fromList, 4},
        {"a cell's own source wins over the module's", pinnedToList, pointsFromLog, 4},
        {"credits from the log", StatCell::credited(0), multsFromLog, 3},
        {"distinct credits name the log themselves", StatCell::distinctCredits(0), fromList, 3},
    };
    for (const Row &r : rows) {
        const StatLayout layout = oneCellLayout(r.cell);
        // The layout needs the log exactly when its one band cell does; the "Sum:" row works on
        // cells already filled and asks for nothing more.
        EXPECT_EQ(needsWholeLog(layout, r.sources), sourceOf(r.cell, r.sources) == StatSource::Log) << r.name;
        // Both lists are handed over for every case, so only the cell's source decides which of
        // them is counted.
        EXPECT_EQ(statTableFromLogQsos(layout, r.sources, list, log)[0][1].toLongLong(), r.expected) << r.name;
    }
}

TEST(StatsEngine, RatiosNeedBothFiguresAndUseTheLocale)
{
    // Cells: 1 points, 2 QSOs, 3 points per QSO.
    const auto layoutWith = [](StatCell ratio) {
        // No column headings are needed, as only the cells are read. A reference is {row, column},
        // where row -1 means the cell's own row and column 0 is the label.
        StatLayout l;
        l.rows.push_back({.label = QStringLiteral("20m:"), .bands = {"20m"},
                          .cells = {StatCell::points1(), StatCell::count(), std::move(ratio)}});
        return l;
    };
    const C_QsoList three{statQso("20m", "CW", 3), statQso("20m", "CW", 3), statQso("20m", "CW", 1)};
    const C_QsoList noPoints{statQso("20m", "CW", 0)};
    // Divides the QSO count by itself, 3 / 3 = 1, which must show as 100 with the one decimal
    // asked for.
    StatCell percent = StatCell::ratio({-1, 2}, {-1, 2}, 1);
    percent.percent = true;
    StatCell dash = StatCell::ratio({-1, 1}, {-1, 2}, 1);
    // Replaces the empty text a ratio shows when one of its figures is 0.
    dash.text = QStringLiteral("-");
    struct Row {
        const char *name;
        StatCell cell;
        C_QsoList list;
        QLocale locale;
        const char *expected;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // 3 + 3 + 1 points over 3 QSOs is 2.333, shown as "2.33". A numerator of 0 also blanks the
    // cell: one QSO without points gives "", not "0.00".
    const Row rows[] = {
        {"two decimals", StatCell::ratio({-1, 1}, {-1, 2}), three, us, "2.33"},
        {"the locale's decimal separator", StatCell::ratio({-1, 1}, {-1, 2}), three, de, "2,33"},
        {"a percentage", percent, three, us, "100.0%"},
        {"no points: the empty text", StatCell::ratio({-1, 1}, {-1, 2}), noPoints, us, ""},
        {"no QSOs: the module's text", dash, {}, us, "-"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(statTable(layoutWith(r.cell), {}, r.list, {}, r.locale)[0][3], QVariant(QString::fromLatin1(r.expected)))
            << r.name;
}

TEST(StatsEngine, SumsReferencesAndLayoutFaults)
{
    StatLayout l;
    l.columns = {{"Band", 60}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}};
    // The third cell adds columns 1 and 2 of its own row, so 40 m shows 1 valid + 1 dupe = 2.
    for (const char *band : {"40m", "20m"})
        l.rows.push_back({.label = QString::fromLatin1(band) + u':', .bands = {QString::fromLatin1(band)},
                          .cells = {StatCell::count(), StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 1}, {-1, 2}})},
                          .summed = true});
    // A spacer: default cells come out blank, but the row still takes an index, so "Share:" is row
    // 3.
    l.rows.push_back({.cells = {StatCell{}, StatCell{}, StatCell{}}});
    // A row that reads another row's cell, one that refers to itself, and one past the end.
    l.rows.push_back({.label = QStringLiteral("Share:"),
                      .cells = {StatCell::sumOf({{0, 3}}), StatCell::sumOf({{-1, 2}}), StatCell::sumOf({{9, 9}})}});
    l.rows.push_back({.label = QStringLiteral("Sum:"),
                      .cells = {StatCell::columnSum(), StatCell::columnSum(), StatCell::columnSum()}});
    const C_QsoList list{statQso("40m", "CW", 2), statQso("40m", "CW", 0, true), statQso("20m", "CW", 1),
                         statQso("30m", "CW", 1)};
    // The faulty references must neither loop nor read outside the table: the cell that names
    // itself and the one asking for row 9 both come out as 0, while {0, 3} picks up the 2 from the
    // 40 m row.
    const StatTable t = statTable(l, {}, list, {});
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(statTexts(t[0]), QStringList({"40m:", "1", "1", "2"}));
    EXPECT_EQ(statTexts(t[1]), QStringList({"20m:", "1", "0", "1"}));
    EXPECT_EQ(statTexts(t[2]), QStringList({"", "", "", ""}));
    EXPECT_EQ(statTexts(t[3]), QStringList({"Share:", "2", "0", "0"}));
    // the 30 m QSO is in no band row, so in no sum
    EXPECT_EQ(statTexts(t[4]), QStringList({"Sum:", "2", "1", "3"}));

    // A column's identifier is its index as text, and its width is taken over from the layout.
    const QList<TableColumn> cols = statColumns(l);
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[2].identifier, QStringLiteral("2"));
    EXPECT_EQ(cols[3].width, 48);
    EXPECT_TRUE(cols[1].drawsBackground);
}

TEST(StatsEngine, ViewModesPickTheirLayout)
{
    StatsSpec rule;
    rule.layout.columns = {{"Band", 60}, {"DXCC", 50}};
    StatLayout byMode;
    byMode.columns = {{"Band", 60}, {"CW", 50}};
    // Tried before the general layout. View mode 6 already belongs to this range, 5 does not.
    rule.byViewMode.push_back({.from = 6, .to = 1000, .layout = byMode});
    struct Row {
        int viewMode;
        const char *title;
    };
    // A mode outside every range, negative ones included, falls back to the general layout. Column
    // 1 is compared because "Band" heads column 0 in both layouts.
    for (const Row &r : {Row{0, "DXCC"}, Row{5, "DXCC"}, Row{6, "CW"}, Row{99, "CW"}, Row{-1, "DXCC"}})
        EXPECT_EQ(rule.forViewMode(r.viewMode).columns[1].title, QString::fromLatin1(r.title)) << r.viewMode;
}
