/*
 * Shows one Icom memory list, a band's channels or the satellite memories, as an editable table
 * and moves it between the store, the radio and disk. Column descriptors tie each table column to
 * a record field, and the model reads, checks and stores cells through them. The model works
 * directly on the store's list, so replies, edits, drags and loaded files all meet in the same
 * records. A record's hasChanged flag drives the coloured channel cell and decides what a write of
 * the changed rows sends. Reads and writes go out as runs whose callbacks advance the sheet,
 * update the flags and finally refresh the table.
 */
#include "common/ui/FixedPitchFont.h"
#include "rig/memories/ui/Icom9700MemoryEditor.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QTableView>

#include "rig/icom/IcomStatus.h"
#include "rig/memories/Icom9700MemoryRuns.h"
#include "rig/memories/IcomMemoryCodec.h"
#include "rig/memories/IcomMemoryStore.h"
#include "rig/memories/IcomRunScheduler.h"
#include "rig/memories/ui/IcomMemoryTable.h"

namespace tvk::rig::memories {

namespace {

// The position in this list is the value stored in the record, so the order has to follow the mode
// index. The same holds for the other choice lists below: FIL1 is stored as 0, DUP- as 1.
QStringList modeChoices()
{
    QStringList l;
    for (int i = 0; i < 10; ++i)
        l << memoryModeName9700(i);
    return l;
}
QStringList filterChoices() { return {"FIL1", "FIL2", "FIL3"}; }
QStringList toneTypeChoices()
{
    return {"OFF", "TONE", "TSQL", "DTCS", "DTCS(T)", "TONE(T)/DTCS(R)", "DTCS(T)/TSQL(R)", "TONE(T)/TSQL(R)"};
}
QStringList toneChoices()
{
    QStringList l;
    // The table holds tenths, so an entry of 885 becomes "88.5". One decimal is kept even for
    // whole values, and an edit has to match that text exactly to be taken as an item.
    for (int i = 0; i < 50; ++i)
        l << QString::number(icom::toneTenthsAt(i) / 10.0, 'f', 1);
    return l;
}
QStringList dtcsChoices()
{
    QStringList l;
    // Codes are padded to three digits, so 23 appears as "023".
    for (int i = 0; i < 105; ++i)
        l << QStringLiteral("%1").arg(icom::dtcsCodeAt(i), 3, 10, QLatin1Char('0'));
    return l;
}
QStringList polarityChoices() { return {"TN-RN", "TN-RR", "TR-RN", "TR-RR"}; }
QStringList duplexChoices() { return {"SIMP", "DUP-", "DUP+"}; }
QStringList dsqlChoices() { return {"OFF", "DSQL", "CSQL"}; }
QStringList dsqlCodeChoices()
{
    QStringList l;
    for (int i = 0; i < 100; ++i)
        l << QString::number(i);
    return l;
}
QStringList selectChoices() { return {"OFF", "SEL1", "SEL2", "SEL3"}; }

using C = Memory9k7Column;
using M = Memory9k7;

// One VFO's settings: the fields ending in A/1 or B/2.
QList<C> vfoColumns(bool b, bool withDuplex, const char *freqTitle)
{
    // Flag b picks the B-side member for each column. Kind and member type must agree, because the
    // model calls std::get with the type the kind implies and a mismatch throws. The 0 before a
    // choice function fills the limit field, which choice columns do not use.
    QList<C> l = {
        {b ? "frequencyB" : "frequencyA", freqTitle, C::Frequency, b ? &M::frequencyB : &M::frequencyA},
        {b ? "modeIdxB" : "modeIdxA", "Mode", C::Choice, b ? &M::modeIdxB : &M::modeIdxA, 0, modeChoices},
        {b ? "filterB" : "filterA", "Filter", C::Choice, b ? &M::filterB : &M::filterA, 0, filterChoices},
        {b ? "dataB" : "dataA", "Data", C::Check, b ? &M::dataB : &M::dataA},
    };
    // Duplex and offset have no B counterpart in this list; the satellite table leaves them out
    // for both halves.
    if (withDuplex) {
        l << C{"duplex1", "Duplex", C::Choice, &M::duplex1, 0, duplexChoices}
          << C{"offset1", "Offset (kHz)", C::Number, &M::offset1, 99999};
    }
    l << C{b ? "toneSelectB" : "toneSelectA", "Tone", C::Choice, b ? &M::toneSelectB : &M::toneSelectA, 0,
           toneTypeChoices}
      << C{b ? "rptrToneIdxB" : "rptrToneIdxA", "Rptr tone", C::Choice, b ? &M::rptrToneIdxB : &M::rptrToneIdxA, 0,
           toneChoices}
      << C{b ? "tsqlToneIdxB" : "tsqlToneIdxA", "TSQL tone", C::Choice, b ? &M::tsqlToneIdxB : &M::tsqlToneIdxA, 0,
           toneChoices}
      << C{b ? "dtcsCode2" : "dtcsCode1", "DTCS", C::Choice, b ? &M::dtcsCode2 : &M::dtcsCode1, 0, dtcsChoices}
      << C{b ? "dtcsPol2" : "dtcsPol1", "Polarity", C::Choice, b ? &M::dtcsPol2 : &M::dtcsPol1, 0, polarityChoices}
      << C{b ? "dsql2" : "dsql1", "DSQL", C::Choice, b ? &M::dsql2 : &M::dsql1, 0, dsqlChoices}
      << C{b ? "dsqlCode2" : "dsqlCode1", "DSQL code", C::Choice, b ? &M::dsqlCode2 : &M::dsqlCode1, 0,
           dsqlCodeChoices}
      << C{b ? "csUR2" : "csUR1", "UR", C::Text, b ? &M::csUR2 : &M::csUR1, 8}
      << C{b ? "csR12" : "csR11", "RPT1", C::Text, b ? &M::csR12 : &M::csR11, 8}
      << C{b ? "csR22" : "csR21", "RPT2", C::Text, b ? &M::csR22 : &M::csR21, 8};
    return l;
}

const QList<C> &bandColumns()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The channel column has an empty field: its text is made from the channel
    // number, and code that reads a member must not be reached for it.
    static const QList<C> cols = [] {
        QList<C> l = {{"channel", "Ch", C::Channel, {}},
                      {"isClear", "Empty", C::Check, &M::isClear},
                      {"name", "Name", C::Text, &M::name, 16}};
        l << vfoColumns(false, true, "Frequency (kHz)");
        l << C{"memorySelect", "Select", C::Choice, &M::memorySelect, 0, selectChoices};
        return l;
    }();
    return cols;
}

const QList<C> &satColumns()
{
    static const QList<C> cols = [] {
        QList<C> l = {{"channel", "Ch", C::Channel, {}},
                      {"isClear", "Empty", C::Check, &M::isClear},
                      {"name", "Name", C::Text, &M::name, 16}};
        l << vfoColumns(false, false, "A Frequency (kHz)") << vfoColumns(true, false, "B Frequency (kHz)");
        return l;
    }();
    return cols;
}

// Text the radio carries in these fields: printable ASCII only.
bool radioText(const QString &t)
{
    // Accepts 0x20 to 0x7E; an "é" (0xE9) fails the whole text. Empty text passes, so a field can
    // be blanked.
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace

// The list and the edit log are held by reference and must outlive the model. Changes made to the
// list from outside show only after reload() or rowArrived().
Memory9k7TableModel::Memory9k7TableModel(QList<Memory9k7> &list, MemoryEditsSinceRead &edits, bool satellite,
                                         QObject *parent)
    : QAbstractTableModel(parent), m_list(list), m_edits(edits), m_satellite(satellite)
{
}

const QList<Memory9k7Column> &Memory9k7TableModel::columns() const
{
    return m_satellite ? satColumns() : bandColumns();
}

// Looks a column up by its identifier, so callers need not know its position, which differs
// between the two tables. Gives -1 for an identifier the current table lacks, such as frequencyB
// in a band table.
int Memory9k7TableModel::column(const char *id) const
{
    const QList<C> &cols = columns();
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (qstrcmp(cols[i].id, id) == 0)
            return int(i);
    return -1;
}

int Memory9k7TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_list.size()); }

int Memory9k7TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant Memory9k7TableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return tr(columns()[section].title);
    return {};
}

QVariant Memory9k7TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.size() || index.column() >= columnCount())
        return {};
    const Memory9k7 &m = m_list[index.row()];
    const C &col = columns()[index.column()];
    // Only the channel cell carries the changed colour, though the flag belongs to the whole
    // record.
    if (role == Qt::BackgroundRole)
        return col.kind == C::Channel && m.hasChanged ? QVariant(memoryChangedBrush()) : QVariant();
    if (role == ChoicesRole)
        return col.choices ? QVariant(col.choices()) : QVariant();
    // Check cells answer with a check state and no text, so no true or false is drawn beside the
    // box.
    if (col.kind == C::Check) {
        if (role != Qt::CheckStateRole)
            return {};
        return m.*std::get<bool M::*>(col.field) ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (col.kind) {
    case C::Channel:
        return m_satellite ? QString::number(m.channel) : memoryChannelName9700(m.channel);
    case C::Text:
        return m.*std::get<QString M::*>(col.field);
    case C::Frequency:
        return memoryKHzText(m.*std::get<double M::*>(col.field));
    case C::Number:
        return m.*std::get<qint64 M::*>(col.field);
    case C::Choice: {
        const qint64 v = m.*std::get<qint64 M::*>(col.field);
        // An editor gets the raw index and the display gets the item text; setData() takes either
        // form back.
        if (role == Qt::EditRole)
            return v;
        const QStringList items = col.choices();
        // A value the lists do not hold (a failed look-up) shows as "?".
        return v >= 0 && v < items.size() ? items[int(v)] : QStringLiteral("?");
    }
    default:
        return {};
    }
}

Qt::ItemFlags Memory9k7TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid()) {
        // Between rows and after the last one.
        return f | Qt::ItemIsDropEnabled;
    }
    // Drag and drop rights depend on the row alone, while the edit rights below depend on the
    // column. The channel cell gets neither a check box nor an editor because its number follows
    // from the row's place.
    if (canDrag(index.row()))
        f |= Qt::ItemIsDragEnabled;
    if (canDropAt(index.row()))
        f |= Qt::ItemIsDropEnabled;
    const C &col = columns()[index.column()];
    if (col.kind == C::Check)
        f |= Qt::ItemIsUserCheckable;
    else if (col.kind != C::Channel)
        f |= Qt::ItemIsEditable;
    return f;
}

// Converts and checks the value by column kind, then does the marking common to all kinds. Each
// refusal returns before anything is stored, so the record, its flag and the edit log stay as they
// were. Entering the same value again still marks the row.
bool Memory9k7TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_list.size() || index.column() >= columnCount())
        return false;
    Memory9k7 &m = m_list[index.row()];
    const C &col = columns()[index.column()];
    switch (col.kind) {
    case C::Check:
        if (role != Qt::CheckStateRole)
            return false;
        m.*std::get<bool M::*>(col.field) = value.toInt() == Qt::Checked;
        break;
    case C::Text: {
        const QString t = value.toString();
        if (!radioText(t))
            return false;
        // Text that is too long is cut, not refused: 16 characters for the name, 8 for the call
        // sign fields.
        m.*std::get<QString M::*>(col.field) = t.left(col.limit);
        break;
    }
    case C::Frequency: {
        const auto kHz = memoryKHzFromText(value.toString());
        if (!kHz)
            return false;
        m.*std::get<double M::*>(col.field) = *kHz;
        break;
    }
    case C::Number:
    case C::Choice: {
        bool ok = false;
        // A pop-up hands its item text; a number is the item's index.
        const qsizetype item = col.kind == C::Choice ? col.choices().indexOf(value.toString()) : -1;
        // Item text wins over a number. In the filter column "FIL2" stores 1, "2" matches no item
        // and is taken as index 2, which is FIL3, and "3" is above the top index 2 and refused.
        // Empty text gives no number and is refused too.
        const qint64 v = item >= 0 ? qint64(item) : value.toString().trimmed().toLongLong(&ok);
        ok = ok || item >= 0;
        const qint64 top = col.kind == C::Number ? col.limit : qint64(col.choices().size()) - 1;
        if (!ok || v < 0 || v > top)
            return false;
        m.*std::get<qint64 M::*>(col.field) = v;
        break;
    }
    default:
        return false;
    }
    // A channel filled in by hand is no longer empty: left marked, it would
    // be written as a cleared channel.
    if (qstrcmp(col.id, "isClear") != 0)
        m.isClear = false;
    m.hasChanged = true;
    m_edits.edited(index.row());
    // The whole row is announced because one edit can also change the channel cell's colour and
    // the Empty box.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit edited(index.row());
    return true;
}

// In a band table rows 0 to 98 can move and the named channels from row 99 stay put; satellite
// rows have no such limit.
bool Memory9k7TableModel::canDrag(int row) const
{
    return row >= 0 && row < m_list.size() && (m_satellite || row < kNamedChannelsFrom9700 - 1);
}

bool Memory9k7TableModel::canDropAt(int row) const
{
    // Nothing lands among or after the named channels, nor after the last row.
    return row >= 0 && row < kNamedChannelsFrom9700 - 1 && row < m_list.size();
}

bool Memory9k7TableModel::reArrange(QList<int> s, int d)
{
    // Sorting makes first() and last() the ends of the dragged range, and duplicates go because a
    // drag lists a row once per selected cell. With {5, 3, 3} the rows become {3, 5}: a drop on 3
    // is refused, a drop on 4 succeeds without moving anything, and a drop on 10 moves both.
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    if (s.isEmpty() || !canDropAt(d) || s.contains(d))
        return false;
    for (int r : s)
        if (!canDrag(r))
            return false;
    // Between the first and the last dragged row: nothing moves.
    if (d > s.first() && d < s.last())
        return true;
    // A move can shift many rows at once, so the views are reset instead of told of single rows.
    // The list may change only between the begin and end calls.
    beginResetModel();
    const auto [from, to] = moveMemoryRecords(m_list, s, d);
    m_edits.edited(from, to);
    endResetModel();
    return true;
}

QMimeData *Memory9k7TableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    // One locked row in the selection cancels the whole drag, since a null result gives the view
    // nothing to drag.
    for (const QModelIndex &i : indexes) {
        if (!canDrag(i.row()))
            return nullptr;
        rows << i.row();
    }
    auto *data = new QMimeData;
    // The model's own address goes in with the row numbers, so that a drop can be matched to the
    // table it came from.
    data->setData(mimeType(), memoryRowsData(quintptr(this), rows));
    return data;
}

bool Memory9k7TableModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                          const QModelIndex &parent) const
{
    if (!data || action != Qt::MoveAction || !data->hasFormat(mimeType()))
        return false;
    // Qt passes a row for a drop between rows, and row -1 with a valid parent for a drop on a
    // cell. Neither means below the last row: that becomes rowCount(), which canDropAt() refuses.
    // dropMimeData() must work out the same target.
    const int drop = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    return canDropAt(drop) && memoryRowsFromData(data->data(mimeType()), quintptr(this), rowCount()).has_value();
}

bool Memory9k7TableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int drop = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    // Only rows of this very table (another editor's rows name other records).
    const auto rows = memoryRowsFromData(data->data(mimeType()), quintptr(this), rowCount());
    if (!rows || !reArrange(*rows, drop)) {
        QApplication::beep();
        return false;
    }
    // The move is done here; the view must not remove the source rows again.
    return false;
}

void Memory9k7TableModel::reload()
{
    // An empty reset makes the views fetch everything again, which also drops their selection.
    beginResetModel();
    endResetModel();
}

void Memory9k7TableModel::rowArrived(int row)
{
    // Redraws a row the store has already filled; it is not an operator's edit, so nothing is
    // marked or logged.
    if (row >= 0 && row < m_list.size())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Icom9700MemoryEditor::Icom9700MemoryEditor(int band, IcomSendQueue &queue, IcomMemoryStore &store,
                                           IcomRunScheduler &runs, QWidget *parent)
    : IcomMemoryWindow(parent), m_band(band), m_queue(queue), m_store(store), m_runs(&runs)
{
    // The list is indexed by band number, with a blank at 0; the clamp below keeps the index
    // within 0 to 3.
    static const char *const bandNames[] = {"", " 2m", " 70cm", " 23cm"};
    setObjectName(band == 0 ? QStringLiteral("Win9k7SatMem_Controller") : QStringLiteral("Win9k7Mem_Controller"));
    setWindowTitle(band == 0 ? tr("IC-9700 Satellite Memories")
                             : tr("IC-9700 Memories") + QLatin1String(bandNames[qBound(0, band, 3)]));
    m_model = new Memory9k7TableModel(records(), store.edits9700(band), band == 0, this);
    m_table = makeMemoryTable(m_model);
    // After an edit the changed mark of the row shows at once.
    connect(m_model, &Memory9k7TableModel::edited, m_table, &QTableView::clearSelection);
    m_table->setObjectName(QStringLiteral("tableview"));
    // A view does not take ownership of its delegate, so the table is made its parent.
    m_table->setItemDelegate(new IcomChoiceDelegate(m_table));
    // The font is set before the columns are sized, because the widths are measured with it. The
    // fixed widths come afterwards or the automatic sizing would replace them.
    m_table->setFont(tvk::common::ui::fixedPitchFont(m_table->font().pointSizeF()));
    m_table->resizeColumnsToContents();
    m_table->setColumnWidth(m_model->column("channel"), 44);
    m_table->setColumnWidth(m_model->column("name"), 140);
    m_table->setColumnWidth(m_model->column("frequencyA"), 130);
    if (band == 0)
        m_table->setColumnWidth(m_model->column("frequencyB"), 130);
    layOut(m_table);
    resize(band == 0 ? 1100 : 900, 560);

    // The store takes every reply (also while this window is hidden); the
    // table shows each record as it arrives.
    if (band == 0)
        connect(&store, &IcomMemoryStore::satMemoryArrived, this, [this](int channel) { m_model->rowArrived(channel - 1); });
    else
        connect(&store, &IcomMemoryStore::memoryArrived, this, [this](int b, int channel) {
            // The signal reports replies for other bands too. Channels count from 1 and rows from
            // 0, hence the subtraction.
            if (b == m_band)
                m_model->rowArrived(channel - 1);
        });
}

Icom9700MemoryEditor::~Icom9700MemoryEditor() = default;

QList<Memory9k7> &Icom9700MemoryEditor::records()
{
    return m_band == 0 ? m_store.satMemories9700() : m_store.memories9700(m_band);
}

void Icom9700MemoryEditor::readFromRadio()
{
    // The scheduler is not owned here and the pointer turns null once it is destroyed; a read then
    // does nothing.
    if (!m_runs)
        return;
    emit readStarting();
    // Called before the run starts, so an edit made while replies are still arriving is logged
    // after this point.
    m_store.edits9700(m_band).readAsked();
    IcomRun run = readMemoriesRun9700(m_queue.icomAddress(), m_band);
    showSheet(run.title, int(run.frames.size()));
    // The run can outlive the window, so its callbacks hold a guarded pointer and check it. The
    // index counts from 0, so the sheet gets i + 1 frames done.
    run.sent = [self = QPointer(this)](int i) {
        if (self)
            self->advanceSheet(i + 1);
    };
    run.finished = [self = QPointer(this)](const IcomRunResult &r) {
        if (self)
            self->runEnded(r);
    };
    m_runs->start(std::move(run));
}

bool Icom9700MemoryEditor::writeChanged()
{
    QList<int> rows;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->changed(r))
            rows << r;
    // An empty list is passed on as well and makes a run with no records.
    return writeRows(rows);
}

bool Icom9700MemoryEditor::writeSelected()
{
    // The rows are collected first because writeRows() resets the model, which clears the
    // selection. Selected rows are written whether or not they are marked as changed.
    const QList<int> rows = selectedRows(m_table);
    const bool ok = writeRows(rows);
    if (ok)
        m_table->clearSelection();
    return ok;
}

// Checks and codes all rows before the first one is sent: a single bad record stops the write with
// an alert, and the changed flags stay as they were.
bool Icom9700MemoryEditor::writeRows(const QList<int> &rows)
{
    if (!m_runs)
        return false;
    QList<Memory9k7> &list = records();
    QList<Memory9k7> candidates;
    for (int r : rows) {
        // The satellite editor leaves the frequencies to the radio.
        if (const QString problem = memoryBandProblem9700(list[r], m_band); !problem.isEmpty()) {
            alert(problem);
            return false;
        }
        // Candidates keep the order of rows, so position i in the run stands for rows[i]. The
        // callbacks below depend on this.
        candidates << list[r];
    }
    int bad = -1;
    std::optional<IcomRun> run = writeMemoriesRun9700(m_queue.icomAddress(), candidates, m_band == 0, &bad);
    if (!run) {
        // The index handed back counts candidates, not table rows.
        alert(tr("Memory %1 holds a value the radio has no code for").arg(candidates[bad].channel));
        return false;
    }
    // Fetches the records anew at each call and checks the size, because the list may have been
    // replaced while the run was under way.
    const auto mark = [self = QPointer(this)](int row, bool on) {
        if (self && row < self->records().size())
            self->records()[row].hasChanged = on;
    };
    const bool satellite = m_band == 0;
    // The satellite editor unmarks what it hands to the run at once; the band
    // editors as each record goes out.
    if (satellite)
        for (int r : rows)
            mark(r, false);
    run->sent = [mark, rows, satellite, self = QPointer(this)](int i) {
        if (!satellite)
            mark(rows[i], false);
        if (self)
            self->advanceSheet(i + 1);
    };
    run->finished = [mark, rows, self = QPointer(this)](const IcomRunResult &r) {
        // A write the radio refused stays marked for the next run.
        for (const QList<int> &marked : {r.refused, r.unconfirmed})
            for (int i : marked)
                mark(rows[i], true);
        if (self)
            self->runEnded(r);
    };
    // The title and frame count are read here because the run is moved away below. The reload
    // makes flags already cleared for the satellite editor disappear from the table.
    showSheet(run->title, int(run->frames.size()));
    m_model->reload();
    m_runs->start(std::move(*run));
    return true;
}

void Icom9700MemoryEditor::runEnded(const IcomRunResult &r)
{
    showRecordsAgain(*m_model);
    showRunResult(r.answered, r.total, int(r.refused.size()), int(r.unconfirmed.size()));
}

bool Icom9700MemoryEditor::saveTo(const QString &path) { return writeSetFile(path, memorySet9700Data(records())); }

bool Icom9700MemoryEditor::loadFrom(const QString &path)
{
    const QString refusal = tr("Memory data not found!");
    const std::optional<QByteArray> data = readSetFile(path, refusal);
    if (!data)
        return false;
    // The old list stays untouched until the file has been both read and decoded for this band.
    std::optional<QList<Memory9k7>> list = memorySet9700FromData(*data, m_band);
    if (!list) {
        alert(refusal);
        return false;
    }
    // The new records are assigned into the store's list, which the model refers to. noteLoaded()
    // has to follow, since it logs rows up to the new row count.
    records() = *list;
    m_model->noteLoaded();
    m_model->reload();
    statusLabel()->setText(tr("Loaded %1").arg(path));
    return true;
}

} // namespace tvk::rig::memories
