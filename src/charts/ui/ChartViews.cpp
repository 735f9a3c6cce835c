/*
 * Draws chart models as Qt charts and puts them into windows. A PrefsWindowBridge factory builds a
 * content view, which creates its own model, and wraps it in a host window. From then on the
 * model's seriesChanged leads to redraw(), which has ChartBlock::draw() and, for the per-band
 * view, fillPie() throw the old series away and build new ones from the model's points. Colours
 * and their order come from shared helpers, and ColourLegend shows the colours the chart ended up
 * with. The host window keeps its frame in the user defaults.
 */
#include "charts/ui/ChartViews.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QtMath>
#include <QLabel>
#include <QGridLayout>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

#include "common/ui/NamedColors.h"
#include "platform/UserDefaults.h"

namespace tvk::charts {

namespace {
constexpr int kChartMargin = 20;
// Days or hours a time line is filled in for (a fortnight's hours).
constexpr qint64 kMostTimeSteps = 14 * 24;
// Bars along a line of hours, days or years.
enum class TimeLine { Hours, Days, Years };

// Labels such a line carries at most; more would not fit beside each other
// at the window's first size.
int mostLabels(TimeLine line)
{
    return line == TimeLine::Years ? 10 : 6;
}

// The label of a step: day and hour ("28 14:00"), month and day ("11-28"),
// or the year; unique within the line's fortnight of hours or its days.
QString timeLabel(const QString &category, TimeLine line)
{
    // Categories are "MM-dd HH:00", "yyyy-MM-dd" and "yyyy".
    switch (line) {
    case TimeLine::Hours:
        return category.mid(3);
    case TimeLine::Days:
        return category.mid(5);
    case TimeLine::Years:
        break;
    }
    return category;
}

// Every how many steps a long line is labelled: a step a clock or a calendar
// reader counts in.
int labelStep(int steps, TimeLine line)
{
    static const int hourSteps[] = {1, 2, 3, 4, 6, 8, 12, 24, 48, 72, 168};
    static const int daySteps[] = {1, 2, 3, 7, 14, 28, 56, 91, 182, 364};
    static const int yearSteps[] = {1, 2, 5, 10, 20, 50, 100};
    const int most = mostLabels(line);
    const auto pick = [steps, most](const auto &candidates) {
        // The division rounds up to the number of labels a step would need: 35 hours need 9 labels
        // at step 4 but 6 at step 6, so 6 is taken.
        for (int c : candidates)
            if ((steps + c - 1) / c <= most)
                return c;
        // No step is coarse enough, as with 2000 hours: the widest one is used and the line
        // carries more labels than the limit.
        return candidates[std::size(candidates) - 1];
    };
    switch (line) {
    case TimeLine::Hours:
        return pick(hourSteps);
    case TimeLine::Days:
        return pick(daySteps);
    case TimeLine::Years:
        break;
    }
    return pick(yearSteps);
}

// The text is the category key, so points with equal texts share a bar: 14:05 and 14:50 on 28
// November both give "11-28 14:00". timeLabel() cuts these texts by position, so the date formats
// here and the cuts there must change together.
QString xValueOf(const Dataset &d, ChartAxisField x)
{
    switch (x) {
    case ChartAxisField::Band:
        return d.band;
    case ChartAxisField::Op:
        return d.op;
    case ChartAxisField::Station:
        return d.station;
    case ChartAxisField::Day:
        return d.date.toString(QStringLiteral("yyyy-MM-dd"));
    case ChartAxisField::Hour:
        return d.date.toString(QStringLiteral("MM-dd HH:00"));
    }
    return {};
}

QString colourValueOf(const Dataset &d, ChartColourField c)
{
    return c == ChartColourField::Mode ? d.mode : d.band;
}

// Turns the built-in legend on, so a caller that brings its own ColourLegend has to hide it after
// this call, not before.
void styleChart(QChart *chart)
{
    chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
    chart->setBackgroundBrush(common::namedColor(QStringLiteral("WinBackground")));
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(true);
}

// The view takes ownership of the chart, which is why the classes below hold plain chart pointers
// and never delete them.
QChartView *makeChartView(QChart *chart, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 240);
    return view;
}

// Bands get fixed colours of their own: the chart library's palette repeats
// in paler shades after a few series, and a pale band vanishes on the window's
// background.
QColor bandColour(const QString &band)
{
    static const QHash<QString, QColor> colours{
        {QStringLiteral("2190m"), QColor(94, 60, 153)},  {QStringLiteral("630m"), QColor(153, 112, 171)},
        {QStringLiteral("160m"), QColor(31, 119, 180)},  {QStringLiteral("80m"), QColor(255, 127, 14)},
        {QStringLiteral("60m"), QColor(44, 160, 44)},    {QStringLiteral("40m"), QColor(214, 39, 40)},
        {QStringLiteral("30m"), QColor(148, 103, 189)},  {QStringLiteral("20m"), QColor(140, 86, 75)},
        {QStringLiteral("17m"), QColor(227, 119, 194)},  {QStringLiteral("15m"), QColor(127, 127, 127)},
        {QStringLiteral("12m"), QColor(188, 189, 34)},   {QStringLiteral("10m"), QColor(23, 190, 207)},
        {QStringLiteral("6m"), QColor(0, 72, 150)},      {QStringLiteral("4m"), QColor(166, 86, 40)},
        {QStringLiteral("2m"), QColor(0, 128, 96)},      {QStringLiteral("1.25m"), QColor(204, 121, 167)},
        {QStringLiteral("70cm"), QColor(160, 20, 90)},   {QStringLiteral("33cm"), QColor(102, 102, 0)},
        {QStringLiteral("23cm"), QColor(0, 90, 50)},     {QStringLiteral("13cm"), QColor(120, 40, 10)},
        {QStringLiteral("9cm"), QColor(60, 60, 160)},    {QStringLiteral("6cm"), QColor(200, 80, 0)},
        {QStringLiteral("3cm"), QColor(80, 140, 0)},     {QStringLiteral("1.25cm"), QColor(40, 40, 40)},
    };
    // An unlisted band gives an invalid colour. Callers test isValid() and otherwise leave the
    // colour to the chart's theme.
    return colours.value(band);
}

QColor colourFor(const QString &value, ChartColourField colour)
{
    return colour == ChartColourField::Mode ? modeClassColour(value) : bandColour(value);
}

// A value axis for counts: whole-number ticks, at most about six of them.
void setCountRange(QValueAxis *axis, qint64 maxY)
{
    // With nothing but zeros the axis still runs from 0 to 1; a top of 0 would leave it without
    // any height.
    const qint64 top = std::max<qint64>(maxY, 1);
    qint64 step = 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on until the top holds at most five whole steps. For 42,
    // step 5 fails (42 / 5 is 8) and step 10 fits (42 / 10 is 4).
    for (qint64 magnitude = 1;; magnitude *= 10) {
        const qint64 candidates[] = {magnitude, 2 * magnitude, 5 * magnitude};
        bool found = false;
        for (qint64 c : candidates)
            if (top / c <= 5) {
                step = c;
                found = true;
                break;
            }
        if (found)
            break;
    }
    // Rounds up to a whole step so that the highest bar ends below a tick or on it: 42 with step
    // 10 gives 50.
    const qint64 upper = (top + step - 1) / step * step;
    axis->setRange(0, double(upper));
    // Dynamic ticks lie at multiples of the step counted from 0. Dividing the range by a tick
    // count could give fractions, which the "%d" labels would not show.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(double(step));
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%d"));
}

const char *const kZeroLabel = "tvkZeroSectorLabel";

// The chart library draws no label on a sector of angle 0; those sectors get
// their "0" laid over the pie where the sector lies.
void placeZeroLabels(QChart *pie)
{
    // The plot area can change before the first fillPie(), when the chart has no series yet;
    // value(0) is then null.
    auto *series = qobject_cast<QPieSeries *>(pie->series().value(0));
    if (!series)
        return;
    const QRectF area = pie->plotArea();
    const QPointF centre(area.left() + area.width() * series->horizontalPosition(),
                         area.top() + area.height() * series->verticalPosition());
    // The pie size is a share of the shorter side: a plot area of 200 by 300 with size 0.7 gives a
    // radius of 70, and labels 56 from the centre.
    const qreal radius = std::min(area.width(), area.height()) * series->pieSize() / 2;
    for (QGraphicsItem *item : pie->childItems()) {
        if (!item->data(0).toBool())
            continue;
        // The cast relies on fillPie() setting data(0) on nothing but these text items; data(1) is
        // the position of the slice they belong to.
        auto *label = static_cast<QGraphicsSimpleTextItem *>(item);
        QPieSlice *slice = series->slices().value(label->data(1).toInt());
        if (!slice)
            continue;
        // Slice angles run clockwise from twelve o'clock while y grows downwards, hence sine for x
        // and minus cosine for y: 90 degrees gives (1, 0), straight to the right.
        const qreal angle = qDegreesToRadians(slice->startAngle());
        // Further out than the other sectors' labels, which sit about half way.
        const QPointF at = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.8;
        const QRectF box = label->boundingRect();
        label->setPos(at - QPointF(box.width() / 2, box.height() / 2));
    }
}

void fillPie(QChart *pie, ColourLegend *legend, const DatasetList &points, ChartColourField colour)
{
    pie->removeAllSeries();
    // The zero labels are children of the chart and not of the series, so removeAllSeries() leaves
    // them behind; without this loop they would pile up with each redraw.
    for (QGraphicsItem *item : pie->childItems())
        if (item->data(0).toBool())
            delete item;
    auto *series = new QPieSeries();
    QList<std::pair<QString, QColor>> entries;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const Dataset &d = points.at(i);
        const QString name = colourValueOf(d, colour);
        // The name given here lasts only until setLabel() below replaces it with the count.
        QPieSlice *slice = series->append(name, double(d.count));
        // Each sector carries its count, zero sectors too.
        slice->setLabel(QString::number(d.count));
        slice->setLabelVisible(d.count != 0);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        if (colourFor(name, colour).isValid())
            slice->setColor(colourFor(name, colour));
        // Keeps the count readable on its sector: the 60m green has a lightness of 102 and gets
        // white text, the CW green has 125 and gets black.
        slice->setLabelColor(slice->color().lightness() < 110 ? Qt::white : Qt::black);
        if (d.count == 0) {
            auto *zero = new QGraphicsSimpleTextItem(QStringLiteral("0"), pie);
            zero->setData(0, true);
            // The point's index is also the slice's index, and placeZeroLabels() uses it to find
            // the slice again.
            zero->setData(1, int(i));
            zero->setZValue(10);
        }
    }
    // Has to come before the colours are read and the zero labels are placed: the theme colours a
    // series when it is added, and placeZeroLabels() looks the series up in the chart.
    pie->addSeries(series);
    // Colours as drawn (the theme's for values without one of their own).
    for (QPieSlice *slice : series->slices())
        entries.append({slice->label(), slice->color()});
    // The slice labels hold counts by now, so the names are taken from the points again; slice i
    // was made from point i.
    for (qsizetype i = 0; i < entries.size() && i < points.size(); ++i)
        entries[i].first = colourValueOf(points.at(i), colour);
    placeZeroLabels(pie);
    // The legend names the coloured values, not the counts; every value has
    // its place there, those without QSOs too.
    legend->setEntries(entries);
}

} // namespace

ColourLegend::ColourLegend(Qt::Orientation flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    // Entries close together, in the middle of the space they are given.
    QBoxLayout *outer = flow == Qt::Vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                             : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    outer->setContentsMargins(4, 4, 4, 4);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(2);
    outer->addStretch(1);
    outer->addLayout(m_grid);
    outer->addStretch(1);
}

void ColourLegend::setEntries(const QList<std::pair<QString, QColor>> &entries)
{
    QStringList names;
    for (const auto &e : entries)
        names << e.first;
    // Only the names are compared, so a redraw with the same values keeps its labels instead of
    // rebuilding them.
    if (names == m_names)
        return;
    m_names = names;
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted
    // here.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Beside a pie the height is short: more than six entries go in columns.
    // Above a chart the entries go in rows of up to eight.
    const int count = int(entries.size());
    // Beside a pie, 13 entries fill six rows and need three columns. Above a chart, 10 entries
    // need two rows.
    const int rows = m_flow == Qt::Vertical ? std::max(1, std::min(6, count)) : std::max(1, (count + 7) / 8);
    QFont small = font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.0));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *label = new QLabel(entries.at(i).first, this);
        label->setFont(small);
        QPixmap swatch(QSize(10, 10));
        swatch.fill(entries.at(i).second);
        auto *mark = new QLabel(this);
        mark->setPixmap(swatch);
        // Spreads the entries evenly over the rows: 10 entries in two rows go five and five, not
        // eight and two. The columns are doubled below because each entry takes two cells, the
        // swatch and its name.
        const int perRow = (count + rows - 1) / rows;
        const int row = m_flow == Qt::Vertical ? int(i) % rows : int(i) / perRow;
        const int column = (m_flow == Qt::Vertical ? int(i) / rows : int(i) % perRow) * 2;
        m_grid->addWidget(mark, row, column);
        m_grid->addWidget(label, row, column + 1);
    }
}

QList<QLabel *> ColourLegend::labels() const
{
    // Swatches are QLabels as well; their pixmap tells them apart from the names, which are
    // returned in entry order.
    QList<QLabel *> out;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto *l = qobject_cast<QLabel *>(m_grid->itemAt(i)->widget()); l && l->pixmap().isNull())
            out << l;
    return out;
}

namespace {

// The place of a value in the one order every chart uses: the mode classes
// CW, RTTY, Data, Phone; the bands from 160 m up; others after them.
int colourRank(const QString &value, ChartColourField colour)
{
    static const QStringList modes{QStringLiteral("CW"), QStringLiteral("RTTY"), QStringLiteral("Data"),
                                   QStringLiteral("Phone")};
    static const QStringList bands{"2190m", "630m", "160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
                                   "12m",   "10m",  "6m",   "4m",  "2m",  "1.25m", "70cm", "33cm", "23cm", "13cm",
                                   "9cm",   "6cm",  "3cm",  "1.25cm"};
    const qsizetype at = (colour == ChartColourField::Mode ? modes : bands).indexOf(value);
    // Lies past the end of both lists, so unknown values sort last, and the stable sort in draw()
    // keeps them in the order they were first seen.
    return at >= 0 ? int(at) : 1000;
}
} // namespace

// The names are those modeClassOf() returns. Any other text gives an invalid colour, which leaves
// the choice to the chart's theme.
QColor modeClassColour(const QString &modeClass)
{
    if (modeClass == QLatin1String("CW"))
        return QColor(52, 199, 89);
    if (modeClass == QLatin1String("RTTY"))
        return QColor(255, 149, 0);
    if (modeClass == QLatin1String("Data"))
        return QColor(255, 59, 48);
    if (modeClass == QLatin1String("Phone"))
        return QColor(0, 122, 255);
    return {};
}

ChartBlock::ChartBlock(ChartMark mark, ChartAxisField x, ChartColourField colour, QWidget *parent)
    : QWidget(parent), m_mark(mark), m_x(x), m_colour(colour)
{
    m_chart = new QChart();
    styleChart(m_chart);
    // The chart library's legend drops names (or whole entries) that do not
    // fit; this one keeps every coloured value, in rows above the chart.
    m_chart->legend()->setVisible(false);
    m_view = makeChartView(m_chart, this);
    m_legend = new ColourLegend(Qt::Horizontal, this);
    // A plain child widget does not fill its own background; this gives the strip the same colour
    // as the chart below it.
    m_legend->setAutoFillBackground(true);
    QPalette p = m_legend->palette();
    p.setColor(QPalette::Window, common::namedColor(QStringLiteral("WinBackground")));
    m_legend->setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_legend);
    layout->addWidget(m_view, 1);
}

// Rebuilds the whole chart: collects the colour values, builds bars or areas with their x axis,
// then fits the count axis to the highest stack and fills the legend from what was drawn. Points
// that share both category and colour are added up. An empty list leaves an empty chart with a
// count axis from 0 to 1.
void ChartBlock::draw(const DatasetList &points)
{
    m_chart->removeAllSeries();
    const auto axes = m_chart->axes();
    for (QAbstractAxis *axis : axes) {
        // A removed axis belongs to the caller again, hence the delete. The series were removed
        // first, so none is still attached to it.
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_categories.clear();
    m_colourValues.clear();
    for (const Dataset &d : points) {
        const QString c = colourValueOf(d, m_colour);
        if (!m_colourValues.contains(c))
            m_colourValues.append(c);
    }
    // Series (and so legend entries) in one order, whatever the first
    // category of this log holds.
    std::stable_sort(m_colourValues.begin(), m_colourValues.end(), [this](const QString &a, const QString &b) {
        return colourRank(a, m_colour) < colourRank(b, m_colour);
    });
    auto *yAxis = new QValueAxis();
    m_chart->addAxis(yAxis, Qt::AlignLeft);
    qint64 maxY = 0;

    if (m_mark == ChartMark::Bar) {
        QHash<QString, int> catIndex;
        const bool overTime = m_x == ChartAxisField::Day || m_x == ChartAxisField::Hour;
        if (overTime && !points.isEmpty()) {
            // Days and hours lie on a time line: every step from the first to
            // the last has its place, so an hour off the air shows as a gap.
            QDateTime first = points.first().date, last = first;
            for (const Dataset &d : points) {
                first = std::min(first, d.date);
                last = std::max(last, d.date);
            }
            const bool hours = m_x == ChartAxisField::Hour;
            const qint64 steps = hours ? first.secsTo(last) / 3600 : first.daysTo(last);
            // With invalid dates or more than 336 steps no gaps are filled, and the line holds
            // just the points' own categories in the order they come.
            if (first.isValid() && last.isValid() && steps >= 0 && steps <= kMostTimeSteps) {
                // The slack of almost one step makes sure the last point's hour or day is reached.
                // From 14:50 to 16:10 the steps are 14:50, 15:50 and 16:50; stopping at 16:10
                // would lose the hour 16:00.
                for (QDateTime t = first; t <= last.addSecs(hours ? 3599 : 86399);
                     t = hours ? t.addSecs(3600) : t.addDays(1)) {
                    Dataset step;
                    step.date = t;
                    const QString x = xValueOf(step, m_x);
                    // Two steps can give the same text, for instance when local clocks are set
                    // back, and a category must appear only once.
                    if (!catIndex.contains(x)) {
                        catIndex.insert(x, int(m_categories.size()));
                        m_categories.append(x);
                    }
                }
            }
        }
        // Bands, operators and stations get their categories here, in the order the points bring
        // them; on a filled time line the texts are normally there already.
        for (const Dataset &d : points) {
            const QString x = xValueOf(d, m_x);
            if (!catIndex.contains(x)) {
                catIndex.insert(x, int(m_categories.size()));
                m_categories.append(x);
            }
        }
        auto *series = new QStackedBarSeries();
        // Height of the whole stack per category, because the axis has to fit the stack and not
        // its largest part: CW 12 and Phone 30 on one band make 42.
        QList<qint64> totals(m_categories.size(), 0);
        for (const QString &cv : std::as_const(m_colourValues)) {
            QList<qreal> values(m_categories.size(), 0.0);
            for (const Dataset &d : points)
                if (colourValueOf(d, m_colour) == cv) {
                    // The loop above gave every point's text an index. A missing one would read as
                    // 0 here and add the count to the first bar.
                    const int i = catIndex.value(xValueOf(d, m_x));
                    values[i] += qreal(d.count);
                    totals[i] += d.count;
                }
            auto *set = new QBarSet(cv);
            set->append(values);
            if (colourFor(cv, m_colour).isValid())
                set->setColor(colourFor(cv, m_colour));
            series->append(set);
        }
        for (qint64 t : std::as_const(totals))
            maxY = std::max(maxY, t);
        m_chart->addSeries(series);
        QAbstractAxis *xAxis = nullptr;
        // Years are recognised by their text, a four-character number in every category, because
        // they arrive in the station field. The empty test is needed since all_of() is true for an
        // empty list.
        const bool years = !overTime && !m_categories.isEmpty() && std::all_of(m_categories.cbegin(), m_categories.cend(), [](const QString &c) {
            return c.size() == 4 && c.toInt() > 0;
        });
        const TimeLine line = overTime ? (m_x == ChartAxisField::Hour ? TimeLine::Hours : TimeLine::Days)
                                       : TimeLine::Years;
        // Up to the limit each bar keeps its own name: six hours are named one by one, seven hours
        // go to the thinned axis.
        if ((overTime || years) && m_categories.size() > mostLabels(line)) {
            // A long time line names every few steps, as a time axis does: a
            // label for each of 35 hours would be cut to nothing.
            auto *time = new QCategoryAxis();
            time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            time->setStartValue(-0.5);
            // Bar i is centred on position i, so the range reaches half a bar beyond the first and
            // the last one. Labels set on the value then stand under their bars.
            time->setRange(-0.5, double(m_categories.size()) - 0.5);
            const int step = labelStep(int(m_categories.size()), line);
            // Eleven years give step 2 and so six labels, at positions 0, 2, 4, 6, 8 and 10.
            for (int i = 0; i < m_categories.size(); i += step)
                time->append(timeLabel(m_categories.at(i), line), double(i));
            xAxis = time;
        } else {
            // Upright labels would be cut to their width as if they lay flat.
            auto *names = new QBarCategoryAxis();
            names->append(m_categories);
            xAxis = names;
        }
        // Series and axes must both belong to the chart before they can be attached to each other.
        m_chart->addAxis(xAxis, Qt::AlignBottom);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    } else {
        // Stacked areas over a time axis: each colour value's line lies on
        // the one before it.
        QList<QDateTime> times;
        for (const Dataset &d : points)
            if (!times.contains(d.date))
                times.append(d.date);
        // The lines connect their points in the order given, and the position in this list is the
        // column for values and below, so it must be sorted before either is filled.
        std::sort(times.begin(), times.end());
        // Height already taken at each time. With CW 5 and Phone 3 at one time, CW spans 0 to 5
        // and Phone 5 to 8. The adding runs over the colours, not over time.
        QList<qreal> below(times.size(), 0.0);
        auto *xAxis = new QDateTimeAxis();
        xAxis->setFormat(m_x == ChartAxisField::Hour ? QStringLiteral("dd HH:mm") : QStringLiteral("MM-dd"));
        m_chart->addAxis(xAxis, Qt::AlignBottom);
        for (const QString &cv : std::as_const(m_colourValues)) {
            // A colour value without a point at some time counts 0 there, so its area narrows to
            // nothing instead of skipping that time.
            QList<qreal> values(times.size(), 0.0);
            for (const Dataset &d : points)
                if (colourValueOf(d, m_colour) == cv)
                    values[times.indexOf(d.date)] += qreal(d.count);
            auto *lower = new QLineSeries();
            auto *upper = new QLineSeries();
            for (qsizetype i = 0; i < times.size(); ++i) {
                const qreal t = qreal(times.at(i).toMSecsSinceEpoch());
                lower->append(t, below.at(i));
                below[i] += values.at(i);
                upper->append(t, below.at(i));
                maxY = std::max(maxY, qint64(below.at(i)));
            }
            auto *area = new QAreaSeries(upper, lower);
            area->setName(cv);
            if (colourFor(cv, m_colour).isValid())
                area->setColor(colourFor(cv, m_colour));
            m_chart->addSeries(area);
            area->attachAxis(xAxis);
            area->attachAxis(yAxis);
        }
        // A single time would give a range without width, so the axis then runs on for an hour.
        if (!times.isEmpty())
            xAxis->setRange(times.first(), times.last() > times.first() ? times.last() : times.first().addSecs(3600));
    }
    setCountRange(yAxis, maxY);
    QList<std::pair<QString, QColor>> entries;
    // Read back from the chart because values without a colour of their own get one from the theme
    // only once their series is added.
    for (QAbstractSeries *series : m_chart->series()) {
        if (auto *bars = qobject_cast<QStackedBarSeries *>(series))
            for (QBarSet *set : bars->barSets())
                entries.append({set->label(), set->color()});
        else if (auto *area = qobject_cast<QAreaSeries *>(series))
            entries.append({area->name(), area->color()});
    }
    m_legend->setEntries(entries);
}

ChartContentView::ChartContentView(std::unique_ptr<ChartModel> model, ChartMark mark, ChartAxisField x,
                                   ChartColourField colour, QWidget *parent)
    : QWidget(parent), m_model(std::move(model))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_block = new ChartBlock(mark, x, colour, this);
    layout->addWidget(m_block, 1);
    connect(m_model.get(), &ChartModel::seriesChanged, this, [this] { redraw(); });
    // Shows the placeholder points at once. It draws the block directly, since a call made in this
    // constructor could not reach a subclass's redraw(); ContentViewQpB calls its own later.
    m_block->draw(m_model->data());
}

QSize ChartContentView::sizeHint() const
{
    // One chart, or a chart with the pies or the running totals below it.
    const int rows = layout() && layout()->count() > 1 ? 2 : 1;
    return {860, 440 * rows};
}

void ChartContentView::redraw()
{
    m_block->draw(m_model->data());
}

ContentViewQpB::ContentViewQpB(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpB>(std::move(source)), ChartMark::Bar, ChartAxisField::Band,
                       ChartColourField::Mode, parent)
{
    auto *pies = new QWidget(this);
    auto *row = new QHBoxLayout(pies);
    row->setContentsMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin);
    m_modePie = new QChart();
    m_bandPie = new QChart();
    m_modeLegend = new ColourLegend(Qt::Vertical, pies);
    m_modeLegend->setObjectName(QStringLiteral("modeLegend"));
    m_bandLegend = new ColourLegend(Qt::Vertical, pies);
    m_bandLegend->setObjectName(QStringLiteral("bandLegend"));
    for (auto [pie, legend] : {std::pair{m_modePie, m_modeLegend}, std::pair{m_bandPie, m_bandLegend}}) {
        styleChart(pie);
        // The chart library's legend cuts entries off once they outgrow the
        // pie's height; this one sets them in columns beside it.
        pie->legend()->setVisible(false);
        // The zero labels have fixed positions and must be set again when the pie's area changes.
        // The capture copies pie because a C++17 lambda cannot capture a structured binding
        // directly.
        connect(pie, &QChart::plotAreaChanged, pie, [pie = pie] { placeZeroLabels(pie); });
        auto *cell = new QHBoxLayout;
        cell->addWidget(makeChartView(pie, pies), 1);
        cell->addWidget(legend);
        row->addLayout(cell, 1);
    }
    // The base constructor installed a QVBoxLayout, which makes the cast valid; it is needed
    // because QLayout::addWidget() takes no stretch.
    static_cast<QVBoxLayout *>(layout())->addWidget(pies, 1);
    // The base constructor drew only the bars, before the pies existed, so this fills the pies for
    // the first time.
    redraw();
}

void ContentViewQpB::redraw()
{
    // The bars use the model's points and the pies its two lists of sums, so all three are renewed
    // for each posting.
    ChartContentView::redraw();
    fillPie(m_modePie, m_modeLegend, dataSet()->data_mode(), ChartColourField::Mode);
    fillPie(m_bandPie, m_bandLegend, dataSet()->data_band(), ChartColourField::Band);
}

ContentViewQpOp::ContentViewQpOp(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpOp>(std::move(source)), ChartMark::Bar, ChartAxisField::Op,
                       ChartColourField::Mode, parent)
{
}
// With the logbook's rows per year and mode class the station text is the year, and draw() then
// labels the axis as a line of years.
ContentViewQpStn::ContentViewQpStn(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpStn>(std::move(source)), ChartMark::Bar,
                       ChartAxisField::Station, ChartColourField::Mode, parent)
{
}
// The x field is the station because makeYearByBandStatsRows() puts the year there.
ContentViewQpYearByBand::ContentViewQpYearByBand(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpYearByBand>(std::move(source)), ChartMark::Bar,
                       ChartAxisField::Station, ChartColourField::Band, parent)
{
}
// ChartBlock adds nothing up from day to day, so the running totals must already be in the posted
// rows.
ContentViewQpDaySum::ContentViewQpDaySum(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpDaySum>(std::move(source)), ChartMark::Area,
                       ChartAxisField::Day, ChartColourField::Mode, parent)
{
}
ContentViewQpHourSum::ContentViewQpHourSum(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpHourSum>(std::move(source)), ChartMark::Area,
                       ChartAxisField::Hour, ChartColourField::Mode, parent)
{
}
ContentViewQpDay::ContentViewQpDay(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpDay>(source), ChartMark::Bar, ChartAxisField::Day,
                       ChartColourField::Mode, parent)
{
    // The source is copied for the bar model and moved only here; moved earlier, it would reach
    // the sum view without a dependable window name. The lower view has its own model and waits
    // for its own kind, QpDaySum, under the same source.
    m_sum = new ContentViewQpDaySum(std::move(source), this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_sum, 1);
}
ContentViewQpHour::ContentViewQpHour(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpHour>(source), ChartMark::Bar, ChartAxisField::Hour,
                       ChartColourField::Mode, parent)
{
    // As for the days, this is the last use of the source, and the lower chart fills only from
    // QpHourSum postings.
    m_sum = new ContentViewQpHourSum(std::move(source), this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_sum, 1);
}

ChartsHostWindowCtrl::ChartsHostWindowCtrl(ChartContentView *root) : QWidget(nullptr), m_root(root)
{
    setWindowFlags(Qt::Window);
    // A statistics window closed last does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the view a child of the window, so it and its model are destroyed with the window.
    root->setParent(this);
    layout->addWidget(root);
}

void ChartsHostWindowCtrl::setFrameAutosaveName(const QString &name)
{
    m_autosave = name;
    // Without a stored frame the window keeps the size its layout takes from sizeHint().
    const QByteArray saved = platform::UserDefaults::standard().dataForKey(QStringLiteral("NSWindow Frame ") + name);
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void ChartsHostWindowCtrl::saveFrame()
{
    // Moves and resizes during set-up arrive before the window is shown; the visibility test keeps
    // them from overwriting the stored frame.
    if (!m_autosave.isEmpty() && isVisible())
        platform::UserDefaults::standard().setData(QStringLiteral("NSWindow Frame ") + m_autosave, saveGeometry());
}

void ChartsHostWindowCtrl::showWindow()
{
    show();
    // show() alone would leave a window that is already open behind the others.
    raise();
    activateWindow();
}

void ChartsHostWindowCtrl::closeEvent(QCloseEvent *event)
{
    // Must run while the window is still visible, or saveFrame() would store nothing.
    saveFrame();
    // Closing only hides (the opener keeps the window and its model), and the
    // close is accepted: a refused one would also turn down the program's quit.
    QWidget::closeEvent(event);
}

void ChartsHostWindowCtrl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Stored with each move, so the last place is kept even when the program ends without closing
    // this window.
    saveFrame();
}

void ChartsHostWindowCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

// The caller owns the new window, which has neither title nor frame name until prepareWindow().
// The source must equal the one the rows are posted with, origin and window name alike, or the
// view keeps its placeholder points. The same holds for the factories below.
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpB(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpB(source));
}
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpOp(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpOp(source));
}
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpStn(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpStn(source));
}
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpDay(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpDay(source));
}
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpHour(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpHour(source));
}
ChartsHostWindowCtrl *PrefsWindowBridge::makeChartsWindowQpYearByBand(const ChartSource &source)
{
    return new ChartsHostWindowCtrl(new ContentViewQpYearByBand(source));
}

void PrefsWindowBridge::prepareWindow(ChartsHostWindowCtrl *window, const QString &title, const QString &autosaveName)
{
    // Changing the flags hides a window that is already shown, so this belongs before
    // showWindow().
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window->setWindowTitle(title);
    // Restores the stored frame, so it follows the flags, which decide the window's decoration.
    window->setFrameAutosaveName(autosaveName);
    common::applyWindowBackground(window);
}

} // namespace tvk::charts
