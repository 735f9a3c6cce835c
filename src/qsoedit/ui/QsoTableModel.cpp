/*
 * Supplies two flat, sortable tables to Qt views, one of QSOs and one of DXCC entities. Each holds
 * its own list, replaced as a whole by its setter and reordered in place by sort(), so row numbers
 * are valid only until the next of either. The QSO table finds its cell values and its sort order
 * through QsoProperties by column name, while the entity table has four fixed columns.
 */
#include "common/ui/FixedPitchFont.h"
#include "qsoedit/ui/QsoTableModel.h"


#include <algorithm>

#include "qsoedit/QsoProperties.h"

namespace tvk::qsoedit {

// Codes 1 to 9 pick a colour from the table, code 1 the first and code 9 the last. Any other code
// gives an invalid colour, which data() turns into no background.
QColor colorForCode(qint64 code)
{
    static const QColor colors[] = {QColor(162, 132, 94), QColor(0, 122, 255), QColor(175, 82, 222),
                                    QColor(Qt::magenta),  QColor(Qt::cyan),    QColor(40, 205, 65),
                                    QColor(255, 204, 0),  QColor(255, 149, 0), QColor(255, 59, 48)};
    if (code < 1 || code > 9)
        return {};
    QColor c = colors[code - 1];
    // Changes the copy, not the shared table. At 30 % opacity the text stays readable on top.
    c.setAlphaF(0.3f);
    return c;
}

QsoTableModel::QsoTableModel(const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_numbers(tvk::common::ui::fixedPitchFont())
{
}

// The reset makes attached views drop their selection and read everything again. Rows appear in
// the order given; an earlier sort is not applied to the new list.
void QsoTableModel::setQsos(const logbook::QsoList &qsos)
{
    beginResetModel();
    m_qsos = qsos;
    endResetModel();
}

// The title is kept even for a column that is not in this table; the signal is sent only for one
// that is, since it needs a section number.
void QsoTableModel::setHeaderTitle(const QString &column, const QString &title)
{
    m_titles.insert(column, title);
    const int i = int(m_columns.indexOf(column));
    if (i >= 0)
        emit headerDataChanged(Qt::Horizontal, i, i);
}

// Makes views read all cells again without losing selection or position, for when what the cells
// show has changed but the rows have not. An empty table is left out because its last row would be
// -1.
void QsoTableModel::refresh()
{
    if (!m_qsos.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A valid parent means a view asks for the children of a cell; a table has none, so the answer is
// 0.
int QsoTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_qsos.size()); }
int QsoTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant QsoTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_qsos.size())
        return {};
    const auto &q = m_qsos[index.row()];
    const QString &col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = QsoProperties::valueFor(q, col);
        // Formatted here, so the text does not depend on the computer's regional settings.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return v;
    }
    // Purple text marks a QSO whose opIsValid is false. An empty QVariant leaves the colour to the
    // view.
    case Qt::ForegroundRole: return q.opIsValid ? QVariant() : QVariant(QColor(175, 82, 222));
    case Qt::BackgroundRole: {
        const QColor c = colorForCode(q.colorCode);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ToolTipRole: return col == QLatin1String("note") ? QVariant(q.note) : QVariant();
    case Qt::FontRole:
        // Fixed-pitch digits keep numbers, dates and times aligned from row to row.
        if (col == QLatin1String("rowid") || col == QLatin1String("dateString") || col == QLatin1String("timeString")
            || col == QLatin1String("qrg"))
            return m_numbers;
        return {};
    default: return {};
    }
}

namespace {
// The headings the logging window uses for the same fields.
QString defaultTitle(const QString &column)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("rowid"), QStringLiteral("ID")},       {QStringLiteral("dateString"), QStringLiteral("Date")},
        {QStringLiteral("timeString"), QStringLiteral("UTC")}, {QStringLiteral("callsign"), QStringLiteral("Callsign")},
        {QStringLiteral("band"), QStringLiteral("Band")},      {QStringLiteral("qrg"), QStringLiteral("kHz")},
        {QStringLiteral("mode"), QStringLiteral("Mode")},      {QStringLiteral("rsttx"), QStringLiteral("Sent")},
        {QStringLiteral("rstrx"), QStringLiteral("Rcvd")},     {QStringLiteral("qsl"), QStringLiteral("QSL")},
        {QStringLiteral("lotwqsl"), QStringLiteral("LoTW")},   {QStringLiteral("eqsl"), QStringLiteral("eQSL")},
        {QStringLiteral("dxcc"), QStringLiteral("DXCC")},      {QStringLiteral("cnt"), QStringLiteral("Cont")},
        {QStringLiteral("cq"), QStringLiteral("CQ")},          {QStringLiteral("itu"), QStringLiteral("ITU")},
        {QStringLiteral("name"), QStringLiteral("Name")},      {QStringLiteral("qth"), QStringLiteral("QTH")},
        {QStringLiteral("locator"), QStringLiteral("Locator")}, {QStringLiteral("state"), QStringLiteral("State")},
        {QStringLiteral("county"), QStringLiteral("County")},  {QStringLiteral("iota"), QStringLiteral("IOTA")},
        {QStringLiteral("manager"), QStringLiteral("Manager")}, {QStringLiteral("note"), QStringLiteral("Note")},
        {QStringLiteral("satName"), QStringLiteral("Satellite")}, {QStringLiteral("power"), QStringLiteral("Power")},
        {QStringLiteral("credits"), QStringLiteral("Credits")},
    };
    // A column without an entry is headed by its own name.
    return titles.value(column, column);
}
} // namespace

QVariant QsoTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, o, role);
    const QString &column = m_columns[section];
    // A title given through setHeaderTitle() wins, even an empty one, as the test is for its
    // presence.
    return m_titles.contains(column) ? m_titles.value(column) : defaultTitle(column);
}

// Reorders the list itself. The sort is stable, so sorting by callsign and then by mode keeps the
// callsigns in order within each mode. A column QsoProperties does not know leaves the order
// unchanged.
void QsoTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const QsoProperty *p = QsoProperties::find(m_columns[column]);
    if (!p)
        return;
    emit layoutAboutToBeChanged();
    std::stable_sort(m_qsos.begin(), m_qsos.end(), [&](const auto &a, const auto &b) {
        const int c = QsoProperties::compare(a, b, *p);
        // Equal rows must give false in both directions, as the sort requires a strict order;
        // negating the ascending test for descending would break that.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged();
}

namespace {
// The order must match the cases of countryValue(), and the count the 4 in columnCount() and
// headerData().
const char *const kCountryTitles[] = {"Prefix", "Entity", "ADIF", "Cont"};
QVariant countryValue(const reference::CountryClass &c, int col)
{
    switch (col) {
    case 0: return c.dxcc;
    case 1: return c.cntry;
    case 2: return c.adif;
    case 3: return c.cnt;
    default: return {};
    }
}
} // namespace

CountryTableModel::CountryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void CountryTableModel::setEntities(const QVector<reference::CountryClass> &e)
{
    beginResetModel();
    m_entities = e;
    endResetModel();
}

int CountryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entities.size()); }
int CountryTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant CountryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entities.size())
        return {};
    const auto &c = m_entities[index.row()];
    if (role == Qt::DisplayRole)
        return countryValue(c, index.column());
    // Deleted entities are drawn in purple.
    if (role == Qt::ForegroundRole && c.deleted)
        return QColor(175, 82, 222);
    return {};
}

QVariant CountryTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromLatin1(kCountryTitles[section]);
    return QAbstractTableModel::headerData(section, o, role);
}

void CountryTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    std::stable_sort(m_entities.begin(), m_entities.end(), [&](const auto &a, const auto &b) {
        const QVariant x = countryValue(a, column), y = countryValue(b, column);
        // The ADIF column is compared as numbers: 9 comes before 100, while as text "100" would
        // come first. The other columns are compared as text, with capitals and small letters
        // distinct.
        const int c = column == 2 ? (x.toLongLong() < y.toLongLong() ? -1 : x.toLongLong() > y.toLongLong())
                                  : QString::compare(x.toString(), y.toString());
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged();
}

} // namespace tvk::qsoedit
