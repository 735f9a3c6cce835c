/*
 * Presents a list of QSOs to Qt views as a flat, read-only table. One static column table drives
 * everything: its order gives the column numbers, its identifiers are the keys by which cell text
 * is read from a record, and its titles become the headers. The model keeps its own list, which
 * setQsos replaces as a whole, and a separate alignment for the points column, which can change
 * while rows are shown.
 */
#include "contest/window/ui/ContestLogTableModel.h"

#include <QCoreApplication>

namespace tvk::contest {

namespace {

struct ContestLogColumn {
    const char *identifier;
    const char *title;
    bool number;
};

// The log table's columns in their first order.
const ContestLogColumn kContestLogColumns[] = {
    {"dateString", "Date", false}, {"timeString", "Time", false}, {"callsign", "Callsign", false},
    {"band", "Band", false},       {"qrg", "QRG", true},          {"mode", "Mode", false},
    {"rstTx", "RST tx", false},    {"numAllTx", "Number tx", false}, {"rstRx", "RST rx", false},
    {"numAllRx", "Number rcvd", false}, {"points1", "Points", true}, {"m1", "M1", false},
    {"m2", "M2", false},           {"m3", "M3", false},           {"dxcc", "DXCC", false},
    {"cq", "CQ", false},           {"itu", "ITU", false},         {"cnt", "Cont", false},
    {"locator", "Locator", false}, {"op", "OP", false},           {"station", "Station", false},
    {"note", "Note", false},
};

} // namespace

ContestLogTableModel::ContestLogTableModel(QObject *parent) : QAbstractTableModel(parent) {}

const QStringList &ContestLogTableModel::columnIdentifiers()
{
    // Built on the first call and then shared, so the returned reference stays valid and the order
    // matches the column numbers.
    static const QStringList ids = [] {
        QStringList out;
        for (const ContestLogColumn &c : kContestLogColumns)
            out.append(QLatin1String(c.identifier));
        return out;
    }();
    return ids;
}

void ContestLogTableModel::setQsos(C_QsoList qsos)
{
    // The list may change only between these two calls; the reset makes attached views drop their
    // old indexes and read the row count again.
    beginResetModel();
    m_qsos = std::move(qsos);
    endResetModel();
}

void ContestLogTableModel::setPointsAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part of the argument counts: AlignLeft with AlignTop is stored as
    // AlignLeft with AlignVCenter.
    m_pointsAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const int column = int(columnIdentifiers().indexOf(QStringLiteral("points1")));
    // Without rows, rowCount() - 1 would be -1 and give an invalid index, so an empty table
    // signals nothing.
    if (!m_qsos.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

int ContestLogTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : int(m_qsos.size());
}

int ContestLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kContestLogColumns));
}

QVariant ContestLogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_qsos.size() || index.column() >= columnCount())
        return {};
    const ContestLogColumn &column = kContestLogColumns[index.column()];
    if (role == Qt::TextAlignmentRole) {
        // Tested ahead of the number flag, so the settable alignment wins for this column.
        if (qstrcmp(column.identifier, "points1") == 0)
            return QVariant::fromValue(m_pointsAlignment);
        return QVariant::fromValue(Qt::Alignment((column.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    const C_QsoClass &qso = m_qsos.at(index.row());
    // The stored text wins; without it the number is shown with one decimal, so 14025 becomes
    // "14025.0".
    if (qstrcmp(column.identifier, "qrg") == 0)
        return qso.qrgString.isEmpty() ? QString::number(qso.qrg, 'f', 1) : qso.qrgString;
    return qso.valueForKey(QLatin1String(column.identifier));
}

QVariant ContestLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QCoreApplication::translate("C_WInMain_Controller", kContestLogColumns[section].title);
}

} // namespace tvk::contest
