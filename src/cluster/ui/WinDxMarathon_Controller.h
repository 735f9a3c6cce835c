#pragma once
// The DX Marathon standing of one year: the countries and the 40 CQ zones
// worked, by band and mode class. A row shows the QSOs behind it in the
// logging window through the installed show handlers; a WAE-only country
// row lists its calls instead, since the log cannot filter by it.
//
// Opening it (it posts "WindowClosed" with itself when closed):
//   d.registerWindow("winDxMarathonCtrler", [] { return new tvk::cluster::WinDxMarathon_Controller(); });
// and once at start-up, towards the logging window:
//   WinDxMarathon_Controller::setShowQsosHandlers(dxccHandler, cqHandler);
#include <QAbstractTableModel>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "cluster/Marathon.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::platform {
class SerialQueue;
}
namespace tvk::reference {
class Wae_List;
class DXCCModel;
} // namespace tvk::reference

namespace tvk::cluster {

// One Marathon table: rows addressed by the column identifiers.
class MarathonTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString id;
        QString title;
    };
    explicit MarathonTableModel(const QString &gridTitle, QObject *parent = nullptr);
    void setRows(QVector<MarathonRow> rows);
    const QVector<MarathonRow> &rows() const { return m_rows; }
    const QList<Column> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QList<Column> m_columns;
    QVector<MarathonRow> m_rows;
};

class WinDxMarathon_Controller : public QWidget {
    Q_OBJECT
public:
    using ShowDxccHandler = std::function<void(const QString &prefix, const QString &year)>;
    using ShowCqHandler = std::function<void(qint64 zone, const QString &year)>;
    // The logging window's showQsosWithDxcc:inYear: and showQsosWithCq:inYear:.
    static void setShowQsosHandlers(ShowDxccHandler dxcc, ShowCqHandler cq);

    // Without a logbook the window opens the one the settings name.
    explicit WinDxMarathon_Controller(std::shared_ptr<logbook::LogModel> log = {}, QWidget *parent = nullptr);
    ~WinDxMarathon_Controller() override;

    void start();
    void popYearChanged();
    void checkShowAllDxChanged();
    void showAll();
    void showLess();
    // A chosen row (its place in the table as shown); the selection is cleared.
    void selectDxRow(int row);
    void selectCqRow(int row);

    bool isCounting() const { return m_counting; }
    QComboBox *popYear() const { return m_popYear; }
    QCheckBox *checkShowAllDx() const { return m_checkShowAllDx; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QTableView *tableDx() const { return m_tableDx; }
    QTableView *tableCq() const { return m_tableCq; }
    MarathonTableModel *dxModel() const { return m_dxModel; }
    MarathonTableModel *cqModel() const { return m_cqModel; }
    // The WAE alert while it is open.
    QMessageBox *waeAlert() const { return m_waeAlert; }
    QStringList waeCalls(const QString &country) const { return m_waeCalls.value(country); }

signals:
    void countFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The country names of "show all", shared with the count so that closing
    // the window never waits for it.
    struct CountryNames {
        QMutex lock;
        std::optional<QStringList> names;  // the country database does not change while open
    };
    static QStringList allCountryNames(CountryNames &names, const reference::Wae_List &wae);
    void sortLikeTable(QTableView *table, MarathonTableModel *model);
    void announceCalls(const QStringList &calls);
    void setControlsEnabled(bool on);
    void countArrived(MarathonCount count, QVector<MarathonRow> shown);

    std::shared_ptr<logbook::LogModel> m_myLog;
    std::shared_ptr<reference::Wae_List> m_wae;
    std::shared_ptr<CountryNames> m_names = std::make_shared<CountryNames>();
    QComboBox *m_popYear = nullptr;
    QCheckBox *m_checkShowAllDx = nullptr;
    QLabel *m_labelStatus = nullptr;
    QTableView *m_tableDx = nullptr;
    QTableView *m_tableCq = nullptr;
    MarathonTableModel *m_dxModel = nullptr;
    MarathonTableModel *m_cqModel = nullptr;
    QPointer<QMessageBox> m_waeAlert;
    QVector<MarathonRow> m_countedDx;  // the worked countries of the last count
    QHash<QString, QStringList> m_waeCalls;
    bool m_counting = false;
    // Retired on close: a count still running finishes on its own.
    std::shared_ptr<platform::SerialQueue> m_queue;
};

} // namespace tvk::cluster
