#pragma once
// A read-only table of records for the viewer windows. Each row is a map of
// property name to value; a column shows the value under its identifier.
// Values keep their type so numbers and dates sort as such.
#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariantMap>
#include <QVector>

class QTableView;

namespace tvk::reference::ui {

class RecordTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString identifier;
        QString title;
    };
    explicit RecordTableModel(QList<Column> columns, QObject *parent = nullptr);
    void setRows(QVector<QVariantMap> rows);
    const QVector<QVariantMap> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QVector<QVariantMap> m_rows;
};

// A sortable view over a record model: the chosen order stays when the rows change.
QTableView *makeRecordTable(RecordTableModel *model, QWidget *parent);
// Source rows of the selected rows of such a view.
QList<int> selectedSourceRows(QTableView *view);

} // namespace tvk::reference::ui
