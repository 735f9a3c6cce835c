/*
 * Holds the data series behind the charts and replaces them whenever matching rows are posted. A
 * model starts with placeholder points, listens for the notification of its chart kind, ignores
 * postings for another source and queues the rest to its own thread, where apply rebuilds the
 * series and seriesChanged is emitted. BandsChartsQpB also sums the rows per mode class and per
 * band. Its lists of names fix both the order and the number of those sums.
 */
#include "charts/ChartModels.h"

#include <QPointer>

#include "platform/NotificationCenter.h"

namespace tvk::charts {

namespace {
// The lists are static, so the returned reference stays valid. Their length decides how many
// placeholder points a chart starts with: three for QpOp and QpStn, one for QpYearByBand,
// otherwise two.
const QList<std::pair<const char *, const char *>> &placeholderPairsFor(ChartKind kind)
{
    static const QList<std::pair<const char *, const char *>> two = {{"CW", "80m"}, {"CW", "40m"}};
    static const QList<std::pair<const char *, const char *>> three = {{"CW", "80m"}, {"CW", "40m"}, {"CW", "20m"}};
    static const QList<std::pair<const char *, const char *>> one = {{"CW", "160m"}};
    switch (kind) {
    case ChartKind::QpOp:
    case ChartKind::QpStn:
        return three;
    case ChartKind::QpYearByBand:
        return one;
    default:
        return two;
    }
}
} // namespace

ChartModel::ChartModel(ChartKind kind, ChartSource source, QObject *parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source))
{
    // The placeholders are in place before the observer is added, so an early posting can't be
    // overwritten by them.
    m_data = placeholders(placeholderPairsFor(kind));
    platform::NotificationCenter::defaultCenter().addObserver(this, notificationNameFor(kind),
                                                              [this](const QVariant &o) { updateWithNotif(o); });
}

ChartModel::~ChartModel()
{
    // The callback holds a bare this pointer, so it has to be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

DatasetList ChartModel::placeholders(const QList<std::pair<const char *, const char *>> &modeBand)
{
    DatasetList list;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // All points share one time stamp, and their count keeps the default of Dataset.
    for (const auto &[mode, band] : modeBand) {
        Dataset d;
        d.mode = QLatin1String(mode);
        d.band = QLatin1String(band);
        d.op = QStringLiteral("NOCALL");
        d.station = QStringLiteral("1");
        d.date = now;
        list.append(d);
    }
    return list;
}

Dataset ChartModel::pointFrom(const contest::ContestCharts &row)
{
    Dataset d;
    // Unset texts become empty texts, never null ones.
    d.mode = row.mode.isNull() ? QString(QLatin1String("")) : row.mode;
    d.band = row.band.isNull() ? QString(QLatin1String("")) : row.band;
    d.op = row.op.isNull() ? QString(QLatin1String("")) : row.op;
    d.station = row.station.isNull() ? QString(QLatin1String("")) : row.station;
    d.date = row.date;
    d.count = row.count;
    return d;
}

void ChartModel::updateWithNotif(const QVariant &object)
{
    if (!object.canConvert<ChartPosting>())
        return;
    ChartPosting posting = object.value<ChartPosting>();
    // The notification name depends on the chart kind alone, so models of the same kind with
    // different sources all get each posting and sort out their own here.
    if (!(posting.source == m_source))
        return;
    // Series change only on the main thread, in posting order.
    QMetaObject::invokeMethod(
        this,
        [this, rows = std::move(posting.rows)] {
            // The queued call owns its rows, so the poster need not keep them. As this is the
            // context object, Qt drops the call if the model is destroyed first.
            apply(rows);
            emit seriesChanged();
        },
        Qt::QueuedConnection);
}

void ChartModel::apply(const contest::ContestChartList &rows)
{
    // The new list replaces the old one as a whole; empty rows therefore leave an empty series,
    // with the placeholders gone too.
    DatasetList list;
    list.reserve(rows.size());
    for (const contest::ContestCharts &row : rows)
        list.append(pointFrom(row));
    m_data = std::move(list);
}

BandsChartsQpB::BandsChartsQpB(ChartSource source, QObject *parent) : ChartModel(ChartKind::QpB, source, parent)
{
    m_dataMode = placeholders({{"CW", "80m"}, {"Phone", "40m"}});
    m_dataBand = m_dataMode;
    // The copy carries the ids of the mode points, so the band points get fresh ones to keep the
    // two series distinct.
    for (Dataset &d : m_dataBand)
        d.id = QUuid::createUuid();
}

const QStringList &BandsChartsQpB::modeClasses()
{
    // The position in this list is the index of the sum in apply, and also the order of the
    // points.
    static const QStringList list = {QStringLiteral("CW"), QStringLiteral("RTTY"), QStringLiteral("Data"),
                                     QStringLiteral("Phone")};
    return list;
}

const QStringList &BandsChartsQpB::sumBands()
{
    static const QStringList list = {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),
                                     QStringLiteral("40m"),  QStringLiteral("30m"), QStringLiteral("20m"),
                                     QStringLiteral("17m"),  QStringLiteral("15m"), QStringLiteral("12m"),
                                     QStringLiteral("10m"),  QStringLiteral("6m"),  QStringLiteral("2m")};
    return list;
}

void BandsChartsQpB::apply(const contest::ContestChartList &rows)
{
    // Example: CW 80m 3, CW 40m 2 and FM 80m 1 give CW 5, 80m 4 and 40m 2. FM is no mode class, so
    // that row is missing from the mode sums but still counts for its band and stays in m_data.
    QList<qint64> modeSums(modeClasses().size(), 0);
    QList<qint64> bandSums(sumBands().size(), 0);
    DatasetList list;
    list.reserve(rows.size());
    for (const contest::ContestCharts &row : rows) {
        list.append(pointFrom(row));
        const qsizetype m = modeClasses().indexOf(row.mode);  // exact, case-sensitive
        if (m >= 0)
            modeSums[m] += row.count;
        const qsizetype b = sumBands().indexOf(row.band);
        if (b >= 0)
            bandSums[b] += row.count;
    }
    m_data = std::move(list);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString empty = QLatin1String("");
    m_dataMode.clear();
    // Classes without rows are added with sum 0, so the mode series has four points and the band
    // series twelve whatever was posted. The braces fill Dataset by position: mode, band, op,
    // station, date, count.
    for (qsizetype i = 0; i < modeClasses().size(); ++i)
        m_dataMode.append(Dataset{modeClasses().at(i), empty, empty, empty, now, modeSums.at(i)});
    m_dataBand.clear();
    for (qsizetype i = 0; i < sumBands().size(); ++i)
        m_dataBand.append(Dataset{empty, sumBands().at(i), empty, empty, now, bandSums.at(i)});
}

} // namespace tvk::charts
