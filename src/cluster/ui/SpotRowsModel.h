#pragma once
// A table of spots whose columns are spot properties by name: the cells take
// the spot's colours, the age column its age colour, sorting re-orders the
// rows by the column's key. The spot list and the announced-call panels show
// their rows through it.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <utility>

#include "cluster/SpotList.h"

namespace tvk::cluster {

class SpotRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString id;       // the spot property shown
        QString title;
        QString sortKey;  // what the column sorts by
    };

    SpotRowsModel(const QList<Column> &columns, QObject *parent = nullptr);

    void setRows(SpotRows rows);
    const SpotRows &rows() const { return m_rows; }
    SpotPtr spotAt(int row) const;
    // The table's sort order (empty: as stored); newest first at the start.
    QList<SpotSortKey> sortKeys() const { return m_sortKeys; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

protected:
    // What each table shows its own way.
    virtual QVariant displayValue(const common::OneDxSpotClass &s, const QString &id) const;
    virtual std::pair<QColor, QColor> cellColors(const common::OneDxSpotClass &s, const QString &id) const;
    virtual QVariant fontFor(const QString &id) const = 0;
    virtual QVariant toolTipFor(const common::OneDxSpotClass &s) const = 0;
    virtual QVariant alignmentFor(const QString &id) const { return {}; }

    SpotRows m_rows;

private:
    const QList<Column> &m_columns;
    QList<SpotSortKey> m_sortKeys;
};

} // namespace tvk::cluster
