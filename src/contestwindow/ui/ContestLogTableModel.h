#pragma once
// The contest window's log table: one row per QSO shown (the log sorted and
// filtered), one column per field of the record. "qso" is the running
// number, the oldest QSO being 1 whichever way the table is sorted; dupes
// are drawn purple; the "points1" column's alignment follows the contest.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class ContestLogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ContestLogTableModel(QObject *parent = nullptr);

    // The columns' identifiers (record field names), in their first order.
    static const QStringList &columnIdentifiers();

    // The QSOs shown, sorted by the current order.
    void setQsos(C_QsoList qsos);
    const C_QsoList &qsos() const { return m_qsos; }
    void setPointsAlignment(Qt::Alignment alignment);
    // Removes rows (any order) inside beginRemoveRows/endRemoveRows, so the
    // view and the selection follow before anything reloads.
    void removeQsoRows(QList<int> rows);
    // Whether the first sort key is the time, newest first.
    bool sortsNewestFirst() const { return m_timeSort && m_order == Qt::DescendingOrder; }
    bool sortsByTime() const { return m_timeSort; }
    // The QSOs in the table's current order.
    C_QsoList sorted(C_QsoList qsos) const;
    // The QSOs of one band, station and operator; a null title switches
    // that filter off. Titles are compared as values.
    static C_QsoList filtered(const C_QsoList &qsos, const QString &band, const QString &station, const QString &op);
    // The running number of a row: 1 for the oldest in both orders.
    static int runningNumber(int row, int rowCount, bool newestFirst);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    C_QsoList m_qsos;
    int m_sortColumn = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_timeSort = true;
    Qt::Alignment m_pointsAlignment = Qt::AlignRight | Qt::AlignVCenter;
};

} // namespace tvk::contest
