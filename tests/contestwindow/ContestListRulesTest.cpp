// The call-check table built from the log's QSOs, and the QTC list's cells
// and sorting, without widgets.
#include <gtest/gtest.h>

#include "contest/store/C_QsoClass.h"
#include "contestwindow/ContestListRules.h"
#include "contestwindow/ContestStatistics.h"

using namespace tvk::contest;

namespace {

// Feeds small hand-made QSO and QTC lists to free functions and compares the strings that come
// back. The call-check tests turn QSOs into lists per call area and read the table cell by cell;
// the QTC test reads single cell values, then sorts a list and reduces it to the order of its
// calls. The tests share no state, so their order does not matter.
C_QsoClass callCheckQso(const char *call, int area, const char *band = "20m")
{
    C_QsoClass q;
    q.callsign = QLatin1String(call);
    q.callArea = area;
    q.band = QLatin1String(band);
    return q;
}

// The area number as decimal text is the column identifier. Reading runs to the row count of the
// longest area, so a shorter area ends in empty strings.
QStringList callCheckColumn(const QList<QStringList> &areas, int area)
{
    QStringList cells;
    for (int r = 0; r < callCheckRowCount(areas); ++r)
        cells << callCheckCellText(areas, r, QString::number(area));
    return cells;
}

} // namespace

TEST(ContestCallCheckTable, RowsFollowTheLongestAreaOfTheBand)
{
    const C_QsoList qsos{
        callCheckQso("W3AA", 3), callCheckQso("W3BB", 3), callCheckQso("W3CC", 3), callCheckQso("W3DD", 3),
        callCheckQso("W3EE", 3), callCheckQso("W7ZZ", 7), callCheckQso("W7AA", 7),
        callCheckQso("W7AA", 7),                 // logged twice on the band: listed once
        callCheckQso("W3FF", 3, "40m"),          // another band
        callCheckQso("XX1X", -1), callCheckQso("XX0X", 10),  // no area 0-9
    };
    const QList<QStringList> areas = callCheckLists(qsos, QStringLiteral("20m"));
    // Area 3 has five different calls on 20m, W3AA to W3EE, and sets the height; W3FF is on 40m
    // and does not make a sixth row.
    ASSERT_EQ(callCheckRowCount(areas), 5);
    EXPECT_EQ(callCheckColumn(areas, 3), QStringList({"W3AA", "W3BB", "W3CC", "W3DD", "W3EE"}));
    // W7ZZ was logged before W7AA but stands after it: the column is sorted by call, not by log
    // order.
    EXPECT_EQ(callCheckColumn(areas, 7), QStringList({"W7AA", "W7ZZ", "", "", ""}));
    for (int area : {0, 1, 2, 4, 5, 6, 8, 9})
        EXPECT_EQ(callCheckColumn(areas, area), QStringList(5, QString())) << area;
}

TEST(ContestCallCheckTable, AnythingButTenListsIsNoData)
{
    const QList<QStringList> ten(10, QStringList{QStringLiteral("K1A")});
    struct Case {
        const char *what;
        QList<QStringList> areas;
    } cases[] = {
        {"none", {}},
        {"nine", ten.mid(0, 9)},
        {"eleven", ten + QList<QStringList>{{QStringLiteral("K1B")}}},
    };
    // A wrong number of lists must give zero rows and also an empty cell, so that a caller asking
    // for a cell without checking the count gets blank text.
    for (const Case &c : cases) {
        EXPECT_EQ(callCheckRowCount(c.areas), 0) << c.what;
        EXPECT_EQ(callCheckCellText(c.areas, 0, QStringLiteral("0")), QString()) << c.what;
    }
    // Columns and rows outside the table give nothing, not a crash.
    for (const char *id : {"10", "-1", "x", ""})
        EXPECT_EQ(callCheckCellText(ten, 0, QLatin1String(id)), QString()) << id;
    EXPECT_EQ(callCheckCellText(ten, -1, QStringLiteral("0")), QString());
    EXPECT_EQ(callCheckCellText(ten, 1, QStringLiteral("0")), QString());
}

namespace {

QtcClass qtcListRow(const char *partner, const char *number, qint64 points, bool sent, const char *call)
{
    QtcClass q;
    q.fromCallsign = QLatin1String(partner);
    q.qtcNumber = QLatin1String(number);
    q.points = points;
    q.qtcWasSent = sent;
    q.qtcCall = QLatin1String(call);
    return q;
}

QStringList qtcListCalls(const QtcList &rows)
{
    QStringList calls;
    for (const QtcClass &q : rows)
        calls << q.qtcCall;
    return calls;
}

} // namespace

TEST(ContestQtcList, EveryColumnHasAValueAndSortsStably)
{
    const QtcList rows{
        qtcListRow("K2ABC", "10", 1, true, "A"),
        qtcListRow("W1XYZ", "9", 0, false, "B"),
        qtcListRow("K2ABC", "100", 1, false, "C"),
        qtcListRow("AA1AA", "9", 1, true, "D"),
    };
    for (const QtcListColumn &c : qtcListColumns())
        EXPECT_TRUE(qtcCellValue(rows[0], c.identifier).isValid()) << c.identifier.toStdString();
    // An unknown column gives an invalid value, which differs from a false one: rx of this sent
    // row is false yet valid.
    EXPECT_FALSE(qtcCellValue(rows[0], QStringLiteral("nonsense")).isValid());
    EXPECT_TRUE(qtcCellValue(rows[0], QStringLiteral("tx")).toBool());
    EXPECT_FALSE(qtcCellValue(rows[0], QStringLiteral("rx")).toBool());

    struct Case {
        const char *column;
        bool ascending;
        QStringList calls;
    } cases[] = {
        // Numbers as numbers: 9 before 10 before 100; equal keys keep their order.
        {"qtcNumber", true, {"B", "D", "A", "C"}},
        {"qtcNumber", false, {"C", "A", "B", "D"}},
        {"fromCallsign", true, {"D", "A", "C", "B"}},
        {"points", true, {"B", "A", "C", "D"}},
        {"tx", true, {"B", "C", "A", "D"}},
        {"rx", true, {"A", "D", "B", "C"}},
        {"nonsense", true, {"A", "B", "C", "D"}},
    };
    // Descending is not the ascending result reversed: B and D both have number 9 and stay in that
    // order either way. For tx and rx, false sorts before true, so tx up puts the received B and C
    // ahead of the sent A and D.
    for (const Case &c : cases)
        EXPECT_EQ(qtcListCalls(sortedQtcs(rows, QLatin1String(c.column), c.ascending)), c.calls)
            << c.column << (c.ascending ? " up" : " down");
}
