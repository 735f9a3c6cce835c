#pragma once
// The network status window: the stations on the network with their sync
// and automatic-answer switches, and the status log every networking part
// writes into. The rules live in NetStationTable; closing only hides it.
#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "network/NetStationTable.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QTimer;

namespace tvk::network {

class NetClock;

class NetStationModel : public QAbstractTableModel {
public:
    explicit NetStationModel(NetStationTable &table, QObject *parent = nullptr);
    // Column identifiers are the record's property names.
    static const QStringList &columns();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // A click on a column title: the rows follow that column.
    void sort(int column, Qt::SortOrder order) override;
    void reload();

private:
    NetStationTable &m_table;
};

class WinNetWork_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinNetWork_Controller(NetClock *clock = nullptr, QWidget *parent = nullptr);
    ~WinNetWork_Controller() override;

    NetStationTable &stations() { return *m_table; }
    Q_INVOKABLE void postStatusMessage(const QString &line);
    Q_INVOKABLE void addStatusMessage(const QString &line);

    void checkIcomDebugChanged(bool on);
    void menuLogClearFields();
    void menuRequestNewQs(int row);

    QTableView *tableView() const { return m_view; }
    QPlainTextEdit *statusView() const { return m_status; }
    QCheckBox *debugBox() const { return m_debug; }
    NetStationModel *model() const { return m_model; }

private:
    std::unique_ptr<NetStationTable> m_table;
    NetStationModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QPlainTextEdit *m_status = nullptr;
    QCheckBox *m_debug = nullptr;
    QTimer *m_living = nullptr;
    QLabel *m_listening = nullptr;
};

} // namespace tvk::network
