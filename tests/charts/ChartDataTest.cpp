// Chart hand-over and models, and the logbook's own chart counts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFontMetricsF>
#include <QtCharts/QCategoryAxis>
#include <QGraphicsSimpleTextItem>
#include <QSet>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include "charts/ChartModels.h"
#include "charts/ChartsClass.h"
#include "charts/LogbookChartCounts.h"
#include "charts/ui/ChartViews.h"

using namespace tvk;
using namespace tvk::charts;

namespace {
// A source is an origin together with a window name. Rows reach a model only when both were given
// the same source, so a test builds the model and posts the rows with one of these constants.
const ChartSource kLogBand{ChartOrigin::Logbook, QStringLiteral("Win-Charts_1")};
const ChartSource kLogYearMode{ChartOrigin::Logbook, QStringLiteral("Win-Charts_6")};
const ChartSource kContestStation{ChartOrigin::Contest, QStringLiteral("Win-Charts_5")};

// The date stays unset; the hourly test fills it in afterwards. In the charts per year the station
// field carries the year.
contest::ContestCharts chartRowOf(const char *band, const char *mode, qint64 count, const char *station = "")
{
    contest::ContestCharts r;
    r.band = QLatin1String(band);
    r.mode = QLatin1String(mode);
    r.station = QLatin1String(station);
    r.count = count;
    return r;
}

// Posting only queues the update, so a test has to run the event loop before it looks at a model.
// The second pass gives a turn to events posted while the first one ran.
void deliverChartUpdates()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList fieldList(const DatasetList &list, QString Dataset::*field)
{
    QStringList out;
    for (const Dataset &d : list)
        out << d.*field;
    return out;
}

QList<qint64> countList(const DatasetList &list)
{
    QList<qint64> out;
    for (const Dataset &d : list)
        out << d.count;
    return out;
}

logbook::QsoClass chartQso(const char *date, const char *band, const char *mode)
{
    logbook::QsoClass q;
    q.sqlDateTime = QLatin1String(date);
    q.band = QLatin1String(band);
    q.mode = QLatin1String(mode);
    return q;
}
} // namespace

TEST(ChartModels, NewModelsHoldTheirPlaceholders)
{
    struct Case {
        std::unique_ptr<ChartModel> model;
        QStringList bands;
    };
    // The cases are pushed one by one because the elements of an initializer list are const and
    // would have to be copied, which a unique_ptr does not allow.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<BandsChartsQpB>(kLogBand), {"80m", "40m"}});
    cases.push_back({std::make_unique<BandsChartsQpOp>(kLogBand), {"80m", "40m", "20m"}});
    cases.push_back({std::make_unique<BandsChartsQpStn>(kLogBand), {"80m", "40m", "20m"}});
    cases.push_back({std::make_unique<BandsChartsQpDay>(kLogBand), {"80m", "40m"}});
    cases.push_back({std::make_unique<BandsChartsQpHourSum>(kLogBand), {"80m", "40m"}});
    cases.push_back({std::make_unique<BandsChartsQpYearByBand>(kLogBand), {"160m"}});
    for (const Case &c : cases) {
        EXPECT_EQ(fieldList(c.model->data(), &Dataset::band), c.bands);
        for (const Dataset &d : c.model->data()) {
            EXPECT_EQ(d.mode, "CW");
            EXPECT_EQ(d.op, "NOCALL");
            EXPECT_EQ(d.station, "1");
            EXPECT_EQ(d.count, 0);
        }
    }
    // The two sums start as placeholders as well, with two modes and two bands. The first posting
    // replaces them by four mode classes and twelve bands, as the next test shows.
    BandsChartsQpB qpb(kLogBand);
    EXPECT_EQ(fieldList(qpb.data_mode(), &Dataset::mode), QStringList({"CW", "Phone"}));
    EXPECT_EQ(fieldList(qpb.data_band(), &Dataset::band), QStringList({"80m", "40m"}));
}

TEST(ChartModels, PerBandSumsOnlyClassNamesAndTwelveBands)
{
    BandsChartsQpB model(kLogBand);
    ChartsClass::newDataQpBWithNewData({chartRowOf("20m", "CW", 3), chartRowOf("40m", "SSB", 5),
                                        chartRowOf("20m", "CW", 2), chartRowOf("70cm", "Phone", 4),
                                        chartRowOf("40m", "cw", 7)},
                                       kLogBand);
    // Updates wait for the main queue.
    EXPECT_EQ(model.data().size(), 2);
    deliverChartUpdates();
    // Row order kept, equal rows stay separate points.
    EXPECT_EQ(fieldList(model.data(), &Dataset::band), QStringList({"20m", "40m", "20m", "70cm", "40m"}));
    EXPECT_EQ(fieldList(model.data_mode(), &Dataset::mode), QStringList({"CW", "RTTY", "Data", "Phone"}));
    // CW is 3 + 2 = 5 from the two 20m rows, Phone is the 4 of 70cm. The "SSB" and "cw" rows add
    // nothing, as only the exact class names are summed.
    EXPECT_EQ(countList(model.data_mode()), QList<qint64>({5, 0, 0, 4}));
    // The size is asserted first because at() below must stay in range. Position 5 is 20m,
    // position 3 is 40m with 5 + 7 = 12; the 4 QSOs on 70cm are in no band sum.
    ASSERT_EQ(model.data_band().size(), 12);
    EXPECT_EQ(model.data_band().at(5).band, "20m");
    EXPECT_EQ(model.data_band().at(5).count, 5);
    EXPECT_EQ(model.data_band().at(3).count, 12);  // SSB and "cw" still count for the band

    // An empty posting removes the rows but not the entries of the sums: four classes and twelve
    // bands stay, each with 0, so a pie still has its sectors.
    ChartsClass::newDataQpBWithNewData({}, kLogBand);
    deliverChartUpdates();
    EXPECT_TRUE(model.data().isEmpty());
    EXPECT_EQ(countList(model.data_mode()), QList<qint64>(4, 0));
    EXPECT_EQ(countList(model.data_band()), QList<qint64>(12, 0));
}

TEST(ChartModels, PostingsReachOnlyModelsOfTheirSourceAndKind)
{
    // The two bystanders each differ from the posting in one respect: this model has the same kind
    // but another source, contestOps the same source but another kind. If one of these were
    // ignored, a bystander would lose its three placeholders.
    BandsChartsQpStn logbookYearByMode(kLogYearMode);
    BandsChartsQpStn contestStations(kContestStation);
    BandsChartsQpOp contestOps(kContestStation);
    ChartsClass::newDataQpStnWithNewData({chartRowOf("", "CW", 9, "2023"), chartRowOf("", "Data", 1, "2023")},
                                         kContestStation);
    deliverChartUpdates();
    EXPECT_EQ(fieldList(contestStations.data(), &Dataset::station), QStringList({"2023", "2023"}));
    EXPECT_EQ(logbookYearByMode.data().size(), 3);  // still its placeholders
    EXPECT_EQ(contestOps.data().size(), 3);
    // A later, shorter posting leaves nothing of the earlier one.
    ChartsClass::newDataQpStnWithNewData({chartRowOf("", "Phone", 2, "DL1ABC")}, kContestStation);
    deliverChartUpdates();
    EXPECT_EQ(fieldList(contestStations.data(), &Dataset::station), QStringList({"DL1ABC"}));
}

TEST(ChartModels, ModelGoneBeforeItsUpdateRunsIsSafe)
{
    auto model = std::make_unique<BandsChartsQpDay>(kLogBand);
    ChartsClass::newDataQpDayWithNewData({chartRowOf("20m", "CW", 1)}, kLogBand);
    // The model has to go after the posting and before the loop runs, since only then is an update
    // pending for an object that is gone. The test passes when the process gets through the next
    // call.
    model.reset();
    deliverChartUpdates();
    SUCCEED();
}

TEST(LogbookChartCounts, YearsBandsAndModeClasses)
{
    // 2022 is a gap between the years, FT8 belongs to Data and SSB to Phone, AM and JT65 to no
    // class. 70cm and 13cm check that bands outside the twelve of the pie are counted too.
    const logbook::QsoList qsos = {
        chartQso("2021-03-01 10:00:00", "20m", "CW"),   chartQso("2021-05-01 10:00:00", "20m", "FT8"),
        chartQso("2021-06-01 10:00:00", "40m", "AM"),   chartQso("2023-01-01 10:00:00", "40m", "SSB"),
        chartQso("2023-02-01 10:00:00", "70cm", "JT65"), chartQso("2023-02-02 10:00:00", "13cm", "RTTY"),
    };
    const contest::ContestChartList band = makeBandStatsRows(qsos);
    // 15 bands × RTTY/Data/Phone, plus CW only for 20m.
    ASSERT_EQ(band.size(), 15 * 3 + 1);
    // 160m has no CW QSO and therefore no CW row, so its first row is RTTY. The other three
    // classes have a row for each band, with 0 where nothing was worked.
    EXPECT_EQ(band.at(0).band, "160m");
    EXPECT_EQ(band.at(0).mode, "RTTY");
    qint64 total = 0;
    for (const auto &r : band) {
        total += r.count;
        if (r.band == "20m" && r.mode == "CW") {
            EXPECT_EQ(r.count, 1);
        }
    }
    EXPECT_EQ(total, 4);  // AM and JT65 count in no class

    const contest::ContestChartList byBand = makeYearByBandStatsRows(qsos);
    // The range runs from the first to the last year and includes 2022, which has no QSO. The
    // station field carries the year, and the fifteen bands of a year are adjacent, so row 15
    // opens the second year.
    ASSERT_EQ(byBand.size(), 3 * 15);
    EXPECT_EQ(byBand.at(0).station, "2021");
    EXPECT_EQ(byBand.at(15).station, "2022");
    qint64 in2022 = 0, allBands = 0;
    for (const auto &r : byBand) {
        if (r.station == "2022")
            in2022 += r.count;
        allBands += r.count;
    }
    EXPECT_EQ(in2022, 0);
    EXPECT_EQ(allBands, 6);  // other modes count here

    // By mode there are no filler rows: a class without QSOs in a year is missing, and so is 2022
    // as a whole. The AM QSO of 2021 and the JT65 QSO of 2023 are dropped, which leaves four rows.
    const contest::ContestChartList byMode = makeYearByModeStatsRows(qsos);
    QStringList got;
    for (const auto &r : byMode)
        got << r.station + ":" + r.mode + "=" + QString::number(r.count);
    EXPECT_EQ(got, QStringList({"2021:CW=1", "2021:Data=1", "2023:RTTY=1", "2023:Phone=1"}));
}

TEST(LogbookChartCounts, PhoneQsosStoredAsTheirSidebandArePhoneAndAmIsNot)
{
    const logbook::QsoList qsos = {
        chartQso("2024-01-01 10:00:00", "10m", "USB"), chartQso("2024-01-01 11:00:00", "10m", "LSB"),
        chartQso("2024-01-01 12:00:00", "10m", "AM"),  chartQso("2024-01-01 13:00:00", "10m", "SSB"),
        chartQso("2024-01-01 14:00:00", "10m", "ssb"), chartQso("2024-01-01 15:00:00", "10m", "JT65")};
    qint64 phone10 = 0;
    for (const auto &r : makeBandStatsRows(qsos))
        if (r.band == "10m" && r.mode == "Phone")
            phone10 = r.count;
    // USB, LSB and SSB give 3. The lower-case "ssb" is not taken, and AM and JT65 have no class.
    EXPECT_EQ(phone10, 3);
    QStringList byMode;
    for (const auto &r : makeYearByModeStatsRows(qsos))
        byMode << r.station + ":" + r.mode + "=" + QString::number(r.count);
    EXPECT_EQ(byMode, QStringList({"2024:Phone=3"}));
    // A contest log stores phone as "SSB": its classes stay the plain ones.
    EXPECT_EQ(modeClassOf(QStringLiteral("SSB")), "Phone");
    // The sidebands become Phone in the row builders of the logbook and not in modeClassOf. Adding
    // them here would change the classes of the contest charts as well.
    EXPECT_TRUE(modeClassOf(QStringLiteral("USB")).isEmpty());
}

TEST(LogbookChartCounts, EmptyLogbookGivesEmptyLists)
{
    // Without a QSO the band rows are still there: 15 bands by RTTY, Data and Phone, with no CW
    // row, make 45. The lists per year have no first and last year to span and come out empty.
    EXPECT_EQ(makeBandStatsRows({}).size(), 45);
    EXPECT_TRUE(makeYearByBandStatsRows({}).isEmpty());
    EXPECT_TRUE(makeYearByModeStatsRows({}).isEmpty());
    // Dates without a year give no year range either.
    EXPECT_TRUE(makeYearByBandStatsRows({chartQso("", "20m", "CW")}).isEmpty());
}

TEST(ChartWindows, ViewsShowPlaceholdersThenPostedCategories)
{
    // The factory hands over a bare pointer, and the unique_ptr deletes the window. The cast of
    // the root view below is unchecked: it relies on this factory building a ContentViewQpB, so
    // both have to change together.
    std::unique_ptr<ChartsHostWindowCtrl> w(PrefsWindowBridge::makeChartsWindowQpB(kLogBand));
    auto *view = static_cast<ContentViewQpB *>(w->rootView());
    EXPECT_EQ(view->block()->categories(), QStringList({"80m", "40m"}));
    ChartsClass::newDataQpBWithNewData({chartRowOf("20m", "CW", 2), chartRowOf("40m", "RTTY", 0)}, kLogBand);
    deliverChartUpdates();
    EXPECT_EQ(view->block()->categories(), QStringList({"20m", "40m"}));
    // Zero sums keep their sectors.
    auto *modes = qobject_cast<QPieSeries *>(view->modePie()->series().value(0));
    auto *bands = qobject_cast<QPieSeries *>(view->bandPie()->series().value(0));
    // value(0) gives null when a pie has no series, and qobject_cast gives null for another series
    // type, so this check covers both before the slices are read.
    ASSERT_TRUE(modes && bands);
    EXPECT_EQ(modes->count(), 4);
    EXPECT_EQ(bands->count(), 12);
    EXPECT_EQ(modes->slices().at(1)->label(), "0");

    std::unique_ptr<ChartsHostWindowCtrl> years(PrefsWindowBridge::makeChartsWindowQpYearByBand(kLogBand));
    EXPECT_EQ(years->rootView()->block()->colourValues(), QStringList({"160m"}));
    std::unique_ptr<ChartsHostWindowCtrl> day(PrefsWindowBridge::makeChartsWindowQpDay(kContestStation));
    auto *dayView = static_cast<ContentViewQpDay *>(day->rootView());
    ASSERT_NE(dayView->sumView(), nullptr);
    EXPECT_EQ(dayView->sumView()->model()->kind(), ChartKind::QpDaySum);
}

// The QSOs-per-band window of a contest worked from 160 m to 2 m, its first
// band without CW: the bar legend keeps the order CW, RTTY, Data, Phone;
// the band pie names all twelve bands, those without QSOs too, each in a
// colour of its own that stands out from the window. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures at 1100×720 and 1366×768.
TEST(ChartWindows, TheBandChartNamesEveryWorkedBandInOneOrder)
{
    std::unique_ptr<ChartsHostWindowCtrl> w(PrefsWindowBridge::makeChartsWindowQpB(kContestStation));
    auto *view = static_cast<ContentViewQpB *>(w->rootView());
    contest::ContestChartList rows;
    const char *const worked[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    for (const char *band : worked) {
        // 160m comes first and has no CW row, so RTTY is the first mode to arrive. A legend in
        // order of arrival would begin with it; the check below demands CW first.
        if (QByteArray(band) != "160m")
            rows << chartRowOf(band, "CW", 3);
        rows << chartRowOf(band, "RTTY", 1) << chartRowOf(band, "Data", 0) << chartRowOf(band, "Phone", 2);
    }
    ChartsClass::newDataQpBWithNewData(rows, kContestStation);
    deliverChartUpdates();
    EXPECT_EQ(view->block()->colourValues(), QStringList({"CW", "RTTY", "Data", "Phone"}));
    auto *bands = qobject_cast<QPieSeries *>(view->bandPie()->series().value(0));
    ASSERT_TRUE(bands);
    QStringList named;
    for (QLabel *l : view->findChild<ColourLegend *>("bandLegend")->labels())
        named << l->text();
    EXPECT_EQ(named, QStringList({"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"}));
    // rgb() leaves transparency out, so bands that differ in that alone would fall together and
    // make the set smaller than 12. Lightness runs from 0 to 255; the limit of 200 keeps sectors
    // from being pale.
    QSet<QRgb> colours;
    for (QPieSlice *slice : bands->slices()) {
        colours.insert(slice->color().rgb());
        EXPECT_LT(slice->color().lightness(), 200) << slice->label().toStdString();
    }
    EXPECT_EQ(colours.size(), 12);

    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    for (const QSize size : {QSize(1100, 720), QSize(1366, 768)}) {
        w->resize(size);
        w->show();
        // Running the event loop for a while lets the resized window lay out and paint before it
        // is grabbed. Both sizes are shown even when no folder is set; only the saving is left
        // out.
        QTest::qWait(300);
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QStringLiteral("chart-contest-band-%1x%2.png").arg(size.width()).arg(size.height())));
    }
}

// The count axis: whole-number ticks, a few of them, whatever the tallest bar
// (a chart of two QSOs once read 0 0 1 1 2 2).
TEST(ChartWindows, CountAxisHasFewWholeNumberTicks)
{
    // The interval is 1, 2 or 5 times a power of ten, and the top is the tallest count rounded up
    // to a full interval: 137 with steps of 50 gives 150, 11 with steps of 2 gives 12. A count of
    // 0 still gets a top of 1, so that the axis has a length.
    const struct {
        qint64 tallest, top, interval;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {6, 6, 2}, {7, 8, 2}, {11, 12, 2},
                 {137, 150, 50}, {1000, 1000, 200}, {123456, 150000, 50000}};
    ChartBlock block(ChartMark::Bar, ChartAxisField::Band, ChartColourField::Mode);
    for (const auto &c : cases) {
        Dataset d;
        d.band = QStringLiteral("20m");
        d.mode = QStringLiteral("CW");
        d.count = c.tallest;
        block.draw({d});
        auto *axis = qobject_cast<QValueAxis *>(block.chart()->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->max(), double(c.top)) << c.tallest;
        EXPECT_EQ(axis->tickInterval(), double(c.interval)) << c.tallest;
        // Qt places ticks by the interval only when they are dynamic; fixed ticks divide the range
        // evenly by a tick count, which can fall between whole numbers.
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
    }
}

// Per-day and per-hour bars stand on a time line: hours or days without
// QSOs keep their place (an off-time shows as a gap), in time order.
TEST(ChartWindows, TimeChartsKeepTheStepsWithoutQsos)
{
    const auto at = [](const char *when, const char *mode, qint64 count) {
        Dataset d;
        d.date = QDateTime::fromString(QLatin1String(when), Qt::ISODate);
        d.mode = QLatin1String(mode);
        d.count = count;
        return d;
    };
    ChartBlock hours(ChartMark::Bar, ChartAxisField::Hour, ChartColourField::Mode);
    // The rows come out of order, 14:00 first, with nothing at 12:00 and 13:00. The categories
    // must be sorted and run through each hour from earliest to latest, five from three rows.
    hours.draw({at("2026-11-28T14:00:00Z", "CW", 4), at("2026-11-28T10:00:00Z", "CW", 60),
                at("2026-11-28T11:00:00Z", "Phone", 55)});
    EXPECT_EQ(hours.categories(),
              QStringList({"11-28 10:00", "11-28 11:00", "11-28 12:00", "11-28 13:00", "11-28 14:00"}));
    ChartBlock days(ChartMark::Bar, ChartAxisField::Day, ChartColourField::Mode);
    days.draw({at("2026-11-28T00:00:00Z", "CW", 400), at("2026-11-30T00:00:00Z", "CW", 10)});
    EXPECT_EQ(days.categories(), QStringList({"2026-11-28", "2026-11-29", "2026-11-30"}));
    // Bands and other categories keep the order in which they come.
    ChartBlock bands(ChartMark::Bar, ChartAxisField::Band, ChartColourField::Mode);
    Dataset a, b;
    a.band = "40m", a.mode = "CW", b.band = "20m", b.mode = "CW";
    bands.draw({a, b});
    EXPECT_EQ(bands.categories(), QStringList({"40m", "20m"}));
}

// Sectors of count 0 keep their "0", laid over the pie where the sector lies.
TEST(ChartWindows, ZeroSectorsCarryTheirZero)
{
    std::unique_ptr<ChartsHostWindowCtrl> w(PrefsWindowBridge::makeChartsWindowQpB(kContestStation));
    auto *view = static_cast<ContentViewQpB *>(w->rootView());
    // CW and Phone leave RTTY and Data at 0, so the mode pie has two zero sectors; 20m and 40m
    // leave ten of the twelve bands at 0 in the band pie.
    ChartsClass::newDataQpBWithNewData({chartRowOf("20m", "CW", 5), chartRowOf("40m", "Phone", 3)}, kContestStation);
    deliverChartUpdates();
    w->resize(900, 700);
    w->show();
    QTest::qWait(100);
    for (QChart *pie : {view->modePie(), view->bandPie()}) {
        auto *series = qobject_cast<QPieSeries *>(pie->series().value(0));
        ASSERT_TRUE(series);
        int zeros = 0;
        for (QPieSlice *slice : series->slices())
            zeros += slice->value() == 0 ? 1 : 0;
        int shown = 0;
        // The zeros are text items directly under the chart item, picked out by type and text.
        // Items of this type are no QObjects, hence the dynamic_cast.
        for (QGraphicsItem *item : pie->childItems())
            if (auto *t = dynamic_cast<QGraphicsSimpleTextItem *>(item); t && t->isVisible() && t->text() == "0") {
                ++shown;
                EXPECT_TRUE(pie->plotArea().contains(t->mapToParent(t->boundingRect().center())));
            }
        EXPECT_EQ(shown, zeros);
        // Without this the comparison above would also hold for a pie with no zero sector and no
        // text at all.
        EXPECT_GT(zeros, 0);
    }
}

// At the first size of its window a chart names every coloured value: the
// twelve bands beside the band pie, and every band of the per-year bars;
// the lines of many hours and of many years are labelled readably.
TEST(ChartWindows, EveryColouredValueIsNamedAndTheTimeLinesReadAtTheFirstSize)
{
    // A label counts as named when it is visible, lies entirely inside the window and is at least
    // as wide as its text. One that is clipped or pushed out is missing from the list and fails
    // the comparison.
    const auto inside = [](QWidget *window, ColourLegend *legend, const QStringList &want) {
        QStringList named;
        for (QLabel *l : legend->labels()) {
            const QRect r(l->mapTo(window, QPoint(0, 0)), l->size());
            if (l->isVisible() && window->rect().contains(r) && l->width() >= l->fontMetrics().horizontalAdvance(l->text()))
                named << l->text();
        }
        EXPECT_EQ(named, want);
    };
    std::unique_ptr<ChartsHostWindowCtrl> band(PrefsWindowBridge::makeChartsWindowQpB(kContestStation));
    contest::ContestChartList rows;
    for (const char *b : {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm"})
        rows << chartRowOf(b, "CW", 3) << chartRowOf(b, "Phone", 2);
    ChartsClass::newDataQpBWithNewData(rows, kContestStation);

    const ChartSource years{ChartOrigin::Logbook, QStringLiteral("Win-Charts_8")};
    std::unique_ptr<ChartsHostWindowCtrl> byYear(PrefsWindowBridge::makeChartsWindowQpYearByBand(years));
    const QStringList bands{"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "4m", "2m",
                            "70cm", "23cm"};
    contest::ContestChartList perYear;
    for (int y = 2005; y < 2025; ++y)
        for (const QString &b : bands) {
            contest::ContestCharts r = chartRowOf(b.toLatin1().constData(), "", 5);
            r.station = QString::number(y);
            perYear << r;
        }
    ChartsClass::newDataQpYearByBandWithNewData(perYear, years);

    const ChartSource hourSource{ChartOrigin::Contest, QStringLiteral("Win-Charts_4")};
    std::unique_ptr<ChartsHostWindowCtrl> hours(PrefsWindowBridge::makeChartsWindowQpHour(hourSource));
    contest::ContestChartList perHour;
    const QDateTime start = QDateTime::fromString("2026-11-28T12:00:00Z", Qt::ISODate);
    for (int h = 0; h < 35; ++h) {
        contest::ContestCharts r = chartRowOf("20m", h % 2 ? "CW" : "Phone", 10 + h);
        r.date = start.addSecs(3600 * h);
        perHour << r;
    }
    ChartsClass::newDataQpHourWithNewData(perHour, hourSource);
    deliverChartUpdates();

    // The first sizes (the views' fitting sizes on a screen large enough).
    band->resize(band->sizeHint());
    byYear->resize(byYear->sizeHint());
    hours->resize(860, 800);
    for (QWidget *w : {static_cast<QWidget *>(band.get()), static_cast<QWidget *>(byYear.get()),
                       static_cast<QWidget *>(hours.get())})
        w->show();
    QTest::qWait(200);
    inside(band.get(), band->findChild<ColourLegend *>("bandLegend"),
           {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"});
    inside(byYear.get(), byYear->rootView()->block()->legend(), bands);

    // Each label of the long lines fits in the room up to the next one.
    for (ChartBlock *block : {hours->rootView()->block(), byYear->rootView()->block()}) {
        auto *axis = qobject_cast<QCategoryAxis *>(block->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(axis);
        const QStringList labels = axis->categoriesLabels();
        ASSERT_GE(labels.size(), 2);
        const qreal perStep = block->chart()->plotArea().width() / (axis->max() - axis->min());
        // The room is the distance in pixels between the first two labels: at 10 pixels a step and
        // labels five steps apart it is 50. It is taken to hold for the whole line, so the labels
        // are expected at even distances.
        const qreal room = perStep * (axis->endValue(labels.at(1)) - axis->endValue(labels.at(0)));
        const QFontMetricsF metrics(axis->labelsFont());
        for (const QString &label : labels)
            EXPECT_LT(metrics.horizontalAdvance(label), room) << label.toStdString();
    }
}

TEST(ChartWindows, LogbookChartsOfALargeLogbookAsPictures)
{
    // With TAVRIKON_SCREENSHOTS=<folder>: the three logbook charts of a
    // 50,000-QSO logbook, to be looked at.
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    static const char *const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
    static const char *const modes[] = {"CW", "SSB", "FT8", "RTTY", "FT4", "AM", "PSK", "SSB", "FT8"};
    logbook::QsoList log;
    // i * 19 / 50000 is an integer division and grows from 0 to 18, which spreads the QSOs over
    // 2005 to 2023. The factors 7 and 5 share no divisor with the list lengths 11 and 9, so the
    // indexes reach every band and every mode.
    for (int i = 0; i < 50000; ++i)
        log.append(chartQso(QStringLiteral("%1-06-01 12:00:00").arg(2005 + i * 19 / 50000).toLatin1().constData(),
                            bands[(i * 7) % 11], modes[(i * 5) % 9]));
    // The windows are made before the rows are posted, so that their models are there to receive
    // them. Two of them share the source kLogBand and are told apart by the kind of their model.
    const std::pair<ChartsHostWindowCtrl *, const char *> shots[] = {
        {PrefsWindowBridge::makeChartsWindowQpB(kLogBand), "chart-band.png"},
        {PrefsWindowBridge::makeChartsWindowQpYearByBand(kLogBand), "chart-year-band.png"},
        {PrefsWindowBridge::makeChartsWindowQpStn(kLogYearMode), "chart-year-mode.png"}};
    ChartsClass::newDataQpBWithNewData(makeBandStatsRows(log), kLogBand);
    ChartsClass::newDataQpYearByBandWithNewData(makeYearByBandStatsRows(log), kLogBand);
    ChartsClass::newDataQpStnWithNewData(makeYearByModeStatsRows(log), kLogYearMode);
    deliverChartUpdates();
    for (const auto &[window, name] : shots) {
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
        window->grab().save(folder + "/" + QLatin1String(name));
        // The array holds bare pointers, so each window is deleted here once its picture is taken.
        delete window;
    }
}
