/*
 * Shows lists of Memory9k7 records as tables whose cells are driven by column descriptions instead
 * of per-field code. Each column carries a getter and, where it can be edited, a setter bound to
 * one record field; data() reads through the first, and setData() runs the second on a copy that
 * replaces the record only when accepted. Dragging rows goes through mimeData(), canDropMimeData()
 * and dropMimeData() to reArrange(), which works on the same list. That list belongs to the
 * caller, and until setList() supplies one the model has no rows. The progress sheet, table set-up
 * and button helpers serve the windows around these tables.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/memories/ui/Ic705MemoryTable.h"

#include <QApplication>
#include <QBoxLayout>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>

#include "rig/icom/IcomStatus.h"
#include "rig/memories/Ic705MemoryCodec.h"
#include "rig/memories/ui/IcomBandStackEditors.h"
#include "rig/memories/ui/IcomMemorySheets.h"
#include "rig/memories/ui/IcomMemoryTable.h"

namespace tvk::rig::memories::ic705 {

// One table column. A null `set` makes the column read-only: flags() leaves it without the
// editable flag and setData() refuses it. A setter that returns false has left the record as it
// was. For a Choice column the record holds the index into `choices`, so the order of the items is
// part of the data.
struct Ic705Column {
    enum Type { Channel, Label, Text, Freq, Int, Check, Choice };
    QString id, title;
    Type type;
    QStringList choices;
    std::function<QVariant(const Memory9k7 &)> get;
    std::function<bool(Memory9k7 &, const QVariant &)> set;
};

namespace {

using M = Memory9k7;

// Builds a column over an integer field. The setter looks for the text among the items first and
// only then reads it as a number: in a duplex column "DUP+" and "2" both store 2, while "3" is
// refused. In a tone column "67" is no item, as the items have a decimal, so it is taken as an
// index and refused as larger than 49.
Ic705Column numberColumn(const char *id, const char *title, qint64 M::*p, Ic705Column::Type type,
                         QStringList choices = {}, qint64 max = 0)
{
    // A pop-up's highest value is its last item, so four items allow 0 to 3; `max` counts only for
    // the other types.
    const qint64 last = type == Ic705Column::Choice ? choices.size() - 1 : max;
    return {QString::fromLatin1(id), QObject::tr(title), type, choices,
            [p](const M &m) { return QVariant(m.*p); },
            [p, last, choices](M &m, const QVariant &v) {
                // Starts true because empty text skips the conversion that would otherwise set it.
                bool ok = true;
                const QString t = v.toString().trimmed();
                // A pop-up hands over its item's text.
                if (const qsizetype i = choices.indexOf(v.toString()); i >= 0) {
                    m.*p = i;
                    return true;
                }
                // A cleared number cell stores 0.
                const qint64 n = t.isEmpty() ? 0 : t.toLongLong(&ok);
                // The bounds are inclusive: an offset of 99999 is stored, while 100000, -1 and
                // "12.5" are refused before the field is touched.
                if (!ok || n < 0 || n > last)
                    return false;
                m.*p = n;
                return true;
            }};
}

// Builds a check box column. Unlike the number and frequency setters, this one accepts whatever it
// gets.
Ic705Column checkColumn(const char *id, const char *title, bool M::*p)
{
    return {QString::fromLatin1(id), QObject::tr(title), Ic705Column::Check, {},
            [p](const M &m) { return QVariant(m.*p); },
            [p](M &m, const QVariant &v) {
                // The value is a Qt::CheckState, and Checked is 2. A plain `true` converts to 1
                // and would clear the field, so callers must pass the state itself.
                m.*p = v.toInt() == Qt::Checked;
                return true;
            }};
}

// Builds a text column. Text that is too long is cut, not refused: with width 8 and `upper` set,
// "cqcqcq12x" is stored as "CQCQCQ12".
Ic705Column textColumn(const char *id, const char *title, QString M::*p, int width, bool upper)
{
    return {QString::fromLatin1(id), QObject::tr(title), Ic705Column::Text, {},
            [p](const M &m) { return QVariant(m.*p); },
            [p, width, upper](M &m, const QVariant &v) {
                const QString t = v.toString().left(width);
                m.*p = upper ? t.toUpper() : t;
                return true;
            }};
}

// Builds a frequency column over a field in kHz. Text that memoryKHzFromText() cannot read is
// refused, and the old frequency stays.
Ic705Column freqColumn(const char *id, const char *title, double M::*p)
{
    return {QString::fromLatin1(id), QObject::tr(title), Ic705Column::Freq, {},
            [p](const M &m) { return QVariant(m.*p); },
            [p](M &m, const QVariant &v) {
                const auto kHz = memoryKHzFromText(v.toString());
                if (!kHz)
                    return false;
                m.*p = *kHz;
                return true;
            }};
}

// The position in this list is the mode index kept in the record, so the names must stay in index
// order.
QStringList modeChoices()
{
    QStringList l;
    for (int i = 0; i < 10; ++i)
        l << modeName(i);
    return l;
}

// The table holds tenths, so an entry of 885 becomes "88.5". This form of arg() writes a decimal
// point in every locale, so the item texts do not change with the system language.
QStringList toneChoices()
{
    QStringList l;
    for (int i = 0; i < 50; ++i)
        l << QStringLiteral("%1").arg(icom::toneTenthsAt(i) / 10.0, 0, 'f', 1);
    return l;
}

// Each item's text equals its index, so numberColumn() gets the same value whether it matches the
// item or reads the digits.
QStringList numberChoices(int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString::number(i);
    return l;
}

// One data set's columns (A: suffixes A/1, B: B/2).
QList<Ic705Column> dataSetColumns(bool b)
{
    // In these four lists an item's position is the value stored in the record; inserting or
    // reordering items would change the meaning of existing records.
    const QStringList duplex{QStringLiteral("Simplex"), QStringLiteral("DUP-"), QStringLiteral("DUP+")};
    const QStringList tones{QStringLiteral("OFF"),    QStringLiteral("TONE"),           QStringLiteral("TSQL"),
                            QStringLiteral("DTCS"),   QStringLiteral("DTCS(T)"),        QStringLiteral("TONE(T)/DTCS(R)"),
                            QStringLiteral("DTCS(T)/TSQL(R)"), QStringLiteral("TONE(T)/TSQL(R)")};
    const QStringList pol{QStringLiteral("Both N"), QStringLiteral("TN-RR"), QStringLiteral("TR-RN"),
                          QStringLiteral("BOTH R")};
    const QStringList dsql{QStringLiteral("OFF"), QStringLiteral("DSQL"), QStringLiteral("CSQL")};
    // Both branches give the same sixteen columns in the same order. In the call sign fields the
    // last digit names the data set: csR21 is R2 of set A, and csR12 is R1 of set B. The ids are
    // also matched by prefix in setUpRecordTable(), for the column widths.
    if (!b)
        return {freqColumn("frequencyA", "Frequency A (kHz)", &M::frequencyA),
                numberColumn("modeIdxA", "Mode A", &M::modeIdxA, Ic705Column::Choice, modeChoices()),
                numberColumn("filterA", "Filter A", &M::filterA, Ic705Column::Choice, {"FIL1", "FIL2", "FIL3"}),
                checkColumn("dataA", "Data A", &M::dataA),
                numberColumn("duplex1", "Duplex A", &M::duplex1, Ic705Column::Choice, duplex),
                numberColumn("offset1", "Offset A (kHz)", &M::offset1, Ic705Column::Int, {}, 99999),
                numberColumn("toneSelectA", "Tone A", &M::toneSelectA, Ic705Column::Choice, tones),
                numberColumn("rptrToneIdxA", "Rptr tone A", &M::rptrToneIdxA, Ic705Column::Choice, toneChoices()),
                numberColumn("tsqlToneIdxA", "TSQL tone A", &M::tsqlToneIdxA, Ic705Column::Choice, toneChoices()),
                numberColumn("dtcsCode1", "DTCS A", &M::dtcsCode1, Ic705Column::Choice, dtcsCodes()),
                numberColumn("dtcsPol1", "Polarity A", &M::dtcsPol1, Ic705Column::Choice, pol),
                numberColumn("dsql1", "DSQL A", &M::dsql1, Ic705Column::Choice, dsql),
                numberColumn("dsqlCode1", "DSQL code A", &M::dsqlCode1, Ic705Column::Choice, numberChoices(100)),
                textColumn("csUR1", "UR A", &M::csUR1, 8, true),
                textColumn("csR11", "R1 A", &M::csR11, 8, true),
                textColumn("csR21", "R2 A", &M::csR21, 8, true)};
    return {freqColumn("frequencyB", "Frequency B (kHz)", &M::frequencyB),
            numberColumn("modeIdxB", "Mode B", &M::modeIdxB, Ic705Column::Choice, modeChoices()),
            numberColumn("filterB", "Filter B", &M::filterB, Ic705Column::Choice, {"FIL1", "FIL2", "FIL3"}),
            checkColumn("dataB", "Data B", &M::dataB),
            numberColumn("duplex2", "Duplex B", &M::duplex2, Ic705Column::Choice, duplex),
            numberColumn("offset2", "Offset B (kHz)", &M::offset2, Ic705Column::Int, {}, 99999),
            numberColumn("toneSelectB", "Tone B", &M::toneSelectB, Ic705Column::Choice, tones),
            numberColumn("rptrToneIdxB", "Rptr tone B", &M::rptrToneIdxB, Ic705Column::Choice, toneChoices()),
            numberColumn("tsqlToneIdxB", "TSQL tone B", &M::tsqlToneIdxB, Ic705Column::Choice, toneChoices()),
            numberColumn("dtcsCode2", "DTCS B", &M::dtcsCode2, Ic705Column::Choice, dtcsCodes()),
            numberColumn("dtcsPol2", "Polarity B", &M::dtcsPol2, Ic705Column::Choice, pol),
            numberColumn("dsql2", "DSQL B", &M::dsql2, Ic705Column::Choice, dsql),
            numberColumn("dsqlCode2", "DSQL code B", &M::dsqlCode2, Ic705Column::Choice, numberChoices(100)),
            textColumn("csUR2", "UR B", &M::csUR2, 8, true),
            textColumn("csR12", "R1 B", &M::csR12, 8, true),
            textColumn("csR22", "R2 B", &M::csR22, 8, true)};
}

// The columns of a channel table: set A, then the split mark, then set B. The list is static
// because models keep a pointer to it, and it is built on first use, which is also when the titles
// are translated.
const QList<Ic705Column> &memoryColumns()
{
    static const QList<Ic705Column> cols = [] {
        // The channel number has no setter: it follows from the row, and reArrange() assigns it
        // anew.
        QList<Ic705Column> c{
            {QStringLiteral("channel"), QObject::tr("Ch"), Ic705Column::Channel, {},
             [](const M &m) { return QVariant(m.channel); }, nullptr},
            checkColumn("isClear", "Blank", &M::isClear),
            textColumn("name", "Name", &M::name, 16, false),
            numberColumn("memorySelect", "Select", &M::memorySelect, Ic705Column::Choice,
                         {"", "SEL1", "SEL2", "SEL3"})};
        c << dataSetColumns(false);
        c << checkColumn("split", "Split", &M::split);
        c << dataSetColumns(true);
        return c;
    }();
    return cols;
}

// The columns of a band-stacking table: a read-only band label taken from the record's name, then
// data set A alone.
const QList<Ic705Column> &registerColumns()
{
    static const QList<Ic705Column> cols = [] {
        QList<Ic705Column> c{{QStringLiteral("name"), QObject::tr("Band"), Ic705Column::Label, {},
                              [](const M &m) { return QVariant(m.name); }, nullptr}};
        c << dataSetColumns(false);
        return c;
    }();
    return cols;
}

} // namespace

// The kind fixes the column list for the model's whole life; the list it points to is static and
// needs no owner.
Ic705MemoryTableModel::Ic705MemoryTableModel(Kind kind, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_columns(kind == Memories ? &memoryColumns() : &registerColumns())
{
}

// Swaps the list inside a model reset, since the number of rows may change with it. Without
// `edits`, changes are still made and marked in the records but not noted anywhere else.
void Ic705MemoryTableModel::setList(QList<Memory9k7> *list, MemoryEditsSinceRead *edits)
{
    beginResetModel();
    m_list = list;
    m_edits = edits;
    endResetModel();
}

void Ic705MemoryTableModel::noteEdited(int first, int last)
{
    if (m_edits)
        m_edits->edited(first, last);
}

// A valid parent has no children because the table is flat. Without a list the count is 0, so
// reArrange() finds no acceptable row either.
int Ic705MemoryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_list ? 0 : int(m_list->size());
}

int Ic705MemoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns->size());
}

// Looks a column up by its id, so callers need not rely on positions, which differ between the two
// kinds of table.
int Ic705MemoryTableModel::column(const QString &id) const
{
    for (int i = 0; i < m_columns->size(); ++i)
        if ((*m_columns)[i].id == id)
            return i;
    return -1;
}

QString Ic705MemoryTableModel::columnId(int c) const
{
    return c >= 0 && c < m_columns->size() ? (*m_columns)[c].id : QString();
}

QStringList Ic705MemoryTableModel::choices(int c) const
{
    return c >= 0 && c < m_columns->size() ? (*m_columns)[c].choices : QStringList();
}

QVariant Ic705MemoryTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns->size())
        return (*m_columns)[section].title;
    return {};
}

// Answers the roles in a fixed order: those that also apply to a blank channel's hidden cells
// return before the blank rule takes effect.
QVariant Ic705MemoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_list || index.row() >= m_list->size() || index.column() >= m_columns->size())
        return {};
    const M &m = (*m_list)[index.row()];
    const Ic705Column &col = (*m_columns)[index.column()];
    if (role == Qt::FontRole)
        return tvk::common::ui::fixedPitchFont();
    // The mark goes on the channel number alone. A register table has no Channel column, so its
    // changed rows get no colour here.
    if (role == Qt::BackgroundRole && col.type == Ic705Column::Channel && m.hasChanged)
        return memoryChangedBrush();
    // The blank flag hides cells in channel tables only; registers show their values whatever the
    // flag says.
    const bool hidden = m.isClear && m_kind == Memories && col.id != u"isClear";
    if (role == Qt::CheckStateRole)
        return col.type == Ic705Column::Check && !hidden
                   ? QVariant(col.get(m).toBool() ? Qt::Checked : Qt::Unchecked)
                   : QVariant();
    // Gives the stored value itself, such as the index behind a pop-up, even when the channel is
    // blank.
    if (role == Qt::UserRole)
        return col.get(m);
    if (role == kIcomChoicesRole)
        return col.choices;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // A blank channel shows only its number and its blank mark.
    if (hidden && role == Qt::DisplayRole && col.type != Ic705Column::Channel)
        return {};
    // The edit role gets here for blank channels too, so an editor opened on an empty-looking cell
    // starts from the stored value.
    const QVariant v = col.get(m);
    switch (col.type) {
    case Ic705Column::Channel:
        // Call channels are named by row. Others show at least two digits, so channel 7 reads
        // "07".
        return m_callView ? callChannelName(index.row())
                          : QStringLiteral("%1").arg(v.toLongLong(), 2, 10, QLatin1Char('0'));
    case Ic705Column::Freq:
        return memoryKHzText(v.toDouble());
    case Ic705Column::Choice: {
        const qint64 i = v.toLongLong();
        // A value the radio reported outside the table, or an import's -1.
        return i >= 0 && i < col.choices.size() ? col.choices[i] : QStringLiteral("?");
    }
    case Ic705Column::Check:
        return {};
    default:
        return v;
    }
}

// Decides per cell what the view may do. An invalid index, which stands for the space between and
// below the rows, takes drops as well; canDropMimeData() then settles whether the position is
// allowed.
Qt::ItemFlags Ic705MemoryTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.column() >= m_columns->size())
        return f | Qt::ItemIsDropEnabled;
    const Ic705Column &col = (*m_columns)[index.column()];
    if (m_kind == Memories && !m_callView && index.row() != kChannels - 1)
        f |= Qt::ItemIsDragEnabled;
    if (m_kind == Memories && !m_callView)
        f |= Qt::ItemIsDropEnabled;
    // A check column is toggled through the check state and so gets no editor; any other column is
    // editable only if it has a setter.
    if (col.type == Ic705Column::Check)
        f |= Qt::ItemIsUserCheckable;
    else if (col.set)
        f |= Qt::ItemIsEditable;
    return f;
}

// Applies one edit, either whole or not at all. A refusal beeps, emits refused() and leaves the
// list as it was.
bool Ic705MemoryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_list || index.row() >= m_list->size() || index.column() >= m_columns->size())
        return false;
    const Ic705Column &col = (*m_columns)[index.column()];
    // Check columns take only the check state role and the others only the remaining roles, so a
    // text edit can never reach a check box setter.
    if (!col.set || (col.type == Ic705Column::Check) != (role == Qt::CheckStateRole))
        return false;
    // Working on a copy lets the band check below reject a value that the setter has already
    // written.
    M changed = (*m_list)[index.row()];
    // There are three registers to a band, so rows 0 to 2 belong to band 1 and row 4 gives 4 / 3 +
    // 1 = band 2.
    bool ok = col.set(changed, value);
    // A band-stacking frequency must stay in the row's band.
    if (ok && m_kind == Registers && col.type == Ic705Column::Freq &&
        bandOf(changed.frequencyA) != index.row() / 3 + 1)
        ok = false;
    if (!ok) {
        QApplication::beep();
        emit refused(index.row(), index.column());
        return false;
    }
    // Set by any accepted edit, even one that stores the value already there.
    changed.hasChanged = true;
    // Whatever is typed into a blank channel makes it a channel.
    if (col.id != u"isClear" && col.type != Ic705Column::Channel)
        changed.isClear = false;
    (*m_list)[index.row()] = changed;
    noteEdited(index.row(), index.row());
    // The whole row is reported, because one edit can colour the channel cell and show or hide all
    // the others.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

// Moves the rows `s` to row `d` and renumbers the list. True means the drop was acceptable, not
// that something moved.
bool Ic705MemoryTableModel::reArrange(QList<int> s, int d)
{
    // The rows may come unordered and repeated; the checks below read the lowest and highest from
    // the ends of the list.
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    const int n = rowCount();
    // With 100 rows, both the dragged rows and the drop row must lie in 0 to 98, which keeps the
    // last channel in place.
    if (!m_list || m_callView || s.isEmpty() || s.first() < 0 || s.last() >= n - 1 || d < 0 || d > n - 2 ||
        s.contains(d))
        return false;
    // Rows 2 and 7 dropped on row 5 end here: accepted, with no record moved and no edit noted.
    if (d > s.first() && d < s.last())
        return true;
    beginResetModel();
    // The move reports the range of rows it affected, and just that range is noted as edited,
    // although the renumbering runs over the whole list.
    const auto [from, to] = moveMemoryRecords(*m_list, s, d);
    noteEdited(from, to);
    // The IC-705 counts its channels from 0.
    for (qsizetype i = 0; i < m_list->size(); ++i)
        (*m_list)[i].channel = i;
    endResetModel();
    return true;
}

// Packs the dragged rows. A null result makes the view start no drag at all.
QMimeData *Ic705MemoryTableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        rows << i.row();
    // The last channel never moves; the call channels are not reordered.
    if (rows.contains(kChannels - 1) || m_callView)
        return nullptr;
    // The caller takes ownership. The data carries this model's address, and dropMimeData() passes
    // the same address to the decoder along with the current row count.
    auto *data = new QMimeData;
    data->setData(mimeType(), memoryRowsData(quintptr(this), rows));
    return data;
}

bool Ic705MemoryTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                            const QModelIndex &parent) const
{
    // A drop between rows gives `row`, a drop on a cell gives its parent's row, and a drop on the
    // empty area counts as rowCount(). For a full group that is 100, above the limit of 98, so it
    // is refused.
    const int drop = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    return data && action == Qt::MoveAction && data->hasFormat(mimeType()) && !m_callView && drop >= 0 &&
           drop <= kChannels - 2;
}

// Carries out a drop through reArrange(), with a beep when the position is not acceptable.
// Returning false is part of the design and does not tell whether the rows moved.
bool Ic705MemoryTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                         const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int drop = row >= 0 ? row : parent.row();
    const auto rows = memoryRowsFromData(data->data(mimeType()), quintptr(this), rowCount());
    if (!rows)
        return false;
    if (!reArrange(*rows, drop))
        QApplication::beep();
    // The move is done here; the view must not remove the source rows again.
    return false;
}

// For callers that have changed the list behind the model's back: they alter it first, then call
// this so that the views read everything again.
void Ic705MemoryTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

Ic705RunSheet::Ic705RunSheet(QWidget *window) : QObject(window), m_window(window) {}

// Opens the sheet. Until this has run there is no dialog, and step() and end() do nothing. The
// maximum is at least 1, since a progress dialog with a range of 0 to 0 shows a busy indicator
// instead of progress.
void Ic705RunSheet::begin(const QString &text, int maximum)
{
    if (m_window)
        showRunSheet(m_sheet, m_window, text, qMax(1, maximum));
}

// Holds the bar at its maximum when more frames are sent than it was opened for.
void Ic705RunSheet::step(int sent)
{
    if (m_sheet)
        m_sheet->setValue(qMin(sent, m_sheet->maximum()));
}

// Puts the bar back to 0 and hides the dialog without deleting it; the window owns it.
void Ic705RunSheet::end()
{
    if (m_sheet) {
        m_sheet->setValue(0);
        m_sheet->hide();
    }
}

// Gives a table its model and common look. The model comes first because the column sizes are
// worked out from it.
void setUpRecordTable(QTableView *table, QAbstractItemModel *model)
{
    table->setModel(model);
    table->setItemDelegate(new IcomChoiceDelegate(table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    // Room for what the cells hold once filled, not just for the titles.
    if (auto *m = qobject_cast<Ic705MemoryTableModel *>(model)) {
        // Widths are counted in digits of the table's font. With digits 8 pixels wide, a name
        // column gets at least 17 * 8 + 12 = 148 pixels; other models skip this part.
        const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString id = m->columnId(c);
            // The channel column also names the call channels ("70cmC1").
            const int chars = id == u"name"                ? 17
                              : id.startsWith(u"frequency") ? 13
                              : id.startsWith(u"cs")        ? 10
                              : id == u"channel"            ? 7
                                                            : 0;
            // 0 keeps the width found from the contents, and the larger value wins, so a long
            // title is not cut.
            if (chars)
                table->setColumnWidth(c, qMax(table->columnWidth(c), chars * digit + 12));
        }
    }
}

// The button has no parent at first and gets one through the layout it is added to. The connection
// ends with `context`, so `slot` may use that object freely.
QPushButton *addButton(QBoxLayout *row, const char *name, const QString &text, QObject *context,
                       std::function<void()> slot)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    QObject::connect(b, &QPushButton::clicked, context, std::move(slot));
    row->addWidget(b);
    return b;
}

} // namespace tvk::rig::memories::ic705
