// What the contest window counts without widgets: the statistics filters and
// cells, the five chart jobs, the multiplier cells, the dupe-check reset, the
// call-check lists and the grid-map data; and the counts of the continents,
// countries and calls windows over small fixture logs.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestStatistics.h"
#include "contestwindow/ContestStatsWindowsCounts.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::reference::BandData;

namespace {

// Builds a QSO in memory only. Operator and station are empty unless given, and the chart tests
// use that for QSOs that belong to nobody.
C_QsoClass statQso(const QString &call, const QString &band, const QString &mode, const QDateTime &when,
                   const QString &op = {}, const QString &station = {})
{
    C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.mode = mode;
    q.dateTime = when;
    q.op = op;
    q.station = station;
    return q;
}

// The year is fixed at 2024 and the time is explicitly UTC, so the values do not depend on the
// zone of the machine.
QDateTime utcAt(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Keeps the order of the list, so comparing the result also checks that a filter does not
// rearrange the log.
QStringList callsOf(const C_QsoList &qsos)
{
    QStringList out;
    for (const C_QsoClass &q : qsos)
        out.append(q.callsign);
    return out;
}

class ContestStatistics : public ::testing::Test {
protected:
    // The time zone belongs to the whole process and could be left changed by another test, so it
    // is set again before each one. The day and hour charts group QSOs by time.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

TEST_F(ContestStatistics, FiltersCompareTheValuesOfTheLog)
{
    // The other station names are near misses of this one: K1D lacks the percent sign and K1E has
    // underscores for the quotes. Only an exact comparison finds K1C alone.
    const QString quoted = QStringLiteral("stn \"A\" 100%");
    const C_QsoList qsos = {
        statQso("K1A", "20m", "CW", utcAt(6, 1, 10), "OP2", "main"),
        statQso("K1B", "20m", "CW", utcAt(6, 1, 10), "OP10", "main"),
        statQso("K1C", "40m", "CW", utcAt(6, 1, 10), "OP2", quoted),
        statQso("K1D", "20m", "SSB", utcAt(6, 1, 10), "OP2", QStringLiteral("stn \"A\" 100")),
        statQso("K1E", "20m", "SSB", utcAt(6, 1, 10), "OP2", QStringLiteral("stn _A_ 1%%")),
    };
    struct Case {
        const char *what;
        // The members are band, station and operator, in that order. A field left unset does not
        // restrict the result, and the set ones must all match.
        ContestStatsFilter filter;
        QStringList calls;
    };
    // Read as an SQL pattern, "stn %A% 1%%" would match K1C, K1D and K1E. The empty result shows
    // that percent signs are compared as characters.
    const Case cases[] = {
        {"20m and one operator", {"20m", QString(), "OP2"}, {"K1A", "K1D", "K1E"}},
        {"all bands, one operator", {QString(), QString(), "OP10"}, {"K1B"}},
        {"no filter", {}, {"K1A", "K1B", "K1C", "K1D", "K1E"}},
        {"a station with quotes and a percent sign", {QString(), quoted, QString()}, {"K1C"}},
        {"a name that would be a pattern", {QString(), QStringLiteral("stn %A% 1%%"), QString()}, {}},
        {"a very long name", {QString(), QString(5000, u'x'), QString()}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(callsOf(filterContestQsos(qsos, c.filter)), c.calls) << c.what;
}

TEST_F(ContestStatistics, StatisticsCellsShowTheRowElementOfTheirColumn)
{
    // The second row has a single element, so rows may be shorter than the number of columns and
    // each lookup needs a bounds check of its own.
    const auto table = std::make_shared<const StatTable>(
        StatTable{QVariantList{"20m:", 12, 30}, QVariantList{"Sum:"}});
    struct Case {
        StatTableSnapshot table;
        int row;
        // The column id is the element index written as text. "Band" is not a number and "-1" is
        // one outside the row; both give an empty cell.
        QString column;
        QString text;
    };
    // A missing table is handled like a missing row, so a view can ask for cells before any
    // statistics have been counted.
    const Case cases[] = {
        {table, 0, "0", "20m:"}, {table, 0, "2", "30"}, {table, 0, "3", ""},  // beyond the row
        {table, 1, "1", ""},     {table, 2, "0", ""},   {table, -1, "0", ""}, // no such row
        {table, 0, "Band", ""},  {table, 0, "-1", ""},  {nullptr, 0, "0", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statCellText(c.table, c.row, c.column), c.text) << c.row << " " << c.column.toStdString();
}

TEST_F(ContestStatistics, BandChartOfATwentyMetreLog)
{
    const C_QsoList qsos = {statQso("K1A", "20m", "CW", utcAt(6, 1, 10)), statQso("K1B", "20m", "CW", utcAt(6, 1, 11)),
                            statQso("K1C", "20m", "SSB", utcAt(6, 1, 12)),
                            statQso("K1D", "20m", "FT8", utcAt(6, 1, 12)),
                            statQso("K1E", "20m", "AM", utcAt(6, 1, 12))};  // charted in no group
    const ContestChartList points = contestBandChart(qsos);
    // RTTY, Data and Phone have a point on each of the 15 bands, even with a count of 0. CW has
    // one only where there are CW QSOs, here on 20 m: 15 * 3 + 1 = 46.
    ASSERT_EQ(points.size(), 15 * 3 + 1);
    QStringList order;
    for (const ContestCharts &p : points) {
        if (!order.contains(p.band))
            order.append(p.band);
        if (p.band != QLatin1String("20m")) {
            EXPECT_NE(p.mode, QStringLiteral("CW")) << p.band.toStdString();
            EXPECT_EQ(p.count, 0) << p.band.toStdString();
        }
    }
    // The bands come out in the fixed chart order, including those without QSOs.
    EXPECT_EQ(order, contestChartBands());
    ContestChartList twenty;
    for (const ContestCharts &p : points)
        if (p.band == QLatin1String("20m"))
            twenty.append(p);
    ASSERT_EQ(twenty.size(), 4);
    // FT8 counts as Data and SSB as Phone. AM belongs to no group, so the four counts add up to 4
    // although the log has five QSOs.
    const std::pair<const char *, qint64> expected[] = {{"CW", 2}, {"RTTY", 0}, {"Data", 1}, {"Phone", 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(twenty[i].mode, QLatin1String(expected[i].first));
        EXPECT_EQ(twenty[i].count, expected[i].second);
    }
    // Without CW on 20 m there is no CW point at all.
    EXPECT_EQ(contestBandChart({statQso("K1C", "20m", "SSB", utcAt(6, 1, 12))}).size(), 45);
}

TEST_F(ContestStatistics, OperatorAndStationChartsSortNaturallyAndLeaveEmptyNamesOut)
{
    // OP2 has one QSO on 20 m and one on 40 m; the chart groups by name and mode only, so the
    // bands are merged.
    const C_QsoList qsos = {
        statQso("K1A", "20m", "SSB", utcAt(6, 1, 10), "OP10", "stn10"),
        statQso("K1B", "20m", "CW", utcAt(6, 1, 10), "OP2", "stn2"),
        statQso("K1C", "40m", "SSB", utcAt(6, 1, 10), "OP2", "stn2"),
        statQso("K1D", "40m", "CW", utcAt(6, 1, 10), "", ""),
    };
    const ContestChartList ops = contestOpChart(qsos);
    QStringList opPoints, stationPoints;
    for (const ContestCharts &p : ops)
        opPoints.append(QStringLiteral("%1 %2 %3").arg(p.op, p.mode).arg(p.count));
    for (const ContestCharts &p : contestStationChart(qsos))
        stationPoints.append(QStringLiteral("%1 %2 %3").arg(p.station, p.mode).arg(p.count));
    // Natural order puts OP2 before OP10, where a plain text sort would do the opposite. Groups
    // without QSOs are left out here, unlike in the band chart, so OP10 has a Phone point only.
    EXPECT_EQ(opPoints, QStringList({"OP2 CW 1", "OP2 Phone 1", "OP10 Phone 1"}));
    EXPECT_EQ(stationPoints, QStringList({"stn2 CW 1", "stn2 Phone 1", "stn10 Phone 1"}));
}

TEST_F(ContestStatistics, DayChartKeepsEmptyDaysAsZerosAndTotalsFlat)
{
    // 23:59 on the first and 00:01 on the third lie close to midnight, so a shift by a time zone
    // would move them to other days.
    const C_QsoList qsos = {statQso("K1A", "20m", "CW", utcAt(6, 1, 10)), statQso("K1B", "20m", "SSB", utcAt(6, 1, 23, 59)),
                            statQso("K1C", "20m", "CW", utcAt(6, 3, 0, 1))};
    const ContestTimeChart chart = contestDayChart(qsos);
    // Three days with four groups each. The second day has no QSO and still gets its points, or
    // the curve would jump from the first day to the third.
    ASSERT_EQ(chart.points.size(), 12);
    ASSERT_EQ(chart.totals.size(), 12);
    const qint64 perDay[3][4] = {{1, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    // Running sums per group: CW is 1 after the first day, stays 1 on the empty one and reaches 2
    // on the third.
    const qint64 running[3][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}};
    for (int d = 0; d < 3; ++d) {
        for (int g = 0; g < 4; ++g) {
            // Points are ordered by day and then by group, so group g of day d is at d * 4 + g.
            const ContestCharts &p = chart.points[d * 4 + g];
            EXPECT_EQ(p.date.toUTC().date(), QDate(2024, 6, 1 + d));
            EXPECT_EQ(p.mode, QStringList({"CW", "RTTY", "Data", "Phone"})[g]);
            EXPECT_EQ(p.count, perDay[d][g]) << d << " " << g;
            EXPECT_EQ(chart.totals[d * 4 + g].count, running[d][g]) << d << " " << g;
        }
    }
}

TEST_F(ContestStatistics, HourChartShowsAtMostTheLastFortyEightHours)
{
    // Counted from the hour of this QSO, the newest one falls in hour 59. The last 48 hours are
    // therefore hours 12 to 59, and hour 0 drops out.
    const QDateTime start = utcAt(6, 1, 0, 30);
    const C_QsoList qsos = {
        statQso("K1A", "20m", "CW", start),                      // hour 0: older than 48 hours
        statQso("K1B", "20m", "SSB", start.addSecs(20 * 3600)),  // hour 20: the first charted
        statQso("K1C", "20m", "CW", start.addSecs(22 * 3600)),   // hour 21 stays empty
        statQso("K1D", "20m", "CW", start.addSecs(59 * 3600)),   // the newest
    };
    const ContestTimeChart chart = contestHourChart(qsos);
    // Hours 12 to 19 and the CW, RTTY and Data points of hour 20 are leading zeros.
    ASSERT_EQ(chart.points.size(), (59 - 20 + 1) * 4 - 3);
    EXPECT_EQ(chart.points.first().mode, QStringLiteral("Phone"));
    EXPECT_EQ(chart.points.first().count, 1);
    // minuteAt0 moves the time to the start of its hour, so 20:30 becomes 20:00 and points of the
    // same hour compare equal.
    EXPECT_EQ(minuteAt0(chart.points.first().date).toUTC(), utcAt(6, 1, 20));
    // Hour 21 is a gap that stays.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(chart.points[i].count, 0);
        EXPECT_EQ(minuteAt0(chart.points[i].date).toUTC(), utcAt(6, 1, 21));
    }
    EXPECT_EQ(minuteAt0(chart.points.last().date).toUTC(), utcAt(6, 3, 11));
    // The loop overwrites the values on purpose of the last point: totals run upwards, so what
    // remains is the final sum of each group.
    qint64 cw = 0, phone = 0;
    for (const ContestCharts &p : chart.totals) {
        if (p.mode == QLatin1String("CW"))
            cw = p.count;
        if (p.mode == QLatin1String("Phone"))
            phone = p.count;
    }
    // Only the two CW QSOs inside the window count. The one from hour 0 is missing from the
    // running sum as well as from the points.
    EXPECT_EQ(cw, 2);
    EXPECT_EQ(phone, 1);
    // The counterpart of minuteAt0 goes to the last second of the hour, here 00:59:59.
    EXPECT_EQ(minuteAt59(start), utcAt(6, 1, 0, 59).addSecs(59));
}

TEST_F(ContestStatistics, AnEmptyLogGivesTheEmptyCharts)
{
    const ContestChartList bands = contestBandChart({});
    // The band chart keeps its 15 * 3 zero points without any QSO. The other charts take their
    // names or times from the log and have nothing to show.
    EXPECT_EQ(bands.size(), 45);
    EXPECT_TRUE(std::all_of(bands.cbegin(), bands.cend(), [](const ContestCharts &p) { return p.count == 0; }));
    EXPECT_TRUE(contestOpChart({}).isEmpty());
    EXPECT_TRUE(contestStationChart({}).isEmpty());
    EXPECT_TRUE(contestDayChart({}).points.isEmpty());
    EXPECT_TRUE(contestDayChart({}).totals.isEmpty());
    EXPECT_TRUE(contestHourChart({}).points.isEmpty());
    EXPECT_TRUE(contestHourChart({}).totals.isEmpty());
    // A QSO without a time is no first or last day.
    EXPECT_TRUE(contestDayChart({statQso("K1A", "20m", "CW", QDateTime())}).points.isEmpty());
}

TEST_F(ContestStatistics, MultiplierCellsAndSorting)
{
    BandData row;
    row.entry = QStringLiteral("0");
    row.setValue("m20", 3);
    row.setValue("m40", 0);
    row.setValue("m80", 1);
    // The entry column shows its text as it is, even "0". In band columns any count above zero
    // gives one X, while zero, a band never set and an unknown id all stay blank.
    const std::pair<const char *, const char *> cells[] = {
        {"entry", "0"}, {"m20", "X"}, {"m80", "X"}, {"m40", ""}, {"m15", ""}, {"nokey", ""}};
    for (const auto &[id, text] : cells)
        EXPECT_EQ(multiCellText(row, QLatin1String(id)), QLatin1String(text)) << id;

    // The rows start in an order that matches neither sort, so a sort that did nothing would be
    // noticed.
    MultiRows rows;
    for (const auto &[entry, m20] : {std::pair{"K", 2}, std::pair{"DL", 5}, std::pair{"F", 1}}) {
        BandData r;
        r.entry = QLatin1String(entry);
        r.setValue("m20", m20);
        rows.append(r);
    }
    const auto entries = [](const MultiRows &rs) {
        QStringList out;
        for (const BandData &r : rs)
            out.append(r.entry);
        return out;
    };
    EXPECT_EQ(entries(sortedMultiRows(rows, "entry", true)), QStringList({"DL", "F", "K"}));
    // Sorted by the number behind the cell, 5, 2, 1, although all three cells would show the same
    // X.
    EXPECT_EQ(entries(sortedMultiRows(rows, "m20", false)), QStringList({"DL", "K", "F"}));
    // Without a column the rows keep the order they came in.
    EXPECT_EQ(entries(sortedMultiRows(rows, QString(), true)), QStringList({"K", "DL", "F"}));
    EXPECT_EQ(multiWindowAutosaveName("ABC", 2), QStringLiteral("ABC_M2"));
}

TEST_F(ContestStatistics, DupeCheckResetSetsModeOneWhateverWasChosen)
{
    auto &defaults = tvk::platform::UserDefaults::standard();
    // Starts from a mode other than 1, so the check below proves that the reset wrote the value.
    defaults.setInteger("C_DupeCheckMode", 2);
    const QDateTime now = utcAt(6, 1, 12);
    resetDupeCheck(defaults, now);
    EXPECT_EQ(defaults.integerForKey("C_DupeCheckMode"), 1);
    // The moment of the reset is stored as seconds since 1970 in a double.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("C_DupeResetDate"), double(now.toSecsSinceEpoch()));
    // The standard defaults are shared, so both keys are removed again to keep them out of later
    // tests.
    defaults.removeObject("C_DupeCheckMode");
    defaults.removeObject("C_DupeResetDate");
}

TEST_F(ContestStatistics, CallCheckListsHoldEachCallOnceByArea)
{
    auto at = [](const QString &call, const QString &band, qint64 area) {
        C_QsoClass q = statQso(call, band, "CW", utcAt(6, 1, 10));
        q.callArea = area;
        return q;
    };
    // Includes a call logged twice, one on another band, and areas -1 and 10, which lie just
    // outside the lists for 0 to 9.
    const C_QsoList qsos = {at("W1XYZ", "20m", 1), at("K1ABC", "20m", 1), at("K1ABC", "20m", 1),
                            at("JA0AA", "20m", 0), at("K9Z", "40m", 9),   at("XX/NOAREA", "20m", -1),
                            at("Q10", "20m", 10)};
    const QList<QStringList> lists = callCheckLists(qsos, "20m");
    // There is a list for each area from 0 to 9 even if it is empty, so the area can be used
    // directly as the index.
    ASSERT_EQ(lists.size(), 10);
    EXPECT_EQ(lists[0], QStringList({"JA0AA"}));
    // Sorted by call and not by time, since W1XYZ was logged first; K1ABC appears once despite its
    // two QSOs.
    EXPECT_EQ(lists[1], QStringList({"K1ABC", "W1XYZ"}));
    EXPECT_TRUE(lists[9].isEmpty());  // the 40 m call
    int all = 0;
    for (const QStringList &l : lists)
        all += int(l.size());
    // The sum of 3 covers JA0AA, K1ABC and W1XYZ. It shows that the calls with areas -1 and 10 are
    // in no list at all, not merely absent from the ones checked above.
    EXPECT_EQ(all, 3);
    EXPECT_EQ(callCheckLists(qsos, "40m")[9], QStringList({"K9Z"}));
}

TEST_F(ContestStatistics, GridMapDataReadsTheBandWithTheBandBound)
{
    // Declared before the log model, so the file is destroyed after the model that uses it.
    tvk::test::TempContestLog file;
    C_LogModel log(file.path);
    int minute = 0;
    for (const auto &[locator, band] : {std::pair{"JO62QM", "2m"}, std::pair{"JO62", "2m"}, std::pair{"JO6", "2m"},
                                        std::pair{"JO62QM12", "2m"}, std::pair{"IO91", "70cm"}}) {
        C_QsoClass q = tvk::test::contestQso("G4ABC", QLatin1String(band), "SSB", minute++);
        q.locator = QLatin1String(locator);
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
    }
    const std::optional<GridMapData> data = gridMapData(log, "2m", "JO62QM");
    // An empty optional would mean no result at all, which is different from a result with no
    // squares.
    ASSERT_TRUE(data);
    QStringList squares = data->squares, paths = data->paths;
    // Sorted before comparing, so the test does not depend on the order in which the log returns
    // its rows.
    squares.sort();
    paths.sort();
    EXPECT_EQ(squares, QStringList({"JO62"}));
    // The paths keep the four- and six-character locators. JO6 and JO62QM12 do not appear, and
    // IO91 was worked on another band.
    EXPECT_EQ(paths, QStringList({"JO62", "JO62QM"}));
    EXPECT_EQ(data->myLocator, QStringLiteral("JO62QM"));
    // As a bound value this whole text is the band name, and no QSO has such a band. Put into the
    // statement as text, its quotes would end the name early and the condition would hold for
    // every row.
    const std::optional<GridMapData> odd = gridMapData(log, "2m' OR '1'='1", "");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->squares.isEmpty());
}

// ---------------------------------------------------------------- statistics windows

class ContestStatsWindowCounts : public ::testing::Test {
protected:
    void add(const QString &call, const QString &band, const QString &mode, const QString &dxcc, const QString &cnt,
             bool dupe = false)
    {
        // Each call takes the next minute, so the QSOs of a test have distinct, rising times.
        C_QsoClass q = tvk::test::contestQso(call, band, mode, minute++);
        q.dxcc = dxcc;
        q.cnt = cnt;
        // The dupe mark is set by the test and not worked out from the QSOs already in the log.
        q.dupe = dupe;
        // An ASSERT in a helper leaves only the helper, so a test goes on after a failed save
        // although the failure is reported.
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
    }
    tvk::test::TempContestLog file;
    // Needs file.path, so it must stay declared after file; members are initialised in the order
    // of their declaration.
    C_LogModel log{file.path};
    int minute = 0;
};

TEST_F(ContestStatsWindowCounts, ContinentSharesPerGroup)
{
    // CW: 3 from Europe, 1 from North America; one PSK31 (Data) and one FM (Phone).
    add("DL1A", "20m", "CW", "DL", "Eu");
    add("DL1B", "40m", "CW", "DL", "Eu");
    add("F1A", "20m", "CW", "F", "Eu");
    add("K1A", "20m", "CW", "K", "NA");
    add("K1B", "20m", "PSK31", "K", "NA");
    add("K1C", "2m", "FM", "K", "NA");
    const std::optional<StatWindowTabs> tabs = countContinents(log);
    ASSERT_TRUE(tabs);
    for (const StatWindowTab &tab : *tabs)
        ASSERT_EQ(tab.rows.size(), 7);
    // Tab 0 counts all QSOs, tab 1 CW, tab 3 data and tab 4 phone.
    const StatWindowTab &cw = (*tabs)[1];
    EXPECT_EQ(cw.qsos, 4);
    EXPECT_EQ(cw.rows[1].entry, QStringLiteral("NA:"));
    // In this window the m4 column holds the share of the tab's QSOs and not a band count: 1 of 4
    // is 25.0%. The C locale fixes the decimal point.
    EXPECT_EQ(continentCellText(cw.rows[1], "m4", cw.qsos, QLocale::c()), QStringLiteral("25.0%"));
    EXPECT_EQ(continentCellText(cw.rows[0], "m20", cw.qsos), QStringLiteral("2"));
    EXPECT_EQ(continentCellText(cw.rows[0], "all", cw.qsos), QStringLiteral("3"));
    EXPECT_EQ(continentCellText(cw.rows[2], "all", cw.qsos), QString());  // zero shows nothing
    EXPECT_EQ((*tabs)[0].qsos, 6);
    EXPECT_EQ((*tabs)[3].rows[1].value("m20"), 1);  // PSK31 is data
    EXPECT_EQ((*tabs)[4].rows[1].value("m2"), 1);   // FM is phone
    EXPECT_EQ((*tabs)[2].qsos, 0);
    // With no QSOs in the tab there is nothing to divide by, so the share stays blank.
    EXPECT_EQ(continentCellText((*tabs)[2].rows[0], "m4", (*tabs)[2].qsos), QString());
}

TEST_F(ContestStatsWindowCounts, CountriesCountStationsPerEntity)
{
    add("K1A", "20m", "CW", "K", "NA");
    add("K1A", "40m", "CW", "K", "NA");
    add("W1B", "20m", "SSB", "K", "NA");
    add("DL1A", "20m", "CW", "DL", "Eu");
    const std::optional<StatWindowTabs> tabs = countCountries(log);
    ASSERT_TRUE(tabs);
    const MultiRows &all = (*tabs)[0].rows;
    ASSERT_EQ(all.size(), 2);
    // Entities are sorted by name, not by first QSO, and only those found in the log have a row.
    EXPECT_EQ(all[0].entry, QStringLiteral("DL:"));
    EXPECT_EQ(all[1].entry, QStringLiteral("K:"));
    EXPECT_EQ(all[1].value("all"), 3);
    EXPECT_EQ(all[1].value("m20"), 2);
    // aux1 counts different calls, while "all" counts QSOs: entity K has 3 QSOs from the 2
    // stations K1A and W1B.
    EXPECT_EQ(all[1].value("aux1"), 2);  // K1A twice is one station
    const MultiRows &cw = (*tabs)[1].rows;
    ASSERT_EQ(cw.size(), 2);
    // In the CW tab W1B drops out because its QSO was SSB, which leaves K1A alone, worked on two
    // bands.
    EXPECT_EQ(cw[1].value("aux1"), 1);
    EXPECT_TRUE((*tabs)[2].rows.isEmpty());
    EXPECT_EQ(countryCellText(cw[1], "m80"), QString());
}

TEST_F(ContestStatsWindowCounts, CallsBitsSlotsBandsAndHistograms)
{
    add("K1A", "20m", "CW", "K", "NA");
    add("K1A", "20m", "RTTY", "K", "NA");
    add("W1B", "40m", "CW", "K", "NA");
    add("W1B", "40m", "CW", "K", "NA", true);
    add("DL1A", "20m", "SSB", "DL", "Eu");
    struct Case {
        // When set, RTTY has a letter of its own and K1A shows "CR" on 20 m; otherwise RTTY counts
        // as data and shows "CD".
        bool rttyExtra;
        const char *k1a20;
    };
    for (const Case &c : {Case{true, "CR"}, Case{false, "CD"}}) {
        const std::optional<CallsWindowCounts> counts = countCalls(log, QString(), c.rttyExtra);
        ASSERT_TRUE(counts);
        ASSERT_EQ(counts->calls.size(), 3);
        const BandData &k1a = counts->calls[0];
        EXPECT_EQ(k1a.entry, QStringLiteral("K1A:"));
        EXPECT_EQ(callsCellText(k1a, "m20"), QLatin1String(c.k1a20));
        // A slot is one mode class on one band. CW and RTTY on 20 m make two with either setting,
        // because RTTY is a class apart from CW both times.
        EXPECT_EQ(k1a.value("cm6"), 2);
        EXPECT_EQ(k1a.value("cm3"), 1);
        const BandData &w1b = counts->calls[1];
        EXPECT_EQ(w1b.value("cm6"), 1);  // two CW QSOs on 40 m: one slot
        EXPECT_EQ(callsCellText(w1b, "aux1"), QStringLiteral("1"));
        EXPECT_EQ(callsCellText(w1b, "m20"), QString());
    }
    const std::optional<CallsWindowCounts> k = countCalls(log, QStringLiteral("K"), false);
    ASSERT_TRUE(k);
    // The country leaves out DL1A. The total still includes the dupe, which is also counted on its
    // own.
    EXPECT_EQ(k->total, 4);
    EXPECT_EQ(k->dupes, 1);
    EXPECT_EQ(k->differentCalls, 2);
    // Each row stands for a number of slots: W1B has one and K1A two. Both worked a single band,
    // so there is only one band row, with 2 stations in it.
    ASSERT_EQ(k->slotRows.size(), 2);
    EXPECT_EQ(k->slotRows[0].entry, QStringLiteral("1:"));
    EXPECT_EQ(k->slotRows[1].entry, QStringLiteral("2:"));
    ASSERT_EQ(k->bandRows.size(), 1);
    EXPECT_EQ(k->bandRows[0].value("all"), 2);
    // The bits 1, 2, 4 and 8 give C, R, D and P, in that order.
    EXPECT_EQ(callBitsText(1 | 2 | 4 | 8), QStringLiteral("CRDP"));
}

TEST_F(ContestStatsWindowCounts, CallsLabelsAndStationsBeyondThirtyNineSlots)
{
    // 120 QSOs with 58 stations, 4 dupes: (120 - 4) / 58 slots per station.
    for (int i = 0; i < 120; ++i)
        add(QStringLiteral("K%1A").arg(i % 58), "20m", "CW", "K", "NA", i >= 116);
    const std::optional<CallsWindowCounts> counts = countCalls(log, QString(), false);
    ASSERT_TRUE(counts);
    // Dupes are taken off before dividing: (120 - 4) / 58 is 2.00. The calls repeat every 58 QSOs,
    // so the last four are third contacts with K0A to K3A and are the ones marked as dupes.
    const QStringList labels = callsWindowLabels(*counts, QLocale::c());
    EXPECT_EQ(labels, QStringList({"Total QSOs: 120", "Dupe QSOs: 4", "Different calls: 58", "Slots/stn: 2.00",
                                   "Bands/stn: 1.00"}));

    // One station on ten bands in four classes: 40 slots, in no slots row.
    tvk::test::TempContestLog other;
    C_LogModel big(other.path);
    int m = 0;
    for (const QString &band : statWindowBands().mid(0, 10))
        for (const char *mode : {"CW", "RTTY", "PSK", "SSB"}) {
            C_QsoClass q = tvk::test::contestQso("OH1X", band, QLatin1String(mode), m++);
            ASSERT_TRUE(big.saveNewQSOtoLog(q));
        }
    // RTTY has to be a class of its own here. Counted as data it would share its slots with PSK,
    // leaving 30 instead of 40.
    const std::optional<CallsWindowCounts> many = countCalls(big, QString(), true);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->calls[0].value("cm6"), 40);
    // The slot rows end at 39, so this station is in none of them, though the calls list still
    // shows its 40 slots and the band rows still count it.
    EXPECT_TRUE(many->slotRows.isEmpty());
    ASSERT_EQ(many->bandRows.size(), 1);
    EXPECT_EQ(many->bandRows[0].entry, QStringLiteral("10:"));
}

TEST_F(ContestStatsWindowCounts, AnEmptyLogShowsDashesAndNoRows)
{
    const auto continents = countContinents(log);
    ASSERT_TRUE(continents);
    for (const StatWindowTab &tab : *continents) {
        // The continent rows stay with an empty log, whereas the countries window below has no
        // rows at all.
        ASSERT_EQ(tab.rows.size(), 7);
        EXPECT_EQ(continentCellText(tab.rows[0], "m4", tab.qsos), QString());
        EXPECT_EQ(continentCellText(tab.rows[0], "all", tab.qsos), QString());
    }
    const auto countries = countCountries(log);
    ASSERT_TRUE(countries);
    for (const StatWindowTab &tab : *countries)
        EXPECT_TRUE(tab.rows.isEmpty());
    const auto calls = countCalls(log, QString(), false);
    ASSERT_TRUE(calls);
    EXPECT_TRUE(calls->calls.isEmpty());
    const QStringList labels = callsWindowLabels(*calls, QLocale::c());
    // Without any call there is nothing to divide by, so a dash takes the place of the average.
    EXPECT_EQ(labels[3], QStringLiteral("Slots/stn: –"));
    EXPECT_EQ(labels[4], QStringLiteral("Bands/stn: –"));
    // A country with quotes is a bound value: no rows, no failure.
    const auto odd = countCalls(log, QStringLiteral("K' OR '1'='1"), false);
    ASSERT_TRUE(odd);
    // The query ran and found nothing: the optional holds a value and its total is 0.
    EXPECT_EQ(odd->total, 0);
}

} // namespace
