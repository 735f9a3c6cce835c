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
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        if (colour == ChartColourField::Mode && modeClassColour(name).isValid())
            slice->setColor(modeClassColour(name));
    }
    pie->addSeries(series);
    // The legend names the coloured values, not the counts; a value without
    // QSOs has no visible sector, so the legend leaves it out and the named
    // ones (up to 2 m) fit beside the pie.
    QFont small = pie->legend()->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.0));
    pie->legend()->setFont(small);
    const auto markers = pie->legend()->markers(series);
    for (qsizetype i = 0; i < markers.size() && i < points.size(); ++i) {
        markers.at(i)->setLabel(colourValueOf(points.at(i), colour));
        markers.at(i)->setVisible(points.at(i).count > 0);
    }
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
    const bool modeScale = m_colour == ChartColourField::Mode;
    auto *yAxis = new QValueAxis();
    m_chart->addAxis(yAxis, Qt::AlignLeft);
    qint64 maxY = 0;

    if (m_mark == ChartMark::Bar) {
        QHash<QString, int> catIndex;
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
            if (modeScale && modeClassColour(cv).isValid())
                set->setColor(modeClassColour(cv));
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
            if (modeScale && modeClassColour(cv).isValid())
                area->setColor(modeClassColour(cv));
            m_chart->addSeries(area);
            area->attachAxis(xAxis);
            area->attachAxis(yAxis);
        }
        if (!times.isEmpty())
            xAxis->setRange(times.first(), times.last() > times.first() ? times.last() : times.first().addSecs(3600));
    }
    yAxis->setRange(0, double(std::max<qint64>(maxY, 1)));
    yAxis->applyNiceNumbers();
    yAxis->setLabelFormat(QStringLiteral("%d"));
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
