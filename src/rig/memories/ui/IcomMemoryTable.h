#pragma once
// What the memory tables share: frequency cells in kHz, the changed mark,
// moving dragged rows, the drag data that names the table it came from, and
// showing the records again without closing a cell being typed into.
#include <QAbstractItemModel>
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tvk::rig::memories {

// "145,500.000"; empty for 0 (not set).
inline QString memoryKHzText(double kHz)
{
    return kHz > 0.0 ? QLocale(QLocale::English, QLocale::UnitedStates).toString(kHz, 'f', 3) : QString();
}

// Digits with an optional decimal point and thousands commas; empty text is
// 0; nothing for anything else (unreadable text is refused, never taken as 0).
inline std::optional<double> memoryKHzFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0.0 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The channel cell of a record marked changed: orange at 30 %.
inline QBrush memoryChangedBrush()
{
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.3);
    return QBrush(orange);
}

// Moves the records at the sorted rows `s` to the drop row `d` (d outside
// the dragged span); the records that shifted are marked changed and every
// channel is numbered by its place. Returns the first and last row shifted.
template <class M>
std::pair<int, int> moveMemoryRecords(QList<M> &list, const QList<int> &s, int d)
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
    const int from = d < s.first() ? d : s.first();
    const int to = d < s.first() ? s.last() : d - 1;
    for (int i = from; i <= to; ++i)
        list[i].hasChanged = true;
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].channel = i + 1;
    return {from, to};
}

// Every cell of the table drawn again from the records. Not a reset: a
// cell the operator is typing into stays open with its text (the radio's
// replies and the end of a run come while the operator works).
inline void showRecordsAgain(QAbstractItemModel &model)
{
    if (model.rowCount() > 0 && model.columnCount() > 0)
        emit model.dataChanged(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1));
}

// Drag data: the dragging table's tag, then the row numbers.
inline QByteArray memoryRowsData(quintptr tag, QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QByteArray bytes = QByteArray::number(qulonglong(tag));
    for (int r : rows)
        bytes += ' ' + QByteArray::number(r);
    return bytes;
}

// The rows, only when the data came from the table `tag` and every row lies
// within `rowCount`.
inline std::optional<QList<int>> memoryRowsFromData(const QByteArray &data, quintptr tag, int rowCount)
{
    const QList<QByteArray> parts = data.split(' ');
    bool ok = false;
    if (parts.size() < 2 || parts.first().toULongLong(&ok) != qulonglong(tag) || !ok)
        return std::nullopt;
    QList<int> rows;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const int r = parts[i].toInt(&ok);
        if (!ok || r < 0 || r >= rowCount)
            return std::nullopt;
        rows << r;
    }
    return rows;
}

} // namespace tvk::rig::memories
