/*
 * Feeds a Qt table view with QSOs: a static column array gives the field key, title and alignment
 * of a column, and data() fetches the cell from the record by that key. setQsos() stores its rows
 * as given, so a list has to pass through sorted() first to match the current order. sort()
 * remembers column and direction for such later calls and reorders the rows already held. The
 * running number is worked out from the row's position and that remembered order.
 */
#include "contestwindow/ui/ContestLogTableModel.h"

#include "contestwindow/ContestStatistics.h"

#include <QBrush>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

#include "contestwindow/ContestWindowPrefs.h"

namespace tvk::contest {

namespace {

// The identifier doubles as the key handed to valueForKey(); number only decides between right and
// left alignment.
struct ContestLogColumn {
    const char *identifier;
    const char *title;
    bool number;
};

// The log table's columns in their first order.
const ContestLogColumn kContestLogColumns[] = {
    {"qso", "#", true},            {"dateString", "Date", false}, {"timeString", "Time", false}, {"callsign", "Callsign", false},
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
    // Built once from the array that data() and headerData() index, so position n here and table
    // column n mean the same field.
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
    beginResetModel();
    m_qsos = std::move(qsos);
    endResetModel();
}

namespace {

// These columns share one sort key, the full dateTime, so sorting by time also respects the date:
// 23:50 comes before 00:10 of the next day.
bool contestColumnSortsByTime(const QString &id)
{
    return id == QLatin1String("qso") || id == QLatin1String("dateString") || id == QLatin1String("timeString");
}

} // namespace

C_QsoList ContestLogTableModel::sorted(C_QsoList qsos) const
{
    const QString id = columnIdentifiers().value(m_sortColumn);
    const bool descending = m_order == Qt::DescendingOrder;
    if (contestColumnSortsByTime(id)) {
        std::stable_sort(qsos.begin(), qsos.end(), [descending](const C_QsoClass &a, const C_QsoClass &b) {
            if (a.dateTime != b.dateTime)
                return descending ? a.dateTime > b.dateTime : a.dateTime < b.dateTime;
            // The row id settles equal times, and it turns round with the direction as the time
            // does.
            return descending ? a.rowid > b.rowid : a.rowid < b.rowid;
        });
        return qsos;
    }
    std::stable_sort(qsos.begin(), qsos.end(), [&id, descending](const C_QsoClass &a, const C_QsoClass &b) {
        const QVariant va = a.valueForKey(id), vb = b.valueForKey(id);
        const QPartialOrdering c = QVariant::compare(va, vb);
        // Both directions ask for a strict result. Negating Less for the descending case would put
        // equal values before each other, which std::stable_sort does not allow; this way they
        // keep their incoming order.
        return descending ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
    });
    return qsos;
}

void ContestLogTableModel::sort(int column, Qt::SortOrder order)
{
    // Qt views pass -1 to ask for no sorting; that is ignored here and the last order stays.
    if (column < 0 || column >= columnCount())
        return;
    // These members must be set before sorted() runs, since it reads the column and direction from
    // them.
    m_sortColumn = column;
    m_order = order;
    m_timeSort = contestColumnSortsByTime(columnIdentifiers().at(column));
    emit layoutAboutToBeChanged();
    m_qsos = sorted(std::move(m_qsos));
    emit layoutChanged();
}

C_QsoList ContestLogTableModel::filtered(const C_QsoList &qsos, const QString &band, const QString &station,
                                         const QString &op)
{
    return filterContestQsos(qsos, {band, station, op});
}

int ContestLogTableModel::runningNumber(int row, int rowCount, bool newestFirst)
{
    // With 5 rows, newest first, row 0 gets 5 and row 4 gets 1; otherwise row 0 gets 1. Under a
    // sort by a column other than time the number just counts from the top.
    return newestFirst && rowCount > 0 ? rowCount - row : row + 1;
}

void ContestLogTableModel::removeQsoRows(QList<int> rows)
{
    // Highest row first, so that a removal does not shift the rows still to go: {2, 5, 2} becomes
    // {5, 2}. The sort also brings duplicates together, as std::unique needs.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows)) {
        if (row < 0 || row >= m_qsos.size())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_qsos.removeAt(row);
        endRemoveRows();
    }
}

void ContestLogTableModel::setPointsAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part of the argument counts; the cell stays vertically centred.
    m_pointsAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const int column = int(columnIdentifiers().indexOf(QStringLiteral("points1")));
    if (!m_qsos.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

int ContestLogTableModel::rowCount(const QModelIndex &parent) const
{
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
        if (qstrcmp(column.identifier, "points1") == 0)
            return QVariant::fromValue(m_pointsAlignment);
        return QVariant::fromValue(Qt::Alignment((column.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    const C_QsoClass &qso = m_qsos.at(index.row());
    if (role == Qt::BackgroundRole) {
        if (!qso.dupe)
            return {};
        QColor purple = contestPurple();
        purple.setAlphaF(0.2f);
        return QBrush(purple);
    }
    if (role != Qt::DisplayRole)
        return {};
    // The running number belongs to the position in the table, so it is answered before the lookup
    // by key.
    if (qstrcmp(column.identifier, "qso") == 0)
        return runningNumber(index.row(), rowCount(), sortsNewestFirst());
    if (qstrcmp(column.identifier, "qrg") == 0)
        return QLocale().toString(qso.qrg, 'f', 1);
    return qso.valueForKey(QLatin1String(column.identifier));
}

QVariant ContestLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // Titles are translated in this context, so their translations must be filed under the same
    // name.
    return QCoreApplication::translate("C_WInMain_Controller", kContestLogColumns[section].title);
}

} // namespace tvk::contest
