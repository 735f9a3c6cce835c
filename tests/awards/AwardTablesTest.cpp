// The rules behind the award windows: DXCC counter table and band sets,
// totals and marking of band-matrix rows, list filters.
#include <gtest/gtest.h>

#include "awards/AwardTables.h"

using namespace tvk::logbook;
using tvk::reference::BandData;

namespace {

// An info string: mode summary, blank, 14 groups of 3 separated by blanks.
QString info(const QMap<int, QString> &groups)
{
    // Group i starts at character 4 + 4 * i, so info({{5, "W.L"}}) puts the W at 24 and the L at
    // 26. Groups missing from the map become "...", and the summary in front stays "..." whatever
    // the groups hold.
    QStringList g;
    for (int i = 0; i < 14; ++i)
        g << groups.value(i, QStringLiteral("..."));
    return QStringLiteral("... ") + g.join(QLatin1Char(' '));
}

} // namespace

TEST(DxccCounter, OneEntityByQslKind)
{
    // CW worked and phone LoTW-confirmed on 20 m (group 5).
    const QString s = info({{5, "W.L"}});
    // 3 for the summary, 1 blank, 14 * 3 for the groups and 13 blanks between them make 59.
    ASSERT_EQ(s.size(), 59);
    struct Case {
        int qsl;
        QList<int> rowsCounted;  // rows whose elements 0 and 6 rise
    };
    // The W in the first position gives row 0 and the L in the third gives row 6. Both together
    // raise row 9 by one, since one entity counts once. Rows 7 and 10 hold the confirmations and
    // join for kinds 0 and 2, which accept LoTW.
    const Case cases[] = {{0, {0, 6, 7, 9, 10}}, {1, {0, 6, 9}}, {2, {0, 6, 7, 9, 10}}, {3, {0, 6, 9}},
                          {4, {0, 6, 9}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qsl);
        const DxccCounter n = getNumbersOfDXCCs({s}, c.qsl);
        for (int row = 0; row < 11; ++row) {
            const qint64 want = c.rowsCounted.contains(row) ? 1 : 0;
            EXPECT_EQ(n.rows[row][0], want) << "row " << row;
            EXPECT_EQ(n.rows[row][6], want) << "row " << row;
            // Group g is counted in element g + 1 and element 0 is the total, so group 5 lands in
            // element 6 and its neighbour stays zero.
            EXPECT_EQ(n.rows[row][5], 0);
        }
    }

    // Each status letter alone, in the data position on 20 m, under each QSL
    // kind: 0 paper or LoTW (P, L, X), 1 paper (P, X), 2 LoTW (L, X), 3 eQSL
    // (E), 4 DXCC credit (V). Every letter counts as worked.
    struct LetterCase {
        char letter;
        bool confirms[5];  // by QSL kind 0..4
    };
    const LetterCase letters[] = {
        {'P', {true, true, false, false, false}},  {'X', {true, true, true, false, false}},
        {'L', {true, false, true, false, false}},  {'E', {false, false, false, true, false}},
        {'V', {false, false, false, false, true}}, {'W', {false, false, false, false, false}},
    };
    for (const LetterCase &l : letters) {
        const QString one = info({{5, QStringLiteral(".%1.").arg(QLatin1Char(l.letter))}});
        for (int qsl = 0; qsl < 5; ++qsl) {
            SCOPED_TRACE(std::string(1, l.letter) + " with QSL kind " + std::to_string(qsl));
            const DxccCounter n = getNumbersOfDXCCs({one}, qsl);
            for (int row = 0; row < 11; ++row) {
                // The data position feeds rows 3 and 4, any mode feeds rows 9 and 10. An 'L' under
                // kind 1 therefore raises 3 and 9 but leaves 4 and 10 at zero.
                const bool worked = row == 3 || row == 9;
                const bool confirmed = (row == 4 || row == 10) && l.confirms[qsl];
                const qint64 want = worked || confirmed ? 1 : 0;
                EXPECT_EQ(n.rows[row][0], want) << "row " << row;
                EXPECT_EQ(n.rows[row][6], want) << "row " << row;
            }
        }
    }
}

TEST(DxccCounter, ShortStringsCountNothingAndSatelliteStaysOutOfBandSets)
{
    // The W in the second string sits where group 0 has its CW status, yet it must not count,
    // because the string ends long before 59 characters.
    const DxccCounter empty = getNumbersOfDXCCs({QString(), QStringLiteral("... W.."), info({}).left(58)}, 0);
    for (const auto &row : empty.rows)
        for (qint64 v : row)
            EXPECT_EQ(v, 0);

    // Group 13 is the last one and lands in element 14. It still adds to the total in element 0.
    const DxccCounter sat = getNumbersOfDXCCs({info({{13, "P.."}})}, 0);
    EXPECT_EQ(sat.rows[9][14], 1);
    EXPECT_EQ(sat.rows[9][0], 1);
    const DxccSummary s = makeSummaryData(sat);
    EXPECT_EQ(s.wkd10 + s.wkd26 + s.cfd10 + s.cfd26, 0);
}

TEST(DxccCounter, BandSets)
{
    DxccCounter c;
    for (int k = 0; k < 15; ++k) {
        // With k stored in element k, a sum shows which elements went into it: 30 for wkd5 can be
        // checked against 2, 4, 6, 8 and 10. Elements 3 and 12 to 14 belong to none of the sums
        // below.
        c.rows[9][k] = k;        // worked: element k holds k
        c.rows[10][k] = 1;       // confirmed: one each
        c.rows[0][k] = c.rows[3][k] = c.rows[6][k] = 1;
        c.rows[1][k] = 2;
    }
    const DxccSummary s = makeSummaryData(c);
    EXPECT_EQ(s.wkd5, 2 + 4 + 6 + 8 + 10);
    EXPECT_EQ(s.wkd6, s.wkd5 + 1);
    EXPECT_EQ(s.wkdWarc, 5 + 7 + 9);
    EXPECT_EQ(s.wkd9, s.wkd6 + s.wkdWarc);
    EXPECT_EQ(s.wkd10, s.wkd9 + 11);
    EXPECT_EQ(s.cfd10, 10);
    // Rows 0, 3 and 6 hold 1 in each band, so 3 * 9 = 27. On the confirmed side row 1 alone is
    // filled, with 2 per band, so 2 * 9 = 18.
    EXPECT_EQ(s.wkd26, 27);  // 9 bands (160-10 m without 60 m) in three rows
    EXPECT_EQ(s.cfd26, 18);
}

TEST(DxccEntityList, FiltersAndTotal)
{
    // mid(3) cuts off the empty summary so that "P.." can take its place and the length stays 59.
    // The other two have no status letter, one by a null string and one by a bare "...".
    const QVector<DxccListEntry> all = {{"DL", "Germany", "EU", 230, false, "P.." + info({{5, "P.."}}).mid(3)},
                                        {"Y2", "German DR", "EU", 229, true, QString()},
                                        {"F", "France", "EU", 227, false, QStringLiteral("...")}};
    int total = 0;
    EXPECT_EQ(filterDxccEntities(all, 0, false, &total).size(), 3);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(filterDxccEntities(all, 1, false, &total).size(), 2);
    EXPECT_EQ(filterDxccEntities(all, 2, false, &total).size(), 1);
    const auto worked = filterDxccEntities(all, 0, true, &total);
    ASSERT_EQ(worked.size(), 1);
    EXPECT_EQ(worked[0].prefix, "DL");
    EXPECT_EQ(total, 3);  // the header counts before hiding
}

TEST(BandMatrix, TotalsMarkingAndKeys)
{
    BandData a, b;
    a.entry = QStringLiteral("Alaska, AK");
    a.setValue("m20", 1);
    a.setValue("all", 1);
    b.entry = QStringLiteral("Hawaii, HI");
    b.setValue("m20", 0);
    const auto &dok = bandMatrixSettings(BandMatrixKind::Dok);
    const BandData totals = columnTotals({a, b}, dok.summedKeys);
    EXPECT_EQ(totals.value("m20"), std::optional<qint64>(1));
    // Neither row has a value for m4, and the total is still 0 rather than missing, because the
    // key is among the summed ones. The same holds for an empty list of rows below.
    EXPECT_EQ(totals.value("m4"), std::optional<qint64>(0));
    EXPECT_FALSE(totals.value("all").has_value());  // DOK sums m4, not all
    EXPECT_EQ(columnTotals({}, dok.summedKeys).value("m20"), std::optional<qint64>(0));

    EXPECT_FALSE(isMarkedNotWorked(a));
    EXPECT_TRUE(isMarkedNotWorked(b));
    // A row without any values is marked just like one whose values are all zero.
    EXPECT_TRUE(isMarkedNotWorked(BandData()));
    // For US states the key is the part after the comma; for DOKs the entry is passed on whole.
    EXPECT_EQ(showKeyForRow(BandMatrixKind::UsStates, a), "AK");
    EXPECT_EQ(showKeyForRow(BandMatrixKind::Dok, a), "Alaska, AK");
    // The parentheses round the list keep the macro from splitting it at its commas.
    EXPECT_EQ(bandMatrixSettings(BandMatrixKind::UsStates).adifs, (QList<qint64>{291, 110, 6}));
    EXPECT_EQ(bandMatrixSettings(BandMatrixKind::Tpea).className, "WinTPEA_Conroller");
}

TEST(BandMatrix, JccFilterZoneNamesAndSorting)
{
    QVector<BandData> rows;
    // Two entries have four digits, one has five and one has six. Filter 2 keeps the four-digit
    // ones, 1001 and 2001.
    for (const char *e : {"1001", "10001", "100105", "2001"}) {
        BandData r;
        r.entry = QString::fromLatin1(e);
        rows << r;
    }
    EXPECT_EQ(filterJccCounties(rows, 0).size(), 4);
    EXPECT_EQ(filterJccCounties(rows, 1).size(), 1);
    EXPECT_EQ(filterJccCounties(rows, 2).size(), 2);
    EXPECT_EQ(filterJccCounties(rows, 3).size(), 3);
    EXPECT_EQ(filterJccCounties(rows, 4).size(), 1);

    QVector<BandData> zones(40);
    for (int i = 0; i < 40; ++i) {
        zones[i].entry = QString::number(i + 1);
        zones[i].setValue("m20", i % 3 == 0 ? 1 : 0);
    }
    // 39 names for 40 rows are refused as a whole: the call returns false and not even the first
    // row gets a name.
    EXPECT_FALSE(fillZoneNames(zones, QStringList(39, "x"), 40));
    EXPECT_TRUE(zones[0].entry_2.isEmpty());
    EXPECT_TRUE(fillZoneNames(zones, QStringList(40, "x"), 40));
    EXPECT_EQ(zones[39].entry_2, "x");

    sortBandRows(zones, "entry", false);
    EXPECT_EQ(zones.first().entry, "40");  // numbers, not texts
    // Ascending order puts the 26 zeros before the 14 ones, which came from i = 0, 3, ... 39.
    sortBandRows(zones, "m20", true);
    EXPECT_EQ(zones.first().value("m20"), std::optional<qint64>(0));
    EXPECT_EQ(zones.last().value("m20"), std::optional<qint64>(1));
}

TEST(AwardLists, PredicateTables)
{
    // The numbers after the record choose QSL kind, continent and mode, and 0 sets no limit. All
    // three must pass: 3, 0, 2 fails on the mode alone, although the LoTW flag is set.
    tvk::reference::Wpx_Dataset w;
    w.lotw = w.cfd = true;
    w.europe = true;
    w.ssb = true;
    EXPECT_TRUE(wpxPasses(w, 0, 0, 0));
    EXPECT_TRUE(wpxPasses(w, 3, 0, 1));
    EXPECT_TRUE(wpxPasses(w, 5, 3, 1));
    EXPECT_FALSE(wpxPasses(w, 2, 0, 0));
    EXPECT_FALSE(wpxPasses(w, 3, 0, 2));
    EXPECT_FALSE(wpxPasses(w, 0, 1, 0));

    tvk::reference::Grid_Dataset g;
    g.eQsl = g.cfd = g.digital = true;
    EXPECT_TRUE(gridPasses(g, 5, 2));
    EXPECT_TRUE(gridPasses(g, 4, 0));
    EXPECT_FALSE(gridPasses(g, 3, 0));
    EXPECT_FALSE(gridPasses(g, 0, 3));

    tvk::reference::IotaClass i;
    i.reference = QStringLiteral("af-004");
    i.worked = true;
    EXPECT_TRUE(iotaPasses(i, 6, 0));  // contains "AF-" in any case
    EXPECT_FALSE(iotaPasses(i, 9, 0));
    EXPECT_TRUE(iotaPasses(i, 1, 1));  // no expression: no filter
    EXPECT_TRUE(iotaPasses(i, 5, 2));
    EXPECT_FALSE(iotaPasses(i, 0, 3));
    EXPECT_FALSE(iotaPasses(i, 2, 0));
    EXPECT_TRUE(iotaFlag(i, "worked"));
    // A key that names no flag gives false.
    EXPECT_FALSE(iotaFlag(i, "name"));
}
