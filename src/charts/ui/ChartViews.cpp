#include "charts/ui/ChartViews.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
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

void styleChart(QChart *chart)
{
    chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
    chart->setBackgroundBrush(common::namedColor(QStringLiteral("WinBackground")));
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(true);
}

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
    return colours.value(band);
}

QColor colourFor(const QString &value, ChartColourField colour)
{
    return colour == ChartColourField::Mode ? modeClassColour(value) : bandColour(value);
}

// A value axis for counts: whole-number ticks, at most about six of them.
void setCountRange(QValueAxis *axis, qint64 maxY)
{
    const qint64 top = std::max<qint64>(maxY, 1);
    qint64 step = 1;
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
    const qint64 upper = (top + step - 1) / step * step;
    axis->setRange(0, double(upper));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(double(step));
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%d"));
}

void fillPie(QChart *pie, const DatasetList &points, ChartColourField colour)
{
    pie->removeAllSeries();
    auto *series = new QPieSeries();
    for (const Dataset &d : points) {
        const QString name = colourValueOf(d, colour);
        QPieSlice *slice = series->append(name, double(d.count));
        // Each sector carries its count, zero sectors too.
        slice->setLabel(QString::number(d.count));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        if (colourFor(name, colour).isValid())
            slice->setColor(colourFor(name, colour));
        slice->setLabelColor(slice->color().lightness() < 110 ? Qt::white : Qt::black);
    }
    pie->addSeries(series);
    // The legend names the coloured values, not the counts; every value has
    // its place there, those without QSOs too.
    QFont small = pie->legend()->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.0));
    pie->legend()->setFont(small);
    const auto markers = pie->legend()->markers(series);
    for (qsizetype i = 0; i < markers.size() && i < points.size(); ++i)
        markers.at(i)->setLabel(colourValueOf(points.at(i), colour));
}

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
    return at >= 0 ? int(at) : 1000;
}
} // namespace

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
    m_view = makeChartView(m_chart, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void ChartBlock::draw(const DatasetList &points)
{
    m_chart->removeAllSeries();
    const auto axes = m_chart->axes();
    for (QAbstractAxis *axis : axes) {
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
            if (first.isValid() && last.isValid() && steps >= 0 && steps <= kMostTimeSteps) {
                for (QDateTime t = first; t <= last.addSecs(hours ? 3599 : 86399);
                     t = hours ? t.addSecs(3600) : t.addDays(1)) {
                    Dataset step;
                    step.date = t;
                    const QString x = xValueOf(step, m_x);
                    if (!catIndex.contains(x)) {
                        catIndex.insert(x, int(m_categories.size()));
                        m_categories.append(x);
                    }
                }
            }
        }
        for (const Dataset &d : points) {
            const QString x = xValueOf(d, m_x);
            if (!catIndex.contains(x)) {
                catIndex.insert(x, int(m_categories.size()));
                m_categories.append(x);
            }
        }
        auto *series = new QStackedBarSeries();
        QList<qint64> totals(m_categories.size(), 0);
        for (const QString &cv : std::as_const(m_colourValues)) {
            QList<qreal> values(m_categories.size(), 0.0);
            for (const Dataset &d : points)
                if (colourValueOf(d, m_colour) == cv) {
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
        auto *xAxis = new QBarCategoryAxis();
        xAxis->append(m_categories);
        // Many categories (years, stations): upright labels stay readable.
        if (m_categories.size() > 10)
            xAxis->setLabelsAngle(-90);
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
        std::sort(times.begin(), times.end());
        QList<qreal> below(times.size(), 0.0);
        auto *xAxis = new QDateTimeAxis();
        xAxis->setFormat(m_x == ChartAxisField::Hour ? QStringLiteral("dd HH:mm") : QStringLiteral("MM-dd"));
        m_chart->addAxis(xAxis, Qt::AlignBottom);
        for (const QString &cv : std::as_const(m_colourValues)) {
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
        if (!times.isEmpty())
            xAxis->setRange(times.first(), times.last() > times.first() ? times.last() : times.first().addSecs(3600));
    }
    setCountRange(yAxis, maxY);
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
    for (QChart *pie : {m_modePie, m_bandPie}) {
        styleChart(pie);
        pie->legend()->setAlignment(Qt::AlignRight);
        row->addWidget(makeChartView(pie, pies));
    }
    static_cast<QVBoxLayout *>(layout())->addWidget(pies, 1);
    redraw();
}

void ContentViewQpB::redraw()
{
    ChartContentView::redraw();
    fillPie(m_modePie, dataSet()->data_mode(), ChartColourField::Mode);
    fillPie(m_bandPie, dataSet()->data_band(), ChartColourField::Band);
}

ContentViewQpOp::ContentViewQpOp(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpOp>(std::move(source)), ChartMark::Bar, ChartAxisField::Op,
                       ChartColourField::Mode, parent)
{
}
ContentViewQpStn::ContentViewQpStn(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpStn>(std::move(source)), ChartMark::Bar,
                       ChartAxisField::Station, ChartColourField::Mode, parent)
{
}
ContentViewQpYearByBand::ContentViewQpYearByBand(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpYearByBand>(std::move(source)), ChartMark::Bar,
                       ChartAxisField::Station, ChartColourField::Band, parent)
{
}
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
    m_sum = new ContentViewQpDaySum(std::move(source), this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_sum, 1);
}
ContentViewQpHour::ContentViewQpHour(ChartSource source, QWidget *parent)
    : ChartContentView(std::make_unique<BandsChartsQpHour>(source), ChartMark::Bar, ChartAxisField::Hour,
                       ChartColourField::Mode, parent)
{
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
    root->setParent(this);
    layout->addWidget(root);
}

void ChartsHostWindowCtrl::setFrameAutosaveName(const QString &name)
{
    m_autosave = name;
    const QByteArray saved = platform::UserDefaults::standard().dataForKey(QStringLiteral("NSWindow Frame ") + name);
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void ChartsHostWindowCtrl::saveFrame()
{
    if (!m_autosave.isEmpty() && isVisible())
        platform::UserDefaults::standard().setData(QStringLiteral("NSWindow Frame ") + m_autosave, saveGeometry());
}

void ChartsHostWindowCtrl::showWindow()
{
    show();
    raise();
    activateWindow();
}

void ChartsHostWindowCtrl::closeEvent(QCloseEvent *event)
{
    saveFrame();
    // Closing only hides (the opener keeps the window and its model), and the
    // close is accepted: a refused one would also turn down the program's quit.
    QWidget::closeEvent(event);
}

void ChartsHostWindowCtrl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void ChartsHostWindowCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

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
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window->setWindowTitle(title);
    window->setFrameAutosaveName(autosaveName);
    common::applyWindowBackground(window);
}

} // namespace tvk::charts
