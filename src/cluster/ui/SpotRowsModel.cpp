#include "cluster/ui/SpotRowsModel.h"

#include <QDateTime>

namespace tvk::cluster {

using common::OneDxSpotClass;

SpotRowsModel::SpotRowsModel(const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
    m_sortKeys = {{QStringLiteral("timeSince1970"), false}};
}

void SpotRowsModel::setRows(SpotRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

SpotPtr SpotRowsModel::spotAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

int SpotRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SpotRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SpotRowsModel::displayValue(const OneDxSpotClass &s, const QString &id) const
{
    if (id == QLatin1String("qrg"))
        return QString::asprintf("%0.1f", s.qrg);
    return spotValueForKey(s, id);
}

std::pair<QColor, QColor> SpotRowsModel::cellColors(const OneDxSpotClass &s, const QString &id) const
{
    if (id == QLatin1String("dxCall"))
        return {s.callTextColor, s.callBgColor};
    if (id == QLatin1String("dxcc"))
        return {s.dxccTextColor, s.dxccBgColor};
    if (id == QLatin1String("mode"))
        return {s.modeTextColor, s.modeBgColor};
    if (id == QLatin1String("qrg"))
        return {s.qrgTextColor, s.qrgBgColor};
    if (id == QLatin1String("iota"))
        return {s.iotaTextColor, s.iotaBgColor};
    if (id == QLatin1String("dxCQ"))
        return {s.cqTextColor, s.cqBgColor};
    if (id == QLatin1String("state"))
        return {s.stateTextColor, s.stateBgColor};
    return {OneDxSpotClass::labelColor(), QColor(Qt::transparent)};
}

QVariant SpotRowsModel::data(const QModelIndex &index, int role) const
{
    const SpotPtr s = spotAt(index.row());
    if (!s || index.column() < 0 || index.column() >= m_columns.size())
        return {};
    const QString &id = m_columns[index.column()].id;
    const bool age = id == QLatin1String("ago");
    switch (role) {
    case Qt::DisplayRole: return displayValue(*s, id);
    case Qt::ForegroundRole: return age ? QVariant() : QVariant(cellColors(*s, id).first);
    case Qt::BackgroundRole:
        if (age)
            return spotAgeColor((QDateTime::currentMSecsSinceEpoch() / 1000.0 - s->timeSince1970) / 60.0);
        return cellColors(*s, id).second;
    case Qt::FontRole: return fontFor(id);
    case Qt::ToolTipRole: return toolTipFor(*s);
    case Qt::TextAlignmentRole: return alignmentFor(id);
    default: return {};
    }
}

QVariant SpotRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].title;
}

Qt::ItemFlags SpotRowsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void SpotRowsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_sortKeys = {{m_columns[column].sortKey, order == Qt::AscendingOrder}};
    emit layoutAboutToBeChanged();
    sortSpots(m_rows, m_sortKeys);
    emit layoutChanged();
}

} // namespace tvk::cluster
