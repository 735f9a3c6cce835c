/*
 * Checks how QSL labels are laid out and worded, using made-up QSOs and no logbook. The placement
 * tests give placeLabels a stock, a label count and a start cell, compare the resulting frames in
 * points, and hold the stock table against published sheet sizes. The rules tests send a queue
 * through buildQslLabels, which groups, splits and sorts it, and pass the labels on to the
 * functions that word the QSO, rig and route lines. labelQso fixes band, mode and report, and
 * fakeEntity answers the entity lookups, so the expected texts follow from the rows in the tests.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "services/QslLabels.h"

using namespace tvk;
using namespace tvk::services::labels;
using logbook::QsoClass;
using logbook::QsoList;

namespace {

// The nine first-label grids of the sheets, rows × columns, as published.
struct MatrixShape {
    const char *name;
    int rows;
    int columns;
};
// StocksAreConsistent looks these up by name, so a stock that names a grid missing from this list
// fails there; a new grid needs a row here too.
constexpr MatrixShape kMatrixShapes[] = {{"matrix3475", 8, 3},  {"matrix5160", 10, 3}, {"matrix_6_2", 6, 2},
                                         {"matrix_5_2", 5, 2},  {"matrix_10_2", 10, 2}, {"matrix_7_2", 7, 2},
                                         {"matrix_8_2", 8, 2},  {"matrix_7_3", 7, 3},  {"matrix_10_4", 10, 4}};

// The time text is stored twice, as it stands and parsed, so it must have the form 2024-03-05
// 17:42:00; another form would leave dateTime invalid.
QsoClass labelQso(const QString &call, const QString &when, const QString &manager = {}, const QString &sat = {})
{
    QsoClass q;
    q.callsign = call;
    q.sqlDateTime = when;
    q.dateTime = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.rsttx = QStringLiteral("599");
    q.manager = manager;
    q.satName = sat;
    return q;
}

// Entities by the call's first letters, as the resolver answers them.
std::pair<QString, qint64> fakeEntity(const QString &call)
{
    if (call.startsWith(u"VK"))
        return {QStringLiteral("VK"), 150};
    if (call.startsWith(u'K') || call.startsWith(u'W') || call.startsWith(u'N'))
        return {QStringLiteral("K"), 291};
    if (call.startsWith(u"DL"))
        return {QStringLiteral("DL"), 230};
    // A call that still carries a foreign prefix, such as EA8/DL2BB/P, ends up here as F. The DL
    // expected for that station in the grouping test therefore shows that the lookup was made with
    // the bare DL2BB.
    return {QStringLiteral("F"), 227};
}

} // namespace

TEST(QslLabelPlacement, PagesAndFrames)
{
    const auto &s0 = labelStocks()[0];
    // The start cell is column 2, row 7, counted from 0 at the top left, so x = 3.0 + 2 × 198.4 =
    // 399.8. y grows upwards: the last of the eight rows sits at the bottom margin 11.3 and the
    // top row at 11.3 + 7 × 102 = 725.3.
    auto pages = placeLabels(s0, 1, false, {2, 7});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0][0].frame.x(), 399.8, 1e-9);
    EXPECT_NEAR(pages[0][0].frame.y(), 11.3, 1e-9);

    // Last mode from the top-left cell: that one label fills the first page.
    pages = placeLabels(s0, 3, true, {0, 0});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].size(), 1);
    EXPECT_NEAR(pages[0][0].frame.y(), 11.3 + 7 * 102.0, 1e-9);
    // The two labels left over start page two at its first cell and not at the start cell's
    // successor: columns 0 and 1 of the top row.
    ASSERT_EQ(pages[1].size(), 2);
    EXPECT_NEAR(pages[1][0].frame.x(), 3.0, 1e-9);
    EXPECT_NEAR(pages[1][1].frame.x(), 3.0 + 198.4, 1e-9);
    EXPECT_NEAR(pages[1][1].frame.y(), 11.3 + 7 * 102.0, 1e-9);

    const auto &s1 = labelStocks()[1];
    // Stock 1 holds 10 × 3 labels. Thirty fill one page without opening an empty second one, and
    // the 31st goes alone onto page two.
    EXPECT_EQ(placeLabels(s1, 30, false, {}).size(), 1);
    pages = placeLabels(s1, 31, false, {});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].size(), 1);

    for (const auto &s : labelStocks()) {
        if (s.matrix)
            continue;
        // A stock without a grid takes one label per page, so three labels make three pages and
        // the frame starts at the left margin.
        pages = placeLabels(s, 3, false, {});
        EXPECT_EQ(pages.size(), 3) << s.number;
        EXPECT_NEAR(pages[0][0].frame.x(), s.left, 1e-9);
    }
    // No labels means no pages in either mode, even with a start cell in the middle of the sheet.
    EXPECT_TRUE(placeLabels(s0, 0, true, {2, 5}).isEmpty());
    EXPECT_TRUE(placeLabels(s0, 0, false, {2, 5}).isEmpty());
}

TEST(QslLabelPlacement, StockStateAndSwl)
{
    LabelLayoutState state;
    EXPECT_TRUE(state.apply(3));
    EXPECT_FALSE(state.apply(32));  // no matrix, stock 3 stays
    EXPECT_EQ(state.stock().number, 3);
    // A negative number is taken as stock 0. That stock has a grid, so apply answers true and the
    // state leaves stock 3.
    EXPECT_TRUE(state.apply(-4));
    EXPECT_EQ(state.stock().number, 0);
    EXPECT_FALSE(state.apply(5));   // single label
    for (int n : {6, 9, 14, 26}) {
        state.apply(n);
        EXPECT_FALSE(state.swlEnabled()) << n;
    }
    state.apply(0);
    EXPECT_TRUE(state.swlEnabled());
    EXPECT_EQ(state.qsosPerLabel(true), 1);
    EXPECT_EQ(state.qsosPerLabel(false), 4);
}

TEST(QslLabelPlacement, StocksAreConsistent)
{
    for (const auto &s : labelStocks()) {
        // Stocks without a grid have nothing to look up and count as found from the start.
        bool found = !s.matrix;
        for (const auto &m : kMatrixShapes)
            if (s.matrix && QLatin1String(m.name) == QLatin1String(s.matrix)) {
                found = true;
                EXPECT_EQ(m.rows, s.rows) << s.number;
                EXPECT_EQ(m.columns, s.columns) << s.number;
            }
        EXPECT_TRUE(found) << s.number;
        // The far edge is the margin, one pitch for each step to the last label, and that label's
        // own size, since the gap after it need not fit. Width is held to Letter and height to A4,
        // the larger of the two papers in each direction.
        if (s.matrix) {
            // Sheets fit on US Letter (612 x 792) or A4 (595.28 x 841.89) paper.
            EXPECT_LE(s.left + (s.columns - 1) * s.horizontalPitch + s.width, 612.0 + 0.5) << s.number;
            EXPECT_LE(s.bottom + (s.rows - 1) * s.verticalPitch + s.height, 841.89 + 0.5) << s.number;
        }
    }
    // Published label sizes of the sheets the stocks are named after (mm, or inches for the US sheets).
    const struct {
        int stock;
        double width, height, tolerance;
    } published[] = {
        {0, 70.0, 36.0, 0.75},   {2, 70.0, 37.0, 0.75},   {7, 105.0, 42.3, 0.75},  {10, 99.1, 38.1, 0.75},
        {11, 105.0, 37.0, 0.75}, {18, 64.6, 33.8, 0.75},  {21, 70.0, 35.0, 0.75},  {24, 105.0, 41.0, 0.75},
        {28, 52.5, 29.7, 0.75},  {29, 70.0, 42.3, 0.75},  {30, 70.0, 29.7, 0.75},  {31, 70.0, 33.8, 0.75},
        // L7159 is 63.5 x 33.9 mm; the stock keeps its rounder 64 x 34 mm.
        {13, 63.5, 33.9, 1.5},
    };
    for (const auto &p : published) {
        // Millimetres become points by / 25.4 × 72, so 70.0 mm is 198.4. The tolerance is in
        // points: 0.75 is about a quarter of a millimetre, and the 1.5 of stock 13 lets 64 mm
        // (181.4) pass for 63.5 mm (180.0).
        EXPECT_NEAR(labelStocks()[size_t(p.stock)].width, p.width / 25.4 * 72, p.tolerance) << p.stock;
        EXPECT_NEAR(labelStocks()[size_t(p.stock)].height, p.height / 25.4 * 72, p.tolerance) << p.stock;
    }
    // 5160: 2-5/8 x 1 in, 5163: 4 x 2 in, 5161: 4 x 1 in.
    EXPECT_NEAR(labelStocks()[1].width, 2.625 * 72, 0.1);
    EXPECT_NEAR(labelStocks()[1].height, 72.0, 0.1);
    EXPECT_NEAR(labelStocks()[4].width, 288.0, 0.1);
    EXPECT_NEAR(labelStocks()[4].height, 144.0, 0.1);
    EXPECT_NEAR(labelStocks()[6].width, 288.0, 0.1);
    EXPECT_NEAR(labelStocks()[6].height, 72.0, 0.1);
}

// For K and VK the key adds the call area to the entity, so WA1ABC files under K1 although the
// call starts with W. KA4XYZ gets the longer K4X where N4AB stops at K4. VK2 with nothing after
// its digit stays VK, and DL calls keep the bare entity.
TEST(QslLabelRules, SortKeysForCallAreas)
{
    const struct {
        const char *dxcc;
        qint64 adif;
        const char *sortCall;
        const char *expected;
    } cases[] = {
        {"K", 291, "K1ABC", "K1"},  {"K", 291, "WA1ABC", "K1"}, {"K", 291, "N4AB", "K4"},
        {"K", 291, "KA4XYZ", "K4X"}, {"VK", 150, "VK2ABC", "VK2"}, {"VK", 150, "VK2", "VK"},
        {"DL", 230, "DL1ABC", "DL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refinedSortKey(QLatin1String(c.dxcc), c.adif, QLatin1String(c.sortCall)), QLatin1String(c.expected))
            << c.sortCall;
}

TEST(QslLabelRules, GroupingSplittingAndOrder)
{
    QsoList queue;
    for (int i = 0; i < 5; ++i)
        queue << labelQso(QStringLiteral("DL1AA"), QStringLiteral("2024-03-0%1 10:00:00").arg(i + 1));
    queue << labelQso(QStringLiteral("K4AB"), QStringLiteral("2024-02-01 10:00:00"));
    queue << labelQso(QStringLiteral("F5XY"), QStringLiteral("2024-01-01 10:00:00"));
    queue << labelQso(QStringLiteral("F5XY"), QStringLiteral("2024-01-02 10:00:00"), QStringLiteral("W1MGR"));
    queue << labelQso(QStringLiteral("EA8/DL2BB/P"), QStringLiteral("2024-01-03 10:00:00"));
    const auto labels = buildQslLabels(queue, QStringLiteral("QQ1ME"), {}, 4, fakeEntity);
    QStringList order;
    for (const auto &l : labels)
        order << l.callsign + u':' + QString::number(l.qsos.size()) + u':' + l.dxcc;
    // Entries read call, QSO count and sort key. Five DL1AA QSOs at four per label give 4 + 1. The
    // F5XY QSO with a manager leaves the other F5XY label and files under the manager's area, K1,
    // ahead of K4AB.
    EXPECT_EQ(order, QStringList({"DL1AA:4:DL", "DL1AA:1:DL", "EA8/DL2BB/P:1:DL", "F5XY:1:F", "F5XY:1:K1", "K4AB:1:K4"}));
    EXPECT_EQ(labels[0].qsos.first().sqlDateTime, QStringLiteral("2024-03-01 10:00:00"));
    // QSOs fill the labels oldest first: 1 to 4 March go on the first label and 5 March is left
    // for the second.
    EXPECT_EQ(labels[1].qsos.first().sqlDateTime, QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_EQ(labels[2].sortCall, QStringLiteral("DL2BB"));
    EXPECT_EQ(labels[4].sortCall, QStringLiteral("W1MGR"));
    EXPECT_EQ(labels[4].manager, QStringLiteral("W1MGR"));
    EXPECT_EQ(labels[0].myCallsign, QStringLiteral("QQ1ME"));
}

TEST(QslLabelRules, SatelliteQsosAndFormerCalls)
{
    // A satellite QSO first: a label of its own. A later one shares the station's label.
    QsoList queue = {labelQso(QStringLiteral("DL1AA"), QStringLiteral("2024-01-01 10:00:00"), {}, QStringLiteral("AO-7")),
                     labelQso(QStringLiteral("DL1AA"), QStringLiteral("2024-01-02 10:00:00")),
                     labelQso(QStringLiteral("DL1AA"), QStringLiteral("2024-01-03 10:00:00"), {}, QStringLiteral("AO-7"))};
    queue[0].satRxBand = QStringLiteral("70cm");
    queue[0].band = QStringLiteral("2m");
    auto labels = buildQslLabels(queue, QStringLiteral("QQ1ME"), {}, 4, fakeEntity);
    ASSERT_EQ(labels.size(), 2);
    // Both labels carry the same call and this test does not fix their order, so they are told
    // apart by size: the satellite QSO stands alone, the other label holds two.
    const auto &sat = labels[0].qsos.size() == 1 ? labels[0] : labels[1];
    const auto &shared = labels[0].qsos.size() == 1 ? labels[1] : labels[0];
    EXPECT_EQ(rigLine(sat, QStringList(kRigSlots)), QStringLiteral("Via satellite: AO-7 TX: 2m RX: 70cm"));
    // SAT takes the place of the band in the printed column, while the QSO itself keeps 2m, which
    // the rig line needs for TX.
    EXPECT_TRUE(qsoLines(sat, {}).first().contains(QStringLiteral("  SAT")));
    EXPECT_EQ(shared.qsos.size(), 2);
    EXPECT_TRUE(qsoLines(shared, {}).at(1).contains(QStringLiteral("  20m")));
    EXPECT_EQ(sat.qsos.first().band, QStringLiteral("2m"));

    // The first day of a former call belongs to it; before it the current call.
    const QList<logbook::FormerCallsign> former = {
        {QStringLiteral("QQ0OLD"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2021, 1, 1), QTime(0, 0))}};
    EXPECT_EQ(callsignForDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), former, QStringLiteral("QQ1ME")),
              QStringLiteral("QQ0OLD"));
    EXPECT_EQ(callsignForDate(QDateTime(QDate(2020, 6, 1), QTime(12, 0)), former, QStringLiteral("QQ1ME")),
              QStringLiteral("QQ0OLD"));
    EXPECT_EQ(callsignForDate(QDateTime(QDate(2019, 12, 31), QTime(23, 59)), former, QStringLiteral("QQ1ME")),
              QStringLiteral("QQ1ME"));
    // Own calls part the labels of one station.
    queue = {labelQso(QStringLiteral("DL1AA"), QStringLiteral("2020-06-01 10:00:00")),
             labelQso(QStringLiteral("DL1AA"), QStringLiteral("2022-06-01 10:00:00"))};
    labels = buildQslLabels(queue, QStringLiteral("QQ1ME"), former, 4, fakeEntity);
    // Two QSOs would fit on one label of four, but 2020-06-01 falls within the former call's
    // period and 2022-06-01 after it, so they must part.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].myCallsign, QStringLiteral("QQ0OLD"));
    EXPECT_EQ(replaceMyCall(QStringLiteral("<MYCALL> tnx <MYCALL>"), labels[0].myCallsign),
              QStringLiteral("QQ0OLD tnx QQ0OLD"));
}

TEST(QslLabelRules, PaddingAndLines)
{
    const struct {
        const char *text;
        int n;
        const char *mid;
    } mids[] = {{"CW", 9, "    CW   "}, {"FT8", 9, "   FT8   "}, {"OLIVIA8-25", 9, "OLIVIA8-2"}, {"RTTY", 5, " RTTY"}, {"", 2, "  "}};
    // When the spare room is odd, the extra space goes in front: CW in 9 leaves 7 spaces, 4 before
    // and 3 after. A text that is too long is cut at the end, as OLIVIA8-25 is.
    for (const auto &c : mids)
        EXPECT_EQ(padToMid(QLatin1String(c.text), c.n), QLatin1String(c.mid)) << c.text;
    EXPECT_EQ(padAddBeginning(QStringLiteral("2.2km"), 5), QStringLiteral("2.2km"));
    // Unlike padToMid, this padding cuts nothing: six characters stay whole in a column of five.
    EXPECT_EQ(padAddBeginning(QStringLiteral("1.25cm"), 5), QStringLiteral("1.25cm"));
    EXPECT_EQ(padAddBeginning(QStringLiteral("20m"), 5), QStringLiteral("  20m"));

    QsoClass q = labelQso(QStringLiteral("DL1AA"), QStringLiteral("2024-03-05 17:42:00"));
    EXPECT_EQ(qsoLine(q, q.band), QStringLiteral(" 05-Mar-2024 1742  20m    CW    599"));

    QslLabel l;
    l.callsign = QStringLiteral("DL1AA");
    l.qsos = {q};
    q.user_2 = QStringLiteral("ON4XX");
    q.rstrx = QStringLiteral("57");
    // The list holds copies, so the fields just set on q reach the label by storing it again.
    l.qsos = {q};
    const QStringList swl = qsoLines(l, {true, 1, true});
    EXPECT_EQ(swl.at(1), QStringLiteral("You wkd: ON4XX You gave: 57"));
    EXPECT_TRUE(swl.at(2).isEmpty() && swl.at(3).isEmpty());
    // Without the listener options an unused row is filled with dashes instead of staying empty.
    EXPECT_EQ(qsoLines(l, {}).at(3), QStringLiteral("-   -   -"));

    QStringList rig(kRigSlots);
    rig[0] = QStringLiteral("default rig");
    rig[5] = QStringLiteral("20m beam");
    EXPECT_EQ(rigLine(l, rig), QStringLiteral("20m beam"));
    l.qsos.first().band = QStringLiteral("2.2km");  // a band index with no slot of its own
    EXPECT_EQ(rigLine(l, rig), QStringLiteral("default rig"));
    // The label now mixes 2.2km and 20m. Slot 5 is filled for 20m, yet the default rig is printed.
    l.qsos << q;
    EXPECT_EQ(rigLine(l, rig), QStringLiteral("default rig"));

    EXPECT_EQ(routeTexts(l).first(), QStringLiteral("To radio: DL1AA"));
    l.manager = QStringLiteral("W1MGR");
    // The same route comes in a longer and a shorter wording, the longer one first.
    EXPECT_EQ(routeTexts(l), QStringList({"To: DL1AA via W1MGR", "DL1AA via W1MGR"}));
    EXPECT_EQ(labelCountText(25, 24), QStringLiteral("There are 25 labels to print (1 sheets + 1 label)"));
    EXPECT_EQ(labelCountText(1, 24), QStringLiteral("There is one Label to print"));
    EXPECT_EQ(qsoCountText(1), QStringLiteral("There is one QSO to print"));
}
