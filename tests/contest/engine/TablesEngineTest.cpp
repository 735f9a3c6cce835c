// Multiplier tables from a table rule: the orders of their rows, the rows a
// list gives with zeros, marked cells, the columns and their widths, and the
// "has a value" reading of the log.
#include <gtest/gtest.h>

#include "contest/engine/StatsRunner.h"
#include "contest/engine/TablesEngine.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Sets just the three fields that the table rules below read. These QSOs go straight to the
// counting and never pass through a store.
C_QsoClass tableQso(const char *band, const char *mode, const char *m1)
{
    C_QsoClass q;
    q.band = QString::fromLatin1(band);
    q.mode = QString::fromLatin1(mode);
    q.m1 = QString::fromLatin1(m1);
    return q;
}

// Keeps the order of the table, so one comparison checks both which rows exist and how they are
// sorted.
QStringList tableEntries(const MultiRows &rows)
{
    QStringList out;
    for (const tvk::reference::BandData &r : rows)
        out << r.entry;
    return out;
}

} // namespace

TEST(TablesEngine, OrdersOfTheRows)
{
    // The values are picked so that the orders disagree: "5" and "05" are the same number, "3A"
    // starts with a number but is a text, and "AB" and "B" have no number at all.
    const QStringList values{"14", "5", "AB", "05", "B", "40", "3A"};
    struct Row {
        const char *name;
        TableOrder order;
        QStringList expected;
    };
    // "3A" tells the two number orders apart. Numeric reads it as 3 and puts it before "05", while
    // IntThenText takes whole numbers only and puts it after "40", among the texts.
    const Row rows[] = {
        {"text", TableOrder::Text, {"05", "14", "3A", "40", "5", "AB", "B"}},
        // by the leading integer (texts without one count 0), then by text
        {"numeric", TableOrder::Numeric, {"AB", "B", "3A", "05", "5", "14", "40"}},
        {"numbers first, then texts", TableOrder::IntThenText, {"05", "5", "14", "40", "3A", "AB", "B"}},
        {"as given", TableOrder::Unordered, values},
    };
    for (const Row &r : rows) {
        // Sorting works in place, so each order starts from a fresh copy of the unsorted values.
        QStringList v = values;
        sortTableValues(v, r.order);
        EXPECT_EQ(v, r.expected) << r.name;
    }
}

TEST(TablesEngine, RowsCountPerColumnAndKeepListedZeros)
{
    // K is worked once on each band, DL once on 20 m. The fourth QSO has no m1 and must not turn
    // up in any count.
    const C_QsoList qsos{tableQso("20m", "CW", "K"), tableQso("40m", "CW", "K"), tableQso("20m", "SSB", "DL"),
                         tableQso("20m", "CW", "")};
    const TableSpec perBand = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, {"40m", "20m"}, 3);
    // Rows come from the values given; empty and "(null)" values make no row, repeats one.
    const MultiRows rows = tableRows(perBand, qsos, {"K", "DL", "", "(null)", "K"});
    // K is given first and twice, yet DL leads and K has one row. The checks below rely on this
    // order: index 0 is DL, index 1 is K.
    EXPECT_EQ(tableEntries(rows), QStringList({"DL:", "K:"}));
    // Two QSOs on 20 m are in CW, but one of them has an empty m1, so K stays at 1.
    EXPECT_EQ(rows[1].value(QStringLiteral("m20")), 1);
    EXPECT_EQ(rows[1].value(QStringLiteral("m40")), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("m40")), 0);  // a zero, not absent

    // Every code of a list, worked or not.
    TableSpec listed = perBand;
    listed.rows = TableRows::FixedCodes;
    // No QSO has OE, and the row is still there, with a zero to show that it is missing.
    const MultiRows all = tableRows(listed, qsos, {"DL", "K", "OE"});
    EXPECT_EQ(tableEntries(all), QStringList({"DL:", "K:", "OE:"}));
    EXPECT_EQ(all[2].value(QStringLiteral("m20")), 0);

    // Mode columns under reused band keys, marked by bits: C = 1, S = 2.
    TableSpec marked;
    // Both columns have the key m160 although they count 20 m, so their bits meet in one cell. K
    // in CW and SSB gives 1 and 2, together 3, which reads "CS".
    marked.title = QStringLiteral("Area");
    marked.columns = {{.key = "m160", .title = "20m", .bands = {"20m"}, .modes = {"CW"}, .markBit = 1},
                      {.key = "m160", .title = "20m", .bands = {"20m"}, .modes = {"SSB"}, .markBit = 2}};
    marked.markTexts = {{1, "C"}, {2, "S"}, {3, "CS"}};
    // K is worked twice in CW on purpose. A bit is set, not added: adding would give 1 + 1 + 2 =
    // 4, for which there is no text.
    const C_QsoList both{tableQso("20m", "CW", "K"), tableQso("20m", "CW", "K"), tableQso("20m", "SSB", "K"),
                         tableQso("20m", "SSB", "DL")};
    const MultiRows m = tableRows(marked, both, {"K", "DL"});
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(markText(marked, *m[1].value(QStringLiteral("m160"))), QStringLiteral("CS"));
    EXPECT_EQ(markText(marked, *m[0].value(QStringLiteral("m160"))), QStringLiteral("S"));
    // A cell without any bit shows nothing, not a "0".
    EXPECT_EQ(markText(marked, 0), QString());
}

TEST(TablesEngine, ColumnsShareTheWidth)
{
    // The width is what every column of the rule must get, and the number of columns includes the
    // one for the entry.
    struct Row {
        const char *name;
        TableSpec rule;
        double width;
        int columns;
        const char *sortKey;
    };
    // Six bands and the entry column make the 7 parts passed as the last argument, so a table 700
    // wide has columns of 700 / 7 = 100.
    TableSpec numeric = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, {"160m", "80m", "40m", "20m", "15m", "10m"}, 7);
    numeric.order = TableOrder::Numeric;
    const Row rows[] = {
        {"six bands and the entry: W/7", TableSpec::perBand("DXCC", QsoColumn::M1, {"160m", "80m", "40m", "20m", "15m", "10m"}, 7),
         100, 7, "entry"},
        {"numeric order sorts by the integer value", numeric, 100, 7, "entry.integerValue"},
        {"single count: W/2", TableSpec::singleCount("Prefix", QsoColumn::M1), 350, 2, "entry"},
    };
    for (const Row &r : rows) {
        const QList<TableColumn> cols = tableColumns(r.rule, 700);
        // Stops here on a wrong count, because the checks below index into the list.
        ASSERT_EQ(cols.size(), r.columns) << r.name;
        for (const TableColumn &c : cols)
            EXPECT_DOUBLE_EQ(c.width, r.width) << r.name;
        EXPECT_EQ(cols[0].identifier, QStringLiteral("entry"));
        EXPECT_EQ(cols[0].sortKey, QString::fromLatin1(r.sortKey)) << r.name;
        EXPECT_EQ(cols[1].headerAlignment, Qt::AlignHCenter);
    }
    // The entry column is index 0, so the bands run from 1 to 6 in the order given. The identifier
    // is "m" and the number of metres, the title is the band's own name.
    const QList<TableColumn> bands = tableColumns(rows[0].rule, 700);
    EXPECT_EQ(bands[1].identifier, QStringLiteral("m160"));
    EXPECT_EQ(bands[6].title, QStringLiteral("10m"));
    EXPECT_EQ(bands[0].cellAlignment, Qt::AlignRight);
}

// Letter codes are values too: "has a value" is not "greater than 0".
TEST(TablesEngine, TheLogsValuesIncludeLetterCodesButNoEmptyOnes)
{
    tvk::test::TempContestLog log;
    C_LogModel store(log.path);
    int minute = 0;
    // Six QSOs give three values: "AB" is there twice, the empty text and "(null)" are no values,
    // and "0" is one although it is not greater than zero.
    for (const char *m2 : {"AB", "5", "", "(null)", "AB", "0"}) {
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("K1ABC"), QStringLiteral("20m"), QStringLiteral("CW"), minute++);
        q.m2 = QString::fromLatin1(m2);
        ASSERT_TRUE(store.saveNewQSOtoLog(q).has_value());
    }
    std::optional<QStringList> values = distinctLogValues(store, QsoColumn::M2);
    ASSERT_TRUE(values.has_value());
    // Sorted here so that the check does not depend on the order in which the log returns its
    // values.
    values->sort();
    EXPECT_EQ(*values, QStringList({"0", "5", "AB"}));
}
