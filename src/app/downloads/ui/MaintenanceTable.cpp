/*
 * Shows records held as key-value maps in a sortable, read-only table. The model serves cells by
 * column identifier, a proxy between model and view does the sorting, and selected view rows are
 * mapped back through that proxy to positions in the model's own list.
 */
#include "app/downloads/ui/MaintenanceTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace tvk::reference::ui {

RecordTableModel::RecordTableModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

// The reset makes attached views drop their selection and the proxy rebuild its order, so row
// numbers fetched earlier no longer apply.
void RecordTableModel::setRows(QVector<QVariantMap> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // A record without this key yields an invalid value, which shows as an empty cell.
    const QVariant v = m_rows[index.row()].value(m_columns[index.column()].identifier);
    // Sorting uses the raw value, not the shown text: the numbers 9 and 10 sort as 9, 10, where
    // text would put "10" first.
    if (role == Qt::UserRole)
        return v;  // sort key
    if (role == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
        return v;
    }
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QTableView *makeRecordTable(RecordTableModel *model, QWidget *parent)
{
    auto *proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    // Must match the role under which the model returns raw values.
    proxy->setSortRole(Qt::UserRole);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy->setDynamicSortFilter(true);
    auto *view = new QTableView(parent);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Answers model rows in ascending order, whatever the view's sorting: picks mapping to 4, 0 and 2
// come back as 0, 2, 4. The list is empty when the view's model is not a sort proxy.
QList<int> selectedSourceRows(QTableView *view)
{
    QList<int> rows;
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    if (!proxy || !view->selectionModel())
        return rows;
    for (const QModelIndex &i : view->selectionModel()->selectedRows())
        rows << proxy->mapToSource(i).row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace tvk::reference::ui
