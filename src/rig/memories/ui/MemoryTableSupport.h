#pragma once
// What the memory tables share: the dragged rows as a table's own drag
// data, the move itself with its marks and channel numbers, and frequencies
// typed into cells.
#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QModelIndexList>

#include <optional>

namespace tvk::rig::memories {

// The distinct rows of the indexes, in selection order, as drag data.
inline QMimeData *rowsMimeData(const QString &type, const QModelIndexList &indexes, QList<int> *rowsOut = nullptr)
{
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        if (!rows.contains(i.row()))
            rows << i.row();
    if (rowsOut)
        *rowsOut = rows;
    QByteArray bytes;
    for (int r : rows)
        bytes += QByteArray::number(r) + ' ';
    auto *data = new QMimeData;
    data->setData(type, bytes.trimmed());
    return data;
}

// The rows of drag data this table wrote; nothing for anything else.
inline std::optional<QList<int>> rowsFromMimeData(const QMimeData *data, const QString &type, int rowCount)
{
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    QList<int> rows;
    for (const QByteArray &t : data->data(type).split(' ')) {
        bool ok = false;
        const int r = t.toInt(&ok);
        if (!ok || r < 0 || r >= rowCount)
            return std::nullopt;
        rows << r;
    }
    return rows;
}

// Moves the sorted rows `s` to the drop row `d` (above the first: they land
// at d; below the last: they end just before d); the rows that shifted are
// marked and every record numbered by its place from `firstChannel`.
template <class M>
void moveRecords(QList<M> &list, const QList<int> &s, int d, int firstChannel)
{
    QList<M> moved;
    for (int i : s)
        moved << list[i];
    const int k = int(s.size());
    for (int i = k - 1; i >= 0; --i)
        list.removeAt(s[i]);
    const int at = d < s.first() ? d : d - k;
    for (int i = 0; i < k; ++i)
        list.insert(at + i, moved[i]);
    const int from = d < s.first() ? d : s.first(), to = d < s.first() ? s.last() : d - 1;
    for (int i = from; i <= to; ++i)
        list[i].hasChanged = true;
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].channel = i + firstChannel;
}

// Digits with one decimal point and thousands commas (kHz); empty text is 0;
// nothing for anything else (unreadable text is refused, never taken as 0).
std::optional<double> kHzFromCell(const QString &text);

} // namespace tvk::rig::memories
