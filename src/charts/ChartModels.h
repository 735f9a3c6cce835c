#pragma once
// Chart models: the series a chart view draws. A model registers for its
// kind's notification from creation until it is destroyed, takes only the
// postings of its own source, and replaces its series on the main thread
// (the observer only schedules). A new model shows placeholder points.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "charts/ChartsClass.h"

namespace tvk::charts {

// One chart point, made from one posted row.
struct Dataset {
    QString mode;
    QString band;
    QString op;
    QString station;
    QDateTime date;
    qint64 count = 0;
    QUuid id = QUuid::createUuid();
};
using DatasetList = QList<Dataset>;

class ChartModel : public QObject {
    Q_OBJECT
public:
    ChartModel(ChartKind kind, ChartSource source, QObject *parent = nullptr);
    ~ChartModel() override;

    ChartKind kind() const { return m_kind; }
    const ChartSource &source() const { return m_source; }
    const DatasetList &data() const { return m_data; }

    // The observer operation: keeps the posting and updates on the main queue.
    void updateWithNotif(const QVariant &object);

signals:
    void seriesChanged();

protected:
    virtual void apply(const contest::ContestChartList &rows);
    static Dataset pointFrom(const contest::ContestCharts &row);
    static DatasetList placeholders(const QList<std::pair<const char *, const char *>> &modeBand);

    DatasetList m_data;

private:
    ChartKind m_kind;
    ChartSource m_source;
};

// QSOs per band: the points, the four mode-class sums and the twelve band sums.
class BandsChartsQpB : public ChartModel {
    Q_OBJECT
public:
    explicit BandsChartsQpB(ChartSource source, QObject *parent = nullptr);
    const DatasetList &data_mode() const { return m_dataMode; }
    const DatasetList &data_band() const { return m_dataBand; }
    static const QStringList &modeClasses();
    static const QStringList &sumBands();

protected:
    void apply(const contest::ContestChartList &rows) override;

private:
    DatasetList m_dataMode;
    DatasetList m_dataBand;
};

#define TVK_PLAIN_CHART_MODEL(Name, Kind)                                                                              \
    class Name : public ChartModel {                                                                                   \
    public:                                                                                                            \
        explicit Name(ChartSource source, QObject *parent = nullptr) : ChartModel(ChartKind::Kind, source, parent) {} \
    };
TVK_PLAIN_CHART_MODEL(BandsChartsQpOp, QpOp)
TVK_PLAIN_CHART_MODEL(BandsChartsQpDay, QpDay)
TVK_PLAIN_CHART_MODEL(BandsChartsQpDaySum, QpDaySum)
TVK_PLAIN_CHART_MODEL(BandsChartsQpHour, QpHour)
TVK_PLAIN_CHART_MODEL(BandsChartsQpHourSum, QpHourSum)
TVK_PLAIN_CHART_MODEL(BandsChartsQpStn, QpStn)
TVK_PLAIN_CHART_MODEL(BandsChartsQpYearByBand, QpYearByBand)
#undef TVK_PLAIN_CHART_MODEL

} // namespace tvk::charts
