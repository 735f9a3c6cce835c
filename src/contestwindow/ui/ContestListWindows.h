#pragma once
// Two read-only list windows of the contest window: the calls worked on the
// entry's band by call area (call check) and every QTC of the log.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "contest/store/QtcClass.h"
#include "contestwindow/ui/ContestStatisticsWindows.h"

class QTableView;

namespace tvk::contest {

class CallCheckModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void reloadData(QList<QStringList> areas);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QStringList> m_areas;
};

class C_Win_CallCheck_Controller : public ContestSideWindow {
    Q_OBJECT
public:
    C_Win_CallCheck_Controller(platform::UserDefaults &defaults, QWidget *parent);
    // Ten lists, areas 0-9; anything else shows an empty table.
    void reloadData(const QList<QStringList> &areas);
    CallCheckModel *model() const { return m_model; }

private:
    CallCheckModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};

class QtcListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QtcList rows);
    const QtcList &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QtcList m_rows;
};

class C_Win_ShowQtc_Controller : public ContestSideWindow {
    Q_OBJECT
public:
    C_Win_ShowQtc_Controller(platform::UserDefaults &defaults, QWidget *parent);
    // The log's QTCs in row-id order; the table's sort, if any, is applied again.
    void initWithData(const QtcList &qtcs);
    QtcListModel *model() const { return m_model; }
    QTableView *tableQtcs() const { return m_table; }

private:
    QtcListModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};

} // namespace tvk::contest
