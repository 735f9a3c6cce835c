#pragma once
// The award windows. Each makes its own logbook access (or takes one, for
// tests), asks the logbook for its dataset and shows what comes back. A click
// on a row asks the logging window, through the installed show handler, to
// list the QSOs of that row.
//
// Opening one from the main window (each is a top-level window that posts
// "WindowClosed" with itself as object when it closes; the opener drops it then):
//   auto *w = new tvk::reference::WinCq_Controller();
//   w->show();
// and, once at start-up:
//   tvk::reference::setShowQsosHandler([main](ShowQsosKind k, const QString &key, const QList<qint64> &adifs) {...});
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "awards/AwardDatasets.h"
#include "awards/AwardTables.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTableView;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::reference {

using logbook::ShowQsosKind;
using ShowQsosHandler = std::function<void(ShowQsosKind kind, const QString &key, const QList<qint64> &adifs)>;
void setShowQsosHandler(ShowQsosHandler handler);
// Sends one show request to the installed handler (nothing without one).
void showQsos(ShowQsosKind kind, const QString &key, const QList<qint64> &adifs = {});

// A table over rows addressed by column identifiers.
class AwardTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString id;
        QString title;
    };
    using Cell = std::function<QVariant(int row, const QString &id, int role)>;
    using Sort = std::function<void(const QString &id, bool ascending)>;
    using HeaderTip = std::function<QString(const Column &column)>;

    explicit AwardTableModel(QList<Column> columns, QObject *parent = nullptr);
    void setSource(int rows, Cell cell);
    void setSort(Sort sort) { m_sort = std::move(sort); }
    void setHeaderTip(HeaderTip tip) { m_tip = std::move(tip); }
    const QList<Column> &columns() const { return m_columns; }
    void setColumnTitle(int section, const QString &title);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QList<Column> m_columns;
    int m_rows = 0;
    Cell m_cell;
    Sort m_sort;
    HeaderTip m_tip;
};

// ----- band-matrix windows -----

class AwardBandWindow : public QWidget, public logbook::LogDelegate {
public:
    AwardBandWindow(logbook::BandMatrixKind kind, std::shared_ptr<logbook::LogModel> log, QWidget *parent);
    ~AwardBandWindow() override;

    // Requests the rows again with the selected filters.
    void popChanged();
    const QVector<BandData> &rows() const { return m_rows; }
    const BandData &counter() const { return m_counter; }
    QComboBox *popMode() const { return m_popMode; }
    QComboBox *popQsl() const { return m_popQsl; }
    QComboBox *popFilter() const { return m_popFilter; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QTableView *tableView() const { return m_table; }
    // Whether a count is running (controls disabled).
    bool isCounting() const { return m_counting; }
    // The queue the totals are counted on (null for the windows that count at once).
    platform::SerialQueue *statisticQueue() const { return m_statisticQueue.get(); }
    // The line saying where a list that is not shipped comes from (DOK and
    // JCC city names); null when the window needs none.
    QLabel *labelMissingList() const { return m_labelMissingList; }

    void cqFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void ituFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void wasFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void dokFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void eaFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void iFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void jccStateFinished(const QVector<BandData> &rows) override { delivered(rows); }
    void jccCountyFinished(const QVector<BandData> &rows) override { delivered(rows); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void delivered(const QVector<BandData> &rows);
    void filter();
    void calculate();
    void finish(const BandData &counter, const QVector<BandData> &rows);
    void setControlsEnabled(bool on);
    void rowClicked(const QModelIndex &index);

    logbook::BandMatrixKind m_kind;
    const logbook::BandMatrixSettings &m_settings;
    std::shared_ptr<logbook::AwardDatasets> m_datasets;
    std::shared_ptr<platform::SerialQueue> m_statisticQueue;
    QVector<BandData> m_dokArray;  // as delivered
    QVector<BandData> m_rows;      // as shown
    BandData m_counter;
    QStringList m_ituNames;
    QString m_sortKey;
    bool m_sortAscending = true;
    bool m_counting = false;
    quint64 m_cycle = 0;
    AwardTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_popMode = nullptr;
    QComboBox *m_popQsl = nullptr;
    QComboBox *m_popFilter = nullptr;
    QLabel *m_labelStatus = nullptr;
    QLabel *m_labelMissingList = nullptr;
    QProgressBar *m_progWheel = nullptr;
};

#define TVK_BAND_WINDOW(Name, Kind)                                                                                \
    class Name : public AwardBandWindow {                                                                          \
    public:                                                                                                        \
        explicit Name(QWidget *parent = nullptr, std::shared_ptr<logbook::LogModel> log = {})                     \
            : AwardBandWindow(logbook::BandMatrixKind::Kind, std::move(log), parent)                              \
        {                                                                                                          \
        }                                                                                                          \
    };
TVK_BAND_WINDOW(WinCq_Controller, Cq)
TVK_BAND_WINDOW(WinItu_Controller, Itu)
TVK_BAND_WINDOW(WinUsStates_Controller, UsStates)
TVK_BAND_WINDOW(WinCounties_Controller, Counties)
TVK_BAND_WINDOW(WinDok_Controller, Dok)
TVK_BAND_WINDOW(WinWAIP_Controller, Waip)
TVK_BAND_WINDOW(WinTPEA_Conroller, Tpea)
TVK_BAND_WINDOW(WinJccState_Controller, JccState)
TVK_BAND_WINDOW(WinJccCounty_Controller, JccCounty)
#undef TVK_BAND_WINDOW

// ----- prefix, grid and IOTA lists -----

class WinPrefix_Controller : public QWidget, public logbook::LogDelegate {
public:
    explicit WinPrefix_Controller(QWidget *parent = nullptr, std::shared_ptr<logbook::LogModel> log = {});
    void wpxFinished_new(const QVector<Wpx_Dataset> &rows) override;
    void filterData();
    const QVector<Wpx_Dataset> &tableArray() const { return m_tableArray; }
    QComboBox *popQsl() const { return m_popQsl; }
    QTableView *tableView() const { return m_table; }
    QComboBox *popMode() const { return m_popMode; }
    QLabel *labelStatus() const { return m_labelStatus; }
    AwardTableModel *model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    std::shared_ptr<logbook::AwardDatasets> m_datasets;
    QVector<Wpx_Dataset> m_allArray, m_tableArray;
    QString m_sortKey;
    bool m_sortAscending = true;
    AwardTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_popQsl = nullptr, *m_popMode = nullptr, *m_popCnt = nullptr;
    QLabel *m_labelStatus = nullptr;
};

class WinGridSquare_Controller : public QWidget, public logbook::LogDelegate {
public:
    explicit WinGridSquare_Controller(QWidget *parent = nullptr, std::shared_ptr<logbook::LogModel> log = {});
    void gridFinished(const QVector<Grid_Dataset> &rows) override;
    void filterData();
    void popGridChanged();
    const QVector<Grid_Dataset> &tableArray() const { return m_tableArray; }
    QComboBox *popGrid() const { return m_popGrid; }
    QComboBox *popQsl() const { return m_popQsl; }
    QComboBox *popMode() const { return m_popMode; }
    QLabel *labelStatus() const { return m_labelStatus; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void setControlsEnabled(bool on);
    std::shared_ptr<logbook::AwardDatasets> m_datasets;
    QVector<Grid_Dataset> m_allArray, m_tableArray;
    QString m_sortKey;
    bool m_sortAscending = true;
    AwardTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_popGrid = nullptr, *m_popQsl = nullptr, *m_popMode = nullptr;
    QLabel *m_labelStatus = nullptr;
};

class WinIota_Controller : public QWidget, public logbook::LogDelegate {
public:
    explicit WinIota_Controller(QWidget *parent = nullptr, std::shared_ptr<logbook::LogModel> log = {});
    void iotaFinished(const QVector<IotaClass> &rows) override;
    void filterData();
    const QVector<IotaClass> &tableArray() const { return m_tableArray; }
    QComboBox *popQsl() const { return m_popQsl; }
    QLabel *labelCount() const { return m_labelCount; }
    // Where the IOTA group list comes from, while the islands database has none.
    QLabel *labelMissingList() const { return m_labelMissingList; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    std::shared_ptr<logbook::AwardDatasets> m_datasets;
    QLabel *m_labelMissingList = nullptr;
    QVector<IotaClass> m_allIotaArray, m_tableArray;
    QString m_sortKey;
    bool m_sortAscending = true;
    AwardTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_popRegion = nullptr, *m_popQsl = nullptr;
    QLabel *m_labelCount = nullptr;
};

} // namespace tvk::reference
