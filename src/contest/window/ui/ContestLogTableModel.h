#pragma once
// The contest window's log table: one row per QSO of the open log, one
// column per field of the record; the "points1" column's alignment follows
// the contest.
#include <QAbstractTableModel>
#include <QStringList>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class ContestLogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ContestLogTableModel(QObject *parent = nullptr);

    // The columns' identifiers (record field names), in their first order.
    static const QStringList &columnIdentifiers();

    void setQsos(C_QsoList qsos);
    const C_QsoList &qsos() const { return m_qsos; }
    void setPointsAlignment(Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    C_QsoList m_qsos;
    Qt::Alignment m_pointsAlignment = Qt::AlignRight | Qt::AlignVCenter;
};

} // namespace tvk::contest
