/*
 * Keeps a list of QSOs ordered by one sort key and serves it to Qt views as a table. Column
 * identifiers double as keys into a getter table, which both the cells and the sort order read, so
 * a column shows and sorts through one mechanism. Rows enter through setQsos or appendQsos and are
 * sorted on the way in. Appending relies on the rows already standing in the order of m_sortKey
 * and m_ascending, so code that changes either must sort m_rows as well, as setSort does.
 */
#include "app/LogTableModel.h"

#include "app/EntryLogic.h"

#include <QBrush>

#include <algorithm>
#include <functional>
#include <iterator>

namespace tvk::app {

using logbook::QsoClass;

// Looks the key up in a table of getters built once, on the first call. Some keys, such as
// "sqlDateTime", "qrg" and "satName", have a getter but no column, so they serve for sorting and
// lookups only.
QVariant qsoValueForKey(const QsoClass &q, const QString &key)
{
    static const QHash<QString, std::function<QVariant(const QsoClass &)>> getters = {
        {QStringLiteral("rowid"), [](const QsoClass &x) { return QVariant(x.rowid); }},
        {QStringLiteral("dateString"), [](const QsoClass &x) { return QVariant(x.dateString); }},
        {QStringLiteral("timeString"), [](const QsoClass &x) { return QVariant(x.timeString); }},
        {QStringLiteral("sqlDateTime"), [](const QsoClass &x) { return QVariant(x.sqlDateTime); }},
        {QStringLiteral("callsign"), [](const QsoClass &x) { return QVariant(x.callsign); }},
        {QStringLiteral("band"), [](const QsoClass &x) { return QVariant(x.band); }},
        {QStringLiteral("qrgString"), [](const QsoClass &x) { return QVariant(x.qrgString); }},
        {QStringLiteral("qrg"), [](const QsoClass &x) { return QVariant(x.qrg); }},
        {QStringLiteral("mode"), [](const QsoClass &x) { return QVariant(x.mode); }},
        {QStringLiteral("rsttx"), [](const QsoClass &x) { return QVariant(x.rsttx); }},
        {QStringLiteral("rstrx"), [](const QsoClass &x) { return QVariant(x.rstrx); }},
        {QStringLiteral("qsl"), [](const QsoClass &x) { return QVariant(x.qsl); }},
        {QStringLiteral("lotwqsl"), [](const QsoClass &x) { return QVariant(x.lotwqsl); }},
        {QStringLiteral("eqsl"), [](const QsoClass &x) { return QVariant(x.eqsl); }},
        {QStringLiteral("dxcc"), [](const QsoClass &x) { return QVariant(x.dxcc); }},
        {QStringLiteral("cq"), [](const QsoClass &x) { return QVariant(x.cq); }},
        {QStringLiteral("itu"), [](const QsoClass &x) { return QVariant(x.itu); }},
        {QStringLiteral("cnt"), [](const QsoClass &x) { return QVariant(x.cnt); }},
        {QStringLiteral("state"), [](const QsoClass &x) { return QVariant(x.state); }},
        {QStringLiteral("county"), [](const QsoClass &x) { return QVariant(x.county); }},
        {QStringLiteral("note"), [](const QsoClass &x) { return QVariant(x.note); }},
        {QStringLiteral("locator"), [](const QsoClass &x) { return QVariant(x.locator); }},
        {QStringLiteral("manager"), [](const QsoClass &x) { return QVariant(x.manager); }},
        {QStringLiteral("iota"), [](const QsoClass &x) { return QVariant(x.iota); }},
        {QStringLiteral("satName"), [](const QsoClass &x) { return QVariant(x.satName); }},
        {QStringLiteral("power"), [](const QsoClass &x) { return QVariant(x.power); }},
        {QStringLiteral("name"), [](const QsoClass &x) { return QVariant(x.name); }},
        {QStringLiteral("qth"), [](const QsoClass &x) { return QVariant(x.qth); }},
        {QStringLiteral("prefix"), [](const QsoClass &x) { return QVariant(x.prefix); }},
        {QStringLiteral("adif"), [](const QsoClass &x) { return QVariant(x.adif); }},
        {QStringLiteral("clublog"), [](const QsoClass &x) { return QVariant(x.clublog); }},
        {QStringLiteral("user_1"), [](const QsoClass &x) { return QVariant(x.user_1); }},
        {QStringLiteral("user_2"), [](const QsoClass &x) { return QVariant(x.user_2); }},
        {QStringLiteral("user_3"), [](const QsoClass &x) { return QVariant(x.user_3); }},
        {QStringLiteral("user_4"), [](const QsoClass &x) { return QVariant(x.user_4); }},
    };
    const auto it = getters.find(key);
    // An unknown key gives a null QVariant. "qso" is such a key: its cell is computed from the
    // row's position in data().
    return it == getters.end() ? QVariant() : (*it)(q);
}

// Only the type of the first value picks the comparison, which works because both values come from
// the same getter. Text ignores case, so "dl1abc" and "DL1ABC" count as equal. Null values both
// convert to 0, so an unknown key makes all rows equal.
static bool lessThan(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
    return a.toDouble() < b.toDouble();
}

namespace {
// The order of a sort key: the date and time columns order by "sqlDateTime".
std::function<bool(const QsoClass &, const QsoClass &)> qsoOrder(const QString &key, bool ascending)
{
    QString k = key;
    if (k == QLatin1String("dateString") || k == QLatin1String("timeString"))
        k = QStringLiteral("sqlDateTime");
    // As text, "14025" would come before "7005", so this column is ordered by the qrg field
    // instead.
    if (k == QLatin1String("qrgString"))
        k = QStringLiteral("qrg");
    // The key and direction are captured by value because the returned function outlives this
    // call.
    return [k, ascending](const QsoClass &a, const QsoClass &b) {
        const QVariant va = qsoValueForKey(a, k), vb = qsoValueForKey(b, k);
        // Descending order swaps the arguments rather than negating the result. Negation would
        // report equal rows as less than each other, which breaks the strict ordering that
        // std::stable_sort and std::merge require.
        return ascending ? lessThan(va, vb) : lessThan(vb, va);
    };
}
} // namespace

void sortQsos(logbook::QsoList &qsos, const QString &key, bool ascending)
{
    // A stable sort keeps rows with equal keys in their earlier order: sorting by callsign and
    // then by band leaves the callsigns ordered within each band.
    std::stable_sort(qsos.begin(), qsos.end(), qsoOrder(key, ascending));
}

QColor colorForCode(qint64 code, int alpha)
{
    static const QColor colors[] = {QColor(162, 132, 94), QColor(0, 122, 255), QColor(175, 82, 222),
                                    QColor(255, 0, 255),  QColor(0, 255, 255), QColor(40, 205, 65),
                                    QColor(255, 204, 0),  QColor(255, 149, 0), QColor(255, 59, 48)};
    // Codes start at 1 and the array at 0, so code 1 takes the first colour and code 9 the last.
    // Any other code gives an invalid colour, which data() turns into no background.
    if (code < 1 || code > 9)
        return QColor();
    QColor c = colors[code - 1];
    // The alpha is set on a copy, as the shared table is constant.
    c.setAlpha(alpha);
    return c;
}

LogTableModel::LogTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// The order here is the order of the model's column numbers: data(), headerData() and sort() turn
// a section into an identifier by its position in this list. Moving an entry therefore renumbers
// the columns.
const QStringList &LogTableModel::columnIds()
{
    static const QStringList ids = QStringLiteral(
        "qso dateString timeString callsign band qrgString mode rsttx rstrx dxcc cnt cq itu name qth state county "
        "locator iota manager qsl lotwqsl eqsl power note user_1 user_2 user_3 user_4 rowid").split(u' ');
    return ids;
}

QString LogTableModel::defaultTitle(const QString &id)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("qso"), QStringLiteral("#")},          {QStringLiteral("dateString"), QStringLiteral("Date")},
        {QStringLiteral("timeString"), QStringLiteral("UTC")}, {QStringLiteral("callsign"), QStringLiteral("Callsign")},
        {QStringLiteral("band"), QStringLiteral("Band")},      {QStringLiteral("qrgString"), QStringLiteral("kHz")},
        {QStringLiteral("mode"), QStringLiteral("Mode")},      {QStringLiteral("rsttx"), QStringLiteral("Sent")},
        {QStringLiteral("rstrx"), QStringLiteral("Rcvd")},     {QStringLiteral("dxcc"), QStringLiteral("DXCC")},
        {QStringLiteral("cnt"), QStringLiteral("Cont")},       {QStringLiteral("cq"), QStringLiteral("CQ")},
        {QStringLiteral("itu"), QStringLiteral("ITU")},        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("qth"), QStringLiteral("QTH")},        {QStringLiteral("state"), QStringLiteral("State")},
        {QStringLiteral("county"), QStringLiteral("County")},  {QStringLiteral("locator"), QStringLiteral("Locator")},
        {QStringLiteral("iota"), QStringLiteral("IOTA")},      {QStringLiteral("manager"), QStringLiteral("Manager")},
        {QStringLiteral("qsl"), QStringLiteral("QSL")},        {QStringLiteral("lotwqsl"), QStringLiteral("LoTW")},
        {QStringLiteral("eqsl"), QStringLiteral("eQSL")},      {QStringLiteral("power"), QStringLiteral("Power")},
        {QStringLiteral("note"), QStringLiteral("Note")},      {QStringLiteral("rowid"), QStringLiteral("ID")},
    };
    // An identifier without an entry is its own title, so "user_1" to "user_4" appear as they
    // stand until setHeaderTitle names them.
    return titles.value(id, id);
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    // Qt asks for the children of a cell through a valid parent; a flat table has none, so the
    // answer must be 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnIds().size());
}

namespace {
// What a cell can show: a field as long as a book (an older logbook, a file
// from others) is cut, so that painting the row costs no more than any other.
QVariant cellText(const QVariant &value)
{
    constexpr qsizetype kMaxCellChars = 1024;
    // Only text is cut; numbers and null values pass through with their type unchanged.
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (text.size() <= kMaxCellChars)
        return value;
    // The ellipsis comes on top of the limit, so a text of 5000 characters ends up as 1025.
    return QVariant(text.left(kMaxCellChars) + QChar(0x2026));
}
} // namespace

// Answers one role for one cell. An empty QVariant tells the view to use its own default for that
// role.
QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnIds().size())
        return {};
    const QsoClass &q = m_rows.at(index.row());
    const QString &id = columnIds().at(index.column());
    static const QStringList numberColumns = QStringLiteral(
        "rowid dateString timeString id band qrgString iota cq itu qso").split(u' ');
    switch (role) {
    case Qt::DisplayRole:
        // The running number is not stored in the QSO. It follows from the row, the row count and
        // whether the newest QSO stands on top, so it changes when rows are added or sorted.
        if (id == QLatin1String("qso"))
            return runningNumber(index.row(), static_cast<int>(m_rows.size()), sortedByDateDescending());
        return cellText(qsoValueForKey(q, id));
    case Qt::ToolTipRole:
        // Only a note that isn't empty gets a tool tip, cut to the same length as its cell.
        return id == QLatin1String("note") && !q.note.isEmpty() ? QVariant(cellText(q.note)) : QVariant();
    case Qt::ForegroundRole:
        return q.opIsValid ? QVariant() : QVariant(QBrush(QColor(175, 82, 222)));
    // The colour depends on the QSO and not on the column, so the whole row is tinted.
    case Qt::BackgroundRole: {
        const QColor c = colorForCode(q.colorCode);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::FontRole:
        return numberColumns.contains(id) ? QVariant(m_numbersFont) : QVariant();
    default: return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Row headers, other roles and sections out of range are left to the base class.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnIds().size())
        return QAbstractTableModel::headerData(section, o, role);
    const QString &id = columnIds().at(section);
    // A title set by setHeaderTitle wins over the built-in one.
    return m_titles.value(id, defaultTitle(id));
}

void LogTableModel::sort(int column, Qt::SortOrder order)
{
    // Qt views pass column -1 for "no sorting"; the rows then keep their present order.
    if (column < 0 || column >= columnIds().size())
        return;
    QString key = columnIds().at(column);
    // "qso" has no getter and would make all rows equal. Storing "sqlDateTime" for the three
    // columns also matters to sortedByDateDescending(), which compares the stored key with exactly
    // that name.
    if (key == QLatin1String("qso") || key == QLatin1String("dateString") || key == QLatin1String("timeString"))
        key = QStringLiteral("sqlDateTime");
    setSort(key, order == Qt::AscendingOrder);
}

void LogTableModel::setSort(const QString &key, bool ascending)
{
    m_sortKey = key;
    m_ascending = ascending;
    // Sorting may move every row, so it is announced as a reset, and the rows change only between
    // the begin and end calls.
    beginResetModel();
    sortQsos(m_rows, m_sortKey, m_ascending);
    endResetModel();
}

// Takes the list by value and sorts that copy, so the caller's list keeps its order.
logbook::QsoList LogTableModel::sorted(logbook::QsoList list) const
{
    sortQsos(list, m_sortKey, m_ascending);
    return list;
}

void LogTableModel::setQsos(const logbook::QsoList &qsos)
{
    beginResetModel();
    m_rows = sorted(qsos);
    endResetModel();
}

// Sorts the page first, then either adds it below the rows or merges the two ordered lists. The
// cheaper first way leaves the existing rows and the view's selection in place.
void LogTableModel::appendQsos(const logbook::QsoList &qsos)
{
    // The code below reads the first QSO of the page and announces a row range, neither of which
    // works for an empty page.
    if (qsos.isEmpty())
        return;
    const logbook::QsoList page = sorted(qsos);
    const auto less = qsoOrder(m_sortKey, m_ascending);
    // Pages of a search mostly come in the table's order: they go below the rows.
    if (m_rows.isEmpty() || !less(page.first(), m_rows.last())) {
        const int first = int(m_rows.size());
        // The last row is inclusive: 50 QSOs added to 100 rows are announced as rows 100 to 149.
        beginInsertRows(QModelIndex(), first, first + int(page.size()) - 1);
        m_rows.append(page);
        endInsertRows();
        return;
    }
    logbook::QsoList merged;
    merged.reserve(m_rows.size() + page.size());
    // Existing rows are moved and not copied, which leaves m_rows hollow until merged replaces it
    // below. For equal keys std::merge takes the existing row first, the same order that adding
    // below would give.
    std::merge(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()), page.begin(), page.end(),
               std::back_inserter(merged), less);
    // Merged rows can land in many separate places, so one reset stands in for a series of
    // insertions.
    beginResetModel();
    m_rows = std::move(merged);
    endResetModel();
}

void LogTableModel::setHeaderTitle(const QString &id, const QString &title)
{
    m_titles.insert(id, title);
    // A title for an identifier that is no column is still stored, but there is no header section
    // to repaint.
    const int col = static_cast<int>(columnIds().indexOf(id));
    if (col >= 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
}

} // namespace tvk::app
